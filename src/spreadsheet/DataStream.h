#pragma once
// The BIFF8 record stream that records save themselves into, and its in-memory form.
#include <cstdint>
#include <memory>

#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl::xls {

// Encodes record bytes in place; stream_position is the position of the first byte, record_length the
// length last given to WriteHeader.
class TEncryptionEngine {
 public:
  virtual ~TEncryptionEngine() = default;
  virtual void Encode(uint8_t* bytes, size_t count, int64_t stream_position, int32_t record_length) = 0;
  virtual uint16_t Encode(uint16_t value, int64_t stream_position, int32_t record_length) = 0;
  virtual uint32_t Encode(uint32_t value, int64_t stream_position, int32_t record_length) = 0;
};

// No engine: the output is not encrypted.
struct TEncryptionData {
  std::unique_ptr<TEncryptionEngine> Engine;
  int32_t ActualRecordLen = 0;
};

class IDataStream {
 public:
  virtual ~IDataStream() = default;
  // The 4-byte header: 16-bit id, then 16-bit body length; never encrypted.
  virtual void WriteHeader(uint16_t id, uint16_t size) = 0;
  virtual void Write16(uint16_t value) = 0;
  virtual void Write32(uint32_t value) = 0;
  virtual void WriteMem(const void* memory, size_t count) = 0;
  // Encrypted on the way when the file is saved encrypted.
  virtual void Write(const uint8_t* bytes, size_t count) = 0;
  virtual void WriteRaw(const uint8_t* bytes, size_t count) = 0;
  virtual int64_t Get_Position() const = 0;
  virtual UnicodeString FileName() const = 0;
  virtual TEncryptionData& Encryption() = 0;

  void Write(const TBytes& bytes, size_t start, size_t count);
  void WriteRaw(const TBytes& bytes, size_t start, size_t count);
  // After the BIFF8 row and column checks: xeTooManyRows, xeTooManyColumns.
  void WriteRow(int32_t row);
  void WriteCol(int32_t column);
  void WriteColByte(int32_t column);
};

// A record stream written straight into a stream at its position; nothing is encrypted, so Write equals
// WriteRaw.
class MemOle2 : public IDataStream {
 public:
  // Over a memory stream of its own.
  MemOle2();
  // Over the caller's stream, which must outlive the object.
  explicit MemOle2(TStream& stream);
  MemOle2(const MemOle2&) = delete;
  MemOle2& operator=(const MemOle2&) = delete;

  void WriteHeader(uint16_t id, uint16_t size) override;
  void Write16(uint16_t value) override;
  void Write32(uint32_t value) override;
  void WriteMem(const void* memory, size_t count) override;
  void Write(const uint8_t* bytes, size_t count) override { WriteRaw(bytes, count); }
  void WriteRaw(const uint8_t* bytes, size_t count) override;
  int64_t Get_Position() const override { return stream_->GetPosition(); }
  UnicodeString FileName() const override;
  TEncryptionData& Encryption() override { return encryption_; }
  using IDataStream::Write;
  using IDataStream::WriteRaw;

  int64_t Size() const { return stream_->GetSize(); }
  // The whole content; error 0 when the stream is not a memory stream.
  TBytes GetBytes() const;
  // The whole content into the target from offset on, which must have room for it.
  void SaveBytes(TBytes& target, size_t offset);

 protected:
  TStream& Stream() const { return *stream_; }

 private:
  std::unique_ptr<TStream> owned_;
  TStream* stream_;
  TEncryptionData encryption_;
};

// A record stream in memory, read back as a whole.
class TMemoryDataStream : public MemOle2 {
 public:
  const std::string& Data() const { return static_cast<TMemoryStream&>(Stream()).Data(); }
  TBytes Bytes() const { return GetBytes(); }
};

}  // namespace vl::xls
