/*
 * Holds the value types from which a shape's text is built. A reader fills
 * TMutableDrawingTextProperties and calls GetProps for the read-only form; runs pair that form
 * with text, and a paragraph takes its runs, its own properties and those of its end at
 * construction. Neither the read-only properties nor the paragraph has setters, which lets copies
 * share their inner parts and lets a paragraph keep its joined text. Each level offers CompareTo,
 * and emptiness is judged against default values.
 */
#pragma once
// DrawingML text: runs with their properties, paragraphs with theirs, and the small enumerations
// they use. All are values; fills and lines inside them are shared.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "KV_Strings.h"
#include "UDrawingUnits.h"
#include "UHLinkRecord.h"
#include "ULineStyles.h"
#include "UThemeFonts.h"

namespace vl::xls {

// The values give the sort order in TDrawingTextAttributes::CompareTo.
enum class TDrawingUnderlineStyle : int32_t {
  None = 0, Words, Single, Double, Heavy, Dotted, DottedHeavy, Dash, DashHeavy, DashLong, DashLongHeavy, DotDash,
  DotDashHeavy, DotDotDash, DotDotDashHeavy, Wavy, WavyHeavy, WavyDouble
};
enum class TDrawingTextStrike : int32_t { NoStrike = 0, Single = 1, Double = 2 };
enum class TDrawingTextCapitalization : int32_t { None = 0, Small = 1, All = 2 };
// The values double as the argument of DrawingAlignmentName: Justify is 3 and gives "just". A new
// alignment needs a name at the same position.
enum class TDrawingAlignment : int32_t { Left = 0, Center, Right, Justify, JustifyLow, Distributed, ThaiDistributed };
enum class TDrawingFontAlign : int32_t { Auto = 0, Top, Center, Base, Bottom };

// A run's effects as the XML they were read as.
struct TEffectProperties {
  // Kept as text and not interpreted here; an empty string means no effects.
  UnicodeString Xml;
  static TEffectProperties Create(const UnicodeString& xml) { return {xml}; }
  static TEffectProperties Null() { return {}; }
  bool IsNull() const { return Xml.empty(); }
  bool HasValue() const { return !IsNull(); }
  TEffectProperties Clone() const { return *this; }
  int32_t CompareTo(const TEffectProperties& other) const;
  bool operator==(const TEffectProperties& other) const { return CompareTo(other) == 0; }
};

// The underline line and fill elements as read.
struct TDrawingUnderline {
  UnicodeString LineXml, FillXml;
  static TDrawingUnderline Create(const UnicodeString& line, const UnicodeString& fill) { return {line, fill}; }
  // One of the two elements is enough to give the underline a value, and with it the run a block
  // of rare parts.
  bool IsNull() const { return LineXml.empty() && FillXml.empty(); }
  bool HasValue() const { return !IsNull(); }
  bool operator==(const TDrawingUnderline&) const = default;
};

// The defaults stand for "not set": attributes equal to a fresh value count as empty. Bold = false
// therefore cannot be told from a run that says nothing about bold.
struct TDrawingTextAttributes {
  bool Kumimoji = false;
  UnicodeString Language, AlternativeLanguage;
  int32_t Size = 0;  // hundredths of a point; 0 is not set
  bool Bold = false, Italic = false;
  TDrawingUnderlineStyle Underline = TDrawingUnderlineStyle::None;
  TDrawingTextStrike Strike = TDrawingTextStrike::NoStrike;
  int32_t Kerning = 0;
  TDrawingTextCapitalization Capitalization = TDrawingTextCapitalization::None;
  TDrawingCoordinate Spacing;
  bool NormalizeHeights = false;
  double Baseline = 0;  // 0.3 is 30 % up
  bool NoProofing = false, Dirty = false, ProofingError = false, SmartTagClean = false;
  int32_t SmartTagId = 0;
  UnicodeString Bookmark;

  static TDrawingTextAttributes GetEmpty() { return {}; }
  int32_t CompareTo(const TDrawingTextAttributes& other) const;
  bool operator==(const TDrawingTextAttributes& other) const { return CompareTo(other) == 0; }
};

using TNullableThemeTextFont = std::optional<TThemeTextFont>;
using TNullableDrawingColor = std::optional<TDrawingColor>;

// The read-only formatting of one run. Copies share fill, line and rare parts but carry their own
// Latin font and attributes. To change one property, build a new value, as GetTextProps does, or
// fill the mutable form.
class TDrawingTextProperties {
 public:
  // Leaves the pointers null and the attributes at their defaults, which is what Get_IsEmpty
  // reports as empty.
  TDrawingTextProperties() = default;
  TDrawingTextProperties(IFillStylePtr fill, ILineStylePtr line, TEffectProperties effects,
                         TNullableDrawingColor highlight, TDrawingUnderline underline, TNullableThemeTextFont latin,
                         TNullableThemeTextFont east_asian, TNullableThemeTextFont complex_script,
                         TNullableThemeTextFont symbol, TDrawingHyperlink click_link, TDrawingHyperlink mouse_over_link,
                         bool right_to_left, TDrawingTextAttributes attributes);
  static TDrawingTextProperties GetEmpty() { return {}; }

  const IFillStylePtr& Fill() const { return fill_; }
  const ILineStylePtr& Line() const { return line_; }
  // This getter and the others that go through Rare() return a reference even when the part is
  // absent; test the part itself with IsNull or has_value. The reference must not outlive the
  // properties it was taken from.
  const TEffectProperties& Effects() const { return Rare().Effects; }
  const TNullableDrawingColor& Highlight() const { return Rare().Highlight; }
  const TDrawingUnderline& Underline() const { return Rare().Underline; }
  const TNullableThemeTextFont& Latin() const { return latin_; }
  const TNullableThemeTextFont& EastAsian() const { return Rare().EastAsian; }
  const TNullableThemeTextFont& ComplexScript() const { return Rare().ComplexScript; }
  const TNullableThemeTextFont& Symbol() const { return Rare().Symbol; }
  const TDrawingHyperlink& ClickLink() const { return Rare().ClickLink; }
  const TDrawingHyperlink& MouseOverLink() const { return Rare().MouseOverLink; }
  bool RightToLeft() const { return right_to_left_; }
  const TDrawingTextAttributes& Attributes() const { return attributes_; }

  bool Get_IsEmpty() const;
  // Member by member; fills and lines by their own order.
  int32_t CompareTo(const TDrawingTextProperties& other) const;
  bool operator==(const TDrawingTextProperties& other) const { return CompareTo(other) == 0; }

 private:
  // The parts most runs lack, shared between copies and absent when all are: a run stays small.
  struct TRareParts {
    // The constructor fills the block by position, so this order and the one there must match.
    TEffectProperties Effects;
    TNullableDrawingColor Highlight;
    TDrawingUnderline Underline;
    TNullableThemeTextFont EastAsian, ComplexScript, Symbol;
    TDrawingHyperlink ClickLink, MouseOverLink;
    bool IsEmpty() const;
  };
  // Returns the block, or a static empty one when rare_ is null.
  const TRareParts& Rare() const;

  IFillStylePtr fill_;
  ILineStylePtr line_;
  // Kept outside the rare parts: GetTextProps sets it for each cell font it converts, so a block
  // would be needed for nearly every such run.
  TNullableThemeTextFont latin_;
  bool right_to_left_ = false;
  TDrawingTextAttributes attributes_;
  // Null exactly when all the parts are absent. The pointee is const because several copies may
  // hold it, and a change through one would show in the others.
  std::shared_ptr<const TRareParts> rare_;
};

// The properties of a run in assignable form, as a reader fills them.
struct TMutableDrawingTextProperties {
  // Fill and line are handed on as pointers by GetProps, so the result shares them with this
  // object rather than owning a copy.
  IFillStylePtr Fill;
  ILineStylePtr Line;
  TEffectProperties Effects;
  TNullableDrawingColor Highlight;
  TDrawingUnderline Underline;
  TNullableThemeTextFont Latin, EastAsian, ComplexScript, Symbol;
  TDrawingHyperlink ClickLink, MouseOverLink;
  bool RightToLeft = false;
  TDrawingTextAttributes Attributes;

  static TMutableDrawingTextProperties Create() { return {}; }
  static TMutableDrawingTextProperties Get_Empty();
  // Copies the fields, so the object can be changed and used again for the next run without
  // touching the properties already made.
  TDrawingTextProperties GetProps() const;
};

struct TDrawingTextRun {
  UnicodeString Text;
  TDrawingTextProperties Properties;

  static TDrawingTextRun Create(const UnicodeString& text, const TDrawingTextProperties& properties) {
    return {text, properties};
  }
  // True for a run that is exactly one line feed; "a\n" is not a break.
  bool Get_IsBreak() const { return Text == u"\n"; }
  int32_t CompareTo(const TDrawingTextRun& other) const;
};

// Several defaults are not zero or false, so a paragraph without settings still has a margin, a
// hanging indent and both line break flags on.
struct TDrawingParagraphProperties {
  int32_t LeftMargin = 347663;  // EMU
  int32_t RightMargin = 0;
  int32_t Level = 0;
  // Negative, so the first line starts to the left of the margin: 347663 - 342900 puts it at 4763,
  // while the lines below start at 347663.
  TDrawingCoordinate Indent{-342900};
  TDrawingAlignment Alignment = TDrawingAlignment::Left;
  TDrawingCoordinate DefaultTabSize;
  bool RightToLeft = false;
  bool EastAsianLineBreak = true;
  TDrawingFontAlign FontAlignment = TDrawingFontAlign::Base;
  bool LatinLineBreak = true;
  bool HangingPunctuation = false;

  static TDrawingParagraphProperties GetEmpty() { return {}; }
  static TDrawingParagraphProperties FromAlign(TDrawingAlignment alignment);
  int32_t CompareTo(const TDrawingParagraphProperties& other) const;
  bool operator==(const TDrawingParagraphProperties& other) const { return CompareTo(other) == 0; }
};

// A paragraph is fixed once built, apart from assignment as a whole, which replaces the cached
// text along with the runs.
class TDrawingTextParagraph {
 public:
  TDrawingTextParagraph() = default;
  TDrawingTextParagraph(std::vector<TDrawingTextRun> runs, const TDrawingParagraphProperties& paragraph,
                        const TDrawingTextProperties& end, UnicodeString unknown_xml = {});
  // Wraps the text in a single run without properties; line feeds in it do not start new
  // paragraphs.
  TDrawingTextParagraph(const UnicodeString& text, const TDrawingParagraphProperties& paragraph,
                        const TDrawingTextProperties& end);

  TDrawingTextRun TextRun(int32_t index) const;  // ERangeError outside the runs
  int32_t Get_TextRunCount() const { return static_cast<int32_t>(runs_.size()); }
  const std::vector<TDrawingTextRun>& Runs() const { return runs_; }
  // Copies the whole list, and each run in it; loops do better with Runs().
  std::vector<TDrawingTextRun> Get_Runs() const { return runs_; }
  const TDrawingParagraphProperties& ParagraphProperties() const { return paragraph_; }
  // The properties of the paragraph's end. FirstRun and FromRichString fall back on them when the
  // paragraph has no runs, so an empty paragraph can still carry a font.
  const TDrawingTextProperties& EndProperties() const { return end_; }
  // Empty when there is none. Otherwise it takes the place of runs and properties in CompareTo.
  const UnicodeString& UnknownXml() const { return unknown_xml_; }
  const UnicodeString& Get_Text() const;
  int32_t CompareTo(const TDrawingTextParagraph& other) const;

 private:
  std::vector<TDrawingTextRun> runs_;
  TDrawingParagraphProperties paragraph_;
  TDrawingTextProperties end_;
  UnicodeString unknown_xml_;
  // No value means not built yet, which differs from a stored empty string, the result for a
  // paragraph without text.
  mutable std::optional<UnicodeString> text_;
};

UnicodeString DrawingAlignmentName(int32_t value);  // "l", "ctr", ...; empty outside them

}  // namespace vl::xls
