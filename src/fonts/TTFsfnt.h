#pragma once
// One sfnt font file in memory: typed core tables, opaque other tables, loading and check-summed saving.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Font.Base.h"
#include "TTFCmapTable.h"
#include "TTFGlyf.h"
#include "TTFName.h"
#include "TTFOS2.h"
#include "TTFPost.h"
#include "TTFTables.h"

namespace vl {

struct TTablesRec {
  uint32_t Tag = 0, CheckSum = 0, Offset = 0, Length = 0;
};

// Tables in the order of writing or by tag; holds references only.
class TFontTableList : public std::vector<TttCustomTable*> {
 public:
  void SortByTableIndex();
  void SortByTableTag();
};

// The code points to keep, one bit each for 0 to 65535.
class TTrueTypeSubsetFontData {
 public:
  void SetUsedUnicodes(const uint8_t* Value);
  bool IsUsed(uint32_t ACode) const { return ACode < 65536 && !FUsedUnicodes.empty() && (FUsedUnicodes[ACode >> 3] >> (ACode & 7)) & 1; }
  std::vector<uint8_t> FUsedUnicodes;
};

class TTrueTypeSfntWrapper : public TCustomFont {
 public:
  TTrueTypeSfntWrapper();
  ~TTrueTypeSfntWrapper() override;

  void Initialize(TOTFOutlineType OutlineType);
  void SetSfntVersion(uint32_t Value);
  uint32_t GetSfntVersion() const { return FSfntVersion; }
  void Clear();
  void Assign(TTrueTypeSfntWrapper& TTFont);
  TttCustomTable* GetTableByTag(uint32_t TableTag) const;
  bool IsTablePresent(uint32_t TableTag) const { return GetTableByTag(TableTag) != nullptr; }
  uint16_t GetTableCount() const { return static_cast<uint16_t>(FTableList.size()); }
  TttCustomTable* GetTable(int32_t Index) const { return FTableList[static_cast<size_t>(Index)]; }
  int32_t UnkownTableCount() const { return static_cast<int32_t>(FUnkownTableList.size()); }
  void RemoveTable(uint32_t TableTag);
  void ClearTableList() { FTableList.clear(); }
  void ClearUnknownTableList();
  bool ExistCmap(int32_t APlatformID, int32_t AEncodingID) const { return FCmap->ExistCmap(APlatformID, AEncodingID); }
  static UnicodeString GetTableName(uint32_t ATag) { return TagToString(ATag); }

  // Loads the installed font, the collection member that the font platform names included.
  bool LoadFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles);
  bool LoadTablesFromSystem(const UnicodeString& AFontname, TFontStyles AFontStyles,
                            const std::vector<uint32_t>& ATableTags);
  bool LoadTablesFromStream(TStream& AStream, const std::vector<uint32_t>& ATableTags);
  int32_t GetFontIndexInTTC(const UnicodeString& AFontname, TFontStyles AFontStyles);
  bool LoadTTC_Font(const UnicodeString& AFontname, TFontStyles AFontStyles);

  // Repair.
  void ValidateTables(TFontStyles AFontStyles);
  // Every glyph parsed and written again: a glyph that does not parse, has no contours or names a glyph
  // the font lacks becomes empty, and a simple glyph's box is that of its points.
  void RewriteGlyphs();
  void ComputeAscentDescentFromGlyphBoundingBox(double& Ascent, double& descent);
  void GetFontMetricParams(TttGlyphMetric& FontGlyphMetrics);

  // Subsets and glyph editing.
  void CreateSubset(const TTrueTypeSubsetFontData& SubsetData);
  int32_t AddGlyph(const std::vector<int32_t>& ACoords, const std::vector<bool>& AOnCurveFlags, int32_t AUnitsPerEM);
  int32_t CopyGlyph(int32_t AGlyphIndex);

  // Whether the "CFF " table holds Type 1 charstrings (CharstringType 1 in font 0's Top DICT).
  bool ContainsType1Charstrings() const;

  bool GetLoadGlyphs() const { return FLoadGlyphs; }
  void SetLoadGlyphs(bool AValue) { FLoadGlyphs = AValue; }
  // Later loads read only these tables besides head, hhea and maxp, every table when the list is empty:
  // a reader of a few tables of a large installed font leaves the rest unread.
  void SetTablesToLoad(std::vector<uint32_t> ATags) { FTablesToLoad = std::move(ATags); }
  // Loads these tables as SetTablesToLoad does and the outlines only where loca's offsets are out of
  // order, for the sorting that changes them: a reader of the offsets alone copies no outlines.
  void LoadTablesSortingOutlines(TStream& AStream, std::vector<uint32_t> ATags);
  uint32_t GetFontIndex() const { return FFontIndex; }
  void SetFontIndex(uint32_t AValue) { FFontIndex = AValue; }
  uint32_t GetFontCount() const { return FFontCount; }
  TOTFOutlineType GetOutlineType() const { return FOutlineType; }

  TttHead* GetHead() const { return FHeadTable.get(); }
  TttName* GetName() const { return FName.get(); }
  TttCmap* GetCmap() const { return FCmap.get(); }
  TttOS_2* GetOS2() const { return FOs_2.get(); }
  TttPost* GetPost() const { return FPost.get(); }
  TttHhea* GetHhea() const { return FHhea.get(); }
  TttMaxp* GetMaxp() const { return FMaxp.get(); }
  TttHmtx* GetHmtx() const { return FHmtx.get(); }
  TttLoca* GetLoca() const { return FLoca.get(); }
  TttGlyf* GetGlyf() const { return FGlyph.get(); }
  TttCFF* GetCFF() const { return FCFF.get(); }

 protected:
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;

 private:
  void InitTableList();
  bool IsCoreTag(uint32_t ATag) const;
  bool IsToLoad(uint32_t ATag) const;
  void LoadTable(TStream& AStream, TttCustomTable& ATable, const std::vector<TTablesRec>& ARecords, int64_t ABase);
  void LoadMetricTables(TStream& AStream, const std::vector<TTablesRec>& ARecords, int64_t ABase, bool AHmtx);
  // The glyphs beyond a short loca table do not exist.
  void LimitGlyphCount(int32_t ACount);
  void PrepareSortTables();
  void WriteFontCheckSum(TStream& AStream);
  void ValidateHeadTable(TFontStyles AFontStyles, const TttGlyphMetric& AMetric);
  void ValidateHHEATable(const TttGlyphMetric& AMetric);
  void ValidateOs2Table(TFontStyles AFontStyles, const TttGlyphMetric& AMetric);
  void ValidatePostTable();
  void ValidateNamesTable();
  void ValidateLocaTable();
  void ValidateVerticalMetrics();
  void ValidateCffGlyphCount();
  void FillMaxpMaxima();
  std::vector<int32_t> GetUsedGlyphIndex(const TTrueTypeSubsetFontData& SubsetData);
  void GetCompositeGlyphIndex(std::vector<int32_t>& AGlyphs);
  void RemoveUnusedGlyphsFromGlyphTable(std::vector<int32_t>& AGlyphs);
  void MinimizeNameTable();
  void AppendGlyphData(const std::string& AGlyph);

  uint32_t FSfntVersion = 0x00010000;
  std::vector<std::unique_ptr<TttUnknownTable>> FUnkownTableList;
  TFontTableList FTableList;
  uint32_t FFontIndex = 0;
  uint32_t FFontCount = 0;
  bool FLoadGlyphs = true;
  std::vector<uint32_t> FTablesToLoad;
  TOTFOutlineType FOutlineType = TOTFOutlineType::otfTrueType;
  std::unique_ptr<TttHead> FHeadTable;
  std::unique_ptr<TttName> FName;
  std::unique_ptr<TttCmap> FCmap;
  std::unique_ptr<TttOS_2> FOs_2;
  std::unique_ptr<TttPost> FPost;
  std::unique_ptr<TttHhea> FHhea;
  std::unique_ptr<TttHmtx> FHmtx;
  std::unique_ptr<TttMaxp> FMaxp;
  std::unique_ptr<TttLoca> FLoca;
  std::unique_ptr<TttGlyf> FGlyph;
  std::unique_ptr<TttCFF> FCFF;
};

// Whether the stream holds an sfnt font or a collection whose first font is one.
bool IsTrueTypeFont(TStream& AStream);
// An sfnt font whose tables (those of the tags, all without tags) lie within the stream: a program cut
// short fails.
bool SfntTablesWithinData(TStream& AStream, const std::vector<uint32_t>& ATags = {});

// The program loaded (cmap errors ignored), changed by AEdit and saved again. Empty when it cannot be
// read or written, or when AEdit declines it by giving false.
std::string RewriteFontProgram(const std::string& AProgram, const std::function<bool(TTrueTypeSfntWrapper&)>& AEdit);

}  // namespace vl
