/*
 * Writes the main workbook part and works out the numbers and flags that other parts must agree
 * with. WriteWorkbook opens the part and WriteActualWorkbook calls one writer per child element,
 * each reading the workbook model and sending its result to writer_. Several settings are still
 * held as raw binary records, which small helpers read with length checks. Relationship numbers
 * are computed by position, not stored: sheets come first, then fixed parts, external references,
 * pivot caches, slicers and timelines. A change to one range therefore moves those after it.
 */
#include <cmath>

#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "Workbook.h"
#include "XlsxRecordWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

// Bits of the WINDOW1 option word. The scroll and tab bits mean shown, while the last one switches
// a feature off, so WriteBookView negates it.
constexpr int32_t kWindowHidden = 0x01, kWindowMinimized = 0x02, kWindowVeryHidden = 0x04, kWindowHScroll = 0x08,
                  kWindowVScroll = 0x10, kWindowTabs = 0x20, kWindowNoAutoFilterDateGrouping = 0x40;
constexpr char16_t kFilterDatabase = 13;

// True only for a record that exists, has a plain body of at least two bytes and starts with a
// nonzero word. A null pointer is fine, since dynamic_cast then gives null.
bool RecordIsOn(const TBaseRecord* record) {
  const auto* flag = dynamic_cast<const TxBaseRecord*>(record);
  return flag && flag->Get_DataSize() >= 2 && flag->GetWord(0) != 0;
}

// Reads a 16-bit word at a byte offset, for example offset 2 needs at least 4 bytes. A null,
// differently typed or short record gives 0, so callers cannot tell a missing value from a stored
// zero.
int32_t RecordWord(const TBaseRecord* record, size_t offset) {
  const auto* body = dynamic_cast<const TxBaseRecord*>(record);
  return body && static_cast<size_t>(body->Get_DataSize()) >= offset + 2 ? body->GetWord(offset) : 0;
}

// FILESHARING's user name: a character count, a high-byte flag and the characters.
UnicodeString SharingUserName(const TBaseRecord* record) {
  const auto* body = dynamic_cast<const TxBaseRecord*>(record);
  // The fixed part takes 7 bytes: read-only word at 0, password hash at 2, character count at 4
  // and flag at 6. The text starts at 7.
  if (!body || body->Get_DataSize() < 7) return {};
  const TBytes& data = body->Data();
  const size_t count = body->GetWord(4), width = (data[6] & 1) ? 2 : 1;
  UnicodeString name;
  // The second condition stops at the end of the data if the count promises more than is there.
  // For wide text, character 1 uses bytes 9 and 10 and needs a size of at least 11.
  for (size_t i = 0; i < count && 7 + (i + 1) * width <= data.size(); ++i)
    name += static_cast<char16_t>(width == 2 ? data[7 + 2 * i] | (data[8 + 2 * i] << 8) : data[7 + i]);
  return name;
}

// Built-in names are stored as one character whose code is the index into the table: code 6
// becomes _xlnm.Print_Area. Ordinary one-letter names have codes far above 13 and pass unchanged.
// The table order is therefore part of the format.
UnicodeString BuiltInName(const UnicodeString& name) {
  static constexpr const char16_t* kNames[] = {
      u"_xlnm.Consolidate_Area", u"_xlnm.Auto_Open",   u"_xlnm.Auto_Close",      u"_xlnm.Extract",
      u"_xlnm.Database",         u"_xlnm.Criteria",    u"_xlnm.Print_Area",      u"_xlnm.Print_Titles",
      u"_xlnm.Recorder",         u"_xlnm.Data_Form",   u"_xlnm.Auto_Activate",   u"_xlnm.Auto_Deactivate",
      u"_xlnm.Sheet_Title",      u"_xlnm._FilterDatabase"};
  if (name.size() == 1 && name[0] <= kFilterDatabase) return kNames[name[0]];
  return name;
}

}  // namespace

UnicodeString TXlsxRecordWriter::WorkbookContentType(bool is_macro_enabled, bool is_template) {
  if (is_macro_enabled)
    return is_template ? u"application/vnd.ms-excel.template.macroEnabled.main+xml"
                       : u"application/vnd.ms-excel.sheet.macroEnabled.main+xml";
  return is_template ? u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"
                     : u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
}

void TXlsxRecordWriter::WriteWorkbook(bool is_macro_enabled, bool is_template) {
  writer_.CreatePart(TOpenXmlWriter::kWorkbookUri, WorkbookContentType(is_macro_enabled, is_template));
  writer_.CreateRelationshipFromUri(u"", R::Ecma(u"officeDocument"), 1);
  writer_.WriteStartDocument(u"workbook", true);
  WriteActualWorkbook();
  writer_.WriteEndDocument();
}

// The calls follow the sequence that the schema sets for the children of workbook, with the
// extension list at the end. Insert a new element at its schema position, not simply after the
// last call.
void TXlsxRecordWriter::WriteActualWorkbook() {
  WriteFileVersion();
  WriteFileSharing();
  WriteWorkbookPr();
  WriteWorkbookProtection();
  WriteBookViews();
  WriteBoundSheets();
  WriteExternalReferences();
  WriteDefinedNames();
  WriteCalcPr();
  WritePivotCaches();
  writer_.WriteFutureStorage(workbook_.StoredContent(TXlsxStoredContent::WorkbookUnknown));
  WriteWorkbook_ExtLst();
}

// The values are fixed and do not depend on the workbook being saved.
void TXlsxRecordWriter::WriteFileVersion() {
  writer_.WriteStartElement(u"fileVersion", false);
  writer_.WriteAtt(u"appName", u"xl");
  writer_.WriteAtt(u"rupBuild", u"4506");
  writer_.WriteAtt(u"lastEdited", u"4");
  writer_.WriteAtt(u"lowestEdited", u"4");
  writer_.WriteEndElement();
}

// FILESHARING: read-only recommended, the reservation password hash, the user name.
void TXlsxRecordWriter::WriteFileSharing() {
  const TFileEncryption& sharing = ModelGlobals().FileEncryption;
  if (!sharing.FileSharing) return;
  writer_.WriteStartElement(u"fileSharing", false);
  UnicodeString user = SharingUserName(sharing.FileSharing.get());
  writer_.WriteAtt(u"readOnlyRecommended", RecordWord(sharing.FileSharing.get(), 0) != 0, false);
  // The hash is written as four hex digits. An empty user name becomes a single space here, so a
  // reservation password is never accompanied by an empty name.
  if (sharing.WriteProt) {
    writer_.WriteAttHex(u"reservationPassword", static_cast<uint64_t>(RecordWord(sharing.FileSharing.get(), 2)), 4);
    if (user.empty()) user = u" ";
  }
  writer_.WriteAtt(u"userName", user);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteWorkbookPr() {
  const TWorkbookGlobals& globals = ModelGlobals();
  // This record is optional, so each of the attributes taken from it is guarded; without it they
  // are left out and readers use the defaults.
  const TBookExtRecord* book_ext = globals.BookExt.get();
  writer_.WriteStartElement(u"workbookPr", false);
  writer_.WriteAtt(u"autoCompressPictures", globals.Get_AutoCompressPictures(), true);
  writer_.WriteAtt(u"backupFile", globals.Backup, false);
  writer_.WriteAtt(u"checkCompatibility", globals.Get_CheckCompatibility(), false);
  writer_.WriteAtt(u"codeName", globals.Get_CodeName());
  writer_.WriteAtt(u"date1904", globals.Is1904, false);
  // Version 0 means that none is known, and the attribute is omitted.
  if (const int32_t version = globals.Get_Theme()->Get_ThemeVersion(); version != 0)
    writer_.WriteAtt(u"defaultThemeVersion", version);
  if (book_ext) {
    writer_.WriteAtt(u"filterPrivacy", book_ext->Get_FilterPrivacy(), false);
    writer_.WriteAtt(u"hidePivotFieldList", book_ext->Get_HidePivotList(), false);
    writer_.WriteAtt(u"promptedSolutions", book_ext->Get_BuggedUserAboutSolution(), false);
    writer_.WriteAtt(u"publishItems", book_ext->Get_PublishedBookItems(), false);
  }
  writer_.WriteAtt(u"refreshAllConnections", globals.RefreshAll, false);
  writer_.WriteAtt(u"saveExternalLinkValues", globals.Get_SaveExternalLinkValues(), true);
  // The model stores the opposite meaning, hide instead of show, hence the negation.
  writer_.WriteAtt(u"showBorderUnselectedTables", !globals.Get_HideBorderUnselLists(), true);
  if (book_ext) writer_.WriteAtt(u"showInkAnnotation", book_ext->Get_ShowInkAnnotation(), true);
  // A value of 0 means that all objects are shown, which is the default and needs no attribute.
  if (globals.HideObj == 1) writer_.WriteAtt(u"showObjects", u"placeholders");
  if (globals.HideObj == 2) writer_.WriteAtt(u"showObjects", u"none");
  if (book_ext) writer_.WriteAtt(u"showPivotChartFilter", book_ext->Get_ShowPivotChartFilter(), false);
  // Only 1 and 2 are written; for other values the attribute is missing, and the reader falls back
  // to the user's own setting.
  if (globals.Get_UpdateLinks() == 1) writer_.WriteAtt(u"updateLinks", u"never");
  if (globals.Get_UpdateLinks() == 2) writer_.WriteAtt(u"updateLinks", u"always");
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteWorkbookProtection() {
  const TWorkbookProtection& protection = ModelGlobals().Protection;
  // Tests whether the records exist, not whether they are switched on. A Protect record holding 0
  // still produces the element, only without lockStructure.
  if (!protection.Protect && !protection.WindowProtect && !protection.Prot4Rev && !protection.Password) return;
  writer_.WriteStartElement(u"workbookProtection", false);
  // A hash of 0 means that there is no password, the same rule as in GetDocSecurity.
  if (const int32_t hash = RecordWord(protection.Password.get(), 0); hash != 0)
    writer_.WriteAttHex(u"workbookPassword", static_cast<uint64_t>(hash), 0);
  if (RecordIsOn(protection.Protect.get())) writer_.WriteAtt(u"lockStructure", true);
  if (RecordIsOn(protection.WindowProtect.get())) writer_.WriteAtt(u"lockWindows", true);
  if (RecordIsOn(protection.Prot4Rev.get())) writer_.WriteAtt(u"lockRevision", true);
  writer_.WriteEndElement();
}

// Combines the document security bits into decimal text: 1 for a workbook password, 2 for
// read-only recommended and 8 for a revision password. A password together with the read-only
// recommendation gives 3, and none of them gives 0.
UnicodeString TXlsxRecordWriter::GetDocSecurity() const {
  const TWorkbookGlobals& globals = ModelGlobals();
  const TFileEncryption& sharing = globals.FileEncryption;
  int32_t security = 0;
  if (RecordWord(globals.Protection.Password.get(), 0) != 0) security |= 1;
  if (sharing.FileSharing && RecordWord(sharing.FileSharing.get(), 0) != 0) security |= 2;
  if (RecordWord(globals.Protection.Prot4RevPass.get(), 0) != 0) security |= 8;
  return IntToStr(security);
}

void TXlsxRecordWriter::WriteBookViews() {
  const TWorkbookGlobals& globals = ModelGlobals();
  writer_.WriteStartElement(u"bookViews");
  // The model may hold several windows, and each becomes a workbookView in the same order.
  for (int32_t i = 0; i < globals.Window1Count(); ++i) WriteBookView(globals.Window1(i));
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteBookView(const TWindow1Record& window) {
  const int32_t options = window.Get_Options();
  writer_.WriteStartElement(u"workbookView", false);
  // Sheet 0 is the default for both the active and the first visible tab, so only later sheets are
  // named.
  if (window.Get_ActiveSheet() > 0) writer_.WriteAtt(u"activeTab", window.Get_ActiveSheet());
  if (window.Get_FirstSheetVisible() > 0) writer_.WriteAtt(u"firstSheet", window.Get_FirstSheetVisible());
  writer_.WriteAtt(u"xWindow", window.Get_xWin());
  writer_.WriteAtt(u"yWindow", window.Get_yWin());
  writer_.WriteAtt(u"windowWidth", window.Get_dxWin());
  writer_.WriteAtt(u"windowHeight", window.Get_dyWin());
  // 600 is the schema default for tabRatio.
  if (window.Get_TabRatio() != 600) writer_.WriteAtt(u"tabRatio", window.Get_TabRatio());
  // An option word of 0x38 has both scroll bars and the tabs switched on and everything else off.
  // These are all defaults, so none of the five switches below needs to appear.
  writer_.WriteAtt(u"minimized", (options & kWindowMinimized) != 0, false);
  writer_.WriteAtt(u"showHorizontalScroll", (options & kWindowHScroll) != 0, true);
  writer_.WriteAtt(u"showVerticalScroll", (options & kWindowVScroll) != 0, true);
  writer_.WriteAtt(u"showSheetTabs", (options & kWindowTabs) != 0, true);
  writer_.WriteAtt(u"autoFilterDateGrouping", !(options & kWindowNoAutoFilterDateGrouping), true);
  // Very hidden is tested first, so it wins when both bits are set: 0x05 gives veryHidden.
  if (options & kWindowVeryHidden)
    writer_.WriteAtt(u"visibility", u"veryHidden");
  else if (options & kWindowHidden)
    writer_.WriteAtt(u"visibility", u"hidden");
  writer_.WriteFutureStorage(&window.FutureStorage);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteBoundSheets() {
  writer_.WriteStartElement(u"sheets");
  for (int32_t i = 0; i < Model().Sheets().Get_Count(); ++i)
    if (Model().SheetType(i) != TSheetType::stOther) WriteBoundSheet(i);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteBoundSheet(int32_t index) {
  TBoundSheetList& sheets = ModelGlobals().BoundSheets();
  const int32_t options = sheets.Sheets.Get_Item(index)->Get_OptionFlags();
  writer_.WriteStartElement(u"sheet", false);
  writer_.WriteAtt(u"name", sheets.Sheets.GetSheetName(index), false);
  writer_.WriteAtt(u"sheetId", static_cast<int64_t>(sheets.GetTabId(index)));
  // Bit 1 is tested before bit 0, so flags of 0x03 give veryHidden. A visible sheet has neither
  // bit and writes no state.
  if (options & 0x02)
    writer_.WriteAtt(u"state", u"veryHidden");
  else if (options & 0x01)
    writer_.WriteAtt(u"state", u"hidden");
  // Sheet index 0 takes relationship 1, so the sheets fill 1 to SheetCount. The other workbook
  // relationships are counted from there.
  writer_.WriteRelationship(u"id", RelationshipNumber(index, 1));
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteExternalReferences() {
  const std::vector<TXlsxSupBook>* references = workbook_.ExternalReferences();
  if (!references) return;
  writer_.WriteStartElement(u"externalReferences");
  for (size_t i = 0; i < references->size(); ++i) {
    if (!SupBookNeedsSaving((*references)[i])) continue;
    writer_.WriteStartElement(u"externalReference", false);
    // The number depends on the position in the whole list, including entries that are skipped.
    // With 3 sheets, entry 0 gets 7 and entry 2 gets 9, even when entry 1 is not saved. The code
    // that creates the parts must count the same way.
    writer_.WriteRelationship(u"id", RelationshipNumber(RelationshipNumber(workbook_.SheetCount(), 4), static_cast<int32_t>(i)));
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

// The range test comes first, so callers may pass the LocalSheet of a workbook-wide name, which is
// negative, and get false.
bool TXlsxRecordWriter::HasAutoFilter(int32_t sheet) const {
  return sheet >= 0 && sheet < workbook_.SheetCount() && workbook_.SheetHasAutoFilter(sheet);
}

void TXlsxRecordWriter::WriteDefinedNames() {
  writer_.WriteStartElement(u"definedNames");
  for (const TXlsxDefinedName& name : workbook_.DefinedNames()) {
    // Drops a filter name whose sheet no longer has an autofilter, in line with
    // GetAutoFilterRange, which ignores such a name too.
    if (name.Name.size() == 1 && name.Name[0] == kFilterDatabase && !HasAutoFilter(name.LocalSheet)) continue;
    WriteDefinedName(name);
  }
  writer_.WriteEndElement();
}

// Option bits: 0 hidden, 1 function, 2 VB procedure, 3 macro, 5 built-in, 6 to 11 function group,
// 13 publish to server, 14 workbook parameter. Add-in names carry no formula.
void TXlsxRecordWriter::WriteDefinedName(const TXlsxDefinedName& name) {
  const int32_t options = name.Options;
  if (name.Formula.empty()) return;
  writer_.WriteStartElement(u"definedName", false);
  // The translation goes by the name's single character, not by the built-in option bit.
  writer_.WriteAtt(u"name", BuiltInName(name.Name), false);
  writer_.WriteAtt(u"hidden", (options & 0x01) != 0, false);
  writer_.WriteAtt(u"function", (options & 0x02) != 0, false);
  writer_.WriteAtt(u"vbProcedure", (options & 0x04) != 0, false);
  writer_.WriteAtt(u"xlm", (options & 0x08) != 0, false);
  // Shifting by 6 and masking six bits isolates the group: options of 0x0380 give 14. Group 0
  // means none and is not written.
  if (const int32_t group = (options >> 6) & 0x3F; group != 0) writer_.WriteAtt(u"functionGroupId", group);
  writer_.WriteAtt(u"publishToServer", (options & 0x2000) != 0, false);
  writer_.WriteAtt(u"workbookParameter", (options & 0x4000) != 0, false);
  writer_.WriteAtt(u"shortcutKey", name.ShortcutKey);
  // A sheet index counted from 0; a negative value marks a name that is valid in the whole
  // workbook, for which the attribute must be absent.
  if (name.LocalSheet >= 0) writer_.WriteAtt(u"localSheetId", name.LocalSheet);
  writer_.WriteAtt(u"customMenu", name.CustomMenu);
  writer_.WriteAtt(u"description", name.Description);
  writer_.WriteAtt(u"help", name.Help);
  writer_.WriteAtt(u"statusBar", name.StatusBar);
  writer_.WriteAtt(u"comment", name.Comment);
  // The formula is the text content of the element, so it has to come after the last attribute.
  writer_.WriteString(name.Formula);
  writer_.WriteEndElement();
}

void TXlsxRecordWriter::WriteCalcPr() {
  const TWorkbookGlobals& globals = ModelGlobals();
  const TCalcOptions& calc = globals.CalcOptions;
  writer_.WriteStartElement(u"calcPr");
  // Adds an attribute to the calcPr tag just opened, so it belongs before anything that would
  // close that tag.
  WriteCalcId();
  // Mode 1 is automatic, the schema default, and writes nothing.
  if (calc.CalcMode == 0) writer_.WriteAtt(u"calcMode", u"manual");
  if (calc.CalcMode == 2) writer_.WriteAtt(u"calcMode", u"autoNoTable");
  // Mode 1 forces a full calculation on load. Mode 0 asks for it only when the workbook has the
  // flag set and also needs recalculation; any other mode leaves the attribute out.
  if (globals.FullCalcOnLoadMode == 1 ||
      (globals.FullCalcOnLoadMode == 0 && globals.FullCalcOnLoad && workbook_.NeedsRecalc()))
    writer_.WriteAtt(u"fullCalcOnLoad", true);
  if (!calc.A1) writer_.WriteAtt(u"refMode", u"R1C1");
  writer_.WriteAtt(u"iterate", calc.Iterate, false);
  // 100 iterations and a delta of 0.001 are the schema defaults, so only other values are written.
  if (calc.CalcCount != 100) writer_.WriteAtt(u"iterateCount", calc.CalcCount);
  // The tolerance is smaller than the distance between neighbouring doubles near 0.001, so in
  // effect only the exact default is left out.
  if (std::fabs(calc.Delta - 0.001) > 1e-19) writer_.WriteAtt(u"iterateDelta", calc.Delta);
  writer_.WriteAtt(u"fullPrecision", !globals.PrecisionAsDisplayed, true);
  writer_.WriteAtt(u"calcOnSave", calc.SaveRecalc, true);
  // Zero turns multithreaded calculation off, a positive value is a fixed thread count, and a
  // negative value writes neither attribute, which leaves the choice to the reader.
  if (globals.Get_MultithreadRecalc() == 0) writer_.WriteAtt(u"concurrentCalc", false);
  if (globals.Get_MultithreadRecalc() > 0) writer_.WriteAtt(u"concurrentManualCount", globals.Get_MultithreadRecalc());
  writer_.WriteAtt(u"forceFullCalc", globals.Get_ForceFullRecalc(), false);
  writer_.WriteEndElement();
}

// Version 0 writes no calcId, and version 1 keeps the id from the workbook's own record if it has
// a nonzero one. For any other version the id is looked up with GetBuildId.
void TXlsxRecordWriter::WriteCalcId() {
  const int32_t version = workbook_.RecalcVersion();
  if (version == 0) return;
  if (version == 1) {
    const auto* record = dynamic_cast<const TRecalcIdRecord*>(ModelGlobals().RecalcId.get());
    if (record && record->Get_RecalcId() != 0) writer_.WriteAtt(u"calcId", record->Get_RecalcId());
    return;
  }
  writer_.WriteAtt(u"calcId", static_cast<int64_t>(TRecalcIdRecord::GetBuildId(version)));
}

// No pivot cache reaches the writer yet; the numbers stay reserved.
void TXlsxRecordWriter::WritePivotCaches() {}

// Returns the number just before the first slicer cache. If PivotCacheBase() is 10 and there are 3
// pivot caches, the result is 15 and the slicers start at 16.
int32_t TXlsxRecordWriter::CalcSlicerLastRel() const {
  return RelationshipNumber(RelationshipNumber(PivotCacheBase(), workbook_.PivotCacheCount()), 2);
}

// Continues after the slicers in the same manner: from 15 with 2 slicer caches, which use 16 and
// 17, the result is 18 and the first timeline gets 19. A missing slicer list counts as 0.
int32_t TXlsxRecordWriter::CalcTimelineLastRel() const {
  const int32_t slicers = workbook_.SlicerCaches() ? static_cast<int32_t>(workbook_.SlicerCaches()->size()) : 0;
  return RelationshipNumber(RelationshipNumber(CalcSlicerLastRel(), slicers), 1);
}

void TXlsxRecordWriter::WriteWorkbook_ExtLst() {
  const std::vector<TFutureStorageRecord>* stored = workbook_.StoredContent(TXlsxStoredContent::WorkbookExtensionList);
  const std::vector<UnicodeString>* slicers = workbook_.SlicerCaches();
  const std::vector<UnicodeString>* timelines = workbook_.TimelineCaches();
  const bool has_slicers = slicers && !slicers->empty(), has_timelines = timelines && !timelines->empty();
  // An extLst without any entry is avoided by leaving before the start tag is written.
  if ((!stored || stored->empty()) && !has_slicers && !has_timelines) return;
  writer_.WriteStartElement(u"extLst", false);
  // A copy is needed, because write_refs changes the writer's prefix while the ext element is
  // being filled.
  const UnicodeString saved_prefix = writer_.DefaultPrefix;
  auto write_refs = [&](std::u16string_view prefix, std::u16string_view ns, std::u16string_view uri,
                        std::u16string_view list, std::u16string_view item, size_t count, int32_t last) {
    writer_.WriteStartElement(u"ext", false);
    writer_.WriteAttNs(u"xmlns", prefix, {}, ns);
    writer_.WriteAtt(u"uri", uri);
    writer_.DefaultPrefix = UnicodeString(prefix);
    try {
      writer_.WriteStartElement(list, false, prefix, ns);
      for (size_t j = 0; j < count; ++j) {
        writer_.WriteStartElement(item, false, prefix, ns);
        // last is the number before the first item, so item j uses last + j + 1: with last at 15,
        // the first two are 16 and 17.
        writer_.WriteRelationship(u"id", RelationshipNumber(last, static_cast<int32_t>(j) + 1));
        writer_.WriteEndElement();
      }
      writer_.WriteEndElement();
    } catch (...) {
      // Restored on failure too, so that an exception does not leave the writer with the
      // extension's prefix.
      writer_.DefaultPrefix = saved_prefix;
      throw;
    }
    // The ext tag was opened under the saved prefix, so the prefix is put back before that tag is
    // closed.
    writer_.DefaultPrefix = saved_prefix;
    writer_.WriteEndElement();
  };
  if (has_slicers)
    write_refs(u"x14", OpenXmlNamespaces::kSpreadsheetML2009, u"{BBE1A952-AA13-448e-AADC-164F8A28A991}",
               u"slicerCaches", u"slicerCache", slicers->size(), CalcSlicerLastRel());
  // Stored extensions are replayed between the slicer and timeline entries, all within the same
  // extLst element.
  writer_.WriteFutureStorage(stored);
  if (has_timelines)
    write_refs(u"x15", OpenXmlNamespaces::kSpreadsheetML2010, u"{D0CA8CA8-9F24-4464-BF8E-62219DCF47F9}",
               u"timelineCacheRefs", u"timelineCacheRef", timelines->size(), CalcTimelineLastRel());
  writer_.WriteEndElement();
}

}  // namespace vl::xls
