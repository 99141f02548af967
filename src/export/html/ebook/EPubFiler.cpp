/*
 * Writes a book as an EPUB 2 package and reads one back. Saving puts the fixed parts into the ZIP
 * first, then the package document and the NCX contents built from the book in memory, and last
 * the resource files copied from disk. Loading goes the other way: it extracts everything into the
 * document's temporary folder, follows container.xml to the package document, and rebuilds
 * metadata, resources and pages from it. Ids tie the parts together, since the spine names pages
 * by the ids that the manifest gives their resources.
 */
#include "EPubFiler.h"

#include <pugixml.hpp>

#include <map>

#include "export/pipeline/Output.Markup.h"
#include "platform/KV_Classes.h"
#include "platform/TranslateFmtStr.h"
#include "word/ZIPPackage.h"

namespace vl {

namespace {

// Announced in container.xml; it has to agree with the folder and name under which SaveToFile
// stores the package document.
constexpr char kRootPath[] = "OEBPS/content.opf";

// Joins with CRLF and puts none at the end, which is why the code that appends to the result
// starts its pieces with a line break.
std::string Lines(std::initializer_list<std::string> ALines) {
  std::string text;
  for (const std::string& line : ALines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

void WriteText(TZIPPackage& APackage, const UnicodeString& AFolder, const UnicodeString& AName, const std::string& AText,
               bool ACompress = true) {
  TMemoryStream stream(AText);
  if (ACompress)
    APackage.Write(AFolder, AName, stream);
  else
    APackage.WriteUncompressed(AFolder, AName, stream);
}

UnicodeString EPubFileName(const UnicodeString& AFile) { return AFile.substr(AFile.find_last_of(u'/') + 1); }

// Relative to the package document, which lies in OEBPS: the folder "images" and the file
// "/tmp/a.png" give "images/a.png". WriteAllResources has to store the file under the same path.
std::string Href(const TEBookResource& AResource) {
  UnicodeString href = EPubFileName(AResource.FFileName);
  if (!AResource.FFolder.empty()) href = AResource.FFolder + u"/" + href;
  return TEPubFiler::EncodeText(href);
}

// navPoints that open the same file share the play order of the first of them, as the NCX
// format asks; the ids keep counting.
void NavPoints(const TEBookTOCNode& ANode, int32_t& ACounter, std::map<const TEBookResource*, int32_t>& AOrders,
               int32_t& AOrder, std::string& AText) {
  for (int32_t i = 0; i < ANode.Count(); ++i) {
    const TEBookTOCNode& child = ANode.GetChild(i);
    // Taken before the recursion, so a parent is numbered ahead of its children and the ids follow
    // reading order.
    const int32_t id = ACounter++;
    // Entries that open files A, B and A get the ids 1, 2, 3 and the play orders 1, 2, 1. Entries
    // without a destination share the null key, and with it one order.
    auto known = AOrders.find(child.FDestination);
    if (known == AOrders.end()) known = AOrders.emplace(child.FDestination, AOrder++).first;
    AText += "\r\n <navPoint id=\"navPoint-" + std::to_string(id) + "\" playOrder=\"" + std::to_string(known->second) +
             "\">\r\n<navLabel>\r\n<text>" + TEPubFiler::EncodeText(child.FCaption) + "</text>\r\n</navLabel>\r\n" +
             "<content src=\"" +
             TEPubFiler::EncodeText(child.FDestination ? EPubFileName(child.FDestination->FFileName) : u"") + "\" />";
    // Called while the element is still open, so the children are nested inside their parent's
    // navPoint.
    NavPoints(child, ACounter, AOrders, AOrder, AText);
    AText += "\r\n</navPoint>";
  }
}

std::string ElementLine(const char* AName, const UnicodeString& AValue) {
  return std::string("<") + AName + ">" + TEPubFiler::EncodeText(AValue) + "</" + AName + ">";
}

}  // namespace

// Passes false where HtmlEncode passes true: XML 1.0 has no place for a form feed, not even as a
// reference.
std::string TEPubFiler::EncodeText(std::u16string_view AText) { return MarkupEncode(AText, false); }

std::string TEPubFiler::ContentPart() const {
  const TEBookMetadata& meta = FDocument.FMetaData;
  std::string text = Lines({"<?xml version=\"1.0\"?>",
                            "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"BookId\" "
                            "version=\"2.0\">",
                            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"});
  const std::pair<const char*, const UnicodeString*> elements[] = {
      {"dc:title", &meta.Title},     {"dc:publisher", &meta.Publisher},     {"dc:creator", &meta.Creator},
      {"dc:subject", &meta.Subject}, {"dc:description", &meta.Description}, {"dc:rights", &meta.Rights}};
  // Empty elements are left out. The identifier below is written in any case, because the
  // package's unique-identifier attribute refers to its id, BookId.
  for (const auto& element : elements)
    if (!element.second->empty()) text += "\r\n" + ElementLine(element.first, *element.second);
  text += "\r\n<dc:identifier id=\"BookId\">" + EncodeText(meta.Identifier) + "</dc:identifier>";
  if (!meta.Language.empty()) text += "\r\n" + ElementLine("dc:language", meta.Language);
  if (meta.CoverName.find_first_not_of(u' ') != UnicodeString::npos)
    text += "\r\n<meta name=\"cover\" content=\"" + EncodeText(meta.CoverName) + "\"/>";
  text += "\r\n</metadata>\r\n<manifest>\r\n  <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>";
  for (int32_t i = 0; i < FDocument.FResources.Count(); ++i) {
    const TEBookResource& resource = FDocument.FResources.GetResource(i);
    const UnicodeString type = resource.GetMimeType();
    // The manifest already has its own item for the contents, so an NCX among the resources, as a
    // loaded book can bring along, isn't listed a second time.
    if (type == u"application/x-dtbncx+xml") continue;
    text += "\r\n  <item id=\"" + EncodeText(resource.FID) + "\" href=\"" + Href(resource) + "\" media-type=\"" +
            EncodeText(type) + "\"/>";
  }
  text += "\r\n</manifest>\r\n<spine toc=\"ncx\">";
  // The order of the pages is the reading order. Each idref has to match a manifest id, which
  // holds as long as the page's resource is in the document's list.
  for (int32_t i = 0; i < FDocument.FPages.Count(); ++i) {
    const TEBookResource* resource = FDocument.FPages.GetPage(i).FResource;
    text += "\r\n  <itemref idref=\"" + EncodeText(resource ? resource->FID : u"") + "\"/>";
  }
  return text + "\r\n</spine>\r\n</package>";
}

// The uid in the head repeats the identifier of the package document; the NCX format expects the
// two to agree.
std::string TEPubFiler::NCXPart() const {
  const TEBookMetadata& meta = FDocument.FMetaData;
  std::string text = Lines(
      {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>",
       "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" \"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">",
       "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" xml:lang=\"en\" version=\"2005-1\">", "<head>",
       " <meta name=\"dtb:uid\" content=\"" + EncodeText(meta.Identifier) + "\" />",
       " <meta name=\"dtb:depth\" content=\"1\" />",
       " <meta name=\"dtb:totalPageCount\" content=\"" + std::to_string(FDocument.FPages.Count()) + "\" />",
       " <meta name=\"dtb:maxPageNumber\" content=\"0\" />", "</head>", "<docTitle>",
       " <text>" + EncodeText(meta.Title) + "</text>", "</docTitle>", "<navMap>"});
  // Both counters are passed by reference through the whole recursion, so numbering runs on across
  // levels instead of restarting in each branch.
  int32_t counter = 1, order = 1;
  std::map<const TEBookResource*, int32_t> orders;
  NavPoints(FDocument.FTableOfContents, counter, orders, order, text);
  return text + "\r\n</navMap>\r\n</ncx>";
}

void TEPubFiler::WriteAllResources(TZIPPackage& APackage) {
  const int32_t count = FDocument.FResources.Count();
  for (int32_t i = 0; i < count; ++i) {
    // Reported before the file is copied: three resources give (1, 3), (2, 3), (3, 3), and the
    // closing (0, 0) marks the end.
    DoProgress(i + 1, count);
    const TEBookResource& resource = FDocument.FResources.GetResource(i);
    std::unique_ptr<TFileStream> file;
    try {
      file = std::make_unique<TFileStream>(resource.FFileName, TFileMode::fmOpenRead);
    } catch (const std::exception&) {
      // Any failure to open the file is turned into the export's own exception, which names the
      // file concerned.
      throw EEBookException(TranslateFormat(u"EPUB-Resource nicht gefunden: \"%s\"", {resource.FFileName}));
    }
    UnicodeString folder = resource.FFolder;
    if (!folder.empty()) {
      // Brings the folder into the form a ZIP path needs: "/images" becomes "images/". An empty
      // folder puts the file directly into OEBPS.
      if (folder.back() != u'/') folder += u'/';
      if (folder.front() == u'/') folder.erase(0, 1);
    }
    APackage.Write(u"OEBPS/" + folder, EPubFileName(resource.FFileName), *file);
  }
  DoProgress(0, 0);
}

void TEPubFiler::SaveToFile(const UnicodeString& AFileName) {
  TFileStream output(AFileName, TFileMode::fmCreate);
  TZIPPackage package;
  package.SaveToStream(output);
  // The EPUB container format asks for this entry to be first and uncompressed, so that readers
  // can recognise the type from the leading bytes. Nothing may be written to the package ahead of
  // it.
  WriteText(package, u"", u"mimetype", "application/epub+zip", false);
  WriteText(package, u"META-INF/", u"container.xml",
            Lines({"<?xml version=\"1.0\"?>",
                   "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">",
                   "  <rootfiles>",
                   std::string("    <rootfile full-path=\"") + kRootPath +
                       "\" media-type=\"application/oebps-package+xml\"/>",
                   "  </rootfiles>", "</container>"}));
  if (FDocument.FFixedLayout)
    WriteText(package, u"META-INF/", u"com.apple.ibooks.display-options.xml",
              Lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<display_options>", "  <platform name=\"*\">",
                     "    <option name=\"fixed-layout\">true</option>",
                     "    <option name=\"open-to-spread\">false</option>",
                     "    <option name=\"specified-fonts\">true</option>", "  </platform>", "</display_options>"}));
  WriteText(package, u"OEBPS/", u"content.opf", ContentPart());
  WriteText(package, u"OEBPS/", u"toc.ncx", NCXPart());
  WriteAllResources(package);
  package.Close();
}

namespace {

// Parsed without entities beyond the predefined ones and without any DTD.
pugi::xml_document ReadXmlEntry(TZIPPackage& APackage, const UnicodeString& AName) {
  if (APackage.Find(AName) < 0) throw EEBookException(TranslateText(u"EPUB-Inhaltsverzeichnis nicht gefunden"));
  TMemoryStream stream;
  APackage.Read(AName, stream);
  pugi::xml_document document;
  // load_buffer makes its own copy of the bytes, so the returned document doesn't depend on the
  // local stream.
  document.load_buffer(stream.Data().data(), stream.Data().size(), pugi::parse_default & ~pugi::parse_doctype);
  return document;
}

}  // namespace

void TEPubFiler::LoadFromFile(const UnicodeString& AFileName) {
  TZIPPackage package;
  package.LoadFromFile(AFileName);
  // Resources are names of files on disk, so the package is unpacked to a folder that lives as
  // long as the document.
  const UnicodeString folder = FDocument.GetTempPath();
  package.ExtractAll(folder);
  const pugi::xml_document container = ReadXmlEntry(package, u"META-INF/container.xml");
  std::string rootPath;
  // A container may list several renditions; the first one with a path is taken.
  for (pugi::xml_node file : container.document_element().child("rootfiles").children("rootfile"))
    if (*file.attribute("full-path").value()) {
      rootPath = file.attribute("full-path").value();
      break;
    }
  // Comes after the container has been read, so a package without one raises and leaves the
  // current book as it was. The defaults set here remain for metadata that the package doesn't
  // mention. With false, no files are deleted.
  FDocument.Clear(false);
  const pugi::xml_document root = ReadXmlEntry(package, UTF8ToString(rootPath));
  const size_t slash = rootPath.find_last_of('/');
  // Manifest paths are relative to the package document: "OEBPS/content.opf" gives the temporary
  // folder followed by "OEBPS/", and a package document at the top level gives the folder alone.
  const UnicodeString base = folder + UTF8ToString(slash == std::string::npos ? "" : rootPath.substr(0, slash + 1));
  const pugi::xml_node packageNode = root.document_element();
  TEBookMetadata& meta = FDocument.FMetaData;
  const std::pair<const char*, UnicodeString*> fields[] = {
      {"dc:title", &meta.Title},     {"dc:creator", &meta.Creator},         {"dc:publisher", &meta.Publisher},
      {"dc:subject", &meta.Subject}, {"dc:description", &meta.Description}, {"dc:identifier", &meta.Identifier},
      {"dc:language", &meta.Language}, {"dc:rights", &meta.Rights}};
  for (pugi::xml_node child : packageNode.child("metadata").children()) {
    // Names are compared with their prefix as written. When an element occurs more than once, the
    // last one wins.
    for (const auto& field : fields)
      if (std::string_view(child.name()) == field.first) *field.second = UTF8ToString(child.text().get());
    if (std::string_view(child.name()) == "meta" && std::string_view(child.attribute("name").value()) == "cover")
      meta.CoverName = UTF8ToString(child.attribute("content").value());
  }
  for (pugi::xml_node item : packageNode.child("manifest").children()) {
    const std::string href = item.attribute("href").value();
    TEBookResource& resource = FDocument.FResources.Add(base + UTF8ToString(href),
                                                        UTF8ToString(item.attribute("media-type").value()),
                                                        UTF8ToString(item.attribute("id").value()));
    // "text/ch1.xhtml" gives the folder "text", without a slash at its end, which is the form Href
    // expects when the book is saved again.
    const size_t hrefSlash = href.find_last_of('/');
    resource.FFolder = UTF8ToString(hrefSlash == std::string::npos ? "" : href.substr(0, hrefSlash));
  }
  const pugi::xml_node spine = packageNode.child("spine");
  // Pages are built only for a spine that names its contents "ncx", the id that ContentPart
  // writes. Otherwise loading ends here with metadata and resources but no pages.
  if (std::string_view(spine.attribute("toc").value()) != "ncx") return;
  for (pugi::xml_node item : spine.children()) {
    const UnicodeString id = UTF8ToString(item.attribute("idref").value());
    TEBookResource* resource = FDocument.FResources.Find(id);
    // An idref without a manifest item is passed over, so each page added here has a resource.
    if (!resource) continue;
    FDocument.FPages.Add(*resource);
    // The contents come from the spine, not from the NCX: a flat list with one entry for each page
    // and the manifest id as its caption.
    TEBookTOCNode& entry = FDocument.FTableOfContents.AddChild();
    entry.FCaption = id;
    entry.FDestination = resource;
  }
}

}  // namespace vl
