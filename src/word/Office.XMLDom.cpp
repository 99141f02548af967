#include "Office.XMLDom.h"

#include "Office.Utils.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

bool TXMLNode::IsText() const {
  return FNode && (FNode.type() == pugi::node_pcdata || FNode.type() == pugi::node_cdata);
}

std::string_view TXMLNode::Name() const {
  if (FAttribute) return FAttribute.name();
  return FNode.type() == pugi::node_element ? FNode.name() : "";
}

std::string_view TXMLNode::Prefix() const {
  const std::string_view name = Name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string_view TXMLNode::LocalName() const {
  const std::string_view name = Name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view TXMLNode::RawValue() const {
  if (FAttribute) return FAttribute.value();
  return FNode.value();
}

std::optional<UnicodeString> TXMLNode::NodeValue() const {
  if (FAttribute || IsText()) {
    const std::string_view value = RawValue();
    if (value.empty()) return std::nullopt;
    return UTF8ToString(value);
  }
  // Pieces are joined only when there are several (text around a comment, say).
  std::string_view first;
  std::string joined;
  size_t pieces = 0;
  for (pugi::xml_node child : FNode.children()) {
    if (child.type() == pugi::node_element) throw EXMLDocError(TranslateText(u"Element enthält keinen Textknoten"));
    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) continue;
    if (++pieces == 1) {
      first = child.value();
      continue;
    }
    if (pieces == 2) joined = first;
    joined += child.value();
  }
  const std::string_view text = pieces > 1 ? std::string_view(joined) : first;
  if (text.empty()) return std::nullopt;
  return UTF8ToString(text);
}

size_t TXMLNode::ChildCount() const {
  if (FAttribute) return 0;
  size_t count = 0;
  for (pugi::xml_node child = FNode.first_child(); child; child = child.next_sibling()) ++count;
  return count;
}

size_t TXMLNode::AttributeCount() const {
  if (FAttribute) return 0;
  size_t count = 0;
  for (pugi::xml_attribute attribute = FNode.first_attribute(); attribute; attribute = attribute.next_attribute())
    ++count;
  return count;
}

void TXMLDocument::LoadFromBytes(std::string AData) {
  FBuffer = std::move(AData);
  // Whitespace is kept only where it is an element's whole text, as in <w:t> </w:t>.
  const pugi::xml_parse_result result = FDocument.load_buffer_inplace(
      FBuffer.data(), FBuffer.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!result)
    throw EXMLDocError(TranslateFormat(u"XML-Fehler: %s (Position %d)",
                                       {result.description(), static_cast<int64_t>(result.offset)}));
}

void TXMLDocument::LoadFromStream(TStream& AStream) {
  AStream.SetPosition(0);
  LoadFromBytes(ReadRemaining(AStream));
}

void TXMLDocument::LoadFromFile(const UnicodeString& AFileName) {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

TXMLNode TXMLDocument::DocumentElement() const { return TXMLNode(FDocument.document_element()); }

TXMLNode TXMLDocument::TopElement(const char* AQualifiedName) const {
  return TXMLNode(FDocument.child(AQualifiedName));
}

}  // namespace vl
