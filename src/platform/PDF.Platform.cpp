#include "PDF.Platform.h"

#include <memory>

#include "PDF.Platform.Linux.h"

namespace vl {

void TPDFPlatform::DebugPrint(std::u16string_view format, std::initializer_list<TVarRec> args) {
  DebugPrint(Format(format, args));
}

TPDFPlatform& PDFPlatform() {
  static const std::unique_ptr<TPDFPlatform> instance = std::make_unique<TPDFPlatformLinux>();
  return *instance;
}

}  // namespace vl
