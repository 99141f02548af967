#pragma once
// The cmap table: its subtables by platform and encoding, lookups and subtables built from code lists.
#include <memory>
#include <vector>

#include "FontData.h"
#include "TTFCMap.h"
#include "TTFTables.h"

namespace vl {

class TttCmap : public TttCustomTable {
 public:
  TttCmap() { FTableTag = MakeTag("cmap"); }
  void Clear() { FList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // Raises EListError for an index outside the list.
  TCustomCMapItem* GetItem(int32_t Index) const;
  TCustomCMapItem* GetList(int32_t Index) const { return FList[static_cast<size_t>(Index)].get(); }
  TCustomCMapItem* FindCmap(int32_t APlatformID, int32_t AEncodingID) const;
  bool ExistCmap(int32_t APlatformID, int32_t AEncodingID) const { return FindCmap(APlatformID, AEncodingID); }
  void RemoveCMap(int32_t AIndex);
  void AddCMap(TCustomCMapItem* ACmap) { FList.emplace_back(ACmap); }
  int32_t GetGlyphIndex(int32_t Charcode) const;
  bool ExistsCharacterCodeInRange(int32_t StartCode, int32_t EndCode) const;
  void CalcFirstAndLastChar(int32_t& FirstChar, int32_t& LastChar) const;
  void SortCMAPs();
  void Add_3_1_Map(TCharCodeGlyphIndexList& AList);
  void Add_1_0_Map(TCharCodeGlyphIndexList& AList);
  void AddDummyMap(int32_t NumGlyphs);
  void CreateMappingByGlyphIndex();

  bool FIgnoreErrors = false;

 protected:
  void DoInitialize(TOTFOutlineType) override { Clear(); }
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;

 private:
  std::vector<std::unique_ptr<TCustomCMapItem>> FList;
};

// A new, empty subtable of that format number, or none for an unknown format.
std::unique_ptr<TCustomCMapItem> CreateCMapItem(uint16_t AFormat);

}  // namespace vl
