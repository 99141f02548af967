// The text of a page: paragraph lists become document paragraphs with spacing, indents, tab stops and
// alignment, lines become runs, spaces and breaks, and every text run of the PDF one document run with
// its font, size, style, colour, spacing and position, inside a hyperlink where the PDF links it.
#include <cmath>

#include "Word.Adapter.h"
#include "export/pipeline/Output.Links.h"
#include "export/pipeline/Output.RunFonts.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.ReadingOrder.h"
#include "graphic/Graphic.Text.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfUtils.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"

namespace vl {

namespace {

// WriteVSpace sets its blank paragraphs to a line of 240 twips and a size of 24 half points, both
// 12 points; the three numbers must change together.
constexpr double kBlankParagraphHeight = 12;
constexpr char16_t kSoftHyphen = u'\u00AD';


// Font sizes in half points.
int32_t HalfPoints(double ASize) {
  // 10.5 points give 21. Zero and negative sizes, and those of 500,000 points or more, become 0,
  // which keeps the cast within the integer's range.
  const double half = std::nearbyint(ASize * 2);
  return half > 0 && half < 1e6 ? static_cast<int32_t>(half) : 0;
}

int32_t TruncHalfPoints(double AValue) {
  const double half = std::trunc(AValue * 2);
  return half > -1e6 && half < 1e6 ? static_cast<int32_t>(half) : 0;
}

bool StartsWithText(TCustomOfficeML* ANode) {
  auto* run = As<TWordMLRun>(ANode);
  return run && run->GetCount() > 0 && As<TWordMLText>(run->GetList(0));
}

// Outside a text box centring is not passed on: ASet comes back false, the caller leaves the
// alignment alone, and the indents place the text. The returned value counts only where ASet is
// true.
TWMLJcValueType ParagraphAlignment(TGraphicHorzAlign AAlignment, bool AInTextBox, bool& ASet) {
  ASet = true;
  switch (AAlignment) {
    case TGraphicHorzAlign::ghaCenter:
      ASet = AInTextBox;
      return TWMLJcValueType::wmlJcValueType_Center;
    case TGraphicHorzAlign::ghaRight: return TWMLJcValueType::wmlJcValueType_Right;
    case TGraphicHorzAlign::ghaBlock: return TWMLJcValueType::wmlJcValueType_Both;
    default: ASet = false; return TWMLJcValueType::wmlJcValueType_Left;
  }
}

// The font slots are filled as far as the text needs them. Plain ASCII sets the first alone, a
// character such as U+00E9 also the high-ANSI one, and one such as U+03A9 the East Asian and
// complex-script ones too.
void SetRunFonts(TWordMLRunProperties& AProperties, const UnicodeString& AFontName, const UnicodeString& AText) {
  AProperties.FFontAscii = AFontName;
  bool high = false, wide = false;
  for (char16_t c : AText) {
    high = high || c > 0x7F;
    wide = wide || c > 0xFF;
  }
  if (high) AProperties.FFontHAnsi = AFontName;
  if (wide) AProperties.FFontFarEast = AProperties.FFontCS = AFontName;
}

}  // namespace

void TNativeWordAdapter::WriteParagraphList(TWordParagraphList& AParagraphList) {
  for (const auto& paragraph : AParagraphList.FParagraphList) {
    // No table goes inside a table or a text box.
    TWordTableItem* table = FCurrentTableItem || FCurrentTextBox ? nullptr : LoneTable(*paragraph);
    if (!table || !FOnWriteTable) {
      WriteParagraph(*paragraph);
      continue;
    }
    // WriteParagraph normally writes a pending column break, but a table goes past it, so the
    // column has to be ended here first.
    if (FNeedSectionBreak) EndColumnBeforeTable();
    table->FVSpace = paragraph->FVSpaceBefore;
    FOnWriteTable(*table);
  }
}

void TNativeWordAdapter::WriteParagraph(TWordParagraph& AParagraph) {
  // Inside a cell that is not aligned to its top, spacing would move the text off its place.
  const bool spacing = !FCurrentTableCell || FCurrentTableCell->FProperties.FVAlign ==
                                                 TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Top;
  // The break comes before the vertical space, so that the space opens the new column rather than
  // trails in the old one.
  if (FNeedSectionBreak) {
    GetParagraph()->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Column);
    FNeedSectionBreak = false;
  }
  double space = 0;
  if (spacing) {
    CheckParagraphWithPageAnnotationHasTextRun();
    space = AParagraph.FVSpaceBefore;
    // The call lowers the space to what its blank paragraphs did not use up; that rest becomes the
    // paragraph's spacing before, or goes to the column section.
    WriteVSpace(space);
  }
  // WriteColumnSection writes the paragraphs of the columns itself, coming back through this
  // method, so none is opened for the one that merely wraps them.
  if (auto* section = SingleColumnSection(AParagraph)) {
    PassSpaceToColumnSection(*section, space);
    WriteColumnSection(*section);
    return;
  }
  FCurrentParagraph = GetParagraph();
  if (!FCurrentTextBox) FParagraphContainsText = true;
  SetParagraphProperties(AParagraph, space);
  // WriteRun raises this flag for letters the PDF gives no width; it is lowered here for each
  // paragraph and read after the lines are written.
  FWroteUnmeasured = false;
  if (FCurrentListDefinition && FCurrentListLevel) {
    FCurrentParagraph->FProperties.FListProperties.FNestingLevel = FCurrentListLevel->FLevelIndex;
    FCurrentParagraph->FProperties.FListProperties.FReferenceId = FCurrentListReferenceID;
  }
  for (int32_t i = 0; i < AParagraph.GetCount(); ++i) {
    WriteTextline(AParagraph.GetTextline(i));
    // The first body paragraph that receives a line carries the page's floating shapes, unless an
    // anchor is already set. The pointer is tested after the line, as a nested list or column
    // section may have moved it on.
    if (i == 0 && FCurrentParagraph && !FShapeAnchorParagraph && !FCurrentTextBox)
      FShapeAnchorParagraph = FCurrentParagraph;
  }
  FNeedParagraph = true;
  if (!FCurrentTextBox) ++FParagraphCount;
  // The reader sets letters that the page draws without a width in its family, wider than the room
  // the page measured for them: such a line reaches into the right margin rather than wrap.
  if (FWroteUnmeasured && AParagraph.GetCount() == 1 && FCurrentParagraph && !FCurrentTextBox && !FCurrentTableCell &&
      FCurrentSection && FCurrentSection->FProperties.FColsNum <= 1) {
    // A negative indent reaches into the margin: with an indent of 0 and a margin of 1440 twips it
    // becomes -1440. An indent that already reaches further is kept.
    int32_t& right = FCurrentParagraph->FProperties.FIndentRight;
    right = std::min(right, -FCurrentSection->FProperties.FMarginRight);
  }
  CheckParagraphWithPageAnnotationHasTextRun();
  if (FCurrentParagraph) FCurrentParagraph->Optimize();
  if (FCurrentTextBox || FCurrentTableCell) return;
  // ContinueLastParagraph picks these up when the next page begins inside this paragraph; text in
  // boxes and cells never gets here.
  FLastFlowParagraph = FCurrentParagraph;
  FLastFlowSection = FCurrentSection;
}

bool TNativeWordAdapter::ContinueLastParagraph(TWordParagraph& AParagraph, double ABottomMargin) {
  // Nothing is changed unless there is a body paragraph left from another section and a line to
  // add to it; on false the caller still has the paragraph to write.
  if (!FLastFlowParagraph || !FLastFlowSection || !FCurrentSection || FLastFlowSection == FCurrentSection ||
      AParagraph.GetCount() == 0)
    return false;
  TWordMLParagraph* cursor = FCurrentParagraph;
  // WriteTextline writes into the current paragraph, so the old one stands in for it during the
  // loop and the cursor is put back at the end.
  FCurrentParagraph = FLastFlowParagraph;
  JoinLastWord(*FLastFlowParagraph, AParagraph.GetTextline(0));
  for (int32_t i = 0; i < AParagraph.GetCount(); ++i) WriteTextline(AParagraph.GetTextline(i));
  FLastFlowParagraph->Optimize();
  // The page before ends where its text ends, and this page goes on after the paragraph's last line.
  // Its top margin is this page's now, the page before's first paragraph further down by the difference.
  TWordMLSectionProperties &before = FLastFlowSection->FProperties, &page = FCurrentSection->FProperties;
  before.FMarginBottom = RoundPointToTwip(std::max(ABottomMargin, 0.0));
  if (auto* first = FLastFlowSection->GetCount() > 0 ? As<TWordMLParagraph>(FLastFlowSection->GetList(0)) : nullptr) {
    TWordMLSpacingProperties& spacing = first->FProperties.FSpacing;
    // This needs the old top margin and so runs before that margin is overwritten below. With 100
    // twips of spacing, an old margin of 1440 and a new one of 1000 the spacing becomes 540; with
    // a new one of 1800 it would be -260 and is held at 0.
    spacing.FBefore = std::max(spacing.FBefore + before.FMarginTop - page.FMarginTop, 0);
    spacing.FBeforeAuto = false;
  }
  before.FMarginTop = page.FMarginTop;
  // A continuous section starts no new page, so this page's text can follow the joined paragraph
  // directly.
  page.FSectionType = TWMLSectionType::wmlSectionType_Continuous;
  FLastFlowParagraph = nullptr;
  FCurrentParagraph = cursor;
  return true;
}

// The word that ends the written paragraph goes on in the line: a space between them, or the hyphen
// that broke it made a soft one.
void TNativeWordAdapter::JoinLastWord(TWordMLParagraph& AParagraph, TWordTextLine& ALine) {
  TWordMLText* last = nullptr;
  for (int32_t r = AParagraph.GetCount(); r-- > 0 && !last;)
    if (auto* run = As<TWordMLRun>(AParagraph.GetList(r)))
      for (int32_t t = run->GetCount(); t-- > 0 && !last;) last = As<TWordMLText>(run->GetList(t));
  auto* next = ALine.GetCount() > 0 ? dynamic_cast<TWordTextItem*>(ALine.GetTextLineList(0)) : nullptr;
  if (last && next && next->FPdfText && IsLineEndHyphenation(last->Text, next->FPdfText->GetAsUnicodeText())) {
    // "exam-" before "ple" becomes one word with a soft hyphen inside and gets no space.
    last->Text.back() = kSoftHyphen;
    return;
  }
  TWordHSpaceItem space(TWordHSpaceType::hSpaceType_OneSpace);
  space.FFontsize = last ? FWordMetrics.GetDefaultSpaceCharFontsize() : space.FFontsize;
  WriteHSpace(space, AParagraph);
}

// The space above a column section goes after the paragraph before it, or into its columns.
void TNativeWordAdapter::PassSpaceToColumnSection(TWordColumnSectionItem& ASection, double ASpace) {
  if (!(ASpace > 0)) return;
  if (FCurrentParagraph) {
    FCurrentParagraph->FProperties.FSpacing.FAfter = RoundPointToTwip(ASpace);
    FCurrentParagraph->FProperties.FSpacing.FAfterAuto = false;
    return;
  }
  for (int32_t i = 0; i < ASection.GetCount(); ++i) {
    // Each column that has content gets the same space on top, so the columns stay level. The
    // items themselves are changed, which must happen before WriteColumnSection reads them.
    TWordParagraphList& content = *ASection.GetColumn(i).Content;
    if (content.GetCount() > 0) content.GetParagraph(0).FVSpaceBefore += ASpace;
  }
}

void TNativeWordAdapter::SetParagraphProperties(TWordParagraph& AParagraph, double ASpace) {
  TWordMLParagraphProperties& properties = FCurrentParagraph->FProperties;
  // 0.05 points are one twip, the smallest step the spacing can hold.
  if (ASpace > 0.05) {
    properties.FSpacing.FBefore = RoundPointToTwip(ASpace);
    properties.FSpacing.FBeforeAuto = false;
  }
  const bool rightWithLines = AParagraph.FAlignment == TGraphicHorzAlign::ghaRight && AParagraph.GetCount() > 0;
  SetTabs(AParagraph.FTablist, *FCurrentParagraph,
          rightWithLines ? AParagraph.GetTextline(0).FBounds.Left : AParagraph.FBounds.Left);
  properties.FIndentLeft = RoundPointToTwip(AParagraph.FLeftIndent);
  properties.FIndentRight = RoundPointToTwip(AParagraph.FRightIndent);
  properties.FIndentFirstLine = RoundPointToTwip(AParagraph.FFirstLineIndent);
  // Under the automatic rule the format counts 240 to a single line, so a height of 12 means
  // single spacing; under the exact rule the same 240 are twips.
  properties.FSpacing.FLine = RoundPointToTwip(AParagraph.FLineHeight);
  properties.FSpacing.FLineRule = AParagraph.FLineSpacing == TWordLineSpacingRule::word_linspacing_auto
                                      ? TWMLLineSpacingRule::wmlLineSpacingRule_Auto
                                      : TWMLLineSpacingRule::wmlLineSpacingRule_Exact;
  bool set = false;
  const TWMLJcValueType alignment = ParagraphAlignment(AParagraph.FAlignment, FCurrentTextBox != nullptr, set);
  if (set) properties.FAlignment = alignment;
}

double TNativeWordAdapter::UnmeasuredWidth(const TRunFont& AFont, const UnicodeString& AShown,
                                           const TPdfTextRunProperties& ARun) {
  double pdf = 0;
  // A positive width from the PDF font means nothing is missing, and the answer is 0. The font
  // item must be there; WriteRun checks it before the call.
  if (ARun.FFontItem->GetTextWidth(AShown, ARun.FFontsize, pdf) && pdf > 0) return 0;
  return FRunFonts.ReaderTextWidth(AFont, AShown, ARun.FFontsize);
}

// The page bookmark starts the page's first paragraph; a run of one blank keeps it from standing alone.
void TNativeWordAdapter::CheckParagraphWithPageAnnotationHasTextRun() {
  TWordMLParagraph* paragraph = FCurrentParagraph;
  // A paragraph holding just the bookmark's pair is left alone. Otherwise the blank goes in as the
  // third child, ahead of the content that does not start with text.
  if (!paragraph || paragraph->GetCount() <= 2) return;
  if (!As<TWordMLAnnotationBookmarkStart>(paragraph->GetList(0)) || !As<TWordMLAnnotationBookmarkEnd>(paragraph->GetList(1)))
    return;
  if (StartsWithText(paragraph->GetList(2))) return;
  TWordMLRun* run = paragraph->InsertRun(2);
  run->FProperties.FFont = FWordMetrics.GetDefaultSpaceCharFontname();
  run->FProperties.FFontSize = 24;
  run->AddText()->Text = u" ";
}

// A gap of 30 points writes two blank paragraphs of 12 and leaves 6 in ASpace; a gap under 12
// writes none.
void TNativeWordAdapter::WriteVSpace(double& ASpace) {
  while (ASpace >= kBlankParagraphHeight) {
    TWordMLParagraph* blank = GetParagraph();
    FNeedParagraph = true;
    // Each blank paragraph in the body takes over as anchor, so the shapes written next hang on
    // the last one.
    if (!FCurrentTextBox) FShapeAnchorParagraph = blank;
    blank->FProperties.FSpacing.FLineRule = TWMLLineSpacingRule::wmlLineSpacingRule_Exact;
    blank->FProperties.FSpacing.FLine = 240;
    blank->FProperties.FRunProperties.FFont = FWordMetrics.GetDefaultSpaceCharFontname();
    blank->FProperties.FRunProperties.FFontSize = 24;
    ASpace -= kBlankParagraphHeight;
  }
}

void TNativeWordAdapter::SetTabs(const TWordTabList& ATabList, TWordMLParagraph& AParagraph, double AOrigin) {
  for (int32_t i = 0; i < ATabList.GetCount(); ++i) {
    TWordMLTabItem* tab = AParagraph.AddTab();
    tab->FTabType = TWMLTabJcValue::wmlTabJcValue_Left;
    // Stops count from the paragraph's origin: a tab at 172 points with the origin at 72 stands at
    // 100 points, or 2000 twips.
    tab->FPosition = RoundPointToTwip(ATabList.GetItem(i).FTabPosition - AOrigin);
  }
}

void TNativeWordAdapter::WriteTextline(TWordTextLine& ALine) {
  if (!FCurrentParagraph) return;
  using T = TWordTextLineItemType;
  // This line is not counted: WriteNumbering comes back here for the lines of the entries, and
  // those are counted in their turn.
  if (ALine.GetCount() == 1 && ALine.GetTextLineList(0)->Is(T::wordTextLineItemType_Numbering)) {
    WriteNumbering(static_cast<TWordNumberingItem&>(*ALine.GetTextLineList(0)));
    return;
  }
  // The current paragraph is looked up again for each item, as a list or column section among them
  // moves it on. Each cast relies on the item type matching the item's class.
  for (const auto& item : ALine.FTextItems) {
    switch (item->GetTextLineItemType()) {
      case T::wordTextLineItemType_Text:
        WriteTextToParagraph(*FCurrentParagraph, static_cast<TWordTextItem&>(*item));
        break;
      case T::wordTextLineItemType_HSpace:
        WriteHSpace(static_cast<TWordHSpaceItem&>(*item), *FCurrentParagraph);
        break;
      case T::wordTextLineItemType_Break: WriteBreakItem(); break;
      case T::wordTextLineItemType_TextField:
        WriteTextFormField(static_cast<TWordTextFormFieldItem&>(*item));
        break;
      case T::wordTextLineItemType_CheckBoxField:
        WriteCheckBoxFormField(static_cast<TWordCheckBoxFormFieldItem&>(*item));
        break;
      case T::wordTextLineItemType_Comment: WriteComment(*item); break;
      case T::wordTextLineItemType_Numbering: WriteNumbering(static_cast<TWordNumberingItem&>(*item)); break;
      case T::wordTextLineItemType_NumberingItem:
        WriteNumberingBulletItem(static_cast<TWordNumberingBulletItem&>(*item));
        break;
      case T::wordTextLineItemType_ColumnSection:
        WriteColumnSection(static_cast<TWordColumnSectionItem&>(*item));
        break;
      default: break;  // tables are written by the device, pictures as shapes
    }
  }
  if (!FCurrentTextBox) ++FLineCount;
}

TWordMLHyperLink* TNativeWordAdapter::AddHyperLink(TWordMLParagraph& AParagraph, TCustomGraphic* AAnnotation) {
  UnicodeString url, bookmark;
  if (!LinkTarget(AAnnotation, url, bookmark)) return nullptr;
  TWordMLHyperLink* link = AParagraph.AddHyperLink();
  link->FDestination = url;
  link->FScreenTip = url;
  link->FBookmark = bookmark;
  return link;
}

// The outputs count only when the result is true: an address that is turned down may still be left
// in AURL. An action takes precedence over a destination, and one that is neither an address nor a
// named action ends the search.
bool TNativeWordAdapter::LinkTarget(TCustomGraphic* AAnnotation, UnicodeString& AURL, UnicodeString& ABookmark) const {
  auto* link = dynamic_cast<TLinkAnnotation*>(AAnnotation);
  if (!link || link->FAnnotationType != TGraphicAnnotationType::gatLink) return false;
  if (const TPdfCustomAction* action = link->FAction.get()) {
    if (const auto* uri = dynamic_cast<const TPdfURIAction*>(action)) {
      const UnicodeString base =
          FPdfDocument && FPdfDocument->GetCatalog() ? FPdfDocument->GetCatalog()->GetBaseURI() : UnicodeString();
      AURL = uri->CombinedURL(base);
      return !AURL.empty() && IsSafeLinkTarget(AURL);
    }
    if (const auto* named = dynamic_cast<const TPdfNamedAction*>(action)) {
      ABookmark = NamedActionToBookmark(named->GetNamedActionType());
      return !ABookmark.empty();
    }
    return false;
  }
  if (!link->FDestination || link->FDestination->PageNo == -1) return false;
  ABookmark = u"page" + IntToStr(link->FDestination->PageNo);
  return true;
}

UnicodeString TNativeWordAdapter::NamedActionToBookmark(TPdfNamedActionType AType) const {
  const int32_t n = FCurrentPageNumber;
  // Without a document the current page counts as the last, so next and last page both stay on it.
  // With one, previous on page 1 gives page1 and next on page 5 of 5 gives page5.
  const int32_t count = FPdfDocument ? FPdfDocument->GetPageCount() : n;
  const auto page = [](int32_t AIndex) { return u"page" + IntToStr(AIndex); };
  switch (AType) {
    case TPdfNamedActionType::naFirstPage: return page(1);
    case TPdfNamedActionType::naPreviousPage: return page(n > 1 ? n - 1 : 1);
    case TPdfNamedActionType::naNextPage: return page(n < count ? n + 1 : n);
    case TPdfNamedActionType::naLastPage: return page(count);
    default: return {};
  }
}

void TNativeWordAdapter::WriteTextToParagraph(TWordMLParagraph& AParagraph, TWordTextItem& AItem) {
  TPdfText& text = *AItem.FPdfText;
  const int32_t mode = text.FTextRender;
  // In PDF, modes 1 and 5 stroke the letters, and 2 and 6 fill and stroke them. Mode 2 with an
  // outline that merely thickens the letters stays ordinary text, written as runs.
  const bool outlined = mode == 1 || mode == 5 || mode == 6 || (mode == 2 && !IsFakeBold(mode, text.FFontInfo.FOutlineWidth));
  if (!FCurrentTextBox && outlined) {
    WriteWordArt(AItem);
    return;
  }
  const bool commented = !AItem.FComment.Contents.empty();
  UnicodeString commentName;
  if (commented) commentName = AParagraph.AddCommentStart()->FName;
  TWordMLHyperLink* link = AddHyperLink(AParagraph, text.FLinkAnnotation);
  TPdfTextRunPropertiesList runs;
  text.FillRunPropertiesList(&runs);
  // Two values are carried from run to run by reference: what is left of the width adjustment, and
  // the width the reader adds where the page measured none. The runs must therefore be written in
  // text order.
  int32_t remaining = AItem.FWidthAdjust;
  double unmeasured = 0;
  for (int32_t i = 0; i < runs.GetCount(); ++i) {
    const TPdfTextRunProperties& run = *runs.GetList(i);
    // A link on the whole text wins; otherwise each run looks for its own.
    TWordMLHyperLink* runLink = link ? link : AddHyperLink(AParagraph, run.FAttributes.FAnnotation);
    TWordMLRun& wordRun = runLink ? *runLink->AddRun() : *AParagraph.AddRun();
    WriteRun(wordRun, text.FText, run, remaining, unmeasured, AItem);
  }
  if (runs.GetCount() > 0)
    FUnderlined = FUnderlined &&
                  !runs.GetList(runs.GetCount() - 1)->FAttributeEnds.Contains(TPdfTextAttributeEnd::aeUnderline);
  if (commented) {
    AParagraph.AddCommentEnd(commentName);
    AddComment(AParagraph, AItem.FComment, commentName);
  }
  if (FCurrentTextBox) return;
  for (char16_t c : text.FText) FCharacterCount += c != u' ';
  FCharacterWithSpacesCount += static_cast<int32_t>(text.FText.size());
}

void TNativeWordAdapter::WriteRun(TWordMLRun& ARun, const UnicodeString& AText, const TPdfTextRunProperties& R,
                                  int32_t& ARemaining, double& AUnmeasured, const TWordTextItem& AItem) {
  // Text goes through three forms here: the run's codes, the Unicode they stand for, and, where
  // the font has an embedded face, the text that face draws.
  TWordMLRunProperties& properties = ARun.FProperties;
  const TRunFont& font = FRunFonts.Describe(R.FFontItem.get(), R.FWinFontname.Get(), R.FFontStyles);
  // A run whose program the document does not carry is set in a family the reader has.
  const bool ownProgram = CarriesProgram(R.FFontItem.get());
  properties.FBold = font.Bold();
  properties.FItalic = font.Italic;
  properties.FStrike = R.FFontStyles.Contains(TFontStyle::fsStrikeOut);
  FUnderlined = R.FFontStyles.Contains(TFontStyle::fsUnderline);
  const TPdfTextAttributes& attributes = R.FAttributes;
  if (attributes.FAnnotation) {
    const TGraphicAnnotationType type = attributes.FAnnotationType;
    if (type == TGraphicAnnotationType::gatUnderline || type == TGraphicAnnotationType::gatSquiggly) FUnderlined = true;
    if (type == TGraphicAnnotationType::gatStrikeOut) properties.FStrike = true;
  }
  if (FUnderlined) {
    properties.FUnderlineStyle =
        attributes.FUnderlineIsWave ? TWMLUnderlineStyle::wmlULStyle_Wave : TWMLUnderlineStyle::wmlULStyle_Single;
    properties.FUnderlineColor = attributes.FUnderlineColor.RGB;
  }
  properties.FFontSize = HalfPoints(R.FFontsize);
  properties.FColor = R.FColor.RGB;
  const UnicodeString characters = RunCharacters(AText, R);
  // The runs hold the characters the codes stand for, also where the document carries the program.
  UnicodeString shown = RunCodesToUnicodeText(R, characters);
  if (!R.FIsWordSpacing && R.FFontItem && !ownProgram) {
    const double unmeasured = UnmeasuredWidth(font, shown, R);
    AUnmeasured += unmeasured;
    FWroteUnmeasured = FWroteUnmeasured || unmeasured > 0;
  }
  // The hyphen that broke a word at the line's end becomes a soft one: the word reads whole, and a
  // reader that breaks it at the same place shows the hyphen again.
  const bool softHyphen = AItem.FJoinsNextLine && R.FLastChar + 1 == static_cast<int32_t>(AText.size());
  if (softHyphen && !shown.empty()) shown.back() = kSoftHyphen;
  properties.FHorzScaling =
      R.FIsWordSpacing ? 100 : TWordMetrics::GetRunScalePercent(characters, R);
  UnicodeString fontName;
  // The blank is widened by spacing: a gap of 5 points and a blank of 3 need 2 more. If the
  // letters before it take 4 points the page did not count, the gap shrinks to 1, is raised back
  // to the blank's 3, and needs none.
  if (R.FIsWordSpacing) {
    double width = 0;
    FWordMetrics.GetSpaceCharFontAndWidth(R, fontName, width);
    // The page measured the gap from the origin of letters it gives no width: in the reader they take
    // the width of its family out of it, down to a plain space.
    const double gap = AUnmeasured > 0 ? std::max(R.GetWordSpacing() - AUnmeasured, width) : R.GetWordSpacing();
    // Reset, so that the next gap answers only for the letters after this one.
    AUnmeasured = 0;
    properties.FSpacing = FWordMetrics.CanUseSingleSpaceWidth(R, AItem.FUseBlockAlignSpace)
                              ? 0
                              : AdjustCharSpacing(1, ARemaining, gap - width);
  } else {
    fontName =
        ownProgram ? ReaderFontName(R.FFontItem.get(), R.FWinFontname.Get(), R.FFontStyles) : StandInFamily(font);
    // A wider family of the reader's would push the line past its end and wrap it: the letters close up
    // to the page's width. A narrower one is left as it is, its words kept together.
    const double fit = ownProgram || !R.FFontItem || properties.FHorzScaling != 100
                           ? 0
                           : FRunFonts.ReaderSpacingFit(font, *R.FFontItem, shown, R.FFontsize);
    // A fit of -0.5 on a character spacing of 0.2 gives -0.3; a positive fit counts as 0.
    properties.FSpacing = AdjustCharSpacing(R.GetLength(), ARemaining, R.FCharacterSpacing + std::min(fit, 0.0));
  }
  // A name still equal to the PDF's own, as the space font's may be, is exchanged for one meant
  // for the reader.
  if (fontName == R.FWinFontname.Get())
    fontName = ownProgram ? ReaderFontName(R.FFontItem.get(), fontName, R.FFontStyles) : StandInFamily(font);
  SetRunFonts(properties, fontName, shown);
  // At most one of the three shifts applies: superscript goes before the item's own position, and
  // that before the run's baseline offset, whose sign runs the other way.
  if (AItem.FAdjustSuperSubScript) {
    properties.FFontSize = HalfPoints(AItem.FSuperSubScriptFontsize);
    properties.FSuperSubscript = TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Superscript;
  } else if (std::fabs(AItem.FVerticalPosition) > 0.5) {
    properties.FPosition = TruncHalfPoints(AItem.FVerticalPosition);
  } else if (std::fabs(R.FBaseLineOffset) > kShownBaseLineOffset) {
    properties.FPosition = TruncHalfPoints(-R.FBaseLineOffset);
  }
  properties.FHighLightColor = attributes.FAnnotation && attributes.FAnnotationType == TGraphicAnnotationType::gatHighlight
                                   ? static_cast<TCustomGraphicAnnotation*>(attributes.FAnnotation)->FColor.RGB
                                   : attributes.FHighLightColor.RGB;
  AddFont(R.FFontItem.get(), fontName);
  TOfficeMLEmbeddedFace* face = EmbeddedFace(R.FFontItem.get());
  if (!face || R.FIsWordSpacing) {
    ARun.AddText()->Text = InDrawnPlace(shown);
    return;
  }
  NoteCodeCharacters(*R.FFontItem, characters, face->FCodeCharacters);
  UnicodeString drawn = CodesToDrawnText(*R.FFontItem, characters);
  // The drawn text is built afresh from the codes, so it needs the soft hyphen put in again.
  if (softHyphen && !drawn.empty()) drawn.back() = kSoftHyphen;
  ARun.AddText()->Text = InDrawnPlace(drawn);
}

// Spreads a leftover over the runs, one twip a character, until it is used up. With 5 left, a run
// of 3 gets one more and leaves 2, the next of 4 gets one more and leaves 0, and later runs get
// none; a negative leftover tightens in the same way.
int32_t TNativeWordAdapter::AdjustCharSpacing(int32_t ACount, int32_t& ARemaining, double ASpacing) {
  const int32_t spacing = TWordMetrics::GetCharspacingTwips(ASpacing);
  if (ARemaining == 0) return spacing;
  if (ARemaining > 0) {
    ARemaining = std::max(ARemaining - ACount, 0);
    return spacing + 1;
  }
  ARemaining = std::min(ARemaining + ACount, 0);
  return spacing - 1;
}

void TNativeWordAdapter::WriteHSpace(TWordHSpaceItem& AItem, TWordMLParagraph& AParagraph) {
  UnicodeString fontName = FWordMetrics.GetDefaultSpaceCharFontname();
  double width = FWordMetrics.GetDefaultSpaceCharwidth(AItem.FFontsize);
  if (AItem.FFont) {
    fontName = ReaderFontName(AItem.FFont.get(), AItem.FFont->GetWinFontName(), {});
    width = AItem.FFont->GetSpaceCharWidth() * AItem.FFontsize;
  }
  const auto spaceRun = [&](int32_t ASpacing) {
    TWordMLRun* run = AParagraph.AddRun();
    run->FProperties.FFontAscii = fontName;
    run->FProperties.FFontSize = HalfPoints(AItem.FFontsize);
    run->FProperties.FSpacing = ASpacing;
    run->AddText()->Text = u" ";
  };
  switch (AItem.GetHSpaceType()) {
    // The blank's own width is part of the gap: 10 points with a blank of 2.5 need a spacing of
    // 7.5 points, or 150 twips.
    case TWordHSpaceType::hSpaceType_Spaces: spaceRun(RoundPointToTwip(AItem.FSpacing - width)); break;
    case TWordHSpaceType::hSpaceType_OneSpace: spaceRun(0); break;
    case TWordHSpaceType::hSpaceType_Tab: {
      TWordMLRun* run = AParagraph.AddRun();
      run->FProperties.FFontAscii = fontName;
      run->AddBreak(TWMLBreakKind::wmlBreakKind_Tab);
      break;
    }
    case TWordHSpaceType::hSpaceType_Unknown: break;
  }
}

void TNativeWordAdapter::AddComment(TWordMLParagraph& AParagraph, const TWordCommentData& AComment,
                                    const UnicodeString& AName) {
  TWordMLAnnotationComment& comment = *AParagraph.AddRun()->AddCommentAnnotation();
  comment.FName = AName;
  comment.FCreateDate = AComment.CreateDate;
  comment.FInitials = u"PDF";
  comment.FAuthor = u"PDF";
  comment.FContent.AddParagraph()->AddRun()->AddText()->Text = AComment.Contents;
}

void TNativeWordAdapter::WriteComment(TWordTextLineItem& AItem) {
  TWordMLParagraph& paragraph = *GetParagraph();
  paragraph.AddBookmarkStart(UnicodeString());
  paragraph.AddBookmarkEnd(UnicodeString());
  AddComment(paragraph, AItem.FComment, UnicodeString());
}

void TNativeWordAdapter::WriteBreakItem() {
  // Cleared so that the line break stays in the paragraph being written instead of opening a new
  // one.
  FNeedParagraph = false;
  GetParagraph()->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_CRLF);
}

}  // namespace vl
