// The readers of the body: sections, paragraphs, hyperlinks, runs, breaks, drawings and tables.
#include "Word2003XML.h"
#include "Word2003XML.Reading.h"
#include "WordML.Document.h"
#include "WordML.Fields.h"
#include "WordML.Tables.h"

namespace vl {

namespace {

// The w-prefixed "type" of an annotation element; empty when absent.
std::string_view AnnotationTypeOf(const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes())
    if (attribute.Is(TWord2003XMLFiler::FWordMLPrefix, "type")) return attribute.RawValue();
  return {};
}

// The annotation that a container of bookmark and comment ranges (section or paragraph) makes for the type.
template <typename TContainer>
TWordMLAnnotation* AddRangeAnnotation(TContainer& AContainer, std::string_view AType, bool ACommentsToo) {
  if (AType == "Word.Bookmark.Start") return AContainer.AddBookmarkStart(UnicodeString());
  if (AType == "Word.Bookmark.End") return AContainer.AddBookmarkEnd(UnicodeString());
  if (!ACommentsToo) return nullptr;
  if (AType == "Word.Comment.Start") return AContainer.AddCommentStart();
  if (AType == "Word.Comment.End") return AContainer.AddCommentEnd(UnicodeString());
  return nullptr;
}

void ReadBreak(TWordMLRun& ARun, const TXMLNode& ANode) {
  const auto attributes = ANode.AttributeNodes();
  if (attributes.empty()) {
    ARun.AddBreak(TWMLBreakKind::wmlBreakKind_CRLF);
    return;
  }
  for (const TXMLNode& attribute : attributes) {
    if (!attribute.Is(TWord2003XMLFiler::FWordMLPrefix, "type")) continue;
    const std::string_view value = attribute.RawValue();
    if (value == "page") ARun.AddBreak(TWMLBreakKind::wmlBreakKind_Page);
    else if (value == "column") ARun.AddBreak(TWMLBreakKind::wmlBreakKind_Column);
    else if (value == "text-wrapping") ARun.AddBreak(TWMLBreakKind::wmlBreakKind_CRLF);
  }
}

}  // namespace

void TWord2003XMLFiler::ReadBody(TWordMLBody& ABody, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    const std::string_view prefix = child.Prefix();
    const std::string_view name = child.LocalName();
    if (prefix == FWordMLPrefix && name == "p") {
      ReadBodyParagraph(ABody, child);
    } else if (prefix == FWordMLPrefix && name == "sectPr") {
      if (FCurrentSection) ReadSectionProperties(FCurrentSection->FProperties, child);
      ReadSectionProperties(ABody.FSectionProperties, child);
    } else if (prefix == FWordMLPrefix && name == "tbl") {
      StartSectionAfterBreak(ABody);
      TWordMLTable* table = ABody.AddTable();
      FCurrentSection = ABody.FCurrentSection;
      ReadTable(*table, child);
    } else if (prefix == FWordMLAuxPrefix && name == "sect") {
      FCurrentSection = ABody.AddSection();
      ReadSection(*FCurrentSection, child);
      FSectionEnded = false;
    } else if (prefix == FWordMLAuxPrefix && name == "pBdrGroup") {
      for (const TXMLNode& item : child.ChildNodes())
        if (item.Is(FWordMLPrefix, "p")) ReadBodyParagraph(ABody, item);
    } else if (prefix == FWordAMLPrefix && name == "annotation") {
      const std::string_view type = AnnotationTypeOf(child);
      if (!ABody.FCurrentSection && !type.empty()) ABody.AddSection();
      TWordMLSection* section = ABody.FCurrentSection;
      TWordMLAnnotation* annotation = section ? AddRangeAnnotation(*section, type, true) : nullptr;
      if (!annotation) continue;
      FCurrentSection = section;
      ReadAnnotation(*annotation, child);
    }
  }
}

// Without section elements (as in DOCX) a paragraph's section properties end its section: what follows
// opens the next one, so that the sections keep their own page set-up.
void TWord2003XMLFiler::StartSectionAfterBreak(TWordMLBody& ABody) {
  if (!FSectionEnded) return;
  FSectionEnded = false;
  ABody.AddSection();
}

void TWord2003XMLFiler::ReadBodyParagraph(TWordMLBody& ABody, const TXMLNode& ANode) {
  StartSectionAfterBreak(ABody);
  TWordMLParagraph* paragraph = ABody.AddParagraph();
  FCurrentSection = ABody.FCurrentSection;
  ReadParagraph(*paragraph, ANode);
}

void TWord2003XMLFiler::ReadSection(TWordMLSection& ASection, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    const std::string_view prefix = child.Prefix();
    const std::string_view name = child.LocalName();
    if (prefix == FWordMLPrefix && name == "p") {
      ReadParagraph(*ASection.AddParagraph(), child);
    } else if (prefix == FWordMLPrefix && name == "tbl") {
      ReadTable(*ASection.AddTable(), child);
    } else if (prefix == FWordAMLPrefix && name == "annotation") {
      if (TWordMLAnnotation* annotation = AddRangeAnnotation(ASection, AnnotationTypeOf(child), false))
        ReadAnnotation(*annotation, child);
    }
  }
}

void TWord2003XMLFiler::ReadParagraph(TWordMLParagraph& AParagraph, const TXMLNode& ANode) {
  const TWordMLNestingGuard guard(FNestingDepth);
  ApplyDefaultParagraphStyle(AParagraph.FProperties);
  for (const TXMLNode& child : ANode.ChildNodes()) {
    const std::string_view prefix = child.Prefix();
    const std::string_view name = child.LocalName();
    if (prefix == FWordMLPrefix) {
      if (name == "r") ReadRun(*AParagraph.AddRun(), child);
      else if (name == "pPr") ReadParagraphProperties(AParagraph.FProperties, child);
      else if (name == "hlink") ReadHyperLink(*AParagraph.AddHyperLink(), child);
    } else if (prefix == FWordAMLPrefix && name == "annotation") {
      if (TWordMLAnnotation* annotation = AddRangeAnnotation(AParagraph, AnnotationTypeOf(child), true))
        ReadAnnotation(*annotation, child);
    }
  }
}

void TWord2003XMLFiler::ReadHyperLink(TWordMLHyperLink& AHyperLink, const TXMLNode& ANode) {
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    if (attribute.Prefix() != FWordMLPrefix) continue;
    const std::string_view name = attribute.LocalName();
    if (name == "dest") AHyperLink.FDestination = attribute.Text();
    else if (name == "bookmark") AHyperLink.FBookmark = attribute.Text();
    else if (name == "screenTip") AHyperLink.FScreenTip = attribute.Text();
  }
  for (const TXMLNode& child : ANode.ChildNodes())
    if (child.Is(FWordMLPrefix, "r")) ReadRun(*AHyperLink.AddRun(), child);
}

void TWord2003XMLFiler::ReadRun(TWordMLRun& ARun, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    const std::string_view prefix = child.Prefix();
    const std::string_view name = child.LocalName();
    if (prefix == FWordMLPrefix) {
      if (name == "t") ARun.AddText()->Text = child.Text();
      else if (name == "rPr") ReadRunProperties(ARun.FProperties, child);
      else if (name == "pict") ReadPict(ARun, child);
      else if (name == "tab") ARun.AddBreak(TWMLBreakKind::wmlBreakKind_Tab);
      else if (name == "br") ReadBreak(ARun, child);
      else if (name == "fldChar") ReadComplexField(ARun, child);
      else if (name == "instrText") ReadInstructionText(ARun, child);
      else if (name == "annotationRef") ARun.AddAnnotionReference();
      else if (name == "r") ReadNestedRun(ARun, child);
      else if (name == "commentReference") ReadCommentReference(ARun, child);
    } else if (prefix == FWordAMLPrefix && name == "annotation") {
      if (AnnotationTypeOf(child) == "Word.Comment") ReadAnnotation(*ARun.AddCommentAnnotation(), child);
    }
  }
}

// LibreOffice nests runs inside runs; the inner run's content and properties join the outer run.
void TWord2003XMLFiler::ReadNestedRun(TWordMLRun& ARun, const TXMLNode& ANode) {
  const TWordMLNestingGuard guard(FNestingDepth);
  ReadRun(ARun, ANode);
}

void TWord2003XMLFiler::ReadPict(TWordMLRun& ARun, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    const std::string_view prefix = child.Prefix();
    const std::string_view name = child.LocalName();
    TWordMLShape* shape = nullptr;
    if (prefix == FWordVMLPrefix) {
      if (name == "shape") {
        std::string_view type;
        for (const TXMLNode& attribute : child.AttributeNodes()) {
          if (!attribute.Prefix().empty() || attribute.LocalName() != "type") continue;
          type = attribute.RawValue();
          break;
        }
        if (type.empty()) shape = ARun.AddPath();
        else if (type == "#_x0000_t32") shape = ARun.AddLine();
        else if (type == "#_x0000_t202") shape = ARun.AddTextBox();
        else if (type == "#_x0000_t136") shape = ARun.AddWordArt();
        else if (type == "#_x0000_t172") shape = ARun.AddTextPath();
        else if (type == "#_x0000_t75") shape = ARun.AddPicture();
      } else if (name == "rect") {
        shape = ARun.AddRect();
      } else if (name == "roundrect") {
        shape = ARun.AddRoundRect();
      } else if (name == "oval") {
        shape = ARun.AddEllipse();
      } else if (name == "group") {
        shape = ARun.AddGroup();
      }
    } else if (prefix == FWordMLPrefix && name == "binData") {
      ReadBinData(child);
    }
    if (shape) ReadShape(*shape, child);
  }
}

void TWord2003XMLFiler::ReadTable(TWordMLTable& ATable, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (child.Prefix() != FWordMLPrefix) continue;
    const std::string_view name = child.LocalName();
    if (name == "tblPr") {
      ReadTableProperties(ATable.FTableProperties, child);
    } else if (name == "tblGrid") {
      for (const TXMLNode& column : child.ChildNodes()) {
        if (!column.Is(FWordMLPrefix, "gridCol")) continue;
        TWordMLTableColumn& added = *ATable.AddColumn();
        for (const TXMLNode& attribute : column.AttributeNodes())
          if (attribute.Is(FWordMLPrefix, "w")) ReadIntegerInto(added.FWidth, attribute);
      }
    } else if (name == "tr") {
      ReadTableRow(*ATable.AddRow(), child);
    }
  }
}

void TWord2003XMLFiler::ReadTableRow(TWordMLTableRow& ARow, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (child.Prefix() != FWordMLPrefix) continue;
    if (child.LocalName() == "trPr") {
      ReadTableRowProperties(ARow.FProperties, child);
    } else if (child.LocalName() == "tc") {
      TWordMLTableCell& cell = *ARow.AddCell();
      for (const TXMLNode& item : child.ChildNodes()) {
        if (item.Is(FWordMLPrefix, "tcPr")) ReadTableCellProperties(cell.FProperties, item);
        else if (item.Is(FWordMLPrefix, "p")) ReadParagraph(*cell.AddParagraph(), item);
      }
    }
  }
}

}  // namespace vl
