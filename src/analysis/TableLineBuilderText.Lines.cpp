/*
 * Derives vertical table lines from a column of text whose shared edge is FTextAlign.Pos.
 * BuildTablelines walks the text lines in sections: GetNextTableLineSection classifies each line
 * through GetLinePos, LinePosToTextAlign turns the classes into skip counts, and the usable
 * stretches become lines in FTextColLines. These steps work on the same FTextAlign, and the
 * section search may move its Pos, so later sections start from the moved edge.
 * AddSeparationTableline reuses the walk for a line left of the text by changing FTextAlign during
 * the call.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/TableLineBuilderText.h"

namespace vl {

// The pending lines without text at the column while one section is walked.
struct TTableLineBuilderText::TLineWalk {
  int32_t Leading = 0;
  int32_t Trailing = 0;
};

void TTableLineBuilderText::AddTextColLine(TBorderSide Side, float Pos, float From, float To, int32_t Z) {
  FTextColLines.push_back(BuildTableLine(Side, TTableLineSource::tsText, Pos, Pos, From, To, Z));
}

bool TTableLineBuilderText::ExistsTextColPos() const {
  return std::any_of(FTextColLines.begin(), FTextColLines.end(), [this](const TTableLine& L) {
    if (L.BorderSide == TBorderSide::bsLeft) return L.MinPos > FTextAlign.Pos;
    // A right line is stored 0.5 beyond its edge, so an edge at 200 finds its own line at 200.5;
    // the extra 0.01 absorbs rounding.
    return L.MinPos > FTextAlign.Pos && L.MinPos - FTextAlign.Pos <= 0.51;
  });
}

// Searches from the last row back for a line not made from text that lies strictly between Y1 and
// Y2 and spans X. Pos is written only on success.
bool TTableLineBuilderText::IsPathRowBetween(double Y1, double Y2, double X, float& Pos) const {
  for (size_t i = FRowLines.size(); i-- > 0;) {
    const TTableLine& row = FRowLines[i];
    if (row.Source == TTableLineSource::tsText || row.MinPos <= Y1 || row.MinPos >= Y2) continue;
    if (row.ValueFrom <= X && row.ValueTo >= X) {
      Pos = row.MinPos;
      return true;
    }
  }
  return false;
}

bool TTableLineBuilderText::BuildTablelines() {
  if (!FTextRegion || LineCount() == 0 || ExistsTextColPos()) return false;
  TTextAlign& a = FTextAlign;
  const TPdfRect region = FTextRegion->GetDimRect();
  const int32_t last = LineCount() - 1;
  // The sections where the column's edge is free; one of three lines or more establishes the column,
  // and then the shorter ones between texts that overhang its edge take lines of their own too.
  struct TSection {
    float Pos, Top, Bottom;
    bool Long;
  };
  std::vector<TSection> sections;
  bool first = true;
  a.LineStart = 0;
  while (a.LineStart < LineCount()) {
    GetNextTableLineSection();
    // Both ends are inclusive, so from 4 to 6 means three lines, and to falls below from when
    // every line is skipped.
    const int32_t from = a.LineStart + a.SkipStart;
    const int32_t to = a.LineEnd - a.SkipEnd;
    if (to >= from) {
      // Only a first section that reaches the last line with three usable lines or more spans the
      // full height of the region.
      const bool whole = first && a.LineEnd == last && to - from >= 2;
      double top, bottom;
      if (whole) {
        top = region.Top;
        bottom = region.Bottom;
      } else {
        float rowPos = 0;
        if (from == 0)
          top = a.DimRect.Top;
        else if (IsPathRowBetween(LineBaseline(Line(from - 1)), LineTop(Line(from)), a.Pos, rowPos))
          top = rowPos;
        else
          top = (LineBaseline(Line(from - 1)) + LineTop(Line(from))) / 2;
        bottom = to == last ? a.DimRect.Bottom : (LineBaseline(Line(to)) + LineTop(Line(to + 1))) / 2;
      }
      if (bottom < top) break;
      const double pos = a.HorzAlign == TGraphicHorzAlign::ghaLeft ? a.Pos - 0.5 : a.Pos + 0.5;
      sections.push_back(
          {static_cast<float>(pos), static_cast<float>(top), static_cast<float>(bottom), to - from >= 2});
      if (to - from >= 2 && (whole || bottom >= a.DimRect.Bottom)) break;
    }
    first = false;
    // LineEnd + 1 is the line that ended the section, so the next one starts behind it; this also
    // guarantees progress when a section is empty.
    a.LineStart = a.LineEnd + 2;
  }
  // Sections are gathered first so that nothing is added when none of them is long enough.
  if (std::none_of(sections.begin(), sections.end(), [](const TSection& S) { return S.Long; })) return false;
  const TBorderSide side = a.HorzAlign == TGraphicHorzAlign::ghaLeft ? TBorderSide::bsLeft : TBorderSide::bsRight;
  for (const TSection& section : sections) AddTextColLine(side, section.Pos, section.Top, section.Bottom, a.ZOrder);
  return true;
}

void TTableLineBuilderText::GetNextTableLineSection() {
  TTextAlign& a = FTextAlign;
  const double limit = 4 * FParentPage->GetScaleX();
  const double startPos = a.Pos;
  const int32_t last = LineCount() - 1;
  // Only the first section gets a trial pass, which runs over blocking lines to find the largest
  // overhang. If that is within the limit the edge moves out by it and the lines are walked again:
  // a left edge at 100 with overhangs of 1.5 and 3 moves to 97.
  bool trial = a.LineStart == 0;
  for (;;) {
    // A repeated pass starts afresh; carrying the trial's counts over would skip its lines twice.
    a.LineEnd = a.LineStart - 1;
    a.SkipStart = a.SkipEnd = 0;
    TLineWalk walk;
    double shift = 0;
    bool ended = false;
    for (int32_t i = a.LineStart; i <= last && !ended; ++i) {
      double lineShift = 0;
      const TLinePos kind = GetLinePos(i, lineShift);
      LinePosToTextAlign(i, kind, walk);
      if (kind == TLinePos::lpBlocked) {
        if (trial) {
          shift = std::max(shift, lineShift);
          continue;
        }
        a.Pos = startPos;
        ended = true;
      } else if (kind == TLinePos::lpOutside && walk.Trailing > 2 && a.LineStart > 0) {
        a.LineEnd = i - 1;
        a.SkipStart += walk.Leading;
        a.SkipEnd += walk.Trailing - 1;
        ended = true;
      }
    }
    if (ended) return;
    if (trial && shift > 0) {
      if (shift <= limit) a.Pos += a.HorzAlign == TGraphicHorzAlign::ghaLeft ? -shift : shift;
      trial = false;
      continue;
    }
    a.LineEnd = last;
    a.SkipStart += walk.Leading;
    a.SkipEnd += walk.Trailing;
    return;
  }
}

// Tells how a line lies to the column's edge; Shift is set only for lpBlocked. With a left edge at
// 100 and a scale of 1, an item from 97 to 130 straddles the edge and blocks it with a shift of 3.
TTableLineBuilderText::TLinePos TTableLineBuilderText::GetLinePos(int32_t I, double& Shift) {
  const TTextAlign& a = FTextAlign;
  const double t = 0.5 * FParentPage->GetScaleX();
  const double limit = 4 * FParentPage->GetScaleX();
  TPdfTextLineRegion& line = Line(I);
  const TPdfRect r = line.GetDimRect();
  const double wideLeft = r.Left - t, wideRight = r.Right + t;
  const bool leftColumn = a.HorzAlign == TGraphicHorzAlign::ghaLeft;
  const bool block = a.BaseAlign == TGraphicHorzAlign::ghaBlock;
  if (leftColumn) {
    if (wideRight < a.Pos || (block && wideLeft > a.BlockPos)) return TLinePos::lpOutside;
    if (wideLeft - a.Pos > limit) return TLinePos::lpShifted;
  } else {
    if (wideLeft > a.Pos || (block && wideRight < a.BlockPos)) return TLinePos::lpOutside;
    if (a.Pos - wideRight > limit) return TLinePos::lpShifted;
  }
  if (r.Left + t >= a.Pos || r.Right - t <= a.Pos) return TLinePos::lpText;
  for (int32_t k = 0; k < line.GetCount(); ++k) {
    const TPdfRect x = line.GetList(k)->GetDimRect();
    if (x.Right < a.DimRect.Left || x.Left > a.DimRect.Right) continue;
    if (leftColumn ? x.Right - 4 < a.Pos : x.Left + 4 > a.Pos) continue;
    if (!(x.Left + t < a.Pos && a.Pos < x.Right - t)) return TLinePos::lpText;
    // An overhanging item is tolerated when the next one overlaps it and itself starts on the
    // edge.
    if (leftColumn && k + 1 < line.GetCount()) {
      const TPdfRect n = line.GetList(k + 1)->GetDimRect();
      if (n.Left < x.Right && std::fabs(n.Left - a.Pos) <= 0.1) return TLinePos::lpText;
    }
    Shift = leftColumn ? a.Pos - x.Left : x.Right - a.Pos;
    return TLinePos::lpBlocked;
  }
  return TLinePos::lpOutside;
}

void TTableLineBuilderText::LinePosToTextAlign(int32_t I, TLinePos Kind, TLineWalk& Walk) {
  TTextAlign& a = FTextAlign;
  switch (Kind) {
    case TLinePos::lpText:
      // Text makes earlier trailing skips void, since those lines now lie inside the section, and
      // settles the leading ones: two outside lines before it give a SkipStart of 2.
      a.SkipEnd = 0;
      a.SkipStart += Walk.Leading;
      Walk = TLineWalk{};
      break;
    case TLinePos::lpOutside:
      if (I == a.LineStart + Walk.Leading)
        ++Walk.Leading;
      else
        ++Walk.Trailing;
      break;
    case TLinePos::lpShifted:
      if (a.BaseAlign == TGraphicHorzAlign::ghaBlock) break;
      // A shifted line directly behind the skipped start extends that start; any other counts
      // towards the end until text follows.
      if (I == a.LineStart + Walk.Leading + a.SkipStart)
        a.SkipStart += Walk.Leading + 1;
      else
        a.SkipEnd += Walk.Trailing + 1;
      Walk = TLineWalk{};
      break;
    case TLinePos::lpBlocked:
      a.LineEnd = I - 1;
      a.SkipStart += Walk.Leading;
      a.SkipEnd += Walk.Trailing;
      Walk = TLineWalk{};
      break;
  }
}

void TTableLineBuilderText::AddSeparationTableline(const TTextAlign& Previous) {
  const TGraphicHorzAlign p = Previous.BaseAlign;
  const bool separate =
      p == TGraphicHorzAlign::ghaNone || p == TGraphicHorzAlign::ghaLeft ||
      (p == TGraphicHorzAlign::ghaRight &&
       IsTextInRect(TPdfRect{Previous.Pos, FTextAlign.DimRect.Top, FTextAlign.BlockPos, FTextAlign.DimRect.Bottom}));
  if (!separate) return;
  const TTextAlign saved = FTextAlign;
  // BuildTablelines takes off another 0.5, so text starting at 120 gets its line at 119 if the
  // edge is not moved.
  FTextAlign.Pos = FTextAlign.DimRect.Left - 0.5;
  FTextAlign.HorzAlign = FTextAlign.BaseAlign = TGraphicHorzAlign::ghaLeft;
  BuildTablelines();
  // Only these three fields are put back; the section counters keep the values of the walk.
  FTextAlign.Pos = saved.Pos;
  FTextAlign.HorzAlign = saved.HorzAlign;
  FTextAlign.BaseAlign = saved.BaseAlign;
}

}  // namespace vl
