/*
 * Turns page regions into encoded text. WriteRegion sends each region to the writer for its type,
 * and WriteElements calls it again for nested ones, so control runs recursively down to lines,
 * loose texts and form fields. Layout mode places items on a character grid: DoWriteMargin must
 * have set the factors and reset FCurrentPos before a line is written. Text flow ignores the grid
 * and appends lines in the order the regions arrive. Everything gathers in FPageStream until
 * DoEndDocument hands it to FOutputStream. FLastTextMaxZOrder carries the z-order of the last
 * written text to the choice of column order.
 */
#include "TxtOutputDevice.h"

#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ReadingOrder.h"
#include "graphic/TextRegions.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Strings.h"
#include "platform/PdfUtils.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

namespace {

// Rounds to the nearest integer, halves to even.
int32_t TxtRound(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); }

// The no-break space 0xA0 counts as blank too, so an item holding nothing else is empty once
// trimmed.
bool TxtIsWhiteSpace(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == 0xA0; }

// The result is a view into AText and must not outlive it. Wholly blank text gives an empty view.
std::u16string_view TxtTrim(std::u16string_view AText) {
  size_t first = 0, last = AText.size();
  while (first < last && TxtIsWhiteSpace(AText[first])) ++first;
  while (last > first && TxtIsWhiteSpace(AText[last - 1])) --last;
  return AText.substr(first, last - first);
}

bool TxtIsLeaderChar(char16_t C) { return C == u'*' || C == u'-' || C == u'.' || C == u'_'; }

// The line's text items, replacing what AItems held.
void TxtLineItems(TPdfTextLineRegion& ALine, std::vector<TPdfText*>& AItems) {
  AItems.clear();
  for (int32_t i = 0; i < ALine.GetCount(); ++i)
    if (ALine.GetList(i)->FGraphicType == TGraphicType::gtText) AItems.push_back(ALine.GetList(i));
}

// The line items are all leaders of one character, or blank. One leader character alone (a
// footnote asterisk, a dash in a table cell) is text, not a leader.
bool TxtIsDotTexts(const std::vector<UnicodeString>& ATexts) {
  char16_t leader = 0;
  // Counts leader characters over all items, so that single leaders in separate items add up: "."
  // and "." make 2.
  size_t leaders = 0;
  for (size_t i = 0; i < ATexts.size(); ++i) {
    const std::u16string_view text = TxtTrim(ATexts[i]);
    if (i == 0 && !text.empty()) leader = text[0];
    if (text.empty()) continue;
    if (!TxtIsLeaderChar(leader)) return false;
    for (char16_t c : text)
      if (c != leader) return false;
    leaders += text.size();
  }
  // A line without visible text ends with 0 leaders and passes as a dot line too. "..." counts 3
  // and passes, a lone "*" counts 1 and stays text.
  return leaders != 1;
}

// Columns and cells of one row stand further apart than the words of one phrase: each keeps its place.
bool TxtIsPhraseGap(TPdfText& APrevious, TPdfText& ANext) {
  // The larger font size is the limit: between items of size 10 and 12 a gap of 12 still belongs
  // to the phrase, a gap of 12.5 starts a new one.
  return ANext.GetDimRect().Left - APrevious.GetDimRect().Right > std::max(APrevious.FFontSize, ANext.FFontSize);
}

// The items' texts, replacing what ATexts held.
void TxtItemTexts(const std::vector<TPdfText*>& AItems, std::vector<UnicodeString>& ATexts) {
  ATexts.clear();
  for (TPdfText* item : AItems) ATexts.push_back(item->GetAsUnicodeText());
}

// The texts of the line's text items, without a list of the items; replaces what ATexts held.
void TxtLineTexts(TPdfTextLineRegion& ALine, std::vector<UnicodeString>& ATexts) {
  ATexts.clear();
  for (int32_t i = 0; i < ALine.GetCount(); ++i)
    if (ALine.GetList(i)->FGraphicType == TGraphicType::gtText) ATexts.push_back(ALine.GetList(i)->GetAsUnicodeText());
}

}  // namespace

TTxtOutputDevice::TTxtOutputDevice() {
  FOutputFormat = TPdfOutputFormat::ofTxt;
  // TScannedPageRendering switches this off while a scanned page is rendered again and then
  // restores it.
  FDelayedImageRendering = true;
}

void TTxtOutputDevice::SetCharsPerRow(int32_t Value) {
  // Zero and negative values leave the old setting in place, so the grid factors made from it in
  // DoWriteMargin keep a positive numerator.
  if (Value > 0) FCharsPerRow = Value;
}

void TTxtOutputDevice::SetRowsPerPage(int32_t Value) {
  if (Value > 0) FRowsPerPage = Value;
}

void TTxtOutputDevice::DoUpdateRenderOptions() {
  // Strokes, fills and images are processed for text flow alone, the mode that also asks for
  // backgrounds and columns in DoInitPreprocessing. Patterns and shadings are off in both modes.
  const bool textFlow = !IsLayout();
  FProcessStrokes = textFlow;
  FProcessFills = textFlow;
  FProcessImages = textFlow;
  RenderPatterns = TPdfPatternRenderType::prtNone;
  RenderShadings = TPdfShadingRenderType::srtNone;
  RenderType3Options = {TRenderType3Option::roRenderAsText};
}

void TTxtOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofTxt);
  FPage->SetOutputSort(TItemSort::isTopLeft);
  AListProcesses.Include(TListProcess::lpTextWhiteToBlack);
  AListProcesses.Include(TListProcess::lpTextConcatWords);
  // Without it the text-field widgets never reach a region and their values are not written.
  if (FFormFieldContents) AListProcesses.Include(TListProcess::lpInsertAnnotations);
  AOutputTypes.Include(TOutputType::otHeader);
  AOutputTypes.Include(TOutputType::otFooter);
  AOutputTypes.Include(TOutputType::otText);
  // Layout leaves before columns and backgrounds are asked for: its text is placed by position on
  // the grid, not by column order.
  if (IsLayout()) {
    FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksTab);
    return;
  }
  AOutputTypes.Include(TOutputType::otBackground);
  AOutputTypes.Include(TOutputType::otColumn);
  AListProcesses.Include(TListProcess::lpTextDecorateHighLights);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
}

// The device's own text is encoded here, including line breaks, padding and form feeds, so that
// each of them has the width of the chosen encoding. In UTF-16 a form feed takes two bytes.
void TTxtOutputDevice::WriteStr(std::u16string_view AText) {
  if (AText.empty()) return;
  switch (FEncoding) {
    case TTxtCharacterEncoding::teUnicode:
    case TTxtCharacterEncoding::teUnicodeBigEndian:
      AppendUTF16(AText);
      break;
    case TTxtCharacterEncoding::teUTF8:
      AppendUTF8(FPageStream, AText);
      break;
    case TTxtCharacterEncoding::teANSI:
      FPageStream += StringToWin1252(AText);
      break;
  }
}

void TTxtOutputDevice::AppendUTF16(std::u16string_view AText) {
  const bool bigEndian = FEncoding == TTxtCharacterEncoding::teUnicodeBigEndian;
  const size_t start = FPageStream.size();
  // The stream grows once before the pointer is taken; growing it inside the loop could move the
  // buffer and leave the pointer dangling. Surrogate pairs need no special case, as their two
  // units are written in order. The letter A, 0x0041, becomes 41 00 in little-endian and 00 41 in
  // big-endian order.
  FPageStream.resize(start + 2 * AText.size());
  char* out = FPageStream.data() + start;
  for (char16_t unit : AText) {
    const auto low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    *out++ = bigEndian ? high : low;
    *out++ = bigEndian ? low : high;
  }
}

// UTF-8 is the Linux text: its lines end as pdftotext's do. The other encodings keep CR LF.
std::u16string_view TTxtOutputDevice::LineBreak() const {
  return FEncoding == TTxtCharacterEncoding::teUTF8 ? u"\n" : u"\r\n";
}

// A count of zero or less writes nothing.
void TTxtOutputDevice::WriteLineBreaks(int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i) WriteStr(LineBreak());
}

void TTxtOutputDevice::DoBeginDocument() {
  // Both streams are emptied so that a device used again does not carry over text of the document
  // before.
  FOutputStream.clear();
  FPageStream.clear();
  switch (FEncoding) {
    case TTxtCharacterEncoding::teUnicode:
      // The byte-order mark goes in directly, not through WriteStr, which would encode it as text.
      // DeleteLastSpace relies on its being two bytes long.
      FPageStream = "\xFF\xFE";
      break;
    case TTxtCharacterEncoding::teUnicodeBigEndian:
      FPageStream = "\xFE\xFF";
      break;
    case TTxtCharacterEncoding::teUTF8:  // without a byte-order mark, as Linux programs read it
    case TTxtCharacterEncoding::teANSI:
      break;
  }
}

// The text is moved, not copied, so the page stream holds nothing dependable afterwards until
// DoBeginDocument clears it.
void TTxtOutputDevice::DoEndDocument() { FOutputStream = std::move(FPageStream); }

void TTxtOutputDevice::DoBeginPage(int32_t /*APageNo*/) {
  // The form feed stands before every output page but the first, so none follows the last page.
  // Text flow adds three line breaks ahead of it when empty lines are kept.
  if (!IsFirstOutputPage()) {
    if (!IsLayout() && !FStripEmptyLines) WriteLineBreaks(3);
    WriteStr(u"\f");
  }
  // One below the lowest z-order of 0, so that on a fresh page a second column starting at 0 can
  // count as the direct continuation in WriteColumnItems.
  FLastTextMaxZOrder = -1;
}

void TTxtOutputDevice::DoEndPage(int32_t /*APageNo*/) {
  if (!IsLayout()) {
    // Joined lines in text flow each end in a space; the one left at the end of the page is
    // removed.
    DeleteLastSpace();
    return;
  }
  if (FStripEmptyLines) {
    WriteLineBreaks(1);
    return;
  }
  // Fills the page up to its bottom row. If the bottom falls on row 65 and the last line stands on
  // row 60, five breaks follow; once the text has reached or passed row 65, none do.
  const int32_t rows = TxtRound(FPage->GetDimRect().Bottom * FFactorY);
  if (rows - 1 >= FCurrentPos.Y) WriteLineBreaks(rows - FCurrentPos.Y);
}

// A trailing space goes as a whole code unit: one byte in the 8-bit encodings, two in UTF-16.
void TTxtOutputDevice::DeleteLastSpace() {
  const size_t size = FPageStream.size();
  switch (FEncoding) {
    case TTxtCharacterEncoding::teANSI:
    case TTxtCharacterEncoding::teUTF8:
      // One byte is enough to test in UTF-8 as well, because 0x20 never occurs inside a multi-byte
      // sequence.
      if (size > 0 && FPageStream[size - 1] == ' ') FPageStream.pop_back();
      break;
    case TTxtCharacterEncoding::teUnicode:
      // Four bytes are the byte-order mark and one code unit, so the mark itself is never cut. The
      // explicit length of 2 keeps the zero byte in the compared string; without it the string
      // would end at that byte.
      if (size >= 4 && FPageStream.compare(size - 2, 2, std::string(" \0", 2)) == 0) FPageStream.resize(size - 2);
      break;
    case TTxtCharacterEncoding::teUnicodeBigEndian:
      if (size >= 4 && FPageStream.compare(size - 2, 2, std::string("\0 ", 2)) == 0) FPageStream.resize(size - 2);
      break;
  }
}

void TTxtOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& /*ATargetName*/) {
  // Writes what DoEndDocument put in place; until that has run, the stream is empty.
  WriteFileBytes(AFilename, FOutputStream);
}

void TTxtOutputDevice::DoWriteMargin() {
  if (!IsLayout()) return;
  // Each page counts its rows from 0 again.
  FCurrentPos = {};
  const TPdfRect dim = FPage->GetGraphicObjects()->FRegionList->GetDimRect();
  const double width = dim.Right - dim.Left, height = dim.Bottom - dim.Top;
  // Columns per page unit: 136 characters on a width of 612 give about 0.222, so an item at 306
  // starts in column 68. An extent near zero gets the factor 1 instead of a division by almost
  // nothing.
  FFactorX = std::fabs(width) < 0.01 ? 1.0 : FCharsPerRow / width;
  FFactorY = std::fabs(height) < 0.01 ? 1.0 : FRowsPerPage / height;
  // The largest baseline distance at which WriteRebuildLinesLayout still joins two lines. Fewer
  // rows allow more: 65 rows give 1.5, 45 rows give 11.5.
  FLineFactor = (65 - FRowsPerPage) * 0.5 + 1.5;
}

void TTxtOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) { WriteRegion(ARegion); }

void TTxtOutputDevice::WriteRegion(TCustomGraphicRegion& ARegion) {
  // Content of a soft mask is left out of the text, together with everything nested in it.
  if (IsSoftmaskRegion(&ARegion)) return;
  switch (ARegion.FRegionType) {
    case TRegionType::rtTextLine:
      if (IsLayout())
        WriteTextLinePageLayout(static_cast<TPdfTextLineRegion&>(ARegion));
      else
        WriteTextLineTextFlow(static_cast<TPdfTextLineRegion&>(ARegion));
      break;
    case TRegionType::rtTextBlock:
      WriteTextBlock(static_cast<TPdfTextBlockRegion&>(ARegion));
      break;
    case TRegionType::rtColumn:
      WriteColumns(ARegion);
      // Columns and other containers return without touching FLastTextMaxZOrder, since the texts
      // and lines written inside them have already set it.
      return;
    default:
      WriteElements(ARegion);
      return;
  }
  FLastTextMaxZOrder = ARegion.GetMaxZOrder();
}

void TTxtOutputDevice::WriteElements(TCustomGraphicList& AList) {
  for (int32_t i = 0; i < AList.GetCount(); ++i) {
    TCustomGraphic* item = AList.GetList(i);
    switch (item->FGraphicType) {
      case TGraphicType::gtText:
        // Text that is not part of a line region is appended as it stands, without a line break or
        // a place on the grid.
        WriteStr(static_cast<TPdfText*>(item)->GetAsUnicodeText());
        FLastTextMaxZOrder = item->GetMaxZOrder();
        break;
      case TGraphicType::gtAnnotation:
        WriteAnnotation(*item);
        break;
      case TGraphicType::gtRegion:
        WriteRegion(*static_cast<TCustomGraphicRegion*>(item));
        break;
      default:
        break;
    }
  }
}

UnicodeString TTxtOutputDevice::ProcessSpecialChars(UnicodeString AText) {
  const auto end = AText.end();
  for (auto it = std::find(AText.begin(), end, u'\u093F'); it != end && it + 1 != end;
       it = std::find(it + 2, end, u'\u093F'))
    std::iter_swap(it, it + 1);
  return AText;
}

bool TTxtOutputDevice::IsDotLine(TPdfTextLineRegion& ALine) {
  std::vector<UnicodeString> texts;
  TxtLineTexts(ALine, texts);
  return TxtIsDotTexts(texts);
}

UnicodeString TTxtOutputDevice::ExtendDotTextLayout(const UnicodeString& AText, const TPdfRect& ARect) const {
  // An item 100 units wide at 0.2 columns per unit covers 20 columns, so "..." gets 17 more dots.
  // Text that already fills its width is never shortened.
  const int32_t n = TxtRound((ARect.Right - ARect.Left) * FFactorX) - static_cast<int32_t>(AText.size());
  if (n <= 0 || AText.empty()) return AText;
  return AText + UnicodeString(static_cast<size_t>(n), AText[0]);
}

// Line breaks up to the row of a line top; AStripOneBreak gives a single break for a gap.
void TTxtOutputDevice::MoveToLayoutRow(double ATop, bool AStripOneBreak) {
  // From row 10, a top that falls on row 14 gives four breaks, or one when gaps are stripped.
  const int32_t row = TxtRound(ATop * FFactorY);
  if (row > FCurrentPos.Y) {
    WriteLineBreaks(AStripOneBreak ? 1 : row - FCurrentPos.Y);
    // The row is taken over even if only one break was written, so that later gaps are still
    // measured on the page's grid.
    FCurrentPos.Y = row;
  } else {
    // A line whose row is already taken goes one row further down instead of running into the line
    // before. The count may thus get ahead of the page, and later lines catch up when a gap comes.
    WriteLineBreaks(1);
    ++FCurrentPos.Y;
  }
}

// Indentation is written in full, also when it is wider than a row. The grid places the items
// that begin a word; an item that goes on with the word before it follows that word directly.
void TTxtOutputDevice::WriteLayoutItems(const std::vector<TPdfText*>& AItems, double ATop, bool ARotated) {
  // AItems may be FLineItems itself, so that list must stay untouched here; the texts and the row
  // have buffers of their own.
  TxtItemTexts(AItems, FItemTexts);
  const bool dotLine = TxtIsDotTexts(FItemTexts);
  UnicodeString& line = FLine;
  line.clear();
  size_t phrase = 0;  // where the run of items read as one begins
  for (size_t i = 0; i < AItems.size(); ++i) {
    TPdfText* item = AItems[i];
    UnicodeString text = ProcessSpecialChars(std::move(FItemTexts[i]));
    if (dotLine) text = ExtendDotTextLayout(text, item->GetDimRect());
    // Each phrase is put into reading order by itself before the next one starts, so that
    // right-to-left text in one column cannot change places with its neighbour.
    if (i > 0 && TxtIsPhraseGap(*AItems[i - 1], *item)) {
      ToReadingOrder(line, phrase);
      phrase = line.size();
    }
    if (i == 0 || TPdfTextLineRegion::IsWordGap(*AItems[i - 1], *item, ARotated)) {
      // An item meant for column 20 gets 5 blanks after a row of 15 characters. If the row is
      // already 22 long, the difference is -2 and one blank still parts the words; only the first
      // item may have none.
      const int32_t pad = TxtRound(item->GetDimRect().Left * FFactorX) - static_cast<int32_t>(line.size());
      line.append(static_cast<size_t>(std::max(pad, i == 0 ? 0 : 1)), u' ');
    }
    line += text;
  }
  ToReadingOrder(line, phrase);
  // The row has to be complete before the move, because its text decides the gap: the single break
  // is for rows with visible text.
  MoveToLayoutRow(ATop, FStripEmptyLines && !TxtTrim(line).empty());
  WriteStr(line);
}

void TTxtOutputDevice::WriteTextLinePageLayout(TPdfTextLineRegion& ALine) {
  TxtLineItems(ALine, FLineItems);
  WriteLayoutItems(FLineItems, ALine.GetDimRect().Top, ALine.IsRotated());
}

void TTxtOutputDevice::WriteTextLineTextFlow(TPdfTextLineRegion& ALine) {
  TxtLineTexts(ALine, FItemTexts);
  // Leader lines and blank lines leave nothing in text flow, not even their line break.
  if (TxtIsDotTexts(FItemTexts)) return;
  // A line of one item, as most are once its words are joined, is that item's text.
  UnicodeString text;
  if (FItemTexts.size() == 1) {
    text = std::move(FItemTexts[0]);
    ToReadingOrder(text);
  } else {
    text = ALine.GetAsUnicodeText(FItemTexts);
  }
  WriteStr(ProcessSpecialChars(std::move(text)));
  // The space joins the line to the next one of its paragraph; WriteTextBlock then ends the
  // paragraph with a break.
  WriteStr(FTextFlowCrLf ? LineBreak() : u" ");
}

void TTxtOutputDevice::WriteTextBlock(TPdfTextBlockRegion& ABlock) {
  if (!IsLayout() && FDeHyphenate) {
    // De-hyphenation needs neighbouring lines together, so it works on the whole block. In layout,
    // the block's lines are written as they are at 65 rows, the default; at other row counts,
    // lines may first be joined into one row.
    WriteDeHyphenatedBlock(ABlock);
  } else if (!IsLayout() || FRowsPerPage == 65) {
    WriteElements(ABlock);
    if (!IsLayout() && !FTextFlowCrLf) WriteLineBreaks(1);
  } else {
    WriteRebuildLinesLayout(ABlock);
  }
}

namespace {

// The last item of one line and the first of the next are parts of one word.
bool TxtIsSameWord(TPdfText& A, TPdfText& B, double ABlockRotation) {
  // B stands higher on the page than A, so it does not continue A's line.
  if (A.FBaseLine.Y - B.FBaseLine.Y > 0.01) return false;
  double gap;
  if (ABlockRotation != 0)
    gap = B.ComputeUnrotatedBoundsBaseline().Left - A.ComputeUnrotatedBoundsBaseline().Left - A.FRealWidth;
  else
    gap = B.GetDimRect().Left - A.GetDimRect().Right;
  // With a horizontal scaling of 1 and font size 12 the gap must stay below 1.2 in either
  // direction. An ordinary next line starts far to the left of A's end and fails here.
  return std::fabs(gap) < A.FHorizScaling * 0.1 * A.FFontSize;
}

}  // namespace

void TTxtOutputDevice::WriteDeHyphenatedBlock(TPdfTextBlockRegion& ABlock) {
  // The line before is held back, because only the next line shows whether a space belongs after
  // it.
  UnicodeString prev;
  TPdfText* prevLast = nullptr;
  for (int32_t i = 0; i < ABlock.GetCount(); ++i) {
    TCustomGraphic* item = ABlock.GetList(i);
    if (item->FGraphicType == TGraphicType::gtRegion &&
        static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtTextLine) {
      auto& line = static_cast<TPdfTextLineRegion&>(*item);
      std::vector<TPdfText*> items;
      TxtLineItems(line, items);
      // A line without text items is passed over, which also keeps front() and back() below valid.
      if (items.empty()) continue;
      UnicodeString u = ProcessSpecialChars(line.GetAsUnicodeText());
      if (DeHyphenateLines(prev, u))
        WriteStr(prev);
      else if (!prev.empty())
        WriteStr(prevLast && TxtIsSameWord(*prevLast, *items.front(), ABlock.FRotation) ? prev : prev + u" ");
      prev = u;
      prevLast = items.back();
    } else {
      WriteStr(prev + u" ");
      prev.clear();
    }
  }
  // The last line is still held back at this point. The break ends the paragraph whatever
  // FTextFlowCrLf says, as the lines inside were joined.
  WriteStr(prev);
  WriteLineBreaks(1);
}

void TTxtOutputDevice::WriteRebuildLinesLayout(TPdfTextBlockRegion& ABlock) {
  // Only unrotated blocks made up of text lines alone are rebuilt; the loop proves this before
  // GetTextLineList is used on each entry. Other blocks are written item by item.
  bool mergeable = ABlock.FRotation <= 1 && ABlock.GetCount() > 0;
  for (int32_t i = 0; mergeable && i < ABlock.GetCount(); ++i)
    mergeable = ABlock.GetList(i)->FGraphicType == TGraphicType::gtRegion &&
                static_cast<TCustomGraphicRegion*>(ABlock.GetList(i))->FRegionType == TRegionType::rtTextLine;
  if (!mergeable) {
    WriteElements(ABlock);
    return;
  }
  const int32_t count = ABlock.GetCount();
  for (int32_t i = 0; i < count;) {
    TPdfTextLineRegion& first = *ABlock.GetTextLineList(i);
    const double base = first.GetBaseline().Y;
    std::vector<TPdfText*> items;
    TxtLineItems(first, items);
    double top = first.GetDimRect().Top, bottom = first.GetDimRect().Bottom;
    int32_t r = i + 1;
    for (; r < count; ++r) {
      TPdfTextLineRegion& next = *ABlock.GetTextLineList(r);
      const TPdfRect nextRect = next.GetDimRect();
      if (next.GetBaseline().Y - base > FLineFactor || bottom < nextRect.Top) break;
      // The join is tried on a copy, so that a line that does not fit leaves the row as it was.
      std::vector<TPdfText*> joined = items;
      TxtLineItems(next, FLineItems);
      joined.insert(joined.end(), FLineItems.begin(), FLineItems.end());
      // Items from different lines are mixed by their left edge, as WriteLayoutItems pads from
      // left to right. The stable sort keeps line order where edges are equal.
      std::stable_sort(joined.begin(), joined.end(),
                       [](TPdfText* a, TPdfText* b) { return a->GetDimRect().Left < b->GetDimRect().Left; });
      bool overlap = false;
      for (size_t k = 1; k < joined.size() && !overlap; ++k) {
        const TPdfRect left = joined[k - 1]->GetDimRect(), right = joined[k]->GetDimRect();
        // Items that merely touch do not overlap; a true overlap would push text out of its
        // column, so the line starts its own row.
        overlap = right.Right > left.Left && right.Left < left.Right;
      }
      if (overlap) break;
      items = std::move(joined);
      top = std::min(top, nextRect.Top);
      bottom = std::max(bottom, nextRect.Bottom);
    }
    WriteLayoutItems(items, top, false);
    FLastTextMaxZOrder = std::max(FLastTextMaxZOrder, ABlock.GetMaxZOrder());
    // r is the first line not joined and at least i + 1, so each round moves forward.
    i = r;
  }
}

void TTxtOutputDevice::WriteAnnotation(TCustomGraphic& AAnnotation) {
  if (!FFormFieldContents) return;
  auto& annotation = static_cast<TCustomGraphicAnnotation&>(AAnnotation);
  // Each cast below is made only after the type it needs has been tested, so the order of these
  // checks matters.
  if (annotation.FAnnotationType != TGraphicAnnotationType::gatWidget) return;
  auto& widget = static_cast<TCustomWidgetAnnotation&>(annotation);
  if (widget.FWidgetFieldType != TWidgetFieldType::wftText) return;
  // The page shows a password masked; its value is no text of the page.
  if (static_cast<TTextFieldAnnotation&>(widget).FTextFieldTypes.Contains(TTextFieldType::tftPassword)) return;
  if (annotation.FFlags.Contains(TGraphicAnnotationFlag::gafInvisible) ||
      annotation.FFlags.Contains(TGraphicAnnotationFlag::gafHidden) ||
      annotation.FFlags.Contains(TGraphicAnnotationFlag::gafNoView))
    return;
  const UnicodeString value = ProcessSpecialChars(widget.FFieldProperties.FFieldValue);
  if (value.empty()) return;
  if (!IsLayout()) {
    // Ended like a text line, so that the value does not run into the text written next.
    WriteStr(value);
    WriteStr(FTextFlowCrLf ? LineBreak() : u" ");
    return;
  }
  const TPdfRect rect = annotation.GetDimRect();
  // A field left of the page origin would give a negative column, which turns into a huge count
  // when cast to size_t.
  const int32_t indent = std::max(0, TxtRound(rect.Left * FFactorX));
  const UnicodeString line = UnicodeString(static_cast<size_t>(indent), u' ') + value;
  MoveToLayoutRow(rect.Top, FStripEmptyLines);
  WriteStr(line);
  FCurrentPos.X = static_cast<int32_t>(line.size());
}

namespace {

// The lowest and highest z-order of the regions; none gives an empty range.
std::pair<int32_t, int32_t> TxtZOrderRange(const std::vector<TCustomGraphic*>& ARegions) {
  std::pair<int32_t, int32_t> range{INT32_MAX, INT32_MIN};
  for (TCustomGraphic* region : ARegions) {
    range.first = std::min(range.first, region->GetZOrder());
    range.second = std::max(range.second, region->GetMaxZOrder());
  }
  return range;
}

}  // namespace

void TTxtOutputDevice::WriteColumns(TCustomGraphicRegion& AColumns) {
  auto* columns = dynamic_cast<TPdfColumnRegion*>(&AColumns);
  if (!columns) {
    WriteElements(AColumns);
    return;
  }
  const std::vector<TCustomGraphic*> ownTexts = CollectTextRegions(*columns);
  const TPdfRect r = GetMaxRectTextRec(*columns);
  // Without text of its own around the columns there is nothing to put in order.
  if (!HasTextRect(r)) {
    WriteColumnItems(*columns);
    return;
  }
  std::vector<TCustomGraphic*> columnTexts;
  TPdfRect c{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
  for (const auto& column : columns->FColumnItems.FColList) {
    const std::vector<TCustomGraphic*> texts = CollectTextRegions(*column->FContent);
    columnTexts.insert(columnTexts.end(), texts.begin(), texts.end());
    c = UnionPdfRect(c, GetMaxRectTextRec(*column->FContent));
  }
  const auto writeOwn = [&] {
    TCustomGraphicRegion own;
    own.Assign(*columns);
    // Sorted in a temporary region, apart from the column region itself.
    own.SortZOrder();
    WriteElements(own);
    own.FList.clear();
  };
  const auto paragraphBreak = [&] {
    // With FTextFlowCrLf on, each line has already ended in a break; otherwise the two parts would
    // run together.
    if (!FTextFlowCrLf) WriteLineBreaks(1);
  };
  if (columnTexts.empty()) {
    writeOwn();
    return;
  }
  // Position decides first: own text wholly above or to the left of the columns is written before
  // them, and wholly below or to the right after them.
  const bool ownFirst = r.Bottom < c.Top || c.Left > r.Right;
  const bool columnsFirst = !ownFirst && (r.Top > c.Bottom || r.Left > c.Right);
  const auto own = TxtZOrderRange(ownTexts), cols = TxtZOrderRange(columnTexts);
  // Where position leaves it open, separate z-order ranges decide: own text at 1 to 4 comes before
  // columns at 5 to 9. Ranges that overlap, such as 3 to 6 and 5 to 9, lead to the merged list
  // below.
  if (ownFirst || (!columnsFirst && own.second < cols.first)) {
    writeOwn();
    paragraphBreak();
    WriteColumnItems(*columns);
  } else if (columnsFirst || cols.second < own.first) {
    WriteColumnItems(*columns);
    paragraphBreak();
    writeOwn();
  } else {
    TCustomGraphicList all;
    for (TCustomGraphic* text : ownTexts) all.Add(text);
    for (TCustomGraphic* text : columnTexts) all.Add(text);
    // Own and column texts are interleaved region by region, with no paragraph break between the
    // two groups.
    all.SortZOrder();
    WriteElements(all);
  }
}

void TTxtOutputDevice::WriteColumnItems(TPdfColumnRegion& AColumns) {
  // Holds plain pointers, so that the order can change without touching the column region, which
  // keeps its items. If the last text ended at z-order 7, the second column starts at 8 and the
  // first column's text lies at 12, the second is written first.
  std::vector<TColumnItem*> order;
  for (const auto& column : AColumns.FColumnItems.FColList) order.push_back(column.get());
  // The second column continues the text written last while the first one comes later.
  if (order.size() == 2 && order[1]->FContent->GetZOrder() - FLastTextMaxZOrder == 1 &&
      order[0]->GetGraphicZOrder(TGraphicType::gtText) > FLastTextMaxZOrder)
    std::swap(order[0], order[1]);
  for (TColumnItem* column : order) WriteElements(*column->FContent);
}

void RegisterTxtOutputDevice() {
  RegisterOutputDeviceOnce<TTxtOutputDevice>(TPdfOutputFormat::ofTxt);
}

}  // namespace vl
