#pragma once
// Metafile pictures in the picture store: the 34-byte metafile header, the zlib-compressed metafile,
// and the placeable WMF header rebuilt with its Aldus checksum when the picture is read back.
#include <cstdint>

#include "KV_Classes.h"
#include "KV_Strings.h"
#include "KV_SysUtils.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class EDecompressionError : public Exception {
 public:
  using Exception::Exception;
};

class TCompressor {
 public:
  // Inflating stops with EDecompressionError beyond this many bytes; 512 MiB unless a test lowers it.
  static int64_t MaxInflatedSize;

  // A zlib stream: 78 9C, raw deflate data, the Adler-32 most significant byte first.
  void Deflate(const TBytes& data, size_t offset, TStream& stream) const;
  // The bytes of the zlib stream at the offset; its Adler-32 is not checked.
  void Inflate(const TBytes& data, size_t offset, TStream& stream) const;
  static uint32_t Adler32(uint32_t adler, const TBytes& data, size_t offset, size_t count);
  static void WriteAdler32(const TBytes& data, size_t offset, TStream& stream);
};

// The 22-byte placeable header in front of a WMF.
class WmfHeader {
 public:
  static constexpr size_t Length = 22;
  static constexpr uint32_t Key = 0x9AC6CDD7;

  void Set_Key(uint32_t value);
  void Set_Left(int32_t value) { SetWord(6, value); }
  void Set_Top(int32_t value) { SetWord(8, value); }
  void Set_Right(int32_t value) { SetWord(10, value); }
  void Set_Bottom(int32_t value) { SetWord(12, value); }
  void Set_Inch(int32_t value) { SetWord(14, value); }
  void Set_CheckSum(int32_t value) { SetWord(20, value); }
  const TBytes& Bytes() const { return bytes_; }

 private:
  TBytes bytes_ = TBytes(Length);
  void SetWord(size_t offset, int32_t value);
};

struct XlsMetafiles {
  // Appends the compressed metafile; a placeable WMF loses its 22-byte header.
  static void ToXls(const TBytes& data, TStream& stream, bool is_emf);
  // The picture file of the metafile body whose header starts at pos; nothing is written without a stream.
  static void ToWMF(const TBytes& data, size_t pos, TStream* stream, bool is_emf);
  static uint16_t ComputeAldusCheckSum(const TBytes& bytes);
  // The metafile header and the compressed metafile, as a picture-store body holds them after the identifier.
  static void LoadDataWMF(const TBytes& data, TXlsImgType kind, TStream& stream);
};

}  // namespace vl::xls
