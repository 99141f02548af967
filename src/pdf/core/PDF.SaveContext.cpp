#include "pdf/core/PDF.SaveContext.h"

namespace vl {

void TPdfSaveContext::Assign(const TPdfSaveContext& source) {
  if (&source == this) return;
  SecurityHandler = source.SecurityHandler;
  ObjectID = source.ObjectID;
  GenerationID = source.GenerationID;
  StreamFilterName = source.StreamFilterName;
  FCompressXRef = source.FCompressXRef;
  FCompressToObjectStream = source.FCompressToObjectStream;
  CompressUncompressedStreams = source.CompressUncompressedStreams;
  Clear();
  for (const auto& record : source.FList) Add(std::make_unique<TPdfSignatureData>(*record));
}

void TPdfSaveContext::Add(std::unique_ptr<TPdfSignatureData> record) { FList.push_back(std::move(record)); }

TPdfSignatureData* TPdfSaveContext::GetItemByDigestMethod(TDigestType digest_type) const {
  for (const auto& record : FList)
    if (record->DigestType == digest_type) return record.get();
  return nullptr;
}

bool TPdfSaveContext::VersionAbove14() const {
  return MajorPdfVersion > 1 || (MajorPdfVersion == 1 && MinorPdfVersion > 4);
}

bool TPdfSaveContext::GetCompressXRef() const {
  return (FCompressXRef || FCompressToObjectStream) && VersionAbove14();
}

bool TPdfSaveContext::GetCompressToObjectStream() const { return FCompressToObjectStream && VersionAbove14(); }

}  // namespace vl
