#include "SheetRecords.h"

#include <algorithm>

#include "BitOps.h"
#include "UImageUtils.h"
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

namespace {

constexpr size_t kBkhimHeader = 8;

TBytes BkhimHeader(size_t size) {
  TBytes header = {0x09, 0x00, 0x01, 0x00, 0, 0, 0, 0};
  BitOps::SetCardinal(header, 4, static_cast<int64_t>(size));
  return header;
}

}  // namespace

TBgPicRecord::TBgPicRecord(int32_t, const TContinueRecord* first_continue, const TBytes& data)
    : is_biff8_data_(true), image_type_(TXlsImgType::Bmp) {
  if (data.size() < kBkhimHeader) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  declared_size_ = size_t{BitOps::GetCardinal(data, 4)} + kBkhimHeader;
  // Only the bytes present are kept: a declared size the chain cannot fill fails when the body is built.
  auto picture = std::make_shared<TBytes>(data);
  for (const TContinueRecord* block = first_continue; block; block = block->Continue()) {
    if (picture->size() + block->Data().size() > declared_size_) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
    picture->insert(picture->end(), block->Data().begin(), block->Data().end());
  }
  if (picture->size() > declared_size_) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  loaded_size_ = picture->size();
  picture_ = std::move(picture);
}

TBgPicRecord::TBgPicRecord(TXlsImgType image_type, std::shared_ptr<const TBytes> picture)
    : picture_(std::move(picture)), loaded_size_(picture_->size()), declared_size_(picture_->size()),
      image_type_(image_type) {}

std::unique_ptr<TBaseRecord> TBgPicRecord::DoCopyTo(const TSheetInfo*) const {
  auto copy = std::make_unique<TBgPicRecord>(image_type_, std::make_shared<const TBytes>(*picture_));
  copy->is_biff8_data_ = is_biff8_data_;
  copy->declared_size_ = declared_size_;
  copy->loaded_size_ = loaded_size_;
  return copy;
}

TBytes TBgPicRecord::BuildBody() const {
  if (loaded_size_ != declared_size_) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  if (is_biff8_data_ && image_type_ == TXlsImgType::Bmp) return *picture_;
  // What cannot be decoded writes nothing.
  try {
    // Other pictures and bitmaps deeper than 24 bits are decoded first; the file holds a core-header bitmap.
    const bool decode = image_type_ != TXlsImgType::Bmp || TImageUtils::Is32BitBitmap(*picture_, 0);
    TMemoryStream dib;
    if (!TImageUtils::BmpToDibCoreHeader(decode ? TImageUtils::ToBitmap24(*picture_) : *picture_, dib)) return {};
    TBytes body = BkhimHeader(static_cast<size_t>(dib.GetSize()));
    body.insert(body.end(), dib.Data().begin(), dib.Data().end());
    return body;
  } catch (const std::exception&) {
    return {};
  }
}

const TBytes& TBgPicRecord::SavedBody() const {
  if (!saved_body_) saved_body_ = std::make_shared<const TBytes>(BuildBody());
  return *saved_body_;
}

void TBgPicRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  const TBytes& body = SavedBody();
  if (body.empty()) return;
  size_t written = std::min<size_t>(body.size(), 8220);
  stream.WriteHeader(kId, static_cast<uint16_t>(written));
  stream.Write(body.data(), written);
  while (written < body.size()) {
    const size_t piece = std::min<size_t>(body.size() - written, 8212);
    stream.WriteHeader(0x003C, static_cast<uint16_t>(piece));
    stream.Write(body.data() + written, piece);
    written += piece;
  }
}

int32_t TBgPicRecord::TotalSize() const {
  const size_t length = SavedBody().size();
  if (length == 0) return 0;
  const size_t continues = length <= 8220 ? 0 : (length - 8221) / 8212 + 1;
  return static_cast<int32_t>(length + 4 + 4 * continues);
}

TBytes TBgPicRecord::GetXlsxData(TXlsImgType& type) const {
  type = image_type_;
  if (!is_biff8_data_ && image_type_ != TXlsImgType::Bmp) return *picture_;
  try {
    return TImageUtils::ImgConvert(is_biff8_data_ ? TImageUtils::DibToBmp(*picture_, kBkhimHeader) : *picture_, type);
  } catch (const std::exception&) {
    type = TXlsImgType::Unrecognised;
    return {};
  }
}

}  // namespace vl::xls
