// The property writers: section, paragraph, run, list, frame and tab properties, each writing only
// what differs from the model's defaults.
#include <utility>

#include "Word2003XML.Markup.h"
#include "Word2003XML.h"

namespace vl {

using wordml::ClearShading;
using wordml::HexColor;
using wordml::IntAttribute;
using wordml::TextAttribute;

// Measures a section's columns against the reference that WriteBody takes from the body. If the
// body has one column, a section with two counts as changed. A section with a column list always
// counts, because the reference's list isn't compared.
bool TWord2003XMLFiler::GetChangedSectionColumns(const TWordMLSectionProperties& AProperties) const {
  const TWordMLSectionProperties& reference = FDefaultSectionProperties;
  return AProperties.FColsNum != reference.FColsNum || AProperties.FColsSpace != reference.FColsSpace ||
         AProperties.FColsEqualWidth != reference.FColsEqualWidth ||
         AProperties.FColumnSeparator != reference.FColumnSeparator || AProperties.FColumnList.GetCount() > 0;
}

// Reached from a section's closing paragraph and from the end of WriteBody. FIsLastSection turns
// the first way off for the last section, so its properties appear once.
void TWord2003XMLFiler::WriteSectionProperties(const TWordMLSectionProperties& AProperties, TStream& AStream) {
  if (FIsLastSection) return;
  const char* type = "continuous";
  switch (AProperties.FSectionType) {
    // WriteMarkup picks between the hyphenated and the camel-case spelling; tokens that both
    // markups share are written directly.
    case TWMLSectionType::wmlSectionType_Page: type = WriteMarkup("next-page", "nextPage"); break;
    case TWMLSectionType::wmlSectionType_EvenPage: type = WriteMarkup("even-page", "evenPage"); break;
    case TWMLSectionType::wmlSectionType_OddPage: type = WriteMarkup("odd-page", "oddPage"); break;
    case TWMLSectionType::wmlSectionType_Continuous: break;
  }
  RawByteString text = "<w:sectPr><w:type" + TextAttribute("val", type) + "/>";
  text += "<w:pgSz" + IntAttribute("w", AProperties.FPageWidth) + IntAttribute("h", AProperties.FPageHeight);
  // Orientation only adds an attribute; width and height go out as the model holds them, without
  // being swapped.
  if (AProperties.FOrientation == TWMLPageOrientation::wmlPageOrientationLandscape)
    text += TextAttribute("orient", "landscape");
  text += "/><w:pgMar" + IntAttribute("top", AProperties.FMarginTop) + IntAttribute("left", AProperties.FMarginLeft) +
          IntAttribute("bottom", AProperties.FMarginBottom) + IntAttribute("right", AProperties.FMarginRight) +
          IntAttribute("header", AProperties.FHeader) + IntAttribute("footer", AProperties.FFooter) +
          IntAttribute("gutter", AProperties.FGutter) + "/>";
  if (GetChangedSectionColumns(AProperties)) {
    const RawByteString separator = AProperties.FColumnSeparator ? TextAttribute("sep", "on") : RawByteString();
    // Equal columns need only their number and common gap; a column list is ignored here.
    if (AProperties.FColsEqualWidth) {
      text += "<w:cols" + IntAttribute("space", AProperties.FColsSpace) + IntAttribute("num", AProperties.FColsNum) +
              separator + "/>";
    } else {
      // The number comes from FColsNum and the w:col elements from FColumnList, so the model has
      // to keep the two in step.
      text += "<w:cols" + IntAttribute("num", AProperties.FColsNum) +
              TextAttribute("equalWidth", ConvertBoolToWordMLOnOff(AProperties.FColsEqualWidth)) + separator + ">";
      const int32_t count = AProperties.FColumnList.GetCount();
      for (int32_t i = 0; i < count; ++i) {
        const TWordMLColElement& column = *AProperties.FColumnList.GetColumn(i);
        text += "<w:col" + IntAttribute("w", column.FColWidth);
        // The gap belongs behind a column, so the last one has none: of three columns, the first
        // two write it.
        if (i < count - 1) text += IntAttribute("space", column.FColSpace);
        text += "/>";
      }
      text += "</w:cols>";
    }
  }
  WriteString(text + "</w:sectPr>", AStream);
}

// A list counts only when all four parts are set. Level 0 is valid and -1 means unset; a reference
// id without an item character or font writes no list.
bool TWord2003XMLFiler::GetChangedListProperties(const TWordMLListProperties& AProperties) const {
  return AProperties.FNestingLevel != -1 && AProperties.FReferenceId != -1 && !AProperties.FItemCharacter.empty() &&
         !AProperties.FFontName.empty();
}

// Collects one bit for each group that differs from its default. WriteParagraphProperties writes
// by these bits, and a result of 0 lets it leave out w:pPr.
uint32_t TWord2003XMLFiler::GetChangedParagraphProperties(const TWordMLParagraphProperties& AProperties) const {
  uint32_t set = 0;
  const TWordMLSpacingProperties& spacing = AProperties.FSpacing;
  if (AProperties.FBold) set |= cpgBold;
  // The defaults are 0 before, 10 after and 240 for the line with the auto rule, so an FAfter of 0
  // is a change and gets written.
  if (spacing.FBefore != 0 || spacing.FBeforeAuto || spacing.FAfter != 10 || spacing.FAfterAuto ||
      spacing.FLine != 240 || spacing.FLineRule != TWMLLineSpacingRule::wmlLineSpacingRule_Auto)
    set |= cpgSpacing;
  if (AProperties.FIndentLeft != 0 || AProperties.FIndentRight != 0 || AProperties.FIndentFirstLine != 0)
    set |= cpgIndent;
  if (AProperties.FTabList.GetCount() > 0) set |= cpgTabs;
  // This bit only makes sure that w:pPr is opened; WriteRunProperties tests the run properties
  // again for itself.
  if (GetChangedRunProperties(AProperties.FRunProperties) != 0) set |= cpgRunProperties;
  // Inside WritePositionFrame the paragraphs count as framed, whatever their own properties say.
  if (AProperties.FPositionFrame.FUseFrame || FCurrentPositionFrame) set |= cpgFrame;
  if (AProperties.FAlignment != TWMLJcValueType::wmlJcValueType_Left) set |= cpgAlignment;
  if (GetChangedListProperties(AProperties.FListProperties)) set |= cpgList;
  if (AProperties.FShadingColor != clNone) set |= cpgShading;
  return set;
}

void TWord2003XMLFiler::WriteParagraphProperties(const TWordMLParagraphProperties& AProperties, TStream& AStream) {
  const uint32_t set = GetChangedParagraphProperties(AProperties);
  // Takes the flag and clears it in one step, so that a paragraph nested in this one doesn't break
  // the page again.
  const bool page_break = std::exchange(FPageBreakBefore, false);
  // In the last section WriteSectionProperties writes nothing, so FWriteSectionProperties alone is
  // no reason to go on there; it would leave an empty w:pPr.
  if (set == 0 && !page_break && (!FWriteSectionProperties || FIsLastSection)) return;
  WriteString("<w:pPr>", AStream);
  if (page_break) WriteString("<w:pageBreakBefore/>", AStream);
  // Uses the copy that WriteSection made of the current section's properties.
  if (FWriteSectionProperties) WriteSectionProperties(FCurrentSectionProperties, AStream);
  if (set & cpgTabs) {
    WriteString("<w:tabs>", AStream);
    for (int32_t i = 0; i < AProperties.FTabList.GetCount(); ++i) WriteTab(*AProperties.FTabList.GetTabItem(i), AStream);
    WriteString("</w:tabs>", AStream);
  }
  // The surrounding frame wins over the paragraph's own.
  if (set & cpgFrame)
    WriteString(FrameProperties(FCurrentPositionFrame ? *FCurrentPositionFrame : AProperties.FPositionFrame), AStream);
  if (set & cpgAlignment)
    WriteString(RawByteString("<w:jc w:val=\"") + wordml::JustificationValue(AProperties.FAlignment) + "\"/>", AStream);
  if (set & cpgSpacing) {
    const TWordMLSpacingProperties& spacing = AProperties.FSpacing;
    RawByteString text = "<w:spacing";
    // With automatic spacing the fixed number 100 goes out beside the switch and FBefore is
    // ignored; FAfter is treated the same way below.
    if (spacing.FBeforeAuto)
      text += TextAttribute(WriteMarkup("before-autospacing", "beforeAutospacing"), "on") + IntAttribute("before", 100);
    else
      text += IntAttribute("before", spacing.FBefore);
    if (spacing.FAfterAuto)
      text += TextAttribute(WriteMarkup("after-autospacing", "afterAutospacing"), "on") + IntAttribute("after", 100);
    else
      text += IntAttribute("after", spacing.FAfter);
    const char* rule = "auto";
    // Some readers of Word 2003 XML take a paragraph's lengths as zero and give exact lines no height,
    // which hides the text; lines of at least their height keep Word's layout and show there too.
    if (spacing.FLineRule == TWMLLineSpacingRule::wmlLineSpacingRule_Exact)
      rule = FMarkupCompatibility == TMarkupCompatibility::mcWord2003 ? "at-least" : "exact";
    if (spacing.FLineRule == TWMLLineSpacingRule::wmlLineSpacingRule_AtLeast) rule = WriteMarkup("at-least", "atLeast");
    WriteString(text + IntAttribute("line", spacing.FLine) + TextAttribute(WriteMarkup("line-rule", "lineRule"), rule) +
                    "/>",
                AStream);
  }
  const char* first_line = WriteMarkup("first-line", "firstLine");
  if (set & cpgList) {
    // A list paragraph writes its left and first-line indents even at 0, because a direct w:ind
    // overrides the indents of the list level. The hanging attribute takes a positive amount, so a
    // first-line indent of -360 becomes hanging 360.
    RawByteString text = ListProperties(AProperties.FListProperties) + "<w:ind" + IntAttribute("left", AProperties.FIndentLeft);
    if (AProperties.FIndentRight != 0) text += IntAttribute("right", AProperties.FIndentRight);
    if (AProperties.FIndentFirstLine < 0)
      text += IntAttribute("hanging", -AProperties.FIndentFirstLine);
    else
      text += IntAttribute(first_line, AProperties.FIndentFirstLine);
    WriteString(text + "/>", AStream);
  } else if (set & cpgIndent) {
    // Without a list, zero indents are left out, except that a first-line indent brings left
    // along: left 0 with first line -360 gives left 0 and hanging 360. A right indent alone writes
    // just right.
    RawByteString text = "<w:ind";
    if (AProperties.FIndentLeft != 0 || AProperties.FIndentFirstLine != 0)
      text += IntAttribute("left", AProperties.FIndentLeft);
    if (AProperties.FIndentRight != 0) text += IntAttribute("right", AProperties.FIndentRight);
    if (AProperties.FIndentFirstLine < 0) text += IntAttribute("hanging", -AProperties.FIndentFirstLine);
    if (AProperties.FIndentFirstLine > 0) text += IntAttribute(first_line, AProperties.FIndentFirstLine);
    WriteString(text + "/>", AStream);
  }
  if (set & cpgShading) WriteString(ClearShading("auto", AProperties.FShadingColor), AStream);
  // Inside w:pPr these format the paragraph mark, not the text of the runs.
  WriteRunProperties(AProperties.FRunProperties, AStream);
  WriteString("</w:pPr>", AStream);
}

// Expects properties that passed GetChangedListProperties, so ids, item character and font are
// set. The element name is chosen once, which keeps the start and end tags alike.
RawByteString TWord2003XMLFiler::ListProperties(const TWordMLListProperties& AProperties) const {
  const char* element = WriteMarkup("listPr", "numPr");
  RawByteString text = RawByteString("<w:") + element + "><w:ilvl" + IntAttribute("val", AProperties.FNestingLevel) +
                       "/><w:" + WriteMarkup("ilfo", "numId") + IntAttribute("val", AProperties.FReferenceId) + "/>";
  // Item character and font go out in Word 2003 markup only. They use the wx prefix, for which
  // WriteSection sets FNeedAuxNameSpace.
  if (FMarkupCompatibility == TMarkupCompatibility::mcWord2003)
    text += "<wx:t wx:val=\"" + EncodeText(AProperties.FItemCharacter) + "\"/><wx:font wx:val=\"" +
            EncodeText(AProperties.FFontName) + "\"/>";
  return text + "</w:" + element + ">";
}

RawByteString TWord2003XMLFiler::FrameProperties(const TWordMLFrameProperties& AFrame) const {
  // The three tables are indexed by enum value, so their order must follow the enums, and a new
  // enumerator needs its entry here. The empty first entries hold the place of None, which is
  // tested before the lookup.
  static constexpr const char* kAnchors[] = {"page", "margin", "text"};
  static constexpr const char* kXAlign[] = {"", "left", "center", "right", "inside", "outside"};
  static constexpr const char* kYAlign[] = {"", "inline", "top", "center", "bottom", "inside", "outside"};
  RawByteString text = "<w:framePr";
  // An automatic width or height writes no number. An exact height writes its rule as well,
  // further down.
  if (AFrame.FWRule != TWMLFrameWRule::wmlFrameWRule_Auto) text += IntAttribute("w", AFrame.FWidth);
  if (AFrame.FHrule != TWMLHeightRuleType::wmlHeightRuleType_Auto) text += IntAttribute("h", AFrame.FHeight);
  if (AFrame.FHSpace != 0) text += IntAttribute(WriteMarkup("hspace", "hSpace"), AFrame.FHSpace);
  if (AFrame.FVSpace != 0) text += IntAttribute(WriteMarkup("vspace", "vSpace"), AFrame.FVSpace);
  if (AFrame.FHrule == TWMLHeightRuleType::wmlHeightRuleType_Exact)
    text += TextAttribute(WriteMarkup("h-rule", "hRule"), "exact");
  // Wraps other than these two write no attribute.
  if (AFrame.FTextWrap == TWMLFrameWrap::wmlFrameWrap_NotBeside)
    text += TextAttribute("wrap", WriteMarkup("not-beside", "notBeside"));
  if (AFrame.FTextWrap == TWMLFrameWrap::wmlFrameWrap_None) text += TextAttribute("wrap", "none");
  text += TextAttribute(WriteMarkup("vanchor", "vAnchor"), kAnchors[static_cast<size_t>(AFrame.FAnchorV)]);
  text += TextAttribute(WriteMarkup("hanchor", "hAnchor"), kAnchors[static_cast<size_t>(AFrame.FAnchorH)]);
  // Each axis writes either its position or its alignment, never both: a frame centred
  // horizontally gets the alignment "center", and FPositionX is left aside.
  if (AFrame.FXAlign == TWMLXAlginType::wmlXAlginType_None) text += IntAttribute("x", AFrame.FPositionX);
  if (AFrame.FYAlign == TWMLYAlginType::wmlYAlginType_None) text += IntAttribute("y", AFrame.FPositionY);
  if (AFrame.FXAlign != TWMLXAlginType::wmlXAlginType_None)
    text += TextAttribute(WriteMarkup("x-align", "xAlign"), kXAlign[static_cast<size_t>(AFrame.FXAlign)]);
  if (AFrame.FYAlign != TWMLYAlginType::wmlYAlginType_None)
    text += TextAttribute(WriteMarkup("y-align", "yAlign"), kYAlign[static_cast<size_t>(AFrame.FYAlign)]);
  return text + "/>";
}

// Writes a tab list through the general child writer; an empty list leaves no w:tabs element
// behind.
void TWord2003XMLFiler::WriteTabList(TWordMLTabList& ATabs, TStream& AStream) {
  if (ATabs.GetCount() == 0) return;
  WriteString("<w:tabs>", AStream);
  WriteMLChildItems(ATabs, AStream);
  WriteString("</w:tabs>", AStream);
}

// The list tab is the one kind with two spellings. A type that no case handles is written as a
// left tab.
void TWord2003XMLFiler::WriteTab(const TWordMLTabItem& ATab, TStream& AStream) {
  const char* kind = "left";
  switch (ATab.FTabType) {
    case TWMLTabJcValue::wmlTabJcValue_Left: break;
    case TWMLTabJcValue::wmlTabJcValue_Center: kind = "center"; break;
    case TWMLTabJcValue::wmlTabJcValue_Right: kind = "right"; break;
    case TWMLTabJcValue::wmlTabJcValue_Decimal: kind = "decimal"; break;
    case TWMLTabJcValue::wmlTabJcValue_Bar: kind = "bar"; break;
    case TWMLTabJcValue::wmlTabJcValue_Clear: kind = "clear"; break;
    case TWMLTabJcValue::wmlTabJcValue_List: kind = WriteMarkup("list", "num"); break;
  }
  WriteString("<w:tab" + TextAttribute("val", kind) + IntAttribute("pos", ATab.FPosition) + "/>", AStream);
}

// Does for runs what GetChangedParagraphProperties does for paragraphs. Colour 0, size 0 and
// scaling 100 count as defaults, while highlight and shading use clNone for unset. FUnderlineColor
// sets no bit, so without an underline style it isn't written.
uint32_t TWord2003XMLFiler::GetChangedRunProperties(const TWordMLRunProperties& AProperties) const {
  uint32_t set = 0;
  if (AProperties.FItalic) set |= crgItalic;
  if (AProperties.FBold) set |= crgBold;
  if (AProperties.FStrike) set |= crgStrike;
  if (AProperties.FStrikeDouble) set |= crgStrikeDouble;
  if (AProperties.FShadow) set |= crgShadow;
  if (AProperties.FUnderlineStyle != TWMLUnderlineStyle::wmlULStyle_None) set |= crgUnderline;
  if (AProperties.FColor != 0) set |= crgColor;
  if (AProperties.FSpacing != 0) set |= crgSpacing;
  if (AProperties.FPosition != 0) set |= crgPosition;
  if (!AProperties.FFont.empty() || !AProperties.FFontAscii.empty() || !AProperties.FFontHAnsi.empty() ||
      !AProperties.FFontFarEast.empty() || !AProperties.FFontCS.empty())
    set |= crgFonts;
  if (AProperties.FFontSize != 0) set |= crgSize;
  if (!AProperties.FStyle.empty()) set |= crgStyle;
  if (AProperties.FSuperSubscript != TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Baseline)
    set |= crgVerticalAlign;
  if (AProperties.FHorzScaling != 100) set |= crgHorzScaling;
  if (AProperties.FHighLightColor != clNone) set |= crgHighlight;
  if (AProperties.FShadingColor != clNone) set |= crgShading;
  return set;
}

namespace {

// Takes the filer because WriteMarkup is its member. The default covers styles not listed; None
// doesn't arrive from WriteRunProperties, where crgUnderline is set only for other styles.
const char* UnderlineValue(const TWord2003XMLFiler& AFiler, TWMLUnderlineStyle AStyle) {
  switch (AStyle) {
    case TWMLUnderlineStyle::wmlULStyle_WordsOnly: return "words";
    case TWMLUnderlineStyle::wmlULStyle_Double: return "double";
    case TWMLUnderlineStyle::wmlULStyle_Thick: return "thick";
    case TWMLUnderlineStyle::wmlULStyle_Dotted: return "dotted";
    case TWMLUnderlineStyle::wmlULStyle_DottedHeavy: return AFiler.WriteMarkup("dotted-heavy", "dottedHeavy");
    case TWMLUnderlineStyle::wmlULStyle_Dash: return "dash";
    case TWMLUnderlineStyle::wmlULStyle_DashedHeavy: return AFiler.WriteMarkup("dashed-heavy", "dashedHeavy");
    case TWMLUnderlineStyle::wmlULStyle_DashLong: return AFiler.WriteMarkup("dash-long", "dashLong");
    case TWMLUnderlineStyle::wmlULStyle_DashLongHeavy: return AFiler.WriteMarkup("dash-long-heavy", "dashLongHeavy");
    case TWMLUnderlineStyle::wmlULStyle_DotDash: return AFiler.WriteMarkup("dot-dash", "dotDash");
    case TWMLUnderlineStyle::wmlULStyle_DashDotHeavy: return AFiler.WriteMarkup("dash-dot-heavy", "dashDotHeavy");
    case TWMLUnderlineStyle::wmlULStyle_DotDotDash: return AFiler.WriteMarkup("dot-dot-dash", "dotDotDash");
    case TWMLUnderlineStyle::wmlULStyle_DashDotDotHeavy:
      return AFiler.WriteMarkup("dash-dot-dot-heavy", "dashDotDotHeavy");
    case TWMLUnderlineStyle::wmlULStyle_Wave: return "wave";
    case TWMLUnderlineStyle::wmlULStyle_WavyHeavy: return AFiler.WriteMarkup("wavy-heavy", "wavyHeavy");
    case TWMLUnderlineStyle::wmlULStyle_WavyDouble: return AFiler.WriteMarkup("wavy-double", "wavyDouble");
    default: return "single";
  }
}

// An empty font name gives no attribute, so the calls can be chained without tests.
RawByteString FontAttribute(const char* AName, const UnicodeString& AFont) {
  return AFont.empty() ? RawByteString() : RawByteString(" w:") + AName + "=\"" + EncodeText(AFont) + "\"";
}

}  // namespace

// Serves both runs and paragraph marks. The element is gathered in one string and written at the
// end; with no bit set, nothing is written.
void TWord2003XMLFiler::WriteRunProperties(const TWordMLRunProperties& AProperties, TStream& AStream) {
  const uint32_t set = GetChangedRunProperties(AProperties);
  if (set == 0) return;
  RawByteString text = "<w:rPr>";
  if (set & crgStyle) text += "<w:rStyle w:val=\"" + EncodeText(AProperties.FStyle) + "\"/>";
  if (set & crgItalic) text += "<w:i/>";
  if (set & crgBold) text += "<w:b/>";
  if (set & crgUnderline) {
    text += RawByteString("<w:u w:val=\"") + UnderlineValue(*this, AProperties.FUnderlineStyle) + "\"";
    // The underline's colour is named only when it differs from the text's. With FColor and
    // FUnderlineColor both 0 it is left out; under coloured text, an FUnderlineColor of 0 is
    // written as 000000.
    if (AProperties.FUnderlineColor != AProperties.FColor)
      text += " w:color=\"" + HexColor(AProperties.FUnderlineColor) + "\"";
    text += "/>";
  }
  if (set & crgStrike) text += "<w:strike/>";
  if (set & crgStrikeDouble) text += "<w:dstrike/>";
  if (set & crgShadow) text += "<w:shadow/>";
  if (set & crgColor) text += "<w:color w:val=\"" + HexColor(AProperties.FColor) + "\"/>";
  if (set & crgSpacing) text += "<w:spacing" + IntAttribute("val", AProperties.FSpacing) + "/>";
  if (set & crgPosition) text += "<w:position" + IntAttribute("val", AProperties.FPosition) + "/>";
  if (set & crgHorzScaling) text += "<w:w" + IntAttribute("val", AProperties.FHorzScaling) + "/>";
  // The bit already rules out the baseline, so whatever isn't superscript is subscript.
  if (set & crgVerticalAlign)
    text += AProperties.FSuperSubscript == TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Superscript
                ? "<w:vertAlign w:val=\"superscript\"/>"
                : "<w:vertAlign w:val=\"subscript\"/>";
  if (set & crgFonts) {
    const char* h_ansi = WriteMarkup("h-ansi", "hAnsi");
    // A common FFont wins over the four separate names: it fills the ascii and h-ansi attributes,
    // and the far-east and complex-script names aren't written.
    if (!AProperties.FFont.empty())
      text += "<w:rFonts" + FontAttribute("ascii", AProperties.FFont) + FontAttribute(h_ansi, AProperties.FFont) + "/>";
    else
      text += "<w:rFonts" + FontAttribute("ascii", AProperties.FFontAscii) +
              FontAttribute(h_ansi, AProperties.FFontHAnsi) +
              FontAttribute(WriteMarkup("fareast", "eastAsia"), AProperties.FFontFarEast) +
              FontAttribute("cs", AProperties.FFontCS) + "/>";
  }
  if (set & crgSize) text += "<w:sz" + IntAttribute("val", AProperties.FFontSize) + "/>";
  // The complex-script size repeats FFontSize and depends on a complex-script font being named,
  // not on the size bit.
  if (!AProperties.FFontCS.empty())
    text += RawByteString("<w:") + WriteMarkup("sz-cs", "szCs") + IntAttribute("val", AProperties.FFontSize) + "/>";
  if (set & crgHighlight) {
    // Highlights are a fixed set of named colours. A colour for which the lookup returns "none" is
    // written as clear shading with the same fill, so it still shows behind the text.
    const RawByteString name = ColorToHighLightValue(AProperties.FHighLightColor, FOutputFormat);
    text += name != "none" ? "<w:highlight w:val=\"" + name + "\"/>" : ClearShading("auto", AProperties.FHighLightColor);
  }
  if (set & crgShading) text += ClearShading("auto", AProperties.FShadingColor);
  WriteString(text + "</w:rPr>", AStream);
}

}  // namespace vl
