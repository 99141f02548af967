#pragma once
// A process-wide slot for a service that a higher folder installs at start-up and tests replace.
#include <memory>
#include <mutex>

namespace vl {

template <typename TService>
class TServiceSlot {
 public:
  // Installs AService and returns the one it replaces.
  std::shared_ptr<TService> Set(std::shared_ptr<TService> AService) {
    std::lock_guard<std::mutex> guard(FLock);
    FService.swap(AService);
    return AService;
  }
  std::shared_ptr<TService> Get() {
    std::lock_guard<std::mutex> guard(FLock);
    return FService;
  }

 private:
  std::mutex FLock;
  std::shared_ptr<TService> FService;
};

}  // namespace vl
