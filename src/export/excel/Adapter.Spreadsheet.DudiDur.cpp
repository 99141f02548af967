#include "Adapter.Spreadsheet.DudiDur.h"

#include <cmath>
#include <filesystem>

#include "ExcelUtils.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.DictInfo.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_SystemUtils.h"
#include "platform/PdfGraphic.h"
#include "platform/Vellicor.ExportUtils.h"
#include "spreadsheet/DocumentProperties.h"
#include "spreadsheet/WbConsts.h"
#include "spreadsheet/XlsFile.h"
#include "spreadsheet/drawing/UClientAnchor.h"

namespace vl::excel {

namespace {

bool Is97Limits() { return xls::GetExcelVersion() == xls::TExcelVersion::evExcel97; }

void ExtendBy(TPdfRect& ABox, bool& AEmpty, const TPdfPoint& APoint) {
  if (AEmpty) {
    ABox = {APoint.X, APoint.Y, APoint.X, APoint.Y};
    AEmpty = false;
    return;
  }
  ABox.Left = std::min(ABox.Left, APoint.X);
  ABox.Top = std::min(ABox.Top, APoint.Y);
  ABox.Right = std::max(ABox.Right, APoint.X);
  ABox.Bottom = std::max(ABox.Bottom, APoint.Y);
}

// The box of a path's segments: control points count for Bézier and free forms, else the flattening.
TPdfRect PathShapeRect(TPdfPath& APath) {
  const TGeometricForm form = APath.GetGeometricForm();
  const bool controlPoints = form == TGeometricForm::gfBezier || form == TGeometricForm::gfFreeForm;
  TPdfRect box;
  bool empty = true;
  for (const TPdfShape& shape : PathSegments(APath)) {
    ExtendBy(box, empty, shape.StartPoint);
    if (shape.LineType == TPdfLineType::ltBezier) {
      if (controlPoints) {
        ExtendBy(box, empty, shape.StartCtrlPoint);
        ExtendBy(box, empty, shape.EndCtrlPoint);
      } else {
        TPdfBezierPoints points;
        BezierToPoints(shape, points);
        for (const TPdfBezierPoint& point : points) ExtendBy(box, empty, point.Point);
      }
    }
    ExtendBy(box, empty, shape.EndPoint);
  }
  return box;
}

TPdfRect LineRect(TPdfTextLineRegion& ALine) {
  TPdfRect rect = ALine.GetDimRect();
  rect.Bottom = ALine.GetBaseline().Y;
  return rect;
}

}  // namespace

TPdfShapes PathSegments(const TPdfPath& APath) {
  TPdfShapes segments;
  for (const TPdfShapesSubPath& subpath : APath.FShapesList)
    segments.insert(segments.end(), subpath.Shapes.begin(), subpath.Shapes.end());
  return segments;
}

TDudiDurAdapter::TDudiDurAdapter() = default;

TDudiDurAdapter::~TDudiDurAdapter() {
  if (FIsConnected) Disconnect();
}

bool TDudiDurAdapter::Connect() {
  FExcel = std::make_unique<xls::TXlsFile>(true);
  FExcelGraphicList = std::make_unique<TExcelGraphicList>();
  FTextContent = std::make_unique<TCustomGraphicList>();
  FIsInsideTable = false;
  FIsMultiContentCell = false;
  FIsConnected = true;
  return true;
}

void TDudiDurAdapter::Disconnect() {
  FExcelGraphicList.reset();
  FTextContent.reset();
  FExcel.reset();
  FIsConnected = false;
}

void TDudiDurAdapter::AddWorkBook(const UnicodeString& /*ABookName*/) {
  const bool xlsx = FExcelOutputFormat == TExcelOutputFormat::ffXLSX;
  FExcel->NewFile(1, xlsx ? xls::TExcelFileFormat::v2010 : xls::TExcelFileFormat::v2003);
  xls::TExcelFile::Set_ExcelVersion(xlsx ? xls::TExcelVersion::evExcel2007 : xls::TExcelVersion::evExcel97);
  FFactorCol = FExcel->ColMultDisplay() * 4 / 3;
  FFactorRow = FExcel->RowMultDisplay() * 4 / 3;
  if (!SystemSeparatorsAvaiable()) FFormatCells = false;
}

void TDudiDurAdapter::AddWorkSheet(int32_t APageNumber, bool AFirstSheet) {
  if (!AFirstSheet) FExcel->InsertAndCopySheets(0, FExcel->Get_SheetCount() + 1, 1);
  FExcel->Set_ActiveSheet(FExcel->Get_SheetCount());
  FExcel->Set_SheetName(u"Seite " + IntToStr(APageNumber));
  FExcelGraphicList->Clear();
}

void TDudiDurAdapter::EndWorkSheet() { FExcelGraphicList->Clear(); }

void TDudiDurAdapter::SaveToFile(const UnicodeString& AFileName, const UnicodeString& ATargetName) {
  FExcel->Set_ActiveSheet(1);
  const UnicodeString extension = UTF8ToString(std::filesystem::path(StringToUTF8(ATargetName)).extension().string());
  const xls::TFileFormats format = LowerCase(extension) == u".xls" ? xls::TFileFormats::ffXls : xls::TFileFormats::ffXlsx;
  FExcel->Save(AFileName, format);
}

void TDudiDurAdapter::SetDocumentInfo(TPdfDictInfo* APdfInfo, const UnicodeString& OriginalFileName) {
  FExcel->SetStandardProperty(xls::pidComments, ExportComment(OriginalFileName));
  FExcel->SetStandardProperty(xls::pidKeywords, APdfInfo ? APdfInfo->GetKeywords() : UnicodeString());
  FExcel->SetStandardProperty(xls::pidSubject, APdfInfo ? APdfInfo->GetSubject() : UnicodeString());
  FExcel->SetStandardProperty(xls::pidTitle, APdfInfo ? APdfInfo->GetTitle() : UnicodeString());
}

int32_t TDudiDurAdapter::ColumnLimit() const { return Is97Limits() ? 255 : 16383; }
int32_t TDudiDurAdapter::RowLimit() const { return Is97Limits() ? 65535 : 1048575; }

namespace {

// The column or row (from 1) holding AUnits from the grid's start, with the fraction into it.
template <typename Size>
std::optional<TExcelRange> MapToLine(int64_t AUnits, int32_t ALimit, const Size& ASize) {
  for (int32_t i = 1; i <= ALimit; ++i) {
    const int32_t size = ASize(i);
    if (AUnits < size) return TExcelRange{i, i, static_cast<float>(AUnits) / static_cast<float>(size), 0};
    AUnits -= size;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TExcelRange> TDudiDurAdapter::GetColRange(double ACoordinate) {
  return MapToLine(RoundHalfEven(ACoordinate * FFactorCol), ColumnLimit(), [this](int32_t c) { return FExcel->GetColWidth(c); });
}

std::optional<TExcelRange> TDudiDurAdapter::GetRowRange(double ACoordinate) {
  return MapToLine(RoundHalfEven(ACoordinate * FFactorRow), RowLimit(), [this](int32_t r) { return FExcel->GetRowHeight(r); });
}

std::optional<TExcelRect> TDudiDurAdapter::DimRectToExcelRect(const TPdfRect& ARect) {
  const auto left = GetColRange(ARect.Left);
  const auto right = left ? GetColRange(ARect.Right) : std::nullopt;
  const auto top = right ? GetRowRange(ARect.Top) : std::nullopt;
  const auto bottom = top ? GetRowRange(ARect.Bottom) : std::nullopt;
  if (!bottom) return std::nullopt;
  TExcelRect rect;
  rect.ColRange = {left->First, right->First, left->OffsetFirst, right->OffsetFirst};
  rect.RowRange = {top->First, bottom->First, top->OffsetFirst, bottom->OffsetFirst};
  rect.Origin = {rect.ColRange.First, rect.RowRange.First, rect.ColRange.Last, rect.RowRange.Last};
  AddCellsIfNone(rect.ColRange.Last + 1, rect.RowRange.Last + 1);
  return rect;
}

void TDudiDurAdapter::AddCellsIfNone(int32_t AColumns, int32_t ARows) {
  for (int32_t c = FExcel->Get_ColCount() + 1; c <= std::min(AColumns, ColumnLimit() + 1); ++c) {
    FExcel->SetColWidth(c, FExcel->Get_DefaultColWidth());
    FExcel->MarkColForAutofit(c, true, 1.0);
  }
  for (int32_t r = FExcel->Get_RowCount() + 1; r <= std::min(ARows, RowLimit() + 1); ++r) {
    FExcel->SetRowHeight(r, FExcel->Get_DefaultRowHeight());
    FExcel->MarkRowForAutofit(r, true, 1.0);
  }
}

xls::TClientAnchor TDudiDurAdapter::ExcelRectToAnchor(const TExcelRect& ARect) const {
  xls::TClientAnchor anchor = xls::TClientAnchor::Create();
  anchor.AnchorType = FIsInsideTable ? xls::TWbAnchorType::MoveAndResize : xls::TWbAnchorType::MoveAndDontResize;
  anchor.Col1 = ARect.ColRange.First;
  anchor.Row1 = ARect.RowRange.First;
  anchor.Col2 = ARect.ColRange.Last;
  anchor.Row2 = ARect.RowRange.Last;
  anchor.Set_Dx1(std::clamp(RoundHalfEven(ARect.ColRange.OffsetFirst * 1024), 0, 1024));
  anchor.Set_Dx2(std::clamp(RoundHalfEven(ARect.ColRange.OffsetLast * 1024), 0, 1024));
  anchor.Set_Dy1(std::clamp(RoundHalfEven(ARect.RowRange.OffsetFirst * 255), 0, 255));
  anchor.Set_Dy2(std::clamp(RoundHalfEven(ARect.RowRange.OffsetLast * 255), 0, 255));
  return anchor;
}

std::optional<TPdfRect> TDudiDurAdapter::GetShapeRect(TCustomGraphic& AItem) {
  switch (AItem.FGraphicType) {
    case TGraphicType::gtText:
    case TGraphicType::gtImage:
      return AItem.GetDimRect();
    case TGraphicType::gtPath:
      return PathShapeRect(static_cast<TPdfPath&>(AItem));
    case TGraphicType::gtRegion:
      break;
    default:
      return std::nullopt;
  }
  auto& region = static_cast<TCustomGraphicRegion&>(AItem);
  if (region.FRegionType == TRegionType::rtTextLine) return LineRect(static_cast<TPdfTextLineRegion&>(region));
  if (region.FRegionType != TRegionType::rtTextBlock) return std::nullopt;
  TPdfRect rect = region.GetDimRect();
  if (region.GetCount() > 0) {
    TCustomGraphic* last = region.GetList(region.GetCount() - 1);
    if (last->FGraphicType == TGraphicType::gtRegion &&
        static_cast<TCustomGraphicRegion*>(last)->FRegionType == TRegionType::rtTextLine)
      rect.Bottom = static_cast<TPdfTextLineRegion*>(last)->GetBaseline().Y;
  }
  return rect;
}

TGraphicType TDudiDurAdapter::GetExcelGraphicType(TCustomGraphic* AItem) const {
  if (!AItem) return TGraphicType::gtNone;
  TGraphicType kind = AItem->FGraphicType;
  if (kind == TGraphicType::gtRegion &&
      static_cast<TCustomGraphicRegion*>(AItem)->FRegionType == TRegionType::rtTextBlock)
    kind = TGraphicType::gtText;
  if (kind == TGraphicType::gtText && FDrawTextboxes) return kind;
  if (kind == TGraphicType::gtPath && FDrawShapes) return kind;
  if (kind == TGraphicType::gtImage && FDrawImages) return kind;
  return TGraphicType::gtNone;
}

void TDudiDurAdapter::PlaceItem(TCustomGraphic& AItem) {
  const TGraphicType kind = GetExcelGraphicType(&AItem);
  const auto shape = GetShapeRect(AItem);
  const auto cells = shape ? DimRectToExcelRect(*shape) : std::nullopt;
  if (!cells) return;
  auto placed = std::make_unique<TExcelGraphic>(*cells, *shape, kind, AItem.GetZOrder());
  if (kind == TGraphicType::gtPath) {
    const TPathType type = static_cast<TPdfPath&>(AItem).FPathType;
    placed->SetIsOverlapRelevant(type == TPathType::ptFill || type == TPathType::ptFillStroke);
  }
  if (placed->GetIsOverlapRelevant()) {
    int32_t index = 0;
    while (TExcelGraphic* other = FExcelGraphicList->ConflictWithOverlap(placed->GetExcelRect(), index)) {
      placed->ResolveConflict(*other);
      ++index;
    }
  }
  FExcelGraphicList->Add(std::move(placed));
}

void TDudiDurAdapter::FillObjectList(TCustomGraphicList& AGraphicList) {
  TRowBlocks splits;
  for (int32_t i = AGraphicList.GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = AGraphicList.GetList(i);
    const TGraphicType kind = GetExcelGraphicType(item);
    if (kind == TGraphicType::gtNone) continue;
    if (kind == TGraphicType::gtText && item->FGraphicType == TGraphicType::gtRegion) {
      TRowBlocks rows = SplitTextBlock(*static_cast<TPdfTextBlockRegion*>(item));
      for (auto& block : rows.Blocks) {
        PlaceItem(*block);
        splits.Blocks.push_back(std::move(block));
      }
    } else {
      PlaceItem(*item);
    }
  }
  FExcelGraphicList->SortZOrder();
}

void TDudiDurAdapter::PlaceTable(TTableElement& ATable) {
  const auto cells = DimRectToExcelRect(ATable.GetDimRect());
  // A table beyond the grid's limits is left out.
  if (!cells) return;
  int32_t c = cells->ColRange.First, r = cells->RowRange.First;
  if (cells->ColRange.OffsetFirst > 0.2f) {
    FExcel->SetColWidth(c, RoundHalfEven(FExcel->GetColWidth(c) * cells->ColRange.OffsetFirst));
    ++c;
  }
  if (cells->RowRange.OffsetFirst > 0.2f) {
    FExcel->SetRowHeight(r, RoundHalfEven(FExcel->GetRowHeight(r) * cells->RowRange.OffsetFirst));
    ++r;
  }
  FColOffset = c - 1;
  FRowOffset = r - 1;
  const int32_t rows = static_cast<int32_t>(ATable.FRowList.size());
  const int32_t columns = ATable.FColumns->GetCount();
  if (FRowOffset + rows > RowLimit() || FColOffset + columns > ColumnLimit()) return;
  for (int32_t i = 0; i < rows; ++i)
    FExcel->SetRowHeight(FRowOffset + 1 + i, RoundHalfEven(ATable.FRowList[static_cast<size_t>(i)]->FRowHeight * FFactorRow));
  for (int32_t i = 0; i < columns; ++i)
    FExcel->SetColWidth(FColOffset + 1 + i, RoundHalfEven(ATable.FColumns->GetColumn(i)->GetWidth() * FFactorCol));
  for (int32_t i = 0; i < rows; ++i) {
    TTableRow& row = *ATable.FRowList[static_cast<size_t>(i)];
    int32_t extra = 0;
    for (int32_t j = 0; j < row.GetCellCount(); ++j) {
      const TTableCell& cell = *row.FCellList[static_cast<size_t>(j)];
      const int32_t span = cell.GetColSpan(), rowSpan = cell.GetRowSpan();
      const int32_t sheetRow = FRowOffset + 1 + i, sheetCol = FColOffset + 1 + j + extra;
      if (span > 1 || rowSpan > 1) FExcel->MergeCells(sheetRow, sheetCol, sheetRow + rowSpan - 1, sheetCol + span - 1);
      extra += span - 1;
    }
  }
  TExcelRect placed;
  placed.ColRange = {FColOffset + 1, FColOffset + std::max(columns, 1), 0, 0};
  placed.RowRange = {FRowOffset + 1, FRowOffset + std::max(rows, 1), 0, 0};
  placed.Origin = {placed.ColRange.First, placed.RowRange.First, placed.ColRange.Last, placed.RowRange.Last};
  FExcelGraphicList->Add(std::make_unique<TExcelGraphic>(placed, ATable.GetDimRect(), TGraphicType::gtRegion,
                                                         ATable.GetZOrder()));
}

void TDudiDurAdapter::TableGridToSheet(TTableList& ATables) {
  ATables.SortLeftTop();
  for (int32_t i = 0; i < ATables.GetCount(); ++i) PlaceTable(*ATables.GetItem(i));
  FExcelGraphicList->SortZOrder();
}

void TDudiDurAdapter::WriteTableList(TTableList& ATables) {
  if (!FOneSheet || ATables.GetCount() == 0) return;
  TableGridToSheet(ATables);
  for (int32_t i = 0; i < ATables.GetCount(); ++i) WriteTable(ATables.GetItem(i));
}

}  // namespace vl::excel
