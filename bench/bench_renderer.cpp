// Interpreting every page of the corpus (render_trace --null) against mutool trace and pdftotext
// in the same run, each process's start-up taken off by the time it needs for a blank page.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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

// The -1 values remain when the pipe or the process could not be made, so a caller that wants exit
// code 0 rejects such a run.
struct TRun {
  double Seconds = -1;
  int ExitCode = -1;
  std::string Output;
};

// Started without a shell; standard output kept when asked for, else sent to /dev/null.
TRun RunTimed(std::vector<std::string> AArgs, bool AKeepOutput) {
  TRun run;
  int ends[2];
  // The pipe is made in both cases. When the output goes to /dev/null nothing is written to it,
  // and the reading below just waits for its end.
  if (pipe(ends) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (AKeepOutput)
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The actions run in this order in the child, so the pipe's ends are closed only after the write
  // end has become standard output.
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  // posix_spawnp wants writable strings and a closing null pointer. The pointers lead into AArgs,
  // taken by value for this, which must not change until the process has started.
  std::vector<char*> argv;
  for (std::string& arg : AArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its write end, or the read loop would never see the end of the
  // output.
  close(ends[1]);
  if (spawned == 0) {
    char buffer[4096];
    // Read to the end before waiting: a child that fills the pipe blocks until someone reads, and
    // waiting first would then hang both.
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) run.Output.append(buffer, static_cast<size_t>(got));
    int status = 0;
    waitpid(pid, &status, 0);
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A process ended by a signal has no exit code and gets -1, which counts as a failure.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(ends[0]);
  return run;
}

// The references follow the order of the list: 2 0 R is the page tree and 3 0 R the page. The page
// has no contents, so a tool does little more than start, open the file and stop.
std::string BlankPdf() {
  return vl::test::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"});
}

// The smallest of five runs on the blank page.
double StartUp(const std::vector<std::string>& AArgs) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) best = std::min(best, RunTimed(AArgs, false).Seconds);
  return best;
}

void BM_RendererAgainstMutool(benchmark::State& state) {
  const std::vector<fs::path> files = vl::test::CorpusPdfFiles();
  if (files.empty()) {
    state.SkipWithError("PDF corpus absent");
    return;
  }
  const fs::path blank = fs::temp_directory_path() / "vellicor_bench_blank.pdf";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // first tool opens it.
  std::ofstream(blank, std::ios::binary) << BlankPdf();
  const std::string trace = VELLICOR_RENDER_TRACE;
  // Each tool is timed with the options it gets later, so that the part taken off matches its own
  // runs.
  const double oursStart = StartUp({trace, "--null", blank.string()});
  const double mutoolStart = StartUp({"mutool", "trace", blank.string()});
  const double popplerStart = StartUp({"pdftotext", blank.string(), "/dev/null"});
  for (auto _ : state) {
    double ours = 0, mutool = 0, poppler = 0;
    long long pages = 0, commands = 0, compared = 0;
    for (const fs::path& file : files) {
      const TRun theirs = RunTimed({"mutool", "trace", file.string()}, false);
      const TRun mine = RunTimed({trace, "--null", file.string()}, true);
      // A file enters the sums only when both tracers succeed, so all the times cover the same
      // files. pdftotext is not started for the others.
      if (theirs.ExitCode != 0 || mine.ExitCode != 0) continue;
      const TRun text = RunTimed({"pdftotext", file.string(), "/dev/null"}, false);
      long long filePages = 0, fileCommands = 0;
      // Reads the summary from the last "pages " in the output, whatever comes before it: "pages
      // 12 commands 3400" adds 12 and 3400. Numbers that cannot be read stay 0.
      std::sscanf(mine.Output.c_str() + mine.Output.rfind("pages "), "pages %lld commands %lld", &filePages, &fileCommands);
      pages += filePages;
      commands += fileCommands;
      ++compared;
      // On a small file the noise can exceed the work: 0.031 s less a start-up of 0.033 s counts
      // as 0 rather than lowering the sum.
      ours += std::max(0.0, mine.Seconds - oursStart);
      mutool += std::max(0.0, theirs.Seconds - mutoolStart);
      poppler += std::max(0.0, text.Seconds - popplerStart);
    }
    state.counters["files"] = static_cast<double>(compared);
    // The sums stay 0 when no file could be compared; the ratios then show 0 instead of dividing
    // by zero.
    state.counters["pages_per_s"] = ours > 0 ? pages / ours : 0;
    state.counters["commands_per_s"] = ours > 0 ? commands / ours : 0;
    state.counters["ours_s"] = ours;
    state.counters["mutool_trace_s"] = mutool;
    state.counters["pdftotext_s"] = poppler;
    state.counters["ours_over_mutool"] = mutool > 0 ? ours / mutool : 0;
    state.counters["ours_over_pdftotext"] = poppler > 0 ? ours / poppler : 0;
    std::printf("%lld files, %lld pages: ours %.2f s net (%.0f pages/s, %.0f commands/s), mutool trace %.2f s, "
                "pdftotext %.2f s; ours / mutool trace = %.2f, ours / pdftotext = %.2f\n",
                compared, pages, ours, ours > 0 ? pages / ours : 0, ours > 0 ? commands / ours : 0, mutool, poppler,
                mutool > 0 ? ours / mutool : 0, poppler > 0 ? ours / poppler : 0);
    // Comes after the counters and the printed line, so the figures are still there when the
    // benchmark ends in an error. Only mutool sets the limit; the ratio to pdftotext is just
    // reported.
    if (mutool > 0 && ours > mutool) state.SkipWithError("slower than mutool trace");
  }
  fs::remove(blank);
}

// One iteration already goes through the whole corpus with three tools.
BENCHMARK(BM_RendererAgainstMutool)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
