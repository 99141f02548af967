// Form controls, comments' shapes and filter drop-downs of a sheet drawing: their records, text boxes,
// 3-D default, check box states and option button groups.
#include <gtest/gtest.h>

#include <map>

#include "UEscherRecordCaches.h"
#include "UXlsTxo.h"
#include "spreadsheet/drawing/DrawingWorkbookDouble.h"
#include "spreadsheet/drawing/SheetDrawingFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// An empty workbook whose first sheet receives the controls. Accessors fetch the sheet and drawing
// anew, so nothing here goes stale when objects are added.
struct TFormsBook {
  std::unique_ptr<TWorkbook> Workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2003);
  TSheet& Sheet() const { return *Workbook->Sheets().Get_Item(0); }
  TDrawing& Drawing() const { return Sheet().ObjectDrawing(); }
  // Adds a control from one row to the next and returns its client data record, which stays null
  // if the drawing sets none. Callers choose rows that keep the controls apart.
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
    // New objects go to the end, which is why the tests can address them by the order in which
    // they were added.
    EXPECT_EQ(index, Drawing().Get_ObjectCount() - 1);
    return client;
  }
};

const TTXO* TextOf(const TEscherClientDataRecord* client) {
  // The text box is a sibling of the client data, so the search goes through the shape container
  // they share. Null means that the shape has no text box.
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
    // Twice the object count gives rows 0, 2, 4 and so on, so no two controls overlap.
    const TEscherClientDataRecord* client = book.Add(c.Type, 2 * book.Drawing().Get_ObjectCount());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->Obj()->Get_ObjType(), uint32_t(c.Type));
    // Whatever the control, the shape itself is a host control; the kind is told by the object
    // record alone.
    EXPECT_EQ(static_cast<const TEscherSpContainerRecord*>(client->Get_Parent())->SP->Instance(), kShapeHostControl);
    if (c.ThreeD >= 0) EXPECT_EQ(client->Obj()->GetObject3D(), c.ThreeD == 1);
    const TTXO* txo = TextOf(client);
    ASSERT_EQ(txo != nullptr, c.Text);
    // The alignment is compared only where a text box exists; the 0 in the other cases is never
    // read.
    if (txo) EXPECT_EQ(txo->VAlign, c.VAlign);
  }
  // A button without text has no text box.
  EXPECT_EQ(TextOf(book.Add(TObjectType::Button, 40, TCheckboxState::Unchecked, u"")), nullptr);
}

TEST(FormControls, CheckBoxStatesAndOptionButtonGroups) {
  TFormsBook book;
  for (const TCheckboxState state : {TCheckboxState::Unchecked, TCheckboxState::Checked, TCheckboxState::Mixed})
    book.Add(TObjectType::CheckBox, 2 * book.Drawing().Get_ObjectCount(), state);
  // The states were added in the order 0 unchecked, 1 checked, 2 mixed, so the object index is
  // also the expected value.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(book.Drawing().GetCheckbox(i, u""), i);
  EXPECT_TRUE(book.Drawing().SetCheckbox(0, u"", 1));
  EXPECT_EQ(book.Drawing().GetCheckbox(0, u""), 1);

  // Three chained option buttons; the first is checked.
  std::vector<TEscherClientDataRecord*> buttons;
  // These become objects 3, 4 and 5, after the three check boxes.
  for (int32_t i = 0; i < 3; ++i) buttons.push_back(book.Add(TObjectType::OptionButton, 10 + 2 * i));
  for (int32_t i = 0; i < 3; ++i) {
    buttons[size_t(i)]->Set_IsFirstRadioButton(i == 0);
    // Each button holds the object id of the next, and the last holds 0 to end the chain.
    buttons[size_t(i)]->Set_NextRbId(i < 2 ? buttons[size_t(i) + 1]->Get_ObjId() : 0);
  }
  bool changed = false;
  int32_t position = 0;
  book.Drawing().SetRadioButton(3, u"", true, changed, position);
  // Checking object 5 must also clear object 3, which was checked just before; this works through
  // the chain set up above.
  book.Drawing().SetRadioButton(5, u"", true, changed, position);
  EXPECT_TRUE(changed);
  // Positions in a group count from 1: object 5 is the third button, and object 4 below is the
  // second.
  EXPECT_EQ(position, 3);
  EXPECT_EQ(buttons[0]->Obj()->GetCheckbox(), 0);
  EXPECT_EQ(buttons[2]->Obj()->GetCheckbox(), 1);
  EXPECT_EQ(book.Drawing().GetRbPosition(4, u""), 2);
  // A check box is no option button: nothing changes.
  book.Drawing().SetRadioButton(0, u"", true, changed, position);
  // Both outputs are written even when nothing is done, so the true and 3 of the call before do
  // not linger.
  EXPECT_FALSE(changed);
  EXPECT_EQ(position, 0);
  // Object 3 is an option button. The drawing's GetCheckbox answers 2 for it, although the object
  // record of the same button gave 0 above.
  EXPECT_EQ(book.Drawing().GetCheckbox(3, u""), 2);
}

TEST(FormControls, FilterDropDownsAndComments) {
  TFormsBook book;
  const TSheetAnchorGrid grid(book.Sheet());
  book.Add(TObjectType::CheckBox, 20);
  // Two pairs give two drop-downs, not one per column: with the check box there are three objects.
  // The pair {4, 4} ends at column 5, one past its last column.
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
  // A comment gets its text box even when its text is empty, unlike a button.
  ASSERT_NE(TextOf(comment), nullptr);
  EXPECT_TRUE(TextOf(comment)->Text.empty());
  EXPECT_EQ(comment->Obj()->Get_ObjType(), 25u);
  // The check box needs a legacy part; drop-downs and comments do not.
  EXPECT_TRUE(book.Drawing().LegacyMustBeSaved(0));
  EXPECT_FALSE(book.Drawing().LegacyMustBeSaved(1));
  EXPECT_FALSE(book.Drawing().LegacyMustBeSaved(3));
  EXPECT_TRUE(book.Drawing().Get_HasLegacy());
  // Both drop-downs go and the check box and comment stay, so 4 objects become 2.
  book.Drawing().RemoveAutoFilter();
  EXPECT_EQ(book.Drawing().Get_ObjectCount(), 2);
  // With the check box gone only the comment is left, and that needs no legacy part.
  book.Drawing().DeleteObject(0);
  EXPECT_FALSE(book.Drawing().Get_HasLegacy());
}

}  // namespace

namespace {

// Legacy shapes by id, with one control definition.
class TLegacyDouble : public ILegacyInfo {
 public:
  // The pointer is borrowed: the map keeps the shape alive. An unknown id gives null.
  TObjectProperties* LegacyProperties(int32_t legacy_id) override {
    const auto found = shapes.find(legacy_id);
    return found == shapes.end() ? nullptr : found->second.get();
  }
  // Answers for one id alone and then marks the caller's properties as ActiveX, so ShapeProperties
  // must already be set. Other ids give an empty text and leave the properties untouched.
  UnicodeString MixControlDefinition(int32_t legacy_id, TObjectProperties& properties) override {
    if (legacy_id != activex_id) return u"";
    properties.ShapeProperties->IsActiveX = true;
    return u"Forms.CommandButton.1";
  }
  IDrawingWorkbook* FormulaWorkbook() override { return formulas; }

  std::map<int32_t, IObjectPropertiesPtr> shapes;
  // The value -1 matches none of the ids used here, so no shape is ActiveX until a test sets it.
  int32_t activex_id = -1;
  TDrawingValuesWorkbookDouble workbook;
  // Formulas resolve against the own workbook by default; a test that needs defined names points
  // this at another double.
  IDrawingWorkbook* formulas = &workbook;
};

IObjectPropertiesPtr LegacyShape(TObjectType type, const UnicodeString& formula) {
  // The anchor is left null because the position comes from the DrawingML shape that refers to
  // this one.
  IObjectPropertiesPtr shape = TObjectProperties_Create(TClientAnchor::Null(), u"");
  shape->ShapeProperties = TShapeProperties_Create();
  shape->ShapeProperties->ObjectType = type;
  shape->ObjectFormula = formula;
  return shape;
}

TEST(LegacyObjects, IdsAndFormulaTextsAreReadOrGiveNothing) {
  // A valid id is a null character, the letter s and digits that fit 32 bits. Without the null,
  // without digits, with a trailing letter or with a number too large, the result is -1.
  const std::pair<const char16_t*, int32_t> ids[] = {
      {u"\0s1025", 1025}, {u"s1025", -1}, {u"\0s", -1}, {u"\0s12x", -1}, {u"\0s99999999999", -1}};
  for (const auto& [text, id] : ids)
    EXPECT_EQ(TDrawing::GetLegacyId(UnicodeString(text, std::char_traits<char16_t>::length(text + 1) + 1)), id);

  // This double knows no name MyName, so that text gives no tokens, just like a function call or a
  // range whose second corner alone names a sheet.
  TDrawingValuesWorkbookDouble workbook;
  struct TCase {
    const char16_t* Text;
    int32_t Tokens;  // -1: none
    TObjTokenKind Kind;
  } cases[] = {
      {u"=$B$3", 1, TObjTokenKind::Ref},        {u"Sheet1!A1:C3", 1, TObjTokenKind::Area3d},
      {u"A1:B2", 1, TObjTokenKind::Area},       {u"'My sheet'!D4", 1, TObjTokenKind::Ref3d},
      {u"", -1, TObjTokenKind::Ref},            {u"=SUM(A1)", -1, TObjTokenKind::Ref},
      {u"MyName", -1, TObjTokenKind::Ref},      {u"A1:Sheet2!B2", -1, TObjTokenKind::Ref},
  };
  for (const TCase& c : cases) {
    const std::optional<TObjTokenList> tokens = TDrawing::GetFmlaTokens(&workbook, c.Text);
    // An absent list counts as -1, which keeps it apart from a list with no tokens.
    EXPECT_EQ(tokens ? int32_t(tokens->Tokens().size()) : -1, c.Tokens) << StringToUTF8(c.Text);
    if (tokens && !tokens->Tokens().empty()) EXPECT_EQ(tokens->Tokens()[0].Kind, c.Kind) << StringToUTF8(c.Text);
  }
  // The equals sign is not part of the tokens, so the text comes back without it.
  EXPECT_EQ(TDrawing::GetFmlaTokens(&workbook, u"=$B$3")->ToText(&workbook), u"$B$3");
}

TEST(LegacyObjects, NamesGiveNameTokensAndMacrosRunByNamesAddedWhenMissing) {
  TDrawingWorkbookDouble book;
  // The name is found ignoring case and without the equals sign.
  const std::optional<TObjTokenList> named = TDrawing::GetFmlaTokens(&book, u"=items");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Tokens()[0].Kind, TObjTokenKind::Name);
  // The bytes are the BIFF8 name token 0x23 and the name's number, counted from 1, in four
  // little-endian bytes.
  EXPECT_EQ(named->ToBiff8(), (TBytes{0x23, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(named->Range(&book).BottomRight.CellRef(), u"Sheet2!$A$4");
  // A cell formula does not add a missing name, in contrast to the macro texts below.
  EXPECT_FALSE(TDrawing::GetFmlaTokens(&book, u"Missing"));
  EXPECT_FALSE(TDrawing::GetFmlaTokens(nullptr, u"Items"));

  struct TCase {
    const char16_t* Text;
    std::optional<TObjTokenKind> Kind;  // none: no tokens
    const char16_t* Back;               // the text the tokens give
    size_t Names;                       // the book's names afterwards
  } cases[] = {
      {u"=Module1.Run", TObjTokenKind::NameX, u"Module1.Run", 2},
      {u"module1.run", TObjTokenKind::NameX, u"Module1.Run", 2},  // found ignoring case
      {u"ITEMS", TObjTokenKind::NameX, u"Items", 2},
      {u"Sheet2!$A$1", TObjTokenKind::Ref3d, u"Sheet2!$A$1", 2},  // a macro sheet's cell
      {u"", std::nullopt, u"", 2},
      {u"=", std::nullopt, u"", 2},
      {u"two words", std::nullopt, u"", 2},
  };
  // The order of the cases matters: the first adds Module1.Run and brings the names to 2. The
  // second must find that name and give back its stored spelling, and the texts that give no
  // tokens must not add any.
  for (const TCase& c : cases) {
    const std::optional<TObjTokenList> tokens = TDrawing::GetMacroTokens(&book, c.Text);
    ASSERT_EQ(tokens.has_value(), c.Kind.has_value()) << StringToUTF8(c.Text);
    if (tokens) {
      EXPECT_EQ(tokens->Tokens()[0].Kind, *c.Kind) << StringToUTF8(c.Text);
      EXPECT_EQ(tokens->ToText(&book), c.Back);
      if (*c.Kind == TObjTokenKind::NameX) EXPECT_EQ(tokens->Tokens()[0].ExternSheet, 7);
    }
    EXPECT_EQ(book.Names.size(), c.Names) << StringToUTF8(c.Text);
  }
  EXPECT_FALSE(TDrawing::GetMacroTokens(nullptr, u"Run"));
}

TEST(LegacyObjects, LegacyControlsTakeTheirMacroInputRangeAndListSettings) {
  TFormsBook book;
  TLegacyDouble legacy;
  TDrawingWorkbookDouble names;
  // Macros, links and input ranges are now resolved in this double, which has the name Items and
  // can take new ones.
  legacy.formulas = &names;
  IObjectPropertiesPtr button = LegacyShape(TObjectType::Button, u"");
  button->Macro = u"Module1.Run";
  button->RichText = TDrawingRichString::Create(u"Go");
  IObjectPropertiesPtr list = LegacyShape(TObjectType::ListBox, u"$B$1");
  // Creates the settings when the shape has none; the combo box below may use ComboBoxProperties
  // directly once this has been called.
  TComboBoxProperties& list_settings = list->EnsureComboBoxProperties();
  list_settings.InputRange = u"Sheet2!$A$1:$A$5";
  list_settings.SelectionType = 1;
  list_settings.MultiSelection = {true, false, true};
  list->Macro = u"=Module1.Run";
  IObjectPropertiesPtr combo = LegacyShape(TObjectType::ComboBox, u"");
  combo->EnsureComboBoxProperties().InputRange = u"Items";
  combo->ComboBoxProperties->DropLines = 12;
  combo->ComboBoxProperties->Selected = 3;
  IObjectPropertiesPtr scroll = LegacyShape(TObjectType::ScrollBar, u"$C$1");
  // In order: minimum 1, maximum 50, step 2, page 5 and width 16, then the horizontal flag.
  scroll->SpinProperties = TSpinProperties{1, 50, 2, 5, 16, true};
  scroll->Macro = u"not a name";  // gives no tokens: the control comes without a macro
  IObjectPropertiesPtr activex = LegacyShape(TObjectType::Picture, u"$D$1");
  activex->EnsureComboBoxProperties().InputRange = u"$E$1:$E$3";
  // The id of the fifth shape, 1025 + 4, whose own type is Picture. MixControlDefinition turns it
  // into an ActiveX control.
  legacy.activex_id = 1029;
  const IObjectPropertiesPtr shapes[] = {button, list, combo, scroll, activex};
  const TSheetAnchorGrid grid(book.Sheet());
  // Anchors start three rows apart and are two rows high, so the controls do not touch.
  for (int32_t i = 0; i < 5; ++i) {
    legacy.shapes[1025 + i] = shapes[i];
    IObjectPropertiesPtr shape = TObjectProperties_Create(CellAnchor(2 + 3 * i, 1, 4 + 3 * i, 3), u"");
    shape->ShapeProperties = TShapeProperties_Create();
    const UnicodeString id = u"s" + IntToStr(1025 + i);
    // The leading null character is put on separately; as part of a plain literal it would end the
    // text at once.
    shape->LegacyShapeId = UnicodeString(1, u'\0') + id;
    // The shape brings the anchor and the id, while type, text, macro and settings come from the
    // legacy shape found by that id.
    book.Drawing().AddObject(*shape, nullptr, &grid, &legacy.workbook, &book.Workbook->Globals().Fonts(), &legacy);
  }
  TDrawing& drawing = book.Drawing();
  ASSERT_EQ(drawing.Get_ObjectCount(), 5);
  const auto obj = [&](int32_t i) -> const TMsObj& { return *drawing.GetDwg(i)->Obj(); };

  // One blank name serves both macros.
  EXPECT_EQ(obj(0).GetFmlaMacroXlsx(&names), u"Module1.Run");
  EXPECT_EQ(obj(1).GetFmlaMacroXlsx(&names), u"Module1.Run");
  EXPECT_EQ(names.Names.size(), 2u);
  // The text with spaces gives no tokens, so the macro is left out while the scroll bar itself is
  // still added.
  EXPECT_TRUE(obj(3).GetFmlaMacroXlsx(&names).empty());

  // Input ranges by cells and by name, with the list settings.
  EXPECT_EQ(obj(1).GetObjectInputRange(&names).BottomRight.CellRef(), u"Sheet2!$A$5");
  // The linked cell comes from ObjectFormula, separately from the input range.
  EXPECT_EQ(obj(1).GetObjectLink(&names).CellRef(), u"$B$1");
  EXPECT_EQ(obj(1).Get_SelectionType(), 1);
  // The flags of the selected lines live in the list box subrecord, so they are read there
  // directly.
  const auto* selection = dynamic_cast<const TLbsDataSubrecord*>(obj(1).Obj()->rec(ft::ftLbsData));
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->Selection, (std::vector<bool>{true, false, true}));
  // The range text keeps the name, while the cell range below resolves it to Sheet2, from $A$2 on.
  EXPECT_EQ(obj(2).GetFmlaRangeXlsx(&names), u"Items");
  EXPECT_EQ(obj(2).GetObjectInputRange(&names).TopLeft.CellRef(), u"Sheet2!$A$2");
  EXPECT_EQ(obj(2).GetDropDownLines(), 12);
  EXPECT_EQ(obj(2).GetObjectSelection(), 3);
  const TSpinProperties spin = obj(3).GetSpinProps();
  EXPECT_EQ(std::vector<int32_t>({spin.Min, spin.Max, spin.Incr, spin.Page, spin.Width}),
            (std::vector<int32_t>{1, 50, 2, 5, 16}));
  EXPECT_TRUE(spin.Horizontal);
  // The ActiveX holder's list fill comes from the input range text.
  EXPECT_TRUE(obj(4).Get_IsActiveX());
  EXPECT_EQ(obj(4).GetFmlaRangeXlsx(&names), u"$E$1:$E$3");
  EXPECT_EQ(obj(4).GetFmlaLinkXlsx(&names), u"$D$1");
}

TEST(LegacyObjects, LegacyShapesBecomeControlsActiveXHoldersAndCameraPictures) {
  TFormsBook book;
  TLegacyDouble legacy;
  // Four different offsets are set beside the rows and columns, so losing or swapping one would
  // fail the anchor comparisons below.
  const TClientAnchor anchor = CellAnchor(2, 1, 4, 3, 10, 20, 30, 40);
  IObjectPropertiesPtr check = LegacyShape(TObjectType::CheckBox, u"$A$1");
  check->CheckboxState = TCheckboxState::Checked;
  check->RichText = TDrawingRichString::Create(u"Tick");
  legacy.shapes[1025] = check;
  IObjectPropertiesPtr camera = LegacyShape(TObjectType::Picture, u"Sheet1!A1:C3");
  camera->BlipFill = std::make_shared<TBlipFill>(
      96, false, std::make_shared<TBlip>(TBlipCompression::None, SolidBmp(2, 2, 9, 9, 9), u"", u"image/bmp"),
      TNullableRelativeRect(), nullptr);
  legacy.shapes[1026] = camera;
  legacy.shapes[1027] = LegacyShape(TObjectType::Picture, u"$B$2");
  legacy.activex_id = 1027;
  legacy.shapes[1028] = LegacyShape(TObjectType::Picture, u"");  // neither camera nor ActiveX
  legacy.shapes[1029] = LegacyShape(TObjectType::Label, u"Sheet1!$C$4");

  const TSheetAnchorGrid grid(book.Sheet());
  TFontRecordList& fonts = book.Workbook->Globals().Fonts();
  // Adds a shape that carries little more than an anchor and a legacy id. Its own type is Picture
  // or CheckBox, so the label at the end shows that the legacy type wins.
  const auto add = [&](const char16_t* id, bool is_camera) {
    IObjectPropertiesPtr shape = TObjectProperties_Create(anchor, u"");
    shape->ShapeProperties = TShapeProperties_Create();
    shape->ShapeProperties->ObjectType = is_camera ? TObjectType::Picture : TObjectType::CheckBox;
    shape->IsCamera = is_camera;
    // The literal starts with a null character, so the length is measured from the second
    // character and 1 is added: 5 + 1 = 6 for s1025.
    shape->LegacyShapeId = UnicodeString(id, std::char_traits<char16_t>::length(id + 1) + 1);
    return book.Drawing().AddObject(*shape, nullptr, &grid, &legacy.workbook, &fonts, &legacy);
  };
  add(u"\0s1025", false);
  add(u"\0s1026", true);
  add(u"\0s1027", false);
  add(u"\0s1028", false);
  add(u"\0s2000", false);  // no legacy shape of that id
  add(u"\0s1029", false);
  TDrawing& drawing = book.Drawing();
  // Six shapes were offered. The one that is neither camera nor ActiveX and the one with an
  // unknown id add nothing, so the objects are 1025, 1026, 1027 and 1029 in that order.
  ASSERT_EQ(drawing.Get_ObjectCount(), 4);
  // A legacy shape is marked as loaded even when no object came of it, as with 1028.
  EXPECT_TRUE(check->AlreadyLoaded && legacy.shapes[1028]->AlreadyLoaded);

  // The check box: its anchor back where the DrawingML shape had it, its state, text and linked cell.
  const TMsObj& box = *drawing.GetDwg(0)->Obj();
  EXPECT_EQ(box.Get_ObjType(), uint16_t(TObjectType::CheckBox));
  EXPECT_EQ(box.GetCheckbox(), 1);
  EXPECT_EQ(box.GetObjectLink(&legacy.workbook).CellRef(), u"$A$1");
  EXPECT_EQ(drawing.GetObjectAnchor(0, u""), anchor);
  EXPECT_EQ(TextOf(drawing.GetDwg(0))->Text, u"Tick");
  // The camera picture shows its cells; the ActiveX holder is a host control with its linked cell.
  const TMsObj& picture = *drawing.GetDwg(1)->Obj();
  EXPECT_TRUE(picture.Get_IsCamera());
  const TObjCellRange shown = drawing.GetImageLink(1, u"", &legacy.workbook, true);
  ASSERT_TRUE(shown.HasValue);
  // The text A1:C3 names its sheet once, and the second corner must carry that sheet too.
  EXPECT_EQ(shown.BottomRight.CellRef(), u"Sheet1!C3");
  EXPECT_EQ(drawing.GetObjectAnchor(1, u""), anchor);
  const TMsObj& activex = *drawing.GetDwg(2)->Obj();
  EXPECT_TRUE(activex.Get_IsActiveX());
  EXPECT_EQ(activex.GetObjectLink(&legacy.workbook).CellRef(), u"$B$2");
  EXPECT_EQ(drawing.GetObjectProperties(2, u"", false)->ShapeType, kShapeHostControl);

  // The label's text is linked to its cell.
  const std::optional<TObjFormula> label_link = TextOf(drawing.GetDwg(3))->LinkedCell();
  ASSERT_TRUE(label_link);
  EXPECT_EQ(label_link->Tokens.ToText(&legacy.workbook), u"Sheet1!$C$4");

  // Without legacy information the shape is added as it is.
  IObjectPropertiesPtr plain = FilledShape(kShapeRectangle, anchor, 0, u"");
  // The id is valid, but no legacy source is passed to AddObject, so it is not looked up and the
  // rectangle becomes the fifth object.
  plain->LegacyShapeId = UnicodeString(u"\0s1025", 6);
  drawing.AddObject(*plain, nullptr, &grid);
  EXPECT_EQ(drawing.Get_ObjectCount(), 5);
}

}  // namespace
