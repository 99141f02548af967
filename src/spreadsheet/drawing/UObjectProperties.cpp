/*
 * Constructs, copies and compares drawing objects with their text settings, fill, outline, effects
 * and children. The copy constructor duplicates the owned members but shares the fill, outline,
 * effects and child pointers; Clone starts from it and then replaces those pointers with copies,
 * so code that needs an independent object has to go through Clone. Equals asks the image base
 * class first and then compares text and shape members. The TObjectProperties_Create functions
 * wrap the constructors in shared pointers.
 */
#include "UObjectProperties.h"

namespace vl::xls {

bool TObjectTextProperties::EqualValues(const TObjectTextProperties* a, const TObjectTextProperties* b) {
  // Two nulls are equal; a null never equals an existing object, even one that holds the defaults.
  if (!a || !b) return a == b;
  return a->LockText == b->LockText && a->HAlign == b->HAlign && a->VAlign == b->VAlign &&
         a->TextRotation == b->TextRotation;
}

// Alignments other than Center and Bottom count as top. With AnchorCenter set, Get_AnchorText
// turns Bottom into 2 + 3 = 5.
int32_t TBodyPr::Get_AnchorTextV() const {
  switch (VerticalAnchor) {
    case TVWbAlignment::Center: return 1;
    case TVWbAlignment::Bottom: return 2;
    default: return 0;
  }
}

TObjectProperties::TObjectProperties()
    : TextProperties(TObjectTextProperties::Create()),
      Children(std::make_unique<std::vector<IObjectPropertiesPtr>>()) {
  LockAspectRatio = false;
}

// TextProperties and Children stay null here, which the copy constructor, Clone and Equals allow
// for.
TObjectProperties::TObjectProperties(const TClientAnchor& anchor, const UnicodeString& shape_name)
    : TImageProperties(anchor, u"", shape_name) {
  defaults_to_locked_aspect_ratio_ = false;
  LockAspectRatio = false;
}

// A null text is replaced by the default text settings, so TextProperties is set after this
// constructor.
TObjectProperties::TObjectProperties(const TImagePropertiesValues& values, std::unique_ptr<TObjectTextProperties> text,
                                     bool auto_size, bool hidden, IShapeFillPtr fill, IShapeLinePtr border,
                                     bool object3d)
    : TImageProperties(values), TextProperties(text ? std::move(text) : TObjectTextProperties::Create()),
      AutoSize(auto_size), Hidden(hidden), Object3D(object3d), ShapeFill(std::move(fill)),
      ShapeBorder(std::move(border)), Children(std::make_unique<std::vector<IObjectPropertiesPtr>>()) {
  defaults_to_locked_aspect_ratio_ = false;
}

// Owned members are cloned; shared values are cloned by Clone, not here.
TObjectProperties::TObjectProperties(const TObjectProperties& o)
    : TImageProperties(o), TextProperties(o.TextProperties ? o.TextProperties->Clone() : nullptr), AutoSize(o.AutoSize),
      Hidden(o.Hidden), RichText(o.RichText), CheckboxState(o.CheckboxState), ObjectFormula(o.ObjectFormula),
      IsCamera(o.IsCamera), Object3D(o.Object3D), ShapeFill(o.ShapeFill), ShapeBorder(o.ShapeBorder),
      HyperlinkClick(o.HyperlinkClick), HyperlinkHover(o.HyperlinkHover), EffectProperties(o.EffectProperties),
      ShapeEffects(o.ShapeEffects), BodyPr(o.BodyPr ? o.BodyPr->Clone() : nullptr), LstStyle(o.LstStyle),
      ComboBoxProperties(o.ComboBoxProperties ? o.ComboBoxProperties->Clone() : nullptr),
      SpinProperties(o.SpinProperties),
      Offset(o.Offset), Extent(o.Extent), ChildOffset(o.ChildOffset), ChildExtent(o.ChildExtent),
      LegacyShapeId(o.LegacyShapeId), ExtensionName(o.ExtensionName), ExtensionType(o.ExtensionType),
      AlreadyLoaded(o.AlreadyLoaded) {
  // Copies the list, not the objects in it: both lists point at the same children until Clone
  // replaces them.
  if (o.Children) Children = std::make_unique<std::vector<IObjectPropertiesPtr>>(*o.Children);
}

// Creates the properties on first use; later calls return the same object, so values set earlier
// are kept.
TComboBoxProperties& TObjectProperties::EnsureComboBoxProperties() {
  if (!ComboBoxProperties) ComboBoxProperties = std::make_unique<TComboBoxProperties>();
  return *ComboBoxProperties;
}

std::shared_ptr<TBaseImageProperties> TObjectProperties::Clone() const {
  auto copy = std::make_shared<TObjectProperties>(*this);
  CloneInto(*copy);
  // Up to here the copy points at this object's fill, outline and effects; without these clones a
  // change made through one object would show in the other.
  if (ShapeFill) copy->ShapeFill = ShapeFill->Clone();
  if (ShapeBorder) copy->ShapeBorder = ShapeBorder->Clone();
  if (ShapeEffects) copy->ShapeEffects = ShapeEffects->Clone();
  // Cloning each child in turn copies a whole tree of nested groups. The entries must not be null,
  // and the cast relies on a child's Clone returning a TObjectProperties.
  if (Children)
    for (IObjectPropertiesPtr& child : *copy->Children)
      child = std::static_pointer_cast<TObjectProperties>(child->Clone());
  return copy;
}

bool TObjectProperties::Equals(const TBaseImageProperties& other) const {
  if (!TImageProperties::Equals(other)) return false;
  // The cast requires other to be a TObjectProperties.
  const auto& o = static_cast<const TObjectProperties&>(other);
  return TObjectTextProperties::EqualValues(TextProperties.get(), o.TextProperties.get()) && AutoSize == o.AutoSize &&
         EqualShared(ShapeFill, o.ShapeFill) && EqualShared(ShapeBorder, o.ShapeBorder) &&
         EqualShared(ShapeEffects, o.ShapeEffects) && EffectProperties == o.EffectProperties &&
         HyperlinkClick == o.HyperlinkClick && HyperlinkHover == o.HyperlinkHover && RichText == o.RichText &&
         ((!BodyPr && !o.BodyPr) || (BodyPr && o.BodyPr && BodyPr->Equals(*o.BodyPr))) && LstStyle == o.LstStyle &&
         Hidden == o.Hidden && Object3D == o.Object3D;
}

TRichString TObjectProperties::GetRichText(const IDrawingValuesWorkbook* workbook) const {
  if (RichText.IsNull()) return TRichString();
  // Without ShapeProperties there is no theme font to pass, and null is handed over instead.
  return RichText.ToRichString(workbook, ShapeProperties ? ShapeProperties->ShapeThemeFont.get() : nullptr);
}

IObjectPropertiesPtr TObjectProperties_Create() { return std::make_shared<TObjectProperties>(); }

IObjectPropertiesPtr TObjectProperties_Create(const TClientAnchor& anchor, const UnicodeString& shape_name) {
  return std::make_shared<TObjectProperties>(anchor, shape_name);
}

IObjectPropertiesPtr TObjectProperties_Create(const TImagePropertiesValues& values,
                                              std::unique_ptr<TObjectTextProperties> text, bool auto_size, bool hidden,
                                              const IShapeFillPtr& fill, const IShapeLinePtr& border, bool object3d) {
  return std::make_shared<TObjectProperties>(values, std::move(text), auto_size, hidden, fill, border, object3d);
}

}  // namespace vl::xls
