#pragma once
// Name trees over the node dictionaries of a file ("Kids", "Names", "Limits"), the embedded
// files tree and the catalog's names dictionary that hands the trees out.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/core/PDF.Collections.h"

namespace vl {

class TStream;
class TPdfStream;

enum class TNameTreeNodeType : uint8_t { nttRoot, nttIntermediate, nttLeaf };

// Bounds one walk over a tree of node dictionaries: a visit count, a depth limit and each
// dictionary entered once, so that cyclic, shared or absurdly deep "Kids" end.
class TTreeWalkGuard {
 public:
  static constexpr int32_t MaxVisits = 100000;
  static constexpr int32_t MaxDepth = 256;

  // False when the node is not to be entered; once the visit count passes MaxVisits the whole
  // walk is over (Exhausted).
  bool Enter(const TPdfDictionary* node, int32_t depth);
  bool Exhausted() const { return FVisits > MaxVisits; }
  int32_t GetVisits() const { return FVisits; }

 private:
  int32_t FVisits = 0;
  std::unordered_set<const TPdfDictionary*> FEntered;
};

// The dictionaries of a node's "Kids" that form child nodes: resolved dictionaries other than
// the node's own.
std::vector<TPdfDictionary*> NodeKids(TPdfDictionary* node);

struct TPdfNameTreeNodeNameEntry {
  RawByteString Key;
  UnicodeString Name;
  TPdfBaseObject* NameObject = nullptr;  // not owned
};

using TPdfNameTreeNodeNameEntries = std::vector<TPdfNameTreeNodeNameEntry>;

// One node. Its lists are rebuilt from the dictionary on every access (unless it is filled), so
// a child stays valid only until its parent is next rebuilt.
class TPdfNameTreeNode {
 public:
  TPdfNameTreeNode(TPdfDictionary* dictionary, TNameTreeNodeType node_type);
  ~TPdfNameTreeNode();
  TPdfNameTreeNode(const TPdfNameTreeNode&) = delete;
  TPdfNameTreeNode& operator=(const TPdfNameTreeNode&) = delete;

  void Initialize();
  void Clear();
  int32_t ChildCount();
  TPdfNameTreeNode* GetChild(int32_t index);
  const TPdfNameTreeNodeNameEntries& GetNames();
  TNameTreeNodeType GetNodeType() const { return FNodeType; }
  TPdfDictionary* GetDictionary() const { return FDictionary; }

  // A filled node keeps its lists and is never rebuilt; AppendEntry adds to them.
  bool GetFilled() const { return FInitialized; }
  void MarkFilled() { FInitialized = true; }
  void AppendEntry(TPdfNameTreeNodeNameEntry entry) { FNames.push_back(std::move(entry)); }

  // The first entry with that name (case-sensitive) or those key bytes, else -1.
  int32_t IndexOfName(const UnicodeString& name) const;
  int32_t IndexOfKey(const RawByteString& key) const;
  bool IsEmpty();
  // The first two byte strings of "Limits" when it has more than one element.
  bool GetLimits(RawByteString& lower, RawByteString& upper);
  // Unsigned bytes over the shorter length, then the shorter key first.
  static int32_t CompareKey(const RawByteString& a, const RawByteString& b);
  void SetLimitsForLeafNode();
  void SetLimitsForIntermediateNode();
  int32_t GetLowerNamesCount();
  int32_t GetUpperNamesCount();

  // The node takes the value when it stores it.
  bool Add(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value, bool forced);
  bool AddToNames(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value);
  bool Delete(const RawByteString& key);
  bool DeleteKeyInLeafNode(const RawByteString& key);

 private:
  friend class TPdfCustomNameTree;
  friend class TEmbeddedFilesTree;

  void Rebuild();
  void AddKids();
  void AddNames();
  bool AddBounded(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value, bool forced,
                  TTreeWalkGuard& guard, int32_t depth);
  bool AddIntoKids(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value, TTreeWalkGuard& guard,
                   int32_t depth);
  bool AddIntoEdgeKid(const RawByteString& key, std::unique_ptr<TPdfBaseObject>& value, TTreeWalkGuard& guard,
                      int32_t depth);
  bool DeleteBounded(const RawByteString& key, TTreeWalkGuard& guard, int32_t depth);
  void WriteLimits(const RawByteString* first, const RawByteString* last);
  int32_t EdgeNamesCount(bool upper);

  std::vector<std::unique_ptr<TPdfNameTreeNode>> FChildren;
  TPdfNameTreeNodeNameEntries FNames;
  bool FInitialized = false;
  TNameTreeNodeType FNodeType;
  TPdfDictionary* FDictionary;
};

class TPdfCustomNameTree {
 public:
  TPdfCustomNameTree();
  virtual ~TPdfCustomNameTree();
  TPdfCustomNameTree(const TPdfCustomNameTree&) = delete;
  TPdfCustomNameTree& operator=(const TPdfCustomNameTree&) = delete;

  // Clears a tree that has a root, then makes a root node for the dictionary.
  void Initialize(TPdfDictionary* dictionary);
  void Clear();
  bool HasNodes() const { return FRoot != nullptr; }
  TPdfNameTreeNode* GetRoot() const { return FRoot.get(); }
  // Makes a root node for the dictionary when the tree has none.
  TPdfNameTreeNode* EnsureRoot(TPdfDictionary* dictionary);

  // The resolved value, or none.
  TPdfBaseObject* Lookup(const UnicodeString& name);
  TPdfBaseObject* LookupKey(const RawByteString& key);
  // Stores a copy of the value under the name as a UTF-16 text string key; false when the key
  // exists, the tree is rootless or no node takes it.
  bool Add(const UnicodeString& name, TPdfBaseObject* value);
  bool Delete(const RawByteString& key);

 protected:
  // Visits the entries of the nodes depth first until the visitor answers false; returns the
  // number of nodes visited.
  template <typename Visitor>
  int32_t ForEachEntry(Visitor visit);

 private:
  template <typename Visitor>
  static bool WalkEntries(TPdfNameTreeNode& node, Visitor& visit, TTreeWalkGuard& guard, int32_t depth);
  void ForgetLookups();

  std::unique_ptr<TPdfNameTreeNode> FRoot;
  std::unordered_map<UnicodeString, TPdfBaseObject*> FCache;
  std::unordered_map<RawByteString, TPdfBaseObject*> FKeys;
  bool FKeysIndexed = false;
};

struct TEmbeddedFileEntry {
  UnicodeString Filename;
  TPdfBaseObject* Obj = nullptr;  // the filespec dictionary, not owned
};

using TEmbeddedFileEntries = std::vector<TEmbeddedFileEntry>;

class TEmbeddedFilesTree : public TPdfCustomNameTree {
 public:
  // Every entry, depth first; false when the walk fails.
  bool GetEntries(TPdfNameTreeNodeNameEntries& entries);
  // The "EF" dictionary's "UF" stream, else its "F" stream.
  static TPdfStream* DataStream(TPdfDictionary* file_dict);
  bool GetFiles(TEmbeddedFileEntries& files);
  bool GetFiles(std::vector<UnicodeString>& names);
  int32_t GetCount();
  UnicodeString GetFileName(int32_t index);
  int32_t PDFFilesCount();
  // The entry named by the last path component of the file name, ignoring case.
  bool SaveToStream(TStream& stream, const UnicodeString& file_name);
  bool SaveToStream(TStream& stream, int32_t index);
  // The decoded data of the filespec dictionary's embedded file stream.
  static bool SaveToStream(TPdfBaseObject* file_dict, TStream& stream);
  bool SaveToFile(const UnicodeString& target_file_name, const UnicodeString& file_name);
  static bool SaveToFile(TPdfBaseObject* file_dict, const UnicodeString& file_name);
  // Adding attachments goes through the embedded-files model; this adds nothing.
  TPdfNameTreeNode* AddFile(const UnicodeString& file_name);
};

class TPdfNamesDictionary {
 public:
  static constexpr int32_t TreeKindCount = 11;

  TPdfNamesDictionary();
  ~TPdfNamesDictionary();
  TPdfNamesDictionary(const TPdfNamesDictionary&) = delete;
  TPdfNamesDictionary& operator=(const TPdfNamesDictionary&) = delete;

  void Initialize(TPdfDictionary* names_dictionary);
  // Adds the entries of the catalog's old-style "Dests" dictionary to the "Dests" tree.
  void InitializeDestsDirect(TPdfDictionary* dests);
  void Clear();
  // Kinds 1 to 11 (see the key table in the source); none for any other kind.
  TPdfCustomNameTree* GetNameTree(int32_t kind);
  // The key read from the names dictionary for a kind; empty outside 1 to 11.
  static UnicodeString TreeKey(int32_t kind);

  TPdfCustomNameTree* GetDests() { return GetNameTree(1); }
  TEmbeddedFilesTree* GetEmbeddedFiles();
  TEmbeddedFilesTree* GetEmbeddedFilesTree() { return GetEmbeddedFiles(); }
  TPdfCustomNameTree* GetJavaScript() { return GetNameTree(3); }
  TPdfCustomNameTree* GetAppearance() { return GetNameTree(4); }
  TPdfCustomNameTree* GetPages() { return GetNameTree(5); }
  TPdfCustomNameTree* GetURLS() { return GetNameTree(6); }
  TPdfCustomNameTree* GetAlternatePresentations() { return GetNameTree(7); }
  TPdfCustomNameTree* GetTemplates() { return GetNameTree(8); }
  TPdfCustomNameTree* GetIDs() { return GetNameTree(9); }
  TPdfCustomNameTree* GetRenditions() { return GetNameTree(10); }

 private:
  TPdfDictionary* FRoot = nullptr;
  std::array<std::unique_ptr<TPdfCustomNameTree>, TreeKindCount> FTrees;
};

}  // namespace vl
