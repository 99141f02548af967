/*
 * Fills the outline tree of an HTML export and builds the text of the two navigation files from
 * it. AddPdfOutlineNodes copies the PDF's bookmarks into the tree and resolves each to a page.
 * NavigationFileText then turns the root's direct children into thumbnails or links, and
 * IndexFileText sets that list beside the first entry's page in a frameset. Both return text and
 * leave the storing to the caller; they have to be given the same THtmlNaming, or the frames and
 * links name different files.
 */
#include "HTMLOutlines.h"

#include "HTMLTextUtils.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Outline.h"
#include "pdf/interactive/PDF.ActionHandler.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_SystemUtils.h"

namespace vl {

namespace {

// The texts are joined by line feeds and open with a byte-order mark.
std::string JoinLines(const std::vector<std::string>& ALines) {
  // These three bytes are the mark in UTF-8, in agreement with the charset that ContentTypeLine
  // declares.
  std::string text = "\xEF\xBB\xBF";
  for (size_t i = 0; i < ALines.size(); ++i) {
    if (i > 0) text += "\n";
    text += ALines[i];
  }
  return text;
}

// Splits the header at CR LF so that JoinLines can end its lines like the others. "a\r\nb" gives
// "a" with start going to 3, then "b" with end at 4 and start at 6, which ends the loop. A closing
// CR LF adds no blank line, and an empty header adds nothing.
void AddHeaderLines(std::vector<std::string>& ALines, const std::string& AHeader) {
  size_t start = 0;
  while (start < AHeader.size()) {
    size_t end = AHeader.find("\r\n", start);
    if (end == std::string::npos) end = AHeader.size();
    ALines.push_back(AHeader.substr(start, end - start));
    start = end + 2;
  }
}

std::string ContentTypeLine(const THtmlNaming& ANaming) {
  return "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\"" + ANaming.ShortEndTag + ">";
}

int32_t PdfNodePage(TPdfOutlineNode& APdfNode, TPdfActionHandler& AHandler) {
  TPdfDictionary* dictionary = APdfNode.GetDictionary();
  if (!dictionary) return -1;
  int32_t page = -1;
  if (TPdfBaseObject* dest = dictionary->Lookup(u"Dest")) {
    TPdfDestination destination;
    AHandler.ParseDestination(destination, dest);
    page = destination.PageNo;
  }
  // A destination of the bookmark itself wins; its action is looked at only when that gave no
  // page.
  if (page != -1) return page;
  if (TPdfBaseObject* actionObject = dictionary->Lookup(u"A")) {
    const std::unique_ptr<TPdfCustomAction> action = AHandler.ParseActionObject(actionObject);
    // The type is tested before the unchecked cast, since only a go-to action is read as a
    // destination here. Other actions leave the page at -1.
    if (action && action->FActionType == TPdfActionType::atGoTo)
      page = static_cast<TPdfCustomDestinationAction&>(*action).FDestination.PageNo;
  }
  return page;
}

}  // namespace

// Nodes are held by pointer, so the returned reference stays valid while later calls grow the
// list. AddPdfOutlineNodes relies on this when it keeps a node as the parent of its children.
THTMLOutlineNode& THTMLOutlineNode::Add(const UnicodeString& ACaption, int32_t APageNo) {
  FList.push_back(std::make_unique<THTMLOutlineNode>());
  FList.back()->Caption = ACaption;
  FList.back()->PageNo = APageNo;
  return *FList.back();
}

// Base "book", extension ".html" and page 3 give "book_Page_3.html"; the number is not padded.
std::string THtmlNaming::PageFile(int32_t APageNo) const {
  return StringToUTF8(Base) + "_Page_" + std::to_string(APageNo) + StringToUTF8(Extension);
}

void AddPdfOutlineNodes(THTMLOutlineNode& ANode, TPdfOutlineNode& APdfNode, TPdfActionHandler& AHandler,
                        int32_t ADepth) {
  if (ADepth > MaxOutlineDepth) return;
  THTMLOutlineNode* parent = &ANode;
  // The root at depth 0 gets no entry, so its children land directly in ANode. A bookmark without
  // a title gets none either, and its children move up to the nearest titled ancestor.
  const UnicodeString title = ADepth == 0 ? UnicodeString() : APdfNode.GetTitle();
  if (!title.empty()) parent = &ANode.Add(title, PdfNodePage(APdfNode, AHandler));
  for (TPdfOutlineNode* child = APdfNode.GetFirstNode(); child; child = child->GetNextNode())
    AddPdfOutlineNodes(*parent, *child, AHandler, ADepth + 1);
}

std::string NavigationFileText(const THTMLOutlineNode& ARoot, const UnicodeString& ATitle, THtmlOutlineMode AMode,
                               const THtmlNaming& ANaming, const std::vector<UnicodeString>& AThumbs) {
  const std::string& E = ANaming.ShortEndTag;
  std::vector<std::string> lines;
  AddHeaderLines(lines, ANaming.Header);
  lines.insert(lines.end(), {"<head>", "<title>" + HtmlEncode(ATitle) + "</title>", ContentTypeLine(ANaming),
                             "</head>", "<body>", "<font face=\"Arial\">"});
  if (AMode == THtmlOutlineMode::omThumbs) {
    for (int32_t i = 0; i < ARoot.Count(); ++i) {
      const THTMLOutlineNode& node = ARoot.GetChildNode(i);
      const std::string caption = HtmlEncode(node.Caption);
      // There may be fewer thumbnails than entries; such an entry keeps its link and caption, with
      // no image name after "Images/".
      const std::string thumb = static_cast<size_t>(i) < AThumbs.size() ? StringToUTF8(AThumbs[static_cast<size_t>(i)]) : "";
      lines.push_back("<p style=\"text-align:center\"><a href=\"" + ANaming.PageFile(node.PageNo) +
                      "\" target=\"navright\"><img src=\"Images/" + thumb + "\" align=\"bottom\" border=\"1\" alt=\"" +
                      caption + "\"" + E + "><br " + E + ">" + caption + "</a></p>");
    }
  } else {
    lines.push_back("<ul>");
    for (int32_t i = 0; i < ARoot.Count(); ++i) {
      const THTMLOutlineNode& node = ARoot.GetChildNode(i);
      // "navright" is the name IndexFileText gives the page frame; the two must stay equal for a
      // click to change the page there.
      lines.push_back("<li><a href=\"" + ANaming.PageFile(node.PageNo) + "\" target=\"navright\">" +
                      HtmlEncode(node.Caption) + "</a><br " + E + "></li>");
    }
    lines.push_back("</ul>");
  }
  lines.insert(lines.end(), {"</font>", "</body>", "</html>"});
  return JoinLines(lines);
}

std::string IndexFileText(const THTMLOutlineNode& ARoot, const THtmlIndexInfo& AInfo, const THtmlNaming& ANaming) {
  const std::string& E = ANaming.ShortEndTag;
  std::vector<std::string> lines;
  AddHeaderLines(lines, ANaming.Header);
  // The content is inserted as it comes, so texts from the PDF are encoded by the lines that call
  // this.
  auto meta = [&E](const std::string& AName, const std::string& AContent) {
    return "<meta name=\"" + AName + "\" content=\"" + AContent + "\"" + E + ">";
  };
  lines.insert(lines.end(),
               {"<head>", "<title>" + HtmlEncode(AInfo.Title) + "</title>", ContentTypeLine(ANaming),
                meta("generator", "Vellicor V" + StringToUTF8(GetBuildInfo(UnicodeString()))),
                meta("author", HtmlEncode(AInfo.Author)), meta("subject", HtmlEncode(AInfo.Subject)),
                meta("keywords", HtmlEncode(AInfo.Keywords)), meta("date", AInfo.Date), "</head>",
                "<frameset border=\"3\" framespacing=\"2\" frameborder=\"yes\" cols=\"150,*\">",
                "  <frame name=\"navleft\" src=\"" + StringToUTF8(ANaming.Base) + "_Outlines" +
                    StringToUTF8(ANaming.Extension) + "\" target=\"navright\"" + E + ">"});
  // An empty outline has no child 0 to read, so the frameset is then written without a page frame.
  if (ARoot.Count() > 0)
    lines.push_back("  <frame name=\"navright\" src=\"" + ANaming.PageFile(ARoot.GetChildNode(0).PageNo) + "\"" + E +
                    ">");
  lines.insert(lines.end(), {"</frameset>", "</html>"});
  return JoinLines(lines);
}

}  // namespace vl
