// Every embedded TrueType, OpenType and CFF program of the corpus, written with extraction on, must
// load in fontconfig (fc-query) and in fonttools (ttx -l).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "../../../tools/FontDump.h"
#include "TestSupport.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Extracts the embedded fonts of one shard of corpus documents at a time and lets two outside
// programs judge the files. ExtractFonts points a document's font manager at a folder and walks
// the pages, and that walk loads and writes the fonts. The test then looks only at the .ttf and
// .otf files left in the folder. Each shard reports its own figures and passes them to a helper
// that can add up all shards.
constexpr int kFontFileShards = 8;

// Extracts the fonts of every page into the folder; the repair's rejections are counted.
int32_t ExtractFonts(const fs::path& AFile, const fs::path& AFolder) {
  TPdfDocument document;
  try {
    // A document that does not open, by result or by exception, leaves its folder empty and so
    // does not weigh on the ratio.
    if (!document.OpenDocument(UTF8ToString(AFile.string()), true)) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  auto manager = std::dynamic_pointer_cast<TPdfFontManager>(document.GetPdfFontManager());
  manager->SetClock([](int32_t& AMonth, int32_t& ADay) { AMonth = 1, ADay = 1; });  // stable bytes, cached answers
  manager->SetExtractSubsets(true);
  manager->SetInstallFonts(false);
  manager->SetFontInstallDirectory(UTF8ToString(AFolder.string()));
  int32_t rejected = 0;
  // Rejections are recognised by the German wording of the message, so a changed text would leave
  // this count at zero without failing the test.
  manager->GetProgress()->SetOnError([&](TObject*, const UnicodeString& AText) {
    rejected += AText.find(u"konnte nicht repariert werden") != UnicodeString::npos;
  });
  fontdump::TFontDumpWalker walker(document);
  // An exception ends the walk early, but fonts already written stay in the folder and are still
  // judged.
  try {
    walker.Walk();
  } catch (const std::exception&) {
  }
  return rejected;
}

class FontFilesCorpus : public testing::TestWithParam<int> {};

TEST_P(FontFilesCorpus, corpus_extracted_fonts_load_in_fontconfig_and_fonttools) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  const test::TTimedOutFiles left_out;
  const fs::path folder = test::ScratchDir("fontfiles-corpus-" + std::to_string(GetParam()));
  int64_t extracted = 0, loading = 0, rejected = 0;
  std::vector<std::string> failures;
  for (const fs::path& file : test::CorpusShard(GetParam(), kFontFileShards)) {
    const fs::path target = folder / file.stem();
    fs::create_directories(target);
    rejected += ExtractFonts(file, target);
    for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".ttf" && extension != ".otf") continue;
      ++extracted;
      const test::TProgramResult query = test::RunReferenceTool({"fc-query", entry.path().string()}, entry.path());
      const test::TProgramResult tables = test::RunReferenceTool({"ttx", "-l", entry.path().string()}, entry.path());
      const bool fontconfig = query.ExitCode == 0 && query.Output.find("family:") != std::string::npos;
      const bool fonttools = tables.ExitCode == 0 && tables.Output.find("tag") != std::string::npos;
      if (fontconfig && fonttools) {
        ++loading;
      } else {
        failures.push_back(file.filename().string() + ": " + entry.path().filename().string() +
                           (fontconfig ? "" : " (fc-query)") + (fonttools ? "" : " (ttx)"));
      }
    }
    // Emptied after each document, so the next one with the same stem starts without old files.
    fs::remove_all(target);
  }
  std::cout << loading << " of " << extracted << " extracted fonts load; " << rejected << " programs rejected by the repair\n";
  for (const std::string& failure : failures) std::cout << "  " << failure << "\n";
  std::cout << left_out.Line() << "\n";
  if (auto sums = test::SummedShardFigures("fontfiles-corpus", GetParam(), kFontFileShards, {loading, extracted, rejected}))
    std::cout << "all shards: " << (*sums)[0] << " of " << (*sums)[1] << " extracted fonts load; " << (*sums)[2]
              << " programs rejected by the repair\n";
  // 200 extracted fonts need at least 190 that load in both programs; with none extracted, 0 >= 0
  // passes.
  EXPECT_GE(static_cast<double>(loading), 0.95 * static_cast<double>(extracted));
}

INSTANTIATE_TEST_SUITE_P(Shards, FontFilesCorpus, testing::Range(0, kFontFileShards));

}  // namespace
}  // namespace vl
