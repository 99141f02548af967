#pragma once
// The per-font mapping between character codes, CIDs, glyphs of the font program, display codes
// and Unicode values, with PDF and font widths, in both directions.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PDF.CIDWidths.h"
#include "PDF.CMap.h"
#include "fonts/FontOCRIntf.h"
#include "pdf/core/PDF.FontInterface.h"
#include "platform/ArrayTypes.h"

namespace vl {

class IFontManager;
class IPdfProgress;
class TPdfObjectManager;
class TPdfStream;

// Unicode of a glyph that a replacement font has but maps to no code: text takes it from the
// original font.
inline constexpr int32_t kUnmappedReplacementUnicode = 0xFFFFFF;

enum class TEncodingType : uint8_t { etUnknownEncoding, etSimpleFontEncoding, etCIDFontEncoding, etType3AsTextEncoding };
enum class TEncodingMapType : uint8_t { emtUnknown, emtCharName, emtUnicode };
enum class T_tt_cmap_type : uint8_t { cmt_unknown, cmt_3_1, cmt_3_0, cmt_1_0 };

// The codes of one glyph, in the order added. Nearly every glyph has one or two, which are kept in
// place: a font of many glyphs allocated two lists per glyph, and the charset of a large font is
// kept small.
class TCodeList {
 public:
  TCodeList() = default;
  TCodeList(const TCodeList& AOther);
  TCodeList& operator=(const TCodeList&) = delete;
  ~TCodeList();

  const int32_t* begin() const { return Data(); }
  const int32_t* end() const { return Data() + FSize; }
  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  int32_t front() const { return Data()[0]; }
  int32_t operator[](size_t AIndex) const { return Data()[AIndex]; }
  void push_back(int32_t ACode) {
    if (FSize == FCapacity) Grow();
    Data()[FSize++] = ACode;
  }
  bool contains(int32_t ACode) const { return std::find(begin(), end(), ACode) != end(); }
  void erase(const int32_t* APosition);
  void clear() { FSize = 0; }
  bool operator==(const std::vector<int32_t>& AOther) const;

 private:
  static constexpr uint32_t kInPlace = 2;
  bool OnHeap() const { return FCapacity > kInPlace; }
  void Grow();  // doubles the room
  const int32_t* Data() const { return OnHeap() ? FMore : FInPlace; }
  int32_t* Data() { return OnHeap() ? FMore : FInPlace; }

  union {
    int32_t FInPlace[kInPlace] = {};
    int32_t* FMore;  // FCapacity codes once there were more than kInPlace
  };
  uint32_t FSize = 0;
  uint32_t FCapacity = kInPlace;
};

// A glyph that the program leaves unnamed is named with this prefix, "_" and the glyph number.
inline constexpr std::u16string_view kUnnamedGlyphPrefix = u"Char";

// One glyph of the font program.
class TPdfCharsetEntry {
 public:
  std::u16string_view GetCharname() const { return FCharname; }
  // Whether the program leaves the glyph unnamed, so that its name is made from the glyph number.
  bool GetIsUnnamed() const { return FIsUnnamed; }
  // The text must outlive the entry, as the charset's names do.
  void SetCharname(std::u16string_view Value, bool AIsUnnamed = false) {
    FCharname = Value;
    FIsUnnamed = AIsUnnamed;
  }
  // The PDF codes (or CIDs) that select the glyph.
  const TCodeList& GetCharcodes() const { return FCharcodeList; }
  int32_t GetCharcode() const { return FCharcodeList.empty() ? -1 : FCharcodeList.front(); }
  void AddCharCode(int32_t ACode) {
    if (!FCharcodeList.contains(ACode)) FCharcodeList.push_back(ACode);
  }
  void RemoveCharCode(int32_t ACode);
  // The codes the font program's own encoding or cmap gives the glyph.
  const TCodeList& GetFontFileCharcodes() const { return FFontFileCharcodes; }
  int32_t GetFirstFontfileCharcode() const { return FFontFileCharcodes.empty() ? -1 : FFontFileCharcodes.front(); }
  void AddFontFileCharcode(int32_t ACode) { FFontFileCharcodes.push_back(ACode); }
  void RemoveFontFileCharcode(int32_t ACode);
  bool ExistsFontfileCharcode(int32_t ACode) const;
  void Clear();

  int32_t GetGlyphIndex() const { return FGlyphIndex; }
  void SetGlyphIndex(int32_t Value) { FGlyphIndex = Value; }
  bool GetHasContours() const { return FHasContours; }
  void SetHasContours(bool Value) { FHasContours = Value; }
  // The display code.
  int32_t GetMappedCharcode() const { return FMappedCharcode; }
  void SetMappedCharcode(int32_t Value) { FMappedCharcode = Value; }
  int32_t GetUniCode() const { return FUniCode; }
  void SetUniCode(int32_t Value) { FUniCode = Value; }
  int32_t GetOcrCode() const { return FOcrCode; }
  void SetOcrCode(int32_t Value) { FOcrCode = Value; }
  int32_t GetFontWidth() const { return FFontWidth; }
  void SetFontWidth(int32_t Value) { FFontWidth = Value; }
  bool GetIsSpaceChar() const { return FIsSpaceChar; }
  void SetIsSpaceChar(bool Value) { FIsSpaceChar = Value; }
  // Whether the display code is a free one that stands in for a character the font does not give.
  bool GetIsStandIn() const { return FIsStandIn; }
  void SetIsStandIn(bool Value) { FIsStandIn = Value; }
  std::u16string_view GetLigatures() const { return FLigatures; }
  // The text must outlive the entry, as the charset's texts do.
  void SetLigatures(std::u16string_view Value) { FLigatures = Value; }

 private:
  std::u16string_view FCharname;
  TCodeList FCharcodeList;
  TCodeList FFontFileCharcodes;
  std::u16string_view FLigatures;
  int32_t FGlyphIndex = -1;
  int32_t FMappedCharcode = -1;
  int32_t FUniCode = -1;
  int32_t FOcrCode = -1;
  int32_t FFontWidth = 0;
  bool FHasContours = true;
  bool FIsSpaceChar = false;
  bool FIsUnnamed = false;
  bool FIsStandIn = false;
};

// Key to charset entry; the entries are not owned. Key -1 is never stored. The keys from 0 up to a
// bound stand at their place in an array, which covers at least 256 keys (all a simple font has) and
// grows while a quarter of it is used: a CID font numbers tens of thousands of glyphs densely. The
// others stand in one flat table with linear probing, as a node per key made a large font slow to
// build and to free.
class TCharsetHashTable {
 public:
  void AddEntry(int32_t AKey, TPdfCharsetEntry* AEntry) {
    if (IsDirect(AKey)) {
      PlaceDirect(AKey, AEntry);
    } else if (AKey != -1) {
      AddBeyondDirect(AKey, AEntry);
    }
  }
  // Room for about ACount keys up to AMaxKey, so that adding them widens the array at most once.
  void Reserve(int32_t AMaxKey, size_t ACount);
  // Inlined also where a large unit has used up the compiler's budget for inlining.
  [[gnu::always_inline]] TPdfCharsetEntry* LookupEntry(int32_t AKey) const;
  // The entries of the keys that stand at their place in the array, null where a key has none.
  std::span<TPdfCharsetEntry* const> DirectEntries() const { return FDirect; }
  void RemoveEntry(int32_t AKey);
  void Clear();
  bool IsEmpty() const { return FDirectCount == 0 && FCount == 0; }

 private:
  static constexpr size_t kMinDirect = 256;
  struct TSlot {
    int32_t Key = -1;
    TPdfCharsetEntry* Entry = nullptr;
  };
  bool IsDirect(int32_t AKey) const { return static_cast<uint32_t>(AKey) < FDirect.size(); }
  size_t HomeOf(int32_t AKey) const;  // the first slot probed for the key
  size_t SlotOf(int32_t AKey) const;
  // Widens the array to the key when it stays used enough with AComing more keys, moving the keys it
  // then covers.
  void GrowDirect(int32_t AKey, size_t AComing);
  void PlaceDirect(int32_t AKey, TPdfCharsetEntry* AEntry) {
    TPdfCharsetEntry*& held = FDirect[static_cast<size_t>(AKey)];
    if (!held) ++FDirectCount;
    held = AEntry;
  }
  void AddBeyondDirect(int32_t AKey, TPdfCharsetEntry* AEntry);
  void Place(int32_t AKey, TPdfCharsetEntry* AEntry);
  void Rehash(size_t ASlots);

  std::vector<TPdfCharsetEntry*> FDirect;
  size_t FDirectCount = 0;  // keys in FDirect
  std::vector<TSlot> FSlots;  // a power of two long, -1 marks a free slot
  size_t FCount = 0;  // keys in FSlots
};

// In the header, as every glyph shown and every character read looks up its entry.
inline size_t TCharsetHashTable::HomeOf(int32_t AKey) const {
  return (static_cast<uint32_t>(AKey) * 0x9E3779B1u) & (FSlots.size() - 1);
}

inline size_t TCharsetHashTable::SlotOf(int32_t AKey) const {
  const size_t mask = FSlots.size() - 1;
  size_t slot = HomeOf(AKey);
  while (FSlots[slot].Key != -1 && FSlots[slot].Key != AKey) slot = (slot + 1) & mask;
  return slot;
}

inline TPdfCharsetEntry* TCharsetHashTable::LookupEntry(int32_t AKey) const {
  if (IsDirect(AKey)) return FDirect[static_cast<size_t>(AKey)];
  if (AKey == -1 || FCount == 0) return nullptr;
  return FSlots[SlotOf(AKey)].Entry;
}

struct TUsedMappingHashEntry {
  int32_t Unicode = -1;
  int32_t CharCode = -1;
  int32_t NumCharcodeBytes = 1;
  int32_t PdfCharWidth = 0;
  int32_t FontCharWidth = 0;
  bool IsUniqueMapping = false;
};

// The display codes already written, in 2048 buckets by the low bits of the value.
class TUsedMappingHashTable {
 public:
  static constexpr size_t kBuckets = 2048;

  void AddEntry(int32_t AUnicode, int32_t ACharCode, int32_t ANumCharcodeBytes, int32_t APdfCharWidth,
                int32_t AFontCharWidth);
  // The newest mapping of the value; false, with the defaults, when there is none.
  bool LookupCharcode(int32_t AUnicode, TUsedMappingHashEntry& AEntry) const;
  void Assign(const TUsedMappingHashTable& ASource) { FBuckets = ASource.FBuckets; }
  void Clear();

 private:
  static size_t BucketOf(int32_t AUnicode) { return static_cast<uint32_t>(AUnicode) & (kBuckets - 1); }
  // Oldest first; the buckets are made with the first entry, as most fonts get none.
  std::vector<std::vector<TUsedMappingHashEntry>> FBuckets;
};

// The glyph names and ligature texts of one charset in blocks that stay in place: a font of many
// glyphs allocated a string for every name.
class TCharsetTextStore {
 public:
  // Inlined also where a large unit has used up the compiler's budget for inlining: a font adds every
  // glyph's name.
  [[gnu::always_inline]] std::u16string_view Add(std::u16string_view AName) {
    if (AName.empty()) return {};
    char16_t* text = AName.size() <= FFree ? Take(AName.size()) : TakeBeyondBlock(AName.size());
    std::copy(AName.begin(), AName.end(), text);
    return {text, AName.size()};
  }
  // Room for that many units without a new block.
  void Reserve(size_t AUnits);

 private:
  static constexpr size_t kBlock = 4096;
  char16_t* Take(size_t AUnits) {
    char16_t* text = FNext;
    FNext += AUnits;
    FFree -= AUnits;
    return text;
  }
  char16_t* TakeBeyondBlock(size_t AUnits);
  std::vector<std::unique_ptr<char16_t[]>> FBlocks;
  char16_t* FNext = nullptr;
  size_t FFree = 0;  // units left at FNext
  size_t FBlockSize = 256;  // of the next block; doubles up to kBlock, as most fonts have few glyphs
};

class TPdfEncoding {
 public:
  TPdfEncoding(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfEncoding();
  TPdfEncoding(const TPdfEncoding&) = delete;
  TPdfEncoding& operator=(const TPdfEncoding&) = delete;

  // Filling the charset.
  TPdfCharsetEntry* AddCffCharsetEntry(const UnicodeString& ACharname, const std::vector<int32_t>& Charcodes,
                                       int32_t GlyphIndex, int32_t Width, bool IsSpaceChar);
  TPdfCharsetEntry* AddTrueTypeCharsetEntry(std::u16string_view ACharname, const std::vector<int32_t>& Charcodes,
                                            int32_t GlyphIndex, bool HasContours, double Width, bool IsSpaceChar);
  TPdfCharsetEntry* AddCharsetEntry();
  // Room for that many more entries, so that a font program's glyphs are added without moving the list.
  void ReserveCharset(size_t ACount);

  // Maps and widths. The parsers' EParserError leaves these.
  void SetCMap(TPdfStream* AStream);
  // The predefined CMap of that name; nothing changes when there is none.
  void SetCMap(const UnicodeString& AName);
  bool ReadToUnicodeCMap(TPdfStream* AStream);
  void SetToUnicodeMap(const UnicodeString& AName);
  void SetReverseUnicodeMap(const UnicodeString& AName);
  void SetPdfCIDCharacterWidths(const TCIDWidths& AWidths);
  void SetFontCIDCharacterWidths(const TCIDWidths& AWidths);
  void SetFontAdjustCIDCharacterWidths(const TCIDWidths& AWidths);
  void SetBasefontname(const UnicodeString& Value) { FBaseFontname = Value; }
  void SetStandardFontName(const UnicodeString& Value) { FStandardFontName = Value; }
  // Unicode values by code for codes that neither the ToUnicode map nor the glyph name give one.
  void SetFallbackUnicodes(const std::array<int32_t, 256>& AValues) { FFallbackUnicodes = AValues; }
  // Loads the installed font when the platform reports it as OpenType.
  void SetInstalledFont(const UnicodeString& AFontname);

  // Assigns codes, Unicode values, display codes and widths to the charset, once.
  void InitEncoding(bool IsSubSet);
  void InitReverseMapping();

  // Reading direction. AStrPos counts from 1.
  int32_t GetCharcode(std::string_view AStr, int32_t AStrPos, int32_t& NumCharCodeBytes) const;
  bool MapCharcodeToCID(int32_t ACharcode, int32_t& ACid) const;
  int32_t GetCID(int32_t ACharcode) const;
  bool GetUnicode(int32_t ACharcode, int32_t ACID, int32_t& AUnicode) const;
  int32_t GetUnicode(int32_t ACharcode, int32_t ACID) const;
  struct TCharacterRead {
    int32_t Charcode = 0, NumCharCodeBytes = 1, Unicode = -1, PdfWidth = 0, FontWidth = 0;
  };
  // The code at the position with the Unicode value and both widths of its CID, with one look-up of
  // its glyph: one call for every glyph shown.
  TCharacterRead ReadCharacter(std::string_view AStr, int32_t AStrPos) const;
  // What ReadCharacter gives for a code of one byte, with the tables taken once: for one string, as
  // showing a string adds no glyph and changes no width.
  class TByteCodeReader {
   public:
    TByteCodeReader(const int32_t* AWidths, TPdfCharsetEntry* const* AEntries, bool ACodeWithoutValue)
        : FWidths(AWidths), FEntries(AEntries), FCodeWithoutValue(ACodeWithoutValue) {}
    TCharacterRead Read(uint8_t ACode) const {
      TCharacterRead read;
      read.Charcode = ACode;
      read.PdfWidth = FWidths[ACode];
      const TPdfCharsetEntry* entry = FEntries[ACode];
      if (!entry) return read;
      read.Unicode = entry->GetMappedCharcode();
      if (read.Unicode == -1 && FCodeWithoutValue) read.Unicode = ACode;
      read.FontWidth = entry->GetFontWidth();
      return read;
    }

   private:
    const int32_t* FWidths;
    TPdfCharsetEntry* const* FEntries;
    bool FCodeWithoutValue;  // a glyph without a Unicode value stands for its code
  };
  // Empty where a code can take more than a byte or the tables do not cover every byte.
  std::optional<TByteCodeReader> GetByteCodeReader() const;
  bool HasMultipleByteCharCode() const { return FEncodingType == TEncodingType::etCIDFontEncoding; }
  UnicodeString GetCharacterName(int32_t Charcode) const;
  UnicodeString GetCharacterNameForUnicode(int32_t Unicode);
  UnicodeString GetCharName(int32_t Charcode) const;
  int32_t GetPdfCharacterWidth(int32_t ACode) const;
  int32_t GetFontCharacterWidth(int32_t ACode) const;
  int32_t GetAdjustedFontCharacterWidth(int32_t ACode) const;
  double GetAdjustedFontCharacterScale(int32_t ACode) const;
  void GetVerticalDisplacement(int32_t ACode, int32_t& W1y, int32_t& vx, int32_t& vy) const;
  // The text's width in points by the font's own glyph widths, else by the PDF's; false (width 0)
  // when a character has neither.
  bool GetTextWidth(const UnicodeString& AText, double AFontSize, double& ATextWidth);
  int32_t MappedCodeToUnicode(int32_t AMappedCode);
  int32_t MapWindowsSymbolCodeToUnicode(int32_t /*ACmapCode*/) const { return -1; }
  UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& MappedCodeStr, TCmapToUnicodeMapOptions MapOptions);

  // Writing direction.
  void GetCharacterEncoding(int32_t Unicode, int32_t RequestedCharWidth, int32_t& Charcode, int32_t& NumCharcodeBytes,
                            int32_t& PdfCharWidth, int32_t& FontCharWidth);
  bool IsCharacterMappedInFont(int32_t Unicode);
  bool IsCharacterPdfEncoded(int32_t Unicode, int32_t CharWidth);
  void MapCharcodeToUnicode(int32_t Charcode, int32_t Unicode, int32_t FontCharWidth);
  void RememberUsedMapping(int32_t Charcode, int32_t NumCharcodeBytes, int32_t Unicode, int32_t PdfCharWidth,
                           int32_t FontCharWidth);
  void CopyUsedMapping(const TPdfEncoding& ASource) { FUsedMappingHashTable.Assign(ASource.FUsedMappingHashTable); }

  // Glyph recognition.
  void InitOcrDataList(TFontOcrDataList& AFontOcrDataList, bool AUseCID) const;
  void SetFontOcrUnicodes(TFontOcrDataList& AFontOcrDataList);

  // Access.
  int32_t NumCharsetEntries() const { return static_cast<int32_t>(FCharset.size()); }
  TPdfCharsetEntry* GetCharsetEntry(int32_t Index) const { return FCharset.at(static_cast<size_t>(Index)); }
  bool GetInitialized() const { return FInitialized; }
  TEncodingType GetEncodingType() const { return FEncodingType; }
  void SetEncodingType(TEncodingType Value) { FEncodingType = Value; }
  TIntArray& GetWidths() { return FWidths; }
  TStringArray& GetEncodingArray() { return FEncodingArray; }
  // The glyph name that the font program's own encoding gives the code; empty for none.
  const UnicodeString& GetBuiltInName(int32_t ACode) const;
  TCIDWidths& GetPdfCidWidths() { return FPdfCIDWidths; }
  TCIDWidths& GetFontCidWidths() { return FFontCIDWidths; }
  const TCMap* GetCmap() const { return FCMap.get(); }
  const TCMap* GetReverseCmap() const { return FReverseCmap.get(); }
  const TCMap* GetToUnicodeCmap() const { return FPdfToUniCodeMap.get(); }
  const TCMap* GetReverseToUnicodeCmap() const { return FPdfReverseToUnicodeMap.get(); }
  TEncodingMapType GetEncodingMapType() const { return FEncodingMapType; }
  void SetEncodingMapType(TEncodingMapType Value) { FEncodingMapType = Value; }
  bool GetIsFixedPitch() const { return FIsFixedPitch; }
  void SetIsFixedPitch(bool Value) { FIsFixedPitch = Value; }
  T_tt_cmap_type GetTTCmap() const { return FTTCmap; }
  void SetTTCmap(T_tt_cmap_type Value) { FTTCmap = Value; }
  bool GetIsSymbolFontEncoding() const { return FIsSymbolFontEncoding; }
  void SetIsSymbolFontEncoding(bool Value) { FIsSymbolFontEncoding = Value; }
  bool GetIsStandardFont() const { return FIsStandardFont; }
  bool GetIsCidKeyedFont() const { return FIsCidKeyed; }
  void SetIsCidKeyedFont(bool Value) { FIsCidKeyed = Value; }
  TWritingMode GetWritingMode() const { return FWritingMode; }
  bool GetDifferentPdfAndFontCharWidth() const { return FDifferentPdfAndFontCharWidth; }
  bool GetNeedsUnicodeRemap() const { return FNeedsUnicodeRemap; }
  bool GetCanUseUnicodesFromEncoding() const { return FCanUseUnicodesFromEncoding; }
  void SetCanUseUnicodesFromEncoding(bool Value) { FCanUseUnicodesFromEncoding = Value; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }
  std::shared_ptr<IFontManager> GetPdfFontManager() const { return FPdfFontManager.lock(); }

 private:
  using TCodeTable = std::array<int32_t, 256>;

  // Unicode assignment.
  // Whether the font manager asks for the narrower ranges of valid characters.
  bool ChecksWordRanges() const;
  void GetStandardFontUnicodes(TCodeTable& U, TCodeTable& D) const;
  void NameStandardFontUnicodes(TCodeTable& U, TCodeTable& D) const;
  void GetType3FontUnicodes(TCodeTable& U, TCodeTable& D) const;
  void CreateDummyCharSet(TCodeTable& U, const TCodeTable& D);
  void TestCharacterwidthAdjustIsNeeded(bool IsSubSet);
  void AssignUnicodesToCharset();
  void AttachPdfCodes(const TCharsetHashTable& AByFontCode);
  void AddEntriesForNamedCodes(const std::array<bool, 256>& AAttached);
  void GetUnicodesForTrueTypeFonts(TCodeTable& U) const;
  void AssignUnicodesToCharsetByName();
  int32_t GetMyUnicode(int32_t ACode, int32_t ACurrent, bool ANamesCarryWindowsCodes) const;
  const UnicodeString& GlyphNameOfCode(int32_t ACode) const;
  bool NamesCarryWindowsCodes(bool AOnlyUnknownNames) const;
  void AssignUnicodesToCharsetForCidFonts();
  void SplitSharedGlyphs(bool AByFontFileCodes, const std::function<int32_t(int32_t)>& AUnicodeOf);
  void EnterDisplayCode(TCharsetHashTable& H, TPdfCharsetEntry* AEntry, int32_t ACandidate, bool APdfCodeRule);
  bool CompareMappedCharcodes(TPdfCharsetEntry* L, TPdfCharsetEntry* R, int32_t x) const;
  void AssignFreeCharCodes(bool IsSubSet);
  void AssignLigatures();
  void AssignLigatureStandIns();
  // The letters a stand-in of AssignLigatureStandIns spells; empty for any other value.
  UnicodeString LettersOfStandIn(int32_t AValue) const;
  void SetWidthByName();
  void SetWidthForTrueTypeFont();
  void SetWidthForCidFonts();
  void CreateHashTableByCharCode();
  void CheckOcrCodes();
  int32_t ToUnicodeValue(int32_t ACode) const;
  enum class TSymbolFamily : uint8_t { sfNone, sfSymbol, sfDingbats };
  TSymbolFamily SymbolFamily() const;
  // As ToUnicodeValue, but a target that shows no character, U+FFFD or a control, gives none: the
  // glyph's name or a stand-in code tells more.
  int32_t KnownToUnicodeValue(int32_t ACode) const;
  bool GetGlyphUnicode(const TPdfCharsetEntry* AEntry, int32_t ACID, int32_t& AUnicode) const;
  int32_t CodeOfCid(int32_t ACid) const;
  bool GivesNoText(const TPdfCharsetEntry& AEntry) const;

  static constexpr size_t kCharsetBlock = 64;
  void AddCharsetBlock();
  // The entries of FCharset in blocks that stay in place: a font with many glyphs allocated each one.
  std::vector<std::unique_ptr<TPdfCharsetEntry[]>> FCharsetBlocks;
  std::vector<TPdfCharsetEntry*> FCharset;
  TCharsetTextStore FCharsetTexts;
  TCharsetHashTable FCharcodeHashtable;
  TCharsetHashTable FUnicodeHashtable;
  // Kept apart from the entries, as only glyph recognition fills it.
  std::unordered_map<const TPdfCharsetEntry*, TFontCharacterOcrData> FOcrData;
  TUsedMappingHashTable FUsedMappingHashTable;
  // A composite font without glyphs reads a code whose /ToUnicode text is several characters as a
  // value of its own, a stand-in, as a glyph's entry would: by /ToUnicode code, and back.
  std::unordered_map<int32_t, int32_t> FStandInOfSpeltCode, FSpeltCodeOfStandIn;
  TStringArray FEncodingArray{256};
  TStringArray FBuiltInEncoding;  // sized with the first name: most fonts have no program encoding
  TEncodingMapType FEncodingMapType = TEncodingMapType::emtUnknown;
  bool FInitialized = false;
  bool FReverseMappingInitialized = false;
  TEncodingType FEncodingType = TEncodingType::etSimpleFontEncoding;
  TIntArray FWidths{256};
  TCodeTable FAdjustedFontWidths{};
  TCIDWidths FPdfCIDWidths;
  TCIDWidths FFontCIDWidths;
  TCIDWidths FFontAdjustCIDWidths;
  bool FIsSymbolFontEncoding = false;
  bool FIsStandardFont = false;
  bool FIsCidKeyed = false;
  UnicodeString FBaseFontname;
  UnicodeString FStandardFontName;
  bool FIsFixedPitch = false;
  bool FToUnicodeMapsCharcode = false;
  // Shared with the store of predefined CMaps, so never changed.
  std::shared_ptr<const TCMap> FPdfToUniCodeMap;
  std::shared_ptr<const TCMap> FPdfReverseToUnicodeMap;
  std::shared_ptr<const TCMap> FCMap;
  std::shared_ptr<const TCMap> FReverseCmap;
  bool FCanUseUnicodesFromEncoding = true;
  TWritingMode FWritingMode = TWritingMode::wmHorizontal;
  bool FOcrMode = false;
  T_tt_cmap_type FTTCmap = T_tt_cmap_type::cmt_unknown;
  TCodeTable FFallbackUnicodes = [] {
    TCodeTable values;
    values.fill(-1);
    return values;
  }();
  bool FDifferentPdfAndFontCharWidth = false;
  bool FNeedsUnicodeRemap = false;
  TPdfObjectManager* FPdfObjectManager;
  std::weak_ptr<IFontManager> FPdfFontManager;  // the manager owns the fonts
  std::shared_ptr<IPdfProgress> FProgress;
};

// In the header, as every glyph shown reads its code, CID, Unicode value and widths.
inline int32_t TPdfEncoding::GetCharcode(std::string_view AStr, int32_t AStrPos, int32_t& NumCharCodeBytes) const {
  if (FEncodingType != TEncodingType::etCIDFontEncoding || !FCMap) {
    NumCharCodeBytes = 1;
    return AStrPos >= 1 && static_cast<size_t>(AStrPos) <= AStr.size() ? static_cast<uint8_t>(AStr[AStrPos - 1]) : 0;
  }
  const int32_t code = FCMap->GetCharCode(AStr, AStrPos, NumCharCodeBytes);
  NumCharCodeBytes = std::max(NumCharCodeBytes, 1);
  return code;
}

inline bool TPdfEncoding::MapCharcodeToCID(int32_t ACharcode, int32_t& ACid) const {
  ACid = ACharcode;
  if (!FCMap) return true;
  const TCodeRangeEntry* range = FCMap->GetCodeRanges().Lookup(ACharcode);
  if (!range) return false;
  ACid = range->TargetOf(ACharcode);
  return true;
}

inline int32_t TPdfEncoding::GetPdfCharacterWidth(int32_t ACode) const {
  if (FEncodingType == TEncodingType::etCIDFontEncoding) return FPdfCIDWidths.GetCharWidth(ACode);
  return ACode >= 0 && ACode <= 255 ? FWidths.GetItem(ACode) : 0;
}

inline bool TPdfEncoding::GetGlyphUnicode(const TPdfCharsetEntry* AEntry, int32_t ACID, int32_t& AUnicode) const {
  AUnicode = AEntry ? AEntry->GetMappedCharcode() : -1;
  if (!AEntry || AUnicode != -1) return AUnicode != -1;
  if (FEncodingType == TEncodingType::etSimpleFontEncoding) AUnicode = ACID;
  return false;
}

[[gnu::always_inline]] inline TPdfEncoding::TCharacterRead TPdfEncoding::ReadCharacter(std::string_view AStr,
                                                                                     int32_t AStrPos) const {
  TCharacterRead read;
  read.Charcode = GetCharcode(AStr, AStrPos, read.NumCharCodeBytes);
  int32_t cid = read.Charcode;
  MapCharcodeToCID(read.Charcode, cid);
  read.PdfWidth = GetPdfCharacterWidth(cid);
  if (FEncodingType == TEncodingType::etCIDFontEncoding && FCharset.empty()) {
    read.Unicode = GetUnicode(read.Charcode, cid);
    read.FontWidth = GetFontCharacterWidth(cid);
    return read;
  }
  const TPdfCharsetEntry* entry = FCharcodeHashtable.LookupEntry(cid);
  if (!entry && FEncodingType == TEncodingType::etCIDFontEncoding) {
    // A CID the embedded program lacks keeps its /ToUnicode text; its advance is the PDF's width.
    read.Unicode = ToUnicodeValue(FToUnicodeMapsCharcode ? read.Charcode : cid);
    read.FontWidth = read.PdfWidth;
    return read;
  }
  GetGlyphUnicode(entry, cid, read.Unicode);
  read.FontWidth = entry ? entry->GetFontWidth() : 0;
  return read;
}

}  // namespace vl
