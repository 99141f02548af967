/*
 * Turns integers and byte blocks into record bytes at the current position of a stream. The
 * checked helpers of the base class validate a range, row or column first and then call the
 * virtual writers; in the plain stream those all end in WriteRaw, the one place that touches the
 * underlying stream. That stream is either owned or borrowed from the caller, and the content can
 * be read back whole.
 */
#include "DataStream.h"

#include "KV_SysExceptions.h"
#include "Biff8Utils.h"
#include "WbMessages.h"

namespace vl::xls {

void IDataStream::Write(const TBytes& bytes, size_t start, size_t count) {
  // Comparing count with the remaining size, rather than start + count with the total, cannot
  // overflow; the first test keeps the subtraction from wrapping.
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

// owned_ is declared before stream_ and so is initialised first; swapping the declarations would
// make stream_ read an unset pointer.
MemOle2::MemOle2() : owned_(std::make_unique<TMemoryStream>()), stream_(owned_.get()) {}

MemOle2::MemOle2(TStream& stream) : stream_(&stream) {}

void MemOle2::WriteHeader(uint16_t id, uint16_t size) {
  Write16(id);
  Write16(size);
}

void MemOle2::Write16(uint16_t value) {
  // Low byte first, whatever the host's byte order: 0x0102 is written as 02 01.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  WriteRaw(bytes, 2);
}

void MemOle2::Write32(uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteRaw(bytes, 4);
}

void MemOle2::WriteMem(const void* memory, size_t count) { WriteRaw(static_cast<const uint8_t*>(memory), count); }

void MemOle2::WriteRaw(const uint8_t* bytes, size_t count) {
  if (count > 0) stream_->WriteBuffer(bytes, static_cast<int64_t>(count));
}

UnicodeString MemOle2::FileName() const {
  const auto* file = dynamic_cast<const TFileStream*>(stream_);
  return file == nullptr ? UnicodeString() : file->FileName();
}

TBytes MemOle2::GetBytes() const {
  const auto* memory = dynamic_cast<const TMemoryStream*>(stream_);
  if (memory == nullptr) TWbMessages::ThrowException(WbErr::feInternalError);
  return TBytes(memory->Data().begin(), memory->Data().end());
}

void MemOle2::SaveBytes(TBytes& target, size_t offset) {
  // Reading starts at the beginning and ends at the end, so later writes append again. An empty
  // stream returns before the offset is checked.
  stream_->SetPosition(0);
  const int64_t size = stream_->GetSize();
  if (size == 0) return;
  if (offset > target.size() || static_cast<uint64_t>(size) > target.size() - offset)
    throw ERangeError(u"Range check error");
  stream_->ReadBuffer(target.data() + offset, size);
}

}  // namespace vl::xls
