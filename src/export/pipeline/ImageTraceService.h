#pragma once
// What the export driver uses of the bitmap tracer. The tracer lives with the image export, above
// this folder, and registers itself here when the program starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/PdfGraphic.h"

namespace vl {

class IPdfProgress;
class TBitmap32;

// One traced path: its sub-paths in the bitmap's pixels, y downwards.
using TTracedPaths = std::vector<TPdfShapesList>;

class TImageTraceService {
 public:
  virtual ~TImageTraceService() = default;
  // Traces the bitmap into APaths; false when no tracer is there or it failed.
  virtual bool Execute(TBitmap32& ABitmap, const std::shared_ptr<IPdfProgress>& AProgress,
                       const std::function<void(uint8_t APercent)>& AOnProgress, TTracedPaths& APaths) = 0;
};

// Installs the tracer and returns the one it replaces (tests put a stand-in in its place).
std::shared_ptr<TImageTraceService> SetImageTraceService(std::shared_ptr<TImageTraceService> AService);
// The installed tracer, or none.
std::shared_ptr<TImageTraceService> ImageTraceService();

}  // namespace vl
