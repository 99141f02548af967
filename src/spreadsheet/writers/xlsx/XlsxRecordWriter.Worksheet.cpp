/*
 * Writes the sheet parts of an XLSX package and the parts that hang off them, from the workbook
 * model plus the extra data its source keeps for each sheet. WriteSheets walks the sheets; for
 * each, WriteSheet loads the sheet_* fields, streams the sheet XML through WriteActualSheet,
 * closes that document and then has WriteRelatedParts create the parts it refers to. The two
 * passes share no list of relationship ids: each counts up by itself, so they must consume numbers
 * in the same order and under the same conditions. The sheet_* fields hold data for one sheet at a
 * time, and the element writers rely on WriteSheet having set them.
 */
#include <algorithm>

#include "CellRecords.h"
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "RangeValues.h"
#include "Workbook.h"
#include "XlsxCellWriter.h"
#include "XlsxFormatElements.h"
#include "XlsxDrawingWriter.h"
#include "XlsxRecordWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

// Highest 1-based column number that WriteOneColumn lets into a col element.
constexpr int32_t kMaxColumns = 16384;
// Upper limit for a written column width, in characters.
constexpr int32_t kMaxColumnWidth = 255;
constexpr int32_t kDefaultGridColorIndex = 64;
// The stored extension with this URI is written ahead of the other stored ones in
// WriteSheet_ExtLst.
constexpr const char16_t* kSheetExtensionFirst = u"{05C60535-1F16-4FD2-B633-F4F36F0B64E0}";

// The numbers are those of the pane and selection records. Both callers here filter out 3, the top
// left pane, since the schema already takes topLeft when the attribute is absent.
UnicodeString PaneName(int32_t pane) {
  switch (pane) {
    case 0: return u"bottomRight";
    case 1: return u"topRight";
    case 2: return u"bottomLeft";
    default: return u"topLeft";
  }
}

// Folds only ASCII letters, so 'a' (97) compares as 'A' (65) while other characters must match
// exactly. The size test has to come first: std::equal with three iterators would otherwise read
// past the end of a shorter b.
bool SameUri(std::u16string_view a, std::u16string_view b) {
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

// The kinds that get cell content such as columns, rows, merges and tables. Chart and dialog
// sheets run through the same WriteActualSheet with those steps left out.
bool IsCellsKind(TSheetType kind) { return kind == TSheetType::stWorksheet || kind == TSheetType::stMacro; }

// The palette index of the grid line colour as the window record keeps it.
int32_t GridColorIndex(const TWindow2Record& window) {
  const TExcelColor color = window.GetGridLinesColor();
  // An indexed colour is shifted by 7, so index 1 is written as 8. Every other colour type gives
  // 64, the same value WriteSheetView passes as the default for colorId.
  return color.ColorType() == TColorType::Indexed ? color.Get_Index() + 7 : kDefaultGridColorIndex;
}

}  // namespace

// Decides both whether WriteDrawing emits its element and whether WriteRelatedParts creates the
// drawing part, so the two stay in step. It reads sheet_objects_, which must already belong to
// this sheet; an empty list gives false.
bool TXlsxRecordWriter::HasDrawings(const TSheet& sheet) const {
  return std::any_of(sheet_objects_.begin(), sheet_objects_.end(), [&](const IXlsxDrawingObject* object) {
    return TXlsxDrawingWriter::DrawingMustBeSaved(sheet.Get_SheetType(), *object);
  });
}

void TXlsxRecordWriter::WriteSheets() {
  // These counters live outside the loop because the part names they number must be unique across
  // the workbook, not just within one sheet.
  TPartNameCount counts;
  int32_t legacy_drawing = 1;
  const TSheetList& sheets = Model().Sheets();
  for (int32_t i = 0; i < sheets.Get_Count(); ++i) WriteSheet(*sheets.Get_Item(i), i + 1, counts, legacy_drawing);
}

// The number n is the 1-based position in the workbook, while the source's lookups take n - 1. The
// order matters: the per-sheet fields are filled first, the sheet document is ended before related
// parts are created, and the fields are cleared last.
void TXlsxRecordWriter::WriteSheet(const TSheet& sheet, int32_t n, TPartNameCount& counts, int32_t& legacy_drawing) {
  const TSheetType kind = sheet.Get_SheetType();
  // A skipped sheet still uses up its position. With kinds worksheet, other, chart, the
  // relationships written below are numbered 1 and 3.
  if (kind == TSheetType::stOther) return;
  const TSheetRelationship part = writer_.GetSheetRelationship(static_cast<int32_t>(kind), sheet.Get_International());
  writer_.CreatePart(part.PartName, part.ContentType);
  writer_.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, part.RelationshipType, n);
  sheet_extras_ = workbook_.SheetExtras(n - 1);
  sheet_periphery_ = workbook_.SheetPeriphery(n - 1);
  sheet_legacy_ = workbook_.SheetLegacy(n - 1);
  sheet_objects_ = workbook_.DrawingObjects(n - 1);
  // Must start empty for each sheet, as WriteRelatedParts writes control parts for whatever the
  // list holds after the sheet XML is done.
  controls_.clear();
  // The sizes are made on first request and then kept, so leaving the old object here would
  // measure this sheet with the rows and columns of the previous one.
  sheet_sizes_.reset();
  // Macro sheets have their root element in the xm namespace, so the main namespace is declared as
  // the default one for their content and r is declared by hand for the relationship ids.
  if (kind == TSheetType::stMacro) {
    writer_.WriteStartDocument(part.RootElement, u"xm", OpenXmlNamespaces::kExcelMain);
    writer_.WriteAttNs(u"xmlns", u"", {}, OpenXmlNamespaces::kMain);
    writer_.WriteAttNs(u"xmlns", u"r", {}, OpenXmlNamespaces::kRelationships);
  } else {
    writer_.WriteStartDocument(part.RootElement, true);
  }
  WriteActualSheet(sheet, n);
  writer_.WriteEndDocument();
  WriteRelatedParts(sheet, n, counts, part.PartName, legacy_drawing);
  sheet_extras_ = nullptr;
  sheet_periphery_ = nullptr;
  sheet_legacy_ = nullptr;
  sheet_objects_.clear();
  controls_.clear();
  sheet_sizes_.reset();
}

// The calls follow the element sequence that the SpreadsheetML schema fixes; moving one yields a
// part that breaks the schema. That same order assigns the relationship numbers, so a new element
// with an r:id needs a matching step at the same place in WriteRelatedParts.
void TXlsxRecordWriter::WriteActualSheet(const TSheet& sheet, int32_t n) {
  const TSheetType kind = sheet.Get_SheetType();
  const bool cells = IsCellsKind(kind);
  // Numbering restarts at 0 for each sheet because relationship ids are local to the part that
  // owns them. Writers that need an id increment this by reference.
  int32_t relationship = 0;
  WriteSheetPr(sheet);
  if (cells) WriteDimension(sheet);
  WriteSheetViews(sheet);
  if (kind != TSheetType::stChart) WriteSheetFormatPr(sheet);
  if (cells) {
    WriteCols(sheet);
    WriteSheetData(sheet);
  }
  WriteSheetProtection(sheet);
  if (cells) {
    WriteProtectedRanges();
    WriteAutoFilter(n);
    WriteMergeCells(sheet);
    // False selects the main list. The 2010 forms of the conditional formats and validations go
    // into the extension list, written near the end of the sheet.
    WriteConditionalFormatting(false);
    WriteDataValidations(false);
    WriteHyperlinks(relationship);
  }
  WritePrintOptions(sheet);
  WritePageMargins(sheet.PageSetup.get(), u"left", u"bottom", u"right", u"top");
  WritePageSetup(false, sheet.PageSetup.get(), relationship);
  WriteHeaderFooter(sheet.PageSetup.get());
  if (cells) {
    WriteRowBreaks(sheet);
    WriteColBreaks(sheet);
  }
  WriteDrawing(sheet, relationship);
  WriteLegacyDrawing(relationship);
  WriteLegacyDrawingHF(relationship);
  if (cells) WriteControls(sheet, relationship);
  if (cells) WriteTableParts(relationship);
  WriteSheet_ExtLst();
  // Comes after the extension list and still inside the root element, which WriteSheet closes once
  // this method returns.
  if (sheet_extras_) writer_.WriteFutureStorage(&sheet_extras_->TrailingContent);
}

void TXlsxRecordWriter::WriteRelatedParts(const TSheet& sheet, int32_t n, TPartNameCount& counts,
                                          const UnicodeString& sheet_part, int32_t& legacy_drawing) {
  // Hyperlinks took the first numbers while the sheet XML was written, one for each link whether
  // or not it had a target. With three links, the next related part here gets 4.
  int32_t relationship = sheet_extras_ ? static_cast<int32_t>(sheet_extras_->Hyperlinks.size()) : 0;
  // Printer settings come next because WritePageSetup is the first step after the hyperlinks to
  // receive the relationship counter. The part name uses the sheet number, so names may have gaps
  // but cannot collide between sheets.
  if (sheet.PageSetup && sheet.PageSetup->Pls) {
    const RawByteString bytes = GetPrinterSettings(*sheet.PageSetup);
    TStream& stream = writer_.CreateBinPart(u"/xl/printerSettings/printerSettings" + IntToStr(n) + u".bin",
                                            u"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings");
    writer_.CreateRelationshipFromUri(sheet_part, R::Ecma(u"printerSettings"), ++relationship);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  // The same test as in WriteDrawing. If the two differed, every later id in the sheet XML would
  // point to the wrong part.
  if (HasDrawings(sheet)) {
    drawing_->InitImages();
    drawing_->WriteDrawing(++relationship, sheet, sheet_part, n, sheet_objects_);
  }
  if (HasLegacyObjects()) WriteLegacyDrawingPart(false, sheet, relationship, sheet_part, legacy_drawing);
  if (sheet_legacy_ && !sheet_legacy_->HeaderFooterPictures.empty())
    WriteLegacyDrawingPart(true, sheet, relationship, sheet_part, legacy_drawing);
  if (!controls_.empty()) WriteControlParts(sheet_part, counts.ControlProperties, relationship);
  if (sheet_periphery_)
    WriteTablePartDefs(sheet_periphery_->Tables, sheet_part, counts.QueryTables, counts.Tables, relationship);
  // Slicers and timelines come with their writers.
  WritePivotTableParts(counts.PivotTables, relationship, sheet_part);
  // Pivot tables, query tables and comments are found through their relationship type, with no
  // r:id for them in the sheet XML. Their numbers only have to be unused, which is why they follow
  // the parts that the XML does refer to.
  WriteQueryTableParts(counts.QueryTables, relationship, sheet_part);
  if (sheet_legacy_ && !sheet_legacy_->Comments.empty()) WriteCommentPart(n, relationship, sheet_part);
}

void TXlsxRecordWriter::WriteSheetPr(const TSheet& sheet) {
  const TWsBool& options = sheet.SheetGlobals->WsBool;
  // All attributes of sheetPr have to be out before the first child element starts. The children
  // then keep the schema order: tabColor, outlinePr, pageSetUpPr.
  writer_.WriteStartElement(u"sheetPr");
  // SYNC: the row and column of the cell scrolled in step.
  if (const auto* sync = dynamic_cast<const TxBaseRecord*>(sheet.SheetGlobals->Sync.get()); sync && sync->Get_DataSize() >= 4)
    writer_.WriteAtt(u"syncRef", TXlsxCellWriter::CellReference(sync->GetWord(0) + 1, sync->GetWord(2) + 1));
  writer_.WriteAtt(u"syncHorizontal", options.SyncHoriz, false);
  writer_.WriteAtt(u"syncVertical", options.SyncVert, false);
  writer_.WriteAtt(u"transitionEntry", options.AltFormulaEntry, false);
  writer_.WriteAtt(u"transitionEvaluation", options.AltExprEval, false);
  if (sheet.SheetExt) {
    // The record stores the opposite sense, hence the negation: a sheet marked as not published
    // gives published = false.
    writer_.WriteAtt(u"published", !sheet.SheetExt->NotPublished(), true);
    writer_.WriteAtt(u"enableFormatConditionsCalculation", sheet.SheetExt->CondFmtCalc(), true);
  }
  if (sheet.Get_SheetType() != TSheetType::stDialog) writer_.WriteAtt(u"codeName", sheet.Get_CodeName());
  writer_.WriteAtt(u"filterMode", sheet.FilterMode, false);
  // An automatic tab colour is the same as having none, so the element is left out.
  if (sheet.SheetExt && !sheet.SheetExt->GetTabColor().Get_IsAutomatic()) {
    writer_.WriteStartElement(u"tabColor", false);
    TXlsxColorReaderWriter::WriteColor(writer_, sheet.SheetExt->GetTabColor());
    writer_.WriteEndElement();
  }
  writer_.WriteStartElement(u"outlinePr");
  writer_.WriteAtt(u"applyStyles", options.ApplyStyles, false);
  writer_.WriteAtt(u"summaryBelow", options.RowSumsBelow, true);
  writer_.WriteAtt(u"summaryRight", options.ColSumsRight, true);
  writer_.WriteAtt(u"showOutlineSymbols", options.ShowOutlineSymbols, true);
  writer_.WriteEndElement();
  writer_.WriteStartElement(u"pageSetUpPr");
  writer_.WriteAtt(u"autoPageBreaks", options.ShowAutoBreaks, true);
  writer_.WriteAtt(u"fitToPage", options.FitToPage, false);
  writer_.WriteEndElement();
  writer_.WriteEndElement();
}

// The used range is 0-based and the reference 1-based. Top 0, Left 0, Bottom 4, Right 2 becomes
// A1:C5. A null range, or one with a negative top or left, falls back to A1, and a range whose end
// lies before its start is reduced to its top left cell.
void TXlsxRecordWriter::WriteDimension(const TSheet& sheet) {
  const TXlsCellRange used = sheet.Cells->UsedRange();
  const int32_t top = used.Top + 1, left = used.Left + 1, bottom = std::max(used.Bottom, 0) + 1, right = used.Right + 1;
  writer_.WriteStartElement(u"dimension", false);
  if (used.IsNull() || top < 1 || left < 1)
    writer_.WriteAtt(u"ref", u"A1");
  else if (bottom >= top && right >= left)
    writer_.WriteAtt(u"ref", TOpenXmlWriter::RangeText(TXlsCellRange::Create(top, left, bottom, right), true));
  else
    writer_.WriteAtt(u"ref", TXlsxCellWriter::CellReference(top, left));
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteSheetViews(const TSheet& sheet) {
  writer_.WriteStartElement(u"sheetViews", false);
  WriteSheetView(sheet);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteSheetView(const TSheet& sheet) {
  const TWindow& window = *sheet.Window;
  const TWindow2Record& window2 = window.Window2();
  const TPlvRecord* plv = window.Plv.get();
  // Most of the view switches are bits of this one word. The page layout values come from the
  // optional Plv record instead, and are left out when the sheet has none.
  const int32_t options = window2.Get_Options();
  const bool chart = sheet.Get_SheetType() == TSheetType::stChart;
  const TWorkbookProtection& protection = ModelGlobals().Protection;
  // Window protection is a workbook setting, so each sheet view repeats the same value. The record
  // must hold at least two bytes before its word is read; a missing or shorter one counts as
  // unprotected.
  const auto* window_protect = dynamic_cast<const TxBaseRecord*>(protection.WindowProtect.get());
  writer_.WriteStartElement(u"sheetView", false);
  writer_.WriteAtt(u"windowProtection", window_protect && window_protect->Get_DataSize() >= 2 && window_protect->GetWord(0) != 0,
                   false);
  writer_.WriteAtt(u"showFormulas", (options & TWindow2Record::kShowFormulas) != 0, false);
  writer_.WriteAtt(u"showGridLines", (options & TWindow2Record::kGridLines) != 0, true);
  writer_.WriteAtt(u"showRowColHeaders", (options & TWindow2Record::kHeadings) != 0, true);
  writer_.WriteAtt(u"showZeros", (options & TWindow2Record::kZeroValues) != 0, true);
  writer_.WriteAtt(u"rightToLeft", (options & TWindow2Record::kRightToLeft) != 0, false);
  writer_.WriteAtt(u"tabSelected", window2.Get_Selected(), false);
  if (plv) writer_.WriteAtt(u"showRuler", plv->Get_ShowRuler(), true);
  writer_.WriteAtt(u"showOutlineSymbols", (options & TWindow2Record::kOutlineSymbols) != 0, true);
  writer_.WriteAtt(u"defaultGridColor", (options & TWindow2Record::kAutoGridColor) != 0, true);
  if (plv) writer_.WriteAtt(u"showWhiteSpace", plv->Get_ShowWhitespace(), true);
  // Page break preview wins when both modes are set. With neither, no view attribute is written
  // and the schema's normal view applies.
  if (options & TWindow2Record::kPageBreakPreview)
    writer_.WriteAtt(u"view", u"pageBreakPreview");
  else if (plv && plv->Get_PageLayoutPreview())
    writer_.WriteAtt(u"view", u"pageLayout");
  // Chart sheets have no cells to scroll to, so they skip this attribute and get zoomToFit further
  // down.
  if (!chart) writer_.WriteAtt(u"topLeftCell", TXlsxCellWriter::CellReference(window2.TopRow + 1, window2.LeftCol + 1));
  writer_.WriteAtt(u"colorId", GridColorIndex(window2), kDefaultGridColorIndex);
  writer_.WriteAtt(u"zoomScale", window.Scl ? window.Scl->Get_Zoom() : 100, 100);
  writer_.WriteAtt(u"zoomScaleNormal", window2.SheetZoomNormalView, 0);
  if (plv) writer_.WriteAtt(u"zoomScalePageLayoutView", plv->Get_ZoomPageLayout(), 0);
  writer_.WriteAtt(u"zoomScaleSheetLayoutView", window2.SheetZoomPageBreakPreview, 0);
  if (chart) writer_.WriteAtt(u"zoomToFit", window.ZoomToFit, false);
  writer_.WriteAtt(u"workbookViewId", 0);
  if (window.Pane) WritePane(window);
  WriteSelection(window);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WritePane(const TWindow& window) {
  const TPaneRecord& pane = *window.Pane;
  const TWindow2Record& window2 = window.Window2();
  writer_.WriteStartElement(u"pane", false);
  writer_.WriteAtt(u"xSplit", pane.ColSplit, 0);
  writer_.WriteAtt(u"ySplit", pane.RowSplit, 0);
  // Without a split in one direction there is no other pane there: the lower or right pane then starts
  // where the window does, as readers take the cell for the pane that exists.
  const int32_t top = pane.RowSplit > 0 ? pane.TopRow : window2.TopRow;
  const int32_t left = pane.ColSplit > 0 ? pane.LeftCol : window2.LeftCol;
  writer_.WriteAtt(u"topLeftCell", TXlsxCellWriter::CellReference(top + 1, left + 1));
  // Other values, including 3 for the top left pane, leave the attribute out, and readers then
  // assume topLeft.
  if (pane.ActivePane >= 0 && pane.ActivePane <= 2) writer_.WriteAtt(u"activePane", PaneName(pane.ActivePane));
  // The narrower state is tested first. When neither test holds, the missing attribute means an
  // ordinary split that the user can drag.
  if (window2.Get_IsFrozenButNoSplit())
    writer_.WriteAtt(u"state", u"frozen");
  else if (window2.Get_IsFrozen())
    writer_.WriteAtt(u"state", u"frozenSplit");
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteSelection(const TWindow& window) {
  for (int32_t pane = 0; pane <= 3; ++pane) {
    const TPaneSelection* selection = window.Selection.Get_Pane(pane);
    // A pane may have a selection in the model and still be skipped, since MustSavePane also
    // weighs the window options and the pane record, which is null for an unsplit window.
    if (!selection || !window.Selection.MustSavePane(pane, window.Window2(), window.Pane.get())) continue;
    writer_.WriteStartElement(u"selection", false);
    if (pane != 3) writer_.WriteAtt(u"pane", PaneName(pane));
    writer_.WriteAtt(u"activeCell", selection->GetActiveCellBase1().CellRef());
    writer_.WriteAtt(u"activeCellId", selection->GetActiveCellId(), 0);
    writer_.WriteAttAsSeriesOfRanges(u"sqref", &selection->GetSelection(), false);
    writer_.WriteEndElement();
  }
}

void TXlsxRecordWriter::WriteSheetFormatPr(const TSheet& sheet) {
  TSheetGlobals& globals = *sheet.SheetGlobals;
  // Runs before anything is read from globals, so that the outline levels below are taken after
  // the preparation. It works on the sheet's own globals even though the sheet is passed as const.
  globals.PrepareToSave(*sheet.Cells, *sheet.ColInfo);
  const int32_t flags = sheet.Get_DefRowFlags();
  writer_.WriteStartElement(u"sheetFormatPr", false);
  // Column widths are kept in 1/256 of a character and row heights in 1/20 of a point, so a stored
  // height of 300 is written as 15.
  writer_.WriteAtt(u"defaultColWidth", sheet.ColInfo->Get_DefColWidth() / 256.0);
  writer_.WriteAtt(u"defaultRowHeight", sheet.Get_DefRowHeight() / 20.0);
  if (globals.Guts) {
    // The record holds one more than the deepest outline level, with 0 for no outline: 3 is
    // written as 2, and 0 writes nothing.
    if (globals.Guts->Get_RowLevel() > 0) writer_.WriteAtt(u"outlineLevelRow", globals.Guts->Get_RowLevel() - 1);
    if (globals.Guts->Get_ColLevel() > 0) writer_.WriteAtt(u"outlineLevelCol", globals.Guts->Get_ColLevel() - 1);
  }
  writer_.WriteAtt(u"customHeight", (flags & TDefaultRowHeightRecord::kCustomHeight) != 0, false);
  writer_.WriteAtt(u"zeroHeight", (flags & TDefaultRowHeightRecord::kZeroHeight) != 0, false);
  writer_.WriteAtt(u"thickTop", (flags & TDefaultRowHeightRecord::kThickTop) != 0, false);
  writer_.WriteAtt(u"thickBottom", (flags & TDefaultRowHeightRecord::kThickBottom) != 0, false);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteCols(const TSheet& sheet) {
  writer_.WriteStartElement(u"cols");
  for (int32_t i = 0; i < sheet.ColInfo->Get_Count(); ++i) WriteOneColumn(sheet, sheet.ColInfo->ColumnAtPos(i));
  writer_.WriteEndElement();
}

// Option bits: 0 hidden, 1 custom width, 2 best fit, 3 phonetic, 8 to 10 outline level, 12 collapsed.
void TXlsxRecordWriter::WriteOneColumn(const TSheet& sheet, const TColInfo& column) {
  // Turns the 0-based span into a 1-based one and cuts it at the last column. First 0 and Last 2
  // give 1 to 3; a span that starts past column 16384 ends up with last < first and is dropped.
  const int32_t first = column.First + 1, last = std::min(column.Last + 1, kMaxColumns);
  if (last < first) return;
  // A column flagged as default width takes the sheet's width, whatever its own Width field holds.
  const int32_t width = column.IsDefW() ? sheet.ColInfo->Get_DefColWidth() : column.Width;
  const int32_t options = column.Options;
  writer_.WriteStartElement(u"col", false);
  writer_.WriteAtt(u"min", first);
  writer_.WriteAtt(u"max", last);
  // A width of 2340 gives 9.140625. The division is done in floating point to keep the fraction,
  // and the result is capped at 255.
  writer_.WriteAtt(u"width", std::min(width / 256.0, static_cast<double>(kMaxColumnWidth)));
  writer_.WriteAtt(u"style", column.XF, 0);
  writer_.WriteAtt(u"hidden", (options & 0x01) != 0, false);
  writer_.WriteAtt(u"bestFit", (options & 0x04) != 0, false);
  writer_.WriteAtt(u"customWidth", (options & 0x02) != 0, false);
  writer_.WriteAtt(u"phonetic", (options & 0x08) != 0, false);
  writer_.WriteAtt(u"outlineLevel", column.GetColOutlineLevel(), 0);
  writer_.WriteAtt(u"collapsed", (options & 0x1000) != 0, false);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteSheetData(const TSheet& sheet) {
  const IWorkbookFonts* fonts = &Globals().Fonts();
  writer_.WriteStartElement(u"sheetData", false);
  for (int32_t row = 0; row < sheet.Cells->Get_Count(); ++row)
    TXlsxCellWriter::WriteRow(writer_, sheet, *sheet.Cells, fonts, row);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteSheetProtection(const TSheet& sheet) {
  using O = TSheetProtectionOptions;
  const TSheetProtectionOptions options = sheet.GetSheetProtectionOptions();
  const auto& flags = options.Flags;
  // Without protected contents the whole element is omitted, even if the object or scenario flags
  // are set.
  if (!flags[O::Contents]) return;
  writer_.WriteStartElement(u"sheetProtection", false);
  // A password word of 0 stands for no password, so the attribute is not written.
  if (sheet.Protection && sheet.Protection->Password && sheet.Protection->Password->GetWord(0) != 0)
    writer_.WriteAttHex(u"password", sheet.Protection->Password->GetWord(0), 0);
  writer_.WriteAtt(u"sheet", flags[O::Contents], false);
  writer_.WriteAtt(u"objects", flags[O::Objects], false);
  writer_.WriteAtt(u"scenarios", flags[O::Scenarios], false);
  const std::pair<const char16_t*, int32_t> allowed[] = {
      {u"formatCells", O::CellsFormat},       {u"formatColumns", O::ColumnsFormat}, {u"formatRows", O::RowsFormat},
      {u"insertColumns", O::InsertColumns},   {u"insertRows", O::InsertRows},       {u"insertHyperlinks", O::InsertHyperlinks},
      {u"deleteColumns", O::DeleteColumns},   {u"deleteRows", O::DeleteRows},       {u"selectLockedCells", O::SelectLockedCells},
      {u"sort", O::SortCellRange},            {u"autoFilter", O::EditAutoFilter},   {u"pivotTables", O::EditPivotTables},
      {u"selectUnlockedCells", O::SelectUnlockedCells}};
  for (const auto& [name, flag] : allowed) {
    const bool select = flag == O::SelectLockedCells || flag == O::SelectUnlockedCells;
    // The model's flags say what is allowed, the attributes what is locked, hence the negation.
    // The schema defaults are true except for the two select attributes. Allowing CellsFormat
    // gives formatCells = false, which differs from its default; allowing SelectLockedCells gives
    // false, which equals it.
    writer_.WriteAtt(name, !flags[static_cast<size_t>(flag)], !select);
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteProtectedRanges() {
  // Returns before the element is opened, so a sheet with no ranges gets no empty protectedRanges.
  if (!sheet_extras_ || sheet_extras_->ProtectedRanges.empty()) return;
  writer_.WriteStartElement(u"protectedRanges", false);
  for (const TXlsxSheetExtras::TProtectedRange& range : sheet_extras_->ProtectedRanges) {
    writer_.WriteStartElement(u"protectedRange", false);
    writer_.WriteAtt(u"password", range.Password);
    writer_.WriteAttAsSeriesOfRanges(u"sqref", &range.Ranges, false);
    writer_.WriteAtt(u"name", range.Name);
    writer_.WriteAtt(u"securityDescriptor", range.SecurityDescriptor);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteMergeCells(const TSheet& sheet) {
  if (!sheet.MergedCellsList) return;
  writer_.WriteStartElement(u"mergeCells");
  for (int32_t i = 0; i < sheet.MergedCellsList->Get_Count(); ++i) {
    const TMergedCells& merged = sheet.MergedCellsList->Get_Item(i);
    for (int32_t j = 0; j < merged.MergedCount(); ++j) {
      // This accessor already counts from 1, so no offset is added as elsewhere. Null entries are
      // skipped instead of being written as a mergeCell without a usable reference.
      const TXlsCellRange range = merged.MergedCellOneBased(j);
      if (range.IsNull()) continue;
      writer_.WriteStartElement(u"mergeCell", false);
      writer_.WriteAttAsRange(u"ref", range, true);
      writer_.WriteEndElement();
    }
  }
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteHyperlinks(int32_t& relationship) {
  if (!sheet_extras_) return;
  writer_.WriteStartElement(u"hyperlinks");
  for (const TXlsxHyperlink& link : sheet_extras_->Hyperlinks) WriteHyperlink(link, relationship);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteHyperlink(const TXlsxHyperlink& link, int32_t& relationship) {
  constexpr int32_t kUncPath = 2, kExternal = 1;
  writer_.WriteStartElement(u"hyperlink", false);
  writer_.WriteAttAsRange(u"ref", link.Range, false);
  // Counted even when there is no target, because WriteRelatedParts assumes one number per link.
  // If the second of three links has only a text mark, ids 1 and 3 are used and 2 stays free.
  ++relationship;
  if (!link.Target.empty()) {
    const UnicodeString target = link.Kind == kUncPath ? u"file:///" + link.Target : link.Target;
    writer_.CreateRelationshipToUri(target, kExternal, R::Ecma(u"hyperlink"), writer_.GetRId(relationship));
    writer_.WriteRelationship(u"id", relationship);
  }
  writer_.WriteAtt(u"location", link.TextMark);
  writer_.WriteAtt(u"tooltip", link.Tooltip);
  writer_.WriteAtt(u"display", link.Description);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteDrawing(const TSheet& sheet, int32_t& relationship) {
  // Leaves the counter untouched when there is nothing to draw, just as WriteRelatedParts does.
  if (!HasDrawings(sheet)) return;
  writer_.WriteStartElement(u"drawing", false);
  writer_.WriteRelationship(u"id", ++relationship);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteSheet_ExtLst() {
  const bool has_stored = sheet_extras_ && !sheet_extras_->ExtensionList.empty();
  // The element is opened only if at least one of the three sources has content, so no empty
  // extLst is written.
  if (!has_stored && !HasConditionalFormats2010() && !HasDataValidations2010()) return;
  writer_.WriteStartElement(u"extLst", false);
  WriteConditionalFormats2010();
  WriteDataValidations2010();
  // This exit also guards the next line: without stored entries sheet_extras_ may be null, and it
  // is dereferenced there.
  if (!has_stored) return writer_.WriteEndElement();
  const std::vector<TFutureStorageRecord>& stored = sheet_extras_->ExtensionList;
  const auto first = std::find_if(stored.begin(), stored.end(), [](const TFutureStorageRecord& entry) {
    return SameUri(entry.ExtUri, kSheetExtensionFirst);
  });
  // Goes out as raw XML after the generated 2010 lists and before the call for the stored entries,
  // which is given the same URI.
  if (first != stored.end()) writer_.WriteRaw(first->Xml);
  writer_.WriteFutureStorage(&stored, {}, {kSheetExtensionFirst});
  writer_.WriteEndElement();
}

}  // namespace vl::xls
