/*
 * Holds one sheet as lists and records, and loads, copies, measures, saves and edits them.
 * Contents such as cells, columns and merges are created and copied apart from settings such as
 * page, window and protection. SaveGenericSheet fixes the record order, and FrontSize and BackSize
 * must add up the same records under the same conditions; a null range stands for the whole sheet.
 * Setting one column's width, visibility or format changes a copy from ColumnRun and hands it to
 * AddCol, while row setters call AddRow before they touch the row record.
 */
#include "Sheet.h"

#include <algorithm>

#include "DataValidationList.h"
#include "HLinkList.h"
#include "PDF.Crypto.h"
#include "UXlsEscher.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr double kDefaultSideMargin = 0.7480314960629921;     // 1.9 cm
constexpr double kDefaultTopBottomMargin = 0.984251968503937;  // 2.5 cm
// Collapsed bit in a column's options, above the outline level in bits 8 to 10.
constexpr int32_t kColCollapsed = 0x1000;

std::unique_ptr<TMiscRecordList> CopyKeptList(const std::unique_ptr<TMiscRecordList>& source, const TSheetInfo* info) {
  if (!source) return nullptr;
  auto copy = std::make_unique<TMiscRecordList>();
  copy->CopyFrom(source.get(), info);
  return copy;
}

int64_t KeptListSize(const std::unique_ptr<TMiscRecordList>& list) { return list ? list->Get_TotalSize() : 0; }

void SaveKeptList(const std::unique_ptr<TMiscRecordList>& list, IDataStream& stream, TSaveData& save) {
  if (list) list->SaveToStream(stream, save, 0);
}

void SaveIfPresent(const TBaseRecord* record, IDataStream& stream, TSaveData& save) {
  if (record) record->SaveToStream(stream, save, 0);
}

}  // namespace

TSheet::TGuid TSheet::NewGuid() {
  const RawByteString random = crypto::RandomBytes(16);
  TGuid guid{};
  std::copy_n(random.begin(), guid.size(), guid.begin());
  // Marks the bytes as a random (version 4) UUID. The version sits in byte 7 because the third
  // field is stored low byte first: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in the next
  // line.
  guid[7] = static_cast<uint8_t>((guid[7] & 0x0F) | 0x40);
  guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
  return guid;
}

TSheet::TSheet(ISheetGlobals& globals, bool macro_cells, bool standard_width, const TGuid& guid, bool shell,
               bool partial)
    : globals_(&globals), guid_(guid), macro_cells_(macro_cells), standard_width_(standard_width) {
  // Shell and partial together leave the object without its lists, so they have to be copied in
  // before use. Partial alone omits just the settings, and shell alone changes nothing.
  if (shell && partial) return;
  CreateContents();
  if (!partial) CreateSettings();
}

void TSheet::CreateContents() {
  ColInfo = std::make_unique<TColInfoList>(standard_width_);
  Cells = std::make_unique<TCellList>(*globals_, ColInfo.get(), this, macro_cells_);
  Drawing = std::make_unique<TDrawing>(globals_->DrawingGroup(false), 0, MsoDrawingRecordId);
  HeaderFooterDrawing = std::make_unique<TDrawing>(globals_->DrawingGroup(true), 14, HeaderPictureRecordId);
  NoteList = std::make_unique<TNoteList>();
  PivotViews = std::make_unique<TMiscRecordList>();
  CustomViews = std::make_unique<TMiscRecordList>();
  RecordsAfterCustomViews = std::make_unique<TMiscRecordList>();
  MergedCellsList = std::make_unique<TRangeList>();
  ConditionalFormats = std::make_unique<TMiscRecordList>();
  HLinks = std::make_unique<TMiscRecordList>();
  DataValidations = std::make_unique<TMiscRecordList>();
  RecordsBeforeTabColor = std::make_unique<TMiscRecordList>();
}

void TSheet::CreateSettings() {
  SheetGlobals = std::make_unique<TSheetGlobals>();
  PageSetup = std::make_unique<TPageSetup>();
  RecordsBeforeProtection = std::make_unique<TMiscRecordList>();
  Protection = std::make_unique<TSheetProtection>();
  Scenarios = std::make_unique<TMiscRecordList>();
  SortAndFilter = std::make_unique<TMiscRecordList>();
  DConn = std::make_unique<TMiscRecordList>();
  Window = std::make_unique<TWindow>();
  QueryTables = std::make_unique<TMiscRecordList>();
  RecordsAfterCodeName = std::make_unique<TMiscRecordList>();
  for (auto& list : TrailingRecords) list = std::make_unique<TMiscRecordList>();
}

// Dereferences without a check, so the contents must have been created or copied in.
TDrawing& TSheet::ObjectDrawing() const { return static_cast<TDrawing&>(*Drawing); }

TDrawing& TSheet::HeaderFooterObjectDrawing() const { return static_cast<TDrawing&>(*HeaderFooterDrawing); }

// Dialog sheets count as worksheets here, so code that has to leave them out also tests IsDialog,
// as the save does.
bool TSheet::IsWorksheet() const {
  const TSheetType type = Get_SheetType();
  return type == TSheetType::stWorksheet || type == TSheetType::stDialog;
}

// A BOF or EOF already present is kept. The settings must exist, since SheetGlobals, PageSetup and
// Window are used unchecked.
void TSheet::EnsureRequiredRecords() {
  if (!Get_sBOF()) SetBOF(TBOFRecord::CreateEmptyWorksheet(Get_SheetType()));
  if (!Get_sEOF()) SetEOF(std::make_unique<TEOFRecord>());
  SheetGlobals->EnsureRequiredRecords();
  PageSetup->EnsureRequiredRecords(Get_SheetType() == TSheetType::stChart);
  Window->EnsureRequiredRecords(Get_SheetType() == TSheetType::stChart);
}

// Replaces this sheet's settings with clones. The source must have its settings created, because
// SheetGlobals, PageSetup, Protection and Window are cloned unchecked, while the kept lists may be
// null.
void TSheet::CopySettingsFrom(const TSheet& source, const TSheetInfo* info) {
  CopySectionFrom(source, info);
  SheetGlobals = source.SheetGlobals->Clone(info);
  PageSetup = source.PageSetup->Clone(info);
  BgPic = CloneRecordAs(source.BgPic.get(), info);
  RecordsBeforeProtection = CopyKeptList(source.RecordsBeforeProtection, info);
  Protection = source.Protection->Clone(info);
  Scenarios = CopyKeptList(source.Scenarios, info);
  SortAndFilter = CopyKeptList(source.SortAndFilter, info);
  AutoFilterColumnCount = source.AutoFilterColumnCount;
  FilterMode = source.FilterMode;
  AutoFilterRange = source.AutoFilterRange;
  DConn = CopyKeptList(source.DConn, info);
  Window = source.Window->Clone(info);
  LRng = TBaseRecord::Clone(source.LRng.get(), info);
  QueryTables = CopyKeptList(source.QueryTables, info);
  Phonetic = TBaseRecord::Clone(source.Phonetic.get(), info);
  RecordsAfterCodeName = CopyKeptList(source.RecordsAfterCodeName, info);
  SheetExt = CloneRecordAs(source.SheetExt.get(), info);
  for (size_t i = 0; i < TrailingRecords.size(); ++i) TrailingRecords[i] = CopyKeptList(source.TrailingRecords[i], info);
}

void TSheet::CopyContentsFrom(const TSheet& source, const TSheetInfo* info) {
  ColInfo = std::make_unique<TColInfoList>(standard_width_);
  ColInfo->CopyFrom(*source.ColInfo);
  Dimensions = CloneRecordAs(source.Dimensions.get(), info);
  // Built anew, since the earlier cell list was given the column list that this method has just
  // replaced.
  Cells = std::make_unique<TCellList>(*globals_, ColInfo.get(), this, IsMacro());
  Cells->CopyFrom(source.Cells.get(), info);
  Drawing = source.Drawing->Clone(info);
  HeaderFooterDrawing = source.HeaderFooterDrawing->Clone(info);
  NoteList = std::make_unique<TNoteList>();
  NoteList->CopyFrom(source.NoteList.get(), info);
  PivotViews = CopyKeptList(source.PivotViews, info);
  CustomViews = CopyKeptList(source.CustomViews, info);
  RecordsAfterCustomViews = CopyKeptList(source.RecordsAfterCustomViews, info);
  MergedCellsList = std::make_unique<TRangeList>();
  MergedCellsList->CopyFrom(source.MergedCellsList.get(), info);
  ConditionalFormats = CopyKeptList(source.ConditionalFormats, info);
  HLinks = CopyKeptList(source.HLinks, info);
  DataValidations = CopyKeptList(source.DataValidations, info);
  RecordsBeforeTabColor = CopyKeptList(source.RecordsBeforeTabColor, info);
}

std::unique_ptr<TSheet> TSheet::Clone(TSheetInfo& info, ISheetGlobals* dest_globals) const {
  std::unique_ptr<TSheet> copy = CreateSheet(dest_globals ? *dest_globals : *globals_, true, NewGuid(), true);
  // A destination already set by the caller is kept, whereas CopyMiscData overwrites it. It is set
  // before the copying because the clone calls receive info.
  if (!info.DestSheet) info.DestSheet = copy.get();
  copy->CopySettingsFrom(*this, &info);
  copy->CopyContentsFrom(*this, &info);
  copy->Set_Selected(false);
  return copy;
}

// Copies the settings and the default column width, but no cells, column records, drawings, notes
// or merges.
std::unique_ptr<TSheet> TSheet::CopyMiscData(TSheetInfo& info, ISheetGlobals* dest_globals) const {
  std::unique_ptr<TSheet> copy = CreateSheet(dest_globals ? *dest_globals : *globals_, true, NewGuid(), false);
  info.DestSheet = copy.get();
  copy->CopySettingsFrom(*this, &info);
  copy->ColInfo->Set_DefColWidth(ColInfo->Get_DefColWidth());
  return copy;
}

// Returns a new sheet with the same GUID and code name and the required records; this one is left
// as it is.
std::unique_ptr<TSheet> TSheet::ClearValues() const {
  std::unique_ptr<TSheet> cleared = CreateSheet(*globals_, false, guid_, false);
  cleared->EnsureRequiredRecords();
  cleared->Set_CodeName(Get_CodeName());
  return cleared;
}

void TSheet::LoadFromStream(ISheetLoader& loader, std::unique_ptr<TBOFRecord> bof) {
  loader.BeginSheet(*this);
  // Ends when the EOF record is set or the loader returns false; in the second case
  // EnsureRequiredRecords supplies the EOF.
  while (!Get_sEOF() && loader.LoadRecord(*this)) {
  }
  EnsureRequiredRecords();
  loader.EndSheet(*this);
  // Goes in last and replaces the empty BOF that EnsureRequiredRecords adds when there is none
  // yet.
  SetBOF(std::move(bof));
}

int64_t TSheet::TotalSize() const { return AddSizes(TBaseSection::TotalSize(), TotalSheetSize(TXlsCellRange::Null())); }

int64_t TSheet::TotalRangeSize(const TXlsCellRange& range) const {
  return AddSizes(TBaseSection::TotalRangeSize(range), TotalSheetSize(range));
}

// Size of the records written before the cells. The terms mirror the lines of SaveGenericSheet,
// conditions included, so the two have to change together or the computed size no longer matches
// the bytes written. The 6 added for a dialog stands for the default column width it writes in
// place of the column records.
int64_t TSheet::FrontSize(const TXlsCellRange& range) const {
  const bool dialog = IsDialog();
  return AddSizes({Get_International() ? 6 : 0, globals_->CalcOptionsSize(), SheetGlobals->TotalSize(range),
                   PageSetup->TotalSize(), dialog ? 0 : SizeOf(BgPic.get()), KeptListSize(RecordsBeforeProtection),
                   dialog ? Protection->DialogSheetProtectSize() + 6 : Protection->FirstPartSize(),
                   dialog ? 0 : ColInfo->TotalSizeNoStdWidth(range), IsWorksheet() ? KeptListSize(Scenarios) : 0,
                   dialog ? 0 : KeptListSize(SortAndFilter)});
}

// Size of the records written after the cells. Drawings, notes, custom views, conditional formats,
// links and validations count just for the whole sheet, as in the save.
int64_t TSheet::BackSize(const TXlsCellRange& range, const TSaveData* save) const {
  const bool dialog = IsDialog(), worksheet = IsWorksheet(), whole = range.IsNull();
  int64_t total = AddSizes({whole ? AddSizes({Drawing->TotalSize(), HeaderFooterDrawing->TotalSize(),
                                              NoteList->TotalSize(range)})
                                  : 0,
                            worksheet ? KeptListSize(PivotViews) : 0, dialog ? 0 : KeptListSize(DConn),
                            Window->TotalSize(dialog, save), whole ? KeptListSize(CustomViews) : 0});
  if (!dialog) {
    total = AddSizes({total, KeptListSize(RecordsAfterCustomViews), ColInfo->StandardWidthSize(), SizeOf(Phonetic.get())});
    if (worksheet)
      total = AddSizes({total, MergedCellsList->TotalSize(range), SizeOf(LRng.get()), KeptListSize(QueryTables)});
    if (worksheet && whole)
      total = AddSizes({total, KeptListSize(ConditionalFormats), KeptListSize(HLinks), KeptListSize(DataValidations)});
  }
  total = AddSizes({total, SizeOf(CodeName.get()), worksheet ? KeptListSize(RecordsAfterCodeName) : 0,
                    dialog ? 0 : KeptListSize(RecordsBeforeTabColor), SizeOf(SheetExt.get()), Protection->SecondPartSize()});
  for (const auto& list : TrailingRecords) total = AddSizes(total, KeptListSize(list));
  return total;
}

int64_t TSheet::TotalSheetSize(const TXlsCellRange& range, const TSaveData* save) const {
  return AddSizes({FrontSize(range), Cells->TotalSize(range), BackSize(range, save)});
}

// The order of the calls is the order of the records in the stream, so a new record needs its
// place here and a term in FrontSize or BackSize. BOF and EOF are dereferenced, so both must
// exist.
void TSheet::SaveGenericSheet(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const {
  CheckLoaded();
  const bool dialog = IsDialog(), worksheet = IsWorksheet(), whole = range.IsNull();
  Get_sBOF()->SaveToStream(stream, save, 0);
  if (Get_International()) TInternationalRecord::SaveRecord(stream);
  globals_->SaveCalcOptions(stream);
  SheetGlobals->SaveToStream(*Cells, *ColInfo, range, save, stream);
  PageSetup->SaveToStream(stream, save, TGuid{});
  if (!dialog) SaveIfPresent(BgPic.get(), stream, save);
  SaveKeptList(RecordsBeforeProtection, stream, save);
  // A dialog writes no column records, just the default width.
  if (dialog) {
    Protection->SaveDialogSheetProtect(stream, save);
    ColInfo->SaveDefColWidth(stream);
  } else {
    Protection->SaveFirstPart(stream, save);
    ColInfo->SaveToStream(&stream, save, range);
  }
  if (worksheet) SaveKeptList(Scenarios, stream, save);
  if (!dialog) SaveKeptList(SortAndFilter, stream, save);
  Cells->SaveToStream(stream, save, range);
  if (whole) {
    Drawing->SaveToStream(stream, save);
    HeaderFooterDrawing->SaveToStream(stream, save);
    NoteList->SaveToStream(stream, save, range);
  }
  if (worksheet) SaveKeptList(PivotViews, stream, save);
  if (!dialog) SaveKeptList(DConn, stream, save);
  Window->SaveToStream(stream, save, dialog);
  if (whole) SaveKeptList(CustomViews, stream, save);
  if (!dialog) {
    SaveKeptList(RecordsAfterCustomViews, stream, save);
    ColInfo->SaveStandardWidth(stream);
    if (worksheet) {
      MergedCellsList->SaveToStream(stream, save, range);
      SaveIfPresent(LRng.get(), stream, save);
      SaveKeptList(QueryTables, stream, save);
    }
    SaveIfPresent(Phonetic.get(), stream, save);
    // SaveKeptList takes no range, so these lists are written for the whole sheet or not at all.
    if (worksheet && whole) {
      SaveKeptList(ConditionalFormats, stream, save);
      SaveKeptList(HLinks, stream, save);
      SaveKeptList(DataValidations, stream, save);
    }
  }
  SaveIfPresent(CodeName.get(), stream, save);
  if (worksheet) SaveKeptList(RecordsAfterCodeName, stream, save);
  if (!dialog) SaveKeptList(RecordsBeforeTabColor, stream, save);
  SaveIfPresent(SheetExt.get(), stream, save);
  Protection->SaveSecondPart(stream, save);
  for (const auto& list : TrailingRecords) SaveKeptList(list, stream, save);
  Get_sEOF()->SaveToStream(stream, save, 0);
}

// Corners may come in any order. PreMerge may widen the area over existing merges before it is
// added to the last record.
void TSheet::MergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
  int32_t r1 = std::min(row1, row2), r2 = std::max(row1, row2);
  int32_t c1 = std::min(col1, col2), c2 = std::max(col1, col2);
  // A widened area can meet a range that was checked earlier in the pass, so passes repeat until
  // one leaves all four edges unchanged. If record 2 pushes the bottom row from 1 to 5, record 0
  // has to be asked again.
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = 0; i < MergedCellsList->Get_Count(); ++i) {
      const std::array<int32_t, 4> before{r1, c1, r2, c2};
      MergedCellsList->Get_Item(i).PreMerge(r1, c1, r2, c2);
      changed = changed || before != std::array<int32_t, 4>{r1, c1, r2, c2};
    }
  }
  if (MergedCellsList->Get_Count() == 0) MergedCellsList->Add(std::make_unique<TMergedCells>());
  MergedCellsList->Get_Item(MergedCellsList->Get_Count() - 1).MergeCells(r1, c1, r2, c2);
  MergedCellsList->Set_Changed(true);
}

void TSheet::UnMergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
  const int32_t r1 = std::min(row1, row2), r2 = std::max(row1, row2);
  const int32_t c1 = std::min(col1, col2), c2 = std::max(col1, col2);
  // Runs from the end, because RemoveAt moves the later records down by one.
  for (int32_t i = MergedCellsList->Get_Count(); i-- > 0;) {
    TMergedCells& record = MergedCellsList->Get_Item(i);
    record.UnMergeCells(r1, c1, r2, c2);
    if (record.MergedCount() == 0) MergedCellsList->RemoveAt(i);
  }
}

void TSheet::UnMergeAllCellsInRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2, bool fully_inside) {
  for (int32_t i = MergedCellsList->Get_Count(); i-- > 0;) {
    TMergedCells& record = MergedCellsList->Get_Item(i);
    if (fully_inside) record.UnMergeCellsInRangeFullyInside(row1, col1, row2, col2);
    else record.UnMergeCellsInRangeIncludeAll(row1, col1, row2, col2);
    if (record.MergedCount() == 0) MergedCellsList->RemoveAt(i);
  }
}

// The first record that claims the cell wins. A cell in no merge gives a range of itself alone, so
// callers need no test for an empty result.
TXlsCellRange TSheet::CellMergedBounds(int32_t row, int32_t col) const {
  TXlsCellRange range;
  for (int32_t i = 0; i < MergedCellsList->Get_Count(); ++i)
    if (MergedCellsList->Get_Item(i).CheckCell(row, col, range)) return range;
  return TXlsCellRange::Create(row, col, row, col);
}

// The index runs on across the records. With 3 ranges in the first and 2 in the second, index 4
// becomes 4 - 3 = 1, the second range of the second record. An index that is negative or too high
// gives the one-based cell 1, 1 instead of an error, so check it against CellMergedListCount
// first.
TXlsCellRange TSheet::CellMergedList(int32_t index) const {
  for (int32_t i = 0; index >= 0 && i < MergedCellsList->Get_Count(); ++i) {
    const TMergedCells& record = MergedCellsList->Get_Item(i);
    if (index < record.MergedCount()) return record.MergedCellOneBased(index);
    index -= record.MergedCount();
  }
  return TXlsCellRange::Create(1, 1, 1, 1);
}

int32_t TSheet::CellMergedListCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < MergedCellsList->Get_Count(); ++i) count += MergedCellsList->Get_Item(i).MergedCount();
  return count;
}

// A missing record has its own default: contents count as unprotected, objects and scenarios as
// protected, and of the finer options just the two cell selections are on.
TSheetProtectionOptions TSheet::GetSheetProtectionOptions() const {
  using O = TSheetProtectionOptions;
  TSheetProtectionOptions options;
  const TSheetProtection& protection = *Protection;
  options.Flags[O::Contents] = protection.Protect && protection.Protect->Get_Protected();
  options.Flags[O::Objects] = !protection.ObjProtect || protection.ObjProtect->Get_Protected();
  options.Flags[O::Scenarios] = !protection.ScenProtect || protection.ScenProtect->Get_Protected();
  for (int32_t entry = O::CellsFormat; entry < O::Count; ++entry)
    options.Flags[static_cast<size_t>(entry)] = protection.SheetProtect
                                                    ? protection.SheetProtect->GetProtect(entry - 1)
                                                    : entry == O::SelectLockedCells || entry == O::SelectUnlockedCells;
  return options;
}

// Creates the missing records first, so the defaults of the getter no longer apply after a call.
void TSheet::SetSheetProtectionOptions(const TSheetProtectionOptions& options) {
  using O = TSheetProtectionOptions;
  TSheetProtection& protection = *Protection;
  for (auto [record, id] : {std::pair{&protection.Protect, TBaseProtectRecord::kProtect},
                            std::pair{&protection.ScenProtect, TBaseProtectRecord::kScenProtect},
                            std::pair{&protection.ObjProtect, TBaseProtectRecord::kObjProtect}})
    if (!*record) *record = std::make_unique<TBaseProtectRecord>(id, false);
  if (!protection.SheetProtect) protection.SheetProtect = std::make_unique<TSheetProtectRecord>();
  protection.Protect->Set_Protected(options.Flags[O::Contents]);
  protection.ScenProtect->Set_Protected(options.Flags[O::Scenarios]);
  protection.ObjProtect->Set_Protected(options.Flags[O::Objects]);
  // Starts at Objects, so that option goes into the sheet record as well as its own; the getter
  // reads it from its own. The record's indexes run one below these entries, a shift the getter
  // shares.
  for (int32_t entry = O::Objects; entry < O::Count; ++entry)
    protection.SheetProtect->SetProtect(entry - 1, options.Flags[static_cast<size_t>(entry)]);
}

TSetupRecord& TSheet::Setup() const {
  if (!PageSetup->Setup) XlsMessages::ThrowException(XlsErr::xeSectionNotLoaded);
  return *PageSetup->Setup;
}

TXlsMargins TSheet::Get_Margins() const {
  // A negative margin means that none was set; 0 is a real margin and is kept.
  auto side = [](double margin, double fallback) { return margin < 0 ? fallback : margin; };
  TXlsMargins margins;
  margins.Left = side(PageSetup->LeftMargin, kDefaultSideMargin);
  margins.Right = side(PageSetup->RightMargin, kDefaultSideMargin);
  margins.Top = side(PageSetup->TopMargin, kDefaultTopBottomMargin);
  margins.Bottom = side(PageSetup->BottomMargin, kDefaultTopBottomMargin);
  margins.Header = Setup().Get_HeaderMargin();
  margins.Footer = Setup().Get_FooterMargin();
  return margins;
}

void TSheet::Set_Margins(const TXlsMargins& margins) {
  PageSetup->LeftMargin = margins.Left;
  PageSetup->RightMargin = margins.Right;
  PageSetup->TopMargin = margins.Top;
  PageSetup->BottomMargin = margins.Bottom;
  Setup().Set_HeaderMargin(margins.Header);
  Setup().Set_FooterMargin(margins.Footer);
}

// Joins the record with its CONTINUE records, since a long block is stored in several; with no
// record the result is empty.
TBytes TSheet::Get_PrinterDriverSettings() const {
  TBytes settings;
  for (const TxBaseRecord* record = PageSetup->Pls.get(); record; record = record->Continue())
    settings.insert(settings.end(), record->Data().begin(), record->Data().end());
  return settings;
}

void TSheet::Set_PrinterDriverSettings(const TBytes& settings) {
  if (settings.empty()) {
    PageSetup->Pls.reset();
    return;
  }
  PageSetup->Pls = TPlsRecord::FromLongData(settings);
  // Settings are present now, so the flag for their absence is cleared while the other options are
  // kept.
  Setup().SetPrintOptions(Setup().GetPrintOptions(true) & ~TSetupRecord::kNoPls);
}

int32_t TSheet::Get_PrintOptions() const { return Setup().GetPrintOptions(true); }

void TSheet::Set_PrintOptions(int64_t options) {
  // Tested as 64 bits before the cast, so 4294967296 is refused instead of being cut to 0.
  if (options < 0 || options > 0xFFFF)
    XlsMessages::ThrowException(XlsErr::xePropertyIndexRange, {options, u"PrintOptions", 0, 0xFFFF});
  Setup().SetPrintOptions(static_cast<int32_t>(options));
}

bool TSheet::Get_PrintLandscape() const { return Setup().GetPageLandscape(false); }
void TSheet::Set_PrintLandscape(bool landscape) { Setup().SetPageLandscape(landscape); }

void TSheet::ResetSheetSettings() {
  if (!PageSetup->Setup) return;
  PageSetup->Pls.reset();
  PageSetup->Setup->UnInitPrintOptions();
}

void TSheet::InitXlsx() { Setup().InitXlsx(); }

UnicodeString TSheet::Get_CodeName() const { return CodeName ? CodeName->Get_SheetName() : UnicodeString(); }

void TSheet::Set_CodeName(const UnicodeString& name) {
  // An empty name removes the record, and Get_CodeName then returns an empty name again.
  CodeName = name.empty() ? nullptr : std::make_unique<TCodeNameRecord>(name);
}

TExcelColor TSheet::GetSheetTabColor() const { return SheetExt ? SheetExt->GetTabColor() : TExcelColor::Get_Automatic(); }

void TSheet::SetSheetTabColor(const TExcelColor& color) {
  // An automatic color is stored as no record at all, so the whole extension record goes.
  if (color.Get_IsAutomatic()) SheetExt.reset();
  else if (SheetExt) SheetExt->SetTabColor(color);
  else SheetExt = std::make_unique<TSheetExtRecord>(color);
}

// Null before the settings are created and also when the sheet has no such record; the getters
// then fall back to a height of 255 and flags of 0.
const TDefaultRowHeightRecord* TSheet::DefaultRowHeight() const {
  return SheetGlobals ? SheetGlobals->DefRowHeight.get() : nullptr;
}

int32_t TSheet::GetRowHeight(int32_t row, bool hidden_is_zero) const {
  const int32_t height = Cells->RowHeight(row, hidden_is_zero);
  // A negative height means that the row has none of its own. Zero is a real answer, as for a
  // hidden row, and does not fall back.
  return height >= 0 ? height : VisualDefRowHeight(false);
}

// Adds the rows from the smaller index up to but not including the larger, and turns the sign when
// row2 is less than row1. With row heights of 255, rows 2 to 5 give 3 * 255 * 255 = 195075 and 5
// to 2 give -195075.
int64_t TSheet::CalcHeight(int32_t row1, int32_t row2) const {
  const int32_t first = std::min(row1, row2), last = std::max(row1, row2);
  int64_t total = 0;
  for (int32_t row = first; row < last; ++row) total = AddSizes(total, int64_t{GetRowHeight(row, true)} * 255);
  return row2 >= row1 ? total : -total;
}

int32_t TSheet::VisualDefRowHeight(bool use_font) const {
  return SheetGlobals->VisualDefRowHeight(use_font ? globals_->GetDefaultFont() : TWbFont::Create(), use_font);
}

int32_t TSheet::Get_DefRowHeight() const {
  const TDefaultRowHeightRecord* record = DefaultRowHeight();
  return record ? record->Get_Height() : 255;
}

void TSheet::Set_DefRowHeight(int32_t height) {
  SheetGlobals->EnsureRequiredRecords();
  SheetGlobals->DefRowHeight->Set_Height(height);
}

int32_t TSheet::Get_DefRowFlags() const {
  const TDefaultRowHeightRecord* record = DefaultRowHeight();
  return record ? record->Get_Flags() : 0;
}

void TSheet::Set_DefRowFlags(int32_t flags) {
  SheetGlobals->EnsureRequiredRecords();
  SheetGlobals->DefRowHeight->Set_Flags(flags);
}

int32_t TSheet::GetColWidth(int32_t col, bool hidden_is_zero) const {
  const TColInfo* run = ColInfo->ColumnAtCol(col);
  if (run && hidden_is_zero && run->Get_IsHidden()) return 0;
  return run && !run->IsDefW() ? run->Width : ColInfo->Get_DefColWidth();
}

// Copies the settings that apply to one column into a run of its own, so that a change does not
// touch a wider run directly. Nothing changes in the sheet until the result is given to AddCol. A
// column without a run starts from the default width, format 0 and no options.
std::unique_ptr<TColInfo> TSheet::ColumnRun(int32_t col) const {
  if (const TColInfo* run = ColInfo->ColumnAtCol(col))
    return std::make_unique<TColInfo>(col, col, run->Width, run->XF, run->Options, true);
  return std::make_unique<TColInfo>(col, col, ColInfo->Get_DefColWidth(), 0, 0, true);
}

void TSheet::SetColWidth(int32_t col, int32_t width) {
  // A run that has this width already is left alone, options included; a column without a run gets
  // one even when the width equals the default.
  if (const TColInfo* run = ColInfo->ColumnAtCol(col); run && run->Width == width) return;
  std::unique_ptr<TColInfo> run = ColumnRun(col);
  run->Width = width;
  run->Options |= TColInfo::kCustomWidth;
  ColInfo->AddCol(std::move(run));
}

bool TSheet::GetRowHidden(int32_t row) const {
  const TRowRecord* record = Cells->RowRecord(row);
  return record && record->IsHidden();
}

void TSheet::SetRowHidden(int32_t row, bool hidden) {
  // RowRecord can give null for a row that is not there, so the row is added first, even to unhide
  // it.
  Cells->AddRow(row);
  Cells->RowRecord(row)->Hide(hidden);
}

bool TSheet::GetColHidden(int32_t col) const { return ColInfo->GetColOptions(col) & TColInfo::kHidden; }

void TSheet::SetColHidden(int32_t col, bool hidden) {
  const TColInfo* current = ColInfo->ColumnAtCol(col);
  if (!current && !hidden) return;
  if (current && current->Get_IsHidden() == hidden) return;
  std::unique_ptr<TColInfo> run = ColumnRun(col);
  if (hidden) {
    run->Options |= TColInfo::kHidden;
  } else {
    run->Options &= ~TColInfo::kHidden;
    // A width of 0 would keep the column out of sight after the flag is cleared.
    if (run->Width == 0) run->Width = ColInfo->Get_DefColWidth();
  }
  ColInfo->AddCol(std::move(run));
}

// Gives -1 when the row is absent or its record is not marked as formatted; the format number in
// such a record is ignored.
int32_t TSheet::GetRowFormat(int32_t row) const {
  const TRowRecord* record = Cells->RowRecord(row);
  return record && record->IsFormatted() ? record->Get_XF() : -1;
}

// A negative xf means no format: an absent row stays absent, an existing one gets format 0.
void TSheet::SetRowFormat(int32_t row, int32_t xf, bool reset_cells) {
  if (xf < 0 && !Cells->HasRow(row)) return;
  xf = std::max(xf, 0);
  Cells->AddRow(row);
  Cells->RowRecord(row)->Set_XF(xf);
  if (reset_cells) ResetRowCells(row, xf);
}

// Gives the row's cells the new format. A blank cell is removed when its column has that format as
// well, since the column already supplies it. The loop runs backward so that removals do not shift
// cells still to come.
void TSheet::ResetRowCells(int32_t row, int32_t xf) {
  TCellAndRowRecordList* cells = Cells->Cells(row);
  if (!cells) return;
  for (int32_t i = cells->Get_Count(); i-- > 0;) {
    const TCell& cell = cells->Get_Item(i);
    if (cell.Get_IsBlank() && ColInfo->GetXF(cell.Get_Col()) == xf) cells->RemoveAt(i);
    else cells->SetXF(i, xf);
  }
}

int32_t TSheet::GetColFormat(int32_t col) const {
  const TColInfo* run = ColInfo->ColumnAtCol(col);
  return run ? run->XF : -1;
}

void TSheet::SetColFormat(int32_t col, int32_t xf, bool reset_cells) {
  const int32_t format = std::max(xf, 0);
  const TColInfo* current = ColInfo->ColumnAtCol(col);
  // Skips writes that change nothing: -1 for a column without a run makes none, though the cells
  // are still reset to format 0 when asked.
  if ((current && current->XF != format) || (!current && xf >= 0)) {
    std::unique_ptr<TColInfo> run = ColumnRun(col);
    run->XF = format;
    ColInfo->AddCol(std::move(run));
  }
  if (reset_cells) ResetColumns(col, col, format);
}

void TSheet::SetColFormat(int32_t first, int32_t last, int32_t xf, bool reset_cells) {
  ColInfo->SetColFormat(first, last, xf);
  if (reset_cells) ResetColumns(first, last, std::max(xf, 0));
}

// Keeps blank cells, unlike ResetRowCells. Rows without a cell list are skipped, and row formats
// are not touched.
void TSheet::ResetColumns(int32_t first, int32_t last, int32_t xf) {
  for (int32_t row = 0; row < Cells->Get_Count(); ++row) {
    TCellAndRowRecordList* cells = Cells->Cells(row);
    if (!cells) continue;
    for (int32_t i = 0; i < cells->Get_Count(); ++i) {
      const int32_t col = cells->Get_Item(i).Get_Col();
      if (col >= first && col <= last) cells->SetXF(i, xf);
    }
  }
}

int32_t TSheet::GetRowOutlineLevel(int32_t row) const {
  const TRowRecord* record = Cells->RowRecord(row);
  return record ? record->GetRowOutlineLevel() : 0;
}

void TSheet::SetRowOutlineLevel(int32_t row, int32_t level) {
  if (level <= 0 && !Cells->HasRow(row)) return;
  SheetGlobals->EnsureRequiredRecords();
  SheetGlobals->Guts->RecalcGuts = true;
  Cells->AddRow(row);
  Cells->RowRecord(row)->SetRowOutlineLevel(level);
}

// Bits 8 to 10 hold the level: options 0x1203 give 0x12 & 7 = 2, with the collapsed bit masked
// off.
int32_t TSheet::GetColOutlineLevel(int32_t col) const { return (ColInfo->GetColOptions(col) >> 8) & 7; }

void TSheet::SetColOutlineLevel(int32_t first, int32_t last, int32_t level) {
  SheetGlobals->EnsureRequiredRecords();
  SheetGlobals->Guts->RecalcGuts = true;
  ColInfo->SetColOutlineLevel(first, last, level);
}

// Hides or shows one column for a collapse at the given level. With level 2, columns of level 2
// and deeper are hidden; a column of level 1 is shown and carries the collapsed bit when
// mark_collapsed is set. With level 3 that same column is shown without the bit. Columns of
// outline level 0 are left alone.
void TSheet::CollapseCols(int32_t col, int32_t level, bool mark_collapsed, int32_t mode) {
  const int32_t column_level = GetColOutlineLevel(col);
  if (column_level == 0) return;
  const int32_t options = ColInfo->GetColOptions(col);
  int32_t changed = options;
  if (column_level >= level) {
    changed |= TColInfo::kHidden;
    // On a hidden column mode 1 sets the collapsed bit, mode 2 clears it and other modes leave it
    // as it was.
    if (mark_collapsed && mode == 1) changed |= kColCollapsed;
    if (mark_collapsed && mode == 2) changed &= ~kColCollapsed;
  } else if (mark_collapsed && level == column_level + 1) {
    changed = (changed & ~TColInfo::kHidden) | kColCollapsed;
  } else {
    changed &= ~(TColInfo::kHidden | kColCollapsed);
  }
  if (changed != options) ColInfo->SetColOptions(col, changed);
}

void TSheet::InsertAndCopyRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, int32_t insert_mode,
                                int32_t copy_mode, int32_t col_blocks, int32_t row_blocks, const TSheetInfo& info) {
  // One call inserts rows or columns, not both; the test comes before any list is changed.
  if (row_blocks != 0 && col_blocks != 0) XlsMessages::ThrowException(XlsErr::xeInternalError);
  Cells->InsertAndCopyRange(range, insert_mode, dest_row, dest_col, row_blocks, col_blocks, copy_mode, &info);
  MergedCellsList->InsertAndCopyRange(range, insert_mode, dest_row, dest_col, row_blocks, col_blocks, copy_mode, &info);
  if (TDataValidationList* validations = Validations())
    validations->InsertAndCopyRange(range, dest_row, dest_col, row_blocks, col_blocks, copy_mode, insert_mode);
  if (TPaneRecord* pane = Window->Pane.get())
    pane->ArrangeInsertRange(range.OffsetForIns(dest_row, dest_col, insert_mode), row_blocks,
                             Window->Window2().Get_IsFrozen(), col_blocks);
  // Page breaks are told of the insert just when the range spans the full width, so that whole
  // rows move. Two blocks of a 3-row range pass a shift of 6.
  if (row_blocks > 0 && range.Left == 0 && range.Right >= TWbConsts::Get_Max_Columns())
    SheetGlobals->HPageBreaks.InsertRows(dest_row, row_blocks * range.RowCount());
  if (col_blocks > 0 && range.Top == 0 && range.Bottom >= TWbConsts::Get_Max_Rows())
    SheetGlobals->VPageBreaks.InsertRows(dest_col, col_blocks * range.ColCount());
}

void TSheet::DeleteRange(const TXlsCellRange& range, int32_t row_blocks, const TSheetInfo& info, int32_t col_blocks) {
  Cells->DeleteRange(range, row_blocks, col_blocks, &info);
  MergedCellsList->DeleteRange(range, row_blocks, col_blocks, &info);
  if (TDataValidationList* validations = Validations()) validations->DeleteRange(range, row_blocks, col_blocks);
  // The same call as for an insert, with negated counts so that the pane is adjusted the other
  // way.
  if (TPaneRecord* pane = Window->Pane.get())
    pane->ArrangeInsertRange(range, -row_blocks, Window->Window2().Get_IsFrozen(), -col_blocks);
  if (row_blocks > 0 && range.Left == 0 && range.Right >= TWbConsts::Get_Max_Columns())
    SheetGlobals->HPageBreaks.DeleteRows(range.Top, row_blocks * range.RowCount());
  if (col_blocks > 0 && range.Top == 0 && range.Bottom >= TWbConsts::Get_Max_Rows())
    SheetGlobals->VPageBreaks.DeleteRows(range.Left, col_blocks * range.ColCount());
}

// Handles cells, merges and validations; the pane and the page breaks keep their places.
void TSheet::MoveRange(const TXlsCellRange& range, int32_t dest_row, const TSheetInfo& info, int32_t dest_col) {
  Cells->MoveRange(range, dest_row, dest_col, &info);
  MergedCellsList->MoveRange(range, dest_row, dest_col, &info);
  if (TDataValidationList* validations = Validations()) validations->MoveRange(range, dest_row, dest_col);
}

TDataValidationList* TSheet::Validations() {
  return const_cast<TDataValidationList*>(TDataValidationList::Find(*this));
}

// Reaches the cells and the links; the merge, validation and conditional format lists are not
// called.
void TSheet::ClearRange(const TXlsCellRange& range) {
  Cells->ClearRange(range);
  if (THLinkList* links = THLinkList::Find(*this)) links->ClearRange(range);
}

void TSheet::DeleteEmptyRowRecords() { Cells->DeleteEmptyRowRecords(Get_DefRowHeight(), Get_DefRowFlags()); }

}  // namespace vl::xls
