/*
 * Runs an export job over the list of input files. Execute takes the files in turn; for each one
 * ConvertFile opens the document, turns the page range into a page list and creates the output
 * device, and RenderDocument draws the pages and commits the files. The current input file is kept
 * in a field that error texts, output names and password requests read, so it has to be set before
 * a document is processed. A cancel is held in the producer's own flag and in the abort flag of
 * the shared progress object, and loops and callbacks look at either.
 */
#include "Vellicor.ExportProducer.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "CustomOutputDevice.h"
#include "analysis/Graphic.Page.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.NumberTree.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/security/PkiIntf.h"
#include "platform/JobScope.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/KV_System.Platform.h"
#include "platform/PDF.Platform.h"
#include "platform/KV_SystemUtils.h"
#include "platform/SecurityBookmark.h"
#include "platform/TranslateFmtStr.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

UnicodeString ProducerWithDelimiter(const UnicodeString& AFolder) {
  return !AFolder.empty() && AFolder.back() == u'/' ? AFolder : AFolder + u'/';
}

// Stops at one character so that the root folder stays "/"; "/out//" becomes "/out".
UnicodeString ProducerWithoutDelimiter(const UnicodeString& AFolder) {
  UnicodeString folder = AFolder;
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  return folder;
}

UnicodeString ProducerFileNamePart(const UnicodeString& APath) {
  const size_t slash = APath.find_last_of(u'/');
  return slash == UnicodeString::npos ? APath : APath.substr(slash + 1);
}

// A message names the file with its folder.
UnicodeString ProducerFullPath(const UnicodeString& APath) {
  std::error_code ignored;
  // On failure fs::absolute with an error code gives an empty path instead of throwing, and the
  // path is then shown as it was passed in.
  const fs::path full = fs::absolute(fs::path(StringToUTF8(APath)), ignored).lexically_normal();
  return full.empty() ? APath : UTF8ToString(full.string());
}

// What the system says of a file it cannot read, else the document's own reason.
UnicodeString ProducerUnopenedFileText(const UnicodeString& APath, const UnicodeString& ADocumentError) {
  const UnicodeString text = TranslateText(u"Die Datei kann nicht geöffnet werden.");
  const int fd = ::open(StringToUTF8(APath).c_str(), O_RDONLY | O_CLOEXEC);
  // Copied at once, because later calls may change errno. The value means something only if the
  // open failed; otherwise it is replaced below.
  int error = errno;
  if (fd >= 0) {
    struct stat status {};
    // A folder can be opened for reading without an error, so it is recognised by its mode and
    // reported as EISDIR.
    error = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) ? EISDIR : 0;
    ::close(fd);
  }
  if (error != 0) return text + u" " + SystemErrorText(error);
  return ADocumentError.empty() ? text : ADocumentError;
}

// An error while looking, such as a folder that may not be searched, counts as a file that does
// not exist.
bool ProducerFileExists(const UnicodeString& APath) {
  std::error_code ignored;
  return fs::exists(fs::path(StringToUTF8(APath)), ignored);
}

// A whole integer, -1 for anything else.
int32_t ProducerRangeNumber(const UnicodeString& AText) {
  if (AText.empty()) return -1;
  size_t start = AText[0] == u'-' || AText[0] == u'+' ? 1 : 0;
  // A lone sign is no number, and the limit of ten characters includes the sign.
  if (start == AText.size() || AText.size() > 10) return -1;
  for (size_t i = start; i < AText.size(); ++i)
    if (AText[i] < u'0' || AText[i] > u'9') return -1;
  return StrToIntDef(AText, -1);
}

// Adds the pages of a token such as "3-100", cut to the document: with 12 pages it adds 3 to 12.
// "0-4" starts at 1, and "7-3" adds nothing because the loop never runs. A token without a dash is
// ignored.
void ProducerAppendRange(const UnicodeString& AToken, int32_t APageCount, std::vector<int32_t>& APages) {
  const size_t dash = AToken.find(u'-');
  if (dash == UnicodeString::npos) return;
  const int32_t first = std::max(ProducerRangeNumber(AToken.substr(0, dash)), 1);
  int32_t last = ProducerRangeNumber(AToken.substr(dash + 1));
  if (last > APageCount) last = APageCount;
  for (int32_t page = first; page <= last; ++page) APages.push_back(page);
}

// Quotes inside the text are doubled: O'Neil becomes 'O''Neil'.
UnicodeString ProducerQuoted(const UnicodeString& AText) {
  UnicodeString quoted = u"'";
  for (char16_t c : AText) {
    quoted += c;
    if (c == u'\'') quoted += c;
  }
  return quoted + u"'";
}

bool ProducerNameCharReplaced(char16_t c) {
  switch (c) {
    case u'"': case u'&': case u'*': case u',': case u'/': case u':':
    case u';': case u'<': case u'>': case u'?': case u'\\': case u'|':
      return true;
    default:
      return false;
  }
}

}  // namespace

TExportProducer::TExportProducer()
    : FOutputDirectory(SystemPlatform().GetTempPath()),
      FFontManager(CreatePdfFontManager()),
      FProgress(std::make_shared<TPdfProgressObject>()) {
  // The callbacks set here hold a pointer to this object, so it must stay at its address. They
  // look up the On... handlers when they are called, which lets a caller set those after
  // construction.
  FFontManagerConfig.OnFontInstallEvent = [this](TObject* Sender, const UnicodeString& AFontname,
                                                 const UnicodeString& AFontFile, TPdfFontType AFontType) {
    if (OnInstallFont) OnInstallFont(Sender, AFontname, AFontFile, AFontType);
  };
  // Silent once a cancel is requested, so that work still winding down does not replace the cancel
  // text, which CancelExport sends by the forced way.
  FProgress->SetOnStatusDetail([this](TObject*, const UnicodeString& AMsg) {
    if (!FCancelFlag) DoStatusDetail(AMsg);
  });
  FProgress->SetOnProgressDetail([this](TObject*, int32_t Percent, bool& Abort) {
    DoProgressDetail(Percent, 100);
    // This is how a cancel reaches code that knows the progress object but not the producer.
    Abort = FCancelFlag;
  });
  FProgress->SetOnProgressTotal([this](TObject*, int32_t Percent, bool& Abort) {
    DoProgressTotal(Percent, 100);
    Abort = FCancelFlag;
  });
  FProgress->SetOnError([this](TObject*, const UnicodeString& AMsg) { DoError(AMsg); });
}

TExportProducer::~TExportProducer() = default;

// True if every input file was converted, which includes an empty list. Files the loop did not
// reach keep the pending status and make the result false.
bool TExportProducer::Execute() {
  // A cancel that came before the start (a signal while the job was prepared) stops this job; the one
  // that stops it is spent when it ends, so the next job starts free.
  struct TCancelSpent {
    TExportProducer& Producer;
    ~TCancelSpent() {
      // Being a destructor, this also runs when an exception leaves Execute. The exchange reads
      // and clears the flag in one step, so a cancel from another thread cannot slip in between
      // and be lost.
      Producer.FJobCancelled = Producer.FCancelFlag.exchange(false);
      Producer.FProgress->ResetAbortFlag();
    }
  } spent{*this};
  FJobCancelled = false;
  FProcessImageFailure = false;
  // With a cancel already pending the abort flag must stay set as well.
  if (!FCancelFlag) FProgress->ResetAbortFlag();
  FDocumentStatus.assign(static_cast<size_t>(FInputFiles.GetCount()), TDocumentStatus::dsPending);
  FJobOutputNames.clear();
  DoStatusDetail(TranslateFormat(u"Vellicor Version %s", {GetBuildInfo(UnicodeString())}));
  DoProgressDetail(0, 0);
  DoProgressTotal(0, 0);
  FExportedFiles.Clear();
  const UnicodeString folder = ProducerWithoutDelimiter(FOutputDirectory);
  SecurityBookmark().BeginAccess(folder, false);
  // Declared after the cancel guard, so folder access ends before the cancel flag is cleared.
  struct TFolderAccess {
    UnicodeString Folder;
    ~TFolderAccess() { SecurityBookmark().EndAccess(Folder); }
  } access{folder};
  const TJobScope job(*FProgress);
  for (int32_t i = 0; i < FInputFiles.GetCount() && !FCancelFlag; ++i) {
    const TDocumentItem& item = FInputFiles.GetItem(i);
    SecurityBookmark().BeginAccess(item.FFileName, true);
    // Has to be set before ProcessFile: the password callbacks, the error texts and
    // GetOutputFile's callers use it.
    FCurrentInputFile = item.FFileName;
    if (OnNextFile) OnNextFile(this, item.FFileName);
    DoProgressTotal(i + 1, FInputFiles.GetCount());
    DoForcedStatusTotal(TranslateFormat(u"Bearbeite %s", {ProducerQuoted(item.GetDisplayname())}));
    bool goOn = false;
    try {
      goOn = ProcessFile(item.FFileName, item.FPageRange, FDocumentStatus[static_cast<size_t>(i)]);
    } catch (...) {
      // The access begun above is ended before the exception goes on, so begin and end stay
      // paired.
      SecurityBookmark().EndAccess(item.FFileName);
      throw;
    }
    SecurityBookmark().EndAccess(item.FFileName);
    // False means that the job stops, not that the file failed; a failed file shows in its status.
    if (!goOn) break;
  }
  DoProgressDetail(0, 0);
  DoProgressTotal(0, 0);
  for (TDocumentStatus status : FDocumentStatus)
    if (status != TDocumentStatus::dsConverted) return false;
  return true;
}

void TExportProducer::CancelExport() {
  FCancelFlag = true;
  // Both flags are needed: the page loops test the producer's flag, while code that holds only the
  // progress object sees the abort flag.
  FProgress->SetAbortFlag();
  const UnicodeString text = TranslateText(u"Abbruchanforderung");
  DoForcedStatusDetail(text);
  DoForcedStatusTotal(text);
}

void TExportProducer::ReportDocumentError(const UnicodeString& AText) {
  DoError(ProducerFullPath(FCurrentInputFile) + u": " + TranslateText(AText));
}

void TExportProducer::ReportDocumentMessages(const TPdfDocument& ADocument) {
  if (!OnDocumentMessages || ADocument.GetMessages().empty()) return;
  TStringVector messages;
  for (const UnicodeString& message : ADocument.GetMessages())
    messages.push_back(ProducerFullPath(FCurrentInputFile) + u": " + message);
  OnDocumentMessages(this, messages);
}

// The result says whether the job goes on to the next file; whether this one was converted is told
// by AStatus.
bool TExportProducer::ProcessFile(const UnicodeString& APath, const UnicodeString& ARange, TDocumentStatus& AStatus) {
  TPdfDocument document;
  bool goOn = false;
  {
    // What the core notes while it reads and shows the document belongs to the document.
    const TDiagnosticsScope diagnostics([&document](const UnicodeString& AText) { document.AddMessage(AText); });
    goOn = ConvertFile(document, APath, ARange, AStatus);
  }
  // Called for a failed document too, and after the diagnostics scope has closed, so its notes are
  // all in the list.
  ReportDocumentMessages(document);
  return goOn;
}

bool TExportProducer::ConvertFile(TPdfDocument& ADocument, const UnicodeString& APath, const UnicodeString& ARange,
                                  TDocumentStatus& AStatus) {
  // Failure is assumed from the start. RenderDocument changes it in its last step, so the early
  // returns need not set a status.
  AStatus = TDocumentStatus::dsFailed;
  try {
    ForceOutputFolder(ProducerFullPath(ProducerWithoutDelimiter(OutputFolderOf(APath))));
    if (!InitializeDocument(ADocument, APath)) return !FCancelFlag;
    const std::vector<int32_t> pages = GetPages(ARange, ADocument.GetPageCount());
    if (pages.empty()) {
      ReportDocumentError(TranslateFormat(u"Der Seitenbereich '%s' wählt keine Seite aus.", {ARange}));
      return true;
    }
    TOutputDeviceClass deviceClass = FindOutputDeviceClass(FOutputFormat);
    // Owned by this block, so the device is destroyed before the document, to which
    // InitializeDevice gives it a pointer.
    std::unique_ptr<TPdfOutputDevice> created = deviceClass ? deviceClass() : nullptr;
    auto* device = dynamic_cast<TCustomOutputDevice*>(created.get());
    if (!device) {
      ReportDocumentError(TranslateText(u"Für das Ausgabeformat ist kein Exportmodul vorhanden."));
      return true;
    }
    // A refusal here, or having no handler for the options, ends the whole job and not just this
    // document.
    if (!SetDeviceOptions(*device)) return false;
    return RenderDocument(ADocument, *device, pages, AStatus);
  } catch (const EJobAborted&) {
    return false;
  } catch (const std::exception& error) {
    // Any other standard exception costs this document alone: it is reported and the job goes on,
    // unless it was cancelled meanwhile.
    ReportDocumentError(UTF8ToString(error.what()));
    return !FCancelFlag;
  }
}

bool TExportProducer::InitializeDocument(TPdfDocument& ADocument, const UnicodeString& APath) {
  ADocument.SetProgress(FProgress);
  TPasswordHandler& passwords = *ADocument.GetPasswordHandler();
  // The password and certificate handlers are set before the document is opened, so they are in
  // place whenever it asks.
  passwords.SetOnPassword([this](TObject*, UnicodeString& Password, bool& Cancel) {
    DocumentPasswordEvent(Password, Cancel);
  });
  passwords.SetOnRequestRecipientCertificate(
      [this](TObject*, const TRawByteStringList& ARecipientList, bool& CertFound, bool& Cancel) {
        DocumentGetCertificateEvent(ARecipientList, CertFound, Cancel);
      });
  // Fonts that have to be installed stay in the private folder the configuration names.
  FFontManagerConfig.ExtractSubsets = FSettings.ExtractSubset;
  FFontManagerConfig.CheckMsWordUnicodeRanges = FOutputFormat == TPdfOutputFormat::ofWord;
  // Plain text shows no glyph: an installed font in place of a subset would only put its own
  // Unicode values, such as the presentation forms of Arabic letters, in place of the document's.
  FFontManagerConfig.ReplaceSubsetFont =
      FOutputFormat != TPdfOutputFormat::ofImage && FOutputFormat != TPdfOutputFormat::ofThumb &&
      FOutputFormat != TPdfOutputFormat::ofBitmap32 && FOutputFormat != TPdfOutputFormat::ofTxt &&
      FSettings.ReplaceSubset;
  FFontManagerConfig.InstallFonts = FSettings.InstallFonts;
  FFontManagerConfig.InstallPrivate = false;
  ADocument.SetFontManagerConfig(FFontManagerConfig);
  ADocument.SetDisplayProfileFilename(u"sRGB");
  if (!ADocument.OpenDocument(APath, true)) {
    ReportDocumentError(ProducerUnopenedFileText(APath, ADocument.GetLastError()));
    return false;
  }
  // Copying content is the one right asked for, and with epoIgnorePermissions the set stays empty.
  TPdfUserAccessPrivileges required;
  if (!FOptions.Contains(TExportProducerOption::epoIgnorePermissions))
    required.Include(TPdfUserAccessPrivilege::uaCopyContent);
  if (!ADocument.AuthenticateWithPermissions(required)) {
    // A declined password request sets the shared abort flag; only a cancelled job keeps it.
    if (!FCancelFlag) FProgress->ResetAbortFlag();
    ReportDocumentError(TranslateText(u"Kennwort ungültig oder Zugriff nicht erlaubt."));
    return false;
  }
  ADocument.GetPages()->InitPageTree();
  return ADocument.GetIsOpen();
}

// Page numbers count from 1. The order of the range and its repeats are kept: "3,1,3" gives 3, 1,
// 3.
std::vector<int32_t> TExportProducer::GetPages(const UnicodeString& ARange, int32_t APageCount) {
  std::vector<int32_t> pages;
  pages.reserve(static_cast<size_t>(std::max(APageCount, 0)));
  // No range means the whole document. A range of nothing but spaces is different: it selects no
  // page, and ConvertFile reports that.
  if (ARange.empty()) {
    for (int32_t page = 1; page <= APageCount; ++page) pages.push_back(page);
    return pages;
  }
  UnicodeString rest;
  for (char16_t c : ARange)
    if (c != u' ') rest += c;
  rest = Trim(rest);
  // Cuts one token off the front in each round. With 10 pages, "2,4-6,99" gives 2, then 4, 5 and
  // 6, and 99 is dropped as outside the document.
  while (!rest.empty()) {
    size_t end = rest.find(u',');
    if (end == UnicodeString::npos) end = rest.find(u';');
    const UnicodeString token = rest.substr(0, end);
    rest = end == UnicodeString::npos ? UnicodeString() : Trim(rest.substr(end + 1));
    const int32_t value = ProducerRangeNumber(token);
    // -1 marks a token that is no whole number, which is then tried as a range.
    if (value == -1)
      ProducerAppendRange(token, APageCount, pages);
    else if (value >= 1 && value <= APageCount)
      pages.push_back(value);
  }
  return pages;
}

// Builds the name from the input's name without folder and extension: "/in/Plan:A.pdf" with ".txt"
// and page 3 gives "Plan_A_SEITE3.txt" in the output folder. Page -1 means one file for the whole
// document and adds no number.
UnicodeString TExportProducer::GetOutputFile(const UnicodeString& ADocumentPath, const UnicodeString& AExtension,
                                             int32_t APageNo) const {
  UnicodeString name = ProducerFileNamePart(ADocumentPath);
  if (const size_t dot = name.find_last_of(u'.'); dot != UnicodeString::npos) {
    const UnicodeString extension = name.substr(dot);
    name.erase(name.find(extension), extension.size());
  }
  for (char16_t& c : name)
    if (ProducerNameCharReplaced(c)) c = u'_';
  // The names of the files written are the same under every language, for the scripts that read them.
  if (APageNo != -1) name += Format(u"_SEITE%d", {APageNo});
  return ProducerWithDelimiter(OutputFolderOf(ADocumentPath)) + name + AExtension;
}

UnicodeString TExportProducer::OutputFolderOf(const UnicodeString& ADocumentPath) const {
  if (!FOutputBesideSource) return FOutputDirectory;
  const size_t slash = ADocumentPath.rfind(u'/');
  // The slash is kept so that a file in the root folder gives "/" and not an empty path. A bare
  // file name gives the current folder.
  return slash == UnicodeString::npos ? UnicodeString(u".") : ADocumentPath.substr(0, slash + 1);
}

bool TExportProducer::SetDeviceOptions(TCustomOutputDevice& ADevice) {
  return OnSetDeviceOptions && OnSetDeviceOptions(this, ADevice);
}

bool TExportProducer::ClaimOutputName(const UnicodeString& APath) {
  // The set lives for one job and compares paths character by character. A name stays claimed even
  // if its file is never written, so a later document cannot take it.
  if (FJobOutputNames.insert(APath).second) return true;
  ReportDocumentError(TranslateFormat(
      u"Die Ausgabedatei %s entsteht in diesem Auftrag schon aus einem anderen Dokument und wird nicht überschrieben.",
      {ProducerFileNamePart(APath)}));
  return false;
}

// True means that the file may be written. The user is asked only if the file exists, the setting
// wants the question and a handler is there to answer it.
bool TExportProducer::SaveOutputFile(const UnicodeString& APath, bool AMayCancel, bool AExists) {
  if (!AExists) return true;
  if (!FSettings.PromptReplace || !OnFileAskOverwrite || OnFileAskOverwrite(this, APath)) return true;
  const bool nothingExported = FExportedFiles.GetDocumentCount() == 0 && FDocumentFiles.GetDocumentCount() == 0;
  // Declining the only file of a job that has produced nothing leaves nothing to do, so it counts
  // as a cancel. In a job with several inputs it skips just this file.
  if (FInputFiles.GetCount() == 1 && nothingExported && AMayCancel) CancelExport();
  return false;
}

bool TExportProducer::RenderDocument(TPdfDocument& ADocument, TCustomOutputDevice& ADevice,
                                     const std::vector<int32_t>& APages, TDocumentStatus& AStatus) {
  // A single page counts as per-page output only if it is picked from a longer document: page 5 of
  // 10 gets its number in the file name, a one-page document does not.
  const bool perPage =
      (APages.size() >= 2 || (APages.size() == 1 && ADocument.GetPageCount() > 1)) && ADevice.SavePerPage();
  const UnicodeString file = GetOutputFile(FCurrentInputFile, ADevice.GetOutputFileExtension(), -1);
  if (!perPage) {
    bool exists = false;
    // A device that names its files apart (HTML pages) claims its own first file too.
    const UnicodeString asked = ADevice.GetReplaceQuestionFile(file, FCurrentInputFile, APages, exists);
    // Names are claimed and the overwrite question is asked before any page is drawn, so a refusal
    // costs no rendering. The document then stays failed, and the job goes on unless it was
    // aborted.
    if (!ClaimOutputName(file) || (asked != file && !ClaimOutputName(asked))) return !FProgress->GetAborted();
    if (!SaveOutputFile(asked, true, exists)) return !FProgress->GetAborted();
  }
  // The document's files replace the older ones together, once all of them are written.
  TReplacingFileBatch batch(OutputFolderOf(FCurrentInputFile));
  // Holds this document's files alone; they join the job's list after the commit below.
  FDocumentFiles.Clear();
  TPdfRenderer renderer(&ADevice, ADocument.GetPdfObjectManager(), ADocument.GetPdfFontManager());
  renderer.SetPdfResourceManager(ADocument.GetPdfResourceManager());
  renderer.SetProgress(FProgress);
  InitializeDevice(ADocument, ADevice);
  // The device gets a sorted copy, while the pages are drawn in the order of the range.
  std::vector<int32_t> exported = APages;
  std::sort(exported.begin(), exported.end());
  ADevice.SetExportedPages(std::move(exported));
  if (!perPage) ADevice.StartDocument();
  const bool twoPass = ADevice.GetTwoPass();
  ADevice.BeginPass(TRenderPass::rpFirstPass);
  // Work in parts is limited to a single output file made in one pass. The other cases go through
  // the pages here in sequence.
  if (!perPage && !twoPass)
    ProcessPagesInParts(ADocument, renderer, ADevice, APages);
  else
    ProcessDocumentPass(ADocument, renderer, ADevice, perPage, !twoPass, APages);
  ADevice.EndPass();
  if (twoPass && !FCancelFlag) {
    // The second pass numbers its output pages from 1 again; per-page files are saved by it alone.
    ADevice.GetPage().ResetOutputPageNo();
    ADevice.BeginPass(TRenderPass::rpSecondPass);
    ProcessDocumentPass(ADocument, renderer, ADevice, perPage, true, APages);
    ADevice.EndPass();
  }
  // Comes before the check for a cancel, so a document that was started is ended even when its
  // output is then dropped.
  if (!perPage) ADevice.EndDocument();
  // Leaving here skips the commit, so files already written for this document are not listed as
  // exported.
  if (FCancelFlag || FProgress->GetAborted()) return false;
  if (!perPage) SaveDeviceFile(ADevice, file);
  batch.Commit();
  FExportedFiles.AddAll(FDocumentFiles);
  // Messages the device added while saving are reported too.
  if (OnDeviceWarnings && !ADevice.GetDeviceMessages().empty()) OnDeviceWarnings(this, ADevice.GetDeviceMessages());
  AStatus = TDocumentStatus::dsConverted;
  return true;
}

void TExportProducer::SaveDeviceFile(TCustomOutputDevice& ADevice, const UnicodeString& AFile) {
  // A file the device did not save is kept out of the list.
  if (ADevice.SaveToFile(AFile)) FDocumentFiles.Add(AFile);
}

void TExportProducer::InitializeDevice(TPdfDocument& ADocument, TCustomOutputDevice& ADevice) {
  ADevice.SetDocument(&ADocument);
  ADevice.SetProgress(ADocument.GetProgress());
  ADevice.SetColorRenderer(dynamic_cast<TColorRenderer*>(ADocument.GetColorRenderer()));
  ADevice.SetProcessInvisibleText(FSettings.ProcessInvisibleTexts);
  ADevice.SetOriginalFileName(ProducerFileNamePart(ADocument.GetFileName()));
  ADevice.SetOutputDirectory(OutputFolderOf(ADocument.GetFileName()));
  // Files that the device writes on its own, with their companions, go into the same list as those
  // saved by SaveDeviceFile.
  ADevice.SetOnProcessedFile([this](TObject*, const UnicodeString& AFileName, const TStringVector& AdditionalFiles) {
    FDocumentFiles.Add(AFileName, &AdditionalFiles);
  });
  AttachImageHandlers(ADevice);
  // Last, so that the options are worked out with the settings above already in place.
  ADevice.UpdateRenderOptions();
}

// Draws the entries AFrom up to but not including ATo of the page list. ASavePages is false in the
// first of two passes, which then neither asks about files nor saves them.
void TExportProducer::ProcessDocumentPass(TPdfDocument& ADocument, TPdfRenderer& ARenderer,
                                          TCustomOutputDevice& ADevice, bool APerPage, bool ASavePages,
                                          const std::vector<int32_t>& APages, size_t AFrom, size_t ATo) {
  const int32_t count = ADocument.GetPageCount();
  const auto listed = static_cast<int32_t>(APages.size());
  TPdfPageLabels* labels = ADocument.GetCatalog() ? ADocument.GetCatalog()->GetPageLabels() : nullptr;
  // Starts from the page before this section, so that a section in the middle of the list does not
  // announce pages as skipped that an earlier one drew.
  int32_t previous = AFrom > 0 ? APages[AFrom - 1] : 0;
  const auto end = static_cast<int32_t>(std::min(ATo, APages.size()));
  for (auto i = static_cast<int32_t>(AFrom); i < end && !FCancelFlag; ++i) {
    const int32_t page = APages[static_cast<size_t>(i)];
    // With the list 1, 2, 7 this reports pages 3 to 6 when it reaches 7. A list that runs
    // backwards or repeats a page reports nothing.
    if (page > previous + 1)
      DoStatusTotal(TranslateFormat(u"Seite %d bis %d übersprungen.", {previous + 1, page - 1}));
    previous = page;
    UnicodeString label = labels ? labels->PageName(page - 1) : UnicodeString();
    if (label.empty()) label = IntToStr(page);
    // Counted against the whole list, not this section, so the progress fits together across
    // sections.
    DoProgressTotal(i + 1, listed);
    DoForcedStatusTotal(TranslateFormat(u"Bearbeite Seite %s", {label}));
    UnicodeString pageFile;
    if (APerPage) {
      if (ASavePages) {
        pageFile = GetOutputFile(FCurrentInputFile, ADevice.GetOutputFileExtension(), page);
        // Only on the last listed page may a refusal cancel the job; before that, a refused page
        // is skipped and the next one follows.
        if (!ClaimOutputName(pageFile) || !SaveOutputFile(pageFile, i == listed - 1, ProducerFileExists(pageFile))) {
          if (FProgress->CheckAbort()) return;
          continue;
        }
      }
      ADevice.StartDocument();
    }
    // The device and the label lookup count pages from 0, NextPage and the page list from 1.
    ADevice.SetPageIndex(page - 1);
    ADevice.GetPage().NextPage(page, count, APerPage || listed == 1);
    // Noted before drawing, because the pass can change to rpScannedPage while the page is
    // processed; ProcessScannedPage is given the earlier value.
    const TRenderPass pass = ADevice.GetPassNo();
    ProcessPage(ADocument, ARenderer, ADevice, page - 1);
    // A device that aligns texts stops a page whose text mostly runs turned: it is drawn again upright.
    if (const int32_t turn = ADevice.GetPageTextRotation(); turn != 0 && !FProgress->GetAborted() && !FCancelFlag)
      ProcessPage(ADocument, ARenderer, ADevice, page - 1, turn);
    if (!FProgress->GetAborted() && !FCancelFlag && ADevice.GetPassNo() == TRenderPass::rpScannedPage)
      ProcessScannedPage(ADocument, ARenderer, ADevice, page - 1, pass);
    if (APerPage) {
      ADevice.EndDocument();
      // The page's document was ended above in any case, but a page broken off by an abort is not
      // saved.
      if (ASavePages && !FProgress->GetAborted()) SaveDeviceFile(ADevice, pageFile);
    }
  }
}

void TExportProducer::ProcessPage(TPdfDocument& ADocument, TPdfRenderer& ARenderer, TCustomOutputDevice& ADevice,
                                  int32_t AIndex, int32_t ATurn) {
  TPdfObjPageAttributes* page = ADocument.GetPages()->GetPageAttributes(AIndex);
  TPdfCustomContentStream* content = page->GetPdfContentStream();
  // Null for a page without content: such a page still gets its annotations and its EndPage.
  TPSObjectList* commands = content ? content->GetPostScriptList() : nullptr;
  // Must come before the resources are handed to the renderer in the next step.
  page->InitResources();
  ARenderer.SetResources(page->GetResources());
  const bool crop = !ADevice.RenderToMediaBox;
  const double scale = ADevice.GetPageScaleFactor(page->GetPageWidth(crop), page->GetPageHeight(crop));
  ARenderer.SetScaleX(scale);
  ARenderer.SetScaleY(scale);
  ARenderer.SetPageClipRect({});
  TBounds media, cropBox;
  page->GetMediaBox(media);
  page->GetCropBox(cropBox);
  ARenderer.SetOutputDev(&ADevice);
  try {
    // The renderer takes the page's transparency group with the content.
    TPdfBaseObject* group = page->Lookup(u"Group");
    // Adding 360 before the remainder keeps the angle from going negative: a page rotation of 0
    // with a turn of 90 gives 270.
    if (commands)
      ARenderer.PaintContent(commands, {media.Left, media.Top, media.Right, media.Bottom},
                             {cropBox.Left, cropBox.Top, cropBox.Right, cropBox.Bottom}, (page->getPageRotate() + 360 - ATurn) % 360,
                             group);
    // Rendered after the content, so that annotations lie on top of it.
    if (IAnnotations* annotations = page->GetAnnotations())
      for (int32_t i = 0; i < annotations->GetCount(); ++i) ARenderer.RenderAnnotation(annotations->GetAnnotationDict(i));
  } catch (const EJobAborted&) {
    // Needs its own clause ahead of the general one, which would otherwise report the abort as a
    // page error and carry on.
    throw;
  } catch (const EFileWriteError&) {
    throw;  // the document's output is incomplete: it fails
  } catch (const std::exception& error) {
    // Other errors cost at most the rest of this page: they are reported, and the document goes on
    // with the next.
    DoError(TranslateFormat(u"Fehler beim Rendern der Seite: %s", {TranslateText(UTF8ToString(error.what()))}));
  }
  // Reached after a reported error too, so the renderer closes the page before another one starts.
  ARenderer.EndPage();
  // The page's parsed content is read again from the document when asked for: a long document
  // would otherwise keep every page's commands until it is closed.
  page->ClearContent();
}

void TExportProducer::DocumentPasswordEvent(UnicodeString& Password, bool& Cancel) {
  // Without a handler both arguments keep the values they came with.
  if (OnNeedPassword) OnNeedPassword(this, FCurrentInputFile, Password, Cancel);
}

void TExportProducer::DocumentGetCertificateEvent(const TRawByteStringList& ARecipientList, bool& CertFound,
                                                  bool& Cancel) {
  if (OnNeedCertificate) {
    // The handler answers whether to go on, the opposite of Cancel, hence the negation.
    Cancel = !OnNeedCertificate(this, FCurrentInputFile, GlobalPki().get(), ARecipientList, CertFound);
  } else {
    // With nobody to ask, the request is cancelled and no certificate counts as found.
    CertFound = false;
    Cancel = true;
  }
}

}  // namespace vl
