/*
 * Appends picture bytes to one temporary file and finds a repeated picture by size, MD5 and a byte
 * comparison. TWordMLBinaryData forwards to the storage of its document data and gets position,
 * size and index back. The calls share one file position, so each seeks before it reads or writes.
 */
#include "WordML.BinaryData.h"

#include <cstring>

#include "Office.Utils.h"
#include "WordML.Document.h"
#include "platform/PDF.Crypto.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Stored blobs are compared in pieces of this size, so they are not loaded whole.
constexpr int64_t kBlobCompareBlock = 4096;
constexpr size_t kBlobOffsetGrowth = 64;

}  // namespace

bool TWordMLBinaryData::WriteDataStream(TStream& ADataStream) {
  if (!FInternalDocumentData) return false;
  return FInternalDocumentData->FDataStorage->WriteToStorage(ADataStream, *this);
}

bool TWordMLBinaryData::ReadDataStream(TStream& ADataStream) {
  if (!FInternalDocumentData) return false;
  return FInternalDocumentData->FDataStorage->ReadFromToStorage(ADataStream, *this);
}

TWordMLBinaryDataStorage::TWordMLBinaryDataStorage() = default;

TWordMLBinaryDataStorage::~TWordMLBinaryDataStorage() {
  // The file is closed before it is deleted. An empty name means that none was created.
  FDataStream.reset();
  if (FTempFiles && !FDataStorageFilename.empty()) FTempFiles->DeleteTempFile(FDataStorageFilename);
}

TStream& TWordMLBinaryDataStorage::GetDataStream() {
  if (FDataStream) return *FDataStream;
  if (!FTempFiles) FTempFiles = std::make_unique<TTempFileManager>();
  // Created exclusively, mode 0600, in the user's private folder.
  const UnicodeString name = FTempFiles->CreateTempFile(u".tmp");
  if (name.empty()) throw EFCreateError(TranslateText(u"Die temporäre Bilddatei kann nicht erstellt werden"));
  // Kept before the file is opened, so the destructor removes it even if opening raises.
  FDataStorageFilename = name;
  FDataStream = std::make_unique<TFileStream>(name, TFileMode::fmOpenReadWrite);
  return *FDataStream;
}

// The blob at AStart must be as long as AData, which the caller checks first; otherwise the
// comparison would run on into the next blob.
bool TWordMLBinaryDataStorage::EqualsStored(int64_t AStart, const RawByteString& AData) {
  TStream& store = GetDataStream();
  store.SetPosition(AStart);
  char block[kBlobCompareBlock];
  for (int64_t done = 0; done < static_cast<int64_t>(AData.size());) {
    const int64_t count = std::min<int64_t>(kBlobCompareBlock, static_cast<int64_t>(AData.size()) - done);
    store.ReadBuffer(block, count);
    if (std::memcmp(block, AData.data() + done, static_cast<size_t>(count)) != 0) return false;
    done += count;
  }
  return true;
}

bool TWordMLBinaryDataStorage::WriteToStorage(TStream& AStream, TWordMLBinaryData& ABinaryData) {
  TStream& store = GetDataStream();
  AStream.SetPosition(0);
  const RawByteString data = ReadRemaining(AStream);
  const auto size = static_cast<int64_t>(data.size());
  const RawByteString digest = crypto::Md5(data);
  int64_t start = 0;
  for (int32_t i = 0; i < FDataStreamOffsetCount; ++i) {
    const int64_t end = FDataStreamOffsets[static_cast<size_t>(i)];
    // With ends 100 and 150, blob 1 starts at 100 and has 50 bytes. The cheap tests come first;
    // the bytes decide, since equal digests alone prove nothing.
    if (end - start == size && FDigests[static_cast<size_t>(i)] == digest && EqualsStored(start, data)) {
      ABinaryData.FStreamPos = start;
      ABinaryData.FStreamSize = size;
      ABinaryData.FID = i;
      return true;
    }
    start = end;
  }
  // The vector's size is only the room available; FDataStreamOffsetCount says how many entries are
  // valid.
  if (static_cast<size_t>(FDataStreamOffsetCount) == FDataStreamOffsets.size())
    FDataStreamOffsets.resize(FDataStreamOffsets.size() + kBlobOffsetGrowth);
  const int64_t position = store.GetSize();
  store.SetPosition(position);
  try {
    store.WriteString(data);
  } catch (...) {
    store.SetSize(position);  // blobs stay back to back
    throw;
  }
  // After the loop start is the end of the last blob, so this is the end of the new one.
  FDataStreamOffsets[static_cast<size_t>(FDataStreamOffsetCount)] = start + size;
  FDigests.push_back(digest);
  ABinaryData.FStreamPos = position;
  ABinaryData.FStreamSize = size;
  ABinaryData.FID = FDataStreamOffsetCount++;
  return true;
}

bool TWordMLBinaryDataStorage::ReadFromToStorage(TStream& AStream, const TWordMLBinaryData& ABinaryData) {
  // Size 0 also covers data never stored, whose FStreamPos of -1 must not be used for seeking.
  if (ABinaryData.FStreamSize == 0) {
    AStream.SetSize(0);
    return true;
  }
  TStream& store = GetDataStream();
  store.SetPosition(ABinaryData.FStreamPos);
  AStream.CopyFrom(store, ABinaryData.FStreamSize);
  return true;
}

}  // namespace vl
