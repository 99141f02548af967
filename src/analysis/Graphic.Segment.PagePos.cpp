// Page positions of segments: header and footer runs at the page edges, whole-page segments and
// the main content; neighbouring header (or footer) segments are merged into one.
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.Path.h"

namespace vl {

namespace {

// The cast yields null for a segment of another class; reads then give ppUndefined and writes are
// dropped.
TPdfUntaggedSegment* PagePosUntagged(TCustomGraphic* ASegment) { return dynamic_cast<TPdfUntaggedSegment*>(ASegment); }

TPagePosition PagePosOf(TCustomGraphic* ASegment) {
  const TPdfUntaggedSegment* untagged = PagePosUntagged(ASegment);
  return untagged ? untagged->FPagePos : TPagePosition::ppUndefined;
}

void SetPagePosOf(TCustomGraphic* ASegment, TPagePosition APagePos) {
  if (TPdfUntaggedSegment* untagged = PagePosUntagged(ASegment)) untagged->FPagePos = APagePos;
}

double PagePosDiagonal(const TPdfRect& R) { return std::hypot(R.Right - R.Left, R.Bottom - R.Top); }

}  // namespace

bool TPdfSegmentList::InPagePosition(const TPdfRect& Rect, TPagePosition APagePos) const {
  if (!FGraphicPage) return false;
  // Y grows downwards. With a page Bottom of 1000 the zone is 200: a header must end above 200, a
  // footer start below 800, and a whole-page segment do both, starting above 200 and ending below
  // 800.
  const double zone = FGraphicPage->FPageRect.Bottom / 5;
  switch (APagePos) {
    case TPagePosition::ppHeader: return Rect.Bottom < zone;
    case TPagePosition::ppFooter: return Rect.Top > 4 * zone;
    case TPagePosition::ppWholePage: return Rect.Top < zone && Rect.Bottom > 4 * zone;
    default: return false;
  }
}

void TPdfSegmentList::SetPagePositions() {
  if (FList.empty()) return;
  int32_t start = 0;
  // A background in front takes no part in the runs, as both start behind it. This needs the sorts
  // below to leave it at index 0.
  if (GetList(0)->GetOutputType() == TOutputType::otBackground) {
    SetPagePosOf(GetList(0), TPagePosition::ppWholePage);
    start = 1;
  }
  // Each run walks from its page edge inwards, so the list is sorted anew for each of them.
  SortBottomRight();
  CheckForPagePosition(TPagePosition::ppFooter, start);
  SortTopLeft();
  CheckForPagePosition(TPagePosition::ppHeader, start);
  for (int32_t i = start; i < GetCount(); ++i) {
    if (PagePosOf(GetList(i)) != TPagePosition::ppUndefined) continue;
    SetPagePosOf(GetList(i), InPagePosition(GetList(i)->GetDimRect(), TPagePosition::ppWholePage)
                                 ? TPagePosition::ppWholePage
                                 : TPagePosition::ppMain);
  }
}

void TPdfSegmentList::CheckForPagePosition(TPagePosition APagePos, int32_t AStart) {
  if (!FGraphicPage || AStart < 0 || AStart >= GetCount()) return;
  const bool header = APagePos == TPagePosition::ppHeader;
  const TPagePosition other = header ? TPagePosition::ppFooter : TPagePosition::ppHeader;
  int32_t i = AStart;
  const TPdfRect first = GetList(i)->GetDimRect();
  // The run has to begin near the edge: with a page Bottom of 1000, a first footer segment with
  // Top 880 is 120 away and ends the search.
  if (header ? first.Bottom > 100 : FGraphicPage->FPageRect.Bottom - first.Top > 100) return;
  // Segments this small do not decide where the run begins, but the last loop marks them along
  // with a run that follows.
  while (PagePosDiagonal(GetList(i)->GetDimRect()) <= 4)
    if (++i == GetCount()) return;
  int32_t last = -1;
  while (i < GetCount()) {
    TPdfCustomSegment* segment = GetList(i);
    const TPdfRect r = segment->GetDimRect();
    // Nothing is marked yet, so content that runs on from the edge without a gap until it leaves
    // the zone yields no header or footer.
    if (!InPagePosition(r, APagePos)) return;
    if (i == GetCount() - 1) {
      last = i;
      break;
    }
    TPdfCustomSegment* next = GetList(i + 1);
    const TPdfRect n = next->GetDimRect();
    if (header ? n.Top <= r.Bottom + 1 : n.Bottom >= r.Top - 1) {
      ++i;
      continue;
    }
    // Behind the gap one more segment may join: it must lie in the zone and bring the rule on its
    // inner side that the current segment lacks, without a rule on its outer side.
    const bool ruleEndsRun = !HasPagePosBorder(*segment, APagePos) && InPagePosition(n, APagePos) &&
                             HasPagePosBorder(*next, APagePos) && !HasPagePosBorder(*next, other);
    last = ruleEndsRun ? i + 1 : i;
    break;
  }
  for (int32_t k = last; k >= AStart; --k) SetPagePosOf(GetList(k), APagePos);
}

// Looks for a rule as wide as the whole list, within 2 units, at the segment's inner edge: the
// bottom for a header, the top for a footer. It reorders the segment's items, so that those at
// that edge come first and the scan can stop at the first one further in.
bool TPdfSegmentList::HasPagePosBorder(TPdfCustomSegment& Segment, TPagePosition APagePos) {
  const TPdfRect all = GetDimRect();
  const double width = all.Right - all.Left;
  const TPdfRect r = Segment.GetDimRect();
  const bool header = APagePos == TPagePosition::ppHeader;
  if (header)
    Segment.SortBottomRight();
  else
    Segment.SortTopLeft();
  bool found = false;
  for (int32_t k = 0; k + 1 < Segment.GetCount(); ++k) {
    TCustomGraphic* item = Segment.GetList(k);
    const TPdfRect ir = item->GetDimRect();
    if (header ? r.Bottom - ir.Bottom > 2 : ir.Top - r.Top > 2) break;
    auto* path = dynamic_cast<TPdfPath*>(item);
    if (!path) continue;
    const TVisualForm form = path->GetVisualForm();
    if (form == TVisualForm::vfHorzLine || form == TVisualForm::vfRect) {
      if (std::fabs((ir.Right - ir.Left) - width) < 2) found = true;
    } else if (form != TVisualForm::vfVertLine) {
      break;
    }
  }
  return found;
}

void TPdfSegmentList::MergePagePos() {
  for (;;) {
    const int32_t before = GetCount();
    SortTopLeft();
    // After a merge the index stays, so the merged segment is compared with its next neighbour
    // too.
    for (int32_t i = 1; i < GetCount();) {
      TPdfCustomSegment* a = GetList(i - 1);
      TPdfCustomSegment* b = GetList(i);
      const TPagePosition pos = PagePosOf(a);
      if (pos == PagePosOf(b) && (pos == TPagePosition::ppHeader || pos == TPagePosition::ppFooter) &&
          !a->IsExplicitOutput() && !b->IsExplicitOutput() && !a->FGroupRegion && !b->FGroupRegion)
        MergeSegments(i - 1, i);
      else
        ++i;
    }
    if (GetCount() == before) return;
    // SetPagePositions keeps positions that are already set, so old ones must go before it judges
    // the merged list. Rounds repeat until one merges nothing.
    for (TCustomGraphic* segment : FList) SetPagePosOf(segment, TPagePosition::ppUndefined);
    SetPagePositions();
  }
}

}  // namespace vl
