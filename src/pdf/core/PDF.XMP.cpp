/*
 * Loads an XMP packet into a pugixml tree, reads and replaces single properties there, and writes
 * the tree back as UTF-8. Elements and properties are recognised by the namespace their prefix is
 * bound to, so a packet may use any prefixes it likes. Lookups go from the RDF element to its
 * descriptions, and in each of those from the attributes to the child elements, since a simple
 * property may be stored either way. Writing first removes the old occurrences, then finds or adds
 * a description with a usable prefix, and appends the new element to it.
 */
#include "PDF.XMP.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace vl {

namespace {

constexpr const char* kMetaNamespace = "adobe:ns:meta/";
// The begin attribute holds the UTF-8 byte-order mark, which matches the encoding SaveToString
// asks for; the two have to change together.
constexpr const char* kPacketHeader = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
constexpr const char* kPacketTrailer = "<?xpacket end=\"w\"?>";

// Both parts are views into the name they were split from, so they are valid only as long as that
// node or attribute keeps its name.
struct TQualifiedName {
  std::string_view Prefix;
  std::string_view Local;
};

// Splits at the first colon: "rdf:li" gives "rdf" and "li", while "title" gives an empty prefix
// and "title".
TQualifiedName SplitName(const char* AName) {
  const std::string_view name(AName);
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {{}, name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

std::string Qualified(std::string_view APrefix, std::string_view ALocal) {
  return APrefix.empty() ? std::string(ALocal) : std::string(APrefix) + ":" + std::string(ALocal);
}

// The namespace the prefix is bound to where the node stands; empty when unbound.
std::string_view NamespaceOf(pugi::xml_node ANode, std::string_view APrefix) {
  // An empty prefix looks for the default namespace, declared by a bare xmlns.
  const std::string declaration = APrefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(APrefix);
  // The search starts at the node itself and moves outwards, so the nearest declaration wins, as
  // XML scoping demands.
  for (pugi::xml_node node = ANode; node; node = node.parent()) {
    if (pugi::xml_attribute attribute = node.attribute(declaration.c_str())) return attribute.value();
  }
  return {};
}

// Compares the namespace instead of the text "rdf:", so packets with another prefix or with RDF as
// the default namespace are understood too.
bool IsRdfElement(pugi::xml_node ANode, std::string_view ALocal) {
  if (ANode.type() != pugi::node_element) return false;
  const TQualifiedName name = SplitName(ANode.name());
  return name.Local == ALocal && NamespaceOf(ANode, name.Prefix) == XMPNamespace::RDF;
}

// Prefixes taken over from a loaded packet for new properties: plain ASCII names only, so that
// what is written reads back the same way.
bool IsPlainPrefix(std::string_view APrefix) {
  // The cast to unsigned char is needed because a byte above 127 may be negative as a char, and
  // passing that to isalpha or isalnum is undefined.
  if (APrefix.empty() || (!std::isalpha(static_cast<unsigned char>(APrefix.front())) && APrefix.front() != '_'))
    return false;
  for (const char c : APrefix) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

// A prefix new properties of the namespace may use on the description: plain, and bound to the
// namespace there (a declaration on a property itself, or one repeated, does not count).
bool IsUsablePrefix(pugi::xml_node ADescription, std::string_view APrefix, const std::string& ANamespaceURI) {
  return IsPlainPrefix(APrefix) && NamespaceOf(ADescription, APrefix) == ANamespaceURI;
}

bool IsDeclaration(std::string_view AName) { return AName == "xmlns" || AName.starts_with("xmlns:"); }

// A property attribute or element: a prefixed name bound to the namespace.
bool IsProperty(pugi::xml_node AScope, const char* AQualifiedName, const std::string& ANamespaceURI,
                std::string_view ALocal = {}) {
  // Without this test a declaration such as "xmlns:pdf" would be split like a property called
  // "pdf".
  if (IsDeclaration(AQualifiedName)) return false;
  const TQualifiedName name = SplitName(AQualifiedName);
  // An empty ALocal accepts any name in the namespace; SchemaDescription relies on that. A name
  // without a prefix does not count, even where a default namespace applies.
  if (name.Prefix.empty() || (!ALocal.empty() && name.Local != ALocal)) return false;
  return NamespaceOf(AScope, name.Prefix) == ANamespaceURI;
}

// Returns a list of node handles, so callers can add or remove content while they go through it. A
// null ARdf has no children and gives an empty list.
std::vector<pugi::xml_node> Descriptions(pugi::xml_node ARdf) {
  std::vector<pugi::xml_node> result;
  for (pugi::xml_node child : ARdf.children()) {
    if (IsRdfElement(child, "Description")) result.push_back(child);
  }
  return result;
}

// For an Alt with "Titel" marked de followed by "Title" marked x-default, the result is "Title";
// with APreferDefaultLanguage false it is "Titel". A container without li items gives an empty
// string.
UnicodeString FirstItem(pugi::xml_node AContainer, bool APreferDefaultLanguage) {
  pugi::xml_node first;
  for (pugi::xml_node item : AContainer.children()) {
    if (!IsRdfElement(item, "li")) continue;
    if (!first) first = item;
    if (APreferDefaultLanguage && std::string_view(item.attribute("xml:lang").value()) == "x-default")
      return UTF8ToString(item.child_value());
  }
  return first ? UTF8ToString(first.child_value()) : UnicodeString();
}

// The first array container found decides; without one the property's own text is the value.
UnicodeString PropertyText(pugi::xml_node AProperty) {
  for (pugi::xml_node child : AProperty.children()) {
    if (IsRdfElement(child, "Alt")) return FirstItem(child, true);
    if (IsRdfElement(child, "Seq") || IsRdfElement(child, "Bag")) return FirstItem(child, false);
  }
  return UTF8ToString(AProperty.child_value());
}

const char* ArrayName(TXMPPropertyKind AKind) {
  switch (AKind) {
    case TXMPPropertyKind::xpAltArray: return "Alt";
    case TXMPPropertyKind::xpSeqArray: return "Seq";
    case TXMPPropertyKind::xpBagArray: return "Bag";
    default: return "";
  }
}

class TStringWriter : public pugi::xml_writer {
 public:
  // pugixml may deliver the output in several pieces, so each is appended.
  void write(const void* AData, size_t ASize) override { Text.append(static_cast<const char*>(AData), ASize); }
  std::string Text;
};

// "<?xpacket" written in UTF-16 or UTF-32 tells the packet's encoding where no byte-order mark
// leads the data (white space or other bytes may stand before the packet).
pugi::xml_encoding PacketEncoding(const std::string& AData) {
  struct TWide {
    pugi::xml_encoding Encoding;
    int Width;
    bool BigEndian;
  };
  const TWide kinds[] = {{pugi::encoding_utf32_be, 4, true},
                         {pugi::encoding_utf32_le, 4, false},
                         {pugi::encoding_utf16_be, 2, true},
                         {pugi::encoding_utf16_le, 2, false}};
  for (const TWide& kind : kinds) {
    std::string marker;
    for (const char c : std::string_view("<?xpacket")) {
      std::string unit(static_cast<size_t>(kind.Width), '\0');
      // Builds the marker as the encoding would store it: in UTF-16 the character "<" is the bytes
      // 00 3C when big-endian and 3C 00 when little-endian.
      unit[kind.BigEndian ? unit.size() - 1 : 0] = c;
      marker += unit;
    }
    // Only a marker on a code-unit boundary counts: UTF-16LE also holds the big-endian bytes one off.
    for (size_t at = AData.find(marker); at != std::string::npos; at = AData.find(marker, at + 1)) {
      // Take "X<?xpacket" in UTF-16LE, which starts 58 00 3C 00 3F 00. The big-endian marker
      // matches at offset 1, but 1 % 2 is not 0, so the search goes on; the little-endian marker
      // then matches at offset 2 and is accepted.
      if (at % static_cast<size_t>(kind.Width) == 0) return kind.Encoding;
    }
  }
  // No wide marker found: pugixml works out the encoding from the first bytes.
  return pugi::encoding_auto;
}

}  // namespace

TXMPPacket::TXMPPacket() : FDocument(std::make_unique<pugi::xml_document>()) {}

TXMPPacket::~TXMPPacket() = default;

void TXMPPacket::Clear() { FDocument->reset(); }

bool TXMPPacket::TryLoadFromStream(TStream& AStream) {
  const std::string data = AStream.ReadAll();
  Clear();
  // Without parse_doctype the declarations are skipped, and unknown entity references stay text.
  const pugi::xml_parse_result result =
      FDocument->load_buffer(data.data(), data.size(), pugi::parse_default, PacketEncoding(data));
  if (result) return true;
  // After a parse error pugixml keeps what it had read up to that point; clearing it makes a
  // failed load leave an empty packet.
  Clear();
  return false;
}

RawByteString TXMPPacket::SaveToString() const {
  TStringWriter writer;
  // Unindented: indentation grows with the square of a hostile packet's nesting.
  FDocument->save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // The wrapper is not doubled for a loaded packet: parse_default drops processing instructions,
  // so the packet's own xpacket lines are not in the tree.
  return kPacketHeader + writer.Text + kPacketTrailer;
}

void TXMPPacket::SaveToStream(TStream& AStream) const { AStream.WriteString(SaveToString()); }

// Looks at the top level and one level below, which covers a bare RDF element and one inside
// x:xmpmeta. Anything nested deeper is not found.
pugi::xml_node TXMPPacket::RdfElement() const {
  for (pugi::xml_node top : FDocument->children()) {
    if (IsRdfElement(top, "RDF")) return top;
    for (pugi::xml_node child : top.children()) {
      if (IsRdfElement(child, "RDF")) return child;
    }
  }
  return {};
}

pugi::xml_node TXMPPacket::EnsureRdfElement() {
  if (pugi::xml_node rdf = RdfElement()) return rdf;
  pugi::xml_node parent = FDocument->document_element();
  if (!parent) {
    parent = FDocument->append_child("x:xmpmeta");
    parent.append_attribute("xmlns:x") = kMetaNamespace;
  }
  // The new element declares its own prefix, so it does not matter what the parent binds "rdf" to.
  pugi::xml_node rdf = parent.append_child("rdf:RDF");
  rdf.append_attribute("xmlns:rdf") = XMPNamespace::RDF;
  return rdf;
}

pugi::xml_node TXMPPacket::SchemaDescription(const std::string& ANamespaceURI, std::string& APrefix) const {
  // A description qualifies by declaring the namespace, by a property attribute or by a child
  // element. The last two also catch a prefix that is declared further out, such as on the RDF
  // element, but used here.
  for (pugi::xml_node description : Descriptions(RdfElement())) {
    for (pugi::xml_attribute attribute : description.attributes()) {
      const std::string_view name(attribute.name());
      std::string_view prefix;
      // The six characters skipped are "xmlns:".
      if (name.starts_with("xmlns:") && ANamespaceURI == attribute.value())
        prefix = name.substr(6);
      else if (IsProperty(description, attribute.name(), ANamespaceURI))
        prefix = SplitName(attribute.name()).Prefix;
      // For an attribute that fits neither case the prefix is still empty, and an empty prefix is
      // not usable.
      if (IsUsablePrefix(description, prefix, ANamespaceURI)) {
        APrefix = std::string(prefix);
        return description;
      }
    }
    for (pugi::xml_node property : description.children()) {
      if (property.type() != pugi::node_element || !IsProperty(property, property.name(), ANamespaceURI)) continue;
      const std::string_view prefix = SplitName(property.name()).Prefix;
      if (IsUsablePrefix(description, prefix, ANamespaceURI)) {
        APrefix = std::string(prefix);
        return description;
      }
    }
  }
  return {};
}

bool TXMPPacket::HasSchema(const std::string& ANamespaceURI) const {
  std::string prefix;
  return static_cast<bool>(SchemaDescription(ANamespaceURI, prefix));
}

void TXMPPacket::FindOrAddSchema(const std::string& ANamespaceURI, const std::string& APrefix) {
  // If the namespace is already there under another prefix, APrefix is ignored; WriteValue
  // therefore asks SchemaDescription which prefix to use.
  if (HasSchema(ANamespaceURI)) return;
  pugi::xml_node rdf = EnsureRdfElement();
  // New elements take the packet's own RDF prefix. With "r:RDF" they become "r:Description" and
  // "r:about".
  const std::string_view rdfPrefix = SplitName(rdf.name()).Prefix;
  const std::string about = Qualified(rdfPrefix, "about");
  // Every description of a packet describes the same resource.
  const std::vector<pugi::xml_node> existing = Descriptions(rdf);
  const std::string resource = existing.empty() ? std::string() : existing.front().attribute(about.c_str()).value();
  pugi::xml_node description = rdf.append_child(Qualified(rdfPrefix, "Description").c_str());
  description.append_attribute(about.c_str()) = resource.c_str();
  description.append_attribute(("xmlns:" + APrefix).c_str()) = ANamespaceURI.c_str();
}

// The first match in document order wins, with a description's attributes looked at before its
// elements. Later duplicates are ignored.
bool TXMPPacket::ReadValue(const std::string& ANamespaceURI, const std::string& AName,
                           UnicodeString& AValue) const {
  for (pugi::xml_node description : Descriptions(RdfElement())) {
    for (pugi::xml_attribute attribute : description.attributes()) {
      if (!IsProperty(description, attribute.name(), ANamespaceURI, AName)) continue;
      AValue = UTF8ToString(attribute.value());
      return true;
    }
    for (pugi::xml_node property : description.children()) {
      if (property.type() != pugi::node_element || !IsProperty(property, property.name(), ANamespaceURI, AName))
        continue;
      AValue = PropertyText(property);
      return true;
    }
  }
  AValue.clear();
  return false;
}

void TXMPPacket::RemoveProperty(const std::string& ANamespaceURI, const std::string& AName) {
  for (pugi::xml_node description : Descriptions(RdfElement())) {
    // Matches are collected first and removed afterwards, because removing an attribute or a node
    // during the loop would invalidate the iterator standing on it.
    std::vector<pugi::xml_attribute> attributes;
    for (pugi::xml_attribute attribute : description.attributes()) {
      // An empty AName would match each property of the namespace, so callers have to pass a real
      // name.
      if (IsProperty(description, attribute.name(), ANamespaceURI, AName)) attributes.push_back(attribute);
    }
    for (pugi::xml_attribute attribute : attributes) description.remove_attribute(attribute);
    std::vector<pugi::xml_node> properties;
    for (pugi::xml_node property : description.children()) {
      if (property.type() == pugi::node_element && IsProperty(property, property.name(), ANamespaceURI, AName))
        properties.push_back(property);
    }
    for (pugi::xml_node property : properties) description.remove_child(property);
  }
}

void TXMPPacket::WriteValue(const std::string& ANamespaceURI, const std::string& APrefix, const std::string& AName,
                            const UnicodeString& AValue, TXMPPropertyKind AKind) {
  // Must come before FindOrAddSchema: the old property may have been the only use of the namespace
  // in its description. Once it is gone, a new description with its own declaration may be needed,
  // and checking earlier would miss that.
  RemoveProperty(ANamespaceURI, AName);
  FindOrAddSchema(ANamespaceURI, APrefix);
  std::string prefix;
  // The prefix found here can differ from APrefix. APrefix itself has to be a plain name in the
  // sense of IsPlainPrefix, or a description just added with it would not be found again.
  pugi::xml_node description = SchemaDescription(ANamespaceURI, prefix);
  pugi::xml_node property = description.append_child(Qualified(prefix, AName).c_str());
  const std::string text = StringToUTF8(AValue);
  if (AKind == TXMPPropertyKind::xpSimple) {
    property.text().set(text.c_str());
    return;
  }
  // The description was recognised as an RDF element, so its prefix is bound to RDF at this place
  // and can be used for the array and its item.
  const std::string_view rdfPrefix = SplitName(description.name()).Prefix;
  pugi::xml_node item = property.append_child(Qualified(rdfPrefix, ArrayName(AKind)).c_str())
                            .append_child(Qualified(rdfPrefix, "li").c_str());
  // FirstItem looks for this mark when it reads an alternative back.
  if (AKind == TXMPPropertyKind::xpAltArray) item.append_attribute("xml:lang") = "x-default";
  item.text().set(text.c_str());
}

UnicodeString DateTimeToXMPString(TDateTime AUtc) {
  const TDateTimeParts local = DecodeDateTime(UTCToLocal(AUtc));
  // The offset is taken at the given moment, so summer time is respected. 7200 seconds give 120
  // minutes and "+02:00".
  const int64_t offsetMinutes = UTCOffsetSecondsAtUTC(AUtc) / 60;
  // The sign is printed separately, so hours and minutes come from the absolute value: -210
  // minutes gives 3 and 30, written "-03:30".
  const int64_t magnitude = std::llabs(offsetMinutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.Year, local.Month, local.Day,
                local.Hour, local.Minute, local.Second, offsetMinutes < 0 ? '-' : '+',
                static_cast<int>(magnitude / 60), static_cast<int>(magnitude % 60));
  return UTF8ToString(text);
}

}  // namespace vl
