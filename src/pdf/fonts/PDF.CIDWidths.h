#pragma once
// Widths of a composite font by CID, as /W and /DW describe them: looked up by binary search and
// written back as a /W array.
#include <cstdint>
#include <vector>

#include "pdf/core/PDF.FontInterface.h"
#include "platform/ArrayTypes.h"

namespace vl {

class TPdfArray;

struct TCIDWidthExcep {
  int32_t First = 0;
  int32_t Last = 0;
  int32_t Width = 0;
};

struct TVerticalMetrics {
  int32_t Vector = 880;
  int32_t VerticalDisplacement = -1000;
};

class TCIDWidths {
 public:
  void Clear() { FExceps.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FExceps.size()); }
  const TCIDWidthExcep& GetItem(int32_t Index) const { return FExceps.at(static_cast<size_t>(Index)); }
  // Appends without sorting or merging.
  void Add(int32_t AFirst, int32_t ALast, int32_t AWidth) { FExceps.push_back({AFirst, ALast, AWidth}); }
  // The ranges and defaults; the default vertical metrics stay.
  void Assign(const TCIDWidths& ASource);
  // Appends one single-CID range per non-zero width, then sorts.
  void Assign(const TIntArray& AWidths);
  void SortByEntry();
  // The width of the range holding the code; the default width (the vertical displacement when
  // writing vertically) otherwise. Expects sorted ranges.
  int32_t GetCharWidth(int32_t ACode) const;
  // Writes the elements of a /W array; CIDs of width ADefaultWidth are left out.
  void SaveToPdfArray(TPdfArray& WidthArray, int32_t ADefaultWidth);

  int32_t GetDefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int32_t Value) { FDefaultWidth = Value; }
  double GetDefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(double Value) { FDefaultHeight = Value; }
  double GetDefaultVY() const { return FDefaultVY; }
  void SetDefaultVY(double Value) { FDefaultVY = Value; }
  TWritingMode GetWritigMode() const { return FWritingMode; }
  void SetWritigMode(TWritingMode Value) { FWritingMode = Value; }

  TVerticalMetrics DefaultVerticalMetrics;

 private:
  int32_t FDefaultWidth = 0;
  double FDefaultHeight = 0;
  double FDefaultVY = 0;
  TWritingMode FWritingMode = TWritingMode::wmHorizontal;
  std::vector<TCIDWidthExcep> FExceps;
};

}  // namespace vl
