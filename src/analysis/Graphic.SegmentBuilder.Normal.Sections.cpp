// Two section criteria of an undivided piece: chart pictures with what is drawn over them, and
// white panels with what stands on them.
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"
#include "analysis/Graphic.SegmentRects.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

// An empty list gives false, so the first picture is not refused for overlapping.
bool OverlapsAny(const TPdfRect& r, const TPdfRectArray& rects) {
  return std::any_of(rects.begin(), rects.end(), [&r](const TPdfRect& other) { return RectsOverlap(r, other, 0.0001); });
}

}  // namespace

// Taking only the IsMin record yields a path once, although it also has a record for its end. Null
// covers assigned records, other types and failed lookups alike, so callers must test for it.
TPdfPath* TNormalSegmentBuilder::RecordPath(const TXYRecord& Rec) {
  if (!Rec.IsMin || !Rec.Unassigned || Rec.GraphicType != TGraphicType::gtPath) return nullptr;
  return dynamic_cast<TPdfPath*>(GetRecordGraphic(Rec.ZOrder));
}

// Charts

void TNormalSegmentBuilder::ByChartImage(const XYRect& P) {
  if (FProgress->GetAborted() || !IsValidRange(P.X, FObjXArray) || !IsValidRange(P.Y, FObjYArray)) return;
  int32_t index = P.Y.First;
  TPdfRectArray considered;
  // Each round resumes at index, which CalcChartSection has moved past the picture it found.
  // Pictures that fail the check below are remembered too, so a later image overlapping one of
  // them is not tried.
  do {
    Section s;
    CalcChartSection(P, index, s, considered);
    if (s.Range.First == -1) return;
    considered.push_back(s.Rect);
    if (IsValidChartSection(s, P)) CreateSegment(s);
  } while (index <= P.Y.Last);
}

// Finds the next image large enough to carry a chart. Range.First is set to -1 at the start and
// keeps that value when no image is found, which is how the caller knows to stop.
void TNormalSegmentBuilder::CalcChartSection(const XYRect& P, int32_t& I, Section& S, const TPdfRectArray& L) {
  S.Range.First = -1;
  const TPdfRect q = GetRectDimension(P);
  if (IsZeroRect(q)) return;
  int32_t i = I;
  for (; i < P.Y.Last; ++i) {
    const TXYRecord& rec = FObjYArray[static_cast<size_t>(i)];
    if (!rec.IsMin || !rec.Unassigned || rec.GraphicType != TGraphicType::gtImage || !GraphicInRect(rec.ZOrder, q))
      continue;
    auto* image = dynamic_cast<TPdfImage*>(GetRecordGraphic(rec.ZOrder));
    if (image == nullptr || !image->FImageParams || image->FImageParams->GetMaskType() != TMaskType::mtNoMask) continue;
    const TPdfRect d = image->GetDimRect();
    // Both sides must reach 100, so a banner of 300 by 90 is skipped.
    if (RectWidth(d) < 100 || RectHeight(d) < 100 || OverlapsAny(d, L)) continue;
    const int32_t last = GetArrayIndex(FarrMaxY, rec.ZOrder);
    if (last == -1) continue;
    S = Section(d, XYRange(i, last));
    S.ExtractionType = TSegmentExtractionType::setChart;
    // IsValidChartSection needs this number to tell what is drawn over the picture from what was
    // drawn before it.
    S.MinZOrder = rec.ZOrder;
    I = i + 1;
    return;
  }
  I = i;
}

// A picture counts as a chart only if at least one item is drawn over it and none of those items
// crosses its edge.
bool TNormalSegmentBuilder::IsValidChartSection(const Section& S, const XYRect& P) {
  if (!IsValidRange(S.Range, FObjYArray) || !IsValidRange(P.X, FObjXArray) || !IsValidRange(P.Y, FObjYArray))
    return false;
  const TPdfRect& d = S.Rect;
  TPdfTextList& texts = *FGraphicPage->FGraphicObjects->FTextList;
  int32_t counted = 0;
  for (int32_t i = P.Y.First; i < S.Range.Last; ++i) {
    const TXYRecord& r = FObjYArray[static_cast<size_t>(i)];
    // The scan can end here because the records ascend by position. FOffset is added because
    // record positions are relative to it, while d is not.
    if (r.MinPos + FOffset.Y > d.Bottom) break;
    TPdfRect g;
    if (!r.IsMin || !r.Unassigned || r.ZOrder <= S.MinZOrder || r.MaxPos + FOffset.Y <= d.Top || !ArrayRect(r.ZOrder, g))
      continue;
    if (!RectsOverlap(g, d, 0.0001)) continue;
    if (!RectInsideWithin(g, d, 0.001)) return false;
    // A region has to lie inside like the other items, but it does not count as chart content.
    if (r.GraphicType == TGraphicType::gtRegion) continue;
    if (r.GraphicType != TGraphicType::gtText) {
      ++counted;
      continue;
    }
    auto* text = dynamic_cast<TPdfText*>(GetRecordGraphic(r.ZOrder));
    if (text == nullptr) return false;
    // The line a label belongs to must not go on outside the picture.
    TPdfRect line = g;
    // Follows the texts in z order from the label on. One inside on the same line widens the line,
    // and one inside on another line ends the walk. One outside that shares an edge position with
    // the line rejects the picture; otherwise it is passed over.
    for (TCustomGraphic* next = texts.GetItemByZOrder(text->GetMaxZOrder() + 1); next != nullptr;
         next = texts.GetItemByZOrder(next->GetMaxZOrder() + 1)) {
      const TPdfRect t = GetGraphicRect(next);
      if (RectInsideWithin(t, d, 0.001)) {
        if (std::fabs(t.Top - line.Top) > FVertEqualPos || std::fabs(t.Bottom - line.Bottom) > FVertEqualPos) break;
        line = UnionPdfRect(line, t);
      } else if (std::fabs(t.Left - line.Left) < FHorzEqualPos || std::fabs(t.Right - line.Right) < FHorzEqualPos ||
                 std::fabs(t.Top - line.Top) < FVertEqualPos || std::fabs(t.Bottom - line.Bottom) < FVertEqualPos) {
        return false;
      }
    }
    ++counted;
  }
  return counted > 0;
}

// White panels

void TNormalSegmentBuilder::ByWhitePathFill(const XYRect& P) {
  if (!IsValidRange(P.X, FObjXArray) || !IsValidRange(P.Y, FObjYArray)) return;
  const TPdfRect q = GetRectDimension(P);
  // Only a piece small in both directions is left out: 80 by 60 returns here, 600 by 60 goes on.
  if (RectWidth(q) < 100 && RectHeight(q) < 100) return;
  TCustomGraphicList panels;
  for (int32_t i = P.Y.First; i <= P.Y.Last; ++i) {
    TPdfPath* path = RecordPath(FObjYArray[static_cast<size_t>(i)]);
    if (path == nullptr || path->FPathType != TPathType::ptFill || path->GetGeometricForm() != TGeometricForm::gfRect ||
        !path->SameColor(0xFFFFFF))
      continue;
    // Rectangles from 10 by 10 are gathered although a panel needs 50 by 50, because the tests on
    // the united rect and the count look at all of them together.
    const TPdfRect d = path->GetDimRect();
    if (RectHeight(d) >= 10 && RectWidth(d) >= 10 && RectsOverlap(d, q, 0.0001)) panels.Add(path);
  }
  if (panels.GetCount() == 0) return;
  const TPdfRect united = panels.GetDimRect();
  if (RectWidth(united) < 50 || RectHeight(united) < 50) return;
  // Many white rectangles that fill the piece together (table cells) are no panels.
  if (RectsEqualWithin(united, q, 2) && panels.GetCount() >= 11) return;
  panels.SortZOrder();
  for (TCustomGraphic* panel : panels.FList) {
    const TPdfRect r = GetGraphicRect(panel);
    const int32_t z = panel->GetZOrder();
    const int32_t minY = GetArrayIndex(FarrMinY, z), maxY = GetArrayIndex(FarrMaxY, z);
    const int32_t minX = GetArrayIndex(FarrMinX, z), maxX = GetArrayIndex(FarrMaxX, z);
    // Unassigned is read again because CreateSegment may have run for an earlier panel since the
    // list was filled.
    if (RectWidth(r) < 50 || RectHeight(r) < 50 || minY < 0 || !FObjYArray[static_cast<size_t>(minY)].Unassigned ||
        maxY < 0 || minX < 0 || maxX < 0)
      continue;
    Section s(GetRectDimension(XYRect(XYRange(minX, maxX), XYRange(minY, maxY))), XYRange(minY, maxY));
    s.ExtractionType = TSegmentExtractionType::setWhitePath;
    // With this background, GraphicOverlapSection disregards white paths, which would not show on
    // the panel.
    s.BackgroundColor = 0xFFFFFF;
    s.MinZOrder = z;
    // CanSeparateSection may widen the section, so the segment is created from the changed s.
    if (CanSeparateSection(s, P)) CreateSegment(s);
  }
}

}  // namespace vl
