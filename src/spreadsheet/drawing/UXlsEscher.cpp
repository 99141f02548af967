/*
 * Builds, saves, loads and frees the Escher record trees of a workbook's drawing group and of each
 * sheet's drawing. A drawing holds a plain pointer to its group, which must outlive it, and takes
 * its drawing id and first shape id from the group's Dgg record. Records point into the caches of
 * their owner, so a tree is freed before its caches. Saving first plans where the tree breaks into
 * records, then writes by that plan. Loading runs the other way: the root is created from the
 * first record, then the container is fed further records until it reports itself loaded.
 */
#include "UXlsEscher.h"

#include "UBreakList.h"
#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UEscherSolverRecords.h"
#include "UXlsBlipStore.h"
#include "UXlsTxo.h"
#include "WbMessages.h"
#include "WorkbookGlobalsSection.h"

namespace vl::xls {

namespace {

constexpr int32_t HeaderPictureLength = 14;

[[noreturn]] void RaiseBrokenRun() { XlsMessages::ThrowException(XlsErr::xeExcelInvalid); }

// Length 14 gives 0x66 0x08 at the start, which is 2150 in little-endian order, and the kind at
// byte 12: 2 for a group, 1 for a drawing. Length 0 or less gives an empty array, and
// Get_HeaderImage takes emptiness to mean the main drawing, not header pictures.
TBytes HeaderBytes(int32_t length, uint8_t kind) {
  TBytes header(static_cast<size_t>(std::max(length, 0)));
  if (header.size() > 12) {
    header[0] = 0x66, header[1] = 0x08;
    header[12] = kind;
  }
  return header;
}

// One white 24-bit pixel behind a bitmap info header.
TBytes BlankBitmap() {
  // 40 header bytes plus one row: a 24-bit pixel takes 3 bytes and rows are padded to a multiple
  // of 4, so 40 + 4 = 44. The image size at offset 20 is therefore 4, and the fields not set here
  // stay 0.
  TBytes bitmap(44);
  BitOps::SetCardinal(bitmap, 0, 40);
  BitOps::SetCardinal(bitmap, 4, 1);
  BitOps::SetCardinal(bitmap, 8, 1);
  BitOps::SetWord(bitmap, 12, 1);
  BitOps::SetWord(bitmap, 14, 24);
  BitOps::SetCardinal(bitmap, 20, 4);
  bitmap[40] = bitmap[41] = bitmap[42] = 0xFF;
  return bitmap;
}

int32_t ContinueIdOf(int32_t record_id) { return record_id == HeaderPictureRecordId ? HeaderPictureRecordId : ContinueRecordId; }

// Plans the tree into BIFF8 records of at most 8224 bytes and writes it; without a stream only the size.
int64_t SaveRecordTree(const TEscherRecord& root, int32_t record_id, const TBytes& header, IDataStream* stream,
                       TSaveData* save) {
  const int32_t extra = static_cast<int32_t>(header.size());
  int32_t next_pos = 0, pending = record_id;
  // The count starts with the header bytes, so a header picture tree begins at 14 and a main one
  // at 0.
  int64_t real_size = extra;
  if (!stream) {
    root.SplitRecords(save, next_pos, extra, ContinueRecordId, nullptr, pending, real_size);
    return real_size;
  }
  // The plan is tied to the stream's position at this moment, so nothing may be written between
  // here and the SaveToStream call below.
  TBreakList breaks(header, stream->Get_Position());
  root.SplitRecords(save, next_pos, extra, ContinueIdOf(record_id), &breaks, pending, real_size);
  breaks.Add(0, next_pos);
  root.SaveToStream(*stream, *save, breaks);
  return real_size;
}

// The next record of the run, which must have the run's id.
std::unique_ptr<TxBaseRecord> NextOfRun(IObjRecordLoader& loader, int32_t record_id) {
  // Both the end of the loader and a record of another id end in xeExcelInvalid, so callers never
  // get null.
  int32_t id = 0;
  TBytes data;
  if (!loader.NextRecord(id, data) || id != record_id) RaiseBrokenRun();
  // Header and footer pictures continue in records of their own id, each with its header bytes.
  if (record_id == HeaderPictureRecordId) return std::make_unique<TxBaseRecord>(id, std::move(data));
  return ReadWithContinues(loader, id, std::move(data));
}

// Record and position are references: they come back moved past what the root consumed, and the
// caller goes on reading from there.
std::unique_ptr<TEscherContainerRecord> CreateRoot(TxBaseRecord*& record, int32_t& position, int64_t bytes_left,
                                                   int32_t type, TEscherDwgCache* dwg_cache,
                                                   TEscherDwgGroupCache* group_cache, bool header_picture) {
  std::unique_ptr<TEscherRecord> root =
      CreateEscherRoot(record, position, nullptr, bytes_left, dwg_cache, group_cache, header_picture);
  // This check is what makes the static_cast below valid; a root of another type, or one that is
  // no container, raises first.
  if (root->RecordType != type || !TEscherRecord::IsContainer(root->Pre)) RaiseBrokenRun();
  return std::unique_ptr<TEscherContainerRecord>(static_cast<TEscherContainerRecord*>(root.release()));
}

// The container loads on; a call that reads nothing while bytes are left is a broken tree.
void LoadOn(TEscherContainerRecord& container, TxBaseRecord*& record, int32_t& position, bool header_picture) {
  // The callers loop until the container is loaded, so a Load call that moves neither the record,
  // the position nor the loaded size would repeat forever. The state before the call is kept to
  // detect that.
  const TxBaseRecord* before_record = record;
  const int32_t before_position = position;
  const uint32_t before_loaded = container.LoadedSize;
  container.Load(record, position, nullptr, false, header_picture);
  if (record == before_record && position == before_position && container.LoadedSize == before_loaded &&
      !container.Loaded())
    RaiseBrokenRun();
}

}  // namespace

// Only the id is peeked, so the first record that is no CONTINUE stays in the loader for the
// caller. Each piece is appended to the last one, which keeps them in file order behind the
// returned record.
std::unique_ptr<TxBaseRecord> ReadWithContinues(IObjRecordLoader& loader, int32_t id, TBytes data) {
  auto record = std::make_unique<TxBaseRecord>(id, std::move(data));
  TxBaseRecord* last = record.get();
  while (loader.PeekRecordId() == ContinueRecordId) {
    int32_t continue_id = 0;
    TBytes piece;
    loader.NextRecord(continue_id, piece);
    last = TxBaseRecord::AppendContinuation(*last, ContinueRecordId, std::move(piece));
  }
  return record;
}

// TDrawingGroup

TDrawingGroup::TDrawingGroup(int32_t record_id, int32_t header_length)
    : group_cache_(std::make_unique<TEscherDwgGroupCache>()),
      record_id_(record_id),
      header_(HeaderBytes(header_length, 2)) {}

// The explicit reset is needed because container_ is declared before both caches: members are
// destroyed in reverse order, so left alone it would go last, after the caches.
TDrawingGroup::~TDrawingGroup() {
  StartDestroying();
  container_.reset();  // while the caches its records point to still live
}

void TDrawingGroup::StartDestroying() {
  if (dwg_cache_) dwg_cache_->Destroying = true;
}

// The cache is made on first use and dropped by Clear, so a pointer from here must not be kept
// across a Clear.
TEscherDwgCache* TDrawingGroup::DwgCache() {
  if (!dwg_cache_) dwg_cache_ = std::make_unique<TEscherDwgCache>();
  return dwg_cache_.get();
}

void TDrawingGroup::Clear() {
  // The group cache stays the same object: the sheet drawings' records point to it. Freeing the
  // container empties it.
  container_.reset();
  dwg_cache_.reset();
}

// Runs in destructors: a Dgg record whose load stopped before its counts came counts as not empty.
void TDrawingGroup::ClearIfEmpty() {
  // The size test stands before Get_DwgSaved so that the count is not asked of a record with under
  // 16 data bytes. The group is kept when any one condition fails, also when there is no Dgg
  // record at all.
  const TEscherDggRecord* dgg = group_cache_->Dgg;
  if (container_ && dgg && dgg->Data.size() >= 16 && dgg->Get_DwgSaved() == 0 && !PicturesInUse()) Clear();
}

// A file can count no saved drawings while other sheet drawings still show its pictures.
bool TDrawingGroup::PicturesInUse() const {
  const TEscherBStoreRecord* store = Get_BStore();
  if (!store) return false;
  // One entry with a reference is enough; entries that are not BSE records are passed over.
  for (int32_t i = 0; i < store->Get_Count(); ++i) {
    const auto* entry = dynamic_cast<const TEscherBSERecord*>(store->FRecords.Get_Item(i));
    if (entry && entry->Get_References() > 0) return true;
  }
  return false;
}

// Can be called repeatedly: each part is added only when it is not found. The Dgg goes to index 0,
// the blip store to 1 and the options to 2, with std::min limiting the index when a container
// holds fewer records. The result is the split menu colours record, found or new.
TEscherRecord* TDrawingGroup::EnsureDwgGroup() {
  TEscherDwgCache* cache = DwgCache();
  TEscherDwgGroupCache* group = group_cache_.get();
  if (!container_)
    container_ = std::make_unique<TEscherContainerRecord>(
        TEscherRecordHeader::Create(0xF, DrawingGroupContainerType, 0), nullptr, cache, group);
  TEscherRecordList& records = container_->FRecords;
  if (!container_->FindRec<TEscherDggRecord>()) records.Insert(0, TEscherDggRecord::Create(group, container_.get(), cache));
  // The search must come before the construction, as a second store record for the same group
  // raises xeEscherDupBStore.
  if (!container_->FindRec<TEscherBStoreRecord>())
    records.Insert(std::min(1, records.Get_Count()),
                   std::make_unique<TEscherBStoreRecord>(TEscherRecordHeader::Create(0x2F, TEscherBStoreRecord::Type, 0),
                                                         container_.get(), cache, group));
  if (!container_->FindRec<TEscherOPTRecord>())
    records.Insert(std::min(2, records.Get_Count()),
                   TEscherOPTRecord::CreateFromDataGlobalGroup(group, cache, container_.get()));
  for (int32_t i = 0; i < records.Get_Count(); ++i)
    if (records.Get_Item(i)->RecordType == SplitMenuColorsType) return records.Get_Item(i);
  // The four colours of the split menus: fill, line, shadow and 3-D.
  auto split_menu = std::make_unique<TEscherDataRecord>(TEscherRecordHeader::Create(0x40, SplitMenuColorsType, 16),
                                                        container_.get(), cache, group);
  split_menu->SetData({0x0D, 0, 0, 0x08, 0x0C, 0, 0, 0x08, 0x17, 0, 0, 0x08, 0xF7, 0, 0, 0x10});
  // The pointer is taken before the move; the record keeps its address when the list takes
  // ownership.
  TEscherRecord* added = split_menu.get();
  records.Add(std::move(split_menu));
  return added;
}

void TDrawingGroup::FixBSEPositions() {
  if (TEscherBStoreRecord* store = Get_BStore()) store->FixBSEPositions();
}

// The store is owned by the container; the group cache only points to it. The result is null while
// there is no store.
TEscherBStoreRecord* TDrawingGroup::Get_BStore() const { return group_cache_ ? group_cache_->BStore : nullptr; }

void TDrawingGroup::SaveToStream(IDataStream& stream, TSaveData& save) const {
  if (container_) SaveRecordTree(*container_, record_id_, header_, &stream, &save);
}

int64_t TDrawingGroup::TotalSize() const {
  return container_ ? SaveRecordTree(*container_, record_id_, header_, nullptr, nullptr) : 0;
}

void TDrawingGroup::LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TxBaseRecord> first, int64_t bytes_left) {
  TEscherDwgCache* cache = DwgCache();
  if (container_) RaiseBrokenRun();
  std::unique_ptr<TxBaseRecord> run = std::move(first);
  TxBaseRecord* record = run.get();
  // Reading starts behind the header bytes. With 14 of them and bytes_left of 100, the root is
  // told that 86 bytes remain; for the main group it gets the full 100.
  int32_t position = static_cast<int32_t>(header_.size());
  container_ = CreateRoot(record, position, bytes_left - position, DrawingGroupContainerType, cache,
                          group_cache_.get(), Get_HeaderImage());
  while (!container_->Loaded()) {
    if (EscherBytesLeft(record, position) <= 0) {
      // Assigning run frees the previous record, so record and position must both be set anew
      // before the container loads on. This happens only once the previous record is used up.
      run = NextOfRun(loader, record_id_);
      record = run.get();
      position = static_cast<int32_t>(header_.size());
    }
    LoadOn(*container_, record, position, Get_HeaderImage());
  }
}

// TDrawing

TDrawing::TDrawing(TDrawingGroup* group, int32_t header_length, int32_t record_id)
    : dwg_cache_(TEscherDwgCache::CreateWithCaches()),
      group_(group),
      header_(HeaderBytes(header_length, 1)),
      record_id_(record_id),
      blank_picture_(BlankBitmap()) {}

// The records go while the cache still lives, and the group is asked last, when this drawing's own
// records no longer count.
TDrawing::~TDrawing() {
  dwg_cache_->Destroying = true;
  container_.reset();
  if (group_) group_->ClearIfEmpty();
}

// The destination's group is picked by the same kind as this drawing, header pictures or sheet
// objects. CopyFrom takes the info by non-const reference, so it gets a local copy and the
// caller's info stays as it was.
std::unique_ptr<ISheetDrawing> TDrawing::Clone(const TSheetInfo* info) const {
  TDrawingGroup* group = group_;
  if (info && info->DestGlobals)
    group = info->DestGlobals->DrawingGroup(Get_HeaderImage());
  auto copy = std::make_unique<TDrawing>(group, static_cast<int32_t>(header_.size()), record_id_);
  TSheetInfo context = info ? *info : TSheetInfo();
  copy->CopyFrom(0, 0, context, *this);
  return copy;
}

// The old cache is destroyed here, so the container whose records point to it must already be
// gone; callers free it first or have none.
void TDrawing::ResetCache() {
  dwg_cache_ = TEscherDwgCache::CreateWithCaches();
}

void TDrawing::Clear() {
  container_.reset();
  if (group_) group_->ClearIfEmpty();
  ResetCache();
}

// Starts the drawing over: whatever the container held is freed. The new tree is a Dg record
// followed by the patriarch group, whose first child is the patriarch's own shape.
void TDrawing::CreateBasicDrawingInfo() {
  if (!group_) XlsMessages::ThrowException(XlsErr::xeInternalError);  // DrawingGroup can't be null
  container_.reset();
  ResetCache();
  TEscherDwgGroupCache* group = group_->GroupCache();
  TEscherDwgCache* cache = dwg_cache_.get();
  if (!group->Dgg) group_->EnsureDwgGroup();
  uint32_t drawing_id = 0, first_shape = 0;
  group->Dgg->GetNewDgIdAndCluster(drawing_id, first_shape);
  container_ = std::make_unique<TEscherContainerRecord>(TEscherRecordHeader::Create(0xF, DrawingContainerType, 0),
                                                        nullptr, cache, group);
  // The Dg record has to be created before the patriarch's own shape, which draws its shape id
  // from cache->Dg.
  container_->FRecords.Add(TEscherDgRecord::Create(drawing_id, container_.get(), cache, group, first_shape, 0));
  auto patriarch = TEscherSpgrContainerRecord::Create(container_.get(), cache, group);
  auto own = TEscherSpContainerRecord::Create(patriarch.get(), cache, group);
  own->FRecords.Add(TEscherSpgrRecord::Create(group, 0, 0, 0, 0, own.get(), cache));
  own->FRecords.Add(std::make_unique<TEscherSpRecord>(2, cache->Dg->IncMaxShapeId(), true, false, true, false, false,
                                                      own.get(), cache, group));
  // Each container is moved into its parent after it is filled, since get() on the moved pointer
  // would return null.
  patriarch->FRecords.Add(std::move(own));
  container_->FRecords.Add(std::move(patriarch));
}

// The group and the basic tree are completed first, because only then is there a Patriarch to fall
// back on when no parent is given.
std::unique_ptr<TEscherSpContainerRecord> TDrawing::CreateSPContainer(TEscherContainerRecord* parent) {
  if (!group_) XlsMessages::ThrowException(XlsErr::xeInternalError);
  group_->EnsureDwgGroup();
  if (!container_ || !dwg_cache_->AnchorCache) CreateBasicDrawingInfo();
  return TEscherSpContainerRecord::Create(parent ? parent : dwg_cache_->Patriarch, dwg_cache_.get(),
                                          group_->GroupCache());
}

std::unique_ptr<TEscherSpgrContainerRecord> TDrawing::CreateSPGrContainer(TEscherContainerRecord* parent) {
  if (!group_) XlsMessages::ThrowException(XlsErr::xeInternalError);
  group_->EnsureDwgGroup();
  if (!container_ || !dwg_cache_->AnchorCache) CreateBasicDrawingInfo();
  return TEscherSpgrContainerRecord::Create(parent ? parent : dwg_cache_->Patriarch, dwg_cache_.get(),
                                            group_->GroupCache());
}

int32_t TDrawing::Get_ObjectCount() const {
  return container_ && dwg_cache_->AnchorCache ? dwg_cache_->AnchorCache->VisibleCount() : 0;
}

void TDrawing::SaveToStream(IDataStream& stream, TSaveData& save) const {
  if (container_) SaveRecordTree(*container_, record_id_, header_, &stream, &save);
}

int64_t TDrawing::TotalSize() const {
  return container_ ? SaveRecordTree(*container_, record_id_, header_, nullptr, nullptr) : 0;
}

// Alternates between two sources: drawing records that feed the container, and the OBJ or TXO
// record a shape waits for. For a run of drawing, OBJ, drawing, TXO, the container stops after the
// first record, gets the OBJ, loads on from the second and then gets the TXO.
void TDrawing::LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TxBaseRecord> first, int64_t bytes_left) {
  if (!group_) XlsMessages::ThrowException(XlsErr::xeInternalError);  // DrawingGroup can't be null
  std::unique_ptr<TxBaseRecord> run = std::move(first);
  TxBaseRecord* record = run.get();
  int32_t position = 0;
  if (!container_) {
    ResetCache();
    position = static_cast<int32_t>(header_.size());
    container_ = CreateRoot(record, position, bytes_left - position, DrawingContainerType, dwg_cache_.get(),
                            group_->GroupCache(), Get_HeaderImage());
  }
  for (;;) {
    TClientType kind = TClientType::None;
    const bool waiting = container_->WaitingClientData(kind);
    // A fully loaded tree is not enough to stop: the client data of the last shape comes after the
    // last drawing bytes.
    if (container_->Loaded() && !waiting) break;
    if (waiting) {
      int32_t id = 0;
      TBytes data;
      // Client data is only valid on a record boundary, so bytes left over in the drawing record
      // mean a broken run.
      if (EscherBytesLeft(record, position) > 0 || !loader.NextRecord(id, data)) RaiseBrokenRun();
      std::unique_ptr<TBaseClientData> client;
      // The record id must match the kind the shape waits for; an OBJ where a TXO is due, or the
      // reverse, raises xeUnsupportedDrawing.
      if (id == ObjRecordId && kind == TClientType::Obj) {
        auto obj = std::make_unique<TMsObj>();
        obj->LoadFromStream(loader, std::make_unique<TObjRecord>(data));
        client = std::move(obj);
      } else if (id == TxoRecordId && kind == TClientType::Txo) {
        client = TTXO::Load(*ReadWithContinues(loader, id, std::move(data)));
      } else {
        XlsMessages::ThrowException(XlsErr::xeUnsupportedDrawing);
      }
      container_->AssignClientData(client, false);
      // The container is asked again before more drawing bytes are read, as it may be waiting for
      // another client record.
      continue;
    }
    if (EscherBytesLeft(record, position) <= 0) {
      run = NextOfRun(loader, record_id_);
      record = run.get();
      position = static_cast<int32_t>(header_.size());
    }
    LoadOn(*container_, record, position, Get_HeaderImage());
  }
  // Sorting and the solver's pointer fixing wait until here because the shapes are complete only
  // after the loop.
  dwg_cache_->ShapeCache->Sort();
  if (auto* solver = dynamic_cast<TEscherSolverContainerRecord*>(dwg_cache_->Solver)) solver->FixPointers();
}

}  // namespace vl::xls
