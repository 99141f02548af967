#include "PDF.FontInterface.h"

#include "platform/KV_System.Platform.h"

namespace vl {

TFontManagerConfig::TFontManagerConfig() {
  UnicodeString temp = SystemPlatform().GetTempPath();
  if (!temp.empty() && temp.back() != u'/') temp += u'/';
  InstallDirectory = temp + u"Korvald/Fonts/";
}

}  // namespace vl
