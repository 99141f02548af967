#include "pdf/interactive/PDF.OptionalContent.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "pdf/core/PDF.ObjectManager.h"

namespace vl {

namespace {

// Nested arrays of /OCGs, /Order and /RBGroups are followed this deep.
constexpr int32_t kMaxNesting = 1001;

std::atomic<int32_t> NextViewItemID{1};

int64_t IDKey(int32_t AObjectID, int32_t AGenerationID) {
  return (static_cast<int64_t>(AObjectID) << 16) ^ static_cast<uint16_t>(AGenerationID);
}

bool NameIs(TPdfDictionary* ADictionary, std::u16string_view AKey, std::u16string_view AValue) {
  UnicodeString name;
  return ADictionary && ADictionary->LookupName(AKey, name) && SameText(name, AValue);
}

TOCGState StateOf(TPdfDictionary& AUsage, std::u16string_view ASub, std::u16string_view AKey) {
  return NameIs(AUsage.LookupDictionary(ASub), AKey, u"OFF") ? TOCGState::ocgOff : TOCGState::ocgOn;
}

TOCPaginationType PaginationTypeOf(const UnicodeString& ASubtype) {
  for (auto [name, type] : std::initializer_list<std::pair<const char16_t*, TOCPaginationType>>{
           {u"HF", TOCPaginationType::ocpHeaderFooter}, {u"Header", TOCPaginationType::ocpHeaderFooter},
           {u"Footer", TOCPaginationType::ocpHeaderFooter}, {u"FG", TOCPaginationType::ocpForeground},
           {u"Foreground", TOCPaginationType::ocpForeground}, {u"BG", TOCPaginationType::ocpBackground},
           {u"Background", TOCPaginationType::ocpBackground}, {u"L", TOCPaginationType::ocpLogo},
           {u"Logo", TOCPaginationType::ocpLogo}})
    if (SameText(ASubtype, name)) return type;
  return TOCPaginationType::ocpNone;
}

TOCGIntent IntentOf(TPdfBaseObject* AIntent) {
  if (auto* name = dynamic_cast<TPdfName*>(AIntent))
    return SameText(name->GetName(), u"Design") ? TOCGIntent::ocgDesign : TOCGIntent::ocgView;
  auto* array = dynamic_cast<TPdfArray*>(AIntent);
  if (!array || array->GetCount() == 0) return TOCGIntent::ocgView;
  UnicodeString first, second;
  const bool firstName = array->GetNameValue(0, first);
  if (array->GetCount() == 1) {
    if (firstName && SameText(first, u"Design")) return TOCGIntent::ocgDesign;
    if (firstName && SameText(first, u"View")) return TOCGIntent::ocgView;
    return TOCGIntent::ocgUnknown;
  }
  if (array->GetCount() == 2 && firstName && array->GetNameValue(1, second)) {
    if ((SameText(first, u"Design") && SameText(second, u"View")) ||
        (SameText(first, u"View") && SameText(second, u"Design")))
      return TOCGIntent::ocgViewDesign;
  }
  return TOCGIntent::ocgUnknown;
}

const char16_t* UsageEventName(TApplicationUsage AUsage) {
  switch (AUsage) {
    case TApplicationUsage::auPrintOC: return u"Print";
    case TApplicationUsage::auExportOC: return u"Export";
    default: return u"View";
  }
}

// Deletes, from the last element backwards and through nested arrays, what the test picks.
void DeleteFromOrder(TPdfArray* AArray, const std::function<bool(TPdfArray&, int32_t)>& APick, bool AFirstOnly,
                     bool& ADone, int32_t ADepth) {
  if (!AArray || ADepth > kMaxNesting) return;
  for (int32_t i = AArray->GetCount() - 1; i >= 0 && !(AFirstOnly && ADone); --i) {
    if (APick(*AArray, i)) {
      AArray->Delete(i);
      ADone = true;
    } else if (auto* nested = dynamic_cast<TPdfArray*>(AArray->GetItem(i))) {
      DeleteFromOrder(nested, APick, AFirstOnly, ADone, ADepth + 1);
    }
  }
}

// The text of a label string: the first element of an array.
bool IsLabel(TPdfArray& AArray, int32_t AIndex, const UnicodeString& AName) {
  UnicodeString text;
  return AIndex == 0 && AArray.GetUnicodeStringValue(0, text) && text == AName;
}

}  // namespace

// Nodes that still name a freed group keep no pointer to it.
static void ForgetGroupInView(TPdfOptionalContent::TOCGViewItem& ARoot, const TPdfOptionalContentItem* AItem) {
  std::vector<TPdfOptionalContent::TOCGViewItem*> pending{&ARoot};
  while (!pending.empty()) {
    TPdfOptionalContent::TOCGViewItem* node = pending.back();
    pending.pop_back();
    if (node->GroupItem == AItem) node->GroupItem = nullptr;
    for (const auto& child : node->Childs) pending.push_back(child.get());
  }
}

TPdfDictionary* TPdfOptionalContentItem::GetDictionary() const {
  return FReference ? AsDictionary(Resolved(FReference)) : nullptr;
}

void TPdfOptionalContentItem::SetName(const UnicodeString& AName) {
  TPdfDictionary* dictionary = GetDictionary();
  if (!dictionary) return;
  FName = AName;
  dictionary->AddUnicodeString(u"Name", AName);
  dictionary->SetModified(true);
}

TPdfObjectID TPdfOptionalContentItem::GetID() const {
  if (!FReference) return TPdfObjectID::InvalidID();
  return TPdfObjectID::Create(FReference->GetObjectID(), static_cast<uint16_t>(FReference->GetGenerationID()));
}

bool TOCGRadioGroup::Contains(const TPdfOptionalContentItem* AItem) const {
  if (std::find(Items.begin(), Items.end(), AItem) != Items.end()) return true;
  return std::any_of(Lists.begin(), Lists.end(), [AItem](const auto& AList) { return AList->Contains(AItem); });
}

void TOCGRadioGroup::ForEachItem(const std::function<void(TPdfOptionalContentItem*)>& AVisit) const {
  for (TPdfOptionalContentItem* item : Items) AVisit(item);
  for (const auto& list : Lists) list->ForEachItem(AVisit);
}

void TOCGRadioGroup::Remove(const TPdfOptionalContentItem* AItem) {
  std::erase(Items, AItem);
  for (const auto& list : Lists) list->Remove(AItem);
}

TPdfOptionalContent::TOCGViewItem::TOCGViewItem(TOCGViewItem* AParent, TOCGViewItemKind AKind)
    : Parent(AParent), Kind(AKind), ID(NextViewItemID++) {}

TPdfOptionalContent::TOCGViewItem* TPdfOptionalContent::TOCGViewItem::AddChild(TOCGViewItemKind AKind) {
  Childs.push_back(std::make_unique<TOCGViewItem>(this, AKind));
  return Childs.back().get();
}

TPdfOptionalContent::TOCGViewItem* TPdfOptionalContent::TOCGViewItem::FindItemByID(int32_t AID) {
  std::vector<TOCGViewItem*> pending;
  for (auto it = Childs.rbegin(); it != Childs.rend(); ++it) pending.push_back(it->get());
  while (!pending.empty()) {
    TOCGViewItem* node = pending.back();
    pending.pop_back();
    if (node->ID == AID) return node;
    for (auto it = node->Childs.rbegin(); it != node->Childs.rend(); ++it) pending.push_back(it->get());
  }
  return nullptr;
}

void TPdfOptionalContent::TOCGView::RemoveItem(TOCGViewItem* AItem) {
  if (!AItem || !AItem->Parent) return;
  std::erase_if(AItem->Parent->Childs, [AItem](const auto& AChild) { return AChild.get() == AItem; });
}

void TPdfOptionalContent::TOCGView::RemoveOCGItem(const TPdfOptionalContentItem* AItem) {
  std::vector<TOCGViewItem*> pending{FRootItem.get()};
  while (!pending.empty()) {
    TOCGViewItem* node = pending.back();
    pending.pop_back();
    if (node != FRootItem.get() && node->GroupItem == AItem) return RemoveItem(node);
    for (auto it = node->Childs.rbegin(); it != node->Childs.rend(); ++it) pending.push_back(it->get());
  }
}

static TPdfArray* OrderOf(TPdfDictionary* AProperties) {
  TPdfDictionary* config = AProperties ? AProperties->LookupDictionary(u"D") : nullptr;
  return config ? config->LookupArray(u"Order") : nullptr;
}

void TPdfOptionalContent::TOCGView::RemoveIDFromDictionary(const TPdfObjectID& AID) {
  bool done = false;
  DeleteFromOrder(
      OrderOf(FOCProperties),
      [&AID](TPdfArray& AArray, int32_t AIndex) {
        TPdfReference* reference = AArray.GetReferenceValue(AIndex);
        return reference && reference->IsEqualID(AID);
      },
      false, done, 0);
}

void TPdfOptionalContent::TOCGView::RemoveNameFromDictionary(const UnicodeString& AName) {
  bool done = false;
  DeleteFromOrder(
      OrderOf(FOCProperties), [&AName](TPdfArray& AArray, int32_t AIndex) { return IsLabel(AArray, AIndex, AName); },
      false, done, 0);
}

void TPdfOptionalContent::TOCGView::SetNameToDictionary(const UnicodeString& AOldName, const UnicodeString& ANewName) {
  bool done = false;
  TPdfArray* renamed = nullptr;
  DeleteFromOrder(
      OrderOf(FOCProperties),
      [&](TPdfArray& AArray, int32_t AIndex) {
        if (!renamed && IsLabel(AArray, AIndex, AOldName)) renamed = &AArray;
        return false;
      },
      false, done, 0);
  if (!renamed) return;
  renamed->Delete(0);
  renamed->Insert(0, std::make_unique<TPdfString>(EncodePdfUnicodeString(ANewName)));
  renamed->SetModified(true);
}

TPdfOptionalContent::TPdfOptionalContent() = default;
TPdfOptionalContent::~TPdfOptionalContent() = default;

void TPdfOptionalContent::Clear() {
  TPdfDictionary::Clear();
  FOCProperties = nullptr;
  FOCGDefaultView.reset();
  FOCGRadioGroup = TOCGRadioGroup();
  FOCGList.clear();
  FIndex.clear();
  FUsageEntries = {};
}

void TPdfOptionalContent::Initialize(TPdfBaseObject* AProperties, TApplicationUsage AApplicationUsage) {
  Clear();
  if (TPdfDictionary* properties = AsDictionary(Resolved(AProperties))) {
    FOCProperties = properties;
    Assign(properties, false);
    ReadGroups();
    FApplicationUsage = AApplicationUsage;
    ApplyDefaultConfiguration();
    BuildDefaultView();
  }
  SetModified(false);
}

void TPdfOptionalContent::ReadGroups() {
  TPdfArray* groups = FOCProperties->LookupArray(u"OCGs");
  if (!groups) return;
  for (int32_t i = 0; i < groups->GetCount(); ++i) {
    TPdfDictionary* dictionary = AsDictionary(groups->GetResolvedItem(i));
    if (!dictionary) continue;
    auto item = std::make_unique<TPdfOptionalContentItem>();
    if (auto* name = dynamic_cast<TPdfString*>(dictionary->LookupAndResolve(u"Name")))
      item->FName = name->GetTextAsUnicode();
    item->FReference = dynamic_cast<TPdfReference*>(groups->GetItem(i));
    item->FIntent = IntentOf(dictionary->LookupAndResolve(u"Intent"));
    if (TPdfDictionary* usage = dictionary->LookupDictionary(u"Usage")) ReadGroupUsage(*item, *usage);
    FOCGList.push_back(std::move(item));
  }
  RebuildIndex();
}

void TPdfOptionalContent::ReadGroupUsage(TPdfOptionalContentItem& AItem, TPdfDictionary& AUsage) {
  TOCItemUsage& usage = AItem.FUsage;
  usage.ViewState = StateOf(AUsage, u"View", u"ViewState");
  usage.PrintState = StateOf(AUsage, u"Print", u"PrintState");
  usage.ExportState = StateOf(AUsage, u"Export", u"ExportState");
  usage.ZoomState = StateOf(AUsage, u"Zoom", u"Min");
  for (auto [key, entry] : std::initializer_list<std::pair<const char16_t*, TOCGItemUsageEntry>>{
           {u"View", TOCGItemUsageEntry::ueOCView}, {u"Print", TOCGItemUsageEntry::ueOCPrint},
           {u"Export", TOCGItemUsageEntry::ueOCExport}, {u"Zoom", TOCGItemUsageEntry::ueOCZoom}})
    if (AUsage.LookupDictionary(key)) FUsageEntries.Include(entry);
  if (AUsage.LookupDictionary(u"Zoom")) AItem.FHasZoomUsageEntry = true;
  UnicodeString subtype;
  if (TPdfDictionary* element = AUsage.LookupDictionary(u"PageElement"); element && element->LookupName(u"Subtype", subtype))
    usage.PaginationType = PaginationTypeOf(subtype);
}

void TPdfOptionalContent::RebuildIndex() {
  FIndex.clear();
  for (const auto& item : FOCGList)
    if (item->FReference) FIndex.emplace(IDKey(item->FReference->GetObjectID(), item->FReference->GetGenerationID()), item.get());
}

void TPdfOptionalContent::ApplyDefaultConfiguration() {
  TPdfDictionary* config = FOCProperties->LookupDictionary(u"D");
  if (!config) return;
  UnicodeString base;
  if (config->LookupName(u"BaseState", base)) {
    if (SameText(base, u"ON") || SameText(base, u"OFF"))
      for (const auto& item : FOCGList) item->FState = SameText(base, u"ON") ? TOCGState::ocgOn : TOCGState::ocgOff;
  }
  for (auto [key, state] : {std::pair{u"ON", TOCGState::ocgOn}, std::pair{u"OFF", TOCGState::ocgOff}}) {
    TPdfArray* list = config->LookupArray(key);
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
      if (auto* reference = dynamic_cast<TPdfReference*>(list->GetItem(i)))
        if (TPdfOptionalContentItem* item = FindOCGByReference(reference)) item->FState = state;
  }
  ApplyUsageApplication();
  std::vector<TPdfArray*> visited;
  ReadRadioGroups(config->LookupArray(u"RBGroups"), FOCGRadioGroup, 0, visited);
}

void TPdfOptionalContent::ApplyUsageApplication() {
  TPdfDictionary* config = FOCProperties ? FOCProperties->LookupDictionary(u"D") : nullptr;
  TPdfArray* applications = config ? config->LookupArray(u"AS") : nullptr;
  if (!applications) return;
  const UnicodeString event = UsageEventName(FApplicationUsage);
  for (int32_t i = 0; i < applications->GetCount(); ++i) {
    TPdfDictionary* application = AsDictionary(applications->GetResolvedItem(i));
    UnicodeString name;
    if (!application || !application->LookupName(u"Event", name) || name != event) continue;
    TPdfArray* categories = application->LookupArray(u"Category");
    TPdfArray* groups = application->LookupArray(u"OCGs");
    if (!categories || !groups) continue;
    for (int32_t g = 0; g < groups->GetCount(); ++g) {
      auto* reference = dynamic_cast<TPdfReference*>(groups->GetItem(g));
      TPdfOptionalContentItem* item = reference ? FindOCGByReference(reference) : nullptr;
      TPdfDictionary* usage = item && item->GetDictionary() ? item->GetDictionary()->LookupDictionary(u"Usage") : nullptr;
      if (!usage) continue;
      for (int32_t c = 0; c < categories->GetCount() && item->FState != TOCGState::ocgOff; ++c) {
        UnicodeString category;
        if (!categories->GetNameValue(c, category) || category != event || !usage->LookupDictionary(category)) continue;
        switch (FApplicationUsage) {
          case TApplicationUsage::auViewOC: item->FState = item->FUsage.ViewState; break;
          case TApplicationUsage::auPrintOC: item->FState = item->FUsage.PrintState; break;
          case TApplicationUsage::auExportOC: item->FState = item->FUsage.ExportState; break;
        }
      }
    }
  }
}

void TPdfOptionalContent::ReadRadioGroups(TPdfArray* AArray, TOCGRadioGroup& AGroup, int32_t ADepth,
                                          std::vector<TPdfArray*>& AVisited) {
  if (!AArray || ADepth > kMaxNesting || std::find(AVisited.begin(), AVisited.end(), AArray) != AVisited.end()) return;
  AVisited.push_back(AArray);
  for (int32_t i = 0; i < AArray->GetCount(); ++i) {
    TPdfBaseObject* element = AArray->GetItem(i);
    if (auto* reference = dynamic_cast<TPdfReference*>(element)) {
      if (TPdfOptionalContentItem* item = FindOCGByReference(reference)) AGroup.Items.push_back(item);
    } else if (auto* nested = dynamic_cast<TPdfArray*>(element)) {
      AGroup.Lists.push_back(std::make_unique<TOCGRadioGroup>());
      ReadRadioGroups(nested, *AGroup.Lists.back(), ADepth + 1, AVisited);
    }
  }
}

void TPdfOptionalContent::BuildDefaultView() {
  FOCGDefaultView = std::make_unique<TOCGView>();
  FOCGDefaultView->FOCProperties = FOCProperties;
  std::vector<TPdfArray*> visited;
  ReadOrder(OrderOf(FOCProperties), *FOCGDefaultView->FRootItem, 0, 0, visited);
  FOCGDefaultView->FInitialized = true;
}

void TPdfOptionalContent::ReadOrder(TPdfArray* AArray, TOCGViewItem& AParent, int32_t AFirst, int32_t ADepth,
                                    std::vector<TPdfArray*>& AVisited) {
  if (!AArray || ADepth > kMaxNesting || std::find(AVisited.begin(), AVisited.end(), AArray) != AVisited.end()) return;
  AVisited.push_back(AArray);
  for (int32_t i = AFirst; i < AArray->GetCount(); ++i) {
    TPdfBaseObject* element = AArray->GetItem(i);
    TPdfBaseObject* resolved = Resolved(element);
    if (auto* reference = dynamic_cast<TPdfReference*>(element); reference && AsDictionary(resolved)) {
      AParent.AddChild(TOCGViewItemKind::OCG)->GroupItem = FindOCGByReference(reference);
    } else if (auto* nested = dynamic_cast<TPdfArray*>(resolved); nested && nested->GetCount() > 0) {
      auto* label = dynamic_cast<TPdfString*>(nested->GetResolvedItem(0));
      if (!label) continue;
      TOCGViewItem* node = AParent.AddChild(TOCGViewItemKind::OCGLabel);
      node->Layername = label->GetTextAsUnicode();
      ReadOrder(nested, *node, 1, ADepth + 1, AVisited);
    }
  }
}

TPdfOptionalContentItem* TPdfOptionalContent::FindOCGByReference(TPdfBaseObject* AReference) const {
  auto* reference = dynamic_cast<TPdfReference*>(AReference);
  return reference ? FindOCGByID(reference->GetObjectID(), reference->GetGenerationID()) : nullptr;
}

TPdfOptionalContentItem* TPdfOptionalContent::FindOCGByID(int32_t AObjectID, int32_t AGenerationID) const {
  const auto found = FIndex.find(IDKey(AObjectID, AGenerationID));
  return found == FIndex.end() ? nullptr : found->second;
}

TOCGState TPdfOptionalContent::GetObjectStateByReference(TPdfBaseObject* AObject) const {
  TPdfOptionalContentItem* item = GroupOfElement(AObject);
  return item ? item->FState : TOCGState::ocgOn;
}

TPdfOptionalContentItem* TPdfOptionalContent::GroupOfElement(TPdfBaseObject* AElement) const {
  if (!AElement) return nullptr;
  if (dynamic_cast<TPdfReference*>(AElement)) return FindOCGByReference(AElement);
  if (AElement->GetObjectID() <= 0) return nullptr;
  return FindOCGByID(AElement->GetObjectID(), AElement->GetGenerationID());
}

bool TPdfOptionalContent::JudgeArray(TPdfArray* AArray, TOCGState AState, bool AAll, int32_t ADepth,
                                     std::vector<const TPdfArray*>& AVisited) const {
  // An array met again, or too deep, is judged as an empty one.
  if (ADepth > kMaxNesting || std::find(AVisited.begin(), AVisited.end(), AArray) != AVisited.end()) return AAll;
  AVisited.push_back(AArray);
  bool result = AAll;
  for (int32_t i = 0; i < AArray->GetCount(); ++i) {
    TPdfBaseObject* element = AArray->GetItem(i);
    TPdfBaseObject* resolved = Resolved(element);
    bool counts;
    if (auto* nested = dynamic_cast<TPdfArray*>(resolved)) counts = JudgeArray(nested, AState, AAll, ADepth + 1, AVisited);
    else if (AsDictionary(resolved)) counts = GetObjectStateByReference(element) == AState;
    else continue;
    if (AAll && !counts) {
      result = false;
      break;
    }
    if (!AAll && counts) {
      result = true;
      break;
    }
  }
  AVisited.pop_back();
  return result;
}

bool TPdfOptionalContent::AnyState(TPdfArray* AArray, TOCGState AState) const {
  std::vector<const TPdfArray*> visited;
  return AArray && JudgeArray(AArray, AState, false, 0, visited);
}

bool TPdfOptionalContent::AllState(TPdfArray* AArray, TOCGState AState) const {
  std::vector<const TPdfArray*> visited;
  return !AArray || JudgeArray(AArray, AState, true, 0, visited);
}

bool TPdfOptionalContent::JudgePolicy(TPdfDictionary& AMembership,
                                      const std::function<bool(bool AAll, TOCGState AState)>& AJudge) const {
  UnicodeString policy;
  AMembership.LookupName(u"P", policy);
  if (SameText(policy, u"AllOn")) return AJudge(true, TOCGState::ocgOn);
  if (SameText(policy, u"AllOff")) return AJudge(true, TOCGState::ocgOff);
  if (SameText(policy, u"AnyOff")) return AJudge(false, TOCGState::ocgOff);
  return AJudge(false, TOCGState::ocgOn);
}

bool TPdfOptionalContent::IsOptionalContentVisible(TPdfBaseObject* AObject) const {
  TPdfDictionary* dictionary = AsDictionary(Resolved(AObject));
  UnicodeString type;
  if (!dictionary || !dictionary->LookupName(u"Type", type)) return true;
  if (!SameText(type, u"OCMD")) return GetObjectStateByReference(AObject) == TOCGState::ocgOn;
  TPdfBaseObject* groups = dictionary->Lookup(u"OCGs");
  if (auto* array = dynamic_cast<TPdfArray*>(Resolved(groups))) {
    return JudgePolicy(*dictionary, [this, array](bool AAll, TOCGState AState) {
      return AAll ? AllState(array, AState) : AnyState(array, AState);
    });
  }
  if (dynamic_cast<TPdfReference*>(groups)) {
    const TOCGState state = GetObjectStateByReference(groups);
    return JudgePolicy(*dictionary, [state](bool, TOCGState AState) { return state == AState; });
  }
  return GetObjectStateByReference(dictionary) == TOCGState::ocgOn;
}

UnicodeString TPdfOptionalContent::GetOCGLayerName(TPdfBaseObject* AObject) const {
  TPdfDictionary* dictionary = AsDictionary(Resolved(AObject));
  UnicodeString type;
  if (!dictionary || !dictionary->LookupName(u"Type", type)) return {};
  TPdfBaseObject* group = AObject;
  if (SameText(type, u"OCMD")) group = dictionary->Lookup(u"OCGs");
  TPdfOptionalContentItem* item = dynamic_cast<TPdfReference*>(group) ? FindOCGByReference(group) : nullptr;
  return item ? item->FName : UnicodeString();
}

TPdfOptionalContent::TOCGViewItem* TPdfOptionalContent::GetViewItemForLevel(const std::vector<int32_t>& APath) const {
  if (!FOCGDefaultView) return nullptr;
  TOCGViewItem* node = FOCGDefaultView->FRootItem.get();
  for (int32_t index : APath) {
    if (index < 0 || index >= static_cast<int32_t>(node->Childs.size())) return nullptr;
    node = node->Childs[index].get();
  }
  return node;
}

TPdfOptionalContent::TOCGViewItemData TPdfOptionalContent::GetDefaultViewOCGItem(const std::vector<int32_t>& APath) const {
  TOCGViewItemData data;
  TOCGViewItem* node = GetViewItemForLevel(APath);
  if (!node) return data;
  if (node->Kind == TOCGViewItemKind::OCG && node->GroupItem) {
    data.Layername = node->GroupItem->FName;
    data.Visible = node->GroupItem->FState == TOCGState::ocgOn;
    data.OCGID = node->GroupItem->GetID();
  } else {
    data.Layername = node->Layername;
  }
  data.Kind = node->Kind;
  data.ChildCount = static_cast<int32_t>(node->Childs.size());
  data.ID = node->ID;
  return data;
}

void TPdfOptionalContent::RaiseStateChanged(TObject* ASender) {
  if (FOnStateChanged) FOnStateChanged(ASender);
}

void TPdfOptionalContent::Batch(const std::function<void()>& AEdit) {
  std::function<void(TObject*)> event = std::move(FOnStateChanged);
  FOnStateChanged = nullptr;
  try {
    AEdit();
  } catch (...) {
    FOnStateChanged = std::move(event);
    throw;
  }
  FOnStateChanged = std::move(event);
  RaiseStateChanged(this);
}

void TPdfOptionalContent::SetOCGState(TPdfOptionalContentItem* AItem, TOCGState AState) {
  if (!AItem || AItem->FState == AState) return;
  for (const auto& list : FOCGRadioGroup.Lists)
    if (list->Contains(AItem)) list->ForEachItem([](TPdfOptionalContentItem* AMember) { AMember->FState = TOCGState::ocgOff; });
  AItem->FState = AState;
  RaiseStateChanged(this);
  SetModified(true);
}

void TPdfOptionalContent::SetOCGStateForID(const TPdfObjectID& AID, TOCGState AState) {
  SetOCGState(FindOCGByID(AID.ObjectID, AID.GenerationID), AState);
}

void TPdfOptionalContent::SetOCGStateForIDs(const std::vector<TPdfObjectID>& AIDs, TOCGState AState) {
  Batch([&] {
    for (const TPdfObjectID& id : AIDs) SetOCGStateForID(id, AState);
  });
}

void TPdfOptionalContent::ToggleOCGStateForIDs(const std::vector<TPdfObjectID>& AIDs) {
  Batch([&] {
    for (const TPdfObjectID& id : AIDs)
      if (TPdfOptionalContentItem* item = FindOCGByID(id.ObjectID, id.GenerationID))
        SetOCGState(item, item->FState == TOCGState::ocgOff ? TOCGState::ocgOn : TOCGState::ocgOff);
  });
}

void TPdfOptionalContent::SetOCGStateForAllLayers(TOCGState AState) {
  Batch([&] {
    for (const auto& item : FOCGList)
      if (item->FReference) SetOCGState(item.get(), AState);
  });
}

void TPdfOptionalContent::SetOCGLayerNameForOCGID(const TPdfObjectID& AID, const UnicodeString& AName) {
  TPdfOptionalContentItem* item = FindOCGByID(AID.ObjectID, AID.GenerationID);
  if (item && item->FName != AName) item->SetName(AName);
  RaiseStateChanged(this);
}

void TPdfOptionalContent::SetOCGLayerNameForView(int32_t AViewID, int32_t AViewItemID, const UnicodeString& AName) {
  if (!FOCGDefaultView || AViewID != FDefaultViewID) return;
  if (TOCGViewItem* node = FOCGDefaultView->FindItemByID(AViewItemID)) {
    if (node->Kind == TOCGViewItemKind::OCGLabel) {
      FOCGDefaultView->SetNameToDictionary(node->Layername, AName);
      node->Layername = AName;
    } else if (node->GroupItem) {
      SetOCGLayerNameForOCGID(node->GroupItem->GetID(), AName);
    }
  }
  RaiseStateChanged(this);
}

bool TPdfOptionalContent::DeleteOCG(TPdfOptionalContentItem* AItem) {
  if (!AItem) return false;
  if (FOCGDefaultView) {
    FOCGDefaultView->RemoveOCGItem(AItem);
    if (AItem->FReference) FOCGDefaultView->RemoveIDFromDictionary(AItem->GetID());
  }
  TPdfDictionary* dictionary = AItem->GetDictionary();
  TPdfArray* groups = FOCProperties ? FOCProperties->LookupArray(u"OCGs") : nullptr;
  if (!dictionary || !groups) return false;
  bool deleted = false;
  for (int32_t i = groups->GetCount() - 1; i >= 0; --i) {
    if (groups->GetResolvedItem(i) != dictionary) continue;
    // The item's reference is this element; forget it before the array frees it.
    if (groups->GetItem(i) == AItem->FReference) AItem->FReference = nullptr;
    groups->Delete(i);
    deleted = true;
  }
  if (!deleted) return false;
  if (FOCGDefaultView) ForgetGroupInView(*FOCGDefaultView->FRootItem, AItem);
  FOCGRadioGroup.Remove(AItem);
  std::erase_if(FOCGList, [AItem](const auto& AEntry) { return AEntry.get() == AItem; });
  RebuildIndex();
  FOCProperties->SetModified(true);
  SetModified(true);
  return true;
}

void TPdfOptionalContent::DeleteOCGsByID(const std::vector<TPdfObjectID>& AIDs) {
  Batch([&] {
    for (const TPdfObjectID& id : AIDs) DeleteOCG(FindOCGByID(id.ObjectID, id.GenerationID));
  });
}

void TPdfOptionalContent::DeleteViewNode(TOCGViewItem* ANode, int32_t ADepth) {
  if (!ANode || ADepth > kMaxNesting) return;
  while (!ANode->Childs.empty()) {
    const size_t before = ANode->Childs.size();
    DeleteViewNode(ANode->Childs.back().get(), ADepth + 1);
    if (ANode->Childs.size() == before) FOCGDefaultView->RemoveItem(ANode->Childs.back().get());
  }
  if (ANode->Kind == TOCGViewItemKind::OCGLabel) {
    const UnicodeString name = ANode->Layername;
    FOCGDefaultView->RemoveItem(ANode);
    FOCGDefaultView->RemoveNameFromDictionary(name);
  } else if (ANode->GroupItem) {
    DeleteOCG(ANode->GroupItem);
  } else {
    FOCGDefaultView->RemoveItem(ANode);
  }
}

void TPdfOptionalContent::DeleteOCGsForView(int32_t AViewID, const std::vector<int32_t>& AViewItemIDs) {
  if (!FOCGDefaultView || AViewID != FDefaultViewID) return;
  Batch([&] {
    for (int32_t id : AViewItemIDs) DeleteViewNode(FOCGDefaultView->FindItemByID(id), 0);
  });
}

void TPdfOptionalContent::DeleteAllOCGsForView(int32_t AViewID) {
  if (!FOCGDefaultView || AViewID != FDefaultViewID) return;
  std::vector<int32_t> ids;
  for (const auto& child : FOCGDefaultView->FRootItem->Childs) ids.push_back(child->ID);
  DeleteOCGsForView(AViewID, ids);
}

bool TPdfOptionalContent::DeletePaginationItems(TOCPaginationType AType) {
  bool deleted = false;
  for (int32_t i = GetOCGCount() - 1; i >= 0; --i)
    if (GetItem(i)->FUsage.PaginationType == AType && DeleteOCG(GetItem(i))) deleted = true;
  return deleted;
}

std::unique_ptr<TPdfReference> TPdfOptionalContent::AddPaginationItem(TPdfObjectManager* AObjectManager,
                                                                      TOCPaginationType AType, bool AShowPrint,
                                                                      bool AShowView) {
  if (!FOCProperties || !AObjectManager || AType == TOCPaginationType::ocpNone) return nullptr;
  TPdfArray* groups = FOCProperties->LookupArray(u"OCGs");
  if (!groups) {
    FOCProperties->Add(u"OCGs", std::make_unique<TPdfArray>());
    groups = FOCProperties->LookupArray(u"OCGs");
  }
  TPdfDictionary* config = FOCProperties->LookupDictionary(u"D");
  if (!config) config = FOCProperties->AddDictionary(u"D");
  if (!config->LookupArray(u"RBGroups")) config->Add(u"RBGroups", std::make_unique<TPdfArray>());
  static constexpr std::array<const char16_t*, 5> kNames = {u"", u"Headers/Footers", u"Watermark", u"Background", u"Logo"};
  static constexpr std::array<const char16_t*, 5> kSubtypes = {u"", u"HF", u"FG", u"BG", u"L"};
  const auto index = static_cast<size_t>(AType);
  auto dictionary = std::make_unique<TPdfDictionary>();
  dictionary->AddName(u"Type", u"OCG");
  dictionary->AddString(u"Name", UnicodeString(kNames[index]));
  TPdfDictionary* usage = dictionary->AddDictionary(u"Usage");
  usage->AddDictionary(u"PageElement")->AddName(u"Subtype", kSubtypes[index]);
  if (!AShowView) usage->AddDictionary(u"View")->AddName(u"ViewState", u"OFF");
  if (!AShowPrint) usage->AddDictionary(u"Print")->AddName(u"PrintState", u"OFF");
  std::unique_ptr<TPdfReference> reference = AObjectManager->AddObjectRef(dictionary.release());
  std::unique_ptr<TPdfBaseObject> copy = reference->Clone();
  groups->Add(std::move(copy));
  auto item = std::make_unique<TPdfOptionalContentItem>();
  item->FReference = static_cast<TPdfReference*>(groups->GetItem(groups->GetCount() - 1));
  item->FUsage.PaginationType = AType;
  if (!AShowView) item->FUsage.ViewState = TOCGState::ocgOff;
  if (!AShowPrint) item->FUsage.PrintState = TOCGState::ocgOff;
  FOCGList.push_back(std::move(item));
  RebuildIndex();
  SetModified(true);
  return reference;
}

void TPdfOptionalContent::SaveState() {
  for (const auto& item : FOCGList) item->SaveState();
}

void TPdfOptionalContent::RestoreState() {
  for (const auto& item : FOCGList) item->RestoreState();
}

void TPdfOptionalContent::ApplyInitialViewStates() {
  if (!FOCProperties) return;
  for (const auto& item : FOCGList) {
    TPdfDictionary* dictionary = item->GetDictionary();
    if (item->FUsage.ViewState == item->FState || !dictionary) continue;
    TPdfDictionary* usage = dictionary->LookupDictionary(u"Usage");
    if (!usage) usage = dictionary->AddDictionary(u"Usage");
    TPdfDictionary* view = usage->LookupDictionary(u"View");
    if (!view) view = usage->AddDictionary(u"View");
    view->AddName(u"ViewState", item->FState == TOCGState::ocgOn ? u"ON" : u"OFF");
    dictionary->SetModified(true);
  }
  FOCProperties->SetModified(true);
}

void TPdfOptionalContent::SetCurrentZoom(int32_t AValue) {
  if (AValue == FCurrentZoom) return;
  FCurrentZoom = AValue;
  TPdfArray* groups = FOCProperties ? FOCProperties->LookupArray(u"OCGs") : nullptr;
  if (!FUsageEntries.Contains(TOCGItemUsageEntry::ueOCZoom) || !groups) return;
  bool changed = false;
  for (int32_t i = 0; i < groups->GetCount(); ++i) {
    auto* reference = dynamic_cast<TPdfReference*>(groups->GetItem(i));
    TPdfOptionalContentItem* item = reference ? FindOCGByReference(reference) : nullptr;
    TPdfDictionary* dictionary = item ? item->GetDictionary() : nullptr;
    TPdfDictionary* usage = dictionary ? dictionary->LookupDictionary(u"Usage") : nullptr;
    TPdfDictionary* zoom = usage ? usage->LookupDictionary(u"Zoom") : nullptr;
    if (!item->FHasZoomUsageEntry || !zoom) continue;
    double limit = 0;
    if (zoom->LookupReal(u"min", limit))
      item->FUsage.ZoomState = FCurrentZoom < std::nearbyint(limit * 100) ? TOCGState::ocgOff : TOCGState::ocgOn;
    else if (zoom->LookupReal(u"max", limit))
      item->FUsage.ZoomState = FCurrentZoom > std::nearbyint(limit * 100) ? TOCGState::ocgOff : TOCGState::ocgOn;
    if (item->FState != item->FUsage.ZoomState) {
      item->FState = item->FUsage.ZoomState;
      changed = true;
    }
  }
  if (changed) RaiseStateChanged(nullptr);
}

void TPdfOptionalContent::SetApplicationUsage(TApplicationUsage AValue) {
  if (AValue == FApplicationUsage) return;
  FApplicationUsage = AValue;
  ApplyUsageApplication();
}

namespace {

// Registers the model with the catalog of the document core.
const bool kOptionalContentRegistered = [] {
  RegisterOptionalContentFactory([](TPdfBaseObject* AProperties, TApplicationUsage AUsage) {
    auto model = std::make_unique<TPdfOptionalContent>();
    model->Initialize(AProperties, AUsage);
    return MakeRegistered(std::move(model));
  });
  return true;
}();

}  // namespace

}  // namespace vl
