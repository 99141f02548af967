// Object manager: opening a document and loading its cross-reference.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "PDF.Collections.h"
#include "PDF.ObjectManagerImpl.h"
#include "PDF.Objects.h"
#include "PDF.ProtocolHandler.h"
#include "PDF.SecurityInterface.h"
#include "PDF.Tokenizer.h"
#include "PDF.Trailer.h"
#include "PDF.XRef.h"
#include "PDF.XRefEntries.h"
#include "platform/PdfProgress.h"
#include "platform/PdfUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Opens a document from a path, a web address or a caller's stream and builds its object table.
// The source is opened, its version read and linearization probed; then come the cross-reference
// sections, and after them the security handler, document info, catalog and page-tree root.
// Sections are walked from newest to oldest, but their entries enter the table from oldest to
// newest. FUpdateList keeps the newest trailer in front, where the later steps read it.
// FStartPosition is the base added to positions given by the file, and FIsRepaired gathers the
// signs of damage that leave the document marked as modified.
const char16_t* const kCannotRepair = TextToTranslate(u"Datei ist beschädigt und kann nicht repariert werden");
const char16_t kUserAbort[] = u"Benutzerabbruch";
const char16_t* const kFileEmpty = TextToTranslate(u"Datei ist leer");
// Tried in this order over the whole file, so a PDF header wins even when one of the others stands
// before it.
const char* const kHeaders[] = {"%PDF-", "%FDF-", "%PPKLITE-", "%CSO-"};
// A header further into the file still gives the version, but positions count from byte 0.
constexpr int64_t kMaxHeaderOffset = 1024;
// Each round starts from another place in the file, so a broken newest section can be passed over.
constexpr int32_t kXRefRounds = 5;
// Bounds the /Prev chain of one round; a longer chain ends the walk, marks the file as repaired
// and keeps the sections read so far.
constexpr int32_t kMaxSectionsPerRound = 255;

bool FileExists(const UnicodeString& AName) {
  // The overload with an error code does not throw: a path that cannot be examined counts as no
  // file, and so does a folder.
  std::error_code error;
  return std::filesystem::is_regular_file(StringToUTF8(AName), error);
}

bool StartsWebScheme(const UnicodeString& AURI) {
  const UnicodeString trimmed = LowerCase(Trim(AURI));
  return trimmed.rfind(u"http://", 0) == 0 || trimmed.rfind(u"https://", 0) == 0;
}

// Skips non-digits, then reads decimal digits; the byte after them is consumed.
int64_t ReadDecimal(TStream& AStream) {
  int64_t value = 0;
  bool inDigits = false;
  uint8_t byte = 0;
  while (AStream.Read(&byte, 1) == 1) {
    const bool digit = byte >= '0' && byte <= '9';
    if (!digit && inDigits) break;
    if (digit) {
      inDigits = true;
      // Capping at each digit keeps the product far inside 64 bits and lets callers narrow the
      // result to 32 bits: "99999999999" gives 2147483647.
      value = std::min<int64_t>(value * 10 + (byte - '0'), INT32_MAX);
    }
  }
  // Without a digit before the end of the stream this is 0, the same as a written 0.
  return value;
}

// Both search helpers move the stream, so a caller that needs its old position must save it. A
// negative result means no match.
int64_t SearchForward(TStream& AStream, int64_t AFrom, const char* APattern) {
  AStream.SetPosition(AFrom);
  return BruteSearch(AStream, APattern);
}

int64_t SearchBackward(TStream& AStream, int64_t AFrom, const char* APattern) {
  // For an empty file callers pass size - 1 = -1, which is answered here without touching the
  // stream.
  if (AFrom < 0) return -1;
  AStream.SetPosition(AFrom);
  return BruteSearchReverse(AStream, APattern);
}

std::unique_ptr<TPdfDictTrailer> CloneTrailer(TPdfDictTrailer& ATrailer) {
  std::unique_ptr<TPdfBaseObject> copy = ATrailer.Clone();
  return std::unique_ptr<TPdfDictTrailer>(dynamic_cast<TPdfDictTrailer*>(copy.release()));
}

bool IsIntegerValue(TPdfBaseObject* AObject, int64_t AValue) {
  // A missing value, another type or a number not held as an integer gives false.
  auto* number = dynamic_cast<TPdfNumber*>(AObject);
  return number && number->GetIsInteger() && number->GetAsInteger() == AValue;
}

// The linearization version, which many writers give as 1.0.
bool IsLinearizationVersion(TPdfBaseObject* AObject) {
  auto* number = dynamic_cast<TPdfNumber*>(AObject);
  return number && (number->GetIsInteger() ? number->GetAsInteger() == 1 : number->GetAsSingle() == 1.0);
}

}  // namespace

bool TPdfObjectManagerImpl::OpenDocument(const UnicodeString& AURI, bool AReadOnly) {
  // The overload called below takes the same lock again, so the lock has to allow re-entry by the
  // thread that holds it.
  std::lock_guard guard(ObjectManagerLock());
  EnsurePasswordHandler();
  return OpenDocument(AURI, {}, FPasswordHandler, AReadOnly);
}

bool TPdfObjectManagerImpl::OpenDocument(const UnicodeString& AURI,
                                         const TPdfUserAccessPrivileges& ARequiredPermissions,
                                         TPasswordHandler* APasswordHandler, bool AReadOnly) {
  std::lock_guard guard(ObjectManagerLock());
  FRequiredPermissions = ARequiredPermissions;
  FLastError.clear();
  // Tested before CloseDocument, so a wrong path leaves the document that is already open in
  // place. Whatever does not start with one of the two web schemes is taken as a file path.
  if (!StartsWebScheme(AURI) && !FileExists(AURI)) {
    FLastError = TranslateFormat(u"Datei nicht gefunden: \"%s\"", {AURI});
    return false;
  }
  CloseDocument();
  UsePasswordHandler(APasswordHandler);
  FStartPosition = 0;
  return LoadSource(true, AURI, AReadOnly);
}

bool TPdfObjectManagerImpl::OpenDocument(TStream* AStream, const TPdfUserAccessPrivileges& ARequiredPermissions,
                                         TPasswordHandler* APasswordHandler) {
  if (!AStream) return false;
  std::lock_guard guard(ObjectManagerLock());
  FRequiredPermissions = ARequiredPermissions;
  FLastError.clear();
  CloseDocument();
  UsePasswordHandler(APasswordHandler);
  // With the handler in place, OpenStream needs no name and only adds the tokenizer.
  FProtocolHandler = std::make_unique<TStreamProtocolHandler>(AStream);
  InstallHandlerEvents();
  FStartPosition = 0;
  return LoadSource(false, UnicodeString(), false);
}

// The read sequence shared by both opens, from the version to the page-tree root.
bool TPdfObjectManagerImpl::LoadSource(bool AProbeStreamObjects, const UnicodeString& AURI, bool AReadOnly) {
  try {
    return OpenStream(AURI, AReadOnly) && ReadSource(AProbeStreamObjects);
  } catch (const Exception& error) {
    // The message is kept for callers that ask for the last error, while the exception itself
    // still travels on.
    FLastError = error.Message();
    throw;
  }
}

bool TPdfObjectManagerImpl::ReadSource(bool AProbeStreamObjects) {
  if (GetStream()->GetSize() < 50) ObjectDamagedEvent(this, false);
  // Without a header, or with a version of 0.0, version 1.3 is assumed and reading goes on.
  if (!ReadDocumentVersion(FMajorVersion, FMinorVersion)) {
    FMajorVersion = 1;
    FMinorVersion = 3;
  }
  // The probe owns the dictionary that linearizationDict points to, so it has to live until
  // LoadCrossReferences is done.
  std::unique_ptr<TPdfBaseObject> probe = ProbeLinearization(AProbeStreamObjects);
  auto* linearizationDict = dynamic_cast<TPdfDictionary*>(probe.get());
  // Cleared after the version and the probe, so that what they met does not count as a repair.
  FIsRepaired = false;
  FXRefCorrected = FCompleteNextUpdate = false;
  const bool result = LoadCrossReferences(linearizationDict);
  // The trailer says whether the file is encrypted, so this has to wait for the cross-reference.
  // The tokenizer is older than the handler and must be given it before the catalog is read.
  InitSecurityHandler();
  FTokenizer->SetSecurityHandler(FSecurityHandler.get());
  if (!FSecurityHandler) LoadDocumentInfo();
  LoadCatalog();
  if (!FUpdateList.empty()) FFileID = FUpdateList.front()->GetTrailerId();
  FIsOpen = true;
  FIsModified = false;
  // Must follow the clearing of FIsModified, or the mark for a repaired file would be lost.
  if (FIsRepaired) SetModified();
  // False means that no round found a usable trailer; the steps above then ran on the empty
  // trailer that StartUpdate adds.
  return result;
}

// The first object of a linearized file is its linearization dictionary; returns it, or
// nothing when the file is not linearized for its present size.
std::unique_ptr<TPdfBaseObject> TPdfObjectManagerImpl::ProbeLinearization(bool ADisableStreamObjects) {
  TStream* stream = GetStream();
  const int64_t position = stream->GetPosition();
  std::unique_ptr<TPdfBaseObject> object;
  // The flag arrives as true for documents opened by name and as false for a caller's stream.
  if (ADisableStreamObjects) FTokenizer->SetDisableStreamObjectLoading(true);
  try {
    int32_t number = 0, generation = 0, start = 0;
    object = FTokenizer->FindNextIndirectObject(number, generation, start);
    auto* dict = dynamic_cast<TPdfDictionary*>(object.get());
    // "L" must equal the present size. An update appended to a file with L = 10000 makes it longer
    // than 10000 bytes, and it is then read from its end like an ordinary file.
    if (dict && IsLinearizationVersion(dict->Lookup(u"Linearized")) &&
        IsIntegerValue(dict->Lookup(u"L"), stream->GetSize())) {
      FLinearizationEnd = stream->GetPosition();
      FLinearizationInfo = std::make_unique<TPdfLinearization>(this);
      // When Parse fails the dictionary is still returned, so LoadXRefTables still starts at the
      // first-page section, just without the parsed details.
      if (!FLinearizationInfo->Parse(dict)) FLinearizationInfo.reset();
    } else {
      object.reset();
    }
  } catch (...) {
    // A failed probe is no reason to refuse the file: it is read on as one that is not linearized.
    object.reset();
    FLinearizationInfo.reset();
    stream->SetPosition(position);
  }
  if (ADisableStreamObjects) FTokenizer->SetDisableStreamObjectLoading(false);
  return object;
}

bool TPdfObjectManagerImpl::OpenStream(const UnicodeString& AName, bool AReadOnly) {
  // An existing handler is kept along with its stream, which lets the reading steps call
  // OpenStream whenever they need it.
  if (FProtocolHandler) {
    if (!FTokenizer) CreateTokenizer();
    return true;
  }
  const UnicodeString name = AName.empty() ? FFilename : AName;
  if (name.empty()) return false;
  const TProtocolHandlerClass handlerClass = GetProtocolHandler(name);
  if (!handlerClass) throw Exception(TranslateFormat(u"Protokoll-Handler nicht gefunden für \"%s\"", {name}));
  FProtocolHandler = handlerClass(name, AReadOnly);
  InstallHandlerEvents();
  CreateTokenizer();
  return true;
}

void TPdfObjectManagerImpl::CreateTokenizer() {
  FTokenizer = std::make_unique<TPdfTokenizer>(FProtocolHandler->GetStream(), FPdfFontManager, this, nullptr);
  FTokenizer->SetProgress(FProgress);
  FTokenizer->SetOnObjectDamaged([this](TObject* Sender, bool IsRepaired) { ObjectDamagedEvent(Sender, IsRepaired); });
  FTokenizer->SetMinorPdfVersion(FMinorVersion);
  // The security handler may still be missing here; ReadSource sets it again once the trailer is
  // known.
  FTokenizer->SetSecurityHandler(FSecurityHandler.get());
}

void TPdfObjectManagerImpl::CloseStream() {
  // The tokenizer was built on the handler's stream, so it goes before that stream is closed.
  FTokenizer.reset();
  if (FProtocolHandler) FProtocolHandler->CloseStream();
}

bool TPdfObjectManagerImpl::ReadDocumentVersion(int32_t& AMajor, int32_t& AMinor) {
  FStartPosition = 0;
  OpenStream();
  TStream& stream = *GetStream();
  bool found = false;
  for (const char* header : kHeaders) {
    const int64_t at = SearchForward(stream, 0, header);
    if (at < 0) continue;
    // With a header at byte 12, a position given as 500 is read at byte 512.
    FStartPosition = at > kMaxHeaderOffset ? 0 : at;
    stream.SetPosition(at + static_cast<int64_t>(std::strlen(header)));
    found = true;
    break;
  }
  if (!found) return false;
  // For "1.7" the first read takes the 1 and consumes the point, and the second starts at the 7.
  AMajor = static_cast<int32_t>(ReadDecimal(stream));
  AMinor = static_cast<int32_t>(ReadDecimal(stream));
  if (FTokenizer) FTokenizer->SetMinorPdfVersion(AMinor);
  // Summed in 64 bits because either part can be as large as 2147483647.
  return static_cast<int64_t>(AMajor) + AMinor >= 1;
}

// Index counts the "startxref" keywords back from the end of the file: 0 asks for the last one, 1
// for the one before it. The stream position is restored, and -1 means that no place to start from
// was found.
int64_t TPdfObjectManagerImpl::FindLastXRefTablePos(int32_t Index) {
  TStream& stream = *GetStream();
  const int64_t saved = stream.GetPosition();
  const int64_t size = stream.GetSize();
  int64_t result = -1;
  int64_t searchPosition = size - 1;
  int32_t counter = 0;
  for (int32_t turn = 0; turn <= Index; ++turn) {
    const int64_t match = SearchBackward(stream, searchPosition, "startxref");
    if (match < 0) continue;
    searchPosition = match;
    if (size - (match + 9) >= 2) {
      // The keyword is 9 characters long; the number behind it is the position of the section.
      stream.SetPosition(match + 9);
      result = ReadDecimal(stream);
    }
    // A position outside the file is not used. The search then goes back to the "trailer" before
    // this keyword, and the file counts as repaired.
    bool found = result >= 0 && result <= size - 1;
    if (!found) {
      const int64_t trailer = SearchBackward(stream, match, "trailer");
      if (trailer >= 8) {
        result = trailer;
        const int64_t xref = SearchBackward(stream, trailer, "xref");
        if (xref >= 5) result = xref - 4;
        FIsRepaired = true;
        found = true;
      }
    }
    if (found && counter == Index) {
      stream.SetPosition(saved);
      return result;
    }
    ++counter;
  }
  // Fewer usable keywords than asked for: the last "trailer" in the file is the remaining clue.
  const int64_t trailer = SearchBackward(stream, size - 1, "trailer");
  if (trailer >= 8) {
    result = trailer;
    const int64_t xref = SearchBackward(stream, trailer, "xref");
    if (xref >= 0) result = xref + 4;
    FIsRepaired = true;
  }
  stream.SetPosition(saved);
  return result;
}

bool TPdfObjectManagerImpl::LoadCrossReferences(TPdfDictionary* ALinearizationDict) {
  OpenStream();
  ClearEntries();
  FSections = std::make_unique<TPdfXRefTableList>(this, FPdfFontManager);
  FSections->SetProgress(FProgress);
  FMergeCache = std::make_unique<TXRefEntries>(this);
  bool result = false;
  try {
    // A round succeeds when one of its trailers is encrypted or leads to a catalog. Clearing the
    // sections first keeps a failed round out of the next one.
    for (int32_t round = 0; round < kXRefRounds && !result; ++round) {
      FSections->Clear();
      LoadXRefTables(round, ALinearizationDict);
      RemoveDummySection();
      result = AddObjectsToXRefCache();
    }
  } catch (...) {
    FSections.reset();
    FMergeCache.reset();
    throw;
  }
  // In a PDF, object 0 with generation 65535 heads the list of free entries, so the table gets
  // such an entry when the file brought none.
  if (!FEntries->FindEntry(0, 65535)) {
    // An object a damaged file numbered 0 may already be in use: its entry is not replaced.
    const TXRef* zero = FEntries->FindEntry(0, -1);
    if (!zero || !zero->DirectObject)
      FEntries->Add(new TXRef(TXRefType::xtFree, nullptr, 0, 0, 65535, 0), GetUpdateCount());
    FIsRepaired = ALinearizationDict == nullptr;
  }
  // Has to follow the rounds, since it copies the trailer they left in front.
  StartUpdate();
  FSections.reset();
  FMergeCache.reset();
  return result;
}

void TPdfObjectManagerImpl::CheckCancelled() {
  // The exception passes through LoadCrossReferences, which drops its working lists, to
  // LoadSource, which records the message.
  if (FProtocolHandler->GetCancelled()) throw Exception(kUserAbort);
}

// Reads the object after "trailer", searching forward from AFrom.
std::unique_ptr<TPdfBaseObject> TPdfObjectManagerImpl::ReadTrailerAfter(int64_t AFrom) {
  TStream& stream = *GetStream();
  const int64_t at = SearchForward(stream, AFrom, "trailer");
  if (at < 0) return nullptr;
  // The keyword takes 7 bytes, and at least one more has to follow it.
  if (stream.GetSize() - at < 8) return nullptr;
  stream.SetPosition(at + 7);
  return FTokenizer->LoadCurrentObject();
}

bool TPdfObjectManagerImpl::LoadXRefTables(int32_t Index, TPdfDictionary* ALinearizationDict) {
  FProgress->RaiseStatusDetailEvent(u"Inhaltsverzeichnis wird gelesen ...");
  ClearEntries();
  TStream& stream = *GetStream();
  const int64_t size = stream.GetSize();
  int64_t position = 0;
  if (ALinearizationDict && Index == 0) {
    // The first-page cross-reference follows the linearization dictionary's object.
    stream.SetPosition(FLinearizationEnd);
    // Read only to move the stream forward; the object itself is dropped.
    FTokenizer->LoadCurrentObject();
    // The loop below adds FStartPosition again, so it is taken off here.
    position = stream.GetPosition() - FStartPosition;
  } else {
    // Later rounds of a linearized file go on from the end of the file like any other.
    position = FindLastXRefTablePos(ALinearizationDict ? Index - 1 : Index);
  }
  // A 0, as in "startxref 0", would skip the loop below altogether, so the last "trailer" serves
  // as the starting place.
  if (position == 0) {
    const int64_t trailer = SearchBackward(stream, size - 1, "trailer");
    if (trailer > 0 && size - trailer >= 8) position = trailer;
  }
  CheckCancelled();
  if (size < 2) throw Exception(kFileEmpty);
  if (position == -1 && Index == 0) return LoadScannedSection();
  // Only the first round may fall back on a scan; a later one without a starting place ends the
  // load with an error.
  if (position == -1) throw Exception(kCannotRepair);

  int32_t count = 0;
  bool streamKind = false;
  std::set<int64_t> visited;
  while (position > 0) {
    ++count;
    // The number of sections is not known in advance, so the value creeps upwards: 50 for the
    // first, 67 for the second, 75 for the third.
    const double share = static_cast<double>(count) / (count + 1) * 100.0;
    FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::clamp(std::nearbyint(share), 0.0, 100.0)));
    if (FProgress->GetAborted()) return false;
    // A /Prev chain that comes back to a section it has read ends like an over-long one.
    if (count > kMaxSectionsPerRound || !visited.insert(position).second) {
      FIsRepaired = true;
      return true;
    }
    // The cache serves one section at a time, joining its table with the stream that /XRefStm
    // names.
    FMergeCache->Clear();
    // With the header at byte 40, a size of 1000 and a position of 970, the sum 1010 lies outside
    // the file but 970 does not. Only the first section may change the base, because the sections
    // after it are read with the same one.
    if (FStartPosition + position > size && count == 1 && position <= size) {
      // The newest section lies beyond the end when counted from the header, but not from
      // byte 0: this file counts its positions from byte 0.
      FStartPosition = 0;
      FIsRepaired = true;
    }
    if (FStartPosition + position > size) throw Exception(kCannotRepair);
    stream.SetPosition(FStartPosition + position);
    CheckCancelled();
    TPdfXRefSection* section = FSections->Add();
    std::unique_ptr<TPdfDictionary> trailer;
    section->LoadFromStream(stream, trailer);
    CheckCancelled();
    FXRefCorrected = FXRefCorrected || section->GetCorrected();
    if (section->GetXRefTableRepaired()) {
      FIsRepaired = true;
      // Has to come before MergeIntoCache, which empties the section.
      MakeRelativeToHeader(*section);
    }
    MergeIntoCache(*section);
    // The search starts near the place where reading the section stopped, so nothing may move the
    // stream in between.
    if (!trailer) trailer = ReadTrailerNear(stream.GetPosition());
    CheckCancelled();
    if (!trailer) {
      // Reading the same position again would find no trailer again, up to the section limit.
      FIsRepaired = true;
      return true;
    }
    TPdfDictTrailer* sectionTrailer = section->GetTrailer();
    sectionTrailer->Assign(trailer.get(), false);
    const bool hasID = sectionTrailer->ContainsKey(u"ID");
    // If still empty, the ID comes from the newest section that has one; it is lent below to
    // sections without their own.
    if (hasID && FFileID.empty()) FFileID = sectionTrailer->GetTrailerId();
    if (!hasID) sectionTrailer->AddID(FFileID);
    // Stays 0 without a /Prev, and that ends the loop.
    int32_t previous = 0;
    sectionTrailer->LookupInteger(u"Prev", previous);
    // A section that names itself as its predecessor is taken as the last one. Its entries still
    // sit in the cache and have to be put back before leaving.
    if (previous == position) {
      RefillFromCache(*section);
      break;
    }
    position = previous;
    const bool isStream = sectionTrailer->GetType() == u"XRef";
    if (count == 1) {
      streamKind = isStream;
    } else if (isStream != streamKind) {
      // Tables and streams mixed in one chain count as damage.
      FIsRepaired = true;
    }
    int32_t xrefStm = 0;
    // A hybrid file keeps further entries in a stream beside the table. The table was merged
    // first, so its entry stays where number and generation agree.
    if (sectionTrailer->LookupInteger(u"XRefStm", xrefStm)) {
      stream.SetPosition(FStartPosition + xrefStm);
      std::unique_ptr<TPdfDictionary> ignored;
      section->LoadFromStream(stream, ignored);
      CheckCancelled();
      MergeIntoCache(*section);
    }
    RefillFromCache(*section);
  }
  FProgress->RaiseProgressDetailEvent(0);
  return true;
}

// Neither "startxref" nor "trailer" is left, as in a file cut short: the scan of the whole file, which
// reading a section where there is none starts, stands for the sections.
bool TPdfObjectManagerImpl::LoadScannedSection() {
  TStream& stream = *GetStream();
  stream.SetPosition(FStartPosition);
  TPdfXRefSection* section = FSections->Add();
  std::unique_ptr<TPdfDictionary> trailer;
  section->LoadFromStream(stream, trailer);
  CheckCancelled();
  // Without a trailer nothing leads to the catalog, and no other starting place is left.
  if (!trailer) throw Exception(kCannotRepair);
  FIsRepaired = true;
  MakeRelativeToHeader(*section);
  MergeIntoCache(*section);
  section->GetTrailer()->Assign(trailer.get(), false);
  RefillFromCache(*section);
  FProgress->RaiseProgressDetailEvent(0);
  return true;
}

// Without a trailer of its own, a section's trailer is the first one from 1024 bytes before.
std::unique_ptr<TPdfDictionary> TPdfObjectManagerImpl::ReadTrailerNear(int64_t APosition) {
  // When reading stopped at 5000 the search starts at 3976; within the first 1024 bytes it starts
  // at 0.
  std::unique_ptr<TPdfBaseObject> object = ReadTrailerAfter(std::max<int64_t>(0, APosition - 1024));
  if (object && object->GetObjectType() == TPdfObjectType::otDictionary) {
    return std::unique_ptr<TPdfDictionary>(static_cast<TPdfDictionary*>(object.release()));
  }
  return nullptr;
}

// The repair scan gives positions in the source; entries count from the header.
void TPdfObjectManagerImpl::MakeRelativeToHeader(TPdfXRefSection& ASection) {
  for (int32_t i = 0; i < ASection.GetCount(); ++i) {
    TXRef* entry = ASection.GetXRefEntry(i);
    // With the header at byte 12, an object found at 512 gets the offset 500. Entries of other
    // kinds are left alone.
    if (entry->RefType == TXRefType::xtUncompressed) entry->Offset -= FStartPosition;
  }
}

// Moves the section's entries into the merge cache. An entry the cache holds with the same
// numbers is dropped; one with the same number and another generation replaces the cached one.
void TPdfObjectManagerImpl::MergeIntoCache(TPdfXRefSection& ASection) {
  for (int32_t i = 0; i < ASection.GetCount(); ++i) {
    TXRef* entry = ASection.GetXRefEntry(i);
    if (FMergeCache->FindEntry(entry->ObjectID, entry->GenerationID)) {
      delete entry;
    } else {
      FMergeCache->Add(entry, 1);
    }
  }
  // By now each entry has been deleted or handed to the cache, so the section must not keep its
  // pointers.
  ASection.Clear();
}

// The cache is not read again before it is cleared, so its entries move rather than being copied.
void TPdfObjectManagerImpl::RefillFromCache(TPdfXRefSection& ASection) {
  for (TXRef* entry : FMergeCache->ReleaseEntries()) ASection.AddOwnedXRefEntry(std::unique_ptr<TXRef>(entry));
}

// Folds the older of exactly two sections into the newer one when its trailer has no /Root and so
// cannot stand as a document state of its own. The newer trailer is the one that remains.
void TPdfObjectManagerImpl::RemoveDummySection() {
  if (FSections->GetCount() != 2) return;
  TPdfXRefSection* newer = FSections->GetItems(0);
  TPdfXRefSection* older = FSections->GetItems(1);
  if (older->GetTrailer()->ContainsKey(u"Root")) return;
  FMergeCache->Clear();
  // The newer section goes first and entries are compared by object number alone, so its entry
  // wins whatever the generation, unlike in MergeIntoCache.
  for (TPdfXRefSection* section : {newer, older}) {
    for (int32_t i = 0; i < section->GetCount(); ++i) {
      TXRef* entry = section->GetXRefEntry(i);
      if (FMergeCache->FindCurrentEntryByObjectID(entry->ObjectID)) {
        delete entry;
      } else {
        FMergeCache->Add(entry, 1);
      }
    }
    section->Clear();
  }
  FSections->Remove(1);
  RefillFromCache(*newer);
}

bool TPdfObjectManagerImpl::AddObjectsToXRefCache() {
  const int32_t count = FSections->GetCount();
  // Section 0 is the newest, so the walk runs backwards. With three sections, index 2 is loaded as
  // update 1, index 1 as update 2 and index 0 as update 3.
  for (int32_t index = count - 1; index >= 0; --index) {
    TPdfXRefSection* section = FSections->GetItems(index);
    if (section->GetCount() == 0) continue;
    // Copied because the sections do not outlive the load; inserting at the front leaves the
    // newest trailer first.
    FUpdateList.insert(FUpdateList.begin(), CloneTrailer(*section->GetTrailer()));
    FEntries->LoadUpdate(*section, count - index);
  }
  while (!FUpdateList.empty()) {
    // Tested only after the entries are loaded, as the lookups follow references through them.
    // Unusable trailers ahead of the first usable one are discarded, and if none is left the
    // caller tries another round.
    if (IsUsableTrailer(FUpdateList.front().get())) return true;
    FUpdateList.erase(FUpdateList.begin());
  }
  return false;
}

bool TPdfObjectManagerImpl::IsUsableTrailer(TPdfDictTrailer* ATrailer) {
  // Accepted without a look at the catalog, because the security handler is not set up until the
  // cross-reference is loaded.
  if (ATrailer->LookupDictionary(u"Encrypt")) return true;
  TPdfDictionary* root = ATrailer->LookupDictionary(u"Root");
  if (!root) return false;
  UnicodeString type;
  return root->LookupDictionary(u"Pages") || root->LookupDictionary(u"FDF") ||
         (root->LookupName(u"Type", type) && type == u"Catalog");
}

void TPdfObjectManagerImpl::StartUpdate() {
  // The front trailer is a separate copy, so changing it leaves the one read from the file as it
  // was.
  auto trailer = FUpdateList.empty() ? std::make_unique<TPdfDictTrailer>(this) : CloneTrailer(*FUpdateList.front());
  FUpdateList.insert(FUpdateList.begin(), std::move(trailer));
}

bool TPdfObjectManagerImpl::LoadDocumentInfo() {
  if (FUpdateList.empty() || FDocumentInfo->GetModified()) return true;
  try {
    if (TPdfReference* info = FUpdateList.front()->LookupReference(u"Info")) {
      FDocumentInfoRef->Assign(info);
      if (auto* dict = dynamic_cast<TPdfDictionary*>(FDocumentInfoRef->GetAsObject()))
        FDocumentInfo->Assign(dict, false);
      else
        FDocumentInfoRef->Clear();  // its number may be given to a new object
    }
    return true;
  } catch (...) {
    // Document info is optional: a failure is reported by the result only, which ReadSource does
    // not use, and opening goes on.
    return false;
  }
}

void TPdfObjectManagerImpl::LoadCatalog() {
  if (FUpdateList.empty()) return;
  if (TPdfReference* root = FUpdateList.front()->LookupReference(u"Root")) {
    FRootRef->Assign(root);
    auto* dict = dynamic_cast<TPdfDictionary*>(FRootRef->GetAsObject());
    // A trailer without a /Root reference is passed over, but a reference that leads to no
    // dictionary ends the opening.
    if (!dict)
      throw Exception(
          Format(u"%s (%s)", {TranslateText(kCannotRepair), TranslateText(u"PDF Stammobjekt nicht gefunden")}));
    FCatalog->Assign(dict, false);
  }
  LoadPageTreeRoot();
}

void TPdfObjectManagerImpl::LoadPageTreeRoot() {
  // Asked from newest to oldest, so an older catalog can supply the page tree when a newer one
  // names none.
  for (const auto& trailer : FUpdateList) {
    TPdfDictionary* root = trailer->LookupDictionary(u"Root");
    TPdfReference* pages = root ? root->LookupReference(u"Pages") : nullptr;
    if (pages) {
      FPagesRootRef->Assign(pages);
      break;
    }
  }
  if (FPagesRootRef->GetObjectID() == 0 && FPagesRootRef->GetGenerationID() == 0) return;
  // The page tree is named but cannot be loaded, so a new one with a count of 0 takes its place.
  if (!FPagesRootRef->GetAsObject()) {
    auto pages = std::make_unique<TPdfDictionary>();
    pages->AddName(u"Type", u"Pages");
    pages->AddInteger(u"Count", 0);
    FPagesRootRef->Assign(AddObjectRef(pages.release()).get());
  }
}

}  // namespace vl
