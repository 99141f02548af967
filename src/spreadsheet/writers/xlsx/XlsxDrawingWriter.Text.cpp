/*
 * Writes the text side of a shape: its style references, body properties, paragraphs, runs and
 * character formatting. WriteTxBody aligns the text, writes the body settings and list style, then
 * sends plain text through WritePs and cell-linked text through WriteLinkedText; both end in the
 * same paragraph and run property writers. Fragments kept as XML are written raw in place of, or
 * among, the generated elements. Most formatting is compared with an empty instance so that only
 * deviations are written, and hyperlinks take their relationship numbers from last_rel_id_.
 */
#include "OpenXmlWriter.h"
#include "XlsxDrawingWriter.h"
#include "platform/KV_Guid.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace {

// Keys for ShapeOption; an option the shape lacks comes back empty, and each reader supplies its
// own fallback.
constexpr int32_t kOptLeftInset = 129, kOptTopInset = 130, kOptRightInset = 131, kOptBottomInset = 132, kOptWrap = 133,
                  kOptAnchor = 135, kOptTextFlags = 191;
constexpr int32_t kExternal = 1;

UnicodeString UnderlineName(TDrawingUnderlineStyle underline) {
  // Indexed by the enum's numeric value, so the order here must follow TDrawingUnderlineStyle and
  // the bound of 18 must follow the table's length.
  static constexpr const char16_t* kNames[] = {
      u"none",    u"words",     u"sng",           u"dbl",       u"heavy",           u"dotted",
      u"dottedHeavy", u"dash",  u"dashHeavy",     u"dashLong",  u"dashLongHeavy",   u"dotDash",
      u"dotDashHeavy", u"dotDotDash", u"dotDotDashHeavy", u"wavy", u"wavyHeavy", u"wavyDbl"};
  const auto index = static_cast<int32_t>(underline);
  return index >= 0 && index < 18 ? kNames[index] : u"";
}

UnicodeString StrikeName(TDrawingTextStrike strike) {
  switch (strike) {
    case TDrawingTextStrike::NoStrike: return u"noStrike";
    case TDrawingTextStrike::Single: return u"sngStrike";
    case TDrawingTextStrike::Double: return u"dblStrike";
  }
  // Reached only by a value outside the named enumerators.
  return {};
}

UnicodeString CapName(TDrawingTextCapitalization cap) {
  switch (cap) {
    case TDrawingTextCapitalization::None: return u"none";
    case TDrawingTextCapitalization::Small: return u"small";
    case TDrawingTextCapitalization::All: return u"all";
  }
  return {};
}

UnicodeString FontAlignName(TDrawingFontAlign align) {
  static constexpr const char16_t* kNames[] = {u"auto", u"t", u"ctr", u"base", u"b"};
  const auto index = static_cast<int32_t>(align);
  return index >= 0 && index < 5 ? kNames[index] : u"";
}

}  // namespace

// Applies the object's alignment to the first paragraph alone; later ones keep theirs. Text
// without paragraphs, or whose first paragraph already agrees, is returned as it is.
TDrawingRichString TXlsxDrawingWriter::GetTextWithHAlign(const TDrawingRichString& text, TDrawingAlignment alignment) {
  if (text.Get_ParagraphCount() == 0 || text.Paragraphs()[0].ParagraphProperties().Alignment == alignment) return text;
  std::vector<TDrawingTextParagraph> paragraphs = text.Paragraphs();
  const TDrawingTextParagraph& first = paragraphs[0];
  TDrawingParagraphProperties properties = first.ParagraphProperties();
  properties.Alignment = alignment;
  // The replacement carries over runs, end properties and the kept XML, so alignment is the only
  // difference. It is fully built before the assignment, which matters because first refers to the
  // very element being overwritten.
  paragraphs[0] = TDrawingTextParagraph(first.Get_Runs(), properties, first.EndProperties(), first.UnknownXml());
  return TDrawingRichString::Create(paragraphs);
}

void TXlsxDrawingWriter::WriteStyle(const IXlsxDrawingObject& object) {
  const TShapeStyleReferences references = object.StyleReferences();
  // All four references are dereferenced below, so an incomplete set writes no style at all; the
  // schema likewise wants all four, in the order used here.
  if (!references.IsComplete()) return;
  writer_.WriteStartElement(u"style");
  const TXlsxPrefixScope prefix(writer_, u"a");
  // Line and fill colours are optional and passed as null when absent, giving a reference with an
  // index but no colour. Binding by reference keeps the pointers valid until the calls are done.
  const std::optional<TDrawingColor>& line = references.Line->Get_ThemeColor();
  const std::optional<TDrawingColor>& fill = references.Fill->Get_ThemeColor();
  WriteStyleRef(u"lnRef", IntToStr(references.Line->GetIdx()), line ? &*line : nullptr);
  WriteStyleRef(u"fillRef", IntToStr(references.Fill->GetIdx()), fill ? &*fill : nullptr);
  WriteStyleRef(u"effectRef", IntToStr(references.Effects->Get_ThemeStyle()), &references.Effects->Get_ThemeColor());
  WriteStyleRef(u"fontRef", GetFontIdx(references.Font->Get_ThemeScheme()), &references.Font->Get_ThemeColor());
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteStyleRef(std::u16string_view name, const UnicodeString& idx, const TDrawingColor* color) {
  writer_.WriteStartElement(name, false);
  writer_.WriteAtt(u"idx", idx);
  if (color) WriteColorDef(*color);
  writer_.WriteEndElement();
}

// Font references use a word as idx where the other three use a number; any scheme besides minor
// and major becomes "none".
UnicodeString TXlsxDrawingWriter::GetFontIdx(TFontScheme scheme) {
  switch (scheme) {
    case TFontScheme::Minor: return u"minor";
    case TFontScheme::Major: return u"major";
    default: return u"none";
  }
}

// An object without a text object gets no txBody. As in WriteStyle, the outer element is opened
// before the switch to prefix "a", so only its children carry that prefix.
void TXlsxDrawingWriter::WriteTxBody(const IXlsxDrawingObject& object, bool keep_fragments) {
  if (!object.HasTextObject()) return;
  const TDrawingRichString text = GetTextWithHAlign(object.Text(), object.TextHAlign());
  writer_.WriteStartElement(u"txBody", false);
  const TXlsxPrefixScope prefix(writer_, u"a");
  WriteBodyPr(object);
  // The list style has to sit between bodyPr and the first paragraph, the order the schema
  // demands.
  if (const UnicodeString style = object.ListStyle(); !style.empty()) writer_.WriteRaw(style);
  if (object.TextLink().empty())
    WritePs(text, keep_fragments);
  else
    WriteLinkedText(text);
  writer_.WriteEndElement();
}

// Maps the stored anchor option, where 4 and 5 differ from 1 and 2 only in being centred
// horizontally as well. WriteBodyPr expresses that part through anchorCtr.
UnicodeString TXlsxDrawingWriter::GetTextAnchor(int32_t option) {
  switch (option) {
    case 1:
    case 4: return u"ctr";
    case 2:
    case 5:
    case 7:
    case 9: return u"b";
    default: return u"t";
  }
}

// Uses a different numbering from GetTextAnchor, so the two must not be interchanged: 3 means
// "ctr" here but "t" there.
UnicodeString TXlsxDrawingWriter::GetAnchorFromVAlign(int32_t alignment) {
  switch (alignment) {
    case 1:
    case 3:
    case 4: return u"ctr";
    case 2: return u"b";
    default: return u"t";
  }
}

void TXlsxDrawingWriter::WriteBodyPr(const IXlsxDrawingObject& object) {
  // Kept body properties replace the whole element; anchor, insets, wrap and autofit are then not
  // consulted.
  if (const UnicodeString kept = object.BodyPropertiesXml(); !kept.empty()) {
    writer_.WriteRaw(kept);
    return;
  }
  writer_.WriteStartElement(u"bodyPr", false);
  const int32_t anchor = object.ShapeOption(kOptAnchor).value_or(0);
  // An anchor option of 0 counts the same as a missing one, and the object's vertical alignment
  // decides. Option 4 gives "ctr" with anchorCtr true, option 1 gives "ctr" with anchorCtr false.
  writer_.WriteAtt(u"anchor", anchor > 0 ? GetTextAnchor(anchor) : GetAnchorFromVAlign(object.TextVAlign()));
  writer_.WriteAtt(u"anchorCtr", anchor >= 3 && anchor <= 5);
  if (object.UseTextMargins()) {
    // Each fallback is also the DrawingML default for that inset, so it serves both as the value
    // for a missing option and as the default handed to the writer.
    const std::pair<const char16_t*, std::pair<int32_t, int32_t>> insets[] = {
        {u"lIns", {kOptLeftInset, 91440}}, {u"tIns", {kOptTopInset, 45720}},
        {u"rIns", {kOptRightInset, 91440}}, {u"bIns", {kOptBottomInset, 45720}}};
    for (const auto& [name, option] : insets)
      writer_.WriteAtt(name, object.ShapeOption(option.first).value_or(option.second), option.second);
  } else {
    // These must be spelled out, zeros included, because a reader would take an absent inset as
    // 91440 or 45720.
    writer_.WriteAtt(u"lIns", u"18288");
    writer_.WriteAtt(u"tIns", u"22860");
    writer_.WriteAtt(u"rIns", u"0");
    writer_.WriteAtt(u"bIns", u"0");
  }
  // Only the value 2 turns wrapping off; a missing option or any other value means "square".
  writer_.WriteAtt(u"wrap", object.ShapeOption(kOptWrap).value_or(0) == 2 ? u"none" : u"square");
  const int32_t flags = object.ShapeOption(kOptTextFlags).value_or(0);
  // Both bits have to be set: 0x20002 writes spAutoFit, while 0x2 or 0x20000 alone does not.
  if ((flags & 0x20000) && (flags & 0x2)) {
    writer_.WriteStartElement(u"spAutoFit", false);
    writer_.WriteEndElement();
  }
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WritePs(const TDrawingRichString& text, bool keep_fragments) {
  // A text body must hold at least one paragraph, so empty text still writes an empty p.
  if (text.Get_ParagraphCount() == 0) {
    writer_.WriteStartElement(u"p", false);
    writer_.WriteEndElement();
    return;
  }
  for (const TDrawingTextParagraph& paragraph : text.Paragraphs()) {
    writer_.WriteStartElement(u"p", false);
    WritePpr(paragraph.ParagraphProperties());
    // The kept XML stands in for the runs and the end properties together, but not for pPr, which
    // has been written already. With keep_fragments false the paragraph is rebuilt from its runs.
    if (keep_fragments && !paragraph.UnknownXml().empty()) {
      writer_.WriteRaw(paragraph.UnknownXml());
    } else {
      for (const TDrawingTextRun& run : paragraph.Runs()) WriteR(run);
      WriteRpr(u"endParaRPr", paragraph.EndProperties());
    }
    writer_.WriteEndElement();
  }
}

void TXlsxDrawingWriter::WriteLinkedText(const TDrawingRichString& text) {
  writer_.WriteStartElement(u"p", false);
  writer_.WriteStartElement(u"fld", false);
  // A fresh id is made on each call, so two saves of the same text differ here.
  writer_.WriteAtt(u"id", NewBracedGuid());
  writer_.WriteAtt(u"type", u"TxLink");
  // The first run is read below, so the paragraph must have one.
  const bool one_paragraph = text.Get_ParagraphCount() == 1 && !text.Paragraphs()[0].Runs().empty();
  if (one_paragraph) {
    const TDrawingTextParagraph& paragraph = text.Paragraphs()[0];
    // A field holds a single text element, so the whole paragraph text takes the first run's
    // formatting and that of later runs is not written. Inside fld the order is rPr, pPr, t,
    // unlike a normal paragraph where pPr leads.
    WriteRpr(u"rPr", paragraph.Runs()[0].Properties);
    WritePpr(paragraph.ParagraphProperties());
    writer_.WriteElement(u"t", paragraph.Get_Text(), false);
  }
  writer_.WriteEndElement();
  if (one_paragraph) WriteRpr(u"endParaRPr", text.Paragraphs()[0].EndProperties());
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WritePpr(const TDrawingParagraphProperties& properties) {
  const TDrawingParagraphProperties empty = TDrawingParagraphProperties::GetEmpty();
  writer_.WriteStartElement(u"pPr");
  writer_.WriteAtt(u"marL", properties.LeftMargin, empty.LeftMargin);
  writer_.WriteAtt(u"marR", properties.RightMargin, empty.RightMargin);
  writer_.WriteAtt(u"lvl", properties.Level, empty.Level);
  writer_.WriteAtt(u"indent", properties.Indent.Emu, empty.Indent.Emu);
  // Enumerations are compared here because the writer receives their names; the numeric and
  // Boolean attributes pass the empty value along as the default instead.
  if (properties.Alignment != empty.Alignment)
    writer_.WriteAtt(u"algn", DrawingAlignmentName(static_cast<int32_t>(properties.Alignment)));
  writer_.WriteAtt(u"defTabSz", properties.DefaultTabSize.Emu, empty.DefaultTabSize.Emu);
  writer_.WriteAtt(u"rtl", properties.RightToLeft, empty.RightToLeft);
  writer_.WriteAtt(u"eaLnBrk", properties.EastAsianLineBreak, empty.EastAsianLineBreak);
  if (properties.FontAlignment != empty.FontAlignment) writer_.WriteAtt(u"fontAlgn", FontAlignName(properties.FontAlignment));
  writer_.WriteAtt(u"latinLnBrk", properties.LatinLineBreak, empty.LatinLineBreak);
  writer_.WriteAtt(u"hangingPunct", properties.HangingPunctuation, empty.HangingPunctuation);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteR(const TDrawingTextRun& run) {
  writer_.WriteStartElement(run.Get_IsBreak() ? u"br" : u"r", false);
  WriteRpr(u"rPr", run.Properties);
  // A line break has formatting but no text child.
  if (!run.Get_IsBreak()) writer_.WriteElement(u"t", run.Text, false);
  writer_.WriteEndElement();
}

// Attributes must go first, since an XML start tag cannot take more of them once a child element
// has been written.
void TXlsxDrawingWriter::WriteRpr(std::u16string_view name, const TDrawingTextProperties& properties) {
  writer_.WriteStartElement(name);
  WriteRprAtts(properties.Attributes());
  WriteRprElements(properties);
  writer_.WriteEndElement();
}

// Leaving out values equal to the empty set lets them be inherited from list or theme styles
// instead of pinning them on the run. The language and bookmark strings are handed over without
// such a comparison.
void TXlsxDrawingWriter::WriteRprAtts(const TDrawingTextAttributes& a) {
  const TDrawingTextAttributes empty = TDrawingTextAttributes::GetEmpty();
  writer_.WriteAtt(u"kumimoji", a.Kumimoji, empty.Kumimoji);
  writer_.WriteAtt(u"lang", a.Language);
  writer_.WriteAtt(u"altLang", a.AlternativeLanguage);
  writer_.WriteAtt(u"sz", a.Size, empty.Size);
  writer_.WriteAtt(u"b", a.Bold, empty.Bold);
  writer_.WriteAtt(u"i", a.Italic, empty.Italic);
  if (a.Underline != empty.Underline) writer_.WriteAtt(u"u", UnderlineName(a.Underline));
  if (a.Strike != empty.Strike) writer_.WriteAtt(u"strike", StrikeName(a.Strike));
  writer_.WriteAtt(u"kern", a.Kerning, empty.Kerning);
  if (a.Capitalization != empty.Capitalization) writer_.WriteAtt(u"cap", CapName(a.Capitalization));
  writer_.WriteAtt(u"spc", a.Spacing.Emu, empty.Spacing.Emu);
  writer_.WriteAtt(u"normalizeH", a.NormalizeHeights, empty.NormalizeHeights);
  if (a.Baseline != empty.Baseline) writer_.WriteAttPercent(u"baseline", a.Baseline);
  writer_.WriteAtt(u"noProof", a.NoProofing, empty.NoProofing);
  writer_.WriteAtt(u"dirty", a.Dirty, empty.Dirty);
  writer_.WriteAtt(u"err", a.ProofingError, empty.ProofingError);
  writer_.WriteAtt(u"smtClean", a.SmartTagClean, empty.SmartTagClean);
  writer_.WriteAtt(u"smtId", a.SmartTagId, empty.SmartTagId);
  writer_.WriteAtt(u"bmk", a.Bookmark);
}

// The sequence follows the schema for character properties: line, fill, effects, highlight,
// underline, the four fonts, links, rtl. A new element has to be inserted at its schema position,
// not appended.
void TXlsxDrawingWriter::WriteRprElements(const TDrawingTextProperties& properties) {
  WriteLn(properties.Line());
  WriteFill(properties.Fill(), true);
  if (properties.Effects().HasValue()) writer_.WriteRaw(properties.Effects().Xml);
  if (properties.Highlight()) {
    writer_.WriteStartElement(u"highlight");
    WriteColorDef(*properties.Highlight());
    writer_.WriteEndElement();
  }
  if (properties.Underline().HasValue()) {
    // The underline's line and fill are independent fragments; either may be missing.
    if (!properties.Underline().LineXml.empty()) writer_.WriteRaw(properties.Underline().LineXml);
    if (!properties.Underline().FillXml.empty()) writer_.WriteRaw(properties.Underline().FillXml);
  }
  const std::pair<const char16_t*, const TNullableThemeTextFont*> fonts[] = {
      {u"latin", &properties.Latin()}, {u"ea", &properties.EastAsian()},
      {u"cs", &properties.ComplexScript()}, {u"sym", &properties.Symbol()}};
  for (const auto& [name, font] : fonts)
    if (*font) WriteThemeTextFont(name, **font);
  WriteDrawingHLink(u"hlinkClick", properties.ClickLink());
  WriteDrawingHLink(u"hlinkMouseOver", properties.MouseOverLink());
  if (properties.RightToLeft()) {
    writer_.WriteStartElement(u"rtl");
    writer_.WriteAtt(u"val", u"1");
    writer_.WriteEndElement();
  }
}

void TXlsxDrawingWriter::WriteDrawingHLink(std::u16string_view name, const TDrawingHyperlink& link) {
  if (link.IsNull()) return;
  writer_.WriteStartElement(name, true, u"a", {});
  if (!link.Target.empty()) {
    // The counter is shared with pictures, so ids never collide: after 7 this link gets 8 and the
    // next new picture 9. The relationship is made and the attribute written from the same number.
    const UnicodeString id = writer_.GetRId(++last_rel_id_);
    // Targets inside the workbook are related as internal; all other link types are marked
    // external.
    writer_.CreateRelationshipToUri(link.Target, link.GetLinkType() == THyperLinkType::CurrentWorkbook ? 0 : kExternal,
                                    XlsxRelationshipTypes::Ecma(u"hyperlink"), id);
    writer_.WriteRelationship(u"id", last_rel_id_);
  }
  writer_.WriteAtt(u"action", link.Action);
  writer_.WriteAtt(u"tgtFrame", link.TargetFrame);
  writer_.WriteAtt(u"tooltip", link.Tooltip);
  writer_.WriteAtt(u"history", link.History, true);
  writer_.WriteAtt(u"highlightClick", link.HighlightClick, false);
  writer_.WriteAtt(u"endSnd", link.EndSound, false);
  writer_.WriteEndElement();
}

}  // namespace vl::xls
