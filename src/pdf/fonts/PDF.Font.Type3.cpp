/*
 * Loads Type 3 fonts, whose glyphs are content streams, and looks their glyphs up by name or
 * character code. Loading scales the font's box and widths to thousandths, then hands the font to
 * a glyph cache, which builds a glyph from each non-null /CharProcs entry, gives it a Unicode
 * value where it can and parses its procedure once. Parsing goes through a replaceable factory,
 * with a small built-in reader that recovers only the glyph's box. The cache keeps pointers into
 * the font, so the font must be filled first and must outlive it.
 */
#include "PDF.Font.Type3.h"

#include <charconv>
#include <cmath>

#include "PDF.GlyphNames.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// A function-local static is built on first use, so registering from another file's static
// initializer works in any order. It starts empty, which ParseType3GlyphProcedure takes as the cue
// for the built-in reader.
TType3GlyphParserFactory& Type3ParserFactory() {
  static TType3GlyphParserFactory factory;
  return factory;
}

// Reads a leading d0 or d1 only, keeping no commands.
class TType3LeadingOperator : public TType3GlyphProgram {
 public:
  // Collects numbers until the first word that is not one, and keeps the box only if that word is
  // d1 with exactly six operands. For "500 0 0 -10 480 700 d1", operands 3 and 5 give -10 and 700,
  // from which the glyph derives a height of 710.
  explicit TType3LeadingOperator(const std::string& AData) {
    std::vector<double> operands;
    size_t p = 0;
    // The limit of six still allows one more pass after the sixth operand, the one that reads the
    // operator. A seventh number ends the loop without a box.
    while (p < AData.size() && operands.size() <= 6) {
      while (p < AData.size() && std::isspace(static_cast<unsigned char>(AData[p]))) ++p;
      const size_t start = p;
      while (p < AData.size() && !std::isspace(static_cast<unsigned char>(AData[p]))) ++p;
      const std::string_view word(AData.data() + start, p - start);
      if (word.empty()) break;
      double value = 0;
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
      // The whole word must be consumed, so "12abc" is not taken as 12 but ends the scan.
      if (error == std::errc() && end == word.data() + word.size()) {
        operands.push_back(value);
        continue;
      }
      if (word == "d1" && operands.size() == 6) {
        FD1 = true;
        FLowerLefty = operands[3];
        FUpperRighty = operands[5];
      }
      break;
    }
  }
  // Zero commands makes TType3Glyph::Initialize return false even though the glyph's height has
  // been set from d1.
  int32_t GetCommandCount() const override { return 0; }
  // Both outputs are written even when the result is false; they are then zero.
  bool GetCacheDeviceBox(double& ALowerLefty, double& AUpperRighty) const override {
    ALowerLefty = FLowerLefty;
    AUpperRighty = FUpperRighty;
    return FD1;
  }
  TPSObjectList* GetCommands() override { return nullptr; }

 private:
  bool FD1 = false;
  double FLowerLefty = 0, FUpperRighty = 0;
};

// A glyph name read as a number: the whole name, else the part after the first character that stops it.
int32_t Type3NumberOfName(const UnicodeString& AName) {
  const std::string name = StringToUTF8(AName);
  const auto read = [](std::string_view text, int32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
  };
  int32_t value = -1;
  if (read(name, value)) return value;
  size_t stop = 0;
  if (!name.empty() && (name[0] == '-' || name[0] == '+')) stop = 1;
  while (stop < name.size() && std::isdigit(static_cast<unsigned char>(name[stop]))) ++stop;
  // For "g65" the scan stops at the g and the rest reads as 65. For "a1b" the rest is "1b", which
  // fails.
  if (stop < name.size() && read(std::string_view(name).substr(stop + 1), value)) return value;
  // Returns the literal and not value, because a failed read can leave a parsed prefix there:
  // "12a" leaves 12.
  return -1;
}

}  // namespace

// Replaces any earlier factory. Register before fonts are loaded: a glyph is parsed only once, so
// those already parsed keep the result of the previous parser.
void RegisterType3GlyphParser(TType3GlyphParserFactory AFactory) { Type3ParserFactory() = std::move(AFactory); }

std::unique_ptr<TType3GlyphProgram> ParseType3GlyphProcedure(TMemoryStream& AData) {
  if (const TType3GlyphParserFactory& factory = Type3ParserFactory()) return factory(AData);
  return std::make_unique<TType3LeadingOperator>(AData.Data());
}

// Works on UTF-16 units with unsigned arithmetic that wraps. Glyphs store this value and Find
// recomputes it, so both sides must use this same function. An empty name hashes to 0.
uint32_t Type3GlyphNameHash(const UnicodeString& AName) {
  uint32_t hash = 0;
  for (char16_t c : AName) {
    hash += c;
    hash += hash << 10;
    hash ^= hash >> 6;
  }
  hash += hash << 3;
  hash ^= hash >> 11;
  hash += hash << 15;
  return hash;
}

// ---------------------------------------------------------------- glyphs

TType3Glyph::TType3Glyph(UnicodeString ACharName, TPdfStream* AStream, int32_t AObjectID, int32_t AGenerationID)
    : FNameHash(Type3GlyphNameHash(ACharName)),
      FObjectID(AObjectID),
      FGenerationID(AGenerationID),
      FCharName(std::move(ACharName)),
      FStreamObj(AStream) {
  // Reads FCharName because ACharName has already been moved from.
  const int32_t unicode = NameUnicodeMapper().GetUnicode(FCharName);
  FUniCode = unicode;
}

// True only for the call that parses the procedure and finds commands in it; repeated calls return
// false. A false result therefore does not mean that the glyph is unusable.
bool TType3Glyph::Initialize() {
  if (FParsed || !FStreamObj) return false;
  // Set before parsing, so a procedure that throws is not tried again on later lookups.
  FParsed = true;
  try {
    FPostscriptParser = ParseType3GlyphProcedure(*FStreamObj->GetDecodedStream());
  } catch (const std::exception&) {
    return false;
  }
  if (!FPostscriptParser) return false;
  double lower = 0, upper = 0;
  // The absolute value keeps the height positive when the box is given upside down. Without a d1
  // box, FHeight keeps its earlier value.
  if (FPostscriptParser->GetCacheDeviceBox(lower, upper)) FHeight = std::fabs(upper - lower);
  return FPostscriptParser->GetCommandCount() > 0;
}

// ---------------------------------------------------------------- cache

void TType3GlyphCache::Clear() {
  // Both maps hold raw pointers to glyphs owned by FGlyphList, so the three must be emptied
  // together.
  FGlyphList.clear();
  FGlyphsByNameHash.clear();
  FGlyphsByCode.clear();
}

// Reads the matrix, box and /CharProcs from the font, so these must be loaded beforehand. The
// encoding is kept by address, so later changes to it are seen by code lookups not yet cached.
void TType3GlyphCache::Initialize(TPdfDictFontType3& AFont) {
  Clear();
  FEncoding = &AFont.GetFontEncoding();
  FName = AFont.GetFontName();
  for (int32_t i = 0; i < 6; ++i) FFontMatrix[static_cast<size_t>(i)] = AFont.GetFontMatrix().GetItem(i);
  const TIntArray& box = AFont.GetFontBBox();
  FBBox = TBounds(box.GetItem(0), box.GetItem(1), box.GetItem(2), box.GetItem(3));
  FResourceDict = AFont.GetFontDict() ? AFont.GetFontDict()->LookupDictionary(u"Resources") : nullptr;
  int32_t named = 0;
  for (const auto& [key, value] : AFont.GetCharProcs().GetDictionary()) {
    if (!value) continue;
    // These defaults stay for an entry that is not a reference. The numbers are taken from the
    // reference itself, before Resolved follows it to the stream.
    int32_t object = -1, generation = 0;
    if (value->GetObjectType() == TPdfObjectType::otReference) {
      object = static_cast<TPdfReference*>(value.get())->GetObjectID();
      generation = static_cast<TPdfReference*>(value.get())->GetGenerationID();
    }
    // A procedure that cannot be read still names its glyph: the character keeps its text.
    TPdfStream* stream = nullptr;
    try {
      stream = ObjectAs<TPdfStream>(Resolved(value.get()), TPdfObjectType::otStream);
    } catch (const Exception&) {
    }
    FGlyphList.push_back(std::make_unique<TType3Glyph>(key, stream, object, generation));
    if (FGlyphList.back()->GetUniCode() >= 0) ++named;
  }
  // Numbers are read from names only when no glyph got a Unicode value. One recognised name is
  // enough to treat the names as real ones, and the others then stay at -1. If neither g65 nor g66
  // is recognised, they become 65 and 66.
  if (named == 0) {
    for (const auto& glyph : FGlyphList) {
      const int32_t number = Type3NumberOfName(glyph->GetCharName());
      if (number != -1 && glyph->GetUniCode() == -1) glyph->SetUniCode(number);
    }
  }
  for (const auto& glyph : FGlyphList) {
    glyph->Initialize();
    FMaxGlyphHeight = std::max(FMaxGlyphHeight, glyph->GetHeight());
    FGlyphsByNameHash.emplace(glyph->GetNameHash(), glyph.get());
  }
}

TType3Glyph* TType3GlyphCache::Find(const UnicodeString& ACharacterName) const {
  // Different names can share a hash, so the full name decides within the range.
  const auto [begin, end] = FGlyphsByNameHash.equal_range(Type3GlyphNameHash(ACharacterName));
  for (auto it = begin; it != end; ++it)
    if (it->second->GetCharName() == ACharacterName) return it->second;  // names are /CharProcs keys, so unique
  return nullptr;
}

TType3Glyph* TType3GlyphCache::GetGlyphByCharcode(int32_t ACharcode) {
  if (!FEncoding) return nullptr;
  // Misses are cached as null too, so an unknown code costs one name lookup. A cached answer
  // stands until Clear, even if the encoding changes.
  if (const auto known = FGlyphsByCode.find(ACharcode); known != FGlyphsByCode.end()) return known->second;
  const UnicodeString name = FEncoding->GetCharacterName(ACharcode);
  TType3Glyph* glyph = name.empty() ? nullptr : Find(name);
  if (glyph) glyph->Initialize();
  FGlyphsByCode.emplace(ACharcode, glyph);
  return glyph;
}

// Null if the code has no glyph, the glyph has no parsed program, or the program keeps no
// commands, as with the built-in reader.
TPSObjectList* TType3GlyphCache::GetGlyphProcedure(int32_t ACharcode) {
  TType3Glyph* glyph = GetGlyphByCharcode(ACharcode);
  TType3GlyphProgram* program = glyph ? glyph->GetPostscriptList() : nullptr;
  return program ? program->GetCommands() : nullptr;
}

// Takes UTF-16 units as character codes, not as Unicode text. Units of 256 and above add nothing,
// and without an encoding the sum is 0.
int32_t TType3GlyphCache::TextWidth(const UnicodeString& AText) const {
  int32_t width = 0;
  for (char16_t c : AText)
    if (FEncoding && c < 256) width += FEncoding->GetWidths().GetItem(c);
  return width;
}

UnicodeString TType3GlyphCache::AsString() const {
  UnicodeString text;
  for (const auto& glyph : FGlyphList)
    text += Format(u"Name: %s; Width: %d; Unicode: %d\r\n", {glyph->GetCharName(), 0, glyph->GetUniCode()});
  // Drops the line break after the last glyph; an empty cache gives an empty string.
  const size_t first = text.find_first_not_of(u" \r\n");
  if (first == UnicodeString::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \r\n") - first + 1);
}

// ---------------------------------------------------------------- font

TPdfDictFontType3::TPdfDictFontType3(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : TPdfDictBaseFont(APdfObjectManager, std::move(APdfFontManager)),
      FGlyphCache(std::make_unique<TType3GlyphCache>()),
      FCharProcs(std::make_unique<TPdfDictionary>()) {}

TPdfDictFontType3::~TPdfDictFontType3() = default;

// Order matters: the matrix gives the scale for the box and widths, and the cache is filled last
// because it reads the matrix, box and procedures stored here.
bool TPdfDictFontType3::DoLoadFont(TPdfDictionary* AFontDict) {
  FSubType = ReadSubtype(AFontDict);
  ReadFirstAndLastChar(AFontDict);
  AFontDict->LookupName(u"Name", FAliasName);
  if (TPdfDictionary* descriptor = AFontDict->LookupDictionary(u"FontDescriptor")) LoadFontDescriptor(descriptor);
  // The usual thousandth matrix goes in first, so a missing array or one without six entries
  // leaves it in force.
  FFontMatrix.Assign(std::vector<double>{0.001, 0, 0, 0.001, 0, 0});
  TPdfArray* matrix = AFontDict->LookupArray(u"FontMatrix");
  if (matrix && matrix->GetCount() == 6)
    for (int32_t i = 0; i < 6; ++i) FFontMatrix.SetItem(i, PdfNumberValue(matrix->GetList(i)));
  // Converts glyph units to thousandths: a matrix starting with 0.001 gives 1, one with 0.01 gives
  // 10. A zero first entry falls back to 1, which keeps widths and box from collapsing to zero.
  const double scale = FFontMatrix.GetItem(0) != 0 ? FFontMatrix.GetItem(0) * 1000 : 1;
  TPdfArray* box = AFontDict->LookupArray(u"FontBBox");
  if (box && box->GetCount() == 4) {
    int32_t v[4];
    bool numbers = true;
    for (int32_t i = 0; i < 4; ++i) {
      auto* number = ObjectAs<TPdfNumber>(Resolved(box->GetList(i)), TPdfObjectType::otNumber);
      numbers = numbers && number;
      v[i] = number ? number->GetAsInteger() : 0;
    }
    // A single entry that is not a number rejects the whole box, leaving FFontBBox untouched.
    if (numbers) {
      const auto scaled = [scale](double x) {
        const double value = std::nearbyint(x * scale);
        // The clamp keeps the value inside the int32_t range, since converting a double beyond it
        // is undefined; an infinite or NaN result becomes 0.
        return std::isfinite(value) ? static_cast<int32_t>(std::clamp(value, -2e9, 2e9)) : 0;
      };
      // A PDF rectangle may name any two opposite corners, so each pair is sorted: at scale 1,
      // [750 800 0 -200] is stored as 0, -200, 750, 800.
      FFontBBox.SetItem(0, scaled(std::min(v[0], v[2])));
      FFontBBox.SetItem(1, scaled(std::min(v[1], v[3])));
      FFontBBox.SetItem(2, scaled(std::max(v[0], v[2])));
      FFontBBox.SetItem(3, scaled(std::max(v[1], v[3])));
    }
  }
  // The signs are forced, ascent to zero or above and descent to zero or below; that box gives 800
  // and -200.
  FAscent = std::abs(FFontBBox.GetItem(3));
  FDescent = -std::abs(FFontBBox.GetItem(1));
  // Without /CharProcs the dictionary made in the constructor is still there, so the cache has a
  // valid object to walk.
  if (TPdfDictionary* procs = AFontDict->LookupDictionary(u"CharProcs")) FCharProcs->Assign(procs);
  TPdfEncoding& encoding = GetFontEncoding();
  LoadSimpleFontWidthArray(encoding.GetWidths(), scale);
  encoding.SetEncodingType(TEncodingType::etSimpleFontEncoding);
  LoadEncoding(encoding.GetEncodingArray());
  TPdfStream* to_unicode = nullptr;
  if (AFontDict->LookupStream(u"ToUnicode", to_unicode)) encoding.ReadToUnicodeCMap(to_unicode);
  FGlyphCache->Initialize(*this);
  FFontType = TPdfFontType::ftType3;
  FIsTrueTypeFont = false;
  return true;
}

// Glyph names without a glyph-list value may still carry a number, as the glyph cache reads them;
// else the code stands for itself, as when Type 3 text is shown as text.
bool TPdfDictFontType3::DoPrepareEncoding() {
  std::array<int32_t, 256> values;
  // -1 marks a code without a fallback. It stays for codes whose name has no glyph, and for codes
  // below 32 whose glyph has no Unicode value. Code 65 with such a glyph becomes 65.
  values.fill(-1);
  for (int32_t code = 0; code < 256; ++code) {
    const TType3Glyph* glyph = FGlyphCache->Find(GetFontEncoding().GetEncodingArray().GetItem(code));
    if (glyph && glyph->GetUniCode() >= 0)
      values[static_cast<size_t>(code)] = glyph->GetUniCode();
    else if (glyph && code >= 32)
      values[static_cast<size_t>(code)] = code;
  }
  GetFontEncoding().SetFallbackUnicodes(values);
  return true;
}

// Sets the font name on both the font and its encoding so that the two agree, and replaces the
// simple encoding type chosen by DoLoadFont. Call it after loading, which would otherwise set that
// type back.
void TPdfDictFontType3::PrepareRenderAsText() {
  FBaseFontName = u"Arial";
  GetFontEncoding().SetBasefontname(u"Arial");
  GetFontEncoding().SetEncodingType(TEncodingType::etType3AsTextEncoding);
}

}  // namespace vl
