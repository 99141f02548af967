#pragma once
// A CFF font set in memory: header, Name, Top DICT, String and global subroutine INDEXes and the fonts
// they hold; loaded from and saved to CFF data, with widths and repairs over all fonts.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Font.Cff.TopDict.h"

namespace vl {

class TCffTopDictIndex : public TCffDictIndex<TCffTopDictData> {
 public:
  void Clear();
  bool LoadFromStream(TStream& stream) { return LoadDicts(stream, true); }
  void SaveToStream(TStream& stream, int64_t AOffset);
  void SaveSubDataToStream(TStream& stream);
  int32_t GetByteSize(int64_t AOffset);
  UnicodeString GetCharname(int32_t AFontNum, int32_t ACharcode) const;
  TCffTopDictData* GetTopDictList(int32_t i) const { return FDicts[static_cast<size_t>(i)].get(); }
  // Settles the offsets of the INDEX and of every font's sub-data from the start value on.
  void ComputeOffsets(int64_t start);

 private:
  std::vector<uint32_t> FSubdataOffsets;
};

class TCffFont {
 public:
  TCffFont() { Clear(); }
  void Clear();
  // False for data that is no CFF font set or whose INDEXes or DICTs fail to load.
  bool LoadFromStream(TStream& stream);
  // The stream must stand at position 0: every offset is taken from stream positions.
  void SaveToStream(TStream& stream);
  // Writes to a temporary name beside the file and renames it when complete.
  void SaveToFile(const UnicodeString& filename);
  TCffTopDictData* AddFont(const UnicodeString& FontName);

  void ComputeCharacterWidths();
  bool RepairCharstrings();
  void RepairCharcodes();
  void RepairMatrix();
  void RemoveSupplementEncoding();
  void GetFontMatrix(TRealArray& matrix) const;

  UnicodeString GetFontName(int32_t i) const { return FNameIndex.GetFontName(i); }
  void SetFontname(int32_t i, const UnicodeString& name) { FNameIndex.SetFontname(i, name); }
  TCffTopDictData* GetTopDictData(int32_t i) const { return FTopDictIndex.GetTopDict(i); }
  // The first font's weight word ("Bold"); empty without a font.
  UnicodeString WeightWord() const { return GetCount() > 0 ? GetTopDictData(0)->FWeight : UnicodeString(); }
  int32_t GetCount() const { return FNameIndex.GetCount(); }
  uint8_t GetMajor() const { return FMajor; }
  uint8_t GetMinor() const { return FMinor; }
  uint8_t GetHdrSize() const { return FHdrSize; }
  uint8_t GetOffSize() const { return FOffSize; }
  TCffStringIndex& GetStringIndex() { return FStringIndex; }
  TCffTopDictIndex& GetTopDictIndex() { return FTopDictIndex; }
  TCffSubrIndex& GetGlobalSubRoutinesIndex() { return FGlobalSubRoutinesIndex; }
  const TCffSubrIndex& GetGlobalSubRoutinesIndex() const { return FGlobalSubRoutinesIndex; }

 private:
  // Loads from the font's own copy of the stream's bytes.
  bool Load(TStream& stream);

  uint8_t FMajor = 1, FMinor = 0, FHdrSize = 4, FOffSize = 1;
  TCffNameIndex FNameIndex;
  TCffTopDictIndex FTopDictIndex;
  TCffStringIndex FStringIndex;
  TCffSubrIndex FGlobalSubRoutinesIndex;
};

// Loads the stream from position 0 into a font set of its own; exceptions of the load pass through.
bool IsCffFont(TStream& stream);

// The CFF side of an sfnt font's test: the "CFF " table's data holds a font whose first Top DICT
// gives CharstringType 1.
bool CffTableContainsType1Charstrings(std::string_view cff_table);

// The number of glyphs of the first font of a "CFF " table's data; -1 when the data holds no font.
int32_t CffTableGlyphCount(std::string_view cff_table);

}  // namespace vl
