// Word and phrase building of the text list.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include "Graphic.TextList.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr bool IsWordKind(TTextMerge merge) {
  return merge == TTextMerge::tmWordToWords || merge == TTextMerge::tmWordToWordsRotated;
}

constexpr bool IsRotatedKind(TTextMerge merge) {
  return merge == TTextMerge::tmCharsToWordRotated || merge == TTextMerge::tmWordToWordsRotated;
}

TTextMerge RotatedVariant(TTextMerge merge) {
  return merge == TTextMerge::tmCharsToWord ? TTextMerge::tmCharsToWordRotated : TTextMerge::tmWordToWordsRotated;
}

const char16_t* MergeStatusText(TTextMerge merge) {
  switch (merge) {
    case TTextMerge::tmCharsToWord: return TextToTranslate(u"Buchstaben zusammenfassen...");
    case TTextMerge::tmCharsToWordRotated: return TextToTranslate(u"Gedrehte Buchstaben zusammenfassen...");
    case TTextMerge::tmWordToWords: return TextToTranslate(u"Erzeuge S\u00e4tze...");
    default: return TextToTranslate(u"Erzeuge S\u00e4tze (gedrehte Texte)...");
  }
}

constexpr size_t kWordCapacity = 31;
constexpr size_t kPhraseCapacity = 64;
// An item that gets a second run mostly gets more: a phrase gets two for each word joined, its own
// and the space before it.
constexpr int32_t kRunsAtOnce = 16;

int32_t WordLineIdOf(const TPdfText* item) { return item->FRotationInfo ? item->FRotationInfo->FLineID : -1; }

// Mirrored glyphs are shown leftwards along their line and read in that order.
bool IsMirrored(const TPdfText* item) { return item->FTransformParams.GetFlipX(); }

// A mirrored item grows leftwards: it starts where the item joined onto it starts.
void StartMirroredAt(TPdfText& AItem, const TPdfText& AJoined, bool rotated) {
  AItem.FBounds.Left = AJoined.FBounds.Left;
  AItem.FBaseLine.X = AJoined.FBaseLine.X;
  if (rotated) {
    AItem.FBounds.Top = AJoined.FBounds.Top;
    AItem.FBaseLine.Y = AJoined.FBaseLine.Y;
  }
  if (AItem.FRotationInfo && AJoined.FRotationInfo)
    AItem.FRotationInfo->FUnrotatedLeft = AJoined.FRotationInfo->FUnrotatedLeft;
}

const TPdfTextAttributes& AttributesOf(const TPdfText& item) {
  static const TPdfTextAttributes none;
  return item.FAttributes ? *item.FAttributes : none;
}

// Colours of the same bytes, as the texts of one run have, are alike without comparing their parts.
[[gnu::always_inline]] inline bool SameRunColor(const TPostscriptColor& a, const TPostscriptColor& b) {
  return font_state::SameBits(a, b) || SamePostscriptColor(a, b, false);
}

// The runs filled from a and from b would have equal properties.
[[gnu::always_inline]] inline bool SameRunFormatting(const TPdfText& a, const TPdfText& b) {
  const TPdfFontInfo& fa = a.FFontInfo;
  const TPdfFontInfo& fb = b.FFontInfo;
  return fa.FFont == fb.FFont && a.FMarkedContent == b.FMarkedContent && a.FTextRender == b.FTextRender &&
         a.FExtendedGraphicStateID == b.FExtendedGraphicStateID && fa.FFontStyles == fb.FFontStyles &&
         a.FAttributeEnds == b.FAttributeEnds && a.FHorizScaling == b.FHorizScaling &&
         fa.FOutlineWidth == fb.FOutlineWidth && a.FBaseLineOffset == b.FBaseLineOffset &&
         std::fabs(static_cast<float>(a.FFontSize) - static_cast<float>(b.FFontSize)) <= 1e-4 &&
         SameRunColor(fa.FColor, fb.FColor) && SameRunColor(fa.FOutlineColor, fb.FOutlineColor) &&
         fa.FWinFontname == fb.FWinFontname &&
         ((!a.FAttributes && !b.FAttributes) || AttributesOf(a).HasEqualProperties(AttributesOf(b)));
}

// The runs of an item as the items joined onto it bring theirs. A character item without runs of its
// own, formatted as the last run, only lengthens that run: its run is neither filled nor compared.
// While the owner's own formatting is the only run, that run holds just its range and gap: most words
// end so, and then the owner only takes the gap.
template <TTextMerge Merge>
class TJoinedRuns {
 public:
  explicit TJoinedRuns(const TDeferredFontItem& ASpaceCharFont) : FSpaceCharFont(ASpaceCharFont) {}

  void Start(TPdfText& AOwner) {
    FOwner = &AOwner;
    FLastSource = AOwner.FRunProperties ? nullptr : &AOwner;
    FUnfilled = FLastSource && !kWords;
    if (FUnfilled)
      StartUnfilled(AOwner);
    else
      Fill(AOwner);
  }

  // Inline for the character that only lengthens the last run, as most do.
  [[gnu::always_inline]] void Join(TPdfText& AItem, double Diff) {
    if (IsPlain(AItem) && SameRunFormatting(*FLastSource, AItem)) {
      const auto length = static_cast<int32_t>(AItem.FText.size());
      if (!FRuns.TryExtendLast(length, Diff)) ExtendSplitting(length, Diff);
      return;
    }
    AppendRuns(AItem, Diff);
  }

  // A single run stays here to be filled again for the next item.
  void Finish(TPdfText& AOwner) {
    if (FUnfilled)
      TakeGap(AOwner);
    else if (FRuns.GetCount() == 1)
      AOwner.SetRunPropertiesList(FRuns);
    else
      AOwner.TakeRunPropertiesList(FRuns);
  }

 private:
  static constexpr bool kWords = IsWordKind(Merge);

  bool IsPlain(const TPdfText& AItem) const { return !kWords && FLastSource && !AItem.FRunProperties; }

  // The rare cases, kept out of the joining loop.
  [[gnu::noinline]] void ExtendSplitting(int32_t ALength, double Diff) {
    if (FUnfilled) FillUnfilled();
    FRuns.ExtendLast(ALength, Diff);
  }

  [[gnu::noinline]] void AppendRuns(TPdfText& AItem, double Diff) {
    const bool plain = IsPlain(AItem);
    if (FUnfilled) FillUnfilled();
    FRuns.Append(AItem.RunPropertiesListOrFill(FScratch), Merge, Diff, FSpaceCharFont);
    FLastSource = plain ? &AItem : nullptr;  // its run was added: another formatting than the last
  }

  void Fill(TPdfText& AOwner) {
    FRuns.Reserve(kRunsAtOnce);  // a list taken by the last item left none
    const TPdfTextRunPropertiesList& own = AOwner.RunPropertiesListOrFill(FRuns);
    if (&own != &FRuns) FRuns.Assign(own);
  }

  void StartUnfilled(const TPdfText& AOwner) {
    if (FRuns.GetCount() != 1) {
      FRuns.Clear();
      FRuns.AddRunProperties(0, 0, std::make_unique<TPdfTextRunProperties>());
    }
    TPdfTextRunProperties& run = *FRuns.GetList(0);
    run.FFirstChar = 0;
    run.FLastChar = static_cast<int32_t>(AOwner.FText.size()) - 1;
    run.FCharacterSpacing = static_cast<float>(AOwner.FCharSpacing);
  }

  // The owner's formatting filled in at last, under the range and gap the run has come to.
  [[gnu::noinline]] void FillUnfilled() {
    const TPdfTextRunProperties& run = *FRuns.GetList(0);
    const int32_t lastChar = run.FLastChar;
    const float gap = run.FCharacterSpacing;
    Fill(*FOwner);
    TPdfTextRunProperties& filled = *FRuns.GetList(0);
    filled.FLastChar = lastChar;
    filled.FCharacterSpacing = gap;
    FUnfilled = false;
  }

  // What its own run, filled, would give the owner: the gap. Its decorations stay; an owner without
  // any reads as one with cleared decorations, so it is given none to hold.
  void TakeGap(TPdfText& AOwner) const { AOwner.FCharSpacing = FRuns.GetList(0)->FCharacterSpacing; }

  const TDeferredFontItem& FSpaceCharFont;
  TPdfTextRunPropertiesList FRuns;
  TPdfTextRunPropertiesList FScratch;
  TPdfText* FOwner = nullptr;
  const TPdfText* FLastSource = nullptr;  // the item whose filled run the last run equals
  bool FUnfilled = false;                 // the one run holds only the owner's range and gap
};

}  // namespace

// A mirrored line reads from its right edge leftwards: that edge, which joining keeps, counts as
// its start, as the left edge does on an unmirrored line.
double TPdfTextList::ReadingPosition(const TPdfText* item, bool rotated, bool mirrored) {
  const double left = PositionOf(item, rotated);
  return mirrored ? -(left + item->FRealWidth) : left;
}

template <TTextMerge Merge>
[[gnu::always_inline]] inline void TPdfTextList::MergeItems(TPdfText* c, TPdfText* x, double Diff) {
  double d = Diff;
  if (IsRotatedKind(Merge) && x->FRotationInfo) d = Diff * std::cos(x->FRotationInfo->FAngle * std::numbers::pi / 180.0);
  if constexpr (IsWordKind(Merge)) {
    // A phrase grows word by word: room for a line at once spares the reallocations between.
    c->FText.reserve(std::max(c->FText.size() + 1 + x->FText.size(), kPhraseCapacity));
    c->FText += u' ';
    ++c->FWordCount;
  }
  if (x->FText.size() == 1) {
    // A character at a time, as most joins bring: a word that outgrows the item's own room gets
    // room for a long word at once.
    if (c->FText.size() == c->FText.capacity()) c->FText.reserve(std::max(2 * c->FText.size(), kWordCapacity));
    c->FText.push_back(x->FText[0]);
  } else {
    c->FText += x->FText;
  }
  if (IsMirrored(c)) StartMirroredAt(*c, *x, IsRotatedKind(Merge));
  c->FBounds.Width += d + x->FBounds.Width;
  c->FRealWidth += Diff + x->FRealWidth;
  const int32_t zMin = std::min(c->GetZOrder(), x->GetZOrder());
  const int32_t zMax = std::max(c->GetMaxZOrder(), x->GetMaxZOrder());
  c->FZOrder = zMin;
  c->FMaxZOrder = zMax;
}

template <TTextMerge Merge>
[[gnu::always_inline]] inline bool TPdfTextList::CanMergeItems(TPdfText* Cur, TPdfText* Next, double Diff) {
  if (FMirroredOnly && !IsMirrored(Cur)) return false;
  if (FConcatEqualFont && !Cur->FFontInfo.IsEqual(&Next->FFontInfo)) return false;
  if constexpr (!IsRotatedKind(Merge)) {
    if (FUseCharSpacing && std::fabs(Cur->FCharSpacing - Next->FCharSpacing) > 0.01) return false;
    if (std::fabs(Cur->FBounds.Top - Next->FBounds.Top) > 3.0 ||
        std::fabs(Cur->FBounds.Height - Next->FBounds.Height) > 3.0)
      return false;
  } else if (std::fabs(Cur->FFontSize - Next->FFontSize) > 2.0) {
    return false;
  }
  // The gap refuses most pairs and costs less than the test of their drawing state.
  bool answer = false;
  if constexpr (!IsWordKind(Merge)) {
    const double lim = 0.13 * Cur->FHorizScaling * Cur->FFontSize;
    answer = Diff >= 0 ? Diff < lim : (std::fabs(Diff) < 0.3 * Cur->FRealWidth || std::fabs(Diff) < 2 * lim);
    if ((!answer && !Cur->FIsLineStart) || !CanMergeTextsToText(Cur, Next)) return false;
    if (answer && (SpaceGlyphBetween(*Cur, *Next, Diff) || RepositionedOver(*Cur, *Next, Diff))) answer = false;
    if (Cur->FIsLineStart) {
      TBulletType b = Cur->ComputeBulletType();
      const char16_t first = Next->FText.empty() ? 0 : Next->FText[0];
      if (b == TBulletType::btNumbered && answer) {
        if (first >= 0x0041 && first <= 0x007A) answer = false;
      } else if (b == TBulletType::btNumbered && first >= u'0' && first <= u'9' && Diff > 0 &&
                 Diff < Cur->FBounds.Height / 3 && Cur->FFontInfo.IsEqual(&Next->FFontInfo)) {
        b = TBulletType::btNone;
      }
      if (!answer && b != TBulletType::btNone) Cur->FBulletType = b;
    }
  } else {
    if (Diff <= Cur->FFontInfo.FMinSpaceWidth) return false;
    const double h3 = Cur->FBounds.Height / 3;
    answer = Diff < h3 || (Diff < 2 * h3 && !(Cur->FIsLineStart && IsIntegerText(Cur->FText)));
    if (!answer || !CanMergeTextsToText(Cur, Next)) return false;
  }
  if (answer && FOnMergeItems) FOnMergeItems(this, Cur, Next, answer);
  return answer;
}

void TPdfTextList::ConcatTexts(TTextMerge MergeType, bool RotatedOnly) {
  if (GetCount() < 2 || FProgress->GetAborted()) return;
  int32_t k = SortRotated_Unrotated();
  if (!RotatedOnly && k != -1 && !(MergeType == TTextMerge::tmWordToWords && FUseCharSpacing && !FMirroredOnly)) {
    SortListSection(0, k, 0, 0);
    FConcatMerge = MergeType;
    const int32_t before = GetCount();
    ConcatItemsZOrder(0, k);
    k += GetCount() - before;
  }
  const bool rotatedSection = k == -1 || GetCount() - k > 2;
  if (rotatedSection) {
    SortListSection(k + 1, GetCount() - 1, 0, 0);
    FConcatMerge = RotatedVariant(MergeType);
    ConcatItemsZOrder(k + 1, GetCount() - 1);
  }
  OwnBorrowedItems();  // the offset passes may write any item
  if (rotatedSection && MergeType == TTextMerge::tmCharsToWord) ConcatRotatedItemBaselineOffset(k + 1, GetCount() - 1);
  if (FOnMergeBaselineOffsetItems && MergeType == TTextMerge::tmCharsToWord && !RotatedOnly && k != -1) {
    SortListSection(0, k, 0.01, 1);
    ConcatItemBaselineOffset(0, k);
  }
  if (MergeType == TTextMerge::tmCharsToWord) ConcatMirroredWords(RotatedOnly);
}

// Mirrored words read leftwards, against the order the texts of a line are laid out and read in: the
// words of a mirrored line become one text at once, read in the order they are shown in.
void TPdfTextList::ConcatMirroredWords(bool RotatedOnly) {
  const auto mirrored = [](TCustomGraphic* item) { return IsMirrored(static_cast<TPdfText*>(item)); };
  if (std::none_of(FList.begin(), FList.end(), mirrored)) return;
  FMirroredOnly = true;
  ConcatTexts(TTextMerge::tmWordToWords, RotatedOnly);
  FMirroredOnly = false;
}

void TPdfTextList::ConcatItemsZOrder(int32_t First, int32_t Last) {
  switch (FConcatMerge) {
    case TTextMerge::tmCharsToWord: return ConcatItemsZOrderOf<TTextMerge::tmCharsToWord>(First, Last);
    case TTextMerge::tmCharsToWordRotated: return ConcatItemsZOrderOf<TTextMerge::tmCharsToWordRotated>(First, Last);
    case TTextMerge::tmWordToWords: return ConcatItemsZOrderOf<TTextMerge::tmWordToWords>(First, Last);
    case TTextMerge::tmWordToWordsRotated: return ConcatItemsZOrderOf<TTextMerge::tmWordToWordsRotated>(First, Last);
  }
}

template <TTextMerge Merge>
void TPdfTextList::ConcatItemsZOrderOf(int32_t First, int32_t Last) {
  if (First < 0 || First >= Last || Last > GetCount() - 1 || !FProgress->RaiseProgressDetailEvent(0)) return;
  FProgress->RaiseStatusDetailEvent(MergeStatusText(Merge));
  constexpr bool rotated = IsRotatedKind(Merge), words = IsWordKind(Merge);
  int32_t i = First, e = Last, resume = -1, lastPercent = 0;
  std::optional<TGraphicListGapView> items(std::in_place, *this);
  const auto text = [&items](int32_t index) { return static_cast<TPdfText*>(items->GetList(index)); };
  TJoinedRuns<Merge> runs(FDefaultFontItem);
  while (i < e) {
    if (!ReportChangedProgress(i - First, Last - First, lastPercent)) break;
    TPdfText* c = text(i);
    if (c->GetBulletType() != TBulletType::btNone) {
      ++i;
      continue;
    }
    int32_t merged = 0, back = 0, k = i + 1;
    bool joinedCopies = false;
    double leftmost = 2147483647.0;
    const bool mirrored = IsMirrored(c);
    const double position = ReadingPosition(c, rotated, mirrored);
    while (k <= e) {
      TPdfText* x = text(k);
      const bool otherLine = rotated ? WordLineIdOf(x) != WordLineIdOf(c)
                                     : std::fabs(x->FBaseLine.Y - c->FBaseLine.Y) > 0.01;
      if (otherLine) break;
      const double dx = ReadingPosition(x, rotated, mirrored) - position;
      if (dx >= 0) {
        const double diff = dx - c->FRealWidth;
        const bool drawnNext = x->GetZOrder() == int64_t{c->GetMaxZOrder()} + 1;
        // The first join is asked apart: the ones after it need no copy and no start.
        if (merged == 0) {
          if (back > 0 || !drawnNext) break;
          c = OwnText(*items, i);  // CanMergeItems may write it
          if (!CanMergeItems<Merge>(c, x, diff)) break;
          runs.Start(*c);
        } else if (!drawnNext || !CanMergeItems<Merge>(c, x, diff)) {
          break;
        }
        runs.Join(*x, diff);
        MergeItems<Merge>(c, x, diff);
        joinedCopies |= x->FBorrowerCopy;
        ++merged;
        ++k;
      } else if (merged == 0 && (back == 0 || dx <= leftmost)) {
        leftmost = dx;
        ++back;
        ++k;
      } else {
        resume = i;
        back = 0;
        break;
      }
    }
    if (merged > 0) {
      DeleteTextRange(*items, i + 1, merged, joinedCopies);
      e -= merged;
      runs.Finish(*c);
      c->CalcDimRect();
      if (resume != -1 && words) {
        i = resume;
        resume = -1;
        continue;
      }
    } else if (back > 0) {
      const int32_t m = ConcatItemsZOrderReverse<Merge>(*items, i, i + back);
      i = i + back - m;
      e -= m;
      if (m == back) i = std::max(First, i - 2);
    }
    ++i;
  }
  items.reset();
  if (!words)
    for (int32_t j = First; j < e; ++j)
      if (GetText(j)->GetBulletType() == TBulletType::btLowerLetter &&
          GetText(j + 1)->ComputeBulletType() != TBulletType::btNone) {
        TPdfText* item = Own(GetText(j));
        FList[static_cast<size_t>(j)] = item;
        item->FBulletType = TBulletType::btNone;
      }
  FinishProgress();
}

template <TTextMerge Merge>
int32_t TPdfTextList::ConcatItemsZOrderReverse(TGraphicListGapView& AItems, int32_t First, int32_t Last) {
  if (First < 0 || First >= Last || Last > AItems.GetCount() - 1) return 0;
  constexpr bool rotated = IsRotatedKind(Merge);
  const auto text = [&AItems](int32_t index) { return static_cast<TPdfText*>(AItems.GetList(index)); };
  int32_t total = 0, p = Last;
  TJoinedRuns<Merge> runs(FDefaultFontItem);
  while (First < p && !FProgress->GetAborted()) {
    TPdfText* c = text(p);
    int32_t k = p - 1, joined = 0;
    bool joinedCopies = false;
    const bool mirrored = IsMirrored(c);
    const double position = ReadingPosition(c, rotated, mirrored);
    while (k >= First) {
      TPdfText* x = text(k);
      const double diff = ReadingPosition(x, rotated, mirrored) - position - c->FRealWidth;
      if (c->GetZOrder() != int64_t{x->GetMaxZOrder()} + 1) break;
      if (joined == 0) c = OwnText(AItems, p);  // CanMergeItems may write it
      if (!CanMergeItems<Merge>(c, x, diff)) break;
      if (joined == 0) runs.Start(*c);
      runs.Join(*x, diff);
      MergeItems<Merge>(c, x, diff);
      joinedCopies |= x->FBorrowerCopy;
      ++joined;
      --k;
    }
    if (joined > 0) {
      DeleteTextRange(AItems, p - joined, joined, joinedCopies);
      runs.Finish(*c);
      c->CalcDimRect();
      total += joined;
    }
    p = k;
  }
  return total;
}

}  // namespace vl
