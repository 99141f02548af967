// vellicor: converts PDF files; `vellicor --export [options] FILE...` runs without a window.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "TerminalSession.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "platform/KV_Strings.h"

namespace {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitCancelled = 130;

int RunExport(const vl::TCommandLine& ALine) {
  using namespace vl;
  RegisterTxtOutputDevice();
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  // Like the window, the command converts documents whose permissions forbid copying their content.
  producer.SetOptions({TExportProducerOption::epoIgnorePermissions});
  producer.GetSettings() = ALine.Settings;
  // A text file holds no fonts: embedded programs are neither repaired, written nor installed.
  producer.GetSettings().ExtractSubset = false;
  producer.GetSettings().InstallFonts = false;
  std::error_code ignored;
  const std::filesystem::path output = std::filesystem::absolute(ALine.OutputDir, ignored);
  producer.SetOutputDirectory(UTF8ToString(output.string()));
  for (const std::string& file : ALine.Files) producer.GetInputFiles().Add(UTF8ToString(file), UTF8ToString(ALine.Pages), 0, true);
  producer.OnSetDeviceOptions = [&ALine](TObject*, TCustomOutputDevice& ADevice) {
    auto* device = dynamic_cast<TTxtOutputDevice*>(&ADevice);
    return device && OptionsToDevice(ALine.TxtOptions, ALine.Settings.UseTagInfo, *device);
  };
  TTerminalSession session(ALine, producer);
  std::string error;
  if (!session.LoadPasswordFile(error)) {
    std::fprintf(stderr, "vellicor: %s\n", error.c_str());
    return ExitUsage;
  }
  bool converted = false;
  try {
    converted = producer.Execute();
  } catch (const std::exception& failure) {
    session.Finish();
    TPdfFontManager().UnRegisterFonts();
    std::fprintf(stderr, "vellicor: %s\n", failure.what());
    return session.Interrupted() ? ExitCancelled : ExitFailed;
  }
  session.Finish();
  // Font files registered for the conversion are unregistered and deleted, as the window does on closing.
  TPdfFontManager().UnRegisterFonts();
  if (session.Interrupted()) return ExitCancelled;
  for (TDocumentStatus status : producer.GetDocumentStatus())
    if (status != TDocumentStatus::dsConverted) converted = false;
  return converted ? ExitConverted : ExitFailed;
}

// Every page's model is freed when the page is written: the freed memory stays with the process for
// the next page instead of going back to the system and being faulted in again.
void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// The heap's first megabytes in huge pages: a page model fills several megabytes, and faulting them in
// 4 KB at a time costs more than much of the work done on them. Needs the thresholds above, so that
// the block comes from the heap and stays with it.
void UseHugePagesForHeap() {
  constexpr uintptr_t kHugePage = 2 << 20;
  constexpr size_t kReserve = 24 << 20;
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  void* volatile block = std::malloc(kReserve);  // volatile: the pair would be optimised away
  std::free(block);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  UseHugePagesForHeap();
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  vl::TCommandLine line;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto error = vl::ParseCommandLine(args, line)) {
    std::fprintf(stderr, "vellicor: %s\n", error->c_str());
    if (*error != "format not available") std::fputs("Try 'vellicor --help'.\n", stderr);
    return ExitUsage;
  }
  if (line.Help) {
    std::fputs(vl::CommandLineHelp, stdout);
    return ExitConverted;
  }
  return RunExport(line);
}
