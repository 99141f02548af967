#pragma once
// File information for the dialogs: the application the desktop opens a file with, its name, its
// desktop-file id and its theme icon, and the theme icons of document types.
#include <QPixmap>

#include "platform/KV_Strings.h"

namespace vl {

class TMacFileInfo {
 public:
  // The desktop file of the application that opens the file; empty when none.
  static UnicodeString GetDefaultApplicationForFile(const UnicodeString& AFileName);
  // The file's icon (an application's own for a desktop file) at the preferred size when the theme has
  // it, else at its largest; false when there is none.
  static bool GetApplicationIcon(const UnicodeString& AFileName, QPixmap& ABitmap, int32_t APreferredSize);
  // The freedesktop icon of the MIME type ("application/pdf"), else its generic one, from the icon
  // theme like GetApplicationIcon; false when the theme has neither.
  static bool GetMimeTypeIcon(const UnicodeString& AMimeType, QPixmap& ABitmap, int32_t APreferredSize);
  // The icon theme's icon of that name ("image-x-generic"); false when the theme has none.
  static bool GetThemeIcon(const UnicodeString& AIconName, QPixmap& ABitmap, int32_t APreferredSize);
  // GetApplicationIcon at the bitmap's height, 24 for an empty bitmap.
  static bool GetIconForPath(const UnicodeString& APath, QPixmap& ABitmap);
  // The name the desktop shows: an application's name for a desktop file, else the file's name.
  static UnicodeString GetApplicationName(const UnicodeString& AFileName);
  static UnicodeString GetDisplayNameForPath(const UnicodeString& APath);
  // The desktop-file id of a desktop file; empty for any other file.
  static UnicodeString GetBundleIdentifier(const UnicodeString& AFileName);
};

}  // namespace vl
