/*
 * Checks the byte layout of workbook records and strings, and the limits of the older grid.
 * Records are built in memory and saved to a memory stream, and the result is compared with bytes
 * written out by hand. Longer bodies are chained over continuation records, so that reading and
 * saving have to cross piece borders. Refused input is checked by its numeric error code, or by
 * exception type where the range accessors raise. The tests share no objects, so each can run
 * alone and in any order.
 */
#include <gtest/gtest.h>

#include "Biff8Utils.h"
#include "KV_SysExceptions.h"
#include "DataStream.h"
#include "ExcelString.h"
#include "StrOps.h"
#include "XlsBaseRecord.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::ExpectRaised;

namespace {

std::string Saved(const TBaseRecord& record) {
  TMemoryDataStream stream;
  TSaveData save;
  record.SaveToStream(stream, save, 0);
  return stream.Data();
}

// Takes ints so that values such as 0xFC need no cast at the call. Appending one character at a
// time keeps zero bytes, which would end a plain string literal.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// A record of id 0xFC whose body continues in the given pieces.
std::unique_ptr<TxBaseRecord> Chain(TBytes first, const std::vector<TBytes>& pieces) {
  // The head is returned and `last` only points into the chain. Each append hands back the new
  // tail, so pieces keep their order instead of all being attached to the head.
  auto record = std::make_unique<TxBaseRecord>(0xFC, std::move(first));
  TxBaseRecord* last = record.get();
  for (const TBytes& piece : pieces) last = TxBaseRecord::AppendContinuation(*last, 0x3C, piece);
  return record;
}

}  // namespace

TEST(XlsRecords, SavingWritesHeadersAndContinuations) {
  // An empty body still costs the four header bytes: the id and a zero length, both low byte
  // first.
  EXPECT_EQ(Saved(TxBaseRecord(0x0A, {})), Bytes({0x0A, 0, 0, 0}));

  const auto record = Chain({1, 2, 3}, {{4, 5}, {6}});
  // Each piece gets its own header and a length that covers that piece only, so 6 body bytes and
  // three headers of 4 make 18 bytes.
  EXPECT_EQ(Saved(*record), Bytes({0xFC, 0, 3, 0, 1, 2, 3, 0x3C, 0, 2, 0, 4, 5, 0x3C, 0, 1, 0, 6}));
  EXPECT_EQ(record->TotalSize(), 3 + 2 + 1 + 12);
  EXPECT_EQ(record->TotalSizeNoHeaders(), 6);

  // A body that outgrew its length field without a continuation chain is refused.
  ExpectRaised([] { Saved(TxBaseRecord(0x0A, TBytes(65536))); }, static_cast<int32_t>(XlsErr::xeInternalError));
  // 65535 is the largest value a 16-bit length can hold; with the 4 header bytes that gives 65539.
  EXPECT_EQ(Saved(TxBaseRecord(0x0A, TBytes(65535))).size(), 65539u);
}

TEST(XlsRecords, CopiesAndSharedBodies) {
  TxBaseRecord source(0x0A, {1, 2});
  const std::unique_ptr<TBaseRecord> clone = TBaseRecord::Clone(&source, nullptr);
  const std::unique_ptr<TBaseRecord> shared = source.MemberwiseClone();
  // The write comes after both copies, which tells them apart: the clone still reads 1, 2 as
  // 0x0201, while the memberwise clone sees 0x0909 through the shared body.
  source.SetWord(0, 0x0909);
  EXPECT_EQ(static_cast<TxBaseRecord&>(*clone).GetWord(0), 0x0201);
  EXPECT_EQ(static_cast<TxBaseRecord&>(*shared).GetWord(0), 0x0909);

  // Accessors never read or write past the body.
  EXPECT_THROW(source.GetCardinal(0), ERangeError);
  // Offset 1 lies inside the two-byte body, but a word there would also touch byte 2.
  EXPECT_THROW(source.SetWord(1, 0), ERangeError);

  auto continuation = std::make_shared<TContinueRecord>(0x3C, TBytes{7});
  TContinueRecord::AddContinue(source, continuation);
  // A record takes one direct continuation, so the second call raises. Code 0 is a real error
  // here, as "nothing raised" is reported as -1.
  ExpectRaised([&] { TContinueRecord::AddContinue(source, continuation); }, 0);
}

TEST(XlsRecords, HeaderSizeAndSaveDataIndexes) {
  TRecordHeader header;
  header.Set_Size(8233);
  EXPECT_EQ(header.Get_Size(), 8233);
  // Setting 8234 passes; the limit of 8233 is enforced when the size is read.
  header.Set_Size(8234);
  ExpectRaised([&] { header.Get_Size(); }, static_cast<int32_t>(XlsErr::xeExcelInvalid));

  const TSaveData save;
  // Cell format 0 is saved as XF 15, and -1, for no format, becomes 0.
  EXPECT_EQ(save.GetBiff8FromCellXF(-1), 0);
  EXPECT_EQ(save.GetBiff8FromCellXF(0), 15);
}

TEST(XlsRecords, Biff8Limits) {
  // Indexes are zero-based but the message counts from one: row 65536 is reported as 65537 against
  // a limit of 65536, and column -1 as 0.
  ExpectRaised([] { Biff8Utils::CheckRow(65536); }, 49, {"65537", "65536"});
  ExpectRaised([] { Biff8Utils::CheckCol(-1); }, 50, {"0", "256"});
  EXPECT_NO_THROW(Biff8Utils::CheckRow(65535));
  EXPECT_NO_THROW(Biff8Utils::CheckCol(255));

  // Only the last row and column of the larger grid fold onto the last of the smaller one. Row 100
  // fits and stays, while 70000 is neither and raises.
  EXPECT_EQ(Biff8Utils::CheckAndContractBiff8Row(1048575), 65535);
  EXPECT_EQ(Biff8Utils::CheckAndContractBiff8Col(16383), 255);
  EXPECT_EQ(Biff8Utils::CheckAndContractBiff8Row(100), 100);
  ExpectRaised([] { Biff8Utils::CheckAndContractBiff8Row(70000); }, 49);
  EXPECT_EQ(Biff8Utils::ExpandBiff8Row(65535), 1048575);
  // Relative offsets wrap instead of being refused: -1 becomes 65535 in 16 bits for rows and 255
  // in 8 bits for columns.
  EXPECT_EQ(Biff8Utils::CheckAndContractRelativeBiff8Row(-1), 65535);
  EXPECT_EQ(Biff8Utils::CheckAndContractRelativeBiff8Col(-1), 255);
  EXPECT_THROW(Biff8Utils::CheckAndContractRelativeBiff8Row(32767), Exception);

  // A coordinate outside 0 to 4000 is clamped and its offset is cleared; 200 is inside, so its
  // offset 7 survives.
  const struct {
    int32_t Coordinate, Offset, WantCoordinate, WantOffset;
  } charts[] = {{4500, 12, 4000, 0}, {-3, 7, 0, 0}, {200, 7, 200, 7}};
  for (const auto& c : charts) {
    int32_t coordinate = c.Coordinate, offset = c.Offset;
    Biff8Utils::CheckChart(coordinate, offset);
    EXPECT_EQ(coordinate, c.WantCoordinate);
    EXPECT_EQ(offset, c.WantOffset);
  }
}

TEST(XlsRecords, StringsAcrossContinuations) {
  // Two length bytes, one flags byte and 3 characters make 6. With flag 1 the characters take two
  // bytes each, so the next case gives 3 + 2 * 3 = 9 although its characters are absent.
  EXPECT_EQ(StrOps::GetStrLen(true, {3, 0, 0, 'a', 'b', 'c'}, 0, false, 0), 6);
  EXPECT_EQ(StrOps::GetStrLen(true, {3, 0, 1}, 0, false, 0), 9);
  EXPECT_EQ(StrOps::GetSimpleString(true, {3, 0, 0, 'a', 'b', 'c'}, 0, false, 0).first, u"abc");
  // A count far beyond the bytes is sized without overflow.
  EXPECT_EQ(StrOps::GetStrLen(true, {0xFF, 0xFF, 1}, 0, false, 0), 3 + 2 * 65535);
  // Code-page strings of older files, and their BIFF8 form behind the bytes kept.
  const StrOps::TBiff5Encoding cp1252 = [](std::string_view bytes) { return Win1252ToString(bytes); };
  // Byte 0x80 is the euro sign in code page 1252. The second result, 4, counts the bytes used: two
  // for the length and two characters.
  EXPECT_EQ(StrOps::GetBiff5String(true, {2, 0, 0x80, 'x'}, 0, &cp1252), std::make_pair(UnicodeString(u"\u20ACx"), int64_t{4}));
  EXPECT_EQ(StrOps::GetBiff5String(false, {9, 'a', 'b'}, 0, &cp1252).first, u"ab");  // cut to the bytes there
  EXPECT_EQ(StrOps::GetBiff5String(false, {2, 0, 'a', 'b'}, 0, nullptr).first, u"ab");
  // The two leading 7s are kept and the one-byte length grows to a word. The euro sign does not
  // fit in one byte, so the flag is 1 and both characters are stored wide.
  EXPECT_EQ(StrOps::GetBiff8StringFromBiff5(false, {7, 7, 2, 0x80, 'x'}, 2, &cp1252),
            (TBytes{7, 7, 2, 0, 1, 0xAC, 0x20, 'x', 0}));
  EXPECT_EQ(StrOps::GetBiff8StringFromBiff5(false, {7, 7, 2, 'a', 'b'}, 2, &cp1252), (TBytes{7, 7, 2, 0, 0, 'a', 'b'}));
  EXPECT_TRUE(StrOps::GetBiff8StringFromBiff5(false, {}, 0, &cp1252).empty());

  // 4 single-byte characters, then 6 UTF-16 ones after a fresh flags byte.
  auto record = Chain({'a', 'b', 'c', 'd'}, {{1, 'e', 0, 'f', 0, 0xA3, 0x03, 'h', 0, 'i', 0, 'j', 0}});
  TxBaseRecord* at = record.get();
  int32_t position = 0;
  UnicodeString text;
  uint8_t options = 0, current = 0;
  // The reader moves `at` and `position` as it goes, so afterwards `at` is the continuation in
  // which the tenth character ended.
  StrOps::ReadStr(at, position, text, 10, options, current);
  EXPECT_EQ(text, u"abcdef\u03A3hij");
  EXPECT_EQ(options & 1, 1);
  EXPECT_EQ(at, record->Continue());

  for (const TBytes& piece : {TBytes{}, TBytes{1, 'e'}}) {  // empty continuation; half a character
    auto broken = Chain({'a'}, {piece});
    ExpectRaised(
        [&] {
          TxBaseRecord* r = broken.get();
          int32_t p = 0;
          UnicodeString t;
          uint8_t o = 0, c = 0;
          StrOps::ReadStr(r, p, t, 3, o, c);
        },
        static_cast<int32_t>(XlsErr::xeReadRecord));
  }

  TBytes bytes(2);
  // False reports a loss: U+0100 has no single-byte form and is stored as a question mark. U+00FC
  // fits in one byte, so the last check succeeds.
  EXPECT_FALSE(StrOps::CompressBestUnicode(u"a\u0100", bytes, 0));
  EXPECT_EQ(bytes, (TBytes{'a', '?'}));
  EXPECT_TRUE(StrOps::CompressUnicode(u"\u00FCb", bytes, 0));
}

TEST(XlsRecords, ExcelStringByteForms) {
  xls::fixture::TFontListDouble fonts;
  const struct {
    int32_t LengthSize;
    UnicodeString Text;
    bool Wide;
    std::string Bytes;
  } cases[] = {{2, u"abc", false, Bytes({3, 0, 0, 'a', 'b', 'c'})},
               {1, u"\u00DC", false, Bytes({1, 0, 0xDC})},
               {1, u"\u03A3", false, Bytes({1, 1, 0xA3, 0x03})},
               {2, u"a", true, Bytes({1, 0, 1, 'a', 0})},
               {2, u"", false, Bytes({0, 0, 0})}};
  for (const auto& c : cases) {
    const TExcelString s = TExcelString::Create(&fonts, c.LengthSize, c.Text, c.Wide);
    TBytes buffer(static_cast<size_t>(s.TotalSize()));
    s.CopyToPtr(buffer, 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.Bytes);
    TBytes body(buffer);
    if (c.LengthSize == 1) body.insert(body.begin() + 1, 0);  // read back with a 2-byte length
    TxBaseRecord record(0x0A, body);
    TxBaseRecord* at = &record;
    int32_t position = 0;
    const TExcelString back = TExcelString::Create(at, position, true);
    EXPECT_EQ(back.Text(), c.Text);
    // The hash must not depend on the length size, as strings made with a one-byte length come
    // back with two.
    EXPECT_EQ(back.GetHashCode(), s.GetHashCode());
    EXPECT_EQ(position, static_cast<int32_t>(body.size()));
  }

  ExpectRaised([&] { TExcelString::Create(&fonts, 1, UnicodeString(256, u'x')); },
               static_cast<int32_t>(XlsErr::xeInvalidString));
  // 255 is the most a one-byte length can count.
  EXPECT_NO_THROW(TExcelString::Create(&fonts, 1, UnicodeString(255, u'x')));

  // Runs: the count after the options, the run bytes after the characters.
  const TWbFont bold = TWbFont::Create(u"Arial", 200, {}, TWbFontStyles::Of({TWbFontStyle::Bold}), {}, 0, 0, {});
  const TRTFRunList runs = {TRTFRun::Create(1, bold)};
  const TExcelString rich = TExcelString::Create(&fonts, 2, u"ab", false, &runs);
  TBytes buffer(static_cast<size_t>(rich.TotalSize()));
  rich.CopyToPtr(buffer, 0);
  // Length 2, options 8 for runs, run count 1, the characters, then the run: start 1 and font 0,
  // the first font added to the list.
  EXPECT_EQ(buffer, (TBytes{2, 0, 8, 1, 0, 'a', 'b', 1, 0, 0, 0}));
  TxBaseRecord record(0x0A, buffer);
  TxBaseRecord* at = &record;
  int32_t position = 0;
  EXPECT_EQ(TExcelString::Create(at, position, true), rich);

  // The empty text of an 8-byte LABEL body has no options byte; a run count past the data raises.
  TxBaseRecord label(0x204, {0, 0, 0, 0, 0, 0, 0, 0});
  at = &label;
  position = 6;
  EXPECT_TRUE(TExcelString::Create(at, position, true).IsNull());
  TxBaseRecord truncated(0x0A, {1, 0, 12, 0xFF, 0xFF, 'a'});
  ExpectRaised(
      [&] {
        TxBaseRecord* r = &truncated;
        int32_t p = 0;
        TExcelString::Create(r, p, false);
      },
      static_cast<int32_t>(XlsErr::xeReadRecord));
}
