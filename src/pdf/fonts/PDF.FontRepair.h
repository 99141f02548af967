#pragma once
// Rewrites embedded font programs into fonts the font platform accepts: a cmap and metrics rebuilt
// from the PDF font's codes and widths, a complete name table, a non-empty last glyph, and an
// OpenType wrapper around bare CFF programs.
#include "fonts/FontData.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Set.h"

namespace vl {

class TTrueTypeSfntWrapper;
class TCffFont;

enum class TFontRepairOption : uint8_t {
  fontRepairOption_Cmap,
  fontRepairOption_Hmtx,
  fontRepairOption_Name,
  fontRepairOption_Glyph0Mapping,
  fontRepairOption_AddBulletGlyph,
  fontRepairOption_RemapBulletAndParagraphSign
};
using TFontRepairOptions = TSet<TFontRepairOption>;

class TFontRepair {
 public:
  static TFontRepairOptions AllOptions();

  TFontRepairOptions GetRepairOptions() const { return FRepairOptions; }
  void SetRepairOptions(TFontRepairOptions AValue) { FRepairOptions = AValue; }
  bool GetBulletRemapped() const { return FBulletRemapped; }
  bool GetCmapRepaired() const { return FCmapRepaired; }

  // The stream is rewritten from position 0; an empty stream stays as it is. Load errors other
  // than the cmap's pass on.
  void RepairTrueTypeFont(TMemoryStream& AFontStream, TFontData& AFontData);
  void RepairTrueTypeFont(TMemoryStream& AFontStream);
  void RepairTrueTypeFont(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  void RepairTrueTypeFont(TTrueTypeSfntWrapper& AFont);
  // An OpenType font with PostScript outlines around the CFF program; both streams may be one.
  void WrapCFF(TMemoryStream& ACffStream, TMemoryStream& AFontStream, TFontData& AFontData);

  static TFontStyles GuessFontStyles(TTrueTypeSfntWrapper& AFont);
  static void FillFontData(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  // Letters, digits and punctuation that PostScript names allow; every other character becomes "_".
  static UnicodeString CleanPostscriptName(const UnicodeString& AName);

 private:
  void RemapGlyph0Mapping(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  void AddBulletGlyph(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  void RemapBulletAndParagraphSign(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  void RepairCmap(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  void RepairHmtx(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  void RepairNameTable(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  static void RepairLocaTable(TTrueTypeSfntWrapper& AFont);
  static void RepairCFF(TMemoryStream& ACffStream, TFontData& AFontData, int32_t& AGlyphCount);
  static void RewriteCffTable(TTrueTypeSfntWrapper& AFont, TFontData& AFontData);
  static void RepairCidFontCountMac(TCffFont& ACffFont);
  bool Has(TFontRepairOption AOption) const { return FRepairOptions.Contains(AOption); }

  TFontRepairOptions FRepairOptions;
  bool FBulletRemapped = false;
  bool FCmapRepaired = false;
};

}  // namespace vl
