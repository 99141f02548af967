/*
 * Reads, edits and relinks the bookmark tree kept in the document's outline dictionaries. Nodes
 * are made on demand: the first request for a sibling or child reads both links of a node, and a
 * set shared by the loaded tree refuses a dictionary that already has a node. Insert and
 * DeleteOutline work on the dictionaries first. Insert then drops the loaded nodes so that they
 * are read again, while deletion takes out the deleted nodes alone. Pointers to loaded nodes other
 * than the root must therefore not be used after an Insert.
 */
#include "pdf/core/PDF.Outline.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "pdf/core/PDF.ObjectManager.h"

namespace vl {

namespace {

// Needs at least two bytes, which the caller checks. FE FF and FF FE are the two byte orders of
// UTF-16.
bool StartsWithByteOrderMark(const RawByteString& bytes) {
  const auto b0 = static_cast<uint8_t>(bytes[0]), b1 = static_cast<uint8_t>(bytes[1]);
  return (b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE);
}

// A colour component 0..1 as a byte; values outside the range are clamped.
uint32_t ComponentByte(TPdfArray& components, int32_t index) {
  double value = 0;
  if (index >= components.GetCount() || !components.GetDoubleValue(index, value)) return 0;
  const double scaled = std::nearbyint(value * 255);
  // Written as a negation so that NaN gives 0 too; converting NaN to an integer would be
  // undefined.
  if (!(scaled > 0)) return 0;
  return scaled >= 255 ? 255 : static_cast<uint32_t>(scaled);
}

// Insert marks at most this many siblings of the new item modified.
constexpr int32_t MaxMarkedSiblings = 1000;

std::unique_ptr<TPdfReference> ReferenceTo(TPdfDictionary& AObject, TPdfObjectManager* AManager) {
  return TPdfReference::CreateReference(AObject.GetObjectID(), &AObject, AManager, AObject.GetGenerationID());
}

// The entry when it is a reference, else a new reference to what it stands for.
std::unique_ptr<TPdfBaseObject> LinkCopy(TPdfDictionary& AOwner, const char16_t* AKey, TPdfDictionary& ATarget,
                                         TPdfObjectManager* AManager) {
  if (auto* reference = ObjectAs<TPdfReference>(AOwner.Lookup(AKey), TPdfObjectType::otReference))
    return reference->Clone();
  return ReferenceTo(ATarget, AManager);
}

// The item before AItem when following AKey from AStart; false when the chain breaks or cycles first.
bool ChainNeighbour(TPdfDictionary* AStart, const char16_t* AKey, const TPdfDictionary& AItem,
                    TPdfDictionary*& ANeighbour) {
  std::unordered_set<const TPdfDictionary*> seen;
  // Following "Next" finds the predecessor of the item, following "Prev" its successor. The start
  // is not compared with the item on entry, so UnlinkItem deals with an item at that end before
  // calling.
  for (TPdfDictionary* current = AStart; seen.insert(current).second;) {
    TPdfDictionary* next = AsDictionary(current->LookupReadable(AKey));
    if (!next) return false;
    if (next == &AItem) {
      ANeighbour = current;
      return true;
    }
    current = next;
  }
  return false;
}

// The neighbour takes the item's link under AKey, or loses its own when the item has none.
void PassLink(TPdfDictionary* ANeighbour, const char16_t* AKey, TPdfDictionary& AItem) {
  // No neighbour means the item stands at that end of the chain. In A, B, C, removing B gives A
  // the "Next" of B, which is C; removing C, which has no "Next", deletes that key from B.
  if (!ANeighbour) return;
  if (TPdfBaseObject* link = AItem.Lookup(AKey))
    ANeighbour->Add(AKey, link->Clone());
  else
    ANeighbour->DeleteKey(AKey);
  ANeighbour->SetModified(true);
}

// Each "Count" from the parent up moves one step toward 0.
void CountDownAncestors(TPdfDictionary& AParent) {
  std::unordered_set<const TPdfDictionary*> seen;
  for (TPdfDictionary* node = &AParent; node && seen.insert(node).second;
       node = AsDictionary(node->LookupReadable(u"Parent"))) {
    int32_t count = 0;
    // A missing or zero count is left alone, but the climb goes on to the next parent. Otherwise 3
    // becomes 2 and -3 becomes -2. The set of seen nodes ends a loop of "Parent" links.
    if (!node->LookupInteger(u"Count", count) || count == 0) continue;
    node->AddInteger(u"Count", count > 0 ? count - 1 : count + 1);
    node->SetModified(true);
  }
}

}  // namespace

// A child shares the set of loaded dictionaries of its parent; a node without a parent starts a
// new set at depth 0.
TPdfOutlineNode::TPdfOutlineNode(TPdfBaseObject* object, TPdfOutlineNode* parent)
    : FDictionary(AsDictionary(Resolved(object))),
      FParentNode(parent),
      FLoaded(parent ? parent->FLoaded : std::make_shared<TLoadedItems>()),
      FDepth(parent ? parent->FDepth + 1 : 0) {
  // Remembers whether this node made the entry, so that a second node over the same dictionary
  // does not erase the entry of the first when it is destroyed.
  if (FDictionary) FRegistered = FLoaded->insert(FDictionary).second;
}

TPdfOutlineNode::TPdfOutlineNode(TPdfDictionary* dictionary, TPdfOutlineNode* parent,
                                 std::shared_ptr<TLoadedItems> loaded, int32_t depth)
    : FDictionary(dictionary), FParentNode(parent), FLoaded(std::move(loaded)), FDepth(depth) {
  // The dictionary must not be null here; LinkedNode and Insert both check it before calling.
  FRegistered = FLoaded->insert(FDictionary).second;
}

TPdfOutlineNode::~TPdfOutlineNode() {
  ReleaseLinks();
  // Giving up the entry allows the dictionary a new node when the links are read again.
  if (FRegistered) FLoaded->erase(FDictionary);
}

// Without recursion, so that a long sibling chain or a deep tree is freed safely.
void TPdfOutlineNode::ReleaseLinks() {
  std::vector<std::unique_ptr<TPdfOutlineNode>> pending;
  if (FNextNode) pending.push_back(std::move(FNextNode));
  if (FFirstNode) pending.push_back(std::move(FFirstNode));
  while (!pending.empty()) {
    // Each node loses both links before it is destroyed at the end of this pass, so its destructor
    // finds nothing left to free and the call depth stays the same for any tree size.
    std::unique_ptr<TPdfOutlineNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->FNextNode) pending.push_back(std::move(node->FNextNode));
    if (node->FFirstNode) pending.push_back(std::move(node->FFirstNode));
  }
}

std::unique_ptr<TPdfOutlineNode> TPdfOutlineNode::LinkedNode(const char16_t* key, TPdfOutlineNode* parent,
                                                             int32_t depth) {
  TPdfDictionary* item = AsDictionary(FDictionary->LookupReadable(key));
  // A missing item, one below the depth limit and one that already has a node all look like the
  // end of the chain to the caller.
  if (!item || depth > MaxOutlineDepth || FLoaded->count(item) != 0) return nullptr;
  return std::unique_ptr<TPdfOutlineNode>(new TPdfOutlineNode(item, parent, FLoaded, depth));
}

void TPdfOutlineNode::Initialize() {
  FInitialized = true;
  // The old nodes must go before the links are read: while they live, their dictionaries are in
  // FLoaded and LinkedNode would refuse them.
  ReleaseLinks();
  if (!FDictionary) return;
  // "Next" is read before "First", so an item named by both becomes the sibling and not the child.
  FNextNode = LinkedNode(u"Next", FParentNode, FDepth);
  FFirstNode = LinkedNode(u"First", this, FDepth + 1);
}

std::unique_ptr<TPdfOutlineNode> TPdfOutlineNode::RemoveFromTree(TPdfOutlineTree& ATree) {
  std::unique_ptr<TPdfOutlineNode> owned;
  if (ATree.FRootNode.get() == this) {
    owned = std::move(ATree.FRootNode);
  } else if (FParentNode && !FDetached) {
    // Looks for the owning link, from the first child of the parent along its siblings.
    std::unique_ptr<TPdfOutlineNode>* link = &FParentNode->FFirstNode;
    while (*link && link->get() != this) link = &(*link)->FNextNode;
    if (*link) {
      // Ownership is taken before the link is overwritten with the next sibling. Assigning over
      // the link directly would destroy this node while the method still runs.
      owned = std::move(*link);
      *link = std::move(FNextNode);
    }
  }
  // Frees the children, and for a node that was not found in a chain its following siblings as
  // well.
  ReleaseLinks();
  FParentNode = nullptr;
  return owned;
}

void TPdfOutlineNode::Clear() {
  ReleaseLinks();
  FInitialized = false;
}

TPdfOutlineNode* TPdfOutlineNode::GetNextNode() {
  if (!FInitialized) Initialize();
  return FNextNode.get();
}

TPdfOutlineNode* TPdfOutlineNode::GetFirstNode() {
  if (!FInitialized) Initialize();
  return FFirstNode.get();
}

UnicodeString TPdfOutlineNode::GetTitle() {
  if (!FDictionary) return {};
  // An exception while reading gives an empty title instead of reaching the caller.
  try {
    RawByteString bytes;
    if (!FDictionary->LookupByteString(u"Title", bytes)) return {};
    UnicodeString title;
    // The length test comes first and keeps the look at the second byte in range. Text without a
    // mark is taken as PDFDocEncoding, one character for each byte.
    if (bytes.size() > 2 && StartsWithByteOrderMark(bytes)) {
      FDictionary->LookupUnicodeString(u"Title", title);
      return title;
    }
    title.reserve(bytes.size());
    for (char byte : bytes) title += PdfDocEncodingToUnicode(static_cast<uint8_t>(byte));
    return title;
  } catch (const std::exception&) {
    return {};
  }
}

void TPdfOutlineNode::SetTitle(const UnicodeString& value) {
  if (!FDictionary) return;
  FDictionary->AddUnicodeString(u"Title", value);
  FDictionary->SetModified(true);
}

UnicodeString TPdfOutlineNode::GetDestination() {
  TPdfBaseObject* destination = FDictionary ? FDictionary->LookupReadable(u"Dest") : nullptr;
  if (!destination) return {};
  // A string or a name gives the name of the destination, an explicit array its text form; other
  // types give an empty result.
  switch (destination->GetObjectType()) {
    case TPdfObjectType::otString:
      return static_cast<TPdfString*>(destination)->GetText();
    case TPdfObjectType::otName:
      return static_cast<TPdfName*>(destination)->GetName();
    case TPdfObjectType::otArray:
      return destination->GetAsString();
    default:
      return {};
  }
}

TColor TPdfOutlineNode::GetColor() {
  TPdfArray* components = FDictionary ? FDictionary->LookupArray(u"C") : nullptr;
  if (!components) return 0;
  // Components 1, 0.5 and 0 give FF, 80 and 00, packed as 0x0080FF. A missing component counts as
  // 0.
  return ComponentByte(*components, 0) | ComponentByte(*components, 1) << 8 | ComponentByte(*components, 2) << 16;
}

void TPdfOutlineNode::SetColor(TColor value) {
  if (!FDictionary) return;
  auto components = std::make_unique<TPdfArray>();
  // The shifts 0, 8 and 16 pick red, green and blue in the order the array needs. Bits above the
  // third byte of the value are dropped.
  for (int shift = 0; shift <= 16; shift += 8)
    components->AddNumber(static_cast<float>(((value >> shift) & 0xFF) / 255.0));
  FDictionary->Add(u"C", std::move(components));
  FDictionary->SetModified(true);
}

TFontStyles TPdfOutlineNode::GetFontStyles() {
  TFontStyles styles;
  int32_t flags = 0;
  if (!FDictionary || !FDictionary->LookupInteger(u"F", flags)) return styles;
  if (flags & 1) styles.Include(TFontStyle::fsItalic);
  if (flags & 2) styles.Include(TFontStyle::fsBold);
  return styles;
}

void TPdfOutlineNode::SetFontStyles(const TFontStyles& value) {
  if (!FDictionary) return;
  // The flags are built anew from the two styles: italic and bold give 3, neither gives 0, and
  // other bits set before are not carried over.
  FDictionary->AddInteger(u"F", (value.Contains(TFontStyle::fsItalic) ? 1 : 0) +
                                    (value.Contains(TFontStyle::fsBold) ? 2 : 0));
  FDictionary->SetModified(true);
}

int32_t TPdfOutlineNode::GetCount() { return FDictionary ? FDictionary->LookupIntegerDef(u"Count", 0) : 0; }

// --- TPdfOutlineTree ---

TPdfOutlineTree::TPdfOutlineTree() = default;

TPdfOutlineTree::~TPdfOutlineTree() = default;

void TPdfOutlineTree::Initialize(TPdfBaseObject* root_object) {
  // The old tree goes first, so an object that does not resolve to a dictionary leaves the tree
  // empty.
  Clear();
  if (TPdfDictionary* root = AsDictionary(Resolved(root_object))) FRootNode = std::make_unique<TPdfOutlineNode>(root, nullptr);
}

void TPdfOutlineTree::Clear() { FRootNode.reset(); }

// Relies on the stored count alone and reads no links, so a root with a missing or negative count
// reports none.
bool TPdfOutlineTree::HasNodes() { return FRootNode && FRootNode->GetCount() > 0; }

std::unique_ptr<TPdfOutlineNode> TPdfOutlineTree::Insert(TPdfOutlineNode* AParentNode, TPdfDictionary* AItem,
                                                         TPdfObjectManager* APdfObjectManager) {
  TPdfOutlineNode* parentNode = AParentNode ? AParentNode : FRootNode.get();
  TPdfDictionary* parent = parentNode ? parentNode->GetDictionary() : nullptr;
  // Nothing has been changed when this returns null.
  if (!parent || !AItem) return nullptr;
  // Only the root outlives the reading again below, so only it may stay the node's parent.
  TPdfOutlineNode* keptParent = parentNode == FRootNode.get() ? parentNode : nullptr;
  // The node gets a set of its own. If it were entered in the set of the tree, reading again would
  // take the item for already loaded and leave it out.
  std::unique_ptr<TPdfOutlineNode> node(new TPdfOutlineNode(
      AItem, keptParent, std::make_shared<TPdfOutlineNode::TLoadedItems>(), parentNode->FDepth + 1));
  node->FDetached = true;

  AItem->Add(u"Parent", ReferenceTo(*parent, APdfObjectManager));
  // A closed item's negative count grows away from 0.
  const int32_t count = parent->LookupIntegerDef(u"Count", 0);
  parent->AddInteger(u"Count", count < 0 ? count - 1 : count + 1);
  if (!AsDictionary(parent->LookupReadable(u"First"))) parent->Add(u"First", ReferenceTo(*AItem, APdfObjectManager));
  // The old last child must be read, and its reference copied into "Prev", before "Last" is
  // replaced below; in the other order the item would become its own predecessor.
  if (TPdfDictionary* last = AsDictionary(parent->LookupReadable(u"Last"))) {
    last->Add(u"Next", ReferenceTo(*AItem, APdfObjectManager));
    last->SetModified(true);
    AItem->Add(u"Prev", LinkCopy(*parent, u"Last", *last, APdfObjectManager));
  }
  parent->Add(u"Last", ReferenceTo(*AItem, APdfObjectManager));
  parent->SetModified(true);
  AItem->SetModified(true);
  TPdfDictionary* sibling = AsDictionary(parent->LookupReadable(u"First"));
  // The limit also ends the walk when the "Next" links form a cycle.
  for (int32_t i = 0; sibling && i < MaxMarkedSiblings; ++i) {
    sibling->SetModified(true);
    sibling = AsDictionary(sibling->LookupReadable(u"Next"));
  }
  // Frees the loaded nodes below the root, possibly with the parent passed in, so parentNode must
  // not be used after this.
  if (FRootNode) FRootNode->Clear();
  return node;
}

bool TPdfOutlineTree::DeleteOutline(TPdfOutlineNode* ANode) {
  TPdfDictionary* item = ANode ? ANode->GetDictionary() : nullptr;
  TPdfDictionary* parent = item ? AsDictionary(item->LookupReadable(u"Parent")) : nullptr;
  // An item without a readable "Parent" is refused before its children are touched.
  if (!parent) return false;
  // Children are nodes only down to the depth limit, which bounds this recursion.
  while (TPdfOutlineNode* child = ANode->GetFirstNode())
    if (!DeleteOutline(child)) break;
  // The dictionaries come first: when they refuse, the node stays loaded.
  if (!UnlinkItem(*item, *parent)) return false;
  // The local owner destroys ANode on return when the tree held it, so the caller must drop its
  // pointer after a true result. A node made by Insert stays with its owner.
  std::unique_ptr<TPdfOutlineNode> owned = ANode->RemoveFromTree(*this);
  return true;
}

// Checks everything before the first write, so a false result leaves the dictionaries unchanged.
bool TPdfOutlineTree::UnlinkItem(TPdfDictionary& AItem, TPdfDictionary& AParent) {
  TPdfDictionary* first = AsDictionary(AParent.LookupReadable(u"First"));
  TPdfDictionary* last = AsDictionary(AParent.LookupReadable(u"Last"));
  if (!first || !last) return false;
  TPdfDictionary* predecessor = nullptr;
  TPdfDictionary* successor = nullptr;
  // The item must be reachable from both ends, along "Next" from the first child and along "Prev"
  // from the last.
  if (first != &AItem && !ChainNeighbour(first, u"Next", AItem, predecessor)) return false;
  if (last != &AItem && !ChainNeighbour(last, u"Prev", AItem, successor)) return false;
  // The item's own links must name the same neighbours, because they are what PassLink copies to
  // the other side.
  if (predecessor && AsDictionary(AItem.LookupReadable(u"Prev")) != predecessor) return false;
  if (successor && AsDictionary(AItem.LookupReadable(u"Next")) != successor) return false;

  PassLink(predecessor, u"Next", AItem);
  PassLink(successor, u"Prev", AItem);
  // An item at one end hands its inward link to the parent: in A, B, removing A makes B the
  // "First". Without such a link the item is taken as the only child, and both end entries go.
  const auto replaceEnd = [&](const char16_t* AEnd, const char16_t* ALink) {
    if (TPdfBaseObject* link = AItem.Lookup(ALink)) {
      AParent.Add(AEnd, link->Clone());
    } else {
      AParent.DeleteKey(u"First");
      AParent.DeleteKey(u"Last");
    }
  };
  if (first == &AItem) replaceEnd(u"First", u"Next");
  if (last == &AItem) replaceEnd(u"Last", u"Prev");
  AParent.SetModified(true);
  CountDownAncestors(AParent);
  // Dropped last, since PassLink and replaceEnd copy from these entries.
  for (const char16_t* key : {u"Next", u"Prev", u"Parent"}) AItem.DeleteKey(key);
  return true;
}

}  // namespace vl
