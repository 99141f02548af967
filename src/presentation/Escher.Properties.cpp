/*
 * Reads, edits and writes a shape's property table. A record body is a table of 6-byte entries, a
 * 16-bit word with number and flags followed by a 32-bit value, and then the data blocks of the
 * complex properties in the same order as their entries. TEscherOPT owns the properties, takes
 * their number from the record instance when loading and writes it back there when saving.
 * CreateEscherProperty picks the class for each number, and the array and text classes encode
 * their own blocks and keep PropData equal to the block length.
 */
#include "Escher.Properties.h"

#include <algorithm>
#include <cmath>

#include "KV_SysUtils.h"
#include "PPT.Records.Names.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

UnicodeString TCustomEscherProperty::AsString() {
  return Format(u"PropID: %d (%s); Prop-Data: %d; IsComplex: %s; IsBlip: %s",
                {PropID, EscherPropertyToStr(PropID), PropData, BoolText(IsComplex), BoolText(IsBlipID)});
}

UnicodeString TEscherComplexProperty::AsString() {
  UnicodeString text = TCustomEscherProperty::AsString() + u"\r\n";
  const UnicodeString data_text = BytesToUnicode(ComplexData);
  // The number decides how the bytes are shown: the numbers listed here hold text, and other data
  // is printed as hex.
  switch (PropID) {
    case 192:
      return text + u"WordArt Unicode Text: \"" + Trim(data_text) + u"\"";
    case 197:
      return text + u"WordArt FontName: \"" + Trim(data_text) + u"\"";
    case 261:
      return text + Format(u"Filename: %s", {data_text});
    case 896:
      return text + Format(u"ShapeName: %s", {data_text});
    case 897:
      return text + Format(u"Description: %s", {data_text});
    case 898:
      return text + Format(u"Hyperlink: %s", {data_text});
    case 909:
      return text + Format(u"Tooltip: %s", {data_text});
    default:
      return text + HexBytes(ComplexData.data(), ComplexData.size());
  }
}

void TEscherArrayProperty::SetVerticies(const std::vector<TEscherPoint>& APoints, TEscherBounds& ABounds) {
  const uint16_t n = static_cast<uint16_t>(APoints.size());
  ComplexData.assign(6 + 4 * static_cast<size_t>(n), 0);
  PutU16(ComplexData, 0, n);
  PutU16(ComplexData, 2, n);
  // As a signed 16-bit value this is -16, which ElementSize turns into 16 >> 2 = 4 bytes, the size
  // of one x/y pair.
  PutU16(ComplexData, 4, 0xFFF0);
  const auto to_master = [](float v) {
    // 576 / 72 makes 8 units per point, and adding 0.5 before truncation rounds positive values:
    // 10.1 becomes 80.8, then 81.
    return static_cast<uint16_t>(static_cast<int32_t>(std::trunc(static_cast<double>(v) * 576 / 72 + 0.5)));
  };
  // Starting values reversed on purpose, so that the first point replaces all four.
  uint16_t left = 0xFFFF, top = 0xFFFF, right = 0, bottom = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint16_t x = to_master(APoints[i].X), y = to_master(APoints[i].Y);
    PutU16(ComplexData, 6 + 4 * i, x);
    PutU16(ComplexData, 8 + 4 * i, y);
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  // With no points the reversed starting values would remain, so the bounds are set to zero
  // instead. They are in master units, not points.
  ABounds = n == 0 ? TEscherBounds{} : TEscherBounds{left, top, right, bottom};
  PropData = static_cast<uint32_t>(ComplexData.size());
}

void TEscherArrayProperty::SetSegments(const std::vector<uint16_t>& ASegments) {
  const uint16_t n = static_cast<uint16_t>(ASegments.size());
  ComplexData.assign(6 + 2 * static_cast<size_t>(n), 0);
  PutU16(ComplexData, 0, n);
  PutU16(ComplexData, 2, n);
  // Each segment is one 16-bit value, so the element size is stored directly as 2. Three segments
  // make 6 + 6 = 12 bytes.
  PutU16(ComplexData, 4, 2);
  for (size_t i = 0; i < n; ++i) PutU16(ComplexData, 6 + 2 * i, ASegments[i]);
  PropData = static_cast<uint32_t>(ComplexData.size());
}

uint16_t TEscherArrayProperty::ArraySize() const { return ComplexData.size() < 3 ? 0 : GetU16(ComplexData, 0); }

int32_t TEscherArrayProperty::ElementSize() const {
  if (ComplexData.size() < 5) return 0;
  const int16_t size = GetI16(ComplexData, 4);
  // A negative size stands for four times the byte count with its sign reversed; a positive one is
  // the byte count itself.
  return size < 0 ? (-size) >> 2 : size;
}

UnicodeString TEscherArrayProperty::AsString() {
  return Trim(TEscherComplexProperty::AsString()) + u"\r\n" +
         Format(u"Number of elements: %d; Element size: %d", {ArraySize(), ElementSize()}) + u"\r\n";
}

UnicodeString TEscherTextProperty::GetText() const { return BytesToUnicode(ComplexData); }

void TEscherTextProperty::SetText(const UnicodeString& Value) {
  UnicodeString text = Value;
  // An empty text stays empty, without a terminator and with length 0. "Ab" becomes three
  // characters and so 6 bytes.
  if (!text.empty() && text.back() != u'\0') text += u'\0';
  ComplexData = UnicodeToBytes(text);
  PropData = static_cast<uint32_t>(ComplexData.size());
}

UnicodeString TEscherTextProperty::AsString() {
  return Trim(TEscherComplexProperty::AsString()) + u"\r\n" + Format(u"Text: %s", {GetText()});
}

std::unique_ptr<TCustomEscherProperty> CreateEscherProperty(uint16_t APropID, bool AComplex) {
  // The listed numbers get their class whatever AComplex says; the flag matters only for the rest.
  switch (APropID) {
    case 261:
      return std::make_unique<TEscherTextProperty>();
    case 325:
    case 326:
    case 407:
    case 463:
    case 899:
      return std::make_unique<TEscherArrayProperty>();
    default:
      if (AComplex) return std::make_unique<TEscherComplexProperty>();
      return std::make_unique<TEscherSimpleProperty>();
  }
}

// TEscherOPT

TEscherOPT::TEscherOPT() {
  RecordType = rtEscherOPT;
  Info = 3;
}

void TEscherOPT::Clear() { FList.clear(); }

TCustomEscherProperty* TEscherOPT::GetItem(int32_t Index) const {
  // GetList does not check its index, so this test has to come first.
  if (Index < 0 || Index >= Count())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return GetList(Index);
}

TCustomEscherProperty* TEscherOPT::GetProperty(uint16_t APropID) const {
  for (const auto& property : FList)
    if (property->PropID == APropID) return property.get();
  return nullptr;
}

void TEscherOPT::RemoveProperty(uint16_t APropID) {
  const auto found = std::find_if(FList.begin(), FList.end(), [&](const auto& p) { return p->PropID == APropID; });
  if (found != FList.end()) FList.erase(found);
  // The instance holds the number of properties, so it must follow the list. Pointers to the
  // removed property are dangling after the erase.
  SetInstance(static_cast<uint16_t>(FList.size()));
}

TCustomEscherProperty* TEscherOPT::SetProperty(uint16_t APropID, uint32_t AValue, bool AComplex, bool ABlip) {
  // An existing property keeps its object and its data block; only the value and the two flags are
  // replaced.
  TCustomEscherProperty* property = GetProperty(APropID);
  if (!property) {
    auto created = CreateEscherProperty(APropID, AComplex);
    created->PropID = APropID;
    property = created.get();
    FList.push_back(std::move(created));
    // Sorting moves the owning pointers, not the objects, so the property pointer taken above
    // stays valid.
    SortProperties();
    SetInstance(static_cast<uint16_t>(FList.size()));
  }
  property->PropData = AValue;
  property->IsComplex = AComplex;
  property->IsBlipID = ABlip;
  return property;
}

TCustomEscherProperty* TEscherOPT::SetProperty(uint16_t APropID, bool AValue, bool AComplex, bool ABlip) {
  // True sets bits 1 and 17 together. The cast selects the uint32_t overload; a plain int would be
  // ambiguous between the two.
  return SetProperty(APropID, static_cast<uint32_t>(AValue ? 0x20002 : 0), AComplex, ABlip);
}

void TEscherOPT::SortProperties() {
  if (FList.size() < 2) return;
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return a->PropID < b->PropID; });
}

uint32_t TEscherOPT::DoGetRecordSize() {
  uint32_t size = static_cast<uint32_t>(RemainingData.size());
  for (const auto& property : FList) size += property->PropertySize();
  return size;
}

void TEscherOPT::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  Clear();
  RemainingData.clear();
  // The body does not state its own entry count; it comes from the instance in the record header.
  const size_t n = GetInstance();
  for (size_t i = 0; i < n; ++i) {
    const uint16_t word = GetU16(Data, 6 * i);
    // The word 0xC105 splits into number 0x105 = 261 with both the complex flag (0x8000) and the
    // blip flag (0x4000) set.
    auto property = CreateEscherProperty(word & 0x3FFF, (word & 0x8000) != 0);
    property->PropID = word & 0x3FFF;
    property->PropData = GetU32(Data, 6 * i + 2);
    // Overrides the true set by the complex classes' constructor. Otherwise a plain entry with an
    // array number would claim a data block that belongs to a later property.
    property->IsComplex = (word & 0x8000) != 0;
    property->IsBlipID = (word & 0x4000) != 0;
    FList.push_back(std::move(property));
  }
  // The blocks begin right behind the table: two entries put the first at byte 12, and a PropData
  // of 8 puts the next at 20.
  size_t offset = 6 * n;
  for (auto& property : FList) {
    auto* complex = dynamic_cast<TEscherComplexProperty*>(property.get());
    if (!property->IsComplex || !complex) continue;
    const uint64_t end = static_cast<uint64_t>(offset) + property->PropData;
    // A block running past the body ends the assignment; the bytes from here on are kept in
    // RemainingData.
    if (end > Data.size()) break;
    complex->ComplexData.assign(Data.begin() + static_cast<ptrdiff_t>(offset), Data.begin() + static_cast<ptrdiff_t>(end));
    offset = static_cast<size_t>(end);
  }
  if (offset < Data.size()) RemainingData.assign(Data.begin() + static_cast<ptrdiff_t>(offset), Data.end());
  // Only now, because the blocks were matched to the entries in file order.
  SortProperties();
}

void TEscherOPT::BuildBody() {
  SetInstance(static_cast<uint16_t>(FList.size()));
  // Must come before both loops, since a reader pairs blocks with entries by their order alone.
  SortProperties();
  Data.clear();
  Data.reserve(DoGetRecordSize());
  for (const auto& property : FList) {
    uint16_t word = property->PropID;
    if (property->IsBlipID) word |= 0x4000;
    if (property->IsComplex) word |= 0x8000;
    const size_t at = Data.size();
    PutU16(Data, at, word);
    PutU32(Data, at + 2, property->PropData);
  }
  for (const auto& property : FList)
    if (auto* complex = dynamic_cast<TEscherComplexProperty*>(property.get()))
      Data.insert(Data.end(), complex->ComplexData.begin(), complex->ComplexData.end());
  Data.insert(Data.end(), RemainingData.begin(), RemainingData.end());
}

void TEscherOPT::SaveToStream(TStream& Stream) {
  BuildBody();
  TUnknownAtom::SaveToStream(Stream);
}

UnicodeString TEscherOPT::AsString() {
  // Printing therefore changes the object: it sorts the list, sets the instance and rebuilds Data.
  BuildBody();
  UnicodeString text = TUnknownAtom::AsString() + Format(u"Number of properties: %d", {Count()}) + u"\r\n";
  for (const auto& property : FList) text += property->AsString() + u"\r\n";
  if (!RemainingData.empty())
    text += u"Remaining data:\r\n" + HexBytes(RemainingData.data(), RemainingData.size());
  return text;
}

}  // namespace vl::ppt
