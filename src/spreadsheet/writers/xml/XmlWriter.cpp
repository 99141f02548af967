/*
 * Markup is written straight through to a TXmlStreamWriter, with no tree kept: only the names of
 * the open elements and the namespace declarations in scope are remembered. A start tag stays open
 * after WriteStartElement so that attributes and declarations can follow; the first content closes
 * it, and WriteEndElement turns a tag that is still open into an empty element. Calls must
 * therefore come in document order, attributes before content. Text and attribute values share one
 * path: Scan finds the first character to escape, and WriteEscaped copies everything before it
 * unchanged.
 */
#include "XmlWriter.h"

#include "KV_SysUtils.h"

namespace vl::xls {

namespace {

bool IsWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
// Tab and newline pass as they are, while a carriage return counts as a control character and
// becomes _x000D_. At the upper end 0xFFFE and 0xFFFF are caught.
bool NeedsHexForm(char16_t c) { return (c < 32 && c != u'\t' && c != u'\n') || c > 0xFFFD; }
bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A quick test for text that already looks like _xHHHH_. It leaves the four digits unchecked, so
// Scan may report a position that WriteEscaped then copies unchanged.
bool StartsEscapedHex(std::u16string_view text, size_t i) {
  return i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_';
}

bool NeedsEscaping(std::u16string_view text, size_t i) {
  const char16_t c = text[i];
  return c == u'"' || c == u'&' || c == u'<' || c == u'>' || NeedsHexForm(c) || (c == u'_' && StartsEscapedHex(text, i));
}

struct TScan {
  size_t First = std::u16string_view::npos;
  bool PreserveSpace = false;
};

TScan Scan(std::u16string_view text) {
  TScan scan;
  // Starting as if after whitespace makes a leading blank count as a double one. So " a", "a  b"
  // and "a " ask for preservation, but "a b" does not.
  bool previous_was_whitespace = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsWhitespace(c)) {
      if (previous_was_whitespace) scan.PreserveSpace = true;
      previous_was_whitespace = true;
    } else {
      previous_was_whitespace = false;
    }
    if (scan.First == std::u16string_view::npos && NeedsEscaping(text, i)) scan.First = i;
  }
  if (previous_was_whitespace && !text.empty()) scan.PreserveSpace = true;
  return scan;
}

// Fills exactly seven units, without a terminator, taking the highest four bits first: 0x1F gives
// _x001F_.
void HexForm(char16_t c, char16_t* out) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  out[0] = u'_';
  out[1] = u'x';
  for (int i = 0; i < 4; ++i) out[2 + i] = kDigits[(c >> (12 - 4 * i)) & 0xF];
  out[6] = u'_';
}

}  // namespace

// These two entries are permanent: CarryOutPendingClose never shrinks the list below them.
TNamespaceStack::TNamespaceStack() {
  entries_.push_back({1, u"xml", u"xml"});
  entries_.push_back({1, u"", u""});
}

void TNamespaceStack::Add(const UnicodeString& uri, const UnicodeString& prefix) {
  entries_.push_back({level_, uri, prefix});
  // The newest declaration is also the innermost one for its URI, so it can replace whatever was
  // cached.
  cache_valid_ = true;
  cache_uri_ = uri;
  cache_prefix_ = prefix;
}

bool TNamespaceStack::TryGetValue(std::u16string_view uri, UnicodeString& prefix) {
  if (cache_valid_ && cache_uri_ == uri) {
    prefix = cache_prefix_;
    return true;
  }
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
    if (entry->Uri == uri) {
      prefix = entry->Prefix;
      cache_valid_ = true;
      cache_uri_ = entry->Uri;
      cache_prefix_ = entry->Prefix;
      return true;
    }
  return false;
}

// True only if the innermost declaration of the URI has this prefix. An outer declaration hidden
// by one with another prefix does not count, and the caller then declares it again.
bool TNamespaceStack::AlreadyExists(std::u16string_view uri, std::u16string_view prefix) {
  if (cache_valid_ && cache_uri_ == uri && cache_prefix_ == prefix) return true;
  UnicodeString found;
  return TryGetValue(uri, found) && found == prefix;
}

void TNamespaceStack::CarryOutPendingClose() {
  if (!pending_close_) return;
  pending_close_ = false;
  --level_;
  while (entries_.size() > 2 && entries_.back().Level > level_) entries_.pop_back();
  // The cached declaration may be among those just removed.
  cache_valid_ = false;
}

void TNamespaceStack::IncLevel() {
  CarryOutPendingClose();
  ++level_;
}

void TNamespaceStack::DoDecLevel() {
  // At most one close can be pending. When two elements end in a row, the second call first
  // carries out the close of the first.
  CarryOutPendingClose();
  pending_close_ = true;
}

TXmlWriter::TXmlWriter(TStream& stream, TXmlEncoding encoding, bool write_preamble)
    : out_(std::make_unique<TXmlStreamWriter>(stream, write_preamble, TXmlStreamWriter::kDefaultByteBufferSize,
                                              encoding)) {}

TXmlWriter::~TXmlWriter() = default;

void TXmlWriter::WriteStartDocument(bool standalone, std::u16string_view encoding_name) {
  out_->Write(u"<?xml version=\"1.0\" encoding=\"");
  out_->Write(encoding_name);
  out_->Write(standalone ? u"\" standalone=\"yes\"?>" : u"\" standalone=\"no\"?>");
}

void TXmlWriter::WriteEndDocument() {
  if (!elements_.empty()) throw Exception(u"Internal error in xml writer.");
}

void TXmlWriter::CloseStartTag() {
  if (!start_tag_open_) return;
  out_->Write(u'>');
  start_tag_open_ = false;
}

void TXmlWriter::WriteDeclaration(std::u16string_view prefix, std::u16string_view uri) {
  out_->Write(prefix.empty() ? u" xmlns" : u" xmlns:");
  out_->Write(prefix);
  out_->Write(u"=\"");
  // The URI is escaped like any attribute value, but it is registered unescaped, since lookups
  // compare the plain text.
  WriteEscaped(uri, Scan(uri).First);
  out_->Write(u'"');
  namespaces_.Add(UnicodeString(uri), UnicodeString(prefix));
}

void TXmlWriter::WriteStartElement(std::u16string_view prefix, std::u16string_view local_name,
                                   std::u16string_view ns) {
  CloseStartTag();
  // This must precede the prefix lookup; otherwise a declaration made inside the sibling that just
  // ended could still be found.
  namespaces_.CarryOutPendingClose();
  UnicodeString used_prefix(prefix);
  // An unknown URI leaves the prefix empty, and the element then declares it as the default
  // namespace with xmlns="...". Descendants in the same namespace find that empty prefix and need
  // no declaration.
  if (used_prefix.empty() && !ns.empty()) namespaces_.TryGetValue(ns, used_prefix);
  UnicodeString name = used_prefix.empty() ? UnicodeString(local_name) : used_prefix + u":" + UnicodeString(local_name);
  out_->Write(u'<');
  out_->Write(name);
  elements_.push_back(std::move(name));
  start_tag_open_ = true;
  // The level rises before the declaration is added, so that the declaration ends with this
  // element and not with its parent.
  namespaces_.IncLevel();
  if (!ns.empty() && !namespaces_.AlreadyExists(ns, used_prefix)) WriteDeclaration(used_prefix, ns);
}

void TXmlWriter::WriteEndElement() {
  if (elements_.empty()) throw Exception(u"Internal error in xml writer.");
  namespaces_.DoDecLevel();
  if (start_tag_open_) {
    out_->Write(u" />");
    start_tag_open_ = false;
  } else {
    out_->Write(u"</");
    out_->Write(elements_.back());
    out_->Write(u'>');
  }
  elements_.pop_back();
}

// Call this while the start tag is open, as the text goes out at the current position without a
// check. A prefix already in scope for the namespace takes precedence over the one passed in.
void TXmlWriter::WriteAttributeString(std::u16string_view prefix, std::u16string_view local_name,
                                      std::u16string_view ns, std::u16string_view value) {
  if (prefix == u"xmlns") {
    WriteDeclaration(local_name, value);
    return;
  }
  out_->Write(u' ');
  if (!ns.empty()) {
    UnicodeString in_scope;
    if (!namespaces_.TryGetValue(ns, in_scope)) {
      out_->Write(u"xmlns:");
      out_->Write(prefix);
      out_->Write(u"=\"");
      WriteEscaped(ns, Scan(ns).First);
      out_->Write(u"\" ");
      namespaces_.Add(UnicodeString(ns), UnicodeString(prefix));
      in_scope = prefix;
    }
    if (!in_scope.empty()) {
      out_->Write(in_scope);
      out_->Write(u':');
    }
  } else if (!prefix.empty()) {
    out_->Write(prefix);
    out_->Write(u':');
  }
  out_->Write(local_name);
  out_->Write(u"=\"");
  WriteEscaped(value, Scan(value).First);
  out_->Write(u'"');
}

void TXmlWriter::WriteString(std::u16string_view text, bool detect_space) {
  const TScan scan = Scan(text);
  // The attribute has to go out before CloseStartTag. Text that follows other content in the
  // element finds the tag closed and gets none.
  if (detect_space && scan.PreserveSpace && start_tag_open_) WriteAttributeString(u"xml", u"space", {}, u"preserve");
  // Returning before the tag is closed lets an element without text end as " />".
  if (text.empty()) return;
  CloseStartTag();
  WriteEscaped(text, scan.First);
}

// Writes the text, escaping from the first position that needs it.
void TXmlWriter::WriteEscaped(std::u16string_view text, size_t first) {
  if (first == std::u16string_view::npos) {
    out_->Write(text);
    return;
  }
  out_->Write(text.substr(0, first));
  size_t run = first;  // start of the characters copied unchanged
  // Writes the unchanged run before position i, then the replacement, and skips the character
  // itself. For "a&b" the run is empty at i = 1, "&amp;" follows, and "b" is left for the final
  // write.
  auto replace = [&](size_t i, std::u16string_view with) {
    out_->Write(text.substr(run, i - run));
    out_->Write(with);
    run = i + 1;
  };
  for (size_t i = first; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'"': replace(i, u"&quot;"); continue;
      case u'&': replace(i, u"&amp;"); continue;
      case u'<': replace(i, u"&lt;"); continue;
      case u'>': replace(i, u"&gt;"); continue;
      default: break;
    }
    if (NeedsHexForm(c)) {
      char16_t hex[7];
      HexForm(c, hex);
      // With HexEscaping off the character is dropped.
      replace(i, HexEscaping ? std::u16string_view(hex, 7) : std::u16string_view());
    } else if (c == u'_' && HexEscaping && StartsEscapedHex(text, i) && IsHexDigit(text[i + 2]) &&
               IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4]) && IsHexDigit(text[i + 5])) {
      // Literal text _x000D_ becomes _x005F_x000D_, so a reader that decodes this form gets the
      // text back and not a carriage return.
      replace(i, u"_x005F");
      run = i;  // the underscore itself stays after the escape
    }
  }
  out_->Write(text.substr(run));
}

void TXmlWriter::WriteElementString(std::u16string_view prefix, std::u16string_view local_name,
                                    std::u16string_view ns, std::u16string_view value) {
  WriteStartElement(prefix, local_name, ns);
  if (!value.empty()) WriteString(value, false);
  WriteEndElement();
}

// The text is neither scanned nor escaped, so it must already be well-formed markup.
void TXmlWriter::WriteRaw(std::u16string_view text) {
  CloseStartTag();
  out_->Write(text);
}

}  // namespace vl::xls
