/*
 * Holds the named entries that drawing entities refer to and turns them into DXF text. A table
 * creates its entries through Append, owns them and hands out plain pointers or references, which
 * layers, dimension styles and entities keep without owning. AsString is the public way in, and
 * the concrete table or entry supplies the text through DoGetAsString. The section at the end
 * holds the tables by value and gives the writer access to those it changes. Default entries have
 * to be added before a default entry is asked for, because the default is chosen by its position.
 */
#pragma once
// The symbol tables of a DXF drawing: viewports, line types, layers, text styles, views, user
// coordinate systems, registered applications, dimension styles and block records.
#include <memory>
#include <vector>

#include "Dxf.Objects.h"

namespace vl {

class TDxfCustomTableItem : public TDxfCustomObject {
 public:
  using TDxfCustomObject::TDxfCustomObject;
  const UnicodeString& GetItemName() const { return FItemName; }
  void SetItemName(const UnicodeString& Value) { FItemName = Value; }
  UnicodeString AsString() { return DoGetAsString(); }

 protected:
  virtual UnicodeString DoGetAsString() = 0;
  // The entry's type and, from R2000 on, its handle, owner and record class.
  UnicodeString EntryHeader(std::u16string_view AType, std::u16string_view ARecordClass, bool AAlways = false) const;

 private:
  // References to an entry read this name when their own text is produced. A text entity, for
  // example, prints the name of its style then, so a rename also shows in entities created
  // earlier.
  UnicodeString FItemName;
};

class TDxfCustomTable : public TDxfCustomObject {
 public:
  TDxfCustomTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease, std::u16string_view ATableName);
  void Initialize();
  // Adds nothing here. Tables that need entries from the start override it.
  virtual void AddDefaultItems() {}
  UnicodeString AsString();
  TDxfCustomTableItem& GetDefaultItem();
  // Destroys the entries. Pointers and references got earlier from Append, GetItem or a find
  // method dangle afterwards, including those kept in layers and dimension styles.
  void Clear() { FTableList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FTableList.size()); }
  // There is no range check: AIndex must lie between 0 and Count() - 1. A negative index turns
  // into a huge size_t. The table keeps ownership of the entry.
  TDxfCustomTableItem* GetItem(int32_t AIndex) const { return FTableList[static_cast<size_t>(AIndex)].get(); }

 protected:
  virtual UnicodeString DoGetAsString();
  // Position of the default entry in FTableList, so the list must be longer than this when the
  // default is fetched.
  virtual int32_t DoGetDefaultItemIndex() { return 0; }
  UnicodeString TableHeader() const;
  UnicodeString EntriesText();
  // Creates an entry of type T with the table's owner and release, and links it to the table by
  // taking the table's handle as its soft pointer. That handle is read at this moment, so the
  // table must have its final handle before entries are appended.
  template <typename T>
  T& Append(const UnicodeString& AName = {}) {
    auto item = std::make_unique<T>(GetOwner(), GetRelease());
    item->SetItemName(AName);
    item->SetSoftPointerID(GetHandle());
    // Taken before the move, because item is null after push_back.
    T& result = *item;
    FTableList.push_back(std::move(item));
    return result;
  }
  // Entries sit behind unique_ptr, so their addresses stay the same when the vector grows or is
  // reordered. The references handed out by Append rely on this.
  std::vector<std::unique_ptr<TDxfCustomTableItem>> FTableList;

 private:
  UnicodeString FTableName;
};

class TDxfViewportItem : public TDxfCustomTableItem {
 public:
  using TDxfCustomTableItem::TDxfCustomTableItem;
  // The writer calls this for the default viewport when the page size becomes known.
  void SetViewVariables(const TPdfRect& APageDim);

 protected:
  UnicodeString DoGetAsString() override;

 private:
  TPdfPoint FLowerLeft, FUpperRight, FMiddle;
  double FAspectRatio = 1;
};

class TDxfViewportTable : public TDxfCustomTable {
 public:
  TDxfViewportTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomTable(AOwner, ARelease, u"VPORT") {}
  // One entry is enough: it is the default viewport, whose view is filled in later from the page
  // size.
  void AddDefaultItems() override { Append<TDxfViewportItem>(u"*Active"); }
};

class TDxfLinetypeItem : public TDxfCustomTableItem {
 public:
  using TDxfCustomTableItem::TDxfCustomTableItem;
  void AssignDash(const TDash& ADash);
  bool IsDashEqual(const TDash& ADash) const;
  const TDash& GetDash() const { return FDash; }
  const UnicodeString& GetDashDescription() const { return FDashDescription; }
  void SetDashDescription(const UnicodeString& Value) { FDashDescription = Value; }

 protected:
  UnicodeString DoGetAsString() override;

 private:
  TDash FDash;
  UnicodeString FDashDescription;
};

class TDxfLineTypeTable : public TDxfCustomTable {
 public:
  TDxfLineTypeTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomTable(AOwner, ARelease, u"LTYPE") {}
  void AddDefaultItems() override;
  TDxfLinetypeItem& Add();
  // Returns null when no entry has this dash. The writer then adds a line type and assigns the
  // dash to it.
  TDxfLinetypeItem* FindDash(const TDash& ADash) const;

 protected:
  // With handles the default is the third entry, otherwise the first. AddDefaultItems must
  // therefore supply at least three line types when handles are in use, and their order matters.
  int32_t DoGetDefaultItemIndex() override { return HasHandles() ? 2 : 0; }
};

class TDxfLayerItem : public TDxfCustomTableItem {
 public:
  using TDxfCustomTableItem::TDxfCustomTableItem;
  int32_t GetColor() const { return FColor; }
  void SetColor(int32_t Value) { FColor = Value; }
  TDxfLinetypeItem* GetLineTypeRef() const { return FLineTypeRef; }
  // The writer compares this reference by address when it looks for a layer, so two line types
  // with equal dashes would still count as different.
  void SetLineTypeRef(TDxfLinetypeItem* Value) { FLineTypeRef = Value; }
  bool GetLayerEnabled() const { return FLayerEnabled; }
  void SetLayerEnabled(bool Value) { FLayerEnabled = Value; }
  double GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(double Value) { FLineWidth = Value; }
  void SetPlotStyle(TDxfCustomObject* Value) { FPlotStyleRef = Value; }
  bool GetUseOCG() const { return FUseOCG; }
  // Marks a layer whose name was given by the caller and not generated. The layer search accepts a
  // given name on marked layers and on layer "0", so a generated layer of the same name is not
  // taken by mistake.
  void SetUseOCG(bool Value) { FUseOCG = Value; }
  TDxfLayerBase GetBase() const { return FLayerBase; }
  void SetBase(TDxfLayerBase Value) { FLayerBase = Value; }

 protected:
  UnicodeString DoGetAsString() override;

 private:
  // The writer stores the ACI colour index here, not an RGB value.
  int32_t FColor = 0;
  TDxfLinetypeItem* FLineTypeRef = nullptr;  // not owned
  bool FLayerEnabled = true;
  // The writer copies the default layer's value into its current line width when a document
  // starts.
  double FLineWidth = -3.0;
  TDxfCustomObject* FPlotStyleRef = nullptr;  // not owned
  bool FUseOCG = false;
  TDxfLayerBase FLayerBase = TDxfLayerBase::lbNone;
};

class TDxfLayerTable : public TDxfCustomTable {
 public:
  TDxfLayerTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomTable(AOwner, ARelease, u"LAYER") {}
  void AddDefaultItems() override;
  TDxfLayerItem& Add() { return Append<TDxfLayerItem>(); }
  // The cast is unchecked, so this table must hold nothing but TDxfLayerItem entries.
  TDxfLayerItem* GetLayer(int32_t AIndex) const { return static_cast<TDxfLayerItem*>(GetItem(AIndex)); }
  // By name without regard to ASCII letter case.
  void SortLayers();

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfStyleItem : public TDxfCustomTableItem {
 public:
  using TDxfCustomTableItem::TDxfCustomTableItem;
  const UnicodeString& GetFont() const { return FFont; }
  void SetFont(const UnicodeString& Value) { FFont = Value; }
  bool IsItemEqual(const UnicodeString& AFont) const;

 protected:
  UnicodeString DoGetAsString() override;

 private:
  UnicodeString FFont;
};

class TDxfStyleTable : public TDxfCustomTable {
 public:
  TDxfStyleTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomTable(AOwner, ARelease, u"STYLE") {}
  void AddDefaultItems() override;
  TDxfStyleItem& Add() { return Append<TDxfStyleItem>(); }
  // Returns null when no style uses the font, which is the writer's sign to add one.
  TDxfStyleItem* FindEqualItem(const UnicodeString& AFont) const;
};

// The VIEW and UCS tables hold no entries.
class TDxfEmptyTable : public TDxfCustomTable {
 public:
  using TDxfCustomTable::TDxfCustomTable;

 protected:
  UnicodeString DoGetAsString() override { return TableHeader(); }
};

class TDxfAppIDItem : public TDxfCustomTableItem {
 public:
  using TDxfCustomTableItem::TDxfCustomTableItem;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfAppIDTable : public TDxfCustomTable {
 public:
  TDxfAppIDTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomTable(AOwner, ARelease, u"APPID") {}
  void AddDefaultItems() override { Append<TDxfAppIDItem>(u"ACAD"); }

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfDimStyleItem : public TDxfCustomTableItem {
 public:
  using TDxfCustomTableItem::TDxfCustomTableItem;
  void SetStyleRef(TDxfStyleItem* Value) { FStyleRef = Value; }

 protected:
  UnicodeString DoGetAsString() override;

 private:
  TDxfStyleItem* FStyleRef = nullptr;  // not owned
};

class TDxfDimStyleTable : public TDxfCustomTable {
 public:
  TDxfDimStyleTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomTable(AOwner, ARelease, u"DIMSTYLE") {}
  void AddDefaultItems() override { Append<TDxfDimStyleItem>(u"Standard"); }
  // Gives the dimension styles the text style they refer to. The style must outlive them or be
  // replaced here first.
  void SetStyleRef(TDxfStyleItem* AStyle);

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfBlock_RecordItem : public TDxfCustomTableItem {
 public:
  using TDxfCustomTableItem::TDxfCustomTableItem;
  // Handle of the layout that belongs to this block record. The writer sets it once both sides
  // exist, and the layout points back to the record.
  int32_t GetHardPointerID() const { return FHardPointerID; }
  void SetHardPointerID(int32_t Value) { FHardPointerID = Value; }

 protected:
  UnicodeString DoGetAsString() override;

 private:
  int32_t FHardPointerID = 0;
};

class TDxfBlock_RecordTable : public TDxfCustomTable {
 public:
  TDxfBlock_RecordTable(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomTable(AOwner, ARelease, u"BLOCK_RECORD") {}
  // The names added here must be ones the writer can match to a layout: "*Model_Space",
  // "*Paper_Space" or "*Paper_Space0". With handles, another name makes it throw while it links
  // the objects.
  void AddDefaultItems() override;
  TDxfBlock_RecordItem& Add() { return Append<TDxfBlock_RecordItem>(); }
  TDxfBlock_RecordItem* GetRecord(int32_t AIndex) const { return static_cast<TDxfBlock_RecordItem*>(GetItem(AIndex)); }
};

class TDXFTablesSection : public TDxfCustomSection {
 public:
  TDXFTablesSection(IDxfHandleOwner* AOwner, TDxfSpecification ARelease);
  void AddDefaultItems() override;
  TDxfViewportTable& GetViewports() { return FViewports; }
  TDxfLineTypeTable& GetLineTypes() { return FLineTypes; }
  TDxfLayerTable& GetLayers() { return FLayers; }
  TDxfStyleTable& GetStyles() { return FStyles; }
  TDxfDimStyleTable& GetDimstyles() { return FDimstyles; }
  TDxfBlock_RecordTable& GetBlockRecs() { return FBlockRecs; }

 protected:
  void DoInitialize() override;
  UnicodeString DoGetAsString() override;

 private:
  // Members are destroyed in reverse order, so dimension styles go before the text styles they
  // point to, and layers before their line types. Keep that order when adding tables.
  TDxfLineTypeTable FLineTypes;
  TDxfLayerTable FLayers;
  TDxfStyleTable FStyles;
  TDxfViewportTable FViewports;
  TDxfBlock_RecordTable FBlockRecs;
  TDxfEmptyTable FView;
  TDxfEmptyTable FUCS;
  TDxfAppIDTable FAppID;
  TDxfDimStyleTable FDimstyles;
};

}  // namespace vl
