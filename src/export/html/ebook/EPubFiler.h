#pragma once
// The EPUB 2 filer of the e-book model: a ZIP package with the "mimetype" entry, the container, the
// OPF package file, the NCX table of contents and every file of the book.
#include <string>
#include <string_view>

#include "EBookDocument.h"

namespace vl {

class TZIPPackage;

class TEPubFiler : public TCustomEBookFiler {
 public:
  using TCustomEBookFiler::TCustomEBookFiler;
  void SaveToFile(const UnicodeString& AFileName) override;
  // Extracts into the document's private folder and reads metadata, manifest and spine.
  void LoadFromFile(const UnicodeString& AFileName) override;

  // UTF-8 with the markup characters escaped and without what XML cannot hold.
  static std::string EncodeText(std::u16string_view AText);
  std::string ContentPart() const;
  std::string NCXPart() const;

 private:
  void WriteAllResources(TZIPPackage& APackage);
};

}  // namespace vl
