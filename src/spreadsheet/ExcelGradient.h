/*
 * Declares a gradient interface, a base that holds the type and the stops, and two concrete
 * classes that add an angle or four edges. Callers work through shared pointers to the interface,
 * which the _Create functions, Clone and FromBiff8 return. Stops are replaced as a whole list
 * through Set_Stops or CreateStops, and the interface offers only a read-only view of them.
 */
#pragma once
// Gradient fills of cells: stops with Excel colours, and a rotation angle or an inner rectangle.
#include <memory>
#include <vector>

#include "ExcelColor.h"

namespace vl::xls {

// The numbers matter: they equal the type words that FromBiff8 tests for, and they go into the
// hash.
enum class TGradientType : int32_t { Linear = 0, Rectangular = 1 };

// A plain value with public fields. Writing Position directly skips the range check, so use
// Set_Position or Create for values from outside.
struct TGradientStop {
  double Position = 0;  // 0 to 1
  TExcelColor Color;

  static TGradientStop Create(const TExcelColor& color, double position);
  // feParamOutOfRange ("Position") outside 0 to 1, NaN included.
  void Set_Position(double value);
  int32_t CompareTo(const TGradientStop& other) const;
  // Defined through CompareTo so that equality and ordering agree; the comparison of stop vectors
  // in TExcelGradient::Equals relies on it.
  bool operator==(const TGradientStop& other) const { return CompareTo(other) == 0; }
  int32_t GetHashCode() const;
};

class IExcelGradient {
 public:
  // Lets a concrete gradient be destroyed through a pointer to the interface.
  virtual ~IExcelGradient() = default;
  // A copy that shares no stops with its source.
  virtual std::shared_ptr<IExcelGradient> Clone() const = 0;
  virtual TGradientType Get_GradientType() const = 0;
  // Refers to the gradient's own list, so references to its elements do not outlive a later
  // Set_Stops or CreateStops.
  virtual const std::vector<TGradientStop>& Get_Stops() const = 0;
  // Taken by value so that a caller can move a list in without copying it. The stops are neither
  // sorted nor checked here.
  virtual void Set_Stops(std::vector<TGradientStop> stops) = 0;
  virtual int32_t GetHashCode() const = 0;
  // n stops at position 0 with the automatic colour.
  virtual void CreateStops(size_t count) = 0;
  virtual bool Equals(const IExcelGradient& other) const = 0;
};

// Still abstract, since Clone is left to the concrete classes, which know what to copy.
class TExcelGradient : public IExcelGradient {
 public:
  TGradientType Get_GradientType() const override { return type_; }
  const std::vector<TGradientStop>& Get_Stops() const override { return stops_; }
  void Set_Stops(std::vector<TGradientStop> stops) override { stops_ = std::move(stops); }
  // Discards the existing stops, so colours and positions must be set again afterwards; a count of
  // 0 leaves the list empty.
  void CreateStops(size_t count) override { stops_.assign(count, TGradientStop()); }
  bool Equals(const IExcelGradient& other) const override;
  int32_t GetHashCode() const override;
  int32_t StopsGetHashCode() const;

 protected:
  // The type is passed in by the concrete class and has no setter, so it stays in step with the
  // class of the object.
  explicit TExcelGradient(TGradientType type) : type_(type) {}

 private:
  TGradientType type_;
  std::vector<TGradientStop> stops_;
};

class TExcelLinearGradient : public TExcelGradient {
 public:
  TExcelLinearGradient() : TExcelGradient(TGradientType::Linear) {}
  TExcelLinearGradient(std::vector<TGradientStop> stops, double angle);
  // The implicit copy constructor copies the vector, which gives the clone its own stops along
  // with the type and angle.
  std::shared_ptr<IExcelGradient> Clone() const override { return std::make_shared<TExcelLinearGradient>(*this); }
  bool Equals(const IExcelGradient& other) const override;
  int32_t GetHashCode() const override;
  double Get_RotationAngle() const { return angle_; }
  void Set_RotationAngle(double angle) { angle_ = angle; }

 private:
  double angle_ = 0;
};

class TExcelRectangularGradient : public TExcelGradient {
 public:
  TExcelRectangularGradient() : TExcelGradient(TGradientType::Rectangular) {}
  TExcelRectangularGradient(std::vector<TGradientStop> stops, double top, double left, double bottom, double right);
  std::shared_ptr<IExcelGradient> Clone() const override { return std::make_shared<TExcelRectangularGradient>(*this); }
  bool Equals(const IExcelGradient& other) const override;
  int32_t GetHashCode() const override;
  // Each edge lies in 0 to 1, else feParamOutOfRange with its name.
  double Get_Top() const { return top_; }
  // The check runs before the assignment, so a refused value leaves the old edge in place. The
  // edges are not compared with each other: a top greater than the bottom is accepted.
  void Set_Top(double value) { top_ = Set01Value(value, u"Top"); }
  double Get_Left() const { return left_; }
  void Set_Left(double value) { left_ = Set01Value(value, u"Left"); }
  double Get_Bottom() const { return bottom_; }
  void Set_Bottom(double value) { bottom_ = Set01Value(value, u"Bottom"); }
  double Get_Right() const { return right_; }
  void Set_Right(double value) { right_ = Set01Value(value, u"Right"); }

 private:
  static double Set01Value(double value, const char16_t* name);
  // Zero is within the allowed range, so a default-built rectangle is already valid.
  double top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
};

std::shared_ptr<IExcelGradient> TExcelLinearGradient_Create();
std::shared_ptr<IExcelGradient> TExcelLinearGradient_Create(std::vector<TGradientStop> stops, double angle);
std::shared_ptr<IExcelGradient> TExcelRectangularGradient_Create();
std::shared_ptr<IExcelGradient> TExcelRectangularGradient_Create(std::vector<TGradientStop> stops, double top,
                                                                double left, double bottom, double right);

// Gradients equal when both are absent, or both present and equal.
bool SameGradient(const std::shared_ptr<IExcelGradient>& a, const std::shared_ptr<IExcelGradient>& b);

namespace TBiff8GradientConverter {
// The XFExtGradient property data at the offset; none for an unknown type.
std::shared_ptr<IExcelGradient> FromBiff8(const TBytes& bytes, size_t offset);
}  // namespace TBiff8GradientConverter

}  // namespace vl::xls
