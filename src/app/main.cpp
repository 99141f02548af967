// vellicor: converts PDF files; `vellicor --export [options] FILE...` runs without a window, and
// `vellicor [FILE...]` opens the window.
#include <clocale>
#include <string>
#include <vector>

#include "ExportCommand.h"
#include "WindowLauncher.h"
#include "shell/InterfaceLanguage.h"
#include "platform/PageHeap.h"
#include "platform/TempFileManager.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool window = vl::OpensWindow(args);
  if (!window) vl::PreparePageHeap();
  // What killed runs left in the temporary directory goes before this run adds its own. Making the
  // folder an export needs removes it, and reads the directory once, not twice.
  if (window) vl::RemoveEndedProcessTempFolders();
  else vl::ProcessTempFolder();
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  // The user's language for every text of the run, the system's error texts included.
  vl::SwitchCatalogue(vl::UnicodeString());
  if (window) return vl::RunWindowProgram(argv);
  vl::RegisterExportFormats();
  return vl::RunCommand(args);
}
