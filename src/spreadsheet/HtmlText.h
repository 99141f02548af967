#pragma once
// Simple HTML for rich cell texts: splitting into text and tags, encoding text, and font tags.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"
#include "WbFormat.h"

namespace vl::xls {

class IWorkbookColors;

struct THtmlTag {
  UnicodeString Text;  // without the angle brackets
  int32_t Position;    // in the plain text
};

struct THtmlSplit {
  UnicodeString Text;
  std::vector<THtmlTag> Tags;
};

// The plain text with the five XML entities and numeric references decoded, and the tags where they stood.
// An unclosed "<" stays text.
THtmlSplit SplitHtml(std::u16string_view html);

// &, <, >, " and ' as entities.
UnicodeString EncodeHtml(std::u16string_view text);

// "#" and six hexadecimal digits.
UnicodeString HtmlHexColor(TUIColor color);

enum class THtmlVersion : int32_t { Html32 = 0, Html401 = 1 };

struct THtmlOptions {
  THtmlVersion Version = THtmlVersion::Html401;
  double FontScale = 1;  // applied to font sizes
};

// The opening tags for a run font against the cell font; their closing tags go to `closing` in closing order.
UnicodeString FontChangeTags(const TWbFont& cell_font, const TWbFont& run_font, const IWorkbookColors* workbook,
                             const THtmlOptions& options, UnicodeString& closing);

}  // namespace vl::xls
