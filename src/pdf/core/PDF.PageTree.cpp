/*
 * Walks the page tree from the catalog's root, gives its dictionaries typed nodes in the object
 * store and collects the pages in FPageList. InitPageTree drives this: GetRootNode types the root,
 * Walk and WalkKids descend with the inherited attributes, and AddPage appends what they reach.
 * Kids that lead nowhere become entries in FGaps, which SizeGaps and ReportLostPages turn into
 * page numbers for a message, and AddSurvivingPages then searches the store for pages outside the
 * tree. FVisited links these steps, since it keeps an object met in the walk from being taken
 * again. The index lookups read FPageList as it stands, so InitPageTree or GetPageCount has to run
 * before them.
 */
#include "pdf/core/PDF.PageTree.h"

#include <algorithm>

#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Deeper nodes are cut off as damage: real trees are a few levels deep.
constexpr int32_t MaxPageTreeDepth = 256;
// The limit CheckBalance applies to one node. RebuildPageTree puts at most ten kids in a node, so
// a freshly rebuilt tree stays well below it.
constexpr int32_t MaxBalancedKids = 20;

// "Type", or when it is absent "Pages" for a node with kids and "Page" otherwise.
UnicodeString NodeKind(TPdfDictionary& node) {
  // A "Type" that is present but is not a name leaves the answer empty, and Walk skips such a
  // node.
  if (!node.ContainsKey(u"Type")) return node.ContainsKey(u"Kids") ? u"Pages" : u"Page";
  UnicodeString kind;
  node.LookupName(u"Type", kind);
  return kind;
}


template <typename TKind>
std::shared_ptr<TPdfBaseObject> OwnCopy(TKind* object) {
  // A null input gives a null pointer, so callers can test the result to see whether there is
  // anything to inherit.
  return object ? std::shared_ptr<TPdfBaseObject>(object->Clone()) : nullptr;
}

}  // namespace

bool TPdfPageTree::TVisitedSet::Insert(int32_t AObjectID, int32_t AGenerationID) {
  // The low eleven bits choose the bucket: objects 1 and 2049 both land in bucket 1 and are told
  // apart by the comparison below. The unsigned cast keeps the index within the array for negative
  // numbers too.
  auto& bucket = FBuckets[static_cast<uint32_t>(AObjectID) & 2047u];
  for (const auto& entry : bucket)
    if (entry.first == AObjectID && entry.second == AGenerationID) return false;
  bucket.emplace_back(AObjectID, AGenerationID);
  return true;
}

void TPdfPageTree::TVisitedSet::Clear() {
  for (auto& bucket : FBuckets) bucket.clear();
}

TPdfPageTree::TPdfPageTree(TPdfDocument* ADocument)
    : FDocument(ADocument), FProgress(std::make_shared<TPdfProgressObject>()) {}

TPdfPageTree::~TPdfPageTree() = default;

// The page gets the progress object held at this moment; a later SetProgress on the tree does not
// reach pages made before it.
std::unique_ptr<TPdfObjPageAttributes> TPdfPageTree::NewPage() {
  auto page = std::make_unique<TPdfObjPageAttributes>(FDocument->GetPdfObjectManager(), FDocument->GetPdfFontManager());
  page->SetProgress(FProgress);
  return page;
}

void TPdfPageTree::MarkRepaired() { FDocument->GetPdfObjectManager()->SetRepaired(true); }

template <typename TNode>
TNode* TPdfPageTree::Retype(TPdfDictionary* ANode, std::unique_ptr<TNode> ATyped) {
  // A node that already has the wanted type is returned as it is, so typing a node twice does no
  // harm and makes no second copy.
  if (auto* typed = dynamic_cast<TNode*>(ANode)) return typed;
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  ATyped->Assign(ANode, true);
  TNode* result = ATyped.get();
  // The number is read before the swap, because ANode is no longer used once the store has been
  // told to replace it. Callers likewise have to go on with the returned pointer and not with the
  // one they passed in.
  const TPdfObjectID id = ANode->GetID();
  manager->ReplaceDirectObject(ANode, ATyped.release());
  // An object the store does not hold stays untyped and is not walked.
  if (manager->GetObjectByID(id) == result) return result;
  delete result;
  return nullptr;
}

TPdfDictPageNode* TPdfPageTree::GetRootNode() {
  // The root is typed once and cached until Clear or RebuildPageTree resets the pointer.
  if (FRootNode) return FRootNode;
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  TPdfDictionary* root = AsDictionary(manager->GetPageTreeRoot());
  if (!root) return nullptr;
  // A root without "Type" counts as "Pages". Only an explicit "Page" makes the root itself a page,
  // which AddPage then lists as a document of one page.
  UnicodeString kind = u"Pages";
  if (root->ContainsKey(u"Type")) root->LookupName(u"Type", kind);
  if (kind == u"Page")
    FRootNode = Retype<TPdfObjPageAttributes>(root, NewPage());
  else
    FRootNode = Retype<TPdfDictPageNode>(root, std::make_unique<TPdfDictPageNode>());
  // Typing may have put a new object in the place of the old root, so the resolved targets held by
  // the manager and by the catalog's "Pages" reference are dropped and will be looked up again.
  manager->InvalidatePagesReference();
  if (TPdfDictionary* catalog = FDocument->GetCatalog())
    if (TPdfReference* pages = catalog->LookupReference(u"Pages")) pages->SetReference(nullptr);
  return FRootNode;
}

void TPdfPageTree::InitPageTree() {
  // The flag is set only after a complete run, so a call that failed can be repeated while later
  // calls after a success cost nothing.
  if (FInitialized) return;
  FVisited.Clear();
  FGaps.clear();
  try {
    TPdfDictPageNode* root = GetRootNode();
    if (root) {
      // The root is entered by hand, because only kid references are entered during the walk. A
      // kid that points back to the root is thereby recognised as a repeat.
      FVisited.Insert(root->GetObjectID(), root->GetGenerationID());
      Walk(root, nullptr, TInherited{}, 0);
    }
    // The tree counts as lost only when the walk found no page at all and, in addition, there is
    // no root or the catalog's "Pages" cannot be read. An intact document that simply has no pages
    // does not qualify.
    const bool treeLost = FPageList.empty() && (!root || CatalogLostItsPages());
    ReportLostPages();
    // The gaps are reported first, while their positions still match the list the walk produced.
    // Stray pages are searched for when the tree is lost, or when kids are missing in a document
    // already marked as repaired; a dangling kid alone does not start the search.
    if (treeLost || (!FGaps.empty() && FDocument->GetPdfObjectManager()->IsRepaired()))
      AddSurvivingPages(root, treeLost);
  } catch (const std::exception& error) {
    FVisited.Clear();
    // A half-built list is not kept: the next call starts afresh.
    FPageList.clear();
    throw Exception(TranslateFormat(u"Fehler bei Seiteninitialisierung: %s", {ExceptionMessage(error)}));
  }
  FVisited.Clear();
  FInitialized = true;
}

// The catalog's "Pages" names no object that can be read: the tree root is a stand-in.
bool TPdfPageTree::CatalogLostItsPages() {
  TPdfDictionary* catalog = FDocument->GetCatalog();
  return catalog && !AsDictionary(catalog->LookupReadable(u"Pages"));
}

// The page-tree objects of the file that the tree does not reach, under the tree's root: a node whose
// parent is lost is walked as a tree of its own, then each page that its surviving node does not list
// takes what that node's ancestors give it. The pieces follow each other in the order of their first
// pages' object numbers, as writers number pages in document order.
void TPdfPageTree::AddSurvivingPages(TPdfDictPageNode* ARoot, bool ATreeLost) {
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  // Numbers are collected instead of pointers, because the walks below replace dictionaries in the
  // store and would leave pointers stale.
  std::vector<TPdfObjectID> nodes;
  for (const TPdfObjectID& id : manager->GetObjectIDs()) {
    TPdfDictionary* object = StoredDictionary(id);
    const UnicodeString kind = object && object != ARoot ? object->GetType() : UnicodeString();
    if (kind == u"Page" || kind == u"Pages") nodes.push_back(id);
  }
  const size_t before = FPageList.size();
  std::vector<std::vector<TPdfObjPageAttributes*>> pieces;
  // The first pass takes nodes without a readable parent, so that whole subtrees stay together in
  // their own order. The second pass takes single pages that have a parent but were not reached
  // through it.
  for (const bool tops : {true, false})
    for (const TPdfObjectID& id : nodes) {
      TPdfDictionary* object = StoredDictionary(id);
      if (!object || (tops && ParentNode(*object)) || (!tops && object->GetType() != u"Page")) continue;
      // The set still holds the numbers met by the main walk, and the walks started here add to
      // it, so a page taken along with its subtree in the first pass is skipped in the second.
      if (!FVisited.Insert(id.ObjectID, id.GenerationID)) continue;
      const size_t first = FPageList.size();
      Walk(object, ARoot, InheritedAbove(*object), 0);
      // Each walk appends to the end of the list, and the pages it added are kept as one piece.
      // Walks that yield no page leave no piece, so front() in the sort below has an element to
      // return.
      if (FPageList.size() > first) pieces.emplace_back(FPageList.begin() + static_cast<std::ptrdiff_t>(first), FPageList.end());
    }
  if (pieces.empty()) return;
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const auto& a, const auto& b) { return a.front()->GetObjectID() < b.front()->GetObjectID(); });
  // The pages found are cut off and appended again in sorted order. With pieces starting at
  // objects 40 and 12, the piece of object 12 comes first; the pages inside a piece keep their
  // order, and so do the pages the tree itself supplied.
  FPageList.resize(before);
  for (const auto& piece : pieces) FPageList.insert(FPageList.end(), piece.begin(), piece.end());
  MarkRepaired();
  const auto found = static_cast<int32_t>(FPageList.size() - before);
  const char16_t* const text =
      ATreeLost ? TextToTranslate(u"Die Datei ist beschädigt; ihr Seitenbaum fehlt, %d erhaltene Seiten werden umgewandelt.")
                : TextToTranslate(u"Die Datei ist beschädigt; %d Seiten außerhalb ihres Seitenbaums folgen den anderen.");
  FDocument->AddMessage(TranslateFormat(text, {found}));
}

// The object of that number as the store holds it now (the walk replaces dictionaries by typed ones).
TPdfDictionary* TPdfPageTree::StoredDictionary(const TPdfObjectID& AID) {
  try {
    return AsDictionary(FDocument->GetPdfObjectManager()->GetObjectByID(AID));
  } catch (const Exception&) {
    return nullptr;
  }
}

// The node's "Parent" when it is a page-tree node that can be read.
TPdfDictionary* TPdfPageTree::ParentNode(TPdfDictionary& ANode) {
  try {
    TPdfDictionary* parent = AsDictionary(ANode.LookupReadable(u"Parent"));
    // A node that names itself as its parent is treated as having none. Longer loops are caught by
    // InheritedAbove.
    return parent && parent != &ANode && NodeKind(*parent) == u"Pages" ? parent : nullptr;
  } catch (const Exception&) {
    return nullptr;
  }
}

// What the node's surviving ancestors give it, the nearest last.
TPdfPageTree::TInherited TPdfPageTree::InheritedAbove(TPdfDictionary& ANode) {
  std::vector<TPdfDictionary*> ancestors;
  // The chain is collected upwards from the parent, and ends at the depth limit or at the first
  // node seen twice. The node's own entries are left out here, because Walk or AddPage applies
  // them later.
  for (TPdfDictionary* node = ParentNode(ANode); node && ancestors.size() < MaxPageTreeDepth; node = ParentNode(*node)) {
    if (std::find(ancestors.begin(), ancestors.end(), node) != ancestors.end()) break;
    ancestors.push_back(node);
  }
  TInherited inherited;
  // Applied from the topmost ancestor down, so the nearer one overrides: a grandparent with
  // "Rotate" 90 and a parent with "Rotate" 0 give 0.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) Inherit(**it, inherited);
  return inherited;
}

// A node's own "Resources", "MediaBox", "CropBox" and "Rotate" replace the inherited ones below it.
void TPdfPageTree::Inherit(TPdfDictionary& ANode, TInherited& AInherited) {
  if (TPdfDictionary* resources = ANode.LookupDictionary(u"Resources")) AInherited.Resources = OwnCopy(resources);
  if (TPdfArray* media = ANode.LookupArray(u"MediaBox")) AInherited.MediaBox = OwnCopy(media);
  if (TPdfArray* crop = ANode.LookupArray(u"CropBox")) AInherited.CropBox = OwnCopy(crop);
  int32_t rotation = 0;
  // An explicit 0 counts as a value of its own and cancels a rotation from above; only a missing
  // or unusable entry lets the inherited one through.
  if (ANode.LookupInteger(u"Rotate", rotation)) AInherited.Rotation = rotation;
}

int32_t TPdfPageTree::Walk(TPdfDictionary* ANode, TPdfDictPageNode* AParent, const TInherited& AInherited,
                           int32_t ADepth) {
  if (!ANode) return 0;
  const UnicodeString kind = NodeKind(*ANode);
  if (kind.empty()) return 0;
  // Any kind other than "Pages" is taken as a page, so a node with an unfamiliar "Type" still
  // reaches the list if it can be typed.
  if (kind != u"Pages") {
    AddPage(ANode, AParent, AInherited);
    return 0;
  }
  TPdfDictPageNode* node =
      ANode == FRootNode ? FRootNode : Retype<TPdfDictPageNode>(ANode, std::make_unique<TPdfDictPageNode>());
  if (!node) return 0;
  // A copy per node keeps its entries from leaking to its siblings, which receive the caller's
  // unchanged values.
  TInherited inherited = AInherited;
  Inherit(*node, inherited);
  node->SetCurrentRotation(inherited.Rotation);
  node->SetParent(AParent);
  return WalkKids(*node, inherited, ADepth);
}

void TPdfPageTree::AddPage(TPdfDictionary* ANode, TPdfDictPageNode* AParent, const TInherited& AInherited) {
  TPdfObjPageAttributes* page = nullptr;
  // The root was typed by GetRootNode, so it is only cast here. The cast gives null for a root
  // typed as a tree node, and nothing is listed then.
  if (ANode != FRootNode)
    page = Retype<TPdfObjPageAttributes>(ANode, NewPage());
  else
    page = dynamic_cast<TPdfObjPageAttributes*>(FRootNode);
  if (!page) return;
  page->SetParent(AParent);
  // Each page gets its own clone, so editing one page's entry does not change its siblings. Pages
  // also stay complete when RebuildPageTree later hangs them under new nodes that carry none of
  // these entries.
  if (!page->LookupDictionary(u"Resources") && AInherited.Resources)
    page->Add(u"Resources", AInherited.Resources->Clone());
  if (!page->LookupArray(u"MediaBox") && AInherited.MediaBox) page->Add(u"MediaBox", AInherited.MediaBox->Clone());
  if (!page->LookupArray(u"CropBox") && AInherited.CropBox) page->Add(u"CropBox", AInherited.CropBox->Clone());
  int32_t rotation = 0;
  // An inherited rotation is set only as the page's current rotation; unlike the entries above, it
  // is not written into the dictionary.
  page->SetCurrentRotation(page->LookupInteger(u"Rotate", rotation) ? rotation : AInherited.Rotation);
  page->SetPdfDocument(FDocument);
  FPageList.push_back(page);
}

// "Kids" naming a single dictionary instead of an array of them becomes an array of that one kid.
TPdfArray* TPdfPageTree::KidsArray(TPdfDictPageNode& ANode) {
  if (TPdfArray* kids = ANode.LookupArray(u"Kids")) return kids;
  // The resolved value decides whether there is a single kid, but the unresolved entry is cloned
  // below, so a reference remains a reference in the new array.
  if (!AsDictionary(ANode.LookupAndResolve(u"Kids"))) return nullptr;
  auto kids = std::make_unique<TPdfArray>();
  kids->Add(ANode.Lookup(u"Kids")->Clone());
  TPdfArray* stored = kids.get();
  ANode.Add(u"Kids", std::move(kids));
  ANode.SetModified(true);
  MarkRepaired();
  return stored;
}

// Answers how many pages below the node are known to be lost.
int32_t TPdfPageTree::WalkKids(TPdfDictPageNode& ANode, const TInherited& AInherited, int32_t ADepth) {
  TPdfArray* kids = KidsArray(ANode);
  if (!kids) return 0;
  // Cutting off "Kids" ends the descent, so the pages below this node are not listed.
  if (ADepth >= MaxPageTreeDepth) {
    ANode.DeleteKey(u"Kids");
    ANode.SetModified(true);
    MarkRepaired();
    return 0;
  }
  const size_t firstPage = FPageList.size(), firstGap = FGaps.size();
  int32_t lost = 0;
  // The index moves on only when the kid stays. After a removal the next kid has slid into the
  // same place and would otherwise be skipped.
  for (int32_t i = 0; i < kids->GetCount();)
    if (WalkKid(ANode, *kids, i, AInherited, ADepth, lost)) ++i;
  // The sum goes to the parent, which subtracts it from its own "Count" so that pages lost further
  // down are not charged to its own gaps as well.
  return lost + SizeGaps(ANode, FPageList.size() - firstPage, lost, firstGap);
}

// The node's "Count" tells how many pages its own lost kids held: one lost kid held them all, as many
// lost kids as pages one each; the pages lost are answered.
int32_t TPdfPageTree::SizeGaps(TPdfDictPageNode& ANode, size_t AFound, int32_t ALostBelow, size_t AFirstGap) {
  std::vector<TGap*> own;
  // The gaps from AFirstGap on include those of deeper nodes, which were sized by their own node;
  // only the ones directly under this node are taken. The pointers hold because nothing is added
  // to FGaps in this method.
  for (size_t i = AFirstGap; i < FGaps.size(); ++i)
    if (FGaps[i].Node == &ANode) own.push_back(&FGaps[i]);
  int32_t count = 0;
  if (own.empty() || !ANode.LookupInteger(u"Count", count)) return 0;
  // With a "Count" of 10, 6 pages found and 1 known lost further down, 3 are missing. A single gap
  // then held 3 pages, and three gaps held one each. Two gaps cannot be told apart and keep 0, yet
  // 3 is still returned.
  const int64_t missing = int64_t{count} - static_cast<int64_t>(AFound) - ALostBelow;
  if (missing <= 0 || missing > count) return 0;
  if (own.size() == 1) own.front()->Pages = static_cast<int32_t>(missing);
  if (static_cast<int64_t>(own.size()) == missing)
    for (TGap* gap : own) gap->Pages = 1;
  return static_cast<int32_t>(missing);
}

bool TPdfPageTree::WalkKid(TPdfDictPageNode& ANode, TPdfArray& AKids, int32_t AIndex, const TInherited& AInherited,
                           int32_t ADepth, int32_t& ALost) {
  TPdfBaseObject* kid = AKids.GetItem(AIndex);
  if (!kid) return true;
  if (kid->GetObjectType() == TPdfObjectType::otReference) {
    auto* reference = static_cast<TPdfReference*>(kid);
    // The first place that names an object keeps it. Entering the number before descending also
    // breaks cycles, since a descendant that refers back to an ancestor is found here and removed.
    if (!FVisited.Insert(reference->GetObjectID(), reference->GetGenerationID())) {
      RemoveKid(ANode, AKids, AIndex);
      return false;
    }
    if (TPdfDictionary* target = ResolvedKid(*reference)) {
      ALost += Walk(target, &ANode, AInherited, ADepth + 1);
      // The walk may have replaced the target by a typed object, so the reference gives up its old
      // pointer and resolves anew on next use.
      reference->SetReference(nullptr);
    } else {
      // The length of the list at this moment is the number of pages before the gap; its size
      // stays 0 until SizeGaps can work it out.
      FGaps.push_back({&ANode, FPageList.size(), 0});
    }
    return true;
  }
  auto* direct = AsDictionary(kid);
  if (direct && direct->GetType() == u"Page") {
    TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
    // The array holds the original, so a clone is made before the entry is deleted. The clone
    // needs an object number of its own, because Retype returns only objects the store can find by
    // number.
    std::unique_ptr<TPdfBaseObject> copy = direct->Clone();
    auto* page = static_cast<TPdfDictionary*>(copy.get());
    std::unique_ptr<TPdfReference> reference = manager->AddObjectRef(copy.release());
    AKids.Delete(AIndex);
    AKids.Insert(AIndex, std::move(reference));
    AKids.SetModified(true);
    ANode.SetModified(true);
    MarkRepaired();
    Walk(page, &ANode, AInherited, ADepth + 1);
    AKids.GetReferenceValue(AIndex)->SetReference(nullptr);
  }
  return true;
}

// Which pages of the document its damage lost, by their numbers where the tree's counts tell them.
void TPdfPageTree::ReportLostPages() {
  if (FGaps.empty()) return;
  UnicodeString pages;
  int32_t before = 0;
  for (const TGap& gap : FGaps) {
    // One gap of unknown size shifts all later numbers, so the whole list is given up in favour of
    // the general message.
    if (gap.Pages <= 0) {
      pages.clear();
      break;
    }
    // Numbers start at 1 and count the pages lost earlier. A gap of 2 pages at position 3 and one
    // of 1 page at position 5 give "4-5, 8": pages 6 and 7 are the two found in between.
    const int32_t first = static_cast<int32_t>(gap.Position) + before + 1;
    pages += (pages.empty() ? u"" : u", ") + IntToStr(first);
    if (gap.Pages > 1) pages += u"-" + IntToStr(first + gap.Pages - 1);
    before += gap.Pages;
  }
  if (!pages.empty()) {
    FDocument->AddMessage(TranslateFormat(u"Die Datei ist beschädigt; verloren sind die Seiten %s.", {pages}));
    return;
  }
  FDocument->AddMessage(TranslateText(u"Die Datei ist beschädigt; Seiten ihres Seitenbaums sind verloren."));
}

// A kid whose object cannot be read is skipped as damage; the pages beside it still count.
TPdfDictionary* TPdfPageTree::ResolvedKid(TPdfReference& AReference) {
  try {
    return AsDictionary(AReference.GetAsObject());
  } catch (const Exception&) {
    // Only a read that raises marks the document as repaired; a target that is simply not a
    // dictionary returns null without it. InitPageTree uses that mark to decide whether to search
    // for stray pages.
    MarkRepaired();
    return nullptr;
  }
}

void TPdfPageTree::RemoveKid(TPdfDictPageNode& ANode, TPdfArray& AKids, int32_t AIndex) {
  AKids.Delete(AIndex);
  AKids.SetModified(true);
  ANode.SetModified(true);
  MarkRepaired();
}

int32_t TPdfPageTree::GetPageCount() {
  InitPageTree();
  return static_cast<int32_t>(FPageList.size());
}

TPdfObjPageAttributes* TPdfPageTree::GetPageAttributes(int32_t AIndex) const {
  const auto count = static_cast<int32_t>(FPageList.size());
  // The list is not built here, so before InitPageTree every index is rejected. The message counts
  // from 1: index 5 in a list of 5 is reported as page 6.
  if (AIndex < 0 || AIndex >= count)
    throw Exception(TranslateFormat(u"Ungültige Seitenreferenzierung (Seite %d). Das Dokument enthält %d Seiten.",
                                    {AIndex + 1, count}));
  return FPageList[static_cast<size_t>(AIndex)];
}

int32_t TPdfPageTree::IndexOfPage(const TPdfObjPageAttributes* APage) const {
  for (size_t i = 0; i < FPageList.size(); ++i)
    if (FPageList[i] == APage) return static_cast<int32_t>(i);
  return -1;
}

int32_t TPdfPageTree::FindPage(TPdfBaseObject* AObject) const {
  TPdfBaseObject* object = AObject ? AObject->GetAsObject() : nullptr;
  if (!object) return -1;
  // A number is taken as an index from 0 and checked against the list, while other objects have to
  // be the very page object that is listed.
  if (object->GetObjectType() == TPdfObjectType::otNumber) {
    const int32_t index = static_cast<TPdfNumber*>(object)->GetAsInteger();
    return index >= 0 && index < static_cast<int32_t>(FPageList.size()) ? index : -1;
  }
  auto* page = dynamic_cast<TPdfObjPageAttributes*>(object);
  return page ? IndexOfPage(page) : -1;
}

void TPdfPageTree::Clear() {
  FPageList.clear();
  FRootNode = nullptr;
  // Resetting the flag makes the next InitPageTree walk the tree again, and pointers to pages
  // obtained earlier may then no longer match the list.
  FInitialized = false;
}

void TPdfPageTree::Rotate(int32_t AIndex, int32_t AAngle) {
  TPdfObjPageAttributes* page = GetPageAttributes(AIndex);
  page->SetPageRotate(AAngle);
  page->SetModified(true);
}

// ---- checks ----------------------------------------------------------------------------------

// A node that cannot be read makes the tree invalid: it is rebuilt from the pages that can.
bool TPdfPageTree::CheckTreeIsValid() {
  try {
    TPdfDictPageNode* root = GetRootNode();
    int32_t pages = 0;
    // The total is compared with the list as it stands; the list is not built for the check.
    return root && CheckNode(root, pages, 0) && pages == static_cast<int32_t>(FPageList.size());
  } catch (const std::exception&) {
    return false;
  }
}

bool TPdfPageTree::CheckNode(TPdfDictionary* ANode, int32_t& APageCount, int32_t ADepth) {
  if (!ANode || ADepth > MaxPageTreeDepth) return false;
  UnicodeString kind;
  // Stricter than the walk: a node without "Type" fails here, whereas NodeKind would infer its
  // kind from "Kids".
  if (!ANode->LookupName(u"Type", kind)) return false;
  if (kind == u"Page") {
    ++APageCount;
    return !ANode->LookupArray(u"Kids") && !ANode->LookupArray(u"Count");
  }
  if (kind != u"Pages") return false;
  int32_t count = 0;
  TPdfBaseObject* countValue = ANode->LookupAndResolve(u"Count");
  if (!countValue || countValue->GetObjectType() != TPdfObjectType::otNumber) return false;
  count = static_cast<TPdfNumber*>(countValue)->GetAsInteger();
  TPdfArray* kids = ANode->LookupArray(u"Kids");
  if (!kids) return true;
  // Counted separately from APageCount, so each node's "Count" is compared with its own subtree
  // and not with pages from its siblings.
  int32_t below = 0;
  for (int32_t i = 0; i < kids->GetCount(); ++i) {
    auto* kid = dynamic_cast<TPdfDictPageNode*>(kids->GetResolvedItem(i));
    if (!kid || !CheckNode(kid, below, ADepth + 1)) return false;
    // "Parent" has to resolve to this very object, so a kid shared with or taken from another node
    // fails.
    if (kid->LookupAndResolve(u"Parent") != ANode) return false;
  }
  if (below != count) return false;
  APageCount += below;
  return true;
}

bool TPdfPageTree::CheckTreeIsBalanced() {
  try {
    TPdfDictPageNode* root = GetRootNode();
    return root && CheckBalance(root, 0);
  } catch (const std::exception&) {
    return false;
  }
}

bool TPdfPageTree::CheckBalance(TPdfDictionary* ANode, int32_t ADepth) {
  UnicodeString kind;
  if (!ANode || ADepth > MaxPageTreeDepth || !ANode->LookupName(u"Type", kind)) return false;
  TPdfArray* kids = ANode->LookupArray(u"Kids");
  // Pages and nodes without "Kids" have nothing to balance and pass.
  if (kind != u"Pages" || !kids) return true;
  if (kids->GetCount() > MaxBalancedKids) return false;
  for (int32_t i = 0; i < kids->GetCount(); ++i)
    if (!CheckBalance(dynamic_cast<TPdfDictPageNode*>(kids->GetResolvedItem(i)), ADepth + 1)) return false;
  return true;
}

}  // namespace vl
