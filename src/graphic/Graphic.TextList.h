#pragma once
// The text list of a page: the device adds every drawn character to it; it splits into an
// unrotated and a rotated section, sorts by angle, baseline and z-order, finds the page's main text
// rotation, cleans the characters (duplicates, bullets, umlauts, white text, character spacing) and
// joins them into words and phrases, superscripts and subscripts included.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphic/Graphic.Text.h"
#include "platform/PdfProgress.h"

namespace vl {

int32_t RoundedPercentOutside(int32_t Index, int32_t Count);
// 100 * Index / Count within 0..100, rounded to the nearest and halves to even, as the progress shows it.
inline int32_t RoundedPercent(int32_t Index, int32_t Count) {
  if (Index < 0 || Index >= Count) return RoundedPercentOutside(Index, Count);
  // In integers: the floating quotient falls on a half only where the exact one does, so both round alike.
  const int64_t twice = 200 * int64_t{Index} + Count, whole = 2 * int64_t{Count};
  const int64_t rounded = twice / whole;
  return static_cast<int32_t>(rounded - (twice % whole == 0 && rounded % 2 != 0));
}

// CJK punctuation and ideographs, kana, Hangul and the full-width forms: the scripts set in columns.
bool IsColumnScript(char16_t c);

class TPdfTextList : public TCustomGraphicList {
 public:
  TPdfTextList();
  ~TPdfTextList() override {
    DropBorrowedItems();
    TPdfTextList::Clear();
  }
  // Every item is a text: freed without asking its type, which would read a line of each.
  void Clear() override;

  std::unique_ptr<TCustomGraphic> Clone() override;
  // A copy that borrows this list's items, unchanged, and copies each only when it first writes it;
  // this list must outlive the borrowing, and a merge handler must not write the items it is shown.
  std::unique_ptr<TPdfTextList> BorrowingClone();
  // Copies the items still borrowed: the list owns all its items again.
  void OwnBorrowedItems();
  // Leaves out the items still borrowed, owning the rest: the way out of a failed pass.
  void DropBorrowedItems();
  void SetPageRotation(int32_t Value) override;
  using TCustomGraphicList::Assign;
  void Assign(TPdfTextList& Source);

  TPdfText* AddText(const UnicodeString& Text, const TTextState& ATextState, const TBounds& Bounds,
                    const TPdfPoint& BaseLine, double FontSize, double RealWidth, int32_t AZOrder,
                    TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                    const TPdfTransformParams& Transformparams);
  TPdfText* GetText(int32_t Index) const { return static_cast<TPdfText*>(GetList(Index)); }

  // Unrotated items first, in their order, then the rotated ones reversed; the index of the last
  // unrotated item, -1 when there is none.
  int32_t SortRotated_Unrotated();
  // Kinds: 0 z-order, 1 baseline then left, 2 angle then line then unrotated left, 3 angle then z-order.
  // True when the section stands in the one arrangement that the order of kind 1 or 2 allows, which
  // no order of its items changes: any sort of it again is the same.
  bool SortListSection(int32_t First, int32_t Last, double AMaxBaseLineDiff, int32_t SortKind);
  // AOnlyArrangement, when given, tells whether each part stands in its one arrangement.
  int32_t SortAngleBaselineLeft(bool SortRotated, double AMaxBaseLineDiff, bool* AOnlyArrangement = nullptr);
  int32_t SortAngleZOrder(bool SortRotated);
  // Makes the rotation infos and line ids once.
  void FillRotationInfo();
  // Glyphs stacked in columns, in the order drawn, become items read down each column.
  void ReadVerticalColumns();
  // 0, or the rotation by which the page is to be turned and drawn again.
  int32_t GetMainTextRotation();
  // Whether the characters at the page angle AAngle form more words than the upright ones: a page is
  // read turned only then.
  bool TurnedWordsPrevail(int32_t AAngle) const;
  void ResetRotationFlags() { FMainTextRotation = 0; }
  void PreserveAttributesZOrderChain(TAttributeKind AAttributeKind, int32_t AZOrder);

  bool ProcessCharList(TListProcesses ListProcesses);
  bool ProcessDuplicates(TListProcesses ListProcesses);
  bool ProcessList(TListProcesses ListProcesses);
  void ConcatRotatedTexts(TListProcesses ListProcesses);

  // Character clean-up.
  // What the duplicates pass leaves known of the items it keeps.
  struct TDuplicatesOutcome {
    // The index of the last unrotated item when the list is left in the one arrangement of the bullet
    // search's order, unchanged since it was sorted.
    std::optional<int32_t> SortedLastUnrotated;
    bool MayHoldAccents = true;  // false: no text starts with a spacing accent or a diaeresis
  };
  TDuplicatesOutcome DiscardDuplicatedText();
  // ASortedLastUnrotated: the list stands sorted for the search already, with that last unrotated item.
  void GetBulletSymbols(std::optional<int32_t> ASortedLastUnrotated = std::nullopt);
  // AMayHoldAccents false: no text starts with a spacing accent or a diaeresis, nothing is to merge.
  void ConvertMutatedVowels(bool AMayHoldAccents = true);
  void WhiteTextsToBlack();
  void CalculateCharSpacing();

  // Words and phrases.
  void ConcatTexts(TTextMerge MergeType, bool RotatedOnly);
  void ConcatItemsZOrder(int32_t First, int32_t Last);

  // Superscripts, subscripts and initials.
  void ConcatItemBaselineOffset(int32_t First, int32_t Last);
  void ConcatRotatedItemBaselineOffset(int32_t First, int32_t Last);
  bool IsOffsetPositionToBaselineText(TPdfText* A, TPdfText* B, bool NoLeftNeighbour, double Gap);
  bool IsInitiale(TPdfText* A, TPdfText* B);
  void MergeOffsetItems(TPdfText* A, TPdfText* B, TPdfText* C, TPdfTextRunPropertiesList& BRuns,
                        TPdfTextRunPropertiesList& TargetRuns, TPdfText* Target);

  // The font of texts drawn without one and of inserted spaces.
  const std::shared_ptr<IFontItem>& GetDefaultFontItem() const { return FDefaultFontItem.Get(); }
  bool HasDefaultFontItem() const { return FDefaultFontItem.IsSet(); }
  void SetDefaultFontItem(TDeferredFontItem Value) { FDefaultFontItem = std::move(Value); }
  bool GetUseCharSpacing() const { return FUseCharSpacing; }
  void SetUseCharSpacing(bool Value) { FUseCharSpacing = Value; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }
  void SetOnMergeBaselineOffsetItems(TMergeItemsEvent Value) { FOnMergeBaselineOffsetItems = std::move(Value); }
  void SetConcatEqualFont(bool Value) { FConcatEqualFont = Value; }
  int32_t GetMainTextRotationValue() const { return FMainTextRotation; }

 private:
  // The joining, made for each kind of merge: its loops ask about the kind for every character.
  template <TTextMerge Merge>
  void ConcatItemsZOrderOf(int32_t First, int32_t Last);
  template <TTextMerge Merge>
  int32_t ConcatItemsZOrderReverse(TGraphicListGapView& AItems, int32_t First, int32_t Last);
  template <TTextMerge Merge>
  bool CanMergeItems(TPdfText* Cur, TPdfText* Next, double Diff);
  template <TTextMerge Merge>
  void MergeItems(TPdfText* Cur, TPdfText* Next, double Diff);
  // Left edge along the baseline: the bounds in the unrotated section, the rotation info in the rotated one.
  static double PositionOf(const TPdfText* item, bool rotated);
  static double ReadingPosition(const TPdfText* item, bool rotated, bool mirrored);
  void ConcatMirroredWords(bool RotatedOnly);
  // A percentage of index against count; false once an abort was requested.
  bool ReportProgress(int32_t Index, int32_t Count);
  // The same, reported only when the percentage changed since lastPercent; the abort is asked then
  // too, as often as the progress shows. Inline: the passes ask for every word.
  bool ReportChangedProgress(int32_t Index, int32_t Count, int32_t& lastPercent) {
    const int32_t rounded = RoundedPercent(Index, Count);
    if (rounded == lastPercent) return true;
    lastPercent = rounded;
    return ReportPercent(rounded);
  }
  // Shows the percentage; false once an abort was requested.
  bool ReportPercent(int32_t Percent);
  void FinishProgress();
  bool NotAborted() { return !FProgress->GetAborted(); }
  // The item itself when the list owns it, else its copy, which the list owns from then on.
  TPdfText* Own(TPdfText* AItem);
  TPdfText* OwnText(TGraphicListGapView& AItems, int32_t Index);
  // Deletes a range of the view, freeing only the items the list owns; ACopies: the range may hold
  // copies made while borrowing, which are freed.
  void DeleteTextRange(TGraphicListGapView& AItems, int32_t Index, int32_t Count, bool ACopies);
  void EndBorrowing();
  void NoteColumnGlyph(const UnicodeString& AText, IFontItem* AFont);

  // Duplicates
  struct TDuplicateCandidate;
  class TZOrderNeighbours;
  // Notes in AOutcome whether a text of the section may start with an accent.
  std::unique_ptr<TDuplicateCandidate[]> CollectDuplicateCandidates(int32_t First, int32_t Last, bool Rotated,
                                                                    TDuplicatesOutcome& AOutcome) const;
  static inline size_t NextNearCopy(const TDuplicateCandidate* Candidates, size_t Count, size_t A, size_t From,
                                    const int8_t* Marks);
  // SavedZOrders: filled with the z-orders of the whole list when the first copy is found.
  void DiscardDuplicatedSection(int32_t First, int32_t Last, bool Rotated, std::vector<int8_t>& Marks,
                                std::vector<int32_t>& SavedZOrders, TDuplicatesOutcome& AOutcome);
  // For two items nearer to each other than A's bold offset.
  bool IsDuplicated(TPdfText* A, TPdfText* B, double XA, double XB, bool& RenderPair, bool& Covering);
  void SetDuplicated(int32_t IndexA, int32_t IndexB, bool RenderPair, bool Covering, std::vector<int8_t>& Marks,
                     const std::vector<int32_t>& SavedZOrders, TZOrderNeighbours& ANeighbours);
  // Bullets
  void SearchBulletSymbols(int32_t First, int32_t Last, bool Rotated);
  bool IsRejectedBullet(int32_t Index, int32_t Last, TPdfText* Item, TPdfText* Next, bool Rotated) const;
  void MakeBulletReadable(TPdfText& ABullet);
  // The last index, up to Last, of the run from From of characters drawn one after another on a line.
  int32_t EndOfDrawnRun(int32_t From, int32_t Last, bool Rotated) const;
  // Umlauts
  bool CheckItemMutatedVowel(int32_t Index, const TPdfText* Diaeresis, double Size);
  bool AttachAccent(int32_t Index);
  // Offsets
  bool ContinuesOnItsBaseline(int32_t Index, int32_t Last, const TPdfText* N);
  int32_t FindPartnerPosition(int32_t Index, int32_t First, int32_t Last, TPdfText* Partner, bool ByRight);
  bool AskMergeBaselineOffset(TPdfText* Cur, TPdfText* Next);
  // The offset pass over texts of one angle, measured along their baseline; the number of texts joined.
  int32_t ConcatItemBaselineOffsetInFrame(int32_t First, int32_t Last);

  bool FUseCharSpacing = false;
  TDeferredFontItem FDefaultFontItem;
  bool FConcatEqualFont = false;
  int32_t FMainTextRotation = 0;
  std::shared_ptr<IPdfProgress> FProgress;
  TTextMerge FConcatMerge = TTextMerge::tmCharsToWord;
  bool FMirroredOnly = false;  // only mirrored texts are joined
  TMergeItemsEvent FOnMergeBaselineOffsetItems;
  bool FBorrowing = false;  // some items belong to the list this one was cloned from
  TPdfFontInfoCache FFontInfoCache;  // for AddText
  // Most pages hold no glyph of a column script nor of a vertical font: AddText notes one while the
  // glyph is at hand, asking a font once for the run of glyphs drawn with it.
  bool FMayHoldColumnGlyphs = false;
  const IFontItem* FHorizontalFont = nullptr;  // the font AddText found last, written across; held by an item
};

}  // namespace vl
