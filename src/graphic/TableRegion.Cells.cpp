#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "graphic/Graphic.TextList.h"
#include "graphic/TableRegion.h"
#include "graphic/TextRegions.h"

namespace vl {

void TCustomTableBorder::Assign(const TCustomTableBorder& Source) {
  FWidth = Source.FWidth;
  FColor = Source.FColor;
  FStyle = Source.FStyle;
  FOpacity = Source.FOpacity;
}

bool TCustomTableBorder::SameAs(const TCustomTableBorder& Other) const {
  return FStyle == Other.FStyle && FWidth == Other.FWidth && FColor == Other.FColor && FOpacity == Other.FOpacity;
}

void TCustomTableIndent::SetDefault(float ALeft, float ATop, float ARight, float ABottom) {
  Left = ALeft;
  Top = ATop;
  Right = ARight;
  Bottom = ABottom;
}

namespace {

template <typename Border>
void TableInitBorders(TTableBorders<Border>& Borders) {
  for (size_t i = 0; i < Borders.size(); ++i) Borders[i] = Border(static_cast<TBorderAnchor>(i));
}

template <typename Border>
void TableAssignBorders(TTableBorders<Border>& Target, const TTableBorders<Border>& Source) {
  for (size_t i = 0; i < Target.size(); ++i) Target[i].Assign(Source[i]);
}

double TableNormalAngle(double a) {
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  return a;
}

}  // namespace

// ---- cell content

void TCellContent::Assign(TCellContent& Source) {
  // Shares the source's items without owning them until the caller puts clones in their place.
  TCustomGraphicRegion::Assign(Source);
  FContentHasText = Source.FContentHasText;
  FPageScale = Source.FPageScale;
}

void TCellContent::BuildText(int32_t APageRotation, double APageScale) {
  if (FIsConcatenated && FPageRotation == APageRotation) return;
  FPageRotation = APageRotation;
  FPageScale = APageScale;
  SortGraphicType(TGraphicType::gtText);
  FContentHasText = GetCount() > 0 && GetList(0)->FGraphicType == TGraphicType::gtText;
  if (FContentHasText) {
    BuildTextBlockWithClonedCellTexts();
    for (int32_t i = GetCount() - 1; i >= 0; --i)
      if (GetList(i)->FGraphicType == TGraphicType::gtText) DeleteItem(i);
  }
  FIsConcatenated = true;
  SortZOrder();
}

void TCellContent::BuildBlock(std::vector<TPdfText*>& Pending, double Angle) {
  if (Pending.empty()) return;
  TPdfTextBlockRegion block;
  block.Initialize(TableNormalAngle(FPageRotation + Angle), FPageScale, FPageRotation, true);
  block.AddTexts(Pending, 3.0);
  Add(block.Clone().release());
  Pending.clear();
}

void TCellContent::BuildTextBlockWithClonedCellTexts() {
  SortZOrder();
  TPdfTextList texts;
  texts.FFreeObjects = false;
  std::vector<int32_t> others;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType == TGraphicType::gtText)
      texts.Add(item);
    else
      others.push_back(item->GetZOrder());
  }
  if (texts.GetCount() == 0) return;
  texts.SetPageRotation(FPageRotation);
  texts.SortAngleBaselineLeft(true, 0.01);
  double angle = texts.GetText(0)->FTransformParams.GetRotation();
  int32_t lastZ = 2147483647;
  std::vector<TPdfText*> pending;
  for (int32_t i = 0; i < texts.GetCount(); ++i) {
    TPdfText* t = texts.GetText(i);
    const int32_t z = t->GetZOrder();
    const bool drawnBetween = std::any_of(others.begin(), others.end(), [&](int32_t n) { return lastZ < n && n < z; });
    if (std::fabs(t->FTransformParams.GetRotation() - angle) > 1 || drawnBetween) {
      BuildBlock(pending, angle);
      angle = t->FFontInfo.FAngle;
    }
    pending.push_back(t);
    lastZ = z;
  }
  BuildBlock(pending, angle);
}

UnicodeString TCellContent::GetAsText() {
  if (!FIsConcatenated) BuildText(FPageRotation, FPageScale);
  if (!FContentHasText) return UnicodeString();
  UnicodeString result;
  for (TCustomGraphic* item : FList) {
    if (item->FGraphicType == TGraphicType::gtText) {
      result += static_cast<TPdfText*>(item)->FText;
    } else if (item->FGraphicType == TGraphicType::gtRegion) {
      auto* region = static_cast<TCustomGraphicRegion*>(item);
      if (region->FRegionType == TRegionType::rtTextLine)
        result += static_cast<TPdfTextLineRegion*>(region)->GetAsText();
      else if (region->FRegionType == TRegionType::rtTextBlock)
        result += static_cast<TPdfTextBlockRegion*>(region)->GetAsText();
    }
  }
  return result;
}

// ---- cell

TTableCell::TTableCell(TTableRow* AParentRow) : FContent(std::make_unique<TCellContent>()), FParentRow(AParentRow) {
  TableInitBorders(FBorders);
}

void TTableCell::Assign(TTableCell& Source) {
  FContent->Assign(*Source.FContent);
  TableAssignBorders(FBorders, Source.FBorders);
  FCellLeft = Source.FCellLeft;
  FCellWidth = Source.FCellWidth;
  FBackgroundColor = Source.FBackgroundColor;
  FBackgroundOpacity = Source.FBackgroundOpacity;
  FMargin.Assign(Source.FMargin);
  FAlignment.Assign(Source.FAlignment);
}

void TTableCell::AddGraphic(TCustomGraphic* Graphic) {
  if (!Graphic) return;
  FContent->Add(Graphic);
  FContent->FIsConcatenated = false;
}

void TTableCell::SetAlignment() {
  if (!FContent || FContent->GetCount() == 0) return;
  TPdfRect u{}, l{};
  bool single = false, seen = false;
  for (TCustomGraphic* item : FContent->FList) {
    if (item->FGraphicType != TGraphicType::gtRegion ||
        static_cast<TCustomGraphicRegion*>(item)->FRegionType != TRegionType::rtTextBlock)
      continue;
    auto* block = static_cast<TPdfTextBlockRegion*>(item);
    if (!seen) {
      u = block->GetDimRect();
      single = block->GetCount() == 1 && block->FRotation == 0;
      seen = true;
    } else {
      u = UnionPdfRect(u, block->GetDimRect());
      single = false;
    }
    if (!single && block->GetCount() > 0)
      l = block->FRotation == 0 ? block->GetList(block->GetCount() - 1)->GetDimRect() : block->GetDimRect();
  }
  if (!seen) return;
  CalcHorzAlign(u, l, single);
  CalcVertAlign(u, l, single);
}

void TTableCell::CalcHorzAlign(const TPdfRect& U, const TPdfRect& L, bool Single) {
  const float uLeft = static_cast<float>(U.Left), uRight = static_cast<float>(U.Right);
  const float c = FCellLeft + FCellWidth / 2;
  const float m = (uLeft + uRight) / 2;
  const float leftGap = uLeft - FCellLeft;
  const float rightGap = FCellLeft + FCellWidth - uRight;
  const float offset = std::fabs(c - m);
  if (offset >= 1 && offset >= std::min(leftGap, rightGap)) {
    FAlignment.HorzAlign = c > m ? THorizontalAlign::haLeft : THorizontalAlign::haRight;
  } else if (Single) {
    FAlignment.HorzAlign =
        std::fabs(leftGap) > 2 || std::fabs(rightGap) > 2 ? THorizontalAlign::haCenter : THorizontalAlign::haJustify;
  } else {
    const float lastMid = static_cast<float>((L.Left + L.Right) / 2);
    FAlignment.HorzAlign = std::fabs(m - lastMid) < 1 ? THorizontalAlign::haCenter : THorizontalAlign::haJustify;
  }
}

void TTableCell::CalcVertAlign(const TPdfRect& U, const TPdfRect&, bool Single) {
  if (!FParentRow) return;
  const float rowTop = FParentRow->FRowTop, rowHeight = FParentRow->FRowHeight;
  const float r = rowTop + rowHeight / 2;
  const float uTop = static_cast<float>(U.Top), uBottom = static_cast<float>(U.Bottom);
  if (uTop >= r || uBottom <= r) {
    FAlignment.VertAlign = r > uTop ? TVerticalAlign::vaTop : TVerticalAlign::vaBottom;
    return;
  }
  if (Single) {
    FAlignment.VertAlign = TVerticalAlign::vaCenter;
    return;
  }
  const float offset = std::fabs(r - (uTop + uBottom) / 2);
  const float topGap = uTop - rowTop, bottomGap = rowTop + rowHeight - uBottom;
  if (offset < 0.5f || offset < std::min(topGap, bottomGap)) FAlignment.VertAlign = TVerticalAlign::vaCenter;
  if (FAlignment.VertAlign == TVerticalAlign::vaCenter) return;
  FAlignment.VertAlign = std::fabs(uBottom - r) > std::fabs(uTop - r) ? TVerticalAlign::vaBottom : TVerticalAlign::vaTop;
}

void TTableCell::CalcMargin() {
  FMargin.SetDefault(1, 1, 0, 0);
  if (!FContent || FContent->GetCount() == 0) return;
  const TPdfRect u = FContent->GetDimRect();
  const THorizontalAlign h = FAlignment.HorzAlign;
  const TVerticalAlign v = FAlignment.VertAlign;
  const float rowTop = FParentRow ? FParentRow->FRowTop : 0, rowHeight = FParentRow ? FParentRow->FRowHeight : 0;
  if (h == THorizontalAlign::haNone || h == THorizontalAlign::haLeft)
    FMargin.Left = std::max(static_cast<float>(u.Left) - FCellLeft, 1.0f);
  if (v == TVerticalAlign::vaNone || v == TVerticalAlign::vaTop)
    FMargin.Top = std::max(static_cast<float>(u.Top) - rowTop, 1.0f);
  if (h == THorizontalAlign::haNone || h == THorizontalAlign::haRight)
    FMargin.Right = std::max(FCellLeft + FCellWidth - static_cast<float>(u.Right), 0.0f);
  if (v == TVerticalAlign::vaNone || v == TVerticalAlign::vaBottom)
    FMargin.Bottom = std::max(rowTop + rowHeight - static_cast<float>(u.Bottom), 0.0f);
}

bool TTableCell::IsBorderedOverRow(TBorderAnchor Anchor) const {
  if (!FParentRow) return false;
  switch (Anchor) {
    case TBorderAnchor::baLeft: return FCellIndex == 0;
    case TBorderAnchor::baRight: return FCellIndex == FParentRow->GetCellCount() - 1;
    case TBorderAnchor::baTop:
      return FParentRow->FRowIndex == 0 && FParentRow->GetRowBorder(TBorderAnchor::baTop).FStyle != TTableBorderStyle::tbsNone;
    case TBorderAnchor::baBottom:
      return FParentRow->LastRow() &&
             FParentRow->GetRowBorder(TBorderAnchor::baBottom).FStyle != TTableBorderStyle::tbsNone;
  }
  return false;
}

TCellMargin& TTableCell::GetRelativeMarginRow() {
  if (!FRelativeMargin) FRelativeMargin = std::make_unique<TCellMargin>();
  const TRowMargin row = FParentRow ? FParentRow->GetRelativeMargin() : TRowMargin{};
  FRelativeMargin->SetDefault(std::max(0.0f, FMargin.Left - row.Left), std::max(0.0f, FMargin.Top - row.Top),
                              std::max(0.0f, FMargin.Right - row.Right), std::max(0.0f, FMargin.Bottom - row.Bottom));
  return *FRelativeMargin;
}

TCellMargin& TTableCell::GetRelativeMarginTable() {
  if (!FRelativeMargin) FRelativeMargin = std::make_unique<TCellMargin>();
  const TRowMargin row = FParentRow ? FParentRow->GetRelativeMargin() : TRowMargin{};
  const TTableMargin table = FParentRow && FParentRow->FParentTable ? FParentRow->FParentTable->FMargin : TTableMargin{};
  FRelativeMargin->SetDefault(std::max(0.0f, FMargin.Left - row.Left - table.Left),
                              std::max(0.0f, FMargin.Top - row.Top - table.Top),
                              std::max(0.0f, FMargin.Right - row.Right - table.Right),
                              std::max(0.0f, FMargin.Bottom - row.Bottom - table.Bottom));
  return *FRelativeMargin;
}

float TTableCell::GetCellHeight() const { return FParentRow ? FParentRow->FRowHeight : 0; }

int32_t TTableCell::GetRowIndex() const { return FParentRow ? FParentRow->FRowIndex : 0; }

int32_t TTableCell::GetColSpan() const {
  if (!FParentRow || !FParentRow->FParentTable) return 1;
  const TTableColumns& cols = *FParentRow->FParentTable->FColumns;
  const int32_t n = cols.GetCount();
  if (n == 0) return 1;
  int32_t first = 0;
  while (first < n && std::fabs(cols.GetColumn(first)->Left - FCellLeft) > kSameTableEdge) ++first;
  if (first == n) return 1;
  int32_t span = 1;
  for (int32_t k = first + 1; k < n && FCellLeft + FCellWidth - cols.GetColumn(k)->Left > 0.5f; ++k) ++span;
  return span;
}

int32_t TTableCell::GetColIndex() const {
  if (!FParentRow || !FParentRow->FParentTable) return FCellIndex;
  const TTableColumns& cols = *FParentRow->FParentTable->FColumns;
  for (int32_t k = 0; k < cols.GetCount(); ++k)
    if (cols.GetColumn(k)->Left == FCellLeft) return k;
  return FCellIndex;
}

// ---- row

TTableRow::TTableRow(TTableElement* AParentTable, int32_t ACellCount) : FParentTable(AParentTable) {
  TableInitBorders(FBorders);
  for (int32_t k = 1; k <= ACellCount; ++k) AddCell()->FCellWidth = 1000.0f * static_cast<float>(k);
}

void TTableRow::Assign(TTableRow& Source) {
  FRowIndex = Source.FRowIndex;
  FRowTop = Source.FRowTop;
  FRowHeight = Source.FRowHeight;
  FSpacing.Assign(Source.FSpacing);
  FBackgroundColor = Source.FBackgroundColor;
  FBackgroundOpacity = Source.FBackgroundOpacity;
  FAlignment.Assign(Source.GetAlignment());
  FMargin.Assign(Source.FMargin);
  Clear();
  for (auto& cell : Source.FCellList) AddCell()->Assign(*cell);
  TableAssignBorders(FBorders, Source.FBorders);
}

TTableCell* TTableRow::AddCell(std::unique_ptr<TTableCell> Cell) {
  if (!Cell) Cell = std::make_unique<TTableCell>(this);
  Cell->FParentRow = this;
  Cell->FCellIndex = GetCellCount();
  FCellList.push_back(std::move(Cell));
  if (FOnAddCell) FOnAddCell(this);
  return FCellList.back().get();
}

TTableCell* TTableRow::GetCell(int32_t Index) const {
  if (Index < 0 || Index >= GetCellCount()) throw std::out_of_range("cell index out of range");
  return FCellList[static_cast<size_t>(Index)].get();
}

bool TTableRow::LastRow() const { return FParentTable && FParentTable->FRows->GetCount() == FRowIndex + 1; }

void TTableRow::NormalizeBorders() {
  if (FCellList.empty()) return;
  for (TBorderAnchor side : {TBorderAnchor::baTop, TBorderAnchor::baBottom}) {
    const TCellBorder& first = FCellList.front()->GetCellBorder(side);
    const bool same = std::all_of(FCellList.begin(), FCellList.end(),
                                  [&](const auto& c) { return c->GetCellBorder(side).SameAs(first); });
    if (same) GetRowBorder(side).Assign(first);
  }
  GetRowBorder(TBorderAnchor::baLeft).Assign(FCellList.front()->GetCellBorder(TBorderAnchor::baLeft));
  GetRowBorder(TBorderAnchor::baRight).Assign(FCellList.back()->GetCellBorder(TBorderAnchor::baRight));
}

void TTableRow::NormalizeMargin() {
  FMargin.SetDefault(1, 1, 0, 0);
  if (FCellList.empty()) return;
  GetAlignment();
  const TTableCell& last = *FCellList.back();
  float minLeft = last.FCellLeft + last.FCellWidth, minRight = minLeft;
  float minTop = FRowTop + FRowHeight, minBottom = minTop;
  for (auto& cell : FCellList) {
    cell->CalcMargin();
    minLeft = std::min(minLeft, cell->FMargin.Left);
    minTop = std::min(minTop, cell->FMargin.Top);
    minRight = std::min(minRight, cell->FMargin.Right);
    minBottom = std::min(minBottom, cell->FMargin.Bottom);
  }
  const THorizontalAlign h = FAlignment.HorzAlign;
  const TVerticalAlign v = FAlignment.VertAlign;
  if (h == THorizontalAlign::haNone || h == THorizontalAlign::haLeft) FMargin.Left = std::max(minLeft, FMargin.Left);
  if (v == TVerticalAlign::vaNone || v == TVerticalAlign::vaTop) FMargin.Top = std::max(minTop, FMargin.Top);
  if (h == THorizontalAlign::haNone || h == THorizontalAlign::haRight) FMargin.Right = std::max(minRight, FMargin.Right);
  if (v == TVerticalAlign::vaNone || v == TVerticalAlign::vaBottom)
    FMargin.Bottom = std::max(minBottom, FMargin.Bottom);
}

TRowAlignment& TTableRow::GetAlignment() {
  FAlignment.HorzAlign = THorizontalAlign::haLeft;
  FAlignment.VertAlign = TVerticalAlign::vaCenter;
  if (FCellList.empty()) return FAlignment;
  THorizontalAlign h = FCellList.front()->FAlignment.HorzAlign;
  TVerticalAlign v = FCellList.front()->FAlignment.VertAlign;
  for (auto& cell : FCellList) {
    if (cell->FAlignment.HorzAlign != h) h = THorizontalAlign::haNone;
    if (cell->FAlignment.VertAlign != v) v = TVerticalAlign::vaNone;
  }
  if (h == THorizontalAlign::haNone) return FAlignment;
  for (auto& cell : FCellList) {
    cell->FAlignment.HorzAlign = h;
    if (v != TVerticalAlign::vaNone) cell->FAlignment.VertAlign = v;
  }
  FAlignment.HorzAlign = h;
  FAlignment.VertAlign = v;
  return FAlignment;
}

float TTableRow::GetRowWidth() const {
  if (!FParentTable) return 0;
  const TPdfRect r = FParentTable->GetDimRect();
  return static_cast<float>(r.Right - r.Left);
}

TRowMargin& TTableRow::GetRelativeMargin() {
  if (!FRelativeMargin) FRelativeMargin = std::make_unique<TRowMargin>();
  const TTableMargin table = FParentTable ? FParentTable->FMargin : TTableMargin{};
  FRelativeMargin->SetDefault(std::max(0.0f, FMargin.Left - table.Left), std::max(0.0f, FMargin.Top - table.Top),
                              std::max(0.0f, FMargin.Right - table.Right), std::max(0.0f, FMargin.Bottom - table.Bottom));
  return *FRelativeMargin;
}

// ---- rows and columns

TTableRow* TTableRows::GetRow(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("row index out of range");
  return FParentTable->FRowList[static_cast<size_t>(Index)].get();
}

int32_t TTableRows::GetCount() const { return static_cast<int32_t>(FParentTable->FRowList.size()); }

TTableCell* TTableColumn::GetCell(int32_t RowIndex) const {
  TTableRow* row = FParentTable->FRows->GetRow(RowIndex);
  for (auto& cell : row->FCellList)
    if (cell->FCellLeft <= Left && cell->FCellLeft + cell->FCellWidth >= Right) return cell.get();
  return nullptr;
}

void TTableColumns::Initialize() {
  Clear();
  std::vector<float> edges;
  auto addColumn = [&edges](float x) {
    for (float e : edges)
      if (std::fabs(e - x) < kSameTableEdge) return;
    edges.insert(std::upper_bound(edges.begin(), edges.end(), x), x);
  };
  for (auto& row : FParentTable->FRowList)
    for (auto& cell : row->FCellList) {
      addColumn(cell->FCellLeft);
      addColumn(cell->FCellLeft + cell->FCellWidth);
    }
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    auto column = std::make_unique<TTableColumn>(FParentTable);
    column->Left = edges[k];
    column->Right = edges[k + 1];
    FColList.push_back(std::move(column));
  }
}

TTableColumn* TTableColumns::GetColumn(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("column index out of range");
  return FColList[static_cast<size_t>(Index)].get();
}

}  // namespace vl
