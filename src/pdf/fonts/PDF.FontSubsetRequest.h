#pragma once
// A request for a new font built from an installed font: which font, whether to embed it, and the
// glyphs the new text will show under which codes.
#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/Font.Cff.h"
#include "fonts/TTFsfnt.h"

namespace vl {

// One glyph the new font shows; -1 marks a value the font manager fills in.
class TPdfTrueTypeFontSubsetGlyphData {
 public:
  TPdfTrueTypeFontSubsetGlyphData(int32_t AGlyphIndex, int32_t AUnicode, int32_t ACharcode, int32_t APdfCharWidth)
      : FGlyphIndex(AGlyphIndex), FUnicode(AUnicode), FCharcode(ACharcode), FPdfCharWidth(APdfCharWidth) {}
  int32_t GetGlyphIndex() const { return FGlyphIndex; }
  int32_t GetUnicode() const { return FUnicode; }
  int32_t GetCharcode() const { return FCharcode; }
  int32_t GetPdfCharWidth() const { return FPdfCharWidth; }
  void SetGlyphIndex(int32_t AValue) { FGlyphIndex = AValue; }
  void SetUnicode(int32_t AValue) { FUnicode = AValue; }
  void SetCharcode(int32_t AValue) { FCharcode = AValue; }
  void SetPdfCharWidth(int32_t AValue) { FPdfCharWidth = AValue; }

 private:
  int32_t FGlyphIndex, FUnicode, FCharcode, FPdfCharWidth;
};

class TPdfTrueTypeFontSubsetGlyphDataList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FGlyphDataList.size()); }
  TPdfTrueTypeFontSubsetGlyphData& GetItem(int32_t AIndex) { return FGlyphDataList.at(static_cast<size_t>(AIndex)); }
  const TPdfTrueTypeFontSubsetGlyphData& GetItem(int32_t AIndex) const {
    return FGlyphDataList.at(static_cast<size_t>(AIndex));
  }
  void AddGlyphInfo1(int32_t AUnicode, int32_t ACharcode, int32_t APdfCharWidth) {
    FGlyphDataList.emplace_back(-1, AUnicode, ACharcode, APdfCharWidth);
  }
  void AddGlyphInfo2(int32_t AUnicode, int32_t ACharcode) { FGlyphDataList.emplace_back(-1, AUnicode, ACharcode, -1); }
  void AddGlyphInfo3(int32_t AGlyphIndex, int32_t ACharcode, int32_t APdfCharWidth) {
    FGlyphDataList.emplace_back(AGlyphIndex, -1, ACharcode, APdfCharWidth);
  }
  void AddGlyphInfo4(int32_t AGlyphIndex, int32_t ACharcode) {
    FGlyphDataList.emplace_back(AGlyphIndex, -1, ACharcode, -1);
  }
  void Clear() { FGlyphDataList.clear(); }
  std::vector<TPdfTrueTypeFontSubsetGlyphData>::iterator begin() { return FGlyphDataList.begin(); }
  std::vector<TPdfTrueTypeFontSubsetGlyphData>::iterator end() { return FGlyphDataList.end(); }
  std::vector<TPdfTrueTypeFontSubsetGlyphData>::const_iterator begin() const { return FGlyphDataList.begin(); }
  std::vector<TPdfTrueTypeFontSubsetGlyphData>::const_iterator end() const { return FGlyphDataList.end(); }

 private:
  std::vector<TPdfTrueTypeFontSubsetGlyphData> FGlyphDataList;
};

class TPdfTrueTypeFontSubsetData {
 public:
  virtual ~TPdfTrueTypeFontSubsetData() = default;

  const UnicodeString& GetFontname() const { return FFontname; }
  void SetFontname(const UnicodeString& AValue) { FFontname = AValue; }
  TFontStyles GetFontStyles() const { return FFontStyles; }
  void SetFontStyles(TFontStyles AValue) { FFontStyles = AValue; }
  bool GetFontEmbedding() const { return FFontEmbedding; }
  void SetFontEmbedding(bool AValue) { FFontEmbedding = AValue; }
  bool GetCreateSubset() const { return FCreateSubset; }
  void SetCreateSubset(bool AValue) { FCreateSubset = AValue; }
  bool GetIsSymbolFont() const { return FIsSymbolFont; }
  void SetIsSymbolFont(bool AValue) { FIsSymbolFont = AValue; }
  TPdfTrueTypeFontSubsetGlyphDataList& GetGlyphDataList() { return FGlyphDataList; }
  const TPdfTrueTypeFontSubsetGlyphDataList& GetGlyphDataList() const { return FGlyphDataList; }
  TTrueTypeSfntWrapper& GetOpenTypeFont() { return *FOpenTypeFont; }
  TCffFont& GetCffFont() { return *FCffFont; }

  // The installed font, loaded once; a failed load is tried again on the next call.
  bool LoadOpenTypeFont();
  // The CFF program of a loaded OpenType font with PostScript outlines.
  bool LoadCffFont();
  bool GetOpenTypeFontLoaded() const { return FOpenTypeFontLoaded; }
  void Clear();

 private:
  UnicodeString FFontname;
  TFontStyles FFontStyles;
  bool FFontEmbedding = false;
  bool FCreateSubset = false;
  TPdfTrueTypeFontSubsetGlyphDataList FGlyphDataList;
  bool FIsSymbolFont = false;
  std::unique_ptr<TTrueTypeSfntWrapper> FOpenTypeFont = std::make_unique<TTrueTypeSfntWrapper>();
  std::unique_ptr<TCffFont> FCffFont = std::make_unique<TCffFont>();
  bool FOpenTypeFontLoaded = false;
  bool FCffFontLoaded = false;
};

// A request for an installed Type 1 font; only the name, styles, symbol flag and codes count.
class TPdfType1FontSubsetData : public TPdfTrueTypeFontSubsetData {};

}  // namespace vl
