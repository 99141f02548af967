#pragma once
// Byte streams with 64-bit positions: the base class, memory and file streams. Objects whose published
// properties are stored, string lists and owned collections.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KV_Object.h"
#include "KV_SysUtils.h"

namespace vl {

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
// Syntax errors in parsed text (PDF syntax, CMaps, ...).
class EParserError : public Exception {
 public:
  using Exception::Exception;
};

// Raised by lists and maps: an index out of range, a duplicate key.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t GetSize();
  virtual void SetSize(int64_t size) = 0;

  int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  // Raise EReadError / EWriteError when fewer bytes move than asked.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  void WriteString(std::string_view bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }
  // Reads the rest of the stream from the current position.
  std::string ReadAll();
  // Copies count bytes from source's current position (0: the whole source from its start).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// Large memory is taken in huge pages where the system allows: touching it page by page costs
// more than filling it.
void AdviseHugePages(void* data, size_t bytes);

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;
  // One byte without a virtual call, for parsers that read byte by byte.
  bool ReadByte(uint8_t& byte) {
    if (position_ >= static_cast<int64_t>(data_.size())) return false;
    byte = static_cast<uint8_t>(data_[static_cast<size_t>(position_++)]);
    return true;
  }
  void Clear();
  const std::string& Data() const { return data_; }
  std::string& Data() { return data_; }
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& target) const;

 private:
  std::string data_;
  int64_t position_ = 0;
};

enum class TFileMode {
  fmOpenRead,       // existing file, read only
  fmOpenReadWrite,  // existing file, read and write
  fmCreate,         // create or truncate
  fmCreateNew,      // create; fails when the file exists
};

class TFileStream : public TStream {
 public:
  // Raises EFOpenError / EFCreateError with the system's reason.
  TFileStream(const UnicodeString& file_name, TFileMode mode, unsigned permissions = 0644);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  const UnicodeString& FileName() const { return file_name_; }

 private:
  UnicodeString file_name_;
  int fd_ = -1;
  int64_t position_ = 0;
};

// The last write of a file on this thread that the system refused (creating, writing, truncating, putting
// on the disk), with its reason, so that a writer that reports only false or a bare stream error still
// tells why: the failure noted since the last TakeFileWriteFailure, or an empty file name and 0.
struct TFileWriteFailure {
  UnicodeString FileName;
  int Error = 0;
};
void NoteFileWriteFailure(const UnicodeString& file_name, int error);
TFileWriteFailure TakeFileWriteFailure();

std::string ReadFileBytes(const UnicodeString& file_name);  // raises EFOpenError
// Writes all the bytes to the open file, going on after interrupts; false when the file takes no more.
bool WriteAllTo(int file, std::string_view bytes);
// The stream from its position to its end, in one buffer of that size (ReadAll grows its buffer step by
// step, for streams whose size is not known).
std::string ReadRemaining(TStream& stream);
void WriteFileBytes(const UnicodeString& file_name, std::string_view bytes);

class TPropertyTable;

// An object whose published properties can be listed, stored and loaded (Korvald.Storage.h).
class TPersistent : public TObject {
 public:
  // The class's published properties, sorted by name; nullptr for a class without any.
  virtual const TPropertyTable* GetPropertyTable() const { return nullptr; }
};

// Strings in the order they were added.
class TStringList : public TPersistent {
 public:
  int32_t Add(const UnicodeString& AString);
  void Clear() { FStrings.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FStrings.size()); }
  // Raises EListError for an index out of range.
  const UnicodeString& operator[](int32_t AIndex) const;
  UnicodeString& operator[](int32_t AIndex);

 private:
  std::vector<UnicodeString> FStrings;
};

class TCollectionItem : public TPersistent {};

// Items that the collection owns, made by the item factory it was created with.
class TCollection : public TPersistent {
 public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>()>;
  explicit TCollection(TItemFactory AItemFactory) : FItemFactory(std::move(AItemFactory)) {}

  // A new item at the end.
  TCollectionItem* Add();
  // Raises EListError for an index out of range.
  void Delete(int32_t AIndex);
  void Clear() { FItems.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  TCollectionItem* GetItems(int32_t AIndex) const;

 private:
  TItemFactory FItemFactory;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

}  // namespace vl
