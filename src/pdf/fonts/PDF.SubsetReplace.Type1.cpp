/*
 * Swaps an embedded Type 1 subset for a reference to an installed Type 1 font, once the outlines
 * of the glyphs in use are found there byte for byte. CanReplace tries the subset's names, the
 * candidates for each name and their styles, and stops at the first program that passes. Each test
 * compares a few font values, then lists the glyphs of both programs with their codes and pairs
 * them by charstring. The pairs are indexes into both lists as sorted by length, so neither list
 * may be sorted again before the Type0 font is built from them.
 */
#include "PDF.SubsetReplace.Type1.h"

#include <algorithm>

#include "PDF.CIDWidths.h"
#include "PDF.CMap.h"
#include "fonts/Font.System.h"
#include "Font.Type1Embedded.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"

namespace vl {

namespace {

// Plain substring search, so "semibold" counts as containing "bold". It is case-sensitive; the
// caller lowers the text first.
bool ContainsAnyWord(const UnicodeString& AText, std::initializer_list<const char16_t*> AWords) {
  return std::any_of(AWords.begin(), AWords.end(), [&](const char16_t* w) { return AText.find(w) != UnicodeString::npos; });
}

}  // namespace

// Glyphs that no code reaches stay in the list with an empty code list, which CompareCharstrings
// takes as leave to go unmatched. FCharString is a plain pointer obtained from the font's
// dictionary, so the font has to outlive the list.
void TType1FontCharDataList::Fill(TType1EmbeddedFont& AFont, const TStringArray& AEncodingArray) {
  Clear();
  const TType1CharstringsDict& charstrings = AFont.GetType1FontProgram().FCharstringsDict;
  for (int32_t i = 0; i < charstrings.GetCount(); ++i) {
    auto item = std::make_unique<TType1FontCharData>();
    item->FCharname = charstrings.GetCharName(i);
    // Encoding names are looked up without a slash, so one left here would keep the glyph from
    // getting its codes.
    if (!item->FCharname.empty() && item->FCharname[0] == u'/') item->FCharname.erase(0, 1);
    item->FCharString = charstrings.GetCharstring(i);
    FList.push_back(std::move(item));
  }
  FSortOrder = TType1FontCharDataListSortOrder::soNone;
  SortByName();
  for (int32_t code = 0; code < AEncodingArray.GetCount(); ++code) {
    const UnicodeString& name = AEncodingArray.GetItem(code);
    if (name.empty() || name == u".notdef") continue;
    const int32_t index = IndexOfName(name);
    // Codes arrive in ascending order and several may share a glyph: "space" at 32 and 160 gives
    // {32, 160}, so front() is the lowest code.
    if (index >= 0) FList[static_cast<size_t>(index)]->FCharcodeList.push_back(code);
  }
}

void TType1FontCharDataList::SortByName() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return a->FCharname < b->FCharname; });
  FSortOrder = TType1FontCharDataListSortOrder::soName;
}

// Glyphs of equal length stay in name order, because the list is sorted by name first and the
// second sort is stable. CompareCharstrings relies on this to meet equally long glyphs of both
// fonts in the same sequence.
void TType1FontCharDataList::SortByCharstringLength() {
  if (FSortOrder != TType1FontCharDataListSortOrder::soName) SortByName();
  const auto size = [](const TType1FontCharData& AItem) { return AItem.FCharString ? AItem.FCharString->GetSize() : 0; };
  std::stable_sort(FList.begin(), FList.end(), [&](const auto& a, const auto& b) { return size(*a) < size(*b); });
  FSortOrder = TType1FontCharDataListSortOrder::soCharstringLen;
}

// May reorder the list, which invalidates indexes taken under another sort order. Returns -1 for
// an unknown name; among duplicate names the first one is found.
int32_t TType1FontCharDataList::IndexOfName(const UnicodeString& AName) {
  if (FSortOrder != TType1FontCharDataListSortOrder::soName) SortByName();
  const auto found = std::lower_bound(FList.begin(), FList.end(), AName,
                                      [](const auto& item, const UnicodeString& name) { return item->FCharname < name; });
  return found != FList.end() && (*found)->FCharname == AName ? static_cast<int32_t>(found - FList.begin()) : -1;
}

// One forward pass over both lists. With installed lengths 10, 20, 20, 35 and subset lengths 20,
// 35, the first glyph passes over the 10, takes whichever 20 has equal bytes, say index 2, and the
// next search starts at 3. APartners gets an installed index per subset glyph, or -1. An installed
// glyph is used at most once, and after a false result APartners may be only partly filled.
bool CompareCharstrings(TType1FontCharDataList& ASubset, TType1FontCharDataList& AInstalled,
                        std::vector<int32_t>& APartners) {
  APartners.assign(static_cast<size_t>(ASubset.Count()), -1);
  if (AInstalled.Count() == 0) return false;
  ASubset.SortByCharstringLength();
  AInstalled.SortByCharstringLength();
  int32_t start = 0;
  for (int32_t i = 0; i < ASubset.Count(); ++i) {
    TType1FontCharData& item = ASubset.GetItem(i);
    const std::string empty;
    const std::string& bytes = item.FCharString ? item.FCharString->Data() : empty;
    for (int32_t k = start; k < AInstalled.Count(); ++k) {
      const TMemoryStream* other = AInstalled.GetItem(k).FCharString;
      const size_t size = other ? other->Data().size() : 0;
      if (size > bytes.size()) break;  // sorted by length: no later item can be equal
      if (size == bytes.size() && (other ? other->Data() : empty) == bytes) {
        APartners[static_cast<size_t>(i)] = k;
        start = k + 1;
        break;
      }
    }
    // Only a glyph that some code shows must have a partner; an unused one, often .notdef, may
    // differ.
    if (APartners[static_cast<size_t>(i)] < 0 && !item.FCharcodeList.empty()) return false;
  }
  return true;
}

// Puts the style read from the names first, then the remaining ones of the four combinations.
// "Bold" with a full name ending in "Bold Italic" gives bold italic, regular, bold, italic.
std::vector<TFontStyles> TType1SubsetReplacer::StyleOrder(const UnicodeString& AWeight, const UnicodeString& AFullName) {
  const UnicodeString full = LowerCase(AFullName);
  TFontStyles own;
  if (SameText(AWeight, u"Bold") || ContainsAnyWord(full, {u"bold", u"fett", u"heavy", u"black"})) own.Include(TFontStyle::fsBold);
  if (ContainsAnyWord(full, {u"italic", u"kursiv"})) own.Include(TFontStyle::fsItalic);
  std::vector<TFontStyles> order{own};
  for (TFontStyles styles : {TFontStyles{}, TFontStyles{TFontStyle::fsBold}, TFontStyles{TFontStyle::fsItalic},
                             TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}})
    if (styles != own) order.push_back(styles);
  return order;
}

bool TType1SubsetReplacer::SameFontValues(const TType1FontProgram& a, const TType1FontProgram& b) {
  return a.FUniqueID == b.FUniqueID && a.FEm == b.FEm && a.FAscent == b.FAscent && a.FDescent == b.FDescent &&
         a.FWeight == b.FWeight && a.FItalicAngle == b.FItalicAngle;
}

// An exception from parsing or building counts as "no replacement", and ANewFont is then empty.
bool TType1SubsetReplacer::CanReplace(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont) {
  ANewFont.reset();
  try {
    return ReplaceSubset(ABaseFont, ANewFont);
  } catch (const std::exception&) {
    ANewFont.reset();
    return false;
  }
}

bool TType1SubsetReplacer::ReplaceSubset(TPdfDictBaseFont& ABaseFont, std::unique_ptr<TPdfDictBaseFont>& ANewFont) {
  TType1EmbeddedFont subset;
  if (!ABaseFont.GetFontFile() || !subset.LoadEmbeddedFontFile(TPdfFontType::ftType1, ABaseFont.GetFontFile())) return false;
  const TType1FontProgram& program = subset.GetType1FontProgram();
  for (const UnicodeString& name : {program.FFontName, program.FFullName, program.FFamilyName}) {
    TSystemFontList candidates;
    GetSystemFonts().FindType1Fonts(name, candidates);
    for (TSystemFont* candidate : candidates)
      for (TFontStyles styles : StyleOrder(program.FWeight, program.FFullName))
        if (TestSubsetFontAndStyle(ABaseFont, subset, *candidate, styles, ANewFont)) return true;
  }
  return false;
}

bool TType1SubsetReplacer::TestSubsetFontAndStyle(TPdfDictBaseFont& ABaseFont, TType1EmbeddedFont& ASubset,
                                                  TSystemFont& ACandidate, TFontStyles AStyles,
                                                  std::unique_ptr<TPdfDictBaseFont>& ANewFont) {
  TType1EmbeddedFont installed;
  if (!installed.LoadFromSystem(ACandidate.GetName(), AStyles)) return false;
  const TType1FontProgram& a = ASubset.GetType1FontProgram();
  const TType1FontProgram& b = installed.GetType1FontProgram();
  // Cheap test before the glyph lists are built and sorted.
  if (!SameFontValues(a, b)) return false;
  // The program's built-in encoding is the base and the PDF font's names override it code by code.
  // Empty and .notdef entries leave the built-in name standing, so a code missing from the PDF
  // encoding still counts as using its glyph.
  TStringArray encoding(256);
  encoding.Assign(a.FEncoding);
  TStringArray& pdf = ABaseFont.GetFontEncoding().GetEncodingArray();
  for (int32_t code = 0; code < std::min(256, pdf.GetCount()); ++code) {
    const UnicodeString& name = pdf.GetItem(code);
    if (!name.empty() && name != u".notdef") encoding.SetItem(code, name);
  }
  TType1FontCharDataList subsetList, installedList;
  subsetList.Fill(ASubset, encoding);
  installedList.Fill(installed, b.FEncoding);
  std::vector<int32_t> partners;
  if (!CompareCharstrings(subsetList, installedList, partners)) return false;
  ANewFont = CreateType0Font(ABaseFont, installed, subsetList, installedList, partners, AStyles, ACandidate);
  return true;
}

std::unique_ptr<TPdfDictBaseFont> TType1SubsetReplacer::CreateType0Font(
    TPdfDictBaseFont& ABaseFont, TType1EmbeddedFont& AInstalled, TType1FontCharDataList& ASubset,
    TType1FontCharDataList& AInstalledList, const std::vector<int32_t>& APartners, TFontStyles AStyles,
    TSystemFont& ACandidate) {
  const TType1FontProgram& program = AInstalled.GetType1FontProgram();
  auto descriptor = std::make_unique<TPdfDictionary>();
  descriptor->AddName(u"Type", u"FontDescriptor");
  descriptor->AddName(u"FontName", ACandidate.GetName());
  descriptor->AddInteger(u"Flags", DescriptorStyleFlags(AStyles));
  const TIntArray box = AInstalled.GetFontBBox();
  descriptor->AddRect(u"FontBBox", TRect{box.GetItem(0), box.GetItem(3), box.GetItem(2), box.GetItem(1)});
  descriptor->AddInteger(u"Ascent", ACandidate.FAscent);
  descriptor->AddInteger(u"Descent", ACandidate.FDescent);

  TCIDWidths widths;
  // Widths come from the font being replaced, so text keeps its advances.
  widths.Assign(ABaseFont.GetFontEncoding().GetWidths());
  auto w = std::make_unique<TPdfArray>();
  widths.SaveToPdfArray(*w, 0);

  auto descendant = std::make_unique<TPdfDictionary>();
  descendant->AddName(u"Type", u"Font");
  descendant->AddName(u"Subtype", u"CIDFontType0");
  descendant->AddName(u"BaseFont", program.FFamilyName);
  descendant->Add(u"CIDSystemInfo", IdentitySystemInfo());
  descendant->Add(u"FontDescriptor", std::move(descriptor));
  // Without DW a reader assumes 1000, so codes that W leaves out would become a full em wide.
  descendant->AddInteger(u"DW", 0);
  if (w->GetCount() > 0) descendant->Add(u"W", std::move(w));

  TCMap identity = OneByteIdentityCMap();
  TCMap toUnicode;
  toUnicode.AddCodeSpaceRange(0, 0xFF, 1);
  for (int32_t i = 0; i < ASubset.Count(); ++i) {
    const int32_t partner = APartners[static_cast<size_t>(i)];
    // Codes of a glyph with no partner, or whose partner has no code in the installed encoding,
    // get no entry.
    if (partner < 0 || AInstalledList.GetItem(partner).FCharcodeList.empty()) continue;
    const int32_t target = AInstalledList.GetItem(partner).FCharcodeList.front();
    for (int32_t code : ASubset.GetItem(i).FCharcodeList) toUnicode.AddCodeRange(code, code, 1, target);
  }
  auto type0 = std::make_unique<TPdfDictionary>();
  type0->AddName(u"Type", u"Font");
  type0->AddName(u"Subtype", u"Type0");
  type0->AddName(u"BaseFont", program.FFamilyName);
  type0->Add(u"Encoding", CMapStream(identity));
  return LoadReplacementFont(FContext, std::move(type0), std::move(descendant), toUnicode);
}

}  // namespace vl
