/*
 * Checks how document properties are filled from a compound file held in memory and then changed
 * one at a time. TImage builds the file and offers a reader, which SetStandardProperty uses to
 * load the standard groups before it applies the new value. Custom properties are tested on their
 * own object, without a file. There the order of calls matters, because a later name replaces an
 * earlier one that differs only in case.
 */
#include "DocumentProperties.h"

#include <gtest/gtest.h>

#include "EmptyWorkbook.h"
#include "KV_Classes.h"
#include "OlePropertySets.h"

using namespace vl;
using namespace vl::xls;

namespace {

// Counts steps of 100 ns since 1601, as FILETIME does: divided by 10,000,000 and less
// 11,644,473,600 it is the Unix time 1,577,934,245.
constexpr int64_t kImageTime = 132224078450000000;  // 2020-01-02 03:04:05

struct TImage {
  TImage() : stream(CompoundFileWithWorkbook(GenericOtherStreams(kImageTime), std::string(100, 'w'))), sets(stream) {}
  // The returned function captures this, so it must not be used after the TImage is gone.
  TOlePropertyReader Reader() const {
    return [this](TPropertyId id) { return sets.GetStandardOLEProperty(id); };
  }
  // Declared before sets because members are initialised in this order and sets is built from the
  // stream.
  TMemoryStream stream;
  TOlePropertySets sets;
};

}  // namespace

TEST(DocumentProperties, a_standard_property_builds_both_groups_from_the_image_first) {
  TImage image;
  TFileProps props;
  // The title is applied after loading; the other way round, the values of the file would
  // overwrite it. The creation time read below shows that the load took place.
  props.SetStandardProperty(image.Reader(), pidTitle, u"Report");
  ASSERT_TRUE(props.CoreProps);
  ASSERT_TRUE(props.ExtendedProps);
  EXPECT_FALSE(props.CustomProps);
  EXPECT_EQ(props.CoreProps->Title, u"Report");
  EXPECT_EQ(props.CoreProps->Created, u"2020-01-02T03:04:05Z");
  EXPECT_EQ(props.CoreProps->Modified, u"2020-01-02T03:04:05Z");
  EXPECT_EQ(props.CoreProps->Creator, u"");
  EXPECT_FALSE(props.CoreProps->PreserveCreationDate);
  EXPECT_EQ(props.ExtendedProps->Company, u"");

  props.SetStandardProperty(image.Reader(), pidLastSavedBy, u"x");
  // Setting the creation time also turns PreserveCreationDate on, which merely loading a time from
  // the file did not do.
  props.SetStandardProperty(image.Reader(), pidCreateTime, u"2001-02-03T04:05:06Z");
  // An empty name still counts as set, so the flag tells "set to nothing" from "not set".
  props.SetStandardProperty(image.Reader(), pidApplicationName, u"");
  props.SetStandardProperty(image.Reader(), pidCompany, u"Firma");
  // An id outside the known properties is accepted without an error.
  props.SetStandardProperty(image.Reader(), 99, u"ignored");
  EXPECT_EQ(props.CoreProps->LastModifiedBy, u"x");
  EXPECT_TRUE(props.CoreProps->LastModifiedBySet);
  EXPECT_EQ(props.CoreProps->Created, u"2001-02-03T04:05:06Z");
  EXPECT_TRUE(props.CoreProps->PreserveCreationDate);
  EXPECT_TRUE(props.CoreProps->ApplicationSet);
  EXPECT_EQ(props.ExtendedProps->Company, u"Firma");
  props.Clear();
  EXPECT_FALSE(props.CoreProps || props.ExtendedProps || props.CustomProps);
}

TEST(DocumentProperties, custom_properties_are_named_ignoring_case_and_listed_by_id) {
  TCustomFileProps custom;
  custom.SetProperty(u"Zeta", TDocumentCustomPropertyType::cptText, u"z", 5);
  custom.SetProperty(u"alpha", TDocumentCustomPropertyType::cptInteger, u"1", 7);
  custom.SetProperty(u"Mid", TDocumentCustomPropertyType::cptNumber, u"2.5", 3);
  // Replaces alpha as a whole: the spelling, the value and the id 4, which moves it between Mid
  // with 3 and Zeta with 5.
  custom.SetProperty(u"ALPHA", TDocumentCustomPropertyType::cptInteger, u"2", 4);
  EXPECT_EQ(custom.AllProperties(), (std::vector<UnicodeString>{u"Mid", u"ALPHA", u"Zeta"}));
  EXPECT_EQ(custom.GetProperty(u"Alpha").Value, u"2");
  // An empty value removes the property, whatever the case of the name.
  custom.SetProperty(u"aLpHa", TDocumentCustomPropertyType::cptText, u"", 0);
  EXPECT_EQ(custom.AllProperties(), (std::vector<UnicodeString>{u"Mid", u"Zeta"}));
  // A missing name gives a blank property with id 0 and type cptRaw, so callers can test the
  // result instead of catching an error.
  const TDocumentCustomProperty missing = custom.GetProperty(u"alpha");
  EXPECT_EQ(missing.PId, 0);
  EXPECT_EQ(missing.PropType, TDocumentCustomPropertyType::cptRaw);
  EXPECT_TRUE(missing.Name.empty() && missing.Value.empty() && missing.FmtId.empty());
  custom.SetProperty(u"Mid", TDocumentCustomPropertyType::cptText, u"", 0);
  custom.SetProperty(u"Zeta", TDocumentCustomPropertyType::cptText, u"", 0);
  EXPECT_FALSE(custom.HasProps());
}
