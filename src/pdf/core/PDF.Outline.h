#pragma once
// The document outline (bookmarks): nodes over the outline item dictionaries, read lazily
// through "First" and "Next".
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "pdf/core/PDF.Collections.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

class TPdfObjectManager;
class TPdfOutlineTree;

// Items below this depth are not read: an absurdly deep outline ends there.
constexpr int32_t MaxOutlineDepth = 1000;

// One outline item. It owns its next sibling and its first child, so the root owns the whole
// loaded tree. An item dictionary met a second time while reading (a cycle) gives no node.
class TPdfOutlineNode {
 public:
  TPdfOutlineNode(TPdfBaseObject* object, TPdfOutlineNode* parent);
  ~TPdfOutlineNode();
  TPdfOutlineNode(const TPdfOutlineNode&) = delete;
  TPdfOutlineNode& operator=(const TPdfOutlineNode&) = delete;

  // Reads the links; the nodes they replace are released.
  void Initialize();
  // Releases the next sibling and the first child; the links are read again on next use.
  void Clear();

  TPdfDictionary* GetDictionary() const { return FDictionary; }
  TPdfOutlineNode* GetNextNode();
  TPdfOutlineNode* GetFirstNode();
  TPdfOutlineNode* GetParentNode() const { return FParentNode; }

  UnicodeString GetTitle();
  void SetTitle(const UnicodeString& value);
  UnicodeString GetDestination();
  // Red in the low byte, green in the middle, blue in the high byte.
  TColor GetColor();
  void SetColor(TColor value);
  TFontStyles GetFontStyles();
  void SetFontStyles(const TFontStyles& value);
  int32_t GetCount();

 private:
  friend class TPdfOutlineTree;
  // The item dictionaries that have nodes in one loaded tree.
  using TLoadedItems = std::unordered_set<const TPdfDictionary*>;

  TPdfOutlineNode(TPdfDictionary* dictionary, TPdfOutlineNode* parent, std::shared_ptr<TLoadedItems> loaded,
                  int32_t depth);
  std::unique_ptr<TPdfOutlineNode> LinkedNode(const char16_t* key, TPdfOutlineNode* parent, int32_t depth);
  void ReleaseLinks();
  // Takes the node out of the loaded sibling chain; the caller gets its ownership when the tree
  // had it.
  std::unique_ptr<TPdfOutlineNode> RemoveFromTree(TPdfOutlineTree& ATree);

  bool FInitialized = false;
  TPdfDictionary* FDictionary = nullptr;
  std::unique_ptr<TPdfOutlineNode> FNextNode;
  std::unique_ptr<TPdfOutlineNode> FFirstNode;
  TPdfOutlineNode* FParentNode = nullptr;
  std::shared_ptr<TLoadedItems> FLoaded;
  bool FRegistered = false;
  // Made by Insert and owned by its caller, outside the loaded tree.
  bool FDetached = false;
  int32_t FDepth = 0;
};

class TPdfOutlineTree {
 public:
  TPdfOutlineTree();
  ~TPdfOutlineTree();
  TPdfOutlineTree(const TPdfOutlineTree&) = delete;
  TPdfOutlineTree& operator=(const TPdfOutlineTree&) = delete;

  // The root node for the object when it resolves to a dictionary.
  void Initialize(TPdfBaseObject* root_object);
  void Clear();
  // A root whose "Count" is above 0.
  bool HasNodes();
  TPdfOutlineNode* GetRootNode() const { return FRootNode.get(); }

  // Links the item, an indirect object of the document, as the last child of the parent (the root
  // without one). The node made for it is the caller's and stays outside the loaded tree, which is
  // read again on next access.
  std::unique_ptr<TPdfOutlineNode> Insert(TPdfOutlineNode* AParentNode, TPdfDictionary* AItem,
                                          TPdfObjectManager* APdfObjectManager);
  // Removes the item with its children from the dictionaries and frees its node when the tree
  // owns it; false when the links of the item and its parent disagree, which leaves it in place.
  bool DeleteOutline(TPdfOutlineNode* ANode);

 private:
  friend class TPdfOutlineNode;
  bool UnlinkItem(TPdfDictionary& AItem, TPdfDictionary& AParent);

  std::unique_ptr<TPdfOutlineNode> FRootNode;
};

}  // namespace vl
