/*
 * Forwards the core's parse and create calls to one process-wide services object that the colour
 * subsystem supplies at start-up. Services() looks the object up for each call and raises an
 * exception while none is registered, so registration has to come before the first parse. The lock
 * covers the lookup alone and is released before the forwarded call runs, so a parser may call
 * back into these functions without blocking on the non-recursive mutex.
 */
#include "pdf/core/PDF.ColorServices.h"

#include <mutex>

#include "pdf/core/PDF.ColorRendererInterface.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

std::mutex& ServicesLock() {
  static std::mutex lock;
  return lock;
}

// A function-local static is built on first use, so registering from another source file's static
// initialiser works whatever the initialisation order.
std::unique_ptr<IColorServices>& ServicesSlot() {
  static std::unique_ptr<IColorServices> services;
  return services;
}

IColorServices& Services() {
  std::lock_guard<std::mutex> guard(ServicesLock());
  if (!ServicesSlot()) throw Exception(u"Colour services not registered");
  return *ServicesSlot();
}

}  // namespace

void RegisterColorServices(std::unique_ptr<IColorServices> AServices) {
  // A null argument keeps the services already registered.
  if (!AServices) return;
  std::lock_guard<std::mutex> guard(ServicesLock());
  ServicesSlot() = std::move(AServices);
}

std::unique_ptr<TPsCustomColorSpace> ParseColorSpace(TPdfBaseObject* AObject, TCmsProfile* AProfile,
                                                     const TAddColorSpaceResourceCB& AAddColorSpace) {
  return Services().ParseColorSpace(AObject, AProfile, AAddColorSpace);
}

std::unique_ptr<TPsCustomColorSpace> CreateColorSpace(TPsColorSpaceType AType) {
  return Services().CreateColorSpace(AType);
}

std::unique_ptr<TPSCustomPattern> CreatePattern(TPdfBaseObject* AObject, const TAddColorSpaceResourceCB& AAddColorSpace,
                                                const TAddShadingResourceCB& AAddShading) {
  return Services().CreatePattern(AObject, AAddColorSpace, AAddShading);
}

std::unique_ptr<TPsCustomShading> CreateShading(TPdfBaseObject* AObject,
                                                const TAddColorSpaceResourceCB& AAddColorSpace) {
  return Services().CreateShading(AObject, AAddColorSpace);
}

std::unique_ptr<TPdfCustomFunction> ParseFunction(TPdfBaseObject* AObject) {
  return Services().ParseFunction(AObject);
}

std::unique_ptr<TCustomColorRenderer> CreateColorRenderer() { return Services().CreateColorRenderer(); }

}  // namespace vl
