// Filled rectangles under text as the fill of the cells they cover.
#include "Adapter.Spreadsheet.DudiDur.h"

#include <algorithm>
#include <climits>

#include "graphic/Graphic.Path.h"
#include "spreadsheet/XlsFile.h"

namespace vl::excel {

namespace {

// Turns an opaque filled rectangle that lies below text into the solid fill of the cells it
// covers, instead of a drawn shape. TextCells builds, on first use, a map from cell to the highest
// z-order of the text there, and FillCellsUnderText checks a path against it. That method either
// paints every covered cell and returns true, or changes nothing and returns false, so the caller
// can draw the shape. DefaultFormatWithFill carries a fill already in a cell into a fresh default
// format, so that a later write of the cell keeps it.
int64_t CellKey(int32_t ARow, int32_t ACol) { return (int64_t{ARow} << 32) | static_cast<uint32_t>(ACol); }

// A fill over more cells is left a shape: the cells' formats would cost more than the fill is worth.
constexpr int64_t MaxFilledCells = 200000;

// The cells whose middle the range covers.
std::pair<int32_t, int32_t> CoveredLines(const TExcelRange& ARange) {
  return {ARange.First + (ARange.OffsetFirst > 0.5f ? 1 : 0), ARange.Last - (ARange.OffsetLast < 0.5f ? 1 : 0)};
}

}  // namespace

// The map is kept after the first call, so graphics placed later are not seen until FTextCells is
// reset.
const std::unordered_map<int64_t, int32_t>& TDudiDurAdapter::TextCells() {
  if (FTextCells) return *FTextCells;
  FTextCells.emplace();
  for (int32_t i = 0; i < FExcelGraphicList->Count(); ++i) {
    const TExcelGraphic& placed = *FExcelGraphicList->GetItem(i);
    const TGraphicType kind = placed.GetGraphicType();
    if (kind != TGraphicType::gtText && kind != TGraphicType::gtRegion) continue;
    // A region gets the highest value, so it counts as lying above the paths it is compared with.
    const int32_t zOrder = kind == TGraphicType::gtRegion ? INT32_MAX : placed.GetZOrder();
    const TExcelRect& cells = placed.GetExcelRect();
    for (int32_t row = cells.RowRange.First; row <= cells.RowRange.Last; ++row)
      for (int32_t col = cells.ColRange.First; col <= cells.ColRange.Last; ++col) {
        auto [at, added] = FTextCells->try_emplace(CellKey(row, col), zOrder);
        // Where texts share a cell the topmost one counts: one text above the rectangle is enough.
        if (!added) at->second = std::max(at->second, zOrder);
      }
  }
  return *FTextCells;
}

bool TDudiDurAdapter::FillCellsUnderText(TPdfPath& APath, const TExcelGraphic& APlaced) {
  // A cell fill has neither outline nor transparency, so stroked or translucent paths stay shapes.
  if (APath.FPathType != TPathType::ptFill || APath.FFill.FOpacity < 1 || APath.GetVisualForm() != TVisualForm::vfRect)
    return false;
  const auto [firstCol, lastCol] = CoveredLines(APlaced.GetExcelRect().ColRange);
  const auto [firstRow, lastRow] = CoveredLines(APlaced.GetExcelRect().RowRange);
  // The empty range is ruled out first, and the product is taken in 64 bits. 500 columns by 401
  // rows make 200500 cells, which is over the limit.
  if (firstCol > lastCol || firstRow > lastRow ||
      int64_t{lastCol - firstCol + 1} * (lastRow - firstRow + 1) > MaxFilledCells)
    return false;
  const std::unordered_map<int64_t, int32_t>& texts = TextCells();
  bool underText = false;
  for (int32_t row = firstRow; row <= lastRow && !underText; ++row)
    for (int32_t col = firstCol; col <= lastCol && !underText; ++col) {
      const auto at = texts.find(CellKey(row, col));
      underText = at != texts.end() && at->second > APath.GetZOrder();
    }
  if (!underText) return false;
  // Maps each format found to its filled copy, so a thousand cells of one format add a single new
  // one, and each cell keeps its other settings.
  std::unordered_map<int32_t, int32_t> filledFormats;
  for (int32_t row = firstRow; row <= lastRow; ++row)
    for (int32_t col = firstCol; col <= lastCol; ++col) {
      // A negative answer is read as format 0.
      const int32_t xf = std::max(FExcel->GetCellFormat(row, col), 0);
      auto [at, added] = filledFormats.try_emplace(xf, 0);
      if (added) {
        xls::TWbFormat format = FExcel->GetFormat(xf);
        format.FillPattern.Pattern = xls::TWbPatternStyle::Solid;
        format.FillPattern.FgColor = ExcelRgb(APath.FFill.FColor.RGB);
        at->second = FExcel->AddFormat(format);
      }
      FExcel->SetCellFormat(row, col, row, col, at->second);
    }
  return true;
}

xls::TWbFormat TDudiDurAdapter::DefaultFormatWithFill(int32_t ARow, int32_t ACol) const {
  xls::TWbFormat format = FExcel->Get_GetDefaultFormat();
  const int32_t xf = FExcel->GetCellFormat(ARow, ACol);
  if (xf > 0) format.FillPattern = FExcel->GetFormat(xf).FillPattern;
  return format;
}

}  // namespace vl::excel
