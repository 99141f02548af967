/*
 * Implements copying, comparing and anchor changes for the properties of an image, with a variant
 * for headers and footers. Copies start from the copy constructor, which leaves pointer members
 * shared, and then replace these with clones. Equality runs from the base class upwards: the base
 * checks the exact type first, and the derived classes rely on that for their casts.
 */
#include "UImageProperties.h"

#include <typeinfo>

namespace vl::xls {

// The cast back to TBlipFill holds because TBlipFill::Clone creates a TBlipFill.
std::shared_ptr<TBaseImageProperties> TBaseImageProperties::Clone() const {
  auto copy = std::make_shared<TBaseImageProperties>(*this);
  if (BlipFill) copy->BlipFill = std::static_pointer_cast<const TBlipFill>(BlipFill->Clone());
  return copy;
}

bool TBaseImageProperties::Equals(const TBaseImageProperties& o) const {
  // Compares the dynamic types, so an image never equals a header or footer image even if all
  // common fields agree. This test must stay first in the chain, as the overrides cast without
  // checking.
  return typeid(o) == typeid(*this) && FileName == o.FileName && crop_.EqualValues(o.crop_) &&
         TransparentColor == o.TransparentColor && Contrast == o.Contrast && Brightness == o.Brightness &&
         Gamma == o.Gamma && Lock == o.Lock && Print == o.Print && Published == o.Published && Macro == o.Macro &&
         PreferRelativeSize == o.PreferRelativeSize && LockAspectRatio == o.LockAspectRatio &&
         BiLevel == o.BiLevel && Grayscale == o.Grayscale;
}

TImageProperties::TImageProperties(const TClientAnchor& anchor, const UnicodeString& file_name,
                                   const UnicodeString& shape_name)
    : Anchor(anchor.Clone()), ShapeName(shape_name) {
  FileName = file_name;
  SetCropArea(TCropArea::Null());
  defaults_to_locked_aspect_ratio_ = true;
}

// With KeepAnchor the anchor is taken over as it is, otherwise the image gets a clone of it.
TImageProperties::TImageProperties(const TImagePropertiesValues& v)
    : Anchor(v.KeepAnchor ? v.Anchor : v.Anchor.Clone()), ShapeName(v.ShapeName), AltText(v.AltText) {
  SetCropArea(v.CropArea);
  FileName = v.FileName;
  TransparentColor = v.TransparentColor;
  Brightness = v.Brightness;
  Contrast = v.Contrast;
  Gamma = v.Gamma;
  Lock = v.Lock;
  Print = v.Print;
  Published = v.Published;
  Disabled = v.Disabled;
  DefaultSize = v.DefaultSize;
  AutoFill = v.AutoFill;
  AutoLine = v.AutoLine;
  AutoPic = v.AutoPic;
  Macro = v.Macro;
  PreferRelativeSize = v.PreferRelativeSize;
  LockAspectRatio = v.LockAspectRatio;
  BiLevel = v.BiLevel;
  Grayscale = v.Grayscale;
  defaults_to_locked_aspect_ratio_ = true;
}

// Expects a copy whose plain members are already set. It gives that copy its own fill, anchor and
// shape properties, and leaves absent ones alone.
void TImageProperties::CloneInto(TImageProperties& copy) const {
  if (BlipFill) copy.BlipFill = std::static_pointer_cast<const TBlipFill>(BlipFill->Clone());
  if (Anchor.HasValue()) copy.Anchor = Anchor.Clone();
  if (ShapeProperties) copy.ShapeProperties = ShapeProperties->Clone();
}

// Names its class explicitly, so a derived class must override it as
// THeaderOrFooterImageProperties does; otherwise its extra fields would be cut off.
std::shared_ptr<TBaseImageProperties> TImageProperties::Clone() const {
  auto copy = std::make_shared<TImageProperties>(*this);
  CloneInto(*copy);
  return copy;
}

bool TImageProperties::Equals(const TBaseImageProperties& other) const {
  if (!TBaseImageProperties::Equals(other)) return false;
  // Valid because the base comparison has returned true, which proves both objects have the same
  // type.
  const auto& o = static_cast<const TImageProperties&>(other);
  return Anchor == o.Anchor && ShapeName == o.ShapeName && AltText == o.AltText;
}

std::shared_ptr<TBaseImageProperties> THeaderOrFooterImageProperties::Clone() const {
  auto copy = std::make_shared<THeaderOrFooterImageProperties>(*this);
  CloneInto(*copy);
  return copy;
}

bool THeaderOrFooterImageProperties::Equals(const TBaseImageProperties& other) const {
  return TImageProperties::Equals(other) &&
         HeaderAnchor == static_cast<const THeaderOrFooterImageProperties&>(other).HeaderAnchor;
}

// Clone is virtual, so a header or footer image stays one. The new anchor is set on the copy and
// the receiver does not change.
IImagePropertiesPtr TImageProperties::Inc() const {
  auto copy = std::static_pointer_cast<TImageProperties>(Clone());
  copy->Anchor = Anchor.Inc();
  return copy;
}

IImagePropertiesPtr TImageProperties::Dec() const {
  auto copy = std::static_pointer_cast<TImageProperties>(Clone());
  copy->Anchor = Anchor.Dec();
  return copy;
}

// Changes this object in place, so everyone holding it sees the new anchor; returning the object
// allows chained calls.
TImageProperties& TImageProperties::IncNoCopy() {
  Anchor = Anchor.Inc();
  return *this;
}

TImageProperties& TImageProperties::DecNoCopy() {
  Anchor = Anchor.Dec();
  return *this;
}

IImagePropertiesPtr TImageProperties_Create(const TClientAnchor& anchor, const UnicodeString& file_name) {
  return std::make_shared<TImageProperties>(anchor, file_name);
}

IImagePropertiesPtr TImageProperties_Create(const TClientAnchor& anchor, const UnicodeString& file_name,
                                            const UnicodeString& shape_name) {
  return std::make_shared<TImageProperties>(anchor, file_name, shape_name);
}

}  // namespace vl::xls

namespace vl::xls {

// Builds the image from a full set of values, including the KeepAnchor choice, where the overloads
// above take an anchor and names.
IImagePropertiesPtr TImageProperties_Create(const TImagePropertiesValues& values) {
  return std::make_shared<TImageProperties>(values);
}

}  // namespace vl::xls
