#pragma once
// Reads the file's "StructTreeRoot" into the structure tree model, for the whole document or
// for the elements of one page. Cycles through "K" and deep nesting end the walk there.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.StructTree.h"

namespace vl {

class TPdfPageTree;

// Nesting below this depth is not read.
constexpr int32_t MaxStructTreeDepth = 512;

class TStructTreePageIndex;

class TStructTreeLoader {
 public:
  // APageIndex -1 loads every element; the page tree gives the pages' indices (none: -1). With a
  // page index the walk of one page passes over the kids it knows to lie on other pages, and
  // tells it what it learns; below the top it also leaves out the elements of no page it knows to
  // hold no marked content of the page, as nothing of the page belongs to them.
  TStructTreeLoader(TPdfStructTree& ATree, TPdfPageTree* APageTree, int32_t APageIndex,
                    TStructTreePageIndex* AIndex = nullptr)
      : FTree(ATree), FPageTree(APageTree), FPageIndex(APageIndex), FIndex(AIndex) {}

  void Load(TPdfDictionary& ARoot);

  static void ReadRoleMapping(TPdfStructTree& ATree, TPdfDictionary& ARoleMap);
  static void ReadClassMapping(TPdfStructTree& ATree, TPdfDictionary& AClassMap);

 private:
  // The stored (unresolved) values of the keys an element is read from, found in one pass over
  // its dictionary; each is resolved where it is read, in the order of the single lookups.
  struct TEntries {
    explicit TEntries(const TPdfDictionary& ADictionary);
    TPdfBaseObject* Page = nullptr;
    TPdfBaseObject* Title = nullptr;
    TPdfBaseObject* StructureType = nullptr;
    TPdfBaseObject* ID = nullptr;
    TPdfBaseObject* Kids = nullptr;
    TPdfBaseObject* Revision = nullptr;
    TPdfBaseObject* Language = nullptr;
    TPdfBaseObject* AltDescription = nullptr;
    TPdfBaseObject* ActualText = nullptr;
    TPdfBaseObject* Type = nullptr;
    TPdfBaseObject* MarkedContentID = nullptr;
    TPdfBaseObject* Attributes = nullptr;
    TPdfBaseObject* AttributeClass = nullptr;
  };

  void RecAddStructureElements(TPdfCustomStructElement& AParent, TPdfBaseObject* AObject, int32_t ADepth);
  void AddFromDictionary(TPdfCustomStructElement& AParent, TPdfDictionary& ADictionary, int32_t ADepth);
  void AddElement(TPdfCustomStructElement& AParent, const TEntries& AEntries, int32_t APage, int32_t ADepth);
  void AddKids(TPdfStructElement& AElement, const TEntries& AEntries, int32_t ADepth);
  // The element the dictionary makes (T or S), or none.
  TPdfStructElement* NewElement(TPdfCustomStructElement& AParent, const TEntries& AEntries, int32_t APage);
  void ReadEntries(TPdfStructElement& AElement, const TEntries& AEntries, int32_t APage);
  void RecAddAttributes(TPdfStructElement& AElement, TPdfBaseObject* AObject, int32_t ADepth);
  int32_t PageIndexOf(TPdfBaseObject* APage);
  // False when the container was walked before in this load.
  bool FirstVisit(TPdfBaseObject* AContainer);
  // Calls AVisit with each index of the kids of the array this walk reads, in order.
  template <typename TVisit>
  void ForKidsToRead(TPdfArray& AKids, TVisit AVisit);
  void KidsRead(TPdfArray& AKids);
  // A kid of an element that the index knows to hold nothing of the page.
  bool CanLeaveOut(TPdfArray& AKids, TPdfBaseObject* AKid);

  TPdfStructTree& FTree;
  TPdfPageTree* FPageTree;
  int32_t FPageIndex;
  TStructTreePageIndex* FIndex;
  std::unordered_map<const TPdfBaseObject*, int32_t> FPageMap;
  // The set only grows during a load, so its nodes come from one buffer that is freed at once.
  std::pmr::monotonic_buffer_resource FVisitedMemory;
  std::pmr::unordered_set<const TPdfBaseObject*> FVisited{&FVisitedMemory};
  // The arrays outside the pages' own elements whose kids this walk reached without the index.
  std::vector<TPdfArray*> FReadArrays;
  bool FInPageSubtree = false;
};

// The pages of the structure element dictionaries the pages' walks have met, and by them which
// kids of each array they read lie on which page. A kid dictionary of another page is never more
// than looked at and passed over in a page's walk, so the walk may leave it out: each page then
// reads its own kids and those of no page, not the whole tree again.
class TStructTreePageIndex {
 public:
  TStructTreePageIndex(const TPdfDictionary& ARoot, TPdfPageTree* APageTree);

  // True while the tree's root and the document's pages are those the index was made for.
  bool Fits(const TPdfDictionary& ARoot, TPdfPageTree* APageTree) const;
  bool Knows(const TPdfArray& AKids) const { return FArrays.contains(&AKids); }
  // False for an array the index does not know: all of its kids are read.
  bool SelectKids(const TPdfArray& AKids, int32_t APageIndex, std::vector<int32_t>& AIndices) const;
  void NotePage(const TPdfDictionary& ADictionary, int32_t APageIndex) { FPages.emplace(&ADictionary, APageIndex); }
  // Arrays whose kids were all reached; a kid of unknown page is read on every page.
  void AddArrays(const std::vector<TPdfArray*>& AArrays);
  // False only for a dictionary of no page below which nothing known brings marked content to the
  // page: no integer kid, no marked-content reference and no dictionary of that page.
  bool MayHoldContent(TPdfDictionary& ADictionary, int32_t APageIndex);

 private:
  struct TKids {
    std::vector<int32_t> OnEveryPage;
    std::unordered_map<int32_t, std::vector<int32_t>> ByPage;
  };
  // The pages whose marked content lies below a dictionary of no page.
  struct TContentPages {
    bool OnEveryPage = false;
    std::vector<int32_t> Pages;
  };

  static std::vector<const TPdfBaseObject*> PagesOf(TPdfPageTree* APageTree);
  const TContentPages& ContentPagesOf(TPdfDictionary& ADictionary, int32_t ADepth);
  TContentPages ReadContentPages(TPdfDictionary& ADictionary, int32_t ADepth);
  void AddKidContent(TPdfBaseObject* AKid, TContentPages& APages, int32_t ADepth);

  const TPdfDictionary* FRoot;
  std::vector<const TPdfBaseObject*> FPageObjects;
  std::unordered_map<const TPdfDictionary*, int32_t> FPages;
  std::unordered_map<const TPdfArray*, TKids> FArrays;
  std::unordered_map<const TPdfDictionary*, TContentPages> FContent;
};

}  // namespace vl
