/*
 * Loads fonts whose codes are single bytes and gives each an encoding: 256 glyph names, 256 widths
 * and, with an embedded program, a charset of its glyphs. DoLoadFont reads the dictionary, settles
 * whether a program is used, then fills names and widths and reads /ToUnicode last;
 * DoPrepareEncoding brings in the glyphs of the program. FFontFile is the switch between the two
 * paths: while it is null, missing names, widths and averages come from the standard fonts. Adding
 * characters works on scratch tables, which are saved only after a first pass has found a code for
 * every character.
 */
#include "PDF.Font.Simple.h"

#include <cmath>

#include "PDF.GlyphNames.h"
#include "PDF.StandardFonts.h"
#include "PDF.Type1Programs.h"
#include "fonts/Font.FindFont.h"
#include "fonts/Font.Utils.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"

namespace vl {

namespace {

// Characters a name of an embedded program may not keep.
UnicodeString SimpleFontCleanName(const UnicodeString& AName) {
  UnicodeString result = AName;
  // Each bad character is replaced rather than removed, so the length stays the same. A space
  // counts as bad, being below '!': "Foo Bar(1)" becomes "Foo_Bar_1_".
  for (char16_t& c : result)
    if (c < u'!' || c > u'~' || std::u16string_view(u"%()/<>[]{}").find(c) != std::u16string_view::npos) c = u'_';
  return result;
}

bool SimpleFontIsFree(const UnicodeString& AName) { return AName.empty() || AName == u".notdef"; }

// Overwrites all 256 slots, so names that are to win over the standard ones must be laid on top
// afterwards.
void SimpleFontStandardNames(TStringArray& ANames) {
  for (int32_t code = 0; code < 256; ++code) ANames.SetItem(code, StandardEncodingNames[static_cast<size_t>(code)]);
}

// The names that size the codes of a TrueType font without /Encoding, which draws them as WinAnsi does.
TStringArray SimpleFontNamesOrWinAnsi(const TStringArray& ANames) {
  // Works on a copy: the WinAnsi names serve the width lookup only, and the encoding's own table
  // keeps its empty slots.
  TStringArray names(256);
  for (int32_t code = 0; code < 256; ++code) {
    const UnicodeString& name = ANames.GetItem(code);
    // Only an empty name gives way to the WinAnsi one; an explicit .notdef stays.
    names.SetItem(code, name.empty() ? UnicodeString(WinAnsiEncodingNames[static_cast<size_t>(code)]) : name);
  }
  return names;
}

// The shared steps of adding characters: E names, W widths, N the names that decide what is free.
bool SimpleFontAddCharacters(TPdfDictBaseFont& AFont, TStringArray& E, TIntArray& W, TStringArray& N,
                             const std::vector<UnicodeString>& ANames, const std::vector<TUnicodeWithEntry>& AUnicodes,
                             bool ATrueType) {
  // Counts the codes that can be given away. Code 0 is left out, and a named code whose width is 0
  // counts as free. The search for a candidate in the second pass uses the same range and the same
  // test; the two must change together.
  int32_t free = 0;
  for (int32_t code = 1; code < 256; ++code)
    if (SimpleFontIsFree(N.GetItem(code)) || W.GetItem(code) == 0) ++free;
  // Returns the lowest code that bears the name, or -1. N is captured by reference, so the second
  // pass also finds names it has just placed.
  const auto present = [&](const UnicodeString& name) {
    for (int32_t code = 0; code < 256; ++code)
      if (N.GetItem(code) == name) return code;
    return -1;
  };
  // The first pass only finds out whether everything fits. Each name not yet present uses up one
  // free code: with 2 free codes and 3 new names the third finds the count at 0 and the call fails
  // before E and N are changed.
  for (size_t i = 0; i < AUnicodes.size(); ++i) {
    if (ATrueType && SimpleFontIsFree(ANames[i])) return false;
    const int32_t code = present(ANames[i]);
    if (code >= 0) {
      // The name is there but its code has no width yet. Setting a width here also keeps the
      // second pass from giving this code to another character.
      if (ATrueType && W.GetItem(code) == 0) {
        W.SetItem(code, AUnicodes[i].Width);
        AFont.GetFontEncoding().RememberUsedMapping(code, 1, AUnicodes[i].Unicode, AUnicodes[i].Width,
                                                     AUnicodes[i].Width);
      }
      continue;
    }
    if (free-- <= 0) return false;
  }
  // The second pass assigns the codes. A name is looked up again because N grows meanwhile: a
  // character listed twice finds the code its first entry took instead of using up another.
  for (size_t i = 0; i < AUnicodes.size(); ++i) {
    int32_t code = present(ANames[i]);
    if (code < 0) {
      // The lowest free code is taken.
      for (int32_t candidate = 1; candidate < 256 && code < 0; ++candidate)
        if (SimpleFontIsFree(N.GetItem(candidate)) || W.GetItem(candidate) == 0) code = candidate;
      if (code < 0) continue;
      N.SetItem(code, ANames[i]);
    }
    // Written for names already present as well, so the width handed in replaces the one the code
    // had.
    E.SetItem(code, ANames[i]);
    W.SetItem(code, AUnicodes[i].Width);
    AFont.GetFontEncoding().MapCharcodeToUnicode(code, AUnicodes[i].Unicode, AUnicodes[i].Width);
  }
  AFont.SaveEncoding(E);
  AFont.SaveSimpleFontWidthArray(W);
  return true;
}

}  // namespace

// Reads the first font of the CFF set only. AAvgWidth and ALineGap are both input and output: an
// empty set leaves them as they were, and the average changes only when some glyph has a positive
// width.
void AddCffCharsetToEncoding(TPdfDictBaseFont& AFont, TCffFont& ACffFont, TPdfEncoding& AEncoding, double& AAvgWidth,
                             int32_t& ALineGap) {
  if (ACffFont.GetCount() == 0 || ACffFont.GetTopDictIndex().GetCount() == 0) return;
  ALineGap = 0;
  // Brings widths to thousandths of the em. A matrix entry of 0.001 gives a divisor of 1; 0.0005,
  // for 2000 units per em, gives 2, so a width of 1200 becomes 600. An entry that is zero or
  // negative leaves the widths unscaled.
  const double m0 = AFont.GetFontMatrix().GetItem(0);
  const double a = m0 > 0 ? 1.0 / (m0 * 1000) : 1.0;
  // The loop below reads FCharWidth of every entry, so the widths have to be computed before it.
  ACffFont.ComputeCharacterWidths();
  TCffTopDictData* top = ACffFont.GetTopDictData(0);
  AEncoding.SetEncodingMapType(TEncodingMapType::emtCharName);
  AEncoding.SetIsCidKeyedFont(top->GetIsCidKeyed());
  AEncoding.SetIsSymbolFontEncoding(AFont.GetFontFlags().Contains(TFontDescriptorFlag::ffSymbolic));
  double sum = 0;
  int32_t count = 0;
  for (int32_t g = 0; g < top->GetCharsetCount(); ++g) {
    TCffCharSetEntry* entry = top->GetCharsetEntry(g);
    const int32_t width = static_cast<int32_t>(std::trunc(entry->FCharWidth / a));
    // Glyph 0 goes to code 0. The other glyphs of a CID-keyed font go by their FSID, those of a
    // plain font by the code its encoding gives them; supplemental codes follow, so one glyph can
    // answer to several codes.
    std::vector<int32_t> codes{g == 0 ? 0 : top->GetIsCidKeyed() ? entry->FSID : entry->FCharCode};
    for (int32_t i = 0; i < entry->GetNumSupplCharCodes(); ++i) codes.push_back(entry->GetSupplementalCharCode(i));
    AEncoding.AddCffCharsetEntry(entry->GetCharname(), codes, g, width, entry->FIsSpaceChar);
    // Glyphs without width stay out of the average: 0, 500 and 700 give 600, not 400.
    if (width > 0) {
      sum += width;
      ++count;
    }
  }
  if (count > 0) AAvgWidth = sum / count;
}

// ---------------------------------------------------------------- Type 1

TPdfDictFontType1::TPdfDictFontType1(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : TPdfDictBaseFont(APdfObjectManager, std::move(APdfFontManager)),
      FType1EmbeddedFont(std::make_unique<TPdfEmbeddedProgram>()) {}

TPdfDictFontType1::~TPdfDictFontType1() = default;

// The order matters: the program is settled first, because the name, matrix, encoding and widths
// below all depend on whether FFontFile is set by then.
bool TPdfDictFontType1::DoLoadFont(TPdfDictionary* AFontDict) {
  FSubType = ReadSubtype(AFontDict);
  AFontDict->LookupName(u"Name", FAliasName);
  AFontDict->LookupName(u"BaseFont", FBaseFontName);
  // UseSubstituteNamed replaces FBaseFontName with Arial, so the name in the dictionary is saved
  // before that can happen.
  const UnicodeString declared_name = FBaseFontName;
  ReadFirstAndLastChar(AFontDict);
  FFontType = TPdfFontType::ftType1;
  if (TPdfDictionary* descriptor = AFontDict->LookupDictionary(u"FontDescriptor")) {
    LoadFontDescriptor(descriptor);
    TPdfStream* program = nullptr;
    // A /FontFile program does not become FFontFile. It is kept aside for its built-in encoding
    // and weight word while the font takes the substitute. /FontFile3 is looked at only when there
    // is no /FontFile.
    if (descriptor->LookupStream(u"FontFile", program)) {
      FUnusedType1Program = program;
      UseSubstituteNamed(declared_name);
    } else if (descriptor->LookupStream(u"FontFile3", program)) {
      LoadProgramFile3(descriptor, program, declared_name);
    }
  }
  UnicodeString family;
  TFontStyles styles;
  if (FFontFile) {
    SetBaseFontname(SimpleFontCleanName(FBaseFontName));
    FIsTrueTypeFont = false;
  } else if (FindWinFont(FBaseFontName, family, styles)) {
    FIsTrueTypeFont = false;
  }
  // Runs before the defaults below, so a program that gives an all-zero matrix still ends up with
  // a usable one. AddCffCharsetToEncoding later scales the widths by this matrix.
  if (TCffFont* cff = FType1EmbeddedFont->GetCffFont()) {
    cff->GetFontMatrix(FFontMatrix);
    FIsCidKeyed = FType1EmbeddedFont->GetIsCidKeyed();
    if (FFontBBox.AllZero() && cff->GetTopDictIndex().GetCount() > 0)
      FFontBBox.Assign(cff->GetTopDictData(0)->FFontBBox);
  }
  // An all-zero matrix would shrink every glyph to nothing; 0.001 stands for 1000 units per em.
  if (FFontMatrix.AllZero()) FFontMatrix.Assign(std::vector<double>{0.001, 0, 0, 0.001, 0, 0});
  if (FFontBBox.AllZero()) FFontBBox.Assign(std::vector<int32_t>{-100, -250, 900, 850});
  TPdfEncoding& encoding = GetFontEncoding();
  encoding.SetEncodingType(TEncodingType::etSimpleFontEncoding);
  if (!FFontFile) encoding.SetStandardFontName(FBaseFontName);
  LoadEncoding(encoding.GetEncodingArray());
  // Widths in the dictionary win with or without a program. With a program but no readable widths,
  // nothing is filled in at this point.
  if (ReadableWidths(AFontDict)) {
    LoadSimpleFontWidthArray(encoding.GetWidths(), 1);
  } else if (!FFontFile) {
    // A program left unused still carries the metrics of the standard font it names.
    UnicodeString standard = FUnusedType1Program ? declared_name : FBaseFontName;
    // BuiltInFontByName is dereferenced below, so a name outside the built-in fonts is first
    // exchanged for Helvetica.
    if (!BuiltInFonts().IsBuiltInFont(standard)) standard = u"Helvetica";
    if (FAvgWidth == 0) FAvgWidth = BuiltInFonts().BuiltInFontByName(standard)->GetAvgWidth();
    // The widths are found through the glyph names, so LoadEncoding must have filled the encoding
    // array before this call.
    LoadBase14FontWidths(standard, encoding.GetEncodingArray(), encoding.GetWidths());
  }
  TPdfStream* to_unicode = nullptr;
  if (AFontDict->LookupStream(u"ToUnicode", to_unicode)) encoding.ReadToUnicodeCMap(to_unicode);
  // The flag stays in force only for a font drawn without a program of its own.
  if (FFontFile) FFdFlags.Exclude(TFontDescriptorFlag::ffForceBold);
  return true;
}

void TPdfDictFontType1::UseSubstituteNamed(const UnicodeString& ADeclaredName) {
  FBaseFontName = u"Arial";
  // The exports still describe the face by the name the document gives it: a serif stays a serif.
  FRawBaseFontname = ADeclaredName;
}

// Tries the stream as compact font data first and as a plain Type 1 program second. On success
// FFontType tells what was really loaded, which DoPrepareEncoding relies on to choose its
// conversions.
void TPdfDictFontType1::LoadProgramFile3(TPdfDictionary* ADescriptor, TPdfStream* AStream,
                                         const UnicodeString& ADeclaredName) {
  SetFontFile(AStream);
  // The body is reached only when the compact load fails and the Type 1 load succeeds. The
  // dictionaries are then changed to match the content: the stream moves to /FontFile and loses
  // the /Subtype that belongs to /FontFile3. An empty stream is tried as neither.
  if (AStream->GetDecodedStream()->GetSize() > 0 &&
      !FType1EmbeddedFont->LoadEmbeddedFontFile(TPdfFontType::ftType1C, AStream) &&
      FType1EmbeddedFont->LoadEmbeddedFontFile(TPdfFontType::ftType1, AStream)) {
    ADescriptor->RenameKey(u"FontFile3", u"FontFile");
    AStream->GetDictionary()->DeleteKey(u"Subtype");
  }
  if (const TPdfFontType loaded = FType1EmbeddedFont->GetEmbeddedFontType(); loaded != TPdfFontType::ftUnknownFont) {
    FFontType = loaded;
    return;
  }
  // A program that is empty or does not load leaves the font its dictionary describes, as an unused
  // Type 1 program does: its widths place the glyphs, and the exports name the face it declares.
  if (AStream->GetDecodedStream()->GetSize() > 0) ReportDamagedProgram(ADeclaredName);
  // Undoes SetFontFile from the top of the method. Program and ID go together, and DoLoadFont then
  // continues as for a font without a program.
  FFontFile = nullptr;
  FFontFileID.clear();
  UseSubstituteNamed(ADeclaredName);
}

// The null test comes first. False, for want of a program or of a readable encoding in it, sends
// DoLoadEncoding on to the default encodings.
bool TPdfDictFontType1::ReadUnusedProgramEncoding(TStringArray& AEncoding) const {
  return FUnusedType1Program && Type1FontProgramEncoding(FUnusedType1Program->GetDecodedStream()->Data(), AEncoding);
}

UnicodeString TPdfDictFontType1::ProgramWeightWord() const {
  if (const TCffFont* cff = GetCffFont()) return cff->WeightWord();
  if (!FUnusedType1Program) return {};
  return Type1FontProgramWeight(FUnusedType1Program->GetDecodedStream()->Data());
}

// Builds the names in layers: first the base encoding in the font's own array, then a copy of it
// in the caller's array, then what /Encoding names, and last its /Differences, which replace
// single codes.
void TPdfDictFontType1::DoLoadEncoding(TStringArray& AEncodingArray) {
  // DoLoadFont passes this very array as AEncodingArray, while DoAddCharactersToEncoding passes a
  // scratch one. The address comparisons below tell the two cases apart.
  TStringArray& own = GetFontEncoding().GetEncodingArray();
  TPdfBaseObject* value = FFontDict->LookupAndResolve(u"Encoding");
  auto* name = ObjectAs<TPdfName>(value, TPdfObjectType::otName);
  // Tells whether /Encoding may replace the whole base. It stays false for Symbol and ZapfDingbats
  // without a program encoding: a Latin table would turn their signs into letters. /Differences
  // apply to them all the same.
  bool accepted = FFontFile != nullptr;
  if (!FFontFile) {
    if (ReadUnusedProgramEncoding(own)) {
      accepted = true;
    } else if (FBaseFontName == u"ZapfDingbats" || FBaseFontName == u"Symbol") {
      LoadDefaultEncoding(FBaseFontName, own);
    } else {
      // A code table named by /Encoding sets every code below, so StandardEncoding would be overwritten.
      if (&AEncodingArray != &own || !name || !IsDefaultEncodingName(name->GetName()))
        LoadDefaultEncoding(u"StandardEncoding", own);
      accepted = true;
    }
  }
  if (&AEncodingArray != &own) AEncodingArray.Assign(own);
  GetFontEncoding().SetCanUseUnicodesFromEncoding(DoCanUseUnicodesFromEncoding());
  if (name) {
    if (accepted) LoadDefaultEncoding(name->GetName(), AEncodingArray);
  } else if (auto* dict = ObjectAs<TPdfDictionary>(value, TPdfObjectType::otDictionary)) {
    UnicodeString type;
    // A dictionary that declares another /Type is ignored; one without a /Type is accepted.
    if (dict->LookupName(u"Type", type) && type != u"Encoding") return;
    UnicodeString base;
    if (accepted && dict->LookupName(u"BaseEncoding", base)) LoadDefaultEncoding(base, AEncodingArray);
    if (TPdfArray* differences = dict->LookupArray(u"Differences")) LoadDifferences(differences, AEncodingArray);
  }
}

// Each conversion may change FFontType and the program, so LoadEmbeddedFontData runs last and sees
// the final form.
bool TPdfDictFontType1::DoPrepareEncoding() {
  if (!FFontFile) return true;
  if (FFontType == TPdfFontType::ftType1) ConvertType1Program();
  if (FFontType == TPdfFontType::ftOpenType) UnwrapOpenTypeCff();
  LoadEmbeddedFontData();
  return true;
}

// The new program is built and loaded on the side. A conversion that fails or throws returns
// before FFontFile and FFontType are touched, so the font keeps its Type 1 stream.
void TPdfDictFontType1::ConvertType1Program() {
  auto converted = std::make_unique<TPdfStream>();
  try {
    if (!ConvertType1FontFile(FFontFile->GetDecodedStream()->Data(), *converted->GetDecodedStream())) return;
    converted->GetDictionary()->AddName(u"Subtype", u"Type1C");
    if (!FType1EmbeddedFont->LoadEmbeddedFontFile(TPdfFontType::ftType1C, converted.get())) return;
  } catch (const std::exception&) {
    return;
  }
  // The pointer is taken before release(), after which converted.get() would be null. From then on
  // the object manager holds the stream.
  FFontFile = converted.get();
  FFontType = FType1EmbeddedFont->GetEmbeddedFontType();
  FPdfObjectManager->AddTempObject(converted.release());
}

void TPdfDictFontType1::UnwrapOpenTypeCff() {
  TTrueTypeSfntWrapper* font = FType1EmbeddedFont->GetOpenTypeFont();
  if (!font || font->GetOutlineType() != TOTFOutlineType::otfPostscript || !font->GetCFF()) return;
  // A separate copy of the CFF table, since the stream is overwritten and loaded again in the next
  // steps.
  const std::string cff = font->GetCFF()->GetDataStream().Data();
  FFontFile->GetDecodedStream()->Data() = cff;
  FFontFile->GetDictionary()->AddName(u"Subtype", u"Type1C");
  if (FType1EmbeddedFont->LoadEmbeddedFontFile(TPdfFontType::ftType1C, FFontFile)) FFontType = TPdfFontType::ftType1C;
}

void TPdfDictFontType1::LoadEmbeddedFontData() {
  TPdfEncoding& encoding = GetFontEncoding();
  switch (FType1EmbeddedFont->GetEmbeddedFontType()) {
    case TPdfFontType::ftUnknownFont:
      encoding.SetEncodingMapType(TEncodingMapType::emtCharName);
      break;
    case TPdfFontType::ftType1C:
      AddCffCharsetToEncoding(*this, *FType1EmbeddedFont->GetCffFont(), encoding, FAvgWidth, FLineGap);
      break;
    case TPdfFontType::ftOpenType: {
      TTrueTypeSfntWrapper* font = FType1EmbeddedFont->GetOpenTypeFont();
      const bool symbolic = FFdFlags.Contains(TFontDescriptorFlag::ffSymbolic);
      encoding.SetIsSymbolFontEncoding(symbolic);
      encoding.SetEncodingMapType(TEncodingMapType::emtUnicode);
      // PostScript outlines take their glyphs from the CFF table through a local program, and the
      // break skips the cmap steps, which serve TrueType outlines only.
      if (font->GetOutlineType() == TOTFOutlineType::otfPostscript && font->GetCFF()) {
        TMemoryStream data(font->GetCFF()->GetDataStream().Data());
        TPdfEmbeddedProgram cff;
        if (cff.LoadCff(data)) AddCffCharsetToEncoding(*this, *cff.GetCffFont(), encoding, FAvgWidth, FLineGap);
        break;
      }
      FLineGap = font->GetOS2() ? font->GetOS2()->FsTypoLineGap : 0;
      // The Unicode subtable (3,1) is preferred to the Mac one (1,0).
      encoding.SetTTCmap(font->ExistCmap(3, 1)   ? T_tt_cmap_type::cmt_3_1
                         : font->ExistCmap(1, 0) ? T_tt_cmap_type::cmt_1_0
                                                 : T_tt_cmap_type::cmt_unknown);
      VisitCodedGlyphs(*font, symbolic, [&encoding](const TSfntGlyph& g) {
        encoding.AddTrueTypeCharsetEntry(g.Name, *g.Codes, g.Index, g.HasContours, g.Width, g.IsSpace);
      });
      break;
    }
    default:
      break;
  }
}

// N collects the name in effect for each code from three layers, the later ones winning: standard
// names, built-in names of the encoding, names from LoadEncoding. If code 65 is "A" in the first
// and "Alpha" in the second, and unnamed in the third, N holds "Alpha".
bool TPdfDictFontType1::DoAddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) {
  TStringArray E(256), N(256);
  TIntArray W(256);
  LoadEncoding(E);
  LoadSimpleFontWidthArray(W, 1);
  SimpleFontStandardNames(N);
  const TPdfEncoding& encoding = GetFontEncoding();
  // An empty name or .notdef does not cover the name of the layer below.
  for (int32_t code = 0; code < 256; ++code)
    if (!SimpleFontIsFree(encoding.GetBuiltInName(code))) N.SetItem(code, encoding.GetBuiltInName(code));
  for (int32_t code = 0; code < 256; ++code)
    if (!SimpleFontIsFree(E.GetItem(code))) N.SetItem(code, E.GetItem(code));
  std::vector<UnicodeString> names;
  for (const TUnicodeWithEntry& entry : AUnicodes)
    names.push_back(GetFontEncoding().GetCharacterNameForUnicode(entry.Unicode));
  return SimpleFontAddCharacters(*this, E, W, N, names, AUnicodes, false);
}

// ---------------------------------------------------------------- TrueType

namespace {

// What the encoding reads of a TrueType program: its codes, names, metrics and glyph locations.
std::vector<uint32_t> ProgramTableTags() {
  return {MakeTag("cmap"), MakeTag("OS/2"), MakeTag("post"), MakeTag("hmtx"), MakeTag("loca")};
}

// The tables that give a glyph's codes and name.
std::vector<uint32_t> TextTableTags() { return {MakeTag("head"), MakeTag("maxp"), MakeTag("cmap"), MakeTag("post")}; }

}  // namespace

bool TPdfDictFontTrueType::DoLoadFont(TPdfDictionary* AFontDict) {
  FSubType = ReadSubtype(AFontDict);
  AFontDict->LookupName(u"BaseFont", FBaseFontName);
  AFontDict->LookupName(u"Name", FAliasName);
  ReadFirstAndLastChar(AFontDict);
  AFontDict->LookupReal(u"MissingWidth", FMissingWidth);
  if (TPdfDictionary* descriptor = AFontDict->LookupDictionary(u"FontDescriptor")) {
    LoadFontDescriptor(descriptor);
    TPdfStream* program = nullptr;
    if (descriptor->LookupStream(u"FontFile2", program)) SetFontFile(program);
    // An OpenType program here replaces one found under /FontFile2; any other subtype is passed
    // over.
    if (descriptor->LookupStream(u"FontFile3", program)) {
      const UnicodeString subtype = ReadSubtype(program->GetDictionary());
      if (SameText(subtype, u"OpenType")) SetFontFile(program);
    }
  }
  if (FFontFile) {
    // A program damaged where its codes and names lie leaves the font its dictionary describes, as a font
    // without one; one damaged in its outlines keeps its codes, and a glyph's text does not need its outline.
    // An empty program is none, and damaged only when damage lost its data.
    FProgramDamaged = EmbeddedSfntDamaged(*FFontFile);
    const bool empty = FFontFile->GetDecodedStream()->GetSize() == 0;
    // The narrower test lets a program through whose damage lies outside head, maxp, cmap and
    // post. FProgramDamaged stays true for it, and LoadEmbeddedFontData heeds that when it adds
    // the glyphs.
    if (!empty && (!FProgramDamaged || !EmbeddedSfntDamaged(*FFontFile, TextTableTags())))
      FProgramTables = LoadSfntTables(*FFontFile, ProgramTableTags());
    // The conditional spans the whole line: an empty program is reported only if its data was
    // lost, any other if it is damaged or its tables did not load.
    if (empty ? FFontFile->GetDataLost() : FProgramDamaged || !FProgramTables) ReportDamagedProgram(FBaseFontName);
    if (!FProgramTables) {
      FFontFile = nullptr;
      FFontFileID.clear();
    }
  }
  if (FFontFile) SetBaseFontname(FBaseFontName);
  FFontType = TPdfFontType::ftTrueType;
  FFontMatrix.Assign(std::vector<double>{0.001, 0, 0, 0.001, 0, 0});
  TPdfEncoding& encoding = GetFontEncoding();
  LoadSimpleFontWidthArray(encoding.GetWidths(), 1);
  encoding.SetEncodingType(TEncodingType::etSimpleFontEncoding);
  LoadEncoding(encoding.GetEncodingArray());
  if (!FFontFile) {
    encoding.SetIsSymbolFontEncoding(FFdFlags.Contains(TFontDescriptorFlag::ffSymbolic));
    UnicodeString standard = FBaseFontName;
    const bool built_in = BuiltInFonts().IsBuiltInFont(standard);
    const bool has_widths = ReadableWidths(AFontDict) != nullptr;
    // Without widths every glyph would stand on the one before it: a standard font's widths stand in.
    if (!built_in && !has_widths) standard = u"Helvetica";
    // A built-in font gives its own average, and an unknown font without widths that of Helvetica.
    // An unknown font with widths must stay out, because its name would find no built-in font to
    // read from.
    if ((built_in || !has_widths) && FAvgWidth == 0)
      FAvgWidth = BuiltInFonts().BuiltInFontByName(standard)->GetAvgWidth();
    if (!has_widths)
      LoadBase14FontWidths(standard, SimpleFontNamesOrWinAnsi(encoding.GetEncodingArray()), encoding.GetWidths());
  }
  TPdfStream* to_unicode = nullptr;
  if (AFontDict->LookupStream(u"ToUnicode", to_unicode)) encoding.ReadToUnicodeCMap(to_unicode);
  return true;
}

// A font with a program or the symbolic flag but no /Encoding leaves the array untouched; with a
// program, its codes are then looked up in the cmap directly.
void TPdfDictFontTrueType::DoLoadEncoding(TStringArray& AEncodingArray) {
  TPdfBaseObject* value = FFontDict->LookupAndResolve(u"Encoding");
  // Without a program nothing else names the glyphs of a font that is not symbolic.
  if (!value && !FFontFile && !FFdFlags.Contains(TFontDescriptorFlag::ffSymbolic))
    LoadDefaultEncoding(u"StandardEncoding", AEncodingArray);
  if (auto* name = ObjectAs<TPdfName>(value, TPdfObjectType::otName)) {
    if (name->GetName() == u"WinAnsiEncoding" || name->GetName() == u"MacRomanEncoding")
      LoadDefaultEncoding(name->GetName(), AEncodingArray);
  } else if (auto* dict = ObjectAs<TPdfDictionary>(value, TPdfObjectType::otDictionary)) {
    UnicodeString type;
    if (dict->LookupName(u"Type", type) && type != u"Encoding") return;
    // Unlike the Type 1 case, a dictionary starts from StandardEncoding here, even with an
    // embedded program.
    LoadDefaultEncoding(u"StandardEncoding", AEncodingArray);
    UnicodeString base;
    if (dict->LookupName(u"BaseEncoding", base)) LoadDefaultEncoding(base, AEncodingArray);
    if (TPdfArray* differences = dict->LookupArray(u"Differences")) LoadDifferences(differences, AEncodingArray);
  }
}

bool TPdfDictFontTrueType::DoPrepareEncoding() {
  if (FFontFile) LoadEmbeddedFontData();
  return true;
}

namespace {

// What ChooseTrueTypeCmap hands to LoadEmbeddedFontData: the subtable and the way to search it.
struct TTrueTypeCmapChoice {
  T_tt_cmap_type Cmap = T_tt_cmap_type::cmt_unknown;
  bool ByCodes = false;  // the PDF codes look the glyphs up, not the encoding's glyph names
};

// The subtable the PDF rules pick: the codes of a symbolic font go through (3,0), in the symbol area
// too, or (1,0); the glyph names of any other font through (3,1) or (1,0). A font without the subtables
// of its kind is read through the other kind's: subsets often carry only a Unicode subtable, whose
// codes then serve as the symbol codes, or only a symbol subtable.
TTrueTypeCmapChoice ChooseTrueTypeCmap(const TTrueTypeSfntWrapper& AFont, bool ASymbolic) {
  const bool symbolTable = AFont.ExistCmap(3, 0), macTable = AFont.ExistCmap(1, 0), unicodeTable = AFont.ExistCmap(3, 1);
  if (ASymbolic) {
    if (symbolTable) return {T_tt_cmap_type::cmt_3_0, true};
    if (macTable) return {T_tt_cmap_type::cmt_1_0, true};
    if (unicodeTable) return {T_tt_cmap_type::cmt_3_1, true};
  } else {
    if (unicodeTable) return {T_tt_cmap_type::cmt_3_1, false};
    if (macTable) return {T_tt_cmap_type::cmt_1_0, false};
    // The one case where a font that is not symbolic is read by codes; LoadEmbeddedFontData then
    // marks its encoding as symbolic.
    if (symbolTable) return {T_tt_cmap_type::cmt_3_0, true};
  }
  return {T_tt_cmap_type::cmt_unknown, ASymbolic};
}

}  // namespace

void TPdfDictFontTrueType::LoadEmbeddedFontData() {
  TPdfEncoding& encoding = GetFontEncoding();
  TPdfBaseObject* value = FFontDict->LookupAndResolve(u"Encoding");
  // A font without /Encoding counts as symbolic whatever its flags say. The names WinAnsiEncoding
  // and MacRomanEncoding override even a set symbolic flag; a dictionary does not.
  bool symbolic = FFdFlags.Contains(TFontDescriptorFlag::ffSymbolic) || !value;
  if (auto* name = ObjectAs<TPdfName>(value, TPdfObjectType::otName))
    if (name->GetName() == u"WinAnsiEncoding" || name->GetName() == u"MacRomanEncoding") symbolic = false;
  // Set before the early returns, so the mark holds even if the tables cannot be read. The chosen
  // subtable may change it further down.
  encoding.SetIsSymbolFontEncoding(symbolic);
  if (!FFontFile) return;
  encoding.SetEncodingMapType(TEncodingMapType::emtUnicode);
  TMemoryStream* data = FFontFile->GetDecodedStream();
  if (data->GetSize() == 0) return;
  // Takes over the tables DoLoadFont has read, which empties the member; a later call has to read
  // them from the stream again.
  std::unique_ptr<TTrueTypeSfntWrapper> tables = std::move(FProgramTables);
  if (!tables) tables = LoadSfntTables(*FFontFile, ProgramTableTags());
  if (!tables) return;
  TTrueTypeSfntWrapper& font = *tables;
  FIsTrueTypeFont = font.GetOutlineType() == TOTFOutlineType::otfTrueType;
  FLineGap = font.GetOS2() ? font.GetOS2()->FsTypoLineGap : 0;
  FUnitsPerEM = font.GetHead() ? font.GetHead()->FUnitsPerEm : 0;
  const TTrueTypeCmapChoice choice = ChooseTrueTypeCmap(font, symbolic);
  encoding.SetIsSymbolFontEncoding(choice.ByCodes);
  encoding.SetTTCmap(choice.Cmap);
  if (font.GetMaxp()) encoding.ReserveCharset(static_cast<size_t>(std::max<int32_t>(font.GetMaxp()->FNumGlyphs, 0)));
  double sum = 0;
  int32_t count = 0;
  // Codes found through (3,1) are Unicode values even when the font is read by codes, so the
  // symbol reading is switched off for that subtable.
  VisitCodedGlyphs(font, choice.ByCodes && choice.Cmap != T_tt_cmap_type::cmt_3_1, [&](const TSfntGlyph& g) {
    // A damaged program may give wrong glyph locations, so a glyph that seems empty still counts
    // as drawn.
    encoding.AddTrueTypeCharsetEntry(g.Name, *g.Codes, g.Index, g.HasContours || FProgramDamaged, g.Width, g.IsSpace);
    sum += g.Width;
    ++count;
  });
  // Every visited glyph counts, those of width 0 too, and an earlier average is replaced, by 0 if
  // no glyph was visited.
  FAvgWidth = count > 0 ? sum / count : 0;
  if (FFontBBox.AllZero() && font.GetHead()) {
    TttHead* head = font.GetHead();
    FFontBBox.Assign(std::vector<int32_t>{head->FXMin, head->FYMin, head->FXMax, head->FYMax});
  }
}

bool TPdfDictFontTrueType::DoAddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) {
  TStringArray E(256);
  TIntArray W(256);
  LoadEncoding(E);
  LoadSimpleFontWidthArray(W, 1);
  // Only names that LoadEncoding supplies make a code taken here; no standard or built-in names
  // lie below them as for Type 1.
  TStringArray N;
  N.Assign(E);
  std::vector<UnicodeString> names;
  for (const TUnicodeWithEntry& entry : AUnicodes) names.push_back(NameUnicodeMapper().GetGlyphName(entry.Unicode));
  return SimpleFontAddCharacters(*this, E, W, N, names, AUnicodes, true);
}

}  // namespace vl
