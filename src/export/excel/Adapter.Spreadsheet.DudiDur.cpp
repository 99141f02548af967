/*
 * Maps page coordinates to the cells of a workbook and records there which graphic occupies which
 * cells. An item's shape rectangle is turned into rows and columns with fractions into them, and
 * the result goes to FExcelGraphicList, sorted by z-order for the code that writes contents.
 * Tables go further and reshape the grid itself, setting widths, heights and merged cells. Connect
 * creates the objects the other methods use, AddWorkBook sets the factors and limits of the
 * mapping, and AddWorkSheet has to come before a page's items are placed. SaveToFile must run
 * before Disconnect, which drops the workbook.
 */
#include "Adapter.Spreadsheet.DudiDur.h"

#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "ExcelUtils.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.DictInfo.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_SystemUtils.h"
#include "platform/PdfGraphic.h"
#include "platform/TranslateFmtStr.h"
#include "platform/Vellicor.ExportUtils.h"
#include "spreadsheet/DocumentProperties.h"
#include "spreadsheet/WbConsts.h"
#include "spreadsheet/XlsFile.h"
#include "spreadsheet/drawing/UClientAnchor.h"

namespace vl::excel {

namespace {

// The version is held by the library and not by this adapter. AddWorkBook sets it, so the row and
// column limits hold from there on.
bool Is97Limits() { return xls::GetExcelVersion() == xls::TExcelVersion::evExcel97; }

void ExtendBy(TPdfRect& ABox, bool& AEmpty, const TPdfPoint& APoint) {
  // The first point sets the box; growing it from zeros would pull it to the page's origin.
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
  // Control points enclose the curve, so a box made from them can be larger than the drawn line,
  // while flattened points lie on it.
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
  // Ending at the baseline keeps letters that hang below it from pushing the line into the next
  // row.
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
  // These factors turn page units into the sheet's units of width and height. Coordinates are
  // multiplied by them and IndentLeavingRoom divides by FFactorCol, so placing needs a workbook
  // added first.
  FFactorCol = FExcel->ColMultDisplay() * 4 / 3;
  FFactorRow = FExcel->RowMultDisplay() * 4 / 3;
  // Without the system's separators no numbers are looked for, and the cells stay text.
  if (!SystemSeparatorsAvaiable()) FFormatCells = false;
}

void TDudiDurAdapter::AddWorkSheet(int32_t APageNumber, bool AFirstSheet) {
  // The sheet's name is a text of the document: it follows the reader's language.
  const UnicodeString wanted = TranslateFormat(u"Seite %d", {APageNumber});
  const UnicodeString name = UniqueSheetName(*FExcel, wanted, AFirstSheet ? 1 : 0);
  // NewFile made the workbook with one sheet, which the first page takes. A later page adds a
  // sheet at the end, and the last sheet is then the active one.
  if (!AFirstSheet) FExcel->InsertAndCopySheets(0, FExcel->Get_SheetCount() + 1, 1);
  FExcel->Set_ActiveSheet(FExcel->Get_SheetCount());
  FExcel->Set_SheetName(name);
  // Comes before the report of a changed name, so that the warning falls under this sheet.
  FWarnings.BeginSheet(wanted);
  if (name != wanted) FWarnings.Warn(TSheetLimit::slSheetName, 0, 0, name);
  FExcelGraphicList->Clear();
  FTextCells.reset();
}

void TDudiDurAdapter::EndWorkSheet() {
  FExcelGraphicList->Clear();
  FTextCells.reset();
}

void TDudiDurAdapter::SaveToFile(const UnicodeString& AFileName, const UnicodeString& ATargetName) {
  FExcel->Set_ActiveSheet(1);
  const UnicodeString extension = UTF8ToString(std::filesystem::path(StringToUTF8(ATargetName)).extension().string());
  // The ending of the target name decides, as that of AFileName may differ. Case does not matter,
  // and anything but .xls, a missing ending included, gives xlsx.
  const xls::TFileFormats format = LowerCase(extension) == u".xls" ? xls::TFileFormats::ffXls : xls::TFileFormats::ffXlsx;
  FExcel->Save(AFileName, format);
}

void TDudiDurAdapter::SetDocumentInfo(TPdfDictInfo* APdfInfo, const UnicodeString& OriginalFileName) {
  FExcel->SetStandardProperty(xls::pidComments, ExportComment(OriginalFileName));
  // Without document information the properties are still written, as empty texts.
  FExcel->SetStandardProperty(xls::pidKeywords, APdfInfo ? APdfInfo->GetKeywords() : UnicodeString());
  FExcel->SetStandardProperty(xls::pidSubject, APdfInfo ? APdfInfo->GetSubject() : UnicodeString());
  FExcel->SetStandardProperty(xls::pidTitle, APdfInfo ? APdfInfo->GetTitle() : UnicodeString());
}

// One less than the 256 or 16384 columns a sheet has, and the same for the rows below. That leaves
// room for the extra cell that DimRectToExcelRect adds behind a rectangle.
int32_t TDudiDurAdapter::ColumnLimit() const { return Is97Limits() ? 255 : 16383; }
int32_t TDudiDurAdapter::RowLimit() const { return Is97Limits() ? 65535 : 1048575; }

namespace {

// The column or row (from 1) holding AUnits from the grid's start, with the fraction into it; none
// past ALimit, where AUnits keeps what lies beyond.
template <typename Size>
std::optional<TExcelRange> MapToLine(int64_t& AUnits, int32_t ALimit, const Size& ASize) {
  for (int32_t i = 1; i <= ALimit; ++i) {
    const int32_t size = ASize(i);
    if (AUnits < size) return TExcelRange{i, i, static_cast<float>(AUnits) / static_cast<float>(size), 0};
    AUnits -= size;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TExcelRange> TDudiDurAdapter::GetColRange(double ACoordinate) {
  int64_t units = RoundHalfEven(ACoordinate * FFactorCol);
  return MapToLine(units, ColumnLimit(), [this](int32_t c) { return FExcel->GetColWidth(c); });
}

std::optional<TExcelRange> TDudiDurAdapter::GetRowRange(double ACoordinate) {
  int64_t units = RoundHalfEven(ACoordinate * FFactorRow);
  return MapToLine(units, RowLimit(), [this](int32_t r) { return FExcel->GetRowHeight(r); });
}

// Unlike GetColRange and GetRowRange, this gives a line for coordinates past the limit too: the
// last allowed one without a fraction, along with a warning.
TExcelRange TDudiDurAdapter::FittedRange(double ACoordinate, bool AColumn) {
  const int32_t limit = AColumn ? ColumnLimit() : RowLimit();
  int64_t units = RoundHalfEven(ACoordinate * (AColumn ? FFactorCol : FFactorRow));
  const auto size = [this, AColumn](int32_t i) { return AColumn ? FExcel->GetColWidth(i) : FExcel->GetRowHeight(i); };
  if (auto range = MapToLine(units, limit, size)) return *range;
  // The warning estimates the line that would have been needed from the default size, kept at 1 or
  // more for the division. With 500 units left past column 255 and a default width of 100, it
  // names column 261.
  const int32_t line = std::max(AColumn ? FExcel->Get_DefaultColWidth() : FExcel->Get_DefaultRowHeight(), 1);
  FWarnings.Warn(AColumn ? TSheetLimit::slColumns : TSheetLimit::slRows, limit + 1 + units / line,
                 AColumn ? SheetColumnCount(FExcelOutputFormat) : SheetRowCount(FExcelOutputFormat));
  return {limit, limit, 0, 0};
}

TExcelRect TDudiDurAdapter::DimRectToExcelRect(const TPdfRect& ARect) {
  const TExcelRange left = FittedRange(ARect.Left, true), right = FittedRange(ARect.Right, true);
  const TExcelRange top = FittedRange(ARect.Top, false), bottom = FittedRange(ARect.Bottom, false);
  TExcelRect rect;
  rect.ColRange = {left.First, right.First, left.OffsetFirst, right.OffsetFirst};
  rect.RowRange = {top.First, bottom.First, top.OffsetFirst, bottom.OffsetFirst};
  rect.Origin = {rect.ColRange.First, rect.RowRange.First, rect.ColRange.Last, rect.RowRange.Last};
  // Mapping a rectangle has a side effect: the sheet grows to one column and one row past it, so
  // that the cells it names and their neighbours exist.
  AddCellsIfNone(rect.ColRange.Last + 1, rect.RowRange.Last + 1);
  return rect;
}

void TDudiDurAdapter::AddCellsIfNone(int32_t AColumns, int32_t ARows) {
  // Starts behind the existing columns, and below behind the existing rows, so sizes already set,
  // by a table for example, are kept.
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
  // Anchors hold offsets as whole parts, 1024 to a column and 255 to a row: halfway in gives 512
  // and 128. The clamp catches the negative fraction of a shape that begins outside the page.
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
  // As for a single line, the baseline of the last line is the lower edge, so the block does not
  // reach into a row it hardly touches.
  if (region.GetCount() > 0) {
    TCustomGraphic* last = region.GetList(region.GetCount() - 1);
    if (last->FGraphicType == TGraphicType::gtRegion &&
        static_cast<TCustomGraphicRegion*>(last)->FRegionType == TRegionType::rtTextLine)
      rect.Bottom = static_cast<TPdfTextLineRegion*>(last)->GetBaseline().Y;
  }
  return rect;
}

// A text block region counts as text. Other regions, and kinds whose drawing is switched off, give
// gtNone, which makes FillObjectList skip them.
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
  if (!shape) return;
  auto placed = std::make_unique<TExcelGraphic>(DimRectToExcelRect(*shape), *shape, kind, AItem.GetZOrder());
  if (kind == TGraphicType::gtPath) {
    const TPathType type = static_cast<TPdfPath&>(AItem).FPathType;
    // A path that is merely stroked hides nothing behind it, so it takes no part in the search for
    // overlaps.
    placed->SetIsOverlapRelevant(type == TPathType::ptFill || type == TPathType::ptFillStroke);
  }
  if (placed->GetIsOverlapRelevant()) {
    int32_t index = 0;
    // The rectangle is read again on each pass, because ResolveConflict may have changed it.
    while (TExcelGraphic* other = FExcelGraphicList->ConflictWithOverlap(placed->GetExcelRect(), index)) {
      placed->ResolveConflict(*other);
      ++index;
    }
  }
  FExcelGraphicList->Add(std::move(placed));
}

void TDudiDurAdapter::FillObjectList(TCustomGraphicList& AGraphicList) {
  TRowBlocks splits;
  // Goes from the last item to the first. PlaceItem compares with what is already placed, so an
  // item is checked against those behind it in the list; SortZOrder puts the order right at the
  // end.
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
  FTextCells.reset();
}

void TDudiDurAdapter::PlaceTable(TTableElement& ATable) {
  const TExcelRect cells = DimRectToExcelRect(ATable.GetDimRect());
  int32_t c = cells.ColRange.First, r = cells.RowRange.First;
  // A table starting well inside a column needs a gap before it. At 0.4 into a column 1000 wide,
  // that column shrinks to 400 and the table starts in the next one, its left edge unmoved. Up to
  // 0.2 it snaps to the column's start. A column used by an earlier table keeps its width.
  if (cells.ColRange.OffsetFirst > 0.2f && c < ColumnLimit()) {
    if (!FTableColumns.contains(c)) FExcel->SetColWidth(c, RoundHalfEven(FExcel->GetColWidth(c) * cells.ColRange.OffsetFirst));
    ++c;
  }
  if (cells.RowRange.OffsetFirst > 0.2f && r < RowLimit()) {
    if (!FTableRows.contains(r)) FExcel->SetRowHeight(r, RoundHalfEven(FExcel->GetRowHeight(r) * cells.RowRange.OffsetFirst));
    ++r;
  }
  FColOffset = c - 1;
  FRowOffset = r - 1;
  const TTableOnSheet laid = LayTable(ATable, c, r);
  if (laid.Columns.Folded()) FWarnings.Warn(TSheetLimit::slColumns, FColOffset + laid.Columns.Count(), SheetColumnCount(FExcelOutputFormat));
  if (laid.Rows.Folded()) FWarnings.Warn(TSheetLimit::slRows, FRowOffset + laid.Rows.Count(), SheetRowCount(FExcelOutputFormat));
  // Table lines folded onto one sheet line add up there. The sums have 64 bits and are cut to the
  // sheet's maximum when they are applied.
  std::vector<int64_t> heights(static_cast<size_t>(laid.Rows.SheetLines())), widths(static_cast<size_t>(laid.Columns.SheetLines()));
  for (int32_t i = 0; i < laid.Rows.Count(); ++i)
    heights[static_cast<size_t>(laid.Rows.At(i))] += RoundHalfEven(ATable.FRowList[static_cast<size_t>(i)]->FRowHeight * FFactorRow);
  for (int32_t i = 0; i < laid.Columns.Count(); ++i)
    widths[static_cast<size_t>(laid.Columns.At(i))] += RoundHalfEven(ATable.FColumns->GetColumn(i)->GetWidth() * FFactorCol);
  WidenToCellTexts(laid, c, widths);
  for (size_t i = 0; i < heights.size(); ++i) {
    const int32_t row = r + static_cast<int32_t>(i);
    // The first table to use a row sets its height, even below the present one. Later tables can
    // only raise it: 400 followed by 300 stays 400. Columns follow the same rule.
    const int64_t earlier = FTableRows.insert(row).second ? 0 : FExcel->GetRowHeight(row);
    FExcel->SetRowHeight(row, static_cast<int32_t>(std::min<int64_t>(std::max(heights[i], earlier), MaxRowHeight)));
  }
  for (size_t i = 0; i < widths.size(); ++i) {
    const int32_t col = c + static_cast<int32_t>(i);
    const int64_t earlier = FTableColumns.insert(col).second ? 0 : FExcel->GetColWidth(col);
    FExcel->SetColWidth(col, static_cast<int32_t>(std::min<int64_t>(std::max(widths[i], earlier), MaxColumnWidth)));
  }
  for (const TSheetCellGroup& group : laid.Groups)
    if (group.Cells.Right > group.Cells.Left || group.Cells.Bottom > group.Cells.Top)
      FExcel->MergeCells(group.Cells.Top, group.Cells.Left, group.Cells.Bottom, group.Cells.Right);
  TExcelRect placed;
  // Counts at least one line, so that an empty table does not get a range that ends before it
  // starts.
  placed.ColRange = {c, c + std::max(laid.Columns.SheetLines(), 1) - 1, 0, 0};
  placed.RowRange = {r, r + std::max(laid.Rows.SheetLines(), 1) - 1, 0, 0};
  placed.Origin = {placed.ColRange.First, placed.RowRange.First, placed.ColRange.Last, placed.RowRange.Last};
  FExcelGraphicList->Add(std::make_unique<TExcelGraphic>(placed, ATable.GetDimRect(), TGraphicType::gtRegion,
                                                         ATable.GetZOrder()));
}

void TDudiDurAdapter::WidenToCellTexts(const TTableOnSheet& ALaid, int32_t AFirstCol, std::vector<int64_t>& AWidths) const {
  for (const TSheetCellGroup& group : ALaid.Groups) {
    // Texts in cells merged over several columns are left out, as no single column has to hold
    // them.
    if (group.Cells.Right != group.Cells.Left) continue;
    double widest = 0;
    for (const auto& member : group.Members)
      if (const TCellContent* content = member.first->FContent.get())
        for (TCustomGraphic* item : content->FList)
          if (IsRegionOfType(item, TRegionType::rtTextBlock)) {
            const TPdfRect text = item->GetDimRect();
            widest = std::max(widest, text.Right - text.Left);
          }
    if (widest == 0) continue;
    // AWidths counts from the table's first column, hence the difference. PlaceTable calls this
    // before it applies the widths, so the wider value reaches the sheet.
    int64_t& width = AWidths[static_cast<size_t>(group.Cells.Left - AFirstCol)];
    width = std::max(width, static_cast<int64_t>(RoundHalfEven((widest + CellTextPadding) * FFactorCol)));
  }
}

TDudiDurAdapter::TTableOnSheet TDudiDurAdapter::LayTable(TTableElement& ATable, int32_t AFirstCol, int32_t AFirstRow) const {
  TTableOnSheet laid;
  // The second argument is the number of sheet lines from the table's start to the limit, both
  // included: a table starting in column 3 with a limit of 255 has 253.
  laid.Rows = TLineFold(static_cast<int32_t>(ATable.FRowList.size()), RowLimit() - AFirstRow + 1);
  laid.Columns = TLineFold(ATable.FColumns->GetCount(), ColumnLimit() - AFirstCol + 1);
  std::unordered_map<int64_t, size_t> byFirstCell;
  for (size_t i = 0; i < ATable.FRowList.size(); ++i) {
    TTableRow& row = *ATable.FRowList[i];
    const auto rowIndex = static_cast<int32_t>(i);
    int32_t column = 0;
    for (auto& cellPtr : row.FCellList) {
      TTableCell& cell = *cellPtr;
      const int32_t span = std::max(cell.GetColSpan(), 1), rowSpan = std::max(cell.GetRowSpan(), 1);
      const TRect cells{AFirstCol + laid.Columns.At(column), AFirstRow + laid.Rows.At(rowIndex),
                        AFirstCol + laid.Columns.At(column + span - 1), AFirstRow + laid.Rows.At(rowIndex + rowSpan - 1)};
      const TPdfRect page{cell.FCellLeft, row.FRowTop, cell.FCellLeft + cell.FCellWidth, row.FRowTop + cell.GetCellHeight()};
      column += span;
      // Cells folded into one sheet cell share it, and so do cells a row holds past the table's columns.
      const int64_t key = (int64_t{cells.Top} << 32) | static_cast<uint32_t>(cells.Left);
      auto shared = byFirstCell.find(key);
      // Also catches a cell that starts inside the range of the group just before it: with that
      // group on columns 2 to 4, a cell at column 4 joins it. Otherwise two merged ranges would
      // overlap.
      const bool inLeftNeighbour = !laid.Groups.empty() && laid.Groups.back().Cells.Top == cells.Top &&
                                   cells.Left <= laid.Groups.back().Cells.Right;
      if (shared != byFirstCell.end() || inLeftNeighbour) {
        TSheetCellGroup& group = shared != byFirstCell.end() ? laid.Groups[shared->second] : laid.Groups.back();
        group.Cells.Right = std::max(group.Cells.Right, cells.Right);
        group.Cells.Bottom = std::max(group.Cells.Bottom, cells.Bottom);
        group.Members.emplace_back(&cell, page);
        continue;
      }
      // The map keeps positions in Groups and not pointers, since the vector moves its elements
      // when it grows.
      byFirstCell.emplace(key, laid.Groups.size());
      laid.Groups.push_back({cells, {{&cell, page}}});
    }
  }
  return laid;
}

void TDudiDurAdapter::TableGridToSheet(TTableList& ATables) {
  // The marks of used columns and rows cover the tables of one call. Left from an earlier sheet,
  // they would keep a first table from setting its own sizes.
  FTableColumns.clear();
  FTableRows.clear();
  ATables.SortLeftTop();
  for (int32_t i = 0; i < ATables.GetCount(); ++i) PlaceTable(*ATables.GetItem(i));
  FExcelGraphicList->SortZOrder();
}

void TDudiDurAdapter::WriteTableList(TTableList& ATables) {
  if (!FOneSheet || ATables.GetCount() == 0) return;
  // All tables are placed before the first is written, because a later one can still widen columns
  // or raise rows that an earlier one uses.
  TableGridToSheet(ATables);
  for (int32_t i = 0; i < ATables.GetCount(); ++i) WriteTable(ATables.GetItem(i));
}

}  // namespace vl::excel
