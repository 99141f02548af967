/*
 * Packs WMF and EMF pictures into the form a picture store holds and unpacks them again.
 * LoadDataWMF writes a 34-byte header and lets ToXls append the zlib stream built by
 * TCompressor::Deflate. ToWMF goes the other way: it rebuilds a placeable header for a WMF from
 * the stored bounds, then copies or inflates the body. Both directions rely on the same offsets,
 * so a layout change in one must be matched in the other.
 */
#include "UXlsMetafiles.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <vector>

#include "BitOps.h"
#include "KV_SysExceptions.h"

namespace vl::xls {

namespace {

// Four size bytes, 16 of bounds, 8 of extent, 4 of compressed size and 2 flag bytes, in the order
// LoadDataWMF writes them.
constexpr size_t HeaderLength = 34;
constexpr size_t InflateBuffer = 4192;

// Only the low 32 bits are kept, so -1 is written as FFFFFFFF.
void Write32(TStream& stream, int64_t value) {
  TBytes bytes(4);
  BitOps::SetCardinal(bytes, 0, value & 0xFFFFFFFF);
  stream.WriteBuffer(bytes.data(), 4);
}

void RequireLength(const TBytes& data, size_t count) {
  if (data.size() < count) throw ERangeError(u"Range check error");
}

[[noreturn]] void RaiseZlib(int code) { throw EDecompressionError(UTF8ToString(zError(code))); }

}  // namespace

int64_t TCompressor::MaxInflatedSize = int64_t{512} << 20;

uint32_t TCompressor::Adler32(uint32_t adler, const TBytes& data, size_t offset, size_t count) {
  // Clamping the offset first keeps the subtraction below from wrapping; offset 90 with count 20
  // in 100 bytes covers the last 10.
  offset = std::min(offset, data.size());
  count = std::min(count, data.size() - offset);
  return static_cast<uint32_t>(adler32_z(adler, data.data() + offset, count));
}

void TCompressor::WriteAdler32(const TBytes& data, size_t offset, TStream& stream) {
  const uint32_t adler = Adler32(1, data, offset, data.size() > offset ? data.size() - offset : 0);
  const uint8_t bytes[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)};
  stream.WriteBuffer(bytes, 4);
}

void TCompressor::Deflate(const TBytes& data, size_t offset, TStream& stream) const {
  static const uint8_t zlib_header[2] = {0x78, 0x9C};
  stream.WriteBuffer(zlib_header, 2);
  z_stream z{};
  // Negative window bits make zlib emit raw deflate data, which is why the two header bytes and
  // the Adler-32 are written by hand around it.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  const size_t start = std::min(offset, data.size());
  z.next_in = const_cast<Bytef*>(data.data() + start);
  z.avail_in = static_cast<uInt>(data.size() - start);
  std::vector<uint8_t> buffer(16384);
  int status = Z_OK;
  do {
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    // All input is supplied at once, so Z_OK here means only that the output buffer filled up and
    // another round is needed.
    status = deflate(&z, Z_FINISH);
    stream.WriteBuffer(buffer.data(), static_cast<int64_t>(buffer.size() - z.avail_out));
  } while (status == Z_OK || status == Z_BUF_ERROR);
  deflateEnd(&z);
  WriteAdler32(data, start, stream);
}

void TCompressor::Inflate(const TBytes& data, size_t offset, TStream& stream) const {
  // Six bytes are the two-byte header plus the four-byte checksum. The offset is tested first
  // because the unsigned subtraction would otherwise wrap.
  if (offset > data.size() || data.size() - offset < 6) throw ERangeError(u"Range check error");
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) throw std::bad_alloc();
  z.next_in = const_cast<Bytef*>(data.data() + offset + 2);
  z.avail_in = static_cast<uInt>(data.size() - offset - 6);
  // Written out only once the whole stream inflated within the limit.
  std::vector<uint8_t> buffer(InflateBuffer);
  std::string output;
  for (;;) {
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    const int64_t produced = static_cast<int64_t>(buffer.size() - z.avail_out);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&z);
      // Input that ends before the deflate stream does is a broken stream too.
      RaiseZlib(status == Z_BUF_ERROR ? Z_DATA_ERROR : status);
    }
    // Tested before appending, so the output never grows past the limit; reaching it exactly is
    // still accepted.
    if (static_cast<int64_t>(output.size()) + produced > MaxInflatedSize) {
      inflateEnd(&z);
      throw EDecompressionError(u"Decompressed data exceeds the limit");
    }
    output.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(produced));
    if (status == Z_STREAM_END) break;
  }
  inflateEnd(&z);
  stream.WriteString(output);
}

void WmfHeader::Set_Key(uint32_t value) { BitOps::SetCardinal(bytes_, 0, value); }

// Keeps the low 16 bits, so -1 becomes FFFF and a 32-bit bound from ToWMF is cut to a word.
void WmfHeader::SetWord(size_t offset, int32_t value) { BitOps::SetWord(bytes_, offset, value & 0xFFFF); }

uint16_t XlsMetafiles::ComputeAldusCheckSum(const TBytes& bytes) {
  uint16_t sum = 0;
  // Stops before the last word: for the 22-byte header it XORs the ten words at 0 to 18 and leaves
  // out the checksum's own slot at 20.
  for (size_t i = 0; i + 2 < bytes.size(); i += 2) sum ^= BitOps::GetWord(bytes, i);
  return sum;
}

void XlsMetafiles::ToXls(const TBytes& data, TStream& stream, bool is_emf) {
  // The length test comes first so that the key can be read; an EMF is compressed whole.
  const bool placeable = !is_emf && data.size() >= 5 && BitOps::GetCardinal(data, 0) == WmfHeader::Key;
  TCompressor().Deflate(data, placeable ? WmfHeader::Length : 0, stream);
}

void XlsMetafiles::ToWMF(const TBytes& data, size_t pos, TStream* stream, bool is_emf) {
  RequireLength(data, pos + HeaderLength);
  if (!is_emf) {
    WmfHeader header;
    header.Set_Key(WmfHeader::Key);
    header.Set_Left(BitOps::GetInt32(data, pos + 4));
    header.Set_Top(BitOps::GetInt32(data, pos + 8));
    header.Set_Right(BitOps::GetInt32(data, pos + 12));
    header.Set_Bottom(BitOps::GetInt32(data, pos + 16));
    header.Set_Inch(96);
    // Has to come after the other setters, since the sum covers their bytes.
    header.Set_CheckSum(ComputeAldusCheckSum(header.Bytes()));
    if (stream) stream->WriteBuffer(header.Bytes().data(), WmfHeader::Length);
  }
  if (!stream) return;
  // Zero, the value LoadDataWMF writes, means deflated data; other values mean the body is stored
  // as it is.
  if (data[pos + 32] != 0)
    stream->WriteBuffer(data.data() + pos + HeaderLength, static_cast<int64_t>(data.size() - pos - HeaderLength));
  else
    TCompressor().Inflate(data, pos + HeaderLength, *stream);
}

void XlsMetafiles::LoadDataWMF(const TBytes& data, TXlsImgType kind, TStream& stream) {
  const bool wmf = kind == TXlsImgType::Wmf;
  // Covers the last field read below: the word at 12 for a WMF, the 32-bit value at 36 for an EMF.
  RequireLength(data, wmf ? 14 : 40);
  Write32(stream, static_cast<int64_t>(data.size()));
  if (wmf) {
    // The cast to int16_t restores the sign before widening, so FFFF is stored as -1 and not
    // 65535.
    for (size_t offset : {6, 8, 10, 12}) Write32(stream, static_cast<int16_t>(BitOps::GetWord(data, offset)));
    static const uint8_t emu[8] = {0x18, 0xF0, 0xFF, 0x00, 0x18, 0xF0, 0xFF, 0x00};
    stream.WriteBuffer(emu, 8);
  } else {
    stream.WriteBuffer(data.data() + 8, 16);
    // Right minus left, scaled: 0 and 1000 give 360000. The 64-bit operand keeps the subtraction
    // from overflowing.
    Write32(stream, (int64_t{BitOps::GetInt32(data, 32)} - BitOps::GetInt32(data, 24)) * 360);
    Write32(stream, (int64_t{BitOps::GetInt32(data, 36)} - BitOps::GetInt32(data, 28)) * 360);
  }
  // The compressed size is unknown until ToXls has run, so zeros hold its place and are
  // overwritten afterwards.
  const int64_t size_position = stream.GetPosition();
  static const uint8_t compression[6] = {0, 0, 0, 0, 0x00, 0xFE};
  stream.WriteBuffer(compression, 6);
  ToXls(data, stream, kind == TXlsImgType::Emf);
  const int64_t end = stream.GetPosition();
  stream.SetPosition(size_position);
  // Subtracts the size field and the two flag bytes: with the field at 28 and the end at 134, the
  // size is 100.
  Write32(stream, end - size_position - 6);
  // Returns to the end so that the caller's next write does not overwrite the compressed data.
  stream.SetPosition(end);
}

}  // namespace vl::xls
