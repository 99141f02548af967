/*
 * Reads document properties from three kinds of Office file into one TMSDocInfo.
 * GetMSOfficePageCount picks the reader by the kind of file and passes on only the page count. The
 * compound file reader takes its values from property streams, while the two XML readers share the
 * small helpers that find elements by local name and namespace. The helpers lean on pugixml's null
 * handles: a missing element yields an empty node, which can be searched again without a check.
 */
#include "MSDocProperties.h"

#include <pugixml.hpp>

#include <cstring>
#include <sys/stat.h>

#include "office/ElCompoundFile.h"
#include "office/PropertySets.h"
#include "platform/KV_SystemUtils.h"
#include "platform/KV_Zip.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr const char* kOfficeNamespace = "urn:schemas-microsoft-com:office:office";
constexpr const char* kCorePropertiesNamespace = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char* kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";

bool IsRegularFile(const UnicodeString& AFileName) {
  struct stat info;
  // stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
  // path does not.
  return stat(StringToUTF8(AFileName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// No stored workbook is read yet, so its sheets are not known.
int32_t WorkbookSheetCount(const UnicodeString&) { return -1; }

// The tag name without its prefix: "dc:title" gives "title", and a name without a colon is
// returned whole. The pointer lies inside the node's name, so it is good only while the document
// lives.
const char* LocalName(const pugi::xml_node& ANode) {
  const char* name = ANode.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// The namespace of the element's prefix, looked up on it and its ancestors.
std::string NamespaceOf(const pugi::xml_node& ANode) {
  const std::string name = ANode.name();
  const size_t colon = name.find(':');
  // For "dc:title" this is "xmlns:dc"; an element without a prefix looks for the default
  // declaration "xmlns".
  const std::string attribute = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
  // Walking upwards makes the nearest declaration win, as XML scoping asks.
  for (pugi::xml_node node = ANode; node; node = node.parent())
    if (pugi::xml_attribute declared = node.attribute(attribute.c_str())) return declared.value();
  return {};
}

// Compares local names, so a file may use whatever prefix it likes. Without ANamespace an element
// of any namespace matches; with it, the prefix must resolve to that namespace.
pugi::xml_node ChildNamed(const pugi::xml_node& AParent, const char* ALocalName, const char* ANamespace = nullptr) {
  for (pugi::xml_node child : AParent.children())
    if (child.type() == pugi::node_element && std::strcmp(LocalName(child), ALocalName) == 0 &&
        (!ANamespace || NamespaceOf(child) == ANamespace))
      return child;
  return {};
}

// The element's value when it holds text; empty otherwise.
bool TextOf(const pugi::xml_node& AElement, UnicodeString& AValue) {
  const pugi::xml_node text = AElement.first_child();
  // On false AValue keeps what it held, so callers start from a cleared field. An element such as
  // <Title/> has no child and ends here.
  if (!AElement || !text || (text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata)) return false;
  AValue = UTF8ToString(text.value());
  return true;
}

// The value -1 stands for a missing element, an element without text and a text that is no number.
int32_t NumberOf(const pugi::xml_node& AElement) {
  UnicodeString text;
  return TextOf(AElement, text) ? StrToIntDef(Trim(text), -1) : -1;
}

bool LoadXml(pugi::xml_document& ADocument, const std::string& ABytes) {
  // load_buffer works on its own copy, so callers may pass a temporary string. The result turns
  // into true only when the whole text was parsed.
  return ADocument.load_buffer(ABytes.data(), ABytes.size());
}

// An absent protection, 0, gives an empty text. A value outside the listed ones, including the -1
// of an unreadable number, gets the "not available" text.
UnicodeString DocSecurityText(int32_t AValue) {
  switch (AValue) {
    case 0: return {};
    case 1: return TranslateText(u"<Kennwortschutz>");
    case 2:
    case 4: return TranslateText(u"<Schreibgeschützt>");
    case 8: return TranslateText(u"<Anmerkungen gesperrt>");
    default: return TranslateText(u"<nicht verfügbar>");
  }
}

void ReadAppProperties(const pugi::xml_node& ARoot, TMSDocInfo& AInfo) {
  AInfo.PageCount = NumberOf(ChildNamed(ARoot, "Pages"));
  // Slides are asked only when there is no usable "Pages" value; a page count of 0 is kept and
  // ends the search.
  if (AInfo.PageCount == -1) AInfo.PageCount = NumberOf(ChildNamed(ARoot, "Slides"));
  if (AInfo.PageCount == -1)
    for (pugi::xml_node vector : ChildNamed(ARoot, "HeadingPairs").children())
      if (std::strcmp(vector.name(), "vt:vector") == 0 && vector.attribute("size")) {
        AInfo.PageCount = vector.attribute("size").as_int(-1);
        break;
      }
  TextOf(ChildNamed(ARoot, "Application"), AInfo.Application);
  TextOf(ChildNamed(ARoot, "AppVersion"), AInfo.AppVersion);
  // The element is tested first, so a file without it leaves Security empty instead of showing the
  // "not available" text.
  if (pugi::xml_node security = ChildNamed(ARoot, "DocSecurity")) AInfo.Security = DocSecurityText(NumberOf(security));
}

}  // namespace

int32_t GetMSOfficePageCount(const UnicodeString& AFileName) {
  TMSDocInfo info;
  // The readers catch their own exceptions; this catch turns one raised by the tests of the file
  // kind into -1 as well.
  try {
    bool read = false;
    if (IsADocFile(AFileName))
      read = GetMSDocInfo(AFileName, info);
    else if (IsAOfficeOpenXMLFile(AFileName))
      read = GetMSOpenXMLInfo(AFileName, info);
    else if (IsAOffice2003XMLFile(AFileName))
      read = GetMSXML2003Info(AFileName, info);
    return read ? info.PageCount : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

// Clears just the page count at the start; the other fields keep the caller's values when no
// summary stream is read.
bool GetMSDocInfo(const UnicodeString& AFileName, TMSDocInfo& AInfo) {
  AInfo.PageCount = 0;
  bool result = false;
  if (!IsRegularFile(AFileName)) return false;
  try {
    TElCompoundFileStorage storage;
    storage.Open(AFileName, true);
    TElCompoundFileStorageEntry* root = storage.GetRootEntry();
    if (TElCompoundFileStreamEntry* stream = root->GetStream(u"\u0005SummaryInformation")) {
      TSummaryInformation summary;
      if (summary.LoadFromStream(stream->GetStream())) {
        AInfo.Title = summary.Title;
        AInfo.Author = summary.Author;
        AInfo.Application = summary.NameOfCreatingApp;
        AInfo.PageCount = summary.NumberOfPages;
      }
      AInfo.AppVersion.clear();
      AInfo.Security.clear();
      result = true;
    }
    // A count of 0 means that the summary gave no pages, as happens for presentations; the slide
    // count of the second stream is taken instead.
    if (AInfo.PageCount == 0)
      if (TElCompoundFileStreamEntry* stream = root->GetStream(u"\u0005DocumentSummaryInformation")) {
        TDocSummaryInfo summary;
        if (summary.LoadFromStream(stream->GetStream())) AInfo.PageCount = summary.SlideCount;
        result = true;
      }
    storage.Close();
    const size_t dot = AFileName.rfind(u'.');
    // The comparison ignores letter case, so ".XLS" counts too.
    if (AInfo.PageCount == 0 && dot != UnicodeString::npos && SameText(AFileName.substr(dot), u".xls")) {
      AInfo.PageCount = WorkbookSheetCount(AFileName);
      result = true;
    }
  } catch (const std::exception&) {
  }
  // An exception after the first stream was read does not take the success back: result stays true
  // and the fields filled so far are kept.
  return result;
}

bool GetMSXML2003Info(const UnicodeString& AFileName, TMSDocInfo& AInfo) {
  AInfo = {};
  AInfo.PageCount = -1;
  try {
    pugi::xml_document document;
    // Any failure from here on answers false, with the record cleared by the two lines above.
    if (!LoadXml(document, ReadFileBytes(AFileName))) return false;
    const pugi::xml_node properties = ChildNamed(document.document_element(), "DocumentProperties", kOfficeNamespace);
    if (!properties) return false;
    TextOf(ChildNamed(properties, "Title"), AInfo.Title);
    TextOf(ChildNamed(properties, "Author"), AInfo.Author);
    AInfo.PageCount = NumberOf(ChildNamed(properties, "Pages"));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool GetMSOpenXMLInfo(const UnicodeString& AFileName, TMSDocInfo& AInfo) {
  AInfo = {};
  AInfo.PageCount = -1;
  try {
    TZippyReader package;
    package.Open(new TFileStream(AFileName, TFileMode::fmOpenRead), true);
    pugi::xml_document document;
    // This part is optional: without it the page count stays -1 and the reader goes on to the
    // title and author.
    if (package.FileExists(u"docProps/app.xml") && LoadXml(document, package.GetFile(u"docProps/app.xml")->ReadAll()))
      ReadAppProperties(document.document_element(), AInfo);
    if (!package.FileExists(u"docProps/core.xml")) return false;
    pugi::xml_document core;
    if (!LoadXml(core, package.GetFile(u"docProps/core.xml")->ReadAll())) return false;
    // Searched from the document node, not from its root element, because coreProperties is itself
    // the root. If it is missing, both lookups below find nothing and the answer is still true.
    const pugi::xml_node properties = ChildNamed(core, "coreProperties", kCorePropertiesNamespace);
    TextOf(ChildNamed(properties, "title", kDublinCoreNamespace), AInfo.Title);
    TextOf(ChildNamed(properties, "creator", kDublinCoreNamespace), AInfo.Author);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vl
