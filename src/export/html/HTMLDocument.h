#pragma once
// A small HTML document model (document type, head with title, meta entries, scripts and a style
// sheet, and a body tree of elements) and the writer that serialises it. The pages of the export
// are written directly; the canvas script can put itself into such a document.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Strings.h"

namespace vl::hdm {

enum class THTMLDocType : uint8_t {
  dtHTML401Strict, dtHTML401Transitional, dtHTML401FrameSet, dtXHTML10Strict, dtXHTML10Transitional,
  dtXHTML10FrameSet, dtXHTML11, dtHTML5
};
// The encodings a document is written in: UTF-8 (code page 65001) and ISO-8859-1 (28591).
enum class THTMLEncoding : uint8_t { heUTF8, heLatin1 };

class THTMLAttributes {
 public:
  explicit THTMLAttributes(bool AForCSS) : FForCSS(AForCSS) {}
  void Add(const UnicodeString& AName, const UnicodeString& AValue) { FAttributes.emplace_back(AName, AValue); }
  // An empty value removes the name; names are compared without regard to case.
  void SetAttribute(const UnicodeString& AName, const UnicodeString& AValue);
  UnicodeString GetAttribute(const UnicodeString& AName) const;
  void Clear() { FAttributes.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FAttributes.size()); }
  UnicodeString AsString() const;

 private:
  std::vector<std::pair<UnicodeString, UnicodeString>> FAttributes;
  bool FForCSS;
};

class TCustomHTMLElement;

class THTMLElementList {
 public:
  TCustomHTMLElement& Add(const UnicodeString& ATag, bool AIsShortTag);
  int32_t Add(std::unique_ptr<TCustomHTMLElement> AElement);
  void AddComment(const UnicodeString& AText);
  TCustomHTMLElement& GetItem(int32_t AIndex) const { return *FList.at(static_cast<size_t>(AIndex)); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }

 private:
  std::vector<std::unique_ptr<TCustomHTMLElement>> FList;
};

class TCustomHTMLElement {
 public:
  TCustomHTMLElement(UnicodeString ATag, bool AIsShortTag) : FTag(std::move(ATag)), FIsShortTag(AIsShortTag) {}
  virtual ~TCustomHTMLElement() = default;
  THTMLAttributes& Attributes();
  THTMLElementList& Items();
  virtual UnicodeString GetAsString() const;

  UnicodeString FTag;
  bool FIsShortTag;
  UnicodeString FContent;  // written as it is, after the children

 private:
  std::unique_ptr<THTMLAttributes> FAttributes;
  std::unique_ptr<THTMLElementList> FItems;
};

class THTMLComment : public TCustomHTMLElement {
 public:
  explicit THTMLComment(UnicodeString AComment) : TCustomHTMLElement(u"", false), FComment(std::move(AComment)) {}
  UnicodeString GetAsString() const override;
  UnicodeString FComment;
};

class THTMLBody : public TCustomHTMLElement {
 public:
  THTMLBody() : TCustomHTMLElement(u"body", false) {}
};

struct THTMLStyle {
  UnicodeString FSelector;
  THTMLAttributes FAttributes{true};
};

// The head's style sheet; its font styles are kept by a key of font, size and colour.
class THTMLStyles {
 public:
  THTMLStyle& Add();
  THTMLStyle& Add(const UnicodeString& ASelector);
  // Raises for a key recorded already.
  THTMLStyle& AddFontStyle(const UnicodeString& AFont, TColor AColor, float ASize);
  THTMLStyle* FindFontStyle(const UnicodeString& AFont, TColor AColor, float ASize) const;
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  UnicodeString AsString() const;

  UnicodeString FPrefix = u"t";

 private:
  std::vector<std::unique_ptr<THTMLStyle>> FList;
  std::map<std::string, THTMLStyle*> FFontList;
};

struct THTMLHeader {
  UnicodeString FTitle;
  std::vector<std::pair<UnicodeString, UnicodeString>> FMeta;
  std::vector<UnicodeString> FScripts;
  THTMLStyles FStyles;
  void Clear();
};

class THTMLDocument {
 public:
  void Clear();
  void SaveToStream(TStream& AStream);
  void SaveToFile(const UnicodeString& AFileName);

  THTMLDocType FDocType = THTMLDocType::dtHTML401Transitional;
  THTMLHeader FHeader;
  THTMLBody FBody;
  THTMLEncoding FEncoding = THTMLEncoding::heUTF8;
};

// The text's bytes in the encoding; nothing for an empty text, no byte-order mark.
void WriteHtmlStr(const UnicodeString& AText, TStream& AStream, THTMLEncoding AEncoding);
UnicodeString HtmlEncode(const UnicodeString& AText);
UnicodeString HTMLDocTypeToStr(THTMLDocType AType);
UnicodeString ColorToHtml(TColor AColor);
UnicodeString SingleToHTML(float AValue);

}  // namespace vl::hdm
