#pragma once
// Number trees over the node dictionaries of a file ("Kids", "Nums") and the catalog's page
// labels, one such tree.
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/core/PDF.NameTree.h"

namespace vl {

struct TPdfNumberEntry {
  UnicodeString Text;  // the decimal text of the key
  int32_t Key = 0;
  TPdfBaseObject* Value = nullptr;  // resolved, not owned
};

// Sorted by the text.
using TPdfNumberList = std::vector<TPdfNumberEntry>;

// One node, rebuilt from its dictionary on every access: a child stays valid only until its
// parent is next rebuilt.
class TPdfNumberTreeNode {
 public:
  TPdfNumberTreeNode(TPdfDictionary* dictionary, TNameTreeNodeType node_type);
  ~TPdfNumberTreeNode();
  TPdfNumberTreeNode(const TPdfNumberTreeNode&) = delete;
  TPdfNumberTreeNode& operator=(const TPdfNumberTreeNode&) = delete;

  void Initialize();
  void Clear();
  int32_t ChildCount();
  TPdfNumberTreeNode* GetChild(int32_t index);
  TNameTreeNodeType GetNodeType() const { return FNodeType; }
  // The list as the last rebuild left it.
  const TPdfNumberList& GetNumbers() const { return FNumbers; }

 private:
  friend class TPdfCustomNumberTree;

  void AddKids();
  void AddNumbers();

  std::vector<std::unique_ptr<TPdfNumberTreeNode>> FChildren;
  TPdfNumberList FNumbers;
  bool FInitialized = false;
  TNameTreeNodeType FNodeType;
  TPdfDictionary* FDictionary;
};

class TPdfCustomNumberTree {
 public:
  TPdfCustomNumberTree();
  virtual ~TPdfCustomNumberTree();
  TPdfCustomNumberTree(const TPdfCustomNumberTree&) = delete;
  TPdfCustomNumberTree& operator=(const TPdfCustomNumberTree&) = delete;

  // Clears a tree that has a root, then makes a root node for the dictionary.
  void Initialize(TPdfDictionary* dictionary);
  void Clear();
  bool HasNodes() const { return FRoot != nullptr; }
  // The value stored under the key, or none.
  TPdfBaseObject* Lookup(int32_t key);

 protected:
  // The entry with the greatest key from 0 to max_key, as the lookups of max_key, max_key - 1,
  // ... 0 would find it, in one walk. False when there is none.
  bool LookupAtOrBelow(int32_t max_key, int32_t& key, TPdfBaseObject*& value);

 private:
  // Visits the numbers of each node depth first until the visitor answers false.
  template <typename Visitor>
  static bool WalkNumbers(TPdfNumberTreeNode& node, Visitor& visit, TTreeWalkGuard& guard, int32_t depth);

  std::unique_ptr<TPdfNumberTreeNode> FRoot;
};

class TPdfPageLabels : public TPdfCustomNumberTree {
 public:
  // The label text of the zero-based page index; empty when the page has none or its label is
  // its own page number. Runs under one lock for the whole process.
  UnicodeString PageName(int32_t page_index);
};

// Upper- or lower-case Roman numeral; empty for 0 and below.
UnicodeString RomanNumeral(int64_t value, bool upper_case);

}  // namespace vl
