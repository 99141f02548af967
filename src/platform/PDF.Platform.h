#pragma once
// The platform face of the PDF layers: debug output, the program's version and launching URIs.
#include <functional>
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

  // Writes one diagnostic line: to the handler of this thread's diagnostics scope where there is one.
  virtual void DebugPrint(const UnicodeString& text) = 0;
  virtual UnicodeString GetVersionInfo() = 0;
  // Opens the URI with the desktop's opener; the outcome is not reported.
  virtual void LaunchURI(const UnicodeString& uri) = 0;

  void DebugPrint(std::u16string_view format, std::initializer_list<TVarRec> args);
};

// The process-wide instance, created on first use.
TPDFPlatform& PDFPlatform();

using TDiagnosticsHandler = std::function<void(const UnicodeString& AText)>;

// While it lives, the diagnostic lines of this thread go to its handler; the scope it was opened in
// takes them again after it.
class TDiagnosticsScope {
 public:
  explicit TDiagnosticsScope(TDiagnosticsHandler AHandler);
  ~TDiagnosticsScope();
  TDiagnosticsScope(const TDiagnosticsScope&) = delete;
  TDiagnosticsScope& operator=(const TDiagnosticsScope&) = delete;

  // The handler of this thread's innermost scope; nil outside every scope.
  static const TDiagnosticsHandler* Current();

 private:
  TDiagnosticsHandler FHandler;
  TDiagnosticsScope* FOuter;
};

}  // namespace vl
