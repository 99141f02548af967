#pragma once
// The comments of a sheet: per row, cell slots whose records are the NOTE records.
#include <cstdint>
#include <memory>

#include "CellRecords.h"
#include "RichString.h"
#include "RowColLists.h"
#include "WorkbookGlobals.h"

namespace vl::xls {

// A comment: its author, the drawing object (by OBJ id) of its box, and the text that box shows.
class TNoteRecord : public TBaseRowColRecord {
 public:
  TNoteRecord(int32_t object_id, const UnicodeString& author, const TRichString& text, bool shown)
      : object_id_(object_id), author_(author), text_(text), shown_(shown) {}
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TNoteRecord>(*this); }
  int32_t Get_GetId() const override { return 0x001C; }
  int32_t GetPxlId() const override { return 0; }
  // Row and column come from the slot: flags, object id, author and a pad byte follow.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSizeNoHeaders() const override;

  int32_t ObjectId() const { return object_id_; }
  const UnicodeString& Author() const { return author_; }
  const TRichString& Text() const { return text_; }
  void SetText(const TRichString& text) { text_ = text; }
  bool Shown() const { return shown_; }

 private:
  int32_t object_id_;
  UnicodeString author_;
  TRichString text_;
  bool shown_;
};

// A row's notes; their slots carry no XF.
class TNoteRecordList : public TBaseRowColRecordList {
 public:
  using TBaseRowColRecordList::TBaseRowColRecordList;
  int32_t Get_SaveXF() const override { return 0; }
};

class TNoteList : public TBaseRowColList, public INoteList {
 public:
  std::unique_ptr<TBaseRowColRecordList> CreateRecord(int32_t capacity) const override {
    return std::make_unique<TNoteRecordList>(capacity);
  }
  int32_t RowCount() const override { return Get_Count(); }
  bool NoteColumns(int32_t row, int32_t& first, int32_t& last) const override;

  // 0-based; the number of notes in the row, 0 past the last row.
  int32_t CountInRow(int32_t row) const;
  TNoteRecord& Note(int32_t row, int32_t index) const;
  int32_t NoteCol(int32_t row, int32_t index) const { return Get_Item(row)->Get_Item(index).Get_Col(); }
  // The place of the cell's note in its row, or -1.
  int32_t Find(int32_t row, int32_t col) const;
  // Replaces a note of the cell.
  void AddNote(int32_t row, int32_t col, std::unique_ptr<TNoteRecord> note);
  std::unique_ptr<TNoteRecord> TakeNote(int32_t row, int32_t index);
};

}  // namespace vl::xls
