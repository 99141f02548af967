// The files of an export as a set: a stopped export leaves the older set byte for byte and nothing of
// its own, and what a killed export left goes with the next one, while a running process's files stay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "app/ExportCommand.h"
#include "export/pipeline/ExportFormats.h"
#include "export/pipeline/PageImageSource.h"
#include "export/pipeline/TextPdfs.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/TempFileManager.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Every file below the folder by its path there, with its bytes.
std::map<std::string, std::string> OutputSetFiles(const fs::path& AFolder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(AFolder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), AFolder).string()] = ReadFileBytes(entry.path());
  return files;
}

std::vector<std::string> OutputSetHidden(const fs::path& AFolder) {
  std::vector<std::string> hidden;
  for (const auto& entry : fs::recursive_directory_iterator(AFolder))
    if (entry.path().filename().string()[0] == '.') hidden.push_back(fs::relative(entry.path(), AFolder).string());
  std::sort(hidden.begin(), hidden.end());
  return hidden;
}

// The page images of the export, which calls AStop when the first thumbnail is asked for: after every
// page file is written and before the navigation pages are.
class TStopAtThumbnails : public TPageImageSource {
 public:
  TStopAtThumbnails(TPageImageSource& AReal, std::function<void()> AStop) : FReal(AReal), FStop(std::move(AStop)) {
    SetPageImageSource(this);
  }
  ~TStopAtThumbnails() override { SetPageImageSource(&FReal); }
  bool RenderPage(TPdfDocument& ADocument, int32_t APageIndex, TBitmap32& ABitmap, int32_t ADpi) override {
    return FReal.RenderPage(ADocument, APageIndex, ABitmap, ADpi);
  }
  bool Thumbnail(TPdfDocument& ADocument, int32_t APageIndex, TBitmap32& ABitmap) override {
    if (FStop) std::exchange(FStop, nullptr)();
    return FReal.Thumbnail(ADocument, APageIndex, ABitmap);
  }
  bool RenderAppearance(TPdfDocument& ADocument, TPdfAppearanceState AState, TPdfDictionary* AAnnotation,
                        int32_t APageRotation, const TFloatRect& ARect, TBitmap32& ABitmap) override {
    return FReal.RenderAppearance(ADocument, AState, AAnnotation, APageRotation, ARect, ABitmap);
  }

 private:
  TPageImageSource& FReal;
  std::function<void()> FStop;
};

class ExportOutputSet : public ProgramFixture {
 protected:
  ExportOutputSet() : ProgramFixture("output_set_") {}

  // The HTML export of the document into Out, with thumbnails for navigation, replacing older files.
  bool ExportHtml(const fs::path& ADocument, const std::function<void(TExportProducer&)>& APrepare = {}) {
    RegisterExportFormats();
    const TExportFormat& html = *FindExportFormat("html");
    html.RegisterDevice();
    const std::unique_ptr<TCustomFormatOptions> options = html.NewOptions();
    TExportSettings settings;
    settings.PromptReplace = false;
    if (html.AdjustSettings) html.AdjustSettings(*options, settings);
    TExportProducer producer;
    producer.SetOutputFormat(html.OutputFormat);
    producer.GetSettings() = settings;
    producer.SetOutputDirectory(UTF8ToString(Out.string()));
    producer.GetInputFiles().Add(UTF8ToString(ADocument.string()), u"", 0, true);
    producer.OnSetDeviceOptions = [&](TObject*, TCustomOutputDevice& ADevice) {
      return html.OptionsToDevice(*options, settings, ADevice);
    };
    if (APrepare) APrepare(producer);
    return producer.Execute();
  }
};

// The case: stopped while the thumbnails are drawn, the pages were written and the outline page
// not yet; the older export of a document of the same name stays as it was.
TEST_F(ExportOutputSet, AStopAfterThePagesLeavesTheOlderSetByteForByte) {
  ASSERT_TRUE(ExportHtml(Write("doc.pdf", NumberedPdf(3))));
  const std::map<std::string, std::string> older = OutputSetFiles(Out);
  ASSERT_TRUE(older.count("doc_Page_3.html") && older.count("doc_Outlines.html") && older.count("Images/doc_Thumb_1.png"));
  fs::create_directories(Dir / "new");
  const fs::path newer = Dir / "new" / "doc.pdf";
  std::ofstream(newer, std::ios::binary) << NumberedPdf(4, 5);
  ASSERT_NE(PageImageSource(), nullptr);
  TExportProducer* running = nullptr;
  bool stopped = false;
  const TStopAtThumbnails stop(*PageImageSource(), [&] {
    stopped = true;
    running->CancelExport();  // as SIGTERM and Ctrl-C do
  });
  const bool converted = ExportHtml(newer, [&running](TExportProducer& AProducer) { running = &AProducer; });
  EXPECT_TRUE(stopped) << "the export reached its thumbnails";
  EXPECT_FALSE(converted);
  EXPECT_EQ(OutputSetFiles(Out), older) << "the older files stay byte for byte, and nothing new is added";
  EXPECT_TRUE(OutputSetHidden(Out).empty());
}

// A killed export leaves its staged files and its temporary folder; the next export into the same folder
// with the same temporary directory removes them, and keeps those of a process that runs.
TEST_F(ExportOutputSet, WhatAKilledExportLeftGoesWithTheNextOne) {
  const ScopedTempDir temp("output_set_tmp");
  // This process runs on: its temporary folder and its staged file, made before, stay.
  const fs::path myFolder = fs::path(StringToUTF8(ProcessTempFolder())).parent_path();
  fs::create_directories(Out);
  const TReplacingFile mine(UTF8ToString((Out / "mine.txt").string()));
  const std::string myStaged = fs::path(StringToUTF8(mine.GetFileName())).filename().string();
  const std::string myOwner = myStaged.substr(std::string(".mine.txt.").size(), 12);
  const fs::path doc = Write("long.pdf", NumberedPdf(300, 30));
  const pid_t killed = SpawnProgram({VELLICOR_PROGRAM, "--export", "--quiet", "--format", "html", "-o", Out.string(),
                                     doc.string()});
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(WaitUntil([&] { return OutputSetHidden(Out).size() > 2; }, std::chrono::seconds(120)));
  kill(killed, SIGKILL);
  ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
  ASSERT_GT(OutputSetHidden(Out).size(), 2u) << "the killed export's staged files beside this process's";
  ASSERT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2)
      << "the killed process's temporary folder beside this one's";
  const TProgramResult next = RunProgram({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format",
                                          "html", "--pages", "1-2", "-o", Out.string(), doc.string()},
                                         true);
  EXPECT_EQ(next.ExitCode, 0) << next.Output;
  EXPECT_EQ(OutputSetHidden(Out), (std::vector<std::string>{myStaged, ".vellicor-" + myOwner + ".lock"}))
      << "no staged file of the killed export is left; this process's staged file and its lock stay";
  std::vector<fs::path> temporary;
  for (const auto& entry : fs::directory_iterator(temp.path())) temporary.push_back(entry.path());
  EXPECT_EQ(temporary, std::vector<fs::path>{myFolder}) << "only the running process's folder is left";
  RemoveProcessTempFolders();
}

}  // namespace
}  // namespace vl::test
