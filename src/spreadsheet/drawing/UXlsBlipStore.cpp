/*
 * Keeps the pictures of a drawing group in a store where equal pictures share one counted entry.
 * Convert turns picture bytes into an entry made of an entry header, a blip header and a body;
 * AddEntry then files it in the store, or drops it in favour of an equal one, and counts the
 * reference. Release takes one reference back and removes the entry with the last.
 * SaveGraphicToStream goes the other way, from entry bytes to a picture. The store is reached
 * through the group cache, where it registers itself.
 */
#include "UXlsBlipStore.h"

#include "BitOps.h"
#include "KV_SysExceptions.h"
#include "PDF.Crypto.h"
#include "UEscherDwgRecords.h"
#include "UImageUtils.h"
#include "UXlsMetafiles.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Places inside the entry header: 16 identifying bytes at 2 to 17, for which Convert uses the
// picture's MD5 digest, and the 32-bit reference count at 24 to 27.
constexpr size_t IdOffset = 2, IdLength = 16;
constexpr size_t ReferencesOffset = 24;

bool IsBitmapKind(TXlsImgType kind) {
  return kind == TXlsImgType::Jpeg || kind == TXlsImgType::Png || kind == TXlsImgType::Bmp;
}

void WriteBytes(TStream& stream, const TBytes& data, size_t from) {
  if (from < data.size()) stream.WriteBuffer(data.data() + from, static_cast<int64_t>(data.size() - from));
}

TBytes StreamBytes(const TMemoryStream& stream) { return TBytes(stream.Data().begin(), stream.Data().end()); }

}  // namespace

// TEscherBSERecord

std::unique_ptr<TEscherRecord> TEscherBSERecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherBSERecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherBSERecord::DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                          TEscherDwgGroupCache* group_cache,
                                                          TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone =
      TEscherDataRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherBSERecord&>(*clone);
  // The clone carries the source's bytes and so its count too; references to the copy are counted
  // from zero.
  if (copy.Data.size() >= ReferencesOffset + 4) BitOps::SetCardinal(copy.Data, ReferencesOffset, 0);
  return clone;
}

// Size goes first, then the 16 identifying bytes; only if those are all zero, and so identify
// nothing, is the picture data compared. The reference count takes no part, so a picture compares
// equal however often it is used.
int32_t TEscherBSERecord::CompareRec(const TEscherRecord& other) const {
  const auto* entry = dynamic_cast<const TEscherBSERecord*>(&other);
  if (!entry) return TEscherDataRecord::CompareRec(other);
  if (DataSize != entry->DataSize) return DataSize < entry->DataSize ? -1 : 1;
  bool any_set = false;
  for (size_t i = IdOffset; i < IdOffset + IdLength && i < Data.size() && i < entry->Data.size(); ++i) {
    if (Data[i] != entry->Data[i]) return Data[i] < entry->Data[i] ? -1 : 1;
    any_set = any_set || Data[i] != 0;
  }
  return any_set ? 0 : CompareFullData(*entry);
}

// Starts behind the entry header, so differing counts or other header fields do not tell two
// pictures apart.
int32_t TEscherBSERecord::CompareFullData(const TEscherBSERecord& other) const {
  for (size_t i = BSEHeaderLength; i < Data.size() && i < other.Data.size(); ++i)
    if (Data[i] != other.Data[i]) return Data[i] < other.Data[i] ? -1 : 1;
  return 0;
}

// DataSize, set when the record was created, has to match the three parts exactly: with a
// 1000-byte body it is 36 + 8 + 1000 = 1044. LoadedSize is set to it because nothing is left to
// read.
void TEscherBSERecord::CopyFromData(const TBytes& header, const TBytes& blip_header, const TBytes& body) {
  if (header.size() != BSEHeaderLength || blip_header.size() != TEscherRecordHeader::Length ||
      int64_t{DataSize} != int64_t(BSEHeaderLength + TEscherRecordHeader::Length + body.size()))
    XlsMessages::ThrowException(XlsErr::xeInternalError);
  Data = header;
  Data.insert(Data.end(), blip_header.begin(), blip_header.end());
  Data.insert(Data.end(), body.begin(), body.end());
  LoadedSize = DataSize;
}

// An entry whose data a damaged file cut short is shown by nothing.
uint32_t TEscherBSERecord::Get_References() const {
  return Data.size() < ReferencesOffset + 4 ? 0 : BitOps::GetCardinal(Data, ReferencesOffset);
}

void TEscherBSERecord::AddRef() { BitOps::IncCardinal(Data, ReferencesOffset, 1); }

// Counts the references met while loading and raises the stored count only when they exceed it:
// with a stored 2, the first two calls leave it alone and the third makes it 3.
void TEscherBSERecord::AddLoadedReference() {
  if (++loaded_references_ > Get_References()) AddRef();
}

void TEscherBSERecord::Release() {
  const uint32_t references = Get_References();
  if (references == 0) return;
  if (loaded_references_ > 0) --loaded_references_;  // kept at or below the count
  BitOps::SetCardinal(Data, ReferencesOffset, references - 1);
  // Must stay the last step: the store owns this record, and removing it destroys it. A count that
  // is already 0 returns above and removes nothing.
  if (references == 1 && group_cache_ && group_cache_->BStore) group_cache_->BStore->RemoveEntry(this);
}

TXlsImgType TEscherBSERecord::ImageType(const TBytes& data) {
  if (data.empty()) return TXlsImgType::Unrecognised;
  switch (data[0]) {
    case 2: return TXlsImgType::Emf;
    case 3: return TXlsImgType::Wmf;
    case 5: return TXlsImgType::Jpeg;
    case 6: return TXlsImgType::Png;
    case 7: return TXlsImgType::Bmp;
    default: return TXlsImgType::Unrecognised;
  }
}

void TEscherBSERecord::SaveGraphicToStream(TStream* stream, TXlsImgType& kind) const {
  SaveGraphicToStream(Data, stream, kind);
}

void TEscherBSERecord::SaveGraphicToStream(const TBytes& data, TStream* stream, TXlsImgType& kind) {
  SaveGraphicToStream(data, BlipOffset, stream, kind);
}

void TEscherBSERecord::SaveGraphicToStream(const TBytes& data, size_t blip_offset, TStream* stream,
                                           TXlsImgType& kind) {
  kind = ImageType(data);
  // Skips the blip header, the identifying bytes and, for bitmap kinds, one marker byte: from a
  // blip offset of 36 that is 36 + 8 + 16 + 1 = 61 for PNG and 60 for WMF.
  const size_t picture = blip_offset + TEscherRecordHeader::Length + IdLength + (IsBitmapKind(kind) ? 1 : 0);
  // The kind is set before this, so a call without a stream still tells the picture type.
  if (!stream) return;
  if (data.size() < picture) throw ERangeError(u"Range check error");
  switch (kind) {
    case TXlsImgType::Bmp: {
      // LoadDataBmp stores a bitmap without its file header, so one is built again from the
      // picture data.
      const TBytes header = TImageUtils::DibFileHeader(data, picture);
      stream->WriteBuffer(header.data(), static_cast<int64_t>(header.size()));
      WriteBytes(*stream, data, picture);
      break;
    }
    case TXlsImgType::Wmf: XlsMetafiles::ToWMF(data, picture, stream, false); break;
    case TXlsImgType::Emf: XlsMetafiles::ToWMF(data, picture, stream, true); break;
    default: WriteBytes(*stream, data, picture);
  }
}

// TEscherBStoreRecord

TEscherBStoreRecord::TEscherBStoreRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent,
                                         TEscherDwgCache* dwg_cache, TEscherDwgGroupCache* group_cache)
    : TEscherContainerRecord(header, parent, dwg_cache, group_cache) {
  Init();
}

void TEscherBStoreRecord::Init() {
  if (!group_cache_) return;
  // A group cache holds one store, so a second one is an error and does not replace the first.
  if (group_cache_->BStore) XlsMessages::ThrowException(XlsErr::xeEscherDupBStore);
  group_cache_->BStore = this;
}

TEscherBStoreRecord::~TEscherBStoreRecord() {
  // A copy that failed to register in Init must not clear the registration of the store already
  // there.
  if (group_cache_ && group_cache_->BStore == this) group_cache_->BStore = nullptr;
}

std::unique_ptr<TEscherRecord> TEscherBStoreRecord::MemberwiseClone() const {
  return std::unique_ptr<TEscherRecord>(new TEscherBStoreRecord(*this));
}

std::unique_ptr<TEscherRecord> TEscherBStoreRecord::DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                                             TEscherDwgGroupCache* group_cache,
                                                             TEscherDwgCache* dwg_cache) const {
  std::unique_ptr<TEscherRecord> clone = TEscherRecord::DoCopyTo(row_offset, col_offset, info, group_cache, dwg_cache);
  auto& copy = static_cast<TEscherBStoreRecord&>(*clone);
  // Cloning does not run the registering constructor, so the copy registers itself here.
  copy.Init();
  copy.FRecords.CopyFrom(row_offset, col_offset, info, group_cache, dwg_cache, &FRecords);
  return clone;
}

// Positions count from 1. AddEntry and RemoveEntry shift later entries without updating them, so
// call this again after such changes before Position is used.
void TEscherBStoreRecord::FixBSEPositions() {
  for (int32_t i = 0; i < FRecords.Get_Count(); ++i)
    if (auto* entry = dynamic_cast<TEscherBSERecord*>(FRecords.Get_Item(i))) entry->Position = i + 1;
}

TEscherBSERecord* TEscherBStoreRecord::AddEntry(std::unique_ptr<TEscherBSERecord> entry) {
  int32_t index = 0;
  TEscherBSERecord* used = nullptr;
  // Find sets the index to the match or else to the place for insertion. On a match the entry
  // passed in is dropped, so callers have to go on with the returned one.
  if (FRecords.Find(*entry, index)) {
    used = static_cast<TEscherBSERecord*>(FRecords.Get_Item(index));
  } else {
    // Computed in 64 bits and checked before the store is touched, so an overflow leaves it
    // unchanged.
    const int64_t grown = int64_t{DataSize} + entry->TotalSizeNoSplit();
    if (grown > UINT32_MAX) throw EIntOverflow(u"Arithmetic overflow");
    used = entry.get();
    used->Set_Parent(this);
    FRecords.Insert(index, std::move(entry));
    DataSize = LoadedSize = static_cast<uint32_t>(grown);
  }
  // An entry from Convert arrives with count 0, so its first use makes it 1.
  used->AddRef();
  return used;
}

void TEscherBStoreRecord::RemoveEntry(TEscherBSERecord* entry) {
  const int32_t index = FRecords.IndexOf(entry);
  if (index < 0) return;
  // Taken before Delete, which destroys the entry.
  const int64_t size = entry->TotalSizeNoSplit();
  DataSize = DataSize >= size ? uint32_t(DataSize - size) : 0;
  LoadedSize = LoadedSize >= size ? uint32_t(LoadedSize - size) : 0;
  FRecords.Delete(index);
}

// EscherGraphToBSE

TBytes EscherGraphToBSE::GetBSEHeader(const TBytes& data, size_t length, size_t offset) {
  TBytes header(length);
  const RawByteString digest = crypto::Md5(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (offset + digest.size() > length) throw ERangeError(u"Range check error");
  std::copy(digest.begin(), digest.end(), header.begin() + static_cast<ptrdiff_t>(offset));
  return header;
}

void EscherGraphToBSE::LoadDataBitmap(const TBytes& data, TXlsImgType, TStream& stream) {
  static const uint8_t marker = 0xFF;
  stream.WriteBuffer(&marker, 1);
  WriteBytes(stream, data, 0);
}

void EscherGraphToBSE::LoadDataBmp(const TBytes& data, TXlsImgType, TStream& stream) {
  static const uint8_t marker = 0xFF;
  stream.WriteBuffer(&marker, 1);
  // 0x4D42 is "BM" read as a little-endian word, the start of a bitmap file, whose 14-byte file
  // header is dropped. Other data is stored whole.
  const bool file_header = data.size() >= 2 && BitOps::GetWord(data, 0) == 0x4D42;
  WriteBytes(stream, data, file_header ? 14 : 0);
}

std::unique_ptr<TEscherBSERecord> EscherGraphToBSE::Convert(const TBytes& data, TXlsImgType kind,
                                                            TEscherDwgGroupCache* group_cache,
                                                            TEscherDwgCache* dwg_cache) {
  TBytes header = GetBSEHeader(data, TEscherBSERecord::BSEHeaderLength, IdOffset);
  TMemoryStream body;
  // The body begins with the same digest that the entry header holds.
  body.WriteBuffer(header.data() + IdOffset, IdLength);
  if (kind == TXlsImgType::Jpeg || kind == TXlsImgType::Png) LoadDataBitmap(data, kind, body);
  else if (kind == TXlsImgType::Bmp) LoadDataBmp(data, kind, body);
  else XlsMetafiles::LoadDataWMF(data, kind, body);
  const TBytes body_bytes = StreamBytes(body);

  const uint8_t blip_type = XlsEscherConsts::XlsImgConv(kind);
  header[0] = blip_type;
  header[1] = 4;
  BitOps::SetWord(header, 18, 0x00FF);
  // The size of the blip with its own 8-byte header: a 1000-byte body gives 1008 here, while the
  // blip header below holds 1000.
  BitOps::SetCardinal(header, 20, int64_t(body_bytes.size()) + 8);
  const int64_t data_size = int64_t(body_bytes.size()) + 8 + 36;
  TEscherContainerRecord* store = group_cache ? group_cache->BStore : nullptr;
  // The low four bits of the first argument hold 2 and the bits above them the blip type, so type
  // 6 gives 0x62. The store may be null here; AddEntry sets the parent when it files the entry.
  auto entry = std::make_unique<TEscherBSERecord>(TEscherRecordHeader::Create(2 | (blip_type << 4), TEscherBSERecord::Type,
                                                                              data_size),
                                                  store, dwg_cache, group_cache);
  TBytes blip_header(TEscherRecordHeader::Length);
  TEscherRecordHeader::Create(XlsEscherConsts::XlsBlipSignConv(kind) << 4, XlsEscherConsts::XlsBlipHeaderConv(kind),
                              int64_t(body_bytes.size()))
      .ToBytes(blip_header.data());
  entry->CopyFromData(header, blip_header, body_bytes);
  return entry;
}

}  // namespace vl::xls
