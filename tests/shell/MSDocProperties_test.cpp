/*
 * Checks how title, author, page count and protection state are read from Office files of three
 * kinds: zipped Open XML packages, compound files and the single-file XML of 2003. The first test
 * has LibreOffice convert two flat ODF texts built here, then edits the packages with a Python
 * script to reach cases LibreOffice does not produce. Compound files are compared with what the
 * olefile module reads, so the expected values come from an independent reader. The second test
 * needs no outside program and writes its inputs by hand. GetMSOfficePageCount is tried on all
 * three kinds and on unusable files.
 */
#include "shell/MSDocProperties.h"

#include <gtest/gtest.h>

#include "ShellTestFiles.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

// Ends in a space so that it can go directly in front of the office:version attribute.
const char* const kMetaNamespaces =
    "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" ";

// A flat ODF text with a title, an author and a page-count statistic of 3.
std::string TextWithStatistics() {
  std::string fodt = test::FodtDocument("<text:p>Eins</text:p>", "0cm");
  // Both insertions depend on markers that FodtDocument writes. If one disappeared, find would
  // give npos and insert would throw std::out_of_range.
  fodt.insert(fodt.find("office:version="), kMetaNamespaces);
  fodt.insert(fodt.find("<office:font-face-decls>"),
              "<office:meta><dc:title>Jahresbericht</dc:title><meta:initial-creator>Ann Autor</meta:initial-creator>"
              "<meta:document-statistic meta:page-count=\"3\" meta:paragraph-count=\"1\"/></office:meta>\n");
  return fodt;
}

// Carries a title and an author but no page statistic; its single slide is named eins.
std::string Presentation() {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
                     "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" ") +
         kMetaNamespaces +
         "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
         "<office:meta><dc:title>Folien</dc:title><meta:initial-creator>Bea</meta:initial-creator></office:meta>"
         "<office:body><office:presentation><draw:page draw:name=\"eins\"/></office:presentation></office:body>"
         "</office:document>\n";
}

// A copy of the package with docProps/app.xml replaced (when given) and docProps/core.xml dropped (when asked).
fs::path EditedPackage(const fs::path& ASource, const fs::path& ATarget, const std::string& AAppXml, bool ADropCore) {
  // Entries are copied in their old order. An empty app argument keeps the original app.xml, and a
  // new one is used only where the source already has that entry, since the loop walks the
  // source's names.
  const std::string script =
      "import sys, zipfile\n"
      "src, dst, app, drop = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == '1'\n"
      "with zipfile.ZipFile(src) as i, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as o:\n"
      "    for n in i.namelist():\n"
      "        if n == 'docProps/core.xml' and drop: continue\n"
      "        o.writestr(n, app if n == 'docProps/app.xml' and app else i.read(n))\n";
  const test::TProgramResult edited = test::RunProgram(
      {"/usr/bin/python3", "-c", script, ASource.string(), ATarget.string(), AAppXml, ADropCore ? "1" : "0"}, true);
  EXPECT_EQ(edited.ExitCode, 0) << edited.Output;
  return ATarget;
}

// The elements go in unescaped, so callers pass finished XML. The vt prefix is declared for the
// HeadingPairs vector.
std::string AppXml(const std::string& AElements) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Properties "
         "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
         "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">" +
         AElements + "</Properties>";
}

// python3-olefile's title and author of a compound file.
std::vector<std::string> OlefileTitleAndAuthor(const fs::path& AFile) {
  // Prints exactly two lines, and a missing property becomes an empty line, which keeps title and
  // author in their places.
  const std::string script =
      "import olefile, sys\nm = olefile.OleFileIO(sys.argv[1]).get_metadata()\n"
      "print((m.title or b'').decode('cp1252'))\nprint((m.author or b'').decode('cp1252'))\n";
  const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", "-c", script, AFile.string()});
  const size_t line = read.Output.find('\n');
  // The subtraction of 2 accounts for the newline between the lines and the one at the end. For
  // "Folien\nBea\n" the size is 11 and the first newline is at 6, so 11 - 6 - 2 leaves the 3
  // letters of Bea.
  return {read.Output.substr(0, line), read.Output.substr(line + 1, read.Output.size() - line - 2)};
}

}  // namespace

TEST(MSDocProperties, OfficeFilesWrittenByLibreOffice) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice missing";
  // The results are used by position below: 0 is docx, 1 doc, 2 pptx and 3 ppt, so a new
  // conversion belongs at the end.
  const std::vector<fs::path> made = test::LibreOfficeConvertAll({
      {TextWithStatistics(), "fodt", "docx:MS Word 2007 XML"},
      {TextWithStatistics(), "fodt", "doc:MS Word 97"},
      {Presentation(), "fodp", "pptx:Impress MS PowerPoint 2007 XML"},
      {Presentation(), "fodp", "ppt:MS PowerPoint 97"},
  });
  ASSERT_EQ(made.size(), 4u);
  for (const fs::path& file : made) ASSERT_FALSE(file.empty());
  const fs::path dir = test::TestFolder("ms_doc_");
  const fs::path docx = dir / "bericht.docx";
  fs::copy_file(made[0], docx);
  TMSDocInfo info;
  ASSERT_TRUE(GetMSOpenXMLInfo(test::Native(docx), info));
  EXPECT_EQ(info.PageCount, 3);
  EXPECT_EQ(info.Title, u"Jahresbericht");
  EXPECT_EQ(GetMSOfficePageCount(test::Native(docx)), 3);

  struct Case {
    const char* name;
    std::string app;
    bool drop_core;
    int32_t pages;
    UnicodeString security;
  };
  // Without Pages or Slides the size of the heading vector serves as the count, here 4. A page
  // count that is no number gives -1. DocSecurity 4 yields the read-only text and 3 the
  // not-available text. Without core.xml the whole read fails, so the 5 pages in app.xml do not
  // count.
  const Case cases[] = {
      {"slides.pptx", AppXml("<Slides>12</Slides><Application>Impress</Application>"), false, 12, u""},
      {"heading.docx", AppXml("<HeadingPairs><vt:vector size=\"4\" baseType=\"variant\"/></HeadingPairs>"), false, 4, u""},
      {"locked.docx", AppXml("<Pages>2</Pages><DocSecurity>4</DocSecurity>"), false, 2, u"<Schreibgeschützt>"},
      {"odd.docx", AppXml("<Pages>x</Pages><DocSecurity>3</DocSecurity>"), false, -1, u"<nicht verfügbar>"},
      {"nocore.docx", AppXml("<Pages>5</Pages>"), true, -1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Slides start from the converted pptx, all other cases from the converted docx.
    const fs::path file = EditedPackage(std::string(c.name).find("pptx") != std::string::npos ? made[2] : made[0], dir / c.name, c.app, c.drop_core);
    TMSDocInfo edited;
    EXPECT_EQ(GetMSOpenXMLInfo(test::Native(file), edited), !c.drop_core);
    EXPECT_EQ(edited.Security, c.security);
    EXPECT_EQ(GetMSOfficePageCount(test::Native(file)), c.drop_core ? -1 : c.pages);
  }

  for (const fs::path& compound : {made[1], made[3]}) {
    SCOPED_TRACE(compound.extension().string());
    const fs::path file = dir / ("compound" + compound.extension().string());
    fs::copy_file(compound, file);
    TMSDocInfo read;
    ASSERT_TRUE(GetMSDocInfo(test::Native(file), read));
    EXPECT_EQ((std::vector<std::string>{StringToUTF8(read.Title), StringToUTF8(read.Author)}),
              OlefileTitleAndAuthor(file));
    // Guards the comparison above, which would also hold if both readers found nothing.
    EXPECT_FALSE(read.Title.empty());
    // The read succeeds here, so the count stays 0; the -1 of the other cases marks a file that
    // could not be read.
    EXPECT_EQ(read.PageCount, 0) << "LibreOffice writes no page count";
  }
}

TEST(MSDocProperties, Office2003XmlAndOtherFiles) {
  const fs::path dir = test::TestFolder("ms_xml_");
  // The properties sit under the office namespace prefix inside a spreadsheet workbook, and Pages
  // is taken from there although the file is no text document.
  test::WriteBytes(dir / "sheet.xml",
                   "<?xml version=\"1.0\"?><?mso-application progid=\"Excel.Sheet\"?>"
                   "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                   "xmlns:o=\"urn:schemas-microsoft-com:office:office\"><o:DocumentProperties>"
                   "<o:Title>Tabelle</o:Title><o:Author>Cem</o:Author><o:Pages>7</o:Pages>"
                   "</o:DocumentProperties></Workbook>");
  TMSDocInfo info;
  ASSERT_TRUE(GetMSXML2003Info(test::Native(dir / "sheet.xml"), info));
  EXPECT_EQ(info.Title, u"Tabelle");
  EXPECT_EQ(info.Author, u"Cem");
  EXPECT_EQ(GetMSOfficePageCount(test::Native(dir / "sheet.xml")), 7);
  test::WriteBytes(dir / "other.docx", "not a package");
  test::WriteBytes(dir / "broken.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "truncated");
  // Three failures with one result: no zip package, a compound file that breaks off after its
  // first bytes, and a file that does not exist. Each gives -1 instead of an exception.
  for (const char* name : {"other.docx", "broken.doc", "missing.pptx"})
    EXPECT_EQ(GetMSOfficePageCount(test::Native(dir / name)), -1) << name;
}
