// Tables, form fields, lists and column sections in the document model, and their placing among the
// lines of a region.
#include <gtest/gtest.h>

#include "WordTestSupport.h"
#include "analysis/ListRegion.h"
#include "export/word/Word.Adapter.h"
#include "export/word/Word.OutputDevice.h"
#include "export/word/Word.Paragraphs.h"
#include "export/word/Word.RegionData.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/TableRegion.h"
#include "word/WordML.Document.h"
#include "word/WordML.Fields.h"
#include "word/WordML.Styles.h"
#include "word/WordML.Tables.h"

namespace vl::test {
namespace {

// The horizontal place of one cell in points. MakeTable gives the same places to every row, so a
// table with differing rows has to be put together by the test itself.
struct TCellPlace {
  float Left, Width;
};

// A table of rows of cells placed by hand, with single borders of the given widths (0: none).
std::unique_ptr<TTableElement> MakeTable(const std::vector<std::pair<float, float>>& ARows,
                                         const std::vector<TCellPlace>& ACells, float ATopBorder = 0,
                                         float ABottomBorder = 0) {
  auto table = std::make_unique<TTableElement>();
  // Each entry is the top and the height of a row. The tops are taken as given, so a caller who
  // wants rows to meet adds up the heights: {100, 50} is followed by {150, 50}.
  for (const auto& [top, height] : ARows) {
    TTableRow& row = *table->AddRow();
    row.FRowTop = top;
    row.FRowHeight = height;
    for (const TCellPlace& place : ACells) {
      TTableCell& cell = *row.AddCell();
      cell.FCellLeft = place.Left;
      cell.FCellWidth = place.Width;
      // The first pair is spelled out because the element type of the list is deduced from it; the
      // second can then stay a plain braced list.
      for (const auto& [anchor, width] : {std::pair{TBorderAnchor::baTop, ATopBorder}, {TBorderAnchor::baBottom, ABottomBorder}}) {
        cell.GetCellBorder(anchor).FWidth = width;
        cell.GetCellBorder(anchor).FStyle = width > 0 ? TTableBorderStyle::tbsSingle : TTableBorderStyle::tbsNone;
      }
    }
  }
  // The columns are initialized last, once the cells have their left edges and widths. The test
  // that adds a row afterwards calls Initialize again for the same reason.
  table->FColumns->Initialize();
  return table;
}

// Calls the adapter directly and reads the result from the document model, so no file is written
// or parsed. Positions go in as points and are mostly found again as twentieths of a point: 72
// becomes 1440.
class WordStructures : public ::testing::Test {
 protected:
  void SetUp() override {
    Adapter.NewDocument();
    Adapter.BeginPage();
    // With margins of 72 on each side the text area is 456 wide and starts at 72. The column tests
    // rely on this width: 218 + 20 + 218 = 456.
    Adapter.SetPageSize(600, 800);
    Adapter.SetPageMargin({72, 72, 72, 72});
  }
  TWordMLBody& Body() { return *Adapter.GetDocument().FDocument->FBody; }
  // Any negative index, and so the default, yields the last section, which is the one being
  // written to. The cast is unchecked, so the index must be that of a section in the body.
  TWordMLSection& Section(int32_t AIndex = -1) {
    return *static_cast<TWordMLSection*>(Body().GetList(AIndex < 0 ? Body().GetCount() - 1 : AIndex));
  }
  // Collects the direct children of one type in their order. It does not descend, so a paragraph
  // inside a text box or a frame is not found in the section. The pointers stay owned by the
  // model.
  template <typename T>
  std::vector<T*> All(TCustomOfficeMLList& AList) {
    std::vector<T*> found;
    for (int32_t i = 0; i < AList.GetCount(); ++i)
      if (auto* item = As<T>(AList.GetList(i))) found.push_back(item);
    return found;
  }
  // The table of the last position frame of the page.
  TWordMLTable* FramedTable(TWordMLPositionFrame** AFrame = nullptr) {
    std::vector<TWordMLPositionFrame*> frames = All<TWordMLPositionFrame>(Section());
    if (frames.empty()) return nullptr;
    // The last frame is taken because a test that writes several tables leaves the earlier frames
    // in the section. AFrame is set only when a frame was found, so callers start it at nullptr.
    if (AFrame) *AFrame = frames.back();
    std::vector<TWordMLTable*> tables = All<TWordMLTable>(*frames.back());
    return tables.empty() ? nullptr : tables.front();
  }
  // The adapter calls of a table whose rows have the given heights, every cell written.
  void WriteWholeTable(TTableElement& ATable, TWordTableItem& AItem, const std::vector<double>& AHeights = {}) {
    // The item must know its table before WriteBeginTable; the same item is then handed to
    // WriteEndTable.
    AItem.SetTable(&ATable);
    Adapter.WriteBeginTable(AItem);
    for (size_t r = 0; r < ATable.FRowList.size(); ++r) {
      // A row beyond the end of AHeights keeps its own height, so an empty list writes the whole
      // table with the heights it was made with.
      TWordTableRowItem row{ATable.FRowList[r].get(), r < AHeights.size() ? AHeights[r] : ATable.FRowList[r]->FRowHeight};
      Adapter.WriteTableRow(row);
      for (const auto& cell : ATable.FRowList[r]->FCellList) {
        // The item carries only the cell. The content of the cell is not written here, which is
        // why the written cells show what the adapter puts in by itself.
        TWordTableCellItem item{cell.get()};
        Adapter.WriteTableCell(item);
      }
    }
    Adapter.WriteEndTable(AItem);
  }
  TWordMLListDefinitions& Definitions() { return Adapter.GetDocument().FDocument->FLists->FListDefs; }

  TNativeWordAdapter Adapter;
  // Makes the texts, lines and blocks and keeps them. Lists that borrow them are emptied by the
  // tests before they are destroyed.
  TWordPageBuilder Page;
};

TEST_F(WordStructures, TablesStandInAFrameWithFixedLayoutColumnsAndMargins) {
  // With a bottom border the frame has an at-least height, without one the height is left to Word.
  // The right margin is written smaller than the table has it: 1.5 points become 0 and 5 points
  // become 60 twentieths, which is 3 points. The left margin of 3 points stays whole at 60.
  const struct {
    float Bottom;
    float RightMargin;
    TWMLHeightRuleType Rule;
    int32_t Height, RightCellMargin;
  } cases[] = {
      {2, 1.5f, TWMLHeightRuleType::wmlHeightRuleType_AtLeast, 2060, 0},
      {0, 5, TWMLHeightRuleType::wmlHeightRuleType_Auto, 0, 60},
  };
  for (const auto& c : cases) {
    auto table = MakeTable({{100, 50}, {150, 50}}, {{72, 100}, {172, 200}}, 0, c.Bottom);
    table->FMargin.Right = c.RightMargin;
    table->FMargin.Left = 3;
    TWordTableItem item;
    WriteWholeTable(*table, item);
    TWordMLPositionFrame* frame = nullptr;
    TWordMLTable* written = FramedTable(&frame);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(frame->FFrameProperties.FHrule, c.Rule);
    // Two rows of 50 points are 2000 twentieths, so the bound of 2060 asks for at least 3 points
    // more than the rows. In the Auto case the bound is 0 and only rules out a negative height.
    EXPECT_GE(frame->FFrameProperties.FHeight, c.Height);
    // The frame stands at the left edge of the first cell and the top of the first row: 72 * 20 =
    // 1440 and 100 * 20 = 2000.
    EXPECT_EQ(frame->FFrameProperties.FPositionX, 1440);
    EXPECT_EQ(frame->FFrameProperties.FPositionY, 2000);
    EXPECT_EQ(written->FTableProperties.FLayoutType, TWMLTableLayoutType::wmlTableLayoutType_Fixed);
    EXPECT_EQ(written->FTableProperties.FRightCellMargin.FWidth, c.RightCellMargin);
    EXPECT_EQ(written->FTableProperties.FLeftCellMargin.FWidth, 60);
    ASSERT_EQ(written->GetColumnCount(), 2);
    // The second column keeps the width of its cells, 200 * 20 = 4000.
    EXPECT_EQ(written->GetColumn(1)->FWidth, 4000);
    ASSERT_EQ(written->GetRowCount(), 2);
    EXPECT_EQ(written->GetRow(0)->FProperties.FHeightRuleType, TWMLHeightRuleType::wmlHeightRuleType_Exact);
    // Every cell holds a paragraph, also when nothing was written into it.
    EXPECT_EQ(written->GetRow(1)->GetCell(1)->GetCount(), 1);
  }
}

// Two kinds of input leave no trace: a row only 0.8 high, and a table begun while another is still
// open. Neither may disturb the rows of the outer table around it.
TEST_F(WordStructures, LowRowsAndTablesBegunInsideATableAreLeftOut) {
  auto table = MakeTable({{100, 20}, {120, 0.8f}, {121, 20}}, {{72, 100}});
  auto inner = MakeTable({{100, 20}}, {{80, 50}});
  TWordTableItem item, innerItem;
  item.SetTable(table.get());
  innerItem.SetTable(inner.get());
  Adapter.WriteBeginTable(item);
  // The outer table is open here, so this begin must not make a frame. The rows that follow are
  // the outer table's and still have to arrive there.
  Adapter.WriteBeginTable(innerItem);
  for (const auto& row : table->FRowList) {
    TWordTableRowItem rowItem{row.get(), row->FRowHeight};
    Adapter.WriteTableRow(rowItem);
    TWordTableCellItem cell{row->FCellList[0].get()};
    Adapter.WriteTableCell(cell);
  }
  // The inner end comes first and must not close the outer table; begin and end calls are paired
  // like brackets.
  Adapter.WriteEndTable(innerItem);
  Adapter.WriteEndTable(item);
  EXPECT_EQ(All<TWordMLPositionFrame>(Section()).size(), 1u);
  ASSERT_NE(FramedTable(), nullptr);
  // Of the rows 20, 0.8 and 20 high the first and third are written. The second written row is
  // thus the third one given, and it holds just its own cell.
  EXPECT_EQ(FramedTable()->GetRowCount(), 2);
  EXPECT_EQ(FramedTable()->GetRow(1)->GetCount(), 1);
}

TEST_F(WordStructures, CellsTakeSpanAlignmentShadingAndLoseTheirMarginsWhenTheTextReachesTheEdge) {
  auto table = MakeTable({{100, 20}}, {{72, 100}, {172, 100}});
  auto table2 = MakeTable({{120, 20}}, {{72, 200}});
  // The second table's single cell spans the first one's two columns.
  table->AddRow(std::move(table2->FRowList[0]));
  table->FRowList[1]->FRowIndex = 1;
  // The grid has to be found anew over both rows: the cells at 72 and 172, each 100 wide, give two
  // columns, and the cell from 72 to 272 covers both.
  table->FColumns->Initialize();
  TTableCell& wide = *table->FRowList[1]->FCellList[0];
  wide.FParentRow = table->FRowList[1].get();
  wide.FAlignment.VertAlign = TVerticalAlign::vaCenter;
  wide.FBackgroundColor = 0x00FF00;
  TTableCell& full = *table->FRowList[0]->FCellList[0];
  full.FMargin.Left = 2;
  full.FContent->Add(Page.Text(u"reaching", 72, 110));  // 40 wide
  // The text takes 40 of the 41 points, and with the left margin of 2 it would need 42. Keeping
  // the margin would make Word wrap the text, so the cell is expected to give its margins up. The
  // width is changed after Initialize, so the cell narrows after the columns were set up.
  full.FCellWidth = 41;
  TWordTableItem item;
  WriteWholeTable(*table, item);
  // The text belongs to Page and is only lent to the cell, so it is taken out before the table is
  // destroyed at the end of the test.
  full.FContent->FList.clear();
  TWordMLTable& written = *FramedTable();
  const TWordMLTableCellProperties& reaching = written.GetRow(0)->GetCell(0)->FProperties;
  // A margin of 0 counts only when the cell stops using the table's margins, so both are checked.
  // The neighbour has no text that reaches its edge and keeps the table's margins.
  EXPECT_FALSE(reaching.FUseTableMargin);
  EXPECT_EQ(reaching.FLeftCellMargin.FWidth, 0);
  EXPECT_TRUE(written.GetRow(0)->GetCell(1)->FProperties.FUseTableMargin);
  const TWordMLTableCellProperties& spanned = written.GetRow(1)->GetCell(0)->FProperties;
  // The cell is as wide as the two columns it spans: 200 * 20 = 4000.
  EXPECT_EQ(spanned.FGridSpan, 2);
  EXPECT_EQ(spanned.FWidth, 4000);
  EXPECT_EQ(spanned.FVAlign, TWMLVerticalJustificationValue::wmlVerticalJustificationValue_Center);
  EXPECT_EQ(spanned.FShadingProperties.FShadingType, TWMLShadingType::wmlShadingType_Clear);
  EXPECT_EQ(spanned.FShadingProperties.FFillColor, TColor(0x00FF00));
}

// Checks how much height each row gives up for borders, and that a cell without width does not
// become a cell in Word.
TEST_F(WordStructures, RowsGiveUpTheirBorderShareAndEmptyCellsAreNoWordCells) {
  auto three = MakeTable({{100, 20}, {120, 20}, {140, 20}}, {{72, 100}}, 1, 2);
  std::vector<double> shares;
  for (const auto& row : three->FRowList) shares.push_back(RowBorderShare(*row));
  // With a top border of 1 and a bottom border of 2, a border between two rows counts half for a
  // row, an outer one whole. First row: 1 + 2/2 = 2. Middle row: 1/2 + 2/2 = 1.5. Last row: 1/2 +
  // 2 = 2.5.
  EXPECT_EQ(shares, (std::vector<double>{2, 1.5, 2.5}));
  auto single = MakeTable({{100, 20}}, {{72, 100}}, 1, 2);
  // The only row of a table gets the value of a first row, 1 + 2/2 = 2, and not the 3 that two
  // whole outer borders would make.
  EXPECT_EQ(RowBorderShare(*single->FRowList[0]), 2);

  // The middle cell has the width 0. This table is written through the output device instead of
  // WriteWholeTable, which would hand every cell to the adapter.
  auto spanned = MakeTable({{100, 20}}, {{72, 100}, {172, 0}, {172, 100}});
  TWordOutputDevice device;
  // The device has an adapter of its own, so the document and the page opened in SetUp do not
  // serve here and are opened again on this one.
  auto& adapter = static_cast<TNativeWordAdapter&>(device.GetWordAdapter());
  adapter.NewDocument();
  adapter.BeginPage();
  device.WriteTable(*spanned);
  TWordMLBody& body = *adapter.GetDocument().FDocument->FBody;
  auto* section = static_cast<TWordMLSection*>(body.GetList(body.GetCount() - 1));
  TWordMLTable* written = nullptr;
  for (int32_t i = 0; i < section->GetCount(); ++i)
    if (auto* frame = As<TWordMLPositionFrame>(section->GetList(i))) written = As<TWordMLTable>(frame->GetList(0));
  ASSERT_NE(written, nullptr);
  // Three cells go in and two come out. The table has no borders, so its row keeps its full height
  // of 20 * 20 = 400.
  EXPECT_EQ(written->GetRow(0)->GetCount(), 2);
  EXPECT_EQ(written->GetRow(0)->FProperties.FHeight, 400);
}

// A field with a value shows that value, cut to its maximum length; an empty one is filled with
// blanks so that it keeps its width on the page.
TEST_F(WordStructures, TextFieldsTakeTheirValueCutToTheirLengthOrBlanksForTheirWidth) {
  // The field is 100 points wide. At 10 points 35 blanks fit into it, at 12 points only 29. The
  // value of 60 characters is cut to 20 and stands in one text. Font sizes are written in half
  // points: 10, 12 and 9 become 20, 24 and 18.
  const struct {
    std::u16string Value;
    int32_t MaxLen;
    double FontSize;
    // The number of items in the run. Each blank is an item of its own, while a value is a single
    // one.
    size_t Texts;
    int32_t HalfPoints;
    std::u16string First;
  } cases[] = {
      {u"", -1, 10, 35, 20, u" "},
      {u"", -1, 0, 29, 24, u" "},  // automatic size: blanks measured at 12 points
      {std::u16string(60, u'x'), 20, 9, 1, 18, std::u16string(20, u'x')},
  };
  for (const auto& c : cases) {
    TTextFieldAnnotation field;
    field.FFieldProperties.FFieldType = TWidgetFieldType::wftText;
    field.FFieldProperties.FFieldName = u"name";
    field.FFieldProperties.FFieldValue = c.Value;
    field.FMaxLen = c.MaxLen;
    field.FDefaultAppearance.FontSize = c.FontSize;
    field.FDimRect = {100, 200, 200, 214};
    TWordTextFormFieldItem item;
    item.SetTextFieldAnnotation(&field);
    // The place of the field goes to its paragraph as a position frame, which is checked on the
    // paragraph and not on the field.
    item.FUseFrame = true;
    Adapter.WriteTextFormField(item);
    // Each round adds a paragraph to the same section, so the last one belongs to this case.
    TWordMLParagraph& paragraph = *All<TWordMLParagraph>(Section()).back();
    EXPECT_TRUE(paragraph.FProperties.FPositionFrame.FUseFrame);
    auto* written = As<TWordMLComplexTextField>(paragraph.GetList(paragraph.GetCount() - 1));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->FFieldname, u"name");
    auto* run = As<TWordMLRun>(written->FFieldContent.GetList(0));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(static_cast<size_t>(run->GetCount()), c.Texts) << c.FontSize;
    EXPECT_EQ(run->FProperties.FFontSize, c.HalfPoints);
    EXPECT_EQ(As<TWordMLText>(run->GetList(0))->Text, c.First);
  }
}

// The box is 12 wide and 10 high. The smaller side is taken so that the square box fits the
// rectangle: 10 points, written as 20 half points.
TEST_F(WordStructures, CheckBoxesTakeTheSmallerSideAndTheirState) {
  TButtonFieldAnnotation box;
  box.FFieldProperties.FFieldType = TWidgetFieldType::wftButton;
  box.FButtonType = TButtonFieldType::bftCheckbox;
  box.FFieldProperties.FFieldName = u"agree";
  box.FFieldProperties.FFieldValue = u"Yes";
  // The box counts as checked here with an appearance state that is the same as the value of the
  // field.
  box.FAppearanceState = u"Yes";
  box.FDimRect = {100, 200, 112, 210};
  TWordCheckBoxFormFieldItem item;
  item.SetButtonField(&box);
  item.FUseFrame = true;
  Adapter.WriteCheckBoxFormField(item);
  TWordMLParagraph& paragraph = *All<TWordMLParagraph>(Section()).back();
  auto* written = As<TWordMLCheckBoxFormField>(paragraph.GetList(paragraph.GetCount() - 1));
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->FSize, 20);
  EXPECT_FALSE(written->FUseAutoSize);
  EXPECT_TRUE(written->FChecked);
  EXPECT_EQ(paragraph.FProperties.FPositionFrame.FPositionX, 2000);
}

// A list of entries of one line each; its items and the bullets are owned by the holder.
struct TListFixture {
  // Builds the entries without any page analysis. Their base lines start 10 below ATop and lie 14
  // apart, so with ATop 100 the entries stand at 110 and 124.
  TListFixture(TWordPageBuilder& APage, TBulletType AType, double ABulletLeft, double ATextLeft, double ATop,
               int32_t AEntries, int32_t AStart = 1)
      : Page(APage) {
    Items.FBulletType = AType;
    Items.FLevelStartAt = AStart;
    // This is the left edge of the text on the page, not its distance from the bullet. The
    // distance comes from the bullet's own place: 108 - 72 = 36 points.
    Items.FListTextIndent = ATextLeft;
    for (int32_t i = 0; i < AEntries; ++i) {
      const double baseline = ATop + 10 + 14 * i;
      TListItem& entry = *Items.Add(std::make_unique<TListItem>(nullptr));
      // Every entry gets the text "1." whatever the type of the list. A test that depends on the
      // bullet's characters replaces it.
      entry.FBulletText = WordText(u"1.", ABulletLeft, baseline, Page.Font);
      entry.FListText = std::make_unique<TCustomGraphicList>();
      // The list has to free its objects because the line below is released into it and has no
      // other owner.
      entry.FListText->FFreeObjects = true;
      auto line = std::make_unique<TPdfTextLineRegion>();
      line->Add(Page.Text(u"entry", ATextLeft, baseline));
      entry.FListText->Add(line.release());
    }
  }
  TWordPageBuilder& Page;
  // Paragraphs built from these items point at them, so the fixture must outlive the paragraphs.
  TListItems Items;
};

// A paragraph holding one numbering item whose entries are one paragraph each; an entry given in
// ANested holds a nested numbering item.
std::unique_ptr<TWordParagraph> ListParagraph(TListItems& AItems, int32_t AEntries,
                                              std::unique_ptr<TWordParagraph> ANested = nullptr) {
  auto paragraph = std::make_unique<TWordParagraph>();
  auto* numbering = paragraph->AddBaseline().Add<TWordNumberingItem>();
  // Only the address is kept. The caller holds the items until the paragraph has been written.
  numbering->FListItems = &AItems;
  // The entries are paragraphs with an empty line: the tests that use them look at the levels and
  // numbers, not at the text.
  for (int32_t i = 0; i < AEntries; ++i) numbering->GetParagraphList().AddParagraph().AddBaseline();
  // The nested list goes in as one more paragraph after the plain entries. It is that paragraph's
  // numbering item which makes the level deeper.
  if (ANested) numbering->GetParagraphList().FParagraphList.push_back(std::move(ANested));
  return paragraph;
}

// A nested list is a level of the definition of the list around it, while a list written on its
// own gets a new definition, even from the same items.
TEST_F(WordStructures, ListsGetOneDefinitionWithALevelPerDepthAndTheirFormats) {
  TListFixture outer(Page, TBulletType::btUpperRoman, 72, 108, 100, 2, 3);
  TListFixture inner(Page, TBulletType::btNumbered, 108, 130, 130, 1);
  Adapter.WriteParagraph(*ListParagraph(outer.Items, 2, ListParagraph(inner.Items, 1)));
  // The inner items were already written as the second level of the first list. Here they stand at
  // the top, which makes the second definition.
  Adapter.WriteParagraph(*ListParagraph(inner.Items, 1));
  ASSERT_EQ(Definitions().GetCount(), 2);
  TWordMLListDefLevels& levels = Definitions().GetListDef(0)->FDefLevels;
  ASSERT_EQ(levels.GetCount(), 2);
  EXPECT_EQ(levels.GetLevel(0)->FNumberFormat, TWMLNumberingFormat::wmlNumberFormat_UpperRoman);
  EXPECT_EQ(levels.GetLevel(0)->FStartValue, 3);
  // The indent is counted from the page margin: the text at 108 is 36 points inside the margin of
  // 72, or 720. The first line goes back by the same 36 points to the bullet at 72, hence -720.
  EXPECT_EQ(levels.GetLevel(0)->FParagraphProperties.FIndentLeft, 720);
  EXPECT_EQ(levels.GetLevel(0)->FParagraphProperties.FIndentFirstLine, -720);
  EXPECT_EQ(levels.GetLevel(1)->FNumberFormat, TWMLNumberingFormat::wmlNumberFormat_Decimal);
  std::vector<int32_t> nesting;
  for (TWordMLParagraph* paragraph : All<TWordMLParagraph>(Section()))
    nesting.push_back(paragraph->FProperties.FListProperties.FNestingLevel);
  // The bookmark paragraph, two outer entries (the first shares the list's paragraph), the inner
  // entry, and the second list's entry.
  EXPECT_EQ(nesting, (std::vector<int32_t>{0, 0, 1, 0})) << nesting.size();
}

// Follows a bullet from the analysed list through the processing into the definition. A private
// use character has a meaning only in its own font, so it is replaced by U+2022, which other fonts
// know too.
TEST_F(WordStructures, APrivateUseBulletOfASymbolFontIsWrittenAsTheBulletCharacter) {
  TListFixture list(Page, TBulletType::btUnnumbered, 72, 90, 100, 2);
  list.Items.FBulletChar = u'\uE12C';
  // The character is set both for the list and for the text of each entry, so the result does not
  // depend on which of the two is read.
  for (const auto& entry : list.Items.FList) entry->FBulletText->FText = u"\uE12C";
  TPdfListRegion region;
  TWordParagraph paragraph;
  auto* numbering = paragraph.AddBaseline().Add<TWordNumberingItem>();
  numbering->FListItems = &list.Items;
  {
    // Works directly on the paragraph list of the numbering item, so the entries are still there
    // after this object is gone at the end of the block.
    TWordParagraphProcessingData lines(nullptr, numbering->GetParagraphList());
    lines.FBounds = {72, 100, 520, 800};
    lines.ParagraphProcessingNumbering(region, list.Items);
  }
  ASSERT_EQ(numbering->GetParagraphList().GetCount(), 2);
  // The bullet is expected as the first item of the entry's first line, ahead of its text.
  auto* bullet = dynamic_cast<TWordNumberingBulletItem*>(numbering->GetParagraphList().GetParagraph(0).GetTextline(0).GetTextLineList(0));
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->FItemCharacter, u"\u2022");
  Adapter.WriteParagraph(paragraph);
  ASSERT_EQ(Definitions().GetCount(), 1);
  // The definition takes the replaced character too; otherwise Word would draw the private use one
  // in front of every entry.
  EXPECT_EQ(Definitions().GetListDef(0)->FDefLevels.GetLevel(0)->FText, u"\u2022");
}

// Word knows nine list levels, numbered 0 to 8. Twelve nested lists must neither add levels beyond
// these nor lose the entries that lie deeper.
TEST_F(WordStructures, ListsNestedDeeperThanNineLevelsStayOnTheNinth) {
  TListFixture list(Page, TBulletType::btUnnumbered, 72, 90, 100, 1);
  std::unique_ptr<TWordParagraph> paragraph;
  // Each round wraps the paragraph of the round before, so the list is built from the inside out.
  // The first round passes an empty pointer, which leaves the innermost list without a nested one.
  for (int32_t depth = 0; depth < 12; ++depth) paragraph = ListParagraph(list.Items, 1, std::move(paragraph));
  Adapter.WriteParagraph(*paragraph);
  ASSERT_EQ(Definitions().GetCount(), 1);
  EXPECT_EQ(Definitions().GetListDef(0)->FDefLevels.GetCount(), 9);
  // Starts below every valid level, so the check also fails when no paragraph was written.
  int32_t deepest = -1;
  for (TWordMLParagraph* written : All<TWordMLParagraph>(Section()))
    deepest = std::max(deepest, written->FProperties.FListProperties.FNestingLevel);
  EXPECT_EQ(deepest, 8);
}

// A paragraph of one column section; a column width of 0 leaves that column without paragraphs.
std::unique_ptr<TWordParagraph> ColumnParagraph(const std::vector<std::pair<double, double>>& AColumns) {
  auto paragraph = std::make_unique<TWordParagraph>();
  auto* section = paragraph->AddBaseline().Add<TWordColumnSectionItem>();
  for (const auto& [width, space] : AColumns) {
    TWordColumn& column = section->AddColumn();
    column.ColumnWidth = width;
    column.ColumnSpace = space;
    // Only a column wider than 100 gets a paragraph. The column of 50 in the third case below
    // therefore stays empty although it has a width.
    if (width > 100) column.Content->AddParagraph().AddBaseline();
  }
  return paragraph;
}

// Each case must open exactly one section of its own in the body, with two columns and a single
// break between them.
TEST_F(WordStructures, ColumnSectionsAreContinuousSectionsWithTheirColumnsAndBreaks) {
  const struct {
    std::vector<std::pair<double, double>> Columns;
    bool Equal;
  } cases[] = {
      {{{218, 20}, {218, 0}}, true},
      {{{150, 20}, {286, 0}}, false},
      {{{218, 20}, {50, 0}}, false},  // the second column is empty
  };
  for (const auto& c : cases) {
    // Counted anew in each round, since the sections of the earlier rounds stay in the body.
    const int32_t before = Body().GetCount();
    Adapter.WriteParagraph(*ColumnParagraph(c.Columns));
    ASSERT_EQ(Body().GetCount(), before + 1);
    TWordMLSection& section = Section();
    EXPECT_EQ(section.FProperties.FSectionType, TWMLSectionType::wmlSectionType_Continuous);
    EXPECT_EQ(section.FProperties.FColsNum, 2);
    EXPECT_EQ(section.FProperties.FColsEqualWidth, c.Equal);
    // Equal columns share one space, kept by the section. Otherwise each column has its own, and
    // the first one's is read. Both are 20 points, or 400.
    EXPECT_EQ(c.Equal ? section.FProperties.FColsSpace : section.FProperties.FColumnList.GetColumn(0)->FColSpace, 400);
    int32_t breaks = 0;
    for (TWordMLParagraph* paragraph : All<TWordMLParagraph>(section))
      for (TWordMLRun* run : All<TWordMLRun>(*paragraph))
        for (int32_t i = 0; i < run->GetCount(); ++i)
          if (auto* brk = As<TWordMLRunContentBreak>(run->GetList(i))) breaks += brk->FBreakKind == TWMLBreakKind::wmlBreakKind_Column;
    // Two columns need one break, and it is also written when the second column is empty; without
    // it the columns would not be kept apart.
    EXPECT_EQ(breaks, 1);
    // The text after the section starts a section of its own.
    Adapter.WriteParagraph(*std::make_unique<TWordParagraph>());
  }
}

TEST_F(WordStructures, AColumnSectionReusesACurrentSectionThatHoldsNoParagraph) {
  Adapter.WriteParagraph(*ColumnParagraph({{218, 20}, {218, 0}}));
  // A text box after the columns opens the section of the text to come, its paragraph in the box.
  TWordTextboxItem box;
  box.ParagraphList.FBounds = {100, 100, 200, 150};
  box.ParagraphList.AddParagraph().AddBaseline();
  Adapter.WriteTextBox(box);
  const int32_t sections = Body().GetCount();
  // The precondition of the test: the section exists but has no paragraph of its own. The one in
  // the text box does not count, since All looks only at direct children.
  ASSERT_TRUE(All<TWordMLParagraph>(Section()).empty());
  Adapter.WriteParagraph(*ColumnParagraph({{150, 20}, {286, 0}}));
  // The number of sections stays the same while the section takes on the new columns. An
  // additional one would leave an empty section in between.
  EXPECT_EQ(Body().GetCount(), sections);
  EXPECT_EQ(Section().FProperties.FSectionType, TWMLSectionType::wmlSectionType_Continuous);
  EXPECT_FALSE(Section().FProperties.FColsEqualWidth);
}

// Word joins two tables that follow each other directly into one, so a paragraph has to stand
// between them. This holds for tables in frames and for tables in the flow.
TEST_F(WordStructures, ATableRightAfterAnotherIsKeptApartByAParagraph) {
  auto first = MakeTable({{100, 20}}, {{72, 100}});
  auto second = MakeTable({{130, 20}}, {{72, 100}});
  for (bool framed : {true, false}) {
    TWordTableItem one, two;
    one.FUseFrame = two.FUseFrame = framed;
    WriteWholeTable(*first, one);
    WriteWholeTable(*second, two);
    TWordMLSection& section = Section();
    const int32_t count = section.GetCount();
    ASSERT_GE(count, 3);
    // A framed table shows up in the section as its frame, an unframed one as the table itself.
    const TOfficeMLType table = framed ? TOfficeMLType::mltPositionFrame : TOfficeMLType::mltTable;
    EXPECT_EQ(section.GetList(count - 1)->FMLType, table);
    EXPECT_EQ(section.GetList(count - 2)->FMLType, TOfficeMLType::mltParagraph);
    EXPECT_EQ(section.GetList(count - 3)->FMLType, table);
  }
}

// Tests the step before the adapter: regions of a page are merged into the base lines of the text.
// What finds a place among them becomes a line, and the rest stays in its list or goes to another
// one.
class WordMerging : public ::testing::Test {
 protected:
  void SetUp() override { Data.FBounds = {72, 50, 520, 800}; }
  // A block of one line per base line, three words each.
  TPdfTextBlockRegion* Block(const std::vector<double>& ABaselines) {
    std::vector<TPdfTextLineRegion*> lines;
    for (double baseline : ABaselines)
      lines.push_back(Page.Line({Page.Text(u"one", 72, baseline), Page.Text(u"two", 100, baseline),
                                 Page.Text(u"three", 130, baseline)}));
    return Page.Block(lines);
  }
  // The three calls must keep this order: the items are collected, then sorted, and the base lines
  // are made from the sorted items.
  void Lines(const std::vector<double>& ABaselines) {
    Data.CollectTextLineItemInRegion(*Block(ABaselines));
    Data.SortTextLineItemsBaseLineLeft();
    Data.CreateRawBaseLines();
  }
  // The type of the first item tells what kind of line it is. The line must hold at least one
  // item.
  static TWordTextLineItemType FirstType(const TWordTextLine& ALine) {
    return ALine.GetTextLineList(0)->GetTextLineItemType();
  }

  TWordPageBuilder Page;
  // Declared after Page and therefore destroyed before it, so the regions it points to last as
  // long as it does.
  TWordParagraphProcessingData Data{nullptr};
};

TEST_F(WordMerging, AListBetweenTwoLinesBecomesANumberingLineAndAnOverlappingOneStays) {
  // The text lines are at 100 and 200. A list from 130 has its entries at 140 and 154 and fits
  // between them. From 95 the first entry is at 105, too close to the line at 100 to stand below
  // it.
  for (const auto& [top, placed] : std::vector<std::pair<double, bool>>{{130, true}, {95, false}}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    data.CollectTextLineItemInRegion(*Block({100, 200}));
    data.SortTextLineItemsBaseLineLeft();
    data.CreateRawBaseLines();
    TListFixture fixture(Page, TBulletType::btNumbered, 72, 90, top, 2);
    TPdfListRegion list;
    list.FListItems = std::make_unique<TListItems>();
    // The entries move into the list owned by the region, and the fixture keeps an empty one. Only
    // the entries are swapped, so the type of the bullets is set again.
    std::swap(list.FListItems->FList, fixture.Items.FList);
    list.FListItems->FBulletType = TBulletType::btNumbered;
    data.FNumberings.push_back(&list);
    data.MergeItemsIntoParagraph(data.FNumberings);
    // A placed list is taken out of FNumberings, and one that was not placed stays there for later
    // handling.
    EXPECT_EQ(data.FNumberings.empty(), placed) << top;
    ASSERT_EQ(data.FBaseLines.size(), placed ? 3u : 2u) << top;
    if (!placed) continue;
    ASSERT_EQ(FirstType(*data.FBaseLines[1]), TWordTextLineItemType::wordTextLineItemType_Numbering);
    auto& numbering = static_cast<TWordNumberingItem&>(*data.FBaseLines[1]->GetTextLineList(0));
    ASSERT_EQ(numbering.GetParagraphList().GetCount(), 2);
    // The first entry starts where the list starts. A space here would come on top of the one
    // before the list.
    EXPECT_EQ(numbering.GetParagraphList().GetParagraph(0).FVSpaceBefore, 0);
    EXPECT_EQ(FirstType(numbering.GetParagraphList().GetParagraph(0).GetTextline(0)),
              TWordTextLineItemType::wordTextLineItemType_NumberingItem);
  }
}

// A section is worth making only from a certain height on. Lower columns are broken up, and their
// text blocks go back among the blocks of the page.
TEST_F(WordMerging, ColumnSectionsTooLowForASectionAreNotPlaced) {
  const struct {
    double Height;
    bool Placed;
  } cases[] = {{150, true}, {80, false}};
  for (const auto& c : cases) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = {72, 50, 520, 800};
    TPdfColumnRegion columns;
    for (int32_t i = 0; i < 2; ++i) {
      auto column = std::make_unique<TColumnItem>();
      // The columns lie at 72 to 272 and 302 to 502, with a gap of 30 between them. The 50
      // characters of the first line take 50 * 4 = 200 points, the full width of the column.
      column->FLeft = 72 + 230 * i;
      column->FRight = column->FLeft + 200;
      column->FContent = std::make_unique<TCustomGraphicRegion>();
      // The text runs across the column: 4 points a character at 8 points.
      TPdfText* top = Page.Text(std::u16string(50, u'a'), column->FLeft, 110, 8);
      // The last line decides the height: the base lines run from 110 to 250 in the first case and
      // from 110 to 180 in the second.
      TPdfText* bottom = Page.Text(u"end", column->FLeft, 100 + c.Height);
      column->FContent->Add(Page.Block({Page.Line({top}), Page.Line({bottom})}));
      columns.FColumnItems.FColList.push_back(std::move(column));
    }
    data.FColumnSections.push_back(&columns);
    data.MergeItemsIntoParagraph(data.FColumnSections);
    const bool placed = data.FBaseLines.size() == 1 &&
                        FirstType(*data.FBaseLines[0]) == TWordTextLineItemType::wordTextLineItemType_ColumnSection;
    EXPECT_EQ(placed, c.Placed) << c.Height;
    // The region leaves the list in both cases. When it is not placed, the block of each column is
    // passed on to FTextBlockList, which makes two.
    EXPECT_TRUE(data.FColumnSections.empty());
    EXPECT_EQ(data.FTextBlockList.size(), c.Placed ? 0u : 2u) << c.Height;
    // The blocks belong to Page, so the columns let go of them before they are destroyed.
    for (const auto& column : columns.FColumnItems.FColList) column->FContent->FList.clear();
  }
}

// Columns from ALeft on, each AWidth wide and 20 apart, holding AContent's regions.
void AddColumns(TPdfColumnRegion& AColumns, double ALeft, double AWidth,
                const std::vector<std::vector<TCustomGraphic*>>& AContent) {
  for (const auto& content : AContent) {
    auto column = std::make_unique<TColumnItem>();
    column->FLeft = ALeft;
    column->FRight = ALeft + AWidth;
    column->FContent = std::make_unique<TCustomGraphicRegion>();
    // The regions are only lent to the column, so whoever calls this has to empty the columns
    // again.
    for (TCustomGraphic* region : content) column->FContent->Add(region);
    AColumns.FColumnItems.FColList.push_back(std::move(column));
    // With a width of 140 the columns start 160 apart, for instance at 72 and 232.
    ALeft += AWidth + 20;
  }
}

// A column of a section holds no section of its own, which Word cannot nest: the columns found within
// it, as the figures of a table beside its labels, stand as text boxes at their places. Cells side by
// side in such a column are found, to stand as text boxes too, as they are beside the flow.
TEST_F(WordMerging, WithinAColumnOfASectionColumnsAndCellsSideBySideStandAsTextBoxes) {
  // Lines 12 apart from ATop down: the cells' lines do not meet on a base line, as wrapped words.
  const auto cell = [&](const std::u16string& AWord, double ALeft, double ATop) {
    std::vector<TPdfTextLineRegion*> lines;
    // From 110 the lines run down to 290, from 113 down to 293. The two cells stay 3 points apart
    // all the way, so no line of one shares a base line with the other.
    for (double baseline = ATop; baseline < 300; baseline += 12)
      lines.push_back(Page.Line({Page.Text(AWord, ALeft, baseline)}));
    return Page.Block(lines);
  };
  TPdfTextBlockRegion* labels = cell(u"label", 72, 110);
  TPdfTextBlockRegion* first = cell(u"twelve", 232, 110);
  TPdfTextBlockRegion* second = cell(u"thirty", 392, 113);
  TPdfColumnRegion figures;
  // The inner columns lie at 232 to 372 and 392 to 532. They are made once outside the loop and
  // point to the same two blocks that the second round uses directly.
  AddColumns(figures, 232, 140, {{first}, {second}});
  for (const bool nested : {true, false}) {
    SCOPED_TRACE(nested ? "columns" : "cells");
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = {72, 50, 520, 800};
    TPdfColumnRegion columns;
    const std::vector<TCustomGraphic*> beside = nested ? std::vector<TCustomGraphic*>{&figures}
                                                       : std::vector<TCustomGraphic*>{first, second};
    AddColumns(columns, 72, 140, {{labels}, beside});
    // The second column is widened from 372 to the right bound, since the cell at 392 would
    // otherwise lie outside it.
    columns.FColumnItems.FColList[1]->FRight = 520;
    data.FColumnSections.push_back(&columns);
    data.MergeItemsIntoParagraph(data.FColumnSections);
    ASSERT_EQ(data.FBaseLines.size(), 1u);
    ASSERT_EQ(FirstType(*data.FBaseLines[0]), TWordTextLineItemType::wordTextLineItemType_ColumnSection);
    auto& section = static_cast<TWordColumnSectionItem&>(*data.FBaseLines[0]->GetTextLineList(0));
    TWordParagraphList& figuresColumn = *section.GetColumn(1).Content;
    for (const auto& paragraph : figuresColumn.FParagraphList)
      for (const auto& line : paragraph->FTextlineList)
        for (const auto& item : line->FTextItems)
          EXPECT_FALSE(item->Is(TWordTextLineItemType::wordTextLineItemType_ColumnSection));
    if (nested) {
      // The nested columns are taken apart during the merge, so their blocks are already listed
      // here, in the order of the columns.
      EXPECT_EQ(data.FTextBlockList, (std::vector<TCustomGraphic*>{first, second}));
    } else {
      // Cells that are not marked as columns are looked for only when the paragraphs are built, so
      // they must be read from the finished paragraph list and not from FTextBlockList.
      data.BuildParagraphs();
      std::vector<TCustomGraphic*> stacked;
      CollectStackedBlocks(data.GetParagraphList(), stacked);
      // Both lists are sorted by address because only the set of the blocks matters, not the order
      // in which they are collected.
      std::sort(stacked.begin(), stacked.end());
      std::vector<TCustomGraphic*> cells = {first, second};
      std::sort(cells.begin(), cells.end());
      EXPECT_EQ(stacked, cells);
    }
    // The page holds the regions.
    for (const auto& column : columns.FColumnItems.FColList) column->FContent->FList.clear();
  }
  for (const auto& column : figures.FColumnItems.FColList) column->FContent->FList.clear();
}

// Columns of the analysis meet at the middle of their gap, to within rounding; columns that overlap are none.
TEST_F(WordMerging, ColumnsSharingTheirBorderMakeASection) {
  // The first column ends at 222. A start at 221.9966 overlaps it by 0.0034, which passes as
  // rounding; 230 leaves a gap of 8, and 215 overlaps by 7 and is refused.
  const struct {
    double SecondLeft;
    bool Valid;
  } cases[] = {{221.9966, true}, {230, true}, {215, false}};
  for (const auto& c : cases) {
    TPdfColumnRegion columns;
    for (const auto& [left, right] : {std::pair<double, double>{45, 222}, {c.SecondLeft, 399}}) {
      auto column = std::make_unique<TColumnItem>();
      column->FLeft = left;
      column->FRight = right;
      column->FContent = std::make_unique<TCustomGraphicRegion>();
      // Lines from 130 to 400 make the columns tall enough, so the verdict depends on their
      // borders alone.
      column->FContent->Add(Page.Block({Page.Line({Page.Text(u"running", left, 130)}),
                                        Page.Line({Page.Text(u"text", left, 400)})}));
      columns.FColumnItems.FColList.push_back(std::move(column));
    }
    EXPECT_EQ(Data.IsValidColumnRegion(columns), c.Valid) << c.SecondLeft;
    for (const auto& column : columns.FColumnItems.FColList) column->FContent->FList.clear();
  }
}

TEST_F(WordMerging, ATableBetweenTwoLinesStandsThereInTheFlowAndAnOverlappingOneStaysFramed) {
  // The table is 80 high. From 130 it ends at 210 and fits between the lines at 100 and 250; from
  // 95 it reaches to 175 and covers the first line.
  for (const auto& [top, placed] : std::vector<std::pair<double, bool>>{{130, true}, {95, false}}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    data.CollectTextLineItemInRegion(*Block({100, 250}));
    data.SortTextLineItemsBaseLineLeft();
    data.CreateRawBaseLines();
    std::unique_ptr<TTableElement> table = MakeTable({{top, 40}, {top + 40, 40}}, {{72, 100}, {172, 100}});
    data.FTables.push_back(table.get());
    data.MergeItemsIntoParagraph(data.FTables);
    EXPECT_EQ(data.FTables.empty(), placed) << top;
    ASSERT_EQ(data.FBaseLines.size(), placed ? 3u : 2u) << top;
    if (!placed) continue;
    ASSERT_EQ(FirstType(*data.FBaseLines[1]), TWordTextLineItemType::wordTextLineItemType_Table);
    // In the flow the line gives the table its place, so no frame is used. The table that was not
    // placed stays in FTables instead.
    EXPECT_FALSE(static_cast<TWordTableItem&>(*data.FBaseLines[1]->GetTextLineList(0)).FUseFrame);
    data.BuildParagraphs();
    data.ComputeParagraphProperties();
    // The table is a paragraph of its own between the two lines, the space above it kept.
    ASSERT_EQ(data.GetParagraphList().GetCount(), 3);
    EXPECT_EQ(data.GetParagraphList().GetParagraph(1).GetCount(), 1);
    // The table starts 30 below the base line of the text above it. Part of that belongs to the
    // line itself, so the check asks only for more than 10.
    EXPECT_GT(data.GetParagraphList().GetParagraph(1).FVSpaceBefore, 10);
  }
}

// Whether two blocks are read one after the other or line by line depends on their text: running
// text on both sides makes columns, while labels or numbers on the left belong to the line beside
// them.
TEST_F(WordMerging, BlocksSideBySideAreReadAsColumnsAndLabelsBesideValuesShareTheirLines) {
  // Lines of four words, or a label or figure of its own length.
  const auto words = [&](double ALeft, double ABaseline, int ACount, int ALine) {
    std::vector<TPdfText*> texts;
    // A single text grows with its line: 3, 7, 11 and 15 characters. Such uneven short lines look
    // like labels and not like running text.
    if (ACount == 1) return Page.Line({Page.Text(std::u16string(3 + 4 * ALine, u'x'), ALeft, ABaseline)});
    for (int i = 0; i < ACount; ++i) texts.push_back(Page.Text(u"word", ALeft + 25 * i, ABaseline));
    return Page.Line(texts);
  };
  // 0 words: the left block numbers the lines of running text beside it, each number filling its narrow line.
  for (const int wordsPerLine : {4, 1, 0}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    std::vector<TPdfTextLineRegion*> left, right;
    for (int i = 0; i < 4; ++i) {
      const double baseline = 100 + 12 * i;
      left.push_back(wordsPerLine == 0 ? Page.Line({Page.Text(std::u16string(1, u'1' + i), 72, baseline)})
                                       : words(72, baseline, wordsPerLine, i));
      // The right block has four words a line in every round. It starts at 100 beside the line
      // numbers and at 320 otherwise.
      right.push_back(words(wordsPerLine == 0 ? 100 : 320, baseline, std::max(wordsPerLine, 4), 3 - i));
    }
    TPdfTextBlockRegion* first = Page.Block(left);
    TPdfTextBlockRegion* second = Page.Block(right);
    data.CollectTextLineItemInRegion(*first);
    data.CollectTextLineItemInRegion(*second);
    // The columns must be assigned before the sorting, since base lines at the same height are
    // kept apart only when their items are known to lie in different columns.
    data.AssignReadingColumns();
    data.SortTextLineItemsBaseLineLeft();
    data.CreateRawBaseLines();
    if (wordsPerLine < 4) {
      // Both blocks have the same four base lines, so the shared lines number four; read as
      // columns they would be eight.
      EXPECT_EQ(data.FBaseLines.size(), 4u) << "a label and its value, or a number and its line, share a line";
      continue;
    }
    ASSERT_EQ(data.FBaseLines.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      // The whole left column comes first, followed by the right one, although their lines lie at
      // the same heights.
      EXPECT_EQ(data.FBaseLines[i]->FBounds.Left, i < 4 ? 72 : 320) << i;
      EXPECT_EQ(data.FBaseLines[i]->FReadingColumn, i < 4 ? 0 : 1) << i;
    }
  }
}

TEST_F(WordMerging, CommentsJoinTheWordUnderTheirLeftEdgeOrMakeALineOfTheirOwn) {
  Lines({100, 200});
  TTextCommentAnnotation inLine, free;
  inLine.FContents = u"on two";
  inLine.FDimRect = {105, 95, 120, 110};
  free.FContents = u"alone";
  // The words end far to the left of 300, and the rectangle lies between the lines at 100 and 200.
  // No word is under it, so the comment becomes the middle one of three lines.
  free.FDimRect = {300, 140, 320, 160};
  Data.FComments = {&inLine, &free};
  Data.MergeItemsIntoParagraph(Data.FComments);
  EXPECT_TRUE(Data.FComments.empty());
  ASSERT_EQ(Data.FBaseLines.size(), 3u);
  EXPECT_EQ(Data.FBaseLines[0]->GetTextLineList(1)->FComment.Contents, u"on two");
  EXPECT_TRUE(Data.FBaseLines[0]->GetTextLineList(0)->FComment.Contents.empty());
  EXPECT_EQ(FirstType(*Data.FBaseLines[1]), TWordTextLineItemType::wordTextLineItemType_Comment);
  EXPECT_EQ(Data.FBaseLines[1]->GetTextLineList(0)->FComment.Contents, u"alone");
}

TEST_F(WordMerging, TextFieldsInACellJoinTheirLineBetweenTwoWordsOrOpenANewFirstLine) {
  TCellContent cell;
  // The cell must not free its content: the block belongs to Page, and the two fields are local
  // variables.
  cell.FFreeObjects = false;
  cell.Add(Block({100, 120}));
  TTextFieldAnnotation onLine, above;
  for (TTextFieldAnnotation* field : {&onLine, &above}) field->FFieldProperties.FFieldType = TWidgetFieldType::wftText;
  onLine.FDimRect = {91, 92, 99, 104};  // between "one" (72-87) and "two" (100-115), across the base line
  above.FDimRect = {72, 60, 120, 75};
  cell.Add(&onLine);
  cell.Add(&above);
  // Takes the cell through all steps from collecting the items to finished paragraphs, so the
  // result is read from the paragraph list.
  Data.ParagraphProcessingCellContent(cell);
  EXPECT_EQ(Data.FTextFormFields.size(), 1u);  // the one above is a new line but stays listed
  std::vector<TWordTextLineItemType> firstLine, secondLine;
  ASSERT_GE(Data.GetParagraphList().GetCount(), 1);
  std::vector<TWordTextLine*> lines;
  for (const auto& paragraph : Data.GetParagraphList().FParagraphList)
    for (const auto& line : paragraph->FTextlineList) lines.push_back(line.get());
  // The two text lines and the new one for the field above them. They are gathered over all
  // paragraphs, so it does not matter how the lines were grouped.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(FirstType(*lines[0]), TWordTextLineItemType::wordTextLineItemType_TextField);
  bool between = false;
  // The first and last items are left out of the search, so the field counts only with something
  // on both sides of it.
  for (int32_t i = 1; i + 1 < lines[1]->GetCount(); ++i)
    between = between || lines[1]->GetTextLineList(i)->Is(TWordTextLineItemType::wordTextLineItemType_TextField);
  EXPECT_TRUE(between);
  // The fields are declared after the cell and destroyed before it, so their pointers are removed
  // while they are still valid.
  cell.FList.clear();
}

TEST(WordAnnotations, VectorAnnotationsAreShapesAndOthersOnlyWithAnAppearance) {
  using T = TGraphicAnnotationType;
  for (T type : {T::gatLine, T::gatSquare, T::gatCircle, T::gatPolyLine, T::gatPolygon, T::gatStamp, T::gatInk, T::gat3D}) {
    // One class stands in for every type here, as the answer is expected to follow
    // FAnnotationType. The link below is checked with its own class.
    TSquareAnnotation annotation;
    annotation.FAnnotationType = type;
    EXPECT_TRUE(IsGraphicAnnotation(annotation, false)) << static_cast<int>(type);
  }
  for (T type : {T::gatTextComment, T::gatFreeText, T::gatWidget}) {
    TSquareAnnotation annotation;
    annotation.FAnnotationType = type;
    EXPECT_FALSE(IsGraphicAnnotation(annotation, false)) << static_cast<int>(type);
    EXPECT_TRUE(IsGraphicAnnotation(annotation, true)) << static_cast<int>(type);
  }
  TLinkAnnotation link;
  // A link is not drawn as a shape even when the second argument is true, unlike the three types
  // above.
  EXPECT_FALSE(IsGraphicAnnotation(link, true));
}

}  // namespace
}  // namespace vl::test
