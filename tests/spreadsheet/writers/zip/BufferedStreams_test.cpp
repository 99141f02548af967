/*
 * Checks when the buffered reader and writer touch the stream they wrap. A memory stream that
 * records its calls stands underneath, so the tests see both the resulting bytes and the number
 * and size of the calls that produced them.
 */
#include "BufferedStreams.h"

#include <gtest/gtest.h>

#include "WbMessages.h"

using namespace vl;
using namespace vl::xls;

namespace {

// A memory stream that counts the calls made to it and the size of each write.
class TCountingStream : public TMemoryStream {
 public:
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    ++seeks;
    return TMemoryStream::Seek(offset, origin);
  }
  int64_t Write(const void* buffer, int64_t count) override {
    writes.push_back(count);
    return TMemoryStream::Write(buffer, count);
  }
  int seeks = 0;
  std::vector<int64_t> writes;
};

}  // namespace

TEST(BufferedStreams, the_reader_answers_its_position_without_asking_the_wrapped_stream) {
  TCountingStream inner;
  inner.Data().assign(200, 'a');
  inner.SetPosition(100);
  TBufferedReadStream reader(inner);
  // Seeks made by the set-up and the reader's constructor do not count; from here on none may
  // reach the inner stream.
  inner.seeks = 0;
  EXPECT_EQ(reader.GetPosition(), 100);
  char buffer[10];
  EXPECT_EQ(reader.Read(buffer, 10), 10);
  EXPECT_EQ(reader.GetPosition(), 110);
  EXPECT_EQ(reader.GetSize(), 200);
  EXPECT_EQ(inner.seeks, 0);
}

TEST(BufferedStreams, the_writer_overwrites_before_its_end_and_appends_after_it) {
  TMemoryStream inner;
  {
    TBufferedWriteStream writer(inner);
    writer.WriteBuffer("abc", 3);
    // Steps back from 3 to 2, so "XY" replaces the "c" and adds one byte: the size becomes 4, not
    // 5.
    writer.Seek(-1, TSeekOrigin::soCurrent);
    writer.WriteBuffer("XY", 2);
    EXPECT_EQ(writer.GetSize(), 4);
    EXPECT_EQ(writer.GetPosition(), 4);
    char byte;
    EXPECT_THROW(writer.Read(&byte, 1), EDudiDurException);
  }
  EXPECT_EQ(inner.Data(), "abXY");
}

TEST(BufferedStreams, large_blocks_go_straight_through_and_small_ones_wait_until_freed) {
  TCountingStream inner;
  {
    TBufferedWriteStream writer(inner);
    writer.WriteBuffer(std::string(20000, 'a').data(), 20000);
    // A block of 20000 bytes arrives at once and in one piece.
    EXPECT_EQ(inner.writes, std::vector<int64_t>{20000});
    writer.WriteBuffer(std::string(16384, 'b').data(), 16384);
    writer.WriteBuffer("cd", 2);
    EXPECT_EQ(inner.writes.size(), 1u);
    // The size includes the 16386 bytes still waiting: 20000 + 16384 + 2.
    EXPECT_EQ(writer.GetSize(), 36386);
  }
  // Ending the writer's scope sends the waiting bytes as a single write.
  EXPECT_EQ(inner.writes, (std::vector<int64_t>{20000, 16386}));
  EXPECT_EQ(inner.Data(), std::string(20000, 'a') + std::string(16384, 'b') + "cd");
}
