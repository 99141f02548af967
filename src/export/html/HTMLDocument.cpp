/*
 * Holds an HTML document in memory and writes it out as text. Callers fill the head and add
 * elements to the body; SaveToStream then goes through the document from its type to the closing
 * tag, with every piece passing WriteHtmlStr in the chosen encoding. Elements turn themselves into
 * text by recursion over their children. Attribute values, the title and comments are escaped on
 * the way out, whereas scripts and element content are written as they stand.
 */
#include "HTMLDocument.h"

#include <charconv>
#include <stdexcept>

#include "HTMLTextUtils.h"
#include "export/pipeline/Output.Markup.h"

namespace vl::hdm {

namespace {

// Only A to Z are folded, which is enough for the names of HTML and CSS; other letters must match
// exactly.
bool SameName(const UnicodeString& A, const UnicodeString& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

UnicodeString TrimmedText(const UnicodeString& AText) {
  const size_t first = AText.find_first_not_of(u" \r\n");
  if (first == UnicodeString::npos) return {};
  return AText.substr(first, AText.find_last_not_of(u" \r\n") - first + 1);
}

// The size is rounded to two decimals, so 12 and 12.001 are the same style, and only the low 24
// bits of the colour count. The longest float needs 43 characters here, so the buffer is large
// enough.
std::string FontKey(const UnicodeString& AFont, TColor AColor, float ASize) {
  char size[64];
  const auto end = std::to_chars(size, size + sizeof size, static_cast<double>(ASize), std::chars_format::fixed, 2).ptr;
  return StringToUTF8(AFont) + std::string(size, end) + std::to_string(AColor & 0xFFFFFF);
}

// Relies on the XHTML types standing side by side in the enumeration.
bool IsXhtml(THTMLDocType AType) { return AType >= THTMLDocType::dtXHTML10Strict && AType <= THTMLDocType::dtXHTML11; }

}  // namespace

// Changes the first entry of the name only; Add does not look for duplicates, so later ones stay.
void THTMLAttributes::SetAttribute(const UnicodeString& AName, const UnicodeString& AValue) {
  for (auto entry = FAttributes.begin(); entry != FAttributes.end(); ++entry)
    if (SameName(entry->first, AName)) {
      if (AValue.empty())
        FAttributes.erase(entry);
      else
        entry->second = AValue;
      return;
    }
  if (!AValue.empty()) Add(AName, AValue);
}

UnicodeString THTMLAttributes::GetAttribute(const UnicodeString& AName) const {
  for (const auto& entry : FAttributes)
    if (SameName(entry.first, AName)) return entry.second;
  return {};
}

UnicodeString THTMLAttributes::AsString() const {
  UnicodeString text;
  for (const auto& entry : FAttributes)
    text += FForCSS ? u" " + entry.first + u":" + HtmlEncode(entry.second) + u";\r\n"
                    : u" " + entry.first + u"=\"" + HtmlEncode(entry.second) + u"\"";
  // The trimming takes off the first space and, in CSS, the last line break.
  return TrimmedText(text);
}

// The elements are held by pointer, so the reference outlives later additions and ends with Clear.
TCustomHTMLElement& THTMLElementList::Add(const UnicodeString& ATag, bool AIsShortTag) {
  FList.push_back(std::make_unique<TCustomHTMLElement>(ATag, AIsShortTag));
  return *FList.back();
}

int32_t THTMLElementList::Add(std::unique_ptr<TCustomHTMLElement> AElement) {
  FList.push_back(std::move(AElement));
  return Count() - 1;
}

void THTMLElementList::AddComment(const UnicodeString& AText) { Add(std::make_unique<THTMLComment>(AText)); }

THTMLAttributes& TCustomHTMLElement::Attributes() {
  if (!FAttributes) FAttributes = std::make_unique<THTMLAttributes>(false);
  return *FAttributes;
}

THTMLElementList& TCustomHTMLElement::Items() {
  if (!FItems) FItems = std::make_unique<THTMLElementList>();
  return *FItems;
}

UnicodeString TCustomHTMLElement::GetAsString() const {
  const UnicodeString attributes = FAttributes ? u" " + FAttributes->AsString() : UnicodeString();
  if (FIsShortTag) return u"<" + FTag + attributes + u"/>\r\n";
  UnicodeString children;
  if (FItems)
    for (int32_t i = 0; i < FItems->Count(); ++i) children += FItems->GetItem(i).GetAsString();
  // Only an element with content goes without a line break after its end tag, which would count as
  // white space in running text.
  if (!FContent.empty()) return u"<" + FTag + attributes + u">" + children + FContent + u"</" + FTag + u">";
  return u"<" + FTag + attributes + u">" + children + u"</" + FTag + u">\r\n";
}

UnicodeString THTMLComment::GetAsString() const { return u"<!-- " + HtmlEncode(FComment) + u" -->\r\n"; }

// The number counts all styles, named ones too: with two in the list the next is t3 under the
// default prefix.
THTMLStyle& THTMLStyles::Add() { return Add(FPrefix + UTF8ToString(std::to_string(FList.size() + 1))); }

THTMLStyle& THTMLStyles::Add(const UnicodeString& ASelector) {
  FList.push_back(std::make_unique<THTMLStyle>());
  FList.back()->FSelector = ASelector;
  return *FList.back();
}

// Look the style up with FindFontStyle first. The key is checked before anything is added, so a
// refused call leaves the sheet unchanged.
THTMLStyle& THTMLStyles::AddFontStyle(const UnicodeString& AFont, TColor AColor, float ASize) {
  const std::string key = FontKey(AFont, AColor, ASize);
  if (FFontList.count(key)) throw std::invalid_argument("duplicate font style");
  THTMLStyle& style = Add(u"ft" + UTF8ToString(std::to_string(FFontList.size() + 1)));
  style.FAttributes.Add(u"font-family", AFont);
  style.FAttributes.Add(u"font-size", SingleToHTML(ASize));
  style.FAttributes.Add(u"color", ColorToHtml(AColor));
  // The map only points to the style, which FList owns at a fixed address.
  FFontList[key] = &style;
  return style;
}

THTMLStyle* THTMLStyles::FindFontStyle(const UnicodeString& AFont, TColor AColor, float ASize) const {
  const auto found = FFontList.find(FontKey(AFont, AColor, ASize));
  return found == FFontList.end() ? nullptr : found->second;
}

// Both go together, since the map would otherwise keep pointers to deleted styles.
void THTMLStyles::Clear() {
  FList.clear();
  FFontList.clear();
}

UnicodeString THTMLStyles::AsString() const {
  UnicodeString text;
  // A style applies to the element whose id is its selector, not to a class.
  for (const auto& style : FList) text += u"#" + style->FSelector + u" {\r\n" + style->FAttributes.AsString() + u"\r\n}\r\n";
  return text;
}

void THTMLHeader::Clear() {
  FTitle.clear();
  FMeta.clear();
  FScripts.clear();
  FStyles.Clear();
}

void THTMLDocument::Clear() {
  FHeader.Clear();
  FBody.Items().Clear();
}

void THTMLDocument::SaveToStream(TStream& AStream) {
  // XHTML is XML, where an empty tag such as meta has to be closed.
  const UnicodeString E = IsXhtml(FDocType) ? u"/" : u"";
  auto write = [&AStream, this](const UnicodeString& AText) { WriteHtmlStr(AText, AStream, FEncoding); };
  write(HTMLDocTypeToStr(FDocType) + u"\r\n");
  write(u"<head>\r\n");
  const UnicodeString charset = FEncoding == THTMLEncoding::heUTF8 ? u"UTF-8" : u"ISO-8859-1";
  if (FDocType == THTMLDocType::dtHTML5) {
    write(u"<meta charset=\"" + charset + u"\"" + E + u">\r\n");
  } else {
    FHeader.FMeta.emplace_back(u"charset", charset);
    write(u"<meta http-equiv=\"content-type\" content=\"text/html; charset=" + charset + u"\"" + E + u">\r\n");
  }
  for (const auto& meta : FHeader.FMeta)
    write(u"<meta name=\"" + meta.first + u"\" content=\"" + HtmlEncode(meta.second) + u"\"" + E + u">\r\n");
  if (!FHeader.FTitle.empty()) write(u"<title>" + HtmlEncode(FHeader.FTitle) + u"</title>\r\n");
  // Scripts are not escaped: a browser does not decode entities in a script of an HTML page, so an
  // escaped && would break the code.
  for (const UnicodeString& script : FHeader.FScripts)
    write(u"<script type=\"application/javascript\">\r\n" + script + u"</script>\r\n");
  write(u"<style type=\"text/css\">\r\n" + FHeader.FStyles.AsString() + u"</style>\r\n");
  write(u"</head>\r\n");
  write(FBody.GetAsString());
  write(u"</html>");
}

void THTMLDocument::SaveToFile(const UnicodeString& AFileName) {
  TFileStream file(AFileName, TFileMode::fmCreate);
  SaveToStream(file);
}

void WriteHtmlStr(const UnicodeString& AText, TStream& AStream, THTMLEncoding AEncoding) {
  if (AText.empty()) return;
  if (AEncoding == THTMLEncoding::heUTF8) {
    AStream.WriteString(StringToUTF8(AText));
    return;
  }
  std::string bytes;
  // The first 256 code units are the Latin-1 bytes: 0xE9 stays one byte, 0x20AC becomes a question
  // mark, and a surrogate pair becomes two.
  for (char16_t c : AText) bytes += static_cast<char>(c < 0x100 ? c : u'?');
  AStream.WriteString(bytes);
}

// Escaped character by character; the bytes equal those of the pages' escaper.
UnicodeString HtmlEncode(const UnicodeString& AText) { return UTF8ToString(MarkupEncode(AText, true)); }

UnicodeString HTMLDocTypeToStr(THTMLDocType AType) {
  struct TDocType {
    const char16_t* Public;
    const char16_t* System;
  };
  static const TDocType types[] = {
      {u"-//W3C//DTD HTML 4.01//EN", u"http://www.w3.org/TR/html4/strict.dtd"},
      {u"-//W3C//DTD HTML 4.01 Transitional//EN", u"http://www.w3.org/TR/html4/loose.dtd"},
      {u"-//W3C//DTD HTML 4.01 Frameset//EN", u"http://www.w3.org/TR/html4/frameset.dtd"},
      {u"-//W3C//DTD XHTML 1.0 Strict//EN", u"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"},
      {u"-//W3C//DTD XHTML 1.0 Transitional//EN", u"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd"},
      {u"-//W3C//DTD XHTML 1.0 Frameset//EN", u"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd"},
      {u"-//W3C//DTD XHTML 1.1//EN", u"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd"}};
  // HTML 5 has no row in the table, whose rows follow the enumeration, so it has to leave before
  // the lookup.
  if (AType == THTMLDocType::dtHTML5) return u"<!DOCTYPE html>";
  const TDocType& type = types[static_cast<size_t>(AType)];
  if (!IsXhtml(AType))
    return UnicodeString(u"<!DOCTYPE HTML PUBLIC \"") + type.Public + u"\" \"" + type.System + u"\"> ";
  return UnicodeString(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html PUBLIC \"") + type.Public +
         u"\" \"" + type.System + u"\">\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\" ";
}

// The qualifier picks the function of the outer namespace; the bare name would find this one.
UnicodeString ColorToHtml(TColor AColor) { return UTF8ToString(vl::ColorToHtml(AColor)); }

UnicodeString SingleToHTML(float AValue) { return UTF8ToString(DoubleToHTML(AValue)); }

}  // namespace vl::hdm
