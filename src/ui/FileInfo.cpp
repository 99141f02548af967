/*
 * Answers file questions by joining two sources: the desktop-file lookup, which gives
 * applications, names and ids, and Qt's icon theme, which gives pixmaps. Each theme lookup first
 * calls UseDesktopIconThemes, because QIcon::fromTheme searches only the paths set by then, and
 * then lets IconPixmap pick a size. A null pixmap is the sign for "no icon" on which the methods
 * base their result. The theme name and search paths are process-wide Qt state; nothing else is
 * kept between calls.
 */
#include "FileInfo.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStandardPaths>

#include "FormHelper.h"
#include "platform/DesktopApplications.h"

namespace vl {

namespace {

constexpr int32_t kDefaultIconSize = 24;

// Platform themes without desktop support look only into the program's resources and name at most the
// base theme: the desktop's icon folders are added once, and the system's default theme stands in for
// the desktop's where it has none.
void UseDesktopIconThemes() {
  // The initialiser of a function-local static runs once, on the first call, so later lookups
  // neither append the folders again nor reset the theme.
  static const bool added = [] {
    QStringList paths = QIcon::themeSearchPaths();
    bool has_default = false;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
      const QString icons = folder + QStringLiteral("/icons");
      if (!paths.contains(icons)) paths << icons;
      has_default = has_default || QFileInfo::exists(icons + QStringLiteral("/default/index.theme"));
    }
    QIcon::setThemeSearchPaths(paths);
    const QString base = QStringLiteral("hicolor");
    // A theme already set is kept: only an empty name, or "hicolor" when a default theme was
    // found, is replaced. With "hicolor" and an existing icons/default/index.theme the name
    // becomes "default"; with no such file an empty name becomes "hicolor".
    if (QIcon::themeName().isEmpty() || (QIcon::themeName() == base && has_default))
      QIcon::setThemeName(has_default ? QStringLiteral("default") : base);
    return true;
  }();
  (void)added;
}

// The pixmap of the icon at the preferred size when the theme has it, else at its largest.
QPixmap IconPixmap(const QIcon& AIcon, int32_t APreferredSize) {
  // An icon the theme lacks has no sizes; the null pixmap returned then is what the callers test.
  const QList<QSize> sizes = AIcon.availableSizes();
  if (sizes.isEmpty()) return {};
  QSize chosen = sizes.front();
  for (const QSize& size : sizes) {
    // An exact square match wins at once, otherwise the tallest size does: from 16, 32 and 48 a
    // preferred 32 gives 32, a preferred 24 gives 48.
    if (size.width() == APreferredSize && size.height() == APreferredSize) return AIcon.pixmap(size);
    if (size.height() > chosen.height()) chosen = size;
  }
  return AIcon.pixmap(chosen);
}

bool IsDesktopFile(const UnicodeString& AFileName, TDesktopApplication& AApplication) {
  static constexpr std::u16string_view kSuffix = u".desktop";
  // The length test comes first so that the subtraction cannot wrap below zero; a name that is
  // just ".desktop" does not count.
  return AFileName.size() > kSuffix.size() &&
         AFileName.compare(AFileName.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0 &&
         GetApplicationForDesktopFile(AFileName, AApplication);
}

}  // namespace

UnicodeString TMacFileInfo::GetDefaultApplicationForFile(const UnicodeString& AFileName) {
  TDesktopApplication application;
  // The vl:: is needed: inside the class the member of the same name hides the free function.
  return !AFileName.empty() && vl::GetDefaultApplicationForFile(AFileName, application) ? application.FFileName
                                                                                        : UnicodeString();
}

bool TMacFileInfo::GetApplicationIcon(const UnicodeString& AFileName, QPixmap& ABitmap, int32_t APreferredSize) {
  if (AFileName.empty()) return false;
  UseDesktopIconThemes();
  // The names are tried in order and the first one the theme can draw wins.
  for (const UnicodeString& name : GetIconNamesForPath(AFileName)) {
    ABitmap = IconPixmap(QIcon::fromTheme(ToQString(name)), APreferredSize);
    if (!ABitmap.isNull()) return true;
  }
  return false;
}

bool TMacFileInfo::GetMimeTypeIcon(const UnicodeString& AMimeType, QPixmap& ABitmap, int32_t APreferredSize) {
  const QMimeType type = QMimeDatabase().mimeTypeForName(ToQString(AMimeType));
  // The generic icon is looked up only when the specific one fails; an unknown MIME type leaves
  // the bitmap untouched.
  return type.isValid() && (GetThemeIcon(FromQString(type.iconName()), ABitmap, APreferredSize) ||
                            GetThemeIcon(FromQString(type.genericIconName()), ABitmap, APreferredSize));
}

bool TMacFileInfo::GetThemeIcon(const UnicodeString& AIconName, QPixmap& ABitmap, int32_t APreferredSize) {
  UseDesktopIconThemes();
  ABitmap = IconPixmap(QIcon::fromTheme(ToQString(AIconName)), APreferredSize);
  return !ABitmap.isNull();
}

bool TMacFileInfo::GetIconForPath(const UnicodeString& APath, QPixmap& ABitmap) {
  // The bitmap is both input and output: its height is read before the lookup overwrites it.
  return GetApplicationIcon(APath, ABitmap, ABitmap.isNull() ? kDefaultIconSize : ABitmap.height());
}

UnicodeString TMacFileInfo::GetApplicationName(const UnicodeString& AFileName) {
  TDesktopApplication application;
  if (IsDesktopFile(AFileName, application) && !application.FName.empty()) return application.FName;
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
  return AFileName.substr(AFileName.rfind(u'/') + 1);
}

UnicodeString TMacFileInfo::GetDisplayNameForPath(const UnicodeString& APath) {
  // The trailing "/" has to go first, or "/home/docs/" would give an empty name instead of "docs".
  return GetApplicationName(WithoutTrailingDelimiter(APath));
}

UnicodeString TMacFileInfo::GetBundleIdentifier(const UnicodeString& AFileName) {
  TDesktopApplication application;
  return IsDesktopFile(AFileName, application) ? application.FId : UnicodeString();
}

}  // namespace vl
