/*
 * Checks, compares and hashes gradient fills, and builds them either from values or from BIFF8
 * bytes. FromBiff8 chooses the concrete class by the type word, fills in its angle or edges, and
 * then hands the decoded stops to Set_Stops. The derived Equals and GetHashCode call the base
 * versions for type and stops, then add their own fields. Stop positions and rectangle edges share
 * one range check in their setters, while the rotation angle is stored as given.
 */
#include "ExcelGradient.h"

#include "BitOps.h"
#include "HashCoder.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

double CheckedFraction(double value, const char16_t* name) {
  // The test is negated so that NaN, which fails both comparisons, is refused as well; 0 and 1
  // themselves pass.
  if (!(value >= 0 && value <= 1)) TWbMessages::ThrowException(WbErr::feParamOutOfRange, {name, value, 0, 1});
  return value;
}

constexpr size_t kGradientStopSize = 22;
constexpr size_t kGradientHeaderSize = 48;

}  // namespace

TGradientStop TGradientStop::Create(const TExcelColor& color, double position) {
  TGradientStop stop;
  stop.Set_Position(position);
  stop.Color = color;
  return stop;
}

void TGradientStop::Set_Position(double value) { Position = CheckedFraction(value, u"Position"); }

int32_t TGradientStop::CompareTo(const TGradientStop& other) const {
  // Position decides the order and the colour only breaks ties, so a stop at 0.2 sorts before one
  // at 0.5 whatever their colours.
  if (const int32_t order = CompareToValues(Position, other.Position)) return order;
  return Color.CompareTo(other.Color);
}

int32_t TGradientStop::GetHashCode() const { return THashCoder::Combine({THashCoder::Of(Position), Color.GetHashCode()}); }

bool TExcelGradient::Equals(const IExcelGradient& other) const {
  const auto* gradient = dynamic_cast<const TExcelGradient*>(&other);
  // The type must match before the stops are compared, so a linear and a rectangular gradient with
  // identical stops are unequal.
  if (!gradient || gradient->type_ != type_) return false;
  // Compares element by element, so the same stops in another order make a different gradient.
  return stops_ == gradient->stops_;
}

int32_t TExcelGradient::StopsGetHashCode() const {
  // Starts from 0, which is also the result for a gradient without stops.
  int32_t hash = 0;
  for (const TGradientStop& stop : stops_) hash = THashCoder::Combine(hash, stop.GetHashCode());
  return hash;
}

int32_t TExcelGradient::GetHashCode() const {
  return THashCoder::Combine({static_cast<int32_t>(type_), StopsGetHashCode()});
}

TExcelLinearGradient::TExcelLinearGradient(std::vector<TGradientStop> stops, double angle)
    : TExcelGradient(TGradientType::Linear), angle_(angle) {
  Set_Stops(std::move(stops));
}

bool TExcelLinearGradient::Equals(const IExcelGradient& other) const {
  const auto* linear = dynamic_cast<const TExcelLinearGradient*>(&other);
  // The angle is compared exactly and is not normalised: 0 and 360 count as different.
  return linear && TExcelGradient::Equals(other) && linear->angle_ == angle_;
}

int32_t TExcelLinearGradient::GetHashCode() const {
  return THashCoder::Combine(TExcelGradient::GetHashCode(), THashCoder::Of(angle_));
}

TExcelRectangularGradient::TExcelRectangularGradient(std::vector<TGradientStop> stops, double top, double left,
                                                     double bottom, double right)
    : TExcelGradient(TGradientType::Rectangular) {
  Set_Stops(std::move(stops));
  // The setters throw on the first bad edge in this order, so with several out of range the
  // exception names the top before the left, and so on.
  Set_Top(top);
  Set_Left(left);
  Set_Bottom(bottom);
  Set_Right(right);
}

// Gives the inline edge setters in the header a way to the check, which is local to this source
// file.
double TExcelRectangularGradient::Set01Value(double value, const char16_t* name) { return CheckedFraction(value, name); }

bool TExcelRectangularGradient::Equals(const IExcelGradient& other) const {
  const auto* rect = dynamic_cast<const TExcelRectangularGradient*>(&other);
  return rect && TExcelGradient::Equals(other) && rect->top_ == top_ && rect->left_ == left_ &&
         rect->bottom_ == bottom_ && rect->right_ == right_;
}

int32_t TExcelRectangularGradient::GetHashCode() const {
  return THashCoder::Combine({TExcelGradient::GetHashCode(), THashCoder::Of(top_), THashCoder::Of(left_),
                              THashCoder::Of(bottom_), THashCoder::Of(right_)});
}

std::shared_ptr<IExcelGradient> TExcelLinearGradient_Create() { return std::make_shared<TExcelLinearGradient>(); }

std::shared_ptr<IExcelGradient> TExcelLinearGradient_Create(std::vector<TGradientStop> stops, double angle) {
  return std::make_shared<TExcelLinearGradient>(std::move(stops), angle);
}

std::shared_ptr<IExcelGradient> TExcelRectangularGradient_Create() {
  return std::make_shared<TExcelRectangularGradient>();
}

std::shared_ptr<IExcelGradient> TExcelRectangularGradient_Create(std::vector<TGradientStop> stops, double top,
                                                                double left, double bottom, double right) {
  return std::make_shared<TExcelRectangularGradient>(std::move(stops), top, left, bottom, right);
}

bool SameGradient(const std::shared_ptr<IExcelGradient>& a, const std::shared_ptr<IExcelGradient>& b) {
  // With either pointer absent the answer is true only if both are; past this line both can be
  // dereferenced.
  if (!a || !b) return !a && !b;
  return a->Equals(*b);
}

namespace TBiff8GradientConverter {

std::shared_ptr<IExcelGradient> FromBiff8(const TBytes& bytes, size_t offset) {
  const uint16_t type = BitOps::GetWord(bytes, offset);
  std::shared_ptr<IExcelGradient> gradient;
  if (type == 1) {
    // Kept as the concrete type because the edge setters are not in the interface. The edges are
    // stored as left, right, top, bottom, unlike the constructor's order.
    auto rect = std::make_shared<TExcelRectangularGradient>();
    rect->Set_Left(BitConverter::ToDouble(bytes, offset + 12));
    rect->Set_Right(BitConverter::ToDouble(bytes, offset + 20));
    rect->Set_Top(BitConverter::ToDouble(bytes, offset + 28));
    rect->Set_Bottom(BitConverter::ToDouble(bytes, offset + 36));
    gradient = rect;
  } else if (type == 0) {
    gradient = std::make_shared<TExcelLinearGradient>(std::vector<TGradientStop>(), BitConverter::ToDouble(bytes, offset + 4));
  } else {
    return nullptr;
  }
  const size_t count = BitOps::GetWord(bytes, offset + 44);
  // The stop count comes from the data, so the room for it is checked before the vector is
  // allocated. Two stops need 48 + 2 * 22 = 92 bytes from the offset.
  if (bytes.size() - offset < kGradientHeaderSize + count * kGradientStopSize) throw ERangeError(u"Range check error");
  std::vector<TGradientStop> stops(count);
  for (size_t i = 0; i < count; ++i) {
    // Stops follow the header back to back: the second one starts at offset + 48 + 22 = offset +
    // 70.
    const size_t at = offset + kGradientHeaderSize + kGradientStopSize * i;
    // Goes through the setter, so one position outside 0 to 1 makes the whole read throw instead
    // of giving a partial gradient.
    stops[i].Set_Position(BitConverter::ToDouble(bytes, at + 6));
    stops[i].Color = TExcelColor::FromBiff8(bytes, at, at + 14, at + 2, at + 2, false);
  }
  gradient->Set_Stops(std::move(stops));
  return gradient;
}

}  // namespace TBiff8GradientConverter

}  // namespace vl::xls
