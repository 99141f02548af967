/*
 * Holds the section's objects by value where every drawing has them and by pointer where they
 * depend on images. Callers adjust layouts, plot style and images through the references handed
 * out, and the section prints them later.
 */
#pragma once
// The OBJECTS section of R2000 and later: the named-object dictionary with the dictionaries,
// layouts, multiline style, plot style placeholder and variables every drawing has, and the image
// definitions of the page's raster images.
#include <memory>
#include <vector>

#include "Dxf.Objects.h"

namespace vl {

class TDxfLayoutObj : public TDxfCustomObject {
 public:
  using TDxfCustomObject::TDxfCustomObject;
  // In points, converted when printed; used until SetLayoutSize replaces them, 12 then giving 4.23
  // mm.
  double FSizeX = 12.0, FSizeY = 9.0;
};

class TDxfImageDefObj : public TDxfCustomObject {
 public:
  // The reactor is created together with its definition, so GetReactorDict has an object to return
  // from the start.
  TDxfImageDefObj(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomObject(AOwner, ARelease), FReactorDict(std::make_unique<TDxfCustomObject>(AOwner, ARelease)) {}
  TDxfCustomObject& GetReactorDict() const { return *FReactorDict; }
  UnicodeString AsString() const;

  UnicodeString FFilename;
  int32_t FWidth = 0, FHeight = 0;

 private:
  std::unique_ptr<TDxfCustomObject> FReactorDict;
};

class TDXFObjectsSection : public TDxfCustomSection {
 public:
  TDXFObjectsSection(IDxfHandleOwner* AOwner, TDxfSpecification ARelease);
  void AddDefaultItems() override;
  // Also called by DoInitialize; references from AddImage end with it.
  void Clear();
  void SetLayoutSize(const TPdfRect& APageDim);
  void UpdateDictionaryVariables();
  TDxfImageDefObj& AddImage();
  TDxfCustomObject& GetDefaultPlotStyle() { return FPlotStyleNameEntry; }
  TDxfLayoutObj& GetModelLayoutObj() { return FModelLayoutEntry; }
  TDxfLayoutObj& GetPaperLayoutObj() { return FPaperLayoutEntry; }
  TDxfLayoutObj& GetPaperNullLayoutObj() { return FPaper0LayoutEntry; }

 protected:
  void DoInitialize() override;
  UnicodeString DoGetAsString() override;

 private:
  // Prints the head of a dictionary and its entries as pairs of name and handle.
  UnicodeString Dictionary(const TDxfCustomObject& ADict, int32_t AOwnerHandle,
                           std::initializer_list<std::pair<UnicodeString, int32_t>> AEntries) const;
  UnicodeString MainDictionary() const;
  UnicodeString ImageDictionary() const;
  UnicodeString Layout(const TDxfLayoutObj& ALayout, int AKind) const;
  UnicodeString DictionaryVar(const TDxfCustomObject& AVar, std::u16string_view AValue) const;

  // Pointers rather than values, so that references to definitions survive growth of the list.
  std::vector<std::unique_ptr<TDxfImageDefObj>> FImageDefObjList;
  // The declaration order is the construction order.
  TDxfCustomObject FMainDict, FGroupDict, FPlotStyleNameDict, FPlotStyleNameEntry, FMLineStyleDict,
      FMLineStyleEntry, FPlotSettingsDict, FLayoutDict;
  TDxfLayoutObj FModelLayoutEntry, FPaperLayoutEntry, FPaper0LayoutEntry;
  TDxfCustomObject FDictionaryVarDict, FDimAssocDictVar, FHideTextDictVar;
  // Both are set by the first AddImage and reset by Clear, so they are either both present or both
  // null.
  std::unique_ptr<TDxfCustomObject> FImageDict, FImageDictVar;
};

}  // namespace vl
