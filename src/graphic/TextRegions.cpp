/*
 * Keeps the texts of one line together and works out the line's extent, its size with the rotation
 * undone, its string, and whether another text belongs in it. Measurements build on each other:
 * the kept rectangle from GetDimRect feeds the unrotated box, which in turn gives line height and
 * ascent. Strings are built by walking FList in its stored order, so that order must already be
 * the one wanted. Joining a text is settled by z-order first and by position second. FRotation has
 * to be set, through Initialize or Assign, before any measurement. A background region with its
 * own image and colour is copied here as well.
 */
#include "TextRegions.h"

#include <algorithm>
#include <cmath>

#include "graphic/Graphic.ReadingOrder.h"
#include "platform/TransformUtils.h"

namespace vl {

thread_local double BaselineTolerance = 1.5;

namespace {

bool TextRegionRangesMeet(double a1, double a2, double b1, double b2) {
  return (b1 - 0.0001 <= a1 && a1 <= b2 + 0.0001) || (a1 - 0.0001 <= b1 && b1 <= a2 + 0.0001);
}

double TextRegionRadians(double degrees) { return degrees * M_PI / 180.0; }

bool HasInsertConditions(TPdfText* A, TPdfText* B) {
  const TPdfRect a = A->GetDimRect(), b = B->GetDimRect();
  const double width = b.Right - b.Left;
  // B must come directly after A in z-order, and A may run into B by at most a fifth of B's width.
  // With B from 100 to 110, an A ending at 102 gives 0.2 and passes, while 103 gives 0.3 and
  // fails. The width test stands before the division to keep zero out of it.
  return B->GetZOrder() == A->GetMaxZOrder() + 1 && CanMergeTextsToRegion(A, B) && width != 0 &&
         (a.Right - b.Left) / width <= 0.2;
}

}  // namespace

// TPdfCustomTextRegion

void TPdfCustomTextRegion::Initialize(double ATextRotation, double APageScale, int32_t APageRotation,
                                      bool IsOutputRegion) {
  FRotation = ATextRotation;
  SetPageRotation(APageRotation);
  FPageScale = APageScale;
  FIsOutputRegion = IsOutputRegion;
  FInitialized = true;
}

void TPdfCustomTextRegion::Assign(TPdfCustomTextRegion& ASource) {
  TCustomGraphicRegion::Assign(ASource);
  FRotation = ASource.FRotation;
  FPageScale = ASource.FPageScale;
  FIsOutputRegion = ASource.FIsOutputRegion;
  FInitialized = ASource.FInitialized;
  DoAssign(ASource);
}

double TPdfCustomTextRegion::TextAngle(const TPdfText& AText) const {
  return NormalizeAngle(FPageRotation + AText.FTransformParams.GetRotation());
}

// TPdfTextLineRegion

void TPdfTextLineRegion::DoAssign(TPdfCustomTextRegion& ASource) {
  if (ASource.FRegionType == TRegionType::rtTextLine) FBaseLine = static_cast<TPdfTextLineRegion&>(ASource).FBaseLine;
}

std::unique_ptr<TCustomGraphic> TPdfTextLineRegion::DoClone() {
  auto copy = std::make_unique<TPdfTextLineRegion>();
  copy->Assign(*this);
  copy->CloneItemsFrom(*this, [](TCustomGraphic* item) { return item->FGraphicType == TGraphicType::gtText; });
  return copy;
}

TPdfPoint TPdfTextLineRegion::GetBaseline() {
  TPdfPoint result = FBaseLine;
  if (FList.empty()) return result;
  // A coordinate of 0 counts as not set, and X and Y are filled in separately. A stored (0, 700)
  // with a first text at (72, 698) gives (72, 700).
  if (result.X == 0) result.X = GetList(0)->FBaseLine.X;
  if (result.Y == 0) result.Y = GetList(0)->FBaseLine.Y;
  return result;
}

namespace {

// The texts' extent: across all of them, and in height over those on the baseline, if any. Out of
// line, so that reading the kept rectangle needs no stack frame.
[[gnu::noinline]] TPdfRect LineTextsRect(const TPdfTextLineRegion& ALine) {
  int32_t start = 0;
  while (start < ALine.GetCount() && ALine.GetList(start)->FBaseLineOffset != 0) ++start;
  const bool noneOnBaseline = start == ALine.GetCount();
  // Starting from a text on the baseline keeps raised or lowered ones out of the height: with
  // baseline text from 100 to 112 and a superscript from 96 to 104, the top stays 100. If none is
  // on the baseline, the first text alone gives the height. The list must not be empty.
  TPdfRect r = ALine.GetList(noneOnBaseline ? 0 : start)->GetDimRect();
  for (int32_t i = 0; i < ALine.GetCount(); ++i) {
    TPdfText* text = ALine.GetList(i);
    const TPdfRect t = text->GetDimRect();
    r.Left = std::min(r.Left, t.Left);
    r.Right = std::max(r.Right, t.Right);
    if (!noneOnBaseline && text->FBaseLineOffset == 0) {
      r.Top = std::min(r.Top, t.Top);
      r.Bottom = std::max(r.Bottom, t.Bottom);
    }
  }
  return r;
}

}  // namespace

TPdfRect TPdfTextLineRegion::GetDimRect() {
  if (!FIsOutputRegion || FList.empty()) return TCustomGraphicList::GetDimRect();
  // A zero rectangle means not yet computed. Code that changes the texts must clear FDimRect, or
  // the old extent is returned.
  if (IsZeroRect(FDimRect)) FDimRect = LineTextsRect(*this);
  return FDimRect;
}

void TPdfTextLineRegion::ComputeLineHeightAndAscent(float& ALineHeight, float& AAscent) {
  const TPdfRect u = ComputeUnrotatedBoundsBaseline();
  ALineHeight = static_cast<float>(u.Bottom - u.Top);
  AAscent = static_cast<float>(GetBaseline().Y - u.Top);
}

double TPdfTextLineRegion::GetLineHeight() {
  float height, ascent;
  ComputeLineHeightAndAscent(height, ascent);
  return height;
}

double TPdfTextLineRegion::GetAscent() {
  float height, ascent;
  ComputeLineHeightAndAscent(height, ascent);
  return ascent;
}

double TPdfTextLineRegion::ComputeRealWidth() {
  if (std::fabs(FRotation) < 1) {
    const TPdfRect r = GetDimRect();
    return r.Right - r.Left;
  }
  if (FList.empty()) return 0;
  double width = GetList(0)->FRealWidth;
  for (int32_t i = 1; i < GetCount(); ++i) {
    TPdfText& previous = *GetList(i - 1);
    TPdfText& current = *GetList(i);
    const bool rotationInfo = previous.FRotationInfo && current.FRotationInfo;
    const double gap = rotationInfo
                           ? current.FRotationInfo->FUnrotatedLeft -
                                 (previous.FRotationInfo->FUnrotatedLeft + previous.FRealWidth)
                           : current.FBounds.Left - (previous.FBounds.Left + previous.FRealWidth);
    // The gap is negative where texts overlap, so the sum is the distance from the first start to
    // the last end. A text of width 30 at 0 and one of width 20 at 35 give 30 + 5 + 20 = 55.
    width += gap + current.FRealWidth;
  }
  return width;
}

TPdfRect TPdfTextLineRegion::ComputeUnrotatedBoundsBaseline() {
  const TPdfRect r = GetDimRect();
  if (std::fabs(FRotation) < 1 || FList.empty()) return r;
  const double w = ComputeRealWidth();
  const double a = NormalizeAngle(FRotation);
  const int q = a <= 90 ? 0 : (a <= 180 ? 1 : (a <= 270 ? 2 : 3));
  const double reduced = FRotation - 90.0 * q;
  const double width = r.Right - r.Left, height = r.Bottom - r.Top;
  const double e1 = q % 2 == 0 ? width : height, e2 = q % 2 == 0 ? height : width;
  if (std::fabs(e1) < 0.001 || std::fabs(e2) < 0.001) return r;
  const double s = std::sin(TextRegionRadians(reduced)), c = std::cos(TextRegionRadians(reduced));
  // The box and the known length w yield the text's height h. A text 100 long and 10 high at 30
  // degrees has a box of about 91.6 by 58.66; taking off 86.6 and 50 leaves 5 and 8.66, the two
  // sides of a right triangle whose hypotenuse is 10.
  const double h = std::sqrt((e1 - c * w) * (e1 - c * w) + (e2 - s * w) * (e2 - s * w));
  const double o = c * h;
  const TPdfPoint corners[4] = {{r.Left, r.Bottom - o}, {r.Right - o, r.Bottom}, {r.Right, r.Top + o}, {r.Left + o, r.Top}};
  // This is the point on the box where the text's top edge starts, which lies on a different side
  // in each quarter turn. Its distance d from the baseline point becomes the ascent of the upright
  // result.
  const TPdfPoint p = corners[q];
  const TPdfPoint b = GetBaseline();
  const double d = std::hypot(p.X - b.X, p.Y - b.Y);
  TPdfRect result;
  result.Left = b.X;
  result.Right = b.X + w;
  result.Top = b.Y - d;
  result.Bottom = result.Top + h;
  return result;
}

TPdfRect TPdfTextLineRegion::ComputeUnrotatedBounds(const TPdfPoint& AOrigin) {
  const TPdfRect r = GetDimRect();
  if (std::fabs(FRotation) < 1) return r;
  const float sn = static_cast<float>(std::sin(TextRegionRadians(FRotation)));
  const float cs = static_cast<float>(std::cos(TextRegionRadians(FRotation)));
  const double ox = AOrigin.X, oy = AOrigin.Y;
  // The last two terms keep AOrigin in place. At 90 degrees with origin (10, 20) they are 30 and
  // 10, and the origin maps to (30 - 20, 10 + 10), which is itself.
  const TCTM m{cs, sn, -sn, cs, ox - ox * cs + oy * sn, oy - ox * sn - oy * cs};
  return TransformPdfRect(r, m);
}

double TPdfTextLineRegion::TextGap(TPdfText& APrevious, TPdfText& ACurrent, bool ARotated) {
  if (ARotated && APrevious.FRotationInfo && ACurrent.FRotationInfo)
    return ACurrent.FRotationInfo->FUnrotatedLeft - (APrevious.FRotationInfo->FUnrotatedLeft + APrevious.FRealWidth);
  return ACurrent.GetDimRect().Left - APrevious.GetDimRect().Right;
}

bool TPdfTextLineRegion::IsWordGap(TPdfText& APrevious, TPdfText& ACurrent, bool ARotated) {
  const double gap = TextGap(APrevious, ACurrent, ARotated);
  // With FHorizScaling 1 and FFontSize 10, a gap over 1.3 counts as a space. The other two tests
  // can still find a word break in a smaller gap.
  return gap > 0.13 * APrevious.FHorizScaling * APrevious.FFontSize || SpaceGlyphBetween(APrevious, ACurrent, gap) ||
         RepositionedOver(APrevious, ACurrent, gap);
}

UnicodeString TPdfTextLineRegion::LineText(bool AUnicode) {
  const bool rotated = IsRotated();
  UnicodeString result;
  TPdfText* previous = nullptr;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType != TGraphicType::gtText) continue;
    TPdfText* text = static_cast<TPdfText*>(item);
    if (previous && IsWordGap(*previous, *text, rotated)) result += u' ';
    // Most lines are one text once its words are joined: its mapped text becomes the line without a copy.
    if (!AUnicode)
      result += text->FText;
    else if (result.empty())
      result = text->GetAsUnicodeText();
    else
      result += text->GetAsUnicodeText();
    previous = text;
  }
  // Reordering waits until the line is complete, because it has to see the texts and the spaces
  // between them as one string.
  if (AUnicode) ToReadingOrder(result);
  return result;
}

UnicodeString TPdfTextLineRegion::GetAsUnicodeText(const std::vector<UnicodeString>& AItemTexts) {
  const bool rotated = IsRotated();
  UnicodeString result;
  TPdfText* previous = nullptr;
  size_t index = 0;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType != TGraphicType::gtText) continue;
    TPdfText* text = static_cast<TPdfText*>(item);
    if (previous && IsWordGap(*previous, *text, rotated)) result += u' ';
    // The index counts only text items, so AItemTexts must list them in FList order without places
    // for other items. Texts beyond its end use their own string.
    result += index < AItemTexts.size() ? AItemTexts[index] : text->GetAsUnicodeText();
    ++index;
    previous = text;
  }
  ToReadingOrder(result);
  return result;
}

void TPdfTextLineRegion::GetFormattedText(UnicodeString& TextWithTabs, TPdfTextRunPropertiesList& RunPropertiesList,
                                          const std::shared_ptr<IFontItem>& ASpaceCharFont,
                                          std::vector<int32_t>* AGluedRuns) {
  TextWithTabs.clear();
  RunPropertiesList.Clear();
  const bool rotated = IsRotated();
  double wordSpacing = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TPdfText& text = *GetList(i);
    TPdfTextRunPropertiesList runs;
    text.FillRunPropertiesList(&runs);
    // Taken before AppendWord adds anything, the count is the index the next run will get. It is
    // what AGluedRuns records for a tab whose gap is too small to be a word gap.
    const int32_t gapRun = RunPropertiesList.GetCount();
    if (RunPropertiesList.AppendWord(runs, wordSpacing, ASpaceCharFont)) {
      TextWithTabs += u'\t';
      if (AGluedRuns && !IsWordGap(*GetList(i - 1), text, rotated)) AGluedRuns->push_back(gapRun);
    }
    TextWithTabs += text.FText;
    if (i + 1 == GetCount()) break;
    TPdfText& next = *GetList(i + 1);
    wordSpacing = FRotation != 0 && text.FRotationInfo && next.FRotationInfo
                      ? next.FRotationInfo->FUnrotatedLeft - (text.FRotationInfo->FUnrotatedLeft + text.FRealWidth)
                      : next.FBounds.Left - (text.FBounds.Left + text.FRealWidth);
  }
}

void TPdfTextLineRegion::SortListLeftTop() {
  if (FList.size() < 2) return;
  QuickSortItems(FList, 0, GetCount() - 1, [](TCustomGraphic* a, TCustomGraphic* b) {
    const TBounds& x = static_cast<TPdfText*>(a)->FBounds;
    const TBounds& y = static_cast<TPdfText*>(b)->FBounds;
    // Left edges closer than 0.01 count as equal, and the bottom edge then decides. The casts need
    // a list made up of texts only.
    if (std::fabs(x.Left - y.Left) >= 0.01) return x.Left < y.Left ? -1 : 1;
    const double bx = x.Top + x.Height, by = y.Top + y.Height;
    if (std::fabs(bx - by) >= 0.01) return bx < by ? -1 : 1;
    return 0;
  });
  ResetListProperties();
}

void TPdfTextLineRegion::AddTab(TTabArray& TabList, double Position, TTabType TabType) {
  TabList.Tabs.push_back({Position, TabType});
}

void TPdfTextLineRegion::SortTabs(TTabArray& TabList) {
  std::vector<TTab>& tabs = TabList.Tabs;
  for (size_t i = 0; i < tabs.size(); ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < tabs.size(); ++j)
      if (tabs[j].Position < tabs[smallest].Position) smallest = j;
    // Swapping does not keep the order of tabs at equal positions: 5a, 5b, 3 becomes 3, 5b, 5a.
    std::swap(tabs[i], tabs[smallest]);
  }
}

int32_t TPdfTextLineRegion::GetInsertIndexZOrder(TPdfText* AText) {
  if (FList.empty() || TextAngle(*AText) != FRotation || !CanInsertTextToRegion(AText, this)) return -1;
  const int32_t first = AText->GetZOrder(), last = AText->GetMaxZOrder();
  int32_t result = -1;
  bool successorFound = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TCustomGraphic* item = GetList(i);
    if (item->GetMaxZOrder() == first - 1) {
      if (successorFound) return -1;
      // The text must fit between its neighbours in z-order as well. For a text with z-order 4
      // between items at 3 and 5 the result is 1; if the second item were at 7, it would be -1.
      if (i + 1 < GetCount() && GetList(i + 1)->GetZOrder() > last + 1) return -1;
      return i + 1;
    }
    if (item->GetZOrder() == last + 1) {
      result = i;
      successorFound = true;
    }
  }
  return result;
}

// Only answers whether the text fits at AIndex and leaves FList as it is. An AIndex of -1 asks for
// the place to be found by z-order, and agreement with one neighbour, before or after, is enough.
bool TPdfTextLineRegion::InsertTextToLine(TPdfText* AText, int32_t AIndex) {
  if (FList.empty() || AText->FWordCount != 1 || TextAngle(*AText) != FRotation || !CanInsertTextToRegion(AText, this))
    return false;
  if (AIndex == -1) AIndex = GetInsertIndexZOrder(AText);
  if (AIndex == -1) return false;
  return (AIndex > 0 && AIndex <= GetCount() && HasInsertConditions(GetList(AIndex - 1), AText)) ||
         (AIndex >= 0 && AIndex < GetCount() && HasInsertConditions(AText, GetList(AIndex)));
}

bool CanInsertTextToRegion(TPdfText* AText, TCustomGraphicRegion* ARegion) {
  if (!AText || !ARegion || ARegion->GetCount() == 0) return false;
  if (ARegion->FRegionType != TRegionType::rtTextLine && ARegion->FRegionType != TRegionType::rtTextBlock) return false;
  // The wider type keeps the + 1 below from overflowing at the largest z-order.
  const int64_t tFirst = AText->GetZOrder(), tLast = AText->GetMaxZOrder();
  const int64_t gFirst = ARegion->GetZOrder(), gLast = ARegion->GetMaxZOrder();
  const bool inside = gFirst < tFirst && tLast < gLast;
  const bool regionFollows = gFirst == tLast + 1, textFollows = tFirst == gLast + 1;
  if (!inside && !regionFollows && !textFollows) return false;
  const TPdfRect t = AText->GetDimRect(), g = ARegion->GetDimRect();
  if (TextRegionRangesMeet(t.Left, t.Right, g.Left, g.Right) && TextRegionRangesMeet(t.Top, t.Bottom, g.Top, g.Bottom))
    return true;
  // The middle between top and baseline must fall within the region's height: a top of 100 and a
  // baseline of 110 give 105. Horizontal distance plays no part in this test.
  const double middle = (t.Top + AText->FBaseLine.Y) / 2;
  if (g.Top < middle && middle < g.Bottom) return true;
  if (ARegion->FRegionType == TRegionType::rtTextBlock) return false;
  const TPdfRect first = ARegion->GetList(0)->GetDimRect();
  // As a last resort for lines, a sideways gap up to the height of the first text is allowed. At a
  // height of 12, a gap of 12 still passes.
  const double h = first.Bottom - first.Top;
  if (regionFollows) return g.Left - t.Right <= h;
  if (textFollows) return t.Left - g.Right <= h;
  return false;
}

// TPdfBackgroundRegion

TPdfBackgroundRegion::TPdfBackgroundRegion() : FColor(NoPostscriptColor()) { FRegionType = TRegionType::rtBackground; }

void TPdfBackgroundRegion::Assign(TPdfBackgroundRegion& ASource) {
  TCustomGraphicRegion::Assign(ASource);
  FImage = ASource.FImage;
  FColor = ASource.FColor;
}

std::unique_ptr<TCustomGraphic> TPdfBackgroundRegion::Clone() {
  auto copy = std::make_unique<TPdfBackgroundRegion>();
  copy->Assign(*this);
  // Only paths and images are carried over; items of other kinds are left out of the copy.
  copy->CloneItemsFrom(*this, [](TCustomGraphic* item) {
    return item->FGraphicType == TGraphicType::gtPath || item->FGraphicType == TGraphicType::gtImage;
  });
  return copy;
}

}  // namespace vl
