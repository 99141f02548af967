/*
 * Models an object's client data in layers. TMsObj holds an optional TObjRecord plus a chart and
 * an extra record; TObjRecord owns a list of sub-records and finds them by ft code; a sub-record
 * is either raw bytes or a formula between fixed bytes. Property calls go down that path: TMsObj
 * tests for a record, and the record picks the sub-record and reads or writes a word at a known
 * offset. The ftCmo sub-record carries type, id and flags, so it must be in place before those are
 * asked for. Saving passes each sub-record its offset in the OBJ data.
 */
#pragma once
// The client data of drawing objects: the BIFF8 OBJ record with its sub-records (held in a fixed
// order, loaded with every length checked, written with their offsets), and the object client data
// TMsObj built from a template per object type, through which flags, control values and formulas are
// read and set.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "BitOps.h"
#include "UControlProperties.h"
#include "UDrawingWorkbook.h"
#include "UObjFormula.h"
#include "XlsAdapter_UEscherRecords.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

namespace ft {
// A code is the first word of a sub-record and also the key TObjRecord::rec looks it up by, so
// within one record it has to be unique.
inline constexpr uint16_t ftEnd = 0x00, ftMacro = 0x04, ftButton = 0x05, ftGmo = 0x06, ftCf = 0x07, ftPioGrbit = 0x08,
                          ftPictFmla = 0x09, ftCbls = 0x0A, ftRbo = 0x0B, ftSbs = 0x0C, ftNts = 0x0D, ftSbsFmla = 0x0E,
                          ftGboData = 0x0F, ftEdoData = 0x10, ftRboData = 0x11, ftCblsData = 0x12, ftLbsData = 0x13,
                          ftCblsFmla = 0x14, ftCmo = 0x15;
}  // namespace ft

// The id of the whole record; the ft codes above number the parts inside its data and are a
// separate range.
inline constexpr int32_t ObjRecordId = 0x5D;

// The edit and query hooks do nothing or answer false by default, so a record can call them on its
// sub-records without asking for their kind. Only kinds that hold formulas need to override them.
class TObjSubrecord {
 public:
  virtual ~TObjSubrecord() = default;
  virtual uint16_t Get_SubrecordType() const = 0;
  // Appends the sub-record; offset is its place in the OBJ data.
  virtual void SaveTo(TBytes& out, const TSaveData& save, int32_t offset) const = 0;
  // Has to agree with the number of bytes SaveTo appends, because a BIFF record states its length
  // ahead of its data.
  virtual int32_t TotalSize() const = 0;
  // A subclass with its own fields or overrides must override this too, or its copies come back as
  // the parent class.
  virtual std::unique_ptr<TObjSubrecord> Clone() const = 0;
  virtual bool HasExternRefs(const IDrawingWorkbook*) const { return false; }
  virtual void InsertRows(int32_t, int32_t, int32_t, int32_t) {}
  virtual void InsertColumns(int32_t, int32_t, int32_t, int32_t) {}
  virtual void MoveRange(const TXlsCellRange&, int32_t, int32_t) {}
  virtual void VisitNames(const TObjNameVisitor&) {}
};

// A sub-record held as its bytes, ft and cb included.
class TxObjSubrecord : public TObjSubrecord {
 public:
  // The bytes start at the ft word, so offsets given to GetWord and SetWord count the 4 bytes of
  // ft and cb: the first payload word is at 4, the second at 6.
  explicit TxObjSubrecord(TBytes bytes) : Bytes(std::move(bytes)) {}
  // Fewer than two bytes cannot hold a code; the answer is then 0, the same value as ftEnd,
  // instead of a read past the end.
  uint16_t Get_SubrecordType() const override { return Bytes.size() < 2 ? 0 : BitOps::GetWord(Bytes, 0); }
  void SaveTo(TBytes& out, const TSaveData& save, int32_t offset) const override;
  int32_t TotalSize() const override { return static_cast<int32_t>(Bytes.size()); }
  std::unique_ptr<TObjSubrecord> Clone() const override { return std::make_unique<TxObjSubrecord>(Bytes); }

  uint16_t GetWord(size_t offset) const { return BitOps::GetWord(Bytes, offset); }
  void SetWord(size_t offset, int64_t value) { BitOps::SetWord(Bytes, offset, value); }
  void SetBoolWord(size_t offset, uint16_t mask, bool on);
  // The scroll-bar value rules: value inside minimum and maximum, both at most 0x7FFF, and a list
  // box's page from its height.
  void FixValues(double list_box_height);

  // TotalSize follows this vector at once, but the cb word at offset 2 does not: code that changes
  // the length has to update it as well.
  TBytes Bytes;
};

// Kept in three parts so that the formula can grow or shrink without disturbing the fixed bytes
// around it. The tokens live in Formula, and reference checks and name visits go to them.
class TFmlaObjSubrecord : public TObjSubrecord {
 public:
  // Empty bytes before or after stand for none.
  TFmlaObjSubrecord(uint16_t code, TObjFormula formula, TBytes before = {}, TBytes after = {})
      : Code(code), Formula(std::move(formula)), Before(std::move(before)), After(std::move(after)) {}
  // Answers from the field, not from stored bytes as TxObjSubrecord does, so it does not depend on
  // what Before holds.
  uint16_t Get_SubrecordType() const override { return Code; }
  void SaveTo(TBytes& out, const TSaveData& save, int32_t offset) const override;
  int32_t TotalSize() const override;
  std::unique_ptr<TObjSubrecord> Clone() const override { return std::make_unique<TFmlaObjSubrecord>(*this); }
  bool HasExternRefs(const IDrawingWorkbook* workbook) const override { return Formula.Tokens.HasExternRefs(workbook); }
  void InsertRows(int32_t first, int32_t count, int32_t left, int32_t right) override;
  void InsertColumns(int32_t first, int32_t count, int32_t top, int32_t bottom) override;
  void MoveRange(const TXlsCellRange& range, int32_t row_offset, int32_t col_offset) override;
  void VisitNames(const TObjNameVisitor& visitor) override { Formula.Tokens.VisitNames(visitor); }

  // Virtual, as is Range, because TPicFmlaObjSubrecord holds further formulas beside Formula and
  // answers in its own way; a call through the base pointer gets that answer.
  virtual TCellAddress Address(const IDrawingWorkbook* workbook) const;
  virtual TObjCellRange Range(const IDrawingWorkbook* workbook) const;
  // The offset counts from the first byte after the formula, not from ft, so it stays valid
  // whatever the formula's length.
  uint16_t GetAfterWord(size_t offset) const { return BitOps::GetWord(After, offset); }
  void SetAfterWord(size_t offset, int64_t value);
  void SetAfterBoolWord(size_t offset, uint16_t mask, bool on);
  bool IsAutoFilter() const;
  bool IsSpecialDropdown() const;

  uint16_t Code;
  TObjFormula Formula;
  TBytes Before, After;

 protected:
  // The bytes before the formula as they are written at the offset.
  virtual TBytes BeforeAt(int32_t offset) const;
  // The formula and the bytes after it.
  virtual void WriteFormulas(TBytes& out) const;
};

// Adds two optional formulas to the main one. Size, external references, name visits and writing
// are overridden because the base versions know only Formula.
class TPicFmlaObjSubrecord : public TFmlaObjSubrecord {
 public:
  using TFmlaObjSubrecord::TFmlaObjSubrecord;
  int32_t TotalSize() const override;
  std::unique_ptr<TObjSubrecord> Clone() const override { return std::make_unique<TPicFmlaObjSubrecord>(*this); }
  bool HasExternRefs(const IDrawingWorkbook* workbook) const override;
  void VisitNames(const TObjNameVisitor& visitor) override;
  TCellAddress Address(const IDrawingWorkbook* workbook) const override;
  TObjCellRange Range(const IDrawingWorkbook* workbook) const override;
  // One token, a cell or area reference of any form or a name.
  bool IsCamera() const;

  // An empty optional means that there is no such formula, which is a different state from a
  // formula without tokens.
  std::optional<TObjFormula> LinkedCell, ListFill;

 protected:
  // Receives the offset because the bytes written can depend on where the sub-record lands in the
  // OBJ data. It returns a copy and, being const, leaves the stored Before as it was.
  TBytes BeforeAt(int32_t offset) const override;
  void WriteFormulas(TBytes& out) const override;
};

// A list box's data; the selection lives only in memory.
class TLbsDataSubrecord : public TFmlaObjSubrecord {
 public:
  using TFmlaObjSubrecord::TFmlaObjSubrecord;
  // Without this override the parent's Clone would build a plain TFmlaObjSubrecord, losing both
  // Selection and this class's BeforeAt.
  std::unique_ptr<TObjSubrecord> Clone() const override { return std::make_unique<TLbsDataSubrecord>(*this); }
  std::vector<bool> Selection;

 protected:
  TBytes BeforeAt(int32_t offset) const override;
};

// Owns its sub-records through unique pointers, so it cannot be copied by assignment; copies go
// through DoCopyTo, which needs a Clone of each part.
class TObjRecord : public TBaseRecord {
 public:
  // Leaves the record without sub-records. The type, id and flag accessors read ftCmo, so add that
  // one before using them.
  TObjRecord() = default;
  // Loads the sub-records; xeExcelInvalid for lengths that pass the data.
  explicit TObjRecord(const TBytes& data);

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  // A plain clone is a copy with no sheet information, so DoCopyTo has to accept a null info.
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return DoCopyTo(nullptr); }
  int32_t Get_GetId() const override { return ObjRecordId; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  // The 4 is the BIFF record header, one word of id and one of length: 26 bytes of content give
  // 30.
  int32_t TotalSize() const override { return TotalSizeNoHeaders() + 4; }
  int32_t TotalSizeNoHeaders() const override;
  // The OBJ data as written.
  TBytes SaveData(const TSaveData& save) const;

  // At its ordered place; a second sub-record of one code is an assertion failure.
  void Add(std::unique_ptr<TObjSubrecord> subrecord);
  // Null when no sub-record has the code, which Get_HasPictFormula relies on. The record keeps
  // ownership, so the pointer ends with the sub-record's removal.
  TObjSubrecord* rec(uint16_t code) const;
  // Null in two cases: the code is absent, or its sub-record is held as a formula kind and not as
  // bytes. Callers have to test the result even when rec finds the code.
  TxObjSubrecord* recx(uint16_t code) const { return dynamic_cast<TxObjSubrecord*>(rec(code)); }
  // Also matches picture formulas and list box data, since both classes derive from
  // TFmlaObjSubrecord.
  TFmlaObjSubrecord* recf(uint16_t code) const { return dynamic_cast<TFmlaObjSubrecord*>(rec(code)); }
  TPicFmlaObjSubrecord* recpf() const { return dynamic_cast<TPicFmlaObjSubrecord*>(rec(ft::ftPictFmla)); }
  int32_t Get_Count() const { return static_cast<int32_t>(subrecords_.size()); }
  // The checked at() throws std::out_of_range for a bad index. A negative one is caught too: -1
  // turns into the largest size_t.
  TObjSubrecord* Get_Item(int32_t index) const { return subrecords_.at(static_cast<size_t>(index)).get(); }

  // May be null, unlike the private Cmo(), which gives a reference; use this one to find out
  // whether the sub-record is there.
  TxObjSubrecord* Get_cmo() const { return recx(ft::ftCmo); }
  // Offset 4 is the first word after ft and cb. Type, id and flags follow one another as words at
  // 4, 6 and 8.
  uint16_t Get_ObjType() const { return Cmo().GetWord(4); }
  uint16_t Get_ObjId() const { return Cmo().GetWord(6); }
  // Only the low 16 bits fit the field: 65537 is stored as 1, so ids from a counter past 65535
  // would repeat earlier ones.
  void Set_ObjId(int64_t id) { Cmo().SetWord(6, id & 0xFFFF); }
  uint16_t Get_ObjFlags() const { return Cmo().GetWord(8); }
  // Replaces the whole word. To change a single flag, read Get_ObjFlags first and put the other
  // bits back.
  void Set_ObjFlags(uint16_t flags) { Cmo().SetWord(8, flags); }
  // Tests presence alone, whatever class holds the sub-record; code that needs the formula itself
  // still has to check recpf() for null.
  bool Get_HasPictFormula() const { return rec(ft::ftPictFmla) != nullptr; }
  bool Get_IsActiveX() const;
  bool Get_IsAutoPic() const;
  bool Get_IsCamera() const;
  bool IsAutoFilter() const;
  bool IsSpecialDropdown() const;
  int32_t GetCheckbox() const;
  bool SetCheckbox(int32_t state);
  bool Get_Obj3D() const;
  void Set_Obj3D(bool value);

  void SetObjectFormula(uint16_t code, TObjTokenList tokens);
  void RemoveFmla(uint16_t code);
  void SetPictFormula(TObjTokenList tokens, bool is_range);
  void RemovePictFmla(bool is_range);
  // An ActiveX control's picture formula; xeInternalError or xeInvalidString for a class name too long.
  void AddPicFmla(const UnicodeString& class_name, std::optional<TObjFormula> list_fill,
                  std::optional<TObjFormula> linked_cell);
  void AddPicFmlaCamera(TObjFormula formula);
  bool ObjsHaveExternRefs(const IDrawingWorkbook* workbook) const;
  void InsertRows(int32_t first, int32_t count, int32_t left, int32_t right);
  void InsertColumns(int32_t first, int32_t count, int32_t top, int32_t bottom);
  void MoveRange(const TXlsCellRange& range, int32_t row_offset, int32_t col_offset);
  void VisitNames(const TObjNameVisitor& visitor);

  // Owned here, apart from the sub-records, so it is not reached by rec() or counted by
  // Get_Count().
  std::unique_ptr<TxBaseRecord> Continuations;

 private:
  // Add is the way in, because it keeps the fixed order and the one-per-code rule. Since the
  // elements are unique pointers, a pointer from rec() stays valid when the vector grows.
  std::vector<std::unique_ptr<TObjSubrecord>> subrecords_;
  // Const and yet gives a mutable reference, because constness does not pass through the owning
  // pointer; this is what lets the getters and the setters share it.
  TxObjSubrecord& Cmo() const;
  int32_t IndexOf(uint16_t code) const;
};

// The BIFF8 FRTINFO record, kept as its bytes.
class TFrtInfoRecord : public TxBaseRecord {
 public:
  static constexpr int32_t Id = 0x0850;
  explicit TFrtInfoRecord(TBytes data) : TxBaseRecord(Id, std::move(data)) {}
};

// What the loader of a sheet offers the client data that follows an OBJ record.
class IObjRecordLoader : public IRecordSource {
 public:
  virtual int32_t PeekRecordId() const = 0;  // -1 when no record follows
};

// A chart read from BIFF8: its records from BOF to EOF, written back unchanged; or a chart made from
// XLSX data, held opaque.
class TObjChart {
 public:
  // The data is held unparsed next to its id, which is what allows a chart to be written back as
  // it was read.
  struct TRawRecord {
    int32_t Id;
    TBytes Data;
  };
  static std::unique_ptr<TObjChart> Load(IObjRecordLoader& loader);
  static std::unique_ptr<TObjChart> FromXlsx(std::shared_ptr<void> chart_space);
  // The pointer alone tells the two kinds of chart apart, so a chart made by FromXlsx from a null
  // pointer would count as a BIFF8 one.
  bool IsXlsxChart() const { return xlsx_ != nullptr; }
  void SaveToStream(IDataStream& stream) const;
  int64_t TotalSize() const;
  // Copies the raw records but shares the XLSX data: both charts then point to one chart space,
  // and a change made through either is seen by the other.
  std::unique_ptr<TObjChart> Clone() const { return std::make_unique<TObjChart>(*this); }

 private:
  std::vector<TRawRecord> records_;
  // A shared_ptr<void> remembers how to delete the object it was made from, so the type can stay
  // unknown here.
  std::shared_ptr<void> xlsx_;
};

// The defaults describe data without an object: id 0, no external references, no client type and
// no chart. Setting an id is then ignored.
class TBaseClientData {
 public:
  virtual ~TBaseClientData() = default;
  virtual int32_t GetId() const { return 0; }
  virtual void SetId(int32_t) {}
  virtual std::unique_ptr<TBaseClientData> DoCopyTo(const TSheetInfo* info) const = 0;
  // The counter comes by reference so that a run over many objects can number them in turn; data
  // without an id leaves it as it is.
  virtual void ArrangeId(int32_t&) {}
  virtual void Clear() = 0;
  // The OBJ record has already been read and is handed over with its ownership; the loader
  // supplies the records that come after it.
  virtual void LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TObjRecord> record) = 0;
  virtual void SaveToStream(IDataStream& stream, TSaveData& save) const = 0;
  virtual int64_t TotalSize() const = 0;
  virtual bool HasExternRefs(const IDrawingWorkbook*) const { return false; }
  virtual TClientType ObjRecord() const { return TClientType::None; }
  virtual const TObjChart* Chart() const { return nullptr; }
  virtual bool IsXlsxChart() const { return false; }

  // Accepts null and gives null back, so callers can copy a shape without client data with no test
  // of their own. The virtual DoCopyTo keeps the concrete class.
  static std::unique_ptr<TBaseClientData> Clone(const TBaseClientData* data, const TSheetInfo* info) {
    return data ? data->DoCopyTo(info) : nullptr;
  }
  int32_t Get_Id() const { return GetId(); }
  void Set_Id(int32_t id) { SetId(id); }

  std::unique_ptr<TxBaseRecord> Continuations;
};

// The object properties a new object takes its flags from.
struct TMsObjFlags {
  // In the bits that the TMsObj getters test, the defaults of this struct come to 0x0001 + 0x0010
  // + 0x2000 + 0x4000 = 0x6011: locked, printable, automatic fill and automatic line.
  bool Lock = true, DefaultSize = false, Published = false, Print = true, Disabled = false;
  bool AutoFill = true, AutoLine = true;
};

// May exist without a record, so the inline accessors test obj_ and fall back to a fixed answer.
// New objects come from the factories, which share one id counter by reference; reusing that
// counter is what keeps their ids apart.
class TMsObj : public TBaseClientData {
 public:
  // The common step of the factories: the template's flags set from the properties, the record built,
  // and the next id of the counter taken.
  static std::unique_ptr<TMsObj> CreateEmpty(int32_t& id_counter, const TBytes& template_bytes,
                                             const TMsObjFlags* flags, bool with_fill_and_line);
  static std::unique_ptr<TMsObj> CreateEmptyImg(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyShape(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line);
  static std::unique_ptr<TMsObj> CreateEmptyGroup(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line);
  static std::unique_ptr<TMsObj> CreateEmptyNote(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line);
  static std::unique_ptr<TMsObj> CreateEmptyChart(int32_t& id_counter, const TMsObjFlags* flags, bool with_fill_and_line,
                                                  std::shared_ptr<void> chart_space);
  static std::unique_ptr<TMsObj> CreateEmptyAutoFilter(int32_t& id_counter);
  static std::unique_ptr<TMsObj> CreateEmptyCheckbox(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyRadioButton(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyGroupBox(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyButton(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyComboBox(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyListBox(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyLabel(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptySpinner(int32_t& id_counter, const TMsObjFlags* flags);
  static std::unique_ptr<TMsObj> CreateEmptyScrollBar(int32_t& id_counter, const TMsObjFlags* flags);
  // list_fill comes before linked_cell and both have the same type, so arguments in the wrong
  // order still compile.
  static std::unique_ptr<TMsObj> CreateEmptyActiveX(int32_t& id_counter, const TMsObjFlags* flags,
                                                    const UnicodeString& class_name, std::optional<TObjFormula> list_fill,
                                                    std::optional<TObjFormula> linked_cell);
  // The range is not optional here, unlike the formulas of an ActiveX control: a camera object
  // shows what its formula refers to.
  static std::unique_ptr<TMsObj> CreateEmptyCamera(int32_t& id_counter, const TMsObjFlags* flags, TObjFormula range);

  int32_t GetId() const override { return obj_ ? obj_->Get_ObjId() : 0; }
  void SetId(int32_t id) override {
    if (obj_) obj_->Set_ObjId(id);
  }
  std::unique_ptr<TBaseClientData> DoCopyTo(const TSheetInfo* info) const override;
  void ArrangeId(int32_t& id_counter) override;
  void Clear() override;
  void LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TObjRecord> record) override;
  void SaveToStream(IDataStream& stream, TSaveData& save) const override;
  int64_t TotalSize() const override;
  bool HasExternRefs(const IDrawingWorkbook* workbook) const override;
  TClientType ObjRecord() const override { return TClientType::Obj; }
  const TObjChart* Chart() const override { return chart_.get(); }
  bool IsXlsxChart() const override { return chart_ && chart_->IsXlsxChart(); }
  // Destroys the chart held before, so pointers obtained from Chart() end here.
  void SetChart(std::unique_ptr<TObjChart> chart) { chart_ = std::move(chart); }
  TObjRecord* Obj() const { return obj_.get(); }
  const TxBaseRecord* ExtraRecord() const { return extra_.get(); }

  // The answer for no record lies outside the 16 bits of a stored type and so cannot be mistaken
  // for one; this is why the result is 32 bits wide.
  uint32_t Get_ObjType() const { return obj_ ? obj_->Get_ObjType() : 0xFFFFFFFFu; }
  // Without a record the word is 0, so the flag getters built on it answer false, locked and
  // printable included.
  uint16_t Get_ObjFlags() const { return obj_ ? obj_->Get_ObjFlags() : 0; }
  bool Get_IsLocked() const { return Get_ObjFlags() & 0x0001; }
  bool Get_IsDefaultSize() const { return Get_ObjFlags() & 0x0004; }
  bool Get_IsPublished() const { return Get_ObjFlags() & 0x0008; }
  // An extension object is reported as not printable even when its flag bit is set.
  bool Get_IsPrintable() const { return !IsExtension() && (Get_ObjFlags() & 0x0010); }
  bool Get_IsDisabled() const { return Get_ObjFlags() & 0x0080; }
  bool Get_IsAutoFill() const { return Get_ObjFlags() & 0x2000; }
  bool Get_IsAutoLine() const { return Get_ObjFlags() & 0x4000; }
  // Answers true without a record, the opposite of the neighbouring getters, so test for the
  // record first where the difference matters.
  bool Get_IsAutoPic() const { return !obj_ || obj_->Get_IsAutoPic(); }
  bool Get_HasPictFormula() const { return obj_ && obj_->Get_HasPictFormula(); }
  bool Get_IsAutoFilter() const { return obj_ && obj_->IsAutoFilter(); }
  bool Get_IsSpecialDropdown() const { return obj_ && obj_->IsSpecialDropdown(); }
  bool Get_IsActiveX() const { return obj_ && obj_->Get_IsActiveX(); }
  bool Get_IsCamera() const { return obj_ && obj_->Get_IsCamera(); }
  bool Get_IsFormControl() const;
  bool Get_IsActiveXOrFormControl() const { return Get_IsActiveX() || Get_IsFormControl(); }
  bool Get_IsActiveXOrFormControlOrCamera() const { return Get_IsActiveXOrFormControl() || Get_IsCamera(); }
  // Both parts are needed: a text with kind 0, or a kind with an empty text, does not make an
  // extension.
  bool IsExtension() const { return !ExtensionText.empty() && ExtensionKind != 0; }

  // Without a record the state is 2, not 0, and SetCheckbox changes nothing and returns false.
  int32_t GetCheckbox() const { return obj_ ? obj_->GetCheckbox() : 2; }
  bool SetCheckbox(int32_t state) { return obj_ && obj_->SetCheckbox(state); }
  // True without a record; as SetObject3D does nothing in that case, setting false and reading
  // back still gives true.
  bool GetObject3D() const { return !obj_ || obj_->Get_Obj3D(); }
  void SetObject3D(bool value) {
    if (obj_) obj_->Set_Obj3D(value);
  }
  bool GetRbFirstInGroup() const;
  void SetRbFirstInGroup(bool value);
  int32_t GetRbNextId() const;
  void SetRbNextId(int32_t id);
  // Goes through recx, so it is true only when ftSbs is present and held as bytes.
  bool HasSpinProps() const { return obj_ && obj_->recx(ft::ftSbs); }
  TSpinProperties GetSpinProps() const;
  void SetSpinProps(const TSpinProperties& value);
  // Not const, unlike the other getters: treat it as a call that may change the record.
  int32_t GetObjectSpinValue(bool fix, double height);
  void SetObjectSpinValue(int32_t value);
  int32_t GetObjectSelection() const;
  void SetObjectSelection(int32_t value);
  int32_t Get_SelectionType() const;
  void Set_SelectionType(int32_t value);
  int32_t GetDropDownLines() const;
  void SetDropDownLines(int32_t lines);
  // Nothing for none; the list settings only where the record has list data.
  void SetComboProps(const TComboBoxProperties* properties);

  uint16_t GetFmlaLinkId() const;
  UnicodeString GetObjFmlaXlsx(const IDrawingWorkbook* workbook, uint16_t code) const;
  UnicodeString GetObjPicFmlaXlsx(const IDrawingWorkbook* workbook, bool is_range) const;
  UnicodeString GetFmlaLinkXlsx(const IDrawingWorkbook* workbook) const;
  UnicodeString GetFmlaRangeXlsx(const IDrawingWorkbook* workbook) const;
  UnicodeString GetFmlaMacroXlsx(const IDrawingWorkbook* workbook) const { return GetObjFmlaXlsx(workbook, ft::ftMacro); }
  TCellAddress GetObjectLink(const IDrawingWorkbook* workbook) const;
  TObjCellRange GetObjectInputRange(const IDrawingWorkbook* workbook) const;
  void SetObjFormula(uint16_t code, std::optional<TObjTokenList> tokens, bool is_range);
  // Takes a workbook that can be changed, as the two token builders do, while the methods that
  // read a formula take a const one.
  void SetObjFormulaLink(IDrawingWorkbook* workbook, const TCellAddress& address, std::optional<TObjTokenList> tokens);
  void SetObjFormulaRange(IDrawingWorkbook* workbook, const TObjCellRange& range, bool is_picture,
                          std::optional<TObjTokenList> tokens);
  void SetObjFormulaMacro(TObjTokenList tokens) { SetObjFormula(ft::ftMacro, std::move(tokens), false); }
  static TObjTokenList GetTokensFromAddress(IDrawingWorkbook* workbook, const TCellAddress& address);
  // xeRangeSpansSheets when the corners name different sheets.
  static TObjTokenList GetTokensFromRange(IDrawingWorkbook* workbook, const TObjCellRange& range);
  // The target, when given, takes the formula over; then the sub-record goes.
  void RemoveObjectFmlas(uint16_t code, TMsObj* target);

  UnicodeString ExtensionText;
  int32_t ExtensionKind = 0;  // 0 none, 1 slicer, 2 time slicer

 private:
  // Null is a valid state. Code that works through Obj() has to test for it, as the inline
  // accessors do.
  std::unique_ptr<TObjRecord> obj_;
  std::unique_ptr<TObjChart> chart_;
  std::unique_ptr<TxBaseRecord> extra_;
};

}  // namespace vl::xls
