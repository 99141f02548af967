#pragma once
// The text helpers of the HTML pages: colours, escaped text and CSS lengths, all independent of the
// process locale.
#include <string>
#include <string_view>

#include "platform/ExportTypes.h"

namespace vl {

// "#RRGGBB" in upper-case digits with red the low byte; "none" for 0x1FFFFFFF.
std::string ColorToHtml(TColor AColor);
// UTF-8 with the markup characters escaped; the form feed is kept as a reference, which only the
// HTML variants may carry.
std::string HtmlEncode(std::u16string_view AText);
// A number with a fraction below 0.001 as its truncated integer, else with two decimals.
std::string HtmlNumberText(float AValue);
// HtmlNumberText followed by "px".
std::string DoubleToHTML(float AValue);
// The same for a spacing, whose negative fraction is kept: DoubleToHTML writes -0.8 as 0px, and the
// letters of a font wider than the page's would run past their line.
std::string SpacingToHTML(float AValue);

}  // namespace vl
