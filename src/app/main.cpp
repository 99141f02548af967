// vellicor: converts PDF files; `vellicor --export [options] FILE...` runs without a window.
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "TerminalSession.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "platform/KV_Strings.h"
#include "platform/PageHeap.h"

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

}  // namespace

int main(int argc, char** argv) {
  vl::PreparePageHeap();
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
  if (line.Version) {
    std::fputs("vellicor " VELLICOR_VERSION "\n", stdout);
    return ExitConverted;
  }
  return RunExport(line);
}
