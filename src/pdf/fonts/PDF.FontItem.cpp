/*
 * Gives the rest of the program one view of a font, whatever its PDF type, and manages how long
 * the underlying base fonts live. An item takes its metrics from the base font in Initialize and
 * passes character questions on to that font's encoding. The cache owns the base fonts, counts
 * their users and hands out items by font ID; each such item holds the cache in turn, so Clear is
 * needed to break that ring. Items in a plain font list may own their base font instead. A
 * separate list creates simple Type1 dictionaries on demand and reuses them.
 */
#include "PDF.FontItem.h"

#include <cmath>

#include "PDF.Font.Type0.h"
#include "PDF.Font.Type3.h"
#include "fonts/Font.FindFont.h"
#include "fonts/Font.System.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfConst.h"

namespace vl {

// ---------------------------------------------------------------- TPdfFontItem

TPdfFontItem::TPdfFontItem(const UnicodeString& APsName, TPdfDictBaseFont* ABaseFontItem, int32_t AFontID)
    : FBaseFont(ABaseFontItem), FOwnedBaseFont(ABaseFontItem), FPsName(APsName), FFontID(AFontID) {}

// Gives back this item's count on the base font. An item that never got a cache frees the font
// through FOwnedBaseFont instead. The cache only compares the pointer, so an entry that is already
// gone does no harm.
TPdfFontItem::~TPdfFontItem() {
  if (FBaseFontItemCache) FBaseFontItemCache->RemoveBaseFont(FBaseFont);
}

// The constructor made the item the owner of the base font. That ownership is dropped here without
// deleting, otherwise both the item and the cache entry would free the font.
void TPdfFontItem::SetCache(std::shared_ptr<TPdfBaseFontItemCache> ACache, bool ABaseFontInitialized,
                            std::shared_ptr<IFontItem> AOriginalFont) {
  (void)FOwnedBaseFont.release();  // the cache entry owns it
  FBaseFontItemCache = std::move(ACache);
  FBaseFontInitialized = ABaseFontInitialized;
  FOriginalFont = std::move(AOriginalFont);
}

// Sets defaults first and then overwrites them from the base font, so it can be run again after
// that font has changed. Without a base font the defaults stay. The order below matters: type,
// styles and the system flag must be read before the installed name is searched, and that name
// before its metrics.
void TPdfFontItem::Initialize() {
  FFontType = TPdfFontType::ftUnknownFont;
  FIsFixedPitch = FIsSubset = FRegistered = false;
  FBaseFontname.clear();
  FWinFontname.clear();
  FFontfilename.clear();
  FFontFlags = {};
  FFontStyles = {};
  FWritingMode = TWritingMode::wmHorizontal;
  // Fractions of the em, kept unless InitializeInstalledFontMetrics finds values of the installed
  // font.
  FAscender = 0.905;
  FDescender = -0.211;
  FAvgWidth = 0.6;
  FType3GlyphCache = nullptr;
  FSpaceCharCode = -1;
  FSpacePdfCharWidth = FSpaceFontCharWidth = 0;
  FSpaceNumCharcodeBytes = 1;
  FlineGap = 0;
  FUnitsPerEM = 1000;
  if (!FBaseFont) return;
  for (int32_t i = 0; i < 6; ++i) FFontMatrix[i] = FBaseFont->GetFontMatrix().GetItem(i) * 0.001;
  // The base font counts in thousandths of the em, the item in whole ems: an average width of 600
  // becomes 0.6.
  FAvgWidth = FBaseFont->GetAvgWidth() * 0.001;
  FBaseFontname = FBaseFont->GetBaseFontName();
  FFontType = FBaseFont->GetFontType();
  FIsFixedPitch = FBaseFont->GetIsFixedPitch();
  FIsSubset = FBaseFont->GetIsSubset();
  FFontFlags = FBaseFont->GetFontFlags();
  FWritingMode = FBaseFont->GetWritingMode();
  FFontStyles = FBaseFont->GetFontStyles();
  FRegistered = FBaseFont->GetRegistered();
  FFontfilename = FBaseFont->GetFontFileName();
  FlineGap = FBaseFont->GetLineGap();
  FIsSystemFont = FBaseFont->GetIsSystemFont();
  // A base font that reports 0 leaves the default of 1000, so FUnitsPerEM does not become zero
  // here.
  if (FBaseFont->GetUnitsPerEM() != 0) FUnitsPerEM = FBaseFont->GetUnitsPerEM();
  if (FFontType == TPdfFontType::ftType3) {
    // Points into the base font, which owns the glyph cache, so the pointer is good only as long
    // as that font lives. The cast relies on the font type tested above.
    FType3GlyphCache = &static_cast<TPdfDictFontType3*>(FBaseFont)->GetGlyphCache();
    // Its glyphs are drawn at that size, their widths measured in it.
    FAvgWidth /= FType3GlyphCache->TextSizeScale();
  }
  // Subsets and system fonts keep their own name. Other fonts are matched with an installed one,
  // for Type0 with the CMap name as a further hint, and if nothing fits, a replacement is chosen
  // by fixed or variable pitch.
  if (FIsSubset || FIsSystemFont) {
    FWinFontname = FBaseFontname;
  } else {
    const auto* type0 = FFontType == TPdfFontType::ftType0 ? static_cast<TPdfDictFontType0*>(FBaseFont) : nullptr;
    if (!FindWinFont(FBaseFontname, type0 ? type0->GetCmapName() : UnicodeString(), FWinFontname, FFontStyles))
      FWinFontname = GetReplaceFont(FIsFixedPitch);
  }
  if (FBaseFont->GetIsTrueType()) InitializeInstalledFontMetrics();
}

void TPdfFontItem::InitializeInstalledFontMetrics() {
  const TSystemFont::TOpenTypeFontMetrics* m = GetSystemFonts().GetOpenTypeFontMetrics(FWinFontname, FFontStyles);
  // Without usable metrics the defaults from Initialize stay, and the divisions below never see a
  // zero em.
  if (!m || m->UnitsPerEm <= 0) return;
  const double u = m->UnitsPerEm;
  // Scaled to thousandths and rounded: 569 units in an em of 2048 give 278.
  FSpaceFontCharWidth = std::nearbyint(m->SpaceFontCharWidth / u * 1000);
  double ascent = m->usWinAscent;
  // If ascent and descent together do not fill the em, the ascent is raised until they do. With an
  // em of 1000, ascent 700 and descent 200, it becomes 800, so FAscender is 0.8 and FDescender
  // -0.2.
  if (std::abs(m->usWinDescent) + m->usWinAscent < u) ascent = u - std::abs(m->usWinDescent);
  FAscender = ascent / u;
  FDescender = -m->usWinDescent / u;
  // For a system font that rises above the em, the hhea values replace the Windows ones. The hhea
  // descender already carries its sign, so it is not negated like usWinDescent.
  if (FAscender > 1.0 && FIsSystemFont) {
    FAscender = m->hheaAscender / u;
    FDescender = m->hheaDescender / u;
  }
  FWinOs2Ascent = m->usWinAscent;
  FWinOs2Descent = m->usWinDescent;
  // The line gap less the part that the taller Windows box already takes up, and never below zero.
  // With a gap of 100, Windows values 1900 + 450 and hhea values 1850 and -450, it is 100 - (2350
  // - 2300) = 50. It stays in font units and is not divided by the em.
  FWinExternalLeading = std::max(
      0.0, double(m->hheaLineGap) - ((m->usWinAscent + m->usWinDescent) - (m->hheaAscender - m->hheaDescender)));
}

// FBaseFont must be set here, as in the other methods that use it without a test; those that do
// test it answer false when it is null.
void TPdfFontItem::GetVerticalDisplacement(int32_t ACharcode, double& AW1y, double& AVx, double& AVy) {
  int32_t w1y = 0, vx = 0, vy = 0;
  FBaseFont->GetFontEncoding().GetVerticalDisplacement(ACharcode, w1y, vx, vy);
  AW1y = w1y;
  AVx = vx;
  AVy = vy;
}

void TPdfFontItem::RememberUsedMapping(int32_t ACharcode, int32_t ANumCharcodeBytes, int32_t AUnicode,
                                       double APdfCharWidth, double AFontCharWidth) {
  // The encoding stores whole widths, so both are rounded to the nearest number, halves away from
  // zero: 277.5 becomes 278.
  FBaseFont->GetFontEncoding().RememberUsedMapping(ACharcode, ANumCharcodeBytes, AUnicode,
                                                   static_cast<int32_t>(std::lround(APdfCharWidth)),
                                                   static_cast<int32_t>(std::lround(AFontCharWidth)));
}

bool TPdfFontItem::GetUnicodeAndPdfWidth(int32_t Charcode, int32_t& Unicode, int32_t& PdfCharWidth) {
  TPdfEncoding& encoding = FBaseFont->GetFontEncoding();
  int32_t cid = Charcode;
  Unicode = -1;
  PdfCharWidth = 0;
  // Two steps that must both succeed: code to CID, then code and CID to Unicode. If either fails,
  // PdfCharWidth stays 0. The width is looked up by CID, not by character code.
  if (!encoding.MapCharcodeToCID(Charcode, cid) || !encoding.GetUnicode(Charcode, cid, Unicode)) return false;
  PdfCharWidth = encoding.GetPdfCharacterWidth(cid);
  return true;
}

bool TPdfFontItem::HasMultipleByteCharCode() {
  // The field holds three states: 0 not asked yet, 1 no, 2 yes. The encoding is asked only on the
  // first call, and its answer is kept.
  if (FHasMultipleByteCharCode == 0) FHasMultipleByteCharCode = FBaseFont->GetFontEncoding().HasMultipleByteCharCode() ? 2 : 1;
  return FHasMultipleByteCharCode == 2;
}

void TPdfFontItem::GetCharacterEncoding(int32_t Unicode, int32_t RequestedCharWidth, int32_t& Charcode,
                                        int32_t& NumCharcodeBytes, int32_t& PdfCharWidth, int32_t& FontCharWidth) {
  FBaseFont->GetFontEncoding().GetCharacterEncoding(Unicode, RequestedCharWidth, Charcode, NumCharcodeBytes,
                                                    PdfCharWidth, FontCharWidth);
}

void TPdfFontItem::GetCharCode(int32_t Unicode, int32_t& Charcode, int32_t& NumCharcodeBytes) {
  int32_t pdf = 0, font = 0;
  // A requested width of 0 is passed, and the two widths that come back are dropped.
  GetCharacterEncoding(Unicode, 0, Charcode, NumCharcodeBytes, pdf, font);
}

UnicodeString TPdfFontItem::MappedCodeStringToUnicodeString(const UnicodeString& MappedString,
                                                            TCmapToUnicodeMapOptions MapOptions) {
  return FBaseFont->GetFontEncoding().MappedCodeStringToUnicodeString(MappedString, MapOptions);
}

int32_t TPdfFontItem::GetFontCharWidth(int32_t CharCode) {
  return FBaseFont->GetFontEncoding().GetFontCharacterWidth(CharCode);
}

bool TPdfFontItem::GetTextWidth(const UnicodeString& AText, double AFontSize, double& ATextWidth) {
  ATextWidth = 0;
  return FBaseFont && FBaseFont->GetFontEncoding().GetTextWidth(AText, AFontSize, ATextWidth);
}

int32_t TPdfFontItem::GetAdjustedFontCharacterWidth(int32_t CharCode) {
  return FBaseFont->GetFontEncoding().GetAdjustedFontCharacterWidth(CharCode);
}

double TPdfFontItem::GetAdjustedFontCharacterScale(int32_t CharCode) {
  return FBaseFont->GetFontEncoding().GetAdjustedFontCharacterScale(CharCode);
}

// Replaces the values that Initialize left, where a code of -1 means that no space character is
// known.
void TPdfFontItem::SetSpaceCharInfo(int32_t ACharcode, int32_t ANumCharcodeBytes, double APdfCharWidth,
                                    double AFontCharWidth) {
  FSpaceCharCode = ACharcode;
  FSpaceNumCharcodeBytes = ANumCharcodeBytes;
  FSpacePdfCharWidth = APdfCharWidth;
  FSpaceFontCharWidth = AFontCharWidth;
}

void TPdfFontItem::GetSpaceCharInfo(int32_t& Charcode, int32_t& NumCharcodeBytes, double& PdfCharWidth,
                                    double& FontCharWidth) {
  Charcode = FSpaceCharCode;
  NumCharcodeBytes = FSpaceNumCharcodeBytes;
  PdfCharWidth = FSpacePdfCharWidth;
  FontCharWidth = FSpaceFontCharWidth;
}

// A system font needs no known space code, as its width can come from the installed metrics. Other
// fonts need both a code and a width other than zero.
bool TPdfFontItem::GetHasSpaceChar() { return (FIsSystemFont || FSpaceCharCode != -1) && FSpaceFontCharWidth != 0; }

bool TPdfFontItem::GetNeedWidthAdjust() {
  return FBaseFont && FBaseFont->GetFontEncoding().GetDifferentPdfAndFontCharWidth();
}

bool TPdfFontItem::GetNeedsUnicodeRemap() { return FBaseFont && FBaseFont->GetFontEncoding().GetNeedsUnicodeRemap(); }

bool TPdfFontItem::IsCharacterMappedInFont(int32_t Unicode) {
  return FBaseFont && FBaseFont->GetFontEncoding().IsCharacterMappedInFont(Unicode);
}

bool TPdfFontItem::IsCharacterPdfEncoded(int32_t Unicode, int32_t CharWidth) {
  return FBaseFont && FBaseFont->GetFontEncoding().IsCharacterPdfEncoded(Unicode, CharWidth);
}

bool TPdfFontItem::AddCharactersToEncoding(const std::vector<TUnicodeWithEntry>& AUnicodes) {
  return FBaseFont && FBaseFont->AddCharactersToEncoding(AUnicodes);
}

// ---------------------------------------------------------------- TPdfFontList

void TPdfFontList::AddFont(std::shared_ptr<IFontItem> AFontItem) {
  // Runs before the push, so the current size is the new item's index. With equal names the first
  // item keeps the name; later ones can be reached only by index.
  FByName.try_emplace(AFontItem->GetPsName(), FFontList.size());
  FFontList.push_back(std::move(AFontItem));
}

std::shared_ptr<IFontItem> TPdfFontList::AddFont(const UnicodeString& APsName,
                                                 std::unique_ptr<TPdfDictBaseFont> ABaseFont) {
  // This item gets no cache, so it stays the owner of the base font, and its font ID is -1.
  auto item = std::make_shared<TPdfFontItem>(APsName, ABaseFont.release(), -1);
  AddFont(item);
  return item;
}

std::shared_ptr<IFontItem> TPdfFontList::GetFontByName(const UnicodeString& APSFontname) {
  const auto found = FByName.find(APSFontname);
  return found == FByName.end() ? nullptr : FFontList[found->second];
}

std::shared_ptr<IFontItem> TPdfFontList::GetItem(int32_t AIndex) {
  // A bad index throws here, while RemoveFont ignores it.
  if (AIndex < 0 || AIndex >= GetCount()) throw EListError(Format(u"List index out of bounds (%d)", {AIndex}));
  return FFontList[static_cast<size_t>(AIndex)];
}

void TPdfFontList::RemoveFont(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetCount()) return;
  FFontList.erase(FFontList.begin() + AIndex);
  // Erasing shifts the later positions, so the name index is built anew. If the first of A, B, A
  // is removed, B is at 0 and the name A now leads to position 1.
  FByName.clear();
  for (size_t i = 0; i < FFontList.size(); ++i) FByName.try_emplace(FFontList[i]->GetPsName(), i);
}

// ---------------------------------------------------------------- TPdfBaseFontItemCache

TPdfBaseFontItemCache::~TPdfBaseFontItemCache() = default;

TPdfCachedBaseFontItem* TPdfBaseFontItemCache::FindEntry(const TPdfDictBaseFont* ABaseFont) const {
  for (const auto& entry : FBaseFontList)
    if (entry->FBaseFont.get() == ABaseFont) return entry.get();
  return nullptr;
}

// Takes one count away and frees the entry with its base font when none is left. Callers must not
// use AEntry afterwards, nor go on looping over FBaseFontList, since the entry may have been
// erased.
void TPdfBaseFontItemCache::ReleaseEntry(TPdfCachedBaseFontItem* AEntry) {
  if (AEntry->FRefCount > 0) --AEntry->FRefCount;
  if (AEntry->FRefCount > 0) return;
  for (auto it = FBaseFontList.begin(); it != FBaseFontList.end(); ++it) {
    if (it->get() != AEntry) continue;
    std::unique_ptr<TPdfCachedBaseFontItem> freed = std::move(*it);
    FBaseFontList.erase(it);
    return;  // freed here, after the list no longer holds it
  }
}

void TPdfBaseFontItemCache::Clear() {
  // The pointers are collected first because ReleaseEntry may erase from the list being walked.
  // FCleared makes sure that a second Clear does not take the same count again; entries still
  // counted by items stay until those items are gone.
  std::vector<TPdfCachedBaseFontItem*> entries;
  for (const auto& entry : FBaseFontList)
    if (!entry->FCleared) entries.push_back(entry.get());
  for (TPdfCachedBaseFontItem* entry : entries) {
    entry->FCleared = true;
    ReleaseEntry(entry);
  }
  std::map<int32_t, std::shared_ptr<IFontItem>> items;
  // The items are moved to a local map before they are destroyed, because their destructors call
  // back into this cache. Letting go of them also breaks the ring in which cache and items keep
  // each other alive.
  items.swap(FFontItemList);
  items.clear();
}

std::shared_ptr<TPdfFontItem> TPdfBaseFontItemCache::NewItem(const UnicodeString& APsName, TPdfDictBaseFont* ABaseFont,
                                                             bool AInitialized, std::shared_ptr<IFontItem> AOriginalFont) {
  auto item = std::make_shared<TPdfFontItem>(APsName, ABaseFont, FCurrentFontID++);
  // SetCache follows at once, so that the item does not stay a second owner of the base font.
  // shared_from_this requires the cache itself to be held by a shared_ptr.
  item->SetCache(shared_from_this(), AInitialized, std::move(AOriginalFont));
  return item;
}

std::shared_ptr<IFontItem> TPdfBaseFontItemCache::CreateFontItem(const UnicodeString& APsName, int32_t AObjectID,
                                                                 int32_t AGenerationID,
                                                                 std::unique_ptr<TPdfDictBaseFont> ABaseFont,
                                                                 bool AIsReplaced,
                                                                 std::shared_ptr<IFontItem> AOriginalFont) {
  // One object may have one entry per AIsReplaced value. If it exists already, the result is null
  // and the base font passed in is destroyed with the parameter. An object ID of -1 means no
  // object and skips the test.
  if (AObjectID != -1 && LookupBaseFont(AObjectID, AGenerationID, AIsReplaced)) return nullptr;
  auto entry = std::make_unique<TPdfCachedBaseFontItem>();
  entry->FObjectID = AObjectID;
  entry->FGenerationID = AGenerationID;
  entry->FIsReplaced = AIsReplaced;
  entry->FOriginalFontItem = AOriginalFont;
  // Kept as a plain pointer because ownership moves to the entry in the next line, while the item
  // still needs the address.
  TPdfDictBaseFont* base = ABaseFont.get();
  entry->FBaseFont = std::move(ABaseFont);
  FBaseFontList.push_back(std::move(entry));
  std::shared_ptr<TPdfFontItem> item = NewItem(APsName, base, false, std::move(AOriginalFont));
  item->Initialize();
  AddFontItem(item);
  return item;
}

std::shared_ptr<IFontItem> TPdfBaseFontItemCache::CreateFontItem(const UnicodeString& APsName,
                                                                 TPdfDictBaseFont* ABaseFont, bool AIsReplaced,
                                                                 std::shared_ptr<IFontItem> AOriginalFont) {
  for (const auto& entry : FBaseFontList) {
    if (entry->FBaseFont.get() != ABaseFont || entry->FIsReplaced != AIsReplaced) continue;
    // The base font is already known, so the new item shares its entry, is marked as initialized
    // and takes the original font stored there; AOriginalFont is not used. The raised count
    // matches the release in the item's destructor.
    std::shared_ptr<TPdfFontItem> item = NewItem(APsName, ABaseFont, true, entry->FOriginalFontItem);
    ++entry->FRefCount;
    AddFontItem(item);
    return item;
  }
  auto entry = std::make_unique<TPdfCachedBaseFontItem>();
  entry->FIsReplaced = AIsReplaced;
  entry->FOriginalFontItem = AOriginalFont;
  // From here on the entry owns the pointer, so the caller must not delete it. Unlike the overload
  // with object numbers, this one does not run Initialize on the item.
  entry->FBaseFont.reset(ABaseFont);
  FBaseFontList.push_back(std::move(entry));
  std::shared_ptr<TPdfFontItem> item = NewItem(APsName, ABaseFont, false, std::move(AOriginalFont));
  AddFontItem(item);
  return item;
}

void TPdfBaseFontItemCache::RemoveBaseFont(TPdfDictBaseFont* ABaseFont) {
  if (TPdfCachedBaseFontItem* entry = FindEntry(ABaseFont)) ReleaseEntry(entry);
}

void TPdfBaseFontItemCache::RemoveBaseFontReference(const TPdfReference& ABaseFontRef) {
  for (const auto& entry : FBaseFontList) {
    if (entry->FObjectID != ABaseFontRef.GetObjectID() || entry->FGenerationID != ABaseFontRef.GetGenerationID()) continue;
    ReleaseEntry(entry.get());
    // Only the first match is released. Leaving at once is also necessary, because ReleaseEntry
    // may have erased the element the loop stands on.
    return;
  }
}

void TPdfBaseFontItemCache::RemoveBaseFontForFontItem(IFontItem& AItem) {
  TPdfFontItem* item = AItem.GetPdfFontItem();
  TPdfCachedBaseFontItem* entry = item ? FindEntry(item->GetBaseFont()) : nullptr;
  if (!entry) return;
  if (entry->FRefCount > 0) --entry->FRefCount;
  // A count of 1 is taken as the item's own, so the item is dropped from the map. If nobody else
  // holds it, its destructor takes the count from 1 to 0, and that frees the entry.
  if (entry->FRefCount == 1) RemoveFontItem(AItem);
}

void TPdfBaseFontItemCache::AddFontItem(std::shared_ptr<IFontItem> AItem) {
  // Read before the move below empties AItem.
  const int32_t id = AItem->GetFontID();
  FFontItemList[id] = std::move(AItem);
}

void TPdfBaseFontItemCache::RemoveFontItem(IFontItem& AItem) {
  const auto found = FFontItemList.find(AItem.GetFontID());
  if (found == FFontItemList.end()) return;
  // Held until the map entry is erased, so the item's destructor, which calls back into the cache,
  // runs after the map is in order again. AItem may no longer exist once this returns.
  std::shared_ptr<IFontItem> released = std::move(found->second);
  FFontItemList.erase(found);
}

TPdfDictBaseFont* TPdfBaseFontItemCache::LookupBaseFont(int32_t AObjectID, int32_t AGenerationID,
                                                        bool AUseReplacedVersion) const {
  for (const auto& entry : FBaseFontList)
    if (entry->FObjectID == AObjectID && entry->FGenerationID == AGenerationID && entry->FIsReplaced == AUseReplacedVersion)
      return entry->FBaseFont.get();
  return nullptr;
}

bool TPdfBaseFontItemCache::GetObjectID(const TPdfDictBaseFont* ABaseFont, int32_t& AObjID, int32_t& AGenID) const {
  AObjID = AGenID = -1;
  if (const TPdfCachedBaseFontItem* entry = FindEntry(ABaseFont)) {
    AObjID = entry->FObjectID;
    AGenID = entry->FGenerationID;
  }
  // An entry stored with object ID -1 answers false, just as an unknown base font does.
  return AObjID != -1;
}

std::shared_ptr<IFontItem> TPdfBaseFontItemCache::GetFontByID(int32_t AID) const {
  const auto found = FFontItemList.find(AID);
  return found == FFontItemList.end() ? nullptr : found->second;
}

std::shared_ptr<IFontItem> TPdfBaseFontItemCache::GetFontByObjectID(int32_t AObjectID, int32_t AGenerationID) const {
  // A replacement font takes precedence over the original of the same object.
  TPdfDictBaseFont* base = LookupBaseFont(AObjectID, AGenerationID, true);
  if (!base) base = LookupBaseFont(AObjectID, AGenerationID, false);
  if (!base) return nullptr;
  for (const auto& [id, item] : FFontItemList)  // lowest font id first
    if (item->GetPdfFontItem() && item->GetPdfFontItem()->GetBaseFont() == base) return item;
  return nullptr;
}

std::shared_ptr<IFontItem> TPdfBaseFontItemCache::GetFontByName(const UnicodeString& AFontname,
                                                                TFontStyles AFontStyles) const {
  const TFontStyles ignored{TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
  for (const auto& [id, item] : FFontItemList)
    if (item->GetWinFontName() == AFontname && item->GetFontStyles() == AFontStyles - ignored && item->GetIsSubset())
      return item;
  return nullptr;
}

bool TPdfBaseFontItemCache::AddFontToResourceDict(const UnicodeString& APsName, int32_t AFontID,
                                                  TPdfDictionary& AFontDict, TPdfObjectManager& APdfObjectManager) {
  std::shared_ptr<IFontItem> item = GetFontByID(AFontID);
  TPdfFontItem* font_item = item ? item->GetPdfFontItem() : nullptr;
  if (!font_item) return false;
  int32_t object = -1, generation = -1;
  // A font that came from an object is referred to by its numbers. Otherwise its dictionary is
  // cloned into the object manager, because the base font keeps its own; each further call for
  // such a font adds another object.
  if (GetObjectID(font_item->GetBaseFont(), object, generation)) {
    auto reference = std::make_unique<TPdfReference>(&APdfObjectManager);
    reference->SetObjectId(object);
    reference->SetGenerationId(generation);
    AFontDict.Add(APsName, std::move(reference));
  } else {
    std::unique_ptr<TPdfBaseObject> copy = font_item->GetBaseFont()->GetFontDict()->Clone();
    AFontDict.Add(APsName, APdfObjectManager.AddObjectRef(copy.release()));
  }
  return true;
}

bool TPdfBaseFontItemCache::GetObjectIDAndGenID(IFontItem& AFontItem, int32_t& AObjectID, int32_t& AGenerationID) const {
  TPdfFontItem* item = AFontItem.GetPdfFontItem();
  AObjectID = AGenerationID = -1;
  return item && GetObjectID(item->GetBaseFont(), AObjectID, AGenerationID);
}

// ---------------------------------------------------------------- TDocumentFontReferenceList

std::unique_ptr<TPdfReference> TDocumentFontReferenceList::GetFontDictRef(const UnicodeString& AFontName,
                                                                         TFontStyles AFontStyles) {
  // The list keeps its own reference, and callers receive a clone that they may give to a
  // dictionary.
  const auto copy = [](const TPdfReference& reference) {
    std::unique_ptr<TPdfBaseObject> clone = const_cast<TPdfReference&>(reference).Clone();
    return std::unique_ptr<TPdfReference>(static_cast<TPdfReference*>(clone.release()));
  };
  for (const TDocumentFontReferenceItem& item : FList)
    if (item.FFontName == AFontName && item.FFontStyles == AFontStyles) return copy(*item.FFontDictRef);
  // A known font is still answered without an object manager, but a new one cannot be created.
  if (!FPdfObjectManager) return nullptr;
  auto dict = std::make_unique<TPdfDictionary>();
  dict->AddName(u"Type", u"Font");
  dict->AddName(u"Subtype", u"Type1");
  dict->AddName(u"BaseFont", AFontName);
  dict->AddName(u"Encoding", u"WinAnsiEncoding");
  std::unique_ptr<TPdfReference> reference = FPdfObjectManager->AddObjectRef(dict.release());
  // Cloned before the reference moves into the list. The styles serve only as part of the search
  // key and are not written to the dictionary.
  std::unique_ptr<TPdfReference> result = copy(*reference);
  FList.push_back({AFontName, AFontStyles, std::move(reference)});
  return result;
}

// Null until Initialize has found a Type 3 font. The base font stays the owner, so callers must
// not delete the result.
IType3Glyphs* TPdfFontItem::GetType3Glyphs() { return FType3GlyphCache; }

}  // namespace vl
