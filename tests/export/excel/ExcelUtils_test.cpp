// Number recognition in cell texts under a German and an English number style.
#include <gtest/gtest.h>

#include "export/excel/ExcelUtils.h"

namespace vl::excel {
namespace {

// Runs cell texts through BuildFormatString and checks the kind, rewritten text and number format
// that come back. The separators in use are state shared between calls: the system pair is set for
// a culture, and a document pair learnt from sample texts can override it. The fixture therefore
// sets a culture first and restores both pairs after each test. The last test stands apart and
// checks how angles map to cell rotations.
struct TRecognised {
  const char16_t* Text;
  TCellContentKind Kind;
  // The text after the call: grouping and currency are gone, but the decimal sign is the
  // culture's, so German "1.234,50" gives "1234,50".
  const char16_t* Value;
  // Patterns use a dot for decimals and a comma for grouping in either culture; "@" marks text,
  // and an empty pattern means none is needed.
  const char16_t* Format;
};

void ExpectRecognised(const TRecognised& ACase) {
  // BuildFormatString overwrites its text argument, so it gets a copy and the failure label is
  // built from the untouched case.
  UnicodeString text = ACase.Text, format;
  TCellContentKind kind = TCellContentKind::ckEmpty;
  BuildFormatString(text, kind, format);
  const std::string label = StringToUTF8(ACase.Text);
  EXPECT_EQ(kind, ACase.Kind) << label;
  EXPECT_EQ(StringToUTF8(text), StringToUTF8(ACase.Value)) << label;
  EXPECT_EQ(StringToUTF8(format), StringToUTF8(ACase.Format)) << label;
}

class NumberRecognition : public ::testing::Test {
 protected:
  // Document separators are dropped here, so nothing learnt under an earlier culture survives a
  // switch in mid-test. The assertion ends only this helper, not the calling test.
  void Culture(char16_t ADecimal, char16_t AThousands, const UnicodeString& ALang) {
    SetSystemSeparators(ADecimal, AThousands, ALang);
    ResetDocumentSeparators();
    ASSERT_TRUE(SystemSeparatorsAvaiable());
  }
  // The separators outlive a test object, so they are put back even after a failed assertion.
  void TearDown() override {
    ResetDocumentSeparators();
    GetSystemSeparators();
  }
};

using K = TCellContentKind;

TEST_F(NumberRecognition, GermanTexts) {
  Culture(u',', u'.', u"de_DE");
  const TRecognised cases[] = {
      {u"1.234,50", K::ckNumber, u"1234,50", u"0,0.00"},
      {u"1.234", K::ckInteger, u"1234", u"0,0"},
      {u"12,-", K::ckInteger, u"12", u"0.-"},
      {u"-5", K::ckInteger, u"-5", u"0"},
      {u"123", K::ckInteger, u"123", u"0"},
      {u"120", K::ckInteger, u"120", u""},
      {u"12,75", K::ckNumber, u"12,75", u""},
      {u"0123", K::ckInteger, u"0123", u"0000"},
      {u"12,5 %", K::ckPercent, u"0,125", u"0.0 %"},
      {u"EUR 12,50", K::ckCurrency, u"12,50", u"[$EUR ]0.00"},
      {u"12,50 EUR", K::ckText, u"12,50 EUR", u"@"},
      {u"12.05.2014", K::ckText, u"12.05.2014", u"@"},
      {u"12 34 56", K::ckText, u"12 34 56", u"@"},
      // What must stay text besides the table.
      {u"05/12/2014", K::ckText, u"05/12/2014", u"@"},
      {u"12345678901", K::ckText, u"12345678901", u"@"},
      {u"3000000000", K::ckText, u"3000000000", u"@"},
      {u"1.2.3", K::ckText, u"1.2.3", u"@"},
      {u"ab12", K::ckText, u"ab12", u"@"},
      {u"12 DM", K::ckText, u"12 DM", u"@"},
      {u"", K::ckEmpty, u"", u"@"},
      {u"   ", K::ckEmpty, u"   ", u"@"},
      {u"0", K::ckInteger, u"0", u"0"},
      {u"- 1.234,50", K::ckNumber, u"-1234,50", u"0,0.00;-0,0.00"},
      {u"\u20ac 3,25", K::ckCurrency, u"3,25", u"[$\u20ac ]0.##"},
  };
  for (const TRecognised& c : cases) ExpectRecognised(c);
}

TEST_F(NumberRecognition, EnglishTexts) {
  Culture(u'.', u',', u"en_US");
  // The last separator decides: "1.234,50" is read as 1234.50 despite the English culture, while a
  // lone comma before three digits groups.
  const TRecognised cases[] = {
      {u"1,234.50", K::ckNumber, u"1234.50", u"0,0.00"},
      {u"1.234,50", K::ckNumber, u"1234.50", u"0,0.00"},
      {u"1,234", K::ckInteger, u"1234", u"0,0"},
      {u"12.5%", K::ckPercent, u"0.125", u"0.#%"},
      {u"$1,250.50", K::ckCurrency, u"1250.50", u"[$$]0,0.00"},
      {u"-$3.25", K::ckCurrency, u"-3.25", u"[$$]0.##;-[$$]0.##"},
      {u"12.75", K::ckNumber, u"12.75", u""},
      {u"EUR 12,50", K::ckCurrency, u"12.50", u"[$EUR ]0.00"},
  };
  for (const TRecognised& c : cases) ExpectRecognised(c);
}

TEST_F(NumberRecognition, TheCCultureGroupsWithACommaAndADecimalCommaCultureWithoutGroupingWithADot) {
  SetSystemSeparators(u'.', u',', u"C");
  ResetDocumentSeparators();
  ExpectRecognised({u"1,234.5", K::ckNumber, u"1234.5", u"0,0.#"});
  // With a comma for both roles the grouping sign is unusable, so the dot takes over.
  SetSystemSeparators(u',', u',', u"de_DE");
  ExpectRecognised({u"1.234,5", K::ckNumber, u"1234,5", u"0,0.#"});
}

TEST_F(NumberRecognition, DocumentSeparatorsChangeHowGroupingIsRead) {
  Culture(u'.', u',', u"en_US");
  ExpectRecognised({u"1,234", K::ckInteger, u"1234", u"0,0"});
  // This sample makes the comma the decimal sign, so "1,234" changes from 1234 to 1.234 until the
  // reset.
  GetDocumentSeparators(u"1.234,50");
  ExpectRecognised({u"1,234", K::ckNumber, u"1.234", u""});
  ResetDocumentSeparators();
  ExpectRecognised({u"1,234", K::ckInteger, u"1234", u"0,0"});
}

TEST_F(NumberRecognition, ATextTheDocumentSeparatorsCannotReadIsReadByItsOwn) {
  Culture(u'.', u',', u"en_US");
  GetDocumentSeparators(u"1,234.50");
  GetDocumentSeparators(u"$1,250.50");
  // The fractions are exact in binary, so the values can be compared with plain equality.
  const std::pair<const char16_t*, double> cases[] = {
      {u"1,250.75", 1250.75}, {u"1.250,75", 1250.75}, {u"1.250.000,75", 1250000.75}, {u"1.250,75 €", 1250.75}};
  for (const auto& c : cases) {
    UnicodeString value = c.first, format;
    TCellContentKind kind = TCellContentKind::ckEmpty;
    BuildFormatString(value, kind, format);
    EXPECT_NE(kind, K::ckText) << StringToUTF8(c.first);
    EXPECT_EQ(ReadCellNumber(value), c.second) << StringToUTF8(c.first) << " " << StringToUTF8(format);
  }
  Culture(u',', u'.', u"de_DE");
  GetDocumentSeparators(u"1.234,50");
  // Groups after the first need three digits: "1.2.3" stays text, "1.234.567" becomes 1234567.
  ExpectRecognised({u"1.2.3", K::ckText, u"1.2.3", u"@"});
  ExpectRecognised({u"1.234.567", K::ckInteger, u"1234567", u"0,0"});
}

TEST_F(NumberRecognition, DocumentSeparatorsAreLearntOnlyFromSettledSamples) {
  Culture(u'.', u',', u"en_US");
  // None of these samples settles the separators, not even "12,5 %".
  for (const char16_t* sample : {u"", u"abc", u"12,5 %", u"1.2.3"}) GetDocumentSeparators(sample);
  TCellInfo info;
  EXPECT_FALSE(DocumentSeparatorsAvaiable(info));
  EXPECT_EQ(info.CellDecSep, UnknownSeparator);
  // A grouping separator alone counts only when it occurs twice.
  GetDocumentSeparators(u"1.234");
  info.CellFormat = TCellFormat::cfNumber;
  DocumentSeparatorsAvaiable(info);
  EXPECT_EQ(info.CellThdSep, UnknownSeparator);
  GetDocumentSeparators(u"1.234.567");
  DocumentSeparatorsAvaiable(info);
  EXPECT_EQ(info.CellThdSep, u'.');
}

TEST_F(NumberRecognition, AfterFourThousandIssuedFormatsFormattedNumbersStayText) {
  Culture(u',', u'.', u"de_DE");
  // The count rises with each call, though all of them yield the same "0,0".
  for (int i = 0; i < 4000; ++i) {
    UnicodeString text = u"1.234", format;
    TCellContentKind kind;
    BuildFormatString(text, kind, format);
  }
  EXPECT_EQ(IssuedFormatCount(), 4000);
  ExpectRecognised({u"1.234,50", K::ckText, u"1.234,50", u"@"});
  ExpectRecognised({u"123", K::ckInteger, u"123", u"0"});
  ExpectRecognised({u"120", K::ckInteger, u"120", u""});  // needs no format
  // The count is back at 0 after this call.
  EXPECT_TRUE(SystemSeparatorsAvaiable());
  EXPECT_EQ(IssuedFormatCount(), 0);
}

TEST(ExcelRotation, AnglesTurnIntoCellRotations) {
  // Results from 0 to 90 turn the text upwards, and those above 90 turn it downwards by the
  // excess: 315 is 45 down, hence 135. Upside-down angles lose a half turn, as 225 gives 45, and
  // angles outside one turn wrap, as 450 gives 90.
  const std::pair<double, int32_t> cases[] = {{0, 0},     {45, 45},   {90, 90},  {135, 135}, {180, 0},
                                              {225, 45},  {270, 180}, {315, 135}, {-90, 180}, {450, 90}};
  for (const auto& c : cases) EXPECT_EQ(AngleToExcelRotation(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace vl::excel
