/*
 * Tests the update check from version comparison up to the thread that asks the service. A
 * loopback server plays the service, and HttpGet connects the checker to the real transport, so
 * status, body and timeout pass through the same path as in use. Some tests call Execute directly
 * and read the fields afterwards; the two with a hanging server go through Start and look at how
 * the thread ends.
 */
#include "shell/UpdateCheckThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "LoopbackServer.h"
#include "TestSupport.h"

using namespace vl;

namespace {

// The stop flag is handed on to the transport; without it, destroying a checker could not cut a
// running request short.
TUpdateCheckerThread::TGet HttpGet() {
  return [](const UnicodeString& AURL, THttpAnswer& AAnswer, const std::atomic<bool>& AStop) {
    return THttpTransport::GetAnswer(AURL, AAnswer, TUpdateCheckerThread::kMaxAnswer, TUpdateCheckerThread::kTimeoutMs,
                                     AStop);
  };
}

UnicodeString CheckAddress(const test::TLoopbackServer& AServer) {
  return UpdateCheckAddress(UTF8ToString(AServer.Address()), u"{A1B2}");
}

}  // namespace

TEST(UpdateCheck, VersionRules) {
  struct Case {
    const char16_t* answered;
    const char16_t* running;
    const char16_t* kept;
    bool update, major;
  };
  // The answered version is cut to three parts, so 8.1.3.1234 equals a running 8.1.3 and is no
  // update. A running version that does not parse, such as x.1.2, never reports one.
  const Case cases[] = {
      {u"8.1.3.1234", u"8.1.2", u"8.1.3", true, false},
      {u"8.1.3.1234", u"8.1.3", u"8.1.3", false, false},
      {u"9.0.0", u"8.1.2", u"9.0.0", true, true},
      {u"8", u"8.1.2", u"8", false, false},
      {u"", u"8.1.2", u"", false, false},
      {u"8.2.0", u"x.1.2", u"8.2.0", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.answered));
    // Needs neither address nor transport, because the thread is not started and only the version
    // fields are used.
    TUpdateCheckerThread checker(u"", {});
    checker.FInfo.Version = GetVersion(c.answered);
    EXPECT_EQ(checker.FInfo.Version, c.kept);
    EXPECT_EQ(checker.UpdateAvailable(c.running), c.update);
    EXPECT_EQ(checker.NewMajorVersionAvailable(c.running), c.major);
  }
  int32_t major = 0, minor = 0, release = 0;
  SplitVersion(u"8", major, minor, release);
  // A single number lands in the release place and leaves major and minor at -1, which is why the
  // answer "8" above is no update for 8.1.2.
  EXPECT_EQ((std::vector<int32_t>{major, minor, release}), (std::vector<int32_t>{-1, -1, 8}));
}

TEST(UpdateCheck, AnswersOfTheService) {
  test::TLoopbackServer server;
  struct Case {
    int status;
    std::string body, reason;
    UnicodeString version, date, error;
  };
  // The first version line wins over the later 9.9.9, and neither the case of the key nor spaces
  // around the equals sign matter. A missing version is no error, but an empty body is. The last
  // body has 71680 bytes and passes the limit of 65536.
  const Case cases[] = {
      {200, "Description=Neu\r\nversion = 8.1.3.1234\r\nDate=01.12.2026\r\nVersion=9.9.9\r\n", "", u"8.1.3", u"01.12.2026", u""},
      {200, "Date=01.12.2026\nDescription=\xC4nderung\n", "", u"", u"01.12.2026", u""},
      {200, "", "", u"", u"", u"Updateinformationen konnten nicht geladen werden."},
      {404, "gone", "", u"", u"", u"Not Found"},
      {503, "", "Wartung", u"", u"", u"Wartung"},
      {200, std::string(70 * 1024, 'x'), "", u"", u"", u"the answer exceeds 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    server.Answer(c.status, c.body, c.reason);
    TUpdateCheckerThread checker(CheckAddress(server), HttpGet());
    checker.Execute();
    EXPECT_EQ(checker.FLastError, c.error);
    EXPECT_EQ(checker.FInfo.Version, c.version);
    EXPECT_EQ(checker.FInfo.UpdateDate, c.date);
  }
  TUpdateCheckerThread windows(CheckAddress(server), HttpGet());
  // The byte C4 followed by n is not valid UTF-8, so the text is read as Windows-1252, where C4 is
  // Ä.
  server.Answer(200, "Description=\xC4nderung\n");
  windows.Execute();
  EXPECT_EQ(windows.FInfo.Description, u"Änderung") << "Windows-1252 when the body is no UTF-8";
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_EQ(server.Requests().back(), "/cgi-bin/Merrowin.dll/GetPrgVersion?guid={A1B2}");
}

TEST(UpdateCheck, ServerThatNeverAnswersEndsTheThreadWithAnError) {
  test::TLoopbackServer server;
  server.Hang();
  // Declared before the checker and so destroyed after it, since the handler sets it from the
  // thread.
  std::promise<UnicodeString> ended;
  const auto start = std::chrono::steady_clock::now();
  TUpdateCheckerThread checker(CheckAddress(server), HttpGet());
  checker.Start([&ended](TUpdateCheckerThread& AThread) { ended.set_value(AThread.FLastError); });
  auto result = ended.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(6)), std::future_status::ready);
  EXPECT_FALSE(result.get().empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

TEST(UpdateCheck, DestroyingStopsARunningRequest) {
  test::TLoopbackServer server;
  server.Hang();
  bool handled = false;
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner scope makes the destructor run while the request still hangs; the pause before it
    // gives the request time to begin.
    TUpdateCheckerThread checker(CheckAddress(server), HttpGet());
    checker.Start([&handled](TUpdateCheckerThread&) { handled = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // A stopped check must not call its handler, and the end must come well before a server that
  // never answers.
  EXPECT_FALSE(handled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}
