/*
 * Loads, edits and writes a font's cmap table, which maps character codes to glyph numbers.
 * Loading reads the encoding records, has CreateCMapItem make a subtable for the format number
 * found at a record's offset, and keeps the results in FList. Lookups walk that list from the
 * front, so its order decides which subtable answers first. Saving may replace subtables and sorts
 * the list before writing, so pointers and indexes taken earlier must be fetched again. The Add
 * methods append a subtable, while CreateMappingByGlyphIndex empties the list first.
 */
#include "TTFCmapTable.h"

#include <algorithm>

namespace vl {

namespace {

// Records beyond what the table bytes can hold, or subtables beyond this many code units in all,
// come only from hostile files.
constexpr int64_t kMaxCmapCodeUnits = 16 * 1024 * 1024;

// Measures what a loaded subtable holds, for the running total in DoLoadFromStream. Format 4
// counts its segments plus their glyph arrays: 3 segments with 10 array entries between them give
// 13.
int64_t HeldCodeUnits(TCustomCMapItem& AItem) {
  if (auto* f4 = dynamic_cast<TCMapItemFormat4*>(&AItem)) {
    int64_t units = f4->GetCount();
    for (int32_t i = 0; i < f4->GetCount(); ++i) units += f4->GetItem(i)->GetGlyphIndexCount();
    return units;
  }
  return 256 + std::max(0, AItem.GetNumCharCodes());
}

// AGlyphs needs at least one entry, since the last code is start plus size less one: 3 glyphs from
// 65 end at 67. The size has to be read before the array is moved away.
TCMapItemFormat4Segment* ArraySegment(uint16_t AStart, std::vector<uint16_t> AGlyphs) {
  auto* segment = new TCMapItemFormat4Segment;
  segment->StartCode = AStart;
  segment->EndCode = static_cast<uint16_t>(AStart + AGlyphs.size() - 1);
  segment->FGlyphIdArray = std::move(AGlyphs);
  return segment;
}

// The same mapping as format 12 groups of codes whose glyphs rise with them, under the encoding that
// names full Unicode; glyph 0 stands for no glyph.
std::unique_ptr<TCMapItemFormat12> AsFormat12(const TCMapItemFormat4& AItem) {
  auto wide = std::make_unique<TCMapItemFormat12>();
  wide->FPlatformID = AItem.FPlatformID;
  wide->FEncodingID = AItem.FEncodingID;
  if (AItem.FPlatformID == 3 && AItem.FEncodingID == 1) wide->FEncodingID = 10;
  if (AItem.FPlatformID == 0 && AItem.FEncodingID == 3) wide->FEncodingID = 4;
  wide->FTableVersion = AItem.FTableVersion;
  wide->FLanguage = AItem.FLanguage;
  // A start of -1 marks that no group is open. Code 0 can't extend this marker by accident: the
  // end test passes, but the glyph test gives -1 + 1 = 0, and glyph 0 has been skipped by then.
  TCMapGroup group{-1, -1, -1};
  const auto flush = [&] {
    if (group.StartCharCode >= 0) wide->AddGroup(group);
  };
  for (int32_t i = 0; i < AItem.GetCount(); ++i) {
    const TCMapItemFormat4Segment& segment = *AItem.GetItem(i);
    for (uint32_t c = segment.StartCode; c <= segment.EndCode && c < 0xFFFF; ++c) {
      const int32_t glyph = segment.GlyphOf(c);
      if (glyph == 0) continue;
      const auto code = static_cast<int32_t>(c);
      // Codes 65, 66 and 67 with glyphs 10, 11 and 20 give two groups: 66 fits because 10 + (66 -
      // 65) is 11, while 67 would need glyph 12 and so opens a new group.
      if (group.EndCharCode == code - 1 && group.StartGlyphID + (code - group.StartCharCode) == glyph) {
        group.EndCharCode = code;
        continue;
      }
      flush();
      group = {code, code, glyph};
    }
  }
  flush();
  return wide;
}

// A format 4 subtable counts its length in 16 bits: one whose mapping outgrows that is written as format 12.
void WidenOversizedSubtables(std::vector<std::unique_ptr<TCustomCMapItem>>& AList) {
  for (auto& item : AList) {
    auto* narrow = dynamic_cast<TCMapItemFormat4*>(item.get());
    if (!narrow) continue;
    TMemoryStream written;
    // The length is known only after writing, so the subtable goes to a scratch stream first. A
    // replaced 3/1 subtable is found under 3/10 from then on.
    narrow->SaveToStream(written);
    if (written.GetSize() > 0xFFFF) item = AsFormat12(*narrow);
  }
}

}  // namespace

std::unique_ptr<TCustomCMapItem> CreateCMapItem(uint16_t AFormat) {
  switch (AFormat) {
    case 0: return std::make_unique<TCMapItemFormat0>();
    case 2: return std::make_unique<TCMapItemFormat2>();
    case 4: return std::make_unique<TCMapItemFormat4>();
    case 6: return std::make_unique<TCMapItemFormat6>();
    case 8: return std::make_unique<TCMapItemFormat8>();
    case 10: return std::make_unique<TCMapItemFormat10>();
    case 12: return std::make_unique<TCMapItemFormat12>();
    case 13: return std::make_unique<TCMapItemFormat13>();
    case 14: return std::make_unique<TCMapItemFormat14>();
    default: return nullptr;
  }
}

TCustomCMapItem* TttCmap::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FList[static_cast<size_t>(Index)].get();
}

TCustomCMapItem* TttCmap::FindCmap(int32_t APlatformID, int32_t AEncodingID) const {
  for (const auto& item : FList)
    if (item->FPlatformID == APlatformID && item->FEncodingID == AEncodingID) return item.get();
  return nullptr;
}

void TttCmap::RemoveCMap(int32_t AIndex) {
  if (AIndex >= 0 && AIndex < GetCount()) FList.erase(FList.begin() + AIndex);
}

int32_t TttCmap::GetGlyphIndex(int32_t Charcode) const {
  // The first subtable with a glyph above 0 answers; for code 0, glyph 0 counts as an answer too.
  // Otherwise the result is what the last subtable returned, or -1 for an empty list.
  int32_t answer = -1;
  for (const auto& item : FList) {
    answer = item->CharacterCodeToGlyphIndex(Charcode);
    if (answer > 0 || (Charcode == 0 && answer == 0)) return answer;
  }
  return answer;
}

bool TttCmap::ExistsCharacterCodeInRange(int32_t StartCode, int32_t EndCode) const {
  return std::any_of(FList.begin(), FList.end(), [&](const auto& item) {
    return item->FPlatformID == 3 && item->FEncodingID == 1 && item->ExistsCharCodeInRange(StartCode, EndCode);
  });
}

void TttCmap::CalcFirstAndLastChar(int32_t& FirstChar, int32_t& LastChar) const {
  // This full range is what the caller gets if no 3/1 subtable exists.
  FirstChar = 0;
  LastChar = 0xFFFF;
  for (const auto& item : FList)
    if (item->FPlatformID == 3 && item->FEncodingID == 1) item->CalcFirstAndLastChar(FirstChar, LastChar);
}

void TttCmap::SortCMAPs() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
    if (a->FPlatformID != b->FPlatformID) return a->FPlatformID < b->FPlatformID;
    if (a->FEncodingID != b->FEncodingID) return a->FEncodingID < b->FEncodingID;
    return a->FTableVersion < b->FTableVersion;
  });
}

void TttCmap::DoLoadFromStream(TStream& AStream) {
  Clear();
  const int64_t start = AStream.GetPosition();
  const uint16_t version = ReadU16(AStream);
  FTableVersion = IntToStr(version);
  int64_t count = ReadU16(AStream);
  // A record takes 8 bytes, so a count of 1000 with 20 bytes left is cut to 2.
  count = std::min<int64_t>(count, RemainingBytes(AStream) / 8);
  struct TEncodingRecord {
    uint16_t PlatformID, EncodingID;
    uint32_t Offset;
  };
  std::vector<TEncodingRecord> records;
  for (int64_t i = 0; i < count; ++i) {
    const uint16_t platform = ReadU16(AStream);
    const uint16_t encoding = ReadU16(AStream);
    records.push_back({platform, encoding, ReadU32(AStream)});
  }
  int64_t held = 0;
  // Subtables are loaded after the whole record list is read, because loading one moves the stream
  // elsewhere.
  for (const TEncodingRecord& record : records) {
    AStream.SetPosition(start + record.Offset);
    const uint16_t format = ReadU16(AStream);
    std::unique_ptr<TCustomCMapItem> item = CreateCMapItem(format);
    if (!item) {
      if (FIgnoreErrors) {
        // Ignoring errors gives up the whole table, including subtables already loaded, instead of
        // keeping part of it.
        Clear();
        return;
      }
      throw Exception(Format(u"Unbekannte CMAP Tabelle (Formatnummer: %d)", {format}));
    }
    // A format 0 subtable filed under 0/0 is kept as 1/0, the pair Add_1_0_Map uses as well.
    const bool macRoman = record.PlatformID == 0 && record.EncodingID == 0 && format == 0;
    item->FTableVersion = version;
    item->FPlatformID = macRoman ? 1 : record.PlatformID;
    item->FEncodingID = record.EncodingID;
    item->LoadFromStream(AStream);
    held += HeldCodeUnits(*item);
    // The subtable that crosses the limit is dropped with those after it; the ones before it stay.
    if (held > kMaxCmapCodeUnits) break;
    FList.push_back(std::move(item));
  }
}

void TttCmap::DoSaveToStream(TStream& AStream) {
  // Widening comes before sorting because it can change the encoding number that the sort
  // compares.
  WidenOversizedSubtables(FList);
  SortCMAPs();
  std::vector<TCustomCMapItem*> written;
  for (const auto& item : FList)
    if (item->CanBeWritten()) written.push_back(item.get());
  TMemoryStream data;
  std::string records;
  for (TCustomCMapItem* item : written) {
    PutU16(records, static_cast<uint16_t>(item->FPlatformID));
    PutU16(records, static_cast<uint16_t>(item->FEncodingID));
    // Offsets count from the table start: 4 header bytes, 8 per record, then the data so far. With
    // two subtables the first lies at 20, and if it takes 262 bytes the second lies at 282.
    PutU32(records, static_cast<uint32_t>(4 + 8 * written.size() + static_cast<size_t>(data.GetSize())));
    item->SaveToStream(data);
  }
  WriteU16(AStream, 0);
  WriteU16(AStream, static_cast<uint16_t>(written.size()));
  AStream.WriteString(records);
  AStream.WriteString(data.Data());
}

void TttCmap::Add_3_1_Map(TCharCodeGlyphIndexList& AList) {
  if (AList.GetCount() == 0) return;
  AList.SortByCharCode();
  auto cmap = std::make_unique<TCMapItemFormat4>();
  cmap->FPlatformID = 3;
  cmap->FEncodingID = 1;
  std::vector<uint16_t> glyphs;
  int32_t start = -1, previous = -1;
  const auto close = [&] {
    if (!glyphs.empty()) cmap->AddSegment(ArraySegment(static_cast<uint16_t>(start), std::move(glyphs)));
    // A moved-from vector has no promised content, so it is cleared before the next run uses it.
    glyphs.clear();
  };
  for (int32_t i = 0; i < AList.GetCount(); ++i) {
    const int32_t code = AList.GetCharCodeList(i);
    if (code < 0 || code >= 0xFFFF) continue;
    // A gap in the codes ends the segment: 65, 66, 67, 70 become the segments 65 to 67 and 70 to
    // 70.
    if (glyphs.empty() || code != previous + 1) {
      close();
      start = code;
    }
    glyphs.push_back(static_cast<uint16_t>(AList.GetGlyphIndexList(i)));
    previous = code;
  }
  close();
  FList.push_back(std::move(cmap));
}

void TttCmap::Add_1_0_Map(TCharCodeGlyphIndexList& AList) {
  if (AList.GetCount() == 0) return;
  AList.SortByCharCode();
  auto cmap = std::make_unique<TCMapItemFormat0>();
  cmap->FPlatformID = 1;
  cmap->FEncodingID = 0;
  for (int32_t i = 0; i < AList.GetCount(); ++i) {
    const int32_t code = AList.GetCharCodeList(i);
    const int32_t glyph = AList.GetGlyphIndexList(i);
    // Format 0 stores a glyph in one byte, so higher glyph numbers can't be mapped here.
    if (glyph < 0 || glyph >= 256) continue;
    if (code >= 0 && code <= 255)
      cmap->SetGlyphIndex(static_cast<uint8_t>(glyph), static_cast<uint8_t>(code));
    else if (code == 8364)
      cmap->SetGlyphIndex(static_cast<uint8_t>(glyph), 219);
  }
  FList.push_back(std::move(cmap));
}

void TttCmap::AddDummyMap(int32_t NumGlyphs) {
  auto cmap = std::make_unique<TCMapItemFormat4>();
  cmap->FPlatformID = 3;
  cmap->FEncodingID = 1;
  auto* segment = new TCMapItemFormat4Segment;
  segment->StartCode = 32;
  // One code per glyph from 32 on: 100 glyphs end at 131. The lower clamp keeps the end from
  // falling below the start when NumGlyphs is 0.
  segment->EndCode = static_cast<uint16_t>(std::clamp(NumGlyphs + 31, 32, 0xFFFF));
  cmap->AddSegment(segment);
  FList.push_back(std::move(cmap));
}

void TttCmap::CreateMappingByGlyphIndex() {
  Clear();
  auto cmap = std::make_unique<TCMapItemFormat4>();
  cmap->FPlatformID = 3;
  cmap->FEncodingID = 1;
  std::vector<uint16_t> lower(26), upper(26);
  for (uint16_t i = 0; i < 26; ++i) {
    lower[i] = i;
    upper[i] = static_cast<uint16_t>(26 + i);
  }
  // Codes 97 to 122 get glyphs 0 to 25 and codes 65 to 90 get 26 to 51. The position in an array
  // is the code less the segment start, so in the array from 32 code 33 gets glyph 67, and its 16
  // entries end at 47, just before the next segment.
  cmap->AddSegment(ArraySegment(97, lower));
  cmap->AddSegment(ArraySegment(65, upper));
  cmap->AddSegment(ArraySegment(32, {0, 67, 0, 0, 0, 0, 0, 69, 65, 70, 66, 0, 63, 0, 61, 0}));
  cmap->AddSegment(ArraySegment(48, {0, 52, 53, 54, 55, 56, 57, 58, 59, 60, 62, 64, 0, 0, 0, 68}));
  FList.push_back(std::move(cmap));
}

}  // namespace vl
