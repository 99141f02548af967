/*
 * Holds a workbook as two parts that must stay in step: the globals, with the sheet directory,
 * names and shared strings, and the list of sheets. Loading reads the globals and then sheets
 * until the announced number is reached. Saving first repairs code names and visibility, then
 * computes sizes and offsets, and only then writes. Inserting and deleting sheets change the
 * globals first and the list after, and then bring the defined names into line.
 */
#include "Workbook.h"

#include <algorithm>

#include "EmptyWorkbook.h"
#include "KV_SysExceptions.h"
#include "TextFormulaRecord.h"
#include "UXlsEscher.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

[[noreturn]] void RaiseInvalid() { XlsMessages::ThrowException(XlsErr::xeExcelInvalid); }

}  // namespace

int32_t TSheetList::Add(std::unique_ptr<TSheet> sheet) {
  sheets_.push_back(std::move(sheet));
  return Get_Count() - 1;
}

// The index is not checked here; it must lie between 0 and the count.
void TSheetList::Insert(int32_t index, std::unique_ptr<TSheet> sheet) {
  sheets_.insert(sheets_.begin() + index, std::move(sheet));
}

void TSheetList::DeleteSheets(int32_t index, int32_t count) {
  // A range past the end is cut and a negative count taken as 0: with 5 sheets, index 3 and count
  // 4 remove sheets 3 and 4.
  const int32_t last = std::min(Get_Count(), index + std::max(count, 0));
  if (index < 0 || index >= last) return;
  sheets_.erase(sheets_.begin() + index, sheets_.begin() + last);
}

void TSheetList::SaveToStream(IDataStream& stream, TSaveData& save) const {
  for (const auto& sheet : sheets_) {
    // Set before each sheet is written, so that code which gets only the save data can tell which
    // sheet is being written.
    save.SavingSheet = sheet.get();
    sheet->SaveToStream(stream, save);
  }
}

int32_t TSheetList::FindSheetID(const TSheet::TGuid& guid) const {
  for (int32_t i = 0; i < Get_Count(); ++i)
    if (sheets_[static_cast<size_t>(i)]->Guid() == guid) return i;
  return -1;
}

TWorkbook::TWorkbook(const TWorkbookFileSettings* settings)
    : settings_(settings), globals_(std::make_unique<TWorkbookGlobals>(settings)) {}

std::unique_ptr<TWorkbook> TWorkbook::CreateEmpty(TExcelFileFormat generation, const TWorkbookFileSettings* settings) {
  auto workbook = std::make_unique<TWorkbook>(settings);
  // The globals are replaced before the sheet is made, because the sheet is built on them.
  workbook->globals_ = CreateEmptyGlobals(generation, settings);
  workbook->sheets_.Add(CreateEmptyWorksheet(generation, *workbook->globals_));
  workbook->sheets_.Get_Item(0)->Set_Selected(true);
  workbook->loaded_ = true;
  return workbook;
}

void TWorkbook::NewFile() {
  // The sheets go first, since they were built on the globals that the next line destroys.
  sheets_ = TSheetList();
  globals_ = std::make_unique<TWorkbookGlobals>(settings_);
  loaded_ = false;
}

// Reads one block per pass, each opened by a BOF record: either the globals or a worksheet. EOF
// records between blocks are passed over, and an identifier of 0 or the end of the stream ends the
// loop. A sheet is added to what the list already holds, so a workbook in use needs NewFile first.
void TWorkbook::LoadFromStream(IRecordLoader& loader) {
  loaded_ = false;
  globals_->Patterns().EnsureRequiredFills();
  for (int32_t id = loader.ReadHeader(); !loader.Eof() && id != 0; id = loader.ReadHeader()) {
    std::unique_ptr<TBOFRecord> bof = loader.ReadBOF();
    if (id == TBOFRecord::kId) {
      if (!bof) RaiseInvalid();
      // The count before adding is the index the next sheet will get.
      loader.SetSheetIndex(sheets_.Get_Count());
      if (bof->Get_BOFType() == TBOFRecord::kGlobals) {
        globals_->LoadFromStream(loader, std::move(bof));
        loaded_ = true;
      } else if (bof->Get_BOFType() == TBOFRecord::kWorksheet) {
        // Chart, macro and other sheet kinds have no model yet.
        auto sheet = std::make_unique<TWorkSheet>(*globals_, TSheet::NewGuid());
        // The reference is taken before the move, which leaves the pointer empty; the list then
        // owns the sheet while it loads.
        TSheet& added = *sheet;
        sheets_.Add(std::move(sheet));
        added.LoadFromStream(loader.SheetLoader(), std::move(bof));
      } else {
        RaiseInvalid();
      }
    } else if (id != TEOFRecord::kId) {
      RaiseInvalid();
    }
    const int32_t announced = globals_->Get_SheetCount();
    // Stops at the announced number, so whatever follows the last sheet is not read. Zero means no
    // sheets have been announced so far.
    if (announced > 0 && sheets_.Get_Count() >= announced) break;
  }
  // The loop can also end early, so this confirms that globals were read and that the sheets match
  // the announced number, which must not be zero.
  if (!loaded_ || sheets_.Get_Count() != globals_->Get_SheetCount() || sheets_.Get_Count() == 0) RaiseInvalid();
  globals_->SST().ClearIndexData();
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) sheets_.Get_Item(i)->DeleteEmptyRowRecords();
}

void TWorkbook::PrepareToSave() {
  globals_->Theme.CalcData();
  FixCodeNames();
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) sheets_.Get_Item(i)->DeleteEmptyRowRecords();
  // Can raise; as SaveToStream prepares before it writes, a refused workbook leaves the stream
  // untouched.
  FixSheetVisible();
}

// Gives a code name to each sheet that lacks one, and only in workbooks with macros. Names already
// present are collected first and never changed, so a new name can't clash with that of a later
// sheet.
void TWorkbook::FixCodeNames() {
  if (!globals_->Get_HasMacro()) return;
  std::vector<UnicodeString> taken;
  taken.push_back(globals_->Get_CodeName());
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i)
    if (const UnicodeString name = sheets_.Get_Item(i)->Get_CodeName(); !name.empty())
      taken.push_back(String_ToUpper(name, false));
  std::sort(taken.begin(), taken.end());
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) {
    TSheet& sheet = *sheets_.Get_Item(i);
    if (!sheet.Get_CodeName().empty()) continue;
    const UnicodeString name = globals_->GetSheetName(i);
    // Splits off the trailing digits to count on from them: if "Sheet2" is taken, "Sheet3" is
    // tried next, and "Data" is followed by "Data1".
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= u'0' && name[digits - 1] <= u'9') --digits;
    const UnicodeString base = name.substr(0, digits);
    UnicodeString digit_text = name.substr(digits);
    uint64_t number = 0;
    // Held at UINT32_MAX so that a long row of digits can't overflow; the 64-bit counter can still
    // go on from there.
    for (const char16_t c : digit_text) number = std::min<uint64_t>(number * 10 + (c - u'0'), UINT32_MAX);
    const UnicodeString upper_base = String_ToUpper(base, false);
    UnicodeString candidate = upper_base + digit_text;
    while (std::binary_search(taken.begin(), taken.end(), candidate)) {
      digit_text = UTF8ToString(std::to_string(++number));
      candidate = upper_base + digit_text;
    }
    sheet.Set_CodeName(base + digit_text);
    // Inserted in its sorted place, because the binary search for the following sheets needs the
    // order.
    taken.insert(std::lower_bound(taken.begin(), taken.end(), candidate), candidate);
  }
}

// Raises when no sheet is visible or when a hidden one is selected. Going from the last sheet to
// the first leaves the lowest visible index, which replaces a first visible sheet that is out of
// range or hidden.
void TWorkbook::FixSheetVisible() {
  int32_t lowest_visible = -1;
  for (int32_t i = sheets_.Get_Count(); i-- > 0;) {
    if (globals_->GetSheetVisible(i) == TXlsSheetVisible::svVisible) lowest_visible = i;
    else if (sheets_.Get_Item(i)->Get_Selected()) XlsMessages::ThrowException(XlsErr::xeNoVisibleSheetSelected);
  }
  if (lowest_visible < 0) XlsMessages::ThrowException(XlsErr::xeNoVisibleSheets);
  const int32_t first = globals_->GetFirstSheetVisible();
  if (first < 0 || first >= sheets_.Get_Count() || globals_->GetSheetVisible(first) != TXlsSheetVisible::svVisible)
    globals_->SetFirstSheetVisible(lowest_visible);
}

// Stores where each sheet begins: with a start of 1000 and sizes of 200 and 300, the offsets are
// 1000 and 1200. The sizes must be final by now.
void TWorkbook::FixOffsets(int64_t start) {
  if (globals_->Get_SheetCount() != sheets_.Get_Count()) RaiseInvalid();
  int64_t offset = start;
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) {
    globals_->SheetSetOffset(i, offset);
    offset = AddSizes(offset, sheets_.Get_Item(i)->TotalSize());
  }
}

int64_t TWorkbook::TotalSize() {
  globals_->SST().FixRefs();
  int64_t size = globals_->TotalSize();
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) size = AddSizes(size, sheets_.Get_Item(i)->TotalSize());
  return size;
}

void TWorkbook::SaveToStream(IDataStream& stream, TSaveData& save) {
  PrepareToSave();
  globals_->SST().FixRefs();
  // The sheets follow the globals, so the first begins at the size of the globals. All that can
  // change a size has to come before this, as the offsets are written with the globals, ahead of
  // the sheets.
  FixOffsets(globals_->TotalSize());
  globals_->SaveToStream(stream, save);
  sheets_.SaveToStream(stream, save);
}

void TWorkbook::SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range, int32_t sheet) {
  if (sheet < 0 || sheet >= sheets_.Get_Count())
    XlsMessages::ThrowException(XlsErr::xeInvalidSheetNumber, {sheet, 0, sheets_.Get_Count() - 1});
  // Does part of the work of PrepareToSave; the visibility check is left out, so a range of a
  // hidden sheet can be saved too.
  FixCodeNames();
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) sheets_.Get_Item(i)->DeleteEmptyRowRecords();
  globals_->SST().FixRefs();
  // Only this sheet is written, so only its offset is set, to the size of the globals in their
  // one-sheet form.
  globals_->SheetSetOffset(sheet, globals_->TotalSheetSize(sheet));
  globals_->SaveSheetToStream(stream, save, sheet);
  save.SavingSheet = sheets_.Get_Item(sheet);
  sheets_.Get_Item(sheet)->SaveRangeToStream(stream, save, range);
}

// On failure the index is overwritten too, with a negative number.
bool TWorkbook::FindSheet(const UnicodeString& name, int32_t& index) const {
  index = globals_->BoundSheets().FindSheet(name);
  return index >= 0;
}

void TWorkbook::Set_ActiveSheet(int32_t index) {
  // All are deselected first, so that exactly one sheet ends up selected; a hidden sheet left
  // selected would make FixSheetVisible raise on saving.
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) sheets_.Get_Item(i)->Set_Selected(false);
  globals_->SetFirstSheetVisible(0);
  globals_->Set_ActiveSheet(index);
  sheets_.Get_Item(index)->Set_Selected(true);
}

TWorkSheet& TWorkbook::WorkSheets(int32_t index) const {
  auto* sheet = dynamic_cast<TWorkSheet*>(sheets_.Get_Item(index));
  if (!sheet) throw EInvalidCast(u"Invalid class typecast");
  return *sheet;
}

// A negative source inserts empty sheets, and a null source workbook means this one. Positions run
// from 0 to the count, where the count itself appends.
void TWorkbook::InsertSheets(int32_t source, TWorkbook* source_workbook, int32_t count, int32_t position) {
  TWorkbook& from = source_workbook ? *source_workbook : *this;
  if (source >= from.sheets_.Get_Count())
    XlsMessages::ThrowException(XlsErr::xeInvalidSheetNumber, {source, 0, from.sheets_.Get_Count() - 1});
  if (position < 0 || position > sheets_.Get_Count())
    XlsMessages::ThrowException(XlsErr::xeInvalidSheetNumber, {position, 0, sheets_.Get_Count()});
  if (count <= 0) return;
  const int32_t flags = source >= 0 ? from.globals_->SheetOptionFlags(source) : 0;
  // Copies inside the workbook are of the sheet that was at the source before the new ones moved it.
  const TSheet* source_sheet = source >= 0 ? from.sheets_.Get_Item(source) : nullptr;
  globals_->InsertSheets(position, flags, count, XlsMessages::GetString(XlsErr::xeSheetWord));
  // New sheets at or before the source push it back: source 2, position 1 and count 3 make it 5.
  // Names are looked up by this new index.
  const int32_t moved_source = source >= position ? source + count : source;
  const TExcelFileFormat generation = settings_ ? settings_->FileFormat : TExcelFileFormat::v2003;
  for (int32_t i = 0; i < count; ++i) {
    if (!source_sheet) {
      sheets_.Insert(position, CreateEmptyWorksheet(generation, *globals_));
      continue;
    }
    TSheetInfo info;
    info.SourceGlobals = from.globals_.get();
    info.DestGlobals = globals_.get();
    info.SourceSheet = source_sheet;
    info.DestCopiedGen = &globals_->CopiedGen;
    info.IncCopiedGen();
    sheets_.Insert(position + i, source_sheet->Clone(info, globals_.get()));
    CopyLocalNames(from.globals_->DefinedNames, &from == this ? moved_source : source, position + i);
  }
}

void TWorkbook::CopyLocalNames(const TNameRecordList& from, int32_t source, int32_t dest) {
  TNameRecordList& names = globals_->DefinedNames;
  const bool same_workbook = &from == &names;
  // Taken before the loop, because copies may go into the same list and must not be visited
  // themselves.
  const int32_t count = from.Count();
  for (int32_t i = 0; i < count; ++i) {
    const TNameRecord name = from.Item(i);
    if (name.OwnerSheet() != source) continue;
    int32_t sheet = -1;
    TXlsCellRange range;
    // A range from another workbook needs a reference to the new sheet in any case. Inside one
    // workbook that holds only if the range lies on the copied sheet itself.
    const bool moves = name.IsRange() && (!same_workbook || (name.CalcRC(sheet, range) && sheet == source));
    const int32_t extern_sheet = moves ? globals_->BookReferences.AddLocalSheets(dest, dest) : 0;
    names.AddUnchecked(name.CopyForSheet(source, dest, extern_sheet, same_workbook));
  }
}

void TWorkbook::DeleteSheets(int32_t index, int32_t count) {
  if (index < 0 || index > sheets_.Get_Count())
    XlsMessages::ThrowException(XlsErr::xeInvalidSheetNumber, {index, 0, sheets_.Get_Count()});
  // The globals report which names belonged to the deleted sheets. These are deleted last, when
  // only the drawings of the remaining sheets need renumbering.
  const std::vector<int32_t> local_names = globals_->DeleteSheets(index, count);
  for (int32_t i = index; i < std::min(sheets_.Get_Count(), index + std::max(count, 0)); ++i)
    DropTables(*sheets_.Get_Item(i));
  sheets_.DeleteSheets(index, count);
  DeleteNames(local_names);
}

void TWorkbook::DropTables(TSheet& sheet) {
  // The cache entries are removed by name, so this must come before the list that supplies the
  // names is cleared.
  for (const TXlsxTable& table : sheet.Tables.Items()) globals_->TableCache.Remove(table.Name);
  sheet.Tables.Clear();
}

bool TWorkbook::NamesThisWorkbook(int32_t extern_sheet) const {
  const TReferences& references = globals_->BookReferences;
  // A negative index means that no external sheet is given, so the name belongs to this workbook;
  // an index past the list does not.
  if (extern_sheet < 0) return true;
  return extern_sheet < references.ExternSheetCount() &&
         references.SupBook(references.ExternSheet(extern_sheet).SupBook).IsInternal;
}

void TWorkbook::DeleteNames(const std::vector<int32_t>& indexes) {
  if (indexes.empty()) return;
  TNameRecordList& names = globals_->DefinedNames;
  TDeletedRanges deleted(names.Count(), &names, &globals_->BookReferences);
  for (int32_t index : indexes) deleted.AddNameForDelete(index);
  // Names in drawings count from 1, and the offsets tell how many names up to an index are
  // deleted. If the second of four names goes, the offsets are 0, 1, 1, 1: name 3 becomes 2, name
  // 1 stays, and name 2 gives false because its own offset differs from the one before.
  const auto renumber = [&](int32_t& name, int32_t extern_sheet) {
    if (!NamesThisWorkbook(extern_sheet) || name < 1 || name > deleted.Count()) return true;
    const int32_t before = name >= 2 ? deleted.Offset(name - 2) : 0;
    if (deleted.Offset(name - 1) != before) return false;
    name -= before;
    return true;
  };
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i) sheets_.Get_Item(i)->ObjectDrawing().VisitNames(renumber);
  std::vector<int32_t> sorted = indexes;
  // Deleting from the highest index down keeps the lower indexes valid.
  std::sort(sorted.rbegin(), sorted.rend());
  for (int32_t index : sorted) names.Delete(index);
}

void TWorkbook::ConvertFormulasToValues(int32_t sheet, bool only_external) {
  TCellList* cells = sheets_.Get_Item(sheet)->Cells.get();
  if (!cells) return;
  for (int32_t row = 0; row < cells->Get_Count(); ++row) {
    const TCellAndRowRecordList* list = cells->Cells(row);
    // Collected first and replaced afterwards, so that the row is not changed while it is being
    // walked.
    std::vector<std::pair<int32_t, int32_t>> formulas;  // column, XF
    for (int32_t i = 0; list && i < list->Get_Count(); ++i) {
      const TCell cell = list->Get_Item(i);
      const TFormulaRecord* formula = cell.Get_AsFormula();
      if (!formula) continue;
      const bool external =
          TTextFormulaRecord::IsTextFormula(formula->Tokens()) && TTextFormulaRecord::HasExternRefs(formula->Tokens()[0].Text);
      if (!only_external || external) formulas.emplace_back(cell.Get_Col(), cell.Get_XF());
    }
    for (const auto& [col, xf] : formulas) {
      int32_t index = 0;
      // The position is looked up afresh for each column, since replacing a cell may have altered
      // the row.
      cells->Cells(row)->Find(col, index);
      const TCellValue value = TCellValue::FromSingleFormulaValue(cells->Cells(row)->Get_Item(index).Get_AsFormula()->CachedValue());
      cells->SetValue(row, col, value, xf);
    }
  }
}

void TWorkbook::ConvertExternalNamesToRefErrors() {
  const TNameRecordList& names = globals_->DefinedNames;
  std::vector<int32_t> external;
  // Only collects; deleting here would shift the indexes still to be tested.
  for (int32_t i = names.Count() - 1; i >= 0; --i)
    if (names.Item(i).HasExternRefs(globals_->BookReferences)) external.push_back(i);
  DeleteNames(external);
}

// Marks the names used by drawings on sheets outside the given range, so a name used only by
// drawings inside it is not marked by them. The visitor changes nothing and always returns true.
TDeletedRanges TWorkbook::FindUnreferencedRanges(int32_t first, int32_t count) const {
  const TNameRecordList& names = globals_->DefinedNames;
  TDeletedRanges used(names.Count(), &names, &globals_->BookReferences);
  const auto mark = [&](int32_t& name, int32_t extern_sheet) {
    if (NamesThisWorkbook(extern_sheet) && name >= 1 && name <= used.Count()) used.Reference(name - 1);
    return true;
  };
  for (int32_t i = 0; i < sheets_.Get_Count(); ++i)
    if (i < first || i >= first + count) sheets_.Get_Item(i)->ObjectDrawing().VisitNames(mark);
  used.Complete = true;
  return used;
}

}  // namespace vl::xls
