/*
 * Defines the outline value that ILineStylePtr shares as const. There are no setters, so a
 * different outline is made by building a new one, usually through TLineStyle_Create. An empty
 * optional means that the line does not state the property, and no getter puts a default in its
 * place. A new member has to be added to the constructor, Equals and CompareTo together, or lines
 * that differ in it will count as equal.
 */
#pragma once
// DrawingML outlines: the stroke's fill, width, alignment, caps, compound type, dashes, join and
// arrowheads, each optional, as immutable comparable values.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "UFillStyles.h"

namespace vl::xls {

// The numbers of these enums matter: CompareTo and GetHashCode cast them to integers, so
// renumbering changes sort order and hashes.
enum class TPenAlignment : int32_t { Center = 0, Inset = 1 };
enum class TLineCap : int32_t { Flat = 0, Round = 1, Square = 2 };
enum class TCompoundLineType : int32_t { Single = 0, Double = 1, ThickThin = 2, ThinThick = 3, Triple = 4 };
// Numbered on from Solid = 0 up to 10, so a value inserted in the middle shifts those after it.
enum class TLineDashing : int32_t {
  Solid = 0, DashSys, DotSys, DashDotSys, DashDotDotSys, DotGEL, DashGEL, LongDashGEL, DashDotGEL, LongDashDotGEL,
  LongDashDotDotGEL
};
enum class TLineJoin : int32_t { Bevel = 0, Miter = 1, Round = 2 };
enum class TArrowStyle : int32_t { None = 0, Triangle, Stealth, Diamond, Oval, Arrow };
enum class TArrowLen : int32_t { Short = 0, Medium = 1, Long = 2 };
enum class TArrowWidth : int32_t { Narrow = 0, Medium = 1, Wide = 2 };

// A plain value whose three parts all count in comparisons, even when the style is None and no
// arrowhead exists.
struct TLineArrow {
  TArrowStyle Style = TArrowStyle::None;
  TArrowLen Len = TArrowLen::Short;
  TArrowWidth Width = TArrowWidth::Narrow;

  static TLineArrow Create(TArrowStyle style, TArrowLen len, TArrowWidth width) { return {style, len, width}; }
  // Not equal to a default TLineArrow, which has the same style but is Short and Narrow instead of
  // Medium.
  static TLineArrow GetNone() { return {TArrowStyle::None, TArrowLen::Medium, TArrowWidth::Medium}; }
  bool operator==(const TLineArrow&) const = default;
  int32_t CompareTo(const TLineArrow& other) const;
  int32_t GetHashCode() const;
};

// Declared ahead of the class because its own Clone returns the pointer type.
class TLineStyle;
using ILineStylePtr = std::shared_ptr<const TLineStyle>;

class TLineStyle {
 public:
  // Explicit, so a fill pointer does not turn into a line unnoticed. The fill may be null; Clone,
  // ReplacePhClr and CompareTo test for that.
  explicit TLineStyle(IFillStylePtr fill, std::optional<int32_t> width = std::nullopt,
                      std::optional<TPenAlignment> align = std::nullopt, std::optional<TLineCap> cap = std::nullopt,
                      std::optional<TCompoundLineType> compound = std::nullopt,
                      std::optional<TLineDashing> dashing = std::nullopt, std::optional<TLineJoin> join = std::nullopt,
                      std::optional<TLineArrow> head = std::nullopt, std::optional<TLineArrow> tail = std::nullopt,
                      std::optional<std::vector<UnicodeString>> extra = std::nullopt);

  // The new line has its own clone of the fill and its own copy of the extra list.
  ILineStylePtr Clone() const;
  // The stroke's fill with the placeholder colour replaced; none without a fill.
  IFillStylePtr ReplacePhClr(const TDrawingColor& color) const;
  // Negative, zero or positive. Width is compared first, the fill after the arrows and the extra
  // list last.
  int32_t CompareTo(const TLineStyle& other) const;
  bool Equals(const TLineStyle& other) const;
  // Suits hashing together with Equals, not instead of it: the fill and the extra list do not take
  // part.
  int32_t GetHashCode() const;

  const IFillStylePtr& Get_Fill() const { return fill_; }
  // Empty when the line gives no width; a caller that needs a number has to apply
  // TLineStyle_DefaultWidth itself.
  std::optional<int32_t> Get_Width() const { return width_; }
  std::optional<TPenAlignment> Get_PenAlign() const { return align_; }
  std::optional<TLineCap> Get_LineCap() const { return cap_; }
  std::optional<TCompoundLineType> Get_CompoundLineType() const { return compound_; }
  std::optional<TLineDashing> Get_Dashing() const { return dashing_; }
  std::optional<TLineJoin> Get_Join() const { return join_; }
  std::optional<TLineArrow> Get_HeadArrow() const { return head_; }
  std::optional<TLineArrow> Get_TailArrow() const { return tail_; }
  // Refers into the line, so it must not outlive it.
  const std::optional<std::vector<UnicodeString>>& FExtra() const { return extra_; }

 private:
  // The one member held by pointer, hence the one that a plain copy of the line would share.
  IFillStylePtr fill_;
  std::optional<int32_t> width_;
  std::optional<TPenAlignment> align_;
  std::optional<TLineCap> cap_;
  std::optional<TCompoundLineType> compound_;
  std::optional<TLineDashing> dashing_;
  std::optional<TLineJoin> join_;
  std::optional<TLineArrow> head_, tail_;
  // Absent and empty lists are equal to Equals, although the getter shows the difference.
  std::optional<std::vector<UnicodeString>> extra_;
};

// The width of a line that gives none: 0.75 point.
inline constexpr int32_t TLineStyle_DefaultWidth = 9525;

ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill);
ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill, int32_t width);
ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill, int32_t width, TPenAlignment align, TLineCap cap,
                                TCompoundLineType compound, TLineDashing dashing, TLineJoin join, TLineArrow head,
                                TLineArrow tail);
// The extra list is stored as present even when it is empty.
ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill, int32_t width, TPenAlignment align, TLineCap cap,
                                TCompoundLineType compound, TLineDashing dashing, TLineJoin join, TLineArrow head,
                                TLineArrow tail, const std::vector<UnicodeString>& extra);
inline const std::optional<std::vector<UnicodeString>>& TLineStyle_FExtra(const TLineStyle& line) { return line.FExtra(); }

// Null pointers are allowed: two nulls are equal, and a null never equals a line.
bool EqualLines(const ILineStylePtr& a, const ILineStylePtr& b);

}  // namespace vl::xls
