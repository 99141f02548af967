/*
 * Puts the default font install directory below the process's temporary folder.
 */
#include "PDF.FontInterface.h"

#include "platform/TempFileManager.h"

namespace vl {

TFontManagerConfig::TFontManagerConfig() { InstallDirectory = ProcessTempFolder() + u"Fonts/"; }

}  // namespace vl
