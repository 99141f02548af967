#pragma once
// The PDF platform on Linux: standard output, the build's version and xdg-open.
#include <string>

#include "PDF.Platform.h"

namespace vl {

class TPDFPlatformLinux : public TPDFPlatform {
 public:
  static constexpr char16_t kDebugPrefix[] = u"PDF.Platform.Linux: ";

  // opener: the program that opens URIs.
  explicit TPDFPlatformLinux(std::string opener = "xdg-open");

  using TPDFPlatform::DebugPrint;
  // Writes kDebugPrefix and the text as one line to standard output.
  void DebugPrint(const UnicodeString& text) override;
  // The build's version.
  UnicodeString GetVersionInfo() override;
  void LaunchURI(const UnicodeString& uri) override;

 private:
  std::string opener_;
};

}  // namespace vl
