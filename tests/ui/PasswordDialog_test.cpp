// The password question: what it hands back, and an edit menu that keeps the password private.
#include "ui/PasswordDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "UiHarness.h"

namespace vl {
namespace {

// PasswordDialog() blocks until it is answered, so the typing is scheduled first and runs from the
// dialog's own event loop. If the dialog is not up after 10 ms, the function schedules itself
// again. Only the pointer AText is captured, so the text must live until then, as string literals
// do.
void TypeIntoNextPasswordDialog(const char* AText, Qt::Key AKey) {
  QTimer::singleShot(10, [AText, AKey] {
    auto* form = dynamic_cast<TPasswordDlgForm*>(QApplication::activeModalWidget());
    if (!form) return TypeIntoNextPasswordDialog(AText, AKey);
    QTest::keyClicks(&form->GetEditPassword(), AText);
    QTest::keyClick(&form->GetEditPassword(), AKey);
  });
}

TEST(PasswordDialog, ReturnConfirmsAndEscapeHandsBackWhatWasTyped) {
  test::TestApplication();
  UnicodeString password;
  TypeIntoNextPasswordDialog("geheim", Qt::Key_Return);
  EXPECT_TRUE(PasswordDialog(nullptr, u"/a/b/Bericht.pdf", password));
  EXPECT_EQ(password, u"geheim");
  password.clear();
  TypeIntoNextPasswordDialog("halb", Qt::Key_Escape);
  EXPECT_FALSE(PasswordDialog(nullptr, u"/a/b/Bericht.pdf", password));
  // Escape still hands back the typed text, so a caller has to go by the result and not by whether
  // the password is empty.
  EXPECT_EQ(password, u"halb");
}

TEST(PasswordDialog, EditMenuNeitherCutsNorCopiesThePassword) {
  test::TestApplication();
  TPasswordDlgForm form(nullptr, u"/a/Bericht.pdf");
  EXPECT_EQ(form.GetLabelFile().text(), QStringLiteral("Datei: \"Bericht.pdf\""));
  QLineEdit& edit = form.GetEditPassword();
  edit.setText(QStringLiteral("geheim"));
  edit.selectAll();
  auto* menu = edit.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  // A known text on the clipboard makes the check meaningful: it must still be there after Copy
  // was triggered.
  QApplication::clipboard()->setText(QStringLiteral("vorher"));
  bool copy_found = false;
  for (QAction* action : menu->actions()) {
    EXPECT_NE(action->text(), QStringLiteral("Ausschneiden"));
    if (action->text() != QStringLiteral("Kopieren")) continue;
    // Cut must be missing, but Copy must exist and do nothing. Without this flag a menu lacking
    // Copy would pass with nothing tried.
    copy_found = true;
    action->trigger();
  }
  EXPECT_TRUE(copy_found);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorher"));
}

}  // namespace
}  // namespace vl
