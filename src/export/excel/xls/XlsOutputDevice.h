#pragma once
// The cell-grid spreadsheet exporter: every page is rebuilt as a cell grid of its own, in edit mode from
// the texts' positions alone, in cell mode from a point matrix of texts, rules and backgrounds, or in
// multi-page mode with one column layout learnt in a first pass and every page's rows on one sheet.
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "XlsWriter.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/Output.RunFonts.h"
#include "graphic/Graphic.Path.h"
#include "platform/Korvald.Storage.h"

namespace vl {
class TPdfText;
class TPdfTextList;
}  // namespace vl

namespace vl::excel {

enum class TXlsMode : uint8_t { xmBestEdit, xmCell, xmMultiPage };

struct TXlsLineInfo {
  TVisualForm LineForm = TVisualForm::vfHorzLine;
  double LineWidth = 0;
  TColor Color = 0;
  TPdfRect SourceRect;
  int32_t ZOrder = 0;
};

struct TXlsBackground {
  TPdfRect SourceRect;
  TColor Color = 0;
  int32_t ZOrder = 0;
};

struct TXlsEditTextInfo {
  TPdfText* PdfText = nullptr;
  TXlsHorzAlign HorzAlign = TXlsHorzAlign::xhaNone;
  TXlsVertAlign VertAlign = TXlsVertAlign::xvaNone;
  TRect TextRect;
};

struct TXlsEditRowInfo {
  double TopPosSource = 0, BottomPosSource = 0;
  TXlsVertAlign Align = TXlsVertAlign::xvaNone;
  int32_t CharCount = 0;
};

struct TXlsEditColInfo {
  double LeftPosSource = 0, RightPosSource = 0;
  TXlsHorzAlign Align = TXlsHorzAlign::xhaNone;  // none marks a consumed candidate
  int32_t Count = 0;
};

struct TXlsEditOccupyInfo {
  double LeftPosSource = 0, RightPosSource = 0;
  UnicodeString Text;
};

// Matrix values: empty, a line point, an image point, a background (bit 31 with the colour) or a text.
inline constexpr uint32_t XlsMatrixEmpty = 0x7FFFFFFF;
inline constexpr uint32_t XlsMatrixLine = 0x7FFFFFFE;
inline constexpr uint32_t XlsMatrixImage = 0x7FFFFFFD;
inline constexpr uint32_t XlsMatrixBackground = 0x80000000;

// One block addressed as [x × Height + y].
struct TXlsCellMatrix {
  std::vector<uint32_t> Matrix;
  int32_t Width = 0, Height = 0;
  uint32_t& At(int32_t x, int32_t y) {
    return Matrix[static_cast<size_t>(x) * static_cast<size_t>(Height) + static_cast<size_t>(y)];
  }
  uint32_t At(int32_t x, int32_t y) const {
    return Matrix[static_cast<size_t>(x) * static_cast<size_t>(Height) + static_cast<size_t>(y)];
  }
};

inline bool CellIsText(uint32_t AValue) { return AValue < 0x7FFFFFFC; }
inline bool CellIsBackground(uint32_t AValue) { return (AValue & 0x80000000u) != 0; }
inline bool CellIsLine(uint32_t AValue) { return AValue == XlsMatrixLine; }

// The background of a cell range from its grid cells' colours and areas in the order the range visits
// them: the colour of the largest summed area, the first one met on equal areas; white for none.
TColor LargestAreaColor(const std::vector<std::pair<TColor, double>>& ACellAreas);

struct TXlsCellColumnDef {
  int32_t SourceLeft = 0, SourceRight = 0;
  int32_t DestLeft = 0, DestRight = 0;
  TXlsHorzAlign HorzAlign = TXlsHorzAlign::xhaNone;
  bool IsBorderedLeft = false, IsBorderedRight = false;
};

struct TXlsCellSectionDef {
  int32_t SourceTop = 0, SourceBottom = 0;
  int32_t DestTop = 0, DestBottom = 0;
  std::vector<TXlsCellColumnDef> ColumnDefs;
  int32_t ColCount() const { return static_cast<int32_t>(ColumnDefs.size()); }
};

enum class TXlsCellColType : uint8_t { cctLine, cctImageBorder, cctTextColLeft, cctTextColCenter, cctTextColRight };
enum class TXlsCellRowType : uint8_t { crtLine, crtImageBorder, crtTextRow };

struct TXlsCellColInfo {
  int32_t SourceLeft = 0, SourceRight = 0, Width = 0;
  TXlsCellColType ColType = TXlsCellColType::cctLine;
};

struct TXlsCellRowInfo {
  int32_t SourceTop = 0, SourceBottom = 0, Height = 0;
  TXlsCellRowType RowType = TXlsCellRowType::crtLine;
};

struct TXlsCellInfo {
  TRect CellRectSource;
  TRect CellRectDest;
  TXlsVertAlign VertAlign = TXlsVertAlign::xvaNone;
  TXlsHorzAlign HorzAlign = TXlsHorzAlign::xhaNone;
  UnicodeString Text;
  double TextRotation = 0;
  double FontSize = 0;
  UnicodeString FontName;
  TFontStyles FontStyles;
  TColor FontColor = 0;
  TColor BackgroundColor = 0xFFFFFF;
  xlswriter::TXlsBorders Borders;
};

// One grid cell of the cell-mode work array.
struct TText {
  int32_t Index = 0;         // in FCellTextInfos
  int32_t OverlapUnits = 0;  // rows in common with the grid row
};

struct TCell {
  xlswriter::TXlsBorders Borders = xlswriter::XlsBordersEmpty();
  std::vector<TText> Texts;
  bool Processed = false;
  TColor BackgroundColor = 0xFFFFFF;
};

// The cell-mode work array, one vector of (columns + 1) × (rows + 1): a position may map to one past the
// last column or row.
struct TCellGrid {
  std::vector<TCell> Cells;
  int32_t Columns = 0, Rows = 0;  // with the extra one
  TCell& At(int32_t ACol, int32_t ARow) {
    return Cells[static_cast<size_t>(ACol) * static_cast<size_t>(Rows) + static_cast<size_t>(ARow)];
  }
};

// To the nearest integer, halves to even, within AMin..AMax.
int32_t RoundClamped(double AValue, int32_t AMin, int32_t AMax);

// A page whose edit grid holds more texts is written over its first ones: the grid's steps compare
// every text with every other.
inline constexpr int32_t EditMaxTexts = 20000;

// Its published properties, by name through its property table: the caller that chooses format 2
// sets them so.
class TXlsOutputDevice : public TCustomOutputDevice, public TPersistent {
 public:
  TXlsOutputDevice();
  ~TXlsOutputDevice() override;

  UnicodeString GetOutputFileExtension() override;
  bool SavePerPage() override { return FExcelOutputFormat == TExcelOutputFormat::ffCSV; }
  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  void DoBeginPass(TRenderPass APassNo) override;
  void DoEndPass(TRenderPass APassNo) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;

  // Published properties.
  bool GetGrayScale() const { return FGrayScale; }
  void SetGrayScale(bool Value) { FGrayScale = Value; }
  bool GetExportImages() const { return FExportImages; }
  void SetExportImages(bool Value) { FExportImages = Value; }
  bool GetNative() const { return FNative; }
  void SetNative(bool Value) { FNative = Value; }
  TExcelOutputFormat GetExcelOutputFormat() const { return FExcelOutputFormat; }
  void SetExcelOutputFormat(TExcelOutputFormat Value) { FExcelOutputFormat = Value; }
  bool GetFormatCells() const { return FFormatCells; }
  void SetFormatCells(bool Value) { FFormatCells = Value; }
  int32_t GetPrecision() const;
  void SetPrecision(int32_t Value);
  bool GetMultiPage() const { return FMode == TXlsMode::xmMultiPage; }
  void SetMultiPage(bool Value);
  const TPropertyTable* GetPropertyTable() const override;

  TXlsMode GetMode() const { return FMode; }
  double GetPrecisionValue() const { return FPrecision; }
  xlswriter::TCustomExcelAdapter* GetExcelAdapter() const { return FExcel.get(); }
  // A writer of the caller's instead of the workbook's.
  void SetExcelAdapter(std::unique_ptr<xlswriter::TCustomExcelAdapter> AAdapter) { FExcel = std::move(AAdapter); }

  // One page's grid written from the given texts, with the lines and backgrounds collected.
  void WritePageGrid(TPdfTextList& ATexts);

  // Line and background collection.
  void WriteElements(TCustomGraphicRegion& ARegion, int32_t ADepth = 0);
  void WritePath(TPdfPath& APath);
  void WriteTablePaths(const TPdfRect& ATable);
  void WriteStroke(TPdfPath& APath);
  void WriteFill(TPdfPath& APath);

  std::set<const TPdfPath*> FWrittenPaths;  // of the page, each recorded once
  std::vector<TXlsLineInfo> FLineInfos;
  std::vector<TXlsBackground> FBackgrounds;
  std::vector<TXlsEditTextInfo> FEditTextInfos;
  std::vector<TXlsEditColInfo> FEditColInfos;
  std::vector<TXlsEditRowInfo> FEditRowInfos;
  std::vector<std::vector<TXlsEditOccupyInfo>> FEditOccupyInfosArray;  // [column][row]
  TXlsCellMatrix FCellMatrix;
  std::vector<TPdfText*> FCellTextInfos;
  std::vector<TXlsCellInfo> FCellInfos;
  std::vector<TXlsCellColInfo> FCellColInfos;
  std::vector<TXlsCellRowInfo> FCellRowInfos;
  std::vector<TXlsCellSectionDef> FCellSectionDefs;
  std::vector<int32_t> FCellMainSections;
  std::vector<TXlsCellColumnDef> FMultiMainSectionDef;
  int32_t FMultiOffsetRow = 0;

  // Edit mode.
  void EditTakeOverTexts(TPdfTextList& ATexts);
  void EditSearchRows();
  void EditSortRows();
  void EditReduceRows();
  void EditSummerizeRows();
  void EditSearchHorzAligns();
  void EditSearchColumns();
  void EditSummerizeColumns();
  void EditSortColumns();
  void EditOccupyCells();
  void EditBlurCells();
  void EditSetColumnWidths();
  void EditSetRowHeights();
  void EditGetDocumentSeparators();
  bool EditSetTexts();
  int32_t EditSearchCol(int32_t AKind, double APosition) const;
  int32_t EditSearchRow(int32_t AKind, double APosition) const;

  // Cell mode: the point matrix.
  void CellTakeOverTexts(TPdfTextList& ATexts);
  bool CellGetMatrixDimensions();
  void CellFillMatrix(bool AByHeights, bool ABlur);
  void CellSkeleton();
  void CellSmoothEdges();
  void CellTextBlur(bool AByHeights);
  void CellSearchUnderlinedText();
  void CellSearchTextLines();
  // Sections and alignments.
  void CellGetSections();
  bool CellGetNextSection(int32_t AStart, int32_t& ATop, int32_t& ABottom) const;
  std::vector<TXlsCellColumnDef> CellColumnDefs(int32_t ATop, int32_t ABottom) const;
  bool CellCanMergeSections(const TXlsCellSectionDef& A, const TXlsCellSectionDef& B) const;
  std::vector<int32_t> CellGetMainSections() const;
  void CellSetMainSectionAligns();
  TXlsHorzAlign CellGetHorzAlign(const TRect& ARect, bool AByMainSections, int32_t ALeftCol, int32_t ARightCol) const;
  TXlsVertAlign CellGetVertAlign(const TRect& ARect) const;
  // Grid columns and rows.
  void CellSearchCells();
  void MultiPassOneSearchColumns();
  void MultiCopyColumnsToCell();
  void CellSearchLines();
  void CellCalcColumns();
  void CellSearchTextRows();
  void CellCalcRows();
  int32_t CellGetDestLeftCol(int32_t X, int32_t X2) const;
  int32_t CellGetDestRightCol(int32_t X) const;
  int32_t CellGetDestTopRow(int32_t Y, bool ANearest = false) const;
  int32_t CellGetDestBottomRow(int32_t Y, bool ANearest = false) const;
  void CellGetDestSections();
  int32_t CellGetSectionByPosition(int32_t X, int32_t Y, int32_t& AColumn) const;
  // Cell contents and output.
  void CellGetDestCells();
  void CellReduceRows();
  void CellSetColWidths();
  void CellSetRowHeights(int32_t AFirst, int32_t ALast, int32_t AOffset);
  void CellGetDocumentSeparators();
  bool CellSetTexts(int32_t AFirst, int32_t ALast, int32_t AOffset);
  bool MultiGetTopBottomRow(int32_t& AFirst, int32_t& ALast) const;

 private:
  // The text's font at the size, in the family and style a reader has: a workbook carries no programs.
  xlswriter::TXLSFont ReaderFont(const TPdfText& AText, double ASize) const;
  void WriteEditPage(TPdfTextList& ATexts);
  void WriteCellPage(TPdfTextList& ATexts);
  void WriteMultiPage(TPdfTextList& ATexts);
  void BeginMultiSecondPass();
  // The learnt columns' widths on the sheet the rows go to.
  void SetMultiColumnWidths();
  void ResetPageObjects(bool ASections);
  // One round of column grouping and overlap resolution over the candidates.
  std::vector<TXlsEditColInfo> EditColumnRound(std::vector<TXlsEditColInfo> ACandidates) const;
  void EditWidenRight(TXlsEditTextInfo& AInfo);
  void EditWidenLeft(TXlsEditTextInfo& AInfo);
  bool MatrixTooLarge(int64_t AWidth, int64_t AHeight);
  void PaintRect(const TPdfRect& ARect, uint32_t AValue, bool AOnlyBackgrounds);
  void PaintText(int32_t AIndex, bool AByHeights);
  void EmptyText(int32_t AIndex);
  void DilateTexts();
  void BlurTextsRight(bool AByHeights);
  void AddTextLine(const std::vector<int32_t>& ARun);
  bool RowHasText(int32_t Y) const;
  bool RowIsLine(int32_t Y) const;
  int32_t NextRow(int32_t AStart, int32_t AClass) const;
  bool LineOverBand(int32_t X, int32_t ATop, int32_t ABottom) const;
  // Line and text points of a column within rows ATop..ABottom.
  void ColumnCounts(int32_t X, int32_t ATop, int32_t ABottom, int32_t& ALines, int32_t& ATexts) const;
  void CountColumns();
  bool ExistsVertLinesInSection(const TXlsCellSectionDef& ASection) const;
  void CellCalculateCells(TCellGrid& AGrid);
  void CellFillCellInfos(TCellGrid& AGrid);
  void CellLinePoint(TCellGrid& AGrid, int32_t X, int32_t Y);
  void CellBackgroundPoint(TCellGrid& AGrid, int32_t X, int32_t Y);
  void CellTextPoint(TCellGrid& AGrid, int32_t X, int32_t Y);
  TRect CellSectionRect(int32_t I, int32_t J, TXlsHorzAlign& AAlign, bool& ABordered) const;
  void CombineCellRectTexts(TCellGrid& AGrid, TXlsCellInfo& AInfo, std::vector<bool>& AUsed) const;
  TRect CellMatrixRect(const TRect& ARange) const;
  int32_t MainColumnCount() const;
  std::vector<bool> FMatrixRowText, FMatrixRowLine;  // the row classes of the painted matrix
  std::vector<int32_t> FColumnLines, FColumnTexts;    // per column the points up to each row, while sectioning

  std::unique_ptr<xlswriter::TCustomExcelAdapter> FExcel;
  mutable TRunFonts FRunFonts;  // a cache: each text's font described once
  TXlsMode FMode = TXlsMode::xmBestEdit;
  double FPrecision = 5.0;
  bool FGrayScale = false;
  bool FExportImages = false;
  bool FNative = false;
  TExcelOutputFormat FExcelOutputFormat = TExcelOutputFormat::ffXLS97;
  bool FFormatCells = true;
};

// Makes the cell-grid device the one of output format 2.
void RegisterXlsOutputDevice();

}  // namespace vl::excel
