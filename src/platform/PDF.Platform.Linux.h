#pragma once
// The PDF platform on Linux: standard error, the build's version and xdg-open.
#include <string>

#include "PDF.Platform.h"

namespace vl {

class TPDFPlatformLinux : public TPDFPlatform {
 public:
  static constexpr char16_t kDebugPrefix[] = u"PDF.Platform.Linux: ";

  // opener: the program that opens URIs.
  explicit TPDFPlatformLinux(std::string opener = "xdg-open");

  using TPDFPlatform::DebugPrint;
  // Hands the text to the diagnostics scope of the thread; outside every scope it writes kDebugPrefix
  // and the text as one line to standard error. Standard output carries only what the user asks for.
  void DebugPrint(const UnicodeString& text) override;
  // The build's version.
  UnicodeString GetVersionInfo() override;
  void LaunchURI(const UnicodeString& uri) override;

 private:
  std::string opener_;
};

}  // namespace vl
