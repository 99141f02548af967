#pragma once
// The navigation of an HTML export: one entry per written page, or the PDF's bookmarks, written as
// a list of links or of thumbnails ("_Outlines") with a frameset index ("_Index").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HTMLTypes.h"
#include "platform/KV_Strings.h"

namespace vl {

class TPdfOutlineNode;
class TPdfActionHandler;

class THTMLOutlineNode {
 public:
  void Clear() { FList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  THTMLOutlineNode& GetChildNode(int32_t AIndex) const { return *FList[static_cast<size_t>(AIndex)]; }
  THTMLOutlineNode& Add(const UnicodeString& ACaption, int32_t APageNo);

  UnicodeString Caption;
  int32_t PageNo = -1;  // 1-based; -1 when a bookmark names no page

 private:
  std::vector<std::unique_ptr<THTMLOutlineNode>> FList;
};

// How the navigation files name the pages and end their empty elements.
struct THtmlNaming {
  UnicodeString Base;          // the document's base name
  UnicodeString Extension;     // ".html" or ".xhtml"
  std::string ShortEndTag;     // "" or "/"
  std::string Header;          // the page header text, lines separated by CR LF
  std::string PageFile(int32_t APageNo) const;
};

// The document information the index file shows.
struct THtmlIndexInfo {
  UnicodeString Title, Author, Subject, Keywords;
  std::string Date;  // "YYYY-MM-DD HH:MM:SS"
};

// The outline below the PDF's root node, its nodes resolved to pages.
void AddPdfOutlineNodes(THTMLOutlineNode& ANode, TPdfOutlineNode& APdfNode, TPdfActionHandler& AHandler,
                        int32_t ADepth = 0);

// The text of the navigation file: list mode for omSimple and omPDF, thumbnails for omThumbs, whose
// image files are AThumbs[i] for the i-th entry.
std::string NavigationFileText(const THTMLOutlineNode& ARoot, const UnicodeString& ATitle, THtmlOutlineMode AMode,
                               const THtmlNaming& ANaming, const std::vector<UnicodeString>& AThumbs);
std::string IndexFileText(const THTMLOutlineNode& ARoot, const THtmlIndexInfo& AInfo, const THtmlNaming& ANaming);

}  // namespace vl
