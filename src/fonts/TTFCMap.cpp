/*
 * Converts cmap subtables of TrueType fonts between their big-endian stream form and in-memory
 * tables, and answers lookups from character code to glyph and back. Loading unpacks a subtable
 * into arrays, segments or groups; lookups and exports read those, and saving turns them back into
 * bytes. Formats 4 and 12 also track whether their ranges are in order, because a lookup bisects
 * sorted ranges and otherwise scans them one by one. Saving format 4 first regroups its codes into
 * new segments. InitReverseMapping has to run before format 4 can use its glyph-to-code cache.
 */
#include "TTFCMap.h"

#include <algorithm>

#include "Font.Utils.h"

namespace vl {

namespace {

// Glyph arrays of one format 4 subtable beyond this many entries come only from overlapping segments.
constexpr size_t kMaxFormat4GlyphEntries = 2 * 65536;

// Makes one list of codes per glyph in the inclusive range, so 10 to 12 gives three lists and
// glyph 10 owns list 0. A reversed range or a negative start leaves Unicodes empty and returns
// false; a caller that fills lists must stop then.
bool SizeMapping(TGlyphToCmapCodesMapping& Unicodes, int32_t StartIndex, int32_t EndIndex) {
  Unicodes.clear();
  if (EndIndex < StartIndex || StartIndex < 0) return false;
  Unicodes.resize(static_cast<size_t>(EndIndex - StartIndex) + 1);
  return true;
}

// Appends, so codes sharing a glyph pile up in call order. Glyphs outside the range are dropped,
// which keeps the index inside the lists SizeMapping made.
void AddToMapping(TGlyphToCmapCodesMapping& Unicodes, int32_t StartIndex, int32_t EndIndex, int32_t Glyph,
                  int32_t Code) {
  if (Glyph >= StartIndex && Glyph <= EndIndex) Unicodes[static_cast<size_t>(Glyph - StartIndex)].push_back(Code);
}

// The size of AWords on entry decides how many words are read. The block starts zeroed, so bytes
// that the read leaves untouched come out as 0.
void ReadBigEndianWords(TStream& AStream, std::vector<uint16_t>& AWords) {
  std::string block(AWords.size() * 2, '\0');
  AStream.Read(block.data(), static_cast<int64_t>(block.size()));
  const auto* p = reinterpret_cast<const uint8_t*>(block.data());
  for (size_t i = 0; i < AWords.size(); ++i) AWords[i] = GetU16(p + 2 * i);
}

void WriteBigEndianWords(TStream& AStream, const std::vector<uint16_t>& AWords) {
  std::string out;
  out.reserve(AWords.size() * 2);
  for (uint16_t w : AWords) PutU16(out, w);
  AStream.WriteString(out);
}

}  // namespace

// The hook runs once per object; a later call with a different GlyphCount returns without
// rebuilding.
void TCustomCMapItem::InitReverseMapping(int32_t GlyphCount) {
  if (FReverseMappingEnabled) return;
  DoInitReverseMapping(GlyphCount);
  FReverseMappingEnabled = true;
}

TTrueTypeEncodingType TCustomCMapItem::GetEncodingType() const {
  // The numbers below have these meanings under platform 3, Windows; under another platform the
  // same number stands for something else.
  if (FPlatformID != 3) return TTrueTypeEncodingType::etUnknown;
  switch (FEncodingID) {
    case 0: return TTrueTypeEncodingType::etSymbol;
    case 1: return TTrueTypeEncodingType::etUnicode;
    case 2: return TTrueTypeEncodingType::etShiftJIS;
    case 3: return TTrueTypeEncodingType::etPRC;
    case 4: return TTrueTypeEncodingType::etBIG5;
    case 5: return TTrueTypeEncodingType::etWansung;
    case 6: return TTrueTypeEncodingType::etJohab;
    case 10: return TTrueTypeEncodingType::etUCS4;
    default: return TTrueTypeEncodingType::etUnknown;
  }
}

void TCustomCMapItem::DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) {
  SizeMapping(Unicodes, StartIndex, EndIndex);
}

// Format 0

TCMapItemFormat0::TCMapItemFormat0() { FFormatType = TCmapFormatType::cftFormat0; }

uint8_t TCMapItemFormat0::GetGlyphIndex(uint8_t AGlyph) const {
  // The argument is a glyph and the result a code. Going down from 255 makes the first hit the
  // highest code, and 0 can mean either code 0 or no match.
  for (int code = 255; code >= 0; --code)
    if (FGlyphIdArray[code] == AGlyph) return static_cast<uint8_t>(code);
  return 0;
}

void TCMapItemFormat0::DoLoadFromStream(TStream& AStream) {
  const int32_t length = ReadU16(AStream);
  FLanguage = ReadU16(AStream);
  // The length field counts the 6 header bytes: 262 gives the full 256 glyphs, 100 gives 94, and
  // anything below 6 gives 0 instead of a negative count.
  FLength = length > 262 ? 256 : std::max(0, length - 6);
  // A short table fills just the front of the array, so glyphs of an earlier load must be wiped
  // from the rest.
  std::fill(std::begin(FGlyphIdArray), std::end(FGlyphIdArray), 0);
  if (FLength > 0) AStream.Read(FGlyphIdArray, FLength);
}

void TCMapItemFormat0::DoSaveToStream(TStream& AStream) {
  WriteU16(AStream, 0);
  WriteU16(AStream, 262);
  WriteU16(AStream, static_cast<uint16_t>(FLanguage));
  AStream.WriteBuffer(FGlyphIdArray, 256);
}

int32_t TCMapItemFormat0::DoCharacterCodeToGlyphIndex(int32_t ACode) {
  return ACode < 0 || ACode > 255 ? 0 : FGlyphIdArray[ACode];
}

void TCMapItemFormat0::DoInitReverseMapping(int32_t) {
  for (int code = 0; code < 256; ++code) {
    uint8_t& slot = FGlyphToCharcodeMapping[FGlyphIdArray[code]];
    if (slot == 0) slot = static_cast<uint8_t>(code);
  }
}

void TCMapItemFormat0::DoGlyphIndexToCharcode(int32_t GlyphIndex, std::vector<int32_t>& Charcodes) {
  for (int code = 0; code < 256; ++code)
    if (FGlyphIdArray[code] == GlyphIndex) Charcodes.push_back(code);
}

void TCMapItemFormat0::DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) {
  if (!SizeMapping(Unicodes, StartIndex, EndIndex)) return;
  for (int code = 0; code < 256; ++code) AddToMapping(Unicodes, StartIndex, EndIndex, FGlyphIdArray[code], code);
}

// Format 2

void TCMapItemFormat2::DoLoadFromStream(TStream& AStream) {
  const int32_t length = ReadU16(AStream);
  FLanguage = ReadU16(AStream);
  int32_t maxKey = 0;
  for (uint16_t& key : FSubHeaderKeys) {
    // The stored key is a byte offset into the 8-byte subheaders, so 24 means subheader 3.
    key = static_cast<uint16_t>(ReadU16(AStream) / 8);
    maxKey = std::max<int32_t>(maxKey, key);
  }
  // The table stores no subheader count; the largest key tells how many there are.
  FSubHeaders.assign(static_cast<size_t>(maxKey) + 1, TCMap2SubHeader{});
  for (int32_t i = 0; i <= maxKey; ++i) {
    TCMap2SubHeader& h = FSubHeaders[static_cast<size_t>(i)];
    h.FirstCode = ReadU16(AStream);
    h.EntryCount = ReadU16(AStream);
    h.IdDelta = ReadI16(AStream);
    // A stored offset counts from its own field, at byte 8 * i + 6 of the subheaders, while the
    // glyph array begins at byte 8 * (maxKey + 1). The sum rebases it to the start of that array:
    // with maxKey 1 and i 0, a stored 10 becomes 0, the first glyph word.
    h.IdRangeOffset = ReadU16(AStream) + 8 * i - 8 * maxKey - 2;
  }
  // The fixed part is 518 bytes, 6 of header and 512 of keys. A length of 1000 with maxKey 1
  // leaves 1000 - 518 - 16 = 466 bytes, or 233 words. The bytes left in the stream cap the count,
  // and a length too small for its own headers gives an empty array.
  const int64_t words = std::min<int64_t>((length - 518 - 8 * (maxKey + 1)) / 2, RemainingBytes(AStream) / 2);
  FGlyphIdArray.assign(static_cast<size_t>(std::max<int64_t>(0, words)), 0);
  ReadBigEndianWords(AStream, FGlyphIdArray);
}

void TCMapItemFormat2::DoSaveToStream(TStream& AStream) {
  const int32_t maxKey = static_cast<int32_t>(FSubHeaders.size()) - 1;
  const size_t length = 518 + 8 * FSubHeaders.size() + 2 * FGlyphIdArray.size();
  WriteU16(AStream, 2);
  WriteU16(AStream, static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF)));
  WriteU16(AStream, static_cast<uint16_t>(FLanguage));
  for (uint16_t key : FSubHeaderKeys) WriteU16(AStream, static_cast<uint16_t>(key * 8));
  for (int32_t i = 0; i <= maxKey; ++i) {
    const TCMap2SubHeader& h = FSubHeaders[static_cast<size_t>(i)];
    WriteU16(AStream, h.FirstCode);
    WriteU16(AStream, h.EntryCount);
    WriteU16(AStream, static_cast<uint16_t>(h.IdDelta));
    // Undoes the rebasing done on load: with maxKey 1 and i 0, an offset of 0 is written as 10
    // again.
    WriteU16(AStream, static_cast<uint16_t>(h.IdRangeOffset - 8 * i + 8 * maxKey + 2));
  }
  WriteBigEndianWords(AStream, FGlyphIdArray);
}

// A one-byte code has key 0 and goes through subheader 0; a two-byte code through its high byte's.
int32_t TCMapItemFormat2::DoCharacterCodeToGlyphIndex(int32_t ACode) {
  if (ACode < 0 || ACode > 0xFFFF) return 0;
  const uint16_t key = FSubHeaderKeys[ACode >= 256 ? ACode >> 8 : ACode];
  // Rejects a lone byte that is really a lead byte, and a two-byte code whose high byte is not
  // one. If 0x81 has key 3, code 0x81 fails here and 0x8140 goes on.
  if ((key == 0) != (ACode < 256) || key >= FSubHeaders.size()) return 0;
  const TCMap2SubHeader& s = FSubHeaders[key];
  const int32_t low = ACode & 0xFF;
  if (low < s.FirstCode || low >= s.FirstCode + s.EntryCount) return 0;
  // The index counts 16-bit words, hence half the byte offset. IdRangeOffset comes from the file
  // and can be negative or too large, so the index is checked before use.
  const int64_t index = low - s.FirstCode + s.IdRangeOffset / 2;
  if (index < 0 || index >= static_cast<int64_t>(FGlyphIdArray.size())) return 0;
  const uint16_t entry = FGlyphIdArray[static_cast<size_t>(index)];
  // Entry 0 means no glyph and must not be shifted by IdDelta. Other results wrap at 16 bits, so 5
  // with delta -10 gives 65531.
  return entry == 0 ? 0 : (entry + s.IdDelta) & 0xFFFF;
}

void TCMapItemFormat2::DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) {
  if (!SizeMapping(Unicodes, StartIndex, EndIndex)) return;
  const auto add = [&](int32_t code) {
    if (const int32_t glyph = DoCharacterCodeToGlyphIndex(code)) AddToMapping(Unicodes, StartIndex, EndIndex, glyph, code);
  };
  // The loop value plays two parts: with key 0 it is a one-byte code, otherwise it is the high
  // byte of the two-byte codes its subheader covers.
  for (int32_t high = 0; high < 256; ++high) {
    const uint16_t key = FSubHeaderKeys[high];
    if (key == 0) {
      add(high);
    } else if (key < FSubHeaders.size()) {
      const TCMap2SubHeader& s = FSubHeaders[key];
      // Capping at 256 keeps low within one byte; a larger value would spill into the high byte
      // and name another code.
      for (int32_t low = s.FirstCode; low < std::min(s.FirstCode + s.EntryCount, 256); ++low) add(high << 8 | low);
    }
  }
}

// Format 4 segments

void TCMapItemFormat4Segment::SetGlyphIndex(int32_t AIndex, uint16_t AValue) {
  // An index outside the array is ignored, so this does nothing on a segment without a glyph
  // array.
  if (AIndex >= 0 && AIndex < GetGlyphIndexCount()) FGlyphIdArray[static_cast<size_t>(AIndex)] = AValue;
}

uint16_t TCMapItemFormat4Segment::GetGlyphIndex(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < GetGlyphIndexCount() ? FGlyphIdArray[static_cast<size_t>(AIndex)] : 0;
}

void TCMapItemFormat4Segment::ReadGlyphIndexArray(TStream& AStream) { ReadBigEndianWords(AStream, FGlyphIdArray); }

uint16_t TCMapItemFormat4Segment::GlyphOf(uint32_t ACode) const {
  // Without an array the glyph is code plus Delta in 16 bits, and a negative shift is stored as a
  // large number: code 65 with Delta 65507 makes 65572, which wraps to 36.
  if (FGlyphIdArray.empty()) return static_cast<uint16_t>(ACode + Delta);
  const uint16_t g = GetGlyphIndex(static_cast<int32_t>(ACode) - StartCode);
  // A zero entry stays 0, since adding Delta would turn a missing glyph into a real one.
  return g == 0 ? 0 : static_cast<uint16_t>(g + Delta);
}

// Replaces the glyph of a code inside the range or grows the range by one code at either end; a
// code further away is ignored. The sums are done in int, so 0xFFFF + 1 is 65536 and does not
// match a segment starting at 0.
void TCMapItemFormat4Segment::AddCharCode(uint16_t CharCode, uint16_t GlyphIndex) {
  if (CharCode >= StartCode && CharCode <= EndCode) {
    SetGlyphIndex(CharCode - StartCode, GlyphIndex);
  } else if (CharCode + 1 == StartCode) {
    FGlyphIdArray.insert(FGlyphIdArray.begin(), GlyphIndex);
    StartCode = CharCode;
  } else if (CharCode == EndCode + 1) {
    FGlyphIdArray.push_back(GlyphIndex);
    EndCode = CharCode;
  }
}

void TCMapItemFormat4Segment::RemoveCharCode(uint16_t CharCode) {
  // The entry is cleared first, while StartCode still gives its index. A code in the middle of an
  // array then stays in the range with glyph 0: removing 67 from 65 to 70 clears entry 2 and
  // leaves both ends.
  SetGlyphIndex(CharCode - StartCode, 0);
  if (StartCode == EndCode) return;
  if (CharCode == StartCode) {
    if (!FGlyphIdArray.empty()) FGlyphIdArray.erase(FGlyphIdArray.begin());
    ++StartCode;
  } else if (CharCode == EndCode) {
    if (!FGlyphIdArray.empty()) FGlyphIdArray.pop_back();
    --EndCode;
  }
}

bool TCMapItemFormat4Segment::AddSegment(TCMapItemFormat4Segment& ACMapItemFormat4Segment) {
  // Joins only a segment that begins right after this one, as 13 to 15 does after 10 to 12. The
  // other segment is not changed, so the caller has to remove it.
  if (ACMapItemFormat4Segment.StartCode != EndCode + 1) return false;
  EndCode = ACMapItemFormat4Segment.EndCode;
  FGlyphIdArray.insert(FGlyphIdArray.end(), ACMapItemFormat4Segment.FGlyphIdArray.begin(),
                       ACMapItemFormat4Segment.FGlyphIdArray.end());
  return true;
}

// Returns where the other array occurs as an unbroken run, or -1: 5, 6, 7, 8 holds 7, 8 at
// position 2. An empty array is found at 0 even if this one is empty too, which is why the end
// test also checks for emptiness.
int32_t TCMapItemFormat4Segment::Contains(const TCMapItemFormat4Segment& CMapItemFormat4Segment) const {
  const auto& other = CMapItemFormat4Segment.FGlyphIdArray;
  if (other.size() > FGlyphIdArray.size()) return -1;
  const auto it = std::search(FGlyphIdArray.begin(), FGlyphIdArray.end(), other.begin(), other.end());
  return it == FGlyphIdArray.end() && !other.empty() ? -1 : static_cast<int32_t>(it - FGlyphIdArray.begin());
}

// Format 4 subtable

void TCMapItemFormat4::Clear() {
  FSegmentList.clear();
  // FSortedState is 1 for sorted and disjoint, 0 for not, and -1 for unknown, which makes the next
  // FindSegmentIndex check the list again.
  FSortedState = -1;
}

void TCMapItemFormat4::AddSegment(TCMapItemFormat4Segment* ANewSegment) {
  FSegmentList.emplace_back(ANewSegment);
  FSortedState = -1;
}

bool TCMapItemFormat4::InsertSegment(TCMapItemFormat4Segment* ANewSegment) {
  // Ownership is taken before the tests, so an early return frees the segment and the caller must
  // not use the pointer after a refusal.
  std::unique_ptr<TCMapItemFormat4Segment> segment(ANewSegment);
  const auto inside = [](const TCMapItemFormat4Segment& s, uint16_t c) { return c >= s.StartCode && c <= s.EndCode; };
  // These lookups also settle FSortedState when it is unknown, and the tests below rely on that.
  if (FindSegmentIndex(segment->StartCode) >= 0 || FindSegmentIndex(segment->EndCode) >= 0) return false;
  if (FSortedState != 1 || SearchLimit() != FSegmentList.size()) {
    for (const auto& s : FSegmentList)
      if (inside(*s, segment->StartCode) || inside(*s, segment->EndCode)) return false;
  }
  const bool sorted = FSortedState == 1 && SearchLimit() == FSegmentList.size();
  // Both searches find the first segment that starts after the new one ends. This must come before
  // the insert, whose move empties the local pointer.
  auto it = sorted ? std::upper_bound(FSegmentList.begin(), FSegmentList.end(), segment->EndCode,
                                      [](uint16_t c, const auto& s) { return c < s->StartCode; })
                   : std::find_if(FSegmentList.begin(), FSegmentList.end(),
                                  [&segment](const auto& s) { return s->StartCode > segment->EndCode; });
  // In sorted, disjoint segments the new one fits between its neighbours, so the order stays.
  const bool staysSorted = sorted && segment->StartCode <= segment->EndCode &&
                           (it == FSegmentList.begin() || (*(it - 1))->EndCode < segment->StartCode);
  FSegmentList.insert(it, std::move(segment));
  // A new segment may enclose an old one, as only its two ends were tested. If 10 to 50 goes into
  // a list holding 20 to 30, it lands behind a segment whose end 30 is not below 10, so the order
  // becomes unknown.
  FSortedState = staysSorted ? 1 : -1;
  return true;
}

bool TCMapItemFormat4::RemoveSegment(int32_t ANum) {
  if (ANum < 0 || ANum >= GetCount()) return false;
  FSegmentList.erase(FSegmentList.begin() + ANum);
  FSortedState = -1;
  return true;
}

void TCMapItemFormat4::RemoveSegment(TCMapItemFormat4Segment* ASegment) {
  auto it = std::find_if(FSegmentList.begin(), FSegmentList.end(),
                         [ASegment](const auto& s) { return s.get() == ASegment; });
  if (it != FSegmentList.end()) FSegmentList.erase(it);
  FSortedState = -1;
}

// A format 4 table ends with a terminator segment at 0xFFFF, and this limit keeps it out of
// lookups, counts and reverse mapping.
size_t TCMapItemFormat4::SearchLimit() const {
  // Sorted segments can hold a segment starting at 0xFFFF only at their end.
  if (FSortedState == 1)
    return !FSegmentList.empty() && FSegmentList.back()->StartCode == 0xFFFF ? FSegmentList.size() - 1 : FSegmentList.size();
  for (size_t i = 0; i < FSegmentList.size(); ++i)
    if (FSegmentList[i]->StartCode == 0xFFFF) return i;
  return FSegmentList.size();
}

int32_t TCMapItemFormat4::FindSegmentIndex(uint16_t ACode) {
  // Taken before FSortedState changes: state 1 makes SearchLimit look at the last segment alone,
  // which is right only once the check below has passed.
  const size_t limit = SearchLimit();
  if (FSortedState < 0) {
    FSortedState = 1;
    for (size_t i = 0; i < limit && FSortedState; ++i) {
      const auto& s = *FSegmentList[i];
      if (s.EndCode < s.StartCode || (i + 1 < limit && s.EndCode >= FSegmentList[i + 1]->StartCode)) FSortedState = 0;
    }
    // A segment starting at 0xFFFF must be the last one, or the shortcut in SearchLimit would
    // overlook it.
    if (limit + 1 < FSegmentList.size()) FSortedState = 0;
  }
  if (FSortedState == 1) {
    // Finds the first segment starting after the code, which leaves the one before it as the sole
    // candidate. With 32 to 126 and 160 to 255, code 130 steps back to the first, and 130 is past
    // 126, so the result is -1.
    auto it = std::upper_bound(FSegmentList.begin(), FSegmentList.begin() + static_cast<std::ptrdiff_t>(limit), ACode,
                               [](uint16_t c, const auto& s) { return c < s->StartCode; });
    if (it == FSegmentList.begin()) return -1;
    --it;
    return ACode <= (*it)->EndCode ? static_cast<int32_t>(it - FSegmentList.begin()) : -1;
  }
  for (size_t i = 0; i < limit; ++i)
    if (ACode >= FSegmentList[i]->StartCode && ACode <= FSegmentList[i]->EndCode) return static_cast<int32_t>(i);
  return -1;
}

TCMapItemFormat4Segment* TCMapItemFormat4::GetSegment(int32_t ACharCode) {
  if (ACharCode >= 0 && ACharCode <= 0xFFFF) {
    const int32_t i = FindSegmentIndex(static_cast<uint16_t>(ACharCode));
    if (i >= 0) return FSegmentList[static_cast<size_t>(i)].get();
    // A miss is final if the search covered the complete sorted list. Otherwise the scan below
    // also reaches the segments that SearchLimit cut off.
    if (FSortedState == 1 && SearchLimit() == FSegmentList.size()) return nullptr;
  }
  for (const auto& s : FSegmentList)
    if (ACharCode >= s->StartCode && ACharCode <= s->EndCode) return s.get();
  return nullptr;
}

int32_t TCMapItemFormat4::GetGlyphIndex(int32_t CharCode) {
  // -1 means that no searched segment covers the code, while 0 means that one covers it without a
  // glyph.
  if (CharCode < 0 || CharCode > 0xFFFF) return -1;
  const int32_t i = FindSegmentIndex(static_cast<uint16_t>(CharCode));
  return i < 0 ? -1 : FSegmentList[static_cast<size_t>(i)]->GlyphOf(static_cast<uint32_t>(CharCode));
}

void TCMapItemFormat4::AddCharCode(int32_t ACharCode, int32_t AGlyphIndex) {
  const auto code = static_cast<uint16_t>(ACharCode);
  TCMapItemFormat4Segment* segment = GetSegment(code);
  if (!segment) segment = GetSegment(static_cast<uint16_t>(code - 1));
  if (!segment) segment = GetSegment(static_cast<uint16_t>(code + 1));
  if (segment) {
    FSortedState = -1;
    segment->AddCharCode(code, static_cast<uint16_t>(AGlyphIndex));
    // A new edge can touch a neighbour: once 13 joins the segment 10 to 12, it meets one that
    // starts at 14.
    if (code == segment->StartCode || code == segment->EndCode) CombineSegments();
    return;
  }
  auto* fresh = new TCMapItemFormat4Segment;
  fresh->StartCode = fresh->EndCode = code;
  fresh->RangeOffset = 1;
  fresh->FGlyphIdArray = {static_cast<uint16_t>(AGlyphIndex)};
  InsertSegment(fresh);
}

void TCMapItemFormat4::RemoveCharCode(int32_t ACharCode) {
  TCMapItemFormat4Segment* segment = GetSegment(ACharCode);
  if (!segment) return;
  // A one-entry segment goes as a whole, because the segment's own RemoveCharCode keeps its last
  // code in the range.
  if (segment->GetGlyphIndexCount() == 1)
    RemoveSegment(segment);
  else
    segment->RemoveCharCode(static_cast<uint16_t>(ACharCode));
  FSortedState = -1;
}

void TCMapItemFormat4::CombineSegments() {
  // Runs from the second-to-last segment to the front, so an erase shifts only segments already
  // handled and chains collapse: with 10 to 12, 13 to 15 and 16 to 20, the last two merge first,
  // then the result joins 10 to 12. Fewer than two segments skip the loop.
  for (size_t i = FSegmentList.size() >= 2 ? FSegmentList.size() - 1 : 0; i-- > 0;) {
    if (FSegmentList[i]->AddSegment(*FSegmentList[i + 1])) FSegmentList.erase(FSegmentList.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
  FSortedState = -1;
}

void TCMapItemFormat4::DoLoadFromStream(TStream& AStream) {
  Clear();
  ReadU16(AStream);
  FLanguage = ReadU16(AStream);
  int64_t segCount = ReadU16(AStream) / 2;
  ReadU16(AStream);
  ReadU16(AStream);
  ReadU16(AStream);
  // Each segment needs 8 bytes, one word in each of four arrays, so a count beyond what the stream
  // can hold is cut before the vectors are sized.
  segCount = std::min<int64_t>(segCount, RemainingBytes(AStream) / 8);
  if (segCount <= 0) return;
  const auto n = static_cast<size_t>(segCount);
  std::vector<uint16_t> ends(n), starts(n), deltas(n), offsets(n);
  ReadBigEndianWords(AStream, ends);
  ReadU16(AStream);
  ReadBigEndianWords(AStream, starts);
  ReadBigEndianWords(AStream, deltas);
  const int64_t arrayStart = AStream.GetPosition();
  ReadBigEndianWords(AStream, offsets);
  size_t entries = 0;
  for (size_t m = 0; m < n; ++m) {
    auto segment = std::make_unique<TCMapItemFormat4Segment>();
    segment->StartCode = starts[m];
    segment->EndCode = ends[m];
    segment->Delta = deltas[m];
    segment->RangeOffset = offsets[m];
    if (offsets[m] != 0 && ends[m] >= starts[m]) {
      const size_t count = size_t{ends[m]} - starts[m] + 1;
      // The total spans the whole subtable and never goes down. Once it passes the limit, this and
      // later segments with an array are left out, while segments without one are still added.
      entries += count;
      if (entries > kMaxFormat4GlyphEntries) continue;
      segment->SetGlyphIndexCount(static_cast<int32_t>(count));
      // An offset counts from its own field: with arrayStart 100, segment 3 and offset 10, the
      // glyphs begin at 100 + 6 + 10 = 116.
      AStream.SetPosition(arrayStart + 2 * static_cast<int64_t>(m) + offsets[m]);
      segment->ReadGlyphIndexArray(AStream);
    }
    FSegmentList.push_back(std::move(segment));
  }
}

// Rebuilds the segments from 65536 glyph numbers, where a negative one marks an unmapped code. The
// first pass turns long runs into segments without arrays, the second packs the codes left over
// into segments with arrays. Both begin at 32, so lower codes get no segment.
void TCMapItemFormat4::BuildSegmentsFromMap(std::vector<int32_t>& AMap) {
  std::vector<bool> taken(65536, false);
  const auto addSegment = [this](uint32_t s, uint32_t e, uint16_t delta) {
    auto segment = std::make_unique<TCMapItemFormat4Segment>();
    segment->StartCode = static_cast<uint16_t>(s);
    segment->EndCode = static_cast<uint16_t>(e);
    segment->Delta = delta;
    FSegmentList.push_back(std::move(segment));
    return FSegmentList.back().get();
  };
  bool open = false;
  uint32_t s = 0, e = 0;
  for (uint32_t c = 32; c <= 0xFFFF; ++c) {
    if (AMap[c] < 0) continue;
    if (!open) {
      open = true;
      s = e = c;
    } else if (AMap[c - 1] >= 0 && AMap[c] == AMap[c - 1] + 1) {
      e = c;
    } else {
      // A difference of 20 means 21 codes whose glyphs rise by one each, which Delta alone can
      // express. Codes 65 to 90 with glyphs 36 to 61 get Delta 36 - 65 = -29, stored as 65507.
      if (e - s >= 20) {
        addSegment(s, e, static_cast<uint16_t>(AMap[s] - static_cast<int32_t>(s)));
        // Marking the run splits the second pass around it, so its codes do not land in two
        // segments.
        std::fill(taken.begin() + s, taken.begin() + e + 1, true);
      }
      s = e = c;
    }
  }
  uint32_t glyphWords = 0;
  open = false;
  // RangeOffset holds, for now, the byte position within the combined glyph array: after a first
  // stretch of 4 codes the next one gets 8. DoSaveToStream adds the distance to that array.
  const auto closeArray = [&](uint32_t end) {
    TCMapItemFormat4Segment* segment = addSegment(s, end, 0);
    for (uint32_t c = s; c <= end; ++c) segment->FGlyphIdArray.push_back(static_cast<uint16_t>(AMap[c]));
    segment->RangeOffset = static_cast<uint16_t>(2 * glyphWords);
    glyphWords += end - s + 1;
    open = false;
  };
  for (uint32_t c = 32; c <= 0xFFFF; ++c) {
    const bool free = AMap[c] >= 0 && !taken[c];
    if (!open) {
      if (free) {
        open = true;
        s = c;
      }
    } else if (free) {
      // No later code exists to end a stretch that reaches 0xFFFF, so it is closed here.
      if (c == 0xFFFF) closeArray(c);
    } else {
      closeArray(c - 1);
    }
  }
}

void TCMapItemFormat4::DoSaveToStream(TStream& AStream) {
  std::vector<int32_t> map(65536, -1);
  for (const auto& segment : FSegmentList)
    for (uint32_t c = segment->StartCode; c <= segment->EndCode; ++c) map[c] = segment->GlyphOf(c);
  // Saving replaces the segment list, so pointers obtained from GetSegment or GetItem are invalid
  // afterwards.
  Clear();
  BuildSegmentsFromMap(map);
  const bool hasFinal = std::any_of(FSegmentList.begin(), FSegmentList.end(),
                                    [](const auto& s) { return s->EndCode == 0xFFFF; });
  // The format requires a last segment that ends at 0xFFFF. With Delta 1, code 0xFFFF wraps to 0,
  // the missing glyph.
  if (!hasFinal) {
    auto final = std::make_unique<TCMapItemFormat4Segment>();
    final->StartCode = final->EndCode = 0xFFFF;
    final->Delta = 1;
    FSegmentList.push_back(std::move(final));
  }
  // Readers bisect on the end codes, so these must ascend. Array segments were built in code order
  // and keep it here, which the positions in RangeOffset depend on.
  std::stable_sort(FSegmentList.begin(), FSegmentList.end(),
                   [](const auto& a, const auto& b) { return a->EndCode < b->EndCode; });
  const auto segCount = static_cast<uint32_t>(FSegmentList.size());
  size_t glyphWords = 0;
  for (uint32_t i = 0; i < segCount; ++i) {
    TCMapItemFormat4Segment& s = *FSegmentList[i];
    // A segment without an array keeps offset 0, which tells a reader to use Delta alone. The
    // others add the distance from their own offset field to the end of the offsets, where the
    // glyph array starts: for index 2 of 5 segments that is 3 fields, or 6 bytes.
    if (s.FGlyphIdArray.empty()) continue;
    s.RangeOffset = static_cast<uint16_t>(s.RangeOffset + 2 * (segCount - i));
    glyphWords += s.FGlyphIdArray.size();
  }
  // searchRange is twice the largest power of two not above segCount, and entrySelector is the
  // exponent of that power. For 5 segments they are 8 and 2, and the last header field becomes 10
  // - 8 = 2.
  uint32_t searchRange = 2;
  while (searchRange * 2 <= 2 * segCount) searchRange *= 2;
  uint16_t entrySelector = 0;
  for (uint32_t v = searchRange / 2; v > 1; v /= 2) ++entrySelector;
  std::string out;
  PutU16(out, 4);
  PutU16(out, static_cast<uint16_t>(std::min<size_t>(16 + 8 * size_t{segCount} + 2 * glyphWords, 0xFFFF)));
  PutU16(out, static_cast<uint16_t>(FLanguage));
  PutU16(out, static_cast<uint16_t>(2 * segCount));
  PutU16(out, static_cast<uint16_t>(searchRange));
  PutU16(out, entrySelector);
  PutU16(out, static_cast<uint16_t>(2 * segCount - searchRange));
  for (const auto& s : FSegmentList) PutU16(out, s->EndCode);
  PutU16(out, 0);
  for (const auto& s : FSegmentList) PutU16(out, s->StartCode);
  for (const auto& s : FSegmentList) PutU16(out, s->Delta);
  for (const auto& s : FSegmentList) PutU16(out, s->RangeOffset);
  for (const auto& s : FSegmentList)
    for (uint16_t g : s->FGlyphIdArray) PutU16(out, g);
  AStream.WriteString(out);
}

// A code outside the segments comes back as -1, not as the 0 that formats 0, 2 and 6 return.
int32_t TCMapItemFormat4::DoCharacterCodeToGlyphIndex(int32_t ACode) { return ACode < 0 ? 0 : GetGlyphIndex(ACode); }

int32_t TCMapItemFormat4::DoGetNumCharCodes() {
  int32_t count = 0;
  for (size_t i = 0, limit = SearchLimit(); i < limit; ++i)
    count += FSegmentList[i]->EndCode - FSegmentList[i]->StartCode + 1;
  return count;
}

int32_t TCMapItemFormat4::DoGetCharCode(int32_t i) {
  if (i < 0) return 0;
  // Treats the segments as one list of codes: with 32 to 126, which is 95 codes, and 160 to 255,
  // index 95 gives 160. An index past the end gives 0.
  for (size_t k = 0, limit = SearchLimit(); k < limit; ++k) {
    const int32_t n = FSegmentList[k]->EndCode - FSegmentList[k]->StartCode + 1;
    if (n > 0 && i < n) return FSegmentList[k]->StartCode + i;
    i -= std::max(n, 0);
  }
  return 0;
}

void TCMapItemFormat4::DoInitReverseMapping(int32_t GlyphCount) {
  FGlyphToCharcodeMapping.assign(static_cast<size_t>(std::max(GlyphCount, 0)), -1);
  for (size_t k = 0, limit = SearchLimit(); k < limit; ++k) {
    const auto& s = *FSegmentList[k];
    // The counter is wider than the codes; a uint16_t would wrap after 0xFFFF and the loop would
    // not end.
    for (uint32_t c = s.StartCode; c <= s.EndCode; ++c) {
      const uint16_t g = s.GlyphOf(c);
      if (g >= FGlyphToCharcodeMapping.size()) continue;
      int32_t& slot = FGlyphToCharcodeMapping[g];
      // -1 is an empty slot. A second code turns it into -2, so a third cannot make the glyph look
      // unique again.
      slot = slot == -1 ? static_cast<int32_t>(c) : -2;
    }
  }
  // Shared glyphs go back to -1, which sends DoGlyphIndexToCharcode to its full scan, where their
  // codes are all found.
  for (int32_t& slot : FGlyphToCharcodeMapping)
    if (slot == -2) slot = -1;
}

bool TCMapItemFormat4::DoExistsCharCodeInRange(int32_t AStartCode, int32_t AEndCode) {
  return std::any_of(FSegmentList.begin(), FSegmentList.end(), [&](const auto& s) {
    return s->EndCode >= AStartCode && s->StartCode <= AEndCode;
  });
}

void TCMapItemFormat4::DoCalcFirstAndLastChar(int32_t& FirstChar, int32_t& LastChar) {
  // If no segment qualifies, FirstChar stays above LastChar.
  FirstChar = 0xFFFF;
  LastChar = 0;
  for (const auto& s : FSegmentList) {
    // The bitwise or is below 32 just when both ends are, so a segment wholly below 32 is skipped,
    // while 13 to 40 counts as 32 to 40.
    if (s->EndCode == 0xFFFF || (s->StartCode | s->EndCode) < 32) continue;
    FirstChar = std::min<int32_t>(FirstChar, std::max<int32_t>(s->StartCode, 32));
    LastChar = std::max<int32_t>(LastChar, s->EndCode);
  }
}

void TCMapItemFormat4::DoGlyphIndexToCharcode(int32_t GlyphIndex, std::vector<int32_t>& Charcodes) {
  if (FReverseMappingEnabled && GlyphIndex >= 0 && static_cast<size_t>(GlyphIndex) < FGlyphToCharcodeMapping.size() &&
      FGlyphToCharcodeMapping[static_cast<size_t>(GlyphIndex)] != -1) {
    Charcodes.push_back(FGlyphToCharcodeMapping[static_cast<size_t>(GlyphIndex)]);
    return;
  }
  for (size_t k = 0, limit = SearchLimit(); k < limit; ++k) {
    const auto& s = *FSegmentList[k];
    for (uint32_t c = s.StartCode; c <= s.EndCode; ++c)
      if (s.GlyphOf(c) == GlyphIndex) Charcodes.push_back(static_cast<int32_t>(c));
  }
}

void TCMapItemFormat4::DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) {
  if (!SizeMapping(Unicodes, StartIndex, EndIndex)) return;
  for (const auto& s : FSegmentList) {
    // Leaves out the terminator. Unlike in format 2, codes with glyph 0 are exported if the range
    // includes that glyph.
    if (s->StartCode == 0xFFFF) continue;
    for (uint32_t c = s->StartCode; c <= s->EndCode; ++c)
      AddToMapping(Unicodes, StartIndex, EndIndex, s->GlyphOf(c), static_cast<int32_t>(c));
  }
}

// Format 6 and 10

void TCMapItemFormat6::ReadGlyphs(TStream& AStream) {
  FGlyphIdArray.assign(FEntryCount, 0);
  ReadBigEndianWords(AStream, FGlyphIdArray);
}

void TCMapItemFormat6::DoLoadFromStream(TStream& AStream) {
  ReadU16(AStream);
  FLanguage = ReadU16(AStream);
  FFirstCode = ReadU16(AStream);
  FEntryCount = ReadU16(AStream);
  ReadGlyphs(AStream);
}

void TCMapItemFormat6::DoSaveToStream(TStream& AStream) {
  WriteU16(AStream, 6);
  WriteU16(AStream, static_cast<uint16_t>(std::min(10 + 2 * int32_t{FEntryCount}, 0xFFFF)));
  WriteU16(AStream, static_cast<uint16_t>(FLanguage));
  WriteU16(AStream, FFirstCode);
  WriteU16(AStream, FEntryCount);
  WriteBigEndianWords(AStream, FGlyphIdArray);
}

int32_t TCMapItemFormat6::DoCharacterCodeToGlyphIndex(int32_t ACode) {
  // 64-bit arithmetic keeps a very negative code from overflowing in the subtraction.
  const int64_t i = int64_t{ACode} - FFirstCode;
  return i < 0 || i >= static_cast<int64_t>(FGlyphIdArray.size()) ? 0 : FGlyphIdArray[static_cast<size_t>(i)];
}

void TCMapItemFormat6::DoGlyphIndexToCharcode(int32_t GlyphIndex, std::vector<int32_t>& Charcodes) {
  for (size_t i = 0; i < FGlyphIdArray.size(); ++i)
    if (FGlyphIdArray[i] == GlyphIndex) Charcodes.push_back(FFirstCode + static_cast<int32_t>(i));
}

void TCMapItemFormat6::DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) {
  if (!SizeMapping(Unicodes, StartIndex, EndIndex)) return;
  for (size_t i = 0; i < FGlyphIdArray.size(); ++i)
    AddToMapping(Unicodes, StartIndex, EndIndex, FGlyphIdArray[i], FFirstCode + static_cast<int32_t>(i));
}

void TCMapItemFormat10::DoLoadFromStream(TStream& AStream) {
  ReadU16(AStream);
  ReadU32(AStream);
  FLanguage = ReadU32(AStream);
  FFirstCode = static_cast<uint16_t>(ReadU32(AStream));
  FEntryCount = static_cast<uint16_t>(ReadU32(AStream));
  ReadGlyphs(AStream);
}

void TCMapItemFormat10::DoSaveToStream(TStream& AStream) {
  WriteU16(AStream, 10);
  WriteU16(AStream, 0);
  WriteU32(AStream, 20 + 2 * uint32_t{FEntryCount});
  WriteU32(AStream, FLanguage);
  WriteU32(AStream, FFirstCode);
  WriteU32(AStream, FEntryCount);
  WriteBigEndianWords(AStream, FGlyphIdArray);
}

// Format 12

void TCMapItemFormat12::AddGroup(const TCMapGroup& AGroup) {
  // After 32 to 126, a group starting at 100 overlaps and clears the flag. Later groups cannot
  // raise it again; a load does, after emptying the list.
  if (!FGroups.empty() && (AGroup.StartCharCode <= FGroups.back().EndCharCode)) FGroupsSorted = false;
  if (AGroup.EndCharCode < AGroup.StartCharCode) FGroupsSorted = false;
  FGroups.push_back(AGroup);
}

void TCMapItemFormat12::DoLoadFromStream(TStream& AStream) {
  FGroups.clear();
  FGroupsSorted = true;
  ReadU16(AStream);
  ReadU32(AStream);
  FLanguage = ReadU32(AStream);
  // A group takes 12 bytes, so the stream's remaining size bounds the count and a huge stored
  // number does not reserve memory for absent groups.
  const int64_t count = std::min<int64_t>(ReadU32(AStream), RemainingBytes(AStream) / 12);
  std::string block(static_cast<size_t>(count) * 12, '\0');
  AStream.Read(block.data(), static_cast<int64_t>(block.size()));
  const auto* p = reinterpret_cast<const uint8_t*>(block.data());
  FGroups.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i, p += 12)
    AddGroup({static_cast<int32_t>(GetU32(p)), static_cast<int32_t>(GetU32(p + 4)), static_cast<int32_t>(GetU32(p + 8))});
}

void TCMapItemFormat12::DoSaveToStream(TStream& AStream) {
  std::string out;
  PutU16(out, 12);
  PutU16(out, 0);
  PutU32(out, static_cast<uint32_t>(16 + 12 * FGroups.size()));
  PutU32(out, FLanguage);
  PutU32(out, static_cast<uint32_t>(FGroups.size()));
  for (const TCMapGroup& g : FGroups) {
    PutU32(out, static_cast<uint32_t>(g.StartCharCode));
    PutU32(out, static_cast<uint32_t>(g.EndCharCode));
    PutU32(out, static_cast<uint32_t>(g.StartGlyphID));
  }
  AStream.WriteString(out);
}

int32_t TCMapItemFormat12::DoCharacterCodeToGlyphIndex(int32_t ACode) {
  // Unsigned arithmetic wraps where a signed sum could overflow. In a group 32 to 126 starting at
  // glyph 3, code 65 gives 3 + 65 - 32 = 36.
  const auto glyphOf = [ACode](const TCMapGroup& g) {
    return static_cast<int32_t>(static_cast<uint32_t>(g.StartGlyphID) + static_cast<uint32_t>(ACode) -
                                static_cast<uint32_t>(g.StartCharCode));
  };
  if (FGroupsSorted) {
    auto it = std::upper_bound(FGroups.begin(), FGroups.end(), ACode,
                               [](int32_t c, const TCMapGroup& g) { return c < g.StartCharCode; });
    if (it == FGroups.begin()) return 0;
    --it;
    return ACode <= it->EndCharCode ? glyphOf(*it) : 0;
  }
  for (const TCMapGroup& g : FGroups)
    if (ACode >= g.StartCharCode && ACode <= g.EndCharCode) return glyphOf(g);
  return 0;
}

void TCMapItemFormat12::DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) {
  // An empty group list skips SizeMapping, so old contents have to be cleared here; the caller
  // then gets no lists at all.
  Unicodes.clear();
  if (FGroups.empty() || !SizeMapping(Unicodes, StartIndex, EndIndex)) return;
  for (const TCMapGroup& g : FGroups) {
    if (g.EndCharCode < g.StartCharCode) continue;
    // Turns the glyph range into a code range and intersects it with the group, so the list index
    // below needs no test. For codes 100 to 199 starting at glyph 50, glyphs 60 to 69 give first
    // 110 and last 119. The sums are 64-bit because the fields may lie near the 32-bit limits.
    const int64_t first = std::max<int64_t>(g.StartCharCode, int64_t{g.StartCharCode} + StartIndex - g.StartGlyphID);
    const int64_t last = std::min<int64_t>(g.EndCharCode, int64_t{g.StartCharCode} + EndIndex - g.StartGlyphID);
    for (int64_t c = first; c <= last; ++c)
      Unicodes[static_cast<size_t>(g.StartGlyphID + (c - g.StartCharCode) - StartIndex)].push_back(static_cast<int32_t>(c));
  }
}

// Format 14

void TCMapItemFormat14::DoLoadFromStream(TStream& AStream) {
  const uint32_t length = ReadU32(AStream);
  // A length larger than the whole stream ends the load before the next field is read.
  if (AStream.GetSize() < length) return;
  ReadU32(AStream);
}

}  // namespace vl
