#pragma once
// CFF Top DICTs, FDArray font DICTs and Private DICTs: fields and defaults, loading of the structures
// their offsets point to, strings, regeneration of the entries, and the per-font layout on save,
// widths and repairs.
#include <cstdint>
#include <memory>
#include <vector>

#include "Font.Cff.Charset.h"
#include "Font.Cff.Dict.h"
#include "KV_Set.h"
#include "KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

enum class TFontDictEntry {
  tdeVersion, tdeNotice, tdeCopyright, tdeFullname, tdeFamilyname, tdeWeight, tdeIsFixesPitch, tdeItalicAngle,
  tdeUnderlinePosition, tdeUnderlineThickness, tdePaintType, tdeCharstringType, tdeUniqueID, tdeBaseFontname,
  tdeFontBBox, tdeFontMatrix, tdeStrokeWidth, tdeXUID, tdeEncoding, tdeCharset, tdeCharStrings, tdePrivate,
  tdeSyntheticBase, tdePostscript, tdeBaseFontBlend, tdeCidFontVersion, tdeCidFontRevision, tdeCidFontType,
  tdeCidCount, tdeUIDBase, tdeFdArray, tdeFdSelect, tdeCidFontName, tdeRosOperator, tdeUnknown
};
using TFontDictEntries = TSet<TFontDictEntry>;

class TCffPrivateDictData : public TCffDictData {
 public:
  TCffPrivateDictData() { Initialize(); }
  void Initialize();
  // False when the local Subrs offset points outside the stream.
  bool LoadFromStream(TStream& stream, int64_t DataLength, uint32_t PrivateDictOffset);
  void SaveToStream(TStream& stream);
  void SaveLocalSubrsToStream(TStream& stream);
  int32_t GetByteSize();
  int32_t GetLocalSubrsByteSize();
  void DoFillDictEntries();
  void CheckAssignedDictEntries();
  bool IsAssigned(int32_t entry) const { return (FAssignedEntries >> entry) & 1u; }

  // Raise "unbekannter private dict Eintrag %d" for entry numbers outside their lists.
  void SetRealProperty(int32_t entry, double value);
  void SetIntProperty(int32_t entry, int32_t value);
  void SetBoolProperty(int32_t entry, bool value);
  void SetDeltaProperty(int32_t entry, const TCffDelta& delta);

  TCffDelta FBlueValues, FOtherBlues, FFamilyBlues, FFamilyOtherBlues;
  double FBlueScale = 0;
  int32_t FBlueShift = 0, FBlueFuzz = 0;
  double FStdHW = 0, FStdVW = 0;
  TCffDelta FStemSnapH, FStemSnapV;
  bool FForceBold = false;
  double FForceBoldThreshold = 0;
  int32_t FLanguagGroup = 0;
  double FExpansionFactor = 0;
  int32_t FInitialRandomSeed = 0;
  uint32_t FLocalSubrsOffset = 0;
  int32_t FDefaultWidthX = 0, FNominalWidthX = 0;
  TCffSubrIndex FLocalSubrs;
  uint32_t FPrivatDictOffset = 0;

 private:
  void Mark(int32_t entry) { FAssignedEntries |= 1u << entry; }
  uint32_t FAssignedEntries = 0;
};

class TCffCidFontIndex;

class TCffFontDictData : public TCffDictData {
 public:
  TCffFontDictData();
  ~TCffFontDictData() override;
  void Initialize();
  // Top DICTs follow their FDArray and FDSelect; font DICTs of an FDArray do not.
  bool LoadFromStream(TStream& stream, int64_t DataLength);
  UnicodeString GetCharname(int32_t code) const { return FCharSet->GetCharnameByCode(code); }
  void DoLoadStrings(const TCffStringIndex& StringIndex);
  void DoSaveStrings(TCffStringIndex& StringIndex);
  void DoFillDictEntries();
  void CheckAssignedDictEntries();
  bool IsEmptyFontBBox() const { return FFontBBox.AllZero(); }

  // Raise "unbekannter top dict Eintrag %d" for entry numbers outside their lists.
  void SetStringProperty(TFontDictEntry entry, const UnicodeString& text);
  void SetIntProperty(TFontDictEntry entry, int32_t value);
  void SetBoolProperty(TFontDictEntry entry, bool value);
  void SetFontBBox(const TIntArray& values);
  void SetFontMatrix(const TRealArray& values);
  bool GetIsCidKeyed() const { return FRosRegistrySID != 0; }
  void SetCidCount(int32_t n);
  // Glyphs, charstring bytes and subroutines loaded, to keep a font set within its data.
  int64_t GetLoadedVolume() const;

  uint16_t FVersionSID = 0, FNoticeSID = 0, FCopyrightSID = 0, FFullnameSID = 0, FFamilynameSID = 0,
           FWeightSID = 0, FPostscriptSID = 0, FBaseFontNameSID = 0;
  int32_t FRosRegistrySID = 0, FRosOrderingSID = 0, FCidFontNameSID = 0;
  uint32_t FCharsetOffset = 0, FCharstringsOffset = 0, FFdArrayOffset = 0, FFdSelectOffset = 0,
           FPrivateDictOffset = 0, FEncodingOffset = 0, FPrivateDictSize = 0;
  UnicodeString FVersion, FNotice, FCopyRight, FFullName, FFamiliyName, FWeight, FPostscript, FBaseFontName;
  bool FIsFixedPitch = false;
  int32_t FItalicAngle = 0, FUnderLinePosition = 0, FUnderLineThickness = 0, FPaintType = 0, FCharStringType = 0;
  TRealArray FFontMatrix{6};
  int32_t FUniqueID = 0;
  TIntArray FFontBBox{4};
  int32_t FStrokeWidth = 0;
  UnicodeString FXUID;
  int32_t FSyntheticBaseFontIndex = -1;
  TCffDelta FBaseFontBlend;
  UnicodeString FRosRegistry, FRosOrdering;
  int32_t FRosSupplement = 0;
  double FCidFontVersion = 0;
  int32_t FCidFontRevision = 0, FCidFontType = 0, FCidCount = -1, FUIDBase = -1;
  UnicodeString FCidFontName;
  bool FHasFontMatrix = false;
  std::unique_ptr<TCffCharSet> FCharSet;
  std::unique_ptr<TCffPrivateDictData> FPrivateDict;
  std::unique_ptr<TCffCidFontIndex> FFdArray;
  std::unique_ptr<TCffFdSelect> FFdSelect;
  TFontDictEntries FAssignedEntries;

 protected:
  virtual bool FollowsFdArray() const { return false; }

 private:
  void ApplyEntry(const TCffDictEntry& entry);
};

class TCffCidDictData : public TCffFontDictData {
 public:
  void LoadStrings(const TCffStringIndex& StringIndex) { DoLoadStrings(StringIndex); }
  void SaveStrings(TCffStringIndex& StringIndex) { DoSaveStrings(StringIndex); }
  void SavePrivateDictToStream(TStream& stream) { FPrivateDict->SaveToStream(stream); }
  void SaveLocalSubrsToStream(TStream& stream) { FPrivateDict->SaveLocalSubrsToStream(stream); }
  // Sets the Private DICT's Subrs offset and returns its byte size.
  int32_t ComputePrivateDictSize(uint32_t LocalSubrsOffset);
  int32_t ComputeLocalSubrsSize() { return FPrivateDict->GetLocalSubrsByteSize(); }
  int32_t GetByteSize(uint32_t PrivateDictOffset);
  void ComputeSubdataOffsets(uint32_t PrivateDictOffset);
  int32_t GetDefaultWidthX() const { return FPrivateDict->FDefaultWidthX; }
  int32_t GetNominalWidthX() const { return FPrivateDict->FNominalWidthX; }
  int32_t GetSubrBias() const { return FPrivateDict->FLocalSubrs.GetBias(); }
};

// An INDEX of DICTs: the Top DICT INDEX and the FDArray.
template <typename TDict>
class TCffDictIndex : public TCffIndexData {
 public:
  void Clear() {
    ClearOffsets();
    FDicts.clear();
  }
  TDict* Add() {
    FDicts.push_back(std::make_unique<TDict>());
    return FDicts.back().get();
  }
  TDict* GetTopDict(int32_t i) const {
    CffCheckListIndex(i, FDicts.size());
    return FDicts[static_cast<size_t>(i)].get();
  }
  int32_t GetCount() const { return static_cast<int32_t>(FDicts.size()); }
  void LoadStrings(const TCffStringIndex& StringIndex) {
    for (const auto& dict : FDicts) dict->LoadStrings(StringIndex);
  }
  void SaveStrings(TCffStringIndex& StringIndex) {
    for (const auto& dict : FDicts) dict->SaveStrings(StringIndex);
  }

 protected:
  // One DICT per item. A Top DICT INDEX raises "Ungültiger private dict Eintrag %d" for an item larger
  // than the stream and fails with a DICT that fails; an FDArray fails with the first and keeps the
  // second. Data loaded beyond the stream's size fails too: DICTs sharing their glyphs or subroutines
  // would copy them without bound.
  bool LoadDicts(TStream& stream, bool top_level) {
    if (!LoadOffsetValues(stream)) return false;
    const int64_t size = stream.GetSize();
    int64_t volume = 0;
    for (int32_t i = 0; i + 1 < GetOffsetCount(); ++i) {
      const int32_t item_size = GetItemByteSize(i);
      if (item_size > size) {
        if (top_level) throw Exception(TranslateFormat(u"Ungültiger private dict Eintrag %d", {i}));
        return false;
      }
      TDict* dict = Add();
      const bool present = item_size > 0 && SeekToItem(stream, i);
      if (!dict->LoadFromStream(stream, present ? item_size : 0) && top_level) return false;
      volume += 1 + dict->GetLoadedVolume();
      if (volume > size) return false;
    }
    SeekBehindData(stream);
    ClearOffsets();
    return true;
  }

  std::vector<std::unique_ptr<TDict>> FDicts;
};

class TCffCidFontIndex : public TCffDictIndex<TCffCidDictData> {
 public:
  void Clear();
  bool LoadFromStream(TStream& stream) { return LoadDicts(stream, false); }
  void SaveToStream(TStream& stream, int64_t AOffset);
  void SaveSubDataToStream(TStream& stream);
  // The FDArray INDEX placed at AOffset with the Private DICTs and Subrs that follow it.
  int32_t GetByteSize(int64_t AOffset);
  void ComputeOffsets(int64_t start);

 private:
  std::vector<uint32_t> FPrivateDictOffsets;
  std::vector<int32_t> FPrivateDictSizes, FLocalSubrsSizes;
};

class TCffTopDictData : public TCffFontDictData {
 public:
  void LoadStrings(const TCffStringIndex& StringIndex);
  void SaveStrings(TCffStringIndex& StringIndex);
  void SaveToStream(TStream& stream) const { TCffDictData::SaveToStream(stream); }

  void ComputeSubdataOffsets(uint32_t start);
  int32_t GetByteSize(uint32_t start);
  int32_t GetSubDataByteSize();
  void SaveSubDataToStream(TStream& stream);
  int32_t GetPrivateDictSize();

  int32_t GetCharsetCount() const { return FCharSet->GetCount(); }
  TCffCharSetEntry* GetCharsetEntry(int32_t i) const { return FCharSet->GetCharsetEntry(i); }
  TCffCharSetEntry* GetCharsetEntryByCharname(const UnicodeString& name) const;
  // The Private DICT that serves glyph i: the font DICT's that FDSelect names in a CID-keyed font.
  const TCffPrivateDictData& GetPrivateDictFor(int32_t i) const;
  int32_t GetDefaultWidthX(int32_t i) const { return GetPrivateDictFor(i).FDefaultWidthX; }
  int32_t GetNominalWidthX(int32_t i) const { return GetPrivateDictFor(i).FNominalWidthX; }
  int32_t GetSubrBias(int32_t i) const { return GetPrivateDictFor(i).FLocalSubrs.GetBias(); }
  TMemoryStream* GetSubrProc(int32_t GlyphIndex, int32_t SubrIndex) const;

  void ComputeCharacterWidths(const TCffSubrIndex& GlobalSubrs);
  bool RepairCharstrings(const TCffSubrIndex& GlobalSubrs);
  void RepairCharcodes();
  void RepairMatrix();
  void RemoveSupplementEncoding() { FCharSet->RemoveSupplementEncoding(); }

 protected:
  bool FollowsFdArray() const override { return true; }

 private:
  int64_t GetCharstringReadBudget(const TCffSubrIndex& GlobalSubrs) const;
  void ComputeType2Widths(const TCffSubrIndex& GlobalSubrs);
  void ComputeType1Widths(const TCffSubrIndex& GlobalSubrs);
};

// Raised when the layout of a font on save does not settle.
inline constexpr int32_t CffMaxLayoutPasses = 32;
[[noreturn]] void RaiseCffLayoutError();

}  // namespace vl
