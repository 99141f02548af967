/*
 * Reads a header or footer section from left to right and writes HTML as it goes. Codes that
 * change the font only alter a TPageHeaderFooterState; text and field values then pass through
 * THtmlBuilder, which turns that state into CSS and starts a new span when the CSS differs from
 * the last. Line breaks and the image are added raw, inside whatever span is open. The builder's
 * Finish must come last, as it closes the final span.
 */
#include "HeaderFooterHtml.h"

#include "KV_DateUtils.h"
#include "PageSetup.h"
#include "WbConvert.h"
#include "WbRegional.h"

namespace vl::xls {

namespace {

int32_t HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// "RRGGBB", or a two-digit theme index, a sign and a three-digit tint in percent; automatic otherwise.
TExcelColor ReadColor(std::u16string_view code) {
  // "04-025" has its sign at index 2, so it reads as theme 4 with a tint of -25 percent, passed on
  // as -0.25.
  if (code.size() == 6 && (code[2] == u'+' || code[2] == u'-')) {
    int32_t theme = 0, tint = 0;
    for (char16_t c : code.substr(0, 2)) theme = theme * 10 + (c - u'0');
    for (char16_t c : code.substr(3)) tint = tint * 10 + (c - u'0');
    if (code[2] == u'-') tint = -tint;
    if (theme >= 0 && theme <= static_cast<int32_t>(TThemeColor::FollowedHyperLink))
      return TExcelColor::FromTheme(static_cast<TThemeColor>(theme), tint / 100.0);
    return {};
  }
  // Each digit shifts the value by four bits, so "FF8000" ends as 0xFF8000 and becomes opaque with
  // the alpha byte added. One character that is no hexadecimal digit makes the whole colour
  // automatic.
  uint32_t rgb = 0;
  for (char16_t c : code) {
    const int32_t digit = HexDigit(c);
    if (digit < 0) return {};
    rgb = rgb << 4 | static_cast<uint32_t>(digit);
  }
  return TExcelColor::FromArgb(0xFF000000u | rgb);
}

// Accepts both kinds of slash; a path without one is returned whole.
UnicodeString FileNamePart(const UnicodeString& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == UnicodeString::npos ? path : path.substr(slash + 1);
}

UnicodeString TrimBlanks(const UnicodeString& text) {
  const size_t first = text.find_first_not_of(u' ');
  return first == UnicodeString::npos ? UnicodeString() : text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// Holds at most one open span. The member style_ is the CSS of that span and is empty when none is
// open, which is how AddAttributes and Finish know whether there is something to close.
class THtmlBuilder {
 public:
  THtmlBuilder(const IWorkbookColors* colors) : colors_(colors) {}
  void AddText(const UnicodeString& text, const TPageHeaderFooterState& state) {
    // Returning before the attributes are looked at keeps codes with no text between them from
    // leaving empty spans.
    if (text.empty()) return;
    AddAttributes(state);
    html_ += EncodeHtml(text);
  }
  void AddRaw(const UnicodeString& text) { html_ += text; }
  UnicodeString Finish() {
    if (!style_.empty()) html_ += u"</span>";
    return html_;
  }

 private:
  void AddAttributes(const TPageHeaderFooterState& state) {
    const UnicodeString style = state.Style(colors_);
    // Equal CSS means the open span still fits, so codes that cancel out, such as bold on and off
    // again, cost no tags.
    if (style == style_) return;
    if (!style_.empty()) html_ += u"</span>";
    if (!style.empty()) html_ += u"<span style = '" + style + u"'>";
    style_ = style;
  }

  const IWorkbookColors* colors_;
  UnicodeString html_, style_;
};

}  // namespace

UnicodeString TPageHeaderFooterState::Style(const IWorkbookColors* workbook) const {
  UnicodeString style;
  // The decorations must share one property, because a second text-decoration would replace the
  // first in CSS.
  if (Underline || DoubleUnderline || StrikeOut) {
    UnicodeString decorations;
    if (Underline || DoubleUnderline) decorations += u"underline";
    if (StrikeOut) decorations += decorations.empty() ? u"line-through" : u" line-through";
    style += u"text-decoration:" + decorations + u";";
  }
  if (Bold) style += u"font-weight:bold;";
  if (Italic) style += u"font-style: italic;";
  if (Subscript) style += u"vertical-align:sub;";
  if (Superscript) style += u"vertical-align:super;";
  // Ten points is the default of the state and is left out, so an untouched state gives an empty
  // string and no span.
  if (FontSize != 10) style += u"font-size:" + Convert::ToString(int64_t{FontSize}) + u"pt;";
  if (!TextColor.Get_IsAutomatic()) style += u"color:" + HtmlHexColor(TextColor.ToColor(workbook)) + u";";
  if (!FontName.empty()) style += u"font-family:" + FontName + u";";
  return style;
}

UnicodeString TPageHeaderFooterRecord::AsHtml(const THeaderFooterContext& context, const UnicodeString& section,
                                              const UnicodeString& image_html,
                                              const THeaderFooterFontEvent* font_event, THtmlVersion version) {
  // The added "&" is an end mark: it lets the search below find a mark after the last piece of
  // text, so that text is written without a separate step after the loop.
  const UnicodeString text = section + u"&";
  // Read once, so the date and time fields of a section show the same moment.
  const TDateTime now = Now();
  const TRegionalSettings culture = TRegionalSettings::CurrentCulture();
  const UnicodeString tag_end = version == THtmlVersion::Html32 ? u">" : u" />";
  THtmlBuilder html(context.Colors);
  TPageHeaderFooterState state = TPageHeaderFooterState::Init();
  size_t position = 0;
  bool after_ampersand_code = false;
  while (position < text.size()) {
    // After "&&" the second ampersand is itself text, so the search starts one character later to
    // avoid finding it again. In "a&&b" the first pass writes "a", and the second takes "&b" as
    // one piece.
    const size_t mark = text.find_first_of(u"&\n", position + (after_ampersand_code ? 1 : 0));
    if (mark == UnicodeString::npos) break;
    html.AddText(text.substr(position, mark - position), state);
    position = mark + 1;
    after_ampersand_code = false;
    if (text[mark] == u'\n') {
      html.AddRaw(u"<br" + tag_end);
      continue;
    }
    // Only the added end mark has nothing after it, so the section is finished.
    if (position >= text.size()) break;
    const char16_t code = text[position];
    if (code == u'&') {
      after_ampersand_code = true;  // the ampersand is the next text's first character
      continue;
    }
    ++position;
    // Inserted values go through AddText, which gives them the current style and encodes their
    // markup characters.
    auto insert = [&](const UnicodeString& value) { html.AddText(value, state); };
    switch (code) {
      case u'B': case u'b': state.Bold = !state.Bold; break;
      case u'I': case u'i': state.Italic = !state.Italic; break;
      case u'S': state.StrikeOut = !state.StrikeOut; break;
      // Single and double underline exclude each other, as do superscript and subscript below.
      case u'U': state.Underline = !state.Underline, state.DoubleUnderline = false; break;
      case u'E': state.DoubleUnderline = !state.DoubleUnderline, state.Underline = false; break;
      case u'X': state.Superscript = !state.Superscript, state.Subscript = false; break;
      case u'Y': state.Subscript = !state.Subscript, state.Superscript = false; break;
      case u'A': insert(context.SheetName); break;
      case u'D': insert(Convert::ToShortDateString(culture, now)); break;
      case u'T': insert(Convert::ToShortTimeString(culture, now)); break;
      case u'P': insert(Convert::ToString(int64_t{context.PageNumber})); break;
      case u'N': insert(Convert::ToString(int64_t{context.PageCount})); break;
      case u'F': insert(FileNamePart(context.FileName)); break;
      case u'Z': insert(context.FileName); break;
      case u'G': html.AddRaw(image_html); break;
      case u'K':
        // The work text's closing "&" is not part of a colour.
        if (position + 6 > text.size() - 1) {
          // With fewer than six characters left, the colour returns to automatic and the rest of
          // the section is skipped, since this position ends the loop.
          state.TextColor = TExcelColor();
          position = text.size();
        } else {
          state.TextColor = ReadColor(std::u16string_view(text).substr(position, 6));
          position += 6;
        }
        break;
      case u'"': {
        const size_t close = text.find(u'"', position);
        // Without a closing quote only the opening one is dropped; what follows is read on as
        // ordinary text.
        if (close == UnicodeString::npos) break;
        const UnicodeString font = text.substr(position, close - position);
        position = close + 1;
        const size_t comma = font.find(u',');
        UnicodeString name = comma == UnicodeString::npos ? font : font.substr(0, comma);
        const UnicodeString style = comma == UnicodeString::npos ? UnicodeString() : font.substr(comma + 1);
        if (comma != UnicodeString::npos && TrimBlanks(name) == u"-") name = state.FontName;
        UnicodeString family = name;
        if (family.find(u' ') != UnicodeString::npos) family = u"\"" + family + u"\"";
        // Called before the family is stored, so a handler's change applies to the text that
        // follows.
        if (font_event && *font_event) (*font_event)(family);
        state.FontName = family;
        // Set rather than toggled: "Arial,Bold Italic" turns both on, while "Arial" alone turns
        // both off. The search is case-sensitive.
        state.Bold = style.find(u"Bold") != UnicodeString::npos;
        state.Italic = style.find(u"Italic") != UnicodeString::npos;
        break;
      }
      default:
        if (code >= u'0' && code <= u'9') {
          // "&12" starts with 1 and becomes 1 * 10 + 2 = 12. Reading stops once the size reaches
          // 100000, so it stays at or below 999999 and fits the cast; the second loop swallows the
          // digits left over so they don't show up as text.
          int64_t size = code - u'0';
          while (position < text.size() && text[position] >= u'0' && text[position] <= u'9' && size < 100000)
            size = size * 10 + (text[position++] - u'0');
          while (position < text.size() && text[position] >= u'0' && text[position] <= u'9') ++position;
          state.FontSize = static_cast<int32_t>(size);
        }
        break;
    }
  }
  return html.Finish();
}

}  // namespace vl::xls
