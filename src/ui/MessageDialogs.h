#pragma once
// Modal message dialogs of the frames and the window, and the display of exceptions that reach the
// event loop.
#include <cstdint>
#include <exception>

#include "platform/KV_Set.h"
#include "platform/KV_SysUtils.h"

namespace vl {

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn : uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// The modal results of the questions.
constexpr int32_t mrNone = 0;
constexpr int32_t mrOk = 1;
constexpr int32_t mrCancel = 2;
constexpr int32_t mrAbort = 3;
constexpr int32_t mrRetry = 4;
constexpr int32_t mrIgnore = 5;
constexpr int32_t mrYes = 6;
constexpr int32_t mrNo = 7;
constexpr int32_t mrClose = 8;
constexpr int32_t mrAll = 12;
constexpr int32_t mrNoToAll = 13;
constexpr int32_t mrYesToAll = 14;

// Shows the message in a modal dialog of the kind with the buttons, "Nein", else "Abbrechen", else
// "OK" as the default; without buttons it shows "OK". Window-modal over the active window, else
// application-modal. The result of the button pressed; mrCancel when the dialog was closed otherwise.
// With a suppression text the dialog offers a check box; checked, a positive answer becomes
// mrYesToAll and a negative one mrNoToAll.
int32_t MessageDlg(const UnicodeString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                   const UnicodeString& ASuppressText = {});

class THelper {
 public:
  // The innermost non-empty message of the exception's chain as an error; a "." is appended after
  // a letter or a digit.
  static void ShowException(const std::exception& AError);
  // The text ShowException shows.
  static UnicodeString ExceptionText(const std::exception& AError);
};

}  // namespace vl
