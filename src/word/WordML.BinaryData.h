#pragma once
// The picture bytes of one document, kept out of memory in one private temporary file: equal
// pictures are stored once, and each picture keeps only its position, size and blob id.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KV_Classes.h"

namespace vl {

class TTempFileManager;
class TWordMLDocumentData;

class TWordMLBinaryData {
 public:
  // False without document data.
  bool WriteDataStream(TStream& ADataStream);
  bool ReadDataStream(TStream& ADataStream);

  UnicodeString FName;
  TWordMLDocumentData* FInternalDocumentData = nullptr;
  int64_t FStreamPos = -1;  // nothing stored
  int64_t FStreamSize = 0;
  int32_t FID = 0;  // the blob's index in the store
};

class TWordMLBinaryDataStorage {
 public:
  TWordMLBinaryDataStorage();
  // Closes and removes the store file; never raises.
  ~TWordMLBinaryDataStorage();
  TWordMLBinaryDataStorage(const TWordMLBinaryDataStorage&) = delete;
  TWordMLBinaryDataStorage& operator=(const TWordMLBinaryDataStorage&) = delete;

  // The store file, created on first use in the private temporary folder (mode 0600).
  TStream& GetDataStream();
  // Stores the whole stream, or finds an equal blob stored earlier; raises when the file fails.
  bool WriteToStorage(TStream& AStream, TWordMLBinaryData& ABinaryData);
  // Copies the blob to the stream's position; an empty blob empties the stream.
  bool ReadFromToStorage(TStream& AStream, const TWordMLBinaryData& ABinaryData);
  const UnicodeString& GetDataStorageFilename() const { return FDataStorageFilename; }

 private:
  bool EqualsStored(int64_t AStart, const RawByteString& AData);

  std::unique_ptr<TTempFileManager> FTempFiles;
  std::unique_ptr<TFileStream> FDataStream;
  std::vector<int64_t> FDataStreamOffsets;  // entry i: where blob i ends
  int32_t FDataStreamOffsetCount = 0;
  UnicodeString FDataStorageFilename;
  std::vector<RawByteString> FDigests;  // MD5 of blob i
};

}  // namespace vl
