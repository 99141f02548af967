#pragma once
// The rebuilding of flowing text for one region: the region's text pieces are collected and sorted,
// duplicated text leaves the flow, the pieces are grouped into base lines that are merged where the
// PDF split them, gaps become tabs and spaces, and the lines become paragraphs with indents, tab stops,
// line heights and spacing. What cannot flow stays in typed lists for the device to position.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Word.LineModel.h"
#include "Word.Metrics.h"

namespace vl {

class TPdfDocument;
class TCustomGraphic;
class TCustomGraphicRegion;
class TPdfColumnRegion;
class TTableElement;
class TPdfTextLineRegion;
class TPdfTextBlockRegion;
class TColumnItem;
class TCellContent;
class TPdfListRegion;
class TListItems;
class TWordColumnSectionItem;
class TCustomGraphicAnnotation;
class TTextCommentAnnotation;
class TTextFieldAnnotation;

enum class TWordProcessingMode : uint8_t {
  wordProcessingMode_Paragraph,
  WordProcessingMode_TextBox,
  wordProcessingMode_TextFlow,
  wordProcessingMode_CellContent,
};

// The walks over a region tree go no deeper; a deeper region is skipped.
constexpr int32_t kMaxRegionDepth = 256;

// A group region the device writes as one grouped shape.
bool RegionIsGroup(TCustomGraphic& ARegion);
// The annotation's dictionary holds a normal appearance stream (/AP /N).
bool AnnotationHasAppearance(TPdfDocument* ADocument, const TCustomGraphicAnnotation& AAnnotation);

// The text closes a sentence: a full stop, question or exclamation mark or colon ends it, closing
// quotes and brackets after it left aside.
bool EndsSentence(const UnicodeString& AText);

// The reading column of each text block.
using TReadingColumns = std::unordered_map<const TPdfTextBlockRegion*, int32_t>;
TReadingColumns ReadingColumnsOf(const std::vector<TPdfTextBlockRegion*>& ABlocks);

class TWordParagraphProcessingData {
 public:
  explicit TWordParagraphProcessingData(TPdfDocument* APdfDocument);
  // Writes into AParagraphList, which it does not own.
  TWordParagraphProcessingData(TPdfDocument* APdfDocument, TWordParagraphList& AParagraphList);
  ~TWordParagraphProcessingData();
  TWordParagraphProcessingData(const TWordParagraphProcessingData&) = delete;
  TWordParagraphProcessingData& operator=(const TWordParagraphProcessingData&) = delete;

  // Frees lines and items and empties the typed lists; FGraphicItems stays.
  void FreeParagraphProcessingdata();

  // The roads; each sets the processing mode.
  bool ParagraphProcessingPage(TCustomGraphicRegion& ARegion);
  void RegionTextBoxProcessing(TCustomGraphicRegion& ARegion);
  // One text box from the text lines of a block; the lines it used leave ATextLines.
  void TextBoxProcessing(std::vector<TCustomGraphic*>& ATextLines, TCustomGraphicRegion& ATextBlock);
  bool RegionTextFlowProcessing(TCustomGraphicRegion& ARegion, bool ACrLf);
  bool ParagraphProcessingColumn(TColumnItem& AColumn);
  void ParagraphProcessingCellContent(TCellContent& ACellContent);
  void ParagraphProcessingNumbering(TPdfListRegion& AList, TListItems& AListItems);

  // Placing tables, lists, column sections, comments and form fields in the line sequence.
  void MergeItemsIntoParagraph(std::vector<TCustomGraphic*> AItems);
  bool MergeNumberingItem(TPdfListRegion& AList, TListItems& AListItems);
  bool MergeColumnSectionItem(TPdfColumnRegion& AColumnRegion);
  bool MergeTableItem(TTableElement& ATable);
  bool MergeCommentItem(TTextCommentAnnotation& AComment);
  bool MergeTextFormFieldItem(TTextFieldAnnotation& AField);
  bool MergeTextItemIntoTextLine(TWordTextLineItem& AItem, TWordTextLine& ALine);
  // The items of a column region that cannot be a section go to the positioned-object lists.
  void UseGraphicItems(TCustomGraphic& AGraphic, int32_t ADepth = 0);
  // ADest gains the text blocks and lists of ASource it does not hold yet.
  static void CopyParagraphProcessingData(const TWordParagraphProcessingData& ASource,
                                          TWordParagraphProcessingData& ADest);
  // A new empty line at AIndex; null beyond the end.
  TWordTextLine* InsertTextLine(int32_t AIndex);

  bool IsAllTextParagraphBased() const { return FTextBlockList.empty(); }
  void ComputeMinAndMaxZOrder();
  // The z-order the object may take against the region's tables, -1 when none fits.
  int32_t CheckZorder(TCustomGraphic& AGraphic, int32_t ANewZOrder);
  TWordParagraphList& GetParagraphList() { return *FParagraphList; }

  // Collection (Part of the roads, open for tests).
  void CollectTextLineItemInRegion(TCustomGraphicRegion& ARegion, int32_t ADepth = 0);
  bool IsValidColumnRegion(TPdfColumnRegion& ARegion) const;
  // Numbers the text blocks by the column of running text they are read in.
  void AssignReadingColumns();
  int32_t ReadingColumnOf(const TWordTextItem& AItem) const;
  void SortTextLineItemsBaseLineLeft();
  void RemoveDuplicatedText();
  // Base lines and their merging.
  void CreateRawBaseLines();
  void SimpleBaselineMerge(double AMaxBaselineDiff, double AOverlapTolerance);
  void ComputeLineProperties();
  void CheckFontSize();
  void SetMaxFontSize();
  void RemoveOverlappingText();
  void ReInitBaselineArray();
  void ComputeTextBounds();
  bool ContainsTableOrFormField(int32_t AIndex) const;
  bool IsBaselineTextOverlapping(int32_t AIndex1, int32_t AIndex2, double ATolerance) const;
  bool CanMergeSuperSubScript(int32_t AIndex1, int32_t AIndex2, int32_t& AMainIndex);
  // Tabs, spaces and widths.
  void DefineTabulator(TWordTextLine& ALine, TWordTabList& ATabList, TGraphicHorzAlign AAlignment, double AStart);
  void FillHSpace(TWordTextLine& ALine, TWordTabList& ATabList, TGraphicHorzAlign AAlignment, double AStart);
  bool ComputeTextItemWidth(TWordTextItem& AItem, bool ABlockAlignWordSpacing, double& AWidth) const;
  bool ComputeLineWidth(TWordTextLine& ALine, bool ABlockAligned, double& AWidth) const;
  bool ComputeLineWidth(TWordTextLine& ALine, TGraphicHorzAlign AAlignment, double& AWidth) const;
  bool GetFirstWordTextWidth(TWordTextLine& ALine, double& AWidth) const;
  double GetLastWordSpaceWidth(TPdfText& AText) const;
  double GetLastWordSpaceWidth(TWordTextLine& ALine) const;
  static bool HasBreak(const TWordTextLine& ALine);
  static bool HasTextlineHScaling(TWordTextLine& ALine);
  bool HasEqualWordSpacing(TWordTextLine& ALine) const;
  void AdjustBlockalignWordSpacing(TWordTextLine& ALine);
  bool CanExtendTextLine(TWordTextLine& ALine, double AAmount);
  bool CanShrinkTextline(TWordTextLine& ALine, bool ABlockAlignWordSpacing, double AAmount);
  void CheckLineBreak(TWordParagraph& AParagraph, TWordTextLine& ANewLine);
  bool ComputeLeftAlignedMinAndMaxRightIndent(TWordParagraph& AParagraph, double& AMaxRightIndent,
                                              double& AMinRightIndent);
  int32_t GetNumTabs(const TWordTabList& ATabList, double& ARest, double ATarget, double AStart) const;
  // Paragraphs.
  void BuildParagraphs();
  void ComputeParagraphProperties();
  void BuildParagraphsTextFlow();
  void MergeTextlines();
  // A word the line's end hyphenated goes on in the next line's first item: the two join without a space.
  static bool JoinHyphenatedWord(TWordTextLineItem* ALast, TWordTextLineItem* ANext);
  // The line goes on in the next: a space between them, or none after a hyphenated word.
  void JoinLines(TWordTextLine& ALine, TWordTextLine& ANext);
  // The paragraph that ends a column goes on in the one that opens the next: its last line is full and
  // ends within a sentence, and the next opens at its indent in its size. The columns' rectangles are
  // those of their text; APunctuated: the text's paragraphs end their sentences; ALongestWhole: the
  // lines of the longest paragraph the columns hold whole.
  bool RunsOn(TWordParagraph& ALast, const TPdfRect& ALastColumn, TWordParagraph& AFirst, const TPdfRect& AFirstColumn,
              bool APunctuated, int32_t ALongestWhole);
  // Most paragraphs of more than one line end a sentence.
  static bool EndsItsSentences(const std::vector<const TWordParagraphList*>& ALists);
  // The lines of the longest paragraph that neither ends a column before the last nor opens one after
  // the first.
  static int32_t LongestWholeParagraph(const std::vector<const TWordParagraphList*>& AColumns);
  // Lines of text, left-aligned or justified, that hold no table, list or column section.
  static bool IsRunningText(const TWordParagraph& AParagraph);

  TPdfDocument* FPdfDocument;  // not owned
  TFontInfoCache FFontInfoCache;
  TWordProcessingMode FProcessingMode = TWordProcessingMode::wordProcessingMode_Paragraph;
  std::vector<std::unique_ptr<TWordTextItem>> FTextItems;
  std::vector<std::unique_ptr<TWordTextLine>> FBaseLines;
  // In the text flow, with each base line the key of the paragraph it joins: its block, then its first line.
  std::vector<const void*> FTextFlowParagraphs;
  // In the text flow, the text block of each base line, null outside blocks.
  std::vector<TPdfTextBlockRegion*> FTextFlowBlocks;
  std::vector<TCustomGraphic*> FTextBlockList;
  std::vector<TCustomGraphic*> FTextFormFields;
  std::vector<TCustomGraphic*> FCheckBoxFields;
  std::vector<TCustomGraphic*> FTables;
  std::vector<TCustomGraphic*> FImages;
  std::vector<TCustomGraphic*> FComments;
  std::vector<TCustomGraphic*> FNumberings;
  std::vector<TCustomGraphic*> FColumnSections;
  std::vector<TCustomGraphic*> FGraphicItems;
  TPdfRect FBounds;
  TPdfRect FTextBounds;
  TWordMetrics FWordMetrics;
  int32_t FParagraphRegionHeight = 0;  // twips
  double FAdditionalVSpace = 0;
  bool FAvoidMultilineParagraph = false;
  bool FDeHyphenate = false;
  // The content of a column of a section: a section cannot stand in another's column.
  bool FInColumn = false;
  // Text of a column section that stands above all its other columns, as a full-width heading put into
  // the first column: it is text of the region, before the section; not owned.
  std::unordered_set<const TCustomGraphic*> FLiftedText;
  // The reading column of each text block of the region.
  TReadingColumns FReadingColumns;
  // The right edge of the lines of each reading column, while paragraphs are built.
  std::unordered_map<int32_t, double> FColumnRights;
  // Comments and form fields the device joined to the region; not owned.
  std::vector<TCustomGraphic*> FMergedAnnotations;
  // Text blocks that stand as text boxes beside the flow; not owned.
  std::unordered_set<const TCustomGraphic*> FBoxedBlocks;

 private:
  // Collection.
  void CollectTextBlock(TCustomGraphicRegion& ABlock);
  void CollectChildren(TCustomGraphicRegion& ARegion, int32_t ADepth);
  void LiftTextAboveOtherColumns(TPdfColumnRegion& ARegion, int32_t ADepth);
  // The rectangle of a column's content without its lifted text.
  TPdfRect ColumnContentRect(TCustomGraphicRegion& AContent) const;
  std::pair<double, double> ColumnEdges(TColumnItem& AColumn) const;
  void AddTextItem(TPdfText& AText, TPdfTextBlockRegion* ABlock);
  void AddAnnotation(TCustomGraphic& AAnnotation);
  void AddMergedAnnotations();
  // Form fields, tables, lists, column sections, images and comments, each once.
  std::vector<TCustomGraphic*> PlaceableItems() const;
  void CollectCellContent(TCellContent& ACellContent);
  // The first slot between the lines where ARect fits and APlace succeeds; APlace gets the slot's
  // line index and the bottom above it.
  bool PlaceInSlot(const TPdfRect& ARect, const std::function<bool(int32_t, double)>& APlace);
  bool PlaceColumnSection(TPdfColumnRegion& AColumns, const TPdfRect& ARect, int32_t AIndex, double ABottomAbove,
                          TWordParagraphProcessingData& ALeftOvers);
  // A paragraph that runs on from one column into the next becomes one that flows there.
  void JoinParagraphsAcrossColumns(TWordColumnSectionItem& ASection, const std::vector<TPdfRect>& AColumnTexts);
  bool AttachCommentToLine(TTextCommentAnnotation& AComment, const TPdfRect& ARect);
  // Base lines.
  bool ProcessLineMerging(double AMaxBaselineDiff, double AOverlapTolerance,
                          std::vector<std::unique_ptr<TWordTextLine>>& AMerged);
  bool TestLinesCanBeMerged(int32_t AIndex, double AMaxBaselineDiff, double AOverlapTolerance, int32_t& AMain);
  std::unique_ptr<TWordTextLine> MergeLines(int32_t AIndex, int32_t AMain, double AMaxBaselineDiff) const;
  bool LinesCollide(int32_t AIndex, double AFontSize) const;
  int32_t FindOverlappingLine() const;
  void RemoveTextBlocksOfLine(int32_t AIndex);
  // Tabs and spaces.
  void DefineTabsTextlineLeftAligned(TWordTextLine& ALine, TWordTabList& ATabList, double AStart);
  void DefineTabsTextlineRightAligned(TWordTextLine& ALine, TWordTabList& ATabList);
  void FillHSpaceTextLine(TWordTextLine& ALine, const TWordTabList& ATabList, double AStart, bool ARightAligned);
  double ItemWidth(TWordTextLineItem& AItem) const;
  // Paragraphs.
  int32_t CanAddTextLine(TWordParagraph& AParagraph, TWordTextLine& ALine, bool AList, double ABlockRight,
                         double APreviousGap);
  int32_t CanAddLeftAlignedTextLine(TWordParagraph& AParagraph, TWordTextLine& ALine, bool AList,
                                    double APreviousGap);
  int32_t CanAddBlockAlignedTextLine(TWordParagraph& AParagraph, TWordTextLine& ALine, double ABlockRight,
                                     double APreviousGap);
  bool CheckNewLine(TWordParagraph& AParagraph, TWordTextLine& ALine, double AEnd, double ACut);
  // ALine reaches past ACut, where the paragraph's lines wrapped, and ALast ends within a sentence that
  // the first word of ALine would not have fitted after there.
  bool StepsOut(TWordTextLine& ALast, TWordTextLine& ALine, double ACut);
  double ComputeBlockRight(size_t AIndex) const;
  void ComputeParagraphProperties(TWordParagraph& AParagraph);
  void ComputeLeftAlignedIndent(TWordParagraph& AParagraph);
  void ComputeBlockAlignedIndent(TWordParagraph& AParagraph);
  void DefineTabs(TWordParagraph& AParagraph);
  void AddSpacesToParagraph(TWordParagraph& AParagraph);
  // ALast takes over the lines of AFirst, which is left empty.
  void JoinRunningParagraph(TWordParagraph& ALast, TWordParagraph& AFirst);
  void SetVSpace();
  // Text flow.
  void RegionTextFlowProcessingInternal(TCustomGraphicRegion& ARegion, int32_t ADepth);
  void AddTextFlowLine(TPdfTextLineRegion& ARegion, TCustomGraphic* AParagraph);
  void AddTextFlowText(TPdfText& AText, TCustomGraphic* AParagraph);
  void AddTextFlowTexts(const std::vector<TPdfText*>& ATexts, TCustomGraphic* AParagraph);
  // Lines of one text block that the paragraph rules join take the key of the paragraph's first line.
  void GroupTextFlowParagraphs();
  // The paragraphs of a reading column of the text flow, the keys of their lines and the column's bounds.
  struct TFlowColumn {
    TWordParagraphList Paragraphs;
    std::vector<const void*> Keys;
    TPdfRect Bounds;
  };
  using TFlowColumns = std::map<int32_t, TFlowColumn>;
  // The lines of a paragraph that opens a reading column take the key of the one that ends the column
  // beside it before, where it runs on there.
  void JoinTextFlowAcrossColumns(TFlowColumns& AColumns);
  // The running lines in the order of the reading columns of their blocks.
  void SortTextFlowByReadingColumns();
  bool IsTabular(const TWordTextLine& ALine) const;
  // The line opens with a short label a tab's gap before its text, as a note's number.
  bool OpensWithLabel(const TWordTextLine& ALine) const;
  // The first word of the next line would still have fitted on the line before ARight.
  bool NextWordFitsAfter(TWordTextLine& ALine, TWordTextLine& ANext, double ARight);
  void FillSpaceCharBetweenTextlineItems(TWordTextLine& ALine);
  std::unique_ptr<TWordHSpaceItem> OneSpaceAfter(TWordTextLineItem* AItem) const;

  std::unique_ptr<TWordParagraphList> FOwnParagraphList;
  TWordParagraphList* FParagraphList;
};

}  // namespace vl
