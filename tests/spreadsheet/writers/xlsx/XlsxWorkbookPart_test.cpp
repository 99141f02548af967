// The save driver and the workbook part: parts, their order, relationship numbers and the workbook's elements.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorkbookRecords.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Saves small workbooks in memory and compares the text of the written parts with exact strings. A
// test changes the model or the fields of the source double and saves again through the same
// source, so each check sees the state at that moment, and settings from an earlier step stay in
// force until they are overwritten. Names keeps the package order and so can prove it, while
// Relationships sorts its pairs and proves only which number leads to which target.
std::vector<std::string> Names(const TEntries& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  return names;
}

// The relationships' "Id Target" pairs, sorted.
std::vector<std::string> Relationships(const std::string& rels) {
  std::vector<std::string> found;
  // The space at the end of the search text keeps the enclosing Relationships element from
  // matching.
  for (size_t at = rels.find("<Relationship "); at != std::string::npos; at = rels.find("<Relationship ", at + 1)) {
    const std::string element = rels.substr(at, rels.find("/>", at) - at);
    auto value = [&](const std::string& name) {
      // The leading space stops a match in the middle of a longer attribute name. The added 3
      // covers that space, the equals sign and the opening quote: for Id the step is 2 + 3 = 5
      // characters, which lands on the first character of the value.
      const size_t start = element.find(" " + name + "=\"") + name.size() + 3;
      return element.substr(start, element.find('"', start) - start);
    };
    found.push_back(value("Id") + " " + value("Target"));
  }
  // This is plain string order, not numeric: flId10 and flId15 come before flId2, and the expected
  // lists are written that way.
  std::sort(found.begin(), found.end());
  return found;
}

// Every call is a complete new save, so two calls around a model change compare two different
// packages.
std::string Workbook(const TXlsxModelSourceDouble& source) { return PartText(SaveEntries(source), "xl/workbook.xml"); }

}  // namespace

TEST(XlsxSaveDriver, parts_follow_the_fixed_order_and_numbers_with_and_without_strings) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  workbook->Sheets().Get_Item(0)->Cells->SetValue(0, 0, 1.0, -1);
  const TEntries numbers = SaveEntries(source);
  EXPECT_EQ(Names(numbers), (std::vector<std::string>{"xl/workbook.xml", "xl/theme/theme1.xml", "xl/styles.xml",
                                                      "xl/worksheets/sheet1.xml", "docProps/core.xml", "docProps/app.xml", "_rels/.rels",
                                                      "xl/_rels/workbook.xml.rels", "[Content_Types].xml"}));
  // flId2 belongs to the shared strings even when no cell holds text. The relationship is left out
  // then, and styles and theme stay at flId3 and flId4 instead of moving up.
  EXPECT_EQ(Relationships(PartText(numbers, "xl/_rels/workbook.xml.rels")),
            (std::vector<std::string>{"flId1 worksheets/sheet1.xml", "flId3 styles.xml", "flId4 theme/theme1.xml"}));
  EXPECT_EQ(Relationships(PartText(numbers, "_rels/.rels")),
            (std::vector<std::string>{"flId1 xl/workbook.xml", "flId2 docProps/core.xml", "flId3 docProps/app.xml"}));

  workbook->Sheets().Get_Item(0)->Cells->SetValue(1, 0, UnicodeString(u"text"), -1);
  const TEntries texts = SaveEntries(source);
  // One text cell is enough to bring in the shared strings part. It goes straight after the
  // workbook part and moves theme and styles back by one place, while their relationship numbers
  // stay the same.
  EXPECT_EQ(Names(texts)[1], "xl/sharedStrings.xml");
  EXPECT_EQ(Names(texts)[2], "xl/theme/theme1.xml");
  EXPECT_EQ(Names(texts)[3], "xl/styles.xml");
  EXPECT_EQ(Relationships(PartText(texts, "xl/_rels/workbook.xml.rels")),
            (std::vector<std::string>{"flId1 worksheets/sheet1.xml", "flId2 sharedStrings.xml", "flId3 styles.xml",
                                      "flId4 theme/theme1.xml"}));
}

TEST(XlsxSaveDriver, kept_content_takes_the_numbers_after_sheets_and_external_links) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 1, 1);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  source.external_references = {TXlsxSupBook{.NeedsSavingXlsx = true}};
  // Only the first item brings a part name, item3.xml; the nameless ones continue from it as
  // item4.xml and item5.xml. The second item also carries an attached one, which is expected as
  // itemProps4.xml, with the number of its owner.
  source.custom_xml = {{{u"/customXml/item3.xml", u"", "<a/>"}, {}},
                       {{u"", u"", "<b/>"}, {{u"", u"", "<p/>"}}},
                       {{u"", u"", "<c/>"}, {}}};
  source.slicers = {u"<slicerCacheDefinition/>"};
  const TEntries entries = SaveEntries(source);
  // The two sheets take flId1 and flId2, flId3 stays free for the shared strings, and styles and
  // theme follow with flId4 and flId5, so the first external link gets flId6.
  EXPECT_NE(Workbook(source).find("<externalReferences><externalReference r:id=\"flId6\" /></externalReferences>"),
            std::string::npos);
  // n = 2 and s = 1: custom XML from n + s + 6, the slicer cache at n + s + x + d + p + 9.
  EXPECT_EQ(Relationships(PartText(entries, "xl/_rels/workbook.xml.rels")),
            (std::vector<std::string>{"flId1 worksheets/sheet1.xml", "flId10 ../customXml/item4.xml",
                                      "flId11 ../customXml/item5.xml", "flId15 slicerCaches/slicerCache1.xml",
                                      "flId2 worksheets/sheet2.xml", "flId4 styles.xml", "flId5 theme/theme1.xml",
                                      "flId6 externalLinks/externalLink1.xml",
                                      "flId9 ../customXml/item3.xml"}));
  // Targets are relative to the folder of the part that owns them: this one lies beside its item
  // and needs no path, while those of the workbook part climb out of xl with "../".
  EXPECT_EQ(Relationships(PartText(entries, "customXml/_rels/item4.xml.rels")),
            (std::vector<std::string>{"flId1 itemProps4.xml"}));
  EXPECT_TRUE(HasPart(entries, "customXml/itemProps4.xml"));
}

TEST(XlsxWorkbookPart, content_type_follows_the_template_and_macro_flags) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const struct {
    bool Template, Macros;
    const char* Type;
  } cases[] = {{false, false, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
               {true, false, "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
               {false, true, "application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
               {true, true, "application/vnd.ms-excel.template.macroEnabled.main+xml"}};
  for (const auto& item : cases) {
    const TEntries entries = SaveEntries(source, item.Template, item.Macros);
    EXPECT_NE(PartText(entries, "[Content_Types].xml")
                  .find("<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + std::string(item.Type) + "\" />"),
              std::string::npos)
        << item.Type;
    // The macro flag selects a content type and does not by itself add a macro part.
    EXPECT_FALSE(HasPart(entries, "xl/vbaProject.bin"));
  }
}

TEST(XlsxWorkbookPart, empty_workbook_writes_defaults_only_where_the_records_say_so) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const std::string text = Workbook(source);
  EXPECT_NE(text.find("<fileVersion appName=\"xl\" rupBuild=\"4506\" lastEdited=\"4\" lowestEdited=\"4\" />"),
            std::string::npos);
  const size_t pr = text.find("<workbookPr ");
  ASSERT_NE(pr, std::string::npos) << text;
  // Cuts out this one element, so an attribute of the same name elsewhere in the part cannot
  // influence the checks below.
  const std::string workbook_pr = text.substr(pr, text.find("/>", pr) - pr);
  EXPECT_NE(workbook_pr.find("autoCompressPictures=\"0\""), std::string::npos) << workbook_pr;
  for (const char* book_ext : {"filterPrivacy", "hidePivotFieldList", "promptedSolutions", "publishItems",
                               "showInkAnnotation", "showPivotChartFilter"})
    EXPECT_EQ(workbook_pr.find(book_ext), std::string::npos) << book_ext;
  for (const char* empty : {"<definedNames", "<externalReferences", "<pivotCaches", "<calcPr", "<extLst"})
    EXPECT_EQ(text.find(empty), std::string::npos) << empty;
  EXPECT_NE(text.find("<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"flId1\" /></sheets>"), std::string::npos) << text;

  // Without a Compat12 record the attribute is expected with the value 1. The reset makes sure
  // that the empty workbook has left none behind.
  workbook->Globals().Compat12.reset();
  EXPECT_NE(Workbook(source).find("checkCompatibility=\"1\""), std::string::npos);
}

TEST(XlsxWorkbookPart, book_view_and_calculation_settings_leave_out_their_defaults) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  TWorkbookGlobals& globals = workbook->Globals();
  // 600, 100 and 0.001 count as defaults: with them neither tabRatio nor a calcPr element may
  // appear. One step away, at 601, the attribute has to come back.
  globals.Window1(0).Set_TabRatio(600);
  globals.CalcOptions.CalcCount = 100;
  globals.CalcOptions.Delta = 0.001;
  EXPECT_EQ(Workbook(source).find("tabRatio"), std::string::npos);
  EXPECT_EQ(Workbook(source).find("<calcPr"), std::string::npos);
  globals.Window1(0).Set_TabRatio(601);
  EXPECT_NE(Workbook(source).find("tabRatio=\"601\""), std::string::npos);

  // Versions 6 and 2 give a fixed calcId although the stored one is 0. Version 1 writes the stored
  // id, so 124519 comes through unchanged and 0 gives no element at all, because the other
  // calculation settings are still at their defaults.
  const struct {
    int32_t Version;
    uint32_t StoredId;
    const char* Expected;
  } cases[] = {{6, 0, "<calcPr calcId=\"152511\" />"}, {2, 0, "<calcPr calcId=\"171027\" />"},
               {1, 0, ""}, {1, 124519, "<calcPr calcId=\"124519\" />"}};
  for (const auto& item : cases) {
    source.recalc_version = item.Version;
    globals.RecalcId = std::make_unique<TRecalcIdRecord>(item.StoredId);
    const std::string text = Workbook(source);
    // An empty expected string stands for a workbook without any calcPr element.
    if (*item.Expected)
      EXPECT_NE(text.find(item.Expected), std::string::npos) << item.Version << text;
    else
      EXPECT_EQ(text.find("<calcPr"), std::string::npos) << item.Version;
  }
  // The record of the last case still holds 124519, yet version 0 keeps calcId out, so the element
  // carries the two changed settings alone.
  source.recalc_version = 0;
  globals.CalcOptions.CalcCount = 50;
  globals.CalcOptions.A1 = false;
  EXPECT_NE(Workbook(source).find("<calcPr refMode=\"R1C1\" iterateCount=\"50\" />"), std::string::npos);
}

TEST(XlsxWorkbookPart, full_calculation_on_load_follows_its_mode) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  TWorkbookGlobals& globals = workbook->Globals();
  // Mode 0 writes the stored flag only while the file needs a recalculation; mode 1 always; others never.
  const struct {
    int32_t Mode;
    bool Stored, NeedsRecalc, Written;
  } cases[] = {{0, true, true, true},  {0, true, false, false}, {0, false, true, false},
               {1, false, false, true}, {2, true, true, false},  {-1, true, true, false}};
  // All three inputs are set for each case, since the globals and the source keep their values
  // from the case before.
  for (const auto& item : cases) {
    globals.FullCalcOnLoadMode = item.Mode;
    globals.FullCalcOnLoad = item.Stored;
    source.Set_NeedsRecalc(item.NeedsRecalc);
    // The search text is the entire element, so the flag also has to be its only attribute.
    EXPECT_EQ(Workbook(source).find("<calcPr fullCalcOnLoad=\"1\" />") != std::string::npos, item.Written)
        << item.Mode << item.Stored << item.NeedsRecalc;
  }
}

// A built-in name is stored as a single character: code 13 is written as _FilterDatabase and code
// 6 as Print_Area. Options 0x21 are the built-in bit 0x20 plus bit 0, which comes out as the
// hidden attribute. Sheet -1 makes a name global and leaves localSheetId out.
TEST(XlsxWorkbookPart, filter_database_name_only_on_a_sheet_with_an_auto_filter) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // Built-in names carry option bit 5.
  source.names = {{UnicodeString(1, char16_t(13)), 0x21, 0, u"Sheet1!$A$1:$B$5"}, {u"Total", 0, -1, u"Sheet1!$C$1"},
                  {u"Empty", 0, -1, u""}, {UnicodeString(1, char16_t(6)), 0x20, 0, u"Sheet1!$A$1:$C$9"}};
  // The text runs from the opening to the closing tag, so it also proves that the filter name and
  // the name without a formula are left out.
  EXPECT_NE(Workbook(source).find("<definedNames><definedName name=\"Total\">Sheet1!$C$1</definedName>"
                                  "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$A$1:$C$9</definedName>"
                                  "</definedNames>"),
            std::string::npos);
  // The double starts at -1, which matches no sheet index; 0 gives the first sheet its filter, and
  // the name appears.
  source.auto_filter_sheet = 0;
  EXPECT_NE(Workbook(source).find("<definedName name=\"_xlnm._FilterDatabase\" hidden=\"1\" localSheetId=\"0\">"
                                  "Sheet1!$A$1:$B$5</definedName>"),
            std::string::npos);
}

TEST(XlsxWorkbookPart, sheet_states_and_ids_survive_an_unsupported_first_sheet) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 2, 1);
  TWorkbookGlobals& globals = workbook->Globals();
  // The raw option flags 0x03 are expected as the state veryHidden.
  globals.BoundSheets().Sheets.Get_Item(2)->Set_OptionFlags1(0x03);
  workbook->Sheets().Set_Item(0, std::make_unique<TUnsupportedSheet>(globals, TSheet::NewGuid()));
  workbook->Sheets().Get_Item(0)->EnsureRequiredRecords();
  globals.SetSheetVisible(1, TXlsSheetVisible::svVisible);
  globals.Set_ActiveSheet(1);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const TEntries entries = SaveEntries(source);
  const std::string text = PartText(entries, "xl/workbook.xml");
  // Sheet1 drops out of the list, but the other two keep the ids and relationship numbers of their
  // positions in the model, 2 and 3.
  EXPECT_NE(text.find("<sheets><sheet name=\"Sheet2\" sheetId=\"2\" r:id=\"flId2\" />"
                      "<sheet name=\"Sheet3\" sheetId=\"3\" state=\"veryHidden\" r:id=\"flId3\" /></sheets>"),
            std::string::npos)
      << text;
  // File names count only the written sheets, so flId2 leads to sheet1.xml. The numbers after the
  // sheets still count all three: flId4 is left for the shared strings, and styles and theme get
  // flId5 and flId6.
  EXPECT_EQ(Relationships(PartText(entries, "xl/_rels/workbook.xml.rels")),
            (std::vector<std::string>{"flId2 worksheets/sheet1.xml", "flId3 worksheets/sheet2.xml", "flId5 styles.xml",
                                      "flId6 theme/theme1.xml"}));
}

TEST(XlsxWorkbookPart, sharing_and_protection_copy_their_records) {
  auto workbook = Empty();
  TWorkbookGlobals& globals = workbook->Globals();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // Little-endian words: 1 is the read-only recommendation, 0x00AB the password hash, and then
  // comes a name length of 0. The empty name is written as a single space.
  globals.FileEncryption.FileSharing = std::make_unique<TxBaseRecord>(0x005B, TBytes{1, 0, 0xAB, 0, 0, 0, 0});
  globals.FileEncryption.WriteProt = std::make_unique<TxBaseRecord>(0x0086, TBytes{});
  globals.Protection.Protect = std::make_unique<TxBaseRecord>(0x0012, TBytes{1, 0});
  // The bytes 1A CC form the word 0xCC1A, so the hash is written with the second byte first.
  globals.Protection.Password = std::make_unique<TxBaseRecord>(0x0013, TBytes{0x1A, 0xCC});
  const std::string text = Workbook(source);
  EXPECT_NE(text.find("<fileSharing readOnlyRecommended=\"1\" reservationPassword=\"00AB\" userName=\" \" />"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<workbookProtection workbookPassword=\"CC1A\" lockStructure=\"1\" />"), std::string::npos) << text;

  globals.FileEncryption.WriteProt.reset();
  // Both leading words are 0 and their attributes disappear. The length word 2 is followed by one
  // more byte before the two characters of the name.
  globals.FileEncryption.FileSharing = std::make_unique<TxBaseRecord>(0x005B, TBytes{0, 0, 0, 0, 2, 0, 0, 'A', 'n'});
  EXPECT_NE(Workbook(source).find("<fileSharing userName=\"An\" />"), std::string::npos);
}
