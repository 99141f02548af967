#pragma once
// Text as HTML, XHTML and SVG files carry it: UTF-8 bytes with the markup characters escaped, and
// without the characters that XML 1.0 cannot hold.
#include <string>
#include <string_view>

namespace vl {

// Tab, line feed and carriage return (and the form feed with AKeepFormFeed) become character
// references; other C0 controls, U+FFFE and U+FFFF are dropped; an unpaired surrogate becomes
// U+FFFD; " & ' < > become entities.
std::string MarkupEncode(std::u16string_view AText, bool AKeepFormFeed);

}  // namespace vl
