/*
 * Tests the value types that describe cell formats, the tables that store fills and borders once
 * and count their uses, and the types that select which parts of a format to copy. Equality is the
 * common thread: the tables find duplicates by it, and partial copying reports a change only where
 * values differ by it. The helpers in the unnamed namespace build the fills, gradients and borders
 * that the tests vary one property at a time.
 */
#include <gtest/gtest.h>

#include "FormatLists.h"
#include "KV_Classes.h"
#include "WbApplyFormat.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

const TExcelColor kRed = TExcelColor::FromArgb(0xFFFF0000u);
const TExcelColor kBlue = TExcelColor::FromArgb(0xFF0000FFu);

TWbFillPattern Fill(TWbPatternStyle pattern, const TExcelColor& fg, const TExcelColor& bg) {
  TWbFillPattern fill = TWbFillPattern::Create(pattern);
  fill.FgColor = fg;
  fill.BgColor = bg;
  return fill;
}

// Makes a new gradient object on each call, so two results with the same angle are equal by
// content but not the same pointer.
std::shared_ptr<IExcelGradient> Gradient(double angle) {
  return TExcelLinearGradient_Create({TGradientStop::Create(kRed, 0), TGradientStop::Create(kBlue, 1)}, angle);
}

TWbFillPattern GradientFill(double angle) {
  TWbFillPattern fill = TWbFillPattern::Create();
  fill.Set_Gradient(Gradient(angle));
  return fill;
}

TWbBorders Borders(TWbBorderStyle style, const TExcelColor& color) {
  TWbBorders borders = TWbBorders::Create();
  borders.SetAllBorders(style, color);
  return borders;
}

}  // namespace

TEST(WbFormat, LineAndFillEquality) {
  // A line without a style has no visible colour, so red and blue compare equal there. The
  // automatic colours None and Font also count as the same, while real colours and styles have to
  // match.
  const struct {
    TWbOneBorder A, B;
    bool Equal;
  } lines[] = {
      {TWbOneBorder::Create(TWbBorderStyle::None, kRed), TWbOneBorder::Create(TWbBorderStyle::None, kBlue), true},
      {TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromAutomatic(TAutomaticColor::None)),
       TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromAutomatic(TAutomaticColor::Font)), true},
      {TWbOneBorder::Create(TWbBorderStyle::Thin, kRed), TWbOneBorder::Create(TWbBorderStyle::Thin, kBlue), false},
      {TWbOneBorder::Create(TWbBorderStyle::Thin, kRed), TWbOneBorder::Create(TWbBorderStyle::Thick, kRed), false},
  };
  for (const auto& c : lines) {
    EXPECT_EQ(c.A == c.B, c.Equal);
    // Equal values must hash alike, or a lookup by hash would miss an entry that is already
    // stored.
    if (c.Equal) {
      EXPECT_EQ(c.A.GetHashCode(), c.B.GetHashCode());
    }
  }

  // Which colours count depends on the pattern: a solid fill ignores the background, an empty one
  // ignores both, and DarkGrid compares the background too. Gradients are compared by content,
  // here by angle.
  const struct {
    TWbFillPattern A, B;
    bool Equal;
  } fills[] = {
      {Fill(TWbPatternStyle::Solid, kRed, kBlue), Fill(TWbPatternStyle::Solid, kRed, kRed), true},
      {Fill(TWbPatternStyle::None, kRed, kBlue), Fill(TWbPatternStyle::None, kBlue, kRed), true},
      {Fill(TWbPatternStyle::Solid, kRed, kBlue), Fill(TWbPatternStyle::Solid, kBlue, kBlue), false},
      {Fill(TWbPatternStyle::DarkGrid, kRed, kBlue), Fill(TWbPatternStyle::DarkGrid, kRed, kRed), false},
      {GradientFill(45), GradientFill(45), true},
      {GradientFill(45), GradientFill(90), false},
  };
  for (const auto& c : fills) {
    EXPECT_EQ(c.A == c.B, c.Equal);
    if (c.Equal) {
      EXPECT_EQ(c.A.GetHashCode(), c.B.GetHashCode());
    }
  }
}

TEST(WbFormat, FillGradients) {
  TWbFillPattern fill = GradientFill(45);
  EXPECT_EQ(fill.Pattern, TWbPatternStyle::Gradient);
  const TWbFillPattern clone = fill.Clone();
  // The clone owns its own gradient, so a later change to one fill can't reach the other.
  EXPECT_NE(clone.Get_Gradient().get(), fill.Get_Gradient().get());
  fill.Pattern = TWbPatternStyle::Solid;
  EXPECT_EQ(fill.Get_Gradient(), nullptr);  // only while the pattern is a gradient
  fill.Pattern = TWbPatternStyle::Gradient;
  // Clearing the gradient doesn't reset the pattern. This leaves a gradient fill with no gradient,
  // a state the fill itself permits but the list refuses below.
  fill.Set_Gradient(nullptr);
  EXPECT_EQ(fill.Pattern, TWbPatternStyle::Gradient);
  EXPECT_EQ(fill.Get_Gradient(), nullptr);

  TPatternList list;
  ExpectRaised([&] { list.Add(fill); }, static_cast<int32_t>(XlsErr::xeGradientMissing));
}

TEST(WbFormat, FormatValues) {
  EXPECT_TRUE(TWbFormat::Null().IsNull());
  const TWbFormat standard = TWbFormat::CreateStandard2007();
  EXPECT_FALSE(standard.IsNull());
  EXPECT_EQ(standard.Font.Name, u"Calibri");
  EXPECT_EQ(standard.Font.Color.Get_Theme(), TThemeColor::Foreground1);
  EXPECT_EQ(standard.VAlignment, TVWbAlignment::Bottom);
  EXPECT_TRUE(standard.Locked);
  EXPECT_TRUE(standard.Borders.HasValue());
  TWbFormat numbered = TWbFormat::Null();
  // Assigning a single property is enough to turn a null format into one that has a value.
  numbered.Format = u"0.00";
  EXPECT_FALSE(numbered.IsNull());
  // No parent style was set, so the getter falls back to the name of the default one.
  EXPECT_EQ(numbered.Get_NotNullParentStyle(), u"Normal");

  TWbFormat wrap = standard;
  EXPECT_FALSE(wrap.Get_WillWrap());
  // Justified text wraps by its alignment alone, without a wrap setting of its own.
  wrap.HAlignment = THWbAlignment::Justify;
  EXPECT_TRUE(wrap.Get_WillWrap());

  TWbFormat gradient = standard;
  gradient.FillPattern.Set_Gradient(Gradient(30));
  const TWbFormat copy = gradient.Clone();
  EXPECT_NE(copy.FillPattern.Get_Gradient().get(), gradient.FillPattern.Get_Gradient().get());
  EXPECT_TRUE(copy.FillPattern == gradient.FillPattern);

  EXPECT_NE(TWbFont::Create(), TWbFont::Null());
  TWbFont font = TWbFont::Create();
  // Differs from the default name Arial in case only.
  font.Name = u"arial";
  EXPECT_NE(font, TWbFont::Create());  // names compare exactly

  TLinkedStyle linked = TLinkedStyle::Create();
  TLinkedStyle none;
  // Assign copies the linked data but leaves AutomaticChoice of the target off. SameData passes
  // over that difference, Equals does not.
  none.Assign(linked);
  EXPECT_FALSE(none.AutomaticChoice);
  EXPECT_TRUE(none.SameData(linked));
  EXPECT_FALSE(none.Equals(linked));
}

TEST(WbFormat, BorderAndFillTables) {
  TPatternList fills;
  const int32_t solid = fills.Add(Fill(TWbPatternStyle::Solid, kRed, kBlue));
  // The background differs but is ignored for a solid fill, so the existing position comes back
  // and its use count rises to 2.
  EXPECT_EQ(fills.Add(Fill(TWbPatternStyle::Solid, kRed, kRed)), solid);
  EXPECT_EQ(fills.Get_Count(), 1);
  EXPECT_EQ(fills.UseCount(solid), 2u);

  fills.EnsureRequiredFills();  // one entry: only gray125 is added
  ASSERT_EQ(fills.Get_Count(), 2);
  EXPECT_EQ(fills.Get_Item(1).Pattern, TWbPatternStyle::Gray125);
  // An empty list receives both required fills, None at position 0 and gray125 at position 1.
  TPatternList empty;
  empty.EnsureRequiredFills();
  ASSERT_EQ(empty.Get_Count(), 2);
  EXPECT_EQ(empty.Get_Item(0).Pattern, TWbPatternStyle::None);
  EXPECT_THROW(empty.Get_Item(2), EListError);

  // Positions 0 and 1 are never replaced in place.
  EXPECT_EQ(empty.AddOrReplacePattern(1, Fill(TWbPatternStyle::DarkUp, kRed, kRed)), 2);
  // The new fill was appended at position 2, and the required one is untouched.
  EXPECT_EQ(empty.Get_Item(1).Pattern, TWbPatternStyle::Gray125);

  TBorderList borders;
  const int32_t first = borders.Add(TWbBorders::Create());
  const int32_t thin = borders.Add(Borders(TWbBorderStyle::Thin, kRed));
  EXPECT_EQ(borders.AddOrReplaceBorder(thin, Borders(TWbBorderStyle::Thick, kRed)), thin);  // used once
  EXPECT_EQ(borders.Get_Item(thin).Left.Style, TWbBorderStyle::Thick);
  // A second user of the entry means that it can no longer be overwritten in place, because that
  // would change the other user's border as well.
  borders.Add(Borders(TWbBorderStyle::Thick, kRed));  // now shared
  // The default border is already stored at first, so one use moves there: thin drops from 2 to 1
  // and first rises from 1 to 2.
  EXPECT_EQ(borders.AddOrReplaceBorder(thin, TWbBorders::Create()), first);
  EXPECT_EQ(borders.UseCount(thin), 1u);
  EXPECT_EQ(borders.UseCount(first), 2u);

  // An entry forced in twice moves its use to the entry the dictionary names.
  const int32_t a = borders.AddForced(Borders(TWbBorderStyle::Dotted, kBlue));
  // AddForced appends even when an equal entry exists, and the dictionary then names the later
  // one, b.
  const int32_t b = borders.AddForced(Borders(TWbBorderStyle::Dotted, kBlue));
  EXPECT_EQ(borders.MakeUnique(a), b);
  EXPECT_EQ(borders.UseCount(a), 0u);
  EXPECT_EQ(borders.UseCount(b), 2u);
  EXPECT_EQ(borders.MakeUnique(b), b);
}

TEST(WbFormat, PartialFonts) {
  const TWbFont base = TWbFont::Create();
  TWbFont bigger = base;
  bigger.Size = 400;
  bigger.Name = u"Other";
  // The flags select what Apply copies. Only the size is chosen here, so the differing name stays
  // behind.
  TWbApplyFont size = TWbApplyFont::Create();
  size.Size = true;
  TWbFont target = base;
  EXPECT_TRUE(size.Apply(target, bigger));
  EXPECT_EQ(target.Size, 400);
  EXPECT_EQ(target.Name, u"Arial");
  // The result says whether the target changed; a second run finds nothing left to copy.
  EXPECT_FALSE(size.Apply(target, bigger));

  TWbApplyFont bold = TWbApplyFont::Create();
  bold.StyleMembers = TWbFontStyles::Of({TWbFontStyle::Bold});
  // StyleMembers works as a mask over single styles. A masked style is set or cleared to match the
  // source, the others keep the target's state: in the second row Bold is cleared, Italic stays
  // and StrikeOut is not taken over.
  const struct {
    TWbFontStyles Target, Source, Result;
  } styles[] = {
      {TWbFontStyles::Of({TWbFontStyle::Italic}), TWbFontStyles::Of({TWbFontStyle::Bold}),
       TWbFontStyles::Of({TWbFontStyle::Bold, TWbFontStyle::Italic})},
      {TWbFontStyles::Of({TWbFontStyle::Bold, TWbFontStyle::Italic}), TWbFontStyles::Of({TWbFontStyle::StrikeOut}),
       TWbFontStyles::Of({TWbFontStyle::Italic})},
  };
  for (const auto& c : styles) {
    TWbFont t = base, s = base;
    t.Style = c.Target;
    s.Style = c.Source;
    EXPECT_TRUE(bold.Apply(t, s));
    EXPECT_EQ(t.Style, c.Result);
  }

  TWbApplyFont italic = TWbApplyFont::Create();
  italic.StyleMembers = TWbFontStyles::Of({TWbFontStyle::Italic});
  EXPECT_FALSE(bold == italic);
  EXPECT_TRUE(bold == bold.Clone());
  EXPECT_TRUE(TWbApplyFont::Create() == TWbApplyFont::Null());  // HasValue takes no part
}

TEST(WbFormat, PartialBordersFillsAndFormats) {
  TWbApplyBorders left = TWbApplyBorders::Create();
  left.Left = true;
  TWbBorders target = TWbBorders::Create(), source = TWbBorders::Create();
  target.Left = TWbOneBorder::Create(TWbBorderStyle::None, kBlue);
  source.Left = TWbOneBorder::Create(TWbBorderStyle::None, kRed);
  // Two lines without a style are equal whatever their colours, so nothing is copied and the
  // target keeps its blue.
  EXPECT_FALSE(left.Apply(target, source));
  EXPECT_EQ(target.Left.Color, kBlue);

  TWbApplyFillPattern gradient_only;
  gradient_only.Gradient = true;
  TWbFillPattern fill = GradientFill(45);
  // The source has no gradient, so the target loses its own. The pattern was not selected and
  // remains Gradient.
  EXPECT_TRUE(gradient_only.Apply(fill, Fill(TWbPatternStyle::Solid, kRed, kRed)));
  EXPECT_EQ(fill.Get_Gradient(), nullptr);
  EXPECT_EQ(fill.Pattern, TWbPatternStyle::Gradient);

  TWbApplyFormat parent;
  parent.ParentStyle = true;
  TWbFormat a = TWbFormat::CreateStandard2007(), b = a;
  // Naming the default parent explicitly is no change from leaving it unset.
  b.ParentStyle = u"Normal";
  EXPECT_FALSE(parent.Apply(a, b));
  // ParentStyle also carries the linked style, so a difference in LinkedFont alone makes Apply
  // report a change.
  b.LinkedStyle.LinkedFont = false;
  EXPECT_TRUE(parent.Apply(a, b));
  EXPECT_FALSE(a.LinkedStyle.LinkedFont);
  EXPECT_TRUE(a.LinkedStyle.AutomaticChoice);

  TWbApplyFormat only_borders;
  // This holds with nothing selected at all; it means that no part other than borders is chosen,
  // not that a border is.
  EXPECT_TRUE(only_borders.Get_HasOnlyBorders());
  only_borders.Borders.Left = true;
  EXPECT_TRUE(only_borders.Get_HasOnlyBorders());
  EXPECT_FALSE(only_borders.IsEmptyWithBorders(true));
  only_borders.Font.Scheme = true;
  EXPECT_FALSE(only_borders.Get_HasOnlyBorders());
}

TEST(WbOutsideBorders, FlagsCountInEqualityAndEmptiness) {
  TWbOutsideBorders borders = TWbOutsideBorders::Create();
  EXPECT_TRUE(borders.IsEmpty());
  TWbOutsideBorders other = borders;
  // The flag counts by itself, although the vertical line was never given a style.
  other.HasVertical = true;
  EXPECT_FALSE(other == borders);
  EXPECT_FALSE(other.IsEmpty());
  borders.Horizontal = TWbOneBorder::Create(TWbBorderStyle::Thin, TExcelColor::FromArgb(0xFF000000));
  borders.HasHorizontal = true;
  const TWbOutsideBorders copy = borders.Clone();
  EXPECT_TRUE(copy == borders);
  EXPECT_EQ(copy.GetHashCode(), borders.GetHashCode());

  TWbApplyCellAlignment apply = TWbApplyCellAlignment::Create();
  TWbApplyCellAlignment rotation = apply;
  rotation.Rotation = true;
  EXPECT_NE(apply, rotation);
  // Unequal values may in general share a hash; this demands that the rotation flag takes part in
  // it.
  EXPECT_NE(apply.GetHashCode(), rotation.GetHashCode());
}
