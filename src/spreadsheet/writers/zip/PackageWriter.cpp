/*
 * Parts are written to the archive as they are created, while their content types and
 * relationships are only collected in memory. Finish turns those lists into the relationship parts
 * and the content type list, then closes the archive, so no part or relationship may be added
 * after it. Each XML writer here lives in a scope that ends before the next entry is added or the
 * archive is closed, because its destructor flushes the last text into the current entry.
 */
#include "PackageWriter.h"

#include <exception>
#include <unordered_set>

#include "XmlWriter.h"

namespace vl::xls {

namespace {

constexpr const char16_t* kRelationshipsNamespace = u"http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char16_t* kContentTypesNamespace = u"http://schemas.openxmlformats.org/package/2006/content-types";

void WriteEmptyElement(TXmlWriter& xml, std::u16string_view name,
                       std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> attributes) {
  xml.WriteStartElement(name);
  for (const auto& [key, value] : attributes) xml.WriteAttributeString(key, value);
  xml.WriteEndElement();
}

}  // namespace

TPackagePartWriter::TPackagePartWriter(TZippyWriter& zip, const UnicodeString& part_name,
                                       const UnicodeString& content_type)
    : part_name_(part_name),
      content_type_(content_type),
      stream_(&zip.Add(TPackageWriter::Uri2ZipFileName(part_name))) {}

TPackageWriter::TPackageWriter(TStream& stream) { zip_.CreateZip(&stream, false); }

TPackageWriter::~TPackageWriter() {
  if (finished_ || std::uncaught_exceptions() > 0) return;  // an interrupted save deletes its file
  try {
    Finish();
  } catch (...) {
  }
}

void TPackageWriter::Finish() {
  if (finished_) return;
  // Set before the work starts, so that after a failure halfway the destructor does not write the
  // same entries again.
  finished_ = true;
  WriteRelationshipParts();
  WriteContentTypes();
  zip_.Close();
}

std::unique_ptr<TPackagePartWriter> TPackageWriter::CreatePart(const UnicodeString& part_name,
                                                               const UnicodeString& content_type) {
  content_types_.push_back({part_name, content_type});
  return std::make_unique<TPackagePartWriter>(zip_, part_name, content_type);
}

void TPackageWriter::CreateRelationship(const UnicodeString& source, const UnicodeString& target, int32_t target_mode,
                                        const UnicodeString& type, const UnicodeString& id) {
  auto [list, inserted] = relationships_.try_emplace(source);
  // The map has no stable order, so sources_ records each source once, when its first relationship
  // arrives.
  if (inserted) sources_.push_back(source);
  list->second.push_back({id, target, type, target_mode});
  // Several relationships of one source repeat this entry. That does no harm: its extension is
  // rels and its type equals the default, so WriteContentTypes writes no Override for it.
  content_types_.push_back({GetRelationsPath(source), kRelationshipsContentType});
}

void TPackageWriter::WriteRelationshipParts() {
  for (const UnicodeString& source : sources_) {
    const std::vector<TRelationship>& list = relationships_.at(source);
    if (list.empty()) continue;
    // Created anew for each source; its destruction at the end of the loop body completes the
    // entry before the next one is added.
    TXmlWriter xml(zip_.Add(GetRelationsPath(source)));
    xml.WriteStartDocument(true, u"utf-8");
    xml.WriteStartElement(u"Relationships", kRelationshipsNamespace);
    for (const TRelationship& relationship : list) {
      // No namespace is passed, so the element has no prefix and falls under the default namespace
      // declared by its parent.
      xml.WriteStartElement(u"Relationship");
      xml.WriteAttributeString(u"Id", relationship.Id);
      xml.WriteAttributeString(u"Type", relationship.Type);
      xml.WriteAttributeString(u"Target", relationship.Target);
      if (relationship.TargetMode == 1) xml.WriteAttributeString(u"TargetMode", u"External");
      xml.WriteEndElement();
    }
    xml.WriteEndElement();
    xml.WriteEndDocument();
  }
}

void TPackageWriter::WriteContentTypes() {
  TXmlWriter xml(zip_.Add(u"[Content_Types].xml"));
  xml.WriteStartDocument(true, u"utf-8");
  xml.WriteStartElement(u"Types", kContentTypesNamespace);
  std::unordered_map<UnicodeString, UnicodeString> defaults;
  auto add_default = [&](const UnicodeString& extension, const UnicodeString& type) {
    // The first type seen for an extension becomes its default; later ones are left to the
    // Override pass.
    if (!defaults.try_emplace(extension, type).second) return;
    WriteEmptyElement(xml, u"Default", {{u"Extension", extension}, {u"ContentType", type}});
  };
  // These two come first, so a part such as /xl/workbook.xml with its own type cannot claim xml as
  // its default and gets an Override instead. A first png part, in contrast, sets the default for
  // png.
  add_default(u"rels", kRelationshipsContentType);
  add_default(u"xml", u"application/xml");
  for (const TContentType& entry : content_types_) add_default(GetExtension(entry.PartName), entry.ContentType);
  // A second pass keeps the Default elements ahead of the Overrides. The first pass has registered
  // every extension, so at() finds each one.
  for (const TContentType& entry : content_types_)
    if (defaults.at(GetExtension(entry.PartName)) != entry.ContentType)
      WriteEmptyElement(xml, u"Override", {{u"PartName", entry.PartName}, {u"ContentType", entry.ContentType}});
  xml.WriteEndElement();
  xml.WriteEndDocument();
}

UnicodeString TPackageWriter::Uri2ZipFileName(const UnicodeString& uri) {
  return !uri.empty() && uri[0] == u'/' ? uri.substr(1) : uri;
}

UnicodeString TPackageWriter::GetExtension(const UnicodeString& name) {
  const size_t dot = name.rfind(u'.');
  return dot == UnicodeString::npos ? name : name.substr(dot + 1);
}

// For /xl/workbook.xml the folder ends after four characters, which gives
// xl/_rels/workbook.xml.rels. The empty source of the package gives _rels/.rels.
UnicodeString TPackageWriter::GetRelationsPath(const UnicodeString& source) {
  const size_t slash = source.rfind(u'/');
  const size_t folder_end = slash == UnicodeString::npos ? 0 : slash + 1;
  return Uri2ZipFileName(source.substr(0, folder_end) + u"_rels/" + source.substr(folder_end) + u".rels");
}

}  // namespace vl::xls
