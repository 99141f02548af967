/*
 * Cuts the typed text at its separators, tests each item against the page count and joins the
 * surviving items again, so that the caller's text is replaced by the checked one.
 */
#include "PageRangeCheck.h"

#include <optional>

#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// A whole number with an optional sign; none for anything else.
std::optional<int64_t> WholeNumber(std::u16string_view AText) {
  size_t start = !AText.empty() && (AText[0] == u'+' || AText[0] == u'-') ? 1 : 0;
  // Nine digits at most, so the value also fits 32 bits; a lone sign is no number.
  if (start == AText.size() || AText.size() - start > 9) return std::nullopt;
  int64_t value = 0;
  for (size_t i = start; i < AText.size(); ++i) {
    if (AText[i] < u'0' || AText[i] > u'9') return std::nullopt;
    value = value * 10 + (AText[i] - u'0');
  }
  return start == 1 && AText[0] == u'-' ? -value : value;
}

bool IsPage(std::optional<int64_t> AValue, int32_t APageCount) {
  return AValue && *AValue >= 1 && *AValue <= APageCount;
}

// The item as it is kept, or empty when it names no page of the document.
UnicodeString CheckedItem(const UnicodeString& AItem, int32_t APageCount) {
  const std::optional<int64_t> page = WholeNumber(AItem);
  // A signed number is settled here, before the search for a dash: "-3" reads as minus three and
  // is dropped, not taken for a range.
  if (page) return IsPage(page, APageCount) ? AItem : UnicodeString();
  const size_t dash = AItem.find(u'-');
  if (dash == UnicodeString::npos) return {};
  const UnicodeString first = AItem.substr(0, dash);
  UnicodeString last = AItem.substr(dash + 1);
  // An open end means the last page: "2-" in a document of 9 pages becomes "2-9".
  if (last.empty()) last = IntToStr(APageCount);
  if (!IsPage(WholeNumber(first), APageCount) || !IsPage(WholeNumber(last), APageCount)) return {};
  return first + u'-' + last;
}

}  // namespace

void VerifyPageRange(UnicodeString& AText, int32_t APageCount) {
  UnicodeString rest;
  for (char16_t c : AText)
    if (c != u' ') rest += c;
  if (rest.empty() || rest == TranslateText(u"Alle Seiten")) {
    AText = rest;
    return;
  }
  UnicodeString result;
  while (!Trim(rest).empty()) {
    size_t end = rest.find(u',');
    if (end == UnicodeString::npos) end = rest.find(u';');
    // The last item has no separator, so a blank stands in for it and every kept item ends in
    // exactly one extra character.
    const char16_t separator = end == UnicodeString::npos ? u' ' : rest[end];
    const UnicodeString item = rest.substr(0, end);
    rest = end == UnicodeString::npos ? UnicodeString() : Trim(std::u16string_view(rest).substr(end + 1));
    const UnicodeString kept = CheckedItem(item, APageCount);
    if (!kept.empty()) result += kept + separator;
  }
  // Removes that one character: "1,2-" with 9 pages gathers "1,2-9 " and ends as "1,2-9"; "1,99"
  // gathers "1," and ends as "1".
  if (!result.empty()) result.pop_back();
  AText = result;
}

}  // namespace vl
