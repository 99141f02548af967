// Gaps between the items of a line become tab stops and horizontal-space items, and the widths
// Word would give a line, its first word and the space after its last word decide where Word would
// break lines, with the small corrections that let a justified line end at the block's edge.
#include <cmath>

#include "Word.Paragraphs.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

// Distances up to this count as touching, which absorbs rounding in positions and in stops that
// are compared with them.
constexpr double kNoGap = 0.05;
constexpr double kLineFillScaling = 0.03;  // of a justified line's letters

using T = TWordTextLineItemType;

// Besides text, these are the items whose distance to what stands before them is turned into tabs
// or blanks.
bool IsGapItem(const TWordTextLineItem& AItem) {
  return AItem.Is(T::wordTextLineItemType_TextField) || AItem.Is(T::wordTextLineItemType_CheckBoxField) ||
         AItem.Is(T::wordTextLineItemType_Comment);
}


}  // namespace

// Prefers the width Word would give the text over the one in the document, so gaps are measured
// from where Word's text ends. If the metrics cannot measure it, the document's width plus its
// character spacing is used.
double TWordParagraphProcessingData::ItemWidth(TWordTextLineItem& AItem) const {
  if (auto* text = dynamic_cast<TWordTextItem*>(&AItem)) {
    double width = 0;
    if (FWordMetrics.ComputeWordTextwidth(*text->FPdfText, width)) return width;
    return TWordMetrics::GetCharspacingPoint(text->FPdfText->FCharSpacing) + text->FPdfText->FRealWidth;
  }
  return AItem.FBounds.Right - AItem.FBounds.Left;
}

// Fills the list that FillHSpace later reads through GetNumTabs, so it has to run first for a
// line. Alignments not named here, such as block, get no stops.
void TWordParagraphProcessingData::DefineTabulator(TWordTextLine& ALine, TWordTabList& ATabList,
                                                   TGraphicHorzAlign AAlignment, double AStart) {
  switch (AAlignment) {
    case TGraphicHorzAlign::ghaLeft: DefineTabsTextlineLeftAligned(ALine, ATabList, AStart); break;
    // Measured from the line's own left edge: the space before a centred line comes from its
    // alignment and must not turn into a tab.
    case TGraphicHorzAlign::ghaCenter: DefineTabsTextlineLeftAligned(ALine, ATabList, ALine.FBounds.Left); break;
    case TGraphicHorzAlign::ghaRight: DefineTabsTextlineRightAligned(ALine, ATabList); break;
    default: break;
  }
}

// Sets a stop at the left edge of each item that lies at least a small gap beyond the end of the
// one before. If an item at 100 has a width of 45 in Word and the next begins at 180, the gap is
// 35; with a small gap of 10 a stop is set at 180.
void TWordParagraphProcessingData::DefineTabsTextlineLeftAligned(TWordTextLine& ALine, TWordTabList& ATabList,
                                                                 double AStart) {
  double x = AStart;
  bool afterBullet = false;
  for (const auto& entry : ALine.FTextItems) {
    TWordTextLineItem& item = *entry;
    const double gap = item.FBounds.Left - x;
    bool tabbed = false;
    if (auto* text = dynamic_cast<TWordTextItem*>(&item)) {
      UnicodeString font;
      double space = 0;
      FWordMetrics.GetSpaceCharFontAndWidth(*text->FPdfText, font, space);
      tabbed = gap >= FWordMetrics.GetSmallGapSize(space);
    } else if (IsGapItem(item)) {
      tabbed = gap >= FWordMetrics.GetSmallGapSize();
    }
    // Whatever follows a bullet gets a stop, however narrow the gap. The flag is renewed only
    // after this use, so it always speaks of the item before.
    tabbed = tabbed || afterBullet;
    afterBullet = item.Is(T::wordTextLineItemType_NumberingItem);
    x = item.FBounds.Left + ItemWidth(item);
    if (tabbed) ATabList.AddTab(item.FBounds.Left, TGraphicHorzAlign::ghaLeft);
  }
}

void TWordParagraphProcessingData::DefineTabsTextlineRightAligned(TWordTextLine& ALine, TWordTabList& ATabList) {
  double x = ALine.FBounds.Left;
  for (const auto& entry : ALine.FTextItems) {
    TWordTextLineItem& item = *entry;
    if (item.FBounds.Left <= x + kNoGap) continue;
    bool tabbed = false;
    if (auto* text = dynamic_cast<TWordTextItem*>(&item)) {
      tabbed = item.FBounds.Left - x >= FWordMetrics.GetSmallGapSize(FWordMetrics.GetLastRunSpaceCharWidth(*text->FPdfText));
      text->FPdfText->FAnchorPosition = text->FPdfText->FBounds.Left;
      x = item.FBounds.Left + ItemWidth(item);
    } else if (IsGapItem(item)) {
      tabbed = item.FBounds.Left - x >= FWordMetrics.GetSmallGapSize();
      x = item.FBounds.Right;
    }
    if (tabbed) ATabList.AddTab(item.FBounds.Left, TGraphicHorzAlign::ghaLeft);
  }
  // Adds a stop at the region's right edge if the line ends more than 2 short of it.
  // FillHSpaceTextLine uses the same limit when it adds the closing tabs, so the two values must
  // change together.
  if (FBounds.Right - x > 2) ATabList.AddTab(FBounds.Right, TGraphicHorzAlign::ghaLeft);
}

void TWordParagraphProcessingData::FillHSpace(TWordTextLine& ALine, TWordTabList& ATabList,
                                              TGraphicHorzAlign AAlignment, double AStart) {
  switch (AAlignment) {
    case TGraphicHorzAlign::ghaLeft:
    case TGraphicHorzAlign::ghaCenter: FillHSpaceTextLine(ALine, ATabList, AStart, false); break;
    case TGraphicHorzAlign::ghaRight: FillHSpaceTextLine(ALine, ATabList, ALine.FBounds.Left, true); break;
    default: break;
  }
}

// Rebuilds the line's item list, moving each item over and putting tabs or blanks in front of it.
// Positions of existing items are not changed. The pointer to the previous item stays valid,
// because moving a unique_ptr leaves the object where it is.
void TWordParagraphProcessingData::FillHSpaceTextLine(TWordTextLine& ALine, const TWordTabList& ATabList,
                                                      double AStart, bool ARightAligned) {
  double x = AStart;
  std::vector<std::unique_ptr<TWordTextLineItem>> filled;
  TWordTextLineItem* previous = nullptr;
  for (auto& entry : ALine.FTextItems) {
    TWordTextLineItem& item = *entry;
    const double gap = item.FBounds.Left - x;
    std::shared_ptr<IFontItem> font;
    double size = FWordMetrics.GetDefaultSpaceCharFontsize();
    bool fill = false, tab = false;
    if (auto* text = dynamic_cast<TWordTextItem*>(&item)) {
      // A blank belongs to the word before it, so its font and size come from the preceding text,
      // or from the following one when no text precedes.
      TPdfText& source = previous && previous->Is(T::wordTextLineItemType_Text)
                             ? *static_cast<TWordTextItem*>(previous)->FPdfText
                             : *text->FPdfText;
      const double space = FWordMetrics.GetLastRunSpaceCharWidth(source);
      // A gap narrower than half a space parts no words: a blank there would split the word.
      fill = gap > kNoGap && (gap >= space / 2 || !previous || !previous->Is(T::wordTextLineItemType_Text));
      FWordMetrics.GetLastRunFontAndFontsize(source, font, size);
      // A font without a space character cannot draw the blank, so the item is left without a
      // font.
      if (font && !font->GetHasSpaceChar()) font = nullptr;
      tab = gap >= FWordMetrics.GetSmallGapSize(space);
    } else if (IsGapItem(item)) {
      fill = gap > kNoGap;
      tab = gap >= FWordMetrics.GetSmallGapSize();
    }
    // Nothing is added after a bullet; DefineTabsTextlineLeftAligned has only provided the stop.
    if (previous && previous->Is(T::wordTextLineItemType_NumberingItem)) fill = false;
    // Kept because x moves on to the end of this item, while the tabs have to be counted from the
    // end of the previous one.
    const double start = x;
    x = item.FBounds.Left + ItemWidth(item);
    const auto space = [&](TWordHSpaceType AType, double ASpacing) {
      auto hspace = std::make_unique<TWordHSpaceItem>(AType, ASpacing);
      hspace->FFont = font;
      hspace->FFontsize = size;
      filled.push_back(std::move(hspace));
    };
    if (fill && tab) {
      double rest = 0;
      // Tabs carry the line to the last stop it reaches before the item, and a blank of the
      // remaining width covers what is left.
      const int32_t tabs = GetNumTabs(ATabList, rest, item.FBounds.Left, start);
      for (int32_t i = 0; i < tabs; ++i) space(TWordHSpaceType::hSpaceType_Tab, 0);
      if (rest > kNoGap) space(TWordHSpaceType::hSpaceType_Spaces, rest);
    } else if (fill) {
      space(TWordHSpaceType::hSpaceType_Spaces, gap);
    }
    previous = &item;
    filled.push_back(std::move(entry));
  }
  ALine.FTextItems = std::move(filled);
  if (!ARightAligned || FBounds.Right - x <= 2) return;
  double rest = 0;
  const int32_t tabs = GetNumTabs(ATabList, rest, FBounds.Right, x);
  for (int32_t i = 0; i < tabs; ++i) ALine.AddItem(std::make_unique<TWordHSpaceItem>(TWordHSpaceType::hSpaceType_Tab));
}

// Counts the stops after AStart up to ATarget. With stops at 100, 180 and 250, going from 120 to
// 200 takes one tab, to 180, and leaves a rest of 20; going to 180 leaves 0. The stops must be in
// ascending order, since the search ends at the first one beyond the target. The rest is set only
// when such a stop exists.
int32_t TWordParagraphProcessingData::GetNumTabs(const TWordTabList& ATabList, double& ARest, double ATarget,
                                                 double AStart) const {
  ARest = 0;
  int32_t count = 0;
  double remembered = 0;
  for (int32_t i = 0; i < ATabList.GetCount(); ++i) {
    const double position = ATabList.GetItem(i).FTabPosition;
    if (position <= AStart + kNoGap) {
      remembered = position;
      continue;
    }
    if (position < ATarget + kNoGap) {
      ++count;
      remembered = position;
      continue;
    }
    if (remembered > 0) ARest = ATarget - remembered;
    break;
  }
  return count;
}

// Adds the width correction, which is kept in twips, 20 to a point: an adjustment of -40 makes the
// text 2 points narrower. False means that the metrics could not measure the text, and AWidth must
// then not be used.
bool TWordParagraphProcessingData::ComputeTextItemWidth(TWordTextItem& AItem, bool ABlockAlignWordSpacing,
                                                        double& AWidth) const {
  if (!FWordMetrics.ComputeWordTextwidth(*AItem.FPdfText, ABlockAlignWordSpacing, AWidth)) return false;
  AWidth += AItem.FWidthAdjust / 20.0;
  return true;
}

// For a line at 50 with items at 50 and 100 that are 40 and 30 wide, the normal width is 100 + 30
// - 50 = 80, as each item keeps its position. Block aligned, the items are set end to end with one
// space between them, so a space of 3 gives 40 + 3 + 30 = 73: the least room the line needs before
// it is stretched.
bool TWordParagraphProcessingData::ComputeLineWidth(TWordTextLine& ALine, bool ABlockAligned, double& AWidth) const {
  double x = ALine.FBounds.Left;
  for (size_t i = 0; i < ALine.FTextItems.size(); ++i) {
    TWordTextLineItem& item = *ALine.FTextItems[i];
    double width = item.FBounds.Right - item.FBounds.Left;
    auto* text = dynamic_cast<TWordTextItem*>(&item);
    if (text && !ComputeTextItemWidth(*text, ABlockAligned, width)) return false;
    if (!ABlockAligned) x = item.FBounds.Left;
    x += width;
    if (ABlockAligned && i + 1 < ALine.FTextItems.size())
      x += text ? GetLastWordSpaceWidth(*text->FPdfText) : FWordMetrics.GetDefaultSpaceCharwidth();
  }
  AWidth = x - ALine.FBounds.Left;
  return true;
}

// Centred and right aligned lines give false, so CheckLineBreak leaves paragraphs with these
// alignments alone.
bool TWordParagraphProcessingData::ComputeLineWidth(TWordTextLine& ALine, TGraphicHorzAlign AAlignment,
                                                    double& AWidth) const {
  if (AAlignment == TGraphicHorzAlign::ghaLeft) return ComputeLineWidth(ALine, false, AWidth);
  if (AAlignment == TGraphicHorzAlign::ghaBlock) return ComputeLineWidth(ALine, true, AWidth);
  return false;
}

// Measures what Word could pull up to the line before. The word may extend over several runs and
// ends at the first word space or hyphen, because a line may also break at a hyphen: of
// "well-known" only "well" is measured. A line that does not begin with text gives false.
bool TWordParagraphProcessingData::GetFirstWordTextWidth(TWordTextLine& ALine, double& AWidth) const {
  AWidth = 0;
  auto* text = ALine.GetCount() > 0 ? dynamic_cast<TWordTextItem*>(ALine.GetTextLineList(0)) : nullptr;
  if (!text) return false;
  // Scratch storage for texts that have no stored runs. It must live as long as runs, which may
  // refer to it.
  TPdfTextRunPropertiesList scratch;
  const TPdfTextRunPropertiesList& runs = text->FPdfText->RunPropertiesListOrFill(scratch);
  for (int32_t i = 0; i < runs.GetCount(); ++i) {
    const TPdfTextRunProperties& run = *runs.GetList(i);
    if (run.FIsWordSpacing) break;
    UnicodeString characters = RunCharacters(text->FPdfText->FText, run);
    const size_t hyphen = characters.find(u'-');
    if (hyphen != UnicodeString::npos) characters.resize(hyphen);
    double width = 0;
    if (!FWordMetrics.ComputeWordTextwidth(characters, run, width)) return false;
    AWidth += width;
    if (hyphen != UnicodeString::npos) break;
  }
  return true;
}

// Uses the last run, because its font sets the space that would follow the text. Without runs the
// default width applies.
double TWordParagraphProcessingData::GetLastWordSpaceWidth(TPdfText& AText) const {
  TPdfTextRunPropertiesList scratch;
  const TPdfTextRunPropertiesList& runs = AText.RunPropertiesListOrFill(scratch);
  return runs.GetCount() == 0 ? FWordMetrics.GetDefaultSpaceCharwidth()
                              : FWordMetrics.GetSpaceCharWidth(*runs.GetList(runs.GetCount() - 1));
}

double TWordParagraphProcessingData::GetLastWordSpaceWidth(TWordTextLine& ALine) const {
  if (ALine.GetCount() == 0) return FWordMetrics.GetDefaultSpaceCharwidth();
  int32_t last = ALine.GetCount() - 1;
  // A break has no width and is no text, so the item before it is asked, unless the break stands
  // alone.
  if (HasBreak(ALine) && last > 0) --last;
  auto* text = dynamic_cast<TWordTextItem*>(ALine.GetTextLineList(last));
  const double width = text ? GetLastWordSpaceWidth(*text->FPdfText) : 0;
  return width != 0 ? width : FWordMetrics.GetDefaultSpaceCharwidth();
}

bool TWordParagraphProcessingData::HasBreak(const TWordTextLine& ALine) {
  return ALine.GetCount() > 0 && ALine.Last()->Is(T::wordTextLineItemType_Break);
}

// Typesetters widen or narrow the letters of a justified line by a few percent to fill it: such a line
// is running text; a line whose letters are mostly squeezed further is set to fit a place, while a
// note's mark or a symbol drawn narrower leaves its line running text.
bool TWordParagraphProcessingData::HasTextlineHScaling(TWordTextLine& ALine) {
  int32_t scaled = 0, all = 0;
  for (const auto& item : ALine.FTextItems) {
    auto* text = dynamic_cast<TWordTextItem*>(item.get());
    if (!text) continue;
    TPdfTextRunPropertiesList scratch;
    const TPdfTextRunPropertiesList& runs = text->FPdfText->RunPropertiesListOrFill(scratch);
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
      const TPdfTextRunProperties& run = *runs.GetList(i);
      if (run.FIsWordSpacing) continue;
      all += run.GetLength();
      if (std::fabs(run.FHorizScaling - 1) > kLineFillScaling) scaled += run.GetLength();
    }
  }
  return 2 * scaled > all;
}

// Tests spacing in two steps: first among the word spaces inside each text, then among the gaps
// between neighbouring items. One deviation too large is enough for false.
bool TWordParagraphProcessingData::HasEqualWordSpacing(TWordTextLine& ALine) const {
  double reference = 0;
  for (const auto& item : ALine.FTextItems) {
    auto* text = dynamic_cast<TWordTextItem*>(item.get());
    if (!text) continue;
    TPdfTextRunPropertiesList scratch;
    const TPdfTextRunPropertiesList& runs = text->FPdfText->RunPropertiesListOrFill(scratch);
    double own = 0;
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
      const double spacing = runs.GetList(i)->GetWordSpacing();
      // A spacing of 0 says nothing about how the line was set; the first other value becomes the
      // measure for its text.
      if (spacing == 0) continue;
      if (own == 0) own = spacing;
      else if (std::fabs(spacing - own) > 5) return false;
    }
    reference = own;
  }
  // Typesetters widen the space after a sentence.
  const auto endsSentence = [](const TWordTextLineItem& AItem) {
    const auto* text = dynamic_cast<const TWordTextItem*>(&AItem);
    return text && text->FPdfText && EndsSentence(text->FPdfText->GetAsUnicodeText());
  };
  for (size_t i = 0; i + 1 < ALine.FTextItems.size(); ++i) {
    if (endsSentence(*ALine.FTextItems[i])) continue;
    const double gap = ALine.FTextItems[i + 1]->FBounds.Left - ALine.FTextItems[i]->FBounds.Right;
    // When the texts gave no spacing, the first gap sets the measure: gaps of 4 and 6 pass, gaps
    // of 4 and 8 do not. Gaps after the end of a sentence are skipped and never become the
    // measure.
    if (reference == 0) reference = gap;
    else if (std::fabs(gap - reference) > 3) return false;
  }
  return true;
}

// Leaves the width of the spaces to Word's justification: between two neighbouring texts one plain
// space is inserted, whatever the gap in the document.
void TWordParagraphProcessingData::AdjustBlockalignWordSpacing(TWordTextLine& ALine) {
  for (const auto& item : ALine.FTextItems)
    if (auto* text = dynamic_cast<TWordTextItem*>(item.get())) text->FUseBlockAlignSpace = true;
  // Runs from the end, so an insertion shifts only positions already dealt with. Index 0 is left
  // out, as nothing stands before it.
  for (size_t i = ALine.FTextItems.size(); i-- > 1;) {
    auto* previous = dynamic_cast<TWordTextItem*>(ALine.FTextItems[i - 1].get());
    if (!previous || !ALine.FTextItems[i]->Is(T::wordTextLineItemType_Text)) continue;
    auto space = std::make_unique<TWordHSpaceItem>(TWordHSpaceType::hSpaceType_OneSpace,
                                                   FWordMetrics.GetLastRunSpaceCharWidth(*previous->FPdfText));
    FWordMetrics.GetLastRunFontAndFontsize(*previous->FPdfText, space->FFont, space->FFontsize);
    ALine.InsertItem(static_cast<int32_t>(i), std::move(space));
  }
}

bool TWordParagraphProcessingData::CanExtendTextLine(TWordTextLine& ALine, double AAmount) {
  for (const auto& item : ALine.FTextItems) {
    auto* text = dynamic_cast<TWordTextItem*>(item.get());
    if (!text) continue;
    TPdfTextRunPropertiesList scratch;
    const TPdfTextRunPropertiesList& runs = text->FPdfText->RunPropertiesListOrFill(scratch);
    int32_t characters = 0;
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
      if (runs.GetList(i)->FIsWordSpacing) continue;
      characters += runs.GetList(i)->GetLength();
      if (characters * 20 > AAmount) break;
    }
    text->FWidthAdjust = characters;
  }
  return true;
}

// Each character, and each gap wider than a space, narrows by one twip until the amount is taken up;
// the items share it out in order.
bool TWordParagraphProcessingData::CanShrinkTextline(TWordTextLine& ALine, bool ABlockAlignWordSpacing, double AAmount) {
  // The total has to exceed this, not just reach it: for 0.5 points, or 10 twips, 10 units are too
  // few and 11 are enough.
  const int32_t limit = RoundPointToTwip(AAmount);
  const auto units = [&](const TPdfTextRunProperties& ARun) {
    if (!ARun.FIsWordSpacing) return ARun.GetLength();
    return FWordMetrics.CanUseSingleSpaceWidth(ARun, ABlockAlignWordSpacing) ? 0 : 1;
  };
  // The units of each text item, counted until the total exceeds the limit.
  std::vector<std::pair<TWordTextItem*, int32_t>> shares;
  int32_t count = 0;
  for (const auto& item : ALine.FTextItems) {
    auto* text = dynamic_cast<TWordTextItem*>(item.get());
    if (!text || count > limit) continue;
    TPdfTextRunPropertiesList scratch;
    const TPdfTextRunPropertiesList& runs = text->FPdfText->RunPropertiesListOrFill(scratch);
    int32_t own = 0;
    for (int32_t i = 0; i < runs.GetCount() && count + own <= limit; ++i) own += units(*runs.GetList(i));
    shares.emplace_back(text, own);
    count += own;
  }
  if (count <= limit) return false;
  for (const auto& [text, own] : shares) text->FWidthAdjust = -own;
  return true;
}

// A new line can make the paragraph wider, and Word would then draw words up into its shorter
// lines. If the new line ends at 300 and an earlier one at 250, a following word of 30 with a
// space of 3 reaches 283 and would fit, so that line gets a fixed break. A word of 50 reaches 303
// and needs none.
void TWordParagraphProcessingData::CheckLineBreak(TWordParagraph& AParagraph, TWordTextLine& ANewLine) {
  double width = 0;
  // Without a width there is nothing to compare with, so no breaks are added.
  if (!ComputeLineWidth(ANewLine, AParagraph.FAlignment, width)) return;
  const double r = ANewLine.FBounds.Left + width;
  for (int32_t k = 1; k < AParagraph.GetCount(); ++k) {
    TWordTextLine& previous = AParagraph.GetTextline(k - 1);
    if (HasBreak(previous)) continue;
    double firstWord = 0, previousWidth = 0;
    if (!GetFirstWordTextWidth(AParagraph.GetTextline(k), firstWord) ||
        !ComputeLineWidth(previous, AParagraph.FAlignment, previousWidth))
      return;
    if (previous.FBounds.Left + previousWidth + firstWord + GetLastWordSpaceWidth(previous) < r) {
      TWordTextLineItem* mark = previous.Add<TWordBreakItem>();
      // Zero width at the line's right edge, so the break does not change the extent of the line.
      mark->FBounds = {previous.FBounds.Right, previous.FBounds.Top, previous.FBounds.Right, previous.FBounds.Bottom};
    }
  }
}

// Finds the range of right indents at which Word breaks the lines where the document does. The
// text edge must not lie left of the longest line's end, nor right of the point where some line
// could take in the next line's first word. In a region from 50 to 350, with lines ending at 300
// and 280 and a next word of 35 including its space, the edge may lie from 300 to 335, giving
// indents of 50 at most and 15 at least.
bool TWordParagraphProcessingData::ComputeLeftAlignedMinAndMaxRightIndent(TWordParagraph& AParagraph,
                                                                          double& AMaxRightIndent,
                                                                          double& AMinRightIndent) {
  AMaxRightIndent = AMinRightIndent = 0;
  double width = 0;
  if (AParagraph.GetCount() == 0 || !ComputeLineWidth(AParagraph.GetTextline(0), false, width)) return false;
  double e = AParagraph.GetTextline(0).FBounds.Left + width;
  double c = FBounds.Right;
  for (int32_t k = 1; k < AParagraph.GetCount(); ++k) {
    TWordTextLine &previous = AParagraph.GetTextline(k - 1), &line = AParagraph.GetTextline(k);
    double firstWord = 0, previousWidth = 0, lineWidth = 0;
    if (!GetFirstWordTextWidth(line, firstWord) || !ComputeLineWidth(previous, false, previousWidth)) return false;
    const double end = previous.FBounds.Left + previousWidth;
    const double fw = firstWord + GetLastWordSpaceWidth(previous);
    // The next word would fit into the previous line at any width that holds the longest line so
    // far, so no indent can keep this break.
    if (!HasBreak(previous) && end + fw < e) return false;
    if (!ComputeLineWidth(line, false, lineWidth)) return false;
    e = std::max(e, line.FBounds.Left + lineWidth);
    // A line with a fixed break cannot take in the next word and sets no limit.
    if (!HasBreak(previous)) c = std::min(c, end + fw);
  }
  // A later, longer line may have passed a limit set earlier, so the range is checked again at the
  // end.
  if (e > c) return false;
  AMaxRightIndent = FBounds.Right - e;
  AMinRightIndent = FBounds.Right - c;
  // An indent above three quarters of the region's width is refused: in a region 300 wide the
  // limit is 225. Both values are already set at this point, so callers must go by the result.
  return AMaxRightIndent <= 0.75 * (FBounds.Right - FBounds.Left);
}

}  // namespace vl
