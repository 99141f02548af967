/*
 * Builds small packages in memory and unpacks them again to check the entries, their order and the
 * XML that the package writer generates itself. Parts and relationships are only registered by the
 * caller; the relationship parts and the list of content types appear when the package is
 * finished, either by call or by the destructor. For that reason each test closes its package in
 * an inner block before reading the stream. The last test goes through the higher-level writer and
 * reads the raw zip headers.
 */
#include "PackageWriter.h"

#include <gtest/gtest.h>

#include "OpenXmlWriter.h"
#include "spreadsheet/XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::PackageEntries;

namespace {

constexpr const char16_t* kMainType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char16_t* kOfficeDocument =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char16_t* kImage = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Holds the byte order mark as well, because the generated parts are compared from their first
// byte.
const std::string kDeclaration = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";

// Keeps the order of the archive and any repeated name, so a comparison with a list checks both.
std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  return names;
}

// The fallback text tells a missing entry from one that is present but empty.
std::string Entry(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& name) {
  for (const auto& entry : entries)
    if (entry.first == name) return entry.second;
  return "(absent)";
}

}  // namespace

TEST(PackageWriter, one_workbook_part_gives_its_entry_the_package_relationships_and_the_content_types) {
  TMemoryStream stream;
  {
    TPackageWriter package(stream);
    package.CreatePart(u"/xl/workbook.xml", kMainType)->GetStream().WriteString("<workbook/>");
    package.CreateRelationship(u"", u"xl/workbook.xml", 0, kOfficeDocument, u"flId1");
    package.Finish();
  }
  const auto entries = PackageEntries(stream.Data());
  // The content types come last, after the relationships, and carry no name of a part that is not
  // already in the archive by then. The empty source passed above stands for the package itself
  // and leads to "_rels/.rels".
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"xl/workbook.xml", "_rels/.rels", "[Content_Types].xml"}));
  EXPECT_EQ(Entry(entries, "_rels/.rels"),
            kDeclaration +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                "Id=\"flId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"xl/workbook.xml\" /></Relationships>");
  // Extensions rels and xml get a Default each, and the workbook, whose type differs from plain
  // application/xml, needs an Override with its full part name.
  EXPECT_EQ(Entry(entries, "[Content_Types].xml"),
            kDeclaration +
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\" />"
                "<Default Extension=\"xml\" ContentType=\"application/xml\" />"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\" /></Types>");
}

// The drawing gets its first relationship before the package does and its second one after. Its
// relationship part still comes first and holds both, so the order is set by the first
// relationship of each source.
TEST(PackageWriter, pictures_share_one_default_and_relationship_parts_follow_their_sources_first_relationship) {
  TMemoryStream stream;
  {
    TPackageWriter package(stream);
    package.CreatePart(u"/xl/media/image1.png", u"image/png");
    package.CreatePart(u"/xl/media/image2.png", u"image/png");
    package.CreatePart(u"/xl/media/image3.PNG", u"image/png");
    package.CreateRelationship(u"/xl/drawings/drawing1.xml", u"../media/image1.png", 0, kImage, u"flId1");
    package.CreateRelationship(u"", u"xl/workbook.xml", 0, kOfficeDocument, u"flId1");
    package.CreateRelationship(u"/xl/drawings/drawing1.xml", u"http://example.com/", 1, kImage, u"flId2");
  }  // the destructor finishes a package too
  const auto entries = PackageEntries(stream.Data());
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"xl/media/image1.png", "xl/media/image2.png", "xl/media/image3.PNG",
                                                      "xl/drawings/_rels/drawing1.xml.rels", "_rels/.rels",
                                                      "[Content_Types].xml"}));
  const std::string types = Entry(entries, "[Content_Types].xml");
  // Extensions are told apart by case: image1 and image2 share the entry for "png", while
  // image3.PNG brings one of its own.
  EXPECT_NE(types.find("<Default Extension=\"png\" ContentType=\"image/png\" /><Default Extension=\"PNG\""), std::string::npos);
  EXPECT_EQ(types.find("Override"), std::string::npos);
  const std::string rels = Entry(entries, "xl/drawings/_rels/drawing1.xml.rels");
  // A target inside the package, created with mode 0, is written without a TargetMode attribute.
  EXPECT_NE(rels.find("Target=\"../media/image1.png\" /><Relationship"), std::string::npos);
  EXPECT_NE(rels.find("Target=\"http://example.com/\" TargetMode=\"External\" />"), std::string::npos);
  // The first external mark and the last TargetMode being at the same place proves that the
  // attribute occurs exactly once.
  EXPECT_EQ(rels.find("TargetMode=\"External\""), rels.rfind("TargetMode"));
}

TEST(PackageWriter, name_functions) {
  // The folder _rels goes between the folder and the name of the source, and the leading slash is
  // dropped because names in the archive have none.
  EXPECT_EQ(TPackageWriter::GetRelationsPath(u"/xl/workbook.xml"), u"xl/_rels/workbook.xml.rels");
  EXPECT_EQ(TPackageWriter::GetRelationsPath(u"/xl/worksheets/sheet1.xml"), u"xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_EQ(TPackageWriter::GetRelationsPath(u""), u"_rels/.rels");
  // What follows the dot is returned even when the dot stands in a folder name, and a name without
  // a dot comes back whole.
  EXPECT_EQ(TPackageWriter::GetExtension(u"/a.b/c"), u"b/c");
  EXPECT_EQ(TPackageWriter::GetExtension(u"noext"), u"noext");
  EXPECT_EQ(TPackageWriter::Uri2ZipFileName(u"/x/y"), u"x/y");
  EXPECT_EQ(TPackageWriter::Uri2ZipFileName(u"x/y"), u"x/y");
}

TEST(PackageWriter, saved_entries_carry_the_fixed_date_and_png_parts_are_stored_while_xml_is_deflated) {
  TMemoryStream stream;
  {
    TOpenXmlWriter writer(stream, false);
    writer.CreatePart(u"/xl/workbook.xml", kMainType);
    writer.WriteStartDocument(u"workbook", false);
    writer.WriteEndDocument();
    // A hundred equal bytes would compress very well, so finding them stored shows that the kind
    // of part decides and not the gain.
    writer.WritePart(u"/xl/media/image1.png", u"image/png", std::string(100, 'p'));
    writer.Close();
  }
  // Local headers: the method at offset 8, the time at 10 and the date at 12 after each signature.
  const std::string& zip = stream.Data();
  int checked = 0;
  // Walks the archive from signature to signature, continuing 4 bytes on so that the same one is
  // not found again.
  for (size_t at = zip.find("PK\x03\x04"); at != std::string::npos; at = zip.find("PK\x03\x04", at + 4), ++checked) {
    // Zip numbers are little-endian. The cast to an unsigned byte keeps a value of 0x80 or more
    // from being sign-extended and spoiling the result.
    const auto word = [&](size_t offset) { return uint8_t(zip[at + offset]) | uint8_t(zip[at + offset + 1]) << 8; };
    // The fixed part of a local header is 30 bytes long and the name follows it; its length is the
    // word at offset 26.
    const std::string name = zip.substr(at + 30, word(26));
    EXPECT_EQ(word(10), 0) << name;
    // A DOS date packs year since 1980, month and day into 7, 4 and 5 bits. 0x0021 is year 0,
    // month 1, day 1, hence 1 January 1980, and the zero time above is midnight.
    EXPECT_EQ(word(12), 0x0021) << name;
    // Method 0 means stored and 8 means deflated.
    EXPECT_EQ(word(8), name.ends_with(".png") ? 0 : 8) << name;
  }
  EXPECT_EQ(checked, 3);  // the workbook, the picture and the content types
}
