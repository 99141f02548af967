/*
 * Reduces row and column lines to a grid, working in place on FRowLines and FColLines.
 * MergeTableLines joins lines at the same position and drops short ones that float inside a cell;
 * NormalizeTablelines folds near parallel columns together, closes the grid with border lines,
 * stretches lines to the ones they meet and removes what is still very short. Both count on the
 * sort order by position, since several scans stop at the first line too far on. Lines are mostly
 * flagged first and deleted after the scan, so indices hold meanwhile.
 */
#include <algorithm>
#include <cmath>

#include "analysis/TableLineBuilderPath.h"
#include "graphic/Graphic.PathList.h"

namespace vl {

namespace {

// Share of the gap that the line covers, negative when it misses the gap. GapTo must exceed
// GapFrom. A line from 11 to 40 over a gap from 10 to 30 gives (30 - 11) / 20 = 0.95.
float CleanupCoverage(const TTableLine& L, float GapFrom, float GapTo) {
  return (std::min(L.ValueTo, GapTo) - std::max(L.ValueFrom, GapFrom)) / (GapTo - GapFrom);
}

void CleanupAbsorb(TTableLine& A, const TTableLine& B) {
  A.ValueFrom = std::min(A.ValueFrom, B.ValueFrom);
  A.ValueTo = std::max(A.ValueTo, B.ValueTo);
  A.MinPos = std::min(A.MinPos, B.MinPos);
  A.MaxPos = std::max(A.MaxPos, B.MaxPos);
}

}  // namespace

// Rows are joined without opposite lines, so two rows at one position become one however wide the
// gap between them. Columns come last because their gaps are judged by the rows left after the
// in-cell cleanup.
void TTableLineBuilderPath::MergeTableLines() {
  MergeTangentLinesAndPdfPaths();
  MergeLinesWithOverlappedGap(FRowLines, nullptr);
  DeleteFillTableLinesInCell();
  MergeLinesWithOverlappedGap(FColLines, &FRowLines);
}

TPdfPath* TTableLineBuilderPath::PathOfLine(const TTableLine& Line) {
  TCustomGraphic* item = FPathList->GetItemByZOrder(Line.ZOrder);
  return item && item->FGraphicType == TGraphicType::gtPath ? static_cast<TPdfPath*>(item) : nullptr;
}

// Expects B at or after A in sort order, as the tests have an upper bound only. With A's band from
// 100 to 101, a B starting at 101.1 matches and one at 101.3 does not, unless half an outline
// width, subtracted for some pairs of differing sources, brings it near enough.
bool TTableLineBuilderPath::LinesSamePos(const TTableLine& A, const TTableLine& B) {
  auto checkPos = [&A](float x) { return x - A.MinPos <= 0.01f || x - A.MaxPos < 0.2f; };
  if (checkPos(B.MinPos)) return true;
  if (A.Source == B.Source || A.Source == TTableLineSource::tsGroup || B.Source == TTableLineSource::tsGroup)
    return false;
  if (B.Source == TTableLineSource::tsStroke) {
    TPdfPath* path = PathOfLine(B);
    return path && checkPos(B.MinPos - static_cast<float>(path->FOutline.LineWidth / 2));
  }
  if (B.Source == TTableLineSource::tsFill || B.Source == TTableLineSource::tsFillStroke) {
    if (checkPos(B.MaxPos)) return true;
    TPdfPath* path = PathOfLine(A);
    return path && checkPos(B.MinPos - static_cast<float>(path->FOutline.LineWidth / 2));
  }
  return false;
}

void TTableLineBuilderPath::MergeLinesWithOverlappedGap(TTableLines& Lines, const TTableLines* Opposite) {
  if (Lines.empty() || !SetSectionProgressRange(10)) return;
  TBooleanDynArray flags;
  InitUnusedLines(flags, Lines.size());
  const bool haveOpposite = Opposite && !Opposite->empty();
  for (size_t i = 0; i + 1 < Lines.size(); ++i) {
    if (flags[i]) continue;
    if (!ItemProgress(i, Lines.size())) {
      FStageAborted = true;
      return;
    }
    // The copy grows as lines are absorbed, so later lines are measured against the joined band
    // and extent.
    TTableLine a = Lines[i];
    for (size_t k = i + 1; k < Lines.size(); ++k) {
      if (flags[k]) continue;
      const TTableLine& b = Lines[k];
      if (!LinesSamePos(a, b)) break;
      int32_t index = -1;
      if (!haveOpposite || b.ValueFrom - a.ValueTo <= 0.01f || std::fabs(a.ValueFrom - b.ValueTo) <= 0.01f ||
          OppositeLineOverlapGap(*Opposite, index, a.ValueTo, b.ValueFrom, a.MinPos, a.MaxPos)) {
        CleanupAbsorb(a, b);
        flags[k] = true;
      }
    }
    Lines[i] = a;
  }
  DeleteUnusedLines(Lines, flags);
}

// Finds the first opposite line that bridges the gap and whose extent reaches the band; -1 leaves
// that end of the gap open. Opposite must be sorted by position. A band from 50 to 52 gives a
// tolerance of 1.01, so an opposite band 101 to 102 widens to 99.99 to 103.01. That bridges a gap
// from 100 to 103, but not one from 100 to 110, as 110 - 1.01 lies beyond 103.01.
bool TTableLineBuilderPath::OppositeLineOverlapGap(const TTableLines& Opposite, int32_t& Index, float GapFrom,
                                                   float GapTo, float PosMin, float PosMax) {
  Index = -1;
  const float diff = PosMax - PosMin;
  const float tol = diff > 0 ? diff / 2 + 0.01f : 0.1f;
  const bool haveFrom = GapFrom != -1, haveTo = GapTo != -1;
  for (size_t i = 0; i < Opposite.size(); ++i) {
    const TTableLine& o = Opposite[i];
    const float lo = o.MinPos - tol, hi = o.MaxPos + tol;
    if (haveFrom && hi < GapFrom) continue;
    if (haveTo && lo > GapTo) return false;
    if (haveFrom && GapFrom + tol < lo) continue;
    if (haveTo && GapTo - tol > hi) continue;
    const float from = o.ValueFrom - tol, to = o.ValueTo + tol;
    if ((from <= PosMin && PosMin <= to) || (from <= PosMax && PosMax <= to)) {
      Index = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

// True when one opposite line passes through L, or when two meet it from opposite sides anywhere
// along its length. With L at 50 to 51, a line from 20 to 80 is enough alone; 20 to 50 and 51 to
// 80 are enough together.
bool TTableLineBuilderPath::OppositeLinesCrossingTableLine(const TTableLine& L, const TTableLines& Opposite) {
  bool ends = false, starts = false;
  for (const TTableLine& o : Opposite) {
    const bool within = (L.ValueFrom + 0.01f < o.MinPos && o.MinPos < L.ValueTo + 0.01f) ||
                        (L.ValueFrom + 0.01f < o.MaxPos && o.MaxPos < L.ValueTo + 0.01f);
    if (!within) continue;
    if (L.MinPos - o.ValueFrom > 0.1f) {
      if (o.ValueTo - L.MaxPos > 0.1f) return true;
      if (!ends && (o.ValueTo > L.MinPos || std::fabs(o.ValueTo - L.MinPos) < 0.1f)) {
        ends = true;
        if (starts) return true;
      }
    } else if (o.ValueFrom < L.MaxPos || std::fabs(o.ValueFrom - L.MaxPos) < 0.1f) {
      starts = true;
      if (ends) return true;
    }
  }
  return false;
}

// Flags lines that lie clear of the outermost lines on all four sides, differ from the longest
// line by more than 2 and are not crossed. The first and last line are never tested, so fewer than
// three lines leave nothing to do.
void TTableLineBuilderPath::SetInCellLinesUnused(const TTableLines& Lines, const TTableLines& Opposite,
                                                 TBooleanDynArray& Flags) {
  if (!SetSectionProgressRange(5) || Lines.size() < 3 || Opposite.empty()) return;
  float maxLen = 0, minFrom = 2147483648.0f, maxTo = -2147483648.0f;
  for (const TTableLine& l : Lines) {
    maxLen = std::max(maxLen, l.ValueTo - l.ValueFrom);
    minFrom = std::min(minFrom, l.ValueFrom);
    maxTo = std::max(maxTo, l.ValueTo);
  }
  const TTableLine& first = Lines.front();
  const TTableLine& last = Lines.back();
  for (size_t i = 1; i + 1 < Lines.size(); ++i) {
    if (!ItemProgress(i, Lines.size())) return;
    const TTableLine& l = Lines[i];
    Flags[i] = l.MinPos - first.MinPos > 2 && last.MinPos - l.MaxPos > 2 &&
               l.ValueFrom > Opposite.front().MaxPos && l.ValueTo < Opposite.back().MinPos &&
               std::fabs(l.ValueTo - l.ValueFrom - maxLen) > 2 && l.ValueFrom > minFrom && l.ValueTo < maxTo &&
               !OppositeLinesCrossingTableLine(l, Opposite);
  }
}

void TTableLineBuilderPath::DeleteFillTableLinesInCell() {
  if (FProgress->GetAborted() || FRowLines.empty() || FColLines.empty()) return;
  for (;;) {
    // Both directions are judged before either is deleted. A deleted line may have been the one
    // crossing another, so passes repeat until one removes nothing.
    TBooleanDynArray rowFlags, colFlags;
    InitUnusedLines(rowFlags, FRowLines.size());
    InitUnusedLines(colFlags, FColLines.size());
    SetInCellLinesUnused(FRowLines, FColLines, rowFlags);
    SetInCellLinesUnused(FColLines, FRowLines, colFlags);
    const size_t before = FRowLines.size() + FColLines.size();
    DeleteUnusedLines(FRowLines, rowFlags);
    DeleteUnusedLines(FColLines, colFlags);
    if (FRowLines.size() + FColLines.size() == before) return;
  }
}

void TTableLineBuilderPath::NormalizeTablelines() {
  if (!FColLines.empty() && !FRowLines.empty()) {
    DeleteSuccessiveBorderSideLines();
    // Borders go in before the stretching, so that line ends can reach them. The columns are
    // stretched second and see the rows at their new extents.
    AddTableBorderLines(FRowLines, FColLines, TBorderSide::bsTop, TBorderSide::bsBottom);
    AddTableBorderLines(FColLines, FRowLines, TBorderSide::bsLeft, TBorderSide::bsRight);
    StretchTableLinesValues(FRowLines, FColLines);
    StretchTableLinesValues(FColLines, FRowLines);
  }
  DeleteShortLines(FRowLines);
  DeleteShortLines(FColLines);
}

void TTableLineBuilderPath::DeleteSuccessiveBorderSideLines() {
  DeleteBorderSideLines(FColLines, FRowLines, TBorderSide::bsLeft);
  DeleteBorderSideLines(FColLines, FRowLines, TBorderSide::bsRight);
  DeleteBorderSideLines(FColLines, FRowLines, TBorderSide::bsUnknown);
}

// Goes gap by gap between neighbouring opposite lines and joins near lines that cover more than 90
// % of the gap. bsUnknown accepts any side; otherwise a covering line of a different side ends the
// run, so lines before and after it stay apart for this gap.
void TTableLineBuilderPath::DeleteBorderSideLines(TTableLines& Lines, const TTableLines& Opposite, TBorderSide Side) {
  if (Lines.size() < 2 || Opposite.size() < 2 || !SetSectionProgressRange(2)) return;
  TBooleanDynArray flags;
  InitUnusedLines(flags, Lines.size());
  const size_t n = Lines.size();
  for (size_t p = 0; p + 1 < Opposite.size(); ++p) {
    if (!ItemProgress(p, Opposite.size())) {
      FStageAborted = true;
      return;
    }
    const float gapFrom = Opposite[p].MaxPos, gapTo = Opposite[p + 1].MinPos;
    if (gapTo - gapFrom <= 0) continue;  // nothing can cover an empty gap
    size_t start = 0;
    for (;;) {
      std::vector<size_t> collected;
      size_t k = start;
      for (; k < n; ++k) {
        if (flags[k] || !(CleanupCoverage(Lines[k], gapFrom, gapTo) > 0.9f)) continue;
        if (Side == TBorderSide::bsUnknown || Lines[k].BorderSide == Side)
          collected.push_back(k);
        else if (!collected.empty())
          break;
      }
      start = k;
      if (collected.size() >= 2) {
        if (Side == TBorderSide::bsBottom || Side == TBorderSide::bsRight)
          std::reverse(collected.begin(), collected.end());
        auto mid = [&Lines](size_t i) { return Lines[i].MinPos + (Lines[i].MaxPos - Lines[i].MinPos) / 2; };
        size_t anchor = collected[0];
        for (size_t c = 1; c < collected.size(); ++c) {
          const size_t line = collected[c];
          // Distance is taken to the previous line, not to the anchor: middles at 10, 16 and 22
          // are 6 apart, so all can end up in the line at 10.
          if (std::fabs(mid(collected[c - 1]) - mid(line)) < 8 && Lines[anchor].ValueTo >= Lines[line].ValueFrom) {
            flags[line] = true;
            CleanupAbsorb(Lines[anchor], Lines[line]);
          } else {
            anchor = line;
          }
        }
      }
      if (collected.empty() || start >= n - 1) break;
    }
  }
  DeleteUnusedLines(Lines, flags);
}

// Moves each end to the outer edge of the opposite line it meets, so corners close: a row starting
// at 101 on a column band from 100 to 102 then starts at 100. An end that meets no line stays.
void TTableLineBuilderPath::StretchTableLinesValues(TTableLines& Lines, const TTableLines& Opposite) {
  if (Lines.empty() || Opposite.empty() || !SetSectionProgressRange(2)) return;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (!ItemProgress(i, Lines.size())) return;
    TTableLine& l = Lines[i];
    int32_t index = -1;
    if (OppositeLineOverlapGap(Opposite, index, -1, l.ValueFrom, l.MinPos, l.MaxPos))
      l.ValueFrom = Opposite[static_cast<size_t>(index)].MinPos;
    if (OppositeLineOverlapGap(Opposite, index, l.ValueTo, -1, l.MinPos, l.MaxPos))
      l.ValueTo = Opposite[static_cast<size_t>(index)].MaxPos;
  }
}

// Runs after the stretching, which can lift a line over the limit; a line exactly 4 long stays.
void TTableLineBuilderPath::DeleteShortLines(TTableLines& Lines) {
  if (Lines.empty() || !SetSectionProgressRange(2)) return;
  Lines.erase(std::remove_if(Lines.begin(), Lines.end(), [](const TTableLine& l) { return l.ValueTo - l.ValueFrom < 4; }),
              Lines.end());
  SectionProgress(100);
}

}  // namespace vl
