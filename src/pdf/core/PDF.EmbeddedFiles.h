#pragma once
// The files a document carries: entries of the "EmbeddedFiles" name tree and file attachment
// annotations of a page. Lists them with name, description, dates and sizes, extracts them, adds
// and deletes attachments and tells its observers when the set may have changed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Observer.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_SysUtils.h"

namespace vl {

class TPdfDocument;
class TPdfObjPageAttributes;
class TEmbeddedFilesTree;

class TPdfEmbeddedFile {
 public:
  class TFileSpecification {
   public:
    virtual ~TFileSpecification() = default;
    TFileSpecification(const TFileSpecification&) = delete;
    TFileSpecification& operator=(const TFileSpecification&) = delete;

    const UnicodeString& GetPath() const { return FPath; }
    const UnicodeString& GetName() const { return FName; }
    const UnicodeString& GetDescription() const { return FDescription; }
    virtual void SetDescription(const UnicodeString& AValue) { FDescription = AValue; }
    TDateTime GetCreationDate() const { return FCreationDate; }
    TDateTime GetModificationDate() const { return FModificationDate; }
    int64_t GetCompressedSize() const { return FCompressedSize; }
    int64_t GetUncompressedSize() const { return FUncompressedSize; }
    bool GetEncrypted() const { return FEncrypted; }
    virtual bool SaveAsFile(const UnicodeString& /*AFileName*/) { return false; }
    virtual bool DeleteEmbeddedFile() { return false; }

   protected:
    friend class TPdfEmbeddedFile;
    TFileSpecification(std::shared_ptr<TPdfEmbeddedFile*> AModel, int32_t AID) : FEmbeddedFile(std::move(AModel)), FID(AID) {}
    // The model while it exists, else nothing.
    TPdfEmbeddedFile* Model() const { return *FEmbeddedFile; }

    std::shared_ptr<TPdfEmbeddedFile*> FEmbeddedFile;
    int32_t FID;
    UnicodeString FPath, FName, FDescription;
    TDateTime FCreationDate = 0, FModificationDate = 0;
    int64_t FCompressedSize = 0, FUncompressedSize = 0;
    bool FEncrypted = false;
  };

  // An entry of the "EmbeddedFiles" tree.
  class TEmbeddedFile : public TFileSpecification {
   public:
    ~TEmbeddedFile() override;
    const RawByteString& GetKey() const { return FKey; }
    void SetDescription(const UnicodeString& AValue) override;
    bool SaveAsFile(const UnicodeString& AFileName) override;
    bool DeleteEmbeddedFile() override;

   private:
    friend class TPdfEmbeddedFile;
    TEmbeddedFile(std::shared_ptr<TPdfEmbeddedFile*> AModel, int32_t AID, RawByteString AKey)
        : TFileSpecification(std::move(AModel), AID), FKey(std::move(AKey)) {}
    RawByteString FKey;
  };

  // A file attachment annotation of a page.
  class TEmbeddedFileAnnotation : public TFileSpecification {
   public:
    ~TEmbeddedFileAnnotation() override;
    void SetDescription(const UnicodeString& AValue) override;
    bool SaveAsFile(const UnicodeString& AFileName) override;
    bool DeleteEmbeddedFile() override;
    TPdfObjectID GetAnnotID() const;
    TPdfObjPageAttributes* GetPage() const { return FPdfPage; }

   private:
    friend class TPdfEmbeddedFile;
    TEmbeddedFileAnnotation(std::shared_ptr<TPdfEmbeddedFile*> AModel, int32_t AID, TPdfObjPageAttributes* APage)
        : TFileSpecification(std::move(AModel), AID), FPdfPage(APage) {}
    TPdfObjPageAttributes* FPdfPage;
  };

  class ExceptionAuthFailed : public Exception {
   public:
    using Exception::Exception;
  };
  class ExceptionSaveFailed : public Exception {
   public:
    using Exception::Exception;
  };

  using TFileList = std::vector<std::unique_ptr<TFileSpecification>>;
  using TObserverCallback = std::function<void()>;

  explicit TPdfEmbeddedFile(TPdfDocument* ADocument);
  ~TPdfEmbeddedFile();
  TPdfEmbeddedFile(const TPdfEmbeddedFile&) = delete;
  TPdfEmbeddedFile& operator=(const TPdfEmbeddedFile&) = delete;

  TPdfDocument* GetDocument() const { return FDocument; }
  void GetEmbeddedFiles(TFileList& AList);
  void GetEmbeddedPdfFiles(TFileList& AList);
  int32_t GetEmbeddedFilesCount();
  int32_t GetEmbeddedPdfFilesCount();
  std::unique_ptr<TEmbeddedFile> GetEmbeddedFileForKey(const RawByteString& AKey);
  // Observes that page's annotations from now on.
  void GetEmbeddedFileAnnotations(int32_t APageIndex, TFileList& AList);
  // False for a file that cannot be read, a name that is no file name or one the tree has already.
  bool AddFile(const UnicodeString& AFileName, const UnicodeString& ADescription);
  bool FillFileAttachmentAnnotation(TPdfDictionary* AAnnotation, const UnicodeString& AFileName,
                                    const UnicodeString& ADescription);
  void AddObserver(const void* AOwner, TObserverCallback ACallback);
  void RemoveObserver(const void* AOwner);

  // Writes the decoded data of a file dictionary (or of the "FS" of a file attachment
  // annotation); raises ExceptionAuthFailed or ExceptionSaveFailed.
  void SaveAsFileForFileSpecDict(TPdfDictionary* AFileSpec, const UnicodeString& AFileName);
  // The file name's last component after "/" or "\\"; empty for "." and "..".
  static UnicodeString LastPathComponent(const UnicodeString& APath);

 private:
  friend class TEmbeddedFile;
  friend class TEmbeddedFileAnnotation;

  TEmbeddedFilesTree* EmbeddedFilesTree();
  // Makes the catalog's "Names" and "EmbeddedFiles" dictionaries when missing.
  TEmbeddedFilesTree* InitEmbeddedFilesDict();
  void ReadFileEntry(TPdfBaseObject* AObject, TFileSpecification& AFile);
  // A new indirect file dictionary ("Filespec") of the file; nothing when it cannot be read.
  std::unique_ptr<TPdfReference> NewFileDictionary(const UnicodeString& AFileName,
                                                      const UnicodeString& ADescription);
  TPdfDictionary* GetFileAnnotDict(int32_t AID);
  void SetDescriptionForNamedFileID(int32_t AID, const UnicodeString& AText);
  void SetDescriptionForAnnotID(int32_t AID, const UnicodeString& AText);
  bool SaveAsFileForKey(const RawByteString& AKey, const UnicodeString& AFileName);
  bool SaveAsFileForAnnot(int32_t AID, const UnicodeString& AFileName);
  bool DeleteFileForNamedFileID(int32_t AID, const RawByteString& AKey);
  bool DeleteFileForAnnotID(int32_t AID);
  void RemoveEmbeddedNamedFileForID(int32_t AID) { FNamedIDObjectMap.erase(AID); }
  void RemoveEmbeddedFileAnnotForID(int32_t AID) { FAnnotIDObjectMap.erase(AID); }
  void ObservePage(TPdfObjPageAttributes* APage);
  void ForgetPage();
  void NotifyObservers();

  TPdfDocument* FDocument;
  TPdfObjPageAttributes* FPdfPage = nullptr;
  int32_t FIDCounter = 1;
  std::map<int32_t, TPdfBaseObject*> FNamedIDObjectMap;
  std::map<int32_t, TPdfDictionary*> FAnnotIDObjectMap;
  TObserver<> FObserver;
  std::shared_ptr<TPdfEmbeddedFile*> FSelf;
};

}  // namespace vl
