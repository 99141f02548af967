/*
 * Opens, loads and closes a PDF document and answers questions about its state, by driving the
 * object manager, font manager, catalog, page tree, resource manager and colour renderer that it
 * wires together on construction. Both OpenDocument() overloads close the previous document and go
 * through RunOpen(), which lets LoadOpened() authenticate first, then read version, catalog and
 * pages, and set up colour last. Errors met on that path become a false result with the reason in
 * FLastError, while a missing file name or stream raises. One progress object is shared by the
 * document, both managers and the page tree, and its abort flag stops long loads.
 */
#include "pdf/core/PDF.Document.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ColorRendererInterface.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.EmbeddedFiles.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.OutputIntents.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

const char16_t* const kFilenameNotAssigned = u"Open document: Filename not assigned";
const char16_t* const kStreamNotAssigned = u"Open document: Stream not assigned";
const char16_t* const kDamagedBeyondRepair = TextToTranslate(u"PDF-Dokument ist beschädigt und konnte nicht repariert werden.");
const char16_t* const kOpenCancelled = TextToTranslate(u"Öffnen des PDF-Dokuments abgebrochen.");
const char16_t* const kAuthenticationFailed = TextToTranslate(u"Geschütztes PDF Dokument: Authentifizierung fehlgeschlagen");


const char16_t* const kInvalidIntentProfile = TextToTranslate(u"Ungültiger Farbraum für die Ausgabebedingung.");

}  // namespace

TPdfDocument::TPdfDocument() : TPdfDocument(CreatePdfObjectManager()) {}

TPdfDocument::TPdfDocument(std::unique_ptr<TPdfObjectManager> APdfObjectManager)
    : FVersion(std::make_unique<TPdfVersion>()),
      FPdfObjectManager(std::move(APdfObjectManager)),
      FPdfFontManager(CreatePdfFontManager()) {
  Build();
}

void TPdfDocument::Build() {
  // The object manager and the font manager know each other only by the pointers set here; the
  // destructor cuts both links again. SetProgress() comes last because it hands the progress
  // object to both managers and to the page tree, which must exist by then.
  FPdfObjectManager->SetOnLinearize([this](TObject* sender, const UnicodeString& name, const UnicodeString& password,
                                           const UnicodeString& out_name) {
    return LinearizeEvent(sender, name, password, out_name);
  });
  FPdfObjectManager->SetFontManager(FPdfFontManager);
  FPdfFontManager->SetPdfObjectManager(FPdfObjectManager.get());
  FColorRenderer = CreateColorRenderer();
  // Hooked up before any Initialize() call, so that what the renderer reports while opening
  // profiles reaches the progress object.
  FColorRenderer->OnStatus = [this](const UnicodeString& text) { ColorRenderStatus(text); };
  FColorRenderer->OnError = [this](const UnicodeString& text) { ColorRenderError(text); };
  FPdfResourceManager = std::make_unique<TPdfResourceManager>();
  FPdfResourceManager->SetPdfObjectManager(FPdfObjectManager.get());
  FPdfResourceManager->SetPdfFontManager(FPdfFontManager);
  FCatalog = std::make_unique<TPdfCatalog>();
  FPasswordHandler = std::make_unique<TPasswordHandler>();
  FPageTree = std::make_unique<TPdfPageTree>(this);
  SetProgress(std::make_shared<TPdfProgressObject>());
}

// Three separate try blocks, so that a failure in one stage does not keep the next from running,
// and because an exception leaving a destructor would end the program.
TPdfDocument::~TPdfDocument() {
  try {
    CloseDocument();
  } catch (const std::exception&) {
  }
  try {
    // Observers receive 0 after a successful open, 1 before a close and 2 here, while catalog and
    // page tree still exist.
    FObserver.Notify(2);
    FCatalog.reset();
    FPageTree.reset();
    FPdfFontManager->ClearCache();
  } catch (const std::exception&) {
  }
  try {
    // The font manager is handed out as a shared pointer and may outlive this document, so its
    // plain pointer to the object manager is cleared before that object is destroyed.
    FPdfFontManager->SetPdfObjectManager(nullptr);
    FPdfObjectManager->SetFontManager(nullptr);
    FPdfObjectManager->CloseDocument();
  } catch (const std::exception&) {
  }
  FPdfResourceManager.reset();
  FPdfFontManager.reset();
  FPdfObjectManager.reset();
}

// A damaged file may make the same note for every object or pixel: a note is kept once, and the
// list ends where more notes would tell nothing new.
void TPdfDocument::AddMessage(const UnicodeString& AText) {
  constexpr size_t kMaxMessages = 100;
  // Texts are compared exactly, so two notes that differ in one number take two of the 100 places.
  if (FMessages.size() < kMaxMessages && std::find(FMessages.begin(), FMessages.end(), AText) == FMessages.end())
    FMessages.push_back(AText);
}

// ---- opening ---------------------------------------------------------------------------------

void TPdfDocument::StartOpen() {
  FProgress->RaiseStatusDetailEvent(u"PDF-Dokument wird geöffnet...");
  // Without the reset, a stop requested during an earlier open would end this one, and RunOpen()
  // would report a failure as cancelled.
  FProgress->ResetAbortFlag();
  FProgress->RaiseProgressDetailEvent(0);
  SetProgress(FProgress);
  FPageTree->Clear();
}

bool TPdfDocument::OpenDocument(const UnicodeString& AFileName, bool AReadOnly) {
  FLastError.clear();
  // Checked before CloseDocument(), so a blank name raises and leaves the current document open.
  if (Trim(AFileName).empty()) {
    FLastError = kFilenameNotAssigned;
    throw Exception(FLastError);
  }
  CloseDocument();
  // Set after CloseDocument(), which clears the name of the document it closes.
  FFileName = AFileName;
  return RunOpen([&] {
    return FPdfObjectManager->OpenDocument(FFileName, FRequiredPermissions, FPasswordHandler.get(), AReadOnly);
  }, false);
}

bool TPdfDocument::OpenDocument(TStream* AStream) {
  FLastError.clear();
  if (!AStream) {
    FLastError = kStreamNotAssigned;
    throw Exception(FLastError);
  }
  CloseDocument();
  // CloseDocument() returns early when nothing is open, so a name left by a failed open from a
  // file has to be cleared here.
  FFileName.clear();
  return RunOpen([&] { return FPdfObjectManager->OpenDocument(AStream, FRequiredPermissions, FPasswordHandler.get()); },
                 true);
}

// A failure after the object manager opened leaves the document as far as it got.
bool TPdfDocument::RunOpen(const std::function<bool()>& AOpenSource, bool AFromStream) {
  StartOpen();
  // Two flags because the stages fail differently. With a wrong password the object manager may
  // have opened the source, so opened is true and result false: the caller gets false, yet the
  // document is not closed.
  bool opened = false;
  bool result = false;
  try {
    opened = AOpenSource();
    if (opened) {
      LoadOpened(AFromStream);
      result = true;
    }
  } catch (const std::exception& error) {
    FLastError = ExceptionMessage(error);
  }
  // A failed open always says why: the object manager's reason, else a stop or damage beyond repair.
  if (!result && FLastError.empty()) FLastError = FPdfObjectManager->GetLastError();
  if (!result && FLastError.empty()) FLastError = FProgress->GetAborted() ? kOpenCancelled : kDamagedBeyondRepair;
  FProgress->RaiseProgressDetailEvent(0);
  if (!opened) CloseDocument();
  // Observers hear of the open only when pages and colour are set up too.
  if (result) FObserver.Notify(0);
  return result;
}

// Called by both ways of loading, before the page tree is initialised. The catalog is cleared
// first so that nothing of an earlier document remains when there is no root object, and the
// extension level is read last because it comes from the newly assigned catalog.
void TPdfDocument::TakeVersionAndCatalog() {
  int32_t major = 1;
  int32_t minor = 3;
  FPdfObjectManager->GetPdfVersion(major, minor);
  FVersion->SetMajor(major);
  FVersion->SetMinor(minor);
  FCatalog->Clear();
  if (TPdfDictionary* root = FPdfObjectManager->GetRootObject()) FCatalog->Assign(root, true);
  FVersion->FExtensionLevel = FCatalog->GetExtensions()->GetAdobeExtensionLevel();
}

// The order matters: authentication comes before any content is read, the output intents used for
// colour come from the catalog, and the resource manager can take over the output profile only
// once the renderer has been initialised.
void TPdfDocument::LoadOpened(bool AFromStream) {
  // A wrong or missing password ends the open.
  if (!FPdfObjectManager->AuthenticateWithPermissions(TAuthentificationMode::amOpenDocument, FRequiredPermissions))
    throw Exception(kAuthenticationFailed);
  TakeVersionAndCatalog();

  FProgress->RaiseStatusDetailEvent(u"Seiten werden initialisiert...");
  FPageTree->InitPageTree();
  FProgress->RaiseStatusDetailEvent(u"");

  // Only a stream whose minor version is 0 skips the test. A repaired document without pages and
  // with version 1.4 is refused from either source; with version 1.0 it is refused from a file but
  // opens from a stream.
  const bool repairTestApplies = !AFromStream || FVersion->GetMinor() != 0;
  if (repairTestApplies && FPdfObjectManager->IsRepaired() && FPageTree->GetPageCount() == 0)
    throw Exception(kDamagedBeyondRepair);
  InitColorRenderer(!AFromStream);
  FPdfResourceManager->SetCmsOutputProfile(FColorRenderer->GetCmsOutputProfile());
}

// Reads the resources of the pages and the structure tree at once instead of on demand. Unlike
// OpenDocument() it lets exceptions out to the caller. An abort makes it return quietly between
// stages, so a caller tells a stopped load from a complete one by the progress object's abort
// flag.
void TPdfDocument::LoadFromFile(const UnicodeString& AFileName) {
  FProgress->RaiseStatusDetailEvent(u"PDF-Dokument wird geöffnet...");
  FPdfObjectManager->LoadDocument(AFileName, FRequiredPermissions, FPasswordHandler.get());
  if (FProgress->GetAborted()) return;
  TakeVersionAndCatalog();
  FPageTree->Clear();
  FPageTree->InitPageTree();
  if (FProgress->GetAborted()) return;
  FCatalog->Initialize();
  FProgress->RaiseStatusDetailEvent(u"Seiten werden eingelesen ...");
  FProgress->RaiseProgressDetailEvent(0);
  try {
    InitAllResources();
    if (FProgress->GetAborted()) {
      FProgress->RaiseProgressDetailEvent(0);
      return;
    }
    FCatalog->InitStructTree(this, -1);
  } catch (...) {
    // Puts the progress display back to zero before the error travels on.
    FProgress->RaiseProgressDetailEvent(0);
    throw;
  }
  FProgress->RaiseProgressDetailEvent(0);
}

void TPdfDocument::InitAllResources() {
  const int32_t count = FPageTree->GetPageCount();
  for (int32_t i = 0; i < count; ++i) {
    // With 8 pages, index 2 reports 25. In the default rounding mode halves go to the even number,
    // so index 1 (12.5) reports 12 and index 7 (87.5) reports 88. Without pages the loop does not
    // run, so nothing is divided by zero.
    FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(100.0 * i / count)));
    try {
      FPageTree->GetPageAttributes(i)->InitResources();
    } catch (const std::exception&) {
      // A page whose resources cannot be read is loaded without them.
    }
    if (FProgress->GetAborted()) return;
  }
}

// The profile of the first output intent of the subtypes the renderer knows; a file's document must
// authenticate first.
TPdfStream* TPdfDocument::OutputIntentProfile(bool AFromFile) {
  if (AFromFile && !FPdfObjectManager->Authenticate(TAuthentificationMode::amOpenDocument)) return nullptr;
  TPdfOutputIntents* intents = FCatalog->GetOutputIntents();
  std::vector<const char16_t*> subtypes{u"GTS_PDFX", u"GTS_PDFA1"};
  if (AFromFile) subtypes.push_back(u"ISO_PDFE1");
  // The list order is the precedence: a document with both GTS_PDFX and GTS_PDFA1 profiles gets
  // the GTS_PDFX one. ISO_PDFE1 comes last and counts for files only.
  for (const char16_t* subtype : subtypes)
    if (TPdfStream* profile = intents->GetICCStream(subtype)) return profile;
  return nullptr;
}

// A profile beyond repair ends the open of a stream, but only leaves a note for a file. A
// successful open from a file can therefore have a text in FLastError, so success must be judged
// by the result.
void TPdfDocument::RepairProfile(TPdfStream* AProfile, bool AFromFile) {
  if (FCatalog->GetOutputIntents()->Repair(AProfile)) return;
  if (!AFromFile) throw Exception(kInvalidIntentProfile);
  FLastError = kInvalidIntentProfile;
}

// Gives the renderer up to two attempts with the embedded profile. Empty or undecodable data is
// repaired before the first attempt, and a profile the renderer refuses is repaired before the
// second. Without an output intent the renderer gets a null stream and works from the display
// profile name alone.
void TPdfDocument::InitColorRenderer(bool AFromFile) {
  TPdfStream* profile = OutputIntentProfile(AFromFile);
  if (!profile) {
    FColorRenderer->Initialize(FDisplayProfileFilename, nullptr);
    return;
  }
  int64_t size = 0;
  try {
    size = profile->GetDecodedStream()->GetSize();
  } catch (const std::exception&) {
    // A decoding error is treated like an empty profile and so leads to the repair below.
    size = 0;
  }
  if (size == 0) RepairProfile(profile, AFromFile);
  if (FColorRenderer->Initialize(FDisplayProfileFilename, profile->GetDecodedStream())) return;
  RepairProfile(profile, AFromFile);
  FColorRenderer->Initialize(FDisplayProfileFilename, profile->GetDecodedStream());
}

// ---- closing ---------------------------------------------------------------------------------

bool TPdfDocument::CloseDocument() {
  // Closing a closed document counts as success and tells the observers nothing.
  if (!GetIsOpen()) return true;
  // Sent before anything is dropped, so observers can still read the document.
  FObserver.Notify(1);
  FProgress->RaiseStatusDetailEvent(u"PDF-Dokument wird geschlossen");
  const bool result = CloseOwnedParts();
  // Cleared only after CloseOwnedParts(), whose error message quotes the name.
  FFileName.clear();
  FVersion->ClearModified();
  try {
    FPdfFontManager->ClearCache();
  } catch (const std::exception& error) {
    // A font cache failure is recorded here but does not change the result, which speaks for the
    // owned parts alone.
    FLastError = TranslateFormat(u"Fehler beim Leeren des Schrift-Cache: %s", {ExceptionMessage(error)});
  }
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent(u"");
  return result;
}

// Created on first use. The answer is null while no factory is registered, and the next call tries
// again, so a factory registered later is still picked up.
TPdfActionHandler* TPdfDocument::GetActionHandler() {
  if (!FActionHandler && InteractiveFactories().ActionHandler) FActionHandler = InteractiveFactories().ActionHandler(this);
  return FActionHandler.get();
}

TPdfCustomFormHandler* TPdfDocument::GetFormHandler() {
  if (!FFormHandler) {
    if (InteractiveFactories().FormHandler) FFormHandler = InteractiveFactories().FormHandler(this);
    if (!FFormHandler) FFormHandler = std::make_unique<TPdfCustomFormHandler>();
  }
  return FFormHandler.get();
}

// Null while no factory is registered, so callers have to test the answer.
TSignatureCollection* TPdfDocument::GetSignatures() {
  if (!FSignatures && InteractiveFactories().Signatures) FSignatures = InteractiveFactories().Signatures(this);
  return FSignatures.get();
}

bool TPdfDocument::CloseOwnedParts() {
  try {
    // Signatures and form handler were created with a pointer to this document, so they go first,
    // while catalog, pages and objects still exist; the object manager closes last. An exception
    // ends the sequence at that step and is returned as false.
    FSignatures.reset();
    FFormHandler.reset();
    FCatalog->Clear();
    FPdfDictInfo.reset();
    FPdfResourceManager->Clear();
    FPageTree->Clear();
    FPdfObjectManager->CloseDocument();
    return true;
  } catch (const std::exception& error) {
    FLastError = TranslateFormat(u"Fehler beim Schliessen des PDF-Dokuments \"%s\": %s",
                                 {FFileName, ExceptionMessage(error)});
    return false;
  }
}

// ---- authentication --------------------------------------------------------------------------

bool TPdfDocument::Authenticate() {
  const bool result = FPdfObjectManager->Authenticate(TAuthentificationMode::amOpenDocument);
  // Success does not clear FLastError, so an older text may still be there; go by the result.
  if (!result) FLastError = kAuthenticationFailed;
  return result;
}

bool TPdfDocument::AuthenticateWithPermissions(const TPdfUserAccessPrivileges& ARequiredPermissions) {
  const bool result =
      FPdfObjectManager->AuthenticateWithPermissions(TAuthentificationMode::amOpenDocument, ARequiredPermissions);
  if (!result) FLastError = kAuthenticationFailed;
  return result;
}

bool TPdfDocument::AuthenticateEmbeddedFile(const UnicodeString& AFileName) {
  const UnicodeString previous = FFileName;
  // The embedded file's name stands in for the document's own during authentication, so code that
  // reads the file name meanwhile sees the file being unlocked. Both ways out put the old name
  // back.
  FFileName = AFileName;
  try {
    const bool result = FPdfObjectManager->Authenticate(TAuthentificationMode::amAccessEmbeddedFile);
    FFileName = previous;
    return result;
  } catch (...) {
    FFileName = previous;
    throw;
  }
}

// ---- state -----------------------------------------------------------------------------------

bool TPdfDocument::GetIsOpen() { return FPdfObjectManager && FPdfObjectManager->IsOpen(); }

bool TPdfDocument::GetIsEncrypted() {
  try {
    TSecurityParams params;
    FPdfObjectManager->GetSecurityParams(&params);
    return params.GetSecurityHandler() != nullptr;
  } catch (const std::exception&) {
    // Unreadable security data counts as encrypted here and as not authenticated in
    // GetIsAuthenticated(), so together the two treat such a document as locked.
    return true;
  }
}

bool TPdfDocument::GetIsAuthenticated() {
  if (!GetIsOpen()) return false;
  try {
    TSecurityParams params;
    FPdfObjectManager->GetSecurityParams(&params);
    // A document without a security handler needs no password and counts as authenticated.
    return !params.GetSecurityHandler() || params.GetSecurityHandler()->FAuthenticated;
  } catch (const std::exception&) {
    return false;  // fails closed
  }
}

bool TPdfDocument::GetIsRepaired() { return GetIsOpen() && FPdfObjectManager->IsRepaired(); }
bool TPdfDocument::GetIsModified() { return GetIsOpen() && FPdfObjectManager->IsModified(); }
bool TPdfDocument::GetIsLinearized() { return GetIsOpen() && FPdfObjectManager->IsLinearized(); }

bool TPdfDocument::GetIsTagged() { return GetIsOpen() && FCatalog->GetMarkInfo()->GetMarked(); }

TPdfConformanceLevel TPdfDocument::GetConformanceLevel() {
  try {
    return DeclaredConformanceLevel();
  } catch (const std::exception&) {
    return TPdfConformanceLevel::clUnknown;
  }
}

// Later sources override earlier ones: the XMP metadata gives the starting level, a recognised
// GTS_PDFXVersion text replaces it, and an unrecognised text leaves it alone. A locked or closed
// document stays at clUnknown.
TPdfConformanceLevel TPdfDocument::DeclaredConformanceLevel() {
  TPdfConformanceLevel level = TPdfConformanceLevel::clUnknown;
  if (!GetIsOpen() || (GetIsEncrypted() && !GetIsAuthenticated())) return level;
  level = FCatalog->GetMetaData()->GetXMPPacket()->GetConformanceLevel();
  UnicodeString version;
  TPdfDictionary* info = FPdfObjectManager->GetInfoObject(true);
  if (info && info->LookupString(u"GTS_PDFXVersion", version)) {
    if (SameText(version, u"PDF/X-1a:2001")) level = TPdfConformanceLevel::clPDFX1A2001;
    else if (SameText(version, u"PDF/X-3:2002")) level = TPdfConformanceLevel::clPDFX32002;
    else if (SameText(version, u"PDF/X-4") || SameText(version, u"PDF/X-4p")) level = TPdfConformanceLevel::clPDFX4;
    else if (SameText(version, u"PDF/X-5") || SameText(version, u"PDF/X-5pg")) level = TPdfConformanceLevel::clPDFX5;
  }
  // Compares by the declaration order of TPdfConformanceLevel, so moving its values changes the
  // outcome. The PDF/E profile counts only when the level found so far lies before clPDFA1a.
  if (level < TPdfConformanceLevel::clPDFA1a && FCatalog->GetOutputIntents()->GetProfileDict(u"ISO_PDFE1"))
    level = TPdfConformanceLevel::clPDFE1;
  return level;
}

TPdfUserAccessPrivileges TPdfDocument::GetPermissions() {
  TSecurityParams params;
  // Errors reach the caller here, unlike in the two encryption queries above, which turn them into
  // an answer.
  FPdfObjectManager->GetSecurityParams(&params);
  return params.GetUserPermissions();
}

TBytes TPdfDocument::GetFileID() { return FPdfObjectManager->GetFileID(); }

int32_t TPdfDocument::GetDocumentRevision() { return FPdfObjectManager->GetUpdateCount(); }

void TPdfDocument::GetSecurityParams(TSecurityParams* ASecurityParams) {
  FPdfObjectManager->GetSecurityParams(ASecurityParams);
}

TEncryptionMethod TPdfDocument::GetBestEncryptionMethod() { return FPdfObjectManager->GetBestEncryptionMethod(); }

// Answers 0 for a closed document, so the index checks below also reject every index when nothing
// is open.
int32_t TPdfDocument::GetPageCount() { return GetIsOpen() ? FPageTree->GetPageCount() : 0; }

TPdfObjPageAttributes* TPdfDocument::GetPageByObjectID(int32_t AObjectID) {
  const int32_t index = GetPageIndexByByObjectID(AObjectID);
  return index < 0 ? nullptr : FPageTree->GetPageAttributes(index);
}

// Walks the pages from the front until the object ID matches, so the cost grows with the page
// number. The index is zero-based, and -1 means no such page or no open document.
int32_t TPdfDocument::GetPageIndexByByObjectID(int32_t AObjectID) {
  const int32_t count = GetPageCount();
  for (int32_t i = 0; i < count; ++i)
    if (FPageTree->GetPageAttributes(i)->GetObjectID() == AObjectID) return i;
  return -1;
}

// Takes a zero-based page index and answers that page's object ID, the reverse of
// GetPageIndexByByObjectID(); -1 for an index out of range.
int32_t TPdfDocument::GetPageIDIndex(int32_t APageIndex) {
  if (APageIndex < 0 || APageIndex >= GetPageCount()) return -1;
  return FPageTree->GetPageAttributes(APageIndex)->GetObjectID();
}

void TPdfDocument::GetPostScriptSource(int32_t APageIndex, std::vector<UnicodeString>& ALines) {
  ALines.clear();
  if (APageIndex < 0 || APageIndex >= GetPageCount()) return;
  TPdfObjPageAttributes* page = FPageTree->GetPageAttributes(APageIndex);
  page->Open();
  if (TPdfCustomContentStream* content = page->GetPdfContentStream()) ALines = content->GetCommandTexts();
}

// ---- progress and events ---------------------------------------------------------------------

void TPdfDocument::SetPasswordHandler(const TPasswordHandler& Value) { FPasswordHandler->Assign(Value); }

// Taken by value, so StartOpen() can pass FProgress itself to hand the current object out again.
// It must not be null, since opening and closing use it without a test.
void TPdfDocument::SetProgress(std::shared_ptr<IPdfProgress> Value) {
  FProgress = std::move(Value);
  FPdfObjectManager->SetProgress(FProgress);
  FPdfFontManager->SetProgress(FProgress);
  FPageTree->SetProgress(FProgress);
}

// Copies the settings one at a time, so a field added to TFontManagerConfig has no effect until it
// gets its own line here.
void TPdfDocument::SetFontManagerConfig(const TFontManagerConfig& AConfig) {
  IFontManager& manager = *FPdfFontManager;
  manager.SetInstallFonts(AConfig.InstallFonts);
  manager.SetInstallPrivate(AConfig.InstallPrivate);
  manager.SetFontInstallDirectory(AConfig.InstallDirectory);
  manager.SetPrivateFontsDirectory(AConfig.PrivateFontsDirectory);
  manager.SetExtractSubsets(AConfig.ExtractSubsets);
  manager.SetOcrMode(AConfig.OcrMode);
  manager.SetFontOCR(AConfig.FontOCR);
  manager.SetReplaceSubsetFont(AConfig.ReplaceSubsetFont);
  manager.SetRenderType3Options(AConfig.RenderType3Options);
  manager.SetFontMappingCachePath(AConfig.FontMappingCachePath);
  manager.SetFontMapDirectoryName(AConfig.FontMapDirectoryName);
  manager.SetOnFontOcrMapping(AConfig.OnFontOcrMapping);
  manager.SetOnFontsChanged(AConfig.OnFontsChanged);
  manager.SetOnFontInstallEvent(AConfig.OnFontInstallEvent);
  manager.SetOnInstallFontOcrLanguageEvent(AConfig.OnInstallFontOcrLanguage);
}

void TPdfDocument::ColorRenderStatus(const UnicodeString& AText) {
  // Tested because Build() connects the renderer before it sets the progress object.
  if (FProgress) FProgress->RaiseStatusDetailEvent(AText);
}

void TPdfDocument::ColorRenderError(const UnicodeString& AText) {
  if (FProgress) FProgress->RaiseErrorEvent(AText);
}

bool TPdfDocument::LinearizeEvent(TObject* /*ASender*/, const UnicodeString& AFileName,
                                  const UnicodeString& APassword, const UnicodeString& AOutFileName) {
  // The document passes itself as sender instead of the object manager that raised the event. With
  // no handler assigned the answer is false.
  return FOnLinearize ? FOnLinearize(this, AFileName, APassword, AOutFileName) : false;
}

}  // namespace vl
