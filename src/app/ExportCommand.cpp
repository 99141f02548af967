#include "ExportCommand.h"

#include <sched.h>

#include <cstdio>
#include <filesystem>

#include "TerminalSession.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/xls/XlsGridFormat.h"
#include "export/html/HTMLFormatOptions.h"
#include "export/image/ImageFormatOptions.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "export/ppt/PPTFormatOptions.h"
#include "export/vector/dxf/DxfFormatOptions.h"
#include "export/vector/svg/SVGFormatOptions.h"
#include "export/word/WordFormatOptions.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "platform/KV_Strings.h"
#include "platform/TranslateFmtStr.h"
#include "render/PDF.OutputDevice.h"

namespace vl {

void RegisterExportFormats() {
  RegisterTxtExportFormat();
  RegisterWordExportFormats();
  RegisterImageExportFormats();
  excel::RegisterExcelExportFormats();
  excel::RegisterXlsGridExportFormat();
  RegisterHTMLExportFormats();
  RegisterSVGExportFormat();
  ppt::RegisterPptExportFormat();
  RegisterDxfExportFormat();
}

namespace {

// The processors this process may run on, which a task set may keep below the machine's.
int32_t UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

void PrepareProducer(const TCommandLine& ALine, TExportSettings& ASettings, TExportProducer& AProducer) {
  const TExportFormat& format = *ALine.Format;
  format.RegisterDevice();
  AProducer.SetOutputFormat(format.OutputFormat);
  ASettings = ALine.Settings;
  // Nobody answers per page on the command line; the question about a scanned page only tells the
  // session of the page, which keeps the answer of --scanned-page-ocr. A quiet session tells nothing,
  // and so does not load the OCR engine to ask.
  ASettings.PromptOCRScans = format.FindFlag("--scanned-page-ocr") != nullptr && !ALine.Quiet;
  ASettings.PromptVectorizeScans = false;
  if (format.AdjustSettings) format.AdjustSettings(*ALine.Options, ASettings);
  AProducer.GetSettings() = ASettings;
  AProducer.SetPageWorkers(UsableProcessors());
  std::error_code ignored;
  const std::filesystem::path output = std::filesystem::absolute(ALine.OutputDir, ignored).lexically_normal();
  AProducer.SetOutputDirectory(UTF8ToString(output.string()));
  for (const std::string& file : ALine.Files)
    AProducer.GetInputFiles().Add(UTF8ToString(file), UTF8ToString(ALine.Pages), 0, true);
  AProducer.OnSetDeviceOptions = [&ALine, &ASettings](TObject*, TCustomOutputDevice& ADevice) {
    return ALine.Format->OptionsToDevice(*ALine.Options, ASettings, ADevice);
  };
}

// "-o report.docx" makes a folder of that name: a user who meant the file learns where the output goes.
void WarnOfFolderLikeAFile(const TCommandLine& ALine, const TExportSettings& ASettings, TTerminalSession& ASession) {
  const TOutputDeviceClass deviceClass = FindOutputDeviceClass(ALine.Format->OutputFormat);
  std::unique_ptr<TPdfOutputDevice> created = deviceClass ? deviceClass() : nullptr;
  auto* device = dynamic_cast<TCustomOutputDevice*>(created.get());
  if (!device || !ALine.Format->OptionsToDevice(*ALine.Options, ASettings, *device)) return;
  std::string folder = ALine.OutputDir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string extension = StringToUTF8(device->GetOutputFileExtension());
  if (!extension.empty() && std::filesystem::path(folder).extension() == extension)
    ASession.Warn(CommandFormat("-o names a folder: the files go into the folder '%s'", {ALine.OutputDir}));
}

}  // namespace

int RunExport(const TCommandLine& ALine) {
  TExportProducer producer;
  TExportSettings settings;
  PrepareProducer(ALine, settings, producer);
  TTerminalSession session(ALine, producer);
  std::string error;
  if (!session.LoadPasswordFile(error)) {
    std::fprintf(stderr, "vellicor: %s\n", error.c_str());
    return ExitUsage;
  }
  WarnOfFolderLikeAFile(ALine, settings, session);
  bool converted = false;
  try {
    converted = producer.Execute();
  } catch (const std::exception& failure) {
    session.Finish();
    TPdfFontManager().UnRegisterFonts();
    std::fprintf(stderr, "vellicor: %s\n", StringToUTF8(TranslateText(UTF8ToString(failure.what()))).c_str());
    return session.Interrupted() ? session.InterruptedStatus() : ExitFailed;
  }
  session.Finish();
  // Font files registered for the conversion are unregistered and deleted, as the window does on closing.
  TPdfFontManager().UnRegisterFonts();
  if (session.Interrupted()) return session.InterruptedStatus();
  for (TDocumentStatus status : producer.GetDocumentStatus())
    if (status != TDocumentStatus::dsConverted) converted = false;
  return converted ? ExitConverted : ExitFailed;
}

int RunCommand(const std::vector<std::string>& AArgs) {
  TCommandLine line;
  if (const auto error = ParseCommandLine(AArgs, line)) {
    std::fprintf(stderr, "vellicor: %s\n%s\n", error->c_str(), CommandText("Try 'vellicor --help'.").c_str());
    return ExitUsage;
  }
  if (line.Help) {
    std::fputs(CommandLineHelp().c_str(), stdout);
    return ExitConverted;
  }
  if (line.Version) {
    std::fputs("vellicor " VELLICOR_VERSION "\n", stdout);
    return ExitConverted;
  }
  return RunExport(line);
}

}  // namespace vl
