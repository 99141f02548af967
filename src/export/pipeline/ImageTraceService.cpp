/*
 * Keeps the registered bitmap tracer in one program-wide slot, created on first use. Callers must
 * test the shared pointer they get, which is null while none is installed.
 */
#include "ImageTraceService.h"

#include "ServiceSlot.h"

namespace vl {

namespace {

TServiceSlot<TImageTraceService>& ImageTraceServiceSlot() {
  static TServiceSlot<TImageTraceService> slot;
  return slot;
}

}  // namespace

std::shared_ptr<TImageTraceService> SetImageTraceService(std::shared_ptr<TImageTraceService> AService) {
  return ImageTraceServiceSlot().Set(std::move(AService));
}

std::shared_ptr<TImageTraceService> ImageTraceService() { return ImageTraceServiceSlot().Get(); }

}  // namespace vl
