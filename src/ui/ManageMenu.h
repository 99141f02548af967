#pragma once
// Menu item shortcuts in the key codes and modifier bits the menu table is written in, and the
// items' on, off and mixed marks.
#include <QImage>
#include <cstdint>

class QAction;

namespace vl {

enum class TMenuItemState { menuItemStateOn, menuItemStateOff, menuItemStateMixed };

class ManageMenu {
 public:
  // Modifier bits of a shortcut; Command becomes Ctrl and Control becomes Meta.
  static constexpr uint16_t scCommand = 0x1000;
  static constexpr uint16_t scShift = 0x2000;
  static constexpr uint16_t scCtrl = 0x4000;
  static constexpr uint16_t scAlt = 0x8000;

  // AKey is a virtual key code: letters and digits as their characters, F1 112, comma 188, slash 191.
  static void SetShorCut(QAction& AItem, uint16_t AModifiers, uint16_t AKey);
  static void SetItemState(QAction& AItem, TMenuItemState AState);
  static TMenuItemState GetItemState(const QAction& AItem);
  // The item shows AImage while it is in AState; a null image changes nothing.
  static void SetItemStateImage(QAction& AItem, TMenuItemState AState, const QImage& AImage);
};

}  // namespace vl
