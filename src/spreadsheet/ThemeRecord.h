#pragma once
// The workbook theme: the theme object that colours and fonts resolve against, and its BIFF8 form, a
// THEME record whose body (a 16-byte header and the theme package) runs on in CONTINUEFRT records.
#include <cstdint>
#include <memory>
#include <vector>

#include "CellRecords.h"
#include "XlsBaseRecord.h"
#include "drawing/UTheme.h"

namespace vl::xls {

class TThemeRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x0896;
  static constexpr int32_t kContinueFrtId = 0x087F;
  static constexpr size_t kHeaderSize = 16;
  static constexpr size_t kFirstChunk = 8223;     // the body limit of one record
  static constexpr size_t kContinueHeader = 12;
  static constexpr size_t kContinueChunk = kFirstChunk - kContinueHeader;

  // The built-in theme, no record data.
  TThemeRecord();
  // As read: the THEME body and the bodies of the CONTINUEFRT records after it; xeExcelInvalid for a
  // continuation shorter than its header. The package stays as record data: no theme reader exists.
  TThemeRecord(TBytes data, const std::vector<TBytes>& continues);

  const IThemePtr& Get_Theme() const { return theme_; }
  // The record data is made again for the next save.
  void Set_Theme(IThemePtr theme) {
    theme_ = std::move(theme);
    InvalidateData();
  }
  const TBytes& RecordData() const { return data_; }
  // The record data for a save: a standard theme writes none; another one its header with the version
  // and the theme package: the theme manager and the theme part.
  void CalcData();
  // After a theme change: the next save builds the data again.
  void InvalidateData();
  // A header-only record carrying the version, as a template without theme data holds.
  void SetVersionOnly(int32_t version);

  static int64_t CalcContinues(int64_t length);
  int64_t TotalSize64() const;

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TThemeRecord>(*this); }
  int32_t Get_GetId() const override { return kId; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  // Overflow error beyond the 32-bit range.
  int32_t TotalSize() const override;
  int32_t TotalSizeNoHeaders() const override;

  // Theme elements that the model does not interpret, for the XLSX writer.
  std::vector<TFutureStorageRecord> ThemeStorage, ElementsStorage, ColorStorage, FontStorage, MajorFontStorage,
      MinorFontStorage;

 private:
  static TBytes Header(int32_t version);

  TBytes data_;
  IThemePtr theme_;
};

}  // namespace vl::xls
