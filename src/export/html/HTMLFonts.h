#pragma once
// The font classes of an HTML page: every text run and form field refers to a class "ft" + number
// that fixes family, size and colour. The list is made anew for every page.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_Strings.h"

namespace vl {

// The face a class sets its text in, where the run's font tells more than its name: the families a reader
// has after the class's two, a generic family, weight and slant.
struct THtmlFace {
  std::vector<UnicodeString> Fallbacks;
  std::string Generic;
  int32_t Weight = 400;
  bool Italic = false;
};

struct THtmlFontItem {
  int32_t Index = 0;
  UnicodeString Name;  // cleaned of the characters a style sheet cannot hold
  UnicodeString AlternativeName;
  bool Embed = false;
  float Size = 0;
  TColor Color = 0;
  UnicodeString FontFile;  // the program extracted from the PDF, when there is one
  THtmlFace Face;
};

// What the embedding rules need of the page's device.
struct THtmlFontSink {
  UnicodeString FontsFolder;  // ends without a delimiter
  bool EBook = false;         // only the PDF's own programs are embedded
  // Records a written font file; AEBookFolder is the book's folder of it.
  std::function<void(const UnicodeString& AFile)> AddFile;
  // The WOFF files of the document's earlier pages, with whether they could be written: an installed
  // font is compressed once per document, not once per page.
  std::map<UnicodeString, bool>* WrittenWoffs = nullptr;
  // Per extracted program, its codes with the characters the pages show for them.
  const std::map<UnicodeString, std::map<uint32_t, uint32_t>>* Unicodes = nullptr;
  // The web fonts written for the document's earlier pages: the characters each covers, -1 where the
  // program could not be made into one. A font is written again when later pages show more characters.
  std::map<UnicodeString, int64_t>* WrittenWebFonts = nullptr;
};

class THtmlFontList {
 public:
  void Clear() {
    FItems.clear();
    FKeys.clear();
  }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const THtmlFontItem& Item(int32_t AIndex) const { return *FItems[static_cast<size_t>(AIndex)]; }
  // The class for these values, made when missing.
  THtmlFontItem& GetFont(const UnicodeString& AName, const UnicodeString& AAlternative, TColor AColor, float ASize,
                         bool AEmbed, const UnicodeString& AFontFile = {}, const THtmlFace& AFace = {});
  std::string AsHTML() const;
  // The @font-face rules; writes the font files into the sink's folder.
  std::string AsEmbeddedFonts(const THtmlFontSink& ASink) const;

 private:
  std::vector<std::unique_ptr<THtmlFontItem>> FItems;
  std::vector<std::string> FKeys;
};

bool IsStandardWebFont(std::u16string_view AName);
// Whether a page that embeds fonts carries the PDF's own program AFontFile for the family AName.
bool CopiesFontProgram(const UnicodeString& AName, const UnicodeString& AFontFile);
// A family name from the PDF as a style sheet may quote it.
UnicodeString CleanFontFamily(std::u16string_view AName);
// The family name as a file name: its last path component, blanks and unsafe characters as "_".
UnicodeString FontFileBaseName(std::u16string_view AName);

}  // namespace vl
