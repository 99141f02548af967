#pragma once
// The BIFF8 record stream that records save themselves into, and its in-memory form.
#include <cstdint>

#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl::xls {

class IDataStream {
 public:
  virtual ~IDataStream() = default;
  // The 4-byte header: 16-bit id, then 16-bit body length; never encrypted.
  virtual void WriteHeader(uint16_t id, uint16_t size) = 0;
  virtual void Write16(uint16_t value) = 0;
  virtual void Write32(uint32_t value) = 0;
  // Encrypted on the way when the file is saved encrypted.
  virtual void Write(const uint8_t* bytes, size_t count) = 0;
  virtual void WriteRaw(const uint8_t* bytes, size_t count) = 0;
  virtual int64_t Get_Position() const = 0;

  void Write(const TBytes& bytes, size_t start, size_t count);
  void WriteRaw(const TBytes& bytes, size_t start, size_t count);
  // After the BIFF8 row and column checks: xeTooManyRows, xeTooManyColumns.
  void WriteRow(int32_t row);
  void WriteCol(int32_t column);
  void WriteColByte(int32_t column);
};

// A record stream in memory; nothing is encrypted, so Write equals WriteRaw.
class TMemoryDataStream : public IDataStream {
 public:
  void WriteHeader(uint16_t id, uint16_t size) override;
  void Write16(uint16_t value) override;
  void Write32(uint32_t value) override;
  void Write(const uint8_t* bytes, size_t count) override { WriteRaw(bytes, count); }
  void WriteRaw(const uint8_t* bytes, size_t count) override;
  int64_t Get_Position() const override { return static_cast<int64_t>(stream_.Data().size()); }
  using IDataStream::Write;
  using IDataStream::WriteRaw;

  const std::string& Data() const { return stream_.Data(); }
  TBytes Bytes() const { return TBytes(stream_.Data().begin(), stream_.Data().end()); }

 private:
  TMemoryStream stream_;
};

}  // namespace vl::xls
