#pragma once
// The export device of the Word format: it gathers the analysed regions of a page and writes them
// at the page's end through the Word adapter, as flowing paragraphs with positioned shapes beside
// them, as positioned text boxes, or as running text only; at the document's end the adapter saves
// the document as DOCX, Word 2003 XML or RTF.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Word.Adapter.h"
#include "Word.RegionData.h"
#include "export/pipeline/CustomOutputDevice.h"

namespace vl {

class TCustomGraphicAnnotation;
class TTableCell;
class TTableElement;
class TTableRow;

class TWordOutputDevice : public TCustomOutputDevice {
 public:
  TWordOutputDevice();
  ~TWordOutputDevice() override;

  void SetEmbeddFonts(bool Value);
  bool GetEmbeddFonts() const { return FEmbeddFonts; }
  void ClearRegionData() { FRegions.clear(); }
  TCustomWordAdapter& GetWordAdapter() { return *FWordAdapter; }
  bool GetScannedPageOCR() const override { return FScannedPageOCR; }
  void SetScannedPageOCR(bool Value) override { FScannedPageOCR = Value; }

  UnicodeString GetOutputFileExtension() override;
  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  double DoGetPageScaleFactor(double AWidth, double AHeight) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteMargin() override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;
  // The page's drawings are painted into a background image when they are not written as shapes; the
  // text flow writes text only and needs none.
  bool DoPaintBackgroundImage(TBackgroundImageRenderOptions& ARenderOptions, float& AScaleFactor) override;
  // A recognised table, framed at its place, with the rebuilt paragraphs of its cells.
  void WriteTable(TTableElement& ATable);
  void WriteTable(TWordTableItem& ATableItem);

  // The options, set before the first document.
  TWordOutputFormat FWordOutputFormat = TWordOutputFormat::wofRTF;
  TWordDocumentType FDocumentType = TWordDocumentType::wdtParagraph;
  bool FExportImages = true;
  bool FBuildLists = false;
  bool FBuildTables = false;
  bool FConvertToPNG = true;
  bool FTextFlowCrLf = false;
  bool FDeHyphenate = false;
  bool FProcessDrawings = true;
  bool FScannedPageOCR = false;
  bool FDecorateTextStyles = true;

  // The page under writing, open for tests.
  TPdfRect FPageDimensions;
  TPdfRect FPageTextBounds;
  TWordRegionDataList FRegions;

 private:
  bool WriteParagraphRegions();
  // The paragraphs of every region and the positioned objects of the page.
  void BuildParagraphRegions();
  // Whether a region took text blocks of a failed z-order check out of its flow.
  bool BoxBlocksInConflict();
  // The paragraph that ends the page's flow, for the next page to go on in; and the going on.
  void NoteOpenParagraph();
  void ContinueOpenParagraph();
  bool SetInOwnPrograms(TWordTextLine& ALine) const;
  void TakeFootParagraphs(TWordParagraphList& AFoot);
  void WriteTextBoxRegions();
  void WriteTextFlowRegions();
  void FillGraphicItems();
  // Writers of regions and graphic items.
  void WriteGraphicItems(TWordRegionData& ARegionData, int32_t AStartIndex);
  void WriteGraphicItem(worddev::TWordGraphicItem& AEntry);
  void WriteRegion(TCustomGraphicRegion& ARegion, int32_t ADepth);
  void WriteRegionElements(TCustomGraphicRegion& ARegion, int32_t ADepth);
  void WritePath(TCustomGraphic& APath, int32_t AZOrder);
  void WriteImage(TCustomGraphic& AImage, int32_t AZOrder);
  void WriteBackground(TCustomGraphicRegion& ARegion);
  void WriteGroupRegion(TCustomGraphicRegion& ARegion, int32_t AZOrder, int32_t ADepth);
  void WriteRegionGrouped(TCustomGraphicRegion& ARegion, int32_t AZOrder, int32_t ADepth);
  void WriteTextBlockIntoTextBox(TCustomGraphicRegion& ARegion, int32_t AZOrder);
  void WriteTextPath(TCustomGraphic& AText, int32_t AZOrder);
  bool IsImageFullTransparent(TCustomGraphic& AImage);
  bool IsRegionEmpty(TCustomGraphicRegion& ARegion, int32_t ADepth);
  void WriteNumberingIntoTextBox(TCustomGraphicRegion& AList, int32_t AZOrder);
  void WriteFramedObjects(TWordRegionData& ARegionData);
  // Tables.
  void WriteTableRow(TTableRow& ARow, const worddev::TWordGraphicItemArray& ATableItems);
  void WriteTableCell(TTableCell& ACell, double ARowTop, const worddev::TWordGraphicItemArray& ATableItems);
  void WriteCellContent(TTableCell& ACell, const TPdfRect& ABounds, const worddev::TWordGraphicItemArray& ATableItems);
  // Annotations.
  bool HasAnnotationDefaultAppearance(TCustomGraphicAnnotation& AAnnotation);
  int32_t CountAnnotationGraphicItems();
  void FillAnnotationsToGraphicItemArray(int32_t& AStartIndex);
  void MergeParagraphbasedAnnotsIntoRegion();
  void WriteAnnotationEntry(TCustomGraphicAnnotation& AAnnotation, int32_t AZOrder);
  void WriteAnnotationAppearance(TCustomGraphicAnnotation& AAnnotation);
  void WriteAnnotations();
  void WriteAnnotation(TCustomGraphicAnnotation& AAnnotation);
  // The diagnostic dumps of a build with VELLICOR_WORD_DEBUG.
  void DumpRegionContent();
  void DumpParagraphbasedText();

  std::unique_ptr<TCustomWordAdapter> FWordAdapter;
  bool FEmbeddFonts = true;
  int32_t FRegionIndex = 0;
  std::unique_ptr<TCustomGraphicRegion> FTextflowRegion;
  std::unique_ptr<TWordRegionData> FAnnotationRegion;
  worddev::TWordGraphicItemArray FGraphicItems;
  // The form fields of the page already in the document, so that each is written once.
  std::unordered_set<const TCustomGraphic*> FWrittenFormFields;
  // The last paragraph of the flow of the page written before, while it may go on.
  struct TOpenParagraph {
    bool Open = false;
    TPdfRect LastLine;
    double BlockRight = 0, PageWidth = 0, FootRoom = 0, SpaceWidth = 0;
    bool Justified = false, Punctuated = false, OwnPrograms = false;
  } FOpenParagraph;
};

// A line, rectangle, ellipse, polygon, stamp, ink or 3D annotation, and a comment, free text or
// widget with an appearance of its own: the annotations that are written as shapes.
bool IsGraphicAnnotation(TCustomGraphicAnnotation& AAnnotation, bool AHasAppearance);
// The rank the z-order computation gave an object of a table, else its own z-order.
int32_t TableItemRank(TCustomGraphic& AItem, const worddev::TWordGraphicItemArray& ATableItems);
// The height a table row gives up to the borders drawn on its edges.
double RowBorderShare(TTableRow& ARow);

// The box of a text block written as a text box: left-aligned and justified blocks are widened.
TPdfRect GetAdjustedTextBoxBounds(TGraphicHorzAlign AAlign, const TPdfRect& ABounds);
// A first paragraph 5 to 12 points below the page's text area gets that space as an empty paragraph of
// that height instead.
void InsertFirstSpaceParagraph(TWordParagraphList& AList);
// The margin that steps down from its start in 5 mm steps until the text fits.
double WordMargin(double AMinimum, double AStart, double AAvailable);

// Makes the Word device the one of the Word format; the program calls it once at its start.
void RegisterWordOutputDevice();

}  // namespace vl
