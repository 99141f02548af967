#pragma once
// The workbook model: the globals and the sheets in tab order, kept in step with the bound sheets; the
// record loop of a load, the fix-ups before every save and the BIFF8 workbook stream.
#include <cstdint>
#include <memory>
#include <vector>

#include "RecordLoader.h"
#include "WorkbookGlobalsSection.h"
#include "Worksheet.h"

namespace vl::xls {

// The sheets in tab order; the list owns them.
class TSheetList {
 public:
  int32_t Get_Count() const { return static_cast<int32_t>(sheets_.size()); }
  TSheet* Get_Item(int32_t index) const { return sheets_.at(static_cast<size_t>(index)).get(); }
  void Set_Item(int32_t index, std::unique_ptr<TSheet> sheet) { sheets_.at(static_cast<size_t>(index)) = std::move(sheet); }
  int32_t Add(std::unique_ptr<TSheet> sheet);
  void Insert(int32_t index, std::unique_ptr<TSheet> sheet);
  // Up to `count` sheets from the index while there are any.
  void DeleteSheets(int32_t index, int32_t count);
  // Each sheet becomes the save's current sheet and writes itself.
  void SaveToStream(IDataStream& stream, TSaveData& save) const;
  // -1 when no sheet has the identifier.
  int32_t FindSheetID(const TSheet::TGuid& guid) const;

 private:
  std::vector<std::unique_ptr<TSheet>> sheets_;
};

class TWorkbook {
 public:
  explicit TWorkbook(const TWorkbookFileSettings* settings = nullptr);
  TWorkbook(const TWorkbook&) = delete;
  TWorkbook& operator=(const TWorkbook&) = delete;

  // A new workbook of the generation: the template's globals and the one worksheet "Sheet1".
  static std::unique_ptr<TWorkbook> CreateEmpty(TExcelFileFormat generation, const TWorkbookFileSettings* settings = nullptr);

  TWorkbookGlobals& Globals() const { return *globals_; }
  TSheetList& Sheets() { return sheets_; }
  const TSheetList& Sheets() const { return sheets_; }
  bool Loaded() const { return loaded_; }

  // Empty globals and no sheets.
  void NewFile();
  // The record loop: the globals, then one sheet per BOF until the bound sheets are read;
  // xeExcelInvalid for a record out of place or fewer sheets than bound sheets.
  void LoadFromStream(IRecordLoader& loader);
  void PrepareToSave();
  // The workbook stream; bound-sheet offsets that pass 32 bits raise xeExcelInvalid before anything is written.
  void SaveToStream(IDataStream& stream, TSaveData& save);
  // One sheet's range with the globals of a one-sheet workbook.
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range, int32_t sheet);
  // The bytes SaveToStream writes.
  int64_t TotalSize();

  bool FindSheet(const UnicodeString& name, int32_t& index) const;
  int32_t Get_ActiveSheet() const { return globals_->Get_ActiveSheet(); }
  void Set_ActiveSheet(int32_t index);
  bool Get_IsXltTemplate() const { return globals_->IsTemplate; }
  void Set_IsXltTemplate(bool value) { globals_->IsTemplate = value; }
  bool Get_R1C1() const { return !globals_->CalcOptions.A1; }
  void Set_R1C1(bool value) { globals_->CalcOptions.A1 = !value; }
  bool IsWorkSheet(int32_t index) const { return dynamic_cast<const TWorkSheet*>(sheets_.Get_Item(index)) != nullptr; }
  TSheetType SheetType(int32_t index) const { return sheets_.Get_Item(index)->Get_SheetType(); }
  // EInvalidCast for a sheet of another kind.
  TWorkSheet& WorkSheets(int32_t index) const;

  // Source -1 inserts empty worksheets of the settings' generation, all at the position; else copies of
  // the source sheet (of this workbook when none is given) at position, position + 1, ...
  // Copies take the names local to the source sheet along.
  void InsertSheets(int32_t source, TWorkbook* source_workbook, int32_t count, int32_t position);
  // The names local to the deleted sheets and their tables go with them.
  void DeleteSheets(int32_t index, int32_t count);
  // Empties the sheet's table list and takes its tables out of the workbook's cache.
  void DropTables(TSheet& sheet);
  // The names local to sheet `source` of `from` (this workbook's list or another's), made local to `dest`.
  void CopyLocalNames(const TNameRecordList& from, int32_t source, int32_t dest);
  // Removes the names (0-based); the name tokens of every sheet's objects are renumbered, and a formula
  // that names a removed one is dropped.
  void DeleteNames(const std::vector<int32_t>& indexes);
  // Every formula cell of the sheet, or those that name another file, becomes its last value in its format.
  void ConvertFormulasToValues(int32_t sheet, bool only_external);
  // Deletes, last first, every name that refers to another file.
  void ConvertExternalNamesToRefErrors();
  // For every name, whether an object of a sheet outside [first, first + count) refers to it.
  TDeletedRanges FindUnreferencedRanges(int32_t first, int32_t count) const;

  void FixCodeNames();
  // xeNoVisibleSheetSelected, xeNoVisibleSheets; a first visible tab out of place becomes the lowest visible sheet.
  void FixSheetVisible();

 private:
  void FixOffsets(int64_t start);
  // Whether a name token reached through the extern-sheet entry (-1: none) names one of this workbook's names.
  bool NamesThisWorkbook(int32_t extern_sheet) const;
  const TWorkbookFileSettings* settings_;
  std::unique_ptr<TWorkbookGlobals> globals_;
  TSheetList sheets_;
  bool loaded_ = false;
};

}  // namespace vl::xls
