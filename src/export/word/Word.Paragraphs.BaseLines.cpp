// Base lines: the text pieces grouped into lines, lines that a PDF producer split merged again
// (raised and lowered scripts included), the line figures, the font sizes of crowded lines, and the
// lines whose text overlaps or leaves the region taken out of the flow.
#include <cmath>
#include <limits>

#include "Word.Paragraphs.h"
#include "Word.Sort.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TextRegions.h"

namespace vl {

namespace {

// Raw grouping accepts only baselines that are equal apart from rounding noise. Pieces set visibly
// higher or lower start as lines of their own and are left to the merge passes.
constexpr double kSameBaseline = 1e-6;
// The share of the font size by which two line boxes may overlap before it counts as a collision:
// at 10 points, up to 2 points are tolerated.
constexpr double kGlyphRoom = 0.2;

TGraphicHorzAlign BlockAlignment(TPdfTextBlockRegion* ABlock) {
  return ABlock ? ABlock->GetHorzAlign() : TGraphicHorzAlign::ghaNone;
}

// Two neighbouring pieces share a line when both belong to a text block, stand on one baseline and
// have the same alignment. Pieces of different blocks may still meet when the alignment is left or
// unset; centred, right-aligned and justified pieces must come from the same block.
bool CanMergeBaselines(const TWordTextItem& AItem, const TWordTextItem* APrevious) {
  if (!APrevious || !AItem.FBelongsToTextBlock || !APrevious->FBelongsToTextBlock) return false;
  if (std::fabs(AItem.FBaseLine - APrevious->FBaseLine) > kSameBaseline) return false;
  const TGraphicHorzAlign align = BlockAlignment(AItem.FBelongsToTextBlock);
  if (align != BlockAlignment(APrevious->FBelongsToTextBlock)) return false;
  return AItem.FBelongsToTextBlock == APrevious->FBelongsToTextBlock || align == TGraphicHorzAlign::ghaNone ||
         align == TGraphicHorzAlign::ghaLeft;
}

// The copy is made through a temporary line, because AddTextLineItem creates the concrete item
// class that matches the type before Assign fills it. The item is then moved out of that line, and
// the caller owns it.
std::unique_ptr<TWordTextLineItem> CopyItem(const TWordTextLineItem& AItem) {
  TWordTextLine holder;
  holder.AddTextLineItem(AItem.GetTextLineItemType())->Assign(AItem);
  return std::move(holder.FTextItems.front());
}

// ABounds must already hold a real rectangle: growing an all-zero one would pull its left and top
// edges to 0. Callers therefore seed it with the first item's or line's bounds.
void GrowBounds(TPdfRect& ABounds, const TPdfRect& AItem) {
  ABounds.Left = std::min(ABounds.Left, AItem.Left);
  ABounds.Top = std::min(ABounds.Top, AItem.Top);
  ABounds.Right = std::max(ABounds.Right, AItem.Right);
  ABounds.Bottom = std::max(ABounds.Bottom, AItem.Bottom);
}

bool IsText(const TWordTextLineItem& AItem) { return AItem.Is(TWordTextLineItemType::wordTextLineItemType_Text); }

// The pointers are borrowed from the two lines and last only as long as those lines keep their
// items. Pass ATextOnly when the result is going to be cast to text items without a check.
std::vector<TWordTextLineItem*> ItemsByLeft(const TWordTextLine& A, const TWordTextLine* B, bool ATextOnly) {
  std::vector<TWordTextLineItem*> items;
  for (const TWordTextLine* line : {&A, B})
    if (line)
      for (const auto& item : line->FTextItems)
        if (!ATextOnly || IsText(*item)) items.push_back(item.get());
  // Left edges closer than 1e-8 count as equal, so rounding noise does not decide the order.
  StableSortTolerant(items, [](TWordTextLineItem* X, TWordTextLineItem* Y) {
    return X->FBounds.Left < Y->FBounds.Left - 1e-8;
  });
  return items;
}

}  // namespace

// Each piece is compared with the one directly before it, so the order of FTextItems decides what
// forms a line: two pieces of one baseline with a foreign piece between them end up in separate
// lines.
void TWordParagraphProcessingData::CreateRawBaseLines() {
  FBaseLines.clear();
  const TWordTextItem* previous = nullptr;
  for (const auto& entry : FTextItems) {
    TWordTextItem& item = *entry;
    double width = 0;
    // The width measured for Word replaces the right edge from the PDF. When it cannot be
    // measured, the item keeps its bounds and its flag.
    if (FWordMetrics.ComputeWordTextwidth(*item.FPdfText, width)) {
      item.FBounds.Right = item.FBounds.Left + width;
      item.FHasExactBounds = true;
    }
    // For the first item previous is null; CanMergeBaselines then returns false, and the short
    // circuit keeps the column test from dereferencing it.
    if (!CanMergeBaselines(item, previous) || ReadingColumnOf(item) != ReadingColumnOf(*previous)) {
      auto& line = *FBaseLines.emplace_back(std::make_unique<TWordTextLine>());
      line.FBaseline = item.FBaseLine;
      line.FReadingColumn = ReadingColumnOf(item);
      TGraphicHorzAlign align = BlockAlignment(item.FBelongsToTextBlock);
      if (align == TGraphicHorzAlign::ghaNone) align = TGraphicHorzAlign::ghaLeft;
      // Centred and right alignment survive only in text box mode; in the other modes such a line
      // is treated as left-aligned at the place where it stands.
      if ((align == TGraphicHorzAlign::ghaCenter || align == TGraphicHorzAlign::ghaRight) &&
          FProcessingMode != TWordProcessingMode::WordProcessingMode_TextBox)
        align = TGraphicHorzAlign::ghaLeft;
      line.FAlignment = align;
      line.FBounds = item.FBounds;
    }
    TWordTextLine& line = *FBaseLines.back();
    line.AddItem(CopyItem(item));
    GrowBounds(line.FBounds, item.FBounds);
    previous = &item;
  }
  ComputeLineProperties();
}

// Derives a line's box, font figures and flags from its items again, so it has to run after items
// were added, removed or resized.
void TWordParagraphProcessingData::ComputeLineProperties() {
  for (const auto& entry : FBaseLines) {
    TWordTextLine& line = *entry;
    line.FBounds = line.GetCount() > 0 ? line.GetTextLineList(0)->FBounds : TPdfRect{};
    bool exact = true;
    for (int32_t i = 1; i < line.GetCount(); ++i) {
      TWordTextLineItem& item = *line.GetTextLineList(i);
      auto* text = dynamic_cast<TWordTextItem*>(&item);
      double width = 0;
      if (text && FWordMetrics.ComputeWordTextwidth(*text->FPdfText, width)) item.FBounds.Right = item.FBounds.Left + width;
      // A later piece marked as superscript or subscript does not grow the box; otherwise a raised
      // or lowered script would make the line look taller and seem to collide with its neighbour.
      if (!text || !text->FAdjustSuperSubScript) GrowBounds(line.FBounds, item.FBounds);
      exact = exact && item.FHasExactBounds;
    }
    line.FHasExactBounds = exact;
    line.FMaxFontSize = line.FMaxAscent = line.FMaxDescent = line.FMaxExternalLeading = 0;
    // Starts as true and is turned off by the first text that lacks system fonts, so a line
    // without any text keeps true.
    line.FContainsSystemFonts = true;
    for (const auto& item : line.FTextItems) {
      auto* text = dynamic_cast<TWordTextItem*>(item.get());
      if (!text) continue;
      line.FMaxFontSize = std::max(line.FMaxFontSize, text->FMaxFontsize);
      line.FMaxAscent = std::max(line.FMaxAscent, text->FMaxAscent);
      line.FMaxDescent = std::max(line.FMaxDescent, text->FMaxDescent);
      line.FMaxExternalLeading = std::max(line.FMaxExternalLeading, text->FMaxExternalLeading);
      line.FContainsSystemFonts = line.FContainsSystemFonts && text->FContainsSystemFonts;
    }
  }
}

// One pass puts a line into at most one pair, so a line cut into three pieces needs further
// passes. Each pass that merges shortens the list, which ends the loop; the result of the last
// pass, which merged nothing, is dropped.
void TWordParagraphProcessingData::SimpleBaselineMerge(double AMaxBaselineDiff, double AOverlapTolerance) {
  for (;;) {
    std::vector<std::unique_ptr<TWordTextLine>> merged;
    if (!ProcessLineMerging(AMaxBaselineDiff, AOverlapTolerance, merged)) break;
    FBaseLines = std::move(merged);
  }
  ComputeLineProperties();
}

// Fills AMerged with merged pairs and copies of the remaining lines, leaving FBaseLines itself in
// place. Returns whether at least one pair was merged.
bool TWordParagraphProcessingData::ProcessLineMerging(double AMaxBaselineDiff, double AOverlapTolerance,
                                                      std::vector<std::unique_ptr<TWordTextLine>>& AMerged) {
  bool any = false;
  for (size_t i = 0; i < FBaseLines.size(); ++i) {
    int32_t main = 0;
    const bool next = i + 1 < FBaseLines.size();
    // Y grows downwards, so this asks whether the next line's box starts above the bottom of this
    // one. Testing next first keeps the index within the list.
    if (next && FBaseLines[i + 1]->FBounds.Top < FBaseLines[i]->FBounds.Bottom &&
        TestLinesCanBeMerged(static_cast<int32_t>(i), AMaxBaselineDiff, AOverlapTolerance, main)) {
      AMerged.push_back(MergeLines(static_cast<int32_t>(i), main, AMaxBaselineDiff));
      any = true;
      // The partner is already part of the merged line and must not be handled again.
      ++i;
      continue;
    }
    auto copy = std::make_unique<TWordTextLine>();
    copy->Assign(*FBaseLines[i]);
    copy->FMaxFontSizeParagraph = FBaseLines[i]->FMaxFontSizeParagraph;
    AMerged.push_back(std::move(copy));
  }
  return any;
}

// Needs a line after AIndex. Lines with close baselines and heights less than 3 apart are pieces
// of one line, and there the overlap test alone decides; other pairs get a chance as text and
// script. AMain receives the line whose baseline the merged line keeps.
bool TWordParagraphProcessingData::TestLinesCanBeMerged(int32_t AIndex, double AMaxBaselineDiff,
                                                        double AOverlapTolerance, int32_t& AMain) {
  const TWordTextLine &a = *FBaseLines[static_cast<size_t>(AIndex)], &b = *FBaseLines[static_cast<size_t>(AIndex) + 1];
  if (a.FReadingColumn != b.FReadingColumn) return false;
  if (std::fabs(a.FBaseline - b.FBaseline) < AMaxBaselineDiff && std::fabs(a.Height() - b.Height()) < 3) {
    AMain = AIndex;
    return !IsBaselineTextOverlapping(AIndex, AIndex + 1, AOverlapTolerance);
  }
  return CanMergeSuperSubScript(AIndex, AIndex + 1, AMain);
}

bool TWordParagraphProcessingData::ContainsTableOrFormField(int32_t AIndex) const {
  const TWordTextLine& line = *FBaseLines.at(static_cast<size_t>(AIndex));
  if (line.GetCount() != 1) return false;
  const TWordTextLineItemType type = line.GetTextLineList(0)->GetTextLineItemType();
  return type == TWordTextLineItemType::wordTextLineItemType_Table ||
         type == TWordTextLineItemType::wordTextLineItemType_TextField ||
         type == TWordTextLineItemType::wordTextLineItemType_CheckBoxField;
}

// True means the two lines must not be merged. It is also the answer for tables, form fields and
// lines that hold anything but text, whether or not they touch.
bool TWordParagraphProcessingData::IsBaselineTextOverlapping(int32_t AIndex1, int32_t AIndex2, double ATolerance) const {
  if (ContainsTableOrFormField(AIndex1) || ContainsTableOrFormField(AIndex2)) return true;
  const TWordTextLine &a = *FBaseLines[static_cast<size_t>(AIndex1)], &b = *FBaseLines[static_cast<size_t>(AIndex2)];
  // The cast to TWordTextItem in the loop relies on this check.
  if (!a.IsPureText() || !b.IsPureText()) return true;
  const std::vector<TWordTextLineItem*> items = ItemsByLeft(a, &b, false);
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    const auto& text = static_cast<TWordTextItem&>(*items[i]);
    // With a tolerance of 2, a text at 100 with a real width of 50 lets the next one start at
    // 148.5, but one starting at 147 counts as overlapping.
    if (items[i + 1]->FBounds.Left + ATolerance < text.FBounds.Left + text.FPdfText->FRealWidth) return true;
  }
  return false;
}

bool TWordParagraphProcessingData::CanMergeSuperSubScript(int32_t AIndex1, int32_t AIndex2, int32_t& AMainIndex) {
  const TWordTextLine &a = *FBaseLines[static_cast<size_t>(AIndex1)], &b = *FBaseLines[static_cast<size_t>(AIndex2)];
  // The line that starts further left is the main one, the other the candidate script; with equal
  // left edges the second line is the main one.
  AMainIndex = a.FBounds.Left >= b.FBounds.Left ? AIndex2 : AIndex1;
  const TWordTextLine& main = AMainIndex == AIndex1 ? a : b;
  const TWordTextLine& candidate = AMainIndex == AIndex1 ? b : a;
  if (candidate.FMaxFontSize > main.FMaxFontSize || candidate.GetCount() != 1) return false;
  auto* script = dynamic_cast<TWordTextItem*>(candidate.GetTextLineList(0));
  if (!script) return false;
  TPdfTextRunPropertiesList runs;
  script->FPdfText->FillRunPropertiesList(&runs);
  // A script is a single run of at most three characters, such as a footnote number or an
  // exponent; longer text is a line in its own right.
  if (runs.GetCount() != 1 || script->FPdfText->FText.size() > 3) return false;
  const std::vector<TWordTextLineItem*> items = ItemsByLeft(main, &candidate, true);
  const size_t k = static_cast<size_t>(std::find(items.begin(), items.end(), script) - items.begin());
  bool sized = false;
  double previousSize = 0;
  if (k > 0) {
    auto& previous = static_cast<TWordTextItem&>(*items[k - 1]);
    const double gap = script->FBounds.Left - previous.FBounds.Right;
    // The script has to follow its text directly: it may begin at most 0.2 before the end of that
    // text and at most 0.5 after it.
    if (gap < -0.2 || gap > 0.5) return false;
    // A script counts as sized when it is within 2 points of half the preceding size. After
    // 12-point text, a 7-point script qualifies (6 against 7), while a 9-point one is still merged
    // but not marked.
    sized = std::fabs(previous.FMaxFontsize / 2 - script->FMaxFontsize) < 2;
    previousSize = FWordMetrics.GetLastRunFontSize(*previous.FPdfText);
  }
  if (k + 1 < items.size() && items[k + 1]->FBounds.Left - script->FBounds.Right < -0.05) return false;
  // The marks are set on the item of the original line, and only after every test has passed, so a
  // refused merge leaves the item unchanged.
  if (sized) {
    script->FAdjustSuperSubScript = true;
    script->FSuperSubScriptFontsize = previousSize;
  }
  return true;
}

std::unique_ptr<TWordTextLine> TWordParagraphProcessingData::MergeLines(int32_t AIndex, int32_t AMain,
                                                                       double AMaxBaselineDiff) const {
  const TWordTextLine& a = *FBaseLines[static_cast<size_t>(AIndex)];
  const TWordTextLine& b = *FBaseLines[static_cast<size_t>(AIndex) + 1];
  const TWordTextLine& main = *FBaseLines[static_cast<size_t>(AMain)];
  auto line = std::make_unique<TWordTextLine>();
  line->FBaseline = main.FBaseline;
  line->FAlignment = main.FAlignment;
  line->FReadingColumn = main.FReadingColumn;
  for (TWordTextLineItem* item : ItemsByLeft(a, &b, false)) {
    TWordTextLineItem* copy = line->AddItem(CopyItem(*item));
    if (auto* text = dynamic_cast<TWordTextItem*>(copy)) {
      const double textBaseline = text->FPdfText->FBaseLine.Y;
      // Smaller differences are flattened onto the common baseline. With a limit of 1, a line at
      // 700 and a text at 696 give a vertical position of 4; a positive value means raised.
      if (std::fabs(textBaseline - line->FBaseline) > AMaxBaselineDiff) text->FVerticalPosition = line->FBaseline - textBaseline;
    }
  }
  return line;
}

// Only records the size a crowded line should take; SetMaxFontSize applies it. The last line has
// none below it to crowd and is not visited.
void TWordParagraphProcessingData::CheckFontSize() {
  for (size_t i = 0; i + 1 < FBaseLines.size(); ++i) {
    TWordTextLine &line = *FBaseLines[i], &next = *FBaseLines[i + 1];
    line.FMaxFontSizeParagraph = line.FMaxFontSize;
    if (line.FReadingColumn != next.FReadingColumn) continue;
    const bool crowd = next.IsPureText() ? line.FBaseline + line.FMaxFontSize > next.FBaseline
                                         : line.FBounds.Bottom - 0.01 > next.FBounds.Top;
    if (!crowd) continue;
    const double d = next.FBaseline - line.FBaseline;
    // A slight excess is cured by a smaller size: 12-point text with baselines 11.4 apart gets 11.
    // An excess of 2 points or more, or a pitch of 6 or less, keeps its size and is left to the
    // collision test.
    if (line.FMaxFontSize > d && d > 6 && line.FMaxFontSize - d < 2 && line.IsPureText())
      line.FMaxFontSizeParagraph = std::trunc(d);
  }
  ComputeLineProperties();
}

// Must follow CheckFontSize, whose result it reads. Differences of up to one point are ignored: 12
// against 11 stays as it is, while 12.5 against 11 is set to 11.
void TWordParagraphProcessingData::SetMaxFontSize() {
  for (size_t i = 0; i + 1 < FBaseLines.size(); ++i) {
    TWordTextLine& line = *FBaseLines[i];
    if (std::fabs(line.FMaxFontSize - line.FMaxFontSizeParagraph) > 1)
      line.SetMaxFontSize(std::trunc(line.FMaxFontSizeParagraph));
  }
  ComputeLineProperties();
}

bool TWordParagraphProcessingData::LinesCollide(int32_t AIndex, double AFontSize) const {
  const TWordTextLine &line = *FBaseLines[static_cast<size_t>(AIndex)], &next = *FBaseLines[static_cast<size_t>(AIndex) + 1];
  if (line.FReadingColumn != next.FReadingColumn) return false;
  if (!next.IsPureText()) return line.FBounds.Bottom - 0.01 > next.FBounds.Top;
  // Without a size to set (the sizes of crowded lines not checked) a line reaches no further than its baseline.
  if (AFontSize <= 0 || line.FMaxFontSize <= 0) return line.FBaseline + AFontSize > next.FBaseline;
  // Lines collide where their text boxes overlap by more than the room glyphs leave within their box
  // (above the capitals, below the descenders): a taller bullet within the pitch is no collision. A line
  // to be set smaller reaches less far below its baseline.
  const double scale = std::min(1.0, AFontSize / line.FMaxFontSize);
  const double bottom = line.FBaseline + (line.FBounds.Bottom - line.FBaseline) * scale;
  // Example: baseline 100, bottom 103, size 12 to be set at 11, so the bottom becomes 102.75. A
  // 12-point next line with its top at 101 overlaps by 1.75, less than the allowed 2.2, so there
  // is no collision.
  return bottom - next.FBounds.Top > kGlyphRoom * std::min(AFontSize, next.FMaxFontSize);
}

// Returns the index of the first line to take out of the flow, or -1 when the rest fits. A line
// that leaves the region is reported itself; of two colliding lines, one is chosen.
int32_t TWordParagraphProcessingData::FindOverlappingLine() const {
  const double narrow = 0.75 * (FBounds.Right - FBounds.Left);
  for (size_t i = 0; i < FBaseLines.size(); ++i) {
    const TWordTextLine& line = *FBaseLines[i];
    // A line whose width is not exact must keep 2 points free before the region's right edge, as
    // it may turn out wider in Word.
    const double right = FBounds.Right - (line.FHasExactBounds ? 0.01 : 2);
    if (line.FBounds.Left < FBounds.Left - 0.01 || line.FBounds.Top < FBounds.Top - 0.01 ||
        line.FBounds.Bottom > FBounds.Bottom + 0.01 || line.FBounds.Right > right)
      return static_cast<int32_t>(i);
    if (i + 1 >= FBaseLines.size()) continue;
    const TWordTextLine& next = *FBaseLines[i + 1];
    if (next.GetCount() > 0 && (next.GetTextLineList(0)->Is(TWordTextLineItemType::wordTextLineItemType_TextField) ||
                                next.GetTextLineList(0)->Is(TWordTextLineItemType::wordTextLineItemType_CheckBoxField))) {
      // A line below that opens with a form field is passed over as a whole: neither its overlap
      // with this line nor its own bounds are tested.
      ++i;
      continue;
    }
    if (!LinesCollide(static_cast<int32_t>(i), line.FMaxFontSizeParagraph)) continue;
    const bool lineNarrow = line.Width() < narrow, nextNarrow = next.Width() < narrow;
    // If just one of the two is narrower than three quarters of the region, that one goes: in a
    // region 400 wide, a line of 350 stays and one of 120 leaves. Otherwise the line starting
    // further right goes, and on a tie the upper one.
    if (lineNarrow != nextNarrow) return static_cast<int32_t>(lineNarrow ? i : i + 1);
    return static_cast<int32_t>(line.FBounds.Left >= next.FBounds.Left ? i : i + 1);
  }
  return -1;
}

// A text block leaves the flow whole, from every line it appears in, and is noted once in
// FTextBlockList. Lines may be left empty; the caller has to drop them.
void TWordParagraphProcessingData::RemoveTextBlocksOfLine(int32_t AIndex) {
  std::vector<TPdfTextBlockRegion*> blocks;
  for (const auto& item : FBaseLines[static_cast<size_t>(AIndex)]->FTextItems)
    if (auto* text = dynamic_cast<TWordTextItem*>(item.get()))
      if (std::find(blocks.begin(), blocks.end(), text->FBelongsToTextBlock) == blocks.end())
        blocks.push_back(text->FBelongsToTextBlock);
  // A line of other items only would stay for ever: it goes with them.
  if (blocks.empty()) FBaseLines[static_cast<size_t>(AIndex)]->Clear();
  // The blocks were collected beforehand because this removal changes the very items that were
  // searched.
  for (TPdfTextBlockRegion* block : blocks) {
    for (const auto& line : FBaseLines) line->RemoveTextItemsBelongToTextBlock(block);
    if (block && std::find(FTextBlockList.begin(), FTextBlockList.end(), block) == FTextBlockList.end())
      FTextBlockList.push_back(block);
  }
}

// The search starts anew after each removal, because lines that were apart become neighbours and
// the indexes shift. Each round empties something out of the line it found, so the loop comes to
// an end.
void TWordParagraphProcessingData::RemoveOverlappingText() {
  for (int32_t found = FindOverlappingLine(); found != -1; found = FindOverlappingLine()) {
    RemoveTextBlocksOfLine(found);
    ReInitBaselineArray();
  }
  ComputeLineProperties();
}

void TWordParagraphProcessingData::ReInitBaselineArray() {
  std::erase_if(FBaseLines, [](const std::unique_ptr<TWordTextLine>& ALine) { return !ALine || ALine->GetCount() == 0; });
}

// Without lines the text bounds are all zero, not the bounds of the region.
void TWordParagraphProcessingData::ComputeTextBounds() {
  if (FBaseLines.empty()) {
    FTextBounds = {};
    return;
  }
  FTextBounds = FBaseLines.front()->FBounds;
  for (const auto& line : FBaseLines) GrowBounds(FTextBounds, line->FBounds);
}

}  // namespace vl
