#pragma once
// The platform face of the PDF layers: debug output, the program's version and launching URIs.
#include <initializer_list>
#include <string_view>

#include "KV_SysUtils.h"

namespace vl {

class TPDFPlatform {
 public:
  TPDFPlatform() = default;
  virtual ~TPDFPlatform() = default;
  TPDFPlatform(const TPDFPlatform&) = delete;
  TPDFPlatform& operator=(const TPDFPlatform&) = delete;

  // Writes one diagnostic line.
  virtual void DebugPrint(const UnicodeString& text) = 0;
  virtual UnicodeString GetVersionInfo() = 0;
  // Opens the URI with the desktop's opener; the outcome is not reported.
  virtual void LaunchURI(const UnicodeString& uri) = 0;

  void DebugPrint(std::u16string_view format, std::initializer_list<TVarRec> args);
};

// The process-wide instance, created on first use.
TPDFPlatform& PDFPlatform();

}  // namespace vl
