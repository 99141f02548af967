/*
 * Holds the registered OCR engine in one slot for the whole program. Callers get a shared pointer,
 * so an engine in use outlives its replacement.
 */
#include "ImageOcrService.h"

#include "ServiceSlot.h"

namespace vl {

namespace {

TServiceSlot<TImageOcrService>& ImageOcrServiceSlot() {
  static TServiceSlot<TImageOcrService> slot;
  return slot;
}

}  // namespace

std::shared_ptr<TImageOcrService> SetImageOcrService(std::shared_ptr<TImageOcrService> AService) {
  return ImageOcrServiceSlot().Set(std::move(AService));
}

std::shared_ptr<TImageOcrService> ImageOcrService() { return ImageOcrServiceSlot().Get(); }

bool ImageOcrInstalled() {
  // One local copy serves both the null test and the call.
  const std::shared_ptr<TImageOcrService> service = ImageOcrService();
  return service && service->IsInstalled();
}

}  // namespace vl
