// The options-frame base on the offscreen platform: loading once, the change notification, the reset
// question, the label column across a language switch, and the system font.
#include "ui/OptionsBaseFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "ui/FormHelper.h"

namespace vl {
namespace {

// The smallest options object: one flag whose default is false, so a set flag shows whether a
// reset took place.
class TTestOptions : public TCustomFormatOptions {
 public:
  bool FFlag = false;

 protected:
  void DoInitialize() override { FFlag = false; }
};

// A frame with one checkbox and one label, enough to observe the base class. It counts loads and
// lets a test replace the label's text during a language switch.
class TTestFrame : public TFrameOptionsBase {
 public:
  explicit TTestFrame(TTestOptions& AOptions) : TFrameOptionsBase(AOptions), FTestOptions(AOptions) {
    // The format and the controls are set up before FormCreate, which closes the construction.
    FOutputFormat = TPdfOutputFormat::ofTxt;
    Check = new QCheckBox(QStringLiteral("Option"), FLayoutClient);
    Check->adjustSize();
    Check->move(GetPropertyLabelRight() + 8, 40);
    Label = new QLabel(FLayoutClient);
    Label->move(0, 40);
    SetTranslatedText(*Label, u"Kurz:", true);
    // toggled also fires when the program sets the box, so loading calls BaseSomethingChanged as
    // well. Holding such calls back is up to the base class.
    connect(Check, &QCheckBox::toggled, this, [this] { BaseSomethingChanged(); });
    FormCreate();
  }

  bool OptionsToDevice(TCustomOutputDevice&) override { return true; }

  QCheckBox* Check;
  QLabel* Label;
  int Loads = 0;
  UnicodeString NextLabelText;  // the label's text in the next language

 protected:
  double DoGetDisplayHeight() override { return 80; }
  void DoReAnchorFrameControls() override {}
  void DoSetFormatData() override {
    ++Loads;
    Check->setChecked(FTestOptions.FFlag);
  }
  void DoGetFormatData() override { FTestOptions.FFlag = Check->isChecked(); }
  void DoSwitchLanguage() override {
    // The text changes before the base class's step, so that step already meets the new caption.
    // An empty text leaves the label alone.
    if (!NextLabelText.empty()) SetTranslatedText(*Label, NextLabelText, true);
    TFrameOptionsBase::DoSwitchLanguage();
  }

 private:
  // The same object the base class was given, kept under its own type so that FFlag can be
  // reached.
  TTestOptions& FTestOptions;
};

class OptionsBaseFrame : public ::testing::Test {
 protected:
  OptionsBaseFrame() : Frame(Options) {
    Frame.OnChanged = [this] { ++Changes; };
    Frame.GetLayoutClient().show();
  }
  // The answer is prepared before the trigger, because the action opens a modal question. The
  // reset must remain the first entry of the popup menu.
  void ChooseReset(QMessageBox::StandardButton AAnswer) {
    test::AnswerNextMessageBox(AAnswer);
    Frame.GetPopupMenu().actions().front()->trigger();
  }

  QApplication& Application = test::TestApplication();  // before any widget
  // Declared before Frame, which keeps a reference to it: it is built earlier and destroyed later.
  TTestOptions Options;
  TTestFrame Frame;
  int Changes = 0;
};

TEST_F(OptionsBaseFrame, TheHarnessHasAFullHdScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(screen.width(), 1920);
  EXPECT_EQ(screen.height(), 1080);
  EXPECT_EQ(Frame.GetLayoutClient().width(), 660);
}

TEST_F(OptionsBaseFrame, ChangesNotifyOnlyOnceTheFrameIsLoaded) {
  // Differs from the unchecked box, so loading really toggles it. With false no signal would fire
  // and the count of zero would prove nothing.
  Options.FFlag = true;
  Frame.SetFormatData();  // toggles the box while loading
  EXPECT_TRUE(Frame.Check->isChecked());
  EXPECT_EQ(Changes, 0);
  QTest::mouseClick(Frame.Check, Qt::LeftButton);
  EXPECT_FALSE(Frame.Check->isChecked());
  EXPECT_EQ(Changes, 1);
  Frame.GetFormatData();
  EXPECT_FALSE(Options.FFlag);
}

// A second SetFormatData is a no-op until Reset clears the initialised mark; Reset itself loads
// nothing.
TEST_F(OptionsBaseFrame, LoadsOnceUntilReset) {
  Frame.SetFormatData();
  Frame.SetFormatData();
  EXPECT_EQ(Frame.Loads, 1);
  Frame.Reset();
  EXPECT_FALSE(Frame.GetInitialized());
  Frame.SetFormatData();
  EXPECT_EQ(Frame.Loads, 2);
}

TEST_F(OptionsBaseFrame, TheResetQuestionDecides) {
  Options.FFlag = true;
  Frame.SetFormatData();
  ChooseReset(QMessageBox::No);
  EXPECT_TRUE(Options.FFlag);
  EXPECT_TRUE(Frame.Check->isChecked());
  EXPECT_EQ(Frame.Loads, 1);

  // Yes restores the defaults and loads the frame again at once, so the count rises to 2 without a
  // call from the test.
  ChooseReset(QMessageBox::Yes);
  EXPECT_FALSE(Options.FFlag);
  EXPECT_FALSE(Frame.Check->isChecked());
  EXPECT_EQ(Frame.Loads, 2);
  EXPECT_TRUE(Frame.GetInitialized());
  EXPECT_EQ(Changes, 0) << "a reset sends no change notification";
}

// The label's right edge is fixed, so a longer text has to grow to the left: x falls by as much as
// the width rises.
TEST_F(OptionsBaseFrame, PropertyLabelsKeepTheirRightEdgeAcrossALanguageSwitch) {
  EXPECT_EQ(Frame.Label->x() + Frame.Label->width(), TFrameOptionsBase::GetPropertyLabelRight());
  const int narrow = Frame.Label->width();
  Frame.NextLabelText = u"Eine viel längere Beschriftung:";
  Frame.SwitchLanguage();
  EXPECT_GT(Frame.Label->width(), narrow);
  EXPECT_EQ(Frame.Label->x() + Frame.Label->width(), TFrameOptionsBase::GetPropertyLabelRight());
}

TEST_F(OptionsBaseFrame, ControlsTakeTheSystemFont) {
  EXPECT_FALSE(GetSystemFontname().empty());
  EXPECT_GT(GetSystemFontsize(), 0);
  EXPECT_EQ(FromQString(Frame.Label->font().family()), GetSystemFontname());
  // The list follows the order of creation, so the heading made by the base class comes before the
  // label added by the test frame.
  const QList<QLabel*> labels = Frame.GetLayoutClient().findChildren<QLabel*>();
  ASSERT_FALSE(labels.empty());
  const QFont heading = labels.front()->font();
  EXPECT_TRUE(heading.bold());
  EXPECT_EQ(heading.pixelSize(), 13);
  EXPECT_EQ(labels.front()->text(), QString::fromUtf8("Exportoptionen:"));
}

}  // namespace
}  // namespace vl
