#pragma once
// The objects of a sheet drawing of the workbook model as the XLSX drawing part reads them, and the
// workbook's side of their colours, theme and text.
#include <memory>
#include <optional>
#include <vector>

#include "GlobalsDrawingWorkbook.h"
#include "UDrawingValuesWorkbook.h"
#include "XlsxDrawingObjects.h"

namespace vl::xls {

class IWorkbookFonts;
class TEscherContainerRecord;
class TEscherOPTRecord;
class TEscherSpContainerRecord;
class TMsObj;
class TSheet;
class TWorkbook;

// The palette, theme and default font of the model workbook, and its sheets and names as object formulas
// read them; it names no other workbook and keeps no pictures of its own.
class TXlsxModelDrawingValues : public IDrawingValuesWorkbook {
 public:
  explicit TXlsxModelDrawingValues(TWorkbook& workbook);
  int32_t Get_SheetCount() const override { return formulas_.Get_SheetCount(); }
  UnicodeString GetSheetName(int32_t sheet) const override { return formulas_.GetSheetName(sheet); }
  int32_t GetExternSheet(const UnicodeString& sheet_name) override { return formulas_.GetExternSheet(sheet_name); }
  int32_t GetSheetOfExternSheet(int32_t extern_sheet) const override {
    return formulas_.GetSheetOfExternSheet(extern_sheet);
  }
  bool IsExternalWorkbook(int32_t extern_sheet) const override { return formulas_.IsExternalWorkbook(extern_sheet); }
  bool GetNamedRange(int32_t name_index, int32_t& top, int32_t& left, int32_t& bottom, int32_t& right,
                     int32_t& sheet) const override {
    return formulas_.GetNamedRange(name_index, top, left, bottom, right, sheet);
  }
  UnicodeString GetNameText(int32_t name_index, int32_t extern_sheet) const override {
    return formulas_.GetNameText(name_index, extern_sheet);
  }
  int32_t FindName(const UnicodeString& name) const override { return formulas_.FindName(name); }
  int32_t AddMacroName(const UnicodeString& name, int32_t& extern_sheet) override {
    return formulas_.AddMacroName(name, extern_sheet);
  }
  uint32_t GetLongColorPalette(int32_t index, uint32_t default_color) const override {
    return formulas_.GetLongColorPalette(index, default_color);
  }
  std::shared_ptr<ITheme> GetThemeNoClone() const override;
  TWbFont Get_GetDefaultFont() const override;
  const IWorkbookColors* Colors() const override;
  void GetImage(int32_t, const UnicodeString&, TStream&) override {}
  void SaveGraphicToStream(const TBytes& data, size_t offset, int32_t, TStream& stream) override;

 private:
  const TWorkbook& workbook_;
  TGlobalsDrawingWorkbook formulas_;
};

// One shape container of the drawing, or a group with its children. It reads the records it was
// made from, so it lives no longer than the drawing stays unchanged.
class TXlsxModelDrawingObject : public IXlsxDrawingObject {
 public:
  // `root` is a shape container or a group container of the sheet's drawing; the sheet, `values` and
  // `fonts` outlive the object.
  TXlsxModelDrawingObject(const TEscherContainerRecord& root, TSheet& sheet, const IDrawingValuesWorkbook& values,
                          const IWorkbookFonts& fonts);

  std::optional<int32_t> ObjType() const override;
  bool IsXlsxChart() const override;
  int32_t ExtensionKind() const override;
  UnicodeString ExtensionXml() const override;
  bool IsActiveX() const override;
  bool IsActiveXOrFormControlOrCamera() const override;
  bool IsCamera() const override;
  UnicodeString CameraRange() const override;
  UnicodeString MacroFormula() const override;
  bool IsFilterOrValidationDropDown() const override;
  TClientAnchor Anchor() const override;
  int64_t ShapeId() const override;
  UnicodeString ShapeName() const override;
  UnicodeString ShapeTypeName() const override;
  UnicodeString AltText() const override;
  bool Visible() const override;
  bool Locked() const override;
  bool Printable() const override;
  uint32_t ShapeFlags() const override;
  double Rotation() const override;
  int32_t BwMode() const override;
  bool ShadowObscured() const override;
  TDrawingHyperlink ClickLink() const override;
  TDrawingHyperlink HoverLink() const override;
  IShapeGeomPtr Geometry() const override;
  IFillStylePtr Fill() const override;
  bool Filled() const override;
  ILineStylePtr Line() const override;
  bool HasTextObject() const override;
  TDrawingRichString Text() const override;
  UnicodeString ListStyle() const override;
  bool KeepsUnknownTextXml() const override;
  UnicodeString BodyPropertiesXml() const override;
  TShapeStyleReferences StyleReferences() const override;
  UnicodeString TextLink() const override;
  TDrawingAlignment TextHAlign() const override;
  int32_t TextVAlign() const override;
  std::optional<int32_t> ShapeOption(int32_t option) const override;
  bool UseTextMargins() const override;
  bool HasBlip() const override;
  int32_t BStorePos() const override;
  int32_t ImageType() const override;
  UnicodeString LinkedFileName() const override;
  TCropArea CropArea() const override;
  bool PreferRelativeSize() const override;
  bool LockAspectRatio() const override;
  std::optional<TDrawingBounds> ChildAnchor() const override;
  TDrawingBounds GroupBounds() const override;
  int32_t ChildCount() const override { return static_cast<int32_t>(children_.size()); }
  const IXlsxDrawingObject* Child(int32_t index) const override;

 private:
  const TEscherSpContainerRecord* shape_ = nullptr;  // the group's own shape for a group
  const TEscherOPTRecord* options_ = nullptr;
  const TMsObj* obj_ = nullptr;
  TSheet& sheet_;
  const IDrawingValuesWorkbook& values_;
  const IWorkbookFonts& fonts_;
  std::vector<std::unique_ptr<TXlsxModelDrawingObject>> children_;
  // Picture frames take no default fill or line.
  bool UseDefaults() const;
};

// The top-level objects of the sheet's drawing in z-order, back to front.
std::vector<std::unique_ptr<TXlsxModelDrawingObject>> ModelDrawingObjects(TSheet& sheet,
                                                                          const IDrawingValuesWorkbook& values,
                                                                          const IWorkbookFonts& fonts);

}  // namespace vl::xls
