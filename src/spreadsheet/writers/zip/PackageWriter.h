#pragma once
// An Open Packaging Conventions package over a ZIP archive: one entry per part, the relationships of every
// source part, and at the end the relationship parts and "[Content_Types].xml".
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "KV_Classes.h"
#include "KV_Strings.h"
#include "KV_Zip.h"

namespace vl::xls {

struct TRelationship {
  UnicodeString Id;
  UnicodeString Target;  // as handed over: relative, absolute or an outside URI
  UnicodeString Type;
  int32_t TargetMode = 0;  // 0 internal, 1 external
};

struct TContentType {
  UnicodeString PartName;
  UnicodeString ContentType;
};

using TContentTypeList = std::vector<TContentType>;

class TPackagePartWriter {
 public:
  TPackagePartWriter(TZippyWriter& zip, const UnicodeString& part_name, const UnicodeString& content_type);
  const UnicodeString& PartName() const { return part_name_; }
  const UnicodeString& ContentType() const { return content_type_; }
  // Valid until the next part is created or the package is finished.
  TStream& GetStream() { return *stream_; }

 private:
  UnicodeString part_name_;
  UnicodeString content_type_;
  TStream* stream_;
};

class TPackageWriter {
 public:
  static constexpr const char16_t* kRelationshipsContentType = u"application/vnd.openxmlformats-package.relationships+xml";

  explicit TPackageWriter(TStream& stream);
  // Finishes a package that Finish did not, unless an exception is under way; errors are lost there.
  ~TPackageWriter();
  TPackageWriter(const TPackageWriter&) = delete;
  TPackageWriter& operator=(const TPackageWriter&) = delete;

  std::unique_ptr<TPackagePartWriter> CreatePart(const UnicodeString& part_name, const UnicodeString& content_type);
  // The source is empty for the package itself.
  void CreateRelationship(const UnicodeString& source, const UnicodeString& target, int32_t target_mode,
                          const UnicodeString& type, const UnicodeString& id);
  // Writes the relationship parts, the content types and the ZIP directory; the stream stays open.
  void Finish();

  static UnicodeString Uri2ZipFileName(const UnicodeString& uri);
  static UnicodeString GetExtension(const UnicodeString& name);
  static UnicodeString GetRelationsPath(const UnicodeString& source);

 private:
  void WriteRelationshipParts();
  void WriteContentTypes();

  TZippyWriter zip_;
  bool finished_ = false;
  TContentTypeList content_types_;
  std::vector<UnicodeString> sources_;  // in the order of their first relationship
  std::unordered_map<UnicodeString, std::vector<TRelationship>> relationships_;
};

}  // namespace vl::xls
