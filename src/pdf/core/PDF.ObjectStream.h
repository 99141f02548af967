#pragma once
// Object streams: streams whose decoded data holds numbered objects after a header of offsets.
#include <cstdint>
#include <memory>
#include <vector>

#include "PDF.Stream.h"

namespace vl {

class TMemoryStream;
class TPdfTokenizer;
class TPdfObjectManager;
class TPdfSaveContext;
class TXRef;
class TXRefEntries;
class IFontManager;

struct TObjectIDOffsetPair {
  int32_t ObjectID;
  int64_t Offset;
};

class TPdfObjectStream : public TPdfStream {
 public:
  static constexpr int32_t MaxObjects = 1000000;

  TPdfObjectStream(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfObjectStream() override;

  // Forgets the offsets and sets /N to 0.
  void Clear();
  // Reads the header once; the arguments are not used.
  void InitObjects(TXRefEntries* AEntries = nullptr, bool ALoadOnDemand = false);
  // The object, the caller's, or null; the generation is not used.
  std::unique_ptr<TPdfBaseObject> ReadObject(int32_t AObjectID, int32_t AGenerationID = 0);
  // Appends the entry's object and records its index in the entry.
  void WriteObject(TXRef& AEntry, TPdfSaveContext& ASaveContext);
  // The object /Extends refers to, or null.
  TPdfBaseObject* GetExtends();

  const std::vector<TObjectIDOffsetPair>& GetObjectOffsets() const { return FObjectOffsets; }
  // Why the objects could not be read, else the stream's own last error.
  const UnicodeString& GetLastError() const {
    return FObjectStreamError.empty() ? TPdfStream::GetLastError() : FObjectStreamError;
  }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoSaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) override;

 private:
  void ReadHeader(int32_t ACount, int64_t AFirst);
  void IndexPairs();
  TPdfTokenizer& ObjectReader(TMemoryStream* AData);
  int32_t GetCountEntry();

  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  std::vector<TObjectIDOffsetPair> FObjectOffsets;
  struct TPairIndex {
    int32_t ObjectID;
    uint32_t Pair;
  };
  std::vector<TPairIndex> FPairsByNumber;  // by object number, then by place in the header
  std::unique_ptr<TMemoryStream> FTmpObjectStream;
  std::unique_ptr<TPdfTokenizer> FObjectReader;  // reads the header and every object of the decoded data
  bool FNeedDelimiter = false;
  UnicodeString FObjectStreamError;
};

}  // namespace vl
