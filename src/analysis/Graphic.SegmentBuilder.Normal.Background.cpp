// The background colour criterion: coloured filled rectangles under content, joined with their
// neighbours of the same box, that stand clear of their surroundings.
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.Objects.h"

namespace vl {

namespace {

bool BackgroundOverlapsAny(const TPdfRect& r, const TPdfRectArray& rects) {
  return std::any_of(rects.begin(), rects.end(), [&r](const TPdfRect& other) { return RectsOverlap(r, other, 0.0001); });
}

}  // namespace

// CalcBGSection moves index past the records it has used and reports the end with a Range.First of
// -1. Each box found goes into considered before it is validated, so a rejected box also blocks
// later paths that overlap it.
void TNormalSegmentBuilder::ByBackgroundColor(const XYRect& P) {
  if (FProgress->GetAborted() || !IsValidRange(P.X, FObjXArray) || !IsValidRange(P.Y, FObjYArray)) return;
  int32_t index = P.Y.First;
  TPdfRectArray considered;
  do {
    Section s;
    CalcBGSection(P, index, s, considered);
    if (s.Range.First == -1) return;
    considered.push_back(s.Rect);
    if (IsValidBGSection(s, P)) CreateSegment(s);
  } while (index <= P.Y.Last);
}

// Returns the record's path if it can serve as a background box, else null: it must lie in Q, be a
// plain or rounded rectangle that is not merely stroked, reach FToleranceExt in diameter, lie in
// no image or region, and overlap no box in L.
TPdfPath* TNormalSegmentBuilder::RecordAsBGPath(int32_t I, const TPdfRect& Q, const XYRect& P, const TPdfRectArray& L) {
  const TXYRecord& rec = FObjYArray[static_cast<size_t>(I)];
  TPdfPath* path = RecordPath(rec);
  if (path == nullptr || !GraphicInRect(rec.ZOrder, Q)) return nullptr;
  const TVisualForm form = path->GetVisualForm();
  if ((form != TVisualForm::vfRect && form != TVisualForm::vfRoundedRect) || path->FPathType == TPathType::ptStroke)
    return nullptr;
  if (path->GetDiameter() < FToleranceExt || BGGraphicIsInside(I, P.Y) || BackgroundOverlapsAny(path->GetDimRect(), L))
    return nullptr;
  return path;
}

void TNormalSegmentBuilder::CalcBGSection(const XYRect& P, int32_t& I, Section& S, const TPdfRectArray& L) {
  S.Range.First = -1;
  const TPdfRect q = GetRectDimension(P);
  if (IsZeroRect(q)) return;
  int32_t i = I;
  while (true) {
    Section c;
    c.Range = XYRange(-1, -1);
    for (; i < P.Y.Last; ++i) {
      TPdfPath* path = RecordAsBGPath(i, q, P, L);
      if (path == nullptr || BuilderSameColor(path->FFill.FColor.RGB, FBackgroundColor)) continue;
      // The section's range runs from the record of the path's top edge to the record of its
      // bottom edge, so a path without the latter cannot start one.
      const int32_t last = GetArrayIndex(FarrMaxY, path->GetZOrder());
      if (last == -1) continue;
      c = Section(path->GetDimRect(), XYRange(i, last));
      c.BackgroundColor = path->FFill.FColor.RGB;
      c.MinZOrder = path->GetZOrder();
      // The break skips the loop's own increment, so the step past the starting path is made here.
      ++i;
      break;
    }
    if (!IsValidRange(c.Range, FObjYArray)) return;
    I = i;
    if (BGLeftTopOverlap(c, P)) continue;
    i = ExtendSectionHorz(c, q, I, P, L);
    I = i;
    // When the vertical scan rejects the section, the next search starts again from i, right
    // behind the first row.
    if (!ExtendSectionVert(c, q, I, P, L)) continue;
    c.ExtractionType = TSegmentExtractionType::setColorPath;
    S = c;
    return;
  }
}

bool TNormalSegmentBuilder::BGGraphicIsInside(int32_t I, const XYRange& YR) {
  if (!IsValidRange(YR, FObjYArray) || I < YR.First || I > YR.Last) return false;
  const TXYRecord& rec = FObjYArray[static_cast<size_t>(I)];
  TCustomGraphic* item = GetRecordGraphic(rec.ZOrder);
  if (item == nullptr) return false;
  const TPdfRect p0 = item->GetDimRect();
  // A holder starting more than 2 units below the item cannot contain it even with the slack of 2,
  // so k ends the search there. For an item starting at 100, a holder at 101.5 is still tested and
  // one at 102.5 is not.
  int32_t k = YR.Last;
  for (int32_t j = I + 1; j <= YR.Last; ++j) {
    if (FObjYArray[static_cast<size_t>(j)].MinPos - rec.MinPos > 2) {
      k = j;
      break;
    }
  }
  for (auto j = FYHolders.lower_bound(YR.First); j != FYHolders.end() && *j <= k - 1; ++j) {
    if (*j == I) continue;
    const TXYRecord& other = FObjYArray[static_cast<size_t>(*j)];
    if (!other.IsMin || !other.Unassigned ||
        (other.GraphicType != TGraphicType::gtImage && other.GraphicType != TGraphicType::gtRegion))
      continue;
    TCustomGraphic* holder = GetRecordGraphic(other.ZOrder);
    if (holder != nullptr && RectInsideWithin(p0, holder->GetDimRect(), 2)) return true;
  }
  return false;
}

// Joins boxes whose top and bottom match C within FHorzEqualPos and returns the index behind the
// last one joined, or behind C's first record if none was. Position alone decides: colours are not
// compared, and C keeps the colour of its first box.
int32_t TNormalSegmentBuilder::ExtendSectionHorz(Section& C, const TPdfRect& Q, int32_t& I, const XYRect& P,
                                                 const TPdfRectArray& L) {
  int32_t result = C.Range.First + 1;
  while (I < P.Y.Last) {
    const TXYRecord r = FObjYArray[static_cast<size_t>(I)];
    ++I;
    if (r.MinPos + FOffset.Y - C.Rect.Top > FHorzEqualPos) break;
    TPdfPath* path = RecordAsBGPath(I - 1, Q, P, L);
    if (path == nullptr || std::fabs(r.MaxPos + FOffset.Y - C.Rect.Bottom) > FHorzEqualPos) continue;
    const TPdfRect other = path->GetDimRect();
    // Checks the gap on both sides; an overlap gives a negative gap and passes. C.Rect grows with
    // each join, so boxes at 0-50, 50-90 and 90-120 link up one after another.
    if (other.Left - C.Rect.Right > FToleranceSamePos || C.Rect.Left - other.Right > FToleranceSamePos) continue;
    result = I;
    C.Range.Last = std::max(C.Range.Last, GetArrayIndex(FarrMaxY, path->GetZOrder()));
    C.Rect = UnionPdfRect(C.Rect, other);
    C.MinZOrder = std::min(C.MinZOrder, path->GetZOrder());
  }
  return result;
}

// Grows the section downwards row by row until a record starts more than FToleranceSmall below the
// band. On false, C's range and z-order may already have changed, so the caller must discard it.
bool TNormalSegmentBuilder::ExtendSectionVert(Section& C, const TPdfRect& Q, int32_t& I, const XYRect& P,
                                              const TPdfRectArray& L) {
  TPdfRect band = C.Rect;
  while (I < P.Y.Last) {
    const TXYRecord r = FObjYArray[static_cast<size_t>(I)];
    ++I;
    if (r.MinPos + FOffset.Y - band.Bottom > FToleranceSmall) break;
    TPdfPath* path = RecordAsBGPath(I - 1, Q, P, L);
    if (path == nullptr) continue;
    TPdfRect other = path->GetDimRect();
    const int32_t last = GetArrayIndex(FarrMaxY, path->GetZOrder());
    if (other.Left > band.Right || other.Right < band.Left || last == -1) continue;
    Section below(other, XYRange(I - 1, last));
    below.BackgroundColor = path->FFill.FColor.RGB;
    below.MinZOrder = path->GetZOrder();
    // A box with other side edges may be one piece of a divided row, so its neighbours are joined
    // before the row is measured against the band.
    if (std::fabs(other.Left - band.Left) > FVertEqualPos || std::fabs(other.Right - band.Right) > FVertEqualPos) {
      ExtendSectionHorz(below, Q, I, P, L);
      other = below.Rect;
    }
    // A row that sticks out rejects the whole section, a narrower one is just passed over. For a
    // band from 100 to 300 and a small tolerance, a row from 90 to 300 gives dl 10 and rejects,
    // while one from 120 to 300 gives -20 and is skipped.
    const double dl = band.Left - other.Left, dr = other.Right - band.Right;
    if (dl > FToleranceSmall || dr > FToleranceSmall) return false;
    if (std::fabs(dl) > FToleranceSmall || std::fabs(dr) > FToleranceSmall) continue;
    C.Range.Last = std::max(C.Range.Last, below.Range.Last);
    band = UnionPdfRect(band, other);
    C.MinZOrder = std::min(C.MinZOrder, path->GetZOrder());
  }
  C.Rect = band;
  return true;
}

// Tells whether an unassigned item with a higher z-order starts left of or above the box and
// reaches well into it. A box whose left edge has no entry in the X index counts as overlapped and
// is skipped.
bool TNormalSegmentBuilder::BGLeftTopOverlap(const Section& S, const XYRect& P) {
  if (!IsValidRange(S.Range, FObjYArray) || !IsValidRange(P.X, FObjXArray) || !IsValidRange(P.Y, FObjYArray))
    return false;
  const int32_t z0 = S.MinZOrder;
  const int32_t xa = GetArrayIndex(FarrMinX, FObjYArray[static_cast<size_t>(S.Range.First)].ZOrder);
  if (xa < 0) return true;
  Section probe = S;
  const auto cuts = [&](const TXYRecord& r) {
    if (!r.IsMin || !r.Unassigned || r.ZOrder <= z0) return false;
    TCustomGraphic* item = GetRecordGraphic(r.ZOrder);
    return item != nullptr && GraphicOverlapSection(item, probe);
  };
  for (int32_t i = P.X.First; i < xa; ++i) {
    const TXYRecord& r = FObjXArray[static_cast<size_t>(i)];
    if (GetArrayIndex(FarrMinY, r.ZOrder) > S.Range.Last || GetArrayIndex(FarrMaxY, r.ZOrder) < S.Range.First ||
        !cuts(r))
      continue;
    // The item has to cover the first fifth of the box and start at least FToleranceExt before it.
    // For a box from 100 to 300 the limit is 140, so an item ending at 145 can count and one
    // ending at 130 cannot.
    if (r.MaxPos + FOffset.X >= S.Rect.Left + 0.2 * RectWidth(S.Rect) &&
        S.Rect.Left - (r.MinPos + FOffset.X) >= FToleranceExt)
      return true;
  }
  for (int32_t i = P.Y.First; i < S.Range.First; ++i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    if (!cuts(r)) continue;
    if (r.MaxPos + FOffset.Y >= S.Rect.Top + 0.2 * RectHeight(S.Rect) &&
        S.Rect.Top - (r.MinPos + FOffset.Y) >= FToleranceExt)
      return true;
  }
  return false;
}

// S can come back larger than it went in, and CreateSegment uses the enlarged section. On false
// its contents no longer matter.
bool TNormalSegmentBuilder::IsValidBGSection(Section& S, const XYRect& P) {
  if (!IsValidRange(S.Range, FObjYArray) || !IsValidRange(P.X, FObjXArray) || !IsValidRange(P.Y, FObjYArray))
    return false;
  if (RectHeight(S.Rect) < 2 * FWhiteSpaceY || RectWidth(S.Rect) < 4 * FWhiteSpaceX) return false;
  const double w0 = RectWidth(S.Rect), h0 = RectHeight(S.Rect);
  AddOverlapAtTop(S, P.Y);
  AddOverlapAtBottom(S, P.Y);
  // The original box must keep 80 percent of the grown size: a height of 100 may grow to 120
  // (0.83) but not to 130 (0.77).
  if (w0 / RectWidth(S.Rect) < 0.8 || h0 / RectHeight(S.Rect) < 0.8) return false;
  // A box that fills the whole area within 2 units would separate nothing from it.
  if (RectsEqualWithin(S.Rect, GetRectDimension(P), 2)) return false;
  return !BGSectionOverlapped(S, P);
}

// Sweeps the items once along X and once along Y. If none cuts through, S receives the box
// including absorbed frames, the matching Y range and some extra width on both sides.
bool TNormalSegmentBuilder::BGSectionOverlapped(Section& S, const XYRect& P) {
  const double tol = FToleranceSmall;
  TPdfRect w = S.Rect;
  const int32_t z0 = S.MinZOrder;
  int32_t a = S.Range.First, b = S.Range.Last;
  // True when the item cuts through the box; a thin stroked frame around it is absorbed instead.
  const auto cutsThrough = [&](const TXYRecord& r, int32_t index, bool horizontal) {
    const double lo = r.MinPos + (horizontal ? FOffset.X : FOffset.Y);
    const double hi = r.MaxPos + (horizontal ? FOffset.X : FOffset.Y);
    const double wLo = horizontal ? w.Left : w.Top, wHi = horizontal ? w.Right : w.Bottom;
    if (!r.IsMin || !r.Unassigned || r.ZOrder <= z0 || hi <= wLo) return false;
    // The item must stick out at one end and also reach into the box, both by at least tol. For a
    // box from 100 to 200 and tol 1, an item from 90 to 150 qualifies; one from 120 to 180 lies
    // inside and one from 90 to 100.5 barely touches.
    if (!(wLo >= lo + tol || wHi <= hi - tol) || !(lo + tol <= wHi && wLo <= hi - tol)) return false;
    if (horizontal && (GetArrayIndex(FarrMinY, r.ZOrder) > b || GetArrayIndex(FarrMaxY, r.ZOrder) < a)) return false;
    TCustomGraphic* item = GetRecordGraphic(r.ZOrder);
    if (item == nullptr || !GraphicOverlapSection(item, S) || GraphicInRect(r.ZOrder, w)) return false;
    auto* path = item->FGraphicType == TGraphicType::gtPath ? static_cast<TPdfPath*>(item) : nullptr;
    if (path == nullptr || path->FPathType == TPathType::ptFill) return true;
    const double lineWidth = path->FOutline.LineWidth;
    const TPdfRect d = path->GetDimRect();
    const double dLo = horizontal ? d.Left : d.Top, dHi = horizontal ? d.Right : d.Bottom;
    // With a line width of 2, a frame from 99 to 201 around a box from 100 to 200 overhangs by 1
    // and is absorbed, so the box becomes 99 to 201. The other axis is left to the other sweep.
    if (wLo - dLo > lineWidth || dHi - wHi > lineWidth) return true;
    (horizontal ? w.Left : w.Top) = std::min(wLo, dLo);
    (horizontal ? w.Right : w.Bottom) = std::max(wHi, dHi);
    S.Rect = w;
    S.MinZOrder = std::min(S.MinZOrder, r.ZOrder);
    // Range indexes FObjYArray, so an index from the X sweep must not enter it.
    if (!horizontal) {
      a = std::min(a, index);
      b = std::max(b, GetArrayIndex(FarrMaxY, r.ZOrder));
    }
    return false;
  };
  for (int32_t i = P.X.First; i <= P.X.Last; ++i) {
    const TXYRecord& r = FObjXArray[static_cast<size_t>(i)];
    // Records are in order of their start, so nothing later can reach the box; w.Right is read
    // afresh because an absorbed frame may have moved it.
    if (r.MinPos + FOffset.X > w.Right) break;
    if (cutsThrough(r, i, true)) return true;
  }
  for (int32_t i = P.Y.First; i <= P.Y.Last; ++i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    if (r.MinPos + FOffset.Y > w.Bottom) break;
    if (cutsThrough(r, i, false)) return true;
  }
  S.Rect = TPdfRect{w.Left - FToleranceSamePos, w.Top, w.Right + FToleranceSamePos, w.Bottom};
  S.Range = XYRange(a, b);
  return false;
}

}  // namespace vl
