// The text export against pdftotext, one process per file for both, in page layout and in text
// flow: the corpus files pdftotext converts and a 200-page two-column document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "render/RenderPage.h"

namespace {

namespace fs = std::filesystem;
using vl::test::RunProgram;

// Two columns of Helvetica lines on every page.
std::string TwoColumnPdf(int APages) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  int word = 0;
  for (int page = 0; page < APages; ++page) {
    const size_t pageObject = objects.size() + 1;
    kids += std::to_string(pageObject) + " 0 R ";
    std::string content;
    for (int column : {72, 320}) {
      content += "BT /F1 10 Tf " + std::to_string(column) + " 770 Td 12 TL\n";
      for (int line = 0; line < 58; ++line) {
        content += "(";
        for (int w = 0; w < 5; ++w) content += "wort" + std::to_string(word++) + " ";
        content += ") Tj T*\n";
      }
      content += "ET\n";
    }
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type "
                      "/Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >> /Contents " +
                      std::to_string(pageObject + 1) + " 0 R >>");
    objects.push_back(vl::test::StreamObject("", content));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + " >>";
  return vl::test::BuildPdf(objects);
}

struct TTxtBenchInput {
  std::vector<fs::path> Files;
  fs::path Dir;
};

const TTxtBenchInput& Inputs() {
  static const TTxtBenchInput input = [] {
    TTxtBenchInput in;
    in.Dir = fs::temp_directory_path() / ("bench_txt_" + std::to_string(getpid()));
    fs::create_directories(in.Dir);
    for (const fs::path& file : vl::test::CorpusPdfFiles()) {
      const std::string collection = file.parent_path().filename().string();
      if (collection != "py-pdf-sample-files" && collection != "pdfplumber-tests") continue;
      if (RunProgram({"pdftotext", "-cropbox", "-layout", "-enc", "UTF-8", file.string(), (in.Dir / "probe.txt").string()})
              .ExitCode == 0)
        in.Files.push_back(file);
    }
    const fs::path columns = in.Dir / "two-columns.pdf";
    std::ofstream(columns, std::ios::binary) << TwoColumnPdf(200);
    in.Files.push_back(columns);
    return in;
  }();
  return input;
}

double WallSeconds(const std::vector<std::vector<std::string>>& ACommands) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& command : ACommands) RunProgram(command);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CompareMode(benchmark::State& state, bool AFlow) {
  const TTxtBenchInput& in = Inputs();
  const fs::path out = in.Dir / (AFlow ? "flow" : "layout");
  std::vector<std::vector<std::string>> ours, theirs;
  for (const fs::path& file : in.Files) {
    ours.push_back({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--encoding", "utf8", "--mode",
                    AFlow ? "flow" : "layout", "-o", out.string(), file.string()});
    std::vector<std::string> reference = {"pdftotext", "-cropbox"};
    if (!AFlow) reference.push_back("-layout");
    reference.insert(reference.end(), {"-enc", "UTF-8", file.string(), (out / "reference.txt").string()});
    theirs.push_back(reference);
  }
  fs::create_directories(out);
  double bestOurs = 1e30, bestTheirs = 1e30;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      bestOurs = std::min(bestOurs, WallSeconds(ours));
      bestTheirs = std::min(bestTheirs, WallSeconds(theirs));
    }
  }
  state.counters["vellicor_s"] = bestOurs;
  state.counters["pdftotext_s"] = bestTheirs;
  std::printf("%s: %.2fx pdftotext (%zu files, %.2f s against %.2f s)\n", AFlow ? "text flow" : "layout",
              bestOurs / bestTheirs, in.Files.size(), bestOurs, bestTheirs);
}

void BM_TxtLayoutAgainstPdftotext(benchmark::State& state) { CompareMode(state, false); }
void BM_TxtFlowAgainstPdftotext(benchmark::State& state) { CompareMode(state, true); }

BENCHMARK(BM_TxtLayoutAgainstPdftotext)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TxtFlowAgainstPdftotext)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
