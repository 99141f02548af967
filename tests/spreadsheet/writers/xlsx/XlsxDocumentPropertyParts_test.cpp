// The core, extended and custom property parts of a saved package.
#include <gtest/gtest.h>

#include "WbMessages.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Saves anew on each call, so a change to the source between two calls shows in the second.
std::string Core(const IXlsxWorkbookSource& source) { return PartText(SaveEntries(source), "docProps/core.xml"); }

// Returns what lies between the marks, without them. The search for the end begins after the
// opening mark, so "<" can serve as the end even when the opening mark contains one. Without an
// end mark the rest of the text is returned.
std::string TextBetween(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return "<absent>";
  const size_t end = text.find(close, start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

// Returns the message of a failed save as UTF-8, or "no error". Exceptions not derived from
// Exception pass through and fail the test.
std::string SaveError(const IXlsxWorkbookSource& source) {
  try {
    SaveEntries(source);
  } catch (const Exception& error) {
    return StringToUTF8(error.Message());
  }
  return "no error";
}

}  // namespace

// Compares the core part as a whole, which fixes the order of its elements: the description comes
// after the two dates, whatever order the properties were set in.
TEST(XlsxCoreProperties, the_exports_four_properties_and_one_save_time) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  source.SetStandardProperty(pidTitle, u"Quartal Übersicht");
  source.SetStandardProperty(pidSubject, u"Umsatz");
  source.SetStandardProperty(pidKeywords, u"eins zwei");
  // The outer and doubled blanks must come back unchanged in the description.
  source.SetStandardProperty(pidComments, u" a  b ");
  // Setting a standard property has already built the extended group, before the first save.
  ASSERT_TRUE(source.FileProps()->ExtendedProps);
  // Created and modified carry the same instant. It can be written out here because the fixture's
  // save time does not follow the clock.
  EXPECT_EQ(Core(source),
            "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
            "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<dc:title>Quartal Übersicht</dc:title><dc:subject>Umsatz</dc:subject><cp:keywords>eins zwei</cp:keywords>"
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2026-12-14T20:41:17Z</dcterms:created>"
            "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2026-12-14T20:41:17Z</dcterms:modified>"
            "<dc:description> a  b </dc:description></cp:coreProperties>");
  const TEntries entries = SaveEntries(source);
  const std::string rels = PartText(entries, "_rels/.rels");
  EXPECT_NE(rels.find("Id=\"flId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                      "core-properties\" Target=\"docProps/core.xml\""),
            std::string::npos)
      << rels;
  EXPECT_NE(rels.find("Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                      "extended-properties\" Target=\"docProps/app.xml\""),
            std::string::npos)
      << rels;
  EXPECT_NE(PartText(entries, "[Content_Types].xml")
                .find("<Override PartName=\"/docProps/core.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\" />"),
            std::string::npos);
}

TEST(XlsxCoreProperties, last_author_falls_back_to_the_creator_and_dates_follow_the_preserve_flags) {
  const struct {
    const char16_t *Creator, *LastSavedBy;
    // A null LastSavedBy means that the property is never set, and the creator "A" is written
    // instead. An empty one is set and counts as an answer: nothing is written, although a creator
    // exists. With no name on either side the element is missing too.
    const char* Written;
  } cases[] = {{u"A", u"x", "x"}, {u"A", nullptr, "A"}, {u"", nullptr, "<absent>"}, {u"A", u"", "<absent>"}};
  for (const auto& item : cases) {
    auto workbook = Empty();
    TXlsxModelSourceDouble source(*workbook, nullptr);
    source.SetStandardProperty(pidAuthor, item.Creator);
    // Skips the call for null, which keeps "not set" distinct from "set to nothing".
    if (item.LastSavedBy) source.SetStandardProperty(pidLastSavedBy, item.LastSavedBy);
    EXPECT_EQ(TextBetween(Core(source), "<cp:lastModifiedBy>", "</cp:lastModifiedBy>"), item.Written) << item.Written;
  }

  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // A stored creation time survives the save, while the modified time is still that of the save.
  source.SetStandardProperty(pidCreateTime, u"2001-02-03T04:05:06Z");
  const std::string preserved = Core(source);
  EXPECT_EQ(TextBetween(preserved, "<dcterms:created xsi:type=\"dcterms:W3CDTF\">", "<"), "2001-02-03T04:05:06Z");
  EXPECT_EQ(TextBetween(preserved, "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">", "<"), "2026-12-14T20:41:17Z");
  // The stored time is still there, but with the flag off the save time replaces it in the output.
  source.FileProps()->CoreProps->PreserveCreationDate = false;
  EXPECT_EQ(TextBetween(Core(source), "<dcterms:created xsi:type=\"dcterms:W3CDTF\">", "<"), "2026-12-14T20:41:17Z");
}

// No property is set before the save, so the groups asserted below show that saving builds them on
// its own.
TEST(XlsxCoreProperties, an_untouched_workbook_builds_its_groups_from_the_image_when_saved) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const TEntries entries = SaveEntries(source);
  ASSERT_TRUE(source.FileProps()->CoreProps);
  ASSERT_TRUE(source.FileProps()->ExtendedProps);
  EXPECT_FALSE(source.FileProps()->CoreProps->Created.empty());
  // The prefix "<dc:" covers title, subject, creator and description in one search. The dates do
  // not match it, since they begin with "<dcterms:".
  EXPECT_EQ(TextBetween(PartText(entries, "docProps/core.xml"), "<dc:", ">"), "<absent>");
  EXPECT_FALSE(HasPart(entries, "docProps/custom.xml"));
  // flId4 is the id that the custom property part receives when there is one.
  EXPECT_EQ(PartText(entries, "_rels/.rels").find("flId4"), std::string::npos);
}

// A hidden sheet is missing from the titles and also from the count: of three sheets two are
// visible, so both sizes read 2.
TEST(XlsxExtendedProperties, visible_sheets_application_and_version) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 2, 1);
  workbook->Globals().SetSheetVisible(1, TXlsSheetVisible::svHidden);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // The ampersand must reach the part as an entity.
  source.SetStandardProperty(pidCompany, u"Firma & Co");
  EXPECT_EQ(PartText(SaveEntries(source), "docProps/app.xml"),
            "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
            "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
            "<Application>Vellicor</Application><DocSecurity>0</DocSecurity>"
            "<HeadingPairs><vt:vector baseType=\"variant\" size=\"2\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
            "<vt:variant><vt:i4>2</vt:i4></vt:variant></vt:vector></HeadingPairs>"
            "<TitlesOfParts><vt:vector baseType=\"lpstr\" size=\"2\"><vt:lpstr>Sheet1</vt:lpstr><vt:lpstr>Sheet3</vt:lpstr>"
            "</vt:vector></TitlesOfParts><Company>Firma &amp; Co</Company><AppVersion>06.0011</AppVersion></Properties>");

  // The blank at the end would be lost without xml:space="preserve". The opening mark below stops
  // before ">" so that the attribute is part of the compared text.
  source.SetStandardProperty(pidApplicationName, u"Rechner ");
  EXPECT_EQ(TextBetween(PartText(SaveEntries(source), "docProps/app.xml"), "<Application", "</Application>"),
            " xml:space=\"preserve\">Rechner ");

  // The part before the dot becomes two digits and the part after it four, padded with zeros on
  // the left or cut on the right: 6.11 gives 06.0011 and 123.456789 gives 12.4567. Without a dot,
  // or with nothing around it, the result is 00.0000.
  const struct {
    const char16_t* Version;
    const char16_t* Written;
  } versions[] = {{u"6.11", u"06.0011"}, {u"6", u"00.0000"}, {u"123.456789", u"12.4567"}, {u".", u"00.0000"}};
  for (const auto& item : versions) EXPECT_EQ(TXlsxRecordWriter::GetAppVersion(item.Version), item.Written);
}

TEST(XlsxCustomProperties, written_by_pid_with_their_value_elements_and_checked) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // Refers to the source's own properties, so later changes through it show in the next save.
  TFileProps& props = *source.FileProps();
  props.CustomProps = std::make_unique<TCustomFileProps>();
  // Added first but with the highest id. The part lists the properties by id, so this one comes
  // last, after 3 and 4.
  props.CustomProps->SetProperty(u"Zahl", TDocumentCustomPropertyType::cptNumber, u"1.5", 5);
  // The empty format id is replaced by the common one in the output, and the link target is
  // written as an attribute beside an empty value element.
  props.CustomProps->Add(u"Kunde", u"", 3, u"Bereich", TDocumentCustomPropertyType::cptText, u"");
  // A raw property keeps its own format id {X} and names its value element itself, here ui8.
  props.CustomProps->Add(u"Roh", u"{X}", 4, u"", TDocumentCustomPropertyType::cptRaw, u"7", u"ui8");
  const TEntries entries = SaveEntries(source);
  EXPECT_EQ(PartText(entries, "docProps/custom.xml"),
            "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
            "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
            "<property name=\"Kunde\" pid=\"3\" fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" linkTarget=\"Bereich\">"
            "<vt:lpwstr /></property>"
            "<property name=\"Roh\" pid=\"4\" fmtid=\"{X}\"><vt:ui8>7</vt:ui8></property>"
            "<property name=\"Zahl\" pid=\"5\" fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\"><vt:r8>1.5</vt:r8></property>"
            "</Properties>");
  EXPECT_NE(PartText(entries, "_rels/.rels")
                .find("Id=\"flId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                      "custom-properties\" Target=\"docProps/custom.xml\""),
            std::string::npos);

  // Id 3 already belongs to Kunde. Setting it succeeds, and the clash is reported when the
  // workbook is saved.
  props.CustomProps->SetProperty(u"Doppelt", TDocumentCustomPropertyType::cptInteger, u"1", 3);
  EXPECT_EQ(SaveError(source), StringToUTF8(XlsMessages::GetString(XlsErr::xeDuplicateCustomProperty, {3})));
  // The lowest id allowed is 2, and the message names both the id and the property.
  props.CustomProps->SetProperty(u"Doppelt", TDocumentCustomPropertyType::cptInteger, u"1", 1);
  EXPECT_EQ(SaveError(source), "The id \"1\" for the custom property \"Doppelt\" is invalid. It must be bigger than 1.");

  // A group that exists but holds nothing counts as none: neither the part nor its relationship is
  // written.
  props.CustomProps = std::make_unique<TCustomFileProps>();
  const TEntries without = SaveEntries(source);
  EXPECT_FALSE(HasPart(without, "docProps/custom.xml"));
  EXPECT_EQ(PartText(without, "_rels/.rels").find("flId4"), std::string::npos);
}
