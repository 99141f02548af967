// Sheet-wide records: outline gutters, sheet flags, default widths and heights, and the tab colour.
#include <gtest/gtest.h>

#include "DataStream.h"
#include "FormatGlobalsDouble.h"
#include "SheetRecords.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::WrittenRecords;

namespace {

TEST(SheetRecords, GutsStoreTheWidthAndTheLevelPlusOne) {
  struct {
    int32_t Level, Width, Stored;
  } const cases[] = {{3, 65, 4}, {0, 0, 0}, {-2, 0, 0}, {7, 113, 8}, {12, 113, 8}};
  for (const auto& c : cases) {
    TGutsRecord guts;
    guts.Set_RowLevel(c.Level);
    guts.Set_ColLevel(c.Level);
    EXPECT_EQ(guts.GetWord(0), c.Width) << c.Level;
    EXPECT_EQ(guts.Get_RowLevel(), c.Stored) << c.Level;
    EXPECT_EQ(guts.GetWord(2), c.Width) << c.Level;
    EXPECT_EQ(guts.Get_ColLevel(), c.Stored) << c.Level;
  }
}

TEST(SheetRecords, ShortBodiesAreExtendedWithZeros) {
  const TGutsRecord guts(TGutsRecord::kId, TBytes{1, 0});
  EXPECT_EQ(guts.Get_ColLevel(), 0);
  const TDefaultRowHeightRecord height(TDefaultRowHeightRecord::kId, TBytes{1});
  EXPECT_EQ(height.Get_Flags(), 1);
  EXPECT_EQ(height.Get_Height(), 0);
  const TDimensionsRecord dimensions(TDimensionsRecord::kId, TBytes{5, 0, 0, 0});
  EXPECT_EQ(dimensions.FirstRow(), 5);
  EXPECT_EQ(dimensions.LastCol(), 0);
  EXPECT_EQ(TDefaultRowHeightRecord().Get_Height(), 255);
}

TEST(SheetRecords, WsBoolReadsBothOutlineBitsAndWritesOne) {
  const TWsBool flags = TWsBoolRecord::GetData(TBytes{0x00, 0x08});
  EXPECT_TRUE(flags.ShowOutlineSymbols);
  EXPECT_FALSE(flags.ShowAutoBreaks);
  TMemoryDataStream stream;
  TWsBoolRecord::SaveWsBool(stream, flags);
  EXPECT_EQ(WrittenRecords(stream.Bytes())[0].Body, (TBytes{0x00, 0x04}));
  EXPECT_EQ(TWsBool().ToWord(), 0x04C1);
  fixture::ExpectRaised([] { TWsBoolRecord::GetData(TBytes{1}); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
}

TEST(SheetRecords, DefColWidthIsLimitedToAByte) {
  for (const auto& [width, written] : {std::pair{300, 255}, {-4, 0}, {8, 8}}) {
    TMemoryDataStream stream;
    TDefColWidthRecord::SaveRecord(stream, width);
    const auto records = WrittenRecords(stream.Bytes());
    EXPECT_EQ(records[0].Id, TDefColWidthRecord::kId);
    EXPECT_EQ(BitOps::GetWord(records[0].Body, 0), written) << width;
  }
}

TEST(SheetRecords, TabColourWritesItsKindAndReadsBack) {
  fixture::TFormatGlobalsDouble globals;
  TSaveData save;
  save.Xls = globals.Colors();
  TMemoryDataStream stream;
  TSheetExtRecord(TExcelColor::FromArgb(11, 22, 33, 0)).SaveToStream(stream, save, 0);
  const auto records = WrittenRecords(stream.Bytes());
  ASSERT_EQ(records.size(), 1u);
  const TBytes& body = records[0].Body;
  ASSERT_EQ(body.size(), 40u);
  EXPECT_EQ(BitOps::GetCardinal(body, 24), 2u);
  EXPECT_EQ(TBytes(body.begin() + 28, body.begin() + 32), (TBytes{11, 22, 33, 0xFF}));
  const TSheetExtRecord read(TSheetExtRecord::kId, body);
  EXPECT_EQ(read.GetTabColor().Get_RGB() & 0xFFFFFFu, 0x0B1621u);
  EXPECT_TRUE(read.CondFmtCalc());
}

}  // namespace
