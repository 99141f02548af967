#pragma once
// The post table: PostScript header values and, in format 2.0, the name of every glyph.
#include <string_view>
#include <vector>

#include "TTFTables.h"

namespace vl {

// A glyph's index into the names and where its name lies in the table's name characters.
struct TGlyphIndexName {
  uint16_t Index = 0;
  uint32_t Start = 0, Length = 0;
};

// The 258 standard Macintosh glyph names, with this system's spellings of four of them.
const UnicodeString& StandardMacGlyphName(int32_t AIndex);

class TttPost : public TttCustomTable {
 public:
  TttPost() { FTableTag = MakeTag("post"); }
  UnicodeString GetGlyphname(int32_t i) const { return UnicodeString(GlyphnameView(i)); }
  // The name without a copy, valid while the names stay unchanged; empty beyond the names.
  std::u16string_view GlyphnameView(int32_t i) const {
    return i >= 0 && i < GetNameCount() ? NameOf(FList[static_cast<size_t>(i)]) : std::u16string_view();
  }
  int32_t GetGlyphIndex(const UnicodeString& AGlyphname) const;
  void AddGlyphName(const UnicodeString& AGlyphName);
  void ClearNames();
  // Leaves the names of the first ACount glyphs.
  void CutNames(int32_t ACount);
  int32_t GetNameCount() const { return static_cast<int32_t>(FList.size()); }
  const TGlyphIndexName& GetEntry(int32_t i) const { return FList[static_cast<size_t>(i)]; }

  uint32_t FVersion = 0x00010000;
  int32_t FItalicAngle = 0;
  int32_t FUnderlinePosition = -100;
  int32_t FUnderlineThickness = 50;
  int32_t FIsFixedPitch = 0;
  int32_t FMinMemType42 = 0, FMaxMemType42 = 0, FMinMemType1 = 0, FMaxMemType1 = 0;
  int32_t FGlyphCount = 0;

 protected:
  void DoInitialize(TOTFOutlineType AOutlineType) override;
  void DoLoadFromStream(TStream& AStream) override;
  void DoSaveToStream(TStream& AStream) override;

 private:
  void LoadFormat20(TStream& AStream, int64_t ATableEnd);
  void SaveFormat20(TStream& AStream);
  std::u16string_view NameOf(const TGlyphIndexName& AEntry) const {
    return {FNameChars.data() + AEntry.Start, AEntry.Length};
  }
  // Appends the name to the names, where the entry then finds it.
  void StoreName(TGlyphIndexName& AEntry, std::u16string_view AName);

  std::vector<TGlyphIndexName> FList;
  // All names one after another, so that a font of many glyphs reads its names without a string each.
  std::u16string FNameChars;
};

}  // namespace vl
