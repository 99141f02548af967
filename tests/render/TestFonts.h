/*
 * Supplies the renderer with fonts whose codes and widths a test can predict. The manager's
 * AddFontResource answers each resource dictionary with a named set, either one fixed by the test
 * or one built by running FontFromDictionary over the /Font entries. A font is then fetched from
 * the set by name and asked, one code at a time, for the code's Unicode value and width out of its
 * Glyphs table. Widths are in thousandths of the font size throughout, except for the space width.
 * TestFontManager picks between this manager and the document's own.
 */
#pragma once
// Test doubles of the font layer: font items that give codes, Unicode values and widths from a
// table, or from the font dictionary's own width entries, and a manager that hands them out.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.Stream.h"
#include "render/PS.CommandList.h"

namespace vl::test {

class TFakeFont : public IFontItem {
 public:
  struct TGlyph {
    int32_t Unicode = 0;
    double Width = 0;
  };

  int32_t CodeBytes = 1;
  TWritingMode WritingMode = TWritingMode::wmHorizontal;
  TPdfFontType FontType = TPdfFontType::ftType1;
  // Also the average width and the basis of the space width, so changing it moves all three.
  double DefaultWidth = 500;
  // Codes missing here give their own value as Unicode and DefaultWidth.
  std::map<int32_t, TGlyph> Glyphs;
  // Not owned; the test must keep the glyph object alive as long as the font is used.
  IType3Glyphs* Type3 = nullptr;
  // A system font standing in for a document font gives that font for its glyphs without Unicode.
  bool IsSystemFont = false;
  std::shared_ptr<IFontItem> Original;

  double GetAscender() override { return 800; }
  double GetDescender() override { return -200; }
  UnicodeString GetBasefontname() override { return u"Fake"; }
  UnicodeString GetWinFontName() override { return u"Fake"; }
  bool GetIsSubset() override { return false; }
  TFontStyles GetFontStyles() override { return {}; }
  bool GetIsFixedPitch() override { return false; }
  double GetAvgWidth() override { return DefaultWidth; }
  // Scaled to a font size of 1, unlike the other widths: 500 becomes 0.5.
  double GetSpaceCharWidth() override { return DefaultWidth / 1000; }
  bool GetHasSpaceChar() override { return true; }
  int32_t GetFontID() override { return 1; }
  UnicodeString MappedCodeStringToUnicodeString(const UnicodeString& S, TCmapToUnicodeMapOptions) override { return S; }
  TPdfFontType GetFonttype() override { return FontType; }
  TWritingMode GetWritingMode() override { return WritingMode; }
  // APosition counts from 1 and is moved past the bytes read, so a caller can call again until the
  // text is used up. With CodeBytes 2, the bytes 01 02 at position 1 give code 258, ABytes 2 and
  // position 3. A lone last byte gives a one-byte code, and a position past the end gives code 0
  // with ABytes 0.
  void GetCharacterInfo(const RawByteString& AText, int32_t& APosition, int32_t& ACharcode, int32_t& ABytes,
                        int32_t& AUnicode, double& APdfWidth, double& AFontWidth) override {
    ACharcode = 0;
    ABytes = 0;
    for (int32_t i = 0; i < CodeBytes && APosition <= static_cast<int32_t>(AText.size()); ++i, ++APosition, ++ABytes)
      ACharcode = ACharcode * 256 + static_cast<uint8_t>(AText[static_cast<size_t>(APosition - 1)]);
    // The unsigned cast above keeps bytes from 128 up positive where char is signed, so they match
    // the table's keys.
    const auto glyph = Glyphs.find(ACharcode);
    AUnicode = glyph != Glyphs.end() ? glyph->second.Unicode : ACharcode;
    // Both widths are equal, so a test sees no difference between the document's width and the
    // font's.
    APdfWidth = AFontWidth = glyph != Glyphs.end() ? glyph->second.Width : DefaultWidth;
  }
  // The same metrics for every code, whatever its width; the advance of -1000 moves down by one
  // font size per glyph.
  void GetVerticalDisplacement(int32_t, double& AW1y, double& AVx, double& AVy) override {
    AW1y = -1000;
    AVx = 1000;
    AVy = 880;
  }
  void RememberUsedMapping(int32_t, int32_t, int32_t, double, double) override {}
  void SetSpaceCharInfo(int32_t, int32_t, double, double) override {}
  bool GetIsSystemFont() override { return IsSystemFont; }
  std::shared_ptr<IFontItem> GetOriginalFont() override { return Original; }
  TType3GlyphCache* GetType3GlyphCache() override { return nullptr; }
  IType3Glyphs* GetType3Glyphs() override { return Type3; }
};

class TFakeFonts : public IFonts {
 public:
  std::map<UnicodeString, std::shared_ptr<IFontItem>> Fonts;

  std::shared_ptr<IFontItem> GetFontByName(const UnicodeString& AName) override {
    // One leading slash is dropped, so "/F1" and "F1" find the same entry; the emptiness test must
    // come before the first character is read.
    UnicodeString name = !AName.empty() && AName[0] == u'/' ? AName.substr(1) : AName;
    const auto found = Fonts.find(name);
    return found != Fonts.end() ? found->second : nullptr;
  }
  int32_t GetCount() override { return static_cast<int32_t>(Fonts.size()); }
  // Items come in the map's key order, not in the order they were added. AIndex must lie between 0
  // and GetCount() - 1, since stepping past the end is undefined.
  std::shared_ptr<IFontItem> GetItem(int32_t AIndex) override {
    auto it = Fonts.begin();
    std::advance(it, AIndex);
    return it->second;
  }
};

// Type 3 glyphs from fixed procedures.
class TFakeType3Glyphs : public IType3Glyphs {
 public:
  TCTM FontMatrix{0.001, 0, 0, 0.001, 0, 0};
  TBounds BBox{0, 0, 1000, 1000};
  double MaxGlyphHeight = 1000;
  // Codes with an entry have a glyph; a null list means no procedure stream.
  std::map<int32_t, TPSObjectList*> Procedures;

  TCTM GetFontMatrix() override { return FontMatrix; }
  TBounds GetBBox() override { return BBox; }
  double GetMaxGlyphHeight() override { return MaxGlyphHeight; }
  TPdfDictionary* GetResourceDict() override { return nullptr; }
  bool GetResourcesInitialized() override { return true; }
  void SetResourcesInitialized(bool) override {}
  bool HasGlyph(int32_t ACode) override { return Procedures.count(ACode) != 0; }
  // Null both for a code without an entry and for an entry holding a null list; HasGlyph tells the
  // two apart. The lists belong to the test.
  TPSObjectList* GetGlyphProcedure(int32_t ACode) override {
    const auto found = Procedures.find(ACode);
    return found != Procedures.end() ? found->second : nullptr;
  }
};

// A font read from its dictionary's width entries: simple fonts by /FirstChar and /Widths, and
// composite fonts as two-byte identity codes with /DW and /W. Unicode is the code itself.
inline std::shared_ptr<TFakeFont> FontFromDictionary(TPdfDictionary& AFont) {
  auto font = std::make_shared<TFakeFont>();
  UnicodeString subtype;
  AFont.LookupName(u"Subtype", subtype);
  if (subtype == u"Type3") font->FontType = TPdfFontType::ftType3;
  if (subtype == u"Type0") {
    font->CodeBytes = 2;
    font->FontType = TPdfFontType::ftType0;
    UnicodeString encoding;
    if (AFont.LookupName(u"Encoding", encoding) && encoding == u"Identity-V") font->WritingMode = TWritingMode::wmVertical;
    TPdfArray* descendants = AFont.LookupArray(u"DescendantFonts");
    TPdfDictionary* cid = descendants ? descendants->GetDictionaryValue(0) : nullptr;
    // A composite font without a usable descendant keeps the default width of 500 and an empty
    // table.
    if (!cid) return font;
    // 1000 is the PDF default for an absent /DW.
    double dw = 1000;
    cid->LookupReal(u"DW", dw);
    font->DefaultWidth = dw;
    TPdfArray* w = cid->LookupArray(u"W");
    // /W mixes two forms: a first code with a list of widths, or a first code, a last code and one
    // width. [10 [500 600] 20 22 700] gives 10 the width 500, 11 the width 600, and 20 to 22 the
    // width 700. The size limit keeps a huge table from filling memory.
    for (int32_t i = 0; w && i + 1 < w->GetCount() && font->Glyphs.size() < 70000;) {
      int32_t first = 0, last = 0;
      double width = 0;
      TPdfArray* list = nullptr;
      if (!w->GetIntValue(i, first)) break;
      if (w->GetArrayValue(i + 1, list) && list) {
        // An entry that is no number is skipped but still counts, so the widths after it keep
        // their codes.
        for (int32_t k = 0; k < list->GetCount(); ++k)
          if (list->GetDoubleValue(k, width)) font->Glyphs[first + k] = {first + k, width};
        i += 2;
      } else if (i + 2 < w->GetCount() && w->GetIntValue(i + 1, last) && w->GetDoubleValue(i + 2, width)) {
        // The second condition cuts a range such as 0 to 2000000000 after 70000 codes.
        for (int32_t c = first; c <= last && c - first < 70000; ++c) font->Glyphs[c] = {c, width};
        i += 3;
      } else {
        // Neither form fits, so reading stops and the widths read so far stay.
        break;
      }
    }
    return font;
  }
  // Simple and Type 3 fonts: codes outside /Widths get /MissingWidth, or 0 without one, in place
  // of the 500 a new font starts with.
  TPdfDictionary* descriptor = AFont.LookupDictionary(u"FontDescriptor");
  double missing = 0;
  if (descriptor) descriptor->LookupReal(u"MissingWidth", missing);
  font->DefaultWidth = missing;
  int32_t first = 0;
  AFont.LookupInteger(u"FirstChar", first);
  // With /FirstChar 32, the /Widths [250 333] give code 32 the width 250 and code 33 the width
  // 333. One-byte codes need no more than 256 entries.
  if (TPdfArray* widths = AFont.LookupArray(u"Widths"))
    for (int32_t i = 0; i < widths->GetCount() && i < 256; ++i) {
      double width = 0;
      if (widths->GetDoubleValue(i, width)) font->Glyphs[first + i] = {first + i, width};
    }
  return font;
}

class TFakeFontManager : public IFontManager {
 public:
  // Given: the set every resource dictionary gets. Empty: one font per entry of /Font.
  std::shared_ptr<TFakeFonts> Fonts;

  std::shared_ptr<IFonts> AddFontResource(TPdfObjResourceDictionary* AResources, int32_t,
                                          std::shared_ptr<IFonts> AInherited) override {
    // The fixed set wins over both the dictionary's own fonts and the inherited ones.
    if (Fonts) return Fonts;
    TPdfDictionary* fontDict = AResources ? AResources->GetFont() : nullptr;
    // Without a /Font dictionary the inherited set itself is handed on, which may be null.
    if (!fontDict) return AInherited;
    auto fonts = std::make_shared<TFakeFonts>();
    // The map is copied, so a font that redefines an inherited name replaces it here and leaves
    // the outer set unchanged.
    if (auto* inherited = dynamic_cast<TFakeFonts*>(AInherited.get())) fonts->Fonts = inherited->Fonts;
    for (const auto& entry : fontDict->GetDictionary()) {
      auto* font = dynamic_cast<TPdfDictionary*>(fontDict->LookupAndResolve(entry.first));
      // An entry that does not resolve to a dictionary is passed over, leaving an inherited font
      // of that name in place.
      if (font) fonts->Fonts[entry.first] = FontFromDictionary(*font);
    }
    return fonts;
  }
};

// The document's font manager once the font layer stands behind it; until then (the plain
// interface is the stand-in) the manager above.
inline bool HasRealFontLayer(const std::shared_ptr<IFontManager>& AManager) {
  if (!AManager) return false;
  const IFontManager& manager = *AManager;
  // On a reference to a polymorphic object typeid gives the object's actual class, so any class
  // derived from IFontManager counts as real, and only a plain IFontManager or null does not.
  return typeid(manager) != typeid(IFontManager);
}

// The fallback has no fixed set, so its fonts are read from the page's own dictionaries.
inline std::shared_ptr<IFontManager> TestFontManager(const std::shared_ptr<IFontManager>& ADocumentManager) {
  if (HasRealFontLayer(ADocumentManager)) return ADocumentManager;
  return std::make_shared<TFakeFontManager>();
}

}  // namespace vl::test
