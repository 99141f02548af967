// The border criterion: a wide top line, side lines down to a common bottom, or one rounded
// frame, around content that can be cut out of its piece.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"

namespace vl {

namespace {

// The bounds start inverted, so the first union with a real rectangle gives just that rectangle.
// Until then the width is far below zero and fails the minimum width test in GetBorderTop.
TPdfRect BorderStartRect() { return TPdfRect{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0}; }

// The top line under way in GetBorderTop.
struct TBorderLine {
  double Bottom = -1;  // -1: no line under way
  TPdfRect Rect = BorderStartRect();
  // A First of 2147483647 means that no record has joined yet.
  XYRange Range;
  void Reset() { *this = TBorderLine(); }
};

}  // namespace

// After the z-order sort, item 0 is the one painted first. If it is a pure fill that spans the
// whole segment to within 0.0001, everything else lies on it and its colour becomes the segment's
// background. CreateSegment can hand over null, which is ignored.
void TNormalSegmentBuilder::ApplyBorderBackground(TPdfUntaggedSegment* Segment) {
  if (Segment == nullptr) return;
  Segment->SortZOrder();
  if (Segment->GetCount() < 2 || Segment->GetList(0)->FGraphicType != TGraphicType::gtPath) return;
  auto* path = static_cast<TPdfPath*>(Segment->GetList(0));
  if (path->FPathType == TPathType::ptFill && RectsEqualWithin(path->GetDimRect(), Segment->GetDimRect(), 0.0001))
    Segment->FBackgroundColor = path->FFill.FColor.RGB;
}

// Each round narrows s to a top line, then to a full frame. Whatever the outcome, the search
// resumes one record after the start of that line with the rectangle of the whole piece, so the
// start index grows with each round and the loop ends.
void TNormalSegmentBuilder::ByBorder(const XYRect& P) {
  if (FProgress->GetAborted()) return;
  const TPdfRect q = GetRectDimension(P);
  if (IsZeroRect(q)) return;
  Section s(q, P.Y);
  s.ExtractionType = TSegmentExtractionType::setBorder;
  while (GetBorderTop(s)) {
    // Kept here because GetBorderBottom can move First upwards when it succeeds; resuming from the
    // moved value could find the same line again.
    const int32_t a = s.Range.First;
    // GetBorderBottom has to come first: it completes s.Rect, which the other two tests read. No
    // record is claimed before CreateSegment.
    if (GetBorderBottom(s, P.Y) && !HasBoxBeside(s.Rect, P) && CanSeparateSection(s, P))
      ApplyBorderBackground(CreateSegment(s));
    s.Range = XYRange(a + 1, P.Y.Last);
    s.Rect = q;
  }
}

// A frame with a neighbour of the same top and bottom is treated as one of a row and not cut out
// alone. With FToleranceSamePos at 2.4 and R ending at 100, a box starting at 102 counts as a
// neighbour, one starting at 103 does not.
bool TNormalSegmentBuilder::HasBoxBeside(const TPdfRect& R, const XYRect& P) {
  const double gap = FToleranceSamePos, tol = FToleranceSmall;
  // The binary search needs the records of the piece in ascending order of MinPos. The loop then
  // stops at the first one that starts too far below R.Top.
  const auto begin = FObjYArray.begin() + P.Y.First, end = FObjYArray.begin() + P.Y.Last + 1;
  for (auto it = std::partition_point(begin, end, [&](const TXYRecord& r) { return r.MinPos + FOffset.Y < R.Top - tol; });
       it != end && it->MinPos + FOffset.Y - R.Top <= tol; ++it) {
    const TXYRecord& rec = *it;
    if (!rec.IsMin || !rec.Unassigned || rec.GraphicType != TGraphicType::gtPath) continue;
    TPdfPath* path = RecordPath(rec);
    if (path == nullptr || path->GetVisualForm() != TVisualForm::vfRect || path->SameColor(FBackgroundColor)) continue;
    const TPdfRect d = path->GetDimRect();
    if (std::fabs(d.Bottom - R.Bottom) > tol) continue;
    const bool right = d.Left - R.Right <= gap && d.Left - R.Right >= -tol;
    const bool left = R.Left - d.Right <= gap && R.Left - d.Right >= -tol;
    if (right || left) return true;
  }
  return false;
}

// On success S holds the records and the rectangle of the line; on false it is unchanged. Rounded
// frames are not returned: they are cut out during the scan, which then goes on.
bool TNormalSegmentBuilder::GetBorderTop(Section& S) {
  if (!IsValidRange(S.Range, FObjYArray)) return false;
  const double pw = RectWidth(FPageRect), ph = RectHeight(FPageRect);
  // A piece must span a quarter of a landscape page or a third of an upright one: 200 for both 800
  // by 600 and 600 by 800.
  if (RectWidth(S.Rect) < (pw >= ph ? pw / 4 : pw / 3)) return false;
  TBorderLine line;
  // Whether the record at i continues the line; a point line joins it without being returned.
  const auto asBorderPath = [&](int32_t i) -> TPdfPath* {
    const TXYRecord& rec = FObjYArray[static_cast<size_t>(i)];
    if (!rec.IsMin || !rec.Unassigned || rec.GraphicType != TGraphicType::gtPath) return nullptr;
    // This record starts too far below the line to belong to it. Setting Bottom to -1 tells the
    // inner loop that the line has ended, while Rect and Range stay for the tests that follow.
    if (line.Bottom != -1 && rec.MinPos + FOffset.Y - line.Bottom >= FHorzEqualPos) {
      line.Bottom = -1;
      return nullptr;
    }
    TPdfPath* path = RecordPath(rec);
    if (path == nullptr || path->SameColor(FBackgroundColor)) return nullptr;
    const TPdfRect g = GetGraphicRect(path);
    if (!RectsOverlap(g, S.Rect, 0.0001)) return nullptr;
    if (line.Bottom != -1 && !RectsOverlap(g, line.Rect, FHorzEqualPos)) return nullptr;
    TPdfPath* result = nullptr;
    switch (path->GetVisualForm()) {
      case TVisualForm::vfHorzLine:
        line.Bottom = std::max(line.Bottom, g.Bottom);
        result = path;
        break;
      case TVisualForm::vfRect:
      case TVisualForm::vfRoundedRect:
        // Only the upper edge of a box counts as part of the line. With its lower edge, everything
        // beside the box would still be close enough to join.
        line.Bottom = std::max(line.Bottom, g.Top);
        result = path;
        break;
      case TVisualForm::vfPointLine: break;
      default: return nullptr;
    }
    if (line.Range.First == 2147483647) line.Range.First = i;
    line.Range.Last = std::max(line.Range.Last, i);
    line.Rect = UnionPdfRect(line.Rect, path->GetDimRect());
    return result;
  };
  int32_t i = S.Range.First;
  while (i < S.Range.Last) {
    TPdfPath* g = asBorderPath(i);
    if (g == nullptr) {
      ++i;
      continue;
    }
    if (g->GetVisualForm() != TVisualForm::vfRoundedRect) {
      std::vector<bool> taken(static_cast<size_t>(S.Range.Last) + 1, false);
      int32_t j = i + 1;
      while (j < S.Range.Last - 1) {
        if (FProgress->GetAborted()) return false;
        if (!taken[static_cast<size_t>(j)] && asBorderPath(j) != nullptr) {
          taken[static_cast<size_t>(j)] = true;
          // The wider line may now touch records that were passed over. With a line of 0 to 50, a
          // piece of 100 to 150 is refused until 50 to 100 has joined, so the scan starts again.
          j = i + 1;
        } else if (line.Bottom == -1) {
          // Record j ended the line without being judged as a start. One step back lets the ++i
          // further down land on it again.
          --j;
          break;
        } else {
          ++j;
        }
      }
      line.Bottom = -1;
      i = j;
    }
    if (RectWidth(line.Rect) <= 4.0 * FWhiteSpaceX) {
      line.Reset();
      ++i;
      continue;
    }
    if (g->GetVisualForm() == TVisualForm::vfRoundedRect) {
      RoundedBorderSection(g, S);
      line.Reset();
      ++i;
      continue;
    }
    const double pieceTop = FObjYArray[static_cast<size_t>(S.Range.First)].MinPos + FOffset.Y;
    const double pieceBottom = FObjYArray[static_cast<size_t>(S.Range.Last)].MinPos + FOffset.Y;
    // A line whose rectangle comes within 2 of both the top and the bottom of the piece is passed
    // over, since it spans the piece already.
    if (line.Rect.Top - pieceTop > 2 || pieceBottom - line.Rect.Bottom > 2) {
      if (line.Range.First == line.Range.Last)
        line.Range.Last = GetArrayIndex(FarrMaxY, FObjYArray[static_cast<size_t>(line.Range.First)].ZOrder);
      S.Range = line.Range;
      S.Rect = line.Rect;
      return true;
    }
    line.Reset();
    ++i;
  }
  return false;
}

// Follows the side lines down from the top line. Each attached path lowers the limit up to which
// further ones are accepted, so a side may consist of several pieces: one from 100 to 180 lets the
// next start at 180. On failure only Range.First is put back; ByBorder sets the rest anew.
bool TNormalSegmentBuilder::GetBorderBottom(Section& S, const XYRange& YR) {
  if (!IsValidRange(S.Range, FObjYArray) || !IsValidRange(YR, FObjYArray)) return false;
  const int32_t f0 = S.Range.First;
  const auto fail = [&] {
    S.Range.First = f0;
    return false;
  };
  S.Range.Last = GetArrayIndex(FarrMaxY, FObjYArray[static_cast<size_t>(S.Range.First)].ZOrder);
  if (S.Range.Last == -1) return fail();
  double left = S.Rect.Left, right = S.Rect.Right, top = S.Rect.Top, bottom = S.Rect.Bottom;
  // Paths are compared with the edges of the top line itself, so slightly shifted pieces cannot
  // make the sides drift outwards step by step.
  const double leftX = left, rightX = right;
  double leftBottom = bottom, rightBottom = bottom;
  AddOverlapAtTop(S, YR);
  // Something that overlaps the line starts clearly above it, so the frame could not be cut out
  // there.
  if (S.Range.First < f0 && top - (FObjYArray[static_cast<size_t>(S.Range.First)].MinPos + FOffset.Y) > FToleranceSmall)
    return fail();
  bool found = false;
  for (int32_t i = S.Range.First; i <= YR.Last; ++i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    const double pos = r.MinPos + FOffset.Y;
    if (pos - bottom > FVertEqualPos) break;
    if (top - pos > FVertEqualPos) continue;
    TPdfPath* path = RecordPath(r);
    if (path == nullptr || path->SameColor(FBackgroundColor)) continue;
    const TVisualForm form = path->GetVisualForm();
    if (form != TVisualForm::vfHorzLine && form != TVisualForm::vfVertLine && form != TVisualForm::vfPointLine &&
        form != TVisualForm::vfRect && form != TVisualForm::vfRoundedRect)
      continue;
    const TPdfRect d = path->GetDimRect();
    if (d.Top - bottom > FHorzEqualPos) break;
    const bool vertical = form == TVisualForm::vfVertLine;
    bool attached = false;
    // A vertical line may lie on either side of the edge, so both its edges are tried; other forms
    // must match with their own left edge.
    if (std::fabs(leftX - d.Left) < FVertEqualPos || (vertical && std::fabs(leftX - d.Right) < FVertEqualPos)) {
      leftBottom = std::max(leftBottom, d.Bottom);
      left = std::min(left, d.Left);
      attached = true;
    }
    if (std::fabs(rightX - d.Right) < FVertEqualPos || (vertical && std::fabs(rightX - d.Left) < FVertEqualPos)) {
      rightBottom = std::max(rightBottom, d.Bottom);
      right = std::max(right, d.Right);
      attached = true;
    }
    if (!attached) continue;
    bottom = std::max(leftBottom, rightBottom);
    S.Range.Last = std::max(S.Range.Last, GetArrayIndex(FarrMaxY, r.ZOrder));
    // Horizontal lines alone make no frame; a side line or a box is required.
    if (vertical || form == TVisualForm::vfRect || form == TVisualForm::vfRoundedRect) found = true;
    if (form == TVisualForm::vfRoundedRect) break;
  }
  // Both sides must end at about the same height. A missing side keeps the bottom of the top line
  // and so fails against a long one. The frame must also be at least two white spaces high, 24 for
  // a space of 12.
  if (!found || std::fabs(leftBottom - rightBottom) > FVertEqualPos || bottom - S.Rect.Top < 2.0 * FWhiteSpaceY)
    return fail();
  S.Rect = TPdfRect{left, S.Rect.Top, right, bottom};
  return true;
}

void TNormalSegmentBuilder::RoundedBorderSection(TPdfPath* APath, const Section& S) {
  const int32_t z = APath->GetZOrder();
  const int32_t minY = GetArrayIndex(FarrMinY, z), maxY = GetArrayIndex(FarrMaxY, z);
  if (minY == -1 || maxY == -1) return;
  Section c(APath->GetDimRect(), XYRange(minY, maxY));
  c.ExtractionType = TSegmentExtractionType::setBorder;
  // Items painted before the frame stay out of its segment.
  c.MinZOrder = z;
  AddOverlapAtTop(c, S.Range);
  AddOverlapAtBottom(c, S.Range);
  const XYRange yRange = c.Range;
  const int32_t minX = GetArrayIndex(FarrMinX, z), maxX = GetArrayIndex(FarrMaxX, z);
  if (minX == -1 || maxX == -1) return;
  // The overlap search at the sides works on c.Range, so that holds the X indices for a while. The
  // Y range is restored afterwards because CreateSegment reads it against FObjYArray.
  c.Range = XYRange(minX, maxX);
  AddOverlapAtLeftRight(c, yRange);
  const XYRange xRange = c.Range;
  c.Range = yRange;
  if (CanSeparateSection(c, XYRect(xRange, yRange))) ApplyBorderBackground(CreateSegment(c));
}

}  // namespace vl
