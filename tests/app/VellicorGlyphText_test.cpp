// Characters that a page shows as a reader of each export sees them: glyphs whose font gives no
// character, bullets and symbols.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

const std::string kReplacement = "\xEF\xBF\xBD";

// The text without white space.
std::string Unspaced(const std::string& AText) {
  std::string squeezed;
  for (char c : AText)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') squeezed += c;
  return squeezed;
}

size_t PartCount(const std::string& AText, const std::string& APart) {
  size_t count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + APart.size())) ++count;
  return count;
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
  static std::string Markup(const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tests/app/markup_read.py"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunProgram(args, true).Output;
  }
};

// "(", ")" and ":" of a subset whose /ToUnicode map gives them U+FFFD: the formats that carry the
// font write the codes its program draws, the others U+FFFD as pdftotext does; none is dropped.
TEST_F(VellicorGlyphText, GlyphsWithoutCharacterAreNeverDropped) {
  const fs::path pdf = Dir / "ia.pdf";
  Script({"cid", pdf.string()});
  ASSERT_TRUE(fs::exists(pdf));
  for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
           {"--format", "txt", "--encoding", "utf8"}, {"--format", "docx"}, {"--format", "svg"},
           {"--format", "html", "--outline-mode", "none"}}) {
    const TProgramResult run = RunExport(flags, {pdf.string()});
    ASSERT_EQ(run.ExitCode, 0) << flags[1] << ": " << run.Output;
  }
  const std::string reference = Unspaced(RunProgram({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).Output);
  ASSERT_EQ(PartCount(reference, kReplacement), 6u) << reference;
  std::string text = ReadFileBytes(Out / "ia.txt");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  EXPECT_EQ(Unspaced(text), reference);
  EXPECT_EQ(Unspaced(Markup({"svg", (Out / "ia.svg").string()})), reference);

  // Word: no empty run, and every character of the runs is drawn by the font the document embeds.
  const std::string document = RunProgram({"unzip", "-p", (Out / "ia.docx").string(), "word/document.xml"}).Output;
  EXPECT_EQ(document.find("<w:t></w:t>"), std::string::npos);
  EXPECT_EQ(document.find("<w:t/>"), std::string::npos);
  const std::string drawn = Script({"docx", (Out / "ia.docx").string()});
  EXPECT_EQ(PartCount(drawn, "missing"), 0u) << drawn;
  EXPECT_EQ(PartCount(drawn, "drawn"), CodePointCount(reference)) << drawn;

  // HTML: as many characters as the page shows, each drawn by a font the page carries.
  const std::string words = Unspaced(Markup({"words", (Out / "ia_Page_1.html").string()}));
  EXPECT_EQ(words.find(kReplacement), std::string::npos) << words;
  EXPECT_NE(words.find("IA"), std::string::npos) << words;
  EXPECT_EQ(Script({"fonts", (Out / "Fonts").string(), words}), "drawn\n") << words;
}

}  // namespace
}  // namespace vl::test
