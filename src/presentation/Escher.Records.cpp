/*
 * Turns the Office drawing records between raw bytes and fields: the picture store, shapes,
 * groups, anchors and text boxes. Records based on TEscherFieldAtom are parsed into fields after
 * loading, and their bytes are built again from the fields before saving or sizing, so a change
 * belongs in the fields and not in Data. Containers find their child records by type, and several
 * create a missing one on request. Registration at start-up ties each record number to the class
 * that is made for it.
 */
#include "Escher.Records.h"

#include <algorithm>

#include "KV_SysUtils.h"
#include "PPT.Records.Names.h"
#include "PPT.Records.Text.h"

namespace vl::ppt {

// TEscherBStoreContainer

void TEscherBStoreContainer::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TCustomRecordContainer::LoadFromStream(Stream, Header);
  // The index is the position in the store counted from 1. A child of another class gets no index
  // but still takes up a position.
  for (int32_t i = 0; i < Count(); ++i)
    if (auto* entry = dynamic_cast<TEscherBStoreEntry*>(GetList(i))) entry->FBlipIndex = i + 1;
}

void TEscherBStoreContainer::SaveToStream(TStream& Stream) {
  // Set before the base class writes the record, so that the saved instance agrees with the number
  // of children.
  SetInstance(static_cast<uint16_t>(Count()));
  TCustomRecordContainer::SaveToStream(Stream);
}

TEscherBStoreEntry* TEscherBStoreContainer::AddBlip() {
  auto* entry = AddNew<TEscherBStoreEntry>();
  // The new entry is already counted here, so the first one gets index 1, as it would after
  // loading.
  entry->FBlipIndex = Count();
  SetInstance(static_cast<uint16_t>(Count()));
  return entry;
}

TEscherBStoreEntry* TEscherBStoreContainer::FindBlip(uint32_t AOffset) {
  for (int32_t i = 0; i < Count(); ++i) {
    auto* entry = dynamic_cast<TEscherBStoreEntry*>(GetList(i));
    // The first entry with this offset wins; null when none has it.
    if (entry && entry->FileOffset == AOffset) return entry;
  }
  return nullptr;
}

TEscherBStoreContainer* TEscherDggContainer::GetBStoreContainer() {
  // Asking for the store adds an empty one when there is none, so this call can change the
  // container.
  if (auto* store = FindAs<TEscherBStoreContainer>(rtEscherBStoreContainer)) return store;
  return AddNew<TEscherBStoreContainer>();
}

TEscherShape* TEscherShapesContainer::GetShapesAtom() {
  // As with the store, a missing shape atom is created and added; GetOPT does the same for the
  // property table.
  if (auto* shape = FindAs<TEscherShape>(rtEscherShape)) return shape;
  return AddNew<TEscherShape>();
}

TEscherOPT* TEscherShapesContainer::GetOPT() {
  if (auto* opt = FindAs<TEscherOPT>(rtEscherOPT)) return opt;
  return AddNew<TEscherOPT>();
}

// TEscherDgg

void TEscherDgg::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  // A shorter body leaves the fields as they were. The four bytes at offset 4 are not copied into
  // a field.
  if (Data.size() < 16) return;
  MaxShapeID = GetI32(Data, 0);
  cspSaved = GetU32(Data, 8);
  cdgSaved = GetU32(Data, 12);
}

UnicodeString TEscherDgg::AsString() {
  return TUnknownAtom::AsString() +
         Format(u"MaxShapeID: %d; cspSaved: %d; cdgSaved: %d", {MaxShapeID, cspSaved, cdgSaved}) + u"\r\n";
}

// TEscherFieldAtom

void TEscherFieldAtom::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  TUnknownAtom::LoadFromStream(Stream, Header);
  // The base class has to read the body first, since ParseBody works on Data.
  ParseBody();
}

void TEscherFieldAtom::SaveToStream(TStream& Stream) {
  // Data may be older than the fields, so it is built anew before the base class writes it.
  BuildBody();
  TUnknownAtom::SaveToStream(Stream);
}

uint32_t TEscherFieldAtom::DoGetRecordSize() {
  // The size is that of a freshly built body, so asking for it also rewrites Data.
  BuildBody();
  return static_cast<uint32_t>(Data.size());
}

// TEscherDrawingRecord

void TEscherDrawingRecord::ParseBody() {
  // A body that is too short is not an error: the fields keep their earlier values. The other
  // ParseBody methods here do the same.
  if (Data.size() < 8) return;
  NumberOfShapes = GetI32(Data, 0);
  LastShapeID = GetI32(Data, 4);
}

void TEscherDrawingRecord::BuildBody() {
  Data.assign(8, 0);
  PutU32(Data, 0, static_cast<uint32_t>(NumberOfShapes));
  PutU32(Data, 4, static_cast<uint32_t>(LastShapeID));
}

UnicodeString TEscherDrawingRecord::AsString() {
  return Format(u"NumberOfShapes: %d", {NumberOfShapes}) + u"\r\n" + Format(u"Last ShapeID: %d", {LastShapeID});
}

// TEscherGroupShape

void TEscherGroupShape::ParseBody() {
  if (Data.size() < 16) return;
  Bounds = {GetI32(Data, 0), GetI32(Data, 4), GetI32(Data, 8), GetI32(Data, 12)};
}

void TEscherGroupShape::BuildBody() {
  Data.assign(16, 0);
  // The cast keeps the bit pattern, so a negative coordinate such as -1 is stored as 0xFFFFFFFF
  // and GetI32 reads it back as -1.
  PutU32(Data, 0, static_cast<uint32_t>(Bounds.Left));
  PutU32(Data, 4, static_cast<uint32_t>(Bounds.Top));
  PutU32(Data, 8, static_cast<uint32_t>(Bounds.Right));
  PutU32(Data, 12, static_cast<uint32_t>(Bounds.Bottom));
}

UnicodeString TEscherGroupShape::AsString() {
  return Format(u"Bounds: %d;%d;%d;%d", {Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom});
}

// TEscherShape

void TEscherShape::SetShapeType(uint32_t Value) {
  // The shape type has no place in the body; it travels in the instance of the record header, and
  // the flag marks it as present.
  SetInstance(static_cast<uint16_t>(Value));
  Flags.Include(TEscherShapeFlag::sfHasShapetype);
}

void TEscherShape::ParseBody() {
  if (Data.size() < 8) return;
  ShapeID = GetI32(Data, 0);
  // Only the low 12 bits are kept, one for each flag name in AsString; BuildBody applies the same
  // mask.
  Flags = TEscherShapeFlags::FromBits(GetU32(Data, 4) & 0xFFF);
}

void TEscherShape::BuildBody() {
  Data.assign(8, 0);
  PutU32(Data, 0, static_cast<uint32_t>(ShapeID));
  PutU32(Data, 4, static_cast<uint32_t>(Flags.Bits() & 0xFFF));
}

UnicodeString TEscherShape::AsString() {
  // Indexed by the numeric value of TEscherShapeFlag, so the order must follow that enumeration.
  static const char16_t* const kFlags[] = {u"Group, ",      u"Child, ",     u"Patriarch, ",   u"Deleted, ",
                                           u"OLE shape, ",  u"Have master, ", u"Flip horz, ", u"Flip vert, ",
                                           u"Connector, ",  u"Have anchor, ", u"Background, ", u"Has shape type"};
  BuildBody();
  UnicodeString flags;
  for (int k = 0; k < 12; ++k)
    if (Flags.Contains(static_cast<TEscherShapeFlag>(k))) flags += kFlags[k];
  return TUnknownAtom::AsString() + u"\r\n" + Format(u"ShapeType: %s", {ShapeTypeToStr(GetShapeType())}) + u"\r\n" +
         Format(u"ShapeID: %d", {ShapeID}) + u"\r\n" + Format(u"Flags:%s", {flags});
}

// TEscherClientAnchor

void TEscherClientAnchor::SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
  // Swapped edges are put in order: left 300 and right 100 are stored as 100 and 300. The fields
  // have 16 bits, so larger values do not fit.
  Left = static_cast<int16_t>(std::min(ALeft, ARight));
  Right = static_cast<int16_t>(std::max(ALeft, ARight));
  Top = static_cast<int16_t>(std::min(ATop, ABottom));
  Bottom = static_cast<int16_t>(std::max(ATop, ABottom));
  // Selects the 8-byte form, in which BuildBody leaves out the further fields and ExtraData.
  ShortRecord = true;
}

void TEscherClientAnchor::SetBounds(const TEscherBounds& ARect) {
  // Unlike the overload with four numbers, this one takes the edges as given, so the caller must
  // pass them in order.
  Left = static_cast<int16_t>(ARect.Left);
  Top = static_cast<int16_t>(ARect.Top);
  Right = static_cast<int16_t>(ARect.Right);
  Bottom = static_cast<int16_t>(ARect.Bottom);
  ShortRecord = true;
}

void TEscherClientAnchor::ParseBody() {
  if (Data.size() < 8) return;
  // The record stores top before left, then right and bottom. The child anchor starts with left
  // instead.
  Top = GetI16(Data, 0);
  Left = GetI16(Data, 2);
  Right = GetI16(Data, 4);
  Bottom = GetI16(Data, 6);
  // The long form has nine 16-bit fields, 18 bytes; whatever follows them is kept in ExtraData and
  // written back.
  ShortRecord = Data.size() < 18;
  if (ShortRecord) return;
  Dy1 = GetI16(Data, 8);
  Col2 = GetI16(Data, 10);
  Dx2 = GetI16(Data, 12);
  Row2 = GetI16(Data, 14);
  Dy2 = GetI16(Data, 16);
  ExtraData.assign(Data.begin() + 18, Data.end());
}

void TEscherClientAnchor::BuildBody() {
  Data.assign(ShortRecord ? 8 : 18, 0);
  const int16_t fields[] = {Top, Left, Right, Bottom, Dy1, Col2, Dx2, Row2, Dy2};
  // The array lists the fields in file order, and the size of Data sets how many are written: 8
  // bytes take the first four, 18 bytes all nine.
  for (size_t i = 0; i < Data.size() / 2; ++i) PutU16(Data, 2 * i, static_cast<uint16_t>(fields[i]));
  if (!ShortRecord) Data.insert(Data.end(), ExtraData.begin(), ExtraData.end());
}

UnicodeString TEscherClientAnchor::AsString() {
  BuildBody();
  UnicodeString text = TUnknownAtom::AsString() +
                       Format(u"Left: %d; Top: %d; Right: %d; Bottom: %d", {Left, Top, Right, Bottom}) + u"\r\n";
  if (!ShortRecord)
    text += Format(u"Dy1: %d; Col2: %d; Dx2: %d; Row2: %d; Dy2: %d", {Dy1, Col2, Dx2, Row2, Dy2}) + u"\r\n";
  return text;
}

// TEscherChildAnchor

void TEscherChildAnchor::SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
  // Stored in the order left, top, right, bottom and without sorting the edges. As in the client
  // anchor, each must fit in 16 bits.
  Dx1 = static_cast<int16_t>(ALeft);
  Dy1 = static_cast<int16_t>(ATop);
  Dx2 = static_cast<int16_t>(ARight);
  Dy2 = static_cast<int16_t>(ABottom);
}

void TEscherChildAnchor::SetBounds(const TEscherBounds& ARect) {
  SetBounds(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
}

void TEscherChildAnchor::ParseBody() {
  if (Data.size() < 8) return;
  Dx1 = GetI16(Data, 0);
  Dy1 = GetI16(Data, 2);
  Dx2 = GetI16(Data, 4);
  Dy2 = GetI16(Data, 6);
  // Bytes after the four edges are carried along unchanged, and BuildBody appends them again.
  ExtraData.assign(Data.begin() + 8, Data.end());
}

void TEscherChildAnchor::BuildBody() {
  Data.assign(8, 0);
  PutU16(Data, 0, static_cast<uint16_t>(Dx1));
  PutU16(Data, 2, static_cast<uint16_t>(Dy1));
  PutU16(Data, 4, static_cast<uint16_t>(Dx2));
  PutU16(Data, 6, static_cast<uint16_t>(Dy2));
  Data.insert(Data.end(), ExtraData.begin(), ExtraData.end());
}

UnicodeString TEscherChildAnchor::AsString() { return Format(u"Bounds: %d;%d;%d;%d", {Dx1, Dy1, Dx2, Dy2}); }

// TEscherTextboxRecord

UnicodeString TEscherTextboxRecord::GetText() {
  // The order matters: the first kind of atom present supplies the text, even if another one
  // follows.
  for (uint16_t type : {rtTextBytesAtom, rtTextCharsAtom, rtCStringAtom})
    if (TCustomRecord* atom = Find(type)) return TextOfStringAtom(atom);
  return {};
}

void TEscherTextboxRecord::SetText(const UnicodeString& Value) {
  // One byte per character is enough up to 255: "Größe" becomes a bytes atom, while a text with
  // "€" (8364) needs the chars atom. An empty text counts as bytes.
  const bool ansi = std::all_of(Value.begin(), Value.end(), [](char16_t c) { return c <= 255; });
  const uint16_t keep = ansi ? rtTextBytesAtom : rtTextCharsAtom;
  TCustomRecord* atom = Find(keep);
  if (!atom) {
    std::unique_ptr<TCustomRecord> created;
    if (ansi)
      created = std::make_unique<TTextBytesAtom>();
    else
      created = std::make_unique<TTextCharsAtom>();
    // Taken before the move, which hands ownership to the container; the pointer is still needed
    // to set the text.
    atom = created.get();
    // Goes in behind the first child record, or at position 0 when the container is empty.
    Insert(std::min(1, Count()), std::move(created));
  }
  SetTextOfStringAtom(atom, Value);
  // The other kind must go: GetText looks for the bytes atom first and would keep returning the
  // old text after a change to chars.
  Remove(ansi ? rtTextCharsAtom : rtTextBytesAtom);
}

UnicodeString TEscherTextboxRecord::AsString() {
  return TCustomRecordContainer::AsString() + Format(u"Text: %s", {GetText()});
}

// TEscherBStoreEntry

namespace {

struct TBlipTypeRow {
  TBlipType Type;
  uint8_t Code;
  const char16_t* Name;
};
// Serves all three lookups: type to code, code to type, and type to name. A new picture type needs
// just one row here.
constexpr TBlipTypeRow kBlipTypes[] = {
    {TBlipType::btUnknown, 1, u"Unknown"}, {TBlipType::btEMF, 2, u"EMF"},   {TBlipType::btWMF, 3, u"WMF"},
    {TBlipType::btPICT, 4, u"PICT"},       {TBlipType::btJPEG, 5, u"JPEG"}, {TBlipType::btPNG, 6, u"PNG"},
    {TBlipType::btDIB, 7, u"DIB"},         {TBlipType::btTIFF, 17, u"TIFF"}, {TBlipType::btCMYKJPEG, 18, u"CMYKJPEG"},
    {TBlipType::btUserDefined, 32, u"userdefined"}};

UnicodeString BlipTypeName(TBlipType AType) {
  for (const auto& row : kBlipTypes)
    if (row.Type == AType) return row.Name;
  return u"??;";
}

}  // namespace

uint8_t BlipTypeCode(TBlipType AType) {
  for (const auto& row : kBlipTypes)
    if (row.Type == AType) return row.Code;
  // Types without a row are written with the code of btUnknown.
  return 1;
}

TBlipType BlipTypeOfCode(uint8_t ACode) {
  // Every code from 32 up counts as user defined, so 40 gives btUserDefined. Codes below that
  // without a row, such as 0 or 10, give btUnknown.
  if (ACode >= 32) return TBlipType::btUserDefined;
  for (const auto& row : kBlipTypes)
    if (row.Code == ACode) return row.Type;
  return TBlipType::btUnknown;
}

void TEscherBStoreEntry::SetBlipType(TBlipType AType) {
  FBlipType = AType;
  BlipTypeMacOS = AType;
  // The type is also kept in the record instance, so it should be changed through this method and
  // not by setting the field alone.
  SetInstance(BlipTypeCode(AType));
}

void TEscherBStoreEntry::ParseBody() {
  // 36 bytes is the fixed part; the name and any trailing data come after it.
  if (Data.size() < 36) return;
  FBlipType = BlipTypeOfCode(Data[0]);
  BlipTypeMacOS = BlipTypeOfCode(Data[1]);
  std::copy(Data.begin() + 2, Data.begin() + 18, Identifier.begin());
  BlipTag = GetU16(Data, 18);
  BlipSize = GetU32(Data, 20);
  RefCount = GetU32(Data, 24);
  FileOffset = GetU32(Data, 28);
  // Only 1 and 255 are taken over; any other value is read as 0.
  BlipUsage = (Data[32] == 1 || Data[32] == 255) ? Data[32] : 0;
  // The stored length is in bytes and is limited to what is there: with a 40-byte body and a
  // stated length of 10, only 4 bytes are read.
  const size_t name_bytes = std::min<size_t>(Data[33], Data.size() - 36);
  const auto name_begin = Data.begin() + 36, name_end = name_begin + static_cast<ptrdiff_t>(name_bytes);
  BlipName = BytesToUnicode(TBytes(name_begin, name_end));
  FReserved1 = Data[34];
  FReserved2 = Data[35];
  // Whatever follows the name is kept as raw bytes, so that saving the entry does not lose it.
  FTrailingData.assign(name_end, Data.end());
}

void TEscherBStoreEntry::BuildBody() {
  SetBlipType(FBlipType);
  // The length field is one byte and counts two bytes per character: 127 characters give 254,
  // while 128 would give 256 and wrap to 0. The cut changes BlipName itself.
  if (BlipName.size() > 127) BlipName.resize(127);
  Data.assign(36, 0);
  Data[0] = BlipTypeCode(FBlipType);
  Data[1] = BlipTypeCode(BlipTypeMacOS);
  std::copy(Identifier.begin(), Identifier.end(), Data.begin() + 2);
  PutU16(Data, 18, BlipTag);
  PutU32(Data, 20, BlipSize);
  PutU32(Data, 24, RefCount);
  PutU32(Data, 28, FileOffset);
  Data[32] = BlipUsage;
  Data[33] = static_cast<uint8_t>(2 * BlipName.size());
  Data[34] = FReserved1;
  Data[35] = FReserved2;
  const TBytes name = UnicodeToBytes(BlipName);
  Data.insert(Data.end(), name.begin(), name.end());
  Data.insert(Data.end(), FTrailingData.begin(), FTrailingData.end());
}

UnicodeString TEscherBStoreEntry::AsString() {
  // Called for its effect on the object as well: the instance and a name that is too long are
  // already adjusted when the text is put together.
  BuildBody();
  return TUnknownAtom::AsString() +
         Format(u"BlipIndex: %d; BlipType: %s; BlipType MacOS: %s; Size: %d; Offset: %d; Blipname: ",
                {FBlipIndex, BlipTypeName(FBlipType), BlipTypeName(BlipTypeMacOS), BlipSize, FileOffset}) +
         u"\"" + BlipName + u"\"\r\n";
}

// Registration

void RegisterEscherRecords() {
  // Each number is paired with a function that makes an empty record of its class. A new record
  // class needs a line here to be created when a stream is loaded.
  RegisterRecordClass(rtEscherDggContainer, NewRecordOf<TEscherDggContainer>);
  RegisterRecordClass(rtEscherDrawingRecord, NewRecordOf<TEscherDrawingRecord>);
  RegisterRecordClass(rtEscherDgg, NewRecordOf<TEscherDgg>);
  RegisterRecordClass(rtEscherGroupShapesContainer, NewRecordOf<TEscherGroupShapesContainer>);
  RegisterRecordClass(rtEscherShapesContainer, NewRecordOf<TEscherShapesContainer>);
  RegisterRecordClass(rtEscherGroupShape, NewRecordOf<TEscherGroupShape>);
  RegisterRecordClass(rtEscherShape, NewRecordOf<TEscherShape>);
  RegisterRecordClass(rtEscherOPT, NewRecordOf<TEscherOPT>);
  RegisterRecordClass(rtEscherClientAnchor, NewRecordOf<TEscherClientAnchor>);
  RegisterRecordClass(rtEscherChildAnchor, NewRecordOf<TEscherChildAnchor>);
  RegisterRecordClass(rtEscherTextbox, NewRecordOf<TEscherTextboxRecord>);
  RegisterRecordClass(rtEscherBStoreContainer, NewRecordOf<TEscherBStoreContainer>);
  RegisterRecordClass(rtEscherBStoreEntry, NewRecordOf<TEscherBStoreEntry>);
  RegisterRecordClass(rtEscherClientData, NewRecordOf<TEscherClientData>);
}

namespace {
// Initialising this constant runs the registration, normally before main starts. The comma
// operator drops the void call and supplies the value true.
const bool kEscherRecordsRegistered = (RegisterEscherRecords(), true);
}  // namespace

}  // namespace vl::ppt
