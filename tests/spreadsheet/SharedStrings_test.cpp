// The shared string table: shared entries, dropped entries, the SST record layout and its EXTSST index.
#include <gtest/gtest.h>

#include "BitOps.h"
#include "DataStream.h"
#include "SharedStrings.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;
using vl::xls::fixture::TFontListDouble;

namespace {

// The saved records, and the SST record with its CONTINUE chain as a loader builds it.
struct TSaved {
  std::vector<vl::xls::fixture::TWrittenRecord> Records;
  std::unique_ptr<TxBaseRecord> Sst;
};

// Saves the table, splits the stream into records and chains the pieces again. The SST record has
// to come first, since entry 0 becomes the head of the chain.
TSaved Save(TSST& sst) {
  TMemoryDataStream stream;
  TSaveData save;
  sst.SaveToStream(stream, save);
  TSaved saved{vl::xls::fixture::WrittenRecords(stream.Bytes()), nullptr};
  saved.Sst = std::make_unique<TxBaseRecord>(saved.Records[0].Id, saved.Records[0].Body);
  TxBaseRecord* last = saved.Sst.get();
  // Each piece is appended to the one before it. The loop stops at the first record of another
  // kind, which keeps the closing index out of the chain.
  for (size_t i = 1; i < saved.Records.size() && saved.Records[i].Id == 0x003C; ++i)
    last = TxBaseRecord::AppendContinuation(*last, 0x003C, saved.Records[i].Body);
  return saved;
}

UnicodeString Repeated(char16_t c, size_t count) { return UnicodeString(count, c); }

TEST(SharedStrings, equal_texts_share_an_entry_and_runs_make_another) {
  TSST sst;
  TFontListDouble fonts;
  // The returned pointer identifies the entry. Adding the same text again, even as a rich string
  // without runs, gives this pointer back with one more reference.
  TSSTEntry* first = sst.AddString(&fonts, u"abc", nullptr);
  EXPECT_EQ(sst.AddString(TRichString(u"abc"), &fonts), first);
  EXPECT_EQ(first->References(), 2);
  const TRTFRunList runs = {TRTFRun::Create(1, TWbFont::Create(u"Arial", 200, TExcelColor::Get_Automatic(), {},
                                                                TWbUnderline::None, 0, 0, TFontScheme::None))};
  TSSTEntry* rich = sst.AddString(TRichString(u"abc", runs), &fonts);
  EXPECT_NE(rich, first);
  // Lookup is case-sensitive, so "ABC" becomes the third entry beside the plain and the rich
  // "abc".
  EXPECT_NE(sst.AddString(&fonts, u"ABC", nullptr), first);
  EXPECT_EQ(sst.Get_Count(), 3);
  EXPECT_EQ(rich->GetValue(&fonts).AsString(), TRichString(u"abc", runs));
  // "ABC" is found again here, not added, and it sorts before "abc".
  EXPECT_LT(sst.AddString(&fonts, u"ABC", nullptr)->CompareTo(*first), 0);
}

TEST(SharedStrings, unreferenced_entries_stay_until_the_save_drops_them_and_places_are_reused) {
  TSST sst;
  TSSTEntry* gone = sst.AddString(nullptr, u"gone", nullptr);
  sst.AddString(nullptr, u"kept", nullptr);
  // The reference count drops to 0, but the entry still counts until FixRefs runs. After that the
  // pointer is not used again.
  gone->ReleaseRef();
  EXPECT_EQ(sst.Get_Count(), 2);
  sst.FixRefs();
  EXPECT_EQ(sst.Get_Count(), 1);
  sst.AddString(nullptr, u"new", nullptr);
  int64_t total = 0;
  const std::vector<TSSTEntry*> order = sst.PrepareToSave(false, total);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->String().Text(), u"new");  // in the freed place
  // The total counts references, not entries; here each of the two has one.
  EXPECT_EQ(total, 2);
  // Sorting puts "kept" before "new" and numbers the entries afresh, so a save index is valid only
  // for the latest preparation.
  const std::vector<TSSTEntry*> sorted = sst.PrepareToSave(true, total);
  EXPECT_EQ(sorted[0]->String().Text(), u"kept");
  EXPECT_EQ(sorted[0]->SaveIndex(), 0);
}

TEST(SharedStrings, extsst_buckets_grow_with_the_table) {
  // The bucket size grows with the table: 1000 / 8 and 2000 / 16 both give 125 buckets. A single
  // string still needs one bucket, and an empty table none.
  const struct {
    int32_t Entries, PerBucket, Buckets;
  } cases[] = {{0, 8, 0}, {1, 8, 1}, {1000, 8, 125}, {2000, 16, 125}};
  for (const auto& c : cases) {
    TSST sst;
    // Each number gives a different text, so no entries are shared and the count equals Entries.
    for (int32_t i = 0; i < c.Entries; ++i) sst.AddString(nullptr, UTF8ToString(std::to_string(i)), nullptr);
    EXPECT_EQ(sst.StringsPerBucket(), c.PerBucket) << c.Entries;
    EXPECT_EQ(sst.Buckets(), c.Buckets) << c.Entries;
    // The record is a 4-byte header, one word and 8 bytes a bucket, 1006 bytes for 125 buckets. It
    // is the last one saved, which is why the check below reads back().
    EXPECT_EQ(sst.ExtSSTRecordSize(), 6 + 8 * c.Buckets);
    const TSaved saved = Save(sst);
    EXPECT_EQ(static_cast<int64_t>(saved.Records.back().Body.size()) + 4, sst.ExtSSTRecordSize());
  }
}

TEST(SharedStrings, strings_cross_continue_records_and_read_back) {
  TSST sst;
  TFontListDouble fonts;
  std::vector<UnicodeString> texts;
  // Fillers leave 8223 - 8 - 8190 - 3 = 22 bytes of room: the next string starts in a CONTINUE record.
  texts.push_back(Repeated(u'a', 8190));
  texts.push_back(u"starts anew");
  // 16-bit, with plain characters after the next boundary.
  texts.push_back(u"\u20AC" + Repeated(u'b', 12000));
  texts.push_back(Repeated(u'\u4E2D', 5000));
  for (const UnicodeString& text : texts) sst.AddString(&fonts, text, nullptr);
  const TRTFRunList runs = {TRTFRun::Create(2, TWbFont::Create(u"Arial", 200, TExcelColor::Get_Automatic(), {},
                                                                TWbUnderline::None, 0, 0, TFontScheme::None))};
  sst.AddString(&fonts, u"rich", &runs);

  const TSaved saved = Save(sst);
  ASSERT_GE(saved.Records.size(), 5u);
  EXPECT_EQ(saved.Records[0].Id, 0x00FC);
  // Two 4-byte counts, then the first string with a length word, an options byte and 8190
  // characters of one byte.
  EXPECT_EQ(saved.Records[0].Body.size(), 8u + 8190 + 3);
  // Leaves out the last record, the index, and holds the others to the 8223-byte limit.
  for (size_t i = 0; i + 1 < saved.Records.size(); ++i) EXPECT_LE(saved.Records[i].Body.size(), 8223u);
  // The CONTINUE record opens with the length of "starts anew", 11, so the string was moved whole
  // and not split.
  EXPECT_EQ(BitOps::GetWord(saved.Records[1].Body, 0), 11);
  // The euro sign makes the first chunk 16-bit; the CONTINUE of the plain tail starts with options 0.
  EXPECT_EQ(saved.Records[2].Id, 0x003C);
  EXPECT_EQ(saved.Records[2].Body[0], 0);

  TSST loaded;
  loaded.Load(*saved.Sst);
  ASSERT_EQ(loaded.Get_Count(), 5);
  // Saving unsorted keeps the order of adding, so the index in texts is also the index in the
  // loaded table. The rich string follows as entry 4.
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(loaded.AttachToSST(static_cast<int32_t>(i))->String().Text(), texts[i]) << i;
  EXPECT_EQ(loaded.AttachToSST(4)->GetValue(&fonts).AsString().RTFRunCount(), 1);
  ExpectRaised([&] { loaded.AttachToSST(5); }, 4);
  // The total is the SST with its CONTINUE records plus the index record.
  EXPECT_EQ(sst.SSTRecordSize(false), static_cast<int64_t>(sst.TotalSize(false) - sst.ExtSSTRecordSize()));
}

TEST(SharedStrings, long_texts_and_impossible_counts_are_refused) {
  TSST sst;
  // Adding a text this long is accepted; the refusal comes with the save.
  sst.AddString(nullptr, Repeated(u'x', 40000), nullptr);
  TMemoryDataStream stream;
  TSaveData save;
  ExpectRaised([&] { sst.SaveToStream(stream, save); }, 60);

  TBytes body = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 0, 'a'};  // 65535 strings in 4 bytes
  ExpectRaised([&] { TSST().Load(TxBaseRecord(0x00FC, body)); }, 4);
}

TEST(SharedStrings, an_entry_writes_its_save_index_as_labelsst_and_xlsx) {
  TSST sst;
  sst.AddString(nullptr, u"zero", nullptr);
  TSSTEntry* entry = sst.AddString(nullptr, u"one", nullptr);
  int64_t total = 0;
  // Gives out the save indexes, so it must run before the entry is written. "one" gets 1.
  sst.PrepareToSave(false, total);
  TMemoryDataStream stream;
  TSaveData save;
  TCell::Create(3, 0, entry).SaveToStream(stream, save, 1, 2);
  // The body holds row 2, column 3, XF 15 and the save index in four bytes.
  EXPECT_EQ(stream.Bytes(), (TBytes{0xFD, 0, 10, 0, 2, 0, 3, 0, 15, 0, 1, 0, 0, 0}));
  EXPECT_EQ(vl::xls::fixture::XlsxFragment([&](TOpenXmlWriter& writer) { entry->SaveToXlsx(writer, nullptr); }),
            "<c t=\"s\"><v>1</v></c>");
  // Cloning a cell takes a reference of its own on the shared entry, and FreeRec gives it back.
  // Creating a cell from the entry takes none, so the count goes from 1 to 2 and back to 1.
  TCell copy = TCell::Create(3, 0, entry).Clone(nullptr);
  EXPECT_EQ(entry->References(), 2);
  copy.FreeRec();
  EXPECT_EQ(entry->References(), 1);
}

}  // namespace
