#include "SheetRecords.h"

#include <algorithm>

#include "BitOps.h"
#include "WbMessages.h"

namespace vl::xls {

TGutsRecord::TGutsRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, ExtendedBody(std::move(data), 8), std::move(continuation)) {}

void TGutsRecord::SetLevel(size_t width_offset, size_t level_offset, int32_t level) {
  if (level <= 0) {
    SetWord(width_offset, 0);
    SetWord(level_offset, 0);
  } else if (level > 7) {
    SetWord(width_offset, 113);
    SetWord(level_offset, 8);
  } else {
    SetWord(width_offset, 12 * level + 29);
    SetWord(level_offset, level + 1);
  }
}

TDefaultRowHeightRecord::TDefaultRowHeightRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, ExtendedBody(std::move(data), 4), std::move(continuation)) {}

void TDefaultRowHeightRecord::SaveToPxl(TPxlStream& stream, int32_t, TPxlSaveData&) const {
  stream.WriteByte(0x25);
  stream.Write16((Get_Flags() & kZeroHeight) ? 1 : 0);
  stream.Write16(static_cast<uint16_t>(Get_Height()));
}

uint16_t TWsBool::ToWord() const {
  const std::pair<bool, uint16_t> bits[] = {
      {ShowAutoBreaks, 0x0001}, {Dialog, 0x0010},       {ApplyStyles, 0x0020},    {RowSumsBelow, 0x0040},
      {ColSumsRight, 0x0080},   {FitToPage, 0x0100},    {ShowOutlineSymbols, 0x0400}, {SyncHoriz, 0x1000},
      {SyncVert, 0x2000},       {AltExprEval, 0x4000},  {AltFormulaEntry, 0x8000}};
  uint16_t word = 0;
  for (const auto& [on, bit] : bits)
    if (on) word |= bit;
  return word;
}

int32_t TWordRecord::Value(const TBytes& body) { return body.size() >= 2 ? BitOps::GetWord(body, 0) : 0; }

void TWordRecord::SaveRecord(IDataStream& stream, int32_t id, int32_t value) {
  stream.WriteHeader(static_cast<uint16_t>(id), 2);
  stream.Write16(static_cast<uint16_t>(value));
}

TWsBool TWsBoolRecord::GetData(const TBytes& body) {
  if (body.size() < 2) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  const uint16_t word = BitOps::GetWord(body, 0);
  TWsBool flags;
  flags.ShowAutoBreaks = word & 0x0001;
  flags.Dialog = word & 0x0010;
  flags.ApplyStyles = word & 0x0020;
  flags.RowSumsBelow = word & 0x0040;
  flags.ColSumsRight = word & 0x0080;
  flags.FitToPage = word & 0x0100;
  flags.ShowOutlineSymbols = word & 0x0C00;
  flags.SyncHoriz = word & 0x1000;
  flags.SyncVert = word & 0x2000;
  flags.AltExprEval = word & 0x4000;
  flags.AltFormulaEntry = word & 0x8000;
  return flags;
}

void TDefColWidthRecord::SaveRecord(IDataStream& stream, int32_t width) {
  TWordRecord::SaveRecord(stream, kId, std::clamp(width, 0, 255));
}

void TDefColWidthRecord::SaveToPxl(TPxlStream& stream, int32_t width) {
  stream.WriteByte(0x55);
  stream.Write16(0);
  stream.Write16(static_cast<uint16_t>(std::clamp(width, 0, 255) << 8));
  stream.Write16(0);
}

TDimensionsRecord::TDimensionsRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, ExtendedBody(std::move(data), 14), std::move(continuation)) {}

TSheetExtRecord::TSheetExtRecord(int32_t id, const TBytes& data) : id_(id) {
  if (data.size() >= 18) tab_color_ = TExcelColor::FromBiff8ColorIndex(BitOps::GetWord(data, 16) & 0x7F);
  if (data.size() < 40) return;
  if ((data[20] & 0x7F) == (data[16] & 0x7F)) tab_color_ = TExcelColor::FromBiff8(data, 24, 32, 28, 28, false);
  cond_fmt_calc_ = data[20] & 0x80;
  not_published_ = data[21] & 0x01;
}

void TSheetExtRecord::SaveToStream(IDataStream& stream, TSaveData& save, int32_t) const {
  stream.WriteHeader(static_cast<uint16_t>(id_), 40);
  stream.Write16(static_cast<uint16_t>(id_));
  const uint8_t zeros[10] = {};
  stream.Write(zeros, sizeof zeros);
  stream.Write32(40);
  int32_t index = tab_color_.GetBiff8ColorIndex(save.Xls, TAutomaticColor::Other);
  if (index < 8 || index > 63) index = 127;
  stream.Write32(static_cast<uint32_t>(index));
  stream.Write32(static_cast<uint32_t>(index + (cond_fmt_calc_ ? 0x80 : 0) + (not_published_ ? 0x100 : 0)));
  switch (tab_color_.ColorType()) {
    case TColorType::Automatic:
      stream.Write32(0);
      stream.Write32(0);
      break;
    case TColorType::RGB: {
      const uint32_t rgb = tab_color_.Get_RGB();
      stream.Write32(2);
      const uint8_t bytes[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                static_cast<uint8_t>(rgb), 0xFF};
      stream.Write(bytes, 4);
      break;
    }
    case TColorType::Theme:
      stream.Write32(3);
      stream.Write32(static_cast<uint32_t>(tab_color_.Get_Theme()));
      break;
    case TColorType::Indexed:
      stream.Write32(1);
      stream.Write32(static_cast<uint32_t>(index));
      break;
    default:
      XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  }
  const TBytes tint = BitConverter::GetBytes(tab_color_.Tint());
  stream.Write(tint.data(), tint.size());
}

std::unique_ptr<TBaseRecord> TNotStorableRecord::DoCopyTo(const TSheetInfo*) const {
  TWbMessages::ThrowException(WbErr::feInternalError);
}

void TNotStorableRecord::SaveToStream(IDataStream&, TSaveData&, int32_t) const {
  TWbMessages::ThrowException(WbErr::feInternalError);
}

int32_t TNotStorableRecord::TotalSize() const { TWbMessages::ThrowException(WbErr::feInternalError); }

int32_t TNotStorableRecord::TotalSizeNoHeaders() const { TWbMessages::ThrowException(WbErr::feInternalError); }

}  // namespace vl::xls
