#pragma once
// The writer of the Word model as one Rich Text Format file. Document text goes out in 7-bit form
// through EncodeText, and so do the names and targets that come from the PDF, so that every file is
// well-formed. The body, the list tables and the style sheet are rendered first: the font and colour
// tables written ahead of them then hold every number they use.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Office.Document.h"
#include "Office.Utils.h"
#include "Word2003XML.h"
#include "WordML.Properties.h"

namespace vl {

// A control word with its number: "\\fs" and 24 give "\\fs24".
inline RawByteString RtfKeyword(const char* AWord, int64_t AValue) { return AWord + std::to_string(AValue); }

// Shape geometry: each adds 0.5 and truncates toward zero.
int32_t DoubleToEMU(double APoints);
int32_t DoubleToFixed(double AValue);

// A cell leaves InsideVBorder unused.
using TRtfCurrentRowBorder = TTableBorderRefs;
using TRtfCurrentCellBorder = TTableBorderRefs;

class TRtfFiler : public TCustomWordFiler {
 public:
  TRtfFiler();
  ~TRtfFiler() override;

  // Control characters and 128 to 255 as \'XX, the three RTF specials escaped, the rest as \uNx.
  static RawByteString EncodeText(std::u16string_view AText);
  // Font names match without regard to case; numbers from 0.
  int32_t GetFontIndex(const UnicodeString& AName);
  // Colour numbers from 1; 0 is the automatic colour.
  int32_t GetColorIndex(TColor AColor);
  // Numbers from 1, by the kind word ("paragraph", "character", "table") and the exact name.
  int32_t GetStyleIndex(const UnicodeString& AName, const char* AKind);

 protected:
  void DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) override;
  template <class TFiler>
  friend struct TWordItemWriter;

  // Document and header tables.
  void WriteDocument(TWordMLDocument& ADocument, TStream& AStream);
  void WriteFonts(TOfficeMLFontCollection& AFonts, TStream& AStream);
  void WriteFont(const TOfficeMLFont& AFont, TStream& AStream);
  void WriteColorTable(TStream& AStream);
  void WriteLists(TWordMLLists& ALists, TStream& AStream);
  void WriteListDefinition(TWordMLListDefinition& ADefinition, TStream& AStream);
  void WriteListDefLevel(TWordMLListDefLevel& ALevel, TStream& AStream);
  void WriteListReference(const TWordMLListReference& AReference, TStream& AStream);
  void WriteStyles(TWordMLStyles& AStyles, TStream& AStream);
  void WriteStyle(TWordMLStyle& AStyle, TStream& AStream);
  void WriteOfficeProperties(const TWordMLOfficeProperties& AProperties, TStream& AStream);
  void WriteDocumentProperties(const TWordMLDocumentProperties& AProperties, TStream& AStream);

  // Body, sections, paragraphs and runs.
  void WriteBody(TWordMLBody& ABody, TStream& AStream);
  void WriteSection(TWordMLSection& ASection, TStream& AStream);
  void WriteSectionProperties(const TWordMLSectionProperties& AProperties, TStream& AStream);
  // The items of a section, cell, text box or comment, the last paragraph or table marked as last.
  // AEndLastParagraph: the last paragraph, too, ends with its \par.
  void WriteContainerItems(TCustomOfficeMLList& AContainer, TStream& AStream, bool AEndLastParagraph = false);
  void WriteParagraph(TWordMLParagraph& AParagraph, TStream& AStream);
  // A paragraph of the text (ANamesNoStyle) takes the "Normal" style's spacing where it states none.
  void WriteParagraphProperties(TWordMLParagraphProperties& AProperties, TStream& AStream,
                                bool ANamesNoStyle = false);
  RawByteString FrameProperties(const TWordMLFrameProperties& AFrame) const;
  RawByteString ListProperties(const TWordMLListProperties& AProperties);
  void WriteTabList(TWordMLTabList& ATabs, TStream& AStream);
  void WriteTab(const TWordMLTabItem& ATab, TStream& AStream);
  void WriteRun(TWordMLRun& ARun, TStream& AStream);
  void WriteRunProperties(const TWordMLRunProperties& AProperties, TStream& AStream);
  // The size and fonts of the "Normal" paragraph style stand in for those the run lacks; the model
  // stays as it is, so that a later save in another format is not changed by this one.
  RawByteString RunProperties(const TWordMLRunProperties& AProperties);
  void WriteRunContent(TWordMLRunContent& AContent, TStream& AStream);
  void WriteText(const UnicodeString& AText, TStream& AStream) { WriteString(EncodeText(AText), AStream); }
  // A hyperlink; other paragraph content writes nothing.
  void WriteParagraphContent(TWordMLParagraphContent& AContent, TStream& AStream);
  void WriteHyperLink(TWordMLHyperLink& AHyperLink, TStream& AStream);
  void WritePositionFrame(TWordMLPositionFrame& AFrame, TStream& AStream);

  // Tables.
  void WriteTable(TWordMLTable& ATable, TStream& AStream);
  void WriteTableCell(TWordMLTableCell& ACell, TStream& AStream);
  void WriteCustomTableProperties(TCustomOfficeML& AProperties, TStream& AStream);
  // With the cell margins of FCurrentTableMargins while a table is written.
  RawByteString TableProperties(const TWordMLTableProperties& AProperties);
  RawByteString TableRowProperties(const TWordMLTableRowProperties& AProperties) const;
  RawByteString TableCellProperties(const TWordMLTableCellProperties& AProperties);
  RawByteString BorderProperties(const TWordMLCustomTableBorderProperties& ABorder);
  RawByteString TableCellMargin(const TWordMLTableCellMarginProperties& AMargin) const;
  RawByteString CellMargin(const TWordMLTableCellMarginProperties& AMargin) const;

  // Shapes.
  void WriteShape(TWordMLShape& AShape, TStream& AStream);
  int32_t GetZorder(const TWordMLShape& AShape);
  RawByteString StrokeProperties(const TWordMLShape& AShape) const;
  RawByteString FillProperties(const TWordMLShape& AShape) const;
  void WriteShapeContent(TWordMLShape& AShape, TStream& AStream);
  void WriteTextBox(TWordMLTextBox& ATextBox, TStream& AStream);
  void WritePicture(TWordMLPicture& APicture, TStream& AStream);
  void WriteShapeGroup(TWordMLShapeGroup& AGroup, TStream& AStream);
  void WriteDocumentBackground(const TWordMLDocumentBackGroundProperties& ABackground, TStream& AStream);

  // Fields and annotations.
  void WriteComplexTextField(TWordMLComplexTextField& AField, TStream& AStream);
  void WriteCheckBoxFormField(TWordMLCheckBoxFormField& AField, TStream& AStream);
  void WriteFieldTag(TWordMLFieldTag& ATag, TStream& AStream);
  RawByteString BeginTagFormFieldData(const TWordMLComplexFieldBeginTag& ATag) const;
  void WriteAnnotation(TWordMLAnnotation& AAnnotation, TStream& AStream);
  void WriteAnnotationComment(TWordMLAnnotationComment& AComment, TStream& AStream);

  TWordMLStyle* GetStyle(const UnicodeString& AName, TWMLStyleType AType) const;
  TWordMLParagraphStyle* GetParagraphStyle(const UnicodeString& AName) const;
  TWordMLTableStyle* GetTableStyle(const UnicodeString& AName) const;
  static int32_t GetLastParagraphIndex(const TCustomOfficeMLList& AContainer);

  std::vector<UnicodeString> FFontNameList;
  std::unordered_map<UnicodeString, int32_t, TCaseInsensitiveComparer, TCaseInsensitiveComparer> FFontNumbers;
  std::vector<TColor> FColorList;
  std::unordered_map<TColor, int32_t> FColorNumbers;
  std::vector<UnicodeString> FStyleNameList;
  std::unordered_map<UnicodeString, int32_t> FStyleNumbers;
  TWordMLSectionProperties FDefaultSectionProperties;
  int32_t FNestedTableLevel = 0;
  int32_t FCurrentRightCellBoundary = 0;
  bool FLastParagraph = false;
  TWordMLStyles* FDocumentStyles = nullptr;  // borrowed, while a document is written
  int32_t FDocumentMinZOrder = 0;
  int32_t FZOrderCount = 0;
  bool FIsFirstPage = true;
  TWordMLSection* FCurrentSection = nullptr;  // borrowed
  TWMLJcValueType FCurrentTableAlignemt = TWMLJcValueType::wmlJcValueType_Left;
  const TWordMLFrameProperties* FCurrentPositionFrame = nullptr;  // borrowed
  bool FWriteStyle = false;
  // The complex fields open at the writer's position, innermost last, with whether their result began.
  struct TOpenComplexField {
    const TWordMLComplexFieldBeginTag* BeginTag;
    bool InResult;
  };
  std::vector<TOpenComplexField> FOpenComplexFields;
  const TWordMLComplexFieldBeginTag* FCurrentComplexFieldBeginTag = nullptr;  // the innermost open one
  TRtfCurrentRowBorder FCurrentRowBorder;
  TRtfCurrentCellBorder FCurrentCellBorder;
  // Left, right, top, bottom: the table's own, or those of the "Normal Table" style where the table's
  // are 0; null outside tables.
  struct TCellMargins {
    const TWordMLTableCellMarginProperties* Left;
    const TWordMLTableCellMarginProperties* Right;
    const TWordMLTableCellMarginProperties* Top;
    const TWordMLTableCellMarginProperties* Bottom;
  };
  const TCellMargins* FCurrentTableMargins = nullptr;
  TWordMLShapeGroup* FCurrentShapeGroup = nullptr;  // borrowed, while its members are written
};

}  // namespace vl
