// The message dialogs and the about window on the offscreen platform.
#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "UiHarness.h"
#include "ui/FormHelper.h"
#include "ui/Info.h"

namespace vl {
namespace {

// Holds copies of what the box showed, since the box itself is gone when the dialog call returns.
// Captions are appended, so a test that compares them needs a fresh instance. DefaultCaption stays
// empty if the box has no default button.
struct TShownBox {
  QString Text;
  QStringList Captions;
  QString DefaultCaption;
};

// Runs the dialog, records what the box shows and answers it with AAnswer.
int32_t RunDialog(const std::function<int32_t()>& AShow, const std::function<void(QMessageBox&)>& AAnswer,
                  TShownBox& AShown) {
  // The application has to exist before the timer and any dialog.
  test::TestApplication();
  // Scheduled before AShow, which blocks in the dialog's modal loop; the timer fires inside that
  // loop and can reach the box there.
  QTimer::singleShot(0, [&] {
    std::function<void()> poll;
    poll = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return QTimer::singleShot(5, poll);
      AShown.Text = box->text();
      for (QAbstractButton* button : box->buttons()) AShown.Captions << button->text();
      if (box->defaultButton()) AShown.DefaultCaption = box->defaultButton()->text();
      AAnswer(*box);
    };
    poll();
  });
  return AShow();
}

// Return presses the default button, so the result shows which button that is.
void PressReturn(QMessageBox& ABox) { QTest::keyClick(&ABox, Qt::Key_Return); }

TEST(MessageDlg, DefaultButtonCaptionsAndResults) {
  struct Case {
    TMsgDlgButtons buttons;
    QStringList captions;
    const char* default_caption;
    int32_t return_result;
  };
  // The cautious button is the default where there is one: No before Yes, Cancel before OK. An
  // empty set still gets an OK button. Captions are German, and each result is the one of the
  // default button.
  const Case cases[] = {
      {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Ja", "Nein"}, "Nein", mrNo},
      {{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, {"OK", "Abbrechen"}, "Abbrechen", mrCancel},
      {{}, {"OK"}, "OK", mrOk},
      {{TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbRetry}, {"Wiederholen", "Alle Ja"}, "Wiederholen", mrRetry},
  };
  for (const Case& c : cases) {
    TShownBox shown;
    const int32_t result = RunDialog([&] { return MessageDlg(u"Frage", TMsgDlgType::mtConfirmation, c.buttons); },
                                     PressReturn, shown);
    EXPECT_EQ(result, c.return_result) << shown.DefaultCaption.toStdString();
    EXPECT_EQ(shown.DefaultCaption.toStdString(), c.default_caption);
    // Both lists are sorted because the order of buttons in a box depends on the platform's style.
    QStringList sorted = shown.Captions;
    QStringList expected = c.captions;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(shown.Text, QStringLiteral("Frage"));
  }
}

TEST(MessageDlg, PressedButtonGivesItsResultAndClosingGivesCancel) {
  TShownBox shown;
  EXPECT_EQ(RunDialog([] { return MessageDlg(u"?", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}); },
                      [](QMessageBox& ABox) { ABox.button(QMessageBox::Yes)->click(); }, shown),
            mrYes);
  // Closes the box without pressing a button. It offers only Yes and No, yet the result is
  // mrCancel, so callers must expect that value too.
  EXPECT_EQ(RunDialog([] { return MessageDlg(u"?", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}); },
                      [](QMessageBox& ABox) { ABox.done(0); }, shown),
            mrCancel);
}

TEST(MessageDlg, CheckedSuppressionTurnsAnswersIntoAllAnswers) {
  TShownBox shown;
  // Builds an answer for the given button, which is captured by value because the handler outlives
  // this call. The box is ticked first, since the click ends the dialog.
  auto answer = [](QMessageBox::StandardButton AButton) {
    return [AButton](QMessageBox& ABox) {
      ABox.checkBox()->setChecked(true);
      ABox.button(AButton)->click();
    };
  };
  // The extra text argument is what gives the box its checkbox.
  auto ask = [] {
    return MessageDlg(u"?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                      u"Diesen Dialog nicht wieder anzeigen");
  };
  EXPECT_EQ(RunDialog(ask, answer(QMessageBox::Yes), shown), mrYesToAll);
  EXPECT_EQ(RunDialog(ask, answer(QMessageBox::No), shown), mrNoToAll);
}

TEST(ShowException, AppendsAFullStopAfterALetterOrDigitOnly) {
  EXPECT_EQ(THelper::ExceptionText(Exception(u"Datei fehlt")), u"Datei fehlt.");
  EXPECT_EQ(THelper::ExceptionText(Exception(u"Achtung!")), u"Achtung!");
  EXPECT_EQ(THelper::ExceptionText(Exception(u"")), u"");
  // std::throw_with_nested attaches the exception being handled, so it has to be called inside the
  // catch block. The text comes from the inner exception, and the full stop is added to that one.
  try {
    try {
      throw Exception(u"innen");
    } catch (...) {
      std::throw_with_nested(Exception(u"außen"));
    }
  } catch (const std::exception& error) {
    EXPECT_EQ(THelper::ExceptionText(error), u"innen.");
  }
  TShownBox shown;
  RunDialog(
      [] {
        // A standard exception takes the same path as the program's own; its text ends in a digit,
        // so "Kaputt 7" gains a full stop.
        THelper::ShowException(std::runtime_error("Kaputt 7"));
        return 0;
      },
      PressReturn, shown);
  EXPECT_EQ(shown.Text, QStringLiteral("Kaputt 7."));
  EXPECT_EQ(shown.Captions, QStringList{"OK"});
}

TEST(FormInfo, ShowsTheVersionAndClosesWithClose) {
  test::TestApplication();
  TFormInfo info;
  EXPECT_EQ(info.size(), QSize(580, 324));
  EXPECT_EQ(info.GetEditVersion().text(), QStringLiteral("Version: 8.1.2"));
  EXPECT_TRUE(info.GetEditVersion().isReadOnly());
  // Queued before exec, which blocks until the window closes. Escape must give mrClose, not the
  // zero a rejected dialog returns by default.
  QTimer::singleShot(0, &info, [&info] { QTest::keyClick(&info, Qt::Key_Escape); });
  EXPECT_EQ(info.exec(), mrClose);
}

}  // namespace
}  // namespace vl
