// vellicor: converts PDF files; `vellicor --export [options] FILE...` runs without a window.
#include <clocale>
#include <string>
#include <vector>

#include "ExportCommand.h"
#include "platform/PageHeap.h"

int main(int argc, char** argv) {
  vl::PreparePageHeap();
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  vl::RegisterExportFormats();
  return vl::RunCommand(std::vector<std::string>(argv + 1, argv + argc));
}
