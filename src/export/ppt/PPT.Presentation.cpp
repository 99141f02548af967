/*
 * Holds the presentation between loading and saving. A filer chosen by file extension fills the
 * record tree, and the collections wrap its records in items that keep bare pointers, while the
 * tree owns the records. The Add methods work on both sides, putting a new record into the tree
 * and an item for it into the collection, so they need a document container, which NewPresentation
 * or LoadFromFile has to bring in first. Shapes reach fonts, links, sounds and pictures through
 * the methods at the end, which pass the work on to the same collections and tree.
 */
#include "PPT.Presentation.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Font.Platform.h"
#include "PPT.EmptyPresentation.h"
#include "PPT.Filer.h"
#include "PPT.Records.Text.h"
#include "platform/KV_SysUtils.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl::ppt {

namespace {

// With a count of 3 the indexes 0 to 2 pass; an empty collection refuses any index. The message
// carries the refused index, not the count.
void CheckIndex(int32_t AIndex, int32_t ACount) {
  if (AIndex < 0 || AIndex >= ACount)
    throw EListError(TranslateFormat(u"Listenindex überschreitet das Maximum (%d)", {AIndex}));
}

// The extension of a file name without its dot.
UnicodeString ExtensionOf(const UnicodeString& AFileName) {
  // extension() keeps the dot, so "report.ppt" gives ".ppt" and then "ppt". A name without an
  // extension gives an empty string, on which substr(1) would throw, hence the test.
  const std::string extension = std::filesystem::path(StringToUTF8(AFileName)).extension().string();
  return UTF8ToString(extension.empty() ? extension : extension.substr(1));
}

// Hands back the maker function, not a filer; the caller calls it with the presentation. A name
// without an extension ends in the same exception as an unknown one unless a format is registered
// for the empty extension.
TPresentationFilerClass FilerFor(const UnicodeString& AFileName) {
  const UnicodeString extension = ExtensionOf(AFileName);
  TPresentationFilerClass filer = PresentationFileFormats().FindExt(extension);
  if (!filer) throw Exception(Format(u"Unbekannte Dateierweiterung \"%s\"", {extension}));
  return filer;
}

// SetIsSubSet lowers the font's name and compares it exactly, so new entries must be written in
// lower case or they will not match.
constexpr const char16_t* kNeverEmbedded[] = {u"times new roman", u"arial",     u"arial unicode ms", u"calibri",
                                              u"cambria",         u"courier",   u"helvetica",        u"verdana"};

// The binary tag data container of the document-info list: 5000, then 5002, then 5003.
TCustomRecordContainer* BinaryTagData(TDocumentContainer& ADocument, bool ACreate) {
  // Walks down level by level. With ACreate a missing level is added and the walk goes on; without
  // it the first missing level ends the walk with nullptr and the tree stays as it was.
  TPPTList* info = ADocument.GetDocInfoList();
  if (!info && !ACreate) return nullptr;
  if (!info) info = ADocument.AddNew<TPPTList>();
  auto* tags = info->FindAs<TProgTagsContainer>(5000);
  if (!tags && !ACreate) return nullptr;
  if (!tags) tags = info->AddNew<TProgTagsContainer>();
  auto* binary = tags->FindAs<TProgBinaryTagContainer>(5002);
  if (!binary && !ACreate) return nullptr;
  if (!binary) {
    binary = tags->AddNew<TProgBinaryTagContainer>();
    // The name string goes in as soon as the tag is made, so it stands ahead of the data container
    // added further down.
    binary->AddNew<TCStringAtom>()->Text = u"___PPT9";
  }
  auto* data = binary->FindAs<TBinaryTagContainer>(5003);
  if (!data && ACreate) data = binary->AddNew<TBinaryTagContainer>();
  return data;
}

}  // namespace

// TSlideItem

TSlideItem::~TSlideItem() = default;

// The shapes are built over the drawing of the current container and kept until SetSlideContainer
// changes it. A slide without a container or drawing gets a shapes object over nullptr, so callers
// still receive a reference.
TShapes& TSlideItem::GetShapes() {
  if (!FShapes) {
    TPPDrawing* drawing = FSlideContainer ? FSlideContainer->GetDrawing() : nullptr;
    FShapes = std::make_unique<TShapes>(drawing ? drawing->GetDrawingContainer() : nullptr, &FPresentation);
  }
  return *FShapes;
}

// Setting the same container again keeps the shapes and the pointers already handed out. Another
// container drops them, because they refer to the drawing of the old one; the next GetShapes
// builds new ones.
void TSlideItem::SetSlideContainer(TSlideContainer* AContainer) {
  if (AContainer == FSlideContainer) return;
  FSlideContainer = AContainer;
  FShapes.reset();
}

// 0 means that there is no container or no slide atom to ask.
int32_t TSlideItem::GetSlideMasterID() {
  TSlideAtom* atom = FSlideContainer ? FSlideContainer->GetSlideAtom() : nullptr;
  return atom ? atom->MasterID : 0;
}

void TSlideItem::SetSlideMasterID(int32_t Value) {
  if (TSlideAtom* atom = FSlideContainer ? FSlideContainer->GetSlideAtom() : nullptr) atom->MasterID = Value;
}

TColor TSlideItem::GetBackgroundColor() {
  TBackgroundShape* background = GetShapes().Background();
  return background ? background->GetColor() : clNone;
}

void TSlideItem::SetBackgroundColor(TColor Value) {
  TBackgroundShape* background = GetShapes().Background();
  if (!background) return;
  background->SetColor(Value);
  // The colour alone would not show: a slide that follows its master's background is painted with
  // the master's, so the flag has to go as well.
  if (TSlideAtom* atom = FSlideContainer->GetSlideAtom()) atom->FollowMasterBackground = false;
}

// TSlideCollection

TSlideItem* TSlideCollection::Add() {
  // Checked before anything is changed, so a presentation without a document raises and gains no
  // half-made slide.
  TDocumentContainer* document = FPresentation.DocumentContainer();
  if (!document) throw Exception(u"Document atom not found");
  int32_t ref_id = 0, slide_id = 0;
  document->GetNextIDs(ref_id, slide_id);
  // Shape ids go on where the previous slide's drawing stopped. The first slide starts from 2048
  // and gets 2049 below; if that record then holds LastShapeID 2049 and NumberOfShapes 5, the next
  // base is 2054 and the next slide gets 2055.
  int32_t base = 2048;
  if (!FList.empty()) {
    TPPDrawing* last = FList.back()->GetSlideContainer()->GetDrawing();
    auto* atom = last ? last->GetDrawingContainer()->FindAs<TEscherDrawingRecord>(rtEscherDrawingRecord) : nullptr;
    if (atom) base = atom->LastShapeID + atom->NumberOfShapes;
  }
  FList.push_back(std::make_unique<TSlideItem>(FPresentation));
  auto container = std::make_unique<TSlideContainer>();
  FList.back()->SetSlideContainer(container.get());
  if (TPPDrawing* drawing = container->GetDrawing()) {
    if (auto* atom = drawing->GetDrawingContainer()->FindAs<TEscherDrawingRecord>(rtEscherDrawingRecord)) {
      // The new item is already in the list here, so Count() includes it: the first slide gets
      // instance 3, the second 4.
      atom->SetInstance(static_cast<uint16_t>(Count() + 2));
      atom->LastShapeID = base + 1;
    }
  }
  // The same ref_id goes into the document's slide list and to the record store, which ties the
  // list entry to its container. Moving the unique_ptr leaves the container at its address, so the
  // pointer held by the item stays good.
  document->GetSlideListWithText()->AddSlidePersists(ref_id, slide_id);
  FPresentation.Records().AddSlideContainer(std::move(container), ref_id);
  return FList.back().get();
}

void TSlideCollection::Initialize(TPowerPointRecords& ARecords) {
  Clear();
  for (int32_t i = 0; i < ARecords.Count(); ++i) {
    auto* container = dynamic_cast<TSlideContainer*>(ARecords.GetItem(i));
    // The cast would also let through classes derived from TSlideContainer, so the record type is
    // compared too.
    if (!container || container->RecordType != rtSlideContainer) continue;
    FList.push_back(std::make_unique<TSlideItem>(FPresentation));
    FList.back()->SetSlideContainer(container);
  }
}

TSlideItem* TSlideCollection::GetItem(int32_t Index) const {
  CheckIndex(Index, Count());
  return FList[static_cast<size_t>(Index)].get();
}

// TPageSetup

void TPageSetup::SetSlideWidth(float Value) {
  // Writing one side drops the preset, so a caller who wants a preset's SlideSize must call
  // SetSlideSize after the width and height, not before.
  FSlideWidth = Value;
  FSlideSize = TSlideSizeType::ppSlideSizeCustom;
}

void TPageSetup::SetSlideHeight(float Value) {
  FSlideHeight = Value;
  FSlideSize = TSlideSizeType::ppSlideSizeCustom;
}

// Sizes are in points, 72 to the inch: 720 by 540 is 10 by 7.5 inches. The custom case keeps the
// present width and height, and the default covers the on-screen, letter and overhead presets.
void TPageSetup::SetSlideSize(TSlideSizeType Value) {
  FSlideSize = Value;
  switch (Value) {
    case TSlideSizeType::ppSlideSizeA4Paper: FSlideWidth = 780, FSlideHeight = 540; break;
    case TSlideSizeType::ppSlideSize35MM: FSlideWidth = 810, FSlideHeight = 540; break;
    case TSlideSizeType::ppSlideSizeBanner: FSlideWidth = 576, FSlideHeight = 72; break;
    case TSlideSizeType::ppSlideSizeCustom: break;
    default: FSlideWidth = 720, FSlideHeight = 540; break;
  }
}

// The atom counts eight units to the point, so 5760 becomes 720. The fields are written directly
// because the setters would turn the size into a custom one. A size type above 6, the last
// enumerator, is read as custom.
void TPageSetup::LoadProperties(TDocumentAtom* AAtom) {
  if (!AAtom) return;
  FFirstSlideNumber = AAtom->FirstSlideNum;
  FSlideWidth = AAtom->SlideSize.X / 8.0f;
  FSlideHeight = AAtom->SlideSize.Y / 8.0f;
  FSlideSize = static_cast<TSlideSizeType>(std::min<uint16_t>(AAtom->SlideSizeType, 6));
}

// The reverse of LoadProperties: 720 points become 5760 units, and fractions are rounded to the
// nearest unit, so 595.3 points give 4762.
void TPageSetup::SaveProperties(TDocumentAtom* AAtom) const {
  if (!AAtom) return;
  AAtom->FirstSlideNum = static_cast<uint16_t>(FFirstSlideNumber);
  AAtom->SlideSize.X = static_cast<int32_t>(std::nearbyint(FSlideWidth * 8.0));
  AAtom->SlideSize.Y = static_cast<int32_t>(std::nearbyint(FSlideHeight * 8.0));
  AAtom->SlideSizeType = static_cast<uint16_t>(FSlideSize);
}

// Fonts

void TFontItem::SetIsSubSet(bool Value) {
  const UnicodeString lower = LowerCase(GetFontName());
  const bool common = std::any_of(std::begin(kNeverEmbedded), std::end(kNeverEmbedded),
                                  [&](const char16_t* name) { return lower == name; });
  // A request to embed can thus end with the flag off; GetIsSubSet tells the outcome. The font
  // platform is asked last, when the cheaper tests have not decided.
  if (!Value || common || !FontPlatform().IsTrueTypeFont(GetFontName())) {
    FFontAtom->IsSubSet = false;
    return;
  }
  auto* collection = dynamic_cast<TCustomRecordContainer*>(FFontAtom->Parent);
  const int32_t index = collection ? collection->IndexOf(FFontAtom) : -1;
  if (index < 0) return;
  // The font data belongs directly behind its atom, where SaveFontData looks for it. A record
  // already there is filled again, so calling this twice does not insert a second one.
  TFontEmbedData* data = index + 1 < collection->Count() ? dynamic_cast<TFontEmbedData*>(collection->GetList(index + 1))
                                                         : nullptr;
  if (!data) {
    auto created = std::make_unique<TFontEmbedData>();
    created->SetInstance(FFontAtom->GetInstance());
    data = created.get();
    collection->Insert(index + 1, std::move(created));
  }
  data->EmbedTrueTypeFont(GetFontName());
  // Set after the embedding, so an exception from it leaves the flag as it was.
  FFontAtom->IsSubSet = true;
}

bool TFontItem::SaveFontData(TStream& AStream) {
  auto* collection = dynamic_cast<TCustomRecordContainer*>(FFontAtom->Parent);
  const int32_t index = collection ? collection->IndexOf(FFontAtom) : -1;
  // An atom that is the last record has nothing behind it; a following record of another type
  // fails the cast below and gives false as well.
  if (index < 0 || index + 1 >= collection->Count()) return false;
  auto* data = dynamic_cast<TFontEmbedData*>(collection->GetList(index + 1));
  if (!data) return false;
  data->SaveFontData(AStream);
  return true;
}

// Records of other types, such as the font data behind an atom, fail the cast and are passed over,
// so an item's position counts fonts and not records.
void TFontCollection::LoadFonts(TPPtFontCollection* ACollection) {
  Clear();
  if (!ACollection) return;
  for (int32_t i = 0; i < ACollection->Count(); ++i)
    if (auto* atom = dynamic_cast<TFontEntityAtom*>(ACollection->GetList(i)))
      FList.push_back(std::make_unique<TFontItem>(FPresentation, atom));
}

TFontItem* TFontCollection::Add() {
  TDocumentContainer* document = FPresentation.DocumentContainer();
  TPPtEnvironment* environment = document ? document->GetEnvironment() : nullptr;
  if (!environment) throw Exception(u"Document atom not found");
  TPPtFontCollection* collection = environment->GetFontCollection();
  if (!collection) collection = environment->AddNew<TPPtFontCollection>();
  auto* atom = collection->AddNew<TFontEntityAtom>();
  FList.push_back(std::make_unique<TFontItem>(FPresentation, atom));
  // The instance is the font's position in the list, 0 for the first and 2 for the third. For
  // fonts added here it equals the index that the presentation's GetFontIndex returns.
  atom->SetInstance(static_cast<uint16_t>(Count() - 1));
  return FList.back().get();
}

// Does not look for an existing font of that name; ask IndexOf first, as GetFontIndex does, or the
// font is entered twice.
TFontItem* TFontCollection::AddFont(const UnicodeString& AName) {
  TFontItem* item = Add();
  item->SetFontName(AName);
  item->FontAtom()->lfCharSet = 0;
  item->FontAtom()->lfPitchAndFamily = 0;
  return item;
}

// Gives the item itself, not a position; with equal names the first one wins.
TFontItem* TFontCollection::IndexOf(const UnicodeString& AName) const {
  const UnicodeString lower = LowerCase(AName);
  for (const auto& item : FList)
    if (LowerCase(item->GetFontName()) == lower) return item.get();
  return nullptr;
}

void TFontCollection::EmbedTrueTypeFonts() {
  // SetIsSubSet decides for each font, so common and non-TrueType ones stay unembedded. The
  // records it inserts go into the tree and not into FList, so the loop is not disturbed.
  for (const auto& item : FList) item->SetIsSubSet(true);
}

TFontItem* TFontCollection::GetItem(int32_t Index) const {
  CheckIndex(Index, Count());
  return FList[static_cast<size_t>(Index)].get();
}

// Hyperlinks

void THyperLinkItem::SetTarget(const UnicodeString& Value) {
  FExHyperlink->SetFriendlyName(Value);
  FExHyperlink->SetTarget(Value);
}

// Works in two passes: the first makes an item per link of the external object list, the second
// attaches the extra record with the same object id. A link without such a record keeps nullptr in
// FExHyperlink9, and an extra record without a link is passed over.
void THyperLinkCollection::LoadHyperLinks(TExObjList* AList, TCustomRecordContainer* ATagContainer) {
  Clear();
  if (!AList) return;
  for (int32_t i = 0; i < AList->HyperlinkCount(); ++i) {
    FList.push_back(std::make_unique<THyperLinkItem>());
    FList.back()->FExHyperlink = AList->GetHyperLink(i);
  }
  if (!ATagContainer) return;
  for (int32_t i = 0; i < ATagContainer->Count(); ++i) {
    auto* second = dynamic_cast<TExHyperlink9*>(ATagContainer->GetList(i));
    if (!second) continue;
    if (THyperLinkItem* item = Find(second->GetHyperlinkAtom()->ObjectID)) item->FExHyperlink9 = second;
  }
}

THyperLinkItem* THyperLinkCollection::Add() {
  TDocumentContainer* document = FPresentation.DocumentContainer();
  if (!document) throw Exception(u"Document atom not found");
  // The item enters the list first so that Count() yields the new link's id, starting at 1. Until
  // FExHyperlink is set, GetID and Find must not be called, as they go through that pointer.
  FList.push_back(std::make_unique<THyperLinkItem>());
  THyperLinkItem* item = FList.back().get();
  TExObjList* list = document->GetExternalObjects();
  item->FExHyperlink = list->AddNew<TExHyperlink>();
  item->FExHyperlink->SetObjectID(Count());
  // The seed is raised but not lowered: with seed 5 and three links it stays 5.
  if (list->GetObjectSeed() < Count()) list->SetObjectSeed(Count());
  TCustomRecordContainer* tags = BinaryTagData(*document, true);
  item->FExHyperlink9 = tags->AddNew<TExHyperlink9>();
  // Both records carry the same id, by which LoadHyperLinks pairs them again.
  item->FExHyperlink9->GetHyperlinkAtom()->ObjectID = Count();
  return item;
}

THyperLinkItem* THyperLinkCollection::Find(int32_t AObjectID) const {
  for (const auto& item : FList)
    if (item->GetID() == AObjectID) return item.get();
  return nullptr;
}

THyperLinkItem* THyperLinkCollection::GetItem(int32_t Index) const {
  CheckIndex(Index, Count());
  return FList[static_cast<size_t>(Index)].get();
}

// Sounds

void TSoundCollection::LoadSounds(TCustomRecordContainer* ACollection) {
  // The list holds pointers to records owned by the tree, so clearing it frees none of them.
  Clear();
  if (!ACollection) return;
  for (int32_t i = 0; i < ACollection->Count(); ++i)
    if (auto* sound = dynamic_cast<TSound*>(ACollection->GetList(i))) FList.push_back(sound);
}

TSound* TSoundCollection::Add() {
  TDocumentContainer* document = FPresentation.DocumentContainer();
  if (!document) throw Exception(u"Document atom not found");
  TSoundCollectionContainer* collection = document->GetSoundCollection();
  if (!collection) {
    collection = document->AddNew<TSoundCollectionContainer>();
    collection->SetInstance(5);
  }
  FList.push_back(collection->AddNew<TSound>());
  return FList.back();
}

TSound* TSoundCollection::GetItem(int32_t Index) const {
  CheckIndex(Index, Count());
  return FList[static_cast<size_t>(Index)];
}

// Filers

void TCustomPresentationFiler::LoadFromFile(const UnicodeString&) {
  // The base class refuses both directions, so a filer that overrides one of them still reports
  // the other as not available.
  throw Exception(u"Loading of presentation not implemented");
}

void TCustomPresentationFiler::SaveToFile(const UnicodeString&, bool) {
  throw Exception(u"Saving presentation not implemented");
}

void TFileFormatsList::Add(const UnicodeString& AExtension, const UnicodeString& ADescription,
                           TPresentationFilerClass AClass) {
  // FindExt lowers the extension it is asked for and compares exactly, so the stored one must be
  // in lower case too: "PPT" is looked up as "ppt".
  FList.push_back({AClass, LowerCase(AExtension), ADescription});
}

TPresentationFilerClass TFileFormatsList::FindExt(const UnicodeString& AExtension) const {
  const UnicodeString lower = LowerCase(AExtension);
  for (auto it = FList.rbegin(); it != FList.rend(); ++it)
    if (it->Extension == lower) return it->GraphicClass;
  return nullptr;
}

TFileFormatsList& PresentationFileFormats() {
  // One list for the whole program, filled on first use, so it is ready even for code that runs
  // during static initialisation. The reference lets callers register further formats.
  static TFileFormatsList formats = [] {
    TFileFormatsList list;
    list.Add(u"ppt", u"PowerPoint 97-2003 Presentation (*.ppt)", [](TOfficePresentation& APresentation) {
      return std::unique_ptr<TCustomPresentationFiler>(new TPowerPointPPTFiler(APresentation));
    });
    return list;
  }();
  return formats;
}

// TOfficePresentation

TOfficePresentation::TOfficePresentation()
    : FSlides(*this), FFonts(*this), FHyperLinks(*this), FSounds(*this) {}

TOfficePresentation::~TOfficePresentation() { Close(); }

void TOfficePresentation::Close() {
  FSummaryInformation.Initialize();
  FDocSummaryInfo.Initialize();
  // The items go before the records, since they point into the tree that FRecords.Clear() empties.
  FSlides.Clear();
  FFonts.Clear();
  FHyperLinks.Clear();
  FSounds.Clear();
  FImages.Clear();
  FRecords.Clear();
}

void TOfficePresentation::NewPresentation() {
  // The template goes through a private temporary file and the filer, as any presentation is read.
  TTempFileManager temporary;
  // The extension matters: LoadFromFile picks the filer by it.
  const UnicodeString file = temporary.CreateTempFile(u".ppt");
  if (file.empty()) throw EFCreateError(TranslateText(u"Die temporäre Datei konnte nicht angelegt werden."));
  {
    const std::string& bytes = EmptyPresentationBytes();
    std::ofstream out(StringToUTF8(file), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors that the buffer would still hide, and a file that could not
    // be opened fails here too. The block then closes the stream before the file is read.
    if (!out.flush()) throw EFCreateError(TranslateText(u"Die temporäre Datei konnte nicht geschrieben werden."));
  }
  LoadFromFile(file);
}

void TOfficePresentation::LoadFromFile(const UnicodeString& AFileName) {
  FilerFor(AFileName)(*this)->LoadFromFile(AFileName);
}

void TOfficePresentation::SaveToFile(const UnicodeString& AFileName, bool AEmbedTrueTypeFonts) {
  SaveToFileAs(AFileName, AFileName, AEmbedTrueTypeFonts);
}

void TOfficePresentation::SaveToFileAs(const UnicodeString& AFileName, const UnicodeString& AFormatName,
                                       bool AEmbedTrueTypeFonts) {
  // The name for the format and the name for the data are separate, so "out.tmp" can be written as
  // a presentation with "report.ppt" as AFormatName. The filer lives until the end of this
  // statement.
  FilerFor(AFormatName)(*this)->SaveToFile(AFileName, AEmbedTrueTypeFonts);
}

TEscherBStoreContainer* TOfficePresentation::GetBStoreContainer() {
  TDocumentContainer* document = DocumentContainer();
  TPPDrawingGroup* group = document ? document->GetPPDrawingGroup() : nullptr;
  if (!document) throw Exception(u"Document atom not found");
  // Missing levels are added on the way, so the first picture can be stored in a document that has
  // no drawing group yet.
  if (!group) group = document->AddNew<TPPDrawingGroup>();
  return GetOrAddChild<TEscherDggContainer>(*group, rtEscherDggContainer)->GetBStoreContainer();
}

// An index out of range gives an empty name here, where GetItem would raise.
UnicodeString TOfficePresentation::GetFontName(int32_t AIndex) {
  return AIndex >= 0 && AIndex < FFonts.Count() ? FFonts.GetItem(AIndex)->GetFontName() : UnicodeString();
}

int32_t TOfficePresentation::GetFontIndex(const UnicodeString& AName, uint8_t& ACharSet) {
  TFontItem* item = FFonts.IndexOf(AName);
  if (!item) item = FFonts.AddFont(AName);
  ACharSet = item->GetCharSet();
  // IndexOf gives an item and no position, so the position is found by comparing pointers. The
  // item was found in the list or just added to it.
  for (int32_t i = 0; i < FFonts.Count(); ++i)
    if (FFonts.GetItem(i) == item) return i;
  return 0;
}

// Both pointers lead to records of the tree; the caller must not delete them.
int32_t TOfficePresentation::AddHyperlink(TExHyperlink*& AHyperlink, TExHyperlink9*& AHyperlink9) {
  THyperLinkItem* item = FHyperLinks.Add();
  AHyperlink = item->FExHyperlink;
  AHyperlink9 = item->FExHyperlink9;
  return item->GetID();
}

TExObjList* TOfficePresentation::GetExObjList() {
  TDocumentContainer* document = DocumentContainer();
  if (!document) throw Exception(u"Document atom not found");
  return document->GetExternalObjects();
}

TSound* TOfficePresentation::AddSound(int32_t& ACount) {
  TSound* sound = FSounds.Add();
  // The count after adding is the new sound's number, starting at 1; the sound import writes it as
  // the reference id.
  ACount = FSounds.Count();
  return sound;
}

}  // namespace vl::ppt
