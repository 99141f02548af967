#pragma once
// The shape options record of one shape: its options by number, held sorted, written to BIFF8 on the
// fly, built from a template per object kind, copied between sheets and workbooks with its pictures,
// and read and changed one option at a time.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "UClientAnchor.h"
#include "UDrawingRichString.h"
#include "UEscherSubRecordValue.h"
#include "UObjFormula.h"
#include "UObjectProperties.h"
#include "UShapeDef.h"
#include "UShapeFill.h"
#include "UShapeOptions.h"
#include "UShapeTypes.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class IAnchorGrid;
class IDrawingValuesWorkbook;
class IDrawingWorkbook;
class IRowColSize;
class TEscherBSERecord;
class TEscherBaseChildAnchorRecord;
class TMsObj;
class TTXO;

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
  // A picture, or the picture of an ActiveX control, added to the blip store with the image properties.
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataImg(const TBytes& picture, TXlsImgType kind,
                                                             const TImageProperties& properties,
                                                             TEscherContainerRecord* parent, TEscherDwgCache* dwg_cache,
                                                             TEscherDwgGroupCache* group_cache,
                                                             const UnicodeString& shape_name);
  static std::unique_ptr<TEscherOPTRecord> CreateFromDataActiveX(const TBytes& picture, TXlsImgType kind,
                                                                 const TImageProperties& properties,
                                                                 TEscherContainerRecord* parent,
                                                                 TEscherDwgCache* dwg_cache,
                                                                 TEscherDwgGroupCache* group_cache,
                                                                 const UnicodeString& shape_name);

  std::unique_ptr<TEscherRecord> DoCopyTo(int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                                          TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache) const override;
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;
  void Set_Parent(TEscherContainerRecord* parent) override;
  void AfterCreate() override;
  void SaveToStream(IDataStream& stream, TSaveData& save, TBreakList& breaks) const override;

  // Arrows with a DrawingML geometry write their adjust values converted over the sizes.
  TBytes GetBiff8Data(IRowColSize* sizes = nullptr) const;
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

  void SetHLinkProperty(TShapeOption option, const TDrawingHyperlink& link);
  // The hint of the shape's hyperlink, kept in the XLSX shape record after this record.
  void SetHint(const UnicodeString& text);

  // Colours and fills
  void SetFillColor(const IDrawingValuesWorkbook& workbook, const IShapeFillPtr& fill, TSystemColor default_system);
  // Flag `bit` of the option, reading true while unset, made to read as the value.
  void SetBoolFillProp(bool value, TShapeOption option, int32_t bit);
  void SetBiff8Fill(const IDrawingValuesWorkbook& workbook, TShapeOption option, const TDrawingColor& color,
                    TSystemColor default_system);
  static uint32_t GetBiff8Fill(const IDrawingValuesWorkbook& workbook, TSystemColor default_system,
                               const TDrawingColor& color);
  void SetBiff8Transform(const std::vector<TColorTransform>& transforms, bool back);
  void SetGradient(const TGradientFill& gradient, const IDrawingValuesWorkbook& workbook, TSystemColor default_system);
  void SetBlipFill(const TBlipFill& fill);
  static TBytes GetBiff8Blending(const std::vector<TDrawingGradientStop>& stops, const IDrawingValuesWorkbook& workbook,
                                 bool invert, TSystemColor default_system);
  // The kept fill, else one built from the options: solid, gradient, or none for textures and pictures.
  IShapeFillPtr GetFillColor(const IDrawingValuesWorkbook& workbook, bool has_fill_default) const;
  TDrawingColor ColorFromLong(TShapeOption option, uint32_t default_value, const IDrawingValuesWorkbook& workbook,
                              int32_t depth, bool white_beyond_palette, double opacity) const;
  TDrawingColor ColorFromLong(uint32_t value, const IDrawingValuesWorkbook& workbook, int32_t depth,
                              bool white_beyond_palette, double opacity) const;
  TDrawingColor InternalColorFromLong(uint32_t value, const IDrawingValuesWorkbook& workbook, int32_t depth,
                                      bool white_beyond_palette) const;

  // Lines, geometry and arrows
  void SetLineStyle(const IDrawingValuesWorkbook& workbook, const IShapeLinePtr& line, TSystemColor default_system);
  IShapeLinePtr GetLine(const IDrawingValuesWorkbook& workbook, bool force_line, bool has_line_default, bool shadow,
                        int32_t shadow_level) const;
  IShapeLinePtr GetLine(const IDrawingValuesWorkbook& workbook) const { return GetLine(workbook, false, true, false, 0); }
  // The XLSX shape record never encodes a geometry, so only the record keeps it.
  void SetShapeGeom(const IShapeGeomPtr& geometry) { geometry_ = geometry; }
  // The kept geometry (shared), else the preset of the shape type with the BIFF8 adjust values.
  IShapeGeomPtr GetGeom(IRowColSize* sizes) const;
  IShapeGeomPtr CreateGeom(const UnicodeString& preset_name, IRowColSize* sizes) const;
  IShapeGeomPtr GetFinalShapeGeom() const;
  bool Is2007() const { return geometry_ != nullptr; }
  bool IsArrow() const { return IsArrow(Get_ShapeType()); }
  static bool IsArrow(TShapeType type);
  static bool IsVertArrow(TShapeType type);
  static bool IsReverseArrow(TShapeType type);
  static TShapeOption GetArrowAdj1(TShapeType type);
  static TShapeOption GetArrowAdj2(TShapeType type);
  // Pixels of the anchor: the arrow's length and its shorter side; 0 without an anchor or sizes.
  void CalcArrowDimensions(IRowColSize* sizes, double& length, double& shorter_side) const;
  // The BIFF8 adjust values of a DrawingML arrow, by option.
  std::map<TShapeOption, uint32_t> GetArrowExtra(IRowColSize* sizes) const;
  int32_t ConvertAdjustFromBiff8(IRowColSize* sizes, TShapeOption option, int32_t value) const;
  int32_t GetArrowAdjust1FromBiff8(int32_t value, IRowColSize* sizes) const;

  // Pictures
  // The 0-based store index of the picture, added once; the entry used gains a reference.
  static int32_t AddImg(TEscherDwgGroupCache* group_cache, TEscherDwgCache* dwg_cache, const TBytes& picture,
                        TXlsImgType kind);
  void ReplaceImg(const TBytes& picture, TXlsImgType kind);
  void ChangeRef(TEscherBSERecord* entry);
  bool HasBlip() const { return !blip_options_.empty(); }
  int32_t BStorePos() const;
  TXlsImgType ImageType() const;
  void GetImageFromStream(TStream& stream, TXlsImgType& kind) const;

  // The records of the shape container
  TMsObj* GetObj() const;
  TTXO* GetTXO() const;
  TShapeType Get_ShapeType() const;
  bool Get_IsActiveX() const;
  bool Get_IsActiveXOrFormControl() const;
  // The cells a camera picture shows; no range for any other object.
  TObjCellRange GetImageLink(const IDrawingWorkbook* workbook) const;

  // Anchors; the group bounds pass from a group's own shape to its members.
  TClientAnchor GetAnchor(std::optional<std::array<int64_t, 4>>& group_bounds) const;
  static TClientAnchor CalcChildCoords(const std::optional<std::array<int64_t, 4>>& group_bounds,
                                       const TEscherBaseChildAnchorRecord& child);
  void SetAnchor(const TClientAnchor& anchor, const IAnchorGrid* sheet);

  // DrawingML values kept for the XLSX writer
  const IShapeFillPtr& GetRawShapeFill() const { return shape_fill_; }
  const IShapeLinePtr& GetRawShapeLine() const { return shape_line_; }
  void SetShapeFont(const IShapeFontPtr& font) { shape_font_ = font; }
  const IShapeFontPtr& GetRawShapeFont() const { return shape_font_; }
  void SetShapeEffects(const IShapeEffectsPtr& effects) { shape_effects_ = effects; }
  const IShapeEffectsPtr& GetRawShapeEffects() const { return shape_effects_; }
  void SetEffectProps(const TEffectProperties& effects) { effect_props_ = effects; }
  TEffectProperties GetRawEffectProps() const { return effect_props_; }
  void SetTextExt(const TDrawingRichString& text) { text_ext_ = text; }
  const TDrawingRichString& GetRawTextExt() const { return text_ext_; }
  void SetHlinkClick(const TDrawingHyperlink& link) { SetHLinkProperty(kOptShapeHyperlink, link); }
  TDrawingHyperlink GetRawHLinkClick() const;
  void SetHlinkHover(const TDrawingHyperlink& link) { hlink_hover_ = link; }
  TDrawingHyperlink GetRawHLinkHover() const { return hlink_hover_; }
  // The record takes the body and writes its text options.
  void SetBodyPr(std::unique_ptr<TBodyPr> body);
  TBodyPr* GetRawBodyPr() const { return body_.Body.get(); }
  void SetLstStyle(const UnicodeString& style) { lst_style_ = style; }
  const UnicodeString& GetRawLstStyle() const { return lst_style_; }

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
  // Stores the reference the caller holds on the entry, releasing the one the option held.
  void StoreBlip(TShapeOption option, TEscherBSERecord* bse);
  TEscherBSERecord* SingleBlip() const;
  TDrawingColor GetSysIndexColor(uint32_t value, const IDrawingValuesWorkbook& workbook, int32_t depth) const;
  IShapeFillPtr GetSolidBrush(const IDrawingValuesWorkbook& workbook, bool has_fill_default) const;
  IShapeFillPtr GetGradientBrush(const IDrawingValuesWorkbook& workbook, bool has_fill_default) const;
  static std::unique_ptr<TEscherOPTRecord> FromPictureTemplate(bool activex, const TBytes& picture, TXlsImgType kind,
                                                               const TImageProperties& properties,
                                                               TEscherContainerRecord* parent,
                                                               TEscherDwgCache* dwg_cache,
                                                               TEscherDwgGroupCache* group_cache,
                                                               const UnicodeString& shape_name);

  // Copies clone the body instead of sharing it.
  struct TOwnedBodyPr {
    std::unique_ptr<TBodyPr> Body;
    TOwnedBodyPr() = default;
    TOwnedBodyPr(const TOwnedBodyPr& other) : Body(other.Body ? other.Body->Clone() : nullptr) {}
    TOwnedBodyPr& operator=(const TOwnedBodyPr&) = delete;
  };

  std::map<TShapeOption, TEscherSubRecordValue> properties_;
  std::vector<TShapeOption> blip_options_;
  std::optional<bool> picture_default_;
  IShapeFillPtr shape_fill_;
  IShapeLinePtr shape_line_;
  IShapeGeomPtr geometry_;
  IShapeFontPtr shape_font_;
  IShapeEffectsPtr shape_effects_;
  TEffectProperties effect_props_;
  TDrawingRichString text_ext_;
  TDrawingHyperlink hlink_click_, hlink_hover_;
  TOwnedBodyPr body_;
  UnicodeString lst_style_;
};

}  // namespace vl::xls
