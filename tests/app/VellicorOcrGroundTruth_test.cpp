// A page of known words, set by LibreOffice, printed at 300 ppi into a scan and converted back by
// the program through OCR into text and Word documents: the words come back in their order, each once.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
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

const char* const kEnglish =
    "The morning train left the quiet station before sunrise and carried farmers teachers and children "
    "toward the busy market town where fresh bread warm coffee and bright flowers waited along every "
    "narrow street while old friends shared their news about the harvest the weather and the coming "
    "summer festival that would fill the central square with music laughter dancing and long tables "
    "covered with simple food";

const char* const kGerman =
    "Der alte Bäcker öffnet jeden Morgen früh seine kleine Werkstatt und backt frisches Brot für die "
    "Nachbarn während draußen die Straßenbahn leise vorbeifährt und Kinder fröhlich zur Schule laufen "
    "weil der Sommer bald beginnt und alle Familien schon an lange Ferien am großen blauen See denken";

class VellicorOcr : public ProgramFixture {
 protected:
  VellicorOcr() : ProgramFixture("ocr_") {}

  // The page as LibreOffice sets it, rendered to a grey 300 ppi image and wrapped into a PDF again;
  // with paper, printed on a blotchy grey paper and saved as a coarse JPEG.
  fs::path Scan(const std::string& AText, const std::string& ALanguage, bool APaper = false) {
    const std::string styles = "<style:style style:name=\"L\" style:family=\"paragraph\"><style:text-properties "
                               "fo:language=\"" + ALanguage + "\" fo:country=\"none\"/></style:style>";
    const fs::path pdf = LibreOfficePdf(FodtDocument("<text:p text:style-name=\"L\">" + AText + "</text:p>", "0.4cm",
                                                     styles));
    if (pdf.empty()) return {};
    const fs::path page = Dir / "page";
    if (RunProgram({"pdftoppm", "-r", "300", "-gray", "-png", "-f", "1", "-l", "1", pdf.string(), page.string()})
            .ExitCode != 0)
      return {};
    fs::path image = Dir / "page-1.png";
    if (APaper) {
      const fs::path jpeg = Dir / "page-1.jpg";
      if (!GreyPaperScan(image, jpeg)) return {};
      image = jpeg;
    }
    const fs::path scan = Dir / "scan.pdf";
    if (RunProgram({"img2pdf", image.string(), "-o", scan.string()}).ExitCode != 0) return {};
    return scan;
  }

  // The words the program writes for the scan with the flags.
  std::vector<std::string> Convert(const fs::path& AScan, std::vector<std::string> AFlags) {
    AFlags.insert(AFlags.end(), {"--encoding", "utf8", "--overwrite", "yes"});
    const TProgramResult run = RunExport(AFlags, {AScan.string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    std::string text = ReadFileBytes(Out / "scan.txt");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // the byte-order mark
    return Words(text);
  }

  // The words python-docx reads in the body and the text boxes of the DOCX written with the flags.
  std::vector<std::string> ConvertToWord(const fs::path& AScan, std::vector<std::string> AFlags) {
    AFlags.insert(AFlags.end(), {"--format", "docx", "--overwrite", "yes"});
    const TProgramResult run = RunExport(AFlags, {AScan.string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const TProgramResult read = RunProgram({"/usr/bin/python3", std::string(VELLICOR_SOURCE_DIR) +
                                            "/tests/export/word/docx_read.py", (Out / "scan.docx").string()});
    std::string text;
    std::istringstream lines(read.Output);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("body\t", 0) == 0 || line.rfind("box\t", 0) == 0) text += line.substr(line.find('\t') + 1) + "\n";
    for (const char* escaped : {"\\t", "\\n"})
      for (size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at)) text.replace(at, 2, " ");
    return Words(text);
  }

  // The share of the source's words in their order, and that none comes back twice.
  static void ExpectWords(const std::vector<std::string>& AOurs, const std::vector<std::string>& ASource) {
    const double similarity =
        1.0 - static_cast<double>(WordEditDistance(AOurs, ASource)) / static_cast<double>(ASource.size());
    std::cout << "OCR word similarity: " << similarity << " (" << AOurs.size() << " of " << ASource.size()
              << " words)\n";
    EXPECT_GE(similarity, 0.95);
    std::map<std::string, int> source, ours;
    for (const std::string& word : ASource) ++source[word];
    for (const std::string& word : AOurs) ++ours[word];
    for (const auto& [word, count] : ours) {
      const auto found = source.find(word);
      EXPECT_TRUE(found == source.end() || count <= found->second) << word << " comes back " << count << " times";
    }
  }
};

TEST_F(VellicorOcr, groundtruth_scanned_page_words_come_back_once) {
  const fs::path scan = Scan(kEnglish, "en");
  ASSERT_FALSE(scan.empty()) << "no scan made";
  const std::vector<std::string> source = Words(kEnglish);
  ExpectWords(Convert(scan, {"--scanned-page-ocr", "yes"}), source);
  ExpectWords(Convert(scan, {"--ocr-active", "yes"}), source);
  ExpectWords(Convert(scan, {"--scanned-page-ocr", "yes", "--mode", "flow"}), source);
  // Without OCR the scan holds no text.
  EXPECT_TRUE(Convert(scan, {}).empty());
}

// In paragraphs and in text boxes alike, also with the drawings as a picture; without OCR the document
// holds only the scan's picture.
TEST_F(VellicorOcr, groundtruth_scanned_page_words_reach_the_word_document) {
  const fs::path scan = Scan(kEnglish, "en");
  ASSERT_FALSE(scan.empty()) << "no scan made";
  const std::vector<std::string> source = Words(kEnglish);
  ExpectWords(ConvertToWord(scan, {"--scanned-page-ocr", "yes", "--mode", "paragraph"}), source);
  ExpectWords(ConvertToWord(scan, {"--scanned-page-ocr", "yes", "--mode", "textbox"}), source);
  ExpectWords(ConvertToWord(scan, {"--ocr-active", "yes"}), source);
  // The picture of the page's drawings is not a second image that would make the page look unscanned.
  ExpectWords(ConvertToWord(scan, {"--scanned-page-ocr", "yes", "--drawings-as-image", "yes"}), source);
  EXPECT_TRUE(ConvertToWord(scan, {}).empty());
}

// The texture of grey paper is no ink: it turns into no letters and no words of its own.
TEST_F(VellicorOcr, groundtruth_words_on_blotchy_grey_paper) {
  const fs::path scan = Scan(kEnglish, "en", true);
  ASSERT_FALSE(scan.empty()) << "no scan made";
  ExpectWords(Convert(scan, {"--scanned-page-ocr", "yes", "--mode", "flow"}), Words(kEnglish));
}

TEST_F(VellicorOcr, groundtruth_german_page_in_its_language) {
  const fs::path scan = Scan(kGerman, "de");
  ASSERT_FALSE(scan.empty()) << "no scan made";
  ExpectWords(Convert(scan, {"--scanned-page-ocr", "yes", "--ocr-language", "deu"}), Words(kGerman));
}

}  // namespace
}  // namespace vl::test
