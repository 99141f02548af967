#pragma once
// The switch of the open windows' texts to another language, and the notice of a changed language.
#include <QObject>
#include <functional>

#include "shell/InterfaceLanguage.h"

class QWidget;

namespace vl {

// Switches the catalogue and sets the texts of the widgets under each root again.
bool SwitchLanguage(const UnicodeString& ALanguage, std::initializer_list<QWidget*> ARoots);

// Tells when the user's preferred language changed, on the application's locale-change event.
class TSystemNotification : public QObject {
 public:
  TSystemNotification();
  ~TSystemNotification() override;

  std::function<void(const UnicodeString& ALangCode)> FOnLanguageChanged;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  UnicodeString FLangCode;
};

}  // namespace vl
