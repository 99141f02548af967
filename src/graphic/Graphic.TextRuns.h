#pragma once
// Formatting of text items: decorations (underline, strike-out, highlight, covering annotation) and
// runs, one formatting record per character range of an item joined from differently formatted
// pieces, with the operations that append the runs of a following character group or word.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pdf/core/PDF.FontInterface.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Strings.h"
#include "platform/Recycler.h"

namespace vl {

class TCustomGraphic;
class TMarkedContent;

// How the text list joins items: characters into words or words into phrases, in the unrotated
// or the rotated section.
enum class TTextMerge : uint8_t { tmCharsToWord, tmCharsToWordRotated, tmWordToWords, tmWordToWordsRotated };

enum class TAttributeKind : uint8_t { akUnderline, akStrikeout, akHighlight };
// Decorations that end at the last character and do not continue into a following space.
enum class TPdfTextAttributeEnd : uint8_t { aeUnderline, aeStrikeOut, aeHighlight };
using TPdfTextAttributeEnds = TSet<TPdfTextAttributeEnd, uint8_t>;  // one byte: it fits in a text item's padding

// RGB "no colour" in device RGB, as text states and highlights start.
TPostscriptColor NoPostscriptColor();
// Black in device grey.
TPostscriptColor BlackGrayPostscriptColor();
// Colour space, resource id and component bytes agree; with withRGB the RGB value too.
bool SamePostscriptColor(const TPostscriptColor& a, const TPostscriptColor& b, bool withRGB);

// A platform font name, carried by every character item and run. Names are interned for the whole
// process, so copies are plain pointer copies and equal texts share one pointer.
class TFontName {
 public:
  TFontName() = default;
  TFontName(UnicodeString AName);  // NOLINT: implicit on purpose
  const UnicodeString& Get() const { return FName ? *FName : Empty(); }
  bool operator==(const TFontName& AOther) const { return FName == AOther.FName; }

 private:
  static const UnicodeString& Empty();
  const UnicodeString* FName = nullptr;
};

// One shared "Arial", the name of runs without a font of their own.
const TFontName& ArialFontName();

// A font item given as it is or made when first asked for: making the default font item looks the
// installed fonts up, which costs more than a page without text. Copies share what was made.
class TDeferredFontItem {
 public:
  using TMaker = std::function<std::shared_ptr<IFontItem>()>;
  TDeferredFontItem() = default;
  TDeferredFontItem(std::nullptr_t) {}                                               // NOLINT: implicit on purpose
  TDeferredFontItem(std::shared_ptr<IFontItem> AItem) : FItem(std::move(AItem)) {}  // NOLINT: implicit on purpose
  explicit TDeferredFontItem(TMaker AMaker);
  bool IsSet() const { return FItem || FMade; }
  const std::shared_ptr<IFontItem>& Get() const;

 private:
  struct TMade {
    TMaker Maker;
    std::shared_ptr<IFontItem> Item;
  };
  std::shared_ptr<IFontItem> FItem;
  std::shared_ptr<TMade> FMade;
};

class TPdfTextAttributes : public TRecycled<TPdfTextAttributes> {
 public:
  TPdfTextAttributes() { Clear(); }
  void Clear();
  // An absent source clears.
  void Assign(const TPdfTextAttributes* ATextAttributes);
  bool HasEqualProperties(const TPdfTextAttributes& ATextAttributes) const;

  double FUnderlineOffset = 0;
  double FUnderlineWidth = 0;
  TPostscriptColor FUnderlineColor;
  bool FUnderlineIsWave = false;
  double FStrikeOutOffset = 0;
  double FStrikeOutWidth = 0;
  TPostscriptColor FHighLightColor;
  TCustomGraphic* FAnnotation = nullptr;  // not owned
  TGraphicAnnotationType FAnnotationType = TGraphicAnnotationType::gatUnknown;
};

// Points: a run's baseline offset from its line beyond which exports raise or lower it (superscripts,
// subscripts); smaller offsets are the jitter of one line's glyphs.
constexpr double kShownBaseLineOffset = 0.5;

// Ems: the widest gap between the words of a phrase; a wider one, as between two columns or the cells of a
// table row, parts the pieces of a line that exports place apart.
constexpr double kPhraseWordGap = 2.0 / 3.0;

class TPdfTextRunProperties : public TRecycled<TPdfTextRunProperties> {
 public:
  TPdfTextRunProperties();
  void Assign(const TPdfTextRunProperties& ARunProperties);
  // Range, character spacing and FIsExtStateEminent are not compared, nor the colours' RGB values.
  bool HasEqualProperties(const TPdfTextRunProperties& ARunProperties) const;

  int32_t GetLength() const { return FLastChar - FFirstChar + 1; }
  double GetSpaceCharWidth() const { return FFontItem ? FFontItem->GetSpaceCharWidth() : 0; }
  int32_t GetFontID() const { return FFontItem ? FFontItem->GetFontID() : -1; }
  double GetWordSpacing() const { return FIsWordSpacing ? FCharacterSpacing : 0; }

  int32_t FFirstChar = -1;
  int32_t FLastChar = -1;  // inclusive
  float FCharacterSpacing = 0;  // the gap after each character; for a word-spacing run the word spacing
  bool FIsWordSpacing = false;
  TFontName FWinFontname = ArialFontName();
  std::shared_ptr<IFontItem> FFontItem;
  float FFontsize = 12.0f;
  TFontStyles FFontStyles;
  TPostscriptColor FColor;
  TPostscriptColor FOutlineColor;
  float FOutlineWidth = 1.0f;
  int32_t FRenderMode = 0;
  float FHorizScaling = 1.0f;
  TPdfTextAttributes FAttributes;
  TPdfTextAttributeEnds FAttributeEnds;
  double FBaseLineOffset = 0;  // positive: lower
  int32_t FExtendedStateId = -1;
  bool FIsExtStateEminent = false;
  TMarkedContent* FMarkedContent = nullptr;
};

// Runs in text order, not overlapping, covering the text from its first character.
class TPdfTextRunPropertiesList : public TRecycled<TPdfTextRunPropertiesList> {
 public:
  TPdfTextRunPropertiesList() = default;
  TPdfTextRunPropertiesList(const TPdfTextRunPropertiesList&) = delete;
  TPdfTextRunPropertiesList& operator=(const TPdfTextRunPropertiesList&) = delete;

  void Clear() { FRunList.clear(); }
  void Reserve(int32_t ACount) { FRunList.reserve(static_cast<size_t>(ACount)); }
  void Assign(const TPdfTextRunPropertiesList& ARunPropertiesList);
  void Swap(TPdfTextRunPropertiesList& AOther) { FRunList.swap(AOther.FRunList); }
  int32_t GetCount() const { return static_cast<int32_t>(FRunList.size()); }
  TPdfTextRunProperties* GetItem(int32_t Index) const;  // raises std::out_of_range
  TPdfTextRunProperties* GetList(int32_t Index) const { return FRunList[static_cast<size_t>(Index)].get(); }

  void Delete(int32_t Index) { FRunList.erase(FRunList.begin() + Index); }
  void AddRunProperties(int32_t AFirstChar, int32_t ALastChar, std::unique_ptr<TPdfTextRunProperties> ARunProperties);
  // Nothing for an empty list.
  TPdfTextRunProperties* AppendSpaceRun(double WordSpacing, const TDeferredFontItem& ASpaceCharFont);
  // The runs of a following character group, CharSpacing being the gap before it.
  void AppendChar(const TPdfTextRunPropertiesList& RunPropertiesList, double CharSpacing);
  // The same for a group of ALength characters formatted as the last run, which must exist.
  void ExtendLast(int32_t ALength, double CharSpacing) { SpacedLast(CharSpacing)->FLastChar += ALength; }
  // ExtendLast where it changes only the last run's range and gap; where it would split the last
  // character off the last run, false, and nothing changes. Inline: most characters join a run of
  // their gap.
  [[gnu::always_inline]] bool TryExtendLast(int32_t ALength, double CharSpacing) {
    TPdfTextRunProperties* last = Last();
    const float gap = RunCharSpacing(CharSpacing);
    if (last->GetLength() == 1)
      last->FCharacterSpacing = gap;
    else if (std::fabs(last->FCharacterSpacing - gap) > 1e-4)
      return false;
    last->FLastChar += ALength;
    return true;
  }
  // The runs of a following word; true when a space run was put between.
  bool AppendWord(const TPdfTextRunPropertiesList& RunPropertiesList, double WordSpacing,
                  const TDeferredFontItem& ASpaceCharFont);
  void Append(const TPdfTextRunPropertiesList& RunPropertiesList, TTextMerge MergeType, double Diff,
              const TDeferredFontItem& ASpaceCharFont);

 private:
  TPdfTextRunProperties* Last() const { return FRunList.back().get(); }
  // ExtendLast with this gap would split the last character off the last run.
  bool ExtendSplitsLast(double CharSpacing) const {
    const TPdfTextRunProperties* last = Last();
    return last->GetLength() > 1 && std::fabs(last->FCharacterSpacing - RunCharSpacing(CharSpacing)) > 1e-4;
  }
  // The last run, its last character split off when the gap after it becomes another. Inline: most
  // characters join a run of their gap.
  TPdfTextRunProperties* SpacedLast(double CharSpacing) {
    TPdfTextRunProperties* last = ExtendSplitsLast(CharSpacing) ? SplitLast() : Last();
    if (last->GetLength() == 1) last->FCharacterSpacing = RunCharSpacing(CharSpacing);
    return last;
  }
  static float RunCharSpacing(double CharSpacing) {
    return std::fabs(CharSpacing) < 1e-4 ? 0.0f : static_cast<float>(CharSpacing);
  }
  // The last character of the last run as a run of its own; the new last run.
  TPdfTextRunProperties* SplitLast();
  // A copy of run placed first..first + its length - 1.
  TPdfTextRunProperties* AppendCopy(const TPdfTextRunProperties& run, int32_t first);

  std::vector<std::unique_ptr<TPdfTextRunProperties>> FRunList;
};

}  // namespace vl
