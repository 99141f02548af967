/*
 * Keeps a bookmark per path in a collection stored as XML and turns one into live access on
 * request. AddAccessableFile asks the service for a bookmark and stores it as hexadecimal text;
 * BeginAccess decodes that text, resolves it to a URL and starts access, and EndAccess stops it.
 * FAccesses counts nested use per path under FLock, so each successful BeginAccess needs its own
 * EndAccess. Entries added or removed reach the disk through SaveBookmarks, not by themselves.
 */
#include "SecurityBookmark.h"

#include <filesystem>

#include "KV_System.Platform.h"
#include "KV_Utils.h"
#include "Korvald.Storage.XML.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kRootName[] = u"SecurityBookmarks";

fs::path NativePath(const UnicodeString& APath) { return fs::path(StringToUTF8(APath)); }

// The error_code overload turns a failed lookup into false instead of an exception.
bool IsExistingFolder(const UnicodeString& APath) {
  std::error_code error;
  return !APath.empty() && fs::is_directory(NativePath(APath), error);
}

bool PathExists(const UnicodeString& APath) {
  std::error_code error;
  return !APath.empty() && fs::exists(NativePath(APath), error);
}

// A folder's path without its trailing delimiter; any other path unchanged.
UnicodeString AccessPath(UnicodeString APath) {
  // The size check leaves the root "/" whole, while an existing folder "/data/in//" becomes
  // "/data/in". Paths are compared exactly as keys, so both spellings must end up the same.
  if (IsExistingFolder(APath))
    while (APath.size() > 1 && APath.back() == u'/') APath.pop_back();
  return APath;
}

UnicodeString BookmarksFile(const char16_t* AName) { return TSecurityBookmark::HomeFolder() + u"/" + AName; }

// The range check comes before the cast, which keeps only the low byte: U+0141 would otherwise
// pass as 0x41, the digit A.
int BookmarkHexValue(char16_t c) { return c < 0x80 ? HexDigitValue(static_cast<uint8_t>(c)) : -1; }

}  // namespace

const TPropertyTable* TSecurityBookmarkItem::GetPropertyTable() const {
  using I = TSecurityBookmarkItem;
  static const TPropertyTable table = TPropertyTableOf<I>()
                                          .Add(u"FileName", &I::GetFileName, &I::SetFileName)
                                          .Add(u"Bookmark", &I::GetBookmark, &I::SetBookmark);
  return &table;
}

TSecurityBookmarkCollection::TSecurityBookmarkCollection()
    : TCollection([] { return std::make_unique<TSecurityBookmarkItem>(); }) {}

int32_t TSecurityBookmarkCollection::IndexOf(const UnicodeString& APath) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetFileName() == APath) return i;
  return -1;
}

void TSecurityBookmarkCollection::Add(const UnicodeString& APath, const UnicodeString& ABookmark) {
  const int32_t index = IndexOf(APath);
  TSecurityBookmarkItem* item = index >= 0 ? GetItem(index) : static_cast<TSecurityBookmarkItem*>(Add());
  item->SetFileName(APath);
  item->SetBookmark(ABookmark);
}

void TSecurityBookmarkCollection::Remove(const UnicodeString& APath) {
  const int32_t index = IndexOf(APath);
  if (index >= 0) Delete(index);
}

bool TSecurityBookmarkCollection::ContainsFilename(const UnicodeString& APath) const { return IndexOf(APath) >= 0; }

UnicodeString TSecurityBookmarkCollection::GetBookmark(const UnicodeString& APath) const {
  const int32_t index = IndexOf(APath);
  return index >= 0 ? GetItem(index)->GetBookmark() : UnicodeString();
}

UnicodeString BookmarkToHexStr(const RawByteString& ABookmark) { return EncodeBinToHexStr(ABookmark); }

// Malformed text gives an empty result, which BeginAccess treats like a missing bookmark. The pair
// "4A" gives 4 * 16 + 10 = 74.
RawByteString HexStrToBookmark(const UnicodeString& AText) {
  if (AText.size() % 2 != 0) return {};
  RawByteString bytes;
  bytes.reserve(AText.size() / 2);
  for (size_t i = 0; i < AText.size(); i += 2) {
    const int high = BookmarkHexValue(AText[i]);
    const int low = BookmarkHexValue(AText[i + 1]);
    if (high < 0 || low < 0) return {};
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

TSecurityBookmark::~TSecurityBookmark() {
  // EndAccess can erase from FAccesses, which would invalidate the iterator of a loop over the
  // map, so the paths are copied out first.
  std::vector<UnicodeString> open;
  for (const auto& [path, data] : FAccesses)
    if (data.FAccessCount > 0) open.push_back(path);
  for (const UnicodeString& path : open) EndAccess(path);
}

void TSecurityBookmark::SetAccessService(std::unique_ptr<TSecurityAccessService> AService) {
  std::lock_guard<std::mutex> lock(FLock);
  FService = std::move(AService);
  FAccesses.clear();
}

UnicodeString TSecurityBookmark::HomeFolder() { return SystemPlatform().GetSystemAppSettingsPath(); }

void TSecurityBookmark::LoadBookmarks() {
  if (!IsSandBoxed()) return;
  const UnicodeString old_file = BookmarksFile(u"Bookmarks.dat");
  if (PathExists(old_file)) {
    ConvertOldFormat(old_file);
    std::error_code error;
    // ConvertOldFormat has saved the entries as XML by now. If removal fails, the next load
    // converts the old file again, and Add replaces entries by path, so none is doubled.
    fs::remove(NativePath(old_file), error);
    return;
  }
  const UnicodeString file = BookmarksFile(u"Bookmarks.xml");
  if (!PathExists(file)) return;
  TXmlProperty xml(&FBookmarks, kRootName);
  xml.SetEncodingType(TXmlEncodingType::etUTF8);
  xml.LoadFromFile(file);
  // Runs backwards because Delete moves the later items down by one.
  for (int32_t i = FBookmarks.GetCount() - 1; i >= 0; --i)
    if (!PathExists(FBookmarks.GetItem(i)->GetFileName())) FBookmarks.Delete(i);
}

void TSecurityBookmark::SaveBookmarks() {
  if (!IsSandBoxed()) return;
  TXmlProperty xml(&FBookmarks, kRootName);
  xml.SetEncodingType(TXmlEncodingType::etUTF8);
  xml.SaveToFile(BookmarksFile(u"Bookmarks.xml"));
}

void TSecurityBookmark::AddAccessableFile(const UnicodeString& APath, bool AReadOnly) {
  if (!IsSandBoxed()) return;
  const UnicodeString path = AccessPath(APath);
  // A path that does not exist still gets an entry, with an empty bookmark: ContainsFilename finds
  // it, but BeginAccess returns false for it.
  const RawByteString bookmark = PathExists(path) ? FService->CreateBookmark(path, AReadOnly) : RawByteString();
  FBookmarks.Add(path, BookmarkToHexStr(bookmark));
}

void TSecurityBookmark::AddAccessableFiles(const std::vector<UnicodeString>& APaths, bool AReadOnly) {
  for (const UnicodeString& path : APaths) AddAccessableFile(path, AReadOnly);
}

void TSecurityBookmark::RemoveBookmark(const UnicodeString& APath) { FBookmarks.Remove(APath); }

// Only the first access to a path resolves the bookmark and calls StartAccess; further ones raise
// the count. An open path is refused in the other read-only mode. The entry is recorded after
// StartAccess succeeds, so a failed call leaves nothing to end.
bool TSecurityBookmark::BeginAccess(const UnicodeString& AFileName, bool AReadOnly) {
  if (!IsSandBoxed()) return true;
  const UnicodeString path = AccessPath(AFileName);
  std::lock_guard<std::mutex> lock(FLock);
  if (auto it = FAccesses.find(path); it != FAccesses.end()) {
    if (it->second.FReadOnly != AReadOnly) return false;
    ++it->second.FAccessCount;
    return true;
  }
  const RawByteString bookmark = HexStrToBookmark(FBookmarks.GetBookmark(path));
  if (bookmark.empty()) return false;
  const UnicodeString url = FService->ResolveBookmark(bookmark);
  if (url.empty() || !FService->StartAccess(url)) return false;
  FAccesses[path] = {path, url, AReadOnly, 1};
  return true;
}

// After two BeginAccess calls the first EndAccess lowers the count from 2 to 1, and the second
// calls StopAccess and drops the entry. A path with no open access gives false.
bool TSecurityBookmark::EndAccess(const UnicodeString& AFileName) {
  if (!IsSandBoxed()) return true;
  const UnicodeString path = AccessPath(AFileName);
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FAccesses.find(path);
  if (it == FAccesses.end()) return false;
  if (it->second.FAccessCount > 1) {
    --it->second.FAccessCount;
    return true;
  }
  FService->StopAccess(it->second.FUrl);
  FAccesses.erase(it);
  return true;
}

// Tries the access and gives it back, leaving the count as it was. FLock is not recursive and both
// calls take it, so it must not be held here.
bool TSecurityBookmark::Accessable(const UnicodeString& AFileName, bool AReadOnly) {
  if (!IsSandBoxed()) return true;
  if (!BeginAccess(AFileName, AReadOnly)) return false;
  EndAccess(AFileName);
  return true;
}

void TSecurityBookmark::ConvertOldFormat(const UnicodeString& AFileName) {
  const std::string text = ReadFileBytes(AFileName);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // For a last line without a newline, end is text.size(), so start passes the end and the loop
    // stops.
    start = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const UnicodeString path = UTF8ToString(line.substr(0, colon));
    if (PathExists(path)) FBookmarks.Add(path, UTF8ToString(line.substr(colon + 1)));
  }
  SaveBookmarks();
}

TSecurityBookmark& SecurityBookmark() {
  static TSecurityBookmark instance;
  return instance;
}

}  // namespace vl
