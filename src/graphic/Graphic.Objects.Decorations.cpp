// Underlines, strike-outs and highlights drawn as paths become attributes of the texts they mark,
// and rules typed as runs of dashes or underscores become line paths.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/Graphic.TextList.h"

namespace vl {

namespace {

constexpr double kDecorLineTolerance = 0.01;
// The next piece of a run may start less than this far from the run's end, on either side;
// kDecorTextReach is the like limit between the ends of a run and those of its texts.
constexpr double kDecorRunOverlap = 2;
constexpr double kDecorTextReach = 3;

bool DecorKindIsLine(TAttributeKind AKind) { return AKind != TAttributeKind::akHighlight; }

// Over the texts from each index on, the highest top; over those before it, the lowest bottom and
// baseline. A NaN counts as reaching everywhere. The passes change no text's box: one fill serves all.
struct TTextExtents {
  TTextExtents(TPdfTextList& ATexts, int32_t ALastIndex);
  std::vector<double> HighestTopFrom, LowestBottomBefore, LowestBaselineBefore;
};

TTextExtents::TTextExtents(TPdfTextList& ATexts, int32_t ALastIndex) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const auto count = static_cast<size_t>(ALastIndex) + 1;
  // Each array has one entry more than there are texts, for the empty range. Y grows downwards, so
  // tops 10, 30, 20 give 10, 20, 20, inf, and bottoms 20, 40, 30 give -inf, 20, 40, 40.
  HighestTopFrom.assign(count + 1, inf);
  LowestBottomBefore.assign(count + 1, -inf);
  LowestBaselineBefore.assign(count + 1, -inf);
  for (size_t k = count; k-- > 0;) {
    const double top = ATexts.GetText(static_cast<int32_t>(k))->GetDimRect().Top;
    HighestTopFrom[k] = std::min(std::isnan(top) ? -inf : top, HighestTopFrom[k + 1]);
  }
  for (size_t k = 0; k < count; ++k) {
    TPdfText& text = *ATexts.GetText(static_cast<int32_t>(k));
    const double bottom = text.GetDimRect().Bottom, baseline = text.FBaseLine.Y;
    LowestBottomBefore[k + 1] = std::max(std::isnan(bottom) ? inf : bottom, LowestBottomBefore[k]);
    LowestBaselineBefore[k + 1] = std::max(std::isnan(baseline) ? inf : baseline, LowestBaselineBefore[k]);
  }
}

// One search for a kind of decoration over the page's paths.
class TDecorationPass {
 public:
  // Keeps references to AObjects and AExtents, which must outlive the pass. ALastIndex is the last
  // text that takes part, itself included.
  TDecorationPass(TGraphicObjects& AObjects, TAttributeKind AKind, TPdfOutputFormat AFormat, int32_t ALastIndex,
                  const TTextExtents& AExtents)
      : FObjects(AObjects), FKind(AKind), FFormat(AFormat), FLastIndex(ALastIndex), FExtents(AExtents) {}

  void Run();

 private:
  TPdfPath& PathAt(int32_t i) const { return *FObjects.FPathList->GetPath(i); }
  TPdfText& TextAt(int32_t i) const { return *static_cast<TPdfText*>(FObjects.FCharList->GetList(i)); }
  bool PathAsProperty(TPdfPath& APath, bool AFirst);
  bool RectIsHighlight(TPdfPath& APath, const TPdfRect& R);
  bool GetNextPathsWithProperties(int32_t& Index);
  bool CanBePropertyText(TPdfText& T, const TPdfRect& TR) const;
  bool TextHasPropertyPosY(TPdfText& T, const TPdfRect& TR) const;
  bool PassesTextTests(TPdfText& T) const {
    const TPdfRect r = T.GetDimRect();
    return CanBePropertyText(T, r) && TextHasPropertyPosY(T, r);
  }
  int32_t GetTextStart();
  int32_t GetTextEnd(int32_t S);
  void ResetZList();
  // The first index from which a text may take the run: none before it reaches down to it.
  int32_t FirstTextReachingRun() const;

  TGraphicObjects& FObjects;
  TAttributeKind FKind;
  TPdfOutputFormat FFormat;
  int32_t FLastIndex;
  const TTextExtents& FExtents;
  int32_t FTextPos = 0;
  TPdfRect FRunRect;
  int32_t FRunZOrder = 0;
  TPostscriptColor FRunColor;
  TVisualForm FRunForm = TVisualForm::vfUnknown;
  std::unique_ptr<TPdfPathList> FZList;
};

// A text wholly above the run, its baseline not below it, fails the tests without ending the search.
int32_t TDecorationPass::FirstTextReachingRun() const {
  const auto above = [this](size_t m) {
    const double bottom = FExtents.LowestBottomBefore[m];
    // The baseline condition matters because GetTextStart gives up at a text whose baseline lies
    // below the run; such a text must not be skipped.
    return bottom + 2 <= FRunRect.Top && bottom < FRunRect.Top && FExtents.LowestBaselineBefore[m] <= FRunRect.Bottom;
  };
  // The extents can only grow with the index, so the condition turns from true to false once at
  // most, and a binary search finds that place.
  size_t low = 0, high = FExtents.LowestBottomBefore.size() - 1;  // above(low) holds
  while (low < high) {
    // Rounded up so that the search advances: with low 3 and high 4 it tests 4, whereas 3 would
    // repeat forever.
    const size_t mid = low + (high - low + 1) / 2;
    if (above(mid))
      low = mid;
    else
      high = mid - 1;
  }
  return static_cast<int32_t>(low);
}

// Only highlights need to know what lies beneath a path. The z-ordered list does not free its
// paths, and it must be rebuilt whenever paths are deleted, or it would still refer to them.
void TDecorationPass::ResetZList() {
  if (FKind != TAttributeKind::akHighlight) return;
  FZList = std::make_unique<TPdfPathList>();
  FZList->FFreeObjects = false;
  FZList->Assign(*FObjects.FPathList);
  FZList->SortZOrder();
}

void TDecorationPass::Run() {
  ResetZList();
  FTextPos = 0;
  TPdfPathList& paths = *FObjects.FPathList;
  // Brings the pieces of one line next to each other, which GetNextPathsWithProperties relies on.
  paths.SortTopLeft();
  int32_t i = 0;
  while (i < paths.GetCount()) {
    // This call also stores the colour and form that the further pieces of the run are compared
    // with.
    if (!PathAsProperty(PathAt(i), true)) {
      ++i;
      continue;
    }
    const int32_t first = i;
    int32_t last = i;
    int32_t start = -1, end = -1;
    // The steps depend on each other from left to right: the run's rectangle must be complete
    // before texts are sought. Even on failure last has moved to the end of the run, so the whole
    // run is skipped.
    if (!GetNextPathsWithProperties(last) || (start = GetTextStart()) == -1 || (end = GetTextEnd(start)) == -1) {
      i = last + 1;
      continue;
    }
    const bool wavy = FRunForm == TVisualForm::vfPolyLine || FRunForm == TVisualForm::vfFreeForm;
    // Each text receives the rectangle of the whole run; the last argument marks the final text.
    for (int32_t k = start; k <= end; ++k) TextAt(k).AddAttribute(FKind, FRunRect, FRunColor, wavy, k == end);
    // Needs the z orders of the paths, so it comes before their deletion.
    for (int32_t p = first; p <= last; ++p)
      FObjects.FCharList->PreserveAttributesZOrderChain(FKind, PathAt(p).GetZOrder());
    // The index i stays, as the path after the run moves to this place.
    paths.DeleteItemRange(first, last - first + 1);
    ResetZList();
    FTextPos = end + 1;
  }
  FZList.reset();
}

bool TDecorationPass::RectIsHighlight(TPdfPath& APath, const TPdfRect& R) {
  // A black fill is not taken for a highlight.
  if ((APath.FFill.FColor.RGB & 0xFFFFFFu) == 0) return false;
  int32_t at = FZList->GetIndexByZOrder(APath.GetZOrder());
  // Looks at the paths beneath, nearest first. The first one that does not overlap, or is not a
  // plain fill, settles the matter in favour of a highlight, as does reaching the bottom.
  for (int32_t j = at - 1; j >= 0; --j) {
    auto* below = static_cast<TPdfPath*>(FZList->GetList(j));
    const TPdfRect g = below->GetDimRect();
    if (!RectsOverlap(g, R, 0.1) || below->FPathType != TPathType::ptFill) return true;
    // True when the lower fill lies within R: for 10..20 inside 0..30 the larger left edge is 10,
    // that of the lower fill. A rectangle that covers a smaller fill is no highlight.
    const bool inside = std::fabs(std::max(g.Left, R.Left) - g.Left) < 0.01 &&
                        std::fabs(std::max(g.Top, R.Top) - g.Top) < 0.01 &&
                        std::fabs(std::min(g.Right, R.Right) - g.Right) < 0.01 &&
                        std::fabs(std::min(g.Bottom, R.Bottom) - g.Bottom) < 0.01;
    if (inside) return false;
    // A fill of the same width that ends where R begins, or begins where R ends, makes R one of
    // several stacked areas rather than a highlight.
    if (std::fabs(g.Left - R.Left) < 0.1 && std::fabs(g.Right - R.Right) < 0.1 &&
        (std::fabs(g.Bottom - R.Top) < 0.1 || std::fabs(g.Top - R.Bottom) < 0.1))
      return false;
  }
  return true;
}

// With AFirst, tests whether the path can begin a run and stores its colour and form; otherwise
// tests whether it can continue the run begun before.
bool TDecorationPass::PathAsProperty(TPdfPath& APath, bool AFirst) {
  if (APath.FShapesList.size() != 1) return false;
  const TPdfRect R = APath.GetDimRect();
  // A line of 3 units or more in height is too thick for an underline or strike-out.
  if (DecorKindIsLine(FKind) && R.Bottom - R.Top >= 3) return false;
  if (APath.FGroupRegion) return false;
  TPostscriptColor color = APath.GetUseOutline() ? APath.FOutline.Color : APath.FFill.FColor;
  const TVisualForm form = APath.GetVisualForm();
  bool result = false;
  switch (form) {
    case TVisualForm::vfHorzLine:
      result = DecorKindIsLine(FKind);
      break;
    case TVisualForm::vfPointLine:
      // A single point can continue a run, as in a dotted line, but not begin one.
      result = !AFirst;
      break;
    case TVisualForm::vfRect:
      if (APath.GetUseOutline()) return false;
      color = APath.FFill.FColor;
      result = DecorKindIsLine(FKind) || RectIsHighlight(APath, R);
      break;
    case TVisualForm::vfPolyLine:
    case TVisualForm::vfFreeForm:
      // Waves count just as underlines for Word output.
      result = FFormat == TPdfOutputFormat::ofWord && FKind == TAttributeKind::akUnderline && APath.IsWave();
      break;
    default:
      return false;
  }
  if (!result) return false;
  if (AFirst) {
    FRunColor = color;
    FRunForm = form;
    return true;
  }
  return color.RGB == FRunColor.RGB && SamePostscriptColor(color, FRunColor, true) &&
         (form == FRunForm || form == TVisualForm::vfPointLine);
}

// Extends the run that begins at Index to the right and moves Index to its last path. False means
// that the run is unusable, though Index has still advanced past its pieces.
bool TDecorationPass::GetNextPathsWithProperties(int32_t& Index) {
  TPdfPathList& paths = *FObjects.FPathList;
  if (Index < 0 || Index >= paths.GetCount()) return false;
  FRunZOrder = PathAt(Index).GetZOrder();
  FRunRect = PathAt(Index).GetDimRect();
  bool result = true;
  for (int32_t j = Index + 1; j < paths.GetCount(); ++j) {
    TPdfPath& path = PathAt(j);
    if (!PathAsProperty(path, false)) break;
    const TPdfRect r = path.GetDimRect();
    if (std::fabs(r.Top - FRunRect.Top) >= kDecorLineTolerance ||
        std::fabs(r.Bottom - FRunRect.Bottom) >= kDecorLineTolerance)
      break;
    // For a run ending at 50, a piece starting at 51.5 joins and one at 53 ends the run. One
    // starting at 47 is consumed but makes the run unusable.
    if (std::fabs(r.Left - FRunRect.Right) >= kDecorRunOverlap) {
      if (r.Left > FRunRect.Right) break;
      result = false;
    }
    Index = j;
    FRunRect.Right = r.Right;
    // The lowest z order stands for the run, so a struck text must lie beneath all its pieces.
    FRunZOrder = std::min(FRunZOrder, path.GetZOrder());
  }
  return result;
}

bool TDecorationPass::CanBePropertyText(TPdfText& T, const TPdfRect& TR) const {
  // In PDF, render modes 0 to 2 fill, stroke or do both; from 3 on the text is invisible or used
  // for clipping.
  if (T.FTextRender >= 3 || FRunRect.Bottom < TR.Top) return false;
  // An underline may lie a little below the text's box; how far is checked in TextHasPropertyPosY.
  if (FKind != TAttributeKind::akUnderline && FRunRect.Top > TR.Bottom) return false;
  // A strike-out is painted over its text, a highlight beneath it.
  if (FKind == TAttributeKind::akStrikeout && T.GetZOrder() > FRunZOrder) return false;
  if (FKind == TAttributeKind::akHighlight && T.GetZOrder() < FRunZOrder) return false;
  if (FKind == TAttributeKind::akStrikeout || (FKind == TAttributeKind::akUnderline && FFormat == TPdfOutputFormat::ofPdf)) {
    const TColor run = FRunColor.RGB;
    // Compares the run with the colour the text is really painted in, and with both when it is
    // filled and stroked.
    switch (T.FTextRender) {
      case 0:
        return AreSimilarColors(run, T.FFontInfo.FColor.RGB);
      case 1:
        return AreSimilarColors(run, T.FFontInfo.FOutlineColor.RGB);
      default:
        return AreSimilarColors(run, T.FFontInfo.FColor.RGB) && AreSimilarColors(run, T.FFontInfo.FOutlineColor.RGB);
    }
  }
  return true;
}

bool TDecorationPass::TextHasPropertyPosY(TPdfText& T, const TPdfRect& TR) const {
  bool result = false;
  switch (FKind) {
    case TAttributeKind::akUnderline:
      // With the baseline at 100 and the box ending at 103, the run's top must lie between 99.5
      // and 105.
      result = FRunRect.Top - T.FBaseLine.Y > -0.5 && TR.Bottom + 2 > FRunRect.Top;
      break;
    case TAttributeKind::akStrikeout: {
      const double d = T.FBaseLine.Y - T.FBounds.Top;
      // The run must lie between 50 and 80 percent of the way from the top to the baseline: for
      // top 90 and baseline 100, between 95 and 98.
      result = T.FBounds.Top + 0.5 * d < FRunRect.Top && FRunRect.Top < T.FBounds.Top + 0.8 * d;
      break;
    }
    case TAttributeKind::akHighlight: {
      const double h = T.FBounds.Height / 3, dTop = TR.Top - FRunRect.Top, dBottom = FRunRect.Bottom - TR.Bottom;
      return -T.FFontSize / 12 < dTop && dTop < h && dBottom < h;
    }
  }
  const double thickness = FRunRect.Bottom - FRunRect.Top;
  if (result && thickness > 2) result = thickness < T.FFontSize * 0.25;
  return result;
}

int32_t TDecorationPass::GetTextStart() {
  // Right end of the preceding text if that one fitted. A run may also begin at the gap behind it:
  // with that end at 100 and the run at 101, a text starting at 108 is still taken.
  double lastRight = -1;
  if (FTextPos > 0) {
    // The position may be one past the last text. From there the search goes back to a text wholly
    // above the run, since a second run on the same line can mark texts further left.
    FTextPos = std::min(FTextPos, FLastIndex);
    while (FTextPos > 0 && TextAt(FTextPos).GetDimRect().Bottom >= FRunRect.Top) --FTextPos;
  }
  for (int32_t k = std::max(FTextPos, FirstTextReachingRun()); k <= FLastIndex; ++k) {
    // Below the run no text can take it.
    if (FExtents.HighestTopFrom[static_cast<size_t>(k)] > FRunRect.Bottom) return -1;
    TPdfText& T = TextAt(k);
    const TPdfRect TR = T.GetDimRect();
    if (!CanBePropertyText(T, TR)) {
      lastRight = -1;
    } else if (!TextHasPropertyPosY(T, TR)) {
      // The texts are sorted by baseline, so no later one on this sort can match once the baseline
      // is below the run.
      if (T.FBaseLine.Y > FRunRect.Bottom) return -1;
      lastRight = -1;
    } else if (std::fabs(FRunRect.Left - lastRight) < kDecorTextReach ||
               std::fabs(TR.Left - FRunRect.Left) < kDecorTextReach) {
      return k;
    } else {
      lastRight = TR.Right;
    }
  }
  return -1;
}

bool DecorGluedPunctuation(char16_t c) {
  return c == u'!' || c == u'+' || c == u',' || c == u'-' || c == u'.' || c == u':' || c == u';' || c == u'?';
}

// Finds the last text the run covers, starting from S. Gives -1 when the run ends inside S,
// continues past the matching texts, or crosses too wide a gap.
int32_t TDecorationPass::GetTextEnd(int32_t S) {
  if (S == -1) return -1;
  TPdfRect CR = TextAt(S).GetDimRect();
  if (std::fabs(CR.Right - FRunRect.Right) < kDecorTextReach) return S;
  if (FRunRect.Right < CR.Right) return -1;
  double prevRight = CR.Right;
  TPdfText* next = nullptr;
  TPdfText* current = nullptr;
  int32_t result = -1;
  for (int32_t j = S + 1; j <= FLastIndex && result == -1; ++j) {
    TPdfText* prev = nullptr;
    // The text looked ahead to in the last round has already passed the tests and becomes the
    // current one; prev is therefore set from the second round on.
    if (next) {
      prev = current;
      current = next;
    } else {
      current = &TextAt(j);
      if (!PassesTextTests(*current)) break;
    }
    CR = current->GetDimRect();
    const bool consecutive = prev && current->GetZOrder() - prev->GetMaxZOrder() == 1;
    // Two thirds of the text height, so 8 for a height of 12. A wider gap is accepted just after
    // an unnumbered bullet, or for a highlight when the two texts follow directly in z order.
    const double limit = current->FBounds.Height / 3 * 2;
    if (CR.Left - prevRight > limit) {
      const bool bullet = TextAt(j - 1).GetBulletType() == TBulletType::btUnnumbered;
      if (!bullet && !(FKind == TAttributeKind::akHighlight && consecutive)) break;
    }
    prevRight = CR.Right;
    const double mid = CR.Left + (CR.Right - CR.Left) * 0.5;
    next = nullptr;
    // A text counts as covered when the run reaches its middle. For a text from 100 to 120, a run
    // ending at 108 stops at the text before.
    if (FRunRect.Right < mid) {
      result = j - 1;
      // Exception for a text that directly continues the previous one, with a gap under a tenth of
      // the scaled font size: it is included although the run ends early, unless it begins with
      // punctuation.
      if (consecutive &&
          current->FBounds.Left - prev->FBounds.Left - prev->FRealWidth < 0.1 * prev->FHorizScaling * prev->FFontSize &&
          !current->FText.empty() && !DecorGluedPunctuation(current->FText[0]))
        result = j;
    } else {
      if (j < FLastIndex && PassesTextTests(TextAt(j + 1)) && TextAt(j + 1).GetDimRect().Left <= FRunRect.Right)
        next = &TextAt(j + 1);
      if (!next) {
        // No text follows under the run, so it may extend past the current one by no more than the
        // gap limit.
        if (FRunRect.Right - prevRight > limit) return -1;
        result = j;
      } else if (FRunRect.Right < next->GetDimRect().Left) {
        result = j;
      }
    }
  }
  return result;
}

}  // namespace

void TGraphicObjects::AssignPathsToTexts(TPdfOutputFormat AFormat) {
  if (FCharList->GetCount() == 0 || FPathList->GetCount() == 0) return;
  const int32_t lastIndex = FCharList->SortAngleBaselineLeft(false, 0.01);
  if (lastIndex == -1) return;
  const bool pdf = AFormat == TPdfOutputFormat::ofPdf;
  // PDF output needs the option for underlines and strike-outs, other formats get them in any
  // case; highlights need it for every format.
  const bool underline = !pdf || FListProcesses.Contains(TListProcess::lpTextDecorateUnderline);
  const bool strikeout = !pdf || FListProcesses.Contains(TListProcess::lpTextDecorateStrikeOut);
  const bool highlight = FListProcesses.Contains(TListProcess::lpTextDecorateHighLights);
  if (!underline && !strikeout && !highlight) return;
  const TTextExtents extents(*FCharList, lastIndex);
  // The passes share the path list and delete what they use, so a path taken as underline is gone
  // before the search for strike-outs and highlights.
  if (underline) TDecorationPass(*this, TAttributeKind::akUnderline, AFormat, lastIndex, extents).Run();
  if (strikeout) TDecorationPass(*this, TAttributeKind::akStrikeout, AFormat, lastIndex, extents).Run();
  if (highlight) TDecorationPass(*this, TAttributeKind::akHighlight, AFormat, lastIndex, extents).Run();
}

void TGraphicObjects::CreatePathsForDotTextLines() {
  TPdfPathState state;
  state.FLineWidth = 0.5;
  // Runs backwards because texts are deleted on the way, which would shift the indices still to
  // come.
  for (int32_t i = FTextList->GetCount() - 1; i >= 0; --i) {
    auto* text = static_cast<TPdfText*>(FTextList->GetList(i));
    // The sum is brought into 0 to below 360, so a page turned by 90 with text turned by 270
    // counts as horizontal. Other directions are left as text.
    double angle = FTextList->FPageRotation + text->FTransformParams.GetRotation();
    while (angle < 0) angle += 360;
    while (angle >= 360) angle -= 360;
    if (angle != 0) continue;
    const UnicodeString s = Trim(text->FText);
    // At least six characters, all the same: "------" becomes a line, "-----" and "---_---" do
    // not.
    if (s.size() < 6 || (s[0] != u'-' && s[0] != u'_') ||
        s.find_first_not_of(s[0]) != UnicodeString::npos)
      continue;
    const TPdfRect r = text->GetDimRect();
    // Dashes are drawn at half the height of the box, underscores on the baseline.
    const double y = s[0] == u'-' ? (r.Top + r.Bottom) / 2 : text->FBaseLine.Y;
    state.FStrokeColor = text->FFontInfo.FColor;
    TPdfShape line;
    line.StartPoint = {r.Left, y};
    line.EndPoint = {r.Right, y};
    const TPdfShapes shapes{line};
    // The line takes over the text's z order, clipping and group, so it is painted in the same
    // place among the other items.
    TPdfPath* path = FPathList->AddPath(shapes, state, text->GetZOrder(), text->FMarkedContent, text->FGroupRegion,
                                        text->FObjectClipPath, false);
    path->UpdateShapes(shapes, false);
    // The characters of the text are separate items in FCharList, found by the z orders the text
    // spans. Each is looked up anew because a deletion shifts the indices; z orders without an
    // item are passed over.
    for (int32_t z = text->GetZOrder(); z <= text->GetMaxZOrder(); ++z) {
      const int32_t at = FCharList->GetIndexByZOrder(z);
      if (at >= 0) FCharList->DeleteItem(at);
    }
    // Comes last, as the steps above still read from the text.
    FTextList->DeleteItem(i);
  }
}

}  // namespace vl
