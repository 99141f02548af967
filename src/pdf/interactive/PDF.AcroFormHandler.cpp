/*
 * Works on the interactive form of one PDF document: finds, adds, names, orders, removes and
 * prunes fields, applies values from widgets, resets and form data files, and keeps the form's
 * font resources. State lives in the PDF dictionaries themselves, so queries walk /Fields and
 * /Kids afresh instead of keeping an index; what is held beside them is mainly the current radio
 * group and a flag for the default resources. Queries go through ExistingForm, while edits that
 * need a form go through GetAcroFormDictionary, which creates one. Value changes usually run from
 * a widget up to its named field, write /V there, and then fire events down to the widgets. The
 * handler reaches the document through a factory registered at the end.
 */
#include "pdf/interactive/PDF.AcroFormHandler.h"

#include <algorithm>
#include <unordered_set>

#include "fonts/Font.System.h"
#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/fonts/PDF.Font.Simple.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "pdf/fonts/PDF.StandardFonts.h"
#include "pdf/interactive/FDFDocument.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Bounds the recursion as well as the climbs along /Parent, so a very deep tree ends the walk
// instead of exhausting the stack. Walks that also pass arrays through the guard, such as
// TerminalFieldCount and ResetForm, spend two steps for each level of fields.
constexpr int32_t kMaxFieldDepth = 1001;

// Masks for /Ff, where the PDF standard counts bit positions from 1: radio is position 16, hence 1
// << 15 = 32768. Some positions mean different things for different field types, so test /FT
// before the type-specific bits.
constexpr int32_t kFfReadOnly = 1;
constexpr int32_t kFfNoExport = 4;
constexpr int32_t kFfPassword = 8192;
constexpr int32_t kFfNoToggleToOff = 16384;
constexpr int32_t kFfRadio = 32768;
constexpr int32_t kFfPushButton = 65536;
constexpr int32_t kFfCombo = 131072;
constexpr int32_t kFfFileSelect = 1048576;
constexpr int32_t kFfRichText = 33554432;

// Dictionaries met once each, to a bounded depth.
class TTreeGuard {
 public:
  // The depth is tested before the insert, so an object refused for its depth is not marked as
  // seen. Null gives false, which lets loops climb /Parent until the guard stops them. A second
  // visit also gives false, and that is what ends a cycle. Use a new guard for each independent
  // walk.
  bool Enter(const TPdfBaseObject* AObject, int32_t ADepth) {
    return AObject && ADepth <= kMaxFieldDepth && FSeen.insert(AObject).second;
  }

 private:
  std::unordered_set<const TPdfBaseObject*> FSeen;
};

// A null dictionary and a missing key both give empty text. Callers that must tell a missing /T
// from an empty one ask ContainsKey instead.
UnicodeString TextOf(TPdfDictionary* ADictionary, std::u16string_view AKey) {
  UnicodeString text;
  if (ADictionary) ADictionary->LookupUnicodeString(AKey, text);
  return text;
}

// Builds full names one level at a time: "Address" and "City" give "Address.City". An empty part
// adds no dot, so a widget without /T keeps the full name of its field.
UnicodeString JoinName(const UnicodeString& AParent, const UnicodeString& AOwn) {
  if (AParent.empty()) return AOwn;
  return AOwn.empty() ? AParent : AParent + u"." + AOwn;
}

// Whether the fields below one with the full name AName can carry the full name AFull.
bool LeadsTo(const UnicodeString& AName, const UnicodeString& AFull) {
  // The dot test keeps a mere common prefix from matching: for "ab.c" the name "ab" leads on, but
  // "a" does not, because the character at index 1 is "b". The size test comes first so that the
  // index stays in range. An empty name rules nothing out.
  return AName.empty() || (AFull.size() > AName.size() && AFull[AName.size()] == u'.' &&
                           AFull.compare(0, AName.size(), AName) == 0);
}

bool IsWidget(TPdfDictionary* ADictionary) {
  UnicodeString subtype;
  return ADictionary && ADictionary->LookupName(u"Subtype", subtype) && subtype == u"Widget";
}

TPdfDictionary* ParentOf(TPdfDictionary* ADictionary) {
  return ADictionary ? AsDictionary(ADictionary->LookupAndResolve(u"Parent")) : nullptr;
}

// /FT may stand on an ancestor, so the lookup follows /Parent. Empty text means that no type was
// found on the way, or that the dictionary is null.
UnicodeString InheritedFT(TPdfDictionary* ADictionary) {
  UnicodeString type;
  if (ADictionary) ADictionary->LookupNameInheritable(u"FT", u"Parent", type);
  return type;
}

// Gives the flags in effect, from the dictionary or an ancestor. Zero stands both for no flags and
// for no /Ff anywhere.
int32_t InheritedFf(TPdfDictionary* ADictionary) {
  return ADictionary ? ADictionary->LookupIntegerInheritableDef(u"Ff", u"Parent", 0) : 0;
}

// The first key of /AP /N that is not "Off"; empty when none.
UnicodeString OnState(TPdfDictionary* AWidget) {
  TPdfDictionary* appearance = AWidget ? AWidget->LookupDictionary(u"AP") : nullptr;
  TPdfDictionary* normal = appearance ? appearance->LookupDictionary(u"N") : nullptr;
  if (!normal) return {};
  for (const auto& [key, value] : normal->GetDictionary())
    if (key != u"Off") return key;
  return {};
}

// The widget must not be null here, unlike in OnState. A state without an entry in /AP /N has no
// normal appearance to show, which is why the check box and radio code ask before setting /AS.
bool HasNormalState(TPdfDictionary* AWidget, const UnicodeString& AState) {
  TPdfDictionary* appearance = AWidget->LookupDictionary(u"AP");
  TPdfDictionary* normal = appearance ? appearance->LookupDictionary(u"N") : nullptr;
  return normal && normal->ContainsKey(AState);
}

// Visits direct kids only and skips entries that do not resolve to dictionaries; a null field or a
// missing /Kids visits nothing. Walks that go deeper recurse from the visitor and bring their own
// guard.
void ForEachKid(TPdfDictionary* AField, const std::function<void(TPdfDictionary*)>& AVisit) {
  TPdfArray* kids = AField ? AField->LookupArray(u"Kids") : nullptr;
  for (int32_t i = 0; kids && i < kids->GetCount(); ++i)
    if (TPdfDictionary* kid = AsDictionary(kids->GetResolvedItem(i))) AVisit(kid);
}

std::vector<TPdfDictionary*> DictionariesOf(TPdfArray* AArray) {
  std::vector<TPdfDictionary*> items;
  for (int32_t i = 0; AArray && i < AArray->GetCount(); ++i)
    if (TPdfDictionary* item = AsDictionary(AArray->GetResolvedItem(i))) items.push_back(item);
  return items;
}

// The entries of /Fields, each replaced by its topmost named ancestor where a file lists a kid
// there instead of its field; each once.
std::vector<TPdfDictionary*> TopFields(TPdfArray* AFields) {
  std::vector<TPdfDictionary*> tops;
  std::unordered_set<TPdfDictionary*> listed;
  for (TPdfDictionary* field : DictionariesOf(AFields)) {
    // The guard is new for each entry because entries may share ancestors. If two kids of "Group"
    // are listed, both have to climb to "Group", and a shared guard would stop the second climb
    // early. The set of listed tops then keeps "Group" from appearing twice.
    TTreeGuard guard;
    TPdfDictionary* top = field;
    for (int32_t depth = 0; guard.Enter(top, depth) && ParentOf(top) && ParentOf(top)->ContainsKey(u"T"); ++depth)
      top = ParentOf(top);
    if (listed.insert(top).second) tops.push_back(top);
  }
  return tops;
}

void SetState(TPdfDictionary* AWidget, const UnicodeString& AState) {
  AWidget->AddName(u"AS", AState);
  AWidget->SetModified(true);
}

// Compares the reference itself, so callers must pass the raw element from GetItem. A resolved
// dictionary or a direct one never matches.
bool SameID(TPdfBaseObject* AElement, int32_t AObjectID, int32_t AGenerationID) {
  auto* reference = dynamic_cast<TPdfReference*>(AElement);
  return reference && reference->GetObjectID() == AObjectID && reference->GetGenerationID() == AGenerationID;
}

}  // namespace

// Looks up the form without creating it, so that a mere query does not add an /AcroForm to a
// document that has none. The result is null without a document, a catalog or a form.
TPdfDictionary* TPdfAcroFormHandler::ExistingForm() const {
  TPdfCatalog* catalog = FDocument ? FDocument->GetCatalog() : nullptr;
  return catalog ? catalog->GetAcroForm() : nullptr;
}

void TPdfAcroFormHandler::MarkStoreModified() {
  if (FDocument && FDocument->GetPdfObjectManager()) FDocument->GetPdfObjectManager()->SetModified();
}

// Returns the form, creating what is absent: the dictionary as an indirect object, an empty
// /Fields, and the default appearance with its two fonts. Calling it can therefore modify the
// document. It gives null only when there is no document or catalog.
TPdfDictionary* TPdfAcroFormHandler::GetAcroFormDictionary() {
  TPdfCatalog* catalog = FDocument ? FDocument->GetCatalog() : nullptr;
  if (!catalog) return nullptr;
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  TPdfDictionary* form = catalog->GetAcroForm();
  if (!form) {
    auto made = std::make_unique<TPdfDictionary>();
    form = made.get();
    // The object manager takes over the released dictionary, and the catalog holds just a
    // reference to it.
    catalog->Add(u"AcroForm", manager->AddObjectRef(made.release()));
    catalog->SetModified(true);
    MarkStoreModified();
    // From here on the form is the one the catalog hands out, so later steps work on the same
    // object that other callers will see.
    form = catalog->GetAcroForm();
  }
  if (!form->LookupArray(u"Fields")) {
    form->Add(u"Fields", std::make_unique<TPdfArray>());
    form->SetModified(true);
    MarkStoreModified();
  }
  UnicodeString appearance;
  // An existing /DA ends the setup, and /DR is then left as it is. The fonts below are added only
  // together with the default appearance that names /Helv.
  if (form->LookupString(u"DA", appearance)) return form;
  form->AddString(u"DA", u"/Helv 0 Tf 0 g");
  TPdfDictionary* resources = form->LookupDictionary(u"DR");
  if (!resources) resources = form->AddDictionary(u"DR");
  TPdfDictionary* fonts = resources->LookupDictionary(u"Font");
  if (!fonts) fonts = resources->AddDictionary(u"Font");
  // Each font is tested on its own, so a document that already has an entry under one of these
  // names keeps it and gains just the other.
  if (!fonts->ContainsKey(u"Helv")) {
    auto helv = std::make_unique<TPdfDictionary>();
    helv->AddName(u"Type", u"Font");
    helv->AddName(u"BaseFont", u"Helvetica");
    helv->AddName(u"Subtype", u"Type1");
    helv->AddName(u"Encoding", u"WinAnsiEncoding");
    helv->AddInteger(u"Ascent", 770);
    helv->AddInteger(u"Descent", -230);
    fonts->Add(u"Helv", manager->AddObjectRef(helv.release()));
  }
  if (!fonts->ContainsKey(u"ZaDb")) {
    auto zadb = std::make_unique<TPdfDictionary>();
    zadb->AddName(u"Type", u"Font");
    zadb->AddName(u"BaseFont", u"ZapfDingbats");
    zadb->AddName(u"Subtype", u"Type1");
    fonts->Add(u"ZaDb", manager->AddObjectRef(zadb.release()));
  }
  form->SetModified(true);
  return form;
}

// Counts the leaves of the tree, meaning dictionaries with neither /Fields nor /Kids. Widgets
// below a field count one by one, so a radio group with three buttons adds 3 and not 1.
int32_t TPdfAcroFormHandler::TerminalFieldCount() {
  TPdfDictionary* form = FDocument && FDocument->GetIsOpen() ? ExistingForm() : nullptr;
  if (!form || form->GetCount() == 0) return 0;
  int32_t count = 0;
  TTreeGuard guard;
  std::function<void(TPdfBaseObject*, int32_t)> walk = [&](TPdfBaseObject* AObject, int32_t ADepth) {
    TPdfBaseObject* object = Resolved(AObject);
    if (!guard.Enter(object, ADepth)) return;
    if (auto* array = dynamic_cast<TPdfArray*>(object)) {
      for (int32_t i = 0; i < array->GetCount(); ++i) walk(array->GetItem(i), ADepth + 1);
    } else if (TPdfDictionary* dictionary = AsDictionary(object)) {
      TPdfArray* below = dictionary->LookupArray(u"Fields");
      if (!below) below = dictionary->LookupArray(u"Kids");
      if (below) walk(below, ADepth + 1);
      else ++count;
    }
  };
  // A damaged object may throw while it is being read; the count reached up to then is still
  // returned.
  try {
    walk(form, 0);
  } catch (const std::exception&) {
  }
  return count;
}

bool TPdfAcroFormHandler::GetNeedAppearances() {
  TPdfDictionary* form = ExistingForm();
  return form && form->LookupBooleanDef(u"NeedAppearances", false);
}

bool TPdfAcroFormHandler::GetHasXFAFormFields() {
  TPdfDictionary* form = ExistingForm();
  return form && form->ContainsKey(u"XFA");
}

// Finds the field a widget belongs to: the dictionary itself if it carries /T, otherwise its
// direct parent if that does. The parent chain is then climbed to the root, and one ancestor
// without /T or a cycle rejects the candidate. Most value changes go through this method, so that
// /V lands on the field and not on one of its widgets.
TPdfDictionary* TPdfAcroFormHandler::GetTerminalFieldDictionary(TPdfDictionary* ADictionary) {
  if (!ADictionary) return nullptr;
  TPdfDictionary* candidate = nullptr;
  UnicodeString name;
  if (ADictionary->LookupUnicodeString(u"T", name)) candidate = ADictionary;
  else if (TPdfDictionary* parent = ParentOf(ADictionary); parent && parent->ContainsKey(u"T")) candidate = parent;
  if (!candidate) return nullptr;
  TTreeGuard guard;
  TPdfDictionary* node = candidate;
  for (int32_t step = 0; guard.Enter(node, step); ++step) {
    if (!node->ContainsKey(u"T")) return nullptr;
    TPdfDictionary* parent = ParentOf(node);
    // Reaching a node without /Parent proves that the chain is complete and named throughout. The
    // answer is still the starting candidate, not the root.
    if (!parent) return candidate;
    node = parent;
  }
  return nullptr;
}

// Gathers names from the widget up to the root and joins them in reverse: the parts "City",
// "Address" become "Address.City". At each level /TU wins over /T, so the result can differ from
// the /T path that GetFieldDictByName matches.
UnicodeString TPdfAcroFormHandler::GetFullFieldName(TPdfDictionary* AWidgetAnnotationDict) {
  std::vector<UnicodeString> parts;
  TTreeGuard guard;
  for (TPdfDictionary* node = AWidgetAnnotationDict; guard.Enter(node, static_cast<int32_t>(parts.size()));
       node = ParentOf(node)) {
    UnicodeString part = TextOf(node, u"TU");
    if (part.empty()) part = TextOf(node, u"T");
    parts.push_back(part);
  }
  UnicodeString name;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) name = JoinName(name, *it);
  return name;
}

TFormFieldType TPdfAcroFormHandler::GetFieldType(TPdfBaseObject* ADictionary) {
  TPdfDictionary* dictionary = AsDictionary(Resolved(ADictionary));
  const UnicodeString type = InheritedFT(dictionary);
  if (type.empty()) return TFormFieldType::fftUnknown;
  const int32_t flags = InheritedFf(dictionary);
  if (SameText(type, u"Btn")) {
    // The push button bit outranks the radio bit. /Kids is looked up on the dictionary itself, so
    // the group yields fftRadioGroup while one of its widgets, which inherits type and flags,
    // yields fftRadioButton.
    if ((flags & kFfRadio) && !(flags & kFfPushButton))
      return dictionary->LookupArray(u"Kids") ? TFormFieldType::fftRadioGroup : TFormFieldType::fftRadioButton;
    if (!(flags & (kFfRadio | kFfPushButton))) return TFormFieldType::fftCheckBox;
    return TFormFieldType::fftButton;
  }
  if (SameText(type, u"Tx")) {
    // Later tests override earlier ones, so the order sets the rank: barcode, rich text, file
    // select, password, plain text. With the password and file select bits both set, 8192 +
    // 1048576, the result is fftFileSelect.
    TFormFieldType result = TFormFieldType::fftText;
    if (flags & kFfPassword) result = TFormFieldType::fftPassword;
    if (flags & kFfFileSelect) result = TFormFieldType::fftFileSelect;
    if (flags & kFfRichText) result = TFormFieldType::fftRichText;
    if (dictionary->LookupDictionary(u"PMD")) result = TFormFieldType::fftBarcode;
    return result;
  }
  if (SameText(type, u"Ch")) return (flags & kFfCombo) ? TFormFieldType::fftComboBox : TFormFieldType::fftListBox;
  if (SameText(type, u"Sig")) return TFormFieldType::fftSignature;
  return TFormFieldType::fftUnknown;
}

// Searches by the full name built from /T, with an exact, case-sensitive comparison. The first
// match in document order wins; null means that there is no open document, no form or no such
// field.
TPdfDictionary* TPdfAcroFormHandler::GetFieldDictByName(const UnicodeString& AName) {
  TPdfDictionary* form = FDocument && FDocument->GetIsOpen() ? ExistingForm() : nullptr;
  TPdfArray* fields = form ? form->LookupArray(u"Fields") : nullptr;
  if (!fields) return nullptr;
  TTreeGuard guard;
  std::function<TPdfDictionary*(const std::vector<TPdfDictionary*>&, const UnicodeString&, int32_t)> walk =
      [&](const std::vector<TPdfDictionary*>& AFields, const UnicodeString& AParent, int32_t ADepth) -> TPdfDictionary* {
    for (TPdfDictionary* field : AFields) {
      if (!guard.Enter(field, ADepth)) continue;
      const UnicodeString name = JoinName(AParent, TextOf(field, u"T"));
      if (name == AName) return field;
      // Skips branches whose name cannot be the start of the wanted one, so a lookup reads about
      // one path and not the whole tree. ImportFromFDF calls this method once per value.
      if (!LeadsTo(name, AName)) continue;
      if (TPdfDictionary* found = walk(DictionariesOf(field->LookupArray(u"Kids")), name, ADepth + 1)) return found;
    }
    return nullptr;
  };
  return walk(TopFields(fields), u"", 0);
}

// Climbs to the topmost ancestor and tests whether /Fields refers to that object. A widget that
// looks like a field but whose root is not listed in the form gives false.
bool TPdfAcroFormHandler::IsField(TPdfDictionary* ADictionary) {
  TTreeGuard guard;
  TPdfDictionary* top = ADictionary;
  for (int32_t depth = 0; guard.Enter(top, depth) && ParentOf(top); ++depth) top = ParentOf(top);
  TPdfDictionary* form = ExistingForm();
  TPdfArray* fields = form ? form->LookupArray(u"Fields") : nullptr;
  if (!top || !fields) return false;
  for (int32_t i = 0; i < fields->GetCount(); ++i)
    if (SameID(fields->GetItem(i), top->GetObjectID(), top->GetGenerationID())) return true;
  return false;
}

// Expects the flags in effect, so callers pass inherited values. Flags 0 or 1 make a check box;
// 32768 or 65536 do not.
bool TPdfAcroFormHandler::IsCheckBox(const UnicodeString& AFT, int32_t AFf) {
  return AFT == u"Btn" && !(AFf & kFfRadio) && !(AFf & kFfPushButton);
}

// Lists the dictionary at the top level of the form. It must already be an indirect object,
// because its object number goes into the reference.
void TPdfAcroFormHandler::AddField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* /*AParentDict*/) {
  TPdfDictionary* form = GetAcroFormDictionary();
  if (!form || !AWidgetAnnotationDict) return;
  TPdfArray* fields = form->LookupArray(u"Fields");
  fields->Add(TPdfReference::CreateReference(AWidgetAnnotationDict->GetObjectID(), AWidgetAnnotationDict,
                                             FDocument->GetPdfObjectManager(), 0));
  fields->SetModified(true);
  MarkStoreModified();
  FDocument->GetCatalog()->SetModified(true);
  // The event passes the form and not the new field. The methods that call AddField write /FT, /Ff
  // and the name afterwards, so a listener cannot rely on these entries yet.
  if (OnFieldAdded) OnFieldAdded(this, form);
}

void TPdfAcroFormHandler::AddPushButtonField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* AParentDict) {
  AddField(AWidgetAnnotationDict, AParentDict);
  AWidgetAnnotationDict->AddName(u"FT", u"Btn");
  AWidgetAnnotationDict->AddInteger(u"Ff", kFfPushButton);
  SetUniqueFieldname(AWidgetAnnotationDict, TranslateText(u"Schaltfläche"));
}

void TPdfAcroFormHandler::AddCheckboxField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* AParentDict) {
  AddField(AWidgetAnnotationDict, AParentDict);
  AWidgetAnnotationDict->AddName(u"FT", u"Btn");
  AWidgetAnnotationDict->AddInteger(u"Ff", 0);
  SetUniqueFieldname(AWidgetAnnotationDict, TranslateText(u"Kontrollkästchen"));
}

// Fires only on a real change, so setting the same group twice stays silent. SelectRadioGroup
// writes the member directly and follows its own event rules.
void TPdfAcroFormHandler::SetCurrentRadioGroup(TPdfDictionary* AGroup) {
  const bool changed = AGroup != FCurrentRadioGroupField;
  FCurrentRadioGroupField = AGroup;
  if (changed && OnActiveRadioGroupChangedEvent) OnActiveRadioGroupChangedEvent(this, AGroup);
}

// Puts the widget into the current radio group instead of into /Fields. Without a current group a
// numbered one is created, and it stays current, so the buttons added next join the same group.
void TPdfAcroFormHandler::AddOptionField(TPdfDictionary* AWidgetAnnotationDict, TPdfDictionary* AParentDict) {
  if (!AWidgetAnnotationDict) return;
  if (!FCurrentRadioGroupField)
    SetCurrentRadioGroup(CreateNewRadioGroup(TranslateText(u"Optionsfeld"), AParentDict, true));
  TPdfDictionary* group = FCurrentRadioGroupField;
  if (!group) return;
  TPdfArray* kids = group->LookupArray(u"Kids");
  if (!kids) {
    group->Add(u"Kids", std::make_unique<TPdfArray>());
    kids = group->LookupArray(u"Kids");
  }
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  kids->Add(TPdfReference::CreateReference(AWidgetAnnotationDict->GetObjectID(), AWidgetAnnotationDict, manager, 0));
  // The link has to exist in both directions: /Kids for walks from the form down, /Parent so that
  // the widget inherits /FT and /Ff from the group. ForceConsistency drops a kid whose /Parent
  // does not match.
  AWidgetAnnotationDict->Add(u"Parent", TPdfReference::CreateReference(group->GetObjectID(), group, manager, 0));
  group->SetModified(true);
  AWidgetAnnotationDict->SetModified(true);
}

TPdfDictionary* TPdfAcroFormHandler::CreateNewRadioGroup(const UnicodeString& APrefix, TPdfDictionary* /*AParent*/,
                                                         bool AForceNumbering) {
  if (!GetAcroFormDictionary()) return nullptr;
  // The object manager owns the new dictionary. The group is fetched back through the reference,
  // which also proves that the object resolves before it is listed as a field.
  std::unique_ptr<TPdfReference> reference = FDocument->GetPdfObjectManager()->AddObjectRef(new TPdfDictionary());
  TPdfDictionary* group = AsDictionary(Resolved(reference.get()));
  if (!group) return nullptr;
  AddField(group, nullptr);
  group->AddName(u"FT", u"Btn");
  group->AddInteger(u"Ff", kFfRadio);
  // With forced numbering the plain prefix is never tried, so the first group is "Name1".
  // Otherwise "Name" is tried first and numbers are used only when that is refused.
  if (AForceNumbering || InternalSetFieldname(group, APrefix) != TSetFieldnameResult::sfrOk)
    SetUniqueFieldname(group, APrefix);
  return group;
}

bool TPdfAcroFormHandler::CreateRadioGroupWithName(const UnicodeString& AGroupname) {
  SetCurrentRadioGroup(CreateNewRadioGroup(AGroupname, nullptr, false));
  return true;
}

// Makes the radio field of a widget the current group. The old group is dropped first, so a widget
// that leads to no listed radio field leaves none, and the next AddOptionField starts a new one.
// For a radio field the event fires even if that group was current before.
void TPdfAcroFormHandler::SelectRadioGroup(TPdfDictionary* AWidgetAnnotationDict) {
  FCurrentRadioGroupField = nullptr;
  if (!AWidgetAnnotationDict) {
    if (OnActiveRadioGroupChangedEvent) OnActiveRadioGroupChangedEvent(this, nullptr);
    return;
  }
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidgetAnnotationDict);
  const int32_t flags = InheritedFf(field);
  if (field && InheritedFT(field) == u"Btn" && (flags & kFfRadio) && !(flags & kFfPushButton) && IsField(field)) {
    FCurrentRadioGroupField = field;
    if (OnActiveRadioGroupChangedEvent) OnActiveRadioGroupChangedEvent(this, field);
  }
}

// Looks at top-level entries only and compares their own /T, case-sensitively. True means that a
// radio group with the name was found and handed to SelectRadioGroup.
bool TPdfAcroFormHandler::SelectRadioGroupByName(const UnicodeString& AGroupname) {
  TPdfDictionary* form = ExistingForm();
  TPdfArray* fields = form ? form->LookupArray(u"Fields") : nullptr;
  for (int32_t i = 0; fields && i < fields->GetCount(); ++i) {
    TPdfDictionary* field = AsDictionary(fields->GetResolvedItem(i));
    if (field && TextOf(field, u"T") == AGroupname && GetFieldType(field) == TFormFieldType::fftRadioGroup) {
      SelectRadioGroup(field);
      return true;
    }
  }
  return false;
}

TSetFieldnameResult TPdfAcroFormHandler::SetFieldname(TPdfDictionary* AWidgetDictionary, const UnicodeString& ANewName) {
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidgetDictionary);
  return field ? InternalSetFieldname(field, ANewName) : TSetFieldnameResult::sfrInvalidField;
}

TSetFieldnameResult TPdfAcroFormHandler::InternalSetFieldname(TPdfDictionary* AField, const UnicodeString& AName) {
  // The dot separates the parts of a full name, so within one part it would make "a.b" look like a
  // field "b" below "a".
  if (AName.find(u'.') != UnicodeString::npos) return TSetFieldnameResult::sfrInvalidName;
  TPdfDictionary* parent = ParentOf(AField);
  TPdfArray* siblings = parent ? parent->LookupArray(u"Kids") : nullptr;
  // A name has to be unique among its siblings only: the parent's /Kids, or /Fields for a
  // top-level field. "Address.City" and "Work.City" can exist side by side.
  if (!parent) {
    TPdfDictionary* form = GetAcroFormDictionary();
    siblings = form ? form->LookupArray(u"Fields") : nullptr;
  }
  if (!siblings) return TSetFieldnameResult::sfrInvalidField;
  for (int32_t i = 0; i < siblings->GetCount(); ++i)
    if (TPdfDictionary* sibling = AsDictionary(siblings->GetResolvedItem(i)); sibling && TextOf(sibling, u"T") == AName)
      return TSetFieldnameResult::sfrNameNotUnique;
  // The field is usually among its siblings, so giving it its present name again is already
  // refused above. This test gives the same answer for a field that its sibling array does not
  // list.
  if (TextOf(AField, u"T") == AName) return TSetFieldnameResult::sfrNameNotUnique;
  AField->AddUnicodeString(u"T", AName);
  FireChangedEvent(AField, OnFieldNameChanged);
  return TSetFieldnameResult::sfrOk;
}

// Tries prefix plus 1, 2, 3 and so on: with "Text1" and "Text2" taken, the field becomes "Text3".
void TPdfAcroFormHandler::SetUniqueFieldname(TPdfDictionary* AFieldDictionary, const UnicodeString& ANewNamePrefix) {
  for (int64_t number = 1; number < 1000000; ++number) {
    const TSetFieldnameResult result = InternalSetFieldname(AFieldDictionary, ANewNamePrefix + IntToStr(number));
    // Only a taken name is worth another number. Other results, such as a dot in the prefix, would
    // repeat for each number, so they end the loop as success does.
    if (result != TSetFieldnameResult::sfrNameNotUnique) return;
  }
}

// Starts from the flags in effect and writes the result to the field, so inherited bits become the
// field's own. With an inherited value of 2, setting flag 1 writes 3; writing 1 alone would hide
// the inherited bit.
void TPdfAcroFormHandler::SetFieldFlag(TPdfDictionary* AWidgetDictionary, int32_t AFlag, bool AValue) {
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidgetDictionary);
  if (!field) return;
  const int32_t flags = InheritedFf(AWidgetDictionary);
  field->AddInteger(u"Ff", AValue ? flags | AFlag : flags & ~AFlag);
}

// Removes references to the object from the field tree, and the object itself is not deleted here.
// The result is true only when an entry of the form's own /Fields went; a removal from a /Kids
// array further down still fires the events but gives false.
bool TPdfAcroFormHandler::DeleteField(int32_t AObjectID, int32_t AGenerationID) {
  TPdfDictionary* form = FDocument && FDocument->GetIsOpen() ? ExistingForm() : nullptr;
  if (!form) return false;
  TTreeGuard guard;
  bool topLevel = false;
  std::function<bool(TPdfDictionary*, int32_t)> walkDictionary;
  auto walkArray = [&](TPdfArray* AArray, bool ATop, int32_t ADepth) {
    for (int32_t i = 0; AArray && i < AArray->GetCount(); ++i) {
      TPdfBaseObject* element = AArray->GetItem(i);
      // Children are visited before the entry itself is compared, so the branch below a field is
      // searched even if that field is removed next.
      if (dynamic_cast<TPdfReference*>(element))
        if (TPdfDictionary* child = AsDictionary(Resolved(element))) walkDictionary(child, ADepth + 1);
      if (!SameID(element, AObjectID, AGenerationID)) continue;
      AArray->Delete(i);
      AArray->SetModified(true);
      if (FCurrentRadioGroupField && FCurrentRadioGroupField->GetObjectID() == AObjectID) {
        FCurrentRadioGroupField = nullptr;
        if (OnActiveRadioGroupChangedEvent) OnActiveRadioGroupChangedEvent(this, nullptr);
      }
      if (OnFieldDeleted) OnFieldDeleted(this, AObjectID, AGenerationID);
      MarkStoreModified();
      FDocument->GetCatalog()->SetModified(true);
      if (ATop) topLevel = true;
      // At most one entry goes per array, and leaving at once means the index is not used after
      // the deletion has moved the later entries.
      return true;
    }
    return false;
  };
  walkDictionary = [&](TPdfDictionary* ADictionary, int32_t ADepth) {
    if (!guard.Enter(ADictionary, ADepth)) return false;
    bool removed = walkArray(ADictionary->LookupArray(u"Kids"), false, ADepth);
    // The call stands before "|| removed" on purpose: the other way round, a removal from /Kids
    // would short-circuit it and /Fields would not be searched.
    removed = walkArray(ADictionary->LookupArray(u"Fields"), ADictionary == form, ADepth) || removed;
    if (removed) ADictionary->SetModified(true);
    return removed;
  };
  walkDictionary(form, 0);
  if (topLevel) {
    form->SetModified(true);
    MarkStoreModified();
  }
  return topLevel;
}

// Swaps two entries that stand in the same array, which changes the order of the fields. Two
// objects under different parents are not swapped, and the result is then false.
bool TPdfAcroFormHandler::ExchangeFields(int32_t AObjectID1, int32_t AGenerationID1, int32_t AObjectID2,
                                         int32_t AGenerationID2) {
  TPdfDictionary* form = FDocument && FDocument->GetIsOpen() ? ExistingForm() : nullptr;
  if (!form) return false;
  TTreeGuard guard;
  std::function<bool(TPdfDictionary*, int32_t)> walk = [&](TPdfDictionary* ADictionary, int32_t ADepth) {
    if (!guard.Enter(ADictionary, ADepth)) return false;
    TPdfArray* array = ADictionary->LookupArray(u"Fields");
    if (!array && ADictionary != form) array = ADictionary->LookupArray(u"Kids");
    if (!array) return false;
    // The positions belong to this array alone. Each recursion starts with its own pair, so a hit
    // in one array cannot be combined with a hit in another.
    int32_t first = -1, second = -1;
    bool answer = false;
    for (int32_t i = 0; i < array->GetCount(); ++i) {
      TPdfBaseObject* element = array->GetItem(i);
      if (SameID(element, AObjectID1, AGenerationID1)) first = i;
      if (SameID(element, AObjectID2, AGenerationID2)) second = i;
      if (first >= 0 && second >= 0) {
        array->Exchange(first, second);
        array->SetModified(true);
        return true;
      }
      if (TPdfDictionary* child = AsDictionary(Resolved(element))) answer = walk(child, ADepth + 1);
      if (answer) return true;
    }
    return answer;
  };
  if (!walk(form, 0)) return false;
  form->SetModified(true);
  FDocument->GetCatalog()->SetModified(true);
  MarkStoreModified();
  return true;
}

// Cleans up in two passes. The first walks the field tree, deletes entries that break its rules
// and records the IDs of valid fields; the second removes page widgets whose field did not
// survive. The order matters, because the second pass relies on the finished list.
void TPdfAcroFormHandler::ForceConsistency() {
  TPdfDictionary* form = ExistingForm();
  TPdfArray* fields = form ? form->LookupArray(u"Fields") : nullptr;
  if (!fields) return;
  std::vector<TPdfObjectID> valid;
  TTreeGuard guard;
  std::function<void(TPdfArray*, TPdfReference*, const UnicodeString&, std::vector<TPdfObjectID>*, int32_t)> walk =
      [&](TPdfArray* AArray, TPdfReference* AParent, const UnicodeString& AInherited,
          std::vector<TPdfObjectID>* AValid, int32_t ADepth) {
        if (!AArray || ADepth > kMaxFieldDepth) return;
        // Runs backwards because entries are deleted on the way, and the indexes still to come
        // must not shift. It also means that of two entries for the same object the later one
        // stays, since the guard meets it first.
        for (int32_t i = AArray->GetCount() - 1; i >= 0; --i) {
          auto* reference = dynamic_cast<TPdfReference*>(AArray->GetItem(i));
          TPdfDictionary* node = reference ? AsDictionary(Resolved(reference)) : nullptr;
          if (!node || !guard.Enter(node, ADepth)) {
            AArray->Delete(i);
            AArray->SetModified(true);
            continue;
          }
          TPdfReference* parent = node->LookupReference(u"Parent");
          // /Parent has to mirror the array that holds the node: absent at the top level, and
          // below that equal to the reference through which the parent was reached.
          bool invalid = (!parent && AParent) || (parent && !AParent) ||
                         (parent && AParent && !parent->IsEqualReference(AParent));
          UnicodeString type;
          if (!node->LookupName(u"FT", type)) type = AInherited;
          TPdfArray* kids = node->LookupArray(u"Kids");
          if (node->ContainsKey(u"T")) {
            // A named node without kids has to be its own widget and have a type, own or
            // inherited; otherwise there is nothing to show or fill in.
            if (!kids && !(IsWidget(node) && !type.empty())) invalid = true;
            if (!invalid && AValid) AValid->push_back(TPdfObjectID::Create(node->GetObjectID(), node->GetGenerationID()));
          } else {
            // A node without a name counts only as a plain widget of a typed field. Its own /FT,
            // /Ff and /V are removed so that the values of the field apply and cannot be
            // contradicted by a widget.
            if (!parent || kids || !IsWidget(node) || AInherited.empty()) invalid = true;
            node->DeleteKey(u"FT");
            node->DeleteKey(u"Ff");
            node->DeleteKey(u"V");
            // The nameless widget vouches for its parent field, as the second pass looks widgets
            // up by their /Parent as well as by their own ID.
            if (!invalid && AValid && parent)
              AValid->push_back(TPdfObjectID::Create(parent->GetObjectID(), static_cast<uint16_t>(parent->GetGenerationID())));
          }
          if (invalid) {
            // Walks the rejected branch without a parent and without a list. Kids that still have
            // a /Parent then fail the parent test and are deleted too, and nothing below is
            // recorded as valid.
            if (kids) walk(kids, nullptr, u"", nullptr, ADepth + 1);
            AArray->Delete(i);
            AArray->SetModified(true);
          } else if (kids) {
            walk(kids, reference, type, AValid, ADepth + 1);
          }
        }
      };
  walk(fields, nullptr, u"", &valid, 0);
  auto known = [&valid](const TPdfObjectID& AID) { return std::find(valid.begin(), valid.end(), AID) != valid.end(); };
  const int32_t pages = FDocument->GetPageCount();
  for (int32_t p = 0; p < pages; ++p) {
    IAnnotations* annotations = FDocument->GetPages()->GetPageAttributes(p)->GetAnnotations();
    for (int32_t i = annotations ? annotations->GetCount() - 1 : -1; i >= 0; --i) {
      TPdfDictionary* annotation = annotations->GetAnnotationDict(i);
      if (!IsWidget(annotation)) continue;
      TPdfReference* parent = annotation->LookupReference(u"Parent");
      const TPdfObjectID own = TPdfObjectID::Create(annotation->GetObjectID(), annotation->GetGenerationID());
      // A widget without /Parent is left alone, whether or not the form lists it. One with a
      // parent stays if either that parent or the widget itself was recorded.
      if (!parent || known(parent->GetID()) || known(own)) continue;
      // The event comes before the removal, while the annotation is still in its page's list.
      if (OnFieldDeleted) OnFieldDeleted(this, own.ObjectID, own.GenerationID);
      annotations->RemoveAnnotation(i);
    }
  }
}

// Fires for the leaves below the field, that is, for the widgets to be redrawn. A field with three
// widgets gives three events, and a field that is its own widget gives one.
void TPdfAcroFormHandler::FireChangedEvent(TPdfDictionary* AField, const TFieldEvent& AEvent) {
  if (!AEvent || !AField) return;
  TTreeGuard guard;
  std::function<void(TPdfDictionary*, int32_t)> fire = [&](TPdfDictionary* ANode, int32_t ADepth) {
    if (!guard.Enter(ANode, ADepth)) return;
    if (!ANode->LookupArray(u"Kids")) return AEvent(this, ANode);
    ForEachKid(ANode, [&](TPdfDictionary* AKid) { fire(AKid, ADepth + 1); });
  };
  fire(AField, 0);
}

// Brings /AS in line with the node's own /V, and without a /V that is a name the state is "Off". A
// node with a /Subtype is treated as the widget itself; otherwise its direct widget kids are set.
// Other field types are left untouched.
void TPdfAcroFormHandler::AdjustCheckBoxAppearance(TPdfDictionary* ANode) {
  if (!IsCheckBox(InheritedFT(ANode), InheritedFf(ANode))) return;
  const UnicodeString state = ANode->LookupNameDef(u"V", u"Off");
  UnicodeString subtype;
  if (ANode->LookupName(u"Subtype", subtype) || ANode->ContainsKey(u"Subtype")) {
    if (subtype == u"Widget") ANode->AddName(u"AS", state);
    return;
  }
  ForEachKid(ANode, [&state](TPdfDictionary* AKid) {
    if (IsWidget(AKid)) AKid->AddName(u"AS", state);
  });
}

void TPdfAcroFormHandler::ResetForm(TPdfResetFormAction* AAction) {
  TPdfDictionary* form = FDocument && FDocument->GetIsOpen() ? ExistingForm() : nullptr;
  if (!form || form->GetCount() == 0) return;
  // Without an action each field is selected. With one, fmInclude takes the listed names and the
  // other methods take those not listed; names are full names compared without regard to case.
  auto selected = [AAction](const UnicodeString& AName) {
    if (!AAction) return true;
    const bool listed = std::any_of(AAction->FFields.begin(), AAction->FFields.end(),
                                    [&AName](const UnicodeString& AField) { return SameText(AField, AName); });
    return AAction->FFieldMethod == TFieldMethod::fmInclude ? listed : !listed;
  };
  TTreeGuard guard;
  std::function<void(TPdfBaseObject*, const UnicodeString&, int32_t)> walk = [&](TPdfBaseObject* AObject,
                                                                                 const UnicodeString& AParent,
                                                                                 int32_t ADepth) {
    TPdfBaseObject* object = Resolved(AObject);
    if (!guard.Enter(object, ADepth)) return;
    if (auto* array = dynamic_cast<TPdfArray*>(object)) {
      for (int32_t i = 0; i < array->GetCount(); ++i) walk(array->GetItem(i), AParent, ADepth + 1);
      return;
    }
    TPdfDictionary* node = AsDictionary(object);
    if (!node) return;
    const UnicodeString name = JoinName(AParent, TextOf(node, u"T"));
    // A node with /Fields, normally the form itself, only leads on to its fields and is not reset.
    if (TPdfArray* fields = node->LookupArray(u"Fields")) return walk(fields, name, ADepth + 1);
    if (selected(name)) {
      node->DeleteKey(u"V");
      // The old value goes first, so a field without /DV ends up with no /V at all. The default is
      // cloned because /V and /DV each own their object, and a later change of the value must not
      // alter the default.
      if (TPdfBaseObject* defaultValue = node->Lookup(u"DV")) node->Add(u"V", defaultValue->Clone());
      // Has to follow the change of /V, from which it derives /AS, and precede the event, so that
      // listeners see value and state in agreement.
      AdjustCheckBoxAppearance(node);
      node->SetModified(true);
      FireChangedEvent(node, OnFieldValueChanged);
    }
    if (TPdfArray* kids = node->LookupArray(u"Kids")) walk(kids, name, ADepth + 1);
  };
  walk(form, u"", 0);
}

// Replaces the contents of the list with one "name=value" entry for each named leaf, for example
// "Address.City=Bonn". Containers give no entry of their own.
void TPdfAcroFormHandler::GetSubmitFieldParams(TPdfSubmitFormAction* /*ASubmitAction*/,
                                               std::vector<UnicodeString>& AFieldNameValues) {
  AFieldNameValues.clear();
  TPdfDictionary* form = FDocument && FDocument->GetIsOpen() ? ExistingForm() : nullptr;
  if (!form) return;
  TTreeGuard guard;
  std::function<void(TPdfDictionary*, int32_t)> walk = [&](TPdfDictionary* ANode, int32_t ADepth) {
    if (!guard.Enter(ANode, ADepth)) return;
    TPdfArray* below = ANode->LookupArray(u"Fields");
    if (!below) below = ANode->LookupArray(u"Kids");
    if (below) {
      for (int32_t i = 0; i < below->GetCount(); ++i)
        if (TPdfDictionary* child = AsDictionary(below->GetResolvedItem(i))) walk(child, ADepth + 1);
      return;
    }
    const UnicodeString name = GetFullFieldName(ANode);
    if (!name.empty()) AFieldNameValues.push_back(name + u"=" + TextOf(ANode, u"V"));
  };
  walk(form, 0);
}

bool TPdfAcroFormHandler::CheckBoxButtonAnnotValueChanged(TPdfDictionary* AWidget) {
  // The name of the on state is chosen by whoever made the form, so it is read from the
  // appearance; "Yes" serves when the widget has none.
  UnicodeString on = OnState(AWidget);
  if (on.empty()) on = u"Yes";
  const UnicodeString current = AWidget->LookupNameDef(u"AS", on);
  UnicodeString next;
  if (current == u"Off") next = on;
  else if (current == on) next = u"Off";
  else return false;
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidget);
  if (!field) return false;
  if (field->LookupArray(u"Kids")) {
    // Widgets of one field may have different on states. With kids "A" and "B", switching on "A"
    // sets the first to "A" and the second to "Off", so no kid gets a state that its appearance
    // lacks.
    ForEachKid(field, [&next](TPdfDictionary* AKid) { SetState(AKid, HasNormalState(AKid, next) ? next : u"Off"); });
  } else {
    SetState(AWidget, next);
  }
  field->AddName(u"V", next);
  field->SetModified(true);
  FireChangedEvent(field, OnFieldValueChanged);
  return true;
}

bool TPdfAcroFormHandler::RadioButtonAnnotValueChanged(TPdfDictionary* AWidget) {
  UnicodeString state;
  if (!AWidget->LookupName(u"AS", state)) return false;
  if (state != u"Off") return !(InheritedFf(AWidget) & kFfNoToggleToOff);
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidget);
  if (!field) return false;
  // Clears the whole group before the chosen button is set, which is what makes the buttons
  // exclude one another.
  ForEachKid(field, [](TPdfDictionary* AKid) { SetState(AKid, u"Off"); });
  if (const UnicodeString on = OnState(AWidget); !on.empty()) {
    SetState(AWidget, on);
    // Buttons that share the on state of the chosen one come on together with it, since /V holds
    // only the state name and could not tell them apart.
    ForEachKid(field, [&on](TPdfDictionary* AKid) {
      if (HasNormalState(AKid, on)) SetState(AKid, on);
    });
    field->AddName(u"V", on);
    field->SetModified(true);
    FireChangedEvent(field, OnFieldValueChanged);
  }
  return true;
}

// Sends a click to the radio or check box code by type and flags in effect. Read-only fields are
// refused before that; the remaining types, such as push buttons, have no state to change here and
// just fire the event.
bool TPdfAcroFormHandler::WidgetButtonValueChanged(TPdfDictionary* AWidgetAnnotationDict) {
  if (!IsWidget(AWidgetAnnotationDict)) return false;
  const UnicodeString type = InheritedFT(AWidgetAnnotationDict);
  if (type.empty()) return false;
  const int32_t flags = InheritedFf(AWidgetAnnotationDict);
  if (flags & kFfReadOnly) return false;
  if (type == u"Btn" && (flags & kFfRadio) && !(flags & kFfPushButton))
    return RadioButtonAnnotValueChanged(AWidgetAnnotationDict);
  if (type == u"Btn" && !(flags & (kFfRadio | kFfPushButton))) return CheckBoxButtonAnnotValueChanged(AWidgetAnnotationDict);
  if (OnFieldValueChanged) OnFieldValueChanged(this, AWidgetAnnotationDict);
  return true;
}

// Stores the text on the field and not on the widget, so that widgets of the same field share it.
// The appearance is not rebuilt here; listeners get one event per widget.
bool TPdfAcroFormHandler::WidgetTextValueChanged(TPdfDictionary* AWidgetAnnotationDict, const UnicodeString& ANewValue) {
  if (!IsWidget(AWidgetAnnotationDict)) return false;
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidgetAnnotationDict);
  if (!field || InheritedFT(field) != u"Tx" || (InheritedFf(field) & 0xFF & kFfReadOnly)) return false;
  field->AddUnicodeString(u"V", ANewValue);
  field->SetModified(true);
  FireChangedEvent(field, OnFieldValueChanged);
  return true;
}

bool TPdfAcroFormHandler::WidgetChoiceValueChanged(TPdfDictionary* AWidgetAnnotationDict,
                                                   const std::vector<int32_t>& ASelectedValues,
                                                   const UnicodeString& AComboBoxValue) {
  if (!IsWidget(AWidgetAnnotationDict) || InheritedFT(AWidgetAnnotationDict) != u"Ch" ||
      (InheritedFf(AWidgetAnnotationDict) & kFfReadOnly))
    return false;
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidgetAnnotationDict);
  if (!field) return false;
  // Old indexes would contradict the new value, so they go first and are written again only if the
  // new selection needs them.
  field->DeleteKey(u"I");
  std::vector<UnicodeString> options;
  TPdfArray* opt = nullptr;
  // The options may be defined on an ancestor, so they are looked up along /Parent.
  field->LookupArrayInheritable(u"Opt", u"Parent", opt);
  for (int32_t i = 0; opt && i < opt->GetCount(); ++i) {
    TPdfBaseObject* element = opt->GetResolvedItem(i);
    // An option may be a pair of export value and display text. /V takes the export value, hence
    // item 0.
    if (auto* pair = dynamic_cast<TPdfArray*>(element); pair && pair->GetCount() == 2) element = pair->GetResolvedItem(0);
    if (auto* text = dynamic_cast<TPdfString*>(element)) options.push_back(text->GetTextAsUnicode());
  }
  // /I is needed when /V alone is ambiguous: with several selections, or when an option text
  // occurs twice. For options "A", "B", "A" and selection 2, /V is "A" and only /I = [2] tells
  // which one was meant.
  bool multiple = ASelectedValues.size() > 1;
  for (size_t i = 0; i < options.size() && !multiple; ++i)
    multiple = std::count(options.begin(), options.end(), options[i]) > 1;
  // No selected index means free text typed into a combo box, or a cleared selection, which is
  // stored as null.
  if (ASelectedValues.empty()) {
    if (AComboBoxValue.empty()) field->Add(u"V", std::make_unique<TPdfNull>());
    else field->AddUnicodeString(u"V", AComboBoxValue);
  } else {
    std::vector<int32_t> sorted = ASelectedValues;
    // The PDF standard wants /I in ascending order. Selections 2 and 0 of "A", "B", "C" give /I =
    // [0 2] and /V = ["A" "C"], so both arrays keep the same order.
    std::sort(sorted.begin(), sorted.end());
    if (multiple) {
      auto indices = std::make_unique<TPdfArray>();
      for (int32_t index : sorted) indices->AddInteger(index);
      field->Add(u"I", std::move(indices));
    }
    if (!options.empty()) {
      // Checks the whole selection before a text is read, so an index outside the options raises
      // and the old /V stays.
      for (int32_t index : sorted)
        if (index < 0 || index >= static_cast<int32_t>(options.size()))
          throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {index}));
      if (sorted.size() == 1) {
        field->AddUnicodeString(u"V", options[sorted[0]]);
      } else {
        auto values = std::make_unique<TPdfArray>();
        for (int32_t index : sorted) values->AddUnicodeString(options[index]);
        field->Add(u"V", std::move(values));
      }
    }
  }
  field->SetModified(true);
  FireChangedEvent(field, OnFieldValueChanged);
  return true;
}

// Passes the changed appearances of one widget on to the other widgets of its field. Nothing
// happens when the widget is the field itself, as it then has no siblings.
void TPdfAcroFormHandler::DistributeNewAppearance(TPdfDictionary* AWidgetAnnotationDict,
                                                  TPdfAppearanceStates AChangedAppearances) {
  TPdfDictionary* field = GetTerminalFieldDictionary(AWidgetAnnotationDict);
  TPdfDictionary* appearance = AWidgetAnnotationDict ? AWidgetAnnotationDict->LookupDictionary(u"AP") : nullptr;
  if (!field || field == AWidgetAnnotationDict || !appearance || AChangedAppearances.Empty() ||
      !field->LookupArray(u"Kids"))
    return;
  ForEachKid(field, [&](TPdfDictionary* AKid) {
    if (AKid == AWidgetAnnotationDict || AKid->LookupArray(u"Kids")) return;
    auto copy = std::make_unique<TPdfDictionary>();
    for (auto [state, key] : {std::pair{TPdfAppearanceState::asNormal, u"N"}, std::pair{TPdfAppearanceState::asDown, u"D"},
                              std::pair{TPdfAppearanceState::asRollover, u"R"}})
      if (AChangedAppearances.Contains(state))
        if (auto* reference = dynamic_cast<TPdfReference*>(appearance->Lookup(key))) copy->Add(key, reference->Clone());
    AKid->Add(u"AP", std::move(copy));
    AKid->SetModified(true);
  });
}

// The form data document lives only for this call. That works because ImportFromFDF clones the
// values it stores in the PDF.
int32_t TPdfAcroFormHandler::ImportData(const UnicodeString& AFileName) {
  TFDFDocument data;
  data.LoadFromFile(AFileName);
  return ImportFromFDF(&data);
}

// Sets the values of fields found by full name and returns how many were set. Names the form does
// not have, items without a value and values of an unsuitable kind are skipped without an error.
int32_t TPdfAcroFormHandler::ImportFromFDF(TFDFDocument* AFDFDocument) {
  if (!AFDFDocument) return 0;
  int32_t count = 0;
  for (const TFDFField& item : AFDFDocument->GetCatalog().FFields.FList) {
    TPdfDictionary* field = GetFieldDictByName(item.FFieldName);
    if (!field || !item.FFieldValue) continue;
    TPdfBaseObject* value = Resolved(item.FFieldValue);
    if (!value) continue;
    std::unique_ptr<TPdfBaseObject> copy;
    switch (GetFieldType(field)) {
      case TFormFieldType::fftText:
        // A text field needs a string, so a name is converted to one and other kinds are dropped.
        // A check box takes only a name, because its value names a state.
        if (auto* name = dynamic_cast<TPdfName*>(value)) copy = std::make_unique<TPdfString>(EncodePdfUnicodeString(name->GetName()));
        else if (dynamic_cast<TPdfString*>(value)) copy = value->Clone();
        break;
      case TFormFieldType::fftCheckBox:
        if (dynamic_cast<TPdfName*>(value)) copy = value->Clone();
        break;
      default:
        copy = value->Clone();
        break;
    }
    if (!copy) continue;
    field->Add(u"V", std::move(copy));
    field->SetModified(true);
    MarkStoreModified();
    FireChangedEvent(field, OnFieldValueChanged);
    ++count;
  }
  return count;
}

// Fills the catalog with file name, file identifier and field values. Earlier fields are cleared
// first, so that repeated exports do not pile up.
void TPdfAcroFormHandler::ExportToFDF(TFDFDocument* AFDFDocument) {
  if (!AFDFDocument) return;
  TFDFCatalog& catalog = AFDFDocument->GetCatalog();
  catalog.FFileName = FDocument ? FDocument->GetFileName() : UnicodeString();
  catalog.FFileID = FDocument ? FDocument->GetFileID() : TBytes();
  catalog.FFields.Clear();
  TPdfDictionary* form = ExistingForm();
  TPdfArray* fields = form ? form->LookupArray(u"Fields") : nullptr;
  TTreeGuard guard;
  std::function<void(const std::vector<TPdfDictionary*>&, const UnicodeString&, int32_t)> walk =
      [&](const std::vector<TPdfDictionary*>& AFields, const UnicodeString& AParent, int32_t ADepth) {
    for (TPdfDictionary* field : AFields) {
      if (!guard.Enter(field, ADepth)) continue;
      const UnicodeString name = JoinName(AParent, TextOf(field, u"T"));
      // A kid without a name of its own is a widget of its field, whatever /V it carries.
      const bool exported = field->ContainsKey(u"T") && !(field->LookupIntegerDef(u"Ff", 0) & kFfNoExport);
      if (exported && GetFieldType(field) != TFormFieldType::fftSignature)
        if (TPdfBaseObject* value = field->Lookup(u"V")) catalog.FFields.Add(name, value, false);
      walk(DictionariesOf(field->LookupArray(u"Kids")), name, ADepth + 1);
    }
  };
  walk(TopFields(fields), u"", 0);
}

// Form fonts.

namespace {

// Only looks up the font dictionary and returns null if it or /DR is missing. DefaultFontResources
// is the variant that creates both.
TPdfDictionary* FormFonts(TPdfDictionary* AForm) {
  TPdfDictionary* resources = AForm ? AForm->LookupDictionary(u"DR") : nullptr;
  return resources ? resources->LookupDictionary(u"Font") : nullptr;
}

TPdfDictionary* FontDescriptorOf(TPdfDictionary* AFont) {
  return AFont ? AFont->LookupDictionary(u"FontDescriptor") : nullptr;
}

// A simple WinAnsi font as the form handler writes them.
bool IsWinAnsiFormFont(TPdfDictionary* AFont) {
  UnicodeString subtype, encoding;
  return AFont && AFont->LookupName(u"Subtype", subtype) && (subtype == u"TrueType" || subtype == u"Type1") &&
         AFont->LookupName(u"Encoding", encoding) && encoding == u"WinAnsiEncoding" && FontDescriptorOf(AFont);
}

}  // namespace

// Returns the resource key of the first font whose /BaseFont or descriptor /FontFamily equals the
// wanted name, ignoring case. The styles play no part in the match, and empty text means that none
// was found.
UnicodeString TPdfAcroFormHandler::GetFontResourceName(const UnicodeString& AFontname, TFontStyles /*AFontStyles*/) {
  UnicodeString wanted = AFontname;
  BuiltInFonts().IsBuiltInFont(wanted);
  TPdfDictionary* fonts = FormFonts(ExistingForm());
  if (!fonts) return {};
  for (const auto& [key, value] : fonts->GetDictionary()) {
    TPdfDictionary* font = AsDictionary(Resolved(value.get()));
    if (!font) continue;
    UnicodeString base, family;
    if (font->LookupName(u"BaseFont", base) && SameText(base, wanted)) return key;
    if (TPdfDictionary* descriptor = FontDescriptorOf(font);
        descriptor && descriptor->LookupString(u"FontFamily", family) && SameText(family, wanted))
      return key;
  }
  return {};
}

// Finds a font under a "KV_" key, unlike GetFontResourceName, which accepts other keys too. The
// family must match exactly, including case. On failure the name is empty and both IDs are 0.
bool TPdfAcroFormHandler::GetFontResource(const UnicodeString& AFontname, TFontStyles /*AFontStyles*/,
                                          UnicodeString& APsName, int32_t& AObjectID, int32_t& AGenerationID) {
  APsName.clear();
  AObjectID = AGenerationID = 0;
  TPdfDictionary* form = ExistingForm();
  TPdfDictionary* resources = form ? form->LookupDictionary(u"DR") : nullptr;
  TPdfDictionary* fonts = FormFonts(form);
  if (!fonts) return false;
  // The form's default resources are handed to the font manager once per handler, at the first
  // search that finds a font dictionary.
  if (!FDefaultResourcesInitialized) {
    if (std::shared_ptr<IPdfFontManager> manager = PdfFontManagerOf(FDocument->GetPdfFontManager()))
      manager->AddFontResource(resources);
    FDefaultResourcesInitialized = true;
  }
  for (const auto& [key, value] : fonts->GetDictionary()) {
    auto* reference = dynamic_cast<TPdfReference*>(value.get());
    TPdfDictionary* font = reference ? AsDictionary(Resolved(reference)) : nullptr;
    UnicodeString family;
    // The order of the tests matters: IsWinAnsiFormFont confirms both the font and its descriptor,
    // and the next operand uses the descriptor without checking it again.
    if (!key.starts_with(u"KV_") || !IsWinAnsiFormFont(font) ||
        !FontDescriptorOf(font)->LookupString(u"FontFamily", family) || family != AFontname)
      continue;
    APsName = key;
    AObjectID = reference->GetObjectID();
    AGenerationID = reference->GetGenerationID();
    return true;
  }
  return false;
}

TPdfDictionary* TPdfAcroFormHandler::DefaultFontResources() {
  TPdfDictionary* form = GetAcroFormDictionary();
  if (!form) return nullptr;
  TPdfDictionary* resources = form->LookupDictionary(u"DR");
  if (!resources) resources = form->AddDictionary(u"DR");
  TPdfDictionary* fonts = resources->LookupDictionary(u"Font");
  return fonts ? fonts : resources->AddDictionary(u"Font");
}

// Adds one of three standard families to the form's fonts and returns its key and object ID. An
// unknown font gives false, while an installed one that would have to be embedded raises, so
// callers need to handle both.
bool TPdfAcroFormHandler::AddFontResource(const UnicodeString& AFontname, TFontStyles AFontStyles,
                                          UnicodeString& APsName, int32_t& AObjectID, int32_t& AGenerationID) {
  APsName.clear();
  AObjectID = AGenerationID = 0;
  std::shared_ptr<IPdfFontManager> manager = FDocument ? PdfFontManagerOf(FDocument->GetPdfFontManager()) : nullptr;
  TPdfDictionary* fonts = manager ? DefaultFontResources() : nullptr;
  if (!fonts) return false;
  std::shared_ptr<IFontItem> item;
  if (SameText(AFontname, u"Courier") || SameText(AFontname, u"Times") || SameText(AFontname, u"Helvetica")) {
    item = AddBase14Font(AFontname, AFontStyles);
  } else {
    // Installed fonts would need an embedded subset, which this build does not write.
    switch (GetSystemFonts().GetFontType(AFontname)) {
      case TSystemFontType::sftUnknown:
        return false;
      case TSystemFontType::sftType1:
        throw Exception(TranslateFormat(u"Type1-Schrift \"%s\" konnte nicht eingebettet werden", {AFontname}));
      default:
        throw Exception(TranslateFormat(u"TrueType-Schrift \"%s\" konnte nicht eingebettet werden", {AFontname}));
    }
  }
  int32_t object = 0, generation = 0;
  // The manager knows the font by the object it was registered under. Without a positive object
  // number there is nothing a reference could point to.
  if (!item || !manager->GetObjectIDAndGenID(*item, object, generation) || object <= 0) return false;
  UnicodeString name = GetUniqueFontResourceName(AFontname);
  if (name.starts_with(u"/")) name.erase(0, 1);
  TPdfObjectManager* objects = FDocument->GetPdfObjectManager();
  // The form gets a reference to the object that AddBase14Font stored, so the font dictionary
  // exists once and is shared.
  fonts->Add(name, TPdfReference::CreateReference(object, objects->GetObjectByID(object, static_cast<uint16_t>(generation)),
                                                  objects, generation));
  fonts->SetModified(true);
  if (TPdfDictionary* form = ExistingForm()) form->SetModified(true);
  FDocument->GetCatalog()->SetModified(true);
  MarkStoreModified();
  APsName = name;
  AObjectID = object;
  AGenerationID = generation;
  return true;
}

// Stores the font dictionary as a new indirect object and registers the font with the manager
// under that object's ID. AddFontResource then asks the manager for this ID to build its
// reference.
std::shared_ptr<IFontItem> TPdfAcroFormHandler::AddBase14Font(const UnicodeString& AName, TFontStyles AStyles) {
  const bool bold = AStyles.Contains(TFontStyle::fsBold), italic = AStyles.Contains(TFontStyle::fsItalic);
  const UnicodeString base = AName + (bold && italic ? u"-BoldOblique" : bold ? u"-Bold" : italic ? u"-Oblique" : u"");
  std::shared_ptr<IPdfFontManager> manager = PdfFontManagerOf(FDocument->GetPdfFontManager());
  TPdfObjectManager* objects = FDocument->GetPdfObjectManager();
  auto dictionary = std::make_unique<TPdfDictionary>();
  dictionary->AddName(u"Type", u"Font");
  dictionary->AddName(u"Subtype", u"Type1");
  dictionary->AddName(u"Encoding", u"WinAnsiEncoding");
  dictionary->AddName(u"BaseFont", base);
  auto font = std::make_unique<TPdfDictFontType1>(objects, FDocument->GetPdfFontManager());
  font->LoadFont(dictionary.get());
  // The store takes over a clone, while the local dictionary that the font was loaded from stays
  // with this method.
  std::unique_ptr<TPdfReference> reference = objects->AddObjectRef(dictionary->Clone().release());
  return manager->AddFont(u"", reference->GetObjectID(), reference->GetGenerationID(), std::move(font));
}

// The way back from a resource key to the family name. It is empty for an unknown key and for
// fonts that are not WinAnsi with a descriptor.
UnicodeString TPdfAcroFormHandler::GetFontnameFromResourceName(const UnicodeString& AFontPsName) {
  TPdfDictionary* fonts = FormFonts(ExistingForm());
  TPdfDictionary* font = fonts ? fonts->LookupDictionary(AFontPsName) : nullptr;
  UnicodeString family;
  if (IsWinAnsiFormFont(font)) FontDescriptorOf(font)->LookupString(u"FontFamily", family);
  return family;
}

// Turns a font name into a resource key: "Arial (CE)" becomes "KV_Arial_CE_". Blanks and these
// brackets and slashes are delimiters in PDF syntax and would end a name written plainly.
// GetFontResource relies on the "KV_" prefix. A name with nothing left stays empty, without the
// prefix.
UnicodeString TPdfAcroFormHandler::GenerateResourceName(const UnicodeString& AName) {
  UnicodeString result;
  for (char16_t c : AName) {
    if (c == u'\t' || c == u' ') continue;
    result += UnicodeString(u"()/[]{}").find(c) != UnicodeString::npos ? u'_' : c;
  }
  return result.empty() ? result : u"KV_" + result;
}

UnicodeString TPdfAcroFormHandler::GetUniqueFontResourceName(const UnicodeString& AName) {
  const UnicodeString generated = GenerateResourceName(AName);
  TPdfDictionary* fonts = FormFonts(ExistingForm());
  UnicodeString candidate = generated;
  // Adds a counter until the key is free: "KV_Courier", then "KV_Courier_1", then "KV_Courier_2".
  // An existing entry is thus never overwritten, and without a font dictionary the plain key is
  // free already.
  for (int32_t counter = 1; fonts && fonts->ContainsKey(candidate); ++counter)
    candidate = Format(u"%s_%d", {generated, counter});
  return candidate;
}

namespace {

// The constant exists to run the lambda during static initialisation, which enters the factory
// that creates a handler for a document. The value itself carries no information.
const bool kFormHandlerRegistered = [] {
  InteractiveFactories().FormHandler = [](TPdfDocument* ADocument) {
    return std::make_unique<TPdfAcroFormHandler>(ADocument);
  };
  return true;
}();

}  // namespace

}  // namespace vl
