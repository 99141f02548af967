#pragma once
// The state every object write receives, and the signature placeholder records it collects.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KV_Strings.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfCustomSecurityHandler;
class TSignatureItem;

enum class TDigestType : uint8_t { dtByteRange, dtDocMDP, dtFieldMDP };

// Where a signature's placeholders were written, filled in after the file is complete.
struct TPdfSignatureData {
  TDigestType DigestType = TDigestType::dtByteRange;
  TPdfHashAlgorithm HashAlgorithm = TPdfHashAlgorithm::htSHA1;
  int64_t DigestPosition = 0;
  uint32_t DigestLength = 0;
  int64_t Byterangeposition = 0;
  uint32_t Byterangelength = 0;
  TSignatureItem* SignatureItem = nullptr;  // not owned
  int64_t LastPosition = 0;

  void Assign(const TPdfSignatureData& source) { *this = source; }
};

class TPdfSaveContext {
 public:
  TPdfSaveContext() = default;
  TPdfSaveContext(const TPdfSaveContext&) = delete;
  TPdfSaveContext& operator=(const TPdfSaveContext&) = delete;

  // Handler, numbers, crypt filter name, compression flags and copies of the records;
  // not the version nor the progress counters.
  void Assign(const TPdfSaveContext& source);
  // Assign with the version, for writing the same document's parts in another way.
  void AssignWithVersion(const TPdfSaveContext& source) {
    Assign(source);
    MajorPdfVersion = source.MajorPdfVersion;
    MinorPdfVersion = source.MinorPdfVersion;
  }
  // The same, without security handler, so that nothing is encrypted.
  void AssignWithoutSecurity(const TPdfSaveContext& source) {
    AssignWithVersion(source);
    SecurityHandler = nullptr;
  }
  // The context owns the record.
  void Add(std::unique_ptr<TPdfSignatureData> record);
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TPdfSignatureData* GetItem(int32_t index) const { return FList.at(index).get(); }
  void Clear() { FList.clear(); }
  TPdfSignatureData* GetItemByDigestMethod(TDigestType digest_type) const;

  // Cross-reference streams and object streams need a version above 1.4.
  bool GetCompressXRef() const;
  void SetCompressXRef(bool value) { FCompressXRef = value; }
  bool GetCompressToObjectStream() const;
  void SetCompressToObjectStream(bool value) { FCompressToObjectStream = value; }

  TPdfCustomSecurityHandler* SecurityHandler = nullptr;  // not owned
  int32_t ObjectID = 0;
  int32_t GenerationID = 0;
  UnicodeString StreamFilterName;
  int32_t CurrentXrefEntry = 0;
  int32_t NumXrefEntries = 0;
  bool CompressUncompressedStreams = false;
  int32_t MinorPdfVersion = 2;
  int32_t MajorPdfVersion = 1;

 private:
  bool VersionAbove14() const;

  bool FCompressXRef = false;
  bool FCompressToObjectStream = false;
  std::vector<std::unique_ptr<TPdfSignatureData>> FList;
};

}  // namespace vl
