#pragma once
// A picture placed on a sheet: its source, crop and adjustments, its flags, and its anchor and names.
#include <cstdint>
#include <memory>

#include "UClientAnchor.h"
#include "UFillStyles.h"
#include "UShapeProperties.h"

namespace vl::xls {

class TBaseImageProperties {
 public:
  virtual ~TBaseImageProperties() = default;
  virtual std::shared_ptr<TBaseImageProperties> Clone() const;
  // Of exactly the same class, with equal values; some flags take no part.
  virtual bool Equals(const TBaseImageProperties& other) const;

  // A null crop area is stored as the empty one.
  void SetCropArea(const TCropArea& area) { crop_ = area.IsNull() ? TCropArea::Create() : area; }
  void Set_CropArea(const TCropArea& area) { SetCropArea(area); }
  const TCropArea& Get_CropArea() const { return crop_; }
  bool Get_DefaultsToLockedAspectRatio() const { return defaults_to_locked_aspect_ratio_; }

  UnicodeString FileName;
  int64_t TransparentColor = -1;
  int32_t Contrast = 65536;
  int32_t Brightness = 0;
  int32_t Gamma = 0;
  bool Lock = true, Print = true, Published = false, Disabled = false, DefaultSize = false;
  bool AutoFill = false, AutoLine = false, AutoPic = false;
  UnicodeString Macro;
  bool PreferRelativeSize = true, LockAspectRatio = true, Grayscale = false, BiLevel = false;
  std::shared_ptr<const TBlipFill> BlipFill;

 protected:
  TCropArea crop_;
  bool defaults_to_locked_aspect_ratio_ = false;
};

class TImageProperties;
using IImagePropertiesPtr = std::shared_ptr<TImageProperties>;

// Every member of image properties, in the order the loaders give them.
struct TImagePropertiesValues {
  TClientAnchor Anchor;
  bool KeepAnchor = false;  // stored as it is instead of a clone
  TCropArea CropArea;
  UnicodeString FileName, ShapeName;
  int64_t TransparentColor = -1;
  int32_t Brightness = 0, Contrast = 65536, Gamma = 0;
  bool Lock = true, Print = true, Published = false, Disabled = false, DefaultSize = false;
  bool AutoFill = false, AutoLine = false, AutoPic = false;
  UnicodeString AltText, Macro;
  bool PreferRelativeSize = true, LockAspectRatio = true, BiLevel = false, Grayscale = false;
};

class TImageProperties : public TBaseImageProperties {
 public:
  TImageProperties() { SetCropArea(TCropArea::Null()); }
  TImageProperties(const TClientAnchor& anchor, const UnicodeString& file_name, const UnicodeString& shape_name = {});
  explicit TImageProperties(const TImagePropertiesValues& values);

  std::shared_ptr<TBaseImageProperties> Clone() const override;
  bool Equals(const TBaseImageProperties& other) const override;
  // A clone one row down and one column right (or up and left); EIntOverflow past 32 bits.
  IImagePropertiesPtr Inc() const;
  IImagePropertiesPtr Dec() const;
  TImageProperties& IncNoCopy();
  TImageProperties& DecNoCopy();

  TClientAnchor Anchor;
  UnicodeString ShapeName;
  UnicodeString AltText;
  IShapePropertiesPtr ShapeProperties;

 protected:
  // Members copied, the anchor and shape properties cloned.
  void CloneInto(TImageProperties& copy) const;
};

// A header or footer picture: its size in place of a cell anchor.
class THeaderOrFooterImageProperties : public TImageProperties {
 public:
  std::shared_ptr<TBaseImageProperties> Clone() const override;
  bool Equals(const TBaseImageProperties& other) const override;

  THeaderOrFooterAnchor HeaderAnchor;
};
using IHeaderOrFooterImagePropertiesPtr = std::shared_ptr<THeaderOrFooterImageProperties>;

IImagePropertiesPtr TImageProperties_Create(const TClientAnchor& anchor, const UnicodeString& file_name);
IImagePropertiesPtr TImageProperties_Create(const TClientAnchor& anchor, const UnicodeString& file_name,
                                            const UnicodeString& shape_name);
IImagePropertiesPtr TImageProperties_Create(const TImagePropertiesValues& values);

}  // namespace vl::xls
