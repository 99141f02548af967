// The shared-strings and styles parts.
#include "XlsxRecordWriter.h"

#include <gtest/gtest.h>

#include "CellList.h"
#include "OpenXmlWriter.h"
#include "SharedStrings.h"
#include "XFRecordList.h"
#include "spreadsheet/WorkbookGlobalsDouble.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/XlsxMinimalPackage.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::PackageEntries;
using vl::xls::fixture::XlsxFragment;

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The package of the parts the function writes.
TEntries Parts(const fixture::TXlsxSourceDouble& source, const std::function<void(TXlsxRecordWriter&)>& write) {
  TMemoryStream stream;
  {
    // The inner block ends the writers' lives before the stream is read, and Close comes first, so
    // PackageEntries sees a finished package.
    TOpenXmlWriter writer(stream, false);
    TXlsxRecordWriter parts(writer, source);
    write(parts);
    writer.Close();
  }
  return PackageEntries(stream.Data());
}

// The part's text after its declaration; empty when it is absent.
std::string Part(const TEntries& entries, const std::string& name) {
  // The +2 steps over the "?>" that ends the XML declaration, so the expected texts can start at
  // the part's root element.
  for (const auto& [entry, bytes] : entries)
    if (entry == name) return bytes.substr(bytes.find("?>") + 2);
  return {};
}

// Each call builds a fresh package from the source, so a test can change the workbook and call
// again to see the new output.
std::string SharedStrings(const fixture::TXlsxSourceDouble& source) {
  return Part(Parts(source, [](TXlsxRecordWriter& parts) { parts.WriteSST(); }), "xl/sharedStrings.xml");
}

std::string Styles(const fixture::TXlsxSourceDouble& source) {
  return Part(Parts(source, [](TXlsxRecordWriter& parts) { parts.WriteStyles(); }), "xl/styles.xml");
}

// What the writer's element operation writes inside the root.
std::string Element(const fixture::TXlsxSourceDouble& source, const std::function<void(TXlsxRecordWriter&)>& write) {
  const std::string text = XlsxFragment([&](TOpenXmlWriter& writer) {
    TXlsxRecordWriter parts(writer, source);
    write(parts);
  });
  // Three characters go from the front and four from the back, the lengths of a one-letter root's
  // tags such as <x> and </x>.
  return text.substr(3, text.size() - 7);
}

TWbFont Bold() {
  TWbFont font = TWbFont::Create();
  font.Style.Include(TWbFontStyle::Bold);
  return font;
}

// The tag is left open so that each test can append its own count and uniqueCount attributes.
const std::string kSstRoot = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

}  // namespace

TEST(XlsxSharedStrings, no_strings_no_part_and_equal_texts_share_one_entry) {
  fixture::TWorkbookGlobalsDouble globals;
  fixture::TXlsxSourceDouble source(globals);
  TColInfoList columns;
  TCellList cells(globals, &columns, nullptr);
  cells.SetValue(0, 0, UnicodeString(u"only"), -1);
  // The number replaces the only string in the same cell, so after FixRefs the table has no text
  // left to write.
  cells.SetValue(0, 0, 5.0, -1);
  globals.SST().FixRefs();
  const TEntries none = Parts(source, [](TXlsxRecordWriter& parts) { parts.WriteSST(); });
  // The content types entry is there even when no part was written, so it must be the single
  // entry.
  EXPECT_TRUE(none.size() == 1 && none[0].first == "[Content_Types].xml");

  // Three cells now hold two distinct texts: count is the number of uses, 3, and uniqueCount the
  // number of entries, 2. The leading space of the last text needs xml:space="preserve", or a
  // reader may drop it.
  cells.SetValue(0, 0, UnicodeString(u"same"), -1);
  cells.SetValue(1, 0, UnicodeString(u"same"), -1);
  cells.SetValue(2, 0, UnicodeString(u" lead"), -1);
  const TEntries entries = Parts(source, [](TXlsxRecordWriter& parts) { parts.WriteSST(); });
  EXPECT_EQ(Part(entries, "xl/sharedStrings.xml"),
            kSstRoot + " count=\"3\" uniqueCount=\"2\"><si><t>same</t></si><si><t xml:space=\"preserve\"> lead</t></si></sst>");
  // A reader finds the part through the workbook's relationships, so the entry must be there as
  // well as the part itself. Its target is relative to the xl folder.
  EXPECT_NE(Part(entries, "xl/_rels/workbook.xml.rels")
                .find("Id=\"flId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                      "sharedStrings\" Target=\"sharedStrings.xml\""),
            std::string::npos);
}

TEST(XlsxSharedStrings, texts_up_to_32767_characters_are_written_and_longer_ones_raise_message_60) {
  fixture::TWorkbookGlobalsDouble globals;
  fixture::TXlsxSourceDouble source(globals);
  globals.SST().AddString(nullptr, UnicodeString(32767, u'a'), nullptr);
  // The closing tag in the searched text shows that nothing follows the last of the 32767
  // characters.
  EXPECT_NE(SharedStrings(source).find(std::string(32767, 'a') + "</t>"), std::string::npos);
  const UnicodeString too_long(32768, u'b');
  // One character over the limit is enough: the valid string is still in the table, yet the whole
  // write raises.
  globals.SST().AddString(nullptr, too_long, nullptr);
  fixture::ExpectRaised([&] { SharedStrings(source); }, 60,
                        {"The string \"bbbb", "bbb\" is longer than the maximum allowed by Excel (32767 characters)\" "});
}

TEST(XlsxSharedStrings, runs_become_r_elements_with_their_fonts) {
  fixture::TWorkbookGlobalsDouble globals;
  fixture::TXlsxSourceDouble source(globals);
  // Each run lasts until the next one starts: 0 to 5 gives a bold "Hello", and 5 to the end gives
  // " world" in the default font.
  const TRTFRunList halves{TRTFRun::Create(0, Bold()), TRTFRun::Create(5, TWbFont::Create())};
  globals.SST().AddString(&globals.Fonts(), u"Hello world", &halves);
  // The first run starts at 3, so "abc" comes out with no rPr. Two runs start at 4: the bold one
  // covers no characters and gives no element, and the later one sets the font of "ef".
  const TRTFRunList late{TRTFRun::Create(3, Bold()), TRTFRun::Create(4, Bold()), TRTFRun::Create(4, TWbFont::Create())};
  globals.SST().AddString(&globals.Fonts(), u"abcdef", &late);
  const std::string bold = "<rPr><b /><sz val=\"10\" /><color auto=\"1\" /><rFont val=\"Arial\" /></rPr>";
  const std::string plain = "<rPr><sz val=\"10\" /><color auto=\"1\" /><rFont val=\"Arial\" /></rPr>";
  // No cell is set here, so the count of 2 comes from the two AddString calls alone.
  EXPECT_EQ(SharedStrings(source),
            kSstRoot + " count=\"2\" uniqueCount=\"2\"><si><r>" + bold + "<t>Hello</t></r><r>" + plain +
                "<t xml:space=\"preserve\"> world</t></r></si><si><r><t>abc</t></r><r>" + bold + "<t>d</t></r><r>" +
                plain + "<t>ef</t></r></si></sst>");
}

TEST(XlsxStyles, a_new_workbook_writes_every_list_with_dxfs_and_cell_styles_and_no_colors) {
  fixture::TWorkbookGlobalsDouble globals;
  fixture::TXlsxSourceDouble source(globals);
  const std::string styles = Styles(source);
  for (const char* present : {"<fonts count=", "<fills count=\"2\"><fill><patternFill patternType=\"none\" /></fill>"
                                               "<fill><patternFill patternType=\"gray125\" /></fill></fills>",
                              "<cellStyleXfs count=", "<cellXfs count=", "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\" iLevel=\"0\" />",
                              "<dxfs count=\"0\" />"})
    EXPECT_NE(styles.find(present), std::string::npos) << present << " in " << styles;
  // With an unchanged palette and no custom format, neither element is written at all, unlike
  // dxfs, which appears even when empty.
  EXPECT_EQ(styles.find("<colors"), std::string::npos);
  EXPECT_EQ(styles.find("<numFmts"), std::string::npos);

  const int32_t custom = globals.NumberFormats().AddFormat(u"0.000\" km\"");
  // Ids below 164 are kept for built-in formats, so the first custom one gets 164.
  EXPECT_EQ(custom, 164);
  globals.SetColorPalette(0, TUIColor::FromArgb(0xFF102030u));
  // The stored XML is written back as it stands: the recent colors inside colors after the indexed
  // ones, the extension list last in the style sheet.
  source.stored[TXlsxStoredContent::MruColors] = {{u"<mruColors/>"}};
  source.stored[TXlsxStoredContent::StylesExtensionList] = {{u"<extLst/>"}};
  const std::string changed = Styles(source);
  EXPECT_NE(changed.find("<numFmt numFmtId=\"164\" formatCode=\"0.000&quot; km&quot;\" />"), std::string::npos) << changed;
  const size_t colors = changed.find("<colors><indexedColors><rgbColor rgb=\"FF102030\" />");
  ASSERT_NE(colors, std::string::npos) << changed;
  const std::string list = changed.substr(colors, changed.find("</indexedColors>") - colors);
  size_t count = 0;
  for (size_t at = list.find("<rgbColor"); at != std::string::npos; at = list.find("<rgbColor", at + 1)) ++count;
  // The 64 entries are the 56 palette colors preceded by 8 that repeat the first of them, so
  // palette color 0 appears at indexes 0 and 8.
  EXPECT_EQ(count, 64u);
  // The first entry starts at 23 and its rgb at 33, so searching from 40 skips it and finds the
  // repeat. The 10 is the length of "<rgbColor ". With no repeat the sum wraps to 9 and the check
  // fails.
  EXPECT_EQ(list.find("rgb=\"FF102030\"", 40), list.find("<rgbColor rgb=\"FF102030\"", 40) + 10);  // again at 8
  EXPECT_NE(changed.find("</indexedColors><mruColors/></colors><extLst/></styleSheet>"), std::string::npos);
}

TEST(XlsxStyles, xf_elements) {
  fixture::TWorkbookGlobalsDouble globals;
  fixture::TXlsxSourceDouble source(globals);
  while (globals.Fonts().Get_Count() < 6) globals.Fonts().AddNotReusableFont(std::make_unique<TFontRecord>(TWbFont::Create(), false));
  TXFRecordList& cells = globals.CellXF();
  TXFRecord xf(*cells.Get_Item(0));
  xf.LinkedStyle = TLinkedStyle::Create();
  xf.Alignment = TWbCellAlignment::Create();
  xf.Alignment.VAlignment = TVWbAlignment::Bottom;
  xf.Protection = {true, false};
  // Index 5 is written as fontId 4, because font indexes from 4 up move down by one.
  xf.FontIndex = 5;
  xf.Parent = 0;
  const auto element = [&](const TXFRecord& record, bool style_form) {
    return Element(source, [&](TXlsxRecordWriter& parts) { parts.WriteXF(record, style_form); });
  };
  // Bottom alignment and locked, unhidden cells are the defaults, so no child elements appear, and
  // a fully linked record has no apply attributes.
  EXPECT_EQ(element(xf, false), "<xf fontId=\"4\" numFmtId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" />");
  xf.LinkedStyle.LinkedFont = false;
  xf.FontIndex = 4;
  xf.Alignment.VAlignment = TVWbAlignment::Top;
  xf.Protection.Locked = false;
  // In the cell form an unlinked property gives apply "1". Index 4 becomes fontId 3, the same id
  // that index 3 has.
  EXPECT_EQ(element(xf, false),
            "<xf applyFont=\"1\" fontId=\"3\" numFmtId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\">"
            "<alignment vertical=\"top\" /><protection locked=\"0\" /></xf>");
  xf.LinkedStyle = {false, false, false, false, false, false, false};
  // Index 10 is beyond the font list, so the record falls back to fontId 0.
  xf.FontIndex = 10;
  // The last two values are the reading order, 2, and the relative indent, 1, which the element
  // writes in another order.
  xf.Alignment = {THWbAlignment::CenterAcrossSelection, TVWbAlignment::Distributed, 255, true, 3, true, true, 2, 1};
  xf.Protection = {true, true};
  xf.QuotePrefix = true;
  // The style form turns the flags round: unlinked properties give apply "0", and the parent's
  // xfId is left out. Locked is the default, so only hidden is written.
  EXPECT_EQ(element(xf, true),
            "<xf applyNumberFormat=\"0\" applyFont=\"0\" applyFill=\"0\" applyBorder=\"0\" applyAlignment=\"0\" "
            "applyProtection=\"0\" fontId=\"0\" numFmtId=\"0\" fillId=\"0\" borderId=\"0\" quotePrefix=\"1\">"
            "<alignment horizontal=\"centerContinuous\" vertical=\"distributed\" textRotation=\"255\" wrapText=\"1\" "
            "indent=\"3\" relativeIndent=\"1\" justifyLastLine=\"1\" shrinkToFit=\"1\" readingOrder=\"2\" />"
            "<protection hidden=\"1\" /></xf>");
  // Element serves here only to supply a live writer, and its text is ignored.
  Element(source, [&](TXlsxRecordWriter& parts) {
    EXPECT_EQ(parts.FixFont4(3), 3);
    // The count itself is still a valid index because of the shift by one: with 6 fonts, 6 gives
    // 5, the last font, and 7 gives 0.
    EXPECT_EQ(parts.FixFont4(globals.Fonts().Get_Count()), globals.Fonts().Get_Count() - 1);
    EXPECT_EQ(parts.FixFont4(globals.Fonts().Get_Count() + 1), 0);
  });
}
