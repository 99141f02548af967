// Widths by CID: lookups and /W arrays.
#include <gtest/gtest.h>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/fonts/PDF.CIDWidths.h"

namespace vl {
namespace {

// The /W array as text: integers and bracketed lists.
std::string WText(const TPdfArray& array) {
  // A nested array recurses and gets its own brackets. Any other item is cast to a number
  // unchecked, so only arrays of numbers and lists belong here.
  std::string text;
  for (int32_t i = 0; i < array.GetCount(); ++i) {
    if (i) text += " ";
    TPdfBaseObject* item = array.GetList(i);
    if (item->GetObjectType() == TPdfObjectType::otArray) {
      text += "[" + WText(*static_cast<TPdfArray*>(item)) + "]";
    } else {
      text += std::to_string(static_cast<TPdfNumber*>(item)->GetAsInteger());
    }
  }
  return text;
}

// The array already holds 99 when the widths are saved, so a result without 99 shows that saving
// replaces the contents instead of appending.
std::string SavedW(std::initializer_list<TCIDWidthExcep> ranges, int32_t defaultWidth = 1000) {
  TCIDWidths widths;
  for (const auto& range : ranges) widths.Add(range.First, range.Last, range.Width);
  TPdfArray array;
  array.AddInteger(99);  // emptied first
  widths.SaveToPdfArray(array, defaultWidth);
  return WText(array);
}

TEST(CIDWidths, GetCharWidth) {
  TCIDWidths widths;
  widths.Add(30, 30, 700);
  widths.Add(10, 20, 500);
  widths.SortByEntry();
  widths.SetDefaultWidth(1000);
  const std::pair<int32_t, int32_t> cases[] = {{5, 1000}, {15, 500}, {25, 1000}, {30, 700}, {31, 1000}};
  for (const auto& [code, width] : cases) EXPECT_EQ(widths.GetCharWidth(code), width) << code;
  // Code 5 has no range, and in vertical mode it gives -1000, the vertical displacement of PDF's
  // default DW2 [880 -1000], not the 1000 set above.
  widths.SetWritigMode(TWritingMode::wmVertical);
  EXPECT_EQ(widths.GetCharWidth(5), -1000);
  EXPECT_EQ(TCIDWidths().GetCharWidth(5), 0);
}

TEST(CIDWidths, SaveToPdfArray) {
  EXPECT_EQ(SavedW({{0, 3, 500}}), "0 3 500");
  EXPECT_EQ(SavedW({{1, 2, 500}, {3, 3, 600}}), "1 [500 500 600]");
  // Codes 5 to 7 come out in two pieces that together give the same widths as "5 7 500".
  EXPECT_EQ(SavedW({{5, 7, 500}}), "5 [500] 6 7 500");
  EXPECT_EQ(SavedW({}), "");
  EXPECT_EQ(SavedW({{0, 9, 1000}, {20, 20, 1000}}), "");
  // Ranges of the default width are left out, and the gap at codes 5 and 6 starts a new list at 7.
  EXPECT_EQ(SavedW({{4, 4, 300}, {0, 2, 1000}, {7, 8, 300}}), "4 [300] 7 [300 300]");
  EXPECT_EQ(SavedW({{0, 0x7FFFFFF0, 500}, {0x7FFFFFF1, 0x7FFFFFFF, 1000}}), "0 2147483632 500");  // taken whole
}

TEST(CIDWidths, AssignFromWidthsAndCopies) {
  TIntArray values(4);
  values.SetItem(1, 600);
  values.SetItem(3, 600);
  TCIDWidths widths;
  widths.Add(10, 10, 1);
  // Assigning an array adds to the ranges: 10 stays, the unset entries 0 and 2 give none, and the
  // result is in code order.
  widths.Assign(values);
  ASSERT_EQ(widths.Count(), 3);
  EXPECT_EQ(widths.GetItem(0).First, 1);
  EXPECT_EQ(widths.GetItem(1).First, 3);
  EXPECT_EQ(widths.GetItem(2).First, 10);

  widths.SetDefaultWidth(750);
  widths.DefaultVerticalMetrics.Vector = 1;
  TCIDWidths copy;
  copy.Assign(widths);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.GetDefaultWidth(), 750);
  // The copy takes the ranges and the default width, but its vertical vector stays 880 instead of
  // the 1 set in the source.
  EXPECT_EQ(copy.DefaultVerticalMetrics.Vector, 880);
}

}  // namespace
}  // namespace vl
