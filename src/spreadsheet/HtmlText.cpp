/*
 * Converts between rich cell text and simple HTML in both directions. SplitHtml separates markup
 * from text and records where in the decoded text each tag stood; the entity helpers above it do
 * the decoding. For the way out, EncodeHtml escapes text and FontChangeTags compares a run's font
 * with the cell's, expressing name, size and colour as one span and the other differences as short
 * tags.
 */
#include "HtmlText.h"

#include <cmath>

#include "DrawingColor.h"
#include "KV_SysUtils.h"

namespace vl::xls {

namespace {

constexpr size_t kLongestEntity = 10;  // "&#x10FFFF;"

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00.
void AppendCodePoint(UnicodeString& out, uint32_t code) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
    return;
  }
  code -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (code >> 10));
  out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

// Expects what stands between "&#" and ";": both "65" and "x41" give 65.
bool NumericReference(std::u16string_view body, uint32_t& code) {
  const bool hex = !body.empty() && (body[0] == u'x' || body[0] == u'X');
  if (hex) body.remove_prefix(1);
  if (body.empty()) return false;
  code = 0;
  for (char16_t c : body) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return false;
    code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    // Tested after each digit, so a long run of digits can't overflow the 32 bits.
    if (code > 0x10FFFF) return false;
  }
  // Zero and lone surrogate halves are refused, so such a reference stays as written.
  return code != 0 && (code < 0xD800 || code > 0xDFFF);
}

// The character an entity at `text` stands for; `length` gets the entity's length, 0 when there is none.
bool DecodeEntity(std::u16string_view text, UnicodeString& out, size_t& length) {
  // Looking only a few characters ahead keeps a plain "&" from being matched with a distant
  // semicolon. An `end` below 2 is "&;", so the body always has a first character.
  const size_t end = text.substr(0, kLongestEntity + 1).find(u';');
  if (end == std::u16string_view::npos || end < 2) return false;
  const std::u16string_view body = text.substr(1, end - 1);
  static constexpr std::pair<std::u16string_view, char16_t> kNamed[] = {
      {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
  // Names match by exact case: "&lt;" is decoded, "&LT;" is not.
  for (const auto& [name, c] : kNamed)
    if (body == name) {
      out += c;
      length = end + 1;
      return true;
    }
  uint32_t code = 0;
  if (body[0] != u'#' || !NumericReference(body.substr(1), code)) return false;
  AppendCodePoint(out, code);
  length = end + 1;
  return true;
}

// Decodes in a single pass and never looks at its own output, so "&amp;lt;" becomes "&lt;" and not
// "<". An "&" that starts no entity is copied as it is.
void AppendDecoded(UnicodeString& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = 0;
    if (text[i] == u'&' && DecodeEntity(text.substr(i), out, length)) {
      i += length;
      continue;
    }
    out += text[i++];
  }
}


// Lists only what differs from the cell font, leaving out an empty name, a size of zero or less
// and an automatic colour.
UnicodeString SpanStyle(const TWbFont& cell_font, const TWbFont& run_font, const IWorkbookColors* workbook,
                        const THtmlOptions& options) {
  UnicodeString style;
  // The span's style attribute is quoted with apostrophes, so the name takes the other quotes.
  if (run_font.Name != cell_font.Name && !run_font.Name.empty())
    style += u"font-family: \"" + EncodeHtml(run_font.Name) + u"\"; ";
  // Sizes are in twentieths of a point: 220 at scale 1 is halved to 110, rounded, and divided by
  // 10 to give 11pt. Rounding at that step keeps one decimal.
  if (run_font.Size != cell_font.Size && run_font.Size > 0)
    style += u"font-size: " + FloatToStr(std::round(run_font.Size * options.FontScale / 2) / 10) + u"pt; ";
  if (run_font.Color != cell_font.Color && !run_font.Color.Get_IsAutomatic())
    style += u"color: " + HtmlHexColor(run_font.Color.ToColor(workbook)) + u"; ";
  // Each part ends in a blank, so the last one is taken off.
  if (!style.empty()) style.pop_back();
  return style;
}

}  // namespace

// "a<b>x</b>" gives the text "ax" with "b" at position 1 and "/b" at position 2.
THtmlSplit SplitHtml(std::u16string_view html) {
  THtmlSplit split;
  size_t i = 0;
  while (i < html.size()) {
    const size_t open = html.find(u'<', i);
    const size_t close = open == std::u16string_view::npos ? open : html.find(u'>', open);
    if (close == std::u16string_view::npos) {
      AppendDecoded(split.Text, html.substr(i));
      break;
    }
    // Decoding happens after the split, so an encoded "&lt;b&gt;" ends up as text and is never
    // taken for a tag. Positions count decoded characters.
    AppendDecoded(split.Text, html.substr(i, open - i));
    split.Tags.push_back({UnicodeString(html.substr(open + 1, close - open - 1)),
                          static_cast<int32_t>(split.Text.size())});
    i = close + 1;
  }
  return split;
}

UnicodeString EncodeHtml(std::u16string_view text) {
  UnicodeString out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      // Written as a number because HTML 4 does not define "&apos;".
      case u'\'': out += u"&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

UnicodeString FontChangeTags(const TWbFont& cell_font, const TWbFont& run_font, const IWorkbookColors* workbook,
                             const THtmlOptions& options, UnicodeString& closing) {
  UnicodeString tags;
  auto open = [&](std::u16string_view name, std::u16string_view attributes = {}) {
    tags += u"<" + UnicodeString(name) + UnicodeString(attributes) + u">";
    // Each closing tag goes in front of the earlier ones, so "<b><i>" is matched by "</i></b>".
    // Anything the caller already had in `closing` stays at the end.
    closing = u"</" + UnicodeString(name) + u">" + closing;
  };
  if (const UnicodeString style = SpanStyle(cell_font, run_font, workbook, options); !style.empty())
    open(u"span", u" style = '" + style + u"'");
  static constexpr std::pair<TWbFontStyle, std::u16string_view> kStyleTags[] = {
      {TWbFontStyle::Bold, u"b"}, {TWbFontStyle::Italic, u"i"}, {TWbFontStyle::StrikeOut, u"s"},
      {TWbFontStyle::Subscript, u"sub"}, {TWbFontStyle::Superscript, u"sup"}};
  // Tags can only add a style; one that the cell has and the run lacks yields nothing here.
  for (const auto& [member, name] : kStyleTags)
    if (run_font.Style.Contains(member) && !cell_font.Style.Contains(member)) open(name);
  if (run_font.Underline != TWbUnderline::None && cell_font.Underline == TWbUnderline::None) open(u"u");
  return tags;
}

// The alpha value is left out: red 0, green 128 and blue 255 give "#0080FF".
UnicodeString HtmlHexColor(TUIColor color) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  UnicodeString text = u"#";
  for (uint8_t part : {color.Get_R(), color.Get_G(), color.Get_B()}) {
    text += kDigits[part >> 4];
    text += kDigits[part & 15];
  }
  return text;
}

}  // namespace vl::xls
