// Characters beyond the first Unicode plane, given by a font's /ToUnicode map, reach the exported
// text as those characters.
#include "JobFixture.h"
#include "pdf/core/PdfFixtures.h"

namespace vl::test {

namespace {

// One page: a line in a simple font and one in a composite font, both with a ToUnicode map that
// gives code A (CID 0x41) the mathematical bold capital A, and CID 0x42 the bold capital B.
std::string NonBmpPdf() {
  const std::string simpleMap =
      "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n"
      "1 beginbfchar <41> <D835DC00> endbfchar\nendcmap";
  const std::string compositeMap =
      "begincmap\n1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "1 beginbfrange <0041> <0042> <D835DC00> endbfrange\nendcmap";
  const std::string content =
      "BT /F1 12 Tf 72 700 Td (xAy) Tj ET\n"
      "BT /F2 12 Tf 72 650 Td <0041004200410042> Tj ET";
  PdfBuilder b;
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R"
              "/Resources<</Font<</F1 5 0 R/F2 7 0 R>>>>>>")
      .StreamObj(4, "", content)
      .Obj(5, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding/ToUnicode 6 0 R>>")
      .StreamObj(6, "", simpleMap)
      .Obj(7, "<</Type/Font/Subtype/Type0/BaseFont/Test/Encoding/Identity-H/ToUnicode 9 0 R"
              "/DescendantFonts[8 0 R]>>")
      .Obj(8, "<</Type/Font/Subtype/CIDFontType2/BaseFont/Test/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)"
              "/Supplement 0>>/DW 600>>")
      .StreamObj(9, "", compositeMap);
  const int64_t xref = b.XRefTable();
  b.Trailer("<</Size 10/Root 1 0 R>>").StartXRef(xref);
  return b.Data();
}

class NonBmpText : public JobFixture {};

TEST_F(NonBmpText, ToUnicodeCharactersBeyondTheFirstPlaneReachTheText) {
  const std::filesystem::path file = Write("nonbmp.pdf", NonBmpPdf());
  Add(file);
  ASSERT_TRUE(Run()) << (Errors.empty() ? "" : Errors[0]);
  const std::string dump = ReadFileBytes(Out / "nonbmp.dump");
  const char* lines[] = {
      "x\U0001D400y",                               // simple font
      "\U0001D400\U0001D401\U0001D400\U0001D401",  // composite font: a range of such characters
  };
  for (const char* line : lines) EXPECT_NE(dump.find(line), std::string::npos) << dump;
  EXPECT_EQ(dump.find('A'), std::string::npos) << dump;
}

}  // namespace
}  // namespace vl::test
