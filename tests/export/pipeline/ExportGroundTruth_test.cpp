// A text of known words, set by LibreOffice into a PDF, comes back through the export job in
// reading order.
#include <gtest/gtest.h>

#include <iostream>

#include "JobFixture.h"
#include "WordCompare.h"
#include "platform/PDF.Crypto.h"
#include "platform/KV_Utils.h"

namespace vl::test {

namespace {

namespace fs = std::filesystem;

// Fourteen paragraphs of unique words (a letter word and a running number), about two pages.
std::vector<std::string> GroundTruthParagraphs() {
  static const char* const stems[] = {"river", "stone", "maple", "cloud", "ember", "quartz", "harbor", "lantern",
                                      "meadow", "copper", "violet", "falcon", "timber", "silver", "orchard"};
  // 14 paragraphs of 70 words take the number from 1 to 980, and as it is part of the word, no
  // word occurs twice.
  std::vector<std::string> paragraphs;
  int number = 1;
  for (int p = 0; p < 14; ++p) {
    std::string text;
    for (int w = 0; w < 70; ++w, ++number) {
      if (w > 0) text += ' ';
      // 7 and 15 share no factor, so any 15 words in a row use all 15 stems. The text begins with
      // lantern1 (7), orchard2 (14) and harbor3 (21 % 15 = 6).
      text += stems[(number * 7) % 15] + std::to_string(number);
    }
    paragraphs.push_back(text);
  }
  return paragraphs;
}

std::string GroundTruthFodt(const std::vector<std::string>& AParagraphs) {
  std::string body;
  for (const std::string& paragraph : AParagraphs) body += "<text:p>" + paragraph + "</text:p>\n";
  return test::FodtDocument(body, "0.25cm");
}

}  // namespace

TEST(ExportGroundTruth, groundtruth_words_come_back_in_reading_order) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::vector<std::string> paragraphs = GroundTruthParagraphs();
  const fs::path pdf = test::LibreOfficePdf(GroundTruthFodt(paragraphs));
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  std::vector<std::string> expected;
  for (const std::string& paragraph : paragraphs)
    for (const std::string& word : Words(paragraph)) expected.push_back(word);

  const fs::path out = ScratchDir("export_groundtruth");
  TExportProducer producer;
  UseRecordingExporter(producer);
  producer.SetOutputDirectory(UTF8ToString(out.string()));
  producer.GetInputFiles().Add(UTF8ToString(pdf.string()));
  ASSERT_TRUE(producer.Execute());
  const std::string dump = ReadFileBytes(out / (pdf.stem().string() + ".dump"));
  // This figure hangs on the amount of text and on the margin and font the document is set in;
  // changing the paragraphs can move it.
  EXPECT_EQ(SplitPages(dump).size(), 2u);
  const std::vector<std::string> ours = Words(dump);
  // The distance is taken over the two sequences and set against the 980 expected words. The floor
  // of 0.99 lets a distance of 9 pass (0.9908) and not one of 10 (0.9898).
  const double similarity =
      1.0 - static_cast<double>(WordEditDistance(ours, expected)) / static_cast<double>(expected.size());
  std::cout << "ground truth: word-sequence similarity " << similarity << " over " << expected.size() << " words\n";
  EXPECT_GE(similarity, 0.99);
}

}  // namespace vl::test
