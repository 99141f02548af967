/*
 * Scores how likely a segment is a page header or footer. Texts and text lines are judged one at a
 * time and leave flags and counts behind, which the final scoring of the whole segment reads, so
 * the text methods have to run first. The evidence goes to the header score, and a scope object
 * carries the same change over to the footer score; the page position is what tells the two apart.
 * A second rule then looks at one of the two types alone and weighs its score so far and the sides
 * on which the segment has borders.
 */
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.Rules.h"
#include "analysis/Graphic.Segment.TextTests.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

constexpr char16_t kDateSeparators[] = {u'.', u'/', u'-', u':'};

// Adds every change of the clamped header score to the footer score when the scope ends.
class THeaderScoreTransfer {
 public:
  // The start score is read here, so the object has to exist before the first check whose points
  // it should carry over.
  explicit THeaderScoreTransfer(TPdfUntaggedSegment& segment)
      : FSegment(segment), FStart(segment.GetProbability(TOutputType::otHeader)) {}
  // The difference of the scores is passed on, not the sum of the points: if clamping lets a check
  // of 5 points raise the header score by 3, the footer score gets 3 as well.
  ~THeaderScoreTransfer() {
    const int32_t delta = FSegment.GetProbability(TOutputType::otHeader) - FStart;
    FSegment.AddProbability(TOutputType::otFooter, static_cast<int16_t>(delta));
  }
  // A copy would add the same change a second time when its own scope ends.
  THeaderScoreTransfer(const THeaderScoreTransfer&) = delete;
  THeaderScoreTransfer& operator=(const THeaderScoreTransfer&) = delete;

 private:
  TPdfUntaggedSegment& FSegment;
  int32_t FStart;
};

}  // namespace

void THeaderFooterSegmentRule::AddPagePosProbabilties(int16_t AHeaderValue, int16_t AFooterValue) {
  FSegment->AddProbability(TOutputType::otHeader, AHeaderValue);
  FSegment->AddProbability(TOutputType::otFooter, AFooterValue);
}

void THeaderFooterSegmentRule::DoExecute() {
  // These points differ between the two types, so they are given before the transfer object
  // exists; inside its scope the header's share would reach the footer too. Main and whole-page
  // segments get none.
  switch (PagePos()) {
    case TPagePosition::ppUndefined: AddPagePosProbabilties(-20, -20); break;
    case TPagePosition::ppHeader: AddPagePosProbabilties(5, -20); break;
    case TPagePosition::ppFooter: AddPagePosProbabilties(-20, 5); break;
    default: break;
  }
  if (!InHeaderOrFooter()) return;
  THeaderScoreTransfer transfer(*FSegment);
  ScoreCandidate();
}

void THeaderFooterSegmentRule::ScoreCandidate() {
  const int32_t countedPaths = Absolut(TGraphicType::gtPath, 0);
  const int32_t lineAndRectPaths = Absolut(TGraphicType::gtPath, 2);
  CheckIndicator(FTextIsRotatedCount > 0, -10);
  // More than three lines cost 5 points, and 10 more if the segment has no counted path, 15
  // together.
  if (CheckIndicator(FTextLineCount > 3, -5)) CheckIndicator(countedPaths == 0, -10);
  // One point is lost for each text that DoAnalyzeText found wider than half a page.
  CheckIndicator(true, static_cast<int16_t>(-FTextRuleCount));
  CheckIndicator(Absolut(TGraphicType::gtImage, 0) > 1, -3);
  CheckIndicator(SegmentHasGroups(), -5);
  CheckIndicator(FHasPageLabel && FHasDateTime, 2);
  CheckLogo();
  CheckIndicator(lineAndRectPaths > 5, -5);
  // With two or more paths, those that are not counted as lines or rectangles matter: 9 paths of
  // which 4 are such leave 5, which costs 5 points.
  if (!CheckIndicator(countedPaths < 2, 2)) CheckIndicator(countedPaths - lineAndRectPaths > 4, -5);
  CheckIndicator(FTextLineCount < 3, 3);
  CheckIndicator(FTextCount < 4, 3);
  CheckIndicator(Absolut(TGraphicType::gtText, 1) > 2 * FTextLineCount, 4);
  CheckIndicator(Proportion(TGraphicType::gtText, 2) > 0.5, 2);
  if (!FSegment->FBorders.Empty()) {
    CheckIndicator(FSegment->FBorders.Contains(TPdfSegmentBorder::sbStrokeFrame), 3);
    CheckIndicator(FSegment->FBorders.Contains(TPdfSegmentBorder::sbFillFrame), 1);
  }
}

// A single image earns a point and is then judged as a logo, either by the width of its segment or
// by its place at the right or left edge.
void THeaderFooterSegmentRule::CheckLogo() {
  if (!CheckIndicator(Absolut(TGraphicType::gtImage, 0) == 1, 1)) return;
  const TPdfRect segmentRect = FSegment->GetDimRect();
  if (Absolut(TGraphicType::gtImage, 2) == 1) {
    // The limit is three quarters of the page width.
    CheckIndicator(RectWidth(segmentRect) > 1.5 * FHalfPageWidth, -10);
    return;
  }
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FGraphicType != TGraphicType::gtImage) continue;
    const TPdfRect image = item->GetDimRect();
    const double tolerance = 0.1 * FPage->FScaleX;
    if (!CheckIndicator(std::fabs(image.Right - segmentRect.Right) <= tolerance, 2))
      CheckIndicator(image.Left - segmentRect.Left < tolerance, 2);
    return;
  }
}

void THeaderFooterSegmentRule::DoAnalyzeText(const TTextInfo& TextInfo) {
  if (!InHeaderOrFooter()) return;
  THeaderScoreTransfer transfer(*FSegment);
  TPdfText& text = *TextInfo.PdfText;
  const UnicodeString trimmed = Trim(text.FText);
  // A text taken as a page label is not read as a date as well.
  if (!CheckTextPageLabel(trimmed, text.FWordCount)) CheckTextDateTime(trimmed, text.FWordCount);
  const TPdfRect r = text.GetDimRect();
  const TPdfRect segmentRect = FSegment->GetDimRect();
  const double tolerance = 0.1 * FPage->FScaleX;
  // One aligned edge is enough; a text that fills the segment from edge to edge still earns 2
  // points, not 4.
  if (!CheckIndicator(std::fabs(r.Right - segmentRect.Right) <= tolerance, 2))
    CheckIndicator(std::fabs(r.Left - segmentRect.Left) <= tolerance, 2);
  if (RectWidth(r) > FHalfPageWidth) ++FTextRuleCount;
  // The penalties add up: a font above 14 scaled units costs 3 points, one above 20 costs 13.
  if (CheckIndicator(text.FFontSize > std::nearbyint(14 * FPage->FScaleY), -3))
    CheckIndicator(text.FFontSize > 20 * FPage->FScaleY, -10);
  CheckIndicator(TextInfo.IsListBullet, -5);
}

void THeaderFooterSegmentRule::DoAnalyzeTextLine(const TTextLineInfo& TextlineInfo) {
  if (!InHeaderOrFooter()) return;
  THeaderScoreTransfer transfer(*FSegment);
  CheckIndicator(TextlineInfo.OutputType == TOutputType::otTOC || TextlineInfo.OutputType == TOutputType::otList, -5);
  CheckIndicator(TextlineInfo.OutputType == TOutputType::otIndex, -5);
  CheckIndicator(TextlineInfo.ColCount > 3, 1);
}

bool THeaderFooterSegmentRule::CheckTextPageLabel(const UnicodeString& Text, int32_t WordCount) {
  if (FHasPageLabel) return false;
  if (WordCount == 1) {
    const bool number = CheckIndicator(IsNumberText(Text), 2);
    const bool pageText = CheckIndicator(WordIsPageText(Text), 3);
    // A word that passes both tests keeps its 5 points but does not count as the label, so the
    // search goes on and the word is still tried as a date.
    FHasPageLabel = number != pageText;
  } else if (WordCount == 2) {
    FHasPageLabel = CheckIndicator(PageLabelPageCombination(Text), 5);
  } else if (WordCount == 3) {
    // Spaces are removed so that a label of three parts, such as "1 / 3", is tested as the single
    // word "1/3".
    UnicodeString compact = Text;
    DeleteSpaces(compact);
    FHasPageLabel = CheckIndicator(WordIsPageText(compact), 3);
  } else {
    FHasPageLabel = CheckIndicator(PageLabelPageCombination(Text), 3);
  }
  return FHasPageLabel;
}

bool THeaderFooterSegmentRule::IsDateTimeValue(const UnicodeString& Word, char16_t Separator) {
  const int32_t points = DateTimeValuePoints(Word, Separator);
  return CheckIndicator(points > 0, static_cast<int16_t>(points));
}

void THeaderFooterSegmentRule::CheckTextDateTime(const UnicodeString& Text, int32_t WordCount) {
  if (FHasDateTime) return;
  UnicodeString rest = Text, word;
  for (int32_t w = 0; w < WordCount; ++w) {
    CutNextFromText(rest, u' ', word);
    for (char16_t separator : kDateSeparators) {
      if (!IsDateTimeValue(word, separator)) continue;
      FHasDateTime = true;
      // After a date the next word is tried as a time. It can add points, but its result is not
      // needed, as the flag is already set and stops the search in later texts.
      if (separator != u':') {
        CutNextFromText(rest, u' ', word);
        IsDateTimeValue(word, u':');
      }
      return;
    }
  }
}

void THeaderOrFooterSegmentRule::DoExecute() {
  if (!InHeaderOrFooter()) return;
  // This reads the score that earlier rules have built up, so the rule has to run after them.
  CheckIndicator(FSegment->GetProbability(FCheckedType) < 5, -5);
  const TPdfSegmentBorders borders = FSegment->FBorders;
  if (borders.Empty()) return;
  const bool header = FCheckedType == TOutputType::otHeader;
  // The near side faces the page content: the bottom of a header, the top of a footer. A border
  // there earns 5 points, or 3 if the far side has one too. Without it each other bordered side
  // costs 5, up to 15.
  const TPdfSegmentBorder near = header ? TPdfSegmentBorder::sbBottom : TPdfSegmentBorder::sbTop;
  const TPdfSegmentBorder far = header ? TPdfSegmentBorder::sbTop : TPdfSegmentBorder::sbBottom;
  if (CheckIndicator(borders.Contains(near), 5)) {
    CheckIndicator(borders.Contains(far), -2);
    return;
  }
  CheckIndicator(borders.Contains(far), -5);
  CheckIndicator(borders.Contains(TPdfSegmentBorder::sbLeft), -5);
  CheckIndicator(borders.Contains(TPdfSegmentBorder::sbRight), -5);
}

}  // namespace vl
