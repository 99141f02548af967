#include "XlsAdapter_UEscherRecords.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "KV_SysExceptions.h"
#include "UBreakList.h"
#include "UEscherDwgRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherRecordCaches.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

[[noreturn]] void Raise(XlsErr error) { XlsMessages::ThrowException(error); }

int64_t CheckedSum(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw EIntOverflow(u"Arithmetic overflow");
  return sum;
}

// A decimal index of at most 31 bits; false for anything else.
bool ParseIndex(const UnicodeString& text, int32_t& value) {
  if (text.empty()) return false;
  int64_t number = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + (c - u'0');
    if (number > std::numeric_limits<int32_t>::max()) return false;
  }
  value = static_cast<int32_t>(number);
  return true;
}

[[noreturn]] void RaisePathNotFound(const UnicodeString& path) {
  XlsMessages::ThrowException(XlsErr::xeObjectPathNotFound, {path});
}

TEscherContainerRecord* ContainerOfOptions(TEscherOPTRecord* options, const UnicodeString& path) {
  if (!options || !options->Get_Parent()) RaisePathNotFound(path);
  return options->Get_Parent();
}

}  // namespace

int64_t EscherBytesLeft(const TxBaseRecord* record, int32_t position) {
  int64_t left = int64_t{record->Get_DataSize()} - position;
  for (const TxBaseRecord* next = record->Continue(); next; next = next->Continue()) left += next->Get_DataSize();
  return left;
}

// Header

TEscherRecordHeader TEscherRecordHeader::Create(int64_t pre, int64_t record_type, int64_t size) {
  if (pre < 0 || pre >= 0x10000 || record_type < 0 || record_type >= 0x10000 || size < 0 || size > UINT32_MAX)
    throw ERangeError(u"Range check error");
  return {static_cast<int32_t>(pre), static_cast<int32_t>(record_type), static_cast<uint32_t>(size)};
}

TEscherRecordHeader TEscherRecordHeader::FromBytes(const uint8_t* bytes) {
  const TBytes raw(bytes, bytes + Length);
  return {BitOps::GetWord(raw, 0), BitOps::GetWord(raw, 2), BitOps::GetCardinal(raw, 4)};
}

void TEscherRecordHeader::ToBytes(uint8_t* bytes) const {
  TBytes raw(Length);
  BitOps::SetWord(raw, 0, Pre);
  BitOps::SetWord(raw, 2, RecordType);
  BitOps::SetCardinal(raw, 4, Size);
  std::copy(raw.begin(), raw.end(), bytes);
}

// Picture constants

uint8_t XlsEscherConsts::XlsImgConv(TXlsImgType kind) {
  switch (kind) {
    case TXlsImgType::Emf: return 2;
    case TXlsImgType::Wmf: return 3;
    case TXlsImgType::Jpeg: return 5;
    case TXlsImgType::Png: return 6;
    case TXlsImgType::Bmp: return 7;
    default: return 1;
  }
}

int32_t XlsEscherConsts::XlsBlipHeaderConv(TXlsImgType kind) { return 0xF018 + XlsImgConv(kind); }

int32_t XlsEscherConsts::XlsBlipSignConv(TXlsImgType kind) {
  switch (kind) {
    case TXlsImgType::Emf: return 0x3D4;
    case TXlsImgType::Wmf: return 0x216;
    case TXlsImgType::Jpeg: return 0x46A;
    case TXlsImgType::Png: return 0x6E0;
    case TXlsImgType::Bmp: return 0x7A8;
    default: return 0;
  }
}

// TEscherRecord

TEscherRecord::TEscherRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                             TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : Pre(header.Pre),
      RecordType(header.RecordType),
      DataSize(header.Size),
      dwg_cache_(dwg_cache),
      group_cache_(group_cache),
      parent_(parent) {}

TEscherRecord::TEscherRecord(const TEscherRecord& other)
    : Pre(other.Pre),
      RecordType(other.RecordType),
      DataSize(other.DataSize),
      LoadedSize(other.LoadedSize),
      dwg_cache_(other.dwg_cache_),
      group_cache_(other.group_cache_),
      parent_(other.parent_) {}

TEscherRecordHeader TEscherRecord::Header() const {
  return TEscherRecordHeader::Create(Pre, RecordType, TotalSizeNoSplit() - TEscherRecordHeader::Length);
}

std::unique_ptr<TEscherRecord> TEscherRecord::DoCopyTo(int32_t, int32_t, TSheetInfo& info,
                                                       TEscherDwgGroupCache* group_cache,
                                                       TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = MemberwiseClone();
  clone->group_cache_ = group_cache;
  clone->dwg_cache_ = dwg_cache;
  if (parent_)
    if (auto* parent_copy = dynamic_cast<TEscherContainerRecord*>(parent_->CopiedTo(info.Get_CopiedGen())))
      clone->parent_ = parent_copy;
  copy_target_ = clone.get();
  copy_generation_ = info.Get_CopiedGen();
  return clone;
}

std::unique_ptr<TEscherRecord> TEscherRecord::Clone(const TEscherRecord* record, int32_t row_offset,
                                                    int32_t col_offset, TSheetInfo& info,
                                                    TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) {
  return record ? record->DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache) : nullptr;
}

TEscherRecord* TEscherRecord::CopiedTo(const TCopiedGen& generation) const {
  if (copy_generation_ == generation) return copy_target_;
  copy_target_ = nullptr;
  return nullptr;
}

TEscherRecord* TEscherRecord::CopyDwg(int32_t row_offset, int32_t col_offset, TSheetInfo& info) const {
  TEscherContainerRecord* patriarch = Patriarch();
  const TEscherRecord* root = FindRoot();
  if (!patriarch || !root) XlsMessages::ThrowException(XlsErr::xeEscherLoad);
  std::unique_ptr<TEscherRecord> copy = Clone(root, row_offset, col_offset, info, group_cache_, dwg_cache_);
  copy->Set_Parent(patriarch);
  patriarch->FRecords.Add(std::move(copy));
  return CopiedTo(info.Get_CopiedGen());
}

TEscherContainerRecord* TEscherRecord::Patriarch() const { return dwg_cache_ ? dwg_cache_->Patriarch : nullptr; }

TEscherRecord* TEscherRecord::FindRoot() const {
  if (!dwg_cache_) return const_cast<TEscherRecord*>(this);
  const TEscherContainerRecord* patriarch = Patriarch();
  for (const TEscherRecord* record = this; record; record = record->Get_Parent())
    if (record->Get_Parent() && record->Get_Parent() == patriarch) return const_cast<TEscherRecord*>(record);
  return nullptr;
}

int32_t TEscherRecord::Depth() const {
  int32_t depth = 0;
  for (const TEscherRecord* up = Get_Parent(); up; up = up->Get_Parent()) ++depth;
  return depth;
}

void TEscherRecord::LoadBytes(uint8_t* into, TxBaseRecord*& record, int32_t& position, IRecordSource* source) {
  const int64_t available = EscherBytesLeft(record, position);
  const int64_t missing = int64_t{DataSize} - LoadedSize;
  if (available <= 0 || missing <= 0) Raise(XlsErr::xeEscherLoad);
  const int64_t count = std::min(available, missing);
  BitOps::ReadMem(record, position, into, LoadedSize, static_cast<size_t>(count), source);
  LoadedSize += static_cast<uint32_t>(count);
}

bool TEscherRecord::Loaded() const {
  if (LoadedSize > DataSize) Raise(XlsErr::xeInternalError);
  return LoadedSize == DataSize;
}

bool TEscherRecord::WaitingClientData(TClientType& kind) const {
  kind = TClientType::None;
  return false;
}

void TEscherRecord::AssignClientData(std::unique_ptr<TBaseClientData>&, bool) { Raise(XlsErr::xeEscherLoad); }

int32_t TEscherRecord::CompareRec(const TEscherRecord& other) const {
  if (int c = CompareToValues(int64_t{RecordType}, int64_t{other.RecordType})) return c;
  if (int c = CompareToValues(int64_t{Pre}, int64_t{other.Pre})) return c;
  return CompareToValues(int64_t{DataSize}, int64_t{other.DataSize});
}

void TEscherRecord::IncNextPos(int32_t& next_pos, int64_t size, int64_t& real_size, int32_t extra_len,
                               int32_t continue_id, TBreakList* breaks) {
  const int32_t room = MaxDrawingRecordData - extra_len;
  if (room <= 0 || next_pos > room) Raise(XlsErr::xeInternalError);
  int64_t position = CheckedSum(next_pos, size);
  real_size = CheckedSum(real_size, size);
  while (position > room) {
    position -= room;
    real_size = CheckedSum(real_size, int64_t{extra_len} + 4);
    if (breaks) breaks->Add(continue_id, room);
  }
  next_pos = static_cast<int32_t>(position);
}

void TEscherRecord::SplitRecords(TSaveData*, int32_t& next_pos, int32_t extra_len, int32_t continue_id,
                                 TBreakList* breaks, int32_t& pending_id, int64_t& real_size) const {
  if (pending_id > 0) {
    if (breaks) breaks->Add(pending_id, next_pos);
    real_size = CheckedSum(real_size, 4);
    next_pos = 0;
    pending_id = -1;
  }
  IncNextPos(next_pos, TEscherRecordHeader::Length, real_size, extra_len, continue_id, breaks);
}

void TEscherRecord::WriteNewRecord(IDataStream& stream, TBreakList& breaks) {
  stream.WriteHeader(static_cast<uint16_t>(breaks.Get_CurrentId()), static_cast<uint16_t>(breaks.Get_CurrentSize()));
  const TBytes& extra = breaks.Get_GetExtraData();
  if (!extra.empty()) stream.Write(extra.data(), extra.size());
  breaks.IncCurrent();
}

void TEscherRecord::CheckSplit(IDataStream& stream, TBreakList& breaks) {
  const int64_t position = stream.Get_Position();
  const int64_t end = breaks.AcumSize();
  if (position > end) Raise(XlsErr::xeInternalError);
  if (position == end) WriteNewRecord(stream, breaks);
}

void TEscherRecord::WriteSplit(IDataStream& stream, TBreakList& breaks, const uint8_t* bytes, int64_t count) {
  int64_t remaining = count;
  while (remaining > breaks.AcumSize() - stream.Get_Position()) {
    const int64_t room = breaks.AcumSize() - stream.Get_Position();
    CheckSplit(stream, breaks);
    stream.Write(bytes + (count - remaining), static_cast<size_t>(room));
    remaining -= room;
  }
  CheckSplit(stream, breaks);
  stream.Write(bytes + (count - remaining), static_cast<size_t>(remaining));
}

void TEscherRecord::SaveToStream(IDataStream& stream, TSaveData&, TBreakList& breaks) const {
  if (!Loaded()) Raise(XlsErr::xeEscherNotLoaded);
  uint8_t header[TEscherRecordHeader::Length];
  Header().ToBytes(header);
  WriteSplit(stream, breaks, header, TEscherRecordHeader::Length);
}

// TEscherRecordList

TEscherRecord* TEscherRecordList::Get_Item(int32_t index) const {
  if (index < 0) index = 0;
  if (index >= Get_Count()) throw std::out_of_range("record index out of range");
  return items_[static_cast<size_t>(index)].get();
}

void TEscherRecordList::Add(std::unique_ptr<TEscherRecord> record) {
  items_.push_back(std::move(record));
  sorted_ = false;
}

void TEscherRecordList::Insert(int32_t index, std::unique_ptr<TEscherRecord> record) {
  if (index < 0 || index > Get_Count()) throw std::out_of_range("record index out of range");
  items_.insert(items_.begin() + index, std::move(record));
}

void TEscherRecordList::Delete(int32_t index) { Extract(index).reset(); }

void TEscherRecordList::Clear() {
  for (auto& record : items_) record.reset();
  items_.clear();
}

std::unique_ptr<TEscherRecord> TEscherRecordList::Extract(int32_t index) {
  if (index < 0 || index >= Get_Count()) throw std::out_of_range("record index out of range");
  std::unique_ptr<TEscherRecord> record = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  return record;
}

void TEscherRecordList::Remove(const TEscherRecord* record) {
  const int32_t index = IndexOf(record);
  if (index >= 0) Delete(index);
}

void TEscherRecordList::Swap(int32_t i, int32_t j) {
  std::swap(items_.at(static_cast<size_t>(i)), items_.at(static_cast<size_t>(j)));
  sorted_ = false;
}

void TEscherRecordList::Sort() {
  // Records before absent entries, then in record order.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    if (!a || !b) return a && !b;
    return a->CompareRec(*b) < 0;
  });
  sorted_ = true;
}

int32_t TEscherRecordList::IndexOf(const TEscherRecord* record) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == record) return static_cast<int32_t>(i);
  return -1;
}

bool TEscherRecordList::Find(const TEscherRecord& record, int32_t& index) {
  if (!sorted_) Sort();
  int32_t low = 0, high = Get_Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const TEscherRecord* item = items_[static_cast<size_t>(middle)].get();
    const int32_t c = item ? item->CompareRec(record) : 1;
    if (c == 0) {
      index = middle;
      return true;
    }
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  index = low;
  return false;
}

void TEscherRecordList::CopyFrom(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                 TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache,
                                 const TEscherRecordList* source) {
  if (!source) return;
  if (source == this) Raise(XlsErr::xeInternalError);
  for (const auto& record : source->items_)
    Add(TEscherRecord::Clone(record.get(), row_offset, col_offset, info, group_cache, dwg_cache));
}

int64_t TEscherRecordList::TotalSizeNoSplit() const {
  int64_t size = 0;
  for (const auto& record : items_)
    if (record) size = CheckedSum(size, record->TotalSizeNoSplit());
  return size;
}

void TEscherRecordList::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  for (const auto& record : items_)
    if (record) record->SaveToStream(stream, save, breaks);
}

// TEscherContainerRecord

TEscherContainerRecord::TEscherContainerRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                               TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherRecord(header, parent, dwg_cache, group_cache) {}

std::unique_ptr<TEscherRecord> TEscherContainerRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherContainerRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherContainerRecord::DoCopyTo(int32_t row_offset, int32_t col_offset,
                                                                TSheetInfo& info, TEscherDwgGroupCache* group_cache,
                                                                TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TEscherRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  static_cast<TEscherContainerRecord&>(*clone).FRecords.CopyFrom(row_offset, col_offset, info, group_cache, dwg_cache,
                                                                 &FRecords);
  return clone;
}

bool TEscherContainerRecord::HasExternRefs() const {
  for (int32_t i = 0; i < FRecords.Get_Count(); ++i)
    if (FRecords.Get_Item(i)->HasExternRefs()) return true;
  return false;
}

TEscherRecord* TEscherContainerRecord::Get_LastRecord() const {
  if (FRecords.Get_Count() == 0) Raise(XlsErr::xeEscherLoad);
  return FRecords.Get_Item(FRecords.Get_Count() - 1);
}

void TEscherContainerRecord::Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool pass_through,
                                  bool header_picture) {
  if (EscherBytesLeft(record, position) < 0) Raise(XlsErr::xeExcelInvalid);
  while (!Loaded()) {
    if (EscherBytesLeft(record, position) <= 0) return;  // the next call brings the next record
    if (FRecords.Get_Count() == 0 || Get_LastRecord()->Loaded()) {
      uint8_t raw[TEscherRecordHeader::Length];
      BitOps::ReadMem(record, position, raw, 0, sizeof raw, source);
      const TEscherRecordHeader header = TEscherRecordHeader::FromBytes(raw);
      if (int64_t{header.Size} + TEscherRecordHeader::Length > int64_t{DataSize} - LoadedSize)
        Raise(XlsErr::xeEscherLoad);
      if (IsContainer(header.Pre) && Depth() + 1 >= MaxEscherDepth) Raise(XlsErr::xeExcelInvalid);
      FRecords.Add(CreateEscherRecord(header, this, dwg_cache_, group_cache_, header_picture));
    }
    TEscherRecord* child = Get_LastRecord();
    child->Load(record, position, source, pass_through, header_picture);
    if (child->Loaded()) {
      LoadedSize += static_cast<uint32_t>(child->TotalSizeNoSplit());
      child->AfterCreate();
    }
  }
}

void TEscherContainerRecord::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  TEscherRecord::SaveToStream(stream, save, breaks);
  FRecords.SaveToStream(stream, save, breaks);
}

int64_t TEscherContainerRecord::TotalSizeNoSplit() const {
  return CheckedSum(TEscherRecordHeader::Length, FRecords.TotalSizeNoSplit());
}

bool TEscherContainerRecord::WaitingClientData(TClientType& kind) const {
  if (FRecords.Get_Count() == 0) return TEscherRecord::WaitingClientData(kind);
  return Get_LastRecord()->WaitingClientData(kind);
}

void TEscherContainerRecord::AssignClientData(std::unique_ptr<TBaseClientData>& data, bool flag) {
  Get_LastRecord()->AssignClientData(data, flag);
}

void TEscherContainerRecord::SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id,
                                          TBreakList* breaks, int32_t& pending_id, int64_t& real_size) const {
  TEscherRecord::SplitRecords(save, next_pos, extra_len, continue_id, breaks, pending_id, real_size);
  for (int32_t i = 0; i < FRecords.Get_Count(); ++i)
    FRecords.Get_Item(i)->SplitRecords(save, next_pos, extra_len, continue_id, breaks, pending_id, real_size);
}

// TEscherDataRecord

TEscherDataRecord::TEscherDataRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                     TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherRecord(header, parent, dwg_cache, group_cache), Data(header.Size) {}

std::unique_ptr<TEscherRecord> TEscherDataRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherDataRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherDataRecord::DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                           TEscherDwgGroupCache* group_cache,
                                                           TEscherDwgCache* dwg_cache) const {
  // The clone already holds a copy of the bytes.
  return TEscherRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
}

void TEscherDataRecord::SetData(TBytes data) {
  if (data.size() > UINT32_MAX) throw ERangeError(u"Range check error");
  Data = std::move(data);
  DataSize = LoadedSize = static_cast<uint32_t>(Data.size());
}

void TEscherDataRecord::Load(TxBaseRecord*& record, int32_t& position, IRecordSource* source, bool, bool) {
  if (DataSize > 0) LoadBytes(Data.data(), record, position, source);
}

void TEscherDataRecord::SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const {
  TEscherRecord::SaveToStream(stream, save, breaks);
  if (DataSize > 0) WriteSplit(stream, breaks, Data.data(), DataSize);
}

void TEscherDataRecord::SplitRecords(TSaveData* save, int32_t& next_pos, int32_t extra_len, int32_t continue_id,
                                     TBreakList* breaks, int32_t& pending_id, int64_t& real_size) const {
  TEscherRecord::SplitRecords(save, next_pos, extra_len, continue_id, breaks, pending_id, real_size);
  IncNextPos(next_pos, DataSize, real_size, extra_len, continue_id, breaks);
}

int32_t TEscherDataRecord::CompareRec(const TEscherRecord& other) const {
  if (int32_t c = TEscherRecord::CompareRec(other)) return c;
  const auto* data = dynamic_cast<const TEscherDataRecord*>(&other);
  if (!data || DataSize == 0) return 0;
  for (uint32_t i = 0; i < DataSize && i < data->Data.size(); ++i)
    if (Data[i] != data->Data[i]) return Data[i] < data->Data[i] ? -1 : 1;
  return 0;
}

// Roots

std::unique_ptr<TEscherRecord> CreateEscherRoot(TxBaseRecord*& record, int32_t& position, IRecordSource* source,
                                                int64_t bytes_left, TEscherDwgCache* dwg_cache,
                                                TEscherDwgGroupCache* group_cache, bool header_picture) {
  uint8_t raw[TEscherRecordHeader::Length];
  BitOps::ReadMem(record, position, raw, 0, sizeof raw, source);
  const TEscherRecordHeader header = TEscherRecordHeader::FromBytes(raw);
  if (int64_t{header.Size} > bytes_left - TEscherRecordHeader::Length) Raise(XlsErr::xeEscherLoad);
  return CreateEscherRecord(header, nullptr, dwg_cache, group_cache, header_picture);
}

TEscherContainerRecord* TEscherContainerRecord::Navigate(TEscherDwgCache* dwg_cache, int32_t index,
                                                         const UnicodeString& path) {
  if (!dwg_cache || !dwg_cache->NameCache) RaisePathNotFound(path);
  UnicodeString relative = path;
  if (!path.empty() && path[0] == u'@')
    return ContainerOfOptions(dwg_cache->NameCache->FindObj(path.substr(1)), path);
  if (!path.empty() && path[0] == u'|')
    return ContainerOfOptions(dwg_cache->NameCache->FindObjByShapeId(path.substr(1)), path);
  if (!path.empty() && path[0] == u'\\') {
    const size_t end = path.find(u'\\', 1);
    int32_t one_based = 0;
    index = ParseIndex(path.substr(1, end == UnicodeString::npos ? UnicodeString::npos : end - 1), one_based)
                ? one_based - 1
                : -1;
    relative = end == UnicodeString::npos ? UnicodeString() : path.substr(end + 1);
  }
  TEscherAnchorCache* anchors = dwg_cache->AnchorCache.get();
  if (!anchors || index < 0 || index >= anchors->VisibleCount()) RaisePathNotFound(path);
  auto* current = dynamic_cast<TEscherContainerRecord*>(anchors->VisibleItem(index)->FindRoot());
  if (!current) return nullptr;
  for (size_t at = 0; at < relative.size();) {
    size_t end = relative.find(u'\\', at);
    if (end == UnicodeString::npos) end = relative.size();
    int32_t child = 0;
    if (!ParseIndex(relative.substr(at, end - at), child) || child >= current->FRecords.Get_Count())
      RaisePathNotFound(relative);
    current = dynamic_cast<TEscherContainerRecord*>(current->FRecords.Get_Item(child));
    if (!current) RaisePathNotFound(relative);
    at = end + 1;
  }
  return current;
}

}  // namespace vl::xls
