#pragma once
// The shape options record of one shape: its options by number, held sorted, written to BIFF8 on the
// fly, built from a template per object kind, copied between sheets and workbooks with its pictures,
// and read and changed one option at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "UClientAnchor.h"
#include "UEscherSubRecordValue.h"
#include "UShapeOptions.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class TEscherBSERecord;

class TEscherOPTRecord : public TEscherDataRecord {
 public:
  static constexpr int32_t Type = 0xF00B;
  TEscherOPTRecord(const TEscherRecordHeader& header, TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                   TEscherDwgGroupCache* group_cache);
  ~TEscherOPTRecord() override;

  // The record parses the bytes at once.
  static std::unique_ptr<TEscherOPTRecord> CreateEmpty(const TBytes& data, TEscherDwgGroupCache* group_cache,
                                                       TEscherDwgCache* dwg_cache, TEscherContainerRecord* parent);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataNote(TEscherDwgGroupCache*, TEscherDwgCache*, TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataShape(TEscherDwgGroupCache*, TEscherDwgCache*, TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataGroup(TEscherDwgGroupCache*, TEscherDwgCache*, TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataGlobalGroup(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                     TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataAutoFilter(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                    TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataRadioOrCheckbox(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                         TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataButton(TEscherDwgGroupCache*, TEscherDwgCache*, TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataGroupBox(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                  TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataComboBox(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                  TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataListBox(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                 TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataLabel(TEscherDwgGroupCache*, TEscherDwgCache*, TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataSpinScroll(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                                    TEscherContainerRecord*);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataChart(TEscherDwgGroupCache*, TEscherDwgCache*, TEscherContainerRecord*);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  void Set_Parent(TEscherContainerRecord* parent) override;
  void AfterCreate() override;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;

  TBytes GetBiff8Data() const;
  static bool IsIMSOArray(TShapeOption option);
  // The length of a complex value: from the IMsoArray header for array options, else the fixed entry.
  static uint32_t GetComplexLen(TShapeOption option, const TBytes& data, size_t value_position,
                                size_t complex_position);
  void AddShapeId();
  // The shape id of the parent shape container, −1 while unknown.
  int64_t ShapeId() const;
  int32_t Get_Row() const;

  // Reading
  int32_t GetInt(TShapeOption option, int32_t default_value) const;
  uint32_t GetUInt(TShapeOption option, uint32_t default_value) const;
  double Get1616(TShapeOption option, double default_value) const;
  // With use bits: the flags when their use bits are set, else the default.
  bool GetBool(TShapeOption option, uint16_t mask, std::optional<bool> default_value) const;
  bool GetBool(TShapeOption option, uint32_t mask) const;
  UnicodeString GetString(TShapeOption option) const;
  TBytes GetByteArrayProp(TShapeOption option) const;
  uint32_t PropLen(TShapeOption option) const;
  // std::out_of_range for an absent option; error 185 when it holds no picture.
  TEscherBSERecord* GetBlip(TShapeOption option) const;
  const TEscherSubRecordValue* GetProperty(TShapeOption option) const;
  int32_t Get_PropertyCount() const { return static_cast<int32_t>(properties_.size()); }

  // Writing; a value equal to its default removes the option.
  void SetIntProperty(TShapeOption option, int32_t value, std::optional<int32_t> default_value);
  void SetUIntProperty(TShapeOption option, uint32_t value, std::optional<uint32_t> default_value);
  void SetLongProperty(TShapeOption option, uint32_t value) { SetUIntProperty(option, value, std::nullopt); }
  void SetInt1616Property(TShapeOption option, std::optional<double> default_value, double value);
  void SetBoolProperty(TShapeOption option, uint32_t bits, bool or_with_current, bool and_with_current);
  void SetByteArrayProperty(TShapeOption option, const TBytes& bytes);
  void SetStringProperty(TShapeOption option, const UnicodeString& text);
  // A picture of the blip store under the option; the record takes one reference on it.
  void SetBlipProperty(TShapeOption option, TEscherBSERecord* bse);
  void RemoveProperty(TShapeOption option);
  void RemoveProperties(TShapeOption first, TShapeOption last);
  IShapeOptionListPtr ShapeOptions() const;

  UnicodeString Get_ShapeName() const { return GetString(kOptShapeName); }
  void Set_ShapeName(const UnicodeString& name);
  UnicodeString Get_AltText() const { return GetString(kOptAlternativeText); }
  UnicodeString Get_FileName() const { return GetString(kOptPictureFileName); }
  void Set_FileName(const UnicodeString& name) { SetStringProperty(kOptPictureFileName, name); }
  bool Get_Visible() const { return !GetBool(0x03BF, uint32_t{0x00020002}); }
  void Set_Visible(bool visible);
  bool Get_PreferRelativeSize() const { return GetBool(0x033F, 0x10, picture_default_.value_or(false)); }
  void Set_PreferRelativeSize(bool value);
  bool Get_LockAspectRatio() const { return GetBool(kOptProtectionBooleans, 0x80, picture_default_.value_or(false)); }
  void Set_LockAspectRatio(bool value);
  bool Get_Grayscale() const { return GetBool(0x013F, uint32_t{0x00040004}); }
  void Set_Grayscale(bool value);
  bool Get_BiLevel() const { return GetBool(0x013F, uint32_t{0x00020002}); }
  void Set_BiLevel(bool value);
  bool Get_HasLine() const { return GetBool(0x01FF, uint32_t{0x00080008}); }
  bool HasFill(bool default_value) const { return GetBool(0x01BF, 0x10, default_value); }
  bool UseTextMargins() const { return !GetBool(kOptTextBooleans, 0x08, false); }
  int32_t Get_BwMode() const { return GetInt(0x0304, 0); }
  int32_t Get_Brightness() const { return GetInt(0x0109, 0); }
  void Set_Brightness(int32_t value) { SetIntProperty(0x0109, value, 0); }
  int32_t Get_Contrast() const { return GetInt(0x0108, 0x10000); }
  void Set_Contrast(int32_t value) { SetIntProperty(0x0108, value, 0x10000); }
  int32_t Get_Gamma() const { return GetInt(0x010A, 0); }
  void Set_Gamma(int32_t value) { SetIntProperty(0x010A, value, 0); }
  double Get_Rotation() const { return Get1616(kOptRotation, 0); }
  int64_t Get_TransparentColor() const;
  void Set_TransparentColor(int64_t color) { SetUIntProperty(0x0107, static_cast<uint32_t>(color), 0xFFFFFFFFu); }
  TCropArea Get_CropArea() const;
  void Set_CropArea(const TCropArea& crop);

  std::optional<bool> PictureDefault() const { return picture_default_; }
  void SetPictureDefault(bool value) { picture_default_ = value; }
  const std::vector<TShapeOption>& BlipOptions() const { return blip_options_; }
  int64_t BlipPosition = 0;  // 1-based place in the drawing's options cache, as last numbered
  std::optional<int32_t> Row;

 private:
  TEscherOPTRecord(const TEscherOPTRecord& other) = default;
  static std::unique_ptr<TEscherOPTRecord> FromTemplate(std::initializer_list<std::pair<int32_t, uint32_t>> options,
                                                        TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache,
                                                        TEscherContainerRecord* parent);
  void Init();
  void Store(TShapeOption option, TEscherSubRecordValue value);
  void Resize(int64_t data_delta, int32_t count_delta);
  void LinkToParent();
  TEscherSubRecordValue CloneProp(TEscherDwgGroupCache* dest_group, TShapeOption option,
                                  const TEscherSubRecordValue& value) const;
  void RegisterWithBlip();

  std::map<TShapeOption, TEscherSubRecordValue> properties_;
  std::vector<TShapeOption> blip_options_;
  std::optional<bool> picture_default_;
};

}  // namespace vl::xls
