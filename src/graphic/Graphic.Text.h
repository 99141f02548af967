#pragma once
// Text items of the page model: the device's text state, the font description an item owns, its
// rotation info, its box under rotation, bullet and numbering recognition, and the tests that
// decide whether two items may be joined.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "graphic/Graphic.Elements.h"
#include "graphic/Graphic.TextRuns.h"
#include "pdf/core/PDF.FontInterface.h"
#include "platform/Recycler.h"
#include "raster/TransformParams.h"

namespace vl {

class TPdfText;

// The page rotation of the text list being processed on this thread; the box, the rotation info
// and the sorts of the text list add it to the text rotation.
int32_t GetCurrentPageRotation();
void SetCurrentPageRotation(int32_t Value);

// value brought into [0, 360); inline for the angles already in range, nearly all of them.
double NormalizeAngleOutOfRange(double value);
inline double NormalizeAngle(double value) {
  return value >= 0 && value < 360.0 ? value : NormalizeAngleOutOfRange(value);
}

// The comparisons of text states that the font info cache and the word merging make for every character.
namespace font_state {

// One owner, the font alive or not.
inline bool SameOwner(const std::weak_ptr<IFontItem>& A, const std::shared_ptr<IFontItem>& B) {
  return !A.owner_before(B) && !B.owner_before(A);
}

inline bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Packed: its bytes are its fields. Compared in words, as a call to memcmp would cost more.
inline bool SameBits(const TPostscriptColor& a, const TPostscriptColor& b) {
  static_assert(sizeof a == 2 * sizeof(uint64_t) + sizeof(uint16_t));
  uint64_t a0, a1, b0, b1;
  uint16_t a2, b2;
  const auto* pa = reinterpret_cast<const char*>(&a);
  const auto* pb = reinterpret_cast<const char*>(&b);
  std::memcpy(&a0, pa, 8);
  std::memcpy(&b0, pb, 8);
  std::memcpy(&a1, pa + 8, 8);
  std::memcpy(&b1, pb + 8, 8);
  std::memcpy(&a2, pa + 16, 2);
  std::memcpy(&b2, pb + 16, 2);
  return ((a0 ^ b0) | (a1 ^ b1) | static_cast<uint64_t>(a2 ^ b2)) == 0;
}

}  // namespace font_state

class TTextState {
 public:
  TTextState() { Initialize(); }
  void Initialize();
  void SetFontInfoOptions(bool AUseOrgFontName, const UnicodeString& ADefaultFontName);
  bool GetUseOrginalFontName() const { return FUseOrginalFontName; }
  const UnicodeString& GetDefaultFont() const { return FDefaultFont; }
  // FFont, asking the font for its platform name only while it is unnamed or not among the last
  // named fonts: a font keeps its platform name once it has one. True when the name is known.
  bool SetFont(const std::shared_ptr<IFontItem>& AFont);
  // The platform name of FFont as SetFont found it; nil when FFont was set otherwise or is unnamed.
  const TFontName* KnownWinFontName() const {
    if (!FFont || FFontName >= FNamedFonts.size() || !font_state::SameOwner(FNamedFonts[FFontName].Font, FFont))
      return nullptr;
    return &FNamedFonts[FFontName].Name;
  }

  std::shared_ptr<IFontItem> FFont;
  TPostscriptColor FFontColor;
  TPostscriptColor FFontOutlineColor;
  double FOutlineWidth = 1.0;
  double FFillOpacity = 1.0;
  double FStrokeOpacity = 1.0;
  double FHorizScaling = 1.0;
  double FWordSpacing = 0;
  int32_t FTextRender = 0;
  int32_t FExtStateId = -1;
  bool FIsExtStateEminent = false;
  int32_t FSoftmaskResourceID = -1;

 private:
  bool FUseOrginalFontName = true;
  UnicodeString FDefaultFont = u"Helvetica";
  struct TNamedFont {
    std::weak_ptr<IFontItem> Font;
    TFontName Name;
  };
  static constexpr size_t kNamedFonts = 16;
  std::vector<TNamedFont> FNamedFonts;  // the latest last
  size_t FFontName = 0;                 // FFont's entry
};

class TPdfFontInfo {
 public:
  TPdfFontInfo() = default;
  // AFontless's values with AFont, which is counted once.
  TPdfFontInfo(const TPdfFontInfo& AFontless, const std::shared_ptr<IFontItem>& AFont)
      : FFont(AFont),
        FWinFontname(AFontless.FWinFontname),
        FColor(AFontless.FColor),
        FOutlineColor(AFontless.FOutlineColor),
        FOutlineWidth(AFontless.FOutlineWidth),
        FFillOpacity(AFontless.FFillOpacity),
        FStrokeOpacity(AFontless.FStrokeOpacity),
        FMinSpaceWidth(AFontless.FMinSpaceWidth),
        FMaxSpaceWidth(AFontless.FMaxSpaceWidth),
        FBoldCharDiff(AFontless.FBoldCharDiff),
        FFontStyles(AFontless.FFontStyles),
        FIsFixedPitch(AFontless.FIsFixedPitch),
        FAngle(AFontless.FAngle),
        FUpright(AFontless.FUpright),
        FHorizScaling(AFontless.FHorizScaling),
        FAscentDescentFactor(AFontless.FAscentDescentFactor) {}
  void Assign(const TPdfFontInfo& ASource) { *this = ASource; }
  void Initialize(const TTextState& ATextState, double FontSize, const TPdfTransformParams& TransformParams);
  // AWinFontName, when given, is the font's platform name.
  void UpdateFont(const std::shared_ptr<IFontItem>& AFont, const TFontName* AWinFontName = nullptr);
  // Same font item, fill RGB, angle (within 0.001) and writing; the size is not compared.
  bool IsEqual(const TPdfFontInfo* AFontInfo) const;
  UnicodeString GetFontName() const;
  const UnicodeString& GetWinFontName() const { return FWinFontname.Get(); }
  bool GetIsSubSet() const { return FFont && FFont->GetIsSubset(); }

  // The counted members first, on the lines the item's destruction touches anyway.
  std::shared_ptr<IFontItem> FFont;
  TFontName FWinFontname;
  TPostscriptColor FColor;  // packed: the two colours and the width fill the bytes up to the doubles
  TPostscriptColor FOutlineColor;
  float FOutlineWidth = 0;
  double FFillOpacity = 0;
  double FStrokeOpacity = 0;
  double FMinSpaceWidth = 0;
  double FMaxSpaceWidth = 0;
  double FBoldCharDiff = 0;  // the largest offset of a copy that counts as overprinting for bold
  TFontStyles FFontStyles;
  bool FIsFixedPitch = false;
  double FAngle = 0;
  bool FUpright = false;  // vertical writing: read down at FAngle 270, its glyphs standing upright
  double FHorizScaling = 0;
  double FAscentDescentFactor = 0;
};

// The font info of the last text state asked for, made again only when the state, the size or the
// transform changed, or while the font's platform name is not known. It holds no font alive: its
// font info comes without the font. Inline: asked once for every character.
class TPdfFontInfoCache {
 public:
  const TPdfFontInfo& Get(const TTextState& ATextState, double FontSize, const TPdfTransformParams& TransformParams) {
    const TFontName* name = ATextState.KnownWinFontName();
    if (!name || !Holds(ATextState, FontSize, TransformParams, *name))
      Store(ATextState, FontSize, TransformParams, name != nullptr);
    return FFontInfo;
  }

 private:
  bool Holds(const TTextState& s, double FontSize, const TPdfTransformParams& TransformParams,
             const TFontName& AWinFontName) const {
    using font_state::SameBits;
    return FFontItem == s.FFont.get() && font_state::SameOwner(FFont, s.FFont) && SameBits(FFontSize, FontSize) &&
           SameBits(FRotation, TransformParams.GetRotation()) && SameBits(FScaleX, TransformParams.GetScaleX()) &&
           SameBits(FScaleY, TransformParams.GetScaleY()) && SameBits(FHorizScaling, s.FHorizScaling) &&
           SameBits(FOutlineWidth, s.FOutlineWidth) && SameBits(FFillOpacity, s.FFillOpacity) &&
           SameBits(FStrokeOpacity, s.FStrokeOpacity) && SameBits(FColor, s.FFontColor) &&
           SameBits(FOutlineColor, s.FFontOutlineColor) && FFontInfo.FWinFontname == AWinFontName;
  }
  void Store(const TTextState& ATextState, double FontSize, const TPdfTransformParams& TransformParams, bool AKeep);

  std::weak_ptr<IFontItem> FFont;
  const IFontItem* FFontItem = nullptr;  // nil while nothing is kept
  TPostscriptColor FColor, FOutlineColor;
  // Compared by their bits, signed zeros and NaNs included.
  double FOutlineWidth = 0, FFillOpacity = 0, FStrokeOpacity = 0, FHorizScaling = 0, FFontSize = 0;
  double FRotation = 0, FScaleX = 0, FScaleY = 0;
  TPdfFontInfo FFontInfo;
};

class TPdfTextRotationInfo : public TRecycled<TPdfTextRotationInfo> {
 public:
  TPdfTextRotationInfo() = default;
  explicit TPdfTextRotationInfo(TPdfText& AOwner);
  // Inline, below the text item: made for every character.
  inline TPdfTextRotationInfo(TPdfText& AOwner, int32_t APageRotation);
  void Assign(const TPdfTextRotationInfo& ASource) { *this = ASource; }
  // Only while no line is assigned.
  void SetLineID(int32_t Value) {
    if (FLineID == -1) FLineID = Value;
  }

  int32_t FAngle = 0;   // 0..359
  int64_t FOffset = 0;  // items on one rotated line share angle and offset
  int32_t FLineID = 0;
  float FUnrotatedLeft = 0;  // the left edge along the item's own baseline
  int32_t FZOrder = 0;

 private:
  void PlaceRotated(const TPdfText& AOwner, double ARotation, int32_t APageRotation);
  static int64_t TruncToInt64(double value) {
    constexpr double limit = 9.2e18;
    if (!(value > -limit)) return static_cast<int64_t>(-limit);
    if (value > limit) return static_cast<int64_t>(limit);
    return static_cast<int64_t>(value);
  }
};

enum class TBulletType : uint8_t {
  btNone, btStrictNone, btUnnumbered, btNumbered, btUpperRoman, btLowerRoman, btUpperLetter, btLowerLetter
};

class TPdfText final : public TCustomGraphic, public TRecycled<TPdfText> {
 public:
  TPdfText() { FGraphicType = TGraphicType::gtText; }
  // Inline where a list frees its texts by the thousand.
  [[gnu::always_inline]] ~TPdfText() override = default;
  // As delete AItem. An item that owns neither a text buffer nor runs nor attributes, nearly every
  // character, is given back without its destructor, whose first store, to the item's table pointer,
  // would bring back a line that nothing else here reads.
  [[gnu::always_inline]] static void Free(TPdfText* AItem);
  // A drawn character, with the font info AFontInfos gives for its text state. Inline: the text
  // list makes one for every character.
  [[gnu::always_inline]] TPdfText(TPdfFontInfoCache& AFontInfos, const UnicodeString& AText, const TBounds& Bounds,
                                  const TTextState& ATextState, const TPdfPoint& BaseLine, double FontSize,
                                  double RealWidth, int32_t AZOrder, TMarkedContent* AMarkedContent,
                                  TPdfCustomGroupRegion* AGroupRegion, const TPdfTransformParams& Transformparams);

  TPdfRect GetDimRect() override { return IsZeroRect(FDimRect) ? CalcDimRect() : FDimRect; }
  std::unique_ptr<TCustomGraphic> Clone() override;
  using TCustomGraphic::Assign;
  void Assign(TPdfText& ASource);

  void SetFreeTextAnnotProperties(const UnicodeString& AText, const UnicodeString& AFontName, double ASize,
                                  const TBounds& Bounds);
  TPdfRect CalcDimRect();
  TPdfRect ComputeUnrotatedBoundsBaseline();
  void SetRotationInfo();
  bool IsBulletSymbol();
  TBulletType ComputeBulletType() const;
  TBulletType GetBulletType() const;

  // Runs
  void FillRunProperties(int32_t ACharIndex, TPdfTextRunProperties& ARunProperties);
  void FillRunPropertiesList(TPdfTextRunPropertiesList* RunPropertiesList);
  // The item's own runs, or AScratch filled with its one run.
  const TPdfTextRunPropertiesList& RunPropertiesListOrFill(TPdfTextRunPropertiesList& AScratch);
  void InternalFillRunProperties(TPdfTextRunProperties& ARunProperties);
  // A single run folds into the item.
  void SetRunPropertiesList(const TPdfTextRunPropertiesList& List);
  // The same, taking the runs of List, which is left empty.
  void TakeRunPropertiesList(TPdfTextRunPropertiesList& List);
  void AddAttribute(TAttributeKind AKind, const TPdfRect& ARect, const TPostscriptColor& AColor, bool IsWave,
                    bool IsEnd);
  void AddAnnotationAttribute(TCustomGraphic* AAnnotation, TGraphicAnnotationType AAnnotationType,
                              const TPostscriptColor& AAnnotationColor, const UnicodeString& AAnnotationText);
  void SetMaxFontSize(double AMaxFontSize);
  void SetBaseLineOffset(double Value);
  void AppendSpaceChar(const std::shared_ptr<IFontItem>& ASpaceCharFont);
  bool RemoveText(int32_t ACharIndex, int32_t ATextLength);
  UnicodeString GetAsUnicodeText();

  // In the padding at the end of the base.
  TBulletType FBulletType = TBulletType::btNone;
  bool FIsLineStart = false;
  bool FFollowsSpace = false;  // drawn right after a space glyph that stands before it on its line
  bool FRepositioned = false;  // the first glyph drawn from a text position set anew
  bool FBorrowerCopy = false;  // owned by a text list that borrows the other items it holds
  TPdfTextAttributeEnds FAttributeEnds;
  // The owning members first, next to the base: destroying an item touches few of its lines.
  UnicodeString FText;
  std::unique_ptr<TPdfTextRunPropertiesList> FRunProperties;  // absent while one formatting covers all
  std::unique_ptr<TPdfTextAttributes> FAttributes;
  std::unique_ptr<TPdfTextRotationInfo> FRotationInfo;
  TPdfFontInfo FFontInfo;
  TBounds FBounds;  // Left, Top, Width, Height before rotation
  TPdfPoint FBaseLine;
  double FFontSize = 0;
  double FAnchorPosition = -1.0;
  double FRealWidth = 0;
  double FCharSpacing = 0;
  double FWordSpacing = 0;
  int32_t FWordCount = 0;
  int32_t FTextRender = 0;
  float FHorizScaling = 1.0f;
  int32_t FSoftmaskResourceID = 0;
  double FBaseLineOffset = 0;
  TPdfTransformParams FTransformParams;

 private:
  // Clone's copy, built from the source at once rather than assigned over a default item.
  TPdfText(TPdfText& ASource);
  // The linear part of a complex transform divided by its vertical scale.
  void UnscaleComplexMatrix();
  // The runs, attributes and rotation info the source has, copied into this item's own.
  void CopyOwnedParts(const TPdfText& ASource);
  // Runs the change on a fresh run list and stores it back.
  template <typename Change>
  void ChangeRuns(const Change& change) {
    TPdfTextRunPropertiesList runs;
    FillRunPropertiesList(&runs);
    change(runs);
    SetRunPropertiesList(runs);
  }
};

// What an empty text holds without a buffer of its own.
inline const size_t kLocalTextCapacity = UnicodeString().capacity();

inline void TPdfText::Free(TPdfText* AItem) {
  if (AItem->FRunProperties || AItem->FAttributes || AItem->FText.capacity() > kLocalTextCapacity) {
    delete AItem;
    return;
  }
  // What the destructor would do: besides these two, the item holds plain data only.
  static_assert(std::is_trivially_destructible_v<TPdfTextRotationInfo> && std::is_trivially_destructible_v<TFontName> &&
                std::is_trivially_destructible_v<TPdfTransformParams>);
  AItem->FRotationInfo.reset();
  AItem->FFontInfo.FFont.reset();
  TPdfText::operator delete(AItem, sizeof(TPdfText));
}

TPdfTextRotationInfo::TPdfTextRotationInfo(TPdfText& AOwner, int32_t APageRotation) {
  const double rotation = AOwner.FTransformParams.GetRotation();
  FZOrder = AOwner.GetZOrder();
  FLineID = -1;
  if (rotation == 0 && APageRotation == 0) {  // upright text: the general case with its sines and cosines at 0
    FAngle = 0;
    FOffset = TruncToInt64(AOwner.FBaseLine.Y + 0.0 * AOwner.FBounds.Left);
    FUnrotatedLeft = static_cast<float>(AOwner.FBounds.Left + AOwner.FBaseLine.Y * -0.0);
    return;
  }
  PlaceRotated(AOwner, rotation, APageRotation);
}

inline TPdfText::TPdfText(TPdfFontInfoCache& AFontInfos, const UnicodeString& AText, const TBounds& Bounds,
                          const TTextState& ATextState, const TPdfPoint& BaseLine, double FontSize, double RealWidth,
                          int32_t AZOrder, TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                          const TPdfTransformParams& Transformparams)
    : TCustomGraphic(TGraphicType::gtText, AZOrder, ATextState.FExtStateId, ATextState.FIsExtStateEminent,
                     AMarkedContent, AGroupRegion),
      FText(AText),
      FFontInfo(AFontInfos.Get(ATextState, FontSize, Transformparams), ATextState.FFont),
      FBounds(Bounds),
      FBaseLine(BaseLine),
      FFontSize(FontSize),
      FRealWidth(RealWidth),
      FWordSpacing(ATextState.FWordSpacing),
      FWordCount(1),
      FTextRender(ATextState.FTextRender),
      FHorizScaling(static_cast<float>(FFontInfo.FHorizScaling)),
      FSoftmaskResourceID(ATextState.FSoftmaskResourceID),
      FTransformParams(Transformparams) {
  if (FTransformParams.GetTransformType() == TTransformParamsType::ttComplexTransform &&
      FTransformParams.GetScaleY() != 0) [[unlikely]]
    UnscaleComplexMatrix();
}

bool CanMergeTextsToRegion(const TPdfText* A, const TPdfText* B);
// Also the same link annotation, marked content and render mode.
bool CanMergeTextsToText(const TPdfText* A, const TPdfText* B);
// B, drawn after A and AGap after it, follows a space glyph: the two are separate words however
// narrow the gap is, and also where B is set at a position of its own that overlaps A.
bool SpaceGlyphBetween(TPdfText& A, TPdfText& B, double AGap);
// B, drawn after A from a position set anew, starts back over the last glyphs of A: a word of its own.
bool RepositionedOver(TPdfText& A, TPdfText& B, double AGap);
TBulletType ListFormatFromChar(char16_t C);
// The character a list bullet is written as where its font gives none a reader draws.
inline constexpr char16_t kBulletCharacter = u'\u2022';
inline bool IsPrivateUseCharacter(char16_t C) { return C >= 0xE000 && C <= 0xF8FF; }
// An optional sign followed by decimal digits.
bool IsIntegerText(const UnicodeString& text);
// The text that a font's display codes stand for, the glyphs kept in drawing order.
UnicodeString CodesToUnicodeText(IFontItem& AFont, const UnicodeString& ACodes);
// As CodesToUnicodeText, but a glyph without a character keeps the code that a program written for
// its font draws, where the export carries that program.
UnicodeString CodesToDrawnText(IFontItem& AFont, const UnicodeString& ACodes);
// The letters of a run's codes; a gap between words keeps its blanks, a run without a font its codes.
UnicodeString RunCodesToUnicodeText(const TPdfTextRunProperties& ARun, const UnicodeString& ACodes);

}  // namespace vl
