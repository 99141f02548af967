/*
 * Holds a document's structure elements, their attributes and the two name maps, and turns
 * standard type names into enum values. Each element owns its children, so clearing one frees the
 * whole subtree below it. An element's attributes are reached through one plain pointer, which
 * leads either to a set the element owns or to a class-map entry owned by the tree. Those entries
 * must therefore outlive the elements that use them.
 */
#include "PDF.StructTree.h"

#include <unordered_map>

namespace vl {

namespace {

const std::unordered_map<UnicodeString, TStructureType>& StructureTypeNames() {
  using enum TStructureType;
  // Built once, on the first call, and shared by later lookups.
  static const std::unordered_map<UnicodeString, TStructureType> names = {
      {u"Document", stDocument}, {u"Part", stPart}, {u"Art", stArticle}, {u"Sect", stSection},
      {u"Div", stDivision}, {u"BlockQuote", stBlockQuote}, {u"Caption", stCaption}, {u"TOC", stTOC},
      {u"TOCI", stTOCItem}, {u"Index", stIndex}, {u"NonStruct", stNonStruct}, {u"Private", stPrivate},
      {u"H", stHeading}, {u"H1", stHeadingLevel1}, {u"H2", stHeadingLevel2}, {u"H3", stHeadingLevel3},
      {u"H4", stHeadingLevel4}, {u"H5", stHeadingLevel5}, {u"H6", stHeadingLevel6}, {u"P", stParagraph},
      {u"L", stList}, {u"LI", stListItem}, {u"Lbl", stListLabel}, {u"LBody", stListBody},
      {u"Table", stTable}, {u"TR", stTableRow}, {u"TH", stTableHeaderCell}, {u"TD", stTableDataCell},
      {u"THead", stTableHeaderRowGroup}, {u"TBody", stTableBodyRowGroup}, {u"TFoot", stTableFooterRowGroup},
      {u"Span", stSpan}, {u"Quote", stQuote}, {u"Note", stNote}, {u"Reference", stReference},
      {u"BibEntry", stBibEntry}, {u"Code", stCode}, {u"Link", stLink}, {u"Annot", stAnnot},
      {u"Ruby", stRuby}, {u"Warichu", stWarichu}, {u"Figure", stFigure}, {u"Formula", stFormula},
      {u"Form", stForm}};
  return names;
}

}  // namespace

TStructureType StrToStructureType(const UnicodeString& AName) {
  const auto& names = StructureTypeNames();
  const auto found = names.find(AName);
  return found == names.end() ? TStructureType::stUnknown : found->second;
}

// ---- TStructAttributes ------------------------------------------------------------------------

void TStructAttributes::Add(const UnicodeString& AName, TStructAttributeValue AValue) {
  FValues.push_back({AName, std::move(AValue)});
}

TStructAttributeValue TStructAttributes::GetValue(const UnicodeString& AName) const {
  for (const TStructAttribute& attribute : FValues) {
    // Add keeps duplicates, so with two entries of one name the earlier one is answered.
    if (SameText(attribute.Name, AName)) return attribute.Value;
  }
  return {};
}

// ---- elements ---------------------------------------------------------------------------------

TPdfCustomStructElement::~TPdfCustomStructElement() { TPdfCustomStructElement::Clear(); }

int32_t TPdfCustomStructElement::Add(std::unique_ptr<TPdfCustomStructElement> AElement) {
  // The parent link is not set here: the element got it in its constructor, so it must have been
  // created for this parent.
  FList.push_back(std::move(AElement));
  return static_cast<int32_t>(FList.size()) - 1;
}

void TPdfCustomStructElement::Clear() { FList.clear(); }

void TPdfStructElement::Assign(const TPdfStructElement& ASource) {
  FPageIndex = ASource.FPageIndex;
  FCaption = ASource.FCaption;
  FID = ASource.FID;
  FMarkedContentID = ASource.FMarkedContentID;
  FRevision = ASource.FRevision;
  FLanguage = ASource.FLanguage;
  FAltDescription = ASource.FAltDescription;
  FActualText = ASource.FActualText;
}

void TPdfStructElement::SetAttributes(std::unique_ptr<TStructAttributes> Value) {
  // The set is stored before its address is taken; a null Value leaves the element without
  // attributes.
  FOwnedAttributes = std::move(Value);
  FAttributes = FOwnedAttributes.get();
}

void TPdfStructElement::SetClassMapAttributes(TStructAttributes* Value) {
  // Frees the own set, so Value must not point to it.
  FOwnedAttributes.reset();
  FAttributes = Value;
}

// ---- TPdfStructTree ---------------------------------------------------------------------------

// The elements go first: they may still point into the class map.
TPdfStructTree::~TPdfStructTree() { TPdfCustomStructElement::Clear(); }

void TPdfStructTree::Clear() {
  TPdfCustomStructElement::Clear();
  FRoleMap.clear();
  FClassMap.clear();
}

void TPdfStructTree::AddClassMap(const UnicodeString& AName, std::unique_ptr<TStructAttributes> AAttributes) {
  // Tells code that wants to add attributes to an element to copy this set first. AAttributes must
  // not be null.
  AAttributes->IsOwnedByClassMap = true;
  FClassMap.emplace(AName, std::move(AAttributes));
}

TStructAttributes* TPdfStructTree::GetClassMap(const UnicodeString& AName) const {
  // The name is matched exactly. The pointer stays good until the tree is cleared, as later
  // additions do not move the set itself.
  const auto found = FClassMap.find(AName);
  return found == FClassMap.end() ? nullptr : found->second.get();
}

}  // namespace vl
