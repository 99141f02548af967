#include "ImageOcrService.h"

#include <mutex>

namespace vl {

namespace {

std::mutex& ImageOcrServiceLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<TImageOcrService>& InstalledImageOcrService() {
  static std::shared_ptr<TImageOcrService> service;
  return service;
}

}  // namespace

std::shared_ptr<TImageOcrService> SetImageOcrService(std::shared_ptr<TImageOcrService> AService) {
  std::lock_guard<std::mutex> guard(ImageOcrServiceLock());
  InstalledImageOcrService().swap(AService);
  return AService;
}

std::shared_ptr<TImageOcrService> ImageOcrService() {
  std::lock_guard<std::mutex> guard(ImageOcrServiceLock());
  return InstalledImageOcrService();
}

bool ImageOcrInstalled() {
  const std::shared_ptr<TImageOcrService> service = ImageOcrService();
  return service && service->IsInstalled();
}

}  // namespace vl
