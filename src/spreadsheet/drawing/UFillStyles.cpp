/*
 * Implements equality, ordering, hashing and colour substitution for the fill styles of drawings,
 * along with the gradients, stops and blips they are built from. Comparisons first cast the other
 * object to their own class, then go through the fields, and the fills finish with the kind
 * comparison of TFillStyle. Hashes start from the same kind and mix in the hashes of the parts.
 * ReplacePhClr builds a new fill and leaves the current one unchanged, and the factory functions
 * at the end return shared pointers to const fills.
 */
#include "UFillStyles.h"

#include <cmath>

#include "HashCoder.h"
#include "WbStrings.h"
#include "WbConvert.h"
#include "WbMessages.h"
#include "WbUtils.h"

namespace vl::xls {

namespace {

// The pointer form of dynamic_cast gives null for another class instead of throwing, so callers
// can test the type and get the typed object in one step.
template <typename T>
const T* As(const IFillStyle& other) {
  return dynamic_cast<const T*>(&other);
}

// std::less gives a total order even for unrelated pointers, which the built-in < does not
// guarantee.
int32_t CompareOrder(const void* a, const void* b) {
  if (a == b) return 0;
  return std::less<const void*>()(a, b) ? -1 : 1;
}

int32_t IdentityHash(const void* object) {
  return THashCoder::Of(static_cast<int64_t>(reinterpret_cast<uintptr_t>(object)));
}

}  // namespace

// With a null on either side the pointers themselves are compared, so two nulls are equal and a
// null never equals a fill. Past that test both can be dereferenced.
bool EqualFills(const IFillStylePtr& a, const IFillStylePtr& b) {
  if (!a || !b) return a == b;
  return a->Equals(*b);
}

// Orders by the numeric value of the kind alone; derived classes compare their own fields before
// falling back on this.
int32_t TFillStyle::CompareTo(const IFillStyle& other) const {
  return CompareToValues(static_cast<int32_t>(kind_), static_cast<int32_t>(other.Get_FillStyleType()));
}

int32_t TFillStyle::THashBase() const { return THashCoder::Combine({static_cast<int32_t>(kind_)}); }

bool TNoFill::Equals(const IFillStyle& other) const { return As<TNoFill>(other) && TFillStyle::Equals(other); }

int32_t TNoFill::CompareTo(const IFillStyle& other) const {
  return As<TNoFill>(other) ? TFillStyle::CompareTo(other) : -1;
}

// The substitution is left to the colour itself; the result is a separate fill, so others sharing
// this one see no change.
IFillStylePtr TSolidFill::ReplacePhClr(const TDrawingColor& color) const {
  return std::make_shared<TSolidFill>(color_.ReplacePhClr(color));
}

bool TSolidFill::Equals(const IFillStyle& other) const {
  const auto* fill = As<TSolidFill>(other);
  return fill && TFillStyle::Equals(other) && fill->color_ == color_;
}

// The colour decides first. Any nonzero result is returned at once, so the kind matters only
// between equal colours.
int32_t TSolidFill::CompareTo(const IFillStyle& other) const {
  const auto* fill = As<TSolidFill>(other);
  if (!fill) return -1;
  if (int32_t r = color_.CompareTo(fill->color_)) return r;
  return TFillStyle::CompareTo(other);
}

int32_t TSolidFill::GetHashCode() const { return THashCoder::Combine({THashBase(), color_.GetHashCode()}); }

// Going through the setter applies the range check, so an invalid position raises before a stop is
// returned.
TDrawingGradientStop TDrawingGradientStop::Create(double position, const TDrawingColor& color) {
  TDrawingGradientStop stop;
  stop.Set_Position(position);
  stop.Color = color;
  return stop;
}

void TDrawingGradientStop::Set_Position(double position) {
  // Written as a negated range test so that NaN, for which every ordered comparison is false, is
  // rejected too. Both 0 and 1 are accepted, while 1.5 raises the error.
  if (!(position >= 0 && position <= 1))
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {u"Position", position, 0, 1});
  Position = position;
}

int32_t TDrawingGradientStop::CompareTo(const TDrawingGradientStop& other) const {
  if (int32_t r = CompareToValues(Position, other.Position)) return r;
  return Color.CompareTo(other.Color);
}

// Rounding maps a position between 0 and 1 to either 0 or 1, so 0.1 and 0.3 add the same value.
// Equal stops still hash alike, and Equals has to separate the collisions.
int32_t TDrawingGradientStop::GetHashCode() const {
  return THashCoder::Combine({static_cast<int32_t>(std::nearbyint(Position)), Color.GetHashCode()});
}

int32_t TDrawingLinearGradient::CompareTo(const TDrawingGradientDef& other) const {
  const auto* def = dynamic_cast<const TDrawingLinearGradient*>(&other);
  if (!def) return -1;
  if (int32_t r = CompareToValues(Angle, def->Angle)) return r;
  return CompareToValues(Scaled, def->Scaled);
}

bool TDrawingLinearGradient::Equals(const TDrawingGradientDef& other) const {
  const auto* def = dynamic_cast<const TDrawingLinearGradient*>(&other);
  return def && def->Angle == Angle && def->Scaled == Scaled;
}

int32_t TDrawingLinearGradient::GetHashCode() const { return THashCoder::Combine({THashCoder::Of(Angle), Scaled}); }

// The fill rectangle takes precedence; the path kind only orders gradients whose rectangles
// compare equal.
int32_t TDrawingPathGradient::CompareTo(const TDrawingGradientDef& other) const {
  const auto* def = dynamic_cast<const TDrawingPathGradient*>(&other);
  if (!def) return -1;
  if (int32_t r = CompareRelativeRects(FillToRect, def->FillToRect)) return r;
  return CompareToValues(static_cast<int32_t>(Path), static_cast<int32_t>(def->Path));
}

bool TDrawingPathGradient::Equals(const TDrawingGradientDef& other) const {
  const auto* def = dynamic_cast<const TDrawingPathGradient*>(&other);
  return def && def->FillToRect == FillToRect && def->Path == Path;
}

int32_t TDrawingPathGradient::GetHashCode() const {
  return THashCoder::Combine({HashRelativeRect(FillToRect), static_cast<int32_t>(Path)});
}

TGradientFill::TGradientFill(TNullableRelativeRect tile_rect, bool rotate_with_shape, TFlipMode flip,
                             std::vector<TDrawingGradientStop> stops, std::unique_ptr<TDrawingGradientDef> def)
    : TFillStyle(TFillStyleType::GradientFill), tile_rect_(tile_rect), rotate_with_shape_(rotate_with_shape),
      flip_(flip), stops_(std::move(stops)), def_(std::move(def)) {}

IFillStylePtr TGradientFill::Clone() const {
  // def_ is held by a unique_ptr and cannot be shared, so the copy needs its own clone; a fill
  // without a definition passes null on.
  return std::make_shared<TGradientFill>(tile_rect_, rotate_with_shape_, flip_, stops_, def_ ? def_->Clone() : nullptr);
}

IFillStylePtr TGradientFill::ReplacePhClr(const TDrawingColor& color) const {
  // Works on a copy of the stops: only their colours change, while positions and order carry over.
  std::vector<TDrawingGradientStop> stops = stops_;
  for (TDrawingGradientStop& stop : stops) stop.Color = stop.Color.ReplacePhClr(color);
  return std::make_shared<TGradientFill>(tile_rect_, rotate_with_shape_, flip_, std::move(stops),
                                         def_ ? def_->Clone() : nullptr);
}

bool TGradientFill::Equals(const IFillStyle& other) const {
  const auto* fill = As<TGradientFill>(other);
  if (!fill || !TFillStyle::Equals(other) || fill->tile_rect_ != tile_rect_ ||
      fill->rotate_with_shape_ != rotate_with_shape_ || fill->flip_ != flip_ || fill->stops_.size() != stops_.size())
    return false;
  // The sizes were found equal above, so one index is valid for both lists. Stops are matched by
  // position, which means the same stops in another order make a different fill.
  for (size_t i = 0; i < stops_.size(); ++i)
    if (!stops_[i].Equals(fill->stops_[i])) return false;
  if (!def_ || !fill->def_) return !def_ && !fill->def_;
  return def_->Equals(*fill->def_);
}

int32_t TGradientFill::CompareTo(const IFillStyle& other) const {
  const auto* fill = As<TGradientFill>(other);
  if (!fill) return -1;
  if (int32_t r = CompareRelativeRects(tile_rect_, fill->tile_rect_)) return r;
  if (int32_t r = CompareToValues(rotate_with_shape_, fill->rotate_with_shape_)) return r;
  if (int32_t r = CompareToValues(static_cast<int32_t>(flip_), static_cast<int32_t>(fill->flip_))) return r;
  // The number of stops is compared before their contents, so a fill with two stops sorts before
  // one with three whatever the colours. It also keeps the indexing below within both lists.
  if (int32_t r = CompareToValues(static_cast<int64_t>(stops_.size()), static_cast<int64_t>(fill->stops_.size())))
    return r;
  for (size_t i = 0; i < stops_.size(); ++i)
    if (int32_t r = stops_[i].CompareTo(fill->stops_[i])) return r;
  // A missing definition sorts before a present one, and two missing ones count as equal here.
  if (!def_ || !fill->def_) {
    if (def_ || fill->def_) return def_ ? 1 : -1;
  } else if (int32_t r = def_->CompareTo(*fill->def_)) {
    return r;
  }
  return TFillStyle::CompareTo(other);
}

int32_t TGradientFill::GetHashCode() const {
  int32_t stops = 0;
  // XOR ignores order, and two stops with the same hash cancel out. That only adds collisions,
  // since equal fills have equal stop lists and so the same result.
  for (const TDrawingGradientStop& stop : stops_) stops ^= stop.GetHashCode();
  return THashCoder::Combine({THashBase(), HashRelativeRect(tile_rect_), rotate_with_shape_,
                              static_cast<int32_t>(flip_), stops, def_ ? def_->GetHashCode() : 0});
}

TBlip::TBlip(TBlipCompression state, TBytes data, UnicodeString file_name, UnicodeString content_type,
             std::optional<std::vector<UnicodeString>> transforms, int32_t bstore_pos)
    : state_(state), data_(std::move(data)), file_name_(std::move(file_name)), content_type_(std::move(content_type)),
      transforms_(std::move(transforms)), bstore_pos_(bstore_pos) {}

// bstore_pos_ takes no part in equality, ordering or hashing: the same picture at two store
// positions counts as one.
bool TBlip::Equals(const TBlip& other) const {
  return state_ == other.state_ && data_ == other.data_ && file_name_ == other.file_name_ &&
         content_type_ == other.content_type_ && transforms_ == other.transforms_;
}

// Cheaper state comes first, then the picture bytes, the two names and the transforms. An absent
// transform list is passed as a null pointer, which keeps it distinct from a present but empty
// one.
int32_t TBlip::CompareTo(const TBlip& other) const {
  if (int32_t r = CompareToValues(static_cast<int32_t>(state_), static_cast<int32_t>(other.state_))) return r;
  if (int32_t r = WbUtils::CompareArray(&data_, &other.data_)) return r;
  if (int32_t r = String_Compare(file_name_, other.file_name_, 0)) return r;
  if (int32_t r = String_Compare(content_type_, other.content_type_, 0)) return r;
  return WbUtils::CompareArray(transforms_ ? &*transforms_ : nullptr, other.transforms_ ? &*other.transforms_ : nullptr);
}

// The picture bytes and transforms each contribute a constant 0, so hashing never walks the image
// data. Blips differing only there collide and are told apart by Equals.
int32_t TBlip::GetHashCode() const {
  return THashCoder::Combine(
      {static_cast<int32_t>(state_), 0, THashCoder::Of(file_name_), THashCoder::Of(content_type_), 0});
}

IBlipPtr TBlip_Create(TBlipCompression state, const TBytes& data, const UnicodeString& file_name,
                      const UnicodeString& content_type, const std::optional<std::vector<UnicodeString>>& transforms,
                      int32_t bstore_pos) {
  return std::make_shared<TBlip>(state, data, file_name, content_type, transforms, bstore_pos);
}

int32_t TBlipFillMode::GetHashCode() const { return IdentityHash(this); }

// Alignment and flip outrank the offsets, and the offsets outrank the scales; within each pair the
// x value is compared before the y value.
int32_t TBlipFillTile::CompareTo(const TBlipFillMode& other) const {
  const auto* tile = dynamic_cast<const TBlipFillTile*>(&other);
  if (!tile) return -1;
  if (int32_t r = CompareToValues(static_cast<int32_t>(Align), static_cast<int32_t>(tile->Align))) return r;
  if (int32_t r = CompareToValues(static_cast<int32_t>(Flip), static_cast<int32_t>(tile->Flip))) return r;
  if (int32_t r = Tx.CompareTo(tile->Tx)) return r;
  if (int32_t r = Ty.CompareTo(tile->Ty)) return r;
  if (int32_t r = CompareToValues(Sx, tile->Sx)) return r;
  return CompareToValues(Sy, tile->Sy);
}

int32_t TBlipFillStretch::CompareTo(const TBlipFillMode& other) const {
  const auto* stretch = dynamic_cast<const TBlipFillStretch*>(&other);
  return stretch ? FillRect.CompareTo(stretch->FillRect) : -1;
}

// The fill keeps its own clone of the blip, or null when none is given, whereas the fill mode
// pointer is moved in as it is.
TBlipFill::TBlipFill(int32_t dpi, bool rotate_with_shape, const IBlipPtr& blip, TNullableRelativeRect source_rect,
                     TBlipFillModePtr fill_mode)
    : TFillStyle(TFillStyleType::BlipFill), dpi_(dpi), rotate_with_shape_(rotate_with_shape),
      blip_(blip ? blip->Clone() : nullptr), source_rect_(source_rect), fill_mode_(std::move(fill_mode)) {}

bool TBlipFill::Equals(const IFillStyle& other) const {
  const auto* fill = As<TBlipFill>(other);
  if (!fill || !TFillStyle::Equals(other) || fill->dpi_ != dpi_ || fill->rotate_with_shape_ != rotate_with_shape_ ||
      fill->source_rect_ != source_rect_)
    return false;
  // The nested test lets two absent blips pass on to the fill mode check, while exactly one absent
  // blip makes the fills unequal.
  if (!blip_ || !fill->blip_) {
    if (blip_ || fill->blip_) return false;
  } else if (!blip_->Equals(*fill->blip_)) {
    return false;
  }
  if (!fill_mode_ || !fill->fill_mode_) return !fill_mode_ && !fill->fill_mode_;
  return fill_mode_->Equals(*fill->fill_mode_);
}

int32_t TBlipFill::CompareTo(const IFillStyle& other) const {
  const auto* fill = As<TBlipFill>(other);
  if (!fill) return -1;
  if (int32_t r = CompareToValues(dpi_, fill->dpi_)) return r;
  if (int32_t r = CompareToValues(rotate_with_shape_, fill->rotate_with_shape_)) return r;
  if (blip_) {
    if (!fill->blip_) return 1;
    if (int32_t r = blip_->CompareTo(*fill->blip_)) return r;
  } else if (fill->blip_) {
    return 1;
  }
  if (int32_t r = CompareRelativeRects(source_rect_, fill->source_rect_)) return r;
  if (int32_t r = CompareOrder(fill_mode_.get(), fill->fill_mode_.get())) return r;
  return TFillStyle::CompareTo(other);
}

int32_t TBlipFill::GetHashCode() const {
  return THashCoder::Combine({THashBase(), dpi_, rotate_with_shape_, 0, HashRelativeRect(source_rect_),
                              fill_mode_ ? IdentityHash(fill_mode_.get()) : 0});
}

// Both the foreground and the background may hold the placeholder, so each is substituted; the
// pattern number is carried over.
IFillStylePtr TPatternFill::ReplacePhClr(const TDrawingColor& color) const {
  return std::make_shared<TPatternFill>(fg_.ReplacePhClr(color), pattern_, bg_.ReplacePhClr(color));
}

bool TPatternFill::Equals(const IFillStyle& other) const {
  const auto* fill = As<TPatternFill>(other);
  return fill && TFillStyle::Equals(other) && fill->fg_ == fg_ && fill->bg_ == bg_ && fill->pattern_ == pattern_;
}

// Colours outrank the pattern: two fills with the same pattern but different foregrounds are
// ordered by foreground alone.
int32_t TPatternFill::CompareTo(const IFillStyle& other) const {
  const auto* fill = As<TPatternFill>(other);
  if (!fill) return -1;
  if (int32_t r = fg_.CompareTo(fill->fg_)) return r;
  if (int32_t r = bg_.CompareTo(fill->bg_)) return r;
  if (int32_t r = CompareToValues(pattern_, fill->pattern_)) return r;
  return TFillStyle::CompareTo(other);
}

int32_t TPatternFill::GetHashCode() const {
  return THashCoder::Combine({THashBase(), fg_.GetHashCode(), bg_.GetHashCode(), pattern_});
}

// A group fill has no fields to compare here, so class and kind settle equality.
bool TGroupFill::Equals(const IFillStyle& other) const { return As<TGroupFill>(other) && TFillStyle::Equals(other); }

int32_t TGroupFill::CompareTo(const IFillStyle& other) const {
  return As<TGroupFill>(other) ? TFillStyle::CompareTo(other) : -1;
}

std::shared_ptr<const TNoFill> TNoFill_Create() { return std::make_shared<TNoFill>(); }
std::shared_ptr<const TSolidFill> TSolidFill_Create(const TDrawingColor& color) {
  return std::make_shared<TSolidFill>(color);
}
// The stops are copied from the caller's list, but def is taken over, leaving the caller's pointer
// empty.
std::shared_ptr<const TGradientFill> TGradientFill_Create(const TNullableRelativeRect& tile_rect, bool rotate_with_shape,
                                                          TFlipMode flip, const std::vector<TDrawingGradientStop>& stops,
                                                          std::unique_ptr<TDrawingGradientDef> def) {
  return std::make_shared<TGradientFill>(tile_rect, rotate_with_shape, flip, stops, std::move(def));
}
std::shared_ptr<const TBlipFill> TBlipFill_Create(int32_t dpi, bool rotate_with_shape, const IBlipPtr& blip,
                                                  const TNullableRelativeRect& source_rect, TBlipFillModePtr fill_mode) {
  return std::make_shared<TBlipFill>(dpi, rotate_with_shape, blip, source_rect, std::move(fill_mode));
}
std::shared_ptr<const TPatternFill> TPatternFill_Create(const TDrawingColor& fg, int32_t pattern, const TDrawingColor& bg) {
  return std::make_shared<TPatternFill>(fg, pattern, bg);
}
std::shared_ptr<const TGroupFill> TGroupFill_Create() { return std::make_shared<TGroupFill>(); }

}  // namespace vl::xls
