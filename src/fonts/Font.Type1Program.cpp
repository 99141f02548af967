/*
 * Fills a font object by running the font as a PostScript program and reading the dictionaries it
 * leaves behind. The interpreter keeps a current dictionary, so FontInfo and Private are selected,
 * read and unselected again before the next entry of the font is looked up. Glyph and subroutine
 * strings are stored as the interpreter delivers them; DecodeCharstring later turns one into plain
 * bytes.
 */
#include "Font.Type1Program.h"

#include <cmath>

#include "Font.Base.h"
#include "PLInterpreter.h"

namespace vl {

namespace {

void Type1AssignReals(TRealArray& target, const std::vector<double>& values) { target.Assign(values); }

// StdHW and StdVW: exactly one number, else 0.
double Type1SingleNumber(TPsInterpreter& interpreter, const char16_t* name) {
  std::vector<double> values;
  // An array of two or more numbers gives 0, just like a missing one.
  return interpreter.LoadNumberArray(name, values) && values.size() == 1 ? values[0] : 0.0;
}

// Reals truncated toward zero, as a CFF Top DICT holds them.
int32_t Type1TruncatedNumber(TPsInterpreter& interpreter, const char16_t* name) {
  double value = 0;
  interpreter.GetNumberValue(name, value, 0);
  // The range test comes before the cast, since converting a double that doesn't fit an int32_t is
  // undefined. An angle of -12.5 becomes -12; infinities and NaN become 0.
  return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int32_t>(std::trunc(value)) : 0;
}

}  // namespace

// The non-zero values are the same defaults that LoadPrivate passes for missing entries, so the
// two places must change together.
void TType1PrivateDict::Clear() {
  FBlueValues.Clear();
  FOtherBlues.Clear();
  FFamilyBlues.Clear();
  FFamilyOtherBlues.Clear();
  FStdHW = FStdVW = 0;
  FStemSnapH.Clear();
  FStemSnapV.Clear();
  FBlueScale = 0.039625;
  FBlueShift = 7;
  FBlueFuzz = 1;
  FForceBold = false;
  FSubrs.Clear();
  FUniqueID = FLanguageGroup = FPassword = 0;
  FLenIV = 4;
  FMinFeature.Clear();
  FRndStemUp = false;
}

void TType1CharstringsDict::Clear() {
  FCharNames.clear();
  FCharstrings.Clear();
}

// Names and charstrings are matched by index, so both vectors must have the same length;
// LoadCharStrings checks that before it calls.
void TType1CharstringsDict::Assign(std::vector<UnicodeString> names, std::vector<std::string> charstrings) {
  FCharNames = std::move(names);
  FCharstrings.SetCount(static_cast<int32_t>(charstrings.size()));
  for (size_t i = 0; i < charstrings.size(); ++i) FCharstrings.GetItem(static_cast<int32_t>(i))->Data() = std::move(charstrings[i]);
}

// Appends the plain charstring to out. The two streams must be different objects, because out is
// resized while the source is still being read.
void TType1CharstringsDict::DecodeCharstring(const TMemoryStream& charstring, TMemoryStream& out, int32_t lenIV) {
  const std::string& cipher = charstring.Data();
  out.Seek(0, TSeekOrigin::soEnd);
  // With no bytes left after the lenIV leading ones, the glyph becomes a lone endchar (byte 14),
  // so the output is still a complete charstring.
  if (cipher.empty() || (lenIV >= 0 && static_cast<size_t>(lenIV) >= cipher.size())) {
    out.WriteString("\x0e");
    return;
  }
  // A negative lenIV means that the charstrings are not encrypted and have no leading bytes to
  // drop.
  if (lenIV < 0) {
    out.WriteString(cipher);
    return;
  }
  std::string& plain = out.Data();
  // Taken before the resize, to mark where the new bytes go. With 10 bytes of input and lenIV 4,
  // the output grows by 6.
  const size_t start = plain.size();
  plain.resize(start + cipher.size() - static_cast<size_t>(lenIV));
  Type1Decrypt(cipher, Type1CharstringKey, static_cast<size_t>(lenIV), plain.data() + start);
  // The bytes were written through Data() and not by a stream write, so the position is moved to
  // the new end by hand.
  out.Seek(0, TSeekOrigin::soEnd);
}

TType1FontProgram::TType1FontProgram() {
  // Gives 0.001 0 0 0.001 0 0, the usual 1000 units to the em, which stays in force if loading
  // stops before FontMatrix.
  for (int32_t i = 0; i < 6; ++i) FFontMatrix.SetItem(i, i == 0 || i == 3 ? 0.001 : 0.0);
  Initialize();
}

// Runs at the start of each load too, so glyphs of an earlier font don't remain when the new one
// stops early.
void TType1FontProgram::Initialize() {
  FCharstringsDict.Clear();
  FVersion = u"1.0";
  FNotice.clear();
}

bool TType1FontProgram::LoadFromFile(const UnicodeString& filename) {
  TFileStream file(filename, TFileMode::fmOpenRead);
  return LoadFromStream(file);
}

// The test is a real load: program is filled along the way, and a stream without fonts gives false
// and not an exception.
bool IsType1FontProgram(TType1FontProgram& program, TStream& stream) {
  return program.LoadFromStreamInternal(stream, false);
}

bool TType1FontProgram::LoadFromStreamInternal(TStream& stream, bool raising) {
  Initialize();
  TPsInterpreter interpreter;
  stream.SetPosition(0);
  interpreter.Execute(stream);  // whatever the program defined before it stopped counts
  // If the program defines several fonts, the first one is taken.
  if (interpreter.GetFontCount() > 0) return LoadFont(interpreter, interpreter.GetFontname(0));
  if (raising) throw EFontProgramException(Format(u"%d fonts in fontprogram", {interpreter.GetFontCount()}));
  return false;
}

// Steps that a font must pass end the loading when they fail; the result is still true.
bool TType1FontProgram::LoadFont(TPsInterpreter& interpreter, const UnicodeString& fontname) {
  // The one case that gives false: the font's dictionary can't be selected.
  if (!interpreter.SelectFontDictionary(fontname)) return false;
  interpreter.GetNameValue(u"FontName", FFontName, u"");
  if (!interpreter.GetIntegerValue(u"FontType", FFontType, 0)) return true;
  if (!interpreter.GetIntegerValue(u"PaintType", FPaintType, 0)) return true;
  // The results here are ignored, so a font without these two entries still loads.
  interpreter.GetIntegerValue(u"StrokeWidth", FStrokeWidth, 0);
  interpreter.GetIntegerValue(u"UniqueID", FUniqueID, 0);
  std::vector<UnicodeString> encoding;
  if (!interpreter.LoadNameArray(u"Encoding", encoding)) return true;
  FEncoding.Assign(encoding);
  FEncondingType = TType1EncodingType::type1Encoding_EncodingArray;
  std::vector<double> matrix;
  // The matrix is read into a local first, so one of the wrong length leaves the existing matrix
  // as it was.
  if (!interpreter.LoadNumberArray(u"FontMatrix", matrix) || matrix.size() != 6) return true;
  FFontMatrix.Assign(matrix);
  std::vector<int32_t> box;
  if (!interpreter.LoadIntegerArray(u"FontBBox", box) || box.size() != 4) return true;
  FFontBBox.Assign(box);
  if (!LoadFontInfo(interpreter)) return true;
  // CharStrings is looked up after Private has been unselected, and is skipped if Private is
  // missing or can't be left.
  if (LoadPrivate(interpreter)) LoadCharStrings(interpreter);
  return true;
}

bool TType1FontProgram::LoadFontInfo(TPsInterpreter& interpreter) {
  // FontInfo is optional, so its absence counts as success; a missing Private, in contrast, ends
  // the loading.
  if (!interpreter.SelectDictionary(u"FontInfo")) return true;
  interpreter.GetStringValue(u"Notice", FNotice, u"");
  interpreter.GetStringValue(u"version", FVersion, u"");
  interpreter.GetStringValue(u"FamilyName", FFamilyName, u"");
  interpreter.GetStringValue(u"FullName", FFullName, u"");
  interpreter.GetStringValue(u"Weight", FWeight, u"");
  FItalicAngle = Type1TruncatedNumber(interpreter, u"ItalicAngle");
  interpreter.GetBoolValue(u"IsFixedPitch", FIsFixedPitch, false);
  FUnderlinePosition = Type1TruncatedNumber(interpreter, u"UnderlinePosition");
  FUnderlineThickness = Type1TruncatedNumber(interpreter, u"UnderlineThickness");
  // Returns to the font dictionary, where the entries read next are found.
  return interpreter.UnselectDictionary();
}

bool TType1FontProgram::LoadPrivate(TPsInterpreter& interpreter) {
  if (!interpreter.SelectDictionary(u"Private")) return false;
  TType1PrivateDict& p = FPrivateDict;
  std::vector<double> values;
  const std::pair<const char16_t*, TRealArray*> arrays[] = {
      {u"BlueValues", &p.FBlueValues}, {u"OtherBlues", &p.FOtherBlues}, {u"FamilyBlues", &p.FFamilyBlues},
      {u"FamilyOtherBlues", &p.FFamilyOtherBlues}};
  // An array that can't be loaded leaves its target unchanged.
  for (const auto& [name, target] : arrays)
    if (interpreter.LoadNumberArray(name, values)) Type1AssignReals(*target, values);
  interpreter.GetNumberValue(u"BlueScale", p.FBlueScale, 0.039625);
  interpreter.GetIntegerValue(u"BlueShift", p.FBlueShift, 7);
  interpreter.GetIntegerValue(u"BlueFuzz", p.FBlueFuzz, 1);
  p.FStdHW = Type1SingleNumber(interpreter, u"StdHW");
  p.FStdVW = Type1SingleNumber(interpreter, u"StdVW");
  if (interpreter.LoadNumberArray(u"StemSnapH", values)) Type1AssignReals(p.FStemSnapH, values);
  if (interpreter.LoadNumberArray(u"StemSnapV", values)) Type1AssignReals(p.FStemSnapV, values);
  interpreter.GetBoolValue(u"ForceBold", p.FForceBold, false);
  interpreter.GetIntegerValue(u"lenIV", p.FLenIV, 4);
  interpreter.GetIntegerValue(u"password", p.FPassword, 0);
  std::vector<std::string> subrs;
  if (interpreter.LoadStringArray(u"Subrs", subrs)) {
    p.FSubrs.SetCount(static_cast<int32_t>(subrs.size()));
    // The position in the array is the number that callsubr uses, so the order must be kept. The
    // strings are moved without any decoding here.
    for (size_t i = 0; i < subrs.size(); ++i) p.FSubrs.GetItem(static_cast<int32_t>(i))->Data() = std::move(subrs[i]);
  }
  return interpreter.UnselectDictionary();
}

void TType1FontProgram::LoadCharStrings(TPsInterpreter& interpreter) {
  std::vector<UnicodeString> names;
  std::vector<std::string> charstrings;
  // If the counts differ, names can't be paired with glyphs, and the dictionary stays empty as
  // Initialize left it.
  if (interpreter.LoadNameStringDictionary(u"CharStrings", names, charstrings) && names.size() == charstrings.size())
    FCharstringsDict.Assign(std::move(names), std::move(charstrings));
}

}  // namespace vl
