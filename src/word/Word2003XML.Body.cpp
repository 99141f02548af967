// The body writers: sections, paragraphs, runs, texts, breaks, hyperlinks and position frames. Every
// section but the last carries its properties in its last paragraph; the last one's close the body.
#include "Word2003XML.h"
#include "WordML.Document.h"
#include "WordML.Fields.h"

namespace vl {

namespace {

// One progress bracket, closed also when a write fails.
class TProgressBracket {
 public:
  TProgressBracket(TCustomOfficeFiler& AFiler, int32_t ACount) : FFiler(AFiler) { FFiler.ProgressBegin(ACount); }
  ~TProgressBracket() { FFiler.ProgressEnd(); }
  // A copy would call ProgressEnd a second time for a single ProgressBegin.
  TProgressBracket(const TProgressBracket&) = delete;
  TProgressBracket& operator=(const TProgressBracket&) = delete;

 private:
  TCustomOfficeFiler& FFiler;
};

// Appends one attribute with its value escaped. An empty value leaves the tag as it was, so a
// hyperlink without a screen tip gets no screenTip attribute.
void AppendAttribute(RawByteString& ATag, const char* AName, const UnicodeString& AValue) {
  if (!AValue.empty()) ATag += RawByteString(" w:") + AName + "=\"" + EncodeText(AValue) + "\"";
}

}  // namespace

void TWord2003XMLFiler::WriteBody(TWordMLBody& ABody, TStream& AStream) {
  FDefaultSectionProperties.Assign(ABody.FSectionProperties);
  FPageSectionWritten = false;
  // The body's properties stay the reference, so that the last section's columns are written.
  TWordMLSectionProperties final_properties;
  // These are replaced below when the last item is a section; a body that ends in another kind of
  // item closes with its own properties.
  final_properties.Assign(ABody.FSectionProperties);
  WriteString("<w:body>", AStream);
  const int32_t count = ABody.GetCount();
  {
    const TProgressBracket progress(*this, count);
    for (int32_t i = 0; i < count; ++i) {
      ProgressStep();
      // Must be set before the item is written: WriteSectionProperties returns at once while it
      // holds, which keeps the last section's properties out of its paragraph.
      FIsLastSection = i == count - 1;
      TCustomOfficeML& item = *ABody.GetList(i);
      DoWriteMLItem(item, AStream);
      if (FIsLastSection)
        if (auto* section = As<TWordMLSection>(&item)) final_properties.Assign(section->FProperties);
    }
  }
  // Has to be cleared first, or the call below would write nothing. An empty body gets no
  // w:sectPr.
  FIsLastSection = false;
  if (count > 0) WriteSectionProperties(final_properties, AStream);
  WriteString("</w:body>", AStream);
}

void TWord2003XMLFiler::WriteSection(TWordMLSection& ASection, TStream& AStream) {
  FNeedAuxNameSpace = true;
  FCurrentSection = &ASection;
  const bool markup2003 = FMarkupCompatibility == TMarkupCompatibility::mcWord2003;
  if (markup2003) WriteString("<wx:sect>", AStream);
  const int32_t count = ASection.GetCount();
  // Index of the closing paragraph that will carry the section's properties, or -1 when the
  // section is empty or ends in something else, such as a table.
  const int32_t last_paragraph =
      count > 0 && ASection.GetList(count - 1)->FMLType == TOfficeMLType::mltParagraph ? count - 1 : -1;
  FCurrentSectionProperties.Assign(ASection.FProperties);
  const bool page = ASection.FProperties.FSectionType == TWMLSectionType::wmlSectionType_Page;
  // In Word 2003 markup a page section that follows an earlier one opens with a page break on its
  // first paragraph. FPageSectionWritten is updated only afterwards, so of three page sections
  // that start with a paragraph, the second and third get the break.
  const bool opens_page = markup2003 && page && FPageSectionWritten && count > 0 &&
                          ASection.GetList(0)->FMLType == TOfficeMLType::mltParagraph;
  FPageSectionWritten = FPageSectionWritten || page;
  {
    const TProgressBracket progress(*this, count);
    for (int32_t i = 0; i < count; ++i) {
      ProgressStep();
      // Both flags are set anew for each item and used up by the paragraph writer, so paragraphs
      // nested deeper don't repeat them.
      FWriteSectionProperties = i == last_paragraph;
      FPageBreakBefore = opens_page && i == 0;
      DoWriteMLItem(*ASection.GetList(i), AStream);
    }
  }
  // A page section that is empty or ends in a table has no paragraph to hold its properties, so
  // one is added to the section itself and written with them.
  if (last_paragraph < 0 && ASection.FProperties.FSectionType == TWMLSectionType::wmlSectionType_Page) {
    FWriteSectionProperties = true;
    DoWriteMLItem(*ASection.AddParagraph(), AStream);
  }
  if (markup2003) WriteString("</wx:sect>", AStream);
  FCurrentSection = nullptr;
}

void TWord2003XMLFiler::WriteParagraph(TWordMLParagraph& AParagraph, TStream& AStream) {
  WriteString("<w:p>", AStream);
  WriteParagraphProperties(AParagraph.FProperties, AStream);
  // Cleared before the children, because a paragraph nested in them would otherwise write the
  // section's properties again.
  FWriteSectionProperties = false;
  WriteMLChildItems(AParagraph, AStream);
  WriteString("</w:p>", AStream);
}

// Hyperlinks alone yield output here; the type field decides whether the cast is valid.
void TWord2003XMLFiler::WriteParagraphContent(TWordMLParagraphContent& AContent, TStream& AStream) {
  if (AContent.FParagraphContentType == TWMLParagraphContenType::wmlParagraphContenType_Hyperlink)
    WriteHyperLink(static_cast<TWordMLHyperLink&>(AContent), AStream);
}

void TWord2003XMLFiler::WriteHyperLink(TWordMLHyperLink& AHyperLink, TStream& AStream) {
  RawByteString tag = "<w:hlink";
  AppendAttribute(tag, "dest", AHyperLink.FDestination);
  AppendAttribute(tag, "bookmark", AHyperLink.FBookmark);
  AppendAttribute(tag, "screenTip", AHyperLink.FScreenTip);
  WriteString(tag + ">", AStream);
  WriteMLChildItems(AHyperLink, AStream);
  WriteString("</w:hlink>", AStream);
}

void TWord2003XMLFiler::WriteRun(TWordMLRun& ARun, TStream& AStream) {
  WriteString("<w:r>", AStream);
  WriteRunProperties(ARun.FProperties, AStream);
  WriteMLChildItems(ARun, AStream);
  WriteString("</w:r>", AStream);
}

void TWord2003XMLFiler::WriteText(const UnicodeString& AText, TStream& AStream) {
  WriteString("<w:t>" + EncodeText(AText) + "</w:t>", AStream);
}

void TWord2003XMLFiler::WriteRunContent(TWordMLRunContent& AContent, TStream& AStream) {
  if (AContent.FRunContentType == TWMLRunContentType::wmlRunContentType_AnnotRef) {
    WriteString("<w:annotationRef/>", AStream);
    return;
  }
  // The cast below holds only for breaks, so the remaining content types leave here without
  // output.
  if (AContent.FRunContentType != TWMLRunContentType::wmlRunContentType_Break) return;
  switch (static_cast<TWordMLRunContentBreak&>(AContent).FBreakKind) {
    case TWMLBreakKind::wmlBreakKind_CRLF: WriteString("<w:br/>", AStream); break;
    case TWMLBreakKind::wmlBreakKind_Page: WriteString("<w:br w:type=\"page\"/>", AStream); break;
    case TWMLBreakKind::wmlBreakKind_Column: WriteString("<w:br w:type=\"column\"/>", AStream); break;
    case TWMLBreakKind::wmlBreakKind_TextWrapping: break;
    case TWMLBreakKind::wmlBreakKind_Tab: WriteString("<w:tab/>", AStream); break;
  }
}

void TWord2003XMLFiler::WritePositionFrame(TWordMLPositionFrame& AFrame, TStream& AStream) {
  // DOCX readers show a table in a frame at the page's corner; as a floating table it stands at its place.
  const TWordMLFrameProperties& frame = AFrame.FFrameProperties;
  if (FMarkupCompatibility != TMarkupCompatibility::mcWord2003 && AFrame.GetCount() == 1 &&
      AFrame.GetList(0)->FMLType == TOfficeMLType::mltTable && frame.FAnchorH == TWMLHAnchorValue::wmlHAnchorValue_Page &&
      frame.FAnchorV == TWMLVAnchorValue::wmlVAnchorValue_Page) {
    // Only the two positions are carried over; the other table position fields keep their
    // defaults.
    const TWordMLTablePositionProperties place{.FTablePosX = frame.FPositionX, .FTablePosY = frame.FPositionY};
    WriteTable(static_cast<TWordMLTable&>(*AFrame.GetList(0)), AStream, &place);
    return;
  }
  // While this is set, paragraphs written below get this frame's properties, even if their own
  // name no frame. It points into AFrame, so it is cleared on a throw too.
  FCurrentPositionFrame = &AFrame.FFrameProperties;
  try {
    WriteMLChildItems(AFrame, AStream);
  } catch (...) {
    FCurrentPositionFrame = nullptr;
    throw;
  }
  FCurrentPositionFrame = nullptr;
}

}  // namespace vl
