// The four documents of known words, exported in the window in page layout and in text flow: every
// file is the command's, and as many of the source's words come back.
#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "ExportCommand.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "app/TextGroundTruthDocuments.h"
#include "export/pipeline/ExportFormats.h"
#include "platform/KV_Classes.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::Native;

// How many of the source's words the text holds, each as often as the source has it.
size_t SourceWordsFound(const std::vector<std::string>& ASource, const std::string& AText) {
  std::map<std::string, int> left;
  // Counts how often each word occurs in the exported text; the loop below uses these counts up.
  for (const std::string& word : test::Words(AText)) ++left[word];
  size_t found = 0;
  // The old count is tested before it is lowered, and a word missing from the text starts at 0, so
  // it is not found. With the source "a a b" and the text "a b b", the first a and the b are found
  // but the second a is not: 2. Order and surplus words play no part.
  for (const std::string& word : ASource)
    if (left[word]-- > 0) ++found;
  return found;
}

class WindowGroundTruthTest : public ::testing::Test {
 protected:
  // dir_ is declared before config_env_, which needs its path. Settings are thus kept in the
  // scratch folder before the first configuration is created.
  WindowGroundTruthTest()
      : application_(test::TestApplication()),
        dir_(test::ScratchDir("window_groundtruth")),
        config_env_("XDG_CONFIG_HOME", (dir_ / "config").c_str()) {
    TFrameExport::SetAnimationsEnabled(false);
    RegisterExportFormats();
    for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
    RegisterFormatFrames();
  }

  // The window's text export of the files in the mode, in UTF-8, into dir_/window/<mode>.
  void WindowExport(const std::vector<fs::path>& AFiles, TTxtDocumentType AMode, const fs::path& AOut) {
    fs::create_directories(AOut);
    {
      // Saved and closed before the window's own configuration is created below, so the window
      // learns the mode, encoding and folder from the settings file alone.
      TVellicorConfiguration stored;
      stored.Initialize();
      // Makes the window open on the text format, so no button has to be clicked.
      stored.GetFormatOptions().FLastOptionsFormat = TPdfOutputFormat::ofTxt;
      stored.GetFormatOptions().FTxtOptions.FOptions.FDocumentType = AMode;
      // Has to match the "--encoding utf8" of CommandExport, as the two outputs are compared byte
      // for byte.
      stored.GetFormatOptions().FTxtOptions.FOptions.FEncoding = TTxtCharacterEncoding::teUTF8;
      stored.GetExportOptions().SetOutputDir(Native(AOut));
      stored.Save();
    }
    TVellicorConfiguration config;
    TFormMain window(config);
    // All files go into one window and are converted by a single export, just as the command gets
    // them in a single call.
    for (const fs::path& file : AFiles) window.OpenFileEvent(Native(file));
    test::RunWindowExport(window);
    ASSERT_NE(window.GetExportFrame(), nullptr);
    EXPECT_FALSE(window.GetExportFrame()->GetFailed()) << StringToUTF8(window.GetExportFrame()->GetErrorMsg());
  }

  // AMode is the flag's word for the mode that WindowExport takes as an enum value; the test's
  // table of modes keeps the two together.
  void CommandExport(const std::vector<fs::path>& AFiles, const std::string& AMode, const fs::path& AOut) {
    std::vector<std::string> command = {VELLICOR_PROGRAM, "--export", "--quiet", "--encoding", "utf8", "--mode",
                                        AMode, "-o", AOut.string()};
    for (const fs::path& file : AFiles) command.push_back(file.string());
    const test::TProgramResult run = test::RunProgram(command, true);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
  }

  QApplication& application_;
  fs::path dir_;
  test::ScopedEnv config_env_;
  test::TExportQuestionDismisser dismiss_export_question_;
};

TEST_F(WindowGroundTruthTest, groundtruth_window_exports_equal_the_command) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  // The order matters: docs[i], made[i] and pdfs[i] are the same document throughout the test.
  const test::TSourceDocument docs[] = {test::MonospacedDocument(), test::HeadingsDocument(),
                                        test::TwoColumnPagesDocument(), test::TitledSectionDocument()};
  std::vector<test::TLibreOfficeJob> jobs;
  for (const test::TSourceDocument& doc : docs) jobs.push_back({doc.Fodt, "fodt", "pdf"});
  const std::vector<fs::path> made = test::LibreOfficeConvertAll(jobs);
  std::vector<fs::path> pdfs;
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_FALSE(made[i].empty()) << "LibreOffice made no PDF";
    // Numbered names, document1.pdf for i = 0, keep the stems distinct. Each stem names the text
    // file looked up later, here document1.txt.
    pdfs.push_back(dir_ / ("document" + std::to_string(i + 1) + ".pdf"));
    fs::copy_file(made[i], pdfs.back());
  }
  int equal = 0, files = 0;
  size_t window_words = 0, command_words = 0, source_words = 0;
  // The enum value sets the window's mode; the string is both the command's flag and the name of
  // the output folder.
  const std::pair<TTxtDocumentType, std::string> modes[] = {{TTxtDocumentType::txtLayout, "layout"},
                                                            {TTxtDocumentType::txtTextFlow, "flow"}};
  for (const auto& mode : modes) {
    WindowExport(pdfs, mode.first, dir_ / "window" / mode.second);
    CommandExport(pdfs, mode.second, dir_ / "cmd" / mode.second);
    for (size_t i = 0; i < pdfs.size(); ++i) {
      const std::string name = pdfs[i].stem().string() + ".txt";
      const fs::path ours = dir_ / "window" / mode.second / name, theirs = dir_ / "cmd" / mode.second / name;
      // A missing file is read as empty text, so the remaining files are still compared and
      // counted.
      const std::string window = fs::exists(ours) ? ReadFileBytes(Native(ours)) : std::string();
      const std::string command = fs::exists(theirs) ? ReadFileBytes(Native(theirs)) : std::string();
      ++files;
      // Empty text does not count as equal, or a file missing on both sides would pass.
      const bool same = !window.empty() && window == command;
      equal += same;
      EXPECT_TRUE(same) << mode.second << " " << name;
      window_words += SourceWordsFound(docs[i].Words, window);
      command_words += SourceWordsFound(docs[i].Words, command);
      // Each document's words are added once per mode, since each mode has its own export to
      // search.
      source_words += docs[i].Words.size();
    }
  }
  std::cout << "window exports: " << equal << " of " << files << " files equal to vellicor --export\n";
  std::cout << "words: " << window_words << " of " << source_words << " agree with the source (the command: "
            << command_words << ")\n";
  // Four documents in two modes make 8 files; a change to either list changes this number.
  EXPECT_EQ(equal, 8);
  // The window is held to the command's count, not to the source's. Words that both lose show up
  // only in the printed figures.
  EXPECT_EQ(window_words, command_words);
}

}  // namespace
}  // namespace vl
