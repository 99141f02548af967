#pragma once
// The question for the password of an encrypted document during an export.
#include <QDialog>

#include "platform/KV_Strings.h"

class QLabel;
class QLineEdit;

namespace vl {

class TPasswordDlgForm : public QDialog {
 public:
  TPasswordDlgForm(QWidget* AOwner, const UnicodeString& AFileName);

  QLineEdit& GetEditPassword() { return *FEditPassword; }
  QLabel& GetLabelFile() { return *FLabelFile; }

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  QLabel* FLabelFile;
  QLineEdit* FEditPassword;
};

// True when the user confirmed; APassword is replaced by what was typed, also on cancel.
bool PasswordDialog(QWidget* AOwner, const UnicodeString& AFileName, UnicodeString& APassword);

}  // namespace vl
