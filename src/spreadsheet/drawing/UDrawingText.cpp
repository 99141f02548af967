/*
 * Implements the ordering of drawing text and the compact storage of run properties. Comparison
 * runs from paragraph to runs to properties to attributes, and at each level the first difference
 * decides; the equality operators of properties and attributes rest on it. The properties
 * constructor puts seldom used parts into a shared block and leaves it out when they are all
 * absent, which both the getters and the emptiness test depend on. Paragraphs join their run texts
 * on demand and keep the result.
 */
#include "UDrawingText.h"

#include "KV_SysExceptions.h"
#include "WbConvert.h"
#include "WbStrings.h"

namespace vl::xls {

namespace {

int32_t Ordinal(const UnicodeString& a, const UnicodeString& b) { return String_Compare(a, b, 0); }

// Orders by numeric value, so moving an enumerator changes how texts sort.
template <typename E>
int32_t CompareEnum(E a, E b) {
  return CompareToValues(static_cast<int32_t>(a), static_cast<int32_t>(b));
}

// An absent font sorts before a present one, and two absent fonts are equal.
int32_t CompareFonts(const TNullableThemeTextFont& a, const TNullableThemeTextFont& b) {
  if (a.has_value() != b.has_value()) return a ? 1 : -1;
  return a ? a->CompareTo(*b) : 0;
}

int32_t CompareLinks(const TDrawingHyperlink& a, const TDrawingHyperlink& b) {
  if (int32_t r = Ordinal(a.Target, b.Target)) return r;
  if (int32_t r = Ordinal(a.TargetFrame, b.TargetFrame)) return r;
  if (int32_t r = CompareToValues(a.History, b.History)) return r;
  if (int32_t r = CompareToValues(a.HighlightClick, b.HighlightClick)) return r;
  if (int32_t r = CompareToValues(a.EndSound, b.EndSound)) return r;
  if (int32_t r = Ordinal(a.Tooltip, b.Tooltip)) return r;
  return Ordinal(a.Action, b.Action);
}

// Serves shared pointers and optionals alike. Absent sorts before present, and two present values
// are compared by content, so separately built but equal fills count as equal.
template <typename P, typename Compare>
int32_t CompareShared(const P& a, const P& b, Compare compare) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return compare(*a, *b);
}

}  // namespace

// Compares the XML as text: the same effects written with another attribute order count as
// different.
int32_t TEffectProperties::CompareTo(const TEffectProperties& other) const { return Ordinal(Xml, other.Xml); }

// Has to cover each field, since operator== and Get_IsEmpty build on it. If a new field were left
// out, a run that sets just that field would pass as empty, and ToRichString would make no
// formatting run for it when there is no shape font.
int32_t TDrawingTextAttributes::CompareTo(const TDrawingTextAttributes& o) const {
  if (int32_t r = CompareToValues(Kumimoji, o.Kumimoji)) return r;
  if (int32_t r = Ordinal(Language, o.Language)) return r;
  if (int32_t r = Ordinal(AlternativeLanguage, o.AlternativeLanguage)) return r;
  if (int32_t r = CompareToValues(Size, o.Size)) return r;
  if (int32_t r = CompareToValues(Bold, o.Bold)) return r;
  if (int32_t r = CompareToValues(Italic, o.Italic)) return r;
  if (int32_t r = CompareEnum(Underline, o.Underline)) return r;
  if (int32_t r = CompareEnum(Strike, o.Strike)) return r;
  if (int32_t r = CompareToValues(Kerning, o.Kerning)) return r;
  if (int32_t r = CompareEnum(Capitalization, o.Capitalization)) return r;
  if (int32_t r = Spacing.CompareTo(o.Spacing)) return r;
  if (int32_t r = CompareToValues(NormalizeHeights, o.NormalizeHeights)) return r;
  if (int32_t r = CompareToValues(Baseline, o.Baseline)) return r;
  if (int32_t r = CompareToValues(NoProofing, o.NoProofing)) return r;
  if (int32_t r = CompareToValues(Dirty, o.Dirty)) return r;
  if (int32_t r = CompareToValues(ProofingError, o.ProofingError)) return r;
  if (int32_t r = CompareToValues(SmartTagClean, o.SmartTagClean)) return r;
  if (int32_t r = CompareToValues(SmartTagId, o.SmartTagId)) return r;
  return Ordinal(Bookmark, o.Bookmark);
}

TDrawingTextProperties::TDrawingTextProperties(IFillStylePtr fill, ILineStylePtr line, TEffectProperties effects,
                                               TNullableDrawingColor highlight, TDrawingUnderline underline,
                                               TNullableThemeTextFont latin, TNullableThemeTextFont east_asian,
                                               TNullableThemeTextFont complex_script, TNullableThemeTextFont symbol,
                                               TDrawingHyperlink click_link, TDrawingHyperlink mouse_over_link,
                                               bool right_to_left, TDrawingTextAttributes attributes)
    : fill_(std::move(fill)), line_(std::move(line)), latin_(std::move(latin)), right_to_left_(right_to_left),
      attributes_(std::move(attributes)) {
  // Listed in the declaration order of TRareParts, not in the order of the parameters, where the
  // Latin font stands between underline and East Asian font.
  TRareParts rare{std::move(effects),     std::move(highlight),      std::move(underline),
                  std::move(east_asian),  std::move(complex_script), std::move(symbol),
                  std::move(click_link),  std::move(mouse_over_link)};
  // The block is made just when it holds something, so a null rare_ means that all its parts are
  // absent. Get_IsEmpty relies on this, and plain runs save the allocation.
  if (!rare.IsEmpty()) rare_ = std::make_shared<const TRareParts>(std::move(rare));
}

// Has to test each member of the block. One that is missing here would be lost in the constructor
// whenever it is the sole part set.
bool TDrawingTextProperties::TRareParts::IsEmpty() const {
  return Effects.IsNull() && Underline.IsNull() && !Highlight && !EastAsian && !ComplexScript && !Symbol &&
         ClickLink.IsNull() && MouseOverLink.IsNull();
}

// Gives the getters something to refer to when there is no block. The shared empty instance is
// static, so references into it stay valid.
const TDrawingTextProperties::TRareParts& TDrawingTextProperties::Rare() const {
  static const TRareParts kAbsent;
  return rare_ ? *rare_ : kAbsent;
}

// The block needs no look inside, because the constructor never stores an empty one. Attributes
// count as empty when they equal their defaults.
bool TDrawingTextProperties::Get_IsEmpty() const {
  return !fill_ && !line_ && !rare_ && !latin_ && !right_to_left_ && attributes_ == TDrawingTextAttributes::GetEmpty();
}

int32_t TDrawingTextProperties::CompareTo(const TDrawingTextProperties& o) const {
  if (int32_t r = CompareShared(fill_, o.fill_, [](const IFillStyle& a, const IFillStyle& b) { return a.CompareTo(b); }))
    return r;
  if (int32_t r = CompareShared(line_, o.line_, [](const TLineStyle& a, const TLineStyle& b) { return a.CompareTo(b); }))
    return r;
  // Rare() stands in an empty block for a missing one, so the parts compare without null checks.
  const TRareParts &rare = Rare(), &other_rare = o.Rare();
  if (int32_t r = rare.Effects.CompareTo(other_rare.Effects)) return r;
  if (int32_t r = CompareShared(rare.Highlight, other_rare.Highlight,
                                [](const TDrawingColor& a, const TDrawingColor& b) { return a.CompareTo(b); }))
    return r;
  if (int32_t r = Ordinal(rare.Underline.LineXml, other_rare.Underline.LineXml)) return r;
  if (int32_t r = Ordinal(rare.Underline.FillXml, other_rare.Underline.FillXml)) return r;
  // The pairs hold pointers, so the four fonts are compared in place rather than copied, with
  // Latin first.
  for (auto [a, b] : {std::pair{&latin_, &o.latin_}, {&rare.EastAsian, &other_rare.EastAsian},
                      {&rare.ComplexScript, &other_rare.ComplexScript}, {&rare.Symbol, &other_rare.Symbol}})
    if (int32_t r = CompareFonts(*a, *b)) return r;
  if (int32_t r = CompareLinks(rare.ClickLink, other_rare.ClickLink)) return r;
  if (int32_t r = CompareLinks(rare.MouseOverLink, other_rare.MouseOverLink)) return r;
  if (int32_t r = CompareToValues(right_to_left_, o.right_to_left_)) return r;
  return attributes_.CompareTo(o.attributes_);
}

// Goes through the getters of an empty value, the reverse of GetProps. A new property needs a line
// here and a place there.
TMutableDrawingTextProperties TMutableDrawingTextProperties::Get_Empty() {
  const TDrawingTextProperties empty = TDrawingTextProperties::GetEmpty();
  TMutableDrawingTextProperties p;
  p.Fill = empty.Fill();
  p.Line = empty.Line();
  p.Effects = empty.Effects();
  p.Highlight = empty.Highlight();
  p.Underline = empty.Underline();
  p.Latin = empty.Latin();
  p.EastAsian = empty.EastAsian();
  p.ComplexScript = empty.ComplexScript();
  p.Symbol = empty.Symbol();
  p.ClickLink = empty.ClickLink();
  p.MouseOverLink = empty.MouseOverLink();
  p.RightToLeft = empty.RightToLeft();
  p.Attributes = empty.Attributes();
  return p;
}

// Follows the parameter order of the TDrawingTextProperties constructor. The three fonts after
// Latin have one type, so the compiler would not notice if they changed places.
TDrawingTextProperties TMutableDrawingTextProperties::GetProps() const {
  return {Fill,   Line,      Effects,       Highlight,   Underline, Latin,     EastAsian,
          ComplexScript, Symbol, ClickLink, MouseOverLink, RightToLeft, Attributes};
}

// Empty text sorts first, then the text decides and the properties last: two runs "a" that differ
// in bold are unequal, but "a" and "b" never get that far.
int32_t TDrawingTextRun::CompareTo(const TDrawingTextRun& other) const {
  if (Text.empty() != other.Text.empty()) return Text.empty() ? -1 : 1;
  if (int32_t r = String_Compare(Text, other.Text, 2)) return r;
  return Properties.CompareTo(other.Properties);
}

// Everything but the alignment keeps its default, including the margin and indent that are not
// zero.
TDrawingParagraphProperties TDrawingParagraphProperties::FromAlign(TDrawingAlignment alignment) {
  TDrawingParagraphProperties p;
  p.Alignment = alignment;
  return p;
}

// Operator== rests on this, so a new field belongs here too; otherwise paragraphs that differ in
// it would count as equal.
int32_t TDrawingParagraphProperties::CompareTo(const TDrawingParagraphProperties& o) const {
  if (int32_t r = CompareToValues(LeftMargin, o.LeftMargin)) return r;
  if (int32_t r = CompareToValues(RightMargin, o.RightMargin)) return r;
  if (int32_t r = CompareToValues(Level, o.Level)) return r;
  if (int32_t r = Indent.CompareTo(o.Indent)) return r;
  if (int32_t r = CompareEnum(Alignment, o.Alignment)) return r;
  if (int32_t r = DefaultTabSize.CompareTo(o.DefaultTabSize)) return r;
  if (int32_t r = CompareToValues(RightToLeft, o.RightToLeft)) return r;
  if (int32_t r = CompareToValues(EastAsianLineBreak, o.EastAsianLineBreak)) return r;
  if (int32_t r = CompareEnum(FontAlignment, o.FontAlignment)) return r;
  if (int32_t r = CompareToValues(LatinLineBreak, o.LatinLineBreak)) return r;
  return CompareToValues(HangingPunctuation, o.HangingPunctuation);
}

TDrawingTextParagraph::TDrawingTextParagraph(std::vector<TDrawingTextRun> runs,
                                             const TDrawingParagraphProperties& paragraph,
                                             const TDrawingTextProperties& end, UnicodeString unknown_xml)
    : runs_(std::move(runs)), paragraph_(paragraph), end_(end), unknown_xml_(std::move(unknown_xml)) {}

// Makes one run without properties even for an empty text. Such a paragraph differs from one built
// with an empty run list, since CompareTo looks at the run count.
TDrawingTextParagraph::TDrawingTextParagraph(const UnicodeString& text, const TDrawingParagraphProperties& paragraph,
                                             const TDrawingTextProperties& end)
    : TDrawingTextParagraph({TDrawingTextRun::Create(text, {})}, paragraph, end) {}

TDrawingTextRun TDrawingTextParagraph::TextRun(int32_t index) const {
  if (index < 0 || index >= Get_TextRunCount()) throw ERangeError(u"Range check error");
  return runs_[static_cast<size_t>(index)];
}

// Runs do not change after construction, so the joined text is built once. The reference is valid
// as long as the paragraph is.
const UnicodeString& TDrawingTextParagraph::Get_Text() const {
  if (!text_) {
    UnicodeString text;
    for (const TDrawingTextRun& run : runs_) text += run.Text;
    text_ = std::move(text);
  }
  return *text_;
}

int32_t TDrawingTextParagraph::CompareTo(const TDrawingTextParagraph& other) const {
  // A paragraph with unknown XML sorts after one without. When both have it, the XML alone
  // decides, and runs and properties are not looked at.
  if (unknown_xml_.empty() != other.unknown_xml_.empty()) return unknown_xml_.empty() ? -1 : 1;
  if (!unknown_xml_.empty()) return String_Compare(unknown_xml_, other.unknown_xml_, 2);
  // Equal counts are needed before the loop, which indexes both lists with one counter. The same
  // text cut into a different number of runs is therefore unequal.
  if (int32_t r = CompareToValues(Get_TextRunCount(), other.Get_TextRunCount())) return r;
  for (size_t i = 0; i < runs_.size(); ++i)
    if (int32_t r = runs_[i].CompareTo(other.runs_[i])) return r;
  if (int32_t r = paragraph_.CompareTo(other.paragraph_)) return r;
  return end_.CompareTo(other.end_);
}

UnicodeString DrawingAlignmentName(int32_t value) {
  // Indexed by the value of TDrawingAlignment, so the names must keep the order of the
  // enumeration: Distributed is 5 and gives "dist".
  static const char16_t* const kNames[] = {u"l", u"ctr", u"r", u"just", u"justLow", u"dist", u"thaiDist"};
  return value >= 0 && value < 7 ? kNames[value] : UnicodeString();
}

}  // namespace vl::xls
