#pragma once
// An e-book in memory: its metadata, the files it is made of (pages, images, fonts, cover), the
// reading order of its pages and its table of contents, with the filers that write and read it
// chosen by the file's extension. The files stay on disk; the book holds their names.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/KV_Strings.h"
#include "platform/KV_SysUtils.h"

namespace vl {

class EEBookException : public Exception {
 public:
  using Exception::Exception;
};

struct TEBookMetadata {
  UnicodeString Title, Publisher, Creator, Subject, Description, Rights, Identifier, Language, CoverName;
  void Initialize();
  void Clear(bool ADeleteFiles);
};

class TEBookResource {
 public:
  // The type of the file's extension when the file exists and the extension is known, else the stored one.
  UnicodeString GetMimeType() const;

  UnicodeString FID;
  UnicodeString FFileName;
  UnicodeString FFolder;
  UnicodeString FMimeType;
};

class TEBookResources {
 public:
  TEBookResource& Add(const UnicodeString& AFileName, const UnicodeString& AMimeType, const UnicodeString& AID);
  // The resource of that file in that folder, made when missing; raises for a missing file.
  TEBookResource& AddResourceFromFile(const UnicodeString& AFileName, const UnicodeString& AFolder);
  TEBookResource* Find(const UnicodeString& AID) const;
  TEBookResource& GetResource(int32_t AIndex) const { return *FList.at(static_cast<size_t>(AIndex)); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Clear(bool ADeleteFiles);

 private:
  std::vector<std::unique_ptr<TEBookResource>> FList;
};

struct TEBookPage {
  UnicodeString FTitle;
  int32_t FPageNo = 0;
  TEBookResource* FResource = nullptr;  // not owned
};

class TEBookDocument;

class TEBookPages {
 public:
  explicit TEBookPages(TEBookDocument& AOwner) : FOwner(AOwner) {}
  TEBookPage& Add(TEBookResource& AResource);
  TEBookPage& AddXHTMLFromFile(const UnicodeString& AFileName, int32_t APageNo, const UnicodeString& ATitle);
  // Raises "Ungültige EBook-Seite (%d; %d)" outside the list.
  TEBookPage& GetPage(int32_t AIndex) const;
  TEBookPage* FindPage(int32_t APageNo) const;
  int32_t Count() const { return static_cast<int32_t>(FPages.size()); }
  void Clear() { FPages.clear(); }

 private:
  TEBookDocument& FOwner;
  std::vector<std::unique_ptr<TEBookPage>> FPages;
};

class TEBookTOCNode {
 public:
  TEBookTOCNode& AddChild();
  TEBookTOCNode& GetChild(int32_t AIndex) const { return *FList.at(static_cast<size_t>(AIndex)); }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }

  UnicodeString FCaption;
  TEBookResource* FDestination = nullptr;  // not owned

 private:
  std::vector<std::unique_ptr<TEBookTOCNode>> FList;
};

class TEBookDocument {
 public:
  using TProgressEvent = std::function<void(TEBookDocument& Sender, int32_t ADone, int32_t ATotal)>;

  TEBookDocument();
  ~TEBookDocument();
  TEBookDocument(const TEBookDocument&) = delete;
  TEBookDocument& operator=(const TEBookDocument&) = delete;

  void Clear(bool ADeleteFiles);
  void LoadFromFile(const UnicodeString& AFileName);
  // AFileName is written; ATargetName, the name the user asked for, names the book when it has no
  // title and its extension chooses the filer (the same file when empty).
  void SaveToFile(const UnicodeString& AFileName, const UnicodeString& ATargetName = {});
  // A private folder made on first use (mode 0700), removed with the document; readers extract into it.
  const UnicodeString& GetTempPath();

  bool FFixedLayout = false;
  TEBookMetadata FMetaData;
  TEBookPages FPages{*this};
  TEBookResources FResources;
  TEBookTOCNode FTableOfContents;
  TProgressEvent FOnProgress;

 private:
  UnicodeString FTempPath;
};

class TCustomEBookFiler {
 public:
  explicit TCustomEBookFiler(TEBookDocument& ADocument) : FDocument(ADocument) {}
  virtual ~TCustomEBookFiler() = default;
  virtual void LoadFromFile(const UnicodeString& AFileName);
  virtual void SaveToFile(const UnicodeString& AFileName);

 protected:
  void DoProgress(int32_t ACurrent, int32_t ATotal);
  TEBookDocument& FDocument;
};

using TEBookFilerClass = std::function<std::unique_ptr<TCustomEBookFiler>(TEBookDocument&)>;

// The filers by extension ("epub", …), the last registration of an extension first.
void RegisterEBookFiler(const UnicodeString& AExtension, const UnicodeString& ADescription, TEBookFilerClass AClass);
// Without the point, in any case; nil when none is registered.
TEBookFilerClass FindEBookFiler(const UnicodeString& AExtension);

// Removes a folder with all it holds, never following a symbolic link; failures are ignored.
void RemoveFolderTree(const UnicodeString& AFolder);
// A new folder, mode 0700, created exclusively below the user's private temporary root; empty on failure.
UnicodeString MakePrivateTempFolder(const char* APrefix);

}  // namespace vl
