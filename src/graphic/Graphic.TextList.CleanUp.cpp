// Character clean-up of the text list: duplicates, bullets, umlauts, white text, character spacing.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "Graphic.TextList.h"
#include "fonts/Font.Utils.h"

namespace vl {

namespace {

constexpr char16_t kDiaeresis = 0x00A8;
constexpr char16_t kUnmappedDiaeresis = 0x0098;

int32_t LineIdOf(const TPdfText* item) { return item->FRotationInfo ? item->FRotationInfo->FLineID : -1; }

// As the text merge test, but in any marked content: a copy drawn for a bold look often stands in a
// sequence of its own (a span whose replacement text is empty), and it is still the same glyph. A copy
// at the same place is the same glyph under any clip.
bool CanBeDuplicates(const TPdfText* A, const TPdfText* B, bool SamePlace) {
  const bool sameRegion = SamePlace ? A->FGroupRegion == B->FGroupRegion : CanMergeTextsToRegion(A, B);
  return sameRegion && A->FLinkAnnotation == B->FLinkAnnotation && A->FTextRender == B->FTextRender;
}

bool IsAlmostWhite(TColor color) {
  for (int shift = 0; shift < 24; shift += 8)
    if (((color >> shift) & 0xFF) < 0xFE) return false;
  return true;
}

char16_t ComposedVowel(char16_t base) {
  switch (base) {
    case u'A': return 0x00C4;
    case u'O': return 0x00D6;
    case u'U': return 0x00DC;
    case u'a': return 0x00E4;
    case u'o': return 0x00F6;
    case u'u': return 0x00FC;
    default: return 0;
  }
}

// The combining mark of a spacing accent that TeX and others draw over (or under) its letter as a
// glyph of its own; 0 for any other character. The diaeresis goes its own way, to the umlauts.
inline char16_t CombiningAccent(char16_t accent) {
  switch (accent) {
    case 0x0060: return 0x0300;  // grave
    case 0x00B4: return 0x0301;  // acute
    case 0x02C6: return 0x0302;  // circumflex
    case 0x02DC: return 0x0303;  // tilde
    case 0x00AF:
    case 0x02C9: return 0x0304;  // macron
    case 0x02D8: return 0x0306;  // breve
    case 0x02D9: return 0x0307;  // dot above
    case 0x02DA: return 0x030A;  // ring above
    case 0x02DD: return 0x030B;  // double acute
    case 0x02C7: return 0x030C;  // caron
    case 0x00B8: return 0x0327;  // cedilla
    case 0x02DB: return 0x0328;  // ogonek
    default: return 0;
  }
}

// Whether a text starting with this unit may be a spacing accent or a diaeresis: the letters, nearly
// every text, are ruled out by one range.
bool MayBeAccent(char16_t first) { return first == 0x0060 || (first >= kUnmappedDiaeresis && first <= 0x02DD); }

// The first item from AFrom on, before ATo, whose text may be an accent; ATo when there is none. An
// empty text reads as its terminating 0, which is no accent.
int32_t NextMayBeAccent(const std::vector<TCustomGraphic*>& AList, int32_t AFrom, int32_t ATo) {
  for (int32_t i = AFrom; i < ATo; ++i)
    if (MayBeAccent(static_cast<const TPdfText*>(AList[static_cast<size_t>(i)])->FText[0])) return i;
  return ATo;
}

// A minus, dash, greater-than or asterisk close before what follows belongs to it.
bool IsDashBeforeNumber(char16_t code) {
  switch (code) {
    case 0x002B: case 0x002D: case 0x003E: case 0x00AD: case 0x2010: case 0x2011:
    case 0x2012: case 0x2013: case 0x2014: case 0x2015:
      return true;
    default:
      return false;
  }
}

// A copy that lies exactly over the glyph is the same glyph under any clip: print documents draw a
// highlight over a line and the line again on top, clipped to the highlight.
bool IsSamePlace(const TPdfText* A, const TPdfText* B) {
  const double tolerance = 0.02 * std::fabs(A->FFontSize);
  return std::fabs(A->FBaseLine.X - B->FBaseLine.X) <= tolerance &&
         std::fabs(A->FBaseLine.Y - B->FBaseLine.Y) <= tolerance &&
         std::fabs(A->FRealWidth - B->FRealWidth) <= tolerance;
}

// One slot for each text. The texts of one code unit, nearly all of them, have theirs in blocks of 256
// units made as they are first met: a page seldom uses more than a few. A slot holds until the next
// look-up.
class TTextSlots {
 public:
  explicit TTextSlots(int32_t AInitial) : FInitial(AInitial) { FBlockOf.fill(-1); }
  int32_t& operator[](const UnicodeString& Text) { return Text.size() == 1 ? UnitSlot(Text[0]) : OtherSlot(Text); }

 private:
  int32_t& UnitSlot(char16_t Unit) {
    int32_t& block = FBlockOf[Unit >> 8];
    if (block < 0) {
      block = static_cast<int32_t>(FSlots.size());
      FSlots.resize(FSlots.size() + 256, FInitial);
    }
    return FSlots[static_cast<size_t>(block) + (Unit & 0xFF)];
  }
  // Out of line, so that the path of the units stays short.
  [[gnu::noinline]] int32_t& OtherSlot(const UnicodeString& Text) {
    return FOthers.try_emplace(Text, FInitial).first->second;
  }

  int32_t FInitial;
  std::array<int32_t, 256> FBlockOf;
  std::vector<int32_t> FSlots;
  std::unordered_map<std::u16string_view, int32_t> FOthers;
};

bool IsOnNextLine(const TPdfText* X, const TPdfText* Y, bool Rotated) {
  if (Rotated) return LineIdOf(X) != LineIdOf(Y);
  return Y->FBounds.Top > X->FBaseLine.Y;
}

// Walks every character: one loop for each section, so that neither asks per item which one it is.
template <bool Rotated>
int32_t EndOfDrawnRunIn(const std::vector<TCustomGraphic*>& AList, int32_t From, int32_t Last) {
  const auto* current = static_cast<const TPdfText*>(AList[static_cast<size_t>(From)]);
  for (int32_t j = From; j < Last; ++j) {
    const auto* following = static_cast<const TPdfText*>(AList[static_cast<size_t>(j) + 1]);
    if (IsOnNextLine(current, following, Rotated) || std::llabs(int64_t{following->FZOrder} - current->FZOrder) != 1)
      return j;
    current = following;
  }
  return Last;
}

// False while the rounded percentage of the index in the count cannot yet differ from APercent, the
// last one reported: the index only grows and the count only shrinks.
bool PercentMayChange(int64_t AIndex, int32_t ACount, int32_t APercent) {
  return 100.0 * static_cast<double>(AIndex) >= (APercent + 0.49) * ACount;
}

// The first index from which the percentage may change, found near the quotient and settled on the
// comparison itself.
int64_t FirstIndexPercentMayChange(int32_t ACount, int32_t APercent) {
  int64_t index = std::max<int64_t>(0, static_cast<int64_t>(std::ceil((APercent + 0.49) * ACount / 100.0)));
  while (index > 0 && PercentMayChange(index - 1, ACount, APercent)) --index;
  while (!PercentMayChange(index, ACount, APercent)) ++index;
  return index;
}

}  // namespace

// Duplicates

TPdfTextList::TDuplicatesOutcome TPdfTextList::DiscardDuplicatedText() {
  if (GetCount() < 2 || !FProgress->RaiseProgressDetailEvent(0)) return {};
  FProgress->RaiseStatusDetailEvent(u"Texte bereinigen...");
  bool onlyArrangement = false;
  const int32_t k = SortAngleBaselineLeft(true, 0.01, &onlyArrangement);
  const int32_t n = GetCount();
  std::vector<int8_t> marks(static_cast<size_t>(n), 0);
  std::vector<int32_t> savedZOrders;
  // The two sections scan every item; discarding only takes items away.
  TDuplicatesOutcome outcome{std::nullopt, false};
  DiscardDuplicatedSection(0, k, false, marks, savedZOrders, outcome);
  DiscardDuplicatedSection(k + 1, n - 1, true, marks, savedZOrders, outcome);
  if (savedZOrders.empty()) {
    if (onlyArrangement) outcome.SortedLastUnrotated = k;
    return outcome;
  }
  if (!FOnDiscardedItem)
    for (int32_t i = 0; i < n; ++i)
      if (marks[static_cast<size_t>(i)] == 1) GetText(i)->FFontInfo.FFontStyles.Include(TFontStyle::fsBold);
  // In one pass: copies by the thousand, deleted one by one, moved the rest of the list each time.
  size_t kept = 0;
  for (size_t i = 0; i < FList.size(); ++i) {
    if (marks[i] != -1)
      FList[kept++] = FList[i];
    else if (FFreeObjects)
      delete FList[i];
  }
  FList.resize(kept);
  ResetListProperties();
  FinishProgress();
  return outcome;
}

// Which items of a section begin or end at a z-order, each set in list order, so that a discarded
// copy's z-orders go to its neighbour without a walk over the section (which made a page full of
// copies quadratic). Built at the first copy that needs it.
class TPdfTextList::TZOrderNeighbours {
 public:
  TZOrderNeighbours(TPdfTextList& AList, int32_t AFirst, int32_t ALast) : FList(AList), FFirst(AFirst), FLast(ALast) {}

  // The first item of the section that begins at MaxZOrder + 1 or ends at ZOrder - 1 takes ZOrder..MaxZOrder.
  void Absorb(int32_t ZOrder, int32_t MaxZOrder) {
    Build();
    const int32_t next = FirstOf(FBeginning, int64_t{MaxZOrder} + 1), previous = FirstOf(FEnding, int64_t{ZOrder} - 1);
    if (next == kNone && previous == kNone) return;
    if (next <= previous)
      SetZOrder(next, ZOrder);
    else
      SetMaxZOrder(previous, MaxZOrder);
  }

  void SetZOrder(int32_t AIndex, int32_t AZOrder) {
    TCustomGraphic* item = FList.GetList(AIndex);
    if (FBuilt) Move(FBeginning, item->GetZOrder(), AZOrder, AIndex);
    item->FZOrder = AZOrder;
  }

 private:
  static constexpr int32_t kNone = INT32_MAX;
  using TIndex = std::unordered_map<int64_t, std::vector<int32_t>>;  // z-order: indices, ascending

  void Build() {
    if (FBuilt) return;
    FBuilt = true;
    for (int32_t i = FFirst; i <= FLast; ++i) {
      TCustomGraphic* item = FList.GetList(i);
      FBeginning[item->GetZOrder()].push_back(i);
      FEnding[item->GetMaxZOrder()].push_back(i);
    }
  }
  static int32_t FirstOf(const TIndex& AIndex, int64_t AZOrder) {
    const auto found = AIndex.find(AZOrder);
    return found == AIndex.end() || found->second.empty() ? kNone : found->second.front();
  }
  static void Move(TIndex& AIndex, int64_t AFrom, int64_t ATo, int32_t AItem) {
    std::vector<int32_t>& from = AIndex[AFrom];
    from.erase(std::find(from.begin(), from.end(), AItem));
    std::vector<int32_t>& to = AIndex[ATo];
    to.insert(std::lower_bound(to.begin(), to.end(), AItem), AItem);
  }
  void SetMaxZOrder(int32_t AIndex, int32_t AMaxZOrder) {
    TCustomGraphic* item = FList.GetList(AIndex);
    Move(FEnding, item->GetMaxZOrder(), AMaxZOrder, AIndex);
    item->FMaxZOrder = AMaxZOrder;
  }

  TPdfTextList& FList;
  const int32_t FFirst, FLast;
  bool FBuilt = false;
  TIndex FBeginning, FEnding;
};

// What the scan reads of an item, side by side: nearly every pair is rejected without touching the items.
// In the rotated section the line stands for the top and the height is 0: items on one line are level.
struct TPdfTextList::TDuplicateCandidate {
  double Position;
  double Top;
  double Height;
  double BoldCharDiff;
  int32_t NextSameText;  // in the section; its size when no later item has the same text
  // The first item of the same text past the run this one starts: a run goes on while the items
  // share top and height and do not move to the left.
  int32_t PastRun;

  bool RunGoesOnWith(const TDuplicateCandidate& Next) const {
    return Next.Top == Top && Next.Height == Height && Next.Position >= Position;
  }
  bool OffTheLineOf(const TDuplicateCandidate& A) const { return std::fabs(A.Top - Top) * 4 > Height; }
};

std::unique_ptr<TPdfTextList::TDuplicateCandidate[]> TPdfTextList::CollectDuplicateCandidates(
    int32_t First, int32_t Last, bool Rotated, TDuplicatesOutcome& AOutcome) const {
  // Only items of the same text are ever compared: each item links to the next one of its text.
  const int32_t count = Last - First + 1;
  auto owned = std::make_unique_for_overwrite<TDuplicateCandidate[]>(static_cast<size_t>(count));
  TDuplicateCandidate* const candidates = owned.get();  // read once, not again after every store
  TTextSlots following(count);
  bool mayHoldAccents = false;
  for (int32_t i = count - 1; i >= 0; --i) {
    const TPdfText* item = GetText(First + i);
    mayHoldAccents |= MayBeAccent(item->FText[0]);  // an empty text reads as its terminating 0
    int32_t& next = following[item->FText];
    TDuplicateCandidate& candidate = candidates[i];
    if (Rotated)
      candidate = {PositionOf(item, true), static_cast<double>(LineIdOf(item)), 0, item->FFontInfo.FBoldCharDiff,
                   next, next};
    else
      candidate = {item->FBounds.Left, item->FBounds.Top, item->FBounds.Height, item->FFontInfo.FBoldCharDiff,
                   next, next};
    if (next < count && candidate.RunGoesOnWith(candidates[next])) candidate.PastRun = candidates[next].PastRun;
    next = i;
  }
  AOutcome.MayHoldAccents = AOutcome.MayHoldAccents || mayHoldAccents;
  return owned;
}

// The next item after From in the scan of A that stands near enough to A to be its copy; Count once
// the scan ends. Indices and marks are those of the section.
size_t TPdfTextList::NextNearCopy(const TDuplicateCandidate* Candidates, size_t Count, size_t A, size_t From,
                                  const int8_t* Marks) {
  const TDuplicateCandidate& a = Candidates[A];
  size_t b = static_cast<size_t>(Candidates[From].NextSameText);
  while (b < Count) {
    const TDuplicateCandidate& c = Candidates[b];
    if (Marks[b] != -1) {
      if (c.OffTheLineOf(a)) break;
      const bool far = std::fabs(a.Position - c.Position) >= a.BoldCharDiff;
      if (!far) return b;
      // Beyond this one to the right, the rest of its run is farther still and ends the scan no sooner.
      if (c.Position > a.Position) {
        b = static_cast<size_t>(c.PastRun);
        continue;
      }
    }
    b = static_cast<size_t>(c.NextSameText);
  }
  return Count;
}

void TPdfTextList::DiscardDuplicatedSection(int32_t First, int32_t Last, bool Rotated, std::vector<int8_t>& Marks,
                                            std::vector<int32_t>& SavedZOrders, TDuplicatesOutcome& AOutcome) {
  if (First > Last) return;
  const size_t count = static_cast<size_t>(Last - First + 1);
  const std::unique_ptr<TDuplicateCandidate[]> owned = CollectDuplicateCandidates(First, Last, Rotated, AOutcome);
  const TDuplicateCandidate* candidates = owned.get();
  const int8_t* sectionMarks = Marks.data() + First;
  // Up to the first item with a copy near it nothing changes: the scan only reports its progress there.
  size_t firstNear = 0;
  while (firstNear < count && NextNearCopy(candidates, count, firstNear, firstNear, sectionMarks) == count) ++firstNear;
  for (size_t visited = 1000; visited <= firstNear; visited += 1000)
    if (!ReportProgress(First + static_cast<int32_t>(visited) - 1, GetCount())) return;
  int32_t untilReport = 1000 - static_cast<int32_t>(firstNear % 1000);
  TZOrderNeighbours neighbours(*this, First, Last);
  for (size_t i = firstNear; i < count; ++i) {
    if (sectionMarks[i] == -1) continue;
    const int32_t a = First + static_cast<int32_t>(i);
    if (--untilReport == 0) {
      untilReport = 1000;
      if (!ReportProgress(a, GetCount())) return;
    }
    for (size_t j = NextNearCopy(candidates, count, i, i, sectionMarks); j < count;
         j = NextNearCopy(candidates, count, i, j, sectionMarks)) {
      const int32_t b = First + static_cast<int32_t>(j);
      bool renderPair = false, covering = false;
      if (!IsDuplicated(GetText(a), GetText(b), candidates[i].Position, candidates[j].Position, renderPair, covering))
        continue;
      // The z-orders before any change, read once the first copy turns up.
      if (SavedZOrders.empty()) {
        SavedZOrders.reserve(FList.size());
        for (TCustomGraphic* item : FList) SavedZOrders.push_back(item->GetZOrder());
      }
      SetDuplicated(a, b, renderPair, covering, Marks, SavedZOrders, neighbours);
      if (SavedZOrders[static_cast<size_t>(a)] < SavedZOrders[static_cast<size_t>(b)]) break;
    }
  }
}

bool TPdfTextList::IsDuplicated(TPdfText* A, TPdfText* B, double XA, double XB, bool& RenderPair,
                                bool& Covering) {
  const bool aLeft = XA <= XB;
  const double leftEnd = aLeft ? XA + A->FRealWidth : XB + B->FRealWidth;
  if (std::fabs(leftEnd - (aLeft ? XB : XA)) <= 1e-6) return false;
  const bool samePlace = IsSamePlace(A, B);
  // A copy in another colour, over the glyph or just beside it as a shadow, is not drawn bold.
  Covering = A->FFontInfo.FColor.RGB != B->FFontInfo.FColor.RGB;
  // Filled and stroked separately, in either order.
  const int32_t lower = std::min(A->FTextRender, B->FTextRender);
  RenderPair = (lower == 0 || lower == 1) && std::max(A->FTextRender, B->FTextRender) == lower + 1;
  const int32_t savedRender = B->FTextRender;
  if (RenderPair) B->FTextRender = A->FTextRender;
  const bool result = CanBeDuplicates(A, B, samePlace);
  B->FTextRender = savedRender;
  return result;
}

void TPdfTextList::SetDuplicated(int32_t IndexA, int32_t IndexB, bool RenderPair, bool Covering,
                                 std::vector<int8_t>& Marks, const std::vector<int32_t>& SavedZOrders,
                                 TZOrderNeighbours& ANeighbours) {
  const bool removeA = GetList(IndexA)->GetZOrder() < GetList(IndexB)->GetZOrder();
  const int32_t removedIndex = removeA ? IndexA : IndexB, keptIndex = removeA ? IndexB : IndexA;
  Marks[static_cast<size_t>(removedIndex)] = -1;
  if (!Covering) Marks[static_cast<size_t>(keptIndex)] = 1;
  TPdfText* removed = GetText(removedIndex);
  TPdfText* kept = GetText(keptIndex);
  if (RenderPair) kept->FTextRender = 0;
  // The copy on top may be drawn without the space glyph that stood before the other.
  kept->FFollowsSpace = kept->FFollowsSpace || removed->FFollowsSpace;
  if (FOnDiscardedItem) {
    removed->FZOrder = removed->FMaxZOrder = SavedZOrders[static_cast<size_t>(removedIndex)];
    FOnDiscardedItem(this, removed);
    return;
  }
  if (kept->GetZOrder() == int64_t{removed->GetMaxZOrder()} + 1)
    ANeighbours.SetZOrder(keptIndex, removed->GetZOrder());
  else
    ANeighbours.Absorb(removed->GetZOrder(), removed->GetMaxZOrder());
}

// Bullets

void TPdfTextList::GetBulletSymbols(std::optional<int32_t> ASortedLastUnrotated) {
  const bool sorted = ASortedLastUnrotated.has_value();
  const int32_t k = sorted ? *ASortedLastUnrotated : SortRotated_Unrotated();
  const int32_t n = GetCount();
  if (k != -1) {
    if (!sorted) SortListSection(0, k, 0.01, 1);
    SearchBulletSymbols(0, k, false);
  }
  if (k == -1 || n - k > 2) {
    if (!sorted) SortListSection(k + 1, n - 1, 0, 2);
    SearchBulletSymbols(k + 1, n - 1, true);
  }
}

bool TPdfTextList::IsRejectedBullet(int32_t Index, int32_t Last, TPdfText* Item, TPdfText* Next, bool Rotated) const {
  const char16_t code = Item->FText[0];
  const bool nextIsDigit = !Next->FText.empty() && Next->FText[0] >= u'0' && Next->FText[0] <= u'9';
  if ((IsDashBeforeNumber(code) && nextIsDigit) || code == 0x002A) {
    const double gap = PositionOf(Next, Rotated) - PositionOf(Item, Rotated) - Item->FRealWidth;
    const double lim = 0.1 * Item->FHorizScaling * Item->FFontSize;
    return std::fabs(gap) < 2 * lim || std::fabs(gap) < 0.3 * Item->FRealWidth;
  }
  if (code == 0x00BB) {
    for (int32_t j = Index + 1; j <= Last && !IsOnNextLine(Item, GetText(j), Rotated); ++j)
      if (!GetText(j)->FText.empty() && GetText(j)->FText[0] == 0x00AB) return true;
  }
  return false;
}

void TPdfTextList::SearchBulletSymbols(int32_t First, int32_t Last, bool Rotated) {
  TPdfText* prev = nullptr;
  bool lineStart = true;
  int32_t a = First;
  while (a < Last) {
    TPdfText* item = GetText(a);
    item->FIsLineStart = lineStart;
    TPdfText* next = GetText(a + 1);
    while (IsOnNextLine(item, next, Rotated) && prev && !prev->IsBulletSymbol() &&
           prev->GetZOrder() > item->GetZOrder()) {
      next = prev;
      prev = nullptr;
    }
    if (!IsOnNextLine(item, next, Rotated) && PositionOf(next, Rotated) > PositionOf(item, Rotated) &&
        item->IsBulletSymbol() && !next->IsBulletSymbol() && !IsRejectedBullet(a, Last, item, next, Rotated)) {
      item->FBulletType = TBulletType::btUnnumbered;
      MakeBulletReadable(*item);
    }
    prev = item;
    const int32_t end = EndOfDrawnRun(a + 1, Last, Rotated);
    lineStart = end < Last && IsOnNextLine(GetText(end), GetText(end + 1), Rotated);
    a = end + 1;
  }
}

// A bullet whose font gives no character a reader draws for it, a symbol font's private-use code or a
// glyph without Unicode, is the bullet character in the default font, which has it.
void TPdfTextList::MakeBulletReadable(TPdfText& ABullet) {
  const UnicodeString shown = ABullet.GetAsUnicodeText();
  if (shown.size() == 1 && !IsPrivateUseCharacter(shown[0]) && IsUnicodeDefined(shown[0], false) &&
      shown[0] != kReplacementCharacter)
    return;
  const std::shared_ptr<IFontItem>& font = GetDefaultFontItem();
  if (!font) return;
  ABullet.FText = UnicodeString(1, kBulletCharacter);
  ABullet.FRunProperties.reset();
  ABullet.FFontInfo.UpdateFont(font);
}

int32_t TPdfTextList::EndOfDrawnRun(int32_t From, int32_t Last, bool Rotated) const {
  if (From >= Last) return From;
  return Rotated ? EndOfDrawnRunIn<true>(FList, From, Last) : EndOfDrawnRunIn<false>(FList, From, Last);
}

// Umlauts

void TPdfTextList::ConvertMutatedVowels(bool AMayHoldAccents) {
  if (!FProgress->RaiseProgressDetailEvent(0)) return;
  FProgress->RaiseStatusDetailEvent(u"Texte bereinigen...");
  // The last item is examined too: a diaeresis is often drawn after its letter. An abort is looked for
  // where the percentage may change: it is seen within a hundredth of the list.
  int32_t lastPercent = 0;
  int64_t nextReport = FirstIndexPercentMayChange(GetCount(), lastPercent);
  for (int32_t i = 0; i < GetCount();) {
    if (i >= nextReport) {
      if (FProgress->GetAborted() || !ReportChangedProgress(i, GetCount(), lastPercent)) return;
      nextReport = FirstIndexPercentMayChange(GetCount(), lastPercent);
    }
    // Up to the next report, items that cannot be accents are passed over.
    const auto until = static_cast<int32_t>(std::max<int64_t>(i + 1, std::min<int64_t>(nextReport, GetCount())));
    i = AMayHoldAccents ? NextMayBeAccent(FList, i, until) : until;
    if (i == until) continue;
    TPdfText* d = GetText(i);
    const char16_t c = d->FText[0];
    const bool merged = c == kDiaeresis || c == kUnmappedDiaeresis
                            ? CheckItemMutatedVowel(i - 1, d, d->FBounds.Height) ||
                                  CheckItemMutatedVowel(i + 1, d, d->FBounds.Height)
                            : d->FText.size() == 1 && CombiningAccent(c) != 0 && AttachAccent(i);
    if (!merged) {
      ++i;
      continue;
    }
    DeleteItem(i);
    nextReport = FirstIndexPercentMayChange(GetCount(), lastPercent);
  }
  FinishProgress();
}

// An accent of a letter's size whose middle stands over that letter, level with it or raised by up
// to half its size (over a capital), becomes the letter's combining mark. The list is in baseline
// order, so the letter lies among the items near the accent's baseline.
bool TPdfTextList::AttachAccent(int32_t Index) {
  TPdfText* accent = GetText(Index);
  if (NormalizeAngle(FPageRotation + accent->FTransformParams.GetRotation()) >= 1) return false;
  const TBounds& a = accent->FBounds;
  const double size = a.Height, middle = a.Left + a.Width / 2, baseline = accent->FBaseLine.Y;
  TPdfText* base = nullptr;
  double distance = 0;
  const auto consider = [&](TPdfText* b) {
    const TBounds& r = b->FBounds;
    if (b->FText.size() != 1 || CombiningAccent(b->FText[0]) != 0 || b->FText[0] == u' ' ||
        std::fabs(r.Height - size) >= 0.01 * size || middle < r.Left || middle > r.Left + r.Width ||
        std::fabs(b->FFontInfo.FAngle - accent->FFontInfo.FAngle) >= 1)
      return;
    const double d = std::fabs(r.Left + r.Width / 2 - middle);
    if (!base || d < distance) {
      base = b;
      distance = d;
    }
  };
  for (int32_t j = Index - 1; j >= 0 && GetText(j)->FBaseLine.Y >= baseline - 0.05 * size; --j) consider(GetText(j));
  for (int32_t j = Index + 1; j < GetCount() && GetText(j)->FBaseLine.Y <= baseline + 0.5 * size; ++j)
    if (GetText(j)->FBaseLine.Y >= baseline - 0.05 * size) consider(GetText(j));
  if (!base) return false;
  base->FText += CombiningAccent(accent->FText[0]);
  if (base->FFontInfo.GetIsSubSet() && GetDefaultFontItem()) base->FFontInfo.UpdateFont(GetDefaultFontItem());
  return true;
}

bool TPdfTextList::CheckItemMutatedVowel(int32_t Index, const TPdfText* Diaeresis, double Size) {
  if (Index < 0 || Index >= GetCount()) return false;
  TPdfText* b = GetText(Index);
  const char16_t composed = b->FText.empty() ? 0 : ComposedVowel(b->FText[0]);
  if (composed == 0) return false;
  const TBounds& x = Diaeresis->FBounds;
  const TBounds& y = b->FBounds;
  if (!(std::fabs(y.Left - x.Left) < 0.2 * Size && std::fabs(y.Top - x.Top) < 0.2 * Size &&
        std::fabs(y.Width - x.Width) < 0.3 * Size && std::fabs(y.Height - x.Height) < 0.01 * Size &&
        std::fabs(b->FFontInfo.FAngle - Diaeresis->FFontInfo.FAngle) < 1))
    return false;
  b->FText[0] = composed;
  if (b->FFontInfo.GetIsSubSet() && GetDefaultFontItem()) b->FFontInfo.UpdateFont(GetDefaultFontItem());
  return true;
}

// White text and character spacing

void TPdfTextList::WhiteTextsToBlack() {
  if (!FProgress->RaiseProgressDetailEvent(0)) return;
  for (TCustomGraphic* item : FList) {
    TPdfFontInfo& info = static_cast<TPdfText*>(item)->FFontInfo;
    if (IsAlmostWhite(info.FColor.RGB) && IsAlmostWhite(info.FOutlineColor.RGB)) info.FColor = BlackGrayPostscriptColor();
  }
}

void TPdfTextList::CalculateCharSpacing() {
  if (!FUseCharSpacing) return;
  const int32_t k = SortAngleBaselineLeft(false, 0.01);
  if (k == -1 || !FProgress->RaiseProgressDetailEvent(0)) return;
  FProgress->RaiseStatusDetailEvent(u"Zeichenweiten berechnen...");
  for (int32_t i = 0; i < k; ++i) {
    if (!ReportProgress(i + 1, k)) break;
    TPdfText* a = GetText(i);
    if (a->FCharSpacing == 0) continue;
    const double gap = GetText(i + 1)->FBounds.Left - (a->FBounds.Left + a->FRealWidth);
    a->FCharSpacing = std::fabs(gap) >= a->FFontSize * 0.1 * a->FHorizScaling ? 0 : gap;
  }
  FinishProgress();
}

}  // namespace vl
