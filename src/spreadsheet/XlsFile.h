#pragma once
// The workbook object: owns the workbook model, creates new workbooks of every generation, opens and
// saves by format or file-name extension, and carries the file-level state the model does not hold.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "CellAddress.h"
#include "CellList.h"
#include "CommentProperties.h"
#include "DataValidationList.h"
#include "DocumentProperties.h"
#include "ExcelFile.h"
#include "FormulaCalculation.h"
#include "HLinkList.h"
#include "HtmlText.h"
#include "NameList.h"
#include "Ole2Properties.h"
#include "PageSetup.h"
#include "PaperDimensions.h"
#include "ProtectionRecords.h"
#include "RichString.h"
#include "SheetInfo.h"
#include "TextRecognition.h"
#include "UImageProperties.h"
#include "UXlsEscher.h"
#include "WbApplyFormat.h"
#include "Workbook.h"

namespace vl::xls {

class TEscherOPTRecord;
// The chart model is not built: no chart is ever handed out.
class IXlsChart;
class TNoteRecord;
class TExcelObjectList;

class TXlsFile : public TExcelFile {
 public:
  static constexpr int32_t kMaxSheetCount = 65531;

  TXlsFile();
  explicit TXlsFile(bool allow_overwriting_files);
  // Opens the file with automatic format detection.
  explicit TXlsFile(const UnicodeString& file_name);
  // A literal name must not turn into the overwrite permission.
  explicit TXlsFile(const char16_t* file_name) : TXlsFile(UnicodeString(file_name)) {}
  ~TXlsFile() override;

  // Files.
  using TExcelFile::NewFile;
  using TExcelFile::Open;
  using TExcelFile::Save;
  void NewFile(int32_t sheet_count, TExcelFileFormat generation) override;
  void Open(TStream& stream, TFileFormats format) override;
  void Open(const UnicodeString& file_name, TFileFormats format) override;
  // To a temporary file beside the target, renamed over it only once the whole save succeeded.
  void Save(const UnicodeString& file_name, TFileFormats format) override;
  void Save(TStream& stream, TFileFormats format) override;
  // By the extension: the given format unless automatic, else the extension's, else the default one.
  TFileFormats GetFileFormat(const UnicodeString& file_name, TFileFormats format) const;
  bool GetFileIsTemplate(const UnicodeString& file_name) const;
  bool PendingRecalc() const;
  // xeInvalidSheetNumber outside 1 .. SheetCount.
  void CheckSheet(int32_t sheet) const;
  TWorkbook& Workbook() const { return *workbook_; }
  // Bytes that depend only on the workbook's content, to compare workbooks by: the other streams in
  // path order (property sets and macro project left out), the macro data and the BIFF8 records in
  // their repeatable form; with the flag also without write access, selections, windows and the BOF's
  // version.
  void SaveForHashing(TStream& stream, bool without_view);
  // The model of a workbook object, none for another kind of workbook.
  static TWorkbook* GetWorkbook(TExcelFile* file) {
    auto* xls = dynamic_cast<TXlsFile*>(file);
    return xls ? xls->workbook_.get() : nullptr;
  }
  // A copy that shares the workbook model, the settings and the protection, with this object's file
  // state; the light clone is marked as one.
  std::unique_ptr<TExcelFile> MemberwiseClone() const override;
  std::unique_ptr<TXlsFile> LightClone() const;

  // Sheets.
  using TExcelFile::GetSheetIndex;
  using TExcelFile::InsertAndCopySheets;
  int32_t GetSheetIndex(const UnicodeString& name, bool raise_when_missing) const override;
  UnicodeString GetSheetName(int32_t sheet) const override;
  TXlsSheetVisible GetSheetVisible(int32_t sheet) const override;
  void InsertAndCopySheets(int32_t copy_from, int32_t insert_before, int32_t count, TExcelFile* source) override;
  void ClearSheet() override;
  void DeleteSheet(int32_t count) override;
  bool GetSheetSelected(int32_t sheet) const override;
  void SetSheetSelected(int32_t sheet, bool selected) override;
  TSheetType GetSheetType(int32_t sheet) const override;

  // Workbook and sheet properties.
  bool Get_XlsxExtraCompatibility() const { return xlsx_extra_compatibility_; }
  void Set_XlsxExtraCompatibility(bool value) { xlsx_extra_compatibility_ = value; }
  const UnicodeString& Get_ActiveFileName() const { return active_file_name_; }
  void Set_ActiveFileName(const UnicodeString& name) { active_file_name_ = name; }
  bool Get_IsXltTemplate() const;
  void Set_IsXltTemplate(bool value);
  int32_t Get_ActiveSheet() const { return active_sheet_; }
  void Set_ActiveSheet(int32_t sheet);
  UnicodeString Get_ActiveSheetByName() const { return Get_SheetName(); }
  void Set_ActiveSheetByName(const UnicodeString& name) { Set_ActiveSheet(GetSheetIndex(name)); }
  int32_t Get_SheetCount() const;
  int32_t Get_SheetCountVisible() const;
  UnicodeString Get_SheetName() const;
  void Set_SheetName(const UnicodeString& name);
  TXlsSheetVisible Get_SheetVisible() const;
  void Set_SheetVisible(TXlsSheetVisible visible);
  int32_t Get_SheetZoom() const;
  void Set_SheetZoom(int32_t zoom);
  int32_t Get_FirstSheetVisible() const;
  void Set_FirstSheetVisible(int32_t sheet);
  bool Get_ShowGridLines() const;
  void Set_ShowGridLines(bool value);
  bool Get_AllowEnteringEmptyStrings() const { return settings_->AllowEnteringEmptyStrings; }
  void Set_AllowEnteringEmptyStrings(bool value) { settings_->AllowEnteringEmptyStrings = value; }
  bool Get_AllowEnteringUnknownFunctionsAndNames() const { return allow_unknown_functions_; }
  void Set_AllowEnteringUnknownFunctionsAndNames(bool value) { allow_unknown_functions_ = value; }
  int32_t Get_FormatCount() const;
  int32_t Get_FontCount() const;
  TWbFont Get_GetDefaultFont() const;
  int32_t Get_StyleCount() const;
  int32_t Get_RowCount() const;
  int32_t Get_ColCount() const;
  int32_t Get_DefaultRowHeight() const;
  void Set_DefaultRowHeight(int32_t height);
  int32_t Get_DefaultColWidth() const;
  void Set_DefaultColWidth(int32_t width);
  int32_t Get_PrintScale() const;
  void Set_PrintScale(int32_t scale);
  bool Get_OptionsDates1904() const;
  void Set_OptionsDates1904(bool value);
  bool Get_OptionsR1C1() const;
  void Set_OptionsR1C1(bool value);
  int32_t Get_RecalcMode() const { return recalc_mode_; }
  void Set_RecalcMode(int32_t mode);
  int32_t Get_RecalcVersion() const { return settings_->RecalcVersion; }
  void Set_RecalcVersion(int32_t version) { settings_->RecalcVersion = version; }
  bool Get_NeedsRecalc() const { return needs_recalc_; }
  void Set_NeedsRecalc(bool value);
  bool Get_Recalculating() const { return recalculating_; }
  TFileFormats Get_FileFormatWhenOpened() const { return file_format_when_opened_; }
  double Get_WidthCorrection() const { return width_correction_; }
  void Set_WidthCorrection(double value);
  double Get_HeightCorrection() const { return height_correction_; }
  void Set_HeightCorrection(double value);
  double Get_Linespacing() const { return line_spacing_; }
  void Set_Linespacing(double value) { line_spacing_ = value; }
  double Get_CellMarginFactor() const { return cell_margin_factor_; }
  void Set_CellMarginFactor(double value) { cell_margin_factor_ = value; }
  int32_t Get_ScreenScaling() const { return screen_scaling_; }
  void Set_ScreenScaling(int32_t value);
  // Under the object's lock; formulas kept as text without tokens are not calculated.
  void Recalc(bool forced = true);

  // Cell values.
  using TExcelFile::GetCellValue;
  using TExcelFile::SetCellValue;
  TCellValue GetCellValue(int32_t row, int32_t col, int32_t& xf) const override;
  TCellValue GetCellValue(int32_t sheet, int32_t row, int32_t col, int32_t& xf) const override;
  void SetCellValue(int32_t row, int32_t col, const TCellValue& value, int32_t xf) override;
  void SetCellValue(int32_t sheet, int32_t row, int32_t col, const TCellValue& value, int32_t xf) override;
  // The value of the index-th existing cell of the row (1-based); xeInvalidColumn past the row's cells.
  TCellValue GetCellValueIndexed(int32_t sheet, int32_t row, int32_t index, int32_t& xf) const;
  // The value the text stands for: number, percentage, currency, Boolean, date or text; the XF gets a
  // format that shows it so.
  // The culture texts are recognised in.
  TConversionCulture& Culture() { return culture_; }
  TCellValue ConvertString(const TRichString& text, int32_t& xf, const std::vector<UnicodeString>* date_formats = nullptr);
  void SetCellFromString(int32_t row, int32_t col, const TRichString& text, int32_t xf,
                         const std::vector<UnicodeString>* date_formats = nullptr);

  // Rows, columns and merged cells. Heights in twips (at most 8192), widths in 1/256 of a character.
  int32_t GetRowHeight(int32_t row) const;
  int32_t GetRowHeight(int32_t sheet, int32_t row, bool hidden_is_zero) const;
  void SetRowHeight(int32_t row, int32_t height);
  int32_t GetColWidth(int32_t col, bool hidden_is_zero = false) const;
  int32_t GetColWidth(int32_t sheet, int32_t col, bool hidden_is_zero) const;
  void SetColWidth(int32_t col, int32_t width);
  void SetColWidth(int32_t first_col, int32_t last_col, int32_t width);
  int32_t DefaultRowHeightVisual(bool use_font) const;
  bool GetRowHidden(int32_t row) const;
  void SetRowHidden(int32_t row, bool hidden);
  bool GetColHidden(int32_t col) const;
  void SetColHidden(int32_t col, bool hidden);
  bool GetAutoRowHeight(int32_t row) const;
  void SetAutoRowHeight(int32_t row, bool automatic);
  void SetRowFormat(int32_t row, int32_t xf, bool reset_cells = true);
  void SetColFormat(int32_t col, int32_t xf, bool reset_cells = true);
  int32_t GetRowOptions(int32_t row) const;
  void SetRowOptions(int32_t row, int32_t options);
  bool IsEmptyRow(int32_t row) const;
  int32_t ColCountInRow(int32_t row) const;
  // The column of the index-th cell of the row; 0 when there is none.
  int32_t ColFromIndex(int32_t row, int32_t index) const;
  // 1 + the place of the column among the row's cells; 0 for a row that does not exist.
  int32_t ColToIndex(int32_t row, int32_t col) const;
  void MarkRowForAutofit(int32_t row, bool autofit, double adjustment);
  void MarkColForAutofit(int32_t col, bool autofit, double adjustment);
  bool IsRowMarkedForAutofit(int32_t row) const;
  bool IsColMarkedForAutofit(int32_t col) const;
  // Rows and columns fitted to their cells' text on the active sheet (rows and columns 1-based); manual
  // row heights are fitted only when asked to, and strings are left out of column widths when asked to.
  void AutofitRow(int32_t first_row, int32_t last_row, bool include_manual_rows, const TAutofitSettings& settings);
  void AutofitCol(int32_t first_col, int32_t last_col, bool ignore_strings, const TAutofitSettings& settings);
  // Column-width units and twips per screen pixel on the active sheet.
  double ColMultDisplay();
  double RowMultDisplay();
  void AutofitRowsOnWorkbook(bool include_manual_rows, const TAutofitSettings& settings);
  // The marked rows, then the marked columns, with the settings stored with their marks.
  void AutofitMarkedRowsAndCols(bool include_manual_rows, bool ignore_strings, TAutofitSettings settings);
  void MergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
  void UnMergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
  // The merged range holding the cell, 1-based; the cell itself outside every merged range.
  TXlsCellRange CellMergedBounds(int32_t row, int32_t col) const;
  int32_t Get_CellMergedListCount() const;
  TXlsCellRange CellMergedList(int32_t index) const;

  // Formats, fonts and colours.
  TWbFormat GetFormat(int32_t xf) const override;
  int32_t AddFormat(const TWbFormat& format) override;
  void SetFormat(int32_t index, const TWbFormat& format);
  int32_t GetCellFormat(int32_t row, int32_t col) const override;
  int32_t GetCellFormat(int32_t sheet, int32_t row, int32_t col) const override;
  void SetCellFormat(int32_t row, int32_t col, int32_t xf);
  void SetCellFormat(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t xf);
  void SetCellFormat(int32_t row1, int32_t col1, int32_t row2, int32_t col2, const TWbFormat& format,
                     const TWbApplyFormat& apply, bool exterior_borders);
  int32_t GetRowFormat(int32_t row) const override;
  int32_t GetColFormat(int32_t col) const override;
  TWbFont GetFont(int32_t index) const;
  void SetFont(int32_t index, const TWbFont& font);
  int32_t AddFont(const TWbFont& font);
  // Styles by their 1-based place in the style list, or by name.
  UnicodeString GetStyleName(int32_t number) const;
  TWbFormat GetStyle(int32_t number) const;
  // A built-in style name not in the list gives that style's default format; as a cell format the
  // result inherits from the style.
  TWbFormat GetStyle(const UnicodeString& name, bool as_cell_format = false) const;
  void SetStyle(const UnicodeString& name, const TWbFormat& format);
  void RenameStyle(const UnicodeString& old_name, const UnicodeString& new_name);
  void DeleteStyle(const UnicodeString& name);
  int32_t GetColorPaletteVersion() const;
  using TExcelFile::GetColorPalette;
  TUIColor GetColorPalette(int32_t index) const override;
  void SetColorPalette(int32_t index, TUIColor color);
  int32_t NearestColorIndex(TUIColor color);
  // Entries 0 to 2 of the usage array count as used; a colour missing from the palette takes the nearest
  // free entry.
  int32_t NearestColorIndex(TUIColor color, std::vector<bool>& used);

  // Pictures and drawing objects of the active sheet; indexes and anchors are 1-based.
  using TExcelFile::AddImage;
  void AddImage(const TBytes& data, TXlsImgType type, const TImageProperties& properties) override;
  int32_t Get_ImageCount() const;
  int32_t Get_ObjectCount() const;
  UnicodeString GetImageName(int32_t index) const;
  IImagePropertiesPtr GetImageProperties(int32_t index) const;
  void DeleteImage(int32_t index);
  // Writes the stored picture into the stream.
  TXlsImgType GetImage(int32_t index, TStream& stream) const;
  // The picture becomes the drawing's blank one; the object stays.
  void ClearImage(int32_t index);
  // Empty bytes remove the background.
  void SetSheetBackground(const TBytes& picture);
  // Bitmaps as PNG; Unrecognised and no bytes without a background.
  TBytes GetSheetBackground(TXlsImgType& type) const;
  // 0 when the picture is among no objects, or the object shows no picture.
  int32_t ImageIndexToObjectIndex(int32_t index) const;
  int32_t ObjectIndexToImageIndex(int32_t index) const;
  UnicodeString GetObjectName(int32_t index) const;
  int64_t GetObjectShapeId(int32_t index) const;
  // -1 when no object has the id.
  int32_t FindObjectByShapeId(int64_t shape_id) const;
  TClientAnchor GetObjectAnchor(int32_t index, const UnicodeString& path) const;
  // The object with its children, every anchor 1-based; the full form adds the shape options.
  IShapePropertiesPtr GetObjectProperties(int32_t index, const UnicodeString& path, bool full) const;
  // None when no object has the id.
  IShapePropertiesPtr GetObjectPropertiesByShapeId(int64_t shape_id, bool full) const;
  // (object index, shape id) of every object in the range.
  void GetObjectsInRange(const TXlsCellRange& range, TExcelObjectList& objects) const;
  void SetObjectName(int32_t index, const UnicodeString& path, const UnicodeString& name);
  void SetObjectText(int32_t index, const UnicodeString& path, const TRichString& text);
  // One option of the shape; an object without options is left alone. A number is stored in 16.16 fixed
  // point; the Boolean form sets the bit and its use bit (bit + 16) of a Boolean group.
  void SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, int64_t value);
  void SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, double value);
  void SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, int32_t bit, bool value);
  void SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, const UnicodeString& value);
  void DeleteObject(int32_t index, const UnicodeString& path);

  // Comments of the active sheet. Rows and columns are 1-based, and so is a comment's place within its
  // row ("CommentIndex"); an empty author is none.
  int32_t Get_CommentRowCount() const;
  int32_t CommentCountRow(int32_t row) const;
  TRichString GetCommentRow(int32_t row, int32_t index) const;
  int32_t GetCommentRowCol(int32_t row, int32_t index) const;
  // An empty text for a cell without a comment.
  TRichString GetComment(int32_t row, int32_t col) const;
  // Properties given replace the comment's box and drop its author; else only the text changes.
  void SetCommentRow(int32_t row, int32_t index, const TRichString& text, const TCommentProperties* properties,
                     bool remove_when_empty);
  // Without properties a new comment gets the standard box.
  void SetComment(int32_t row, int32_t col, const TRichString& text, const UnicodeString& author,
                  const TCommentProperties* properties, bool remove_when_empty);
  // A plain text is written in the font of new comments.
  void SetComment(int32_t row, int32_t col, const UnicodeString& text, const UnicodeString& author,
                  const TCommentProperties* properties, bool remove_when_empty) {
    SetComment(row, col, TRichString(text, GetNewCommentRuns()), author, properties, remove_when_empty);
  }
  void SetComment(int32_t row, int32_t col, const char16_t* text, const UnicodeString& author,
                  const TCommentProperties* properties, bool remove_when_empty) {
    SetComment(row, col, UnicodeString(text), author, properties, remove_when_empty);
  }
  // One run from the first character in Tahoma, 9 points, black.
  static TRTFRunList GetNewCommentRuns();
  // None when the cell has no comment.
  ICommentPropertiesPtr GetCommentPropertiesRow(int32_t row, int32_t index) const;
  ICommentPropertiesPtr GetCommentProperties(int32_t row, int32_t col) const;
  void SetCommentPropertiesRow(int32_t row, int32_t index, const TCommentProperties& properties);
  void SetCommentProperties(int32_t row, int32_t col, const TCommentProperties& properties);

  // Range copies, deletions and moves; ranges 1-based, either corner first. Insert modes: 0 and 1 overwrite
  // by rows or columns, 2 and 3 insert whole rows or columns, 4 and 5 shift the range's cells down or
  // right. Copy mode 2 only inserts. A source workbook copies block by block from its sheet.
  void InsertAndCopyRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t count,
                          int32_t insert_mode, int32_t copy_mode, TXlsFile* source = nullptr, int32_t source_sheet = 0);
  void DeleteRange(const TXlsCellRange& range, int32_t insert_mode);
  void DeleteRange(int32_t first_sheet, int32_t last_sheet, const TXlsCellRange& range, int32_t insert_mode,
                   bool clear_formats);
  void MoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t insert_mode,
                 bool arrange_other_sheets = false);

  // Pictures and drawing objects, continued. With `object_index` the index is an object's, and a path
  // may name a shape inside it.
  // Empty bytes give the blank picture.
  void SetImage(int32_t index, const TBytes& data, TXlsImgType type, bool object_index, const UnicodeString& path);
  // The anchor (1-based), the shape name and the alternative text of the picture.
  void SetImageProperties(int32_t index, const TImageProperties& properties);
  // A picture that shows cells is rendered first, which no engine does yet.
  TXlsImgType GetImage(int32_t index, const UnicodeString& path, TStream& stream, bool object_index) const;
  // "@" and the name when exactly one shape has it, else empty.
  UnicodeString FindObjectPath(const UnicodeString& shape_name) const;
  void SetObjectAnchor(int32_t index, const UnicodeString& path, const TClientAnchor& anchor);
  // A link of the shape, as a click (or hover) option takes it.
  void SetObjectProperty(int32_t index, const UnicodeString& path, int32_t option, const THyperLink& link);

 private:
  TEscherOPTRecord* PictureOptions(int32_t index, const UnicodeString& path, bool object_index) const;
  // End of pictures and drawing objects, continued.

 public:
  // Rows, columns and merged cells, continued.
  int32_t GetRowHeight(int32_t row, bool hidden_is_zero) const { return hidden_is_zero && GetRowHidden(row) ? 0 : GetRowHeight(row); }
  bool GetRowHidden(int32_t sheet, int32_t row) const;
  void SetColHidden(int32_t first_col, int32_t last_col, bool hidden);
  int32_t GetRowFormat(int32_t sheet, int32_t row) const;
  int32_t GetColFormat(int32_t sheet, int32_t col) const;
  // The flagged members of the format go into the row's (column's) format; with the flag also into each
  // of its cells.
  void SetRowFormat(int32_t row, const TWbFormat& format, bool apply_to_cells, const TWbApplyFormat& apply);
  void SetColFormat(int32_t first_col, int32_t last_col, int32_t xf, bool reset_cells);
  void SetColFormat(int32_t col, const TWbFormat& format, bool apply_to_cells, const TWbApplyFormat& apply);
  int32_t GetColOptions(int32_t col) const;
  void SetColOptions(int32_t col, int32_t options);
  // The settings of the source's columns, their formats made this workbook's, from the destination on.
  void CopyColFormats(const TXlsFile& source, int32_t source_sheet, int32_t first_col, int32_t last_col,
                      int32_t dest_col);
  // Runs of columns with equal settings, numbered from 1.
  std::vector<TColumnBlock> GetColumnBlocks(int32_t sheet, int32_t first_col, int32_t last_col) const;
  int32_t GetRowCount(int32_t sheet) const;
  int32_t GetColCount(int32_t sheet, bool include_formats) const;
  bool IsNotFormattedCol(int32_t col) const;
  int32_t ColCountInRow(int32_t sheet, int32_t row) const;
  int32_t ColFromIndex(int32_t sheet, int32_t row, int32_t index) const;
  int32_t ColToIndex(int32_t sheet, int32_t row, int32_t col) const;
  // Without the checks, and objects are not put back.
  void SetColWidthInternal(int32_t col, int32_t width) { current_sheet_->SetColWidth(col - 1, width); }
  // Every merged range inside the rectangle, or only those wholly inside.
  void UnMergeAllCellsInRange(int32_t row1, int32_t col1, bool fully_inside, int32_t row2, int32_t col2);
  // The merged range at the position (from 0), which moves on; an unset range after the last.
  TXlsCellRange CellMergedNext(int32_t& position) const;
  // The box of the cell's comment fitted to its text; a positive ratio reshapes it towards that width to
  // height. A cell without a comment is left alone.
  void AutofitComment(int32_t row, int32_t col, bool keep_minimum_height, double width_to_height,
                      double extra_pixels = 4, double height_factor = 1);

 private:
  // Objects that neither move nor size with their cells keep their place on the active sheet.
  void RestoreObjectSizes();
  // The columns of the 0-based range of the sheet, offset, with their formats mapped.
  void CopyColumnSettings(const TSheet& from, const TXlsCellRange& range, int32_t col_offset,
                          std::vector<int32_t>& formats, const TXlsFile& source);
  // End of rows, columns and merged cells, continued.

 public:
  // Formats, styles, colours, the theme and conditional formats, continued.
  UnicodeString GetFormatString(int32_t xf) const;
  // 0 (general) for a cell without a valid XF.
  THWbAlignment GetFormatHorizontalAlign(int32_t row, int32_t col) const;
  // Whether the cell's XF wraps its text, aligns it horizontally as given or stacks it; false without a
  // valid XF.
  bool GetFormatWraps(int32_t row, int32_t col, THWbAlignment alignment) const;
  // The level of the row- and column-level kinds (1 and 2) is 1-based.
  static UnicodeString GetBuiltInStyleName(int32_t kind, int32_t level);
  // Kind 0 and false for a name that is no built-in style's.
  static bool TryGetBuiltInStyleType(const UnicodeString& name, int32_t& kind, int32_t& level);
  bool PaletteContainsColor(const TExcelColor& color) const;
  // The palette is rewritten so that the colours the cell formats use are in it.
  void OptimizeColorPalette();
  TDrawingColor GetColorTheme(TThemeColor index) const;
  // The theme is written again at the next save.
  void SetColorTheme(TThemeColor index, const TDrawingColor& color);
  // The scheme colour nearest in hue and saturation, with the tint that gives its luminance.
  TThemeColor NearestColorTheme(TUIColor color, double& tint) const;
  // The major (minor) font of the theme; none for the other kinds.
  const TThemeFont* GetThemeFont(TFontScheme kind) const;
  void SetThemeFont(TFontScheme kind, const TThemeFont& font);
  IThemePtr GetTheme() const;
  const IThemePtr& GetThemeNoClone() const;
  void SetTheme(const IThemePtr& theme);
  // The conditional formats of the active sheet, numbered from 1 ("ConditionalFormatIndex"). The rules
  // are the conditional-format engine's, which is not built: what needs it raises after the checks.
  struct TConditionalFormat {
    std::vector<TXlsCellRange> Ranges;  // 1-based
  };
  int32_t Get_ConditionalFormatCount() const;
  TConditionalFormat GetConditionalFormat(int32_t index) const;
  void SetConditionalFormat(int32_t index, const TConditionalFormat& format);
  int32_t AddConditionalFormat(const TConditionalFormat& format);
  void RemoveConditionalFormat(int32_t index);
  void ClearConditionalFormatsInSheet();
  // Unchanged on a sheet without conditional formats.
  TWbFormat ConditionallyModifyFormat(const TWbFormat& format, int32_t row, int32_t col) const;
  // feNoOpenFile, then feInvalidRange ("nil") for an unset range, feInvalidRow and feInvalidColumn.
  void CheckRanges(const std::vector<TXlsCellRange>& ranges) const;

 private:
  TWbFormat CellXFFormat(int32_t row, int32_t col, bool& valid) const;
  // Where each conditional format of the active sheet starts in its record list.
  std::vector<int32_t> ConditionalFormatStarts() const;
  void CheckConditionalFormatIndex(int32_t index) const;
  void ThemeChanged();
  // End of formats, continued.

 public:
  // Cell values, continued. Number formats render values in the general form only, and name no colour.
  using TExcelFile::GetStringFromCell;
  TCellValue GetCellValueIndexed(int32_t row, int32_t index, int32_t& xf) const {
    return GetCellValueIndexed(active_sheet_, row, index, xf);
  }
  // The cell's XF, 0 where it has none or one outside the list, and the colour the format names.
  TRichString GetStringFromCell(int32_t row, int32_t col, int32_t& xf, TUIColor& color) const override;
  // The cell's current format stays.
  void SetCellFromString(int32_t row, int32_t col, const TRichString& text,
                         const std::vector<UnicodeString>* date_formats = nullptr) {
    SetCellFromString(row, col, text, -1, date_formats);
  }
  // On the cell's visible format below XF 0, else on the XF's.
  void SetCellFromHtml(int32_t row, int32_t col, int32_t xf, const UnicodeString& html);
  // A formula shows its text only with ShowFormulaText.
  UnicodeString GetHtmlFromCell(int32_t row, int32_t col, THtmlVersion version) const;
  // Copy modes as for range copies; a source that is no workbook object does nothing.
  void CopyCell(TExcelFile* source, int32_t source_sheet, int32_t copy_mode, int32_t source_row, int32_t source_col,
                int32_t dest_row, int32_t dest_col, int32_t dest_sheet);
  // End of cell values, continued.

  // Sheets, continued. A source of another workbook is copied through its cells, formats and objects; the
  // active sheet keeps its number, and the current sheet follows the shifted list.
  // The sheets of that workbook given, in order before the position, with their names.
  void InsertAndCopySheets(const std::vector<int32_t>& sheets, int32_t insert_before, TExcelFile* source);
  // 1 + the place of the sheet with the identifier, 0 when none has it.
  int32_t GetSheetIndexFromID(const TSheet::TGuid& guid) const;
  int32_t PartialSheetCount() const;
  // The extern-sheet entry of formulas: its book (-1 for this workbook) and 0-based sheets, and with
  // the names asked for the sheet and file names.
  struct TExternSheetSheets {
    int32_t FirstSheet = 0, LastSheet = 0;
    bool IsExternal = false;
    int32_t ExternalBook = -1;
    UnicodeString FirstSheetName, LastSheetName, FileName;
  };
  TExternSheetSheets GetSheetsFromExternSheet(int32_t extern_sheet, bool with_names) const;
  // Manual page breaks of the active sheet after the 1-based row or column; the flag is stored with it.
  bool HasHPageBreak(int32_t row) const;
  bool HasVPageBreak(int32_t col) const;
  void InsertHPageBreak(int32_t row, bool flag = false);
  void InsertVPageBreak(int32_t col, bool flag = false);
  void DeleteHPageBreak(int32_t row);
  void DeleteVPageBreak(int32_t col);
  void ClearPageBreaks();
  // Levels 0 .. 2147483647 ("Level"); with replace the level is set, else only raised.
  void KeepRowsTogether(int32_t first_row, int32_t last_row, int32_t level, bool replace);
  void KeepColsTogether(int32_t first_col, int32_t last_col, int32_t level, bool replace);
  int32_t GetKeepRowsTogether(int32_t row) const;
  int32_t GetKeepColsTogether(int32_t col) const;
  bool HasKeepRowsTogether() const;
  bool HasKeepColsTogether() const;
  // Checked here and handed to the render factory, whose stand-in raises.
  void AutoPageBreaks(int32_t percent_of_used_sheet, int32_t page_scale);

 private:
  // One copy of the source's sheet into the new sheet at the 1-based position, through its cells.
  void CopySheetFrom(TXlsFile& source, int32_t source_sheet, int32_t position);
  // The header and footer pictures of the source's 1-based sheet onto the active sheet.
  void CopyHeaderImages(const TXlsFile& source, int32_t source_sheet);
  // The links wholly inside the 0-based range of the sheet onto the active sheet, offset.
  void CopyHyperlinks(const TSheet& from, const TXlsCellRange& range, int32_t row_offset, int32_t col_offset);
  // End of sheets, continued.

 public:
  // The rest of the workbook and sheet properties. Those of the active sheet check for an open file.
  TExcelFileFormat Get_ExcelFileFormat() const;
  UnicodeString Get_SheetCodeName() const;
  // xeRenameCodeNameWithMacros when the workbook holds macros; an empty name removes the code name.
  void Set_SheetCodeName(const UnicodeString& name);
  TSheet::TGuid Get_SheetID() const;
  TExcelColor Get_SheetTabColor() const;
  void Set_SheetTabColor(const TExcelColor& color);
  TSheetView Get_SheetView() const;
  void Set_SheetView(const TSheetView& view);
  bool Get_ShowGridHeadings() const;
  void Set_ShowGridHeadings(bool value);
  bool Get_ShowFormulaText() const;
  void Set_ShowFormulaText(bool value);
  TExcelColor Get_GridLinesColor() const;
  void Set_GridLinesColor(const TExcelColor& color);
  // False without a sheet.
  bool Get_HideZeroValues() const;
  void Set_HideZeroValues(bool value);
  TSheetType Get_SheetType() const;
  // The option flags of the sheet's window, and of the workbook window.
  int32_t Get_SheetOptions() const;
  void Set_SheetOptions(int32_t options);
  int32_t Get_SheetWindowOptions() const;
  void Set_SheetWindowOptions(int32_t options);
  int32_t Get_HPageBreakCount() const;
  int32_t Get_VPageBreakCount() const;
  TWbFont Get_GetDefaultFontNormalStyle() const;
  // The last column with settings, plus 1, and the columns of the cells alone.
  int32_t Get_ColFormatCount() const;
  int32_t Get_ColCountOnlyData() const;
  bool Get_DefaultRowHeightAutomatic() const;
  void Set_DefaultRowHeightAutomatic(bool value);
  bool Get_DefaultRowHidden() const;
  void Set_DefaultRowHidden(bool value);
  // Which of entries 0 .. 56 the formats, fonts, fills and borders use.
  std::vector<bool> Get_GetUsedPaletteColors() const;
  // The default header (footer); setting it sets the default, even-page and first-page ones.
  UnicodeString Get_PageHeader() const;
  void Set_PageHeader(const UnicodeString& text);
  UnicodeString Get_PageFooter() const;
  void Set_PageFooter(const UnicodeString& text);
  bool Get_PrintGridLines() const;
  void Set_PrintGridLines(bool value);
  bool Get_PrintHeadings() const;
  void Set_PrintHeadings(bool value);
  bool Get_PrintHCentered() const;
  void Set_PrintHCentered(bool value);
  bool Get_PrintVCentered() const;
  void Set_PrintVCentered(bool value);
  bool Get_PrintToFit() const;
  void Set_PrintToFit(bool value);
  int32_t Get_PrintCopies() const;
  void Set_PrintCopies(int32_t copies);
  int32_t Get_PrintXResolution() const;
  void Set_PrintXResolution(int32_t dpi);
  int32_t Get_PrintYResolution() const;
  void Set_PrintYResolution(int32_t dpi);
  int32_t Get_PrintPaperSize() const;
  void Set_PrintPaperSize(int32_t paper);
  int32_t Get_PrintOptions() const;
  void Set_PrintOptions(int32_t options);
  bool Get_PrintLandscape() const;
  void Set_PrintLandscape(bool value);
  // None when the numbering is automatic.
  std::optional<int32_t> Get_PrintFirstPageNumber() const;
  void Set_PrintFirstPageNumber(std::optional<int32_t> page);
  int32_t Get_PrintNumberOfHorizontalPages() const;
  void Set_PrintNumberOfHorizontalPages(int32_t pages);
  int32_t Get_PrintNumberOfVerticalPages() const;
  void Set_PrintNumberOfVerticalPages(int32_t pages);
  // The paper of the paper size, else the one a Windows device mode among the printer settings names;
  // cleared when neither gives a size.
  TPaperDimensions Get_PrintPaperDimensions() const;
  bool Get_OutlineSummaryRowsBelowDetail() const;
  void Set_OutlineSummaryRowsBelowDetail(bool value);
  bool Get_OutlineSummaryColsRightToDetail() const;
  void Set_OutlineSummaryColsRightToDetail(bool value);
  bool Get_OutlineAutomaticStyles() const;
  void Set_OutlineAutomaticStyles(bool value);
  // The user name of the write-access record; without the record empty, and setting it does nothing.
  UnicodeString Get_WriteAccess() const;
  void Set_WriteAccess(const UnicodeString& name);
  // False while no core properties exist; setting makes them from the property sets first.
  bool Get_PreserveCreationDate() const;
  void Set_PreserveCreationDate(bool value);
  bool Get_PreserveModifiedDate() const;
  void Set_PreserveModifiedDate(bool value);
  int32_t Get_ChartCount() const;
  bool Get_OptionsSaveExternalLinkValues() const;
  void Set_OptionsSaveExternalLinkValues(bool value);
  bool Get_OptionsPrecisionAsDisplayed() const;
  void Set_OptionsPrecisionAsDisplayed(bool value);
  bool Get_OptionsForceFullRecalc() const;
  void Set_OptionsForceFullRecalc(bool value);
  bool Get_OptionsAutoCompressPictures() const;
  void Set_OptionsAutoCompressPictures(bool value);
  bool Get_OptionsCheckCompatibility() const;
  void Set_OptionsCheckCompatibility(bool value);
  bool Get_OptionsBackup() const;
  void Set_OptionsBackup(bool value);
  int32_t Get_OptionsMultithreadRecalc() const;
  void Set_OptionsMultithreadRecalc(int32_t threads);
  bool Get_OptionsFullRecalcOnLoad() const;
  int32_t Get_OptionsFullRecalcOnLoadMode() const;
  void Set_OptionsFullRecalcOnLoadMode(int32_t mode);
  bool Get_OptionsRecalcCircularReferences() const;
  void Set_OptionsRecalcCircularReferences(bool value);
  int32_t Get_OptionsRecalcMaxIterations() const;
  void Set_OptionsRecalcMaxIterations(int32_t count);
  double Get_OptionsRecalcMaxChange() const;
  void Set_OptionsRecalcMaxChange(double change);
  int32_t Get_OptionsRecalcMode() const;
  void Set_OptionsRecalcMode(int32_t mode);
  double Get_HeadingColWidth() const { return heading_col_width_; }
  void Set_HeadingColWidth(double value) { heading_col_width_ = value; }
  double Get_HeadingRowHeight() const { return heading_row_height_; }
  void Set_HeadingRowHeight(double value) { heading_row_height_ = value; }

 private:
  TWindow2Record& ActiveWindow2() const;
  TSetupRecord& ActiveSetup() const;
  // The globals, after the open-file check.
  TWorkbookGlobals& OpenGlobals() const;
  TCoreFileProps& EnsureCoreProps();
  double heading_col_width_ = 0;
  double heading_row_height_ = 0;
  // End of the rest of the workbook and sheet properties.

 public:
  // Form controls, object order and rendering. Objects 1-based on the active sheet; anchors 1-based.
  TCellAddress GetObjectLinkedCell(int32_t index, const UnicodeString& path) const;
  void SetObjectLinkedCell(int32_t index, const UnicodeString& path, const TCellAddress& cell);
  // An empty value without a linked cell, or when it names a sheet that does not exist.
  TCellValue GetLinkedValue(int32_t index, const UnicodeString& path, bool& has_link) const;
  // Without store the linked cell is emptied; its format stays.
  void SetLinkedValue(int32_t index, const UnicodeString& path, bool store, const TCellValue& value);
  TCellAddressRange GetObjectInputRange(int32_t index, const UnicodeString& path) const;
  void SetObjectInputRange(int32_t index, const UnicodeString& path, const TCellAddressRange& range);
  // The name of the macro the control runs; empty without one.
  UnicodeString GetObjectMacro(int32_t index, const UnicodeString& path) const;
  // A name the workbook lacks is added as a blank workbook name; none removes the macro.
  void SetObjectMacro(int32_t index, const UnicodeString& path, const std::optional<UnicodeString>& macro);
  TSpinProperties GetObjectSpinProperties(int32_t index, const UnicodeString& path) const;
  void SetObjectSpinProperties(int32_t index, const UnicodeString& path, const TSpinProperties& properties);
  // The linked cell decides when it can; else the state the control stores.
  TCheckboxState GetCheckboxState(int32_t index, const UnicodeString& path) const;
  void SetCheckboxState(int32_t index, const UnicodeString& path, TCheckboxState state);
  bool GetRadioButtonState(int32_t index, const UnicodeString& path) const;
  void SetRadioButtonState(int32_t index, const UnicodeString& path, bool selected);
  int32_t GetObjectSelection(int32_t index, const UnicodeString& path) const;
  void SetObjectSelection(int32_t index, const UnicodeString& path, int32_t selected);
  int32_t GetObjectSpinValue(int32_t index, const UnicodeString& path) const;
  void SetObjectSpinValue(int32_t index, const UnicodeString& path, int32_t value);
  // Each gives the new object's index; feParamNull for a null anchor, before the open-file check.
  int32_t AddCheckbox(const TClientAnchor* anchor, const TRichString& text, TCheckboxState state,
                      const TCellAddress& linked_cell, const UnicodeString& name);
  int32_t AddRadioButton(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name);
  int32_t AddGroupBox(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name);
  int32_t AddComboBox(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                      const TCellAddressRange& input_range, int32_t selected);
  int32_t AddListBox(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                     const TCellAddressRange& input_range, int32_t selection_type, int32_t selected);
  // Not printed; outlined in the window text colour; runs the macro when one is named.
  int32_t AddButton(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name,
                    const std::optional<UnicodeString>& macro = std::nullopt);
  int32_t AddLabel(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name);
  int32_t AddSpinner(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                     const TSpinProperties& spin);
  int32_t AddScrollBar(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                       const TSpinProperties& spin);
  void SendToBack(int32_t index);
  void BringToFront(int32_t index);
  void SendForward(int32_t index);
  void SendBack(int32_t index);
  // Checked here and handed to the render factory, whose stand-in raises.
  void RenderObject(int32_t index);
  void RenderCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
  void CellRangeDimensions(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
  void RenderObjectAsSVG(int32_t index);

 private:
  TMsObj* ControlObj(int32_t index, const UnicodeString& path) const;
  int32_t AddControl(const TClientAnchor* anchor, TFormControl control);
  int32_t LinkedSheet(const TCellAddress& cell) const;
  void LinkSpinControl(int32_t index, const TCellAddress& linked_cell, const TSpinProperties& spin);
  void LinkListControl(int32_t index, const TCellAddress& linked_cell, const TCellAddressRange& input_range,
                       int32_t selected);

 public:
  // Data validations, hyperlinks, outline and subtotals of the active sheet; rows, columns and indexes
  // 1-based. Validation formulas are kept as texts.
  void ClearDataValidation();
  void ClearDataValidation(const TXlsCellRange& range);
  void AddDataValidation(const TXlsCellRange& range, const TDataValidationInfo& info);
  // An empty info and an unset range when no rule holds the cell.
  void GetDataValidation(int32_t row, int32_t col, TDataValidationInfo& info, TXlsCellRange& range) const;
  int32_t Get_DataValidationCount() const;
  TDataValidationInfo GetDataValidationInfo(int32_t index) const;
  std::vector<TXlsCellRange> GetDataValidationRanges(int32_t index) const;
  int32_t Get_HyperLinkCount() const;
  THyperLink GetHyperLink(int32_t index) const;
  void SetHyperLink(int32_t index, const THyperLink& link);
  TXlsCellRange GetHyperLinkCellRange(int32_t index) const;
  void SetHyperLinkCellRange(int32_t index, const TXlsCellRange& range);
  void AddHyperLink(const TXlsCellRange& range, const THyperLink& link);
  void DeleteHyperLink(int32_t index);
  // The range grown to the merged areas at its corners, 0-based.
  TXlsCellRange ExpandAndDecRange(const TXlsCellRange& range) const;
  int32_t GetRowOutlineLevel(int32_t row) const;
  int32_t GetColOutlineLevel(int32_t col) const;
  // Levels 0 to 7 ("OutlineLevel").
  void SetRowOutlineLevel(int32_t first_row, int32_t last_row, int32_t level);
  void SetColOutlineLevel(int32_t first_col, int32_t last_col, int32_t level);
  // Shows levels below `level` (1 to 8); the state marks the nodes: 0 unchanged, 1 collapsed, 2 expanded.
  void CollapseOutlineRows(int32_t level, int32_t state, int32_t first_row, int32_t last_row);
  void CollapseOutlineCols(int32_t level, int32_t state, int32_t first_col, int32_t last_col);
  bool IsOutlineNodeRow(int32_t row) const;
  bool IsOutlineNodeCol(int32_t col) const;
  // A node whose detail is all hidden; one without detail counts as collapsed.
  bool IsOutlineNodeCollapsedRow(int32_t row) const;
  bool IsOutlineNodeCollapsedCol(int32_t col) const;
  void CollapseOutlineNodeRow(int32_t row, bool collapse);
  void CollapseOutlineNodeCol(int32_t col, bool collapse);
  using TSubtotalFormatFunction = std::function<TWbFormat(const TWbFormat&, const TCellValue&)>;
  using TGrandtotalFormatFunction = std::function<TWbFormat(const TWbFormat&)>;
  using TSubtotalCaptionFunction = std::function<UnicodeString(const TCellValue&)>;
  struct TSubtotalFormats {
    TSubtotalFormatFunction Row, Caption, Value;
    TGrandtotalFormatFunction GrandRow, GrandCaption, GrandValue;
  };
  // A subtotal row after each group of equal values in the group-by column, with "=Subtotal(...)"
  // formulas; an unset range is the used sheet. Stops at the first empty group-by cell.
  void Subtotal(const TXlsCellRange& range, int32_t group_by_col, int32_t function, const std::vector<int32_t>& total_cols,
                const TSubtotalCaptionFunction& caption, const UnicodeString& grand_total_caption,
                const TSubtotalFormats& formats = {});
  // The cell's visible format with the style bits added to its font, passed through the function.
  TWbFormat GetSubtotalFormat(int32_t row, int32_t col, const TSubtotalFormatFunction& function, uint16_t style) const;
  TWbFormat GetGrandtotalFormat(int32_t row, int32_t col, const TGrandtotalFormatFunction& function, uint16_t style) const;

 private:
  int32_t OutlineLevel(bool cols, int32_t position) const;
  bool SummaryAfterDetail(bool cols) const;
  bool IsOutlineNode(bool cols, int32_t position) const;
  bool IsOutlineNodeCollapsed(bool cols, int32_t position) const;
  void CollapseOutline(bool cols, int32_t level, int32_t state, int32_t first, int32_t last);
  void CollapseOutlineNode(bool cols, int32_t position, bool collapse);
  void CollapseOutlineLine(bool cols, int32_t position, int32_t level, int32_t state);
  void ExpandGroup(bool cols, bool summary_after, bool make_visible, int32_t& position, int32_t level);
  void SetOutlineLineVisible(bool cols, int32_t position, bool clear_collapsed);
  // One subtotal or grand-total row inserted at the 1-based row.
  void InsertSubtotalRow(int32_t row);
  void WriteTextFormula(int32_t row, int32_t col, const UnicodeString& text, const TWbFormat& format);

 public:
  // Protection, selection and panes. Passwords are kept as their 16-bit hash only; ranges, cells and the
  // protected-range index are 1-based, panes 0 to 3.
  // No password removes both the write protection and the file sharing.
  void SetModifyPassword(const std::optional<UnicodeString>& password, bool recommend_read_only,
                         const UnicodeString& user_name);
  bool Get_HasModifyPassword() const;
  bool Get_RecommendReadOnly() const;
  void Set_RecommendReadOnly(bool value);
  void SetWorkbookProtection(const UnicodeString& password, const TWorkbookProtectionOptions& options);
  bool Get_HasWorkbookPassword() const;
  TWorkbookProtectionOptions Get_WorkbookProtectionOptions() const;
  void Set_WorkbookProtectionOptions(const TWorkbookProtectionOptions& options);
  void SetSharedWorkbookProtection(const UnicodeString& password, const TSharedWorkbookProtectionOptions& options);
  bool Get_HasSharedWorkbookPassword() const;
  TSharedWorkbookProtectionOptions Get_SharedWorkbookProtectionOptions() const;
  void Set_SharedWorkbookProtectionOptions(const TSharedWorkbookProtectionOptions& options);
  void SetSheetProtection(const UnicodeString& password, const TSheetProtectionOptions& options);
  bool Get_HasSheetPassword() const;
  TSheetProtectionOptions Get_SheetProtectionOptions() const;
  void Set_SheetProtectionOptions(const TSheetProtectionOptions& options);
  int32_t GetProtectedRangeCount() const;
  TProtectedRange GetProtectedRange(int32_t index) const;
  void AddProtectedRange(const TProtectedRange& range);
  void DeleteProtectedRange(int32_t index);
  void ClearProtectedRanges();
  // No ranges select A1.
  void SelectCells(const std::vector<TXlsCellRange>& ranges);
  std::vector<TXlsCellRange> GetSelectedCells() const;
  void ScrollWindow(int32_t pane, int32_t row, int32_t col);
  TCellAddress GetWindowScroll(int32_t pane) const;
  // An unset cell unfreezes.
  void FreezePanes(const TCellAddress& cell);
  // 1, 1 when nothing is frozen.
  TCellAddress GetFrozenPanes() const;
  // Offsets in the units of the window record; none of either removes the split.
  void SplitWindow(int32_t x, int32_t y);
  // The horizontal and vertical offsets as Row and Col.
  TCellRowAndCol GetSplitWindow() const;

  // Document properties: the ids of the summary property set as they are, those of the document summary
  // set plus 65535. Set values live in the file properties, which only the XLSX writer saves; an .xls
  // keeps the property sets of its other streams.
  UnicodeString GetStandardProperty(TPropertyId id) const override;
  // Empty when the property set is missing.
  UnicodeString GetStandardOLEProperty(TPropertyId id) const;
  // Every id of the field table is stored, settable or not; other ids are ignored.
  void SetStandardProperty(TPropertyId id, const UnicodeString& value) override;
  std::vector<TPropertyId> GetUsedStandardProperties(bool only_settable) const override;
  static bool IsPropSeteable(TPropertyId id);
  std::vector<UnicodeString> GetAllCustomProperties() const override;
  // The empty property for a name not held.
  TDocumentCustomProperty GetCustomProperty(const UnicodeString& name) const override;
  // An empty value removes the property; a new one takes the next free id from 2 on.
  void SetCustomProperty(const UnicodeString& name, TDocumentCustomPropertyType kind,
                         const UnicodeString& value) override;
  // Also takes both property sets out of the other streams.
  void RemoveAllProperties() override;
  const TFileProps& FileProps() const { return *file_props_; }
  // The compound file kept beside the BIFF8 records; no loader fills it, so tests set it.
  const RawByteString& OtherStreams() const { return other_streams_; }
  void SetOtherStreams(RawByteString image);

  // Charts, search, sort, auto-filters, tables, custom XML and macros. Rows, columns and indexes are
  // 1-based. Charts, search and sort need engines that are not built: GetChart answers none after its
  // checks, and Find, Replace and Sort raise that they are not available.
  std::shared_ptr<IXlsChart> GetChart(int32_t object_index, const UnicodeString& object_path) const;
  TCellAddress Find(const TCellValue& value, const TXlsCellRange& range, const TCellAddress& start, int32_t options) const;
  int32_t Replace(const TCellValue& value, const TCellValue& new_value, const TXlsCellRange& range, int32_t options);
  void Sort(const TXlsCellRange& range, bool by_rows, const std::vector<int32_t>& keys,
            const std::vector<int32_t>& orders, bool flag);
  void SetAutoFilter(int32_t row, int32_t first_col, int32_t last_col);
  void RemoveAutoFilter();
  bool HasAutoFilter() const;
  bool HasAutoFilter(int32_t row, int32_t col) const;
  // Unset without an auto-filter.
  TXlsCellRange GetAutoFilterRange() const;
  int32_t Get_TableCountInWorkbook() const;
  int32_t Get_TableCountInSheet() const;
  TTableDefinition GetTable(int32_t index) const;
  // None for a name the workbook does not hold.
  std::optional<TTableDefinition> GetTable(const UnicodeString& name) const;
  // feTableNotFound for a name the workbook does not hold.
  int32_t GetTableSheet(const UnicodeString& name) const;
  bool HasTable(const UnicodeString& name) const;
  // Empty when no table of the sheet holds the cell.
  UnicodeString GetTableName(int32_t sheet, int32_t row, int32_t col) const;
  // The header cells of the active sheet name the columns; xeInvalidName for an empty or used name.
  void AddTable(const TTableDefinition& definition);
  void DeleteTable(const UnicodeString& name);
  void DeleteAllTablesInSheet();
  int32_t Get_CustomXmlPartCount() const;
  void AddCustomXmlPart(const TCustomXmlPart& part);
  TCustomXmlPart GetCustomXmlPart(int32_t index) const;
  void RemoveCustomXmlPart(int32_t index);
  bool HasMacros() const;
  bool HasMacroXlsm() const { return !macro_data_.empty(); }
  // The macro project bytes, or a compound file of the "_VBA_PROJECT_CUR" storage of the other streams;
  // empty without either.
  RawByteString GetMacroData() const;
  // None changes nothing.
  void SetMacrodata(const std::optional<RawByteString>& data);
  void RemoveMacros();
  // Calculation and references.
 public:
  // Without the lock and the no-file test.
  void InternalRecalc(bool forced, TUnsupportedFormulaList* unsupported);
  // Unsupported formulas are collected, not raised; NeedsRecalc stays as it was.
  std::unique_ptr<TUnsupportedFormulaList> RecalcAndVerify();
  // An empty value for a cell without a formula.
  TCellValue RecalcCell(int32_t sheet, int32_t row, int32_t col, bool forced);
  TCellValue RecalcExpression(const UnicodeString& expression, bool forced);
  TCellValue RecalcRange(const UnicodeString& range, bool forced);
  void CleanFlags();
  void SetRecalculating(bool value) { recalculating_ = value; }
  void PushCalcState(const TCalcState& state, bool flag);
  void PopCalcState();
  // A new state with an empty stack when none is pushed.
  TCalcStateAndStack CurrentCalcState() const;
  // None ends collecting.
  void SetUnsupportedFormulaList(TUnsupportedFormulaList* list) { unsupported_ = list; }
  bool DoingRecalcVerify() const { return unsupported_ != nullptr; }
  void SetUnsupportedFormulaCellAddress(const TCellAddress& cell);
  void AddUnsupported(int32_t kind, const UnicodeString& text);
  // Scope 0 is every workbook object of the process, 1 this one; other scopes do nothing.
  void AddUserDefinedFunction(int32_t scope, int32_t flag, std::shared_ptr<const TUserDefinedFunction> function);
  void ClearUserDefinedFunctions(int32_t scope);
  bool RemoveUserDefinedFunction(int32_t scope, const UnicodeString& name);
  // The built-in list, then this object's, then the global one.
  std::optional<TUserDefinedFunctionContainer> GetUserDefinedFunction(const UnicodeString& name) const;
  std::optional<TUserDefinedFunctionContainer> GetUserDefinedFunctionFromDisplayName(const UnicodeString& name) const;
  bool IsDefinedFunction(const UnicodeString& name, int32_t& flag) const;
  // #NAME? for a function no list holds.
  TCellValue EvaluateUserDefinedFunction(const UnicodeString& name, const std::vector<TCellValue>& arguments) const;
  // External books, 1-based ("Index"); the workbook's own record is skipped.
  int32_t Get_LinkCount() const;
  UnicodeString GetLink(int32_t index) const;
  void SetLink(int32_t index, const UnicodeString& name);
  // Without a workspace none; else its member of the name, else of the name's file-name part, else the
  // file it links to the name.
  TExcelFile* GetSupportingFile(const UnicodeString& file_name) const;
  // "[Book.xlsx]Sheet1" gives the file and the sheet part; a text without "]" is a sheet part, or a file
  // when a member of the workspace has that name.
  static void GetExternalFileLink(const TWorkspace* workspace, const UnicodeString& text,
                                  bool use_workspace, UnicodeString& file_name, UnicodeString& sheet_part);
  // feInvalidCell for more than two parts; one part is both.
  static void SplitSheetNames(const UnicodeString& text, UnicodeString& first, UnicodeString& last);
  // 0-based; 65535 for a first sheet no sheet has (65534 for an empty text with both flags).
  void GetExternSheetIndexes(const UnicodeString& text, int32_t& first, bool null_allowed, bool null_is_workbook,
                             int32_t& last) const;
  // The extern-sheet index of a reference's sheets; an XLSX link number "[1]" names an external link.
  int32_t GetExternSheet(const UnicodeString& reference, bool allow_span, int32_t& sheet, bool& local,
                         bool use_workspace, bool xlsx, bool link_by_name);
  int32_t GetExternSheet(const UnicodeString& file_name, const UnicodeString& first_sheet,
                         const UnicodeString& last_sheet);
  int32_t AddSheetRef(int32_t sheet);
  // The what-if table at the cell: its 1-based range and inputs, the null range and empty inputs for none.
  void GetWhatIfTable(int32_t sheet, int32_t row, int32_t col, TCellAddress& row_input, TCellAddress& col_input,
                      TXlsCellRange& range) const;
  // A 1-based range of the active sheet.
  void SetWhatIfTable(const TXlsCellRange& range, const TCellAddress& row_input, const TCellAddress& col_input);
  // Empty for a cell without a formula.
  TFormulaTokens GetFormulaTokens(int32_t sheet, int32_t row, int32_t col) const;
  // The cell keeps its format; the cached value is empty.
  void SetFormulaTokens(int32_t sheet, int32_t row, int32_t col, TFormulaTokens tokens);
  // Over 1-based ranges of the active sheet.
  void GetListOfValues(const std::vector<TXlsCellRange>& ranges, std::vector<double>* values, double& sum,
                       std::vector<TCellAddress>* duplicates) const;
  void GetRangeStatistics(const std::vector<TXlsCellRange>& ranges, double& minimum, double& maximum, int64_t& count,
                          double& sum) const;
  // Every formula of the active sheet, or only those that name another file, becomes its last value.
  void ConvertFormulasToValues(bool only_external, bool recalc_first);
  // The names that refer to other files go.
  void ConvertExternalNamesToRefErrors(bool recalc_first);
  // Relative references start at the 1-based cell of the active sheet; the formula evaluator does the work.
  TCellValue RecalcRelativeFormula(const UnicodeString& formula, int32_t row, int32_t col);
  UnicodeString OffsetRelativeFormula(const UnicodeString& formula, int32_t row_offset, int32_t col_offset);
  TCachedFontWidth GetCachedFont0() const;
  void SetCachedFont0(const TCachedFontWidth& widths);
  // The extern-sheet index of the add-in functions' record; the 1-based index of the function's name in
  // it goes to `name_index`. Both are added when missing.
  int32_t EnsureAddInExternalName(const UnicodeString& name, int32_t& name_index);
  // The 1-based index of the workbook-level add-in name, a blank function name added when missing.
  int32_t EnsureAddInInternalName(const UnicodeString& name);
  // As EnsureAddInExternalName, for a name of another book.
  int32_t EnsureExternName(const UnicodeString& file_name, const UnicodeString& name, int32_t& name_index);
  // The picture of the Office Drawing picture record at the offset of the bytes, written as a picture file.
  TXlsImgType SaveGraphicToStream(const TBytes& data, size_t offset, TStream& stream) const;

 private:
  const TFormulaRecord* FormulaCell(int32_t sheet, int32_t row, int32_t col) const;
  void RecalcModel(TUnsupportedFormulaList* unsupported);
  bool HoldsFormulas() const;
  static bool CellsHoldFormulas(const TCellList& cells);
  std::optional<TUserDefinedFunctionContainer> FindFunction(const UnicodeString& name, bool by_display_name) const;
  TReferences& References() const;
  TSupBookRecord& LinkRecord(int32_t index) const;

  std::recursive_mutex recalc_lock_;
  bool recalculating_ = false;
  std::vector<TCalcStateAndStack> calc_states_;
  TUnsupportedFormulaList* unsupported_ = nullptr;
  TUserDefinedFunctionList user_functions_;
  // End of calculation and references.

  // Defined names, clipboard data and page setup.
 public:
  // Names 1 .. NamedRangeCount ("NamedRangeIndex"); feNoOpenFile without a loaded workbook.
  int32_t Get_NamedRangeCount() const;
  TXlsNamedRange GetNamedRange(int32_t index) const;
  // The first name equal to the given one (any case) that refers to the sheet (any below 1); an empty
  // named range when none does.
  TXlsNamedRange GetNamedRange(const UnicodeString& name, int32_t refers_to_sheet) const;
  TXlsNamedRange GetNamedRange(const UnicodeString& name, int32_t refers_to_sheet, int32_t owner) const;
  // -1 when the owner sheet (0 the workbook) has no such name.
  int32_t FindNamedRange(const UnicodeString& name, int32_t owner) const;
  const TNameRecordList& GetNameRecordList() const;
  // Not found outside 1 .. NamedRangeCount; an add-in name gives its name and no tokens.
  TNamedRangeData GetNamedRangeData(int32_t index) const;
  // A name reached through an extern-sheet entry: of this workbook as above, else another book's name or
  // an add-in function, without tokens.
  TNamedRangeData GetNamedRangeData(int32_t extern_sheet, int32_t name_index) const;
  // Whether an object of any sheet refers to each name.
  std::vector<bool> GetUsedNamedRanges() const;
  // #N/A for a missing or blank name; otherwise the formula evaluator's answer.
  TCellValue EvaluateNamedRange(int32_t index, int32_t sheet);
  // A formula that is one sheet's rectangle is kept as that rectangle; any other stays text, which only
  // XLSX can save. The number of the new name.
  int32_t SetNamedRange(const TXlsNamedRange& range);
  void SetNamedRange(int32_t index, const TXlsNamedRange& range);
  void DeleteNamedRange(int32_t index);
  // A name with the formula " " for the 1-based sheet (0 the workbook), without checks.
  int32_t AddEmptyName(const UnicodeString& name, int32_t sheet, int32_t options);
  // Kind 0 tab-delimited UTF-16 text without byte-order mark, 1 a compound file with the range in its
  // "Workbook" stream; other kinds and a missing stream write nothing.
  void CopyToClipboardFormat(int32_t kind, const TXlsCellRange& range, TStream* stream);
  void PasteFromTextClipboardFormat(int32_t row, int32_t col, const UnicodeString& text, int32_t insert_mode);
  void PasteFromXlsClipboardFormat(int32_t row, int32_t col, bool values_only, TStream& stream, int32_t insert_mode);
  THeaderAndFooter GetPageHeaderAndFooter() const;
  void SetPageHeaderAndFooter(const THeaderAndFooter& value);
  // A text that starts with none of "&L", "&C" and "&R" is all centre.
  static void FillPageHeaderOrFooter(const UnicodeString& text, UnicodeString& left, UnicodeString& center,
                                     UnicodeString& right);
  UnicodeString GetPageHeaderOrFooterAsHtml(const UnicodeString& section, const UnicodeString& image_html,
                                            THtmlVersion version) const;
  // Header and footer pictures of the active sheet; a section text shows its picture with "&G".
  // Unrecognised, and nothing written, without a picture there.
  TXlsImgType GetHeaderOrFooterImage(THeaderAndFooterKind kind, THeaderAndFooterPos place, TStream& stream) const;
  // None without a picture there.
  IHeaderOrFooterImagePropertiesPtr GetHeaderOrFooterImageProperties(THeaderAndFooterKind kind,
                                                                     THeaderAndFooterPos place) const;
  // Without bytes the picture goes.
  void SetHeaderOrFooterImage(THeaderAndFooterKind kind, THeaderAndFooterPos place,
                              const THeaderOrFooterImageProperties& properties, TXlsImgType type, const TBytes& bytes);
  // In inches.
  TXlsMargins GetPrintMargins() const;
  void SetPrintMargins(const TXlsMargins& margins);
  TBytes GetPrinterDriverSettings() const;
  // Empty settings remove them.
  void SetPrinterDriverSettings(const TBytes& settings);

 private:
  TNameRecordList& NameList() const;
  std::vector<UnicodeString> SheetNames() const;
  TFormulaTokens NameTokens(const TNameRecord& record) const;
  TXlsNamedRange ToNamedRange(const TNameRecord& record) const;
  TXlsNamedRange FindNamedRange(const UnicodeString& name, int32_t refers_to_sheet, const int32_t* owner) const;
  TNameRecord ToNameRecord(const TXlsNamedRange& range);
  TNameRecord RangeNameRecord(const UnicodeString& name, int32_t owner, int32_t options, int32_t sheet,
                              const TXlsCellRange& cells);
  void CopyAsText(const TXlsCellRange& range, TStream& stream) const;
  void CopyAsWorkbook(const TXlsCellRange& range, TStream& stream) const;
  // End of defined names, clipboard data and page setup.

 protected:
  // The package writers over the stream; a test may fail here.
  virtual void SaveAsXlsx(TStream& stream, bool macros, bool is_template);

 private:
  void CheckOpen() const;
  void CheckLoaded() const;
  void CheckRowAndCol(int32_t row, int32_t col) const;
  void CheckRowOpen(int32_t row) const;
  void CheckColOpen(int32_t col) const;
  void CheckRectangle(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
  TSheet& CurrentSheet() const;
  TSheet& SheetAt(int32_t sheet) const;
  void SetActiveSheetNumber(int32_t sheet);
  TFileFormats FinalFileFormat(const UnicodeString& file_name, TFileFormats format, bool& is_template) const;
  void SaveWithTemplateFlag(TStream& stream, TFileFormats format, bool is_template);
  void DoSave(TStream& stream, TFileFormats format);
  void MarkSelectedSheets();
  void CheckNoEncryption() const;
  int32_t ChangeCellFormat(int32_t xf, const UnicodeString& number_format);
  UnicodeString TryGetExactDate(const UnicodeString& text, const UnicodeString& format, TDateTime date) const;
  void FormatOneCell(int32_t row, int32_t col, const TWbFormat& format, const TWbApplyFormat& apply);
  TDrawing& CurrentDrawing() const;
  TEscherOPTRecord* ObjectOptions(int32_t index, const UnicodeString& path) const;
  void SetComment(int32_t row, int32_t col, const TRichString& text, const UnicodeString& author,
                  const TCommentProperties* properties, bool remove_when_empty, bool keep_old_text);
  void CheckCommentIndex(int32_t row, int32_t index) const;
  // 0-based cells and box.
  void AddComment(int32_t row, int32_t col, const TCommentProperties& properties, const UnicodeString& author,
                  const TRichString& text);
  void RemoveComment(int32_t row, int32_t index);
  // The 0-based drawing object of the comment's box, or -1.
  static int32_t CommentObject(const TSheet& sheet, const TNoteRecord& note);
  // Range work on the active sheet, 0-based.
  TSheetInfo SameSheetInfo() const;
  void CheckRangeArguments(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col) const;
  void InsertOnSheet(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t row_blocks,
                     int32_t col_blocks, int32_t copy_mode, int32_t insert_mode);
  void DeleteOnSheet(TSheet& sheet, const TXlsCellRange& range, int32_t insert_mode, bool clear_formats);
  void MoveOnSheet(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col);
  // One block from the source sheet; the 1-based range to the 1-based destination.
  void CopyObjects(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t copy_mode,
                   int32_t insert_mode, TXlsFile& source, int32_t source_sheet);
  // The comments of the 0-based range of the sheet, moved to the 0-based destination, without author.
  void CopyComments(const TSheet& from, const TXlsCellRange& range, int32_t dest_row, int32_t dest_col);
  // Copies of the tables wholly inside the 0-based range, offset, with new ids and names free in this
  // workbook; a copy that would leave the sheet or overlap a table of the destination is left out.
  void CopyTables(const TSheet& from, TSheet& to, const TXlsCellRange& range, int32_t row_offset, int32_t col_offset);
  void ForgetTables(const std::vector<UnicodeString>& names);
  // The sheet's tables and hyperlinks follow `count` rows or columns inserted or deleted at `at`.
  void ShiftWithCells(TSheet& sheet, bool rows, int32_t at, int32_t count, int32_t first, int32_t last);
  int32_t ReadFormat(std::vector<int32_t>& map, int32_t xf, const TXlsFile& source);
  // Document properties.
  TOle2Properties* LoadOleProps(bool document_summary) const;
  std::vector<TPropertyId> GetXlsxDocProps(bool only_settable) const;
  std::vector<TPropertyId> GetXlsDocProps(bool only_settable) const;
  static bool PropHasValue(const TOlePropertyValues& values);
  // The creation and last-saved times of the summary set, unless the file properties keep them.
  void RefreshOtherStreamsTimes();

  // Shared with the light clones, which read the same model.
  std::shared_ptr<TWorkbookFileSettings> settings_ = std::make_shared<TWorkbookFileSettings>();
  std::shared_ptr<TWorkbook> workbook_;
  RawByteString other_streams_;
  RawByteString macro_data_;
  std::shared_ptr<TFileProps> file_props_ = std::make_shared<TFileProps>();
  mutable std::unique_ptr<TOle2Properties> summary_set_, document_summary_set_;
  int32_t active_sheet_ = 0;
  TSheet* current_sheet_ = nullptr;
  UnicodeString active_file_name_;
  int32_t recalc_mode_ = 0;
  bool needs_recalc_ = false;
  double height_correction_ = 1.0;
  double width_correction_ = 1.0;
  double cell_margin_factor_ = 1.0;
  double line_spacing_ = 1.0;
  int32_t screen_scaling_ = 100;
  bool allow_unknown_functions_ = false;
  TFileFormats file_format_when_opened_ = TFileFormats::ffXls;
  TConversionCulture culture_;
  bool xlsx_extra_compatibility_ = false;
  // The one-entry cache of SetCellFormat with a partial format.
  struct TApplyCache {
    int32_t LastXF = -2, ResultXF = -1;
    bool Changed = false;
  } apply_cache_;
};

}  // namespace vl::xls
