#pragma once
// The interface language: the catalogue beside the program chosen from the user's language, the
// switch of the open windows' texts, and the notice of a changed language.
#include <QObject>
#include <functional>

#include "platform/KV_Strings.h"

class QWidget;

namespace vl {

// The catalogues beside the program: "<program folder>Language/".
UnicodeString LanguageFolder();
// "<folder>vellicor.<code>.mo".
UnicodeString GetLanguangeFile(const UnicodeString& ACode, const UnicodeString& AFolder = LanguageFolder());
// Binds the catalogue of the language (empty: the user's), English when that language has none;
// German needs none. False when a catalogue could not be bound.
bool SwitchCatalogue(const UnicodeString& ALanguage, const UnicodeString& AFolder = LanguageFolder());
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
