/*
 * Turns a segment into tables and leaves the rest to the ordinary text block builder. DoExecute
 * picks the path: structure elements or a grid of lines for most formats, one group region for
 * PDF. On the grid path the segment's texts and paths are first replaced by the rebuilt ones, then
 * tables are cut from the top of FRowLines one after another, each being checked, filled and
 * normalised before it goes to the region. Row and cell positions are copies of a line's
 * VirtualPos and VirtualSize, and later lookups match them exactly, so the virtual positions and
 * the row index must be current whenever lines are looked up.
 */
#include "analysis/TableRegionBuilder.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/NotATable.h"
#include "analysis/TableLineBuilderPath.h"
#include "graphic/Graphic.PathList.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"

namespace vl {

namespace {

// Frees the items of the owning page list that are in Items.
void TableRemoveFromPageList(TCustomGraphicList& APageList, const std::unordered_set<TCustomGraphic*>& Items) {
  // The kept items stay in order, and a list that does not own its items only drops the pointers.
  // Other lists that hold a removed item must have let go of it before this call, because it may
  // be deleted here.
  if (Items.empty()) return;
  std::vector<TCustomGraphic*> kept;
  kept.reserve(APageList.FList.size());
  for (TCustomGraphic* item : APageList.FList) {
    if (!Items.count(item)) {
      kept.push_back(item);
    } else if (APageList.FFreeObjects) {
      delete item;
    }
  }
  APageList.FList = std::move(kept);
  APageList.ResetListProperties();
}

// Moves the items of an owning list into the page list and the segment.
void TableMoveIntoPage(TCustomGraphicList& AFrom, TCustomGraphicList& APageList, TCustomGraphicList& ASegment) {
  for (TCustomGraphic* item : AFrom.FList) {
    APageList.Add(item);
    ASegment.Add(item);
  }
  // Clearing the list without deleting hands the ownership over; otherwise AFrom would free items
  // that the page now holds.
  AFrom.FList.clear();
  AFrom.ResetListProperties();
}

}  // namespace

// Defined here because the header only forward-declares TPdfPathList, and the unique_ptr to it
// needs the complete type to delete it.
TPdfTableRegionBuilder::~TPdfTableRegionBuilder() = default;

void TPdfTableRegionBuilder::DoExecute() {
  if (!FSegment || FSegment->GetCount() == 0) return;
  const bool pdf = FPage.GetOutputFormat() == TPdfOutputFormat::ofPdf;
  auto* tagged = FSegment->FBase == TSegmentBase::sbTagged ? static_cast<TPdfTaggedSegment*>(FSegment) : nullptr;
  // A tagged segment whose structure element is not a table still gets its chance through the line
  // grid below.
  if (tagged && tagged->FStructElement &&
      tagged->FStructElement->GetStructureType() == TStructElementType::setTable) {
    if (pdf) return BuildTableGroup(true);
    BuildTableTagged();
  } else if (CanBuildTableGrid()) {
    if (pdf) return BuildTableGroup(false);
    BuildTableRegion();
  }
  // Reached after table building for formats other than PDF, and also when no grid was found.
  if (!Aborted()) TPdfNormalRegionBuilder::DoExecute();
}

// Places each line at its middle and measures to the middle of the next; the last line has no
// successor and gets its own thickness. Lines at 10..12 and 50..54 get positions 11 and 52 and
// sizes 41 and 4. Positions need a loop of their own first, since each size reads the position of
// the following line. The lines must already be in order.
void TPdfTableRegionBuilder::CalcVirtualPositions(TTableLines& Lines) {
  for (TTableLine& l : Lines) l.VirtualPos = l.MinPos + (l.MaxPos - l.MinPos) / 2;
  for (size_t i = 0; i < Lines.size(); ++i)
    Lines[i].VirtualSize =
        i + 1 < Lines.size() ? Lines[i + 1].VirtualPos - Lines[i].VirtualPos : Lines[i].MaxPos - Lines[i].MinPos;
}

void TTableLineIndex::Build(const TTableLines& ALines) {
  FEntries.clear();
  FEntries.reserve(ALines.size());
  for (size_t i = 0; i < ALines.size(); ++i) {
    // NaN compares false with everything and would break the ordering that sort and lower_bound
    // rely on. Clear leaves FData null, so Find takes its linear path.
    if (std::isnan(ALines[i].VirtualPos)) return Clear();  // no order: Find walks the lines
    FEntries.emplace_back(ALines[i].VirtualPos, static_cast<int32_t>(i));
  }
  // Pairs compare by position, then by line number, so among lines at one position the lowest line
  // number comes first, just as in the linear walk.
  std::sort(FEntries.begin(), FEntries.end());
  FData = ALines.data();
  FSize = ALines.size();
}

void TTableLineIndex::Clear() {
  FEntries.clear();
  FData = nullptr;
  FSize = 0;
}

// The comparison is exact on floats: APos has to be a copied VirtualPos, not one computed anew.
// The test of storage and count cannot notice positions changed in place, so Build must run again
// after such a change. Sizes are read from the lines themselves, not from the index.
int32_t TTableLineIndex::Find(const TTableLines& ALines, float APos, const float* ASize) const {
  if (ALines.empty() || ALines.data() != FData || ALines.size() != FSize) {
    for (size_t i = 0; i < ALines.size(); ++i)
      if (ALines[i].VirtualPos == APos && (!ASize || ALines[i].VirtualSize == *ASize)) return static_cast<int32_t>(i);
    return -1;
  }
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), APos,
                             [](const std::pair<float, int32_t>& e, float pos) { return e.first < pos; });
  for (; it != FEntries.end() && it->first == APos; ++it)
    if (!ASize || ALines[static_cast<size_t>(it->second)].VirtualSize == *ASize) return it->second;
  return -1;
}

namespace {

// The first line at Pos (and Size, when given), through the index when there is one.
int32_t TableLineAt(const TTableLines& ALines, float APos, const TTableLineIndex* AIndex, const float* ASize = nullptr) {
  return AIndex ? AIndex->Find(ALines, APos, ASize) : TTableLineIndex().Find(ALines, APos, ASize);
}

}  // namespace

// Turns a span between middles into the clear space between lines: with lines at 10..12 and
// 50..54, Pos 11 and Size 41 become 12 and 38. When Size differs from the line's VirtualSize, as
// for a span over several lines, only Pos moves. Without a line at Pos both values stay as they
// are.
void TPdfTableRegionBuilder::GetMinDimensions(const TTableLines& Lines, float& Pos, float& Size,
                                              const TTableLineIndex* Index) {
  const int32_t found = TableLineAt(Lines, Pos, Index);
  if (found < 0) return;
  const auto i = static_cast<size_t>(found);
  const TTableLine& l = Lines[i];
  Pos = l.MaxPos;
  if (l.VirtualSize != Size) return;
  if (i + 1 < Lines.size()) {
    Size = Lines[i + 1].MinPos - Pos;
  } else {
    // The last line has nothing after it, so the result is the body of the line itself.
    Pos = l.MinPos;
    Size = l.MaxPos - l.MinPos;
  }
}

// The outer counterpart of GetMinDimensions: for lines at 10..12 and 50..54, Pos 11 and Size 41
// become 10 and 44, both lines included. A Size that does not match is again left alone.
void TPdfTableRegionBuilder::GetMaxDimensions(const TTableLines& Lines, float& Pos, float& Size,
                                              const TTableLineIndex* Index) {
  const int32_t found = TableLineAt(Lines, Pos, Index);
  if (found < 0) return;
  const auto i = static_cast<size_t>(found);
  const TTableLine& l = Lines[i];
  Pos = l.MinPos;
  if (l.VirtualSize != Size) return;
  Size = (i + 1 < Lines.size() ? Lines[i + 1].MaxPos : l.MaxPos) - Pos;
}

// Here position and size must both match. For lines at 10..12 and 50..54, Pos 11 with Size 41
// gives 50; any other size at 11 gives the plain sum.
float TPdfTableRegionBuilder::GetNextLinePos(const TTableLines& Lines, float Pos, float Size,
                                             const TTableLineIndex* Index) {
  const int32_t found = TableLineAt(Lines, Pos, Index, &Size);
  if (found < 0) return Pos + Size;
  const auto i = static_cast<size_t>(found);
  return i + 1 < Lines.size() ? Lines[i + 1].MinPos : Lines[i].MaxPos;
}

// A column line belongs to the row when it covers more than 90% of the row's clear height. In a
// row clear from 12 to 50, a line from 14 downwards past 50 covers 36 of 38 and counts; one from
// 16 covers 34 of 38 and does not.
bool TPdfTableRegionBuilder::CalcColumnsInRow(const TTableRow& Row, TTableLines& Lines) const {
  float top = Row.FRowTop, height = Row.FRowHeight;
  GetMinDimensions(FRowLines, top, height, &FRowIndex);
  // Also guards the division by height below.
  if (height <= 0) return false;
  Lines.clear();
  for (const TTableLine& c : FColLines)
    if ((std::min(c.ValueTo, top + height) - std::max(c.ValueFrom, top)) / height > 0.9f) Lines.push_back(c);
  // Recomputed on the copies, so that sizes reach to the next line present in this row; a cell
  // spans the columns whose lines are missing here.
  CalcVirtualPositions(Lines);
  return !Lines.empty();
}

// A row without columns is cached too, as an empty set. The key is the row's address, so entries
// must be cleared before another row can reuse it; the returned reference is valid until then.
const TTableLines& TPdfTableRegionBuilder::ColumnsInRow(const TTableRow& Row) const {
  auto found = FRowColumns.find(&Row);
  if (found != FRowColumns.end()) return found->second;
  TTableLines& lines = FRowColumns[&Row];
  if (!CalcColumnsInRow(Row, lines)) lines.clear();
  return lines;
}

// Each pass merges at most one pair in FColLines and then starts over, because erasing and sorting
// make the collected indices stale. It ends because every merge removes a line. Lines at
// 100..100.4 and 100.4..100.8 have middles 0.4 apart and become one line at 100..100.8. Later rows
// see the merged lines as well.
bool TPdfTableRegionBuilder::CalcMergedColumnsInRow(const TTableRow& Row, TTableLines& Lines) {
  const size_t entryCount = FColLines.size();
  for (;;) {
    float top = Row.FRowTop, height = Row.FRowHeight;
    GetMinDimensions(FRowLines, top, height, &FRowIndex);
    if (height <= 0) return false;
    Lines.clear();
    std::vector<size_t> indices;
    for (size_t i = 0; i < FColLines.size(); ++i) {
      const TTableLine& c = FColLines[i];
      if ((std::min(c.ValueTo, top + height) - std::max(c.ValueFrom, top)) / height > 0.9f) {
        Lines.push_back(c);
        indices.push_back(i);
      }
    }
    if (Lines.empty()) return false;
    CalcVirtualPositions(Lines);
    size_t merge = Lines.size();
    // Starts at the last but one line: the last line's VirtualSize is its thickness, not a
    // distance, and a thin right edge would look like a pair.
    for (size_t k = Lines.size() - 1; k-- > 0 && merge == Lines.size();)
      if (Lines[k].VirtualSize < 0.5f) merge = k;
    if (merge == Lines.size()) break;
    TTableLine& keep = FColLines[indices[merge]];
    const TTableLine other = FColLines[indices[merge + 1]];
    keep.MinPos = std::min(keep.MinPos, other.MinPos);
    keep.ValueFrom = std::min(keep.ValueFrom, other.ValueFrom);
    keep.MaxPos = std::max(keep.MaxPos, other.MaxPos);
    keep.ValueTo = std::max(keep.ValueTo, other.ValueTo);
    FColLines.erase(FColLines.begin() + static_cast<std::ptrdiff_t>(indices[merge + 1]));
    QuickSortTableLines(FColLines);
  }
  if (FColLines.size() < entryCount) CalcVirtualPositions(FColLines);
  return true;
}

// Rectangles are drawn in slightly so that an item merely touching a grid line does not reach into
// the neighbouring cell.
TPdfRect TPdfTableRegionBuilder::GetGraphicDimRect(TCustomGraphic& Item) const {
  switch (Item.FGraphicType) {
    case TGraphicType::gtText: {
      auto& text = static_cast<TPdfText&>(Item);
      TPdfRect r = text.GetDimRect();
      // For text upright on the page the base line is the bottom, so descenders do not count
      // towards the row below.
      if (FTableTexts && NormalizeAngle(FTableTexts->FPageRotation + text.FFontInfo.FAngle) == 0)
        r.Bottom = text.FBaseLine.Y;
      return TPdfRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    case TGraphicType::gtPath: {
      auto& path = static_cast<TPdfPath&>(Item);
      TPdfRect r{};
      bool any = false;
      for (const TPdfShapesSubPath& sub : path.FShapesList) {
        if (sub.Shapes.empty()) continue;
        const TPdfRect s = TablePathShapesRect(sub.Shapes);
        r = any ? UnionPdfRect(r, s) : s;
        any = true;
      }
      if (!any) return TPdfRect{};
      const TVisualForm form = path.GetVisualForm();
      // A ruling is shortened only along its length, so its ends may run up to 1 into the crossing
      // lines; its thickness stays exact.
      if (form == TVisualForm::vfHorzLine) {
        r.Left += 1;
        r.Right -= 1;
      } else if (form == TVisualForm::vfVertLine) {
        r.Top += 1;
        r.Bottom -= 1;
      }
      return TPdfRect{static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Right),
                      static_cast<float>(r.Bottom)};
    }
    case TGraphicType::gtRegion: {
      auto& region = static_cast<TCustomGraphicRegion&>(Item);
      TPdfRect r = region.GetDimRect();
      // A text block ends at the base line of its last text or line, matching the rule for single
      // texts; other regions keep their full rectangle.
      if (region.FRegionType != TRegionType::rtTextBlock || region.GetCount() == 0) return r;
      TCustomGraphic* last = region.GetList(region.GetCount() - 1);
      if (last->FGraphicType == TGraphicType::gtText)
        r.Bottom = static_cast<TPdfText*>(last)->FBaseLine.Y;
      else if (auto* line = dynamic_cast<TPdfTextLineRegion*>(last))
        r.Bottom = line->GetBaseline().Y;
      return r;
    }
    default:
      return Item.GetDimRect();
  }
}

// The texts and paths are exchanged first, so the mean character width and the cells refer to the
// new items. Each round then takes one table from the top of the remaining row lines.
void TPdfTableRegionBuilder::BuildTableRegion() {
  FProgress->RaiseStatusDetailEvent(u"Tabelle: Einordnung von Tabelleninhalten...");
  ReplaceTextAndPaths();
  CalcVirtualPositions(FRowLines);
  CalcVirtualPositions(FColLines);
  FRowIndex.Build(FRowLines);
  FAssignedCount = 0;
  FHasBackgroundFill = TableHasBackground();
  const double characterWidth = MeanCharacterWidth(FSegment->FList);
  for (;;) {
    FTable.reset();
    int32_t stop = 0;
    if (!CreateTable(stop)) break;
    // A grid that is no table leaves its items to the text blocks.
    if (!IsNotATable(*FTable, characterWidth, CellTexts())) {
      FillCells();
      NormalizeTable();
      FRegion->Add(FTable.release());
    }
    if (stop >= 1 && stop < static_cast<int32_t>(FRowLines.size()) - 1)
      FRowLines.erase(FRowLines.begin(), FRowLines.begin() + stop);
    else
      FRowLines.clear();
    if (FRowLines.empty() || Aborted()) break;
    // The erase shifted the line numbers, so the index is rebuilt. Virtual positions remain right,
    // as removing lines from the front changes no successor.
    FRowIndex.Build(FRowLines);
  }
  FRowIndex.Clear();
  FProgress->RaiseStatusDetailEvent({});
}

// Items leave the segment before the page lists delete them, so the segment never holds freed
// pointers. The walk runs backwards because it erases by index. FTableTexts is empty afterwards
// but stays allocated: GetGraphicDimRect still reads its page rotation.
void TPdfTableRegionBuilder::ReplaceTextAndPaths() {
  TGraphicObjects& objects = *FPage.GetGraphicObjects();
  std::unordered_set<TCustomGraphic*> texts, paths;
  for (int32_t i = FSegment->GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = FSegment->GetList(i);
    // Assigned texts already stand in the region; they stay where they are.
    if (item->FRegionAssigned) continue;
    if (item->FGraphicType == TGraphicType::gtText)
      texts.insert(item);
    else if (item->FGraphicType == TGraphicType::gtPath)
      paths.insert(item);
    else
      continue;
    FSegment->FList.erase(FSegment->FList.begin() + i);
  }
  FSegment->ResetListProperties();
  TableRemoveFromPageList(*objects.FTextList, texts);
  TableRemoveFromPageList(*objects.FPathList, paths);
  TableMoveIntoPage(*FTableTexts, *objects.FTextList, *FSegment);
  TableMoveIntoPage(*FSegmentPaths, *objects.FPathList, *FSegment);
  FSegment->SortZOrder();
}

bool TPdfTableRegionBuilder::TableHasBackground() {
  if (FHasBackgroundFill || FPageHasBackground) return true;
  ExtractBackgroundGraphics(GridRect());
  return false;
}

// Bands before the first row that have no column lines are skipped; after the first row such a
// band ends the table, and AStop names its upper line. Otherwise AStop is the last row line. A
// table needs at least two rows, and on failure FTable is reset.
bool TPdfTableRegionBuilder::CreateTable(int32_t& AStop) {
  if (FRowLines.empty()) return false;
  FTable = std::make_unique<TTableElement>();
  TTableRow scratch(nullptr, 0);
  const auto n = static_cast<int32_t>(FRowLines.size());
  AStop = n - 1;
  TTableLines lines;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const TTableLine& line = FRowLines[static_cast<size_t>(i)];
    if (line.VirtualSize <= 0) continue;
    // Exact copies of the line's values, which the lookup in GetMinDimensions needs to find the
    // line again.
    scratch.FRowTop = line.VirtualPos;
    scratch.FRowHeight = line.VirtualSize;
    if (!CalcMergedColumnsInRow(scratch, lines)) {
      if (FTable->FRowList.empty()) continue;
      AStop = i;
      break;
    }
    TTableRow* row = FTable->AddRow();
    row->FRowTop = scratch.FRowTop;
    row->FRowHeight = scratch.FRowHeight;
    // The last column line only closes the row: four lines give at most three cells.
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      if (lines[k].VirtualSize <= 0) continue;
      TTableCell* cell = row->AddCell();
      cell->FCellLeft = lines[k].VirtualPos;
      cell->FCellWidth = lines[k].VirtualSize;
    }
  }
  bool ok = FTable->FRowList.size() >= 2;
  if (ok) {
    FTable->FColumns->Initialize();
    const TPdfRect outer{FColLines.front().MinPos, FRowLines.front().MinPos, FColLines.back().MaxPos,
                         FRowLines[static_cast<size_t>(AStop)].MaxPos};
    ok = FTable->FColumns->GetCount() > 0 && !IsZeroRect(outer);
  }
  if (!ok || Aborted()) {
    FTable.reset();
    return false;
  }
  return true;
}

// Gathers the region's items that lie within the table area, with a tolerance of 2 on each side,
// into one group.
void TPdfTableRegionBuilder::BuildTableGroup(bool ATagged) {
  if (CommonRegionBuilding()) SplitTextBlocks();
  if (FSegment->FGroupRegion || FRegion->GetCount() == 0) return;
  FRegion->SortGraphicType(TGraphicType::gtRegion);
  if (FRegion->GetList(FRegion->GetCount() - 1)->FGraphicType == TGraphicType::gtRegion) return;
  TPdfRect rect;
  if (FRowLines.size() >= 2 && FColLines.size() >= 2)
    rect = GridRect();
  else if (ATagged)
    rect = FSegment->GetDimRect();
  else
    return;
  TCustomGraphicList moved;
  for (int32_t i = FRegion->GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = FRegion->GetList(i);
    const TPdfRect r = GetGraphicDimRect(*item);
    if (r.Left < rect.Left - 2 || r.Right > rect.Right + 2 || r.Top < rect.Top - 2 || r.Bottom > rect.Bottom + 2)
      continue;
    FRegion->FList.erase(FRegion->FList.begin() + i);
    // Inserting at the front undoes the backward walk, so the items keep their order.
    moved.FList.insert(moved.FList.begin(), item);
  }
  FRegion->ResetListProperties();
  if (moved.FList.empty()) return;
  TGraphicObjects& objects = *FPage.GetGraphicObjects();
  auto* group = new TTableGroupRegion();
  group->SetGroupZOrder(moved.GetZOrder());
  group->SetGroupMaxZOrder(moved.GetMaxZOrder());
  group->UpdateGroupDimRect(moved.GetDimRect());
  objects.FGroupList->Add(group);
  FRegion->Add(group->Clone().release());
  std::unique_ptr<TCustomGraphic> copy = group->Clone();
  auto& content = static_cast<TPdfCustomGroupRegion&>(*copy);
  // The page's lists keep owning the moved paths and images; the moved regions pass to the group.
  content.FFreeObjects = false;
  // The content and each moved item refer to the same original, the one in FGroupList.
  content.FGroupRegion = group;
  for (TCustomGraphic* item : moved.FList) {
    item->FGroupRegion = group;
    content.Add(item);
  }
  moved.FList.clear();
  objects.FRegionList->Add(copy.release());
}

// Called once the cells hold their graphics and positions. An abort returns early and leaves the
// table as it was filled.
void TPdfTableRegionBuilder::NormalizeTable() {
  FRowColumns.clear();
  if (Aborted()) return;
  const TPdfOutputFormat format = FPage.GetOutputFormat();
  if (format != TPdfOutputFormat::ofXLS && format != TPdfOutputFormat::ofExcel) FTable->NormalizeBorders();
  FTable->NormalizeGrid();
  NormalizeCellFillsToBackground();
  FTable->ConcatCellTexts(FPage.GetGraphicObjects()->FTextList->FPageRotation, FPage.GetScaleY());
  FTable->SetAlignment();
  FTable->NormalizeMargin();
  for (auto& row : FTable->FRowList)
    for (auto& cell : row->FCellList) cell->FContent->SortZOrder();
  // The cached columns are keyed by rows of this table and must not be found by a later table
  // whose rows get the same addresses.
  FRowColumns.clear();
}

}  // namespace vl
