// vellicor: converts PDF files; `vellicor --export [options] FILE...` runs without a window, and
// `vellicor [FILE...]` opens the window.
#include <clocale>
#include <string>
#include <vector>

#include "ExportCommand.h"
#include "WindowLauncher.h"
#include "platform/PageHeap.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (vl::OpensWindow(args)) return vl::RunWindowProgram(argv);
  vl::PreparePageHeap();
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  vl::RegisterExportFormats();
  return vl::RunCommand(args);
}
