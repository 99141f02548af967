// Saving a document to a file or a stream, and putting encryption on it or taking it off.
#include <sys/stat.h>

#include <algorithm>

#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.InteractiveInterface.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.SaveContext.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/KV_Classes.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/KV_SysUtils.h"
#include "platform/PDF.Platform.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

const char16_t* const kSavingStatus = TextToTranslate(u"Dokument wird gespeichert...");
const char16_t* const kNotWritten = TextToTranslate(u"Datei %s konnte nicht geschrieben werden");
const char16_t* const kRewrittenInFull =
    TextToTranslate(u"Die Änderungen konnten nicht angehängt werden: die Datei wurde vollständig neu geschrieben");
const char16_t* const kSignaturesLost = TextToTranslate(
    u"Das Dokument ist signiert: die vollständig neu geschriebene Datei enthält keine gültigen Signaturen mehr");

struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
};

bool StatFile(const UnicodeString& AName, TFileIdentity& AIdentity) {
  struct stat info {};
  if (AName.empty() || ::stat(StringToUTF8(AName).c_str(), &info) != 0) return false;
  AIdentity = {info.st_dev, info.st_ino};
  return true;
}

bool SameFileOnDisk(const UnicodeString& A, const UnicodeString& B) {
  TFileIdentity a, b;
  return StatFile(A, a) && StatFile(B, b) && a.Device == b.Device && a.Inode == b.Inode;
}

// "report.PDF" becomes "report.original.pdf"; a name without that ending gets it appended.
UnicodeString OriginalCopyName(const UnicodeString& AFileName) {
  const size_t slash = AFileName.find_last_of(u'/');
  const size_t nameStart = slash == UnicodeString::npos ? 0 : slash + 1;
  const bool endsInPdf = AFileName.size() >= nameStart + 4 && SameText(AFileName.substr(AFileName.size() - 4), u".pdf");
  const UnicodeString stem = endsInPdf ? AFileName.substr(0, AFileName.size() - 4) : AFileName;
  return stem + u".original.pdf";
}

void KeepOriginalCopy(const UnicodeString& AFileName) {
  const UnicodeString copy = OriginalCopyName(AFileName);
  TFileStream input(AFileName, TFileMode::fmOpenRead);
  std::unique_ptr<TFileStream> output;
  try {
    output = std::make_unique<TFileStream>(copy, TFileMode::fmCreateNew);
  } catch (const EStreamError&) {
    return;  // an existing copy stays as it is
  }
  output->CopyFrom(input, 0);
}

}  // namespace

void TPdfDocument::SaveToFile(const UnicodeString& AFileName, TPdfSaveOptions AOptions) {
  if (FProgress->GetAborted()) return;
  if (!GetIsOpen()) throw Exception(u"Document is not open");
  TFileIdentity existing;
  const bool targetExists = StatFile(AFileName, existing);
  if (!targetExists) {
    AOptions.Exclude(TPdfSaveOption::soIncrementalUpdate);
    FNeedsFullSave = true;
  }
  const bool sameFile = targetExists && SameFileOnDisk(AFileName, FFileName);
  if (!sameFile) FNeedsFullSave = true;
  if (sameFile && AOptions.Contains(TPdfSaveOption::soPreserveOriginal)) KeepOriginalCopy(FFileName);

  TReplacingFile output(AFileName);
  TMemoryStream buffer;
  TPdfSaveContext context;
  const bool written = SaveToStream(&buffer, &context, AOptions);
  if (!written || FProgress->GetAborted()) return;
  buffer.SetPosition(0);
  output.Stream().CopyFrom(buffer, 0);
  if (!output.Commit()) throw Exception(TranslateFormat(kNotWritten, {AFileName}));
  FFileName = AFileName;
  FPdfObjectManager->SetFileName(AFileName);
}

// The AcroForm's SigFlags say whether the document holds signature fields that are signed.
bool TPdfDocument::HasSignedFields() {
  TPdfDictionary* form = FCatalog->LookupDictionary(u"AcroForm");
  int32_t flags = 0;
  return form && form->LookupInteger(u"SigFlags", flags) && (flags & 1) != 0;
}

void TPdfDocument::ReportFullRewrite(TPdfSaveOptions AOptions) {
  if (AOptions.Contains(TPdfSaveOption::soIncrementalUpdate)) AddMessage(TranslateText(kRewrittenInFull));
  if (HasSignedFields()) AddMessage(TranslateText(kSignaturesLost));
}

bool TPdfDocument::UseIncrementalSave(TPdfSaveOptions AOptions) {
  const auto& adds = InteractiveFactories().AddsToSignatures;
  const bool signing = FSignatures && adds && adds(*FSignatures) && !AOptions.Contains(TPdfSaveOption::soRemoveUnusedObjects);
  if ((!AOptions.Contains(TPdfSaveOption::soIncrementalUpdate) && !signing) || FNeedsFullSave || GetIsEncrypted())
    return false;
  // An update appended to a wrong cross-reference would leave it wrong. A signed document keeps its
  // signed bytes with an update that carries a complete table of its own; any other is saved in full,
  // which also mends what the source's objects hold wrong.
  if (GetIsRepaired()) return false;
  return FPdfObjectManager->CrossReferenceIsSound() ||
         (HasSignedFields() && FPdfObjectManager->CanCompleteCrossReference());
}

// Cross-reference and object streams need 1.5; a 2.x document stays as it is.
void TPdfDocument::RaiseVersionForCompression(TPdfSaveOptions AOptions) {
  if (!AOptions.Contains(TPdfSaveOption::soCompressXRef) && !AOptions.Contains(TPdfSaveOption::soCompressObjectStreams))
    return;
  if (FVersion->GetMajor() == 1 && FVersion->GetMinor() < 5) FVersion->SetMinor(5);
}

void TPdfDocument::CheckPageTreeBeforeSave() {
  bool rebuild = false;
  if (!FPageTree->CheckTreeIsValid()) {
    FNeedsFullSave = true;
    PDFPlatform().DebugPrint(u"Invalid PageTree -> RebuildPageTree");
    rebuild = true;
  } else if (FPdfObjectManager->GetRootReference()->GetObjectID() <= 0) {
    // A repair that found pages but no catalog: the saved file gets both.
    FNeedsFullSave = true;
    if (!FCatalog->ContainsKey(u"Type")) FCatalog->AddName(u"Type", u"Catalog");
    rebuild = true;
  } else if (FPageTree->GetPageCount() > 100 && !FPageTree->CheckTreeIsBalanced()) {
    PDFPlatform().DebugPrint(u"Unbalanced PageTree -> RebuildPageTree");
    rebuild = true;
  }
  if (rebuild) FPageTree->RebuildPageTree();
}

void TPdfDocument::HandOverChanges(TPdfSaveOptions AOptions) {
  if (FPdfDictInfo && FPdfDictInfo->GetModified()) FPdfDictInfo->SetModified();
  if (AOptions.Contains(TPdfSaveOption::soRemoveTags)) FCatalog->DeleteStructureTree();
  if (FCatalog->GetModified()) FPdfObjectManager->SetCatalog(FCatalog.get());
  if (FPdfDictInfo && FPdfDictInfo->GetModified()) FPdfObjectManager->SetDocumentInfo(FPdfDictInfo.get());
  FPdfObjectManager->SetPdfVersion(FVersion->GetMajor(), FVersion->GetMinor());
  // The keys of an encrypted document were made with the identifier it has, even an empty one.
  if (FPdfObjectManager->GetFileID().empty() && !GetIsEncrypted()) FPdfObjectManager->CreateNewFileID();
}

bool TPdfDocument::WriteDocument(TStream* AStream, TPdfSaveContext& AContext, TPdfSaveOptions AOptions,
                                 bool AIncremental) {
  AContext.SetCompressXRef(AOptions.Contains(TPdfSaveOption::soCompressXRef));
  AContext.SetCompressToObjectStream(AOptions.Contains(TPdfSaveOption::soCompressObjectStreams));
  AContext.CompressUncompressedStreams = AOptions.Contains(TPdfSaveOption::soCompressStreams);
  if (AOptions.Contains(TPdfSaveOption::soRemoveUnusedObjects)) {
    if (AIncremental) throw Exception(u"Removing objects can only be done for non incremental updates.");
    FProgress->RaiseStatusDetailEvent(u"Nicht verwendete Objekte werden entfernt..");
  }
  if (AOptions.Contains(TPdfSaveOption::soLinearize) && !GetIsEncrypted())
    return FPdfObjectManager->SaveDocumentLinearized(AStream, &AContext);
  if (AIncremental) return FPdfObjectManager->SaveUpdate(AStream, &AContext);
  return FPdfObjectManager->SaveDocument(AStream, &AContext);
}

bool TPdfDocument::SaveToStream(TStream* AStream, TPdfSaveContext* ASaveContext, TPdfSaveOptions AOptions) {
  FProgress->RaiseStatusDetailEventSaveMessage(kSavingStatus);
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->ResetAbortFlag();
  struct TRestoreStatus {
    IPdfProgress& Progress;
    ~TRestoreStatus() {
      Progress.RaiseProgressDetailEvent(0);
      Progress.RaiseStatusDetailEventRestoreMessage();
    }
  } restore{*FProgress};
  TPdfSaveContext ownContext;
  TPdfSaveContext& context = ASaveContext ? *ASaveContext : ownContext;
  context.Clear();

  if (FPageTree->GetPageCount() > 0) CheckPageTreeBeforeSave();
  const bool incremental = UseIncrementalSave(AOptions);
  if (!incremental && GetIsOpen() && FPdfObjectManager->GetUpdateCount() > 0) ReportFullRewrite(AOptions);
  FPageTree->SetProgress(FProgress);
  FProgress->RaiseStatusDetailEventSaveMessage(kSavingStatus);
  FPageTree->PrepareWriting();
  FProgress->RaiseStatusDetailEventRestoreMessage();
  if (FProgress->GetAborted()) return false;
  RaiseVersionForCompression(AOptions);
  if (const auto& write = InteractiveFactories().WriteNewSignatures; write && FSignatures) write(*FSignatures, *this);
  if (const auto& fix = InteractiveFactories().FixBeforeSave)
    fix(*this, AOptions.Contains(TPdfSaveOption::soPDFA1AConform) || AOptions.Contains(TPdfSaveOption::soPDFA1BConform));
  HandOverChanges(AOptions);
  if (FProgress->GetAborted()) return false;
  bool written = WriteDocument(AStream, context, AOptions, incremental);
  if (FProgress->GetAborted()) return false;
  if (const auto& sign = InteractiveFactories().SignSavedSignatures; written && sign) sign(context, *AStream);
  if (written || !incremental) {
    FCatalog->SetModified(false);
    if (FPdfDictInfo) FPdfDictInfo->SetModified(false);
  }
  FNeedsFullSave = false;
  return written;
}

void TPdfDocument::Decrypt() {
  FProgress->RaiseStatusDetailEvent(u"Dokument wird entschlüsselt..");
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->ResetAbortFlag();
  FPdfObjectManager->DecryptDocument();
}

namespace {

// The lowest minor version of 1.x that the asked-for standard encryption needs.
int32_t NeededMinorVersion(TSecurityParams& AParams) {
  using P = TPdfUserAccessPrivilege;
  int32_t needed = 1;
  if (AParams.GetEncryptMetadata()) {
    const TPdfUserAccessPrivileges privileges = AParams.GetUserPermissions();
    for (P privilege : {P::uaFillFormFields, P::uaExtractTextGraphic, P::uaAssembleDoc, P::uaPrintHighQuality})
      if (privileges.Contains(privilege)) needed = 4;
  } else {
    needed = 5;
  }
  switch (AParams.GetEncryptionMethod()) {
    case TEncryptionMethod::emRC4_128: return std::max(needed, 4);
    case TEncryptionMethod::emAES_128: return 6;
    case TEncryptionMethod::emAES_256: return 7;
    default: return needed;
  }
}

}  // namespace

void TPdfDocument::AddSecurity(TSecurityParams* ASecurityParams) {
  if (!ASecurityParams) return;
  if (SameText(ASecurityParams->GetFilter(), u"Standard")) {
    const int32_t needed = NeededMinorVersion(*ASecurityParams);
    if (FVersion->GetMajor() == 1 && FVersion->GetMinor() < needed) {
      FVersion->SetMinor(needed);
      FPdfObjectManager->SetPdfVersion(FVersion->GetMajor(), FVersion->GetMinor());
    }
  }
  try {
    FPdfObjectManager->AddSecurity(ASecurityParams, FPasswordHandler.get());
  } catch (const Exception& error) {
    FLastError = error.Message();
    throw Exception(TranslateFormat(u"Fehler beim Hinzufügen von Sicherheitseinstellungen: %s", {error.Message()}));
  }
}

}  // namespace vl
