/*
 * Passes status texts, percentages and errors to whichever handlers are set, and keeps the flag
 * that stops a long operation. Texts go through CallStatus, which translates them only when a
 * handler exists; percentages go through CallProgress, where a handler may cancel. Once FAborted
 * is set, the progress calls return false without calling a handler until the flag is reset. Saved
 * detail texts form a stack in which each text is kept with a percentage to return to.
 */
#include "PdfProgress.h"

#include "TranslateFmtStr.h"

namespace vl {

// Status texts are the core's German texts: they are shown in the interface language.
void TPdfProgressObject::CallStatus(const TStatusEvent& handler, const UnicodeString& text) {
  if (handler) handler(this, TranslateText(text));
}

// A handler can only raise the flag: one set meanwhile by another thread is never cleared here.
void TPdfProgressObject::CallProgress(const TProgressEvent& handler, int32_t percent) {
  if (!handler) return;
  bool abort = FAborted;
  handler(this, percent, abort);
  if (abort) FAborted = true;
}

void TPdfProgressObject::RaiseStatusDetailEvent(const UnicodeString& Text) {
  // Forgets the saved texts, so a restore after this call has none to go back to.
  FPreviousMessages.clear();
  if (FShowDetailProgress) CallStatus(FOnStatusDetail, Text);
}

void TPdfProgressObject::RaiseStatusDetailEventSaveMessage(const UnicodeString& Text) {
  if (FShowDetailProgress) CallStatus(FOnStatusDetail, Text);
  // With A shown at 40 percent, saving B writes 40 into A's entry and pushes B with 0.
  // FLastProgressDetailPos itself stays at 40.
  if (!FPreviousMessages.empty()) FPreviousMessages.back().second = FLastProgressDetailPos;
  FPreviousMessages.emplace_back(Text, 0);
}

// Drops the current text and returns to the one below it. With fewer than two entries the text
// sent is empty and the position stays. The stack is kept up to date even while details are
// hidden, so nested calls still match.
void TPdfProgressObject::RaiseStatusDetailEventRestoreMessage() {
  UnicodeString text;
  if (FPreviousMessages.size() > 1) {
    FPreviousMessages.pop_back();
    text = FPreviousMessages.back().first;
    FLastProgressDetailPos = FPreviousMessages.back().second;
  }
  if (!FShowDetailProgress) return;
  CallStatus(FOnStatusDetail, text);
  // Skips the rising test of RaiseProgressDetailEvent, because the restored percentage may be
  // lower than the last one shown, such as 40 after 90.
  CallProgress(FOnProgressDetail, FLastProgressDetailPos);
}

void TPdfProgressObject::RaiseStatusTotalEvent(const UnicodeString& Text) { CallStatus(FOnStatusTotal, Text); }

void TPdfProgressObject::RaiseForcedStatusDetailEvent(const UnicodeString& Text) {
  FPreviousMessages.clear();
  if (FShowDetailProgress) CallStatus(FOnForcedStatusDetail, Text);
}

void TPdfProgressObject::RaiseForcedStatusTotalEvent(const UnicodeString& Text) {
  CallStatus(FOnForcedStatusTotal, Text);
}

// Percentages only rise: a smaller non-zero value is dropped, 0 restarts.
bool TPdfProgressObject::RaiseProgressTotalEvent(int32_t Percent) {
  if (FAborted) return false;
  if ((Percent == 0 || Percent > FLastProgressTotalPos) && FOnProgressTotal) {
    CallProgress(FOnProgressTotal, Percent);
    FLastProgressTotalPos = Percent;
  }
  return !FAborted;
}

bool TPdfProgressObject::RaiseProgressDetailEvent(int32_t Percent) {
  if (FAborted) return false;
  if (!FShowDetailProgress) {
    // Hidden details go to this handler unfiltered, and FLastProgressDetailPos is left alone.
    CallProgress(FOnHideProgress, Percent);
  } else if ((Percent == 0 || Percent > FLastProgressDetailPos) && FOnProgressDetail) {
    CallProgress(FOnProgressDetail, Percent);
    FLastProgressDetailPos = Percent;
  }
  return !FAborted;
}

void TPdfProgressObject::RaiseErrorEvent(const UnicodeString& Text) { CallStatus(FOnError, Text); }

bool TPdfProgressObject::GetAborted() {
  if (FAborted) return true;
  if (FOnCheckAbort) {
    bool aborted = false;
    FOnCheckAbort(this, aborted);
    // A yes is kept, so the handler is not asked again until ResetAbortFlag.
    if (aborted) FAborted = true;
  }
  return FAborted;
}

bool TPdfProgressObject::CheckAbort() {
  if (FAborted) return true;
  if (FOnCheckAbort) return GetAborted();
  if (!FOnProgressDetail) return false;
  // The receiver's chance to cancel; the last detail position stays.
  CallProgress(FOnProgressDetail, 1);
  return FAborted;
}

// Drops the handlers only; the abort flag, the positions and the saved texts stay.
void TPdfProgressObject::DisconnectProgressEvents() {
  FOnCheckAbort = nullptr;
  FOnStatusDetail = nullptr;
  FOnStatusTotal = nullptr;
  FOnForcedStatusDetail = nullptr;
  FOnForcedStatusTotal = nullptr;
  FOnProgressDetail = nullptr;
  FOnProgressTotal = nullptr;
  FOnHideProgress = nullptr;
  FOnError = nullptr;
}

// This object keeps its handlers too, so silencing it takes DisconnectProgressEvents as well.
void TPdfProgressObject::SaveEvents(IPdfProgress& Target) {
  Target.SetOnCheckAbort(FOnCheckAbort);
  Target.SetOnStatusDetail(FOnStatusDetail);
  Target.SetOnStatusTotal(FOnStatusTotal);
  Target.SetOnForcedStatusDetail(FOnForcedStatusDetail);
  Target.SetOnForcedStatusTotal(FOnForcedStatusTotal);
  Target.SetOnProgressDetail(FOnProgressDetail);
  Target.SetOnProgressTotal(FOnProgressTotal);
  Target.SetOnHideProgress(FOnHideProgress);
  Target.SetOnError(FOnError);
}

// Overwrites every handler, so one that is empty in Source becomes empty here.
void TPdfProgressObject::RestoreEvents(IPdfProgress& Source) {
  FOnCheckAbort = Source.GetOnCheckAbort();
  FOnStatusDetail = Source.GetOnStatusDetail();
  FOnStatusTotal = Source.GetOnStatusTotal();
  FOnForcedStatusDetail = Source.GetOnForcedStatusDetail();
  FOnForcedStatusTotal = Source.GetOnForcedStatusTotal();
  FOnProgressDetail = Source.GetOnProgressDetail();
  FOnProgressTotal = Source.GetOnProgressTotal();
  FOnHideProgress = Source.GetOnHideProgress();
  FOnError = Source.GetOnError();
}

}  // namespace vl
