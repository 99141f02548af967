#include "TTFName.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace vl {

namespace {

constexpr size_t kMaxNameBytes = 0xFFFF;
// Strings decoded from one table beyond this come only from records that overlap without end.
constexpr int64_t kMaxDecodedNameBytes = 16 * 1024 * 1024;

std::string EncodeName(const TttNameEntry& AEntry) {
  std::string bytes;
  const int32_t width = AEntry.GetNumCharacterBytes();
  for (char16_t c : AEntry.FNameValue) {
    if (width == 2) bytes.push_back(static_cast<char>(c >> 8));
    if (width >= 1) bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

UnicodeString DecodeName(const std::string& ABytes, int32_t AWidth) {
  UnicodeString text;
  if (AWidth == 1) {
    for (char b : ABytes) text.push_back(static_cast<uint8_t>(b));
  } else if (AWidth == 2) {
    for (size_t i = 0; i + 1 < ABytes.size(); i += 2)
      text.push_back(GetU16(reinterpret_cast<const uint8_t*>(ABytes.data() + i)));
  }
  return text;
}

bool IsBlankOrControl(char16_t c) { return c <= 32; }

}  // namespace

int32_t GetNumCharBytes(int32_t APlatformID, int32_t AEncodingID) {
  switch (APlatformID) {
    case 1: return 1;
    case 3: return 2;
    case 0: return AEncodingID == 2 ? 1 : (AEncodingID == 0 || AEncodingID == 1 || AEncodingID == 3 || AEncodingID == 4) ? 2 : 0;
    case 2: return AEncodingID == 2 ? 1 : 0;
    default: return 0;
  }
}

int32_t TttNameEntry::GetNumCharacterBytes() const { return GetNumCharBytes(FPlatformID, FEncodingID); }

int32_t GetNameID(TNameType ANameType) {
  const int32_t id = static_cast<int32_t>(ANameType) & 0x7F;
  return id <= 22 ? id : 1;
}

void TttNameList::AddName(int32_t APlatformID, int32_t AEncodingID, const UnicodeString& AValue, int32_t ALanguageID,
                          int32_t ANameID) {
  if (TttNameEntry* entry = FindNameEntry(APlatformID, AEncodingID, ALanguageID, ANameID)) {
    entry->FNameValue = AValue;
    return;
  }
  auto entry = std::make_unique<TttNameEntry>();
  entry->FPlatformID = APlatformID;
  entry->FEncodingID = AEncodingID;
  entry->FLanguageID = ALanguageID;
  entry->FNameID = ANameID;
  entry->FNameValue = AValue;
  FNameTableEntryList.push_back(std::move(entry));
}

TttNameEntry* TttNameList::FindNameEntry(int32_t APlatformID, int32_t AEncodingID, int32_t ALanguageID,
                                         int32_t ANameID) const {
  for (const auto& e : FNameTableEntryList)
    if (e->FPlatformID == APlatformID && e->FEncodingID == AEncodingID && e->FLanguageID == ALanguageID &&
        e->FNameID == ANameID)
      return e.get();
  return nullptr;
}

UnicodeString TttNameList::GetNameValue(int32_t APlatformID, int32_t AEncodingID, int32_t ALanguageID,
                                        int32_t ANameID) const {
  for (const auto& e : FNameTableEntryList)
    if (e->FNameID == ANameID && (APlatformID == -1 || e->FPlatformID == APlatformID) &&
        (AEncodingID == -1 || e->FEncodingID == AEncodingID) && (e->FLanguageID == 0 || e->FLanguageID == ALanguageID))
      return e->FNameValue;
  return {};
}

bool TttNameList::ExistsName(int32_t ANameID, int32_t ALanguageID) const {
  return std::any_of(FNameTableEntryList.begin(), FNameTableEntryList.end(),
                     [&](const auto& e) { return e->FNameID == ANameID && e->FLanguageID == ALanguageID; });
}

bool TttNameList::ExistsLanguage(int32_t ALanguageID) const {
  return std::any_of(FNameTableEntryList.begin(), FNameTableEntryList.end(),
                     [&](const auto& e) { return e->FLanguageID == ALanguageID; });
}

bool TttNameList::ExistsEncoding(int32_t APlatformID, int32_t AEncodingID) const {
  int count = 0;
  for (const auto& e : FNameTableEntryList)
    if (e->FPlatformID == APlatformID && e->FEncodingID == AEncodingID &&
        (e->FNameID == 1 || e->FNameID == 2 || e->FNameID == 4) && ++count >= 3)
      return true;
  return false;
}

void TttNameList::RemoveLanguage(int32_t ALanguage) {
  std::erase_if(FNameTableEntryList, [&](const auto& e) { return e->FLanguageID == ALanguage; });
}

void TttNameList::RemoveEncoding(int32_t APlatformID, int32_t AEncodingID) {
  std::erase_if(FNameTableEntryList,
                [&](const auto& e) { return e->FPlatformID == APlatformID && e->FEncodingID == AEncodingID; });
}

void TttNameList::RemoveEmptyEntries() {
  std::erase_if(FNameTableEntryList, [](const auto& e) {
    return std::all_of(e->FNameValue.begin(), e->FNameValue.end(), IsBlankOrControl);
  });
}

void TttNameList::SortEntriesByPlatformEncodingLanguageNameID() {
  std::stable_sort(FNameTableEntryList.begin(), FNameTableEntryList.end(), [](const auto& a, const auto& b) {
    return std::tie(a->FPlatformID, a->FEncodingID, a->FLanguageID, a->FNameID, a->FNameValue) <
           std::tie(b->FPlatformID, b->FEncodingID, b->FLanguageID, b->FNameID, b->FNameValue);
  });
}

void TttNameList::SortEntriesByStringLength() {
  std::stable_sort(FNameTableEntryList.begin(), FNameTableEntryList.end(),
                   [](const auto& a, const auto& b) { return a->FNameValue.size() > b->FNameValue.size(); });
}

std::string TttNameList::CalcOffsets() {
  std::string storage;
  for (const auto& e : FNameTableEntryList) {
    if (e->GetNumCharacterBytes() == 0) {
      e->FLength = 0;
      continue;
    }
    std::string bytes = EncodeName(*e);
    if (bytes.size() > kMaxNameBytes) bytes.resize(kMaxNameBytes - kMaxNameBytes % 2);
    size_t at = bytes.empty() ? 0 : storage.find(bytes);
    if (at == std::string::npos) {
      at = storage.size();
      // The storage stays addressable by 16-bit offsets and lengths.
      if (at + bytes.size() > kMaxNameBytes) bytes.resize(at >= kMaxNameBytes ? 0 : (kMaxNameBytes - at) & ~size_t{1});
      if (bytes.empty()) at = 0;
      storage += bytes;
    }
    e->FOffset = static_cast<uint16_t>(at);
    e->FLength = static_cast<uint16_t>(bytes.size());
  }
  return storage;
}

void TttNameList::SaveToStream(TStream& AStream) {
  RemoveEmptyEntries();
  const size_t count = std::min<size_t>(FNameTableEntryList.size(), 0xFFFF);
  FNameTableEntryList.resize(count);
  std::string out;
  PutU16(out, 0);
  PutU16(out, static_cast<uint16_t>(count));
  PutU16(out, static_cast<uint16_t>(std::min<size_t>(6 + 12 * count, 0xFFFF)));
  SortEntriesByStringLength();
  const std::string storage = CalcOffsets();
  SortEntriesByPlatformEncodingLanguageNameID();
  for (const auto& e : FNameTableEntryList) {
    for (int32_t v : {e->FPlatformID, e->FEncodingID, e->FLanguageID, e->FNameID}) PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, e->FLength);
    PutU16(out, e->FOffset);
  }
  AStream.WriteString(out);
  AStream.WriteString(storage);
}

void TttNameList::Assign(const TttNameList& ASource) {
  Clear();
  for (const auto& e : ASource.FNameTableEntryList) FNameTableEntryList.push_back(std::make_unique<TttNameEntry>(*e));
}

bool TttName::SelectPlatformAndEncoding(int32_t APlatformID, int32_t AEncodingID) {
  FPlatformID = APlatformID;
  FEncodingID = AEncodingID;
  FLangID = APlatformID == 1 ? 0 : 1033;
  return true;
}

bool TttName::SelectEncodingAndLanguageWindows(int32_t AEncodingID, int32_t ALanguageID) {
  FPlatformID = 3;
  FEncodingID = AEncodingID;
  FLangID = ALanguageID;
  return true;
}

bool TttName::SelectEncodingAndLanguageMac(int32_t AEncodingID, int32_t ALanguageID) {
  FPlatformID = 1;
  FEncodingID = AEncodingID;
  FLangID = ALanguageID;
  return true;
}

UnicodeString TttName::GetName(TNameType ANameType) {
  if (FPlatformID == -1) {
    if (ExistsEncoding(3, 1))
      SelectPlatformAndEncoding(3, 1);
    else
      SelectPlatformAndEncoding(1, 0);
  }
  return FNameList.GetNameValue(FPlatformID, FEncodingID, FLangID, GetNameID(ANameType));
}

void TttName::AddName(int32_t ANameID, const UnicodeString& ANameValue) {
  FNameList.AddName(FPlatformID, FEncodingID, ANameValue, FLangID, ANameID);
}

void TttName::DoLoadFromStream(TStream& AStream) {
  Clear();
  const int64_t start = AStream.GetPosition();
  if (ReadU16(AStream) != 0) return;
  const int64_t count = std::min<int64_t>(ReadU16(AStream), RemainingBytes(AStream) / 12);
  const uint16_t stringOffset = ReadU16(AStream);
  std::string records(static_cast<size_t>(count) * 12, '\0');
  AStream.Read(records.data(), static_cast<int64_t>(records.size()));
  const int64_t tableEnd = FLength > 0 ? start + FLength : AStream.GetSize();
  std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, TttNameEntry*> seen;
  int64_t decoded = 0;
  for (int64_t i = 0; i < count; ++i) {
    const auto* r = reinterpret_cast<const uint8_t*>(records.data() + 12 * i);
    const int32_t platform = GetU16(r), encoding = GetU16(r + 2), language = GetU16(r + 4), nameID = GetU16(r + 6);
    const int64_t position = start + stringOffset + GetU16(r + 10);
    const int32_t width = GetNumCharBytes(platform, encoding);
    int64_t length = width == 0 ? 0 : std::min<int64_t>(GetU16(r + 8), std::max<int64_t>(0, tableEnd - position));
    decoded += length;
    if (decoded > kMaxDecodedNameBytes) length = 0;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0) {
      AStream.SetPosition(position);
      bytes.resize(static_cast<size_t>(std::max<int64_t>(0, AStream.Read(bytes.data(), length))));
    }
    const auto key = std::make_tuple(platform, encoding, language, nameID);
    if (auto it = seen.find(key); it != seen.end()) {
      it->second->FNameValue = DecodeName(bytes, width);
      continue;
    }
    FNameList.AddName(platform, encoding, DecodeName(bytes, width), language, nameID);
    seen[key] = FNameList.GetNameEntry(FNameList.GetCount() - 1);
  }
}

void TttName::DoAssign(TttCustomTable& ATable) {
  TttCustomTable::DoAssign(ATable);
  if (auto* other = dynamic_cast<TttName*>(&ATable)) FNameList.Assign(other->FNameList);
}

}  // namespace vl
