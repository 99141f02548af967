#include "Font.Cff.Index.h"

#include <algorithm>
#include <tuple>

#include "Font.Cff.Tables.h"
#include "KV_SysUtils.h"

namespace vl {

namespace {

constexpr int32_t kMaxNameItemSize = 2048;

std::string ReadIndexItemBytes(TStream& stream, int32_t size) {
  std::string bytes(static_cast<size_t>(size), '\0');
  stream.ReadBuffer(bytes.data(), size);
  return bytes;
}

void WriteOffsetOfSize(TStream& stream, uint32_t value, uint8_t off_size) {
  for (int shift = (off_size - 1) * 8; shift >= 0; shift -= 8) CffWriteCard8(stream, static_cast<uint8_t>(value >> shift));
}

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
    throw EListError(Format(u"Listenindex überschreitet das Maximum (%d)", {static_cast<long long>(index)}));
}

int32_t CffSubrBias(int32_t count) {
  if (count < 1240) return 107;
  if (count > 33899) return 32768;
  return 1131;
}

// --- TCffIndexData ---

bool TCffIndexData::LoadOffsetValues(TStream& stream) {
  FOffsets.clear();
  const uint16_t count = CffReadCard16(stream);
  if (count == 0) {
    FDataStart = stream.GetPosition() - 1;
    return true;
  }
  const uint8_t off_size = CffReadCard8(stream);
  const int64_t p = stream.GetPosition();
  const int64_t s = stream.GetSize();
  // Without a valid offset size the count would stand for items that no data holds.
  if (off_size < 1 || off_size > 4) return false;
  const int64_t array_size = (int64_t{count} + 1) * off_size;
  if (array_size > s - p) return false;
  FOffsets.assign(size_t{count} + 1, 0);
  FDataStart = p + array_size - 1;
  // One read for the whole array: the offsets of a large font number tens of thousands.
  std::string bytes(static_cast<size_t>(array_size), '\0');
  stream.ReadBuffer(bytes.data(), array_size);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  for (uint32_t& offset : FOffsets) {
    for (uint8_t i = 0; i < off_size; ++i) offset = (offset << 8) | *b++;
    if (int64_t{offset} + p >= s) {
      // Positioned as after reading offset by offset up to the one that fails.
      stream.SetPosition(p + (b - reinterpret_cast<const uint8_t*>(bytes.data())));
      return false;
    }
  }
  return true;
}

void TCffIndexData::WriteOffsets(TStream& stream) const {
  const size_t n = FOffsets.size();
  CffWriteCard16(stream, static_cast<uint16_t>(n < 2 ? 0 : n - 1));
  if (n < 2) return;
  const uint8_t off_size = ComputeOffsetSize();
  CffWriteCard8(stream, off_size);
  for (uint32_t offset : FOffsets) WriteOffsetOfSize(stream, offset, off_size);
}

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

int32_t TCffIndexData::GetItemByteSize(int32_t i) const {
  return static_cast<int32_t>(int64_t{FOffsets[static_cast<size_t>(i) + 1]} - int64_t{FOffsets[static_cast<size_t>(i)]});
}

int32_t TCffIndexData::GetIndexDataByteSize() const {
  if (FOffsets.size() < 2) return 2;
  return static_cast<int32_t>(3 + FOffsets.size() * ComputeOffsetSize() + (FOffsets.back() - FOffsets.front()));
}

bool TCffIndexData::SeekToItem(TStream& stream, int32_t i) const {
  const int64_t start = FDataStart + FOffsets[static_cast<size_t>(i)];
  const int64_t end = FDataStart + FOffsets[static_cast<size_t>(i) + 1];
  if (FOffsets[static_cast<size_t>(i)] == 0 || end <= start || end > stream.GetSize()) return false;
  stream.SetPosition(start);
  return true;
}

void TCffIndexData::SeekBehindData(TStream& stream) const {
  if (FOffsets.empty()) return;
  stream.SetPosition(std::min(FDataStart + FOffsets.back(), stream.GetSize()));
}

void TCffIndexData::ComputeOffsets() {
  FOffsets.assign(static_cast<size_t>(ItemCount()) + 1, 1);
  for (int32_t i = 0; i < ItemCount(); ++i)
    FOffsets[static_cast<size_t>(i) + 1] = static_cast<uint32_t>(FOffsets[static_cast<size_t>(i)] + ItemSize(i));
}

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
  FCffStrings.clear();
  FCustomIndex.clear();
}

bool TCffStringIndex::LoadFromStream(TStream& stream) {
  if (!LoadOffsetValues(stream)) return false;
  for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i) {
    const int32_t size = GetItemByteSize(i);
    UnicodeString text;
    if (size > 0 && SeekToItem(stream, i)) text = BytesToWide(ReadIndexItemBytes(stream, size));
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
  const int64_t custom = int64_t{sid} - CffStandardStringCount;
  if (custom >= 0 && custom < GetCount()) return FCffStrings[static_cast<size_t>(custom)];
  return UnicodeString();
}

// --- TCffSubrIndex ---

void TCffSubrIndex::Clear() {
  ClearOffsets();
  FSubrs.Clear();
}

bool TCffSubrIndex::LoadFromStream(TStream& stream) {
  if (!LoadOffsetValues(stream)) return false;
  if (FOffsets.empty()) return true;
  FSubrs.SetCount(GetOffsetCount() - 1);
  for (int32_t i = 0; i < FSubrs.GetCount(); ++i)
    if (SeekToItem(stream, i)) FSubrs.GetItem(i)->Data() = ReadIndexItemBytes(stream, GetItemByteSize(i));
  SeekBehindData(stream);
  ClearOffsets();
  return true;
}

void TCffSubrIndex::SetCount(int32_t n) {
  ClearOffsets();
  FSubrs.SetCount(n);
}

TMemoryStream* TCffSubrIndex::GetSubRoutine(int32_t i) const {
  CffCheckListIndex(i, static_cast<size_t>(FSubrs.GetCount()));
  return FSubrs.GetItem(i);
}

int32_t TCffSubrIndex::GetBias() const { return CffSubrBias(GetCount()); }

// --- TCffCharSetEntry ---

int32_t TCffCharSetEntry::GetSupplementalCharCode(int32_t i) const {
  if (i < 0 || i >= GetNumSupplCharCodes())
    throw Exception(Format(u"error in GetSupplementalCharCode: %d - %d", {i, GetNumSupplCharCodes()}));
  return FSupplCharCodes[static_cast<size_t>(i)];
}

UnicodeString TCffCharSetEntry::GetCharname() const {
  if (!FCharname.empty()) return FCharname;
  if (FSID < CffStandardStringCount) return BytesToWide(CffStandardString(FSID));
  return UnicodeString();
}

// --- TCffCharsetList ---

TCffCharSetEntry* TCffCharsetList::Add() {
  FCharsetList.push_back(std::make_unique<TCffCharSetEntry>());
  return FCharsetList.back().get();
}

TCffCharSetEntry* TCffCharsetList::GetCharsetEntry(int32_t i) const {
  CffCheckListIndex(i, FCharsetList.size());
  return FCharsetList[static_cast<size_t>(i)].get();
}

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
    const int32_t code = (e.FCharCode == 0 && e.FSID != 0) ? 1000 : e.FCharCode;
    return std::make_tuple(e.FSID != 0, e.FSID == 0 ? e.FCharCode : code, e.FSID);
  };
  std::sort(FCharsetList.begin(), FCharsetList.end(),
            [&key](const auto& l, const auto& r) { return key(*l) < key(*r); });
  if (FCharsetList.empty()) return;
  FCharsetList.erase(std::remove_if(FCharsetList.begin() + 1, FCharsetList.end(), [](const auto& e) { return e->FSID == 0; }),
                     FCharsetList.end());
}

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
  for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i) {
    TCffCharSetEntry* entry = FCharSet->Add();
    if (!SeekToItem(stream, i)) continue;
    const int32_t size = GetItemByteSize(i);
    std::string& bytes = entry->FCharstring->Data();
    bytes.resize(static_cast<size_t>(size));
    const int64_t read = stream.Read(bytes.data(), size);
    if (read != size) {
      bytes.resize(static_cast<size_t>(std::max<int64_t>(read, 0)));
      throw Exception(Format(u"Error reading charstring stream (%d - Size: %d)", {size, static_cast<long long>(bytes.size())}));
    }
  }
  ClearOffsets();
  return true;
}

}  // namespace vl
