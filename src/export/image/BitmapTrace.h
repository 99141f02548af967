#pragma once
// Tracing of bitmaps into vector paths: the path model, the tracer base, and the registry of tracer
// classes by name.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KV_Strings.h"
#include "raster/RasterLib.h"

namespace vl {

class IPdfProgress;

enum class TVertexType : uint8_t { vtLine, vtCurve };

// A line segment has both control points (0, 0); a curve is a cubic Bézier segment.
struct TVertex {
  TVertexType VertexType = TVertexType::vtLine;
  TFloatPoint StartPoint, StartCtrlPoint, EndCtrlPoint, EndPoint;
};

struct TSubPath {
  std::vector<TVertex> Vertices;
  bool IsClosed = false;
};

struct TPath {
  std::vector<TSubPath> SubPaths;
  TColor32 Color = 0;
};

using TPathArray = std::vector<TPath>;

class TCustomBitmapTracer {
 public:
  virtual ~TCustomBitmapTracer() { Clear(); }

  // True when paths were traced; they stay in GetPaths until the next run.
  virtual bool Execute(TBitmap32& ABitmap) = 0;
  // A BMP file, binarised in place first when AAutoThreshold is set.
  virtual bool Execute(const UnicodeString& AImageFile, bool AAutoThreshold) = 0;
  void Clear() { FPaths.clear(); }

  const TPathArray& GetPaths() const { return FPaths; }
  // The export's channel: an abort stops the tracing.
  void SetProgress(std::shared_ptr<IPdfProgress> AProgress) { FProgress = std::move(AProgress); }

  std::function<void(TObject* Sender, uint8_t APercent)> FOnProgress;

 protected:
  TPathArray FPaths;
  std::shared_ptr<IPdfProgress> FProgress;
};

using TBitmapTracerClass = std::unique_ptr<TCustomBitmapTracer> (*)();

template <class TTracer>
std::unique_ptr<TCustomBitmapTracer> CreateBitmapTracer() {
  return std::make_unique<TTracer>();
}

// A second entry of the same name is allowed; the first found wins.
void RegisterTracerEngine(const UnicodeString& AName, TBitmapTracerClass AClass);
// Removes the first entry of the class.
void UnregisterTracerEngine(TBitmapTracerClass AClass);
// The first entry whose name equals AName without regard to case; nil when none.
TBitmapTracerClass FindTracerEngineClass(const UnicodeString& AName);

}  // namespace vl
