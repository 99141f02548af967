#include "FileInfo.h"

#include <QIcon>
#include <QStandardPaths>

#include "FormHelper.h"
#include "platform/DesktopApplications.h"

namespace vl {

namespace {

constexpr int32_t kDefaultIconSize = 24;

// Platform themes without desktop support look only into the program's resources: the desktop's icon
// folders and its base theme are added once.
void UseDesktopIconThemes() {
  static const bool added = [] {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
      if (!paths.contains(folder + QStringLiteral("/icons"))) paths << folder + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
    return true;
  }();
  (void)added;
}

bool IsDesktopFile(const UnicodeString& AFileName, TDesktopApplication& AApplication) {
  static constexpr std::u16string_view kSuffix = u".desktop";
  return AFileName.size() > kSuffix.size() &&
         AFileName.compare(AFileName.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0 &&
         GetApplicationForDesktopFile(AFileName, AApplication);
}

}  // namespace

UnicodeString TMacFileInfo::GetDefaultApplicationForFile(const UnicodeString& AFileName) {
  TDesktopApplication application;
  return !AFileName.empty() && vl::GetDefaultApplicationForFile(AFileName, application) ? application.FFileName
                                                                                        : UnicodeString();
}

bool TMacFileInfo::GetApplicationIcon(const UnicodeString& AFileName, QPixmap& ABitmap, int32_t APreferredSize) {
  if (AFileName.empty()) return false;
  UseDesktopIconThemes();
  for (const UnicodeString& name : GetIconNamesForPath(AFileName)) {
    const QIcon icon = QIcon::fromTheme(ToQString(name));
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) continue;
    QSize chosen = sizes.front();
    for (const QSize& size : sizes) {
      if (size.width() == APreferredSize && size.height() == APreferredSize) {
        chosen = size;
        break;
      }
      if (size.height() > chosen.height()) chosen = size;
    }
    ABitmap = icon.pixmap(chosen);
    return !ABitmap.isNull();
  }
  return false;
}

bool TMacFileInfo::GetIconForPath(const UnicodeString& APath, QPixmap& ABitmap) {
  return GetApplicationIcon(APath, ABitmap, ABitmap.isNull() ? kDefaultIconSize : ABitmap.height());
}

UnicodeString TMacFileInfo::GetApplicationName(const UnicodeString& AFileName) {
  TDesktopApplication application;
  if (IsDesktopFile(AFileName, application) && !application.FName.empty()) return application.FName;
  return AFileName.substr(AFileName.rfind(u'/') + 1);
}

UnicodeString TMacFileInfo::GetDisplayNameForPath(const UnicodeString& APath) {
  return GetApplicationName(WithoutTrailingDelimiter(APath));
}

UnicodeString TMacFileInfo::GetBundleIdentifier(const UnicodeString& AFileName) {
  TDesktopApplication application;
  return IsDesktopFile(AFileName, application) ? application.FId : UnicodeString();
}

}  // namespace vl
