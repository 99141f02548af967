/*
 * Binds the members of the document-level atoms to byte offsets, renders them as text, and gives
 * the document container typed access to its children. Children are looked up by record type and,
 * where one type serves several purposes, by instance number: slide lists use 0 for slides, 1 for
 * masters and 2 for notes. To add a slide, GetNextIDs scans those lists for free ids and
 * AddSlidePersists stores the pair in a list. Atoms with flags packed into a byte or word extend
 * DecodeFields and EncodeFields, calling the base version for the bound members.
 */
#include "PPT.Records.Document.h"

#include "KV_SysUtils.h"
#include "PPT.Records.ExObjects.h"
#include "PPT.Records.Slides.h"
#include "PPT.Records.Text.h"

namespace vl::ppt {

// TDocumentAtom

TDocumentAtom::TDocumentAtom() : TFieldAtom(rtDocumentAtom, 40, TAtomSizeKind::askBody) {
  Info = 1;
  SlideSize.X = 5760;
  SlideSize.Y = 4320;
  Field(0, SlideSize.X);
  Field(4, SlideSize.Y);
  Field(8, NotesSize.X);
  Field(12, NotesSize.Y);
  Field(16, ServerZoomFrom);
  Field(20, ServerZoomTo);
  Field(24, NotesMasterPersist);
  Field(28, HandoutMasterPersist);
  // Two 16-bit members at 32 and 34 and four one-byte flags at 36 to 39 fill the 40-byte body
  // exactly, so changing the width of a member would make it overlap its neighbour.
  Field(32, FirstSlideNum);
  Field(34, SlideSizeType);
  Field(36, SaveWithFonts);
  Field(37, OmitTitlePlace);
  Field(38, RightToLeft);
  Field(39, CommentVisibility);
}

UnicodeString TDocumentAtom::AsString() {
  return Format(u"SlideSize: %s", {SlideSize.AsString()}) + u"\r\n" +
         Format(u"NotesSize: %s", {NotesSize.AsString()}) + u"\r\n" +
         Format(u"ServerZoomFrom: %d; ServerZoomTo: %d", {ServerZoomFrom, ServerZoomTo}) + u"\r\n" +
         Format(u"NotesMasterPersist: %d; HandoutMasterPersist: %d", {NotesMasterPersist, HandoutMasterPersist}) +
         u"\r\n" + Format(u"FirstSlideNum: %d", {FirstSlideNum}) + u"\r\n" +
         Format(u"SaveWithFonts: %s", {BoolNumberText(SaveWithFonts)}) + u"\r\n" +
         Format(u"OmitTitlePlace: %s", {BoolNumberText(OmitTitlePlace)}) + u"\r\n" +
         Format(u"RightToLeft: %s", {BoolNumberText(RightToLeft)}) + u"\r\n" +
         Format(u"CommentVisibility: %s", {BoolNumberText(CommentVisibility)}) + u"\r\n";
}

// TDocumentContainer

void TDocumentContainer::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  // The base call reads the children, so the check for the document atom has to follow it. When
  // the check throws, the children already read are still in the container.
  TCustomRecordContainer::LoadFromStream(Stream, Header);
  if (!Find(rtDocumentAtom)) throw Exception(u"No document atom found");
}

TDocumentAtom* TDocumentContainer::GetDocumentAtom() { return FindAs<TDocumentAtom>(rtDocumentAtom); }
TPPtEnvironment* TDocumentContainer::GetEnvironment() { return FindAs<TPPtEnvironment>(rtEnvironment); }

TCustomRecord* TDocumentContainer::InsertBeforeEnd(std::unique_ptr<TCustomRecord> Item) {
  // Taken before the move, which leaves Item empty. Ownership passes to the container, and the
  // caller gets a borrowed pointer.
  TCustomRecord* raw = Item.get();
  if (TCustomRecord* end = Find(rtEndDocumentAtom))
    Insert(IndexOf(end), std::move(Item));
  else
    Add(std::move(Item));
  return raw;
}

TSlideListWithText* TDocumentContainer::GetSlideListWithText() {
  // A record of this type and instance that is not a TSlideListWithText gives null here; no second
  // list is created beside it.
  if (TCustomRecord* list = Find(rtSlideListWithText, 0)) return dynamic_cast<TSlideListWithText*>(list);
  return static_cast<TSlideListWithText*>(InsertBeforeEnd(std::make_unique<TSlideListWithText>()));
}

TSlideListWithText* TDocumentContainer::GetSlideListWithTextMaster() {
  // Unlike the slide list, a missing master or notes list is not created, so callers must be ready
  // for null, as GetNextIDs is.
  return FindAs<TSlideListWithText>(rtSlideListWithText, 1);
}

TSlideListWithText* TDocumentContainer::GetSlideListWithTextNotes() {
  return FindAs<TSlideListWithText>(rtSlideListWithText, 2);
}

TPPDrawingGroup* TDocumentContainer::GetPPDrawingGroup() { return FindAs<TPPDrawingGroup>(rtPPDrawingGroup); }

TExObjList* TDocumentContainer::GetExternalObjects() {
  if (TCustomRecord* list = Find(rtExObjList)) return dynamic_cast<TExObjList*>(list);
  return static_cast<TExObjList*>(InsertBeforeEnd(std::make_unique<TExObjList>()));
}

TSoundCollectionContainer* TDocumentContainer::GetSoundCollection() {
  return FindAs<TSoundCollectionContainer>(rtSoundCollection, 5);
}

TPPTList* TDocumentContainer::GetDocInfoList() { return FindAs<TPPTList>(2000, 0); }

UnicodeString TDocumentContainer::StringOfInstance(uint16_t AInstance) {
  return TextOfStringAtom(Find(rtCStringAtom, AInstance));
}

void TDocumentContainer::AddStringOfInstance(uint16_t AInstance, const UnicodeString& Value) {
  if (Find(rtCStringAtom, AInstance)) return;
  auto* atom = AddNew<TCStringAtom>();
  atom->SetInstance(AInstance);
  atom->Text = Value;
}

UnicodeString TDocumentContainer::GetCopyright() { return StringOfInstance(1); }
UnicodeString TDocumentContainer::GetKeywords() { return StringOfInstance(2); }
void TDocumentContainer::SetCopyright(const UnicodeString& Value) { AddStringOfInstance(1, Value); }
void TDocumentContainer::SetKeywords(const UnicodeString& Value) { AddStringOfInstance(2, Value); }

// Nothing is reserved: two calls in a row give the same pair unless AddSlidePersists has stored it
// in between. With no persist atoms the result is 2 and 256; with highest ids 5 and 258 it is 6
// and 259.
void TDocumentContainer::GetNextIDs(int32_t& RefID, int32_t& SlideID) {
  RefID = 1;
  SlideID = 255;
  // Slides, masters and notes share one range of ids, so the maximum is carried through all three
  // lists before the final increment.
  for (int instance = 0; instance < 3; ++instance)
    if (auto* list = FindAs<TSlideListWithText>(rtSlideListWithText, instance)) list->GetMaxIDs(RefID, SlideID);
  ++RefID;
  ++SlideID;
}

// TPPtEnvironment

TPPtFontCollection* TPPtEnvironment::GetFontCollection() { return FindAs<TPPtFontCollection>(rtFontCollection); }
TExObjList* TPPtEnvironment::GetExternalObjects() { return FindAs<TExObjList>(rtExObjList); }

// TFontEntityAtom

void TFontEntityAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  // The name fills the 64 bytes ahead of lfCharSet as 32 UTF-16 units. It and the bit in byte 65
  // have no bound field and are read by hand.
  FontName = GetFixedText(Data, 0, 32);
  IsSubSet = (Data[65] & 1) != 0;
}

void TFontEntityAtom::EncodeFields() {
  // Clearing comes first, so that a shorter name leaves no remains of a longer one. Done after the
  // base call, it would wipe the bound bytes at 64, 66 and 67.
  Data.assign(68, 0);
  // This shortens the member itself: after saving a 40-character name, FontName holds its first 32
  // characters.
  if (FontName.size() > 32) FontName.resize(32);
  PutFixedText(Data, 0, 32, FontName);
  Data[65] = IsSubSet ? 1 : 0;
  TFieldAtom::EncodeFields();
}

UnicodeString TFontEntityAtom::AsString() {
  static const char16_t* const kCharsets[] = {u"ANSI_CHARSET", u"DEFAULT_CHARSET", u"SYMBOL_CHARSET"};
  UnicodeString text = Format(u"FontName: %s", {FontName}) + u"\r\n";
  // The bound check keeps the index inside the three names; a charset of 3 or more is printed as a
  // number.
  text += lfCharSet < 3 ? UnicodeString(u"Charset: ") + kCharsets[lfCharSet] : Format(u"Charset: %d", {lfCharSet});
  text += u"\r\n" + Format(u"Pitch: %d", {lfPitchAndFamily});
  // The pitch is in the low four bits and the font family in the high ones, so a value of 18
  // (0x12) prints as "Pitch: 18 (VARIABLE_PITCH)".
  if ((lfPitchAndFamily & 0xF) == 1) text += u" (FIXED_PITCH)";
  if ((lfPitchAndFamily & 0xF) == 2) text += u" (VARIABLE_PITCH)";
  text += u"\r\n" + Format(u"IsSubSet: %s", {BoolText(IsSubSet)}) + u"\r\n" + Format(u"FontType: %d", {FontType});
  if (FontType & 4) text += u" (TrueType)";
  return text;
}

// TColorSchemeAtom

TColorSchemeAtom::TColorSchemeAtom() : TFieldAtom(rtColorSchemeAtom, 32, TAtomSizeKind::askFixed) {
  Info = 0x0010;
  // Each colour takes four bytes in the order of Colors, so TitleTextColor, at index 3, is stored
  // at byte 12.
  for (size_t i = 0; i < 8; ++i) Field(4 * i, *Colors[i]);
}

UnicodeString TColorSchemeAtom::AsString() {
  static const char16_t* const kNames[] = {u"BackgroundColor",  u"TextAndLinesColor", u"ShadowsColor",
                                           u"TitleTextColor",   u"FillColor",         u"AccentColor",
                                           u"AccentAndHyperlinkColor", u"AccentAndFollowingHyperlinkColor"};
  UnicodeString text;
  for (size_t i = 0; i < 8; ++i) text += UnicodeString(kNames[i]) + u": " + ColorToString(*Colors[i]) + u"\r\n";
  return text;
}

// TSlidePersistAtom

void TSlidePersistAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  // The flag is bit 2 of the word at offset 4, which has no bound field.
  HasShapesOtherThanPlaceholders = (GetU32(Data, 4) & 4) != 0;
}

void TSlidePersistAtom::EncodeFields() {
  TFieldAtom::EncodeFields();
  // The word is written whole, so other bits loaded at offset 4 are not kept.
  PutU32(Data, 4, HasShapesOtherThanPlaceholders ? 4 : 0);
  PutU32(Data, 16, 0);
}

UnicodeString TSlidePersistAtom::AsString() {
  return Format(u"ReferenceID: %d; HasShapesOtherThanPlaceholders: %s; NumberOfTexts: %d; SlideID: %d",
                {ReferenceID, BoolText(HasShapesOtherThanPlaceholders), NumberOfTexts, SlideID});
}

// TSlideListWithText

int32_t TSlideListWithText::LastRefID() {
  // Walks backwards past children that are not persist atoms. The result is the reference of the
  // last entry, which need not be the largest; 0 means the list has no entry.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (auto* atom = dynamic_cast<TSlidePersistAtom*>(GetList(i))) return static_cast<int32_t>(atom->ReferenceID);
  return 0;
}

void TSlideListWithText::GetMaxIDs(int32_t& RefID, int32_t& SlideID) {
  for (int32_t i = 0; i < Count(); ++i) {
    auto* atom = dynamic_cast<TSlidePersistAtom*>(GetList(i));
    // Children of other classes may stand between the persist atoms and are passed over.
    if (!atom) continue;
    RefID = std::max(RefID, static_cast<int32_t>(atom->ReferenceID));
    SlideID = std::max(SlideID, atom->SlideID);
  }
}

void TSlideListWithText::AddSlidePersists(int32_t RefID, int32_t SlideID) {
  // Zero counts as no id, and the call then adds nothing. Duplicates are not checked; GetNextIDs
  // supplies unused values.
  if (RefID == 0 || SlideID == 0) return;
  auto* atom = AddNew<TSlidePersistAtom>();
  atom->ReferenceID = static_cast<uint32_t>(RefID);
  atom->SlideID = SlideID;
}

TSlideListType TSlideListWithText::GetSlideListType() const {
  switch (GetInstance()) {
    case 1:
      return TSlideListType::sltMasterSlide;
    case 2:
      return TSlideListType::sltNotesSlide;
    // Every other instance counts as a slide list, which also keeps the name index in AsString
    // within 0 to 2.
    default:
      return TSlideListType::sltSlide;
  }
}

void TSlideListWithText::SetSlideListType(TSlideListType Value) {
  // Info is reset before the instance is set. In the PowerPoint record header the version, 0xF for
  // containers, shares a 16-bit word with the instance, so the reverse order would lose the
  // instance.
  Info = 0xF;
  SetInstance(static_cast<uint16_t>(Value));
}

UnicodeString TSlideListWithText::AsString() {
  static const char16_t* const kNames[] = {u"SlideType: Normal", u"SlideType: Master", u"SlideType: Notes"};
  return UnicodeString(kNames[static_cast<int>(GetSlideListType())]) + u"\r\n" + TCustomRecordContainer::AsString();
}

// TSrKinsokuAtom

UnicodeString TSrKinsokuAtom::AsString() {
  // The stored level counts from zero, so 0 prints as "Level 1". A value outside 0 to 2 gives an
  // empty text.
  switch (Level) {
    case 0:
      return u"Level 1";
    case 1:
      return u"Level 2";
    case 2:
      return u"Custom Level";
    default:
      return {};
  }
}

}  // namespace vl::ppt
