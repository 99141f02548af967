#include "Graphic.TextList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vl {

namespace {

TPdfText* AsText(TCustomGraphic* item) { return static_cast<TPdfText*>(item); }

// Read off the text item itself: no virtual call. A closure, so that the sorts inline it.
constexpr auto TextZOrder = [](TCustomGraphic* item) { return int64_t{AsText(item)->GetZOrder()}; };

// A lent item is only read: its bounds are computed now, as a copy would compute them, and neither
// they nor its last z-order are left to be filled in by a later read.
bool IsLendable(TPdfText* item) { return !IsZeroRect(item->GetDimRect()) && item->FMaxZOrder != -1; }

bool IsUnrotatedAngle(double pageRotation, double rotation) {
  return NormalizeAngle(pageRotation + rotation) < 1.0;
}

int32_t RoundedAngle(double angle) { return static_cast<int32_t>(std::nearbyint(NormalizeAngle(angle))) % 360; }

// One character out of "*-._", repeated: a leader of a table of contents.
bool IsLeaderText(const TPdfText* item) {
  const UnicodeString& text = item->FText;
  if (item->FWordCount != 1 || text.empty()) return false;
  const char16_t first = text[0];
  if (first != u'*' && first != u'-' && first != u'.' && first != u'_') return false;
  return std::all_of(text.begin(), text.end(), [&](char16_t c) { return c == text[0]; });
}

// The fields the baseline-then-left order reads, gathered once per item into one compact array.
struct TBaseLineLeftKey {
  double BaseLine, Left, Width;
  int32_t ZOrder;
  bool Leader;
  TCustomGraphic* Item;
};

// Baselines further apart than the tolerance decide; on one baseline the left edges do, except that
// leaders, items starting together and items ending where the other starts go by z-order or width.
int CompareBaseLineLeftKeys(const TBaseLineLeftKey* a, const TBaseLineLeftKey* b, double maxBaseLineDiff) {
  if (a->Item == b->Item) return 0;
  if (std::fabs(a->BaseLine - b->BaseLine) > maxBaseLineDiff) return a->BaseLine < b->BaseLine ? -1 : 1;
  const double lx = a->Left, rx = b->Left, lw = a->Width, rw = b->Width;
  if (std::fabs(lx - rx) <= 1.0 && (a->Leader || b->Leader)) return CompareInt(a->ZOrder, b->ZOrder);
  if (std::fabs(lx - rx) < 0.01) {
    if (std::fabs(lw) < 0.01) return -1;
    if (std::fabs(rw) < 0.01) return 1;
    return CompareInt(a->ZOrder, b->ZOrder);
  }
  const bool apart = std::fabs(lx - rx) > 0.01;
  if (apart && lw < 0 && std::fabs(lx + lw - rx) < 0.01) return -1;
  if (rw < 0 && std::fabs(rx + rw - lx) < 0.01) return 1;
  if (!apart) return CompareInt(a->ZOrder, b->ZOrder);
  return lx < rx ? -1 : 1;
}

// Neighbouring left edges on one baseline that the comparison orders by left edge alone: more than
// 0.01 apart, and more than 1.0 apart next to a leader.
bool LeftEdgesApart(double AGap, bool ALeader) { return AGap > 0.01 && (!ALeader || AGap > 1.0); }

// Whether the items already stand in the arrangement of SortByBaseLineGroups: neighbours within the
// tolerance share a group, a group spans at most the tolerance and lies more than it beyond the group
// before, and the left edges within a group rise, apart. Baselines and left edges are finite, widths
// not negative. Read off the items: most neighbours lie too far apart for leaders to matter.
bool InBaseLineGroupOrder(const std::vector<TCustomGraphic*>& AList, int32_t First, int32_t Last,
                          double AMaxBaseLineDiff) {
  const auto followsOnBaseLine = [](const TPdfText* text, const TPdfText* previous) {
    const double gap = text->FBounds.Left - previous->FBounds.Left;
    return gap > 1.0 || LeftEdgesApart(gap, IsLeaderText(text) || IsLeaderText(previous));
  };
  const bool levelShares = 0 <= AMaxBaseLineDiff;
  double low = 0, high = 0, previousHigh = -std::numeric_limits<double>::infinity();
  const TPdfText* previous = nullptr;
  for (int32_t i = First; i <= Last; ++i) {
    const TPdfText* text = AsText(AList[static_cast<size_t>(i)]);
    const double baseLine = text->FBaseLine.Y;
    // On the very baseline of the one before, the group stays as it was: only the left edge is new.
    if (previous && baseLine == previous->FBaseLine.Y && levelShares) {
      if (!std::isfinite(text->FBounds.Left) || !(text->FRealWidth >= 0) || !followsOnBaseLine(text, previous))
        return false;
      previous = text;
      continue;
    }
    if (!std::isfinite(baseLine) || !std::isfinite(text->FBounds.Left) || !(text->FRealWidth >= 0)) return false;
    if (previous && std::fabs(baseLine - previous->FBaseLine.Y) <= AMaxBaseLineDiff) {
      if (!followsOnBaseLine(text, previous)) return false;
      low = std::min(low, baseLine);
      high = std::max(high, baseLine);
      if (high - low > AMaxBaseLineDiff) return false;
    } else {
      if (previous) previousHigh = high;
      low = high = baseLine;
    }
    if (!(baseLine - previousHigh > AMaxBaseLineDiff)) return false;
    previous = text;
  }
  return true;
}

// Orders the items of one baseline, sorted by left edge, as the comparison does: left edges closer than
// 0.01 form a cluster, a glyph without width first, then by z-order. False when that is not a strict
// order: a cluster wider than 0.01, clusters that meet at 0.01, a leader in a cluster or within 1.0 of a
// neighbour, two glyphs without width or two z-orders alike in one cluster.
bool SortLeftEdgeClusters(std::vector<TBaseLineLeftKey*>::iterator ABegin, std::vector<TBaseLineLeftKey*>::iterator AEnd) {
  const auto byZeroWidthThenZOrder = [](const TBaseLineLeftKey* a, const TBaseLineLeftKey* b) {
    const bool aWide = a->Width >= 0.01, bWide = b->Width >= 0.01;
    return aWide != bWide ? bWide : a->ZOrder < b->ZOrder;
  };
  for (auto first = ABegin; first != AEnd;) {
    auto last = std::next(first);
    while (last != AEnd && (*last)->Left - (*std::prev(last))->Left < 0.01) {
      if ((*last)->Leader || (*std::prev(last))->Leader || !((*last)->Left - (*first)->Left < 0.01)) return false;
      ++last;
    }
    if (last != AEnd && !LeftEdgesApart((*last)->Left - (*std::prev(last))->Left,
                                        (*last)->Leader || (*std::prev(last))->Leader))
      return false;
    if (std::distance(first, last) > 1) {
      std::sort(first, last, byZeroWidthThenZOrder);
      for (auto i = std::next(first); i != last; ++i)
        if (!byZeroWidthThenZOrder(*std::prev(i), *i)) return false;
      if ((*std::next(first))->Width < 0.01) return false;
    }
    first = last;
  }
  return true;
}

// Where the baselines fall into groups, each no wider than the tolerance and further apart than it from
// the next, and on each baseline the left edges lie apart or in clusters the comparison orders strictly,
// with no negative width among the items, the comparison is a strict total order: its one sorted
// arrangement is the quicksort's too. The keys are finite, their widths not negative. False, leaving
// the order as it was, when the keys do not allow it.
bool SortByBaseLineGroups(std::vector<TBaseLineLeftKey*>& AOrder, double AMaxBaseLineDiff) {
  std::vector<TBaseLineLeftKey*> sorted = AOrder;
  SortAscendingRuns(sorted.begin(), sorted.end(), [](const TBaseLineLeftKey* a, const TBaseLineLeftKey* b) {
    return a->BaseLine < b->BaseLine;
  });
  for (size_t first = 0; first < sorted.size();) {
    size_t last = first + 1;
    while (last < sorted.size() && std::fabs(sorted[last]->BaseLine - sorted[last - 1]->BaseLine) <= AMaxBaseLineDiff)
      ++last;
    if (std::fabs(sorted[last - 1]->BaseLine - sorted[first]->BaseLine) > AMaxBaseLineDiff) return false;
    const auto begin = sorted.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(last);
    SortAscendingRuns(begin, end, [](const TBaseLineLeftKey* a, const TBaseLineLeftKey* b) { return a->Left < b->Left; });
    if (!SortLeftEdgeClusters(begin, end)) return false;
    first = last;
  }
  AOrder = std::move(sorted);
  return true;
}

// The tolerance quicksort, run on the gathered fields rather than on the items; true when the keys
// allowed the one sorted arrangement.
bool SortByBaseLineLeftKeys(std::vector<TCustomGraphic*>& AList, int32_t First, int32_t Last, double AMaxBaseLineDiff) {
  if (InBaseLineGroupOrder(AList, First, Last, AMaxBaseLineDiff)) return true;
  const auto count = static_cast<size_t>(Last - First + 1);
  std::vector<TBaseLineLeftKey> keys(count);
  bool finite = true;
  for (size_t i = 0; i < count; ++i) {
    TCustomGraphic* item = AList[static_cast<size_t>(First) + i];
    TPdfText* text = AsText(item);
    keys[i] = {text->FBaseLine.Y, text->FBounds.Left, text->FRealWidth, text->GetZOrder(), IsLeaderText(text), item};
    finite = finite && std::isfinite(keys[i].BaseLine) && std::isfinite(keys[i].Left) && keys[i].Width >= 0;
  }
  std::vector<TBaseLineLeftKey*> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = &keys[i];
  const bool only = finite && SortByBaseLineGroups(order, AMaxBaseLineDiff);
  if (!only)
    QuickSortItems(order, 0, static_cast<int32_t>(count) - 1,
                   [AMaxBaseLineDiff](const TBaseLineLeftKey* a, const TBaseLineLeftKey* b) {
                     return CompareBaseLineLeftKeys(a, b, AMaxBaseLineDiff);
                   });
  for (size_t i = 0; i < count; ++i) AList[static_cast<size_t>(First) + i] = order[i]->Item;
  return only;
}

int CompareAngleOffsetLeft(TPdfText* a, TPdfText* b) {
  const TPdfTextRotationInfo* ra = a->FRotationInfo.get();
  const TPdfTextRotationInfo* rb = b->FRotationInfo.get();
  if (!ra || !rb) return 0;
  int result = 0;
  if (ra->FLineID == -1) {
    const int32_t pageRotation = GetCurrentPageRotation();
    const int32_t angleA = RoundedAngle(ra->FAngle + pageRotation), angleB = RoundedAngle(rb->FAngle + pageRotation);
    result = CompareInt(angleA, angleB);
    if (result == 0) {
      result = CompareInt(ra->FOffset, rb->FOffset);
      if (angleA > 180) result = -result;
    }
  } else {
    result = CompareInt(ra->FLineID, rb->FLineID);
  }
  if (result == 0) result = CompareSign(static_cast<double>(ra->FUnrotatedLeft) - rb->FUnrotatedLeft);
  if (result == 0) result = CompareInt(ra->FZOrder, rb->FZOrder);
  return result;
}

bool LeftBeforeAlongLine(float ALeft, int32_t AZOrder, float BLeft, int32_t BZOrder) {
  return ALeft != BLeft ? ALeft < BLeft : AZOrder < BZOrder;
}

// The order of CompareAngleOffsetLeft as plain keys, made once per item instead of once per comparison.
struct TAngleOffsetLeftKey {
  int64_t Offset = 0;
  TCustomGraphic* Item = nullptr;
  int32_t Major = 0;  // the rounded angle, or the line
  float Left = 0;
  int32_t ZOrder = 0;
  bool Descending = false;  // offsets run downwards beyond 180 degrees

  bool SameLine(const TAngleOffsetLeftKey& b) const { return Major == b.Major && Offset == b.Offset; }
  bool LineBefore(const TAngleOffsetLeftKey& b) const {
    if (Major != b.Major) return Major < b.Major;
    return Offset != b.Offset && (Offset < b.Offset) != Descending;
  }
  // Along one line.
  bool LeftBefore(const TAngleOffsetLeftKey& b) const { return LeftBeforeAlongLine(Left, ZOrder, b.Left, b.ZOrder); }
  bool operator<(const TAngleOffsetLeftKey& b) const { return SameLine(b) ? LeftBefore(b) : LineBefore(b); }
  bool SameKey(const TAngleOffsetLeftKey& b) const { return SameLine(b) && Left == b.Left && ZOrder == b.ZOrder; }
};

// Makes the keys of items that all have a line or all have none. Runs of items share an angle: it is
// rounded once per run.
class TAngleOffsetLeftKeyMaker {
 public:
  TAngleOffsetLeftKeyMaker(int32_t APageRotation, bool AByLine)
      : FPageRotation(APageRotation), FRoundedAngle(RoundedAngle(APageRotation)), FByLine(AByLine) {}

  TAngleOffsetLeftKey operator()(TCustomGraphic* AItem, const TPdfTextRotationInfo& AInfo) {
    TAngleOffsetLeftKey key;
    if (FByLine) {
      key.Major = AInfo.FLineID;
    } else {
      if (AInfo.FAngle != FAngle) {
        FAngle = AInfo.FAngle;
        FRoundedAngle = RoundedAngle(FAngle + FPageRotation);
      }
      key.Major = FRoundedAngle;
      key.Offset = AInfo.FOffset;
      key.Descending = key.Major > 180;
    }
    key.Left = AInfo.FUnrotatedLeft;
    key.ZOrder = AInfo.FZOrder;
    key.Item = AItem;
    return key;
  }

 private:
  int32_t FPageRotation, FAngle = 0, FRoundedAngle;
  bool FByLine;
};

// Consecutive items [First, Last) of one line with the keys of its ends; ordered when they follow
// each other along it.
struct TLinePiece {
  size_t First, Last;
  TAngleOffsetLeftKey Front, Back;
  bool Ordered;
};

using TItemIn = std::vector<TCustomGraphic*>::const_iterator;
using TItemOut = std::vector<TCustomGraphic*>::iterator;

// Puts out the items of one line, made of the pieces [APieces, AEnd) of AItems, in order along it;
// false when two of them tie. Pieces drawn in order and following each other in order cost no sort.
bool PutLine(TItemIn AItems, std::vector<TLinePiece>::const_iterator APieces,
             std::vector<TLinePiece>::const_iterator AEnd, TAngleOffsetLeftKeyMaker& AMakeKey,
             std::vector<TAngleOffsetLeftKey>& AScratch, TItemOut& AOut) {
  bool ordered = true;
  for (auto p = APieces; p != AEnd && ordered; ++p)
    ordered = p->Ordered && (p == APieces || std::prev(p)->Back.LeftBefore(p->Front));
  if (ordered) {
    for (auto p = APieces; p != AEnd; ++p)
      AOut = std::copy(AItems + static_cast<std::ptrdiff_t>(p->First), AItems + static_cast<std::ptrdiff_t>(p->Last),
                       AOut);
    return true;
  }
  AScratch.clear();
  for (auto p = APieces; p != AEnd; ++p)
    for (size_t i = p->First; i < p->Last; ++i) {
      TCustomGraphic* item = AItems[static_cast<std::ptrdiff_t>(i)];
      AScratch.push_back(AMakeKey(item, *AsText(item)->FRotationInfo));
    }
  SortAscendingRuns(AScratch.begin(), AScratch.end(), std::less<TAngleOffsetLeftKey>());
  for (size_t i = 0; i < AScratch.size(); ++i) {
    if (i > 0 && AScratch[i - 1].SameKey(AScratch[i])) return false;
    *AOut++ = AScratch[i].Item;
  }
  return true;
}

// Sorts the items line by line into AOut: text is drawn a line or a piece of one at a time, in order
// along it, so the pieces are sorted first and the items of a line only where its pieces do not follow
// in order. False when two items tie.
bool SortByLines(TItemIn AItems, std::vector<TLinePiece>& APieces, TAngleOffsetLeftKeyMaker& AMakeKey, TItemOut AOut) {
  std::stable_sort(APieces.begin(), APieces.end(),
                   [](const TLinePiece& a, const TLinePiece& b) { return a.Front.LineBefore(b.Front); });
  std::vector<TAngleOffsetLeftKey> scratch;
  for (auto line = APieces.cbegin(); line != APieces.cend();) {
    auto end = std::next(line);
    while (end != APieces.cend() && end->Front.SameLine(line->Front)) ++end;
    if (!PutLine(AItems, line, end, AMakeKey, scratch, AOut)) return false;
    line = end;
  }
  return true;
}

// Gathers runs of items on one line into pieces of lines: a run joins the piece before when it goes on
// with its line. Only the ends of the runs get keys.
class TLinePieceBuilder {
 public:
  explicit TLinePieceBuilder(TAngleOffsetLeftKeyMaker& AMakeKey) : FMakeKey(AMakeKey) {}

  // The items [AFirst, AEnd) of AItems, ordered when they follow each other along their line.
  void AddRun(TItemIn AItems, size_t AFirst, size_t AEnd, bool AOrdered) {
    TCustomGraphic* firstItem = AItems[static_cast<std::ptrdiff_t>(AFirst)];
    TCustomGraphic* lastItem = AItems[static_cast<std::ptrdiff_t>(AEnd) - 1];
    const TAngleOffsetLeftKey front = FMakeKey(firstItem, *AsText(firstItem)->FRotationInfo),
                              back = FMakeKey(lastItem, *AsText(lastItem)->FRotationInfo);
    if (!FPieces.empty() && front.SameLine(FPieces.back().Back)) {
      TLinePiece& piece = FPieces.back();
      piece.Ordered = piece.Ordered && AOrdered && piece.Back.LeftBefore(front);
      piece.Last = AEnd;
      piece.Back = back;
    } else {
      FPieces.push_back({AFirst, AEnd, front, back, AOrdered});
    }
  }
  std::vector<TLinePiece>& Pieces() { return FPieces; }

 private:
  TAngleOffsetLeftKeyMaker& FMakeKey;
  std::vector<TLinePiece> FPieces;
};

// Lines drawn one after the other, each in order: the items stand sorted already.
bool InLineOrder(const std::vector<TLinePiece>& APieces) {
  const auto lineBefore = [](const TLinePiece& a, const TLinePiece& b) { return a.Front.LineBefore(b.Front); };
  return std::all_of(APieces.begin(), APieces.end(), [](const TLinePiece& p) { return p.Ordered; }) &&
         std::is_sorted(APieces.begin(), APieces.end(), lineBefore);
}

// Sorts the ACount items from ABegin, gathered into APieces, as CompareAngleOffsetLeft does when their
// keys are all distinct: the order is then total, so its one sorted arrangement is the quicksort's too.
// False, leaving the items as they were, when two of them tie.
bool SortLinePieces(TItemOut ABegin, size_t ACount, std::vector<TLinePiece>& APieces,
                    TAngleOffsetLeftKeyMaker& AMakeKey) {
  if (InLineOrder(APieces)) return true;
  const std::vector<TCustomGraphic*> items(ABegin, ABegin + static_cast<std::ptrdiff_t>(ACount));
  if (SortByLines(items.cbegin(), APieces, AMakeKey, ABegin)) return true;
  std::copy(items.begin(), items.end(), ABegin);
  return false;
}

// The end of the run of items from AFirst on that share its angle, offset and line, read off the items
// without making keys, and whether they follow each other along it. Stops before an item that has no
// rotation info or no left edge.
size_t RunOnOneLine(TItemIn AItems, size_t AFirst, size_t ACount, bool& AOrdered) {
  const TPdfTextRotationInfo* previous = AsText(AItems[static_cast<std::ptrdiff_t>(AFirst)])->FRotationInfo.get();
  size_t i = AFirst + 1;
  for (; i < ACount; ++i) {
    const TPdfTextRotationInfo* info = AsText(AItems[static_cast<std::ptrdiff_t>(i)])->FRotationInfo.get();
    if (!info || std::isnan(info->FUnrotatedLeft) || info->FOffset != previous->FOffset ||
        info->FAngle != previous->FAngle || info->FLineID != previous->FLineID)
      break;
    AOrdered = AOrdered && LeftBeforeAlongLine(previous->FUnrotatedLeft, previous->FZOrder, info->FUnrotatedLeft,
                                               info->FZOrder);
    previous = info;
  }
  return i;
}

// As SortLinePieces on the section; false too when a left edge is not a number or the items mix lines
// with angles: the quicksort decides.
bool SortByAngleOffsetLeftKeys(std::vector<TCustomGraphic*>& AList, int32_t First, int32_t Last) {
  const auto count = static_cast<size_t>(Last - First + 1);
  const auto begin = AList.begin() + First;
  const TPdfTextRotationInfo* firstInfo = AsText(*begin)->FRotationInfo.get();
  if (!firstInfo) return false;
  const bool byLine = firstInfo->FLineID != -1;
  TAngleOffsetLeftKeyMaker makeKey(GetCurrentPageRotation(), byLine);
  TLinePieceBuilder pieces(makeKey);
  for (size_t i = 0; i < count;) {
    const TPdfTextRotationInfo* info = AsText(begin[static_cast<std::ptrdiff_t>(i)])->FRotationInfo.get();
    if (!info || std::isnan(info->FUnrotatedLeft) || byLine != (info->FLineID != -1)) return false;
    bool ordered = true;
    const size_t end = RunOnOneLine(begin, i, count, ordered);
    pieces.AddRun(begin, i, end, ordered);
    i = end;
  }
  return SortLinePieces(begin, count, pieces.Pieces(), makeKey);
}

// Numbers the lines of items in order of angle and offset, from 1. Offsets are truncated: one line's items
// may straddle a whole number, so a line takes the offsets within one of its first item's.
class TLineCounter {
 public:
  int32_t LineOf(const TPdfTextRotationInfo& AInfo) {
    if (FLine == 0 || AInfo.FAngle != FAngle || std::llabs(AInfo.FOffset - FOffset) > 1) {
      ++FLine;
      FAngle = AInfo.FAngle;
      FOffset = AInfo.FOffset;
    }
    return FLine;
  }

 private:
  int32_t FLine = 0;
  int32_t FAngle = 0;
  int64_t FOffset = 0;
};

void NumberLines(const std::vector<TCustomGraphic*>& AList) {
  TLineCounter lines;
  for (TCustomGraphic* item : AList) {
    TPdfTextRotationInfo* info = AsText(item)->FRotationInfo.get();
    info->FLineID = lines.LineOf(*info);
  }
}

// The same for items sorted by SortByLines from the pieces of one angle and offset each, AInfos in the
// items' order before: a piece's items share a line, and the pieces stand in the new order.
void NumberLinesOfPieces(const std::vector<TLinePiece>& APieces, const std::vector<TPdfTextRotationInfo*>& AInfos) {
  TLineCounter lines;
  for (const TLinePiece& piece : APieces) {
    const int32_t line = lines.LineOf(*AInfos[piece.First]);
    for (size_t i = piece.First; i < piece.Last; ++i) AInfos[i]->FLineID = line;
  }
}

// Makes the items' rotation infos into AInfos, the page rotation read once, not per item, and gathers the
// items into pieces of lines, one angle and offset each, numbering the lines as if the items stood in
// order. False when a left edge is not a number.
bool MakeRotationInfos(const std::vector<TCustomGraphic*>& AList, int32_t APageRotation, TLinePieceBuilder& APieces,
                       std::vector<TPdfTextRotationInfo*>& AInfos) {
  AInfos.reserve(AList.size());
  TLineCounter lines;
  size_t runFirst = 0;
  bool runOrdered = true, notANumber = false;
  int32_t line = -1;
  const TPdfTextRotationInfo* previous = nullptr;
  for (size_t i = 0; i < AList.size(); ++i) {
    TPdfText* text = AsText(AList[i]);
    text->FRotationInfo = std::make_unique<TPdfTextRotationInfo>(*text, APageRotation);
    TPdfTextRotationInfo& info = *text->FRotationInfo;
    AInfos.push_back(&info);
    notANumber |= std::isnan(info.FUnrotatedLeft);
    if (previous && info.FOffset == previous->FOffset && info.FAngle == previous->FAngle) {
      runOrdered = runOrdered && LeftBeforeAlongLine(previous->FUnrotatedLeft, previous->FZOrder,
                                                     info.FUnrotatedLeft, info.FZOrder);
    } else {
      if (previous) APieces.AddRun(AList.cbegin(), runFirst, i, runOrdered);
      runFirst = i;
      runOrdered = true;
      line = lines.LineOf(info);  // a run keeps its line
    }
    info.FLineID = line;
    previous = &info;
  }
  if (previous) APieces.AddRun(AList.cbegin(), runFirst, AList.size(), runOrdered);
  return !notANumber;
}

int CompareAngleZOrder(TPdfText* a, TPdfText* b) {
  const TPdfTextRotationInfo* ra = a->FRotationInfo.get();
  const TPdfTextRotationInfo* rb = b->FRotationInfo.get();
  if (!ra || !rb) return 0;
  const int result = CompareSign(NormalizeAngle(ra->FAngle) - NormalizeAngle(rb->FAngle));
  return result != 0 ? result : CompareInt(ra->FZOrder, rb->FZOrder);
}

}  // namespace

TPdfTextList::TPdfTextList() : FProgress(std::make_shared<TPdfProgressObject>()) { FFreeObjects = true; }

void TPdfTextList::Assign(TPdfTextList& Source) {
  TCustomGraphicList::Assign(Source);
  FDefaultFontItem = Source.FDefaultFontItem;
  FConcatEqualFont = Source.FConcatEqualFont;
  FMainTextRotation = Source.FMainTextRotation;
  FUseCharSpacing = Source.FUseCharSpacing;
  FMayHoldColumnGlyphs = Source.FMayHoldColumnGlyphs;
  FProgress = Source.FProgress;
  SetCurrentPageRotation(Source.FPageRotation);
}

std::unique_ptr<TCustomGraphic> TPdfTextList::Clone() {
  auto copy = std::make_unique<TPdfTextList>();
  copy->Assign(*this);
  copy->FList.clear();
  copy->FFreeObjects = true;
  for (TCustomGraphic* item : FList) copy->FList.push_back(AsText(item)->Clone().release());
  copy->ResetListProperties();
  return copy;
}

std::unique_ptr<TPdfTextList> TPdfTextList::BorrowingClone() {
  auto copy = std::make_unique<TPdfTextList>();
  copy->Assign(*this);
  copy->ResetListProperties();
  copy->FBorrowing = true;
  bool lendable = true;
  for (TCustomGraphic* item : FList) lendable = IsLendable(AsText(item)) && lendable;
  if (!lendable) copy->OwnBorrowedItems();
  return copy;
}

void TPdfTextList::Clear() {
  FMayHoldColumnGlyphs = false;
  FHorizontalFont = nullptr;
  if (FFreeObjects) {
    for (TCustomGraphic* item : FList)
      if (item) TPdfText::Free(AsText(item));
    FList.clear();
  }
  TCustomGraphicList::Clear();
}

void TPdfTextList::OwnBorrowedItems() {
  if (!FBorrowing) return;
  for (TCustomGraphic*& item : FList) item = Own(AsText(item));
  EndBorrowing();
}

void TPdfTextList::DropBorrowedItems() {
  if (!FBorrowing) return;
  std::erase_if(FList, [](TCustomGraphic* item) { return !AsText(item)->FBorrowerCopy; });
  ResetListProperties();
  EndBorrowing();
}

void TPdfTextList::EndBorrowing() {
  for (TCustomGraphic* item : FList) AsText(item)->FBorrowerCopy = false;
  FBorrowing = false;
  FFreeObjects = true;
}

TPdfText* TPdfTextList::Own(TPdfText* AItem) {
  if (!FBorrowing || AItem->FBorrowerCopy) return AItem;
  auto* copy = static_cast<TPdfText*>(AItem->Clone().release());
  copy->FBorrowerCopy = true;
  return copy;
}

TPdfText* TPdfTextList::OwnText(TGraphicListGapView& AItems, int32_t Index) {
  TPdfText* item = Own(AsText(AItems.GetList(Index)));
  AItems.SetList(Index, item);
  return item;
}

void TPdfTextList::DeleteTextRange(TGraphicListGapView& AItems, int32_t Index, int32_t Count, bool ACopies) {
  if (FBorrowing && ACopies)
    for (int32_t i = Index; i < Index + Count; ++i)
      if (TPdfText* item = AsText(AItems.GetList(i)); item->FBorrowerCopy) delete item;
  AItems.DeleteItemRange(Index, Count);
}

void TPdfTextList::SetPageRotation(int32_t Value) {
  TCustomGraphicList::SetPageRotation(Value);
  SetCurrentPageRotation(Value);
}

TPdfText* TPdfTextList::AddText(const UnicodeString& Text, const TTextState& ATextState, const TBounds& Bounds,
                                const TPdfPoint& BaseLine, double FontSize, double RealWidth, int32_t AZOrder,
                                TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion,
                                const TPdfTransformParams& Transformparams) {
  auto* added = new TPdfText(FFontInfoCache, Text, Bounds, ATextState, BaseLine, FontSize, RealWidth, AZOrder,
                             AMarkedContent, AGroupRegion, Transformparams);
  TCustomGraphicList::Add(added);  // not overridden for texts: called without the table
  NoteColumnGlyph(Text, ATextState.FFont.get());
  // Characters come by the thousand: the next one's item is warmed while this one is drawn.
  RecycledPrefetch(sizeof(TPdfText));
  return added;
}

void TPdfTextList::NoteColumnGlyph(const UnicodeString& AText, IFontItem* AFont) {
  if (FMayHoldColumnGlyphs) return;
  if (!AText.empty() && IsColumnScript(AText[0])) {
    FMayHoldColumnGlyphs = true;
  } else if (AFont && AFont != FHorizontalFont) {
    FMayHoldColumnGlyphs = AFont->GetWritingMode() == TWritingMode::wmVertical;
    FHorizontalFont = AFont;
  }
}

int32_t TPdfTextList::SortRotated_Unrotated() {
  const auto unrotated = [this](TCustomGraphic* item) {
    return IsUnrotatedAngle(FPageRotation, AsText(item)->FTransformParams.GetRotation());
  };
  // The unrotated items keep their order ahead of the rotated ones, which end the list last first.
  const auto low = std::stable_partition(FList.begin(), FList.end(), unrotated);
  std::reverse(low, FList.end());
  ResetCurrentSort();
  return static_cast<int32_t>(low - FList.begin()) - 1;
}

bool TPdfTextList::SortListSection(int32_t First, int32_t Last, double AMaxBaseLineDiff, int32_t SortKind) {
  const int32_t n = GetCount();
  if (First < 0 || First >= n || Last < 0 || Last >= n || First >= Last) return true;
  bool only = false;
  switch (SortKind) {
    case 0:
      if (First == 0 && Last == n - 1)
        SortZOrderBy(TextZOrder);
      else
        SortItemsByIntegerKey(FList, First, Last, TextZOrder);
      return false;
    case 1:
      only = SortByBaseLineLeftKeys(FList, First, Last, AMaxBaseLineDiff);
      break;
    case 2:
      only = SortByAngleOffsetLeftKeys(FList, First, Last);
      if (!only)
        QuickSortItems(FList, First, Last,
                       [](TCustomGraphic* a, TCustomGraphic* b) { return CompareAngleOffsetLeft(AsText(a), AsText(b)); });
      break;
    case 3:
      QuickSortItems(FList, First, Last,
                     [](TCustomGraphic* a, TCustomGraphic* b) { return CompareAngleZOrder(AsText(a), AsText(b)); });
      break;
    default:
      return false;
  }
  ResetCurrentSort();
  return only;
}

int32_t TPdfTextList::SortAngleBaselineLeft(bool SortRotated, double AMaxBaseLineDiff, bool* AOnlyArrangement) {
  const int32_t n = GetCount();
  bool only = SortRotated;
  if (AOnlyArrangement) *AOnlyArrangement = only;
  if (n == 0) return -1;
  SetCurrentPageRotation(FPageRotation);
  const int32_t k = SortRotated_Unrotated();
  if (n == 1) return k;
  if (k != -1) {
    only = SortListSection(0, k, AMaxBaseLineDiff, 1) && only;
    if (SortRotated && k < n - 1) only = SortListSection(k + 1, n - 1, 0, 2) && only;
  } else if (SortRotated) {
    only = SortListSection(0, n - 1, 0, 2);
  }
  ResetCurrentSort();
  if (AOnlyArrangement) *AOnlyArrangement = only;
  return k;
}

int32_t TPdfTextList::SortAngleZOrder(bool SortRotated) {
  const int32_t n = GetCount();
  if (n == 0) return -1;
  SetCurrentPageRotation(FPageRotation);
  const int32_t k = SortRotated_Unrotated();
  if (n == 1) return k;
  if (k > 0) SortListSection(0, k, 0, 0);
  if (k < n - 1 && SortRotated) SortListSection(k + 1, n - 1, 0, 3);
  ResetCurrentSort();
  return k;
}

void TPdfTextList::FillRotationInfo() {
  SetCurrentPageRotation(FPageRotation);
  if (FList.empty() || FProgress->GetAborted() || GetText(0)->FRotationInfo) return;
  // Text is mostly drawn line by line, each line along itself: then the items stand sorted already and
  // took their lines as their infos were made.
  TAngleOffsetLeftKeyMaker makeKey(FPageRotation, false);
  TLinePieceBuilder pieces(makeKey);
  std::vector<TPdfTextRotationInfo*> infos;
  const bool numbers = MakeRotationInfos(FList, FPageRotation, pieces, infos);
  ResetCurrentSort();
  if (numbers && InLineOrder(pieces.Pieces())) return;
  if (numbers && SortLinePieces(FList.begin(), FList.size(), pieces.Pieces(), makeKey)) {
    NumberLinesOfPieces(pieces.Pieces(), infos);
    return;
  }
  for (TPdfTextRotationInfo* info : infos) info->FLineID = -1;
  QuickSortItems(FList, 0, GetCount() - 1,
                 [](TCustomGraphic* a, TCustomGraphic* b) { return CompareAngleOffsetLeft(AsText(a), AsText(b)); });
  NumberLines(FList);
}

int32_t TPdfTextList::GetMainTextRotation() {
  if (FMainTextRotation != 0) {
    FMainTextRotation = 0;
    return 0;
  }
  const int32_t n = GetCount();
  if (n == 0) return 0;
  const int32_t k = SortRotated_Unrotated();
  if (k >= n / 2.0) return 0;
  int32_t counts[4] = {};
  for (int32_t i = k + 1; i < n; ++i) {
    // Columns of vertical writing stand upright on the page.
    if (GetText(i)->FFontInfo.FUpright) continue;
    const int32_t a = RoundedAngle(FPageRotation + GetText(i)->FTransformParams.GetRotation());
    if (a % 90 <= 1) ++counts[a / 90];
  }
  int32_t winner = 0;
  for (int32_t q = 1; q < 4; ++q)
    if (counts[q] > counts[winner]) winner = q;
  FMainTextRotation = (360 - winner * 90) % 360;
  return FMainTextRotation;
}

void TPdfTextList::PreserveAttributesZOrderChain(TAttributeKind AAttributeKind, int32_t AZOrder) {
  for (TCustomGraphic* item : FList) {
    if (AAttributeKind == TAttributeKind::akHighlight) {
      if (item->GetZOrder() == AZOrder + 1) {
        item->FZOrder = AZOrder;
        return;
      }
    } else if (item->GetMaxZOrder() == AZOrder - 1) {
      item->FMaxZOrder = AZOrder;
      return;
    }
  }
}

bool TPdfTextList::TurnedWordsPrevail(int32_t AAngle) const {
  std::vector<TPdfText*> chars;
  chars.reserve(FList.size());
  for (TCustomGraphic* item : FList) chars.push_back(AsText(item));
  std::sort(chars.begin(), chars.end(), [](TPdfText* A, TPdfText* B) { return A->GetZOrder() < B->GetZOrder(); });
  int32_t turned = 0, upright = 0;
  TPdfText* previous = nullptr;
  int32_t previousAngle = -1;
  for (TPdfText* c : chars) {
    const int32_t angle = RoundedAngle(FPageRotation + c->FTransformParams.GetRotation());
    const bool blank = Trim(c->FText).empty();
    // A word starts after a blank, a turn or a gap of more than a third of the font size.
    bool starts = !blank;
    if (starts && previous && previousAngle == angle) {
      const TPdfRect a = previous->GetDimRect(), b = c->GetDimRect();
      const double distance =
          std::hypot((a.Left + a.Right - b.Left - b.Right) / 2, (a.Top + a.Bottom - b.Top - b.Bottom) / 2);
      starts = distance - (previous->FRealWidth + c->FRealWidth) / 2 > c->FFontSize / 3;
    }
    turned += starts && std::abs(angle - AAngle) <= 1;
    upright += starts && (angle <= 1 || angle >= 359);
    previous = blank ? nullptr : c;
    previousAngle = angle;
  }
  return turned > upright;
}

bool TPdfTextList::ProcessCharList(TListProcesses ListProcesses) {
  if (FList.empty()) return true;
  // Long headers that run upwards over a table of short figures are no page to read turned.
  if (ListProcesses.Contains(TListProcess::lpTextCheckRotation) && GetMainTextRotation() != 0) {
    if (TurnedWordsPrevail((360 - FMainTextRotation) % 360)) return false;
    FMainTextRotation = 0;
  }
  TDuplicatesOutcome duplicates;
  if (ListProcesses.Contains(TListProcess::lpTextDiscardDuplicated)) duplicates = DiscardDuplicatedText();
  GetBulletSymbols(duplicates.SortedLastUnrotated);
  ConvertMutatedVowels(duplicates.MayHoldAccents);
  if (ListProcesses.Contains(TListProcess::lpTextWhiteToBlack)) WhiteTextsToBlack();
  if (FUseCharSpacing) CalculateCharSpacing();
  return NotAborted();
}

bool TPdfTextList::ProcessDuplicates(TListProcesses ListProcesses) {
  if (FList.empty()) return true;
  GetBulletSymbols();
  ConvertMutatedVowels();
  if (ListProcesses.Contains(TListProcess::lpTextWhiteToBlack)) WhiteTextsToBlack();
  if (FUseCharSpacing) CalculateCharSpacing();
  return ProcessList(ListProcesses);
}

bool TPdfTextList::ProcessList(TListProcesses ListProcesses) {
  if (FList.empty()) return true;
  SetCurrentPageRotation(FPageRotation);
  if (ListProcesses.Contains(TListProcess::lpTextBuildWords)) ConcatTexts(TTextMerge::tmCharsToWord, false);
  if (ListProcesses.Contains(TListProcess::lpTextConcatWords)) ConcatTexts(TTextMerge::tmWordToWords, false);
  return NotAborted();
}

void TPdfTextList::ConcatRotatedTexts(TListProcesses ListProcesses) {
  SetCurrentPageRotation(FPageRotation);
  if (ListProcesses.Contains(TListProcess::lpTextBuildWords)) ConcatTexts(TTextMerge::tmCharsToWord, true);
  if (ListProcesses.Contains(TListProcess::lpTextConcatWords)) ConcatTexts(TTextMerge::tmWordToWords, true);
}

// Progress and shared helpers of the list processes

bool TPdfTextList::ReportProgress(int32_t Index, int32_t Count) {
  return FProgress->RaiseProgressDetailEvent(RoundedPercent(Index, Count));
}

int32_t RoundedPercentOutside(int32_t Index, int32_t Count) {
  const double percent = Count == 0 ? 0 : std::clamp(100.0 * Index / Count, 0.0, 100.0);
  return static_cast<int32_t>(std::nearbyint(percent));
}

bool TPdfTextList::ReportPercent(int32_t Percent) {
  return FProgress->RaiseProgressDetailEvent(Percent) && !FProgress->GetAborted();
}

void TPdfTextList::FinishProgress() {
  FProgress->RaiseProgressDetailEvent(0);
  FProgress->RaiseStatusDetailEvent(u"");
}

double TPdfTextList::PositionOf(const TPdfText* item, bool rotated) {
  if (rotated && item->FRotationInfo) return item->FRotationInfo->FUnrotatedLeft;
  return item->FBounds.Left;
}

}  // namespace vl
