/*
 * Supplies the shared steps for building table lines: a tolerant sort, counted insertion, removal
 * by flags, progress ranges and the closing of a line set with outer borders. A line has a
 * position range across it (MinPos to MaxPos) and an extent along it (ValueFrom to ValueTo); the
 * lines of the other direction come in as Opposite. AddTableBorderLines needs both sets in order
 * of position, since it takes the outermost lines from their ends. It works out the frame, lets
 * the low and then the high side absorb lines near the edge, and adds the borders last so that
 * they are not absorbed themselves.
 */
#include "analysis/TableLineBuilder.h"

#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.PathList.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.Text.h"

namespace vl {

bool TableLineSortOk(const TTableLine& A, const TTableLine& B) {
  if (std::fabs(A.MinPos - B.MinPos) >= 0.01f) return A.MinPos < B.MinPos;
  if (std::fabs(A.ValueFrom - B.ValueFrom) >= 0.01f) return A.ValueFrom < B.ValueFrom;
  if (std::fabs(A.ValueTo - B.ValueTo) >= 0.01f) return A.ValueTo < B.ValueTo;
  if (A.BorderSide != B.BorderSide) return A.BorderSide < B.BorderSide;
  if (A.Source != B.Source) return A.Source < B.Source;
  return A.ZOrder < B.ZOrder;
}

namespace {

void TableLinesQSort(TTableLines& Lines, int32_t L, int32_t R) {
  // A copy, because the swaps below can move the middle element while the scans still compare
  // against it.
  const TTableLine pivot = Lines[static_cast<size_t>((L + R) / 2)];
  int32_t i = L, j = R;
  do {
    // Bounded scans: the order is not transitive within its tolerances.
    while (i < R && TableLineSortOk(Lines[static_cast<size_t>(i)], pivot)) ++i;
    while (j > L && TableLineSortOk(pivot, Lines[static_cast<size_t>(j)])) --j;
    // Both cursors step even when they meet on one element, so the two ranges left for recursion
    // are always shorter than this one.
    if (i <= j) {
      if (i != j) std::swap(Lines[static_cast<size_t>(i)], Lines[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (L < j) TableLinesQSort(Lines, L, j);
  if (i < R) TableLinesQSort(Lines, i, R);
}

// Touching ranges overlap, within 0.0001: 0 to 10 and 10 to 20 do. Each range must have its low
// end first.
bool TableLineRangesOverlap(double aLo, double aHi, double bLo, double bHi) {
  return (aLo - 0.0001 <= bLo && bLo <= aHi + 0.0001) || (bLo - 0.0001 <= aLo && aLo <= bHi + 0.0001);
}

}  // namespace

void QuickSortTableLines(TTableLines& Lines) {
  if (Lines.size() < 2) return;
  TableLinesQSort(Lines, 0, static_cast<int32_t>(Lines.size()) - 1);
}

TCustomTableLineBuilder::TCustomTableLineBuilder() : FProgress(std::make_shared<TPdfProgressObject>()) {}

void TCustomTableLineBuilder::Initialize(TPdfCustomSegment* ASegment, TGraphicPage* APage,
                                         std::shared_ptr<IPdfProgress> AProgress) {
  FSegment = ASegment;
  FParentPage = APage;
  // A null progress leaves the object from the constructor in place, so FProgress stays usable.
  if (AProgress) FProgress = std::move(AProgress);
}

TTableLine TCustomTableLineBuilder::BuildTableLine(TBorderSide Side, TTableLineSource Source, float MinPos,
                                                   float MaxPos, float ValueFrom, float ValueTo, int32_t ZOrder) {
  TTableLine line;
  line.MinPos = MinPos;
  line.MaxPos = MaxPos;
  line.ValueFrom = ValueFrom;
  line.ValueTo = ValueTo;
  line.BorderSide = Side;
  line.Source = Source;
  line.ZOrder = ZOrder;
  return line;
}

void TCustomTableLineBuilder::AddTableLine(const TTableLine& Line, TTableLines& Lines, int32_t& Count,
                                           int32_t Index) {
  if (Count >= static_cast<int32_t>(Lines.size())) Lines.resize(static_cast<size_t>(Count) + 50);
  if (Index < 0 || Index >= Count) {
    Lines[static_cast<size_t>(Count)] = Line;
  } else {
    std::move_backward(Lines.begin() + Index, Lines.begin() + Count, Lines.begin() + Count + 1);
    Lines[static_cast<size_t>(Index)] = Line;
  }
  ++Count;
}

void TCustomTableLineBuilder::InitUnusedLines(TBooleanDynArray& Flags, size_t Count) { Flags.assign(Count, false); }

// A set flag drops its line. Lines beyond the end of the flags are kept, and the order of the rest
// does not change.
void TCustomTableLineBuilder::DeleteUnusedLines(TTableLines& Lines, const TBooleanDynArray& Flags) {
  size_t out = 0;
  for (size_t i = 0; i < Lines.size(); ++i)
    if (i >= Flags.size() || !Flags[i]) Lines[out++] = Lines[i];
  Lines.resize(out);
}

bool TCustomTableLineBuilder::GetTableLineIndexByZOrder(const TTableLines& Lines, int32_t Start, int32_t ZOrder,
                                                        int32_t& Index) {
  Index = -1;
  for (int32_t i = std::max(Start, 0); i < static_cast<int32_t>(Lines.size()); ++i)
    if (Lines[static_cast<size_t>(i)].ZOrder == ZOrder) {
      Index = i;
      return true;
    }
  return false;
}

// Opens the next section where the last one ended: after a maximum of 40, Size 2 gives 40 to 42,
// and SectionProgress(50) then reports 41. If the progress object answers false, the range stays
// put.
bool TCustomTableLineBuilder::SetSectionProgressRange(int32_t Size) {
  const bool ok = FProgress->RaiseProgressDetailEvent(0);
  if (ok) {
    FProgressRangeMin = FProgressRangeMax;
    FProgressRangeMax += Size;
  }
  return ok;
}

bool TCustomTableLineBuilder::SectionProgress(double Percent) {
  const double value = (FProgressRangeMax - FProgressRangeMin) * Percent / 100.0 + FProgressRangeMin;
  return FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(value)));
}

bool TCustomTableLineBuilder::ItemProgress(size_t I, size_t N) {
  // Only every tenth item reports, so a false answer from the progress object reaches the caller
  // at one of those items.
  if (I % 10 != 0) return true;
  double percent = N <= 1 ? 0 : std::nearbyint(static_cast<double>(I) / static_cast<double>(N - 1) * 100.0);
  percent = std::clamp(percent, 0.0, 100.0);
  return SectionProgress(percent);
}

bool TCustomTableLineBuilder::GraphicInExtension(float Left, float Top, float Right, float Bottom) {
  if (!FSegment) return false;
  FSegment->SortTopLeft();
  for (int32_t i = 0; i < FSegment->GetCount(); ++i) {
    TCustomGraphic* item = FSegment->GetList(i);
    if (item->FGraphicType != TGraphicType::gtText && item->FGraphicType != TGraphicType::gtImage) continue;
    TPdfRect r = item->GetDimRect();
    // Text counts down to its baseline only, so descenders reaching into the area do not fill it.
    if (item->FGraphicType == TGraphicType::gtText) r.Bottom = static_cast<TPdfText*>(item)->FBaseLine.Y;
    // Relies on the order from SortTopLeft: the search gives up at the first text or image that
    // starts below the area.
    if (r.Top > Bottom) return false;
    if (TableLineRangesOverlap(r.Left, r.Right, Left, Right) && TableLineRangesOverlap(r.Top, r.Bottom, Top, Bottom))
      return true;
  }
  return false;
}

// Yields each index whose gap to the next opposite line is at least 8 wide and bridged by no
// single line. For a gap from 100 to 120, a line from 90 to 119 covers 0.95 of it and bridges it;
// one ending at 117 covers 0.85 and does not. Partial covers by several lines are not added up.
void TCustomTableLineBuilder::GetSplittingIndizes(const TTableLines& Lines, const TTableLines& Opposite,
                                                  std::vector<int32_t>& Result) {
  Result.clear();
  for (size_t i = 1; i + 1 < Opposite.size(); ++i) {
    const float gapStart = Opposite[i].MaxPos;
    const float gapEnd = Opposite[i + 1].MinPos;
    const float gap = gapEnd - gapStart;
    if (gap < 8) continue;
    const bool bridged = std::any_of(Lines.begin(), Lines.end(), [&](const TTableLine& L) {
      const float overlap = std::min(L.ValueTo, gapEnd) - std::max(L.ValueFrom, gapStart);
      return overlap > 0 && overlap / gap > 0.9f;
    });
    if (!bridged) Result.push_back(static_cast<int32_t>(i));
  }
}

// The outline that borders are drawn on: LowPos and HighPos bound it across the lines, ExtentFrom
// and ExtentTo along them. Each piece gets its own border line on either side.
struct TCustomTableLineBuilder::TBorderFrame {
  float LowPos = 0;
  float HighPos = 0;
  float ExtentFrom = 0;
  float ExtentTo = 0;
  std::vector<std::pair<float, float>> Pieces;  // along the extent
};

// Looks for text or images between two positions, given in either order. Column positions run
// across the page and row positions down it, so the axes swap.
bool TCustomTableLineBuilder::StripHasContent(const TBorderFrame& Frame, float A, float B, bool Columns) {
  const float lo = std::min(A, B), hi = std::max(A, B);
  if (Columns) return GraphicInExtension(lo, Frame.ExtentFrom, hi, Frame.ExtentTo);
  return GraphicInExtension(Frame.ExtentFrom, lo, Frame.ExtentTo, hi);
}

void TCustomTableLineBuilder::AddBorderline(TTableLines& Lines, TBorderSide Side, TBorderSide LowSide, float MinPos,
                                            float MaxPos, float From, float To) {
  const TTableLine line = BuildTableLine(Side, TTableLineSource::tsBorderLine, MinPos, MaxPos, From, To, -1);
  // Low borders go in front and high ones behind, which keeps the set in order without another
  // sort.
  if (Side == LowSide)
    Lines.insert(Lines.begin(), line);
  else
    Lines.push_back(line);
}

// Distances are measured from the fixed P, not from the last line removed. With P 10, lines at 10
// to 10.5 and 11.5 to 12 go and one at 13 stays; the result is 12, the inner edge of what was
// removed.
float TCustomTableLineBuilder::DeleteAtLeftTop(TTableLines& Lines, size_t Start, float P) {
  float result = P;
  while (Start < Lines.size() && Lines[Start].MinPos - P <= 2) {
    result = Lines[Start].MaxPos;
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(Start));
  }
  return result;
}

float TCustomTableLineBuilder::DeleteAtRightBottom(TTableLines& Lines, size_t Start, float P) {
  float result = P;
  // Walks down from Start itself; the decrement inside the test ends the loop after index 0
  // without wrapping the unsigned index.
  for (size_t i = Start + 1; i-- > 0 && i < Lines.size() && P - Lines[i].MaxPos <= 2;) {
    result = Lines[i].MinPos;
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return result;
}

// Returns the inner edge of the low border, whose outer edge is Frame.LowPos. With LowPos 10, a
// line at 13 normally stays and the border is put at 10. A line at 11 is absorbed if the strip
// between is empty, and the border then reaches to its MaxPos; with content in the strip it stays.
float TCustomTableLineBuilder::AddBorderLinesLowBorderSide(TTableLines& Lines, const TBorderFrame& Frame,
                                                           bool Columns) {
  const TTableLine first = Lines.front();
  const float pos = first.MinPos;
  const bool content = StripHasContent(Frame, Frame.LowPos, pos, Columns);
  // A left edge derived from text gives way to the frame at whatever distance, provided nothing
  // lies between them.
  if (!content && Columns && first.Source == TTableLineSource::tsText && first.BorderSide == TBorderSide::bsLeft &&
      first.MinPos > Frame.LowPos) {
    DeleteAtLeftTop(Lines, 0, pos);
    return Frame.LowPos;
  }
  if (pos - Frame.LowPos > 2) return Frame.LowPos;
  if (std::fabs(pos - Frame.LowPos) < 0.1f) return DeleteAtLeftTop(Lines, 0, pos);
  if (content) return Frame.LowPos;
  return DeleteAtLeftTop(Lines, 0, pos);
}

float TCustomTableLineBuilder::AddBorderLinesHighBorderSide(TTableLines& Lines, const TBorderFrame& Frame,
                                                            bool Columns) {
  // Has to be a copy: its Source is still read after the line has been erased.
  const TTableLine last = Lines.back();
  const float pos = last.MaxPos;
  const bool content = StripHasContent(Frame, pos, Frame.HighPos, Columns);
  const size_t lastIndex = Lines.size() - 1;
  if (!content && Columns && last.BorderSide == TBorderSide::bsRight && last.MaxPos < Frame.HighPos) {
    const float removedAt = DeleteAtRightBottom(Lines, lastIndex, pos);
    // After a text edge the border sits on the frame alone; after another source it spans from the
    // removed lines out to the frame.
    return last.Source == TTableLineSource::tsText ? Frame.HighPos : removedAt;
  }
  if (Frame.HighPos - pos >= 2) return Frame.HighPos;
  if (std::fabs(Frame.HighPos - pos) < 0.1f) return DeleteAtRightBottom(Lines, lastIndex, pos);
  if (content) return Frame.HighPos;
  return DeleteAtRightBottom(Lines, lastIndex, pos);
}

void TCustomTableLineBuilder::AddTableBorderLines(TTableLines& Lines, const TTableLines& Opposite,
                                                  TBorderSide LowSide, TBorderSide HighSide) {
  // Without opposite lines there is no extent to draw borders along.
  if (Opposite.empty()) return;
  if (!SetSectionProgressRange(2)) return;
  TBorderFrame frame;
  // Start values for an empty set, to be replaced by the extents of the opposite lines in the loop
  // below.
  frame.LowPos = Lines.empty() ? 2147483648.0f : Lines.front().MinPos;
  frame.HighPos = Lines.empty() ? -1.0f : Lines.back().MaxPos;
  frame.ExtentFrom = Opposite.front().MinPos;
  frame.ExtentTo = Opposite.back().MaxPos;
  for (const TTableLine& o : Opposite) {
    frame.LowPos = std::min(frame.LowPos, o.ValueFrom);
    frame.HighPos = std::max(frame.HighPos, o.ValueTo);
  }
  for (const TTableLine& l : Lines) {
    frame.ExtentFrom = std::min(frame.ExtentFrom, l.ValueFrom);
    frame.ExtentTo = std::max(frame.ExtentTo, l.ValueTo);
  }
  const bool columns = LowSide == TBorderSide::bsLeft;
  if (Lines.empty()) {
    AddBorderline(Lines, LowSide, LowSide, frame.LowPos, frame.LowPos, frame.ExtentFrom, frame.ExtentTo);
    AddBorderline(Lines, HighSide, LowSide, frame.HighPos, frame.HighPos, frame.ExtentFrom, frame.ExtentTo);
    SectionProgress(100);
    return;
  }
  std::vector<int32_t> splits;
  if (columns) GetSplittingIndizes(Lines, Opposite, splits);
  float from = frame.ExtentFrom;
  // An extent of 0 to 200 split between opposite lines that end at 100 and start at 120 gives the
  // pieces 0 to 100 and 120 to 200.
  for (int32_t s : splits) {
    frame.Pieces.emplace_back(from, Opposite[static_cast<size_t>(s)].MaxPos);
    from = Opposite[static_cast<size_t>(s) + 1].MinPos;
  }
  frame.Pieces.emplace_back(from, frame.ExtentTo);

  const float lowPos = AddBorderLinesLowBorderSide(Lines, frame, columns);
  // The high side works on what the low side left, and adds nothing when it removed every line.
  const bool high = !Lines.empty();
  const float highPos = high ? AddBorderLinesHighBorderSide(Lines, frame, columns) : frame.HighPos;
  // Runs backwards because each low border is put in front, so the first piece ends up first.
  for (size_t k = frame.Pieces.size(); k-- > 0;)
    AddBorderline(Lines, LowSide, LowSide, frame.LowPos, lowPos, frame.Pieces[k].first, frame.Pieces[k].second);
  if (high)
    for (const auto& piece : frame.Pieces)
      AddBorderline(Lines, HighSide, LowSide, highPos, frame.HighPos, piece.first, piece.second);
  SectionProgress(100);
}

}  // namespace vl
