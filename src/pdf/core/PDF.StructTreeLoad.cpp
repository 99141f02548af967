/*
 * Walks the structure tree of a PDF file and builds the elements in memory, for one page or, with
 * page index -1, for all of them. The role and class maps are read first, then the kids are
 * followed from the root, and subtrees that belong to another page are cut off. While walking for
 * one page, the loader notes in a page index which page each dictionary names and which kid arrays
 * it read in full. The catalog keeps that index between loads, so a later page can go straight to
 * the kids that matter to it. Whatever the index does not know is treated as possibly relevant, so
 * gaps in it cost time but lose no elements.
 */
#include "PDF.StructTreeLoad.h"

#include <algorithm>

#include "PDF.Catalog.h"
#include "PDF.Document.h"
#include "PDF.PageTree.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// Boolean, integer, real, text string or name; other kinds give no value.
bool AttributeValue(TPdfBaseObject* AObject, TStructAttributeValue& AValue) {
  TPdfBaseObject* object = AObject ? AObject->GetAsObject() : nullptr;
  if (!object) return false;
  switch (object->GetObjectType()) {
    case TPdfObjectType::otBoolean:
      AValue = static_cast<TPdfBoolean*>(object)->GetValue();
      return true;
    case TPdfObjectType::otNumber: {
      auto* number = static_cast<TPdfNumber*>(object);
      // The variant keeps integers and reals apart, so the number's own kind decides which
      // alternative is set.
      if (number->GetIsInteger())
        AValue = number->GetAsInteger();
      else
        AValue = number->GetAsSingle();
      return true;
    }
    case TPdfObjectType::otString:
      AValue = static_cast<TPdfString*>(object)->GetTextAsUnicode();
      return true;
    case TPdfObjectType::otName:
      // Stored as text, so a name and a string of the same characters cannot be told apart
      // afterwards.
      AValue = static_cast<TPdfName*>(object)->GetName();
      return true;
    default:
      return false;
  }
}

void AppendAttributes(TStructAttributes& AAttributes, TPdfDictionary& ADictionary) {
  for (const auto& [key, value] : ADictionary.GetDictionary()) {
    TStructAttributeValue attribute;
    // A key whose value has no simple form, such as an array, gets no entry at all.
    if (AttributeValue(value.get(), attribute)) AAttributes.Add(key, std::move(attribute));
  }
}

// The element's own attribute set; a set shared with the class map is copied first, so that
// adding to it does not change the class for every element that uses it.
TStructAttributes& OwnAttributes(TPdfStructElement& AElement) {
  TStructAttributes* current = AElement.GetAttributes();
  if (current && !current->IsOwnedByClassMap) return *current;
  auto own = current ? std::make_unique<TStructAttributes>(*current) : std::make_unique<TStructAttributes>();
  // The copy took the flag over from the class set; left set, the next call would copy the
  // element's own set again.
  own->IsOwnedByClassMap = false;
  // Taken before the move; the set stays at this address when its ownership passes to the element.
  TStructAttributes& result = *own;
  AElement.SetAttributes(std::move(own));
  return result;
}

// These read a stored value as the dictionary's typed lookups read theirs.
bool IntegerOf(TPdfBaseObject* AValue, int32_t& ANumber) {
  // The output is reset even on failure, so callers use it only when the answer is true.
  ANumber = 0;
  auto* number = ObjectAs<TPdfNumber>(Resolved(AValue), TPdfObjectType::otNumber);
  if (number) ANumber = number->GetAsInteger();
  return number != nullptr;
}

bool UnicodeStringOf(TPdfBaseObject* AValue, UnicodeString& AText) {
  AText.clear();
  auto* string = ObjectAs<TPdfString>(Resolved(AValue), TPdfObjectType::otString);
  if (string) AText = string->GetTextAsUnicode();
  return string != nullptr;
}

bool NameOf(TPdfBaseObject* AValue, UnicodeString& AName) {
  AName.clear();
  auto* name = ObjectAs<TPdfName>(Resolved(AValue), TPdfObjectType::otName);
  if (name) AName = name->GetName();
  return name != nullptr;
}

bool IsMarkedContentReferenceType(TPdfBaseObject* AType) {
  auto* type = ObjectAs<TPdfName>(Resolved(AType), TPdfObjectType::otName);
  return type && type->GetName() == u"MCR";
}

TPdfNumber* IntegerKid(TPdfArray& AKids, int32_t AIndex) {
  auto* number = ObjectAs<TPdfNumber>(AKids.GetResolvedItem(AIndex), TPdfObjectType::otNumber);
  // Only integers count as marked-content identifiers here; a real number in the array is passed
  // over.
  return number && number->GetIsInteger() ? number : nullptr;
}

bool IsMarkedContentReference(TPdfDictionary& ADictionary) {
  return IsMarkedContentReferenceType(ADictionary.Lookup(u"Type"));
}

void AddMarkedContentCopy(TPdfStructElement& AElement, int32_t AMarkedContentID) {
  auto copy = std::make_unique<TPdfStructElement>(&AElement);
  // Takes over the page and texts the element has now, so these must be set before the copy is
  // made.
  copy->Assign(AElement);
  copy->SetMarkedContentID(AMarkedContentID);
  AElement.Add(std::move(copy));
}

}  // namespace

void TStructTreeLoader::ReadRoleMapping(TPdfStructTree& ATree, TPdfDictionary& ARoleMap) {
  for (const auto& [key, value] : ARoleMap.GetDictionary()) {
    // Entries whose value is not a name are skipped, and their types then keep the name used in
    // the file.
    if (auto* name = ObjectAs<TPdfName>(value->GetAsObject(), TPdfObjectType::otName))
      ATree.GetRoleMap()[key] = name->GetName();
  }
}

void TStructTreeLoader::ReadClassMapping(TPdfStructTree& ATree, TPdfDictionary& AClassMap) {
  for (const auto& [key, value] : AClassMap.GetDictionary()) {
    auto* dictionary = AsDictionary(value->GetAsObject());
    // A class without a dictionary gets no entry, so looking it up later gives null and the
    // element has no attributes from it.
    if (!dictionary) continue;
    auto attributes = std::make_unique<TStructAttributes>();
    AppendAttributes(*attributes, *dictionary);
    ATree.AddClassMap(key, std::move(attributes));
  }
}

void TStructTreeLoader::Load(TPdfDictionary& ARoot) {
  try {
    // The maps come before the elements, because a new element looks up its role and its class
    // while it is being built. Entries read before an exception stay.
    if (TPdfDictionary* roleMap = ARoot.LookupDictionary(u"RoleMap")) ReadRoleMapping(FTree, *roleMap);
    if (TPdfDictionary* classMap = ARoot.LookupDictionary(u"ClassMap")) ReadClassMapping(FTree, *classMap);
  } catch (const Exception&) {
    // the elements are read without the maps
  }
  FPageMap.clear();
  FVisited.clear();
  // The root counts as visited, so a kid that refers back to it ends there.
  FirstVisit(&ARoot);
  RecAddStructureElements(FTree, ARoot.Lookup(u"K"), 0);
  // Done after the walk, since sorting the kids by page relies on the pages noted for them on the
  // way.
  if (FIndex) FIndex->AddArrays(FReadArrays);
}

bool TStructTreeLoader::FirstVisit(TPdfBaseObject* AContainer) {
  // True only the first time an object is met in this load. This breaks cycles, and an object
  // shared by several parents is added under the first one reached.
  return FVisited.insert(AContainer).second;
}

// Only an array whose kids were all reached tells the index their pages.
void TStructTreeLoader::KidsRead(TPdfArray& AKids) {
  // Arrays below a dictionary with a page are not needed, and an array already known was perhaps
  // read only in part.
  if (FIndex && !FInPageSubtree && !FIndex->Knows(AKids)) FReadArrays.push_back(&AKids);
}

TStructTreeLoader::TEntries::TEntries(const TPdfDictionary& ADictionary) {
  // One pass collects the entries, choosing by key length before comparing text. The values are
  // kept unresolved and unowned, so they are good only while the dictionary keeps them.
  for (const auto& [key, value] : ADictionary.GetDictionary()) {
    const std::u16string_view name = key;
    TPdfBaseObject* object = value.get();
    switch (name.size()) {
      case 1:
        switch (name[0]) {
          case u'T': Title = object; break;
          case u'S': StructureType = object; break;
          case u'K': Kids = object; break;
          case u'R': Revision = object; break;
          case u'A': Attributes = object; break;
          case u'C': AttributeClass = object; break;
          default: break;
        }
        break;
      case 2:
        if (name == u"Pg") Page = object;
        else if (name == u"ID") ID = object;
        break;
      case 3:
        if (name == u"Alt") AltDescription = object;
        break;
      case 4:
        if (name == u"Lang") Language = object;
        else if (name == u"Type") Type = object;
        else if (name == u"MCID") MarkedContentID = object;
        break;
      default:
        if (name == u"ActualText") ActualText = object;
        break;
    }
  }
}

// Most arrays are not indexed: their kids are all read, with no list of indices to build.
template <typename TVisit>
void TStructTreeLoader::ForKidsToRead(TPdfArray& AKids, TVisit AVisit) {
  std::vector<int32_t> indices;
  // Unless the array is indexed, all kids are visited. With kids on pages 0, 1, none and 1, a walk
  // for page 1 visits indices 1, 2 and 3.
  if (FIndex && FIndex->SelectKids(AKids, FPageIndex, indices)) {
    for (int32_t i : indices) AVisit(i);
    return;
  }
  for (int32_t i = 0, count = AKids.GetCount(); i < count; ++i) AVisit(i);
}

// An object that cannot be read ends its own part of the walk; its siblings are still read.
void TStructTreeLoader::RecAddStructureElements(TPdfCustomStructElement& AParent, TPdfBaseObject* AObject,
                                                int32_t ADepth) {
  try {
    TPdfBaseObject* object = AObject ? AObject->GetAsObject() : nullptr;
    // FirstVisit comes last because it records the object: one refused for its depth stays
    // unmarked and can still be read over a shorter path.
    if (!object || ADepth > MaxStructTreeDepth || !FirstVisit(object)) return;
    if (auto* array = ObjectAs<TPdfArray>(object, TPdfObjectType::otArray)) {
      // An array adds no level of its own: its kids go to the same parent, though the depth still
      // grows so that nested arrays come to an end.
      ForKidsToRead(*array, [&](int32_t i) { RecAddStructureElements(AParent, array->GetList(i), ADepth + 1); });
      // Skipped when an exception leaves the loop; the array then stays out of the index and later
      // walks read it whole.
      KidsRead(*array);
    } else if (auto* dictionary = AsDictionary(object)) {
      AddFromDictionary(AParent, *dictionary, ADepth);
    }
  } catch (const Exception&) {
  }
}

void TStructTreeLoader::AddFromDictionary(TPdfCustomStructElement& AParent, TPdfDictionary& ADictionary,
                                          int32_t ADepth) {
  const TEntries entries(ADictionary);
  const int32_t page = PageIndexOf(entries.Page);
  // Noted before the page test below, so that kids of other pages are known too when their array
  // is indexed.
  if (FIndex && !FInPageSubtree) FIndex->NotePage(ADictionary, page);
  // Cuts off the whole subtree of another page. In a walk for page 2, dictionaries of page 2 and
  // those without a page go on, while one of page 5 stops here.
  if (FPageIndex != -1 && page != -1 && page != FPageIndex) return;
  // The walks of other pages never come below a dictionary of a page, so its arrays need no index.
  // An exception leaves the flag set: that only indexes less.
  const bool outer = FInPageSubtree;
  // Set for everything below a dictionary with a page, and put back afterwards for its siblings.
  FInPageSubtree = outer || page != -1;
  AddElement(AParent, entries, page, ADepth);
  FInPageSubtree = outer;
}

void TStructTreeLoader::AddElement(TPdfCustomStructElement& AParent, const TEntries& AEntries, int32_t APage,
                                   int32_t ADepth) {
  TPdfStructElement* element = NewElement(AParent, AEntries, APage);
  // A dictionary with neither a title nor a type, such as a marked-content reference, makes no
  // element; its entries go to the parent element instead.
  if (!element) element = dynamic_cast<TPdfStructElement*>(&AParent);
  if (!element) {
    // Directly under the root there is no element to give the entries to.
    RecAddStructureElements(AParent, AEntries.Kids, ADepth + 1);
    return;
  }
  // Must precede AddKids, which tests the identifier set here and copies the page and texts into
  // the children.
  ReadEntries(*element, AEntries, APage);
  TPdfBaseObject* attributes = AEntries.Attributes;
  auto* reference = ObjectAs<TPdfReference>(attributes, TPdfObjectType::otReference);
  // The class entry is used only when there are no direct attributes; a reference to object 0
  // counts as none, as that number is never in use.
  if (!attributes || (reference && reference->GetObjectID() == 0)) attributes = AEntries.AttributeClass;
  if (attributes) RecAddAttributes(*element, attributes, 0);
  AddKids(*element, AEntries, ADepth);
}

TPdfStructElement* TStructTreeLoader::NewElement(TPdfCustomStructElement& AParent, const TEntries& AEntries,
                                                 int32_t APage) {
  UnicodeString title;
  UnicodeString type;
  // Trimming serves only the test for a blank title; the caption keeps its spaces.
  const bool titled = UnicodeStringOf(AEntries.Title, title) && !Trim(title).empty();
  // Null tells AddElement that the dictionary stands for no element of its own.
  if (!titled && !NameOf(AEntries.StructureType, type)) return nullptr;
  auto element = std::make_unique<TPdfStructElement>(&AParent);
  element->SetPageIndex(APage);
  if (titled) {
    element->SetCaption(title);
  } else {
    element->SetCaption(type);
    // The role map is applied once, not followed further. If it maps "Heading1" to "H1", the
    // caption is "Heading1" and the structure type "H1"; an unmapped type is kept as it is.
    const auto role = FTree.GetRoleMap().find(type);
    element->SetsStructureType(role == FTree.GetRoleMap().end() ? type : role->second);
  }
  TPdfStructElement* result = element.get();
  AParent.Add(std::move(element));
  return result;
}

void TStructTreeLoader::ReadEntries(TPdfStructElement& AElement, const TEntries& AEntries, int32_t APage) {
  UnicodeString text;
  if (UnicodeStringOf(AEntries.ID, text)) AElement.SetID(text);
  int32_t number = 0;
  // A K entry that is a plain number is the identifier of the element's only content. Entries that
  // are missing leave the present values alone, which matters when AElement is the parent of a
  // reference.
  if (IntegerOf(AEntries.Kids, number)) AElement.SetMarkedContentID(number);
  if (IntegerOf(AEntries.Revision, number)) AElement.SetRevision(number);
  if (UnicodeStringOf(AEntries.Language, text)) AElement.SetLanguage(text);
  if (UnicodeStringOf(AEntries.AltDescription, text)) AElement.SetAltDescription(text);
  if (UnicodeStringOf(AEntries.ActualText, text)) AElement.SetActualText(text);
  if (!IsMarkedContentReferenceType(AEntries.Type)) return;
  // A reference without a page of its own lies on the element's page.
  if (APage != -1) AElement.SetPageIndex(APage);
  // The identifier goes to a child, so one element can hold several references. A kid of type MCR
  // with MCID 7 on page 3 moves the element to page 3 and adds a child with page 3 and identifier
  // 7.
  if (IntegerOf(AEntries.MarkedContentID, number)) AddMarkedContentCopy(AElement, number);
}

void TStructTreeLoader::AddKids(TPdfStructElement& AElement, const TEntries& AEntries, int32_t ADepth) {
  TPdfBaseObject* kids = Resolved(AEntries.Kids);
  auto* array = ObjectAs<TPdfArray>(kids, TPdfObjectType::otArray);
  if (!array) {
    // A single integer needs nothing here, as ReadEntries has already stored it.
    if (AsDictionary(kids)) RecAddStructureElements(AElement, kids, ADepth + 1);
    return;
  }
  if (!FirstVisit(array)) return;
  // Integer kids are handled in a pass of their own, so their children come before those of the
  // dictionaries, whatever the order in the array.
  ForKidsToRead(*array, [&](int32_t i) {
    TPdfNumber* kid = IntegerKid(*array, i);
    if (!kid) return;
    // A lone integer belongs to the element itself: [4] sets its identifier to 4, while [4 5] adds
    // two children with identifiers 4 and 5.
    if (AElement.GetMarkedContentID() == -1 && array->GetCount() == 1)
      AElement.SetMarkedContentID(kid->GetAsInteger());
    else
      AddMarkedContentCopy(AElement, kid->GetAsInteger());
  });
  // Integers met again in this pass add nothing, as only arrays and dictionaries are followed.
  ForKidsToRead(*array, [&](int32_t i) {
    if (!CanLeaveOut(*array, array->GetList(i))) RecAddStructureElements(AElement, array->GetList(i), ADepth + 1);
  });
  // Kids are left out only from arrays the index already knows, so an array recorded here has had
  // all its kids offered to the walk.
  KidsRead(*array);
}

bool TStructTreeLoader::CanLeaveOut(TPdfArray& AKids, TPdfBaseObject* AKid) {
  // For an array not yet indexed every kid must be walked, or its page would never be noted.
  if (!FIndex || FPageIndex == -1 || !FIndex->Knows(AKids)) return false;
  try {
    auto* dictionary = AsDictionary(AKid ? AKid->GetAsObject() : nullptr);
    return dictionary && !FIndex->MayHoldContent(*dictionary, FPageIndex);
  } catch (const Exception&) {
    // In doubt the kid is read, and the walk deals with the failure itself.
    return false;
  }
}

void TStructTreeLoader::RecAddAttributes(TPdfStructElement& AElement, TPdfBaseObject* AObject, int32_t ADepth) {
  TPdfBaseObject* object = AObject ? AObject->GetAsObject() : nullptr;
  if (!object || ADepth > MaxStructTreeDepth) return;
  if (auto* name = ObjectAs<TPdfName>(object, TPdfObjectType::otName)) {
    // Shares the class set without copying it. In an array holding a class name and then a
    // dictionary, the dictionary's entries are added to a copy made by OwnAttributes.
    AElement.SetClassMapAttributes(FTree.GetClassMap(name->GetName()));
  } else if (auto* array = ObjectAs<TPdfArray>(object, TPdfObjectType::otArray)) {
    for (int32_t i = 0; i < array->GetCount(); ++i) RecAddAttributes(AElement, array->GetList(i), ADepth + 1);
  } else if (auto* dictionary = AsDictionary(object)) {
    AppendAttributes(OwnAttributes(AElement), *dictionary);
  }
}

int32_t TStructTreeLoader::PageIndexOf(TPdfBaseObject* APage) {
  TPdfDictionary* page = ObjectAs<TPdfDictionary>(Resolved(APage), TPdfObjectType::otDictionary);
  if (!page) return -1;
  if (const auto known = FPageMap.find(page); known != FPageMap.end()) return known->second;
  const int32_t index = FPageTree ? FPageTree->FindPage(page) : -1;
  // A page that was not found is remembered as well, so the page tree is searched once per page
  // object in a load.
  FPageMap.emplace(page, index);
  return index;
}

// ---- TStructTreePageIndex -------------------------------------------------------------------------

TStructTreePageIndex::TStructTreePageIndex(const TPdfDictionary& ARoot, TPdfPageTree* APageTree)
    : FRoot(&ARoot), FPageObjects(PagesOf(APageTree)) {}

void TStructTreePageIndex::AddArrays(const std::vector<TPdfArray*>& AArrays) {
  for (TPdfArray* array : AArrays) {
    // Each array may be added only once, or its indices would be listed twice; KidsRead and the
    // visited set see to that.
    TKids& kids = FArrays[array];
    for (int32_t i = 0; i < array->GetCount(); ++i) {
      TPdfBaseObject* kid = array->GetList(i);
      const TPdfDictionary* dictionary = AsDictionary(kid ? kid->GetAsObject() : nullptr);
      const auto known = dictionary ? FPages.find(dictionary) : FPages.end();
      // Kids that are no dictionary, were not noted or name no page are kept for all pages. Pages
      // 0, 2, none and 0 give indices 0 and 3 for page 0, index 1 for page 2 and index 2 for every
      // page. Both kinds of list come out ascending, which SelectKids needs.
      const int32_t page = known == FPages.end() ? -1 : known->second;
      (page == -1 ? kids.OnEveryPage : kids.ByPage[page]).push_back(i);
    }
  }
}

std::vector<const TPdfBaseObject*> TStructTreePageIndex::PagesOf(TPdfPageTree* APageTree) {
  std::vector<const TPdfBaseObject*> pages;
  const int32_t count = APageTree ? APageTree->GetPageCount() : 0;
  // The list of page objects in their order serves as a fingerprint of the page tree.
  for (int32_t i = 0; i < count; ++i) pages.push_back(APageTree->GetPageAttributes(i));
  return pages;
}

bool TStructTreePageIndex::Fits(const TPdfDictionary& ARoot, TPdfPageTree* APageTree) const {
  // Compares identities, not contents. Adding, removing or moving a page changes the list, and the
  // page numbers noted earlier would no longer hold.
  return &ARoot == FRoot && PagesOf(APageTree) == FPageObjects;
}

bool TStructTreePageIndex::MayHoldContent(TPdfDictionary& ADictionary, int32_t APageIndex) {
  const auto known = FPages.find(&ADictionary);
  // Only a dictionary noted as having no page is looked into; one with a page is left to the page
  // test of the walk.
  if (known == FPages.end() || known->second != -1) return true;
  const TContentPages& content = ContentPagesOf(ADictionary, 0);
  return content.OnEveryPage || std::binary_search(content.Pages.begin(), content.Pages.end(), APageIndex);
}

// A dictionary met again while its pages are still being read, as in a cycle, counts as holding
// content on every page.
const TStructTreePageIndex::TContentPages& TStructTreePageIndex::ContentPagesOf(TPdfDictionary& ADictionary,
                                                                               int32_t ADepth) {
  // The provisional entry must be in place before the kids are read, since a cycle finds it there.
  // The reference taken from it is used after the recursion has added more entries, so FContent
  // must keep references good on insertion.
  const auto [entry, fresh] = FContent.try_emplace(&ADictionary, TContentPages{true, {}});
  TContentPages& pages = entry->second;
  if (fresh) pages = ReadContentPages(ADictionary, ADepth);
  return pages;
}

// What is not known, an unindexed kid array or a kid the walks did not note, counts as content on
// every page.
TStructTreePageIndex::TContentPages TStructTreePageIndex::ReadContentPages(TPdfDictionary& ADictionary,
                                                                           int32_t ADepth) {
  TContentPages pages;
  try {
    int32_t id = 0;
    // An integer K is content that lies on no stated page, and so is a marked-content reference;
    // both must be kept for all pages.
    pages.OnEveryPage =
        ADepth > MaxStructTreeDepth || ADictionary.LookupInteger(u"K", id) || IsMarkedContentReference(ADictionary);
    TPdfBaseObject* kids = pages.OnEveryPage ? nullptr : ADictionary.LookupAndResolve(u"K");
    if (auto* array = ObjectAs<TPdfArray>(kids, TPdfObjectType::otArray)) {
      pages.OnEveryPage = !Knows(*array);
      // Stops as soon as the answer is every page, as the page list no longer matters then.
      for (int32_t i = 0; i < array->GetCount() && !pages.OnEveryPage; ++i)
        AddKidContent(array->GetList(i), pages, ADepth);
    } else {
      // Also reached without a K entry: the kid is then null and adds nothing, so an empty element
      // has no content on any page.
      AddKidContent(kids, pages, ADepth);
    }
  } catch (const Exception&) {
    pages.OnEveryPage = true;
  }
  // MayHoldContent searches this list by halving, so it must be sorted; pages 3, 1, 3 become 1, 3.
  std::sort(pages.Pages.begin(), pages.Pages.end());
  pages.Pages.erase(std::unique(pages.Pages.begin(), pages.Pages.end()), pages.Pages.end());
  return pages;
}

void TStructTreePageIndex::AddKidContent(TPdfBaseObject* AKid, TContentPages& APages, int32_t ADepth) {
  TPdfBaseObject* kid = AKid ? AKid->GetAsObject() : nullptr;
  auto* dictionary = AsDictionary(kid);
  if (!dictionary) {
    // an integer kid is content of no page; the kids of a nested array are not indexed
    if (dynamic_cast<TPdfNumber*>(kid) || dynamic_cast<TPdfArray*>(kid)) APages.OnEveryPage = true;
    return;
  }
  const auto known = FPages.find(dictionary);
  if (known == FPages.end()) {
    APages.OnEveryPage = true;
  } else if (known->second != -1) {
    // Its own page is enough, because a walk for another page stops at this dictionary and never
    // sees what lies below.
    APages.Pages.push_back(known->second);
  } else {
    // A dictionary without a page passes on the pages of everything below it.
    const TContentPages& below = ContentPagesOf(*dictionary, ADepth + 1);
    APages.OnEveryPage = APages.OnEveryPage || below.OnEveryPage;
    APages.Pages.insert(APages.Pages.end(), below.Pages.begin(), below.Pages.end());
  }
}

bool TStructTreePageIndex::SelectKids(const TPdfArray& AKids, int32_t APageIndex, std::vector<int32_t>& AIndices) const {
  const auto found = FArrays.find(&AKids);
  // False means that the array is not indexed and the caller must read all kids, unlike true with
  // an empty list, where none is needed.
  if (found == FArrays.end()) return false;
  const TKids& kids = found->second;
  const auto page = kids.ByPage.find(APageIndex);
  if (page == kids.ByPage.end()) {
    // No kid names this page, but those without a page may still lead to it.
    AIndices = kids.OnEveryPage;
    return true;
  }
  AIndices.resize(kids.OnEveryPage.size() + page->second.size());
  // Merging two ascending lists keeps the kids in array order: 2 with 0 and 3 gives 0, 2, 3. The
  // target is sized beforehand because merge only overwrites.
  std::merge(kids.OnEveryPage.begin(), kids.OnEveryPage.end(), page->second.begin(), page->second.end(),
             AIndices.begin());
  return true;
}

// ---- TPdfCatalog ----------------------------------------------------------------------------------

void TPdfCatalog::InitStructTree(TPdfDocument* ADocument, int32_t APageIndex) {
  // The tree for this page is already loaded; a request for all pages always reads again.
  if (APageIndex != -1 && APageIndex == FStructTreePageIndex) return;
  // Set before reading, so a page that yields no tree is not tried again on the next call.
  FStructTreePageIndex = APageIndex;
  FStructTree->Clear();
  // A repaired document gets an empty tree.
  if (ADocument && ADocument->GetIsRepaired()) return;
  TPdfDictionary* root = nullptr;
  try {
    root = LookupDictionary(u"StructTreeRoot");
  } catch (const Exception&) {
  }
  if (!root) return;
  TPdfPageTree* pages = ADocument ? ADocument->GetPages() : nullptr;
  // Only a later page gains from what the walk of one page learns.
  const bool indexed = APageIndex != -1 && pages && pages->GetPageCount() > 1;
  TStructTreeLoader loader(*FStructTree, pages, APageIndex, indexed ? StructTreePages(*root, pages) : nullptr);
  loader.Load(*root);
}

// Kept while it fits the tree and the pages.
TStructTreePageIndex* TPdfCatalog::StructTreePages(TPdfDictionary& ARoot, TPdfPageTree* APageTree) {
  // The old index is freed here, so a pointer from an earlier call must not be kept.
  if (!FStructTreePages || !FStructTreePages->Fits(ARoot, APageTree))
    FStructTreePages = std::make_unique<TStructTreePageIndex>(ARoot, APageTree);
  return FStructTreePages.get();
}

}  // namespace vl
