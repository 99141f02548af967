// The text export against pdftotext, one process per file for both, side by side in rounds: in page
// layout and in text flow over the corpus files pdftotext converts, two-column documents of 240 and
// 1,000 pages and 1,000 pages of the corpus's longest document repeated; the corpus files with both
// programs pinned to one processor (processor and wall time); the start of a process on a one-page file
// without fonts, and a page holding a very large image against the same page without it.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "render/RenderPage.h"

namespace {

namespace fs = std::filesystem;
using vl::test::RunProgram;

constexpr int kRounds = 3;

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

// AWidth x AHeight grey samples of one value, Flate-compressed row by row.
std::string OneColourSamples(int AWidth, int AHeight) {
  z_stream zip{};
  deflateInit(&zip, Z_BEST_COMPRESSION);
  const std::string row(static_cast<size_t>(AWidth), '\x80');
  std::string out, chunk(1 << 16, '\0');
  for (int y = 0; y < AHeight; ++y) {
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    zip.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == AHeight ? Z_FINISH : Z_NO_FLUSH;
    do {
      zip.next_out = reinterpret_cast<Bytef*>(chunk.data());
      zip.avail_out = static_cast<uInt>(chunk.size());
      deflate(&zip, flush);
      out.append(chunk.data(), chunk.size() - zip.avail_out);
    } while (zip.avail_out == 0);
  }
  deflateEnd(&zip);
  return out;
}

// A line of text, and a 20,000 x 20,000 image of one colour when asked for.
std::string TextPagePdf(bool AWithImage) {
  std::string content = "BT /F1 12 Tf 72 720 Td (A page with a large image below) Tj ET\n";
  if (AWithImage) content += "q 400 0 0 400 100 100 cm /Im1 Do Q\n";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 << /Type /Font /Subtype "
      "/Type1 /BaseFont /Helvetica >> >> /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
      vl::test::StreamObject("", content)};
  if (AWithImage)
    objects.push_back(vl::test::StreamObject(
        "/Type /XObject /Subtype /Image /Width 20000 /Height 20000 /ColorSpace /DeviceGray /BitsPerComponent 8 "
        "/Filter /FlateDecode",
        OneColourSamples(20000, 20000)));
  return vl::test::BuildPdf(objects);
}

struct TTxtBenchInput {
  // The generated files and the outputs go with the run.
  ~TTxtBenchInput() {
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }
  fs::path Dir;
  std::vector<fs::path> CorpusHalf;
  std::vector<std::pair<std::string, fs::path>> Long;  // the long documents by name
  fs::path LargeImage, WithoutImage, NoFonts;
};

int PageCount(const fs::path& AFile) {
  const std::string info = RunProgram({"pdfinfo", AFile.string()}).Output;
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// APages pages of the longest of AFiles, repeated; empty when qpdf makes none.
fs::path RepeatedPages(const std::vector<fs::path>& AFiles, int APages, const fs::path& AOut) {
  fs::path longest;
  int most = 0;
  for (const fs::path& file : AFiles)
    if (const int pages = PageCount(file); pages > most) {
      most = pages;
      longest = file;
    }
  if (most == 0) return {};
  const fs::path whole = AOut.string() + ".whole.pdf";
  std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
  for (int pages = 0; pages < APages; pages += most) command.push_back(longest.string());
  command.insert(command.end(), {"--", whole.string()});
  // qpdf's exit code 3 means warnings only.
  const auto made = [](const std::vector<std::string>& ACommand) {
    const int code = RunProgram(ACommand).ExitCode;
    return code == 0 || code == 3;
  };
  const std::vector<std::string> cut = {"qpdf", whole.string(), "--pages", ".", "1-" + std::to_string(APages), "--",
                                        AOut.string()};
  if (!made(command) || !made(cut)) return {};
  return AOut;
}

fs::path WriteInput(const fs::path& ADir, const std::string& AName, const std::string& APdf) {
  std::ofstream(ADir / AName, std::ios::binary) << APdf;
  return ADir / AName;
}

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
        in.CorpusHalf.push_back(file);
    }
    in.Long = {{"240 pages", WriteInput(in.Dir, "two-columns-240.pdf", TwoColumnPdf(240))},
               {"1,000 pages", WriteInput(in.Dir, "two-columns-1000.pdf", TwoColumnPdf(1000))}};
    if (const fs::path repeated = RepeatedPages(in.CorpusHalf, 1000, in.Dir / "corpus-1000.pdf"); !repeated.empty())
      in.Long.emplace_back("1,000 corpus pages", repeated);
    in.LargeImage = WriteInput(in.Dir, "large-image.pdf", TextPagePdf(true));
    in.WithoutImage = WriteInput(in.Dir, "without-image.pdf", TextPagePdf(false));
    in.NoFonts = WriteInput(in.Dir, "no-fonts.pdf", vl::test::OnePagePdf("0 0 100 50 re f"));
    return in;
  }();
  return input;
}

std::vector<std::string> OurCommand(const fs::path& AFile, bool AFlow, const fs::path& AOut) {
  return {VELLICOR_PROGRAM, "--export", "--quiet",  "--overwrite",       "yes",         "--encoding", "utf8",
          "--mode",         AFlow ? "flow" : "layout", "-o", AOut.string(), AFile.string()};
}

std::vector<std::string> TheirCommand(const fs::path& AFile, bool AFlow, const fs::path& AOut) {
  std::vector<std::string> command = {"pdftotext", "-cropbox"};
  if (!AFlow) command.push_back("-layout");
  command.insert(command.end(), {"-enc", "UTF-8", AFile.string(), (AOut / "reference.txt").string()});
  return command;
}

struct TSideBySide {
  double Ours = 1e30, Theirs = 1e30;
  double Ratio() const { return Ours / Theirs; }
};

// The best wall time of each program over the rounds, ours and theirs taking turns.
TSideBySide BestOfRounds(const std::vector<fs::path>& AFiles, bool AFlow, int ARepeats = 1) {
  const fs::path out = Inputs().Dir / (AFlow ? "flow" : "layout");
  fs::create_directories(out);
  TSideBySide best;
  for (int round = 0; round < kRounds; ++round) {
    double ours = 0, theirs = 0;
    for (int repeat = 0; repeat < ARepeats; ++repeat)
      for (const fs::path& file : AFiles) {
        ours += bench::RunSeconds(OurCommand(file, AFlow, out));
        theirs += bench::RunSeconds(TheirCommand(file, AFlow, out));
      }
    best.Ours = std::min(best.Ours, ours);
    best.Theirs = std::min(best.Theirs, theirs);
  }
  return best;
}

void CompareMode(benchmark::State& state, bool AFlow) {
  const TTxtBenchInput& in = Inputs();
  const char* mode = AFlow ? "text flow" : "layout";
  TSideBySide corpus;
  std::vector<TSideBySide> documents(in.Long.size());
  for (auto _ : state) {
    corpus = BestOfRounds(in.CorpusHalf, AFlow);
    for (size_t i = 0; i < in.Long.size(); ++i) documents[i] = BestOfRounds({in.Long[i].second}, AFlow);
  }
  state.counters["corpus_ratio"] = corpus.Ratio();
  std::printf("%s, corpus half: %.2fx pdftotext (%zu files, %.2f s against %.2f s)\n", mode, corpus.Ratio(),
              in.CorpusHalf.size(), corpus.Ours, corpus.Theirs);
  for (size_t i = 0; i < in.Long.size(); ++i) {
    state.counters[in.Long[i].first] = documents[i].Ratio();
    std::printf("%s, %s: %.2fx pdftotext (%.2f s against %.2f s)\n", mode, in.Long[i].first.c_str(),
                documents[i].Ratio(), documents[i].Ours, documents[i].Theirs);
  }
}

// The first processor the benchmark may run on.
int FirstProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return cpu;
  return 0;
}

std::vector<std::string> OnOneProcessor(std::vector<std::string> ACommand) {
  ACommand.insert(ACommand.begin(), {"taskset", "-c", std::to_string(FirstProcessor())});
  return ACommand;
}

// Both programs pinned to one processor, where the parts of a long document cannot run side by side:
// the best round's processor and wall times, ours and theirs taking turns.
void CompareOnOneProcessor(benchmark::State& state, bool AFlow) {
  const TTxtBenchInput& in = Inputs();
  const fs::path out = in.Dir / "one-processor";
  fs::create_directories(out);
  TSideBySide cpu, wall;
  for (auto _ : state)
    for (int round = 0; round < kRounds; ++round) {
      TSideBySide roundCpu{0, 0}, roundWall{0, 0};
      for (const fs::path& file : in.CorpusHalf) {
        const bench::TRunCost ours = bench::RunCost(OnOneProcessor(OurCommand(file, AFlow, out)));
        const bench::TRunCost theirs = bench::RunCost(OnOneProcessor(TheirCommand(file, AFlow, out)));
        roundCpu.Ours += ours.CpuSeconds;
        roundCpu.Theirs += theirs.CpuSeconds;
        roundWall.Ours += ours.Seconds;
        roundWall.Theirs += theirs.Seconds;
      }
      cpu = {std::min(cpu.Ours, roundCpu.Ours), std::min(cpu.Theirs, roundCpu.Theirs)};
      wall = {std::min(wall.Ours, roundWall.Ours), std::min(wall.Theirs, roundWall.Theirs)};
    }
  state.counters["cpu_ratio"] = cpu.Ratio();
  state.counters["wall_ratio"] = wall.Ratio();
  std::printf("%s on one processor, corpus half: processor time %.2fx pdftotext (%.2f s against %.2f s), wall "
              "%.2fx (%.2f s against %.2f s)\n",
              AFlow ? "text flow" : "layout", cpu.Ratio(), cpu.Ours, cpu.Theirs, wall.Ratio(), wall.Ours, wall.Theirs);
}

void BM_TxtLayoutOnOneProcessor(benchmark::State& state) { CompareOnOneProcessor(state, false); }
void BM_TxtFlowOnOneProcessor(benchmark::State& state) { CompareOnOneProcessor(state, true); }

// The best run of each of the two files in the mode, taking turns.
void CompareLargeImage(bool AFlow, double& ARatio, long& AExtraKiB) {
  const TTxtBenchInput& in = Inputs();
  const fs::path out = in.Dir / "image";
  fs::create_directories(out);
  bench::TRunCost with{1e30, 0}, without{1e30, 0};
  for (int round = 0; round < kRounds; ++round) {
    const bench::TRunCost a = bench::RunCost(OurCommand(in.LargeImage, AFlow, out));
    const bench::TRunCost b = bench::RunCost(OurCommand(in.WithoutImage, AFlow, out));
    with = {std::min(with.Seconds, a.Seconds), std::max(with.PeakKiB, a.PeakKiB)};
    without = {std::min(without.Seconds, b.Seconds), std::max(without.PeakKiB, b.PeakKiB)};
  }
  ARatio = with.Seconds / without.Seconds;
  AExtraKiB = with.PeakKiB - without.PeakKiB;
}

void BM_TxtLayoutAgainstPdftotext(benchmark::State& state) { CompareMode(state, false); }
void BM_TxtFlowAgainstPdftotext(benchmark::State& state) { CompareMode(state, true); }

// The goal: at most twice the time of the page without the image, and at most 64 MiB more memory.
void BM_TxtLargeImage(benchmark::State& state) {
  double layout = 0, flow = 0;
  long layoutKiB = 0, flowKiB = 0;
  for (auto _ : state) {
    CompareLargeImage(false, layout, layoutKiB);
    CompareLargeImage(true, flow, flowKiB);
  }
  state.counters["flow_ratio"] = flow;
  state.counters["flow_extra_MiB"] = static_cast<double>(flowKiB) / 1024;
  std::printf("large image: text flow %.2fx the page without it, %+.1f MiB; layout %.2fx, %+.1f MiB\n", flow,
              static_cast<double>(flowKiB) / 1024, layout, static_cast<double>(layoutKiB) / 1024);
}

// A process's start and end: a one-page file without fonts, ten conversions a round.
void BM_TxtStartUp(benchmark::State& state) {
  TSideBySide startUp;
  for (auto _ : state) startUp = BestOfRounds({Inputs().NoFonts}, false, 10);
  state.counters["ratio"] = startUp.Ratio();
  std::printf("start-up: %.2fx pdftotext (a page without fonts, %.1f ms against %.1f ms)\n", startUp.Ratio(),
              startUp.Ours * 100, startUp.Theirs * 100);
}

BENCHMARK(BM_TxtLayoutAgainstPdftotext)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TxtFlowAgainstPdftotext)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TxtLayoutOnOneProcessor)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TxtFlowOnOneProcessor)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TxtLargeImage)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TxtStartUp)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
