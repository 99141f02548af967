/*
 * Holds the selection masks that pick members of a format, plus two types for differential
 * formats. A mask carries flags and no format values; the values come from the source passed to
 * Apply. TWbApplyFormat nests the fill, font and border masks, and a default-constructed one
 * selects nothing. The types hold their members by value, so Clone is a plain copy. For fonts and
 * borders HasValue marks a null mask, but their Apply, emptiness and equality methods go by the
 * member flags alone.
 */
#pragma once
// Partial formats: which members of a cell format to take from another format.
#include "WbFormat.h"

namespace vl::xls {

struct TWbApplyFont {
  bool HasValue = false;
  bool Name = false, Size = false, Color = false;
  // One bit per font style, so styles can be selected singly rather than all or none.
  TWbFontStyles StyleMembers;
  bool Underline = false, Family = false, CharSet = false, Scheme = false;

  // Yields a non-null mask with nothing selected; the caller then sets the flags it wants.
  static TWbApplyFont Create() {
    TWbApplyFont font;
    font.HasValue = true;
    return font;
  }
  static TWbApplyFont Null() { return {}; }
  bool IsNull() const { return !HasValue; }
  // True only when the full set of styles is selected. A partial selection gives false although
  // Apply still acts on it.
  bool Get_Style() const { return StyleMembers.Bits == TWbFontStyles::kFull; }
  bool HasStyleStrikeout() const { return StyleMembers.Contains(TWbFontStyle::StrikeOut); }
  bool HasStyleBoldAndItalic() const;
  bool HasStyleSubSuperscript() const;
  bool Get_IsEmpty() const;
  // True when the target changed.
  bool Apply(TWbFont& target, const TWbFont& source) const;
  TWbApplyFont Clone() const { return *this; }
  bool Equals(const TWbApplyFont& other) const;
  bool operator==(const TWbApplyFont& other) const { return Equals(other); }
  int32_t GetHashCode() const;
};

struct TWbApplyBorders {
  bool HasValue = false;
  bool Left = false, Right = false, Top = false, Bottom = false, Diagonal = false, DiagonalStyle = false;

  static TWbApplyBorders Create() { return Create(false); }
  static TWbApplyBorders Create(bool value);
  static TWbApplyBorders Null() { return {}; }
  // Changes the member flags only; a null mask stays null after this call.
  void SetAllMembers(bool value) { Left = Right = Top = Bottom = Diagonal = DiagonalStyle = value; }
  bool IsNull() const { return !HasValue; }
  bool Get_IsEmpty() const { return !(Left || Right || Top || Bottom || Diagonal || DiagonalStyle); }
  bool Apply(TWbBorders& target, const TWbBorders& source) const;
  TWbApplyBorders Clone() const { return *this; }
  bool operator==(const TWbApplyBorders& other) const;
  bool operator!=(const TWbApplyBorders& other) const { return !(*this == other); }
  int32_t GetHashCode() const;
};

struct TWbApplyFillPattern {
  bool Pattern = false, FgColor = false, BgColor = false, Gradient = false;

  bool Apply(TWbFillPattern& target, const TWbFillPattern& source) const;
  bool Get_IsEmpty() const { return !(Pattern || FgColor || BgColor || Gradient); }
};

// Which alignment members a differential format sets, so that a member set to its default is still written.
struct TWbApplyCellAlignment {
  bool HAlignment = false, VAlignment = false, Rotation = false, WrapText = false, Indent = false,
       JustLast = false, ShrinkToFit = false, ReadingOrder = false, RelativeIndent = false;

  static TWbApplyCellAlignment Create() { return {}; }
  // The defaulted comparison picks up a new flag by itself, whereas the list in GetHashCode has to
  // be extended by hand.
  bool operator==(const TWbApplyCellAlignment&) const = default;
  int32_t GetHashCode() const;
};

// The borders that only differential formats have: between the rows and between the columns of a range.
class TWbOutsideBorders {
 public:
  static TWbOutsideBorders Create() { return {}; }
  TWbOutsideBorders Clone() const { return *this; }
  bool Equals(const TWbOutsideBorders& other) const;
  bool operator==(const TWbOutsideBorders& other) const { return Equals(other); }
  int32_t GetHashCode() const;
  // Goes by the two Has flags only; whatever Horizontal and Vertical contain does not matter here.
  bool IsEmpty() const { return !HasHorizontal && !HasVertical; }

  TWbOneBorder Horizontal;
  // Tells whether Horizontal counts as set, so a border left at its default can still be marked as
  // present.
  bool HasHorizontal = false;
  TWbOneBorder Vertical;
  bool HasVertical = false;
};

// Has no HasValue of its own, unlike the nested font and border masks; a mask that selects nothing
// is found through IsEmptyWithBorders(true).
struct TWbApplyFormat {
  bool Format = false, HAlignment = false, VAlignment = false, Locked = false, Hidden = false;
  bool ParentStyle = false;  // with the linked-part flags
  bool WrapText = false, ShrinkToFit = false, Rotation = false, Indent = false, ReadingOrder = false;
  bool QuotePrefix = false;
  TWbApplyFillPattern FillPattern;
  TWbApplyFont Font;
  TWbApplyBorders Borders;

  bool Apply(TWbFormat& target, const TWbFormat& source) const;
  // Pass true to ask whether nothing at all is selected, false to leave the border flags out of
  // the question.
  bool IsEmptyWithBorders(bool with_borders) const;
  // Nothing but borders, or nothing at all, is applied.
  bool Get_HasOnlyBorders() const { return IsEmptyWithBorders(false); }
  TWbApplyFormat Clone() const { return *this; }
};

}  // namespace vl::xls
