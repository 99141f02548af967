/*
 * Declares the records at shape level and the links between them. Containers own their children
 * through FRecords, while the pointers to a shape container's own children are plain links that
 * own nothing. Shape and client-data records also register in the caches of the drawing they
 * belong to. Their copy constructors skip that step, so a copy is usable only after DoCopyTo has
 * registered it. Object data arrives after the record itself, through WaitingClientData and
 * AssignClientData.
 */
#pragma once
// One drawing object is a shape container; a group is a group container holding the group's own shape
// container and then its members. The shape record (id, type, flags), the group's coordinate record and
// the client-data record that ties a shape to its OBJ or TXO record.
#include <cstdint>
#include <memory>

#include "XlsAdapter_UEscherRecords.h"
#include "XlsAdapter_UXlsClientData.h"

namespace vl::xls {

class TEscherSpRecord;
// The container stores only pointers to these classes, so declarations are enough and their
// headers are not needed here.
class TEscherBaseClientAnchorRecord;
class TEscherChildAnchorRecord;
class TEscherOPTRecord;

namespace ShapeFlags {
// Independent bits of the 32-bit word at offset 4 of the shape record. A child with an anchor, for
// example, has 0x202.
inline constexpr uint32_t Group = 0x1, Child = 0x2, Patriarch = 0x4, FlipH = 0x40, FlipV = 0x80, HaveAnchor = 0x200,
                          HaveShapeType = 0x800;
}

// Holds the records of one shape and gives direct access to the main ones without a search. If its
// client data is an xlsx chart, it writes nothing and reports size 0.
class TEscherSpContainerRecord : public TEscherContainerRecord {
 public:
  static constexpr int32_t Type = 0xF004;
  using TEscherContainerRecord::TEscherContainerRecord;
  // A new, empty shape container.
  static std::unique_ptr<TEscherSpContainerRecord> Create(TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                          TEscherDwgGroupCache* group_cache);
  ~TEscherSpContainerRecord() override;

  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  // Depends on data that is assigned after loading, so the answer can change from false to true
  // once that data arrives.
  bool IsXlsxChart() const;
  int32_t Get_Row() const;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;
  int64_t TotalSizeNoSplit() const override;
  void SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id, TBreakList* breaks,
                    int32_t& pending_id, int64_t& real_size) const override;

  // Links to own children, kept by the children themselves.
  TEscherSpRecord* SP = nullptr;
  // Each link is null while there is no such child, so test it before use, as Get_Row does with
  // ClientAnchor.
  TEscherOPTRecord* Opt = nullptr;
  TEscherBaseClientAnchorRecord* ClientAnchor = nullptr;
  TEscherChildAnchorRecord* ChildAnchor = nullptr;

 protected:
  // The default copy also copies the four links, so they point at the source's children until
  // copied children replace them.
  TEscherSpContainerRecord(const TEscherSpContainerRecord& other) = default;
};

// The parent of a shape-level record as a shape container; EInvalidCast for any other parent.
TEscherSpContainerRecord* ShapeContainerOf(TEscherContainerRecord* parent);

// Eight bytes of data, the id at offset 0 and the flags at offset 4; the shape type is not in the
// data but in the header's Pre.
class TEscherSpRecord : public TEscherDataRecord {
 public:
  static constexpr int32_t Type = 0xF00A;
  TEscherSpRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                  TEscherDwgGroupCache* group_cache);
  // The search key of the shape cache: registered nowhere.
  explicit TEscherSpRecord(int64_t shape_id);
  // The shape type has to be passed inside pre, above its low four bits; has_shape_type only sets
  // the flag.
  TEscherSpRecord(int32_t pre, uint32_t shape_id, bool group, bool child, bool patriarch, bool has_anchor,
                  bool has_shape_type, TEscherSpContainerRecord* parent, TEscherDwgCache* dwg_cache,
                  TEscherDwgGroupCache* group_cache);
  ~TEscherSpRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;

  uint32_t Get_ShapeId() const { return BitOps::GetCardinal(Data, 0); }
  // Keeps the low 32 bits of a wider counter: 0x100000005 is stored as 5.
  void Set_ShapeId(int64_t id) { BitOps::SetCardinal(Data, 0, id & 0xFFFFFFFF); }
  uint32_t Get_Flags() const { return BitOps::GetCardinal(Data, 4); }
  void Set_Flags(int64_t flags) { BitOps::SetCardinal(Data, 4, flags & 0xFFFFFFFF); }
  // Drops the low four bits of Pre: 0xCA2 gives 202.
  int32_t Get_ShapeType() const { return Pre / 16; }

 private:
  // Private because a bare copy has the source's id and is in no cache; DoCopyTo settles both.
  TEscherSpRecord(const TEscherSpRecord& other) = default;
  void Register();
  // Makes the destructor return before it touches counts, caches or rules.
  bool search_key_ = false;
};

// A group container. The outermost one is remembered in the drawing cache as Patriarch and clears
// that pointer when it is destroyed.
class TEscherSpgrContainerRecord : public TEscherContainerRecord {
 public:
  static constexpr int32_t Type = 0xF003;
  TEscherSpgrContainerRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                             TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  static std::unique_ptr<TEscherSpgrContainerRecord> Create(TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                            TEscherDwgGroupCache* group_cache);
  ~TEscherSpgrContainerRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

 private:
  // Copies the base part without claiming Patriarch; DoCopyTo decides that, because it knows the
  // target drawing.
  TEscherSpgrContainerRecord(const TEscherSpgrContainerRecord& other) : TEscherContainerRecord(other) {}
};

// Ties a shape to its object data. The record's own bytes belong to the drawing stream, while
// ClientData is written right after them as separate records.
class TEscherClientDataRecord : public TEscherDataRecord {
 public:
  static constexpr int32_t Type = 0xF011;
  TEscherClientDataRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                          TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache);
  static std::unique_ptr<TEscherClientDataRecord> Create(TEscherDwgGroupCache* group_cache,
                                                         TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache);
  ~TEscherClientDataRecord() override;

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  bool WaitingClientData(TClientType& kind) const override;
  // Takes over the data and leaves the caller's pointer empty. Data that was held before is
  // destroyed.
  void AssignClientData(std::unique_ptr<TBaseClientData>& data, bool flag) override;
  void SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id, TBreakList* breaks,
                    int32_t& pending_id, int64_t& real_size) const override;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;
  bool HasExternRefs() const override;

  // Returns 0 when no data is attached yet, so 0 is no proof of an assigned id.
  int32_t Get_ObjId() const { return ClientData ? ClientData->GetId() : 0; }
  bool Get_IsFirstRadioButton() const;
  void Set_IsFirstRadioButton(bool value);
  int32_t Get_NextRbId() const;
  void Set_NextRbId(int32_t id);
  // Null when there is no data or when the data is of another class, so check the result before
  // using it.
  TMsObj* Obj() const { return dynamic_cast<TMsObj*>(ClientData.get()); }
  TBaseClientData* Get_ClientData() const { return ClientData.get(); }

  void ArrangeCopyRange(int32_t row_offset, int32_t col_offset, TSheetInfo& info);
  void ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, TSheetInfo& info);
  void ArrangeMoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, TSheetInfo& info);

 protected:
  // Leaves ClientData empty, since a unique_ptr cannot be copied. DoCopyTo clones the data
  // separately and gives the clone a new id.
  TEscherClientDataRecord(const TEscherClientDataRecord& other) : TEscherDataRecord(other) {}
  void Register();
  void SaveClientData(IDataStream& stream, TSaveData& save, TBreakList& breaks) const;

  std::unique_ptr<TBaseClientData> ClientData;
};

// Holds the TXO of a text box or comment; waits for a TXO rather than an OBJ.
class TEscherClientTextBoxRecord : public TEscherClientDataRecord {
 public:
  static constexpr int32_t Type = 0xF00D;
  using TEscherClientDataRecord::TEscherClientDataRecord;
  static std::unique_ptr<TEscherClientTextBoxRecord> Create(TEscherDwgGroupCache* group_cache,
                                                            TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache);
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  // Reports Txo as the kind, so the loader can tell which sort of object data to hand over.
  bool WaitingClientData(TClientType& kind) const override;

 private:
  TEscherClientTextBoxRecord(const TEscherClientTextBoxRecord& other) : TEscherClientDataRecord(other) {}
};

}  // namespace vl::xls
