#include "pdf/core/PDF.EmbeddedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "pdf/core/PDF.Annotations.h"
#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.NameTree.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/KV_MimeTypes.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/KV_Strings.h"
#include "platform/PdfUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Files of this size and above are stored without compression.
constexpr int64_t UncompressedAttachmentSize = 52428800;

TDateTime AttachmentDate(const struct statx_timestamp& ATime) {
  return UnixDateDelta + (static_cast<double>(ATime.tv_sec) + ATime.tv_nsec / 1e9) / 86400.0;
}

bool IsBlank(const UnicodeString& AText) {
  return AText.find_first_not_of(u" \t\r\n\f") == UnicodeString::npos;
}

bool IsCryptFilter(TPdfBaseObject* AFilter) {
  if (auto* name = ObjectAs<TPdfName>(AFilter, TPdfObjectType::otName)) return name->GetName() == u"Crypt";
  auto* filters = ObjectAs<TPdfArray>(AFilter, TPdfObjectType::otArray);
  for (int32_t i = 0; filters && i < filters->GetCount(); ++i) {
    UnicodeString filter;
    if (filters->GetNameValue(i, filter) && filter == u"Crypt") return true;
  }
  return false;
}

bool IsFileAttachment(TPdfDictionary* AAnnotation) {
  return AAnnotation && AAnnotation->LookupNameDef(u"Subtype", u"") == u"FileAttachment";
}

}  // namespace

// --- file dictionaries ---

TPdfEmbeddedFile::TEmbeddedFile::~TEmbeddedFile() {
  if (TPdfEmbeddedFile* model = Model()) model->RemoveEmbeddedNamedFileForID(FID);
}

void TPdfEmbeddedFile::TEmbeddedFile::SetDescription(const UnicodeString& AValue) {
  FDescription = AValue;
  if (TPdfEmbeddedFile* model = Model()) model->SetDescriptionForNamedFileID(FID, AValue);
}

bool TPdfEmbeddedFile::TEmbeddedFile::SaveAsFile(const UnicodeString& AFileName) {
  TPdfEmbeddedFile* model = Model();
  return model && model->SaveAsFileForKey(FKey, AFileName);
}

bool TPdfEmbeddedFile::TEmbeddedFile::DeleteEmbeddedFile() {
  TPdfEmbeddedFile* model = Model();
  return model && model->DeleteFileForNamedFileID(FID, FKey);
}

TPdfEmbeddedFile::TEmbeddedFileAnnotation::~TEmbeddedFileAnnotation() {
  if (TPdfEmbeddedFile* model = Model()) model->RemoveEmbeddedFileAnnotForID(FID);
}

void TPdfEmbeddedFile::TEmbeddedFileAnnotation::SetDescription(const UnicodeString& AValue) {
  FDescription = AValue;
  if (TPdfEmbeddedFile* model = Model()) model->SetDescriptionForAnnotID(FID, AValue);
}

bool TPdfEmbeddedFile::TEmbeddedFileAnnotation::SaveAsFile(const UnicodeString& AFileName) {
  TPdfEmbeddedFile* model = Model();
  return model && model->SaveAsFileForAnnot(FID, AFileName);
}

bool TPdfEmbeddedFile::TEmbeddedFileAnnotation::DeleteEmbeddedFile() {
  TPdfEmbeddedFile* model = Model();
  return model && model->DeleteFileForAnnotID(FID);
}

TPdfObjectID TPdfEmbeddedFile::TEmbeddedFileAnnotation::GetAnnotID() const {
  TPdfEmbeddedFile* model = Model();
  TPdfDictionary* annotation = model ? model->GetFileAnnotDict(FID) : nullptr;
  return annotation ? annotation->GetID() : TPdfObjectID::InvalidID();
}

// --- the model ---

TPdfEmbeddedFile::TPdfEmbeddedFile(TPdfDocument* ADocument)
    : FDocument(ADocument), FSelf(std::make_shared<TPdfEmbeddedFile*>(this)) {
  FDocument->AddObserver(this, [this](int32_t AReason) {
    if (AReason == 0) NotifyObservers();
    if (AReason == 1) ForgetPage();
    if (AReason == 2) {
      ForgetPage();
      FDocument = nullptr;
    }
  });
}

TPdfEmbeddedFile::~TPdfEmbeddedFile() {
  *FSelf = nullptr;
  ForgetPage();
  if (FDocument) FDocument->RemoveObserver(this);
}

void TPdfEmbeddedFile::AddObserver(const void* AOwner, TObserverCallback ACallback) {
  FObserver.Add(AOwner, std::move(ACallback));
}

void TPdfEmbeddedFile::RemoveObserver(const void* AOwner) {
  FObserver.Remove(AOwner);
  if (FObserver.Count() == 0) ForgetPage();
}

void TPdfEmbeddedFile::NotifyObservers() { FObserver.Notify(); }

void TPdfEmbeddedFile::ObservePage(TPdfObjPageAttributes* APage) {
  FPdfPage = APage;
  FDocument->GetPages()->AddObserver(this, [this](int32_t AReason, TPdfObjPageAttributes* APage) {
    if (AReason != 1 || APage != FPdfPage) return;
    ForgetPage();
    NotifyObservers();
  });
  FPdfPage->GetAnnotations()->AddObserver(this, [this](TEventReason, const std::shared_ptr<IAnnotation>& AAnnotation) {
    if (AAnnotation && IsFileAttachment(AAnnotation->GetAnnotationDict())) NotifyObservers();
  });
}

void TPdfEmbeddedFile::ForgetPage() {
  if (!FPdfPage) return;
  FPdfPage->GetAnnotations()->RemoveObserver(this);
  if (FDocument && FDocument->GetPages()) FDocument->GetPages()->RemoveObserver(this);
  FPdfPage = nullptr;
}

UnicodeString TPdfEmbeddedFile::LastPathComponent(const UnicodeString& APath) {
  const size_t slash = APath.find_last_of(u"/\\");
  UnicodeString name = slash == UnicodeString::npos ? APath : APath.substr(slash + 1);
  return name == u"." || name == u".." ? UnicodeString() : name;
}

TEmbeddedFilesTree* TPdfEmbeddedFile::EmbeddedFilesTree() {
  if (!FDocument || !FDocument->GetIsOpen()) return nullptr;
  return FDocument->GetCatalog()->GetNames()->GetEmbeddedFiles();
}

void TPdfEmbeddedFile::ReadFileEntry(TPdfBaseObject* AObject, TFileSpecification& AFile) {
  TPdfBaseObject* object = Resolved(AObject);
  if (auto* text = ObjectAs<TPdfString>(object, TPdfObjectType::otString)) {
    AFile.FName = text->GetTextAsUnicode();
    return;
  }
  TPdfDictionary* file_spec = AsDictionary(object);
  if (!file_spec) return;
  for (const char16_t* key : {u"UF", u"F"}) {
    UnicodeString path;
    if (!file_spec->LookupUnicodeString(key, path) || IsBlank(path)) continue;
    AFile.FPath = path;
    AFile.FName = LastPathComponent(path);
    break;
  }
  file_spec->LookupUnicodeString(u"Desc", AFile.FDescription);
  TPdfDictionary* embedded = file_spec->LookupDictionary(u"EF");
  std::unique_ptr<TPdfDictionary> stream;
  if (!embedded || !(embedded->LookupStreamDictionary(u"UF", stream) || embedded->LookupStreamDictionary(u"F", stream)))
    return;
  double length = 0;
  if (stream->LookupReal(u"Length", length)) AFile.FCompressedSize = static_cast<int64_t>(length);
  TPdfDictionary* params = stream->LookupDictionary(u"Params");
  if (!params) return;
  UnicodeString date;
  if (params->LookupString(u"CreationDate", date)) AFile.FCreationDate = PdfStringToDateUTC(date);
  if (params->LookupString(u"ModDate", date)) AFile.FModificationDate = PdfStringToDateUTC(date);
  double size = 0;
  if (params->LookupReal(u"Size", size) && size >= 0 && size < 9e18)
    AFile.FUncompressedSize = static_cast<int64_t>(size);
  AFile.FEncrypted = IsCryptFilter(stream->LookupReadable(u"Filter"));
}

void TPdfEmbeddedFile::GetEmbeddedFiles(TFileList& AList) {
  AList.clear();
  TEmbeddedFilesTree* tree = EmbeddedFilesTree();
  TPdfNameTreeNodeNameEntries entries;
  if (!tree || !tree->GetEntries(entries)) return;
  for (const TPdfNameTreeNodeNameEntry& entry : entries) {
    const int32_t id = FIDCounter++;
    std::unique_ptr<TEmbeddedFile> file(new TEmbeddedFile(FSelf, id, entry.Key));
    FNamedIDObjectMap[id] = entry.NameObject;
    ReadFileEntry(entry.NameObject, *file);
    AList.push_back(std::move(file));
  }
}

void TPdfEmbeddedFile::GetEmbeddedPdfFiles(TFileList& AList) {
  GetEmbeddedFiles(AList);
  std::erase_if(AList, [](const std::unique_ptr<TFileSpecification>& file) {
    const UnicodeString& name = file->GetName();
    return name.size() < 4 || !SameText(std::u16string_view(name).substr(name.size() - 4), u".pdf");
  });
}

int32_t TPdfEmbeddedFile::GetEmbeddedFilesCount() {
  TFileList files;
  GetEmbeddedFiles(files);
  return static_cast<int32_t>(files.size());
}

int32_t TPdfEmbeddedFile::GetEmbeddedPdfFilesCount() {
  TFileList files;
  GetEmbeddedPdfFiles(files);
  return static_cast<int32_t>(files.size());
}

std::unique_ptr<TPdfEmbeddedFile::TEmbeddedFile> TPdfEmbeddedFile::GetEmbeddedFileForKey(const RawByteString& AKey) {
  TEmbeddedFilesTree* tree = EmbeddedFilesTree();
  TPdfBaseObject* value = tree ? tree->LookupKey(AKey) : nullptr;
  if (!value) return nullptr;
  const int32_t id = FIDCounter++;
  std::unique_ptr<TEmbeddedFile> file(new TEmbeddedFile(FSelf, id, AKey));
  FNamedIDObjectMap[id] = value;
  ReadFileEntry(value, *file);
  return file;
}

void TPdfEmbeddedFile::GetEmbeddedFileAnnotations(int32_t APageIndex, TFileList& AList) {
  AList.clear();
  if (!FDocument || APageIndex < 0 || APageIndex >= FDocument->GetPageCount()) return;
  FAnnotIDObjectMap.clear();
  ForgetPage();
  ObservePage(FDocument->GetPages()->GetPageAttributes(APageIndex));
  IAnnotations* annotations = FPdfPage->GetAnnotations();
  for (int32_t i = 0; i < annotations->GetCount(); ++i) {
    TPdfDictionary* annotation = annotations->GetAnnotationDict(i);
    TPdfDictionary* fileSpec = IsFileAttachment(annotation) ? annotation->LookupDictionary(u"FS") : nullptr;
    if (!fileSpec) continue;
    const int32_t id = FIDCounter++;
    std::unique_ptr<TEmbeddedFileAnnotation> file(new TEmbeddedFileAnnotation(FSelf, id, FPdfPage));
    FAnnotIDObjectMap[id] = annotation;
    ReadFileEntry(fileSpec, *file);
    annotation->LookupUnicodeString(u"Contents", file->FDescription);
    AList.push_back(std::move(file));
  }
}

TPdfDictionary* TPdfEmbeddedFile::GetFileAnnotDict(int32_t AID) {
  auto found = FAnnotIDObjectMap.find(AID);
  return found != FAnnotIDObjectMap.end() && IsFileAttachment(found->second) ? found->second : nullptr;
}

void TPdfEmbeddedFile::SetDescriptionForNamedFileID(int32_t AID, const UnicodeString& AText) {
  auto found = FNamedIDObjectMap.find(AID);
  TPdfDictionary* file_spec = found != FNamedIDObjectMap.end() ? AsDictionary(Resolved(found->second)) : nullptr;
  if (!file_spec) return;
  file_spec->AddUnicodeString(u"Desc", AText);
  file_spec->SetModified(true);
}

void TPdfEmbeddedFile::SetDescriptionForAnnotID(int32_t AID, const UnicodeString& AText) {
  TPdfDictionary* annotation = GetFileAnnotDict(AID);
  if (!annotation) return;
  annotation->AddUnicodeString(u"Contents", AText);
  // Marked, so that an incremental save writes it.
  annotation->SetModified(true);
}

void TPdfEmbeddedFile::SaveAsFileForFileSpecDict(TPdfDictionary* AFileSpec, const UnicodeString& AFileName) {
  TPdfStream* data = TEmbeddedFilesTree::DataStream(AFileSpec);
  if (!data) return;
  if (!FDocument || !FDocument->AuthenticateEmbeddedFile(AFileName))
    throw ExceptionAuthFailed(TranslateText(u"Der Zugriff auf eingebettete Dateien wurde verweigert"));
  try {
    data->DecryptEmbeddedFileStream();
    TMemoryStream* decoded = data->GetDecodedStream();
    TReplacingFile target(AFileName);
    decoded->SetPosition(0);
    target.Stream().CopyFrom(*decoded, decoded->GetSize());
    if (!target.Commit()) throw Exception(TranslateFormat(u"Datei %s konnte nicht geschrieben werden", {AFileName}));
  } catch (const ExceptionAuthFailed&) {
    throw;
  } catch (const std::exception& error) {
    throw ExceptionSaveFailed(UTF8ToString(error.what()));
  }
}

bool TPdfEmbeddedFile::SaveAsFileForKey(const RawByteString& AKey, const UnicodeString& AFileName) {
  TEmbeddedFilesTree* tree = EmbeddedFilesTree();
  TPdfDictionary* file_spec = tree ? AsDictionary(tree->LookupKey(AKey)) : nullptr;
  if (!file_spec) return false;
  SaveAsFileForFileSpecDict(file_spec, AFileName);
  return true;
}

bool TPdfEmbeddedFile::SaveAsFileForAnnot(int32_t AID, const UnicodeString& AFileName) {
  TPdfDictionary* annotation = GetFileAnnotDict(AID);
  TPdfDictionary* file_spec = annotation ? annotation->LookupDictionary(u"FS") : nullptr;
  if (!file_spec) return false;
  SaveAsFileForFileSpecDict(file_spec, AFileName);
  return true;
}

bool TPdfEmbeddedFile::DeleteFileForNamedFileID(int32_t AID, const RawByteString& AKey) {
  FNamedIDObjectMap.erase(AID);
  TEmbeddedFilesTree* tree = EmbeddedFilesTree();
  return tree && tree->Delete(AKey);
}

bool TPdfEmbeddedFile::DeleteFileForAnnotID(int32_t AID) {
  TPdfDictionary* annotation = GetFileAnnotDict(AID);
  return FPdfPage && annotation && FPdfPage->GetAnnotations()->RemoveAnnotation(annotation->GetID());
}

TEmbeddedFilesTree* TPdfEmbeddedFile::InitEmbeddedFilesDict() {
  TPdfCatalog* catalog = FDocument->GetCatalog();
  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  const auto ensure = [manager](TPdfDictionary& AOwner, const char16_t* AKey) {
    TPdfDictionary* dictionary = AOwner.LookupDictionary(AKey);
    if (!dictionary) {
      dictionary = new TPdfDictionary();
      AOwner.Add(AKey, manager->AddObjectRef(dictionary));
      AOwner.SetModified(true);
    }
    dictionary->SetModified(true);
    return dictionary;
  };
  TPdfDictionary* names = ensure(*catalog, u"Names");
  TPdfDictionary* files = ensure(*names, u"EmbeddedFiles");
  catalog->GetNames()->Initialize(names);
  TEmbeddedFilesTree* tree = catalog->GetNames()->GetEmbeddedFiles();
  tree->Initialize(files);
  return tree;
}

std::unique_ptr<TPdfReference> TPdfEmbeddedFile::NewFileDictionary(const UnicodeString& AFileName,
                                                                       const UnicodeString& ADescription) {
  const UnicodeString name = LastPathComponent(AFileName);
  struct statx status {};
  const std::string path = StringToUTF8(AFileName);
  if (name.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_BTIME, &status) != 0 ||
      !S_ISREG(status.stx_mode))
    return nullptr;
  auto stream = std::make_unique<TPdfStream>();
  try {
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    stream->GetDecodedStream()->CopyFrom(file, 0);
  } catch (const std::exception&) {
    return nullptr;
  }
  const int64_t size = stream->GetDecodedStream()->GetSize();
  TPdfDictionary* dictionary = stream->GetDictionary();
  dictionary->AddName(u"Type", u"EmbeddedFile");
  dictionary->AddName(u"Subtype", GetMimeTypeForFile(name));
  if (size < UncompressedAttachmentSize) stream->GetFilterList()->Add(TStreamFilter::sfFlate);
  TPdfDictionary* params = dictionary->AddDictionary(u"Params");
  params->Add(u"Size", TPdfNumber::CreateAsString(UTF8ToString(std::to_string(size))));
  if (status.stx_mask & STATX_BTIME) {
    params->AddDate(u"CreationDate", AttachmentDate(status.stx_btime));
    params->AddDate(u"ModDate", AttachmentDate(status.stx_mtime));
  } else {
    params->AddDate(u"CreationDate", NowUTC());
  }
  stream->SetDecoded();
  stream->EncodeStream();
  stream->SetModified(true);

  TPdfObjectManager* manager = FDocument->GetPdfObjectManager();
  std::unique_ptr<TPdfReference> data = manager->AddObjectRef(stream.release());
  auto file_spec = std::make_unique<TPdfDictionary>();
  file_spec->AddName(u"Type", u"Filespec");
  file_spec->AddUnicodeString(u"UF", name);
  file_spec->AddString(u"F", name);
  if (!ADescription.empty()) file_spec->AddUnicodeString(u"Desc", ADescription);
  TPdfDictionary* embedded = file_spec->AddDictionary(u"EF");
  embedded->Add(u"F", data->Clone());
  embedded->Add(u"UF", std::move(data));
  file_spec->SetModified(true);
  return manager->AddObjectRef(file_spec.release());
}

bool TPdfEmbeddedFile::AddFile(const UnicodeString& AFileName, const UnicodeString& ADescription) {
  const UnicodeString name = LastPathComponent(AFileName);
  if (name.empty() || !EmbeddedFilesTree()) return false;
  // An entry of that name, by its key or its text, is there already.
  TPdfNameTreeNodeNameEntries entries;
  const RawByteString key = EncodePdfUnicodeString(name);
  if (EmbeddedFilesTree()->GetEntries(entries))
    for (const TPdfNameTreeNodeNameEntry& entry : entries)
      if (entry.Key == key || entry.Name == name) return false;
  std::unique_ptr<TPdfReference> file_spec = NewFileDictionary(AFileName, ADescription);
  return file_spec && InitEmbeddedFilesDict()->Add(name, file_spec.get());
}

bool TPdfEmbeddedFile::FillFileAttachmentAnnotation(TPdfDictionary* AAnnotation, const UnicodeString& AFileName,
                                                    const UnicodeString& ADescription) {
  if (!AAnnotation || !FDocument) return false;
  std::unique_ptr<TPdfReference> file_spec = NewFileDictionary(AFileName, ADescription);
  if (!file_spec) return false;
  AAnnotation->Add(u"FS", std::move(file_spec));
  AAnnotation->SetModified(true);
  return true;
}

}  // namespace vl
