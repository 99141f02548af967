/*
 * Builds, copies, saves and destroys the records of a drawing object while keeping the drawing's
 * shared caches in step. A shape or client-data record enters its cache when it is constructed or
 * copied, and its destructor takes it out again unless the cache is marked Destroying. Copying
 * clones the bytes first, then registers the clone and gives it ids that suit the target drawing.
 * Saving writes the drawing bytes and then the attached object data, and SplitRecords has to count
 * the same bytes that SaveToStream writes.
 */
#include "UEscherShapeRecords.h"

#include "KV_SysExceptions.h"
#include "RowColSize.h"
#include "Sheet.h"
#include "UBreakList.h"
#include "UEscherAnchorRecords.h"
#include "UEscherDwgRecords.h"
#include "UEscherSolverRecords.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Compared with Get_ObjType() to find the objects that need a height worked out from their anchor
// before they are saved.
constexpr int32_t ListBoxObjType = 18;

// What a DrawingML-only shape type is written as in BIFF8.
void Biff8ShapeType(int32_t& pre, uint32_t& flags) {
  // The shape type sits above the low four bits of pre, so dividing by 16 isolates it: 0x3FD2
  // gives 1021.
  const int32_t shape_type = pre / 16;
  // Types below 1000 leave both pre and flags untouched.
  if (shape_type < 1000) return;
  // A type from 1000 up that has no case below is written as type 0.
  int32_t written = 0;
  if (shape_type == 1021) written = 13;
  if (shape_type == 1047) {
    written = 8;
    // The bit is toggled, not set, so a shape that was already flipped vertically is written
    // unflipped.
    flags ^= ShapeFlags::FlipV;
  }
  // Puts the new type above the old low four bits: 0x3FD2 becomes 0xD2, and 0x4172 (type 1047)
  // becomes 0x82.
  pre = (written << 4) | (pre & 0xF);
}

}  // namespace

// A null parent throws as well, because the cast of null yields null. Callers with an optional
// parent test it first, as TEscherSpRecord::Register does.
TEscherSpContainerRecord* ShapeContainerOf(TEscherContainerRecord* parent) {
  auto* container = dynamic_cast<TEscherSpContainerRecord*>(parent);
  if (!container) throw EInvalidCast(u"Invalid class typecast");
  return container;
}

// TEscherSpContainerRecord

std::unique_ptr<TEscherSpContainerRecord> TEscherSpContainerRecord::Create(TEscherContainerRecord* parent,
                                                                           TEscherDwgCache* dwg_cache,
                                                                           TEscherDwgGroupCache* group_cache) {
  // The low four bits 0xF mark a container in the Escher format. The size starts at 0 because
  // there are no children yet.
  return std::make_unique<TEscherSpContainerRecord>(TEscherRecordHeader::Create(0xF, Type, 0), parent, dwg_cache,
                                                    group_cache);
}

// ~TEscherSpRecord casts its parent back to this class and writes SP. If the children were left to
// the base destructor, the members of this class would already be gone by then.
TEscherSpContainerRecord::~TEscherSpContainerRecord() {
  // The children clear their links in this container while it is still whole.
  FRecords.Clear();
}

std::unique_ptr<TEscherRecord> TEscherSpContainerRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherSpContainerRecord(*this));
}

// Needs a client-data record, data attached to it and a yes from that data; if one of them is
// lacking, the answer is false.
bool TEscherSpContainerRecord::IsXlsxChart() const {
  const auto* client = FindRec<TEscherClientDataRecord>();
  return client && client->Get_ClientData() && client->Get_ClientData()->IsXlsxChart();
}

// The result 0 is ambiguous: it means either no client anchor or an anchor whose Row1 is 0.
int32_t TEscherSpContainerRecord::Get_Row() const { return ClientAnchor ? ClientAnchor->Row1 : 0; }

void TEscherSpContainerRecord::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  // A container with an xlsx chart writes nothing here. TotalSizeNoSplit and SplitRecords make the
  // same test, and the three must stay alike or the computed sizes would differ from the bytes
  // written.
  if (!IsXlsxChart()) TEscherContainerRecord::SaveToStream(stream, save, breaks);
}

int64_t TEscherSpContainerRecord::TotalSizeNoSplit() const {
  return IsXlsxChart() ? 0 : TEscherContainerRecord::TotalSizeNoSplit();
}

void TEscherSpContainerRecord::SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len,
                                            int32_t continue_id, TBreakList* breaks, int32_t& pending_id,
                                            int64_t& real_size) const {
  if (!IsXlsxChart())
    TEscherContainerRecord::SplitRecords(save, next_pos, extra_len, continue_id, breaks, pending_id, real_size);
}

// TEscherSpRecord

TEscherSpRecord::TEscherSpRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                 TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherDataRecord(header, parent, dwg_cache, group_cache) {
  // The id is read when the record goes: it must be there.
  if (header.Size < 8) XlsMessages::ThrowException(XlsErr::xeEscherLoad);
  // Must follow the size check. A constructor that throws never runs its own destructor, so a
  // record registered earlier would leave dangling pointers in ShapeCache and SP.
  Register();
}

TEscherSpRecord::TEscherSpRecord(int64_t shape_id)
    : TEscherDataRecord(TEscherRecordHeader::Create(0, 0, 0), nullptr, nullptr, nullptr), search_key_(true) {
  // Four bytes hold the id alone. The flags live at offset 4, so Get_Flags and Set_Flags must not
  // be used on a search key.
  Data.resize(4);
  Set_ShapeId(shape_id);
}

TEscherSpRecord::TEscherSpRecord(int32_t pre, uint32_t shape_id, bool group, bool child, bool patriarch,
                                 bool has_anchor, bool has_shape_type, TEscherSpContainerRecord* parent,
                                 TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherDataRecord(TEscherRecordHeader::Create(pre, Type, 8), parent, dwg_cache, group_cache) {
  Register();
  Set_ShapeId(shape_id);
  // The bits are gathered by OR: a child with an anchor and a shape type gets 0x2 + 0x200 + 0x800
  // = 0xA02. The flip bits are not set here.
  uint32_t flags = 0;
  if (group) flags |= ShapeFlags::Group;
  if (child) flags |= ShapeFlags::Child;
  if (patriarch) flags |= ShapeFlags::Patriarch;
  if (has_anchor) flags |= ShapeFlags::HaveAnchor;
  if (has_shape_type) flags |= ShapeFlags::HaveShapeType;
  Set_Flags(flags);
  // No stream will fill this record, so its eight bytes are counted as loaded here; SaveToStream
  // raises xeEscherNotLoaded for a record that is not.
  LoadedSize = 8;
}

// The cache and the parent are both optional. If a container gets a second shape record, SP moves
// to the later one, which is why the destructor compares SP with this before clearing it.
void TEscherSpRecord::Register() {
  if (dwg_cache_ && dwg_cache_->ShapeCache) dwg_cache_->ShapeCache->Add(this);
  if (Get_Parent()) ShapeContainerOf(Get_Parent())->SP = this;
}

TEscherSpRecord::~TEscherSpRecord() {
  // A search key was never registered, and a cache marked Destroying is itself going away, so in
  // both cases there is nothing to undo.
  if (search_key_ || !dwg_cache_ || dwg_cache_->Destroying) return;
  if (dwg_cache_->Dg) dwg_cache_->Dg->DecShapeCount();
  if (dwg_cache_->ShapeCache) dwg_cache_->ShapeCache->Remove(this);
  // Reads the id from Data, which is why the loading constructor refuses records shorter than
  // eight bytes.
  if (dwg_cache_->NameCache) dwg_cache_->NameCache->RemoveShapeId(Get_ShapeId());
  // Connector and other rules hold raw pointers to shapes. The solver clears those links, and
  // drops rules that lose their last link, before this shape is gone.
  if (auto* solver = dynamic_cast<TEscherSolverContainerRecord*>(dwg_cache_->Solver)) solver->DeleteRef(this);
  // The static_cast relies on Register having accepted the parent through ShapeContainerOf.
  if (auto* parent = static_cast<TEscherSpContainerRecord*>(Get_Parent()); parent && parent->SP == this)
    parent->SP = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherSpRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherSpRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherSpRecord::DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                         TEscherDwgGroupCache* group_cache,
                                                         TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TEscherDataRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherSpRecord&>(*clone);
  // The copy constructor registers nothing, so the clone has to be entered in its cache and
  // container here.
  copy.Register();
  // Takes a new id from the target drawing, since two shapes there must not share one. Without a
  // drawing record the clone keeps the source's id. Rules read this id when they are copied, so
  // shapes have to be copied before rules.
  if (dwg_cache && dwg_cache->Dg) copy.Set_ShapeId(dwg_cache->Dg->IncMaxShapeId());
  return clone;
}

void TEscherSpRecord::SaveToStream(IDataStream& stream, TSaveData&, TBreakList& breaks) const {
  if (!Loaded()) XlsMessages::ThrowException(XlsErr::xeEscherNotLoaded);
  int32_t pre = Pre;
  uint32_t flags = Get_Flags();
  // Works on local values, so the record in memory keeps its DrawingML type and flags after a
  // BIFF8 save.
  Biff8ShapeType(pre, flags);
  uint8_t header[TEscherRecordHeader::Length];
  TEscherRecordHeader::Create(pre, RecordType, DataSize).ToBytes(header);
  WriteSplit(stream, breaks, header, TEscherRecordHeader::Length);
  // The flags are patched in a copy of the bytes because this method is const and the original
  // flags must survive. The size does not change, so the header above stays right.
  TBytes data = Data;
  if (data.size() >= 8) BitOps::SetCardinal(data, 4, flags);
  if (DataSize > 0) WriteSplit(stream, breaks, data.data(), DataSize);
}

// TEscherSpgrContainerRecord

TEscherSpgrContainerRecord::TEscherSpgrContainerRecord(const TEscherRecordHeader& header,
                                                       TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                       TEscherDwgGroupCache* group_cache)
    : TEscherContainerRecord(header, parent, dwg_cache, group_cache) {
  // Only a cache with no patriarch yet takes this group, so nested groups built later do not
  // replace the outermost one.
  if (dwg_cache_ && !dwg_cache_->Patriarch) dwg_cache_->Patriarch = this;
}

std::unique_ptr<TEscherSpgrContainerRecord> TEscherSpgrContainerRecord::Create(TEscherContainerRecord* parent,
                                                                               TEscherDwgCache* dwg_cache,
                                                                               TEscherDwgGroupCache* group_cache) {
  return std::make_unique<TEscherSpgrContainerRecord>(TEscherRecordHeader::Create(0xF, Type, 0), parent, dwg_cache,
                                                      group_cache);
}

TEscherSpgrContainerRecord::~TEscherSpgrContainerRecord() {
  if (dwg_cache_ && dwg_cache_->Patriarch == this) dwg_cache_->Patriarch = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherSpgrContainerRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherSpgrContainerRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherSpgrContainerRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                    TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                                                    TEscherDwgCache* dwg_cache) const {
  // Starts from TEscherRecord::DoCopyTo, not from the container's version, so that the patriarch
  // can be set before CopyFrom copies the children.
  std::unique_ptr<TEscherRecord> clone = TEscherRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherSpgrContainerRecord&>(*clone);
  // A clone becomes the patriarch only if its source is one and the target has none. Copying a
  // nested group into a drawing without a patriarch leaves that pointer null.
  if (dwg_cache && !dwg_cache->Patriarch && Patriarch() == this) dwg_cache->Patriarch = &copy;
  copy.FRecords.CopyFrom(row_offset, col_offset, info, group_cache, dwg_cache, &FRecords);
  return clone;
}

// TEscherClientDataRecord

TEscherClientDataRecord::TEscherClientDataRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                                 TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherDataRecord(header, parent, dwg_cache, group_cache) {
  Register();
}

// The arguments come in a different order from the constructor and from the containers' Create:
// the group cache is first and the drawing cache last.
std::unique_ptr<TEscherClientDataRecord> TEscherClientDataRecord::Create(TEscherDwgGroupCache* group_cache,
                                                                         TEscherContainerRecord* parent,
                                                                         TEscherDwgCache* dwg_cache) {
  return std::make_unique<TEscherClientDataRecord>(TEscherRecordHeader::Create(0, Type, 0), parent, dwg_cache,
                                                   group_cache);
}

void TEscherClientDataRecord::Register() {
  if (dwg_cache_ && dwg_cache_->ObjCache) dwg_cache_->ObjCache->Add(this);
}

TEscherClientDataRecord::~TEscherClientDataRecord() {
  // The cache pointer is tested for Destroying first, because ObjCache must not be edited while
  // the drawing cache is being taken down.
  if (dwg_cache_ && !dwg_cache_->Destroying && dwg_cache_->ObjCache) dwg_cache_->ObjCache->Remove(this);
}

std::unique_ptr<TEscherRecord> TEscherClientDataRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherClientDataRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherClientDataRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                 TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                                                 TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TEscherDataRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherClientDataRecord&>(*clone);
  copy.Register();
  // The copy constructor leaves ClientData empty. If the source has none either, the clone stays
  // without data and WaitingClientData can still ask for it.
  if (ClientData) {
    std::unique_ptr<TBaseClientData> data = TBaseClientData::Clone(ClientData.get(), &info);
    // With id 0 the assignment below does not count the source's id towards the target's highest
    // one. ArrangeId then works from the target's HighestObjectId.
    data->SetId(0);
    copy.AssignClientData(data, true);
    if (dwg_cache) copy.ClientData->ArrangeId(dwg_cache->HighestObjectId);
  }
  return clone;
}

// Sets kind whatever the answer is. The answer turns true once the record's own bytes are in and
// false again when data is assigned.
bool TEscherClientDataRecord::WaitingClientData(TClientType& kind) const {
  kind = TClientType::Obj;
  return Loaded() && !ClientData;
}

// Takes ownership, leaving the caller's pointer null. HighestObjectId only grows: with 5 stored,
// id 9 raises it to 9 and id 3 changes nothing. The flag is ignored.
void TEscherClientDataRecord::AssignClientData(std::unique_ptr<TBaseClientData>& data, bool) {
  ClientData = std::move(data);
  if (ClientData && dwg_cache_ && ClientData->GetId() > dwg_cache_->HighestObjectId)
    dwg_cache_->HighestObjectId = ClientData->GetId();
}

void TEscherClientDataRecord::SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len,
                                           int32_t continue_id, TBreakList* breaks, int32_t& pending_id,
                                           int64_t& real_size) const {
  TEscherDataRecord::SplitRecords(save, next_pos, extra_len, continue_id, breaks, pending_id, real_size);
  // The object data follows the drawing bytes as separate records, so its size is added on its
  // own; a total beyond int64 throws instead of wrapping.
  if (ClientData && __builtin_add_overflow(real_size, ClientData->TotalSize(), &real_size))
    throw EIntOverflow(u"Arithmetic overflow");
  // The object data interrupts the drawing stream, so the drawing bytes after it must start in a
  // new MsoDrawing record, not a Continue.
  pending_id = MsoDrawingRecordId;
}

void TEscherClientDataRecord::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  TEscherDataRecord::SaveToStream(stream, save, breaks);
  const int64_t start = stream.Get_Position();
  if (ClientData) SaveClientData(stream, save, breaks);
  // Shifts the zero point of the breaks by the object data just written, as those bytes are not
  // drawing data. If the stream went from 1000 to 1070, the shift is 70.
  breaks.AddToZeroPos(stream.Get_Position() - start);
}

// The caller must make sure ClientData is set, because both paths use it without a test.
void TEscherClientDataRecord::SaveClientData(IDataStream& stream, TSaveData& save, TBreakList&) const {
  const TMsObj* obj = Obj();
  const auto* container = dynamic_cast<const TEscherSpContainerRecord*>(Get_Parent());
  const auto* anchor = container ? dynamic_cast<const TEscherImageAnchorRecord*>(container->ClientAnchor) : nullptr;
  // The special path needs a list box, an image anchor in the parent container and a sheet being
  // saved. A header anchor fails the cast, so such an object is saved plainly.
  if (!obj || obj->Get_ObjType() != ListBoxObjType || !anchor || !save.SavingSheet) {
    ClientData->SaveToStream(stream, save);
    return;
  }
  // The height goes into a copy of the save data, so it cannot carry over to objects saved later.
  TSaveData list_box_save = save;
  auto& sheet = *const_cast<TSheet*>(static_cast<const TSheet*>(save.SavingSheet));
  RowColSize sizes(100, sheet, 1.0, 1.0);
  list_box_save.ListBoxHeight = anchor->GetAnchor().Inc().CalcImageHeightInternal(sizes);
  ClientData->SaveToStream(stream, list_box_save);
}

// A record with no data attached answers true, not false.
bool TEscherClientDataRecord::HasExternRefs() const { return !ClientData || ClientData->HasExternRefs(nullptr); }

bool TEscherClientDataRecord::Get_IsFirstRadioButton() const { return Obj() && Obj()->GetRbFirstInGroup(); }

void TEscherClientDataRecord::Set_IsFirstRadioButton(bool value) {
  // With no data, or data that is not a TMsObj, the setters do nothing and the getters return
  // false or 0.
  if (TMsObj* obj = Obj()) obj->SetRbFirstInGroup(value);
}

int32_t TEscherClientDataRecord::Get_NextRbId() const { return Obj() ? Obj()->GetRbNextId() : 0; }

void TEscherClientDataRecord::Set_NextRbId(int32_t id) {
  if (TMsObj* obj = Obj()) obj->SetRbNextId(id);
}

void TEscherClientDataRecord::ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count,
                                                 TSheetInfo&) {
  TObjRecord* record = Obj() ? Obj()->Obj() : nullptr;
  if (!record) return;
  // The count is in multiples of the range: inserting 2 copies of a 3-row range passes 6 rows.
  // Rows and columns are handled separately, so one call may do both.
  if (row_count != 0) record->InsertRows(range.Top, row_count * range.RowCount(), range.Left, range.Right);
  if (col_count != 0) record->InsertColumns(range.Left, col_count * range.ColCount(), range.Top, range.Bottom);
}

void TEscherClientDataRecord::ArrangeMoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col,
                                               TSheetInfo&) {
  // Passes offsets, not targets: a range with Top 10 moved to row 4 gives -6.
  if (TObjRecord* record = Obj() ? Obj()->Obj() : nullptr)
    record->MoveRange(range, dest_row - range.Top, dest_col - range.Left);
}

// TEscherClientTextBoxRecord

std::unique_ptr<TEscherClientTextBoxRecord> TEscherClientTextBoxRecord::Create(TEscherDwgGroupCache* group_cache,
                                                                               TEscherContainerRecord* parent,
                                                                               TEscherDwgCache* dwg_cache) {
  return std::make_unique<TEscherClientTextBoxRecord>(TEscherRecordHeader::Create(0, Type, 0), parent, dwg_cache,
                                                      group_cache);
}

// Needed although the base has one: the inherited version would build a TEscherClientDataRecord,
// which waits for an OBJ.
std::unique_ptr<TEscherRecord> TEscherClientTextBoxRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherClientTextBoxRecord(*this));
}

bool TEscherClientTextBoxRecord::WaitingClientData(TClientType& kind) const {
  kind = TClientType::Txo;
  return Loaded() && !ClientData;
}

}  // namespace vl::xls
