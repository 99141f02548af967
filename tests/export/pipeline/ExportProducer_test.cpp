#include <algorithm>
#include <thread>

#include "JobFixture.h"

namespace vl::test {

namespace fs = std::filesystem;

class ExportJob : public JobFixture {
 protected:
  bool HasStatus(const std::string& AText) const {
    return std::find(Statuses.begin(), Statuses.end(), AText) != Statuses.end();
  }
  // The statuses between "Bearbeite Seite <previous>" (or the start) and "Bearbeite Seite <page>".
  std::vector<std::string> StatusesBefore(const std::string& APage) const {
    std::vector<std::string> before;
    for (const std::string& status : Statuses) {
      if (status == "Bearbeite Seite " + APage) return before;
      if (status.rfind("Bearbeite Seite ", 0) == 0) before.clear();
      else if (status.rfind("Seite ", 0) == 0) before.push_back(status);
    }
    return before;
  }
};

TEST_F(ExportJob, PageRangesSelectTheConvertedPagesAndEmptyOnesAreReported) {
  const std::string five = NumberedPdf(5);
  const char* ranges[] = {"", "2-4,7", "0,9", "-1", "-3", "1;2,3"};
  for (size_t i = 0; i < std::size(ranges); ++i) Add(Write("five" + std::to_string(i) + ".pdf", five), ranges[i]);
  EXPECT_FALSE(Run());
  EXPECT_EQ(RecordedDocPages(), (std::vector<int32_t>{1, 2, 3, 4, 5, 2, 3, 4, 1, 3}));
  EXPECT_EQ(Producer.GetDocumentStatus(),
            (std::vector<TDocumentStatus>{TDocumentStatus::dsConverted, TDocumentStatus::dsConverted,
                                          TDocumentStatus::dsFailed, TDocumentStatus::dsConverted,
                                          TDocumentStatus::dsFailed, TDocumentStatus::dsConverted}));
  ASSERT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Errors[0], (Dir / "five2.pdf").string() + ": Der Seitenbereich '0,9' wählt keine Seite aus.");
}

TEST_F(ExportJob, SkippedPagesAreReportedBeforeThePageThatFollowsThem) {
  const fs::path five = Write("five.pdf", NumberedPdf(5));
  Add(five, "3,1");
  EXPECT_TRUE(Run());
  EXPECT_EQ(RecordedDocPages(), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(StatusesBefore("3"), (std::vector<std::string>{"Seite 1 bis 2 übersprungen."}));
  EXPECT_TRUE(StatusesBefore("1").empty());
  Statuses.clear();
  Producer.GetInputFiles().Clear();
  Add(five, "1,4");
  EXPECT_TRUE(Run());
  EXPECT_EQ(StatusesBefore("4"), (std::vector<std::string>{"Seite 2 bis 3 übersprungen."}));
  EXPECT_TRUE(HasStatus("Bearbeite 'five.pdf'"));
}

TEST_F(ExportJob, AOnePageDocumentIsOneFileEvenForAPerPageDevice) {
  Configure = [](TRecordingExporter& ADevice) { ADevice.PerPage = true; };
  Add(Write("one.pdf", NumberedPdf(1)));
  Add(Write("three.pdf", NumberedPdf(3)), "2");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(fs::exists(Out / "one.dump"));
  EXPECT_TRUE(fs::exists(Out / "three_SEITE2.dump"));
  TStringVector files;
  Producer.GetExportedFiles().GetDocumentFiles(files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(StringToUTF8(files[1]), (Out / "three_SEITE2.dump").string());
  EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 2);
}

TEST_F(ExportJob, OutputNamesThatComeOutEqualAreNotOverwritten) {
  Add(Write("a:b.pdf", NumberedPdf(1)));
  Add(Write("a?b.pdf", NumberedPdf(2)));
  EXPECT_FALSE(Run());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("a_b.dump"), std::string::npos);
  EXPECT_EQ(Producer.GetDocumentStatus()[0], TDocumentStatus::dsConverted);
  EXPECT_EQ(Producer.GetDocumentStatus()[1], TDocumentStatus::dsFailed);
  EXPECT_EQ(Producer.GetExportedFiles().GetDocumentCount(), 1);
}

TEST_F(ExportJob, AnExistingOutputIsReplacedOnlyWhenAllowedAndComplete) {
  const fs::path doc = Write("doc.pdf", NumberedPdf(2));
  fs::create_directories(Out);
  const fs::path target = Out / "doc.dump";
  std::ofstream(target) << "old";
  Add(doc);

  Producer.GetSettings().PromptReplace = true;
  std::vector<std::string> asked;
  Producer.OnFileAskOverwrite = [&](TObject*, const UnicodeString& AFile) {
    asked.push_back(StringToUTF8(AFile));
    return false;
  };
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Producer.GetCancelFlag());
  EXPECT_EQ(asked, (std::vector<std::string>{target.string()}));
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_TRUE(RecordedDocPages().empty());

  Configure = [](TRecordingExporter& ADevice) { ADevice.FailOnSave = true; };
  Producer.GetSettings().PromptReplace = false;
  EXPECT_FALSE(Run());
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 1);
  ASSERT_FALSE(Errors.empty());
  EXPECT_NE(Errors.back().find("disk full"), std::string::npos);

  Configure = nullptr;
  EXPECT_TRUE(Run());
  EXPECT_NE(ReadFileBytes(target), "old");
  EXPECT_EQ(Producer.GetExportedFiles().GetDocumentCount(), 1);
}

TEST_F(ExportJob, CancellingFromAnotherThreadDuringAPageWritesNeitherThePageNorTheFile) {
  const fs::path doc = Write("long.pdf", NumberedPdf(40));
  fs::create_directories(Out);
  std::ofstream(Out / "long.dump") << "old";
  Producer.GetSettings().PromptReplace = false;
  Add(doc);
  Add(Write("next.pdf", NumberedPdf(1)));
  Configure = [this](TRecordingExporter& ADevice) {
    ADevice.OnPageEnd = [this](TRecordingExporter& AExporter) {
      if (AExporter.GetPageIndex() == 2) std::thread([this] { Producer.CancelExport(); }).join();
    };
  };
  EXPECT_FALSE(Run());
  EXPECT_EQ(RecordedDocPages(), (std::vector<int32_t>{1, 2, 3}));
  const std::vector<std::string>& calls = RecordedJobCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "EndPage 2"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "EndPage 3"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "SaveToFile"), calls.end());
  EXPECT_EQ(ReadFileBytes(Out / "long.dump"), "old");
  EXPECT_FALSE(fs::exists(Out / "next.dump"));
  EXPECT_EQ(Producer.GetDocumentStatus()[1], TDocumentStatus::dsPending);
}

TEST_F(ExportJob, APageThatFailsToRenderIsReportedAndTheOthersAreConverted) {
  Configure = [](TRecordingExporter& ADevice) { ADevice.ThrowOnPage = 2; };
  Add(Write("doc.pdf", NumberedPdf(3)));
  EXPECT_TRUE(Run());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].rfind("Fehler beim Rendern der Seite: ", 0), 0u);
  EXPECT_NE(Errors[0].find("broken glyph"), std::string::npos);
  EXPECT_EQ(RecordedDocPages(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(fs::exists(Out / "doc.dump"));
}

TEST_F(ExportJob, ABrokenDocumentIsReportedAndTheNextIsConverted) {
  Add(Write("broken.pdf", "this is no PDF"));
  Add(Dir / "missing.pdf");
  Add(Write("good.pdf", NumberedPdf(1)));
  EXPECT_FALSE(Run());
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Producer.GetDocumentStatus()[2], TDocumentStatus::dsConverted);
  EXPECT_TRUE(fs::exists(Out / "good.dump"));
  EXPECT_FALSE(fs::exists(Out / "Fonts"));
}

}  // namespace vl::test
