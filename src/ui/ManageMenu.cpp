/*
 * Turns the menu table's shortcut codes into Qt key sequences and gives menu actions a third,
 * mixed state. State and state images are kept as dynamic properties on the QAction itself, so
 * this code holds no data of its own. Setting a state or an image ends by working out the icon
 * anew from those properties, so the two can be set in either order.
 */
#include "ManageMenu.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QVariant>

namespace vl {

namespace {

constexpr const char* kStateProperty = "VellicorItemState";

const char* ImageProperty(TMenuItemState AState) {
  switch (AState) {
    case TMenuItemState::menuItemStateOn: return "VellicorOnImage";
    case TMenuItemState::menuItemStateOff: return "VellicorOffImage";
    case TMenuItemState::menuItemStateMixed: break;
  }
  return "VellicorMixedImage";
}

int QtKey(uint16_t AKey) {
  constexpr uint16_t vkF1 = 112, vkF12 = 123;
  struct TKeyPair {
    uint16_t Virtual;
    Qt::Key Key;
  };
  static constexpr TKeyPair kKeys[] = {{188, Qt::Key_Comma}, {189, Qt::Key_Minus}, {190, Qt::Key_Period},
                                       {191, Qt::Key_Slash}, {13, Qt::Key_Return},  {27, Qt::Key_Escape},
                                       {46, Qt::Key_Delete}, {8, Qt::Key_Backspace}, {9, Qt::Key_Tab}};
  // Qt numbers its function keys consecutively, so the distance from F1 carries over: 116 gives
  // Key_F1 + 4, which is Key_F5.
  if (AKey >= vkF1 && AKey <= vkF12) return Qt::Key_F1 + (AKey - vkF1);
  for (const TKeyPair& pair : kKeys)
    if (pair.Virtual == AKey) return pair.Key;
  return AKey;  // letters and digits are their own codes
}

void ShowStateImage(QAction& AItem) {
  const QVariant image = AItem.property(ImageProperty(ManageMenu::GetItemState(AItem)));
  AItem.setIcon(image.isValid() ? QIcon(QPixmap::fromImage(image.value<QImage>())) : QIcon());
}

}  // namespace

void ManageMenu::SetShorCut(QAction& AItem, uint16_t AModifiers, uint16_t AKey) {
  int modifiers = 0;
  // On macOS Qt calls the Command key CTRL and the Control key META, hence the seemingly crossed
  // pairs.
  if (AModifiers & scCommand) modifiers |= Qt::CTRL;
  if (AModifiers & scShift) modifiers |= Qt::SHIFT;
  if (AModifiers & scCtrl) modifiers |= Qt::META;
  if (AModifiers & scAlt) modifiers |= Qt::ALT;
  AItem.setShortcut(QKeySequence(modifiers | QtKey(AKey)));
}

void ManageMenu::SetItemState(QAction& AItem, TMenuItemState AState) {
  AItem.setProperty(kStateProperty, static_cast<int>(AState));
  AItem.setCheckable(true);
  // An action's check mark knows two states only, so mixed shows as unchecked and is told from off
  // by the property alone.
  AItem.setChecked(AState == TMenuItemState::menuItemStateOn);
  ShowStateImage(AItem);
}

TMenuItemState ManageMenu::GetItemState(const QAction& AItem) {
  const QVariant state = AItem.property(kStateProperty);
  if (state.isValid()) return static_cast<TMenuItemState>(state.toInt());
  return AItem.isChecked() ? TMenuItemState::menuItemStateOn : TMenuItemState::menuItemStateOff;
}

void ManageMenu::SetItemStateImage(QAction& AItem, TMenuItemState AState, const QImage& AImage) {
  if (AImage.isNull()) return;
  AItem.setProperty(ImageProperty(AState), AImage);
  ShowStateImage(AItem);
}

}  // namespace vl
