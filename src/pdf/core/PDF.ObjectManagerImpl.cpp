// Object manager: construction, closing, new documents, getters and events.
#include "PDF.ObjectManagerImpl.h"

#include <algorithm>
#include <cmath>

#include "PDF.Collections.h"
#include "PDF.Objects.h"
#include "PDF.ProtocolHandler.h"
#include "PDF.SecurityInterface.h"
#include "PDF.Tokenizer.h"
#include "PDF.Trailer.h"
#include "PDF.XRefEntries.h"
#include "platform/KV_DateUtils.h"
#include "platform/PdfProgress.h"
#include "platform/PdfUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {
const char16_t* const kDamagedRepairing = TextToTranslate(u"Datei ist beschädigt und wird repariert..");
}  // namespace

std::recursive_mutex& ObjectManagerLock() {
  static std::recursive_mutex lock;
  return lock;
}

TPdfObjectManagerImpl::TPdfObjectManagerImpl()
    : FEntries(std::make_unique<TXRefEntries>(this)),
      FPagesRootRef(std::make_unique<TPdfReference>(this)),
      FDocumentInfo(std::make_unique<TPdfDictionary>()),
      FCatalog(std::make_unique<TPdfDictionary>()),
      FDocumentInfoRef(std::make_unique<TPdfReference>(this)),
      FRootRef(std::make_unique<TPdfReference>(this)) {
  SetProgress(std::make_shared<TPdfProgressObject>());
}

TPdfObjectManagerImpl::~TPdfObjectManagerImpl() { CloseDocument(); }

int32_t TPdfObjectManagerImpl::GetUpdateCount() { return static_cast<int32_t>(FUpdateList.size()); }

TPdfDictTrailer* TPdfObjectManagerImpl::GetUpdate(int32_t Index) {
  const int32_t at = GetUpdateCount() - Index - 1;
  return at >= 0 && at < GetUpdateCount() ? FUpdateList[at].get() : nullptr;
}

int32_t TPdfObjectManagerImpl::GetLinearizedPageCount() {
  return FLinearizationInfo ? FLinearizationInfo->GetPageCount() : -1;
}

TStream* TPdfObjectManagerImpl::GetStream() { return FProtocolHandler ? FProtocolHandler->GetStream() : nullptr; }

void TPdfObjectManagerImpl::GetPdfVersion(int32_t& MajorVersion, int32_t& MinorVersion) {
  MajorVersion = FMajorVersion;
  MinorVersion = FMinorVersion;
}

void TPdfObjectManagerImpl::SetPdfVersion(int32_t AMajorVersion, int32_t AMinorVersion) {
  FMajorVersion = AMajorVersion;
  FMinorVersion = AMinorVersion;
}

void TPdfObjectManagerImpl::CloseDocument() {
  std::lock_guard guard(ObjectManagerLock());
  FTokenizer.reset();
  FProtocolHandler.reset();
  FSecurityHandler.reset();
  FTempObjects.clear();
  FUpdateList.clear();
  FPagesRootRef->Clear();
  FDocumentInfoRef->Clear();
  FRootRef->Clear();
  FCatalog->Clear();
  FDocumentInfo->Clear();
  // A modified Info copy would keep the next document's Info from loading.
  FCatalog->SetModified(false);
  FDocumentInfo->SetModified(false);
  try {
    ClearEntries();
  } catch (...) {
    // A damaged store must not keep the document from closing.
  }
  FLinearizationInfo.reset();
  FMajorVersion = 1;
  FMinorVersion = 1;
  FFileID.clear();
  FFilename.clear();
  FAllObjectsLoaded = false;
  FAuthenticated = false;
  FIsOpen = false;
  FIsModified = false;
  FIsRepaired = false;
  FXRefCorrected = FCompleteNextUpdate = false;
}

void TPdfObjectManagerImpl::ClearEntries() {
  FObjectStreamList.clear();
  FUnlistedSearched.clear();
  FEntries->Clear();
}

// An open, empty document whose new objects belong to update 1.
void TPdfObjectManagerImpl::StartEmptyDocument() {
  CloseDocument();
  FAllObjectsLoaded = true;
  FIsOpen = true;
  FEntries->Add(new TXRef(TXRefType::xtFree, nullptr, 0, 0, 65535, 0), 0);
  StartUpdate();
}

void TPdfObjectManagerImpl::NewDocument() {
  std::lock_guard guard(ObjectManagerLock());
  StartEmptyDocument();
  FCatalog->AddName(u"Type", u"Catalog");
  auto pages = std::make_unique<TPdfDictionary>();
  pages->AddName(u"Type", u"Pages");
  pages->AddInteger(u"Count", 0);
  pages->Add(u"Kids", std::make_unique<TPdfArray>());
  FPagesRootRef->Assign(AddObjectRef(pages.release()).get());
  FCatalog->AddRefString(u"Pages", FPagesRootRef.get());
  FRootRef->Assign(AddObjectRef(FCatalog->Clone().release()).get());
  CreateNewFileID();
}

void TPdfObjectManagerImpl::NewFDFDocument() {
  std::lock_guard guard(ObjectManagerLock());
  StartEmptyDocument();
  FPagesRootRef->Assign(AddObjectRef(new TPdfDictionary()).get());
  FCatalog->Clear();
  FCatalog->AddName(u"Type", u"Catalog");
  FCatalog->AddRefString(u"FDF", FPagesRootRef.get());
  FCatalog->AddString(u"M", DateUTCToPdfString(NowUTC()));
  FRootRef->Assign(AddObjectRef(FCatalog->Clone().release()).get());
  FMajorVersion = 1;
  FMinorVersion = 2;
  FIsModified = true;
}

void TPdfObjectManagerImpl::LoadDocument(const UnicodeString& AFilename) {
  LoadAndClose([&] { return OpenDocument(AFilename, false); });
}

void TPdfObjectManagerImpl::LoadDocument(const UnicodeString& AFilename,
                                         const TPdfUserAccessPrivileges& ARequiredPermissions,
                                         TPasswordHandler* APasswordHandler) {
  LoadAndClose([&] { return OpenDocument(AFilename, ARequiredPermissions, APasswordHandler, false); });
}

// Opens, reads every object and closes the source again, also after a failure.
void TPdfObjectManagerImpl::LoadAndClose(const std::function<bool()>& AOpen) {
  std::lock_guard guard(ObjectManagerLock());
  try {
    if (AOpen()) ReadAllObjects();
  } catch (...) {
    CloseStream();
    throw;
  }
  CloseStream();
}

bool TPdfObjectManagerImpl::HasStructTreeRoot() {
  if (!FIsOpen || !OpenStream()) return false;
  const auto savedEvent = FTokenizer->GetOnObjectDamaged();
  FTokenizer->SetOnObjectDamaged(nullptr);
  bool found = false;
  try {
    found = FCatalog->LookupDictionary(u"StructTreeRoot") != nullptr;
  } catch (...) {
    found = false;
  }
  if (FTokenizer) FTokenizer->SetOnObjectDamaged(savedEvent);
  return found;
}

TPdfDictionary* TPdfObjectManagerImpl::GetInfoObject(bool /*Decrypted*/) {
  std::lock_guard guard(ObjectManagerLock());
  AuthenticateWithPermissions(TAuthentificationMode::amOpenDocument, {});
  return FDocumentInfo.get();
}

TPdfBaseObject* TPdfObjectManagerImpl::GetPageTreeRoot() {
  std::lock_guard guard(ObjectManagerLock());
  return FPagesRootRef->GetObjectID() > 0 ? FPagesRootRef->GetAsObject() : nullptr;
}

std::vector<TPdfObjectID> TPdfObjectManagerImpl::GetObjectIDs() {
  std::lock_guard guard(ObjectManagerLock());
  std::vector<TXRef*> entries;
  FEntries->SaveEntriesToList(entries);
  std::vector<TPdfObjectID> ids;
  for (const TXRef* entry : entries) {
    if (entry->RefType != TXRefType::xtFree && FEntries->FindCurrentEntryByObjectID(entry->ObjectID) == entry)
      ids.push_back(TPdfObjectID::Create(entry->ObjectID, static_cast<uint16_t>(entry->GenerationID)));
  }
  std::sort(ids.begin(), ids.end(), [](const TPdfObjectID& a, const TPdfObjectID& b) { return a.ObjectID < b.ObjectID; });
  return ids;
}

void TPdfObjectManagerImpl::InvalidatePagesReference() {
  std::lock_guard guard(ObjectManagerLock());
  FPagesRootRef->SetReference(nullptr);
  if (TPdfReference* pages = FCatalog->LookupReference(u"Pages")) pages->SetReference(nullptr);
  TPdfBaseObject* catalog = FRootRef->Resolve(TLoadContext::lcForceReLoad, nullptr);
  if (catalog && catalog->GetObjectType() == TPdfObjectType::otDictionary) {
    auto* dict = static_cast<TPdfDictionary*>(catalog);
    if (dict->GetCount() > 0) {
      if (TPdfReference* pages = dict->LookupReference(u"Pages")) pages->SetReference(nullptr);
    }
  }
}

int64_t TPdfObjectManagerImpl::GetDocumentSize() {
  std::lock_guard guard(ObjectManagerLock());
  TStream* stream = GetStream();
  return stream ? stream->GetSize() : 0;
}

void TPdfObjectManagerImpl::SetProgress(std::shared_ptr<IPdfProgress> Progress) {
  FProgress = Progress;
  FEntries->SetProgress(Progress);
}

void TPdfObjectManagerImpl::SetFileName(const UnicodeString& Value) {
  std::lock_guard guard(ObjectManagerLock());
  FFilename = Value;
  // The tokenizer reads the old handler's stream.
  FTokenizer.reset();
  FProtocolHandler = std::make_unique<TFileProtocolHandler>(Value, false);
}

void TPdfObjectManagerImpl::ObjectDamagedEvent(TObject* /*Sender*/, bool IsRepaired) {
  FProgress->RaiseStatusDetailEvent(kDamagedRepairing);
  FIsRepaired = IsRepaired;
  if (FOnRepair) FOnRepair(this, IsRepaired);
}

void TPdfObjectManagerImpl::InstallHandlerEvents() {
  FProtocolHandler->SetOnStatus([this](TObject*, const UnicodeString& AMsg) { FProgress->RaiseStatusDetailEvent(AMsg); });
  FProtocolHandler->SetOnError([this](TObject*, const UnicodeString& AMsg) { FProgress->RaiseErrorEvent(AMsg); });
  FProtocolHandler->SetOnProgress([this](TObject*, int64_t APosition, int64_t AMax) {
    if (AMax == 0) return;
    const auto percent = static_cast<int32_t>(std::nearbyint(static_cast<double>(APosition) / AMax * 100.0));
    FProgress->RaiseStatusDetailEvent(Format(u"Download Fortschritt: %d Prozent", {percent}));
    FProgress->RaiseProgressDetailEvent(percent);
  });
}

void TPdfObjectManagerImpl::InvalidateLastUpdate() {
  std::lock_guard guard(ObjectManagerLock());
  if (FUpdateList.empty()) return;
  FUpdateList.erase(FUpdateList.begin());
  FEntries->InvalidateLastUpdate(GetUpdateCount());
}

namespace {
// The manager's copy and the referenced object both take the contents of ASource.
void ReplaceDictionary(TPdfObjectManagerImpl& AManager, TPdfDictionary& ACopy, TPdfReference& ARef,
                       TPdfDictionary& ASource) {
  ACopy.Assign(&ASource, false);
  TPdfBaseObject* target = ARef.GetReference();
  if (target) {
    target->SetModified(true);
  } else {
    ARef.Assign(AManager.AddObjectRef(new TPdfDictionary()).get());
    target = ARef.GetAsObject();
  }
  if (target && target->GetObjectType() == TPdfObjectType::otDictionary) target->Assign(&ASource, false);
}
}  // namespace

void TPdfObjectManagerImpl::SetDocumentInfo(TPdfDictionary* AInfoDict) {
  if (!AInfoDict) return;
  std::lock_guard guard(ObjectManagerLock());
  ReplaceDictionary(*this, *FDocumentInfo, *FDocumentInfoRef, *AInfoDict);
}

void TPdfObjectManagerImpl::SetCatalog(TPdfDictionary* ANewCatalog) {
  if (!ANewCatalog) return;
  std::lock_guard guard(ObjectManagerLock());
  ReplaceDictionary(*this, *FCatalog, *FRootRef, *ANewCatalog);
  if (TPdfReference* pages = FCatalog->LookupReference(u"Pages")) FPagesRootRef->Assign(pages);
}

}  // namespace vl
