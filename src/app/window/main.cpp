// vellicor-window: the desktop window; `vellicor` without options starts it with the same arguments.
#include <clocale>
#include <filesystem>

#include "ExportCommand.h"
#include "shell/Vellicor.Config.h"
#include "export/pipeline/ExportFormats.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "ui/FormHelper.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/Language.h"
#include "ui/QuitSignals.h"
#include "ui/SingleInstance.h"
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
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    std::error_code ignored;
    files << QString::fromStdString(std::filesystem::absolute(argv[i], ignored).lexically_normal().string());
  }
  // A window that runs already takes the files; this start then ends.
  if (vl::TSingleInstance::HandToRunningWindow(files)) return 0;
  int result = 0;
  {
    vl::TFormMain window(vl::VellicorConfig());
    const vl::TQuitSignals signals([&window] { window.Quit(); });
    for (const QString& file : files) window.OpenFileEvent(vl::FromQString(file));
    vl::TSingleInstance instance;
    instance.Listen([&window](const QStringList& AFiles) {
      for (const QString& file : AFiles) window.OpenFileEvent(vl::FromQString(file));
      window.raise();
      window.activateWindow();
    });
    window.show();
    result = application.exec();
    if (signals.Received() != 0) result = 128 + signals.Received();
  }
  vl::TPdfFontManager().UnRegisterFonts();
  return result;
}
