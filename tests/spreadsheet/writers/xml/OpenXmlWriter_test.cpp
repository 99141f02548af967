/*
 * Checks the package writer from single attributes up to complete packages by comparing exact
 * text. Small cases write into the root of a throwaway part through XlsxFragment and look at the
 * markup; larger ones write parts and relationships to a memory stream and read the entries back.
 * A part is created first, then its document is started, filled and ended, and relationships refer
 * to the part created last. A package can be read back only after its writer was closed or went
 * out of scope, which is why several tests keep the writer in an inner block.
 */
#include "OpenXmlWriter.h"

#include <gtest/gtest.h>

#include "spreadsheet/XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::PackageEntries;
using vl::xls::fixture::XlsxFragment;

namespace {

// Used both as relationship type and as content type; the tests only need it to come back
// unchanged.
constexpr const char16_t* kType = u"urn:type";

// Returns a visible marker for a missing entry, so that it cannot be confused with an entry that
// exists but is empty.
std::string Entry(const std::string& package, const std::string& name) {
  for (const auto& entry : PackageEntries(package))
    if (entry.first == name) return entry.second;
  return "(absent)";
}

// The surrounding element is deferred, so the result also tells whether the attribute was written
// at all: a skipped one leaves "<c />", without the e element.
std::string Attribute(const std::function<void(TOpenXmlWriter&)>& write) {
  return XlsxFragment([&](TOpenXmlWriter& writer) {
    writer.WriteStartElement(u"e");
    write(writer);
    writer.WriteEndElement();
  });
}

}  // namespace

// A deferred start tag is held back until an attribute, text or non-deferred child needs it; if it
// is closed before that, nothing is written.
TEST(OpenXmlWriter, deferred_elements_appear_only_with_content_and_then_with_all_their_ancestors) {
  // The last argument is the default. A value of 0 equals it and is skipped, while 1 is written
  // and brings out the e element.
  EXPECT_EQ(Attribute([](TOpenXmlWriter& w) { w.WriteAtt(u"a", 0, 0); }), "<c />");
  EXPECT_EQ(Attribute([](TOpenXmlWriter& w) { w.WriteAtt(u"a", 1, 0); }), "<c><e a=\"1\" /></c>");
  EXPECT_EQ(XlsxFragment([](TOpenXmlWriter& w) {
              w.WriteStartElement(u"a");
              w.WriteStartElement(u"left_out");
              // An empty string is skipped by default, so left_out never gets content and
              // vanishes.
              w.WriteAtt(u"skipped", u"");
              w.WriteEndElement();
              w.WriteStartElement(u"b");
              // The attribute inside this element brings out a and b as well, in order. The
              // namespace is declared here because the x14 prefix is first used here.
              w.WriteStartElement(u"d", true, u"x14", u"urn:x14");
              w.WriteAtt(u"x", true);
              w.WriteEndElement();
              w.WriteEndElement();
              w.WriteEndElement();
              // With false the element is not deferred and stays in the output although it is
              // empty.
              w.WriteStartElement(u"empty", false);
              w.WriteEndElement();
            }),
            "<c><a><b><x14:d xmlns:x14=\"urn:x14\" x=\"1\" /></b></a><empty /></c>");
}

// The two calls take their arguments in opposite order: WriteVal has the value before the default,
// WriteOptionalElement the default before the value. Both write nothing when the two are equal.
TEST(OpenXmlWriter, boolean_elements) {
  EXPECT_EQ(XlsxFragment([](TOpenXmlWriter& w) {
              w.WriteVal(u"omitted", true, true);
              w.WriteVal(u"f", false, true);
              // WriteVal spells out val="1" even for true, whereas WriteOptionalElement writes
              // true as a bare element and false with val="0".
              w.WriteVal(u"t", true, false);
              w.WriteOptionalElement(u"none", false, false);
              w.WriteOptionalElement(u"set", false, true);
              w.WriteOptionalElement(u"cleared", true, false);
            }),
            "<c><f val=\"0\" /><t val=\"1\" /><set /><cleared val=\"0\" /></c>");
}

// Elements keep enough digits to read back the same double, while attributes are rounded to 15
// significant digits. That is why 0.1 + 0.2 gives 0.30000000000000004 in one and 0.3 in the other.
TEST(OpenXmlWriter, element_and_attribute_number_forms) {
  const struct {
    double value;
    const char* element;
    const char* attribute;
  } cases[] = {
      {3.0, "3", "3"},
      {0.1, "0.1", "0.1"},
      {2147483647.0, "2147483647", "2147483647"},
      {-2147483647.0, "-2147483647", "-2147483647"},
      {0.1 + 0.2, "0.30000000000000004", "0.3"},
      {0.0001, "1E-04", "1E-04"},
      {123456.789, "123456.789", "123456.789"},
      {1E15, "1E+15", "1E+15"},
      {1.5E-05, "1.5E-05", "1.5E-05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XlsxFragment([&](TOpenXmlWriter& w) { w.WriteElement(u"v", c.value); }),
              std::string("<c><v>") + c.element + "</v></c>");
    EXPECT_EQ(Attribute([&](TOpenXmlWriter& w) { w.WriteAtt(u"a", c.value); }),
              std::string("<c><e a=\"") + c.attribute + "\" /></c>");
  }
  EXPECT_EQ(XlsxFragment([](TOpenXmlWriter& w) {
              // Unlike an attribute, an element with empty text is still written.
              w.WriteElement(u"t", u"");
              w.WriteElement(u"i", int32_t{-5});
              // Too large for a signed 32-bit number, so it would come out negative if it took the
              // signed path.
              w.WriteElement(u"u", uint32_t{4000000000u});
              w.WriteElement(u"b", true);
            }),
            "<c><t /><i>-5</i><u>4000000000</u><b>1</b></c>");
}

// Percentages are scaled by 100000 and angles by 60000, then rounded to whole numbers. Exact
// halves go to the even neighbour: 0.5 becomes 0, while 1.5 and 2.5 both become 2.
TEST(OpenXmlWriter, encoded_attributes) {
  const struct {
    std::function<void(TOpenXmlWriter&)> write;
    const char* expected;
  } cases[] = {
      {[](TOpenXmlWriter& w) { w.WriteAttPercent(u"a", 0.5); }, "50000"},
      {[](TOpenXmlWriter& w) { w.WriteAttAsAngle(u"a", 90); }, "5400000"},
      {[](TOpenXmlWriter& w) { w.WriteAttPercent(u"a", 0.000005); }, "0"},
      {[](TOpenXmlWriter& w) { w.WriteAttPercent(u"a", 0.000015); }, "2"},
      {[](TOpenXmlWriter& w) { w.WriteAttAsAngle(u"a", 2.5 / 60000); }, "2"},
      {[](TOpenXmlWriter& w) { w.WriteAttHexColor(u"a", 0xFF8000, true); }, "FFFF8000"},
      {[](TOpenXmlWriter& w) { w.WriteAttHexColor(u"a", 0x7F123456, true); }, "7F123456"},
      {[](TOpenXmlWriter& w) { w.WriteAttHexColor(u"a", 0x1234567, true); }, "01234567"},
      {[](TOpenXmlWriter& w) { w.WriteAttHexColor(u"a", 0xFF8000, false); }, "FF8000"},
      {[](TOpenXmlWriter& w) { w.WriteAttHex(u"a", 0xAB, 4); }, "00AB"},
      {[](TOpenXmlWriter& w) { w.WriteAttAsRange(u"a", TXlsCellRange::Create(0, 0, 2, 2), false); }, "A1:C3"},
      {[](TOpenXmlWriter& w) { w.WriteAttAsRange(u"a", TXlsCellRange::Create(0, 0, 0, 0), false); }, "A1"},
      {[](TOpenXmlWriter& w) { w.WriteAttAsRange(u"a", TXlsCellRange::Create(2, 2, 2, 2), true); }, "B2"},
      {[](TOpenXmlWriter& w) {
         // The null range in the middle is skipped without leaving a second space.
         const std::vector<TXlsCellRange> ranges{TXlsCellRange::Create(0, 0, 0, 0), TXlsCellRange::Null(),
                                                  TXlsCellRange::Create(11, 27, 12, 27)};
         w.WriteAttAsSeriesOfRanges(u"a", &ranges, false);
       },
       "A1 AB12:AB13"},
      {[](TOpenXmlWriter& w) { w.WriteAtt(u"a", u"", false); }, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Attribute(c.write), std::string("<c><e a=\"") + c.expected + "\" /></c>");
  // With no range or no list there is no attribute, so the deferred element disappears too.
  EXPECT_EQ(Attribute([](TOpenXmlWriter& w) { w.WriteAttAsRange(u"a", TXlsCellRange::Null(), false); }), "<c />");
  EXPECT_EQ(Attribute([](TOpenXmlWriter& w) { w.WriteAttAsSeriesOfRanges(u"a", nullptr, false); }), "<c />");
  // The r prefix is declared on the element that uses it, as no ancestor has declared it.
  EXPECT_EQ(Attribute([](TOpenXmlWriter& w) { w.WriteRelationship(u"id", 3); }),
            "<c><e xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"flId3\" /></c>");
  EXPECT_EQ(TOpenXmlWriter::ConvertFromDrawingCoord(-9525), u"-9525");
}

// The flag given to the constructor selects the prefix of the ids: rId with true, flId with false.
TEST(OpenXmlWriter, relationship_ids_and_targets) {
  TMemoryStream stream;
  {
    TOpenXmlWriter compatible(stream, true);
    EXPECT_EQ(compatible.GetRId(1), u"rId1");
  }
  TMemoryStream package;
  TOpenXmlWriter writer(package, false);
  EXPECT_EQ(writer.GetRId(1), u"flId1");
  writer.CreatePart(TOpenXmlWriter::kWorkbookUri, u"application/main+xml");
  // An empty source stands for the package itself, so this relationship goes to _rels/.rels and
  // its target starts at the package root.
  writer.CreateRelationshipFromUri(u"", kType, 1);
  writer.CreatePart(u"/xl/worksheets/sheet1.xml", u"application/sheet+xml");
  // Links from the workbook to the part created last. The target is made relative to the
  // workbook's folder: /xl/worksheets/sheet1.xml becomes worksheets/sheet1.xml.
  writer.CreateRelationshipFromUri(TOpenXmlWriter::kWorkbookUri, kType, u"flId7");
  // Goes the other way, from the current part to the given target, which is stored as it was
  // passed.
  writer.CreateRelationshipToUri(u"../drawings/drawing1.xml", 0, kType, u"flId2");
  // The relationship parts must be in the package before the stream is read.
  writer.Close();
  EXPECT_NE(Entry(package.Data(), "_rels/.rels").find("Id=\"flId1\" Type=\"urn:type\" Target=\"xl/workbook.xml\""),
            std::string::npos);
  EXPECT_NE(Entry(package.Data(), "xl/_rels/workbook.xml.rels").find("Target=\"worksheets/sheet1.xml\""), std::string::npos);
  EXPECT_NE(Entry(package.Data(), "xl/worksheets/_rels/sheet1.xml.rels").find("Target=\"../drawings/drawing1.xml\""),
            std::string::npos);
}

// Each call uses up a number of its kind, so asking twice for a worksheet gives sheet1 and sheet2,
// and the chart sheet in between does not count.
TEST(OpenXmlWriter, sheet_parts_are_numbered_per_kind_and_bad_kinds_raise_the_internal_error) {
  TMemoryStream stream;
  TOpenXmlWriter writer(stream, false);
  EXPECT_EQ(writer.GetSheetRelationship(0, false).PartName, u"/xl/worksheets/sheet1.xml");
  const TSheetRelationship chart = writer.GetSheetRelationship(1, false);
  EXPECT_EQ(chart.PartName, u"/xl/chartsheets/sheet1.xml");
  EXPECT_EQ(chart.RootElement, u"chartsheet");
  EXPECT_EQ(writer.GetSheetRelationship(0, false).PartName, u"/xl/worksheets/sheet2.xml");
  // The flag moves a macro sheet to the intlsheet names.
  EXPECT_EQ(writer.GetSheetRelationship(3, true).PartName, u"/xl/macrosheets/intlsheet1.xml");
  EXPECT_EQ(writer.GetSheetRelationship(3, false).RelationshipType,
            u"http://schemas.microsoft.com/office/2006/relationships/xlMacrosheet");
  fixture::ExpectRaised([&] { writer.GetSheetRelationship(5, false); }, 0, {"Internal Error"});
  // WriteChoice writes an element, so it needs a part with a started document; the error then
  // comes from the bad kind alone.
  writer.CreatePart(u"/p.xml", kType);
  writer.WriteStartDocument(u"p", false);
  fixture::ExpectRaised([&] { writer.WriteChoice(3, false); }, 0, {"Internal Error"});
}

// Pictures pushed while a part is open wait until that part is finished, then follow it in the
// order they were pushed.
TEST(OpenXmlWriter, a_queued_picture_follows_its_drawing_part) {
  TMemoryStream stream;
  {
    TOpenXmlWriter writer(stream, false);
    writer.CreatePart(u"/xl/drawings/drawing1.xml", kType);
    writer.WriteStartDocument(u"wsDr", false);
    writer.PushWritePart(u"/xl/media/image1.png", u"image/png", "png1");
    writer.PushWritePart(u"/xl/media/image2.png", u"image/png", "png2");
    writer.WriteEndDocument();
    writer.CreatePart(u"/xl/worksheets/sheet1.xml", kType);
    writer.WriteStartDocument(u"worksheet", false);
    writer.WriteEndDocument();
    // Pushed when no document is open, so it lands right after the sheet and before the next part.
    writer.PushWritePart(u"/xl/media/image3.png", u"image/png", "png3");
    // The last argument is the offset at which the data starts: skipping 2 bytes of "xxdata"
    // stores "data".
    writer.WritePart(u"/xl/other.bin", u"application/bin", "xxdata", 2);
  }
  const auto entries = PackageEntries(stream.Data());
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  // The content types come last, because the list is complete only once all parts are known.
  EXPECT_EQ(names, (std::vector<std::string>{"xl/drawings/drawing1.xml", "xl/media/image1.png", "xl/media/image2.png",
                                             "xl/worksheets/sheet1.xml", "xl/media/image3.png", "xl/other.bin",
                                             "[Content_Types].xml"}));
  EXPECT_EQ(entries[2].second, "png2");
  EXPECT_EQ(entries[5].second, "data");
}

// The target is taken from the folder of the source, and each ".." drops one folder: from /a/b/c,
// "../../e.xml" leads to /a/e.xml. A target with a leading slash, or an empty source, leaves the
// target as it is.
TEST(OpenXmlWriter, part_names_resolve_against_their_source) {
  EXPECT_EQ(TOpenXmlWriter::ResolvePartUri(u"/xl/worksheets/sheet1.xml", u"../drawings/drawing1.xml"),
            u"/xl/drawings/drawing1.xml");
  EXPECT_EQ(TOpenXmlWriter::ResolvePartUri(u"/xl/workbook.xml", u"media/image1.png"), u"/xl/media/image1.png");
  EXPECT_EQ(TOpenXmlWriter::ResolvePartUri(u"/a/b/c/d.xml", u"../../e.xml"), u"/a/e.xml");
  EXPECT_EQ(TOpenXmlWriter::ResolvePartUri(u"/xl/workbook.xml", u"/abs.xml"), u"/abs.xml");
  EXPECT_EQ(TOpenXmlWriter::ResolvePartUri(u"", u"rel.xml"), u"rel.xml");
}

// Each stored target is resolved against its parent part, first custom/data.xml against
// /xl/workbook.xml, then ../other/child.bin against /xl/custom/data.xml. The relationships are
// written with the resolved absolute names.
TEST(OpenXmlWriter, stored_parts_come_back_under_their_own_names_with_absolute_targets) {
  TPartsAndRelationships tree;
  tree.Target = u"custom/data.xml";
  tree.ContentType = u"application/custom+xml";
  tree.RelationshipType = kType;
  tree.Bytes = "<data/>";
  auto child = std::make_unique<TPartsAndRelationships>();
  child->Target = u"../other/child.bin";
  child->ContentType = u"application/bin";
  child->RelationshipType = kType;
  child->Bytes = "child";
  // The parent takes ownership of the child, which keeps its stored id instead of getting a new
  // one.
  tree.Children.push_back({u"rIdChild", std::move(child)});
  TMemoryStream stream;
  {
    TOpenXmlWriter writer(stream, false);
    writer.WriteAllParts(u"flId10000", u"/xl/workbook.xml", tree);
  }
  EXPECT_EQ(Entry(stream.Data(), "xl/custom/data.xml"), "<data/>");
  EXPECT_EQ(Entry(stream.Data(), "xl/other/child.bin"), "child");
  EXPECT_NE(Entry(stream.Data(), "xl/custom/_rels/data.xml.rels").find("Id=\"rIdChild\" Type=\"urn:type\" Target=\"/xl/other/child.bin\""),
            std::string::npos);
  EXPECT_NE(Entry(stream.Data(), "xl/_rels/workbook.xml.rels").find("Target=\"/xl/custom/data.xml\""), std::string::npos);
}

// Stored fragments are copied as raw text, so "<two/>" keeps its form without the space the writer
// puts into its own empty elements.
TEST(OpenXmlWriter, alternate_content_and_stored_fragments) {
  std::vector<TFutureStorageRecord> storage(3);
  storage[0].Xml = u"<x14:one/>";
  storage[0].ExtUri = u"{AAA}";
  storage[1].Xml = u"<two/>";
  storage[1].ExtUri = u"{BBB}";
  // The parent tag is written around the fragment again, so the second record comes back inside
  // its ext element.
  storage[1].ParentTag = {u"ext", u"", u"", {{u"", u"", u"uri", u"{BBB}"}}};
  storage[2].Xml = u"<three/>";
  EXPECT_EQ(XlsxFragment([&](TOpenXmlWriter& w) {
              w.WriteStartAlternateContent();
              // Kind 2 gives a Choice, and the flag picks the a14 drawing namespace instead of
              // x14. Kind 1, used last, gives the Fallback. All three are written even when empty.
              w.WriteChoice(2, false);
              w.WriteEndElement();
              w.WriteChoice(2, true);
              w.WriteEndElement();
              w.WriteChoice(1, false);
              w.WriteEndElement();
              w.WriteEndElement();
              w.WriteStartElement(u"all");
              // The last list names the records to leave out, ignoring case, so {aaa} drops the
              // first one. The third has no uri and therefore stays.
              w.WriteFutureStorage(&storage, {}, {u"{aaa}"});
              w.WriteEndElement();
              w.WriteStartElement(u"one");
              // Here the uri selects instead: only the record with that uri is written, again
              // ignoring case.
              w.WriteFutureStorage(&storage, u"{bbb}");
              w.WriteEndElement();
              w.WriteStartElement(u"none");
              // A null list writes nothing, so the deferred element around it vanishes.
              w.WriteFutureStorage(nullptr);
              w.WriteEndElement();
            }),
            "<c><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
            "<mc:Choice xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" Requires=\"x14\" />"
            "<mc:Choice xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" Requires=\"a14\" />"
            "<mc:Fallback /></mc:AlternateContent>"
            "<all><ext uri=\"{BBB}\"><two/></ext><three/></all><one><ext uri=\"{BBB}\"><two/></ext></one></c>");
}

TEST(OpenXmlWriter, a_part_left_with_open_elements_raises_the_xml_writers_error) {
  TMemoryStream stream;
  TOpenXmlWriter writer(stream, false);
  writer.CreatePart(u"/p.xml", kType);
  writer.WriteStartDocument(u"p", false);
  // Not deferred, so its start tag is really in the part and still lacks an end tag when the
  // document ends.
  writer.WriteStartElement(u"open", false);
  try {
    writer.WriteEndDocument();
    // Reached only if the call returns normally, which would otherwise let the test pass without
    // any check.
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Internal error in xml writer.");
  }
}
