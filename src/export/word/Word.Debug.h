#pragma once
// Text dumps of what the Word device works on, for tuning the paragraph reconstruction: the regions
// of a page with their items, and the paragraphs built from them. They are written only in a build
// with VELLICOR_WORD_DEBUG on, into the folder that $VELLICOR_WORD_DEBUG_DIR names.
#include <cstdint>
#include <vector>

#include "Word.LineModel.h"

namespace vl {

class TCustomGraphic;
class TCustomGraphicRegion;
class TPdfTextLineRegion;

class TWordDebug {
 public:
  // Two spaces per nesting level before the text, CR LF after it.
  void DumpLine(const UnicodeString& S);
  void DumpBounds(const TPdfRect& R);
  void DumpDimRect(const TPdfRect& R);
  void DumpZorder(int32_t AMin, int32_t AMax);
  void DumpTextlineItemText(const TWordTextItem& AItem);
  void DumpTextline(const TWordTextLine& ALine);
  void DumpParagraph(const TWordParagraph& AParagraph);
  void DumpParagraphlist(const TWordParagraphList& AList);
  void DumpCommonGraphicItem(TCustomGraphic& AItem);
  void DumpTextlineRegion(TPdfTextLineRegion& ARegion);
  void DumpTextRunProperties(TPdfText& AText);
  void DumpTextBlockRegion(TCustomGraphicRegion& ARegion);
  void DumpRegion(TCustomGraphicRegion& ARegion, int32_t ADepth = 0);
  const std::vector<UnicodeString>& GetLines() const { return FStringList; }
  // The lines as UTF-16 little-endian text with a byte-order mark, in a new file of that name in the
  // dump folder; nothing when the folder is not set. An old file is replaced, never through a link.
  bool SaveToDumpFolder(const std::string& AFileName) const;

  int32_t FIndent = 0;

 private:
  std::vector<UnicodeString> FStringList;
};

// The dumps a build with VELLICOR_WORD_DEBUG writes.
#ifdef VELLICOR_WORD_DEBUG
constexpr bool kWordDiagnostics = true;
#else
constexpr bool kWordDiagnostics = false;
#endif

}  // namespace vl
