#pragma once
// The reference text of a PDF as the program shows it by default.
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace vl::test {

// pdftotext's text of the file inside its crop box, read from a copy without the text drawn in render
// mode 7 (and in mode 3 unless the export writes invisible text) and without fully transparent
// annotations, which pdftotext reads and the program leaves out; of the walk's pages when asked.
inline TProgramResult VisibleTextReference(const std::filesystem::path& AFile, const std::filesystem::path& AScratch,
                                           bool AInvisibleTextExported, bool AWalkPages = false) {
  const std::filesystem::path copy = AScratch / "visible.pdf";
  std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/visible_copy.py", AFile.string(),
                                   copy.string()};
  if (AInvisibleTextExported) args.push_back("--keep-mode-3");
  std::filesystem::remove(copy);
  const bool changed = RunProgram(args, true).Output.find("saved") != std::string::npos && std::filesystem::exists(copy);
  const std::filesystem::path read = changed ? copy : AFile;
  const std::vector<std::string> pdftotext = {"pdftotext", "-cropbox", "-enc", "UTF-8", read.string(), "-"};
  return RunReferenceTool(AWalkPages ? WithWalkPages(pdftotext) : pdftotext, read);
}

}  // namespace vl::test
