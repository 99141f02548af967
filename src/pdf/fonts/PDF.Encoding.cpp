/*
 * Translates character codes of a PDF font into Unicode text, glyph names and widths, and Unicode
 * back into codes for writing. Charset entries live in blocks that stay in place, and hash tables
 * keyed by code and by mapped character point to them; the second table is built on the first call
 * that needs it, so the charset should be filled before. CMaps and /ToUnicode maps are kept
 * together with reversed forms for the way back. Simple fonts answer from their entries, while CID
 * fonts without a charset answer from the maps and CID widths. Mappings already used for writing
 * take precedence over a new search.
 */
#include "PDF.Encoding.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <span>

#include "PDF.CMapParser.h"
#include "PDF.ExternalCMaps.h"
#include "PDF.GlyphNames.h"
#include "PDF.StandardFonts.h"
#include "fonts/Font.System.h"
#include "pdf/core/PDF.Filters.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

bool InCodeTable(int32_t ACode) { return ACode >= 0 && ACode <= 255; }

// A value that reads as no character a glyph shows: a control, half of a surrogate pair, U+FFFD or a
// noncharacter. U+00A0 and every other value that is no display code stays a character.
bool ShowsNoCharacter(int32_t AValue) {
  const auto in = [AValue](int32_t lo, int32_t hi) { return AValue >= lo && AValue <= hi; };
  // A value of -1 lies in none of these ranges and gives false, so callers for whom it matters
  // test for it separately.
  return in(0, 0x1F) || in(0x7F, 0x9F) || in(0xD800, 0xDFFF) || in(kReplacementCharacter, 0xFFFF);
}

// Parses CMap text into a new map.
std::unique_ptr<TCMap> ParsedCMap(RawByteString AText) {
  TMemoryStream data(std::move(AText));
  auto map = std::make_unique<TCMap>();
  TCMapParser::ParseCMapStream(&data, *map);
  return map;
}

// The text of a CMap stream. Some producers compress the map and leave out /Filter; CMap text never
// starts with a zlib header, so such data is inflated.
RawByteString CMapStreamText(TPdfStream& AStream) {
  const std::string& data = AStream.GetDecodedStream()->Data();
  // A zlib stream opens with 78 and a second byte that makes the pair a multiple of 31: 78 9C is
  // 30876, or 31 * 996. The second test keeps most text that merely starts with "x" from being
  // taken for packed data.
  const bool zlib_header = data.size() > 2 && static_cast<uint8_t>(data[0]) == 0x78 &&
                           (static_cast<uint8_t>(data[0]) * 256 + static_cast<uint8_t>(data[1])) % 31 == 0;
  // A stream that names its /Filter has been unpacked by GetDecodedStream, so its data is taken as
  // it is.
  if (!zlib_header || AStream.GetDictionary()->ContainsKey(u"Filter")) return data;
  TMemoryStream packed(data), inflated;
  try {
    FlateDecode(packed, inflated);
  } catch (const std::exception&) {
    // Data that does not inflate is handed to the parser unchanged.
    return data;
  }
  return inflated.Data();
}

// The two digits of every number below 100, as a glyph number is written two digits at a time.
constexpr std::array<char16_t, 200> kDigitPairs = [] {
  std::array<char16_t, 200> pairs{};
  for (size_t n = 0; n < 100; ++n) {
    // The number 42 has its digits at places 84 and 85.
    pairs[2 * n] = static_cast<char16_t>(u'0' + n / 10);
    pairs[2 * n + 1] = static_cast<char16_t>(u'0' + n % 10);
  }
  return pairs;
}();

// The name of a glyph that the program leaves unnamed, at the end of ABuffer.
std::u16string_view UnnamedGlyphName(int32_t AGlyph, std::array<char16_t, 16>& ABuffer) {
  // The name is written backwards from the end of the buffer: for 1234 first "34", then "12", then
  // the underscore and the prefix. The returned view points into ABuffer, which has to outlive it.
  // Sign, underscore and ten digits take twelve of the sixteen units, so the prefix may have four
  // at most.
  size_t at = ABuffer.size();
  // Subtracting as unsigned gives the magnitude of the smallest int32_t too, which plain negation
  // could not represent.
  uint32_t rest = AGlyph < 0 ? 0u - static_cast<uint32_t>(AGlyph) : static_cast<uint32_t>(AGlyph);
  const auto write_pair = [&](uint32_t pair) {
    at -= 2;
    ABuffer[at] = kDigitPairs[2 * pair];
    ABuffer[at + 1] = kDigitPairs[2 * pair + 1];
  };
  for (; rest >= 100; rest /= 100) write_pair(rest % 100);
  // The rest is below 100 here and written without a leading zero: 100 has left "00" behind and a
  // rest of 1.
  if (rest >= 10) {
    write_pair(rest);
  } else {
    ABuffer[--at] = static_cast<char16_t>(u'0' + rest);
  }
  if (AGlyph < 0) ABuffer[--at] = u'-';
  ABuffer[--at] = u'_';
  at -= kUnnamedGlyphPrefix.size();
  std::copy(kUnnamedGlyphPrefix.begin(), kUnnamedGlyphPrefix.end(), ABuffer.begin() + static_cast<std::ptrdiff_t>(at));
  return {ABuffer.data() + at, ABuffer.size() - at};
}

// The names of unnamed glyphs by glyph number, written once for the process and shared by every font:
// fonts of thousands of unnamed glyphs each wrote all their names. Blocks stay in place once made.
class TUnnamedGlyphNames {
 public:
  static constexpr int32_t kCount = 65536;  // every glyph number a font program can hold

  std::u16string_view Name(int32_t AGlyph) {
    // AGlyph must lie from 0 to kCount - 1, which AddTrueTypeCharsetEntry checks before it calls.
    // Glyph 1000 is found in block 3 at place 232.
    const auto index = static_cast<size_t>(AGlyph);
    // The acquire pairs with the release in MakeBlock: a thread that sees the pointer also sees
    // the filled block, so reading a finished block needs no lock.
    const TBlock* block = FBlocks[index / kBlockNames].load(std::memory_order_acquire);
    if (!block) block = MakeBlock(index / kBlockNames);
    const size_t k = index % kBlockNames;
    return {block->Units.data() + k * kNameUnits, block->Lengths[k]};
  }

 private:
  static constexpr size_t kBlockNames = 256, kNameUnits = 16;
  struct TBlock {
    std::array<char16_t, kBlockNames * kNameUnits> Units;
    std::array<uint8_t, kBlockNames> Lengths;
  };

  const TBlock* MakeBlock(size_t ABlock) {
    std::lock_guard<std::mutex> lock(FMutex);
    // Another thread may have made the block while this one waited for the lock. The mutex already
    // orders the two, so a relaxed load is enough.
    if (const TBlock* made = FBlocks[ABlock].load(std::memory_order_relaxed)) return made;
    auto* block = new TBlock;
    for (size_t k = 0; k < kBlockNames; ++k) {
      std::array<char16_t, 16> buffer;
      const std::u16string_view name = UnnamedGlyphName(static_cast<int32_t>(ABlock * kBlockNames + k), buffer);
      std::copy(name.begin(), name.end(), block->Units.begin() + static_cast<std::ptrdiff_t>(k * kNameUnits));
      block->Lengths[k] = static_cast<uint8_t>(name.size());
    }
    // Published after the last name is written; an earlier store would let readers without the
    // lock see half a block.
    FBlocks[ABlock].store(block, std::memory_order_release);
    return block;
  }

  std::array<std::atomic<const TBlock*>, kCount / kBlockNames> FBlocks{};
  std::mutex FMutex;
};

// Never freed: entries of fonts that live until the process ends refer to the names.
TUnnamedGlyphNames& UnnamedGlyphNames() {
  static auto* names = new TUnnamedGlyphNames;
  return *names;
}

// The width rounded up, within +-1e9; 0 for a width that is no number.
int32_t CeiledWidth(double AWidth) {
  constexpr double kLimit = 1e9;
  // A NaN fails both comparisons and falls through to the test below.
  if (AWidth > -kLimit && AWidth < kLimit) {
    const auto whole = static_cast<int32_t>(AWidth);  // toward zero
    // Truncation has already rounded negative widths up: 500.2 becomes 501 and -500.7 becomes
    // -500.
    return whole < AWidth ? whole + 1 : whole;
  }
  if (std::isnan(AWidth) || std::isinf(AWidth)) return 0;
  return static_cast<int32_t>(AWidth < 0 ? -kLimit : kLimit);
}

void AppendCodePoint(UnicodeString& AText, int32_t AValue) {
  // 0x1F600 is written as D83D DE00. A negative value or one beyond 0x10FFFF appends nothing.
  if (AValue > 0xFFFF && AValue <= 0x10FFFF) {
    AText += static_cast<char16_t>(0xD800 + ((AValue - 0x10000) >> 10));
    AText += static_cast<char16_t>(0xDC00 + ((AValue - 0x10000) & 0x3FF));
  } else if (AValue >= 0 && AValue <= 0xFFFF) {
    AText += static_cast<char16_t>(AValue);
  }
}

// No ASCII character is a ligature, and most text is ASCII.
bool IsAscii(int32_t AUnicode) { return AUnicode >= 0 && AUnicode < 0x80; }

}  // namespace

// ---------------------------------------------------------------- charset entries and tables

TCodeList::TCodeList(const TCodeList& AOther) {
  for (int32_t code : AOther) push_back(code);
}

TCodeList::~TCodeList() {
  if (OnHeap()) delete[] FMore;
}

void TCodeList::Grow() {
  auto* more = new int32_t[FCapacity * 2];
  // The codes are copied while begin() and end() still refer to the old storage; only after that
  // may it be freed.
  std::copy(begin(), end(), more);
  if (OnHeap()) delete[] FMore;
  FMore = more;
  FCapacity *= 2;
}

void TCodeList::erase(const int32_t* APosition) {
  int32_t* data = Data();
  // APosition has to point into this list. Its offset from Data() yields the writable pointer to
  // the same element, and the codes behind it move down by one, which keeps their order.
  std::copy(data + (APosition - data) + 1, data + FSize, data + (APosition - data));
  --FSize;
}

bool TCodeList::operator==(const std::vector<int32_t>& AOther) const {
  return std::equal(begin(), end(), AOther.begin(), AOther.end());
}

void TPdfCharsetEntry::RemoveCharCode(int32_t ACode) {
  const auto found = std::find(FCharcodeList.begin(), FCharcodeList.end(), ACode);
  // The first occurrence goes and later ones stay; a code that is not listed changes nothing.
  if (found != FCharcodeList.end()) FCharcodeList.erase(found);
}

void TPdfCharsetEntry::RemoveFontFileCharcode(int32_t ACode) {
  const auto found = std::find(FFontFileCharcodes.begin(), FFontFileCharcodes.end(), ACode);
  if (found != FFontFileCharcodes.end()) FFontFileCharcodes.erase(found);
}

bool TPdfCharsetEntry::ExistsFontfileCharcode(int32_t ACode) const { return FFontFileCharcodes.contains(ACode); }

void TPdfCharsetEntry::Clear() {
  FCharcodeList.clear();
  FFontFileCharcodes.clear();
}

void TCharsetTextStore::Reserve(size_t AUnits) {
  if (AUnits <= FFree) return;
  // What is left of the current block is given up. Earlier blocks stay where they are, so names
  // already handed out remain valid.
  FNext = FBlocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(AUnits)).get();
  FFree = AUnits;
}

char16_t* TCharsetTextStore::TakeBeyondBlock(size_t AUnits) {
  // A long name takes a block of its own and leaves the current one in use.
  if (AUnits > kBlock) return FBlocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(AUnits)).get();
  Reserve(std::max(FBlockSize, AUnits));
  // Each new block doubles the size of the next one up to kBlock, so a small charset takes little
  // memory and a large one few allocations.
  FBlockSize = std::min(FBlockSize * 2, kBlock);
  return Take(AUnits);
}

void TCharsetHashTable::Rehash(size_t ASlots) {
  std::vector<TSlot> old = std::move(FSlots);
  // A key's slot depends on the size of the table, so every key is placed anew. The key -1 marks
  // an empty slot. ASlots has to be a power of two, as RemoveEntry wraps around with the size less
  // one as a mask.
  FSlots.assign(ASlots, TSlot());
  for (const TSlot& slot : old)
    if (slot.Key != -1) FSlots[SlotOf(slot.Key)] = slot;
}

void TCharsetHashTable::GrowDirect(int32_t AKey, size_t AComing) {
  size_t size = std::max(FDirect.size(), kMinDirect);
  while (size <= static_cast<size_t>(AKey)) size *= 2;
  // Beyond the minimum size the array grows only if at least a quarter of it would be filled: 8192
  // places need 2048 entries held or coming. Otherwise the key goes to the slots, and one large
  // key cannot claim a huge array.
  if (size > kMinDirect && size > 4 * (FDirectCount + FCount + AComing)) return;
  FDirect.resize(size);
  // Keys that lay beyond the old array may now fall inside it, where lookups no longer search the
  // slots. All slotted keys are therefore placed again, and Place counts them afresh.
  std::vector<TSlot> slotted = std::move(FSlots);
  FSlots.clear();
  FCount = 0;
  for (const TSlot& slot : slotted)
    if (slot.Key != -1) Place(slot.Key, slot.Entry);
}

void TCharsetHashTable::Place(int32_t AKey, TPdfCharsetEntry* AEntry) {
  if (IsDirect(AKey)) {
    PlaceDirect(AKey, AEntry);
    return;
  }
  // At least half of the slots stay empty, so a probe soon meets a free one and the loop in
  // RemoveEntry ends. With 64 slots the 33rd key causes the doubling to 128.
  if ((FCount + 1) * 2 > FSlots.size()) Rehash(FSlots.empty() ? 64 : FSlots.size() * 2);
  TSlot& slot = FSlots[SlotOf(AKey)];
  // A key that is present already has its entry replaced and is not counted twice.
  if (slot.Key == -1) ++FCount;
  slot = {AKey, AEntry};
}

void TCharsetHashTable::AddBeyondDirect(int32_t AKey, TPdfCharsetEntry* AEntry) {
  // Negative keys cannot index the array and go straight to the slots.
  if (AKey >= 0) GrowDirect(AKey, 1);
  Place(AKey, AEntry);
}

void TCharsetHashTable::Reserve(int32_t AMaxKey, size_t ACount) {
  // Announcing the whole count lets the array grow at once, where single additions of high keys
  // would at first look too sparse and land in the slots.
  if (AMaxKey >= 0 && !IsDirect(AMaxKey)) GrowDirect(AMaxKey, ACount);
}

// The keys after the freed slot move up where their probe sequence allows, so no marker is needed.
void TCharsetHashTable::RemoveEntry(int32_t AKey) {
  if (IsDirect(AKey)) {
    TPdfCharsetEntry*& held = FDirect[static_cast<size_t>(AKey)];
    if (held) --FDirectCount;
    held = nullptr;
    return;
  }
  if (AKey == -1 || FCount == 0) return;
  const size_t mask = FSlots.size() - 1;
  size_t hole = SlotOf(AKey);
  if (FSlots[hole].Key == -1) return;
  --FCount;
  for (size_t next = (hole + 1) & mask; FSlots[next].Key != -1; next = (next + 1) & mask) {
    const size_t home = HomeOf(FSlots[next].Key);
    // The key may fill the hole when its home does not lie cyclically within (hole, next].
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      FSlots[hole] = FSlots[next];
      hole = next;
    }
  }
  // The last hole ends the run; were it left filled, its key would stand in the table twice.
  FSlots[hole] = TSlot();
}

void TCharsetHashTable::Clear() {
  FDirect.clear();
  FDirectCount = 0;
  FSlots.clear();
  FCount = 0;
}

void TUsedMappingHashTable::AddEntry(int32_t AUnicode, int32_t ACharCode, int32_t ANumCharcodeBytes,
                                     int32_t APdfCharWidth, int32_t AFontCharWidth) {
  if (AUnicode == -1) return;
  if (FBuckets.empty()) FBuckets.resize(kBuckets);
  std::vector<TUsedMappingHashEntry>& bucket = FBuckets[BucketOf(AUnicode)];
  bool unique = true;
  // Searched from the newest entry back, and only the newest one of the character is compared. A
  // character used with the codes 65, 1 and 65 again gets three entries, the first alone marked
  // unique, and LookupCharcode then returns the third. Repeating the newest code just updates its
  // widths.
  for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) {
    if (it->Unicode != AUnicode) continue;
    if (it->CharCode == ACharCode) {
      it->PdfCharWidth = APdfCharWidth;
      it->FontCharWidth = AFontCharWidth;
      return;
    }
    unique = false;
    break;
  }
  bucket.push_back({AUnicode, ACharCode, ANumCharcodeBytes, APdfCharWidth, AFontCharWidth, unique});
}

bool TUsedMappingHashTable::LookupCharcode(int32_t AUnicode, TUsedMappingHashEntry& AEntry) const {
  AEntry = TUsedMappingHashEntry();
  if (FBuckets.empty()) return false;
  const std::vector<TUsedMappingHashEntry>& bucket = FBuckets[BucketOf(AUnicode)];
  // The newest entry wins, so a character keeps the code it was last written with.
  for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) {
    if (it->Unicode == AUnicode) {
      AEntry = *it;
      return true;
    }
  }
  return false;
}

void TUsedMappingHashTable::Clear() {
  // The buckets are emptied but not removed, so their memory serves the next entries.
  for (auto& bucket : FBuckets) bucket.clear();
}

// ---------------------------------------------------------------- construction and filling

TPdfEncoding::TPdfEncoding(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)),
      FProgress(std::make_shared<TPdfProgressObject>()) {}

TPdfEncoding::~TPdfEncoding() = default;

TPdfCharsetEntry* TPdfEncoding::AddCharsetEntry() {
  // The place follows from the number of entries: each time kCharsetBlock of them are full, a new
  // block opens. FCharset holds just pointers, so its own growth does not disturb the entries that
  // the hash tables refer to.
  const size_t slot = FCharset.size() % kCharsetBlock;
  if (slot == 0) AddCharsetBlock();
  return FCharset.emplace_back(FCharsetBlocks.back().get() + slot);
}

void TPdfEncoding::ReserveCharset(size_t ACount) {
  FCharset.reserve(FCharset.size() + ACount);
  FCharsetBlocks.reserve(FCharsetBlocks.size() + ACount / kCharsetBlock + 1);
}

void TPdfEncoding::AddCharsetBlock() {
  FCharsetBlocks.push_back(std::make_unique_for_overwrite<TPdfCharsetEntry[]>(kCharsetBlock));
}

TPdfCharsetEntry* TPdfEncoding::AddCffCharsetEntry(const UnicodeString& ACharname, const std::vector<int32_t>& Charcodes,
                                                   int32_t GlyphIndex, int32_t Width, bool IsSpaceChar) {
  TPdfCharsetEntry* entry = AddCharsetEntry();
  entry->SetCharname(FCharsetTexts.Add(ACharname));
  entry->SetGlyphIndex(GlyphIndex);
  entry->SetFontWidth(Width);
  entry->SetIsSpaceChar(IsSpaceChar);
  for (int32_t code : Charcodes) {
    entry->AddFontFileCharcode(code);
    if (!InCodeTable(code)) continue;
    // The table is made with the first code from 0 to 255; until then its count is 0, by which
    // GetBuiltInName sees that there is none. When two glyphs claim a code, the one added later
    // names it.
    if (FBuiltInEncoding.GetCount() == 0) FBuiltInEncoding.SetCount(256);
    FBuiltInEncoding.SetItem(code, ACharname);
  }
  return entry;
}

TPdfCharsetEntry* TPdfEncoding::AddTrueTypeCharsetEntry(std::u16string_view ACharname,
                                                        const std::vector<int32_t>& Charcodes, int32_t GlyphIndex,
                                                        bool HasContours, double Width, bool IsSpaceChar) {
  TPdfCharsetEntry* entry = AddCharsetEntry();
  if (ACharname.empty() && GlyphIndex >= 0 && GlyphIndex < TUnnamedGlyphNames::kCount) {
    // The shared name lives as long as the process, so the entry can refer to it without a copy.
    entry->SetCharname(UnnamedGlyphNames().Name(GlyphIndex), true);
  } else if (ACharname.empty()) {
    std::array<char16_t, 16> name;
    // The name was built in a local buffer and has to be copied before that goes away.
    entry->SetCharname(FCharsetTexts.Add(UnnamedGlyphName(GlyphIndex, name)), true);
  } else {
    entry->SetCharname(FCharsetTexts.Add(ACharname));
  }
  for (int32_t code : Charcodes) entry->AddFontFileCharcode(code);
  entry->SetGlyphIndex(GlyphIndex);
  entry->SetHasContours(HasContours);
  entry->SetIsSpaceChar(IsSpaceChar);
  entry->SetFontWidth(CeiledWidth(Width));
  return entry;
}

void TPdfEncoding::SetCMap(TPdfStream* AStream) {
  // Set before the null test, so a missing stream still makes this a CID font. The overload that
  // takes a name changes nothing when it finds no map.
  FEncodingType = TEncodingType::etCIDFontEncoding;
  if (!AStream) return;
  FCMap = ParsedCMap(CMapStreamText(*AStream));
  FWritingMode = FCMap->GetWritingMode();
  // The reversed map turns a CID back into a character code when GetCharacterEncoding looks for
  // the code to write.
  FReverseCmap = std::make_shared<const TCMap>(FCMap->Reversed());
}

void TPdfEncoding::SetCMap(const UnicodeString& AName) {
  std::shared_ptr<const TCMap> map = ExternalCMaps().GetParsedCMap(AName);
  if (!map) return;
  FEncodingType = TEncodingType::etCIDFontEncoding;
  FCMap = std::move(map);
  FWritingMode = FCMap->GetWritingMode();
  FReverseCmap = ExternalCMaps().GetParsedCMap(AName, true);
}

bool TPdfEncoding::ReadToUnicodeCMap(TPdfStream* AStream) {
  // The font's own /ToUnicode map is keyed by character code, the named maps of SetToUnicodeMap by
  // CID. GetUnicode chooses its key by this flag.
  FToUnicodeMapsCharcode = true;
  if (!AStream) return false;
  FPdfToUniCodeMap = ParsedCMap(CMapStreamText(*AStream));
  FPdfReverseToUnicodeMap = std::make_shared<const TCMap>(FPdfToUniCodeMap->Reversed());
  return true;
}

void TPdfEncoding::SetToUnicodeMap(const UnicodeString& AName) {
  FToUnicodeMapsCharcode = false;
  if (std::shared_ptr<const TCMap> map = ExternalCMaps().GetParsedCMap(AName)) FPdfToUniCodeMap = std::move(map);
}

void TPdfEncoding::SetReverseUnicodeMap(const UnicodeString& AName) {
  if (std::shared_ptr<const TCMap> map = ExternalCMaps().GetParsedCMap(AName, true))
    FPdfReverseToUnicodeMap = std::move(map);
}

void TPdfEncoding::SetPdfCIDCharacterWidths(const TCIDWidths& AWidths) {
  // The first widths given stay: a further call does nothing while any are held, whereas the two
  // setters below replace theirs.
  if (FPdfCIDWidths.Count() > 0) return;
  FPdfCIDWidths.Assign(AWidths);
  FPdfCIDWidths.SortByEntry();
}

void TPdfEncoding::SetFontCIDCharacterWidths(const TCIDWidths& AWidths) {
  FFontCIDWidths.Assign(AWidths);
  FFontCIDWidths.SortByEntry();
}

void TPdfEncoding::SetFontAdjustCIDCharacterWidths(const TCIDWidths& AWidths) {
  FFontAdjustCIDWidths.Assign(AWidths);
  FFontAdjustCIDWidths.SortByEntry();
}

void TPdfEncoding::SetInstalledFont(const UnicodeString& AFontname) {
  if (!GetSystemFonts().IsOpenTypeFont(AFontname)) return;  // the installed font's tables are not kept yet
}

// ---------------------------------------------------------------- reading direction

int32_t TPdfEncoding::GetCID(int32_t ACharcode) const {
  if (FIsCidKeyed || !FCMap) return ACharcode;
  return FCMap->GetMappedCharCode(ACharcode);
}

// Values beyond the last code point give none, except the mark of a replacement glyph without one. A
// target of U+FFFD stays one: the code itself would read as a character the glyph does not show.
int32_t TPdfEncoding::ToUnicodeValue(int32_t ACode) const {
  const int32_t value = FPdfToUniCodeMap ? FPdfToUniCodeMap->GetMappedCharCode(ACode) : -1;
  return value > 0x10FFFF && value != kUnmappedReplacementUnicode ? -1 : value;
}

int32_t TPdfEncoding::KnownToUnicodeValue(int32_t ACode) const {
  const int32_t value = ToUnicodeValue(ACode);
  return ShowsNoCharacter(value) ? -1 : value;
}

bool TPdfEncoding::GetUnicode(int32_t ACharcode, int32_t ACID, int32_t& AUnicode) const {
  const TPdfCharsetEntry* entry = FCharset.empty() ? nullptr : FCharcodeHashtable.LookupEntry(ACID);
  if (FEncodingType == TEncodingType::etCIDFontEncoding && !entry) {
    const int32_t code = FToUnicodeMapsCharcode ? ACharcode : ACID;
    const auto standIn = FStandInOfSpeltCode.empty() ? FStandInOfSpeltCode.end() : FStandInOfSpeltCode.find(code);
    AUnicode = standIn != FStandInOfSpeltCode.end() ? standIn->second : ToUnicodeValue(code);
    return AUnicode != -1;
  }
  return GetGlyphUnicode(entry, ACID, AUnicode);
}

int32_t TPdfEncoding::GetUnicode(int32_t ACharcode, int32_t ACID) const {
  int32_t unicode = -1;
  GetUnicode(ACharcode, ACID, unicode);
  return unicode;
}

UnicodeString TPdfEncoding::GetCharacterName(int32_t Charcode) const {
  const TPdfCharsetEntry* entry = FCharcodeHashtable.LookupEntry(Charcode);
  return entry ? UnicodeString(entry->GetCharname()) : UnicodeString();
}

UnicodeString TPdfEncoding::GetCharacterNameForUnicode(int32_t Unicode) {
  // Builds the table by mapped character if need be, which is why this method, unlike
  // GetCharacterName, is not const.
  InitReverseMapping();
  const TPdfCharsetEntry* entry = FUnicodeHashtable.LookupEntry(Unicode);
  return entry ? UnicodeString(entry->GetCharname()) : UnicodeString();
}

const UnicodeString& TPdfEncoding::GetBuiltInName(int32_t ACode) const {
  // Static, so that the reference returned for a font without a built-in encoding stays valid.
  static const UnicodeString none;
  return FBuiltInEncoding.GetCount() == 0 ? none : FBuiltInEncoding.GetItem(ACode);
}

UnicodeString TPdfEncoding::GetCharName(int32_t Charcode) const {
  if (FEncodingType != TEncodingType::etSimpleFontEncoding || !InCodeTable(Charcode)) return {};
  return FEncodingArray.GetItem(Charcode);
}

int32_t TPdfEncoding::GetFontCharacterWidth(int32_t ACode) const {
  if (FEncodingType == TEncodingType::etCIDFontEncoding && FCharset.empty()) return FFontCIDWidths.GetCharWidth(ACode);
  const TPdfCharsetEntry* entry = FCharcodeHashtable.LookupEntry(ACode);
  return entry ? entry->GetFontWidth() : 0;
}

int32_t TPdfEncoding::GetAdjustedFontCharacterWidth(int32_t ACode) const {
  return InCodeTable(ACode) ? FAdjustedFontWidths[static_cast<size_t>(ACode)] : 0;
}

double TPdfEncoding::GetAdjustedFontCharacterScale(int32_t ACode) const {
  if (!FDifferentPdfAndFontCharWidth) return 1.0;
  const int32_t pdf = GetPdfCharacterWidth(ACode);
  const int32_t adjusted = GetAdjustedFontCharacterWidth(ACode);
  // A PDF width of 500 over an adjusted width of 400 gives 1.25. A zero on either side means the
  // width is unknown and leaves the glyph unscaled, which also avoids the division by zero.
  return pdf != 0 && adjusted != 0 ? static_cast<double>(pdf) / adjusted : 1.0;
}

void TPdfEncoding::GetVerticalDisplacement(int32_t ACode, int32_t& W1y, int32_t& vx, int32_t& vy) const {
  const int32_t cid = FCMap ? FCMap->GetMappedCharCode(ACode) : ACode;
  vx = GetPdfCharacterWidth(cid);
  vy = FPdfCIDWidths.DefaultVerticalMetrics.Vector;
  W1y = FPdfCIDWidths.DefaultVerticalMetrics.VerticalDisplacement;
}

bool TPdfEncoding::GetTextWidth(const UnicodeString& AText, double AFontSize, double& ATextWidth) {
  ATextWidth = 0;
  int64_t units = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    int32_t unicode = AText[i];
    // A surrogate pair is measured as one character, and the index moves past its second half. A
    // lone half is looked up as it stands.
    if (unicode >= 0xD800 && unicode < 0xDC00 && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] < 0xE000)
      unicode = 0x10000 + ((unicode - 0xD800) << 10) + (AText[++i] - 0xDC00);
    int32_t code = 0, bytes = 0, pdfWidth = 0, fontWidth = 0;
    GetCharacterEncoding(unicode, 0, code, bytes, pdfWidth, fontWidth);
    const int32_t width = fontWidth > 0 ? fontWidth : pdfWidth;
    // A character without a width makes the whole text unmeasurable: the result is false and
    // ATextWidth stays 0. A space is let through and counts as 0.
    if (width <= 0 && unicode != u' ') return false;
    units += std::max(width, 0);
  }
  // Widths are thousandths of the font size: 2500 units at size 12 make 30.
  ATextWidth = static_cast<double>(units) / 1000.0 * AFontSize;
  return true;
}

std::optional<TPdfEncoding::TByteCodeReader> TPdfEncoding::GetByteCodeReader() const {
  const std::span<TPdfCharsetEntry* const> entries = FCharcodeHashtable.DirectEntries();
  // The reader receives bare pointers without lengths, so both tables have to cover all 256 byte
  // values. The pointers also go stale if either table is reallocated, so a reader should be
  // fetched again after a change to the encoding.
  if (FEncodingType == TEncodingType::etCIDFontEncoding || FCMap || FWidths.GetCount() < 256 || entries.size() < 256)
    return std::nullopt;
  return TByteCodeReader(FWidths.Data(), entries.data(), FEncodingType == TEncodingType::etSimpleFontEncoding);
}

int32_t TPdfEncoding::MappedCodeToUnicode(int32_t AMappedCode) {
  InitReverseMapping();
  const TPdfCharsetEntry* entry = FUnicodeHashtable.LookupEntry(AMappedCode);
  return entry ? entry->GetUniCode() : -1;
}

// A /ToUnicode entry with an empty destination (an accent or a piece of a word that another glyph's
// entry spells out), or a glyph whose name calls it a drawing piece: the glyph has no text of its own.
bool TPdfEncoding::GivesNoText(const TPdfCharsetEntry& AEntry) const {
  if (AEntry.GetUniCode() == -1 && NameUnicodeMapper().NamesNoCharacter(AEntry.GetCharname())) return true;
  if (!FPdfToUniCodeMap || AEntry.GetCharcode() < 0) return false;
  // The entries of a CID font carry CIDs, while the map is searched by character code, so the CID
  // is turned back first.
  const int32_t code = FEncodingType == TEncodingType::etCIDFontEncoding ? CodeOfCid(AEntry.GetCharcode()) : AEntry.GetCharcode();
  const TCodeRangeEntry* range = FPdfToUniCodeMap->GetCodeRanges().Lookup(code);
  // This is the range ParseBFChars stores for an empty destination. A code the map does not
  // mention has no range at all and gives false.
  return range && range->MapCode == -1 && range->MapLigature.empty();
}

namespace {

// The units written at the length, with room made for the codes left when they do not fit: the new length.
size_t AppendUnits(UnicodeString& AText, size_t ALength, std::u16string_view AUnits, size_t ACodesLeft) {
  // Keeps one unit free for each code still to come. With five codes, two units written, three
  // letters to add and two codes left, the text grows from 5 to 7.
  if (ALength + AUnits.size() + ACodesLeft > AText.size()) AText.resize(ALength + AUnits.size() + ACodesLeft);
  std::copy(AUnits.begin(), AUnits.end(), AText.begin() + static_cast<std::ptrdiff_t>(ALength));
  return ALength + AUnits.size();
}

// Writes the codes from AFrom on that have no entry or an ASCII character of their own, which none
// of the mapping's tests changes without a /ToUnicode map, up to the first other code: its index.
// A loop of its own, as the whole mapping keeps too much at hand for these codes to stay in registers.
size_t WritePlainCodes(std::u16string_view ACodes, size_t AFrom, std::span<TPdfCharsetEntry* const> ADirect,
                       char16_t* AOut, size_t& ALength) {
  size_t length = ALength, i = AFrom;
  for (; i < ACodes.size(); ++i) {
    const char16_t unit = ACodes[i];
    if (unit >= ADirect.size()) break;
    const TPdfCharsetEntry* entry = ADirect[unit];
    if (!entry) {
      AOut[length++] = unit;
      continue;
    }
    const int32_t unicode = entry->GetUniCode();
    // A value of -1 is not ASCII either, so glyphs without a value also stop the loop and go
    // through the full mapping.
    if (!IsAscii(unicode) || !entry->GetLigatures().empty()) break;
    AOut[length++] = static_cast<char16_t>(unicode);
  }
  ALength = length;
  return i;
}

}  // namespace

UnicodeString TPdfEncoding::MappedCodeStringToUnicodeString(const UnicodeString& MappedCodeStr,
                                                            TCmapToUnicodeMapOptions MapOptions) {
  InitReverseMapping();
  const bool keep_stand_ins = MapOptions.Contains(TCmapToUnicodeMapOption::umoKeepStandInCodes);
  // Taken out of the set so that the later tests for an empty set and for the ligature option
  // alone are not upset by it.
  MapOptions.Exclude(TCmapToUnicodeMapOption::umoKeepStandInCodes);
  const bool all_ligatures = MapOptions == TCmapToUnicodeMapOptions{TCmapToUnicodeMapOption::umoReplaceAllLigatures};
  const TNameUnicodeMapper& names = NameUnicodeMapper();
  // Written through a pointer, as appending unit by unit cost more than looking the codes up. A code
  // gives one unit at most unless it spells letters, so only those make room for the codes left.
  // The length, the pointer and the table's array stay in locals, as the calls in the loop would
  // have them read again for every code.
  const std::u16string_view codes = MappedCodeStr;
  UnicodeString text(codes.size(), u'\0');
  char16_t* out = text.data();
  size_t length = 0;
  const auto append = [&](std::u16string_view AUnits, size_t ACodesLeft) {
    length = AppendUnits(text, length, AUnits, ACodesLeft);
    // The resize may have moved the text, so the pointer has to be fetched again before the next
    // unit is written.
    out = text.data();
  };
  const std::span<TPdfCharsetEntry* const> direct = FUnicodeHashtable.DirectEntries();
  // Without a /ToUnicode map only a glyph of no character value can give no text.
  const bool toUnicodeMap = FPdfToUniCodeMap != nullptr;
  for (size_t i = 0; i < codes.size(); ++i) {
    // Most codes are an ASCII character of their own.
    if (!toUnicodeMap && (i = WritePlainCodes(codes, i, direct, out, length)) == codes.size()) break;
    const char16_t unit = codes[i];
    // Codes beyond the directly indexed array are looked up through the hash slots.
    const TPdfCharsetEntry* entry = unit < direct.size() ? direct[unit] : FUnicodeHashtable.LookupEntry(unit);
    if (!entry) {
      const UnicodeString letters = FSpeltCodeOfStandIn.empty() ? UnicodeString() : LettersOfStandIn(unit);
      if (letters.empty()) out[length++] = unit;
      else append(letters, codes.size() - i - 1);
      continue;
    }
    const int32_t unicode = entry->GetUniCode();
    if (IsAscii(unicode) && !toUnicodeMap && entry->GetLigatures().empty()) {
      out[length++] = static_cast<char16_t>(unicode);
      continue;
    }
    if ((unicode == -1 || toUnicodeMap) && GivesNoText(*entry)) continue;
    const std::u16string_view ligatures = entry->GetLigatures();
    // Known by its made-up code alone: neither letters nor a value say what the glyph shows.
    if (entry->GetIsStandIn() && ligatures.empty() && (unicode < 0 || ShowsNoCharacter(unicode))) {
      // By default the reader gets U+FFFD instead of a made-up code; a caller that has to find the
      // glyph again asks for the code itself.
      out[length++] = keep_stand_ins ? unit : kReplacementCharacter;
      continue;
    }
    const size_t codesLeft = codes.size() - i - 1;
    if (ligatures.empty()) {
      if (unicode == -1) {
        out[length++] = unit;
      } else if (const auto letters = all_ligatures && !IsAscii(unicode) ? names.GetUnicodeLigature(unicode)
                                                                         : std::u16string_view();
                 !letters.empty()) {
        append(letters, codesLeft);
      } else if (unicode >= 0 && unicode <= 0xFFFF) {
        out[length++] = static_cast<char16_t>(unicode);
      } else {
        // Beyond FFFF the character takes two units, one more than was reserved for its code, so
        // it goes through append.
        UnicodeString pair;
        AppendCodePoint(pair, unicode);
        append(pair, codesLeft);
      }
    } else if (MapOptions.Empty()) {
      continue;
    } else if (ligatures.size() > 1 || !all_ligatures) {
      append(ligatures, codesLeft);
    } else {
      // A single unit can itself be a ligature character such as U+FB01, which the name table
      // spells out.
      append(names.GetUnicodeLigature(ligatures[0]), codesLeft);
    }
  }
  // Glyphs that gave no text leave the buffer longer than what was written.
  text.resize(length);
  return text;
}

void TPdfEncoding::InitReverseMapping() {
  if (FReverseMappingInitialized) return;
  FReverseMappingInitialized = true;
  for (const auto& entry : FCharset) {
    // A glyph without an outline is left out unless it is a space, so a search by character does
    // not end at an empty glyph.
    if (!entry->GetHasContours() && !entry->GetIsSpaceChar()) continue;
    // The first entry for a mapped code stays; later glyphs with the same code do not displace it.
    if (!FUnicodeHashtable.LookupEntry(entry->GetMappedCharcode()))
      FUnicodeHashtable.AddEntry(entry->GetMappedCharcode(), entry);
  }
  if (!FIsSymbolFontEncoding) return;
  // Symbol fonts keep their glyphs from F020 to F0FF. Each is also entered under its low byte, so
  // 0x41 finds the glyph at F041 unless another glyph already holds 0x41.
  for (int32_t key = 0xF020; key <= 0xF0FF; ++key) {
    TPdfCharsetEntry* entry = FUnicodeHashtable.LookupEntry(key);
    if (entry && !FUnicodeHashtable.LookupEntry(key & 0xFF)) FUnicodeHashtable.AddEntry(key & 0xFF, entry);
  }
}

// ---------------------------------------------------------------- writing direction

void TPdfEncoding::GetCharacterEncoding(int32_t Unicode, int32_t RequestedCharWidth, int32_t& Charcode,
                                        int32_t& NumCharcodeBytes, int32_t& PdfCharWidth, int32_t& FontCharWidth) {
  InitReverseMapping();
  // All results are set before the first return, so a caller that finds -1 as the code also gets
  // defined widths.
  Charcode = -1;
  NumCharcodeBytes = 1;
  PdfCharWidth = 0;
  FontCharWidth = 0;
  TUsedMappingHashEntry used;
  // A mapping already used is repeated as it was, whatever width is requested now.
  if (FUsedMappingHashTable.LookupCharcode(Unicode, used)) {
    Charcode = used.CharCode;
    NumCharcodeBytes = used.NumCharcodeBytes;
    PdfCharWidth = used.PdfCharWidth;
    FontCharWidth = used.FontCharWidth;
    return;
  }
  if (FEncodingType == TEncodingType::etCIDFontEncoding && FCharset.empty()) {
    // Without entries the reversed /ToUnicode map gives the code, or the character itself serves
    // as one. The CMap then turns the code into the CID under which the widths are stored.
    Charcode = FPdfReverseToUnicodeMap ? FPdfReverseToUnicodeMap->GetMappedCharCode(Unicode) : Unicode;
    int32_t cid = Charcode;
    if (FCMap) {
      cid = FCMap->GetMappedCharCode(Charcode);
      NumCharcodeBytes = FCMap->GetNumCharCodeBytes(int64_t{Charcode});
    }
    FontCharWidth = GetFontCharacterWidth(cid);
    PdfCharWidth = GetPdfCharacterWidth(cid);
    return;
  }
  const int32_t wanted = FIsStandardFont ? 0 : RequestedCharWidth;
  const TPdfCharsetEntry* entry = FUnicodeHashtable.LookupEntry(Unicode);
  int32_t chosen = -1;
  if (entry && wanted != 0) {
    // A code is taken only if its width is less than 50 from the one requested, and the nearest
    // wins. For 500, a code of width 520 is chosen first and then displaced by one of 490; a width
    // of 550 is refused. Codes without a PDF width are passed over.
    int32_t best = 50;
    for (int32_t code : entry->GetCharcodes()) {
      const int32_t width = GetFontCharacterWidth(code);
      if (GetPdfCharacterWidth(code) <= 0 || std::abs(width - wanted) >= best) continue;
      best = std::abs(width - wanted);
      chosen = code;
      FontCharWidth = width;
    }
  } else if (entry) {
    chosen = entry->GetCharcode();
    FontCharWidth = entry->GetFontWidth();
  }
  if (chosen == -1) {
    // An entry without a code may have set the font width above, so it is cleared again.
    FontCharWidth = 0;
    return;
  }
  PdfCharWidth = GetPdfCharacterWidth(chosen);
  // The entries of a CID font hold CIDs. The PDF width is therefore read with chosen before the
  // reversed CMap turns it into the character code that is written.
  Charcode = FReverseCmap ? FReverseCmap->GetMappedCharCode(chosen) : chosen;
  if (FEncodingType == TEncodingType::etCIDFontEncoding && FCMap && Charcode != -1)
    NumCharcodeBytes = FCMap->GetNumCharCodeBytes(int64_t{Charcode});
}

bool TPdfEncoding::IsCharacterMappedInFont(int32_t Unicode) {
  InitReverseMapping();
  if (FCharset.empty()) return FPdfReverseToUnicodeMap && FPdfReverseToUnicodeMap->GetMappedCharCode(Unicode) != -1;
  const TPdfCharsetEntry* entry = FUnicodeHashtable.LookupEntry(Unicode);
  // Glyph 0 is the one shown for missing characters, so it does not count as mapped.
  if (!entry || entry->GetUniCode() == -1 || entry->GetGlyphIndex() <= 0) return false;
  if (!entry->GetHasContours() && entry->GetUniCode() != 32) return false;
  // For a standard font the glyph alone is not enough: the code must also have a width in the
  // font's table.
  if (FIsStandardFont && InCodeTable(entry->GetCharcode())) return FWidths.GetItem(entry->GetCharcode()) > 0;
  return true;
}

bool TPdfEncoding::IsCharacterPdfEncoded(int32_t Unicode, int32_t CharWidth) {
  int32_t code, bytes, pdf_width, font_width;
  GetCharacterEncoding(Unicode, CharWidth, code, bytes, pdf_width, font_width);
  // The font program may have a glyph for which the PDF gives no width, so a code alone does not
  // suffice.
  return code != -1 && pdf_width != 0;
}

void TPdfEncoding::MapCharcodeToUnicode(int32_t Charcode, int32_t Unicode, int32_t FontCharWidth) {
  InitReverseMapping();
  TPdfCharsetEntry* entry = FUnicodeHashtable.LookupEntry(Unicode);
  // Only a character that already has a glyph entry can be given a code; for others the call does
  // nothing.
  if (!entry) return;
  // The entry's own list takes the code only while it is empty, but the table by code gets the new
  // key in either case, so several codes can lead to one glyph.
  if (entry->GetCharcodes().empty()) entry->AddCharCode(Charcode);
  entry->SetFontWidth(FontCharWidth);
  FCharcodeHashtable.AddEntry(Charcode, entry);
  if (FEncodingType == TEncodingType::etSimpleFontEncoding && InCodeTable(Charcode))
    FWidths.SetItem(Charcode, FontCharWidth);
}

void TPdfEncoding::RememberUsedMapping(int32_t Charcode, int32_t NumCharcodeBytes, int32_t Unicode,
                                       int32_t PdfCharWidth, int32_t FontCharWidth) {
  // Fills the table GetCharacterEncoding asks first. The character moves to the front of the
  // arguments here, as it is the key.
  FUsedMappingHashTable.AddEntry(Unicode, Charcode, NumCharcodeBytes, PdfCharWidth, FontCharWidth);
}

}  // namespace vl
