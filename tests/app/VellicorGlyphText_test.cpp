// Characters that a page shows as a reader of each export sees them: glyphs whose font gives no
// character, bullets and symbols.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/WordCompare.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

const std::string kReplacement = "\xEF\xBF\xBD";

size_t PartCount(const std::string& AText, const std::string& APart) {
  size_t count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + APart.size())) ++count;
  return count;
}

std::string Lowered(std::string AText) {
  for (char& c : AText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return AText;
}

size_t CodePointCount(const std::string& AText) {
  size_t count = 0;
  for (char c : AText) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

class VellicorGlyphText : public ProgramFixture {
 protected:
  VellicorGlyphText() : ProgramFixture("app_glyphs_") {}
  static std::string Script(const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/glyph_fixtures.py"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true).Output;
  }
  // The script's page of the kind, and its export to text, Word, SVG and HTML.
  fs::path ExportedFixture(const std::string& AKind, const std::string& AName) {
    const fs::path pdf = Dir / AName;
    Script({AKind, pdf.string()});
    EXPECT_TRUE(fs::exists(pdf));
    for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
             {"--format", "txt", "--encoding", "utf8"}, {"--format", "docx"}, {"--format", "svg"},
             {"--format", "html", "--outline-mode", "none"}}) {
      const TProgramResult run = RunExport(flags, {pdf.string()});
      EXPECT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
    }
    return pdf;
  }
  static std::string Markup(const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true).Output;
  }
};

// A subset of a few letters embedded as the family that the stand-in for a font without its program
// goes by too ("Times New Roman" for Times-Roman): a reader would set every run of that name in the
// subset, so the runs of the other font name a family of their own and keep their letters.
TEST_F(VellicorGlyphText, RunsWithoutTheirProgramAreNeverSetInAnEmbeddedSubset) {
  const fs::path pdf = Dir / "family.pdf";
  Script({"family", pdf.string()});
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_EQ(RunExport({"--format", "docx"}, {pdf.string()}).ExitCode, 0);
  const std::string runs = Script({"docx", (Out / "family.docx").string()});
  EXPECT_NE(runs.find("drawn"), std::string::npos) << "the subset carries its word";
  EXPECT_EQ(runs.find("missing"), std::string::npos) << runs;
}

// "(", ")" and ":" of a subset whose /ToUnicode map gives them U+FFFD: the formats that carry the
// font write the codes its program draws, the others U+FFFD as pdftotext does; none is dropped.
TEST_F(VellicorGlyphText, GlyphsWithoutCharacterAreNeverDropped) {
  const fs::path pdf = ExportedFixture("cid", "ia.pdf");
  ASSERT_FALSE(HasFailure());
  const std::string reference = SqueezedText(RunProgram({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).Output);
  ASSERT_EQ(PartCount(reference, kReplacement), 6u) << reference;
  std::string text = ReadFileBytes(Out / "ia.txt");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  EXPECT_EQ(SqueezedText(text), reference);
  EXPECT_EQ(SqueezedText(Markup({"svg", (Out / "ia.svg").string()})), reference);

  // Word: no empty run, and every character of the runs is drawn by the font the document embeds.
  const std::string document = RunProgram({"unzip", "-p", (Out / "ia.docx").string(), "word/document.xml"}).Output;
  EXPECT_EQ(document.find("<w:t></w:t>"), std::string::npos);
  EXPECT_EQ(document.find("<w:t/>"), std::string::npos);
  const std::string drawn = Script({"docx", (Out / "ia.docx").string()});
  EXPECT_EQ(PartCount(drawn, "missing"), 0u) << drawn;
  EXPECT_EQ(PartCount(drawn, "drawn"), CodePointCount(reference)) << drawn;

  // HTML: as many characters as the page shows, each drawn by a font the page carries.
  const std::string words = SqueezedText(Markup({"words", (Out / "ia_Page_1.html").string()}));
  EXPECT_EQ(words.find(kReplacement), std::string::npos) << words;
  EXPECT_NE(words.find("IA"), std::string::npos) << words;
  EXPECT_EQ(Script({"fonts", (Out / "Fonts").string(), words}), "drawn\n") << words;
}

// The "fi" ligature and the no-break space of a subset have no display code of their own, yet the
// /ToUnicode map gives their text: every format writes that text, none a U+FFFD or a made-up code.
TEST_F(VellicorGlyphText, GlyphsOfAMadeUpCodeKeepTheTextTheirMapGives) {
  const fs::path pdf = ExportedFixture("mapped", "mapped.pdf");
  ASSERT_FALSE(HasFailure());
  const std::string noBreakSpace = "\xC2\xA0";
  // The readers write the no-break space as a blank.
  const auto squeezed = [&](std::string AText) {
    for (size_t at; (at = AText.find(noBreakSpace)) != std::string::npos;) AText.replace(at, noBreakSpace.size(), " ");
    return SqueezedText(AText);
  };
  const std::string reference = SqueezedText(RunProgram({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).Output);
  ASSERT_EQ(reference, "Lefichierfini:oui,if");
  std::string text = ReadFileBytes(Out / "mapped.txt");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  EXPECT_NE(text.find("fini" + noBreakSpace + ":"), std::string::npos) << text;
  // python-docx's paragraphs, "paragraph", their number and their text a line.
  std::string paragraphs;
  std::istringstream lines(RunProgram({"/usr/bin/python3", SourceDir() + "/tests/word/docx_values.py",
                                       (Out / "mapped.docx").string()}).Output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("paragraph\t", 0) == 0) paragraphs += line.substr(line.find('\t', 10) + 1);
  const std::vector<std::pair<std::string, std::string>> exports = {
      {"txt", text}, {"docx", paragraphs}, {"svg", Markup({"svg", (Out / "mapped.svg").string()})},
      {"html", Markup({"words", (Out / "mapped_Page_1.html").string()})}};
  for (const auto& [format, written] : exports) EXPECT_EQ(squeezed(written), reference) << format << ": " << written;
}

// A browser's print gives the whole Arabic word and a blank to the first letter of "habibi", drawn
// across the page and turned upwards: the Word document reads, in its paragraphs and its text path, the
// words of the text export, the Arabic word in reading order (a run ordered as a line that reads right
// to left split "habibi", and a text path wrote the word backwards).
TEST_F(VellicorGlyphText, AGlyphOfAClusterReadsInWordAsInTheTextExport) {
  const fs::path pdf = ExportedFixture("cluster", "cluster.pdf");
  ASSERT_FALSE(HasFailure());
  const std::string arabic = "\xD8\xAD\xD9\x8E\xD8\xA8\xD9\x8A\xD8\xA8\xD9\x8A";
  const std::vector<std::string> line = {arabic, "habibi"};
  std::string text = ReadFileBytes(Out / "cluster.txt");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> expected = line;
  expected.insert(expected.end(), line.begin(), line.end());
  EXPECT_EQ(Words(text), expected) << text;
  std::istringstream records(
      RunProgram({"/usr/bin/python3", SourceDir() + "/tests/export/word/docx_read.py", (Out / "cluster.docx").string()})
          .Output);
  std::set<std::string> kinds;
  for (std::string record; std::getline(records, record);) {
    const std::string kind = record.substr(0, record.find('\t'));
    const std::vector<std::string> words = Words(record.substr(kind.size()));
    if ((kind != "body" && kind != "path") || words.empty()) continue;
    kinds.insert(kind);
    EXPECT_EQ(words, line) << record;
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"body", "path"}));
}

// The same page in a web page, as Chromium holds its text, and in a presentation, as its text atoms
// hold it: each line reads the Arabic word, then the Latin word whole, also where the line holds more
// Arabic letters than Latin ones (each run was ordered as a line that reads right to left, so "h" went
// before the Arabic word and the Latin word was split).
TEST_F(VellicorGlyphText, AGlyphOfAClusterReadsInTheWebPageAndTheSlideAsInTheTextExport) {
  if (FindProgram("chromium").empty()) GTEST_SKIP() << "Chromium absent";
  const std::string arabic = "\xD8\xAD\xD9\x8E\xD8\xA8\xD9\x8A\xD8\xA8\xD9\x8A";
  for (const auto& [kind, latin] : std::vector<std::pair<std::string, std::string>>{{"cluster", "habibi"}, {"short", "hi"}}) {
    const fs::path pdf = Dir / (kind + ".pdf");
    Script({kind, pdf.string()});
    for (const std::string format : {"html", "ppt"})
      ASSERT_EQ(RunExport({"--format", format}, {pdf.string()}).ExitCode, 0) << kind << " " << format;
    const fs::path dom = Write(kind + ".dom.html",
                               RunProgram({"chromium", "--headless", "--no-sandbox",
                                           "--user-data-dir=" + (Dir / "chromium").string(), "--dump-dom",
                                           "file://" + (Out / (kind + "_Page_1.html")).string()})
                                   .Output);
    const std::vector<std::string> expected = {arabic, latin, arabic, latin};
    const std::vector<std::pair<std::string, std::string>> readers = {
        {"html", Markup({"dom", dom.string()})},
        {"ppt", RunProgram({"/usr/bin/python3", SourceDir() + "/tests/app/ppt_text.py", (Out / (kind + ".ppt")).string()})
                    .Output}};
    for (const auto& [format, text] : readers) EXPECT_EQ(Words(text), expected) << kind << " " << format << ": " << text;
  }
}

// Lines each led by a bullet of a font the document does not embed: Symbol by its standard name, a
// ZapfDingbats circle, Wingdings, TrueType Symbol faces without names, under WinAnsi's names and
// re-encoded from "!" on, and a symbol font whose map gives the bullet a private-use code.
std::string SymbolBulletsPdf() {
  const std::string descriptor = "/Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 "
                                 "/CapHeight 700 /StemV 80";
  const auto trueType = [&](const std::string& AName, int ACode, const std::string& AExtra) {
    return "<< /Type /Font /Subtype /TrueType /BaseFont /" + AName + " /FirstChar " + std::to_string(ACode) +
           " /LastChar " + std::to_string(ACode) + " /Widths [460] " + AExtra + " /FontDescriptor << /FontName /" +
           AName + " " + descriptor + " >> >>";
  };
  const std::vector<std::pair<std::string, std::string>> bullets = {
      {"F1", "\\267"}, {"F2", "l"}, {"F3", "\\237"}, {"F4", "\\267"}, {"F5", "\\267"}, {"F6", "!"},
      {"F7", "\\267"}, {"F8", "\\225"}};
  std::string content, fonts;
  for (size_t i = 0; i < bullets.size(); ++i) {
    content += "BT /" + bullets[i].first + " 11 Tf 72 " + std::to_string(720 - 20 * i) + " Td (" + bullets[i].second +
               ") Tj /F0 11 Tf 20 0 Td (Item number " + std::to_string(i + 1) + " of the letter) Tj ET\n";
    fonts += " /" + bullets[i].first + " " + std::to_string(6 + i) + " 0 R";
  }
  const std::string toUnicode = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /S def "
                                "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <95> <E12C> "
                                "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F0 5 0 R" + fonts +
                       " >> >> /Contents 4 0 R >>",
                   StreamObject("", content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>",
                   "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>", trueType("Wingdings-Regular", 159, ""),
                   trueType("SymbolMT", 183, ""), trueType("Symbol", 183, ""),
                   trueType("ABCDEF+SymbolMT", 33, "/Encoding << /Type /Encoding /Differences [33 /bullet] >>"),
                   trueType("Symbol,Bold", 183, "/Encoding /WinAnsiEncoding"),
                   trueType("OpenSymbol", 149, "/ToUnicode 14 0 R"), StreamObject("", toUnicode)});
}

// Each bullet as the reader of each format draws it: the bullet, the circle for the dingbat.
TEST_F(VellicorGlyphText, SymbolFontBulletsAreTheCharactersTheyStandFor) {
  const fs::path pdf = Write("letter.pdf", SymbolBulletsPdf());
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "docx"}, {"--format", "ppt"}, {"--format", "svg"}, {"--format", "html", "--outline-mode", "none"}}) {
    const TProgramResult run = RunExport(flags, {pdf.string()});
    ASSERT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
  }
  std::string expected;
  for (int i = 1; i <= 8; ++i)
    expected += std::string(i == 2 ? "\xE2\x97\x8F" : "\xE2\x80\xA2") + "Itemnumber" + std::to_string(i) + "oftheletter";
  std::vector<std::pair<std::string, std::string>> exports = {
      {"svg", Markup({"svg", (Out / "letter.svg").string()})},
      {"html", Markup({"words", (Out / "letter_Page_1.html").string()})}};
  if (HaveLibreOffice()) {
    for (const std::string extension : {"docx", "ppt"}) {
      const fs::path drawn = LibreOfficeConvert(ReadFileBytes(Out / ("letter." + extension)), extension, "pdf");
      ASSERT_FALSE(drawn.empty()) << extension;
      exports.emplace_back(extension, RunProgram({"pdftotext", "-enc", "UTF-8", drawn.string(), "-"}).Output);
    }
  }
  for (const auto& [format, read] : exports) EXPECT_EQ(SqueezedText(read), expected) << format << ":\n" << read;
}

// The braces of an address set in TeX's symbol font, which the document does not embed: a reader's copy
// of that face keeps other glyphs at "{" and "}", so the exports name a face that draws them.
TEST_F(VellicorGlyphText, TeXSymbolBracesAreSetInAFaceThatDrawsThem) {
  const std::string content =
      "BT /F0 11 Tf 72 720 Td (Write to ) Tj /F1 11 Tf (f) Tj /F0 11 Tf (alice, bob) Tj /F1 11 Tf (g) Tj /F0 11 Tf "
      "(@example.org today) Tj ET";
  const fs::path pdf = Write(
      "paper.pdf",
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F0 5 0 R /F1 6 0 R >> "
                ">> /Contents 4 0 R >>",
                StreamObject("", content), "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
                "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMSY10 /FirstChar 102 /LastChar 103 /Widths [500 "
                "510] /Encoding << /Type /Encoding /Differences [102 /braceleft /braceright] >> /FontDescriptor << "
                "/Type /FontDescriptor /FontName /ABCDEF+CMSY10 /Flags 4 /FontBBox [-29 -960 1116 775] /ItalicAngle "
                "-14 /Ascent 750 /Descent -250 /CapHeight 683 /StemV 40 >> >>"}));
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "docx"}, {"--format", "svg"}, {"--format", "html", "--outline-mode", "none"}}) {
    const TProgramResult run = RunExport(flags, {pdf.string()});
    ASSERT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
  }
  EXPECT_EQ(SqueezedText(Markup({"svg", (Out / "paper.svg").string()})), "Writeto{alice,bob}@example.orgtoday");
  const std::string faces = Lowered(ReadFileBytes(Out / "paper.svg") + ReadFileBytes(Out / "paper_Page_1.html") +
                                      RunProgram({"unzip", "-p", (Out / "paper.docx").string(), "word/document.xml"}).Output);
  EXPECT_EQ(faces.find("cmsy"), std::string::npos);
  if (!HaveLibreOffice()) return;
  const fs::path drawn = LibreOfficeConvert(ReadFileBytes(Out / "paper.docx"), "docx", "pdf");
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(Lowered(RunProgram({"pdffonts", drawn.string()}).Output).find("cmsy"), std::string::npos);
}

}  // namespace
}  // namespace vl::test
