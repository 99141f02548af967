// Form controls, comments' shapes and filter drop-downs of a sheet drawing, and the state of check boxes
// and option buttons.
#include <algorithm>

#include "UEscherAnchorRecords.h"
#include "UEscherOPTRecord.h"
#include "UEscherRecordCaches.h"
#include "UEscherShapeRecords.h"
#include "UXlsEscher.h"
#include "UXlsTxo.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

using TOptionsFactory = std::unique_ptr<TEscherOPTRecord> (*)(TEscherDwgGroupCache*, TEscherDwgCache*,
                                                              TEscherContainerRecord*);
using TObjFactory = std::unique_ptr<TMsObj> (*)(int32_t&, const TMsObjFlags*);

// One row tells AddFormControl how to build a kind of control: which factories make its OBJ record
// and its options, whether it gets a text box, and the vertical alignment used when no text
// properties are given.
struct TControlKind {
  TObjectType Type;
  TObjFactory Obj;
  TOptionsFactory Options;
  // When false, AddFormControl skips SetObjectText, so text passed for a list box or a spinner is
  // dropped.
  bool HasText;
  TVWbAlignment VAlign;
};

// AddLegacyObject also uses this table as its list of accepted types, so a row added here makes
// that control loadable from legacy data too.
const TControlKind kControls[] = {
    {TObjectType::CheckBox, TMsObj::CreateEmptyCheckbox, TEscherOPTRecord::CreateFromDataRadioOrCheckbox, true,
     TVWbAlignment::Center},
    {TObjectType::OptionButton, TMsObj::CreateEmptyRadioButton, TEscherOPTRecord::CreateFromDataRadioOrCheckbox, true,
     TVWbAlignment::Center},
    {TObjectType::GroupBox, TMsObj::CreateEmptyGroupBox, TEscherOPTRecord::CreateFromDataGroupBox, true,
     TVWbAlignment::Top},
    {TObjectType::Label, TMsObj::CreateEmptyLabel, TEscherOPTRecord::CreateFromDataLabel, true, TVWbAlignment::Center},
    {TObjectType::ComboBox, TMsObj::CreateEmptyComboBox, TEscherOPTRecord::CreateFromDataComboBox, false,
     TVWbAlignment::Center},
    {TObjectType::ListBox, TMsObj::CreateEmptyListBox, TEscherOPTRecord::CreateFromDataListBox, false,
     TVWbAlignment::Center},
    {TObjectType::Spinner, TMsObj::CreateEmptySpinner, TEscherOPTRecord::CreateFromDataSpinScroll, false,
     TVWbAlignment::Center},
    {TObjectType::ScrollBar, TMsObj::CreateEmptyScrollBar, TEscherOPTRecord::CreateFromDataSpinScroll, false,
     TVWbAlignment::Center},
    {TObjectType::Button, TMsObj::CreateEmptyButton, TEscherOPTRecord::CreateFromDataButton, true,
     TVWbAlignment::Center},
};

// A type without a row throws. AddFormControl calls this before it creates any record, so the
// drawing is still unchanged at that point.
const TControlKind& ControlKind(TObjectType type) {
  for (const TControlKind& kind : kControls)
    if (kind.Type == type) return kind;
  XlsMessages::ThrowException(XlsErr::xeInternalError);
}

// Lets callers test one pointer for both cases, a missing client record and a client record
// without an OBJ.
TMsObj* ObjOf(const TEscherClientDataRecord* client) { return client ? client->Obj() : nullptr; }

// These types keep the linked cell in their OBJ record. A label can have a link as well, but
// AddLegacyObject stores that one in its text box.
bool CanHandleObjLink(TObjectType type) {
  return type == TObjectType::CheckBox || type == TObjectType::OptionButton || type == TObjectType::Spinner ||
         type == TObjectType::ScrollBar || type == TObjectType::ListBox || type == TObjectType::ComboBox;
}

bool CanHandleFmlaRange(TObjectType type) { return type == TObjectType::ListBox || type == TObjectType::ComboBox; }

// The result is a view into the characters of the argument, so the string must outlive it. One
// equals sign at most is dropped: "=A1" gives "A1" and "==A1" gives "=A1".
std::u16string_view WithoutFormulaStart(const UnicodeString& text) {
  std::u16string_view body(text);
  if (!body.empty() && body.front() == u'=') body.remove_prefix(1);
  return body;
}

// A cell or an area, either one on a named sheet.
std::optional<TObjTokenList> ReferenceTokens(IDrawingWorkbook* workbook, std::u16string_view body) {
  // Finds the first colon outside single quotes, since a quoted sheet name may contain one. In
  // 'x:y'!A1:B2 the colon at index 2 is skipped because quoted is 1, and the one at index 8 splits
  // the text. A doubled quote inside a name flips the flag twice and so changes nothing.
  size_t colon = std::u16string_view::npos;
  for (size_t i = 0, quoted = 0; i < body.size() && colon == std::u16string_view::npos; ++i) {
    if (body[i] == u'\'') quoted ^= 1;
    if (body[i] == u':' && !quoted) colon = i;
  }
  TCellAddress first, last;
  // Without a colon the length is npos, so substr takes the whole text and the same line reads a
  // single cell.
  if (!first.TrySetCellRef(body.substr(0, colon))) return std::nullopt;
  if (colon == std::u16string_view::npos) return TMsObj::GetTokensFromAddress(workbook, first);
  // The second corner may not name a sheet: Sheet1!A1:B2 is accepted, Sheet1!A1:Sheet1!B2 is not.
  if (!last.TrySetCellRef(body.substr(colon + 1)) || !last.Sheet().empty()) return std::nullopt;
  // Only the first corner carries the sheet name in the text, so it is copied to give both ends of
  // the range the same sheet.
  last.Set_Sheet(first.Sheet());
  return TMsObj::GetTokensFromRange(workbook, TObjCellRange{true, first, last});
}

}  // namespace

// Builds the OBJ record and the options first, hands both to AddNewObject, and then finishes the
// shape through raw pointers kept from before the move. The client record goes out through the
// last parameter. The returned index is the last one in the drawing, so nothing else may be added
// before the return.
int32_t TDrawing::AddFormControl(const TFormControl& control, const IAnchorGrid* sheet, IWorkbookFonts& fonts,
                                 TEscherClientDataRecord*& client) {
  const TControlKind& kind = ControlKind(control.Type);
  auto container = CreateSPContainer(control.Parent);
  auto options = kind.Options(group_->GroupCache(), dwg_cache_.get(), container.get());
  // Taken before the options are moved away. The move changes the owner and not the address, so
  // the pointer stays good for the calls after AddNewObject.
  TEscherOPTRecord* added = options.get();
  TMsObjFlags flags;
  if (control.Properties) flags = ObjFlags(*control.Properties);
  std::unique_ptr<TMsObj> obj = kind.Obj(dwg_cache_->HighestObjectId, &flags);
  // Unchecked is skipped, which leaves the state the factory gave. The test does not look at the
  // control type.
  if (control.State != TCheckboxState::Unchecked) obj->SetCheckbox(static_cast<int32_t>(control.State));
  // Given properties decide this even for spinners and scroll bars. Without properties, those two
  // are 3D and the other kinds are flat.
  obj->SetObject3D(control.Properties ? control.Properties->Object3D
                                    : control.Type == TObjectType::Spinner || control.Type == TObjectType::ScrollBar);
  TNewObject object;
  object.ParentGroup = control.Parent;
  object.Receiver = control.Parent;
  if (control.Properties) {
    object.Offset = control.Properties->Offset;
    object.Extent = control.Properties->Extent;
  }
  object.Obj = std::move(obj);
  object.Options = std::move(options);
  object.Sheet = sheet;
  // A null anchor makes AddNewObject write a child anchor from Offset and Extent instead, which is
  // how a control inside a group is placed.
  object.Anchor = control.Anchor.IsNull() ? nullptr : &control.Anchor;
  object.ShapeType = kShapeHostControl;
  TEscherSpContainerRecord* shape = container.get();
  // From here on container and object are moved from; use only shape, added and client. The shape
  // record that SetShapeProps changes is created in this call, so SetShapeProps has to come after
  // it.
  client = AddNewObject(std::move(container), std::move(object));
  if (control.Properties) SetShapeProps(control.Properties->ShapeProperties.get(), *added, *shape);
  TObjectTextProperties text_properties;
  text_properties.VAlign = kind.VAlign;
  // Given text properties replace the whole set, including the alignment just taken from the
  // table. A group box then loses its Top default unless the properties repeat it.
  if (control.Properties && control.Properties->TextProperties) text_properties = *control.Properties->TextProperties;
  // A button without text gets no text box. The other kinds with text get one even when the text
  // is empty.
  if (kind.HasText && (control.Type != TObjectType::Button || control.Text.Length() > 0))
    SetObjectText(*shape, control.Text, &text_properties, fonts);
  if (control.Properties && ObjOf(client)) {
    // The combo box properties are passed on even when null, while the spin properties are
    // dereferenced and so need their own test.
    client->Obj()->SetComboProps(control.Properties->ComboBoxProperties.get());
    if (control.Properties->SpinProperties) client->Obj()->SetSpinProps(*control.Properties->SpinProperties);
  }
  // SetExtendedProps runs next and writes the name from the properties when that is not empty, so
  // that name wins over this one.
  if (!control.ShapeName.empty()) added->Set_ShapeName(control.ShapeName);
  // Passing no workbook makes SetExtendedProps leave out fill and line. The border is set by the
  // statement below instead, with its own fallback colour, and only if a workbook came in Values.
  if (control.Properties) SetExtendedProps(*control.Properties, *added, nullptr, kControlFallbackColor);
  if (control.Properties && control.Properties->ShapeBorder && control.Values)
    added->SetLineStyle(*control.Values, control.Properties->ShapeBorder, kSystemColorWindowText);
  return Get_ObjectCount() - 1;
}

// A comment's shape is built like a form control, but with no parent group, so AddNewObject puts
// it directly under the Patriarch.
TEscherClientDataRecord* TDrawing::AddNewComment(const TObjectProperties& properties, const IAnchorGrid* sheet,
                                                 IWorkbookFonts& fonts) {
  auto container = CreateSPContainer(nullptr);
  auto options = TEscherOPTRecord::CreateFromDataNote(group_->GroupCache(), dwg_cache_.get(), container.get());
  TEscherOPTRecord* added = options.get();
  const TMsObjFlags flags = ObjFlags(properties);
  TNewObject object;
  object.Obj = TMsObj::CreateEmptyNote(dwg_cache_->HighestObjectId, &flags, true);
  object.Options = std::move(options);
  object.Sheet = sheet;
  object.Anchor = properties.Anchor.IsNull() ? nullptr : &properties.Anchor;
  object.ShapeType = kShapeTextBox;
  TEscherSpContainerRecord* shape = container.get();
  TEscherClientDataRecord* client = AddNewObject(std::move(container), std::move(object));
  SetShapeProps(properties.ShapeProperties.get(), *added, *shape);
  // The container is new and has no text box yet, so the empty text creates an empty box. On a
  // shape that already had one, the same call would delete it.
  SetObjectText(*shape, TRichString(), properties.TextProperties.get(), fonts);
  SetExtendedProps(properties, *added, nullptr, kShapeFallbackColor);
  return client;
}

// Legacy objects

int32_t TDrawing::GetLegacyId(const UnicodeString& legacy_shape_id) {
  // The length is given because the prefix starts with a null character; measured as a C string it
  // would be empty. After the prefix come decimal digits, so prefix plus "1025" gives 1025. An id
  // with nothing after the prefix, or with another character there, gives -1.
  static constexpr std::u16string_view kPrefix(u"\0s", 2);
  const std::u16string_view id(legacy_shape_id);
  if (id.size() <= kPrefix.size() || id.substr(0, kPrefix.size()) != kPrefix) return -1;
  int64_t number = 0;
  for (const char16_t c : id.substr(kPrefix.size())) {
    if (c < u'0' || c > u'9') return -1;
    number = number * 10 + (c - u'0');
    // Testing after each digit keeps the 64-bit number from overflowing, however long the id is.
    // 2147483647 is accepted and 2147483648 gives -1.
    if (number > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(number);
}

// The shape decides where the object goes and the legacy entry keeps the rest, apart from the
// camera flag. A null anchor means placement by offset and extent, so those four values are copied
// in its place.
void TDrawing::MixShapeWithLegacy(const TObjectProperties& shape, TObjectProperties& legacy) {
  if (shape.Anchor.IsNull()) {
    legacy.Anchor = TClientAnchor::Null();
    legacy.Offset = shape.Offset;
    legacy.Extent = shape.Extent;
    legacy.ChildOffset = shape.ChildOffset;
    legacy.ChildExtent = shape.ChildExtent;
  } else {
    // AddLegacyObject applies Dec to a non-null anchor, so this path applies Inc first. Change the
    // two together.
    legacy.Anchor = shape.Anchor.Inc();
  }
  legacy.IsCamera = shape.IsCamera;
}

// Adds nothing when the id cannot be read or has no legacy entry. AddObject does not fall back to
// a plain shape in that case.
void TDrawing::AddFromLegacy(const TObjectProperties& properties, ILegacyInfo& legacy, TEscherContainerRecord* parent,
                             const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook, IWorkbookFonts* fonts) {
  const int32_t id = GetLegacyId(properties.LegacyShapeId);
  TObjectProperties* shape = id < 0 ? nullptr : legacy.LegacyProperties(id);
  if (!shape) return;
  // Set before the object is built, so the entry counts as loaded even if AddLegacyObject then
  // turns its type down.
  shape->AlreadyLoaded = true;
  MixShapeWithLegacy(properties, *shape);
  // Runs after the placement is mixed in, on the same entry. The class name it returns is used for
  // ActiveX objects alone.
  const UnicodeString class_name = legacy.MixControlDefinition(id, *shape);
  AddLegacyObject(*shape, class_name, parent, sheet, workbook, fonts, legacy.FormulaWorkbook());
}

// A cell or area is tried before a defined name, so text that reads as a cell is not looked up as
// a name. Without a workbook the name lookup is skipped and counts as not found.
std::optional<TObjTokenList> TDrawing::GetFmlaTokens(IDrawingWorkbook* workbook, const UnicodeString& text) {
  const std::u16string_view body = WithoutFormulaStart(text);
  if (body.empty()) return std::nullopt;
  if (std::optional<TObjTokenList> cells = ReferenceTokens(workbook, body)) return cells;
  const int32_t name = workbook ? workbook->FindName(UnicodeString(body)) : 0;
  if (name == 0) return std::nullopt;
  return TObjTokenList({TObjToken::NameRef(name)});
}

// Differs from GetFmlaTokens in two ways: it gives up at once without a workbook, and a name goes
// through AddMacroName, which also returns the sheet index that the token needs.
std::optional<TObjTokenList> TDrawing::GetMacroTokens(IDrawingWorkbook* workbook, const UnicodeString& text) {
  const std::u16string_view body = WithoutFormulaStart(text);
  if (body.empty() || !workbook) return std::nullopt;
  if (std::optional<TObjTokenList> cells = ReferenceTokens(workbook, body)) return cells;
  int32_t extern_sheet = 0;
  const int32_t name = workbook->AddMacroName(UnicodeString(body), extern_sheet);
  if (name == 0) return std::nullopt;
  return TObjTokenList({TObjToken::NameXRef(extern_sheet, name)});
}

std::optional<TObjTokenList> TDrawing::GetMacro(IDrawingWorkbook* workbook, const TImageProperties& properties) {
  return properties.Macro.empty() ? std::nullopt : GetMacroTokens(workbook, properties.Macro);
}

// Does nothing without a macro or an OBJ record. AddPicture depends on this for header pictures,
// where the client is null.
void TDrawing::AssignMacro(TEscherClientDataRecord* client, std::optional<TObjTokenList> macro) {
  if (macro && ObjOf(client)) client->Obj()->SetObjFormulaMacro(std::move(*macro));
}

// Sorts a legacy entry into an ActiveX or camera picture, or a form control from kControls. Other
// types add nothing. The entry itself is changed, as its anchor is moved here.
void TDrawing::AddLegacyObject(TObjectProperties& legacy, const UnicodeString& class_name,
                               TEscherContainerRecord* parent, const IAnchorGrid* sheet,
                               IDrawingValuesWorkbook* workbook, IWorkbookFonts* fonts,
                               IDrawingWorkbook* formulas) {
  if (!legacy.Anchor.IsNull()) legacy.Anchor = legacy.Anchor.Dec();
  const TObjectType type = legacy.ShapeProperties ? legacy.ShapeProperties->ObjectType : TObjectType::Undefined;
  // Both formulas are resolved before the type is known. One that cannot be read becomes nullopt,
  // and the object is then added without that link or range.
  const std::optional<TObjTokenList> link = GetFmlaTokens(formulas, legacy.ObjectFormula);
  const std::optional<TObjTokenList> input_range =
      legacy.ComboBoxProperties ? GetFmlaTokens(formulas, legacy.ComboBoxProperties->InputRange) : std::nullopt;
  if (type == TObjectType::Picture) {
    TPictureKind kind;
    if (legacy.ShapeProperties->IsActiveX) {
      kind.ActiveX = true;
      kind.ClassName = class_name;
      if (link) kind.LinkedCell = TObjFormula(*link);
      if (input_range) kind.ListFill = TObjFormula(*input_range);
    } else if (legacy.IsCamera && link) {
      kind.Camera = TObjFormula(*link);
    } else {
      return;
    }
    AddPictureFromBlipFill(legacy, parent, sheet, workbook, kind);
    return;
  }
  // This test keeps types without a row away from ControlKind, which would throw. A control is
  // also left out when there are no fonts, since its text needs them.
  const bool control = std::any_of(std::begin(kControls), std::end(kControls),
                                   [&](const TControlKind& kind) { return kind.Type == type; });
  if (!control || !fonts) return;
  std::optional<TObjTokenList> macro = GetMacro(formulas, legacy);
  TFormControl added;
  added.Type = type;
  added.Anchor = legacy.Anchor;
  added.Text = legacy.GetRichText(workbook);
  added.State = legacy.CheckboxState;
  added.Properties = &legacy;
  added.Parent = parent;
  added.Values = workbook;
  TEscherClientDataRecord* client = nullptr;
  AddFormControl(added, sheet, *fonts, client);
  AssignMacro(client, std::move(macro));
  TMsObj* obj = ObjOf(client);
  if (!obj) return;
  // The link, range and macro go into the OBJ record, so they have to wait until AddFormControl
  // has created it.
  if (CanHandleObjLink(type) && link) obj->SetObjFormulaLink(formulas, TCellAddress(), link);
  if (CanHandleFmlaRange(type) && input_range) obj->SetObjFormulaRange(formulas, TObjCellRange(), false, input_range);
  // A label's link belongs to its text box. The box is there even for empty text, because the
  // Label row has HasText set.
  if (type == TObjectType::Label && link)
    if (auto* box = client->Get_Parent()->FindRec<TEscherClientTextBoxRecord>())
      if (auto* txo = dynamic_cast<TTXO*>(box->Get_ClientData())) txo->SetLinkedCell(TObjFormula(*link));
}

// Adds one drop-down for each span of columns, both ends included, and leaves existing ones in
// place. For row 5 and span {2, 3} the anchor runs from row 5, column 2 to row 6, column 4, with
// zero offsets.
void TDrawing::AddAutoFilter(int32_t row, const std::vector<std::pair<int32_t, int32_t>>& spans,
                             const IAnchorGrid* sheet) {
  for (const auto& [first, last] : spans) {
    auto container = CreateSPContainer(nullptr);
    const TClientAnchor anchor =
        TClientAnchor::Create(static_cast<TWbAnchorType>(1), row, 0, first, 0, row + 1, 0, last + 1, 0);
    TNewObject object;
    object.Obj = TMsObj::CreateEmptyAutoFilter(dwg_cache_->HighestObjectId);
    object.Options = TEscherOPTRecord::CreateFromDataAutoFilter(group_->GroupCache(), dwg_cache_.get(), container.get());
    object.Sheet = sheet;
    // Points at a variable of this loop pass, which is enough because AddNewObject reads the
    // anchor before it returns.
    object.Anchor = &anchor;
    object.ShapeType = kShapeHostControl;
    AddNewObject(std::move(container), std::move(object));
  }
}

void TDrawing::RemoveAutoFilter() {
  if (!dwg_cache_->ObjCache) return;
  // Goes backwards, so removing an object does not shift the indexes still to be visited. The
  // whole root object that holds the drop-down is removed.
  for (int32_t i = Get_ObjectCount() - 1; i >= 0; --i)
    if (const TEscherClientDataRecord* client = GetDwg(i); client && client->Obj() && client->Obj()->Get_IsAutoFilter()) RemoveRoot(RootOf(i));
}

// Looks only at the records directly in the container that the path leads to. An object of another
// type gives null, so an index that points at a different control is treated as not found.
TEscherClientDataRecord* TDrawing::FindClientData(int32_t index, const UnicodeString& path, TObjectType type) const {
  const TEscherContainerRecord* container = Navigate(index, path);
  for (int32_t i = 0; container && i < container->FRecords.Get_Count(); ++i) {
    auto* client = dynamic_cast<TEscherClientDataRecord*>(container->FRecords.Get_Item(i));
    if (client && client->Obj() && client->Obj()->Get_ObjType() == static_cast<uint32_t>(type)) return client;
  }
  return nullptr;
}

// Returns 2 when the path does not lead to a check box.
int32_t TDrawing::GetCheckbox(int32_t index, const UnicodeString& path) const {
  const TMsObj* obj = ObjOf(FindClientData(index, path, TObjectType::CheckBox));
  return obj ? obj->GetCheckbox() : 2;
}

bool TDrawing::SetCheckbox(int32_t index, const UnicodeString& path, int32_t state) {
  TMsObj* obj = ObjOf(FindClientData(index, path, TObjectType::CheckBox));
  return obj && obj->SetCheckbox(state);
}

// The option buttons chained from a first-in-group button to the one given, in chain order; a chain
// that loops ends where it started again.
std::vector<TEscherClientDataRecord*> TDrawing::RadioGroup(const TEscherClientDataRecord* button) const {
  // Walks the chain of each first button in turn and returns the first chain that contains the
  // given button. A button that no chain reaches gives an empty list.
  TEscherObjCache* objects = dwg_cache_->ObjCache.get();
  for (int32_t i = 0; objects && i < objects->Get_Count(); ++i) {
    TEscherClientDataRecord* first = objects->Get_Item(i);
    if (!first->Get_IsFirstRadioButton()) continue;
    std::vector<TEscherClientDataRecord*> group;
    // A next id of 0, or one that GetObj does not find, ends the chain. The size limit and the
    // search for a repeated member both stop a chain that loops.
    for (TEscherClientDataRecord* member = first; member && int32_t(group.size()) < objects->Get_Count();
         member = member->Get_NextRbId() ? objects->GetObj(member->Get_NextRbId()) : nullptr) {
      if (std::find(group.begin(), group.end(), member) != group.end()) break;
      group.push_back(member);
    }
    if (std::find(group.begin(), group.end(), button) != group.end()) return group;
  }
  return {};
}

// Selecting a button clears the others of its group and gives its position counted from 1.
// Clearing one leaves the others alone and reports position 0. A selected button outside any chain
// is still set, with changed true and position 0.
void TDrawing::SetRadioButton(int32_t index, const UnicodeString& path, bool value, bool& changed,
                              int32_t& position) {
  changed = false;
  position = 0;
  TEscherClientDataRecord* button = FindClientData(index, path, TObjectType::OptionButton);
  if (!button) return;
  button->Obj()->SetCheckbox(value ? 1 : 0);
  changed = true;
  if (!value) return;
  const std::vector<TEscherClientDataRecord*> group = RadioGroup(button);
  for (size_t k = 0; k < group.size(); ++k) {
    if (group[k] == button) position = int32_t(k) + 1;
    else if (TMsObj* other = ObjOf(group[k])) other->SetCheckbox(0);
  }
}

// Counts from 1 in chain order, so the second button of a group gives 2. 0 means no option button
// was found or it is in no chain.
int32_t TDrawing::GetRbPosition(int32_t index, const UnicodeString& path) const {
  const TEscherClientDataRecord* button = FindClientData(index, path, TObjectType::OptionButton);
  if (!button) return 0;
  const std::vector<TEscherClientDataRecord*> group = RadioGroup(button);
  const auto at = std::find(group.begin(), group.end(), button);
  return at == group.end() ? 0 : int32_t(at - group.begin()) + 1;
}

}  // namespace vl::xls
