/*
 * Joins the formatting of text pieces as characters grow into words and words into phrases. Append
 * picks the path by merge kind: a character group extends the last run or adds runs behind it,
 * while a word is shifted into place, with a space run before it where the gap calls for one. Both
 * paths compare or copy whole formatting records, so font names are interned to make that cheap
 * and the default font is looked up on first need. A run's spacing is the gap after its
 * characters, so an append first settles the gap of the last character already in the list.
 */
#include "Graphic.TextRuns.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace vl {

TPostscriptColor NoPostscriptColor() {
  TPostscriptColor c;
  c.RGB = clNone;
  c.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  c.ResourceID = -1;
  c.ColorComponents = 3;
  return c;
}

TPostscriptColor BlackGrayPostscriptColor() {
  TPostscriptColor c;
  c.ColorSpaceType = TColorSpaceType::csDeviceGray;
  c.ResourceID = -1;
  c.ColorComponents = 1;
  return c;
}

// The memcmp covers the whole component array, so bytes beyond the components in use count too,
// and values that differ only by rounding are different colours.
bool SamePostscriptColor(const TPostscriptColor& a, const TPostscriptColor& b, bool withRGB) {
  return a.ColorSpaceType == b.ColorSpaceType && a.ResourceID == b.ResourceID && (!withRGB || a.RGB == b.RGB) &&
         std::memcmp(a.ColorValues, b.ColorValues, sizeof a.ColorValues) == 0;
}

// TFontName

namespace {

// Never freed, so static names never dangle; it holds only the distinct font names a process meets,
// which are few. Conversions may run on other threads.
const UnicodeString* InternedFontName(UnicodeString AName) {
  static std::mutex guard;
  static auto& names = *new std::unordered_set<UnicodeString>();
  const std::lock_guard<std::mutex> lock(guard);
  // An insert of a known name returns the element already there, and a set element keeps its
  // address when the table grows. Comparing names by pointer relies on both.
  return &*names.insert(std::move(AName)).first;
}

}  // namespace

TFontName::TFontName(UnicodeString AName) {
  // An empty name stays a null pointer and so equals a default-constructed one; interned, it would
  // compare as different.
  if (!AName.empty()) FName = InternedFontName(std::move(AName));
}

const UnicodeString& TFontName::Empty() {
  static const UnicodeString empty;
  return empty;
}

const TFontName& ArialFontName() {
  static const TFontName arial(u"Arial");
  return arial;
}

// TPdfTextAttributes

void TPdfTextAttributes::Clear() {
  static const TPostscriptColor black = BlackGrayPostscriptColor(), none = NoPostscriptColor();
  FUnderlineOffset = 0;
  FUnderlineWidth = 0;
  FUnderlineColor = black;
  FUnderlineIsWave = false;
  FStrikeOutOffset = 0;
  FStrikeOutWidth = 0;
  FHighLightColor = none;
  FAnnotation = nullptr;
  FAnnotationType = TGraphicAnnotationType::gatUnknown;
}

void TPdfTextAttributes::Assign(const TPdfTextAttributes* ATextAttributes) {
  if (ATextAttributes)
    *this = *ATextAttributes;
  else
    Clear();
}

bool TPdfTextAttributes::HasEqualProperties(const TPdfTextAttributes& o) const {
  constexpr double eps = 1e-4;
  return std::fabs(FUnderlineWidth - o.FUnderlineWidth) <= eps &&
         std::fabs(FUnderlineOffset - o.FUnderlineOffset) <= eps &&
         std::fabs(FStrikeOutWidth - o.FStrikeOutWidth) <= eps &&
         std::fabs(FStrikeOutOffset - o.FStrikeOutOffset) <= eps &&
         SamePostscriptColor(FUnderlineColor, o.FUnderlineColor, true) &&
         SamePostscriptColor(FHighLightColor, o.FHighLightColor, true) && FUnderlineIsWave == o.FUnderlineIsWave &&
         FAnnotation == o.FAnnotation && FAnnotationType == o.FAnnotationType;
}

// TDeferredFontItem

TDeferredFontItem::TDeferredFontItem(TMaker AMaker) : FMade(std::make_shared<TMade>(TMade{std::move(AMaker), nullptr})) {}

const std::shared_ptr<IFontItem>& TDeferredFontItem::Get() const {
  if (!FMade) return FItem;
  // The maker is dropped once it has returned, so a null result is kept and not asked for again.
  // If it throws, it stays and the next call tries again.
  if (FMade->Maker) {
    FMade->Item = FMade->Maker();
    FMade->Maker = nullptr;
  }
  return FMade->Item;
}

// TPdfTextRunProperties

TPdfTextRunProperties::TPdfTextRunProperties() {
  FColor.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  FOutlineColor.ColorSpaceType = TColorSpaceType::csDeviceRgb;
  FOutlineColor.RGB = clNone;
}

void TPdfTextRunProperties::Assign(const TPdfTextRunProperties& ARunProperties) { *this = ARunProperties; }

// Font items are compared by pointer and the font size within 1e-4, but outline width, scaling and
// baseline offset must match exactly.
bool TPdfTextRunProperties::HasEqualProperties(const TPdfTextRunProperties& o) const {
  return FWinFontname == o.FWinFontname && FFontItem == o.FFontItem && std::fabs(FFontsize - o.FFontsize) <= 1e-4 &&
         FFontStyles == o.FFontStyles && FIsWordSpacing == o.FIsWordSpacing && FRenderMode == o.FRenderMode &&
         FOutlineWidth == o.FOutlineWidth && FHorizScaling == o.FHorizScaling &&
         FBaseLineOffset == o.FBaseLineOffset && FExtendedStateId == o.FExtendedStateId &&
         FMarkedContent == o.FMarkedContent && FAttributes.HasEqualProperties(o.FAttributes) &&
         FAttributeEnds == o.FAttributeEnds && SamePostscriptColor(FColor, o.FColor, false) &&
         SamePostscriptColor(FOutlineColor, o.FOutlineColor, false);
}

// TPdfTextRunPropertiesList

void TPdfTextRunPropertiesList::Assign(const TPdfTextRunPropertiesList& ARunPropertiesList) {
  if (&ARunPropertiesList == this) return;
  const std::vector<std::unique_ptr<TPdfTextRunProperties>>& source = ARunPropertiesList.FRunList;
  // The runs at hand are filled again; only the further ones are made.
  if (FRunList.size() > source.size()) FRunList.resize(source.size());
  // Existing run objects are overwritten in place, so a pointer to one of them stays valid but
  // shows the new formatting.
  for (size_t i = 0; i < FRunList.size(); ++i) *FRunList[i] = *source[i];
  FRunList.reserve(source.size());
  for (size_t i = FRunList.size(); i < source.size(); ++i)
    FRunList.push_back(std::make_unique<TPdfTextRunProperties>(*source[i]));
}

TPdfTextRunProperties* TPdfTextRunPropertiesList::GetItem(int32_t Index) const {
  // A negative index turns into a huge unsigned one, so it raises as well.
  return FRunList.at(static_cast<size_t>(Index)).get();
}

void TPdfTextRunPropertiesList::AddRunProperties(int32_t AFirstChar, int32_t ALastChar,
                                                 std::unique_ptr<TPdfTextRunProperties> ARunProperties) {
  ARunProperties->FFirstChar = AFirstChar;
  ARunProperties->FLastChar = ALastChar;
  FRunList.push_back(std::move(ARunProperties));
}

// A run 3..5 appended at 10 becomes 10..12. The source may be a run of this list: runs live on the
// heap, and growing the vector moves only their pointers.
TPdfTextRunProperties* TPdfTextRunPropertiesList::AppendCopy(const TPdfTextRunProperties& run, int32_t first) {
  auto copy = std::make_unique<TPdfTextRunProperties>(run);
  const int32_t length = run.GetLength();
  AddRunProperties(first, first + length - 1, std::move(copy));
  return Last();
}

TPdfTextRunProperties* TPdfTextRunPropertiesList::AppendSpaceRun(double WordSpacing,
                                                                 const TDeferredFontItem& ASpaceCharFont) {
  if (FRunList.empty()) return nullptr;
  const TPdfTextRunProperties& last = *Last();
  auto space = std::make_unique<TPdfTextRunProperties>(last);
  space->FIsWordSpacing = true;
  // The last run's own spacing already follows its last character, so the space carries just the
  // rest: a word gap of 3 after a spacing of 0.5 gives 2.5.
  space->FCharacterSpacing = static_cast<float>(WordSpacing - last.FCharacterSpacing);
  if (!last.FFontItem || !last.FFontItem->GetHasSpaceChar()) {
    space->FWinFontname = ArialFontName();
    // Without a default font item the space keeps the item copied from the last run, under the
    // Arial name.
    if (const auto& font = ASpaceCharFont.Get()) space->FFontItem = font;
  }
  const int32_t position = last.FLastChar + 1;
  AddRunProperties(position, position, std::move(space));
  return Last();
}

TPdfTextRunProperties* TPdfTextRunPropertiesList::SplitLast() {
  TPdfTextRunProperties* last = Last();
  last->FLastChar -= 1;
  AppendCopy(*last, last->FLastChar + 1)->FLastChar = last->FLastChar + 1;
  return Last();
}

void TPdfTextRunPropertiesList::AppendChar(const TPdfTextRunPropertiesList& S, double CharSpacing) {
  if (S.FRunList.empty()) return;
  if (FRunList.empty()) {
    // No character precedes the group, so the gap has nothing to follow and is dropped.
    Assign(S);
    return;
  }
  // With a run 0..3 of gap 0 and a new gap of 0.2, this leaves 0..2 and a run 3..3 of gap 0.2. An
  // equally formatted single character then extends that to 3..4.
  TPdfTextRunProperties* last = SpacedLast(CharSpacing);
  size_t next = 0;
  if (last->HasEqualProperties(*S.FRunList[0])) {
    last->FLastChar += S.FRunList[0]->GetLength();
    next = 1;
  }
  for (; next < S.FRunList.size(); ++next) {
    TPdfTextRunProperties* copy = AppendCopy(*S.FRunList[next], Last()->FLastChar + 1);
    // What follows the group is not known yet; the next append sets the gap after its last
    // character.
    if (next + 1 == S.FRunList.size()) copy->FCharacterSpacing = 0;
  }
}

bool TPdfTextRunPropertiesList::AppendWord(const TPdfTextRunPropertiesList& S, double WordSpacing,
                                           const TDeferredFontItem& ASpaceCharFont) {
  if (FRunList.empty()) {
    Assign(S);
    return false;
  }
  if (S.FRunList.empty()) return false;
  const TPdfTextRunProperties& last = *Last();
  const TPdfTextRunProperties& first = *S.FRunList[0];
  int32_t shift = last.FLastChar + 1;
  bool added = false;
  // The comparison is exact. When the word gap equals the last run's spacing, the words abut
  // without a space run.
  if (WordSpacing - last.FCharacterSpacing != 0) {
    added = true;
    const TPdfTextAttributeEnds ends = last.FAttributeEnds;
    const bool lastAnnotated = last.FAttributes.FAnnotation != nullptr;
    const TCustomGraphic* lastAnnotation = last.FAttributes.FAnnotation;
    TPdfTextRunProperties* space = AppendSpaceRun(WordSpacing, ASpaceCharFont);
    // The space keeps a style only if both words have it: between a bold and a regular word it is
    // regular.
    space->FFontStyles = space->FFontStyles * first.FFontStyles;
    // Even if both words are underlined, a line that ends at the first word must not run through
    // the space; likewise for the other two decorations.
    if (ends.Contains(TPdfTextAttributeEnd::aeUnderline)) space->FFontStyles.Exclude(TFontStyle::fsUnderline);
    if (ends.Contains(TPdfTextAttributeEnd::aeStrikeOut)) space->FFontStyles.Exclude(TFontStyle::fsStrikeOut);
    if (ends.Contains(TPdfTextAttributeEnd::aeHighlight)) space->FAttributes.FHighLightColor = NoPostscriptColor();
    // The space stays under the annotation only when the next word lies under the same one, so two
    // neighbouring links do not touch.
    if (lastAnnotated && first.FAttributes.FAnnotation != lastAnnotation) {
      space->FAttributes.FAnnotation = nullptr;
      space->FAttributes.FAnnotationType = TGraphicAnnotationType::gatUnknown;
    }
    shift += 1;
  }
  // After a last character 4, a word's run 0..2 lands at 5..7, or at 6..8 behind a space run 5..5.
  // The joined text needs a character at that place too, or all later runs are off by one.
  for (const auto& run : S.FRunList) AppendCopy(*run, run->FFirstChar + shift);
  return added;
}

// Diff is the gap before the piece in both cases. The word path's answer whether a space run was
// added is dropped here; a caller that needs it calls AppendWord itself.
void TPdfTextRunPropertiesList::Append(const TPdfTextRunPropertiesList& RunPropertiesList, TTextMerge MergeType,
                                       double Diff, const TDeferredFontItem& ASpaceCharFont) {
  if (MergeType == TTextMerge::tmCharsToWord || MergeType == TTextMerge::tmCharsToWordRotated)
    AppendChar(RunPropertiesList, Diff);
  else
    AppendWord(RunPropertiesList, Diff, ASpaceCharFont);
}

}  // namespace vl
