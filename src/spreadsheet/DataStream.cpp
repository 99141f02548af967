#include "DataStream.h"

#include "KV_SysExceptions.h"
#include "Biff8Utils.h"

namespace vl::xls {

void IDataStream::Write(const TBytes& bytes, size_t start, size_t count) {
  if (start > bytes.size() || count > bytes.size() - start) throw ERangeError(u"Range check error");
  Write(bytes.data() + start, count);
}

void IDataStream::WriteRaw(const TBytes& bytes, size_t start, size_t count) {
  if (start > bytes.size() || count > bytes.size() - start) throw ERangeError(u"Range check error");
  WriteRaw(bytes.data() + start, count);
}

void IDataStream::WriteRow(int32_t row) {
  Biff8Utils::CheckRow(row);
  Write16(static_cast<uint16_t>(row));
}

void IDataStream::WriteCol(int32_t column) {
  Biff8Utils::CheckCol(column);
  Write16(static_cast<uint16_t>(column));
}

void IDataStream::WriteColByte(int32_t column) {
  Biff8Utils::CheckCol(column);
  const uint8_t byte = static_cast<uint8_t>(column);
  Write(&byte, 1);
}

void TMemoryDataStream::WriteHeader(uint16_t id, uint16_t size) {
  Write16(id);
  Write16(size);
}

void TMemoryDataStream::Write16(uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  WriteRaw(bytes, 2);
}

void TMemoryDataStream::Write32(uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteRaw(bytes, 4);
}

void TMemoryDataStream::WriteRaw(const uint8_t* bytes, size_t count) {
  if (count > 0) stream_.WriteBuffer(bytes, static_cast<int64_t>(count));
}

}  // namespace vl::xls
