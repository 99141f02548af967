/*
 * Sets what a mouse activation of a shape does and attaches sounds and movie clips to shapes. An
 * action lives in an atom within the shape's client data; SetAction fills it from a table and
 * GetAction translates it back. A sound or clip is entered in the document's external object list,
 * reached through the shapes' owner, and the shape's client data names it by the same id, with the
 * click set to play it. The list's seed must be moved on after an id is given out, because later
 * ids are counted from it.
 */
#include "PPT.Shapes.Actions.h"

#include <algorithm>
#include <filesystem>

#include "platform/KV_SysUtils.h"

namespace vl::ppt {

namespace {

using IA = TPPTInteractiveAction;
using JT = TPPTInteractiveJumpTable;
using HT = TPPTHyperlinkType;

// The two flags tell whether SetAction writes the value beside them. Where a flag is false the
// value is a filler and the atom keeps what it had.
struct TActionRow {
  TPPtActionType Action;
  IA ActionType;
  bool SetsJump;
  JT JumpType;
  bool SetsHyperlinkType;
  HT HyperlinkType;
};
// The rows are searched, so their order is free. A new action also needs a case in GetAction, or
// in JumpAction if it is a jump, to be read back.
constexpr TActionRow kActions[] = {
    {TPPtActionType::atActionNextSlide, IA::iaJumpAction, true, JT::jtNextSlide, true, HT::htNextSlide},
    {TPPtActionType::atActionPreviousSlide, IA::iaJumpAction, true, JT::jtPreviousSlide, true, HT::htPreviousSlide},
    {TPPtActionType::atActionFirstSlide, IA::iaJumpAction, true, JT::jtFirstSlide, true, HT::htFirstSlide},
    {TPPtActionType::atActionLastSlide, IA::iaJumpAction, true, JT::jtLastSlide, true, HT::htLastSlide},
    {TPPtActionType::atActionLastSlideViewed, IA::iaJumpAction, true, JT::jtLastSlideViewed, true,
     HT::htSlideNumber},
    {TPPtActionType::atActionEndShow, IA::iaJumpAction, true, JT::jtEndShow, true, HT::htNull},
    {TPPtActionType::atActionHyperlink, IA::iaHyperlinkAction, true, JT::jtNoJump, true, HT::htUrl},
    {TPPtActionType::atActionRunMacro, IA::iaMacroAction, false, JT::jtNoJump, false, HT::htNull},
    {TPPtActionType::atActionRunProgram, IA::iaRunProgramAction, false, JT::jtNoJump, true, HT::htOtherFile},
    {TPPtActionType::atActionNamedSlideShow, IA::iaCustomShowAction, false, JT::jtNoJump, false, HT::htNull},
    {TPPtActionType::atActionOLEVerb, IA::iaOLEAction, false, JT::jtNoJump, false, HT::htNull},
    {TPPtActionType::atActionPlay, IA::iaMediaAction, false, JT::jtNoJump, false, HT::htNull},
};

// Reads the jump rows of kActions backwards. jtSlideId has no row there and comes back as
// atActionNamedSlideShow; jtNoJump and other values give atActionNone.
TPPtActionType JumpAction(JT AJump) {
  switch (AJump) {
    case JT::jtNextSlide: return TPPtActionType::atActionNextSlide;
    case JT::jtPreviousSlide: return TPPtActionType::atActionPreviousSlide;
    case JT::jtFirstSlide: return TPPtActionType::atActionFirstSlide;
    case JT::jtLastSlide: return TPPtActionType::atActionLastSlide;
    case JT::jtLastSlideViewed: return TPPtActionType::atActionLastSlideViewed;
    case JT::jtEndShow: return TPPtActionType::atActionEndShow;
    case JT::jtSlideId: return TPPtActionType::atActionNamedSlideShow;
    default: return TPPtActionType::atActionNone;
  }
}

TEscherClientData* ClientDataOf(TCustomShape& AShape) {
  return AShape.GetOrAddRecord<TEscherClientData>(rtEscherClientData);
}

// The ids of external objects count on from the list's seed, which hyperlinks raise as well.
int32_t NextExternalObjectId(TExObjList& AList) {
  // The list's own atom does not count as an object. With objects and seed 4 the next id is 5; a
  // list without objects starts at 1 whatever its seed, and a negative seed counts as 0.
  const bool has_objects = AList.Count() > AList.Count(rtExObjListAtom);
  return (has_objects ? std::max(AList.GetObjectSeed(), 0) : 0) + 1;
}

UnicodeString FileNameOnly(const UnicodeString& AFileName) {
  return UTF8ToString(std::filesystem::path(StringToUTF8(AFileName)).filename().string());
}

}  // namespace

// TActionHyperLink

void TActionHyperLink::SetAddress(const UnicodeString& Value) {
  FExHyperlink->SetTarget(Value);
  FExHyperlink->SetFriendlyName(Value);
}

void TActionHyperLink::SetScreenTip(const UnicodeString& Value) {
  // A link without the second record has no place for a tip, so the text is dropped.
  if (FExHyperlink9) FExHyperlink9->SetScreenTip(Value);
}

// TActionSetting

TInteractiveInfoAtom* TActionSetting::GetInteractiveInfoAtom() {
  // Each kind of mouse activation has its own container, told apart by the instance number, which
  // is the value of FType. Missing records are added, so even GetAction leaves them in the shape's
  // client data.
  TEscherClientData* data = ClientDataOf(FOwner.OwnerShape());
  const int32_t instance = static_cast<int32_t>(FType);
  auto* container = data->FindAs<TInteractiveInfoContainer>(4082, instance);
  if (!container) {
    container = data->AddNew<TInteractiveInfoContainer>();
    container->SetInstance(static_cast<uint16_t>(instance));
  }
  return GetOrAddChild<TInteractiveInfoAtom>(*container, 4083);
}

void TActionSetting::SetAction(TPPtActionType Value) {
  const auto* row = std::find_if(std::begin(kActions), std::end(kActions),
                                 [Value](const TActionRow& r) { return r.Action == Value; });
  // An action without a row, such as atActionNone, returns before the atom is fetched, so the
  // shape is not changed and an earlier action stays.
  if (row == std::end(kActions)) return;
  TInteractiveInfoAtom* atom = GetInteractiveInfoAtom();
  atom->ActionType = row->ActionType;
  if (row->SetsJump) atom->JumpType = row->JumpType;
  if (row->SetsHyperlinkType) atom->HyperlinkType = row->HyperlinkType;
}

TPPtActionType TActionSetting::GetAction() {
  const TInteractiveInfoAtom* atom = GetInteractiveInfoAtom();
  switch (atom->ActionType) {
    case IA::iaMacroAction: return TPPtActionType::atActionRunMacro;
    case IA::iaRunProgramAction: return TPPtActionType::atActionRunProgram;
    case IA::iaJumpAction: return JumpAction(atom->JumpType);
    case IA::iaHyperlinkAction: return TPPtActionType::atActionHyperlink;
    case IA::iaOLEAction: return TPPtActionType::atActionOLEVerb;
    case IA::iaMediaAction: return TPPtActionType::atActionPlay;
    case IA::iaCustomShowAction: return TPPtActionType::atActionNamedSlideShow;
    default: return TPPtActionType::atActionNone;
  }
}

TActionHyperLink* TActionSetting::Hyperlink() {
  if (FHyperlink) return FHyperlink.get();
  TInteractiveInfoAtom* atom = GetInteractiveInfoAtom();
  // An id without a cached object means that the atom already names a link which was not made
  // here; it is neither wrapped nor replaced, and callers must expect nullptr. Making a link does
  // not set the action, so SetAction with atActionHyperlink is a separate call.
  if (atom->ExHyperlinkID != 0) return nullptr;
  TExHyperlink* hyperlink = nullptr;
  TExHyperlink9* hyperlink9 = nullptr;
  atom->ExHyperlinkID = static_cast<uint32_t>(FOwner.OwnerShape().Owner().Owner()->AddHyperlink(hyperlink, hyperlink9));
  FHyperlink = std::make_unique<TActionHyperLink>(hyperlink, hyperlink9);
  return FHyperlink.get();
}

// TActionSettings

TActionSetting& TActionSettings::Item(TPptMouseActivation AIndex) {
  // Settings are made on first use, so an activation nobody asks for adds nothing to the shape.
  auto& setting = FActionSetting[static_cast<size_t>(AIndex)];
  if (!setting) setting = std::make_unique<TActionSetting>(*this, AIndex);
  return *setting;
}

// TSoundFormat

void TSoundFormat::ImportFromFile(const UnicodeString& AFileName) {
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  // The stream import comes first because it creates FSound, which the name and type below are
  // written to.
  ImportFromStream(file);
  SetTextOfStringAtom(FSound->GetSoundName(), FileNameOnly(AFileName));
  const std::string extension = std::filesystem::path(StringToUTF8(AFileName)).extension().string();
  // The dot stays in the type: "ding.wav" gives ".WAV".
  SetTextOfStringAtom(FSound->GetSoundType(), UpperCase(UTF8ToString(extension)));
}

void TSoundFormat::ImportFromStream(TStream& Stream) {
  TShapesOwner* owner = FShape.Owner().Owner();
  int32_t count = 0;
  // The first import creates the sound and stores its number as the reference id; a later import
  // keeps using the same record.
  if (!FSound) {
    FSound = owner->AddSound(count);
    SetTextOfStringAtom(FSound->GetRefID(), IntToStr(count));
  }
  count = std::max(count, 1);
  TSoundData* data = FSound->GetSoundData();
  data->ImportFromStream(Stream);
  TEscherClientData* client = ClientDataOf(FShape);
  auto* reference = GetOrAddChild<TExObjRefAtom>(*client, 3009);
  TExObjList* list = owner->GetExObjList();
  auto* wave = GetOrAddChild<TExWAVAudioEmbedded>(*list, 4111);
  // The length is asked for after the data has been read in. The id that comes back goes into the
  // list's seed and into the shape's reference, which ties the shape to this sound.
  const int32_t id = wave->AddSoundReference(count, data->GetSoundLength());
  list->SetObjectSeed(id);
  reference->ExternalObjectID = id;
  auto* animation = GetOrAddChild<TAnimationInfoContainer>(*client, 4116);
  if (!client->Find(4081)) animation->AddNew<TAnimationInfoAtom>();
  TActionSetting& click = FShape.ActionSettings().Item(TPptMouseActivation::maMouseClick);
  click.SetAction(TPPtActionType::atActionPlay);
  // The play row of the table does not write the hyperlink type, so it is cleared here by hand.
  click.GetInteractiveInfoAtom()->HyperlinkType = TPPTHyperlinkType::htNull;
}

// Media clips

TPictureShape* TShapes::AddMediaObject(const UnicodeString& AFilename, float ALeft, float ATop, float AWidth,
                                       float AHeight) {
  TExObjList* list = FOwner->GetExObjList();
  // Taken before the movie container goes in, since that would itself count as an object and
  // change how the seed is read.
  const int32_t id = NextExternalObjectId(*list);
  auto* movie = list->FindAs<TExMCIMovieContainer>(4103);
  // Each clip gets a movie container of its own; one that is already there is used if it has no
  // child of type 4101 yet.
  if (!movie || movie->Count(4101) > 0) movie = list->AddNew<TExMCIMovieContainer>();
  auto* video = movie->AddNew<TExVideoContainer>();
  video->AddNew<TExMediaAtom>()->ExObjId = static_cast<uint32_t>(id);
  // Just the name is stored here, not the clip's data, so the file has to be found under that name
  // when the slide is shown.
  video->AddNew<TCStringAtom>()->Text = AFilename;
  list->SetObjectSeed(id);

  // The placeholder's pixels follow the clip's size, which the PDF gives; its bounds keep that size.
  TBitmap32 placeholder;
  const auto side = [](float AValue) {
    // Rounds to whole pixels and keeps at least one: 120.6 gives 121 and 0.2 gives 1. The cut at
    // 1e6 comes before the cast because a float beyond the range of int32_t has no defined
    // conversion.
    return std::clamp(static_cast<int32_t>(std::min(AValue + 0.5f, 1e6f)), 1, kMaxMediaBitmapSide);
  };
  placeholder.SetSize(side(AWidth), side(AHeight));
  placeholder.Clear(0xFF7F7F7F);
  // The method takes the right and bottom edges, not a width and height: left 10 and width 100
  // give 110.
  TPictureShape* picture = AddPNGFromBitmap(&placeholder, ALeft, ATop, ALeft + AWidth, ATop + AHeight);
  auto* client = picture->GetOrAddRecord<TEscherClientData>(rtEscherClientData);
  // The same id as in the media atom above, so that the play action set next has a clip to refer
  // to.
  GetOrAddChild<TExObjRefAtom>(*client, 3009)->ExternalObjectID = id;
  picture->ActionSettings().Item(TPptMouseActivation::maMouseClick).SetAction(TPPtActionType::atActionPlay);
  picture->Fill().SetForegroundColor(clNone);
  return picture;
}

}  // namespace vl::ppt
