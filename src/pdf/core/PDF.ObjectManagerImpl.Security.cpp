// Object manager: security set-up, authentication and file identifiers.
#include <openssl/evp.h>

#include <chrono>
#include <random>

#include "PDF.Collections.h"
#include "PDF.ObjectManagerImpl.h"
#include "PDF.Objects.h"
#include "PDF.SecurityInterface.h"
#include "PDF.Tokenizer.h"
#include "PDF.Trailer.h"
#include "PDF.XRefEntries.h"
#include "platform/KV_SystemUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

const char16_t* const kCannotOpenEncrypted = TextToTranslate(u"Verschlüsseltes Dokument konnte nicht geöffnet werden.");

TBytes Md5(const std::string& AText) {
  TBytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  EVP_Digest(AText.data(), AText.size(), digest.data(), &length, EVP_md5(), nullptr);
  digest.resize(length);
  return digest;
}

}  // namespace

void TPdfObjectManagerImpl::InitSecurityHandler() {
  FSecurityHandler.reset();
  FProgress->RaiseStatusDetailEvent(u"Überprüfe Sicherheitsstatus ...");
  for (size_t i = 0; i < FUpdateList.size(); ++i) {
    TPdfDictTrailer* trailer = FUpdateList[i].get();
    if (!trailer->ContainsKey(u"ID")) trailer->AddID(FFileID);
    TPdfDictionary* encrypt = trailer->LookupDictionary(u"Encrypt");
    if (i == 0 && encrypt) {
      TPdfEncryptionDictionary encryptCopy;
      encryptCopy.Assign(encrypt, false);
      std::unique_ptr<TPdfCustomSecurityHandler> handler;
      if (!trailer->InitSecurityHandler(&encryptCopy, handler, FProgress)) throw Exception(kCannotOpenEncrypted);
      FSecurityHandler = std::move(handler);
    }
    FProgress->RaiseStatusDetailEvent(u"");
  }
  FAuthenticated = false;
}

// Without a hub from the caller the manager makes one of its own.
void TPdfObjectManagerImpl::EnsurePasswordHandler() {
  if (FPasswordHandler) return;
  FOwnedPasswordHandler = std::make_unique<TPasswordHandler>();
  FPasswordHandler = FOwnedPasswordHandler.get();
  FUseLocalPasswordHandler = true;
}

// A hub given by a caller stays the caller's.
void TPdfObjectManagerImpl::UsePasswordHandler(TPasswordHandler* APasswordHandler) {
  FPasswordHandler = APasswordHandler;
  FUseLocalPasswordHandler = APasswordHandler && APasswordHandler == FOwnedPasswordHandler.get();
}

bool TPdfObjectManagerImpl::Authenticate(TAuthentificationMode AAuthMode) {
  std::lock_guard guard(ObjectManagerLock());
  return AuthenticateWithPermissions(AAuthMode, {});
}

bool TPdfObjectManagerImpl::AuthenticateWithPermissions(TAuthentificationMode AAuthMode,
                                                        const TPdfUserAccessPrivileges& ARequiredPermissions) {
  std::lock_guard guard(ObjectManagerLock());
  if (!FSecurityHandler) {
    FAuthenticated = true;
    LoadDocumentInfo();
    return FAuthenticated;
  }
  if (!FAuthenticated || !FSecurityHandler->CheckPermissions(ARequiredPermissions)) {
    EnsurePasswordHandler();
    const bool had_key = FAuthenticated;
    FAuthenticated = FSecurityHandler->AuthenticateWithPermissions(FPasswordHandler, AAuthMode, ARequiredPermissions);
    if (FAuthenticated) {
      if (!had_key) RereadWithKey();
      LoadDocumentInfo();
    } else if (!FSecurityHandler->FLastError.empty()) {
      FProgress->RaiseStatusDetailEvent(FSecurityHandler->FLastError);
    }
  }
  return FAuthenticated;
}

// The catalog and the Info dictionary were read while opening, before the key was known.
void TPdfObjectManagerImpl::RereadWithKey() {
  if (auto* catalog = dynamic_cast<TPdfDictionary*>(FRootRef->Resolve(TLoadContext::lcForceReLoad, nullptr)))
    FCatalog->Assign(catalog, false);
  if (FDocumentInfoRef->GetObjectID() > 0) FDocumentInfoRef->Resolve(TLoadContext::lcForceReLoad, nullptr);
}

void TPdfObjectManagerImpl::AddSecurity(TSecurityParams* ASecurityParams, TPasswordHandler* APasswordHandler) {
  if (!ASecurityParams) return;
  std::lock_guard guard(ObjectManagerLock());
  if (!FAllObjectsLoaded) ReadAllObjects();
  const UnicodeString filter = ASecurityParams->GetFilter();
  const bool encrypts = !filter.empty() && !SameText(filter, u"None");
  TPdfSecurityHandlerClass handlerClass = nullptr;
  if (encrypts) {
    // Checked before the old security goes, so that a refused request leaves the document as it was.
    handlerClass = FindSecurityHandlerClass(filter);
    if (!handlerClass) throw EUnsupportedSecurityHandlerException(filter);
    const TEncryptionMethod method = ASecurityParams->GetEncryptionMethod();
    if ((method == TEncryptionMethod::emDocCompatible ? GetBestEncryptionMethod() : method) ==
        TEncryptionMethod::emNoEncryption)
      throw Exception(TranslateFormat(u"Keine Verschlüsselungsmethode für Version %d.%d",
                                      {FMajorVersion, FMinorVersion}));
  }
  if (FSecurityHandler) DecryptDocument();
  if (SameText(filter, u"Standard")) {
    if (FFileID.empty()) CreateNewFileID();
    ASecurityParams->SetFileID(FFileID);
  }
  FSecurityHandler.reset();
  if (FTokenizer) FTokenizer->SetSecurityHandler(nullptr);
  AdjustSecurityParams(*ASecurityParams);
  if (encrypts) {
    FSecurityHandler = handlerClass();
    FSecurityHandler->Initialize(ASecurityParams);
    FSecurityHandler->FProgress = FProgress;
  }
  if (APasswordHandler) {
    FOwnedPasswordHandler.reset();
    UsePasswordHandler(APasswordHandler);
  }
}

// What the document's version allows of the asked-for encryption.
void TPdfObjectManagerImpl::AdjustSecurityParams(TSecurityParams& AParams) {
  if (AParams.GetEncryptionMethod() == TEncryptionMethod::emDocCompatible) {
    AParams.SetEncryptionMethod(GetBestEncryptionMethod());
  }
  if (FMinorVersion < 5) AParams.SetEncryptMetadata(true);
  if (FMinorVersion < 4) AParams.SetPermissions(AParams.GetPermissions() & ~0xF00u);
  if (AParams.GetEncryptionMethod() == TEncryptionMethod::emRC4_40) AParams.SetEncryptMetadata(true);
}

void TPdfObjectManagerImpl::GetSecurityParams(TSecurityParams* ASecurityParams) {
  if (!ASecurityParams) return;
  ASecurityParams->BeginUpdate();
  ASecurityParams->Clear();
  {
    std::lock_guard guard(ObjectManagerLock());
    if (FSecurityHandler) FSecurityHandler->GetSecurityParams(ASecurityParams);
  }
  ASecurityParams->EndUpdate();
}

void TPdfObjectManagerImpl::DecryptDocument() {
  std::lock_guard guard(ObjectManagerLock());
  if (!FSecurityHandler) return;
  FProgress->RaiseStatusDetailEvent(u"Dokument wird entschlüsselt..");
  if (!FAllObjectsLoaded) ReadAllObjects();
  std::vector<TXRef*> entries;
  FEntries->SaveEntriesToList(entries);
  for (TXRef* entry : entries) {
    if (entry->DirectObject) entry->DirectObject->Decrypt();
  }
  FSecurityHandler.reset();
  if (FTokenizer) FTokenizer->SetSecurityHandler(nullptr);
}

TEncryptionMethod TPdfObjectManagerImpl::GetBestEncryptionMethod() {
  if (FMajorVersion >= 2) return TEncryptionMethod::emAES_256;
  if (FMinorVersion <= 0) return TEncryptionMethod::emNoEncryption;
  if (FMinorVersion <= 3) return TEncryptionMethod::emRC4_40;
  if (FMinorVersion <= 5) return TEncryptionMethod::emRC4_128;
  if (FMinorVersion == 6) return TEncryptionMethod::emAES_128;
  return TEncryptionMethod::emAES_256;
}

void TPdfObjectManagerImpl::CreateNewFileID() {
  const int64_t size = GetFileSize(FFilename);
  std::seed_seq seed{static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                     std::random_device()()};
  std::mt19937 random(seed);
  const int32_t number = std::uniform_int_distribution<int32_t>(0, 2147483646)(random);
  const std::string text = std::to_string(number) + StringToUTF8(FFilename) + std::to_string(size) +
                           StringToUTF8(FDocumentInfo->GetAsString());
  FFileID = Md5(text);
}

RawByteString TPdfObjectManagerImpl::ComputeObjectDigest(TPdfHashAlgorithm, TPdfTransformMethod,
                                                         TPdfTransformParams*, TLoadContext) {
  return {};
}

RawByteString TPdfObjectManagerImpl::ComputeHashForByteRanges(const TByteRanges&, const RawByteString&) {
  std::lock_guard guard(ObjectManagerLock());
  return {};
}

}  // namespace vl
