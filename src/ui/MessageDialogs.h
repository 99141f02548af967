#pragma once
// Modal message dialogs of the frames and the window.
#include <cstdint>

#include "platform/KV_Set.h"
#include "platform/KV_SysUtils.h"

namespace vl {

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbClose };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows the text in a modal dialog of the kind with the buttons; the button pressed, mbCancel when
// the dialog was closed otherwise.
TMsgDlgBtn MessageDlg(const UnicodeString& AText, TMsgDlgType AType, TMsgDlgButtons AButtons);

}  // namespace vl
