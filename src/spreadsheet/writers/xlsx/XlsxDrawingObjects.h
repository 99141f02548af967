#pragma once
// What the drawing part reads of one object of a sheet's drawing: its client data, anchor, names, shape
// flags, geometry, fill, line, picture and group children.
#include <cstdint>
#include <memory>
#include <optional>

#include "KV_Strings.h"
#include "UClientAnchor.h"
#include "UDrawingRichString.h"
#include "UDrawingText.h"
#include "UFillStyles.h"
#include "ULineStyles.h"
#include "UShapeDef.h"
#include "UShapeFill.h"
#include "UThemeFonts.h"

namespace vl::xls {

class IXlsxChart;

// A rectangle in a group's child coordinates.
struct TDrawingBounds {
  int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The object kinds of the client data.
inline constexpr int32_t kObjGroup = 0, kObjChart = 5, kObjText = 6, kObjPicture = 8, kObjComboBox = 20,
                         kObjOfficeDrawing = 30;

// The shape record's flags that flip a shape.
inline constexpr uint32_t kShapeFlipH = 0x40, kShapeFlipV = 0x80;

// The kinds of frame content kept as XML.
inline constexpr int32_t kExtensionSlicer = 1, kExtensionTimelineSlicer = 2;

// The theme style references a shape keeps; written only when all four are there.
struct TShapeStyleReferences {
  IShapeLinePtr Line;
  IShapeFillPtr Fill;
  IShapeEffectsPtr Effects;
  IShapeFontPtr Font;
  bool IsComplete() const { return Line && Fill && Effects && Font; }
};

class IXlsxDrawingObject {
 public:
  virtual ~IXlsxDrawingObject() = default;
  // The client data's object kind; none for an object without client data.
  virtual std::optional<int32_t> ObjType() const = 0;
  virtual bool IsXlsxChart() const { return false; }
  // The chart of an XLSX chart; none when its content is not at hand.
  virtual std::shared_ptr<const IXlsxChart> XlsxChart() const { return nullptr; }
  // A slicer or timeline slicer keeps the content of its frame as XML.
  virtual int32_t ExtensionKind() const { return 0; }
  virtual UnicodeString ExtensionXml() const { return {}; }
  bool IsExtension() const { return ExtensionKind() != 0 && !ExtensionXml().empty(); }
  virtual bool IsActiveX() const { return false; }
  virtual bool IsActiveXOrFormControlOrCamera() const { return false; }
  // A picture of cells, with the range formula of the cells as XLSX text (empty when there is none).
  virtual bool IsCamera() const { return false; }
  virtual UnicodeString CameraRange() const { return {}; }
  // A combo box that is the drop-down of an auto-filter or a data validation.
  virtual bool IsFilterOrValidationDropDown() const { return false; }

  // Rows and columns counted from 0, with the anchor's kind and type.
  virtual TClientAnchor Anchor() const = 0;

  virtual int64_t ShapeId() const = 0;
  virtual UnicodeString ShapeName() const { return {}; }
  // The name of the shape type of an Office drawing shape (kind 30).
  virtual UnicodeString ShapeTypeName() const { return {}; }
  virtual UnicodeString AltText() const { return {}; }
  virtual bool Visible() const { return true; }
  virtual bool Locked() const { return true; }
  virtual bool Printable() const { return true; }
  virtual uint32_t ShapeFlags() const { return 0; }
  virtual double Rotation() const { return 0; }  // degrees
  virtual int32_t BwMode() const { return 0; }
  virtual bool ShadowObscured() const { return false; }
  // The macro formula as XLSX text and the published flag of shapes and pictures.
  virtual UnicodeString MacroFormula() const { return {}; }
  virtual bool Published() const { return false; }
  // The shape's click and hover hyperlinks; null when absent.
  virtual TDrawingHyperlink ClickLink() const { return {}; }
  virtual TDrawingHyperlink HoverLink() const { return {}; }

  // None: the preset "rect".
  virtual IShapeGeomPtr Geometry() const { return nullptr; }
  // None: no fill element; an unfilled one is written as no fill.
  virtual IFillStylePtr Fill() const { return nullptr; }
  virtual bool Filled() const { return true; }
  virtual ILineStylePtr Line() const { return nullptr; }

  // The text object of a text box: its text as DrawingML paragraphs and its alignments (vertical: 0 top,
  // 1 centre, 2 bottom, 3 justified, 4 distributed).
  virtual bool HasTextObject() const { return false; }
  virtual TDrawingRichString Text() const { return {}; }
  // The list style XML a shape keeps, written as it is; empty for none.
  virtual UnicodeString ListStyle() const { return {}; }
  // The kept DrawingML text holds paragraph XML that the text model does not.
  virtual bool KeepsUnknownTextXml() const { return false; }
  // The body properties XML a shape keeps, written as it is; empty for none.
  virtual UnicodeString BodyPropertiesXml() const { return {}; }
  virtual TShapeStyleReferences StyleReferences() const { return {}; }
  virtual TDrawingAlignment TextHAlign() const { return TDrawingAlignment::Left; }
  virtual int32_t TextVAlign() const { return 0; }
  // The formula of the cell the text is linked to; empty when the text is the shape's own.
  virtual UnicodeString TextLink() const { return {}; }
  // A shape option of the Office drawing format, none when absent.
  virtual std::optional<int32_t> ShapeOption(int32_t) const { return std::nullopt; }
  virtual bool UseTextMargins() const { return false; }

  // A stored picture: its store position and image type.
  virtual bool HasBlip() const { return false; }
  virtual int32_t BStorePos() const { return 0; }
  virtual int32_t ImageType() const { return 3; }
  virtual UnicodeString LinkedFileName() const { return {}; }
  virtual TCropArea CropArea() const { return TCropArea::Create(); }
  virtual bool PreferRelativeSize() const { return true; }
  virtual bool LockAspectRatio() const { return false; }

  // Inside a group: the place in the group's child coordinates.
  virtual std::optional<TDrawingBounds> ChildAnchor() const { return std::nullopt; }
  // A group: its child coordinate space and its children in z-order.
  virtual TDrawingBounds GroupBounds() const { return {}; }
  virtual int32_t ChildCount() const { return 0; }
  virtual const IXlsxDrawingObject* Child(int32_t) const { return nullptr; }
};

}  // namespace vl::xls
