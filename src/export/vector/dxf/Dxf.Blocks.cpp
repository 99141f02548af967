#include "Dxf.Blocks.h"

namespace vl {

namespace {

// A class record; its integers are right-aligned in three characters like the codes.
UnicodeString ClassRecord(std::u16string_view ARecord, std::u16string_view AClass, std::u16string_view AApplication,
                          std::u16string_view AProxy, const UnicodeString& AInstances, std::u16string_view AEntity) {
  return DxfGroup(0, u"CLASS") + DxfGroup(1, ARecord) + DxfGroup(2, AClass) + DxfGroup(3, AApplication) +
         DxfGroup(90, AProxy) + AInstances + DxfGroup(280, u"  0") + DxfGroup(281, AEntity);
}

}  // namespace

UnicodeString TDxfBlockItem::BlockRecord(std::u16string_view AType, int32_t AHandle,
                                         std::u16string_view AMarker) const {
  if (!FLayerRef) RaiseDxfReferenceError(u"BLOCK", u"LAYER");
  UnicodeString text = DxfGroup(0, AType);
  if (HasHandles()) text += DxfGroup(5, DxfHex(AHandle)) + HexSoftPointer() + DxfGroup(100, u"AcDbEntity");
  if (FName == u"*Paper_Space") text += DxfGroup(67, u"1");
  text += DxfGroup(8, FLayerRef->GetItemName());
  if (HasHandles()) text += DxfGroup(100, AMarker);
  return text;
}

UnicodeString TDxfBlockItem::AsString() {
  UnicodeString text = BlockRecord(u"BLOCK", GetHandle(), u"AcDbBlockBegin");
  text += DxfGroup(2, FName) + DxfGroup(70, FName.find(u"_Space") != UnicodeString::npos ? u"0" : u"1") +
          DxfGroup(10, u"0.0") + DxfGroup(20, u"0.0") + DxfGroup(30, u"0.0") + DxfGroup(3, FName) + DxfGroup(1, u"");
  for (auto& solid : FSolidList) text += solid->AsString();
  return text + BlockRecord(u"ENDBLK", FEndBlkHandleID, u"AcDbBlockEnd");
}

TDxfBlockItem& TDXFBlocksSection::Add() {
  auto block = std::make_unique<TDxfBlockItem>(GetOwner(), GetRelease());
  block->SetEndBlkHandleID(GetOwner() ? GetOwner()->GetHandleID() : 0);
  FBlockList.push_back(std::move(block));
  return *FBlockList.back();
}

void TDXFBlocksSection::AddDefaultItems() {
  if (!HasHandles()) return;
  for (const char16_t* name : {u"*Model_Space", u"*Paper_Space", u"*Paper_Space0"}) Add().SetName(name);
}

UnicodeString TDXFBlocksSection::DoGetAsString() {
  if (HasHandles() && GetCount() < 3) RaiseDxfDefaultMissing(u": BLOCKS");
  UnicodeString text = DxfGroup(2, u"BLOCKS");
  for (auto& block : FBlockList) text += block->AsString();
  return text;
}

UnicodeString TDXFClassesSection::DoGetAsString() {
  if (!HasHandles()) return {};
  const bool r18 = GetRelease() == TDxfSpecification::dxfR18;
  const std::u16string_view application = r18 ? u"AutoCAD 2004" : u"AutoCAD 2000";
  const auto count = [r18](std::u16string_view AValue) { return r18 ? DxfGroup(91, AValue) : UnicodeString(); };
  const UnicodeString images = count(IntToStr(FImageCount));
  return DxfGroup(2, u"CLASSES") +
         ClassRecord(u"ACDBDICTIONARYWDFLT", u"AcDbDictionaryWithDefault", application, u"  0", count(u"  1"), u"  0") +
         ClassRecord(u"ACDBPLACEHOLDER", u"AcDbPlaceHolder", application, u"  0", count(u"  1"), u"  0") +
         ClassRecord(u"LAYOUT", u"AcDbLayout", application, u"  0", count(u"  3"), u"  0") +
         ClassRecord(u"DICTIONARYVAR", u"AcDbDictionaryVar", application, u"  0", count(u"  2"), u"  0") +
         ClassRecord(u"RASTERVARIABLES", u"AcDbRasterVariables", u"ISM", u"  0", images, u"  0") +
         ClassRecord(u"IMAGEDEF", u"AcDbRasterImageDef", u"ISM", u"  0", images, u"  0") +
         ClassRecord(u"IMAGEDEF_REACTOR", u"AcDbRasterImageDefReactor", u"ISM", u"  1", images, u"  0") +
         ClassRecord(u"IMAGE", u"AcDbRasterImage", u"ISM", u"127", images, u"  1");
}

}  // namespace vl
