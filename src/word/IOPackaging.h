#pragma once
// The Open Packaging Conventions model: the content types of "[Content_Types].xml", a ".rels"
// relationship list, and the package that owns one of each.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KV_Classes.h"

namespace vl {

// A package part that is no well-formed XML.
class EPackageXmlError : public Exception {
 public:
  using Exception::Exception;
};

struct TContentTypeItem {
  UnicodeString FPartName;  // absolute, beginning with "/"
  UnicodeString FContentType;
};

class TContentTypes {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TContentTypeItem& GetItem(int32_t Index) const;  // raises EListError out of range
  // An Override entry; duplicates are kept.
  TContentTypeItem& Add(const UnicodeString& APartName, const UnicodeString& AContentType);
  // A Default entry, unless the extension (without regard to case) has one already.
  void AddDefault(const UnicodeString& AExtension, const UnicodeString& AContentType);
  // The part name of the first Override with exactly this content type; empty when none.
  UnicodeString FindPartName(const UnicodeString& AContentType) const;
  void Clear();
  // Replaces the stream's content.
  void SaveToStream(TStream& AStream) const;
  // Reads the Override entries (Defaults are not read); raises EPackageXmlError, the list cleared.
  void LoadFromStream(TStream& AStream);

 private:
  struct TDefault {
    UnicodeString Extension;
    UnicodeString ContentType;
  };
  std::vector<std::unique_ptr<TContentTypeItem>> FList;
  std::vector<TDefault> FDefaults;
};

enum class TTargetMode { tmNone, tmInternal, tmExternal };

struct TRelationshipItem {
  UnicodeString FType;
  UnicodeString FTarget;  // as the file carries it, already XML-escaped
  UnicodeString FID;
  TTargetMode FTargetMode = TTargetMode::tmNone;
};

class TRelationships {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TRelationshipItem& GetItem(int32_t Index) const;  // raises EListError out of range
  TRelationshipItem& Add();
  // An empty id becomes "rId" and the count after the addition.
  TRelationshipItem& Add(const UnicodeString& AType, const UnicodeString& ATarget, const UnicodeString& AID);
  void Delete(int32_t Index);  // raises EListError out of range
  void Delete(const UnicodeString& AID);
  // ASCII case-insensitive; -1 when none.
  int32_t IndexOf(const UnicodeString& AID) const;
  int32_t IndexOfType(const UnicodeString& AType) const;
  // Descending by id, compared as texts: rId9 before rId12.
  void SortByID();
  void Clear();
  // Sorts, then replaces the stream's content.
  void SaveToStream(TStream& AStream);
  // TargetMode is not read; raises EPackageXmlError, the list cleared.
  void LoadFromStream(TStream& AStream);

 private:
  int32_t IndexOfField(UnicodeString TRelationshipItem::*AField, const UnicodeString& AValue) const;

  std::vector<std::unique_ptr<TRelationshipItem>> FList;
};

class TPackageParts {};

class TCustomPackage {
 public:
  virtual ~TCustomPackage() = default;

  TContentTypes FContentTypes;
  TRelationships FRelationships;  // the part "_rels/.rels"
  TPackageParts FParts;
};

}  // namespace vl
