/*
 * Sends diagnostic text to the calling thread's handler if it has one and otherwise to standard
 * error, and passes URIs to the opener program chosen at construction.
 */
#include "PDF.Platform.Linux.h"

#include <cstdio>

#include "KV_Process.h"

namespace vl {

TPDFPlatformLinux::TPDFPlatformLinux(std::string opener) : opener_(std::move(opener)) {}

void TPDFPlatformLinux::DebugPrint(const UnicodeString& text) {
  if (const TDiagnosticsHandler* handler = TDiagnosticsScope::Current()) {
    (*handler)(text);
    return;
  }
  // One write per line keeps lines of different threads apart.
  const std::string line = StringToUTF8(kDebugPrefix + text) + '\n';
  // The size is passed along, so a zero byte in the text does not end the line early.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

UnicodeString TPDFPlatformLinux::GetVersionInfo() {
  return UTF8ToString(VELLICOR_VERSION);
}

void TPDFPlatformLinux::LaunchURI(const UnicodeString& uri) { LaunchOpener(opener_, uri); }

}  // namespace vl
