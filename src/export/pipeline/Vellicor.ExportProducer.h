#pragma once
// One export job: every document of the input list is opened, its page range is read, the device
// of the output format renders the listed pages, and the output files are written, one per
// document or one per page. A document that fails is reported and the job goes on.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "DocumentList.h"
#include "pdf/core/PDF.FontInterface.h"
#include "platform/ExportTypes.h"
#include "platform/PdfGraphic.h"
#include "platform/PdfProgress.h"
#include "platform/RawByteStringList.h"
#include "platform/Vellicor.ExportUtils.h"

namespace vl {

class TBitmap32;
class TCustomOutputDevice;
class TImageOcrService;
class TPSGraphicState;
class TPdfImageParams;
struct TImageOcrTarget;
class TPdfDocument;
class TPdfRenderer;
class TTxtOutputDevice;
class IPkiInterface;

// What the job reads of the shell's settings; the caller fills it.
struct TExportSettings {
  bool PromptReplace = true;
  bool UseTagInfo = true;
  bool ProcessInvisibleTexts = false;
  bool ExtractSubset = true;
  bool ReplaceSubset = true;
  bool InstallFonts = true;
  // Ask per page whether a page that looks scanned is recognised (text, Word) or traced (DXF).
  bool PromptOCRScans = true;
  bool PromptVectorizeScans = true;
};

enum class TExportProducerOption : uint8_t { epoIgnorePermissions };
using TExportProducerOptions = TSet<TExportProducerOption>;

// The outcome of one input document; dsPending for documents the job did not reach.
enum class TDocumentStatus : uint8_t { dsPending, dsConverted, dsFailed };

using TPositionProgressEvent = std::function<void(TObject* Sender, int32_t APosition, int32_t AMax)>;
using TDeviceWarningsEvent = std::function<void(TObject* Sender, const TStringVector& AMessages)>;
// (Sender, document, password in and out, AddPasswd in and out: true when the user gives none)
using TNeedPasswordEvent =
    std::function<bool(TObject* Sender, const UnicodeString& AFilename, UnicodeString& Password, bool& AddPasswd)>;
using TNeedCertificateEvent = std::function<bool(TObject* Sender, const UnicodeString& AFilename,
                                                 IPkiInterface* APkiInterface, const TRawByteStringList& ARecipients,
                                                 bool& CertFound)>;
using TDeviceOptionsEvent = std::function<bool(TObject* Sender, TCustomOutputDevice& ADevice)>;
using TFileEvent = std::function<void(TObject* Sender, const UnicodeString& AFileName)>;
// True: the existing file may be replaced once the new one is complete.
using TFileAskOverwriteEvent = std::function<bool(TObject* Sender, const UnicodeString& AFileName)>;
// (Sender, document, 1-based page, recognise the page in and out, cancel the export out)
using TAskOCREvent = std::function<void(TObject* Sender, const UnicodeString& AFilename, int32_t APageIndex,
                                        bool& AUseOCR, bool& Aborted)>;
// The per-page question of the DXF export whether to trace a scanned page; answer and cancel in and out.
using TAskVectorizeEvent = std::function<void(TObject* Sender, const UnicodeString& AFilename, int32_t APageIndex,
                                              TDxfImageOutput& AAnswer, bool& ACancel)>;

class TExportProducer : public TObject {
 public:
  TExportProducer();
  ~TExportProducer() override;

  // True when every document was converted; GetDocumentStatus tells them apart.
  bool Execute();
  // From any thread, also from inside an event handler.
  void CancelExport();

  TDocumentList& GetInputFiles() { return FInputFiles; }
  const UnicodeString& GetOutputDirectory() const { return FOutputDirectory; }
  void SetOutputDirectory(const UnicodeString& Value) { FOutputDirectory = Value; }
  // Each document's output goes into the document's own folder, not the output directory.
  bool GetOutputBesideSource() const { return FOutputBesideSource; }
  void SetOutputBesideSource(bool Value) { FOutputBesideSource = Value; }
  const TExportedFiles& GetExportedFiles() const { return FExportedFiles; }
  TPdfOutputFormat GetOutputFormat() const { return FOutputFormat; }
  void SetOutputFormat(TPdfOutputFormat Value) { FOutputFormat = Value; }
  TExportProducerOptions GetOptions() const { return FOptions; }
  void SetOptions(TExportProducerOptions Value) { FOptions = Value; }
  TExportSettings& GetSettings() { return FSettings; }
  // A cancel waits for the job it stops, also one that has not started yet; after the job, whether it stopped it.
  bool GetCancelFlag() const { return FCancelFlag || FJobCancelled; }
  // Processes that may share the pages of a long document's text; 1 keeps them all in this one. A
  // process forks them only where the job is all it runs (the command line).
  void SetPageWorkers(int32_t Value) { FPageWorkers = std::max<int32_t>(1, Value); }
  // One entry per input document of the last job.
  const std::vector<TDocumentStatus>& GetDocumentStatus() const { return FDocumentStatus; }

  TStatusEvent OnStatusDetail, OnForcedStatusDetail, OnStatusTotal, OnForcedStatusTotal, OnError;
  TPositionProgressEvent OnProgressDetail, OnProgressTotal;
  TDeviceWarningsEvent OnDeviceWarnings;
  // What the core noted about a document while converting it, each text after the document's path.
  TDeviceWarningsEvent OnDocumentMessages;
  TNeedPasswordEvent OnNeedPassword;
  TNeedCertificateEvent OnNeedCertificate;
  TDeviceOptionsEvent OnSetDeviceOptions;
  TFileAskOverwriteEvent OnFileAskOverwrite;
  TFileEvent OnNextFile;
  TFontInstallEvent OnInstallFont;
  TAskOCREvent OnAskOCRPage;
  TAskVectorizeEvent OnAskVectorizePage;

  // The page numbers the range text selects on a document of APageCount pages, in text order.
  static std::vector<int32_t> GetPages(const UnicodeString& ARange, int32_t APageCount);
  // The output file of the document in the output folder; APageNo -1 for the whole document.
  UnicodeString GetOutputFile(const UnicodeString& ADocumentPath, const UnicodeString& AExtension,
                              int32_t APageNo) const;

 private:
  // The folder the document's output goes into.
  UnicodeString OutputFolderOf(const UnicodeString& ADocumentPath) const;
  // False ends the job.
  bool ProcessFile(const UnicodeString& APath, const UnicodeString& ARange, TDocumentStatus& AStatus);
  bool ConvertFile(TPdfDocument& ADocument, const UnicodeString& APath, const UnicodeString& ARange,
                   TDocumentStatus& AStatus);
  bool InitializeDocument(TPdfDocument& ADocument, const UnicodeString& APath);
  bool SetDeviceOptions(TCustomOutputDevice& ADevice);
  bool RenderDocument(TPdfDocument& ADocument, TCustomOutputDevice& ADevice, const std::vector<int32_t>& APages,
                      TDocumentStatus& AStatus);
  // AExists: a file the document would replace exists.
  bool SaveOutputFile(const UnicodeString& APath, bool AMayCancel, bool AExists);
  bool ClaimOutputName(const UnicodeString& APath);
  void InitializeDevice(TPdfDocument& ADocument, TCustomOutputDevice& ADevice);
  // ASavePages false renders per-page documents without saving them: the first of two passes. AFrom
  // and ATo: the part of the listed pages rendered.
  void ProcessDocumentPass(TPdfDocument& ADocument, TPdfRenderer& ARenderer, TCustomOutputDevice& ADevice,
                           bool APerPage, bool ASavePages, const std::vector<int32_t>& APages, size_t AFrom = 0,
                           size_t ATo = SIZE_MAX);
  // One pass over the pages of one output file, its parts in processes of their own where that pays.
  void ProcessPagesInParts(TPdfDocument& ADocument, TPdfRenderer& ARenderer, TCustomOutputDevice& ADevice,
                           const std::vector<int32_t>& APages);
  // In a part's own process: the text its pages write after AWritten bytes, with what it reported.
  std::string ProcessPartAlone(TPdfDocument& ADocument, TPdfRenderer& ARenderer, TTxtOutputDevice& ADevice,
                               const std::vector<int32_t>& APages, size_t AFrom, size_t ATo, size_t AWritten);
  // Reports what the part's process reported and appends its text; false for bytes of no part.
  bool TakePart(TPdfDocument& ADocument, TTxtOutputDevice& ADevice, std::string_view APart);
  void ProcessPage(TPdfDocument& ADocument, TPdfRenderer& ARenderer, TCustomOutputDevice& ADevice,
                   int32_t AIndex, int32_t ATurn = 0);
  void SaveDeviceFile(TCustomOutputDevice& ADevice, const UnicodeString& AFile);
  void AttachImageHandlers(TCustomOutputDevice& ADevice);
  void AttachOcrImageHandler(TCustomOutputDevice& ADevice);
  // The second rendering of a page that the device marked as scanned.
  void ProcessScannedPage(TPdfDocument& ADocument, TPdfRenderer& ARenderer, TCustomOutputDevice& ADevice,
                          int32_t AIndex, TRenderPass APass);
  void ScannedPageEvent(TCustomOutputDevice& ADevice, int32_t APageIndex, bool& Aborted);
  void ProcessImageOCREvent(TCustomOutputDevice& ADevice, TBitmap32& AImage, const TPdfImageParams& AImageParams,
                            bool& Handled);
  bool TransformAndExecuteOCR(TImageOcrService& AEngine, const TImageOcrTarget& ATarget, TBitmap32& AImage,
                              const TPdfImageParams& AImageParams);
  void AttachTraceImageHandler(TCustomOutputDevice& ADevice);
  void ProcessImageTraceEvent(TCustomOutputDevice& ADevice, TPSGraphicState& AGraphicState, TBitmap32& AImage,
                              const TPdfImageParams& AImageParams, bool& Handled);
  void DrawVectorPathsToDevice(const std::vector<TPdfShapesList>& APaths, const TBounds& ABounds, int32_t AImageWidth,
                               int32_t AImageHeight, TCustomOutputDevice& ADevice, TPSGraphicState& AGraphicState);
  void ImageTracingProgress(uint8_t APercent);
  void ReportDocumentError(const UnicodeString& AText);
  void ReportDocumentMessages(const TPdfDocument& ADocument);

  void DoStatusDetail(const UnicodeString& AMsg) { Raise(OnStatusDetail, AMsg); }
  void DoStatusTotal(const UnicodeString& AMsg) { Raise(OnStatusTotal, AMsg); }
  void DoForcedStatusDetail(const UnicodeString& AMsg) { Raise(OnForcedStatusDetail, AMsg); }
  void DoForcedStatusTotal(const UnicodeString& AMsg) { Raise(OnForcedStatusTotal, AMsg); }
  void DoError(const UnicodeString& AMsg) { Raise(OnError, AMsg); }
  void DoProgressDetail(int32_t APosition, int32_t AMax) {
    if (OnProgressDetail) OnProgressDetail(this, APosition, AMax);
  }
  void DoProgressTotal(int32_t APosition, int32_t AMax) {
    if (OnProgressTotal) OnProgressTotal(this, APosition, AMax);
  }
  void Raise(const TStatusEvent& AEvent, const UnicodeString& AMsg) {
    if (AEvent) AEvent(this, AMsg);
  }
  void DocumentPasswordEvent(UnicodeString& Password, bool& Cancel);
  void DocumentGetCertificateEvent(const TRawByteStringList& ARecipientList, bool& CertFound, bool& Cancel);

  TDocumentList FInputFiles;
  UnicodeString FCurrentInputFile;
  UnicodeString FOutputDirectory;
  bool FOutputBesideSource = false;
  TExportedFiles FExportedFiles;
  TExportedFiles FDocumentFiles;  // of the document being converted, until its files are in place
  TPdfOutputFormat FOutputFormat = TPdfOutputFormat::ofTxt;
  TExportProducerOptions FOptions;
  TExportSettings FSettings;
  std::atomic<bool> FCancelFlag{false};
  bool FJobCancelled = false;  // the last job was cancelled: its cancel is spent
  // OCR failed for good in this job: no image handler is attached any more.
  bool FProcessImageFailure = false;
  TFontManagerConfig FFontManagerConfig;
  std::shared_ptr<IFontManager> FFontManager;
  std::shared_ptr<IPdfProgress> FProgress;
  std::vector<TDocumentStatus> FDocumentStatus;
  int32_t FPageWorkers = 1;
  std::set<UnicodeString> FJobOutputNames;  // output files claimed in this job
};

}  // namespace vl
