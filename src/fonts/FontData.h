#pragma once
// A font summary with its list of character code, glyph index and width triples.
#include <cstdint>
#include <memory>
#include <vector>

#include "ArrayTypes.h"
#include "KV_GraphicTypes.h"
#include "KV_Strings.h"

namespace vl {

struct TCharCodeGlyphIndex {
  int32_t FCharcode = 0;
  int32_t FGLyphIndex = 0;
  int32_t FCharWidth = 0;
};

class TCharCodeGlyphIndexList {
 public:
  void Clear() { FCharCodeGlyphIndexList.clear(); }
  void Add(int32_t CharCode, int32_t GlyphIndex, int32_t CharWidth);
  void SortByCharCode();
  void SortByGlyphIndex();
  // Raise EListError for an index outside the list.
  int32_t GetCharCode(int32_t i) const { return Checked(i).FCharcode; }
  int32_t GetGlyphIndex(int32_t i) const { return Checked(i).FGLyphIndex; }
  int32_t GetCharWidth(int32_t i) const { return Checked(i).FCharWidth; }
  void SetCharCode(int32_t i, int32_t ACharCode) { Checked(i).FCharcode = ACharCode; }
  void SetGlyphIndex(int32_t i, int32_t AGlyphIndex) { Checked(i).FGLyphIndex = AGlyphIndex; }
  // Unchecked: the caller keeps the index within the list.
  int32_t GetCharCodeList(int32_t i) const { return FCharCodeGlyphIndexList[static_cast<size_t>(i)]->FCharcode; }
  int32_t GetGlyphIndexList(int32_t i) const { return FCharCodeGlyphIndexList[static_cast<size_t>(i)]->FGLyphIndex; }
  int32_t GetCount() const { return static_cast<int32_t>(FCharCodeGlyphIndexList.size()); }

 private:
  TCharCodeGlyphIndex& Checked(int32_t i) const;
  std::vector<std::unique_ptr<TCharCodeGlyphIndex>> FCharCodeGlyphIndexList;
};

class TFontData {
 public:
  TFontData();
  // Resets the metrics and names; the styles, the widest character and the code list stay.
  void Clear();
  void AddCharcode(int32_t Charcode, int32_t GlyphIndex, int32_t CharWidth) {
    FCharCodeGlyphIndexList.Add(Charcode, GlyphIndex, CharWidth);
  }
  int32_t GetNumCharcodes() const { return FCharCodeGlyphIndexList.GetCount(); }
  TIntArray& GetFontBBox() { return FFontBBox; }
  TCharCodeGlyphIndexList& GetCharCodeGlyphIndexList() { return FCharCodeGlyphIndexList; }

  int32_t FAscent = 0, FDescent = 0, FUPM = 0;
  double FLineGap = 0;
  int32_t FFirstChar = 0, FLastChar = 0;
  UnicodeString FFontName, FFamilyName, FPostscriptName;
  TFontStyles FFontStyles;
  int32_t FWeight = 0;
  bool FIsFixedPitch = false;
  double FItalicAngle = 0;
  int32_t FUnderlinePosition = 0, FUnderlineThickness = 0;
  int32_t FMaxCharWidth = 0;

 private:
  TIntArray FFontBBox;
  TCharCodeGlyphIndexList FCharCodeGlyphIndexList;
};

}  // namespace vl
