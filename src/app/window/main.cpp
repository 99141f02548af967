// vellicor-window: the desktop window; `vellicor` without options starts it with the same arguments.
#include <clocale>
#include <filesystem>

#include "ExportCommand.h"
#include "app/shell/Vellicor.Config.h"
#include "export/pipeline/ExportFormats.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/Language.h"
#include "ui/MainWindow.h"
#include "ui/VellicorApplication.h"

int main(int argc, char** argv) {
  vl::TVellicorApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  vl::RegisterExportFormats();
  for (const vl::TExportFormat& format : vl::ExportFormats()) format.RegisterDevice();
  vl::RegisterFormatFrames();
  // The user's language before any window is made, so that every text comes up in it.
  vl::SwitchCatalogue(vl::UnicodeString());
  int result = 0;
  {
    vl::TFormMain window(vl::VellicorConfig());
    for (int i = 1; i < argc; ++i) {
      std::error_code ignored;
      const std::filesystem::path file = std::filesystem::absolute(argv[i], ignored);
      window.OpenFileEvent(vl::UTF8ToString(file.string()));
    }
    window.show();
    result = application.exec();
  }
  vl::TPdfFontManager().UnRegisterFonts();
  return result;
}
