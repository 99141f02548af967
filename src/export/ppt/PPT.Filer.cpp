/*
 * Saves a presentation as a compound file and loads one back. The document stream is a chain of
 * offsets: first the records, then the persist block that locates them, then a user edit pointing
 * to that block, while the current user stream points to the edit. Saving lays this out in memory
 * in that order, since each offset is known only once the part before it is written. Loading walks
 * the chain the other way, from current user to edit to persist block to records, and then fills
 * fonts, page setup, images, links and sounds from them.
 */
#include "PPT.Filer.h"

#include <filesystem>

#include "ElCompoundFile.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

constexpr const char16_t* kCurrentUser = u"Current User";
constexpr const char16_t* kDocument = u"PowerPoint Document";
constexpr const char16_t* kPictures = u"Pictures";
// The leading character 5 is part of the name, as is usual for property set streams.
constexpr const char16_t* kSummary = u"\005SummaryInformation";
constexpr const char16_t* kDocSummary = u"\005DocumentSummaryInformation";

void WriteStream(TElCompoundFileStorageEntry* ARoot, const UnicodeString& AName, const std::string& ABytes) {
  TElCompoundFileVirtualStream* stream = ARoot->CreateStream(AName)->GetVirtualStream();
  stream->SetSize(0);
  stream->WriteString(ABytes);
  stream->Close(true);
}

// The stream's bytes; empty for a missing stream.
std::string ReadStream(TElCompoundFileStorageEntry* ARoot, const UnicodeString& AName) {
  TElCompoundFileStreamEntry* entry = ARoot->GetStream(AName);
  if (!entry) return {};
  TElCompoundFileVirtualStream* stream = entry->GetVirtualStream();
  stream->SetPosition(0);
  std::string data = stream->ReadAll();
  stream->Close(false);
  return data;
}

template <class T>
std::unique_ptr<T> RecordAt(TMemoryStream& AStream, int64_t AOffset) {
  // The offset can come from the file being read, so one before the start or past the end is
  // rejected before the stream is moved.
  if (AOffset < 0 || AOffset > AStream.GetSize()) throw EReadError(u"Stream-Lesefehler");
  AStream.SetPosition(AOffset);
  std::unique_ptr<TCustomRecord> record = LoadRecord(AStream);
  auto* typed = dynamic_cast<T*>(record.get());
  if (!typed) throw EReadError(u"Stream-Lesefehler");
  // Ownership passes over only after the cast has succeeded; when it fails, the record is still
  // freed by its first owner.
  record.release();
  return std::unique_ptr<T>(typed);
}

// Gathers a property set in memory, so that it reaches WriteStream as bytes like the other
// streams.
std::string PropertySetBytes(const std::function<void(TStream*)>& AWrite) {
  TMemoryStream stream;
  AWrite(&stream);
  return stream.Data();
}

}  // namespace

void TPowerPointPPTFiler::SaveToFile(const UnicodeString& AFileName, bool AEmbedFonts) {
  TDocumentContainer* document = FPresentation.DocumentContainer();
  // Tested before the old file is removed, so a presentation that cannot be saved for this reason
  // leaves that file in place.
  if (!document || !document->GetDocumentAtom()) throw Exception(u"Document atom not found");
  std::error_code ignored;
  // A missing file is the normal case, so the error code is dropped.
  std::filesystem::remove(std::filesystem::path(StringToUTF8(AFileName)), ignored);
  if (AEmbedFonts) FPresentation.Fonts().EmbedTrueTypeFonts();
  // Has to precede the writing of the records, because the document atom changed here is one of
  // them.
  FPresentation.PageSetup().SaveProperties(document->GetDocumentAtom());

  TMemoryStream stream;
  TPowerPointRecords& records = FPresentation.Records();
  records.SaveToStream(stream);
  TUserEditAtom edit;
  // With 5000 bytes of records the persist block starts at 5000; if it takes 100 bytes, the edit
  // starts at 5100, which is what OffsetToCurrentEdit gets below. Each position is taken just
  // before its part is written.
  edit.PersistPointersOffset = static_cast<uint32_t>(stream.GetPosition());
  records.GetPersistBlock().SaveToStream(stream);
  edit.MaxPersistWritten = records.GetPersistBlock().MaxPersistWritten();
  TCurrentUserAtom current_user;
  current_user.OffsetToCurrentEdit = static_cast<uint32_t>(stream.GetPosition());
  edit.SaveToStream(stream);
  TMemoryStream user_stream;
  current_user.SaveToStream(user_stream);

  FPresentation.DocSummaryInfo().SlideCount = FPresentation.Slides().Count();
  TElCompoundFileStorage storage;
  storage.CreateNew(AFileName, 3);
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  WriteStream(root, kCurrentUser, user_stream.Data());
  WriteStream(root, kDocument, stream.Data());
  WriteStream(root, kSummary,
              PropertySetBytes([this](TStream* s) { FPresentation.SummaryInformation().SaveToStream(s); }));
  WriteStream(root, kDocSummary,
              PropertySetBytes([this](TStream* s) { FPresentation.DocSummaryInfo().SaveToStream(s); }));
  // Without images the stream is left out; LoadFromFile then reads it as empty.
  if (FPresentation.GetImages().GetCount() > 0) {
    TMemoryStream pictures;
    FPresentation.GetImages().SaveToStream(pictures);
    WriteStream(root, kPictures, pictures.Data());
  }
  storage.Close();
}

void TPowerPointPPTFiler::LoadFromFile(const UnicodeString& AFileName) {
  TElCompoundFileStorage storage;
  try {
    storage.Open(AFileName, true);
  } catch (const Exception& error) {
    // Adds the file's name to the message. The presentation still has its old content at this
    // point.
    throw Exception(TranslateFormat(u"PowerPoint 97-2007 Präsentation konnte nicht geöffnet werden.\r\nFehlermeldung: "
                           u"\"%s\"\r\nDatei: %s",
                           {error.Message(), AFileName}));
  }
  // Every stream is copied to memory, so the file can be closed before anything is parsed.
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  TMemoryStream current_user_stream(ReadStream(root, kCurrentUser));
  TMemoryStream document(ReadStream(root, kDocument));
  TMemoryStream pictures(ReadStream(root, kPictures));
  TMemoryStream summary(ReadStream(root, kSummary));
  TMemoryStream doc_summary(ReadStream(root, kDocSummary));
  storage.Close();

  // From here on the former content is gone, and a damaged file ends in an exception without
  // bringing it back.
  FPresentation.Close();
  auto current_user = RecordAt<TCurrentUserAtom>(current_user_stream, 0);
  auto edit = RecordAt<TUserEditAtom>(document, current_user->OffsetToCurrentEdit);
  TPowerPointRecords& records = FPresentation.Records();
  document.SetPosition(edit->PersistPointersOffset);
  records.LoadFromPersistBlock(document);
  // Needs the records that the persist block has just loaded.
  FPresentation.Slides().Initialize(records);

  TDocumentContainer* container = records.GetDocumentContainer();
  if (!container) throw Exception(u"Document atom not found");
  TPPtEnvironment* environment = container->GetEnvironment();
  // The environment may be absent, in which case the fonts are loaded from null; the document
  // container, in contrast, is required.
  FPresentation.Fonts().LoadFonts(environment ? environment->GetFontCollection() : nullptr);
  FPresentation.PageSetup().LoadProperties(container->GetDocumentAtom());
  FPresentation.GetImages().LoadFromStream(pictures);
  if (auto* list = container->FindAs<TExObjList>(rtExObjList)) {
    // The tags lie three containers deep, 5000, 5002, 5003. If any level is missing this stays
    // null, and the links are loaded without tags.
    TCustomRecordContainer* tags = nullptr;
    if (TPPTList* info = container->GetDocInfoList())
      if (auto* prog = info->FindAs<TCustomRecordContainer>(5000))
        if (auto* binary = prog->FindAs<TCustomRecordContainer>(5002)) tags = binary->FindAs<TCustomRecordContainer>(5003);
    FPresentation.HyperLinks().LoadHyperLinks(list, tags);
  }
  FPresentation.Sounds().LoadSounds(container->GetSoundCollection());
  FPresentation.SummaryInformation().LoadFromStream(&summary);
  FPresentation.DocSummaryInfo().LoadFromStream(&doc_summary);
}

}  // namespace vl::ppt
