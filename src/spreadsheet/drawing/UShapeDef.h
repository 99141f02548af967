/*
 * Models a shape's outline as a graph: guides own formulas, formulas hold shared pointers to other
 * guides, and points, handles, connections and paths refer into that graph. A value is asked of a
 * guide with a nesting depth, the shape's rectangle and a key for the current pass, and the
 * request travels through the formula to its argument guides until it reaches a constant, a
 * built-in size or a limit. Because guides may be shared or form circles, cloning carries one map
 * of copies through the whole geometry, and comparing carries one set of guide pairs. TShapeGeom
 * ties the parts together and is the unit that callers clone and compare.
 */
#pragma once
// Geometry of shapes: guides and their formulas, the built-in size guides, and preset or custom
// geometries with adjust values, handles, connection sites, a text rectangle and paths.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <unordered_map>
#include <variant>
#include <vector>

#include "KV_Strings.h"
#include "UDrawingUnits.h"

namespace vl::xls {

// Declared ahead because the types refer to each other: guides own formulas, formulas hold guides,
// and cloning either takes the geometry.
class TShapeGeom;
class TShapeFormula;

// One evaluation pass: a key no earlier pass used, and the pass's budget of formula evaluations.
class TGuideEvalKey {
 public:
  TGuideEvalKey() = default;  // the all-zero key: it evaluates nothing
  static TGuideEvalKey NewKey();
  static constexpr int64_t kBudget = 1000000;
  uint64_t Id() const { return id_; }
  // Counts one formula; false once the pass has spent its budget.
  bool Spend() const;

 private:
  uint64_t id_ = 0;
  // Copies of a key share this counter, so a key handed down by value or reference still draws on
  // one budget. The pointer is also what lets the const Spend() change the count. It is null in a
  // default key.
  std::shared_ptr<int64_t> spent_;
};

struct TGuidePairHash {
  size_t operator()(const std::pair<const void*, const void*>& pair) const {
    // The standard library has no hash for std::pair, so the set needs this one. Multiplying the
    // first hash by 31 makes the order count: hashes 2 and 3 give 65, while 3 and 2 give 95.
    // Overflow merely wraps, as size_t is unsigned.
    return std::hash<const void*>()(pair.first) * 31 + std::hash<const void*>()(pair.second);
  }
};
// Pairs of guides already taken as equal while two guide graphs are compared, so that circles end.
using TGuideMatch = std::unordered_set<std::pair<const void*, const void*>, TGuidePairHash>;

class IShapeGuide;
using IShapeGuidePtr = std::shared_ptr<IShapeGuide>;
// Source guide to its copy while one geometry is cloned, so that shared and circular guides stay so.
using TGuideCopies = std::unordered_map<const IShapeGuide*, IShapeGuidePtr>;

class IShapeGuide {
 public:
  virtual ~IShapeGuide() = default;
  virtual const UnicodeString& Name() const = 0;
  // The formula is lent, not handed over: the caller must not delete it, although it may change it
  // even through a const guide.
  virtual TShapeFormula* Fmla() const = 0;
  virtual double Value(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) = 0;
  virtual double AbsValueInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double size,
                                  double path_size) = 0;
  virtual double XInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double path_width) = 0;
  virtual double YInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double path_height) = 0;
  virtual UnicodeString NameOrValue() = 0;
  // Pass the same map for everything cloned into one geometry. With a fresh map for each call, a
  // guide used by two formulas would become two separate copies, and a circle of guides would find
  // no earlier copy to stop at. The map's keys are plain pointers, so the source guides must stay
  // alive while it is used.
  virtual IShapeGuidePtr Clone(TShapeGeom& geometry, TGuideCopies& copies) const = 0;
  // Not virtual. A class that overrides the two-argument Clone hides this overload, so it needs a
  // using declaration to keep it callable, as TShapeGuide has.
  IShapeGuidePtr Clone(TShapeGeom& geometry) const;
  virtual void SetCachedValue(const TGuideEvalKey& key, double value) = 0;
  virtual UnicodeString ToString() const = 0;
  // The match set must travel with the whole comparison, since it is what stops two circular
  // graphs from being compared for ever.
  virtual bool Equals(const IShapeGuide& other, TGuideMatch& match) const = 0;
};

class TShapeGuide : public IShapeGuide {
 public:
  TShapeGuide(UnicodeString name, std::unique_ptr<TShapeFormula> formula);
  // Defined outside the class because TShapeFormula is still incomplete here, and destroying the
  // unique_ptr to it needs the full type.
  ~TShapeGuide() override;
  const UnicodeString& Name() const override { return name_; }
  // The pointer is good only while this guide keeps the formula. Don't hold on to it across a
  // SetFmla() call or beyond the guide's life.
  TShapeFormula* Fmla() const override { return formula_.get(); }
  virtual void SetFmla(std::unique_ptr<TShapeFormula> formula);
  double Value(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) override;
  double AbsValueInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double size,
                          double path_size) override;
  double XInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double path_width) override;
  double YInPoints(const TDrawingRelativeRect& rect, const TGuideEvalKey& key, double path_height) override;
  UnicodeString NameOrValue() override;
  using IShapeGuide::Clone;
  IShapeGuidePtr Clone(TShapeGeom& geometry, TGuideCopies& copies) const override;
  void SetCachedValue(const TGuideEvalKey& key, double value) override;
  UnicodeString ToString() const override;
  bool Equals(const IShapeGuide& other, TGuideMatch& match) const override;
  // Both absent, or equal names and formulas.
  static bool EqualsIntf(const IShapeGuide* a, const IShapeGuide* b);
  // For comparisons that are already under way: it takes the caller's match set along instead of
  // starting a new one.
  static bool EqualsIntf(const IShapeGuide* a, const IShapeGuide* b, TGuideMatch& match);

 private:
  bool HasArguments() const;
  UnicodeString name_;
  std::unique_ptr<TShapeFormula> formula_;
  double cached_ = 0;
  // Starts at 0, which is also the Id() of a default key. The Id alone therefore can't tell a
  // guide that was never cached from one cached under such a key.
  uint64_t cache_key_ = 0;
};

IShapeGuidePtr TShapeGuide_Create(const UnicodeString& name, std::unique_ptr<TShapeFormula> formula);
// An unnamed guide holding a constant, as freeform points use them.
IShapeGuidePtr TShapeGuide_Const(double value);

// Keeps its guides under two views that share ownership: a vector for access by position and a
// hash map for access by name. A change to one must be matched in the other, or Get_Item() and
// Find() would disagree.
class TShapeGuideList {
 public:
  void Add(const IShapeGuidePtr& guide);
  IShapeGuidePtr Find(const UnicodeString& name) const;
  int32_t Get_Count() const { return static_cast<int32_t>(guides_.size()); }
  const IShapeGuidePtr& Get_Item(int32_t index) const;  // ERangeError outside the list
  bool Equals(const TShapeGuideList& other, TGuideMatch& match) const;

 private:
  std::vector<IShapeGuidePtr> guides_;
  std::unordered_map<UnicodeString, IShapeGuidePtr> named_;
};

class TShapeFormula {
 public:
  virtual ~TShapeFormula() = default;
  // 0 beyond depth 1024 or once the pass has spent its budget.
  double GetValue(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key);
  virtual UnicodeString XlsxName() const = 0;
  virtual UnicodeString XlsxArgs() const = 0;
  UnicodeString XlsxString() const { return XlsxName() + u" " + XlsxArgs(); }
  virtual std::unique_ptr<TShapeFormula> Clone(TShapeGeom& geometry, TGuideCopies& copies) const = 0;
  virtual UnicodeString ToString() const = 0;
  virtual bool Equals(const TShapeFormula& other, TGuideMatch& match) const = 0;
  bool Equals(const TShapeFormula& other) const;

  static double AngleRad(double a);
  static double Angle60000(double r);

 protected:
  // Holds just the operator's own calculation. Evaluate through GetValue(), which applies the
  // depth and budget limits around it; without them a guide that depends on itself would recurse
  // until the stack ran out.
  virtual double InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) = 0;
};

// Formulas over one, two or three argument guides, all present.
class T1ArgShapeFormula : public TShapeFormula {
 public:
  // Neither the length of the vector nor its pointers are checked here. The caller supplies one
  // non-null guide for each argument the operator reads: X() throws on a vector that is too short,
  // but Arg() indexes without a check.
  explicit T1ArgShapeFormula(std::vector<IShapeGuidePtr> args) : args_(std::move(args)) {}
  const IShapeGuidePtr& X() const { return args_.at(0); }
  UnicodeString XlsxArgs() const override;
  UnicodeString ToString() const override;
  bool Equals(const TShapeFormula& other, TGuideMatch& match) const override;
  using TShapeFormula::Equals;

 protected:
  // Index 0 is x, 1 is y and 2 is z. The depth is passed on as it came, so this step does not
  // count as a level of nesting by itself.
  double Arg(size_t index, int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) const {
    return args_[index]->Value(depth, rect, key);
  }
  // Sends each argument through the map of copies, so an argument that was cloned earlier for
  // another formula is reused.
  std::vector<IShapeGuidePtr> CloneArgs(TShapeGeom& geometry, TGuideCopies& copies) const;
  std::vector<IShapeGuidePtr> args_;
};

// Adds a name for the second argument, not storage. The classes build on each other, so a
// three-argument formula is also a T2ArgShapeFormula and a T1ArgShapeFormula, and a successful
// dynamic_cast to either does not tell how many arguments there are.
class T2ArgShapeFormula : public T1ArgShapeFormula {
 public:
  using T1ArgShapeFormula::T1ArgShapeFormula;
  const IShapeGuidePtr& Y() const { return args_.at(1); }
};

class T3ArgShapeFormula : public T2ArgShapeFormula {
 public:
  using T2ArgShapeFormula::T2ArgShapeFormula;
  const IShapeGuidePtr& Z() const { return args_.at(2); }
};

// The operators; each takes its arguments in the order x, y, z.
template <typename Self, typename Base, const char16_t* Token>
class TShapeOperator : public Base {
 public:
  using Base::Base;
  UnicodeString XlsxName() const override { return Token; }
  std::unique_ptr<TShapeFormula> Clone(TShapeGeom& geometry, TGuideCopies& copies) const override {
    // Self is the concrete operator class, so one body here gives every operator a clone of its
    // own type. The "this->" is needed because CloneArgs comes from a base that depends on a
    // template parameter.
    return std::make_unique<Self>(this->CloneArgs(geometry, copies));
  }
};

// Named arrays, because a string literal can't be a template argument. Being inline, each has one
// address in the whole program, so TShapeOperator with a given token is the same type in every
// source file that includes this header.
inline constexpr char16_t kMulDivToken[] = u"*/", kAddSubToken[] = u"+-", kAddDivToken[] = u"+/",
                           kIfElseToken[] = u"?:", kAbsToken[] = u"abs", kAt2Token[] = u"at2", kCat2Token[] = u"cat2",
                           kCosToken[] = u"cos", kMaxToken[] = u"max", kMinToken[] = u"min", kModToken[] = u"mod",
                           kPinToken[] = u"pin", kSat2Token[] = u"sat2", kSinToken[] = u"sin", kSqrtToken[] = u"sqrt",
                           kTanToken[] = u"tan";

// Declares an operator class complete except for InternalVal(), which needs its own definition. A
// new operator therefore takes a token above, a line in the list below and that definition.
#define VL_SHAPE_OPERATOR(Name, Base, Token)                                                              \
  class Name : public TShapeOperator<Name, Base, Token> {                                                 \
   public:                                                                                                \
    using TShapeOperator<Name, Base, Token>::TShapeOperator;                                              \
                                                                                                          \
   protected:                                                                                             \
    double InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) override; \
  };
// The second entry decides which accessors the class has: TShapeAbs offers X() alone, TShapeArcTan
// adds Y(), and TShapeMulDiv has X(), Y() and Z().
VL_SHAPE_OPERATOR(TShapeMulDiv, T3ArgShapeFormula, kMulDivToken)
VL_SHAPE_OPERATOR(TShapeAddSub, T3ArgShapeFormula, kAddSubToken)
VL_SHAPE_OPERATOR(TShapeAddDiv, T3ArgShapeFormula, kAddDivToken)
VL_SHAPE_OPERATOR(TShapeIfElse, T3ArgShapeFormula, kIfElseToken)
VL_SHAPE_OPERATOR(TShapeAbs, T1ArgShapeFormula, kAbsToken)
VL_SHAPE_OPERATOR(TShapeArcTan, T2ArgShapeFormula, kAt2Token)
VL_SHAPE_OPERATOR(TShapeCosArcTan, T3ArgShapeFormula, kCat2Token)
VL_SHAPE_OPERATOR(TShapeCos, T2ArgShapeFormula, kCosToken)
VL_SHAPE_OPERATOR(TShapeMax, T2ArgShapeFormula, kMaxToken)
VL_SHAPE_OPERATOR(TShapeMin, T2ArgShapeFormula, kMinToken)
VL_SHAPE_OPERATOR(TShapeMod, T3ArgShapeFormula, kModToken)
VL_SHAPE_OPERATOR(TShapePin, T3ArgShapeFormula, kPinToken)
VL_SHAPE_OPERATOR(TShapeSinArcTan, T3ArgShapeFormula, kSat2Token)
VL_SHAPE_OPERATOR(TShapeSin, T2ArgShapeFormula, kSinToken)
VL_SHAPE_OPERATOR(TShapeSqrt, T1ArgShapeFormula, kSqrtToken)
VL_SHAPE_OPERATOR(TShapeTan, T2ArgShapeFormula, kTanToken)
#undef VL_SHAPE_OPERATOR

class TShapeVal : public TShapeFormula {
 public:
  explicit TShapeVal(double value) : value_(value) {}
  double Get_Value() const { return value_; }
  UnicodeString XlsxName() const override { return u"val"; }
  UnicodeString XlsxArgs() const override;
  // A constant refers to no guides, so neither the geometry nor the map of copies is needed.
  std::unique_ptr<TShapeFormula> Clone(TShapeGeom&, TGuideCopies&) const override {
    return std::make_unique<TShapeVal>(value_);
  }
  UnicodeString ToString() const override { return XlsxArgs(); }
  bool Equals(const TShapeFormula& other, TGuideMatch& match) const override;
  using TShapeFormula::Equals;

 protected:
  // One of the places where evaluation ends, as it asks no other guide for a value.
  double InternalVal(int32_t, const TDrawingRelativeRect&, const TGuideEvalKey&) override { return value_; }

 private:
  double value_;
};

// A formula text that could not be read; it evaluates to 0 and is written back as it came.
class TShapeUndefFormula : public TShapeFormula {
 public:
  explicit TShapeUndefFormula(UnicodeString text) : text_(std::move(text)) {}
  UnicodeString XlsxName() const override { return {}; }
  UnicodeString XlsxArgs() const override { return text_; }
  std::unique_ptr<TShapeFormula> Clone(TShapeGeom&, TGuideCopies&) const override {
    return std::make_unique<TShapeUndefFormula>(text_);
  }
  UnicodeString ToString() const override { return text_; }
  bool Equals(const TShapeFormula& other, TGuideMatch& match) const override;
  using TShapeFormula::Equals;

 protected:
  double InternalVal(int32_t, const TDrawingRelativeRect&, const TGuideEvalKey&) override { return 0; }

 private:
  UnicodeString text_;
};

// The values run without gaps from 0 to 13, and TShapePresetGuideTypeRTTI() takes the plain
// number. Adding an entry in the middle would shift the later ones, for example Pr_t from 10 to
// 11, so that function must be kept in step.
enum class TShapePresetGuideType : int32_t {
  Pr_cd = 0, Pr_b, Pr_h, Pr_hc, Pr_hd, Pr_l, Pr_ls, Pr_r, Pr_ss, Pr_ssd, Pr_t, Pr_vc, Pr_w, Pr_wd
};
UnicodeString TShapePresetGuideTypeRTTI(int32_t value);

// A built-in size guide: Mult × the size named by the type ÷ Div. It has no text form.
class TShapePresetFormula : public TShapeFormula {
 public:
  // With a named size of 200, a mult of 3 and a div of 4 the guide is worth 3 × 200 ÷ 4 = 150. The
  // factors are kept as doubles, so the division does not drop fractions.
  TShapePresetFormula(TShapePresetGuideType type, double mult, double div) : type_(type), mult_(mult), div_(div) {}
  UnicodeString XlsxName() const override;  // the internal error
  UnicodeString XlsxArgs() const override;  // the internal error
  std::unique_ptr<TShapeFormula> Clone(TShapeGeom&, TGuideCopies&) const override {
    return std::make_unique<TShapePresetFormula>(type_, mult_, div_);
  }
  UnicodeString ToString() const override;
  bool Equals(const TShapeFormula& other, TGuideMatch& match) const override;
  using TShapeFormula::Equals;

 protected:
  double InternalVal(int32_t depth, const TDrawingRelativeRect& rect, const TGuideEvalKey& key) override;

 private:
  TShapePresetGuideType type_;
  double mult_, div_;
};

// Both factors start at 1, so a name without them leaves its size unchanged. Test BaseName for
// emptiness before using the factors, since they look valid even when no base name was found.
struct TPresetName {
  UnicodeString BaseName;
  int32_t Mult = 1;
  int32_t Div = 1;
};

namespace TShapePresetGuides {
UnicodeString GetPresetName(TShapePresetGuideType type);
// "3cd4" is 3, "cd" and 4; a name without a base name gives an empty one.
TPresetName CalcPresetMult(const UnicodeString& name);
// The shared built-in guide, or a new one for a name with factors.
IShapeGuidePtr FindGuide(const UnicodeString& name);
}  // namespace TShapePresetGuides

// One coordinate of a point: a guide, or an unnamed constant held in place. Nearly every point of a
// freeform is constant, and a guide object for each made large freeforms slow to build, clone and free.
// A constant's guide is made when first asked for and kept from then on, so it stays the same object.
class TShapePointGuide {
 public:
  // Leaves the first alternative of the variant, a null pointer, so a new coordinate is absent
  // rather than a constant 0.
  TShapePointGuide() = default;
  // Goes through the assignment below so that both ways of setting a coordinate treat constants
  // alike. The move matters: a copy would leave a second owner, and the constant would then stay a
  // separate guide object.
  TShapePointGuide(IShapeGuidePtr guide) { *this = std::move(guide); }  // NOLINT: points are built from guides
  // A constant guide no one else holds is taken as its value.
  TShapePointGuide& operator=(IShapeGuidePtr guide);
  // Although const, this is not a plain read: on a held constant it replaces the number with a new
  // guide. Threads that share a point therefore need a lock even for reading. The reference points
  // into this object, so copy the pointer if the coordinate may be reassigned.
  const IShapeGuidePtr& Guide() const;
  operator const IShapeGuidePtr&() const { return Guide(); }  // NOLINT: read as the guide it stands for
  IShapeGuide* get() const { return Guide().get(); }
  IShapeGuide* operator->() const { return get(); }
  // A constant counts as present. It is tested first because std::get would throw on a variant
  // that holds a double, and this way the test creates no guide.
  explicit operator bool() const { return IsConstant() || std::get<IShapeGuidePtr>(guide_); }
  // The guide's own text form; empty when absent.
  UnicodeString NameOrValue() const;
  TShapePointGuide Clone(TShapeGeom& geometry, TGuideCopies& copies) const;
  bool Equals(const TShapePointGuide& other, TGuideMatch& match) const;

 private:
  bool IsConstant() const { return std::holds_alternative<double>(guide_); }
  // Has three states: a null pointer is an absent coordinate, a non-null pointer is a guide, and a
  // double is a constant. It is mutable so that the const Guide() can turn the third state into
  // the second.
  mutable std::variant<IShapeGuidePtr, double> guide_;
};

struct TShapePoint {
  TShapePointGuide X, Y;

  static TShapePoint Create() { return {}; }
  // Both pointers are moved on, so a constant made just for this call keeps a single owner and can
  // be stored as its number.
  static TShapePoint Create(IShapeGuidePtr x, IShapeGuidePtr y) { return {std::move(x), std::move(y)}; }
  TShapePoint Clone(TShapeGeom& geometry, TGuideCopies& copies) const;
  bool Equals(const TShapePoint& other, TGuideMatch& match) const;
};

enum class TShapeActionKind : int32_t { Close = 0, MoveTo = 1, LineTo = 2, ArcTo = 3, CubicBezierTo = 4, QuadBezierTo = 5 };

class TShapeAction {
 public:
  explicit TShapeAction(TShapeActionKind kind) : kind_(kind) {}
  virtual ~TShapeAction() = default;
  TShapeActionKind Kind() const { return kind_; }
  virtual std::unique_ptr<TShapeAction> Clone(TShapeGeom& geometry, TGuideCopies& copies) const = 0;
  virtual bool Equals(const TShapeAction& other, TGuideMatch& match) const = 0;

 private:
  TShapeActionKind kind_;
};

class TShapeActionClose : public TShapeAction {
 public:
  TShapeActionClose() : TShapeAction(TShapeActionKind::Close) {}
  std::unique_ptr<TShapeAction> Clone(TShapeGeom&, TGuideCopies&) const override;
  bool Equals(const TShapeAction& other, TGuideMatch& match) const override;
};

// A move or a line to one point.
class TShapeActionPointTo : public TShapeAction {
 public:
  // Either kind can be given here directly, so an action that moves or draws a line need not be an
  // object of one of the two subclasses.
  TShapeActionPointTo(TShapeActionKind kind, TShapePoint point) : TShapeAction(kind), Point(std::move(point)) {}
  std::unique_ptr<TShapeAction> Clone(TShapeGeom& geometry, TGuideCopies& copies) const override;
  bool Equals(const TShapeAction& other, TGuideMatch& match) const override;
  TShapePoint Point;
};

// Adds no data and no Clone() of its own. Branch on Kind() rather than on a dynamic_cast to this
// class, because the kind is what tells a move from a line.
class TShapeActionMoveTo : public TShapeActionPointTo {
 public:
  explicit TShapeActionMoveTo(TShapePoint point) : TShapeActionPointTo(TShapeActionKind::MoveTo, std::move(point)) {}
};

class TShapeActionLineTo : public TShapeActionPointTo {
 public:
  explicit TShapeActionLineTo(TShapePoint point) : TShapeActionPointTo(TShapeActionKind::LineTo, std::move(point)) {}
};

class TShapeActionArcTo : public TShapeAction {
 public:
  TShapeActionArcTo() : TShapeAction(TShapeActionKind::ArcTo) {}
  std::unique_ptr<TShapeAction> Clone(TShapeGeom& geometry, TGuideCopies& copies) const override;
  bool Equals(const TShapeAction& other, TGuideMatch& match) const override;
  // Null until they are assigned, since the constructor sets just the kind. The action stores no
  // end point: where an arc ends follows from its start, its radii and its angles.
  IShapeGuidePtr HR, WR, StAng, SwAng;
};

// The points of a curve, held in place up to a cubic's three, so that a curve is one block.
class TShapePointList {
 public:
  TShapePointList() = default;
  TShapePointList(std::vector<TShapePoint> points);  // NOLINT: curves are built from vectors
  // Whether more_ is empty decides which store is in use. With three points more_ is empty and
  // in_place_count_ is 3; with four, more_ holds all four and its own size counts. Splitting the
  // points between the two stores would break this and the pointer range from begin() to end().
  size_t size() const { return more_.empty() ? in_place_count_ : more_.size(); }
  bool empty() const { return size() == 0; }
  const TShapePoint* begin() const { return more_.empty() ? in_place_.data() : more_.data(); }
  const TShapePoint* end() const { return begin() + size(); }
  TShapePoint* begin() { return more_.empty() ? in_place_.data() : more_.data(); }
  TShapePoint* end() { return begin() + size(); }
  // The index is not checked, so compare it with size() first.
  const TShapePoint& operator[](size_t index) const { return begin()[index]; }
  TShapePoint& operator[](size_t index) { return begin()[index]; }
  // Going from three points to four moves the whole list into more_, and later additions may
  // reallocate it. Pointers and references from begin() or operator[] must not be kept across this
  // call.
  void push_back(TShapePoint point);

 private:
  // Enough for a cubic curve's two control points and its end point.
  static constexpr size_t kInPlace = 3;
  std::array<TShapePoint, kInPlace> in_place_;
  size_t in_place_count_ = 0;
  std::vector<TShapePoint> more_;  // every point once there are more than kInPlace
};

// A curve through its control and end points; the count is not checked.
class TShapeActionBezierTo : public TShapeAction {
 public:
  TShapeActionBezierTo(TShapeActionKind kind, std::vector<TShapePoint> points)
      : TShapeAction(kind), Points(std::move(points)) {}
  std::unique_ptr<TShapeAction> Clone(TShapeGeom& geometry, TGuideCopies& copies) const override;
  bool Equals(const TShapeAction& other, TGuideMatch& match) const override;
  TShapePointList Points;
};

class TShapeActionCubicBezierTo : public TShapeActionBezierTo {
 public:
  explicit TShapeActionCubicBezierTo(std::vector<TShapePoint> points)
      : TShapeActionBezierTo(TShapeActionKind::CubicBezierTo, std::move(points)) {}
};

class TShapeActionQuadBezierTo : public TShapeActionBezierTo {
 public:
  explicit TShapeActionQuadBezierTo(std::vector<TShapePoint> points)
      : TShapeActionBezierTo(TShapeActionKind::QuadBezierTo, std::move(points)) {}
};

// ShapePathFillModeName() receives these as plain numbers, so renumbering an entry changes the
// name it stands for.
enum class TShapePathFillMode : int32_t { Norm = 0, None = 1, Lighten = 2, LightenLess = 3, Darken = 4, DarkenLess = 5 };
UnicodeString ShapePathFillModeName(int32_t value);  // "norm" for any other value

class TShapePath {
 public:
  // Starts false, as Stroke does, whereas DrawingML takes a missing extrusionOk or stroke
  // attribute on a path to mean true. A path built from such an element needs both set explicitly.
  bool ExtrusionOk = false;
  TShapePathFillMode Fill = TShapePathFillMode::Norm;
  bool Stroke = false;
  int32_t Width = 0, Height = 0;
  // The order is part of the shape: lines, arcs and curves store no starting point, so each
  // continues from where the action before it ended. The unique_ptr elements make a path
  // impossible to copy, which leaves Clone() for duplicating one.
  std::vector<std::unique_ptr<TShapeAction>> Actions;

  std::unique_ptr<TShapePath> Clone(TShapeGeom& geometry, TGuideCopies& copies) const;
  bool Equals(const TShapePath& other, TGuideMatch& match) const;
};

struct TShapeTextRect {
  IShapeGuidePtr Left, Top, Right, Bottom;
  // Needs the map of the geometry being cloned, so that a side given by a listed guide leads to
  // that guide's copy.
  std::unique_ptr<TShapeTextRect> Clone(TShapeGeom& geometry, TGuideCopies& copies) const;
  bool Equals(const TShapeTextRect& other, TGuideMatch& match) const;
};

class TShapeAdjustHandle {
 public:
  virtual ~TShapeAdjustHandle() = default;
  TShapePoint Pos;
  // XY: GdRefX, GdRefY, MinX, MaxX, MinY, MaxY; polar: GdRefR, GdRefAng, MinR, MaxR, MinAng, MaxAng.
  IShapeGuidePtr Guides[6];
  virtual std::unique_ptr<TShapeAdjustHandle> Clone(TShapeGeom& geometry, TGuideCopies& copies) const = 0;
  bool Equals(const TShapeAdjustHandle& other, TGuideMatch& match) const;

 protected:
  // The part of cloning that handles have in common: a subclass creates an object of its own type
  // and this fills it.
  void CloneInto(TShapeAdjustHandle& target, TShapeGeom& geometry, TGuideCopies& copies) const;
};

// Guides[4] is MinY here but MinAng in a polar handle. The array itself carries no hint of that,
// so find out the class of a handle before reading its slots.
class TShapeAdjustHandleXY : public TShapeAdjustHandle {
 public:
  std::unique_ptr<TShapeAdjustHandle> Clone(TShapeGeom& geometry, TGuideCopies& copies) const override;
};

class TShapeAdjustHandlePolar : public TShapeAdjustHandle {
 public:
  std::unique_ptr<TShapeAdjustHandle> Clone(TShapeGeom& geometry, TGuideCopies& copies) const override;
};

// Unlike a path or a handle it can be copied directly, but such a copy shares Ang with its source.
// A connection for another geometry needs its guides cloned through that geometry's map.
struct TShapeConnection {
  TShapePoint Pos;
  IShapeGuidePtr Ang;
  bool Equals(const TShapeConnection& other, TGuideMatch& match) const;
};

class IShapeGeom;
using IShapeGeomPtr = std::shared_ptr<IShapeGeom>;

class IShapeGeom {
 public:
  virtual ~IShapeGeom() = default;
  virtual IShapeGuidePtr FindGuide(const UnicodeString& name, bool use_presets) const = 0;
  virtual IShapeGeomPtr Clone() const = 0;
  virtual IShapeGeomPtr Clone(const TShapeGuideList& av_list) const = 0;
  virtual const UnicodeString& Name() const = 0;
  virtual TShapeGuideList& AvList() = 0;
  virtual TShapeGuideList& GdList() = 0;
  virtual std::vector<std::unique_ptr<TShapeAdjustHandle>>& AhList() = 0;
  virtual std::vector<TShapeConnection>& ConnList() = 0;
  virtual TShapeTextRect* TextRect() const = 0;
  virtual std::vector<std::unique_ptr<TShapePath>>& PathList() = 0;
  virtual void SetTextRect(std::unique_ptr<TShapeTextRect> rect) = 0;
  virtual bool Equals(const IShapeGeom& other) const = 0;
};

class TShapeGeom : public IShapeGeom {
 public:
  explicit TShapeGeom(UnicodeString name) : name_(std::move(name)) {}
  IShapeGuidePtr FindGuide(const UnicodeString& name, bool use_presets) const override;
  // Cloning with the geometry's own adjust values is treated as the general case with nothing
  // replaced, so the other overload is the one place to change when a member is added.
  IShapeGeomPtr Clone() const override { return Clone(av_list_); }
  IShapeGeomPtr Clone(const TShapeGuideList& av_list) const override;
  const UnicodeString& Name() const override { return name_; }
  TShapeGuideList& AvList() override { return av_list_; }
  TShapeGuideList& GdList() override { return gd_list_; }
  std::vector<std::unique_ptr<TShapeAdjustHandle>>& AhList() override { return ah_list_; }
  std::vector<TShapeConnection>& ConnList() override { return conn_list_; }
  // Null while the geometry has no text rectangle.
  TShapeTextRect* TextRect() const override { return text_rect_.get(); }
  std::vector<std::unique_ptr<TShapePath>>& PathList() override { return path_list_; }
  // Destroys the previous rectangle, so a pointer obtained earlier from TextRect() is no longer
  // valid. Passing null removes the rectangle.
  void SetTextRect(std::unique_ptr<TShapeTextRect> rect) override { text_rect_ = std::move(rect); }
  // Names take no part.
  bool Equals(const IShapeGeom& other) const override;

 private:
  UnicodeString name_;
  TShapeGuideList av_list_, gd_list_;
  std::vector<std::unique_ptr<TShapeAdjustHandle>> ah_list_;
  std::vector<TShapeConnection> conn_list_;
  std::unique_ptr<TShapeTextRect> text_rect_;
  std::vector<std::unique_ptr<TShapePath>> path_list_;
};

IShapeGeomPtr TShapeGeom_Create(const UnicodeString& name);

}  // namespace vl::xls
