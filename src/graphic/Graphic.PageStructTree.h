#pragma once
// A page's share of the document's logical structure: a small tree of structure elements, each
// naming its structure type and the marked content it marks directly. The types are those of the
// document's structure tree, in the same order.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

enum class TStructElementType : uint8_t {
  setUnknown, setDocument, setPart, setArticle, setSection, setDivision, setBlockQuote, setCaption, setTOC,
  setTOCItem, setIndex, setNonStruct, setPrivate, setHeading, setHeadingLevel1, setHeadingLevel2,
  setHeadingLevel3, setHeadingLevel4, setHeadingLevel5, setHeadingLevel6, setParagraph, setList, setListItem,
  setListLabel, setListBody, setTable, setTableRow, setTableHeaderCell, setTableDataCell,
  setTableHeaderRowGroup, setTableBodyRowGroup, setTableFooterRowGroup, setSpan, setQuote, setNote,
  setReference, setBibEntry, setCode, setLink, setAnnot, setRuby, setWarichu, setFigure, setFormula, setForm
};

class TCustomPageStructElement {
 public:
  explicit TCustomPageStructElement(TCustomPageStructElement* AParent) : FParent(AParent) {}
  TCustomPageStructElement(const TCustomPageStructElement&) = delete;
  TCustomPageStructElement& operator=(const TCustomPageStructElement&) = delete;
  virtual ~TCustomPageStructElement();

  // The child was created with this node as its parent; the node owns it from now on.
  int32_t Add(std::unique_ptr<TCustomPageStructElement> AElement);
  // Raises std::out_of_range outside the list.
  TCustomPageStructElement* GetElement(int32_t Index) const;
  TCustomPageStructElement* GetList(int32_t Index) const { return (*FList)[static_cast<size_t>(Index)].get(); }
  int32_t GetCount() const { return FList ? static_cast<int32_t>(FList->size()) : 0; }
  virtual void Clear();

  std::unique_ptr<std::vector<std::unique_ptr<TCustomPageStructElement>>> FList;  // made on the first Add
  TCustomPageStructElement* FParent;
};

class TPageStructElement : public TCustomPageStructElement {
 public:
  explicit TPageStructElement(TCustomPageStructElement* AParent) : TCustomPageStructElement(AParent) {}
  // The type set directly, else the one the name stands for.
  TStructElementType GetStructureType() const;
  // The standard name of each type, compared with case; the empty name and unknown names give setUnknown.
  static TStructElementType StrToStructureType(const UnicodeString& AName);

  int32_t FMarkedContentID = -1;
  TStructElementType FStructureType = TStructElementType::setUnknown;
  UnicodeString FsStructureType;
};

class TGraphicPageStructTree : public TCustomPageStructElement {
 public:
  TGraphicPageStructTree() : TCustomPageStructElement(nullptr) {}
};

}  // namespace vl
