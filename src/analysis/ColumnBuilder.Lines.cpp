// Column edges from the alignment of a segment's text lines, taken group by group in drawing order.
#include <algorithm>
#include <cmath>

#include "analysis/ColumnBuilder.h"
#include "analysis/Graphic.Page.h"

namespace vl {

namespace {

// These values index the four-element TPosLineInfo arrays, so the loops from 0 to 3 and the
// comparison memo depend on them staying consecutive from zero.
enum : int { kLeftEdge, kCentreEdge, kRightEdge, kJustifiedEdge };

double LinesMiddle(const TPdfRect& R) { return (R.Left + R.Right) / 2; }

bool LinesWithinSpan(const TPdfRect& R, const TPdfRect& G) { return !(R.Left < G.Left || R.Right > G.Right); }

bool LinesNearLeft(const std::vector<double>& ALefts, double X, double ATolerance) {
  return std::any_of(ALefts.begin(), ALefts.end(), [&](double left) { return std::fabs(left - X) < ATolerance; });
}

// A left edge closer than the tolerance to a known one is dropped, so the list holds distinct
// indents and the first one seen stands for its neighbours.
void LinesAddLeft(std::vector<double>& ALefts, double X, double ATolerance) {
  if (!std::any_of(ALefts.begin(), ALefts.end(), [&](double left) { return std::fabs(left - X) < ATolerance; }))
    ALefts.push_back(X);
}

// 1 digits, 2 upper-case letters, 3 lower-case letters, 0 anything else.
int LinesCharRange(char16_t C) {
  if (C >= u'0' && C <= u'9') return 1;
  if (C >= u'A' && C <= u'Z') return 2;
  if (C >= u'a' && C <= u'z') return 3;
  return 0;
}

// An index such as "(12)" or "[iv]"; a text that opens and closes is stripped for the later tests.
bool LinesIsIndexLetterOrDecimal(UnicodeString& S, char16_t AOpen, char16_t AClose) {
  // Brackets with nothing between them are refused here, which also makes S.front() valid after
  // stripping.
  const size_t length = S.size();
  if (length <= 2 || S.front() != AOpen || S.back() != AClose) return false;
  // The opening sign may not recur and the closing one must be the last character, so "(a)(b)" is
  // refused with S left whole.
  if (S.find(AOpen, 1) != UnicodeString::npos || S.find(AClose) != length - 1) return false;
  S = S.substr(1, length - 2);
  // S is already stripped at this point, even though the answer is false: "(12345)" fails for
  // length but goes on as "12345", which LinesIsWholeNumber accepts.
  if (S.size() > 4) return false;
  const int range = LinesCharRange(S.front());
  // All characters must be of the same class as the first: "iv" passes, "1a" doesn't.
  return range != 0 && std::all_of(S.begin(), S.end(), [&](char16_t c) { return LinesCharRange(c) == range; });
}

// A whole number that a conversion with default -1 would not give as -1.
bool LinesIsWholeNumber(const UnicodeString& S) {
  size_t i = (!S.empty() && (S[0] == u'-' || S[0] == u'+')) ? 1 : 0;
  // At most ten digits keep the sum far inside a long long, so the 32-bit range can be tested
  // afterwards. A lone sign is refused as well.
  if (i >= S.size() || S.size() - i > 10) return false;
  long long value = 0;
  for (; i < S.size(); ++i) {
    if (S[i] < u'0' || S[i] > u'9') return false;
    value = value * 10 + (S[i] - u'0');
  }
  if (S[0] == u'-') value = -value;
  return value >= INT32_MIN && value <= INT32_MAX && value != -1;
}

}  // namespace

// The block is created on first use and then emptied and refilled on each call. With fewer than
// two texts it stays empty, so BuildGroupLines finds no lines and no columns arise.
void TColumnBuilder::BuildZOrderBlock() {
  if (!FZOrderBlock) {
    FZOrderBlock = std::make_unique<TPdfTextBlockRegion>();
    FZOrderBlock->Initialize(0, FPage->GetScaleY(), FTextList->FPageRotation, false);
  }
  FZOrderBlock->ClearRegionContent();
  FZOrderBlock->Clear();
  const int32_t last = FTextList->SortAngleZOrder(false);
  if (last < 1) return;
  TPdfTextArray texts;
  // last is the index of the final usable text, not a count, hence the inclusive bound.
  for (int32_t i = 0; i <= last; ++i) texts.push_back(FTextList->GetText(i));
  FZOrderBlock->AddTexts(texts, 1.5);
  FZOrderBlock->SortZOrder();
}

bool TColumnBuilder::IsListOrIndexLine(TPdfTextLineRegion& ALine) {
  // The second text is taken as the start of the item, and BuildGroupLines reads it without a
  // further check when this function returns true.
  if (ALine.GetCount() < 2) return false;
  TPdfText* t0 = ALine.GetList(0);
  TPdfText* t1 = ALine.GetList(1);
  if (t0->GetBulletType() >= TBulletType::btUnnumbered) return true;
  // A copy, because the bracket tests below strip the string in place and the page's text must
  // stay as it is.
  UnicodeString s = t0->FText;
  if (s.empty()) return false;
  const TPdfRect r0 = t0->GetDimRect();
  // A single character counts as a marker if the gap after it is under twice its own width: for a
  // character 5 wide, the gap must be below 10.
  if (s.size() == 1 && t1->GetDimRect().Left - r0.Right < 2 * (r0.Right - r0.Left)) return true;
  if (LinesIsIndexLetterOrDecimal(s, u'(', u')') || LinesIsIndexLetterOrDecimal(s, u'[', u']')) return true;
  // A number counts only when the next text has another font; otherwise a sentence starting with a
  // figure would pass as a list item.
  return LinesIsWholeNumber(s) && !t0->FFontInfo.IsEqual(&t1->FFontInfo);
}

// Looks for a split line between the bottom of A and the top of B that extends past the width the
// two share. Both the skip and the early exit need FSplitLines in ascending order of Pos.
bool TColumnBuilder::IsSplitLineBetween(const TPdfRect& A, const TPdfRect& B) const {
  const auto maxLeft = static_cast<float>(std::max(A.Left, B.Left));
  const auto minRight = static_cast<float>(std::min(A.Right, B.Right));
  for (const TSplitLine& line : FSplitLines) {
    if (line.Pos < A.Bottom) continue;
    if (line.Pos > B.Top) return false;
    if (line.Line.StartPoint.X < maxLeft && line.Line.EndPoint.X > minRight) return true;
  }
  return false;
}

// Tests whether a line continues the group, in turn as list item, by left edge, by centre and by
// right edge. ALefts is changed along the way, so later lines are judged against the indents
// learned from earlier ones.
bool TColumnBuilder::IsLineAligned(const TPdfRect& G, const TGroupLine& ALine, TLineLefts& ALefts) const {
  const TPdfRect& R = ALine.Rect;
  const double w = FWordSpaceDiff, t = 2 * FWordSpaceDiff, x = LinesMiddle(R);
  if (R.Bottom < G.Top || R.Right < G.Left || R.Left > G.Right) return false;
  if (ALine.ListOrIndex) {
    const double p = ALine.ItemLeft;
    // An item that sticks out to the left joins only if its text, after the marker, starts at a
    // known left edge; its own left edge is then remembered too.
    if (G.Left - R.Left > w) {
      if (!LinesNearLeft(ALefts, p, w)) return false;
      LinesAddLeft(ALefts, R.Left, FHorzEqualPos);
    }
    LinesAddLeft(ALefts, p, FHorzEqualPos);
    return true;
  }
  if (LinesNearLeft(ALefts, R.Left, w)) return true;
  if (std::fabs(LinesMiddle(G) - x) < t) {
    // A centred line wider than the group replaces the known lefts, since its own left edge is now
    // the outermost one.
    if (G.Left - R.Left > w) ALefts = {R.Left};
    return true;
  }
  const TPdfRect block = FZOrderBlock->GetDimRect();
  // A line centred on the whole block but not on the group must lie strictly inside the group, so
  // it can't widen it.
  if (std::fabs(LinesMiddle(block) - x) < t) return R.Left > G.Left && R.Right < G.Right;
  // Right alignment has to hold against both the group and the whole block.
  if (std::fabs(R.Right - G.Right) >= w || block.Right - R.Right >= w) return false;
  if (G.Left - R.Left < w) LinesAddLeft(ALefts, R.Left, FHorzEqualPos);
  return true;
}

// BuildZOrderBlock must come first, because BuildGroupLines reads the block it fills. Groups then
// grow greedily: lines join until one is cut off by a split line, a z-order jump or its alignment,
// and that line starts the next group.
void TColumnBuilder::RegionTextLinesAsColumns() {
  BuildZOrderBlock();
  BuildGroupLines();
  BuildCompareLines();
  const auto n = static_cast<int32_t>(FGroupLines.size());
  TLineLefts lefts;
  for (int32_t start = 0; start < n;) {
    const TGroupLine& first = FGroupLines[static_cast<size_t>(start)];
    TPdfRect group = first.Rect;
    lefts = {group.Left};
    if (first.ListOrIndex) LinesAddLeft(lefts, first.ItemLeft, FHorzEqualPos);
    int32_t zmax = first.MaxZOrder;
    int32_t end = start + 1;
    for (; end < n; ++end) {
      const TGroupLine& line = FGroupLines[static_cast<size_t>(end)];
      if (IsSplitLineBetween(group, line.Rect)) break;
      // A jump in drawing order matters only when it is larger than one step: after zmax 7 a line
      // at 8 continues directly, while for one at 10 IsZOrderCovered(7, 10) decides.
      if (FarrHasZOrderFilled && line.ZOrder - zmax > 1 && IsZOrderCovered(zmax, line.ZOrder)) break;
      if (!IsLineAligned(group, line, lefts)) break;
      if (line.ListOrIndex) LinesAddLeft(lefts, line.ItemLeft, FHorzEqualPos);
      group = UnionPdfRect(group, line.Rect);
      zmax = line.MaxZOrder;
    }
    if (end - start >= 2)
      start = TextRectForColumns(group, first.ZOrder, lefts) ? end : start + 1;
    else
      start = end;
  }
}

void TColumnBuilder::BuildGroupLines() {
  FGroupLines.clear();
  FGroupLines.reserve(static_cast<size_t>(FZOrderBlock->GetCount()));
  for (int32_t l = 0; l < FZOrderBlock->GetCount(); ++l) {
    TPdfTextLineRegion& line = *FZOrderBlock->GetTextLineList(l);
    TGroupLine entry;
    entry.Rect = line.GetDimRect();
    entry.ZOrder = line.GetZOrder();
    entry.MaxZOrder = line.GetMaxZOrder();
    entry.ListOrIndex = IsListOrIndexLine(line);
    if (entry.ListOrIndex) entry.ItemLeft = line.GetList(1)->GetDimRect().Left;
    FGroupLines.push_back(entry);
  }
}

// Flattens the base lines into rectangles and runs of closely spaced text. All runs share one
// vector, and each line owns the half-open range from FirstRun to EndRun. The memo is cleared
// because its counts belong to the previous lines.
void TColumnBuilder::BuildCompareLines() {
  FCompareLines.clear();
  FCompareRuns.clear();
  FCompareMemo.Valid = false;
  for (int32_t l = 0; l < FBaseLineBlock->GetCount(); ++l) {
    if (FBaseLineBlock->GetList(l)->FGraphicType != TGraphicType::gtRegion) continue;
    TPdfTextLineRegion& line = *FBaseLineBlock->GetTextLineList(l);
    TCompareLine entry;
    entry.Rect = line.GetDimRect();
    entry.FirstRun = FCompareRuns.size();
    for (int32_t i = 0; i < line.GetCount();) {
      TPdfText* first = line.GetList(i);
      const TPdfRect firstRect = first->GetDimRect();
      TLineRun run{firstRect.Left, firstRect};
      // The gap allowed inside a run scales with the first text's font: size 10 at scaling 1
      // allows 1 unit. Overlapping texts have a negative gap and join as well.
      const double gap = 0.1 * first->FHorizScaling * first->FFontSize;
      // This loop advances i past the texts it takes, which is why the outer loop has no step of
      // its own.
      for (++i; i < line.GetCount() && line.GetList(i)->GetDimRect().Left - run.Rect.Right <= gap; ++i)
        run.Rect = UnionPdfRect(run.Rect, line.GetList(i)->GetDimRect());
      FCompareRuns.push_back(run);
    }
    entry.EndRun = FCompareRuns.size();
    FCompareLines.push_back(entry);
  }
}

// A ColIndex of -1 means that no section column was found or looked up at this position. NewPos
// equals Pos until NewColumnPos adjusts it.
TColumnBuilder::TPosLineInfo TColumnBuilder::InitPosInfo(TGraphicHorzAlign AAlign, double APos,
                                                         bool AWithColumn) const {
  TPosLineInfo info;
  info.Pos = info.NewPos = APos;
  info.Align = AAlign;
  info.ColIndex = AWithColumn ? SectionColIndexOfPos(0, APos) : -1;
  return info;
}

// The result tells the caller whether the group is settled, not whether a column was made: a group
// that is too narrow, or whose edges already have columns, returns true. False makes the caller
// retry from the second line.
bool TColumnBuilder::TextRectForColumns(const TPdfRect& G, int32_t AZOrder, TLineLefts& ALefts) {
  if (G.Right - G.Left < FColMinWidth) return true;
  TPosLineInfo infos[4];
  infos[kLeftEdge] = InitPosInfo(TGraphicHorzAlign::ghaLeft, G.Left, true);
  infos[kRightEdge] = InitPosInfo(TGraphicHorzAlign::ghaRight, G.Right, true);
  if (infos[kLeftEdge].ColIndex >= 0 && infos[kRightEdge].ColIndex >= 0) return true;
  infos[kCentreEdge] = InitPosInfo(TGraphicHorzAlign::ghaCenter, LinesMiddle(G), true);
  if (infos[kCentreEdge].ColIndex >= 0) {
    // A centre column at the same position counts only if it shares height with the group.
    const TPageColumn& c = FSectionCols[static_cast<size_t>(infos[kCentreEdge].ColIndex)];
    if (c.Top < G.Bottom && c.Bottom > G.Top) return true;
  }
  // The justified entry has the same position as the centre one, so a lookup could find the
  // centre's column; it is therefore left out.
  infos[kJustifiedEdge] = InitPosInfo(TGraphicHorzAlign::ghaBlock, LinesMiddle(G), false);
  int32_t compared = 0;
  Compare(G, infos, ALefts, compared);
  const TGraphicHorzAlign align = GetColumnAlign(infos, compared);
  TPosLineInfo& left = infos[kLeftEdge];
  TPosLineInfo& right = infos[kRightEdge];
  switch (align) {
    case TGraphicHorzAlign::ghaNone:
      return false;
    case TGraphicHorzAlign::ghaLeft:
      NewColumnPos(left, -1, align, G, AZOrder, ALefts);
      return true;
    case TGraphicHorzAlign::ghaRight:
      NewColumnPos(right, -1, align, G, AZOrder, ALefts);
      return true;
    case TGraphicHorzAlign::ghaCenter:
      BuildColumnsCenterAlign(G, AZOrder);
      return true;
    default:
      break;
  }
  // NewColumnPos returns true if the edge had no column before the call. Afterwards a negative
  // ColIndex means a column was requested through BuildColumns, and a non-negative one that an
  // existing column was matched. Where one side is new and the other existed, the existing one
  // takes this group's z-order.
  if (NewColumnPos(left, right.Pos, align, G, AZOrder, ALefts)) {
    if (NewColumnPos(right, left.Pos, align, G, AZOrder, ALefts)) {
      if (left.ColIndex < 0 && right.ColIndex >= 0) SetAsCongruentPos(AZOrder, right.Pos);
    } else if (left.ColIndex < 0) {
      SetAsCongruentPos(AZOrder, right.Pos);
    }
    if (left.ColIndex >= 0 && right.ColIndex < 0) SetAsCongruentPos(AZOrder, left.Pos);
  } else {
    NewColumnPos(right, left.Pos, align, G, AZOrder, ALefts);
    if (right.ColIndex < 0) SetAsCongruentPos(AZOrder, left.Pos);
  }
  const auto size = static_cast<int32_t>(FSectionCols.size());
  // Two existing columns from different groups are given one z-order; JustifyColumns later pairs
  // left and right edges by equal z-order. The indices are checked against the current size
  // because they were looked up earlier.
  if (left.ColIndex >= 0 && right.ColIndex >= 0 && left.ColIndex < size && right.ColIndex < size &&
      FSectionCols[static_cast<size_t>(left.ColIndex)].ZOrder != FSectionCols[static_cast<size_t>(right.ColIndex)].ZOrder) {
    SetAsCongruentPos(AZOrder, left.Pos);
    SetAsCongruentPos(AZOrder, right.Pos);
  }
  return true;
}

void TColumnBuilder::Compare(const TPdfRect& G, TPosLineInfo* AInfos, const TLineLefts& ALefts, int32_t& ACompared) {
  TCompareMemo& memo = FCompareMemo;
  const auto sameEdge = [&](int e) {
    return memo.Infos[e].Pos == AInfos[e].Pos && memo.Infos[e].Align == AInfos[e].Align;
  };
  if (memo.Valid && memo.Left == G.Left && memo.Right == G.Right && sameEdge(0) && sameEdge(1) && sameEdge(2) &&
      sameEdge(3) && memo.Lefts == ALefts) {
    // Only the counters are copied, so the caller keeps its own ColIndex and NewPos.
    for (int e = 0; e < 4; ++e) {
      AInfos[e].Hits = memo.Infos[e].Hits;
      AInfos[e].Run = memo.Infos[e].Run;
      AInfos[e].MaxRun = memo.Infos[e].MaxRun;
    }
    ACompared = memo.Compared;
    return;
  }
  CompareLines(G, AInfos, ALefts, ACompared);
  memo.Valid = true;
  memo.Left = G.Left;
  memo.Right = G.Right;
  memo.Lefts = ALefts;
  std::copy(AInfos, AInfos + 4, memo.Infos);
  memo.Compared = ACompared;
}

// Counts, for each alignment, how many base lines fit it (Hits) and the longest unbroken series
// (MaxRun). The set records what the current line has matched.
void TColumnBuilder::CompareLines(const TPdfRect& G, TPosLineInfo* AInfos, const TLineLefts& ALefts,
                                  int32_t& ACompared) {
  TAlignSet set;
  const auto count = [&](TPosLineInfo& E) {
    // Several runs in a line may match the same edge, but the line counts once for it.
    if (set.Contains(E.Align)) return;
    ++E.Hits;
    ++E.Run;
    set.Insert(E.Align);
  };
  const auto advance = [&]() {
    for (int e = 0; e < 4; ++e) {
      TPosLineInfo& E = AInfos[e];
      if (set.Contains(E.Align)) continue;
      // A line that misses an edge ends that edge's series, unless the line was justified: then
      // the other series grow by one without a hit, since a full line contradicts none of them.
      if (!set.Contains(TGraphicHorzAlign::ghaBlock)) {
        E.MaxRun = std::max(E.MaxRun, E.Run);
        E.Run = 0;
      } else if (e != kJustifiedEdge) {
        ++E.Run;
      }
    }
  };
  // Translates the result of ComparePositions, 1 to 4, into an index for AInfos; class 0 is
  // filtered out before the lookup.
  const int edgeOfClass[5] = {-1, kLeftEdge, kCentreEdge, kRightEdge, kJustifiedEdge};
  const double leftPos = AInfos[kLeftEdge].Pos, rightPos = AInfos[kRightEdge].Pos;
  for (const TCompareLine& line : FCompareLines) {
    const TPdfRect& r = line.Rect;
    // Lines beside the group are passed over entirely: they neither enter ACompared nor interrupt
    // a series.
    if (r.Left > rightPos || r.Right < leftPos) continue;
    set.Clear();
    const int32_t lineClass = LinesWithinSpan(r, G) ? ComparePositions(r, AInfos, ALefts) : 0;
    bool compared = false;
    if (lineClass == 2 || lineClass == 4) {
      if (lineClass == 4) count(AInfos[kJustifiedEdge]);
      count(AInfos[kCentreEdge]);
      compared = true;
    } else {
      // The line as a whole is neither centred nor justified, so its runs are tested one by one;
      // this lets a table row match through a single cell. The early break relies on runs going
      // from left to right.
      for (size_t k = line.FirstRun; k < line.EndRun; ++k) {
        const TLineRun& run = FCompareRuns[k];
        if (run.FirstLeft > rightPos) break;
        if (run.Rect.Right < leftPos) continue;
        compared = true;
        const int32_t runClass = LinesWithinSpan(run.Rect, G) ? ComparePositions(run.Rect, AInfos, ALefts) : 0;
        if (runClass > 0) count(AInfos[edgeOfClass[runClass]]);
      }
    }
    if (!compared) continue;
    ++ACompared;
    // Different runs met the left and the right edge while the line as a whole lies strictly
    // between them, so it is counted as centred too.
    if (set.Contains(TGraphicHorzAlign::ghaLeft) && set.Contains(TGraphicHorzAlign::ghaRight) && r.Left > leftPos &&
        r.Right < rightPos)
      count(AInfos[kCentreEdge]);
    advance();
  }
  // With an empty set, advance closes all open series; otherwise one reaching to the last line
  // would be missing from MaxRun.
  set.Clear();
  advance();
}

// Returns 1 for left, 2 for centre, 3 for right, 4 for left and right together and 0 for none. Any
// known left edge will do, while right and centre have one position each; the centre is tried only
// when both sides miss.
int32_t TColumnBuilder::ComparePositions(const TPdfRect& R, const TPosLineInfo* AInfos,
                                         const TLineLefts& ALefts) const {
  const bool leftHit = LinesNearLeft(ALefts, R.Left, FWordSpaceDiff);
  const bool rightHit = std::fabs(AInfos[kRightEdge].Pos - R.Right) < FWordSpaceDiff;
  if (leftHit) return rightHit ? 4 : 1;
  if (rightHit) return 3;
  return std::fabs(LinesMiddle(R) - AInfos[kCentreEdge].Pos) < FWordSpaceDiff ? 2 : 0;
}

TGraphicHorzAlign TColumnBuilder::GetColumnAlign(const TPosLineInfo* AInfos, int32_t ACompared) {
  if (ACompared <= 0) return TGraphicHorzAlign::ghaNone;
  const TPosLineInfo& J = AInfos[kJustifiedEdge];
  const auto added = [&](const TPosLineInfo& E) {
    // Justified lines support either side: with 10 lines compared, 4 left hits and 2 justified
    // ones reach 0.6. Below that a long series can still decide: six lines, or three if they make
    // up at least 0.3 of those compared.
    if (static_cast<double>(E.Hits + J.Hits) / ACompared < 0.6) {
      const bool run = E.MaxRun >= 6 || (E.MaxRun >= 3 && static_cast<double>(E.MaxRun) / ACompared >= 0.3);
      return run ? E.Align : TGraphicHorzAlign::ghaNone;
    }
    return E.Hits < J.Hits ? TGraphicHorzAlign::ghaBlock : E.Align;
  };
  // Ties count as largest, so the order of the tests below decides between them: justified, left,
  // centre, right.
  const auto largest = [&](int e) {
    if (AInfos[e].Hits <= 0) return false;
    for (int o = 0; o < 4; ++o)
      if (AInfos[o].Hits > AInfos[e].Hits) return false;
    return true;
  };
  using A = TGraphicHorzAlign;
  const TPosLineInfo& L = AInfos[kLeftEdge];
  const TPosLineInfo& R = AInfos[kRightEdge];
  if (largest(kJustifiedEdge)) {
    const A a = added(L);
    if (a == A::ghaNone) return added(R);
    // Left and right both holding on their own means that the text fills the width, so the pair
    // becomes justified.
    if (a == A::ghaLeft && added(R) == A::ghaRight) return A::ghaBlock;
    return a;
  }
  if (largest(kLeftEdge)) {
    const A a = added(L);
    return a == A::ghaLeft && added(R) == A::ghaRight ? A::ghaBlock : a;
  }
  if (largest(kCentreEdge)) return added(AInfos[kCentreEdge]);
  if (largest(kRightEdge)) {
    const A a = added(R);
    return a == A::ghaRight && added(L) == A::ghaLeft ? A::ghaBlock : a;
  }
  return A::ghaNone;
}

bool TColumnBuilder::NewColumnPos(TPosLineInfo& E, double AOther, TGraphicHorzAlign AColumnAlign, const TPdfRect& G,
                                  int32_t AZOrder, TLineLefts& ALefts) {
  if (E.ColIndex < 0) E.NewPos = AdjustColumnPos(E);
  const bool noColumn = E.ColIndex < 0;
  if (noColumn) {
    // The adjusted position may fall on a column that the original one missed; searching again
    // avoids a second column there.
    if (E.NewPos != E.Pos) E.ColIndex = SectionColIndexOfPos(0, E.NewPos);
    if (E.ColIndex < 0) {
      TColumnCandidate candidate;
      candidate.Pos = E.NewPos;
      candidate.PosAlign = E.Align;
      candidate.ColumnAlign = AColumnAlign;
      candidate.OtherPos = AOther;
      candidate.GroupRect = G;
      candidate.ZOrder = AZOrder;
      BuildColumns(candidate, ALefts);
    }
  }
  // For an edge that had a column from the start NewPos equals Pos, and the call returns at once.
  ChangeToleranceAtPos(E.NewPos, E.Pos);
  return noColumn;
}

// Moves an edge outwards, left edges to the left and right edges to the right, so that slightly
// protruding text is included. With a left edge at 100 and a line starting at 98.5, the result is
// 98.5 if that is the largest overhang.
double TColumnBuilder::AdjustColumnPos(const TPosLineInfo& E) const {
  const double p = E.Pos, v = FVertEqualPos;
  if (SectionColIndexOfPos(0, p) >= 0) return p;
  const bool left = E.Align == TGraphicHorzAlign::ghaLeft;
  double shift = 0;
  // Counts the lines at the top that lie away from the position or have a text running far across
  // it. Such a text, like a wide heading, is ignored there; further down it makes the function
  // give up and return p unchanged.
  int32_t leading = 0;
  for (int32_t i = 0; i < FBaseLineBlock->GetCount(); ++i) {
    if (FBaseLineBlock->GetList(i)->FGraphicType != TGraphicType::gtRegion) continue;
    TPdfTextLineRegion& line = *FBaseLineBlock->GetTextLineList(i);
    const TPdfRect r = line.GetDimRect();
    if (!(r.Left - v <= p && p <= r.Right + v)) {
      if (i == leading) ++leading;
      continue;
    }
    if (!(r.Left + v < p && p < r.Right - v)) {
      const double overhang = left ? p - r.Left : r.Right - p;
      if (overhang > 0) shift = std::max(shift, overhang);
      continue;
    }
    for (int32_t t = 0; t < line.GetCount(); ++t) {
      const TPdfRect tr = line.GetList(t)->GetDimRect();
      // Only a text that truly crosses the position matters; if it falls into a gap between texts,
      // the line has no effect.
      if (!(tr.Left < p && tr.Right > p)) continue;
      const double d = left ? p - tr.Left : tr.Right - p;
      if (d > FColEqualPos && i == leading) {
        ++leading;
      } else {
        shift = std::max(shift, d);
        if (shift > FColEqualPos) return p;
      }
      break;
    }
  }
  if (shift <= 0) return p;
  return left ? p - shift : p + shift;
}

void TColumnBuilder::ChangeToleranceAtPos(double ANew, double AOld) {
  const double moved = std::fabs(AOld - ANew);
  if (moved < 0.01) return;
  bool found = false;
  for (int32_t i = SectionColIndexOfPos(0, AOld); i >= 0; i = SectionColIndexOfPos(i + 1, AOld)) {
    found = true;
    TPageColumn& c = FSectionCols[static_cast<size_t>(i)];
    // A column moves only outwards, a left edge to the left or a right edge to the right; in other
    // cases it stays and just its tolerance grows to cover the distance.
    if (std::fabs(c.Pos - ANew) > 0.01 && ((c.PosAlign == TGraphicHorzAlign::ghaLeft && ANew < AOld) ||
                                           (c.PosAlign == TGraphicHorzAlign::ghaRight && ANew > AOld)))
      c.Pos = ANew;
    c.PosTolerance = std::max(c.PosTolerance, moved);
  }
  // The new position is tried only when no column sat at the old one, so the tolerance isn't
  // widened in both places.
  if (found) return;
  for (int32_t i = SectionColIndexOfPos(0, ANew); i >= 0; i = SectionColIndexOfPos(i + 1, ANew)) {
    TPageColumn& c = FSectionCols[static_cast<size_t>(i)];
    c.PosTolerance = std::max(c.PosTolerance, moved);
  }
}

// Marks all columns at X as sides of the block drawn at AZOrder; their positions and heights stay
// as they are.
void TColumnBuilder::SetAsCongruentPos(int32_t AZOrder, double X) {
  for (int32_t i = SectionColIndexOfPos(0, X); i >= 0; i = SectionColIndexOfPos(i + 1, X)) {
    FSectionCols[static_cast<size_t>(i)].ZOrder = AZOrder;
    FSectionCols[static_cast<size_t>(i)].ObjectAlign = TGraphicHorzAlign::ghaBlock;
  }
}

}  // namespace vl
