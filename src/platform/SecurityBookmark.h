#pragma once
// Access to user-chosen files and folders through bookmarks recorded per path, kept in
// "Bookmarks.xml". The program runs in no sandbox here: without an access service every access is
// granted without doing anything. A service (tests install a fake one) makes it behave as sandboxed.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "KV_Classes.h"

namespace vl {

// The system's bookmark calls: make, resolve, start and stop access.
class TSecurityAccessService {
 public:
  virtual ~TSecurityAccessService() = default;
  // Raises with the system's description when the bookmark cannot be made.
  virtual RawByteString CreateBookmark(const UnicodeString& APath, bool AReadOnly) = 0;
  // The resolved location; empty when the data does not resolve. Raises like CreateBookmark.
  virtual UnicodeString ResolveBookmark(const RawByteString& AData) = 0;
  virtual bool StartAccess(const UnicodeString& AUrl) = 0;
  virtual void StopAccess(const UnicodeString& AUrl) = 0;
};

class TSecurityBookmarkItem : public TCollectionItem {
 public:
  const TPropertyTable* GetPropertyTable() const override;
  const UnicodeString& GetFileName() const { return FFileName; }
  void SetFileName(const UnicodeString& AValue) { FFileName = AValue; }
  // Two upper-case hexadecimal digits per byte.
  const UnicodeString& GetBookmark() const { return FBookmark; }
  void SetBookmark(const UnicodeString& AValue) { FBookmark = AValue; }

 private:
  UnicodeString FFileName;
  UnicodeString FBookmark;
};

class TSecurityBookmarkCollection : public TCollection {
 public:
  TSecurityBookmarkCollection();
  using TCollection::Add;
  // Replaces the bookmark of an entry with that path, or appends one.
  void Add(const UnicodeString& APath, const UnicodeString& ABookmark);
  void Remove(const UnicodeString& APath);
  bool ContainsFilename(const UnicodeString& APath) const;
  // Empty when no entry has that path.
  UnicodeString GetBookmark(const UnicodeString& APath) const;
  TSecurityBookmarkItem* GetItem(int32_t AIndex) const { return static_cast<TSecurityBookmarkItem*>(GetItems(AIndex)); }

 private:
  int32_t IndexOf(const UnicodeString& APath) const;
};

class TSecurityBookmark {
 public:
  TSecurityBookmark() = default;
  // Ends every access still open.
  ~TSecurityBookmark();
  TSecurityBookmark(const TSecurityBookmark&) = delete;
  TSecurityBookmark& operator=(const TSecurityBookmark&) = delete;

  // Installs (or, with nullptr, removes) the system's bookmark calls; with one the instance is sandboxed.
  void SetAccessService(std::unique_ptr<TSecurityAccessService> AService);
  bool IsSandBoxed() const { return FService != nullptr; }

  void LoadBookmarks();
  void SaveBookmarks();
  void AddAccessableFile(const UnicodeString& APath, bool AReadOnly);
  void AddAccessableFiles(const std::vector<UnicodeString>& APaths, bool AReadOnly);
  void RemoveBookmark(const UnicodeString& APath);
  bool BeginAccess(const UnicodeString& AFileName, bool AReadOnly);
  bool EndAccess(const UnicodeString& AFileName);
  bool Accessable(const UnicodeString& AFileName, bool AReadOnly);
  // Reads lines "path:hexadecimal bookmark", keeps those of existing paths and saves them.
  void ConvertOldFormat(const UnicodeString& AFileName);

  TSecurityBookmarkCollection& GetBookmarks() { return FBookmarks; }
  // The folder of "Bookmarks.xml".
  static UnicodeString HomeFolder();

 private:
  struct TBookmarkUrlData {
    UnicodeString FFilename;
    UnicodeString FUrl;
    bool FReadOnly = false;
    int32_t FAccessCount = 0;
  };

  std::mutex FLock;
  std::unique_ptr<TSecurityAccessService> FService;
  std::map<UnicodeString, TBookmarkUrlData> FAccesses;
  TSecurityBookmarkCollection FBookmarks;
};

// The one instance of the process.
TSecurityBookmark& SecurityBookmark();

UnicodeString BookmarkToHexStr(const RawByteString& ABookmark);
// Empty for a text of odd length or with a pair that is not hexadecimal.
RawByteString HexStrToBookmark(const UnicodeString& AText);

}  // namespace vl
