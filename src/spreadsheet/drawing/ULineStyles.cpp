/*
 * Compares, hashes, copies and builds outline values. CompareTo and Equals walk the same members,
 * but CompareTo orders them one after another and lets the first difference decide. The hash
 * covers fewer members than Equals, which is allowed because equal lines still get equal hashes.
 * The TLineStyle_Create functions hand out shared pointers to const, so a line is not changed
 * through them after it is built.
 */
#include "ULineStyles.h"

#include "HashCoder.h"
#include "WbConvert.h"
#include "WbUtils.h"

namespace vl::xls {

namespace {

// An absent value sorts before any present one, and two absent values are equal. A width of 0
// therefore sorts after no width at all.
template <typename E>
int32_t CompareOptional(const std::optional<E>& a, const std::optional<E>& b) {
  if (a.has_value() != b.has_value()) return a ? 1 : -1;
  if (!a) return 0;
  // Arrows have three parts and bring their own comparison; the other types are integers or enums
  // and are compared by number.
  if constexpr (std::is_same_v<E, TLineArrow>)
    return a->CompareTo(*b);
  else
    return CompareToValues(static_cast<int32_t>(*a), static_cast<int32_t>(*b));
}

// An absent value hashes like the enumerator numbered 0. The two collide, and Equals tells them
// apart.
template <typename E>
int32_t HashOptional(const std::optional<E>& value) {
  return value ? static_cast<int32_t>(*value) : 0;
}

}  // namespace

// Style decides first, then length, then width.
int32_t TLineArrow::CompareTo(const TLineArrow& other) const {
  if (int32_t r = CompareToValues(static_cast<int32_t>(Style), static_cast<int32_t>(other.Style))) return r;
  if (int32_t r = CompareToValues(static_cast<int32_t>(Len), static_cast<int32_t>(other.Len))) return r;
  return CompareToValues(static_cast<int32_t>(Width), static_cast<int32_t>(other.Width));
}

int32_t TLineArrow::GetHashCode() const {
  return THashCoder::Combine({static_cast<int32_t>(Style), static_cast<int32_t>(Len), static_cast<int32_t>(Width)});
}

TLineStyle::TLineStyle(IFillStylePtr fill, std::optional<int32_t> width, std::optional<TPenAlignment> align,
                       std::optional<TLineCap> cap, std::optional<TCompoundLineType> compound,
                       std::optional<TLineDashing> dashing, std::optional<TLineJoin> join,
                       std::optional<TLineArrow> head, std::optional<TLineArrow> tail,
                       std::optional<std::vector<UnicodeString>> extra)
    : fill_(std::move(fill)), width_(width), align_(align), cap_(cap), compound_(compound), dashing_(dashing),
      join_(join), head_(head), tail_(tail), extra_(std::move(extra)) {}

ILineStylePtr TLineStyle::Clone() const {
  auto copy = std::make_shared<TLineStyle>(*this);
  // The copy above shares the fill pointer with this line, so the fill is cloned separately. The
  // pointer is still to a non-const line here, which makes the assignment possible.
  if (fill_) copy->fill_ = fill_->Clone();
  return copy;
}

IFillStylePtr TLineStyle::ReplacePhClr(const TDrawingColor& color) const {
  return fill_ ? fill_->ReplacePhClr(color) : nullptr;
}

bool TLineStyle::Equals(const TLineStyle& other) const {
  // Stands in for a missing extra list, so a line without one equals a line with an empty one.
  const std::vector<UnicodeString> none;
  return width_ == other.width_ && align_ == other.align_ && cap_ == other.cap_ && compound_ == other.compound_ &&
         dashing_ == other.dashing_ && join_ == other.join_ && head_ == other.head_ && tail_ == other.tail_ &&
         EqualFills(fill_, other.fill_) && extra_.value_or(none) == other.extra_.value_or(none);
}

int32_t TLineStyle::CompareTo(const TLineStyle& other) const {
  if (int32_t r = CompareOptional(width_, other.width_)) return r;
  if (int32_t r = CompareOptional(align_, other.align_)) return r;
  if (int32_t r = CompareOptional(cap_, other.cap_)) return r;
  if (int32_t r = CompareOptional(compound_, other.compound_)) return r;
  if (int32_t r = CompareOptional(dashing_, other.dashing_)) return r;
  if (int32_t r = CompareOptional(join_, other.join_)) return r;
  if (int32_t r = CompareOptional(head_, other.head_)) return r;
  if (int32_t r = CompareOptional(tail_, other.tail_)) return r;
  // The fill is compared after the optional members, and the other way round from them: a line
  // with a fill sorts before one without.
  if (fill_) {
    if (!other.fill_) return -1;
    if (int32_t r = fill_->CompareTo(*other.fill_)) return r;
  } else if (other.fill_) {
    return 1;
  }
  return WbUtils::CompareArray(extra_ ? &*extra_ : nullptr, other.extra_ ? &*other.extra_ : nullptr);
}

// Fill and extra list are left out, so lines that differ only there share a hash. A missing arrow
// hashes like a default TLineArrow.
int32_t TLineStyle::GetHashCode() const {
  return THashCoder::Combine({width_.value_or(0), HashOptional(align_), HashOptional(cap_), HashOptional(compound_),
                              HashOptional(dashing_), HashOptional(join_), head_.value_or(TLineArrow{}).GetHashCode(),
                              tail_.value_or(TLineArrow{}).GetHashCode(), 0});
}

// Members not passed stay absent, which Equals and CompareTo distinguish from members given the
// value 0.
ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill) { return std::make_shared<TLineStyle>(fill); }

ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill, int32_t width) {
  return std::make_shared<TLineStyle>(fill, width);
}

// Every optional member becomes present, even where the argument equals a zero enumerator, so the
// result differs from a line that omits them.
ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill, int32_t width, TPenAlignment align, TLineCap cap,
                                TCompoundLineType compound, TLineDashing dashing, TLineJoin join, TLineArrow head,
                                TLineArrow tail) {
  return std::make_shared<TLineStyle>(fill, width, align, cap, compound, dashing, join, head, tail);
}

ILineStylePtr TLineStyle_Create(const IFillStylePtr& fill, int32_t width, TPenAlignment align, TLineCap cap,
                                TCompoundLineType compound, TLineDashing dashing, TLineJoin join, TLineArrow head,
                                TLineArrow tail, const std::vector<UnicodeString>& extra) {
  return std::make_shared<TLineStyle>(fill, width, align, cap, compound, dashing, join, head, tail, extra);
}

bool EqualLines(const ILineStylePtr& a, const ILineStylePtr& b) {
  // With a null on either side the pointers themselves are compared, which gives true only when
  // both are null.
  if (!a || !b) return a == b;
  return a->Equals(*b);
}

}  // namespace vl::xls
