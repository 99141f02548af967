#pragma once
// What only the window system knows: the screen, the folder chooser, the file manager, the cursor and
// the keys. The window program installs its answers at start; without them the platform gives the
// headless ones.
#include <cstdint>
#include <memory>

#include "KV_Strings.h"

namespace vl {

class TDesktopServices {
 public:
  virtual ~TDesktopServices() = default;

  virtual void GetScreenSize(int32_t& width, int32_t& height) = 0;
  virtual void GetScreenResolution(int32_t& x, int32_t& y) = 0;
  virtual void GetScreenWorkArea(int32_t& height, int32_t& width) = 0;
  // False when cancelled; the folder then stays. The chosen folder comes without a trailing delimiter.
  virtual bool FolderDialog(const UnicodeString& title, UnicodeString& folder) = 0;
  // Shows the file selected in the user's file manager.
  virtual void ShowDirectoryForFile(const UnicodeString& file_name) = 0;
  // The mouse in screen coordinates from the top left.
  virtual bool GetCursorPos(int32_t& x, int32_t& y) = 0;
  // A Qt cursor shape number for the whole program; a negative number restores the normal cursor.
  virtual void SetScreenCursor(int32_t cursor) = 0;
  virtual int32_t GetDoubleClickInterval() = 0;
  virtual bool IsShiftKeyPressed() = 0;
  virtual bool IsControlKeyPressed() = 0;
  virtual bool IsAltKeyPressed() = 0;
};

// Replaces the installed services; none restores the headless answers.
void InstallDesktopServices(std::unique_ptr<TDesktopServices> services);
// None unless installed.
TDesktopServices* InstalledDesktopServices();

}  // namespace vl
