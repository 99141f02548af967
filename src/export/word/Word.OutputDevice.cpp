/*
 * Collects the regions of one page, lays them out and hands the result to the Word adapter.
 * DoBeginPage resets the page state, DoWriteRegion queues regions in FRegions, and DoEndPage picks
 * a page writer by document type; DoWriteMargin must have set the text area by then. The paragraph
 * writer puts text into the flow and the rest into positioned items, and gives way to the text box
 * writer when no stacking order works out. FOpenParagraph carries an unfinished sentence from one
 * page to the next. Regions are borrowed, so lists holding them are released without freeing.
 */
#include "Word.OutputDevice.h"

#include <algorithm>

#include "Word.Debug.h"
#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TextRegions.h"
#include "platform/PdfUtils.h"
#include "pdf/core/PDF.Document.h"
#include "render/PDF.OutputDevice.h"
#include "render/PDF.OutputDeviceRegistration.h"

namespace vl {

namespace {

// Lengths are in points, 72 to the inch: 5 / 25.4 * 72 = 14.173, and 22 * 72 = 1584 for the
// largest page.
constexpr double kMarginStep = 14.173;     // 5 mm
constexpr double kMarginNarrow = 56.69;    // 2 cm
constexpr double kMarginWide = 70.86;      // 2.5 cm
constexpr double kLargestPage = 1584;      // 22 inches
// The flow may run on to the foot of the page: text a reader sets a little taller stays on its page,
// and the places of the page's text, measured from its top, do not change.
constexpr double kFlowFoot = 14.173;       // 5 mm

// Empties a list of borrowed items without freeing them.
void ReleaseItems(TCustomGraphicList& AList) {
  // Has to come before Clear, which would otherwise free items that belong to the page.
  AList.FFreeObjects = false;
  AList.Clear();
}

// The positioned objects of a page live only while one page writer runs, also when it raises.
struct TEmptiedAtEnd {
  worddev::TWordGraphicItemArray& Items;
  ~TEmptiedAtEnd() { Items.clear(); }
};

}  // namespace

// Goes down from AStart in steps of 5 mm until the margin fits the room available, then applies
// the minimum, which may be more than the room. From 70.86 with 50 available it passes 56.687 and
// returns 42.514. With 5 available it ends at -0.005 and returns the minimum.
double WordMargin(double AMinimum, double AStart, double AAvailable) {
  double e = AStart;
  while (e > AAvailable && e > 0) e -= kMarginStep;
  return e < AMinimum ? AMinimum : e;
}

TWordOutputDevice::TWordOutputDevice() : FWordAdapter(std::make_unique<TNativeWordAdapter>()) {
  FOutputFormat = TPdfOutputFormat::ofWord;
  FSupportsRotation = true;
  // The adapter holds a pointer, not a copy, so it sees later changes to the parameters.
  FWordAdapter->FDeviceTransformParams = &GetDeviceTransformParams();
  // The callbacks capture this device. It owns the adapter, so they do not outlive it.
  FWordAdapter->FOnStatus = [this](TObject*, const UnicodeString& AText) {
    if (FProgress) FProgress->RaiseStatusDetailEvent(AText);
  };
  FWordAdapter->FOnProgressBegin = [this](TObject*, int32_t ACount) { WriterProgressSectionBegin(ACount); };
  FWordAdapter->FOnProgressStep = [this](TObject*) { WriterProgressSectionStep(); };
  FWordAdapter->FOnProgressEnd = [this](TObject*) { WriterProgressSectionEnd(); };
  FWordAdapter->FEmbeddFonts = FEmbeddFonts;
  FWordAdapter->FOnWriteTable = [this](TWordTableItem& ATable) { WriteTable(ATable); };
}

// In text flow the region data points to FTextflowRegion, so it goes first. The flow region is
// then emptied without freeing, because its members are borrowed.
TWordOutputDevice::~TWordOutputDevice() {
  FRegions.clear();
  if (FTextflowRegion) ReleaseItems(*FTextflowRegion);
}

// The adapter has its own copy of the flag, first set in the constructor; both must change
// together.
void TWordOutputDevice::SetEmbeddFonts(bool Value) {
  FEmbeddFonts = Value;
  FWordAdapter->FEmbeddFonts = Value;
}

bool TWordOutputDevice::DoPaintBackgroundImage(TBackgroundImageRenderOptions&, float& AScaleFactor) {
  AScaleFactor = 1.0f;
  // The page's drawings are asked for as one background picture only when they are not processed
  // as shapes, and not at all for text flow.
  return !FProcessDrawings && FDocumentType != TWordDocumentType::wdtTextFlow;
}

UnicodeString TWordOutputDevice::GetOutputFileExtension() {
  switch (FWordOutputFormat) {
    case TWordOutputFormat::wofWord2007DocX: return u".docx";
    case TWordOutputFormat::wofWord2003XML: return u".xml";
    case TWordOutputFormat::wofRTF: break;
  }
  // Stands after the switch so that RTF and any value outside the enumeration both end here.
  return u".rtf";
}

// Derives the processing flags from the document type and the export settings. Outside text flow
// it overwrites FTextFlowCrLf and FDeHyphenate, so going back to text flow later does not bring
// their earlier values back.
void TWordOutputDevice::DoUpdateRenderOptions() {
  if (FDocumentType == TWordDocumentType::wdtTextFlow) {
    FProcessImages = false;
    RenderShadings = TPdfShadingRenderType::srtNone;
    RenderPatterns = TPdfPatternRenderType::prtNone;
  } else {
    // IsRegionEmpty reads this flag to decide whether a picture alone makes a group worth writing.
    FProcessImages = FExportImages;
    FTextFlowCrLf = false;
    FDeHyphenate = false;
  }
  FProcessStrokes = FProcessDrawings;
  FProcessFills = FProcessDrawings;
  if (!FProcessDrawings) {
    RenderShadings = TPdfShadingRenderType::srtNone;
    RenderPatterns = TPdfPatternRenderType::prtNone;
  }
}

void TWordOutputDevice::DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) {
  FPage->SetOutputFormat(TPdfOutputFormat::ofWord);
  FPage->SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
  AListProcesses.Include(TListProcess::lpTextConcatWords);
  AOutputTypes.Include(TOutputType::otHeader);
  AOutputTypes.Include(TOutputType::otFooter);
  AOutputTypes.Include(TOutputType::otText);
  if (FDocumentType == TWordDocumentType::wdtTextFlow) {
    AListProcesses.Include(TListProcess::lpTextWhiteToBlack);
    FPage->SetOutputSort(TItemSort::isTopLeft);
    // Text flow stops here: it asks for no decorations, lists, tables or backgrounds, only
    // headers, footers and text.
    return;
  }
  if (FDecorateTextStyles) {
    AListProcesses.Include(TListProcess::lpTextDecorateHyperlinks);
    AListProcesses.Include(TListProcess::lpTextDecorateHighLights);
    AListProcesses.Include(TListProcess::lpTextDecorateUnderline);
    AListProcesses.Include(TListProcess::lpTextDecorateStrikeOut);
  }
  if (FBuildLists) AOutputTypes.Include(TOutputType::otList);
  if (FBuildTables) AOutputTypes.Include(TOutputType::otTable);
  AOutputTypes.Include(TOutputType::otBackground);
}

void TWordOutputDevice::DoBeginDocument() {
  FWordAdapter->SetPdfDocument(FDocument);
  FWordAdapter->NewDocument();
  FWordAdapter->SetDocumentInfo(FDocument ? FDocument->GetDocumentInfo() : nullptr, GetOriginalFileName());
  // Made once per document and used again for every page. It stays outside FRegions, so sorting,
  // counting and writing have to name it separately.
  FAnnotationRegion = std::make_unique<TWordRegionData>(FDocument, FDeHyphenate);
  FAnnotationRegion->GetParagraphData().FProcessingMode = TWordProcessingMode::WordProcessingMode_TextBox;
}

void TWordOutputDevice::DoBeginPage(int32_t) {
  FWordAdapter->FGraphicPage = FPage.get();
  FWordAdapter->BeginPage();
  ClearRegionData();
  FRegionIndex = 0;
  FWrittenFormFields.clear();
  // The region must let go of its borrowed members before it is destroyed. DoEndPage does the same
  // after a text flow page, but not when the writer raises, so a region left over from such a page
  // is dealt with here.
  if (FTextflowRegion) ReleaseItems(*FTextflowRegion);
  FTextflowRegion.reset();
  if (FDocumentType == TWordDocumentType::wdtTextFlow) FTextflowRegion = std::make_unique<TCustomGraphicRegion>();
}

double TWordOutputDevice::DoGetPageScaleFactor(double AWidth, double AHeight) {
  // Written as negated comparisons so that a NaN size gives 1.0 as well.
  if (!(AWidth > 0) || !(AHeight > 0)) return 1.0;
  // The side that exceeds the limit most decides, and pages are never enlarged: 3168 by 1000 gives
  // min(0.5, 1.584) = 0.5, while 500 by 500 gives 3.168, cut to 1.
  const double scale = std::min(kLargestPage / AWidth, kLargestPage / AHeight);
  return scale > 1 ? 1.0 : scale;
}

// Fits the margins to the space around the page's characters. The side margins keep at least 5 mm,
// top and bottom may shrink to 0, and the small amounts taken off leave some play around the text.
// A square page counts as wide.
void TWordOutputDevice::DoWriteMargin() {
  FPageDimensions = FPage->GetDimRect();
  const TPdfRect text = FPage->GetGraphicObjects()->FCharList->GetDimRect();
  const double width = FPageDimensions.Right - FPageDimensions.Left;
  const double height = FPageDimensions.Bottom - FPageDimensions.Top;
  const bool wide = width >= height;
  const double left = WordMargin(kMarginStep, wide ? kMarginNarrow : kMarginWide, text.Left);
  const double right = WordMargin(kMarginStep, kMarginWide, FPageDimensions.Right - text.Right - 4);
  const double top = WordMargin(0, kMarginWide, text.Top - 5);
  const double bottom = WordMargin(0, wide ? kMarginWide : kMarginNarrow, FPageDimensions.Bottom - text.Bottom - 4);
  // The layout keeps the measured foot margin, while the adapter gets at most kFlowFoot. On a tall
  // page of 842 with text down to 780, 58 is available, so the margin is 56.69 and the text area
  // ends at 785.31, yet the adapter is given 14.173.
  FPageTextBounds = {left, top, FPageDimensions.Right - right, FPageDimensions.Bottom - bottom};
  FWordAdapter->SetPageSize(FPageDimensions.Right, FPageDimensions.Bottom);
  FWordAdapter->SetPageMargin({left, top, right, std::min(bottom, kFlowFoot)});
}

void TWordOutputDevice::DoWriteRegion(TCustomGraphicRegion& ARegion) {
  if (IsSoftmaskRegion(&ARegion)) return;
  if (FDocumentType == TWordDocumentType::wdtTextFlow) {
    if (!FTextflowRegion) return;
    // Text flow uses one entry for the whole page, made with its first region. A page without
    // regions therefore leaves FRegions empty, which DoEndPage tests.
    if (FRegions.empty()) {
      auto& data = *FRegions.emplace_back(std::make_unique<TWordRegionData>(FDocument, FDeHyphenate));
      data.FRegion = FTextflowRegion.get();
      data.FRegionIndex = FRegionIndex++;
    }
    // Only borrowed, so the flow region has to go through ReleaseItems before it is destroyed.
    FTextflowRegion->Add(&ARegion);
    return;
  }
  auto* background = dynamic_cast<TPdfBackgroundRegion*>(&ARegion);
  // Only a background that comes before any queued region, has no image and starts with a path
  // goes straight to the adapter. Any other one is queued and takes part in the stacking order.
  if (FRegions.empty() && background && FPage->GetIsSinglePage() && !background->FImage && background->GetCount() > 0 &&
      background->GetList(0)->FGraphicType == TGraphicType::gtPath) {
    FWordAdapter->WriteBackground(*background);
    return;
  }
  auto& data = *FRegions.emplace_back(std::make_unique<TWordRegionData>(FDocument, FDeHyphenate));
  data.FRegion = &ARegion;
  data.FRegionIndex = FRegionIndex++;
}

void TWordOutputDevice::DoEndPage(int32_t) {
  // Annotations alone are enough to go on, since they are written even on a page without regions.
  if (FRegions.empty() && FPage->GetGraphicObjects()->FAnnotationList->GetCount() == 0) return;
  try {
    switch (FDocumentType) {
      case TWordDocumentType::wdtTextBox: WriteTextBoxRegions(); break;
      case TWordDocumentType::wdtTextFlow:
        WriteTextFlowRegions();
        if (FTextflowRegion) ReleaseItems(*FTextflowRegion);
        FTextflowRegion.reset();
        break;
      case TWordDocumentType::wdtParagraph:
      case TWordDocumentType::wdtTextColumn:
        // A false result comes before the first paragraph list or graphic item is written, so the
        // fallback does not write the page's content twice.
        if (!WriteParagraphRegions()) WriteTextBoxRegions();
        break;
    }
    WriteAnnotations();
  } catch (...) {
    // The entries point to regions of the current page and must not stay behind when a writer
    // raises.
    ClearRegionData();
    throw;
  }
  ClearRegionData();
}

void TWordOutputDevice::DoSaveToFile(const UnicodeString& AFilename, const UnicodeString&) {
  WriterProgressInitialize(1);
  try {
    FWordAdapter->SaveToFile(AFilename, FWordOutputFormat);
  } catch (...) {
    // The progress section is closed on failure too, before the error goes on to the caller.
    WriterProgressFinalize();
    throw;
  }
  WriterProgressFinalize();
}

// The page writers.

void InsertFirstSpaceParagraph(TWordParagraphList& AList) {
  // Turns a space between 5 and 12 above the first paragraph into a blank paragraph: 8 gives a
  // blank line exactly 8 high. The limits themselves are left alone. The list must not be empty.
  // ContinueOpenParagraph later knows the blank by its having no lines.
  TWordParagraph& first = AList.GetParagraph(0);
  const double space = first.FVSpaceBefore;
  if (!(space > 5 && space < 12)) return;
  TWordParagraph& blank = AList.InsertParagraph(0);
  blank.FLineSpacing = TWordLineSpacingRule::word_linespacing_exact;
  blank.FLineHeight = space;
  // The former first paragraph is now at index 1; its space is cleared, as the blank line already
  // takes it up.
  AList.GetParagraph(1).FVSpaceBefore = 0;
}

namespace {

// The region starts within the height of text written already (a margin note, a button beside a
// heading, a cell of a row, a column of figures): in the flow its lines would push everything after
// them down by their height. A region written in the flow holds its text paths and boxes beside it too.
bool StandsBesideWrittenText(const std::vector<TPdfRect>& AWritten, const TPdfRect& AOwn, double AFlowBottom) {
  constexpr double kTolerance = 2;
  // A slight overlap still counts as following: with the flow ending at 300, a region starting at
  // 299 is not beside it, one at 297 may be.
  if (!(AOwn.Top < AFlowBottom - kTolerance)) return false;
  // Only heights are compared; where the region stands across the page plays no part.
  for (const TPdfRect& written : AWritten)
    if (written.Bottom > AOwn.Top && written.Top < AOwn.Bottom) return true;
  return false;
}

// A short text in the page's foot that reaches lower than all other text, as a footer or a page number,
// stays at its place: in the flow it would go on to a page of its own when the text above it takes a
// little more room.
bool StandsAtPageFoot(const std::vector<std::unique_ptr<TWordRegionData>>& ARegions, size_t AIndex,
                      const TPdfRect& APage) {
  constexpr double kFootShare = 0.8, kFootLine = 6;
  constexpr int32_t kFootCharacters = 200;
  const TWordRegionData& own = *ARegions[AIndex];
  if (!own.FContainsText) return false;
  // A region marked as footer skips the tests of length and position below.
  if (own.FRegion->FRegionType == TRegionType::rtFooter) return true;
  const TPdfRect& text = own.FTextBounds;
  // On a page from 0 to 800 the text must start at 640 or lower and have at most 200 characters.
  if (own.FCharCount > kFootCharacters || text.Top < APage.Top + kFootShare * (APage.Bottom - APage.Top))
    return false;
  // Another text that ends less than a line above rules it out: if this one ends at 780, any other
  // reaching 774 does.
  for (size_t i = 0; i < ARegions.size(); ++i)
    if (i != AIndex && ARegions[i]->FContainsText && ARegions[i]->FTextBounds.Bottom >= text.Bottom - kFootLine)
      return false;
  return true;
}

}  // namespace

// The index runs on from region to region, so each has one unbroken slice and the annotations come
// last. The writers find a slice by adding up FGraphicItemCount in the order of FRegions, so the
// regions must be sorted before this runs.
void TWordOutputDevice::FillGraphicItems() {
  int32_t index = 0;
  for (const auto& data : FRegions) data->FillGraphicItemsToArray(index, FGraphicItems);
  FillAnnotationsToGraphicItemArray(index);
}

bool TWordOutputDevice::WriteParagraphRegions() {
  constexpr int32_t kMostBoxingRounds = 8;
  if (FDocumentType != TWordDocumentType::wdtParagraph && FDocumentType != TWordDocumentType::wdtTextColumn)
    return false;
  // Also empties the array on the false return, so the text box writer starts with none of these
  // items.
  const TEmptiedAtEnd emptied{FGraphicItems};
  for (const auto& data : FRegions) data->ComputeTextBounds();
  SortRegionsByTopLeft(FRegions, FAnnotationRegion.get());
  if constexpr (kWordDiagnostics) DumpRegionContent();
  MergeParagraphbasedAnnotsIntoRegion();
  // Text on both sides of a shape, and paragraphs side by side, stand beside the flow in text boxes of
  // their blocks, which can lie between the shapes; only where that does not resolve a shape's conflict
  // is the page written as text boxes.
  for (int32_t round = 0;; ++round) {
    BuildParagraphRegions();
    const bool ordered = ComputeZOrder(FRegions, FGraphicItems);
    // Blocks newly boxed mean the layout has changed, so paragraphs and order are built again,
    // even if the order was fine. Without new ones, or in the last round, the latest order
    // decides. This bounds the loop to nine builds.
    if (round == kMostBoxingRounds || !BoxBlocksInConflict()) {
      if (ordered) break;
      return false;
    }
  }
  SortGraphicItemsArrayByRegionNewZOrder(FRegions, FAnnotationRegion.get(), FGraphicItems);
  for (const auto& data : FRegions) WriteFramedObjects(*data);
  // Must run before the paragraph lists are written: a paragraph joined to the previous page's
  // last one is taken out of its list and would otherwise appear twice.
  ContinueOpenParagraph();
  TWordTextboxItem foot;
  TakeFootParagraphs(foot.ParagraphList);
  int32_t index = 0;
  for (const auto& data : FRegions) {
    FWordAdapter->WriteParagraphList(data->GetParagraphList());
    if (static_cast<size_t>(index) < FGraphicItems.size()) WriteGraphicItems(*data, index);
    index += data->FGraphicItemCount;
  }
  // After the loop the index stands behind the last region's slice, where the annotations begin.
  WriteGraphicItems(*FAnnotationRegion, index);
  // By now the foot lines are out of the lists, so the last paragraph found is the last one of the
  // flow and not a page number.
  NoteOpenParagraph();
  // One past the last index of the item array.
  foot.ZOrder = static_cast<int32_t>(FGraphicItems.size());
  FWordAdapter->WriteTextBox(foot);
  return true;
}

// The lines below the flow at the page's foot, as a footer or a page number, leave the flow: in it
// they would go on to a page of their own when the text above them takes a little more room.
void TWordOutputDevice::TakeFootParagraphs(TWordParagraphList& AFoot) {
  constexpr double kFootShare = 0.8, kFootGap = 0.9;  // the gap above in lines, more than between paragraphs
  constexpr int32_t kFootLines = 3;
  constexpr size_t kFootCharacters = 200;
  // Only the last region with paragraphs can hold the foot of the flow.
  TWordRegionData* last = nullptr;
  for (const auto& data : FRegions)
    if (data->GetParagraphList().GetCount() > 0) last = data.get();
  if (!last) return;
  TWordParagraphList& list = last->GetParagraphList();
  const double foot = FPageDimensions.Top + kFootShare * (FPageDimensions.Bottom - FPageDimensions.Top);
  size_t from = list.FParagraphList.size();
  // Goes up from the end as long as each paragraph passes. The first paragraph is never taken, so
  // the flow keeps at least one and there is always one above to measure from.
  while (from > 1) {
    const TWordParagraph& paragraph = *list.FParagraphList[from - 1];
    const TWordParagraph& above = *list.FParagraphList[from - 2];
    size_t characters = 0;
    for (const auto& line : paragraph.FTextlineList)
      for (const auto& item : line->FTextItems)
        if (const auto* text = dynamic_cast<const TWordTextItem*>(item.get()); text && text->FPdfText)
          characters += text->FPdfText->FText.size();
    if (!TWordParagraphProcessingData::IsRunningText(paragraph) || paragraph.GetCount() > kFootLines ||
        characters > kFootCharacters || paragraph.FBounds.Top < foot || above.GetCount() == 0 ||
        paragraph.FBounds.Top - above.FBounds.Bottom < kFootGap * paragraph.GetTextline(0).Height())
      break;
    --from;
  }
  if (from == list.FParagraphList.size()) return;
  for (size_t i = from; i < list.FParagraphList.size(); ++i) {
    TWordParagraph& paragraph = *list.FParagraphList[i];
    // The box starts at the top of its first paragraph, so that one loses its space above; the
    // others keep theirs.
    paragraph.FVSpaceBefore = i == from ? 0 : paragraph.FVSpaceBefore;
    AFoot.FBounds = i == from ? paragraph.FBounds : UnionPdfRect(AFoot.FBounds, paragraph.FBounds);
    AFoot.FParagraphList.push_back(std::move(list.FParagraphList[i]));
  }
  // Moving the paragraphs out left empty pointers at the end of the list; they are cut off before
  // anything walks it.
  list.FParagraphList.resize(from);
}

void TWordOutputDevice::NoteOpenParagraph() {
  // Cleared first, so that every early return below means there is nothing to continue.
  FOpenParagraph.Open = false;
  std::vector<const TWordParagraphList*> lists;
  TWordRegionData* last = nullptr;
  for (const auto& data : FRegions) {
    lists.push_back(&data->GetParagraphList());
    if (data->GetParagraphList().GetCount() > 0) last = data.get();
  }
  if (!last) return;
  TWordParagraphList& list = last->GetParagraphList();
  TWordParagraph& paragraph = list.GetParagraph(list.GetCount() - 1);
  if (!TWordParagraphProcessingData::IsRunningText(paragraph)) return;
  TWordTextLine& end = paragraph.GetTextline(paragraph.GetCount() - 1);
  auto* text = end.GetCount() > 0 ? dynamic_cast<TWordTextItem*>(end.Last()) : nullptr;
  // Without text at its end, or with its sentence complete, the paragraph is closed.
  if (!text || !text->FPdfText || EndsSentence(text->FPdfText->GetAsUnicodeText())) return;
  // The values must follow the member order of TOpenParagraph. The room at the foot is what lies
  // below the last line less half a line height: 842 - 780 - 6 = 56 for a height of 12. A
  // paragraph of one line counts as justified; whether that line is full is tested on the next
  // page.
  FOpenParagraph = {true,
                    end.FBounds,
                    last->FTextBounds.Right,
                    FPageDimensions.Right - FPageDimensions.Left,
                    FPageDimensions.Bottom - end.FBounds.Bottom - paragraph.FLineHeight / 2,
                    last->GetParagraphData().GetLastWordSpaceWidth(end),
                    paragraph.FAlignment == TGraphicHorzAlign::ghaBlock || paragraph.GetCount() == 1,
                    TWordParagraphProcessingData::EndsItsSentences(lists),
                    SetInOwnPrograms(end)};
}

// Only a reader that sets the line in the page's own programs breaks its lines where the page did: in
// another family, an installed one too, a paragraph that runs on over the page break would push every
// page after it.
bool TWordOutputDevice::SetInOwnPrograms(TWordTextLine& ALine) const {
  for (const auto& item : ALine.FTextItems) {
    const auto* text = dynamic_cast<const TWordTextItem*>(item.get());
    if (!text || !text->FPdfText) continue;
    // The returned reference may point to this list, so it has to live as long as the runs are
    // read.
    TPdfTextRunPropertiesList scratch;
    const TPdfTextRunPropertiesList& runs = text->FPdfText->RunPropertiesListOrFill(scratch);
    for (int32_t i = 0; i < runs.GetCount(); ++i)
      if (!runs.GetList(i)->FIsWordSpacing && !FWordAdapter->CarriesProgram(runs.GetList(i)->FFontItem.get()))
        return false;
  }
  return true;
}

// A paragraph that the page before ended within a sentence on a full line, and that this page's flow
// opens with at its indent in its size, is one paragraph across the pages.
void TWordOutputDevice::ContinueOpenParagraph() {
  constexpr double kFullLine = 2, kSameWidth = 1;
  // Copied and cleared at once, so the note serves a single attempt whichever way the method ends.
  const TOpenParagraph open = FOpenParagraph;
  FOpenParagraph.Open = false;
  if (!open.Open || std::fabs(open.PageWidth - (FPageDimensions.Right - FPageDimensions.Left)) > kSameWidth) return;
  for (const auto& data : FRegions) {
    TWordParagraphList& list = data->GetParagraphList();
    if (list.GetCount() == 0) continue;
    // A blank paragraph that stands for the space above the page's first one goes with it.
    const size_t at = list.GetParagraph(0).GetCount() == 0 && list.GetCount() > 1 ? 1 : 0;
    TWordParagraph& first = *list.FParagraphList[at];
    if (!TWordParagraphProcessingData::IsRunningText(first)) return;
    TWordTextLine& head = first.GetTextline(0);
    auto* text = head.GetCount() > 0 ? dynamic_cast<TWordTextItem*>(head.GetTextLineList(0)) : nullptr;
    double word = 0;
    // The width of the first word is needed for the test of a full line, so without it nothing is
    // joined.
    if (!text || !text->FPdfText || !data->GetParagraphData().GetFirstWordTextWidth(head, word)) return;
    // The line was full if the next word would not have fitted: ending at 470 with a space of 3
    // and a block edge at 500, a word of 30 reaches 503 and passes, one of 20 reaches 493 and does
    // not.
    const bool full = open.LastLine.Right + open.SpaceWidth + word >= open.BlockRight;
    const bool justified = open.Justified && std::fabs(open.LastLine.Right - open.BlockRight) <= kFullLine;
    // A lower case start is a sign of a running sentence only where the text before does end its
    // sentences with punctuation.
    const bool lower = open.Punctuated && StartsInLowerCase(text->FPdfText->GetAsUnicodeText());
    // All of it has to hold: a full line, one of the two signs, the page's own fonts on both
    // sides, the same left edge within 1 and the same line height within 0.5.
    if (!full || !(justified || lower) || !open.OwnPrograms || !SetInOwnPrograms(head) ||
        std::fabs(head.FBounds.Left - open.LastLine.Left) > kSameWidth ||
        std::fabs(head.Height() - (open.LastLine.Bottom - open.LastLine.Top)) > 0.5)
      return;
    // Only when the adapter has taken the paragraph over does it leave the list, together with the
    // blank one before it, if any.
    if (FWordAdapter->ContinueLastParagraph(first, open.FootRoom))
      list.FParagraphList.erase(list.FParagraphList.begin(),
                                list.FParagraphList.begin() + static_cast<ptrdiff_t>(at) + 1);
    // Only the first region with paragraphs can open the page's flow, so the search ends here
    // whether or not it was joined.
    return;
  }
}

// True only if some block is new to the set, so a conflict reported again does not start another
// round. The insertion stands left of the || so that it runs for every block, also after one was
// found new.
bool TWordOutputDevice::BoxBlocksInConflict() {
  bool boxed = false;
  for (const auto& data : FRegions)
    for (TCustomGraphic* block : data->FBlocksInConflict)
      boxed = data->GetParagraphData().FBoxedBlocks.insert(block).second || boxed;
  return boxed;
}

// Can run several times for a page, so it first drops the paragraphs, conflicts and bounds of the
// round before. FBoxedBlocks has to outlast this reset, or boxing a block would change nothing.
void TWordOutputDevice::BuildParagraphRegions() {
  for (const auto& data : FRegions) {
    data->GetParagraphData().FreeParagraphProcessingdata();
    data->FBlocksInConflict.clear();
    data->ComputeTextBounds();
  }
  SortRegionsByTopLeft(FRegions, FAnnotationRegion.get());
  // Worked out for all regions beforehand, because the loop below changes the very flags and
  // bounds that StandsAtPageFoot compares.
  std::vector<bool> atFoot(FRegions.size());
  for (size_t i = 0; i < FRegions.size(); ++i) atFoot[i] = StandsAtPageFoot(FRegions, i, FPageDimensions);
  TPdfRect bounds = FPageTextBounds;
  int32_t total = 0;
  std::vector<TPdfRect> written;
  for (size_t i = 0; i < FRegions.size(); ++i) {
    TWordRegionData& data = *FRegions[i];
    const bool hasText = data.FContainsText;
    // From here on the flag means that the region put paragraphs into the flow; it is set again
    // only when that happens.
    data.FContainsText = false;
    TWordParagraphProcessingData& paragraphs = data.GetParagraphData();
    paragraphs.FBounds = bounds;
    if (hasText && i > 0 && (atFoot[i] || StandsBesideWrittenText(written, data.FTextBounds, bounds.Top))) {
      // The flow's lower edge is left as it is, so the regions that follow do not move down for
      // this one.
      paragraphs.RegionTextBoxProcessing(*data.FRegion);
      total += data.ComputeGraphicItemCount();
      continue;
    }
    // Kept because FTextBounds is replaced by the bounds of the flow text. Both together go into
    // the written list, so that text paths and boxes of the region count as taken too.
    const TPdfRect own = data.FTextBounds;
    // A region beside text already written, as a column right of another, follows it from its own top.
    if (hasText && data.FTextBounds.Top < bounds.Top) paragraphs.FBounds.Top = data.FTextBounds.Top;
    paragraphs.ParagraphProcessingPage(*data.FRegion);
    if (data.GetParagraphList().GetCount() > 0) {
      if (i == 0) InsertFirstSpaceParagraph(data.GetParagraphList());
      data.FContainsText = true;
      // The maximum keeps the flow from moving back up when a region that began above its lower
      // edge also ends above it.
      bounds.Top = std::max(bounds.Top, paragraphs.FTextBounds.Bottom);
      data.FTextBounds = paragraphs.FTextBounds;
      written.push_back(hasText ? UnionPdfRect(own, paragraphs.FTextBounds) : paragraphs.FTextBounds);
      CollectStackedBlocks(data.GetParagraphList(), data.FBlocksInConflict);
    }
    total += data.ComputeGraphicItemCount();
  }
  // One past the last region, as those are numbered from 0 in order of arrival.
  FAnnotationRegion->FRegionIndex = static_cast<int32_t>(FRegions.size());
  total += CountAnnotationGraphicItems();
  FGraphicItems.assign(static_cast<size_t>(total), {});
  // The layout has changed the text bounds, so the order is made anew before the slices are
  // filled.
  SortRegionsByTopLeft(FRegions, FAnnotationRegion.get());
  FillGraphicItems();
  if constexpr (kWordDiagnostics) DumpParagraphbasedText();
}

void TWordOutputDevice::WriteTextBoxRegions() {
  const TEmptiedAtEnd emptied{FGraphicItems};
  int32_t total = 0;
  for (const auto& data : FRegions) {
    // The paragraph writer may have built its paragraphs before giving up; without this they would
    // remain in the lists.
    data->GetParagraphData().FreeParagraphProcessingdata();
    data->GetParagraphData().RegionTextBoxProcessing(*data->FRegion);
    total += data->ComputeGraphicItemCount();
  }
  total += CountAnnotationGraphicItems();
  FGraphicItems.assign(static_cast<size_t>(total), {});
  SortRegionsByTopLeft(FRegions, FAnnotationRegion.get());
  FillGraphicItems();
  // The result is not used: this writer is itself the fallback, and its boxes are written in
  // whatever order was found.
  ComputeZOrder(FRegions, FGraphicItems);
  SortGraphicItemsArrayByRegionNewZOrder(FRegions, FAnnotationRegion.get(), FGraphicItems);
  for (const auto& data : FRegions) WriteFramedObjects(*data);
  int32_t index = 0;
  for (const auto& data : FRegions) {
    if (static_cast<size_t>(index) < FGraphicItems.size()) WriteGraphicItems(*data, index);
    index += data->FGraphicItemCount;
  }
  WriteGraphicItems(*FAnnotationRegion, index);
}

void TWordOutputDevice::WriteTextFlowRegions() {
  for (const auto& data : FRegions) data->ComputeTextBounds();
  SortRegionsByTopLeft(FRegions, FAnnotationRegion.get());
  if constexpr (kWordDiagnostics) DumpRegionContent();
  TPdfRect bounds = FPageTextBounds;
  for (const auto& data : FRegions) {
    TWordParagraphProcessingData& paragraphs = data->GetParagraphData();
    paragraphs.FBounds = bounds;
    // A region that yields no text leaves the upper edge where it is, so the next one starts at
    // the same place.
    if (!paragraphs.RegionTextFlowProcessing(*data->FRegion, FTextFlowCrLf)) continue;
    bounds.Top = paragraphs.FTextBounds.Bottom;
    data->FTextBounds = paragraphs.FTextBounds;
  }
  // The bounds are now those of the laid out text, and the lists are written in that order.
  SortRegionsByTopLeft(FRegions, FAnnotationRegion.get());
  for (const auto& data : FRegions) FWordAdapter->WriteParagraphList(data->GetParagraphList());
}

void TWordOutputDevice::DumpRegionContent() {
  TWordDebug debug;
  debug.DumpLine(UTF8ToString("RegionCount=" + std::to_string(FRegions.size())));
  for (const auto& data : FRegions) {
    debug.DumpLine(UTF8ToString("Region=" + std::to_string(data->FRegionIndex)));
    ++debug.FIndent;
    // The indent is raised around this call and taken back, so each region's content appears below
    // its own heading.
    if (data->FRegion) debug.DumpRegion(*data->FRegion);
    --debug.FIndent;
  }
  debug.SaveToDumpFolder("region_content.txt");
}

void TWordOutputDevice::DumpParagraphbasedText() {
  TWordDebug debug;
  debug.DumpLine(UTF8ToString("RegionCount=" + std::to_string(FRegions.size())));
  ++debug.FIndent;
  for (const auto& data : FRegions) debug.DumpParagraphlist(data->GetParagraphList());
  debug.SaveToDumpFolder("pagraphbased_content.txt");
}

// Ties this class to ofWord, the same format its constructor sets.
void RegisterWordOutputDevice() {
  RegisterOutputDeviceOnce<TWordOutputDevice>(TPdfOutputFormat::ofWord);
}

}  // namespace vl
