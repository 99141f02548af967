/*
 * Reads and writes CFF INDEX structures, which hold a count, an offset array and the item bytes,
 * and keeps what they contain: font names, strings, subroutines and the glyph list. Loading fills
 * FOffsets first, finds each item relative to FDataStart and then drops the offsets; saving and
 * sizing rebuild them from the item sizes for the length of the call. Subroutines and charstrings
 * are not copied at load: they stay views into one shared block of bytes until a caller asks for a
 * stream. The block therefore has to outlive the views, which the subroutine index and the glyph
 * list ensure by holding it.
 */
#include "Font.Cff.Index.h"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>

#include "Font.Cff.Tables.h"
#include "KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Exclusive limit: a font name of this many bytes or more is skipped when loading.
constexpr int32_t kMaxNameItemSize = 2048;

std::string ReadIndexItemBytes(TStream& stream, int32_t size) {
  std::string bytes(static_cast<size_t>(size), '\0');
  stream.ReadBuffer(bytes.data(), size);
  return bytes;
}

// Most significant byte first: 70000 in three bytes is 01 11 70.
void WriteOffsetOfSize(TStream& stream, uint32_t value, uint8_t off_size) {
  for (int shift = (off_size - 1) * 8; shift >= 0; shift -= 8) CffWriteCard8(stream, static_cast<uint8_t>(value >> shift));
}

// Built on the first call and shared afterwards. If a text occurred twice in the table, emplace
// would keep the lower SID.
const std::unordered_map<UnicodeString, int32_t>& StandardStringSids() {
  static const std::unordered_map<UnicodeString, int32_t> sids = [] {
    std::unordered_map<UnicodeString, int32_t> map(CffStandardStringCount);
    for (int32_t sid = 0; sid < CffStandardStringCount; ++sid) map.emplace(BytesToWide(CffStandardString(sid)), sid);
    return map;
  }();
  return sids;
}

}  // namespace

uint8_t CffReadCard8(TStream& stream) {
  uint8_t b = 0;
  stream.ReadBuffer(&b, 1);
  return b;
}

uint16_t CffReadCard16(TStream& stream) {
  uint8_t b[2] = {0, 0};
  stream.ReadBuffer(b, 2);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

void CffWriteCard8(TStream& stream, uint8_t value) { stream.WriteBuffer(&value, 1); }

void CffWriteCard16(TStream& stream, uint16_t value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  stream.WriteBuffer(b, 2);
}

void CffCheckListIndex(int64_t index, size_t count) {
  if (index < 0 || static_cast<uint64_t>(index) >= count)
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {static_cast<long long>(index)}));
}

// The bias is added to the number in a charstring to get the subroutine index, so that small
// operands reach more of them: with 500 subroutines, -107 calls number 0.
int32_t CffSubrBias(int32_t count) {
  if (count < 1240) return 107;
  if (count > 33899) return 32768;
  return 1131;
}

// --- TCffIndexData ---

bool TCffIndexData::LoadOffsetValues(TStream& stream) {
  // Fills FOffsets with count + 1 values, or none for an empty INDEX, and leaves FDataStart one
  // byte before the data because offsets count from 1. With two items and one-byte offsets at
  // stream position 0, the array starts at 3, FDataStart is 3 + 3 - 1 = 5 and offset 1 means
  // position 6.
  FOffsets.clear();
  const uint16_t count = CffReadCard16(stream);
  if (count == 0) {
    // An empty INDEX consists of the count alone, without offset size or offsets.
    FDataStart = stream.GetPosition() - 1;
    return true;
  }
  const uint8_t off_size = CffReadCard8(stream);
  const int64_t p = stream.GetPosition();
  const int64_t s = stream.GetSize();
  // Without a valid offset size the count would stand for items that no data holds.
  if (off_size < 1 || off_size > 4) return false;
  const int64_t array_size = (int64_t{count} + 1) * off_size;
  // Zero marks an offset that was not read; ItemInStream refuses items that start with it.
  FOffsets.assign(size_t{count} + 1, 0);
  FDataStart = p + array_size - 1;
  // One read for the whole array: the offsets of a large font number tens of thousands. A stream cut
  // inside the array keeps the offsets it holds, and the count of the items stands.
  const int64_t held = std::min(array_size, s - p);
  std::string bytes(static_cast<size_t>(held), '\0');
  stream.ReadBuffer(bytes.data(), held);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  // The division leaves out an offset of which the stream holds just some bytes.
  for (size_t k = 0; k < static_cast<size_t>(held / off_size); ++k) {
    uint32_t& offset = FOffsets[k];
    for (uint8_t i = 0; i < off_size; ++i) offset = (offset << 8) | *b++;
    // A coarse bound, measured from the start of the offset array; whether an item really ends
    // inside the stream is decided by ItemInStream. The offsets up to this one remain stored, and
    // a caller may still use them.
    if (int64_t{offset} + p >= s) {
      // Positioned as after reading offset by offset up to the one that fails.
      stream.SetPosition(p + (b - reinterpret_cast<const uint8_t*>(bytes.data())));
      return false;
    }
  }
  return held == array_size;
}

void TCffIndexData::WriteOffsets(TStream& stream) const {
  const size_t n = FOffsets.size();
  // There is one offset more than there are items, so a single offset also means an empty INDEX.
  CffWriteCard16(stream, static_cast<uint16_t>(n < 2 ? 0 : n - 1));
  if (n < 2) return;
  const uint8_t off_size = ComputeOffsetSize();
  CffWriteCard8(stream, off_size);
  for (uint32_t offset : FOffsets) WriteOffsetOfSize(stream, offset, off_size);
}

// Each offset of 256 or more overwrites the result, so the offsets must ascend for the last and
// largest to decide. A last offset of 300 gives 2.
uint8_t TCffIndexData::ComputeOffsetSize() const {
  uint8_t size = 1;
  for (uint32_t offset : FOffsets) {
    if (offset >= (1u << 24))
      size = 4;
    else if (offset >= 65536)
      size = 3;
    else if (offset >= 256)
      size = 2;
  }
  return size;
}

// Computed in 64 bits and negative when the offsets descend, so callers check the size or the item
// before reading.
int32_t TCffIndexData::GetItemByteSize(int32_t i) const {
  return static_cast<int32_t>(int64_t{FOffsets[static_cast<size_t>(i) + 1]} - int64_t{FOffsets[static_cast<size_t>(i)]});
}

int32_t TCffIndexData::GetIndexDataByteSize() const {
  if (FOffsets.size() < 2) return 2;
  // Items of 10 and 20 bytes have the offsets 1, 11 and 31: 3 bytes for count and offset size, 3
  // for the offsets and 30 of data make 36.
  return static_cast<int32_t>(3 + FOffsets.size() * ComputeOffsetSize() + (FOffsets.back() - FOffsets.front()));
}

// False as well for empty items and for offsets that descend, since the end must lie behind the
// start.
bool TCffIndexData::ItemInStream(int32_t i, int64_t stream_size) const {
  const int64_t start = FDataStart + FOffsets[static_cast<size_t>(i)];
  const int64_t end = FDataStart + FOffsets[static_cast<size_t>(i) + 1];
  return FOffsets[static_cast<size_t>(i)] != 0 && end > start && end <= stream_size;
}

// On false the stream keeps its position, so the caller must not read.
bool TCffIndexData::SeekToItem(TStream& stream, int32_t i) const {
  if (!ItemInStream(i, stream.GetSize())) return false;
  stream.SetPosition(FDataStart + FOffsets[static_cast<size_t>(i)]);
  return true;
}

void TCffIndexData::SeekBehindData(TStream& stream) const {
  if (FOffsets.empty()) return;
  // The last offset points one past the data, so the sum is the position behind the INDEX; it is
  // cut to the stream size when the data is incomplete.
  stream.SetPosition(std::min(FDataStart + FOffsets.back(), stream.GetSize()));
}

// Starts at 1, as offsets in the file do. An empty list yields the single offset 1, which
// WriteOffsets and GetIndexDataByteSize treat as empty.
void TCffIndexData::ComputeOffsets() {
  FOffsets.assign(static_cast<size_t>(ItemCount()) + 1, 1);
  for (int32_t i = 0; i < ItemCount(); ++i)
    FOffsets[static_cast<size_t>(i) + 1] = static_cast<uint32_t>(FOffsets[static_cast<size_t>(i)] + ItemSize(i));
}

// The offsets come from ItemSize and precede the data, so WriteItem must write exactly as many
// bytes as ItemSize reported.
void TCffIndexData::SaveToStream(TStream& stream) {
  ComputeOffsets();
  WriteOffsets(stream);
  for (int32_t i = 0; i < ItemCount(); ++i) WriteItem(stream, i);
  ClearOffsets();
}

int32_t TCffIndexData::GetByteSize() {
  ComputeOffsets();
  const int32_t size = GetIndexDataByteSize();
  ClearOffsets();
  return size;
}

// --- TCffNameIndex ---

void TCffNameIndex::Clear() {
  ClearOffsets();
  FFontNames.clear();
}

bool TCffNameIndex::LoadFromStream(TStream& stream) {
  if (!LoadOffsetValues(stream) || FOffsets.size() == 1) return false;
  // A name that is empty, too long or outside the stream is left out and the later ones move up,
  // so a list index can differ from the position in the INDEX.
  for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i) {
    const int32_t size = GetItemByteSize(i);
    if (size < 1 || size >= kMaxNameItemSize || !SeekToItem(stream, i)) continue;
    FFontNames.push_back(BytesToWide(ReadIndexItemBytes(stream, size)));
  }
  SeekBehindData(stream);
  ClearOffsets();
  return true;
}

UnicodeString TCffNameIndex::GetFontName(int32_t i) const {
  CffCheckListIndex(i, FFontNames.size());
  return FFontNames[static_cast<size_t>(i)];
}

void TCffNameIndex::SetFontname(int32_t i, const UnicodeString& name) {
  CffCheckListIndex(i, FFontNames.size());
  FFontNames[static_cast<size_t>(i)] = name;
}

// --- TCffStringIndex ---

void TCffStringIndex::Clear() {
  // Both go together: the map holds indexes into the list.
  FCffStrings.clear();
  FCustomIndex.clear();
}

bool TCffStringIndex::LoadFromStream(TStream& stream) {
  if (!LoadOffsetValues(stream)) return false;
  for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i) {
    const int32_t size = GetItemByteSize(i);
    UnicodeString text;
    // An unreadable item stays in the list as an empty string, because dropping it would shift the
    // SIDs of all later strings.
    if (size > 0 && SeekToItem(stream, i)) text = BytesToWide(ReadIndexItemBytes(stream, size));
    // Emplaced before the push, while the list size is still the index of this string. For a
    // repeated text the first index stays, and AddString returns that one.
    FCustomIndex.emplace(text, static_cast<int32_t>(FCffStrings.size()));
    FCffStrings.push_back(std::move(text));
  }
  SeekBehindData(stream);
  ClearOffsets();
  return true;
}

int32_t TCffStringIndex::IndexOfCffStdString(const UnicodeString& s) {
  const auto& sids = StandardStringSids();
  const auto it = sids.find(s);
  return it == sids.end() ? -1 : it->second;
}

// Returns the SID of an equal string if there is one, standard strings first, and appends
// otherwise. Custom string 0 has the SID CffStandardStringCount.
int32_t TCffStringIndex::AddString(const UnicodeString& s) {
  const int32_t standard = IndexOfCffStdString(s);
  if (standard >= 0) return standard;
  const auto it = FCustomIndex.find(s);
  if (it != FCustomIndex.end()) return CffStandardStringCount + it->second;
  FCustomIndex.emplace(s, static_cast<int32_t>(FCffStrings.size()));
  FCffStrings.push_back(s);
  return CffStandardStringCount + static_cast<int32_t>(FCffStrings.size()) - 1;
}

UnicodeString TCffStringIndex::GetCffString(int32_t sid) const {
  if (sid >= 0 && sid < CffStandardStringCount) return BytesToWide(CffStandardString(sid));
  // In 64 bits, so that subtracting from a very low SID cannot overflow.
  const int64_t custom = int64_t{sid} - CffStandardStringCount;
  if (custom >= 0 && custom < GetCount()) return FCffStrings[static_cast<size_t>(custom)];
  return UnicodeString();
}

// --- TCffLoadedBytes ---

namespace {
constexpr size_t kHugePageSize = size_t{2} << 20;
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
// The number Linux uses for this advice, for system headers that do not define the name.
constexpr int kPopulateWrite = 23;
#endif
}

// Allocates without clearing, so the caller has to fill the bytes. Blocks from 2 MiB up are
// aligned for huge pages.
TCffLoadedBytes::TCffLoadedBytes(size_t size) : FData(nullptr), FSize(size) {
  if (size >= kHugePageSize) {
    // aligned_alloc wants a multiple of the alignment: 3 MiB is allocated as 4 MiB, while FSize
    // keeps the requested size.
    const size_t rounded = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    FData = static_cast<char*>(std::aligned_alloc(kHugePageSize, rounded));
    // Filled in one call rather than by a fault per page; kernels that lack the advice ignore it.
    if (FData != nullptr && madvise(FData, rounded, MADV_HUGEPAGE) == 0) madvise(FData, size, kPopulateWrite);
  }
  // Serves small blocks and also large ones whose aligned allocation failed. At least one byte is
  // requested, since malloc(0) may return null and would look like a failure.
  if (FData == nullptr) FData = static_cast<char*>(std::malloc(std::max<size_t>(size, 1)));
  if (FData == nullptr) throw std::bad_alloc();
}

// free accepts memory from both malloc and aligned_alloc.
TCffLoadedBytes::~TCffLoadedBytes() { std::free(FData); }

// --- TCffLoadedStream ---

TCffLoadedStream::TCffLoadedStream(std::shared_ptr<const TCffLoadedBytes> bytes, int64_t size)
    : FBytes(std::move(bytes)), FSize(std::clamp<int64_t>(size, 0, static_cast<int64_t>(FBytes->Size()))) {}

// Near the end this returns fewer bytes than asked, and 0 at or behind it; it does not raise.
int64_t TCffLoadedStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || FPosition >= FSize) return 0;
  const int64_t n = std::min(count, FSize - FPosition);
  std::memcpy(buffer, FBytes->Data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

// A target before the start becomes 0. A position behind the end is accepted, and Read then
// returns 0.
int64_t TCffLoadedStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : FSize;
  FPosition = std::max<int64_t>(0, base + offset);
  return FPosition;
}

namespace {

// Bytes of a stream from position first to last, and the stream position of the block's first byte: a
// font's loaded bytes where the stream holds them, else a block read for them.
struct TCffItemBytes {
  // Shared ownership, so that whoever stores views can keep the bytes alive after the stream is
  // gone.
  std::shared_ptr<const TCffLoadedBytes> Block;
  int64_t Base = 0, Held = 0;  // Held: the stream position up to which the block holds the bytes

  // Takes a stream position and copies nothing. The range must lie between Base and Held, which
  // callers check first.
  std::string_view View(int64_t start, int64_t size) const {
    return std::string_view(Block->Data() + (start - Base), static_cast<size_t>(size));
  }
};

TCffItemBytes CffItemBytes(TStream& stream, int64_t first, int64_t last) {
  // The block starts at stream position 0 here, so the views point straight into the font's bytes
  // and nothing is read.
  if (const auto* loaded = dynamic_cast<const TCffLoadedStream*>(&stream)) return {loaded->GetBytes(), 0, stream.GetSize()};
  auto block = std::make_shared<TCffLoadedBytes>(static_cast<size_t>(std::max<int64_t>(last - first, 0)));
  int64_t read = 0;
  if (last > first) {
    // The position is restored after the read, so callers see the same stream position in both
    // cases.
    const int64_t behind = stream.GetPosition();
    stream.SetPosition(first);
    // A short read is not an error here; it shows in Held, which callers compare with the items
    // they need.
    read = std::max<int64_t>(stream.Read(block->Data(), last - first), 0);
    stream.SetPosition(behind);
  }
  return {std::move(block), first, first + read};
}

}  // namespace

// --- TCffSubrIndex ---

void TCffSubrIndex::Clear() {
  ClearOffsets();
  FSubrs.Clear();
  FLoadedItems.clear();
  FLoadedBytes.reset();
}

bool TCffSubrIndex::LoadFromStream(TStream& stream) {
  if (!LoadOffsetValues(stream)) return false;
  if (FOffsets.empty()) return true;
  const int64_t stream_size = stream.GetSize();
  // Starts at the first data byte, so that without a usable item the range is empty and nothing is
  // read.
  int64_t last = GetDataStart() + 1;
  for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i)
    if (ItemInStream(i, stream_size)) last = std::max<int64_t>(last, GetDataStart() + FOffsets[static_cast<size_t>(i) + 1]);
  TCffItemBytes bytes = CffItemBytes(stream, GetDataStart() + 1, last);
  // Items that the stream does not hold remain empty views, because charstrings call subroutines
  // by number and the numbering must not shift.
  FLoadedItems.assign(static_cast<size_t>(GetOffsetCount() - 1), std::string_view());
  for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i) {
    if (!ItemInStream(i, stream_size)) continue;
    const int64_t start = GetDataStart() + FOffsets[static_cast<size_t>(i)];
    if (bytes.Held - start < GetItemByteSize(i)) throw EReadError(u"Stream-Lesefehler");  // as the stream raises for a short read
    FLoadedItems[static_cast<size_t>(i)] = bytes.View(start, GetItemByteSize(i));
  }
  // Moving the pointer leaves the bytes in place, so the views stay valid. A block that is set is
  // also the sign for GetCount and GetItemData to use FLoadedItems instead of FSubrs.
  FLoadedBytes = std::move(bytes.Block);
  SeekBehindData(stream);
  ClearOffsets();
  return true;
}

// Switches from views to one stream per subroutine, at most once per load. The streams are filled
// before the block is released. Views handed out earlier by GetItemData may dangle afterwards, and
// since const getters come here, simultaneous calls from several threads need a lock.
void TCffSubrIndex::MakeStreams() const {
  if (!FLoadedBytes) return;
  FSubrs.SetCount(static_cast<int32_t>(FLoadedItems.size()));
  for (size_t i = 0; i < FLoadedItems.size(); ++i) FSubrs.GetItem(static_cast<int32_t>(i))->Data() = FLoadedItems[i];
  FLoadedItems.clear();
  FLoadedBytes.reset();
}

// Loaded items are discarded, not turned into streams first.
void TCffSubrIndex::SetCount(int32_t n) {
  ClearOffsets();
  FLoadedItems.clear();
  FLoadedBytes.reset();
  FSubrs.SetCount(n);
}

int32_t TCffSubrIndex::GetCount() const {
  return FLoadedBytes ? static_cast<int32_t>(FLoadedItems.size()) : FSubrs.GetCount();
}

const TStreamArray& TCffSubrIndex::GetSubrs() const {
  MakeStreams();
  return FSubrs;
}

TMemoryStream* TCffSubrIndex::GetSubRoutine(int32_t i) const {
  // Must come before the index check, which counts FSubrs; until then the items may exist as views
  // alone.
  MakeStreams();
  CffCheckListIndex(i, static_cast<size_t>(FSubrs.GetCount()));
  return FSubrs.GetItem(i);
}

// Leaves the storage as it is, so reading a subroutine this way makes no streams. The view lasts
// until the index changes or streams are made.
std::string_view TCffSubrIndex::GetItemData(int32_t i) const {
  CffCheckListIndex(i, static_cast<size_t>(GetCount()));
  return FLoadedBytes ? FLoadedItems[static_cast<size_t>(i)] : std::string_view(FSubrs.GetItem(i)->Data());
}

int32_t TCffSubrIndex::GetBias() const { return CffSubrBias(GetCount()); }

// --- TCffCharSetEntry ---

int32_t TCffCharSetEntry::GetSupplementalCharCode(int32_t i) const {
  if (i < 0 || i >= GetNumSupplCharCodes())
    throw Exception(Format(u"error in GetSupplementalCharCode: %d - %d", {i, GetNumSupplCharCodes()}));
  return FSupplCharCodes[static_cast<size_t>(i)];
}

namespace {

// "CID_" and the decimal number, made without the general formatter: a CID-keyed font names every
// one of its glyphs so.
UnicodeString CffCidName(uint16_t cid) {
  // Enough for the five digits of 65535. to_chars writes no terminator, hence the end pointer: 42
  // gives CID_42.
  char digits[8];
  const char* end = std::to_chars(digits, digits + sizeof digits, cid).ptr;
  UnicodeString name(u"CID_");
  name.append(static_cast<const char*>(digits), end);
  return name;
}

}  // namespace

// A name set explicitly wins over the CID form, and that over the standard string of the SID. A
// custom SID gives an empty name until its string has been stored in FCharname.
UnicodeString TCffCharSetEntry::GetCharname() const {
  if (!FCharname.empty()) return FCharname;
  if (FNamedByCid) return CffCidName(FSID);
  if (FSID < CffStandardStringCount) return BytesToWide(CffStandardString(FSID));
  return UnicodeString();
}

// --- TCffCharSetEntry ---

TMemoryStream& TCffCharSetEntry::GetCharstring() {
  // The first call copies the loaded view into a stream owned by the entry; from then on the
  // stream is the charstring and changes to it last.
  if (!FCharstring) {
    FCharstring = std::make_unique<TMemoryStream>(std::string(FLoadedCharstring));
    FLoadedCharstring = {};
  }
  return *FCharstring;
}

// --- TCffCharsetList ---

TCffCharsetList::TEntryBlock::~TEntryBlock() {
  // The entries were constructed in raw bytes, so their destructors have to be called by hand, and
  // just for the FUsed slots that hold one.
  auto* entries = reinterpret_cast<TCffCharSetEntry*>(FBytes.Data());
  for (size_t i = 0; i < FUsed; ++i) entries[i].~TCffCharSetEntry();
}

// A full block returns null instead of growing, since moving the entries would break the pointers
// in FCharsetList.
TCffCharSetEntry* TCffCharsetList::TEntryBlock::Add() {
  if (FUsed == FCapacity) return nullptr;
  return new (FBytes.Data() + FUsed++ * sizeof(TCffCharSetEntry)) TCffCharSetEntry();
}

void TCffCharsetList::Reserve(int32_t count) {
  // Add looks at the last block alone, so room left there is given up when it cannot take the
  // whole count: with 4 free slots and a count of 100, a new block of 100 is made.
  const size_t room = FEntryBlocks.empty() ? 0 : FEntryBlocks.back()->GetRoom();
  if (count > 0 && static_cast<size_t>(count) > room) FEntryBlocks.push_back(std::make_unique<TEntryBlock>(static_cast<size_t>(count)));
  FCharsetList.reserve(FCharsetList.size() + static_cast<size_t>(std::max(count, 0)));
}

// Added one by one, the blocks hold 16, 16, 32 and 64 entries, each new one as large as the list
// so far. The pointer stays valid when further blocks are added or the list is sorted.
TCffCharSetEntry* TCffCharsetList::Add() {
  TCffCharSetEntry* entry = FEntryBlocks.empty() ? nullptr : FEntryBlocks.back()->Add();
  if (entry == nullptr) {
    // Blocks grow with the list, so that adding one by one makes few of them.
    FEntryBlocks.push_back(std::make_unique<TEntryBlock>(std::max<size_t>(16, FCharsetList.size())));
    entry = FEntryBlocks.back()->Add();
  }
  FCharsetList.push_back(entry);
  return entry;
}

TCffCharSetEntry* TCffCharsetList::GetCharsetEntry(int32_t i) const {
  CffCheckListIndex(i, FCharsetList.size());
  return FCharsetList[static_cast<size_t>(i)];
}

// The first match in list order wins; supplemental codes are not searched.
UnicodeString TCffCharsetList::GetCharnameByCode(int32_t code) const {
  for (const auto& entry : FCharsetList)
    if (entry->FCharCode == code) return entry->GetCharname();
  return UnicodeString();
}

void TCffCharsetList::SortBySID() {
  std::sort(FCharsetList.begin(), FCharsetList.end(), [](const auto& l, const auto& r) {
    return std::make_tuple(l->FSID, l->FCharCode) < std::make_tuple(r->FSID, r->FCharCode);
  });
}

void TCffCharsetList::SortByCharCode() {
  // Glyphs with SID 0 first by code, then the others by code (unencoded ones as 1000) and SID.
  const auto key = [](const TCffCharSetEntry& e) {
    // 1000 lies above the one-byte codes and moves unencoded glyphs to the end: SID 0, then SID 34
    // with code 65, then SID 200 without a code.
    const int32_t code = (e.FCharCode == 0 && e.FSID != 0) ? 1000 : e.FCharCode;
    return std::make_tuple(e.FSID != 0, e.FSID == 0 ? e.FCharCode : code, e.FSID);
  };
  std::sort(FCharsetList.begin(), FCharsetList.end(),
            [&key](const auto& l, const auto& r) { return key(*l) < key(*r); });
  if (FCharsetList.empty()) return;
  // Keeps a leading glyph with SID 0 and removes the others. This relies on the sort having put
  // them in front, and it removes pointers alone; the entries live on in their blocks.
  FCharsetList.erase(std::remove_if(FCharsetList.begin() + 1, FCharsetList.end(), [](const auto& e) { return e->FSID == 0; }),
                     FCharsetList.end());
}

// The code goes to the first glyph with this SID; an unknown SID is ignored.
void TCffCharsetList::AddSupplementalCharCode(uint16_t sid, int32_t code) {
  for (const auto& entry : FCharsetList)
    if (entry->FSID == sid) {
      entry->AddSupplementalCharCode(code);
      return;
    }
}

int32_t TCffCharsetList::GetNumberOfSupplementalEncodings() const {
  int32_t total = 0;
  for (const auto& entry : FCharsetList) total += entry->GetNumSupplCharCodes();
  return total;
}

// k counts through the codes of all glyphs in list order. With 2, 0 and 3 codes, k = 3 becomes 1
// after the first glyph and selects the second code of the third. Beyond the total, sid and code
// stay unchanged.
void TCffCharsetList::GetSupplementalCode(int32_t k, int32_t& sid, int32_t& code) const {
  if (k < 0) return;
  for (const auto& entry : FCharsetList) {
    if (k < entry->GetNumSupplCharCodes()) {
      sid = entry->FSID;
      code = entry->GetSupplementalCharCode(k);
      return;
    }
    k -= entry->GetNumSupplCharCodes();
  }
}

void TCffCharsetList::RemoveSupplementEncoding() {
  for (const auto& entry : FCharsetList) entry->ClearSupplementalCharCodes();
}

void TCffCharsetList::RepairCharcodes() {
  for (const auto& entry : FCharsetList)
    if (entry->FCharCode >= 256) entry->FCharCode = 0;
}

// --- TCffCharStringsIndex ---

bool TCffCharStringsIndex::LoadFromStream(TStream& stream) {
  // A failed bounds check leaves the remaining offsets 0: those glyphs get empty charstrings.
  LoadOffsetValues(stream);
  // The items are views of one block, from the first data byte up to the end of the last item that the
  // stream holds.
  const int64_t first = GetDataStart() + 1, stream_size = stream.GetSize();
  // Holds the position to leave the stream at: behind the offsets at first, then behind the last
  // item taken.
  int64_t last = first, behind = stream.GetPosition();
  for (const uint32_t offset : FOffsets)
    if (GetDataStart() + offset <= stream_size) last = std::max(last, GetDataStart() + offset);
  const TCffItemBytes bytes = CffItemBytes(stream, first, last);
  // The entries store views into this block, so the list has to hold it before they are filled.
  FCharSet->KeepLoadedBytes(bytes.Block);
  // For an empty INDEX the count is -1, which Reserve accepts and treats as nothing to add.
  FCharSet->Reserve(GetOffsetCount() - 1);
  for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i) {
    // Added before the check, so that an item without data still takes its place and the list
    // index stays equal to the glyph number.
    TCffCharSetEntry* entry = FCharSet->Add();
    if (!ItemInStream(i, stream_size)) continue;
    const int32_t size = GetItemByteSize(i);
    const int64_t start = GetDataStart() + FOffsets[static_cast<size_t>(i)];
    // An item inside the stream size can still be incomplete if the block read came up short; that
    // raises, unlike an item the stream does not hold.
    const int64_t held = std::clamp<int64_t>(bytes.Held - start, 0, size);
    if (held != size) throw Exception(Format(u"Error reading charstring stream (%d - Size: %d)", {size, static_cast<long long>(held)}));
    entry->SetLoadedCharstring(bytes.View(start, size));
    behind = start + size;
  }
  // Where reading the items one by one would have left it.
  stream.SetPosition(behind);
  ClearOffsets();
  return true;
}

}  // namespace vl
