/*
 * Looks up and writes CID widths held as ranges of equal width. Lookup is a binary search and
 * relies on sorted ranges; saving sorts them itself, then passes (CID, width) records in order to
 * a writer that picks the shorter notation. The writer emits either "first last width" for a run
 * or "first [w1 w2 ...]" for consecutive CIDs of differing widths, so separate ranges 5, 6 and 7
 * with widths 300, 400 and 500 become 5 [300 400 500].
 */
#include "PDF.CIDWidths.h"

#include <algorithm>
#include <memory>

#include "pdf/core/PDF.Collections.h"

namespace vl {

namespace {

// The walk over (CID, width) records that writes a /W array.
class TWidthArrayWriter {
 public:
  TWidthArrayWriter(TPdfArray& AArray, int32_t ADefaultWidth) : FArray(AArray), FDefaultWidth(ADefaultWidth) {}

  // One record; ANextFollows tells whether a next record exists with the same width.
  void Record(int64_t ACid, int32_t AWidth, bool ANextSameWidth) {
    // When ranges share a CID at their boundary, the record that came first is kept.
    if (ACid == FPrevious) return;
    if (AWidth == FDefaultWidth) {
      CloseRun();
      FRunWidth = FDefaultWidth;
      // Resetting FPrevious and FList makes the next record start a new group, as a list cannot
      // skip a CID.
      FPrevious = -1;
      FList = nullptr;
      return;
    }
    if (FRunStart >= 0) {
      if (AWidth == FRunWidth && ACid == FPrevious + 1) {
        FRunEnd = FPrevious = ACid;
        return;
      }
      CloseRun();
      FRunWidth = AWidth;
      FList = nullptr;
      FPrevious = -1;
    }
    // A run starts only right after the previous CID. CIDs 10 to 12 of width 500 therefore give 10
    // [500] 11 12 500: CID 10 opens a list, 11 starts the run and 12 extends it.
    if (ANextSameWidth && ACid == FPrevious + 1) {
      FRunStart = FRunEnd = FPrevious = ACid;
      FRunWidth = AWidth;
      return;
    }
    if (!(ACid == FPrevious + 1 && FList)) {
      FArray.AddInteger(static_cast<int32_t>(ACid));
      auto list = std::make_unique<TPdfArray>();
      // FArray owns the list; FList only points to it so that following widths can be appended.
      FList = list.get();
      FArray.Add(std::move(list));
    }
    FList->AddInteger(AWidth);
    FPrevious = ACid;
  }

  // Records up to ALast that only extend the open run, taken at once.
  bool ExtendRun(int64_t ACid, int32_t AWidth, int64_t ALast) {
    // Call it after Record for the same CID; it applies only if that record started or extended a
    // run of this width.
    if (FRunStart < 0 || AWidth != FRunWidth || FPrevious != ACid) return false;
    FRunEnd = FPrevious = ALast;
    return true;
  }

  // Must also be called after the last record, or an open run would be missing from the array.
  void CloseRun() {
    if (FRunStart < 0) return;
    FArray.AddInteger(static_cast<int32_t>(FRunStart));
    FArray.AddInteger(static_cast<int32_t>(FRunEnd));
    FArray.AddInteger(FRunWidth);
    FRunStart = -1;
  }

 private:
  TPdfArray& FArray;
  int32_t FDefaultWidth;
  int64_t FRunStart = -1;
  int64_t FRunEnd = 0;
  int32_t FRunWidth = 0;
  int64_t FPrevious = -1;
  TPdfArray* FList = nullptr;
};

}  // namespace

void TCIDWidths::Assign(const TCIDWidths& ASource) {
  FExceps = ASource.FExceps;
  FDefaultWidth = ASource.FDefaultWidth;
  FDefaultHeight = ASource.FDefaultHeight;
  FDefaultVY = ASource.FDefaultVY;
  FWritingMode = ASource.FWritingMode;
}

void TCIDWidths::Assign(const TIntArray& AWidths) {
  // A zero counts as no entry, so GetCharWidth gives the fallback for that code.
  for (int32_t i = 0; i < AWidths.GetCount(); ++i)
    if (AWidths.GetItem(i) != 0) Add(i, i, AWidths.GetItem(i));
  SortByEntry();
}

void TCIDWidths::SortByEntry() {
  // Ranges with the same First stay in the order they were added.
  std::stable_sort(FExceps.begin(), FExceps.end(),
                   [](const TCIDWidthExcep& a, const TCIDWidthExcep& b) { return a.First < b.First; });
}

int32_t TCIDWidths::GetCharWidth(int32_t ACode) const {
  const int32_t fallback =
      FWritingMode == TWritingMode::wmVertical ? DefaultVerticalMetrics.VerticalDisplacement : FDefaultWidth;
  // Finds the last range starting at or before the code and checks only that one. With ranges 0-9
  // and 20-29, code 15 lands on 0-9, whose Last is too small, and gets the fallback.
  const auto after = std::upper_bound(FExceps.begin(), FExceps.end(), ACode,
                                      [](int32_t code, const TCIDWidthExcep& range) { return code < range.First; });
  if (after == FExceps.begin()) return fallback;
  const TCIDWidthExcep& range = *std::prev(after);
  return range.Last >= ACode ? range.Width : fallback;
}

// Works range by range: a run of equal widths, or CIDs of the default width, are taken whole,
// so a range of any length costs the same.
void TCIDWidths::SaveToPdfArray(TPdfArray& WidthArray, int32_t ADefaultWidth) {
  SortByEntry();
  WidthArray.Clear();
  TWidthArrayWriter writer(WidthArray, ADefaultWidth);
  for (size_t r = 0; r < FExceps.size(); ++r) {
    const TCIDWidthExcep& range = FExceps[r];
    // The 64-bit counter can step past a Last of 2147483647 without overflowing.
    for (int64_t cid = range.First; cid <= range.Last; ++cid) {
      bool next_same = cid < range.Last;
      if (!next_same) {
        // At the end of a range the next non-empty one is consulted, so a run can continue across
        // adjacent ranges of equal width.
        size_t next = r + 1;
        while (next < FExceps.size() && FExceps[next].Last < FExceps[next].First) ++next;
        next_same = next < FExceps.size() && FExceps[next].Width == range.Width;
      }
      writer.Record(cid, range.Width, next_same);
      if (range.Width == ADefaultWidth || writer.ExtendRun(cid, range.Width, range.Last)) cid = range.Last;
    }
  }
  writer.CloseRun();
}

}  // namespace vl
