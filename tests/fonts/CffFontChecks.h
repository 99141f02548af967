/*
 * Compares two loaded CFF fonts and describes each mismatch it finds as a line of text, so an
 * empty string means equality. CompareCffFonts walks the font set from the outside in: font count,
 * global subroutines, then for each font its name, Top DICT, glyphs and FDArray. The helpers in
 * cff_checks share one output stream and a label that grows on the way down, as in "FD 2 Private
 * Subrs 5 differs". Where two counts disagree, the items behind them are skipped, since the loops
 * index both sides by the count of the first. RoundTripDifferences applies this to a font and its
 * own saved and reloaded copy.
 */
#pragma once
// Comparison of two CFF font sets on what a save must keep: glyphs, names or CIDs, codes and
// supplements, charstrings and subroutines byte for byte, and the DICT values.
#include <cmath>
#include <sstream>
#include <string>

#include "Font.Cff.h"
#include "KV_Strings.h"

namespace vl::test {

namespace cff_checks {

inline void CompareSubrs(const TCffSubrIndex& a, const TCffSubrIndex& b, const std::string& what, std::ostringstream& out) {
  // Both indexes are read with the same i below, so unequal counts must end the comparison here.
  if (a.GetCount() != b.GetCount()) {
    out << what << " count " << a.GetCount() << " != " << b.GetCount() << "\n";
    return;
  }
  for (int32_t i = 0; i < a.GetCount(); ++i)
    if (a.GetSubRoutine(i)->Data() != b.GetSubRoutine(i)->Data()) out << what << " " << i << " differs\n";
}

// Turns each value into text first, so that one loop can compare and print arrays and numbers
// alike. std::to_string gives floating-point values six decimals, so 0.0396251 and 0.039625 count
// as equal.
inline void ComparePrivate(const TCffPrivateDictData& a, const TCffPrivateDictData& b, const std::string& what,
                           std::ostringstream& out) {
  const auto delta_text = [](const TCffDelta& d) { return StringToUTF8(d.AsString()); };
  const std::pair<std::string, std::pair<std::string, std::string>> fields[] = {
      {"BlueValues", {delta_text(a.FBlueValues), delta_text(b.FBlueValues)}},
      {"OtherBlues", {delta_text(a.FOtherBlues), delta_text(b.FOtherBlues)}},
      {"FamilyBlues", {delta_text(a.FFamilyBlues), delta_text(b.FFamilyBlues)}},
      {"StemSnapH", {delta_text(a.FStemSnapH), delta_text(b.FStemSnapH)}},
      {"StemSnapV", {delta_text(a.FStemSnapV), delta_text(b.FStemSnapV)}},
      {"BlueScale", {std::to_string(a.FBlueScale), std::to_string(b.FBlueScale)}},
      {"BlueShift", {std::to_string(a.FBlueShift), std::to_string(b.FBlueShift)}},
      {"BlueFuzz", {std::to_string(a.FBlueFuzz), std::to_string(b.FBlueFuzz)}},
      {"StdHW", {std::to_string(a.FStdHW), std::to_string(b.FStdHW)}},
      {"StdVW", {std::to_string(a.FStdVW), std::to_string(b.FStdVW)}},
      {"ForceBold", {std::to_string(a.FForceBold), std::to_string(b.FForceBold)}},
      {"LanguageGroup", {std::to_string(a.FLanguagGroup), std::to_string(b.FLanguagGroup)}},
      {"defaultWidthX", {std::to_string(a.FDefaultWidthX), std::to_string(b.FDefaultWidthX)}},
      {"nominalWidthX", {std::to_string(a.FNominalWidthX), std::to_string(b.FNominalWidthX)}}};
  for (const auto& [name, values] : fields)
    if (values.first != values.second) out << what << " " << name << " " << values.first << " != " << values.second << "\n";
  CompareSubrs(a.FLocalSubrs, b.FLocalSubrs, what + " Subrs", out);
}

// Serves the Top DICT as well as the entries of the FDArray; the label tells them apart in the
// output.
inline void CompareFontDict(const TCffFontDictData& a, const TCffFontDictData& b, const std::string& what,
                            std::ostringstream& out) {
  const std::pair<std::string, std::pair<UnicodeString, UnicodeString>> texts[] = {
      {"Version", {a.FVersion, b.FVersion}},   {"Notice", {a.FNotice, b.FNotice}},
      {"FullName", {a.FFullName, b.FFullName}}, {"FamilyName", {a.FFamiliyName, b.FFamiliyName}},
      {"Weight", {a.FWeight, b.FWeight}},      {"FontName", {a.FCidFontName, b.FCidFontName}},
      {"Registry", {a.FRosRegistry, b.FRosRegistry}}, {"Ordering", {a.FRosOrdering, b.FRosOrdering}}};
  for (const auto& [name, values] : texts)
    if (values.first != values.second) out << what << " " << name << " differs\n";
  // The message carries no index, so a matrix with several changed elements repeats the same line.
  for (int32_t i = 0; i < 6; ++i)  // reals are written with at most ten decimals
    if (std::fabs(a.FFontMatrix.GetItem(i) - b.FFontMatrix.GetItem(i)) > 1e-9) out << what << " FontMatrix differs\n";
  if (StringToUTF8(a.FFontBBox.AsString()) != StringToUTF8(b.FFontBBox.AsString())) out << what << " FontBBox differs\n";
  const std::pair<std::string, std::pair<int32_t, int32_t>> numbers[] = {
      {"ItalicAngle", {a.FItalicAngle, b.FItalicAngle}},
      {"UnderlinePosition", {a.FUnderLinePosition, b.FUnderLinePosition}},
      {"CharstringType", {a.FCharStringType, b.FCharStringType}},
      {"IsFixedPitch", {a.FIsFixedPitch, b.FIsFixedPitch}},
      {"Supplement", {a.FRosSupplement, b.FRosSupplement}}};
  for (const auto& [name, values] : numbers)
    if (values.first != values.second) out << what << " " << name << " " << values.first << " != " << values.second << "\n";
  // A CID-keyed font keeps its Private DICTs in the FDArray entries, which CompareCffFonts passes
  // through this function one by one. The pointers are dereferenced unchecked, so a font that is
  // not CID-keyed must have a Private DICT on both sides.
  if (!a.GetIsCidKeyed()) ComparePrivate(*a.FPrivateDict, *b.FPrivateDict, what + " Private", out);
}

}  // namespace cff_checks

// Empty when both font sets agree.
inline std::string CompareCffFonts(const TCffFont& a, const TCffFont& b) {
  using namespace cff_checks;
  std::ostringstream out;
  if (a.GetCount() != b.GetCount()) return "font count differs\n";
  CompareSubrs(a.GetGlobalSubRoutinesIndex(), b.GetGlobalSubRoutinesIndex(), "global Subrs", out);
  for (int32_t f = 0; f < a.GetCount(); ++f) {
    if (a.GetFontName(f) != b.GetFontName(f)) out << "font name " << f << " differs\n";
    const TCffTopDictData& ta = *a.GetTopDictData(f);
    const TCffTopDictData& tb = *b.GetTopDictData(f);
    CompareFontDict(ta, tb, "Top DICT", out);
    // Without equal glyph counts the glyph loop could run past the end of tb, so the rest of this
    // font is skipped and the next one is compared.
    if (ta.GetCharsetCount() != tb.GetCharsetCount()) {
      out << "glyph count " << ta.GetCharsetCount() << " != " << tb.GetCharsetCount() << "\n";
      continue;
    }
    const bool cid = ta.GetIsCidKeyed();
    for (int32_t g = 0; g < ta.GetCharsetCount(); ++g) {
      const TCffCharSetEntry& ga = *ta.GetCharsetEntry(g);
      const TCffCharSetEntry& gb = *tb.GetCharsetEntry(g);
      std::ostringstream glyph;
      // Names are compared rather than SIDs in a name-keyed font, because a SID above the standard
      // strings is only an index into that font's own String INDEX and may change on saving. In a
      // CID-keyed font FSID holds the CID, which must stay the same.
      if (cid ? ga.FSID != gb.FSID : ga.GetCharname() != gb.GetCharname()) glyph << " name/CID";
      // CID-keyed fonts have no Encoding, so codes count only for name-keyed ones.
      if (!cid && ga.FCharCode != gb.FCharCode) glyph << " code " << ga.FCharCode << "/" << gb.FCharCode;
      if (ga.GetNumSupplCharCodes() != gb.GetNumSupplCharCodes()) glyph << " supplements";
      if (ga.GetCharstringData() != gb.GetCharstringData()) glyph << " charstring";
      // The test of cid comes first so that FFdSelect is touched only for CID-keyed fonts.
      if (cid && ta.FFdSelect->GetFontDictIndex(g) != tb.FFdSelect->GetFontDictIndex(g)) glyph << " FDSelect";
      // All differences of one glyph share a line, such as "glyph 5 code 65/70 charstring".
      if (!glyph.str().empty()) out << "glyph " << g << glyph.str() << "\n";
    }
    // This runs for name-keyed fonts too, so FFdArray must be set in both kinds.
    if (ta.FFdArray->GetCount() != tb.FFdArray->GetCount()) {
      out << "FDArray count differs\n";
      continue;
    }
    for (int32_t d = 0; d < ta.FFdArray->GetCount(); ++d)
      CompareFontDict(*ta.FFdArray->GetTopDict(d), *tb.FFdArray->GetTopDict(d), "FD " + std::to_string(d), out);
  }
  return out.str();
}

// The font saved and loaded again, compared with itself; empty when nothing changed.
inline std::string RoundTripDifferences(TCffFont& font, std::string* saved_bytes = nullptr) {
  TMemoryStream saved;
  font.SaveToStream(saved);
  TCffFont reloaded;
  // Loading has to start at the first saved byte, not where writing stopped.
  saved.SetPosition(0);
  if (!reloaded.LoadFromStream(saved)) return "saved font does not load\n";
  // Filled only once the reload has succeeded; after a failed load the caller's string is
  // unchanged.
  if (saved_bytes != nullptr) *saved_bytes = saved.Data();
  // The original goes first, so in "x != y" messages the left value is the original and the right
  // one the reloaded.
  return CompareCffFonts(font, reloaded);
}

}  // namespace vl::test
