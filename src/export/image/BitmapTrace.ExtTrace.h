#pragma once
// The tracer "TraceExternal": the bitmap binarised and written as a BMP file, potrace run on it as
// an outside program, and its SVG read back into paths in pixels of the image, y up from the bottom
// edge (FHeight flips them).
#include <cstddef>

#include "BitmapTrace.h"
#include "raster/RasterLib_Transforms.h"

namespace vl {

class TBitmapTracerExternal : public TCustomBitmapTracer {
 public:
  bool Execute(TBitmap32& ABitmap) override;
  bool Execute(const UnicodeString& AImageFile, bool AAutoThreshold) override;

  // potrace beside the program, else the one of Debian's package; empty when neither exists.
  UnicodeString TracerProgram() const;
  // False when the file holds no XML document.
  bool ParseSVG(const UnicodeString& AFile);
  void ParseTransform(const std::string& AText);
  void ParsePathData(std::string AText);

  float GetHeight() const { return FHeight; }

  // The program that Debian's potrace package installs; never searched on PATH.
  UnicodeString FSystemProgram = u"/usr/bin/potrace";

 private:
  bool InternalExecute(const UnicodeString& AInput, const UnicodeString& AOutput);

  float FHeight = 0;
  TAffineTransformation FTransform;
};

// A bitmap of black and white pixels as a BMP file of one bit per pixel.
bool SaveMonochromeBmp(const TBitmap32& ABitmap, const UnicodeString& AFile);

}  // namespace vl
