// The font manager's replacement of embedded TrueType and Type 1 subsets by installed fonts that
// hold the same glyphs.
#include <cmath>

#include "PDF.CIDWidths.h"
#include "PDF.Font.Type0.h"
#include "PDF.FontManager.h"
#include "PDF.SubsetReplace.TrueType.h"
#include "PDF.SubsetReplace.Type1.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

enum class TReplacePath { rpNone, rpTrueType, rpType1 };

// A composite font qualifies only when its descendant is a TCIDFontType2; any other descendant
// ends with rpNone and never reaches the subtype tests. A simple font needs the subtype TrueType
// or Type1, so an MMType1 subset stays as it is.
TReplacePath ReplacePathOf(TPdfDictBaseFont& ABaseFont) {
  if (!ABaseFont.GetIsSubset()) return TReplacePath::rpNone;
  if (auto* type0 = dynamic_cast<TPdfDictFontType0*>(&ABaseFont))
    return dynamic_cast<TCIDFontType2*>(type0->GetDescendantFont()) ? TReplacePath::rpTrueType : TReplacePath::rpNone;
  if (SameText(ABaseFont.GetSubType(), u"TrueType")) return TReplacePath::rpTrueType;
  if (SameText(ABaseFont.GetSubType(), u"Type1")) return TReplacePath::rpType1;
  return TReplacePath::rpNone;
}

// The PDF widths of the subset: the descendant's for a composite font, the encoding's for a simple one.
TCIDWidths SubsetWidths(TPdfDictBaseFont& ABaseFont) {
  // Stays empty for a simple font whose subtype is not TrueType, so a Type 1 subset hands over no
  // widths here.
  TCIDWidths widths;
  if (auto* type0 = dynamic_cast<TPdfDictFontType0*>(&ABaseFont))
    widths.Assign(type0->GetDescendantFont()->GetCIDWidths());
  else if (SameText(ABaseFont.GetSubType(), u"TrueType"))
    widths.Assign(ABaseFont.GetFontEncoding().GetWidths());
  return widths;
}

}  // namespace

void TPdfFontManager::ReplaceFontProgress(int32_t ACount, int32_t AIndex) {
  // Gives each font its own slice of the bar. With four fonts, index 1 gets 25 to 50, and
  // ReplaceFontSubProgress then moves inside that slice.
  FProgressMin = StepPercent(AIndex, ACount);
  FProgressMax = StepPercent(AIndex + 1, ACount);
  FProgress->RaiseProgressDetailEvent(FProgressMin);
}

void TPdfFontManager::ReplaceFontSubProgress(int32_t ACount, int32_t AIndex) {
  // The lower bound of 1 avoids a division by zero when a replacer reports no steps. In the slice
  // 25 to 50, step 5 of 10 adds 12.5, rounded to 12, and reports 37.
  const double share = static_cast<double>(AIndex) / std::max(ACount, 1);
  FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(share * (FProgressMax - FProgressMin))) + FProgressMin);
}

void TPdfFontManager::ReplaceSubsetWithStandardFont(TItemList& AList) {
  if (AList.empty()) return;
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent(TranslateText(u"Eingebette Schriften ersetzen..."));
  TSubsetReplaceContext context{FPdfObjectManager, weak_from_this().lock(), FProgress,
                                [this](int32_t ACount, int32_t AIndex) { ReplaceFontSubProgress(ACount, AIndex); }};
  for (size_t i = 0; i < AList.size(); ++i) {
    if (Aborted()) break;
    ReplaceFontProgress(static_cast<int32_t>(AList.size()), static_cast<int32_t>(i));
    // An empty result means that the embedded font stays in the list. Entries after an abort are
    // left untouched too.
    if (std::shared_ptr<IFontItem> replacement = ReplaceSubsetItem(context, AList[i])) AList[i] = replacement;
  }
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent(u"");
}

std::shared_ptr<IFontItem> TPdfFontManager::ReplaceSubsetItem(const TSubsetReplaceContext& AContext,
                                                              const std::shared_ptr<IFontItem>& AItem) {
  TPdfDictBaseFont* base = AItem->GetPdfFontItem()->GetBaseFont();
  // Set below once no replacement was found, so a base font that comes back from the cache is not
  // searched for again.
  if (base->HasInitState(TBasefontInitState::bisSubsetReplaced)) return nullptr;
  const TReplacePath path = ReplacePathOf(*base);
  if (path == TReplacePath::rpNone) return nullptr;
  int32_t object = -1, generation = -1;
  const bool numbered = FBaseFontItemCache->GetObjectID(base, object, generation);
  // The replacement is stored under the same object number as its original, told apart by the
  // flag. A hit means that one already exists, so no second is made.
  if (numbered && FBaseFontItemCache->LookupBaseFont(object, generation, true)) return nullptr;
  std::unique_ptr<TPdfDictBaseFont> font;
  bool keepOriginal = false;
  if (path == TReplacePath::rpType1)
    TType1SubsetReplacer(AContext).CanReplace(*base, font);
  else
    TTrueTypeSubsetReplacer(AContext).CanReplace(*base, font, keepOriginal);
  // The outcome is read from font alone, not from what CanReplace returns.
  if (!font) {
    base->AddInitState(TBasefontInitState::bisSubsetReplaced);
    return nullptr;
  }
  font->SetFontID(base->GetFontID());
  font->GetFontEncoding().SetPdfCIDCharacterWidths(SubsetWidths(*base));
  // Only the TrueType path can set keepOriginal; a Type 1 original is always dropped.
  std::shared_ptr<IFontItem> original = keepOriginal ? AItem : nullptr;
  const UnicodeString psName = AItem->GetPsName();
  std::shared_ptr<IFontItem> replacement =
      numbered ? FBaseFontItemCache->CreateFontItem(psName, object, generation, std::move(font), true, original)
               : FBaseFontItemCache->CreateFontItem(psName, font.release(), true, original);
  // Has to come last, because the font ID, the widths and the resource name are all read from the
  // original first.
  if (!keepOriginal) FBaseFontItemCache->RemoveFontItem(*AItem);
  return replacement;
}

}  // namespace vl
