// The Word document model: tree, properties, sections, paragraphs and runs, tables, fields, styles and lists.
#include <gtest/gtest.h>

#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Shapes.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"

namespace vl {
namespace {

// Counts the nodes alive, to see what a list frees.
struct TCountedNode : TCustomOfficeMLList {
  // Nodes share the caller's counter by reference, so it has to outlive them.
  explicit TCountedNode(int& alive) : FAlive(alive) { ++FAlive; }
  ~TCountedNode() override { --FAlive; }
  int& FAlive;
};

TEST(OfficeML, ListsKeepOrderAndFreeWholeSubtrees) {
  TCustomOfficeMLList list;
  int alive = 0;
  // Each of the 150 nodes gets three children, which gives 150 + 450 = 600 live nodes, while the
  // list itself counts only its 150 direct items.
  for (int i = 0; i < 150; ++i) {
    auto* node = list.AddNew<TCountedNode>(alive);
    for (int j = 0; j < 3; ++j) node->AddNew<TCountedNode>(alive);
  }
  ASSERT_EQ(list.GetCount(), 150);
  EXPECT_EQ(alive, 600);
  TCustomOfficeMLList order;
  // The position doubles as a serial number, so reading the items back by index shows whether
  // insertion order was kept.
  for (int i = 0; i < 150; ++i) order.AddNew<TWordMLTabItem>()->FPosition = i;
  for (int i = 0; i < 150; ++i) EXPECT_EQ(static_cast<TWordMLTabItem*>(order.GetItem(i))->FPosition, i);
  // Valid indexes run from 0 to 149; one past the end and a negative index both throw.
  EXPECT_THROW(order.GetItem(150), EListError);
  EXPECT_THROW(order.GetItem(-1), EListError);
  // Only the outer list is cleared, so the count reaches 0 only if each node frees its own
  // children as well.
  list.Clear();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(OfficeML, PropertiesAndFontDefaults) {
  TOfficeMLProperties properties;
  properties.FManager = u"M";
  properties.FKeyWords = u"K";
  properties.FDescription = u"D";
  properties.FAuthor = u"A";
  properties.FTitle = u"T";
  properties.FModifiedUTC = properties.FLastSavedUTC = 45000;
  // Initialize is a partial reset: manager, keywords and description survive, author and title are
  // emptied, the creation time becomes the present and the other two times return to 0.
  properties.Initialize();
  EXPECT_EQ(properties.FManager, u"M");
  EXPECT_EQ(properties.FKeyWords, u"K");
  EXPECT_EQ(properties.FDescription, u"D");
  EXPECT_EQ(properties.FAuthor, u"");
  EXPECT_EQ(properties.FTitle, u"");
  // Times are counted in days, so 1.0 / 86400 allows a difference of one second.
  EXPECT_NEAR(properties.FCreatedUTC, NowUTC(), 1.0 / 86400);
  EXPECT_EQ(properties.FModifiedUTC, 0);
  EXPECT_EQ(properties.FLastSavedUTC, 0);
  EXPECT_EQ(TWordMLCoreProperties().FMLType, TOfficeMLType::mltCoreProperties);

  TOfficeMLFontCollection fonts;
  const TOfficeMLFont* font = fonts.AddFont();
  EXPECT_TRUE(font->FTrueType);
  EXPECT_FALSE(font->FEmbedded);
  // The joined string is empty only if all three parts are, so one check covers them.
  EXPECT_EQ(font->FFontName + font->FPanose + font->ProgramOf(TOfficeMLFontFace::offRegular), u"");
  EXPECT_EQ(fonts.GetFont(0), font);
}

TEST(WordMLProperties, CopiesAndDefaults) {
  TWordMLSectionProperties twoColumns;
  twoColumns.FColsNum = 2;
  for (int i = 0; i < 3; ++i) twoColumns.FColumnList.AddColumn()->FColWidth = 1000 + i;
  TWordMLSectionProperties copy;
  copy.Assign(twoColumns);
  ASSERT_EQ(copy.FColumnList.GetCount(), 3);
  // Changing and then clearing the copy's columns must leave the source at 1000, which shows that
  // Assign duplicates the column objects instead of sharing them.
  copy.FColumnList.GetColumn(0)->FColWidth = 5;
  copy.FColumnList.Clear();
  EXPECT_EQ(twoColumns.FColumnList.GetColumn(0)->FColWidth, 1000);
  EXPECT_EQ(copy.FColsNum, 2);

  TWordMLRunProperties a, b;
  a.FFont = b.FFont = u"Arial";
  EXPECT_TRUE(a.HasEqualProperties(b));
  // Font names are compared with case, so "arial" and "Arial" keep two runs apart.
  b.FFont = u"arial";
  EXPECT_FALSE(a.HasEqualProperties(b));
  // The font is made equal again so that the shading colour is the only difference left.
  b.FFont = u"Arial";
  b.FShadingColor = 0;
  EXPECT_FALSE(a.HasEqualProperties(b));

  TWordMLParagraphProperties source, target;
  source.FIndentLeft = 100;
  source.FSpacing.FAfter = 120;
  source.FStyle = u"Heading1";
  source.FPageBreakBefore = true;
  // The target gets its own style, nesting level and tab before the copy, to show that Assign
  // brings over indents and spacing but leaves these alone. The page break set in the source is
  // not carried over either.
  target.FStyle = u"Body";
  target.FListProperties.FNestingLevel = 2;
  target.FTabList.AddTab();
  target.Assign(source);
  EXPECT_EQ(target.FIndentLeft, 100);
  EXPECT_EQ(target.FSpacing.FAfter, 120);
  EXPECT_EQ(target.FStyle, u"Body");
  EXPECT_FALSE(target.FPageBreakBefore);
  EXPECT_EQ(target.FListProperties.FNestingLevel, 2);
  EXPECT_EQ(target.FTabList.GetCount(), 1);

  const TWordMLParagraph paragraph;
  EXPECT_EQ(paragraph.FProperties.FSpacing.FLine, 240);
  EXPECT_EQ(paragraph.FProperties.FSpacing.FLineRule, TWMLLineSpacingRule::wmlLineSpacingRule_Auto);
  EXPECT_EQ(paragraph.FProperties.FShadingColor, 0x1FFFFFFFu);
  EXPECT_EQ(paragraph.FProperties.FListProperties.FNestingLevel, -1);
}

TEST(WordMLDocument, SectionsCopyThePageSetUpWithOneColumn) {
  TWordMLDocument document;
  TWordMLBody& body = *document.FBody;
  // Adding a paragraph to an empty body first creates a section, makes it current and puts the
  // paragraph there, so the body's direct children are sections.
  TWordMLParagraph* first = body.AddParagraph();
  ASSERT_EQ(body.ComputeSectionCount(), 1);
  TWordMLSection* page = body.FCurrentSection;
  EXPECT_EQ(page->GetItem(0), first);
  EXPECT_EQ(first->FInternalDocumentData, document.FInternalData.get());
  EXPECT_EQ(page->FProperties.FSectionType, TWMLSectionType::wmlSectionType_Page);
  EXPECT_EQ(page->FProperties.FPageWidth, 11906);
  EXPECT_EQ(page->FProperties.FPageHeight, 16838);
  EXPECT_EQ(page->FProperties.FMarginBottom, 1134);

  // These values are set before AddSection because the new section copies its page set-up from the
  // current one. Width and margin are expected to carry over, the column settings to fall back to
  // a single column.
  page->FProperties.FPageWidth = 12240;
  page->FProperties.FMarginLeft = 1000;
  page->FProperties.FColsNum = 2;
  page->FProperties.FColsEqualWidth = false;
  page->FProperties.FColumnSeparator = true;
  page->FProperties.FColumnList.AddColumn();
  TWordMLSection* next = body.AddSection(TWMLSectionType::wmlSectionType_Continuous);
  EXPECT_EQ(body.FCurrentSection, next);
  EXPECT_EQ(next->FProperties.FSectionType, TWMLSectionType::wmlSectionType_Continuous);
  EXPECT_EQ(next->FProperties.FPageWidth, 12240);
  EXPECT_EQ(next->FProperties.FMarginLeft, 1000);
  EXPECT_EQ(next->FProperties.FColsNum, 1);
  EXPECT_EQ(next->FProperties.FColsSpace, 0);
  EXPECT_EQ(next->FProperties.FColumnList.GetCount(), 0);
  EXPECT_TRUE(next->FProperties.FColsEqualWidth);
  EXPECT_FALSE(next->FProperties.FColumnSeparator);
  // Each new section also receives the document data, which its later children need for picture
  // storage and comment numbering.
  EXPECT_EQ(next->FInternalDocumentData, document.FInternalData.get());

  document.FBackGroundProperties->FColor = 0x123456;
  document.FFonts->AddFont();
  // Clear removes content and fonts and resets the current section to null, but keeps the
  // background colour. The body object itself stays, so the reference taken above is still used
  // afterwards.
  document.Clear();
  EXPECT_EQ(body.GetCount(), 0);
  EXPECT_EQ(body.FCurrentSection, nullptr);
  EXPECT_EQ(document.FFonts->GetCount(), 0);
  EXPECT_EQ(document.FBackGroundProperties->FColor, 0x123456u);
}

TEST(WordMLDocument, InsertRunAndOptimize) {
  TWordMLDocument document;
  TWordMLParagraph& paragraph = *document.FBody->AddParagraph();
  TWordMLRun* a = paragraph.AddRun();
  a->AddText()->Text = u"a";
  // This run has the same properties as the one before it, so the two can be merged; the tab
  // between its texts limits how far the texts can be joined.
  TWordMLRun* a1 = paragraph.AddRun();
  a1->AddText()->Text = u"b";
  a1->AddBreak(TWMLBreakKind::wmlBreakKind_Tab);
  a1->AddText()->Text = u"c";
  a1->AddText()->Text = u"d";
  TWordMLRun* b = paragraph.AddRun();
  // The bold run separates two plain ones, and only neighbours may merge, since joining across it
  // would change the order of the text.
  b->FProperties.FBold = true;
  b->AddText()->Text = u"B";
  TWordMLRun* a2 = paragraph.AddRun();
  a2->AddText()->Text = u"e";

  // With four runs the valid insert positions are 0 to 4, where 4 appends; anything outside gives
  // null and adds nothing.
  EXPECT_EQ(paragraph.InsertRun(-1), nullptr);
  EXPECT_EQ(paragraph.InsertRun(5), nullptr);
  TWordMLRun* appended = paragraph.InsertRun(4);
  ASSERT_NE(appended, nullptr);
  EXPECT_EQ(paragraph.GetItem(4), appended);
  EXPECT_EQ(appended->FInternalDocumentData, document.FInternalData.get());
  // Italic makes this run differ from the plain one before it, so Optimize leaves it as the fourth
  // run.
  appended->FProperties.FItalic = true;
  EXPECT_EQ(paragraph.InsertRun(0)->FInternalDocumentData, document.FInternalData.get());
  // Takes out the run just inserted at the front, so that the first plain run is again at index 0,
  // where the checks below expect it.
  paragraph.Extract(0);

  // The second run's items move into the first, giving "a", "b", tab, "c", "d". Neighbouring texts
  // then join to "ab", tab, "cd", so five items become three. The last plain run stays separate
  // behind the bold one.
  paragraph.Optimize();
  ASSERT_EQ(paragraph.GetCount(), 4);
  EXPECT_EQ(paragraph.GetItem(0), a);
  EXPECT_EQ(paragraph.GetItem(1), b);
  EXPECT_EQ(paragraph.GetItem(2), a2);
  ASSERT_EQ(a->GetCount(), 3);
  EXPECT_EQ(static_cast<TWordMLText*>(a->GetItem(0))->Text, u"ab");
  EXPECT_EQ(a->GetItem(1)->FMLType, TOfficeMLType::mltRunContent);
  EXPECT_EQ(static_cast<TWordMLText*>(a->GetItem(2))->Text, u"cd");
}

TEST(WordMLDocument, PageBreaksOfParagraphsAndSections) {
  TWordMLDocument document;
  // A continuous section does not count as a page break by itself, so the results below depend on
  // its contents alone.
  TWordMLSection* section = document.FBody->AddSection(TWMLSectionType::wmlSectionType_Continuous);
  TWordMLParagraph* paragraph = section->AddParagraph();
  // A page break inside a hyperlink is not found, because the search covers only the paragraph's
  // direct runs; the column break on the next line is of another kind and does not count.
  paragraph->AddHyperLink()->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Page);
  paragraph->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Column);
  EXPECT_FALSE(paragraph->ContainsPageBreak());
  EXPECT_FALSE(section->ContainsPageBreak());
  // Breaks inside table cells do not count for the section either.
  section->AddTable()->AddRow()->AddCell()->AddParagraph()->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Page);
  EXPECT_FALSE(section->ContainsPageBreak());
  // The first page break in a direct run of the paragraph turns both answers to true.
  paragraph->AddRun()->AddBreak(TWMLBreakKind::wmlBreakKind_Page);
  EXPECT_TRUE(paragraph->ContainsPageBreak());
  EXPECT_TRUE(section->ContainsPageBreak());
  // This new section has no content, so the answer comes from its default type.
  EXPECT_TRUE(document.FBody->AddSection()->ContainsPageBreak());
}

TEST(WordMLTables, StructureBordersAndCopies) {
  TWordMLDocument document;
  TWordMLTable* table = document.FBody->AddTable();
  EXPECT_EQ(table->GetRowCount() + table->GetColumnCount(), 0);
  table->AddRow();
  table->AddRow();
  // Columns are kept apart from the rows: adding three raises the column count but puts no cells
  // into the existing rows, as the empty second row shows.
  for (int i = 0; i < 3; ++i) table->AddColumn();
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(table->GetColumnCount(), 3);
  EXPECT_EQ(table->GetRow(1)->GetCount(), 0);
  TWordMLTableCell* cell = table->GetRow(0)->AddCell();
  // Document data is handed down from table to row to cell, so a paragraph deep inside still
  // reaches it.
  EXPECT_EQ(cell->AddParagraph()->FInternalDocumentData, document.FInternalData.get());

  const TWordMLTableProperties& t = table->FTableProperties;
  const TWordMLTableBorderProperties* tableBorders[] = {&t.FLeftBorder, &t.FRightBorder, &t.FTopBorder,
                                                        &t.FBottomBorder, &t.FInsideHBorder, &t.FInsideVBorder};
  // Table borders number their positions left 0, top 1, bottom 2, right 3, while the cell borders
  // below use left 0, right 1, top 2, bottom 3. The two enums are therefore not interchangeable
  // through their integer values.
  const int tablePositions[] = {0, 3, 1, 2, 4, 5};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(static_cast<int>(tableBorders[i]->FBorderPos), tablePositions[i]);
    EXPECT_EQ(tableBorders[i]->FBorderPropertiesType, TWMLBorderPropertiesType::wmlBorderPropertiesType_Table);
    EXPECT_EQ(tableBorders[i]->FTablePropertiesType, TWMLTablePropertiesType::wmlTablePropertiesType_Border);
  }
  const TWordMLTableCellProperties& c = cell->FProperties;
  const TWordMLCellBorderProperties* cellBorders[] = {&c.FLeftBorder, &c.FRightBorder, &c.FTopBorder, &c.FBottomBorder};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<int>(cellBorders[i]->FBorderPos), i);
    EXPECT_EQ(cellBorders[i]->FLineWidth, 0);
    EXPECT_TRUE(cellBorders[i]->FAutoColor);
  }
  EXPECT_TRUE(c.FUseTableMargin);
  EXPECT_EQ(c.FGridSpan, 1);
  EXPECT_EQ(c.FVMerge, TWMLVMergeType::wmlVMergeType_None);

  TWordMLTableCellProperties merged;
  // Each value differs from the defaults checked above (span 1, no merge, line width 0), so a
  // field that Assign skipped would show.
  merged.FGridSpan = 3;
  merged.FVMerge = TWMLVMergeType::wmlVMergeType_ReStart;
  merged.FTopBorder.FLineWidth = 12;
  merged.FShadingProperties.FFillColor = 0xFF;
  cell->FProperties.Assign(merged);
  EXPECT_EQ(cell->FProperties.FGridSpan, 3);
  EXPECT_EQ(cell->FProperties.FVMerge, TWMLVMergeType::wmlVMergeType_ReStart);
  EXPECT_EQ(cell->FProperties.FTopBorder.FLineWidth, 12);
  // The border still knows that it is the top one after its line settings have been copied.
  EXPECT_EQ(cell->FProperties.FTopBorder.FBorderPos, TWMLCellBorderPosition::wmlCellBorderPosition_Top);
  EXPECT_EQ(cell->FProperties.FShadingProperties.FFillColor, 0xFFu);
}

TEST(WordMLFields, CommentNamesBookmarksAndFieldDefaults) {
  TWordMLDocument document;
  TWordMLParagraph* first = document.FBody->AddParagraph();
  // The number comes from a counter in the document data, shared by paragraphs and sections alike,
  // and starts at 0.
  EXPECT_EQ(first->AddCommentStart()->FName, u"Comment_0");
  TWordMLParagraph loose;
  // Without document data the name has no underscore, and the shared counter does not move: the
  // next comment in the document is still number 1.
  EXPECT_EQ(loose.AddCommentStart()->FName, u"Comment0");
  EXPECT_EQ(document.FBody->AddSection()->AddCommentStart()->FName, u"Comment_1");
  EXPECT_EQ(document.FBody->AddParagraph()->AddCommentStart()->FName, u"Comment_2");

  first->AddBookmark(u"Target");
  // The comment start already holds index 0, so the bookmark's start and end marks land at 1 and
  // 2.
  ASSERT_EQ(first->GetCount(), 3);
  const auto* start = As<TWordMLAnnotationBookmarkStart>(first->GetItem(1));
  const auto* end = As<TWordMLAnnotationBookmarkEnd>(first->GetItem(2));
  // Both pointers are tested before use, since an item of another type would give null.
  ASSERT_TRUE(start && end);
  EXPECT_EQ(start->FName, u"Target");
  EXPECT_EQ(end->FName, u"Target");

  const TWordMLCheckBoxFormField* box = first->AddCheckBoxFormField();
  EXPECT_TRUE(box->FEnabled);
  EXPECT_FALSE(box->FChecked);
  EXPECT_TRUE(box->FUseAutoSize);
  EXPECT_EQ(box->FSize, 20);
  TWordMLComplexTextField* field = first->AddComplexTextField();
  // The field holds its content in a paragraph-like member of its own, and runs added there must
  // reach the document data too.
  EXPECT_EQ(field->FFieldContent.AddRun()->FInternalDocumentData, document.FInternalData.get());
  EXPECT_EQ(field->FFieldType, TWMLFieldType::wmlFieldType_ComplexTextField);
}

struct TLevelExpectation {
  int indent;
  const char16_t* font;
  const char16_t* text;
  TWMLNumberingFormat format;
  TWMLJcValueType align;
};

// The caller must pass nine entries, because the loop indexes them without checking. A failed
// count check leaves only this helper, and the calling test goes on.
void ExpectLevels(const TWordMLListDefinition& definition, const std::vector<TLevelExpectation>& expected) {
  ASSERT_EQ(definition.FDefLevels.GetCount(), 9);
  for (int i = 0; i < 9; ++i) {
    const TWordMLListDefLevel& level = *definition.FDefLevels.GetLevel(i);
    EXPECT_EQ(level.FLevelIndex, i);
    EXPECT_EQ(level.FParagraphProperties.FIndentLeft, expected[i].indent) << i;
    EXPECT_EQ(level.FRunProperties.FFont, expected[i].font) << i;
    EXPECT_EQ(level.FText, expected[i].text) << i;
    EXPECT_EQ(level.FNumberFormat, expected[i].format) << i;
    EXPECT_EQ(level.FAlign, expected[i].align) << i;
  }
}

TEST(WordMLLists, FullFillLevels) {
  using F = TWMLNumberingFormat;
  const auto L = TWMLJcValueType::wmlJcValueType_Left;
  const auto R = TWMLJcValueType::wmlJcValueType_Right;
  TWordMLLists lists;
  TWordMLListDefinition* bullets = nullptr;
  int32_t reference = 0;
  // AddList returns its results through both arguments. The definition ID starts at 0 but the
  // reference at 1, so the first list has ID 0 and reference 1.
  lists.AddList(bullets, reference);
  EXPECT_EQ(bullets->FDefId, 0);
  EXPECT_EQ(reference, 1);
  EXPECT_GE(bullets->FListIdRTF, 100000000u);
  EXPECT_LE(bullets->FListIdRTF, 999999998u);
  // Only level 0 is given; FullFillLevels has to derive the other eight from it.
  TWordMLListDefLevel* first = bullets->FDefLevels.AddLevel();
  first->FNumberFormat = F::wmlNumberFormat_Bullet;
  first->FText = u"\uF0B7";
  first->FRunProperties.FFont = u"Symbol";
  first->FRunProperties.FFontSize = 20;
  first->FParagraphProperties.FIndentLeft = 360;
  first->FParagraphProperties.FIndentFirstLine = -360;
  bullets->FullFillLevels();
  const char16_t* fonts[] = {u"Symbol", u"Courier New", u"Wingdings"};
  const char16_t* texts[] = {u"\uF0B7", u"o", u"\u00A7"};
  std::vector<TLevelExpectation> expected;
  // Font and bullet text repeat every three levels while the left indent grows by 720. Level 4
  // gives 360 + 4 * 720 = 3240 and, as 4 % 3 is 1, "Courier New" with "o".
  for (int i = 0; i < 9; ++i) expected.push_back({360 + i * 720, fonts[i % 3], texts[i % 3], F::wmlNumberFormat_Bullet, L});
  ExpectLevels(*bullets, expected);
  // Font size and first line indent pass unchanged to the last level; only the left indent grows.
  EXPECT_EQ(bullets->FDefLevels.GetLevel(8)->FRunProperties.FFontSize, 20);
  EXPECT_EQ(bullets->FDefLevels.GetLevel(8)->FParagraphProperties.FIndentFirstLine, -360);
  // Getting the same pointer back shows that filling kept the given level object. Lookup goes by
  // reference, not by definition ID.
  EXPECT_EQ(lists.GetDefinitionLevel(1, 0), first);
  // No list has reference 2 yet, so this must run before the second AddList. An unknown reference
  // gives null, whereas a level past the ninth throws.
  EXPECT_EQ(lists.GetDefinitionLevel(2, 0), nullptr);
  EXPECT_THROW(lists.GetDefinitionLevel(1, 9), EListError);

  TWordMLListDefinition* numbers = nullptr;
  lists.AddList(numbers, reference);
  EXPECT_EQ(numbers->FDefId, 1);
  EXPECT_EQ(reference, 2);
  numbers->FDefLevels.AddLevel()->FText = u"%1)";
  numbers->FullFillLevels();
  // Numbered lists cycle through three formats, with every third level aligned right. Level 5
  // gives an indent of 5 * 720 = 3600, lower roman and right alignment.
  const F formats[] = {F::wmlNumberFormat_Decimal, F::wmlNumberFormat_LowerLetter, F::wmlNumberFormat_LowerRoman};
  const char16_t* numberTexts[] = {u"%1)", u"2)", u"3)", u"4)", u"5)", u"6)", u"7)", u"8)", u"9)"};
  expected.clear();
  for (int i = 0; i < 9; ++i) expected.push_back({i * 720, u"", numberTexts[i], formats[i % 3], i % 3 == 2 ? R : L});
  ExpectLevels(*numbers, expected);

  // Two given levels: level 2 follows its rule, levels 3 to 8 copy levels 0 to 5.
  TWordMLListDefinition two;
  two.FDefLevels.AddLevel()->FText = u"%1.";
  TWordMLListDefLevel* second = two.FDefLevels.AddLevel();
  // Unlike anything the numbering rule produces, so finding upper roman and centring at level 4
  // proves a copy: 4 - 3 = 1, this level.
  second->FNumberFormat = F::wmlNumberFormat_UpperRoman;
  second->FAlign = TWMLJcValueType::wmlJcValueType_Center;
  two.FullFillLevels();
  ASSERT_EQ(two.FDefLevels.GetCount(), 9);
  EXPECT_EQ(two.FDefLevels.GetLevel(2)->FNumberFormat, F::wmlNumberFormat_LowerRoman);
  EXPECT_EQ(two.FDefLevels.GetLevel(4)->FNumberFormat, F::wmlNumberFormat_UpperRoman);
  EXPECT_EQ(two.FDefLevels.GetLevel(4)->FAlign, TWMLJcValueType::wmlJcValueType_Center);
  // The text is not copied along with the format: level 8 shows its own number, 9, with the dot of
  // the given text.
  EXPECT_EQ(two.FDefLevels.GetLevel(8)->FText, u"9.");
  // With nine levels present there is nothing to add, so a second call does not grow the list.
  two.FullFillLevels();
  EXPECT_EQ(two.FDefLevels.GetCount(), 9);
  TWordMLListDefinition none;
  // With no level to start from, nothing can be derived and the definition stays empty.
  none.FullFillLevels();
  EXPECT_EQ(none.FDefLevels.GetCount(), 0);
}

TEST(WordMLShapes, DefaultsAndPaths) {
  TWordMLRect rect;
  EXPECT_FALSE(rect.FFilled);
  EXPECT_FALSE(rect.FStroked);
  // A fill colour is present even while filling is off, so FFilled and not the colour tells
  // whether the shape is filled.
  EXPECT_EQ(rect.FFillColor, 0xFFFFFFu);
  EXPECT_EQ(rect.FStrokeWeight, 0.75);
  // Setting a colour also turns filling on, and 0 counts as a real colour, not as a request for no
  // fill.
  rect.SetFillColor(0);
  EXPECT_TRUE(rect.FFilled);
  EXPECT_EQ(rect.FFillColor, 0u);
  rect.FPath.MoveTo(1, 2);
  // One Bezier call stores three points, two controls and the end. With the move before it and the
  // close after it the path has 1 + 3 + 1 = 5 points.
  rect.FPath.Bezier(1, 1, 2, 2, 3, 3);
  rect.FPath.ClosePath();
  ASSERT_EQ(rect.FPath.GetCount(), 5);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(rect.FPath.GetPoint(i).PointType, TVMLPointType::vmlPointType_CurveTo);
  EXPECT_EQ(rect.FPath.GetPoint(4).PointType, TVMLPointType::vmlPointType_Close);
  // Closing needs no coordinates, so its point keeps 0 for both.
  EXPECT_EQ(rect.FPath.GetPoint(4).X + rect.FPath.GetPoint(4).Y, 0);
  const TWordMLTextBox box;
  // Opposite margins are checked through their sum, so this fixes the total and not each side.
  EXPECT_EQ(box.FLeftMargin + box.FRightMargin, 14.4);
  EXPECT_EQ(box.FTopMargin + box.FBottomMargin, 7.2);
  EXPECT_EQ(box.FFitStyle, TVMLTextBoxFitStyle::vmlTextBoxFit_None);
  // Each constructor sets its own shape type, so a fresh temporary is enough to check it.
  EXPECT_EQ(TWordMLWordArt().FShapeType, TWMLShapeType::wmlShapeType_WordArt);
  EXPECT_EQ(TWordMLBackground().FShapeType, TWMLShapeType::wmlShapeType_Background);
}

}  // namespace
}  // namespace vl
