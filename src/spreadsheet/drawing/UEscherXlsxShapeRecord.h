#pragma once
// Shape data only XLSX can express, kept in a record of the sheet drawing in the layout of a shape
// options record: the hint of the shape's hyperlink (909) and DrawingML shape properties (937).
#include <cstdint>
#include <memory>

#include "UShapeDef.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

class TEscherXlsxShapeRecord : public TEscherDataRecord {
 public:
  static constexpr int32_t Type = 0xF122;
  static constexpr int32_t HintId = 909, ShapePropertiesId = 937;
  using TEscherDataRecord::TEscherDataRecord;

  static std::unique_ptr<TEscherXlsxShapeRecord> FromHyperlinkHint(const UnicodeString& text,
                                                                   TEscherDwgGroupCache* group_cache,
                                                                   TEscherDwgCache* dwg_cache,
                                                                   TEscherContainerRecord* parent);
  std::unique_ptr<TEscherRecord> MemberwiseClone() const override;

  // An empty text removes the hint.
  void SetHint(const UnicodeString& text);
  UnicodeString HLinkHint();
  // The shape properties of entry 937 need the XLSX drawing loader, which is not part of this system:
  // they read as no geometry and no text rotation.
  IShapeGeomPtr ShapeGeom();
  bool RotateTextWithShape();

  // Adds, replaces or (without bytes) removes a property; its value is the byte count plus `extra`
  // zero bytes written after them. xeEscherLoad when the entries run past the data.
  void SetProp(int32_t id, const TBytes* bytes, int32_t extra);

 private:
  TEscherXlsxShapeRecord(const TEscherXlsxShapeRecord& other) = default;
  void AddProp(int32_t id, size_t entry, int32_t extra, size_t complex, const TBytes& bytes);
  void ReplaceProp(size_t entry, int32_t extra, size_t complex, const TBytes& bytes);
  void RemoveProp(size_t entry, size_t complex);
  void Changed(int32_t count_delta);
  void CalcExtraShapeOptions();

  bool calculated_ = false;
  UnicodeString hint_;
  IShapeGeomPtr geometry_;
  bool rotate_text_ = false;
};

}  // namespace vl::xls
