/*
 * Builds the ordered list of documents an export job reads, each item owned through a unique
 * pointer. The assigning methods empty the list before they append, so they replace what was
 * there. Lines and files go through Add, while a copied list clones its items and shares none with
 * the source.
 */
#include "DocumentList.h"

namespace vl {

UnicodeString GetDisplaynameFromFilename(const UnicodeString& AFileName) {
  // A path without a slash is taken whole; one that ends in a slash gives an empty name.
  const size_t slash = AFileName.find_last_of(u'/');
  UnicodeString name;
  for (char16_t c : std::u16string_view(AFileName).substr(slash == UnicodeString::npos ? 0 : slash + 1)) {
    if (c == u'&')
      name += u"&&";
    else
      name += c == u':' ? u'/' : c;
  }
  return name;
}

void TDocumentList::Assign(const TDocumentList& ADocumentList) {
  // Clear would otherwise empty the source before it is copied.
  if (&ADocumentList == this) return;
  Clear();
  for (const auto& item : ADocumentList.FDocumentList) FDocumentList.push_back(std::make_unique<TDocumentItem>(*item));
}

void TDocumentList::AssignLines(const std::vector<UnicodeString>& ALines) {
  Clear();
  for (const UnicodeString& line : ALines) {
    // The first "=" splits the line: "a=b.pdf=1-3" gives the file "a" and the range "b.pdf=1-3".
    const size_t equals = line.find(u'=');
    if (equals == UnicodeString::npos)
      Add(line);
    else
      Add(line.substr(0, equals), line.substr(equals + 1), 0, false);
  }
}

void TDocumentList::AssignFiles(const std::vector<UnicodeString>& AFiles) {
  Clear();
  for (const UnicodeString& file : AFiles) Add(file);
}

void TDocumentList::Add(const UnicodeString& AFilename) { Add(AFilename, {}, 0, false); }

void TDocumentList::Add(const UnicodeString& AFilename, const UnicodeString& APageRange, int32_t APageCount,
                        bool AChecked) {
  auto item = std::make_unique<TDocumentItem>();
  item->FFileName = AFilename;
  item->FPageRange = APageRange;
  item->FPageCount = APageCount;
  item->FChecked = AChecked;
  FDocumentList.push_back(std::move(item));
}

}  // namespace vl
