/*
 * Builds a QMessageBox from a set of button kinds, runs it and translates the pressed button back
 * into an mr result. The kButtons table ties each button kind to its Qt button, caption and
 * result, and both the order of the buttons and the lookup depend on it. Exceptions take the same
 * path: their chain is reduced to one text, which is shown as an error with a single button.
 */
#include "MessageDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <vector>

#include "FormHelper.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

struct TButtonKind {
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Standard;
  const char16_t* Caption;
  int32_t Result;
};

// In the order the buttons follow the default button.
constexpr std::array<TButtonKind, 12> kButtons = {{
    {TMsgDlgBtn::mbYes, QMessageBox::Yes, u"Ja", mrYes},
    {TMsgDlgBtn::mbNo, QMessageBox::No, u"Nein", mrNo},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok, u"OK", mrOk},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel, u"Abbrechen", mrCancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort, u"Abbrechen", mrAbort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry, u"Wiederholen", mrRetry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore, u"Ignorieren", mrIgnore},
    {TMsgDlgBtn::mbAll, QMessageBox::SaveAll, u"Alle", mrAll},
    {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll, TextToTranslate(u"Alle Nein"), mrNoToAll},
    {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll, TextToTranslate(u"A&lle Ja"), mrYesToAll},
    {TMsgDlgBtn::mbHelp, QMessageBox::Help, u"Hilfe", mrNone},
    {TMsgDlgBtn::mbClose, QMessageBox::Close, TextToTranslate(u"Schließen"), mrClose},
}};

// The enum value is the row number, so the table must keep the order of TMsgDlgBtn: mbCancel has
// the value 3 and finds the fourth row. A new button kind needs its row in the same place.
const TButtonKind& KindOf(TMsgDlgBtn AButton) { return kButtons[static_cast<size_t>(AButton)]; }

// The translated caption without its first "&".
QString Caption(const TButtonKind& AKind) {
  UnicodeString caption = TranslateText(AKind.Caption);
  const size_t ampersand = caption.find(u'&');
  if (ampersand != UnicodeString::npos) caption.erase(ampersand, 1);
  return ToQString(caption);
}

// A custom dialog gets an empty title.
UnicodeString Title(TMsgDlgType AType) {
  switch (AType) {
    case TMsgDlgType::mtWarning: return TranslateText(u"Warnung");
    case TMsgDlgType::mtError: return TranslateText(u"Fehler");
    case TMsgDlgType::mtInformation: return TranslateText(u"Informationen");
    case TMsgDlgType::mtConfirmation: return TranslateText(u"Bestätigen");
    case TMsgDlgType::mtCustom: break;
  }
  return {};
}

QMessageBox::Icon AlertIcon(TMsgDlgType AType) {
  switch (AType) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    default: return QMessageBox::Information;
  }
}

TMsgDlgBtn DefaultButton(TMsgDlgButtons AButtons) {
  if (AButtons.Contains(TMsgDlgBtn::mbNo)) return TMsgDlgBtn::mbNo;
  if (AButtons.Contains(TMsgDlgBtn::mbCancel)) return TMsgDlgBtn::mbCancel;
  return TMsgDlgBtn::mbOK;
}

// The default button first, then the others in table order; the default alone for an empty set.
std::vector<TMsgDlgBtn> AddedButtons(TMsgDlgButtons AButtons) {
  const TMsgDlgBtn default_button = DefaultButton(AButtons);
  std::vector<TMsgDlgBtn> added;
  // DefaultButton answers mbOK even when the set lacks it, so membership is tested here. For
  // {mbYes, mbClose} nothing is added at this point, and "Ja" comes first from the table.
  if (AButtons.Contains(default_button)) added.push_back(default_button);
  for (const TButtonKind& kind : kButtons)
    if (kind.Button != default_button && AButtons.Contains(kind.Button)) added.push_back(kind.Button);
  if (added.empty()) added.push_back(default_button);
  return added;
}

// Maps an answer to its "to all" form for a ticked suppression box. Retry, ignore and close have
// no such form and are passed through.
int32_t SuppressedResult(int32_t AResult) {
  switch (AResult) {
    case mrOk:
    case mrYes:
    case mrAll:
    case mrYesToAll:
      return mrYesToAll;
    case mrNo:
    case mrNoToAll:
    case mrCancel:
    case mrAbort:
      return mrNoToAll;
    default:
      return AResult;
  }
}

// The chain of nested exceptions is followed down; a non-empty message replaces the text. The inner
// exception lives only within its handler, hence the recursion there.
UnicodeString InnermostMessage(const std::exception& AError, UnicodeString AText) {
  try {
    // Does nothing when no exception is nested, which ends the recursion with the text found so
    // far. "A" around an empty message around "B" yields "B", while "A" around an empty message
    // alone stays "A". A nested object not derived from std::exception also ends the chain.
    std::rethrow_if_nested(AError);
  } catch (const std::exception& inner) {
    const UnicodeString message = ExceptionMessage(inner);
    return InnermostMessage(inner, message.empty() ? std::move(AText) : message);
  } catch (...) {
  }
  return AText;
}

}  // namespace

int32_t MessageDlg(const UnicodeString& AMsg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                   const UnicodeString& ASuppressText) {
  // An open modal dialog comes before the active window, so a message raised from within it is
  // attached to that dialog.
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(parent);
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  box.setIcon(AlertIcon(AType));
  box.setWindowTitle(ToQString(Title(AType)));
  box.setText(ToQString(AMsg));
  std::vector<std::pair<QAbstractButton*, int32_t>> results;
  for (TMsgDlgBtn button : AddedButtons(AButtons)) {
    const TButtonKind& kind = KindOf(button);
    QPushButton* pushButton = box.addButton(kind.Standard);
    pushButton->setText(Caption(kind));
    // The first button added becomes the default, which is why AddedButtons puts the preferred one
    // in front.
    if (results.empty()) box.setDefaultButton(pushButton);
    results.emplace_back(pushButton, kind.Result);
  }
  QCheckBox* suppress = nullptr;
  if (!Trim(ASuppressText).empty()) {
    suppress = new QCheckBox(ToQString(TranslateText(ASuppressText)));
    // The message box takes ownership of the check box, so its state must be read before the box
    // goes out of scope.
    box.setCheckBox(suppress);
  }
  box.exec();
  // Stands when no listed button was clicked. With the suppression box ticked, such a dismissal
  // therefore comes out as mrNoToAll.
  int32_t result = mrCancel;
  for (const auto& [button, buttonResult] : results)
    if (button == box.clickedButton()) result = buttonResult;
  return suppress && suppress->isChecked() ? SuppressedResult(result) : result;
}

UnicodeString THelper::ExceptionText(const std::exception& AError) {
  UnicodeString text = InnermostMessage(AError, ExceptionMessage(AError));
  // Compares code values: letters and digits lie above ".", whereas a text ending in "." or "!" is
  // left as it is.
  if (!text.empty() && text.back() > u'.') text += u'.';
  return text;
}

void THelper::ShowException(const std::exception& AError) {
  MessageDlg(ExceptionText(AError), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

}  // namespace vl
