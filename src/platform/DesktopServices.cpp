/*
 * Holds one program-wide services object; installing another destroys the old one, so pointers
 * handed out earlier must not be kept.
 */
#include "DesktopServices.h"

namespace vl {

namespace {

std::unique_ptr<TDesktopServices>& Installed() {
  static std::unique_ptr<TDesktopServices> services;
  return services;
}

}  // namespace

void InstallDesktopServices(std::unique_ptr<TDesktopServices> services) { Installed() = std::move(services); }

TDesktopServices* InstalledDesktopServices() { return Installed().get(); }

}  // namespace vl
