#include "MessageDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <array>
#include <utility>

#include "FormHelper.h"

namespace vl {

namespace {

constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 9> kButtons = {{
    {TMsgDlgBtn::mbYes, QMessageBox::Yes},
    {TMsgDlgBtn::mbNo, QMessageBox::No},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore},
    {TMsgDlgBtn::mbAll, QMessageBox::YesToAll},
    {TMsgDlgBtn::mbClose, QMessageBox::Close},
}};

QMessageBox::Icon DialogIcon(TMsgDlgType AType) {
  switch (AType) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

TMsgDlgBtn MessageDlg(const UnicodeString& AText, TMsgDlgType AType, TMsgDlgButtons AButtons) {
  QMessageBox box(DialogIcon(AType), QApplication::applicationDisplayName(), ToQString(AText), QMessageBox::NoButton,
                  QApplication::activeWindow());
  for (const auto& [button, standard] : kButtons)
    if (AButtons.Contains(button)) box.addButton(standard);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& [button, standard] : kButtons)
    if (standard == pressed) return button;
  return TMsgDlgBtn::mbCancel;
}

}  // namespace vl
