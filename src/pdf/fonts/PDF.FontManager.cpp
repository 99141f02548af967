/*
 * Turns the entries of a resource's Font dictionary into prepared font items, whose base fonts are
 * shared through one cache. AddFontResource drives the work: it loads the entries, drops invalid
 * ones, optionally replaces subsets, runs the preparation steps in a fixed order, and adds the
 * inherited fonts last. The cache is keyed by object and generation number, with -1 standing for a
 * font without a number. Init-state flags on a base font keep its encoding from being set up again
 * when a later resource reuses it. FProgress carries the abort request as well as the status, so
 * it is polled between items and steps. The remaining methods serve fonts that do not come from a
 * resource, such as the fallback for a missing font.
 */
#include "PDF.FontManager.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "PDF.Font.Simple.h"
#include "PDF.Font.Type0.h"
#include "PDF.Font.Type3.h"
#include "PDF.Type1Programs.h"
#include "fonts/TTFsfnt.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PdfProgress.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Every document gets this subsystem's manager.
const bool FontManagerFactoryRegistered = [] {
  // Runs during static initialization; the constant exists only so that the registration has an
  // initializer to run in.
  RegisterFontManagerFactory([] { return std::make_shared<TPdfFontManager>(); });
  return true;
}();

void FontManagerToday(int32_t& AMonth, int32_t& ADay) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0, so January needs the added 1.
  AMonth = local.tm_mon + 1;
  ADay = local.tm_mday;
}

UnicodeString FontManagerTwoDigits(int32_t AValue) { return (AValue < 10 ? u"0" : u"") + IntToStr(AValue); }

// Passes a null item or a null font item through as null, which lets AddFontResource treat such an
// entry like an invalid font.
TPdfDictBaseFont* BaseFontOf(const std::shared_ptr<IFontItem>& AItem) {
  TPdfFontItem* item = AItem ? AItem->GetPdfFontItem() : nullptr;
  return item ? item->GetBaseFont() : nullptr;
}

}  // namespace

// Shared by all managers in the process, and atomic so that two of them cannot draw the same
// number.
std::atomic<int32_t> TPdfFontManager::FFontIdCounter{0};

std::shared_ptr<IPdfFontManager> PdfFontManagerOf(const std::shared_ptr<IFontManager>& AManager) {
  return std::dynamic_pointer_cast<IPdfFontManager>(AManager);
}

TPdfFontManager::TPdfFontManager()
    : FBaseFontItemCache(std::make_shared<TPdfBaseFontItemCache>()),
      FProgress(std::make_shared<TPdfProgressObject>()),
      FClock(FontManagerToday) {
  TTempFileManager temp;
  FFontInstallDirectory = temp.GetTempPath();
}

TPdfFontManager::~TPdfFontManager() {
  // This item is built outside the cache, so clearing the cache does not release it.
  FMissingFont.reset();
  FBaseFontItemCache->Clear();
}

void TPdfFontManager::SetProgress(std::shared_ptr<IPdfProgress> AProgress) {
  // A null argument installs a plain progress object, so FProgress is never null and the other
  // methods call it unchecked.
  FProgress = AProgress ? std::move(AProgress) : std::make_shared<TPdfProgressObject>();
}

// Drops the loaded fonts but leaves the subset tag, the direct-font counter and the document font
// references as they are, so new names do not restart.
void TPdfFontManager::ClearCache() {
  FBaseFontItemCache->Clear();
  FHasTTFSubset = false;
  FMissingFont.reset();
}

void TPdfFontManager::SetFontInstallDirectory(const UnicodeString& AFontDir) {
  FFontInstallDirectory = AFontDir;
  // Keeps the rule that the stored path ends in a slash.
  if (FFontInstallDirectory.empty() || FFontInstallDirectory.back() != u'/') FFontInstallDirectory += u'/';
}

bool TPdfFontManager::Aborted() const { return FProgress->GetAborted(); }

// Rounds to a whole percentage and clamps it to 0 through 100. Step 1 of 3 gives 33 and step 2 of
// 3 gives 67; a count of 0 gives 0 instead of dividing by it.
int32_t TPdfFontManager::StepPercent(int32_t AStep, int32_t ACount) {
  if (ACount == 0) return 0;
  const float x = static_cast<float>(AStep) / static_cast<float>(ACount);
  if (x < 0) return 0;
  if (x >= 1) return 100;
  return static_cast<int32_t>(std::nearbyint(x * 100));
}

// ---------------------------------------------------------------- loading a resource's fonts

std::shared_ptr<IFonts> TPdfFontManager::AddFontResource(TPdfObjResourceDictionary* AResources, int32_t,
                                                         std::shared_ptr<IFonts> AInheritedFonts) {
  // The cast selects the dictionary overload, which does the work.
  return AddFontResource(static_cast<TPdfDictionary*>(AResources), AInheritedFonts);
}

// Works with two views of the same fonts: all has one item per resource name, while unique has one
// per base font, so that costly steps run once for a font used under several names. An abort
// returns an empty list, without even the inherited fonts.
std::shared_ptr<IFonts> TPdfFontManager::AddFontResource(TPdfDictionary* AResourceDict,
                                                         const std::shared_ptr<IFonts>& AInheritedFonts) {
  FHasFontInstallError = false;
  auto result = std::make_shared<TPdfFontList>();
  if (!AResourceDict || AResourceDict->GetCount() == 0) {
    AddInheritedFonts(*result, AInheritedFonts);
    return result;
  }
  TItemList all;
  InitializeFonts(AResourceDict, all);
  // Walks backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = all.size(); i-- > 0;) {
    TPdfDictBaseFont* base = BaseFontOf(all[i]);
    if (base && base->GetIsValidFont()) continue;
    FBaseFontItemCache->RemoveBaseFontForFontItem(*all[i]);
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (Aborted()) {
    FreeTempFontItems(all);
    return std::make_shared<TPdfFontList>();
  }
  // Has to precede the steps below, so that the encoding is prepared for the installed font and
  // not only for the subset it replaces.
  if (FReplaceSubsetFont) ReplaceSubsetWithStandardFont(all);
  TItemList unique;
  std::set<TPdfDictBaseFont*> seen;
  for (const auto& item : all)
    if (seen.insert(BaseFontOf(item)).second) unique.push_back(item);
  // The original font of a replacement shows the glyphs that the installed font cannot name.
  TItemList originals;
  // Uses the same seen set as unique, so an original that is also listed by itself is not prepared
  // twice.
  for (const auto& item : all)
    if (std::shared_ptr<IFontItem> original = item->GetOriginalFont(); original && seen.insert(BaseFontOf(original)).second)
      originals.push_back(original);
  TItemList prepared = unique;
  prepared.insert(prepared.end(), originals.begin(), originals.end());
  // Holds raw base font pointers that are valid for this call only, so it is emptied before the
  // steps and again after the failures are removed.
  FFailedItems.clear();
  // Order matters: each step relies on the state left by those before it, and PrepareItems skips a
  // font that has already failed. Kept originals take part in the encoding steps, but not in the
  // OCR or Type 3 step.
  const std::function<void()> steps[] = {
      [&] { PrepareItems(prepared, u"Schriftkodierung...", [this](TPdfFontItem& i) { PrepareEncodingOf(i); }, true); },
      [&] { FontOCR(unique); },
      [&] {
        if (FRenderType3Options.Contains(TRenderType3Option::roRenderAsText))
          PrepareItems(unique, {}, [](TPdfFontItem& i) {
            if (i.GetBaseFont()->GetFontType() == TPdfFontType::ftType3)
              static_cast<TPdfDictFontType3*>(i.GetBaseFont())->PrepareRenderAsText();
          }, false);
      },
      [&] { PrepareItems(prepared, u"Schriftkodierung...", [this](TPdfFontItem& i) { RepairEncodingOf(i); }, true); },
      [&] {
        if (FNeedReverseMapping)
          PrepareItems(prepared, {}, [](TPdfFontItem& i) { i.GetBaseFont()->GetFontEncoding().InitReverseMapping(); }, false);
      }};
  for (const auto& step : steps) {
    if (Aborted()) break;
    step();
  }
  if (Aborted()) {
    FreeTempFontItems(unique);
    return std::make_shared<TPdfFontList>();
  }
  for (size_t i = all.size(); i-- > 0;) {
    // Failures are recorded by base font, so every resource name that shares a failed font goes,
    // not just the one that was being prepared.
    if (!FFailedItems.count(BaseFontOf(all[i]))) continue;
    FBaseFontItemCache->RemoveBaseFontForFontItem(*all[i]);
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Failed fonts must leave this list as well, or SaveFontfiles would still receive them.
  std::erase_if(unique, [this](const std::shared_ptr<IFontItem>& item) { return FFailedItems.count(BaseFontOf(item)) > 0; });
  FFailedItems.clear();
  SaveFontfiles(unique);
  // Runs over all rather than unique, because each resource name has its own item to initialize
  // even where the base font is shared.
  for (const auto& item : all) {
    item->GetPdfFontItem()->Initialize();
    result->AddFont(item);
  }
  // Originals are made ready but not added to the result; they are reached through GetOriginalFont
  // of their replacement.
  for (const auto& item : originals) item->GetPdfFontItem()->Initialize();
  AddInheritedFonts(*result, AInheritedFonts);
  return result;
}

void TPdfFontManager::AddInheritedFonts(TPdfFontList& AResult, const std::shared_ptr<IFonts>& AInherited) const {
  if (!AInherited) return;
  for (int32_t i = 0; i < AInherited->GetCount(); ++i) {
    std::shared_ptr<IFontItem> item = AInherited->GetList(i);
    // Names already in the result win, so a resource's own font hides an inherited one of the same
    // name. This is why inherited fonts are added last.
    if (!AResult.GetFontByName(item->GetPsName())) AResult.AddFont(item);
  }
}

void TPdfFontManager::FreeTempFontItems(TItemList& AList) {
  for (const auto& item : AList) FBaseFontItemCache->RemoveFontItem(*item);
  AList.clear();
}

void TPdfFontManager::InitializeFonts(TPdfDictionary* AResourceDict, TItemList& AList) {
  TPdfDictionary* fonts = AResourceDict ? AResourceDict->LookupDictionary(u"Font") : nullptr;
  if (!fonts || fonts->GetCount() == 0) return;
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent(TranslateText(u"Schriftenliste wird verarbeitet.."));
  const int32_t count = fonts->GetCount();
  int32_t processed = 0;
  for (const auto& [key, value] : fonts->GetDictionary()) {
    if (Aborted()) return;
    // Only a direct dictionary or a reference can describe a font; anything else is passed over
    // without moving the progress.
    if (!value || (value->GetObjectType() != TPdfObjectType::otDictionary &&
                   value->GetObjectType() != TPdfObjectType::otReference))
      continue;
    std::shared_ptr<IFontItem> item;
    bool counted = false;
    // Caught per entry, so that one damaged font is reported and the rest still load.
    try {
      item = LoadFontEntry(u"/" + key, value.get(), counted);
    } catch (const std::exception& error) {
      FProgress->RaiseErrorEvent(ExceptionMessage(error));
    }
    if (item) AList.push_back(item);
    // counted is set before the font is parsed, so a load that throws still advances the progress,
    // while a skipped entry does not.
    if (!item && !counted) continue;
    ++processed;
    FProgress->RaiseProgressDetailEvent(StepPercent(processed, count));
  }
  FProgress->RaiseStatusDetailEvent(u"");
}

// One entry of a Font dictionary; nothing for an entry that is skipped. A load that raises counts
// as processed and passes the error on.
std::shared_ptr<IFontItem> TPdfFontManager::LoadFontEntry(const UnicodeString& APsName, TPdfBaseObject* AValue,
                                                          bool& ACounted) {
  // A direct dictionary keeps these values, which mark it as having no number in the cache.
  int32_t object = -1, generation = -1;
  UnicodeString font_id;
  TPdfDictBaseFont* cached = nullptr;
  bool replaced = false;
  if (AValue->GetObjectType() == TPdfObjectType::otReference) {
    object = AValue->GetObjectID();
    generation = AValue->GetGenerationID();
    // With replacement switched on, an installed font found earlier for this object is preferred,
    // and the original is only looked up when there is none.
    if (FReplaceSubsetFont) {
      cached = FBaseFontItemCache->LookupBaseFont(object, generation, true);
      replaced = cached != nullptr;
    }
    if (!cached) cached = FBaseFontItemCache->LookupBaseFont(object, generation, false);
    // Object 12 generation 0 gives 12, and generation 3 gives 12_3. The letter D below keeps
    // direct fonts apart from object numbers.
    font_id = generation == 0 ? IntToStr(object) : IntToStr(object) + u"_" + IntToStr(generation);
  } else {
    font_id = u"D" + IntToStr(++FDirectFontCounter);
  }
  auto* dict = ObjectAs<TPdfDictionary>(Resolved(AValue), TPdfObjectType::otDictionary);
  if (!dict) return nullptr;
  if (cached) {
    ACounted = true;
    // A new item under this resource's name is put around the cached base font; the font itself is
    // not parsed again.
    return FBaseFontItemCache->CreateFontItem(APsName, cached, replaced, nullptr);
  }
  std::unique_ptr<TPdfDictBaseFont> font = CreateFontObject(ValidateSubType(*dict));
  if (!font) return nullptr;
  ACounted = true;
  // Progress and names are set before LoadFont, so that they are already in place while the
  // dictionary is read.
  font->SetProgress(FProgress);
  font->SetFontID(font_id);
  font->SetFontNameParam(font_id + u"_" + GetFontIdValue());
  ++FLoadedFontCount;
  font->LoadFont(dict);
  // Taken before the move below, since font is empty afterwards and the status message still needs
  // the object.
  TPdfDictBaseFont* base = font.get();
  std::shared_ptr<IFontItem> item = FBaseFontItemCache->CreateFontItem(APsName, object, generation, std::move(font), false, nullptr);
  if (base->GetIsSubset())
    FProgress->RaiseStatusDetailEvent(TranslateFormat(u"Schrift %s einlesen...", {base->GetFontName()}));
  return item;
}

// An unknown subtype gives null, which both loading paths treat as an entry to skip. Multiple
// master fonts share the Type 1 class.
std::unique_ptr<TPdfDictBaseFont> TPdfFontManager::CreateFontObject(const UnicodeString& ASubtype) {
  const std::shared_ptr<IFontManager> self = weak_from_this().lock();
  if (SameText(ASubtype, u"Type0")) return std::make_unique<TPdfDictFontType0>(FPdfObjectManager, self);
  if (SameText(ASubtype, u"Type1") || SameText(ASubtype, u"MMType1"))
    return std::make_unique<TPdfDictFontType1>(FPdfObjectManager, self);
  if (SameText(ASubtype, u"TrueType")) return std::make_unique<TPdfDictFontTrueType>(FPdfObjectManager, self);
  if (SameText(ASubtype, u"Type3")) return std::make_unique<TPdfDictFontType3>(FPdfObjectManager, self);
  return nullptr;
}

// Returns the subtype to load by. A missing one counts as Type1, and a declared TrueType is
// checked against the embedded program, since some dictionaries label Type 1 data as TrueType.
UnicodeString TPdfFontManager::ValidateSubType(TPdfDictionary& AFontDict) {
  UnicodeString name;
  if (!AFontDict.LookupName(u"Subtype", name)) AFontDict.LookupName(u"SubType", name);
  if (name != u"TrueType") return name.empty() ? u"Type1" : name;
  // A descriptor or stream that cannot be read leaves the declared subtype standing instead of
  // failing the font.
  try {
    TPdfDictionary* descriptor = AFontDict.LookupDictionary(u"FontDescriptor");
    TPdfStream* program = nullptr;
    if (!descriptor || !descriptor->LookupStream(u"FontFile2", program)) return name;
    TMemoryStream* data = program->GetDecodedStream();
    data->SetPosition(0);
    if (IsTrueTypeFont(*data) || !Type1FontProgramLoads(data->Data())) return name;
    // The subtype and the program's key change together, so that a Type 1 loader finds the data
    // under FontFile. The dictionary is edited in place, so a later call sees Type1 and returns
    // early.
    AFontDict.AddName(u"Subtype", u"Type1");
    descriptor->RenameKey(u"FontFile2", u"FontFile");
    return u"Type1";
  } catch (const std::exception&) {
    return name;
  }
}

// ---------------------------------------------------------------- preparation steps

void TPdfFontManager::PrepareItems(TItemList& AItems, const UnicodeString& AStatus,
                                   const std::function<void(TPdfFontItem&)>& AStep, bool AReportProgress) {
  if (AReportProgress) {
    FProgress->RaiseProgressDetailEvent(0);
    FProgress->RaiseStatusDetailEvent(TranslateText(AStatus));
  }
  for (size_t i = 0; i < AItems.size(); ++i) {
    if (Aborted()) break;
    TPdfFontItem* item = AItems[i]->GetPdfFontItem();
    // A font that failed in an earlier step is skipped but still counted, so the progress reaches
    // 100.
    if (!FFailedItems.count(item->GetBaseFont())) {
      try {
        AStep(*item);
      } catch (const std::exception& error) {
        ReportFontError(item, error);
      }
    }
    if (AReportProgress) FProgress->RaiseProgressDetailEvent(StepPercent(static_cast<int32_t>(i) + 1, static_cast<int32_t>(AItems.size())));
  }
  if (AReportProgress) FProgress->RaiseStatusDetailEvent(u"");
}

void TPdfFontManager::ReportFontError(TPdfFontItem* AItem, const std::exception& AError) {
  // Recording the failure keeps later steps away from the font and makes AddFontResource drop it
  // at the end.
  FFailedItems.insert(AItem->GetBaseFont());
  FProgress->RaiseErrorEvent(ExceptionMessage(AError));
}

void TPdfFontManager::PrepareEncodingOf(TPdfFontItem& AItem) {
  TPdfDictBaseFont* base = AItem.GetBaseFont();
  if (base->HasInitState(TBasefontInitState::bisPrepareEncoding)) return;
  base->PrepareEncoding();
  // Set only after the call has returned, so an exception does not mark the font as prepared.
  base->AddInitState(TBasefontInitState::bisPrepareEncoding);
}

void TPdfFontManager::RepairEncodingOf(TPdfFontItem& AItem) {
  TPdfDictBaseFont* base = AItem.GetBaseFont();
  if (base->HasInitState(TBasefontInitState::bisInitEncoding)) return;
  // Needs PrepareEncoding to have run, which the step order in AddFontResource provides. The flag
  // keeps a font shared by several resources from going through this again.
  base->GetFontEncoding().InitEncoding(base->GetIsSubset());
  base->AddInitState(TBasefontInitState::bisInitEncoding);
}

// ---------------------------------------------------------------- fonts outside resources

TPdfDictBaseFont* TPdfFontManager::GetLoadedBaseFont(TPdfBaseObject* AFontObject) {
  auto* dict = ObjectAs<TPdfDictionary>(Resolved(AFontObject), TPdfObjectType::otDictionary);
  if (!dict) return nullptr;
  // Object numbers start at 1, so 0 or less marks a direct dictionary, which cannot be looked up
  // and is loaded on each call.
  const bool numbered = dict->GetObjectID() > 0;
  if (numbered)
    if (TPdfDictBaseFont* cached = FBaseFontItemCache->LookupBaseFont(dict->GetObjectID(), dict->GetGenerationID(), false))
      return cached;
  std::unique_ptr<TPdfDictBaseFont> font = CreateFontObject(ValidateSubType(*dict));
  if (!font) return nullptr;
  try {
    font->LoadFont(dict);
  } catch (const std::exception& error) {
    FProgress->RaiseErrorEvent(ExceptionMessage(error));
    return nullptr;
  }
  TPdfDictBaseFont* base = font.get();
  AddFont(u"", numbered ? dict->GetObjectID() : -1, numbered ? dict->GetGenerationID() : -1, std::move(font));
  return base;
}

std::shared_ptr<IFontItem> TPdfFontManager::AddFont(const UnicodeString& APsName, int32_t AObjectID,
                                                    int32_t AGenerationID, std::unique_ptr<TPdfDictBaseFont> ABaseFont) {
  // When the number is already taken, the result is null and the font passed in is destroyed with
  // the parameter, so callers must not go on using it.
  if (FBaseFontItemCache->LookupBaseFont(AObjectID, AGenerationID, false)) return nullptr;
  return FBaseFontItemCache->CreateFontItem(APsName, AObjectID, AGenerationID, std::move(ABaseFont), false, nullptr);
}

std::shared_ptr<IFontItem> TPdfFontManager::AddFont(const UnicodeString& APsName,
                                                    std::unique_ptr<TPdfDictBaseFont> ABaseFont) {
  return FBaseFontItemCache->CreateFontItem(APsName, ABaseFont.release(), false, nullptr);
}

std::unique_ptr<TPdfReference> TPdfFontManager::AddOrFindDocumentFontRef(const UnicodeString& AFontName,
                                                                        TFontStyles AFontStyles) {
  if (!FDocumentFontRefs) FDocumentFontRefs = std::make_unique<TDocumentFontReferenceList>(FPdfObjectManager);
  return FDocumentFontRefs->GetFontDictRef(AFontName, AFontStyles);
}

bool TPdfFontManager::AddFontToResourceDict(const UnicodeString& APsName, int32_t AFontID, TPdfDictionary& AFontDict) {
  // The first operand guards the dereference: without an object manager nothing is added and the
  // result is false.
  return FPdfObjectManager && FBaseFontItemCache->AddFontToResourceDict(APsName, AFontID, AFontDict, *FPdfObjectManager);
}

void TPdfFontManager::RemoveBaseFontsFromCache(TPdfDictionary& AFontResourceDict) {
  for (const auto& [key, value] : AFontResourceDict.GetDictionary())
    if (value && value->GetObjectType() == TPdfObjectType::otReference)
      FBaseFontItemCache->RemoveBaseFontReference(*static_cast<TPdfReference*>(value.get()));
}

UnicodeString TPdfFontManager::CreateBaseFontname(const UnicodeString& AName, bool AIsSubset) {
  if (!AIsSubset) return AName;
  // Built before the tag advances, so this font gets the current tag and the next subset a new
  // one.
  const UnicodeString result = FSubsetID + u"+" + AName;
  for (size_t i = FSubsetID.size(); i-- > 0;) {
    // Counts like an odometer from the right: after AAAAAZ the last letter cannot rise, so the
    // fifth becomes B and the last returns to A, giving AAAABA.
    if (FSubsetID[i] < u'Z') {
      ++FSubsetID[i];
      for (size_t k = i + 1; k < FSubsetID.size(); ++k) FSubsetID[k] = u'A';
      break;
    }
  }
  return result;
}

UnicodeString TPdfFontManager::GetFontIdValue() {
  int32_t month = 0, day = 0;
  FClock(month, day);
  // Month and day in two digits, then the running number: on 7 March with the counter at 4 this
  // gives 03074, and the counter moves to 5.
  return FontManagerTwoDigits(month) + FontManagerTwoDigits(day) + IntToStr(FFontIdCounter++);
}

std::unique_ptr<TPdfDictFontType1> TPdfFontManager::CreateStandardFontBasefont(const UnicodeString& AName) {
  auto owned = std::make_unique<TPdfDictionary>();
  TPdfDictionary* dict = owned.get();
  dict->AddName(u"Type", u"Font");
  dict->AddName(u"Subtype", u"TrueType");
  dict->AddName(u"BaseFont", AName);
  dict->AddName(u"Encoding", u"WinAnsiEncoding");
  // Ownership passes to the object manager, while dict stays usable for the load below.
  FPdfObjectManager->AddTempObject(owned.release());
  auto font = std::make_unique<TPdfDictFontType1>(FPdfObjectManager, weak_from_this().lock());
  font->LoadFont(dict);
  // Called here because this font does not pass through the steps of AddFontResource.
  font->GetFontEncoding().InitEncoding(false);
  return font;
}

std::shared_ptr<IFontItem> TPdfFontManager::CreateStandardFontItem(const UnicodeString& APsName,
                                                                   const UnicodeString& AFontname) {
  // Built directly rather than through the cache, so it lives only as long as someone holds the
  // returned pointer.
  auto item = std::make_shared<TPdfFontItem>(APsName, CreateStandardFontBasefont(AFontname).release(), 0);
  item->Initialize();
  return item;
}

std::shared_ptr<IFontItem> TPdfFontManager::GetMissingFont() {
  // Created on first demand and kept until ClearCache or destruction, so repeated requests share
  // one item.
  if (!FMissingFont) FMissingFont = CreateStandardFontItem(u"MissingFontRes", u"Arial");
  return FMissingFont;
}

}  // namespace vl
