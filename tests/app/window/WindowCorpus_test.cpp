// The corpus through the window, in shards: every PDF is added to the list, counted and exported to
// text with no crash or hang; the counts agree with pdfinfo and the files with `vellicor --export`.
#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "ExportCommand.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "export/pipeline/ExportFormats.h"
#include "platform/KV_Classes.h"
#include "ui/DocumentGrid.h"
#include "ui/DocumentsFrame.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"
#include "ui/PasswordDialog.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::Native;

constexpr int kWindowCorpusShards = 8;
// A document converts within this time, or the export counts as hung.
constexpr std::chrono::seconds kPerFileLimit{60};

class WindowCorpusShard : public ::testing::TestWithParam<int> {
 protected:
  WindowCorpusShard()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir("window_corpus_" + std::to_string(GetParam()))),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()) {
    TFrameExport::SetAnimationsEnabled(false);
    RegisterExportFormats();
    for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
    RegisterFormatFrames();
  }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  test::TExportQuestionDismisser dismiss_export_question_;
};

TEST_P(WindowCorpusShard, EveryFileIsCountedAndExportedAsTheCommandDoes) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  const std::vector<fs::path> files = test::CorpusShard(GetParam(), kWindowCorpusShards);
  const fs::path out = dir_ / "window", cmd = dir_ / "cmd";
  fs::create_directories(out);
  {
    // The command's settings: scanned pages are not asked about.
    TVellicorConfiguration stored;
    stored.Initialize();
    stored.GetFormatOptions().FLastOptionsFormat = TPdfOutputFormat::ofTxt;
    stored.GetExportOptions().FPromptOCRScans = false;
    stored.GetExportOptions().SetOutputDir(Native(out));
    stored.Save();
  }
  TVellicorConfiguration config;
  TFormMain window(config);
  TDocumentGrid& grid = window.GetDocumentsFrame().GetDocumentGrid();
  // Corpus files may share a name in different folders: the list keeps each path once.
  std::vector<UnicodeString> paths;
  for (const fs::path& file : files) paths.push_back(Native(file));
  grid.Add(paths);
  test::WaitUntil([&grid] { return grid.CountsDone(); }, kPerFileLimit * static_cast<int>(files.size()));
  ASSERT_TRUE(grid.CountsDone()) << "the page counts hang";
  QApplication::processEvents();  // a worker that has ended may not have handed its counts over yet

  int64_t counted = 0, comparable = 0;
  for (const fs::path& file : files) {
    const int info = test::ReferencePageCount(file);
    if (info < 0) continue;
    ++comparable;
    const int32_t row = grid.IndexOf(Native(file));
    const int32_t ours = row < 0 ? -2 : grid.GetDocuments().GetItem(row)->GetPageCount();
    counted += ours == info;
    EXPECT_EQ(ours, info) << file;
  }

  // Encrypted documents are asked for a password, which nobody knows here.
  test::TQuestionAnswerer<TPasswordDlgForm> passwords(
      [](TPasswordDlgForm& AForm) { QTest::keyClick(&AForm.GetEditPassword(), Qt::Key_Escape); });
  QTest::keyClick(&window, Qt::Key_F9);
  test::AwaitWindowExport(window, kPerFileLimit * static_cast<int>(files.size()));
  ASSERT_EQ(window.GetButtonStartExport().text(), QStringLiteral("Exportieren")) << "the export hangs";
  std::vector<std::string> command = {VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "no", "-o", cmd.string()};
  for (const fs::path& file : files) command.push_back(file.string());
  test::RunProgram(command, true, "/dev/null");

  int64_t equal = 0;
  for (const fs::path& file : files) {
    const std::string name = file.stem().string() + ".txt";
    const bool in_window = fs::exists(out / name), in_command = fs::exists(cmd / name);
    const bool same = in_window == in_command &&
                      (!in_window || ReadFileBytes(Native(out / name)) == ReadFileBytes(Native(cmd / name)));
    equal += same;
    EXPECT_TRUE(same) << file;
  }
  const auto total = static_cast<int64_t>(files.size());
  std::printf("shard %d: page counts: %lld of %lld agree with pdfinfo\n", GetParam(), static_cast<long long>(counted),
              static_cast<long long>(comparable));
  std::printf("shard %d: window exports: %lld of %lld files equal\n", GetParam(), static_cast<long long>(equal),
              static_cast<long long>(total));
  if (const auto sums =
          test::SummedShardFigures("window-corpus", GetParam(), kWindowCorpusShards, {counted, comparable, equal, total})) {
    const std::vector<int64_t>& t = *sums;
    std::printf("page counts: %lld of %lld agree with pdfinfo\nwindow exports: %lld of %lld files equal\n",
                static_cast<long long>(t[0]), static_cast<long long>(t[1]), static_cast<long long>(t[2]),
                static_cast<long long>(t[3]));
  }
  EXPECT_EQ(counted, comparable);
  EXPECT_EQ(equal, total);
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, WindowCorpusShard, ::testing::Range(0, kWindowCorpusShards));

}  // namespace
}  // namespace vl
