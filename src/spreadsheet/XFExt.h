#pragma once
// The XFEXT records that carry what a BIFF8 XF cannot hold (RGB and theme colours, gradients, font
// schemes, indents above 15), and the XFCRC check value over the XF bodies in front of them.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "XlsBaseRecord.h"

namespace vl::xls {

class TXFCRCRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x087C;
  // From a stored body: xeExcelInvalid when shorter than 20 bytes.
  explicit TXFCRCRecord(const TBytes& data);
  static const std::array<uint32_t, 256>& InitCrcCache();
  static void UpdateCRC(const TBytes& bytes, uint32_t& check);
  static void Save(IDataStream& stream, int32_t xf_count, uint32_t check);

  uint32_t Crc() const { return crc_; }
  uint16_t Count() const { return count_; }
  // A stored check record is never written back: these raise the internal error.
  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TXFCRCRecord>(*this); }
  int32_t Get_GetId() const override { return -1; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override;

 private:
  uint32_t crc_ = 0;
  uint16_t count_ = 0;
};

struct TXFExtProp {
  uint16_t Type = 0;
  TBytes Data;
};

class TXFExtRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x087D;
  TXFExtRecord(int32_t id, TBytes data) : TxBaseRecord(id, std::move(data)) {}
  int32_t Get_XF() const { return GetWord(14); }
  int32_t Get_Count() const { return GetWord(18); }
  // The property at the position, which moves past it; xeExcelInvalid when it does not fit the body.
  TXFExtProp GetProp(size_t& position) const;
};

using TXFExtRecordList = std::vector<std::unique_ptr<TXFExtRecord>>;

// The tint of an extended colour as a signed 16-bit number.
int16_t XFExtTint(double tint);

}  // namespace vl::xls
