#include "PDF.XRefRepair.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "PDF.Collections.h"
#include "PDF.ObjectManager.h"
#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.Tokenizer.h"
#include "platform/KV_Classes.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

constexpr int32_t kMinRepairableSize = 50;
constexpr std::string_view kTrailer = "trailer";
constexpr int64_t kDictionaryPeek = 1024;

// A whole-text 32-bit integer with an optional sign.
bool ParseInt32(std::string_view text, int32_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A header "<number> <generation> obj" in the text before " obj".
bool ParseObjectHeader(std::string_view beforeObj, int32_t& objID, int32_t& genID) {
  const size_t space = beforeObj.find(' ');
  if (space == std::string_view::npos || !ParseInt32(beforeObj.substr(0, space), objID)) return false;
  if (!ParseInt32(beforeObj.substr(space + 1), genID)) genID = 2147483647;
  return genID != -1;
}

// Whether the text holds a dictionary of /Type /Page or /Pages.
bool NamesPageType(std::string_view AText) {
  for (size_t at = AText.find("/Type"); at != std::string_view::npos; at = AText.find("/Type", at + 5)) {
    size_t next = at + 5;
    while (next < AText.size() && std::strchr(" \t\r\n\f", AText[next])) ++next;
    if (AText.substr(next, 5) == "/Page") return true;
  }
  return false;
}

}  // namespace

// Reads a stream line by line through a block buffer; lines end at CR, LF, CR LF or LF CR.
class TPdfXRefTableRepair::TLineReader {
 public:
  explicit TLineReader(TStream& stream) : FStream(stream) { FStream.SetPosition(0); }

  bool ReadLn(std::string& line, int64_t& lineStart) {
    line.clear();
    if (!Available()) return false;
    lineStart = FBufferStart + FIndex;
    while (Available()) {
      const int32_t stop = std::min(NextInBuffer('\r', FNextCr), NextInBuffer('\n', FNextLf));
      line.append(FBuffer + FIndex, FBuffer + stop);
      FIndex = stop;
      if (stop == FLength) continue;
      const char c = FBuffer[FIndex++];
      if (Available() && FBuffer[FIndex] == (c == '\r' ? '\n' : '\r')) ++FIndex;
      break;
    }
    return true;
  }

 private:
  bool Available() { return FIndex < FLength || FillBuffer(); }

  bool FillBuffer() {
    FBufferStart = FStream.GetPosition();
    FLength = static_cast<int32_t>(FStream.Read(FBuffer, sizeof FBuffer));
    FIndex = 0;
    FNextCr = FNextLf = -1;
    return FLength > 0;
  }

  // The index of the next such byte from FIndex on, or FLength; a search's answer is kept until
  // passed, so that lines ending in one kind do not rescan the block for the other.
  int32_t NextInBuffer(char AByte, int32_t& ANext) {
    if (ANext < FIndex) {
      const void* at = std::memchr(FBuffer + FIndex, AByte, static_cast<size_t>(FLength - FIndex));
      ANext = at ? static_cast<int32_t>(static_cast<const char*>(at) - FBuffer) : FLength;
    }
    return ANext;
  }

  TStream& FStream;
  char FBuffer[1024];
  int64_t FBufferStart = 0;
  int32_t FLength = 0;
  int32_t FIndex = 0;
  int32_t FNextCr = -1;
  int32_t FNextLf = -1;
};

void TPdfXRefTableRepair::Clear() {
  for (TXRef* entry : FObjectList) delete entry;
  FObjectList.clear();
}

void TPdfXRefTableRepair::ReadObjectPositions(TObjectPositions& APositions) {
  APositions.clear();
  TLineReader reader(*FStream);
  std::string line;
  int64_t lineStart = 0;
  while (reader.ReadLn(line, lineStart)) {
    std::string_view rest = line;
    int64_t restStart = lineStart;
    for (size_t obj = rest.find(" obj"); obj != std::string_view::npos; obj = rest.find(" obj")) {
      int32_t objID, genID;
      if (ParseObjectHeader(rest.substr(0, obj), objID, genID)) APositions.push_back({objID, genID, restStart});
      const size_t endobj = rest.find("endobj");
      if (endobj == std::string_view::npos) break;
      const size_t cut = std::min(rest.size(), endobj + 7);
      rest.remove_prefix(cut);
      restStart += static_cast<int64_t>(cut);
    }
  }
  APositions.shrink_to_fit();
}

bool TPdfXRefTableRepair::ReportProgress(int32_t APercent) {
  bool cancel = false;
  if (FOnRepairProgress) FOnRepairProgress(this, APercent, cancel);
  return !cancel;
}

bool TPdfXRefTableRepair::Repair() {
  Clear();
  FTrailer.reset();
  FHoldsPages = false;
  if (!FStream || FStream->GetSize() < kMinRepairableSize) return false;
  if (!ReportProgress(10)) return false;
  TObjectPositions positions;
  ReadObjectPositions(positions);
  const size_t n = positions.size();
  for (size_t i = 0; i < n; ++i) {
    if (FOnRepairProgress && !ReportProgress(static_cast<int32_t>(std::nearbyint(100.0 * i / n)))) {
      Clear();
      return false;
    }
    const TObjectPosition& p = positions[i];
    FObjectList.push_back(new TXRef(TXRefType::xtUncompressed, nullptr, 0, p.Offset, p.GenID, p.ObjID));
  }
  if (FObjectList.empty()) return false;
  TPdfTokenizer tokenizer(FStream, nullptr, FPdfObjectManager, nullptr);
  if (FPdfObjectManager) {
    TPdfObjectManager* manager = FPdfObjectManager;
    tokenizer.SetOnObjectDamaged([manager](TObject* sender, bool repaired) {
      if (manager->GetOnRepair()) manager->GetOnRepair()(sender, repaired);
    });
  }
  AddObjectStreamContents(tokenizer);
  KeepLastVersions();
  if (!FindTrailer(tokenizer) && !FindStreamTrailer(tokenizer) && !MakeTrailerForPages()) {
    Clear();
    return false;
  }
  return true;
}

// The start of the object's data up to its stream, for a quick look at its dictionary.
std::string TPdfXRefTableRepair::PeekObject(const TXRef& AEntry) {
  std::string text(static_cast<size_t>(kDictionaryPeek), '\0');
  FStream->SetPosition(AEntry.Offset);
  text.resize(static_cast<size_t>(std::max<int64_t>(FStream->Read(text.data(), kDictionaryPeek), 0)));
  if (const size_t stream = text.find("stream"); stream != std::string::npos) text.resize(stream);
  return text;
}

// The object whose header the scan found, or nothing when it does not read.
std::unique_ptr<TPdfBaseObject> TPdfXRefTableRepair::LoadFoundObject(TPdfTokenizer& ATokenizer, const TXRef& AEntry) {
  FStream->SetPosition(AEntry.Offset);
  bool valid = false;
  try {
    std::unique_ptr<TPdfBaseObject> object =
        ATokenizer.LoadCurrentIndirectObject(AEntry.ObjectID, AEntry.GenerationID, nullptr, TLoadContext::lcNormal, valid);
    if (valid) return object;
  } catch (const Exception&) {
    // a damaged object is no help here
  }
  return nullptr;
}

// The objects inside object streams have no header of their own: each listed object gets a
// compressed entry right after its object stream, so that later versions in the file still win.
void TPdfXRefTableRepair::AddObjectStreamContents(TPdfTokenizer& ATokenizer) {
  std::vector<TXRef*> entries;
  entries.reserve(FObjectList.size());
  for (TXRef* entry : FObjectList) {
    entries.push_back(entry);
    if (PeekObject(*entry).find("/ObjStm") == std::string::npos) continue;
    std::unique_ptr<TPdfBaseObject> object = LoadFoundObject(ATokenizer, *entry);
    auto* objects = dynamic_cast<TPdfObjectStream*>(object.get());
    if (!objects) continue;
    try {
      objects->InitObjects();
      FHoldsPages = FHoldsPages || NamesPageType(objects->GetDecodedStream()->Data());
    } catch (const Exception&) {
      continue;
    }
    const std::vector<TObjectIDOffsetPair>& listed = objects->GetObjectOffsets();
    for (size_t i = 0; i < listed.size(); ++i) {
      if (listed[i].ObjectID <= 0) continue;
      entries.push_back(new TXRef(TXRefType::xtCompressed, nullptr, static_cast<int32_t>(i), entry->ObjectID, 0,
                                  listed[i].ObjectID));
    }
  }
  FObjectList = std::move(entries);
}

// A file updated in increments holds a version of an object for each update, the later ones further
// on: the last one found stands, as the last update's cross-reference would have it.
void TPdfXRefTableRepair::KeepLastVersions() {
  std::unordered_set<int32_t> found;
  std::vector<TXRef*> kept;
  kept.reserve(FObjectList.size());
  for (auto it = FObjectList.rbegin(); it != FObjectList.rend(); ++it) {
    if (found.insert((*it)->ObjectID).second) {
      kept.push_back(*it);
    } else {
      delete *it;
    }
  }
  FObjectList.assign(kept.rbegin(), kept.rend());
}

// Files whose cross-reference is held in streams have no "trailer": the last cross-reference
// stream naming the catalog stands for it, else a trailer is made for the last catalog found.
bool TPdfXRefTableRepair::FindStreamTrailer(TPdfTokenizer& ATokenizer) {
  const TXRef* catalog = nullptr;
  for (auto it = FObjectList.rbegin(); it != FObjectList.rend(); ++it) {
    const TXRef& entry = **it;
    if (entry.RefType != TXRefType::xtUncompressed) continue;
    const std::string head = PeekObject(entry);
    if (!catalog && head.find("/Catalog") != std::string::npos) {
      std::unique_ptr<TPdfBaseObject> object = LoadFoundObject(ATokenizer, entry);
      auto* dict = dynamic_cast<TPdfDictionary*>(object.get());
      if (dict && dict->GetType() == u"Catalog") catalog = &entry;
    }
    if (head.find("/XRef") == std::string::npos) continue;
    std::unique_ptr<TPdfBaseObject> object = LoadFoundObject(ATokenizer, entry);
    auto* stream = dynamic_cast<TPdfStream*>(object.get());
    if (!stream || !stream->GetDictionary()->ContainsKey(u"Root")) continue;
    FTrailer = std::make_unique<TPdfDictionary>();
    FTrailer->Assign(stream->GetDictionary());
    for (const char16_t* key : {u"Type", u"Length", u"Filter", u"DecodeParms", u"W", u"Index", u"Prev", u"XRefStm"})
      FTrailer->DeleteKey(key);
    return true;
  }
  if (!catalog) return false;
  FTrailer = std::make_unique<TPdfDictionary>();
  FTrailer->Add(u"Root", TPdfReference::CreateReference(catalog->ObjectID, nullptr, FPdfObjectManager,
                                                        catalog->GenerationID));
  return true;
}

// A file cut before its trailer and catalog still holds pages: a catalog without a page tree stands
// for the lost one, and the document finds the pages among the objects.
bool TPdfXRefTableRepair::MakeTrailerForPages() {
  for (const TXRef* entry : FObjectList)
    if (!FHoldsPages && entry->RefType == TXRefType::xtUncompressed) FHoldsPages = NamesPageType(PeekObject(*entry));
  if (!FHoldsPages) return false;
  auto catalog = std::make_unique<TPdfDictionary>();
  catalog->AddName(u"Type", u"Catalog");
  FTrailer = std::make_unique<TPdfDictionary>();
  FTrailer->Add(u"Root", std::move(catalog));
  return true;
}

// The first "trailer" in file order followed by a dictionary holding /Root.
bool TPdfXRefTableRepair::FindTrailer(TPdfTokenizer& ATokenizer) {
  int64_t from = 0;
  while (true) {
    FStream->SetPosition(from);
    const int64_t match = BruteSearch(*FStream, kTrailer);
    if (match <= 0) return false;
    FStream->SetPosition(match + static_cast<int64_t>(kTrailer.size()));
    std::unique_ptr<TPdfBaseObject> object;
    try {
      object = ATokenizer.LoadCurrentObject();
    } catch (const EParserError&) {
      // A "trailer" inside other data: go on searching after it.
      FStream->SetPosition(match + static_cast<int64_t>(kTrailer.size()));
    }
    if (auto* dict = dynamic_cast<TPdfDictionary*>(object.get()); dict && dict->ContainsKey(u"Root")) {
      object.release();
      FTrailer.reset(dict);
      return true;
    }
    from = std::max(FStream->GetPosition(), match + 1);
  }
}

}  // namespace vl
