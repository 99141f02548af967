#pragma once
// The filer of MOBI and PalmDOC books (".mobi", ".azw", ".azw1", ".prc"): the Palm database
// container and the PalmDOC compression. No export reaches it: saving writes the database header
// only, and loading decodes a book's text and images into the document's private folder.
#include <string>
#include <string_view>

#include "EBookDocument.h"

namespace vl {

class TMOBIFiler : public TCustomEBookFiler {
 public:
  using TCustomEBookFiler::TCustomEBookFiler;
  void LoadFromFile(const UnicodeString& AFileName) override;
  void SaveToFile(const UnicodeString& AFileName) override;
};

// Raises "Invalid MOBI file format" for a back-reference before the output's start or a literal
// run past the input's end.
std::string PalmUncompress(std::string_view AData);
std::string PalmCompressRecord(std::string_view AData);
// The extension (".jpg", …) of an image record, empty for none.
std::string GetImageFormat(std::string_view ARecord);

}  // namespace vl
