/*
 * Reads a font dictionary's descriptor, encoding and widths into fields, writes the encoding and
 * widths back, and walks the glyphs of sfnt programs for a visitor. LoadFont stores the
 * dictionary, leaves the reading to the derived class through DoLoadFont, and adds styles when no
 * program is embedded. Encodings are arrays of glyph names indexed by character code 0 to 255, and
 * loading and saving use the same predefined tables. FFirstChar must be read before
 * LoadSimpleFontWidthArray, which places the first width by it, and the save methods need a
 * dictionary in FFontDict.
 */
#include "PDF.Font.Base.h"

#include <algorithm>
#include <cmath>

#include "PDF.StandardFonts.h"
#include "fonts/Font.FindFont.h"
#include "fonts/TTFsfnt.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

struct TBaseFontNamedTable {
  const char16_t* Name;
  const TEncodingNames* Names;
};

// An entry's position is the index that BaseFontCodeTableIndex returns and that
// BaseFontCodeTableNames uses for its flag and its cached texts: "WinAnsiEncoding" is 2. An entry
// added here is picked up by both.
const TBaseFontNamedTable kBaseFontCodeTables[] = {
    {u"MacRomanEncoding", &MacRomanEncodingNames}, {u"MacExpertEncoding", &MacExpertEncodingNames},
    {u"WinAnsiEncoding", &WinAnsiEncodingNames},   {u"StandardEncoding", &StandardEncodingNames},
    {u"Symbol", &SymbolEncodingNames},             {u"ZapfDingbats", &ZapfDingbatsEncodingNames}};

// Names match exactly, case included. The -1 for an unknown name must be tested before the result
// goes to BaseFontCodeTableNames, which takes valid indexes only.
int32_t BaseFontCodeTableIndex(std::u16string_view AName) {
  for (size_t i = 0; i < std::size(kBaseFontCodeTables); ++i)
    if (AName == kBaseFontCodeTables[i].Name) return static_cast<int32_t>(i);
  return -1;
}

// The names of a code table as texts, made on first use: filling them code by code allocated most of
// them again for every font.
const std::vector<UnicodeString>& BaseFontCodeTableNames(int32_t AIndex) {
  // One flag per table: threads that ask for the same table wait for a single fill, and a table
  // nobody asks for is not built.
  static std::array<std::once_flag, std::size(kBaseFontCodeTables)> made;
  static std::array<std::vector<UnicodeString>, std::size(kBaseFontCodeTables)> names;
  const auto i = static_cast<size_t>(AIndex);
  std::call_once(made[i], [i] {
    const TEncodingNames& table = *kBaseFontCodeTables[i].Names;
    names[i].assign(table.begin(), table.end());
  });
  // The texts do not change after the fill, so callers may keep reading the reference without a
  // lock.
  return names[i];
}

using TCodeWidths = std::array<int32_t, 256>;

// Widths belong to glyph names, so one font gives different code widths under different encodings.
// With no name at codes 32 and 200, code 32 gets the width of "space" and code 200 gets 0.
TCodeWidths Base14CodeWidths(const TPdfBuiltInFont& AFont, const TStringArray& AEncoding) {
  TCodeWidths widths;
  for (int32_t code = 0; code < 256; ++code) {
    const UnicodeString& name = AEncoding.GetItem(code);
    // A code that the encoding leaves undefined draws nothing and takes no room; only code 32 stays
    // the word space it reads as, or the words around it run together.
    const bool undefined = name.empty() || name == u".notdef";
    widths[static_cast<size_t>(code)] =
        !undefined ? AFont.GetCharWidth(name) : code == 32 ? AFont.GetCharWidth(u"space") : 0;
  }
  return widths;
}

bool BaseFontIsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A tag is six capitals and a plus, as in "ABCDEF+Arial". Something must follow the plus, so
// removing a tag cannot leave an empty name.
bool BaseFontHasSubsetTag(const UnicodeString& AName) {
  if (AName.size() <= 7 || AName[6] != u'+') return false;
  return std::all_of(AName.begin(), AName.begin() + 6, [](char16_t c) { return c >= u'A' && c <= u'Z'; });
}

// A subset tag removed, #xx replaced by "_", cut to leave room for the suffix.
UnicodeString GetSubsetFontname(const UnicodeString& AName, size_t ASuffixLength) {
  UnicodeString name = BaseFontHasSubsetTag(AName) ? AName.substr(7) : AName;
  UnicodeString result;
  for (size_t i = 0; i < name.size(); ++i) {
    // "A#20B" becomes "A_B", while a # without two hex digits after it is kept as it stands.
    if (name[i] == u'#' && i + 2 < name.size() && BaseFontIsHex(name[i + 1]) && BaseFontIsHex(name[i + 2])) {
      result += u'_';
      i += 2;
    } else if (name[i] == u',') {
      result += u'_';  // readers take a comma in a font name for a list of names
    } else {
      result += name[i];
    }
  }
  // The length of the name as given, tag included, decides whether to cut, but the cut applies to
  // the cleaned name. With a suffix of 4, a 28-character name exceeds 30, so the limit is 26; if 7
  // of its characters were a tag, the remaining 21 stay whole.
  if (AName.size() + ASuffixLength > 30) {
    // Both lengths are unsigned, so a suffix of 30 or more must give 0 here instead of wrapping to
    // a huge number.
    const size_t keep = ASuffixLength < 30 ? 30 - ASuffixLength : 0;
    if (result.size() > keep) result.resize(keep);
  }
  return result;
}

// Every code must match exactly; an empty name and ".notdef" count as different here, unlike in
// BaseFontIsEmptyName.
bool BaseFontArrayEqualsTable(const TStringArray& AArray, const TEncodingNames& ATable) {
  for (int32_t code = 0; code < 256; ++code)
    if (AArray.GetItem(code) != ATable[static_cast<size_t>(code)]) return false;
  return true;
}

bool BaseFontIsEmptyName(const UnicodeString& AName) { return AName.empty() || AName == u".notdef"; }

// No code that WinAnsi gives a glyph is empty, and more than one code agrees with it.
bool BaseFontMatchesWinAnsi(const TStringArray& AArray) {
  int32_t same = 0;
  for (int32_t code = 0; code < 256; ++code) {
    const std::u16string_view win = WinAnsiEncodingNames[static_cast<size_t>(code)];
    const UnicodeString& name = AArray.GetItem(code);
    // One such hole rules WinAnsi out as a base: SaveEncoding would have to list the code with an
    // empty or ".notdef" name to override the glyph of the base.
    if (win != u".notdef" && !win.empty() && BaseFontIsEmptyName(name)) return false;
    if (name == win) ++same;
  }
  return same > 1;
}

}  // namespace

double PdfNumberValue(TPdfBaseObject* AObject) {
  const auto* number = ObjectAs<TPdfNumber>(Resolved(AObject), TPdfObjectType::otNumber);
  return number ? number->GetAsSingle() : 0.0;
}

TFontDescriptorFlags GetFontDescriptorFlags(int32_t AFlags) {
  // These are masks, not the bit positions by which the PDF standard numbers the flags: position
  // 17 is 0x10000. A value of 34 is 32 + 2 and gives ffNonSymbolic and ffSerif.
  static const std::pair<uint32_t, TFontDescriptorFlag> bits[] = {
      {1, TFontDescriptorFlag::ffFixedPitch},    {2, TFontDescriptorFlag::ffSerif},
      {4, TFontDescriptorFlag::ffSymbolic},      {8, TFontDescriptorFlag::ffScript},
      {32, TFontDescriptorFlag::ffNonSymbolic},  {64, TFontDescriptorFlag::ffItalic},
      {0x10000, TFontDescriptorFlag::ffAllCap},  {0x20000, TFontDescriptorFlag::ffSmallCap},
      {0x40000, TFontDescriptorFlag::ffForceBold}};
  TFontDescriptorFlags flags;
  for (const auto& [bit, flag] : bits)
    if (static_cast<uint32_t>(AFlags) & bit) flags.Include(flag);
  return flags;
}

namespace {

// Every glyph in turn with its outline, width and name; glyph g takes the codes ACodes[g] where there are.
void VisitSfntGlyphs(TTrueTypeSfntWrapper& AFont, bool ASymbolic, TGlyphToCmapCodesMapping& ACodes,
                     const TSfntGlyphVisit& AVisit) {
  // Stands in for glyphs beyond the end of ACodes, so a visitor never sees a null Codes pointer.
  static const std::vector<int32_t> none;
  const int32_t glyphs = AFont.GetMaxp() ? AFont.GetMaxp()->FNumGlyphs : 0;
  const bool cff = AFont.GetOutlineType() == TOTFOutlineType::otfPostscript;
  const int32_t upem = AFont.GetHead() ? AFont.GetHead()->FUnitsPerEm : 0;
  // Converts font units to the 1000 per em of PDF widths: an advance of 512 at 1024 units per em
  // becomes 500. Without a usable em size the units stay unscaled.
  const double scale = upem != 0 ? 1000.0 / upem : 1.0;
  const TttLoca* loca = AFont.GetLoca();
  const TttHmtx& hmtx = *AFont.GetHmtx();
  const TttPost* post = AFont.GetPost();
  // For a symbolic font Name stays empty, even where the post table has names.
  const bool named = !ASymbolic && post && post->GetNameCount() > 0;
  // The advances of a program cut short within its metrics are lost from there on: 0 leaves the PDF's.
  const int32_t measured = hmtx.GetLoadParamNumHorizMetrics();
  const bool metricsCut = AFont.GetHhea() && measured < AFont.GetHhea()->FNumberOfHMetrics;
  TSfntGlyph glyph;
  for (int32_t g = 0; g < glyphs; ++g) {
    glyph.Index = g;
    // A glyph whose locations the program lost (its loca table missing or cut short) is taken as
    // drawing: its text needs no outline.
    const bool located = loca && loca->FLength > 0 && g + 1 < loca->GetOffsetCount();
    // An outline runs from the glyph's own offset to the next one, so equal offsets mean an empty
    // glyph. That is why g + 1 must also lie within the table. PostScript outlines are not located
    // by loca and always count as drawing.
    glyph.HasContours = cff || !located || loca->GetOffset(g) != loca->GetOffset(g + 1);
    glyph.IsSpace = !cff && !glyph.HasContours;
    glyph.Codes = &none;
    if (static_cast<size_t>(g) < ACodes.size()) {
      std::vector<int32_t>& codes = ACodes[static_cast<size_t>(g)];
      // A symbolic subtable may keep its codes at 0xF000 to 0xF0FF, where the low byte is the
      // character code: 0xF041 becomes 0x41. The codes are changed in the caller's mapping itself.
      if (ASymbolic)
        for (int32_t& code : codes)
          if (code >= 0xF000 && code <= 0xF0FF) code &= 0xFF;
      glyph.Codes = &codes;
    }
    if (named) glyph.Name = post->GlyphnameView(g);
    // Only the low 16 bits of the metric count as the advance.
    glyph.Width = metricsCut && g >= measured ? 0 : (hmtx.GetMetric(g) & 0xFFFF) * scale;
    AVisit(glyph);
  }
}

}  // namespace

void VisitCodedGlyphs(TTrueTypeSfntWrapper& AFont, bool ASymbolic, const TSfntGlyphVisit& AVisit) {
  const int32_t glyphs = AFont.GetMaxp() ? AFont.GetMaxp()->FNumGlyphs : 0;
  TCustomCMapItem* cmap = AFont.GetCmap()->FindCmap(3, ASymbolic ? 0 : 1);
  if (!cmap) cmap = AFont.GetCmap()->FindCmap(1, 0);
  TGlyphToCmapCodesMapping mapping;
  // With no glyphs the last index would be -1, hence the test. An empty mapping does not stop the
  // visit: glyphs are then shown with empty code lists.
  if (cmap && glyphs > 0) cmap->ExportMapping(mapping, 0, glyphs - 1);
  VisitSfntGlyphs(AFont, ASymbolic, mapping, AVisit);
}

// Passing false for ASymbolic keeps the post names available; there are no codes to fold.
void VisitGlyphs(TTrueTypeSfntWrapper& AFont, const TSfntGlyphVisit& AVisit) {
  TGlyphToCmapCodesMapping none;
  VisitSfntGlyphs(AFont, false, none, AVisit);
}

// ---------------------------------------------------------------- TPdfDictBaseFont

TPdfDictBaseFont::TPdfDictBaseFont(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : FFontEncoding(std::make_unique<TPdfEncoding>(APdfObjectManager, APdfFontManager)),
      FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(APdfFontManager),
      FProgress(std::make_shared<TPdfProgressObject>()) {}

TPdfDictBaseFont::~TPdfDictBaseFont() = default;

bool TPdfDictBaseFont::LoadFont(TPdfDictionary* AFontDict) {
  if (HasInitState(TBasefontInitState::bisLoaded)) return FIsValidFont;
  FIsPdfEmbedable = true;
  // Stored before DoLoadFont runs, because the encoding and width methods it may call read
  // FFontDict.
  FFontDict = AFontDict;
  FIsValidFont = DoLoadFont(AFontDict);
  // Any embedded program counts as a subset; its glyphs are not examined.
  FIsSubset = FFontFile != nullptr;
  // Without a program the styles come from the descriptor flags and from what FindWinFont reports
  // for the base name. Both only add styles, so neither takes away one the other set.
  if (!FFontFile) {
    if (FFdFlags.Contains(TFontDescriptorFlag::ffItalic)) FFontStyles.Include(TFontStyle::fsItalic);
    if (FFdFlags.Contains(TFontDescriptorFlag::ffForceBold)) FFontStyles.Include(TFontStyle::fsBold);
    UnicodeString family;
    TFontStyles styles;
    if (FindWinFont(FBaseFontName, family, styles)) FFontStyles += styles;
  }
  // Set even when DoLoadFont answered false: a failed load is not repeated, and a different
  // dictionary passed later is ignored.
  AddInitState(TBasefontInitState::bisLoaded);
  return FIsValidFont;
}

// The name and the pitch are passed on after DoPrepareEncoding, so values that an override sets
// there still reach the encoding. They are passed on even when it fails.
bool TPdfDictBaseFont::PrepareEncoding() {
  const bool result = DoPrepareEncoding();
  FFontEncoding->SetBasefontname(FBaseFontName);
  FFontEncoding->SetIsFixedPitch(FIsFixedPitch);
  return result;
}

void TPdfDictBaseFont::SetProgress(std::shared_ptr<IPdfProgress> AProgress) {
  FProgress = std::move(AProgress);
  FFontEncoding->SetProgress(FProgress);
}

// The name parameter must be set before this call, as setting it later does not rename the font.
// With the parameter "F1", "ABCDEF+Arial,Bold" becomes "Arial_Bold_F1", while FRawBaseFontname
// keeps the name as given.
void TPdfDictBaseFont::SetBaseFontname(const UnicodeString& AName) {
  FRawBaseFontname = AName;
  if (FFontNameParam.empty()) {
    FBaseFontName = AName;
  } else {
    FBaseFontName = GetSubsetFontname(AName, FFontNameParam.size()) + u"_" + FFontNameParam;
  }
}

UnicodeString TPdfDictBaseFont::ReadSubtype(TPdfDictionary* ADict) const {
  UnicodeString name;
  if (!ADict->LookupName(u"Subtype", name)) ADict->LookupName(u"SubType", name);
  return name;
}

void TPdfDictBaseFont::ReadFirstAndLastChar(TPdfDictionary* AFontDict) {
  AFontDict->LookupInteger(u"FirstChar", FFirstChar);
  AFontDict->LookupInteger(u"LastChar", FLastChar);
}

// The ID names the stream and not the font, so fonts that share one program share the ID. AStream
// must not be null.
void TPdfDictBaseFont::SetFontFile(TPdfStream* AStream) {
  FFontFile = AStream;
  FFontFileID = IntToStr(AStream->GetObjectID()) + u"_" + IntToStr(AStream->GetGenerationID());
}

bool TPdfDictBaseFont::LoadFontDescriptor(TPdfDictionary* ADescriptor) {
  if (!ADescriptor->LookupName(u"FontName", FFontName)) ADescriptor->LookupName(u"Fontname", FFontName);
  ADescriptor->LookupString(u"FontFamily", FFontFamily);
  ADescriptor->LookupName(u"FontStretch", FFontStretch);
  ADescriptor->LookupInteger(u"FontWeight", FFontWeight);
  int32_t flags = 0;
  if (ADescriptor->LookupInteger(u"Flags", flags)) FFdFlags = GetFontDescriptorFlags(flags);
  TPdfArray* box = ADescriptor->LookupArray(u"FontBBox");
  if (box && box->GetCount() == 4) {
    double v[4];
    bool numbers = true;
    for (int32_t i = 0; i < 4; ++i) {
      // PdfNumberValue answers 0 for anything that is not a number, so this flag tells a real 0
      // from a bad element. One bad element leaves FFontBBox as it was.
      numbers = numbers && ObjectAs<TPdfNumber>(Resolved(box->GetItem(i)), TPdfObjectType::otNumber);
      v[i] = PdfNumberValue(box->GetItem(i));
    }
    if (numbers) {
      // Clamped before the cast, because converting a double outside the int32_t range is
      // undefined.
      const auto whole = [](double x) { return static_cast<int32_t>(std::clamp(std::round(x), -1e9, 1e9)); };
      // A PDF rectangle may name any two opposite corners: [1000 900 -100 -200] is stored as [-100
      // -200 1000 900].
      FFontBBox.SetItem(0, whole(std::min(v[0], v[2])));
      FFontBBox.SetItem(1, whole(std::min(v[1], v[3])));
      FFontBBox.SetItem(2, whole(std::max(v[0], v[2])));
      FFontBBox.SetItem(3, whole(std::max(v[1], v[3])));
      // The document's box is rewritten, with rounded values, only when its corners are not in
      // strict order. A well-ordered box keeps its fractions and is not marked as modified.
      if (!(v[0] < v[2]) || !(v[1] < v[3])) {
        box->Clear();
        for (int32_t i = 0; i < 4; ++i) box->AddInteger(FFontBBox.GetItem(i));
        box->SetModified(true);
        ADescriptor->SetModified(true);
      }
    }
  }
  // These fields are doubles while LookupInteger fills an integer, so the value goes through a
  // local, and a missing key keeps the field's default.
  const auto integer = [&](std::u16string_view key, double& target) {
    int32_t value = 0;
    if (ADescriptor->LookupInteger(key, value)) target = value;
  };
  integer(u"ItalicAngle", FItalicAngle);
  integer(u"Leading", FLeading);
  integer(u"CapHeight", FCapHeight);
  integer(u"XHeight", FXHeight);
  ADescriptor->LookupReal(u"Ascent", FAscent);
  ADescriptor->LookupReal(u"Descent", FDescent);
  ADescriptor->LookupReal(u"StemV", FStemV);
  ADescriptor->LookupReal(u"StemH", FStemH);
  ADescriptor->LookupReal(u"AvgWidth", FAvgWidth);
  ADescriptor->LookupReal(u"MaxWidth", FMaxWidth);
  ADescriptor->LookupReal(u"MissingWidth", FMissingWidth);
  return true;
}

// A known name replaces the whole array and an unknown one leaves it alone. In a dictionary the
// base must come before the differences, since loading it sets every code. Without /BaseEncoding
// the differences apply to whatever the caller put into the array beforehand.
void TPdfDictBaseFont::DoLoadEncoding(TStringArray& AEncodingArray) {
  TPdfBaseObject* value = FFontDict ? FFontDict->LookupAndResolve(u"Encoding") : nullptr;
  if (auto* name = ObjectAs<TPdfName>(value, TPdfObjectType::otName)) {
    LoadDefaultEncoding(name->GetName(), AEncodingArray);
  } else if (auto* dict = ObjectAs<TPdfDictionary>(value, TPdfObjectType::otDictionary)) {
    UnicodeString type;
    if (dict->LookupName(u"Type", type) && type != u"Encoding") return;
    UnicodeString base;
    if (dict->LookupName(u"BaseEncoding", base)) LoadDefaultEncoding(base, AEncodingArray);
    if (TPdfArray* differences = dict->LookupArray(u"Differences")) LoadDifferences(differences, AEncodingArray);
  }
}

void TPdfDictBaseFont::LoadDefaultEncoding(const UnicodeString& AName, TStringArray& AEncodingArray) const {
  const int32_t table = BaseFontCodeTableIndex(AName);
  if (table >= 0) AEncodingArray.Assign(BaseFontCodeTableNames(table));
}

bool TPdfDictBaseFont::IsDefaultEncodingName(std::u16string_view AName) { return BaseFontCodeTableIndex(AName) >= 0; }

// A number sets the current code and each name after it takes the next one: [39 /quotesingle 96
// /grave /a] sets codes 39, 96 and 97.
void TPdfDictBaseFont::LoadDifferences(TPdfArray* ADifferences, TStringArray& AEncodingArray) const {
  int64_t code = 0;
  for (int32_t i = 0; i < ADifferences->GetCount(); ++i) {
    TPdfBaseObject* item = Resolved(ADifferences->GetList(i));
    if (auto* number = ObjectAs<TPdfNumber>(item, TPdfObjectType::otNumber)) {
      code = number->GetAsInteger();
    } else if (auto* name = ObjectAs<TPdfName>(item, TPdfObjectType::otName)) {
      // Names outside 0 to 255 are dropped but still counted: after -1 the first name is skipped
      // and the second lands on code 0.
      if (code >= 0 && code <= 255) AEncodingArray.SetItem(static_cast<int32_t>(code), name->GetName());
      ++code;
    }
  }
}

// Narrower than LoadDefaultEncoding: StandardEncoding, Symbol and ZapfDingbats load but are
// refused here as names. A dictionary is accepted whatever its /BaseEncoding, unless its /Type is
// something other than Encoding.
bool TPdfDictBaseFont::DoCanUseUnicodesFromEncoding() const {
  TPdfBaseObject* value = FFontDict ? FFontDict->LookupAndResolve(u"Encoding") : nullptr;
  if (auto* name = ObjectAs<TPdfName>(value, TPdfObjectType::otName)) {
    const UnicodeString& n = name->GetName();
    return n == u"WinAnsiEncoding" || n == u"MacRomanEncoding" || n == u"MacExpertEncoding";
  }
  if (auto* dict = ObjectAs<TPdfDictionary>(value, TPdfObjectType::otDictionary)) {
    UnicodeString type;
    return !dict->LookupName(u"Type", type) || type == u"Encoding";
  }
  return false;
}

TPdfArray* TPdfDictBaseFont::ReadableWidths(TPdfDictionary* AFontDict) {
  return ObjectAs<TPdfArray>(AFontDict->LookupReadable(u"Widths"), TPdfObjectType::otArray);
}

void TPdfDictBaseFont::LoadSimpleFontWidthArray(TIntArray& AWidthArray, double AScaleFactor) {
  if (AWidthArray.GetCount() < 256) AWidthArray.SetCount(256);
  // Filled in first, so that codes which /Widths does not cover keep the missing width and the
  // covered ones overwrite it.
  if (FMissingWidth > 0)
    for (int32_t code = 0; code < 256; ++code) AWidthArray.SetItem(code, static_cast<int32_t>(std::trunc(FMissingWidth + 0.5)));
  TPdfArray* widths = FFontDict ? ReadableWidths(FFontDict) : nullptr;
  // Without the array, FIsFixedPitch and FAvgWidth keep their earlier values.
  if (!widths) return;
  bool fixed = widths->GetCount() > 0;
  int64_t sum = 0;
  int32_t count = 0, previous = 0;
  for (int32_t i = 0; i < widths->GetCount(); ++i) {
    // With FFirstChar 32, the first two widths belong to codes 32 and 33. The sum is 64-bit, so a
    // huge /FirstChar cannot overflow; widths before code 0 are passed over and those after 255
    // end the loop.
    const int64_t code = int64_t{FFirstChar} + i;
    if (code < 0) continue;
    if (code > 255) break;
    const double scaled = std::trunc(AScaleFactor * PdfNumberValue(widths->GetList(i)) + 0.5);
    const int32_t width = std::isfinite(scaled) ? static_cast<int32_t>(std::clamp(scaled, -1e9, 1e9)) : 0;
    AWidthArray.SetItem(static_cast<int32_t>(code), width);
    // A zero width is stored but counts neither for the pitch nor for the average, so unused codes
    // do not make a monospaced font look proportional.
    if (width == 0) continue;
    if (count > 0 && width != previous) fixed = false;
    previous = width;
    sum += width;
    ++count;
  }
  // One width tells nothing of the pitch: a subset of a single bullet is no typewriter face.
  FIsFixedPitch = fixed && count > 1;
  // An average from the descriptor wins. Otherwise it is a whole-number division, so widths 500
  // and 501 give 500; 600 stands in when no width is above or below zero.
  if (FAvgWidth == 0) FAvgWidth = count > 0 ? static_cast<double>(sum / count) : 600;
}

void TPdfDictBaseFont::LoadBase14FontWidths(const UnicodeString& ABase14Fontname, const TStringArray& AEncoding,
                                            TIntArray& AWidths) {
  const TPdfBuiltInFont* font = BuiltInFonts().BuiltInFontByName(ABase14Fontname);
  // An unknown font name leaves AWidths untouched.
  if (!font) return;
  if (AWidths.GetCount() < 256) AWidths.SetCount(256);
  // Keyed by the font itself: the standard fonts live as long as the program.
  static TLastForGlyphNames<const TPdfBuiltInFont*, TCodeWidths> last;
  const TCodeWidths widths = last.Get(AEncoding, font, [&] { return Base14CodeWidths(*font, AEncoding); });
  // All 256 codes are overwritten, zeros included, so widths loaded earlier do not survive.
  for (int32_t code = 0; code < 256; ++code) AWidths.SetItem(code, widths[static_cast<size_t>(code)]);
}

// Zero widths are trimmed at both ends but kept in between, because position in /Widths determines
// the code. Widths 700 at code 65 and 650 at 67 give /FirstChar 65, /LastChar 67 and [700 0 650].
void TPdfDictBaseFont::SaveSimpleFontWidthArray(const TIntArray& AWidthArray) {
  int32_t first = -1, last = -1;
  for (int32_t code = 0; code < std::min(AWidthArray.GetCount(), 256); ++code) {
    if (AWidthArray.GetItem(code) == 0) continue;
    if (first < 0) first = code;
    last = code;
  }
  // With no width to write, the dictionary keeps its old entries.
  if (first < 0) return;
  FFontDict->AddInteger(u"FirstChar", first);
  FFontDict->AddInteger(u"LastChar", last);
  // Kept in step with the dictionary, so that a later LoadSimpleFontWidthArray puts the new widths
  // on the right codes.
  FFirstChar = first;
  FLastChar = last;
  TPdfArray* widths = FFontDict->LookupArray(u"Widths");
  if (!widths) {
    FFontDict->Add(u"Widths", std::make_unique<TPdfArray>());
    widths = FFontDict->LookupArray(u"Widths");
  }
  widths->Clear();
  widths->SetModified(true);
  for (int32_t code = first; code <= last; ++code) widths->AddInteger(AWidthArray.GetItem(code));
}

// Writes just a name when all 256 codes equal a predefined table, otherwise a dictionary with
// /Differences.
void TPdfDictBaseFont::SaveEncoding(const TStringArray& AEncodingArray) {
  FFontDict->DeleteKey(u"Encoding");
  static const std::pair<const char16_t*, const TEncodingNames*> named[] = {
      {u"WinAnsiEncoding", &WinAnsiEncodingNames},   {u"StandardEncoding", &StandardEncodingNames},
      {u"MacRomanEncoding", &MacRomanEncodingNames}, {u"MacExpertEncoding", &MacExpertEncodingNames},
      {u"Symbol", &SymbolEncodingNames},             {u"ZapfDingbats", &ZapfDingbatsEncodingNames}};
  for (const auto& [name, table] : named) {
    if (BaseFontArrayEqualsTable(AEncodingArray, *table)) {
      FFontDict->AddName(u"Encoding", name);
      return;
    }
  }
  auto owned = std::make_unique<TPdfDictionary>();
  TPdfDictionary* encoding = owned.get();
  auto differences = std::make_unique<TPdfArray>();
  TPdfArray* array = differences.get();
  encoding->Add(u"Differences", std::move(differences));
  encoding->AddName(u"Type", u"Encoding");
  const bool win = BaseFontMatchesWinAnsi(AEncodingArray);
  if (win) encoding->AddName(u"BaseEncoding", u"WinAnsiEncoding");
  // Not -1, or code 0 would seem to continue a run and its leading number would be missing.
  int32_t previous = -2;
  for (int32_t code = 0; code < 256; ++code) {
    const UnicodeString& name = AEncodingArray.GetItem(code);
    // On a WinAnsi base only the departures from it are listed; without a base, each code that has
    // a glyph name is.
    const bool listed = win ? name != WinAnsiEncodingNames[static_cast<size_t>(code)] : !BaseFontIsEmptyName(name);
    if (!listed) continue;
    // A number is written only where a run starts: names at codes 65, 66 and 70 give [65 /A /B 70
    // /F].
    if (code != previous + 1) array->AddInteger(code);
    array->AddName(name);
    previous = code;
  }
  array->SetModified(true);
  encoding->SetModified(true);
  // The manager takes over the finished dictionary as an object of its own, and the font
  // dictionary holds only a reference to it.
  std::unique_ptr<TPdfReference> reference = FPdfObjectManager->AddObjectRef(owned.release());
  FFontDict->Add(u"Encoding", std::move(reference));
}

int32_t TPdfDictBaseFont::TextWidth(const UnicodeString& AText) const {
  const RawByteString bytes = StringToWin1252(AText);
  int32_t total = 0;
  // Positions count from 1, and one code may take several bytes, so the step comes from the length
  // that GetCharcode reports.
  for (int32_t position = 1; position <= static_cast<int32_t>(bytes.size());) {
    int32_t length = 1;
    const int32_t code = FFontEncoding->GetCharcode(bytes, position, length);
    const int32_t width = FFontEncoding->GetPdfCharacterWidth(code);
    total += width == 0 ? 600 : width;
    // Moves on by at least one byte, since a reported length of 0 would otherwise loop forever.
    position += std::max(length, 1);
  }
  return total;
}

}  // namespace vl
