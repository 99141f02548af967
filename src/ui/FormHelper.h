#pragma once
// The operating system's user-interface font on the frames and dialogs: Qt's general system font.
#include <QFont>
#include <QString>
#include <string_view>

#include "platform/KV_SysUtils.h"

class QBoxLayout;
class QComboBox;
class QDialog;
class QPushButton;
class QFont;
class QWidget;

namespace vl {

// The text in the interface language.
QString Translated(std::u16string_view AText);

UnicodeString GetSystemFontname();
double GetSystemFontsize();

class TFormHelper {
 public:
  // Gives the labels, buttons, edits, spin boxes, check boxes and pop-up menus of the form the system
  // font's family and centres label texts vertically; sizes stay.
  static void SetOSSystemFonts(QWidget& AForm);
  // Gives the combo box and its list the system font's family and size; its items are 19 high.
  static void SetOSSystemFontsComboBox(QComboBox& AComboBox);
  // Centres the form over the main form.
  static void UpdateFormPosition(QWidget& AForm, const QWidget& AMainForm);
  // The form's geometry kept under its class name in the settings folder, restored on load; a
  // missing or unreadable entry changes nothing, a failed save keeps the old one.
  static void LoadFormPosition(QWidget& AForm);
  static void SaveFormPosition(const QWidget& AForm);
  // "Vellicor8_MAC.frames" in the settings folder.
  static UnicodeString FormPositionFileName();
  // The limits of the form's size; its current size is shrunk or grown into them.
  static void SetFormMinClientSize(QWidget& AForm, int AWidth, int AHeight);
  static void SetFormMaxClientSize(QWidget& AForm, int AWidth, int AHeight);
  // Adds the dialog's right-aligned "Abbrechen" and "OK" row, which reject and accept it; gives the
  // default button "OK".
  static QPushButton* AddCancelOkButtons(QDialog& ADialog, QBoxLayout& ALayout);
};

// A control of an options frame at (AX, AY) in the frames' font size, 13 pixels.
QWidget* PlaceFrameControl(QWidget* AControl, int AX, int AY);
template <class TControl>
TControl* PlaceFrameControl(TControl* AControl, int AX, int AY) {
  PlaceFrameControl(static_cast<QWidget*>(AControl), AX, AY);
  return AControl;
}

// The width of the text in the font, as the window draws it.
double GetWidthOfText(const UnicodeString& AText, const QFont& AFont);
// When a previous frame is given and the host holds exactly one widget, that widget goes back to the
// previous frame; then the content fills the host.
void EmbeddLayout(QWidget& AHost, QWidget* AContent, QWidget* APreviousFrame);

QString ToQString(const UnicodeString& AText);
// The path without its trailing "/" ("/" itself stays).
UnicodeString WithoutTrailingDelimiter(UnicodeString APath);
UnicodeString FromQString(const QString& AText);

}  // namespace vl
