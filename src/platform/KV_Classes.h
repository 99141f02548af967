#pragma once
// Byte streams with 64-bit positions: the base class, memory and file streams.
#include <cstdint>
#include <string>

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

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;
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
};

std::string ReadFileBytes(const UnicodeString& file_name);  // raises EFOpenError
void WriteFileBytes(const UnicodeString& file_name, std::string_view bytes);

}  // namespace vl
