// Object manager: full, incremental, linearized and FDF saves.
#include <algorithm>
#include <unordered_set>

#include "PDF.Collections.h"
#include "PDF.ObjectManagerImpl.h"
#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.ProtocolHandler.h"
#include "PDF.SaveContext.h"
#include "PDF.SecurityInterface.h"
#include "PDF.Stream.h"
#include "PDF.Trailer.h"
#include "PDF.XRef.h"
#include "PDF.XRefEntries.h"
#include "platform/KV_Classes.h"
#include "platform/KV_SystemUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// A percent sign and four bytes above 127 mark the file as binary.
const char kBinaryMarker[] = "\x25\xE2\xE3\xCF\xD3\x0A";

void WriteSaveHeader(TStream& AStream, const char* AFormat, int32_t AMajor, int32_t AMinor) {
  AStream.SetPosition(0);
  AStream.WriteString(AFormat + std::to_string(AMajor) + "." + std::to_string(AMinor) + "\n");
  AStream.WriteString(kBinaryMarker);
}

std::unique_ptr<TPdfXRefStream> NewXRefStream() {
  auto stream = std::make_unique<TPdfXRefStream>();
  stream->GetFilterList()->Add(TStreamFilter::sfFlate);
  return stream;
}

void SetLastPositions(TPdfSaveContext& AContext, TStream& AStream) {
  for (int32_t i = 0; i < AContext.GetCount(); ++i) AContext.GetItem(i)->LastPosition = AStream.GetSize() - 1;
}

}  // namespace

void TPdfObjectManagerImpl::PrepareSaveContext(TPdfSaveContext& AContext) {
  AContext.SecurityHandler = FSecurityHandler.get();
  AContext.MajorPdfVersion = FMajorVersion;
  AContext.MinorPdfVersion = FMinorVersion;
}

void TPdfObjectManagerImpl::AddSaveReferences(TPdfDictTrailer& ATrailer) {
  ATrailer.Add(u"Root", FRootRef->Clone());
  if (FDocumentInfoRef->GetObjectID() != 0)
    ATrailer.Add(u"Info", FDocumentInfoRef->Clone());
  else
    ATrailer.DeleteKey(u"Info");
}

bool TPdfObjectManagerImpl::SaveDocument(TStream* AStream, TPdfSaveContext* ASaveContext) {
  std::lock_guard guard(ObjectManagerLock());
  TPdfSaveContext ownContext;
  TPdfSaveContext& context = ASaveContext ? *ASaveContext : ownContext;
  TPdfDictTrailer trailer(this);
  if (!FAllObjectsLoaded && !ReadAllObjects()) return false;
  WriteSaveHeader(*AStream, "%PDF-", FMajorVersion, FMinorVersion);
  PrepareSaveContext(context);
  if (FProgress->GetAborted()) return false;
  AddSaveReferences(trailer);
  if (FSecurityHandler) {
    auto* encrypt = new TPdfEncryptionDictionary();
    trailer.Add(u"Encrypt", AddObjectRef(encrypt));
    FSecurityHandler->SaveToDictionary(encrypt);
  } else {
    trailer.DeleteKey(u"Encrypt");
  }
  // An encrypted file always names its identifier, empty when its keys were made with none.
  if (!FFileID.empty() || FSecurityHandler) trailer.AddID(FFileID);
  FObjectStreamList.clear();
  FEntries->RemoveV1_5Compression();
  FEntries->RemovePreviousVersion();
  UnlinkUnusedObjects(trailer);
  FEntries->RemoveUnusedObjects(&trailer);
  if (context.GetCompressToObjectStream()) {
    context.SetCompressXRef(true);
    ApplyV1_5_Compression(trailer);
  }
  if (context.CompressUncompressedStreams) FEntries->CompressUncompressedStreams(&trailer);
  SaveDocumentTree(trailer, *AStream, context);
  FEntries->ResetModified();
  FUpdateList.clear();
  SetLastPositions(context, *AStream);
  CloseStream();
  StartUpdate();
  if (FUpdateList.size() == 1) FUpdateList.front()->Assign(&trailer);
  FIsRepaired = false;
  FXRefCorrected = FCompleteNextUpdate = false;
  FIsModified = false;
  return true;
}

void TPdfObjectManagerImpl::SaveDocumentTree(TPdfDictTrailer& ATrailer, TStream& AStream, TPdfSaveContext& AContext) {
  TPdfXRefSection section(this, FPdfFontManager);
  section.SetProgress(FProgress);
  FProgress->RaiseStatusDetailEvent(u"Dokument speichern");
  FProgress->ResetAbortFlag();
  FEntries->SaveReachableObjects(&ATrailer, section, AStream, AContext);
  SaveXRefSection(ATrailer, section, AStream, AContext);
  FProgress->RaiseStatusDetailEvent(u"");
}

void TPdfObjectManagerImpl::ListGapsAsFree(TPdfXRefSection& ASection) {
  ASection.SortByObjectID();
  std::vector<int32_t> used;
  for (int32_t i = 0; i < ASection.GetCount(); ++i) used.push_back(ASection.GetXRefEntryList(i)->ObjectID);
  int32_t expected = 0;
  for (const int32_t number : used) {
    for (; expected < number; ++expected) {
      TXRef* current = FEntries->FindCurrentEntryByObjectID(expected);
      if (current && current->RefType != TXRefType::xtFree) {
        FEntries->Remove(expected, current->GenerationID, 1);
        current = FEntries->FindCurrentEntryByObjectID(expected);
      }
      if (!current) {
        current = new TXRef(TXRefType::xtFree, nullptr, 0, 0, 0, expected);
        FEntries->Add(current, 1);
      }
      ASection.AddXRefEntry(current);
    }
    expected = std::max(expected, number + 1);
  }
  ASection.SortByObjectID();
}

void TPdfObjectManagerImpl::SaveXRefSection(TPdfDictTrailer& ATrailer, TPdfXRefSection& ASection, TStream& AStream,
                                            TPdfSaveContext& AContext) {
  TXRef* head = FEntries->FindEntry(0, 65535);
  if (!head) {
    head = new TXRef(TXRefType::xtFree, nullptr, 0, 0, 65535, 0);
    FEntries->Add(head, 1);
  }
  ASection.AddXRefEntry(head);
  for (const auto& [number, objectStream] : FObjectStreamList) {
    if (TXRef* entry = FEntries->FindEntry(number, 0)) {
      ASection.AddXRefEntry(entry);
      FEntries->SaveIndirectObject(*entry, AStream, AContext);
    }
  }
  ListGapsAsFree(ASection);
  const int32_t count = ASection.GetCount();
  int32_t size = count == 0 ? 0 : ASection.GetXRefEntryList(count - 1)->ObjectID + 1;
  ATrailer.SetSize(size);
  ASection.GetTrailer()->Assign(&ATrailer);
  FEntries->BuildFreeList(GetUpdateCount());
  if (AContext.GetCompressXRef()) {
    TXRef* entry = FEntries->AddObject(NewXRefStream().release(), GetUpdateCount());
    ASection.AddXRefEntry(entry);
    size = std::max(size, entry->ObjectID + 1);
    ASection.SaveXRefStreamToStream(AStream, AContext, *entry, size, 0, false);
  } else {
    ASection.SaveToStream(AStream, AContext, size, 0, false);
  }
  ATrailer.Assign(ASection.GetTrailer());
}

bool TPdfObjectManagerImpl::UpdatesAreXRefStreams() const {
  return std::all_of(FUpdateList.begin() + 1, FUpdateList.end(), [](const auto& trailer) {
    return SameText(trailer->LookupNameDef(u"Type", u""), u"XRef");
  });
}

void TPdfObjectManagerImpl::SaveCompleteUpdateSection(TPdfXRefSection& ASection, TStream& AOutput,
                                                      TPdfSaveContext& AContext, bool AAsStream) {
  TXRef* xrefStream = AAsStream ? FEntries->AddObject(NewXRefStream().release(), GetUpdateCount()) : nullptr;
  ASection.SaveObjectsToStream(AOutput, AContext);
  if (FProgress->GetAborted()) return;
  std::unordered_set<const TXRef*> written;
  for (int32_t i = 0; i < ASection.GetCount(); ++i) written.insert(ASection.GetXRefEntryList(i));
  // Free entries are written unlinked, with a generation a reader can take, as damaged tables hold any.
  ASection.AddOwnedXRefEntry(std::make_unique<TXRef>(TXRefType::xtFree, nullptr, 0, 0, 65535, 0));
  for (TXRef* entry : FEntries->CurrentEntries()) {
    if (entry->ObjectID == 0 || written.count(entry)) continue;
    if (entry->RefType != TXRefType::xtFree) {
      ASection.AddXRefEntry(entry);
    } else {
      const int32_t generation = std::clamp(entry->GenerationID, 0, 65535);
      ASection.AddOwnedXRefEntry(std::make_unique<TXRef>(TXRefType::xtFree, nullptr, 0, 0, generation, entry->ObjectID));
    }
  }
  if (xrefStream) {
    ASection.SaveXRefStreamToStream(AOutput, AContext, *xrefStream, FEntries->GetTrailerSize(), 0, false);
  } else {
    ASection.GetTrailer()->DeleteKey(u"Type");
    ASection.SaveToStream(AOutput, AContext, FEntries->GetTrailerSize(), 0, false);
  }
  FXRefCorrected = FCompleteNextUpdate = false;
}

bool TPdfObjectManagerImpl::SaveUpdate(TStream* AStream, TPdfSaveContext* ASaveContext) {
  std::lock_guard guard(ObjectManagerLock());
  if (FUpdateList.empty()) throw Exception(u"SaveUpdate: do not call for new documents");
  TPdfSaveContext ownContext;
  TPdfSaveContext& context = ASaveContext ? *ASaveContext : ownContext;
  const bool allStreams = UpdatesAreXRefStreams();
  TPdfXRefSection section(this, FPdfFontManager);
  section.SetProgress(FProgress);
  FEntries->SaveUpdate(section);
  if (section.GetCount() == 0) return false;
  if (!OpenStream()) throw Exception(u"SaveUpdate: no source");
  TStream& source = *GetStream();
  // Bytes before the header go out first; the update's positions count from the header, as the
  // source's own table does.
  source.SetPosition(0);
  if (FStartPosition > 0) AStream->CopyFrom(source, FStartPosition);
  TMemoryStream fromHeader;
  TStream& output = FStartPosition > 0 ? fromHeader : *AStream;
  output.CopyFrom(source, source.GetSize() - FStartPosition);
  const int64_t previous = FindLastXRefTablePos(0);
  output.WriteString("\n");
  PrepareSaveContext(context);
  if (FProgress->GetAborted()) return false;
  for (int32_t i = 0; i < section.GetCount(); ++i) {
    TXRef* entry = section.GetXRefEntryList(i);
    if (entry->RefType == TXRefType::xtCompressed) entry->RefType = TXRefType::xtUncompressed;
  }
  TPdfDictTrailer& current = *FUpdateList.front();
  AddSaveReferences(current);
  if (!FFileID.empty() || FSecurityHandler) current.AddID(FFileID);
  section.GetTrailer()->Assign(&current);
  if (FXRefCorrected || FCompleteNextUpdate) {
    // Readers then need not follow a link to the table that had to be corrected.
    SaveCompleteUpdateSection(section, output, context, allStreams && FUpdateList.size() > 1);
  } else if (allStreams && FUpdateList.size() > 1) {
    TXRef* entry = FEntries->AddObject(NewXRefStream().release(), GetUpdateCount());
    section.AddXRefEntry(entry);
    section.SaveXRefStreamToStream(output, context, *entry, FEntries->GetTrailerSize(), previous, true);
  } else {
    section.GetTrailer()->DeleteKey(u"Type");
    section.SaveToStream(output, context, FEntries->GetTrailerSize(), previous, true);
  }
  FEntries->ResetModified();
  SetLastPositions(context, output);
  if (&output == &fromHeader) {
    fromHeader.SetPosition(0);
    AStream->CopyFrom(fromHeader, 0);
  }
  CloseStream();
  StartUpdate();
  FIsModified = false;
  return true;
}

bool TPdfObjectManagerImpl::SaveDocumentLinearized(TStream* AStream, TPdfSaveContext* ASaveContext) {
  // Both files live in the private temporary folder, are created exclusively and go with the manager.
  TTempFileManager temporary;
  const UnicodeString saved = temporary.CreateTempFile(u".pdf");
  const UnicodeString linearized = temporary.CreateTempFile(u".pdf");
  if (saved.empty() || linearized.empty())
    throw Exception(TranslateText(u"Temporäre Datei konnte nicht erstellt werden"));
  {
    TFileStream output(saved, TFileMode::fmCreate, 0600);
    if (!SaveDocument(&output, ASaveContext)) return false;
  }
  TSecurityParams params;
  GetSecurityParams(&params);
  const bool standard = params.GetSecurityHandler() &&
                        params.GetSecurityHandler()->FHandlertype == TPdfSecurityHandlerType::shtStandard;
  const UnicodeString ownerPassword = standard ? params.GetOwnerPassword() : UnicodeString();
  UnicodeString used = saved;
  if (FOnLinearize) {
    bool done = false;
    try {
      done = FOnLinearize(this, saved, ownerPassword, linearized);
    } catch (...) {
      done = false;
    }
    if (done && GetFileSize(linearized) > 0) used = linearized;
  }
  TFileStream input(used, TFileMode::fmOpenRead);
  AStream->CopyFrom(input, 0);
  return true;
}

bool TPdfObjectManagerImpl::SaveFDFDocument(TStream* AStream, TPdfSaveContext* ASaveContext) {
  std::lock_guard guard(ObjectManagerLock());
  TPdfSaveContext ownContext;
  TPdfSaveContext& context = ASaveContext ? *ASaveContext : ownContext;
  if (!FAllObjectsLoaded && !ReadAllObjects()) return false;
  WriteSaveHeader(*AStream, "%FDF-", FMajorVersion, FMinorVersion);
  PrepareSaveContext(context);
  // A load cut short (an encrypted file without its password) leaves nothing to write.
  if (FProgress->GetAborted()) return false;
  TPdfXRefTableList sections(this, FPdfFontManager);
  sections.SetProgress(FProgress);
  TPdfXRefSection& section = *sections.Add();
  TPdfDictTrailer& trailer = *section.GetTrailer();
  if (!FUpdateList.empty()) trailer.Assign(FUpdateList.front().get());
  AddSaveReferences(trailer);
  if (!FFileID.empty()) trailer.AddID(FFileID);
  // Objects read from object streams are written as plain objects: this save writes no object stream.
  FObjectStreamList.clear();
  FEntries->RemoveV1_5Compression();
  FEntries->SaveMainCrossRefSection(section, GetUpdateCount());
  sections.SaveToStream(*AStream, context);
  FEntries->ResetModified();
  CloseStream();
  FIsModified = false;
  return true;
}

}  // namespace vl
