/*
 * Implements lookup, creation and text output for external objects, sounds, hyperlinks, and the
 * interaction and animation atoms. Containers reach their children by type and instance, and
 * several getters append a missing child, so reading can change a container. Atoms bind plain
 * members in their constructors; enumerations and flag sets are converted in DecodeFields and
 * EncodeFields, which call the base version first and then handle the remaining bytes. Values read
 * from a file may lie outside an enumeration, so the text methods check the range before indexing
 * a name table.
 */
#include "PPT.Records.ExObjects.h"

#include <cmath>

#include "KV_SysUtils.h"

namespace vl::ppt {

UnicodeString TExObjListAtom::AsString() { return TUnknownAtom::AsString() + Format(u"ObjectSeed: %d", {ObjectSeed}); }
UnicodeString TExObjRefAtom::AsString() { return Format(u"ExternalObjectID: %d", {ExternalObjectID}); }
UnicodeString TExHyperlinkAtom::AsString() { return Format(u"ObjectID: %d", {ObjectID}); }
UnicodeString TSoundCollAtom::AsString() { return TUnknownAtom::AsString() + Format(u"ObjectIdSeed: %d", {ObjectIdSeed}); }

UnicodeString TExHyperlinkFlags::AsString() {
  return TUnknownAtom::AsString() + Format(u"Flags: %d", {Flags}) + u"\r\n";
}

// TExObjList

int32_t TExObjList::GetObjectSeed() {
  auto* atom = FindAs<TExObjListAtom>(rtExObjListAtom);
  return atom ? atom->ObjectSeed : -1;
}

void TExObjList::SetObjectSeed(int32_t Value) {
  auto* atom = FindAs<TExObjListAtom>(rtExObjListAtom);
  if (!atom) {
    // The plain pointer is taken before the move, so the seed can still be set below. Index 0
    // places the list atom ahead of the objects.
    auto created = std::make_unique<TExObjListAtom>();
    atom = created.get();
    Insert(0, std::move(created));
  }
  atom->ObjectSeed = Value;
}

int32_t TExObjList::HyperlinkCount() { return Count(rtExHyperlink); }

TExHyperlink* TExObjList::GetHyperLink(int32_t Index) {
  // Index counts hyperlinks alone: with a hyperlink, a movie and a hyperlink as children, index 1
  // gives the third child. A negative or too large index gives null.
  int32_t k = 0;
  // FindNext takes no arguments and continues the search that Find began, so no other search may
  // be started on this list inside the loop.
  for (TCustomRecord* r = Find(rtExHyperlink); r; r = FindNext(), ++k)
    if (k == Index) return dynamic_cast<TExHyperlink*>(r);
  return nullptr;
}

UnicodeString TExObjList::AsString() {
  return Format(u"%d external objects in list", {Count()}) + u"\r\n" + TCustomRecordContainer::AsString();
}

// String containers

TCustomRecord* TStringsContainer::GetOrAddStringAtom(uint16_t AInstance) {
  if (TCustomRecord* atom = StringAtom(AInstance)) return atom;
  auto* atom = AddNew<TCStringAtom>();
  // The instance is set at once, so the next lookup finds this atom and no second one is added for
  // the same string.
  atom->SetInstance(AInstance);
  return atom;
}

void TStringsContainer::SetStringOf(uint16_t AInstance, const UnicodeString& Value) {
  SetTextOfStringAtom(GetOrAddStringAtom(AInstance), Value);
}

int32_t TExHyperlink::GetObjectID() {
  TExHyperlinkAtom* atom = GetHyperlinkAtom();
  // Reading leaves the container as it is and reports 0 without an atom; SetObjectID adds the atom
  // when it is needed.
  return atom ? atom->ObjectID : 0;
}

void TExHyperlink::SetObjectID(int32_t Value) {
  TExHyperlinkAtom* atom = GetHyperlinkAtom();
  if (!atom) atom = AddNew<TExHyperlinkAtom>();
  atom->ObjectID = Value;
}

UnicodeString TExHyperlink::AsString() {
  return TCustomRecordContainer::AsString() + Format(u"ObjectID: %d; FriendlyName: %s; Target: %s; Location: %s",
                                                     {GetObjectID(), GetFriendlyName(), GetTarget(), GetLocation()});
}

TExHyperlinkAtom* TExHyperlink9::GetHyperlinkAtom() {
  if (auto* atom = FindAs<TExHyperlinkAtom>(rtExHyperlinkAtom)) return atom;
  return AddNew<TExHyperlinkAtom>();
}

// Sounds

TSoundCollectionContainer::TSoundCollectionContainer() : TSoundCollectionContainer(TLoading{}) {
  AddNew<TSoundCollAtom>();
}

void TSoundData::ImportFromStream(TStream& Stream) {
  const int64_t size = Stream.GetSize();
  // The old body is dropped even when the stream is empty; a negative size is treated as 0.
  Data.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), 0);
  if (size <= 0) return;
  // Reading starts at the beginning whatever the position on entry, because size covers the whole
  // stream.
  Stream.SetPosition(0);
  Stream.ReadBuffer(Data.data(), size);
}

int32_t TSoundData::GetSoundLength() const {
  const uint32_t bytes_per_second = GetU32(Data, 40);
  if (Data.size() < 60 || bytes_per_second == 0) return 0;
  // The first 60 bytes are not counted as sound. A body of 11085 bytes at 22050 bytes per second
  // gives 11025 / 22050 * 1000 = 500. The cast to double keeps the fraction that an integer
  // division would drop.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(Data.size() - 60) / bytes_per_second * 1000));
}

UnicodeString TSoundData::AsString() { return Format(u"Sound (%d Bytes)", {Data.size()}); }

TSound::TSound() : TSound(TLoading{}) {
  // Instances 0, 1 and 2 are the atoms that GetSoundName, GetSoundType and GetRefID return.
  for (uint16_t instance = 0; instance < 3; ++instance) AddNew<TCStringAtom>()->SetInstance(instance);
}

TSoundData* TSound::GetSoundData() {
  if (auto* data = FindAs<TSoundData>(rtSoundData)) return data;
  return AddNew<TSoundData>();
}

// Media

UnicodeString TExMediaAtom::AsString() {
  UnicodeString flags;
  // Each text starts with a space as separator, and Trim removes the leading one: flags of 5 print
  // as "Loop continuously Media is a narration (5)".
  if (Flags & 1) flags += u" Loop continuously";
  if (Flags & 2) flags += u" Rewind after play";
  if (Flags & 4) flags += u" Media is a narration";
  return TUnknownAtom::AsString() + Format(u"ExObjId: %d; Flags: %s (%d)", {ExObjId, Trim(flags), Flags});
}

UnicodeString TExWAVAudioEmbeddedAtom::AsString() {
  return TUnknownAtom::AsString() + Format(u"SoundID: %d; SoundLength in msec: %d", {SoundID, SoundLength});
}

int32_t TExWAVAudioEmbedded::AddSoundReference(int32_t ASoundID, int32_t ASoundLength) {
  int32_t id = 1;
  // Searches from the end, so the new id follows that of the last media atom, which need not be
  // the highest. Ids 1 and 4 in this order give 5; without a media atom the id is 1.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (auto* media = dynamic_cast<TExMediaAtom*>(GetList(i))) {
      id = static_cast<int32_t>(media->ExObjId) + 1;
      break;
    }
  }
  // Added after the search; otherwise the new atom, with its id still 0, would be the one found.
  AddNew<TExMediaAtom>()->ExObjId = static_cast<uint32_t>(id);
  auto* wave = AddNew<TExWAVAudioEmbeddedAtom>();
  wave->SetInstance(1);
  wave->SoundID = ASoundID;
  wave->SoundLength = ASoundLength;
  return id;
}

void TExOleObjAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  // The type occupies the word at 4, between the bound DrawAspect and objID.
  OLEType = static_cast<TOLEType>(GetU32(Data, 4));
}

void TExOleObjAtom::EncodeFields() {
  TFieldAtom::EncodeFields();
  PutU32(Data, 4, static_cast<uint32_t>(OLEType));
}

UnicodeString TExOleObjAtom::AsString() {
  static const char16_t* const kTypes[] = {u"Embedded", u"Linked", u"Control"};
  static const char16_t* const kSubTypes[] = {
      u"DefaultObject", u"MSClipartGallery", u"MSWordTable", u"MSExcel",  u"MSGraph",      u"MSOrganizationChart",
      u"MSEquationEditor", u"MSWordartObject", u"Sound",   u"Image",    u"PptTPresentation", u"PptSlide",
      u"MSProject",     u"NoteIt",           u"ExcelChart", u"MediaPlayer", u"WordPad"};
  const auto ole_type = static_cast<uint32_t>(OLEType);
  // Types and subtypes beyond the name tables are printed as numbers.
  const UnicodeString type = ole_type < 3 ? UnicodeString(kTypes[ole_type]) : IntToStr(ole_type);
  const UnicodeString sub = SubType < 17 ? UnicodeString(kSubTypes[SubType]) : IntToStr(SubType);
  return TUnknownAtom::AsString() +
         Format(u"DrawAspect: %d; OLEType: %s; objID: %d; SubType: %s; objStgDataRef: %d; IsBlank: %s",
                {DrawAspect, type, objID, sub, objStgDataRef, BoolText(IsBlank)});
}

UnicodeString TExOleObjStg::AsString() {
  return Format(u"LzwCompressed: %s; Decompressed-Length: %d", {BoolText(GetInstance() == 1), GetU32(Data, 0)}) +
         u"\r\n" + TUnknownAtom::AsString();
}

UnicodeString TExEmbedAtom::AsString() {
  return TUnknownAtom::AsString() + Format(u"FollowColorScheme: %d; CantLockServerB: %s; noSizeToServerB: %s; IsTable: %s",
                                           {FollowColorScheme, BoolText(CantLockServerB), BoolText(noSizeToServerB),
                                            BoolText(IsTable)});
}

// Interaction

namespace {

// The position is the ordinal of TPPTHyperlinkType and the value is the byte stored in the file.
// The two differ: htCustomShow is ordinal 5 but stored as 6, and htNull is stored as 0xFF.
constexpr uint8_t kHyperlinkTypeBytes[] = {0xFF, 0, 1, 2, 3, 6, 7, 8, 9, 10};

TPPTHyperlinkType HyperlinkTypeOfByte(uint8_t AByte) {
  for (size_t i = 0; i < std::size(kHyperlinkTypeBytes); ++i)
    if (kHyperlinkTypeBytes[i] == AByte) return static_cast<TPPTHyperlinkType>(i);
  // Bytes missing from the table, such as 4 and 5, become htNull and are therefore saved as 0xFF.
  return TPPTHyperlinkType::htNull;
}

}  // namespace

void TInteractiveInfoAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  // Action and jump bytes are taken over unchecked, so an unknown value survives loading and
  // saving; AsString prints nothing for 8 and above.
  ActionType = static_cast<TPPTInteractiveAction>(Data[8]);
  JumpType = static_cast<TPPTInteractiveJumpTable>(Data[10]);
  Flags = TInteractiveFlags::FromBits(Data[11] & 0xF);
  HyperlinkType = HyperlinkTypeOfByte(Data[12]);
}

void TInteractiveInfoAtom::EncodeFields() {
  TFieldAtom::EncodeFields();
  Data[8] = static_cast<uint8_t>(ActionType);
  Data[10] = static_cast<uint8_t>(JumpType);
  // Four flags are defined, so the high half of the byte is masked off here as it is when reading.
  Data[11] = static_cast<uint8_t>(Flags.Bits() & 0xF);
  // The enumeration value is used as an index, so it must be one of the ten declared enumerators.
  Data[12] = kHyperlinkTypeBytes[static_cast<size_t>(HyperlinkType)];
  Data[13] = Data[14] = Data[15] = 0;
}

UnicodeString TInteractiveInfoAtom::AsString() {
  static const char16_t* const kActions[] = {u"NoAction",         u"MacroAction", u"RunProgramAction",
                                             u"JumpAction",       u"HyperlinkAction", u"OLEAction",
                                             u"MediaAction",      u"CustomShowAction"};
  static const char16_t* const kJumps[] = {u"NoJump",    u"NextSlide",       u"PreviousSlide", u"FirstSlide",
                                           u"LastSlide", u"LastSlideViewed", u"EndShow",       u"SlideId"};
  static const char16_t* const kFlags[] = {u"ifAnimated", u"ifStopSound", u"ifCustomShowReturn", u"ifVisited"};
  const auto action = static_cast<uint8_t>(ActionType), jump = static_cast<uint8_t>(JumpType);
  UnicodeString flags;
  for (int k = 0; k < 4; ++k)
    if (Flags.Contains(static_cast<TInteractiveFlag>(k))) flags += kFlags[k];
  return TUnknownAtom::AsString() + u"\r\n" +
         Format(u"Action: %s; JumpType: %s; Sound-Ref: %d; Hyperlink-ID: %d; HyperlinkType: %d; Flags: [%s]",
                {action < 8 ? kActions[action] : u"", jump < 8 ? kJumps[jump] : u"", SoundRef,
                 ExHyperlinkID, static_cast<int>(HyperlinkType), flags});
}

UnicodeString TTxInteractiveInfoAtom::AsString() {
  return Trim(TUnknownAtom::AsString()) + u"\r\n" + Format(u"StartPos: %d; EndPos: %d", {StartPos, EndPos});
}

namespace {

// The bit of each animation flag in the flags word.
constexpr uint32_t AnimationFlagBit(int AFlag) { return uint32_t{1} << (2 * AFlag); }

}  // namespace

// Offset 4 is left out because the flag word there is converted by the overrides. The last
// one-byte member at 25 completes the 26 bytes.
TAnimationInfoAtom::TAnimationInfoAtom() : TFieldAtom(4081, 26, TAtomSizeKind::askGrowing) {
  Field(0, DimColor);
  Field(8, SoundRef);
  Field(12, DelayTime);
  Field(16, OrderID);
  Field(18, SlideCount);
  Field(20, BuildType);
  Field(21, FlyMethod);
  Field(22, FlyDirection);
  Field(23, AfterEffect);
  Field(24, SubEffect);
  Field(25, OleVerb);
}

void TAnimationInfoAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  const uint32_t word = GetU32(Data, 4);
  // Cleared first, so that decoding into a used atom does not keep flags from before.
  Flags = {};
  // Flag k sits at bit 2k. A word of 0x14 has bits 2 and 4 set and gives afAutomatic and afSound.
  for (int k = 0; k < 8; ++k)
    if (word & AnimationFlagBit(k)) Flags.Include(static_cast<TAnimationFlag>(k));
}

void TAnimationInfoAtom::EncodeFields() {
  TFieldAtom::EncodeFields();
  // Built up from zero, so bits that belong to none of the eight flags are not carried over from
  // the loaded word.
  uint32_t word = 0;
  for (int k = 0; k < 8; ++k)
    if (Flags.Contains(static_cast<TAnimationFlag>(k))) word |= AnimationFlagBit(k);
  PutU32(Data, 4, word);
}

UnicodeString TAnimationInfoAtom::AsString() {
  static const char16_t* const kFlags[] = {u"afReverse, ",   u"afAutomatic, ",    u"afSound, ", u"afStopSound, ",
                                           u"afPlay, ",      u"afSynchronous, ",  u"afHide, ",  u"afAnimateBg"};
  UnicodeString flags;
  for (int k = 0; k < 8; ++k)
    if (Flags.Contains(static_cast<TAnimationFlag>(k))) flags += kFlags[k];
  return TUnknownAtom::AsString() +
         Format(u"DimColor: %s; Flags: [%s]; SoundRef: %d; DelayTime: %d; OrderID: %d; SlideCount: %d; BuildType: %d; "
                u"FlyMethod: %d; FlyDirection: %d; AfterEffect: %d; SubEffect: %d; OleVerb: %d",
                {ColorToString(DimColor), flags, SoundRef, DelayTime, OrderID, SlideCount, BuildType, FlyMethod,
                 FlyDirection, AfterEffect, SubEffect, OleVerb});
}

}  // namespace vl::ppt
