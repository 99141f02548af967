/*
 * Answers the program's questions about screen, pointer and keyboard through Qt, and opens folders
 * for it. The screen queries read the primary screen and leave their output arguments untouched
 * when there is none, so callers should preset them. Showing a file first tries the desktop's file
 * manager over D-Bus and falls back to opening the folder.
 */
#include "QtDesktopServices.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileDialog>
#include <QScreen>
#include <QUrl>
#include <cmath>

#include "FormHelper.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"

namespace vl {

namespace {

// The D-Bus call blocks, so this limits how long the window can stand still.
constexpr int kFileManagerTimeoutMs = 2000;

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

// Asks for the state of the keys at this moment, not the state at the last event Qt has handled.
bool HasModifier(Qt::KeyboardModifier AModifier) {
  return QGuiApplication::queryKeyboardModifiers().testFlag(AModifier);
}

}  // namespace

void TQtDesktopServices::GetScreenSize(int32_t& width, int32_t& height) {
  if (QScreen* screen = PrimaryScreen()) {
    width = screen->geometry().width();
    height = screen->geometry().height();
  }
}

void TQtDesktopServices::GetScreenResolution(int32_t& x, int32_t& y) {
  if (QScreen* screen = PrimaryScreen()) {
    // Logical dots per inch can be fractional; 95.6 becomes 96.
    x = static_cast<int32_t>(std::lround(screen->logicalDotsPerInchX()));
    y = static_cast<int32_t>(std::lround(screen->logicalDotsPerInchY()));
  }
}

// The order is height, then width, the reverse of GetScreenSize. Areas reserved by panels or docks
// are left out where the platform reports them.
void TQtDesktopServices::GetScreenWorkArea(int32_t& height, int32_t& width) {
  if (QScreen* screen = PrimaryScreen()) {
    height = screen->availableGeometry().height();
    width = screen->availableGeometry().width();
  }
}

// The folder passed in is where the dialog opens; it is overwritten only when the user confirms,
// with a path without trailing delimiter.
bool TQtDesktopServices::FolderDialog(const UnicodeString& title, UnicodeString& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQString(title),
                                                           ToQString(WithoutTrailingDelimiter(folder)));
  if (chosen.isEmpty()) return false;
  folder = WithoutTrailingDelimiter(FromQString(chosen));
  return true;
}

void TQtDesktopServices::ShowDirectoryForFile(const UnicodeString& file_name) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which stays empty here.
    call << QStringList{QUrl::fromLocalFile(ToQString(file_name)).toString()} << QString();
    // Only a proper reply counts as success; an error or a timeout goes on to the fallback.
    if (bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage) return;
  }
  // "/home/a/b.pdf" opens "/home/a"; a bare "b.pdf" opens the current folder.
  const size_t slash = file_name.rfind(u'/');
  SystemPlatform().OpenURI(slash == UnicodeString::npos ? UnicodeString(u".") : file_name.substr(0, slash));
}

bool TQtDesktopServices::GetCursorPos(int32_t& x, int32_t& y) {
  const QPoint position = QCursor::pos();
  x = position.x();
  y = position.y();
  return true;
}

// Numbers from 0 up are taken as Qt::CursorShape values; a negative one removes the whole stack of
// override cursors, including those set elsewhere.
void TQtDesktopServices::SetScreenCursor(int32_t cursor) {
  if (cursor < 0) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return;
  }
  const auto shape = static_cast<Qt::CursorShape>(cursor);
  if (const QCursor* current = QApplication::overrideCursor()) {
    // Replaces the top of the stack instead of pushing, so repeated calls do not pile up
    // overrides.
    if (current->shape() != shape) QApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QApplication::setOverrideCursor(QCursor(shape));
  }
}

int32_t TQtDesktopServices::GetDoubleClickInterval() { return QApplication::doubleClickInterval(); }

bool TQtDesktopServices::IsShiftKeyPressed() { return HasModifier(Qt::ShiftModifier); }

bool TQtDesktopServices::IsControlKeyPressed() { return HasModifier(Qt::ControlModifier); }

bool TQtDesktopServices::IsAltKeyPressed() { return HasModifier(Qt::AltModifier); }

void InstallQtDesktopServices() { InstallDesktopServices(std::make_unique<TQtDesktopServices>()); }

void RemoveQtDesktopServices() { InstallDesktopServices(nullptr); }

}  // namespace vl
