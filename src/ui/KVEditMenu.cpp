/*
 * Fills an edit's context menu once, from the read-only state and echo mode found at construction;
 * a later change of either leaves the items as they are.
 */
#include "KVEditMenu.h"

#include <QLineEdit>

#include "FormHelper.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

TKVEditMenu::TKVEditMenu(QLineEdit& AEdit) : QMenu(&AEdit), FEdit(AEdit) {
  QFont font = this->font();
  font.setFamily(ToQString(GetSystemFontname()));
  font.setPointSizeF(GetSystemFontsize());
  setFont(font);
  const bool readOnly = FEdit.isReadOnly();
  auto item = [this](const char16_t* AText, auto AOperation) {
    connect(addAction(ToQString(TranslateText(AText))), &QAction::triggered, &FEdit, AOperation);
  };
  // A password edit gets paste and delete but no cut.
  if (!readOnly && FEdit.echoMode() == QLineEdit::Normal)
    item(TextToTranslate(u"Ausschneiden"), [this] { FEdit.cut(); });
  item(TextToTranslate(u"Kopieren"), [this] { FEdit.copy(); });
  if (!readOnly) item(TextToTranslate(u"Einfügen"), [this] { FEdit.paste(); });
  if (!readOnly) item(TextToTranslate(u"Löschen"), [this] { FEdit.del(); });
  addSeparator();
  item(TextToTranslate(u"Alles markieren"), [this] { FEdit.selectAll(); });
  // Under the default policy the edit would open its own menu and not emit the signal connected
  // below.
  FEdit.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&FEdit, &QLineEdit::customContextMenuRequested, this,
          [this](const QPoint& APos) { popup(FEdit.mapToGlobal(APos)); });
}

}  // namespace vl
