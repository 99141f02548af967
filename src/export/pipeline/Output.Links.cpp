/*
 * Judges a link target by its scheme alone, which is read as a browser would and compared with a
 * short list of refused ones. A target without a well-formed scheme, such as a relative path, is
 * accepted.
 */
#include "Output.Links.h"

#include <array>
#include <string>

namespace vl {

namespace {

constexpr std::array<std::u16string_view, 3> kScriptSchemes = {u"javascript", u"vbscript", u"data"};

bool LinkIgnoredInScheme(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

// The scheme before the first ":" in lower case; empty when the target has none.
std::u16string LinkScheme(std::u16string_view ATarget) {
  size_t start = 0;
  while (start < ATarget.size() && ATarget[start] <= u' ') ++start;
  std::u16string scheme;
  // "Java", a tab and "Script:x" give "javascript".
  for (size_t i = start; i < ATarget.size(); ++i) {
    const char16_t c = ATarget[i];
    if (c == u':') return scheme;
    if (LinkIgnoredInScheme(c)) continue;
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    // A scheme starts with a letter, and a character outside its alphabet ends the search: the "/"
    // in "a/b:c" shows that the colon belongs to a path.
    if (!letter && !(other && !scheme.empty())) return {};
    scheme += letter && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
  }
  return {};
}

}  // namespace

bool IsSafeLinkTarget(std::u16string_view ATarget) {
  const std::u16string scheme = LinkScheme(ATarget);
  for (std::u16string_view script : kScriptSchemes)
    if (scheme == script) return false;
  return true;
}

}  // namespace vl
