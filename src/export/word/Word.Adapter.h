#pragma once
// The only writer of the Word document model on the export's side: page by page the device hands it
// paragraph lists, text boxes, text paths, pictures, paths and groups of the line model, and it
// turns them into sections, paragraphs, runs and floating shapes, then saves the document as DOCX,
// Word 2003 XML or RTF. Positions arrive in PDF points; lengths go out in twips, sizes in half points.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <memory>

#include "Word.LineModel.h"
#include "Word.Metrics.h"
#include "export/pipeline/Output.RunFonts.h"
#include "platform/KV_Object.h"
#include "word/Office.Document.h"

namespace vl {

class TPdfDocument;
class TPdfDictInfo;
class TPdfDeviceTransformParams;
class TGraphicPage;
class TPdfBackgroundRegion;
class TCustomGraphic;
class TPdfFontInfo;
class TWordMLSection;
class TWordMLParagraph;
class TWordMLTextBox;
class TWordMLShape;
class TWordMLShapeGroup;
class TWordMLPicture;
class TWordMLRun;
class TWordMLHyperLink;
class TWordMLTable;
class TWordMLTableRow;
class TWordMLTableCell;
class TWordMLListDefinition;
class TWordMLListDefLevel;
enum class TWMLShapeType : uint8_t;
enum class TVMLStrokeDashStyle : uint8_t;
enum class TPdfNamedActionType : uint8_t;
enum class TLineAnnotEndStyle : uint8_t;

using TWordStatusEvent = std::function<void(TObject* Sender, const UnicodeString& AText)>;
using TWordProgressEvent = std::function<void(TObject* Sender, int32_t ACount)>;

class TCustomWordAdapter : public TObject {
 public:
  ~TCustomWordAdapter() override = default;

  TPdfDocument* GetPdfDocument() const { return FPdfDocument; }
  void SetPdfDocument(TPdfDocument* Value) { DoSetPdfDocument(Value); }
  virtual void NewDocument() = 0;
  virtual void SetPageSize(double AWidth, double AHeight) = 0;
  // The four distances from the page's edges.
  virtual void SetPageMargin(const TPdfRect& AMargin) = 0;
  virtual void SetDocumentInfo(TPdfDictInfo* APdfInfo, const UnicodeString& AOriginalFileName) = 0;
  virtual void SaveToFile(const UnicodeString& AFilename, TWordOutputFormat AOutputFormat) = 0;
  virtual void BeginPage() = 0;
  virtual void WriteParagraphList(TWordParagraphList& AParagraphList) = 0;
  virtual void WriteParagraph(TWordParagraph& AParagraph) = 0;
  virtual bool ContinueLastParagraph(TWordParagraph& AParagraph, double ABottomMargin) = 0;
  // Whether the document carries the font's extracted program, which draws the run's codes.
  bool CarriesProgram(IFontItem* AFont) const;
  virtual void WriteTextBox(TWordTextboxItem& ATextBoxItem) = 0;
  virtual void WriteTextPath(TWordTextPathItem& ATextPathItem) = 0;
  virtual void WriteImage(TWordImageItem& AImage) = 0;
  virtual void WriteBitmap(TWordBitmapItem& AImage) = 0;
  virtual void WriteBeginGroup(TWordGroupShapeItem& AGroupShapeItem) = 0;
  virtual void WriteEndGroup(TWordGroupShapeItem& AGroupShapeItem) = 0;
  virtual void WriteBackground(TPdfBackgroundRegion& ABackground) = 0;
  virtual void WritePath(TWordPathItem& APathItem) = 0;
  // A table: its start, then per row the row and its cells, each cell's paragraphs, then its end.
  virtual void WriteBeginTable(TWordTableItem& ATableItem) = 0;
  virtual void WriteEndTable(TWordTableItem& ATableItem) = 0;
  virtual void WriteTableRow(TWordTableRowItem& ATableRowItem) = 0;
  virtual void WriteTableCell(TWordTableCellItem& ATableCellItem) = 0;
  virtual void WriteTextFormField(TWordTextFormFieldItem& AFormFieldItem) = 0;
  virtual void WriteCheckBoxFormField(TWordCheckBoxFormFieldItem& AFormFieldItem) = 0;

  const TPdfDeviceTransformParams* FDeviceTransformParams = nullptr;  // the device's, borrowed
  TGraphicPage* FGraphicPage = nullptr;                               // the page being written, borrowed
  bool FEmbeddFonts = false;
  TWordStatusEvent FOnStatus;
  TWordProgressEvent FOnProgressBegin;
  TNotifyEvent FOnProgressStep;
  TNotifyEvent FOnProgressEnd;
  // Writes a table standing in the flow, a page's or a column's: its cells' content is the device's.
  std::function<void(TWordTableItem&)> FOnWriteTable;

 protected:
  virtual void DoSetPdfDocument(TPdfDocument* Value) { FPdfDocument = Value; }

  TPdfDocument* FPdfDocument = nullptr;
};

class TNativeWordAdapter : public TCustomWordAdapter {
 public:
  TNativeWordAdapter();
  ~TNativeWordAdapter() override;

  void NewDocument() override;
  void SetPageSize(double AWidth, double AHeight) override;
  void SetPageMargin(const TPdfRect& AMargin) override;
  void SetDocumentInfo(TPdfDictInfo* APdfInfo, const UnicodeString& AOriginalFileName) override;
  void SaveToFile(const UnicodeString& AFilename, TWordOutputFormat AOutputFormat) override;
  void BeginPage() override;
  void WriteParagraphList(TWordParagraphList& AParagraphList) override;
  void WriteParagraph(TWordParagraph& AParagraph) override;
  // The paragraph goes on in the last one the flow of a page before wrote, which ends its page
  // ABottomMargin points above the page's foot; this page's section follows it without a page break.
  // False when no paragraph of another page ended the flow.
  bool ContinueLastParagraph(TWordParagraph& AParagraph, double ABottomMargin) override;
  void WriteTextBox(TWordTextboxItem& ATextBoxItem) override;
  void WriteTextPath(TWordTextPathItem& ATextPathItem) override;
  void WriteVerticalColumn(TWordTextPathItem& AColumn);
  void WriteImage(TWordImageItem& AImage) override;
  void WriteBitmap(TWordBitmapItem& AImage) override;
  void WriteBeginGroup(TWordGroupShapeItem& AGroupShapeItem) override;
  void WriteEndGroup(TWordGroupShapeItem& AGroupShapeItem) override;
  void WriteBackground(TPdfBackgroundRegion& ABackground) override;
  void WritePath(TWordPathItem& APathItem) override;
  void WriteBeginTable(TWordTableItem& ATableItem) override;
  // A table that starts a column: the column before ends in a paragraph one point high.
  void EndColumnBeforeTable();
  static void MakeOnePointHigh(TWordMLParagraph& AParagraph);
  void WriteEndTable(TWordTableItem& ATableItem) override;
  void WriteTableRow(TWordTableRowItem& ATableRowItem) override;
  void WriteTableCell(TWordTableCellItem& ATableCellItem) override;
  void WriteTextFormField(TWordTextFormFieldItem& AFormFieldItem) override;
  void WriteCheckBoxFormField(TWordCheckBoxFormFieldItem& AFormFieldItem) override;

  // The paragraph cursor that text goes into, and the anchor of the page's floating shapes.
  TWordMLParagraph* GetParagraph();
  // The section being written; after a column section a new continuous one.
  TWordMLSection& CurrentSection();
  TWordMLParagraph* GetShapeParagraph();
  // AName: the name the runs give the font, its platform name when none is given. The font table's
  // entry, null without a font.
  TOfficeMLFont* AddFont(IFontItem* AFont, const UnicodeString& AName = {});
  // The font table's face that carries the font's program, null when the document does not carry it.
  TOfficeMLEmbeddedFace* EmbeddedFace(IFontItem* AFont);
  // The name under which a reader finds the font of a run named AWinFontName: the family whose face the
  // program is while the document carries it, else a family the reader has.
  UnicodeString ReaderFontName(IFontItem* AFont, const UnicodeString& AWinFontName, TFontStyles AStyles);
  // The same for a text item's font.
  UnicodeString ReaderFontName(const TPdfFontInfo& AFont);
  TWordDocument& GetDocument() { return *FDocument; }
  // The bookmark a named action leads to on the current page; empty for other actions.
  UnicodeString NamedActionToBookmark(TPdfNamedActionType AType) const;
  // The description of the core properties: the program, its version and the source file.
  static UnicodeString DocumentDescription(const UnicodeString& AOriginalFileName);
  // Each character widened (positive) or narrowed by one twip until ARemaining is used up.
  static int32_t AdjustCharSpacing(int32_t ACount, int32_t& ARemaining, double ASpacing);
  // The Word dash style of a PDF dash pattern.
  static TVMLStrokeDashStyle GetLineDash(const std::vector<float>& ADash, double ALineWidth);

 private:
  // Paragraphs and runs.
  void WriteVSpace(double& ASpace);
  void SetTabs(const TWordTabList& ATabList, TWordMLParagraph& AParagraph, double AOrigin);
  void SetParagraphProperties(TWordParagraph& AParagraph, double ASpace);
  // The reader's width, in AFont's family, of the run's shown letters where their font gives them none;
  // 0 otherwise.
  double UnmeasuredWidth(const TRunFont& AFont, const UnicodeString& AShown, const TPdfTextRunProperties& ARun);
  void WriteTextline(TWordTextLine& ALine);
  void JoinLastWord(TWordMLParagraph& AParagraph, TWordTextLine& ALine);
  void WriteTextToParagraph(TWordMLParagraph& AParagraph, TWordTextItem& AItem);
  // AUnmeasured: the reader's width of the letters before the run that their font gives no width.
  void WriteRun(TWordMLRun& ARun, const UnicodeString& AText, const TPdfTextRunProperties& ARunProperties,
                int32_t& ARemaining, double& AUnmeasured, const TWordTextItem& AItem);
  void WriteHSpace(TWordHSpaceItem& AItem, TWordMLParagraph& AParagraph);
  void WriteBreakItem();
  TWordMLHyperLink* AddHyperLink(TWordMLParagraph& AParagraph, TCustomGraphic* AAnnotation);
  void CheckParagraphWithPageAnnotationHasTextRun();
  void WriteComment(TWordTextLineItem& AItem);
  void AddComment(TWordMLParagraph& AParagraph, const TWordCommentData& AComment, const UnicodeString& AName);
  // Tables and form fields.
  void SetTableBorders(TWordMLTable& ATable, TTableElement& APdfTable);
  void SetTableColumns(TWordMLTable& ATable, TTableElement& APdfTable);
  void SetTableMargin(TWordMLTable& ATable, TTableElement& APdfTable);
  void SetCellBorders(TWordMLTableCell& ACell, TTableCell& APdfCell);
  void GiveEmptyCellAParagraph();
  // Lists and column sections.
  void WriteNumbering(TWordNumberingItem& AItem);
  void FillListDefLevel(TWordMLListDefLevel& ALevel, TListItems& AItems);
  void WriteNumberingBulletItem(TWordNumberingBulletItem& AItem);
  void WriteColumnSection(TWordColumnSectionItem& AItem);
  bool NeedNewSection() const;
  // The item of a paragraph made of one line holding only an item of AType; null otherwise.
  static TWordTextLineItem* LoneItem(TWordParagraph& AParagraph, TWordTextLineItemType AType);
  static TWordColumnSectionItem* SingleColumnSection(TWordParagraph& AParagraph) {
    using T = TWordTextLineItemType;
    return static_cast<TWordColumnSectionItem*>(LoneItem(AParagraph, T::wordTextLineItemType_ColumnSection));
  }
  static TWordTableItem* LoneTable(TWordParagraph& AParagraph) {
    return static_cast<TWordTableItem*>(LoneItem(AParagraph, TWordTextLineItemType::wordTextLineItemType_Table));
  }
  void PassSpaceToColumnSection(TWordColumnSectionItem& ASection, double ASpace);
  // Shapes.
  template <typename T>
  T* AddShape();
  void SetShapePosition(TWordMLShape& AShape, const TPdfRect& ARect);
  void AddTextBox(int32_t AZOrder, const TPdfRect& ABounds, TGraphicHorzAlign AAlignment);
  void WriteWordArt(TWordTextItem& AItem);
  void WriteImageToParagraph(TWordMLPicture& APicture, TPdfImage& AImage, bool AFloating, int32_t AZOrder,
                             TWordImageFormat AFormat);
  void SetPathPropertiesToShape(TWordPathItem& AItem, TWordMLShape* AShape);
  // A rule the page fills as a thin rectangle, as a line along its middle.
  void WriteFilledRule(TWordPathItem& APathItem, TPdfRect ABox);
  TWordMLShape* AddPolyLine(TWordPathItem& AItem, const TPdfRect& ABox);
  TWordMLShape* NewPolyline(TWordPathItem& AItem, const TPdfShapes& ASegments, bool AClosed, const TPdfRect& ABox);
  void AddHyperlinkToShape(TCustomGraphic* AAnnotation, TWordMLShape& AShape);
  // The safe target of a link annotation's action: a URL or a page bookmark; empty for none.
  bool LinkTarget(TCustomGraphic* AAnnotation, UnicodeString& AURL, UnicodeString& ABookmark) const;

  // A carried program is the face of a family, as the font's name and weight tell it: the family of the
  // PDF's name, or one numbered after it when the family carries another program of that face already.
  struct TCarriedFace {
    UnicodeString Family;
    TOfficeMLFontFace Face;
  };
  const TCarriedFace& CarriedFace(IFontItem& AFont);
  TOfficeMLFont* FindFont(const UnicodeString& AName) const;
  // The family a run set without its program names: the reader's, or the free family it reads as
  // where a carried subset is that family's face of the run, since a reader draws every run of that
  // name and face with the subset, which lacks the run's letters.
  UnicodeString StandInFamily(const TRunFont& AFont);
  bool CarriesFace(const UnicodeString& AFamily, TOfficeMLFontFace AFace) const;

  std::unique_ptr<TWordDocument> FDocument;
  std::map<IFontItem*, TCarriedFace> FCarriedFaces;
  std::set<std::pair<UnicodeString, TOfficeMLFontFace>> FStandInFaces;
  UnicodeString FDefaultFontName = u"Arial";
  int32_t FCurrentPageNumber = 0;
  TWordMLSection* FCurrentSection = nullptr;
  TWordMLParagraph* FCurrentParagraph = nullptr;
  bool FNeedParagraph = false;
  bool FParagraphContainsText = false;
  // The paragraph being written holds letters whose font gives them no width.
  bool FWroteUnmeasured = false;
  TWordMLParagraph* FShapeAnchorParagraph = nullptr;
  // The paragraph the flow wrote last and its section, while nothing else followed it.
  TWordMLParagraph* FLastFlowParagraph = nullptr;
  TWordMLSection* FLastFlowSection = nullptr;
  TWordMLTextBox* FCurrentTextBox = nullptr;
  TWordMLShapeGroup* FCurrentShapeGroup = nullptr;
  TShapeGroupStack FGroupShapeStack;
  TWordMetrics FWordMetrics;
  TRunFonts FRunFonts;
  bool FUnderlined = false;
  double FPageLeftMargin = 0;
  double FPageBottom = 0;
  int32_t FPageCount = 0;
  int32_t FParagraphCount = 0;
  int32_t FLineCount = 0;
  int32_t FCharacterCount = 0;
  int32_t FCharacterWithSpacesCount = 0;
  bool FNeedSectionBreak = false;
  // The table being written.
  TWordTableItem* FCurrentTableItem = nullptr;
  TWordMLTable* FCurrentTable = nullptr;
  TWordMLTableRow* FCurrentRow = nullptr;  // null while a left-out row's cells arrive
  TTableRow* FCurrentPdfRow = nullptr;
  TWordMLTableCell* FCurrentTableCell = nullptr;
  double FCurrentPdfCellLeft = 0;
  TWordMLParagraph* FTableParagraph = nullptr;
  TWordMLParagraph* FOldShapeAnchorParagraph = nullptr;
  // The list being written.
  TWordMLListDefinition* FCurrentListDefinition = nullptr;
  int32_t FCurrentListReferenceID = -1;
  TWordMLListDefLevel* FCurrentListLevel = nullptr;
  TListItems* FCurrentPdfListItems = nullptr;
};

}  // namespace vl
