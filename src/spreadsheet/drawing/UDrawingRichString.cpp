/*
 * Converts between cell rich text, a flat string with formatting runs that refer to positions in
 * it, and shape text, a list of paragraphs that own their runs. On the way in, FromRichString
 * turns the cell runs into boundaries, splits the string at line feeds and has GetRuns cut each
 * line, carrying a boundary index from line to line. On the way out, ToRichString joins the
 * paragraphs while GetRTFRun layers workbook, shape and run formatting into one cell font. Colours
 * and theme fonts are looked up through the workbook, which ColorsOf and GetRTFRun accept as null.
 */
#include "UDrawingRichString.h"

#include <algorithm>
#include <cmath>

#include "KV_SysExceptions.h"
#include "UDrawingValuesWorkbook.h"
#include "UTheme.h"
#include "WbConvert.h"

namespace vl::xls {

namespace {

const IWorkbookColors* ColorsOf(const IDrawingValuesWorkbook* workbook) { return workbook ? workbook->Colors() : nullptr; }

// Packs the components into an opaque ARGB value: 1, 2 and 3 give 0xFF010203. The workbook's
// colours are consulted here, once, and the result is a fixed colour.
TExcelColor ResolvedColor(const TDrawingColor& color, const IDrawingValuesWorkbook* workbook) {
  uint8_t r = 0, g = 0, b = 0;
  color.GetComponents(ColorsOf(workbook), r, g, b);
  return TExcelColor::FromArgb(0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b);
}

// Where a formatting run of the cell text starts, and its font.
struct TRunBound {
  // Counted from the start of the whole cell text, not of a line.
  int32_t FirstChar;
  // Points into the run list of the source text or at a static null font, so the bounds must not
  // outlive that text.
  const TWbFont* Font;
};

// The cell's runs with a null-font run at 0 when the first starts later and one at the end. The fonts are
// referred to, not copied: a cell text may have thousands of runs.
std::vector<TRunBound> CalcRTFRunArray(const TRichString& text) {
  static const TWbFont kNullFont = TWbFont::Null();
  std::vector<TRunBound> runs;
  const TRTFRunList& source = text.GetRuns();
  runs.reserve(source.size() + 2);
  // GetRuns reads each boundary together with the next, so the first must lie at 0 and the last
  // must close the text. For "abcde" with one run at 2 the bounds are 0, 2 and 5.
  if (source.empty() || source.front().FirstChar != 0) runs.push_back({0, &kNullFont});
  for (const TRTFRun& run : source) runs.push_back({run.FirstChar, &run.Font});
  // For an empty text the bound at 0 already lies at the end, so none is added and GetRuns has no
  // pair to read.
  if (runs.back().FirstChar < text.Length()) runs.push_back({text.Length(), &kNullFont});
  return runs;
}

TDrawingTextProperties PieceProperties(const TRunBound& run, const IDrawingValuesWorkbook* workbook,
                                       const TDrawingTextProperties& defaults) {
  return run.Font->IsNull() ? defaults : TDrawingRichString::GetTextProps(*run.Font, workbook, defaults);
}

// The runs of one line [start, start + length) between the boundaries from `index` on.
std::vector<TDrawingTextRun> GetRuns(const UnicodeString& text, const std::vector<TRunBound>& bounds, size_t& index,
                                     int32_t start, int32_t length, const IDrawingValuesWorkbook* workbook,
                                     const TDrawingTextProperties& defaults) {
  std::vector<TDrawingTextRun> runs;
  // The line before stopped at a boundary at or past its end, so the run that spans the line feed
  // is one back. With "ab\ncd" and bounds 0, 1 and 5, line one leaves the index at 2 and line two
  // resumes at 1. After a leading empty line the index is 0 and stays there.
  if (index > 0) --index;
  // Sized once: a run is large, and the blocks a growing vector leaves behind make the allocator merge
  // freed blocks again and again.
  size_t end = index;
  while (end + 1 < bounds.size() && bounds[end].FirstChar < start + length) ++end;
  runs.reserve(end - index);
  while (index + 1 < bounds.size() && bounds[index].FirstChar < start + length) {
    const TRunBound& cur = bounds[index];
    const TRunBound& next = bounds[index + 1];
    // Skips a run that ended before this line, as happens when the next run starts on the line
    // feed itself.
    if (next.FirstChar >= start) {
      // Both ends are clipped to the line and count from its start. In the example above, the run
      // from 1 to 5 seen from line two, which starts at 3, gives 0 and 1: "cd".
      const int32_t from = std::max(cur.FirstChar - start, 0);
      const int32_t to = std::min(next.FirstChar - start - 1, length - 1);
      // On an empty line the upper end is -1, so the paragraph gets no runs. Two bounds at the
      // same place are dropped by the same test.
      if (to >= from)
        runs.push_back(TDrawingTextRun::Create(text.substr(static_cast<size_t>(start + from), static_cast<size_t>(to - from + 1)),
                                               PieceProperties(cur, workbook, defaults)));
    }
    ++index;
  }
  return runs;
}

// A scheme font is written as a reference to the theme's minor or major Latin font, so the text
// follows the theme instead of a fixed name.
UnicodeString GetFontName(const TWbFont& font) {
  switch (font.Scheme) {
    case TFontScheme::Minor: return u"+mn-lt";
    case TFontScheme::Major: return u"+mj-lt";
    default: return font.Name;
  }
}

// An absent typeface leaves the font as it was. A present one replaces name, scheme, family and
// character set together, so in a series of calls the last present one wins.
void ApplyTypeface(const TNullableThemeTextFont& typeface, const IDrawingValuesWorkbook* workbook, TWbFont& font) {
  if (!typeface) return;
  font.Name = TThemeTextFont::TypefaceName(typeface->Typeface, workbook);
  font.Scheme = TThemeTextFont::Get_Scheme(typeface->Typeface);
  font.Family = TDrawingRichString::GetFontFamily(typeface->PitchFamily);
  font.CharSet = typeface->CharSet;
}

}  // namespace

// CenterAcrossSelection becomes Center and Fill becomes Distributed; an alignment without a case
// of its own becomes Left.
TDrawingAlignment DrawingHAlignFromAlign(THWbAlignment alignment) {
  switch (alignment) {
    case THWbAlignment::Center:
    case THWbAlignment::CenterAcrossSelection: return TDrawingAlignment::Center;
    case THWbAlignment::Right: return TDrawingAlignment::Right;
    case THWbAlignment::Justify: return TDrawingAlignment::Justify;
    case THWbAlignment::Fill:
    case THWbAlignment::Distributed: return TDrawingAlignment::Distributed;
    default: return TDrawingAlignment::Left;
  }
}

TDrawingRichString TDrawingRichString::Create(const UnicodeString& text, TDrawingAlignment alignment) {
  return TDrawingRichString({TDrawingTextParagraph(text, TDrawingParagraphProperties::FromAlign(alignment), {})});
}

TDrawingTextParagraph TDrawingRichString::Paragraph(int32_t index) const {
  if (index < 0 || index >= Get_ParagraphCount()) throw ERangeError(u"Range check error");
  return paragraphs_[static_cast<size_t>(index)];
}

// Built on the first call and kept. No method alters the paragraphs after construction, so the
// cache is not reset; a method that did would have to clear it.
const UnicodeString& TDrawingRichString::Get_Value() const {
  if (!value_) {
    UnicodeString text;
    for (size_t i = 0; i < paragraphs_.size(); ++i) {
      if (i) text += u'\n';
      text += paragraphs_[i].Get_Text();
    }
    value_ = std::move(text);
  }
  return *value_;
}

bool TDrawingRichString::HasUnknownXml() const {
  for (const TDrawingTextParagraph& p : paragraphs_)
    if (!p.UnknownXml().empty()) return true;
  return false;
}

int32_t TDrawingRichString::CompareTo(const TDrawingRichString& other) const {
  // The count decides first, which also lets the loop index both lists with one counter.
  if (int32_t r = CompareToValues(Get_ParagraphCount(), other.Get_ParagraphCount())) return r;
  for (size_t i = 0; i < paragraphs_.size(); ++i)
    if (int32_t r = paragraphs_[i].CompareTo(other.paragraphs_[i])) return r;
  return 0;
}

TDrawingRichString TDrawingRichString::FromRichString(const TRichString& text, const IDrawingValuesWorkbook* workbook,
                                                      const TDrawingRichString& template_text,
                                                      TDrawingAlignment alignment) {
  // An empty text with another alignment still gets one paragraph without runs, to carry the
  // alignment. ReplaceText passes Left, so an empty text gives Null there.
  if (text.Text().empty() && alignment == TDrawingAlignment::Left) return Null();
  TDrawingParagraphProperties paragraph = TDrawingParagraphProperties::FromAlign(alignment);
  TDrawingTextProperties end, defaults;
  // A template replaces the paragraph properties as a whole, so the alignment argument has no
  // effect beside it.
  if (template_text.HasValue()) {
    const TDrawingTextParagraph& first = template_text.paragraphs_.front();
    paragraph = first.ParagraphProperties();
    end = first.EndProperties();
    // The defaults format text that has no font of its own, and lend the rest what GetTextProps
    // cannot take from a cell font, such as outline and links.
    if (first.Get_TextRunCount() > 0)
      defaults = first.Runs().front().Properties;
    else if (!first.EndProperties().Get_IsEmpty())
      defaults = first.EndProperties();
  }
  const std::vector<TRunBound> bounds = CalcRTFRunArray(text);
  std::vector<TDrawingTextParagraph> paragraphs;
  const UnicodeString& chars = text.Text();
  paragraphs.reserve(static_cast<size_t>(std::count(chars.begin(), chars.end(), u'\n')) + 1);
  // GetRuns steps back by one before it reads, so 1 makes the first line begin at boundary 0.
  size_t index = 1;
  int32_t start = 0;
  while (true) {
    // After a closing line feed the start equals the text size; find then returns npos and an
    // empty last paragraph follows, so "a\n" gives two.
    const size_t lf = chars.find(u'\n', static_cast<size_t>(start));
    const int32_t length = static_cast<int32_t>((lf == UnicodeString::npos ? chars.size() : lf) - static_cast<size_t>(start));
    paragraphs.emplace_back(GetRuns(chars, bounds, index, start, length, workbook, defaults), paragraph, end);
    if (lf == UnicodeString::npos) break;
    start += length + 1;
  }
  return TDrawingRichString(std::move(paragraphs));
}

TDrawingTextProperties TDrawingRichString::GetTextProps(const TWbFont& font, const IDrawingValuesWorkbook* workbook,
                                                        const TDrawingTextProperties& defaults) {
  const TUIColor color = font.Color.ToColor(ColorsOf(workbook));
  const IFillStylePtr fill = TSolidFill_Create(TDrawingColor::FromRgb(color.Get_R(), color.Get_G(), color.Get_B()));
  // The family goes into the upper four bits: 2 becomes 32, which GetFontFamily turns back into 2.
  // Families outside 1 to 5 become 0.
  const TPitchFamily pitch = font.Family >= 1 && font.Family <= 5 ? static_cast<TPitchFamily>(16 * font.Family) : 0;
  TDrawingTextAttributes attributes;
  // Cell fonts count in twentieths of a point, drawing text in hundredths: 11 points are 220 there
  // and 1100 here.
  attributes.Size = font.Size * 5;
  attributes.Bold = font.Style.Contains(TWbFontStyle::Bold);
  attributes.Italic = font.Style.Contains(TWbFontStyle::Italic);
  switch (font.Underline) {
    case TWbUnderline::Single:
    case TWbUnderline::SingleAccounting: attributes.Underline = TDrawingUnderlineStyle::Single; break;
    case TWbUnderline::Double:
    case TWbUnderline::DoubleAccounting: attributes.Underline = TDrawingUnderlineStyle::Double; break;
    default: break;
  }
  attributes.Strike = font.Style.Contains(TWbFontStyle::StrikeOut) ? TDrawingTextStrike::Single : TDrawingTextStrike::NoStrike;
  // Superscript wins if both styles are set. Both values lie outside the ±0.05 band in GetRTFRun,
  // so they convert back.
  attributes.Baseline = font.Style.Contains(TWbFontStyle::Superscript) ? 0.3
                        : font.Style.Contains(TWbFontStyle::Subscript) ? -0.25
                                                                        : 0;
  // The arguments are positional and neighbours share types, so a swap of two fonts or two links
  // would still compile.
  return {fill,
          defaults.Line(),
          defaults.Effects(),
          defaults.Highlight(),
          defaults.Underline(),
          TThemeTextFont::Create(GetFontName(font), u"", pitch, font.CharSet),
          defaults.EastAsian(),
          defaults.ComplexScript(),
          defaults.Symbol(),
          defaults.ClickLink(),
          defaults.MouseOverLink(),
          defaults.RightToLeft(),
          attributes};
}

// Accepts a remainder of 0 to 2 in the lower four bits: 34 gives family 2, while 35 gives 0.
uint8_t TDrawingRichString::GetFontFamily(TPitchFamily pitch_family) {
  const int family = pitch_family / 16;
  return family >= 1 && family <= 5 && pitch_family % 16 <= 2 ? static_cast<uint8_t>(family) : 0;
}

TRTFRun TDrawingRichString::GetRTFRun(int32_t position, const TDrawingTextProperties& properties,
                                      const IShapeFont* shape_font, const IDrawingValuesWorkbook* workbook) {
  // Formatting is applied from general to specific: the default font, the shape's theme font and
  // colour, then the run's own properties. Later steps overwrite earlier ones, so the order
  // matters.
  TWbFont font = workbook ? workbook->Get_GetDefaultFont()
                          : TWbFont::Create(u"Tahoma", 160, TExcelColor::FromArgb(0xFF000000u), {}, TWbUnderline::None,
                                            0, 0, TFontScheme::None);
  if (shape_font && workbook && shape_font->Get_ThemeScheme() != TFontScheme::None) {
    if (const TThemeFont* theme = workbook->GetThemeFont(static_cast<int32_t>(shape_font->Get_ThemeScheme())))
      font.Name = TThemeTextFont::TypefaceName(theme->Latin.Typeface, workbook);
    font.Color = ResolvedColor(shape_font->Get_ThemeColor(), workbook);
  }
  const TDrawingTextAttributes& a = properties.Attributes();
  // Size 0 is not set and keeps the size so far; 1100 gives 220.
  if (a.Size > 0) font.Size = static_cast<int32_t>(std::nearbyint(a.Size * 0.2));
  // The flags can switch a style on but not off: false keeps what the default font has.
  if (a.Bold) font.Style.Include(TWbFontStyle::Bold);
  if (a.Italic) font.Style.Include(TWbFontStyle::Italic);
  if (a.Strike != TDrawingTextStrike::NoStrike) font.Style.Include(TWbFontStyle::StrikeOut);
  // A cell font has fewer underline styles, so those other than None and Double, Wavy for example,
  // become Single.
  if (a.Underline == TDrawingUnderlineStyle::Double)
    font.Underline = TWbUnderline::Double;
  else if (a.Underline != TDrawingUnderlineStyle::None)
    font.Underline = TWbUnderline::Single;
  if (a.Baseline < -0.05)
    font.Style.Include(TWbFontStyle::Subscript);
  else if (a.Baseline > 0.05)
    font.Style.Include(TWbFontStyle::Superscript);
  // Latin comes last and so takes precedence; the symbol font counts when the other three are
  // absent.
  for (const TNullableThemeTextFont* typeface :
       {&properties.Symbol(), &properties.ComplexScript(), &properties.EastAsian(), &properties.Latin()})
    ApplyTypeface(*typeface, workbook, font);
  // A missing fill, or one that is not solid, leaves the colour chosen so far.
  if (const auto* solid = dynamic_cast<const TSolidFill*>(properties.Fill().get()))
    font.Color = ResolvedColor(solid->Get_Color(), workbook);
  return TRTFRun::Create(position, font);
}

TRichString TDrawingRichString::ToRichString(const IDrawingValuesWorkbook* workbook, const IShapeFont* shape_font) const {
  size_t length = paragraphs_.size(), run_count = 0;
  for (const TDrawingTextParagraph& p : paragraphs_) {
    length += p.Get_Text().size();
    run_count += p.Runs().size();
  }
  UnicodeString text;
  TRTFRunList runs;
  text.reserve(length);
  runs.reserve(run_count);
  for (size_t i = 0; i < paragraphs_.size(); ++i) {
    if (i) text += u'\n';
    for (const TDrawingTextRun& run : paragraphs_[i].Runs()) {
      // The position is read before the run's text is appended, so it is the index of its first
      // character. With paragraphs "ab" and "cd" the second run starts at 3, after the line feed
      // at 2.
      if (shape_font || !run.Properties.Get_IsEmpty())
        runs.push_back(GetRTFRun(static_cast<int32_t>(text.size()), run.Properties, shape_font, workbook));
      text += run.Text;
    }
  }
  return TRichString::CreateWithoutCopy(text, std::move(runs));
}

TRTFRun TDrawingRichString::FirstRun(const IDrawingValuesWorkbook* workbook, const IShapeFont* shape_font) const {
  if (IsNull()) return TRTFRun::Create(-1, TWbFont::Null());
  const TDrawingTextParagraph& first = paragraphs_.front();
  const TDrawingTextProperties& properties =
      first.Get_TextRunCount() > 0 ? first.Runs().front().Properties : first.EndProperties();
  // Empty properties give the -1 run even with a shape font, whereas ToRichString makes a run for
  // them in that case.
  if (properties.Get_IsEmpty()) return TRTFRun::Create(-1, TWbFont::Null());
  return GetRTFRun(0, properties, shape_font, workbook);
}

}  // namespace vl::xls
