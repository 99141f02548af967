/*
 * Gives a PDF's trailer dictionary its reading and writing rules, keeps the cross-reference
 * sections in one list and checks linearization data. The trailer takes the file identifier from
 * its ID entry or, failing that, from the copy it remembers; setting up a security handler and
 * writing the trailer both rest on that value. Saving the list runs from its last section to its
 * first, and each section is handed the start position of the one written before it, which forms
 * the Prev chain. The trailer keeps a bare pointer to a security handler that the caller owns.
 */
#include "PDF.Trailer.h"

#include "PDF.ObjectManager.h"
#include "PDF.SaveContext.h"
#include "PDF.SecurityInterface.h"
#include "PDF.XRef.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

// Indexed by TKey, whose values start at 1, so the empty string fills slot 0. A new key has to go
// into both lists at the same place.
const char16_t* const kTrailerKeys[] = {u"", u"Size", u"Prev", u"Root", u"Info", u"ID", u"Encrypt", u"XRefStm"};

void MarkIdStringsHex(TPdfDictionary& dict) {
  TPdfArray* id = dict.LookupArray(u"ID");
  if (!id) return;
  for (int32_t i = 0; i < id->GetCount(); ++i) {
    if (auto* s = dynamic_cast<TPdfString*>(id->GetItem(i))) s->EncodeHex();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPdfDictTrailer

TPdfDictTrailer::TPdfDictTrailer(TPdfObjectManager* APdfObjectManager) : FPdfObjectManager(APdfObjectManager) {
  DoInitialize();
}

// Also runs from the constructor, where the virtual call resolves to this class's version.
void TPdfDictTrailer::DoInitialize() {
  FDictType = TPdfDictType::dtTrailer;
  FInternalID.clear();
}

UnicodeString TPdfDictTrailer::DoGetKeyString(int32_t AIndex) {
  return AIndex >= tkSize && AIndex <= tkXRefStm ? UnicodeString(kTrailerKeys[AIndex]) : UnicodeString();
}

std::unique_ptr<TPdfBaseObject> TPdfDictTrailer::DoGetClassInstance() {
  return std::make_unique<TPdfDictTrailer>(FPdfObjectManager);
}

// The identifier is copied only from another trailer; assigning a plain dictionary keeps the one
// already remembered. The security handler pointer is not taken over.
void TPdfDictTrailer::DoAssign(TPdfBaseObject* ASource) {
  TPdfDictionary::DoAssign(ASource);
  if (auto* trailer = dynamic_cast<TPdfDictTrailer*>(ASource)) FInternalID = trailer->FInternalID;
}

TBytes TPdfDictTrailer::GetTrailerId() {
  TPdfArray* id = LookupArray(u"ID");
  if (id && id->GetCount() > 0) {
    if (auto* first = dynamic_cast<TPdfString*>(id->GetResolvedItem(0))) {
      FInternalID = first->GetTextAsByteArray();
      return FInternalID;
    }
  }
  return FInternalID;
}

// A new file has one identifier for both halves of the ID. It is remembered too, so GetTrailerId
// still returns it if the key is later removed.
void TPdfDictTrailer::AddID(const TBytes& AIdentifier) {
  DeleteKey(u"ID");
  auto id = std::make_unique<TPdfArray>();
  id->AddByteString(AIdentifier);
  id->AddByteString(AIdentifier);
  Add(u"ID", std::move(id));
  FInternalID = AIdentifier;
}

// The object manager receives a clone, so later changes to ACatalog do not reach the document.
void TPdfDictTrailer::AddCatalog(TPdfDictionary* ACatalog) {
  std::unique_ptr<TPdfReference> ref = FPdfObjectManager->AddObjectRef(ACatalog->Clone().release());
  Add(u"Root", std::move(ref));
}

void TPdfDictTrailer::AddInfo(TPdfDictionary* AInfo) {
  std::unique_ptr<TPdfReference> ref = FPdfObjectManager->AddObjectRef(AInfo->Clone().release());
  Add(u"Info", std::move(ref));
}

bool TPdfDictTrailer::InitSecurityHandler(TPdfDictionary* AEncryptionDictionary,
                                          std::unique_ptr<TPdfCustomSecurityHandler>& ASecurityHandler,
                                          std::shared_ptr<IPdfProgress> AProgress) {
  TBytes identifier = GetTrailerId();
  if (identifier.empty()) identifier = FInternalID;
  UnicodeString filter;
  // Returning here leaves the caller's handler and the one held by the trailer as they were.
  if (!AEncryptionDictionary || !AEncryptionDictionary->LookupName(u"Filter", filter)) return false;
  // Dropped before the caller's pointer is replaced: that may destroy the old handler, and an
  // exception further down must not leave the trailer pointing at it.
  FSecurityHandler = nullptr;
  TPdfSecurityHandlerClass handlerClass = FindSecurityHandlerClass(filter);
  if (!handlerClass) throw EUnsupportedSecurityHandlerException(filter);
  ASecurityHandler = handlerClass();
  // The identifier goes in before the dictionary, so that the handler already has it while
  // loading.
  ASecurityHandler->SetFileID(identifier);
  ASecurityHandler->LoadFromDictionary(AEncryptionDictionary);
  ASecurityHandler->FProgress = std::move(AProgress);
  // Set last, so a handler whose loading threw is not published through GetSecurityHandler.
  FSecurityHandler = ASecurityHandler.get();
  return true;
}

void TPdfDictTrailer::RemoveSecurity() {
  DeleteKey(u"Encrypt");
  FSecurityHandler = nullptr;
}

std::unique_ptr<TPdfDictionary> TPdfDictTrailer::CopyForOutput() {
  // A plain TPdfDictionary on purpose: saving a TPdfDictTrailer from DoSaveToStream would lead
  // back into that same override.
  auto copy = std::make_unique<TPdfDictionary>();
  copy->Assign(this);
  const TBytes identifier = GetTrailerId();
  if (!identifier.empty()) {
    auto id = std::make_unique<TPdfArray>();
    id->AddByteString(identifier);
    id->AddByteString(identifier);
    copy->Add(u"ID", std::move(id));
  }
  return copy;
}

void TPdfDictTrailer::DoSaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) {
  TPdfSaveContext plain;
  plain.AssignWithoutSecurity(ASaveContext);
  CopyForOutput()->SaveToStream(AStream, plain);
}

UnicodeString TPdfDictTrailer::DoGetAsString() {
  // This changes the trailer's own ID strings, and they stay marked after the text is built.
  MarkIdStringsHex(*this);
  UnicodeString text = u"<<\n";
  for (const auto& [key, value] : GetDictionary()) {
    if (!value) continue;
    if (key == u"Prev") {
      auto* prev = dynamic_cast<TPdfNumber*>(value.get());
      // A Prev of 0 means there is no earlier section, so the entry is left out of the text.
      if (prev && prev->GetAsInteger() == 0) continue;
    }
    text += u"/" + key + u" " + value->GetAsString() + u"\n";
  }
  return text + u">>\n";
}

// A reader needs these values to work out the key, so they have to be readable before anything can
// be decrypted.
void TPdfEncryptionDictionary::DoSaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) {
  TPdfSaveContext plain;
  plain.AssignWithoutSecurity(ASaveContext);
  TPdfDictionary::DoSaveToStream(AStream, plain);
}

// ---------------------------------------------------------------------------------------------
// TPdfXRefTableList

TPdfXRefTableList::TPdfXRefTableList(TPdfObjectManager* APdfObjectManager,
                                     std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfObjectManager(APdfObjectManager), FPdfFontManager(std::move(APdfFontManager)), FProgress(std::make_shared<TPdfProgressObject>()) {
  FList.reserve(20);
}

// Defined here, where TPdfXRefSection is a complete type; the header only declares it, and the
// list's unique_ptr elements need the full type to delete it.
TPdfXRefTableList::~TPdfXRefTableList() = default;

void TPdfXRefTableList::Clear() { FList.clear(); }

std::unique_ptr<TPdfXRefSection> TPdfXRefTableList::NewSection() {
  auto section = std::make_unique<TPdfXRefSection>(FPdfObjectManager, FPdfFontManager);
  section->SetProgress(FProgress);
  return section;
}

TPdfXRefSection* TPdfXRefTableList::Add() {
  FList.push_back(NewSection());
  return FList.back().get();
}

TPdfXRefSection* TPdfXRefTableList::Insert(int32_t) {
  FList.insert(FList.begin(), NewSection());
  return FList.front().get();
}

void TPdfXRefTableList::Remove(int32_t AIndex) {
  if (AIndex >= 0 && AIndex < GetCount()) FList.erase(FList.begin() + AIndex);
}

// Passed on to the existing sections as well; NewSection hands it to later ones. SaveToStream uses
// it without a check, so it must not be null.
void TPdfXRefTableList::SetProgress(std::shared_ptr<IPdfProgress> Value) {
  FProgress = std::move(Value);
  for (const auto& section : FList) section->SetProgress(FProgress);
}

void TPdfXRefTableList::SaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) {
  FProgress->RaiseStatusDetailEventSaveMessage(u"Dokument erzeugen: Objektliste wird gespeichert...");
  FProgress->RaiseProgressDetailEvent(0);
  ASaveContext.CurrentXrefEntry = 0;
  ASaveContext.NumXrefEntries = 0;
  // Counted over all sections beforehand, because the percentage runs through the whole save and
  // does not restart with each section.
  for (const auto& section : FList) ASaveContext.NumXrefEntries += section->GetCount();
  int32_t trailerSize = 0;
  int64_t previousPosition = 0;
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    TPdfXRefSection& section = *FList[i];
    section.SetProgress(FProgress);
    int32_t highest = -1;
    for (int32_t e = 0; e < section.GetCount(); ++e) highest = std::max(highest, section.GetXRefEntryList(e)->ObjectID);
    // The size is the highest object number so far plus one, and it does not shrink along the
    // chain. If the oldest section ends at object 9 and the next holds only object 4, both
    // trailers say 10.
    trailerSize = std::max(highest + 1, trailerSize);
    section.SaveToStream(AStream, ASaveContext, trailerSize, previousPosition, true);
    // Known only after the section is written. The first one written gets 0 and therefore no Prev.
    previousPosition = section.GetStartXRefProsition();
    if (i > 0) AStream.WriteString("\n");
  }
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEventRestoreMessage();
}

// ---------------------------------------------------------------------------------------------
// TPdfLinearization

bool TPdfLinearization::Parse(TPdfDictionary* ALinearizationDictionary) {
  if (!FObjectManager || !FObjectManager->GetStream() || !ALinearizationDictionary) return false;
  TPdfDictionary& dict = *ALinearizationDictionary;
  int32_t length = 0;
  // L is the file length at the time of linearization. A different stream size means the file has
  // changed since, for instance by an appended update. A missing L is accepted.
  if (dict.LookupInteger(u"L", length) && length != FObjectManager->GetStream()->GetSize()) return false;
  // N and O are stored before the final verdict, so the getters can return new values even when
  // the result is false.
  const bool hasN = dict.LookupInteger(u"N", FPageCount);
  const bool hasO = dict.LookupInteger(u"O", FFirstPageObjectNumber);
  int32_t end = 0;
  TPdfArray* hint = dict.LookupArray(u"H");
  // The hint array holds one or two pairs of offset and length, hence 2 or 4 numbers. E only has
  // to be present; its value is not compared with anything.
  return hasN && hasO && dict.LookupInteger(u"E", end) && hint && (hint->GetCount() == 2 || hint->GetCount() == 4);
}

}  // namespace vl
