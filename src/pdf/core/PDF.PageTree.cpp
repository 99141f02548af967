#include "pdf/core/PDF.PageTree.h"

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
constexpr int32_t MaxBalancedKids = 20;

// "Type", or when it is absent "Pages" for a node with kids and "Page" otherwise.
UnicodeString NodeKind(TPdfDictionary& node) {
  if (!node.ContainsKey(u"Type")) return node.ContainsKey(u"Kids") ? u"Pages" : u"Page";
  UnicodeString kind;
  node.LookupName(u"Type", kind);
  return kind;
}


template <typename TKind>
std::shared_ptr<TPdfBaseObject> OwnCopy(TKind* object) {
  return object ? std::shared_ptr<TPdfBaseObject>(object->Clone()) : nullptr;
}

}  // namespace

bool TPdfPageTree::TVisitedSet::Insert(int32_t AObjectID, int32_t AGenerationID) {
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

std::unique_ptr<TPdfObjPageAttributes> TPdfPageTree::NewPage() {
  auto page = std::make_unique<TPdfObjPageAttributes>(FDocument->GetPdfObjectManager(), FDocument->GetPdfFontManager());
  page->SetProgress(FProgress);
  return page;
}

void TPdfPageTree::MarkRepaired() { FDocument->GetPdfObjectManager()->SetRepaired(true); }

template <typename TNode>
TNode* TPdfPageTree::Retype(TPdfDictionary* ANode, std::unique_ptr<TNode> ATyped) {
  if (auto* typed = dynamic_cast<TNode*>(ANode)) return typed;
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  ATyped->Assign(ANode, true);
  TNode* result = ATyped.get();
  const TPdfObjectID id = ANode->GetID();
  manager->ReplaceDirectObject(ANode, ATyped.release());
  // An object the store does not hold stays untyped and is not walked.
  if (manager->GetObjectByID(id) == result) return result;
  delete result;
  return nullptr;
}

TPdfDictPageNode* TPdfPageTree::GetRootNode() {
  if (FRootNode) return FRootNode;
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  TPdfDictionary* root = AsDictionary(manager->GetPageTreeRoot());
  if (!root) return nullptr;
  UnicodeString kind = u"Pages";
  if (root->ContainsKey(u"Type")) root->LookupName(u"Type", kind);
  if (kind == u"Page")
    FRootNode = Retype<TPdfObjPageAttributes>(root, NewPage());
  else
    FRootNode = Retype<TPdfDictPageNode>(root, std::make_unique<TPdfDictPageNode>());
  manager->InvalidatePagesReference();
  if (TPdfDictionary* catalog = FDocument->GetCatalog())
    if (TPdfReference* pages = catalog->LookupReference(u"Pages")) pages->SetReference(nullptr);
  return FRootNode;
}

void TPdfPageTree::InitPageTree() {
  if (FInitialized) return;
  FVisited.Clear();
  try {
    if (TPdfDictPageNode* root = GetRootNode()) {
      FVisited.Insert(root->GetObjectID(), root->GetGenerationID());
      Walk(root, nullptr, TInherited{}, 0);
      if (FPageList.empty() && CatalogLostItsPages()) AddPagesWithoutTree(*root);
    }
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

// Without a tree, every page object of the file is a page, by object number, as other readers do.
void TPdfPageTree::AddPagesWithoutTree(TPdfDictPageNode& ARoot) {
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  for (const TPdfObjectID& id : manager->GetObjectIDs()) {
    TPdfDictionary* object = nullptr;
    try {
      object = AsDictionary(manager->GetObjectByID(id));
    } catch (const Exception&) {
      continue;
    }
    if (object && object != &ARoot && object->GetType() == u"Page") AddPage(object, &ARoot, TInherited{});
  }
  if (!FPageList.empty()) MarkRepaired();
}

void TPdfPageTree::Walk(TPdfDictionary* ANode, TPdfDictPageNode* AParent, const TInherited& AInherited,
                        int32_t ADepth) {
  if (!ANode) return;
  const UnicodeString kind = NodeKind(*ANode);
  if (kind.empty()) return;
  if (kind != u"Pages") {
    AddPage(ANode, AParent, AInherited);
    return;
  }
  TPdfDictPageNode* node =
      ANode == FRootNode ? FRootNode : Retype<TPdfDictPageNode>(ANode, std::make_unique<TPdfDictPageNode>());
  if (!node) return;
  TInherited inherited = AInherited;
  if (TPdfDictionary* resources = node->LookupDictionary(u"Resources")) inherited.Resources = OwnCopy(resources);
  if (TPdfArray* media = node->LookupArray(u"MediaBox")) inherited.MediaBox = OwnCopy(media);
  if (TPdfArray* crop = node->LookupArray(u"CropBox")) inherited.CropBox = OwnCopy(crop);
  int32_t rotation = 0;
  if (node->LookupInteger(u"Rotate", rotation)) inherited.Rotation = rotation;
  node->SetCurrentRotation(inherited.Rotation);
  node->SetParent(AParent);
  WalkKids(*node, inherited, ADepth);
}

void TPdfPageTree::AddPage(TPdfDictionary* ANode, TPdfDictPageNode* AParent, const TInherited& AInherited) {
  TPdfObjPageAttributes* page = nullptr;
  if (ANode != FRootNode)
    page = Retype<TPdfObjPageAttributes>(ANode, NewPage());
  else
    page = dynamic_cast<TPdfObjPageAttributes*>(FRootNode);
  if (!page) return;
  page->SetParent(AParent);
  if (!page->LookupDictionary(u"Resources") && AInherited.Resources)
    page->Add(u"Resources", AInherited.Resources->Clone());
  if (!page->LookupArray(u"MediaBox") && AInherited.MediaBox) page->Add(u"MediaBox", AInherited.MediaBox->Clone());
  if (!page->LookupArray(u"CropBox") && AInherited.CropBox) page->Add(u"CropBox", AInherited.CropBox->Clone());
  int32_t rotation = 0;
  page->SetCurrentRotation(page->LookupInteger(u"Rotate", rotation) ? rotation : AInherited.Rotation);
  page->SetPdfDocument(FDocument);
  FPageList.push_back(page);
}

// "Kids" naming a single dictionary instead of an array of them becomes an array of that one kid.
TPdfArray* TPdfPageTree::KidsArray(TPdfDictPageNode& ANode) {
  if (TPdfArray* kids = ANode.LookupArray(u"Kids")) return kids;
  if (!AsDictionary(ANode.LookupAndResolve(u"Kids"))) return nullptr;
  auto kids = std::make_unique<TPdfArray>();
  kids->Add(ANode.Lookup(u"Kids")->Clone());
  TPdfArray* stored = kids.get();
  ANode.Add(u"Kids", std::move(kids));
  ANode.SetModified(true);
  MarkRepaired();
  return stored;
}

void TPdfPageTree::WalkKids(TPdfDictPageNode& ANode, const TInherited& AInherited, int32_t ADepth) {
  TPdfArray* kids = KidsArray(ANode);
  if (!kids) return;
  if (ADepth >= MaxPageTreeDepth) {
    ANode.DeleteKey(u"Kids");
    ANode.SetModified(true);
    MarkRepaired();
    return;
  }
  for (int32_t i = 0; i < kids->GetCount();)
    if (WalkKid(ANode, *kids, i, AInherited, ADepth)) ++i;
}

bool TPdfPageTree::WalkKid(TPdfDictPageNode& ANode, TPdfArray& AKids, int32_t AIndex, const TInherited& AInherited,
                           int32_t ADepth) {
  TPdfBaseObject* kid = AKids.GetItem(AIndex);
  if (!kid) return true;
  if (kid->GetObjectType() == TPdfObjectType::otReference) {
    auto* reference = static_cast<TPdfReference*>(kid);
    if (!FVisited.Insert(reference->GetObjectID(), reference->GetGenerationID())) {
      RemoveKid(ANode, AKids, AIndex);
      return false;
    }
    if (TPdfDictionary* target = ResolvedKid(*reference)) {
      Walk(target, &ANode, AInherited, ADepth + 1);
      reference->SetReference(nullptr);
    }
    return true;
  }
  auto* direct = AsDictionary(kid);
  if (direct && direct->GetType() == u"Page") {
    TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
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

// A kid whose object cannot be read is skipped as damage; the pages beside it still count.
TPdfDictionary* TPdfPageTree::ResolvedKid(TPdfReference& AReference) {
  try {
    return AsDictionary(AReference.GetAsObject());
  } catch (const Exception&) {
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
    return root && CheckNode(root, pages, 0) && pages == static_cast<int32_t>(FPageList.size());
  } catch (const std::exception&) {
    return false;
  }
}

bool TPdfPageTree::CheckNode(TPdfDictionary* ANode, int32_t& APageCount, int32_t ADepth) {
  if (!ANode || ADepth > MaxPageTreeDepth) return false;
  UnicodeString kind;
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
  int32_t below = 0;
  for (int32_t i = 0; i < kids->GetCount(); ++i) {
    auto* kid = dynamic_cast<TPdfDictPageNode*>(kids->GetResolvedItem(i));
    if (!kid || !CheckNode(kid, below, ADepth + 1)) return false;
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
  if (kind != u"Pages" || !kids) return true;
  if (kids->GetCount() > MaxBalancedKids) return false;
  for (int32_t i = 0; i < kids->GetCount(); ++i)
    if (!CheckBalance(dynamic_cast<TPdfDictPageNode*>(kids->GetResolvedItem(i)), ADepth + 1)) return false;
  return true;
}

}  // namespace vl
