#include "PropertySets.h"

#include <cstring>

#include "KV_SysUtils.h"
#include "KV_Utils.h"

namespace vl {

namespace {

const TPropertySetGUID kZeroGUID{};

}  // namespace

const TPropertySetGUID kSummaryInformationFormatID = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                                      0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const TPropertySetGUID kDocSummaryInformationFormatID = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                         0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// TPropertySet

bool TPropertySet::Add(int32_t AType, int32_t AID, RawByteString AData) {
  rProperty property;
  property.iType = AType;
  property.iDataLen = static_cast<int32_t>(AData.size());
  property.pData = std::move(AData);
  property.PropertyID = AID;
  PropertyList.push_back(std::move(property));
  return true;
}

bool TPropertySet::Add_I2(int16_t AValue, int32_t AID) {
  return Add(2, AID, LWToLEString(static_cast<uint32_t>(int32_t{AValue})));
}
bool TPropertySet::Add_I4(int32_t AValue, int32_t AID) {
  return Add(3, AID, LWToLEString(static_cast<uint32_t>(AValue)));
}
bool TPropertySet::AddBool(bool AValue, int32_t AID) { return Add(11, AID, LWToLEString(AValue ? 0xFFFFFFFF : 0)); }
bool TPropertySet::Add_DWORD(uint32_t AValue, int32_t AType, int32_t AID) {
  return Add(AType, AID, LWToLEString(AValue));
}
bool TPropertySet::Add_Unknown(int32_t AID, int32_t AType) { return Add(AType, AID, {}); }

bool TPropertySet::AddFileTime(int32_t AID, int64_t AValue) {
  const auto value = static_cast<uint64_t>(AValue);
  return Add(64, AID, LWToLEString(static_cast<uint32_t>(value)) + LWToLEString(static_cast<uint32_t>(value >> 32)));
}

bool TPropertySet::Add_CLSID(int32_t AID, const TPropertySetGUID& AValue) {
  return Add(72, AID, RawByteString(AValue.begin(), AValue.end()));
}

bool TPropertySet::AddAnsiString(const RawByteString& AText, int32_t AType, int32_t AID) {
  RawByteString text = AText;
  if (text.empty() || text.back() != '\0') text += '\0';
  RawByteString data = LWToLEString(static_cast<uint32_t>(text.size())) + text;
  data.resize((data.size() + 3) / 4 * 4, '\0');
  return Add(AType, AID, std::move(data));
}

bool TPropertySet::SaveToStream(TStream* AStream) const {
  if (!AStream) return false;
  const size_t n = PropertyList.size();
  RawByteString values;
  RawByteString pairs;
  for (const rProperty& property : PropertyList) {
    pairs += LWToLEString(static_cast<uint32_t>(property.PropertyID));
    pairs += LWToLEString(static_cast<uint32_t>(8 + 8 * n + values.size()));
    values += LWToLEString(static_cast<uint32_t>(property.iType));
    values += property.pData;
  }
  RawByteString section = LWToLEString(static_cast<uint32_t>(8 + pairs.size() + values.size())) +
                          LWToLEString(static_cast<uint32_t>(n)) + pairs + values;
  RawByteString header;
  header += "\xFE\xFF";
  header += std::string(2, '\0');
  header += LWToLEString(0x00020106);
  header += RawByteString(kZeroGUID.begin(), kZeroGUID.end());
  header += LWToLEString(1);
  header += RawByteString(FFormatID.begin(), FFormatID.end());
  header += LWToLEString(48);
  AStream->SetSize(0);
  AStream->SetPosition(0);
  AStream->WriteString(header + section);
  return true;
}

bool TPropertySet::LoadFromStream(TStream* AStream) {
  if (!AStream) return false;
  ClearAll();
  AStream->SetPosition(0);
  RawByteString header(48, '\0');
  if (AStream->Read(header.data(), 48) != 48) return false;
  std::copy(header.begin() + 8, header.begin() + 24, FPropertyCLSID.begin());
  std::copy(header.begin() + 28, header.begin() + 44, FFormatID.begin());
  const int64_t offset = LittleEndianU32(header.data() + 44);
  const int64_t size = AStream->GetSize();
  if (size < offset + 4) return false;
  AStream->SetPosition(offset);
  RawByteString length(4, '\0');
  AStream->ReadBuffer(length.data(), 4);
  const int64_t section_size = LittleEndianU32(length.data());
  if (section_size > size - offset) return false;
  RawByteString section(static_cast<size_t>(section_size), '\0');
  AStream->SetPosition(offset);
  AStream->ReadBuffer(section.data(), section_size);
  if (LoadSection(section)) return true;
  ClearAll();
  return false;
}

bool TPropertySet::LoadSection(const RawByteString& ASection) {
  if (ASection.empty()) return true;
  const size_t size = ASection.size();
  if (size < 8) return false;
  const uint64_t n = LittleEndianU32(ASection.data() + 4);
  if (8 + 8 * n > size) return false;
  for (size_t i = 0; i < n; ++i) {
    const auto id = static_cast<int32_t>(LittleEndianU32(ASection.data() + 8 + 8 * i));
    const size_t at = LittleEndianU32(ASection.data() + 12 + 8 * i);
    if (at > size || size - at < 4) return false;
    const auto type = static_cast<int32_t>(LittleEndianU32(ASection.data() + at));
    const size_t data = at + 4, left = size - data;
    const auto needs = [&](size_t bytes) { return left >= bytes; };
    switch (type) {
      case 2:
        if (!needs(2)) return false;
        Add_I2(static_cast<int16_t>(LittleEndianU16(ASection.data() + data)), id);
        break;
      case 3:
        if (!needs(4)) return false;
        Add_I4(static_cast<int32_t>(LittleEndianU32(ASection.data() + data)), id);
        break;
      case 11:
        if (!needs(2)) return false;
        AddBool(LittleEndianU16(ASection.data() + data) == 0xFFFF, id);
        break;
      case 30: {
        if (!needs(4)) return false;
        const uint64_t length = LittleEndianU32(ASection.data() + data);
        if (length > left - 4) return false;
        AddAnsiString(length == 0 ? RawByteString() : ASection.substr(data + 4, static_cast<size_t>(length - 1)), 30, id);
        break;
      }
      case 64:
        if (!needs(8)) return false;
        AddFileTime(id, static_cast<int64_t>(LittleEndianU32(ASection.data() + data) | uint64_t{LittleEndianU32(ASection.data() + data + 4)} << 32));
        break;
      case 72: {
        if (!needs(16)) return false;
        TPropertySetGUID clsid;
        std::copy(ASection.begin() + static_cast<ptrdiff_t>(data), ASection.begin() + static_cast<ptrdiff_t>(data + 16),
                  clsid.begin());
        Add_CLSID(id, clsid);
        break;
      }
      case 8:
        break;
      default:
        Add_Unknown(id, type);
    }
  }
  return true;
}

void TPropertySet::EnumProperties_Variant(void* AUserData, const TEnumPropertyVariant& ACallback) const {
  for (const rProperty& p : PropertyList) {
    switch (p.iType) {
      case 2:
        ACallback(p.iType, p.PropertyID, AUserData, static_cast<int16_t>(LittleEndianU16(p.pData.data())));
        break;
      case 3:
        ACallback(p.iType, p.PropertyID, AUserData, static_cast<int32_t>(LittleEndianU32(p.pData.data())));
        break;
      case 8:
      case 30: {
        const RawByteString text = p.pData.size() > 4 ? p.pData.substr(4) : RawByteString();
        ACallback(p.iType, p.PropertyID, AUserData, text.substr(0, text.find('\0')));
        break;
      }
      case 11:
        ACallback(p.iType, p.PropertyID, AUserData, LittleEndianU16(p.pData.data()) == 0xFFFF);
        break;
      case 64:
        ACallback(p.iType, p.PropertyID, AUserData,
                  static_cast<int64_t>(LittleEndianU32(p.pData.data()) | uint64_t{LittleEndianU32(p.pData.data() + 4)} << 32));
        break;
      default:
        break;
    }
  }
}

void TPropertySet::EnumProperties_Pointer(void* AUserData, const TEnumPropertyPointer& ACallback) const {
  for (const rProperty& p : PropertyList)
    ACallback(p.iType, p.PropertyID, AUserData, reinterpret_cast<const uint8_t*>(p.pData.data()), p.iDataLen);
}

// Code pages

RawByteString TextToCodePage(const UnicodeString& AText, uint16_t ACodePage) {
  return ACodePage == 65001 ? StringToUTF8(AText) : StringToWin1252(AText);
}

UnicodeString CodePageToText(const RawByteString& ABytes, uint16_t ACodePage) {
  return ACodePage == 65001 ? UTF8ToString(ABytes) : Win1252ToString(ABytes);
}

namespace {

// A summary field: its identifier, and where its value goes.
struct TTextField {
  int32_t ID;
  UnicodeString* Value;
};
struct TNumberField {
  int32_t ID;
  int32_t* Value;
};

// Reads a set into the fields: the code page first, so that the texts can follow it.
bool LoadFields(TStream* AStream, const TPropertySetGUID& AFormatID, uint16_t& ACodePage,
                const std::vector<TTextField>& ATexts, const std::vector<TNumberField>& ANumbers) {
  TPropertySet set(kZeroGUID, AFormatID);
  if (!set.LoadFromStream(AStream)) return false;
  set.EnumProperties_Variant(nullptr, [&](int32_t type, int32_t id, void*, const TPropertyValue& value) {
    if (id == 1 && type == 2) ACodePage = static_cast<uint16_t>(std::get<int16_t>(value));
  });
  set.EnumProperties_Variant(nullptr, [&](int32_t type, int32_t id, void*, const TPropertyValue& value) {
    for (const TTextField& field : ATexts)
      if (field.ID == id && type == 30) *field.Value = CodePageToText(std::get<RawByteString>(value), ACodePage);
    for (const TNumberField& field : ANumbers)
      if (field.ID == id && type == 3) *field.Value = std::get<int32_t>(value);
  });
  return true;
}

}  // namespace

// TSummaryInformation

void TSummaryInformation::Initialize() {
  CodePage = 1252;
  Title = Subject = Author = KeyWords = Comments = Template = LastSavedBy = RevisionNumber = NameOfCreatingApp = u"";
  NumberOfPages = NumberOfWords = NumberOfChars = 0;
}

bool TSummaryInformation::SaveToStream(TStream* AStream) const {
  TPropertySet set(kZeroGUID, kSummaryInformationFormatID);
  set.Add_I2(static_cast<int16_t>(CodePage), 1);
  const std::pair<int32_t, const UnicodeString*> texts[] = {
      {2, &Title},    {3, &Subject},     {4, &Author},         {5, &KeyWords},          {6, &Comments},
      {7, &Template}, {8, &LastSavedBy}, {9, &RevisionNumber}, {18, &NameOfCreatingApp}};
  for (const auto& [id, text] : texts)
    if (!text->empty()) set.Add_LPSTR(TextToCodePage(*text, CodePage), id);
  const std::pair<int32_t, int32_t> numbers[] = {{14, NumberOfPages}, {15, NumberOfWords}, {16, NumberOfChars}};
  for (const auto& [id, number] : numbers)
    if (number != 0) set.Add_I4(number, id);
  return set.SaveToStream(AStream);
}

bool TSummaryInformation::LoadFromStream(TStream* AStream) {
  Initialize();
  return LoadFields(AStream, kSummaryInformationFormatID, CodePage,
                    {{2, &Title}, {3, &Subject}, {4, &Author}, {5, &KeyWords}, {6, &Comments}, {7, &Template},
                     {8, &LastSavedBy}, {9, &RevisionNumber}, {18, &NameOfCreatingApp}},
                    {{14, &NumberOfPages}, {15, &NumberOfWords}, {16, &NumberOfChars}});
}

// TDocSummaryInfo

void TDocSummaryInfo::Initialize() {
  CodePage = 1252;
  PesentationFormat = u"Bildschirmpr\u00E4sentation";
  ByteCount = SlideCount = NoteCount = HiddenCount = 0;
  Category = Manager = Company = u"";
}

bool TDocSummaryInfo::SaveToStream(TStream* AStream) const {
  TPropertySet set(kZeroGUID, kDocSummaryInformationFormatID);
  set.Add_I2(static_cast<int16_t>(CodePage), 1);
  if (!PesentationFormat.empty()) set.Add_LPSTR(TextToCodePage(PesentationFormat, CodePage), 3);
  if (ByteCount > 0) set.Add_I4(ByteCount, 4);
  if (!Category.empty()) set.Add_LPSTR(TextToCodePage(Category, CodePage), 2);
  const std::pair<int32_t, int32_t> counts[] = {{7, SlideCount}, {8, NoteCount}, {9, HiddenCount}};
  for (const auto& [id, count] : counts)
    if (count > 0) set.Add_I4(count, id);
  if (!Manager.empty()) set.Add_LPSTR(TextToCodePage(Manager, CodePage), 14);
  if (!Company.empty()) set.Add_LPSTR(TextToCodePage(Company, CodePage), 15);
  return set.SaveToStream(AStream);
}

bool TDocSummaryInfo::LoadFromStream(TStream* AStream) {
  Initialize();
  return LoadFields(AStream, kDocSummaryInformationFormatID, CodePage,
                    {{3, &PesentationFormat}, {2, &Category}, {14, &Manager}, {15, &Company}},
                    {{4, &ByteCount}, {7, &SlideCount}, {8, &NoteCount}, {9, &HiddenCount}});
}

}  // namespace vl
