// Text blocks into cell values: blocks of rows, merged ranges, paragraphs over rows, rich text runs and
// the numbers recognised in the text.
#include <algorithm>
#include <cmath>

#include "Adapter.Spreadsheet.DudiDur.h"
#include "ExcelUtils.h"
#include "graphic/Graphic.ReadingOrder.h"
#include "graphic/Graphic.TextRuns.h"
#include "graphic/TextRegions.h"
#include "spreadsheet/XlsFile.h"

namespace vl::excel {

namespace {

// Once the text and its inserted blanks reach this length, an indent gets no further blanks.
constexpr int32_t MaxAddedBlanks = 255;
constexpr size_t MaxParagraphLength = 250;

bool IsTextLine(TCustomGraphic* AItem) { return IsRegionOfType(AItem, TRegionType::rtTextLine); }

// The blanks that gaps of whole multiples of AFactor times the font size stand for, in the line's
// indent and between its texts.
int32_t LineBlanks(TPdfTextLineRegion& ALine, double AIndent, double AFactor) {
  // Counts the way TRichTextBuilder fills a gap. With a gap of 12 and a width of 4.2, the
  // remainders 12 and 7.8 count and 3.6 does not, giving 2 blanks; a gap of exactly one width
  // gives none.
  int32_t count = 0;
  const auto countGap = [&count](double AGap, double AWidth) {
    // A width of zero would never shrink the gap, and the loop would not end.
    if (AWidth <= 0) return;
    for (double g = AGap; g > AWidth; g -= AWidth) ++count;
  };
  if (ALine.GetCount() == 0) return 0;
  countGap(AIndent, AFactor * ALine.GetList(0)->FFontSize);
  for (int32_t i = 1; i < ALine.GetCount(); ++i) {
    TPdfText* previous = ALine.GetList(i - 1);
    countGap(ALine.GetList(i)->GetDimRect().Left - previous->GetDimRect().Right, AFactor * previous->FFontSize);
  }
  return count;
}

// Centred and right-aligned lines give 0, as their offset comes from the alignment. ACountForNone
// tells whether a block without an alignment counts as indented: the length estimate says yes, the
// paragraph split no.
double LineIndent(TPdfTextBlockRegion& ABlock, TPdfTextLineRegion& ALine, bool ACountForNone) {
  const TGraphicHorzAlign align = ABlock.GetHorzAlign();
  const bool counted = align == TGraphicHorzAlign::ghaLeft || align == TGraphicHorzAlign::ghaBlock ||
                       (ACountForNone && align == TGraphicHorzAlign::ghaNone);
  return counted ? ALine.GetDimRect().Left - ABlock.GetDimRect().Left : 0;
}

// The length of the block's text with the blanks the rich text will add, counted up to 256.
size_t EstimatedLength(TPdfTextBlockRegion& ABlock) {
  size_t length = ABlock.GetAsText().size();
  // From this length on the builder adds no blanks for an indent, so the plain length stands.
  if (length >= 255) return length;
  for (TCustomGraphic* item : ABlock.FList) {
    if (!IsTextLine(item)) continue;
    auto& line = static_cast<TPdfTextLineRegion&>(*item);
    length += static_cast<size_t>(LineBlanks(line, LineIndent(ABlock, line, true), 0.42));
    if (length >= 256) break;
  }
  return length;
}

// The extra 1 stands for the separator that follows the item in the cell.
size_t ItemLength(TPdfTextBlockRegion& ABlock, TCustomGraphic* AItem) {
  if (AItem->FGraphicType == TGraphicType::gtText) return static_cast<TPdfText*>(AItem)->FText.size() + 1;
  if (!IsTextLine(AItem)) return 0;
  auto& line = static_cast<TPdfTextLineRegion&>(*AItem);
  return line.GetAsText().size() + 1 + static_cast<size_t>(LineBlanks(line, LineIndent(ABlock, line, false), 0.33));
}

// Paragraph start indices followed by the item count.
std::vector<int32_t> CalcParagraphTextIndizes(TPdfTextBlockRegion& ABlock) {
  std::vector<int32_t> starts;
  size_t running = 0;
  for (int32_t i = 0; i < ABlock.GetCount(); ++i) {
    const size_t length = ItemLength(ABlock, ABlock.GetList(i));
    // Items of 120 and 100 run to 220; a third of 80 would make 300 and opens a new paragraph,
    // giving the starts 0 and 2. An item longer than the limit is not cut but fills a paragraph
    // alone.
    if (i == 0 || running + length > MaxParagraphLength) {
      starts.push_back(i);
      running = 0;
    }
    running += length;
  }
  // With the count at the end, paragraph p runs from starts[p] up to starts[p + 1]; an empty block
  // gives 0 alone, which means no paragraph.
  starts.push_back(ABlock.GetCount());
  return starts;
}

// Shares the rows by the number of items, the largest fraction first. Paragraphs of 2 and 1 items
// over 4 rows get 2.67 and 1.33, so 2 and 1 whole rows, and the row left over makes it 3 and 1. No
// paragraph gets less than one row, so with more paragraphs than rows the sum exceeds ARows.
std::vector<int32_t> CalcParagraphRowIndizes(const std::vector<int32_t>& AStarts, int32_t ARows) {
  const size_t paragraphs = AStarts.size() - 1;
  const double total = std::max(AStarts.back(), 1);
  std::vector<double> shares(paragraphs);
  int32_t sum = 0;
  for (size_t i = 0; i < paragraphs; ++i) {
    shares[i] = std::max(1.0, (AStarts[i + 1] - AStarts[i]) / total * ARows);
    sum += static_cast<int32_t>(shares[i]);
  }
  while (sum < ARows) {
    size_t best = paragraphs;
    double bestFraction = 0;
    for (size_t i = 0; i < paragraphs; ++i) {
      const double fraction = shares[i] - std::floor(shares[i]);
      if (fraction > bestFraction) {
        bestFraction = fraction;
        best = i;
      }
    }
    // With no fraction left to round up, best lies past the last share and must not be used as an
    // index.
    if (best == paragraphs) break;
    shares[best] = std::ceil(shares[best]);
    ++sum;
  }
  std::vector<int32_t> rows(paragraphs);
  for (size_t i = 0; i < paragraphs; ++i) rows[i] = static_cast<int32_t>(shares[i]);
  return rows;
}

xls::THWbAlignment HorizontalAlignment(TGraphicHorzAlign AAlign) {
  switch (AAlign) {
    case TGraphicHorzAlign::ghaCenter: return xls::THWbAlignment::Center;
    case TGraphicHorzAlign::ghaRight: return xls::THWbAlignment::Right;
    case TGraphicHorzAlign::ghaBlock: return xls::THWbAlignment::Distributed;
    default: return xls::THWbAlignment::Left;
  }
}

// The lines of a cell's text in the order they are read, as a page draws right-to-left scripts left to
// right; every character keeps its font.
xls::TRichString LinesInReadingOrder(const UnicodeString& AText, const xls::TRTFRunList& ARuns) {
  if (!HoldsRightToLeft(AText)) return {AText, ARuns};
  std::vector<int32_t> runOf(AText.size(), -1);
  for (size_t r = 0; r < ARuns.size(); ++r) {
    const size_t end = r + 1 < ARuns.size() ? static_cast<size_t>(ARuns[r + 1].FirstChar) : AText.size();
    for (size_t i = static_cast<size_t>(std::max(ARuns[r].FirstChar, 0)); i < std::min(end, AText.size()); ++i)
      runOf[i] = static_cast<int32_t>(r);
  }
  UnicodeString text = AText;
  std::vector<int32_t> orderedRuns = runOf;
  // Reordering stays within a line, so the breaks keep their places. The <= lets a text ending in
  // a break pass once over its empty last line.
  for (size_t start = 0; start <= AText.size();) {
    const size_t end = std::min(AText.find(u'\n', start), AText.size());
    const std::vector<size_t> order = ReadingOrderOf(std::u16string_view(AText).substr(start, end - start));
    for (size_t j = 0; j < order.size(); ++j) {
      // order[j] names the character read at place j: with 2, 1, 0 "abc" becomes "cba", and the
      // run numbers move along.
      text[start + j] = AText[start + order[j]];
      orderedRuns[start + j] = runOf[start + order[j]];
    }
    start = end + 1;
  }
  xls::TRTFRunList runs;
  for (size_t i = 0; i < orderedRuns.size(); ++i) {
    if (orderedRuns[i] < 0) continue;
    const xls::TWbFont& font = ARuns[static_cast<size_t>(orderedRuns[i])].Font;
    // Reordering can tear a run apart or bring pieces of one font together, so the runs are built
    // anew where the font changes.
    if (runs.empty() || !(runs.back().Font == font))
      runs.push_back(xls::TRTFRun::Create(static_cast<int32_t>(i), font));
  }
  return {text, runs};
}

// The characters a text's codes stand for, run by run; each run's range becomes that of its characters.
UnicodeString RunsAsUnicode(const UnicodeString& ACodes, TPdfTextRunPropertiesList& ARuns) {
  UnicodeString text;
  size_t next = 0;  // the first code not taken yet
  for (int32_t i = 0; i < ARuns.GetCount(); ++i) {
    TPdfTextRunProperties& run = *ARuns.GetList(i);
    const auto first = static_cast<size_t>(run.FFirstChar);
    // Runs that are empty, lie outside the text or begin inside a stretch already taken are
    // skipped; codes left over are copied as they are.
    if (run.FFirstChar < 0 || first < next || first >= ACodes.size() || run.FLastChar < run.FFirstChar) continue;
    const UnicodeString codes = ACodes.substr(first, static_cast<size_t>(run.GetLength()));
    text += ACodes.substr(next, first - next);
    // One code can give several characters, which shifts the ranges behind it: if the single code
    // of the first run gives "fi", its range becomes 0 to 1 and the run after it starts at 2.
    run.FFirstChar = static_cast<int32_t>(text.size());
    text += RunCodesToUnicodeText(run, codes);
    run.FLastChar = static_cast<int32_t>(text.size()) - 1;
    next = first + codes.size();
  }
  return text + ACodes.substr(std::min(next, ACodes.size()));
}

// The rich text builder: blanks for the gaps of the PDF text, font runs for its runs.
class TRichTextBuilder {
 public:
  TRichTextBuilder(int32_t APlainLength, TRunFonts& AFonts) : FCount(APlainLength), FFonts(AFonts) {}

  // Appends the whole text first, then walks its runs and moves FPosition along, inserting blanks
  // there. AGap is the indent in front of the text; a text without runs adds nothing.
  void AddText(const UnicodeString& ACodes, TPdfTextRunPropertiesList& ARuns, double AGap) {
    if (ACodes.empty() || ARuns.GetCount() == 0) return;
    FText += RunsAsUnicode(ACodes, ARuns);
    FGap = AGap;
    TPdfTextRunProperties& first = *ARuns.GetList(0);
    if (FGap > first.GetSpaceCharWidth()) AddBlanks(first, false);
    const TPdfTextRunProperties* previous = nullptr;
    for (int32_t i = 0; i < ARuns.GetCount(); ++i) {
      TPdfTextRunProperties& run = *ARuns.GetList(i);
      if (run.FIsWordSpacing) {
        FGap = run.FCharacterSpacing;
        // Blanks start a font run when their style differs from the run before, so that an
        // underline ends or begins at the gap and not at the next word.
        const TFontStyles before = previous ? previous->FFontStyles : TFontStyles();
        AddBlanks(run, !(before == run.FFontStyles));
      } else {
        AddFontRun(run);
        FPosition += run.GetLength();
      }
      previous = &run;
    }
  }
  void AddSeparator(char16_t ASeparator) {
    FText += ASeparator;
    ++FPosition;
  }
  xls::TRichString Result() const { return LinesInReadingOrder(FText, FRuns); }
  bool Empty() const { return FText.empty(); }

 private:
  void AddBlanks(const TPdfTextRunProperties& ARun, bool ANewRun) {
    const double w = 0.42 * ARun.FFontsize;
    // A word-spacing run passes whatever its gap, because AddText leaves it to this method to move
    // FPosition over the run's character. An indent needs more than one blank's width and a text
    // below the limit.
    if (!ARun.FIsWordSpacing && !(FGap > w && FCount < MaxAddedBlanks)) {
      FGap = 0;
      return;
    }
    if (ANewRun || FRuns.empty()) AddFontRun(ARun);
    while (FPosition >= 0 && static_cast<size_t>(FPosition) < FText.size()) {
      const size_t at = static_cast<size_t>(FPosition++);
      // A blank already in the text serves for the gap and ends the filling. A tab becomes the
      // first blank, and before other characters a new one is inserted.
      if (FText[at] == u' ') break;
      if (FText[at] == u'\t') {
        FText[at] = u' ';
      } else {
        FText.insert(at, 1, u' ');
        ++FCount;
      }
      const double old = FGap;
      FGap -= w;
      // Another blank needs at least a full width of gap. At font size 10 the width is 4.2: a gap
      // of 9 leaves 4.8 after the first blank and 0.6 after the second, which ends the loop.
      if (old - w < w || FCount >= MaxAddedBlanks) break;
    }
    FGap = 0;
  }
  void AddFontRun(const TPdfTextRunProperties& ARun) {
    const xls::TWbFont font = PropertiesToFont(ARun, FFonts);
    if (!FRuns.empty() && FRuns.back().Font == font) return;
    FRuns.push_back(xls::TRTFRun::Create(FPosition, font));
  }

  UnicodeString FText;
  xls::TRTFRunList FRuns;
  // The place in FText up to which the runs are handled. It lags behind the end while AddText
  // walks the runs of a text just appended.
  int32_t FPosition = 0;
  int32_t FCount = 0;
  double FGap = 0;
  TRunFonts& FFonts;
};

}  // namespace

// The blocks borrow their items from the block that was split, so the lists are emptied before the
// blocks are destroyed. An entry is null once FillObjectList has moved its block elsewhere.
TRowBlocks::~TRowBlocks() {
  for (auto& block : Blocks)
    if (block) block->FList.clear();
}

// Takes over the geometry of ALike but none of its items. FFreeObjects is off because items added
// later keep their owner; the reference stays valid while the list grows, as the blocks are held
// by pointer.
TPdfTextBlockRegion& TRowBlocks::Add(const TPdfTextBlockRegion& ALike) {
  auto block = std::make_unique<TPdfTextBlockRegion>();
  block->Initialize(ALike.FRotation, ALike.FPageScale, ALike.FPageRotation, true);
  block->FFreeObjects = false;
  Blocks.push_back(std::move(block));
  return *Blocks.back();
}

xls::TWbFont PropertiesToFont(const TPdfTextRunProperties& ARun, TRunFonts& AFonts) {
  xls::TWbFont font = xls::TWbFont::Create();
  const TRunFont& face = AFonts.Describe(ARun.FFontItem.get(), ARun.FWinFontname.Get(), ARun.FFontStyles);
  font.Name = face.ReaderFamily();
  if (face.Bold()) font.Style.Include(xls::TWbFontStyle::Bold);
  if (face.Italic) font.Style.Include(xls::TWbFontStyle::Italic);
  if (ARun.FFontStyles.Contains(TFontStyle::fsStrikeOut)) font.Style.Include(xls::TWbFontStyle::StrikeOut);
  font.Underline = ARun.FFontStyles.Contains(TFontStyle::fsUnderline) ? xls::TWbUnderline::Single : xls::TWbUnderline::None;
  const TColor rgb = ARun.FColor.RGB;
  font.Color = xls::TExcelColor::FromArgb(static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                                          static_cast<uint8_t>((rgb >> 16) & 0xFF), 0);
  // Rounded to a whole size before scaling to twentieths of a point: 9.7 becomes 10 and is stored
  // as 200.
  font.Size = RoundHalfEven(ARun.FFontsize) * 20;
  return font;
}

TRowBlocks TDudiDurAdapter::SplitTextBlock(TPdfTextBlockRegion& ATextBlock) {
  TRowBlocks result;
  TPdfTextBlockRegion* current = nullptr;
  std::optional<TExcelRect> previous;
  for (TCustomGraphic* item : ATextBlock.FList) {
    const auto shape = GetShapeRect(*item);
    if (!shape) continue;
    TExcelRect cells = DimRectToExcelRect(*shape);
    TExcelRange& rows = cells.RowRange;
    // An item is assigned to one row, the one that holds more of it. Reaching from 0.7 into row 4
    // to 0.5 into row 5, it has 0.3 against 0.5 and counts as row 5.
    if (rows.First != rows.Last) {
      if (1 - rows.OffsetFirst > rows.OffsetLast)
        rows.Last = rows.First;
      else
        rows.First = rows.Last;
    }
    // After an item in row 5, one in row 7 opens a new part, and one in row 6 does so if it starts
    // to the right of the previous columns. Items in the same row stay together.
    const bool startsNew =
        !current || (previous && (rows.First > previous->RowRange.First + 1 ||
                                  (rows.First == previous->RowRange.First + 1 &&
                                   cells.ColRange.First > previous->ColRange.Last)));
    if (startsNew) current = &result.Add(ATextBlock);
    current->Add(item);
    previous = cells;
  }
  return result;
}

// Repeats the split that FillObjectList made for placing and finds the place of a part by its
// z-order, so FillObjectList has to run first. A part that was not placed is not written.
void TDudiDurAdapter::WriteTextBlock(TPdfTextBlockRegion& ATextBlock) {
  if (!FDrawTextboxes) return;
  TRowBlocks rows = SplitTextBlock(ATextBlock);
  for (auto& block : rows.Blocks)
    if (const TExcelGraphic* placed = FExcelGraphicList->GetItemByZOrder(block->GetZOrder()))
      InternalWriteTextBlock(*block, *placed);
}

void TDudiDurAdapter::InternalWriteTextBlock(TPdfTextBlockRegion& ABlock, const TExcelGraphic& APlaced) {
  if (!FDrawTextboxes || ABlock.GetCount() == 0) return;
  const TExcelRect& rect = APlaced.GetExcelRect();
  const int32_t rows = rect.RowRange.Last - rect.RowRange.First + 1;
  // GetFormattedCellContent reads this flag. It is taken back on both ways out, so that an
  // exception does not make the next cell count as shared.
  FIsMultiContentCell = APlaced.GetIsSharingCell();
  try {
    if (EstimatedLength(ABlock) < 256 || rows <= 1)
      TextBlockToCell(ABlock, rect);
    else
      TextBlockToParagraphs(ABlock, APlaced);
  } catch (...) {
    FIsMultiContentCell = false;
    throw;
  }
  FIsMultiContentCell = false;
}

void TDudiDurAdapter::TextBlockToCell(TPdfTextBlockRegion& ABlock, const TExcelRect& ARect) {
  const TExcelRange& cols = ARect.ColRange;
  const TExcelRange& rows = ARect.RowRange;
  if (rows.Last < rows.First || cols.Last < cols.First) return;
  int32_t ignoredXF = 0;
  // Read before merging and writing, as another block may have filled this cell already; its text
  // is kept and the new one goes below it.
  const xls::TCellValue earlier = FExcel->GetCellValue(rows.First, cols.First, ignoredXF);
  if (rows.First != rows.Last || cols.First != cols.Last) FExcel->MergeCells(rows.First, cols.First, rows.Last, cols.Last);
  // The member list hands the block to GetFormattedCellContent and its helpers. It is emptied
  // right after, since the block may be a part that soon ceases to exist.
  FTextContent->FList.assign(1, &ABlock);
  xls::TWbFormat format = DefaultFormatWithFill(rows.First, cols.First);
  xls::TCellValue value = GetFormattedCellContent(format);
  FTextContent->FList.clear();
  if (earlier.HasValue()) {
    const xls::TRichString before = earlier.ToString();
    const xls::TRichString added = value.ToString();
    xls::TRTFRunList runs = before.GetRuns();
    for (const xls::TRTFRun& run : added.GetRuns())
      runs.push_back(xls::TRTFRun::Create(run.FirstChar + before.Length() + 1, run.Font));
    value = xls::TCellValue(CellPart(xls::TRichString(before.Text() + u"\n" + added.Text(), std::move(runs))));
    format.WrapText = true;
    // Raises a single row of default height by half, and just once: 300 becomes 450, which is
    // above the default, so a third text leaves it alone.
    if (rows.First == rows.Last && FExcel->GetRowHeight(rows.First) <= FExcel->Get_DefaultRowHeight())
      FExcel->SetRowHeight(rows.First, RoundHalfEven(FExcel->GetRowHeight(rows.First) * 1.5));
  }
  format.HAlignment = HorizontalAlignment(ABlock.GetHorzAlign());
  // The start of the text in tenths of the merged range. In one row an offset of 0.1 gives 1 and
  // Top, 0.3 gives 3 and Center, 0.6 gives 6 and Bottom; over two rows 0.6 gives 3 and Center.
  const int32_t v = RoundHalfEven(rows.OffsetFirst * 10 / (rows.Last - rows.First + 1));
  format.VAlignment = v < 2 ? xls::TVWbAlignment::Top : v < 5 ? xls::TVWbAlignment::Center : xls::TVWbAlignment::Bottom;
  if (format.HAlignment == xls::THWbAlignment::Left)
    format.Indent = static_cast<uint8_t>(std::clamp(RoundHalfEven(cols.OffsetFirst * 7), 0, 15));
  // Excel shows #### for a number too wide for its cell, so a figure gives up indent where the
  // room is short.
  if (!value.IsString()) {
    const TPdfRect figure = ABlock.GetDimRect();
    format.Indent = IndentLeavingRoom(cols, figure.Right - figure.Left, format.Indent);
  }
  ShrinkFigureToItsCell(value, format);
  const int32_t xf = FExcel->AddFormat(format);
  FExcel->SetCellFormat(rows.First, cols.First, rows.First, cols.Last, xf);
  FExcel->SetCellValue(rows.First, cols.First, value, -1);
  WriteOverflow(rows.Last + 1, cols.First);
}

// Lowers the indent to what the cell has room for and never raises it. Column widths are turned
// back into page units first; with 2.5 steps to spare an indent of 4 becomes 2, and a figure wider
// than the cell gets 0.
uint8_t TDudiDurAdapter::IndentLeavingRoom(const TExcelRange& ACols, double AFigureWidth, uint8_t AIndent) const {
  double room = 0;
  for (int32_t c = ACols.First; c <= ACols.Last; ++c) room += FExcel->GetColWidth(c) / FFactorCol;
  const double spare = room - AFigureWidth - CellTextPadding;
  return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(std::floor(spare / IndentStep)), 0, int32_t{AIndent}));
}

void TDudiDurAdapter::TextBlockToParagraphs(TPdfTextBlockRegion& ABlock, const TExcelGraphic& APlaced) {
  const std::vector<int32_t> starts = CalcParagraphTextIndizes(ABlock);
  TExcelRect rect = APlaced.GetExcelRect();
  const std::vector<int32_t> shares = CalcParagraphRowIndizes(starts, rect.RowRange.Last - rect.RowRange.First + 1);
  TRowBlocks paragraphs;
  int32_t firstRow = rect.RowRange.First;
  for (size_t p = 0; p + 1 < starts.size(); ++p) {
    TPdfTextBlockRegion& paragraph = paragraphs.Add(ABlock);
    for (int32_t i = starts[p]; i < starts[p + 1]; ++i) paragraph.Add(ABlock.GetList(i));
    // Paragraphs that run past the sheet's last row share it.
    TExcelRect cells = rect;
    cells.RowRange.First = std::min(firstRow, RowLimit());
    cells.RowRange.Last = std::min(firstRow + shares[p] - 1, RowLimit());
    // Later paragraphs begin at the top edge of their first row, which TextBlockToCell turns into
    // Top alignment; the first keeps the block's own offset.
    if (p > 0) cells.RowRange.OffsetFirst = 0;
    TextBlockToCell(paragraph, cells);
    firstRow += shares[p];
  }
}

// The plain text gathered here serves to recognise numbers and to measure the length. For a text
// value the rich text is built anew from the same items, while AFormat receives the number format,
// rotation, wrapping and font.
xls::TCellValue TDudiDurAdapter::GetFormattedCellContent(xls::TWbFormat& AFormat) {
  UnicodeString numberFormat = u"@";
  TCellContentKind kind = TCellContentKind::ckText;
  UnicodeString text;
  bool multiLine = false;
  int32_t previousLine = -1;
  bool hadLine = false;
  double rotation = 0;
  bool taken = false;
  for (TCustomGraphic* blockItem : FTextContent->FList) {
    auto& block = static_cast<TPdfTextBlockRegion&>(*blockItem);
    for (TCustomGraphic* item : block.FList) {
      if (item->FGraphicType == TGraphicType::gtText) {
        auto& textItem = static_cast<TPdfText&>(*item);
        const int32_t line = textItem.FRotationInfo ? textItem.FRotationInfo->FLineID : -1;
        const bool newLine = textItem.FRotationInfo && hadLine && line != previousLine;
        text += newLine ? u'\n' : u' ';
        multiLine = multiLine || newLine;
        if (textItem.FRotationInfo) {
          previousLine = line;
          hadLine = true;
        }
        text += textItem.GetAsUnicodeText();
      } else if (IsTextLine(item)) {
        const bool newLine = !text.empty();
        text += newLine ? u'\n' : u' ';
        multiLine = multiLine || newLine;
        text += static_cast<TPdfTextLineRegion*>(item)->GetAsUnicodeText();
      }
    }
    // A cell has one rotation for all its text: the first rotated block sets it, and a later one
    // that differs puts it back to 0, as with 90 followed by 45.
    if (std::abs(block.FRotation - rotation) > 0.1) {
      rotation = taken ? 0 : block.FRotation;
      taken = true;
    }
  }
  text = Trim(text);
  if (text.size() > MaxCellTextLength) text.resize(MaxCellTextLength);
  // Numbers are looked for in one-line text that has the cell to itself. Otherwise the kind stays
  // ckText with "@", Excel's text format, and digits such as 007 stay as written.
  const bool multiContent = multiLine || FIsMultiContentCell;
  // A figure with a raised mark stays text as written: read as one number, the mark's digits would
  // join the figure's.
  if (FFormatCells && !multiContent && !ContentHasOffsetRun()) BuildFormatString(text, kind, numberFormat);
  AFormat.Format = numberFormat;
  AFormat.Rotation = static_cast<uint8_t>(AngleToExcelRotation(rotation));
  if (kind == TCellContentKind::ckText) {
    if (multiContent) AFormat.WrapText = true;
    return xls::TCellValue(CellPart(WriteTextWithRTFRuns(static_cast<int32_t>(text.size()))));
  }
  // A value without runs shows in the cell's font: that of its first character.
  if (const TPdfText* first = FirstContentText()) {
    TPdfTextRunProperties run;
    const_cast<TPdfText*>(first)->FillRunProperties(0, run);
    AFormat.Font = PropertiesToFont(run, FRunFonts);
  }
  switch (kind) {
    case TCellContentKind::ckEmpty: return xls::TCellValue(UnicodeString());
    case TCellContentKind::ckInteger: return xls::TCellValue(ReadCellInteger(text));
    default: return xls::TCellValue(ReadCellNumber(text));
  }
}

// Stops at the first run that is off its baseline; shifts up to 0.01 count as none. The scratch
// list is cleared for each text, as RunPropertiesListOrFill may fill it.
bool TDudiDurAdapter::ContentHasOffsetRun() const {
  TPdfTextRunPropertiesList scratch;
  const auto offset = [&scratch](TPdfText& AText) {
    scratch.Clear();
    const TPdfTextRunPropertiesList& runs = AText.RunPropertiesListOrFill(scratch);
    for (int32_t k = 0; k < runs.GetCount(); ++k)
      if (std::fabs(runs.GetList(k)->FBaseLineOffset) > 0.01) return true;
    return false;
  };
  for (TCustomGraphic* blockItem : FTextContent->FList)
    for (TCustomGraphic* item : static_cast<TPdfTextBlockRegion&>(*blockItem).FList) {
      if (item->FGraphicType == TGraphicType::gtText && offset(static_cast<TPdfText&>(*item))) return true;
      if (IsTextLine(item))
        for (TCustomGraphic* text : static_cast<TPdfTextLineRegion*>(item)->FList)
          if (text->FGraphicType == TGraphicType::gtText && offset(static_cast<TPdfText&>(*text))) return true;
    }
  return false;
}

// Looks at the first item of a block, so a block beginning with an empty line is passed over for
// the next. On null the caller leaves the cell's font as it was.
const TPdfText* TDudiDurAdapter::FirstContentText() const {
  for (TCustomGraphic* blockItem : FTextContent->FList) {
    auto& block = static_cast<TPdfTextBlockRegion&>(*blockItem);
    if (block.GetCount() == 0) continue;
    TCustomGraphic* first = block.GetList(0);
    if (first->FGraphicType == TGraphicType::gtText) return static_cast<TPdfText*>(first);
    if (IsTextLine(first) && static_cast<TPdfTextLineRegion*>(first)->GetCount() > 0)
      return static_cast<TPdfTextLineRegion*>(first)->GetList(0);
  }
  return nullptr;
}

xls::TRichString TDudiDurAdapter::WriteTextWithRTFRuns(int32_t APlainLength) {
  TRichTextBuilder builder(APlainLength, FRunFonts);
  TPdfTextRunPropertiesList runs;
  UnicodeString text;
  for (TCustomGraphic* blockItem : FTextContent->FList) {
    auto& block = static_cast<TPdfTextBlockRegion&>(*blockItem);
    // Blocks start on a line of their own, as in the cell's plain text.
    if (blockItem != FTextContent->FList.front() && block.GetCount() > 0 && !builder.Empty()) builder.AddSeparator(u'\n');
    const TGraphicHorzAlign align = block.GetHorzAlign();
    const bool indented = align == TGraphicHorzAlign::ghaNone || align == TGraphicHorzAlign::ghaLeft ||
                          align == TGraphicHorzAlign::ghaBlock;
    for (int32_t i = 0; i < block.GetCount(); ++i) {
      TCustomGraphic* item = block.GetList(i);
      // A blank follows a single text and a break follows a text line. The last item of a block
      // gets neither, so the cell does not end in an empty line.
      char16_t separator = u' ';
      if (item->FGraphicType == TGraphicType::gtText) {
        auto& textItem = static_cast<TPdfText&>(*item);
        runs.Clear();
        textItem.FillRunPropertiesList(&runs);
        builder.AddText(textItem.FText, runs, 0);
      } else if (IsTextLine(item)) {
        auto& line = static_cast<TPdfTextLineRegion&>(*item);
        line.GetFormattedText(text, runs, FDefaultFont);
        const double gap = indented ? line.GetDimRect().Left - block.GetDimRect().Left : 0;
        builder.AddText(text, runs, gap);
        separator = u'\n';
      } else {
        continue;
      }
      if (i + 1 < block.GetCount()) builder.AddSeparator(separator);
    }
  }
  return builder.Result();
}

xls::TRichString TDudiDurAdapter::CellPart(const xls::TRichString& AText) {
  if (AText.Text().size() <= MaxCellTextLength) return AText;
  FWarnings.Warn(TSheetLimit::slCellText, static_cast<int64_t>(AText.Text().size()), MaxCellTextLength);
  std::vector<UnicodeString> pieces = CellSizedPieces(AText.Text());
  // The rest goes in front of the pieces already waiting: when TextBlockToCell joins two texts,
  // the tail of the joined text is read before what was cut from the added one.
  FOverflow.insert(FOverflow.begin(), pieces.begin() + 1, pieces.end());
  return AText.Substring(0, static_cast<int32_t>(pieces.front().size()));
}

// Writes the waiting pieces below the block in its first column, then empties the queue so that
// the next block does not write them again, and extends the grid to cover them.
void TDudiDurAdapter::WriteOverflow(int32_t AFromRow, int32_t ACol) {
  if (FOverflow.empty()) return;
  const int32_t last = WritePiecesBelow(*FExcel, FOverflow, AFromRow, ACol, RowLimit());
  FOverflow.clear();
  AddCellsIfNone(ACol, last);
}

}  // namespace vl::excel
