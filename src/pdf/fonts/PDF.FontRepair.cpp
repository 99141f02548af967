/*
 * Turns font programs taken from a PDF into complete TrueType or OpenType files. A TrueType or
 * OpenType stream is loaded, repaired and written back in place, while a bare CFF program is first
 * repaired and wrapped into newly built tables, then sent through the same table repair. The code
 * list in the font data links the steps: the glyph 0, bullet and paragraph steps change it, and
 * the cmap and hmtx steps write tables from it. Those changes must therefore come before the cmap
 * is written, and the name table after it, because names are stored per cmap subtable.
 */
#include "PDF.FontRepair.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "fonts/Font.Cff.h"
#include "fonts/TTFsfnt.h"
#include "platform/KV_Strings.h"
#include "platform/TempFileManager.h"

namespace vl {

namespace {

constexpr uint32_t kOTTO = 0x4F54544F;
constexpr int32_t kBullet = 183, kPilcrow = 182, kSpace = 32;
constexpr TDateTime kRepairedFontDate = 36526;  // 2000-01-01

bool ContainsAny(const UnicodeString& AText, std::initializer_list<const char16_t*> AWords) {
  return std::any_of(AWords.begin(), AWords.end(), [&](const char16_t* w) { return AText.find(w) != UnicodeString::npos; });
}

// A box value of the wrapped font's head table: values beyond 16 bits wrap as the field stores them.
int16_t HeadBoxValue(double AValue) {
  int64_t value = static_cast<int64_t>(std::trunc(AValue));
  // For example, 40000 becomes -(40000 + 65536) = -105536, whose low 16 bits are stored as 25536.
  if (value > 32767 || value < -32767) value = -(value + 65536);
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

int32_t TruncToInt(double AValue) {
  // The negated test also catches NaN, which fails both comparisons and so gives 0 instead of an
  // undefined conversion.
  if (!(AValue > -2147483648.0 && AValue < 2147483648.0)) return 0;
  return static_cast<int32_t>(std::trunc(AValue));
}

bool HasCode(TCharCodeGlyphIndexList& AList, int32_t ACode) {
  for (int32_t i = 0; i < AList.GetCount(); ++i)
    if (AList.GetCharCodeList(i) == ACode) return true;
  return false;
}

// Reads the names of one platform into the font data.
void ReadNames(TttName& AName, int32_t APlatform, int32_t AEncoding, TFontData& AData) {
  // The table answers names for the selected platform, so the selection must come first. All three
  // names are replaced together.
  AName.SelectPlatformAndEncoding(APlatform, AEncoding);
  AData.FFontName = AName.GetName(TNameType::ntFullFontName);
  AData.FFamilyName = AName.GetName(TNameType::ntFamilyName);
  AData.FPostscriptName = AName.GetName(TNameType::ntPostscriptName);
}

void AddCodesOfSubtable(TTrueTypeSfntWrapper& AFont, TCustomCMapItem* ASubtable, TFontData& AData) {
  const int32_t glyphs = AFont.GetMaxp()->FNumGlyphs;
  if (!ASubtable || glyphs <= 0) return;
  TGlyphToCmapCodesMapping mapping;
  // The mapping is indexed by glyph and holds the codes of each, so a glyph reached by codes 32
  // and 160 adds two entries. Their width is 0, as a cmap knows no widths.
  ASubtable->ExportMapping(mapping, 0, glyphs - 1);
  for (size_t g = 0; g < mapping.size(); ++g)
    for (int32_t code : mapping[g]) AData.AddCharcode(code, static_cast<int32_t>(g), 0);
}

TCustomCMapItem* FirstSubtable(TttCmap& ACmap, std::initializer_list<std::pair<int32_t, int32_t>> APairs) {
  // The pairs are tried in the order given. If none matches, the first subtable serves, and an
  // empty cmap gives nothing.
  for (const auto& [platform, encoding] : APairs)
    if (TCustomCMapItem* item = ACmap.FindCmap(platform, encoding)) return item;
  return ACmap.GetCount() > 0 ? ACmap.GetList(0) : nullptr;
}

constexpr int32_t kCaretSlopeRise = 1000;

TFontStyles StylesOfName(const UnicodeString& AName) {
  TFontStyles styles;
  // The words are searched in the lower-case name, so "Arial-BoldItalic" gives both styles and
  // "Arial" none.
  const UnicodeString name = LowerCase(AName);
  if (ContainsAny(name, {u"bold", u"fett", u"heavy", u"black"})) styles.Include(TFontStyle::fsBold);
  if (ContainsAny(name, {u"italic", u"kursiv"})) styles.Include(TFontStyle::fsItalic);
  return styles;
}

// Italic only for a face whose glyphs lean.
TFontStyles SlantedOnly(TFontStyles AStyles, TTrueTypeSfntWrapper& AFont) {
  // Both the italic angle and the caret slope must be nonzero for the italic style to stay; one
  // zero is enough to remove it.
  if (AFont.GetPost()->FItalicAngle == 0 || AFont.GetHhea()->FCaretSlopeRun == 0) AStyles.Exclude(TFontStyle::fsItalic);
  return AStyles;
}

// A bold face weighs as one: readers of an exported file embolden a face again that does not say it is bold.
// The table validation marks the selection and the head table's style.
void WeighBoldFace(TTrueTypeSfntWrapper& AFont, const TFontStyles& AStyles) {
  TttOS_2& os2 = *AFont.GetOS2();
  // A bold face of weight 400 becomes 700, while one of 600 or more keeps its weight.
  if (AStyles.Contains(TFontStyle::fsBold) && os2.FusWeightClass < 600) os2.FusWeightClass = 700;
}

void LoadSfnt(TMemoryStream& AStream, TTrueTypeSfntWrapper& AFont) {
  // Set before the load, since it is the load that reads the table.
  AFont.GetCmap()->FIgnoreErrors = true;
  AStream.SetPosition(0);
  AFont.LoadFromStream(AStream);
}

}  // namespace

TFontRepairOptions TFontRepair::AllOptions() {
  return {TFontRepairOption::fontRepairOption_Cmap, TFontRepairOption::fontRepairOption_Hmtx,
          TFontRepairOption::fontRepairOption_Name, TFontRepairOption::fontRepairOption_Glyph0Mapping,
          TFontRepairOption::fontRepairOption_AddBulletGlyph,
          TFontRepairOption::fontRepairOption_RemapBulletAndParagraphSign};
}

void TFontRepair::RepairTrueTypeFont(TMemoryStream& AFontStream, TFontData& AFontData) {
  if (AFontStream.GetSize() == 0) return;
  TTrueTypeSfntWrapper font;
  LoadSfnt(AFontStream, font);
  // Runs before the table repair because it can fill in an empty font name, which the names
  // written later are built on.
  if (font.GetOutlineType() == TOTFOutlineType::otfPostscript) RewriteCffTable(font, AFontData);
  RepairTrueTypeFont(font, AFontData);
  font.SaveToStream(AFontStream);
  AFontStream.SetPosition(0);
}

void TFontRepair::RepairTrueTypeFont(TMemoryStream& AFontStream) {
  if (AFontStream.GetSize() == 0) return;
  TTrueTypeSfntWrapper font;
  LoadSfnt(AFontStream, font);
  RepairTrueTypeFont(font);
  font.SaveToStream(AFontStream);
  AFontStream.SetPosition(0);
}

void TFontRepair::RepairTrueTypeFont(TTrueTypeSfntWrapper& AFont) {
  TFontData data;
  // Without data from the document, the codes and names are collected from the font itself, which
  // gives the cmap step a list to write from.
  FillFontData(AFont, data);
  RepairTrueTypeFont(AFont, data);
}

void TFontRepair::RepairTrueTypeFont(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  // Styles set by the caller are overwritten here; the font's own name and tables are asked first.
  AFontData.FFontStyles = GuessFontStyles(AFont);
  // A subset often keeps neither names nor OS/2 styles: the name the document gives it tells its face.
  if (AFontData.FFontStyles.Empty()) AFontData.FFontStyles = SlantedOnly(StylesOfName(AFontData.FFontName), AFont);
  if (AFontData.FFontName.empty()) AFontData.FFontName = AFont.GetName()->GetName(TNameType::ntFullFontName);
  // The name must not stay empty: family, full and, if need be, PostScript name are taken from it.
  if (AFontData.FFontName.empty()) AFontData.FFontName = u"NewFont";
  // The next three steps only edit the code list or add glyphs. The cmap step after them makes the
  // new codes visible in the font.
  if (Has(TFontRepairOption::fontRepairOption_Glyph0Mapping)) RemapGlyph0Mapping(AFont, AFontData);
  if (Has(TFontRepairOption::fontRepairOption_AddBulletGlyph)) AddBulletGlyph(AFont, AFontData);
  if (Has(TFontRepairOption::fontRepairOption_RemapBulletAndParagraphSign)) RemapBulletAndParagraphSign(AFont, AFontData);
  if (Has(TFontRepairOption::fontRepairOption_Cmap)) RepairCmap(AFont, AFontData);
  if (Has(TFontRepairOption::fontRepairOption_Hmtx)) RepairHmtx(AFont, AFontData);
  if (Has(TFontRepairOption::fontRepairOption_Name)) RepairNameTable(AFont, AFontData);
  RepairLocaTable(AFont);
  // The PDF places every glyph itself: layout tables serve no reader, and a broken one makes
  // readers refuse the whole font.
  for (uint32_t tag : {MakeTag("GSUB"), MakeTag("GPOS"), MakeTag("GDEF"), MakeTag("BASE"), MakeTag("JSTF"),
                       MakeTag("kern"), MakeTag("morx"), MakeTag("mort")})
    AFont.RemoveTable(tag);
  TttHead& head = *AFont.GetHead();
  // Read before the validation, so that the choice below rests on the dates the program came with.
  const TDateTime created = head.FCreationDate, modified = head.FModificationDate;
  AFont.ValidateTables(AFontData.FFontStyles);
  WeighBoldFace(AFont, AFontData.FFontStyles);
  // Equal programs give equal files, so that a file written before can be told apart by its bytes.
  const bool dated = created != 0 && std::fabs(created - kHeadDateEpoch) >= 1e-9;
  head.FCreationDate = dated ? created : kRepairedFontDate;
  head.FModificationDate = dated ? modified : kRepairedFontDate;
}

// An OpenType program's CFF goes through the CFF repair as a wrapped one does; one the repair cannot read
// is refused as a wrapped one is.
void TFontRepair::RewriteCffTable(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  TttCFF* table = AFont.GetCFF();
  if (!table || table->GetDataStream().GetSize() == 0) return;
  // The repair works on a copy, so the table keeps its old data if the program cannot be read and
  // the repair raises.
  TMemoryStream cff(table->GetDataStream().Data());
  int32_t glyphs = 0;
  RepairCFF(cff, AFontData, glyphs);
  table->GetDataStream().Data() = cff.Data();
  // The recorded length has to follow the rewritten data.
  table->FLength = static_cast<int32_t>(cff.GetSize());
}

TFontStyles TFontRepair::GuessFontStyles(TTrueTypeSfntWrapper& AFont) {
  TFontStyles styles = StylesOfName(AFont.GetName()->GetName(TNameType::ntFullFontName));
  // The selection bits count only when the name tells no style: bit 1 is italic and 0x20 is bold,
  // so 0x21 gives both. A name with "Bold" gives bold alone, even if the italic bit is set.
  if (styles.Empty()) {
    const int32_t selection = AFont.GetOS2()->FfsSelection;
    if (selection & 1) styles.Include(TFontStyle::fsItalic);
    if (selection & 0x20) styles.Include(TFontStyle::fsBold);
  }
  return SlantedOnly(styles, AFont);
}

void TFontRepair::FillFontData(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  TttName& name = *AFont.GetName();
  TttCmap& cmap = *AFont.GetCmap();
  AFontData.FFontStyles = {};
  TCustomCMapItem* subtable = nullptr;
  // A nonzero Windows ascent serves as the sign of a filled OS/2 table. Such a font is read
  // through its Windows names and subtables first; any other uses the head table's styles and
  // prefers Unicode or Macintosh entries.
  if (AFont.GetOS2()->FusWinAscent != 0) {
    const int32_t selection = AFont.GetOS2()->FfsSelection;
    if (selection & 1) AFontData.FFontStyles.Include(TFontStyle::fsItalic);
    if (selection & 0x20) AFontData.FFontStyles.Include(TFontStyle::fsBold);
    const std::pair<int32_t, int32_t> platforms[] = {{3, 1}, {3, 0}, {1, 0}};
    bool read = false;
    for (const auto& [p, e] : platforms)
      if (!read && name.ExistsEncoding(p, e)) {
        ReadNames(name, p, e, AFontData);
        read = true;
      }
    if (!read) ReadNames(name, 1, 0, AFontData);
    for (const auto& [p, e] : platforms)
      if (AFontData.FFontName.empty() && name.ExistsEncoding(p, e)) ReadNames(name, p, e, AFontData);
    subtable = FirstSubtable(cmap, {{3, 1}, {3, 0}, {0, 3}, {1, 0}});
  } else {
    if (AFont.GetHead()->FMacStyles.Contains(TMacStyle::msBold)) AFontData.FFontStyles.Include(TFontStyle::fsBold);
    if (AFont.GetHead()->FMacStyles.Contains(TMacStyle::msItalic)) AFontData.FFontStyles.Include(TFontStyle::fsItalic);
    if (name.ExistsEncoding(0, 3))
      ReadNames(name, 0, 3, AFontData);
    else
      ReadNames(name, 1, 0, AFontData);
    // Same candidates as in the other branch, but with Unicode and Macintosh ahead of Windows.
    subtable = FirstSubtable(cmap, {{0, 3}, {1, 0}, {3, 1}, {3, 0}});
  }
  AddCodesOfSubtable(AFont, subtable, AFontData);
}

UnicodeString TFontRepair::CleanPostscriptName(const UnicodeString& AName) {
  UnicodeString result = AName;
  for (char16_t& c : result) {
    const int32_t code = c % 256;
    // Control characters, spaces, codes above 126 and PostScript delimiters become underscores, so
    // "My Font(1)" turns into "My_Font_1_". The length stays the same.
    if (code < 33 || code > 126 || UnicodeString(u"%()/<>[]{}").find(static_cast<char16_t>(code)) != UnicodeString::npos)
      c = u'_';
  }
  return result;
}

void TFontRepair::RemapGlyph0Mapping(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  TCharCodeGlyphIndexList& list = AFontData.GetCharCodeGlyphIndexList();
  int32_t copy = -1;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    // Glyph 0 is the missing-glyph shape, and a code mapped to it counts as not covered by the
    // font. Such codes are moved to a copy with the same outline; code 0 stays where it is.
    if (list.GetGlyphIndexList(i) != 0 || list.GetCharCodeList(i) == 0) continue;
    // The copy is made at the first need and shared: codes 65 and 66 on glyph 0 both get the same
    // new glyph, and a font without such codes gets none.
    if (copy < 0) copy = AFont.CopyGlyph(0);
    list.SetGlyphIndex(i, copy);
  }
}

void TFontRepair::AddBulletGlyph(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  // The new glyph is reachable only through the cmap written later, so nothing is added when that
  // step is off or already done. The outline is in TrueType form and does not fit a CFF font.
  if (!Has(TFontRepairOption::fontRepairOption_Cmap) || AFont.GetOutlineType() != TOTFOutlineType::otfTrueType ||
      FBulletRemapped || FCmapRepaired)
    return;
  // Twelve x, y pairs form a round dot centred on (512, 512) with a radius of 60. Every third
  // point lies on the curve, such as (572, 512) and (512, 452); the two between are control
  // points.
  static const std::vector<int32_t> coords = {572, 512, 572, 478, 546, 452, 512, 452, 478, 452, 452, 478,
                                              452, 512, 452, 546, 478, 572, 512, 572, 546, 572, 572, 546};
  static const std::vector<bool> on = {true, false, false, true, false, false, true, false, false, true, false, false};
  const int32_t glyph = AFont.AddGlyph(coords, on, 1024);
  TCharCodeGlyphIndexList& list = AFontData.GetCharCodeGlyphIndexList();
  // A code 183 that the document already maps keeps its own glyph.
  if (!HasCode(list, kBullet)) list.Add(kBullet, glyph, 0);
}

// The space glyph is the glyph of the last entry for code 32, 0 when there is none.
void TFontRepair::RemapBulletAndParagraphSign(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  if (!Has(TFontRepairOption::fontRepairOption_Cmap) || FCmapRepaired) return;
  TCharCodeGlyphIndexList& list = AFontData.GetCharCodeGlyphIndexList();
  bool bullet = false, pilcrow = false;
  int32_t space = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const int32_t code = list.GetCharCodeList(i);
    bullet = bullet || code == kBullet;
    pilcrow = pilcrow || code == kPilcrow;
    if (code == kSpace) space = list.GetGlyphIndexList(i);
  }
  // A CFF font gets its missing bullet from the space glyph, as no outline was added for it. In
  // other fonts the bullet step has run before, so only the paragraph sign is handled: with code
  // 32 on glyph 3, a missing code 182 is mapped to glyph 3 too.
  if (AFont.GetOutlineType() == TOTFOutlineType::otfPostscript) {
    if (!bullet) {
      list.Add(kBullet, space, 0);
      FBulletRemapped = true;
    }
  } else if (!pilcrow) {
    list.Add(kPilcrow, space, 0);
  }
}

void TFontRepair::RepairCmap(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  TCharCodeGlyphIndexList& list = AFontData.GetCharCodeGlyphIndexList();
  // Without codes the existing subtables stay, since clearing them would leave the font with no
  // mapping at all.
  if (list.GetCount() == 0) return;
  TttCmap& cmap = *AFont.GetCmap();
  cmap.Clear();
  cmap.Add_1_0_Map(list);
  cmap.Add_3_1_Map(list);
  // From here on additions to the code list no longer reach the font, so the bullet and paragraph
  // steps check this flag.
  FCmapRepaired = true;
}

// Each glyph takes the width of its own entry; the table covers the font's glyphs.
void TFontRepair::RepairHmtx(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  TttHmtx& hmtx = *AFont.GetHmtx();
  // Existing metrics are kept. A wrapped CFF program has filled its table already and normally
  // leaves here.
  if (hmtx.GetNumGlyphs() > 0) return;
  TCharCodeGlyphIndexList& list = AFontData.GetCharCodeGlyphIndexList();
  list.SortByGlyphIndex();
  const int32_t count = std::max(AFont.GetMaxp()->FNumGlyphs, list.GetCount());
  hmtx.SetNumGlyphs(count);
  // List widths are in thousandths of the em: with 2048 units per em, a width of 500 becomes 1024.
  const double scale = AFont.GetHead()->FUnitsPerEm / 1000.0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const int32_t glyph = list.GetGlyphIndexList(i);
    // The count covers the font's glyphs and the list's length, but an entry can still name a
    // glyph outside it; such an entry is skipped.
    if (glyph < 0 || glyph >= count) continue;
    const auto width = static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt(scale * list.GetCharWidth(i))));
    hmtx.SetMetric(glyph, PackMetric(width, 0));
  }
}

void TFontRepair::RepairNameTable(TTrueTypeSfntWrapper& AFont, TFontData& AFontData) {
  TttName& name = *AFont.GetName();
  // The version and the descriptions must be read before the table is cleared below.
  const UnicodeString version = name.GetName(TNameType::ntVersionString);
  std::vector<std::pair<int32_t, UnicodeString>> descriptions;
  TttCmap& cmap = *AFont.GetCmap();
  for (int32_t i = 0; i < cmap.GetCount(); ++i) {
    TCustomCMapItem* item = cmap.GetList(i);
    name.SelectPlatformAndEncoding(item->FPlatformID, item->FEncodingID);
    descriptions.emplace_back(i, name.GetName(TNameType::ntDescription));
  }
  name.Clear();
  AFontData.FPostscriptName =
      CleanPostscriptName(AFontData.FPostscriptName.empty() ? AFontData.FFontName : AFontData.FPostscriptName);
  const bool bold = AFontData.FFontStyles.Contains(TFontStyle::fsBold);
  const UnicodeString style = bold ? u"Bold" : AFontData.FFontStyles.Contains(TFontStyle::fsItalic) ? u"Italic" : u"Regular";
  const UnicodeString program = ProgramFolderName();
  // Each cmap subtable gets a full set of names under its own platform and encoding. After the
  // cmap step these are 1/0 and 3/1.
  for (const auto& [index, description] : descriptions) {
    TCustomCMapItem* item = cmap.GetList(index);
    name.SelectPlatformAndEncoding(item->FPlatformID, item->FEncodingID);
    name.SetName(TNameType::ntFamilyName, AFontData.FFontName);
    name.SetName(TNameType::ntFontIdentifier, AFontData.FFontName);
    name.SetName(TNameType::ntFullFontName, AFontData.FFontName);
    name.SetName(TNameType::ntSubFamilyName, style);
    name.SetName(TNameType::ntVersionString, version);
    name.SetName(TNameType::ntPostscriptName, AFontData.FPostscriptName);
    name.SetName(TNameType::ntDescription, description.empty() ? u"extracted by " + program
                                                               : description + u" (extracted by " + program + u")");
  }
}

void TFontRepair::RepairLocaTable(TTrueTypeSfntWrapper& AFont) {
  TttLoca& loca = *AFont.GetLoca();
  const int32_t count = loca.GetOffsetCount();
  // Glyph i occupies the bytes between offsets i and i + 1, so two equal offsets at the end mean
  // that the last glyph is empty. Only then is something done.
  if (count < 2 || loca.GetOffset(count - 1) != loca.GetOffset(count - 2)) return;
  for (int32_t i = 0; i + 1 < count; ++i)
    if (loca.GetOffset(i + 1) > loca.GetOffset(i)) {
      AFont.CopyGlyph(i);
      return;
    }
}

void TFontRepair::WrapCFF(TMemoryStream& ACffStream, TMemoryStream& AFontStream, TFontData& AFontData) {
  AFontData.FPostscriptName = CleanPostscriptName(AFontData.FPostscriptName);
  // Document metrics are in thousandths of the em; this factor brings them to font units, for
  // example 2.048 for 2048 units per em.
  const double scale = AFontData.FUPM / 1000.0;
  int32_t glyphs = AFontData.GetNumCharcodes();
  // Must run before the tables are built: it replaces the code count with the program's real glyph
  // count and may supply the font name.
  RepairCFF(ACffStream, AFontData, glyphs);

  TTrueTypeSfntWrapper font;
  font.Initialize(TOTFOutlineType::otfPostscript);
  font.SetSfntVersion(kOTTO);
  TIntArray& box = AFontData.GetFontBBox();
  TttHead& head = *font.GetHead();
  head.FFontRevision = 0x00010000;
  // Zero marks the font as undated, so the table repair at the end puts the fixed date in.
  head.FCreationDate = head.FModificationDate = 0;
  head.FXMin = HeadBoxValue(box.GetItem(0) * scale);
  head.FYMin = HeadBoxValue(box.GetItem(1) * scale);
  head.FXMax = HeadBoxValue(box.GetItem(2) * scale);
  head.FYMax = HeadBoxValue(box.GetItem(3) * scale);
  // An inverted box is made usable: the left edge moves to 0, or to the right edge when that is
  // not positive.
  if (head.FXMin > head.FXMax) head.FXMin = head.FXMax > 0 ? 0 : head.FXMax;
  if (head.FYMin > head.FYMax) head.FYMin = 0;
  // The box must reach at least as far as the widest character: a right edge of 600 with a widest
  // character of 900 is taken as 900 before scaling.
  if (box.GetItem(2) < AFontData.FMaxCharWidth) head.FXMax = HeadBoxValue(AFontData.FMaxCharWidth * scale);
  head.FMacStyles = {};
  head.FLowestRecPPEM = 3;
  head.FFontDirectionHint = TFontDirectionHint::fdhLeftToRightNeutrals;
  head.FOffsetType = TOffsetType::otSmall;
  head.FUnitsPerEm = AFontData.FUPM;

  TttHhea& hhea = *font.GetHhea();
  hhea.FAscender = TruncToInt((AFontData.FAscent != 0 ? AFontData.FAscent : head.FYMax) * scale);
  hhea.FDescender = TruncToInt((AFontData.FDescent != 0 ? AFontData.FDescent : -head.FYMin) * scale);
  hhea.FLineGap = static_cast<int32_t>(std::nearbyint(AFontData.FLineGap));
  hhea.FMinLeftSideBearing = hhea.FMinRightSideBearing = 0;
  hhea.FXMaxExtent = 2048;
  hhea.FCaretSlopeRise = 1;
  hhea.FCaretSlopeRun = 0;
  hhea.FMetricDataFormat = 0;

  TttMaxp& maxp = *font.GetMaxp();
  // Version 0.5, the form for CFF outlines, which stores just the glyph count. The TrueType limits
  // below have no meaning here and are zeroed.
  maxp.FVersion = 0x5000;
  maxp.FMaxPoints = maxp.FMaxContours = maxp.FMaxCompositePoints = maxp.FMaxCompositeContours = 0;
  maxp.FMaxZones = maxp.FMaxTwilightPoints = maxp.FMaxStorage = maxp.FMaxFunctionDefs = 0;
  maxp.FMaxInstructionDefs = maxp.FMaxStackElements = maxp.FMaxSizeOfInstructions = 0;
  maxp.FMaxComponentElements = maxp.FMaxComponentDepth = 0;

  TttPost& post = *font.GetPost();
  // Version 3 carries no glyph names.
  post.FVersion = 0x00030000;
  // An angle of -12 degrees is stored as -786432.
  post.FItalicAngle = static_cast<int32_t>(std::lround(AFontData.FItalicAngle * 65536));  // 16.16 fixed
  post.FUnderlinePosition = AFontData.FUnderlinePosition;
  post.FUnderlineThickness = AFontData.FUnderlineThickness;
  post.FIsFixedPitch = 0;

  TttOS_2& os2 = *font.GetOS2();
  os2.FVersion = 2;
  os2.FusWinAscent = hhea.FAscender;
  os2.FusWinDescent = hhea.FDescender;
  os2.FusWidthClass = 5;
  os2.FusWeightClass = AFontData.FWeight != 0 ? AFontData.FWeight : 400;
  // This value has neither the italic bit 1 nor the bold bit 0x20, so the style guess later has to
  // rely on the font name.
  os2.FfsSelection = 0x40;

  TttCFF& cff = *font.GetCFF();
  cff.GetDataStream().Clear();
  cff.GetDataStream().WriteString(ACffStream.Data());
  cff.FLength = static_cast<int32_t>(ACffStream.GetSize());

  // The metric count, the glyph count and the size of hmtx must agree, so all three take the CFF's
  // number and every glyph has its own record.
  hhea.FNumberOfHMetrics = glyphs;
  maxp.FNumGlyphs = glyphs;
  TttHmtx& hmtx = *font.GetHmtx();
  hmtx.SetNumGlyphs(glyphs);
  // The CFF program was given the longer name before; the cut applies to the tables and to the
  // caller's font data.
  if (AFontData.FFontName.size() > 31) AFontData.FFontName.resize(31);
  font.GetName()->SelectPlatformAndEncoding(3, 1);
  font.GetName()->SetName(TNameType::ntFamilyName, AFontData.FFontName);
  // The style guess reads the caret slope: an italic face written as an upright one would be slanted a
  // second time by the readers of an exported file.
  if (post.FItalicAngle != 0) {
    hhea.FCaretSlopeRise = kCaretSlopeRise;
    hhea.FCaretSlopeRun =
        static_cast<int32_t>(std::lround(kCaretSlopeRise * std::tan(-AFontData.FItalicAngle * std::numbers::pi / 180)));
  }

  TCharCodeGlyphIndexList& list = AFontData.GetCharCodeGlyphIndexList();
  list.SortByGlyphIndex();
  hhea.FAdvanceWidthMax = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    // Negative widths count as 0, and the widest one becomes the advance maximum in hhea.
    const auto width = static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt(std::max(0, list.GetCharWidth(i)) * scale)));
    hhea.FAdvanceWidthMax = std::max<int32_t>(hhea.FAdvanceWidthMax, width);
    const int32_t glyph = list.GetGlyphIndexList(i);
    // An entry whose glyph lies outside the program is left out of the metrics.
    if (glyph >= 0 && glyph < glyphs) hmtx.SetMetric(glyph, PackMetric(width, 0));
  }
  // The new tables hold no character mapping of the document yet; this call writes it from the
  // code list, together with the full names.
  RepairTrueTypeFont(font, AFontData);
  font.SaveToStream(AFontStream);
  AFontStream.SetPosition(0);
}

// The glyph count of a wrapped program is the CFF's own, so that maxp and hmtx cover every
// charstring; the code list's count serves only for data without a font.
void TFontRepair::RepairCFF(TMemoryStream& ACffStream, TFontData& AFontData, int32_t& AGlyphCount) {
  TCffFont cff;
  ACffStream.SetPosition(0);
  // Raised before the stream is cleared, so the caller's data is still intact.
  if (!cff.LoadFromStream(ACffStream)) throw EFontProgramException(u"The CFF font program cannot be read");
  if (cff.GetCount() > 0) {
    // The name goes whichever way is needed: a known one is written into the program, an empty one
    // is read from it.
    if (!AFontData.FFontName.empty())
      cff.SetFontname(0, AFontData.FFontName);
    else
      AFontData.FFontName = cff.GetFontName(0);
    TCffTopDictData* top = cff.GetTopDictData(0);
    // CID-keyed programs have no encoding, so they get the matrix repair, while the code repair
    // further down is for the others.
    if (top->GetIsCidKeyed()) cff.RepairMatrix();
    cff.RepairCharstrings();
    cff.RemoveSupplementEncoding();
    if (!top->GetIsCidKeyed()) cff.RepairCharcodes();
    RepairCidFontCountMac(cff);
    // Read after the padding above it, so that the added glyphs are counted too.
    AGlyphCount = top->GetCharsetCount();
  }
  ACffStream.Clear();
  cff.SaveToStream(ACffStream);
  ACffStream.SetPosition(0);
}

void TFontRepair::RepairCidFontCountMac(TCffFont& ACffFont) {
  TCffTopDictData* top = ACffFont.GetTopDictData(0);
  const int32_t count = top->GetCharsetCount();
  // Only CID-keyed programs with 1 to 254 glyphs are padded; larger ones already have the 255
  // wanted here.
  if (!top->GetIsCidKeyed() || count < 1 || count > 254) return;
  std::set<int32_t> used;
  // CIDs above 255 cannot collide with the ones added below and need not be remembered.
  for (int32_t i = 0; i < count; ++i)
    if (top->GetCharsetEntry(i)->FSID <= 255) used.insert(top->GetCharsetEntry(i)->FSID);
  top->SetCidCount(255);
  // Glyph 0's outline is held in a stream of its own, because the charset it comes from grows in
  // the loop.
  TMemoryStream notdef(std::string(top->GetCharsetEntry(0)->GetCharstringData()));
  for (int32_t cid = 0; top->GetCharsetCount() < 255 && cid <= 254; ++cid) {
    // The insertion tests and marks the CID in one step. With three glyphs of CIDs 0, 5 and 9, the
    // loop adds 1 to 254 without 5 and 9, which is 252 more and makes 255.
    if (!used.insert(cid).second) continue;
    notdef.SetPosition(0);
    top->FCharSet->Add(static_cast<uint16_t>(cid), notdef);
  }
  // The font dictionary selection needs an entry for each glyph, including the added ones.
  if (top->FFdSelect) top->FFdSelect->SetCount(top->GetCharsetCount());
}

}  // namespace vl
