/*
 * Defines the interface an operation reports to and an object that implements it by calling
 * replaceable handlers. An operation raises texts and percentages and stops when a progress call
 * returns false or an abort query returns true; the abort flag then holds until ResetAbortFlag.
 * Detail texts can be nested: the save and restore calls work as a pair, and TShownStatus ties
 * that pair to a scope. SaveEvents and RestoreEvents carry a whole set of handlers from one such
 * object to another.
 */
#pragma once
// The channel through which long operations report status, percentages and errors and learn
// whether the user has cancelled.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "KV_Object.h"
#include "KV_Strings.h"

namespace vl {

using TStatusEvent = std::function<void(TObject* Sender, const UnicodeString& Text)>;
// The handler sets Abort to cancel.
using TProgressEvent = std::function<void(TObject* Sender, int32_t Percent, bool& Abort)>;
using TCheckAbortEvent = std::function<void(TObject* Sender, bool& Aborted)>;

class IPdfProgress {
 public:
  virtual ~IPdfProgress() = default;

  virtual void RaiseStatusDetailEvent(const UnicodeString& Text) = 0;
  // Shows Text and puts it on the stack of saved texts. Each call needs one
  // RaiseStatusDetailEventRestoreMessage, in reverse order; a RaiseStatusDetailEvent in between
  // empties the stack.
  virtual void RaiseStatusDetailEventSaveMessage(const UnicodeString& Text) = 0;
  virtual void RaiseStatusDetailEventRestoreMessage() = 0;
  virtual void RaiseStatusTotalEvent(const UnicodeString& Text) = 0;
  // In TPdfProgressObject the forced texts differ from the plain ones only in the handler they
  // reach; a forced detail text is still held back while details are hidden.
  virtual void RaiseForcedStatusDetailEvent(const UnicodeString& Text) = 0;
  virtual void RaiseForcedStatusTotalEvent(const UnicodeString& Text) = 0;
  // False when the operation is to stop.
  virtual bool RaiseProgressTotalEvent(int32_t Percent) = 0;
  virtual bool RaiseProgressDetailEvent(int32_t Percent) = 0;
  virtual void RaiseErrorEvent(const UnicodeString& Text) = 0;
  // Asks the OnCheckAbort handler when the flag is not set yet. CheckAbort can also fall back on
  // the detail progress handler.
  virtual bool GetAborted() = 0;
  virtual void ResetAbortFlag() = 0;
  virtual void SetAbortFlag() = 0;
  virtual bool CheckAbort() = 0;
  // False suppresses detail texts and sends detail percentages to the OnHideProgress handler
  // instead; totals and errors are unaffected.
  virtual void ShowProgress(bool Show) = 0;
  virtual bool GetIsShowProgress() = 0;

  // There is one slot per event, not a list of listeners, so setting a handler replaces the
  // earlier one.
  virtual void SetOnCheckAbort(TCheckAbortEvent Handler) = 0;
  virtual void SetOnStatusDetail(TStatusEvent Handler) = 0;
  virtual void SetOnStatusTotal(TStatusEvent Handler) = 0;
  virtual void SetOnForcedStatusDetail(TStatusEvent Handler) = 0;
  virtual void SetOnForcedStatusTotal(TStatusEvent Handler) = 0;
  virtual void SetOnProgressDetail(TProgressEvent Handler) = 0;
  virtual void SetOnProgressTotal(TProgressEvent Handler) = 0;
  virtual void SetOnHideProgress(TProgressEvent Handler) = 0;
  virtual void SetOnError(TStatusEvent Handler) = 0;

  // The getters return copies, so a caller can keep one, install its own handler and put the first
  // back later.
  virtual TCheckAbortEvent GetOnCheckAbort() = 0;
  virtual TStatusEvent GetOnStatusDetail() = 0;
  virtual TStatusEvent GetOnStatusTotal() = 0;
  virtual TStatusEvent GetOnForcedStatusDetail() = 0;
  virtual TStatusEvent GetOnForcedStatusTotal() = 0;
  virtual TProgressEvent GetOnProgressDetail() = 0;
  virtual TProgressEvent GetOnProgressTotal() = 0;
  virtual TProgressEvent GetOnHideProgress() = 0;
  virtual TStatusEvent GetOnError() = 0;

  virtual void DisconnectProgressEvents() = 0;
  // Parks this object's handlers in Target / takes them back from Source.
  virtual void SaveEvents(IPdfProgress& Target) = 0;
  virtual void RestoreEvents(IPdfProgress& Source) = 0;
};

// Handlers receive the object as Sender. The abort flag may be set from another thread.
class TPdfProgressObject : public IPdfProgress, public TObject {
 public:
  void RaiseStatusDetailEvent(const UnicodeString& Text) override;
  void RaiseStatusDetailEventSaveMessage(const UnicodeString& Text) override;
  void RaiseStatusDetailEventRestoreMessage() override;
  void RaiseStatusTotalEvent(const UnicodeString& Text) override;
  void RaiseForcedStatusDetailEvent(const UnicodeString& Text) override;
  void RaiseForcedStatusTotalEvent(const UnicodeString& Text) override;
  bool RaiseProgressTotalEvent(int32_t Percent) override;
  bool RaiseProgressDetailEvent(int32_t Percent) override;
  void RaiseErrorEvent(const UnicodeString& Text) override;
  bool GetAborted() override;
  // Clears the flag only. The last positions stay, so a new run has to raise 0 before smaller
  // percentages get through.
  void ResetAbortFlag() override { FAborted = false; }
  void SetAbortFlag() override { FAborted = true; }
  bool CheckAbort() override;
  void ShowProgress(bool Show) override { FShowDetailProgress = Show; }
  bool GetIsShowProgress() override { return FShowDetailProgress; }

  void SetOnCheckAbort(TCheckAbortEvent Handler) override { FOnCheckAbort = std::move(Handler); }
  void SetOnStatusDetail(TStatusEvent Handler) override { FOnStatusDetail = std::move(Handler); }
  void SetOnStatusTotal(TStatusEvent Handler) override { FOnStatusTotal = std::move(Handler); }
  void SetOnForcedStatusDetail(TStatusEvent Handler) override { FOnForcedStatusDetail = std::move(Handler); }
  void SetOnForcedStatusTotal(TStatusEvent Handler) override { FOnForcedStatusTotal = std::move(Handler); }
  void SetOnProgressDetail(TProgressEvent Handler) override { FOnProgressDetail = std::move(Handler); }
  void SetOnProgressTotal(TProgressEvent Handler) override { FOnProgressTotal = std::move(Handler); }
  void SetOnHideProgress(TProgressEvent Handler) override { FOnHideProgress = std::move(Handler); }
  void SetOnError(TStatusEvent Handler) override { FOnError = std::move(Handler); }

  TCheckAbortEvent GetOnCheckAbort() override { return FOnCheckAbort; }
  TStatusEvent GetOnStatusDetail() override { return FOnStatusDetail; }
  TStatusEvent GetOnStatusTotal() override { return FOnStatusTotal; }
  TStatusEvent GetOnForcedStatusDetail() override { return FOnForcedStatusDetail; }
  TStatusEvent GetOnForcedStatusTotal() override { return FOnForcedStatusTotal; }
  TProgressEvent GetOnProgressDetail() override { return FOnProgressDetail; }
  TProgressEvent GetOnProgressTotal() override { return FOnProgressTotal; }
  TProgressEvent GetOnHideProgress() override { return FOnHideProgress; }
  TStatusEvent GetOnError() override { return FOnError; }

  void DisconnectProgressEvents() override;
  void SaveEvents(IPdfProgress& Target) override;
  void RestoreEvents(IPdfProgress& Source) override;

 private:
  void CallProgress(const TProgressEvent& handler, int32_t percent);
  void CallStatus(const TStatusEvent& handler, const UnicodeString& text);

  // Saved detail texts; the number of an entry is the detail percentage current when the next was pushed.
  std::vector<std::pair<UnicodeString, int32_t>> FPreviousMessages;
  // Atomic so that another thread can cancel. The positions, texts and handlers have no such
  // protection and belong to the thread that runs the operation.
  std::atomic<bool> FAborted{false};
  int32_t FLastProgressTotalPos = 0;
  int32_t FLastProgressDetailPos = 0;
  bool FShowDetailProgress = true;
  TCheckAbortEvent FOnCheckAbort;
  TStatusEvent FOnStatusTotal, FOnStatusDetail;
  TStatusEvent FOnForcedStatusTotal, FOnForcedStatusDetail;
  TProgressEvent FOnProgressTotal, FOnProgressDetail;
  TProgressEvent FOnHideProgress;
  TStatusEvent FOnError;
};

// Shows a status detail text for as long as it lives; the previous text comes back after it.
class TShownStatus {
 public:
  // Only texts saved this way can come back. With A and then B alive, the end of B shows A again;
  // the end of A, with nothing below it, sends an empty text.
  TShownStatus(IPdfProgress& AProgress, const UnicodeString& AText) : FProgress(AProgress) {
    FProgress.RaiseStatusDetailEventSaveMessage(AText);
  }
  // Runs during an exception as well, so the text is put back on that way out too. The destructor
  // is implicitly noexcept: an exception leaving a handler here would end the program.
  ~TShownStatus() { FProgress.RaiseStatusDetailEventRestoreMessage(); }
  // A copy would run the restore a second time for one saved text.
  TShownStatus(const TShownStatus&) = delete;
  TShownStatus& operator=(const TShownStatus&) = delete;

 private:
  // Not owned; the progress object must outlive this one.
  IPdfProgress& FProgress;
};

}  // namespace vl
