/*
 * Runs whole export jobs over small generated PDFs and checks which pages were converted, what was
 * reported and which files are left. A test writes its inputs, adds them with an optional page
 * range, shapes the recording device through Configure and starts the job with Run. The outcome is
 * read from the producer's document status, the collected Errors and Statuses, the output folder
 * and the recorded lists of pages and calls. Tests that run the job again reuse the same producer
 * with its inputs and settings, so they clear or change what must not carry over.
 */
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
    // Each page status of another page empties the list, so only the messages directly before the
    // wanted page remain. The comparison is exact: asking for "1" does not stop at page 10. If the
    // page never comes, the messages after the last page are returned.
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
  // On five pages these give 1 to 5; 2 to 4, with 7 dropped as there is no such page; nothing; 1;
  // nothing; and 3, as "1;2" is passed over and the rest of the list still counts.
  const char* ranges[] = {"", "2-4,7", "0,9", "-1", "-3", "1;2,3"};
  for (size_t i = 0; i < std::size(ranges); ++i) Add(Write("five" + std::to_string(i) + ".pdf", five), ranges[i]);
  // Two of the six ranges select no page, and one failed document is enough for the job to return
  // false, although the others are converted.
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
  // Page 3 comes first, so 1 and 2 are reported as skipped even though page 1 follows later. Going
  // back from 3 to 1 reports nothing.
  EXPECT_EQ(StatusesBefore("3"), (std::vector<std::string>{"Seite 1 bis 2 übersprungen."}));
  EXPECT_TRUE(StatusesBefore("1").empty());
  // Cleared because StatusesBefore searches from the start and would find the first job's
  // messages.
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
  // The page suffix depends on the length of the document, not on the number of chosen pages: one
  // page out of three still gets it, with its number in the document.
  EXPECT_TRUE(fs::exists(Out / "three_SEITE2.dump"));
  TStringVector files;
  Producer.GetExportedFiles().GetDocumentFiles(files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(StringToUTF8(files[1]), (Out / "three_SEITE2.dump").string());
  // Exactly the two results are in the folder, so no temporary file stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 2);
}

TEST_F(ExportJob, OutputNamesThatComeOutEqualAreNotOverwritten) {
  // Neither ':' nor '?' is kept in the output name; both become '_', so the two documents aim at
  // a_b.dump and the second one fails.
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
  // Refusing to overwrite cancels the job, and it does so before any page is rendered.
  EXPECT_TRUE(Producer.GetCancelFlag());
  EXPECT_EQ(asked, (std::vector<std::string>{target.string()}));
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_TRUE(RecordedDocPages().empty());

  // Now replacing is allowed but saving fails: the old content must survive, and the single folder
  // entry shows that the unfinished file was removed.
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
  // The two runs before left no entry in the list of exported files.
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
      // The index counts from 0, so this is the third page. Joining the thread inside the callback
      // makes sure the cancel has arrived before the page ends, which keeps the outcome the same
      // in each run.
      if (AExporter.GetPageIndex() == 2) std::thread([this] { Producer.CancelExport(); }).join();
    };
  };
  EXPECT_FALSE(Run());
  EXPECT_EQ(RecordedDocPages(), (std::vector<int32_t>{1, 2, 3}));
  const std::vector<std::string>& calls = RecordedJobCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "EndPage 2"), calls.end());
  // Page 3 was rendered and is in the page list, but the cancel comes before the exporter ends it,
  // so it is not written.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "EndPage 3"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "SaveToFile"), calls.end());
  EXPECT_EQ(ReadFileBytes(Out / "long.dump"), "old");
  EXPECT_FALSE(fs::exists(Out / "next.dump"));
  // The cancel holds for the whole job: the next document is not started and stays pending instead
  // of failed.
  EXPECT_EQ(Producer.GetDocumentStatus()[1], TDocumentStatus::dsPending);
}

TEST_F(ExportJob, APageThatFailsToRenderIsReportedAndTheOthersAreConverted) {
  Configure = [](TRecordingExporter& ADevice) { ADevice.ThrowOnPage = 2; };
  Add(Write("doc.pdf", NumberedPdf(3)));
  // A page that throws costs an error message but neither the document nor the job's result. The
  // page is still in the list below, as it was recorded before the failure.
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

// The recorded calls from the first that starts with APrefix on, without the page writer's.
std::vector<std::string> CallsFrom(const std::string& APrefix) {
  std::vector<std::string> from;
  for (const std::string& call : RecordedJobCalls()) {
    // Calls are passed over until one is kept, so APrefix has to match one of the names kept
    // below; otherwise the result stays empty.
    if (from.empty() && call.rfind(APrefix, 0) != 0) continue;
    for (const char* kept : {"BeginPass", "EndPass", "BeginPage", "EndPage", "EndDocument", "SaveToFile", "Writes"})
      if (call.rfind(kept, 0) == 0) from.push_back(call);
  }
  return from;
}

TEST_F(ExportJob, ADeviceThatAsksForTwoPassesRendersEveryPageTwiceAndSavesTheSecond) {
  const fs::path doc = Write("two.pdf", NumberedPdf(3));
  Add(doc, "1-2");
  ASSERT_TRUE(Run());
  const std::string onePass = ReadFileBytes(Out / "two.dump");
  EXPECT_TRUE(CallsFrom("BeginPass 1").empty()) << "one pass unless the device asks for two";

  Configure = [](TRecordingExporter& ADevice) { ADevice.SetTwoPass(true); };
  Producer.GetSettings().PromptReplace = false;
  // Both lists are emptied so that the comparisons below see the second job alone.
  RecordedJobCalls().clear();
  RecordedDocPages().clear();
  ASSERT_TRUE(Run());
  // Passes count from 0, so "BeginPass 1" opens the second one; both go through the chosen pages 1
  // and 2.
  EXPECT_EQ(RecordedDocPages(), (std::vector<int32_t>{1, 2, 1, 2}));
  EXPECT_EQ(std::count(RecordedJobCalls().begin(), RecordedJobCalls().end(), "BeginPass 1"), 1);
  EXPECT_EQ(CallsFrom("BeginPass 1"),
            (std::vector<std::string>{"BeginPass 1", "BeginPage 1", "EndPage 1", "BeginPage 2", "EndPage 2", "EndPass 1",
                                      "EndDocument", "SaveToFile", "Writes .two.dump.MARK.tmp for two.dump"}))
      << "output pages count from 1 again and the file is saved after the second pass";
  // The second pass must start from a clean page count and give the same bytes as a job with one
  // pass.
  EXPECT_EQ(ReadFileBytes(Out / "two.dump"), onePass);
}

TEST_F(ExportJob, PerPageFilesOfTwoPassesAreSavedOnceByTheSecond) {
  Configure = [](TRecordingExporter& ADevice) {
    ADevice.SetTwoPass(true);
    ADevice.PerPage = true;
  };
  Add(Write("pages.pdf", NumberedPdf(2)));
  ASSERT_TRUE(Run());
  // Two saves in the whole job and two from the second pass on mean that the first pass saved
  // nothing.
  EXPECT_EQ(std::count(RecordedJobCalls().begin(), RecordedJobCalls().end(), "SaveToFile"), 2);
  const std::vector<std::string> second = CallsFrom("BeginPass 1");
  EXPECT_EQ(std::count(second.begin(), second.end(), "SaveToFile"), 2);
  EXPECT_TRUE(fs::exists(Out / "pages_SEITE1.dump"));
  EXPECT_TRUE(fs::exists(Out / "pages_SEITE2.dump"));
  EXPECT_EQ(Producer.GetExportedFiles().GetDocumentCount(), 2);
}

// A cancel that comes while the job is prepared (a signal before the start) stops it; the next job runs.
TEST_F(ExportJob, ACancelBeforeTheStartStopsTheJobAndNotTheNext) {
  Add(Write("early.pdf", NumberedPdf(2)));
  // The request is kept until the next Run, which stops on it and uses it up; the same producer
  // then converts the document that was still pending.
  Producer.CancelExport();
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Producer.GetCancelFlag());
  EXPECT_TRUE(RecordedDocPages().empty());
  EXPECT_EQ(Producer.GetDocumentStatus()[0], TDocumentStatus::dsPending);
  EXPECT_TRUE(Run());
  EXPECT_FALSE(Producer.GetCancelFlag());
  EXPECT_EQ(RecordedDocPages(), (std::vector<int32_t>{1, 2}));
}

TEST_F(ExportJob, ACancelInTheFirstPassStartsNoSecond) {
  Configure = [this](TRecordingExporter& ADevice) {
    ADevice.SetTwoPass(true);
    ADevice.OnPageEnd = [this](TRecordingExporter& AExporter) {
      // Index 1 is the second of three pages, still in the first pass. The cancel comes from
      // within the job's own callback here, not from another thread.
      if (AExporter.GetPageIndex() == 1) Producer.CancelExport();
    };
  };
  Add(Write("cancel.pdf", NumberedPdf(3)));
  EXPECT_FALSE(Run());
  EXPECT_TRUE(CallsFrom("BeginPass 1").empty());
  EXPECT_TRUE(CallsFrom("SaveToFile").empty());
}

TEST_F(ExportJob, MessagesTheDeviceAddsWhileSavingAreReportedAndTheTargetIsNamed) {
  Configure = [](TRecordingExporter& ADevice) { ADevice.SaveMessage = u"Es wurden keine Tabellen erkannt."; };
  std::vector<std::string> warnings;
  Producer.OnDeviceWarnings = [&](TObject*, const TStringVector& AMessages) {
    for (const UnicodeString& message : AMessages) warnings.push_back(StringToUTF8(message));
  };
  Add(Write("a.pdf", NumberedPdf(1)));
  ASSERT_TRUE(Run());
  // The device gives only the sentence; the job puts the name of the input file in front of it, on
  // a line of its own.
  EXPECT_EQ(warnings, (std::vector<std::string>{"Datei 'a.pdf':\r\nEs wurden keine Tabellen erkannt."}));
  // The device writes to a temporary name beside the target and is told the final one; the list of
  // exported files below holds the final name.
  EXPECT_EQ(CallsFrom("Writes"), (std::vector<std::string>{"Writes .a.dump.MARK.tmp for a.dump"}));
  TStringVector files;
  Producer.GetExportedFiles().GetDocumentFiles(files);
  EXPECT_EQ(files, (TStringVector{UTF8ToString((Out / "a.dump").string())}));
}

}  // namespace vl::test
