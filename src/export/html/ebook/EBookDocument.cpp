/*
 * Keeps the book's lists and hands loading and saving to a filer picked from a table by file
 * extension. Resources own the file names; pages and contents entries only point at resources, so
 * a resource has to outlive them. Saving first fills in a missing title and a missing table of
 * contents, then creates a filer for that one call. Files are deleted from disk only where a
 * caller asks for it, apart from the old output file and the document's own temporary folder.
 */
#include "EBookDocument.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "EPubFiler.h"
#include "MOBIFiler.h"
#include "platform/KV_Guid.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const UnicodeString& AFile) { return fs::path(StringToUTF8(AFile)); }

// The error_code overload keeps this from throwing: a path that can't be examined counts as
// missing, and so does a folder.
bool FileExists(const UnicodeString& AFile) {
  std::error_code error;
  return fs::is_regular_file(PathOf(AFile), error);
}

// Folds A to Z only, so the result doesn't depend on the locale; an umlaut keeps its case.
UnicodeString Lower(UnicodeString AText) {
  for (char16_t& c : AText)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return AText;
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
// returned.
UnicodeString FileNamePart(const UnicodeString& AFile) { return AFile.substr(AFile.find_last_of(u'/') + 1); }

// The point stays in the result: "book.epub" gives ".epub". Searching only the name part keeps a
// point in a folder name from counting, so "v1.2/book" has no extension.
UnicodeString ExtensionOf(const UnicodeString& AFile) {
  const UnicodeString name = FileNamePart(AFile);
  const size_t dot = name.find_last_of(u'.');
  return dot == UnicodeString::npos ? UnicodeString() : name.substr(dot);
}

void DeleteFile(const UnicodeString& AFile) {
  std::error_code ignored;
  if (FileExists(AFile)) fs::remove(PathOf(AFile), ignored);
}

struct TFilerEntry {
  UnicodeString Extension, Description;
  TEBookFilerClass Class;
};

// The table is built on the first call, so a registration made during static initialisation
// elsewhere still finds the built-in filers ahead of it.
std::vector<TFilerEntry>& Filers() {
  static std::vector<TFilerEntry> filers = [] {
    std::vector<TFilerEntry> entries;
    entries.push_back({u"epub", u"EBook (EPUB-Format)",
                       [](TEBookDocument& ADocument) { return std::make_unique<TEPubFiler>(ADocument); }});
    for (const char16_t* extension : {u"mobi", u"azw", u"azw1", u"prc"})
      entries.push_back({extension, u"Amazon Kindle EBook (MOBI)",
                         [](TEBookDocument& ADocument) { return std::make_unique<TMOBIFiler>(ADocument); }});
    return entries;
  }();
  return filers;
}

}  // namespace

void TEBookMetadata::Initialize() {
  Title.clear();
  Publisher.clear();
  std::error_code error;
  // The name of the running program, read from the link that Linux keeps for each process; if that
  // can't be read, the path and so the creator are empty.
  Creator = UTF8ToString(fs::read_symlink("/proc/self/exe", error).filename().string());
  Rights = u"free";
  Identifier = NewBracedGuid();
  Language = u"en";
  CoverName.clear();
}

void TEBookMetadata::Clear(bool ADeleteFiles) {
  // Has to come before Initialize, which forgets the cover's name.
  if (ADeleteFiles && !CoverName.empty()) DeleteFile(CoverName);
  Initialize();
}

UnicodeString TEBookResource::GetMimeType() const {
  static const std::pair<const char16_t*, const char16_t*> types[] = {
      {u".xhtml", u"application/xhtml+xml"},
      {u".html", u"application/xhtml+xml"},
      {u".css", u"text/css"},
      {u".xpgt", u"application/vnd.adobe-page-template+xml"},
      {u".ttf", u"application/x-font-truetype"},
      {u".otf", u"application/vnd.ms-opentype"},
      {u".woff", u"application/font-woff"},
      {u".jpg", u"image/jpeg"},
      {u".jpeg", u"image/jpeg"},
      {u".png", u"image/png"},
      {u".gif", u"image/gif"},
      {u".svg", u"image/svg+xml"},
      {u".opf", u"text/xml"},
      {u".dtd", u"application/xml-dtd"},
      {u".ncx", u"application/x-dtbncx+xml"},
      {u".res", u"application/x-dtbresource+xml"},
      {u".mp4", u"audio/mpeg4-generic"},
      {u".mp3", u"audio/mpeg"},
      {u".wav", u"audio/x-wav"}};
  if (FileExists(FFileName)) {
    // Matching ignores ASCII case, so "COVER.JPG" is image/jpeg. An extension outside the table
    // falls through to the stored type, which AddResourceFromFile leaves empty.
    const UnicodeString extension = Lower(ExtensionOf(FFileName));
    for (const auto& type : types)
      if (extension == type.first) return type.second;
  }
  return FMimeType;
}

// Each resource has its own allocation, so the returned reference and the pointers held by pages
// and contents entries stay valid while the list grows.
TEBookResource& TEBookResources::Add(const UnicodeString& AFileName, const UnicodeString& AMimeType,
                                     const UnicodeString& AID) {
  auto resource = std::make_unique<TEBookResource>();
  resource->FFileName = AFileName;
  resource->FMimeType = AMimeType;
  resource->FID = AID;
  FList.push_back(std::move(resource));
  return *FList.back();
}

TEBookResource& TEBookResources::AddResourceFromFile(const UnicodeString& AFileName, const UnicodeString& AFolder) {
  if (!FileExists(AFileName)) throw EEBookException(Format(u"Datei nicht gefunden: \"%s\"", {AFileName}));
  for (const auto& resource : FList)
    if (Lower(resource->FFileName) == Lower(AFileName) && Lower(resource->FFolder) == Lower(AFolder)) return *resource;
  // The id comes from the position in the list: with two resources present the new one is id_3.
  TEBookResource& resource = Add(AFileName, {}, Format(u"id_%d", {Count() + 1}));
  resource.FFolder = AFolder;
  return resource;
}

// The comparison is exact, unlike that of file names above; with duplicate ids the first one added
// wins.
TEBookResource* TEBookResources::Find(const UnicodeString& AID) const {
  for (const auto& resource : FList)
    if (resource->FID == AID) return resource.get();
  return nullptr;
}

void TEBookResources::Clear(bool ADeleteFiles) {
  if (ADeleteFiles)
    for (const auto& resource : FList) DeleteFile(resource->FFileName);
  FList.clear();
}

TEBookPage& TEBookPages::Add(TEBookResource& AResource) {
  FPages.push_back(std::make_unique<TEBookPage>());
  FPages.back()->FResource = &AResource;
  return *FPages.back();
}

// Adding the same file twice gives two pages that share one resource, because the resource list
// returns the entry it already has.
TEBookPage& TEBookPages::AddXHTMLFromFile(const UnicodeString& AFileName, int32_t APageNo,
                                          const UnicodeString& ATitle) {
  if (!FileExists(AFileName)) throw EEBookException(Format(u"Datei nicht gefunden: \"%s\"", {AFileName}));
  TEBookPage& page = Add(FOwner.FResources.AddResourceFromFile(AFileName, {}));
  page.FPageNo = APageNo;
  page.FTitle = ATitle.empty() ? FileNamePart(AFileName) : ATitle;
  return page;
}

TEBookPage& TEBookPages::GetPage(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    throw EEBookException(TranslateFormat(u"Ungültige EBook-Seite (%d; %d)", {AIndex, Count()}));
  return *FPages[static_cast<size_t>(AIndex)];
}

// Looks for the number stored in the page, not its index. Pages made by Add alone keep number 0,
// and the first match is returned.
TEBookPage* TEBookPages::FindPage(int32_t APageNo) const {
  for (const auto& page : FPages)
    if (page->FPageNo == APageNo) return page.get();
  return nullptr;
}

TEBookTOCNode& TEBookTOCNode::AddChild() {
  FList.push_back(std::make_unique<TEBookTOCNode>());
  return *FList.back();
}

TEBookDocument::TEBookDocument() { FMetaData.Initialize(); }

TEBookDocument::~TEBookDocument() {
  if (!FTempPath.empty()) RemoveFolderTree(FTempPath);
}

void TEBookDocument::Clear(bool ADeleteFiles) {
  // Pages go before the resources they point to. The temporary folder isn't touched here, which
  // lets a filer extract into it and then clear the book.
  FPages.Clear();
  FResources.Clear(ADeleteFiles);
  FMetaData.Clear(ADeleteFiles);
  FTableOfContents.Clear();
}

const UnicodeString& TEBookDocument::GetTempPath() {
  if (FTempPath.empty()) {
    // A failure leaves the path empty, so the next call tries again.
    FTempPath = MakePrivateTempFolder("EPubTemp.");
    if (FTempPath.empty()) throw EEBookException(TranslateText(u"Verzeichnis konnte nicht erzeugt werden: EPubTemp"));
  }
  return FTempPath;
}

void TEBookDocument::LoadFromFile(const UnicodeString& AFileName) {
  const UnicodeString extension = ExtensionOf(AFileName);
  const TEBookFilerClass filer = FindEBookFiler(extension.empty() ? extension : extension.substr(1));
  if (!filer)
    throw EEBookException(
        Format(u"Unbekannte EBook-Dateierweiterung (.%s)", {extension.empty() ? extension : extension.substr(1)}));
  filer(*this)->LoadFromFile(AFileName);
}

void TEBookDocument::SaveToFile(const UnicodeString& AFileName, const UnicodeString& ATargetName) {
  const UnicodeString target = ATargetName.empty() ? AFileName : ATargetName;
  const UnicodeString extension = ExtensionOf(target);
  const UnicodeString bare = extension.empty() ? extension : extension.substr(1);
  // Looked up before anything is deleted, so an unknown extension raises while an existing file is
  // still intact.
  const TEBookFilerClass filer = FindEBookFiler(bare);
  if (!filer) throw EEBookException(Format(u"Unbekannte EBook-Dateierweiterung (.%s)", {bare}));
  DeleteFile(AFileName);
  // A title of blanks counts as missing. Writing to "x.tmp" for the target "Report.epub" gives the
  // title "Report.epub".
  if (FMetaData.Title.find_first_not_of(u' ') == UnicodeString::npos) FMetaData.Title = FileNamePart(target);
  // The generated entry stays in the document, so a second save finds it and adds no other.
  if (FTableOfContents.Count() == 0 && FPages.Count() > 0) {
    TEBookTOCNode& start = FTableOfContents.AddChild();
    start.FCaption = u"Start";
    start.FDestination = FPages.GetPage(0).FResource;
  }
  filer(*this)->SaveToFile(AFileName);
}

// The base versions of loading and saving raise, so a filer overrides just the directions it
// supports.
void TCustomEBookFiler::LoadFromFile(const UnicodeString& AFileName) {
  throw EEBookException(Format(u"Loading EBook not implemented (file %s)", {AFileName}));
}

void TCustomEBookFiler::SaveToFile(const UnicodeString& AFileName) {
  throw EEBookException(Format(u"Saring EBook not implemented (file %s)", {AFileName}));
}

void TCustomEBookFiler::DoProgress(int32_t ACurrent, int32_t ATotal) {
  if (FDocument.FOnProgress) FDocument.FOnProgress(FDocument, ACurrent, ATotal);
}

void RegisterEBookFiler(const UnicodeString& AExtension, const UnicodeString& ADescription, TEBookFilerClass AClass) {
  Filers().push_back({Lower(AExtension), ADescription, std::move(AClass)});
}

TEBookFilerClass FindEBookFiler(const UnicodeString& AExtension) {
  const UnicodeString extension = Lower(AExtension);
  const std::vector<TFilerEntry>& filers = Filers();
  // Searching from the back lets a later registration replace a built-in filer without removing
  // it. The returned function is a copy and stays usable when the table grows.
  for (auto entry = filers.rbegin(); entry != filers.rend(); ++entry)
    if (entry->Extension == extension) return entry->Class;
  return nullptr;
}

void RemoveFolderTree(const UnicodeString& AFolder) {
  std::error_code ignored;
  // remove_all removes a symbolic link itself, never what it points to.
  fs::remove_all(PathOf(AFolder), ignored);
}

UnicodeString MakePrivateTempFolder(const char* APrefix) {
  TTempFileManager temp;
  // mkdtemp replaces the six X in place, so the string has to be writable and afterwards holds the
  // real name. The result ends in a slash, so callers can append a file name directly.
  std::string pattern = StringToUTF8(temp.GetTempPath()) + APrefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  chmod(pattern.c_str(), 0700);
  return UTF8ToString(pattern) + u"/";
}

}  // namespace vl
