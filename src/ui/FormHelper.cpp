#include "FormHelper.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

namespace vl {

namespace {

constexpr int kComboItemHeight = 19;

QFont SystemFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

template <typename W>
void SetFamily(QWidget& AForm, const QString& AFamily) {
  for (W* widget : AForm.findChildren<W*>()) {
    QFont font = widget->font();
    font.setFamily(AFamily);
    widget->setFont(font);
  }
}

}  // namespace

UnicodeString GetSystemFontname() { return FromQString(SystemFont().family()); }

double GetSystemFontsize() { return SystemFont().pointSizeF(); }

void TFormHelper::SetOSSystemFonts(QWidget& AForm) {
  const QString family = ToQString(GetSystemFontname());
  SetFamily<QLabel>(AForm, family);
  SetFamily<QAbstractButton>(AForm, family);
  SetFamily<QLineEdit>(AForm, family);
  SetFamily<QAbstractSpinBox>(AForm, family);
  SetFamily<QMenu>(AForm, family);
  for (QLabel* label : AForm.findChildren<QLabel*>())
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TFormHelper::SetOSSystemFontsComboBox(QComboBox& AComboBox) {
  QFont font = AComboBox.font();
  font.setFamily(ToQString(GetSystemFontname()));
  font.setPointSizeF(GetSystemFontsize());
  AComboBox.setFont(font);
  AComboBox.view()->setFont(font);
  for (int i = 0; i < AComboBox.count(); ++i)
    AComboBox.setItemData(i, QSize(0, kComboItemHeight), Qt::SizeHintRole);
}

QString ToQString(const UnicodeString& AText) {
  return QString::fromUtf16(AText.data(), static_cast<qsizetype>(AText.size()));
}

UnicodeString FromQString(const QString& AText) {
  return UnicodeString(reinterpret_cast<const char16_t*>(AText.utf16()), static_cast<size_t>(AText.size()));
}

}  // namespace vl
