#pragma once
// The flat list of a document's pages in document order, built from the page tree. Building it
// repairs broken trees: repeated kids and cycles are cut, untyped nodes are typed, direct page
// dictionaries become indirect objects, and pages receive what they inherit from their ancestors.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pdf/core/PDF.Observer.h"
#include "pdf/core/PDF.Page.h"

namespace vl {

class TPdfDocument;
class TPdfReference;

class TPdfPageTree {
 public:
  // (reason: 0 added, 1 removed; the page)
  using TObserverCallback = std::function<void(int32_t AReason, TPdfObjPageAttributes* APage)>;

  explicit TPdfPageTree(TPdfDocument* ADocument);
  ~TPdfPageTree();
  TPdfPageTree(const TPdfPageTree&) = delete;
  TPdfPageTree& operator=(const TPdfPageTree&) = delete;

  // Builds the list once; a failure raises "Fehler bei Seiteninitialisierung: %s".
  void InitPageTree();
  int32_t GetPageCount();
  // Raises for an index outside the list.
  TPdfObjPageAttributes* GetPageAttributes(int32_t AIndex) const;
  TPdfDictPageNode* GetRootNode();
  // The index an object designates: a number in range, or a page of the list; else -1.
  int32_t FindPage(TPdfBaseObject* AObject) const;
  int32_t IndexOfPage(const TPdfObjPageAttributes* APage) const;
  // Forgets the list and the root node; frees nothing.
  void Clear();
  void Rotate(int32_t AIndex, int32_t AAngle);
  // A new empty page at the end or at the index; raises for an index beyond the end.
  TPdfObjPageAttributes* AddPage();
  TPdfObjPageAttributes* InsertPage(int32_t AIndex);
  // A page object that has its object number already.
  void InsertExistingPage(int32_t AIndex, TPdfObjPageAttributes* APage);
  // The page object stays in the store.
  bool Delete(int32_t AIndex);
  TPdfObjPageAttributes* RemovePage(int32_t AIndex);
  void MovePage(int32_t ASource, int32_t ADestination);
  // A regular tree of at most ten kids per node, every page at the same depth.
  void RebuildPageTree();
  // Writes the changed pages' content and resources back into their dictionaries.
  void PrepareWriting();
  // Every annotation gets a unique "NM" and a "Rect".
  void Add_NM_Enties();
  // Whether the tree's structure and counts agree with the list.
  bool CheckTreeIsValid();
  // Whether no node has more than 20 kids.
  bool CheckTreeIsBalanced();

  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }
  bool GetInitialized() const { return FInitialized; }
  void AddObserver(const void* AOwner, TObserverCallback ACallback) { FObserver.Add(AOwner, std::move(ACallback)); }
  void RemoveObserver(const void* AOwner) { FObserver.Remove(AOwner); }

 private:
  // The indirect objects met during one walk: 2048 buckets chosen by the low bits of the number.
  class TVisitedSet {
   public:
    // False when the numbers were in the set already.
    bool Insert(int32_t AObjectID, int32_t AGenerationID);
    void Clear();

   private:
    std::array<std::vector<std::pair<int32_t, int32_t>>, 2048> FBuckets;
  };

  // Copies, so that they stay valid while the walk replaces dictionaries in the store.
  struct TInherited {
    int32_t Rotation = 0;
    std::shared_ptr<TPdfBaseObject> Resources;
    std::shared_ptr<TPdfBaseObject> CropBox;
    std::shared_ptr<TPdfBaseObject> MediaBox;
  };

  // A kid reference of the tree that does not lead to an object, where the walk met it.
  struct TGap {
    TPdfDictPageNode* Node;
    size_t Position;  // the pages walked before it
    int32_t Pages;    // the pages it held, 0 when the counts do not tell
  };

  // Answers how many pages below the node are known to be lost.
  int32_t Walk(TPdfDictionary* ANode, TPdfDictPageNode* AParent, const TInherited& AInherited, int32_t ADepth);
  void Inherit(TPdfDictionary& ANode, TInherited& AInherited);
  void AddPage(TPdfDictionary* ANode, TPdfDictPageNode* AParent, const TInherited& AInherited);
  TPdfArray* KidsArray(TPdfDictPageNode& ANode);
  int32_t WalkKids(TPdfDictPageNode& ANode, const TInherited& AInherited, int32_t ADepth);
  // The kid at the index walked, or removed when it repeats; answers whether it stays. ALost counts the
  // pages known lost below it.
  bool WalkKid(TPdfDictPageNode& ANode, TPdfArray& AKids, int32_t AIndex, const TInherited& AInherited,
               int32_t ADepth, int32_t& ALost);
  int32_t SizeGaps(TPdfDictPageNode& ANode, size_t AFound, int32_t ALostBelow, size_t AFirstGap);
  void ReportLostPages();
  bool CatalogLostItsPages();
  void AddSurvivingPages(TPdfDictPageNode* ARoot, bool ATreeLost);
  TPdfDictionary* StoredDictionary(const TPdfObjectID& AID);
  TPdfDictionary* ParentNode(TPdfDictionary& ANode);
  TInherited InheritedAbove(TPdfDictionary& ANode);
  TPdfDictionary* ResolvedKid(TPdfReference& AReference);
  void RemoveKid(TPdfDictPageNode& ANode, TPdfArray& AKids, int32_t AIndex);
  // A typed copy of the dictionary that takes its place in the object store.
  template <typename TNode>
  TNode* Retype(TPdfDictionary* ANode, std::unique_ptr<TNode> ATyped);
  std::unique_ptr<TPdfObjPageAttributes> NewPage();
  void MarkRepaired();
  void CheckInsertIndex(int32_t AIndex);
  void InsertAt(int32_t AIndex, TPdfObjPageAttributes* APage, std::unique_ptr<TPdfReference> ARef);
  TPdfDictPageNode* CurrentNodeOfLevel(std::vector<TPdfDictPageNode*>& ALevels, size_t ALevel);
  int32_t StoreCounts(TPdfDictionary* ANode, int32_t ADepth);
  void WritePageContent(TPdfObjPageAttributes& APage);
  void WritePageResources(TPdfObjPageAttributes& APage);
  bool CheckNode(TPdfDictionary* ANode, int32_t& APageCount, int32_t ADepth);
  bool CheckBalance(TPdfDictionary* ANode, int32_t ADepth);

  std::vector<TPdfObjPageAttributes*> FPageList;
  TPdfDocument* FDocument;
  TObserver<int32_t, TPdfObjPageAttributes*> FObserver;
  bool FInitialized = false;
  TPdfDictPageNode* FRootNode = nullptr;
  std::shared_ptr<IPdfProgress> FProgress;
  TVisitedSet FVisited;
  std::vector<TGap> FGaps;
};

}  // namespace vl
