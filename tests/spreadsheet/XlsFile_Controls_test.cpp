// Form controls kept in step with their linked cells, object order and the rendering checks.
#include <gtest/gtest.h>

#include "KV_SysExceptions.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "UXlsEscher.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_controls_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// Checks that form controls and their linked cells follow each other in both directions, that
// objects change their order as asked, and that macros are held as workbook names. An Add call
// returns an index counted from 1 that the later workbook calls take; the drawing counts from 0,
// hence the "- 1" wherever DrawingOf is used. A control also stores a state of its own, which
// answers when the linked cell holds a value it can't use. Further checks cover which error is
// raised first when several arguments are wrong.
TClientAnchor Anchor(int32_t row) {
  return TClientAnchor::Create(TWbAnchorType::MoveAndResize, row, 0, 2, 0, row + 1, 0, 4, 0);
}

TDrawing& DrawingOf(TXlsFile& book) { return book.Workbook().Sheets().Get_Item(0)->ObjectDrawing(); }

const TCellAddress kA1 = TCellAddress::Create(1, 1);

// The box is created as Checked, so a cell value that can't decide shows up as Checked, while
// empty and false must turn it off.
TEST(XlsFileControls, CheckBoxReadsItsLinkedCellWhenTheCellDecides) {
  struct TCase {
    const char* Name;
    TCellValue Cell;
    TCheckboxState Expected;
  };
  const TCase cases[] = {
      {"#N/A is mixed", TCellValue::Create(TWbFormulaErrorValue::ErrNA), TCheckboxState::Mixed},
      {"#DIV/0! leaves the stored state", TCellValue::Create(TWbFormulaErrorValue::ErrDiv0), TCheckboxState::Checked},
      {"empty is off", TCellValue::Empty(), TCheckboxState::Unchecked},
      {"false is off", TCellValue::Create(false), TCheckboxState::Unchecked},
      {"a number is on", TCellValue::Create(3.0), TCheckboxState::Checked},
      {"a text leaves the stored state", TCellValue::Create(UnicodeString(u"abc")), TCheckboxState::Checked},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own workbook, so neither a cell value nor a stored state carries over
    // from the case before.
    auto book = NewBook();
    const TClientAnchor anchor = Anchor(3);
    const int32_t box = book->AddCheckbox(&anchor, TRichString(u"Agree"), TCheckboxState::Checked, kA1, u"Box");
    int32_t xf = 0;
    // Adding the box already writes its state to the linked cell, which therefore reads TRUE
    // before the test changes it.
    EXPECT_TRUE(book->GetCellValue(1, 1, xf).AsBoolean());
    book->SetCellValue(1, 1, c.Cell, -1);
    EXPECT_EQ(book->GetCheckboxState(box, u""), c.Expected);
  }
}

TEST(XlsFileControls, SettingAStateWritesTheLinkedCell) {
  auto book = NewBook();
  const TClientAnchor anchor = Anchor(3);
  const int32_t box = book->AddCheckbox(&anchor, TRichString(u"x"), TCheckboxState::Unchecked, kA1, u"");
  int32_t xf = 0;
  book->SetCheckboxState(box, u"", TCheckboxState::Mixed);
  // A mixed state has no boolean form, so it is written as #N/A, the same error that reads back as
  // mixed.
  EXPECT_EQ(book->GetCellValue(1, 1, xf).AsError(), TWbFormulaErrorValue::ErrNA);
  book->SetCheckboxState(box, u"", TCheckboxState::Unchecked);
  EXPECT_FALSE(book->GetCellValue(1, 1, xf).AsBoolean());
  // The state is stored in the control as well as in the cell, so the drawing must give 0,
  // unchecked, too.
  EXPECT_EQ(DrawingOf(*book).GetCheckbox(box - 1, u""), 0);
  // A link may name its sheet; a sheet that does not exist cannot be linked.
  book->SetObjectLinkedCell(box, u"", TCellAddress::Create(u"Sheet1", 2, 2, false, false));
  book->SetCellValue(2, 2, TCellValue::Create(true), -1);
  EXPECT_EQ(book->GetObjectLinkedCell(box, u"").Sheet(), u"Sheet1");
  // The stored state is still unchecked and A1 still holds FALSE, so Checked can only come from
  // the newly linked B2.
  EXPECT_EQ(book->GetCheckboxState(box, u""), TCheckboxState::Checked);
  ExpectRaised([&] { book->SetObjectLinkedCell(box, u"", TCellAddress::Create(u"Nowhere", 2, 2, false, false)); },
               static_cast<int32_t>(WbErr::feSheetNotFound), {"Nowhere"});
}

TEST(XlsFileControls, OptionButtonsFollowTheirPositionInTheGroup) {
  auto book = NewBook();
  const TClientAnchor a = Anchor(2), b = Anchor(4);
  const int32_t first = book->AddRadioButton(&a, TRichString(u"One"), u"");
  const int32_t second = book->AddRadioButton(&b, TRichString(u"Two"), u"");
  TDrawing& drawing = DrawingOf(*book);
  // The group is chained by hand: the first button carries the flag and names the object id of the
  // next one. GetRbPosition needs this chain to find that the second button is number 2.
  drawing.GetDwg(first - 1)->Set_IsFirstRadioButton(true);
  drawing.GetDwg(first - 1)->Set_NextRbId(drawing.GetDwg(second - 1)->Get_ObjId());
  book->SetObjectLinkedCell(second, u"", kA1);
  ASSERT_EQ(drawing.GetRbPosition(second - 1, u""), 2);

  // The number is cut, not rounded: 2.9 counts as 2 and selects the second button. Rounding would
  // give 3 and select neither.
  book->SetCellValue(1, 1, TCellValue::Create(2.9), -1);
  EXPECT_TRUE(book->GetRadioButtonState(second, u""));
  book->SetCellValue(1, 1, TCellValue::Create(1.0), -1);
  EXPECT_FALSE(book->GetRadioButtonState(second, u""));

  int32_t xf = 0;
  book->SetRadioButtonState(second, u"", true);
  // Switching a button on writes its position in the group to the linked cell, here 2.
  EXPECT_EQ(book->GetCellValue(1, 1, xf).AsNumber(), 2);
  book->SetRadioButtonState(second, u"", false);
  // Switching the selected button off empties the cell; it does not write 0.
  EXPECT_TRUE(book->GetCellValue(1, 1, xf).IsEmpty());
}

TEST(XlsFileControls, ListSelectionsAndSpinValuesReadNumbers) {
  auto book = NewBook();
  const TClientAnchor a = Anchor(2), b = Anchor(6);
  const TCellAddressRange input = TCellAddressRange::Create(TCellAddress::Create(5, 3), TCellAddress::Create(9, 3));
  // The final 4 is the stored selection, which is read back when the linked cell holds a text.
  const int32_t list = book->AddListBox(&a, u"List", kA1, input, 0, 4);
  const TCellAddressRange read = book->GetObjectInputRange(list, u"");
  EXPECT_EQ(read.TopLeft().CellRef(), u"C5");
  EXPECT_EQ(read.BottomRight().CellRef(), u"C9");
  struct TCase {
    TCellValue Cell;
    int32_t Expected;
  };
  // Numbers are cut to whole ones, 3.7 to 3. A negative number, or one too large for int32_t such
  // as 3e9, gives 0, as do an empty cell and an error. Only a text falls back to the stored 4.
  const TCase cases[] = {{TCellValue::Create(-3.0), 0},  {TCellValue::Create(3.7), 3},
                         {TCellValue::Create(3e9), 0},   {TCellValue::Create(UnicodeString(u"abc")), 4},
                         {TCellValue::Empty(), 0},       {TCellValue::Create(TWbFormulaErrorValue::ErrNA), 0}};
  // All cases share one list box. The text case still finds 4 after cells that read as 0 and 3, so
  // neither writing the cell nor reading the selection changes the stored value.
  for (const TCase& c : cases) {
    book->SetCellValue(1, 1, c.Cell, -1);
    EXPECT_EQ(book->GetObjectSelection(list, u""), c.Expected);
  }
  const TSpinProperties spin{1, 10, 1, 5, 0, false};
  const int32_t spinner = book->AddSpinner(&b, u"Spin", TCellAddress::Create(2, 2), spin);
  EXPECT_EQ(book->GetObjectSpinProperties(spinner, u"").Max, 10);
  book->SetObjectSpinValue(spinner, u"", 7);
  int32_t xf = 0;
  // Setting the spin value writes it to the linked cell as well as to the control.
  EXPECT_EQ(book->GetCellValue(2, 2, xf).AsNumber(), 7);
  book->SetCellValue(2, 2, TCellValue::Create(UnicodeString(u"x")), -1);
  // The text gives no number, so the 7 stored by SetObjectSpinValue answers.
  EXPECT_EQ(book->GetObjectSpinValue(spinner, u""), 7);
}

TEST(XlsFileControls, ChecksAndErrors) {
  TXlsFile closed(true);
  // The workbook has no open file either, so the missing anchor is found before that check. With a
  // real anchor the next call gets as far as feNoOpenFile.
  ExpectRaised([&] { closed.AddCheckbox(nullptr, TRichString(), TCheckboxState::Unchecked, {}, u""); },
               static_cast<int32_t>(WbErr::feParamNull), {"anchor"});
  const TClientAnchor anchor = Anchor(1);
  ExpectRaised([&] { closed.AddLabel(&anchor, TRichString(), u""); }, static_cast<int32_t>(WbErr::feNoOpenFile));
  auto book = NewBook();
  // With no objects on the sheet an index raises feParamEmptyList; once a button exists, an index
  // of 2 is feParamOutOfRange.
  ExpectRaised([&] { book->GetCheckboxState(1, u""); }, static_cast<int32_t>(WbErr::feParamEmptyList),
               {"ObjectIndex"});
  book->AddButton(&anchor, TRichString(u"Run"), u"Button 1");
  ExpectRaised([&] { book->SendForward(2); }, static_cast<int32_t>(WbErr::feParamOutOfRange), {"ObjectIndex"});
  // 1048577 is one past the last row of a sheet, 1048576.
  ExpectRaised([&] { book->RenderCells(1, 1, 1048577, 3); }, static_cast<int32_t>(WbErr::feInvalidRow), {"1048577"});
  // Both the column 0 and the row 1048577 are invalid; the column is reported, so it is checked
  // first.
  ExpectRaised([&] { book->RenderCells(1, 0, 1048577, 3); }, static_cast<int32_t>(WbErr::feInvalidColumn));
  // With valid arguments the two rendering calls end in EDudiDurException, so the errors above
  // come from argument checks made before that point.
  EXPECT_THROW(book->RenderCells(1, 1, 5, 3), EDudiDurException);
  EXPECT_THROW(book->RenderObject(1), EDudiDurException);
}

TEST(XlsFileControls, ButtonsAreNotPrintedAndObjectsReorder) {
  auto book = NewBook();
  const TClientAnchor a = Anchor(1), b = Anchor(3), c = Anchor(5);
  const int32_t button = book->AddButton(&a, TRichString(u"Run"), u"First");
  book->AddLabel(&b, TRichString(u"Second"), u"Second");
  book->AddGroupBox(&c, TRichString(u"Third"), u"Third");
  // A push button is created as not printable, unlike the label after it.
  EXPECT_FALSE(DrawingOf(*book).GetDwg(button - 1)->Obj()->Get_IsPrintable());
  EXPECT_TRUE(DrawingOf(*book).GetDwg(1)->Obj()->Get_IsPrintable());
  // Index 1 is the back and 3 the front. From First, Second, Third the calls give: SendForward(1)
  // Second, First, Third; BringToFront(1) First, Third, Second; SendToBack(3) Second, First,
  // Third; SendBack(3) Second, Third, First.
  book->SendForward(1);
  EXPECT_EQ(book->GetObjectName(2), u"First");
  EXPECT_EQ(book->GetObjectName(1), u"Second");
  book->BringToFront(1);
  EXPECT_EQ(book->GetObjectName(3), u"Second");
  book->SendToBack(3);
  EXPECT_EQ(book->GetObjectName(1), u"Second");
  book->SendBack(3);
  EXPECT_EQ(book->GetObjectName(2), u"Third");
}

TEST(XlsFileControls, MacrosAreBlankWorkbookNamesReachedThroughTheWorkbookEntry) {
  auto book = NewBook(1, TExcelFileFormat::v2003);
  // This name takes place 1, so the macro's name becomes number 2 and can be renumbered later by
  // deleting this one.
  book->SetNamedRange(TXlsNamedRange{u"Before", 0, 1, 1, 1, 1, 1});
  const TClientAnchor a = Anchor(1), b = Anchor(4);
  const int32_t button = book->AddButton(&a, TRichString(u"Run"), u"Button 1", u"Module1.Run");
  ASSERT_EQ(book->Get_NamedRangeCount(), 2);
  // Sheet index 0 means that the name belongs to the whole workbook, not to one sheet.
  EXPECT_EQ(book->GetNamedRange(2).SheetIndex, 0);
  EXPECT_TRUE(book->GetNameRecordList().Item(1).IsBlank());
  EXPECT_EQ(book->GetObjectMacro(button, u""), u"Module1.Run");
  const TReferences& references = book->Workbook().Globals().BookReferences;
  // Adding the macro leaves its reference entry at the end of the table. Both its sheet fields
  // hold the workbook level marker instead of a sheet number.
  const TExternSheetEntry& entry = references.ExternSheet(references.ExternSheetCount() - 1);
  EXPECT_EQ(entry.FirstSheet, TExternSheetEntry::kWorkbookLevel);
  EXPECT_EQ(entry.LastSheet, TExternSheetEntry::kWorkbookLevel);
  // The button's outline is the window text colour.
  EXPECT_EQ(DrawingOf(*book).GetOPT(button - 1)->GetUInt(kOptLineColor, 0), 0x08000040u);

  // A name the workbook holds is reused; a name before it going renumbers the links.
  const int32_t box = book->AddCheckbox(&b, TRichString(u"x"), TCheckboxState::Unchecked, TCellAddress::Empty(), u"");
  // Names are matched without regard to case, so no third name appears, and the macro reads back
  // in the spelling first stored, Module1.Run.
  book->SetObjectMacro(box, u"", u"module1.run");
  EXPECT_EQ(book->Get_NamedRangeCount(), 2);
  // Deleting "Before" moves Module1.Run from place 2 to place 1. The links of both controls must
  // move with it, or they would point past the end of the list.
  book->DeleteNamedRange(1);
  EXPECT_EQ(book->GetObjectMacro(button, u""), u"Module1.Run");
  EXPECT_EQ(book->GetObjectMacro(box, u""), u"Module1.Run");
  TMemoryStream saved;
  // Saving must still work with the renumbered links.
  book->Save(saved, TFileFormats::ffXls);
  EXPECT_GT(saved.GetSize(), 0);

  // A removed name takes its links along; none removes the macro.
  book->DeleteNamedRange(1);
  EXPECT_TRUE(book->GetObjectMacro(button, u"").empty());
  book->SetObjectMacro(box, u"", u"Again");
  EXPECT_EQ(book->GetObjectMacro(box, u""), u"Again");
  // std::nullopt, not an empty string, is the value used here to take the macro off the control.
  book->SetObjectMacro(box, u"", std::nullopt);
  EXPECT_TRUE(book->GetObjectMacro(box, u"").empty());
  ExpectRaised([] { TXlsFile().SetObjectMacro(1, u"", u"x"); }, static_cast<int32_t>(WbErr::feNoOpenFile));
}

}  // namespace
}  // namespace vl::xls::xlsfile_controls_test
