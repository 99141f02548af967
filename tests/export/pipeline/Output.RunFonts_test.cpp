// How a run's font is described to readers: the PDF's family, its kind, weight and slant, and the family
// that stands in for it.
#include <gtest/gtest.h>

#include "export/pipeline/Output.RunFonts.h"

namespace vl {
namespace {

// SplitPdfFontName has to drop the subset tag, style words and suffixes such as PS and MT, then
// space the remaining words: "ABCDEF+TimesNewRomanPS-BoldItalicMT" becomes "Times New Roman", 700,
// italic. Names such as "CMR10" and "Roman" must come through whole.
TEST(RunFonts, PdfNamesGiveTheirFamilyWeightAndSlant) {
  struct TCase {
    const char16_t* Name;
    const char16_t* Family;
    int32_t Weight;
    bool Italic;
  };
  const TCase cases[] = {
      {u"ABCDEF+TimesNewRomanPS-BoldItalicMT", u"Times New Roman", 700, true},
      {u"TimesNewRomanPSMT", u"Times New Roman", 400, false},
      {u"Verdana,Bold", u"Verdana", 700, false},
      {u"Arial,BoldItalic", u"Arial", 700, true},
      {u"QXYZAB+ArialMT", u"Arial", 400, false},
      {u"Helvetica-Oblique", u"Helvetica", 400, true},
      {u"NimbusRomNo9L-Medi", u"Nimbus Rom No9L", 500, false},
      {u"MinionPro-BoldIt", u"Minion Pro", 700, true},
      {u"MyriadPro-Semibold", u"Myriad Pro", 600, false},
      {u"Arial-BoldMT-Identity-H", u"Arial", 700, false},
      {u"ArialBold", u"Arial", 700, false},
      {u"CMR10", u"CMR10", 400, false},
      {u"Roman", u"Roman", 400, false},
      {u"Garamond-LightItalic", u"Garamond", 300, true},
  };
  for (const TCase& c : cases) {
    UnicodeString family;
    // No case expects a weight of 0, so a call that leaves the weight unset fails instead of
    // passing by chance.
    int32_t weight = 0;
    bool italic = false;
    SplitPdfFontName(c.Name, family, weight, italic);
    EXPECT_EQ(StringToUTF8(family), StringToUTF8(c.Family)) << StringToUTF8(c.Name);
    EXPECT_EQ(weight, c.Weight) << StringToUTF8(c.Name);
    EXPECT_EQ(italic, c.Italic) << StringToUTF8(c.Name);
  }
}

// With no font object and no run styles, the kind, the fallback and the weight can come from the
// name alone. A name that gives no hint, such as "SomeUnknownFace", ends at sans-serif and Arial,
// while Calibri and Cambria are their own fallbacks.
TEST(RunFonts, AFontNoReaderHasFallsBackToOneOfItsKind) {
  struct TCase {
    const char16_t* Name;
    const char* Generic;
    const char16_t* Fallback;
    bool Bold;
  };
  const TCase cases[] = {
      {u"ABCDEF+Garamond-Bold", "serif", u"Times New Roman", true},
      {u"Helvetica-Bold", "sans-serif", u"Arial", true},
      {u"NimbusRomNo9L-Medi", "serif", u"Times New Roman", true},  // the Times clone's medium is its bold
      {u"Courier", "monospace", u"Courier New", false},
      {u"Calibri-Italic", "sans-serif", u"Calibri", false},
      {u"Cambria", "serif", u"Cambria", false},
      {u"QWERTY+SomeUnknownFace", "sans-serif", u"Arial", false},
      {u"ABCDEF+CMMI10", "serif", u"Times New Roman", false},  // TeX's math italic
      {u"ABCDEF+CMSS10", "sans-serif", u"Arial", false},
  };
  for (const TCase& c : cases) {
    const TRunFont font = DescribeRunFont(nullptr, c.Name, {});
    EXPECT_STREQ(font.GenericName(), c.Generic) << StringToUTF8(c.Name);
    EXPECT_EQ(StringToUTF8(font.Fallback), StringToUTF8(c.Fallback)) << StringToUTF8(c.Name);
    // SplitPdfFontName gives "NimbusRomNo9L-Medi" a weight of 500, yet the described font must
    // count as bold, so a change to either the weight or the bold rule has to keep both tests
    // passing.
    EXPECT_EQ(font.Bold(), c.Bold) << StringToUTF8(c.Name);
    EXPECT_EQ(font.Family.find(u','), UnicodeString::npos);
  }
  // A run's bold and italic styles count whatever the name says.
  const TRunFont styled = DescribeRunFont(nullptr, u"Georgia", {TFontStyle::fsBold, TFontStyle::fsItalic});
  EXPECT_TRUE(styled.Bold());
  EXPECT_TRUE(styled.Italic);
  EXPECT_STREQ(styled.GenericName(), "serif");
}

TEST(RunFonts, AReaderFamilyMeasuresTheText) {
  TRunFonts fonts;
  const TRunFont& font = fonts.Describe(nullptr, u"Helvetica", {});
  const double width = fonts.ReaderTextWidth(font, u"Hello world", 10);
  if (width == 0) GTEST_SKIP() << "Liberation Sans is not installed";
  // Liberation Sans has Arial's widths: "Hello world" is 4945 thousandths of the em.
  EXPECT_NEAR(width, 49.45, 0.1);
  // The same text at the same size must come out wider in bold, which shows that the weight takes
  // part in choosing the face that measures it.
  EXPECT_GT(fonts.ReaderTextWidth(fonts.Describe(nullptr, u"Helvetica-Bold", {}), u"Hello world", 10), width);
}

}  // namespace
}  // namespace vl
