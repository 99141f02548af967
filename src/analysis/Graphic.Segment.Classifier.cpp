/*
 * Gives each segment of a page its output type, in the order Initialize, Execute, Merge. A tagged
 * segment takes the type that belongs to its structure element. An untagged one is taken apart
 * into texts, lines and images, which are shown to every rule in FRuleList before the rules are
 * executed on the segment. FSegment, FSegmentTexts, the collected lines and FPageNumbersAscend
 * describe one segment at a time and are refilled for the next. Merge then drops types the export
 * does not want and joins the untagged segments.
 */
#include "analysis/Graphic.Segment.Classifier.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.TextTests.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Path.h"

namespace vl {

namespace {

// Bounds the walk over the output types in FillRuleList and the rounds in PruneToOutputTypes, so
// both depend on it when TOutputType changes.
constexpr int32_t kClassifierOutputTypeCount = 11;

// The sides are inverted, left and top at the largest value, right and bottom at the smallest, so
// that the first rectangle united with it replaces all four.
TPdfRect ClassifierEmptyRect() { return TPdfRect{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0}; }

// An empty list gives 0 instead of a division by zero; 1 of 3 gives 33, and the clamp keeps the
// result within 0 to 100.
int32_t ClassifierPercent(int32_t done, int32_t count) {
  if (count <= 0) return 0;
  return std::clamp(static_cast<int32_t>(std::nearbyint(100.0 * done / count)), 0, 100);
}

}  // namespace

void TPdfCustomSegmentClassifier::Initialize(TGraphicPage* CurrentPage, TPdfSegmentList* ASegmentList) {
  FSegmentList = ASegmentList;
  FOutputTypes = CurrentPage->FOutputTypes;
  FProgress = CurrentPage->FProgress;
  // Comes last because the untagged classifier already hands FProgress on to its text list in
  // there.
  DoInitialize(CurrentPage);
}

std::unique_ptr<TPdfCustomSegmentClassifier> CreateClassifier(bool Tagged) {
  if (Tagged) return std::make_unique<TPdfTaggedSegmentClassifier>();
  return std::make_unique<TPdfUntaggedSegmentClassifier>();
}

// Untagged

TPdfUntaggedSegmentClassifier::TPdfUntaggedSegmentClassifier() { FSegmentTexts.FFreeObjects = true; }

TPdfUntaggedSegmentClassifier::~TPdfUntaggedSegmentClassifier() = default;

void TPdfUntaggedSegmentClassifier::DoInitialize(TGraphicPage* Page) {
  FPageScaleY = Page->FScaleY;
  FSegmentTexts.SetUseCharSpacing(Page->FGraphicObjects->FCharList->GetUseCharSpacing());
  FSegmentTexts.SetProgress(FProgress);
  FillRuleList(Page);
}

void TPdfUntaggedSegmentClassifier::FillRuleList(TGraphicPage* Page) {
  FRuleTypes = Page->FOutputTypes;
  // Contents, tables and lists are judged against each other, so wanting one of them brings in all
  // three. With lists alone exported, the contents rule is built as well, and a segment it wins
  // loses that type again in PruneToOutputTypes.
  if (FRuleTypes.Contains(TOutputType::otTOC) || FRuleTypes.Contains(TOutputType::otTable) ||
      FRuleTypes.Contains(TOutputType::otList)) {
    FRuleTypes.Include(TOutputType::otTOC);
    FRuleTypes.Include(TOutputType::otTable);
    FRuleTypes.Include(TOutputType::otList);
  }
  FRuleList.clear();
  // Stands first in the list, and as every loop over the rules runs in list order, it is served
  // before the separate header and footer rules.
  if (FRuleTypes.Contains(TOutputType::otHeader) || FRuleTypes.Contains(TOutputType::otFooter))
    FRuleList.push_back(std::make_unique<THeaderFooterSegmentRule>());
  for (int32_t k = 0; k < kClassifierOutputTypeCount; ++k) {
    const auto type = static_cast<TOutputType>(k);
    if (!FRuleTypes.Contains(type)) continue;
    std::unique_ptr<TCustomSegmentRule> rule;
    switch (type) {
      case TOutputType::otTOC: rule = std::make_unique<TTOCSegmentRule>(); break;
      case TOutputType::otHeader: rule = std::make_unique<THeaderSegmentRule>(); break;
      case TOutputType::otFooter: rule = std::make_unique<TFooterSegmentRule>(); break;
      case TOutputType::otText: rule = std::make_unique<TTextSegmentRule>(); break;
      case TOutputType::otList: rule = std::make_unique<TListSegmentRule>(); break;
      case TOutputType::otIndex: rule = std::make_unique<TIndexSegmentRule>(); break;
      case TOutputType::otTable:
        // Asks the page's own types, not the widened set: without table export no table rule is
        // built, though FRuleTypes still names the type for the other rules.
        if (Page->FOutputTypes.Contains(TOutputType::otTable)) rule = std::make_unique<TTableSegmentRule>();
        break;
      default: break;
    }
    if (rule) FRuleList.push_back(std::move(rule));
  }
  // Runs after the list is complete and passes the widened set, not the page's types.
  for (auto& rule : FRuleList) rule->Initialize(Page, FRuleTypes);
}

void TPdfUntaggedSegmentClassifier::DoExecute() {
  FSegmentList->SetClassifyIndicators();
  if (!FProgress->RaiseProgressDetailEvent(0)) return;
  FProgress->RaiseStatusDetailEvent(u"Strukturanalyse: Klassifizierung von Segmenten...");
  ClassifySegments();
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent(u"");
}

void TPdfUntaggedSegmentClassifier::ClassifySegments() {
  FSegmentList->SortTopLeft();
  const int32_t count = FSegmentList->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    // A false result ends the whole pass; the segments not yet reached keep the state they had.
    if (!FProgress->RaiseProgressDetailEvent(ClassifierPercent(i + 1, count))) return;
    FSegment = dynamic_cast<TPdfUntaggedSegment*>(FSegmentList->GetList(i));
    // A type that was set explicitly is not judged again.
    if (FSegment == nullptr || FSegment->IsExplicitOutput()) continue;
    for (auto& rule : FRuleList) {
      rule->FSegment = FSegment;
      // The reset is needed for segments without texts: ClassifySegmentTexts returns early for
      // them and never sets the text properties, so the previous segment's values would remain.
      rule->ResetTextProperties();
    }
    ClassifySegmentTexts();
    ClassifySegmentImages();
    // Only now have the rules seen all texts, lines and images of the segment, which their verdict
    // rests on.
    for (auto& rule : FRuleList) rule->Execute();
  }
}

bool TPdfUntaggedSegmentClassifier::GetSegmentTextsAsList() {
  FSegmentTexts.Clear();
  // Only joining words changes the texts, so only then does the list work on copies.
  const bool joinWords = FSegmentTexts.GetUseCharSpacing();
  // Copies belong to the list, while the segment's own texts must not be freed by it. Clear has to
  // run before the flag changes, so that the old contents are released under the ownership they
  // were added with.
  FSegmentTexts.FFreeObjects = joinWords;
  FSegment->ExtractTexts(FSegmentTexts, joinWords);
  if (FSegmentTexts.GetCount() == 0) return false;
  FSegmentTexts.SetPageRotation(FSegment->FPageRotation);
  if (joinWords) {
    FSegmentTexts.SetUseCharSpacing(false);
    FSegmentTexts.ProcessList(TListProcesses{TListProcess::lpTextConcatWords});
  }
  // Comes after the joining of words, so whole joined texts are compared with the fills.
  EliminateHiddenTexts();
  return !FProgress->GetAborted();
}

// A text goes when a filled path drawn with or after it contains it; the paths are ordered by
// z-order so that each text is compared only with those drawn no earlier.
void TPdfUntaggedSegmentClassifier::EliminateHiddenTexts() {
  FSegmentTexts.SortZOrder();
  // Brings the paths to the front of the list, which lets the loop stop at the first item of
  // another type.
  FSegment->SortGraphicType(TGraphicType::gtPath);
  std::vector<std::pair<int32_t, TPdfRect>> fills;
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FGraphicType != TGraphicType::gtPath) break;
    if (static_cast<TPdfPath*>(item)->FPathType == TPathType::ptStroke) continue;
    fills.emplace_back(item->GetZOrder(), item->GetDimRect());
  }
  std::stable_sort(fills.begin(), fills.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Runs backwards so that a deletion does not shift the texts still to be tested.
  for (int32_t k = FSegmentTexts.GetCount() - 1; k >= 0; --k) {
    TCustomGraphic* text = FSegmentTexts.GetList(k);
    // Finds the first fill whose z-order is not below the text's: with fills at 3, 7 and 9, a text
    // at 7 is tested against 7 and 9.
    const auto first = std::lower_bound(fills.begin(), fills.end(), text->GetZOrder(),
                                        [](const auto& fill, int32_t z) { return fill.first < z; });
    if (first == fills.end()) continue;
    const TPdfRect r = text->GetDimRect();
    if (std::any_of(first, fills.end(), [&r](const auto& fill) { return RectInsideWithin(r, fill.second, 0.001); }))
      FSegmentTexts.DeleteItem(k);
  }
}

bool TPdfUntaggedSegmentClassifier::StandsOnColouredFill(TPdfText& AText) const {
  const TPdfRect r = AText.GetDimRect();
  const int32_t z = AText.GetZOrder();
  return std::any_of(FSegment->FList.begin(), FSegment->FList.end(), [&](TCustomGraphic* item) {
    if (item->FGraphicType != TGraphicType::gtPath || item->GetZOrder() > z) return false;
    auto* path = static_cast<TPdfPath*>(item);
    return path->FPathType != TPathType::ptStroke &&
           !AreSimilarColors(path->FFill.FColor.RGB, AText.FFontInfo.FColor.RGB) &&
           RectInsideWithin(r, path->GetDimRect(), 1);
  });
}

// Sorts the texts by angle, base line and left edge, groups them into lines, and then passes each
// text and each finished line to the rules. The lines must be complete before the first is judged,
// because the page number test looks at all of them together.
void TPdfUntaggedSegmentClassifier::ClassifySegmentTexts() {
  if (!GetSegmentTextsAsList()) return;
  CollectLines();
  FSegmentTexts.SortAngleBaselineLeft(true, 0.01);
  int32_t numberCount = 0, rotatedCount = 0, overlapCount = 0;
  double previousBaseline = -1;
  std::vector<TLineTexts> lines(1);
  TPdfRect lineRect = ClassifierEmptyRect();
  const int32_t count = FSegmentTexts.GetCount();
  for (int32_t k = 0; k < count; ++k) {
    // A text in the background colour with no coloured fill beneath it is invisible, so it enters
    // neither the counts nor a line.
    TPdfText* text = FSegmentTexts.GetText(k);
    if (AreSimilarColors(text->FFontInfo.FColor.RGB, FSegment->FBackgroundColor) && !StandsOnColouredFill(*text))
      continue;
    const bool isNumber = TextContainsNumber(text->FText);
    if (isNumber) ++numberCount;
    const double angle = NormalizeAngle(FSegmentTexts.FPageRotation + text->FFontInfo.FAngle);
    // The angle leads the sort order, so the first text turned by more than one degree ends the
    // walk; neither it nor those after it join a line.
    if (std::fabs(angle) > 1) {
      rotatedCount = count - k - 1;
      break;
    }
    const TPdfRect r = text->GetDimRect();
    if (text->FBaseLine.Y - previousBaseline > FPageScaleY) {
      bool vertLine = false;
      if (!lines.back().empty()) {
        // The text starts above the previous base line, so the two overlap in height. If it stands
        // to the right behind a vertical line it is taken as a neighbouring cell and stays in the
        // current line; otherwise it counts as an overlap.
        if (r.Top < previousBaseline) {
          if (r.Left > lineRect.Right) vertLine = VertLineBetween(lineRect, r);
          if (!vertLine) ++overlapCount;
        }
        if (!vertLine) lines.emplace_back();
      }
      if (!vertLine) lineRect = ClassifierEmptyRect();
      previousBaseline = text->FBaseLine.Y;
    }
    lines.back().push_back({text, false, isNumber});
    lineRect = UnionPdfRect(lineRect, r);
  }
  // A line's texts whose base lines differ by a little are read from left to right.
  for (TLineTexts& line : lines) {
    std::stable_sort(line.begin(), line.end(), [](const TLineText& A, const TLineText& B) {
      return A.Text->GetDimRect().Left < B.Text->GetDimRect().Left;
    });
    // Set only after the sort by left edge, as that decides which text opens the line.
    if (!line.empty()) line.front().IsFirstOfLine = true;
  }
  // ClassifyTextLine reads this flag, so it has to be known before the first line is classified.
  FPageNumbersAscend = ContentsPageNumbersAscend(lines);
  std::vector<TPdfText*> items;
  for (const TLineTexts& line : lines) {
    items.clear();
    for (const TLineText& text : line) {
      TTextInfo info;
      info.PdfText = text.Text;
      info.IsFirstOfLine = text.IsFirstOfLine;
      info.IsNumber = text.IsNumber;
      // A bullet inside a line does not count here, while ClassifyTextLine accepts one in any
      // place.
      info.IsListBullet = text.IsFirstOfLine && text.Text->FBulletType != TBulletType::btNone;
      for (auto& rule : FRuleList) rule->AnalyzeText(info);
      items.push_back(text.Text);
    }
    ClassifyTextLine(items);
  }
  for (auto& rule : FRuleList) rule->SetTextProperties(numberCount, rotatedCount, overlapCount);
}

// Counts how often the page number falls from one contents-like line to the next. 3, 7, 12, 1, 5
// falls once and passes; 40, 12, 30, 8 falls twice and does not. Equal numbers are no fall, and a
// segment without such lines passes.
bool TPdfUntaggedSegmentClassifier::ContentsPageNumbersAscend(const std::vector<TLineTexts>& ALines) {
  std::vector<TPdfText*> items;
  int32_t previous = 0, falls = 0;
  for (const TLineTexts& line : ALines) {
    items.clear();
    for (const TLineText& text : line) items.push_back(text.Text);
    UnicodeString page, text;
    // Joined with tabs just as in ClassifyTextLine, because IsTOC_TextPathText takes what follows
    // the last tab as the page number.
    for (TPdfText* item : items) text += (text.empty() ? u"" : u"\t") + item->FText;
    if (!IsTypicTOCTextline(items, text, &page)) continue;
    int32_t value = 0;
    // Of a number such as 12-3 only the 12 is compared. A page that does not read as an integer is
    // passed over and leaves the previous value in place.
    if (!TryTextToInt32(page.substr(0, page.find(u'-')), value)) continue;
    falls += value < previous;
    previous = value;
  }
  // The page numbers of a table of contents run up, once over again at most where its parts begin.
  return falls <= 1;
}

void TPdfUntaggedSegmentClassifier::ClassifyTextLine(const std::vector<TPdfText*>& Items) {
  if (Items.empty()) return;
  TTextLineInfo info;
  TPdfText* previous = Items[0];
  info.OutputType = previous->FBulletType != TBulletType::btNone ? TOutputType::otList : TOutputType::otNone;
  // One tab between each two texts plus their lengths, so the line text is built without growing:
  // lengths 5, 4 and 2 need 13.
  size_t length = Items.size() - 1;
  for (const TPdfText* text : Items) length += text->FText.size();
  info.LineText.reserve(length);
  info.LineText += previous->FText;
  info.WordCount = previous->FWordCount;
  TPdfRect r0 = previous->GetDimRect();
  info.DimRect = r0;
  int32_t vertLineCount = 0;
  for (size_t k = 1; k < Items.size(); ++k) {
    TPdfText* text = Items[k];
    const TPdfRect r = text->GetDimRect();
    if (text->FBulletType != TBulletType::btNone) info.OutputType = TOutputType::otList;
    info.LineText += u'\t';
    info.LineText += text->FText;
    const double gap = r.Left - previous->GetDimRect().Right;
    const double tabWidth = GetTabWidth(*previous);
    // A gap may count twice: with a tab width of 10, a gap of 12 is a tab, and one of 60 is a tab
    // and a column.
    if (gap > tabWidth) {
      ++info.TabCount;
      if (gap > 5 * tabWidth) ++info.ColCount;
    }
    if (VertLineBetween(r0, r)) ++vertLineCount;
    // Only the right edge moves on; top and bottom stay those of the first text, so every vertical
    // line is measured against that text's height.
    r0.Right = r.Right;
    info.WordCount += text->FWordCount;
    info.DimRect = UnionPdfRect(info.DimRect, r);
    previous = text;
  }
  // More than three tabs speak against a list entry. The type falls back to none, so the line can
  // still pass as a contents or index line below.
  if (info.OutputType == TOutputType::otList && info.TabCount > 3) info.OutputType = TOutputType::otNone;
  // A vertical line between the texts marks table cells, which rules out both a contents and an
  // index line.
  if (info.OutputType == TOutputType::otNone && vertLineCount == 0) {
    if (FPageNumbersAscend && IsTypicTOCTextline(Items, info.LineText))
      info.OutputType = TOutputType::otTOC;
    else if (IsTypicIndexTextLine(Items))
      info.OutputType = TOutputType::otIndex;
  }
  info.TextsCount = static_cast<int32_t>(Items.size());
  // Lines left without a type are passed on as well, with their tab, column and word counts.
  for (auto& rule : FRuleList) rule->AnalyzeTextLine(info);
}

void TPdfUntaggedSegmentClassifier::ClassifySegmentImages() {
  if (FSegment->GetAbsolut(TGraphicType::gtImage, 0) == 0) return;
  // Puts the images first, so the loop can stop at the first other item; the check above spares
  // segments without images the sort.
  FSegment->SortGraphicType(TGraphicType::gtImage);
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FGraphicType != TGraphicType::gtImage) break;
    const TPdfRect r = item->GetDimRect();
    for (auto& rule : FRuleList) rule->AnalyzeImageDimRect(r);
  }
}

// The vertical lines of the segment: the middle of a vertical line path, both sides of a
// rectangle, ordered by position so that a gap finds the lines inside it directly. The horizontal
// lines are kept apart, as every text line asks for them.
void TPdfUntaggedSegmentClassifier::CollectLines() {
  FVertLines.clear();
  FHorzLines.clear();
  FSegment->SortGraphicType(TGraphicType::gtPath);
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FGraphicType != TGraphicType::gtPath) break;
    auto* path = static_cast<TPdfPath*>(item);
    const TPdfRect pr = path->GetDimRect();
    const TVisualForm form = path->GetVisualForm();
    if (form == TVisualForm::vfHorzLine) FHorzLines.push_back(pr);
    if (form == TVisualForm::vfVertLine) FVertLines.push_back({(pr.Left + pr.Right) / 2, pr.Top, pr.Bottom});
    if (form == TVisualForm::vfRect || form == TVisualForm::vfRoundedRect) {
      FVertLines.push_back({pr.Left, pr.Top, pr.Bottom});
      FVertLines.push_back({pr.Right, pr.Top, pr.Bottom});
    }
  }
  // A line without a position lies in no gap.
  std::erase_if(FVertLines, [](const TVertLine& line) { return std::isnan(line.X); });
  // VertLineBetween searches by bisection and relies on this order. A NaN position would break the
  // ordering the sort requires, so those had to go first.
  std::stable_sort(FVertLines.begin(), FVertLines.end(),
                   [](const TVertLine& a, const TVertLine& b) { return a.X < b.X; });
}

bool TPdfUntaggedSegmentClassifier::VertLineBetween(const TPdfRect& RectA, const TPdfRect& RectB) {
  // The segment leaves the classification in the order this test puts it in.
  FSegment->SortGraphicType(TGraphicType::gtPath);
  // Both bounds are strict: between a right edge at 100 and a left edge at 140, a line at 120
  // counts, but those at 100 and 140 do not. The line must also reach beyond RectA at top and
  // bottom.
  const auto first = std::upper_bound(FVertLines.begin(), FVertLines.end(), RectA.Right,
                                      [](double x, const TVertLine& line) { return x < line.X; });
  const auto last = std::lower_bound(FVertLines.begin(), FVertLines.end(), RectB.Left,
                                     [](const TVertLine& line, double x) { return line.X < x; });
  // Compares with < because first can lie behind last when the rectangles overlap; the loop then
  // does not run at all.
  for (auto it = first; it < last; ++it)
    if (it->Top < RectA.Top && it->Bottom > RectA.Bottom) return true;
  return false;
}

bool TPdfUntaggedSegmentClassifier::IsTypicTOCTextline(const std::vector<TPdfText*>& Items,
                                                       const UnicodeString& LineText, UnicodeString* APage) {
  const TPagePosition pos = FSegment->FPagePos;
  if (Items.size() < 2 || pos == TPagePosition::ppHeader || pos == TPagePosition::ppFooter ||
      !IsWhiteBackground(FSegment->FBackgroundColor))
    return false;
  TPdfRect lineRect = Items[0]->GetDimRect();
  for (TPdfText* text : Items) lineRect = UnionPdfRect(lineRect, text->GetDimRect());
  // The base line replaces the lower edge because IsTOC_TextPathText looks for the drawn leader
  // around it.
  lineRect.Bottom = Items[0]->FBaseLine.Y;
  UnicodeString page;
  // The forms are tried in turn and the first that fits supplies the page. If that page then fails
  // the test below, the remaining forms are not tried.
  if (!IsTOC_TextDotText(LineText, page) && !IsTOC_TextPathText(LineText, lineRect, page) &&
      !IsTOC_TextSpaceText(Items, page))
    return false;
  // Written before the last test, so a caller may use the page only when the result is true.
  if (APage) *APage = page;
  return IsTOCPageNumberText(page) && !IsRowOfFigures(Items);
}

// A contents entry has one page number and its title, after a section number at most: a line with
// numbers after two or more wide gaps is a row of figures, and one whose title a wide gap parts from
// a further text before the number is a row of cells.
bool TPdfUntaggedSegmentClassifier::IsRowOfFigures(const std::vector<TPdfText*>& Items) {
  int32_t figures = 0;
  for (size_t k = 1; k < Items.size(); ++k) {
    TPdfText& previous = *Items[k - 1];
    if (Items[k]->GetDimRect().Left - previous.GetDimRect().Right <= 2.0 / 3.0 * previous.FBounds.Height) continue;
    UnicodeString text = Items[k]->FText;
    DeleteSpaces(text);
    figures += TextContainsNumber(text);
    const bool afterLabel = !previous.FText.empty() && previous.FText.back() >= u'0' && previous.FText.back() <= u'9';
    if (k + 1 < Items.size() && !afterLabel) return true;
  }
  return figures >= 2;
}

bool TPdfUntaggedSegmentClassifier::IsTOC_TextPathText(const UnicodeString& S, const TPdfRect& LR,
                                                       UnicodeString& APageText) {
  const TPdfRect segmentRect = FSegment->GetDimRect();
  // The line has to fill most of the segment: at a width of 400 it must be wider than 320.
  if (LR.Right - LR.Left <= 0.8 * (segmentRect.Right - segmentRect.Left)) return false;
  const auto underLine = [&LR](const TPdfRect& pr) {
    // With the base line at 200, the path must end below 200 and start above 206, and may stick
    // out by 8 at either side.
    return pr.Bottom > LR.Bottom && pr.Top < LR.Bottom + 6 && pr.Left >= LR.Left - 8 && pr.Right <= LR.Right + 8;
  };
  // Exactly one such line is accepted; a second one beneath the text rejects the form.
  if (std::count_if(FHorzLines.begin(), FHorzLines.end(), underLine) != 1) return false;
  const int32_t tab = GetLastTabPos(S);
  if (tab < 0) return false;
  APageText = S.substr(static_cast<size_t>(tab) + 1);
  DeleteSpaces(APageText);
  return true;
}

bool TPdfUntaggedSegmentClassifier::IsTOC_TextSpaceText(const std::vector<TPdfText*>& Items,
                                                        UnicodeString& APageText) {
  TPdfText* last = Items.back();
  TPdfText* previous = Items[Items.size() - 2];
  // Needs at least two texts, which IsTypicTOCTextline has checked. After a text 12 high the gap
  // must exceed 8.
  if (last->GetDimRect().Left - previous->GetDimRect().Right <= 2.0 / 3.0 * previous->FBounds.Height) return false;
  APageText = last->FText;
  DeleteSpaces(APageText);
  return true;
}

bool TPdfUntaggedSegmentClassifier::IsTypicIndexTextLine(const std::vector<TPdfText*>& Items) {
  if (Items.size() < 2) return false;
  // Only a text opening with a bracket can be a label; the test works on a copy.
  const UnicodeString& text = Items[0]->FText;
  if (text.empty() || (text.front() != u'(' && text.front() != u'[')) return false;
  UnicodeString first = text;
  return IsIndexLetterOrDecimal(u'(', u')', first) || IsIndexLetterOrDecimal(u'[', u']', first);
}

void TPdfUntaggedSegmentClassifier::PruneToOutputTypes(TPdfUntaggedSegment& Segment) {
  // Each round removes one type's score or its explicit choice, so the types bound the rounds.
  for (int32_t round = 0; round <= 2 * kClassifierOutputTypeCount; ++round) {
    // Each pass asks for the best remaining type. With table at 60, text at 40 and only text
    // exported, the first round takes the table score away and the second stops at text.
    const TOutputType type = Segment.GetOutputType();
    if (type == TOutputType::otNone || FOutputTypes.Contains(type)) return;
    if (Segment.IsExplicitOutput()) {
      Segment.SetExplicitOutputType(TOutputType::otNone);
      return;
    }
    // A type reported without a score cannot be lowered by subtraction, so the explicit field is
    // cleared directly; otherwise the same type would come back each round.
    if (Segment.GetProbability(type) == 0)
      Segment.FExplicitOutputType = TOutputType::otNone;
    else
      Segment.AddProbability(type, static_cast<int16_t>(-Segment.GetProbability(type)));
  }
  Segment.SetExplicitOutputType(TOutputType::otNone);
}

void TPdfUntaggedSegmentClassifier::DoMerge() {
  for (int32_t i = 0; i < FSegmentList->GetCount(); ++i)
    if (auto* segment = dynamic_cast<TPdfUntaggedSegment*>(FSegmentList->GetList(i))) PruneToOutputTypes(*segment);
  // Joins the segments only after pruning, so that it works on types the export wants.
  FSegmentList->MergeUntaggedAfterClassify();
}

}  // namespace vl

namespace vl {

namespace {

// Headings of every level and paragraphs all become text; a structure type not named here gives no
// type.
TOutputType OutputTypeOfStructure(TStructElementType Type) {
  switch (Type) {
    case TStructElementType::setTOC: return TOutputType::otTOC;
    case TStructElementType::setIndex: return TOutputType::otIndex;
    case TStructElementType::setHeading:
    case TStructElementType::setHeadingLevel1:
    case TStructElementType::setHeadingLevel2:
    case TStructElementType::setHeadingLevel3:
    case TStructElementType::setHeadingLevel4:
    case TStructElementType::setHeadingLevel5:
    case TStructElementType::setHeadingLevel6:
    case TStructElementType::setParagraph: return TOutputType::otText;
    case TStructElementType::setList: return TOutputType::otList;
    case TStructElementType::setTable: return TOutputType::otTable;
    default: return TOutputType::otNone;
  }
}

}  // namespace

void TPdfTaggedSegmentClassifier::DoExecute() {
  for (int32_t i = 0; i < FSegmentList->GetCount(); ++i) {
    TPdfCustomSegment* segment = FSegmentList->GetList(i);
    if (segment->IsExplicitOutput()) continue;
    auto* tagged = dynamic_cast<TPdfTaggedSegment*>(segment);
    TOutputType type = TOutputType::otNone;
    if (tagged != nullptr && tagged->FStructElement != nullptr)
      type = OutputTypeOfStructure(tagged->FStructElement->GetStructureType());
    if (!FOutputTypes.Contains(type)) type = TOutputType::otNone;
    // Set even when the type is none, as for a segment without a structure element or with a type
    // that is not exported.
    segment->SetExplicitOutputType(type);
  }
}

}  // namespace vl
