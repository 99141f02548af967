/*
 * Checks the typed arrays for numbers, texts and streams: resizing, range checks, text output and
 * assignment. The number arrays keep their leading values when resized, while the stream array
 * starts over with empty streams.
 */
#include <gtest/gtest.h>

#include "ArrayTypes.h"
#include "KV_SysExceptions.h"

using namespace vl;

TEST(ArrayTypes, CreateWithCountAndResizeKeepPrefix) {
  TRealArray reals(3);
  EXPECT_EQ(reals.GetCount(), 3);
  EXPECT_TRUE(reals.AllZero());
  TStringArray texts(3);
  EXPECT_EQ(texts.GetItem(2), u"");

  TIntArray ints(5);
  for (int32_t i = 0; i < 5; ++i) ints.SetItem(i, i + 1);
  ints.SetCount(2);
  ints.SetCount(4);
  // Shrinking to 2 discards 3, 4 and 5, so growing again adds zeros. AsString puts a space after
  // each element, the last included.
  EXPECT_EQ(ints.AsString(), u"[1 2 0 0 ]");
  ints.Reset();
  EXPECT_EQ(ints.GetCount(), 4);
  EXPECT_TRUE(ints.AllZero());
  EXPECT_THROW(ints.GetItem(4), ERangeError);
  EXPECT_THROW(ints.SetItem(-1, 0), ERangeError);
  EXPECT_THROW(ints.SetCount(-1), ERangeError);
}

TEST(ArrayTypes, AllZeroAsStringAndAssign) {
  TRealArray reals;
  EXPECT_TRUE(reals.AllZero());
  EXPECT_EQ(reals.AsString(), u"[]");
  reals.Assign(std::vector<double>{0, 0.0001});
  EXPECT_FALSE(reals.AllZero());
  reals.Assign(std::vector<double>{1, 2.5, 3});
  EXPECT_EQ(reals.AsString(), u"[1 2.5 3 ]");
  TRealArray copy;
  copy.Assign(reals);
  EXPECT_EQ(copy.GetItem(1), 2.5);

  TIntArray ints;
  ints.Assign(TRect{1, 2, 3, 4});
  // The second and fourth values of the rectangle change places.
  EXPECT_EQ(ints.AsString(), u"[1 4 3 2 ]");
}

TEST(ArrayTypes, StreamArraySetCountDropsContentAndAssignCopies) {
  TStreamArray streams;
  streams.SetCount(2);
  streams.GetItem(0)->WriteString("first");
  streams.GetItem(1)->WriteString("second");

  TStreamArray copy;
  copy.Assign(streams);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetItem(1)->Data(), "second");
  // Different pointers show that Assign copied the streams and doesn't share them.
  EXPECT_NE(copy.GetItem(1), streams.GetItem(1));

  // The count stays at 2, yet the streams are emptied.
  streams.SetCount(2);
  EXPECT_EQ(streams.GetItem(0)->GetSize(), 0);
  EXPECT_EQ(streams.GetItem(1)->GetSize(), 0);
  EXPECT_EQ(copy.GetItem(0)->Data(), "first");
  EXPECT_THROW(streams.GetItem(2), ERangeError);
}
