#pragma once
// The desktop services of the window program, answered by Qt: the primary screen, Qt's folder dialog,
// the file manager over the session bus, the cursor, the keys and the double-click time.
#include "platform/DesktopServices.h"

namespace vl {

class TQtDesktopServices : public TDesktopServices {
 public:
  void GetScreenSize(int32_t& width, int32_t& height) override;
  void GetScreenResolution(int32_t& x, int32_t& y) override;
  void GetScreenWorkArea(int32_t& height, int32_t& width) override;
  bool FolderDialog(const UnicodeString& title, UnicodeString& folder) override;
  // Through org.freedesktop.FileManager1 ShowItems; without a file manager on the bus the folder
  // is opened.
  void ShowDirectoryForFile(const UnicodeString& file_name) override;
  bool GetCursorPos(int32_t& x, int32_t& y) override;
  void SetScreenCursor(int32_t cursor) override;
  int32_t GetDoubleClickInterval() override;
  bool IsShiftKeyPressed() override;
  bool IsControlKeyPressed() override;
  bool IsAltKeyPressed() override;
};

// Installs the services once a QApplication exists; until RemoveQtDesktopServices.
void InstallQtDesktopServices();
void RemoveQtDesktopServices();

}  // namespace vl
