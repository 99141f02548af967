#include <gtest/gtest.h>

#include "Font.FindFont.h"
#include "Font.System.h"

namespace vl {
namespace {

// A font platform that knows only a fixed family list and serves a few more names through aliases.
class TStandInPlatform : public TFontPlatform {
 public:
  explicit TStandInPlatform(TFontNameList families, std::map<UnicodeString, UnicodeString> aliases = {})
      : FFamilies(std::move(families)), FAliases(std::move(aliases)) {}
  const TFontNameList& ScreenFonts() override { return FFamilies; }
  // The lookup is exact, so the alias keys in the tests are in lower case, although the names
  // asked for are written as Cambria or ArialMT. An empty string means that there is no alias.
  UnicodeString ConfiguredFamily(const UnicodeString& AFamily) override {
    auto it = FAliases.find(AFamily);
    return it == FAliases.end() ? UnicodeString() : it->second;
  }
  int32_t ScreenPixelsPerInch() override { return 96; }
  int32_t GetFontIndexInTTC(const UnicodeString&, TFontStyles) override { return 0; }
  bool GetFontUrls(const UnicodeString&, TFontStyles, TFontNameList&) override { return false; }
  std::unique_ptr<TStream> LoadFontFromSystem(const UnicodeString&, TFontStyles) override { return nullptr; }
  std::unique_ptr<TStream> LoadTTCFontFromSystem(const UnicodeString&, TFontStyles) override { return nullptr; }
  std::unique_ptr<TStream> LoadFontTableFromSystem(const UnicodeString&, TFontStyles, uint32_t) override { return nullptr; }
  UnicodeString GetFontFolder() override { return {}; }
  uint32_t RegisterFontFromMemory(TMemoryStream&) override { return 0; }
  bool UnRegisterFontFromMemory(uint32_t) override { return false; }
  bool GetAscentDescentEM(const UnicodeString&, TFontStyles, double&, double&, int32_t&) override { return false; }
  using TFontPlatform::GetFontMetrics;
  TFontMetrics GetFontMetrics(const UnicodeString&, TFontStyles) override { return {}; }
  bool GetCharacterWidths(const UnicodeString&, TFontStyles, int32_t, int32_t, std::vector<int32_t>&) override { return false; }
  bool IsTrueTypeFont(const UnicodeString&) override { return false; }
  bool IsOpenTypeFont(const UnicodeString&) override { return false; }

 protected:
  // An address that contains "bad" is refused here and in the unregister hook, which lets one call
  // mix files that succeed with files that fail.
  bool DoRegisterFont(const UnicodeString& AURI, TFontScope) override { return AURI.find(u"bad") == UnicodeString::npos; }
  bool DoUnRegisterFont(const UnicodeString& AURI, TFontScope) override { return AURI.find(u"bad") == UnicodeString::npos; }

 private:
  TFontNameList FFamilies;
  std::map<UnicodeString, UnicodeString> FAliases;
};

TEST(FontSubstitution, NormalizedNames) {
  EXPECT_EQ(TSystemFonts::NormalizeFontName(u"ABCDEF+Times New Roman,Bold"), u"TimesNewRomanBold");
  // The second letter is lower case, so this is no subset tag of six capitals, and the name comes
  // back whole, its space included.
  EXPECT_EQ(TSystemFonts::NormalizeFontName(u"AbCDEF+Foo Bar"), u"AbCDEF+Foo Bar");
  EXPECT_EQ(TSystemFonts::NormalizeFontName(u"Arial-Bold"), u"ArialBold");
}

TEST(FontSubstitution, FindWinFontCases) {
  // The arialmt alias is there to lose: ArialMT is expected to give Arial, so the built-in match
  // has to win over the configured family.
  TStandInPlatform platform({u"Arial", u"Times New Roman", u"DejaVu Sans"},
                            {{u"cambria", u"Caladea"}, {u"arialmt", u"Liberation Sans"}});
  TFontSubstitution substitution(platform);
  struct Case {
    const char16_t* name;
    // The encoding matters once the name itself leads nowhere: Unmatched with GBK-EUC-H gives
    // Arial Unicode MS, and without an encoding it is not found.
    const char16_t* encoding;
    bool found;
    // The result need not be in the platform's family list: Helvetica, MS Mincho and Caladea are
    // not.
    const char16_t* result;
    TFontStyles styles;
  } cases[] = {
      {u"Arial", u"", true, u"Helvetica", {}},
      {u"ABCDEF+Arial,Bold", u"", true, u"Arial", {TFontStyle::fsBold}},
      {u"ArialMT", u"", true, u"Arial", {}},
      {u"Times-Italic", u"", true, u"Times New Roman", {TFontStyle::fsItalic}},
      {u"dejavu-sans", u"", true, u"DejaVu Sans", {}},
      {u"HelveticaBoldOblique", u"", true, u"Arial", {TFontStyle::fsBold, TFontStyle::fsItalic}},
      {u"gothicbbbmedium", u"", true, u"MS Mincho", {}},
      {u"Cambria", u"", true, u"Caladea", {}},
      {u"ABCDEF+Cambria,Bold", u"", true, u"Caladea", {TFontStyle::fsBold}},
      {u"Cambria-Italic", u"", true, u"Caladea", {TFontStyle::fsItalic}},
      {u"Unmatched", u"GBK-EUC-H", true, u"Arial Unicode MS", {}},
      {u"Unmatched", u"", false, u"", {}},
      {u"", u"", false, u"", {}},
  };
  for (const Case& c : cases) {
    // Both outputs start with wrong values, so a row passes only if FindWinFont overwrites them,
    // also when it finds nothing and has to leave an empty name and no styles.
    UnicodeString result = u"stale";
    TFontStyles styles{TFontStyle::fsUnderline};
    EXPECT_EQ(substitution.FindWinFont(c.name, c.encoding, result, styles), c.found) << StringToUTF8(c.name);
    EXPECT_EQ(result, c.result) << StringToUTF8(c.name);
    EXPECT_EQ(styles, c.styles) << StringToUTF8(c.name);
  }
}

class TFixedSystemFonts : public TSystemFonts {
 public:
  // Reads no font file, so the metrics that the test writes into the fonts stay as they are.
  void InitializeFont(TSystemFont&) override {}
  TFontStyles GetAvailableStyles(TSystemFont&) override { return {TFontStyle::fsBold}; }
};

TEST(FontSubstitution, TrueTypeCandidatesByScore) {
  TFixedSystemFonts fonts;
  TSystemFont* arial = fonts.Add(u"Arial", TSystemFontType::sftTrueType, u"ArialMT");
  fonts.Add(u"Arial Narrow", TSystemFontType::sftTrueType, u"ArialNarrow");
  // The PostScript type keeps this font out of the TrueType search, although its name begins with
  // Arial; the Type 1 search below finds it.
  fonts.Add(u"Arial CFF", TSystemFontType::sftPostscriptOpenType, u"ArialCFF");
  TSystemFont* mt = fonts.Add(u"MT", TSystemFontType::sftTrueType, u"MT");
  // These three values equal the metrics passed to FindTrueTypeFonts and must be set before that
  // call.
  arial->FHHeaAscent = 1854;
  arial->FHHeaDescent = -434;
  arial->FUnitsPerEM = 2048;
  // The second name carries a subset tag and a hyphen. The search normalizes the vector in place,
  // which the check on names[1] relies on.
  std::vector<UnicodeString> names = {u"Arial", u"ABCDEF+Arial-MT"};
  TSystemFontList found;
  fonts.FindTrueTypeFonts(names, tagPANOSE{}, 1854, -434, 2048, found);
  EXPECT_EQ(names[1], u"ArialMT");
  // A fatal check, because the next lines index both elements.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], arial);  // 3 + 2 + 1
  EXPECT_EQ(found[1], mt);     // 2
  EXPECT_EQ(fonts.FindFamilyName(u"ArialMT"), u"Arial");
  // An unknown name is returned unchanged, not as an empty string.
  EXPECT_EQ(fonts.FindFamilyName(u"Other"), u"Other");
  TSystemFontList type1;
  // The match ignores case and the hyphen: arial-cff finds ArialCFF.
  fonts.FindType1Fonts(u"arial-cff", type1);
  EXPECT_EQ(type1.size(), 1u);
  EXPECT_EQ(fonts.GetAvailableFontStyles(u"Arial"), TFontStyles{TFontStyle::fsBold});
  EXPECT_TRUE(fonts.IsOpenTypeFont(u"Arial"));
  EXPECT_FALSE(fonts.IsOpenTypeFont(u"Arial CFF"));
}

TEST(FontPlatformService, RegistrationListFollowsTheAnswers) {
  TStandInPlatform platform({});
  // One refused file makes the whole call return false but does not stop it: /c.ttf comes after
  // /bad.ttf and is still registered.
  EXPECT_FALSE(platform.RegisterFonts({u"/a.ttf", u"/bad.ttf", u"/c.ttf"}, TFontScope::fsGlobal));
  TFontNameList registered;
  platform.GetRegisterFontUrls(registered);
  EXPECT_EQ(registered, (TFontNameList{u"/a.ttf", u"/c.ttf"}));
  EXPECT_FALSE(platform.UnRegisterFont(u"/bad.ttf", TFontScope::fsGlobal));
  EXPECT_TRUE(platform.UnRegisterFont(u"/a.ttf", TFontScope::fsGlobal));
  // The list is filled in advance to show that GetRegisterFontUrls appends to it and does not
  // clear it first.
  registered = {u"kept"};
  platform.GetRegisterFontUrls(registered);
  EXPECT_EQ(registered, (TFontNameList{u"kept", u"/c.ttf"}));
}

}  // namespace
}  // namespace vl
