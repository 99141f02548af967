// Documents whose content takes special roads through the job: encrypted files and hidden
// optional content.
#include "JobFixture.h"

namespace vl::test {

namespace {

namespace fs = std::filesystem;

// One page of Helvetica 12 with the given content, turned by the given page rotation.
std::string HelveticaPage(const std::string& AContent, int ARotate = 0) {
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate " + std::to_string(ARotate) +
                       " /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
                   StreamObject("", AContent), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

class ExportContent : public JobFixture {
 protected:
  // The dump of that page, converted afresh.
  std::string DumpOfHelveticaPage(const std::string& AContent, int ARotate = 0) {
    fs::remove_all(Out);
    Producer.GetInputFiles().Clear();
    const fs::path file = Write("page.pdf", HelveticaPage(AContent, ARotate));
    Add(file);
    EXPECT_TRUE(Run());
    return DumpOf(file);
  }
  std::string DumpOf(const fs::path& AFile) {
    return ReadFileBytes(Out / (AFile.stem().string() + ".dump"));
  }
  // The copy encrypted by qpdf with the user password "user"; empty when qpdf failed.
  fs::path Encrypted(const fs::path& ASource) {
    const fs::path target = Dir / ("locked-" + ASource.filename().string());
    RunProgram({"qpdf", "--encrypt", "user", "owner", "256", "--", ASource.string(), target.string()});
    return fs::exists(target) ? target : fs::path();
  }
  void AnswerPassword(const char16_t* APassword) {
    Producer.OnNeedPassword = [APassword](TObject*, const UnicodeString&, UnicodeString& Password, bool& AddPasswd) {
      if (APassword) Password = APassword;
      AddPasswd = APassword == nullptr;
      return true;
    };
  }
};

}  // namespace

TEST_F(ExportContent, AnEncryptedDocumentOpensWithTheUserPasswordAndFailsWithoutIt) {
  const fs::path plain = Write("plain.pdf", NumberedPdf(2));
  const fs::path locked = Encrypted(plain);
  ASSERT_FALSE(locked.empty());
  Add(plain);
  Add(locked);
  AnswerPassword(u"user");
  EXPECT_TRUE(Run());
  EXPECT_FALSE(DumpOf(plain).empty());
  EXPECT_EQ(DumpOf(locked), DumpOf(plain));

  for (const char16_t* answer : {u"wrong", static_cast<const char16_t*>(nullptr)}) {
    fs::remove_all(Out);
    Errors.clear();
    Producer.GetInputFiles().Clear();
    Add(locked);
    Add(plain);
    AnswerPassword(answer);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Producer.GetDocumentStatus()[0], TDocumentStatus::dsFailed);
    EXPECT_EQ(Producer.GetDocumentStatus()[1], TDocumentStatus::dsConverted);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("locked-plain.pdf"), std::string::npos);
    EXPECT_FALSE(fs::exists(Out / "locked-plain.dump"));
  }
}

TEST_F(ExportContent, corpus_an_encrypted_copy_gives_the_dump_of_its_source) {
  const std::vector<fs::path> files = CorpusPdfFiles();
  auto sample = std::find_if(files.begin(), files.end(), [](const fs::path& file) {
    return file.parent_path().filename() == "py-pdf-sample-files" && file.filename().string().find("004-pdflatex-4-pages") == 0;
  });
  if (sample == files.end()) GTEST_SKIP() << "no corpus";
  const fs::path plain = Dir / sample->filename();
  fs::copy_file(*sample, plain);
  const fs::path locked = Encrypted(plain);
  ASSERT_FALSE(locked.empty());
  Add(plain);
  Add(locked);
  AnswerPassword(u"user");
  EXPECT_TRUE(Run());
  EXPECT_FALSE(DumpOf(plain).empty());
  EXPECT_EQ(DumpOf(locked), DumpOf(plain));
}

TEST_F(ExportContent, TextOfHiddenOptionalContentReachesNoRegion) {
  const std::string pdf = BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R] /D << /OFF [6 0 R] >> >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 5 0 R >> "
       "/Properties << /oc1 6 0 R >> >> /Contents 4 0 R >>",
       StreamObject("", "BT /F1 12 Tf 20 150 Td (Visible) Tj ET /OC /oc1 BDC BT /F1 12 Tf 20 100 Td (Hidden) Tj ET "
                        "/Span BDC BT /F1 12 Tf 20 80 Td (Nested) Tj ET EMC EMC BT /F1 12 Tf 20 50 Td (After) Tj ET"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", "<< /Type /OCG /Name (Layer) >>"});
  const fs::path file = Write("layers.pdf", pdf);
  Add(file);
  EXPECT_TRUE(Run());
  EXPECT_EQ(DumpOf(file), "Visible\nAfter\n\f");
}

// A font set through a graphics state, and resource names with #XX escapes, reach the text.
TEST_F(ExportContent, FontsFromGraphicsStatesAndEscapedNamesGiveTheirText) {
  const struct {
    const char* Resources;
    const char* Content;
    const char* Dump;
  } cases[] = {
      {"/ExtGState << /G1 << /Font [5 0 R 12] >> >>", "BT /G1 gs 20 150 Td (Hello) Tj ET", "Hello\n\f"},
      // The font's own encoding shows that it, not a stand-in, drew the text.
      {"/Font << /FA 6 0 R >> /ExtGState << /G#202 << /CA 1 >> >>",
       "/G#202 gs BT /F#41 12 Tf 20 100 Td (Escaped) Tj ET", "Xscaped\n\f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Content);
    fs::remove_all(Out);
    Producer.GetInputFiles().Clear();
    const fs::path file = Write("named.pdf", BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                       std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] "
                                                                   "/Resources << ") + c.Resources + " >> /Contents 4 0 R >>",
                                                       StreamObject("", c.Content),
                                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                                       "/Encoding << /Differences [69 /X] >> >>"}));
    Add(file);
    EXPECT_TRUE(Run());
    EXPECT_EQ(DumpOf(file), c.Dump);
  }
}

// An Identity-H TrueType font without /ToUnicode: its embedded program's Unicode cmap, read from
// glyph to code point, names the characters.
TEST_F(ExportContent, IdentityTrueTypeWithoutToUnicodeReadsThroughItsCmap) {
  const fs::path font = Dir / "hi.ttf";
  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools import subset
font = TTFont('/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf')
subsetter = subset.Subsetter(subset.Options())
subsetter.populate(text='Hi')
subsetter.subset(font)
font.save(sys.argv[1])
ids = font.getReverseGlyphMap()
cmap = font.getBestCmap()
print('%04X%04X' % (ids[cmap[ord('H')]], ids[cmap[ord('i')]]))
)";
  const TProgramResult made = RunProgram({"/usr/bin/python3", "-c", script, font.string()});
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  const std::string program = ReadFileBytes(font), codes = made.Output.substr(0, 8);
  const fs::path file = Write(
      "identity.pdf",
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 5 0 R >> >> "
                "/Contents 4 0 R >>",
                StreamObject("", "BT /F1 24 Tf 20 100 Td <" + codes + "> Tj ET"),
                "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Hidden /Encoding /Identity-H "
                "/DescendantFonts [6 0 R] >>",
                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Hidden /CIDSystemInfo << /Registry (Adobe) "
                "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /CIDToGIDMap /Identity /DW 600 >>",
                "<< /Type /FontDescriptor /FontName /ABCDEF+Hidden /Flags 32 /FontBBox [0 -210 1000 900] "
                "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 /FontFile2 8 0 R >>",
                StreamObject("/Length1 " + std::to_string(program.size()), program)}));
  Add(file);
  EXPECT_TRUE(Run());
  EXPECT_EQ(DumpOf(file), "Hi\n\f");
}

// Glyphs the embedded font lacks keep their /ToUnicode text and their advance; nothing is drawn for them.
TEST_F(ExportContent, GlyphsTheEmbeddedFontLacksKeepTheirText) {
  const char* script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(['.notdef'])
fb.setupCharacterMap({})
pen = T2CharStringPen(500, None)
pen.moveTo((50, 0)); pen.lineTo((450, 0)); pen.lineTo((450, 700)); pen.lineTo((50, 700)); pen.closePath()
fb.setupCFF('OneGlyph', {'FullName': 'OneGlyph'}, {'.notdef': pen.getCharString()}, {})
sys.stdout.buffer.write(fb.font.getTableData('CFF '))
)";
  const TProgramResult made = RunProgram({"/usr/bin/python3", "-c", script});
  ASSERT_EQ(made.ExitCode, 0);
  const std::string toUnicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Identity-UCS def "
      "1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfrange <0000> <FFFF> <0000> endbfrange "
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  const fs::path file = Write(
      "lacking.pdf",
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 5 0 R >> >> "
                "/Contents 4 0 R >>",
                StreamObject("", "BT /F1 24 Tf 20 100 Td <00480069> Tj ET"),
                "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+OneGlyph /Encoding /Identity-H "
                "/DescendantFonts [6 0 R] /ToUnicode 9 0 R >>",
                "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+OneGlyph /CIDSystemInfo << /Registry (Adobe) "
                "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /W [72 [722] 105 [222]] >>",
                "<< /Type /FontDescriptor /FontName /ABCDEF+OneGlyph /Flags 4 /FontBBox [0 -210 1000 900] "
                "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 /FontFile3 8 0 R >>",
                StreamObject("/Subtype /CIDFontType0C", made.Output), StreamObject("", toUnicode)}));
  Add(file);
  EXPECT_TRUE(Run());
  EXPECT_EQ(DumpOf(file), "Hi\n\f");
}

// A mirrored glyph covers the room before its origin, so the glyphs of a mirrored word touch and
// stay one word, read in the order they are shown in.
TEST_F(ExportContent, MirroredTextStaysWholeWords) {
  for (const char* matrix : {"-1 0 0 1 200 100", "0 -1 -1 0 100 150"}) {
    SCOPED_TRACE(matrix);
    EXPECT_EQ(DumpOfHelveticaPage(std::string("BT /F1 12 Tf ") + matrix + " Tm (Mirror written) Tj ET"),
              "Mirror written\n\f");
  }
}

// A negative font size turns the glyphs by 180 degrees: the text reads as the same text drawn
// through a turned matrix, on an upright page and on one turned upside down.
TEST_F(ExportContent, NegativeFontSizeReadsAsTurnedText) {
  for (int rotate : {0, 90, 180}) {
    SCOPED_TRACE(rotate);
    EXPECT_EQ(DumpOfHelveticaPage("BT /F1 -12 Tf 200 100 Td (Upside down) Tj ET", rotate), "Upside down\n\f");
  }
}

// A space glyph separates words even where it is kerned narrower than a word gap: French spacing
// before a colon, also after a subscript, and a leader that follows its title in marked content of its
// own; also when a path is drawn between the space and the next word. One kerned back over the glyph
// before it separates nothing.
TEST_F(ExportContent, ASpaceGlyphSeparatesWordsHoweverNarrowItIsKerned) {
  const struct {
    const char* Content;
    const char* Dump;
  } cases[] = {
      {"BT /F1 12 Tf 20 100 Td [(traiter) ( ) 200 (: une)] TJ ET", "traiter : une\n\f"},
      {"BT /F1 12 Tf 20 100 Td (Titre) Tj ( ) Tj /Span <<>> BDC [200 (....)] TJ EMC ET", "Titre ....\n\f"},
      {"BT /F1 12 Tf 20 100 Td [(ab) ( ) 400 (cd)] TJ ET", "abcd\n\f"},
      {"BT /F1 12 Tf 20 100 Td (and ) Tj ET 10 10 2 2 re S BT /F1 12 Tf 41 100 Td ([next]) Tj ET",
       "and [next]\n\f"},
      {"BT /F1 12 Tf 20 100 Td (PCO) Tj /F1 7 Tf 26 -3 Td (2) Tj /F1 12 Tf 3.9 3 Td [( ) 150 (: acidose)] TJ ET",
       "PCO2 : acidose\n\f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Content);
    EXPECT_EQ(DumpOfHelveticaPage(c.Content), c.Dump);
  }
}

// A line drawn again in another colour over a highlight hides the first drawing: it is read once,
// also when the copy on top is clipped to the highlight.
TEST_F(ExportContent, TextDrawnAgainOverItselfIsReadOnce) {
  const std::string first = "BT 0 g /F1 12 Tf 20 100 Td (Hervorgehoben) Tj ET 0.9 0.9 0.5 rg 18 96 100 14 re f ";
  const std::string again = "BT 0.12 0.1 0.1 rg /F1 12 Tf 20 100 Td (Hervorgehoben) Tj ET";
  for (const std::string& content : {first + again, first + "q 18 96 100 14 re W n " + again + " Q"}) {
    SCOPED_TRACE(content);
    EXPECT_EQ(DumpOfHelveticaPage(content), "Hervorgehoben\n\f");
  }
}

// Lettering drawn as an outline under its fill, or over a shadow of itself in another colour a
// little beside it, is read once, whichever copy comes first.
TEST_F(ExportContent, OutlinedAndShadowedLetteringIsReadOnce) {
  const std::string stroke = "BT 0 G 3 w 1 Tr /F1 20 Tf 20 100 Td (YOUR) Tj ET ";
  const std::string fill = "BT 0 g 0 Tr /F1 20 Tf 20 100 Td (YOUR) Tj ET ";
  const std::string shadow = "BT 1 g 0 Tr /F1 20 Tf 20.6 101 Td (YOUR) Tj ET ";
  for (const std::string& content : {stroke + fill, fill + stroke, fill + shadow, stroke + fill + shadow}) {
    SCOPED_TRACE(content);
    EXPECT_EQ(DumpOfHelveticaPage(content), "YOUR\n\f");
  }
}

// A subscript or superscript of text turned by any angle joins the text it belongs to, as on an
// upright line: a label along a slanted arrow, a column heading turned upright.
TEST_F(ExportContent, OffsetTextOfTurnedLinesJoinsItsBaseText) {
  for (const char* matrix : {"0 1 -1 0 150 40", "0.99255 0.12187 -0.12187 0.99255 60 100", "-1 0 0 -1 250 150"}) {
    SCOPED_TRACE(matrix);
    EXPECT_EQ(DumpOfHelveticaPage(std::string("BT /F1 12 Tf ") + matrix + " Tm (HCO) Tj /F1 7 Tf -3 Ts (3) Tj ET"),
              "HCO3\n\f");
    EXPECT_EQ(DumpOfHelveticaPage(std::string("BT /F1 12 Tf ") + matrix + " Tm (Total) Tj /F1 7 Tf 5 Ts (12) Tj ET"),
              "Total12\n\f");
  }
}

// The glyphs of a slanted axis label, each placed on its own at rounded coordinates, stand on one
// line, however their distances from the origin round.
TEST_F(ExportContent, GlyphsPlacedOneByOneAlongASlantedLineStayOneLine) {
  const std::string slant = "0.50000 0.86603 -0.86603 0.50000 ";
  EXPECT_EQ(DumpOfHelveticaPage("BT /F1 8 Tf " + slant + "100.3 50.0 Tm (J) Tj " + slant + "102.3 53.5 Tm (a) Tj " +
                                slant + "104.5 57.3 Tm (n) Tj " + slant + "107.9 63.1 Tm (1) Tj " + slant +
                                "110.1 66.9 Tm (2) Tj ET"),
            "Jan 12\n\f");
}

// An inline image whose filters name ASCII85 though its data is hexadecimal without the end
// marker: the text drawn after it is still read.
TEST_F(ExportContent, TextAfterAnInlineImageWithoutItsAscii85EndMarkerIsRead) {
  EXPECT_EQ(DumpOfHelveticaPage("q 20 0 0 10 20 20 cm BI /W 2 /H 1 /BPC 8 /CS /G /F [/AHx] /Filter [/A85] ID\n"
                                "ff00>\nEI\nQ BT /F1 12 Tf 20 100 Td (After the image) Tj ET"),
            "After the image\n\f");
}

}  // namespace vl::test
