// Page setup: headers and footers by page, margins, the SETUP record's two states, and the records saved.
#include <gtest/gtest.h>

#include "DataStream.h"
#include "PageSetup.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::WrittenRecords;

namespace {

// Besides returning the records, this checks for each caller that TotalSize agrees with the number
// of bytes written.
std::vector<fixture::TWrittenRecord> SavedSetup(const TPageSetup& setup) {
  TMemoryDataStream stream;
  TSaveData save;
  setup.SaveToStream(stream, save, {});
  EXPECT_EQ(static_cast<int64_t>(stream.Bytes().size()), setup.TotalSize());
  return WrittenRecords(stream.Bytes());
}

TEST(PageSetup, ANewPageSetupSavesEmptyHeadersNoMarginsAndTheDefaultSetup) {
  const auto records = SavedSetup(TPageSetup());
  ASSERT_EQ(records.size(), 5u);
  // Header, footer, the two centring flags and the setup are written even when nothing is set,
  // whereas unset margins have no record.
  const std::pair<uint16_t, TBytes> expected[] = {
      {0x0014, {}}, {0x0015, {}}, {0x0083, {0, 0}}, {0x0084, {0, 0}}, {0x00A1, TSetupRecord().Data()}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(records[i].Id, expected[i].first);
    EXPECT_EQ(records[i].Body, expected[i].second);
  }
}

TEST(PageSetup, MarginsPrintSizeAndHeaderFooterRecords) {
  TPageSetup setup;
  // A margin of 60 is saved as 49, the largest value written. Zero is a real margin and gets a
  // record, while NAN means not set and gets none. That makes the eight records: five standard
  // ones, two margins and the print size.
  setup.LeftMargin = 60;
  setup.TopMargin = 0;
  setup.BottomMargin = NAN;
  setup.HeaderAndFooter.DefaultHeader = u"&CPage &P";
  setup.EnsureRequiredRecords(true);
  auto records = SavedSetup(setup);
  ASSERT_EQ(records.size(), 8u);
  // The body is a two-byte character count of 9, a zero flag for one-byte characters, and the
  // text.
  EXPECT_EQ(records[0].Body, (TBytes{9, 0, 0, '&', 'C', 'P', 'a', 'g', 'e', ' ', '&', 'P'}));
  EXPECT_EQ(records[4].Id, TMarginRecord::kLeft);
  EXPECT_EQ(BitConverter::ToDouble(records[4].Body, 0), 49);
  EXPECT_EQ(records[5].Id, TMarginRecord::kTop);
  EXPECT_EQ(records[7].Id, TPrintSizeRecord::kId);
  EXPECT_EQ(records[7].Body, (TBytes{3, 0}));
  EXPECT_EQ(TPageHeaderFooterRecord::Text(records[0].Body), u"&CPage &P");

  // The unary plus turns both lambdas into plain function pointers, giving the list one element
  // type. Either setting alone, moved from its default, is enough to add the extended record at
  // the end.
  for (const auto& change : {+[](THeaderAndFooter& h) { h.AlignWithMargins = true; },
                             +[](THeaderAndFooter& h) { h.ScaleWithDoc = false; }}) {
    TPageSetup other;
    change(other.HeaderAndFooter);
    EXPECT_EQ(SavedSetup(other).back().Id, THeaderFooterExtRecord::kId);
  }
}

TEST(PageSetup, HeaderFooterTextsRoundTripAndBadCountsAreRefused) {
  THeaderAndFooter texts;
  texts.DifferentOddEven = texts.DifferentFirst = true;
  texts.EvenHeader = u"even";
  // This first letter does not fit in one byte, so the round trip covers two-byte text next to
  // one-byte text.
  texts.FirstFooter = u"\u0416irst";
  texts.FirstHeader = u"first";
  THeaderFooterExtRecord::TGuid view{};
  view[3] = 7;
  TMemoryDataStream stream;
  THeaderFooterExtRecord::SaveRecord(stream, texts, view);
  const TBytes body = WrittenRecords(stream.Bytes())[0].Body;
  // StandardSize includes the four-byte record header, which the body does not.
  EXPECT_EQ(static_cast<int32_t>(body.size()) + 4, THeaderFooterExtRecord::StandardSize(texts));
  THeaderFooterExtRecord::TGuid read_view{};
  const auto read = THeaderFooterExtRecord::Parse(body, read_view);
  ASSERT_TRUE(read);
  EXPECT_EQ(read_view, view);
  EXPECT_EQ(read->EvenHeader, u"even");
  EXPECT_EQ(read->EvenFooter, u"");
  EXPECT_EQ(read->FirstHeader, u"first");
  EXPECT_EQ(read->FirstFooter, u"\u0416irst");
  // A body of 27 bytes gives no result at all, while a longer one whose texts run past its end
  // raises.
  EXPECT_FALSE(THeaderFooterExtRecord::Parse(TBytes(27, 0), read_view));

  TBytes cut(body.begin(), body.end() - 3);
  ExpectRaised([&] { THeaderFooterExtRecord::Parse(cut, read_view); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
  TBytes claims = body;
  claims[38] = 0xFF;  // the even header claims 255 characters
  ExpectRaised([&] { THeaderFooterExtRecord::Parse(claims, read_view); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));
}

TEST(PageSetup, HeaderTextsAreLimitedTo255Characters) {
  TMemoryDataStream stream;
  TPageHeaderFooterRecord::SaveRecord(stream, TPageHeaderFooterRecord::kHeader, UnicodeString(255, u'h'));
  ExpectRaised([&] { TPageHeaderFooterRecord::SaveRecord(stream, TPageHeaderFooterRecord::kHeader, UnicodeString(256, u'h')); },
               static_cast<int32_t>(XlsErr::xeHeaderFooterTooLong), {"255"});
  THeaderAndFooter texts;
  texts.DifferentFirst = true;
  texts.FirstHeader = UnicodeString(256, u'f');
  // The limit is also checked when the size is worked out, before anything is written.
  ExpectRaised([&] { THeaderFooterExtRecord::StandardSize(texts); }, static_cast<int32_t>(XlsErr::xeHeaderFooterTooLong));
}

TEST(PageSetup, HeadersFollowThePageKind) {
  THeaderAndFooter texts;
  texts.DefaultHeader = u"d";
  texts.EvenHeader = u"e";
  texts.FirstHeader = u"f";
  texts.DifferentOddEven = true;
  EXPECT_EQ(texts.GetHeader(1), u"d");
  EXPECT_EQ(texts.GetHeader(2), u"e");
  // Zero and negative even numbers count as even pages. Page 1 is an odd page until DifferentFirst
  // is set, and from then on it takes the first-page text.
  EXPECT_EQ(texts.GetHeader(0), u"e");
  EXPECT_EQ(texts.GetHeader(-2), u"e");
  EXPECT_EQ(texts.GetHeader(3), u"d");
  texts.DifferentFirst = true;
  EXPECT_EQ(texts.GetHeader(1), u"f");
  texts.SetAllHeaders(u"all");
  EXPECT_EQ(texts.GetHeader(1), u"all");
  EXPECT_EQ(texts.GetHeader(2), u"all");
}

TEST(PageSetup, SetupHidesItsValuesUntilInitialised) {
  TSetupRecord setup;
  EXPECT_EQ(setup.Get_Scale(), 100);
  EXPECT_EQ(setup.Get_HPrintRes(), 100);
  EXPECT_EQ(setup.Get_PaperSize(), 0);
  EXPECT_TRUE(setup.GetPageLandscape(true));
  // A refused value leaves the record uninitialised, as the check after it shows.
  ExpectRaised([&] { setup.Set_Scale(70000); }, static_cast<int32_t>(XlsErr::xePropertyIndexRange),
               {"70000", "PrintScale", "0", "65535"});
  EXPECT_TRUE(setup.Get_PrintOptionsNotInit());
  // The first accepted setter initialises the whole record, so the other values change too: the
  // resolution goes from 100 to 600 and the paper size from 0 to 1.
  setup.Set_Copies(2);
  EXPECT_FALSE(setup.Get_PrintOptionsNotInit());
  EXPECT_EQ(setup.Get_Scale(), 100);
  EXPECT_EQ(setup.Get_HPrintRes(), 600);
  EXPECT_EQ(setup.Get_VPrintRes(), 600);
  EXPECT_EQ(setup.Get_PaperSize(), 1);
  EXPECT_EQ(setup.Get_Copies(), 2);
  EXPECT_FALSE(setup.GetPageLandscape(true));
  setup.UnInitPrintOptions();
  EXPECT_EQ(setup.GetPrintOptions(false) & TSetupRecord::kPortrait, 0);

  EXPECT_FALSE(setup.Get_PageStart());
  setup.Set_PageStart(-5);
  // The page number is stored as a signed 16-bit word: 65536 - 5 = 65531, or 0xFFFB. This is also
  // why 40000, above 32767, is refused further down.
  EXPECT_EQ(setup.GetWord(4), 0xFFFB);
  EXPECT_EQ(setup.Get_PageStart(), -5);
  // Clearing the page start leaves the word as it was, so whether it counts is recorded elsewhere
  // in the record.
  setup.Set_PageStart(std::nullopt);
  EXPECT_FALSE(setup.Get_PageStart());
  EXPECT_EQ(setup.GetWord(4), 0xFFFB);
  ExpectRaised([&] { setup.Set_PageStart(40000); }, static_cast<int32_t>(XlsErr::xePropertyIndexRange), {"PageStart"});
  ExpectRaised([&] { setup.Set_FitWidth(-1); }, static_cast<int32_t>(XlsErr::xePropertyIndexRange));
  EXPECT_EQ(setup.Get_HeaderMargin(), 0.5);
  // A body of two bytes is brought up to the full 34.
  EXPECT_EQ(TSetupRecord(TSetupRecord::kId, TBytes{9, 0}).Get_DataSize(), 34);
}

TEST(PageSetup, LongPrinterSettingsContinueAndCopiesAreDeep) {
  // One record holds at most 8224 data bytes, so 16458 bytes take three records with four-byte
  // headers: 12 + 16458 in total. Get_DataSize covers the first record alone.
  const auto pls = TPlsRecord::FromLongData(TBytes(8224 * 2 + 10, 1));
  EXPECT_EQ(pls->Get_DataSize(), 8224);
  EXPECT_EQ(pls->TotalSize(), 3 * 4 + 8224 * 2 + 10);

  TPageSetup setup;
  setup.Pls = TPlsRecord::FromLongData(TBytes{1, 2, 3});
  setup.HCenter = true;
  const auto copy = setup.Clone(nullptr);
  // Changing the original after cloning shows that the clone has its own setup record, still at
  // one copy. MemberwiseClone, in contrast, leaves Setup null.
  setup.Setup->Set_Copies(9);
  EXPECT_TRUE(copy->HCenter);
  EXPECT_EQ(copy->Setup->Get_Copies(), 1);
  EXPECT_EQ(copy->Pls->Data(), (TBytes{1, 2, 3}));
  EXPECT_EQ(setup.MemberwiseClone()->Setup, nullptr);
  EXPECT_TRUE(TBoolRecord::Value(TBytes{1, 0}));
  // A stored value of 2 reads as false here. A body too short for a double reads as 0 and does not
  // raise.
  EXPECT_FALSE(TBoolRecord::Value(TBytes{2, 0}));
  EXPECT_EQ(TDoubleRecord::Value(TBytes{1, 2}), 0);
}

}  // namespace
