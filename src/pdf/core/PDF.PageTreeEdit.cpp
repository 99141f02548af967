// Inserting, deleting and moving pages, and rebuilding the page tree as a regular tree.
#include <uuid/uuid.h>

#include <cmath>

#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.ContentStreamInterface.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "platform/KV_Classes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// RebuildPageTree derives the tree's depth with a base-10 logarithm, so this value and that
// formula have to change together.
constexpr int32_t kKidsPerNode = 10;
// Parent chains longer than this are damage (or a cycle), not a real tree.
constexpr int32_t kMaxParentSteps = 256;

// Calls AVisit for the node and each node above it along "Parent".
template <typename F>
void EditForEachAncestor(TPdfDictionary* ANode, F&& AVisit) {
  // ANode is advanced only after the visit, so the visitor may change the node's "Kids" and
  // "Count" but has to leave "Parent" intact for the climb to go on.
  for (int32_t step = 0; ANode && step < kMaxParentSteps; ++step) {
    AVisit(*ANode);
    ANode = ANode->LookupDictionary(u"Parent");
  }
}

void EditAddToCount(TPdfDictionary& ANode, int32_t ADelta) {
  TPdfBaseObject* count = ANode.LookupAndResolve(u"Count");
  // A missing or non-numeric "Count" is left alone, since there is no base to which the change
  // could be added.
  if (!count || count->GetObjectType() != TPdfObjectType::otNumber) return;
  ANode.AddInteger(u"Count", static_cast<TPdfNumber*>(count)->GetAsInteger() + ADelta);
  ANode.SetModified(true);
}

std::unique_ptr<TPdfReference> EditReferenceTo(TPdfObjectManager* AManager, TPdfBaseObject* AObject) {
  return TPdfReference::CreateReference(AObject->GetObjectID(), AObject, AManager, AObject->GetGenerationID());
}

}  // namespace

// GetPageCount builds the list if necessary, and its result is the one index past the last page
// that CheckInsertIndex still accepts.
TPdfObjPageAttributes* TPdfPageTree::AddPage() { return InsertPage(GetPageCount()); }

TPdfObjPageAttributes* TPdfPageTree::InsertPage(int32_t AIndex) {
  CheckInsertIndex(AIndex);
  TPdfObjPageAttributes* page = NewPage().release();
  // The page enters the store first, because the reference placed in "Kids" needs its object
  // number.
  std::unique_ptr<TPdfReference> ref = FDocument->GetPdfObjectManager()->AddObjectRef(page);
  InsertAt(AIndex, page, std::move(ref));
  // Set after InsertAt, so observers are notified before this "MediaBox" is in place.
  page->AddRect(u"MediaBox", TRect{0, 0, 595, 842});
  page->SetModified(true);
  return page;
}

void TPdfPageTree::InsertExistingPage(int32_t AIndex, TPdfObjPageAttributes* APage) {
  CheckInsertIndex(AIndex);
  InsertAt(AIndex, APage, EditReferenceTo(FDocument->GetPdfObjectManager(), APage));
}

void TPdfPageTree::CheckInsertIndex(int32_t AIndex) {
  // The call to GetPageCount also builds the list, which InsertAt relies on when it indexes
  // FPageList directly.
  if (AIndex < 0 || AIndex > GetPageCount())
    throw Exception(TranslateText(u"Index für Seite ausserhalb des gültigen Bereichs."));
}

void TPdfPageTree::InsertAt(int32_t AIndex, TPdfObjPageAttributes* APage, std::unique_ptr<TPdfReference> ARef) {
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  // The new page joins the node of the page before it and is placed right after that page. At
  // index 0, or when that page has no usable parent, the root takes it.
  TPdfObjPageAttributes* previous = AIndex > 0 ? FPageList[AIndex - 1] : nullptr;
  TPdfReference* parentRef = previous ? previous->LookupReference(u"Parent") : nullptr;
  auto* parent = parentRef ? dynamic_cast<TPdfDictPageNode*>(parentRef->GetAsObject()) : nullptr;
  if (!parent) {
    parent = GetRootNode();
    parentRef = manager->GetPagesReference();
  }
  if (!parent) throw Exception(TranslateText(u"Index für Seite ausserhalb des gültigen Bereichs."));
  TPdfArray* kids = parent->LookupArray(u"Kids");
  if (!kids) {
    parent->Add(u"Kids", std::make_unique<TPdfArray>());
    kids = parent->LookupArray(u"Kids");
  }
  parent->SetModified(true);
  kids->SetModified(true);
  const int32_t position = previous ? kids->IndexOfObject(previous) + 1 : 0;
  APage->SetProgress(FProgress);
  APage->SetPdfDocument(FDocument);
  APage->AddName(u"Type", u"Page");
  // The reference is cloned because the original belongs to the previous page or to the manager.
  if (parentRef) APage->Add(u"Parent", parentRef->Clone());
  APage->SetParent(parent);
  APage->SetModified(true);
  kids->Insert(position, std::move(ARef));
  // Each ancestor covers one more page, so the count rises along the whole chain and not just in
  // the direct parent.
  EditForEachAncestor(parent, [](TPdfDictionary& node) { EditAddToCount(node, 1); });
  FPageList.insert(FPageList.begin() + AIndex, APage);
  FObserver.Notify(0, APage);
  manager->SetModified();
}

bool TPdfPageTree::Delete(int32_t AIndex) {
  TPdfObjPageAttributes* page = GetPageAttributes(AIndex);
  // The parent pointer set by the walk or by InsertAt is used here. Without it, or when the page
  // is not among that node's kids, the method returns false before anything has changed.
  TPdfDictPageNode* parent = page->GetParent();
  if (!parent) return false;
  TPdfArray* kids = parent->LookupArray(u"Kids");
  const int32_t at = kids ? kids->IndexOfObject(page) : -1;
  if (at < 0) return false;
  kids->Delete(at);
  kids->SetModified(true);
  parent->SetModified(true);
  // The climb goes bottom up, which lets a node emptied at one step be dropped at the next. When a
  // node loses its last page, its "Count" goes from 1 to 0 and its "Kids" is deleted; its parent
  // then finds a "Pages" kid without "Kids" and removes it.
  EditForEachAncestor(parent, [](TPdfDictionary& node) {
    EditAddToCount(node, -1);
    TPdfArray* nodeKids = node.LookupArray(u"Kids");
    if (!nodeKids) return;
    if (nodeKids->GetCount() == 0) {
      node.DeleteKey(u"Kids");
      node.SetModified(true);
      return;
    }
    // Runs backwards so that a deletion does not shift the kids still to be looked at.
    for (int32_t i = nodeKids->GetCount() - 1; i >= 0; --i) {
      auto* kid = dynamic_cast<TPdfDictionary*>(nodeKids->GetResolvedItem(i));
      if (kid && kid->GetType() == u"Pages" && !kid->LookupArray(u"Kids")) {
        nodeKids->Delete(i);
        node.SetModified(true);
      }
    }
  });
  FPageList.erase(FPageList.begin() + AIndex);
  FObserver.Notify(1, page);
  FDocument->GetPdfObjectManager()->SetModified();
  return true;
}

TPdfObjPageAttributes* TPdfPageTree::RemovePage(int32_t AIndex) {
  // Fetched before the deletion, because afterwards the index belongs to the following page.
  TPdfObjPageAttributes* page = GetPageAttributes(AIndex);
  return Delete(AIndex) ? page : nullptr;
}

void TPdfPageTree::MovePage(int32_t ASource, int32_t ADestination) {
  if (ASource == ADestination) return;
  TPdfObjPageAttributes* page = RemovePage(ASource);
  if (!page) return;
  // The destination is counted in the list as it was before the move. Moving page 2 to 5 first
  // takes it out, which shifts later pages down by one, so it goes in at 4, directly before the
  // page that was at 5. Observers see a removal followed by an insertion.
  InsertExistingPage(ASource < ADestination ? ADestination - 1 : ADestination, page);
}

TPdfDictPageNode* TPdfPageTree::CurrentNodeOfLevel(std::vector<TPdfDictPageNode*>& ALevels, size_t ALevel) {
  TPdfDictPageNode* current = ALevels[ALevel];
  // ALevels holds the node being filled at each level, with the root at 0. The unchecked "Kids" is
  // valid because each node gets its array when it is created below.
  if (current && current->LookupArray(u"Kids")->GetCount() < kKidsPerNode) return current;
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  auto* node = new TPdfDictPageNode();
  // The node is added to the store before references to it are made, as these carry its object
  // number.
  manager->AddObject(node);
  node->Add(u"Kids", std::make_unique<TPdfArray>());
  node->AddName(u"Type", u"Pages");
  node->SetModified(true);
  if (ALevel > 0) {
    // The level above may be full as well, in which case this call opens a new node there and so
    // on upwards. With 11 pages, the eleventh opens a second leaf under the same root.
    TPdfDictPageNode* above = CurrentNodeOfLevel(ALevels, ALevel - 1);
    auto ref = std::make_unique<TPdfReference>(manager);
    manager->GetReferenceForIndirectObject(node, ref.get());
    above->LookupArray(u"Kids")->Add(std::move(ref));
    node->Add(u"Parent", EditReferenceTo(manager, above));
    node->SetParent(above);
  }
  ALevels[ALevel] = node;
  return node;
}

// Works from FPageList alone and returns early when it is empty, leaving the existing tree in
// place. The new nodes carry no "Resources" or boxes, so the pages depend on the copies AddPage
// gave them during the walk.
void TPdfPageTree::RebuildPageTree() {
  if (FPageList.empty()) return;
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  // The depth is the number of node levels above the pages: 10 pages need 1, 11 need 2 and 250
  // need 3. The lower bound covers a single page, whose logarithm is 0. Since ten to this power is
  // at least the number of pages, the root does not overflow into a second one.
  const int32_t depth = std::max(1, static_cast<int32_t>(std::ceil(std::log10(static_cast<double>(FPageList.size())))));
  std::vector<TPdfDictPageNode*> levels(static_cast<size_t>(depth), nullptr);
  for (TPdfObjPageAttributes* page : FPageList) {
    page->AddName(u"Type", u"Page");
    TPdfDictPageNode* node = CurrentNodeOfLevel(levels, levels.size() - 1);
    page->SetModified(true);
    node->LookupArray(u"Kids")->Add(EditReferenceTo(manager, page));
    page->Add(u"Parent", EditReferenceTo(manager, node));
    page->SetParent(node);
  }
  // Counts are stored once the tree is complete, so they need no upkeep while pages are being
  // added.
  StoreCounts(levels[0], 0);
  TPdfCatalog* catalog = FDocument->GetCatalog();
  catalog->Add(u"Pages", EditReferenceTo(manager, levels[0]));
  catalog->SetModified(true);
  manager->SetCatalog(catalog);
  // The cached root still points to the old tree; clearing it makes GetRootNode read the one the
  // catalog names now.
  FRootNode = nullptr;
  GetRootNode();
  CheckTreeIsValid();
}

// Each node's count is the sum of its kids' results: 23 pages in leaves of 10, 10 and 3 give the
// root 23. Objects that are neither "Page" nor "Pages" add 0, and the depth limit ends a cycle.
int32_t TPdfPageTree::StoreCounts(TPdfDictionary* ANode, int32_t ADepth) {
  if (!ANode || ADepth > kMaxParentSteps) return 0;
  const UnicodeString kind = ANode->GetType();
  if (kind == u"Page") return 1;
  if (kind != u"Pages") return 0;
  int32_t count = 0;
  if (TPdfArray* kids = ANode->LookupArray(u"Kids"))
    for (int32_t i = 0; i < kids->GetCount(); ++i)
      count += StoreCounts(dynamic_cast<TPdfDictionary*>(kids->GetResolvedItem(i)), ADepth + 1);
  ANode->AddInteger(u"Count", count);
  return count;
}

namespace {

int32_t EditPercent(size_t AIndex, size_t ACount) {
  // Halves go to the even number in the default rounding mode: item 1 of 8 is 12.5 and gives 12,
  // item 3 of 8 is 37.5 and gives 38.
  return ACount == 0 ? 0 : static_cast<int32_t>(std::nearbyint(100.0 * static_cast<double>(AIndex) / ACount));
}

// A stream of the content's filters holding its data, encoded; nothing when encoding fails.
std::unique_ptr<TPdfStream> EditEncodedContent(TPdfCustomContentStream& AContent, TMemoryStream& AData) {
  auto stream = std::make_unique<TPdfStream>();
  stream->GetFilterList()->Assign(*AContent.GetFilterList());
  // The data may have been read before, so it is rewound before it is copied.
  AData.SetPosition(0);
  stream->GetDecodedStream()->CopyFrom(AData, 0);
  stream->SetDecoded();
  try {
    stream->EncodeStream();
  } catch (const std::exception&) {
    // Returning nothing lets WritePageContent keep the stored content untouched instead of
    // replacing it with a partial result.
    return nullptr;
  }
  return stream;
}

// 36 upper-case hexadecimal digits and hyphens, without braces.
UnicodeString NewGuidText() {
  uuid_t id;
  uuid_generate(id);
  // Holds the 36 characters of the text and the terminating zero that uuid_unparse_upper writes.
  char text[37];
  uuid_unparse_upper(id, text);
  return UTF8ToString(text);
}

}  // namespace

void TPdfPageTree::PrepareWriting() {
  FProgress->RaiseStatusDetailEvent(u"Neue Inhalte werden eingebunden...");
  FProgress->RaiseProgressDetailEvent(0);
  for (size_t i = 0; i < FPageList.size(); ++i) {
    FProgress->RaiseProgressDetailEvent(EditPercent(i, FPageList.size()));
    // Runs for unmodified pages too, and before the flag is tested. The second loop has to come
    // later, because WritePageResources marks pages as modified and would otherwise make their
    // content be written as well.
    FPageList[i]->InitContent();
    if (FPageList[i]->GetModified()) WritePageContent(*FPageList[i]);
  }
  FProgress->RaiseStatusDetailEvent(u"Alte Inhalte werden entfernt...");
  FProgress->RaiseProgressDetailEvent(0);
  for (size_t i = 0; i < FPageList.size(); ++i) {
    FProgress->RaiseProgressDetailEvent(EditPercent(i, FPageList.size()));
    WritePageResources(*FPageList[i]);
  }
  FProgress->RaiseProgressDetailEvent(0);
}

// Only content that was read completely replaces the page's "Contents"; otherwise the stored
// bytes are all that is left of it.
void TPdfPageTree::WritePageContent(TPdfObjPageAttributes& APage) {
  TPdfBaseObject* contents = APage.LookupAndResolve(u"Contents");
  TPdfCustomContentStream* content = APage.GetPdfContentStream();
  if (!contents || !content) return;
  TMemoryStream* data = nullptr;
  try {
    data = content->GetDecodedStream();
  } catch (const std::exception&) {
    return;
  }
  // Tested after decoding, so that losses noticed while the data was being read count too.
  if (!data || content->GetDataLost()) return;
  // Encoding is finished before the page or its stream is touched, so a failure up to this point
  // leaves both as they were.
  std::unique_ptr<TPdfStream> encoded = EditEncodedContent(*content, *data);
  if (!encoded) return;
  if (contents->GetObjectType() == TPdfObjectType::otStream) {
    auto* stream = static_cast<TPdfStream*>(contents);
    // Assigning the new stream replaces the dictionary, so the old entries are set aside and put
    // back afterwards. "Filter", "DecodeParms" and "Length" are left out because they describe the
    // old encoding and would contradict the new data.
    TPdfDictionary keep;
    keep.Assign(stream->GetDictionary(), false);
    stream->Assign(encoded.get(), false);
    for (const auto& [key, value] : keep.GetDictionary())
      if (key != u"Filter" && key != u"DecodeParms" && key != u"Length") stream->GetDictionary()->Add(key, value->Clone());
    stream->SetModified(true);
  } else if (contents->GetObjectType() == TPdfObjectType::otArray) {
    // The parts of the array were decoded as one content, so a single new stream takes the place
    // of the whole array. The streams it named are not changed here.
    APage.Add(u"Contents", FDocument->GetPdfObjectManager()->AddObjectRef(encoded.release()));
  }
}

void TPdfPageTree::WritePageResources(TPdfObjPageAttributes& APage) {
  TPdfObjResourceDictionary* resources = APage.GetLoadedResources();
  // Resources that were not loaded or not changed stay as they are in the page dictionary.
  if (!resources || !resources->GetModified()) return;
  auto copy = std::make_unique<TPdfDictionary>();
  copy->Assign(resources, true);
  copy->SetModified(true);
  using TRemove = void (TPdfObjResourceDictionary::*)();
  // Pairs each category's key with the method that drops it from the loaded resources, so that the
  // loop can clear the copy and the loaded object together.
  const std::pair<const char16_t*, TRemove> categories[] = {
      {u"Font", &TPdfObjResourceDictionary::RemoveFontDict},
      {u"XObject", &TPdfObjResourceDictionary::RemoveXObjectDict},
      {u"Shading", &TPdfObjResourceDictionary::RemoveShadingDict},
      {u"Pattern", &TPdfObjResourceDictionary::RemovePatternDict},
      {u"ExtGState", &TPdfObjResourceDictionary::RemoveExtGraphicsStateDict},
      {u"ColorSpace", &TPdfObjResourceDictionary::RemoveColorSpaceDict},
  };
  for (const auto& [key, remove] : categories) {
    TPdfDictionary* category = AsDictionary(copy->Lookup(key));
    // Only a category that is present and empty is removed; one that still has entries is written
    // with all of them.
    if (category && category->GetCount() == 0) {
      copy->DeleteKey(key);
      (resources->*remove)();
    }
  }
  APage.Add(u"Resources", std::move(copy));
  APage.SetModified(true);
}

void TPdfPageTree::Add_NM_Enties() {
  for (TPdfObjPageAttributes* page : FPageList) {
    IAnnotations* annotations = page->GetAnnotations();
    if (!annotations) continue;
    for (int32_t i = 0; i < annotations->GetCount(); ++i) {
      TPdfDictionary* annotation = annotations->GetAnnotationDict(i);
      if (!annotation) continue;
      UnicodeString name;
      // A name that is already there is kept, as other objects may refer to the annotation by it;
      // only a missing one is generated.
      if (!annotation->LookupString(u"NM", name)) {
        annotation->AddString(u"NM", NewGuidText());
        annotation->SetModified(true);
      }
      if (!annotation->LookupArray(u"Rect")) {
        // An empty rectangle at the origin serves as a placeholder, so the entry exists without
        // giving the annotation an area.
        annotation->AddRect(u"Rect", TRect{0, 0, 0, 0});
        annotation->SetModified(true);
      }
    }
  }
}

}  // namespace vl
