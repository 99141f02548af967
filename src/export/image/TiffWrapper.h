#pragma once
// TIFF files of 32-bit bitmaps through libtiff, one directory per page: the writer chooses each
// page's sample layout and compression and writes its pixels in strips of at most 256 KiB.
#include <cstdint>
#include <memory>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"

namespace vl {

class TBitmap32;
class TStream;
class TTiffHandle;

class TTiffWrapper {
 public:
  TTiffWrapper();
  ~TTiffWrapper();
  TTiffWrapper(const TTiffWrapper&) = delete;
  TTiffWrapper& operator=(const TTiffWrapper&) = delete;

  // Opens a handle for writing on the stream, which stays the caller's and open until Close; false
  // when libtiff cannot be loaded or the handle not opened.
  bool New(TStream& AStream, int32_t APageCount);
  // One page; APageNo from 1, or 0 for a single image whose directory Close writes. False for an
  // empty bitmap or a failed strip (which closes the writer); libtiff's errors raise.
  bool WriteImage(const TBitmap32* ABitmap, double XRes, double YRes, int32_t APageNo);
  void Close();

  int32_t FPageCount = 0;
  TTIFFCompressionMethod FCompressionMethod = TTIFFCompressionMethod::cmLZW;
  UnicodeString FDescription;
  TTiffImageFormat FImageFormat = TTiffImageFormat::tifRGB;

 private:
  std::unique_ptr<TTiffHandle> FTIFFHandle;
};

// The first image of a TIFF file into the bitmap; false when libtiff is missing or cannot read it.
bool LoadTiffFromStream(TStream& AStream, TBitmap32& ABitmap);

}  // namespace vl
