// Object manager: object access, loading and caching.
#include <algorithm>
#include <cmath>
#include <deque>

#include "PDF.Collections.h"
#include "PDF.ObjectManagerImpl.h"
#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.SecurityInterface.h"
#include "PDF.Stream.h"
#include "PDF.Tokenizer.h"
#include "PDF.Trailer.h"
#include "PDF.XRefEntries.h"
#include "platform/KV_Utils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

UnicodeString ReadErrorText(const TXRef& AEntry, const std::exception& AError) {
  return TranslateFormat(u"Fehler beim Einlesen eines Objektes (%d %d obj)", {AEntry.ObjectID, AEntry.GenerationID}) +
         u"\r\n" + ExceptionMessage(AError);
}

UnicodeString ClassNameOf(const TPdfBaseObject& AObject) {
  switch (AObject.GetObjectType()) {
    case TPdfObjectType::otBoolean: return u"TPdfBoolean";
    case TPdfObjectType::otNumber: return u"TPdfNumber";
    case TPdfObjectType::otString: return u"TPdfString";
    case TPdfObjectType::otName: return u"TPdfName";
    case TPdfObjectType::otArray: return u"TPdfArray";
    case TPdfObjectType::otDictionary: return u"TPdfDictionary";
    case TPdfObjectType::otStream: return u"TPdfStream";
    case TPdfObjectType::otNull: return u"TPdfNull";
    case TPdfObjectType::otReference: return u"TPdfReference";
    default: return u"TPdfBaseObject";
  }
}

constexpr size_t kMaxUnlistedSearches = 1024;
// Reading an object reads others only for an indirect /Length or an object stream.
constexpr int32_t kMaxNestedReads = 32;

// Whether the line that opens the entry's object (after white space) stands at APosition.
bool HeaderStandsAt(TStream& AStream, int64_t APosition, const TXRef& AEntry) {
  const std::string header = std::to_string(AEntry.ObjectID) + " " + std::to_string(AEntry.GenerationID) + " obj";
  constexpr size_t kSlack = 16;
  std::string bytes(header.size() + kSlack, '\0');
  AStream.SetPosition(APosition);
  bytes.resize(static_cast<size_t>(AStream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  const size_t start = bytes.find_first_not_of(std::string_view("\0\t\n\f\r ", 6));
  return start != std::string::npos && bytes.compare(start, header.size(), header) == 0;
}

// Where the entry's object stands: at the position when its header is there, else the first header
// that starts a line (or at least no longer number); -1 when the source holds none.
int64_t StoredObjectPosition(TStream& AStream, int64_t APosition, const TXRef& AEntry) {
  if (APosition >= 0 && HeaderStandsAt(AStream, APosition, AEntry)) return APosition;
  const std::string header = std::to_string(AEntry.ObjectID) + " " + std::to_string(AEntry.GenerationID) + " obj";
  int64_t fallback = -1;
  AStream.SetPosition(0);
  for (int64_t at = BruteSearch(AStream, header); at >= 0; at = BruteSearch(AStream, header)) {
    char before = '\n';
    if (at > 0) {
      AStream.SetPosition(at - 1);
      AStream.Read(&before, 1);
    }
    if (before == '\n' || before == '\r') return at;
    if (fallback < 0 && !IsDigit(static_cast<uint8_t>(before))) fallback = at;
    AStream.SetPosition(at + 1);
  }
  return fallback;
}

bool IsCachingContext(TLoadContext AContext) {
  return AContext != TLoadContext::lcObjectDigest && AContext != TLoadContext::lcTempObject &&
         AContext != TLoadContext::lcStreamDictionary;
}

}  // namespace

TPdfBaseObject* TPdfObjectManagerImpl::GetObjectByID(int32_t ObjectID, uint16_t GenerationID) {
  TXRef* entry = FEntries->FindEntry(ObjectID, GenerationID);
  return entry && entry->RefType != TXRefType::xtFree ? ReadObject(entry, TLoadContext::lcNormal, nullptr) : nullptr;
}

TPdfBaseObject* TPdfObjectManagerImpl::GetObjectByID(const TPdfObjectID& AObjectID) {
  return GetObjectByID(AObjectID.ObjectID, AObjectID.GenerationID);
}

TPdfBaseObject* TPdfObjectManagerImpl::GetObjectByID(int32_t ObjectID, uint16_t GenerationID,
                                                     int32_t UpdateNumber) {
  TXRef* entry = FEntries->FindEntry(ObjectID, GenerationID, UpdateNumber);
  return entry && entry->RefType != TXRefType::xtFree ? ReadObject(entry, TLoadContext::lcNormal, nullptr) : nullptr;
}

TPdfBaseObject* TPdfObjectManagerImpl::GetObjectByID(int32_t ObjectID, uint16_t GenerationID,
                                                     int32_t MaxUpdateNumber, int32_t& UpdateNumber) {
  TXRef* entry = FEntries->FindEntry(ObjectID, GenerationID, MaxUpdateNumber, UpdateNumber);
  return entry && entry->RefType != TXRefType::xtFree ? ReadObject(entry, TLoadContext::lcNormal, nullptr) : nullptr;
}

TPdfBaseObject* TPdfObjectManagerImpl::ReadObject(TXRef* AEntry, TLoadContext LoadContext, void* LoadContextObj) {
  if (AEntry->RefType == TXRefType::xtFree) return nullptr;
  TPdfBaseObject* cached = nullptr;
  if (LoadContext == TLoadContext::lcObjectDigest) {
    cached = AEntry->ObjectDigestObj;
  } else if (LoadContext != TLoadContext::lcForceReLoad && LoadContext != TLoadContext::lcTempObject) {
    cached = AEntry->DirectObject;
  }
  if (cached) return cached;

  std::lock_guard guard(ObjectManagerLock());
  // An object whose reading needs itself (an indirect /Length, an object stream inside itself)
  // is not read a second time, and chains of such reads end after a few steps.
  if (std::find(FEntriesBeingRead.begin(), FEntriesBeingRead.end(), AEntry) != FEntriesBeingRead.end() ||
      FNestedReads >= kMaxNestedReads)
    return nullptr;
  if (!OpenStream() || !GetStream()) {
    if (LoadContext == TLoadContext::lcTempObject && AEntry->DirectObject) {
      return AEntry->DirectObject->Clone().release();
    }
    return nullptr;
  }
  FEntriesBeingRead.push_back(AEntry);
  TNestedRead nested(*this);
  struct Done {
    std::vector<const TXRef*>& reads;
    ~Done() { reads.pop_back(); }
  } done{FEntriesBeingRead};
  if (AEntry->RefType == TXRefType::xtCompressed) return ReadCompressedObject(AEntry, LoadContext, LoadContextObj);
  return ReadUncompressedObject(AEntry, LoadContext, LoadContextObj);
}

TPdfObjectStream* TPdfObjectManagerImpl::GetObjectStream(TXRef* AEntry, void* LoadContextObj) {
  const auto streamNumber = static_cast<int32_t>(AEntry->Offset);
  TXRef* streamEntry = FEntries->FindEntry(streamNumber, 0);
  if (auto found = FObjectStreamList.find(streamNumber); found != FObjectStreamList.end()) {
    // The map only points into the entries, which may have dropped or replaced the stream.
    if (streamEntry && streamEntry->DirectObject == found->second) return found->second;
    FObjectStreamList.erase(found);
  }
  TPdfBaseObject* object = nullptr;
  try {
    // The stream is kept in its entry whatever the object is read for: a temporary or
    // dictionary-only read would leave the map with a stream nobody keeps.
    if (streamEntry) object = ReadObject(streamEntry, TLoadContext::lcNormal, LoadContextObj);
  } catch (const std::exception& error) {
    throw Exception(ReadErrorText(*AEntry, error));
  }
  if (!object) return nullptr;
  auto* stream = dynamic_cast<TPdfObjectStream*>(object);
  if (!stream) {
    throw Exception(TranslateFormat(u"Fehler beim Einlesen eines Objektstreams (%d %d obj; %s)",
                                    {AEntry->ObjectID, AEntry->GenerationID, ClassNameOf(*object)}));
  }
  FObjectStreamList[streamNumber] = stream;
  return stream;
}

void TPdfObjectManagerImpl::AuthenticateForObjectStream() {
  if (!FSecurityHandler || FAuthenticated) return;
  EnsurePasswordHandler();
  if (!FSecurityHandler->AuthenticateWithPermissions(FPasswordHandler, TAuthentificationMode::amOpenDocument, {}))
    // never decode with a wrong key
    throw Exception(TranslateText(u"Verschlüsseltes Dokument konnte nicht geöffnet werden."));
  FAuthenticated = true;
  LoadDocumentInfo();
}

TPdfBaseObject* TPdfObjectManagerImpl::ReadCompressedObject(TXRef* AEntry, TLoadContext LoadContext,
                                                           void* LoadContextObj) {
  TPdfObjectStream* stream = GetObjectStream(AEntry, LoadContextObj);
  if (!stream) return AEntry->DirectObject;
  AuthenticateForObjectStream();
  stream->SetSecurityHandler(FSecurityHandler.get());
  stream->InitObjects(FEntries.get(), true);
  if (!stream->GetLastError().empty()) throw Exception(stream->GetLastError());

  TPdfBaseObject* cached = AEntry->DirectObject;
  const bool fresh = !cached || LoadContext == TLoadContext::lcForceReLoad ||
                     LoadContext == TLoadContext::lcTempObject || LoadContext == TLoadContext::lcObjectDigest;
  if (!fresh) return cached;
  std::unique_ptr<TPdfBaseObject> read = stream->ReadObject(AEntry->ObjectID, AEntry->GenerationID);
  if (!read) {
    if (LoadContext != TLoadContext::lcTempObject) return cached;
    return cached ? cached->Clone().release() : nullptr;
  }
  read->SetID(AEntry->ObjectID, AEntry->GenerationID);
  // Compressed objects are cached for stream dictionaries too.
  if (LoadContext == TLoadContext::lcStreamDictionary) LoadContext = TLoadContext::lcNormal;
  return StoreRead(AEntry, std::move(read), LoadContext);
}

// Keeps what was read as the context asks; the result is the caller's for temporary reads.
TPdfBaseObject* TPdfObjectManagerImpl::StoreRead(TXRef* AEntry, std::unique_ptr<TPdfBaseObject> ARead,
                                                TLoadContext LoadContext) {
  switch (LoadContext) {
    case TLoadContext::lcObjectDigest:
      AEntry->ReplaceObjectDigestObj(ARead.release());
      return AEntry->ObjectDigestObj;
    case TLoadContext::lcTempObject:
    case TLoadContext::lcStreamDictionary:
      return ARead.release();
    default:
      break;
  }
  TPdfBaseObject* cached = AEntry->DirectObject;
  if (!cached) {
    AEntry->ReplaceDirectObject(ARead.release());
  } else if (LoadContext == TLoadContext::lcForceReLoad) {
    if (cached->GetObjectType() == ARead->GetObjectType()) {
      // Refreshed in place: references elsewhere may still point at the cached object.
      cached->Assign(ARead.get(), true);
      cached->SetModified(false);
    } else {
      AEntry->ReplaceDirectObject(ARead.release());
    }
  }
  return AEntry->DirectObject;
}

TPdfBaseObject* TPdfObjectManagerImpl::ReadUncompressedObject(TXRef* AEntry, TLoadContext LoadContext,
                                                             void* LoadContextObj) {
  int64_t position = FStartPosition + AEntry->Offset;
  const bool suspicious = position < 0;
  if (suspicious) position = 0;
  std::unique_ptr<TPdfBaseObject> read;
  bool valid = false;
  bool misplaced = false;
  try {
    misplaced = !HeaderStandsAt(*GetStream(), position, *AEntry);
    GetStream()->SetPosition(position);
    read = FTokenizer->LoadCurrentIndirectObject(AEntry->ObjectID, AEntry->GenerationID, LoadContextObj,
                                                 LoadContext, valid);
  } catch (const std::exception& error) {
    throw Exception(ReadErrorText(*AEntry, error));
  }
  if (suspicious) {
    ObjectDamagedEvent(this, valid);
  } else if (misplaced && read && valid) {
    // Found elsewhere in the file: the cross-reference was wrong.
    ObjectDamagedEvent(this, true);
  }
  if (!read) return LoadContext == TLoadContext::lcTempObject || LoadContext == TLoadContext::lcStreamDictionary
                        ? nullptr
                        : AEntry->DirectObject;
  read->SetID(AEntry->ObjectID, AEntry->GenerationID);
  return StoreRead(AEntry, std::move(read), LoadContext);
}

bool TPdfObjectManagerImpl::CrossReferenceIsSound() {
  std::lock_guard guard(ObjectManagerLock());
  if (FXRefCorrected || !OpenStream() || !GetStream()) return false;
  TStream& stream = *GetStream();
  const int64_t table = FindLastXRefTablePos(0);
  if (table < 0) return false;
  char lead[4] = {};
  stream.SetPosition(FStartPosition + table);
  if (stream.Read(lead, 4) != 4 || (std::string_view(lead, 4) != "xref" && !IsDigit(lead[0]))) return false;
  for (TXRef* entry : FEntries->UnreadStoredEntries()) {
    const int64_t position = FStartPosition + entry->Offset;
    if (position < 0 || !HeaderStandsAt(stream, position, *entry)) return false;
  }
  return true;
}

bool TPdfObjectManagerImpl::CanCompleteCrossReference() {
  std::lock_guard guard(ObjectManagerLock());
  if (!OpenStream() || !GetStream()) return false;
  const bool asStream = UpdatesAreXRefStreams();
  for (TXRef* entry : FEntries->CurrentEntries()) {
    // A classic table cannot name an object inside an object stream.
    if (entry->RefType == TXRefType::xtCompressed && !asStream) return false;
    if (entry->RefType != TXRefType::xtUncompressed || (entry->DirectObject && entry->DirectObject->GetModified()))
      continue;
    const int64_t found = StoredObjectPosition(*GetStream(), FStartPosition + entry->Offset, *entry);
    if (found < FStartPosition) return false;
    entry->Offset = found - FStartPosition;
  }
  FCompleteNextUpdate = true;
  return true;
}

TPdfBaseObject* TPdfObjectManagerImpl::LoadIndirectObject(TPdfReference* IndirectObject, TLoadContext LoadContext,
                                                         void* LoadContextObj) {
  if (!IndirectObject) return nullptr;
  std::lock_guard guard(ObjectManagerLock());
  const int32_t number = IndirectObject->GetObjectID();
  const int32_t generation = IndirectObject->GetGenerationID();
  TXRef* entry = FEntries->FindEntry(number, generation);
  if (!entry) return LoadUnlistedObject(IndirectObject, LoadContext, LoadContextObj);
  if (entry->RefType == TXRefType::xtFree) return nullptr;
  TPdfBaseObject* object = ReadObject(entry, LoadContext, LoadContextObj);
  if (IsCachingContext(LoadContext)) IndirectObject->SetReference(object);
  return object;
}

// An object the cross-reference does not list is looked for in the source itself.
TPdfBaseObject* TPdfObjectManagerImpl::LoadUnlistedObject(TPdfReference* IndirectObject, TLoadContext LoadContext,
                                                         void* LoadContextObj) {
  const std::pair<int32_t, int32_t> id{IndirectObject->GetObjectID(), IndirectObject->GetGenerationID()};
  const auto [number, generation] = id;
  // Each missing object is searched for once, and a file full of dangling references cannot
  // make every lookup scan the whole source.
  if (FUnlistedSearched.count(id) || FUnlistedSearched.size() >= kMaxUnlistedSearches) return nullptr;
  if (FNestedReads >= kMaxNestedReads || !OpenStream() || !GetStream()) return nullptr;
  TNestedRead nested(*this);
  FUnlistedSearched.insert(id);
  bool valid = false;
  std::unique_ptr<TPdfBaseObject> found =
      FTokenizer->LoadCurrentIndirectObject(number, generation, LoadContextObj, LoadContext, valid);
  if (!found || !valid) return nullptr;
  FUnlistedSearched.erase(id);
  found->SetID(number, generation);
  found->SetModified(true);
  auto* entry = new TXRef(TXRefType::xtUncompressed, nullptr, 0, 0, generation, number);
  FEntries->Add(entry, GetUpdateCount());
  // Kept in the entry only for contexts that cache (a dictionary-only read is not the object).
  return StoreRead(entry, std::move(found), LoadContext);
}

void TPdfObjectManagerImpl::AddObject(TPdfBaseObject* PdfObject) {
  if (!PdfObject) return;
  std::lock_guard guard(ObjectManagerLock());
  PdfObject->SetModified(true);
  FEntries->AddObject(PdfObject, GetUpdateCount());
}

std::unique_ptr<TPdfReference> TPdfObjectManagerImpl::AddObjectRef(TPdfBaseObject* PdfObject) {
  if (!PdfObject) return nullptr;
  std::lock_guard guard(ObjectManagerLock());
  PdfObject->SetModified(true);
  return FEntries->AddObjectRef(PdfObject, GetUpdateCount());
}

void TPdfObjectManagerImpl::AddTempObject(TPdfBaseObject* PdfObject) {
  if (!PdfObject) return;
  std::lock_guard guard(ObjectManagerLock());
  FTempObjects.push_back(std::make_unique<TXRef>(TXRefType::xtUncompressed, PdfObject, 0, 0, 0, 0));
}

void TPdfObjectManagerImpl::RemoveIndirectObject(TPdfReference* AObjRef) {
  if (!AObjRef) return;
  std::lock_guard guard(ObjectManagerLock());
  FEntries->Remove(AObjRef->GetObjectID(), AObjRef->GetGenerationID(), GetUpdateCount());
  AObjRef->SetReference(nullptr);
}

void TPdfObjectManagerImpl::ReplaceDirectObject(TPdfBaseObject* AOldObject, TPdfBaseObject* ANewObject) {
  if (!AOldObject || !ANewObject) return;
  std::lock_guard guard(ObjectManagerLock());
  TXRef* entry = AOldObject->GetObjectID() != -1
                     ? FEntries->FindEntry(AOldObject->GetObjectID(), AOldObject->GetGenerationID())
                     : FEntries->FindEntryByObject(AOldObject);
  if (!entry) return;
  ANewObject->SetID(entry->ObjectID, entry->GenerationID);
  entry->ReplaceDirectObject(ANewObject);
}

void TPdfObjectManagerImpl::RemoveDirectObject(TPdfBaseObject* APdfObject) {
  if (!APdfObject) return;
  std::lock_guard guard(ObjectManagerLock());
  if (TXRef* entry = FEntries->FindEntryByObject(APdfObject)) entry->ReplaceDirectObject(nullptr);
}

std::unique_ptr<TPdfReference> TPdfObjectManagerImpl::FindObjectByReference(TPdfBaseObject* APdfObject) {
  std::lock_guard guard(ObjectManagerLock());
  return FEntries->FindReferenceByObject(APdfObject);
}

void TPdfObjectManagerImpl::GetReferenceForIndirectObject(TPdfBaseObject* PdfObject, TPdfReference* PdfReference) {
  if (PdfObject && PdfReference) PdfReference->SetID(PdfObject->GetObjectID(), PdfObject->GetGenerationID());
}

int32_t TPdfObjectManagerImpl::GetDocumentRevision(TPdfBaseObject* APdfObject) {
  std::lock_guard guard(ObjectManagerLock());
  if (!APdfObject) return GetUpdateCount() - 1;
  TXRef* entry = FEntries->FindEntryByObject(APdfObject);
  return entry ? entry->UpdateNumber : 1;
}

bool TPdfObjectManagerImpl::ReadAllObjects() {
  std::lock_guard guard(ObjectManagerLock());
  if (!AuthenticateWithPermissions(TAuthentificationMode::amOpenDocument, FRequiredPermissions)) {
    if (!FProgress->GetAborted()) {
      // The handler knows whether the password was right and only the permissions are missing.
      const bool passwordRight = FAuthenticated || (FSecurityHandler && FSecurityHandler->FAuthenticated);
      throw Exception(passwordRight ? u"Keine ausreichende Berechtigung."
                                    : u"Verschlüsseltes Dokument konnte nicht geöffnet werden.");
    }
    return false;
  }
  FProgress->RaiseStatusDetailEventSaveMessage(u"Seiten werden initialisiert ...");
  FProgress->RaiseProgressDetailEvent(0);
  bool completed = true;
  try {
    std::vector<TXRef*> entries;
    FEntries->SaveEntriesToList(entries);
    std::stable_sort(entries.begin(), entries.end(), [](TXRef* a, TXRef* b) { return a->Offset < b->Offset; });
    int32_t lastPercent = -1;
    const size_t count = entries.size();
    for (size_t i = 0; i < count && completed; ++i) {
      ReadObject(entries[i], TLoadContext::lcNormal, nullptr);
      const double share = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
      const auto percent = static_cast<int32_t>(std::clamp(std::nearbyint(share * 100.0), 0.0, 100.0));
      if (percent != lastPercent) {
        lastPercent = percent;
        FProgress->RaiseProgressDetailEvent(percent);
        completed = !FProgress->GetAborted();
      }
    }
  } catch (...) {
    if (!FProgress->GetAborted()) EndStatusStep();
    throw;
  }
  if (completed) FAllObjectsLoaded = true;
  if (!FProgress->GetAborted()) EndStatusStep();
  return completed;
}

void TPdfObjectManagerImpl::EndStatusStep() {
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEventRestoreMessage();
}

namespace {

// Deep copy into another document. References are not followed at once: each new target gets a
// placeholder number and is copied later from the queue, so long chains of objects do not nest.
class TObjectCopier {
 public:
  TObjectCopier(TPdfObjectManager* ADst, std::map<int32_t, int32_t>& AVisited) : FDst(ADst), FVisited(AVisited) {}

  std::unique_ptr<TPdfBaseObject> Copy(TPdfBaseObject* AObject) {
    std::unique_ptr<TPdfBaseObject> copy = CopyValue(AObject, 0);
    while (!FPending.empty()) {
      const auto [source, number] = FPending.front();
      FPending.pop_front();
      std::unique_ptr<TPdfBaseObject> target = CopyValue(source, 0);
      if (!target) target = std::make_unique<TPdfNull>();
      FDst->ReplaceDirectObject(FDst->GetObjectByID(number, 0), target.release());
    }
    return copy;
  }

 private:
  std::unique_ptr<TPdfBaseObject> CopyValue(TPdfBaseObject* AObject, int ADepth) {
    if (!AObject || ADepth > MaxObjectNesting) return nullptr;
    std::unique_ptr<TPdfBaseObject> copy;
    switch (AObject->GetObjectType()) {
      case TPdfObjectType::otArray:
        copy = CopyArray(static_cast<TPdfArray&>(*AObject), ADepth);
        break;
      case TPdfObjectType::otDictionary:
        copy = CopyDictionary(static_cast<TPdfDictionary&>(*AObject), ADepth);
        break;
      case TPdfObjectType::otStream:
        copy = CopyStream(static_cast<TPdfStream&>(*AObject), ADepth);
        break;
      case TPdfObjectType::otReference:
        copy = CopyReference(static_cast<TPdfReference&>(*AObject));
        break;
      default:
        copy = AObject->Clone();
        break;
    }
    copy->RemoveParent();
    copy->SetModified(true);
    return copy;
  }

  std::unique_ptr<TPdfBaseObject> CopyArray(TPdfArray& ASource, int ADepth) {
    auto array = std::make_unique<TPdfArray>();
    for (int32_t i = 0; i < ASource.GetCount(); ++i) {
      if (auto element = CopyValue(ASource.GetItem(i), ADepth + 1)) array->Add(std::move(element));
    }
    return array;
  }

  std::unique_ptr<TPdfDictionary> CopyDictionary(TPdfDictionary& ASource, int ADepth) {
    auto dict = std::make_unique<TPdfDictionary>();
    for (const auto& [key, value] : ASource.GetDictionary()) {
      if (auto element = CopyValue(value.get(), ADepth + 1)) dict->Add(key, std::move(element));
    }
    return dict;
  }

  std::unique_ptr<TPdfBaseObject> CopyStream(TPdfStream& ASource, int ADepth) {
    auto copy = std::make_unique<TPdfStream>();
    if (TPdfDictionary* dict = ASource.GetDictionary()) {
      copy->GetDictionary()->Assign(CopyDictionary(*dict, ADepth + 1).get(), false);
    }
    if (ASource.GetPdfStream()->GetSize() > 0) {
      copy->GetPdfStream()->Data() = ASource.GetPdfStream()->Data();
    } else {
      copy->GetDecodedStream()->Data() = ASource.GetDecodedStream()->Data();
      copy->SetDecoded(true);
    }
    if (copy->GetFilterList()->HasFilter(TStreamFilter::sfLZW)) {
      copy->DecodeStream(true);
      copy->GetFilterList()->ReplaceLzwFilter();
      copy->EncodeStream();
    }
    return copy;
  }

  // The reference resolves through the destination, whose entry holds the copy once it is made.
  std::unique_ptr<TPdfBaseObject> CopyReference(TPdfReference& ARef) {
    const int32_t oldNumber = ARef.GetObjectID();
    auto seen = FVisited.find(oldNumber);
    if (seen == FVisited.end()) {
      std::unique_ptr<TPdfReference> placeholder = FDst->AddObjectRef(new TPdfNull());
      seen = FVisited.emplace(oldNumber, placeholder->GetObjectID()).first;
      FPending.emplace_back(ARef.GetAsObject(), seen->second);
    }
    return TPdfReference::CreateReference(seen->second, nullptr, FDst, 0);
  }

  TPdfObjectManager* FDst;
  std::map<int32_t, int32_t>& FVisited;
  std::deque<std::pair<TPdfBaseObject*, int32_t>> FPending;
};

}  // namespace

std::unique_ptr<TPdfBaseObject> TPdfObjectManagerImpl::CopyObjects(TPdfBaseObject* AObject,
                                                                   TPdfObjectManager* ADstObjectManager,
                                                                   std::map<int32_t, int32_t>& AVisitedRefs) {
  if (!ADstObjectManager) return nullptr;
  return TObjectCopier(ADstObjectManager, AVisitedRefs).Copy(AObject);
}

}  // namespace vl
