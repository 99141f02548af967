/*
 * Turns vertical column lines and the content they run through into column regions. Lines are
 * sorted by top and used up in vertically connected sections. For a section, the graphics around
 * its lines are collected, the lines are thinned out and given outer borders, and the graphics are
 * sorted into the spaces between lines. A finished region takes its graphics out of the content
 * list, and the finished regions join that list at the end. The steps share the collector list,
 * the section lists and the FRegionAssigned flag of the graphics, so the call order in Execute and
 * BuildSectionColumnRegion matters.
 */
#include "analysis/ColumnRegion.h"

#include <algorithm>
#include <cmath>

#include "graphic/Graphic.Objects.h"
#include "graphic/GroupRegions.h"
#include "graphic/TextRegions.h"

namespace vl {

namespace {

// Edges are inverted, so a running minimum or maximum that starts here is replaced by the first
// real value. RemoveColumnTextsByPosition uses its Top as the start of a minimum.
constexpr TPdfRect kProducerEmptyRect{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};

TCustomGraphicRegion* ProducerRegion(TCustomGraphic* AItem) {
  return AItem->FGraphicType == TGraphicType::gtRegion ? static_cast<TCustomGraphicRegion*>(AItem) : nullptr;
}

bool ProducerIsRegionOf(TCustomGraphic* AItem, std::initializer_list<TRegionType> ATypes) {
  TCustomGraphicRegion* region = ProducerRegion(AItem);
  return region && std::find(ATypes.begin(), ATypes.end(), region->FRegionType) != ATypes.end();
}

bool ProducerIsTextRegion(TCustomGraphic* AItem) {
  return ProducerIsRegionOf(AItem, {TRegionType::rtTextLine, TRegionType::rtTextBlock});
}

bool ProducerIsTurnedBlock(TCustomGraphic* AItem) {
  const auto* block = dynamic_cast<TPdfTextBlockRegion*>(AItem);
  return block && block->FRotation > 1;
}

bool ProducerIsPageFrame(TCustomGraphic* AItem) {
  return ProducerIsRegionOf(AItem, {TRegionType::rtHeader, TRegionType::rtFooter, TRegionType::rtBackground});
}

bool ProducerEncloses(const TPdfRect& Outer, const TPdfRect& Inner, double T) {
  return Outer.Left - T <= Inner.Left && Inner.Right <= Outer.Right + T && Outer.Top - T <= Inner.Top &&
         Inner.Bottom <= Outer.Bottom + T;
}

// Only unlinks the item. The caller either has it in another region already or deletes it. Editing
// FList directly bypasses the list's own methods, hence the reset of its properties.
void ProducerEraseItem(TCustomGraphicList& AList, int32_t AIndex) {
  AList.FList.erase(AList.FList.begin() + AIndex);
  AList.ResetListProperties();
}

// A new plain region taking the items of ARegion from AFirst to ALast, in the order given.
std::unique_ptr<TCustomGraphicRegion> ProducerSplitOff(TCustomGraphicRegion& ARegion, const std::vector<int32_t>& AIndexes) {
  // The new part receives the items in the order of AIndexes, but they are erased from the highest
  // index down, so that one erasure does not shift the indexes still to come.
  auto part = std::make_unique<TCustomGraphicRegion>();
  part->SetPageRotation(ARegion.FPageRotation);
  for (int32_t index : AIndexes) part->Add(ARegion.GetList(index));
  std::vector<int32_t> sorted = AIndexes;
  std::sort(sorted.rbegin(), sorted.rend());
  for (int32_t index : sorted) ARegion.FList.erase(ARegion.FList.begin() + index);
  ARegion.ResetListProperties();
  return part;
}

}  // namespace

// Keeps a pointer to the list, which must therefore outlive Execute and is changed by it. The
// lines are copied, because Execute sorts and consumes them.
void TColumnRegionProducer::Initialize(TCustomGraphicList& SourceList, const TPageColumns& SourceCols,
                                       TItemSort ATextSort, double AScaleFactor) {
  FContentList = &SourceList;
  FContentCols = SourceCols;
  FTextSort = ATextSort;
  FContentScale = AScaleFactor;
}

// The lines must be sorted by top before the loop, since FillSectionCols and ExtentSectionCols
// take them from the front and stop at the first one that starts too low. The content list itself
// is altered section by section, so a later section no longer finds the graphics that an earlier
// region took.
void TColumnRegionProducer::Execute() {
  if (!FContentList || FContentList->GetCount() == 0) return;
  DeleteColsIfOneColumn(FContentCols);
  if (FContentCols.empty()) return;
  FContentList->SortTopLeft();
  QuickSortColumnsTop(FContentCols, 0, static_cast<int32_t>(FContentCols.size()) - 1);
  FColumnRegionList.clear();
  // Counts the lines that FillSectionCols has not yet taken. Lines pulled in by ExtentSectionCols
  // are not subtracted, and in that case the loop ends when FContentCols is empty.
  auto n = static_cast<int32_t>(FContentCols.size());
  while (FillSectionCols()) {
    n -= static_cast<int32_t>(FSectionCols.size());
    DeleteColsIfOneColumn(FSectionCols);
    if (!FSectionCols.empty()) {
      // The collected graphics can reach further down than the lines and so touch lines of the
      // next section. Those lines join, the graphics are collected again for the larger set, and
      // this repeats until no line is added. It ends because each repetition shortens
      // FContentCols.
      do {
        if (!FillSectionList()) {
          FSectionCols.clear();
          break;
        }
      } while (ExtentSectionCols());
      // Up to here the lines are in order of their tops. Pairing, borders and column filling all
      // read neighbours in FSectionCols as neighbours from left to right.
      QuickSortColumnsPos(FSectionCols, 0, static_cast<int32_t>(FSectionCols.size()) - 1);
      if (BuildSectionColumnRegion()) DeleteContentGraphics();
    }
    if (n <= 0) break;
  }
  if (FColumnRegionList.empty()) return;
  SplitRegionsAroundColumns();
  if (FContentList->GetCount() >= 2 && ProducerIsRegionOf(FContentList, {TRegionType::rtGroup})) {
    const TPdfGroupType group = static_cast<TPdfCustomGroupRegion*>(FContentList)->FGroupType;
    if (group == TPdfGroupType::grtTransparency || group == TPdfGroupType::grtSegment) FContentList->SortTopLeft();
  }
}

// Regions reaching above and below a column region give up their parts outside it; then the
// split parts and the column regions join the list.
void TColumnRegionProducer::SplitRegionsAroundColumns() {
  // Split parts wait here until the loop is done, so that the indexes of the content list stay
  // valid while it is walked backwards and empty regions are erased.
  std::vector<std::unique_ptr<TCustomGraphicRegion>> parts;
  for (int32_t i = FContentList->GetCount() - 1; i >= 0; --i) {
    TCustomGraphicRegion* region = ProducerRegion(FContentList->GetList(i));
    if (!region) continue;
    if (region->GetCount() == 0) {
      ProducerEraseItem(*FContentList, i);
      delete region;
      continue;
    }
    for (const auto& column : FColumnRegionList) {
      const TPdfRect c = column->GetDimRect();
      // Read again for each column region, because a split for an earlier one has made this region
      // smaller.
      const TPdfRect r = region->GetDimRect();
      if (!(r.Top < c.Top && r.Bottom > c.Bottom)) continue;
      region->SortTopLeft();
      // k becomes the first item that reaches below the column's top, and everything before it is
      // split off. With item bottoms 10, 20 and 60 and a column top of 50, k is 2 and items 1 and
      // 0 leave. The last item is the fallback, so the region keeps at least one item.
      int32_t k = region->GetCount() - 1;
      for (int32_t j = 0; j < region->GetCount() - 1; ++j)
        if (region->GetList(j)->GetDimRect().Bottom > c.Top) {
          k = j;
          break;
        }
      if (k > 0) {
        std::vector<int32_t> above;
        for (int32_t j = k - 1; j >= 0; --j) above.push_back(j);
        parts.push_back(ProducerSplitOff(*region, above));
      }
      int32_t m = -1;
      for (int32_t j = region->GetCount() - 1; j >= 0 && m < 0; --j)
        if (region->GetList(j)->GetDimRect().Top < c.Bottom) m = j;
      if (m > 0 && m < region->GetCount() - 1) {
        std::vector<int32_t> below;
        for (int32_t j = m; j < region->GetCount(); ++j) below.push_back(j);
        parts.push_back(ProducerSplitOff(*region, below));
      }
    }
  }
  for (auto& part : parts) FContentList->Add(part.release());
  // Ownership passes to the content list here. The emptied pointers are cleared right after, so
  // Execute must not read FColumnRegionList any more.
  for (auto& column : FColumnRegionList) FContentList->Add(column.release());
  FColumnRegionList.clear();
}

// Drops lines that divide nothing. Only lines that overlap vertically and lie at least 6 scaled
// units apart count as neighbours. A pair of one object is judged from its left line: with lines
// at 100 and 300, the one at 300 is blocked by its partner on the left and stays for the moment,
// while the one at 100 decides for both. The two go together unless one of them has text blocks on
// both sides or a line of another object stands beside the left one.
void TColumnRegionProducer::DeleteColsIfOneColumn(TPageColumns& ALines) {
  const auto n = static_cast<int32_t>(ALines.size());
  std::vector<bool> marked(static_cast<size_t>(n), false);
  int32_t c = n;
  for (int32_t i = 0; i < n && c > 0; ++i) {
    if (marked[static_cast<size_t>(i)]) continue;
    const TPageColumn& line = ALines[static_cast<size_t>(i)];
    bool blocked = false;
    int32_t partner = -1;
    for (int32_t j = 0; j < n && !blocked; ++j) {
      if (j == i || marked[static_cast<size_t>(j)]) continue;
      const TPageColumn& other = ALines[static_cast<size_t>(j)];
      if (!(line.Bottom > other.Top && line.Top < other.Bottom) ||
          std::fabs(other.Pos - line.Pos) < 6 * FContentScale)
        continue;
      // A line with a partner of its own object on its left, or with a line of another object
      // beside it, separates something and stays.
      if (other.GraphicType == line.GraphicType && other.ZOrder == line.ZOrder) {
        partner = j;
        blocked = line.Pos > other.Pos;
      } else {
        blocked = true;
      }
    }
    if (blocked) continue;
    if (IsColBetweenTexts(line) || (partner >= 0 && IsColBetweenTexts(ALines[static_cast<size_t>(partner)])))
      continue;
    marked[static_cast<size_t>(i)] = true;
    --c;
    if (partner >= 0 && !marked[static_cast<size_t>(partner)]) {
      marked[static_cast<size_t>(partner)] = true;
      --c;
    }
  }
  TPageColumns kept;
  for (int32_t i = 0; i < n; ++i)
    if (!marked[static_cast<size_t>(i)]) kept.push_back(ALines[static_cast<size_t>(i)]);
  ALines = std::move(kept);
}

// Tells whether text blocks stand on both sides of the line within its height, across the full
// content width. With Pos 300 and tolerance 2, a block ending at 301 is still left of it and one
// starting at 299 is already right of it, while a block from 200 to 400 is neither and is passed
// over. The call overwrites FCollectorList, so callers must not rely on what they had collected
// there.
bool TColumnRegionProducer::IsColBetweenTexts(const TPageColumn& ALine, bool AUprightOnly) {
  const TPdfRect content = FContentList->GetDimRect();
  FCollectorList.Clear();
  CollectDimRectGraphicsRec(*FContentList, {content.Left, ALine.Top, content.Right, ALine.Bottom});
  FCollectorList.SortLeftTop();
  const double t = ALine.PosTolerance;
  bool left = false;
  for (TCustomGraphic* item : FCollectorList.FList) {
    if (!ProducerIsRegionOf(item, {TRegionType::rtTextBlock}) || (AUprightOnly && ProducerIsTurnedBlock(item))) continue;
    const TPdfRect r = item->GetDimRect();
    if (!left) {
      if (r.Right - t < ALine.Pos)
        left = true;
      else if (r.Left + t > ALine.Pos)
        return false;
    } else if (r.Left + t > ALine.Pos) {
      return true;
    }
  }
  return false;
}

// Appends to FCollectorList without clearing it, which is up to the caller. Plain regions are
// opened and their items collected one by one, whereas typed regions such as text blocks or groups
// go in whole. Headers, footers and backgrounds are left out with all they contain.
void TColumnRegionProducer::CollectDimRectGraphicsRec(TCustomGraphicList& AList, const TPdfRect& ARect) {
  if (!RectsOverlap(AList.GetDimRect(), ARect, 0.0001)) return;
  for (TCustomGraphic* item : AList.FList) {
    if (!RectsOverlap(item->GetDimRect(), ARect, 0.0001) || ProducerIsPageFrame(item)) continue;
    if (ProducerIsRegionOf(item, {TRegionType::rtNone}))
      CollectDimRectGraphicsRec(*static_cast<TCustomGraphicList*>(item), ARect);
    else
      FCollectorList.Add(item);
  }
}

// Takes the leading run of lines that are connected vertically, with the lower limit growing as
// lines join. For the spans 100 to 300, 250 to 500, 480 to 600 and 700 to 800, the limit goes from
// 300 to 500 to 600 and the last line stays for the next section. At least one line is taken, so
// Execute makes progress on every pass.
bool TColumnRegionProducer::FillSectionCols() {
  if (FContentCols.empty()) return false;
  size_t k = 1;
  double bottom = FContentCols[0].Bottom;
  for (; k < FContentCols.size() && FContentCols[k].Top <= bottom; ++k) bottom = std::max(bottom, FContentCols[k].Bottom);
  FSectionCols.assign(FContentCols.begin(), FContentCols.begin() + static_cast<std::ptrdiff_t>(k));
  FContentCols.erase(FContentCols.begin(), FContentCols.begin() + static_cast<std::ptrdiff_t>(k));
  return !FSectionCols.empty();
}

bool TColumnRegionProducer::FillSectionList() {
  // Works on a sorted copy, since only the leftmost and the rightmost line may widen the search
  // area to the content's edge, and FSectionCols is not yet in that order.
  TPageColumns lines = FSectionCols;
  QuickSortColumnsPos(lines, 0, static_cast<int32_t>(lines.size()) - 1);
  const TPdfRect content = FContentList->GetDimRect();
  TPdfRect s = kProducerEmptyRect;
  for (size_t j = 0; j < lines.size(); ++j) {
    const TPageColumn& line = lines[j];
    TPdfRect box{line.Pos - line.PosTolerance, line.Top, line.Pos + line.PosTolerance, line.Bottom};
    // A lone line is the first and the last: the texts on both its sides belong to the
    // section, not only those that reach into its tolerance.
    const bool first = j == 0, last = j + 1 == lines.size();
    if ((first || last) && IsColBetweenTexts(line)) {
      if (first) box.Left = content.Left;
      if (last) box.Right = content.Right;
    }
    s = UnionPdfRect(s, box);
  }
  // Has to come after the loop above, because IsColBetweenTexts fills the same collector list.
  FCollectorList.Clear();
  CollectDimRectGraphicsRec(*FContentList, s);
  FSectionList.Clear();
  ReduceCollectorList(s);
  // A single graphic cannot be spread over columns, so the section is given up and Execute clears
  // its lines.
  if (FCollectorList.GetCount() <= 1) return false;
  for (TCustomGraphic* item : FCollectorList.FList) FSectionList.Add(item);
  return true;
}

// Removes graphics from the bottom of the z-order that strictly enclose the section on all four
// sides or lie outside it, and stops at the first other one. An enclosing graphic further up in
// the z-order therefore stays. For a section from 100 to 500 across, a frame from 50 to 550 that
// also passes it above and below goes, but one that starts exactly at 100 stays. Touching at an
// edge counts as outside.
void TColumnRegionProducer::ReduceCollectorList(const TPdfRect& S) {
  if (FCollectorList.GetCount() < 2) return;
  FCollectorList.SortZOrder();
  int32_t drop = 0;
  for (; drop < FCollectorList.GetCount(); ++drop) {
    const TPdfRect r = FCollectorList.GetList(drop)->GetDimRect();
    const bool encloses = r.Left < S.Left && r.Top < S.Top && r.Right > S.Right && r.Bottom > S.Bottom;
    const bool apart = r.Left >= S.Right || r.Right <= S.Left || r.Top >= S.Bottom || r.Bottom <= S.Top;
    if (!encloses && !apart) break;
  }
  FCollectorList.FList.erase(FCollectorList.FList.begin(), FCollectorList.FList.begin() + drop);
  FCollectorList.ResetListProperties();
}

// Moves the lines that start above the bottom of the collected graphics into the section. The
// limit grows with each line taken, so one line can bring in the next. True means the graphics
// must be collected again.
bool TColumnRegionProducer::ExtentSectionCols() {
  double bottom = FSectionList.GetDimRect().Bottom;
  size_t k = 0;
  for (; k < FContentCols.size() && FContentCols[k].Top < bottom; ++k) bottom = std::max(bottom, FContentCols[k].Bottom);
  if (k == 0) return false;
  FSectionCols.insert(FSectionCols.end(), FContentCols.begin(), FContentCols.begin() + static_cast<std::ptrdiff_t>(k));
  FContentCols.erase(FContentCols.begin(), FContentCols.begin() + static_cast<std::ptrdiff_t>(k));
  return true;
}

// Finds the right line that belongs to the left line at AIndex, or -1. Only left lines of centred
// or block objects have one. The search runs from the right end, so the outermost match wins. Both
// lines must come from one object and agree at the top or the bottom within 0.5, and two path
// lines pass as one object whatever their z-order.
int32_t TColumnRegionProducer::GetCongruentSectionColIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FSectionCols.size())) return -1;
  const TPageColumn& line = FSectionCols[static_cast<size_t>(AIndex)];
  if (line.PosAlign != TGraphicHorzAlign::ghaLeft ||
      (line.ObjectAlign != TGraphicHorzAlign::ghaCenter && line.ObjectAlign != TGraphicHorzAlign::ghaBlock))
    return -1;
  for (auto j = static_cast<int32_t>(FSectionCols.size()) - 1; j > AIndex; --j) {
    const TPageColumn& other = FSectionCols[static_cast<size_t>(j)];
    const bool sameObject = other.ZOrder == line.ZOrder ||
                            (other.GraphicType == TGraphicType::gtPath && line.GraphicType == TGraphicType::gtPath);
    if (other.PosAlign == TGraphicHorzAlign::ghaRight && sameObject &&
        (std::fabs(other.Top - line.Top) < 0.5 || std::fabs(other.Bottom - line.Bottom) < 0.5))
      return j;
  }
  return -1;
}

// Looks for pairs of left and right lines and marks the lines inside a pair's span as unused. The
// left line takes on the full height of all lines met in the span. Needs the lines sorted by
// position, and returns false when none is left.
bool TColumnRegionProducer::ReduceSectionCols() {
  if (FSectionCols.empty()) return false;
  const auto n = static_cast<int32_t>(FSectionCols.size());
  std::vector<bool> marked(static_cast<size_t>(n), false);
  int32_t c = n;
  const auto setUnused = [&](int32_t index) {
    if (marked[static_cast<size_t>(index)]) return;
    marked[static_cast<size_t>(index)] = true;
    --c;
  };
  for (int32_t i = 0; i < n && c > 0;) {
    const int32_t partner = marked[static_cast<size_t>(i)] ? -1 : GetCongruentSectionColIndex(i);
    if (partner < 0) {
      ++i;
      continue;
    }
    int32_t a = partner;
    double top = std::min(FSectionCols[static_cast<size_t>(i)].Top, FSectionCols[static_cast<size_t>(a)].Top);
    double bottom = std::max(FSectionCols[static_cast<size_t>(i)].Bottom, FSectionCols[static_cast<size_t>(a)].Bottom);
    for (int32_t j = i + 1; j < a && c > 0; ++j) {
      setUnused(j);
      top = std::min(top, FSectionCols[static_cast<size_t>(j)].Top);
      bottom = std::max(bottom, FSectionCols[static_cast<size_t>(j)].Bottom);
      const int32_t o = GetCongruentSectionColIndex(j);
      if (o < 0) {
        setUnused(a);
        continue;
      }
      const TPageColumn& other = FSectionCols[static_cast<size_t>(o)];
      top = std::min(top, other.Top);
      bottom = std::max(bottom, other.Bottom);
      // A text or region line further out becomes the new end of the span. The loop reads a anew
      // on each turn, so it then runs on to that line.
      if (o > a && (other.GraphicType == TGraphicType::gtText || other.GraphicType == TGraphicType::gtRegion))
        a = o;
      else
        setUnused(o);
    }
    TPageColumn& left = FSectionCols[static_cast<size_t>(i)];
    left.Top = top;
    left.Bottom = bottom;
    const double pos = FSectionCols[static_cast<size_t>(a)].Pos;
    // The right line becomes a copy of the left one except for position and alignment. Object, top
    // and bottom now agree, which is what GetCongruentSectionColIndex needs to find the pair again
    // in CreateColumnsItems.
    FSectionCols[static_cast<size_t>(a)] = left;
    FSectionCols[static_cast<size_t>(a)].Pos = pos;
    FSectionCols[static_cast<size_t>(a)].PosAlign = TGraphicHorzAlign::ghaRight;
    i = a + 1;
  }
  TPageColumns kept;
  for (int32_t i = 0; i < n; ++i)
    if (!marked[static_cast<size_t>(i)]) kept.push_back(FSectionCols[static_cast<size_t>(i)]);
  FSectionCols = std::move(kept);
  return !FSectionCols.empty();
}

void TColumnRegionProducer::AddSectionBorderCols() {
  if (FSectionCols.empty()) return;
  const TPdfRect s = FSectionList.GetDimRect();
  // Copies, as the insertion below moves the elements. With one line in the section both are the
  // same line.
  const TPageColumn first = FSectionCols.front(), last = FSectionCols.back();
  // Turned text, such as a note along the margin, is no column of text that needs a border.
  const bool leftNeeded = first.PosAlign == TGraphicHorzAlign::ghaLeft ? IsColBetweenTexts(first, true)
                                                                       : first.Pos - s.Left > first.PosTolerance;
  const bool rightNeeded = last.PosAlign == TGraphicHorzAlign::ghaLeft ? s.Right - last.Pos > last.PosTolerance
                                                                       : IsColBetweenTexts(last, true);
  const auto border = [&](double pos, TGraphicHorzAlign align) {
    TPageColumn column;
    column.Pos = pos;
    column.PosAlign = align;
    column.Top = s.Top;
    column.Bottom = s.Bottom;
    // A z-order of -1 marks an added border. InsertToColumnItems reads it and does not push such a
    // border outwards, since it already lies at the section's edge.
    column.ZOrder = -1;
    column.PosTolerance = 0.5;
    column.GraphicType = TGraphicType::gtNone;
    column.ZOrderGroup = 0;
    column.IsMergeLocked = false;
    column.ObjectAlign = TGraphicHorzAlign::ghaNone;
    return column;
  };
  if (leftNeeded) FSectionCols.insert(FSectionCols.begin(), border(s.Left, TGraphicHorzAlign::ghaLeft));
  if (rightNeeded) FSectionCols.push_back(border(s.Right, TGraphicHorzAlign::ghaRight));
}

// Fills a column from each line to its partner, or to the next line if it has none, and returns
// the number of graphics placed. Zero means that no columns arose and that no graphic has been
// moved. On success FSectionCols holds only the lines that bound a filled column.
int32_t TColumnRegionProducer::CreateColumnsItems() {
  if (FSectionList.GetCount() < 2 || FSectionCols.empty()) return 0;
  FSectionList.SortLeftTop();
  for (TCustomGraphic* item : FSectionList.FList) item->FRegionAssigned = false;
  FSectionColumnItems.clear();
  int32_t placed = 0;
  TPageColumns used;
  // The first column's graphics are held back here until a second column exists. If none follows,
  // clearing their flags is enough to undo everything.
  TGraphics firstItems;
  const auto lines = static_cast<int32_t>(FSectionCols.size());
  double previousRight = 0, pendingLeft = 0, tolerance = 0;
  int32_t lastUsed = -1;
  // A line that overflows the last column's right edge (an overfull line) still belongs to it.
  const double sectionRight = FSectionList.GetDimRect().Right + 0.5;
  for (int32_t i = 0; i < lines - 1;) {
    // Zero stands for no open left bound. When a space holds nothing, such as the gap between a
    // right line and the next left line, the bound stays where it was, and the next column also
    // takes graphics that begin in that gap.
    if (pendingLeft == 0) {
      pendingLeft = FSectionCols[static_cast<size_t>(i)].Pos;
      tolerance = FSectionCols[static_cast<size_t>(i)].PosTolerance;
    }
    int32_t f = GetCongruentSectionColIndex(i);
    if (f <= i || f >= lines) f = i + 1;
    double right = FSectionCols[static_cast<size_t>(f)].Pos + FSectionCols[static_cast<size_t>(f)].PosTolerance;
    if (f == lines - 1) right = std::max(right, sectionRight);
    if (right > previousRight) {
      if (TColumnItem* item = ContentToColumn(right, pendingLeft - tolerance, firstItems, placed)) {
        item->FLeft = FSectionCols[static_cast<size_t>(i)].Pos;
        item->FRight = FSectionCols[static_cast<size_t>(f)].Pos;
        if (lastUsed < i) used.push_back(FSectionCols[static_cast<size_t>(i)]);
        used.push_back(FSectionCols[static_cast<size_t>(f)]);
        if (placed == FSectionList.GetCount()) break;
        previousRight = right;
        pendingLeft = 0;
        lastUsed = f;
      }
    }
    i = f;
  }
  if (placed == 0) return 0;
  if (FSectionColumnItems.size() == 1) {
    for (TCustomGraphic* item : firstItems) item->FRegionAssigned = false;
    FSectionColumnItems.clear();
    return 0;
  }
  TCustomGraphicRegion& content = *FSectionColumnItems.front()->FContent;
  for (TCustomGraphic* item : firstItems) content.Add(item);
  content.SortTopLeft();
  FSectionCols = std::move(used);
  return placed;
}

// Takes the unassigned graphics that lie strictly between the two limits and creates the column
// with the first of them, so an empty space gives null. FSectionList must be sorted by left edge,
// because the loop stops at the first graphic that starts beyond ARight.
TColumnItem* TColumnRegionProducer::ContentToColumn(double ARight, double ALeft, TGraphics& AFirstItems,
                                                   int32_t& APlaced) {
  const bool first = FSectionColumnItems.empty();
  TColumnItem* column = nullptr;
  for (TCustomGraphic* item : FSectionList.FList) {
    if (item->FRegionAssigned) continue;
    const TPdfRect r = item->GetDimRect();
    if (r.Left > ARight) break;
    if (!(r.Left > ALeft && ALeft <= r.Right && r.Right < ARight)) continue;
    if (!column) {
      FSectionColumnItems.push_back(std::make_unique<TColumnItem>());
      column = FSectionColumnItems.back().get();
    }
    if (first)
      AFirstItems.push_back(item);
    else
      column->FContent->Add(item);
    item->FRegionAssigned = true;
    if (++APlaced == FSectionList.GetCount()) break;
  }
  if (column && !first) column->FContent->SortTopLeft();
  return column;
}

// Places graphics that stick out of their column and returns the new total. The outer columns are
// widened first, but only where the outermost line is a found one and faces outwards. What remains
// is then fitted between neighbouring columns.
int32_t TColumnRegionProducer::InsertToColumnItems(int32_t APlaced) {
  const int32_t count = FSectionList.GetCount();
  if (FSectionColumnItems.size() <= 1 || count == 0 || APlaced >= count) return APlaced;
  if (FSectionCols.front().PosAlign == TGraphicHorzAlign::ghaLeft && FSectionCols.front().ZOrder != -1)
    APlaced += InsertOverlapLeft();
  if (APlaced < count && FSectionCols.back().PosAlign == TGraphicHorzAlign::ghaRight && FSectionCols.back().ZOrder != -1)
    APlaced += InsertOverlapRight();
  if (APlaced < count) APlaced += InsertOverlapLeftRight();
  return APlaced;
}

// Pushes the first column's left edge outwards over graphics that straddle it. One that is moved
// can expose the next: with a column from 100 to 300, a graphic from 80 to 200 moves the edge to
// 80, and one from 60 to 90 then moves it to 60. The second pass takes all graphics that fit the
// widened column.
int32_t TColumnRegionProducer::InsertOverlapLeft() {
  TColumnItem& column = *FSectionColumnItems.front();
  double b = column.FLeft;
  FSectionList.SortRightBottom();
  int32_t s = -1;
  for (bool moved = true; moved;) {
    moved = false;
    for (int32_t i = 0; i < FSectionList.GetCount(); ++i) {
      TCustomGraphic* item = FSectionList.GetList(i);
      if (item->FRegionAssigned) continue;
      const TPdfRect r = item->GetDimRect();
      if (r.Right < b) break;
      if (r.Right <= column.FRight && r.Left < b) {
        b = r.Left;
        if (s < 0) s = i;
        moved = i + 1 < FSectionList.GetCount();
        break;
      }
    }
  }
  if (s < 0) return 0;
  int32_t placed = 0;
  for (int32_t i = s; i < FSectionList.GetCount(); ++i) {
    TCustomGraphic* item = FSectionList.GetList(i);
    if (item->FRegionAssigned) continue;
    const TPdfRect r = item->GetDimRect();
    if (r.Right < b) break;
    if (r.Left >= b && r.Right <= column.FRight) {
      column.FContent->Add(item);
      item->FRegionAssigned = true;
      ++placed;
    }
  }
  if (placed > 0) {
    column.FLeft = b;
    // The line moves with the column, since the finished region stores the lines as its column
    // definitions.
    FSectionCols.front().Pos = b;
    column.FContent->SortTopLeft();
  }
  return placed;
}

// Mirror of InsertOverlapLeft for the last column, with the list sorted by left edge so that the
// scan can stop at the first graphic starting beyond the current edge.
int32_t TColumnRegionProducer::InsertOverlapRight() {
  TColumnItem& column = *FSectionColumnItems.back();
  double a = column.FRight;
  FSectionList.SortLeftTop();
  bool found = false;
  for (bool moved = true; moved;) {
    moved = false;
    for (TCustomGraphic* item : FSectionList.FList) {
      if (item->FRegionAssigned) continue;
      const TPdfRect r = item->GetDimRect();
      if (r.Left > a) break;
      if (r.Left >= column.FLeft && r.Right > a) {
        a = r.Right;
        found = moved = true;
        break;
      }
    }
  }
  if (!found) return 0;
  int32_t placed = 0;
  for (TCustomGraphic* item : FSectionList.FList) {
    if (item->FRegionAssigned) continue;
    const TPdfRect r = item->GetDimRect();
    if (r.Left > a) break;
    if (r.Left >= column.FLeft && r.Right <= a) {
      column.FContent->Add(item);
      item->FRegionAssigned = true;
      ++placed;
    }
  }
  if (placed > 0) {
    column.FRight = a;
    FSectionCols.back().Pos = a;
    column.FContent->SortTopLeft();
  }
  return placed;
}

// Gives a graphic to a column it overlaps if it stays clear of the neighbouring columns, or within
// 6 units of the outer edge at either end. With columns 50 to 290 and 310 to 550, a graphic from
// 300 to 400 starts after 290 and goes to the second column, whose left edge moves to 300. Later
// graphics are tested against the widened column.
int32_t TColumnRegionProducer::InsertOverlapLeftRight() {
  FSectionList.SortLeftTop();
  const auto columns = static_cast<int32_t>(FSectionColumnItems.size());
  int32_t cursor = 0, placed = 0;
  for (TCustomGraphic* item : FSectionList.FList) {
    if (item->FRegionAssigned) continue;
    const TPdfRect r = item->GetDimRect();
    for (int32_t k = cursor; k < columns; ++k) {
      TColumnItem& column = *FSectionColumnItems[static_cast<size_t>(k)];
      if (r.Left > column.FRight) {
        // Graphics come by rising left edge, so a column that ends before this one cannot hold a
        // later one either.
        cursor = k + 1;
        continue;
      }
      if (r.Right <= column.FLeft) continue;
      const double leftLimit = k == 0 ? column.FLeft - 6.0 : FSectionColumnItems[static_cast<size_t>(k - 1)]->FRight;
      const double rightLimit =
          k == columns - 1 ? column.FRight + 6.0 : FSectionColumnItems[static_cast<size_t>(k + 1)]->FLeft;
      if (!(r.Left > leftLimit && r.Right < rightLimit)) continue;
      column.FContent->Add(item);
      item->FRegionAssigned = true;
      const double oldLeft = column.FLeft, oldRight = column.FRight;
      column.FLeft = std::min(column.FLeft, r.Left);
      column.FRight = std::max(column.FRight, r.Right);
      for (size_t q = 0; q < FSectionCols.size(); ++q) {
        if (std::fabs(FSectionCols[q].Pos - oldLeft) > 0.1) continue;
        FSectionCols[q].Pos = column.FLeft;
        if (q + 1 < FSectionCols.size() && std::fabs(FSectionCols[q + 1].Pos - oldRight) <= 0.1)
          FSectionCols[q + 1].Pos = column.FRight;
        break;
      }
      ++placed;
      break;
    }
  }
  return placed;
}

// Releases leading text lines of a column that stand above the text of all others, such as a title
// over the second column. Runs again after each release, as another column may now be the highest,
// and ends when the first column is highest or nothing can leave. A tie counts for the column
// further left.
int32_t TColumnRegionProducer::RemoveColumnTextsByPosition(int32_t APlaced) {
  for (;;) {
    const auto columns = static_cast<int32_t>(FSectionColumnItems.size());
    if (columns == 0) return APlaced;
    int32_t k = 0;
    for (int32_t i = 1; i < columns; ++i)
      if (FSectionColumnItems[static_cast<size_t>(i)]->FContent->GetDimRect().Top <
          FSectionColumnItems[static_cast<size_t>(k)]->FContent->GetDimRect().Top)
        k = i;
    if (k == 0) return APlaced;
    TCustomGraphicRegion& content = *FSectionColumnItems[static_cast<size_t>(k)]->FContent;
    const double y = GetMaxRectTextRec(content).Top;
    double m = kProducerEmptyRect.Top;
    for (int32_t i = 0; i < columns; ++i) {
      if (i == k) continue;
      const double top = GetMaxRectTextRec(*FSectionColumnItems[static_cast<size_t>(i)]->FContent).Top;
      if (y > top) return APlaced;
      m = std::min(m, top);
    }
    content.SortTopLeft();
    TCustomGraphicRegion& previous = *FSectionColumnItems[static_cast<size_t>(k - 1)]->FContent;
    int32_t leaving = 0;
    for (; leaving < content.GetCount(); ++leaving) {
      TCustomGraphic* item = content.GetList(leaving);
      const TPdfRect r = item->GetDimRect();
      // A text that directly follows an item of the previous column in z-order is taken as its
      // continuation and stays.
      const bool continues = std::any_of(previous.FList.begin(), previous.FList.end(), [&](TCustomGraphic* p) {
        return p->GetMaxZOrder() == item->GetZOrder() - 1;
      });
      // The first item must end above the other columns' text, while for those after it starting
      // above is enough. With the others beginning at 200, a line from 100 to 112 leaves and the
      // text starting at 200 stops the run.
      const bool above = leaving == 0 ? r.Bottom < m : r.Top < m;
      if (!ProducerIsTextRegion(item) || continues || !above) break;
    }
    // A column must not be emptied here, so if all of its items would leave, none does.
    if (leaving == 0 || leaving == content.GetCount()) return APlaced;
    for (int32_t i = 0; i < leaving; ++i) content.GetList(i)->FRegionAssigned = false;
    content.FList.erase(content.FList.begin(), content.FList.begin() + leaving);
    content.ResetListProperties();
    APlaced -= leaving;
  }
}

// Expects FSectionCols sorted by position. The returned pointer is owned by FColumnRegionList, and
// null means that the content list stays as it was for this section.
TPdfColumnRegion* TColumnRegionProducer::BuildSectionColumnRegion() {
  const int32_t n = FSectionList.GetCount();
  if (n <= 1 || !ReduceSectionCols()) return nullptr;
  AddSectionBorderCols();
  for (TCustomGraphic* item : FSectionList.FList) item->FRegionAssigned = false;
  int32_t placed = CreateColumnsItems();
  if (placed == 0) return nullptr;
  placed = InsertToColumnItems(placed);
  if (FTextSort == TItemSort::isTopLeft) placed = RemoveColumnTextsByPosition(placed);
  auto region = std::make_unique<TPdfColumnRegion>();
  region->SetPageRotation(FContentList->FPageRotation);
  for (auto& column : FSectionColumnItems) {
    if (column->FContent->GetCount() == 0) continue;
    for (TCustomGraphic* item : column->FContent->FList)
      if (ProducerIsRegionOf(item, {TRegionType::rtGroup})) {
        const TPdfGroupType group = static_cast<TPdfCustomGroupRegion*>(item)->FGroupType;
        if (group == TPdfGroupType::grtTransparency || group == TPdfGroupType::grtSegment)
          static_cast<TCustomGraphicList*>(item)->SortTopLeft();
      }
    column->FContent->SortTopLeft();
    region->FColumnItems.FColList.push_back(std::move(column));
  }
  FSectionColumnItems.clear();
  region->FColumnDefs = FSectionCols;
  // Graphics without a column, for example one that spans several, join the region itself if they
  // overlap it. One that encloses the whole region stays in the content. The bounds are taken
  // before the loop, so added graphics do not draw in others.
  if (placed < n) {
    const TPdfRect bounds = region->GetDimRect();
    for (TCustomGraphic* item : FSectionList.FList) {
      if (item->FRegionAssigned) continue;
      const TPdfRect r = item->GetDimRect();
      if (!RectsOverlap(r, bounds, 0.0001) || ProducerEncloses(r, bounds, 0.001)) continue;
      region->Add(item);
      item->FRegionAssigned = true;
    }
  }
  FColumnRegionList.push_back(std::move(region));
  return FColumnRegionList.back().get();
}

void TColumnRegionProducer::DeleteContentGraphics() {
  if (FSectionList.GetCount() == 0) return;
  FSectionList.SortZOrder();
  int32_t count = 0;
  DeleteContentGraphicsRec(*FContentList, FSectionList.GetDimRect(), count);
}

// Unlinks the graphics placed in the current region, wherever they sit in nested plain regions,
// and leaves unplaced ones alone. They are not deleted, as the column region holds them now.
// ACount is shared by all levels and ends the walk once the whole section is found.
void TColumnRegionProducer::DeleteContentGraphicsRec(TCustomGraphicList& AList, const TPdfRect& S, int32_t& ACount) {
  if (!RectsOverlap(AList.GetDimRect(), S, 0.0001)) return;
  const std::unordered_set<TCustomGraphic*> section(FSectionList.FList.begin(), FSectionList.FList.end());
  // Runs backwards so that an erasure does not shift the items still to be visited.
  for (int32_t i = AList.GetCount() - 1; i >= 0 && ACount < FSectionList.GetCount(); --i) {
    TCustomGraphic* item = AList.GetList(i);
    if (!RectsOverlap(item->GetDimRect(), S, 0.0001) || ProducerIsPageFrame(item)) continue;
    bool emptied = false;
    if (ProducerIsRegionOf(item, {TRegionType::rtNone})) {
      DeleteContentGraphicsRec(*static_cast<TCustomGraphicList*>(item), S, ACount);
      emptied = static_cast<TCustomGraphicList*>(item)->GetCount() == 0;
    }
    if (item->FRegionAssigned && section.count(item)) {
      ProducerEraseItem(AList, i);
      ++ACount;
    } else if (emptied) {
      // A plain region with nothing left in it is of no further use, so it is unlinked and, unlike
      // the moved graphics, also deleted.
      ProducerEraseItem(AList, i);
      delete item;
    }
  }
}

}  // namespace vl
