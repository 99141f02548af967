#include "PPT.Records.h"

#include "ElCompoundFile.Errors.h"
#include "KV_SysUtils.h"
#include "KV_System.Platform.h"
#include "KV_Utils.h"
#include "PPT.Records.ExObjects.h"
#include "PPT.Records.FieldAtom.h"
#include "PPT.Records.Slides.h"
#include "PPT.Records.Text.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

void WriteU16(TStream& Stream, uint16_t Value) {
  const uint8_t b[2] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)};
  Stream.WriteBuffer(b, 2);
}

void WriteU32(TStream& Stream, uint32_t Value) {
  WriteU16(Stream, static_cast<uint16_t>(Value));
  WriteU16(Stream, static_cast<uint16_t>(Value >> 16));
}

// Reads a little-endian value; false at the end of the stream.
bool ReadU32(TStream& Stream, uint32_t& Value) {
  uint8_t b[4];
  if (Stream.Read(b, 4) != 4) return false;
  Value = LittleEndianU32(b);
  return true;
}

TBytes ReadBytes(TStream& Stream, size_t Count) {
  TBytes bytes(Count);
  Stream.ReadBuffer(bytes.data(), static_cast<int64_t>(Count));
  return bytes;
}

constexpr uint32_t kCurrentUserToken = 0xE391C05F;

}  // namespace

// Persist directory

TPersistEntry* TPersistEntries::GetEntry(int32_t Index) const {
  if (Index < 0 || Index >= GetCount())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return FList[static_cast<size_t>(Index)].get();
}

TPersistEntry* TPersistEntries::Add() {
  FList.push_back(std::make_unique<TPersistEntry>());
  return FList.back().get();
}

TPersistEntries* TPersistPtrIncrementalBlock::GetEntries(int32_t Index) const {
  if (Index < 0 || Index >= GetCount())
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {Index}));
  return FList[static_cast<size_t>(Index)].get();
}

TPersistEntries* TPersistPtrIncrementalBlock::Add() {
  FList.push_back(std::make_unique<TPersistEntries>());
  return FList.back().get();
}

uint32_t TPersistPtrIncrementalBlock::MaxPersistWritten() const {
  uint32_t total = 0;
  for (const auto& group : FList) total += static_cast<uint32_t>(group->GetCount());
  return total;
}

uint32_t TPersistPtrIncrementalBlock::DoGetRecordSize() {
  uint32_t size = 0;
  for (const auto& group : FList) size += 4 + 4 * static_cast<uint32_t>(group->GetCount());
  return size;
}

void TPersistPtrIncrementalBlock::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  RecordType = Header.RecordType;
  Clear();
  uint32_t read = 0, word = 0;
  while (read < Header.Size && ReadU32(Stream, word)) {
    read += 4;
    const uint32_t count = word >> 20, first = word & 0xFFFFF;
    TPersistEntries* group = Add();
    uint32_t offset = 0;
    for (uint32_t k = 0; k < count && ReadU32(Stream, offset); ++k) {
      read += 4;
      TPersistEntry* entry = group->Add();
      entry->RefID = static_cast<int32_t>(first + k);
      entry->Offset = static_cast<int32_t>(offset);
    }
  }
}

void TPersistPtrIncrementalBlock::SaveToStream(TStream& Stream) {
  WriteRecordHeader(Stream, {Info, RecordType, GetRecordSize()});
  for (const auto& group : FList) {
    if (group->GetCount() == 0) continue;
    WriteU32(Stream, (static_cast<uint32_t>(group->GetCount()) << 20) +
                         static_cast<uint32_t>(group->GetEntry(0)->RefID));
    for (int32_t k = 0; k < group->GetCount(); ++k) WriteU32(Stream, static_cast<uint32_t>(group->GetEntry(k)->Offset));
  }
}

// TCurrentUserAtom

TCurrentUserAtom::TCurrentUserAtom() {
  RecordType = rtCurrentUserAtom;
  UserName = SystemPlatform().GetComputerUserName();
}

void TCurrentUserAtom::SaveToStream(TStream& Stream) {
  const uint16_t n = static_cast<uint16_t>(UserName.size());
  WriteRecordHeader(Stream, {0, rtCurrentUserAtom, 24u + n});
  WriteU32(Stream, 20);
  WriteU32(Stream, kCurrentUserToken);
  WriteU32(Stream, OffsetToCurrentEdit);
  WriteU16(Stream, n);
  WriteU16(Stream, DocFileVersion);
  WriteU16(Stream, MajorVersion);
  WriteU16(Stream, MinorVersion);
  if (n > 0) Stream.WriteString(StringToWin1252(UserName).substr(0, n));
  WriteU32(Stream, 8);
  if (n > 0) {
    const TBytes name = UnicodeToBytes(UserName.substr(0, n));
    Stream.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
  }
}

void TCurrentUserAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  if (Header.Size < 25) throw Exception(Format(u"Current User Atom too small (%d Bytes)", {Header.Size}));
  RecordType = Header.RecordType;
  Info = Header.Info;
  const TBytes fixed = ReadBytes(Stream, 20);
  DocumentType = GetU32(fixed, 4) == kCurrentUserToken ? TDocumentType::dtPowerPoint : TDocumentType::dtUnknown;
  OffsetToCurrentEdit = GetU32(fixed, 8);
  uint16_t n = GetU16(fixed, 12);
  DocFileVersion = GetU16(fixed, 14);
  MajorVersion = GetU16(fixed, 16);
  MinorVersion = GetU16(fixed, 18);
  if (n > 512) n = 0;
  if (n > 0) {
    const TBytes name = ReadBytes(Stream, n);
    UserName = Win1252ToString(std::string(name.begin(), name.end()));
  }
  ReadBytes(Stream, 4);
  // Other programs may leave out the UTF-16 copy of the name.
  const bool has_copy = n > 0 && Stream.GetSize() - Stream.GetPosition() >= 2 * int64_t{n};
  if (has_copy) UserName = BytesToUnicode(ReadBytes(Stream, 2u * n));
  // The whole record as written: header, the counted part and, when present, the UTF-16 copy.
  IsPowerPoint = Stream.GetSize() == static_cast<int64_t>(8 + GetRecordSize() + (has_copy ? 2 * n : 0)) &&
                 DocumentType != TDocumentType::dtUnknown && UserName.size() <= 255;
}

// TUserEditAtom

void TUserEditAtom::SaveToStream(TStream& Stream) {
  WriteRecordHeader(Stream, {0, rtUserEditAtom, 28});
  WriteU32(Stream, static_cast<uint32_t>(LastSlideID));
  WriteU32(Stream, Version);
  WriteU32(Stream, LastUserEditAtomOffset);
  WriteU32(Stream, PersistPointersOffset);
  WriteU32(Stream, DocPersistRef);
  WriteU32(Stream, MaxPersistWritten);
  const uint8_t tail[4] = {static_cast<uint8_t>(LastViewType), 0x00, 0x44, 0x00};
  Stream.WriteBuffer(tail, 4);
}

void TUserEditAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  RecordType = Header.RecordType;
  Info = Header.Info;
  const TBytes body = ReadBytes(Stream, 28);
  LastSlideID = GetI32(body, 0);
  Version = GetU32(body, 4);
  LastUserEditAtomOffset = GetU32(body, 8);
  PersistPointersOffset = GetU32(body, 12);
  DocPersistRef = GetU32(body, 16);
  MaxPersistWritten = GetU32(body, 20);
  LastViewType = body[24] >= 1 && body[24] <= 3 ? static_cast<TLastViewType>(body[24]) : TLastViewType::lvtNone;
}

// TPowerPointRecords

TDocumentContainer* TPowerPointRecords::GetDocumentContainer() {
  return FindAs<TDocumentContainer>(rtDocumentContainer);
}

void TPowerPointRecords::Clear() {
  TCustomRecordContainer::Clear();
  FPersistBlock.Clear();
}

void TPowerPointRecords::AddSlideContainer(std::unique_ptr<TSlideContainer> ASlideContainer, int32_t ARefID) {
  TPersistEntry* entry = FPersistBlock.Add()->Add();
  entry->Item = ASlideContainer.get();
  entry->RefID = ARefID;
  Add(std::move(ASlideContainer));
}

void TPowerPointRecords::LoadFromPersistBlock(TStream& Stream) {
  Clear();
  TRecordHeader header;
  if (!ReadRecordHeader(Stream, header)) throw EReadError(u"Stream-Lesefehler");
  FPersistBlock.LoadFromStream(Stream, header);
  // The records of a well-formed stream do not overlap, so together they hold at most the stream's bytes.
  int64_t loaded = 0;
  for (int32_t g = 0; g < FPersistBlock.GetCount(); ++g) {
    TPersistEntries* group = FPersistBlock.GetEntries(g);
    for (int32_t k = 0; k < group->GetCount(); ++k) {
      TPersistEntry* entry = group->GetEntry(k);
      if (entry->Offset < 0 || entry->Offset > Stream.GetSize() - 8)
        throw EElCompoundFileStructureError(Format(u"Invalid persist offset (%d)", {entry->Offset}));
      Stream.SetPosition(entry->Offset);
      TRecordHeader record_header;
      ReadRecordHeader(Stream, record_header);
      loaded += 8 + int64_t{record_header.Size};
      if (loaded > Stream.GetSize()) throw EElCompoundFileStructureError(u"Persist records overlap");
      Stream.SetPosition(entry->Offset);
      std::unique_ptr<TCustomRecord> record = LoadRecord(Stream);
      entry->Item = record.get();
      Add(std::move(record));
    }
  }
}

void TPowerPointRecords::SaveToStream(TStream& Stream) {
  for (int32_t g = 0; g < FPersistBlock.GetCount(); ++g) {
    TPersistEntries* group = FPersistBlock.GetEntries(g);
    for (int32_t k = 0; k < group->GetCount(); ++k) {
      TPersistEntry* entry = group->GetEntry(k);
      entry->Offset = static_cast<int32_t>(Stream.GetPosition());
      if (entry->Item) entry->Item->SaveToStream(Stream);
    }
  }
}

// Registry

void RegisterPowerPointRecords() {
  RegisterRecordClass(rtCurrentUserAtom, NewRecordOf<TCurrentUserAtom>);
  RegisterRecordClass(rtUserEditAtom, NewRecordOf<TUserEditAtom>);
  RegisterRecordClass(rtPersistPtrIncrementalBlock, NewRecordOf<TPersistPtrIncrementalBlock>);
  RegisterRecordClass(rtPPDrawingGroup, NewRecordOf<TPPDrawingGroup>);
  RegisterRecordClass(rtDocumentContainer, NewRecordOf<TDocumentContainer>);
  RegisterRecordClass(rtDocumentAtom, NewRecordOf<TDocumentAtom>);
  RegisterRecordClass(rtEndDocumentAtom, NewRecordOf<TEndDocumentAtom>);
  RegisterRecordClass(1009, NewRecordOf<TNotesAtom>);
  RegisterRecordClass(3034, NewRecordOf<TGPointAtom>);
  RegisterRecordClass(1019, NewRecordOf<TGuideAtom>);
  RegisterRecordClass(1021, NewRecordOf<TViewInfoAtom>);
  RegisterRecordClass(1025, NewRecordOf<TSSDocInfoAtom>);
  RegisterRecordClass(rtEnvironment, NewRecordOf<TPPtEnvironment>);
  RegisterRecordClass(rtSlideContainer, NewRecordOf<TSlideContainer>);
  RegisterRecordClass(rtSlideAtom, NewRecordOf<TSlideAtom>);
  RegisterRecordClass(1022, NewRecordOf<TSlideViewInfoAtom>);
  RegisterRecordClass(rtSlidePersistAtom, NewRecordOf<TSlidePersistAtom>);
  RegisterRecordClass(rtSlideListWithText, NewRecordOf<TSlideListWithText>);
  RegisterRecordClass(rtPPDrawing, NewRecordOf<TPPDrawing>);
  RegisterRecordClass(1045, NewRecordOf<TNormalViewSetInfoAtom>);
  RegisterRecordClass(rtColorSchemeAtom, NewRecordOf<TColorSchemeAtom>);
  RegisterRecordClass(2000, NewRecordOf<TPPTList>);
  RegisterRecordClass(rtFontCollection, NewRecordOf<TPPtFontCollection>);
  RegisterRecordClass(rtExHyperlink, NewRecordOf<TExHyperlink>);
  RegisterRecordClass(4056, NewRecordOf<TSlideNumberMCAtom>);
  RegisterRecordClass(4088, NewRecordOf<TGenericDateMCAtom>);
  RegisterRecordClass(4090, NewRecordOf<TFooterMCAtom>);
  RegisterRecordClass(rtExHyperlinkAtom, NewRecordOf<TExHyperlinkAtom>);
  RegisterRecordClass(4068, NewRecordOf<TExHyperlink9>);
  RegisterRecordClass(4120, NewRecordOf<TExHyperlinkFlags>);
  RegisterRecordClass(5000, NewRecordOf<TProgTagsContainer>);
  RegisterRecordClass(5002, NewRecordOf<TProgBinaryTagContainer>);
  RegisterRecordClass(5003, NewRecordOf<TBinaryTagContainer>);
  RegisterRecordClass(rtExObjList, NewRecordOf<TExObjList>);
  RegisterRecordClass(rtExObjListAtom, NewRecordOf<TExObjListAtom>);
  RegisterRecordClass(3009, NewRecordOf<TExObjRefAtom>);
  RegisterRecordClass(4035, NewRecordOf<TExOleObjAtom>);
  RegisterRecordClass(rtSoundCollection, NewRecordOf<TSoundCollectionContainer>);
  RegisterRecordClass(rtSoundCollAtom, NewRecordOf<TSoundCollAtom>);
  RegisterRecordClass(rtSound, NewRecordOf<TSound>);
  RegisterRecordClass(rtSoundData, NewRecordOf<TSoundData>);
  RegisterRecordClass(rtExMediaAtom, NewRecordOf<TExMediaAtom>);
  RegisterRecordClass(4101, NewRecordOf<TExVideoContainer>);
  RegisterRecordClass(4116, NewRecordOf<TAnimationInfoContainer>);
  RegisterRecordClass(4081, NewRecordOf<TAnimationInfoAtom>);
  RegisterRecordClass(4103, NewRecordOf<TExMCIMovieContainer>);
  RegisterRecordClass(4113, NewRecordOf<TExOleObjStg>);
  RegisterRecordClass(4111, NewRecordOf<TExWAVAudioEmbedded>);
  RegisterRecordClass(4115, NewRecordOf<TExWAVAudioEmbeddedAtom>);
  RegisterRecordClass(4082, NewRecordOf<TInteractiveInfoContainer>);
  RegisterRecordClass(4083, NewRecordOf<TInteractiveInfoAtom>);
  RegisterRecordClass(4023, NewRecordOf<TFontEntityAtom>);
  RegisterRecordClass(4044, NewRecordOf<TExEmbedContainer>);
  RegisterRecordClass(4045, NewRecordOf<TExEmbedAtom>);
  RegisterRecordClass(4050, NewRecordOf<TSrKinsokuAtom>);
  RegisterRecordClass(rtOutlineTextRefAtom, NewRecordOf<TOutlineTextRefAtom>);
  RegisterRecordClass(rtTextHeaderAtom, NewRecordOf<TTextHeaderAtom>);
  RegisterRecordClass(rtTextCharsAtom, NewRecordOf<TTextCharsAtom>);
  RegisterRecordClass(rtStyleTextPropAtom, NewRecordOf<TStyleTextPropAtom>);
  RegisterRecordClass(rtMasterTextPropAtom, NewRecordOf<TMasterTextPropAtom>);
  RegisterRecordClass(rtTxMasterStyleAtom, NewRecordOf<TTxMasterStyleAtom>);
  RegisterRecordClass(rtTxCFExceptionAtom, NewRecordOf<TTxCFExceptionAtom>);
  RegisterRecordClass(rtTxPFExceptionAtom, NewRecordOf<TTxPFExceptionAtom>);
  RegisterRecordClass(rtTextRulerAtom, NewRecordOf<TTextRulerAtom>);
  RegisterRecordClass(rtTextBytesAtom, NewRecordOf<TTextBytesAtom>);
  RegisterRecordClass(rtTxSpecialInfoAtom, NewRecordOf<TTxSpecialInfoAtom>);
  RegisterRecordClass(rtTextSpecInfoAtom, NewRecordOf<TTextSpecInfoAtom>);
  RegisterRecordClass(rtFontEmbedData, NewRecordOf<TFontEmbedData>);
  RegisterRecordClass(rtCStringAtom, NewRecordOf<TCStringAtom>);
  RegisterRecordClass(4063, NewRecordOf<TTxInteractiveInfoAtom>);
  RegisterRecordClass(4058, NewRecordOf<THeadersFootersAtom>);
  RegisterRecordClass(rtMainMaster, NewRecordOf<TMainMaster>);
  RegisterRecordClass(3011, NewRecordOf<TOEPlaceholderAtom>);
}

namespace {
const bool kPowerPointRecordsRegistered = (RegisterPowerPointRecords(), true);
}  // namespace

}  // namespace vl::ppt
