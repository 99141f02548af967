/*
 * Retranslates open windows by working back from what they show. Each text is first traced to its
 * source under the old catalogue, then the catalogue is switched, then the sources are translated
 * and set again. The second part watches the application's events and passes on a changed language
 * code.
 */
#include "Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QWidget>
#include <vector>

#include "FormHelper.h"
#include "MessageDialogs.h"
#include "platform/KV_System.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// A text of the interface with the source it was translated from.
struct TShownText {
  // Holds a raw widget pointer or reference, so the widget must outlive the switch.
  std::function<void(const QString&)> Set;
  UnicodeString Source;
};

void Collect(std::vector<TShownText>& ATexts, const QString& AText, std::function<void(const QString&)> ASet) {
  // Blank texts have nothing to translate and get no entry.
  if (AText.trimmed().isEmpty()) return;
  ATexts.push_back({std::move(ASet), UntranslateText(FromQString(AText))});
}

// The texts under the root while the old catalogue is bound.
void CollectTexts(QWidget& ARoot, std::vector<TShownText>& ATexts) {
  Collect(ATexts, ARoot.windowTitle(), [&ARoot](const QString& AText) { ARoot.setWindowTitle(AText); });
  for (QLabel* label : ARoot.findChildren<QLabel*>())
    Collect(ATexts, label->text(), [label](const QString& AText) { label->setText(AText); });
  for (QAbstractButton* button : ARoot.findChildren<QAbstractButton*>())
    Collect(ATexts, button->text(), [button](const QString& AText) { button->setText(AText); });
  for (QGroupBox* box : ARoot.findChildren<QGroupBox*>())
    Collect(ATexts, box->title(), [box](const QString& AText) { box->setTitle(AText); });
  for (QAction* action : ARoot.findChildren<QAction*>())
    Collect(ATexts, action->text(), [action](const QString& AText) { action->setText(AText); });
  for (QMenu* menu : ARoot.findChildren<QMenu*>())
    Collect(ATexts, menu->title(), [menu](const QString& AText) { menu->setTitle(AText); });
  // Items are addressed by index, so the list must not change between collecting and setting.
  for (QComboBox* box : ARoot.findChildren<QComboBox*>())
    for (int i = 0; i < box->count(); ++i)
      Collect(ATexts, box->itemText(i), [box, i](const QString& AText) { box->setItemText(i, AText); });
  for (QTableWidget* table : ARoot.findChildren<QTableWidget*>())
    for (int i = 0; i < table->columnCount(); ++i)
      if (QTableWidgetItem* header = table->horizontalHeaderItem(i))
        Collect(ATexts, header->text(), [header](const QString& AText) { header->setText(AText); });
}

}  // namespace

// The roots are dereferenced unchecked and must not be null.
bool SwitchLanguage(const UnicodeString& ALanguage, std::initializer_list<QWidget*> ARoots) {
  std::vector<TShownText> texts;
  for (QWidget* root : ARoots) CollectTexts(*root, texts);
  // On failure no setter has run yet, so the windows keep their texts.
  if (!SwitchCatalogue(ALanguage)) {
    MessageDlg(TranslateFormat(u"Die Sprachdatei \"%s\" kann nicht geladen werden.", {GetLanguangeFile(ALanguage)}),
               TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
  }
  for (const TShownText& text : texts) text.Set(ToQString(TranslateText(text.Source)));
  return true;
}

// The code known at the start is what the first event is compared with. The application object
// must exist by now.
TSystemNotification::TSystemNotification() : FLangCode(SystemPlatform().GetUserPreferedLangCodeShort()) {
  qApp->installEventFilter(this);
}

TSystemNotification::~TSystemNotification() { qApp->removeEventFilter(this); }

bool TSystemNotification::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A filter on the application sees the events of its other objects too; the test for qApp gives
  // one notice instead of one per widget.
  if (AEvent->type() == QEvent::LocaleChange && AWatched == qApp && !QCoreApplication::closingDown()) {
    const UnicodeString code = SystemPlatform().GetUserPreferedLangCodeShort();
    // A locale change can leave the language as it was, for instance when only a number format
    // changed.
    if (code != FLangCode) {
      FLangCode = code;
      if (FOnLanguageChanged) FOnLanguageChanged(code);
    }
  }
  return QObject::eventFilter(AWatched, AEvent);
}

}  // namespace vl
