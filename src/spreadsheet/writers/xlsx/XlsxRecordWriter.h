#pragma once
// The XLSX part writer of one save. Its part writers are operations of this class, split over source
// files by part: .Save (the driver), .Workbook, .SharedStrings, .Styles, .Worksheet and .PageSetup.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "FutureStorage.h"
#include "KV_DateUtils.h"
#include "WbFormat.h"
#include "WorkbookGlobals.h"
#include "XlsxFormatElements.h"
#include "XlsxLegacySource.h"
#include "XlsxSheetSizes.h"
#include "XlsxWorkbookSource.h"

namespace vl::xls {

class TOpenXmlWriter;
class TXFRecord;
class TStyleRecord;
class TSheet;
class TPageSetup;
class TBasePageBreakList;
class TWorkbookGlobals;
class TWindow1Record;
class TWindow;
class TColInfo;
class TXlsxDrawingWriter;
class TEscherBStoreRecord;
class TEscherBSERecord;

// Parts numbered across the whole workbook, in this order of counters.
struct TPartNameCount {
  int32_t PivotTables = 0, QueryTables = 0, ControlProperties = 0, Timelines = 0, Slicers = 0, Tables = 0;
};

class TXlsxRecordWriter {
 public:
  TXlsxRecordWriter(TOpenXmlWriter& writer, const IXlsxWorkbookSource& workbook);
  ~TXlsxRecordWriter();

  // Relationship number `base + offset` of the workbook part; EIntOverflow outside 32 bits.
  static int32_t RelationshipNumber(int32_t base, int32_t offset);

  // The whole package content, in the fixed order of the parts.
  void Save(bool is_template, bool is_macro_enabled);

  // "/xl/workbook.xml".
  void WriteWorkbook(bool is_macro_enabled, bool is_template);
  void WriteActualWorkbook();
  void WriteFileVersion();
  void WriteFileSharing();
  void WriteWorkbookPr();
  void WriteWorkbookProtection();
  void WriteBookViews();
  void WriteBookView(const TWindow1Record& window);
  void WriteBoundSheets();
  void WriteBoundSheet(int32_t index);
  void WriteExternalReferences();
  void WriteDefinedNames();
  bool HasAutoFilter(int32_t sheet) const;
  void WriteDefinedName(const TXlsxDefinedName& name);
  void WriteCalcPr();
  void WriteCalcId();
  void WritePivotCaches();
  void WriteWorkbook_ExtLst();
  int32_t CalcSlicerLastRel() const;
  int32_t CalcTimelineLastRel() const;
  static UnicodeString WorkbookContentType(bool is_macro_enabled, bool is_template);

  // The parts that only carry content kept from a loaded file.
  void WriteCustomXml();
  void WriteCustomData();
  void WriteSlicerCaches();
  void WriteTimelineCaches();
  void WriteUserCustomization();
  void WriteUnknownParts();

  // The sheets and their related parts.
  void WriteSheets();
  void WriteSheet(const TSheet& sheet, int32_t n, TPartNameCount& counts, int32_t& legacy_drawing);
  void WriteActualSheet(const TSheet& sheet, int32_t n);
  void WriteRelatedParts(const TSheet& sheet, int32_t n, TPartNameCount& counts, const UnicodeString& sheet_part,
                         int32_t& legacy_drawing);
  void WriteSheetPr(const TSheet& sheet);
  void WriteDimension(const TSheet& sheet);
  void WriteSheetViews(const TSheet& sheet);
  void WriteSheetView(const TSheet& sheet);
  void WritePane(const TWindow& window);
  void WriteSelection(const TWindow& window);
  void WriteSheetFormatPr(const TSheet& sheet);
  void WriteCols(const TSheet& sheet);
  void WriteOneColumn(const TSheet& sheet, const TColInfo& column);
  void WriteSheetData(const TSheet& sheet);
  void WriteSheetProtection(const TSheet& sheet);
  void WriteProtectedRanges();
  void WriteMergeCells(const TSheet& sheet);
  void WriteHyperlinks(int32_t& relationship);
  void WriteHyperlink(const TXlsxHyperlink& link, int32_t& relationship);
  void WriteDrawing(const TSheet& sheet, int32_t& relationship);
  void WriteSheet_ExtLst();
  // Whether any object of the sheet's drawing goes into a drawing part.
  bool HasDrawings(const TSheet& sheet) const;

  // Comments, legacy VML drawings and controls of the sheet being written.
  bool HasLegacyObjects() const;
  void WriteLegacyDrawing(int32_t& relationship);
  void WriteLegacyDrawingHF(int32_t& relationship);
  // The comments rows first, each row in its own order.
  static std::vector<const TXlsxComment*> CommentsByRow(const std::vector<TXlsxComment>& comments);
  void WriteCommentPart(int32_t n, int32_t& relationship, const UnicodeString& sheet_part);
  void WriteAuthors(const std::vector<UnicodeString>& authors);
  void WriteOneComment(const TXlsxComment& comment, int32_t author_id);
  void WriteLegacyDrawingPart(bool header_footer, const TSheet& sheet, int32_t& relationship,
                              const UnicodeString& sheet_part, int32_t& legacy_drawing);
  void WriteLegacyComments(const TSheet& sheet);
  void WriteLegacyObjects(const TSheet& sheet);
  void WriteLegacyGroup(const TSheet& sheet, const TXlsxLegacyShape& shape);
  void WriteLegacyDrawingHFPreamble();
  void WriteLegacyHFObjects();
  void WriteLegacyHFImage(const TXlsxHeaderFooterPicture& picture, int32_t index);
  void WriteImageData(const TEscherOPTRecord& options, int32_t relationship);
  void WriteLegacyObject(int32_t row, int32_t col, const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t object_type);
  void WriteClientData(int32_t row, int32_t col, const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t object_type);
  void WriteControls(const TSheet& sheet, int32_t& relationship);
  void WriteOneControl(const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t& relationship);
  void WriteControl(const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t& relationship);
  void WriteControlPr(const TSheet& sheet, const TXlsxLegacyShape& shape, int32_t& relationship);
  void WriteObjectAnchor(const TSheet& sheet, const TClientAnchor& anchor);
  void WriteControlParts(const UnicodeString& sheet_part, int32_t& control_counter, int32_t& relationship);
  void WriteFormControlPr(const TXlsxLegacyShape& shape);
  static UnicodeString GetNameId(int64_t shape_id);
  static UnicodeString GetColorString(const TDrawingColor& color, const IWorkbookColors* colors);
  static UnicodeString GetSelTypeLegacy(int32_t selection_type);
  static UnicodeString GetSelTypeOXml(int32_t selection_type);
  static UnicodeString TextMultiSelection(const TMsObj& object);
  // The object is written as a VML shape of the sheet's legacy drawing.
  static bool LegacyMustBeSaved(const TMsObj& object);

  // The print elements of a sheet.
  void WritePrintOptions(const TSheet& sheet);
  void WritePageMargins(const TPageSetup* setup, std::u16string_view left, std::u16string_view bottom,
                        std::u16string_view right, std::u16string_view top);
  void WritePageSetup(bool is_chart, const TPageSetup* setup, int32_t& relationship);
  void WriteHeaderFooter(const TPageSetup* setup);
  void WriteRowBreaks(const TSheet& sheet);
  void WriteColBreaks(const TSheet& sheet);
  void WriteBreaks(std::u16string_view name, const TBasePageBreakList& breaks);
  void WriteChartPrintSettings(bool is_chart, const TPageSetup* setup);
  static RawByteString GetPrinterSettings(const TPageSetup& setup);

  // Conditional formats and data validations: the main list, or the 2010 list in the extension list.
  void WriteConditionalFormatting(bool extension_list);
  void WriteConditionalFormats2010();
  void WriteDataValidations2010();
  void WriteDataValidations(bool extension_list);
  bool HasConditionalFormats2010() const;
  bool HasDataValidations2010() const;
  void WriteOneConditionalFormatting(IXlsxConditionalFormat& format, bool extension_list);
  void WriteCfRule(IXlsxCfRule& rule, const TCellAddress& top, bool extension_list);
  void WriteCFFormula1(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list);
  void WriteCFFormula2(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list);
  void WriteCfFormula(const UnicodeString& text, bool extension_list);
  void WriteCfCellIs(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list);
  void WriteCfColorScale(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list);
  void WriteColorScaleColors(const TXlsxColorScale& scale);
  void WriteCfColor(std::u16string_view name, const TExcelColor& color);
  void WriteCfRuleDataBar(IXlsxCfRule& rule, const TCellAddress& top, bool extension_list);
  void WriteDataBar(const IXlsxCfRule& rule, const TXlsxDataBar& bar, bool extension_list);
  void WriteDataBarColors(const TXlsxDataBar& bar);
  void WriteDataBarColors2010(const IXlsxCfRule& rule, const TXlsxDataBar& bar);
  void WriteCfvo(const std::vector<TXlsxCfValue>& values, bool extension_list);
  void WriteCfRuleIconSet(const IXlsxCfRule& rule, const TCellAddress& top, bool extension_list);
  void WriteIconSet(const TXlsxIconSet& icons, bool extension_list);
  void WriteIconSetCustomValues(const TXlsxIconSet& icons);
  void WriteActivePresent(const IXlsxCfRule& rule, const TCellAddress& top);
  void WriteCfTopN(const IXlsxCfRule& rule);
  void WriteCfText(const IXlsxCfRule& rule, int32_t kind, const TCellAddress& top, bool extension_list);
  void WriteCFBlanks(bool contains, const TCellAddress& top);
  void WriteCFErrors(bool contains, const TCellAddress& top);
  void WriteCFTimePeriod(const IXlsxCfRule& rule, const TCellAddress& top);
  void WriteCFAboveAverage(const IXlsxCfRule& rule);
  void WriteDataValidation(const std::vector<TXlsCellRange>& ranges, const TXlsxDataValidationInfo& info,
                           bool extension_list);
  void WriteDvFormula(std::u16string_view name, const UnicodeString& text, bool extension_list);

  // Tables and auto-filters; the sheet's filter by its 1-based sheet number.
  TXlsCellRange GetAutoFilterRange(int32_t sheet) const;
  void WriteAutoFilter(int32_t sheet_number);
  void WriteAutoFilter_ExtLst();
  void WriteAutoFilter(const TXlsxTableAutoFilter& filter);
  void WriteTableParts(int32_t& relationship);
  void WriteTablePartDefs(const std::vector<TXlsxTable>& tables, const UnicodeString& sheet_part, int32_t& query_tables,
                          int32_t& table_counter, int32_t& relationship);
  void WriteTablePartDef(const TXlsxTable& table);
  void WriteQueryTablePartsForTable(const UnicodeString& query_table, int32_t& query_tables);
  void WriteTableColumns(const std::vector<TXlsxTableColumn>& columns);
  void WriteTableColumn(const TXlsxTableColumn& column);
  void WriteTableFormula(std::u16string_view name, const std::optional<TXlsxTableFormula>& formula);
  void WriteTableColumnXmlProp(const TXlsxXmlColumnMapping& mapping);
  void WriteTableStyleInfo(const TXlsxTableStyleInfo& style);

  // External links, connections, query and pivot tables of the sheet being written, and the macros.
  static bool SupBookNeedsSaving(const TXlsxSupBook& record);
  void WriteExternalLinks();
  void WriteExternalLink(int32_t i, const TXlsxSupBook& record);
  void WriteActualExternalLink(const TXlsxSupBook& record);
  void WriteExternalBooks(const TXlsxSupBook& record);
  void WriteExternalSheetNames(const TXlsxSupBook& record);
  void WriteExternalDefinedNames(const TXlsxSupBook& record);
  void WriteOleOrDDELink(const UnicodeString& link_text, const TXlsxSupBook& record);
  void WriteDdeLink(const UnicodeString& link_text, const TXlsxSupBook& record);
  void WriteOleLink(const UnicodeString& link_text, const TXlsxSupBook& record);
  void WriteOleOrDdeRelationship(const UnicodeString& link_text, std::u16string_view attribute);
  void WriteConnections();
  void WriteQueryTableParts(int32_t& query_tables, int32_t& relationship, const UnicodeString& sheet_part);
  void WriteQueryTablePart(const UnicodeString& query_table);
  void WritePivotTableParts(int32_t& pivot_tables, int32_t& relationship, const UnicodeString& sheet_part);
  void WriteMacros(bool is_macro_enabled);

  // "/xl/sharedStrings.xml", or nothing for an empty table.
  void WriteSST();
  // "/xl/styles.xml".
  void WriteStyles();

  void WriteNumFmts();
  void WriteNumFmt(int32_t id, const UnicodeString& code);
  void WriteFonts();
  void WriteFills();
  void WriteBorders();
  void WriteCellStyleXfs();
  void WriteCellXfs();
  void WriteXFS(std::u16string_view name, const TXFRecordList& list, bool style_form);
  void WriteXF(const TXFRecord& xf, bool style_form);
  void WriteXFAttrs(const TXFRecord& xf, bool style_form);
  void WriteLinkedStyle(const TLinkedStyle& linked, bool style_form);
  int32_t FixFont4(int32_t font_index) const;
  void WriteAlignment(const TWbCellAlignment& alignment, const TWbApplyCellAlignment& mask = {});
  void WriteProtection(const TWbProtection& protection, bool apply_locked = false, bool apply_hidden = false);
  void WriteCellStyles();
  void WriteStyle(const TStyleRecord& style);
  void WriteDxfs();
  void WriteDXF(const TDXFRecord& dxf);
  // The workbook's differential format at the index; the internal error when it has none there.
  const TDXFRecord& DifferentialFormat(int32_t index) const;
  void WriteTableStyles();
  void WriteColors();
  void WriteIndexedColors();
  void WriteIndexedColor(TUIColor color);
  void WriteMRUColors();
  void WriteStyles_ExtLst();

  // "/xl/media/image" k: the referenced pictures of both stores, numbered across them.
  void WriteMedia();
  int32_t WriteMediaGroup(int32_t first, const TEscherBStoreRecord* store);
  void WriteOneMedia(int32_t number, const TEscherBSERecord& entry);

  // "/docProps/core.xml", "/docProps/app.xml" and, with custom properties, "/docProps/custom.xml".
  static constexpr const char16_t* kApplicationName = u"Vellicor";
  static constexpr const char16_t* kApplicationVersion = u"6.11";
  // The clock of the save times, in FILETIME units.
  std::function<int64_t()> FileTimeClock;
  void WriteCoreFileProperties();
  void WriteActualCoreFileProperties(const TCoreFileProps& core);
  TDateTime GetUtcCreationTime() const;
  void WriteExtendedFileProperties();
  void WriteActualExtendedFileProperties();
  void WriteHeadingPairs();
  void WriteTitlesOfParts();
  UnicodeString GetDocSecurity() const;
  static UnicodeString GetAppVersion(std::u16string_view version = kApplicationVersion);
  void WriteCustomFileProperties();
  void WriteElementNotNull(std::u16string_view name, std::u16string_view text);
  void WriteElementNotNull(std::u16string_view name, std::u16string_view prefix, std::u16string_view text);
  void WriteElementDate(std::u16string_view name, std::u16string_view prefix, std::u16string_view text);

 private:
  IWorkbookGlobals& Globals() const { return workbook_.Globals(); }
  // The model's globals; the internal error for a source without a model.
  TWorkbook& Model() const;
  TWorkbookGlobals& ModelGlobals() const;
  // The workbook relationship numbers of the content kept from a loaded file, after n + s + 5.
  int32_t CustomXmlBase() const;
  int32_t CustomDataBase() const;
  int32_t PivotCacheBase() const;
  int32_t SupBookCount() const;
  static int32_t StoreCount(const TEscherBStoreRecord* store);
  // The source's holder, or one of this save.
  TFileProps& DocumentProperties();
  int32_t VisibleSheetCount() const;
  bool SheetIsVisible(int32_t index) const;

  TOpenXmlWriter& writer_;
  const IXlsxWorkbookSource& workbook_;
  const TXlsxSheetExtras* sheet_extras_ = nullptr;  // of the sheet being written
  const TXlsxSheetPeriphery* sheet_periphery_ = nullptr;
  const TXlsxSheetLegacy* sheet_legacy_ = nullptr;   // of the sheet being written
  std::vector<TControlSaveInfo> controls_;           // of the sheet being written
  bool controls_wrapped_ = false;                    // the outer choice declares the x14 namespace
  std::unique_ptr<TXlsxSheetSizes> sheet_sizes_;     // of the sheet being written, made when first asked
  IRowColSize& SheetSizes(const TSheet& sheet);
  std::vector<const IXlsxDrawingObject*> sheet_objects_;  // of the sheet being written
  std::unique_ptr<TFileProps> own_file_props_;
  std::unique_ptr<TXlsxDrawingWriter> drawing_;  // of the save under way
};

}  // namespace vl::xls
