// Standard and custom document properties: where each id is read and written, and the removal of the
// property sets from the other streams.
#include <gtest/gtest.h>

#include "EmptyWorkbook.h"
#include "KV_Classes.h"
#include "Ole2File.h"
#include "OtherStreamsImage.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_docprops_test {
namespace {

using fixture::NewBook;

// Checks document properties that live in two places: the file properties, which the setters fill,
// and the OLE property sets inside the workbook's image of its other streams, which
// GetStandardOLEProperty reads. GetStandardProperty answers from the sets while no core properties
// exist, and from the file properties once one has been set. Removing everything must therefore
// clear both places, and an .xls save writes the image along with the workbook. The two helpers
// open such an image as an OLE file and search its stream paths.
std::vector<UnicodeString> StreamsOf(const RawByteString& image) {
  TMemoryStream source(image);
  TOle2File file(source);
  return file.ListStreams();
}

bool HasStream(const RawByteString& image, const UnicodeString& name) {
  // Only the end of a path is compared, so leading storage names don't matter. The length test has
  // to come first, because the subtraction would wrap around for a path shorter than the name.
  for (const UnicodeString& path : StreamsOf(image))
    if (path.size() >= name.size() && path.substr(path.size() - name.size()) == name) return true;
  return false;
}

TEST(XlsFileDocumentProperties, NewWorkbookReadsTheTemplateSets) {
  auto book = NewBook();
  // Reading must not create core properties; their absence is what sends the reads below to the
  // template's sets.
  EXPECT_FALSE(book->FileProps().CoreProps);
  EXPECT_EQ(book->GetStandardProperty(pidTitle), u"");
  // The template's document summary set names its one sheet.
  EXPECT_EQ(book->GetStandardProperty(65535 + 13), u"Sheet1");
  const std::vector<TPropertyId> used = book->GetUsedStandardProperties(false);
  EXPECT_NE(std::find(used.begin(), used.end(), pidCreateTime), used.end());
  EXPECT_NE(std::find(used.begin(), used.end(), 65535 + 13), used.end());
  // With true the list holds only ids that IsPropSeteable accepts. Of the template's fields only
  // the creation time remains.
  EXPECT_TRUE(book->GetUsedStandardProperties(true) == std::vector<TPropertyId>{pidCreateTime});
}

TEST(XlsFileDocumentProperties, SetValuesGoToTheFileProperties) {
  auto book = NewBook();
  // The first set value creates the core properties. The creation time is carried over from the
  // template, as the list below shows.
  book->SetStandardProperty(pidTitle, u"Report");
  EXPECT_EQ(book->GetStandardProperty(pidTitle), u"Report");
  // The template's sets are no longer consulted: its part titles are no standard field.
  EXPECT_TRUE(book->GetUsedStandardProperties(true) == (std::vector<TPropertyId>{pidTitle, pidCreateTime}));
  for (const TPropertyId id : book->GetUsedStandardProperties(false))
    EXPECT_TRUE(id == pidTitle || id == pidCreateTime || id == pidLastSaveTime) << id;
  book->SetStandardProperty(pidLastSaveTime, u"2024-01-02T03:04:05Z");
  // The last save time is not among the settable ids, yet SetStandardProperty takes it. It also
  // switches on PreserveModifiedDate, which keeps the date through a later save.
  EXPECT_FALSE(TXlsFile::IsPropSeteable(pidLastSaveTime));
  EXPECT_EQ(book->FileProps().CoreProps->Modified, u"2024-01-02T03:04:05Z");
  EXPECT_TRUE(book->FileProps().CoreProps->PreserveModifiedDate);
  EXPECT_EQ(book->GetStandardProperty(pidCompany), u"");
  book->SetStandardProperty(pidCompany, u"ACME");
  EXPECT_EQ(book->GetStandardProperty(pidCompany), u"ACME");
  // An id that has no place in the file properties is dropped without an error and reads back
  // empty.
  book->SetStandardProperty(4711, u"ignored");
  EXPECT_EQ(book->GetStandardProperty(4711), u"");
}

TEST(XlsFileDocumentProperties, SettableIds) {
  // The range runs past 65535 to reach both groups of ids. For example, 65537 is field 65537 -
  // 65535 = 2 of the document summary set.
  for (TPropertyId id = 0; id < 70000; ++id) {
    const bool expected = (id >= 2 && id <= 8) || id == 12 || id == 65537 || id == 65549 || id == 65550 ||
                          id == 65562 || id == 65564;
    ASSERT_EQ(TXlsFile::IsPropSeteable(id), expected) << id;
  }
}

TEST(XlsFileDocumentProperties, CustomProperties) {
  auto book = NewBook();
  EXPECT_TRUE(book->GetAllCustomProperties().empty());
  // An unknown name gives a property with an empty name; it does not raise.
  EXPECT_EQ(book->GetCustomProperty(u"Project").Name, u"");
  book->SetCustomProperty(u"Project", TDocumentCustomPropertyType::cptText, u"Apollo");
  book->SetCustomProperty(u"Count", TDocumentCustomPropertyType::cptInteger, u"7");
  EXPECT_EQ(book->GetAllCustomProperties().size(), 2u);
  // Names are found without regard to case.
  EXPECT_EQ(book->GetCustomProperty(u"project").Value, u"Apollo");
  // Custom ids start at 2, since 0 and 1 are reserved in an OLE property set, and rise in the
  // order of creation.
  EXPECT_EQ(book->GetCustomProperty(u"Project").PId, 2);
  EXPECT_EQ(book->GetCustomProperty(u"Count").PId, 3);
  book->SetCustomProperty(u"Project", TDocumentCustomPropertyType::cptText, u"Gemini");
  // Setting an existing name replaces its value in place and keeps its id.
  EXPECT_EQ(book->GetCustomProperty(u"Project").PId, 2);
  // An empty value removes the property.
  book->SetCustomProperty(u"Count", TDocumentCustomPropertyType::cptInteger, u"");
  EXPECT_EQ(book->GetAllCustomProperties().size(), 1u);
}

TEST(XlsFileDocumentProperties, RemoveAllPropertiesEmptiesEverySource) {
  auto book = NewBook();
  book->SetStandardProperty(pidTitle, u"Report");
  book->SetCustomProperty(u"Project", TDocumentCustomPropertyType::cptText, u"Apollo");
  // The image still holds the set although the title went to the file properties. Without this
  // check, its absence after the removal would prove nothing.
  ASSERT_TRUE(HasStream(book->OtherStreams(), kSummaryStream));
  book->RemoveAllProperties();
  EXPECT_FALSE(HasStream(book->OtherStreams(), kSummaryStream));
  EXPECT_FALSE(HasStream(book->OtherStreams(), kDocumentSummaryStream));
  // Only the two property sets leave the image; the workbook stream has to survive.
  EXPECT_TRUE(HasStream(book->OtherStreams(), kWorkbookStream));
  // Asks the sets directly, so an emptied file property can't hide a value left in the image.
  EXPECT_EQ(book->GetStandardOLEProperty(pidCreateTime), u"");
  EXPECT_EQ(book->GetStandardOLEProperty(65535 + 13), u"");
  EXPECT_EQ(book->GetStandardProperty(pidTitle), u"");
  EXPECT_TRUE(book->GetUsedStandardProperties(false).empty());
  EXPECT_TRUE(book->GetAllCustomProperties().empty());
  // The .xls save copies the image as it now is.
  TMemoryStream saved;
  book->Save(saved, TFileFormats::ffXls);
  EXPECT_FALSE(HasStream(saved.Data(), kSummaryStream));
  fixture::ExpectRaised([] { TXlsFile().RemoveAllProperties(); }, static_cast<int32_t>(WbErr::feNoOpenFile));
}

TEST(XlsFileDocumentProperties, XlsSaveRefreshesOnlyTheTimesNotKept) {
  // The 400 years from 1601 to 2001 have 146097 days; times 86400 seconds and 10000000 steps a
  // second this gives 126227808000000000.
  constexpr int64_t kYear2001 = 126227808000000000;  // 2001-01-01 in 100 ns since 1601
  struct TCase {
    bool KeepModified;
    bool CreatedIn2001, SavedIn2001;
  };
  // The creation time leaves 2001 in both cases; the last save time stays there only when it was
  // set before the save.
  for (const TCase& c : {TCase{false, false, false}, TCase{true, false, true}}) {
    auto book = NewBook();
    book->SetOtherStreams(GenericOtherStreams(kYear2001));
    ASSERT_EQ(StringToUTF8(book->GetStandardOLEProperty(pidLastSaveTime)).substr(0, 4), "2001");
    // Setting the date marks it as one to preserve, and the save then leaves it alone.
    if (c.KeepModified) book->SetStandardProperty(pidLastSaveTime, u"2001-01-01T00:00:00Z");
    TMemoryStream saved;
    book->Save(saved, TFileFormats::ffXls);
    // Read from the workbook, not from the saved stream: the save refreshes the times in the image
    // that the workbook holds.
    EXPECT_EQ(StringToUTF8(book->GetStandardOLEProperty(pidCreateTime)).substr(0, 4) == "2001", c.CreatedIn2001);
    EXPECT_EQ(StringToUTF8(book->GetStandardOLEProperty(pidLastSaveTime)).substr(0, 4) == "2001", c.SavedIn2001);
    // A title set here lives in the file properties only.
    book->SetStandardProperty(pidTitle, u"Report");
    // Loads the set straight from the image, since GetStandardProperty would answer with the title
    // from the file properties.
    EXPECT_EQ(LoadPropertySet(book->OtherStreams(), kSummaryStream)->GetValueAsString(pidTitle), u"");
  }
}

}  // namespace
}  // namespace vl::xls::xlsfile_docprops_test
