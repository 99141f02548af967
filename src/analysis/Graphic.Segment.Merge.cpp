// Segment merges: after a tagged build, after an untagged build (header and footer runs, text
// segments side by side or one below the other, interleaved and overlapping drawing orders) and
// after classification (neighbouring tables).
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.Objects.h"

namespace vl {

namespace {

// Sets a list's ownership for a while and restores it on every way out.
class TMergeOwnership {
 public:
  // The old setting is saved before it is overwritten, so guards on the same list can be nested:
  // the inner one restores what the outer one had set. The list must outlive the guard.
  TMergeOwnership(TCustomGraphicList& AList, bool AFree) : FList(AList), FSaved(AList.FFreeObjects) {
    AList.FFreeObjects = AFree;
  }
  ~TMergeOwnership() { FList.FFreeObjects = FSaved; }
  TMergeOwnership(const TMergeOwnership&) = delete;
  TMergeOwnership& operator=(const TMergeOwnership&) = delete;

 private:
  TCustomGraphicList& FList;
  bool FSaved;
};

// The slack of 0.001 lets a point on the edge count as inside despite rounding.
bool MergeInside(double X, double Y, const TPdfRect& R) {
  return X >= R.Left - 0.001 && X <= R.Right + 0.001 && Y >= R.Top - 0.001 && Y <= R.Bottom + 0.001;
}

// Two ranges touch when either one starts within the other, which also covers one range enclosing
// the other.
bool MergeRangesTouch(double A1, double A2, double B1, double B2) {
  return (A1 - 0.0001 <= B1 && B1 <= A2 + 0.0001) || (B1 - 0.0001 <= A1 && A1 <= B2 + 0.0001);
}

// Q goes on with P's line within a letter's gap: one word that the tags cut into two elements.
bool ContinuesWordOfLine(TPdfCustomSegment& P, TPdfCustomSegment& Q) {
  const TPdfRect a = P.GetDimRect(), b = Q.GetDimRect();
  const double height = a.Bottom - a.Top;
  // Written as a negation so that a height of NaN is refused along with zero. At a height of 10,
  // tops and bottoms may differ by 2.5, and the gap must lie between -2.5 and 1.3.
  if (!(height > 0) || std::fabs(a.Top - b.Top) > 0.25 * height || std::fabs(a.Bottom - b.Bottom) > 0.25 * height)
    return false;
  const double gap = b.Left - a.Right;
  return gap > -0.25 * height && gap < 0.13 * height;
}

// A segment that is not untagged has no page position here and so never counts as header or
// footer.
TPagePosition MergePagePosOf(TPdfCustomSegment& ASegment) {
  const auto* untagged = dynamic_cast<TPdfUntaggedSegment*>(&ASegment);
  return untagged ? untagged->FPagePos : TPagePosition::ppUndefined;
}

// Whether each turned text after ALastUpright stands above the upright texts under it, as a column's
// header written upwards stands over its figures.
bool TurnedTextsHeadUpright(TPdfTextList& ATexts, int32_t ALastUpright) {
  // Expects the upright texts first, up to ALastUpright, and the turned ones after them. Without
  // an upright text there is nothing to head.
  if (ALastUpright < 0) return false;
  for (int32_t i = ALastUpright + 1; i < ATexts.GetCount(); ++i) {
    const TPdfRect turned = ATexts.GetText(i)->GetDimRect();
    for (int32_t k = 0; k <= ALastUpright; ++k) {
      const TPdfRect upright = ATexts.GetText(k)->GetDimRect();
      // Only upright texts that share some width with the turned one matter. With an upright top
      // at 100, a turned bottom at 101 still passes and one at 101.5 does not.
      if (upright.Left < turned.Right && upright.Right > turned.Left && upright.Top + 1 < turned.Bottom) return false;
    }
  }
  return true;
}

// Removes the explicit output type of a segment that took in another one's items.
void MergeDropExplicit(TPdfCustomSegment& ASegment) {
  if (!ASegment.IsExplicitOutput()) return;
  // The score has to come off while GetOutputType still answers with the explicit type in place,
  // hence before the field is cleared.
  ASegment.AddProbability(ASegment.GetOutputType(), static_cast<int16_t>(-ExplicitScore));
  ASegment.FExplicitOutputType = TOutputType::otNone;
}

struct TTextFlags {
  bool MultiLine = false;
  bool TextBlock = false;
};

// Sorts the caller's list from the top left, so the order it had before is lost.
TTextFlags GetTextProperties(TPdfTextList& Texts) {
  TTextFlags flags;
  if (Texts.GetCount() == 0) return flags;
  Texts.SortTopLeft();
  flags.MultiLine = Texts.GetText(Texts.GetCount() - 1)->GetDimRect().Top > Texts.GetText(0)->GetDimRect().Bottom;
  if (!flags.MultiLine) return flags;
  int32_t plain = 0, wordy = 0;
  for (int32_t i = 0; i < Texts.GetCount(); ++i) {
    const TPdfText* text = Texts.GetText(i);
    if (text->GetBulletType() == TBulletType::btNone) ++plain;
    if (text->FWordCount > 5) ++wordy;
  }
  // Ten unbulleted texts, eight of them with more than five words, give 0.8 and make a block; a
  // hundred with twenty wordy ones give just 0.2 but pass by the count of 20. The test of `plain`
  // guards the division.
  flags.TextBlock = plain > 0 && (static_cast<double>(wordy) / plain > 0.7 || wordy >= 20);
  return flags;
}

bool IsTableNeighbourGroup(TPdfCustomGroupRegion* AGroup) {
  if (!AGroup) return false;
  const TPdfGroupType type = AGroup->FGroupType;
  return type == TPdfGroupType::grtSmallImages || type == TPdfGroupType::grtSegment ||
         type == TPdfGroupType::grtVector;
}

// The segment's rectangle when it is a table outside any group but a segment group.
bool GetTableSegmentRect(TPdfCustomSegment& ASegment, TPdfRect& ARect) {
  // ARect is written only when the result is true, so callers must test the result before they
  // read it.
  if (ASegment.GetOutputType() != TOutputType::otTable) return false;
  if (ASegment.FGroupRegion && ASegment.FGroupRegion->FGroupType != TPdfGroupType::grtSegment) return false;
  ARect = ASegment.GetDimRect();
  return true;
}

}  // namespace

// Returns -1 when A comes first in reading order, 1 when B does and 0 for the same corner. Tops
// less than 0.5 apart count as one row: tops 100 and 100.3 with lefts 50 and 20 give 1. Because of
// this slack the result is not transitive, so it suits comparing pairs but not std::sort.
int CompareRectsTopLeft(const TPdfRect& A, const TPdfRect& B) {
  if (std::fabs(A.Top - B.Top) >= 0.5) return A.Top > B.Top ? 1 : -1;
  if (std::fabs(A.Left - B.Left) <= 0.1) return 0;
  return A.Left > B.Left ? 1 : -1;
}

bool SegmentRectsTouch(const TPdfRect& A, const TPdfRect& B) { return RectsOverlap(A, B, 0.0001); }

bool SegmentRectInside(const TPdfRect& Inner, const TPdfRect& Outer) {
  return MergeInside(Inner.Left, Inner.Top, Outer) && MergeInside(Inner.Right, Inner.Top, Outer) &&
         MergeInside(Inner.Left, Inner.Bottom, Outer) && MergeInside(Inner.Right, Inner.Bottom, Outer);
}

// Two rectangles are neighbours when they share both edges in one direction within 0.5 and lie no
// more than 2 apart in the other. With equal sides and A ending at 100, a B starting at 101.5 is a
// neighbour, one starting at 103 is not.
bool AreRectsNeighboured(const TPdfRect& A, const TPdfRect& B) {
  const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
  if (std::fabs(A.Left - B.Left) < 0.5 && std::fabs(A.Right - B.Right) < 0.5)
    return within(B.Top, A.Top - 2, A.Bottom + 2) || within(A.Top, B.Top - 2, B.Bottom + 2);
  if (std::fabs(A.Top - B.Top) < 0.5 && std::fabs(A.Bottom - B.Bottom) < 0.5)
    return within(B.Left, A.Left - 2, A.Right + 2) || within(A.Left, B.Left - 2, B.Right + 2);
  return false;
}

// ---- primitives ---------------------------------------------------------------------------------

void TPdfSegmentList::DeleteListItem(TCustomGraphicList& List, int32_t AIndex) {
  if (AIndex < 0 || AIndex >= List.GetCount()) return;
  // Makes the list own its items for this one deletion, so the item is freed even when the list
  // normally just refers to it.
  TMergeOwnership owning(List, true);
  List.DeleteItem(AIndex);
}

// Removes the region standing for the group from a segment's items. It is matched by group type
// and Z-order instead of by pointer, and at most one is removed. The items are re-sorted on the
// way, even when nothing matches.
bool TPdfSegmentList::DeleteGroupFromSegment(TCustomGraphicList& List, TPdfCustomGroupRegion* Group) {
  if (!Group) return false;
  List.SortGraphicType(TGraphicType::gtRegion);
  for (int32_t i = 0; i < List.GetCount(); ++i) {
    TCustomGraphic* item = List.GetList(i);
    if (item->FGraphicType != TGraphicType::gtRegion) break;
    auto* group = dynamic_cast<TPdfCustomGroupRegion*>(item);
    if (group && group->FGroupType == Group->FGroupType && group->GetZOrder() == Group->GetZOrder()) {
      DeleteListItem(List, i);
      return true;
    }
  }
  return false;
}

namespace {

TSegmentExtractionType GroupExtractionType(TPdfCustomGroupRegion* group) {
  // The cast is valid only for a segment group, so the type is tested first and other groups get
  // setNone.
  return group->FGroupType == TPdfGroupType::grtSegment ? static_cast<TPdfSegmentGroupRegion*>(group)->FExtractionType
                                                        : TSegmentExtractionType::setNone;
}

bool GroupMatchesPlaceholder(TPdfCustomGroupRegion* group, TPdfCustomGroupRegion* placeholder) {
  return group != nullptr && group->FGroupType == placeholder->FGroupType &&
         group->GetZOrder() == placeholder->GetZOrder() &&
         (group->FGroupType != TPdfGroupType::grtSegment ||
          GroupExtractionType(group) == GroupExtractionType(placeholder));
}

}  // namespace

TPdfCustomSegment* TPdfSegmentList::FindGroupSegment(TPdfCustomGroupRegion* Placeholder) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    TPdfCustomSegment* segment = GetList(i);
    if (GroupMatchesPlaceholder(segment->FGroupRegion, Placeholder)) return segment;
  }
  return nullptr;
}

bool TPdfSegmentList::DropGroupRegion(TPdfCustomSegment& Owner, TPdfGroupList& Groups) {
  const auto it = std::find(Groups.FList.begin(), Groups.FList.end(), Owner.FGroupRegion);
  if (it == Groups.FList.end()) return false;
  // The owner lets go of the region before the list deletes it, so that it does not keep a pointer
  // to a deleted object.
  Owner.AssignGroupRegion(nullptr);
  Groups.DeleteItem(static_cast<int32_t>(it - Groups.FList.begin()));
  return true;
}

// Moves all items to the end of Target and leaves Source empty. The callers delete Source straight
// afterwards, so its changed ownership flag is not restored.
void TPdfSegmentList::TakeOverItems(TPdfCustomSegment& Target, TPdfCustomSegment& Source) {
  for (TCustomGraphic* item : Source.FList) Target.Add(item);
  // Must precede Clear, which would otherwise free the items Target now holds.
  Source.FFreeObjects = false;
  Source.Clear();
  MergeDropExplicit(Target);
}

// Moves segment Idx into segment Index and deletes Idx. Later segments move up one place, and if
// Idx lies before Index the target itself moves too, so callers must not go on using old indices
// or a pointer to the source.
void TPdfSegmentList::MergeSegments(int32_t Index, int32_t Idx) {
  if (Index == Idx || Index < 0 || Idx < 0 || Index >= GetCount() || Idx >= GetCount()) return;
  TPdfCustomSegment* target = GetList(Index);
  TPdfCustomSegment* source = GetList(Idx);
  // The source's group ends with the merge: its region is taken out of the segment that holds it,
  // then the group is deleted from the page's group list.
  if (TPdfCustomGroupRegion* group = source->FGroupRegion) {
    for (TCustomGraphic* segment : FList)
      if (DeleteGroupFromSegment(*static_cast<TPdfCustomSegment*>(segment), group)) break;
    TPdfGroupList* groups = FGraphicPage ? FGraphicPage->FGraphicObjects->FGroupList.get() : nullptr;
    int32_t at = -1;
    if (groups && groups->Contains(group, at)) {
      // Nothing may name the group once it is freed.
      for (TCustomGraphic* segment : FList) {
        // The whole list is searched, as other segments and their items may point to the same
        // group.
        if (segment->FGroupRegion == group) segment->FGroupRegion = nullptr;
        for (TCustomGraphic* item : static_cast<TPdfCustomSegment*>(segment)->FList)
          if (item->FGroupRegion == group) item->FGroupRegion = nullptr;
      }
      DeleteListItem(*groups, at);
    }
  }
  TakeOverItems(*target, *source);
  target->FExtractionType = TSegmentExtractionType::setNone;
  DeleteListItem(*this, Idx);
}

// ---- tagged pages -------------------------------------------------------------------------------

void TPdfSegmentList::MergeTaggedAfterBuild() {
  TMergeOwnership owning(*this, true);
  SortZOrder();
  // After a merge i stays, so the grown segment is compared with its new neighbour and a row of
  // siblings folds into one.
  for (int32_t i = 1; i < GetCount();) {
    auto* p = dynamic_cast<TPdfTaggedSegment*>(GetList(i - 1));
    auto* q = dynamic_cast<TPdfTaggedSegment*>(GetList(i));
    const bool siblings = p && q && p->FStructElement && q->FStructElement &&
                          p->FStructElement->GetStructureType() == q->FStructElement->GetStructureType() &&
                          p->FStructElement->FParent == q->FStructElement->FParent;
    // Paragraph siblings may join wherever they stand; elements of another type must also continue
    // the same word on the line.
    const bool merge = siblings && (p->FStructElement->GetStructureType() == TStructElementType::setParagraph ||
                                    ContinuesWordOfLine(*p, *q));
    // Nothing may be drawn between the two: a segment ending at 12 takes in one starting at 13 but
    // not one at 14. The 64-bit subtraction cannot overflow.
    if (merge && int64_t{q->GetZOrder()} - p->GetMaxZOrder() == 1) {
      TakeOverItems(*p, *q);
      DeleteListItem(*this, i);
    } else {
      ++i;
    }
  }
}

// ---- untagged pages -----------------------------------------------------------------------------

struct TPdfSegmentList::TTextMergeState {
  // Relaxes the checks in CanMergeSegment but forbids joining multi-line segments that merely
  // follow each other in drawing order.
  bool ColumnMode = false;
  // Refilled by each CanMergeSegment call that gets as far as extracting texts, so whatever is
  // needed from it must be read before the next segment is tested.
  TPdfTextList Texts;
  TCustomGraphicList Items;
  // The top of the last segment CanMergeSegment accepted, below a header written upwards.
  double BodyTop = 0;
};

// Returns whether the list got shorter. In column mode only the text merge runs, without page
// positions and overlapping drawing orders.
bool TPdfSegmentList::MergeUntaggedAfterBuild(bool IsColumnBuilderMode) {
  if (GetCount() < 2) return false;
  TMergeOwnership owning(*this, true);
  const int32_t before = GetCount();
  if (!IsColumnBuilderMode) MergePagePos();
  MergeTextSegments(IsColumnBuilderMode);
  if (!IsColumnBuilderMode) MergeOverlappingZOrders();
  return GetCount() < before;
}

bool TPdfSegmentList::MergeUntaggedAfterClassify() {
  TMergeOwnership owning(*this, true);
  const int32_t before = GetCount();
  MergeTableSegments();
  return GetCount() < before;
}

// Grows a run of segments that start within the drawing range so far and touch its rectangle. Z
// ranges 1 to 10, 4 to 6 and 8 to 15 form one run if their rectangles touch, as each widens the
// range for the next.
void TPdfSegmentList::MergeOverlappingZOrders() {
  if (GetCount() < 2) return;
  TMergeOwnership owning(*this, true);
  SortZOrder();
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetList(i)->FGroupRegion) continue;
    TPdfRect r = GetList(i)->GetDimRect();
    int32_t maxZ = GetList(i)->GetMaxZOrder();
    int32_t g = i + 1;
    for (; g < GetCount(); ++g) {
      TPdfCustomSegment* next = GetList(g);
      if (next->FGroupRegion) {
        // A group segment met before the run ends calls the run off: with g back at i the length
        // test below skips it.
        g = i;
        break;
      }
      if (next->GetZOrder() > maxZ || !SegmentRectsTouch(next->GetDimRect(), r)) break;
      r = UnionPdfRect(r, next->GetDimRect());
      maxZ = std::max(maxZ, next->GetMaxZOrder());
    }
    if (g - i <= 1) continue;
    bool enclosed = true;
    for (int32_t k = 0; k < GetCount() && enclosed; ++k) {
      if (k >= i && k < g) continue;
      const TPdfRect other = GetList(k)->GetDimRect();
      // An outside segment may touch the run only if it surrounds it completely, as a frame does;
      // otherwise the merge would be drawn into a partial overlap.
      if (SegmentRectsTouch(other, r) && !SegmentRectInside(r, other)) enclosed = false;
    }
    if (!enclosed) continue;
    // Each merge removes the segment at i + 1, so the next one of the run moves into that place.
    for (int32_t n = g - i - 1; n > 0; --n) MergeSegments(i, i + 1);
  }
}

// Decides whether a segment may take part in text merging, and leaves its texts and body top in
// State for the caller. It needs at least one text, and other items must stay clear of the texts
// both in place and in drawing order.
bool TPdfSegmentList::CanMergeSegment(TTextMergeState& State, TPdfCustomSegment& Segment) {
  if (Segment.GetCount() == 0) return false;
  if (!State.ColumnMode) {
    const TPagePosition pos = MergePagePosOf(Segment);
    if (Segment.IsExplicitOutput() || Segment.FGroupRegion || pos == TPagePosition::ppHeader ||
        pos == TPagePosition::ppFooter)
      return false;
  }
  State.Texts.Clear();
  Segment.ExtractTexts(State.Texts, false);
  const int32_t texts = State.Texts.GetCount();
  if (texts == 0) return false;
  const int32_t lastUpright = State.Texts.SortAngleZOrder(false);
  State.BodyTop = Segment.GetDimRect().Top;
  // Some texts are turned. They are accepted just as headers over the upright ones, and the body
  // then starts at the highest upright text.
  if (lastUpright != texts - 1) {
    if (!TurnedTextsHeadUpright(State.Texts, lastUpright)) return false;
    State.BodyTop = State.Texts.GetText(0)->GetDimRect().Top;
    for (int32_t i = 1; i <= lastUpright; ++i)
      State.BodyTop = std::min(State.BodyTop, State.Texts.GetText(i)->GetDimRect().Top);
  }
  if (texts == Segment.GetCount()) return true;
  State.Items.Clear();
  // Takes everything from index `texts` on as the other items, which relies on the texts standing
  // first in the segment.
  for (int32_t i = texts; i < Segment.GetCount(); ++i) State.Items.Add(Segment.GetList(i));
  if (SegmentRectsTouch(State.Texts.GetDimRect(), State.Items.GetDimRect())) return false;
  const int32_t itemsZ = State.Items.GetZOrder();
  // With texts from 5 to 20, items starting at 12 are drawn in among them and refuse the merge;
  // items starting at 3 or 21 do not.
  return !(itemsZ > State.Texts.GetZOrder() && itemsZ < State.Texts.GetMaxZOrder());
}

bool TPdfSegmentList::IsSegmentRectBetween(int32_t I, int32_t J) {
  if (GetCount() <= 2) return false;
  TPdfRect a = GetList(I)->GetDimRect(), b = GetList(J)->GetDimRect();
  const int order = CompareRectsTopLeft(a, b);
  if (order == 0) return false;
  if (order > 0) std::swap(a, b);
  const TPdfRect u = UnionPdfRect(a, b);
  for (int32_t k = 0; k < GetCount(); ++k) {
    if (k == I || k == J) continue;
    const TPdfRect c = GetList(k)->GetDimRect();
    if (SegmentRectsTouch(c, u) && CompareRectsTopLeft(a, c) < 0 && CompareRectsTopLeft(c, b) < 0) return true;
  }
  return false;
}

void TPdfSegmentList::MergeTextSegments(bool IsColumnBuilderMode) {
  TTextMergeState state;
  state.ColumnMode = IsColumnBuilderMode;
  // The list merely borrows texts that belong to the segments, so clearing it must not free them.
  state.Texts.FFreeObjects = false;
  if (FGraphicPage) state.Texts.SetPageRotation(FGraphicPage->FRotation);
  TMergeOwnership owning(*this, true);
  // Segments side by side are joined first, so that the second pass compares whole rows when it
  // looks below.
  MergeSegmentsPosition(state, 1);
  if (IsColumnBuilderMode) return;
  MergeSegmentsPosition(state, 2);
  MergeSegmentsZOrder(state);
}

namespace {

// Below: less than five text heights of gap, the height of B's lowest text; a text of no height never joins.
bool MergeJoinsBelow(const TPdfRect& RA, const TPdfRect& RB, TPdfTextList& BTexts) {
  if (BTexts.GetCount() == 0) return false;
  BTexts.SortBottomRight();
  const TPdfRect first = BTexts.GetText(0)->GetDimRect();
  const double height = first.Bottom - first.Top;
  if (!(height > 0)) return false;
  // The rounding lets a little more through than the limit suggests: a gap of 54 at a height of 12
  // is 4.5, which rounds to the even 4 and joins, while 4.6 rounds to 5 and does not.
  const double gaps = std::nearbyint((RB.Top - RA.Bottom) / height);
  return gaps < 5;
}

// RB may start at most slightly above RA. It must stand wholly left or right of some chain member
// that reaches below its top, and no member may start below its bottom.
bool MergeJoinsBeside(const TPdfRect& RA, const TPdfRect& RB, const std::vector<TPdfRect>& Chain) {
  if (!(RA.Top - RB.Top < 2)) return false;
  bool joins = false;
  for (const TPdfRect& c : Chain) {
    if (c.Top > RB.Bottom) return false;
    if (RB.Top < c.Bottom && (c.Right < RB.Left || RB.Right < c.Left)) joins = true;
  }
  return joins;
}

bool MergeZOrdersAllow(TPdfCustomSegment& A, TPdfCustomSegment& B, bool ColumnMode, bool AnyMultiLine) {
  const int64_t aZ = A.GetZOrder(), aMax = A.GetMaxZOrder(), bZ = B.GetZOrder(), bMax = B.GetMaxZOrder();
  // One segment follows directly on the other in drawing order, such as 1 to 5 and 6 to 9.
  // Otherwise the ranges have to interleave, so 1 to 5 and 8 to 9 do not join.
  if (std::llabs(bZ - aMax) == 1 || std::llabs(aZ - bMax) == 1) return !(ColumnMode && AnyMultiLine);
  return aZ < bMax && aMax > bZ;
}

}  // namespace

void TPdfSegmentList::MergeSegmentsPosition(TTextMergeState& State, int32_t Mode) {
  if (GetCount() < 2) return;
  SortZOrder();
  std::vector<TPdfRect> chain;
  chain.reserve(static_cast<size_t>(GetCount()));
  bool merged = false;
  for (int32_t i = 0; i < GetCount() - 1;) {
    TPdfCustomSegment* a = GetList(i);
    if (!CanMergeSegment(State, *a)) {
      ++i;
      continue;
    }
    // Flags and body top of A are taken now because testing B overwrites the shared state.
    const TTextFlags aFlags = GetTextProperties(State.Texts);
    const TPdfRect ra = a->GetDimRect();
    const double aTop = State.BodyTop;
    // The chain keeps the rectangles of the merged parts apart, since their union would cover the
    // gaps between them. It starts afresh unless the last round merged into this segment.
    if (Mode == 1 && !merged) chain.assign(1, ra);
    TPdfCustomSegment* b = GetList(i + 1);
    if (!CanMergeSegment(State, *b)) {
      // B has just failed on its own, so it cannot be the first of the next pair either, and both
      // are skipped.
      i += 2;
      merged = false;
      continue;
    }
    const TTextFlags bFlags = GetTextProperties(State.Texts);
    const TPdfRect rb = b->GetDimRect();
    bool joins;
    if (Mode == 1) {
      // Side by side the bodies count, without the headers written upwards over them.
      TPdfRect bodyA = ra, bodyB = rb;
      bodyA.Top = aTop;
      bodyB.Top = State.BodyTop;
      joins = MergeJoinsBeside(bodyA, bodyB, chain);
    } else {
      // The order counts here: MergeJoinsBelow reads B's texts from the state and re-sorts them,
      // which is harmless as B's flags are already taken.
      joins = aFlags.TextBlock == bFlags.TextBlock && rb.Top > ra.Bottom &&
              MergeRangesTouch(ra.Left, ra.Right, rb.Left, rb.Right) && MergeJoinsBelow(ra, rb, State.Texts) &&
              !IsSegmentRectBetween(i, i + 1);
    }
    joins = joins && MergeZOrdersAllow(*a, *b, State.ColumnMode, aFlags.MultiLine || bFlags.MultiLine);
    if (joins) {
      MergeSegments(i, i + 1);
      // Uses the copy of B's rectangle, as B itself was deleted by the merge.
      chain.push_back(rb);
      merged = true;
    } else {
      ++i;
      merged = false;
    }
  }
}

void TPdfSegmentList::MergeSegmentsZOrder(TTextMergeState& State) {
  if (GetCount() < 2) return;
  SortZOrder();
  TPdfUntaggedSegment scratch;
  // A merge changes what lies between other segments and may open the way for further ones, so
  // passes repeat until one leaves the count unchanged.
  for (int32_t before = -1; before != GetCount();) {
    before = GetCount();
    for (int32_t i = 0; i < GetCount() - 1; ++i) {
      TPdfCustomSegment* a = GetList(i);
      if (!CanMergeSegment(State, *a)) continue;
      const bool aBlock = GetTextProperties(State.Texts).TextBlock;
      const TPdfRect ra = a->GetDimRect();
      for (int32_t j = i + 1; j < GetCount();) {
        TPdfCustomSegment* b = GetList(j);
        // The cheap drawing order test comes first. In Z-order, a later segment that also ends
        // before A lies entirely within A's drawing range.
        bool joins = b->GetMaxZOrder() < a->GetMaxZOrder() && CanMergeSegment(State, *b) &&
                     GetTextProperties(State.Texts).TextBlock == aBlock &&
                     !SegmentRectsTouch(ra, b->GetDimRect()) && !IsSegmentRectBetween(i, j);
        if (joins) {
          scratch.Clear();
          for (TCustomGraphic* item : a->FList) scratch.Add(item);
          for (TCustomGraphic* item : b->FList) scratch.Add(item);
          // Both may qualify alone and still not together, for instance when the texts of one
          // surround the other's lines, so the joined items are tested before anything is changed.
          joins = CanMergeSegment(State, scratch);
          scratch.Clear();
        }
        if (joins)
          MergeSegments(i, j);
        else
          ++j;
      }
    }
  }
}

// ---- after classification -------------------------------------------------------------------------

namespace {

// A segment of texts and rules whose texts mostly run turned, standing just above the table and
// within its width: the table's header written upwards.
bool IsTurnedHeaderOf(TPdfCustomSegment& ASegment, const TPdfRect& ATable) {
  if (ASegment.FBase == TSegmentBase::sbTagged || ASegment.FGroupRegion) return false;
  int32_t texts = 0, turned = 0;
  double height = 0;
  for (TCustomGraphic* item : ASegment.FList) {
    // Rules do not count either way, but any item other than text or path disqualifies the
    // segment.
    if (item->FGraphicType == TGraphicType::gtPath) continue;
    if (item->FGraphicType != TGraphicType::gtText) return false;
    auto* text = static_cast<TPdfText*>(item);
    const double angle = NormalizeAngle(ASegment.FPageRotation + text->FFontInfo.FAngle);
    ++texts;
    turned += std::fabs(angle - 90) <= 1 || std::fabs(angle - 270) <= 1;
    height = std::max(height, text->FFontSize);
  }
  const TPdfRect r = ASegment.GetDimRect();
  // Two turned texts out of three are enough, two out of five are not. With a largest font size of
  // 10, the segment may end up to 30 above the table or 2 below its top.
  return turned >= 2 && 2 * turned >= texts && r.Bottom <= ATable.Top + 2 && ATable.Top - r.Bottom <= 3 * height &&
         r.Left >= ATable.Left - 2 && r.Right <= ATable.Right + 2;
}

}  // namespace

// Returns the first later segment that belongs to table I, or -1. The list must be sorted from the
// top left, since the search ends at a segment starting below the table.
int32_t TPdfSegmentList::GetIndexOverlappingTable(int32_t I) {
  TPdfRect table;
  if (!GetTableSegmentRect(*GetList(I), table)) return -1;
  for (int32_t k = I + 1; k < GetCount(); ++k) {
    TPdfCustomSegment* segment = GetList(k);
    TPdfRect other;
    const TPdfRect r = segment->GetDimRect();
    if (GetTableSegmentRect(*segment, other) && (SegmentRectsTouch(other, table) || AreRectsNeighboured(table, other)))
      return k;
    if (IsTableNeighbourGroup(segment->FGroupRegion) && SegmentRectInside(r, table)) return k;
    // Tested last, so the first segment below the table has still been checked as a neighbour,
    // which may start up to 2 under it.
    if (r.Top > table.Bottom) break;
  }
  return -1;
}

int32_t TPdfSegmentList::GetIndexOfTurnedHeader(int32_t I) {
  TPdfRect table;
  if (!GetTableSegmentRect(*GetList(I), table)) return -1;
  // Starts at 0 because a header stands above its table and so usually comes before it in the
  // list.
  for (int32_t k = 0; k < GetCount(); ++k)
    if (k != I && GetList(k)->GetOutputType() != TOutputType::otTable && IsTurnedHeaderOf(*GetList(k), table)) return k;
  return -1;
}

void TPdfSegmentList::MergeTableSegments() {
  if (GetCount() <= 1) return;
  for (int32_t before = -1; before != GetCount();) {
    before = GetCount();
    SortTopLeft();
    for (int32_t i = 0; i < GetCount(); ++i) {
      int32_t k = GetIndexOverlappingTable(i);
      if (k == -1) k = GetIndexOfTurnedHeader(i);
      if (k == -1) continue;
      MergeSegments(i, k);
      // The merge has shifted indices and enlarged the table, so the list is sorted again and
      // searched from the start. Each merge shortens the list, which brings the loop to an end.
      break;
    }
  }
}

}  // namespace vl
