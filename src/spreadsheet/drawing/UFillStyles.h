/*
 * Models the fill of a drawing shape as a class hierarchy behind IFillStyle, handed around as
 * shared pointers to const so that several holders can keep one fill. TFillStyle stores the kind
 * and supplies defaults that suit fills without data; the solid, gradient, picture and pattern
 * fills add their data and override equality, ordering and hashing. A gradient fill is the sole
 * owner of its TDrawingGradientDef, while a picture fill shares its TBlip and TBlipFillMode with
 * its copies. Recolouring goes through ReplacePhClr, which hands back another fill and leaves the
 * first as it was.
 */
#pragma once
// DrawingML fills as immutable, comparable and hashable values: no, solid, gradient, picture,
// pattern and group fills, with the gradient shapes and the tiled and stretched picture modes.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "DrawingColor.h"
#include "KV_Strings.h"
#include "UDrawingUnits.h"

namespace vl::xls {

// Each concrete fill class passes its own value to the TFillStyle constructor. TFillStyle::Equals
// compares nothing but this value, so a new fill class needs a value that no other class uses.
enum class TFillStyleType : int32_t { NoFill = 0, SolidFill = 1, GradientFill = 2, BlipFill = 3, PatternFill = 4, GroupFill = 5 };
enum class TPathShadeType : int32_t { Shape = 0, Circle = 1, Rect = 2 };
enum class TFlipMode : int32_t { None = 0, X = 1, Y = 2, XY = 3 };
enum class TBlipCompression : int32_t { None = 0, Email = 1, Screen = 2, Print = 3, HqPrint = 4 };
enum class TDrawingRectAlign : int32_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Declared ahead of the class because IFillStyle's own methods return the pointer alias.
class IFillStyle;
using IFillStylePtr = std::shared_ptr<const IFillStyle>;

// Holders see a fill through a pointer to const, so a change means building a new fill and
// replacing the pointer. Code that wants the data behind the interface checks Get_FillStyleType
// first and then casts to the matching class.
class IFillStyle {
 public:
  virtual ~IFillStyle() = default;
  virtual IFillStylePtr Clone() const = 0;
  // -1 for a fill of another class, else by members in declaration order.
  virtual int32_t CompareTo(const IFillStyle& other) const = 0;
  // Const, so the receiver keeps its colours and the result is a separate fill. The solid,
  // gradient and pattern fills override it; the others inherit the plain copy from TFillStyle.
  virtual IFillStylePtr ReplacePhClr(const TDrawingColor& color) const = 0;
  virtual TFillStyleType Get_FillStyleType() const = 0;
  virtual bool Equals(const IFillStyle& other) const = 0;
  virtual int32_t GetHashCode() const = 0;
};

// Null-safe equality of two fills.
bool EqualFills(const IFillStylePtr& a, const IFillStylePtr& b);

// Common base that carries the kind. Its Equals and GetHashCode know nothing of a derived class's
// data, so a class that adds fields must override both, together with CompareTo, or fills with
// different data would count as equal.
class TFillStyle : public IFillStyle {
 public:
  explicit TFillStyle(TFillStyleType kind) : kind_(kind) {}
  TFillStyleType Get_FillStyleType() const override { return kind_; }
  // Clone is virtual, so the copy has the class of the actual fill although the call stands in the
  // base.
  IFillStylePtr ReplacePhClr(const TDrawingColor&) const override { return Clone(); }
  bool Equals(const IFillStyle& other) const override { return kind_ == other.Get_FillStyleType(); }
  int32_t CompareTo(const IFillStyle& other) const override;
  int32_t GetHashCode() const override { return THashBase(); }

 protected:
  // Hash of a fill that adds no data: TNoFill and TGroupFill inherit GetHashCode and so return
  // exactly this value. Equal fills must hash alike, so whatever feeds it has to be something
  // Equals also treats as equal.
  int32_t THashBase() const;

 private:
  // Set once by the constructor and without a setter, so a fill cannot change its kind.
  TFillStyleType kind_;
};

class TNoFill : public TFillStyle {
 public:
  TNoFill() : TFillStyle(TFillStyleType::NoFill) {}
  IFillStylePtr Clone() const override { return std::make_shared<TNoFill>(); }
  bool Equals(const IFillStyle& other) const override;
  int32_t CompareTo(const IFillStyle& other) const override;
};

// One colour over the whole shape. The colour is held by value, and Get_Color returns a reference
// into the fill that is valid as long as the fill lives.
class TSolidFill : public TFillStyle {
 public:
  explicit TSolidFill(const TDrawingColor& color) : TFillStyle(TFillStyleType::SolidFill), color_(color) {}
  const TDrawingColor& Get_Color() const { return color_; }
  IFillStylePtr Clone() const override { return std::make_shared<TSolidFill>(color_); }
  IFillStylePtr ReplacePhClr(const TDrawingColor& color) const override;
  bool Equals(const IFillStyle& other) const override;
  int32_t CompareTo(const IFillStyle& other) const override;
  int32_t GetHashCode() const override;

 private:
  TDrawingColor color_;
};

// A plain aggregate with public fields: assigning Position directly or filling the struct with
// braces calls no function, so code that takes positions from outside should go through Create or
// Set_Position.
struct TDrawingGradientStop {
  double Position = 0;  // 0 to 1
  TDrawingColor Color;

  // Error 5 naming "Position" outside 0 to 1 or for no number.
  static TDrawingGradientStop Create(double position, const TDrawingColor& color);
  void Set_Position(double position);
  int32_t CompareTo(const TDrawingGradientStop& other) const;
  // Equality is defined as a CompareTo result of 0, so any field added to the stop must enter
  // CompareTo, or stops that differ in it would be equal. GetHashCode must then give equal stops
  // the same value.
  bool Equals(const TDrawingGradientStop& other) const { return CompareTo(other) == 0; }
  bool operator!=(const TDrawingGradientStop& other) const { return !Equals(other); }
  int32_t GetHashCode() const;
};

// Shape of a gradient, either linear or along a path. TGradientFill holds it through a base
// pointer, which is why the destructor is virtual and copying goes through Clone: the holder does
// not know the derived class.
class TDrawingGradientDef {
 public:
  virtual ~TDrawingGradientDef() = default;
  virtual std::unique_ptr<TDrawingGradientDef> Clone() const = 0;
  virtual int32_t CompareTo(const TDrawingGradientDef& other) const = 0;
  virtual bool Equals(const TDrawingGradientDef& other) const = 0;
  virtual int32_t GetHashCode() const = 0;
};

class TDrawingLinearGradient : public TDrawingGradientDef {
 public:
  TDrawingLinearGradient(double angle, bool scaled) : Angle(angle), Scaled(scaled) {}
  // Copies angle and flag with the implicit copy constructor; the unique_ptr to the derived class
  // converts to one to the base on return.
  std::unique_ptr<TDrawingGradientDef> Clone() const override { return std::make_unique<TDrawingLinearGradient>(*this); }
  int32_t CompareTo(const TDrawingGradientDef& other) const override;
  bool Equals(const TDrawingGradientDef& other) const override;
  int32_t GetHashCode() const override;
  double Angle;  // degrees
  bool Scaled;
};

class TDrawingPathGradient : public TDrawingGradientDef {
 public:
  TDrawingPathGradient(TNullableRelativeRect fill_to_rect, TPathShadeType path) : FillToRect(fill_to_rect), Path(path) {}
  std::unique_ptr<TDrawingGradientDef> Clone() const override { return std::make_unique<TDrawingPathGradient>(*this); }
  int32_t CompareTo(const TDrawingGradientDef& other) const override;
  bool Equals(const TDrawingGradientDef& other) const override;
  int32_t GetHashCode() const override;
  TNullableRelativeRect FillToRect;
  TPathShadeType Path;
};

// The unique_ptr member makes this class non-copyable, so Clone cannot be the one-line copy that
// TBlipFill uses; it has to clone the gradient shape and build a new fill around it. ReplacePhClr
// needs a shape of its own for its result for the same reason.
class TGradientFill : public TFillStyle {
 public:
  TGradientFill(TNullableRelativeRect tile_rect, bool rotate_with_shape, TFlipMode flip,
                std::vector<TDrawingGradientStop> stops, std::unique_ptr<TDrawingGradientDef> def);
  const TNullableRelativeRect& Get_TileRect() const { return tile_rect_; }
  bool Get_RotateWithShape() const { return rotate_with_shape_; }
  TFlipMode Get_Flip() const { return flip_; }
  const std::vector<TDrawingGradientStop>& Get_GradientStops() const { return stops_; }
  // A borrowed pointer: the fill keeps ownership, so it must not be deleted or kept longer than
  // the fill. It is null when the fill holds no shape.
  const TDrawingGradientDef* Get_GradientDef() const { return def_.get(); }
  IFillStylePtr Clone() const override;
  IFillStylePtr ReplacePhClr(const TDrawingColor& color) const override;
  bool Equals(const IFillStyle& other) const override;
  int32_t CompareTo(const IFillStyle& other) const override;
  int32_t GetHashCode() const override;

 private:
  TNullableRelativeRect tile_rect_;
  bool rotate_with_shape_;
  TFlipMode flip_;
  std::vector<TDrawingGradientStop> stops_;
  std::unique_ptr<TDrawingGradientDef> def_;
};

// Needed before the class because TBlip::Clone returns the pointer alias.
class TBlip;
using IBlipPtr = std::shared_ptr<const TBlip>;

// A picture with its bytes, names and list of transforms. There are no setters, so several fills
// can point to one TBlip without seeing changes.
class TBlip {
 public:
  // The optional keeps a missing list of transforms apart from an empty one, so a reader of
  // Get_Transforms must test has_value before using the list.
  TBlip(TBlipCompression state, TBytes data, UnicodeString file_name, UnicodeString content_type,
        std::optional<std::vector<UnicodeString>> transforms = std::nullopt, int32_t bstore_pos = -1);
  // Copies the whole object through its copy constructor. Copying the IBlipPtr instead shares the
  // one object, which is what TBlipFill::Clone does.
  IBlipPtr Clone() const { return std::make_shared<TBlip>(*this); }
  TBlipCompression Get_CompressionState() const { return state_; }
  const TBytes& Get_PictureData() const { return data_; }
  const std::optional<std::vector<UnicodeString>>& Get_Transforms() const { return transforms_; }
  const UnicodeString& Get_ImageFileName() const { return file_name_; }
  const UnicodeString& Get_ContentType() const { return content_type_; }
  int32_t Get_BStorePos() const { return bstore_pos_; }
  // The store position takes no part.
  bool Equals(const TBlip& other) const;
  int32_t CompareTo(const TBlip& other) const;
  int32_t GetHashCode() const;

 private:
  TBlipCompression state_;
  TBytes data_;
  UnicodeString file_name_, content_type_;
  std::optional<std::vector<UnicodeString>> transforms_;
  int32_t bstore_pos_;
};

IBlipPtr TBlip_Create(TBlipCompression state, const TBytes& data, const UnicodeString& file_name,
                      const UnicodeString& content_type,
                      const std::optional<std::vector<UnicodeString>>& transforms = std::nullopt,
                      int32_t bstore_pos = -1);

// How a picture fills its shape. Modes are immutable; equal modes are one object.
class TBlipFillMode {
 public:
  virtual ~TBlipFillMode() = default;
  virtual int32_t CompareTo(const TBlipFillMode&) const { return 0; }
  // Compares addresses. This works as value equality only while equal modes are one object: a
  // second TBlipFillTile constructed on its own with the same numbers would be unequal to the
  // first.
  bool Equals(const TBlipFillMode& other) const { return this == &other; }
  int32_t GetHashCode() const;
};
using TBlipFillModePtr = std::shared_ptr<const TBlipFillMode>;

// Repeats the picture, placed by an alignment, a flip, two offsets and two scales. The fields are
// public, but a TBlipFillModePtr points to const, so a shared mode cannot be altered through it.
class TBlipFillTile : public TBlipFillMode {
 public:
  TBlipFillTile(TDrawingRectAlign align, TFlipMode flip, TDrawingCoordinate tx, TDrawingCoordinate ty, double sx, double sy)
      : Align(align), Flip(flip), Tx(tx), Ty(ty), Sx(sx), Sy(sy) {}
  int32_t CompareTo(const TBlipFillMode& other) const override;
  TDrawingRectAlign Align;
  TFlipMode Flip;
  TDrawingCoordinate Tx, Ty;
  double Sx, Sy;
};

// Fits the picture to a rectangle given relative to the shape.
class TBlipFillStretch : public TBlipFillMode {
 public:
  explicit TBlipFillStretch(const TDrawingRelativeRect& fill_rect) : FillRect(fill_rect) {}
  int32_t CompareTo(const TBlipFillMode& other) const override;
  TDrawingRelativeRect FillRect;
};

// Picture fill. It has no colour to replace, so the inherited ReplacePhClr returns a plain copy.
class TBlipFill : public TFillStyle {
 public:
  TBlipFill(int32_t dpi, bool rotate_with_shape, const IBlipPtr& blip, TNullableRelativeRect source_rect,
            TBlipFillModePtr fill_mode);
  int32_t Get_Dpi() const { return dpi_; }
  bool Get_RotateWithShape() const { return rotate_with_shape_; }
  const IBlipPtr& Get_Blip() const { return blip_; }
  const TNullableRelativeRect& Get_SourceRect() const { return source_rect_; }
  const TBlipFillMode* Get_FillMode() const { return fill_mode_.get(); }
  // Leaves the fill without its mode.
  TBlipFillModePtr ReleaseFillMode() { return std::move(fill_mode_); }
  // The copy points to the same TBlip and the same mode object. Sharing the mode matters, because
  // TBlipFillMode::Equals compares addresses and a duplicated mode would make the copy differ from
  // its source.
  IFillStylePtr Clone() const override { return std::make_shared<TBlipFill>(*this); }
  bool Equals(const IFillStyle& other) const override;
  int32_t CompareTo(const IFillStyle& other) const override;
  int32_t GetHashCode() const override;

 private:
  int32_t dpi_;
  bool rotate_with_shape_;
  IBlipPtr blip_;
  TNullableRelativeRect source_rect_;
  TBlipFillModePtr fill_mode_;
};

// Two colours and a pattern number. The constructor takes the number between the colours, while
// the fields hold both colours first. It stores the number as given, so keeping to the range noted
// at the field is up to the caller.
class TPatternFill : public TFillStyle {
 public:
  TPatternFill(const TDrawingColor& fg, int32_t pattern, const TDrawingColor& bg)
      : TFillStyle(TFillStyleType::PatternFill), fg_(fg), bg_(bg), pattern_(pattern) {}
  const TDrawingColor& Get_FgColor() const { return fg_; }
  const TDrawingColor& Get_BgColor() const { return bg_; }
  int32_t Get_Pattern() const { return pattern_; }
  IFillStylePtr Clone() const override { return std::make_shared<TPatternFill>(*this); }
  IFillStylePtr ReplacePhClr(const TDrawingColor& color) const override;
  bool Equals(const IFillStyle& other) const override;
  int32_t CompareTo(const IFillStyle& other) const override;
  int32_t GetHashCode() const override;

 private:
  TDrawingColor fg_, bg_;
  int32_t pattern_;  // 0 to 53
};

class TGroupFill : public TFillStyle {
 public:
  TGroupFill() : TFillStyle(TFillStyleType::GroupFill) {}
  IFillStylePtr Clone() const override { return std::make_shared<TGroupFill>(); }
  bool Equals(const IFillStyle& other) const override;
  int32_t CompareTo(const IFillStyle& other) const override;
};

std::shared_ptr<const TNoFill> TNoFill_Create();
std::shared_ptr<const TSolidFill> TSolidFill_Create(const TDrawingColor& color);
// Takes over the gradient shape: the caller passes it with std::move and its own pointer is empty
// afterwards. The stops and the rectangle come by reference and stay with the caller.
std::shared_ptr<const TGradientFill> TGradientFill_Create(const TNullableRelativeRect& tile_rect, bool rotate_with_shape,
                                                          TFlipMode flip, const std::vector<TDrawingGradientStop>& stops,
                                                          std::unique_ptr<TDrawingGradientDef> def);
std::shared_ptr<const TBlipFill> TBlipFill_Create(int32_t dpi, bool rotate_with_shape, const IBlipPtr& blip,
                                                  const TNullableRelativeRect& source_rect, TBlipFillModePtr fill_mode);
std::shared_ptr<const TPatternFill> TPatternFill_Create(const TDrawingColor& fg, int32_t pattern, const TDrawingColor& bg);
std::shared_ptr<const TGroupFill> TGroupFill_Create();

}  // namespace vl::xls
