// The corpus's heaviest pages in every format: the ten pages with the largest content streams and the
// ten with the most painting operators (twenty pages in all), and a generated data sheet of thousands
// of soft masks under a curved clip, each converted alone by the program as a user runs it. Per format
// it prints the time and the peak memory against the text export of the same pages, and the worst
// page; BM_HeavySheet prints each format's time on the data sheet against the text export's and
// pdftotext's. --benchmark_filter picks formats (BM_HeavyPages/docx). BM_StopOnSigterm sends SIGTERM
// to exports of the heaviest page, of the data sheet and of a 1,000-page document while they run and
// prints how long each took to end, and with what status.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "platform/KV_Strings.h"
#include "render/HeavyPage.h"
#include "render/PS.CommandList.h"
#include "render/RenderPage.h"

namespace {

namespace fs = std::filesystem;

// Applies to each ranking separately: HeavyPages calls TakeLargest twice, which gives up to twenty
// corpus pages.
constexpr size_t kPagesPerMeasure = 10;
// A run past this is killed and counted at it.
constexpr double kRunLimitSeconds = 240;

// The benchmark's scratch folder, emptied once at its start.
const fs::path& Scratch() {
  static const fs::path dir = vl::test::ScratchDir("bench_heavy_pages");
  return dir;
}

// One page with the two measures it can be ranked by. Both measures stay 0 when the page could not
// be read, and BM_StopOnSigterm uses Page 0 to mean the whole document.
struct THeavyPage {
  fs::path File;
  int Page = 0;  // 1-based
  int64_t ContentBytes = 0;
  int64_t PaintingOperators = 0;
  std::string Name() const { return File.filename().string() + " p." + std::to_string(Page); }
};

// Tells operators that put marks on the page from those that only build paths, clip or change
// state. MeasurePages adds the result as 0 or 1.
bool IsPainting(vl::TPostScriptCommand ACommand) {
  using C = vl::TPostScriptCommand;
  switch (ACommand) {
    case C::psText: case C::psTextExt: case C::psTextNextLine: case C::psTextSpacing: case C::psFill:
    case C::psFillObsolete: case C::psFillEvenOdd: case C::psCloseStroke: case C::psStroke:
    case C::psCloseFillStroke: case C::psCloseFillEvenOddStroke: case C::psFillStroke: case C::psFillEvenOddStroke:
    case C::psSmoothShading: case C::psInvokeXObject: case C::psBeginImage:
      return true;
    default:
      return false;
  }
}

// Appends one record for each page that has a content stream. A file that does not open adds
// nothing, and an exception midway ends that file but keeps the pages already appended, so one
// damaged corpus file does not stop the benchmark.
void MeasurePages(const fs::path& AFile, std::vector<THeavyPage>& APages) {
  vl::TPdfDocument document;
  try {
    if (!document.OpenDocument(vl::UTF8ToString(AFile.string()), true) || !document.GetPages()) return;
    const int32_t count = document.GetPages()->GetPageCount();
    for (int32_t i = 0; i < count; ++i) {
      vl::TPdfObjPageAttributes* page = document.GetPages()->GetPageAttributes(i);
      vl::TPdfCustomContentStream* content = page ? page->GetPdfContentStream() : nullptr;
      if (!content) continue;
      // The page tree counts from 0, while the record and the --pages flag count from 1.
      THeavyPage measured{AFile, i + 1};
      if (vl::TMemoryStream* data = page->GetContentStream()) measured.ContentBytes = data->GetSize();
      if (vl::TPSObjectList* list = content->GetPostScriptList())
        for (int32_t c = 0; c < list->GetCount(); ++c)
          measured.PaintingOperators += IsPainting(list->GetItem(c)->GetPostScriptType());
      APages.push_back(measured);
      // Comes last because the stream and the command list belong to the page; by now only numbers
      // have been copied out of them.
      page->ClearContent();
    }
  } catch (const std::exception&) {
  }
}

// Sorts by whichever member AMeasure points to, largest first, with ties left in corpus order.
// APages is taken by value, so the caller's list is unchanged for the next ranking.
void TakeLargest(std::vector<THeavyPage> APages, int64_t THeavyPage::*AMeasure, std::vector<THeavyPage>& AChosen) {
  std::stable_sort(APages.begin(), APages.end(),
                   [AMeasure](const THeavyPage& a, const THeavyPage& b) { return a.*AMeasure > b.*AMeasure; });
  // The goal counts from what is already chosen, and pages chosen before are skipped without
  // counting. With 10 chosen the goal is 20; if 3 of the next ranking's top ten are already in,
  // the loop goes on to rank 13 or beyond. With too few pages it simply ends short of the goal.
  const size_t goal = AChosen.size() + kPagesPerMeasure;
  for (const THeavyPage& page : APages) {
    if (AChosen.size() >= goal) break;
    const bool taken = std::any_of(AChosen.begin(), AChosen.end(), [&page](const THeavyPage& c) {
      return c.File == page.File && c.Page == page.Page;
    });
    if (!taken) AChosen.push_back(page);
  }
}

// The data sheet of 3,600 soft-masked pictures under an outline of 4,096 curves.
const THeavyPage& HeavySheet() {
  // Written and measured on the first call only; later calls share the same file and record.
  static const THeavyPage sheet = [] {
    const fs::path file = Scratch() / "data-sheet.pdf";
    std::ofstream(file, std::ios::binary) << vl::test::HeavySoftMaskPagePdf();
    std::vector<THeavyPage> measured;
    MeasurePages(file, measured);
    // If the sheet cannot be measured, the record still names its page 1 with zero measures, so
    // the conversions have something to run.
    return measured.empty() ? THeavyPage{file, 1} : measured.front();
  }();
  return sheet;
}

// Chosen once, so every format converts the same pages in the same order and results can be
// matched by index. The order matters: pages by content size come first, then those by operator
// count, and the data sheet is last. BM_StopOnSigterm takes the front as the page with the largest
// content. Without a corpus the list holds the sheet alone.
const std::vector<THeavyPage>& HeavyPages() {
  static const std::vector<THeavyPage> chosen = [] {
    std::vector<THeavyPage> all, pages;
    for (const fs::path& file : vl::test::CorpusPdfFiles()) MeasurePages(file, all);
    TakeLargest(all, &THeavyPage::ContentBytes, pages);
    TakeLargest(all, &THeavyPage::PaintingOperators, pages);
    pages.push_back(HeavySheet());
    std::printf("heavy pages:\n");
    for (const THeavyPage& page : pages)
      std::printf("  %-70s %9lld bytes %8lld painting operators\n", page.Name().c_str(),
                  static_cast<long long>(page.ContentBytes), static_cast<long long>(page.PaintingOperators));
    return pages;
  }();
  return chosen;
}

// One way to run the export. Name becomes both the benchmark's suffix and its output folder under
// Scratch(), so it must be unique and fit for a folder name.
struct TConfiguration {
  std::string Name;
  std::vector<std::string> Flags;
};

// Plain text must stay first: TextCosts takes front() as the baseline, and BM_HeavySheet divides
// by the first entry's seconds.
const std::vector<TConfiguration>& Configurations() {
  static const std::vector<TConfiguration> all = {
      {"txt", {"--format", "txt"}},
      {"txt-flow", {"--format", "txt", "--mode", "flow"}},
      {"docx", {"--format", "docx"}},
      {"docx-columns", {"--format", "docx", "--mode", "columns"}},
      {"docx-textbox", {"--format", "docx", "--mode", "textbox"}},
      {"docx-flow", {"--format", "docx", "--mode", "flow"}},
      {"rtf", {"--format", "rtf"}},
      {"word2003-xml", {"--format", "word2003-xml"}},
      {"xlsx", {"--format", "xlsx"}},
      {"xlsx-tables", {"--format", "xlsx", "--mode", "tables"}},
      {"xls", {"--format", "xls"}},
      {"xls-grid", {"--format", "xls-grid"}},
      {"ppt", {"--format", "ppt"}},
      {"html", {"--format", "html"}},
      {"epub", {"--format", "epub"}},
      {"svg", {"--format", "svg"}},
      {"dxf", {"--format", "dxf"}},
      {"image", {"--format", "image"}},
      {"thumb", {"--format", "thumb"}},
  };
  return all;
}

// Converts a single page in its own process. The format's folder is emptied and made again before
// the process starts, so neither old output nor the cleanup enters the measured cost.
bench::TBoundedRunCost Convert(const TConfiguration& AConfiguration, const THeavyPage& APage) {
  const fs::path out = Scratch() / AConfiguration.Name;
  fs::remove_all(out);
  fs::create_directories(out);
  std::vector<std::string> command = {VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes"};
  command.insert(command.end(), AConfiguration.Flags.begin(), AConfiguration.Flags.end());
  command.insert(command.end(), {"--pages", std::to_string(APage.Page), "-o", out.string(), APage.File.string()});
  return bench::RunCostWithin(command, kRunLimitSeconds);
}

// Keeps one cost per page in the order of HeavyPages(), which lets BM_HeavyPages compare entry i
// of a format with entry i of the text export.
std::vector<bench::TBoundedRunCost> ConvertAll(const TConfiguration& AConfiguration) {
  std::vector<bench::TBoundedRunCost> costs;
  for (const THeavyPage& page : HeavyPages()) costs.push_back(Convert(AConfiguration, page));
  return costs;
}

// The text baseline is measured at the first request and then shared by every format, so a
// filtered run still gets it and a full run pays for it once.
const std::vector<bench::TBoundedRunCost>& TextCosts() {
  static const std::vector<bench::TBoundedRunCost> costs = ConvertAll(Configurations().front());
  return costs;
}

double MiB(long AKiB) { return static_cast<double>(AKiB) / 1024; }

void BM_HeavyPages(benchmark::State& state, const TConfiguration& AConfiguration) {
  // Fetched before the timed loop, so that the first format to run does not have the baseline's
  // conversions counted in its own time.
  const std::vector<bench::TBoundedRunCost>& text = TextCosts();
  std::vector<bench::TBoundedRunCost> costs;
  for (auto _ : state) costs = ConvertAll(AConfiguration);
  double seconds = 0, textSeconds = 0, worstRatio = 0, peakRatio = 0;
  size_t worst = 0, timedOut = 0;
  long peak = 0;
  for (size_t i = 0; i < costs.size(); ++i) {
    seconds += costs[i].Seconds;
    textSeconds += text[i].Seconds;
    timedOut += costs[i].TimedOut;
    // This ratio is per page, while time_ratio below divides the totals. Pages of 1 s and 4 s as
    // text that take 2 s and 4 s here give a worst ratio of 2.0 but a total ratio of 6 / 5 = 1.2.
    const double ratio = costs[i].Seconds / text[i].Seconds;
    if (ratio > worstRatio) worstRatio = ratio, worst = i;
    peak = std::max(peak, costs[i].PeakKiB);
    // The largest ratio and the largest peak are tracked apart and may come from different pages.
    peakRatio = std::max(peakRatio, static_cast<double>(costs[i].PeakKiB) / static_cast<double>(text[i].PeakKiB));
  }
  state.counters["time_ratio"] = seconds / textSeconds;
  state.counters["peak_ratio"] = peakRatio;
  state.counters["worst_s"] = costs[worst].Seconds;
  // The string built for the last argument is a temporary that lives until the printf call is
  // complete, so its c_str() stays valid while printing.
  std::printf("%-13s %6.2fx text time (%.1f s against %.1f s), peak up to %.2fx text's (largest %.0f MiB)%s\n",
              AConfiguration.Name.c_str(), seconds / textSeconds, seconds, textSeconds, peakRatio, MiB(peak),
              timedOut ? (", " + std::to_string(timedOut) + " run(s) killed at the limit").c_str() : "");
  std::printf("%-13s worst page %s: %.2f s, %.1fx text's %.2f s, %.0f MiB\n", "",
              HeavyPages()[worst].Name().c_str(), costs[worst].Seconds, worstRatio, text[worst].Seconds,
              MiB(costs[worst].PeakKiB));
  std::fflush(stdout);
}

// Every format on the data sheet: its time against the text export's and pdftotext's on it.
void BM_HeavySheet(benchmark::State& state) {
  // Called ahead of the loop so that generating and measuring the sheet stays out of the
  // benchmark's time.
  const THeavyPage& sheet = HeavySheet();
  std::vector<double> seconds(Configurations().size());
  double pdftotext = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < Configurations().size(); ++i) seconds[i] = Convert(Configurations()[i], sheet).Seconds;
    pdftotext = bench::RunSeconds({"pdftotext", sheet.File.string(), (Scratch() / "sheet.txt").string()});
  }
  std::printf("data sheet (%lld bytes, %lld painting operators), pdftotext %.2f s:\n",
              static_cast<long long>(sheet.ContentBytes), static_cast<long long>(sheet.PaintingOperators), pdftotext);
  double worst = 0;
  for (size_t i = 0; i < Configurations().size(); ++i) {
    // The first entry is the text export itself, with a ratio of 1, so the worst ratio never falls
    // below 1.
    worst = std::max(worst, seconds[i] / seconds.front());
    std::printf("  %-13s %6.2f s, %6.2fx the text export, %6.2fx pdftotext\n", Configurations()[i].Name.c_str(),
                seconds[i], seconds[i] / seconds.front(), seconds[i] / pdftotext);
  }
  state.counters["worst_text_ratio"] = worst;
  state.counters["text_pdftotext_ratio"] = seconds.front() / pdftotext;
  std::fflush(stdout);
}
BENCHMARK(BM_HeavySheet)->Iterations(1)->Unit(benchmark::kSecond);

// A thousand pages of two columns of numbered words.
fs::path LongDocument() {
  static const fs::path file = [] {
    // Objects are numbered by position, the entry at index n being object n + 1. The catalog is
    // object 1, and object 2 is an empty placeholder for the page tree, whose list of kids is
    // known only after the loop.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    int word = 0;
    for (int page = 0; page < 1000; ++page) {
      // Each page takes two objects, the page and then its content. With two entries present the
      // first page becomes object 3 and names object 4 as its contents; the next pair is 5 and 6.
      // Pushing anything between the two would break these references.
      kids += std::to_string(objects.size() + 1) + " 0 R ";
      std::string content;
      for (int column : {72, 320}) {
        content += "BT /F1 10 Tf " + std::to_string(column) + " 770 Td 12 TL\n";
        // The first baseline is at 770 and the leading is 12, so the 58th line sits at 770 - 57 *
        // 12 = 86, still on the 842-point page.
        for (int line = 0; line < 58; ++line) content += "(" + bench::NumberedWords("wort", word, 5) + ") Tj T*\n";
        content += "ET\n";
      }
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type "
                        "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents " +
                        std::to_string(objects.size() + 2) + " 0 R >>");
      objects.push_back(vl::test::StreamObject("", content));
    }
    // Fills the placeholder at index 1, which is object 2, the parent that every page names.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 1000 >>";
    const fs::path path = Scratch() / "long.pdf";
    std::ofstream(path, std::ios::binary) << vl::test::BuildPdf(objects);
    return path;
  }();
  return file;
}

// Seconds from SIGTERM to the end of the export, sent ADelay seconds after its start; the exit status.
std::pair<double, int> StopAfter(const std::string& AFormat, const fs::path& AFile, int APage, double ADelay) {
  const fs::path out = Scratch() / ("stop-" + AFormat);
  fs::remove_all(out);
  fs::create_directories(out);
  std::vector<std::string> command = {VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--format",
                                      AFormat, "-o", out.string(), AFile.string()};
  // Inserted before the last argument, so the input file stays at the end. Page 0 leaves the flag
  // out and exports the whole document.
  if (APage > 0) command.insert(command.end() - 1, {"--pages", std::to_string(APage)});
  pid_t pid = 0;
  // A process that did not start gives -1 for both values; the negative time cannot raise the
  // caller's maximum.
  if (!bench::SpawnQuietly(command, pid)) return {-1, -1};
  std::this_thread::sleep_for(std::chrono::duration<double>(ADelay));
  const auto sent = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  int status = 0;
  // The child stays a zombie until this call reaps it, so its process number cannot pass to
  // another process before the signal is sent, even when the export ended early.
  waitpid(pid, &status, 0);
  // WEXITSTATUS holds only for a normal exit. A process ended by the signal itself, without
  // handling it, therefore shows as -1.
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(),
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

void BM_StopOnSigterm(benchmark::State& state) {
  std::vector<THeavyPage> stopped = {HeavySheet(), {LongDocument(), 0}};
  // More than one entry means that a corpus page was found and stands at the front. With the sheet
  // alone, inserting the front would run the sheet twice.
  if (HeavyPages().size() > 1) stopped.insert(stopped.begin(), HeavyPages().front());
  double worst = 0;
  // Four formats, up to three documents and three delays make up to 36 exports, one after another.
  for (auto _ : state)
    for (const char* format : {"docx", "xlsx", "ppt", "html"})
      for (const THeavyPage& page : stopped)
        for (double delay : {0.5, 1.5, 3.0}) {
          const auto [seconds, status] = StopAfter(format, page.File, page.Page, delay);
          worst = std::max(worst, seconds);
          std::printf("%-5s %s, SIGTERM after %.1f s: ended %.2f s later, status %d\n", format,
                      page.Page ? page.Name().c_str() : "1,000 pages", delay, seconds, status);
        }
  state.counters["worst_stop_s"] = worst;
  std::printf("longest stop: %.2f s\n", worst);
}
BENCHMARK(BM_StopOnSigterm)->Iterations(1)->Unit(benchmark::kSecond);

// Initializing this constant registers one benchmark per configuration before main runs, so the
// names exist when the filter is applied. No conversion happens here; pages are chosen and the
// text baseline is measured only once a selected benchmark asks for them.
const bool kRegistered = [] {
  for (const TConfiguration& configuration : Configurations())
    benchmark::RegisterBenchmark(("BM_HeavyPages/" + configuration.Name).c_str(), BM_HeavyPages, configuration)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
