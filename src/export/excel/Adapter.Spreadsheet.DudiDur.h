#pragma once
// The spreadsheet adapter that builds the workbook through the workbook interface: the page is laid on
// the sheet's cell grid, tables become formatted cells, text blocks cell values with rich text, paths
// autoshapes and images PNG pictures anchored to the cells they cover.
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "Adapter.Spreadsheet.h"
#include "ExcelObjects.h"
#include "export/pipeline/Output.RunFonts.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.Text.h"
#include "platform/PdfGraphic.h"
#include "graphic/TableRegion.h"
#include "spreadsheet/CellValue.h"
#include "spreadsheet/RichString.h"
#include "spreadsheet/WbFormat.h"
#include "spreadsheet/drawing/UShapeDef.h"
#include "spreadsheet/drawing/UShapeFill.h"

namespace vl {
class TPdfText;
class TPdfTextRunProperties;
}  // namespace vl

namespace vl::xls {
class TXlsFile;
class TClientAnchor;
}  // namespace vl::xls

namespace vl::excel {

inline bool IsRegionOfType(TCustomGraphic* AItem, TRegionType AType) {
  return AItem->FGraphicType == TGraphicType::gtRegion && static_cast<TCustomGraphicRegion*>(AItem)->FRegionType == AType;
}

// Deeper nested regions are skipped.
inline constexpr int32_t MaxRegionDepth = 256;

// Blocks made of a text block's items, which they do not own: emptied before they are freed, as a
// region frees its lines whether it owns them or not.
class TRowBlocks {
 public:
  TRowBlocks() = default;
  TRowBlocks(TRowBlocks&&) = default;
  TRowBlocks& operator=(TRowBlocks&&) = default;
  ~TRowBlocks();
  TPdfTextBlockRegion& Add(const TPdfTextBlockRegion& ALike);

  std::vector<std::unique_ptr<TPdfTextBlockRegion>> Blocks;
};

class TDudiDurAdapter : public TCustomExcelAdapter {
 public:
  TDudiDurAdapter();
  ~TDudiDurAdapter() override;

  bool Connect() override;
  void Disconnect() override;
  void AddWorkBook(const UnicodeString& ABookName) override;
  void AddWorkSheet(int32_t APageNumber, bool AFirstSheet) override;
  void EndWorkSheet() override;
  void SaveToFile(const UnicodeString& AFileName, const UnicodeString& ATargetName) override;
  void SetPageDimensions() override {}
  void SetDocumentInfo(TPdfDictInfo* APdfInfo, const UnicodeString& OriginalFileName) override;
  void TableGridToSheet(TTableList& ATables) override;
  void WriteTable(TTableElement* ATable) override;
  void WriteTableList(TTableList& ATables) override;
  void WriteImage(TPdfImage& AImage) override;
  void WriteShapePath(TPdfPath& APath) override;
  void WriteTextBlock(TPdfTextBlockRegion& ATextBlock) override;
  void WriteAnnotation(TCustomGraphicAnnotation& AAnotation) override;
  void FillObjectList(TCustomGraphicList& AGraphicList) override;

  // The workbook while connected.
  xls::TXlsFile* GetExcel() const { return FExcel.get(); }
  TExcelGraphicList* GetExcelGraphicList() const { return FExcelGraphicList.get(); }

  // Grid mapping, open for tests.
  std::optional<TExcelRange> GetColRange(double ACoordinate);
  std::optional<TExcelRange> GetRowRange(double ACoordinate);
  // Coordinates past the sheet's last column or row land in it.
  TExcelRect DimRectToExcelRect(const TPdfRect& ARect);
  xls::TClientAnchor ExcelRectToAnchor(const TExcelRect& ARect) const;
  static std::optional<TPdfRect> GetShapeRect(TCustomGraphic& AItem);
  TGraphicType GetExcelGraphicType(TCustomGraphic* AItem) const;
  // The rows of a text block, each a block of its own that does not own the items.
  TRowBlocks SplitTextBlock(TPdfTextBlockRegion& ATextBlock);

  double FFactorCol = 1;
  double FFactorRow = 1;

 private:
  TRunFonts FRunFonts;  // each run's font described once
  // One cell of the sheet and the table cells that land in it, with their rectangles on the page.
  struct TSheetCellGroup {
    TRect Cells;  // first column, first row, last column, last row
    std::vector<std::pair<TTableCell*, TPdfRect>> Members;
  };
  // A table's rows and columns laid from a first sheet column and row onto what the sheet holds.
  struct TTableOnSheet {
    TLineFold Rows, Columns;
    std::vector<TSheetCellGroup> Groups;
  };

  int32_t ColumnLimit() const;
  int32_t RowLimit() const;
  void AddCellsIfNone(int32_t AColumns, int32_t ARows);
  void PlaceItem(TCustomGraphic& AItem);
  // The column or row of a coordinate; past the sheet's last one, that one.
  TExcelRange FittedRange(double ACoordinate, bool AColumn);
  void PlaceTable(TTableElement& ATable);
  TTableOnSheet LayTable(TTableElement& ATable, int32_t AFirstCol, int32_t AFirstRow) const;
  // Points: the margins a reader leaves beside a cell's text, and a step of indent (three blanks of
  // the sheet's default font).
  static constexpr double CellTextPadding = 6;
  static constexpr double IndentStep = 7.5;
  // A column narrower than its widest text shows its figures as "###": the text and the cell's margins
  // fit.
  void WidenToCellTexts(const TTableOnSheet& ALaid, int32_t AFirstCol, std::vector<int64_t>& AWidths) const;
  // Tables
  void WriteCells(TTableElement& ATable);
  void WriteTableCell(const TSheetCellGroup& AGroup);
  void SetExcelCellBorders(TTableCell& ACell, xls::TWbFormat& AFormat);
  void WriteExcelCellShape(TCustomGraphic& AItem, int32_t ACol, const TPdfRect& ACellRect, int32_t ARow);
  // Texts
  void InternalWriteTextBlock(TPdfTextBlockRegion& ABlock, const TExcelGraphic& APlaced);
  void TextBlockToCell(TPdfTextBlockRegion& ABlock, const TExcelRect& ARect);
  // AIndent, or less where the columns would leave a figure of AFigureWidth points no room beside it.
  uint8_t IndentLeavingRoom(const TExcelRange& ACols, double AFigureWidth, uint8_t AIndent) const;
  void TextBlockToParagraphs(TPdfTextBlockRegion& ABlock, const TExcelGraphic& APlaced);
  xls::TCellValue GetFormattedCellContent(xls::TWbFormat& AFormat);
  // The part of a text that a cell holds; the rest waits for WriteOverflow.
  xls::TRichString CellPart(const xls::TRichString& AText);
  // The rest of the last text cut by CellPart, in the first empty cells of the column from the row on.
  void WriteOverflow(int32_t AFromRow, int32_t ACol);
  xls::TRichString WriteTextWithRTFRuns(int32_t APlainLength);
  const TPdfText* FirstContentText() const;
  // Whether a text of the content runs raised or lowered, as a footnote mark beside a figure does.
  bool ContentHasOffsetRun() const;
  // Shapes and pictures
  void InternalWriteImage(TPdfImage& AImage, const TExcelGraphic& APlaced);
  void InternalWritePath(TPdfPath& APath, const TExcelGraphic& APlaced);
  // Fills under text: a shape in the drawing layer would hide the text of the cells below it, so an
  // opaque filled rectangle that texts drawn after it share cells with becomes those cells' fill.
  bool FillCellsUnderText(TPdfPath& APath, const TExcelGraphic& APlaced);
  // The highest z-order of a text in each cell (tables count as drawn above every fill).
  const std::unordered_map<int64_t, int32_t>& TextCells();
  // The default format with the fill that the cell already has.
  xls::TWbFormat DefaultFormatWithFill(int32_t ARow, int32_t ACol) const;

  std::unique_ptr<xls::TXlsFile> FExcel;
  std::unique_ptr<TExcelGraphicList> FExcelGraphicList;
  int32_t FColOffset = 0;
  int32_t FRowOffset = 0;
  std::unique_ptr<TCustomGraphicList> FTextContent;
  bool FIsInsideTable = false;
  bool FIsMultiContentCell = false;
  std::vector<UnicodeString> FOverflow;
  std::optional<std::unordered_map<int64_t, int32_t>> FTextCells;
  // The columns and rows a table of the sheet sized: a later table there keeps the room they need.
  std::unordered_set<int32_t> FTableColumns, FTableRows;
};

// Every segment of every subpath, in order.
TPdfShapes PathSegments(const TPdfPath& APath);
xls::TLineDashing GetLineDash(const TDash& ADash, double AScaleX);
xls::IShapeLinePtr GetPathLineProperties(TPdfPath& APath, double AScaleX);
xls::IShapeFillPtr GetPathFillProperties(TPdfPath& APath);
std::unique_ptr<xls::TShapePath> CreateShapePath(TPdfPath& APath, const TPdfRect& AFrame, double AFactorCol,
                                                 double AFactorRow);

// The Excel font of a text run: a workbook carries no font programs, so its family is one a reader has.
xls::TWbFont PropertiesToFont(const TPdfTextRunProperties& ARun, TRunFonts& AFonts);
xls::TWbBorderStyle GetBorderStyle(TTableBorderStyle AStyle, float AWidth);
xls::TExcelColor ExcelRgb(TColor AColor);

}  // namespace vl::excel
