// The DXF export over the corpus through the program, in R12 and R2004 with filled areas: no crash,
// hang or sanitizer report, every written drawing loads in ezdxf, and LibreOffice Draw converts the
// first drawing of every sample file.
#include <gtest/gtest.h>

#include <cstdio>

#include "DxfTestSupport.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int DxfCorpusShards = 6;
// The first pages of each file: the walk looks for faults of the writer, which show on any page.
constexpr const char* DxfCorpusPages = "1-2";

class DxfExportCorpus : public ::testing::TestWithParam<int> {};

TEST_P(DxfExportCorpus, corpus_drawings_load_in_ezdxf) {
  VL_SKIP_WITHOUT_CORPUS();
  const fs::path out = ScratchDir("dxf_corpus_" + std::to_string(GetParam()));
  std::vector<fs::path> drawings;
  std::vector<TLibreOfficeJob> samples;
  int64_t failed = 0, crashed = 0;
  for (const fs::path& file : CorpusShard(GetParam(), DxfCorpusShards)) {
    for (const char* version : {"r12", "r2004"}) {
      const fs::path dir = out / (file.stem().string() + "_" + version);
      fs::create_directories(dir);
      const TProgramResult run = RunDxfExport(file, dir, {"--spec", version, "--fill-draw", "full", "--pages",
                                                          DxfCorpusPages, "--quiet"});
      // 1 is an error reported for the file; anything else is a crash or a sanitizer report.
      const bool sanitizer = run.Output.find("Sanitizer") != std::string::npos ||
                             run.Output.find("runtime error:") != std::string::npos;
      if ((run.ExitCode != 0 && run.ExitCode != 1) || sanitizer) {
        ++crashed;
        ADD_FAILURE() << file << " " << version << " exit " << run.ExitCode << "\n" << run.Output.substr(0, 2000);
      }
      failed += run.ExitCode == 1 && !sanitizer;
      const std::vector<fs::path> written = DxfFilesIn(dir);
      drawings.insert(drawings.end(), written.begin(), written.end());
      if (std::string(version) == "r2004" && file.parent_path().filename() == "py-pdf-sample-files" && !written.empty())
        samples.push_back({ReadFileBytes(written.front()), "dxf", "pdf"});
    }
  }
  int64_t loaded = 0;
  for (const nlohmann::json& drawing : ReadDrawings(drawings)) {
    const bool clean = LoadsCleanly(drawing) && drawing.value("ascii", false);
    loaded += clean;
    if (!clean) ADD_FAILURE() << drawing.dump().substr(0, 2000);
  }
  int64_t converted = 0;
  if (HaveLibreOffice())
    for (const fs::path& pdf : LibreOfficeConvertAll(samples)) converted += !pdf.empty() && fs::exists(pdf);
  const auto sums = SummedShardFigures("dxf_corpus", GetParam(), DxfCorpusShards,
                                       {static_cast<int64_t>(drawings.size()), loaded, failed, crashed,
                                        static_cast<int64_t>(samples.size()), converted});
  if (!sums) return;
  const std::vector<int64_t>& s = *sums;
  std::printf("dxf: %lld of %lld files load; %lld conversions failed with an error, %lld crashed\n", (long long)s[1],
              (long long)s[0], (long long)s[2], (long long)s[3]);
  std::printf("LibreOffice Draw: %lld of %lld convert\n", (long long)s[5], (long long)s[4]);
  EXPECT_EQ(s[1], s[0]);
  EXPECT_EQ(s[3], 0);
  if (HaveLibreOffice()) EXPECT_EQ(s[5], s[4]);
}

INSTANTIATE_TEST_SUITE_P(Shards, DxfExportCorpus, ::testing::Range(0, DxfCorpusShards));

}  // namespace
}  // namespace vl::test
