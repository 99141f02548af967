/*
 * Cuts byte strings into codes, maps codes to targets, and optimizes, inverts, merges and writes
 * such mappings. The usual path is to fill the two lists of a TCMap, sort the ranges, read a code
 * from a string and look up its target. Look-ups rely on ranges ordered by start code; adding a
 * range drops the index that Sort builds. The rewriting operations build a fresh list from single
 * codes or whole ranges, depending on size and overlap, fuse neighbours through AppendOrJoin as
 * they append, and hand the result to SetRanges, which indexes it again if it is in order. Saving
 * sorts first, so it changes the object too.
 */
#include "PDF.CMap.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace vl {

namespace {

// The CMap format allows no more than this many entries between one begin and end operator, so
// longer lists must be split.
constexpr size_t kCMapBlockSize = 100;

bool ByStartCode(const TCodeRangeEntry& a, const TCodeRangeEntry& b) { return a.StartCode < b.StartCode; }

// Equal start codes count as sorted, so duplicates alone do not cause a new sort.
bool IsSorted(const std::vector<TCodeRangeEntry>& AEntries) {
  return std::is_sorted(AEntries.begin(), AEntries.end(), ByStartCode);
}

// Stable: sorts keys of start code and position, which are all different, and moves each entry once.
void SortByStartCode(std::vector<TCodeRangeEntry>& AEntries) {
  if (IsSorted(AEntries)) return;
  std::vector<uint64_t> keys;
  keys.reserve(AEntries.size());
  // The start code fills the upper 32 bits and the position the lower 32, so equal start codes
  // keep their list order. Flipping the sign bit makes unsigned order match signed order: -1
  // becomes 0x7FFFFFFF and 0 becomes 0x80000000. The position must fit in 32 bits.
  for (size_t i = 0; i < AEntries.size(); ++i)
    keys.push_back(uint64_t{static_cast<uint32_t>(AEntries[i].StartCode) ^ 0x80000000u} << 32 | i);
  std::sort(keys.begin(), keys.end());
  std::vector<TCodeRangeEntry> sorted;
  sorted.reserve(AEntries.size());
  // The cast keeps the low half of the key, which is the entry's old position.
  for (uint64_t key : keys) sorted.push_back(std::move(AEntries[static_cast<uint32_t>(key)]));
  AEntries = std::move(sorted);
}

// Summed in 64 bits, since a few wide ranges already exceed 32. A range that ends before it starts
// counts as 0, and overlapping ranges count their shared codes once per range.
int64_t TotalCodes(const std::vector<TCodeRangeEntry>& ARanges) {
  int64_t total = 0;
  for (const TCodeRangeEntry& range : ARanges) total += range.CodeCount();
  return total;
}

// AOfCode(range, code) for every code of every range, in list order.
template <typename TItem, typename TOfCode>
std::vector<TItem> EveryCode(const std::vector<TCodeRangeEntry>& ARanges, TOfCode AOfCode) {
  std::vector<TItem> items;
  items.reserve(static_cast<size_t>(TotalCodes(ARanges)));
  // The counter is 64 bits wide so that a range ending at 0x7FFFFFFF still ends the loop; a 32-bit
  // counter would overflow there.
  for (const TCodeRangeEntry& range : ARanges)
    for (int64_t code = range.StartCode; code <= range.EndCode; ++code) items.push_back(AOfCode(range, code));
  return items;
}

// Every code of every range as a range of its own, in list order.
std::vector<TCodeRangeEntry> ExpandToSingleCodes(const std::vector<TCodeRangeEntry>& ARanges, bool AKeepLigatures) {
  return EveryCode<TCodeRangeEntry>(ARanges, [AKeepLigatures](const TCodeRangeEntry& range, int64_t code) {
    return TCodeRangeEntry{static_cast<int32_t>(code), static_cast<int32_t>(code), range.NumEncodingBytes,
                           range.TargetOf(code), AKeepLigatures ? range.MapLigature : UnicodeString()};
  });
}

// Whether ANext continues ARun: following codes, following targets, no ligatures, same length.
bool ContinuesRun(const TCodeRangeEntry& ARun, const TCodeRangeEntry& ANext) {
  // The code step is computed in 64 bits so that a run ending at the largest code does not
  // overflow, while targets are compared unsigned because they may wrap. Example: the run 10 to 12
  // with target 100 ends at target 102, so an entry starting at code 13 with target 103 continues
  // it.
  return int64_t{ANext.StartCode} == int64_t{ARun.EndCode} + 1 &&
         static_cast<uint32_t>(ANext.MapCode) == static_cast<uint32_t>(ARun.TargetOf(ARun.EndCode)) + 1 &&
         ARun.MapLigature.empty() && ANext.MapLigature.empty() && ARun.NumEncodingBytes == ANext.NumEncodingBytes;
}

void AppendOrJoin(std::vector<TCodeRangeEntry>& ARuns, const TCodeRangeEntry& AEntry) {
  if (!ARuns.empty() && ContinuesRun(ARuns.back(), AEntry)) {
    // Moving the end is enough: MapCode belongs to the start of the run, and the later targets
    // follow from it.
    ARuns.back().EndCode = AEntry.EndCode;
  } else {
    ARuns.push_back(AEntry);
  }
}

// Joins sorted entries whose codes and targets both follow on.
std::vector<TCodeRangeEntry> JoinRuns(const std::vector<TCodeRangeEntry>& AEntries) {
  std::vector<TCodeRangeEntry> runs;
  for (const TCodeRangeEntry& entry : AEntries) AppendOrJoin(runs, entry);
  return runs;
}

// Targets First to Last that go back to the codes from Code on.
struct TInvertedRange {
  int32_t First;
  int32_t Last;
  int32_t Code;
  int32_t Bytes;
};

// A range from each target back to its code, per code or, beyond the expansion limit, per
// range; targets beyond 32 bits are cut off. Sorted by target.
std::vector<TInvertedRange> InvertRanges(const std::vector<TCodeRangeEntry>& ARanges) {
  std::vector<TInvertedRange> inverted;
  // Single codes allow any overlap to be resolved target by target, but take memory for each code;
  // above the limit one entry per range keeps this bounded.
  if (TotalCodes(ARanges) <= TCMap::kMaxExpandedCodes) {
    inverted.reserve(static_cast<size_t>(TotalCodes(ARanges)));
    for (const TCodeRangeEntry& range : ARanges)
      for (int64_t code = range.StartCode; code <= range.EndCode; ++code)
        inverted.push_back({range.TargetOf(code), range.TargetOf(code), static_cast<int32_t>(code), range.NumEncodingBytes});
  } else {
    for (const TCodeRangeEntry& range : ARanges) {
      if (range.CodeCount() == 0) continue;
      // The sum is formed in 64 bits and then capped. A range of 5 codes with MapCode 0x7FFFFFFE
      // keeps just its first two targets.
      const int64_t last = std::min<int64_t>(int64_t{range.MapCode} + range.CodeCount() - 1,
                                             std::numeric_limits<int32_t>::max());
      inverted.push_back({range.MapCode, static_cast<int32_t>(last), range.StartCode, range.NumEncodingBytes});
    }
  }
  const auto by_first = [](const TInvertedRange& a, const TInvertedRange& b) { return a.First < b.First; };
  if (!std::is_sorted(inverted.begin(), inverted.end(), by_first)) std::sort(inverted.begin(), inverted.end(), by_first);
  return inverted;
}

// The inverted ranges with every target that an earlier range already gave dropped, joined.
std::vector<TCodeRangeEntry> FirstTargetsJoined(const std::vector<TInvertedRange>& AInverted) {
  std::vector<TCodeRangeEntry> result;
  // The highest target given out so far. It starts below all 32-bit values so that the first range
  // passes whole, and because the input is sorted by First, a target above it cannot have been
  // given yet.
  int64_t covered = std::numeric_limits<int64_t>::min();
  for (TInvertedRange range : AInverted) {
    if (range.Last <= covered) continue;
    // A partly covered range loses its front, and its code moves by the same distance. With
    // covered at 20, targets 15 to 25 from code 100 become targets 21 to 25 from code 106.
    // Unsigned arithmetic lets the code wrap without undefined behaviour.
    if (range.First <= covered) {
      range.Code = static_cast<int32_t>(static_cast<uint32_t>(range.Code) + static_cast<uint32_t>(covered + 1 - range.First));
      range.First = static_cast<int32_t>(covered + 1);
    }
    covered = range.Last;
    // Here the roles swap: the target takes the place of the code and the code becomes the target.
    // The byte count stays that of the original code, and ligatures are not carried over.
    AppendOrJoin(result, {range.First, range.Last, range.Bytes, range.Code, {}});
  }
  return result;
}

// Ranges whose targets neither wrap nor overlap invert whole, taken by their first target: each target
// has one code, so expanding, sorting and joining would give the same runs. None for other ranges.
std::optional<std::vector<TCodeRangeEntry>> InvertedDisjointRanges(const std::vector<TCodeRangeEntry>& ARanges) {
  std::vector<const TCodeRangeEntry*> order;
  int64_t codes = 0, lowest = std::numeric_limits<int64_t>::max(), highest = std::numeric_limits<int64_t>::min();
  for (const TCodeRangeEntry& range : ARanges) {
    if (range.CodeCount() == 0) continue;
    const int64_t last = int64_t{range.MapCode} + range.CodeCount() - 1;
    // A target range running past 32 bits would wrap around, so it is left to the general method.
    if (last > std::numeric_limits<int32_t>::max()) return std::nullopt;
    // Sorting pointers avoids copying entries with their ligature texts; they stay valid because
    // ARanges does not change during the call.
    order.push_back(&range);
    codes += range.CodeCount();
    lowest = std::min<int64_t>(lowest, range.MapCode);
    highest = std::max(highest, last);
  }
  // This cheap count avoids a sort that would be in vain. Targets 10 to 19 and 15 to 24 make 20
  // codes for 15 distinct values, so two must collide. The emptiness test has to come first, as
  // subtracting the initial extremes would overflow.
  if (!order.empty() && codes > highest - lowest + 1) return std::nullopt;  // more codes than targets: some overlap
  std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->MapCode < b->MapCode; });
  std::vector<TCodeRangeEntry> result;
  for (size_t i = 0; i < order.size(); ++i) {
    const TCodeRangeEntry& range = *order[i];
    const int64_t last = int64_t{range.MapCode} + range.CodeCount() - 1;
    // In target order, comparing with the next neighbour is enough to find an overlap. Equal first
    // targets are caught here too, so their order after the sort does not matter.
    if (i + 1 < order.size() && order[i + 1]->MapCode <= last) return std::nullopt;
    AppendOrJoin(result, {range.MapCode, static_cast<int32_t>(last), range.NumEncodingBytes, range.StartCode, {}});
  }
  return result;
}

// From each target back to its first code.
std::vector<TCodeRangeEntry> ReversedRanges(const std::vector<TCodeRangeEntry>& ARanges) {
  // The direct way costs work per range instead of per code, so it is tried first; the general one
  // runs only if targets overlap or pass the 32-bit limit.
  std::optional<std::vector<TCodeRangeEntry>> disjoint = InvertedDisjointRanges(ARanges);
  return disjoint ? std::move(*disjoint) : FirstTargetsJoined(InvertRanges(ARanges));
}

// A code of a mapping range with its target; Other marks the codes of the map merged in.
struct TSingleCode {
  int32_t Code;
  int32_t Target;
  int32_t Bytes;
  bool Other;
};

std::vector<TSingleCode> SortedSingleCodes(const std::vector<TCodeRangeEntry>& ARanges, bool AOther) {
  std::vector<TSingleCode> codes =
      EveryCode<TSingleCode>(ARanges, [AOther](const TCodeRangeEntry& range, int64_t code) {
        return TSingleCode{static_cast<int32_t>(code), range.TargetOf(code), range.NumEncodingBytes, AOther};
      });
  const auto by_code = [](const TSingleCode& a, const TSingleCode& b) { return a.Code < b.Code; };
  // The sort has to be stable: when a code is mapped more than once, its list order decides which
  // mapping of the other map counts.
  if (!std::is_sorted(codes.begin(), codes.end(), by_code)) std::stable_sort(codes.begin(), codes.end(), by_code);
  return codes;
}

// Every code of AOwn, and of AOther the first mapping of each code that AOwn lacks, without ligatures,
// sorted by code (a code's mappings in list order) and joined.
std::vector<TCodeRangeEntry> MergedSingleCodes(const std::vector<TCodeRangeEntry>& AOwn,
                                               const std::vector<TCodeRangeEntry>& AOther) {
  const std::vector<TSingleCode> own = SortedSingleCodes(AOwn, false), other = SortedSingleCodes(AOther, true);
  std::vector<TSingleCode> all(own.size() + other.size());
  // For equal codes std::merge takes the elements of the first input before those of the second.
  // The loop below depends on this to see a code's own mappings first.
  std::merge(own.begin(), own.end(), other.begin(), other.end(), all.begin(),
             [](const TSingleCode& a, const TSingleCode& b) { return a.Code < b.Code; });
  std::vector<TCodeRangeEntry> runs;
  // Example: with own mappings 5 to 50 and 5 to 51, and other mappings 5 to 99 and 6 to 100, both
  // own mappings of 5 stay, 99 is dropped and 6 to 100 is added.
  for (size_t i = 0; i < all.size(); ++i) {
    const bool first_of_code = i == 0 || all[i - 1].Code != all[i].Code;
    // A code's own mappings come first; the other map's first one counts only for a code without any.
    if (all[i].Other && !first_of_code) continue;
    AppendOrJoin(runs, {all[i].Code, all[i].Code, all[i].Bytes, all[i].Target, {}});
  }
  return runs;
}

// Disjoint code intervals, start to end.
class TCodeIntervals {
 public:
  // The parts of [AFirst, ALast] not held yet, which are then held.
  std::vector<std::pair<int64_t, int64_t>> TakeUncovered(int64_t AFirst, int64_t ALast) {
    // Example: with 10 to 19 and 30 to 39 held, asking for 5 to 35 returns 5 to 9 and 20 to 29,
    // and leaves the single interval 5 to 39. Both ends of an interval are inclusive.
    std::vector<std::pair<int64_t, int64_t>> pieces;
    // This finds the first interval starting after AFirst; the one before it matters only if it
    // reaches AFirst, and the next line steps back for that case.
    auto it = FIntervals.upper_bound(AFirst);
    if (it != FIntervals.begin() && std::prev(it)->second >= AFirst) --it;
    int64_t next = AFirst;
    for (; it != FIntervals.end() && it->first <= ALast && next <= ALast; ++it) {
      if (it->first > next) pieces.emplace_back(next, it->first - 1);
      next = std::max(next, it->second + 1);
    }
    if (next <= ALast) pieces.emplace_back(next, ALast);
    // The pieces are held only after the walk, because Hold erases map entries and could
    // invalidate the iterator in use.
    for (const auto& piece : pieces) Hold(piece.first, piece.second);
    return pieces;
  }

 private:
  // Intervals that merely touch are fused as well as overlapping ones, which is why the
  // comparisons add 1. This keeps the map small and its intervals separated by gaps.
  void Hold(int64_t AFirst, int64_t ALast) {
    auto it = FIntervals.lower_bound(AFirst);
    if (it != FIntervals.begin() && std::prev(it)->second + 1 >= AFirst) {
      --it;
      AFirst = it->first;
    }
    while (it != FIntervals.end() && it->first <= ALast + 1) {
      ALast = std::max(ALast, it->second);
      it = FIntervals.erase(it);
    }
    FIntervals.emplace(AFirst, ALast);
  }

  std::map<int64_t, int64_t> FIntervals;
};

std::string HexDigits(uint32_t AValue, int32_t AMinDigits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The loop runs at least once so that 0 gives one digit instead of an empty text.
  do {
    text.insert(text.begin(), kDigits[AValue & 0xF]);
    AValue >>= 4;
  } while (AValue != 0);
  // Short values are padded, as 0x1F with 4 digits gives 001F, but longer ones are never cut.
  // Comparing as signed numbers makes a negative minimum mean no padding.
  if (static_cast<int32_t>(text.size()) < AMinDigits) text.insert(0, static_cast<size_t>(AMinDigits) - text.size(), '0');
  return text;
}

// Only the low 32 bits are written, so -1 gives FFFFFFFF.
std::string Hex(int64_t AValue, int32_t AMinDigits) { return HexDigits(static_cast<uint32_t>(AValue), AMinDigits); }

// Lines in blocks of at most 100 under "<count> <begin>" and "<end>"; one block even when empty.
template <typename TItem, typename TLine>
void WriteBlocks(std::string& AText, const std::vector<TItem>& AItems, const char* ABegin, const char* AEnd,
                 TLine ALine) {
  size_t done = 0;
  // For 250 items the counts are 100, 100 and 50. With no items the body still runs once and
  // writes a count of 0.
  do {
    const size_t count = AItems.size() - done > kCMapBlockSize ? kCMapBlockSize : AItems.size() - done;
    AText += std::to_string(count) + " " + ABegin + "\n";
    for (size_t i = done; i < done + count; ++i) AText += ALine(AItems[i]) + "\n";
    AText += std::string(AEnd) + "\n";
    done += count;
  } while (done < AItems.size());
}

}  // namespace

void TCodeSpaceRangeEntryList::AddCodeSpace(uint32_t AStartCode, uint32_t AEndCode, int32_t NumCharCodeBytes) {
  FCodeSpaceList.push_back({AStartCode, AEndCode, NumCharCodeBytes});
}

int32_t TCodeSpaceRangeEntryList::GetNumCharCodeBytes(std::string_view AStr, int32_t AStrPos) const {
  uint32_t candidate = 0;
  return Match(AStr, AStrPos, candidate);
}

int32_t TCodeSpaceRangeEntryList::Match(std::string_view AStr, int32_t AStrPos, uint32_t& ACandidate) const {
  if (AStrPos < 1 || static_cast<size_t>(AStrPos) > AStr.size()) return 0;
  // The cast to an unsigned byte matters where char is signed: byte 0x81 would otherwise become a
  // huge value.
  const auto at = [&](int32_t offset) { return uint32_t{static_cast<uint8_t>(AStr[static_cast<size_t>(AStrPos - 1 + offset)])}; };
  const size_t rest = AStr.size() - static_cast<size_t>(AStrPos);  // bytes after the first
  const uint32_t one = at(0);
  // When the string ends early, the longer candidates take the fixed values 0 or 1 and are still
  // compared with the ranges. A two-byte range starting at 0 therefore matches a lone last byte.
  const uint32_t two = rest >= 1 ? one * 256 + at(1) : 0;
  const uint32_t three = rest >= 2 ? two * 256 + at(2) : 1;
  const uint32_t four = rest >= 3 ? (two << 16) | (at(2) << 8) | at(3) : 1;
  for (const TCodeSpaceRangeEntry& range : FCodeSpaceList) {
    uint32_t candidate = 0;
    switch (range.NumCodeBytes) {
      case 1: candidate = one; break;
      case 2: candidate = two; break;
      case 3: candidate = three; break;
      case 4: candidate = four; break;
      default: break;
    }
    // Bytes 0x81 0x40 fail a one-byte range 00 to 80, since 0x81 lies above it, and then match a
    // two-byte range 8140 to 9FFC, giving length 2.
    if (range.StartCode <= candidate && candidate <= range.EndCode) {
      ACandidate = candidate;
      return range.NumCodeBytes;
    }
  }
  return 0;
}

int32_t TCodeSpaceRangeEntryList::GetCharCode(std::string_view AStr, int32_t AStrPos) const {
  int32_t bytes = 0;
  return GetCharCode(AStr, AStrPos, bytes);
}

int32_t TCodeSpaceRangeEntryList::GetCharCode(std::string_view AStr, int32_t AStrPos, int32_t& ANumBytes) const {
  uint32_t candidate = 0;
  ANumBytes = Match(AStr, AStrPos, candidate);
  switch (ANumBytes) {
    case 1: return static_cast<uint8_t>(AStr[static_cast<size_t>(AStrPos - 1)]);
    // The bytes are read again because the candidate is 0 when the low byte is absent; a last byte
    // 0x41 on its own gives 0x4100.
    case 2: {
      const int32_t high = static_cast<uint8_t>(AStr[static_cast<size_t>(AStrPos - 1)]);
      const bool has_low = static_cast<size_t>(AStrPos) < AStr.size();
      return high * 256 + (has_low ? static_cast<uint8_t>(AStr[static_cast<size_t>(AStrPos)]) : 0);
    }
    case 3:
    // A four-byte code from 0x80000000 up comes back negative, so callers cannot take the sign as
    // an error; ANumBytes of 0 tells that nothing matched.
    case 4: return static_cast<int32_t>(candidate);
    default: return 0;
  }
}

void TCodeRangeList::Add(int32_t AStartCode, int32_t AEndCode, int32_t NumEncodingBytes, int32_t AMapCode,
                         const UnicodeString& AMapLigature) {
  FRangeList.push_back({AStartCode, AEndCode, NumEncodingBytes, AMapCode, AMapLigature});
  DropIndex();
}

void TCodeRangeList::Add(const TCodeRangeEntry& AEntry) {
  FRangeList.push_back(AEntry);
  DropIndex();
}

// An unsorted list keeps its order and has no index until Sort is called. For one in order, Sort
// moves nothing and only builds the index.
void TCodeRangeList::SetRanges(std::vector<TCodeRangeEntry> ARanges) {
  FRangeList = std::move(ARanges);
  DropIndex();
  if (IsSorted(FRangeList)) Sort();
}

void TCodeRangeList::Clear() {
  FRangeList.clear();
  DropIndex();
}

// The index is copied along with the ranges it describes, which saves building it again. These
// five fields must stay in step.
void TCodeRangeList::Assign(const TCodeRangeList& ASource) {
  FRangeList = ASource.FRangeList;
  FStartCodes = ASource.FStartCodes;
  FBuckets = ASource.FBuckets;
  FBucketBase = ASource.FBucketBase;
  FBucketShift = ASource.FBucketShift;
}

// Every change to the ranges must end here or in Sort: Lookup trusts non-empty buckets, and stale
// ones would give positions of another list.
void TCodeRangeList::DropIndex() {
  FStartCodes.clear();
  FBuckets.clear();
}

void TCodeRangeList::Sort() {
  // Ranges with equal start codes keep their list order, so Lookup finds the one added last.
  SortByStartCode(FRangeList);
  DropIndex();
  FStartCodes.reserve(FRangeList.size());
  for (const TCodeRangeEntry& range : FRangeList) FStartCodes.push_back(range.StartCode);
  IndexBuckets();
}

// Example: start codes 0, 100 and 1000 span 1001 codes, and at most 64 buckets are wanted, so the
// shift becomes 4, or 16 codes per bucket. Code 100 falls in bucket 6, which begins at 96, so that
// bucket stores the plain index 1. Buckets 1 to 5 store a flagged 1, and buckets 7 to 61 a flagged
// 2.
void TCodeRangeList::IndexBuckets() {
  constexpr uint64_t kMinBuckets = 64, kBucketsPerRange = 4;
  // The top bit of an entry is the flag, so counts must stay below it. Without buckets Lookup
  // falls back to a binary search of the ranges.
  if (FStartCodes.empty() || FStartCodes.size() >= kWholeBucket) return;
  const size_t count = FStartCodes.size();
  FBucketBase = FStartCodes.front();
  const uint64_t span = static_cast<uint64_t>(int64_t{FStartCodes.back()} - FBucketBase) + 1;
  const uint64_t most = std::max<uint64_t>(kMinBuckets, kBucketsPerRange * count);
  FBucketShift = 0;
  while (((span - 1) >> FBucketShift) + 1 > most) ++FBucketShift;
  // One is added to turn the last index into a size, and one more for the closing bucket, which
  // lets a look-up read the entry after its own.
  FBuckets.resize(static_cast<size_t>(((span - 1) >> FBucketShift) + 2));
  const auto bucket_of = [&](size_t i) {
    return static_cast<size_t>((int64_t{FStartCodes[i]} - FBucketBase) >> FBucketShift);
  };
  size_t unset = 0;  // the first bucket not set yet
  for (size_t first = 0; first < count;) {
    const size_t bucket = bucket_of(first);
    // Buckets passed over hold no start code, so each of their codes has the same number of starts
    // at or below it.
    std::fill(FBuckets.begin() + unset, FBuckets.begin() + bucket, static_cast<uint32_t>(first) | kWholeBucket);
    size_t after = first + 1;
    while (after < count && bucket_of(after) == bucket) ++after;
    // If the last start in the bucket equals the bucket's first code, all of its starts do, since
    // they are sorted. The count then holds for the whole bucket and no search is needed.
    const bool whole = FStartCodes[after - 1] == FBucketBase + (static_cast<int64_t>(bucket) << FBucketShift);
    FBuckets[bucket] = whole ? static_cast<uint32_t>(after) | kWholeBucket : static_cast<uint32_t>(first);
    unset = bucket + 1;
    first = after;
  }
  std::fill(FBuckets.begin() + unset, FBuckets.end(), static_cast<uint32_t>(count) | kWholeBucket);
}

inline size_t TCodeRangeList::BucketedStartsUpTo(int64_t ACode) const {
  const uint64_t bucket = (static_cast<uint64_t>(ACode) - static_cast<uint64_t>(FBucketBase)) >> FBucketShift;
  // A code below the base wraps to a large bucket: compared so that it cannot wrap again.
  if (bucket >= FBuckets.size() - 1) return ACode < FBucketBase ? 0 : FStartCodes.size();
  const uint32_t entry = FBuckets[bucket];
  if (entry & kWholeBucket) return entry & ~kWholeBucket;
  // The next bucket's entry counts no start code of this bucket's codes that the search could miss.
  const auto first = FStartCodes.begin() + entry;
  // A flagged next entry may also count starts at that next bucket's first code. They lie above
  // ACode, so they widen the search by a few elements without changing its result.
  const auto last = FStartCodes.begin() + (FBuckets[bucket + 1] & ~kWholeBucket);
  return static_cast<size_t>(std::upper_bound(first, last, ACode) - FStartCodes.begin());
}

int32_t TCodeRangeList::GetCharacterCode(int64_t Index) const {
  if (Index < 0) return -1;
  for (const TCodeRangeEntry& range : FRangeList) {
    // Example: for ranges 10 to 12 and 50 to 59, index 4 passes the three codes of the first range
    // and becomes 1, giving code 51.
    if (Index < range.CodeCount()) return static_cast<int32_t>(range.StartCode + Index);
    Index -= range.CodeCount();
  }
  return -1;
}

// The pointer leads into the list and is valid only until the ranges next change. Null means that
// no mapping was found.
const TCodeRangeEntry* TCodeRangeList::Lookup(int64_t ACode) const {
  // A list changed since its sort is searched as it stands.
  const size_t after =
      !FBuckets.empty()
          ? BucketedStartsUpTo(ACode)
          : static_cast<size_t>(std::upper_bound(FRangeList.begin(), FRangeList.end(), ACode,
                                                 [](int64_t code, const TCodeRangeEntry& range) { return code < range.StartCode; }) -
                                FRangeList.begin());
  if (after == 0) return nullptr;
  const TCodeRangeEntry& range = FRangeList[after - 1];
  // Just this one range is tested. With ranges 0 to 100 and 50 to 60, code 70 gives null, as the
  // earlier range is not tried.
  return ACode <= range.EndCode ? &range : nullptr;
}

// A result of -1 can mean that no range was found or that the target itself is -1.
int32_t TCodeRangeList::LookupMappedCharCode(int64_t ACode) const {
  const TCodeRangeEntry* range = Lookup(ACode);
  return range ? range->TargetOf(ACode) : -1;
}

int64_t TCodeRangeList::NumMapedCodes() const { return TotalCodes(FRangeList); }

// The writing mode is left as it was.
void TCMap::Clear() {
  FCodeSpaceRangeEntryList.Clear();
  FCodeRangeList.Clear();
}

void TCMap::Assign(const TCMap& ASource) {
  FCodeSpaceRangeEntryList.Assign(ASource.FCodeSpaceRangeEntryList);
  FCodeRangeList.Assign(ASource.FCodeRangeList);
}

void TCMap::AddCodeSpaceRange(uint32_t AStartCode, uint32_t AEndCode, int32_t NumCharCodeBytes) {
  FCodeSpaceRangeEntryList.AddCodeSpace(AStartCode, AEndCode, NumCharCodeBytes);
}

void TCMap::AddCodeRange(int32_t AStartCode, int32_t AEndCode, int32_t NumEncodingBytes, int32_t AMapCode,
                         const UnicodeString& AMapLigature) {
  FCodeRangeList.Add(AStartCode, AEndCode, NumEncodingBytes, AMapCode, AMapLigature);
}

// This walks the list in order and so works unsorted as well; with overlapping ranges it may pick
// another range than Lookup does.
int32_t TCMap::GetNumCharCodeBytes(int64_t ACharCode) const {
  for (const TCodeRangeEntry& range : FCodeRangeList.GetRanges())
    if (range.StartCode <= ACharCode && ACharCode <= range.EndCode) return range.NumEncodingBytes;
  return 1;
}

// What counts is the size of the code, not the stored byte count: a two-byte range 0041 to 005A
// alone gives false.
bool TCMap::HasMultipleByteCharCode() const {
  const auto& ranges = FCodeRangeList.GetRanges();
  return std::any_of(ranges.begin(), ranges.end(), [](const TCodeRangeEntry& range) { return range.EndCode >= 256; });
}

int32_t TCMap::GetUniCode(int64_t ACharCode) const {
  const int32_t target = GetMappedCharCode(ACharCode);
  // U+FFFD is Unicode's replacement character, so it carries no usable text. A missing mapping
  // still comes back as -1.
  return target == 0xFFFD ? static_cast<int32_t>(ACharCode) : target;
}

UnicodeString TCMap::GetLigature(int64_t ACharCode) const {
  const TCodeRangeEntry* range = FCodeRangeList.Lookup(ACharCode);
  return range ? range->MapLigature : UnicodeString();
}

std::vector<int32_t> TCMap::FillMappingToArray() const {
  std::vector<int32_t> targets(0x10000, -1);
  int64_t largest = -1;
  for (const TCodeRangeEntry& range : FCodeRangeList.GetRanges()) {
    largest = std::max<int64_t>(largest, range.EndCode);
    const int64_t last = std::min<int64_t>(range.EndCode, 0xFFFF);
    // Both ends are clamped to the array, so negative or large codes cannot write outside it.
    // Where ranges overlap, the later one in the list wins.
    for (int64_t code = std::max<int64_t>(range.StartCode, 0); code <= last; ++code)
      targets[static_cast<size_t>(code)] = range.TargetOf(code);
  }
  // An empty list gives a single -1. A range 0x20 to 0x7E gives 127 elements, and a range ending
  // at 70000 gives the full 65536.
  const int64_t size = FCodeRangeList.Count() == 0 ? 1 : std::clamp<int64_t>(largest + 1, 0, 0x10000);
  targets.resize(static_cast<size_t>(size));
  return targets;
}

void TCMap::Optimize() {
  std::vector<TCodeRangeEntry> entries = FCodeRangeList.GetRanges();
  // Splitting first lets overlapping ranges interleave code by code before joining: 65 to 97, 66
  // to 98 and 67 to 99 end as one range of three codes. Each code of a ligature range keeps the
  // text, and such entries are not joined again.
  if (TotalCodes(entries) <= kMaxExpandedCodes) entries = ExpandToSingleCodes(entries, true);
  SortByStartCode(entries);
  FCodeRangeList.SetRanges(JoinRuns(entries));
}

TCMap TCMap::Reversed() const {
  TCMap reversed;
  // The code spaces are copied as they are and not derived from the new codes.
  reversed.AssignCodeSpaceRanges(*this);
  reversed.FCodeRangeList.SetRanges(ReversedRanges(FCodeRangeList.GetRanges()));
  return reversed;
}

void TCMap::ReverseMapping() { FCodeRangeList.SetRanges(ReversedRanges(FCodeRangeList.GetRanges())); }

void TCMap::MergeCmap(const TCMap& AMap) {
  // These references are into live lists; they remain usable because the new list is complete
  // before SetRanges replaces the old one.
  const std::vector<TCodeRangeEntry>& own = FCodeRangeList.GetRanges();
  const std::vector<TCodeRangeEntry>& other = AMap.FCodeRangeList.GetRanges();
  if (TotalCodes(own) + TotalCodes(other) <= kMaxExpandedCodes) {
    FCodeRangeList.SetRanges(MergedSingleCodes(own, other));
    return;
  }
  std::vector<TCodeRangeEntry> merged;
  TCodeIntervals held;
  for (TCodeRangeEntry entry : own) {
    // Ligatures are dropped here as in the single-code path, including those this map had before.
    entry.MapLigature.clear();
    merged.push_back(entry);
    // Only the marking is wanted, so the returned pieces are ignored and own ranges that overlap
    // each other are all kept.
    if (entry.CodeCount() > 0) held.TakeUncovered(entry.StartCode, entry.EndCode);
  }
  for (const TCodeRangeEntry& entry : other) {
    if (entry.CodeCount() == 0) continue;
    // Example: with 10 to 19 held, a range 5 to 24 with target 500 adds 5 to 9 with target 500 and
    // 20 to 24 with target 515. Taking a piece also marks it, so later ranges of the other map
    // cannot give those codes again.
    for (const auto& [first, last] : held.TakeUncovered(entry.StartCode, entry.EndCode))
      merged.push_back({static_cast<int32_t>(first), static_cast<int32_t>(last), entry.NumEncodingBytes,
                        entry.TargetOf(first), {}});
  }
  FCodeRangeList.SetRanges(std::move(merged));
  // The pieces were appended out of order, so they must be sorted before look-ups work.
  Optimize();
}

void TCMap::SaveCMapText(TStream& AStream, const char* ABegin, const char* AEnd,
                         const std::function<std::string(const TCodeRangeEntry&)>& ATarget) {
  Sort();
  std::vector<TCodeSpaceRangeEntry> spaces;
  for (int32_t i = 0; i < FCodeSpaceRangeEntryList.Count(); ++i) spaces.push_back(FCodeSpaceRangeEntryList.GetItem(i));
  std::string text = "begincmap\n";
  WriteBlocks(text, spaces, "begincodespacerange", "endcodespacerange", [](const TCodeSpaceRangeEntry& range) {
    // Two digits per byte, because CMap readers take the code length from the number of digits:
    // code 0x41 is written as 41 for one byte and 0041 for two.
    const int32_t digits = 2 * range.NumCodeBytes;
    return "<" + HexDigits(range.StartCode, digits) + "> <" + HexDigits(range.EndCode, digits) + ">";
  });
  WriteBlocks(text, FCodeRangeList.GetRanges(), ABegin, AEnd, [&](const TCodeRangeEntry& range) {
    const int32_t digits = 2 * range.NumEncodingBytes;
    return "<" + Hex(range.StartCode, digits) + "> <" + Hex(range.EndCode, digits) + "> " + ATarget(range);
  });
  text += "endcmap\r\n";
  AStream.WriteString(text);
}

void TCMap::SaveToStream(TStream& AStream) {
  // CIDs are written as decimal numbers, unlike the codes, and ligature texts do not appear in
  // this form.
  SaveCMapText(AStream, "begincidrange", "endcidrange",
               [](const TCodeRangeEntry& range) { return std::to_string(range.MapCode); });
}

void TCMap::SaveToUnicodeToStream(TStream& AStream) {
  SaveCMapText(AStream, "beginbfrange", "endbfrange", [](const TCodeRangeEntry& range) {
    // A ligature text takes precedence over MapCode.
    if (!range.MapLigature.empty()) return WideToBytes(ConvertLigatureHex(range.MapLigature));
    // Target 0x41 gives 0041. Negative values and those beyond the Unicode range cannot form a
    // surrogate pair, so they are written as plain hexadecimal numbers.
    if (range.MapCode <= 0xFFFF || range.MapCode > 0x10FFFF) return "<" + Hex(range.MapCode, 4) + ">";
    // Example: 0x1F600 becomes the units D83D and DE00, written together as D83DDE00.
    UnicodeString pair;  // a character beyond the first plane, as its surrogate pair
    AppendCodePoint(pair, static_cast<uint32_t>(range.MapCode));
    return WideToBytes(ConvertLigatureHex(pair));
  });
}

UnicodeString ConvertLigatureHex(std::u16string_view AText) {
  std::string text = "<";
  // It works on UTF-16 units, so a surrogate pair gives eight digits. The text "fi" gives 00660069
  // between the brackets, and an empty text gives the brackets alone.
  for (char16_t unit : AText) text += HexDigits(unit, 4);
  return BytesToWide(text + ">");
}

}  // namespace vl
