/*
 * Gathers the small services that forms and frames share: system fonts, stored window positions,
 * size limits, layout embedding and conversion between UnicodeString and QString. Fonts are
 * applied by walking a form's existing children, so those calls belong after the controls are
 * created. Positions pass through a text file keyed by the form's class name; saving reads the
 * file again and replaces one entry, which keeps the entries of the other forms.
 */
#include "FormHelper.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include "shell/Vellicor.Config.h"
#include "platform/KV_Classes.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int kComboItemHeight = 19;
constexpr int kFrameFontPixels = 13;

QFont SystemFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

template <typename W>
void SetFamily(QWidget& AForm, const QString& AFamily) {
  // findChildren searches all levels and matches subclasses too, but not the form itself. Changing
  // only the family of each widget's own font keeps its size and weight.
  for (W* widget : AForm.findChildren<W*>()) {
    QFont font = widget->font();
    font.setFamily(AFamily);
    widget->setFont(font);
  }
}

// The class name without its namespace.
std::string FormClassName(const QWidget& AForm) {
  int status = 0;
  // typeid on a reference to a polymorphic class gives the form's real class, not QWidget. The
  // demangled text is allocated with malloc, hence std::free as the deleter.
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(AForm).name(), nullptr, nullptr, &status), std::free);
  const std::string name = status == 0 ? demangled.get() : typeid(AForm).name();
  // "vl::TFrameExport" becomes "TFrameExport". Classes of the same name in two namespaces would
  // share one stored position.
  const size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

// One line per class: its name, a space and its geometry in base 64.
std::map<std::string, std::string> ReadFormPositions() {
  std::map<std::string, std::string> positions;
  try {
    std::istringstream lines(ReadFileBytes(TFormHelper::FormPositionFileName()));
    // The pairs are split at white space, which base 64 does not contain. A name without a
    // geometry ends the loop unused, and of two entries with the same name the later one wins.
    std::string name, geometry;
    while (lines >> name >> geometry) positions[name] = geometry;
  } catch (const std::exception&) {
    // No file yet or an unreadable one: no form has a stored position.
  }
  return positions;
}

}  // namespace

UnicodeString TFormHelper::FormPositionFileName() {
  return TVellicorConfiguration::SettingsFolder() + u"Vellicor8_MAC.frames";
}

void TFormHelper::LoadFormPosition(QWidget& AForm) {
  const std::map<std::string, std::string> positions = ReadFormPositions();
  const auto stored = positions.find(FormClassName(AForm));
  if (stored != positions.end())
    AForm.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(stored->second)));
}

void TFormHelper::SaveFormPosition(const QWidget& AForm) {
  // The file is written as a whole, so the stored entries are read first; starting from an empty
  // map would drop the positions of all other forms.
  std::map<std::string, std::string> positions = ReadFormPositions();
  positions[FormClassName(AForm)] = AForm.saveGeometry().toBase64().toStdString();
  try {
    std::error_code error;
    // The overload with an error code does not throw when the folder cannot be created; a failure
    // then shows up when the file is written.
    std::filesystem::create_directories(StringToUTF8(TVellicorConfiguration::SettingsFolder()), error);
    TReplacingFile file(FormPositionFileName());
    for (const auto& position : positions) file.Stream().WriteString(position.first + ' ' + position.second + '\n');
    // Commit comes after the last entry, so an exception while writing skips it.
    file.Commit();
  } catch (const std::exception&) {
    // The window system's frame memory is a convenience; the settings file keeps the placement.
  }
}

UnicodeString GetSystemFontname() { return FromQString(SystemFont().family()); }

double GetSystemFontsize() { return SystemFont().pointSizeF(); }

void TFormHelper::SetOSSystemFonts(QWidget& AForm) {
  const QString family = ToQString(GetSystemFontname());
  SetFamily<QLabel>(AForm, family);
  // QAbstractButton covers push buttons, check boxes, radio buttons and tool buttons in one pass.
  SetFamily<QAbstractButton>(AForm, family);
  SetFamily<QLineEdit>(AForm, family);
  SetFamily<QAbstractSpinBox>(AForm, family);
  SetFamily<QMenu>(AForm, family);
  // Only the horizontal bits of the alignment are kept: left and top becomes left and vertically
  // centred.
  for (QLabel* label : AForm.findChildren<QLabel*>())
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TFormHelper::SetOSSystemFontsComboBox(QComboBox& AComboBox) {
  QFont font = AComboBox.font();
  font.setFamily(ToQString(GetSystemFontname()));
  font.setPointSizeF(GetSystemFontsize());
  AComboBox.setFont(font);
  // The drop-down list is a widget of its own and gets the font separately.
  AComboBox.view()->setFont(font);
  // The height is stored with each item present now, so the box has to be filled before this call;
  // items added later have no such hint.
  for (int i = 0; i < AComboBox.count(); ++i)
    AComboBox.setItemData(i, QSize(0, kComboItemHeight), Qt::SizeHintRole);
}

double GetWidthOfText(const UnicodeString& AText, const QFont& AFont) {
  return QFontMetricsF(AFont).horizontalAdvance(ToQString(AText));
}

void EmbeddLayout(QWidget& AHost, QWidget* AContent, QWidget* APreviousFrame) {
  if (!AHost.layout()) {
    auto* layout = new QVBoxLayout(&AHost);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // The children are collected before the content is added, since afterwards the test for exactly
  // one held widget would fail. Layouts are not widgets and do not count.
  const QList<QWidget*> held = AHost.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Content that is already in the host is not handed back to the previous frame.
  if (APreviousFrame && held.size() == 1 && held.front() != AContent) {
    AHost.layout()->removeWidget(held.front());
    held.front()->setParent(APreviousFrame);
    held.front()->hide();
  }
  // Without content the call only empties the host, provided a previous frame was given.
  if (!AContent) return;
  AContent->setParent(&AHost);
  AHost.layout()->addWidget(AContent);
  // setParent hides a widget, so it has to be shown again.
  AContent->show();
}

QString ToQString(const UnicodeString& AText) {
  // Both conversions pass the length in UTF-16 units, so surrogate pairs and embedded null
  // characters survive.
  return QString::fromUtf16(AText.data(), static_cast<qsizetype>(AText.size()));
}

UnicodeString FromQString(const QString& AText) {
  return UnicodeString(reinterpret_cast<const char16_t*>(AText.utf16()), static_cast<size_t>(AText.size()));
}

QWidget* PlaceFrameControl(QWidget* AControl, int AX, int AY) {
  AControl->move(AX, AY);
  QFont font = AControl->font();
  font.setPixelSize(kFrameFontPixels);
  AControl->setFont(font);
  return AControl;
}

QString Translated(std::u16string_view AText) { return ToQString(TranslateText(AText)); }

QPushButton* TFormHelper::AddCancelOkButtons(QDialog& ADialog, QBoxLayout& ALayout) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(Translated(u"Abbrechen"), &ADialog);
  auto* ok = new QPushButton(Translated(u"OK"), &ADialog);
  // The default button is the one the Enter key presses in the dialog.
  ok->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, &ADialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, &ADialog, &QDialog::accept);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  // The dialog owns both buttons and the layout takes over the row, so the returned pointer must
  // not be deleted.
  ALayout.addLayout(buttons);
  return ok;
}

void TFormHelper::UpdateFormPosition(QWidget& AForm, const QWidget& AMainForm) {
  const QRect main = AMainForm.geometry();
  // A form 400 wide over a main form at 100 that is 800 wide goes to 100 + (800 - 400) / 2 = 300.
  // The current size counts, so resize the form before centring it.
  AForm.move(main.left() + (main.width() - AForm.width()) / 2, main.top() + (main.height() - AForm.height()) / 2);
}

void TFormHelper::SetFormMinClientSize(QWidget& AForm, int AWidth, int AHeight) {
  AForm.setMinimumSize(AWidth, AHeight);
  // Each side only grows: a form of 500 x 300 with a minimum of 600 x 200 becomes 600 x 300.
  AForm.resize(std::max(AForm.width(), AWidth), std::max(AForm.height(), AHeight));
}

void TFormHelper::SetFormMaxClientSize(QWidget& AForm, int AWidth, int AHeight) {
  AForm.setMaximumSize(AWidth, AHeight);
  // Each side only shrinks: 500 x 300 with a maximum of 400 x 600 becomes 400 x 300.
  AForm.resize(std::min(AForm.width(), AWidth), std::min(AForm.height(), AHeight));
}

// Strips a whole run of delimiters, "/a//" to "/a", and stops at one character, so an empty path
// passes unchanged.
UnicodeString WithoutTrailingDelimiter(UnicodeString APath) {
  while (APath.size() > 1 && APath.back() == u'/') APath.pop_back();
  return APath;
}

}  // namespace vl
