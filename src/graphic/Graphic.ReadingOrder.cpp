#include "Graphic.ReadingOrder.h"

#include <fribidi.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace vl {

namespace {

bool StartsSurrogatePair(std::u16string_view AText, size_t AIndex) {
  return AText[AIndex] >= 0xD800 && AText[AIndex] < 0xDC00 && AIndex + 1 < AText.size() &&
         AText[AIndex + 1] >= 0xDC00 && AText[AIndex + 1] < 0xE000;
}

bool IsRightToLeft(FriBidiCharType AType) { return AType == FRIBIDI_TYPE_RTL || AType == FRIBIDI_TYPE_AL; }

std::vector<FriBidiChar> CodePoints(std::u16string_view AText) {
  std::vector<FriBidiChar> points;
  points.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t unit = AText[i];
    if (StartsSurrogatePair(AText, i))
      points.push_back(0x10000 + ((unit - 0xD800u) << 10) + (AText[++i] - 0xDC00u));
    else
      points.push_back(unit);
  }
  return points;
}

}  // namespace

// Every right-to-left script lies at U+0590 or above; surrogates stand for the planes beyond.
bool MayHoldRightToLeft(std::u16string_view AText) {
  return std::any_of(AText.begin(), AText.end(), [](char16_t c) { return c >= 0x0590; });
}

bool HoldsRightToLeft(std::u16string_view AText) {
  if (!MayHoldRightToLeft(AText)) return false;
  const std::vector<FriBidiChar> points = CodePoints(AText);
  return std::any_of(points.begin(), points.end(),
                     [](FriBidiChar c) { return IsRightToLeft(fribidi_get_bidi_type(c)); });
}

namespace {

enum class TLineDirection : uint8_t { ldByMajority, ldLeftToRight };

// For each code point of the reordered span, the index of the code point it comes from; empty when the
// span holds no strong right-to-left character or the algorithm fails.
std::vector<FriBidiStrIndex> PointOrder(const std::vector<FriBidiChar>& APoints, TLineDirection ADirection) {
  const auto length = static_cast<FriBidiStrIndex>(APoints.size());
  std::vector<FriBidiCharType> types(APoints.size());
  fribidi_get_bidi_types(APoints.data(), length, types.data());
  const auto rightToLeft = std::count_if(types.begin(), types.end(), IsRightToLeft);
  if (rightToLeft == 0) return {};
  const auto leftToRight = std::count(types.begin(), types.end(), FRIBIDI_TYPE_LTR);
  FriBidiParType base =
      ADirection == TLineDirection::ldByMajority && rightToLeft > leftToRight ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  std::vector<FriBidiBracketType> brackets(APoints.size());
  fribidi_get_bracket_types(APoints.data(), length, types.data(), brackets.data());
  std::vector<FriBidiLevel> levels(APoints.size());
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data())) return {};
  std::vector<FriBidiStrIndex> order(APoints.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<FriBidiStrIndex>(i);
  // Marks stay behind the letter they belong to, in either order.
  if (!fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), length, 0, base, levels.data(), nullptr,
                            order.data()))
    return {};
  return order;
}

// The span of a line that reorders: from its first to its last unit that is not a space.
std::pair<size_t, size_t> InnerSpan(std::u16string_view AText, size_t AFirst, size_t AEnd) {
  AEnd = std::min(AEnd, AText.size());
  while (AFirst < AEnd && AText[AFirst] == u' ') ++AFirst;
  while (AEnd > AFirst && AText[AEnd - 1] == u' ') --AEnd;
  return {AFirst, AEnd};
}

// For each unit of the reordered span, the index of the unit it comes from; empty when nothing moves.
std::vector<size_t> UnitOrder(std::u16string_view ASpan, TLineDirection ADirection) {
  if (!MayHoldRightToLeft(ASpan)) return {};
  const std::vector<FriBidiStrIndex> order = PointOrder(CodePoints(ASpan), ADirection);
  if (order.empty()) return {};
  // The first unit of each code point, and the span's end.
  std::vector<size_t> starts;
  for (size_t i = 0; i < ASpan.size(); ++i) {
    starts.push_back(i);
    if (StartsSurrogatePair(ASpan, i)) ++i;
  }
  starts.push_back(ASpan.size());
  std::vector<size_t> units;
  units.reserve(ASpan.size());
  for (FriBidiStrIndex point : order)
    for (size_t unit = starts[static_cast<size_t>(point)]; unit < starts[static_cast<size_t>(point) + 1]; ++unit)
      units.push_back(unit);
  return units;
}

void Reorder(UnicodeString& AText, size_t AFirst, size_t AEnd, TLineDirection ADirection) {
  std::tie(AFirst, AEnd) = InnerSpan(AText, AFirst, AEnd);
  const std::vector<size_t> order = UnitOrder(std::u16string_view(AText).substr(AFirst, AEnd - AFirst), ADirection);
  if (order.empty()) return;
  const UnicodeString span = AText.substr(AFirst, AEnd - AFirst);
  for (size_t i = 0; i < order.size(); ++i) AText[AFirst + i] = span[order[i]];
}

}  // namespace

void ToReadingOrder(UnicodeString& AText, size_t AFirst, size_t AEnd) {
  Reorder(AText, AFirst, AEnd, TLineDirection::ldByMajority);
}

std::vector<size_t> ReadingOrderOf(std::u16string_view AText) {
  std::vector<size_t> units(AText.size());
  for (size_t i = 0; i < units.size(); ++i) units[i] = i;
  const auto [first, end] = InnerSpan(AText, 0, AText.size());
  const std::vector<size_t> order = UnitOrder(AText.substr(first, end - first), TLineDirection::ldByMajority);
  for (size_t i = 0; i < order.size(); ++i) units[first + i] = first + order[i];
  return units;
}

void ToDrawingOrder(UnicodeString& AGlyphText) {
  Reorder(AGlyphText, 0, AGlyphText.size(), TLineDirection::ldLeftToRight);
}

UnicodeString InDrawnPlace(const UnicodeString& AText) {
  if (!HoldsRightToLeft(AText)) return AText;
  UnicodeString ordered = AText;
  ToDrawingOrder(ordered);
  return ordered + u'\u200E';
}

}  // namespace vl
