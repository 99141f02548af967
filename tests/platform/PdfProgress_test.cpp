/*
 * Checks how a progress object filters percentages, routes them to handlers, keeps a stack of
 * status texts and carries an abort request. A recorder hooks itself to the handlers and logs what
 * arrives, so each test compares the raised events with the logged ones. The raising calls return
 * true to go on, whereas CheckAbort and GetAborted return true once work should stop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "PdfProgress.h"

using namespace vl;

namespace {

// Records what reaches the handlers of one progress object.
struct Recorder {
  std::vector<int32_t> detail, total, hidden;
  std::vector<UnicodeString> texts;
  TObject* sender = nullptr;
  bool abort_at_next_call = false;

  // The handlers capture this, so the recorder must stay in place and alive for as long as the
  // object may raise events.
  void Connect(IPdfProgress& progress) {
    progress.SetOnProgressDetail([this](TObject* s, int32_t p, bool& abort) {
      sender = s;
      detail.push_back(p);
      if (abort_at_next_call) abort = true;
    });
    progress.SetOnProgressTotal([this](TObject*, int32_t p, bool&) { total.push_back(p); });
    progress.SetOnHideProgress([this](TObject*, int32_t p, bool& abort) {
      hidden.push_back(p);
      if (abort_at_next_call) abort = true;
    });
    progress.SetOnStatusDetail([this](TObject*, const UnicodeString& t) { texts.push_back(t); });
  }
};

}  // namespace

TEST(PdfProgress, PercentagesOnlyRiseAndZeroRestarts) {
  auto progress = std::make_shared<TPdfProgressObject>();
  Recorder rec;
  rec.Connect(*progress);
  // 5 is swallowed because it lies below 10, yet the call still returns true. The 0 gets through
  // and lowers the mark, so 3 is reported again.
  for (int32_t p : {10, 5, 20, 0, 3}) EXPECT_TRUE(progress->RaiseProgressDetailEvent(p));
  for (int32_t p : {10, 5, 20, 0, 3}) EXPECT_TRUE(progress->RaiseProgressTotalEvent(p));
  EXPECT_EQ(rec.detail, (std::vector<int32_t>{10, 20, 0, 3}));
  EXPECT_EQ(rec.total, (std::vector<int32_t>{10, 20, 0, 3}));
  EXPECT_EQ(rec.sender, progress.get());
}

TEST(PdfProgress, HiddenDetailGoesUnfilteredToTheHideHandler) {
  TPdfProgressObject progress;
  Recorder rec;
  rec.Connect(progress);
  progress.ShowProgress(false);
  EXPECT_TRUE(progress.RaiseProgressDetailEvent(50));
  // Lower than the 50 before it, but the hide handler still receives it; the rising filter does
  // not apply here.
  EXPECT_TRUE(progress.RaiseProgressDetailEvent(10));
  progress.RaiseStatusDetailEvent(u"hidden");
  // A hide handler can abort as well: the next call returns false and the abort flag stays set.
  rec.abort_at_next_call = true;
  EXPECT_FALSE(progress.RaiseProgressDetailEvent(60));
  EXPECT_EQ(rec.hidden, (std::vector<int32_t>{50, 10, 60}));
  EXPECT_TRUE(rec.detail.empty());
  EXPECT_TRUE(rec.texts.empty());
  EXPECT_TRUE(progress.GetAborted());
}

TEST(PdfProgress, SavedTextsAreRestoredWithTheirPercentage) {
  TPdfProgressObject progress;
  Recorder rec;
  rec.Connect(progress);
  progress.RaiseStatusDetailEventSaveMessage(u"A");
  progress.RaiseProgressDetailEvent(40);
  progress.RaiseStatusDetailEventSaveMessage(u"B");
  progress.RaiseProgressDetailEvent(0);
  progress.RaiseProgressDetailEvent(70);
  // Drops B and reports A again with the 40 last raised under it. That 40 reaches the detail
  // handler although 70 was reported before it.
  progress.RaiseStatusDetailEventRestoreMessage();
  EXPECT_EQ(rec.texts, (std::vector<UnicodeString>{u"A", u"B", u"A"}));
  EXPECT_EQ(rec.detail.back(), 40);
  // One entry left: nothing is popped and the text is empty.
  progress.RaiseStatusDetailEventRestoreMessage();
  EXPECT_EQ(rec.texts.back(), u"");
  EXPECT_EQ(rec.detail.back(), 40);

  // A plain detail text empties the stack.
  progress.RaiseStatusDetailEventSaveMessage(u"C");
  progress.RaiseStatusDetailEventSaveMessage(u"D");
  // With C and D gone from the stack, the restore below has no text to return to and reports an
  // empty one.
  progress.RaiseStatusDetailEvent(u"E");
  progress.RaiseStatusDetailEventRestoreMessage();
  EXPECT_EQ(rec.texts.back(), u"");
}

TEST(PdfProgress, AbortFlagStopsReportingUntilReset) {
  TPdfProgressObject progress;
  Recorder rec;
  rec.Connect(progress);
  // Without a check handler the detail handler is asked with 1, the filter untouched.
  EXPECT_FALSE(progress.CheckAbort());
  EXPECT_EQ(rec.detail, (std::vector<int32_t>{1}));
  EXPECT_TRUE(progress.RaiseProgressDetailEvent(1));
  EXPECT_EQ(rec.detail, (std::vector<int32_t>{1, 1}));

  // Once the flag is set the raising calls return false without reaching a handler, and CheckAbort
  // answers from the flag without asking the detail handler, so its log stays at two entries.
  progress.SetAbortFlag();
  EXPECT_FALSE(progress.RaiseProgressTotalEvent(50));
  EXPECT_FALSE(progress.RaiseProgressDetailEvent(50));
  EXPECT_TRUE(progress.CheckAbort());
  EXPECT_TRUE(rec.total.empty());
  EXPECT_EQ(rec.detail.size(), 2u);
  progress.ResetAbortFlag();
  EXPECT_TRUE(progress.RaiseProgressTotalEvent(50));

  int asked = 0;
  // Answers true on the second question only. CheckAbort asks first and gets false, GetAborted
  // asks second and gets true, and that answer is kept, so the last CheckAbort no longer asks and
  // the count stays at 2.
  progress.SetOnCheckAbort([&](TObject*, bool& aborted) { aborted = ++asked == 2; });
  EXPECT_FALSE(progress.CheckAbort());
  EXPECT_TRUE(progress.GetAborted());
  EXPECT_TRUE(progress.CheckAbort());
  EXPECT_EQ(asked, 2);
}

TEST(PdfProgress, AbortSetFromAnotherThreadIsSeen) {
  auto progress = std::make_shared<TPdfProgressObject>();
  // The copied shared pointer keeps the object alive for the thread. Joining before the checks
  // orders the write ahead of the reads, so the outcome does not depend on timing.
  std::thread other([progress] { progress->SetAbortFlag(); });
  other.join();
  EXPECT_TRUE(progress->CheckAbort());
  EXPECT_FALSE(progress->RaiseProgressDetailEvent(10));
}

TEST(PdfProgress, SaveAndRestoreEventsMoveAllHandlers) {
  TPdfProgressObject progress, parking;
  Recorder rec;
  rec.Connect(progress);
  int errors = 0, totals = 0;
  progress.SetOnError([&](TObject*, const UnicodeString&) { ++errors; });
  progress.SetOnForcedStatusTotal([&](TObject*, const UnicodeString&) { ++totals; });
  // The second object merely holds the handlers. They must be saved before the disconnect, which
  // leaves nothing on the first object to call.
  progress.SaveEvents(parking);
  progress.DisconnectProgressEvents();
  progress.RaiseErrorEvent(u"x");
  progress.RaiseProgressDetailEvent(5);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(rec.detail.empty());

  progress.RestoreEvents(parking);
  progress.RaiseErrorEvent(u"x");
  progress.RaiseForcedStatusTotalEvent(u"y");
  // The 5 raised while disconnected does not stop the same value from arriving now.
  progress.RaiseProgressDetailEvent(5);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(rec.detail, (std::vector<int32_t>{5}));
}
