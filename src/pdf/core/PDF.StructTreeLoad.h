#pragma once
// Reads the file's "StructTreeRoot" into the structure tree model, for the whole document or
// for the elements of one page. Cycles through "K" and deep nesting end the walk there.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.StructTree.h"

namespace vl {

class TPdfPageTree;

// Nesting below this depth is not read.
constexpr int32_t MaxStructTreeDepth = 512;

class TStructTreeLoader {
 public:
  // APageIndex -1 loads every element; the page tree gives the pages' indices (none: -1).
  TStructTreeLoader(TPdfStructTree& ATree, TPdfPageTree* APageTree, int32_t APageIndex)
      : FTree(ATree), FPageTree(APageTree), FPageIndex(APageIndex) {}

  void Load(TPdfDictionary& ARoot);

  static void ReadRoleMapping(TPdfStructTree& ATree, TPdfDictionary& ARoleMap);
  static void ReadClassMapping(TPdfStructTree& ATree, TPdfDictionary& AClassMap);

 private:
  void RecAddStructureElements(TPdfCustomStructElement& AParent, TPdfBaseObject* AObject, int32_t ADepth);
  void AddFromDictionary(TPdfCustomStructElement& AParent, TPdfDictionary& ADictionary, int32_t ADepth);
  void AddKids(TPdfStructElement& AElement, TPdfDictionary& ADictionary, int32_t ADepth);
  // The element the dictionary makes (T or S), or none.
  TPdfStructElement* NewElement(TPdfCustomStructElement& AParent, TPdfDictionary& ADictionary, int32_t APage);
  void ReadEntries(TPdfStructElement& AElement, TPdfDictionary& ADictionary, int32_t APage);
  void RecAddAttributes(TPdfStructElement& AElement, TPdfBaseObject* AObject, int32_t ADepth);
  int32_t PageIndexOf(TPdfDictionary& ADictionary);
  // False when the container was walked before in this load.
  bool FirstVisit(TPdfBaseObject* AContainer);

  TPdfStructTree& FTree;
  TPdfPageTree* FPageTree;
  int32_t FPageIndex;
  std::unordered_map<const TPdfBaseObject*, int32_t> FPageMap;
  std::unordered_set<const TPdfBaseObject*> FVisited;
};

}  // namespace vl
