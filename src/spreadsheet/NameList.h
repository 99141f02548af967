#pragma once
// The defined names of the workbook globals. No formula parser exists: a name refers either to a plain
// rectangle of one sheet, which is saved in both formats, or keeps its formula as text, which only XLSX
// can hold.
#include <cstdint>
#include <vector>

#include "CellAddress.h"
#include "DataStream.h"
#include "FormulaEngine.h"
#include "KV_Strings.h"

namespace vl::xls {

class TReferences;

// A name at the workbook API: sheets 1-based (owner 0 for a workbook-level name), rectangle 1-based.
struct TXlsNamedRange {
  UnicodeString Name;
  int32_t SheetIndex = 0;      // owner
  int32_t NameSheetIndex = 0;  // the sheet it refers to
  int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;
  int32_t OptionFlags = 0;
  UnicodeString RangeFormula;  // empty: the rectangle of the referred sheet
  UnicodeString Comment;
  bool IsEmpty() const { return Name.empty(); }
};

// What a name gives a formula: its tokens, or, for an add-in function or a name of another book, none.
struct TNamedRangeData {
  TFormulaTokens Tokens;
  UnicodeString AddInName;
  bool NotFound = false, IsAddIn = false;
  int32_t ExternalNameIndex = 0;  // 1-based, of another book's name or an add-in function
  UnicodeString NameText, FileName;
};

class TNameRecord {
 public:
  static constexpr int32_t kId = 0x0018, kCommentId = 0x0894;
  static constexpr int32_t kFunction = 0x0002, kBuiltIn = 0x0020;
  // Owner below 0 for a workbook-level name; the range 0-based, reached through the extern-sheet entry.
  static TNameRecord ForRange(UnicodeString name, int32_t owner, int32_t options, int32_t sheet,
                              const TXlsCellRange& range, int32_t extern_sheet);
  static TNameRecord ForFormula(UnicodeString name, int32_t owner, int32_t options, UnicodeString formula);

  const UnicodeString& Name() const { return name_; }
  int32_t OwnerSheet() const { return owner_; }
  int32_t Options() const { return options_; }
  const UnicodeString& Comment() const { return comment_; }
  void SetComment(const UnicodeString& comment) { comment_ = comment; }
  // The formula as text: the absolute reference of a rectangle, without "=".
  UnicodeString FormulaText(const std::vector<UnicodeString>& sheet_names) const;
  bool IsRange() const { return is_range_; }
  // The 0-based sheet and rectangle; false and a rectangle of -1 for a name that is no rectangle of a sheet.
  bool CalcRC(int32_t& sheet, TXlsCellRange& range) const;
  // A name with a blank formula, as the loaders and macro links leave it.
  bool IsBlank() const;
  // A blank function name, as add-in functions of this workbook are.
  bool IsAddIn() const { return IsBlank() && (options_ & kFunction); }
  // A rectangle of another book's sheet, or a formula text that names another file.
  bool HasExternRefs(const TReferences& references) const;
  // This workbook's sheets from `position` on move by `count`; a negative count deletes them, and a
  // rectangle on a deleted sheet refers to none (#REF!).
  void InsertSheets(int32_t position, int32_t count);
  // The copy local to the sheet `dest`; a rectangle on the sheet `source` moves to `dest` with its own
  // extern-sheet entry. From another workbook, a rectangle on any other sheet refers to none.
  TNameRecord CopyForSheet(int32_t source, int32_t dest, int32_t dest_extern_sheet, bool same_workbook) const;

  // With the NAMECMT record that follows a name with a comment.
  int64_t TotalSize() const;
  // xeFormulaNotSupported for a formula kept as text.
  void SaveToStream(IDataStream& stream) const;

 private:
  TBytes Tokens() const;
  void SaveComment(IDataStream& stream) const;

  UnicodeString name_;
  int32_t owner_ = -1;
  int32_t options_ = 0;
  bool is_range_ = false;
  int32_t sheet_ = 0;
  int32_t extern_sheet_ = 0;
  TXlsCellRange range_;
  UnicodeString formula_;
  UnicodeString comment_;
};

class TNameRecordList {
 public:
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  const TNameRecord& Item(int32_t index) const { return names_.at(static_cast<size_t>(index)); }
  // xeInvalidRangeName for a name the formula language cannot hold, feRangeNameExists for one the owner
  // already has. The index of the new entry.
  int32_t Add(TNameRecord name);
  // Checks as Add, against the other names.
  void Replace(int32_t index, TNameRecord name);
  void Delete(int32_t index);
  // Adds without checks.
  int32_t AddUnchecked(TNameRecord name);
  // The names follow inserted sheets; for deleted ones (count < 0), the 0-based indexes of the names local
  // to them, which the caller deletes, last first.
  std::vector<int32_t> InsertSheets(int32_t position, int32_t count);
  // -1 when the owner (below 0 for the workbook) has no such name; names compare ignoring case.
  int32_t Find(const UnicodeString& name, int32_t owner) const;
  static bool IsValidName(std::u16string_view name);

  int64_t TotalSize() const;
  void SaveToStream(IDataStream& stream) const;

 private:
  void CheckName(const TNameRecord& name, int32_t skipped) const;
  std::vector<TNameRecord> names_;
};

}  // namespace vl::xls
