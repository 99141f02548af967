#include "Graphic.ReadingOrder.h"

#include <fribidi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vl {

namespace {

std::vector<FriBidiChar> CodePoints(std::u16string_view AText) {
  std::vector<FriBidiChar> points;
  points.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t unit = AText[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] < 0xE000)
      points.push_back(0x10000 + ((unit - 0xD800u) << 10) + (AText[++i] - 0xDC00u));
    else
      points.push_back(unit);
  }
  return points;
}

// The permuted code points written back over the units they came from: their number stays the same.
void WriteCodePoints(const std::vector<FriBidiChar>& APoints, char16_t* AOut) {
  for (FriBidiChar point : APoints) {
    if (point >= 0x10000) {
      *AOut++ = static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      *AOut++ = static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      *AOut++ = static_cast<char16_t>(point);
    }
  }
}

}  // namespace

// Every right-to-left script lies at U+0590 or above; surrogates stand for the planes beyond.
bool MayHoldRightToLeft(std::u16string_view AText) {
  return std::any_of(AText.begin(), AText.end(), [](char16_t c) { return c >= 0x0590; });
}

bool HoldsRightToLeft(std::u16string_view AText) {
  if (!MayHoldRightToLeft(AText)) return false;
  const std::vector<FriBidiChar> points = CodePoints(AText);
  return std::any_of(points.begin(), points.end(), [](FriBidiChar c) {
    const FriBidiCharType type = fribidi_get_bidi_type(c);
    return type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL;
  });
}

namespace {

enum class TLineDirection : uint8_t { ldByMajority, ldLeftToRight };

void Reorder(UnicodeString& AText, size_t AFirst, size_t AEnd, TLineDirection ADirection) {
  AEnd = std::min(AEnd, AText.size());
  while (AFirst < AEnd && AText[AFirst] == u' ') ++AFirst;
  while (AEnd > AFirst && AText[AEnd - 1] == u' ') --AEnd;
  const std::u16string_view span(AText.data() + AFirst, AEnd - AFirst);
  if (!MayHoldRightToLeft(span)) return;
  std::vector<FriBidiChar> points = CodePoints(span);
  const auto length = static_cast<FriBidiStrIndex>(points.size());
  std::vector<FriBidiCharType> types(points.size());
  fribidi_get_bidi_types(points.data(), length, types.data());
  const auto rightToLeft = std::count_if(types.begin(), types.end(), [](FriBidiCharType t) {
    return t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL;
  });
  if (rightToLeft == 0) return;
  const auto leftToRight = std::count(types.begin(), types.end(), FRIBIDI_TYPE_LTR);
  FriBidiParType base =
      ADirection == TLineDirection::ldByMajority && rightToLeft > leftToRight ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  std::vector<FriBidiBracketType> brackets(points.size());
  fribidi_get_bracket_types(points.data(), length, types.data(), brackets.data());
  std::vector<FriBidiLevel> levels(points.size());
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data())) return;
  // Marks stay behind the letter they belong to, in either order.
  if (!fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), length, 0, base, levels.data(), points.data(),
                            nullptr))
    return;
  WriteCodePoints(points, AText.data() + AFirst);
}

}  // namespace

void ToReadingOrder(UnicodeString& AText, size_t AFirst, size_t AEnd) {
  Reorder(AText, AFirst, AEnd, TLineDirection::ldByMajority);
}

void ToDrawingOrder(UnicodeString& AGlyphText) {
  Reorder(AGlyphText, 0, AGlyphText.size(), TLineDirection::ldLeftToRight);
}

}  // namespace vl
