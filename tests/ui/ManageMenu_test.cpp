// Menu shortcuts from the menu table's key codes and the marks of the items' states.
#include <QAction>
#include <QKeySequence>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "ui/ManageMenu.h"

namespace vl {
namespace {

// Command maps to Qt's Ctrl and the table's Ctrl to Qt's Meta, so the two must not be swapped.
// Letters and digits use their character code, while other keys have codes of their own: function
// keys count up from 112, so 123 is F(123 - 112 + 1) = F12.
TEST(ManageMenu, ShortcutsMapCommandToCtrlAndVirtualKeysToQtKeys) {
  test::TestApplication();
  struct TCase {
    uint16_t Modifiers;
    uint16_t Key;
    const char* Expected;
  };
  const TCase cases[] = {
      {ManageMenu::scCommand, 'Q', "Ctrl+Q"},
      {ManageMenu::scCommand, 188, "Ctrl+,"},
      {ManageMenu::scCommand | ManageMenu::scAlt, 'H', "Ctrl+Alt+H"},
      {ManageMenu::scCommand | ManageMenu::scShift, 191, "Ctrl+Shift+/"},
      {ManageMenu::scCtrl, '1', "Meta+1"},
      {0, 112, "F1"},
      {0, 123, "F12"},
  };
  for (const TCase& c : cases) {
    QAction item;
    ManageMenu::SetShorCut(item, c.Modifiers, c.Key);
    EXPECT_EQ(item.shortcut().toString().toStdString(), c.Expected) << c.Key;
  }
}

TEST(ManageMenu, StatesSetTheCheckMarkAndShowTheirImages) {
  test::TestApplication();
  QAction item;
  EXPECT_EQ(ManageMenu::GetItemState(item), TMenuItemState::menuItemStateOff);
  QImage off(16, 16, QImage::Format_ARGB32);
  off.fill(Qt::black);
  // Images are kept per state ahead of time and show when that state is set. An empty image, as
  // for the on state, means no icon.
  ManageMenu::SetItemStateImage(item, TMenuItemState::menuItemStateOff, off);
  ManageMenu::SetItemStateImage(item, TMenuItemState::menuItemStateOn, QImage());
  // Off comes last, so its image has to return after two states without one. Mixed and off are
  // both unchecked, so GetItemState cannot tell them apart by the check mark alone.
  const struct {
    TMenuItemState State;
    bool Checked;
    bool Image;
  } cases[] = {
      {TMenuItemState::menuItemStateOn, true, false},
      {TMenuItemState::menuItemStateMixed, false, false},
      {TMenuItemState::menuItemStateOff, false, true},
  };
  for (const auto& c : cases) {
    ManageMenu::SetItemState(item, c.State);
    EXPECT_EQ(ManageMenu::GetItemState(item), c.State);
    EXPECT_TRUE(item.isCheckable());
    EXPECT_EQ(item.isChecked(), c.Checked) << static_cast<int>(c.State);
    EXPECT_EQ(!item.icon().isNull(), c.Image) << static_cast<int>(c.State);
  }
}

}  // namespace
}  // namespace vl
