#include "IOPackaging.h"

#include <pugixml.hpp>

#include <algorithm>

#include "Office.Utils.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

const char kPackageContentTypesHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
const char kPackageRelationshipsHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n";

[[noreturn]] void RaiseListIndex(int32_t AIndex) {
  throw EListError(Format(u"List index out of bounds (%d)", {AIndex}));
}

// Without parse_doctype a DOCTYPE is skipped: no entity is declared, expanded or fetched.
pugi::xml_node LoadPackageRoot(pugi::xml_document& ADocument, TStream& AStream, const char* ARootName) {
  AStream.SetPosition(0);
  const std::string data = ReadRemaining(AStream);
  const pugi::xml_parse_result result = ADocument.load_buffer(data.data(), data.size(), pugi::parse_default);
  if (!result)
    throw EPackageXmlError(TranslateFormat(u"XML-Fehler: %s (Position %d)", {result.description(), result.offset}));
  return ADocument.child(ARootName);
}

UnicodeString Attribute(const pugi::xml_node& ANode, const char* AName) {
  return UTF8ToString(ANode.attribute(AName).value());
}

// A target read back is escaped again, so that it is kept in the form the file carries.
UnicodeString EscapedAttribute(const pugi::xml_node& ANode, const char* AName) {
  UnicodeString escaped;
  for (char16_t c : Attribute(ANode, AName)) {
    switch (c) {
      case u'&': escaped += u"&amp;"; break;
      case u'<': escaped += u"&lt;"; break;
      case u'>': escaped += u"&gt;"; break;
      case u'"': escaped += u"&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

const char* TargetModeAttribute(TTargetMode AMode) {
  switch (AMode) {
    case TTargetMode::tmInternal: return " TargetMode=\"Internal\"";
    case TTargetMode::tmExternal: return " TargetMode=\"External\"";
    case TTargetMode::tmNone: break;
  }
  return "";
}

void ReplaceStreamContent(TStream& AStream, const RawByteString& AText) {
  AStream.SetSize(0);
  AStream.SetPosition(0);
  WriteString(AText, AStream);
}

}  // namespace

TContentTypeItem& TContentTypes::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndex(Index);
  return *FList[static_cast<size_t>(Index)];
}

TContentTypeItem& TContentTypes::Add(const UnicodeString& APartName, const UnicodeString& AContentType) {
  FList.push_back(std::make_unique<TContentTypeItem>(TContentTypeItem{APartName, AContentType}));
  return *FList.back();
}

void TContentTypes::AddDefault(const UnicodeString& AExtension, const UnicodeString& AContentType) {
  for (const TDefault& entry : FDefaults)
    if (SameText(entry.Extension, AExtension)) return;
  FDefaults.push_back({AExtension, AContentType});
}

UnicodeString TContentTypes::FindPartName(const UnicodeString& AContentType) const {
  for (const auto& item : FList)
    if (item->FContentType == AContentType) return item->FPartName;
  return {};
}

void TContentTypes::Clear() {
  FList.clear();
  FDefaults.clear();
}

void TContentTypes::SaveToStream(TStream& AStream) const {
  RawByteString text = kPackageContentTypesHead;
  for (const TDefault& entry : FDefaults)
    if (!entry.Extension.empty() && !entry.ContentType.empty())
      text += "<Default Extension=\"" + StringToUTF8(entry.Extension) + "\" ContentType=\"" +
              StringToUTF8(entry.ContentType) + "\"/>\n";
  for (const auto& item : FList)
    if (!item->FPartName.empty() && !item->FContentType.empty())
      text += "<Override PartName=\"" + StringToUTF8(item->FPartName) + "\" ContentType=\"" +
              StringToUTF8(item->FContentType) + "\"/>\n";
  text += "</Types>";
  ReplaceStreamContent(AStream, text);
}

void TContentTypes::LoadFromStream(TStream& AStream) {
  Clear();
  pugi::xml_document document;
  const pugi::xml_node root = LoadPackageRoot(document, AStream, "Types");
  for (const pugi::xml_node item : root.children("Override"))
    Add(Attribute(item, "PartName"), Attribute(item, "ContentType"));
}

TRelationshipItem& TRelationships::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndex(Index);
  return *FList[static_cast<size_t>(Index)];
}

TRelationshipItem& TRelationships::Add() {
  FList.push_back(std::make_unique<TRelationshipItem>());
  return *FList.back();
}

TRelationshipItem& TRelationships::Add(const UnicodeString& AType, const UnicodeString& ATarget,
                                       const UnicodeString& AID) {
  TRelationshipItem& item = Add();
  item.FType = AType;
  item.FTarget = ATarget;
  item.FID = AID.empty() ? Format(u"rId%d", {GetCount()}) : AID;
  return item;
}

void TRelationships::Delete(int32_t Index) {
  if (Index < 0 || Index >= GetCount()) RaiseListIndex(Index);
  FList.erase(FList.begin() + Index);
}

void TRelationships::Delete(const UnicodeString& AID) {
  const int32_t index = IndexOf(AID);
  if (index >= 0) Delete(index);
}

int32_t TRelationships::IndexOfField(UnicodeString TRelationshipItem::*AField, const UnicodeString& AValue) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (SameText((*FList[i]).*AField, AValue)) return static_cast<int32_t>(i);
  return -1;
}

int32_t TRelationships::IndexOf(const UnicodeString& AID) const { return IndexOfField(&TRelationshipItem::FID, AID); }

int32_t TRelationships::IndexOfType(const UnicodeString& AType) const {
  return IndexOfField(&TRelationshipItem::FType, AType);
}

void TRelationships::SortByID() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return a->FID > b->FID; });
}

void TRelationships::Clear() { FList.clear(); }

void TRelationships::SaveToStream(TStream& AStream) {
  SortByID();
  RawByteString text = kPackageRelationshipsHead;
  for (const auto& item : FList)
    text += "<Relationship Id=\"" + StringToUTF8(item->FID) + "\" Type=\"" + StringToUTF8(item->FType) +
            "\" Target=\"" + StringToUTF8(item->FTarget) + "\"" + TargetModeAttribute(item->FTargetMode) + "/>\n";
  text += "</Relationships>";
  ReplaceStreamContent(AStream, text);
}

void TRelationships::LoadFromStream(TStream& AStream) {
  Clear();
  pugi::xml_document document;
  const pugi::xml_node root = LoadPackageRoot(document, AStream, "Relationships");
  for (const pugi::xml_node item : root.children("Relationship"))
    Add(Attribute(item, "Type"), EscapedAttribute(item, "Target"), Attribute(item, "Id"));
}

}  // namespace vl
