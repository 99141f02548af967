// One accepted edge is cut into sections where split lines or texts cross it; centred groups get
// a centre column with left and right columns around their lines.
#include <algorithm>
#include <cmath>

#include "analysis/ColumnBuilder.h"

namespace vl {

namespace {

// GetNextColumnSection skips kOutside and kBeyond lines at either end of a section, counts
// kIndented as skipped unless the candidate is a block, leaves its counters alone on kPastOther
// and stops at kSectionEnd.
enum : int32_t { kFits, kOutside, kIndented, kBeyond, kPastOther, kSectionEnd };

TPdfRect SectionsLineRect(TPdfTextBlockRegion& ABlock, int32_t ALine) { return ABlock.GetList(ALine)->GetDimRect(); }

// An item that is not a line region gives the bottom of its rectangle instead of a baseline.
double SectionsBaseline(TPdfTextBlockRegion& ABlock, int32_t ALine) {
  TCustomGraphic* item = ABlock.GetList(ALine);
  if (item->FGraphicType != TGraphicType::gtRegion) return item->GetDimRect().Bottom;
  return static_cast<TPdfTextLineRegion*>(item)->GetBaseline().Y;
}

}  // namespace

void TColumnBuilder::BuildColumns(TColumnCandidate& C, const TLineLefts& ALefts) {
  const int32_t n = FBaseLineBlock->GetCount();
  C.FirstLine = 0;
  while (C.FirstLine < n) {
    C.LeadSkip = 0;
    C.TrailSkip = 0;
    C.LastLine = C.FirstLine - 1;
    C.SplitIndex = -1;
    GetNextColumnSection(C, ALefts);
    const int32_t f = C.FirstLine + C.LeadSkip, l = C.LastLine - C.TrailSkip;
    if (l - f > 0) {
      const int32_t index = BuildColumn(C.Pos, SectionsLineRect(*FBaseLineBlock, f).Top,
                                        SectionsBaseline(*FBaseLineBlock, l), C.PosAlign, C.ColumnAlign, C.ZOrder);
      if (index >= 0) {
        TPageColumn& column = FSectionCols[static_cast<size_t>(index)];
        column.GraphicType = TGraphicType::gtText;
        column.PosTolerance = FVertEqualPos;
        // Locked when the edge does not run through the whole block.
        column.IsMergeLocked = C.SplitIndex != -1 || f > 0 || l < n - 1;
      }
    }
    // At least one line is stepped over each time, which guarantees that the loop ends.
    C.FirstLine = std::max(GetNextLineStart(C), C.FirstLine + 1);
  }
}

// Until a line is accepted, rejected lines count in leading; after that they count in since. They
// become LeadSkip and TrailSkip, so BuildColumns can trim both ends of the section.
void TColumnBuilder::GetNextColumnSection(TColumnCandidate& C, const TLineLefts& ALefts) {
  const int32_t n = FBaseLineBlock->GetCount();
  int32_t leading = 0, since = 0;
  for (int32_t i = C.FirstLine; i < n; ++i) {
    switch (GetLinePos(C, i, leading, ALefts)) {
      case kFits:
        // A fitting line turns the skipped lines before it into inner lines: fits, outside, fits
        // is one section of three lines with no trailing skip.
        C.TrailSkip = 0;
        C.LeadSkip += leading;
        leading = 0;
        since = 0;
        break;
      case kOutside:
      case kBeyond:
        if (i == C.FirstLine + leading)
          ++leading;
        else
          ++since;
        break;
      case kIndented:
        // A block candidate keeps indented lines as part of the section, such as the first line of
        // a paragraph. For the other alignments they are trimmed from the ends.
        if (C.ColumnAlign != TGraphicHorzAlign::ghaBlock) {
          if (i == C.FirstLine + leading + C.LeadSkip)
            C.LeadSkip += leading + 1;
          else
            C.TrailSkip += since + 1;
        }
        leading = 0;
        since = 0;
        break;
      case kSectionEnd:
        C.LastLine = i - 1;
        C.LeadSkip += leading;
        C.TrailSkip += since;
        return;
      default:
        break;
    }
  }
  C.LastLine = n - 1;
  C.TrailSkip += since;
}

// Rates one line against the candidate's edge. It also overwrites C.SplitIndex, which BuildColumns
// and GetNextLineStart read after the section has ended.
int32_t TColumnBuilder::GetLinePos(TColumnCandidate& C, int32_t ALine, int32_t ALeading, const TLineLefts& ALefts) {
  if (ALine < 0 || ALine >= FBaseLineBlock->GetCount()) return kFits;
  C.SplitIndex = SplitLineCrossing(C, ALine);
  if (C.SplitIndex != -1) return kSectionEnd;
  const TPdfRect r = SectionsLineRect(*FBaseLineBlock, ALine);
  const double p = C.Pos, o = C.OtherPos, v = FVertEqualPos, s = FGraphicsSamePos;
  const TPdfRect& g = C.GroupRect;
  // The line is widened by v on both sides. At a scale of 1, v is 0.5 and s is 2, so a line
  // starting at 102.5 still fits a left edge at 100.
  const double wLeft = r.Left - v, wRight = r.Right + v;
  const bool block = C.ColumnAlign == TGraphicHorzAlign::ghaBlock;
  const bool overlapsGroup = r.Top < g.Bottom && r.Bottom > g.Top;
  const bool left = C.PosAlign == TGraphicHorzAlign::ghaLeft;
  int32_t result;
  if (left) {
    if (wRight < p || (block && wLeft > o)) return kOutside;
    if (wLeft - p <= s) {
      result = kFits;
    } else if (wRight - g.Right > s) {
      return kBeyond;
    } else if (std::any_of(ALefts.begin(), ALefts.end(), [&](double x) { return std::fabs(wLeft - x) < s; })) {
      // A line too far in for this edge still fits when it starts at one of the positions in
      // ALefts. Right edges have no such exception.
      return kFits;
    } else {
      if (!(overlapsGroup && block && wRight - o > v)) return kIndented;
      result = kPastOther;
    }
  } else {
    if (wLeft > p || (block && wRight < o)) return kOutside;
    if (wRight >= p || p - wRight <= s) {
      result = kFits;
    } else if (g.Left - wLeft > s) {
      return kBeyond;
    } else {
      if (!(overlapsGroup && block && o - wLeft > s)) return kIndented;
      result = kPastOther;
    }
  }
  // A fitting line is checked for texts across the edge itself, a line past the other edge for
  // texts across that one.
  const double x = result == kFits ? p : o;
  if (r.Left + v >= x || r.Right - v <= x) return result;
  bool edgeHit = false;
  if (FBaseLineBlock->GetList(ALine)->FGraphicType == TGraphicType::gtRegion) {
    TPdfTextLineRegion& line = *FBaseLineBlock->GetTextLineList(ALine);
    for (int32_t t = 0; t < line.GetCount(); ++t) {
      const TPdfRect tr = line.GetList(t)->GetDimRect();
      // A text reaching more than v to both sides of x closes the section, whereas a gap between
      // two texts at x lets the edge pass.
      if (tr.Left + v < x && tr.Right - v > x) return kSectionEnd;
      if ((left && std::fabs(x - tr.Left) < s) || (!left && std::fabs(x - tr.Right) < s)) edgeHit = true;
      // Stopping here relies on the line's texts running from left to right.
      if (tr.Left > x) break;
    }
  }
  // A line that spans the edge without a text starting or ending at it cannot open a section,
  // though it may continue one.
  if (result == kFits && ALine == C.FirstLine + ALeading && !edgeHit) return kOutside;
  return result == kPastOther ? kIndented : result;
}

int32_t TColumnBuilder::SplitLineCrossing(const TColumnCandidate& C, int32_t ALine) const {
  // The look-back also steps over the lines in TrailSkip. A split line under this line's baseline
  // is left for the next call, whose range begins no lower than this line's top.
  const int32_t previous = ALine - 1 - C.TrailSkip;
  if (ALine <= C.FirstLine || previous < 0 || ALine >= FBaseLineBlock->GetCount()) return -1;
  const double top = SectionsLineRect(*FBaseLineBlock, previous).Top;
  const double baseline = SectionsBaseline(*FBaseLineBlock, ALine);
  for (size_t i = 0; i < FSplitLines.size(); ++i) {
    const TSplitLine& line = FSplitLines[i];
    // Both this skip and the break below need FSplitLines in ascending Pos.
    if (line.Pos < top) continue;
    if (line.Pos > baseline) break;
    if (line.Line.StartPoint.X < C.Pos && C.Pos < line.Line.EndPoint.X) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TColumnBuilder::GetNextLineStart(const TColumnCandidate& C) const {
  if (C.SplitIndex == -1) return C.LastLine + 2;
  const auto j = static_cast<size_t>(C.SplitIndex);
  for (size_t k = j + 1; k < FSplitLines.size(); ++k) {
    // When a later split line has the same z-order, the text lines between the two are passed over
    // and the search resumes below the second.
    if (FSplitLines[k].ZOrder != FSplitLines[j].ZOrder) continue;
    const int32_t n = FBaseLineBlock->GetCount();
    for (int32_t line = C.LastLine + 1; line < n; ++line)
      if (SectionsLineRect(*FBaseLineBlock, line).Top >= FSplitLines[k].Pos) return line;
    return n;
  }
  return C.LastLine + 1;
}

// Starts at the line holding AZOrder and takes in neighbours upwards, then downwards, as long as
// they follow in z-order and are centred on the group or lie within the width gathered so far.
void TColumnBuilder::BuildColumnsCenterAlign(const TPdfRect& AGroup, int32_t AZOrder) {
  TPdfTextBlockRegion& lines = *FZOrderBlock;
  const int32_t n = lines.GetCount();
  int32_t s = -1;
  for (int32_t i = 0; i < n && s < 0; ++i)
    if (lines.GetList(i)->GetZOrder() <= AZOrder && lines.GetList(i)->GetMaxZOrder() >= AZOrder) s = i;
  if (s < 0) return;
  TPdfRect c = AGroup;
  double m = (AGroup.Left + AGroup.Right) / 2;
  // During the growth m stays the centre of AGroup, so accepted lines cannot shift it; it is
  // recomputed from the union only afterwards.
  const auto centred = [&](const TPdfRect& r) { return std::fabs((r.Left + r.Right) / 2 - m) < 2 * FWordSpaceDiff; };
  int32_t f = s, l = s;
  int32_t z = AZOrder;
  for (int32_t j = s - 1; j >= 0; --j) {
    TCustomGraphic* line = lines.GetList(j);
    if (z - line->GetMaxZOrder() > 1) break;
    z = line->GetZOrder();
    const TPdfRect r = line->GetDimRect();
    if (!centred(r) && !(r.Left >= c.Left && r.Right <= c.Right)) break;
    c = UnionPdfRect(c, r);
    f = j;
  }
  // The upward walk lowered z, so the downward walk needs a new start at the end of the first
  // line's range.
  z = lines.GetList(s)->GetMaxZOrder();
  for (int32_t j = s + 1; j < n; ++j) {
    TCustomGraphic* line = lines.GetList(j);
    if (line->GetZOrder() - z > 1) break;
    z = line->GetMaxZOrder();
    const TPdfRect r = line->GetDimRect();
    if (!centred(r) && !(c.Left - r.Left <= FVertEqualPos && r.Right - c.Right <= FVertEqualPos)) break;
    c = UnionPdfRect(c, r);
    l = j;
  }
  if (l - f == 1) return;
  m = (c.Left + c.Right) / 2;
  // A column already standing at this centre and overlapping in height means that nothing is
  // added.
  for (int32_t i = SectionColIndexOfPos(0, m); i >= 0; i = SectionColIndexOfPos(i + 1, m))
    if (FSectionCols[static_cast<size_t>(i)].Top < c.Bottom && FSectionCols[static_cast<size_t>(i)].Bottom > c.Top)
      return;
  AddCenterColumns(TGraphicHorzAlign::ghaLeft, c.Left, {f, l}, c, AZOrder);
  AddCenterColumns(TGraphicHorzAlign::ghaRight, c.Right, {f, l}, c, AZOrder);
  BuildColumn(m, c.Top, c.Bottom, TGraphicHorzAlign::ghaCenter, TGraphicHorzAlign::ghaCenter, AZOrder);
}

// AMarked holds the first and the last of the centred lines.
void TColumnBuilder::AddCenterColumns(TGraphicHorzAlign AAlign, double X, const std::vector<int32_t>& AMarked,
                                      const TPdfRect& C, int32_t AZOrder) {
  // Only the position is compared here, so a column at X blocks new ones at whatever height it
  // stands.
  if (SectionColIndexOfPos(0, X) >= 0) return;
  TPdfTextBlockRegion& lines = *FZOrderBlock;
  TPdfRect r = lines.GetList(AMarked[0])->GetDimRect();
  for (int32_t i = AMarked[0] + 1; i <= AMarked[1]; ++i) {
    const TPdfRect t = lines.GetList(i)->GetDimRect();
    bool split = false;
    for (const TSplitLine& line : FSplitLines) {
      if (line.Pos < r.Top) continue;
      if (line.Pos > t.Bottom) break;
      // Lines at 100 to 110, 115 to 125 and 140 to 150 with a split line at 130 give two columns,
      // 100 to 125 and 140 to 150.
      if (r.Bottom < line.Pos && line.Pos < t.Top && line.Line.StartPoint.X < C.Right) {
        split = true;
        break;
      }
    }
    if (split) {
      BuildColumn(X, r.Top, r.Bottom, AAlign, TGraphicHorzAlign::ghaCenter, AZOrder);
      r = t;
    } else {
      r = UnionPdfRect(r, t);
    }
  }
  BuildColumn(X, r.Top, r.Bottom, AAlign, TGraphicHorzAlign::ghaCenter, AZOrder);
}

}  // namespace vl
