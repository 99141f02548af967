/*
 * Reads a resource map and lists the font resources it names. Opening takes over a stream and
 * walks from the header to the map, its type list and the reference lists; only then are resources
 * created and names read, as each of these steps moves the one shared stream. TrueType resources
 * also get their names and styles from the font itself. A resource's bytes are fetched later
 * through its owner, so the container must still be open at the first request.
 */
#include "Font.DFont.h"

#include <algorithm>

#include "BufferedStream.h"
#include "Font.Utils.h"
#include "TTFsfnt.h"

namespace vl {

namespace {

// Case is ignored, so "sfnt" and "SFNT" are the same type. Tags that match nothing become
// rtUnknown, which ReadMap leaves out of the list.
TDFontResourceType ResourceTypeOf(uint32_t ATag) {
  const UnicodeString type = UpperCase(TagToString(ATag));
  if (type == u"FOND") return TDFontResourceType::rtBitmap;
  if (type == u"SFNT") return TDFontResourceType::rtTrueType;
  if (type == u"NFNT") return TDFontResourceType::rtNFNT;
  if (type == u"POST") return TDFontResourceType::rtPostScript;
  if (type == u"VERS") return TDFontResourceType::rtVersion;
  return TDFontResourceType::rtUnknown;
}

// The styles of the font's head macStyle.
TFontStyles StylesOfMacStyle(TMacStyles AStyles) {
  TFontStyles styles;
  if (AStyles.Contains(TMacStyle::msBold)) styles.Include(TFontStyle::fsBold);
  if (AStyles.Contains(TMacStyle::msItalic)) styles.Include(TFontStyle::fsItalic);
  return styles;
}

// One entry of a reference list. Offset is already a position in the stream, where the resource's
// length word stands; NameOffset still counts from the name list.
struct TReference {
  TDFontResourceType Type;
  uint16_t NameOffset;
  uint32_t Offset;
};

}  // namespace

TMemoryStream& TDFontResource::GetStream() {
  if (!FStream) {
    FStream = std::make_unique<TMemoryStream>();
    // With no open stream the result is an empty stream, and it is kept: later calls do not try
    // again.
    TStream* source = FOwner ? FOwner->GetStream() : nullptr;
    if (source) {
      source->SetPosition(FOffset);
      const int64_t length = std::min<int64_t>(ReadU32(*source), RemainingBytes(*source));
      if (length > 0) FStream->CopyFrom(*source, length);
    }
    FStream->SetPosition(0);
  }
  return *FStream;
}

TDFontResource* TDFontResources::Add(TDFontContainer* AOwner) {
  FList.push_back(std::make_unique<TDFontResource>(AOwner));
  return FList.back().get();
}

// Styles must match exactly: a search for bold does not find bold italic. The first match in map
// order wins, and nullptr means none.
TDFontResource* TDFontResources::Find(TDFontResourceType AResourceType, TFontStyles AFontStyles) const {
  for (const auto& r : FList)
    if (r->FResourceType == AResourceType && r->FFontStyles == AFontStyles) return r.get();
  return nullptr;
}

bool TDFontContainer::Open(const UnicodeString& AFileName) {
  Close();
  return Open(std::make_unique<TBufferedStream>(std::make_unique<TFileStream>(AFileName, TFileMode::fmOpenRead)));
}

bool TDFontContainer::Open(const void* Buffer, int64_t Count) {
  Close();
  // The string copies the buffer, so the caller may release it after the call.
  return Open(std::make_unique<TMemoryStream>(std::string(static_cast<const char*>(Buffer), static_cast<size_t>(Count))));
}

bool TDFontContainer::Open(std::unique_ptr<TStream> AStream) {
  if (!AStream) return false;
  Close();
  FStream = std::move(AStream);
  return ReadMap();
}

void TDFontContainer::Close() {
  FFonts.Clear();
  FStream.reset();
}

bool TDFontContainer::ReadMap() {
  TStream& s = *FStream;
  const int64_t size = s.GetSize();
  if (size < 16) return false;
  s.SetPosition(0);
  const uint32_t dataOffset = ReadU32(s), mapOffset = ReadU32(s);
  if (dataOffset > size || mapOffset > size) return false;
  uint8_t map[28];
  s.SetPosition(mapOffset);
  if (s.Read(map, 28) != 28) return false;
  const uint16_t typeListOffset = GetU16(map + 24), nameListOffset = GetU16(map + 26);
  if (typeListOffset > size || nameListOffset > size) return false;
  const int64_t typeList = int64_t{mapOffset} + typeListOffset;
  s.SetPosition(typeList);
  uint8_t countWord[2];
  if (s.Read(countWord, 2) != 2) return false;
  // The map stores counts less one: a stored 2 means three types. The reference counts below work
  // the same way.
  const int32_t types = GetU16(countWord) + 1;
  struct TTypeEntry {
    TDFontResourceType Type;
    int32_t Count;
    uint16_t Offset;
  };
  std::vector<TTypeEntry> typeEntries;
  // An entry takes 8 bytes. A list cut short by the end of the stream just ends early and does not
  // make the map fail.
  for (int32_t i = 0; i < types && RemainingBytes(s) >= 8; ++i) {
    const uint32_t tag = ReadU32(s);
    const int32_t count = ReadU16(s) + 1;
    typeEntries.push_back({ResourceTypeOf(tag), count, ReadU16(s)});
  }
  std::vector<TReference> references;
  for (const TTypeEntry& t : typeEntries) {
    s.SetPosition(typeList + t.Offset);
    for (int32_t k = 0; k < t.Count && RemainingBytes(s) >= 12; ++k) {
      ReadU16(s);
      const uint16_t nameOffset = ReadU16(s);
      const uint32_t attributesAndOffset = ReadU32(s);
      ReadU32(s);
      // The upper byte holds attributes, the lower three the offset within the data area. With
      // dataOffset 0x100, a value of 0x20000100 gives 0x200.
      references.push_back({t.Type, nameOffset, dataOffset + (attributesAndOffset & 0xFFFFFF)});
    }
  }
  for (const TReference& ref : references) {
    if (ref.Type == TDFontResourceType::rtVersion || ref.Type == TDFontResourceType::rtUnknown) continue;
    TDFontResource* resource = FFonts.Add(this);
    resource->FResourceType = ref.Type;
    resource->FOffset = ref.Offset;
    // 0xFFFF marks a resource without a name; otherwise a length byte precedes the characters.
    if (ref.NameOffset != 0xFFFF) {
      s.SetPosition(int64_t{mapOffset} + nameListOffset + ref.NameOffset);
      const uint8_t length = ReadU8(s);
      ReadString(s, std::min<int64_t>(length, RemainingBytes(s)), resource->FName);
    }
    if (ref.Type == TDFontResourceType::rtTrueType) GetTrueTypeFontInfo(*resource);
  }
  return true;
}

void TDFontContainer::GetTrueTypeFontInfo(TDFontResource& AResource) {
  FStream->SetPosition(AResource.FOffset);
  // Reading the length word also moves the stream to the start of the sfnt data. A font that
  // cannot be loaded stays in the list with its name from the map.
  if (ReadU32(*FStream) == 0) return;
  TTrueTypeSfntWrapper font;
  try {
    if (!font.LoadTablesFromStream(*FStream, {MakeTag("name"), MakeTag("head")})) return;
  } catch (const Exception&) {
    return;
  }
  TttName& name = *font.GetName();
  name.SelectPlatformAndEncoding(1, 0);
  const UnicodeString full = name.GetName(TNameType::ntFullFontName);
  // The font's own full name replaces the map's name only when there is one.
  if (!full.empty()) AResource.FName = full;
  AResource.FSubFamilyName = name.GetName(TNameType::ntSubFamilyName);
  AResource.FFontStyles = StylesOfMacStyle(font.GetHead()->FMacStyles);
}

}  // namespace vl
