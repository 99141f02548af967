/*
 * Builds a document container and a main master as two record trees, lists them in one persist
 * group, saves them to a temporary file and reads that file back as bytes. The trees are tied
 * together only by numbers: persist ids, the master's slide id, shape ids and the font index, so a
 * change in one function often needs its counterpart in another. Small helpers make the repeated
 * pieces, such as format exceptions, text styles and placeholders. The result is kept in a
 * function static, so later calls do no work.
 */
#include "PPT.EmptyPresentation.h"

#include <fstream>
#include <iterator>

#include "PPT.Filer.h"
#include "PPT.Records.FieldAtom.h"
#include "PPT.Records.Text.h"
#include "PPT.Records.View.h"
#include "platform/KV_SysUtils.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

// Must equal the RefID that BuildEmptyPresentation gives the master, the second of its two parts.
constexpr int32_t kMasterPersist = 2;
// The top bit is set, so the cast to int32_t in DocumentContainer turns the value negative while
// its bits stay the same.
constexpr uint32_t kMasterSlideID = 0x80000000u;
constexpr uint32_t kSchemeColor = 0x08000000;  // a colour-scheme index in the low byte

// AFrom must not exceed the size of the data; both callers cut off a prefix that SaveToData has
// just written.
TBytes Tail(const TBytes& AData, size_t AFrom) { return TBytes(AData.begin() + static_cast<std::ptrdiff_t>(AFrom), AData.end()); }

// A character run without its length: the character format exception layout.
TBytes CharacterException(int32_t ASize, bool ABold = false) {
  TCharacterFormat format;
  format.TypeFace = 0;
  format.FontSize = ASize;
  format.FontColor = 0;
  if (ABold) format.FontStyles.Include(TFontStyle::fsBold);
  TBytes data;
  format.SaveToData(data);
  // The four bytes cut off are the run's length, which an exception does not have.
  return Tail(data, 4);
}

// A paragraph run without its length and level: the paragraph format exception layout.
TBytes ParagraphException(TParagraphAlignment AAlignment, int16_t AMargin) {
  TParagraphFormat format;
  format.SetAlignment(AAlignment);
  // These fields are assigned directly, so the flag that marks each one as present has to be
  // included by hand.
  format.FLineSpacing = 100;  // per cent of the line
  format.FParagraphFlags.Include(TParagraphFlag::pfLineSpacing);
  format.FSpaceBefore = 20;
  format.FParagraphFlags.Include(TParagraphFlag::pfSpaceBefore);
  format.FLeftMargin = AMargin;
  format.FIndent = AMargin;
  format.FParagraphFlags.Include(TParagraphFlag::pfLeftMargin).Include(TParagraphFlag::pfIndent);
  TBytes data;
  format.SaveToData(data);
  // Six bytes go: four of length and two of level.
  return Tail(data, 6);
}

// FirstSize is the font size of the outermost level; MasterStyle derives the deeper levels from
// it.
struct TMasterStyle {
  TTextType Type;
  int32_t Levels;
  TParagraphAlignment Alignment;
  int32_t FirstSize;
};

// The levels of one text type; types from centred body on name each level's number first.
std::unique_ptr<TTxMasterStyleAtom> MasterStyle(const TMasterStyle& AStyle) {
  auto atom = std::make_unique<TTxMasterStyleAtom>();
  atom->SetInstance(static_cast<uint16_t>(AStyle.Type));
  PutU16(atom->Data, 0, static_cast<uint16_t>(AStyle.Levels));
  for (int32_t level = 0; level < AStyle.Levels; ++level) {
    if (static_cast<int>(AStyle.Type) >= static_cast<int>(TTextType::ttCenterBody))
      PutU16(atom->Data, atom->Data.size(), static_cast<uint16_t>(level));
    // Each level moves in by 216 master units, three eighths of an inch, so five levels start at
    // 0, 216, 432, 648 and 864.
    const TBytes pf = ParagraphException(AStyle.Alignment, static_cast<int16_t>(level * 216));
    // The size falls by 4 a level but not below 12: a body of 32 runs 32, 28, 24, 20, 16, other
    // text of 18 runs 18, 14, 12, 12, 12. Of all types only the plain title is bold.
    const TBytes cf = CharacterException(std::max(AStyle.FirstSize - 4 * level, 12), AStyle.Type == TTextType::ttTitle);
    atom->Data.insert(atom->Data.end(), pf.begin(), pf.end());
    atom->Data.insert(atom->Data.end(), cf.begin(), cf.end());
  }
  return atom;
}

// For record types that are made without a class of their own. The container belongs to the
// parent, and the returned pointer serves to add children.
TCustomRecordContainer* AddContainer(TCustomRecordContainer& AParent, uint16_t AType, uint16_t AInstance = 0) {
  auto* container = AParent.AddNew<TCustomRecordContainer>();
  container->RecordType = AType;
  container->SetInstance(AInstance);
  return container;
}

// AInfo is the raw header word, with the version in its low four bits and the instance above them.
TUnknownAtom* AddAtom(TCustomRecordContainer& AParent, uint16_t AType, const TBytes& ABody, uint16_t AInfo = 0) {
  auto* atom = AParent.AddNew<TUnknownAtom>();
  atom->RecordType = AType;
  atom->Info = AInfo;
  atom->Data = ABody;
  return atom;
}

void AddEnvironment(TDocumentContainer& ADocument) {
  auto* environment = ADocument.AddNew<TPPtEnvironment>();
  // This first font has index 0, the TypeFace that CharacterException writes into every run.
  // Another font placed before it would change all the text styles.
  auto* font = environment->AddNew<TPPtFontCollection>()->AddNew<TFontEntityAtom>();
  font->FontName = u"Times New Roman";
  font->lfPitchAndFamily = 0x12;
  auto* kinsoku = AddContainer(*environment, 4040, 2);
  kinsoku->AddNew<TSrKinsokuAtom>();
  environment->AddNew<TTxCFExceptionAtom>()->Data = CharacterException(18);
  // The body of this atom has two more bytes in front of the exception, left at zero.
  TBytes pf(2, 0);
  const TBytes pf_body = ParagraphException(TParagraphAlignment::paLeft, 0);
  pf.insert(pf.end(), pf_body.begin(), pf_body.end());
  environment->AddNew<TTxPFExceptionAtom>()->Data = pf;
  // Spelling checked, German, no alternative language.
  TBytes special;
  // The three low bits announce the three words that follow: spelling state, language and
  // alternative language. A bit without its word, or a word without its bit, would shift what a
  // reader takes next.
  PutU32(special, 0, 0x7);
  PutU16(special, 4, 0);
  PutU16(special, 6, 0x0407);
  PutU16(special, 8, 0);
  environment->AddNew<TTxSpecialInfoAtom>()->Data = special;
  environment->Add(MasterStyle({TTextType::ttOther, 5, TParagraphAlignment::paLeft, 18}));
}

void AddDrawingGroup(TDocumentContainer& ADocument) {
  auto* dgg_container = ADocument.AddNew<TPPDrawingGroup>()->AddNew<TEscherDggContainer>();
  TBytes dgg;
  // These numbers have to agree with AddMasterDrawing: 1031 is one past its last shape id, 6 is
  // its NumberOfShapes, and the last pair gives drawing 1 the seven ids from 1024 to 1030. Adding
  // a placeholder there means changing them here.
  for (uint32_t value : {1031u, 2u, 6u, 1u, 1u, 7u}) PutU32(dgg, dgg.size(), value);
  dgg_container->AddNew<TEscherDgg>()->Data = dgg;
  auto* opt = dgg_container->AddNew<TEscherOPT>();
  // The defaults point into the colour scheme and are not fixed colours: kSchemeColor | 4 is
  // 0x08000004, entry 4 of the scheme.
  opt->SetProperty(0x0181, kSchemeColor | 4);
  opt->SetProperty(0x0183, kSchemeColor | 0);
  opt->SetProperty(0x01C0, kSchemeColor | 1);
  opt->SetProperty(0x0201, kSchemeColor | 2);
  TBytes split;
  for (uint32_t colour : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) PutU32(split, split.size(), colour);
  // An info word of 0x40 is version 0 and instance 4, the number of colours in the body.
  AddAtom(*dgg_container, 0xF11E, split, 0x40);
}

void AddViewSettings(TDocumentContainer& ADocument) {
  auto* info = ADocument.AddNew<TPPTList>();
  auto* slide_view = AddContainer(*info, 1018);
  slide_view->AddNew<TSlideViewInfoAtom>()->SnapToGrid = true;
  // Current and previous scale 1:1, no view size or origin.
  TBytes view;
  // Eight values of 100 are four fractions of 100/100, across and down for both scales. They fill
  // 32 bytes, and the resize adds 20 zero bytes to reach the atom's 52.
  for (int i = 0; i < 8; ++i) PutU32(view, view.size(), 100);
  view.resize(52, 0);
  slide_view->AddNew<TViewInfoAtom>()->Data = view;
}

std::unique_ptr<TDocumentContainer> DocumentContainer() {
  auto document = std::make_unique<TDocumentContainer>();
  TDocumentAtom* atom = document->AddNew<TDocumentAtom>();
  // The notes page is 7.5 by 10 inches at 576 units to the inch. No slide size is set here, as the
  // filer has PageSetup write its properties into this atom before saving.
  atom->NotesSize.X = 4320;
  atom->NotesSize.Y = 5760;
  atom->ServerZoomFrom = 5;
  atom->ServerZoomTo = 10;
  atom->CommentVisibility = true;
  AddEnvironment(*document);
  AddDrawingGroup(*document);
  auto* masters = document->AddNew<TSlideListWithText>();
  masters->SetSlideListType(TSlideListType::sltMasterSlide);
  // Links the document to the master by its persist id, so the master itself is not needed yet.
  masters->AddSlidePersists(kMasterPersist, static_cast<int32_t>(kMasterSlideID));
  AddViewSettings(*document);
  // Ends the container, so further children belong before this line.
  document->AddNew<TEndDocumentAtom>();
  return document;
}

// Text points to a literal, in which "\r" separates paragraphs; the body has five, one for each
// level of its text style.
struct TPlaceholder {
  int32_t ShapeID;
  TPlaceHolderID Placeholder;
  TTextType TextType;
  const char16_t* Text;
  int16_t Left, Top, Right, Bottom;  // master units
};

// APlacement is the placeholder's position in the table of AddMasterDrawing, counted from 0. It
// also makes the value of property 0x0080 different for each placeholder.
void AddPlaceholder(TCustomRecordContainer& AGroup, const TPlaceholder& APlaceholder, int32_t APlacement) {
  auto* shape = AGroup.AddNew<TEscherShapesContainer>();
  TEscherShape* atom = shape->GetShapesAtom();
  atom->ShapeID = APlaceholder.ShapeID;
  atom->SetShapeType(1);
  // Announces the client anchor that is added further down; the two belong together.
  atom->Flags.Include(TEscherShapeFlag::sfHaveAnchor);
  TEscherOPT* opt = shape->GetOPT();
  // In this property and the last two, the high half selects bits and the low half gives their
  // values: 0x00040004 turns bit 2 on, 0x00100000 turns bit 4 off.
  opt->SetProperty(0x007F, 0x00040004u);
  opt->SetProperty(0x0080, 0x015C3E74u + static_cast<uint32_t>(APlacement));
  opt->SetProperty(0x01BF, 0x00100000u);
  opt->SetProperty(0x01FF, 0x00080000u);
  auto* anchor = shape->AddNew<TEscherClientAnchor>();
  anchor->SetBounds(APlaceholder.Left, APlaceholder.Top, APlaceholder.Right, APlaceholder.Bottom);
  auto* data = shape->AddNew<TEscherClientData>();
  auto* placeholder = data->AddNew<TOEPlaceholderAtom>();
  placeholder->PlacementID = APlacement;
  placeholder->PlaceholderID = static_cast<uint8_t>(APlaceholder.Placeholder);
  auto* text = shape->AddNew<TEscherTextboxRecord>();
  text->AddNew<TTextHeaderAtom>()->TextType = APlaceholder.TextType;
  text->SetText(APlaceholder.Text);
  auto* style = text->AddNew<TStyleTextPropAtom>();
  // One paragraph and one character format are added with nothing set in them here, which leaves
  // the look to the master's text styles.
  style->ParagraphFormats().Add();
  style->CharacterFormats().Add();
}

// A new TPPDrawing already brings its drawing record, the group with its own shape first, and a
// background shape. These only get their ids here, 1024 and 1025, and the placeholders follow from
// 1026.
void AddMasterDrawing(TMainMaster& AMaster) {
  auto* drawing = AMaster.AddNew<TPPDrawing>();
  TCustomRecordContainer* container = drawing->GetDrawingContainer();
  auto* atom = container->FindAs<TEscherDrawingRecord>(rtEscherDrawingRecord);
  atom->SetInstance(1);
  atom->NumberOfShapes = 6;
  // Must be the highest id in the table below.
  atom->LastShapeID = 1030;
  auto* group = container->FindAs<TCustomRecordContainer>(rtEscherGroupShapesContainer);
  static_cast<TEscherShapesContainer*>(group->GetList(0))->FindAs<TEscherShape>(rtEscherShape)->ShapeID = 1024;
  auto* background = container->FindAs<TEscherShapesContainer>(rtEscherShapesContainer);
  background->GetShapesAtom()->ShapeID = 1025;
  const TPlaceholder placeholders[] = {
      {1026, TPlaceHolderID::phiMasterTitle, TTextType::ttTitle, u"Klicken Sie, um das Titelformat zu bearbeiten",
       432, 288, 5328, 1008},
      {1027, TPlaceHolderID::phiMasterBody, TTextType::ttBody,
       u"Klicken Sie, um die Formate des Vorlagentextes zu bearbeiten\rZweite Ebene\rDritte Ebene\rVierte "
       u"Ebene\rF\u00FCnfte Ebene",
       432, 1008, 5328, 3888},
      {1028, TPlaceHolderID::phiMasterDate, TTextType::ttOther, u"*", 432, 3936, 1728, 4224},
      {1029, TPlaceHolderID::phiMasterFooter, TTextType::ttOther, u"*", 1968, 3936, 3792, 4224},
      {1030, TPlaceHolderID::phiMasterSlideNumber, TTextType::ttOther, u"*", 4032, 3936, 5328, 4224},
  };
  int32_t placement = 0;
  for (const TPlaceholder& placeholder : placeholders) AddPlaceholder(*group, placeholder, placement++);
}

std::unique_ptr<TMainMaster> MainMaster() {
  auto master = std::make_unique<TMainMaster>();
  TSlideAtom* atom = master->AddNew<TSlideAtom>();
  atom->GetSSlideLayoutAtom().GeometricLayout = 1;  // title and body
  // The same five placeholders in the same order as in AddMasterDrawing, so that slot and
  // placement agree.
  const TPlaceHolderID ids[] = {TPlaceHolderID::phiMasterTitle, TPlaceHolderID::phiMasterBody,
                                TPlaceHolderID::phiMasterDate, TPlaceHolderID::phiMasterFooter,
                                TPlaceHolderID::phiMasterSlideNumber};
  for (size_t i = 0; i < std::size(ids); ++i) atom->GetSSlideLayoutAtom().PlaceholderID[i] = static_cast<uint8_t>(ids[i]);
  // A main master has no master above it, so it names none and follows nothing.
  atom->MasterID = 0;
  atom->FollowMasterObjects = false;
  atom->FollowMasterScheme = false;
  atom->FollowMasterBackground = false;
  // Instance 1 is the scheme the master uses; the six of instance 6 are the list of schemes to
  // choose from.
  master->AddNew<TColorSchemeAtom>()->SetInstance(1);
  for (int i = 0; i < 6; ++i) master->AddNew<TColorSchemeAtom>()->SetInstance(6);
  const TMasterStyle styles[] = {
      {TTextType::ttTitle, 1, TParagraphAlignment::paCenter, 44},
      {TTextType::ttBody, 5, TParagraphAlignment::paLeft, 32},
      {TTextType::ttNotes, 5, TParagraphAlignment::paLeft, 12},
      {TTextType::ttOther, 5, TParagraphAlignment::paLeft, 18},
      {TTextType::ttCenterBody, 5, TParagraphAlignment::paCenter, 32},
      {TTextType::ttCenterTitle, 1, TParagraphAlignment::paCenter, 44},
      {TTextType::ttHalfBody, 5, TParagraphAlignment::paLeft, 28},
  };
  for (const TMasterStyle& style : styles) master->Add(MasterStyle(style));
  AddMasterDrawing(*master);
  auto* name = master->AddNew<TCStringAtom>();
  name->SetInstance(3);
  name->Text = u"Standarddesign";
  return master;
}

std::string BuildEmptyPresentation() {
  TOfficePresentation presentation;
  TPowerPointRecords& records = presentation.Records();
  TPersistEntries* group = records.GetPersistBlock().Add();
  // The order decides the ids: the document becomes 1 and the master 2, which is kMasterPersist.
  std::unique_ptr<TCustomRecord> parts[] = {DocumentContainer(), MainMaster()};
  for (int32_t id = 1; id <= 2; ++id) {
    TPersistEntry* entry = group->Add();
    entry->RefID = id;
    // The entry only refers to the record, while the record list takes it over. The pointer must
    // be read before the move below empties parts; the object itself stays where it is.
    entry->Item = parts[id - 1].get();
    records.Add(std::move(parts[id - 1]));
  }
  TSummaryInformation& summary = presentation.SummaryInformation();
  summary.CodePage = 1252;
  summary.Author = u"Vellicor";
  summary.LastSavedBy = u"Vellicor";
  summary.RevisionNumber = u"1";
  summary.NameOfCreatingApp = u"Microsoft PowerPoint";
  presentation.DocSummaryInfo().PesentationFormat = u"Bildschirmpr\u00E4sentation";

  TTempFileManager temporary;
  const UnicodeString file = temporary.CreateTempFile(u".ppt");
  // An exception here leaves the static in EmptyPresentationBytes unset, so the next call tries
  // again.
  if (file.empty()) throw EFCreateError(TranslateText(u"Die temporäre Datei konnte nicht angelegt werden."));
  // The filer writes only to a named file, hence the detour over the disk.
  TPowerPointPPTFiler(presentation).SaveToFile(file, false);
  std::ifstream in(StringToUTF8(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

const std::string& EmptyPresentationBytes() {
  static const std::string bytes = BuildEmptyPresentation();
  return bytes;
}

}  // namespace vl::ppt
