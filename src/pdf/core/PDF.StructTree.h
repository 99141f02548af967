#pragma once
// The logical structure of a tagged document in memory: structure elements with their type,
// page, marked-content identifier, texts and attributes, under a root that holds the role map
// and the class map. These classes only store; the catalog fills them from the file.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

enum class TStructureType : uint8_t {
  stUnknown, stDocument, stPart, stArticle, stSection, stDivision, stBlockQuote, stCaption, stTOC,
  stTOCItem, stIndex, stNonStruct, stPrivate, stHeading, stHeadingLevel1, stHeadingLevel2,
  stHeadingLevel3, stHeadingLevel4, stHeadingLevel5, stHeadingLevel6, stParagraph, stList, stListItem,
  stListLabel, stListBody, stTable, stTableRow, stTableHeaderCell, stTableDataCell,
  stTableHeaderRowGroup, stTableBodyRowGroup, stTableFooterRowGroup, stSpan, stQuote, stNote,
  stReference, stBibEntry, stCode, stLink, stAnnot, stRuby, stWarichu, stFigure, stFormula, stForm
};

// Case-sensitive standard type name; any other name gives stUnknown.
TStructureType StrToStructureType(const UnicodeString& AName);

// Unassigned (monostate), Boolean, integer, real or text.
using TStructAttributeValue = std::variant<std::monostate, bool, int32_t, double, UnicodeString>;

struct TStructAttribute {
  UnicodeString Name;
  TStructAttributeValue Value;
};

class TStructAttributes {
 public:
  void Add(const UnicodeString& AName, TStructAttributeValue AValue);
  const UnicodeString& GetName(int32_t AIndex) const { return FValues[static_cast<size_t>(AIndex)].Name; }
  // The first entry whose name matches ignoring case; unassigned when none does.
  TStructAttributeValue GetValue(const UnicodeString& AName) const;
  const TStructAttribute& GetItem(int32_t AIndex) const { return FValues[static_cast<size_t>(AIndex)]; }
  int32_t GetCount() const { return static_cast<int32_t>(FValues.size()); }
  void Clear() { FValues.clear(); }

  // A class-map entry belongs to the tree, not to the elements that use it.
  bool IsOwnedByClassMap = false;

 private:
  std::vector<TStructAttribute> FValues;
};

class TPdfCustomStructElement {
 public:
  explicit TPdfCustomStructElement(TPdfCustomStructElement* AParent) : FParent(AParent) {}
  virtual ~TPdfCustomStructElement();
  TPdfCustomStructElement(const TPdfCustomStructElement&) = delete;
  TPdfCustomStructElement& operator=(const TPdfCustomStructElement&) = delete;

  // Takes the element over; answers its index.
  int32_t Add(std::unique_ptr<TPdfCustomStructElement> AElement);
  // No range check.
  TPdfCustomStructElement* GetElement(int32_t AIndex) const { return FList[static_cast<size_t>(AIndex)].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TPdfCustomStructElement* GetParent() const { return FParent; }
  virtual void Clear();

 private:
  std::vector<std::unique_ptr<TPdfCustomStructElement>> FList;
  TPdfCustomStructElement* FParent;
};

class TPdfStructElement : public TPdfCustomStructElement {
 public:
  explicit TPdfStructElement(TPdfCustomStructElement* AParent) : TPdfCustomStructElement(AParent) {}
  // The page, identifiers, revision and texts; not the attributes, the type name or the children.
  void Assign(const TPdfStructElement& ASource);

  int32_t GetPageIndex() const { return FPageIndex; }
  void SetPageIndex(int32_t Value) { FPageIndex = Value; }
  const UnicodeString& GetCaption() const { return FCaption; }
  void SetCaption(const UnicodeString& Value) { FCaption = Value; }
  const UnicodeString& GetID() const { return FID; }
  void SetID(const UnicodeString& Value) { FID = Value; }
  int32_t GetMarkedContentID() const { return FMarkedContentID; }
  void SetMarkedContentID(int32_t Value) { FMarkedContentID = Value; }
  int32_t GetRevision() const { return FRevision; }
  void SetRevision(int32_t Value) { FRevision = Value; }
  const UnicodeString& GetLanguage() const { return FLanguage; }
  void SetLanguage(const UnicodeString& Value) { FLanguage = Value; }
  const UnicodeString& GetAltDescription() const { return FAltDescription; }
  void SetAltDescription(const UnicodeString& Value) { FAltDescription = Value; }
  const UnicodeString& GetActualText() const { return FActualText; }
  void SetActualText(const UnicodeString& Value) { FActualText = Value; }
  const UnicodeString& GetsStructureType() const { return FsStructureType; }
  void SetsStructureType(const UnicodeString& Value) { FsStructureType = Value; }
  TStructureType GetStructureType() const { return StrToStructureType(FsStructureType); }

  TStructAttributes* GetAttributes() const { return FAttributes; }
  // An attribute set of the element's own; the previous own set is freed.
  void SetAttributes(std::unique_ptr<TStructAttributes> Value);
  // A class-map entry (or none), shared with the tree.
  void SetClassMapAttributes(TStructAttributes* Value);

 private:
  int32_t FPageIndex = 0;
  UnicodeString FCaption;
  UnicodeString FID;
  int32_t FMarkedContentID = -1;
  int32_t FRevision = 0;
  UnicodeString FLanguage;
  UnicodeString FAltDescription;
  UnicodeString FActualText;
  TStructAttributes* FAttributes = nullptr;
  // Set when FAttributes is the element's own set.
  std::unique_ptr<TStructAttributes> FOwnedAttributes;
  UnicodeString FsStructureType;
};

class TPdfStructTree : public TPdfCustomStructElement {
 public:
  using TRoleMap = std::map<UnicodeString, UnicodeString>;

  TPdfStructTree() : TPdfCustomStructElement(nullptr) {}
  ~TPdfStructTree() override;

  // The elements, the role map and the class map.
  void Clear() override;
  TRoleMap& GetRoleMap() { return FRoleMap; }
  // The tree takes the attributes over; a name given twice keeps the first set.
  void AddClassMap(const UnicodeString& AName, std::unique_ptr<TStructAttributes> AAttributes);
  TStructAttributes* GetClassMap(const UnicodeString& AName) const;

 private:
  TRoleMap FRoleMap;
  std::unordered_map<UnicodeString, std::unique_ptr<TStructAttributes>> FClassMap;
};

}  // namespace vl
