/*
 * Models a shape's geometry as a graph of guides, which are numbers given by formulas over other
 * guides, and evaluates, copies and compares that graph. A caller makes a TGuideEvalKey and asks a
 * guide for its value; the guide asks its formula, the formula asks its argument guides, and each
 * guide caches its result under the key. Paths, handles, connections and the text rectangle hold
 * guides too, so their Clone and Equals pass along one map of copies or one set of matched pairs,
 * which keeps shared guides shared and ends circles.
 */
#include "UShapeDef.h"

#include <atomic>
#include <cmath>
#include <numbers>

#include "KV_SysExceptions.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Bounds the recursion through guides that refer to each other, since each level uses call stack;
// a circle of guides ends here with 0.
constexpr int32_t kMaxDepth = 1024;

// The invariant culture keeps the decimal separator independent of the user's regional settings.
UnicodeString FormatNumber(double value) {
  return Convert::ToString(value, TRegionalSettings::InvariantCulture());
}

bool SameGuide(const IShapeGuidePtr& a, const IShapeGuidePtr& b, TGuideMatch& match) {
  return TShapeGuide::EqualsIntf(a.get(), b.get(), match);
}

// A null guide stays null in the copy, so callers can pass optional guides without a test.
IShapeGuidePtr CloneGuide(const IShapeGuidePtr& guide, TShapeGeom& geometry, TGuideCopies& copies) {
  return guide ? guide->Clone(geometry, copies) : nullptr;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// The atomic counter gives each key an id of its own, starting at 1, so a value cached under an
// earlier key is not taken for a current one. Copies of a key share the spent_ counter and with it
// one budget.
TGuideEvalKey TGuideEvalKey::NewKey() {
  static std::atomic<uint64_t> last{0};
  TGuideEvalKey key;
  key.id_ = ++last;
  key.spent_ = std::make_shared<int64_t>(0);
  return key;
}

// Counts one formula evaluation against the key's budget. False means the budget is used up or the
// key has no counter, and the formula then yields 0.
bool TGuideEvalKey::Spend() const {
  if (!spent_ || *spent_ >= kBudget) return false;
  ++*spent_;
  return true;
}

// Starts a map of its own, so guides shared between two separate calls are copied twice. To keep
// them shared, pass one map to the other overload.
IShapeGuidePtr IShapeGuide::Clone(TShapeGeom& geometry) const {
  TGuideCopies copies;
  return Clone(geometry, copies);
}

TShapeGuide::TShapeGuide(UnicodeString name, std::unique_ptr<TShapeFormula> formula)
    : name_(std::move(name)), formula_(std::move(formula)) {}

TShapeGuide::~TShapeGuide() = default;

// The cached value stays: a key used before the change still returns the old result, and a new key
// sees the new formula.
void TShapeGuide::SetFmla(std::unique_ptr<TShapeFormula> formula) { formula_ = std::move(formula); }

// The cache holds one value, that of the last key. The rectangle is not part of the test, so one
// key must go with one rectangle; a different rectangle needs a new key. A guide without a formula
// is 0.
double TShapeGuide::Value(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  if (key.Id() == cache_key_) return cached_;
  TShapeFormula* formula = Fmla();
  const double value = formula ? formula->GetValue(depth, rect, key) : 0;
  SetCachedValue(key, value);
  return value;
}

// Scales a length from path units to the shape and then converts EMU to points, 12700 to the
// point. With v = 50, path_size = 100 and size = 254000, the length is 127000 EMU or 10 points. A
// path_size of 0 means the value is in EMU already.
double TShapeGuide::AbsValueInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double size,
                                     double path_size) {
  double v = Value(0, rect, key);
  if (path_size != 0) v = size * v / path_size;
  return v / 12700;
}

// Unlike AbsValueInPoints this is a position, so the rectangle's left edge is added after scaling.
// With Left = 12700, a width of 127000, path_width = 100 and v = 50, the result is (12700 + 63500)
// / 12700 = 6 points.
double TShapeGuide::XInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double path_width) {
  double v = Value(0, rect, key);
  if (path_width != 0) v = rect.Get_Width() * v / path_width;
  return (rect.Left + v) / 12700;
}

double TShapeGuide::YInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double path_height) {
  double v = Value(0, rect, key);
  if (path_height != 0) v = rect.Get_Height() * v / path_height;
  return (rect.Top + v) / 12700;
}

// An unnamed guide is written as its number. It is evaluated over a default rectangle with a new
// key, which also replaces whatever value the guide had cached.
UnicodeString TShapeGuide::NameOrValue() {
  if (!name_.empty()) return name_;
  return FormatNumber(Value(0, TDrawingRelativeRect{}, TGuideEvalKey::NewKey()));
}

// A named guide that the new geometry already holds is used instead of a copy, which ties formulas
// to the guides in the new lists. Presets are left out of that search, so a preset guide gets a
// copy of its own.
IShapeGuidePtr TShapeGuide::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  if (!name_.empty())
    if (IShapeGuidePtr target = geometry.FindGuide(name_, false)) return target;
  // Only guides over other guides can be shared within a graph or stand in a circle.
  if (!HasArguments()) return std::make_shared<TShapeGuide>(name_, Fmla() ? Fmla()->Clone(geometry, copies) : nullptr);
  // A guide reached a second time through another formula gets the copy made the first time.
  if (auto it = copies.find(this); it != copies.end()) return it->second;
  auto copy = std::make_shared<TShapeGuide>(name_, nullptr);
  // The copy is entered before its formula is cloned. With a over b and b over a, cloning b's
  // arguments finds a's copy here; entered later, the recursion would not end.
  copies[this] = copy;
  copy->SetFmla(Fmla()->Clone(geometry, copies));
  return copy;
}

bool TShapeGuide::HasArguments() const { return dynamic_cast<const T1ArgShapeFormula*>(Fmla()) != nullptr; }

void TShapeGuide::SetCachedValue(const TGuideEvalKey& key, double value) {
  cache_key_ = key.Id();
  cached_ = value;
}

UnicodeString TShapeGuide::ToString() const {
  return u"[" + name_ + u": (" + (Fmla() ? Fmla()->ToString() : UnicodeString()) + u")] ";
}

// Names must match first, then formulas.
bool TShapeGuide::Equals(const IShapeGuide& other, TGuideMatch& match) const {
  const auto* guide = dynamic_cast<const TShapeGuide*>(&other);
  if (!guide || guide->name_ != name_) return false;
  // A pair already in match is taken as equal: it is either still being compared further up, which
  // ends a circle, or was compared before. This does not hide a difference, because one mismatch
  // anywhere makes the whole comparison false.
  if (this == guide || (HasArguments() && !match.insert({this, guide}).second)) return true;
  const TShapeFormula *formula = Fmla(), *other_formula = guide->Fmla();
  // Two guides without formulas are equal; one with and one without are not.
  if (!formula || !other_formula) return !formula && !other_formula;
  return formula->Equals(*other_formula, match);
}

bool TShapeGuide::EqualsIntf(const IShapeGuide* a, const IShapeGuide* b, TGuideMatch& match) {
  if (!a || !b) return a == b;
  return a->Equals(*b, match);
}

bool TShapeGuide::EqualsIntf(const IShapeGuide* a, const IShapeGuide* b) {
  TGuideMatch match;
  return EqualsIntf(a, b, match);
}

IShapeGuidePtr TShapeGuide_Create(const UnicodeString& name, std::unique_ptr<TShapeFormula> formula) {
  return std::make_shared<TShapeGuide>(name, std::move(formula));
}

namespace {

// An unnamed constant guide holding its formula in place: a freeform has two of them for every point,
// and a block of their own for each formula doubled the allocations, and the freed blocks the allocator
// merges, of a large freeform.
class TShapeConstGuide : public TShapeGuide {
 public:
  explicit TShapeConstGuide(double value) : TShapeGuide(UnicodeString(), nullptr), value_(value) {}
  using TShapeGuide::Clone;
  // Returns the formula in place until SetFmla is called. Since this method is const and hands out
  // a pointer that can be written through, value_ is mutable.
  TShapeFormula* Fmla() const override { return replaced_ ? TShapeGuide::Fmla() : &value_; }
  // From here on the guide acts as a plain TShapeGuide, even when the new formula is null; value_
  // is no longer consulted.
  void SetFmla(std::unique_ptr<TShapeFormula> formula) override {
    replaced_ = true;
    TShapeGuide::SetFmla(std::move(formula));
  }
  // The constant is unnamed and has no arguments, so neither the geometry nor the map is needed. A
  // constant shared by two owners becomes two guides.
  IShapeGuidePtr Clone(TShapeGeom& geometry, TGuideCopies& copies) const override {
    return replaced_ ? TShapeGuide::Clone(geometry, copies) : std::make_shared<TShapeConstGuide>(value_.Get_Value());
  }
  // Still the constant it was made as.
  bool AsConstant(double& value) const {
    if (replaced_) return false;
    value = value_.Get_Value();
    return true;
  }

 private:
  mutable TShapeVal value_;
  bool replaced_ = false;
};

// The null test comes first because typeid on a null pointer's target throws. The exact type match
// is what allows the static_cast.
bool AsConstant(const IShapeGuidePtr& guide, double& value) {
  const auto* raw = guide.get();
  return raw && typeid(*raw) == typeid(TShapeConstGuide) && static_cast<const TShapeConstGuide&>(*raw).AsConstant(value);
}

// As TShapeGuide::Equals compares a guide with an unnamed constant guide.
bool EqualsConstant(const IShapeGuidePtr& guide, double value) {
  const auto* named = dynamic_cast<const TShapeGuide*>(guide.get());
  if (!named || !named->Name().empty()) return false;
  const auto* formula = dynamic_cast<const TShapeVal*>(named->Fmla());
  return formula && formula->Get_Value() == value;
}

}  // namespace

IShapeGuidePtr TShapeGuide_Const(double value) { return std::make_shared<TShapeConstGuide>(value); }

// A constant guide that nobody else holds is stored as a bare number and its object is released.
// With a use count above 1 the guide is kept, since another owner could still give it a new
// formula and this point has to follow.
TShapePointGuide& TShapePointGuide::operator=(IShapeGuidePtr guide) {
  double value = 0;
  if (guide.use_count() == 1 && AsConstant(guide, value))
    guide_ = value;
  else
    guide_ = std::move(guide);
  return *this;
}

// Makes the guide on first request and keeps it in place of the number, so later calls return the
// same object and a formula set on it takes effect. The method is const but changes guide_; the
// reference stays meaningful only until the next assignment.
const IShapeGuidePtr& TShapePointGuide::Guide() const {
  if (IsConstant()) guide_ = TShapeGuide_Const(std::get<double>(guide_));
  return std::get<IShapeGuidePtr>(guide_);
}

UnicodeString TShapePointGuide::NameOrValue() const {
  if (IsConstant()) return FormatNumber(std::get<double>(guide_));
  const IShapeGuidePtr& guide = std::get<IShapeGuidePtr>(guide_);
  return guide ? guide->NameOrValue() : UnicodeString();
}

// A guide that is still a constant becomes a bare number in the copy, even if it is shared here,
// so points whose guides were once asked for shrink again when cloned.
TShapePointGuide TShapePointGuide::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  TShapePointGuide copy;
  double value = 0;
  if (IsConstant())
    copy.guide_ = guide_;
  else if (const IShapeGuidePtr& guide = std::get<IShapeGuidePtr>(guide_); AsConstant(guide, value))
    copy.guide_ = value;
  else
    copy.guide_ = CloneGuide(guide, geometry, copies);
  return copy;
}

// A point may hold the same constant as a number or as a guide, depending on whether Guide was
// called. The mixed cases compare by value, so the form does not matter.
bool TShapePointGuide::Equals(const TShapePointGuide& other, TGuideMatch& match) const {
  if (this == &other) return true;
  const double* value = std::get_if<double>(&guide_);
  const double* other_value = std::get_if<double>(&other.guide_);
  if (value && other_value) return *value == *other_value;
  if (value) return EqualsConstant(std::get<IShapeGuidePtr>(other.guide_), *value);
  if (other_value) return EqualsConstant(std::get<IShapeGuidePtr>(guide_), *other_value);
  return SameGuide(std::get<IShapeGuidePtr>(guide_), std::get<IShapeGuidePtr>(other.guide_), match);
}

// Every guide, null and unnamed ones included, keeps its place in the list, but only named ones
// can be found. When a name is added twice, the list has both entries and Find returns the later
// one.
void TShapeGuideList::Add(const IShapeGuidePtr& guide) {
  guides_.push_back(guide);
  if (guide && !guide->Name().empty()) named_[guide->Name()] = guide;
}

IShapeGuidePtr TShapeGuideList::Find(const UnicodeString& name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : it->second;
}

const IShapeGuidePtr& TShapeGuideList::Get_Item(int32_t index) const {
  if (index < 0 || index >= Get_Count()) throw ERangeError(u"List index out of bounds");
  return guides_[static_cast<size_t>(index)];
}

// Compares position by position, so the same guides in another order are not equal.
bool TShapeGuideList::Equals(const TShapeGuideList& other, TGuideMatch& match) const {
  if (guides_.size() != other.guides_.size()) return false;
  for (size_t i = 0; i < guides_.size(); ++i)
    if (!SameGuide(guides_[i], other.guides_[i], match)) return false;
  return true;
}

// All formula evaluation passes through here. The depth limits one chain of guides and the budget
// limits the total work under a key; past either limit the result is 0, not an error. At depth
// 1024 the formula is still evaluated, at 1025 it is not.
double TShapeFormula::GetValue(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  if (depth > kMaxDepth || !key.Spend()) return 0;
  return InternalVal(depth + 1, rect, key);
}

bool TShapeFormula::Equals(const TShapeFormula& other) const {
  TGuideMatch match;
  return Equals(other, match);
}

// Angles are in 60000ths of a degree: 5400000 is 90 degrees and gives pi / 2. Angle60000 is the
// inverse.
double TShapeFormula::AngleRad(double a) { return a / 180 * std::numbers::pi / 60000; }
double TShapeFormula::Angle60000(double r) { return r * 180 / std::numbers::pi * 60000; }

// Named arguments appear by name and unnamed ones as numbers, separated by spaces, as in "w 1 2"
// for a guide w and the constants 1 and 2.
UnicodeString T1ArgShapeFormula::XlsxArgs() const {
  UnicodeString text;
  for (const IShapeGuidePtr& arg : args_) {
    if (!text.empty()) text += u' ';
    text += arg->NameOrValue();
  }
  return text;
}

UnicodeString T1ArgShapeFormula::ToString() const {
  UnicodeString text = u"{";
  for (size_t i = 0; i < args_.size(); ++i) text += (i ? u", " : u"") + args_[i]->ToString();
  return text + u"}";
}

// Operators compare their class as well: "*/ a b c" and "+- a b c" are different formulas.
bool T1ArgShapeFormula::Equals(const TShapeFormula& other, TGuideMatch& match) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& formula = static_cast<const T1ArgShapeFormula&>(other);
  if (formula.args_.size() != args_.size()) return false;
  for (size_t i = 0; i < args_.size(); ++i)
    if (!SameGuide(args_[i], formula.args_[i], match)) return false;
  return true;
}

// Handing the same map to each argument keeps an argument used twice a single guide in the copy.
// Null arguments keep their position, because the operators address arguments by index.
std::vector<IShapeGuidePtr> T1ArgShapeFormula::CloneArgs(TShapeGeom& geometry, TGuideCopies& copies) const {
  std::vector<IShapeGuidePtr> args;
  args.reserve(args_.size());
  for (const IShapeGuidePtr& arg : args_) args.push_back(CloneGuide(arg, geometry, copies));
  return args;
}

// The depth passed on was already raised by GetValue, so the operators do not add to it
// themselves.
#define VL_ARG(i) Arg(i, depth, rect, key)
// For 200000, 50 and 100 the result is 100000. The division is in floating point, so a zero
// divisor gives infinity or NaN and no exception.
double TShapeMulDiv::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  return VL_ARG(0) * VL_ARG(1) / VL_ARG(2);
}
double TShapeAddSub::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  return VL_ARG(0) + VL_ARG(1) - VL_ARG(2);
}
double TShapeAddDiv::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  return (VL_ARG(0) + VL_ARG(1)) / VL_ARG(2);
}
// Only the chosen branch is evaluated, so the other one costs no budget. A condition of exactly 0
// takes the last argument.
double TShapeIfElse::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  return VL_ARG(0) > 0 ? VL_ARG(1) : VL_ARG(2);
}
double TShapeAbs::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  return std::fabs(VL_ARG(0));
}
// The first argument is x and the second y, the reverse of atan2's order. Equal positive values
// give 45 degrees, returned as 2700000.
double TShapeArcTan::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0);
  return Angle60000(std::atan2(VL_ARG(1), x));
}
// Scales the first argument by the cosine of the angle whose sides are the second and third: 10, 3
// and 4 give 10 * 3/5 = 6.
double TShapeCosArcTan::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0), y = VL_ARG(1);
  return x * std::cos(std::atan2(VL_ARG(2), y));
}
// The second argument is an angle in 60000ths of a degree: 100 and 3600000 (60 degrees) give 50.
double TShapeCos::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0);
  return x * std::cos(AngleRad(VL_ARG(1)));
}
double TShapeMax::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0), y = VL_ARG(1);
  return x > y ? x : y;
}
double TShapeMin::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0), y = VL_ARG(1);
  return x < y ? x : y;
}
// The length of a vector with three components, not a remainder: 2, 3 and 6 give 7.
double TShapeMod::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0), y = VL_ARG(1), z = VL_ARG(2);
  return std::sqrt(x * x + y * y + z * z);
}
// Keeps the middle argument between the first and the last: 0, 70 and 50 give 50. The lower limit
// is tested first, so it wins when the limits are crossed.
double TShapePin::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0), y = VL_ARG(1), z = VL_ARG(2);
  if (y < x) return x;
  return y > z ? z : y;
}
// The sine counterpart of TShapeCosArcTan: 10, 3 and 4 give 10 * 4/5 = 8.
double TShapeSinArcTan::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0), y = VL_ARG(1);
  return x * std::sin(std::atan2(VL_ARG(2), y));
}
double TShapeSin::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0);
  return x * std::sin(AngleRad(VL_ARG(1)));
}
// A negative argument gives NaN, which then passes through the formulas built on it.
double TShapeSqrt::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  return std::sqrt(VL_ARG(0));
}
double TShapeTan::InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) {
  const double x = VL_ARG(0);
  return x * std::tan(AngleRad(VL_ARG(1)));
}
#undef VL_ARG

UnicodeString TShapeVal::XlsxArgs() const { return FormatNumber(value_); }

bool TShapeVal::Equals(const TShapeFormula& other, TGuideMatch&) const {
  const auto* val = dynamic_cast<const TShapeVal*>(&other);
  return val && val->value_ == value_;
}

// Compares the stored text, so two of these formulas are equal only when they are written alike.
bool TShapeUndefFormula::Equals(const TShapeFormula& other, TGuideMatch&) const {
  const auto* undef = dynamic_cast<const TShapeUndefFormula*>(&other);
  return undef && undef->text_ == text_;
}

// The names stand in the order of the enum's values, which Presets and GetPresetName rely on when
// they cast between index and type. A value outside 0 to 13 gives an empty string.
UnicodeString TShapePresetGuideTypeRTTI(int32_t value) {
  static const char16_t* const kNames[] = {u"Pr_cd", u"Pr_b", u"Pr_h", u"Pr_hc",  u"Pr_hd", u"Pr_l", u"Pr_ls",
                                           u"Pr_r",  u"Pr_ss", u"Pr_ssd", u"Pr_t", u"Pr_vc", u"Pr_w", u"Pr_wd"};
  return value >= 0 && value < 14 ? kNames[value] : UnicodeString();
}

// The preset guides made below all have names, so NameOrValue writes the name and does not need
// the formula's text; asking for that text is an internal error.
UnicodeString TShapePresetFormula::XlsxName() const { TWbMessages::ThrowException(WbErr::feInternalError); }
UnicodeString TShapePresetFormula::XlsxArgs() const { TWbMessages::ThrowException(WbErr::feInternalError); }

UnicodeString TShapePresetFormula::ToString() const {
  return TShapePresetGuideTypeRTTI(static_cast<int32_t>(type_)) + u" " + FormatNumber(mult_) + u"/" +
         FormatNumber(div_);
}

bool TShapePresetFormula::Equals(const TShapeFormula& other, TGuideMatch&) const {
  const auto* preset = dynamic_cast<const TShapePresetFormula*>(&other);
  return preset && preset->type_ == type_ && preset->mult_ == mult_ && preset->div_ == div_;
}

// Results are relative to the rectangle's corner, so left and top are 0 and right equals the
// width; XInPoints and YInPoints add the corner later. For a rectangle 200 wide and 100 high, "hc"
// is 100 and "ss4" is 1 * 100 / 4 = 25.
double TShapePresetFormula::InternalVal(int32_t, const TDrawingRelativeRect& rect, const TGuideEvalKey&) {
  const double w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  double base = 0;
  switch (type_) {
    // A full circle, 360 * 60000. "3cd4" is therefore 3 * 21600000 / 4 = 16200000, or 270 degrees.
    case TShapePresetGuideType::Pr_cd: base = 21600000; break;
    case TShapePresetGuideType::Pr_b:
    case TShapePresetGuideType::Pr_h:
    case TShapePresetGuideType::Pr_hd: base = h; break;
    case TShapePresetGuideType::Pr_hc: base = w / 2; break;
    case TShapePresetGuideType::Pr_l:
    case TShapePresetGuideType::Pr_t: base = 0; break;
    case TShapePresetGuideType::Pr_ls: base = std::max(w, h); break;
    case TShapePresetGuideType::Pr_r:
    case TShapePresetGuideType::Pr_w:
    case TShapePresetGuideType::Pr_wd: base = w; break;
    case TShapePresetGuideType::Pr_ss:
    case TShapePresetGuideType::Pr_ssd: base = std::min(w, h); break;
    case TShapePresetGuideType::Pr_vc: base = h / 2; break;
    default: return 0;
  }
  return mult_ * base / div_;
}

namespace TShapePresetGuides {

namespace {

struct TPreset {
  TShapePresetGuideType Type;
  IShapeGuidePtr Guide;
};

const std::unordered_map<UnicodeString, TPreset>& Presets() {
  // Built once on first use and then shared by all geometries. A formula set on one of these
  // guides would change it for every shape that uses the preset.
  static const auto presets = [] {
    std::unordered_map<UnicodeString, TPreset> map;
    for (int32_t i = 0; i < 14; ++i) {
      const auto type = static_cast<TShapePresetGuideType>(i);
      map[GetPresetName(type)] = {type, TShapeGuide_Create(GetPresetName(type),
                                                           std::make_unique<TShapePresetFormula>(type, 1, 1))};
    }
    return map;
  }();
  return presets;
}

}  // namespace

UnicodeString GetPresetName(TShapePresetGuideType type) {
  // Drops the three characters "Pr_", so Pr_wd becomes "wd", the key under which Presets stores
  // it.
  return TShapePresetGuideTypeRTTI(static_cast<int32_t>(type)).substr(3);
}

// Splits a name into leading number, base name and trailing number. For "3cd4" i stops at 1 and j
// at 2, giving Mult 3, BaseName "cd" and Div 4. In "wd2" there is no leading number, so Mult keeps
// its default and Div is 2.
TPresetName CalcPresetMult(const UnicodeString& name) {
  TPresetName result;
  size_t i = !name.empty() && (name[0] == u'-' || name[0] == u'+') ? 1 : 0;
  while (i < name.size() && IsDigit(name[i])) ++i;
  // The name has nothing but digits or a sign, so there is no base name to look up.
  if (i >= name.size()) return result;
  size_t j = name.size() - 1;
  while (j > 0 && IsDigit(name[j])) --j;
  if (j < i) return result;
  if (i > 0) result.Mult = Convert::ToInt32(std::u16string_view(name).substr(0, i));
  if (j + 1 < name.size()) result.Div = Convert::ToInt32(std::u16string_view(name).substr(j + 1));
  result.BaseName = name.substr(i, j - i + 1);
  return result;
}

// An unknown base name gives null. An unscaled preset is the shared guide itself, while a scaled
// one such as "wd2" is made anew on each call and keeps its full name, so it is written back as it
// was read.
IShapeGuidePtr FindGuide(const UnicodeString& name) {
  const TPresetName parts = CalcPresetMult(name);
  const auto& presets = Presets();
  auto it = presets.find(parts.BaseName);
  if (it == presets.end()) return nullptr;
  if (parts.Mult == 1 && parts.Div == 1) return it->second.Guide;
  return TShapeGuide_Create(name, std::make_unique<TShapePresetFormula>(it->second.Type, parts.Mult, parts.Div));
}

}  // namespace TShapePresetGuides

TShapePoint TShapePoint::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  return {X.Clone(geometry, copies), Y.Clone(geometry, copies)};
}

bool TShapePoint::Equals(const TShapePoint& other, TGuideMatch& match) const {
  return X.Equals(other.X, match) && Y.Equals(other.Y, match);
}

std::unique_ptr<TShapeAction> TShapeActionClose::Clone(TShapeGeom&, TGuideCopies&) const {
  return std::make_unique<TShapeActionClose>();
}

// A close action has no data, so the kind alone decides.
bool TShapeActionClose::Equals(const TShapeAction& other, TGuideMatch&) const {
  return other.Kind() == TShapeActionKind::Close;
}

// The kind is passed on because the class itself does not determine it; Equals compares it for the
// same reason.
std::unique_ptr<TShapeAction> TShapeActionPointTo::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  return std::make_unique<TShapeActionPointTo>(Kind(), Point.Clone(geometry, copies));
}

bool TShapeActionPointTo::Equals(const TShapeAction& other, TGuideMatch& match) const {
  const auto* action = dynamic_cast<const TShapeActionPointTo*>(&other);
  return action && action->Kind() == Kind() && Point.Equals(action->Point, match);
}

// Radii and angles go through the shared map, so a guide used by several arcs remains one guide in
// the copy.
std::unique_ptr<TShapeAction> TShapeActionArcTo::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  auto arc = std::make_unique<TShapeActionArcTo>();
  arc->HR = CloneGuide(HR, geometry, copies);
  arc->WR = CloneGuide(WR, geometry, copies);
  arc->StAng = CloneGuide(StAng, geometry, copies);
  arc->SwAng = CloneGuide(SwAng, geometry, copies);
  return arc;
}

bool TShapeActionArcTo::Equals(const TShapeAction& other, TGuideMatch& match) const {
  const auto* arc = dynamic_cast<const TShapeActionArcTo*>(&other);
  return arc && SameGuide(HR, arc->HR, match) && SameGuide(WR, arc->WR, match) &&
         SameGuide(StAng, arc->StAng, match) && SameGuide(SwAng, arc->SwAng, match);
}

// The points are either all in in_place_ or all in more_, never split. Up to kInPlace points need
// no block of their own.
TShapePointList::TShapePointList(std::vector<TShapePoint> points) {
  if (points.size() > kInPlace) {
    more_ = std::move(points);
    return;
  }
  std::move(points.begin(), points.end(), in_place_.begin());
  in_place_count_ = points.size();
}

// A non-empty more_ marks the list as moved out, so once points are there, new ones go there too.
void TShapePointList::push_back(TShapePoint point) {
  if (more_.empty() && in_place_count_ < kInPlace) {
    in_place_[in_place_count_++] = std::move(point);
    return;
  }
  if (more_.empty()) {
    // Reached only when in_place_ is full, so moving the whole array takes exactly the points in
    // use. They go in ahead of the new point, which keeps the order.
    more_.assign(std::make_move_iterator(in_place_.begin()), std::make_move_iterator(in_place_.end()));
    in_place_count_ = 0;
  }
  more_.push_back(std::move(point));
}

// Begins with an empty list of the same kind and appends the copies one by one, so the new list
// picks its own storage.
std::unique_ptr<TShapeAction> TShapeActionBezierTo::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  auto curve = std::make_unique<TShapeActionBezierTo>(Kind(), std::vector<TShapePoint>());
  for (const TShapePoint& point : Points) curve->Points.push_back(point.Clone(geometry, copies));
  return curve;
}

bool TShapeActionBezierTo::Equals(const TShapeAction& other, TGuideMatch& match) const {
  const auto* curve = dynamic_cast<const TShapeActionBezierTo*>(&other);
  // The sizes must match before the loop, which indexes both lists with one counter.
  if (!curve || curve->Kind() != Kind() || curve->Points.size() != Points.size()) return false;
  for (size_t i = 0; i < Points.size(); ++i)
    if (!Points[i].Equals(curve->Points[i], match)) return false;
  return true;
}

// The position in the array is the fill mode's value. Values outside 0 to 5 are written as "norm".
UnicodeString ShapePathFillModeName(int32_t value) {
  static const char16_t* const kNames[] = {u"norm", u"none", u"lighten", u"lightenLess", u"darken", u"darkenLess"};
  return value >= 0 && value < 6 ? kNames[value] : u"norm";
}

std::unique_ptr<TShapePath> TShapePath::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  auto path = std::make_unique<TShapePath>();
  path->ExtrusionOk = ExtrusionOk;
  path->Fill = Fill;
  path->Stroke = Stroke;
  path->Width = Width;
  path->Height = Height;
  path->Actions.reserve(Actions.size());
  for (const auto& action : Actions) path->Actions.push_back(action->Clone(geometry, copies));
  return path;
}

// The plain fields and the number of actions are compared first, so most differences show before
// any guide is visited.
bool TShapePath::Equals(const TShapePath& other, TGuideMatch& match) const {
  if (ExtrusionOk != other.ExtrusionOk || Fill != other.Fill || Stroke != other.Stroke || Width != other.Width ||
      Height != other.Height || Actions.size() != other.Actions.size())
    return false;
  for (size_t i = 0; i < Actions.size(); ++i)
    if (!Actions[i]->Equals(*other.Actions[i], match)) return false;
  return true;
}

std::unique_ptr<TShapeTextRect> TShapeTextRect::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  auto rect = std::make_unique<TShapeTextRect>();
  rect->Left = CloneGuide(Left, geometry, copies);
  rect->Top = CloneGuide(Top, geometry, copies);
  rect->Right = CloneGuide(Right, geometry, copies);
  rect->Bottom = CloneGuide(Bottom, geometry, copies);
  return rect;
}

bool TShapeTextRect::Equals(const TShapeTextRect& other, TGuideMatch& match) const {
  return SameGuide(Left, other.Left, match) && SameGuide(Top, other.Top, match) &&
         SameGuide(Right, other.Right, match) && SameGuide(Bottom, other.Bottom, match);
}

// Fills the members common to both handle types; the overrides of Clone only create the right
// class. Slots without a guide stay null.
void TShapeAdjustHandle::CloneInto(TShapeAdjustHandle& target, TShapeGeom& geometry, TGuideCopies& copies) const {
  target.Pos = Pos.Clone(geometry, copies);
  for (int i = 0; i < 6; ++i) target.Guides[i] = CloneGuide(Guides[i], geometry, copies);
}

bool TShapeAdjustHandle::Equals(const TShapeAdjustHandle& other, TGuideMatch& match) const {
  // The type is part of the comparison: an XY handle and a polar handle are different even with
  // the same position and guides.
  if (typeid(other) != typeid(*this) || !Pos.Equals(other.Pos, match)) return false;
  for (int i = 0; i < 6; ++i)
    if (!SameGuide(Guides[i], other.Guides[i], match)) return false;
  return true;
}

std::unique_ptr<TShapeAdjustHandle> TShapeAdjustHandleXY::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  auto handle = std::make_unique<TShapeAdjustHandleXY>();
  CloneInto(*handle, geometry, copies);
  return handle;
}

std::unique_ptr<TShapeAdjustHandle> TShapeAdjustHandlePolar::Clone(TShapeGeom& geometry, TGuideCopies& copies) const {
  auto handle = std::make_unique<TShapeAdjustHandlePolar>();
  CloneInto(*handle, geometry, copies);
  return handle;
}

bool TShapeConnection::Equals(const TShapeConnection& other, TGuideMatch& match) const {
  return Pos.Equals(other.Pos, match) && SameGuide(Ang, other.Ang, match);
}

// The shape's own guides come before its adjust values and both before the presets, so a shape can
// define a guide with a preset's name. Cloning passes false to see only what the new geometry
// already holds.
IShapeGuidePtr TShapeGeom::FindGuide(const UnicodeString& name, bool use_presets) const {
  if (IShapeGuidePtr guide = gd_list_.Find(name)) return guide;
  if (IShapeGuidePtr guide = av_list_.Find(name)) return guide;
  return use_presets ? TShapePresetGuides::FindGuide(name) : nullptr;
}

// Copies the geometry with adjust values taken from av_list where the names match. If this list
// has adj = 16667 and av_list has adj = 25000, the copy holds 25000. Names found only in av_list
// are ignored, and passing the geometry's own list gives a plain copy.
IShapeGeomPtr TShapeGeom::Clone(const TShapeGuideList& av_list) const {
  auto geometry = std::make_shared<TShapeGeom>(name_);
  TGuideCopies copies;
  for (int32_t i = 0; i < av_list_.Get_Count(); ++i) {
    IShapeGuidePtr chosen = av_list_.Get_Item(i);
    // For the geometry's own list the search would find nothing new and is skipped. Otherwise the
    // first guide of that name wins.
    if (&av_list != &av_list_ && chosen && !chosen->Name().empty())
      for (int32_t k = 0; k < av_list.Get_Count(); ++k)
        if (const IShapeGuidePtr& own = av_list.Get_Item(k); own && own->Name() == chosen->Name()) {
          chosen = own;
          break;
        }
    geometry->av_list_.Add(CloneGuide(chosen, *geometry, copies));
  }
  // The adjust values must already be in the copy: guide formulas find them there by name, and
  // that is how a replaced value reaches the formulas. Paths and the other parts follow after both
  // lists for the same reason.
  for (int32_t i = 0; i < gd_list_.Get_Count(); ++i)
    geometry->gd_list_.Add(CloneGuide(gd_list_.Get_Item(i), *geometry, copies));
  for (const auto& handle : ah_list_) geometry->ah_list_.push_back(handle->Clone(*geometry, copies));
  for (const TShapeConnection& connection : conn_list_)
    geometry->conn_list_.push_back({connection.Pos.Clone(*geometry, copies), CloneGuide(connection.Ang, *geometry, copies)});
  if (text_rect_) geometry->text_rect_ = text_rect_->Clone(*geometry, copies);
  geometry->path_list_.reserve(path_list_.size());
  for (const auto& path : path_list_) geometry->path_list_.push_back(path->Clone(*geometry, copies));
  return geometry;
}

bool TShapeGeom::Equals(const IShapeGeom& other) const {
  const auto* geometry = dynamic_cast<const TShapeGeom*>(&other);
  if (!geometry) return false;
  // One set of pairs serves the whole comparison, so guides matched in the lists are not walked
  // again for each path that uses them.
  TGuideMatch match;
  if (!av_list_.Equals(geometry->av_list_, match) || !gd_list_.Equals(geometry->gd_list_, match)) return false;
  if (ah_list_.size() != geometry->ah_list_.size() || conn_list_.size() != geometry->conn_list_.size() ||
      path_list_.size() != geometry->path_list_.size())
    return false;
  for (size_t i = 0; i < ah_list_.size(); ++i)
    if (!ah_list_[i]->Equals(*geometry->ah_list_[i], match)) return false;
  for (size_t i = 0; i < conn_list_.size(); ++i)
    if (!conn_list_[i].Equals(geometry->conn_list_[i], match)) return false;
  // Two missing text rectangles are equal; a missing one and an existing one are not.
  if (!text_rect_ || !geometry->text_rect_) {
    if (text_rect_ || geometry->text_rect_) return false;
  } else if (!text_rect_->Equals(*geometry->text_rect_, match)) {
    return false;
  }
  for (size_t i = 0; i < path_list_.size(); ++i)
    if (!path_list_[i]->Equals(*geometry->path_list_[i], match)) return false;
  return true;
}

IShapeGeomPtr TShapeGeom_Create(const UnicodeString& name) { return std::make_shared<TShapeGeom>(name); }

}  // namespace vl::xls
