#pragma once
// The about window: the product's name and the running version in a field that can be selected and
// copied.
#include <QDialog>

#include "platform/KV_Strings.h"

class QLineEdit;

namespace vl {

class TFormInfo : public QDialog {
 public:
  explicit TFormInfo(QWidget* AOwner = nullptr);

  QLineEdit& GetEditVersion() { return *FEditVersion; }
  // "Version: major.minor.release" of the running program.
  static UnicodeString VersionText();
  // Escape closes as the OK button does.
  void reject() override;

 protected:
  // A press beside the field clears its selection.
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  QLineEdit* FEditVersion;
};

}  // namespace vl
