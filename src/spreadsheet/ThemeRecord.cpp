#include "ThemeRecord.h"

#include <limits>

#include "BitOps.h"
#include "KV_Classes.h"
#include "KV_SysExceptions.h"
#include "OpenXmlWriter.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"

namespace vl::xls {

TThemeRecord::TThemeRecord() : theme_(TTheme_Create()) {}

TThemeRecord::TThemeRecord(TBytes data, const std::vector<TBytes>& continues)
    : data_(std::move(data)), theme_(TTheme_Create()) {
  if (data_.size() > 15) theme_->Set_ThemeVersion(BitOps::GetInt32(data_, 12));
  for (const TBytes& part : continues) {
    if (part.size() < kContinueHeader) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
    data_.insert(data_.end(), part.begin() + kContinueHeader, part.end());
  }
}

TBytes TThemeRecord::Header(int32_t version) {
  TBytes header(kHeaderSize, 0);
  BitOps::SetWord(header, 0, kId);
  BitOps::SetCardinal(header, 12, static_cast<uint32_t>(version));
  return header;
}

void TThemeRecord::CalcData() {
  if (!data_.empty() || theme_->Get_IsStandard()) return;
  TMemoryStream package;
  {
    TOpenXmlWriter writer(package, false);
    TXlsxDrawingWriter drawing(writer, *this, 0);
    drawing.InitImages();
    drawing.WriteThemeManager();
    drawing.WriteTheme(true);
    writer.Close();
  }
  data_ = Header(theme_->Get_ThemeVersion());
  data_.insert(data_.end(), package.Data().begin(), package.Data().end());
}

void TThemeRecord::InvalidateData() {
  theme_->Set_ThemeVersion(0);
  data_.clear();
}

void TThemeRecord::SetVersionOnly(int32_t version) {
  theme_->Set_ThemeVersion(version);
  data_ = Header(version);
}

int64_t TThemeRecord::CalcContinues(int64_t length) {
  if (length <= static_cast<int64_t>(kFirstChunk)) return 0;
  return (length - static_cast<int64_t>(kFirstChunk) - 1) / static_cast<int64_t>(kContinueChunk) + 1;
}

int64_t TThemeRecord::TotalSize64() const {
  if (data_.empty()) return 0;
  const int64_t length = static_cast<int64_t>(data_.size());
  return length + 4 + 16 * CalcContinues(length);
}

int32_t TThemeRecord::TotalSize() const {
  const int64_t size = TotalSize64();
  if (size > std::numeric_limits<int32_t>::max()) throw EIntOverflow(u"Integer overflow");
  return static_cast<int32_t>(size);
}

int32_t TThemeRecord::TotalSizeNoHeaders() const {
  return data_.empty() ? 0 : TotalSize() - 4 * static_cast<int32_t>(1 + CalcContinues(static_cast<int64_t>(data_.size())));
}

std::unique_ptr<TBaseRecord> TThemeRecord::DoCopyTo(const TSheetInfo*) const {
  auto copy = std::make_unique<TThemeRecord>(*this);
  copy->theme_ = theme_->Clone();
  return copy;
}

void TThemeRecord::SaveToStream(IDataStream& stream, TSaveData&, int32_t) const {
  if (data_.empty()) return;
  size_t chunk = std::min(data_.size(), kFirstChunk);
  stream.WriteHeader(kId, static_cast<uint16_t>(chunk));
  stream.Write(data_, 0, chunk);
  static const TBytes kFrtHeader = [] {
    TBytes header(kContinueHeader, 0);
    BitOps::SetWord(header, 0, kContinueFrtId);
    return header;
  }();
  for (size_t at = chunk; at < data_.size(); at += chunk) {
    chunk = std::min(data_.size() - at, kContinueChunk);
    stream.WriteHeader(kContinueFrtId, static_cast<uint16_t>(kContinueHeader + chunk));
    stream.Write(kFrtHeader, 0, kContinueHeader);
    stream.Write(data_, at, chunk);
  }
}

}  // namespace vl::xls
