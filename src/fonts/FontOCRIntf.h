#pragma once
// Per-glyph records of the recognition of glyphs without a usable Unicode mapping.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "KV_Classes.h"

namespace vl {

struct TFontCharacterOcrData {
  int32_t OcrCode1 = -1;
  float OcrPropability1 = 0;
  int32_t OcrCode2 = -1;
  float OcrPropability2 = 0;
};

class TFontOcrCharacterListItem {
 public:
  const TFontCharacterOcrData& GetCharacterOcrData() const { return FCharacterOcrData; }
  void SetCharacterOcrData(const TFontCharacterOcrData& AValue) { FCharacterOcrData = AValue; }
  TMemoryStream& GetGlyphBitmap() { return FGlyphBitmap; }
  bool GetHasContours() const { return FHasContours; }
  void SetHasContours(bool AValue) { FHasContours = AValue; }
  int32_t GetGlyphIndex() const { return FGlyphIndex; }
  void SetGlyphIndex(int32_t AValue) { FGlyphIndex = AValue; }
  int32_t GetCID() const { return FCID; }
  void SetCID(int32_t AValue) { FCID = AValue; }

 private:
  TFontCharacterOcrData FCharacterOcrData;
  TMemoryStream FGlyphBitmap;
  bool FHasContours = true;
  int32_t FGlyphIndex = -1;
  int32_t FCID = -1;
};

class TFontOcrDataList {
 public:
  void Clear() { FList.clear(); }
  TFontOcrCharacterListItem* Add(int32_t AGlyphIndex, int32_t ACid, bool AHasContours);
  // The first item with that glyph index, or none.
  TFontOcrCharacterListItem* GetByItemByGlyphIndex(int32_t AGlyphIndex) const;
  // Raises EListError for an index outside the list.
  TFontOcrCharacterListItem* GetItem(int32_t i) const;
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  const UnicodeString& GetFontname() const { return FFontname; }
  void SetFontname(const UnicodeString& AValue) { FFontname = AValue; }

 private:
  std::vector<std::unique_ptr<TFontOcrCharacterListItem>> FList;
  UnicodeString FFontname;
};

enum class TFontOCRMode { ocrNone, ocrAskForRemapping, ocrAutomatic };
enum class TFontOcrResult { ocrSuccess, ocrCancel, ocrUseAutomatic };

using TFontOCRMappingEvent = std::function<void(TFontOcrDataList& AFontOcrDataList, TFontOcrResult& OcrResult)>;

class IPdfProgress;

// The glyph recognition service a host supplies; none ships with the system.
class IFontOCR {
 public:
  virtual ~IFontOCR() = default;
  // The list of the program's glyphs belongs to the service and lives until UnloadFontProgram.
  virtual bool LoadFontProgram(TStream& AStream, TFontOcrDataList*& AFontOcrDataList) = 0;
  virtual void UnloadFontProgram() = 0;
  virtual bool LoadMapping(const UnicodeString& AFileName, TFontOcrDataList& AFontOcrDataList) = 0;
  virtual bool RecognizeGlyphs(TFontOcrDataList& AFontOcrDataList) = 0;
  // In the asking mode, after a stored mapping was read and before the user is asked.
  virtual void PrepareLoadedMapping(TFontOcrDataList& AFontOcrDataList) = 0;
  virtual void SaveMapping(TFontOcrDataList& AFontOcrDataList, const UnicodeString& AFileName) = 0;
  virtual void SetProgress(std::shared_ptr<IPdfProgress> AProgress) = 0;
};

}  // namespace vl
