#include "RichString.h"

#include <algorithm>
#include <cmath>

#include "KV_Classes.h"
#include "KV_CssColors.h"
#include "KV_SysUtils.h"
#include "WbRegional.h"
#include "WbConvert.h"

namespace vl::xls {

namespace {

// Appends runs from cursor r on whose first character is at most `end`; runs before `start` are lost.
size_t CopyRTFRunsUpToPos(const TRTFRunList& runs, size_t r, int32_t start, int32_t end, int32_t shift,
                          TRTFRunList& result) {
  for (; r < runs.size() && runs[r].FirstChar <= end; ++r) {
    if (runs[r].FirstChar < start) continue;
    TRTFRun run = runs[r];
    run.FirstChar += shift;
    if (!result.empty() && result.back().FirstChar == run.FirstChar)
      result.back() = run;
    else if (result.empty() || result.back().FirstChar < run.FirstChar)
      result.push_back(run);
  }
  return r;
}

// The font stack of one HTML conversion.
class TFontState {
 public:
  void Push(const TWbFont& font) { stack_.push_back(font); }
  void Pop(TWbFont& current) {
    if (stack_.empty()) return;
    current = stack_.back();
    stack_.pop_back();
  }

 private:
  std::vector<TWbFont> stack_;
};

bool IsHtmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }
bool IsAsciiAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }
bool IsAttrName(char16_t c) { return IsAsciiAlnum(c) || c == u'-' || c == u'_'; }
bool IsAttrValue(char16_t c) {
  return IsAsciiAlnum(c) || c == u'#' || c == u'+' || c == u'-' || c == u'.' || c == u':' || c == u'_';
}

void SkipSpace(std::u16string_view text, size_t& i) {
  while (i < text.size() && IsHtmlSpace(text[i])) ++i;
}

// The next attribute from position i; false when the text there is no attribute.
bool GetAttr(std::u16string_view tag, size_t& i, UnicodeString& name, UnicodeString& value) {
  SkipSpace(tag, i);
  const size_t name_start = i;
  while (i < tag.size() && IsAttrName(tag[i])) ++i;
  if (i == name_start) return false;
  name = LowerCase(tag.substr(name_start, i - name_start));
  SkipSpace(tag, i);
  if (i >= tag.size() || tag[i] != u'=') return false;
  ++i;
  SkipSpace(tag, i);
  if (i >= tag.size()) return false;
  if (tag[i] == u'"' || tag[i] == u'\'') {
    const size_t close = tag.find(tag[i], i + 1);
    if (close == std::u16string_view::npos) return false;
    value = UnicodeString(tag.substr(i + 1, close - i - 1));
    i = close + 1;
    return true;
  }
  const size_t value_start = i;
  while (i < tag.size() && IsAttrValue(tag[i])) ++i;
  if (i == value_start) return false;
  value = UnicodeString(tag.substr(value_start, i - value_start));
  return true;
}

constexpr int32_t kHtmlSizePoints[] = {8, 9, 12, 14, 18, 24, 34};

// A "size" attribute; false when the value is no number.
bool ApplyHtmlSize(std::u16string_view attribute, bool sizes_in_twips, TWbFont& font) {
  const UnicodeString value = Trim(attribute);
  double number = 0;
  if (value.empty() || !TryStrToFloat(value, number) || !std::isfinite(number)) return false;
  if (sizes_in_twips) {
    if (std::fabs(number) > INT32_MAX) return false;
    font.Size = static_cast<int32_t>(std::nearbyint(number));
    return true;
  }
  const double steps = std::nearbyint(std::clamp(number, -100.0, 100.0));
  int32_t entry = 0;
  if (value[0] == u'+' || value[0] == u'-') {
    const double points = font.Size / 20.0;
    entry = 6;
    for (int32_t i = 0; i < 6; ++i)
      if ((kHtmlSizePoints[i] + kHtmlSizePoints[i + 1]) / 2.0 >= points) {
        entry = i;
        break;
      }
    entry += static_cast<int32_t>(steps);
  } else {
    entry = static_cast<int32_t>(steps) - 1;
  }
  font.Size = kHtmlSizePoints[std::clamp(entry, 0, 6)] * 20;
  return true;
}

void DoFont(std::u16string_view tag, size_t i, bool sizes_in_twips, const IWorkbookColors* workbook, TWbFont& font) {
  UnicodeString name, value;
  while (GetAttr(tag, i, name, value)) {
    if (name == u"color") {
      const auto color = GetMsHtmlColor(Trim(value), workbook);
      if (!color) return;
      font.Color = *color;
    } else if (name == u"face") {
      font.Name = value.substr(0, value.find(u','));
      font.Scheme = TFontScheme::None;
    } else if (name == u"point-size") {
      double points = 0;
      if (TryStrToFloat(value, points) && std::isfinite(points) && std::fabs(points) < INT32_MAX / 20.0)
        font.Size = static_cast<int32_t>(std::nearbyint(points * 20));
    } else if (name == u"size") {
      if (!ApplyHtmlSize(value, sizes_in_twips, font)) return;
    }
  }
}

std::u16string_view GetTagName(std::u16string_view tag) {
  size_t end = 0;
  while (end < tag.size() && !IsHtmlSpace(tag[end])) ++end;
  return tag.substr(0, end);
}

struct TStyleTag {
  std::u16string_view Name;
  TWbFontStyle Member;
  bool Add;
};

constexpr TStyleTag kStyleTags[] = {
    {u"b", TWbFontStyle::Bold, true},           {u"strong", TWbFontStyle::Bold, true},
    {u"/b", TWbFontStyle::Bold, false},         {u"/strong", TWbFontStyle::Bold, false},
    {u"i", TWbFontStyle::Italic, true},         {u"em", TWbFontStyle::Italic, true},
    {u"/i", TWbFontStyle::Italic, false},       {u"/em", TWbFontStyle::Italic, false},
    {u"s", TWbFontStyle::StrikeOut, true},      {u"strike", TWbFontStyle::StrikeOut, true},
    {u"/s", TWbFontStyle::StrikeOut, false},    {u"/strike", TWbFontStyle::StrikeOut, false},
    {u"sup", TWbFontStyle::Superscript, true},  {u"/sup", TWbFontStyle::Superscript, false},
    {u"sub", TWbFontStyle::Subscript, true},    {u"/sub", TWbFontStyle::Subscript, false},
};

constexpr std::u16string_view kPoppingTags[] = {u"/font", u"/big", u"/small", u"/h1", u"/h2", u"/h3",
                                                u"/h4",   u"/h5",  u"/h6",    u"/tt"};
constexpr int32_t kHeadingTwips[] = {480, 360, 270, 240, 200, 150};

void ApplyTag(std::u16string_view lowered, bool sizes_in_twips, const IWorkbookColors* workbook, TFontState& state,
              TWbFont& font) {
  const std::u16string_view name = GetTagName(lowered);
  for (const TStyleTag& tag : kStyleTags)
    if (name == tag.Name) {
      tag.Add ? font.Style.Include(tag.Member) : font.Style.Exclude(tag.Member);
      return;
    }
  if (name == u"u" || name == u"/u") {
    font.Underline = name == u"u" ? TWbUnderline::Single : TWbUnderline::None;
  } else if (name == u"font") {
    state.Push(font);
    DoFont(lowered, name.size(), sizes_in_twips, workbook, font);
  } else if (name == u"big" || name == u"small") {
    state.Push(font);
    ApplyHtmlSize(name == u"big" ? u"+1" : u"-1", false, font);
  } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
    state.Push(font);
    font.Size = kHeadingTwips[name[1] - u'1'];
    font.Style.Include(TWbFontStyle::Bold);
  } else if (name == u"tt") {
    state.Push(font);
    font.Name = u"Courier New";
  } else if (std::find(std::begin(kPoppingTags), std::end(kPoppingTags), name) != std::end(kPoppingTags)) {
    state.Pop(font);
  }
}

std::optional<uint32_t> HexHtmlColor(std::u16string_view value) {
  if (value.size() != 7 && value.size() != 4) return std::nullopt;
  uint32_t rgb = 0;
  for (char16_t c : value.substr(1)) {
    uint32_t digit = 0;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return std::nullopt;
    rgb = rgb << 4 | digit;
    if (value.size() == 4) rgb = rgb << 4 | digit;
  }
  return rgb;
}

}  // namespace

TBytes ToRawByteArray(IWorkbookFonts& workbook, const TRTFRunList& runs) {
  TRTFRunList sorted = runs;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TRTFRun& a, const TRTFRun& b) { return a.FirstChar < b.FirstChar; });
  TRTFRunList kept;
  for (size_t i = 0; i < sorted.size(); ++i)
    if (i + 1 == sorted.size() || sorted[i + 1].FirstChar != sorted[i].FirstChar) kept.push_back(sorted[i]);
  TBytes data;
  data.reserve(kept.size() * 4);
  for (const TRTFRun& run : kept) {
    const auto first = static_cast<uint16_t>(run.FirstChar);
    const auto font = static_cast<uint16_t>(workbook.AddFont(run.Font));
    for (uint16_t word : {first, font}) {
      data.push_back(static_cast<uint8_t>(word));
      data.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  return data;
}

TRTFRunList TRTFRun_ToRTFRunArray(const IWorkbookFonts& workbook, const TBytes& data) {
  TRTFRunList runs;
  runs.reserve(data.size() / 4);
  for (size_t at = 0; at + 4 <= data.size(); at += 4) {
    const int32_t first = data[at] | data[at + 1] << 8;
    runs.push_back({first, workbook.GetFont(data[at + 2] | data[at + 3] << 8)});
  }
  return runs;
}

TRichString TRichString::Create(const UnicodeString& text, const TRichString& source, int32_t start) {
  const auto end = static_cast<int64_t>(start) + static_cast<int64_t>(text.size());
  TRTFRunList runs;
  const TRTFRun* in_force = nullptr;
  for (const TRTFRun& run : source.runs_)
    if (run.FirstChar <= start && (!in_force || run.FirstChar >= in_force->FirstChar)) in_force = &run;
  if (in_force && in_force->FirstChar < start) runs.push_back({0, in_force->Font});
  for (const TRTFRun& run : source.runs_)
    if (run.FirstChar >= start && run.FirstChar < end) runs.push_back({run.FirstChar - start, run.Font});
  return {text, std::move(runs)};
}

TRTFRun TRichString::RTFRun(int32_t index) const {
  if (index < 0 || index >= RTFRunCount()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return runs_[static_cast<size_t>(index)];
}

TRichString TRichString::Substring(int32_t start, int32_t count) const {
  start = std::clamp(start, 0, Length());
  count = std::clamp(count, 0, Length() - start);
  return Create(text_.substr(static_cast<size_t>(start), static_cast<size_t>(count)), *this, start);
}

TRichString TRichString::RightTrim() const {
  size_t length = text_.size();
  while (length > 0 && text_[length - 1] == u' ') --length;
  if (length == 0) return {};
  return Substring(0, static_cast<int32_t>(length));
}

TRichString TRichString::Replace(std::u16string_view old_text, std::u16string_view new_text, bool ignore_case) const {
  if (text_.empty()) return {};
  UnicodeString searched = text_, sought(old_text);
  if (ignore_case) {
    const TRegionalSettings culture = TRegionalSettings::CurrentCulture();
    searched = LocaleUpper(culture, text_);
    sought = LocaleUpper(culture, old_text);
    if (searched.size() != text_.size()) searched = text_, sought = old_text;
  }
  UnicodeString text;
  TRTFRunList runs;
  size_t p = 0, r = 0;
  int32_t shift = 0;
  const auto delta = static_cast<int32_t>(new_text.size()) - static_cast<int32_t>(old_text.size());
  for (size_t f; !sought.empty() && (f = searched.find(sought, p)) != UnicodeString::npos;) {
    text.append(text_, p, f - p).append(new_text);
    r = CopyRTFRunsUpToPos(runs_, r, static_cast<int32_t>(p), static_cast<int32_t>(f), shift, runs);
    shift += delta;
    p = f + sought.size();
  }
  if (p < text_.size()) {
    text.append(text_, p);
    CopyRTFRunsUpToPos(runs_, r, static_cast<int32_t>(p), Length(), shift, runs);
  }
  return {text, std::move(runs)};
}

TRichString TRichString::operator+(const TRichString& other) const {
  if (text_.empty()) return other;
  if (other.text_.empty()) return *this;
  TRTFRunList runs = runs_;
  for (TRTFRun run : other.runs_) {
    run.FirstChar += Length();
    runs.push_back(run);
  }
  return {text_ + other.text_, std::move(runs)};
}

TRichString TRichString::FromHtml(std::u16string_view html, const TWbFormat& format,
                                  const IWorkbookColors* workbook) {
  TRichString result;
  result.SetFromHtml(html, format, workbook);
  return result;
}

void TRichString::SetFromHtml(std::u16string_view html, const TWbFormat& format, bool sizes_in_twips,
                              const IWorkbookColors* workbook) {
  THtmlSplit split = SplitHtml(html);
  text_ = std::move(split.Text);
  runs_.clear();
  TWbFont current = format.Font, emitted = format.Font;
  TFontState state;
  for (size_t t = 0; t < split.Tags.size();) {
    const int32_t position = split.Tags[t].Position;
    for (; t < split.Tags.size() && split.Tags[t].Position == position; ++t)
      ApplyTag(LowerCase(split.Tags[t].Text), sizes_in_twips, workbook, state, current);
    if (current != emitted && !text_.empty() && position < Length()) {
      runs_.push_back({position, current});
      emitted = current;
    }
  }
}

UnicodeString TRichString::ToHtml(const IWorkbookColors* workbook, const TWbFormat& format,
                                  const THtmlOptions& options) const {
  if (IsEmpty()) return {};
  if (runs_.empty()) return EncodeHtml(text_);
  UnicodeString html, outer_closing;
  const TWbFont& cell_font = format.Font;
  if (runs_.front().FirstChar > 0) {
    if (options.Version == THtmlVersion::Html401 &&
        (cell_font.Underline != TWbUnderline::None || cell_font.Style.Contains(TWbFontStyle::StrikeOut))) {
      html += u"<span style = 'text-decoration: ";
      if (cell_font.Underline != TWbUnderline::None) html += u"underline";
      if (cell_font.Style.Contains(TWbFontStyle::StrikeOut)) html += u" line-through";
      html += u";'>";
      outer_closing = u"</span>";
    }
    if (cell_font.Style.Contains(TWbFontStyle::Subscript)) html += u"<sub>", outer_closing = u"</sub>" + outer_closing;
    if (cell_font.Style.Contains(TWbFontStyle::Superscript))
      html += u"<sup>", outer_closing = u"</sup>" + outer_closing;
  }
  UnicodeString closing;
  size_t position = 0;
  for (const TRTFRun& run : runs_) {
    const auto first = static_cast<size_t>(std::clamp(run.FirstChar, 0, Length()));
    if (first < position) continue;
    html += EncodeHtml(std::u16string_view(text_).substr(position, first - position));
    html += closing;
    closing.clear();
    html += FontChangeTags(cell_font, run.Font, workbook, options, closing);
    position = first;
  }
  return html + EncodeHtml(std::u16string_view(text_).substr(position)) + closing + outer_closing;
}

std::optional<TExcelColor> GetMsHtmlColor(std::u16string_view value, const IWorkbookColors* workbook) {
  int32_t index = 0;
  if (WbMisc::TryParse(value, index)) {
    if (index > 7) index -= 7;
    if (index < 56) return TExcelColor::FromIndex(index);
    const TUIColor system = TDrawingColor::SysColorFromBiff8(index).ToColor(workbook);
    if (system.Get_A() == 0) return std::nullopt;
    return TExcelColor::FromUIColor(system);
  }
  std::optional<uint32_t> rgb = value.starts_with(u'#') ? HexHtmlColor(value) : FindCssColor(value);
  if (!rgb) return std::nullopt;
  return TExcelColor::FromArgb(0xFF000000u | *rgb);
}

}  // namespace vl::xls
