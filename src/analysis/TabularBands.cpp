#include "analysis/TabularBands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.TextTests.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/SegmentParts.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

constexpr int32_t MinBandRows = 3;
constexpr int32_t MaxCellWords = 5;  // a cell of more words is running text
constexpr size_t NearbyLines = 4;  // the lines above and below a line that its cells are compared with

// The texts of one line, in groups that gaps wider than a tab part.
struct TBandLine {
  double Top = 0, Baseline = 0, Left = 0, Right = 0;
  std::vector<TPdfRect> Cells;
  int32_t WordyCells = 0;
  bool Tabular() const { return Cells.size() >= 2; }
};

void CloseCell(TBandLine& ALine, const TPdfRect& ACell, int32_t AWords) {
  ALine.Cells.push_back(ACell);
  ALine.WordyCells += AWords > MaxCellWords;
}

TBandLine LineOfTexts(std::vector<TPdfText*>& ATexts) {
  std::sort(ATexts.begin(), ATexts.end(),
            [](TPdfText* A, TPdfText* B) { return A->GetDimRect().Left < B->GetDimRect().Left; });
  TBandLine line;
  line.Baseline = ATexts.front()->FBaseLine.Y;
  line.Top = ATexts.front()->GetDimRect().Top;
  TPdfRect cell = ATexts.front()->GetDimRect();
  int32_t words = TextWordCount(*ATexts.front());
  for (size_t k = 1; k < ATexts.size(); ++k) {
    const TPdfRect r = ATexts[k]->GetDimRect();
    line.Top = std::min(line.Top, r.Top);
    if (r.Left - cell.Right > GetTabWidth(*ATexts[k - 1])) {
      CloseCell(line, cell, words);
      cell = r;
      words = 0;
    } else {
      cell = UnionPdfRect(cell, r);
    }
    words += TextWordCount(*ATexts[k]);
  }
  CloseCell(line, cell, words);
  line.Left = line.Cells.front().Left;
  line.Right = line.Cells.back().Right;
  return line;
}

// The upright texts of the segment in lines by their baselines, from the top.
std::vector<TBandLine> BandLines(TPdfCustomSegment& ASegment) {
  std::vector<TPdfText*> texts;
  for (TCustomGraphic* item : ASegment.FList) {
    if (item->FGraphicType != TGraphicType::gtText) continue;
    auto* text = static_cast<TPdfText*>(item);
    if (NormalizeAngle(ASegment.FPageRotation + text->FFontInfo.FAngle) == 0) texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end(), [](TPdfText* A, TPdfText* B) { return A->FBaseLine.Y < B->FBaseLine.Y; });
  std::vector<TBandLine> lines;
  std::vector<TPdfText*> current;
  for (TPdfText* text : texts) {
    const TPdfRect r = text->GetDimRect();
    if (!current.empty() && text->FBaseLine.Y - current.front()->FBaseLine.Y > 0.3 * (r.Bottom - r.Top)) {
      lines.push_back(LineOfTexts(current));
      current.clear();
    }
    current.push_back(text);
  }
  if (!current.empty()) lines.push_back(LineOfTexts(current));
  return lines;
}

bool EdgesMeet(const TPdfRect& A, const TPdfRect& B, double ATolerance) {
  return std::fabs(A.Left - B.Left) <= ATolerance || std::fabs(A.Right - B.Right) <= ATolerance ||
         std::fabs((A.Left + A.Right) - (B.Left + B.Right)) / 2 <= ATolerance;
}

// Whether the tabular lines' cells stand in columns: most cells share an edge or a centre with a cell
// of another line nearby, and few hold running text.
bool CellsAligned(const std::vector<TBandLine>& ALines, size_t AFirst, size_t ALast, double ATolerance) {
  int32_t cells = 0, aligned = 0, wordy = 0, rows = 0;
  for (size_t i = AFirst; i <= ALast; ++i) {
    if (!ALines[i].Tabular()) continue;
    ++rows;
    wordy += ALines[i].WordyCells;
    const size_t from = std::max(AFirst, i - std::min(i, NearbyLines)), to = std::min(ALast, i + NearbyLines);
    for (const TPdfRect& cell : ALines[i].Cells) {
      ++cells;
      bool meets = false;
      for (size_t k = from; k <= to && !meets; ++k) {
        if (k == i || !ALines[k].Tabular()) continue;
        for (const TPdfRect& other : ALines[k].Cells) meets = meets || EdgesMeet(cell, other, ATolerance);
      }
      aligned += meets;
    }
  }
  return rows >= MinBandRows && aligned * 10 >= cells * 7 && wordy * 2 <= cells;
}

// A single-cell line below the band that carries on one of the last line's cells: a wrapped cell.
bool ContinuesCell(const TBandLine& ALine, const TBandLine& AAbove, double AHalfWidth, double ATolerance) {
  if (ALine.Tabular() || ALine.Right - ALine.Left > AHalfWidth) return false;
  return std::any_of(AAbove.Cells.begin(), AAbove.Cells.end(),
                     [&](const TPdfRect& ACell) { return EdgesMeet(ALine.Cells.front(), ACell, ATolerance); });
}

// The first band of tabular lines, with the single-cell lines between them that continue a cell: a
// cell narrower than half the segment's text.
bool FindBand(const std::vector<TBandLine>& ALines, double AHalfWidth, double ATolerance, size_t& AFirst,
              size_t& ALast) {
  for (size_t i = 0; i < ALines.size();) {
    if (!ALines[i].Tabular()) {
      ++i;
      continue;
    }
    size_t last = i;
    for (size_t k = i + 1; k < ALines.size(); ++k) {
      if (ALines[k].Tabular())
        last = k;
      else if (ALines[k].Right - ALines[k].Left > AHalfWidth)
        break;
    }
    while (last + 1 < ALines.size() && ContinuesCell(ALines[last + 1], ALines[last], AHalfWidth, ATolerance)) ++last;
    if (CellsAligned(ALines, i, last, ATolerance)) {
      AFirst = i;
      ALast = last;
      return true;
    }
    i = last + 1;
  }
  return false;
}

bool CanSplit(const TPdfCustomSegment& ASegment) {
  if (ASegment.FBase == TSegmentBase::sbTagged || ASegment.FGroupRegion || ASegment.IsExplicitOutput()) return false;
  return std::none_of(ASegment.FList.begin(), ASegment.FList.end(),
                      [](TCustomGraphic* AItem) { return AItem->FGraphicType == TGraphicType::gtRegion; });
}

// No item but texts reaches across the cut.
bool CutIsClear(const TPdfCustomSegment& ASegment, double ACut) {
  return std::none_of(ASegment.FList.begin(), ASegment.FList.end(), [ACut](TCustomGraphic* AItem) {
    const TPdfRect r = AItem->GetDimRect();
    return AItem->FGraphicType != TGraphicType::gtText && r.Top < ACut && r.Bottom > ACut;
  });
}

// Every part between the cuts keeps an item: each cut-out segment holds fewer items than the one it
// came from, so the cutting ends however the lines overlap.
bool PartsHoldItems(const TPdfCustomSegment& ASegment, double AAbove, double ABelow, bool AHasAbove,
                    bool AHasBelow) {
  int32_t above = 0, band = 0, below = 0;
  for (TCustomGraphic* item : ASegment.FList) {
    const double middle = VerticalMiddle(*item);
    if (AHasBelow && middle > ABelow)
      ++below;
    else if (AHasAbove && middle <= AAbove)
      ++above;
    else
      ++band;
  }
  return band > 0 && (!AHasAbove || above > 0) && (!AHasBelow || below > 0);
}

// Cuts the segment above and below its first band; false when it has none or is all band.
bool SplitSegment(TPdfSegmentList& ASegments, TPdfCustomSegment& ASegment, double ATolerance) {
  const std::vector<TBandLine> lines = BandLines(ASegment);
  if (lines.size() <= static_cast<size_t>(MinBandRows)) return false;
  double left = lines.front().Left, right = lines.front().Right;
  for (const TBandLine& line : lines) {
    left = std::min(left, line.Left);
    right = std::max(right, line.Right);
  }
  size_t first = 0, last = 0;
  if (!FindBand(lines, (right - left) / 2, ATolerance, first, last)) return false;
  // A segment that is all band stays whole and is a band as well.
  if (first == 0 && last + 1 == lines.size()) {
    if (auto* untagged = dynamic_cast<TPdfUntaggedSegment*>(&ASegment)) untagged->FTabularBand = true;
    return false;
  }
  const double above = first > 0 ? (lines[first - 1].Baseline + lines[first].Top) / 2 : 0;
  const double below = last + 1 < lines.size() ? (lines[last].Baseline + lines[last + 1].Top) / 2 : 0;
  const bool hasAbove = first > 0, hasBelow = last + 1 < lines.size();
  if ((hasAbove && !CutIsClear(ASegment, above)) || (hasBelow && !CutIsClear(ASegment, below)) ||
      !PartsHoldItems(ASegment, above, below, hasAbove, hasBelow))
    return false;
  std::unique_ptr<TPdfUntaggedSegment> rest = hasBelow ? CutSegmentBelow(ASegment, below) : nullptr;
  std::unique_ptr<TPdfUntaggedSegment> band = hasAbove ? CutSegmentBelow(ASegment, above) : nullptr;
  if (auto* untagged = band ? band.get() : dynamic_cast<TPdfUntaggedSegment*>(&ASegment)) untagged->FTabularBand = true;
  if (band) ASegments.Add(std::move(band));
  if (rest) ASegments.Add(std::move(rest));
  return true;
}

}  // namespace

void SplitTabularBands(TGraphicPage& APage, TPdfSegmentList& ASegments) {
  const double tolerance = 3 * APage.GetScaleX();
  bool split = false;
  // The parts cut off are appended and looked at in turn.
  for (int32_t i = 0; i < ASegments.GetCount(); ++i) {
    TPdfCustomSegment& segment = *ASegments.GetList(i);
    if (CanSplit(segment)) split = SplitSegment(ASegments, segment, tolerance) || split;
  }
  if (split) ASegments.SetPagePositions();
}

}  // namespace vl
