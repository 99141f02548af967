/*
 * Checks the byte-level helpers: little-endian fields, counters with limits, comparisons, record
 * reads, array copies and streams. ReadMem moves the caller's record pointer and position forward,
 * so the next read goes on where the last one ended. When a chain of continuations runs out, a
 * record source can supply more, and what it supplies is attached to the chain.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BitOps.h"
#include "KV_SysExceptions.h"
#include "WbStreams.h"
#include "XlsBaseRecord.h"

using namespace vl;
using namespace vl::xls;

namespace {

// Hands out the given records in order. At the end it returns false and leaves id and data
// untouched.
class TListSource : public IRecordSource {
 public:
  explicit TListSource(std::vector<std::pair<int32_t, TBytes>> records) : records_(std::move(records)) {}
  bool NextRecord(int32_t& id, TBytes& data) override {
    if (next_ >= records_.size()) return false;
    id = records_[next_].first;
    data = records_[next_++].second;
    return true;
  }

 private:
  std::vector<std::pair<int32_t, TBytes>> records_;
  size_t next_ = 0;
};

// Returns the error code a read raises, or xeInternalError if it raises none. Record and position
// are passed by value, so the caller's own reading place doesn't move.
XlsErr ReadError(TxBaseRecord* record, int32_t position, size_t count, IRecordSource* source = nullptr) {
  try {
    BitOps::ReadMem(record, position, nullptr, 0, count, source);
  } catch (const EDudiDurXlsAdapterException& e) {
    return e.ErrorCode;
  }
  return XlsErr::xeInternalError;
}

}  // namespace

TEST(BitOps, FieldsAreLittleEndianAndBounded) {
  TBytes data{0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(BitOps::GetWord(data, 0), 0x1234);
  EXPECT_EQ(BitOps::GetCardinal(data, 2), 0x7FFFFFFFu);
  // The bytes from offset 1 are 12 FF FF FF, lowest first, which is a negative number: fields need
  // no alignment.
  EXPECT_EQ(BitOps::GetInt32(data, 1), static_cast<int32_t>(0xFFFFFF12));
  // Only the low 16 bits, 0x2345, are stored, and the higher digit is dropped without an error.
  BitOps::SetWord(data, 4, 0x12345);
  EXPECT_EQ(data[4], 0x45);
  EXPECT_EQ(data[5], 0x23);
  // A word needs two bytes, but offset 5 of six has just one. SIZE_MAX checks that adding the
  // field's size to the offset can't wrap around and pass the test.
  for (size_t offset : {size_t{5}, size_t{6}, SIZE_MAX}) EXPECT_THROW(BitOps::GetWord(data, offset), ERangeError);
  EXPECT_THROW(BitOps::SetCardinal(data, 3, 1), ERangeError);
  EXPECT_THROW(BitConverter::ToDouble(data, 0), ERangeError);

  TBytes counter{0xFE, 0xFF, 0xFF, 0xFF};
  // 0xFFFFFFFE + 3 is 0x100000001, of which the field can hold only the 1.
  BitOps::IncCardinal(counter, 0, 3);
  EXPECT_EQ(BitOps::GetCardinal(counter, 0), 1u);  // low 32 bits of the sum
  EXPECT_EQ(BitConverter::ToDouble(BitConverter::GetBytes(-2.5), 0), -2.5);
  EXPECT_EQ(BitConverter::GetBytes(int16_t{-2}), (TBytes{0xFE, 0xFF}));
  // The result compares equal to 65534, so it is unsigned despite the method's name.
  EXPECT_EQ(BitConverter::ToInt16(TBytes{0xFE, 0xFF}, 0), 0xFFFE);
  EXPECT_EQ(BitConverter::ToInt64(BitConverter::GetBytes(int64_t{-3}), 0), -3);
  EXPECT_EQ(BitConverter::ToSingle(TBytes{0, 0, 0xC0, 0x3F}, 0), 1.5f);
}

TEST(BitOps, BoundedCountersRaiseTheirCallersError) {
  TBytes data{0xFA, 0xFF};  // 65530
  try {
    // 65530 + 10 = 65540 is over the limit. The field holds a 0-based index, so the message counts
    // one more on both numbers: 65541 and 65536.
    BitOps::IncWord(data, 0, 10, 65535, XlsErr::xeTooManyRows);
    FAIL();
  } catch (const EDudiDurXlsAdapterException& e) {
    EXPECT_EQ(e.ErrorCode, XlsErr::xeTooManyRows);
    EXPECT_EQ(e.Message(),
              u"Too many rows (65541): The maximum number of rows supported by this file format is 65536.");
  }
  // A refused increment leaves the stored value as it was.
  EXPECT_EQ(BitOps::GetWord(data, 0), 65530);
  BitOps::IncWord(data, 0, 5, 65535, XlsErr::xeTooManyRows);
  EXPECT_EQ(BitOps::GetWord(data, 0), 65535);
  // Falling below zero raises the same error: 65535 - 65536 = -1.
  EXPECT_THROW(BitOps::IncWord(data, 0, -65536, 65535, XlsErr::xeTooManyRows), EDudiDurXlsAdapterException);

  int32_t columns = 250;
  EXPECT_THROW(BitOps::IncWord(columns, 10, 255, XlsErr::xeTooManyColumns), EDudiDurXlsAdapterException);
  EXPECT_EQ(columns, 250);
  BitOps::IncWord(columns, -250, 255, XlsErr::xeTooManyColumns);
  EXPECT_EQ(columns, 0);

  // This one clamps instead of raising: 15 becomes 12, and -5 becomes 0.
  EXPECT_EQ(BitOps::GetIncMaxMin(10, 5, 12, 0), 12);
  EXPECT_EQ(BitOps::GetIncMaxMin(10, -15, 12, 0), 0);
  // The sum doesn't fit 32 bits, yet the result is the maximum and not a wrapped negative number.
  EXPECT_EQ(BitOps::GetIncMaxMin(INT32_MAX, INT32_MAX, INT32_MAX, 0), INT32_MAX);
  // The bit number is taken modulo 32, so 33 sets bit 1.
  EXPECT_EQ(BitOps::BoolToBit(true, 33), 2u);
  EXPECT_EQ(BitOps::BoolToBit(false, 3), 0u);
  // The first flag is the lowest bit: 1 + 4 = 5.
  EXPECT_EQ(BitOps::GetBool({true, false, true}), 5u);
}

TEST(BitOps, ByteComparisons) {
  const uint8_t two[] = {0xFF, 0xFF}, three[] = {0, 0, 0};
  // Length decides first: two bytes of FF rank below three zeros. Only equal lengths are compared
  // by content.
  EXPECT_EQ(BitOps::CompareMemOrdinal(two, 2, three, 3), -1);
  EXPECT_EQ(BitOps::CompareMemOrdinal(three, 3, two, 2), 1);
  EXPECT_EQ(BitOps::CompareMemOrdinal(three, 2, two, 2), -1);
  // A null block of length 0 equals any other empty block.
  EXPECT_EQ(BitOps::CompareMemOrdinal(nullptr, 0, two, 0), 0);
  EXPECT_EQ(BitOps::CompareMemOrdinal(nullptr, 0, two, 2), -1);
  EXPECT_EQ(BitOps::CompareMemOrdinal(two, 2, nullptr, 0), 1);
  EXPECT_EQ(BitOps::CompareMemOrdinal(two, 0, nullptr, 0), 0);
  EXPECT_TRUE(BitOps::CompareMem(two, 0, three, 0));
  EXPECT_FALSE(BitOps::CompareMem(two, 2, three, 2));
  // The first array is looked for at the given offset of the second. If too few bytes remain
  // there, as in the two checks below, the answer is false and not an exception.
  EXPECT_TRUE(BitOps::CompareMem(TBytes{2, 3}, TBytes{1, 2, 3}, 1));
  EXPECT_FALSE(BitOps::CompareMem(TBytes{2, 3}, TBytes{1, 2, 3}, 2));
  EXPECT_FALSE(BitOps::CompareMem(TBytes{2, 3}, TBytes{1, 2, 3}, 9));
  EXPECT_TRUE(SameBytes(TBytes{}, TBytes{}));
}

TEST(BitOps, ReadMemFollowsTheContinuationChain) {
  TxBaseRecord first(0x00FC, {1, 2, 3, 4});
  TxBaseRecord::AppendContinuation(first, 0x003C, {5, 6, 7, 8, 9, 10, 11, 12});
  TxBaseRecord* record = &first;
  int32_t position = 0;
  TBytes target(12, 0);
  // Ten bytes go to the target from index 2 on: four from the first record and six from its
  // continuation, where the record pointer and position 6 are left.
  BitOps::ReadMem(record, position, target.data(), 2, 10);
  EXPECT_EQ(record, first.Continue());
  EXPECT_EQ(position, 6);
  EXPECT_EQ(target, (TBytes{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  TBytes rest(2);
  BitOps::ReadMem(record, position, rest);
  EXPECT_EQ(rest, (TBytes{11, 12}));
  EXPECT_EQ(ReadError(record, position, 1), XlsErr::xeReadRecord);  // no continuation
  EXPECT_EQ(ReadError(&first, 5, 1), XlsErr::xeReadRecord);          // beyond the data
}

TEST(BitOps, ReadMemTakesFurtherRecordsOfTheSameIdFromTheSource) {
  TxBaseRecord first(2150, {1, 2});
  // Fourteen filler bytes stand in front of the one byte of data, so a read that didn't skip them
  // would return 0xEE.
  TBytes header(14, 0xEE);
  header.push_back(3);
  TListSource source({{2150, header}});
  TxBaseRecord* record = &first;
  int32_t position = 0;
  TBytes target(3);
  BitOps::ReadMem(record, position, target.data(), 0, 3, &source);
  EXPECT_EQ(target, (TBytes{1, 2, 3}));  // a 2150 record is read from position 14
  EXPECT_EQ(position, 15);
  ASSERT_NE(first.Continue(), nullptr);
  EXPECT_EQ(first.Continue()->Id, 2150);

  TxBaseRecord other(0x00EB, {1});
  // The source offers a different id from the record being read, so it isn't accepted as a
  // continuation.
  TListSource wrong_id({{0x003C, {2}}});
  EXPECT_EQ(ReadError(&other, 1, 1, &wrong_id), XlsErr::xeReadRecord);
  // Two bytes are fewer than the 14 to be skipped, so the record can't be read from position 14.
  TListSource short_header({{2150, {1, 2}}});
  TxBaseRecord picture(2150, {});
  EXPECT_EQ(ReadError(&picture, 0, 1, &short_header), XlsErr::xeReadRecord);
}

TEST(BitOps, ArrayCopies) {
  TBytes target(4, 0);
  ValueArray_Copy(TBytes{7, 8, 9}, 1, target, 2, 2);
  EXPECT_EQ(target, (TBytes{0, 0, 8, 9}));
  // With a count of 0 the indexes aren't checked, though both lie beyond their arrays.
  ValueArray_Copy(TBytes{}, 5, target, 9, 0);  // nothing to copy
  EXPECT_THROW(ValueArray_Copy(TBytes{7, 8, 9}, 2, target, 0, 2), ERangeError);
  EXPECT_THROW(ValueArray_CopyAll(TBytes{1, 2}, target, 3), ERangeError);
  // Without indexes the copy runs from start to start, for one element here.
  ValueArray_Copy(TBytes{5, 6}, target, 1);
  EXPECT_EQ(target[0], 5);
  TBytes eight(9, 0);
  ValueArray_Copy(int64_t{0x0102030405060708}, eight, 1);
  EXPECT_EQ(eight, (TBytes{0, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(WbStreams, ExactReadsWritesAndCopies) {
  TMemoryStream source(std::string("abcdef"));
  TBytes bytes(8, 0);
  Sh::Read(source, bytes, 1, 4);
  EXPECT_EQ(bytes[1], 'a');
  // Four of the six characters are gone, so an exact read of four more can't be met.
  EXPECT_THROW(Sh::Read(source, bytes, 0, 4), EReadError);
  source.SetPosition(4);
  EXPECT_EQ(Sh::Read(source, bytes, 0, 5, false), 2u);  // a partial read is accepted
  // Passing false accepts fewer bytes than asked for, but a read that finds nothing at all still
  // raises, as the next step shows.
  try {
    Sh::Read(source, bytes, 0, 3, false);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"End of stream reached with 3 bytes left to read");
  }
  EXPECT_THROW(Sh::Read(source, bytes, 7, 3), ERangeError);

  TMemoryStream target;
  Sh::Write32(target, 0x04030201);
  Sh::WriteByte(target, 5);
  Sh::Write(target, TBytes{6, 7, 8}, 1, 2);
  EXPECT_EQ(TMemoryStream_ToArray(target), (TBytes{1, 2, 3, 4, 5, 7, 8}));  // whatever the position

  TMemoryStream empty, copy;
  Sh::CopyStream(empty, copy);
  EXPECT_EQ(copy.GetSize(), 0);
  std::string big(10000, 'x');
  // A distinct last byte shows that the copy reaches the end.
  big[9999] = 'y';
  TMemoryStream large(big);
  Sh::CopyStream(large, copy);
  EXPECT_EQ(copy.Data(), big);

  const auto stream = TMemoryStream_Create(TBytes{1, 2, 3, 4}, 1, 2);
  EXPECT_EQ(stream->GetPosition(), 0);
  EXPECT_EQ(TMemoryStream_ToArray(*stream), (TBytes{2, 3}));
  EXPECT_THROW(TMemoryStream_Create(TBytes{1}, 1, 1), ERangeError);
  // The text has a zero byte after the A, so the expected string needs its length of 4 given.
  EXPECT_EQ(TUnicodeEncodingNoBom(u"A\u20AC"), std::string("A\0\xAC\x20", 4));
  EXPECT_EQ(TUTF8EncodingNoBom(u"\u00E4"), "\xC3\xA4");
}

TEST(WbStreams, ResourcesAreFoundByNameWithDotsAsUnderscores) {
  // Static, so that a view of these bytes stays valid after the test has ended. The length of 4
  // keeps the closing zero out.
  static const char kBytes[] = "PK\x05\x06";
  RegisterResource(u"TestFiles_zip", std::string_view(kBytes, 4));
  const auto stream = GetResourceStream(u"TestFiles.zip");
  EXPECT_EQ(stream->ReadAll(), std::string(kBytes, 4));
  EXPECT_THROW(stream->WriteString("x"), EWriteError);
  EXPECT_THROW(GetResourceStream(u"Missing.zip"), EResNotFound);
}
