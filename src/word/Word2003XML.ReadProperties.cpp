// The readers of paragraph, run, list, table, row and cell properties, shading, the page
// background and binary data.
#include "Office.Colors.h"
#include "Word2003XML.h"
#include "Word2003XML.Reading.h"
#include "WordML.BinaryData.h"
#include "WordML.Document.h"
#include "WordML.Tables.h"
#include "platform/KV_Classes.h"

namespace vl {

namespace {

// Folds only the ASCII letters A to Z of AName by adding 32, so "hAnchor" and "HANCHOR" both match
// "hanchor". ALowerName is compared as it stands and must be passed in lower case: a capital in it
// could never match a folded letter. The length test comes first and keeps the index inside both
// views.
bool IsAnyCase(std::string_view AName, std::string_view ALowerName) {
  if (AName.size() != ALowerName.size()) return false;
  for (size_t i = 0; i < AName.size(); ++i)
    if (((AName[i] >= 'A' && AName[i] <= 'Z') ? AName[i] + 32 : AName[i]) != ALowerName[i]) return false;
  return true;
}

// Matches the exact, case-sensitive words. An unknown or empty word hands back ACurrent, so a
// caller can assign the result to the same field without losing the value it had.
TWMLJcValueType JustificationOf(std::string_view AValue, TWMLJcValueType ACurrent) {
  if (AValue == "left") return TWMLJcValueType::wmlJcValueType_Left;
  if (AValue == "center") return TWMLJcValueType::wmlJcValueType_Center;
  if (AValue == "right") return TWMLJcValueType::wmlJcValueType_Right;
  if (AValue == "both") return TWMLJcValueType::wmlJcValueType_Both;
  return ACurrent;
}

// The "val" attribute of any prefix; null when absent.
TXMLNode ValAttribute(const TXMLNode& AElement) {
  // Attributes are tried in the order of the node list, so if two prefixes carry the same local
  // name, the first one listed is returned.
  for (const TXMLNode& attribute : AElement.AttributeNodes())
    if (attribute.LocalName() == "val") return attribute;
  return {};
}

// Handles the attributes of a paragraph's "spacing" element by local name, without testing the
// prefix. Each attribute goes to a field of its own, so their order does not matter, and a field
// whose attribute is absent keeps the value the caller had. The names that differ between the two
// dialects are passed to ReadMarkup in both spellings.
void ReadSpacingAttributes(TWordMLSpacingProperties& ASpacing, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    const std::string_view value = attribute.RawValue();
    if (name == "before") {
      ReadIntegerInto(ASpacing.FBefore, attribute);
    } else if (TWord2003XMLFiler::ReadMarkup(name, "before-autospacing", "beforeAutospacing")) {
      ASpacing.FBeforeAuto = true;
    } else if (name == "after") {
      ReadIntegerInto(ASpacing.FAfter, attribute);
    } else if (TWord2003XMLFiler::ReadMarkup(name, "after-autospacing", "afterAutospacing")) {
      ASpacing.FAfterAuto = true;
    } else if (name == "line") {
      ReadIntegerInto(ASpacing.FLine, attribute);
    } else if (TWord2003XMLFiler::ReadMarkup(name, "line-rule", "lineRule")) {
      // A word outside these three leaves the rule unchanged; the number in "line" is stored
      // separately and is not converted here.
      if (value == "exact") ASpacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Exact;
      else if (value == "auto") ASpacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Auto;
      else if (TWord2003XMLFiler::ReadMarkup(value, "at-least", "atLeast"))
        ASpacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_AtLeast;
    }
  }
}

// First-line and hanging indents share one signed field: a positive FIndentFirstLine moves the
// first line in, a negative one lets it hang. So firstLine="360" stores 360 and hanging="360"
// stores -360. If both are present, the later attribute overwrites the earlier. The hanging value
// is read into a local first, so that a failed read does not replace the field with zero.
void ReadIndentAttributes(TWordMLParagraphProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    if (name == "left") ReadIntegerInto(AProperties.FIndentLeft, attribute);
    else if (name == "right") ReadIntegerInto(AProperties.FIndentRight, attribute);
    else if (TWord2003XMLFiler::ReadMarkup(name, "first-line", "firstLine"))
      ReadIntegerInto(AProperties.FIndentFirstLine, attribute);
    else if (int32_t hanging = 0; name == "hanging" && ReadIntegerInto(hanging, attribute))
      AProperties.FIndentFirstLine = -hanging;
  }
}

// Turns the frame on as soon as the element is present, even without attributes. The width and
// height rules are reset before the loop because the attributes only refine them: "w" and "h"
// imply a rule besides giving a number. The other fields keep the caller's values unless an
// attribute sets them.
void ReadFrameAttributes(TWordMLFrameProperties& AFrame, const TXMLNode& ANode) {
  AFrame.FUseFrame = true;
  AFrame.FWRule = TWMLFrameWRule::wmlFrameWRule_Auto;
  AFrame.FHrule = TWMLHeightRuleType::wmlHeightRuleType_Auto;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    const std::string_view value = attribute.RawValue();
    if (name == "w") {
      // A given width counts as exact; without this attribute the rule stays Auto from the reset
      // above.
      AFrame.FWRule = TWMLFrameWRule::wmlFrameWRule_Exact;
      ReadIntegerInto(AFrame.FWidth, attribute);
    } else if (name == "h") {
      // The attributes may come in either order, so a height raises the rule only from Auto. With
      // h="400" and hRule="exact" the result is Exact both ways: if the rule comes first, this
      // test leaves it alone, and if it comes last, it overwrites AtLeast. With h="400" alone the
      // result is AtLeast.
      if (AFrame.FHrule == TWMLHeightRuleType::wmlHeightRuleType_Auto)
        AFrame.FHrule = TWMLHeightRuleType::wmlHeightRuleType_AtLeast;
      ReadIntegerInto(AFrame.FHeight, attribute);
    } else if (name == "x") {
      ReadIntegerInto(AFrame.FPositionX, attribute);
    } else if (name == "y") {
      ReadIntegerInto(AFrame.FPositionY, attribute);
    } else if (IsAnyCase(name, "hanchor")) {
      if (value == "page") AFrame.FAnchorH = TWMLHAnchorValue::wmlHAnchorValue_Page;
    } else if (IsAnyCase(name, "vanchor")) {
      if (value == "page") AFrame.FAnchorV = TWMLVAnchorValue::wmlVAnchorValue_Page;
      else if (value == "text") AFrame.FAnchorV = TWMLVAnchorValue::wmlVAnchorValue_Text;
      else if (value == "margin") AFrame.FAnchorV = TWMLVAnchorValue::wmlVAnchorValue_Margin;
    } else if (name == "wrap") {
      // Two words lead to the same wrapping here: "auto" is stored as Around, so the difference
      // between them is not kept in the model.
      if (value == "auto" || value == "around") AFrame.FTextWrap = TWMLFrameWrap::wmlFrameWrap_Around;
      else if (TWord2003XMLFiler::ReadMarkup(value, "not-beside", "notBeside"))
        AFrame.FTextWrap = TWMLFrameWrap::wmlFrameWrap_NotBeside;
      else if (value == "none") AFrame.FTextWrap = TWMLFrameWrap::wmlFrameWrap_None;
    } else if (TWord2003XMLFiler::ReadMarkup(name, "h-rule", "hRule")) {
      if (value == "exact") AFrame.FHrule = TWMLHeightRuleType::wmlHeightRuleType_Exact;
    } else if (TWord2003XMLFiler::ReadMarkup(name, "hspace", "hSpace")) {
      ReadIntegerInto(AFrame.FHSpace, attribute);
    } else if (TWord2003XMLFiler::ReadMarkup(name, "vspace", "vSpace")) {
      ReadIntegerInto(AFrame.FVSpace, attribute);
    } else if (TWord2003XMLFiler::ReadMarkup(name, "y-align", "yAlign")) {
      if (value == "inline") AFrame.FYAlign = TWMLYAlginType::wmlYAlginType_Inline;
      else if (value == "top") AFrame.FYAlign = TWMLYAlginType::wmlYAlginType_Top;
      else if (value == "center") AFrame.FYAlign = TWMLYAlginType::wmlYAlginType_Center;
      else if (value == "bottom") AFrame.FYAlign = TWMLYAlginType::wmlYAlginType_Bottom;
      else if (value == "inside") AFrame.FYAlign = TWMLYAlginType::wmlYAlginType_Inside;
      else if (value == "outside") AFrame.FYAlign = TWMLYAlginType::wmlYAlginType_Outside;
    } else if (TWord2003XMLFiler::ReadMarkup(name, "x-align", "xAlign")) {
      if (value == "left") AFrame.FXAlign = TWMLXAlginType::wmlXAlginType_Left;
      else if (value == "center") AFrame.FXAlign = TWMLXAlginType::wmlXAlginType_Center;
      else if (value == "right") AFrame.FXAlign = TWMLXAlginType::wmlXAlginType_Right;
      else if (value == "inside") AFrame.FXAlign = TWMLXAlginType::wmlXAlginType_Inside;
      else if (value == "outside") AFrame.FXAlign = TWMLXAlginType::wmlXAlginType_Outside;
    }
  }
}

// The third of exactly three attributes as a colour name; the writer puts the fill there.
void ReadThirdShadingColor(TColor& AColor, const TXMLNode& ANode) {
  // The colour is found by position, not by attribute name, so the element must have exactly three
  // attributes. With any other number AColor keeps its value, and the same test keeps index 2
  // within the list.
  const auto attributes = ANode.AttributeNodes();
  if (attributes.size() == 3) AColor = String2Color(attributes[2].Text());
}

// Pairs the two spellings of one underline style with its enum value. Where the dialects agree,
// both columns hold the same word, so the lookup needs no special case.
struct TUnderlineName {
  const char* Word2003;
  const char* Word2007;
  TWMLUnderlineStyle Style;
};

// No spelling occurs in two rows, which is why ReadUnderline can run through the whole table
// without stopping at a match. A new row must keep to this, or the last matching row would win.
constexpr TUnderlineName kUnderlineNames[] = {
    {"words", "words", TWMLUnderlineStyle::wmlULStyle_WordsOnly},
    {"single", "single", TWMLUnderlineStyle::wmlULStyle_Single},
    {"double", "double", TWMLUnderlineStyle::wmlULStyle_Double},
    {"thick", "thick", TWMLUnderlineStyle::wmlULStyle_Thick},
    {"dotted", "dotted", TWMLUnderlineStyle::wmlULStyle_Dotted},
    {"dotted-heavy", "dottedHeavy", TWMLUnderlineStyle::wmlULStyle_DottedHeavy},
    {"dash", "dash", TWMLUnderlineStyle::wmlULStyle_Dash},
    {"dashed-heavy", "dashedHeavy", TWMLUnderlineStyle::wmlULStyle_DashedHeavy},
    {"dash-long", "dashLong", TWMLUnderlineStyle::wmlULStyle_DashLong},
    {"dash-long-heavy", "dashLongHeavy", TWMLUnderlineStyle::wmlULStyle_DashLongHeavy},
    {"dot-dash", "dotDash", TWMLUnderlineStyle::wmlULStyle_DotDash},
    {"dash-dot-heavy", "dashDotHeavy", TWMLUnderlineStyle::wmlULStyle_DashDotHeavy},
    {"dot-dot-dash", "dotDotDash", TWMLUnderlineStyle::wmlULStyle_DotDotDash},
    {"dash-dot-dot-heavy", "dashDotDotHeavy", TWMLUnderlineStyle::wmlULStyle_DashDotDotHeavy},
    {"wave", "wave", TWMLUnderlineStyle::wmlULStyle_Wave},
    {"wavy-heavy", "wavyHeavy", TWMLUnderlineStyle::wmlULStyle_WavyHeavy},
    {"wavy-double", "wavyDouble", TWMLUnderlineStyle::wmlULStyle_WavyDouble},
};

// Maps an underline element to a style through kUnderlineNames. A word that is not in the table
// leaves the style as it was.
void ReadUnderline(TWordMLRunProperties& AProperties, const TXMLNode& ANode) {
  const auto attributes = ANode.AttributeNodes();
  // A bare element without attributes means no underline, and it replaces any style set before.
  if (attributes.empty()) {
    AProperties.FUnderlineStyle = TWMLUnderlineStyle::wmlULStyle_None;
    return;
  }
  if (attributes.size() != 1) return;
  // Both columns go to ReadMarkup, so "dotted-heavy" and "dottedHeavy" lead to the same
  // DottedHeavy style.
  for (const TUnderlineName& entry : kUnderlineNames)
    if (TWord2003XMLFiler::ReadMarkup(attributes[0].RawValue(), entry.Word2003, entry.Word2007))
      AProperties.FUnderlineStyle = entry.Style;
}

// A run can name a separate font for each script group, so each attribute fills its own field and
// an absent one leaves its field untouched. No font is copied from one field to another here. The
// far-east font has quite different names in the two dialects, "fareast" and "eastAsia", not just
// another way of joining the words.
void ReadRunFonts(TWordMLRunProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    if (name == "ascii") AProperties.FFontAscii = attribute.Text();
    else if (TWord2003XMLFiler::ReadMarkup(name, "h-ansi", "hAnsi")) AProperties.FFontHAnsi = attribute.Text();
    else if (TWord2003XMLFiler::ReadMarkup(name, "fareast", "eastAsia")) AProperties.FFontFarEast = attribute.Text();
    else if (name == "cs") AProperties.FFontCS = attribute.Text();
  }
}

// The border counterpart of TUnderlineName: one line style with its spelling in each dialect.
// ReadCustomTableBorderProperties searches the table of these rows.
struct TBorderStyleName {
  const char* Word2003;
  const char* Word2007;
  TWMLTableBorderLineStyle Style;
};

// In the order of testing: the first match wins.
constexpr TBorderStyleName kBorderStyleNames[] = {
    {"single", "single", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Single},
    {"dashed", "dashed", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Dashed},
    {"dot-dash", "dotDash", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_DotDash},
    {"dotted", "dotted", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Dotted},
    {"dash-small-gap", "dashSmallGap", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_DashSmallGap},
    {"dot-dot-dash", "dotDotDash", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_DotDotDash},
    {"double", "double", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Double},
    {"triple", "triple", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Triple},
    {"thin-thick-small-gap", "thinThickSmallGap", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThinThickSmallGap},
    {"thick-thin-small-gap", "thickThinSmallGap", TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThickThinSmallGap},
    {"thin-thick-thin-small-gap", "thinThickThinSmallGap",
     TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThinThickThinSmallGap},
    {"thin-thick-medium-gap", "thinThickMediumGap",
     TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThinThickMediumGap},
    {"thick-thin-medium-gap", "thickThinMediumGap",
     TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThickThinMediumGap},
    {"thin-thick-thin-medium-gap", "thinThickThinMediumGap",
     TWMLTableBorderLineStyle::wmlTableBorderLineStyle_ThinThickThinMediumGap},
};

// Compares the prefix text itself, not the namespace it is bound to. The table, row, cell and run
// readers use it to pass over foreign elements and attributes whose local names might otherwise
// match.
bool IsWordML(const TXMLNode& ANode) { return ANode.Prefix() == TWord2003XMLFiler::FWordMLPrefix; }

// Translates the unit word of a table width. "dxa" is a twentieth of a point, which is a twip, so
// 1440 of them make an inch. Words that are not listed, "nil" among them, return ACurrent;
// ReadTableCellProperties therefore deals with "nil" before it calls this.
TWMLTableWidthPropertyType WidthTypeOf(std::string_view AValue, TWMLTableWidthPropertyType ACurrent) {
  if (AValue == "dxa") return TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
  if (AValue == "pct") return TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Percent;
  if (AValue == "auto") return TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Auto;
  return ACurrent;
}

// Reads the placement of a floating table. Unlike the paragraph helpers above, it skips attributes
// without the WordML prefix. Distances and offsets are stored as read, and an absent one leaves
// its field unchanged.
void ReadTablePositionAttributes(TWordMLTableProperties& AProperties, const TXMLNode& ANode) {
  TWordMLTablePositionProperties& position = AProperties.FPosition;
  // The element's presence alone makes text flow round the table. This replaces the NoWrap that
  // ReadTableProperties sets at its start, so that default must be set before the children are
  // read. Both anchors then start at the margin and stay there unless an attribute names another
  // one.
  AProperties.FTableTextWrap = TWMLTableTextWrap::wmlTableTextWrap_Circumfluent;
  position.FTableAnchorX = TWMLTableHorzAnchor::wmlTableHorzAnchor_PageMargin;
  position.FTableAnchorY = TWMLVAnchorValue::wmlVAnchorValue_Margin;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (!IsWordML(attribute)) continue;
    const std::string_view name = attribute.LocalName();
    const std::string_view value = attribute.RawValue();
    if (name == "leftFromText") {
      ReadIntegerInto(position.FLeftFromText, attribute);
    } else if (name == "rightFromText") {
      ReadIntegerInto(position.FRightFromText, attribute);
    } else if (name == "horzAnchor") {
      if (value == "page") position.FTableAnchorX = TWMLTableHorzAnchor::wmlTableHorzAnchor_Page;
      else if (value == "margin") position.FTableAnchorX = TWMLTableHorzAnchor::wmlTableHorzAnchor_PageMargin;
    } else if (name == "vertAnchor") {
      // Both "paragraph" and "text" stand for an anchor at the surrounding text and end in the
      // same enum value.
      if (value == "page") position.FTableAnchorY = TWMLVAnchorValue::wmlVAnchorValue_Page;
      else if (value == "margin") position.FTableAnchorY = TWMLVAnchorValue::wmlVAnchorValue_Margin;
      else if (TWord2003XMLFiler::ReadMarkup(value, "paragraph", "text"))
        position.FTableAnchorY = TWMLVAnchorValue::wmlVAnchorValue_Text;
    } else if (name == "tblpX") {
      ReadIntegerInto(position.FTablePosX, attribute);
    } else if (name == "tblpY") {
      ReadIntegerInto(position.FTablePosY, attribute);
    }
  }
}

// The "val" of a "jc" element, whatever the attribute's prefix.
void ReadJustification(TWMLJcValueType& AAlignment, const TXMLNode& ANode) {
  // The alignment passes through as the fallback, so a missing attribute and an unknown word both
  // leave it as it was.
  if (const TXMLNode value = ValAttribute(ANode)) AAlignment = JustificationOf(value.RawValue(), AAlignment);
}

// The w-prefixed attribute of that name; null when absent.
TXMLNode WordMLAttribute(const TXMLNode& AElement, std::string_view AName) {
  // Stricter than ValAttribute: an attribute with the right local name but another prefix, or
  // none, is passed over.
  for (const TXMLNode& attribute : AElement.AttributeNodes())
    if (IsWordML(attribute) && attribute.LocalName() == AName) return attribute;
  return {};
}

}  // namespace

// Handles the children of a paragraph's properties in document order and passes each to the reader
// for its part of AProperties. Children are told apart by local name only, without the prefix test
// that ReadRunProperties makes. Besides filling AProperties, a "sectPr" child changes the reader's
// own section state, so this method must run while the section that holds the paragraph is
// current.
void TWord2003XMLFiler::ReadParagraphProperties(TWordMLParagraphProperties& AProperties, const TXMLNode& ANode) {
  ReadWrapped([&] {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      const std::string_view name = child.LocalName();
      if (name == "rPr") {
        // These are the run properties kept with the paragraph itself. They pass through the same
        // reader as those of a run and so get its default font size too.
        ReadRunProperties(AProperties.FRunProperties, child);
      } else if (name == "sectPr") {
        // A section's properties stand inside its last paragraph, so they belong to the section
        // already being filled. The test must come before the dereference in the next line; a
        // "sectPr" with no open section is reported as invalid WordML.
        if (!FCurrentSection) RaiseInvalidWordML();
        ReadSectionProperties(FCurrentSection->FProperties, child);
        // Closes the section only after its properties are stored. With the pointer cleared, a
        // second "sectPr" is rejected by the test above unless a new section has been made
        // current, and FSectionEnded records that the section came to its end here.
        FCurrentSection = nullptr;
        FSectionEnded = true;
      } else if (ReadMarkup(name, "listPr", "numPr")) {
        // The list element has a different name in each dialect, "listPr" in one and "numPr" in
        // the other, but the same reader serves both.
        ReadListProperties(AProperties.FListProperties, child);
      } else if (name == "spacing") {
        ReadSpacingAttributes(AProperties.FSpacing, child);
      } else if (name == "ind") {
        ReadIndentAttributes(AProperties, child);
      } else if (name == "tabs") {
        ReadTabs(AProperties.FTabList, child);
      } else if (name == "pStyle") {
        if (const TXMLNode value = ValAttribute(child)) AProperties.FStyle = value.Text();
      } else if (name == "jc") {
        ReadJustification(AProperties.FAlignment, child);
      } else if (name == "framePr") {
        ReadFrameAttributes(AProperties.FPositionFrame, child);
      } else if (name == "shd") {
        ReadThirdShadingColor(AProperties.FShadingColor, child);
      }
    }
  });
}

// Fills the character formatting from the WordML children; others are skipped. Switches such as
// "b" and "strike" depend on the element alone, while measures and colours need the single value
// found for the child. A property without an element keeps the caller's value, except for the font
// size.
void TWord2003XMLFiler::ReadRunProperties(TWordMLRunProperties& AProperties, const TXMLNode& ANode) {
  ReadWrapped([&] {
    // Set before the loop so that an "sz" child can replace it. The unit is that of "sz", half a
    // point, so 22 means 11 points. The assignment also drops any size the caller had put there,
    // even when no "sz" follows.
    AProperties.FFontSize = 22;
    for (const TXMLNode& child : ANode.ChildNodes()) {
      if (!IsWordML(child)) continue;
      const std::string_view name = child.LocalName();
      TXMLNode value;
      // Worked out once for each child because several branches need it. The node in value is used
      // only where single is true; a numeric or colour element without a single value therefore
      // leaves its field alone.
      const bool single = SingleValue(child, value);
      if (name == "b") {
        AProperties.FBold = true;
      } else if (name == "i") {
        AProperties.FItalic = true;
      } else if (name == "u") {
        ReadUnderline(AProperties, child);
      } else if (name == "rFonts") {
        ReadRunFonts(AProperties, child);
      } else if (name == "rStyle") {
        // The style name is looked up by attribute name and does not depend on single.
        if (const TXMLNode style = ValAttribute(child)) AProperties.FStyle = style.Text();
      } else if (name == "sz") {
        if (single) ReadIntegerInto(AProperties.FFontSize, value);
      } else if (name == "strike") {
        AProperties.FStrike = true;
      } else if (name == "dstrike") {
        AProperties.FStrikeDouble = true;
      } else if (name == "shadow") {
        AProperties.FShadow = true;
      } else if (name == "color") {
        // "auto" is a word, not a hexadecimal number, so it must not reach ReadHexColor; FColor
        // then keeps its earlier value.
        if (single && value.RawValue() != "auto") AProperties.FColor = ReadHexColor(value.Text());
      } else if (name == "spacing") {
        if (single) ReadIntegerInto(AProperties.FSpacing, value);
      } else if (name == "position") {
        if (single) ReadIntegerInto(AProperties.FPosition, value);
      } else if (name == "vertAlign") {
        const TXMLNode align = ValAttribute(child);
        // Without the attribute the view is empty and matches none of the three words, so the run
        // keeps its position.
        const std::string_view kind = align ? align.RawValue() : std::string_view();
        if (kind == "baseline") AProperties.FSuperSubscript = TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Baseline;
        else if (kind == "superscript")
          AProperties.FSuperSubscript = TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Superscript;
        else if (kind == "subscript")
          AProperties.FSuperSubscript = TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Subscript;
      } else if (name == "w") {
        // Here "w" is the local name of a child element, the horizontal scaling of the characters,
        // and not the namespace prefix.
        if (single) ReadIntegerInto(AProperties.FHorzScaling, value);
      } else if (name == "highlight") {
        // The conversion takes the output format as well as the name, so this result depends on
        // the state of the reader and not on the element alone.
        if (single) AProperties.FHighLightColor = HighLightValueToColor(value.Text(), FOutputFormat);
      } else if (name == "shd") {
        ReadThirdShadingColor(AProperties.FShadingColor, child);
      }
    }
  });
}

// Collects the list data of a paragraph from two vocabularies: level and list reference come from
// elements with the WordML prefix, the font and the item's text from elements with the auxiliary
// prefix. The prefix is tested together with the name, so the same local name under the other
// prefix is ignored.
void TWord2003XMLFiler::ReadListProperties(TWordMLListProperties& AProperties, const TXMLNode& ANode) {
  ReadWrapped([&] {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      TXMLNode value;
      // Each field needs a value, so a child without a single one is skipped before its name is
      // examined.
      if (!SingleValue(child, value)) continue;
      const std::string_view prefix = child.Prefix();
      const std::string_view name = child.LocalName();
      if (prefix == FWordMLPrefix && name == "ilvl") ReadIntegerInto(AProperties.FNestingLevel, value);
      else if (prefix == FWordMLPrefix && ReadMarkup(name, "ilfo", "numId")) ReadIntegerInto(AProperties.FReferenceId, value);
      else if (prefix == FWordMLAuxPrefix && name == "font") AProperties.FFontName = value.Text();
      else if (prefix == FWordMLAuxPrefix && name == "t") AProperties.FItemCharacter = value.Text();
    }
  });
}

// Reads the table-wide settings, passing borders, cell margins and floating position to helpers.
// Only the text wrapping is reset at the start; the other fields change only if their element is
// present, so values already in AProperties survive.
void TWord2003XMLFiler::ReadTableProperties(TWordMLTableProperties& AProperties, const TXMLNode& ANode) {
  AProperties.FTableTextWrap = TWMLTableTextWrap::wmlTableTextWrap_NoWrap;
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (!IsWordML(child)) continue;
    const std::string_view name = child.LocalName();
    if (name == "tblBorders") {
      for (const TXMLNode& border : child.ChildNodes()) {
        if (!IsWordML(border)) continue;
        const std::string_view side = border.LocalName();
        // Picks the target field by side, so that one call below serves all six borders, the two
        // inner ones included. An unknown name gives a null pointer and is skipped. A side that is
        // not listed keeps its border, while a listed one is first set back to defaults by the
        // border reader.
        TWordMLCustomTableBorderProperties* target = side == "top"       ? &AProperties.FTopBorder
                                                     : side == "left"    ? &AProperties.FLeftBorder
                                                     : side == "bottom"  ? &AProperties.FBottomBorder
                                                     : side == "right"   ? &AProperties.FRightBorder
                                                     : side == "insideH" ? &AProperties.FInsideHBorder
                                                     : side == "insideV" ? &AProperties.FInsideVBorder
                                                                         : nullptr;
        if (target) ReadCustomTableBorderProperties(*target, border);
      }
    } else if (name == "tblCellMar") {
      for (const TXMLNode& margin : child.ChildNodes()) {
        if (!IsWordML(margin)) continue;
        const std::string_view side = margin.LocalName();
        // The same selection for the margins, but with four sides only, since a cell has no inner
        // margins.
        TWordMLTableCellMarginProperties* target = side == "top"      ? &AProperties.FTopCellMargin
                                                   : side == "left"   ? &AProperties.FLeftCellMargin
                                                   : side == "bottom" ? &AProperties.FBottomCellMargin
                                                   : side == "right"  ? &AProperties.FRightCellMargin
                                                                      : nullptr;
        if (target) ReadTableCellMarginProperties(*target, margin);
      }
    } else if (name == "tblpPr") {
      ReadTablePositionAttributes(AProperties, child);
    } else if (name == "tblLayout") {
      // Only the fixed layout is recognised, with a capital in one dialect and without in the
      // other. A missing type or another word leaves FLayoutType unchanged.
      if (const TXMLNode type = WordMLAttribute(child, "type"); type && ReadMarkup(type.RawValue(), "Fixed", "fixed"))
        AProperties.FLayoutType = TWMLTableLayoutType::wmlTableLayoutType_Fixed;
    } else if (name == "tblInd") {
      // Number and unit are separate attributes, read independently: either may be missing, and
      // the field it belongs to then keeps its value.
      if (const TXMLNode width = WordMLAttribute(child, "w")) ReadIntegerInto(AProperties.FIndent, width);
      if (const TXMLNode type = WordMLAttribute(child, "type"))
        AProperties.FIndentType = WidthTypeOf(type.RawValue(), AProperties.FIndentType);
    } else if (name == "jc") {
      ReadJustification(AProperties.FAlignment, child);
    }
  }
}

// Starts from the state of a row without any properties, and the children then switch single
// settings away from it. FHeight and FAlignment are not part of this reset and keep the caller's
// values unless they are given.
void TWord2003XMLFiler::ReadTableRowProperties(TWordMLTableRowProperties& AProperties, const TXMLNode& ANode) {
  // The field has the opposite sense to the "cantSplit" element, so a row without that element
  // must start as true.
  AProperties.FSplitWithPageBreak = true;
  AProperties.FRepeatHeaderWithPageBreak = false;
  AProperties.FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_Auto;
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (!IsWordML(child)) continue;
    const std::string_view name = child.LocalName();
    if (name == "trHeight") {
      // A height without a rule means at least that height. The rule is set before the attributes
      // are read and "val" does not touch it, so an explicit rule wins in either order: val="400"
      // alone gives 400 with AtLeast, and together with hRule="exact" it gives 400 with Exact.
      AProperties.FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_AtLeast;
      for (const TXMLNode& attribute : child.AttributeNodes()) {
        if (!IsWordML(attribute)) continue;
        const std::string_view value = attribute.RawValue();
        if (attribute.LocalName() == "val") {
          ReadIntegerInto(AProperties.FHeight, attribute);
        } else if (ReadMarkup(attribute.LocalName(), "h-rule", "hRule")) {
          if (value == "exact") AProperties.FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_Exact;
          else if (value == "auto") AProperties.FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_Auto;
          else if (ReadMarkup(value, "at-least", "atLeast"))
            AProperties.FHeightRuleType = TWMLHeightRuleType::wmlHeightRuleType_AtLeast;
        }
      }
    } else if (name == "cantSplit") {
      AProperties.FSplitWithPageBreak = false;
    } else if (name == "tblHeader") {
      AProperties.FRepeatHeaderWithPageBreak = true;
    } else if (name == "jc") {
      ReadJustification(AProperties.FAlignment, child);
    }
  }
}

// Unlike the row reader it resets nothing at the start, so a cell keeps the caller's value for
// whatever its children do not mention. Several elements nevertheless have an effect by their
// presence alone, as "vMerge" and "tcMar" show.
void TWord2003XMLFiler::ReadTableCellProperties(TWordMLTableCellProperties& AProperties, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (!IsWordML(child)) continue;
    const std::string_view name = child.LocalName();
    if (name == "tcW") {
      if (const TXMLNode width = WordMLAttribute(child, "w")) ReadIntegerInto(AProperties.FWidth, width);
      if (const TXMLNode type = WordMLAttribute(child, "type")) {
        const std::string_view value = type.RawValue();
        // "nil" is accepted for cells and stored as twips. It is tested here because WidthTypeOf
        // does not know the word and would return the current rule instead.
        AProperties.FWidthRule = value == "nil" ? TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips
                                                : WidthTypeOf(value, AProperties.FWidthRule);
      }
    } else if (name == "shd") {
      // Cell shading is read by attribute name into a structure of its own, whereas paragraphs and
      // runs take a single colour from the third attribute.
      ReadShadingAttributes(AProperties.FShadingProperties, child);
    } else if (name == "tcBorders") {
      for (const TXMLNode& border : child.ChildNodes()) {
        if (!IsWordML(border)) continue;
        const std::string_view side = border.LocalName();
        // A cell has only its four outer sides here; the inner borders "insideH" and "insideV" are
        // handled for the table as a whole, and under this element they give null and are skipped.
        TWordMLCustomTableBorderProperties* target = side == "left"     ? &AProperties.FLeftBorder
                                                     : side == "right"  ? &AProperties.FRightBorder
                                                     : side == "top"    ? &AProperties.FTopBorder
                                                     : side == "bottom" ? &AProperties.FBottomBorder
                                                                        : nullptr;
        if (target) ReadCustomTableBorderProperties(*target, border);
      }
    } else if (name == "gridSpan") {
      if (const TXMLNode span = WordMLAttribute(child, "val")) ReadIntegerInto(AProperties.FGridSpan, span);
    } else if (ReadMarkup(name, "vmerge", "vMerge")) {
      // An element without "val" continues the merged cell above, so Continue is set first. Only
      // "restart" changes it, which marks the first cell of a vertical merge: a block three rows
      // high has one restart followed by two continues.
      AProperties.FVMerge = TWMLVMergeType::wmlVMergeType_Continue;
      if (const TXMLNode merge = WordMLAttribute(child, "val")) {
        if (merge.RawValue() == "continue") AProperties.FVMerge = TWMLVMergeType::wmlVMergeType_Continue;
        else if (merge.RawValue() == "restart") AProperties.FVMerge = TWMLVMergeType::wmlVMergeType_ReStart;
      }
    } else if (name == "tcMar") {
      // The element's presence stops the cell from using the table's margins, even if it lists no
      // sides. Sides it does not list keep the values already in the cell's own margin fields.
      AProperties.FUseTableMargin = false;
      for (const TXMLNode& margin : child.ChildNodes()) {
        if (!IsWordML(margin)) continue;
        const std::string_view side = margin.LocalName();
        TWordMLTableCellMarginProperties* target = side == "left"     ? &AProperties.FLeftCellMargin
                                                   : side == "right"  ? &AProperties.FRightCellMargin
                                                   : side == "top"    ? &AProperties.FTopCellMargin
                                                   : side == "bottom" ? &AProperties.FBottomCellMargin
                                                                      : nullptr;
        if (target) ReadTableCellMarginProperties(*target, margin);
      }
    } else if (name == "vAlign") {
      // A missing attribute or a word outside the four below leaves the vertical alignment as it
      // was.
      if (const TXMLNode align = WordMLAttribute(child, "val")) {
        const std::string_view value = align.RawValue();
        if (value == "top") AProperties.FVAlign = TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Top;
        else if (value == "center")
          AProperties.FVAlign = TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Center;
        else if (value == "bottom")
          AProperties.FVAlign = TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Bottom;
        else if (value == "both")
          AProperties.FVAlign = TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Both;
      }
    }
  }
}

// Serves both table and cell borders. Colour and line style are set to defaults first, so a border
// read twice does not keep them from the first time. FLineWidth is not among these defaults and
// changes only if "sz" can be read.
void TWord2003XMLFiler::ReadCustomTableBorderProperties(TWordMLCustomTableBorderProperties& ABorder,
                                                        const TXMLNode& ANode) {
  ABorder.FAutoColor = true;
  ABorder.FColor = 0;
  ABorder.FLineStyle = TWMLTableBorderLineStyle::wmlTableBorderLineStyle_Single;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (!IsWordML(attribute)) continue;
    const std::string_view name = attribute.LocalName();
    const std::string_view value = attribute.RawValue();
    if (name == "val") {
      // Stops at the first row that matches, as the order of kBorderStyleNames requires.
      for (const TBorderStyleName& entry : kBorderStyleNames) {
        if (!ReadMarkup(value, entry.Word2003, entry.Word2007)) continue;
        ABorder.FLineStyle = entry.Style;
        break;
      }
    } else if (name == "sz") {
      // The file gives the width in eighths of a point and the model keeps twips, twentieths of a
      // point: sz="8" is one point, or 20 twips. The local variable makes sure that only a number
      // really read is converted and stored.
      if (int32_t eighths = 0; ReadIntegerInto(eighths, attribute)) ABorder.FLineWidth = EighthPointToTwip(eighths);
    } else if (name == "color") {
      // The flag is decided anew from each colour attribute, and "auto" is kept away from the
      // hexadecimal conversion. In that case FColor stays at the 0 set above and the flag tells
      // that it is not a chosen colour.
      ABorder.FAutoColor = value == "auto";
      if (!ABorder.FAutoColor) ABorder.FColor = ReadHexColor(attribute.Text());
    }
  }
}

// Reads one side's margin for a table or a cell. No defaults are set: a missing width keeps the
// old number, and any unit other than "dxa" leaves the width rule as it was.
void TWord2003XMLFiler::ReadTableCellMarginProperties(TWordMLTableCellMarginProperties& AMargin,
                                                      const TXMLNode& ANode) {
  if (const TXMLNode width = WordMLAttribute(ANode, "w")) ReadIntegerInto(AMargin.FWidth, width);
  if (const TXMLNode type = WordMLAttribute(ANode, "type"); type && type.RawValue() == "dxa")
    AMargin.FWidthRule = TWMLTableWidthPropertyType::wmlTableWidthPropertyType_Twips;
}

// Fills the shading of a cell from its WordML attributes, recognised by name and thus independent
// of their order.
void TWord2003XMLFiler::ReadShadingAttributes(TWordMLShadingProperties& AProperties, const TXMLNode& ANode) {
  // Every field gets a value before the loop, so an element without attributes yields no shading
  // type, an automatic line colour and a white fill, and nothing remains from an earlier read.
  AProperties.FAutoLineColor = true;
  AProperties.FShadingType = TWMLShadingType::wmlShadingType_None;
  AProperties.FLineColor = 0;
  AProperties.FFillColor = 0xFFFFFF;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (!IsWordML(attribute)) continue;
    const std::string_view name = attribute.LocalName();
    if (name == "val" && attribute.RawValue() == "clear") AProperties.FShadingType = TWMLShadingType::wmlShadingType_Clear;
    else if (name == "color" && attribute.RawValue() == "auto") AProperties.FAutoLineColor = true;
    else if (name == "fill") AProperties.FFillColor = ReadHexColor(attribute.Text());
  }
}

// Looks for the background among the direct children of ANode. The loop does not stop at the first
// one, so the last background with a colour decides; if there is none, FColor is not touched.
void TWord2003XMLFiler::ReadDocumentBackgroundProperties(TWordMLDocumentBackGroundProperties& AProperties,
                                                         const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (!IsWordML(child) || child.LocalName() != "background") continue;
    if (const TXMLNode color = WordMLAttribute(child, "bgcolor")) AProperties.FColor = String2Color(color.Text());
  }
}

// Decodes one embedded item, puts its bytes into the document's storage and registers it under its
// name and id, so that pictures can find it later. It must run after FDocument is set, because
// both the storage and the internal data belong to the document.
void TWord2003XMLFiler::ReadBinData(const TXMLNode& ANode) {
  const auto children = ANode.ChildNodes();
  // The Base64 text must be the only child. An empty element, one with mixed content, or a reader
  // without a document is left without an entry in any of the three collections. The size is
  // tested first, so index 0 exists when it is used.
  if (children.size() != 1 || !children[0].IsText() || !FDocument) return;
  const TXMLNode name_attribute = WordMLAttribute(ANode, "name");
  // Data without a name attribute is not rejected; it is registered under an empty name.
  const UnicodeString name = name_attribute ? name_attribute.Text() : UnicodeString();
  auto data = std::make_unique<TWordMLBinaryData>();
  // Only a plain pointer is handed over; the internal data stays owned by the document.
  data->FInternalDocumentData = FDocument->FInternalData.get();
  data->FName = name;
  {
    // The inner block ends the life of the decoded stream as soon as the storage has been written,
    // before the data object goes into the list.
    TMemoryStream bytes(Base64DecodeString(children[0].RawValue()));
    FDocument->FInternalData->FDataStorage->WriteToStorage(bytes, *data);
  }
  // The id is read after the write, and copied out before the next line moves the object away,
  // since data is null from then on.
  const int32_t id = data->FID;
  FBinaryDataList.push_back(std::move(data));
  // A picture takes the latest data of its name (one writer names every picture alike), and equal bytes
  // under two names are stored once.
  FBinaryDataNameIDDict[name] = id;
  // emplace keeps an entry that is already there, so an id stays tied to the first name it came
  // with, while the line above always takes the newest id for a name. If "a" and then "b" bring
  // the same bytes with id 7, both names lead to 7, but 7 leads back to "a".
  FBinaryDataIDNameDict.emplace(id, StringToUTF8(name));
}

}  // namespace vl
