/*
 * Loads Type 1, CFF and OpenType data from PDF streams or the system, and turns a loaded Type 1
 * program into a CFF font. The loaders record the kind of font in FEmbeddedFontType, which decides
 * whether the matrix and box getters read the Type 1 program or the CFF font. ConvertToCff needs a
 * loaded program: it adds a CFF font, copies the dictionary values, then converts the charstrings,
 * fetching subroutines and component glyphs through caches filled on demand. If one glyph fails,
 * the whole font keeps Type 1 charstrings instead. Saving an installed font skips conversion:
 * Type1StreamLayout splits the file and its bytes go into the stream.
 */
#include "Font.Type1Embedded.h"

#include "Font.Cff.Tables.h"
#include "Font.Platform.h"
#include "Font.Type1Charstring.h"
#include "Font.Type1Converter.h"
#include "KV_Strings.h"
#include "PDF.Collections.h"
#include "PDF.Stream.h"
#include "PdfUtils.h"
#include "TTFsfnt.h"

namespace vl {

namespace {

// The clear text and encrypted segments of a PFB file; an unreadable segment ends the data.
std::string Type1EmbeddedSegmentData(const std::string& file, size_t& encrypted_end) {
  // encrypted_end is an offset into the joined data, not into the file: it points just past the
  // last encrypted segment, or stays 0 when there is none.
  std::string data;
  size_t pos = 0;
  encrypted_end = 0;
  // A segment header takes six bytes: the 0x80 marker, the type and a four-byte length.
  while (pos + 6 <= file.size() && static_cast<uint8_t>(file[pos]) == 0x80) {
    const uint8_t type = static_cast<uint8_t>(file[pos + 1]);
    if (type != 1 && type != 2) break;
    uint32_t length = 0;
    // The length is little-endian: the bytes 10 02 00 00 (hex) give 0x10 + 0x200 = 528.
    for (int i = 0; i < 4; ++i) length |= uint32_t{static_cast<uint8_t>(file[pos + 2 + i])} << (8 * i);
    pos += 6;
    // In a truncated file the length can exceed what is left; taking the smaller value keeps pos
    // within the file and still uses the remaining bytes.
    const size_t take = std::min<size_t>(length, file.size() - pos);
    data.append(file, pos, take);
    if (type == 2) encrypted_end = data.size();
    pos += take;
  }
  return data;
}

bool Type1EmbeddedIsTrailerByte(char c) { return c == '0' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TType1StreamLayout Type1StreamLayout(const std::string& file) {
  TType1StreamLayout layout;
  // Plain files begin with '%' or '!'. Anything else is read as segments, which gives empty data
  // when the first byte is not the segment marker.
  const bool segmented = !file.empty() && file[0] != '!' && file[0] != '%';
  size_t encrypted_end = 0;
  const std::string data = segmented ? Type1EmbeddedSegmentData(file, encrypted_end) : file;
  TMemoryStream search(data);
  search.SetPosition(std::min<int64_t>(1, search.GetSize()));
  const int64_t eexec = BruteSearch(search, "eexec");
  // The encrypted part starts after the five letters of eexec. Without that word the whole data
  // counts as clear text and Length2 comes out as 0.
  size_t begin = eexec < 0 ? data.size() : static_cast<size_t>(eexec) + 5;
  // White space after eexec belongs to the clear text. With eexec at offset 1000 and one line feed
  // behind it, begin is 1000 + 5 + 1 = 1006.
  while (begin < data.size() && (data[begin] == '\t' || data[begin] == '\n' || data[begin] == '\r' || data[begin] == ' '))
    ++begin;
  size_t end = data.size();
  // Segment headers tell exactly where the encrypted part ends. Otherwise the end is found by
  // looking for cleartomark from begin on and stepping back over the zeros and white space before
  // it.
  if (segmented && encrypted_end > begin) {
    end = encrypted_end;
  } else {
    search.SetPosition(static_cast<int64_t>(begin));
    const int64_t cleartomark = BruteSearch(search, "cleartomark");
    if (cleartomark >= 0) {
      end = static_cast<size_t>(cleartomark);
      while (end > begin && Type1EmbeddedIsTrailerByte(data[end - 1])) --end;
    }
  }
  layout.Data = data.substr(0, end);
  layout.Length1 = static_cast<int32_t>(begin);
  // With begin 1006 and end 5006, Length1 is 1006 and Length2 is 4000; the two add up to the size
  // of Data.
  layout.Length2 = static_cast<int32_t>(end - std::min(begin, end));
  return layout;
}

bool TType1EmbeddedFont::LoadEmbeddedFontFile(TPdfFontType fontType, TPdfStream* fontFile) {
  if (fontType == TPdfFontType::ftType1) return LoadFontProgram(fontFile);
  if (fontType == TPdfFontType::ftType1C) return LoadEmbeddedCFF(fontFile);
  return false;
}

// The font kind is set only after the program has loaded, so a failed load leaves the earlier kind
// in place.
bool TType1EmbeddedFont::LoadFontProgram(TPdfStream* stream) {
  if (stream == nullptr || stream->GetDictionary() == nullptr) return false;
  TMemoryStream decoded(stream->GetDecodedStream()->Data());
  if (!FType1FontProgram.LoadFromStream(decoded)) return false;
  FEmbeddedFontType = TPdfFontType::ftType1;
  return true;
}

bool TType1EmbeddedFont::LoadEmbeddedCFF(TPdfStream* stream) {
  if (stream == nullptr || stream->GetDictionary() == nullptr) return false;
  TMemoryStream decoded(stream->GetDecodedStream()->Data());
  if (decoded.GetSize() == 0) return false;
  UnicodeString subtype;
  stream->GetDictionary()->LookupName(u"Subtype", subtype);
  if (SameText(subtype, u"Type1C") || SameText(subtype, u"CIDFontType0C")) {
    // Set before the load is tried, so the kind reads ftType1C even when the data turn out to be
    // unreadable.
    FEmbeddedFontType = TPdfFontType::ftType1C;
    if (FCffFont.LoadFromStream(decoded)) return true;
    // Drops whatever the failed load left behind, so the getters that test GetCount do not read a
    // partial font.
    FCffFont.Clear();
    // Some writers put a whole OpenType or TrueType font under these subtypes; its data decide.
    if (!IsTrueTypeFont(decoded) || !LoadEmbeddedOpenType(decoded)) {
      // LoadEmbeddedOpenType sets ftUnknownFont when it fails; under these subtypes the kind goes
      // back to ftType1C.
      FEmbeddedFontType = TPdfFontType::ftType1C;
      return false;
    }
    return true;
  }
  // With any other subtype the right side is not evaluated, and FEmbeddedFontType keeps its
  // earlier value.
  return SameText(subtype, u"OpenType") && LoadEmbeddedOpenType(decoded);
}

bool TType1EmbeddedFont::LoadEmbeddedOpenType(TMemoryStream& decoded) {
  FEmbeddedFontType = TPdfFontType::ftOpenType;
  try {
    // The reader is a local used as a test: an exception means the data are not a usable sfnt
    // font. Its tables are dropped on return, and FCffFont is not filled from them.
    TTrueTypeSfntWrapper check;
    decoded.SetPosition(0);
    check.LoadFromStream(decoded);
    return true;
  } catch (const std::exception&) {
    FEmbeddedFontType = TPdfFontType::ftUnknownFont;
    return false;
  }
}

bool TType1EmbeddedFont::ConvertType1FontFile(TPdfStream* fontFile, TPdfStream* newFontFile) {
  if (!LoadFontProgram(fontFile)) return false;
  return ConvertToCff(fontFile, newFontFile);
}

// Exceptions from the platform or the parser end here as false, whereas SaveToPDFStream lets them
// reach its caller.
bool TType1EmbeddedFont::LoadFromSystem(const UnicodeString& fontname, TFontStyles styles) {
  try {
    std::unique_ptr<TStream> data = FontPlatform().LoadFontFromSystem(fontname, styles);
    if (!data || !IsType1FontProgram(FType1FontProgram, *data)) return false;
    FEmbeddedFontType = TPdfFontType::ftType1;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TType1EmbeddedFont::SaveToPDFStream(const UnicodeString& fontname, TFontStyles styles, TPdfStream& pdfStream) {
  std::unique_ptr<TStream> data = FontPlatform().LoadFontFromSystem(fontname, styles);
  return data && SaveType1FileToPDFStream(*data, pdfStream);
}

bool TType1EmbeddedFont::SaveType1FileToPDFStream(TStream& data, TPdfStream& pdfStream) {
  if (!FType1FontProgram.LoadFromStream(data)) return false;
  // The parser has already read from the stream, so it is rewound to get the file's bytes from the
  // start.
  data.SetPosition(0);
  const std::string file = data.ReadAll();
  // An empty file counts as success and leaves pdfStream unchanged.
  if (file.empty()) return true;
  TType1StreamLayout layout = Type1StreamLayout(file);
  pdfStream.GetDecodedStream()->Data() = std::move(layout.Data);
  // The bytes are stored unpacked and marked as decoded, while the filter list names Flate for the
  // stream.
  pdfStream.SetDecoded(true);
  pdfStream.GetFilterList()->Add(TStreamFilter::sfFlate);
  pdfStream.GetDictionary()->AddInteger(u"Length1", layout.Length1);
  pdfStream.GetDictionary()->AddInteger(u"Length2", layout.Length2);
  // Length3 is 0 because the layout ends before the zeros and cleartomark.
  pdfStream.GetDictionary()->AddInteger(u"Length3", 0);
  return true;
}

// After ConvertToCff the kind is ftType1C, so the matrix then comes from the CFF font. With
// neither source available the array is returned as constructed.
TRealArray TType1EmbeddedFont::GetFontMatrix() const {
  TRealArray matrix;
  if (FEmbeddedFontType == TPdfFontType::ftType1) matrix.Assign(FType1FontProgram.FFontMatrix);
  else if (FCffFont.GetCount() > 0) matrix.Assign(FCffFont.GetTopDictData(0)->FFontMatrix);
  return matrix;
}

TIntArray TType1EmbeddedFont::GetFontBBox() const {
  TIntArray box;
  if (FEmbeddedFontType == TPdfFontType::ftType1) box.Assign(FType1FontProgram.FFontBBox);
  else if (FCffFont.GetCount() > 0) box.Assign(FCffFont.GetTopDictData(0)->FFontBBox);
  return box;
}

// Accepts the name with or without its leading slash and returns the lowest matching code: "/A" is
// looked up as "A" and gives 65 if the encoding holds it there. A glyph outside the encoding gives
// -1.
int32_t TType1EmbeddedFont::GetCharcode(const UnicodeString& name) const {
  const UnicodeString bare = !name.empty() && name[0] == u'/' ? name.substr(1) : name;
  const TStringArray& encoding = FType1FontProgram.FEncoding;
  for (int32_t code = 0; code < 256 && code < encoding.GetCount(); ++code)
    if (encoding.GetItem(code) == bare) return code;
  return -1;
}

void TType1EmbeddedFont::ConvertType1FontToCff() {
  // The values go into font 0, so exactly one font must be present; ConvertToCff adds it just
  // before this call.
  if (FCffFont.GetCount() != 1) return;
  const TType1FontProgram& p = FType1FontProgram;
  TCffTopDictData& top = *FCffFont.GetTopDictData(0);
  top.FBaseFontName = p.FFontName;
  top.FVersion = p.FVersion;
  top.FNotice = p.FNotice;
  top.FFullName = p.FFullName;
  top.FFamiliyName = p.FFamilyName;
  top.FWeight = p.FWeight;
  top.FItalicAngle = p.FItalicAngle;
  top.FIsFixedPitch = p.FIsFixedPitch;
  top.FUnderLinePosition = p.FUnderlinePosition;
  top.FUnderLineThickness = p.FUnderlineThickness;
  top.FPaintType = p.FPaintType;
  top.FStrokeWidth = p.FStrokeWidth;
  top.FUniqueID = p.FUniqueID;
  top.SetFontMatrix(p.FFontMatrix);
  top.SetFontBBox(p.FFontBBox);
  const TType1PrivateDict& d = p.FPrivateDict;
  TCffPrivateDictData& cff = *top.FPrivateDict;
  cff.FBlueValues.LoadFromArray(d.FBlueValues);
  cff.FOtherBlues.LoadFromArray(d.FOtherBlues);
  cff.FFamilyBlues.LoadFromArray(d.FFamilyBlues);
  cff.FFamilyOtherBlues.LoadFromArray(d.FFamilyOtherBlues);
  cff.FStemSnapH.LoadFromArray(d.FStemSnapH);
  cff.FStemSnapV.LoadFromArray(d.FStemSnapV);
  cff.FBlueScale = d.FBlueScale;
  cff.FBlueShift = d.FBlueShift;
  cff.FBlueFuzz = d.FBlueFuzz;
  cff.FStdHW = d.FStdHW;
  cff.FStdVW = d.FStdVW;
  cff.FForceBold = d.FForceBold;
  cff.FLanguagGroup = d.FLanguageGroup;
  // A Type 2 charstring states its width as a difference from the nominal width. With both values
  // 0, a width of 500 is written as 500, and a charstring without a width means 0.
  cff.FDefaultWidthX = cff.FNominalWidthX = 0;
}

// Returns true even when the glyphs could not be converted; callers learn of that from
// GetIsPdfEmbedable. The first parameter is unused, as the program is already in
// FType1FontProgram.
bool TType1EmbeddedFont::ConvertToCff(TPdfStream* /*fontFile*/, TPdfStream* newFontFile) {
  FCffFont.AddFont(FType1FontProgram.FFontName);
  ConvertType1FontToCff();
  const int32_t subrs = FType1FontProgram.FPrivateDict.FSubrs.GetCount();
  const int32_t glyphs = FType1FontProgram.FCharstringsDict.GetCount();
  // The caches and their flags are sized together, since the callbacks use one index for both. The
  // streams are released once conversion ends, so pointers handed out by the callbacks are valid
  // only during it.
  FDecodedSubrs.SetCount(subrs);
  FSubrDecoded.assign(static_cast<size_t>(subrs), false);
  FDecodedCharacters.SetCount(glyphs);
  FCharacterDecoded.assign(static_cast<size_t>(glyphs), false);
  const bool converted = ConvertCharstrings();
  FDecodedSubrs.Clear();
  FDecodedCharacters.Clear();
  if (!converted) {
    FIsPdfEmbedable = false;
    // Rebuilds the character set from the Type 1 charstrings, so SaveCff still has a complete font
    // to write.
    KeepType1Charstrings();
  }
  SaveCff(newFontFile);
  FEmbeddedFontType = TPdfFontType::ftType1C;
  return true;
}

void TType1EmbeddedFont::SaveCff(TPdfStream* newFontFile) {
  if (newFontFile == nullptr) return;
  TMemoryStream saved;
  FCffFont.SaveToStream(saved);
  newFontFile->GetDecodedStream()->Data() = saved.Data();
  newFontFile->SetDecoded(true);
}

TMemoryStream* TType1EmbeddedFont::DecodedCharacter(int32_t index) {
  TMemoryStream* cached = FDecodedCharacters.GetItem(index);
  // A separate flag marks a decoded glyph, because an empty stream could also be a valid result.
  // The index is not checked here; callers pass one within the charstring dictionary.
  if (!FCharacterDecoded[static_cast<size_t>(index)]) {
    FType1FontProgram.FCharstringsDict.DecodeCharstring(index, *cached, FType1FontProgram.FPrivateDict.FLenIV);
    FCharacterDecoded[static_cast<size_t>(index)] = true;
  }
  return cached;
}

bool TType1EmbeddedFont::GetSubrEvent(int32_t index, TMemoryStream*& stream) {
  // The index comes from charstring data, so it is checked against the cache size before use.
  if (index < 0 || index >= FDecodedSubrs.GetCount()) return false;
  TMemoryStream* cached = FDecodedSubrs.GetItem(index);
  if (!FSubrDecoded[static_cast<size_t>(index)]) {
    TType1CharstringsDict::DecodeCharstring(*FType1FontProgram.FPrivateDict.FSubrs.GetItem(index), *cached,
                                            FType1FontProgram.FPrivateDict.FLenIV);
    FSubrDecoded[static_cast<size_t>(index)] = true;
  }
  stream = cached;
  return true;
}

// Component codes of accented characters refer to the standard encoding, not to the font's own: 65
// means the glyph named "A", whatever FEncoding holds at 65.
bool TType1EmbeddedFont::GetCharEvent(int32_t code, TMemoryStream*& stream) {
  if (code < 0 || code > 255) return false;
  const UnicodeString name = BytesToWide(StandardEncodingGlyphName(code));
  const TType1CharstringsDict& dict = FType1FontProgram.FCharstringsDict;
  for (int32_t i = 0; i < dict.GetCount(); ++i)
    if (dict.GetCharName(i) == name) {
      stream = DecodedCharacter(i);
      return true;
    }
  return false;
}

bool TType1EmbeddedFont::ConvertCharstrings() {
  const TType1CharstringsDict& dict = FType1FontProgram.FCharstringsDict;
  if (dict.GetCount() == 0 || FCffFont.GetCount() != 1) return false;
  TCffCharSet& charset = *FCffFont.GetTopDictData(0)->FCharSet;
  TType1CharstringParser parser;
  // Both callbacks capture this and return streams owned by the caches; the parser lives only
  // within this method.
  parser.SetOnGetSubr([this](int32_t index, TMemoryStream*& stream) { return GetSubrEvent(index, stream); });
  parser.SetOnGetChar([this](int32_t code, TMemoryStream*& stream) { return GetCharEvent(code, stream); });
  TType1CharstringConverter converter(parser);
  converter.SetBlueValues(FType1FontProgram.FPrivateDict.FBlueValues);
  converter.SetOtherBlues(FType1FontProgram.FPrivateDict.FOtherBlues);
  int32_t notdef = -1;
  for (int32_t i = 0; i < dict.GetCount() && notdef < 0; ++i)
    if (dict.GetCharName(i) == u".notdef") notdef = i;
  TMemoryStream first;
  // A CFF font needs .notdef as glyph 0, so it is converted and added ahead of the others. If it
  // is absent or fails to convert, a lone endchar operator (14) makes an empty glyph.
  if (notdef < 0 || !converter.ConvertCharstring(*DecodedCharacter(notdef), first)) {
    first.Clear();
    first.WriteString("\x0e");
  }
  charset.Add(u".notdef", 0, first);
  for (int32_t i = 0; i < dict.GetCount(); ++i) {
    if (i == notdef) continue;
    TMemoryStream type2;
    if (!converter.ConvertCharstring(*DecodedCharacter(i), type2)) {
      // Type 1 and Type 2 charstrings cannot be mixed in one font, so a single failure discards
      // the glyphs added so far.
      charset.Clear();
      return false;
    }
    charset.Add(dict.GetCharName(i), GetCharcode(dict.GetCharName(i)), type2);
  }
  return true;
}

void TType1EmbeddedFont::KeepType1Charstrings() {
  const TType1FontProgram& p = FType1FontProgram;
  TCffTopDictData& top = *FCffFont.GetTopDictData(0);
  TCffSubrIndex& local = top.FPrivateDict->FLocalSubrs;
  // Tells readers of the CFF font that its charstrings use Type 1 operators.
  top.FCharStringType = 1;
  local.SetCount(p.FPrivateDict.FSubrs.GetCount());
  // decoded owns the streams and charstrings lists plain pointers to them; the pointers stay valid
  // while the vector grows because each stream is allocated separately.
  std::vector<std::unique_ptr<TMemoryStream>> decoded;
  std::vector<TMemoryStream*> charstrings;
  std::vector<UnicodeString> names;
  for (int32_t i = 0; i < p.FCharstringsDict.GetCount(); ++i) {
    decoded.push_back(std::make_unique<TMemoryStream>());
    p.FCharstringsDict.DecodeCharstring(i, *decoded.back(), p.FPrivateDict.FLenIV);
    charstrings.push_back(decoded.back().get());
    const UnicodeString& name = p.FCharstringsDict.GetCharName(i);
    names.push_back(!name.empty() && name[0] == u'/' ? name.substr(1) : name);
  }
  // Glyphs and subroutines must be decoded before the loop below, since checking one glyph
  // receives the complete lists.
  for (int32_t i = 0; i < local.GetCount(); ++i)
    TType1CharstringsDict::DecodeCharstring(*p.FPrivateDict.FSubrs.GetItem(i), *local.GetSubRoutine(i), p.FPrivateDict.FLenIV);
  TCffCharSet& charset = *top.FCharSet;
  charset.Clear();
  for (size_t i = 0; i < charstrings.size(); ++i) {
    TType1Charstring check;
    check.LoadMetricsFromStream(charstrings[i], charstrings, names, local.GetSubrs());
    // A glyph that fails the check becomes an empty one, a lone endchar, and keeps its name and
    // code. The stream is changed in place, so checks of later glyphs see the replacement.
    if (!check.GetIsValid()) {
      charstrings[i]->Clear();
      charstrings[i]->WriteString("\x0e");
    }
    charset.Add(names[i], GetCharcode(names[i]), *charstrings[i]);
  }
}

}  // namespace vl
