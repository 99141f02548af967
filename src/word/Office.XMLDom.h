#pragma once
// The XML document object model of the Word readers: children and attributes in document order,
// names split into prefix and local name at ":", text nodes without a name, the value of an empty
// element or attribute absent. DOCTYPE declarations are skipped, so no entity is expanded or fetched.
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KV_Classes.h"

namespace vl {

// A file that is no well-formed XML, or a text asked of an element that holds elements.
class EXMLDocError : public Exception {
 public:
  using Exception::Exception;
};

class TXMLNode;

// The children or the attributes of an element in document order, walked without a copy.
template <typename TPugiIterator>
class TXMLNodeRange {
 public:
  class TIterator {
   public:
    explicit TIterator(TPugiIterator AAt) : FAt(AAt) {}
    TXMLNode operator*() const;
    TIterator& operator++() {
      ++FAt;
      return *this;
    }
    bool operator!=(const TIterator& AOther) const { return FAt != AOther.FAt; }

   private:
    TPugiIterator FAt;
  };

  TXMLNodeRange(TPugiIterator ABegin, TPugiIterator AEnd) : FBegin(ABegin), FEnd(AEnd) {}
  TIterator begin() const { return TIterator(FBegin); }
  TIterator end() const { return TIterator(FEnd); }
  bool empty() const { return !(FBegin != FEnd); }
  size_t size() const {
    size_t count = 0;
    for (TPugiIterator at = FBegin; at != FEnd; ++at) ++count;
    return count;
  }
  // Counted from the first; the index must be below size().
  TXMLNode operator[](size_t AIndex) const;

 private:
  TPugiIterator FBegin;
  TPugiIterator FEnd;
};

using TXMLChildNodes = TXMLNodeRange<pugi::xml_node_iterator>;
using TXMLAttributeNodes = TXMLNodeRange<pugi::xml_attribute_iterator>;

class TXMLNode {
 public:
  TXMLNode() = default;
  explicit TXMLNode(pugi::xml_node ANode) : FNode(ANode) {}
  explicit TXMLNode(pugi::xml_attribute AAttribute) : FAttribute(AAttribute) {}

  explicit operator bool() const { return FNode || FAttribute; }
  bool IsText() const;
  // Both empty for text nodes.
  std::string_view Prefix() const;
  std::string_view LocalName() const;
  bool Is(std::string_view APrefix, std::string_view ALocalName) const {
    return LocalName() == ALocalName && Prefix() == APrefix;
  }
  // Absent for an empty value; an element's value is its text and raises EXMLDocError when it holds elements.
  std::optional<UnicodeString> NodeValue() const;
  // The value, empty when absent.
  UnicodeString Text() const { return NodeValue().value_or(UnicodeString()); }
  // The value's UTF-8 bytes, for comparisons with markup names (attributes and text nodes).
  std::string_view RawValue() const;
  // Empty for attributes and text nodes.
  TXMLChildNodes ChildNodes() const { return {FNode.begin(), FNode.end()}; }
  TXMLAttributeNodes AttributeNodes() const { return {FNode.attributes_begin(), FNode.attributes_end()}; }
  size_t ChildCount() const;
  size_t AttributeCount() const;

 private:
  std::string_view Name() const;

  pugi::xml_node FNode;
  pugi::xml_attribute FAttribute;
};

template <typename TPugiIterator>
TXMLNode TXMLNodeRange<TPugiIterator>::TIterator::operator*() const {
  return TXMLNode(*FAt);
}

template <typename TPugiIterator>
TXMLNode TXMLNodeRange<TPugiIterator>::operator[](size_t AIndex) const {
  TPugiIterator at = FBegin;
  for (; AIndex > 0; --AIndex) ++at;
  return TXMLNode(*at);
}

class TXMLDocument {
 public:
  // Raises EXMLDocError naming the fault and its position.
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const UnicodeString& AFileName);
  void LoadFromBytes(std::string AData);
  TXMLNode DocumentElement() const;
  // The top-level element of exactly this qualified name; null when absent.
  TXMLNode TopElement(const char* AQualifiedName) const;

 private:
  pugi::xml_document FDocument;
  std::string FBuffer;  // parsed in place: the nodes' names and values point into it
};

}  // namespace vl
