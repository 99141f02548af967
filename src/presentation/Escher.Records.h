/*
 * Gives the record model its drawing classes. Concrete record classes set their type number in the
 * constructor, so a new object can be saved without a header having been read first. The container
 * classes inherit ownership of their children and hand out raw pointers to them, while field atoms
 * move data between the raw body and typed members through ParseBody and BuildBody. Code that
 * edits a drawing therefore changes fields and children, and the bytes follow on saving.
 */
#pragma once
// The Office drawing records: drawing group, blip store, drawing, shape groups, shapes, anchors, text
// boxes and client data.
#include <array>

#include "Escher.Properties.h"
#include "KV_Set.h"

namespace vl::ppt {

// These values stand in the header's RecordType and are what Find and CreateRecord compare.
// Changing one would make stored records of that type load as a fallback class.
constexpr uint16_t rtEscherDggContainer = 0xF000;
constexpr uint16_t rtEscherBStoreContainer = 0xF001;
constexpr uint16_t rtEscherDgContainer = 0xF002;
constexpr uint16_t rtEscherGroupShapesContainer = 0xF003;
constexpr uint16_t rtEscherShapesContainer = 0xF004;
constexpr uint16_t rtEscherDgg = 0xF006;
constexpr uint16_t rtEscherBStoreEntry = 0xF007;
constexpr uint16_t rtEscherDrawingRecord = 0xF008;
constexpr uint16_t rtEscherGroupShape = 0xF009;
constexpr uint16_t rtEscherShape = 0xF00A;
constexpr uint16_t rtEscherTextbox = 0xF00D;
constexpr uint16_t rtEscherChildAnchor = 0xF00F;
constexpr uint16_t rtEscherClientAnchor = 0xF010;
constexpr uint16_t rtEscherClientData = 0xF011;

// Declared early because the container below returns pointers to entries, while the entry class
// further down names the container as its friend.
class TEscherBStoreEntry;

// Unlike the other containers here it has its own load and save. As a friend of the entry class it
// can also write FBlipIndex, for which entries offer outsiders only a getter.
class TEscherBStoreContainer : public TCustomRecordContainer {
 public:
  TEscherBStoreContainer() { RecordType = rtEscherBStoreContainer; }
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;
  TEscherBStoreEntry* AddBlip();
  TEscherBStoreEntry* FindBlip(uint32_t AOffset);
};

class TEscherDggContainer : public TCustomRecordContainer {
 public:
  TEscherDggContainer() { RecordType = rtEscherDggContainer; }
  // Calling this can change the tree, and an appended child is saved with the rest. To look
  // without adding, use FindAs, which gives nullptr when the child is absent.
  TEscherBStoreContainer* GetBStoreContainer();  // appended when missing
};

class TEscherDgContainer : public TCustomRecordContainer {
 public:
  TEscherDgContainer() { RecordType = rtEscherDgContainer; }
};

class TEscherGroupShapesContainer : public TCustomRecordContainer {
 public:
  TEscherGroupShapesContainer() { RecordType = rtEscherGroupShapesContainer; }
};

class TEscherShape;

class TEscherShapesContainer : public TCustomRecordContainer {
 public:
  TEscherShapesContainer() { RecordType = rtEscherShapesContainer; }
  // The container owns the returned atom, so the pointer dies with Clear, Remove or a new load of
  // this container.
  TEscherShape* GetShapesAtom();  // appended when missing
  TEscherOPT* GetOPT();           // appended when missing
};

class TEscherClientData : public TCustomRecordContainer {
 public:
  TEscherClientData() { RecordType = rtEscherClientData; }
};

// The drawing group atom; its body is kept, the first 16 bytes read for the dump.
class TEscherDgg : public TUnknownAtom {
 public:
  TEscherDgg() { RecordType = rtEscherDgg; }
  // These three are a view of the body. The class does not override SaveToStream, so the inherited
  // one writes Data, and a changed field does not reach the stream.
  int32_t MaxShapeID = 0;
  uint32_t cspSaved = 0;
  uint32_t cdgSaved = 0;
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  UnicodeString AsString() override;
};

// Drawing atoms whose body is rebuilt from their fields before saving.
class TEscherFieldAtom : public TUnknownAtom {
 public:
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;
  void SaveToStream(TStream& Stream) override;

 protected:
  // ParseBody and BuildBody must agree on the layout. Assign copies an atom by saving it and
  // loading the result, so a field that BuildBody omits is lost in copies too.
  virtual void ParseBody() = 0;
  virtual void BuildBody() = 0;
  // The inherited size is the length of Data, which does not follow a changed field by itself.
  uint32_t DoGetRecordSize() override;
};

class TEscherDrawingRecord : public TEscherFieldAtom {
 public:
  TEscherDrawingRecord() { RecordType = rtEscherDrawingRecord; }
  int32_t NumberOfShapes = 0;
  int32_t LastShapeID = 2048;
  UnicodeString AsString() override;

 protected:
  void ParseBody() override;
  void BuildBody() override;
};

class TEscherGroupShape : public TEscherFieldAtom {
 public:
  TEscherGroupShape() { RecordType = rtEscherGroupShape; }
  TEscherBounds Bounds;
  UnicodeString AsString() override;

 protected:
  void ParseBody() override;
  void BuildBody() override;
};

// The members run in the bit order of the format's shape flags, from bit 0 for sfGroup to bit 11
// for sfHasShapetype. For example, 0x0A00 has bits 9 and 11 set, meaning sfHaveAnchor and
// sfHasShapetype.
enum class TEscherShapeFlag {
  sfGroup, sfChild, sfPatriarch, sfDeleted, sfOLEShape, sfHaveMaster, sfFlipHorz, sfFlipVert, sfConnector,
  sfHaveAnchor, sfBackground, sfHasShapetype
};
using TEscherShapeFlags = TSet<TEscherShapeFlag>;

class TEscherShape : public TEscherFieldAtom {
 public:
  TEscherShape() {
    RecordType = rtEscherShape;
    // Version 2 in the low four bits and instance 0 above them, so a new shape has shape type 0.
    Info = 2;
  }
  int32_t ShapeID = 0;
  TEscherShapeFlags Flags;
  // The shape type lives in the header, not in the body. Info 0x0012 gives 0x12 >> 4 = 1, and the
  // 12 instance bits limit it to 0..4095.
  uint32_t GetShapeType() const { return GetInstance(); }
  void SetShapeType(uint32_t Value);
  UnicodeString AsString() override;

 protected:
  void ParseBody() override;
  void BuildBody() override;
};

class TEscherClientAnchor : public TEscherFieldAtom {
 public:
  TEscherClientAnchor() { RecordType = rtEscherClientAnchor; }
  // Tells which of two body layouts the anchor has. A new anchor starts with the short one.
  bool ShortRecord = true;
  int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int16_t Dy1 = 0, Col2 = 0, Dx2 = 0, Row2 = 0, Dy2 = 0;
  TBytes ExtraData;
  // Orders the edges and selects the short form.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom);
  void SetBounds(const TEscherBounds& ARect);
  UnicodeString AsString() override;

 protected:
  void ParseBody() override;
  void BuildBody() override;
};

class TEscherChildAnchor : public TEscherFieldAtom {
 public:
  TEscherChildAnchor() { RecordType = rtEscherChildAnchor; }
  // The fields hold -32768..32767, although SetBounds accepts 32-bit edges.
  int16_t Dx1 = 0, Dy1 = 0, Dx2 = 0, Dy2 = 0;
  TBytes ExtraData;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom);
  void SetBounds(const TEscherBounds& ARect);
  UnicodeString AsString() override;

 protected:
  void ParseBody() override;
  void BuildBody() override;
};

class TEscherTextboxRecord : public TCustomRecordContainer {
 public:
  TEscherTextboxRecord() { RecordType = rtEscherTextbox; }
  UnicodeString GetText();
  // Latin-1 texts go into a text-bytes atom, others into a text-chars atom.
  void SetText(const UnicodeString& Value);
  UnicodeString AsString() override;
};

// The positions are not the codes of the file format: btPNG is at position 5, while the format
// numbers PNG 6. Convert with the two functions below instead of casting.
enum class TBlipType { btUnknown, btEMF, btWMF, btPICT, btJPEG, btPNG, btDIB, btTIFF, btCMYKJPEG, btUserDefined };

uint8_t BlipTypeCode(TBlipType AType);
TBlipType BlipTypeOfCode(uint8_t ACode);

class TEscherBStoreEntry : public TEscherFieldAtom {
 public:
  TEscherBStoreEntry() {
    RecordType = rtEscherBStoreEntry;
    Info = 2;
  }
  TBlipType BlipTypeMacOS = TBlipType::btUnknown;
  uint8_t BlipUsage = 0;
  uint32_t BlipSize = 0;
  uint16_t BlipTag = 0;
  std::array<uint8_t, 16> Identifier{};
  uint32_t RefCount = 0;
  uint32_t FileOffset = 0;
  UnicodeString BlipName;  // at most 127 characters are written
  int32_t GetBlipIndex() const { return FBlipIndex; }
  TBlipType GetBlipType() const { return FBlipType; }
  void SetBlipType(TBlipType AType);
  UnicodeString AsString() override;

 protected:
  void ParseBody() override;
  void BuildBody() override;

 private:
  friend class TEscherBStoreContainer;
  TBlipType FBlipType = TBlipType::btUnknown;
  uint8_t FReserved1 = 0;
  uint8_t FReserved2 = 0;
  int32_t FBlipIndex = 0;
  TBytes FTrailingData;  // a loaded body's bytes after the name (an embedded picture), kept as they are
};

// While a type is not registered, CreateRecord builds a plain container or unknown atom for it,
// and FindAs with a drawing class then returns nullptr.
void RegisterEscherRecords();

}  // namespace vl::ppt
