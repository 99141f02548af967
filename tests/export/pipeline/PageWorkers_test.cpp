/*
 * Checks that work run in forked processes comes back as the bytes it returned, that a worker
 * which dies gives no result, and that a cancel ends the wait. Start launches a function in its
 * own process, and Take collects a worker's result by its index in the order of the Start calls.
 */
#include "export/pipeline/PageWorkers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

TEST(PageWorkers, EachWorkerHandsBackItsOwnBytesAndAFailedOneNothing) {
  const std::string large(3 << 20, 'x');  // far more than a pipe holds
  TPageWorkers workers;
  ASSERT_TRUE(workers.Start([] { return std::string("first"); }));
  // The next three workers fail in different ways: an exit with status 3, an exception and an
  // abort. Take must report each as no result and still deliver the workers after them.
  ASSERT_TRUE(workers.Start([] () -> std::string { _exit(3); }));
  ASSERT_TRUE(workers.Start([] () -> std::string { throw std::runtime_error("broken"); }));
  ASSERT_TRUE(workers.Start([] () -> std::string { std::abort(); }));
  ASSERT_TRUE(workers.Start([&large] { return large + "end"; }));
  ASSERT_TRUE(workers.Start([] { return std::string(); }));
  const std::atomic<bool> running{false};
  EXPECT_EQ(workers.Take(0, running), "first");
  EXPECT_FALSE(workers.Take(1, running));
  EXPECT_FALSE(workers.Take(2, running));
  EXPECT_FALSE(workers.Take(3, running));
  EXPECT_EQ(workers.Take(4, running), large + "end");
  // An empty string is a valid result and must stay distinct from the missing one of a failed
  // worker.
  EXPECT_EQ(workers.Take(5, running), "");
}

TEST(PageWorkers, ACancelEndsTheWorkerItWaitsFor) {
  TPageWorkers workers;
  ASSERT_TRUE(workers.Start([] {
    std::this_thread::sleep_for(std::chrono::hours(1));
    return std::string("late");
  }));
  std::atomic<bool> cancel{false};
  // Started after the worker, so the fork happens before this thread exists. The delay lets Take
  // begin waiting before the flag is raised.
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel = true;
  });
  EXPECT_FALSE(workers.Take(0, cancel));
  canceller.join();
}

// A file opened before the fork shares its offset with the worker: each process's stream reads
// from its own position all the same.
TEST(PageWorkers, AFileStreamOpenedBeforeTheForkKeepsItsPositionInEachProcess) {
  const std::filesystem::path file = test::ScratchDir("page_workers") / "digits.txt";
  std::string digits;
  for (int i = 0; i < 1000; ++i) digits += static_cast<char>('0' + i % 10);
  std::ofstream(file, std::ios::binary) << digits;
  TFileStream stream(UTF8ToString(file.string()), TFileMode::fmOpenRead);
  std::string head(10, '\0');
  ASSERT_EQ(stream.Read(head.data(), 10), 10);
  TPageWorkers workers;
  ASSERT_TRUE(workers.Start([&stream] {
    std::string read(400, '\0');
    stream.Seek(500, TSeekOrigin::soBeginning);
    stream.Read(read.data(), 400);
    return read;
  }));
  const std::atomic<bool> running{false};
  std::string rest(20, '\0');
  // Single-byte reads with pauses stretch the parent's reading over the time in which the worker
  // seeks to 500 and reads, so a shared offset would show up as wrong digits.
  for (int i = 0; i < 20; ++i) {
    stream.Read(&rest[static_cast<size_t>(i)], 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(workers.Take(0, running), digits.substr(500, 400));
  EXPECT_EQ(rest, digits.substr(10, 20));
  // Ten bytes read before the fork and twenty after it make 30. From the end, 1000 - 4 gives 996;
  // going back 1000 from there would land at -4, before the start, so Seek returns -1.
  EXPECT_EQ(stream.Seek(0, TSeekOrigin::soCurrent), 30);
  EXPECT_EQ(stream.Seek(-4, TSeekOrigin::soEnd), 996);
  EXPECT_EQ(stream.Seek(-1000, TSeekOrigin::soCurrent), -1);
}

}  // namespace
}  // namespace vl
