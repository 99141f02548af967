/*
 * Scores a segment as table of contents, running text, list or index by adding and subtracting
 * points on the shared FSegment. Each rule gathers evidence while texts and lines are reported,
 * then weighs it in DoExecute against page position, document page and the segment's mix of
 * graphics. FSegment must be set and Initialize run before anything is reported, and the counters
 * must be reset for each new segment. The texts of a line have to arrive before the line itself,
 * because the line handlers build on what the texts left behind. The list rule also reads and may
 * raise the text score.
 */
#include "analysis/Graphic.Segment.Rules.h"

#include <cmath>
#include <cstdlib>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.TextTests.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.Path.h"
#include "graphic/Graphic.Text.h"
#include "graphic/GroupRegions.h"

namespace vl {

namespace {

// A third never falls halfway between two integers, so tie rounding plays no part: 8 and 10 both
// give 3, 11 gives 4.
int32_t RoundThird(int32_t count) { return static_cast<int32_t>(std::nearbyint(count / 3.0)); }

}  // namespace

// Compares the low 24 bits only, so whatever the top byte holds, a value with those bits set
// counts as white.
bool IsWhiteBackground(TColor Color) { return (Color & 0xFFFFFF) == 0xFFFFFF; }

// Sets up the page side only: it neither assigns FSegment nor clears counters. The page must not
// be null, as its rectangle is read at once.
void TCustomSegmentRule::Initialize(TGraphicPage* AGraphicPage, TOutputTypes OutputTypes) {
  FRuleRegions = OutputTypes;
  FPage = AGraphicPage;
  FHalfPageWidth = RectWidth(AGraphicPage->FPageRect) * 0.5;
}

// The counters are raised before the hook runs, so DoAnalyzeText already sees the current text
// included.
void TCustomSegmentRule::AnalyzeText(const TTextInfo& TextInfo) {
  FWordCount += TextInfo.PdfText->FWordCount;
  ++FTextCount;
  DoAnalyzeText(TextInfo);
}

void TCustomSegmentRule::AnalyzeTextLine(const TTextLineInfo& TextlineInfo) {
  ++FTextLineCount;
  DoAnalyzeTextLine(TextlineInfo);
}

// Takes counts found outside the rule. They belong between ResetTextProperties, which would zero
// them, and Execute, which scores them.
void TCustomSegmentRule::SetTextProperties(int32_t AIsNumberCount, int32_t AIsRotatedCount,
                                           int32_t ALinesOverlapCount) {
  FTextIsNumberCount = AIsNumberCount;
  FTextIsRotatedCount = AIsRotatedCount;
  FTextLinesOverlapCount = ALinesOverlapCount;
}

void TCustomSegmentRule::ResetTextProperties() {
  FWordCount = FTextCount = FTextLineCount = FTextIsNumberCount = 0;
  FTextIsRotatedCount = FTextLinesOverlapCount = FTextRuleCount = FTextlineRuleCount = 0;
  DoResetTextProperties();
}

// Hands Status back so that callers can chain on it: an if around the call scores and branches in
// one step, and a negated call tries the next alternative only when this one did not apply.
bool TCustomSegmentRule::CheckIndicator(bool Status, int16_t AValue) {
  if (Status) FSegment->AddProbability(FCheckedType, AValue);
  return Status;
}

bool TCustomSegmentRule::SegmentHasGroups() {
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FGraphicType != TGraphicType::gtRegion) continue;
    auto* region = static_cast<TCustomGraphicRegion*>(item);
    if (region->FRegionType != TRegionType::rtGroup) continue;
    // The cast is valid only because the two checks above have established a region of type
    // rtGroup. Transparency, pattern, vector and Type 3 groups do not count.
    const TPdfGroupType type = static_cast<TPdfCustomGroupRegion*>(region)->FGroupType;
    if (type != TPdfGroupType::grtTransparency && type != TPdfGroupType::grtPattern &&
        type != TPdfGroupType::grtVector && type != TPdfGroupType::grtType3)
      return true;
  }
  return false;
}

TPagePosition TCustomSegmentRule::PagePos() const { return FSegment->FPagePos; }

bool TCustomSegmentRule::InHeaderOrFooter() const {
  return PagePos() == TPagePosition::ppHeader || PagePos() == TPagePosition::ppFooter;
}

bool TCustomSegmentRule::HasWhiteBackground() const { return IsWhiteBackground(FSegment->FBackgroundColor); }

int32_t TCustomSegmentRule::Absolut(TGraphicType AGraphicType, int32_t Index) const {
  return FSegment->GetAbsolut(AGraphicType, Index);
}

double TCustomSegmentRule::Proportion(TGraphicType AGraphicType, int32_t Index) const {
  return FSegment->GetProportion(AGraphicType, Index);
}

int32_t TCustomSegmentRule::DocPageNmb() const { return FPage->FDocPageNmb; }
int32_t TCustomSegmentRule::DocPageCount() const { return FPage->FDocPageCount; }

// Table of contents

void TTOCSegmentRule::DoAnalyzeText(const TTextInfo& TextInfo) {
  // Remembers whether the line opens with an enumeration such as "1.2." until DoAnalyzeTextLine
  // reads it. Each new line start overwrites the flag, so one left by a line of another type does
  // not carry over.
  if (TextInfo.IsFirstOfLine) {
    FIsEnumerationLineStart = false;
    if (!TextInfo.IsListBullet && !TextInfo.IsNumber)
      FIsEnumerationLineStart = IsEnumerationText(TextInfo.PdfText->FText);
  }
  CheckIndicator(TextInfo.IsListBullet, -2);
  CheckIndicator(TextInfo.PdfText->FLinkAnnotation != nullptr, 2);
}

void TTOCSegmentRule::DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) {
  if (TextlineInfo.OutputType != TOutputType::otTOC) return;
  CheckIndicator(true, 3);
  CheckIndicator(FIsEnumerationLineStart, 3);
  FIsEnumerationLineStart = false;
  ++FTextRuleCount;
}

void TTOCSegmentRule::DoExecute() {
  if (CheckIndicator(InHeaderOrFooter(), -1)) return;
  // One matching line is enough only in a segment of at most two lines. A return here skips all
  // the bonuses below.
  if (CheckIndicator(FTextRuleCount == 0 || (FTextRuleCount == 1 && FTextLineCount > 2), -5)) return;
  if (CheckIndicator(!HasWhiteBackground(), -1)) return;
  // In a document of 10 pages RoundThird gives 3, so pages 2 and 3 earn 3 + 5 points and the
  // others 3.
  if (CheckIndicator(DocPageCount() > 5, 3))
    CheckIndicator(DocPageNmb() >= 2 && DocPageNmb() <= RoundThird(DocPageCount()), 5);
  CheckIndicator(Absolut(TGraphicType::gtImage, 2) == 1, -10);
  if (FTextLineCount < 5) CheckIndicator(std::abs(FTextRuleCount - FTextLineCount) < 2, 5);
  CheckIndicator(true, static_cast<int16_t>(-FTextIsRotatedCount));
  CheckIndicator(FTextLinesOverlapCount > 2, -10);
  if (!CheckIndicator(PagePos() == TPagePosition::ppWholePage, 5)) CheckIndicator(PagePos() == TPagePosition::ppMain, 3);
}

// Text

void TTextSegmentRule::DoAnalyzeText(const TTextInfo& TextInfo) {
  // For this rule FTextRuleCount counts texts wider than half the page, whereas the contents and
  // list rules count matching lines in it.
  if (RectWidth(TextInfo.PdfText->GetDimRect()) > FHalfPageWidth) ++FTextRuleCount;
  CheckIndicator(TextInfo.IsListBullet, -3);
}

void TTextSegmentRule::DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) {
  if (!CheckIndicator(TextlineInfo.OutputType == TOutputType::otTOC, -5) &&
      !CheckIndicator(TextlineInfo.OutputType == TOutputType::otIndex, -2))
    CheckIndicator(TextlineInfo.OutputType == TOutputType::otList, -2);
  CheckIndicator(TextlineInfo.WordCount > 10, 1);
  if (TextlineInfo.ColCount > 0)
    CheckIndicator(TextlineInfo.ColCount > 2 || TextlineInfo.ColCount == TextlineInfo.TabCount, -1);
}

void TTextSegmentRule::DoExecute() {
  if (FTextCount == 0) return;
  const int32_t lineAndRectPaths = Absolut(TGraphicType::gtPath, 2);
  const int32_t itemCount = FSegment->GetCount();
  if (CheckIndicator(FTextLineCount > 3, 3)) CheckIndicator(Proportion(TGraphicType::gtText, 1) < 0.3, 5);
  CheckIndicator(FTextRuleCount > 1, 4);
  if (CheckIndicator(FTextCount > 10, 3)) {
    // The division below cannot hit zero: itemCount equals FTextCount here, which is above 10.
    if (CheckIndicator(itemCount == FTextCount, 5))
      CheckIndicator(static_cast<double>(Absolut(TGraphicType::gtText, 1)) / itemCount < 0.5, 10);
    CheckIndicator(Proportion(TGraphicType::gtText, 0) > 0.8, 4);
    // Without this guard overlaps over zero lines would divide to infinity and earn the 10 points.
    if (FTextLineCount > 0)
      CheckIndicator(static_cast<double>(FTextLinesOverlapCount) / FTextLineCount > 0.3, 10);
    CheckIndicator(Proportion(TGraphicType::gtText, 2) < 0.5, 4);
    CheckIndicator(static_cast<double>(FTextIsNumberCount) / FTextCount > 0.3, -5);
    CheckIndicator(FTextCount > 30 && lineAndRectPaths > 30, -10);
  }
  const bool wantsHeaderOrFooter =
      FRuleRegions.Contains(TOutputType::otHeader) || FRuleRegions.Contains(TOutputType::otFooter);
  // When headers or footers are among the requested types, a segment in such a position can only
  // lose text points from here on. When they are not, the next check ends the scoring without a
  // penalty.
  if (wantsHeaderOrFooter && InHeaderOrFooter()) {
    CheckIndicator(Absolut(TGraphicType::gtText, 1) > 2 * FTextLineCount, -4);
    return;
  }
  if (!CheckIndicator(!InHeaderOrFooter(), 3)) return;
  const int32_t nonTexts = itemCount - FTextCount;
  CheckIndicator(nonTexts < 2 && FTextLineCount > 0 &&
                     static_cast<double>(FTextRuleCount) / FTextLineCount > 0.5,
                 5);
  CheckIndicator(FTextCount < 3, 5);
  CheckIndicator(FTextLineCount < 3, -3);
  CheckIndicator(Absolut(TGraphicType::gtPath, 0) < 2, 3);
}

// List

void TListSegmentRule::DoResetTextProperties() {
  FFirstBulletText = nullptr;
  // Starts inside out, larger than any page on the low side and smaller on the high side, so that
  // the first union shrinks to the line's own rectangle.
  FListTextsRect = TPdfRect{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
}

void TListSegmentRule::DoAnalyzeText(const TTextInfo& TextInfo) {
  if (!TextInfo.IsFirstOfLine) return;
  CheckIndicator(TextInfo.IsListBullet, 5);
  // Keeps the last bullet seen before the first list line is counted; after that FTextRuleCount is
  // above zero and the pointer stays. The text is not owned and must live until DoExecute.
  if (TextInfo.IsListBullet && FTextRuleCount == 0) FFirstBulletText = TextInfo.PdfText;
}

void TListSegmentRule::DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) {
  if (CheckIndicator(TextlineInfo.OutputType == TOutputType::otTOC, -5)) return;
  if (CheckIndicator(TextlineInfo.OutputType == TOutputType::otIndex, -5)) return;
  if (TextlineInfo.OutputType != TOutputType::otList) return;
  ++FTextRuleCount;
  FListTextsRect = UnionPdfRect(FListTextsRect, TextlineInfo.DimRect);
}

// Counts paths touching the area of all list lines together, not of single lines. With fewer paths
// than list lines it answers 0, so the comparison in DoExecute cannot reject the list.
int32_t TListSegmentRule::PathsListTextsOverlap() {
  if (FTextRuleCount == 0 || Absolut(TGraphicType::gtPath, 0) < FTextRuleCount) return 0;
  int32_t count = 0;
  for (TCustomGraphic* item : FSegment->FList)
    if (item->FGraphicType == TGraphicType::gtPath && RectsOverlap(item->GetDimRect(), FListTextsRect, 0.0001))
      ++count;
  return count;
}

void TListSegmentRule::DoExecute() {
  const int32_t listLines = FTextRuleCount;
  // This has to come first: the test for a single list line dereferences FFirstBulletText and runs
  // only while notList is still false.
  bool notList = FTextLineCount == 0 || listLines == 0 || FFirstBulletText == nullptr;
  if (!notList && listLines == 1)
    notList = FFirstBulletText->GetDimRect().Left - FSegment->GetDimRect().Left > 0.5 * FPage->FScaleY;
  // At least one line in twenty must be a list line: 2 of 40 pass, 2 of 41 do not.
  notList = notList || listLines * 20 < FTextLineCount || Absolut(TGraphicType::gtImage, 2) != 0 ||
            Absolut(TGraphicType::gtText, 0) < PathsListTextsOverlap();
  if (notList) {
    if (FSegment->GetProbability(TOutputType::otText) <= 0 && FTextCount > 0)
      FSegment->AddProbability(TOutputType::otText, 5);
    // Cancels whatever the list score had gathered and leaves it at -10: a score of 15 gets -25, a
    // score of -3 gets -7.
    CheckIndicator(true, static_cast<int16_t>(-FSegment->GetProbability(TOutputType::otList) - 10));
    return;
  }
  if (CheckIndicator(Absolut(TGraphicType::gtPath, 0) > 20, -5))
    CheckIndicator(Absolut(TGraphicType::gtPath, 2) > 20, -10);
  CheckIndicator(FTextLineCount == 1 && listLines == 1, 20);
  // Together this makes five points for each list line after the first: 2 lines give 5 + 0, 5
  // lines give 5 + 15.
  if (CheckIndicator(listLines > 1, 5)) CheckIndicator(true, static_cast<int16_t>((listLines - 2) * 5));
  CheckIndicator(FTextLinesOverlapCount > 0, -10);
  CheckIndicator(FSegment->FBorders.Contains(TPdfSegmentBorder::sbStrokeFrame), 3);
  CheckIndicator(FSegment->FBorders.Contains(TPdfSegmentBorder::sbFillFrame), 3);
  if (!CheckIndicator(PagePos() == TPagePosition::ppWholePage || PagePos() == TPagePosition::ppMain, 3))
    CheckIndicator(listLines == 1 && InHeaderOrFooter(), -5);
  CheckIndicator(true, static_cast<int16_t>(-FTextIsRotatedCount));
}

// Index

void TIndexSegmentRule::DoAnalyzeText(const TTextInfo& TextInfo) {
  CheckIndicator(TextInfo.IsListBullet, -5);
  // On a white background each text that is not pure black costs a point, so coloured text adds up
  // over the segment.
  CheckIndicator(HasWhiteBackground() && TextInfo.PdfText->FFontInfo.FColor.RGB != 0, -1);
}

void TIndexSegmentRule::DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) {
  CheckIndicator(TextlineInfo.OutputType == TOutputType::otTOC, -5);
  CheckIndicator(TextlineInfo.OutputType == TOutputType::otIndex, 5);
}

void TIndexSegmentRule::DoExecute() {
  // With 10 pages the last one gets 3 + 5, pages 1 to 3 get 3 - 5 and the rest 3. Shorter
  // documents gain and lose nothing here.
  if (CheckIndicator(DocPageCount() > 5, 3)) {
    if (!CheckIndicator(DocPageNmb() == DocPageCount(), 5))
      CheckIndicator(DocPageNmb() <= RoundThird(DocPageCount()), -5);
  }
  CheckIndicator(FTextLineCount < 5, -5);
  CheckIndicator(FTextIsRotatedCount > 0, -5);
  CheckIndicator(!HasWhiteBackground(), -5);
  CheckIndicator(Absolut(TGraphicType::gtImage, 0) > 0, -5);
  CheckIndicator(Absolut(TGraphicType::gtPath, 2) > 0, -10);
}

}  // namespace vl
