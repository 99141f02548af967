#pragma once
// A drawing object that is not a plain picture: shape, text box, group or control, with its fill,
// outline, effects, text and text layout, hyperlinks and children.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "UControlProperties.h"
#include "UImageProperties.h"
#include "UShapeFill.h"

namespace vl::xls {

using TTextRotation = int32_t;

struct TObjectTextProperties {
  bool LockText = true;
  THWbAlignment HAlign = THWbAlignment::Left;
  TVWbAlignment VAlign = TVWbAlignment::Top;
  TTextRotation TextRotation = 0;

  static std::unique_ptr<TObjectTextProperties> Create() { return std::make_unique<TObjectTextProperties>(); }
  std::unique_ptr<TObjectTextProperties> Clone() const { return std::make_unique<TObjectTextProperties>(*this); }
  static bool EqualValues(const TObjectTextProperties* a, const TObjectTextProperties* b);
};

// DrawingML body properties kept from a loaded file; only the XML takes part in equality.
struct TBodyPr {
  TDrawingCoordinate LeftInset{91440}, TopInset{45720}, RightInset{91440}, BottomInset{45720};
  TVWbAlignment VerticalAnchor = TVWbAlignment::Top;
  bool AnchorCenter = false;
  bool Upright = false;
  UnicodeString Xml;
  bool AutoFit = false;
  bool WrapText = false;

  // 0 top, 1 centre, 2 bottom; 3 more when centred.
  int32_t Get_AnchorTextV() const;
  int32_t Get_AnchorText() const { return Get_AnchorTextV() + (AnchorCenter ? 3 : 0); }
  bool Equals(const TBodyPr& other) const { return Xml == other.Xml; }
  std::unique_ptr<TBodyPr> Clone() const { return std::make_unique<TBodyPr>(*this); }
};

struct TDrawingPoint {
  TDrawingCoordinate X, Y;
  static TDrawingPoint Create() { return {}; }
  static TDrawingPoint Create(TDrawingCoordinate x, TDrawingCoordinate y) { return {x, y}; }
};

struct TUISize {
  double Width = 0, Height = 0;
};

enum class TExtensionType : int32_t { None = 0, Slicer = 1, Timeline = 2 };
enum class TCheckboxState : int32_t { Unchecked = 0, Checked = 1, Mixed = 2 };

class TObjectProperties;
using IObjectPropertiesPtr = std::shared_ptr<TObjectProperties>;

class TObjectProperties : public TImageProperties {
 public:
  // The defaults, with text properties and an empty child list.
  TObjectProperties();
  // Neither text properties nor a child list, as the workbook API's buttons start.
  TObjectProperties(const TClientAnchor& anchor, const UnicodeString& shape_name);
  // As the loaders build them: every image member, then the text and shape members; an empty child list.
  TObjectProperties(const TImagePropertiesValues& values, std::unique_ptr<TObjectTextProperties> text, bool auto_size,
                    bool hidden, IShapeFillPtr fill, IShapeLinePtr border, bool object3d);
  TObjectProperties(const TObjectProperties& other);

  std::shared_ptr<TBaseImageProperties> Clone() const override;
  bool Equals(const TBaseImageProperties& other) const override;

  const IShapeFillPtr& Get_ShapeFill() const { return ShapeFill; }
  void Set_ShapeFill(const IShapeFillPtr& fill) { ShapeFill = fill; }
  const IShapeLinePtr& Get_ShapeBorder() const { return ShapeBorder; }
  void Set_ShapeBorder(const IShapeLinePtr& line) { ShapeBorder = line; }
  TDrawingPoint GetChOffs() const { return ChildOffset.value_or(Offset); }
  TUISize GetChExt() const { return ChildExtent.value_or(Extent); }
  TRichString GetRichText(const IDrawingValuesWorkbook* workbook) const;
  TComboBoxProperties& EnsureComboBoxProperties();

  std::unique_ptr<TObjectTextProperties> TextProperties;
  bool AutoSize = false;
  bool Hidden = false;
  TDrawingRichString RichText;
  TCheckboxState CheckboxState = TCheckboxState::Unchecked;
  UnicodeString ObjectFormula;
  bool IsCamera = false;
  bool Object3D = false;
  IShapeFillPtr ShapeFill;
  IShapeLinePtr ShapeBorder;
  TDrawingHyperlink HyperlinkClick, HyperlinkHover;
  TEffectProperties EffectProperties;
  IShapeEffectsPtr ShapeEffects;
  std::unique_ptr<TBodyPr> BodyPr;
  UnicodeString LstStyle;
  // Kept for list boxes, drop-downs, spinners and scroll bars.
  std::unique_ptr<TComboBoxProperties> ComboBoxProperties;
  std::optional<TSpinProperties> SpinProperties;
  std::unique_ptr<std::vector<IObjectPropertiesPtr>> Children;
  TDrawingPoint Offset;
  TUISize Extent;
  std::optional<TDrawingPoint> ChildOffset;
  std::optional<TUISize> ChildExtent;
  UnicodeString LegacyShapeId;
  UnicodeString ExtensionName;
  TExtensionType ExtensionType = TExtensionType::None;
  bool AlreadyLoaded = false;
};

IObjectPropertiesPtr TObjectProperties_Create();
IObjectPropertiesPtr TObjectProperties_Create(const TClientAnchor& anchor, const UnicodeString& shape_name);
IObjectPropertiesPtr TObjectProperties_Create(const TImagePropertiesValues& values,
                                              std::unique_ptr<TObjectTextProperties> text, bool auto_size, bool hidden,
                                              const IShapeFillPtr& fill, const IShapeLinePtr& border, bool object3d);

}  // namespace vl::xls
