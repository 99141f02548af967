/*
 * Copies selected members of one cell format onto another and reports whether the target changed.
 * TWbApplyFormat::Apply handles a whole format: it hands the font, borders and fill to their own
 * masks and works through its remaining flags itself. Each step compares before it copies, so a
 * selected member that is already equal does not count as a change. The masks are only read here;
 * the target is what gets written. The equality and hash methods of the masks must cover the same
 * members as each other.
 */
#include "WbApplyFormat.h"

#include "HashCoder.h"

namespace vl::xls {

namespace {

// Copies the member when asked to and when it differs; true when it did.
template <class V>
bool ApplyMember(bool wanted, V& target, const V& source) {
  // An unselected member is skipped before any comparison takes place.
  if (!wanted || target == source) return false;
  target = source;
  return true;
}

// Merges only the style bits named in members and leaves the target's other bits alone. With
// members {Bold}, target {Italic} and source {Bold, StrikeOut}, the target becomes {Bold, Italic}
// and the result is true.
bool ApplyStyles(TWbFontStyles members, TWbFontStyles& target, TWbFontStyles source) {
  if (target == source) return false;
  bool changed = false;
  // Walks the enum by value from 0, so Extend has to stay the last style; one numbered after it
  // would never be applied.
  for (int m = 0; m <= static_cast<int>(TWbFontStyle::Extend); ++m) {
    const auto member = static_cast<TWbFontStyle>(m);
    if (!members.Contains(member) || target.Contains(member) == source.Contains(member)) continue;
    if (source.Contains(member))
      target.Include(member);
    else
      target.Exclude(member);
    changed = true;
  }
  return changed;
}

}  // namespace

// Either of the two bits is enough; they need not both be selected.
bool TWbApplyFont::HasStyleBoldAndItalic() const {
  return StyleMembers.Contains(TWbFontStyle::Bold) || StyleMembers.Contains(TWbFontStyle::Italic);
}

bool TWbApplyFont::HasStyleSubSuperscript() const {
  return StyleMembers.Contains(TWbFontStyle::Superscript) || StyleMembers.Contains(TWbFontStyle::Subscript);
}

// HasValue is not consulted, so a font mask from Create() with no flag set counts as empty too.
bool TWbApplyFont::Get_IsEmpty() const {
  return !(Name || Size || Color || Underline || Family || CharSet || Scheme) && StyleMembers.Empty();
}

bool TWbApplyFont::Apply(TWbFont& target, const TWbFont& source) const {
  // The results are joined with |= rather than ||, because a short circuit after the first change
  // would leave the later members uncopied.
  bool changed = ApplyMember(Name, target.Name, source.Name);
  changed |= ApplyMember(Size, target.Size, source.Size);
  changed |= ApplyMember(Color, target.Color, source.Color);
  changed |= ApplyStyles(StyleMembers, target.Style, source.Style);
  changed |= ApplyMember(Underline, target.Underline, source.Underline);
  changed |= ApplyMember(Family, target.Family, source.Family);
  changed |= ApplyMember(CharSet, target.CharSet, source.CharSet);
  changed |= ApplyMember(Scheme, target.Scheme, source.Scheme);
  return changed;
}

// HasValue takes no part, so Null() and a fresh Create() compare equal.
bool TWbApplyFont::Equals(const TWbApplyFont& other) const {
  return Name == other.Name && Size == other.Size && Color == other.Color && StyleMembers == other.StyleMembers &&
         Underline == other.Underline && Family == other.Family && CharSet == other.CharSet && Scheme == other.Scheme;
}

// Hashes the members that Equals compares, so equal masks hash alike. A member added to one has to
// be added to the other.
int32_t TWbApplyFont::GetHashCode() const {
  return THashCoder::Combine({Name, Size, Color, StyleMembers.Bits, Underline, Family, CharSet, Scheme});
}

TWbApplyBorders TWbApplyBorders::Create(bool value) {
  TWbApplyBorders borders;
  borders.HasValue = true;
  // SetAllMembers leaves HasValue alone, which is why it is set separately above.
  borders.SetAllMembers(value);
  return borders;
}

bool TWbApplyBorders::Apply(TWbBorders& target, const TWbBorders& source) const {
  bool changed = ApplyMember(Left, target.Left, source.Left);
  changed |= ApplyMember(Right, target.Right, source.Right);
  changed |= ApplyMember(Top, target.Top, source.Top);
  changed |= ApplyMember(Bottom, target.Bottom, source.Bottom);
  changed |= ApplyMember(Diagonal, target.Diagonal, source.Diagonal);
  changed |= ApplyMember(DiagonalStyle, target.DiagonalStyle, source.DiagonalStyle);
  return changed;
}

bool TWbApplyBorders::operator==(const TWbApplyBorders& other) const {
  return Left == other.Left && Right == other.Right && Top == other.Top && Bottom == other.Bottom &&
         Diagonal == other.Diagonal && DiagonalStyle == other.DiagonalStyle;
}

int32_t TWbApplyBorders::GetHashCode() const {
  return THashCoder::Combine({Left, Right, Top, Bottom, Diagonal, DiagonalStyle});
}

bool TWbApplyFillPattern::Apply(TWbFillPattern& target, const TWbFillPattern& source) const {
  bool changed = ApplyMember(Pattern, target.Pattern, source.Pattern);
  changed |= ApplyMember(FgColor, target.FgColor, source.FgColor);
  changed |= ApplyMember(BgColor, target.BgColor, source.BgColor);
  // Gradients are compared by SameGradient and replaced as a whole through the setter, so no
  // single part of a gradient can be selected.
  if (Gradient && !SameGradient(target.Get_Gradient(), source.Get_Gradient())) {
    target.Set_Gradient(source.Get_Gradient());
    changed = true;
  }
  return changed;
}

bool TWbApplyFormat::Apply(TWbFormat& target, const TWbFormat& source) const {
  bool changed = Font.Apply(target.Font, source.Font);
  changed |= Borders.Apply(target.Borders, source.Borders);
  changed |= ApplyMember(Format, target.Format, source.Format);
  changed |= FillPattern.Apply(target.FillPattern, source.FillPattern);
  changed |= ApplyMember(HAlignment, target.HAlignment, source.HAlignment);
  changed |= ApplyMember(VAlignment, target.VAlignment, source.VAlignment);
  changed |= ApplyMember(Locked, target.Locked, source.Locked);
  changed |= ApplyMember(Hidden, target.Hidden, source.Hidden);
  // The test uses Get_NotNullParentStyle while the copy takes ParentStyle itself, so a difference
  // that the getter does not show leaves the target untouched.
  if (ParentStyle && (target.Get_NotNullParentStyle() != source.Get_NotNullParentStyle() ||
                      !target.LinkedStyle.SameData(source.LinkedStyle))) {
    // The parent style and its link data move together, even when just one of them differs.
    target.ParentStyle = source.ParentStyle;
    target.LinkedStyle.Assign(source.LinkedStyle);
    changed = true;
  }
  changed |= ApplyMember(WrapText, target.WrapText, source.WrapText);
  changed |= ApplyMember(ShrinkToFit, target.ShrinkToFit, source.ShrinkToFit);
  changed |= ApplyMember(Rotation, target.Rotation, source.Rotation);
  changed |= ApplyMember(Indent, target.Indent, source.Indent);
  changed |= ApplyMember(ReadingOrder, target.ReadingOrder, source.ReadingOrder);
  changed |= ApplyMember(QuotePrefix, target.QuotePrefix, source.QuotePrefix);
  return changed;
}

bool TWbApplyFormat::IsEmptyWithBorders(bool with_borders) const {
  const bool flags = Format || HAlignment || VAlignment || Locked || Hidden || ParentStyle || WrapText ||
                     ShrinkToFit || Rotation || Indent || ReadingOrder || QuotePrefix;
  // With with_borders false the border mask is ignored, so a format that selects nothing but
  // borders still gives true.
  return !flags && Font.Get_IsEmpty() && FillPattern.Get_IsEmpty() && (!with_borders || Borders.Get_IsEmpty());
}

int32_t TWbApplyCellAlignment::GetHashCode() const {
  int32_t bits = 0;
  // Packs the nine flags into one number, the first in the highest bit: HAlignment alone gives
  // 256, RelativeIndent alone gives 1. Distinct flag sets therefore give distinct numbers before
  // hashing.
  for (bool flag : {HAlignment, VAlignment, Rotation, WrapText, Indent, JustLast, ShrinkToFit, ReadingOrder, RelativeIndent})
    bits = (bits << 1) | (flag ? 1 : 0);
  return THashCoder::Of(int64_t{bits});
}

// The border data is compared even when its Has flag is false, so two empty objects can still be
// unequal.
bool TWbOutsideBorders::Equals(const TWbOutsideBorders& other) const {
  return Horizontal == other.Horizontal && HasHorizontal == other.HasHorizontal && Vertical == other.Vertical &&
         HasVertical == other.HasVertical;
}

int32_t TWbOutsideBorders::GetHashCode() const {
  return THashCoder::Combine({Horizontal.GetHashCode(), HasHorizontal ? 1 : 0, Vertical.GetHashCode(), HasVertical ? 1 : 0});
}

}  // namespace vl::xls
