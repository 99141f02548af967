/*
 * Declares in-memory forms of cmap subtables behind a shared base class. The public calls of the
 * base mostly pass straight to protected virtual hooks, so a format overrides what it supports and
 * inherits plain defaults for the rest. A caller loads a subtable from a stream or, for some
 * formats, fills it by hand, then queries, exports or saves it. The format 4 class owns a list of
 * segments that can be edited in place, format 10 reuses the glyph array of format 6, and format
 * 13 derives from format 12.
 */
#pragma once
// cmap subtables: the common base and the formats 0, 2, 4, 6, 8, 10, 12, 13 and 14.
#include <cstdint>
#include <memory>
#include <vector>

#include "Font.Types.h"
#include "KV_Classes.h"

namespace vl {

using TGlyphToCmapCodesMapping = std::vector<std::vector<int32_t>>;

class TCustomCMapItem {
 public:
  virtual ~TCustomCMapItem() = default;

  // The stream must stand just past the 16-bit format word, because the loaders begin with the
  // field after it. The savers of writable formats put that word out themselves.
  void LoadFromStream(TStream& AStream) { DoLoadFromStream(AStream); }
  void SaveToStream(TStream& AStream) { DoSaveToStream(AStream); }
  int32_t CharacterCodeToGlyphIndex(int32_t ACharacterCode) { return DoCharacterCodeToGlyphIndex(ACharacterCode); }
  int32_t GetNumCharCodes() { return DoGetNumCharCodes(); }
  int32_t GetCharCode(int32_t i) { return DoGetCharCode(i); }
  void ExportMapping(TGlyphToCmapCodesMapping& Unicodes, int32_t StartIndex, int32_t EndIndex) {
    DoExportMapping(StartIndex, EndIndex, Unicodes);
  }
  void GlyphIndexToCharcode(int32_t GlyphIndex, std::vector<int32_t>& Charcodes) {
    DoGlyphIndexToCharcode(GlyphIndex, Charcodes);
  }
  bool ExistsCharCodeInRange(int32_t AStartCode, int32_t AEndCode) {
    return DoExistsCharCodeInRange(AStartCode, AEndCode);
  }
  void CalcFirstAndLastChar(int32_t& FirstChar, int32_t& LastChar) { DoCalcFirstAndLastChar(FirstChar, LastChar); }
  // Builds the glyph-to-code map once.
  void InitReverseMapping(int32_t GlyphCount);
  TTrueTypeEncodingType GetEncodingType() const;
  // Formats without a complete writer are left out of a written cmap.
  virtual bool CanBeWritten() const { return true; }

  // Raised by InitReverseMapping after its hook has run; format 4 consults its glyph-to-code cache
  // only while this is set.
  bool FReverseMappingEnabled = false;
  int32_t FPlatformID = 0;
  int32_t FEncodingID = 0;
  uint32_t FTableVersion = 0;
  TCmapFormatType FFormatType = TCmapFormatType::cftFormat0;
  // 32 bits wide because formats 10 and 12 store it so; the 16-bit formats narrow it on saving.
  uint32_t FLanguage = 0;

 protected:
  virtual void DoLoadFromStream(TStream& AStream) = 0;
  virtual void DoSaveToStream(TStream& AStream) = 0;
  virtual int32_t DoCharacterCodeToGlyphIndex(int32_t ACode) = 0;
  virtual int32_t DoGetNumCharCodes() = 0;
  virtual int32_t DoGetCharCode(int32_t) { return 0; }
  virtual void DoInitReverseMapping(int32_t) {}
  virtual bool DoExistsCharCodeInRange(int32_t, int32_t) { return false; }
  // Formats that do not work out their limits report the full 16-bit range, so a caller gets a
  // wide answer and not an empty one.
  virtual void DoCalcFirstAndLastChar(int32_t& FirstChar, int32_t& LastChar) {
    FirstChar = 0;
    LastChar = 0xFFFF;
  }
  virtual void DoGlyphIndexToCharcode(int32_t, std::vector<int32_t>&) {}
  virtual void DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes);
};

class TCMapItemFormat0 : public TCustomCMapItem {
 public:
  TCMapItemFormat0();
  // The glyph comes first, the code second. A uint8_t code cannot leave the 256-entry array, so no
  // check is needed.
  void SetGlyphIndex(uint8_t AGlyphIndex, uint8_t ACharCode) { FGlyphIdArray[ACharCode] = AGlyphIndex; }
  // The highest code of that glyph, 0 when none.
  uint8_t GetGlyphIndex(uint8_t AGlyph) const;

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoCharacterCodeToGlyphIndex(int32_t ACode) override;
  int32_t DoGetNumCharCodes() override { return 256; }
  void DoInitReverseMapping(int32_t) override;
  void DoGlyphIndexToCharcode(int32_t GlyphIndex, std::vector<int32_t>& Charcodes) override;
  void DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) override;

 private:
  int32_t FLength = 0;
  uint8_t FGlyphIdArray[256] = {};
  uint8_t FGlyphToCharcodeMapping[256] = {};
};

// Covers the low bytes from FirstCode to FirstCode + EntryCount - 1. IdDelta is added to nonzero
// entries of the glyph array.
struct TCMap2SubHeader {
  uint16_t FirstCode = 0;
  uint16_t EntryCount = 0;
  int16_t IdDelta = 0;
  int32_t IdRangeOffset = 0;  // byte offset of the first glyph within the glyph array
};

class TCMapItemFormat2 : public TCustomCMapItem {
 public:
  TCMapItemFormat2() { FFormatType = TCmapFormatType::cftFormat2; }

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoCharacterCodeToGlyphIndex(int32_t ACode) override;
  int32_t DoGetNumCharCodes() override { return 2; }
  void DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) override;

 private:
  // Indexed by a byte; holds subheader numbers, already divided by the 8-byte subheader size.
  // Loading sizes FSubHeaders to the largest key plus one.
  uint16_t FSubHeaderKeys[256] = {};
  std::vector<TCMap2SubHeader> FSubHeaders;
  std::vector<uint16_t> FGlyphIdArray;
};

// A range of codes, both ends included. If FGlyphIdArray is empty, the glyph is the code plus
// Delta; otherwise entry 0 belongs to StartCode, and loading gives the array one entry per code.
class TCMapItemFormat4Segment {
 public:
  void SetGlyphIndex(int32_t AIndex, uint16_t AValue);
  uint16_t GetGlyphIndex(int32_t AIndex) const;
  int32_t GetGlyphIndexCount() const { return static_cast<int32_t>(FGlyphIdArray.size()); }
  // A negative count is taken as 0, and entries gained by growing start as 0, meaning no glyph.
  void SetGlyphIndexCount(int32_t Value) { FGlyphIdArray.resize(static_cast<size_t>(Value > 0 ? Value : 0)); }
  void ReadGlyphIndexArray(TStream& AStream);
  void AddCharCode(uint16_t CharCode, uint16_t GlyphIndex);
  void RemoveCharCode(uint16_t CharCode);
  bool AddSegment(TCMapItemFormat4Segment& ACMapItemFormat4Segment);
  int32_t Contains(const TCMapItemFormat4Segment& CMapItemFormat4Segment) const;
  // The glyph of a code inside the segment.
  uint16_t GlyphOf(uint32_t ACode) const;

  std::vector<uint16_t> FGlyphIdArray;
  uint16_t StartCode = 0;
  uint16_t EndCode = 0;
  uint16_t Delta = 0;
  // Kept from the file on load and worked out anew on save. GlyphOf goes by the array and does not
  // read it.
  uint16_t RangeOffset = 0;
};

// Lookups can update FSortedState, so they are not const, and two threads must not run them on one
// object at the same time without a lock.
class TCMapItemFormat4 : public TCustomCMapItem {
 public:
  TCMapItemFormat4() { FFormatType = TCmapFormatType::cftFormat4; }
  void Clear();
  // Appends the segment as it is; the subtable owns it.
  void AddSegment(TCMapItemFormat4Segment* ANewSegment);
  // Refuses (and frees) a segment whose start or end lies inside an existing one.
  bool InsertSegment(TCMapItemFormat4Segment* ANewSegment);
  bool RemoveSegment(int32_t ANum);
  void RemoveSegment(TCMapItemFormat4Segment* ASegment);
  // The list keeps ownership. The pointer lasts until the segment is removed or merged into its
  // neighbour, or the list is cleared, loaded or saved.
  TCMapItemFormat4Segment* GetSegment(int32_t ACharCode);
  int32_t GetGlyphIndex(int32_t CharCode);
  void AddCharCode(int32_t ACharCode, int32_t AGlyphIndex);
  void RemoveCharCode(int32_t ACharCode);
  void CombineSegments();
  // Index is not checked and must lie between 0 and GetCount() - 1.
  TCMapItemFormat4Segment* GetItem(int32_t Index) const { return FSegmentList[static_cast<size_t>(Index)].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FSegmentList.size()); }

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoCharacterCodeToGlyphIndex(int32_t ACode) override;
  int32_t DoGetNumCharCodes() override;
  int32_t DoGetCharCode(int32_t i) override;
  void DoInitReverseMapping(int32_t GlyphCount) override;
  bool DoExistsCharCodeInRange(int32_t AStartCode, int32_t AEndCode) override;
  void DoCalcFirstAndLastChar(int32_t& FirstChar, int32_t& LastChar) override;
  void DoGlyphIndexToCharcode(int32_t GlyphIndex, std::vector<int32_t>& Charcodes) override;
  void DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) override;

 private:
  // Segments before the first one starting at 0xFFFF.
  size_t SearchLimit() const;
  int32_t FindSegmentIndex(uint16_t ACode);
  void BuildSegmentsFromMap(std::vector<int32_t>& AMap);

  // Indexed by glyph: the one code that maps to it, or -1 if there is none or more than one.
  std::vector<int32_t> FGlyphToCharcodeMapping;
  std::vector<std::unique_ptr<TCMapItemFormat4Segment>> FSegmentList;
  // Set when the segments are known to be sorted and disjoint, so lookups may bisect.
  int FSortedState = -1;
};

class TCMapItemFormat6 : public TCustomCMapItem {
 public:
  TCMapItemFormat6() { FFormatType = TCmapFormatType::cftFormat6; }

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoCharacterCodeToGlyphIndex(int32_t ACode) override;
  int32_t DoGetNumCharCodes() override { return 0; }
  void DoGlyphIndexToCharcode(int32_t GlyphIndex, std::vector<int32_t>& Charcodes) override;
  void DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) override;
  // Reads FEntryCount words, so that field has to be set first. Format 10 calls it too, after
  // parsing its own wider header.
  void ReadGlyphs(TStream& AStream);

  uint16_t FFirstCode = 0;
  uint16_t FEntryCount = 0;
  // Entry i belongs to code FFirstCode + i.
  std::vector<uint16_t> FGlyphIdArray;
};

class TCMapItemFormat8 : public TCustomCMapItem {
 public:
  TCMapItemFormat8() { FFormatType = TCmapFormatType::cftFormat8; }
  bool CanBeWritten() const override { return false; }

 protected:
  void DoLoadFromStream(TStream&) override {}
  void DoSaveToStream(TStream&) override {}
  int32_t DoCharacterCodeToGlyphIndex(int32_t) override { return 0; }
  int32_t DoGetNumCharCodes() override { return 0; }
};

class TCMapItemFormat10 : public TCMapItemFormat6 {
 public:
  // The base constructor has already stored cftFormat6, so this assignment has to replace it.
  TCMapItemFormat10() { FFormatType = TCmapFormatType::cftFormat10; }

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoCharacterCodeToGlyphIndex(int32_t) override { return 0; }
};

// Codes from StartCharCode to EndCharCode, both included, map to consecutive glyphs from
// StartGlyphID on.
struct TCMapGroup {
  int32_t StartCharCode = 0;
  int32_t EndCharCode = 0;
  int32_t StartGlyphID = 0;
};

class TCMapItemFormat12 : public TCustomCMapItem {
 public:
  TCMapItemFormat12() { FFormatType = TCmapFormatType::cftFormat12; }
  void AddGroup(const TCMapGroup& AGroup);

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;
  int32_t DoCharacterCodeToGlyphIndex(int32_t ACode) override;
  int32_t DoGetNumCharCodes() override { return 2; }
  void DoExportMapping(int32_t StartIndex, int32_t EndIndex, TGlyphToCmapCodesMapping& Unicodes) override;

  std::vector<TCMapGroup> FGroups;

 private:
  // Stays true while groups arrive in ascending order without overlap, which lets the lookup
  // bisect. A subclass can reach FGroups but not this flag, so it has to add groups through
  // AddGroup.
  bool FGroupsSorted = true;
};

class TCMapItemFormat13 : public TCMapItemFormat12 {
 public:
  TCMapItemFormat13() { FFormatType = TCmapFormatType::cftFormat13; }
  bool CanBeWritten() const override { return false; }
  uint32_t Language = 0;

 protected:
  // The empty body keeps the inherited format 12 reader from running on this format's data.
  void DoLoadFromStream(TStream&) override {}
  void DoSaveToStream(TStream&) override {}
};

class TCMapItemFormat14 : public TCustomCMapItem {
 public:
  TCMapItemFormat14() { FFormatType = TCmapFormatType::cftFormat14; }
  bool CanBeWritten() const override { return false; }

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream&) override {}
  int32_t DoCharacterCodeToGlyphIndex(int32_t) override { return 0; }
  int32_t DoGetNumCharCodes() override { return 0; }
};

}  // namespace vl
