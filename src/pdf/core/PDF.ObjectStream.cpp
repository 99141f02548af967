#include "PDF.ObjectStream.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "PDF.Collections.h"
#include "PDF.ObjectManager.h"
#include "PDF.Objects.h"
#include "PDF.SaveContext.h"
#include "PDF.Tokenizer.h"
#include "PDF.XRefEntries.h"
#include "platform/ErrorCodes.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

const char16_t* const kN = u"N";

bool IsNumber(const TPdfBaseObject* object) { return object && object->GetObjectType() == TPdfObjectType::otNumber; }

// Objects whose text form ends without a delimiter of its own.
bool EndsWithoutDelimiter(TPdfObjectType type) {
  return type == TPdfObjectType::otBoolean || type == TPdfObjectType::otNumber || type == TPdfObjectType::otNull ||
         type == TPdfObjectType::otReference;
}

// The common header entry, a short unsigned integer and one white-space byte, read without
// building an object. Anything else (signs, reals, comments, references, the end) is left to
// the tokenizer, which then reads it as it always does.
bool ReadPlainInteger(std::string_view AData, size_t& APosition, int64_t& AValue) {
  constexpr size_t kMaxDigits = 9;
  size_t at = APosition;
  while (at < AData.size() && IsPdfWhiteSpace(static_cast<uint8_t>(AData[at]))) ++at;
  const size_t start = at;
  while (at < AData.size() && IsDigit(AData[at])) ++at;
  if (at == start || at - start > kMaxDigits || at >= AData.size()) return false;
  if (!IsPdfWhiteSpace(static_cast<uint8_t>(AData[at])) || ScanReferenceTail(AData, at + 1).Found) return false;
  AValue = 0;
  for (size_t i = start; i < at; ++i) AValue = AValue * 10 + (AData[i] - '0');
  APosition = at + 1;
  return true;
}

}  // namespace

TPdfObjectStream::TPdfObjectStream(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager)
    : FPdfObjectManager(APdfObjectManager),
      FPdfFontManager(std::move(APdfFontManager)),
      FTmpObjectStream(std::make_unique<TMemoryStream>()) {
  GetDictionary()->AddName(u"Type", u"ObjStm");
}

TPdfObjectStream::~TPdfObjectStream() { Clear(); }

void TPdfObjectStream::Clear() {
  FObjectOffsets.clear();
  FPairsByNumber.clear();
  GetDictionary()->AddInteger(kN, 0);
}

std::unique_ptr<TPdfBaseObject> TPdfObjectStream::DoGetClassInstance() {
  return std::make_unique<TPdfObjectStream>(FPdfObjectManager, FPdfFontManager);
}

int32_t TPdfObjectStream::GetCountEntry() {
  int32_t n = 0;
  return GetDictionary()->LookupInteger(kN, n) ? n : 0;
}

void TPdfObjectStream::InitObjects(TXRefEntries*, bool) {
  if (!FObjectOffsets.empty()) return;
  FObjectStreamError.clear();
  const int32_t n = GetCountEntry();
  if (n <= 0) return;
  if (n > MaxObjects) throw Exception(u"Too many objects in an object stream");
  try {
    DecodeStream(false);
  } catch (const std::exception& e) {
    FObjectStreamError = Format(u"error decompressing object stream: %s", {LocaliseExceptionMsg(&e)});
    return;
  }
  int32_t first = 0;
  if (!GetDictionary()->LookupInteger(u"First", first)) return;
  ReadHeader(n, first);
}

void TPdfObjectStream::ReadHeader(int32_t ACount, int64_t AFirst) {
  TMemoryStream* data = GetDecodedStream();
  data->SetPosition(0);
  // Each pair takes at least four bytes ("1 0 "), so the data bounds what is reserved.
  FObjectOffsets.reserve(static_cast<size_t>(std::min<int64_t>(ACount, data->GetSize() / 4 + 1)));
  TPdfTokenizer& tokenizer = ObjectReader(data);
  const std::string_view bytes = data->Data();
  // False at the end of the data; AValue stays empty for an object that is not a number.
  const auto readInteger = [&](std::optional<int64_t>& AValue) {
    auto position = static_cast<size_t>(data->GetPosition());
    int64_t plain = 0;
    if (ReadPlainInteger(bytes, position, plain)) {
      data->SetPosition(static_cast<int64_t>(position));
      AValue = plain;
      return true;
    }
    std::unique_ptr<TPdfBaseObject> object = tokenizer.LoadCurrentObject();
    if (IsNumber(object.get())) AValue = static_cast<TPdfNumber*>(object.get())->GetAsInteger();
    return object != nullptr;
  };
  while (data->GetPosition() < AFirst && static_cast<int32_t>(FObjectOffsets.size()) < ACount) {
    std::optional<int64_t> number;
    std::optional<int64_t> offset;
    if (!readInteger(number) || !readInteger(offset)) break;
    FObjectOffsets.push_back({static_cast<int32_t>(number.value_or(0)), offset ? AFirst + *offset : 0});
  }
  IndexPairs();
}

// Headers mostly list their numbers in order, which leaves nothing to sort.
void TPdfObjectStream::IndexPairs() {
  FPairsByNumber.resize(FObjectOffsets.size());
  for (size_t i = 0; i < FObjectOffsets.size(); ++i)
    FPairsByNumber[i] = {FObjectOffsets[i].ObjectID, static_cast<uint32_t>(i)};
  const auto byNumber = [](const TPairIndex& a, const TPairIndex& b) { return a.ObjectID < b.ObjectID; };
  if (!std::is_sorted(FPairsByNumber.begin(), FPairsByNumber.end(), byNumber))
    std::stable_sort(FPairsByNumber.begin(), FPairsByNumber.end(), byNumber);
}

std::unique_ptr<TPdfBaseObject> TPdfObjectStream::ReadObject(int32_t AObjectID, int32_t) {
  const auto found = std::lower_bound(FPairsByNumber.begin(), FPairsByNumber.end(), AObjectID,
                                      [](const TPairIndex& a, int32_t number) { return a.ObjectID < number; });
  if (found == FPairsByNumber.end() || found->ObjectID != AObjectID) return nullptr;
  const int64_t offset = FObjectOffsets[found->Pair].Offset;
  TMemoryStream* data = GetDecodedStream();
  if (offset < 0 || offset >= data->GetSize()) return nullptr;
  data->SetPosition(offset);
  return ObjectReader(data).LoadCurrentObject();
}

// The decoded data stays the same stream object, whatever it holds.
TPdfTokenizer& TPdfObjectStream::ObjectReader(TMemoryStream* AData) {
  if (!FObjectReader)
    FObjectReader = std::make_unique<TPdfTokenizer>(AData, FPdfFontManager, FPdfObjectManager, nullptr);
  return *FObjectReader;
}

TPdfBaseObject* TPdfObjectStream::GetExtends() { return GetDictionary()->LookupAndResolve(u"Extends"); }

void TPdfObjectStream::WriteObject(TXRef& AEntry, TPdfSaveContext& ASaveContext) {
  if (FTmpObjectStream->GetSize() == 0) {
    GetDictionary()->AddInteger(kN, 0);
    FObjectOffsets.reserve(100);
  }
  const int32_t i = GetCountEntry();
  if (static_cast<int32_t>(FObjectOffsets.size()) < i + 1) FObjectOffsets.resize(FObjectOffsets.size() + 100);
  const TPdfObjectType type = AEntry.DirectObject ? AEntry.DirectObject->GetObjectType() : TPdfObjectType::otNull;
  if (FNeedDelimiter && EndsWithoutDelimiter(type)) FTmpObjectStream->WriteString(" ");
  FNeedDelimiter = EndsWithoutDelimiter(type) || type == TPdfObjectType::otName;
  FObjectOffsets[i] = {AEntry.ObjectID, FTmpObjectStream->GetPosition()};
  AEntry.ObjectIndex = i;
  TPdfSaveContext plain;
  plain.AssignWithoutSecurity(ASaveContext);
  AEntry.SaveToStream(*FTmpObjectStream, plain);
  GetDictionary()->AddInteger(kN, i + 1);
}

void TPdfObjectStream::DoSaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) {
  const int32_t n = std::min<int32_t>(GetCountEntry(), static_cast<int32_t>(FObjectOffsets.size()));
  std::string header;
  for (int32_t i = 0; i < n; ++i)
    header += std::to_string(FObjectOffsets[i].ObjectID) + " " + std::to_string(FObjectOffsets[i].Offset) + " ";
  header += "\r\n";
  TMemoryStream* data = GetDecodedStream();
  data->Clear();
  data->WriteString(header);
  GetDictionary()->AddInteger(u"First", static_cast<int32_t>(header.size()));
  FTmpObjectStream->SetPosition(0);
  data->CopyFrom(*FTmpObjectStream, 0);
  FTmpObjectStream->Clear();
  SetDecoded();
  TPdfStream::DoSaveToStream(AStream, ASaveContext);
}

}  // namespace vl
