#pragma once
// The workbook's external-book records (the workbook's own internal one among them) and the extern-sheet
// entries that formulas and names point at, with their BIFF8 records.
#include <cstdint>
#include <vector>

#include "DataStream.h"
#include "KV_Strings.h"

namespace vl::xls {

// A name of another book, or an add-in function; EXTERNNAME records follow their SUPBOOK.
struct TExternNameRecord {
  static constexpr int32_t kId = 0x0023;
  UnicodeString Name;
  int32_t Options = 0;
};

struct TSupBookRecord {
  static constexpr int32_t kId = 0x01AE;
  bool IsInternal = false;
  UnicodeString BookName;                // an external book's file name
  std::vector<UnicodeString> SheetNames;  // an external book's sheets
  bool IsAddIn = false;                   // the record of the add-in functions
  std::vector<TExternNameRecord> ExternalNames;
};

// Sheets 0-based; kWorkbookLevel for a reference to the whole workbook.
struct TExternSheetEntry {
  static constexpr int32_t kWorkbookLevel = 0xFFFE, kNoSheet = 0xFFFF;
  int32_t SupBook = 0, FirstSheet = 0, LastSheet = 0;
  bool operator==(const TExternSheetEntry& other) const = default;
};

class TReferences {
 public:
  static constexpr int32_t kExternSheetId = 0x0017;
  // What one EXTERNSHEET record holds.
  static constexpr int32_t kMaxExternSheets = (8224 - 2) / 6;

  bool Empty() const { return supbooks_.empty(); }
  int32_t SupBookCount() const { return static_cast<int32_t>(supbooks_.size()); }
  const TSupBookRecord& SupBook(int32_t index) const { return supbooks_.at(static_cast<size_t>(index)); }
  TSupBookRecord& SupBook(int32_t index) { return supbooks_.at(static_cast<size_t>(index)); }
  void AddSupBook(TSupBookRecord record);
  // -1 without an internal record.
  int32_t InternalPosition() const;
  int32_t ExternSheetCount() const { return static_cast<int32_t>(extern_sheets_.size()); }
  const TExternSheetEntry& ExternSheet(int32_t index) const { return extern_sheets_.at(static_cast<size_t>(index)); }

  // External books without the internal record, numbered from 1.
  int32_t LinkCount() const;
  // The record of link 1 .. LinkCount.
  int32_t LinkToRecord(int32_t link) const;

  // The extern-sheet index of a span of this workbook's sheets, the internal record made when missing.
  int32_t AddLocalSheets(int32_t first, int32_t last);
  // Of sheets of an external book by its file name; the book and its sheet names are added when missing.
  int32_t AddExternalSheets(const UnicodeString& book, const UnicodeString& first, const UnicodeString& last);
  // Of sheets of external link 1 .. LinkCount.
  int32_t AddLinkSheets(int32_t link, const UnicodeString& first, const UnicodeString& last);
  // The extern-sheet entry of the add-in functions' record, made when missing; the function's 1-based
  // index among its names, added when missing, goes to `name_index`.
  int32_t AddAddInName(const UnicodeString& name, int32_t& name_index);
  // As AddAddInName, for a name of an external book, the book added when missing.
  int32_t AddExternalName(const UnicodeString& book, const UnicodeString& name, int32_t& name_index);
  // This workbook's sheets from `position` on move by `count`; a negative count deletes them, and an
  // entry left without a sheet refers to none. Entries keep their indexes.
  void InsertSheets(int32_t position, int32_t count);

  int64_t TotalSize() const;
  void SaveToStream(IDataStream& stream, int32_t sheet_count) const;

 private:
  int32_t AddEntry(const TExternSheetEntry& entry);
  // The record of the external book, added when missing.
  int32_t EnsureBook(const UnicodeString& book);
  // The workbook-level entry of the record and the name's index in it.
  int32_t NameOfBook(int32_t record, const UnicodeString& name, int32_t& name_index);
  static int32_t SheetOfBook(TSupBookRecord& book, const UnicodeString& name);
  int32_t SheetsOfBook(int32_t record, const UnicodeString& first, const UnicodeString& last);

  std::vector<TSupBookRecord> supbooks_;
  std::vector<TExternSheetEntry> extern_sheets_;
};

// A BIFF8 string with a 16-bit length, always UTF-16.
void AppendWideString(TBytes& bytes, const UnicodeString& text, bool with_length_16 = true);

}  // namespace vl::xls
