// Column edges that charts, groups, boxes, images and tables impose, and the evening-out of the
// tops and bottoms of one text group's edges.
#include <algorithm>
#include <cmath>

#include "analysis/ColumnBuilder.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.Path.h"
#include "graphic/GroupRegions.h"

namespace vl {

namespace {

// Puts the smaller coordinate first on both axes. ExtendColumns needs this for its height test: a
// flipped rectangle would have a negative height and be dropped as too low.
TPdfRect GraphicsNormalized(const TPdfRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

bool GraphicsSameRect(const TPdfRect& A, const TPdfRect& B, double T) {
  return std::fabs(A.Left - B.Left) <= T && std::fabs(A.Top - B.Top) <= T && std::fabs(A.Right - B.Right) <= T &&
         std::fabs(A.Bottom - B.Bottom) <= T;
}

}  // namespace

// Decides whether a graphic's sides may support a column. A path must stand outside a group and
// differ from the background colour; AHorizontal picks which direction of line counts.
// ExtendColumns passes false, so vertical rules qualify and horizontal ones don't.
bool TColumnBuilder::IsColumnBuilderGraphic(TCustomGraphic& AGraphic, TPdfGroupType AGroupType, bool AHorizontal,
                                            TColor ABackground) const {
  switch (AGraphic.FGraphicType) {
    case TGraphicType::gtPath: {
      auto& path = static_cast<TPdfPath&>(AGraphic);
      if (AGroupType != TPdfGroupType::grtNone || path.SameColor(ABackground)) return false;
      const TVisualForm form = path.GetVisualForm();
      return form == TVisualForm::vfRect || form == TVisualForm::vfRoundedRect ||
             (AHorizontal && form == TVisualForm::vfHorzLine) || (!AHorizontal && form == TVisualForm::vfVertLine);
    }
    case TGraphicType::gtImage:
      return true;
    case TGraphicType::gtRegion:
      return static_cast<TCustomGraphicRegion&>(AGraphic).FRegionType == TRegionType::rtTable;
    default:
      return false;
  }
}

// Without a graphic the column gets z-order -1 and type gtNone. A negative index from BuildColumn
// means there is no entry to label.
void TColumnBuilder::AddColumn(const TPdfRect& R, TCustomGraphic* AGraphic, TGraphicHorzAlign APosAlign,
                               TGraphicHorzAlign AObjectAlign, double X) {
  const int32_t z = AGraphic ? AGraphic->GetZOrder() : -1;
  const int32_t index = BuildColumn(X, R.Top, R.Bottom, APosAlign, AObjectAlign, z);
  if (index >= 0) FSectionCols[static_cast<size_t>(index)].GraphicType = AGraphic ? AGraphic->FGraphicType : TGraphicType::gtNone;
}

// Works on two lists: new columns go into FSectionCols, which starts as a copy, while FResultCols
// stays unchanged for lookups until the end. Columns added for one graphic therefore can't attract
// the next one.
void TColumnBuilder::ExtendColumns() {
  FSectionCols = FResultCols;
  const auto resultCount = static_cast<int32_t>(FResultCols.size());
  // GetGraphicCenteredRect stops at the first segment that starts right of the graphic's centre,
  // which is correct only in left-to-right order.
  FTextSegments->SortLeftTop();
  using A = TGraphicHorzAlign;
  for (int32_t s = 0; s < FPageSegments->GetCount(); ++s) {
    TPdfCustomSegment& segment = *FPageSegments->GetList(s);
    if (segment.GetCount() == 0) continue;
    const TPdfRect r = segment.GetDimRect();
    const int32_t segmentZ = segment.GetZOrder();
    const auto addEdges = [&] {
      const int32_t left = BuildColumn(r.Left, r.Top, r.Bottom, A::ghaLeft, A::ghaBlock, segmentZ);
      if (left >= 0) FSectionCols[static_cast<size_t>(left)].GraphicType = TGraphicType::gtNone;
      const int32_t right = BuildColumn(r.Right, r.Top, r.Bottom, A::ghaRight, A::ghaBlock, segmentZ);
      if (right >= 0) FSectionCols[static_cast<size_t>(right)].GraphicType = TGraphicType::gtNone;
    };
    // Reset for each segment, so that the z-order of an earlier segment's group doesn't carry over
    // to this one.
    FZOrderGroup = -1;
    TPdfGroupType group;
    // The call also fills in group, which is used below even when the answer is false: a rejected
    // segment still goes on if it is a vector group that isn't made of small paths. A rejected
    // chart adds its two sides first.
    if (!IsColumnBuilderSegment(segment, group)) {
      if (segment.FExtractionType == TSegmentExtractionType::setChart) addEdges();
      const bool largeVector = group == TPdfGroupType::grtVector && segment.FGroupRegion &&
                               !static_cast<TPdfVectorGroupRegion*>(segment.FGroupRegion)->FIsSmallPaths;
      if (!largeVector) continue;
    }
    if (group != TPdfGroupType::grtNone || segment.FExtractionType != TSegmentExtractionType::setNone) {
      bool withText = true;
      if (group == TPdfGroupType::grtSegment || group == TPdfGroupType::grtType3) {
        // Sorting by text type lets the first item alone tell whether the segment holds text;
        // without text, the segment's own sides are not added.
        segment.SortGraphicType(TGraphicType::gtText);
        withText = segment.GetList(0)->FGraphicType == TGraphicType::gtText;
      }
      if (withText) addEdges();
      if (group != TPdfGroupType::grtNone && segment.FGroupRegion) FZOrderGroup = segment.FGroupRegion->GetZOrder();
    }
    // A table segment contributes at most its outer sides; the graphics inside it are not looked
    // at.
    if (segment.GetOutputType() == TOutputType::otTable) continue;
    segment.SortTopLeft();
    // Holds the last accepted rectangle, so a graphic drawn twice in the same place, such as a
    // fill and its border, is handled once. The comparison reaches back one graphic only.
    TPdfRect last{-1, -1, -1, -1};
    for (int32_t i = segment.GetCount() - 1; i >= 0; --i) {
      TCustomGraphic& graphic = *segment.GetList(i);
      if (!IsColumnBuilderGraphic(graphic, group, false, segment.FBackgroundColor)) continue;
      TPdfRect q = GraphicsNormalized(graphic.GetDimRect());
      if (q.Bottom - q.Top < FColMinHeight || GraphicsSameRect(q, last, FGraphicsSamePos)) continue;
      last = q;
      // A copy, because GetGraphicCenteredRect widens its argument on success while the uncentred
      // path needs the graphic's own sides.
      TPdfRect centred = q;
      if (GetGraphicCenteredRect(centred)) {
        ColumnsOverGraphicRect(graphic, centred, true, resultCount);
        continue;
      }
      // An uncentred graphic counts only if it shares some height with an existing column;
      // touching ends don't suffice. The break keeps it from being added once per overlapping
      // column.
      for (int32_t c = 0; c < resultCount; ++c) {
        const TPageColumn& column = FResultCols[static_cast<size_t>(c)];
        if (q.Bottom > column.Top && q.Top < column.Bottom) {
          ColumnsOverGraphicRect(graphic, q, false, resultCount);
          break;
        }
      }
    }
  }
  FResultCols = FSectionCols;
}

// Looks for a text segment with the same centre that reaches at least as far right, with no other
// text in the strip between the two. For a picture from 100 to 200 and text from 50 to 250, both
// centres are 150 and Q becomes 50 to 250; top and bottom stay the picture's.
bool TColumnBuilder::GetGraphicCenteredRect(TPdfRect& Q) const {
  const double x = (Q.Left + Q.Right) / 2;
  for (int32_t i = 0; i < FTextSegments->GetCount(); ++i) {
    const TPdfRect s = FTextSegments->GetList(i)->GetDimRect();
    if (s.Left > x) return false;
    if (s.Right < Q.Right || std::fabs((s.Left + s.Right) / 2 - x) > FGraphicsSamePos || RectsOverlap(s, Q, 0.0001))
      continue;
    // The strip spans the text's width and runs from the text down to the graphic, or from the
    // graphic down to the text, depending on which is higher.
    const TPdfRect gap = s.Bottom < Q.Top ? TPdfRect{s.Left, s.Bottom, s.Right, Q.Top}
                                          : TPdfRect{s.Left, Q.Bottom, s.Right, s.Top};
    bool free = true;
    for (int32_t k = 0; k < FTextSegments->GetCount() && free; ++k)
      if (k != i && RectsOverlap(FTextSegments->GetList(k)->GetDimRect(), gap, 0.0001)) free = false;
    if (!free) continue;
    Q.Left = s.Left;
    Q.Right = s.Right;
    return true;
  }
  return false;
}

void TColumnBuilder::ColumnsOverGraphicRect(TCustomGraphic& AGraphic, TPdfRect Q, bool ACentred,
                                            int32_t AResultCount) {
  // A vertical rule has a thickness but stands for one position: sides at 99 and 101 both become
  // 100. Q is a copy, so the caller's rectangle is unaffected.
  if (AGraphic.FGraphicType == TGraphicType::gtPath &&
      static_cast<TPdfPath&>(AGraphic).GetVisualForm() == TVisualForm::vfVertLine)
    Q.Left = Q.Right = (Q.Left + Q.Right) / 2;
  if (ACentred) {
    AddColumn(Q, &AGraphic, TGraphicHorzAlign::ghaCenter, TGraphicHorzAlign::ghaCenter, (Q.Left + Q.Right) / 2);
    return;
  }
  // This test has a side effect: InSectionCols may lengthen a column that is already there, in
  // which case no new one is needed.
  const auto usable = [&](int32_t index) {
    return index >= 0 && index < AResultCount && !InSectionCols(Q, FResultCols[static_cast<size_t>(index)].Pos);
  };
  const int32_t found = ResultColIndexOfPos(0, Q.Left);
  const int32_t a = usable(found) ? found : -1;
  int32_t b = -1;
  // When the sides are no further apart than a word space they would fall on the same column, so
  // the right one is looked up only for wider graphics.
  if (Q.Right - Q.Left > FWordSpaceDiff) {
    const int32_t right = ResultColIndexOfPos(found + 1, Q.Right);
    b = usable(right) ? right : -1;
  }
  for (const int32_t index : {a, b}) {
    if (index < 0) continue;
    // The new column takes the position of the column it matched, not the graphic's side, so small
    // offsets of a picture don't produce a second edge beside the text's.
    const TPageColumn column = FResultCols[static_cast<size_t>(index)];
    AddColumn(Q, &AGraphic, column.PosAlign, TGraphicHorzAlign::ghaBlock, column.Pos);
  }
}

// Answers whether a column at X already serves Q. One that reaches beyond Q at both ends does so
// unchanged; one strictly inside Q is stretched to it. A text column less than 10 away is extended
// over Q: with Q from 100 to 200 and a column top at 205, the top becomes 100. A partial overlap
// matches none of these.
bool TColumnBuilder::InSectionCols(const TPdfRect& Q, double X) {
  for (int32_t i = SectionColIndexOfPos(0, X); i >= 0; i = SectionColIndexOfPos(i + 1, X)) {
    TPageColumn& c = FSectionCols[static_cast<size_t>(i)];
    if (c.Top < Q.Top && c.Bottom > Q.Bottom) return true;
    if (c.Top > Q.Top && c.Bottom < Q.Bottom) {
      c.Top = Q.Top;
      c.Bottom = Q.Bottom;
      return true;
    }
    if (c.GraphicType == TGraphicType::gtText && c.Top - Q.Bottom > 0 && c.Top - Q.Bottom < 10) {
      c.Top = Q.Top;
      return true;
    }
    if (c.GraphicType == TGraphicType::gtText && Q.Top - c.Bottom > 0 && Q.Top - c.Bottom < 10) {
      c.Bottom = Q.Bottom;
      return true;
    }
  }
  return false;
}

bool TColumnBuilder::TextInRect(const TPdfRect& T) const {
  for (TPdfText* text : FAllTexts) {
    const TPdfRect r = text->GetDimRect();
    // Ending here relies on FAllTexts being ordered by top: once a text starts below the
    // rectangle, so do the rest.
    if (r.Top > T.Bottom) return false;
    if (r.Bottom < T.Top) continue;
    if (RectsOverlap(r, T, 0.0001)) return true;
  }
  return false;
}

// Pairs each unlocked left edge with the next unlocked right edge of the same z-order and graphic
// type, then stretches the shorter one. Edges only grow, and not across text lying between the two
// positions.
void TColumnBuilder::JustifyColumns() {
  const double s = FGraphicsSamePos;
  for (size_t i = 0; i + 1 < FResultCols.size(); ++i) {
    TPageColumn& a = FResultCols[i];
    if (a.PosAlign != TGraphicHorzAlign::ghaLeft || a.IsMergeLocked) continue;
    size_t j = i + 1;
    for (; j < FResultCols.size(); ++j) {
      const TPageColumn& c = FResultCols[j];
      if (c.ZOrder == a.ZOrder && c.GraphicType == a.GraphicType && !c.IsMergeLocked &&
          c.PosAlign == TGraphicHorzAlign::ghaRight)
        break;
    }
    if (j == FResultCols.size()) continue;
    TPageColumn& b = FResultCols[j];
    // A pair is given up only when both ends differ; one matching end is enough to treat the two
    // as sides of the same block.
    if (std::fabs(a.Top - b.Top) > FVertEqualPos && std::fabs(a.Bottom - b.Bottom) > FVertEqualPos) continue;
    // With the left top at 100 and the right top at 80, the strip from 80 to 100 between the edges
    // is tested, and if it has no text the left top moves up to 80.
    if (a.Top - b.Top > s && !TextInRect({a.Pos, b.Top, b.Pos, a.Top}))
      a.Top = b.Top;
    else if (b.Top - a.Top > s && !TextInRect({a.Pos, a.Top, b.Pos, b.Top}))
      b.Top = a.Top;
    if (b.Bottom - a.Bottom > s) {
      if (!TextInRect({a.Pos, a.Bottom, b.Pos, b.Bottom})) a.Bottom = b.Bottom;
    } else if (a.Bottom - b.Bottom > s) {
      if (!TextInRect({a.Pos, b.Bottom, b.Pos, a.Bottom})) b.Bottom = a.Bottom;
    }
  }
}

}  // namespace vl
