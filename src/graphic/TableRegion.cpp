#include "graphic/TableRegion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vl {

TTableElement::TTableElement()
    : FRows(std::make_unique<TTableRows>(this)), FColumns(std::make_unique<TTableColumns>(this)) {
  FRegionType = TRegionType::rtTable;
  for (size_t i = 0; i < FBorders.size(); ++i) FBorders[i] = TTableBorder(static_cast<TBorderAnchor>(i));
}

TTableElement::~TTableElement() { ClearTableObjects(); }

void TTableElement::ClearTableObjects() {
  FRowList.clear();
  FColumns->Clear();
}

TTableRow* TTableElement::AddRow(std::unique_ptr<TTableRow> Row, int32_t CellCount) {
  if (!Row) Row = std::make_unique<TTableRow>(this, CellCount);
  Row->FParentTable = this;
  Row->FRowIndex = static_cast<int32_t>(FRowList.size());
  Row->FOnAddCell = [this](TTableRow*) { ResetZOrderAndDimRect(); };
  FRowList.push_back(std::move(Row));
  ResetZOrderAndDimRect();
  return FRowList.back().get();
}

TTableCell* TTableElement::GetCell(int32_t X, int32_t Y) const { return FRows->GetRow(Y)->GetCell(X); }

TPdfRect TTableElement::GetDimRect() {
  if (FRowList.empty()) ResetZOrderAndDimRect();
  if (!IsZeroRect(FDimRect)) return FDimRect;
  const TPdfRect start{2147483647.0, 2147483647.0, 0, 0};
  TPdfRect r = start;
  for (auto& row : FRowList) {
    if (row->FCellList.empty()) continue;
    const TTableCell& first = *row->FCellList.front();
    const TTableCell& last = *row->FCellList.back();
    r.Left = std::min(r.Left, static_cast<double>(first.FCellLeft));
    r.Top = std::min(r.Top, static_cast<double>(row->FRowTop));
    r.Right = std::max(r.Right, static_cast<double>(last.FCellLeft + last.FCellWidth));
    r.Bottom = std::max(r.Bottom, static_cast<double>(row->FRowTop + row->FRowHeight));
  }
  auto same = [](double a1, double a2, double b1, double b2) {
    return std::fabs(std::min(a1, a2) - std::min(b1, b2)) < 0.0001 && std::fabs(std::max(a1, a2) - std::max(b1, b2)) < 0.0001;
  };
  if (same(r.Left, r.Right, start.Left, start.Right) && same(r.Top, r.Bottom, start.Top, start.Bottom)) return TPdfRect{};
  FDimRect = r;
  return FDimRect;
}

int32_t TTableElement::GetZOrder() {
  if (FRowList.empty()) ResetZOrderAndDimRect();
  if (FZOrder != -1) return FZOrder;
  int32_t z = 2147483647;
  for (auto& row : FRowList)
    for (auto& cell : row->FCellList)
      for (TCustomGraphic* item : cell->FContent->FList) z = std::min(z, item->GetZOrder());
  FZOrder = z;
  return FZOrder;
}

int32_t TTableElement::GetMaxZOrder() {
  if (FRowList.empty()) ResetZOrderAndDimRect();
  if (FMaxZOrder != -1) return FMaxZOrder;
  int32_t z = -1;
  for (auto& row : FRowList)
    for (auto& cell : row->FCellList)
      for (TCustomGraphic* item : cell->FContent->FList) z = std::max(z, item->GetMaxZOrder());
  FMaxZOrder = z;
  return FMaxZOrder;
}

void TTableElement::Assign(TTableElement& Source) {
  TCustomGraphicRegion::Assign(Source);
  ClearTableObjects();
  for (auto& row : Source.FRowList) AddRow()->Assign(*row);
  FColumns->Initialize();
  FBackgroundColor = Source.FBackgroundColor;
  FBackgroundOpacity = Source.FBackgroundOpacity;
  for (size_t i = 0; i < FBorders.size(); ++i) FBorders[i].Assign(Source.FBorders[i]);
  FMargin.Assign(Source.FMargin);
}

// Rows from FirstRow on mirror Source's rows from 0: their shared items become clones.
void TTableElement::CloneCellContentsFrom(TTableElement& Source, int32_t FirstRow) {
  for (size_t i = 0; i < Source.FRowList.size(); ++i) {
    TTableRow& target = *FRowList[static_cast<size_t>(FirstRow) + i];
    TTableRow& source = *Source.FRowList[i];
    for (size_t j = 0; j < source.FCellList.size(); ++j) {
      TCellContent& content = *target.FCellList[j]->FContent;
      content.FList.clear();  // shared, not owned
      content.ResetListProperties();
      for (TCustomGraphic* item : source.FCellList[j]->FContent->FList) content.Add(item->Clone().release());
      content.FFreeObjects = true;
    }
  }
}

std::unique_ptr<TCustomGraphic> TTableElement::Clone() {
  auto copy = std::make_unique<TTableElement>();
  copy->Assign(*this);
  copy->CloneCellContentsFrom(*this, 0);
  return copy;
}

void TTableElement::NormalizeBorders() {
  for (auto& row : FRowList) row->NormalizeBorders();
  if (FRowList.empty()) return;
  for (TBorderAnchor side : {TBorderAnchor::baLeft, TBorderAnchor::baRight}) {
    const TRowBorder& first = FRowList.front()->GetRowBorder(side);
    const bool same = std::all_of(FRowList.begin(), FRowList.end(),
                                  [&](const auto& r) { return r->GetRowBorder(side).SameAs(first); });
    if (same) GetTableBorder(side).Assign(first);
  }
  GetTableBorder(TBorderAnchor::baTop).Assign(FRowList.front()->GetRowBorder(TBorderAnchor::baTop));
  GetTableBorder(TBorderAnchor::baBottom).Assign(FRowList.back()->GetRowBorder(TBorderAnchor::baBottom));
}

void TTableElement::NormalizeMargin() {
  FMargin.SetDefault(1, 1, 0, 0);
  if (FRowList.empty()) return;
  // The rectangle first, so that the result does not depend on an earlier GetDimRect.
  const TPdfRect r = GetDimRect();
  float minLeft = static_cast<float>(r.Right), minRight = minLeft;
  float minTop = static_cast<float>(r.Bottom), minBottom = minTop;
  for (auto& row : FRowList) {
    row->NormalizeMargin();
    minLeft = std::min(minLeft, row->FMargin.Left);
    minTop = std::min(minTop, row->FMargin.Top);
    minRight = std::min(minRight, row->FMargin.Right);
    minBottom = std::min(minBottom, row->FMargin.Bottom);
  }
  FMargin.Left = std::max(minLeft, FMargin.Left);
  FMargin.Top = std::max(minTop, FMargin.Top);
  FMargin.Right = std::max(minRight, FMargin.Right);
  FMargin.Bottom = std::max(minBottom, FMargin.Bottom);
}

void TTableElement::ConcatCellTexts(int32_t APageRotation, double APageScale) {
  for (auto& row : FRowList)
    for (auto& cell : row->FCellList) cell->FContent->BuildText(APageRotation, APageScale);
}

void TTableElement::SetAlignment() {
  for (auto& row : FRowList)
    for (auto& cell : row->FCellList) cell->SetAlignment();
}

void TTableElement::AdjustPosition(float A, float B, int32_t FromRow, int32_t ToRow) {
  if (std::fabs(A - B) < 0.5f) return;
  for (int32_t r = FromRow; r < ToRow; ++r) {
    auto& cells = FRowList[static_cast<size_t>(r)]->FCellList;
    for (size_t c = 0; c < cells.size(); ++c) {
      TTableCell& cell = *cells[c];
      if (std::fabs(cell.FCellLeft - A) < 0.5f) {
        cell.FCellLeft = B;
        cell.FCellWidth -= B - A;
        if (c > 0) cells[c - 1]->FCellWidth += B - A;
        break;
      }
      if (c + 1 == cells.size() && std::fabs(cell.FCellLeft + cell.FCellWidth - A) < 0.5f && B > A)
        cell.FCellWidth += B - A;
    }
  }
}

void TTableElement::AlignColumns(const std::vector<std::pair<float, float>>& S, TTableElement& T, int32_t F) {
  const int32_t total = static_cast<int32_t>(FRowList.size());
  auto moveOld = [&](float a, float b) { AdjustPosition(a, b, 0, F); };
  auto moveNew = [&](float a, float b) { AdjustPosition(a, b, F, total); };
  size_t k = 0;
  for (auto& column : T.FColumns->FColList) {
    const float cl = column->Left, cr = column->Right;
    for (size_t j = k; j < S.size(); ++j) {
      const float sl = S[j].first, sr = S[j].second;
      if (j == 0 && std::fabs(sl - cr) < 3) {
        if (sl > cr) moveOld(sl, cr); else moveNew(cr, sl);
        break;
      }
      if (std::fabs(sl - cl) < 3 || std::fabs(sr - cr) < 3) {
        if (sl > cl) moveOld(sl, cl); else moveNew(cl, sl);
        if (std::fabs(sr - cr) < 3) {
          if (sr > cr) moveNew(cr, sr); else moveOld(sr, cr);
        }
        k = j;
        break;
      }
      if (j + 1 == S.size() && std::fabs(sr - cl) < 3) {
        if (sr > cl) moveNew(cl, sr); else moveOld(sr, cl);
      }
    }
  }
}

void TTableElement::AppendTable(TTableElement& T) {
  std::vector<std::pair<float, float>> oldColumns;
  for (auto& column : FColumns->FColList) oldColumns.emplace_back(column->Left, column->Right);
  const int32_t first = static_cast<int32_t>(FRowList.size());
  for (auto& row : T.FRowList) {
    TTableRow* added = AddRow();
    added->Assign(*row);  // keeps T's row index
  }
  CloneCellContentsFrom(T, first);
  AlignColumns(oldColumns, T, first);
  FColumns->Initialize();
  SetAlignment();
}

}  // namespace vl
