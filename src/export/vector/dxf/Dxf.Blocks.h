#pragma once
// The BLOCKS section with its block definitions (the space blocks and the anonymous blocks of
// triangulated fills) and the CLASSES section of R2000 and later.
#include <memory>
#include <vector>

#include "Dxf.Entities.h"

namespace vl {

class TDxfBlockItem : public TDxfCustomObject {
 public:
  using TDxfCustomObject::TDxfCustomObject;
  void Add(std::unique_ptr<TDxfSolidEntity> ASolid) { FSolidList.push_back(std::move(ASolid)); }
  void Clear() { FSolidList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FSolidList.size()); }
  TDxfSolidEntity* GetItem(int32_t AIndex) const { return FSolidList[static_cast<size_t>(AIndex)].get(); }
  UnicodeString AsString();

  TDxfLayerItem* GetLayerRef() const { return FLayerRef; }
  void SetLayerRef(TDxfLayerItem* Value) { FLayerRef = Value; }
  int32_t GetEndBlkHandleID() const { return FEndBlkHandleID; }
  void SetEndBlkHandleID(int32_t Value) { FEndBlkHandleID = Value; }
  const UnicodeString& GetName() const { return FName; }
  void SetName(const UnicodeString& Value) { FName = Value; }

 private:
  UnicodeString BlockRecord(std::u16string_view AType, int32_t AHandle, std::u16string_view AMarker) const;
  TDxfLayerItem* FLayerRef = nullptr;  // not owned
  int32_t FEndBlkHandleID = 0;
  UnicodeString FName;
  std::vector<std::unique_ptr<TDxfSolidEntity>> FSolidList;
};

class TDXFBlocksSection : public TDxfCustomSection {
 public:
  using TDxfCustomSection::TDxfCustomSection;
  TDxfBlockItem& Add();
  void AddDefaultItems() override;
  void Clear() { FBlockList.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FBlockList.size()); }
  TDxfBlockItem* GetItem(int32_t AIndex) const { return FBlockList[static_cast<size_t>(AIndex)].get(); }

 protected:
  void DoInitialize() override { Clear(); }
  UnicodeString DoGetAsString() override;

 private:
  std::vector<std::unique_ptr<TDxfBlockItem>> FBlockList;
};

class TDXFClassesSection : public TDxfCustomSection {
 public:
  using TDxfCustomSection::TDxfCustomSection;
  void AddedImage() { ++FImageCount; }
  int32_t GetImageCount() const { return FImageCount; }

 protected:
  void DoInitialize() override { FImageCount = 0; }
  UnicodeString DoGetAsString() override;

 private:
  int32_t FImageCount = 0;
};

}  // namespace vl
