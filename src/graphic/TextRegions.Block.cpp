// Text blocks: lines built from texts, anchors and alignments of the texts, and the alignment of
// the block.
#include <algorithm>
#include <climits>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "TextRegions.h"
#include "graphic/Graphic.TextList.h"

namespace vl {

namespace {

// One edge of the texts of an array: how many texts after a position lie near a value, and which
// not yet aligned texts do, each answered without a scan of the whole array.
class TTextEdgeIndex {
 public:
  TTextEdgeIndex(const TPdfTextArray& texts, double (*edge)(const TPdfText&))
      : FOrder(texts.size()), FPosition(texts.size()), FTree(texts.size() + 1), FNextOpen(texts.size() + 1) {
    for (size_t i = 0; i < texts.size(); ++i) FOrder[i] = {edge(*texts[i]), i};
    // Lines of one edge, as left-aligned ones, are in order already. Finite and distinct, the pairs
    // are in a strict order, which the sort would leave as it is; a NaN edge leaves them to the sort.
    const auto finite = [](const std::pair<double, size_t>& entry) { return std::isfinite(entry.first); };
    if (!std::is_sorted(FOrder.begin(), FOrder.end()) || !std::all_of(FOrder.begin(), FOrder.end(), finite))
      std::sort(FOrder.begin(), FOrder.end());
    for (size_t p = 0; p < FOrder.size(); ++p) FPosition[FOrder[p].second] = p;
    // Every text counts once: a node holds as many as the positions it covers.
    for (size_t p = 1; p < FTree.size(); ++p) FTree[p] = static_cast<int32_t>(p & (~p + 1));
    std::iota(FNextOpen.begin(), FNextOpen.end(), size_t{0});
  }

  // Texts from index after + 1 on; the texts up to after must have been passed.
  size_t CountNear(double value) const {
    const auto low = std::lower_bound(FOrder.begin(), FOrder.end(), std::make_pair(value - 0.5, size_t{0}));
    const auto high = std::upper_bound(FOrder.begin(), FOrder.end(), std::make_pair(value + 0.5, SIZE_MAX));
    return Sum(static_cast<size_t>(high - FOrder.begin())) - Sum(static_cast<size_t>(low - FOrder.begin()));
  }
  // Leaves the counts of the texts after it.
  void Pass(size_t index) { AddAt(FPosition[index], -1); }
  // Visits the open texts near value by their edge; the visit may close the text it is given.
  template <typename Visit>
  void VisitOpenNear(double value, const Visit& visit) {
    const auto low = std::lower_bound(FOrder.begin(), FOrder.end(), std::make_pair(value - 0.5, size_t{0}));
    for (size_t p = OpenFrom(static_cast<size_t>(low - FOrder.begin()));
         p < FOrder.size() && FOrder[p].first <= value + 0.5; p = OpenFrom(p + 1))
      visit(FOrder[p].second);
  }
  void Close(size_t index) { FNextOpen[FPosition[index]] = FPosition[index] + 1; }

 private:
  void AddAt(size_t position, int32_t delta) {
    for (size_t p = position + 1; p < FTree.size(); p += p & (~p + 1)) FTree[p] += delta;
  }
  // The first open position from position on, FOrder.size() when there is none; closed runs are
  // shortened on the way.
  size_t OpenFrom(size_t position) {
    size_t open = position;
    while (FNextOpen[open] != open) open = FNextOpen[open];
    while (FNextOpen[position] != open) position = std::exchange(FNextOpen[position], open);
    return open;
  }
  // The count of the first `end` positions.
  size_t Sum(size_t end) const {
    int64_t total = 0;
    for (size_t p = end; p > 0; p -= p & (~p + 1)) total += FTree[p];
    return static_cast<size_t>(total);
  }

  std::vector<std::pair<double, size_t>> FOrder;  // (edge, index) by edge
  std::vector<size_t> FPosition;                  // index -> position in FOrder
  std::vector<int32_t> FTree;                     // 1 for every text not yet passed
  std::vector<size_t> FNextOpen;                  // position -> itself while open, else a later one
};

double TextLeftEdge(const TPdfText& t) { return t.FBounds.Left; }
double TextMiddleEdge(const TPdfText& t) { return t.FBounds.Left + t.FBounds.Width / 2; }
double TextRightEdge(const TPdfText& t) { return t.FBounds.Left + t.FBounds.Width; }

double AnchorFor(const TPdfText& t, TGraphicHorzAlign align) {
  if (align == TGraphicHorzAlign::ghaCenter) return TextMiddleEdge(t);
  if (align == TGraphicHorzAlign::ghaRight) return TextRightEdge(t);
  return TextLeftEdge(t);
}

// A text alone in its array lines up with no other: it keeps its alignment, or is anchored left.
void AnchorLoneText(TPdfText& t) {
  if (t.FHorzAlign == TGraphicHorzAlign::ghaNone)
    t.FAnchorPosition = TextLeftEdge(t);
  else if (t.FAnchorPosition == -1)
    t.FAnchorPosition = AnchorFor(t, t.FHorzAlign);
}

bool HasBullet(TPdfText* t) { return t->GetBulletType() != TBulletType::btNone; }

// One character, also beyond the basic plane (a math italic letter is a surrogate pair).
bool IsOneCharacter(const UnicodeString& AText) {
  return AText.size() == 1 ||
         (AText.size() == 2 && AText[0] >= 0xD800 && AText[0] <= 0xDBFF && AText[1] >= 0xDC00 && AText[1] <= 0xDFFF);
}

// The sorted left positions of bullet texts; near duplicates are kept once.
class TLinePositions {
 public:
  explicit TLinePositions(double tolerance) : FTolerance(tolerance) {}
  void Add(double value) {
    for (double member : FValues)
      if (std::fabs(member - value) <= FTolerance) return;
    FValues.insert(std::upper_bound(FValues.begin(), FValues.end(), value), value);
  }
  bool Near(double value) const {
    return std::any_of(FValues.begin(), FValues.end(), [value](double m) { return std::fabs(m - value) <= 0.1; });
  }

 private:
  double FTolerance;
  std::vector<double> FValues;
};

}  // namespace

struct TPdfTextBlockRegion::TLineCounts {
  int32_t Left = 0, Right = 0, Centred = 0, Justified = 0;
  double MaxLeft = -2147483647.0, MinRight = 2147483647.0;
  double MinGapRight = 2147483647.0, MinGapLeft = 2147483647.0;
};

bool IsMarkBeside(TPdfText& APrevious, TPdfText& ANext, double AScale) {
  const bool markFirst = APrevious.FFontSize < ANext.FFontSize;
  const TPdfText& mark = markFirst ? APrevious : ANext;
  const TPdfText& base = markFirst ? ANext : APrevious;
  if (mark.FWordCount != 1 || !(mark.FFontSize < 0.85 * base.FFontSize) || mark.FFontSize < 0.5 * base.FFontSize)
    return false;
  const double gap = ANext.FBounds.Left - (APrevious.FBounds.Left + APrevious.FRealWidth);
  if (gap < -0.2 * APrevious.FHorizScaling * APrevious.FFontSize * AScale || gap > mark.FFontSize * AScale)
    return false;
  const double overlap = std::min(mark.FBounds.Top + mark.FBounds.Height, base.FBounds.Top + base.FBounds.Height) -
                         std::max(mark.FBounds.Top, base.FBounds.Top);
  return overlap >= 0.5 * mark.FBounds.Height;
}

std::unique_ptr<TCustomGraphic> TPdfTextBlockRegion::DoClone() {
  auto copy = std::make_unique<TPdfTextBlockRegion>();
  copy->Assign(*this);
  copy->CloneItemsFrom(*this, [](TCustomGraphic* item) {
    return item->FGraphicType == TGraphicType::gtText ||
           (item->FGraphicType == TGraphicType::gtRegion &&
            static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtTextLine);
  });
  return copy;
}

void TPdfTextBlockRegion::AddTexts(const TPdfTextArray& ATextArray, double ABaselineTolerance) {
  if (ATextArray.empty() || std::find(ATextArray.begin(), ATextArray.end(), nullptr) != ATextArray.end()) return;
  if (FRotation > 1) {
    for (TPdfText* text : ATextArray) {
      Add(text);
      if (FIsOutputRegion) text->FRegionAssigned = true;
    }
    return;
  }
  SetAnchorPosAndAlign(ATextArray);
  BaselineTolerance = ABaselineTolerance;
  BuildTextLineRegions(ATextArray);
  if (FIsOutputRegion) {
    FHorzAlign = TGraphicHorzAlign::ghaNone;
    GetHorzAlign();
  }
}

void TPdfTextBlockRegion::SetAnchorPosAndAlign(const TPdfTextArray& ATextArray) {
  if (!FIsOutputRegion) return;
  if (ATextArray.size() == 1) {
    AnchorLoneText(*ATextArray.front());
    return;
  }
  TTextEdgeIndex edges[3] = {{ATextArray, TextLeftEdge}, {ATextArray, TextMiddleEdge}, {ATextArray, TextRightEdge}};
  const auto close = [&edges](size_t index) {
    for (TTextEdgeIndex& e : edges) e.Close(index);
  };
  for (size_t i = 0; i < ATextArray.size(); ++i)
    if (ATextArray[i]->FHorzAlign != TGraphicHorzAlign::ghaNone) close(i);
  for (size_t i = 0; i < ATextArray.size(); ++i) {
    TPdfText& text = *ATextArray[i];
    for (TTextEdgeIndex& e : edges) e.Pass(i);
    if (text.FHorzAlign != TGraphicHorzAlign::ghaNone) {
      if (text.FAnchorPosition == -1) text.FAnchorPosition = AnchorFor(text, text.FHorzAlign);
      continue;
    }
    const size_t l = edges[0].CountNear(TextLeftEdge(text)), k = edges[1].CountNear(TextMiddleEdge(text)),
                 j = edges[2].CountNear(TextRightEdge(text));
    if (l == 0 && k == 0 && j == 0) {
      text.FAnchorPosition = TextLeftEdge(text);
      close(i);
      continue;
    }
    TGraphicHorzAlign u = TGraphicHorzAlign::ghaCenter;
    if (l >= k && l >= j)
      u = TGraphicHorzAlign::ghaLeft;
    else if ((l >= k && l < j) || (l < k && j >= k))
      u = TGraphicHorzAlign::ghaRight;
    const double t = AnchorFor(text, u);
    const size_t kind = u == TGraphicHorzAlign::ghaLeft ? 0 : (u == TGraphicHorzAlign::ghaCenter ? 1 : 2);
    edges[kind].VisitOpenNear(t, [&](size_t m) {
      ATextArray[m]->FHorzAlign = u;
      ATextArray[m]->FAnchorPosition = t;
      close(m);
    });
  }
}

// The lines of a build by the z-orders at which their texts begin and end. A text joins only a line
// that holds the text drawn just before or just after it, so these lines are the only ones to try:
// trying every line for every loose word made a page of many lines quadratic. Lines deleted since
// stay entered; a line tried in vain costs only the try.
class TPdfTextBlockRegion::TLinesByZOrder {
 public:
  void AddLine(TPdfTextLineRegion* ALine) {
    for (int32_t i = 0; i < ALine->GetCount(); ++i) Add(ALine, ALine->GetList(i));
  }
  void Add(TPdfTextLineRegion* ALine, TCustomGraphic* AText) {
    FByBegin.emplace(AText->GetZOrder(), ALine);
    FByEnd.emplace(AText->GetMaxZOrder(), ALine);
  }
  void Candidates(TPdfText& AText, std::vector<TPdfTextLineRegion*>& ALines) const {
    ALines.clear();
    const auto take = [&ALines](const auto& range) {
      for (auto it = range.first; it != range.second; ++it) ALines.push_back(it->second);
    };
    take(FByEnd.equal_range(int64_t{AText.GetZOrder()} - 1));
    take(FByBegin.equal_range(int64_t{AText.GetMaxZOrder()} + 1));
  }

 private:
  std::unordered_multimap<int64_t, TPdfTextLineRegion*> FByBegin, FByEnd;
};

void TPdfTextBlockRegion::BuildTextLineRegions(const TPdfTextArray& ATextArray) {
  const int32_t firstLine = GetCount();
  const std::vector<int32_t> setAside = ConcatTextsToLines(ATextArray);
  TLinesByZOrder lines;
  for (int32_t i = firstLine; i < GetCount(); ++i) lines.AddLine(GetTextLineList(i));
  InsertLooseWordsToLines(ATextArray, setAside, firstLine, lines);
  InsertCharTextsToLines(ATextArray, setAside, firstLine, lines);
  MergeContinuedLines(firstLine);
  SortBaselineLeft();
}

bool TPdfTextBlockRegion::EndsLineRun(const TPdfTextArray& a, size_t First, size_t Previous, size_t Next,
                                      double EndX) const {
  const TPdfText& f = *a[First];
  const TPdfText& n = *a[Next];
  TPdfText& p = *a[Previous];
  if (std::fabs(n.FFontInfo.FAngle - f.FFontInfo.FAngle) > 0.01) return true;
  if (std::fabs(n.FBaseLine.Y - f.FBaseLine.Y) / FPageScale > BaselineTolerance) return true;
  if (!(n.FBounds.Left < EndX)) return false;
  const double nRight = n.FBounds.Left + n.FRealWidth;
  if (nRight >= p.FBounds.Left)
    return EndX - n.FBounds.Left > std::fabs(p.FCharSpacing) + 0.2 * p.FHorizScaling * p.FFontSize * FPageScale;
  return a.size() > 2 && n.FZOrder != p.GetMaxZOrder() + 1;
}

namespace {

// ANext is drawn directly after APrevious, or after one item that is none of the texts, such as
// the underline of a linked mark.
bool IsDrawnJustAfter(const TPdfTextArray& a, TPdfText& APrevious, const TPdfText& ANext) {
  const int32_t between = APrevious.GetMaxZOrder() + 1;
  if (ANext.FZOrder == between) return true;
  return ANext.FZOrder == between + 1 && std::none_of(a.begin(), a.end(), [between](TPdfText* t) {
           return t->FZOrder <= between && between <= t->GetMaxZOrder();
         });
}

// Marks set one after the other, such as "[16][17]": one size, one baseline, no gap wider than
// their size.
bool IsNextMark(const TPdfTextArray& a, TPdfText& AMark, TPdfText& ANext, double AScale) {
  const double gap = ANext.FBounds.Left - (AMark.FBounds.Left + AMark.FRealWidth);
  return ANext.FWordCount == 1 && std::fabs(ANext.FFontSize - AMark.FFontSize) < 0.01 &&
         std::fabs(ANext.FBaseLine.Y - AMark.FBaseLine.Y) < 0.01 && IsDrawnJustAfter(a, AMark, ANext) &&
         gap >= -0.2 * AMark.FFontSize * AScale && gap <= AMark.FFontSize * AScale;
}

bool MarkFollows(const TPdfTextArray& a, TPdfText& ABase, TPdfText& AMark, double AScale) {
  return AMark.FFontSize < ABase.FFontSize && IsDrawnJustAfter(a, ABase, AMark) &&
         IsMarkBeside(ABase, AMark, AScale);
}

}  // namespace

// A mark of the run's last text, or one set in front of the text after it that goes on with the
// run, does not end the run, nor do the marks set right after such a mark; a mark in front belongs
// to a text drawn just before it, when it stands against that text. Marks that end the run's line
// are left to the loose words, which join a line only beside a text drawn directly before or after
// them; a mark drawn after an item such as its underline stays in the run.
bool TPdfTextBlockRegion::IsMarkWithinRun(const TPdfTextArray& a, size_t First, size_t Previous, size_t Next,
                                          double EndX) const {
  TPdfText& mark = *a[Next];
  if (Next - 1 != Previous && IsNextMark(a, *a[Next - 1], mark, FPageScale)) return true;
  size_t after = Next + 1;
  const auto endsAt = [&](size_t AIndex) { return AIndex < a.size() && EndsLineRun(a, First, Previous, AIndex, EndX); };
  bool endsAfter = endsAt(after);
  while (endsAfter && IsNextMark(a, *a[after - 1], *a[after], FPageScale)) endsAfter = endsAt(++after);
  if (after >= a.size() || endsAfter)
    return mark.FZOrder != a[Previous]->GetMaxZOrder() + 1 && MarkFollows(a, *a[Previous], mark, FPageScale);
  if (MarkFollows(a, *a[Previous], mark, FPageScale)) return true;
  TPdfText& next = *a[Next + 1];
  if (!(mark.FFontSize < next.FFontSize && IsDrawnJustAfter(a, mark, next) && IsMarkBeside(mark, next, FPageScale)))
    return false;
  const auto before =
      std::find_if(a.begin(), a.end(), [&mark](TPdfText* t) { return t->GetMaxZOrder() + 1 == mark.FZOrder; });
  return before == a.end() || !MarkFollows(a, **before, mark, FPageScale);
}

// A run whose words met only through their baseline: single words none of which follows the one
// before it in z-order, such as the raised or lowered marks of other lines ("[4]", "n+1", "2 … 2").
bool TPdfTextBlockRegion::IsLooseRun(const TPdfTextArray& a, size_t First, size_t End) {
  for (size_t i = First; i < End; ++i) {
    if (a[i]->FWordCount != 1) return false;
    if (i > First && a[i]->FZOrder == a[i - 1]->GetMaxZOrder() + 1) return false;
  }
  return true;
}

// A mark within a run goes into its line with the run; the run goes on after it.
std::vector<int32_t> TPdfTextBlockRegion::ConcatTextsToLines(const TPdfTextArray& a) {
  std::vector<int32_t> setAside(a.size(), 0);
  size_t j = 0;
  int32_t run = 0;
  while (j < a.size()) {
    size_t previous = j, k = j + 1;
    double endX = a[j]->FBounds.Left + a[j]->FRealWidth;
    for (; k < a.size(); ++k) {
      if (!EndsLineRun(a, j, previous, k, endX)) {
        previous = k;
        endX = a[k]->FBounds.Left + a[k]->FRealWidth;
      } else if (!IsMarkWithinRun(a, j, previous, k, endX)) {
        break;
      }
    }
    ++run;
    if (k == j + 1 && a[j]->FWordCount == 1 && IsOneCharacter(a[j]->FText))
      setAside[j] = -1;
    else if (IsLooseRun(a, j, k))
      for (size_t i = j; i < k; ++i) setAside[i] = run;
    else
      AddLineRegion(a, static_cast<int32_t>(j), static_cast<int32_t>(k) - 1);
    j = k;
  }
  return setAside;
}

namespace {

// A loose word joins a line only when it is set in smaller type than its neighbour there and
// overlaps the line vertically by half the lower of the two heights.
bool MarkOfLine(TPdfText& t, TPdfTextLineRegion& line, int32_t index) {
  const TPdfText& neighbour = *line.GetList(index > 0 ? index - 1 : 0);
  if (!(t.FFontSize < 0.95 * neighbour.FFontSize)) return false;
  const TPdfRect a = t.GetDimRect(), b = line.GetDimRect();
  const double overlap = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return overlap >= 0.5 * std::min(a.Bottom - a.Top, b.Bottom - b.Top);
}

}  // namespace

int32_t TPdfTextBlockRegion::LineToJoin(TPdfText* AText, int32_t FirstLine, bool ALoose, int32_t& AIndex,
                                        const TLinesByZOrder& ALines) const {
  std::vector<TPdfTextLineRegion*> candidates;
  ALines.Candidates(*AText, candidates);
  std::vector<int32_t> indices;
  for (TPdfTextLineRegion* candidate : candidates) {
    const auto found = std::find(FList.begin() + FirstLine, FList.end(), candidate);
    if (found != FList.end()) indices.push_back(static_cast<int32_t>(found - FList.begin()));
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (int32_t i : indices) {
    TPdfTextLineRegion* line = GetTextLineList(i);
    AIndex = line->GetInsertIndexZOrder(AText);
    if (AIndex != -1 && (!ALoose || MarkOfLine(*AText, *line, AIndex))) return i;
  }
  return -1;
}

void TPdfTextBlockRegion::InsertIntoLine(TPdfTextLineRegion& ALine, TPdfText* AText, int32_t AIndex,
                                         TLinesByZOrder& ALines) {
  ALine.Add(AText);
  ALines.Add(&ALine, AText);
  ALine.SortListLeftTop();
  if (FIsOutputRegion) AText->SetBaseLineOffset(AText->FBaseLine.Y - ALine.GetBaseline().Y);
  if (AIndex == 0) ALine.FBaseLine.X = AText->FBaseLine.X;
}

// Runs in larger type first, so that marks find the lines they belong to; the words of a run that
// join no line stay together as one line.
void TPdfTextBlockRegion::InsertLooseWordsToLines(const TPdfTextArray& a, const std::vector<int32_t>& SetAside,
                                                  int32_t FirstLine, TLinesByZOrder& ALines) {
  std::vector<TPdfTextArray> runs;
  for (size_t t = 0; t < a.size(); ++t) {
    if (SetAside[t] <= 0) continue;
    if (t == 0 || SetAside[t - 1] != SetAside[t]) runs.emplace_back();
    runs.back().push_back(a[t]);
  }
  const auto largest = [](const TPdfTextArray& run) {
    double size = 0;
    for (const TPdfText* t : run) size = std::max(size, t->FFontSize);
    return size;
  };
  std::stable_sort(runs.begin(), runs.end(),
                   [&largest](const TPdfTextArray& x, const TPdfTextArray& y) { return largest(x) > largest(y); });
  for (const TPdfTextArray& run : runs) {
    TPdfTextArray rest;
    for (TPdfText* text : run) {
      int32_t index = -1;
      const int32_t line = LineToJoin(text, FirstLine, true, index, ALines);
      if (line != -1 && GetTextLineList(line)->InsertTextToLine(text, index))
        InsertIntoLine(*GetTextLineList(line), text, index, ALines);
      else
        rest.push_back(text);
    }
    AddLineRegion(rest, 0, static_cast<int32_t>(rest.size()) - 1, ALines);
  }
}

void TPdfTextBlockRegion::InsertCharTextsToLines(const TPdfTextArray& a, const std::vector<int32_t>& SetAside,
                                                 int32_t FirstLine, TLinesByZOrder& ALines) {
  for (size_t t = 0; t < a.size(); ++t) {
    if (SetAside[t] != -1) continue;
    int32_t index = -1;
    const int32_t line = LineToJoin(a[t], FirstLine, false, index, ALines);
    if (line != -1 && GetTextLineList(line)->InsertTextToLine(a[t], index)) {
      InsertIntoLine(*GetTextLineList(line), a[t], index, ALines);
      continue;
    }
    if (line != -1) {
      const int32_t lines = GetCount();
      SplitTextline(line, index);
      for (int32_t i = std::max(FirstLine, lines - 1); i < GetCount(); ++i) ALines.AddLine(GetTextLineList(i));
    }
    AddLineRegion(a, static_cast<int32_t>(t), static_cast<int32_t>(t), ALines);
  }
}

namespace {

// The vertical extent of a line's texts, the raised and lowered ones included.
std::pair<double, double> LineExtent(TPdfTextLineRegion& ALine) {
  double top = DBL_MAX, bottom = -DBL_MAX;
  for (int32_t i = 0; i < ALine.GetCount(); ++i) {
    const TBounds& b = ALine.GetList(i)->FBounds;
    top = std::min(top, b.Top);
    bottom = std::max(bottom, b.Top + b.Height);
  }
  return {top, bottom};
}

// Each extent ends above the next one begins, as the lines of most blocks do: no two lines overlap
// and none continues another.
bool AreStacked(const std::vector<std::pair<double, double>>& AExtents) {
  for (size_t i = 0; i < AExtents.size(); ++i) {
    const auto [top, bottom] = AExtents[i];
    if (!std::isfinite(top) || !std::isfinite(bottom) || !(top <= bottom)) return false;
    if (i + 1 < AExtents.size() && !(bottom < AExtents[i + 1].first)) return false;
  }
  return true;
}

}  // namespace

// Lines side by side that the drawing order runs through, from every text of one to the text of
// the other that follows it in reading order in another type size, are one line whose baselines
// differ: formulas with indices and large operators, raised footnote marks. Lines of a paragraph
// never meet this way, as the next line starts left of where the one before ends.
bool TPdfTextBlockRegion::ContinuesLine(TPdfTextLineRegion& A, TPdfTextLineRegion& B,
                                        std::pair<double, double> AExtent, std::pair<double, double> BExtent) const {
  if (A.FRotation != B.FRotation) return false;
  const auto [topA, bottomA] = AExtent;
  const auto [topB, bottomB] = BExtent;
  const double overlap = std::min(bottomA, bottomB) - std::max(topA, topB);
  if (overlap < 0.3 * std::min(bottomA - topA, bottomB - topB)) return false;
  std::vector<std::pair<TPdfText*, bool>> texts;
  for (int32_t i = 0; i < A.GetCount(); ++i) texts.emplace_back(A.GetList(i), false);
  for (int32_t i = 0; i < B.GetCount(); ++i) texts.emplace_back(B.GetList(i), true);
  std::stable_sort(texts.begin(), texts.end(),
                   [](const auto& x, const auto& y) { return x.first->FBounds.Left < y.first->FBounds.Left; });
  for (size_t i = 1; i < texts.size(); ++i) {
    if (texts[i].second == texts[i - 1].second) continue;
    TPdfText& p = *texts[i - 1].first;
    TPdfText& n = *texts[i].first;
    const double smaller = std::min(p.FFontSize, n.FFontSize);
    if (n.FZOrder != p.GetMaxZOrder() + 1 || !(smaller < 0.95 * std::max(p.FFontSize, n.FFontSize)) ||
        !CanMergeTextsToRegion(&p, &n))
      return false;
    // A lone raised mark in front of a line's first word stays apart, as the number of a footnote.
    if (i == 1 && (texts[0].second ? B : A).GetCount() == 1 && p.FFontSize < n.FFontSize &&
        p.FBounds.Top + p.FBounds.Height < n.FBaseLine.Y - 0.1 * n.FFontSize)
      return false;
    const double gap = n.FBounds.Left - (p.FBounds.Left + p.FRealWidth);
    if (gap < -0.2 * p.FHorizScaling * p.FFontSize * FPageScale || gap > smaller * FPageScale) return false;
  }
  return true;
}

void TPdfTextBlockRegion::MergeContinuedLines(int32_t FirstLine) {
  std::vector<std::pair<int32_t, int32_t>> lineOfZOrder;
  std::vector<std::pair<double, double>> extents;  // by line from FirstLine on
  // Merging keeps the texts and lessens the lines.
  size_t texts = 0;
  for (int32_t i = FirstLine; i < GetCount(); ++i) texts += static_cast<size_t>(GetTextLineList(i)->GetCount());
  lineOfZOrder.reserve(texts);
  extents.reserve(static_cast<size_t>(std::max(GetCount() - FirstLine, 0)));
  for (bool merged = true; merged;) {
    merged = false;
    // The line of each z-order, by z-order; of texts sharing one, the last added counts.
    extents.clear();
    for (int32_t i = FirstLine; i < GetCount(); ++i) extents.push_back(LineExtent(*GetTextLineList(i)));
    if (AreStacked(extents)) return;
    lineOfZOrder.clear();
    for (int32_t i = FirstLine; i < GetCount(); ++i)
      for (int32_t k = 0; k < GetTextLineList(i)->GetCount(); ++k)
        lineOfZOrder.emplace_back(GetTextLineList(i)->GetList(k)->FZOrder, i);
    // Lines of running text come in drawing order already.
    if (!std::is_sorted(lineOfZOrder.begin(), lineOfZOrder.end())) std::sort(lineOfZOrder.begin(), lineOfZOrder.end());
    const auto lineOf = [&lineOfZOrder](int32_t AZOrder) {
      const auto after = std::upper_bound(lineOfZOrder.begin(), lineOfZOrder.end(), AZOrder,
                                          [](int32_t z, const auto& e) { return z < e.first; });
      return after == lineOfZOrder.begin() || std::prev(after)->first != AZOrder ? -1 : std::prev(after)->second;
    };
    const auto extentOf = [&](int32_t ALine) { return extents[static_cast<size_t>(ALine - FirstLine)]; };
    for (int32_t i = FirstLine; !merged && i < GetCount(); ++i) {
      TPdfTextLineRegion& line = *GetTextLineList(i);
      for (int32_t k = 0; !merged && k < line.GetCount(); ++k) {
        const int32_t next = lineOf(line.GetList(k)->GetMaxZOrder() + 1);
        if (next == -1 || next == i) continue;
        if (!ContinuesLine(line, *GetTextLineList(next), extentOf(i), extentOf(next))) continue;
        MergeLines(i, next);
        merged = true;
      }
    }
  }
}

// The line of more texts keeps its baseline; the other's texts become raised or lowered ones.
void TPdfTextBlockRegion::MergeLines(int32_t A, int32_t B) {
  TPdfTextLineRegion* a = GetTextLineList(A);
  TPdfTextLineRegion* b = GetTextLineList(B);
  if (b->GetCount() > a->GetCount()) std::swap(a, b);
  TPdfTextArray texts;
  for (TPdfTextLineRegion* line : {a, b})
    for (int32_t i = 0; i < line->GetCount(); ++i) texts.push_back(line->GetList(i));
  if (FIsOutputRegion)
    for (TPdfText* t : texts) t->SetBaseLineOffset(-t->FBaseLineOffset);
  FList.erase(FList.begin() + std::max(A, B));
  FList.erase(FList.begin() + std::min(A, B));
  ResetListProperties();
  delete a;
  delete b;
  AddLineRegion(texts, 0, static_cast<int32_t>(texts.size()) - 1);
}

void TPdfTextBlockRegion::AddLineRegion(const TPdfTextArray& a, int32_t First, int32_t Last) {
  if (a.empty() || First < 0 || Last < First || Last >= static_cast<int32_t>(a.size())) return;
  for (int32_t i = First; i <= Last; ++i)
    if (!a[static_cast<size_t>(i)]) return;
  TPdfText& first = *a[static_cast<size_t>(First)];
  auto line = std::make_unique<TPdfTextLineRegion>();
  line->Initialize(TextAngle(first), FPageScale, FPageRotation, FIsOutputRegion);
  line->FList.assign(a.begin() + First, a.begin() + Last + 1);
  line->ResetListProperties();
  for (int32_t i = First; FIsOutputRegion && i <= Last; ++i) {
    TPdfText* text = a[static_cast<size_t>(i)];
    text->FRegionAssigned = true;
    const double offset = text->FBaseLine.Y - first.FBaseLine.Y;
    if (std::fabs(offset) > 0.1) text->SetBaseLineOffset(offset);
  }
  line->SortListLeftTop();
  line->FBaseLine = {line->GetList(0)->FBaseLine.X, first.FBaseLine.Y};
  Add(line.release());
}

void TPdfTextBlockRegion::AddLineRegion(const TPdfTextArray& a, int32_t First, int32_t Last, TLinesByZOrder& ALines) {
  const int32_t lines = GetCount();
  AddLineRegion(a, First, Last);
  if (GetCount() > lines) ALines.AddLine(GetTextLineList(GetCount() - 1));
}

void TPdfTextBlockRegion::SplitTextline(int32_t ALineIndex, int32_t ACount) {
  if (ALineIndex < 0 || ALineIndex >= GetCount() || GetList(ALineIndex)->FGraphicType != TGraphicType::gtRegion) return;
  TPdfTextLineRegion* line = GetTextLineList(ALineIndex);
  if (ACount <= 0 || ACount >= line->GetCount()) return;
  TPdfTextArray texts;
  for (int32_t i = 0; i < line->GetCount(); ++i) texts.push_back(line->GetList(i));
  FList.erase(FList.begin() + ALineIndex);
  ResetListProperties();
  delete line;
  AddLineRegion(texts, 0, ACount - 1);
  AddLineRegion(texts, ACount, static_cast<int32_t>(texts.size()) - 1);
}

namespace {

struct TLineSortKey {
  double BaseLine = 0;
  double Left = 0;
  int32_t ZOrder = 0;
  TPdfTextLineRegion* Line = nullptr;
};
using TLineKeyIt = std::vector<TLineSortKey>::iterator;

// Sorts the keys by AField and hands each run of neighbours within 0.01 of each other to AVisit;
// false when a run spans more than 0.01, where the comparison is no strict order.
template <typename Field, typename Visit>
bool SortIntoClusters(TLineKeyIt ABegin, TLineKeyIt AEnd, const Field& AField, const Visit& AVisit) {
  SortAscendingRuns(ABegin, AEnd,
                    [&AField](const TLineSortKey& a, const TLineSortKey& b) { return AField(a) < AField(b); });
  for (auto first = ABegin; first != AEnd;) {
    auto last = std::next(first);
    while (last != AEnd && AField(*last) - AField(*std::prev(last)) <= 0.01) ++last;
    if (AField(*std::prev(last)) - AField(*first) > 0.01) return false;
    if (std::distance(first, last) > 1 && !AVisit(first, last)) return false;
    first = last;
  }
  return true;
}

// Where the baselines, and the left edges on one baseline, fall into such runs and the z-orders
// within a run differ, the comparison is a strict total order: its one sorted arrangement is the
// quicksort's too. Left edges and z-orders are read only of lines the comparison reads them of.
bool SortLinesByClusters(std::vector<TCustomGraphic*>& AList) {
  std::vector<TLineSortKey> keys;
  keys.reserve(AList.size());
  for (TCustomGraphic* item : AList) {
    if (item->FGraphicType != TGraphicType::gtRegion) return false;
    auto* line = static_cast<TPdfTextLineRegion*>(item);
    const double baseLine = line->GetBaseline().Y;
    if (!std::isfinite(baseLine)) return false;
    keys.push_back({baseLine, 0, 0, line});
  }
  const auto byZOrder = [](TLineKeyIt first, TLineKeyIt last) {
    for (auto k = first; k != last; ++k) k->ZOrder = k->Line->GetZOrder();
    std::sort(first, last, [](const TLineSortKey& a, const TLineSortKey& b) { return a.ZOrder < b.ZOrder; });
    return std::adjacent_find(first, last, [](const TLineSortKey& a, const TLineSortKey& b) {
             return a.ZOrder == b.ZOrder;
           }) == last;
  };
  const auto byLeft = [&byZOrder](TLineKeyIt first, TLineKeyIt last) {
    for (auto k = first; k != last; ++k) {
      k->Left = k->Line->GetDimRect().Left;
      if (!std::isfinite(k->Left)) return false;
    }
    return SortIntoClusters(first, last, [](const TLineSortKey& k) { return k.Left; }, byZOrder);
  };
  if (!SortIntoClusters(keys.begin(), keys.end(), [](const TLineSortKey& k) { return k.BaseLine; }, byLeft))
    return false;
  for (size_t i = 0; i < keys.size(); ++i) AList[i] = keys[i].Line;
  return true;
}

}  // namespace

void TPdfTextBlockRegion::SortBaselineLeft() {
  if (FList.size() < 2) return;
  if (SortLinesByClusters(FList)) {
    ResetListProperties();
    return;
  }
  QuickSortItems(FList, 0, GetCount() - 1, [](TCustomGraphic* a, TCustomGraphic* b) {
    if (a == b) return 0;
    if (a->FGraphicType != TGraphicType::gtRegion || b->FGraphicType != TGraphicType::gtRegion) return -1;
    auto* la = static_cast<TPdfTextLineRegion*>(a);
    auto* lb = static_cast<TPdfTextLineRegion*>(b);
    const double dy = la->GetBaseline().Y - lb->GetBaseline().Y;
    if (std::fabs(dy) > 0.01) return dy < 0 ? -1 : 1;
    const double dx = la->GetDimRect().Left - lb->GetDimRect().Left;
    if (std::fabs(dx) > 0.01) return dx < 0 ? -1 : 1;
    return CompareInt(a->GetZOrder(), b->GetZOrder());
  });
  ResetListProperties();
}

void TPdfTextBlockRegion::AddTextsRotatedLines(TPdfTextArray& ATextArray, bool) {
  if (ATextArray.empty()) return;
  TPdfTextList scratch;
  scratch.FFreeObjects = false;
  scratch.SetPageRotation(FPageRotation);
  for (TPdfText* text : ATextArray) scratch.Add(text);
  scratch.SortAngleBaselineLeft(true, 0.01);
  for (int32_t i = 0; i < scratch.GetCount(); ++i) ATextArray[static_cast<size_t>(i)] = scratch.GetText(i);
  const auto lineID = [](const TPdfText* t) { return t->FRotationInfo ? t->FRotationInfo->FLineID : -1; };
  size_t i = 0;
  while (i < ATextArray.size()) {
    auto line = std::make_unique<TPdfTextLineRegion>();
    line->FBaseLine = ATextArray[i]->FBaseLine;
    line->Initialize(FRotation, FPageScale, FPageRotation, FIsOutputRegion);
    const int32_t id = lineID(ATextArray[i]);
    for (; i < ATextArray.size() && lineID(ATextArray[i]) == id; ++i) {
      line->Add(ATextArray[i]);
      if (FIsOutputRegion) ATextArray[i]->FRegionAssigned = true;
    }
    Add(line.release());
  }
}

UnicodeString TPdfTextBlockRegion::GetAsText() {
  UnicodeString result;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType == TGraphicType::gtText) {
      result += static_cast<TPdfText*>(item)->FText + u" ";
    } else if (item->FGraphicType == TGraphicType::gtRegion) {
      result += static_cast<TPdfTextLineRegion*>(item)->GetAsText() + u"\n";
    }
  }
  if (!result.empty()) result.pop_back();
  return result;
}

TGraphicHorzAlign TPdfTextBlockRegion::GetLineAlign(const TPdfRect& ABlockRect, const TPdfRect& ALineRect) const {
  const double tol = 8 * FPageScale;
  const double dL = ALineRect.Left - ABlockRect.Left, dR = ABlockRect.Right - ALineRect.Right;
  if (dL < tol && dR < tol) {
    if (std::fabs(dL - dR) < 2) return dL < 2 * FPageScale ? TGraphicHorzAlign::ghaBlock : TGraphicHorzAlign::ghaCenter;
    return dL < dR ? TGraphicHorzAlign::ghaLeft : TGraphicHorzAlign::ghaRight;
  }
  if (dL < tol) return TGraphicHorzAlign::ghaLeft;
  if (dR < tol) return TGraphicHorzAlign::ghaRight;
  const double blockMid = (ABlockRect.Left + ABlockRect.Right) / 2, lineMid = (ALineRect.Left + ALineRect.Right) / 2;
  return std::fabs(blockMid - lineMid) < tol ? TGraphicHorzAlign::ghaCenter : TGraphicHorzAlign::ghaNone;
}

TGraphicHorzAlign TPdfTextBlockRegion::GetHorzAlign() {
  if (FHorzAlign != TGraphicHorzAlign::ghaNone) return FHorzAlign;
  if (FRotation > 0 || GetCount() < 2 || GetList(0)->FGraphicType != TGraphicType::gtRegion) return FHorzAlign;
  const TPdfRect b = GetDimRect();
  TLineCounts counts;
  if (TextLinesAligned(b, counts)) FHorzAlign = EvaluateAligns(counts, (b.Left + b.Right) / 2);
  return FHorzAlign;
}

namespace {

// Justifying stretches the spaces of a line by a fraction of an em; a gap wider than two ems parts
// columns, as between the cells of a table.
bool HasColumnGap(const TPdfTextLineRegion& ALine) {
  constexpr double kWidestJustifiedGap = 2;  // ems
  for (int32_t i = 1; i < ALine.GetCount(); ++i) {
    const TPdfText* previous = ALine.GetList(i - 1);
    const TPdfText* next = ALine.GetList(i);
    if (next->FBounds.Left - (previous->FBounds.Left + previous->FBounds.Width) > kWidestJustifiedGap * next->FFontSize)
      return true;
  }
  return false;
}

}  // namespace

bool TPdfTextBlockRegion::TextLinesAligned(const TPdfRect& b, TLineCounts& c) {
  TLinePositions positions(8 * FPageScale);
  positions.Add(b.Left);
  std::vector<TPdfRect> rects;
  std::vector<TGraphicHorzAlign> aligns;
  rects.reserve(FList.size());
  aligns.reserve(FList.size());
  for (int32_t i = 0; i < GetCount(); ++i) {
    TPdfTextLineRegion& line = *GetTextLineList(i);
    const TPdfRect r = line.GetDimRect();
    TGraphicHorzAlign a = GetLineAlign(b, r);
    if (a == TGraphicHorzAlign::ghaBlock && HasColumnGap(line)) a = TGraphicHorzAlign::ghaLeft;
    rects.push_back(r);
    aligns.push_back(a);
    c.MaxLeft = std::max(c.MaxLeft, r.Left);
    c.MinRight = std::min(c.MinRight, r.Right);
    if (a == TGraphicHorzAlign::ghaLeft) c.MinGapRight = std::min(c.MinGapRight, b.Right - r.Right);
    if (a == TGraphicHorzAlign::ghaRight) c.MinGapLeft = std::min(c.MinGapLeft, r.Left - b.Left);
    if (line.GetCount() >= 2 && HasBullet(line.GetList(0))) {
      positions.Add(r.Left);
      positions.Add(line.GetList(1)->GetDimRect().Left);
    }
  }
  if (c.MinGapLeft == 2147483647.0) c.MinGapLeft = 0;
  const double mid = (b.Left + b.Right) / 2;
  for (size_t i = 0; i < rects.size(); ++i) {
    const TPdfRect& r = rects[i];
    const bool atIndent = std::fabs(r.Left - b.Left - c.MinGapLeft) < 0.1;
    switch (aligns[i]) {
      case TGraphicHorzAlign::ghaLeft: ++c.Left; break;
      case TGraphicHorzAlign::ghaCenter: ++c.Centred; break;
      case TGraphicHorzAlign::ghaBlock: ++c.Justified; break;
      case TGraphicHorzAlign::ghaRight:
        if (c.MinGapLeft >= 50 || c.MaxLeft >= mid || !atIndent)
          ++c.Right;
        else
          ++c.Justified;
        break;
      case TGraphicHorzAlign::ghaNone:
        if (!atIndent && !positions.Near(r.Left)) return false;
        ++c.Left;
        break;
    }
  }
  if (c.Right > 0 && c.Left > 0 && b.Right - c.MinRight > 8) {
    if (c.Left > c.Justified)
      c.Left += c.Right;
    else
      c.Justified += c.Right;
    c.Right = 0;
  }
  return true;
}

TGraphicHorzAlign TPdfTextBlockRegion::EvaluateAligns(const TLineCounts& c, double mid) const {
  using A = TGraphicHorzAlign;
  const int32_t n = GetCount();
  if (c.Left + c.Right + c.Centred + c.Justified < n) return A::ghaNone;
  A result;
  if (c.Justified + c.Left == n)
    result = c.Justified > c.Left ? A::ghaBlock : A::ghaLeft;
  else if (c.Justified + c.Right == n)
    result = c.Justified > c.Right ? A::ghaBlock : A::ghaRight;
  else if (c.Justified + c.Centred == n)
    result = c.Justified > c.Centred ? A::ghaBlock : A::ghaCenter;
  else if (c.Left + c.Right == n)
    result = c.Right > c.Left ? A::ghaRight : A::ghaLeft;
  else {
    if (c.Justified + c.Left + c.Centred == n)
      result = A::ghaLeft;
    else if (c.Justified + c.Right + c.Centred == n)
      result = A::ghaRight;
    else
      result = c.Right > c.Left ? A::ghaRight : A::ghaLeft;
    if (result == A::ghaLeft && c.Justified > c.Left) result = A::ghaBlock;
    if (result == A::ghaRight && c.Justified > c.Right) result = A::ghaBlock;
  }
  if (c.Left == 0 || c.Right == 0) return result;
  if (result == A::ghaLeft) return (c.MinGapLeft > 50 || c.MaxLeft > mid) ? A::ghaNone : result;
  if (result == A::ghaRight) return (c.MinGapRight > 50 || c.MinRight < mid) ? A::ghaLeft : result;
  if (result == A::ghaBlock) {
    if (c.MinGapLeft > 50 && c.MinGapRight > 50) return A::ghaNone;
    if (c.MaxLeft > mid) return A::ghaRight;
    if (c.MinRight < mid) return A::ghaLeft;
  }
  return result;
}

}  // namespace vl
