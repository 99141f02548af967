/*
 * Checks the stream that buffers reads and writes for an inner stream in a window. Writes stay
 * pending in the window until it is left or full, or until Flush, SetStream or destruction passes
 * them on; position and size already include them. The tests therefore look at both sides: what
 * the buffered stream reports and what has reached the inner stream or file.
 */
#include "BufferedStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KV_Strings.h"
#include "TestSupport.h"

using namespace vl;

namespace {

// A memory stream that counts the writes reaching it.
class TCountingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  // Adds up the bytes requested, before the base class stores them.
  int64_t Write(const void* buffer, int64_t count) override {
    ++writes;
    written += count;
    return TMemoryStream::Write(buffer, count);
  }
  int writes = 0;
  int64_t written = 0;
};

// A memory stream whose writes fail while failing is set.
class TFailingStream : public TMemoryStream {
 public:
  int64_t Write(const void* buffer, int64_t count) override {
    // Returning 0 reports that nothing was written, which the buffered stream has to notice as a
    // failed write.
    return failing ? 0 : TMemoryStream::Write(buffer, count);
  }
  bool failing = true;
};

UnicodeString FileWith(const std::string& name, const std::string& bytes) {
  const auto path = vl::test::ScratchDir("buffered_stream") / name;
  const UnicodeString file = UTF8ToString(path.string());
  WriteFileBytes(file, bytes);
  return file;
}

}  // namespace

TEST(BufferedStream, ReadsPastTheEndAnswerWhatIsLeft) {
  TBufferedStream s(std::make_unique<TMemoryStream>(std::string("0123456789")));
  char buf[100];
  EXPECT_EQ(s.Read(buf, 100), 10);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_EQ(s.Read(buf, 100), 0);
  EXPECT_EQ(s.Read(buf, -5), 0);
}

TEST(BufferedStream, SeekIsClampedToTheSizeAndRejectsNegativeTargets) {
  TBufferedStream s(std::make_unique<TMemoryStream>(std::string(10, 'x')));
  // A target past the end stops at size 10, so seeking doesn't enlarge the stream. A negative
  // target gives -1 and leaves the position alone.
  EXPECT_EQ(s.Seek(1000, TSeekOrigin::soBeginning), 10);
  EXPECT_EQ(s.GetPosition(), 10);
  EXPECT_EQ(s.Seek(-1, TSeekOrigin::soBeginning), -1);
  EXPECT_EQ(s.GetPosition(), 10);
  EXPECT_EQ(s.Seek(-4, TSeekOrigin::soEnd), 6);
  EXPECT_EQ(s.Seek(2, TSeekOrigin::soCurrent), 8);
}

TEST(BufferedStream, AppendedBytesCountInTheSizeAndReachTheFileOnDestruction) {
  const UnicodeString file = FileWith("append.bin", "0123456789");
  {
    TBufferedStream s(std::make_unique<TFileStream>(file, TFileMode::fmOpenReadWrite));
    s.Seek(0, TSeekOrigin::soEnd);
    s.WriteString("abcde");
    EXPECT_EQ(s.GetSize(), 15);
    EXPECT_EQ(ReadFileBytes(file), "0123456789");
  }
  EXPECT_EQ(ReadFileBytes(file), "0123456789abcde");
}

TEST(BufferedStream, LargeWriteGoesBackInWindows) {
  TCountingStream counted;
  std::string data(40000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  {
    // With false the buffered stream doesn't own the inner one, which lives on the stack and is
    // still read after this scope.
    TBufferedStream s(&counted, false);
    s.WriteString(data);
    // One full window of 32768 bytes has been passed on. The other 7232 stay pending until
    // destruction, which makes the second write.
    EXPECT_EQ(counted.written, 32768);
    EXPECT_EQ(s.GetSize(), 40000);
  }
  EXPECT_EQ(counted.writes, 2);
  EXPECT_EQ(counted.Data(), data);
}

TEST(BufferedStream, SetSizeDropsTheCachedSize) {
  TBufferedStream s(std::make_unique<TMemoryStream>(std::string(10, 'x')));
  // This call makes the stream remember the size; SetSize must then drop the value, or the old 10
  // would be reported.
  EXPECT_EQ(s.GetSize(), 10);
  s.SetSize(0);
  EXPECT_EQ(s.GetSize(), 0);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0);
}

TEST(BufferedStream, FlushWritesTheWholeModifiedPrefix) {
  auto inner = std::make_unique<TCountingStream>(std::string("abcdefghijklmnopqrst"));
  TCountingStream& counted = *inner;
  TBufferedStream s(std::move(inner));
  s.Seek(5, TSeekOrigin::soBeginning);
  s.WriteString("XYZ");
  s.Flush();
  EXPECT_EQ(counted.writes, 1);
  // The window starts at 0, so writing back covers the five unchanged bytes as well as the three
  // new ones: 5 + 3 = 8. Those five must have been loaded before, or they would be overwritten
  // with something else.
  EXPECT_EQ(counted.written, 8);
  EXPECT_EQ(counted.Data(), "abcdeXYZijklmnopqrst");
}

TEST(BufferedStream, ReadsAcrossWindowsAndAfterWrites) {
  std::string data(100000, '\0');
  // The pattern repeats after 251 bytes, which divides neither 1000 nor 32768, so data shifted by
  // a whole window would not match.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  TBufferedStream s(std::make_unique<TMemoryStream>(data));
  s.SetBufferSize(1000);
  s.Seek(50000, TSeekOrigin::soBeginning);
  s.WriteString("hello");
  s.Seek(49998, TSeekOrigin::soBeginning);
  std::string got(10, '\0');
  EXPECT_EQ(s.Read(got.data(), 10), 10);
  EXPECT_EQ(got, data.substr(49998, 2) + "hello" + data.substr(50005, 3));
  // A read of more than a buffer goes to the inner stream: bytes still pending in the window reach it first.
  s.Seek(70000, TSeekOrigin::soBeginning);
  s.WriteString("world");
  s.Seek(60000, TSeekOrigin::soBeginning);
  std::string large(20000, '\0');
  EXPECT_EQ(s.Read(large.data(), 20000), 20000);
  EXPECT_EQ(s.GetPosition(), 80000);
  data.replace(50000, 5, "hello");
  data.replace(70000, 5, "world");
  EXPECT_EQ(large, data.substr(60000, 20000));
  s.Seek(0, TSeekOrigin::soBeginning);
  std::string all(data.size(), '\0');
  // Asks for more than the string can hold; this works because the read stops at the stream's
  // 100000 bytes.
  EXPECT_EQ(s.Read(all.data(), 200000), 100000);
  EXPECT_EQ(all, data);
}

TEST(BufferedStream, ByteReadsAndTheLoadedBytesFollowTheWindow) {
  std::string data(40000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  TBufferedStream s(std::make_unique<TMemoryStream>(data));
  s.SetBufferSize(4);  // from the next load on
  s.Seek(32766, TSeekOrigin::soBeginning);
  EXPECT_EQ(s.LoadedAhead(), data.substr(32766, 2));
  EXPECT_EQ(s.LoadedPosition(), 32766);
  std::string bytes;
  uint8_t b;
  // The count is tested first, so no fourth byte is consumed. The third byte, at 32768, needs a
  // new load of four bytes, which leaves three loaded ahead.
  for (int i = 0; i < 3 && s.ReadByte(b); ++i) bytes += static_cast<char>(b);
  EXPECT_EQ(bytes, data.substr(32766, 3));
  EXPECT_EQ(s.LoadedAhead(), data.substr(32769, 3));
  // Skips go no further than the window.
  EXPECT_FALSE(s.SkipLoaded(4));
  // The refused skip of 4 did not move the position, so the three loaded bytes can still be
  // skipped. Then nothing is loaded ahead, and LoadedPosition answers -1.
  EXPECT_TRUE(s.SkipLoaded(3));
  EXPECT_EQ(s.LoadedPosition(), -1);
  EXPECT_EQ(s.GetPosition(), 32772);
  // Written bytes still pending are read back.
  s.WriteString("X");
  s.Seek(32772, TSeekOrigin::soBeginning);
  EXPECT_EQ(s.LoadedAhead(), "X" + data.substr(32773, 3));
  ASSERT_TRUE(s.ReadByte(b));
  EXPECT_EQ(b, 'X');
  s.Seek(0, TSeekOrigin::soEnd);
  EXPECT_FALSE(s.ReadByte(b));
  EXPECT_EQ(s.LoadedAhead(), "");
}

TEST(BufferedStream, ReplacingTheStreamFlushesFiresEventsAndKeepsEarlierBytes) {
  TMemoryStream first, second(std::string("0123456789"));
  // The buffered stream takes over this position, so XY later replaces the bytes at 4 and 5.
  second.SetPosition(4);
  TBufferedStream s(&first, false);
  std::string events;
  s.SetBeforeStreamChange([&](TStreamDecorator*) { events += "before;"; });
  s.SetAfterStreamChange([&](TStreamDecorator*) { events += "after;"; });
  s.WriteString("abc");
  // No Flush comes before this, so SetStream itself has to write abc to the first stream.
  s.SetStream(&second);
  EXPECT_EQ(events, "before;after;");
  EXPECT_EQ(first.Data(), "abc");
  EXPECT_EQ(s.GetPosition(), 4);
  s.WriteString("XY");
  s.Flush();
  EXPECT_EQ(second.Data(), "0123XY6789");
}

TEST(BufferedStream, FailedWriteBackKeepsThePendingBytes) {
  TFailingStream inner;
  TBufferedStream s(&inner, false);
  s.WriteString("pending");
  EXPECT_THROW(s.Flush(), EWriteError);
  inner.failing = false;
  // Flushing again succeeds because the failed attempt did not discard the window.
  s.Flush();
  EXPECT_EQ(inner.Data(), "pending");
}

TEST(BufferedStream, WithoutInnerStreamKeepsWrittenBytes) {
  // With no inner stream, the window is the only place the bytes exist, and Flush must accept
  // having nowhere to write.
  TBufferedStream s(nullptr, false);
  s.WriteString("abcd");
  EXPECT_EQ(s.GetSize(), 4);
  s.Seek(0, TSeekOrigin::soBeginning);
  std::string got(8, '\0');
  EXPECT_EQ(s.Read(got.data(), 8), 4);
  EXPECT_EQ(got.substr(0, 4), "abcd");
  s.Flush();
}
