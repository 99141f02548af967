/*
 * Declares the records for external objects, sounds, media, embedded objects, interaction and
 * animation. Atoms describe their body through Field calls in the constructor, while containers
 * mostly carry just a record type and find their children by it. String atoms inside a hyperlink
 * or sound are told apart by instance through TStringsContainer. Sound classes have two
 * constructors: the default one adds the initial children, and the TLoading one leaves the
 * container empty for a load. Several enumerations double as stored numbers or table positions, so
 * their order matters.
 */
#pragma once
// The external-object list with hyperlinks and media objects, the sound collection, and the
// interaction and animation records of shapes and text.
#include "KV_Set.h"
#include "PPT.Records.FieldAtom.h"
#include "PPT.Records.Text.h"

namespace vl::ppt {

// Type numbers from the PowerPoint binary format, used both to label new records and to find
// existing ones, so they must keep their values.
constexpr uint16_t rtExObjList = 1033;
constexpr uint16_t rtExObjListAtom = 1034;
constexpr uint16_t rtExHyperlink = 4055;
constexpr uint16_t rtExHyperlinkAtom = 4051;
constexpr uint16_t rtSoundCollection = 2020;
constexpr uint16_t rtSoundCollAtom = 2021;
constexpr uint16_t rtSound = 2022;
constexpr uint16_t rtSoundData = 2023;
constexpr uint16_t rtExMediaAtom = 4100;

class TExObjListAtom : public TFieldAtom {
 public:
  TExObjListAtom() : TFieldAtom(rtExObjListAtom, 4, TAtomSizeKind::askFixed) { Field(0, ObjectSeed); }
  int32_t ObjectSeed = 1;
  UnicodeString AsString() override;
};

// Declared early because TExObjList returns a pointer to it before the class is defined.
class TExHyperlink;

class TExObjList : public TCustomRecordContainer {
 public:
  TExObjList() { RecordType = rtExObjList; }
  int32_t GetObjectSeed();  // -1 without a list atom
  void SetObjectSeed(int32_t Value);
  int32_t HyperlinkCount();
  // Index runs from 0 to HyperlinkCount() - 1 and skips the other children of the list.
  TExHyperlink* GetHyperLink(int32_t Index);
  UnicodeString AsString() override;
};

class TExObjRefAtom : public TFieldAtom {
 public:
  TExObjRefAtom() : TFieldAtom(3009, 4, TAtomSizeKind::askAtLeast) { Field(0, ExternalObjectID); }
  int32_t ExternalObjectID = 1;
  UnicodeString AsString() override;
};

class TExHyperlinkAtom : public TFieldAtom {
 public:
  TExHyperlinkAtom() : TFieldAtom(rtExHyperlinkAtom, 4, TAtomSizeKind::askFixed) { Field(0, ObjectID); }
  int32_t ObjectID = 0;
  UnicodeString AsString() override;
};

// Containers whose string atoms are told apart by their instance.
class TStringsContainer : public TCustomRecordContainer {
 protected:
  // Matches type and instance together, and returns the general record class; reading and writing
  // the text is left to TextOfStringAtom and SetTextOfStringAtom.
  TCustomRecord* StringAtom(uint16_t AInstance) { return Find(rtCStringAtom, AInstance); }
  UnicodeString StringOf(uint16_t AInstance) { return TextOfStringAtom(StringAtom(AInstance)); }
  // The string atom of the instance, appended when missing.
  TCustomRecord* GetOrAddStringAtom(uint16_t AInstance);
  // Changes the text of the existing atom or adds one, so repeated calls do not pile up atoms.
  void SetStringOf(uint16_t AInstance, const UnicodeString& Value);
};

// The strings use instance 0 for the friendly name, 1 for the target and 3 for the location; 2 is
// not used here. Getters leave the container unchanged, while setters append what is missing.
class TExHyperlink : public TStringsContainer {
 public:
  TExHyperlink() { RecordType = rtExHyperlink; }
  // A plain lookup that adds nothing, so GetObjectID and SetObjectID test the result for null.
  TExHyperlinkAtom* GetHyperlinkAtom() { return FindAs<TExHyperlinkAtom>(rtExHyperlinkAtom); }
  TCustomRecord* GetFriendlyNameAtom() { return StringAtom(0); }
  TCustomRecord* GetTargetAtom() { return StringAtom(1); }
  TCustomRecord* GetLocationAtom() { return StringAtom(3); }
  int32_t GetObjectID();
  void SetObjectID(int32_t Value);
  UnicodeString GetFriendlyName() { return StringOf(0); }
  UnicodeString GetTarget() { return StringOf(1); }
  UnicodeString GetLocation() { return StringOf(3); }
  void SetFriendlyName(const UnicodeString& Value) { SetStringOf(0, Value); }
  void SetTarget(const UnicodeString& Value) { SetStringOf(1, Value); }
  void SetLocation(const UnicodeString& Value) { SetStringOf(3, Value); }
  UnicodeString AsString() override;
};

class TExHyperlink9 : public TStringsContainer {
 public:
  TExHyperlink9() { RecordType = 4068; }
  // Differs from the method of the same name in TExHyperlink: calling it can change the container.
  TExHyperlinkAtom* GetHyperlinkAtom();  // appended when missing
  UnicodeString GetScreenTip() { return StringOf(0); }
  void SetScreenTip(const UnicodeString& Value) { SetStringOf(0, Value); }
};

class TExHyperlinkFlags : public TFieldAtom {
 public:
  TExHyperlinkFlags() : TFieldAtom(4120, 4, TAtomSizeKind::askFixed) { Field(0, Flags); }
  uint32_t Flags = 0;
  UnicodeString AsString() override;
};

// Sounds

class TSoundCollAtom : public TFieldAtom {
 public:
  TSoundCollAtom() : TFieldAtom(rtSoundCollAtom, 4, TAtomSizeKind::askGrowing) { Field(0, ObjectIdSeed); }
  int32_t ObjectIdSeed = 1;
  UnicodeString AsString() override;
};

class TSoundCollectionContainer : public TCustomRecordContainer {
 public:
  TSoundCollectionContainer();
  // Sets the type alone. Use it when the children are about to be read from a stream.
  explicit TSoundCollectionContainer(TLoading) { RecordType = rtSoundCollection; }
};

class TSoundData : public TUnknownAtom {
 public:
  TSoundData() { RecordType = rtSoundData; }
  // The whole stream becomes the body.
  void ImportFromStream(TStream& Stream);
  // Milliseconds of the wave sound in the body; 0 for a body below 60 bytes or a zero rate.
  int32_t GetSoundLength() const;
  void Play() {}
  UnicodeString AsString() override;
};

class TSound : public TStringsContainer {
 public:
  TSound();
  explicit TSound(TLoading) { RecordType = rtSound; }
  // These getters append a missing atom, so the result is usable even after loading a sound that
  // lacks one, at the price of changing the container.
  TCustomRecord* GetSoundName() { return GetOrAddStringAtom(0); }
  TCustomRecord* GetSoundType() { return GetOrAddStringAtom(1); }
  TCustomRecord* GetRefID() { return GetOrAddStringAtom(2); }
  TSoundData* GetSoundData();  // appended when missing
};

// Media and embedded objects

class TExMediaAtom : public TFieldAtom {
 public:
  TExMediaAtom() : TFieldAtom(rtExMediaAtom, 8, TAtomSizeKind::askGrowing) {
    Field(0, ExObjId);
    Field(4, Flags);
  }
  // Numbered by AddSoundReference, which starts at 1, so the default 0 marks an atom that has not
  // been given an id.
  uint32_t ExObjId = 0;
  uint32_t Flags = 0;  // bit 0 loop, bit 1 rewind, bit 2 narration
  UnicodeString AsString() override;
};

class TExMCIMovieContainer : public TCustomRecordContainer {
 public:
  TExMCIMovieContainer() { RecordType = 4103; }
};
class TExVideoContainer : public TCustomRecordContainer {
 public:
  TExVideoContainer() { RecordType = 4101; }
};

class TExWAVAudioEmbeddedAtom : public TFieldAtom {
 public:
  TExWAVAudioEmbeddedAtom() : TFieldAtom(4115, 8, TAtomSizeKind::askGrowing) {
    Field(0, SoundID);
    Field(4, SoundLength);
  }
  int32_t SoundID = 0;
  // Supplied by the caller of AddSoundReference and stored as given; TSoundData::GetSoundLength
  // yields the same unit.
  int32_t SoundLength = 0;  // milliseconds
  UnicodeString AsString() override;
};

class TExWAVAudioEmbedded : public TCustomRecordContainer {
 public:
  TExWAVAudioEmbedded() { RecordType = 4111; }
  // Appends a media atom with the next id and a wave atom; returns the id.
  int32_t AddSoundReference(int32_t ASoundID, int32_t ASoundLength);
};

// The enumerator values are the numbers stored in the file. The fixed 32-bit base type lets a
// value beyond otControl pass through loading and saving unchanged.
enum class TOLEType : uint32_t { otEmbedded, otLinked, otControl };

class TExOleObjAtom : public TFieldAtom {
 public:
  TExOleObjAtom() : TFieldAtom(4035, 21, TAtomSizeKind::askGrowing) {
    Field(0, DrawAspect);
    // Follows the OLEType word at 4, which is an enumeration and is handled by the overrides.
    Field(8, objID);
    Field(12, SubType);
    Field(16, objStgDataRef);
    // One byte after five 32-bit words, which makes the body 21 bytes long.
    Field(20, IsBlank);
  }
  uint32_t DrawAspect = 0;
  TOLEType OLEType = TOLEType::otEmbedded;
  int32_t objID = 0;
  uint32_t SubType = 0;  // 0 ostDefaultObject ... 16 ostWordPad
  uint32_t objStgDataRef = 0;
  bool IsBlank = false;
  UnicodeString AsString() override;

 protected:
  void DecodeFields() override;
  void EncodeFields() override;
};

class TExOleObjStg : public TUnknownAtom {
 public:
  TExOleObjStg() { RecordType = 4113; }
  UnicodeString AsString() override;
};

class TExEmbedContainer : public TCustomRecordContainer {
 public:
  TExEmbedContainer() { RecordType = 4044; }
};

class TExEmbedAtom : public TFieldAtom {
 public:
  TExEmbedAtom() : TFieldAtom(4045, 7, TAtomSizeKind::askBody) {
    // A 32-bit value followed by three one-byte flags fills the 7-byte body.
    Field(0, FollowColorScheme);
    Field(4, CantLockServerB);
    Field(5, noSizeToServerB);
    Field(6, IsTable);
  }
  int32_t FollowColorScheme = 0;
  bool CantLockServerB = false;
  bool noSizeToServerB = false;
  bool IsTable = false;
  UnicodeString AsString() override;
};

// Interaction

enum class TPPTInteractiveAction : uint8_t {
  // The position of each enumerator is the stored action byte and also its index in the name table
  // of AsString; new ones belong at the end of both.
  iaNoAction, iaMacroAction, iaRunProgramAction, iaJumpAction, iaHyperlinkAction, iaOLEAction, iaMediaAction,
  iaCustomShowAction
};
enum class TPPTInteractiveJumpTable : uint8_t {
  // Stored by position like the actions, so jtNextSlide is written as 1 and jtSlideId as 7.
  jtNoJump, jtNextSlide, jtPreviousSlide, jtFirstSlide, jtLastSlide, jtLastSlideViewed, jtEndShow, jtSlideId
};
// The position is the bit number in the flags byte, from bit 0 for ifAnimated to bit 3 for
// ifVisited.
enum class TInteractiveFlag { ifAnimated, ifStopSound, ifCustomShowReturn, ifVisited };
using TInteractiveFlags = TSet<TInteractiveFlag>;
enum class TPPTHyperlinkType {
  // These positions are not the stored bytes. They index kHyperlinkTypeBytes in the .cpp file, so
  // an added or moved enumerator needs the same change in that table.
  htNull, htNextSlide, htPreviousSlide, htFirstSlide, htLastSlide, htCustomShow, htSlideNumber, htUrl,
  htOtherPresentation, htOtherFile
};

class TInteractiveInfoContainer : public TCustomRecordContainer {
 public:
  TInteractiveInfoContainer() { RecordType = 4082; }
};

class TInteractiveInfoAtom : public TFieldAtom {
 public:
  TInteractiveInfoAtom() : TFieldAtom(4083, 16, TAtomSizeKind::askGrowing) {
    Field(0, SoundRef);
    Field(4, ExHyperlinkID);
    // Byte 9 is bound directly; its neighbours at 8, 10, 11 and 12 hold the action, jump, flags
    // and hyperlink type, which the overrides convert. Bytes 13 to 15 are saved as zero.
    Field(9, OLEVerb);
  }
  uint32_t SoundRef = 0;
  uint32_t ExHyperlinkID = 0;
  TPPTInteractiveAction ActionType = TPPTInteractiveAction::iaNoAction;
  uint8_t OLEVerb = 0;
  TPPTInteractiveJumpTable JumpType = TPPTInteractiveJumpTable::jtNoJump;
  TInteractiveFlags Flags;
  TPPTHyperlinkType HyperlinkType = TPPTHyperlinkType::htNull;
  UnicodeString AsString() override;

 protected:
  void DecodeFields() override;
  void EncodeFields() override;
};

class TTxInteractiveInfoAtom : public TFieldAtom {
 public:
  TTxInteractiveInfoAtom() : TFieldAtom(4063, 8, TAtomSizeKind::askFixed) {
    // Two 32-bit positions make up the fixed 8-byte body.
    Field(0, StartPos);
    Field(4, EndPos);
  }
  uint32_t StartPos = 0;
  uint32_t EndPos = 0;
  UnicodeString AsString() override;
};

// Each enumerator takes every second bit of the flag word, so afPlay, at position 4, is stored as
// bit 8, or 256. Reordering them would change the meaning of saved files.
enum class TAnimationFlag { afReverse, afAutomatic, afSound, afStopSound, afPlay, afSynchronous, afHide, afAnimateBg };
using TAnimationFlags = TSet<TAnimationFlag>;

class TAnimationInfoContainer : public TCustomRecordContainer {
 public:
  TAnimationInfoContainer() { RecordType = 4116; }
};

class TAnimationInfoAtom : public TFieldAtom {
 public:
  TAnimationInfoAtom();
  TColor DimColor = 0x07000000;
  // Has no bound field, since the spacing of the bits in the file differs from that of the set;
  // DecodeFields and EncodeFields translate.
  TAnimationFlags Flags;
  uint32_t SoundRef = 0;
  int32_t DelayTime = 0;
  int16_t OrderID = 2;
  uint16_t SlideCount = 0;
  // Six single bytes, declared in the order in which they lie in the body from offset 20 to 25.
  uint8_t BuildType = 0, FlyMethod = 0, FlyDirection = 0, AfterEffect = 0, SubEffect = 0, OleVerb = 0;
  UnicodeString AsString() override;

 protected:
  void DecodeFields() override;
  void EncodeFields() override;
};

}  // namespace vl::ppt
