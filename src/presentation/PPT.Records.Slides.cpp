/*
 * Describes the slide atoms as text, packs and unpacks the flags the generic field list cannot
 * express, and builds the default record tree of a new slide. The atoms let TFieldAtom handle
 * their plain members and then treat the follow-master word themselves, through one pair of
 * helpers shared by slides and notes. The containers create their default children in the default
 * constructor, while the TLoading constructor adds none, so that loading can supply them.
 */
#include "PPT.Records.Slides.h"

#include "KV_SysUtils.h"

namespace vl::ppt {

namespace {

// Objects is bit 0, scheme bit 1 and background bit 2, so all three give 7. The other bits come
// out as zero, and whatever a loaded word held there is lost on saving.
uint16_t FollowMasterWord(bool AObjects, bool AScheme, bool ABackground) {
  return static_cast<uint16_t>((AObjects ? 1 : 0) | (AScheme ? 2 : 0) | (ABackground ? 4 : 0));
}

// The inverse of FollowMasterWord: 5 sets objects and background and clears scheme.
void ReadFollowMasterWord(uint16_t AWord, bool& AObjects, bool& AScheme, bool& ABackground) {
  AObjects = AWord & 1;
  AScheme = AWord & 2;
  ABackground = AWord & 4;
}

}  // namespace

UnicodeString TSSlideLayoutAtom::AsString() const {
  static const char16_t* const kLayouts[] = {
      u"The slide is a title slide;",
      u"Title and body slide",
      u"Title master slide",
      u"(Not used)",
      u"Master notes layout",
      u"Notes title/body layout",
      u"Handout layout, therefore it doesnt have placeholders except header, footer, and date",
      u"Only title placeholder",
      u"Body of the slide has 2 columns and a title",
      u"Slides body has 2 rows and a title",
      u"Body contains 2 columns, right column has 2 rows",
      u"Body contains 2 columns, left column has 2 rows",
      u"Body contains 2 rows, bottom row has 2 columns",
      u"Body contains 2 rows, top row has 2 columns",
      u"4 objects",
      u"Big object",
      u"Blank slide",
      u"Vertical title on the right, body on the left",
      u"Vertical title on the right, body on the left split into 2 rows"};
  // The value comes from the body unchecked and is signed, so both ends are tested before it is
  // used as an index; outside 0 to 18 the text stays empty.
  const UnicodeString layout =
      GeometricLayout >= 0 && GeometricLayout <= 18 ? kLayouts[GeometricLayout] : UnicodeString();
  UnicodeString placeholders;
  // The eight ids run together as two hex digits each, so 13, 14 and six zeros show as
  // "0D0E000000000000".
  for (uint8_t id : PlaceholderID) placeholders += IntToHex(id, 2);
  return Format(u"GeometricLayout: %s; PlaceholderID: %s", {layout, placeholders});
}

// TSlideAtom

TSlideAtom::TSlideAtom() : TFieldAtom(rtSlideAtom, 24, TAtomSizeKind::askFixed, 22) {
  Info = 2;
  // Layout at 0, eight ids at 4 to 11, master at 12, notes at 16. The flags at 20 share one word
  // and are handled in DecodeFields and EncodeFields. They end at byte 22, which is why 22 bytes
  // are enough to decode although 24 are saved.
  Field(0, FLayout.GeometricLayout);
  for (size_t i = 0; i < FLayout.PlaceholderID.size(); ++i) Field(4 + i, FLayout.PlaceholderID[i]);
  Field(12, MasterID);
  Field(16, NotesID);
}

void TSlideAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  ReadFollowMasterWord(GetU16(Data, 20), FollowMasterObjects, FollowMasterScheme, FollowMasterBackground);
}

void TSlideAtom::EncodeFields() {
  TFieldAtom::EncodeFields();
  PutU16(Data, 20, FollowMasterWord(FollowMasterObjects, FollowMasterScheme, FollowMasterBackground));
  // Fills the last two of the 24 bytes; a loaded value there is overwritten.
  PutU16(Data, 22, 0);
}

UnicodeString TSlideAtom::AsString() {
  // 0x80000000 as a signed number is the default of MasterID and stands for no master, so it is
  // not shown as -2147483648.
  const UnicodeString master = MasterID == static_cast<int32_t>(0x80000000u) ? u"No master" : IntToStr(MasterID);
  return Format(u"Layout: %s; MasterID: %s; NotesID: %d; FollowMasterObjects: %s; FollowMasterScheme: %s; "
                u"FollowMasterBackground: %s",
                {FLayout.AsString(), master, NotesID, BoolText(FollowMasterObjects), BoolText(FollowMasterScheme),
                 BoolText(FollowMasterBackground)}) +
         u"\r\n";
}

// TNotesAtom

void TNotesAtom::DecodeFields() {
  TFieldAtom::DecodeFields();
  // Decoding starts at 6 bytes, so the word at 4 is complete here.
  ReadFollowMasterWord(GetU16(Data, 4), FollowMasterObjects, FollowMasterScheme, FollowMasterBackground);
}

void TNotesAtom::EncodeFields() {
  TFieldAtom::EncodeFields();
  PutU16(Data, 4, FollowMasterWord(FollowMasterObjects, FollowMasterScheme, FollowMasterBackground));
}

UnicodeString TNotesAtom::AsString() {
  return TUnknownAtom::AsString() +
         Format(u"SlideID: %d; FollowMasterBackground: %s; FollowMasterScheme: %s; FollowMasterObjects: %s",
                {SlideID, BoolText(FollowMasterBackground), BoolText(FollowMasterScheme),
                 BoolText(FollowMasterObjects)});
}

// TSlideViewInfoAtom

UnicodeString TSlideViewInfoAtom::AsString() {
  return Format(u"ShowGuides: %s; SnapToGrid: %s; SnapToShape: %s",
                {BoolNumberText(ShowGuides), BoolNumberText(SnapToGrid), BoolNumberText(SnapToShape)});
}

// TOEPlaceholderAtom

UnicodeString TOEPlaceholderAtom::AsString() {
  // The order must follow TPlaceHolderID, because the stored byte is the index; bytes above 24
  // show as empty text.
  static const char16_t* const kIDs[] = {
      u"phiNone", u"phiMasterTitle", u"phiMasterBody", u"phiMasterCenteredTitle", u"phiMasterSubtitle",
      u"phiMasterNotesSlideImage", u"phiMasterNotesBody", u"phiMasterDate", u"phiMasterSlideNumber",
      u"phiMasterFooter", u"phiMasterHeader", u"phiNotesSlideImage", u"phiNotesBody", u"phiTitle", u"phiBody",
      u"phiCenteredTitle", u"phiSubtitle", u"phiVerticalTextTitle", u"phiVerticalTextBody", u"phiObject",
      u"phiGraph", u"phiTable", u"phiClipArt", u"phiOrganizationChart", u"phiMediaClip"};
  static const char16_t* const kSizes[] = {u"phsFullSize", u"phsHalfSize", u"phsQuarterSize"};
  return Format(u"PlacementID: %d; PlaceholderID: %s; PlaceholderSize: %s",
                {PlacementID, PlaceholderID <= 24 ? kIDs[PlaceholderID] : u"",
                 PlaceholderSize <= 2 ? kSizes[PlaceholderSize] : u""});
}

// TPPDrawing

TPPDrawing::TPPDrawing() : TPPDrawing(TLoading{}) {
  // The delegated constructor has already set the record type and Info, so only the children
  // remain to be added.
  FDrawingContainer = AddNew<TEscherDgContainer>();

  auto* drawing = FDrawingContainer->AddNew<TEscherDrawingRecord>();
  drawing->Info = 0x0010;
  drawing->NumberOfShapes = 1;

  auto* group = FDrawingContainer->AddNew<TEscherGroupShapesContainer>();
  auto* patriarch = group->AddNew<TEscherShapesContainer>();
  patriarch->AddNew<TEscherGroupShape>()->Info = 1;
  auto* patriarch_shape = patriarch->AddNew<TEscherShape>();
  patriarch_shape->ShapeID = 2049;
  patriarch_shape->Info = 2;
  patriarch_shape->Flags = {TEscherShapeFlag::sfGroup, TEscherShapeFlag::sfPatriarch};

  auto* background = FDrawingContainer->AddNew<TEscherShapesContainer>();
  auto* background_shape = background->AddNew<TEscherShape>();
  background_shape->Info = 0x0012;
  background_shape->ShapeID = 2050;
  background_shape->Flags = {TEscherShapeFlag::sfBackground, TEscherShapeFlag::sfHasShapetype};
  auto* opt = background->AddNew<TEscherOPT>();
  // EscherPropertyToStr names these numbers: 403 is "fill.rectright" and 447 is
  // "fill.nofillhittest".
  opt->SetProperty(403, uint32_t{0x00A4BE2B});
  opt->SetProperty(404, uint32_t{0x00A4BE2B});
  opt->SetProperty(447, uint32_t{0x00120012});
  opt->SetProperty(511, uint32_t{0x00080000});
  opt->SetProperty(772, uint32_t{9});
  opt->SetProperty(831, uint32_t{0x00010001});
}

void TPPDrawing::LoadFromStream(TStream& Stream, const TRecordHeader& Header) {
  // Cleared first, so that a load that throws does not leave a pointer to an earlier child.
  FDrawingContainer = nullptr;
  TCustomRecordContainer::LoadFromStream(Stream, Header);
  FDrawingContainer = FindAs<TCustomRecordContainer>(rtEscherDgContainer);
  if (!FDrawingContainer) throw Exception(u"EscherDggContainer not found");
}

// TSlideContainer

TSlideContainer::TSlideContainer() : TSlideContainer(TLoading{}) {
  // FindAs locates these children by record type later, so the getters find them in a new slide
  // just as in a loaded one.
  AddNew<TSlideAtom>();
  AddNew<TPPDrawing>();
  AddNew<TColorSchemeAtom>();
}

}  // namespace vl::ppt
