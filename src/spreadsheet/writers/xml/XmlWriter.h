#pragma once
// The forward-only XML writer of the package parts: declaration, elements with namespace prefixes and
// declarations, attributes, escaped text and raw fragments, encoded through a TXmlStreamWriter.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Classes.h"
#include "KV_Strings.h"
#include "XmlStreamWriter.h"

namespace vl::xls {

// The namespace declarations in scope, by element level.
class TNamespaceStack {
 public:
  TNamespaceStack();
  void Add(const UnicodeString& uri, const UnicodeString& prefix);
  // The prefix of the innermost declaration of the URI.
  bool TryGetValue(std::u16string_view uri, UnicodeString& prefix);
  bool AlreadyExists(std::u16string_view uri, std::u16string_view prefix);
  void IncLevel();
  // The declarations of the closed element leave scope at the next opening or closing.
  void DoDecLevel();
  void CarryOutPendingClose();

 private:
  struct TNamespaceAndLevel {
    int32_t Level;
    UnicodeString Uri;
    UnicodeString Prefix;
  };
  std::vector<TNamespaceAndLevel> entries_;
  int32_t level_ = 1;
  bool cache_valid_ = false;
  UnicodeString cache_uri_, cache_prefix_;
  bool pending_close_ = false;
};

class TXmlWriter {
 public:
  TXmlWriter(TStream& stream, TXmlEncoding encoding = TXmlEncoding::Utf8, bool write_preamble = true);
  ~TXmlWriter();
  TXmlWriter(const TXmlWriter&) = delete;
  TXmlWriter& operator=(const TXmlWriter&) = delete;

  void WriteStartDocument(bool standalone, std::u16string_view encoding_name);
  // "Internal error in xml writer." while an element is open.
  void WriteEndDocument();
  void WriteStartElement(std::u16string_view local_name) { WriteStartElement({}, local_name, {}); }
  void WriteStartElement(std::u16string_view local_name, std::u16string_view ns) { WriteStartElement({}, local_name, ns); }
  void WriteStartElement(std::u16string_view prefix, std::u16string_view local_name, std::u16string_view ns);
  void WriteEndElement();
  void WriteAttributeString(std::u16string_view local_name, std::u16string_view value) {
    WriteAttributeString({}, local_name, {}, value);
  }
  void WriteAttributeString(std::u16string_view local_name, std::u16string_view ns, std::u16string_view value) {
    WriteAttributeString({}, local_name, ns, value);
  }
  void WriteAttributeString(std::u16string_view prefix, std::u16string_view local_name, std::u16string_view ns,
                            std::u16string_view value);
  void WriteString(std::u16string_view text, bool detect_space);
  void WriteElementString(std::u16string_view prefix, std::u16string_view local_name, std::u16string_view ns,
                          std::u16string_view value);
  void WriteRaw(std::u16string_view text);
  void Flush() { out_->Flush(); }

  bool HexEscaping = true;

 private:
  void CloseStartTag();
  void WriteDeclaration(std::u16string_view prefix, std::u16string_view uri);
  void WriteEscaped(std::u16string_view text, size_t first);

  std::unique_ptr<TXmlStreamWriter> out_;
  std::vector<UnicodeString> elements_;
  bool start_tag_open_ = false;
  TNamespaceStack namespaces_;
};

}  // namespace vl::xls
