// The window speaks one language at a time: under German and under English every text its pages and
// dialogs show is a text of that language's catalogue entries, none of the other one and none that
// passes the catalogue by.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <set>
#include <sstream>

#include "ExportCommand.h"
#include "UiHarness.h"
#include "WindowDriver.h"
#include "shell/InterfaceLanguage.h"
#include "export/pipeline/ExportFormats.h"
#include "platform/TranslateFmtStr.h"
#include "ui/AskOCRDialog.h"
#include "ui/DocProperties.h"
#include "ui/DocumentsFrame.h"
#include "ui/ExportAction.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/Info.h"
#include "ui/MainWindow.h"
#include "ui/PasswordDialog.h"
#include "ui/PreferencesForm.h"
#include "ui/VectorizeDialog.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Creates the window and its dialogs once for each language and looks their texts up in a set
// built from one catalogue file. The fixture's constructor fills the German set from the entries'
// Id and the English one from their Text; Walk switches the catalogue, builds the widgets and
// gathers what they show; the test reports what the language's set does not hold. Catalogue texts
// and the texts gathered by WalkNote are both normalized here, so line ends and outer blanks make
// no difference.
std::string WalkNormalized(std::string AText) {
  for (size_t at; (at = AText.find("\r\n")) != std::string::npos;) AText.replace(at, 2, "\n");
  const size_t first = AText.find_first_not_of(" \n\t"), last = AText.find_last_not_of(" \n\t");
  return first == std::string::npos ? std::string() : AText.substr(first, last - first + 1);
}

// The texts of one language: exact ones, and formats whose "%s" and "%d" stand for any argument.
class TWalkLanguageTexts {
 public:
  void Add(const std::string& AText) {
    const std::string text = WalkNormalized(AText);
    // A text with a percent sign becomes a pattern that has to match the whole shown text: "Page
    // %d of %d" turns into "Page -?[0-9]+ of -?[0-9]+" and accepts "Page 2 of 10".
    if (text.find('%') == std::string::npos) {
      FExact.insert(text);
      return;
    }
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    // Escaping comes before the placeholders are replaced; the other way round it would also
    // escape the "(.*)" and "[0-9]+" put in for them.
    std::string pattern = std::regex_replace(text, special, R"(\$&)");
    // The dot does not match a line break, so an argument has to stay within one line.
    pattern = std::regex_replace(pattern, std::regex("%s"), "(.*)");
    pattern = std::regex_replace(pattern, std::regex("%d"), "-?[0-9]+");
    // In a format "%%" stands for one printed percent sign: "%d%%" ends up as "-?[0-9]+%" and
    // matches "50%".
    pattern = std::regex_replace(pattern, std::regex("%%"), "%");
    FFormats.emplace_back(pattern);
  }

  // The text, or each of its lines, is one of the language's.
  bool Holds(const std::string& AText) const {
    // The whole text is tried first, since one entry may span several lines. After that a text
    // joined from several entries passes if each of its lines that isn't blank is held: "A\n\nB"
    // passes when A and B do. A single line has nothing left to split and fails.
    if (HoldsWhole(AText)) return true;
    if (AText.find('\n') == std::string::npos) return false;
    std::istringstream lines(AText);
    for (std::string line; std::getline(lines, line);)
      if (!WalkNormalized(line).empty() && !HoldsWhole(WalkNormalized(line))) return false;
    return true;
  }

 private:
  bool HoldsWhole(const std::string& AText) const {
    if (FExact.count(AText)) return true;
    for (const std::regex& format : FFormats)
      if (std::regex_match(AText, format)) return true;
    return false;
  }

  std::set<std::string> FExact;
  std::vector<std::regex> FFormats;
};

// A text a widget shows, with where it stands.
struct TWalkShown {
  // Where is the class and object name of the widget, or a fixed label for texts taken outside the
  // widget walk; it serves the printed report and takes no part in the comparison.
  std::string Where, Text;
};

// Texts without a letter and names of formats ("PNG", "JPEG-2000") and products ("AutoCAD® R12") are the
// same in every language.
void WalkNote(std::vector<TWalkShown>& AShown, const QObject& AWhere, const QString& AText) {
  QString text = AText;
  // HTML is reduced to its plain text, so the tests below see the words and not the tags.
  if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
  // The whole text has to consist of capitals, digits and the few signs listed: "JPEG-2000" is
  // skipped, while "Png" is kept and must be in the catalogue.
  static const QRegularExpression acronym(QStringLiteral("^[A-Z0-9][A-Z0-9 ./-]*$"));
  // An empty text has no letter and drops out here too, which is why callers pass unset tool tips,
  // titles and placeholders without checking them.
  if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }) || acronym.match(text).hasMatch() ||
      text.contains(QChar(0x00AE)))
    return;
  AShown.push_back({AWhere.metaObject()->className() + (" " + AWhere.objectName().toStdString()),
                    WalkNormalized(text.toStdString())});
}

// Every text under the root, hidden pages included.
std::vector<TWalkShown> WalkShownTexts(QWidget& ARoot) {
  std::vector<TWalkShown> shown;
  // findChildren searches all levels below the root but leaves out the root itself, so its title
  // is taken separately.
  WalkNote(shown, ARoot, ARoot.windowTitle());
  for (QWidget* widget : ARoot.findChildren<QWidget*>()) {
    // A title shows only on a widget that is a window of its own, such as a nested dialog.
    if (widget->isWindow()) WalkNote(shown, *widget, widget->windowTitle());
    WalkNote(shown, *widget, widget->toolTip());
  }
  for (QLabel* label : ARoot.findChildren<QLabel*>()) WalkNote(shown, *label, label->text());
  for (QAbstractButton* button : ARoot.findChildren<QAbstractButton*>()) WalkNote(shown, *button, button->text());
  for (QGroupBox* box : ARoot.findChildren<QGroupBox*>()) WalkNote(shown, *box, box->title());
  for (QAction* action : ARoot.findChildren<QAction*>()) WalkNote(shown, *action, action->text());
  for (QMenu* menu : ARoot.findChildren<QMenu*>()) WalkNote(shown, *menu, menu->title());
  for (QLineEdit* edit : ARoot.findChildren<QLineEdit*>()) WalkNote(shown, *edit, edit->placeholderText());
  for (QSpinBox* box : ARoot.findChildren<QSpinBox*>()) WalkNote(shown, *box, box->suffix() + box->prefix());
  // Tabs, combo box entries and list items are not widgets, so findChildren does not return them;
  // they are read by index, which also covers those not selected.
  for (QTabBar* bar : ARoot.findChildren<QTabBar*>())
    for (int i = 0; i < bar->count(); ++i) WalkNote(shown, *bar, bar->tabText(i));
  for (QComboBox* box : ARoot.findChildren<QComboBox*>())
    for (int i = 0; i < box->count(); ++i) WalkNote(shown, *box, box->itemText(i));
  for (QListWidget* list : ARoot.findChildren<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) WalkNote(shown, *list, list->item(i)->text());
  for (QTableWidget* table : ARoot.findChildren<QTableWidget*>())
    for (int i = 0; i < table->columnCount(); ++i)
      if (QTableWidgetItem* header = table->horizontalHeaderItem(i)) WalkNote(shown, *table, header->text());
  return shown;
}

class LanguageWalk : public ::testing::Test {
 protected:
  LanguageWalk()
      : FApplication(test::TestApplication()),
        FDir(test::ScratchDir("language_walk")),
        FConfigHome("XDG_CONFIG_HOME", (FDir / "config").c_str()) {
    // The settings folder already points into the scratch folder when this body runs, as members
    // are initialized first.
    TFrameExport::SetAnimationsEnabled(false);
    RegisterExportFormats();
    for (const TExportFormat& format : ExportFormats()) format.RegisterDevice();
    RegisterFormatFrames();
    // The program's source texts are German, so one catalogue serves both languages: the Id is
    // what German shows and the Text is its English translation.
    for (const test::TCatalogueEntry& entry : test::SourceCatalogue("vellicor.en.po")) {
      FGerman.Add(entry.Id);
      FEnglish.Add(entry.Text);
    }
  }
  // Walk does not undo its switch, so the domain is bound to German again after the test.
  ~LanguageWalk() override { BindTextDomainFile(u"de", u""); }

  // The texts of the window's pages and dialogs under the language.
  std::vector<TWalkShown> Walk(const UnicodeString& ALanguage) {
    // The switch comes before any widget is created, so texts set in constructors are already
    // looked up in the new language.
    EXPECT_TRUE(SwitchCatalogue(ALanguage));
    std::vector<TWalkShown> shown;
    auto take = [&shown](QWidget& AWidget) {
      const std::vector<TWalkShown> texts = WalkShownTexts(AWidget);
      shown.insert(shown.end(), texts.begin(), texts.end());
    };
    TVellicorConfiguration config;
    TFormMain window(config);
    window.show();
    // The document gives the grid its row 0; the page range cell read next belongs to it.
    window.GetDocumentsFrame().GetDocumentGrid().Add(test::Native(test::SamplePdf()));
    shown.push_back({"page range", window.GetDocumentsFrame().GetDocumentGrid().item(0, 3)->text().toStdString()});
    for (TPdfOutputFormat format :
         {TPdfOutputFormat::ofWord, TPdfOutputFormat::ofExcel, TPdfOutputFormat::ofPPT, TPdfOutputFormat::ofTxt,
          TPdfOutputFormat::ofImage, TPdfOutputFormat::ofThumb, TPdfOutputFormat::ofDXF, TPdfOutputFormat::ofHTML,
          TPdfOutputFormat::ofEPUB, TPdfOutputFormat::ofSVG}) {
      // The window is walked again after each format, as each brings up its own options frame.
      // Texts found repeatedly do no harm, because the test collects them in sets.
      window.GetFormatOptionsFrame().ShowFormatFrame(format);
      take(window);
    }
    // No output folder is set in this configuration, so starting an export brings up the question
    // about it; Cancel answers it, and its text is kept for the comparison.
    for (const std::string& message :
         test::MessagesAnsweredDuring(QMessageBox::Cancel, [&window] { window.ButtonStartExportClick(); }))
      shown.push_back({"message box", WalkNormalized(message)});
    // The dialogs are built but never shown, which is enough for reading their texts. They are
    // declared after the window that is their parent, so they are destroyed first and the window
    // does not delete them a second time.
    TFrameExport exporting(&window);
    TFormPreferences preferences(config, &window);
    TFormInfo about(&window);
    TFormAskOCR ocr(&window, u"a.pdf", 2);
    TFormVectorize vectorize(&window, u"a.pdf", 2);
    TPasswordDlgForm password(&window, u"a.pdf");
    TFormExportAction action(&window);
    TFormDocProperties properties(&window);
    for (QWidget* dialog : std::initializer_list<QWidget*>{&exporting, &preferences, &about, &ocr, &vectorize,
                                                            &password, &action, &properties})
      take(*dialog);
    return shown;
  }

  QApplication& FApplication;
  // FDir has to stand before FConfigHome, whose value is built from it; members are initialized in
  // the order of declaration.
  fs::path FDir;
  test::ScopedEnv FConfigHome;
  TWalkLanguageTexts FGerman, FEnglish;
};

}  // namespace

TEST_F(LanguageWalk, EveryTextOfThePagesAndDialogsIsOfTheLanguage) {
  struct Case {
    const char16_t* language;
    const TWalkLanguageTexts& own;
    // Texts that must turn up in the walk, taken from different places, so that a page or dialog
    // dropping out of it is noticed.
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {u"de", FGerman,
       {"Englisch", "Graustufen", "Prozent", "Seitenvorschau", "PDF hier ablegen", "Produktwebseite besuchen",
        "Es wurde noch kein Ausgabe-Verzeichnis festgelegt.\nJetzt Verzeichnis wählen?", "Alle Seiten"}},
      {u"en", FEnglish,
       {"English", "Grayscale", "percent", "Page thumbnails", "Drop PDF files here", "Visit the product web page",
        "No output folder has been set yet.\nChoose a folder now?", "All pages"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.language));
    const std::vector<TWalkShown> shown = Walk(c.language);
    std::set<std::string> texts, foreign;
    for (const TWalkShown& text : shown) {
      texts.insert(text.Text);
      if (c.own.Holds(text.Text)) continue;
      // The insert succeeds the first time a text is met, so it is printed once, with the first
      // place it was found.
      if (foreign.insert(text.Text).second)
        std::cout << "  " << StringToUTF8(c.language) << " (" << text.Where << "): " << text.Text << "\n";
    }
    std::cout << StringToUTF8(c.language) << ": " << texts.size() << " texts, " << foreign.size()
              << " not of the language\n";
    // A walk that found nothing would have no foreign text either and would pass; the lower bound
    // rules that out.
    EXPECT_GT(texts.size(), 200u);
    EXPECT_EQ(foreign.size(), 0u);
    for (const std::string& text : c.seen) EXPECT_TRUE(texts.count(text)) << text;
  }
}

}  // namespace vl
