// Lists the fonts of a PDF file as pdffonts does, with the resource name, and prints each page's
// text as the font layer decodes it.
#include <iostream>

#include "FontDump.h"

int main(int argc, char** argv) {
  using namespace vl;
  if (argc != 2) {
    std::cerr << "usage: fontdump FILE.pdf\n";
    return 2;
  }
  TPdfDocument document;
  if (!document.OpenDocument(UTF8ToString(argv[1]), true)) {
    std::cerr << "fontdump: " << StringToUTF8(document.GetLastError()) << "\n";
    return 1;
  }
  fontdump::TFontDumpWalker walker(document);
  walker.Walk();
  for (const fontdump::TFontRow& row : walker.Fonts) {
    if (row.Direct)
      std::cout << "direct";
    else
      std::cout << row.ObjectID << " " << row.GenerationID;
    std::cout << "\t" << row.ResourceName << "\t" << row.Name << "\t" << row.Type << "\t"
              << (row.CompareEncoding ? row.Encoding : "-") << "\t" << (row.Embedded ? "yes" : "no") << "\t"
              << (row.Subset ? "yes" : "no") << "\t" << (row.Unicode ? "yes" : "no") << "\n";
  }
  for (size_t page = 0; page < walker.PageWords.size(); ++page) {
    std::cout << "page " << page + 1 << ":";
    for (const UnicodeString& word : walker.PageWords[page]) std::cout << " " << StringToUTF8(word);
    std::cout << "\n";
  }
  return 0;
}
