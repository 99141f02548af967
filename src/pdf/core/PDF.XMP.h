#pragma once
// An XMP packet held as its XML tree: schemas are the namespaces of the properties of the
// rdf:Description elements, properties are read and written in place, so that everything else
// in a loaded packet is written back unchanged. Document type and entity declarations are never
// expanded: the parser skips them and leaves entity references as text.
#include <memory>
#include <string>

#include "platform/KV_Classes.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_Strings.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace vl {

enum class TXMPPropertyKind : uint8_t { xpSimple, xpAltArray, xpSeqArray, xpBagArray };

namespace XMPNamespace {
inline constexpr const char* RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr const char* XMPBasic = "http://ns.adobe.com/xap/1.0/";
inline constexpr const char* DublinCore = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* PDF = "http://ns.adobe.com/pdf/1.3/";
inline constexpr const char* PDFAIdentification = "http://www.aiim.org/pdfa/ns/id/";
inline constexpr const char* PDFUAIdentification = "http://www.aiim.org/pdfua/ns/id/";
}  // namespace XMPNamespace

class TXMPPacket {
 public:
  TXMPPacket();
  ~TXMPPacket();
  TXMPPacket(const TXMPPacket&) = delete;
  TXMPPacket& operator=(const TXMPPacket&) = delete;

  // Replaces the packet by the XML read from the stream's position; false (and an empty packet)
  // when it is not well-formed.
  bool TryLoadFromStream(TStream& AStream);
  // The packet wrapped in its xpacket processing instructions, UTF-8.
  void SaveToStream(TStream& AStream) const;
  RawByteString SaveToString() const;
  void Clear();

  bool HasSchema(const std::string& ANamespaceURI) const;
  // Adds an empty description declaring the namespace with the prefix when no description uses it.
  void FindOrAddSchema(const std::string& ANamespaceURI, const std::string& APrefix);
  // A simple property's text, or the first item of an array (the default language of an
  // alternative); false when the property is missing.
  bool ReadValue(const std::string& ANamespaceURI, const std::string& AName, UnicodeString& AValue) const;
  // Replaces every occurrence of the property by one of the kind; the schema is added with the
  // prefix when missing.
  void WriteValue(const std::string& ANamespaceURI, const std::string& APrefix, const std::string& AName,
                  const UnicodeString& AValue, TXMPPropertyKind AKind = TXMPPropertyKind::xpSimple);

 private:
  pugi::xml_node RdfElement() const;
  pugi::xml_node EnsureRdfElement();
  // The description that declares or uses the namespace, and the prefix bound to it there.
  pugi::xml_node SchemaDescription(const std::string& ANamespaceURI, std::string& APrefix) const;
  void RemoveProperty(const std::string& ANamespaceURI, const std::string& AName);

  std::unique_ptr<pugi::xml_document> FDocument;
};

// ISO 8601 with the local offset of that moment: 2024-05-01T14:30:00+02:00.
UnicodeString DateTimeToXMPString(TDateTime AUtc);

}  // namespace vl
