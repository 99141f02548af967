/*
 * Creates form controls on the active sheet, reads and changes them, and keeps them in step with
 * their linked cells. A control is reached by a 1-based object index and a path, which ControlObj
 * resolves to its TMsObj. Getters for state, selection and spin value ask the linked cell first
 * and use the control's own data when the cell does not decide; the matching setters change the
 * control and then the cell. The Add methods go through AddControl and use the index it returns to
 * attach links, ranges and macros. Stacking order and calls to the render factory follow at the
 * end.
 */
#include <cmath>
#include <optional>

#include "Autofit.h"
#include "GlobalsDrawingWorkbook.h"
#include "UEscherOPTRecord.h"
#include "UEscherShapeRecords.h"
#include "WbMessages.h"
#include "XlsFile.h"
#include "XlsxModelDrawingObjects.h"

namespace vl::xls {

namespace {

// Null when the container is null, has no client data record, or that record holds no control, so
// callers need one test only.
TMsObj* ControlObjOf(const TEscherContainerRecord* container) {
  auto* client = container ? container->FindRec<TEscherClientDataRecord>() : nullptr;
  return client ? client->Obj() : nullptr;
}

// The number a linked cell holds, when the value converts to one.
bool LinkedNumber(const TCellValue& value, double& number) {
  // Dates count as their serial number and Booleans as 1 or 0. Text and other kinds return false
  // and leave number untouched.
  if (value.IsNumber() || value.IsDateTime()) number = value.AsNumber();
  else if (value.IsBoolean()) number = value.AsBoolean() ? 1 : 0;
  else return false;
  return true;
}

// Selections and spin values: nothing for zero or less and for numbers past the 32-bit range.
int32_t LinkedPosition(double x) { return x > 0 && x < 2147483647.0 ? static_cast<int32_t>(std::trunc(x)) : 0; }

// Undecided covers a control without a link and a cell whose error is not #N/A; the control's own
// data then decides. NotAvailable is #N/A, the value SetCheckboxState writes for a mixed box.
enum class TLinkState { Undecided, Empty, NotAvailable, Value };

TLinkState ReadLink(const TXlsFile& file, int32_t index, const UnicodeString& path, TCellValue& value) {
  bool has_link = false;
  value = file.GetLinkedValue(index, path, has_link);
  // The link has to be tested before the value, because a control without a link yields an empty
  // value too and would pass for one linked to an empty cell.
  if (!has_link) return TLinkState::Undecided;
  if (value.IsEmpty()) return TLinkState::Empty;
  if (value.IsError())
    return value.AsError() == TWbFormulaErrorValue::ErrNA ? TLinkState::NotAvailable : TLinkState::Undecided;
  return TLinkState::Value;
}

// The position a linked cell gives a list or spin control; none when the control's own state decides.
std::optional<int32_t> LinkedControlPosition(const TXlsFile& file, int32_t index, const UnicodeString& path) {
  TCellValue value;
  // A linked 3.7 gives 3, and -2, an empty cell or #N/A gives 0. Text gives no position, so the
  // caller falls back on the control.
  switch (ReadLink(file, index, path, value)) {
    case TLinkState::Empty:
    case TLinkState::NotAvailable: return 0;
    case TLinkState::Value: {
      double x = 0;
      if (LinkedNumber(value, x)) return LinkedPosition(x);
      break;
    }
    case TLinkState::Undecided: break;
  }
  return std::nullopt;
}

}  // namespace

// The index is checked against the objects of the active sheet and shifted to zero-based for the
// drawing. The result is null for an object without control data, which callers have to test.
TMsObj* TXlsFile::ControlObj(int32_t index, const UnicodeString& path) const {
  TDrawing& drawing = CurrentDrawing();
  CheckRangeObjPath(path, index, 1, drawing.Get_ObjectCount(), WbParam::ObjectIndex);
  return ControlObjOf(drawing.Navigate(index - 1, path));
}

// An object that is no control is treated like a control without a link: both give an address
// without a cell.
TCellAddress TXlsFile::GetObjectLinkedCell(int32_t index, const UnicodeString& path) const {
  const TMsObj* obj = ControlObj(index, path);
  TGlobalsDrawingWorkbook workbook(workbook_->Globals());
  return obj ? obj->GetObjectLink(&workbook) : TCellAddress::Empty();
}

void TXlsFile::SetObjectLinkedCell(int32_t index, const UnicodeString& path, const TCellAddress& cell) {
  TMsObj* obj = ControlObj(index, path);
  TGlobalsDrawingWorkbook workbook(workbook_->Globals());
  if (obj) obj->SetObjFormulaLink(&workbook, cell, std::nullopt);
}

// An address without a sheet name refers to the active sheet. The callers take a result of zero or
// less as a sheet that was not found.
int32_t TXlsFile::LinkedSheet(const TCellAddress& cell) const {
  return cell.Sheet().empty() ? active_sheet_ : GetSheetIndex(cell.Sheet(), false);
}

// has_link tells an unlinked control from one linked to an empty cell, as both return an empty
// value. When the linked sheet is not found has_link stays true, so ReadLink reports Empty.
TCellValue TXlsFile::GetLinkedValue(int32_t index, const UnicodeString& path, bool& has_link) const {
  has_link = false;
  CheckOpen();
  const TCellAddress cell = GetObjectLinkedCell(index, path);
  if (cell.IsNull()) return TCellValue::Empty();
  has_link = true;
  const int32_t sheet = LinkedSheet(cell);
  if (sheet <= 0) return TCellValue::Empty();
  // GetCellValue needs a place for the format index, which is not used here.
  int32_t xf = 0;
  return GetCellValue(sheet, cell.Row(), cell.Col(), xf);
}

// With store false the cell is emptied and the value ignored. Without a link, or with a sheet that
// is not found, nothing is written.
void TXlsFile::SetLinkedValue(int32_t index, const UnicodeString& path, bool store, const TCellValue& value) {
  const TCellAddress cell = GetObjectLinkedCell(index, path);
  if (cell.IsNull()) return;
  const int32_t sheet = LinkedSheet(cell);
  if (sheet <= 0) return;
  SetCellValue(sheet, cell.Row(), cell.Col(), store ? value : TCellValue::Empty(), -1);
}

TCellAddressRange TXlsFile::GetObjectInputRange(int32_t index, const UnicodeString& path) const {
  const TMsObj* obj = ControlObj(index, path);
  TGlobalsDrawingWorkbook workbook(workbook_->Globals());
  const TObjCellRange range = obj ? obj->GetObjectInputRange(&workbook) : TObjCellRange();
  // The corners are meaningful only when HasValue is set; otherwise, and for an object without
  // control data, the result is the null range.
  return range.HasValue ? TCellAddressRange::Create(range.TopLeft, range.BottomRight) : TCellAddressRange::Null();
}

void TXlsFile::SetObjectInputRange(int32_t index, const UnicodeString& path, const TCellAddressRange& range) {
  TMsObj* obj = ControlObj(index, path);
  if (!obj) return;
  TGlobalsDrawingWorkbook workbook(workbook_->Globals());
  TObjCellRange cells;
  // HasValue is carried over with the corners, so a null range is passed on as one and not as a
  // range at the empty addresses.
  cells.HasValue = range.HasValue();
  cells.TopLeft = range.TopLeft();
  cells.BottomRight = range.BottomRight();
  obj->SetObjFormulaRange(&workbook, cells, false, std::nullopt);
}

UnicodeString TXlsFile::GetObjectMacro(int32_t index, const UnicodeString& path) const {
  const TMsObj* obj = ControlObj(index, path);
  const TGlobalsDrawingWorkbook workbook(workbook_->Globals());
  return obj ? obj->GetFmlaMacroXlsx(&workbook) : UnicodeString();
}

void TXlsFile::SetObjectMacro(int32_t index, const UnicodeString& path, const std::optional<UnicodeString>& macro) {
  CheckOpen();
  TMsObj* obj = ControlObjOf(CurrentDrawing().Navigate(index - 1, path));
  if (!obj) return;
  // No macro and an unusable one differ: nullopt passes an empty formula on to the control, while
  // a text that gives no tokens raises an error.
  if (!macro) {
    obj->SetObjFormula(ft::ftMacro, std::nullopt, false);
    return;
  }
  TGlobalsDrawingWorkbook workbook(workbook_->Globals());
  std::optional<TObjTokenList> tokens = TDrawing::GetMacroTokens(&workbook, *macro);
  // Raised before the control is touched, so it keeps its earlier macro.
  if (!tokens) XlsMessages::ThrowException(XlsErr::xeInvalidRangeName, {*macro});
  obj->SetObjFormulaMacro(std::move(*tokens));
}

TSpinProperties TXlsFile::GetObjectSpinProperties(int32_t index, const UnicodeString& path) const {
  const TMsObj* obj = ControlObj(index, path);
  // An object without control data gives default spin properties, not an error.
  return obj ? obj->GetSpinProps() : TSpinProperties();
}

void TXlsFile::SetObjectSpinProperties(int32_t index, const UnicodeString& path, const TSpinProperties& properties) {
  if (TMsObj* obj = ControlObj(index, path)) obj->SetSpinProps(properties);
}

// The linked cell outranks the stored state. TRUE or any number but 0, such as 0.5, means checked,
// FALSE, 0 or an empty cell unchecked, and #N/A mixed; text leaves the decision to the drawing.
TCheckboxState TXlsFile::GetCheckboxState(int32_t index, const UnicodeString& path) const {
  TCellValue value;
  switch (ReadLink(*this, index, path, value)) {
    case TLinkState::Empty: return TCheckboxState::Unchecked;
    case TLinkState::NotAvailable: return TCheckboxState::Mixed;
    case TLinkState::Value: {
      double number = 0;
      if (value.IsBoolean()) return value.AsBoolean() ? TCheckboxState::Checked : TCheckboxState::Unchecked;
      if (LinkedNumber(value, number)) return number != 0 ? TCheckboxState::Checked : TCheckboxState::Unchecked;
      break;
    }
    case TLinkState::Undecided: break;
  }
  return static_cast<TCheckboxState>(CurrentDrawing().GetCheckbox(index - 1, path));
}

void TXlsFile::SetCheckboxState(int32_t index, const UnicodeString& path, TCheckboxState state) {
  CheckOpen();
  CheckRangeObjPath(path, index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  // The enum is stored by its number, and GetCheckboxState casts that number back, so the values
  // of TCheckboxState must match those the drawing keeps.
  CurrentDrawing().SetCheckbox(index - 1, path, static_cast<int32_t>(state));
  TCellValue value;
  // The cell receives FALSE, TRUE or #N/A, the same values that GetCheckboxState reads back as
  // these three states.
  switch (state) {
    case TCheckboxState::Unchecked: value = TCellValue::Create(false); break;
    case TCheckboxState::Checked: value = TCellValue::Create(true); break;
    case TCheckboxState::Mixed: value = TCellValue::Create(TWbFormulaErrorValue::ErrNA); break;
  }
  SetLinkedValue(index, path, true, value);
}

// The linked cell holds the position of the chosen button, not a Boolean. This button is on when
// the number equals its own position; an empty cell or #N/A means it is off.
bool TXlsFile::GetRadioButtonState(int32_t index, const UnicodeString& path) const {
  TCellValue value;
  switch (ReadLink(*this, index, path, value)) {
    case TLinkState::Empty:
    case TLinkState::NotAvailable: return false;
    case TLinkState::Value: {
      double x = 0;
      if (!LinkedNumber(value, x)) break;
      // The fraction is cut off, so 2.9 selects the button at position 2. The bounds keep out
      // zero, negative numbers and those past the 32-bit range.
      return x > 0 && x < 2147483647.0 && std::trunc(x) == CurrentDrawing().GetRbPosition(index - 1, path);
    }
    case TLinkState::Undecided: break;
  }
  // Reached without a usable link: the button's own stored state decides, and 1 stands for
  // selected.
  const TMsObj* obj = ControlObj(index, path);
  return obj && obj->GetCheckbox() == 1;
}

void TXlsFile::SetRadioButtonState(int32_t index, const UnicodeString& path, bool selected) {
  CheckOpen();
  CheckRangeObjPath(path, index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  bool changed = false;
  int32_t position = 0;
  CurrentDrawing().SetRadioButton(index - 1, path, selected, changed, position);
  // A button already in the wanted state leaves the linked cell alone, so a value written there by
  // other means is not replaced.
  if (!changed) return;
  // Selecting stores this button's position in the linked cell. Deselecting passes store as false,
  // which empties the cell whatever the position is.
  if (selected) position = CurrentDrawing().GetRbPosition(index - 1, path);
  SetLinkedValue(index, path, selected, TCellValue::Create(static_cast<double>(position)));
}

int32_t TXlsFile::GetObjectSelection(int32_t index, const UnicodeString& path) const {
  // A linked position is final even when it is 0; the control's own selection is read only if the
  // link gives none.
  if (const std::optional<int32_t> linked = LinkedControlPosition(*this, index, path)) return *linked;
  const TMsObj* obj = ControlObj(index, path);
  return obj ? obj->GetObjectSelection() : 0;
}

void TXlsFile::SetObjectSelection(int32_t index, const UnicodeString& path, int32_t selected) {
  if (TMsObj* obj = ControlObj(index, path)) obj->SetObjectSelection(selected);
  // Cells hold numbers as doubles, so the selection is converted. The cell must be written as
  // well, because GetObjectSelection reads it before the control.
  SetLinkedValue(index, path, true, TCellValue::Create(static_cast<double>(selected)));
}

// A linked cell answers through LinkedPosition, so a negative number in it reads as 0. Only
// without a usable link does the control's own value count.
int32_t TXlsFile::GetObjectSpinValue(int32_t index, const UnicodeString& path) const {
  if (const std::optional<int32_t> linked = LinkedControlPosition(*this, index, path)) return *linked;
  TMsObj* obj = ControlObj(index, path);
  return obj ? obj->GetObjectSpinValue(false, 0) : 0;
}

void TXlsFile::SetObjectSpinValue(int32_t index, const UnicodeString& path, int32_t value) {
  if (TMsObj* obj = ControlObj(index, path)) obj->SetObjectSpinValue(value);
  // Keeps the linked cell equal to the control; otherwise GetObjectSpinValue would go on returning
  // the old number from the cell.
  SetLinkedValue(index, path, true, TCellValue::Create(static_cast<double>(value)));
}

// The control is taken by value, so its anchor can be filled in here. The caller's anchor is
// 1-based and the drawing's zero-based; the index that comes back is raised by one, so the first
// object is 1.
int32_t TXlsFile::AddControl(const TClientAnchor* anchor, TFormControl control) {
  if (!anchor) TWbMessages::ThrowException(WbErr::feParamNull, {u"anchor"});
  TSheet& sheet = CurrentSheet();
  const TSheetAnchorGrid grid(sheet);
  control.Anchor = anchor->Dec();
  TEscherClientDataRecord* client = nullptr;
  return sheet.ObjectDrawing().AddFormControl(control, &grid, workbook_->Globals().Fonts(), client) + 1;
}

int32_t TXlsFile::AddCheckbox(const TClientAnchor* anchor, const TRichString& text, TCheckboxState state,
                              const TCellAddress& linked_cell, const UnicodeString& name) {
  const int32_t index = AddControl(anchor, {TObjectType::CheckBox, {}, text, state, name});
  if (linked_cell.HasValue()) {
    // The link must be set before the state, since SetCheckboxState finds the cell to write
    // through it. The box already has its state from AddControl; the second call serves to fill
    // the cell.
    SetObjectLinkedCell(index, u"", linked_cell);
    SetCheckboxState(index, u"", state);
  }
  return index;
}

// The button starts out unselected and without a linked cell; SetObjectLinkedCell can attach one
// later through the returned index.
int32_t TXlsFile::AddRadioButton(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name) {
  return AddControl(anchor, {TObjectType::OptionButton, {}, text, TCheckboxState::Unchecked, name});
}

int32_t TXlsFile::AddGroupBox(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name) {
  return AddControl(anchor, {TObjectType::GroupBox, {}, text, TCheckboxState::Unchecked, name});
}

int32_t TXlsFile::AddLabel(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name) {
  return AddControl(anchor, {TObjectType::Label, {}, text, TCheckboxState::Unchecked, name});
}

// Shared by combo and list boxes. The selection comes after the link, so that SetObjectSelection
// reaches the linked cell as well as the control.
void TXlsFile::LinkListControl(int32_t index, const TCellAddress& linked_cell, const TCellAddressRange& input_range,
                               int32_t selected) {
  if (input_range.HasValue()) SetObjectInputRange(index, u"", input_range);
  if (!linked_cell.HasValue()) return;
  SetObjectLinkedCell(index, u"", linked_cell);
  SetObjectSelection(index, u"", selected);
}

int32_t TXlsFile::AddComboBox(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                              const TCellAddressRange& input_range, int32_t selected) {
  const int32_t index = AddControl(anchor, {TObjectType::ComboBox, {}, {}, TCheckboxState::Unchecked, name});
  LinkListControl(index, linked_cell, input_range, selected);
  return index;
}

int32_t TXlsFile::AddListBox(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                             const TCellAddressRange& input_range, int32_t selection_type, int32_t selected) {
  const int32_t index = AddControl(anchor, {TObjectType::ListBox, {}, {}, TCheckboxState::Unchecked, name});
  // The new control is looked up again by the index just returned, and its selection type is set
  // before the link and the selection.
  if (TMsObj* obj = ControlObj(index, u"")) obj->Set_SelectionType(selection_type);
  LinkListControl(index, linked_cell, input_range, selected);
  return index;
}

int32_t TXlsFile::AddButton(const TClientAnchor* anchor, const TRichString& text, const UnicodeString& name,
                            const std::optional<UnicodeString>& macro) {
  // AddControl makes the same test, but the anchor is already dereferenced here to build the
  // properties.
  if (!anchor) TWbMessages::ThrowException(WbErr::feParamNull, {u"anchor"});
  CheckOpen();
  TObjectProperties properties(anchor->Dec(), name);
  const auto outline = std::make_shared<TLineStyle>(
      std::make_shared<TSolidFill>(TDrawingColor::FromSystem(kSystemColorWindowText)));
  properties.ShapeBorder = std::make_shared<TShapeLine>(true, outline, std::nullopt, 0);
  // A button is left out when the sheet is printed, and its text is centred both ways.
  properties.Print = false;
  properties.TextProperties = std::make_unique<TObjectTextProperties>(
      TObjectTextProperties{true, THWbAlignment::Center, TVWbAlignment::Center, 0});
  const TXlsxModelDrawingValues values(*workbook_);
  // The control holds plain pointers to the two locals properties and values. They live until this
  // method returns, so the control must not be kept beyond it.
  TFormControl control{TObjectType::Button, {}, text, TCheckboxState::Unchecked, name, &properties, nullptr, &values};
  const int32_t index = AddControl(anchor, control);
  // The macro is attached last because it needs the index of the finished button. Without a macro
  // this call passes on an empty formula.
  SetObjectMacro(index, u"", macro);
  return index;
}

// Shared by spinners and scroll bars. Null spin properties leave the control's defaults, and
// linking does not write the cell.
void TXlsFile::LinkSpinControl(int32_t index, const TCellAddress& linked_cell, const TSpinProperties& spin) {
  if (!spin.IsNull()) SetObjectSpinProperties(index, u"", spin);
  if (linked_cell.HasValue()) SetObjectLinkedCell(index, u"", linked_cell);
}

int32_t TXlsFile::AddSpinner(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                             const TSpinProperties& spin) {
  const int32_t index = AddControl(anchor, {TObjectType::Spinner, {}, {}, TCheckboxState::Unchecked, name});
  LinkSpinControl(index, linked_cell, spin);
  return index;
}

int32_t TXlsFile::AddScrollBar(const TClientAnchor* anchor, const UnicodeString& name, const TCellAddress& linked_cell,
                               const TSpinProperties& spin) {
  const int32_t index = AddControl(anchor, {TObjectType::ScrollBar, {}, {}, TCheckboxState::Unchecked, name});
  LinkSpinControl(index, linked_cell, spin);
  return index;
}

// Stacking works on whole top-level objects, so there is no path. The drawing counts from 0:
// object 1 is passed as 0, as in the three methods that follow.
void TXlsFile::SendToBack(int32_t index) {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  CurrentDrawing().SendToBack(index - 1);
}

void TXlsFile::BringToFront(int32_t index) {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  CurrentDrawing().BringToFront(index - 1);
}

void TXlsFile::SendForward(int32_t index) {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  CurrentDrawing().SendForward(index - 1);
}

void TXlsFile::SendBack(int32_t index) {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  CurrentDrawing().SendBack(index - 1);
}

void TXlsFile::RenderObject(int32_t index) {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  RenderFactory().RenderObject();
}

// Both corners are checked against the limits of a sheet first, so a bad address raises its own
// error before the render factory is asked for.
void TXlsFile::RenderCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
  CheckOpen();
  TWbConsts::CheckRow(row1);
  TWbConsts::CheckCol(col1);
  TWbConsts::CheckRow(row2);
  TWbConsts::CheckCol(col2);
  RenderFactory().RenderCells();
}

void TXlsFile::CellRangeDimensions(int32_t, int32_t, int32_t, int32_t) { RenderFactory().CalcCellRangeSize(); }

// An index outside 1 to the object count is refused before the render factory is reached.
void TXlsFile::RenderObjectAsSVG(int32_t index) {
  CheckRange(index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  RenderFactory().RenderObjectAsSVG();
}

}  // namespace vl::xls
