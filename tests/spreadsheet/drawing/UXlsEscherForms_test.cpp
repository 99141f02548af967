// Form controls, comments' shapes and filter drop-downs of a sheet drawing: their records, text boxes,
// 3-D default, check box states and option button groups.
#include <gtest/gtest.h>

#include "UEscherRecordCaches.h"
#include "UXlsTxo.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

struct TFormsBook {
  std::unique_ptr<TWorkbook> Workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
  TSheet& Sheet() const { return *Workbook->Sheets().Get_Item(0); }
  TDrawing& Drawing() const { return Sheet().ObjectDrawing(); }
  TEscherClientDataRecord* Add(TObjectType type, int32_t row, TCheckboxState state = TCheckboxState::Unchecked,
                               const UnicodeString& text = u"Text") {
    TFormControl control;
    control.Type = type;
    control.Anchor = CellAnchor(row, 1, row + 1, 3);
    control.Text = TRichString(text, {});
    control.State = state;
    const TSheetAnchorGrid grid(Sheet());
    TEscherClientDataRecord* client = nullptr;
    const int32_t index = Drawing().AddFormControl(control, &grid, Workbook->Globals().Fonts(), client);
    EXPECT_EQ(index, Drawing().Get_ObjectCount() - 1);
    return client;
  }
};

const TTXO* TextOf(const TEscherClientDataRecord* client) {
  const auto* box = client->Get_Parent()->FindRec<TEscherClientTextBoxRecord>();
  return box ? static_cast<const TTXO*>(box->Get_ClientData()) : nullptr;
}

TEST(FormControls, EachKindHasItsRecordsTextBox3DAndAlignment) {
  struct TCase {
    TObjectType Type;
    bool Text;
    int32_t ThreeD;  // -1: the kind keeps no 3-D flag
    int32_t VAlign;  // of the TXO: 1 top, 2 centre
  } cases[] = {
      {TObjectType::CheckBox, true, 0, 2},      {TObjectType::OptionButton, true, 0, 2},
      {TObjectType::GroupBox, true, 0, 1},   {TObjectType::Label, true, -1, 2},
      {TObjectType::ComboBox, false, 0, 0},     {TObjectType::ListBox, false, 0, 0},
      {TObjectType::Spinner, false, 1, 0},       {TObjectType::ScrollBar, false, 1, 0},
      {TObjectType::Button, true, -1, 2},
  };
  TFormsBook book;
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Type));
    const TEscherClientDataRecord* client = book.Add(c.Type, 2 * book.Drawing().Get_ObjectCount());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->Obj()->Get_ObjType(), uint32_t(c.Type));
    EXPECT_EQ(static_cast<const TEscherSpContainerRecord*>(client->Get_Parent())->SP->Instance(), kShapeHostControl);
    if (c.ThreeD >= 0) EXPECT_EQ(client->Obj()->GetObject3D(), c.ThreeD == 1);
    const TTXO* txo = TextOf(client);
    ASSERT_EQ(txo != nullptr, c.Text);
    if (txo) EXPECT_EQ(txo->VAlign, c.VAlign);
  }
  // A button without text has no text box.
  EXPECT_EQ(TextOf(book.Add(TObjectType::Button, 40, TCheckboxState::Unchecked, u"")), nullptr);
}

TEST(FormControls, CheckBoxStatesAndOptionButtonGroups) {
  TFormsBook book;
  for (const TCheckboxState state : {TCheckboxState::Unchecked, TCheckboxState::Checked, TCheckboxState::Mixed})
    book.Add(TObjectType::CheckBox, 2 * book.Drawing().Get_ObjectCount(), state);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(book.Drawing().GetCheckbox(i, u""), i);
  EXPECT_TRUE(book.Drawing().SetCheckbox(0, u"", 1));
  EXPECT_EQ(book.Drawing().GetCheckbox(0, u""), 1);

  // Three chained option buttons; the first is checked.
  std::vector<TEscherClientDataRecord*> buttons;
  for (int32_t i = 0; i < 3; ++i) buttons.push_back(book.Add(TObjectType::OptionButton, 10 + 2 * i));
  for (int32_t i = 0; i < 3; ++i) {
    buttons[size_t(i)]->Set_IsFirstRadioButton(i == 0);
    buttons[size_t(i)]->Set_NextRbId(i < 2 ? buttons[size_t(i) + 1]->Get_ObjId() : 0);
  }
  bool changed = false;
  int32_t position = 0;
  book.Drawing().SetRadioButton(3, u"", true, changed, position);
  book.Drawing().SetRadioButton(5, u"", true, changed, position);
  EXPECT_TRUE(changed);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(buttons[0]->Obj()->GetCheckbox(), 0);
  EXPECT_EQ(buttons[2]->Obj()->GetCheckbox(), 1);
  EXPECT_EQ(book.Drawing().GetRbPosition(4, u""), 2);
  // A check box is no option button: nothing changes.
  book.Drawing().SetRadioButton(0, u"", true, changed, position);
  EXPECT_FALSE(changed);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(book.Drawing().GetCheckbox(3, u""), 2);
}

TEST(FormControls, FilterDropDownsAndComments) {
  TFormsBook book;
  const TSheetAnchorGrid grid(book.Sheet());
  book.Add(TObjectType::CheckBox, 20);
  book.Drawing().AddAutoFilter(3, {{0, 1}, {4, 4}}, &grid);
  ASSERT_EQ(book.Drawing().Get_ObjectCount(), 3);
  for (int32_t i : {1, 2}) {
    const TClientAnchor anchor = book.Drawing().GetObjectAnchor(i, u"");
    EXPECT_EQ(anchor.Row1, 3);
    EXPECT_EQ(anchor.Row2, 4);
    EXPECT_EQ(anchor.AnchorType, TWbAnchorType(1));
  }
  EXPECT_EQ(book.Drawing().GetObjectAnchor(2, u"").Col2, 5);
  TObjectProperties note(CellAnchor(6, 2, 10, 5), u"");
  const TEscherClientDataRecord* comment = book.Drawing().AddNewComment(note, &grid, book.Workbook->Globals().Fonts());
  ASSERT_NE(TextOf(comment), nullptr);
  EXPECT_TRUE(TextOf(comment)->Text.empty());
  EXPECT_EQ(comment->Obj()->Get_ObjType(), 25u);
  // The check box needs a legacy part; drop-downs and comments do not.
  EXPECT_TRUE(book.Drawing().LegacyMustBeSaved(0));
  EXPECT_FALSE(book.Drawing().LegacyMustBeSaved(1));
  EXPECT_FALSE(book.Drawing().LegacyMustBeSaved(3));
  EXPECT_TRUE(book.Drawing().Get_HasLegacy());
  book.Drawing().RemoveAutoFilter();
  EXPECT_EQ(book.Drawing().Get_ObjectCount(), 2);
  book.Drawing().DeleteObject(0);
  EXPECT_FALSE(book.Drawing().Get_HasLegacy());
}

}  // namespace
