/*
 * Turns colours, text and numbers into the strings that HTML and CSS expect. The length helpers
 * build on one another: SpacingToHTML settles the sign, DoubleToHTML adds the unit and
 * HtmlNumberText writes the digits.
 */
#include "HTMLTextUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "export/pipeline/Output.Markup.h"

namespace vl {

std::string ColorToHtml(TColor AColor) {
  if (AColor == 0x1FFFFFFF) return "none";
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(AColor & 0xFF),
                static_cast<unsigned>((AColor >> 8) & 0xFF), static_cast<unsigned>((AColor >> 16) & 0xFF));
  return text;
}

std::string HtmlEncode(std::u16string_view AText) { return MarkupEncode(AText, true); }

std::string HtmlNumberText(float AValue) {
  const double value = AValue;
  if (!std::isfinite(value)) return "0";
  const double whole = std::trunc(value);
  char text[64];
  if (value - whole < 0.001) {
    // The bound keeps the cast within int64_t, where an overflow would be undefined. 12.0004 ends
    // here as 12, while 12.5 goes on to 12.50.
    const double bounded = std::fmax(-9.0e18, std::fmin(9.0e18, whole));
    const auto end = std::to_chars(text, text + sizeof text, static_cast<int64_t>(bounded)).ptr;
    return std::string(text, end);
  }
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
  return std::string(text, end);
}

std::string DoubleToHTML(float AValue) { return HtmlNumberText(AValue) + "px"; }

std::string SpacingToHTML(float AValue) {
  constexpr float kShownHundredth = 0.005f;
  // -0.8 is passed on as 0.8 and gets its sign back: -0.80px.
  return AValue <= -kShownHundredth ? "-" + DoubleToHTML(-AValue) : DoubleToHTML(AValue);
}

}  // namespace vl
