#include "PDF.XRefRepair.h"

#include <charconv>
#include <cmath>

#include "PDF.Collections.h"
#include "PDF.Objects.h"
#include "PDF.ObjectManager.h"
#include "PDF.Tokenizer.h"
#include "platform/KV_Classes.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

constexpr int32_t kMinRepairableSize = 50;
constexpr std::string_view kTrailer = "trailer";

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
      const char c = FBuffer[FIndex++];
      if (c == '\r' || c == '\n') {
        if (Available() && FBuffer[FIndex] == (c == '\r' ? '\n' : '\r')) ++FIndex;
        break;
      }
      line.push_back(c);
    }
    return true;
  }

 private:
  bool Available() { return FIndex < FLength || FillBuffer(); }

  bool FillBuffer() {
    FBufferStart = FStream.GetPosition();
    FLength = static_cast<int32_t>(FStream.Read(FBuffer, sizeof FBuffer));
    FIndex = 0;
    return FLength > 0;
  }

  TStream& FStream;
  char FBuffer[1024];
  int64_t FBufferStart = 0;
  int32_t FLength = 0;
  int32_t FIndex = 0;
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
  if (FObjectList.empty() || !FindTrailer()) {
    Clear();
    return false;
  }
  return true;
}

// The first "trailer" in file order followed by a dictionary holding /Root.
bool TPdfXRefTableRepair::FindTrailer() {
  TPdfTokenizer tokenizer(FStream, nullptr, FPdfObjectManager, nullptr);
  if (FPdfObjectManager) {
    TPdfObjectManager* manager = FPdfObjectManager;
    tokenizer.SetOnObjectDamaged([manager](TObject* sender, bool repaired) {
      if (manager->GetOnRepair()) manager->GetOnRepair()(sender, repaired);
    });
  }
  int64_t from = 0;
  while (true) {
    FStream->SetPosition(from);
    const int64_t match = BruteSearch(*FStream, kTrailer);
    if (match <= 0) return false;
    FStream->SetPosition(match + static_cast<int64_t>(kTrailer.size()));
    std::unique_ptr<TPdfBaseObject> object;
    try {
      object = tokenizer.LoadCurrentObject();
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
