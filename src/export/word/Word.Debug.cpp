/*
 * Collects an indented text picture of page regions and of reconstructed paragraphs, one string
 * per line, and writes it out as a UTF-16 file. There are two ways in: DumpRegion goes down the
 * graphic tree to text blocks, text lines and runs, while DumpParagraphlist goes through
 * paragraphs, their lines and items. Both end in DumpLine, which appends to one shared list, so
 * the order of calls is the order of the output. Saving does not empty that list; a second save of
 * the same object writes the earlier lines again.
 */
#include "Word.Debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphic/Graphic.Text.h"
#include "graphic/Graphic.TextRuns.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"

namespace vl {

namespace {

// Formats in UTF-8 and converts the whole buffer afterwards, so text passed for %s has to be UTF-8
// too. vsnprintf stops at 511 bytes and a terminator; what goes beyond is dropped without a sign.
UnicodeString Printed(const char* AFormat, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, AFormat);
  std::vsnprintf(buffer, sizeof buffer, AFormat, arguments);
  va_end(arguments);
  return UTF8ToString(buffer);
}

// One more nesting level for the lifetime of the object.
struct TDeeper {
  // Has to be a named local: a temporary would take the level back at the end of its own
  // statement.
  explicit TDeeper(TWordDebug& ADebug) : Debug(ADebug) { ++Debug.FIndent; }
  ~TDeeper() { --Debug.FIndent; }
  TWordDebug& Debug;
};

// Text items don't get here, because DumpTextline prints their text instead. Numbering bullets,
// column sections, spaces and breaks share the default answer.
const char16_t* ItemKind(TWordTextLineItemType AType) {
  using T = TWordTextLineItemType;
  switch (AType) {
    case T::wordTextLineItemType_Table: return u"TextItem: Table";
    case T::wordTextLineItemType_TextField: return u"TextItem: Textfield";
    case T::wordTextLineItemType_CheckBoxField: return u"TextItem: Checkbox";
    case T::wordTextLineItemType_Image: return u"TextItem: image";
    case T::wordTextLineItemType_Comment: return u"TextItem: comment";
    case T::wordTextLineItemType_Numbering: return u"TextItem: Numbering";
    default: return u"TextItem: Unknown";
  }
}

const char16_t* GraphicKind(TCustomGraphic& AItem) {
  switch (AItem.FGraphicType) {
    case TGraphicType::gtText: return u"Text";
    case TGraphicType::gtPath: return u"Path";
    case TGraphicType::gtImage: return u"Image";
    case TGraphicType::gtAnnotation: return u"Annotation";
    case TGraphicType::gtRegion:
      // The cast rests on gtRegion; only then is there an FRegionType to tell a table from other
      // regions.
      return static_cast<TCustomGraphicRegion&>(AItem).FRegionType == TRegionType::rtTable ? u"Table" : u"Region";
    default: return u"Unknown";
  }
}

}  // namespace

void TWordDebug::DumpLine(const UnicodeString& S) {
  // A negative indent is clamped to 0, since its conversion to size_t would ask for a gigantic
  // string. An FIndent of 3 gives six spaces.
  FStringList.push_back(UnicodeString(static_cast<size_t>(2 * std::max(FIndent, 0)), u' ') + S + u"\r\n");
}

void TWordDebug::DumpBounds(const TPdfRect& R) {
  DumpLine(Printed("l=%f, t=%f, r=%f, b=%f", R.Left, R.Top, R.Right, R.Bottom));
}

void TWordDebug::DumpDimRect(const TPdfRect& R) {
  DumpLine(Printed("DimRect: l=%f t=%f r=%f b=%f", R.Left, R.Top, R.Right, R.Bottom));
}

void TWordDebug::DumpZorder(int32_t AMin, int32_t AMax) {
  DumpLine(AMin == AMax ? Printed("Zorder=%d", AMin) : Printed("MinZorder=%d, MaxZorder=%d", AMin, AMax));
}

void TWordDebug::DumpTextlineItemText(const TWordTextItem& AItem) {
  // An item that was never given its text prints as an empty line, so it still shows up in the
  // dump.
  DumpLine(AItem.FPdfText ? AItem.FPdfText->FText : UnicodeString());
}

void TWordDebug::DumpTextline(const TWordTextLine& ALine) {
  for (const auto& item : ALine.FTextItems) {
    if (auto* text = dynamic_cast<const TWordTextItem*>(item.get()))
      DumpTextlineItemText(*text);
    else
      DumpLine(ItemKind(item->GetTextLineItemType()));
  }
}

void TWordDebug::DumpParagraph(const TWordParagraph& AParagraph) {
  DumpLine(u"Paragraph");
  const TDeeper deeper(*this);
  DumpLine(Printed("vspace before = %f", AParagraph.FVSpaceBefore));
  DumpBounds(AParagraph.FBounds);
  DumpLine(Printed("Textline count = %d", AParagraph.GetCount()));
  // Puts the text two levels below the heading: "Paragraph" at level 0, its figures at 1, its
  // lines at 2.
  const TDeeper lines(*this);
  for (const auto& line : AParagraph.FTextlineList) DumpTextline(*line);
}

void TWordDebug::DumpParagraphlist(const TWordParagraphList& AList) {
  for (const auto& paragraph : AList.FParagraphList) DumpParagraph(*paragraph);
}

void TWordDebug::DumpCommonGraphicItem(TCustomGraphic& AItem) {
  DumpLine(GraphicKind(AItem));
  const TDeeper deeper(*this);
  DumpDimRect(AItem.GetDimRect());
  DumpZorder(AItem.GetZOrder(), AItem.GetMaxZOrder());
}

void TWordDebug::DumpTextRunProperties(TPdfText& AText) {
  TPdfTextRunPropertiesList runs;
  AText.FillRunPropertiesList(&runs);
  for (int32_t i = 0; i < runs.GetCount(); ++i) {
    const TPdfTextRunProperties& run = *runs.GetList(i);
    // substr throws when the start lies beyond the end, hence the clamp and the size test. Too
    // great a length is harmless: in a text of 5 characters a run from 3 with length 4 prints the
    // last two.
    const size_t first = static_cast<size_t>(std::max(run.FFirstChar, 0));
    const UnicodeString part = first < AText.FText.size() ? AText.FText.substr(first, static_cast<size_t>(std::max(run.GetLength(), 0))) : UnicodeString();
    DumpLine(Printed("%d: %s [%d-%d] Color=%x, Charspacing=%f", i, StringToUTF8(part).c_str(), run.FFirstChar, run.FLastChar,
                     static_cast<unsigned>(run.FColor.RGB), static_cast<double>(run.FCharacterSpacing)));
  }
}

void TWordDebug::DumpTextlineRegion(TPdfTextLineRegion& ARegion) {
  TPdfText* first = nullptr;
  for (TCustomGraphic* item : ARegion.FList)
    if (!first && item->FGraphicType == TGraphicType::gtText) first = static_cast<TPdfText*>(item);
  // The heading takes its baseline from the first text item, so a line region without text leaves
  // no trace in the dump.
  if (!first) return;
  DumpLine(Printed("Baseline = %f", first->FBaseLine.Y));
  const TDeeper deeper(*this);
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType != TGraphicType::gtText) continue;
    auto& text = static_cast<TPdfText&>(*item);
    DumpLine(Printed("Text=%s, ZOrder=%d", StringToUTF8(text.FText).c_str(), text.GetZOrder()));
    const TDeeper runs(*this);
    DumpTextRunProperties(text);
  }
}

void TWordDebug::DumpTextBlockRegion(TCustomGraphicRegion& ARegion) {
  DumpLine(u"Textblock");
  const TDeeper deeper(*this);
  DumpDimRect(ARegion.GetDimRect());
  DumpZorder(ARegion.GetZOrder(), ARegion.GetMaxZOrder());
  DumpLine(Printed("Numlines = %d", ARegion.GetCount()));
  const TDeeper lines(*this);
  for (TCustomGraphic* item : ARegion.FList)
    if (auto* line = dynamic_cast<TPdfTextLineRegion*>(item)) DumpTextlineRegion(*line);
}

void TWordDebug::DumpRegion(TCustomGraphicRegion& ARegion, int32_t ADepth) {
  // Bounds the recursion: the outermost region has depth 0, and anything nested deeper than 256 is
  // left out silently.
  if (ADepth > 256) return;
  if (ARegion.FRegionType == TRegionType::rtTextBlock) {
    DumpTextBlockRegion(ARegion);
    return;
  }
  // Only rtNone regions are opened up, and their content stays on the current level. A table met
  // here ends as an unknown region too, because nested regions never go to DumpCommonGraphicItem.
  if (ARegion.FRegionType != TRegionType::rtNone) {
    DumpLine(u"Unknown Region\r\n");
    return;
  }
  for (TCustomGraphic* item : ARegion.FList) {
    if (item->FGraphicType == TGraphicType::gtRegion)
      DumpRegion(static_cast<TCustomGraphicRegion&>(*item), ADepth + 1);
    else
      DumpCommonGraphicItem(*item);
  }
}

bool TWordDebug::SaveToDumpFolder(const std::string& AFileName) const {
  const char* folder = std::getenv("VELLICOR_WORD_DEBUG_DIR");
  // An unset and an empty folder both mean no dump. A name with a slash is refused, so the file
  // lands directly in the folder.
  if (!folder || !*folder || AFileName.find('/') != std::string::npos) return false;
  const std::string path = std::string(folder) + "/" + AFileName;
  ::unlink(path.c_str());  // the previous page's file, or a link standing in its place
  // The result of unlink can be ignored: a missing file is the normal first case, and a file that
  // could not be removed makes O_EXCL fail here.
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return false;
  // The mark announces the byte order that the loop writes, low byte first: U+2022 becomes 22 20.
  std::string bytes = "\xFF\xFE";
  for (const UnicodeString& line : FStringList)
    for (char16_t c : line) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
  // A short write counts as failure as well; the file is closed in either case.
  const bool written = ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(file);
  return written;
}

}  // namespace vl
