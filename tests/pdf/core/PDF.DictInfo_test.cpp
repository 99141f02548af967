// The document information dictionary: trapping, producer text and user-defined entries.
#include "pdf/core/PDF.DictInfo.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// Checks the document information dictionary by pairing its typed accessors with its raw entries:
// a value is stored one way and read back the other. Each test starts from a fresh TPdfDictInfo,
// which is not empty, since it already holds a Trapped name. The producer tests compare against
// ProducerText, the same function that fills both Producer and Creator in New.
TEST(DictInfoTest, TrappedReadsNamesAndStringsIgnoringCase) {
  struct TCase {
    const char* stored;
    bool asName;
    TPdfTrappedInfo expected;
  };
  const TCase cases[] = {
      {"false", true, TPdfTrappedInfo::tiFalse},     {"True", false, TPdfTrappedInfo::tiTrue},
      {"UNKNOWN", true, TPdfTrappedInfo::tiUnknown}, {"maybe", true, TPdfTrappedInfo::tiNotSpecified},
      {nullptr, true, TPdfTrappedInfo::tiNotSpecified},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    TPdfDictInfo info;
    // A new dictionary already holds Trapped as Unknown, so without this the null row would read
    // tiUnknown instead of tiNotSpecified.
    info.DeleteKey(u"Trapped");
    if (c.stored && c.asName) info.AddName(u"Trapped", UTF8ToString(c.stored));
    if (c.stored && !c.asName) info.AddString(u"Trapped", UTF8ToString(c.stored));
    EXPECT_EQ(info.GetTrappedInfo(), c.expected);
  }
}

TEST(DictInfoTest, TrappedIsWrittenAsANameAndDefaultsToUnknown) {
  TPdfDictInfo info;
  UnicodeString name;
  ASSERT_TRUE(info.LookupName(u"Trapped", name));
  EXPECT_EQ(name, u"Unknown");
  EXPECT_EQ(info.GetTrappedInfo(), TPdfTrappedInfo::tiUnknown);
  // The last pair does not survive a round trip: tiNotSpecified is written as Unknown, which reads
  // back as tiUnknown.
  for (auto [value, stored] : {std::pair{TPdfTrappedInfo::tiTrue, u"True"}, {TPdfTrappedInfo::tiFalse, u"False"},
                               {TPdfTrappedInfo::tiNotSpecified, u"Unknown"}}) {
    info.SetTrappedInfo(value);
    ASSERT_TRUE(info.LookupName(u"Trapped", name));
    EXPECT_EQ(name, stored);
  }
}

TEST(DictInfoTest, ProducerTextNamesProgramAndVersion) {
  EXPECT_EQ(ProducerText(u"vellicor", u"1.2.3.4"), u"Korvald vellicor (Version 1.2.3.4)");
  // A version of all zeros counts as no version, and the result is then the bare program name
  // without prefix or brackets.
  EXPECT_EQ(ProducerText(u"vellicor", u"0.0.0.0"), u"vellicor");
}

TEST(DictInfoTest, NewInformationCarriesProducerAndDates) {
  TPdfDictInfo info;
  // Planted so that the check after New can tell a cleared dictionary from one that was merely
  // added to.
  info.AddUnicodeString(u"Custom", u"x");
  info.New();
  EXPECT_FALSE(info.ContainsKey(u"Custom"));
  EXPECT_EQ(info.GetProducer(), ProducerText());
  EXPECT_EQ(info.GetCreator(), ProducerText());
  EXPECT_TRUE(info.ContainsKey(u"CreationDate"));
  EXPECT_TRUE(info.ContainsKey(u"ModDate"));
  EXPECT_TRUE(info.GetModified());
}

TEST(DictInfoTest, UserDefinedValuesListOnlyStrings) {
  TPdfDictInfo info;
  info.AddUnicodeString(u"Department", u"Prüfung");
  // The integer must stay out of the list, which holds strings as Key=Value.
  info.AddInteger(u"Revision", 3);
  std::vector<UnicodeString> values;
  info.GetUserDefinedValues(values);
  EXPECT_EQ(values, (std::vector<UnicodeString>{u"Department=Prüfung"}));
  // The lower-case spelling shows that standard keys are recognised whatever their case.
  EXPECT_FALSE(TPdfDictInfo::IsUserDefinedKey(u"moddate"));
}

}  // namespace
}  // namespace vl
