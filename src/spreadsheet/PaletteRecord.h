#pragma once
// The BIFF8 PALETTE record: the 56 colours that indexed colours name, with caches of their RGB and
// CIELAB values; and the ClrtClient record, kept as loaded.
#include <map>
#include <memory>

#include "UIColor.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

class TPaletteRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x0092;
  static constexpr int32_t kCount = 56;

  // A body shorter than 226 bytes or with fewer than 56 colours is completed from the standard one.
  TPaletteRecord(int32_t id, TBytes body);
  TPaletteRecord(const TPaletteRecord& other);  // its own body, set and caches, the same version
  static std::unique_ptr<TPaletteRecord> CreateStandard();
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override;

  // xePropertyIndexRange outside 0 to 55.
  uint32_t GetColor(int32_t index) const;  // as stored, 0x00BBGGRR
  TUIColor GetRgbColor(int32_t index) const;
  const TLabColor& GetLabColor(int32_t index) const;
  // xeTooManyEntries outside 0 to 55; the version rises by one.
  void SetColor(int32_t index, TUIColor color);
  // Whether any entry holds the colour.
  bool ContainsColor(TUIColor color) const;
  bool IsStandard() const;
  int32_t Get_Count() const { return kCount; }
  int32_t Get_Version() const { return version_; }

 private:
  void CheckIndex(int32_t index) const;
  void Cache(int32_t index, TUIColor color);
  TUIColor rgb_[kCount];
  TLabColor lab_[kCount];
  std::map<int32_t, int32_t> present_;  // ARGB -> entries holding it
  int32_t version_ = 0;
};

// The one standard palette of the program.
const TPaletteRecord& StandardPalette();
// The 1-based entry nearest to the colour by CIELAB distance; the first of equal distances.
int32_t NearestColorIndex(const TPaletteRecord& palette, TUIColor color);

class TClrtClientRecord : public TxBaseRecord {
 public:
  static constexpr int32_t kId = 0x105C;
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TClrtClientRecord>(*this); }
};

}  // namespace vl::xls
