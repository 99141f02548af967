/*
 * Joins the document list, the format options and the export in one window and keeps their
 * settings. The constructor builds both frames, loads the configuration, and only then places the
 * window and fills the list; afterwards the frames report back through callbacks. An export starts
 * in ButtonStartExportClick, which settles format and folder and passes them to the producer, and
 * ends in ExportFinished, which unlocks the window. Quit and the destructor both store the state,
 * and FSaved keeps the destructor from storing settings and list a second time.
 */
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "AskOCRDialog.h"
#include "DocProperties.h"
#include "DocumentsFrame.h"
#include "ExportAction.h"
#include "ExportFrame.h"
#include "FormHelper.h"
#include "FormatOptionsFrame.h"
#include "Info.h"
#include "Language.h"
#include "ManageMenu.h"
#include "MessageDialogs.h"
#include "PreferencesForm.h"
#include "UpdateCheck.h"
#include "OptionsBaseFrame.h"
#include "VectorizeDialog.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "platform/KV_System.Platform.h"
#include "platform/SecurityBookmark.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

constexpr int kFormatMenuHeight = 110;
constexpr int kStartExportHeight = 52;
// Used twice, as the top margin of the options host and as the addition to the frame's height in
// FormatFrameChanging; the two have to agree.
constexpr int kOptionsPaddingTop = 10;
constexpr int kMinimumDocumentsHeight = 190;
constexpr int kMaximumClientHeight = 10000;
constexpr uint16_t kVirtualKeyComma = 188;
constexpr uint16_t kVirtualKeyF1 = 112;
// The window's minimum without options and menu bar. The format bar, the smallest list and the
// start row need 110 + 190 + 52 = 352 of it.
constexpr int kMinimumHeightBesideOptions = 380;


// Strips all trailing slashes but keeps the root: "/a/b//" becomes "/a/b", while "/" stays.
UnicodeString WithoutDelimiter(UnicodeString APath) {
  while (APath.size() > 1 && APath.back() == u'/') APath.pop_back();
  return APath;
}

// The overload with an error code gives false for a path that cannot be examined, where the other
// one would throw.
bool IsFolder(const UnicodeString& APath) {
  std::error_code error;
  return !APath.empty() && fs::is_directory(fs::path(StringToUTF8(APath)), error);
}

// An exception from the access check counts as not writable, so callers need no handler of their
// own.
bool WritableFolder(const UnicodeString& APath) {
  try {
    return IsFolder(APath) && SecurityBookmark().Accessable(APath, false);
  } catch (const std::exception&) {
    return false;
  }
}

// The window menu's mark for a window that is not the active one.
QImage RestoreDiamond() {
  constexpr int kSize = 16;
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before painting.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawPolygon(QPolygon({QPoint(8, 3), QPoint(13, 8), QPoint(8, 13), QPoint(3, 8)}));
  return image;
}

// The host belongs to its parent and already has its layout, so callers add their content through
// layout().
QWidget* PaddedHost(QWidget* AParent, int ALeft, int ATop, int ARight, int ABottom) {
  auto* host = new QWidget(AParent);
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(ALeft, ATop, ARight, ABottom);
  return host;
}

}  // namespace

TFormMain::TFormMain(TVellicorConfiguration& AConfig, QWidget* AParent) : QMainWindow(AParent), FConfig(AConfig) {
  setWindowTitle(QStringLiteral("Vellicor"));
  FFrameDocuments = new TFrameDocuments(this);
  // The options are handed over before Load() has run; Initialize() follows only once they are
  // loaded.
  FFrameFormatOptions = new TFrameFormatOptions(FConfig.GetFormatOptions(), this);
  CreateLayouts();
  CreateMenus();
  TFormHelper::SetOSSystemFonts(*this);
  // The callbacks are in place before the list is loaded, so that documents read from the file can
  // already enable the start button.
  FFrameDocuments->FOnDocumentsChecked = [this](TDocumentList& AChecked) { DocumentsChecked(AChecked.GetCount()); };
  FFrameDocuments->FOnSelectionChanged = [this] { DocumentSelectionChanged(); };
  FFrameDocuments->FOnShowDocumentProperties = [this](const UnicodeString& AFileName) {
    ShowDocumentProperties(AFileName);
  };
  FFrameFormatOptions->FOnFrameChanging = [this](double AHeight) { FormatFrameChanging(AHeight); };
  FConfig.Load();
  TPlacement& placement = FConfig.GetPlacement();
  TFormHelper::LoadFormPosition(*this);
  move(placement.GetLeft(), placement.GetTop());
  LimitWidthToFormatBar();
  FFrameDocuments->LoadFromFile(DocumentListFileName());
  FFrameFormatOptions->Initialize();
  // The stored height is applied last because a frame change reported during Initialize() resizes
  // the window through FormatFrameChanging.
  resize(width(), placement.GetHeight());
  FSystemNotifications = std::make_unique<TSystemNotification>();
  FSystemNotifications->FOnLanguageChanged = [this](const UnicodeString& ACode) { SwitchLanguage(ACode); };
  if (FConfig.GetUpdateCheckOptions().CheckNow()) StartUpdateCheck(false);
}

// The texts are recovered from what the window shows, so the output folder entry comes back with
// whichever of its two captions it had. Without a usable folder it is then set to the one that
// offers the choice.
void TFormMain::SwitchLanguage(const UnicodeString& ALanguage) {
  vl::SwitchLanguage(ALanguage, {this});
  if (!HasValidExportDirecory()) FMenShowOutputFolder->setText(Translated(u"Ausgabeverzeichnis wählen..."));
}

// A silent check speaks only when it found an update; a check the user asked for always answers.
void TFormMain::StartUpdateCheck(bool AReportNone) {
  // One check at a time: while a checker is held, a further request is dropped.
  if (FUpdateChecker) return;
  FUpdateChecker = vl::StartUpdateCheck(*this, [this, AReportNone](TUpdateCheckerThread& AChecker) {
    // OfferUpdate() runs in either case; the message that there is none needs both its false
    // result and AReportNone.
    if (!OfferUpdate(AChecker, FConfig, u"\r\n\r\n") && AReportNone) ShowNoUpdate(u"\r\n\r\n");
    FUpdateChecker.reset();
  });
}

bool TFormMain::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::WindowActivate) SetWindowMenuActive(true);
  if (AEvent->type() == QEvent::WindowDeactivate) SetWindowMenuActive(false);
  return QMainWindow::event(AEvent);
}

// The inactive state shows the diamond that CreateMenus sets as the image for "off".
void TFormMain::SetWindowMenuActive(bool AActive) {
  FMenWndMinimize->setEnabled(AActive);
  ManageMenu::SetItemState(*FMenWndRestore,
                           AActive ? TMenuItemState::menuItemStateOn : TMenuItemState::menuItemStateOff);
}

void TFormMain::keyPressEvent(QKeyEvent* AEvent) {
  if (AEvent->key() == Qt::Key_F9) {
    // The click handler does not look at the button's state itself, so the key has to. During an
    // export the button stays enabled, and F9 cancels like a click.
    if (FButtonStartExport->isEnabled()) ButtonStartExportClick();
    AEvent->accept();
    return;
  }
  QMainWindow::keyPressEvent(AEvent);
}

// The export is stopped first because its callbacks use this window and its configuration. The
// child frames still exist here, since QWidget deletes them only after this body.
TFormMain::~TFormMain() {
  if (FFrameExport) FFrameExport->CancelAndWait();
  // True only when the window goes without Quit() having run.
  if (!FSaved) {
    FFrameFormatOptions->Finalize();
    StorePlacement();
    // An exception leaving a destructor would end the program.
    try {
      FConfig.Save();
    } catch (const std::exception&) {
      // Nothing can be shown while the window goes.
    }
    SaveDocumentList();
  }
  SecurityBookmark().SaveBookmarks();
}

// Stacks format bar, document list, options and start row. It takes widgets out of both frames, so
// these must have been created. Only the list has a stretch factor and so receives the spare
// height.
void TFormMain::CreateLayouts() {
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FLayoutFormatMenu = PaddedHost(client, 0, 0, 0, 0);
  FLayoutFormatMenu->setFixedHeight(kFormatMenuHeight);
  FLayoutFormatMenu->layout()->addWidget(&FFrameFormatOptions->GetLayoutMenu());
  FLayoutDocuments = PaddedHost(client, 10, 10, 10, 0);
  FLayoutDocuments->setMinimumHeight(kMinimumDocumentsHeight);
  FLayoutDocuments->layout()->addWidget(FFrameDocuments);
  FLayoutFormatOptions = PaddedHost(client, 10, kOptionsPaddingTop, 10, 0);
  // The selector names this one object, which keeps the borders off the controls inside it.
  FLayoutFormatOptions->setStyleSheet(QStringLiteral("#LayoutFormatOptions { border-top: 2px solid #c8c8c8; "
                                                     "border-bottom: 2px solid #c8c8c8; }"));
  FLayoutFormatOptions->setObjectName(QStringLiteral("LayoutFormatOptions"));
  FLayoutFormatOptions->layout()->addWidget(&FFrameFormatOptions->GetLayoutOptions());
  FLayoutStartExport = new QWidget(client);
  FLayoutStartExport->setFixedHeight(kStartExportHeight);
  auto* start_layout = new QHBoxLayout(FLayoutStartExport);
  start_layout->setContentsMargins(10, 15, 10, 15);
  start_layout->addStretch();
  FButtonStartExport = new QPushButton(Translated(u"Exportieren"), FLayoutStartExport);
  FButtonStartExport->setObjectName(QStringLiteral("ButtonStartExport"));
  FButtonStartExport->setFixedSize(92, 22);
  QFont font = FButtonStartExport->font();
  font.setPixelSize(13);
  FButtonStartExport->setFont(font);
  // Stays off until DocumentsChecked reports at least one document.
  FButtonStartExport->setEnabled(false);
  connect(FButtonStartExport, &QPushButton::clicked, this, [this] { ButtonStartExportClick(); });
  start_layout->addWidget(FButtonStartExport);
  layout->addWidget(FLayoutFormatMenu);
  layout->addWidget(FLayoutDocuments, 1);
  layout->addWidget(FLayoutFormatOptions);
  layout->addWidget(FLayoutStartExport);
  setCentralWidget(client);
}

// The window's width follows the format bar's last button.
void TFormMain::LimitWidthToFormatBar() {
  QWidget& bar = FFrameFormatOptions->GetLayoutMenu();
  // Before the window is shown the buttons have no positions yet; sizing the bar and activating
  // its layout supplies them.
  bar.resize(bar.sizeHint());
  bar.layout()->activate();
  const QToolButton& last = FFrameFormatOptions->GetButton(TFrameFormatOptions::ButtonCount - 1);
  const int width = last.x() + last.width();
  // With the last button at x 500 and 60 wide, the client width may only be 565 or 566, so in
  // effect just the height can be changed by the user.
  TFormHelper::SetFormMinClientSize(*this, width + 5, 0);
  TFormHelper::SetFormMaxClientSize(*this, width + 6, kMaximumClientHeight);
}

void TFormMain::CreateMenus() {
  // Adds an entry and connects it with this window as context, so the connection ends with the
  // window. A key of 0 means no shortcut. The action is returned for entries that are changed
  // later.
  auto item = [this](QMenu* AMenu, std::u16string_view AText, auto AAction, uint16_t AModifiers = 0,
                     uint16_t AKey = 0) {
    QAction* action = AMenu->addAction(Translated(AText));
    if (AKey != 0) ManageMenu::SetShorCut(*action, AModifiers, AKey);
    connect(action, &QAction::triggered, this, AAction);
    return action;
  };
  constexpr uint16_t cmd = ManageMenu::scCommand;
  QMenu* application = menuBar()->addMenu(QStringLiteral("Vellicor"));
  item(application, TextToTranslate(u"Über Vellicor ..."), [this] { ShowAbout(); });
  application->addSeparator();
  item(application, TextToTranslate(u"Auf Updates prüfen ..."), [this] { StartUpdateCheck(true); })
      ->setEnabled(UpdateService().Configured());
  item(application, TextToTranslate(u"Einstellungen ..."), [this] { ShowPreferences(); }, cmd, kVirtualKeyComma);
  application->addSeparator();
  item(application, TextToTranslate(u"Vellicor beenden"), [this] { Quit(); }, cmd, 'Q');
  QMenu* file = menuBar()->addMenu(Translated(u"Datei"));
  item(file, TextToTranslate(u"Hinzufügen"), [this] { FFrameDocuments->AddDocuments(); });
  FMenFileDelete = item(file, TextToTranslate(u"Entfernen"), [this] { FFrameDocuments->GetDocumentGrid().RemoveSelected(); });
  file->addSeparator();
  FMenFilePreview = item(file, TextToTranslate(u"Vorschau"), [this] {
    // The selection is read when the entry is used, not when the menu is built.
    const UnicodeString selected = FFrameDocuments->GetDocumentGrid().GetSelectedFile();
    if (!selected.empty()) SystemPlatform().OpenURI(selected);
  });
  FMenFileProperties = item(file, TextToTranslate(u"Eigenschaften"), [this] {
    ShowDocumentProperties(FFrameDocuments->GetDocumentGrid().GetSelectedFile());
  }, cmd, 'D');
  // Pasting has no menu entry, only this shortcut.
  auto* paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), this);
  connect(paste, &QShortcut::activated, this, [this] { PasteFilesFromClipboard(); });
  QMenu* view = menuBar()->addMenu(Translated(u"Ausgabeordner"));
  FMenShowOutputFolder = item(view, TextToTranslate(u"Anzeigen ..."), [this] { ShowOutputFolder(); });
  QMenu* window = menuBar()->addMenu(Translated(u"Fenster"));
  FMenWndMinimize = item(window, TextToTranslate(u"Minimieren"), [this] {
    SetWindowMenuActive(false);
    showMinimized();
  }, cmd, 'M');
  FMenWndRestore = item(window, TextToTranslate(u"Vellicor"), [this] {
    showNormal();
    raise();
    activateWindow();
    SetWindowMenuActive(true);
  });
  ManageMenu::SetItemStateImage(*FMenWndRestore, TMenuItemState::menuItemStateOff, RestoreDiamond());
  ManageMenu::SetItemState(*FMenWndRestore, TMenuItemState::menuItemStateOn);
  QMenu* help = menuBar()->addMenu(Translated(u"Hilfe"));
  item(help, TextToTranslate(u"Vellicor-Hilfe"), [] {
    SystemPlatform().OpenURI(SystemPlatform().GetProgramPath() + u"resources/help/index.html");
  }, 0, kVirtualKeyF1);
  help->addSeparator();
  item(help, TextToTranslate(u"Produktwebseite besuchen"), [] {
    SystemPlatform().OpenURI(UpdateService().ProductPage);
  })->setEnabled(!UpdateService().ProductPage.empty());
  // Gives the three entries that depend on a selection their first state.
  DocumentSelectionChanged();
}

UnicodeString TFormMain::DocumentListFileName() { return TVellicorConfiguration::SettingsFolder() + u"Vellicor8_MAC.dat"; }

bool TFormMain::HasValidExportDirecory() {
  const TExportOptions& options = FConfig.GetExportOptions();
  // Output beside the sources needs no folder, so the stored one is not examined.
  if (options.FOutputDirectoryMode == TOutputDirectoryMode::odmSource) return true;
  return WritableFolder(WithoutDelimiter(options.GetOutputDir()));
}

// Returns an empty string when the user cancels or the folder is not writable; the stored folder
// is replaced only after both tests are passed.
UnicodeString TFormMain::SelectOutputDirectory() {
  UnicodeString start = SystemPlatform().GetDocumentsPath();
  // Starts in the "Vellicor" subfolder of the documents folder if there is one. The plain
  // concatenation relies on the documents path ending in a slash.
  if (IsFolder(start + u"Vellicor/")) start += u"Vellicor/";
  UnicodeString folder = start;
  if (!SystemPlatform().FolderDialog(TranslateText(u"Ausgabeverzeichnis wählen"), folder)) return {};
  // The folder is registered first, because WritableFolder asks the same bookmark object for
  // access.
  SecurityBookmark().AddAccessableFile(folder, false);
  if (!WritableFolder(folder)) {
    MessageDlg(TranslateFormat(u"Auf das aktuelle Ausgabe-Verzeichnis \"%s\" kann nicht zugegriffen werden.", {folder}),
               TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return {};
  }
  FConfig.GetExportOptions().SetOutputDir(folder);
  // A usable folder exists now, so the entry offers to show it instead of to choose one.
  FMenShowOutputFolder->setText(Translated(u"Anzeigen ..."));
  return folder;
}

// True means the export may go on. In the mode beside the sources that holds even when ADir is
// empty or unusable, so the caller must be ready for an empty folder.
bool TFormMain::GetOutputDir(UnicodeString& ADir) {
  ADir = WithoutDelimiter(FConfig.GetExportOptions().GetOutputDir());
  if (WritableFolder(ADir) || FConfig.GetExportOptions().FOutputDirectoryMode == TOutputDirectoryMode::odmSource)
    return true;
  // The order matters: an empty path also fails IsFolder, and would otherwise be reported as a
  // folder that no longer exists.
  const char16_t* question =
      ADir.empty()      ? TextToTranslate(u"Es wurde noch kein Ausgabe-Verzeichnis festgelegt.\r\nJetzt Verzeichnis wählen?")
      : !IsFolder(ADir) ? TextToTranslate(u"Das aktuelle Ausgabe-Verzeichnis existiert nicht.\r\nJetzt Verzeichnis wählen?")
                        : TextToTranslate(u"Auf das aktuelle Ausgabe-Verzeichnis kann nicht zugegriffen werden.\r\nJetzt Verzeichnis wählen?");
  if (MessageDlg(TranslateText(question), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
    return false;
  ADir = SelectOutputDirectory();
  return !ADir.empty();
}

void TFormMain::ButtonStartExportClick() {
  // While an export runs the same button cancels it. The caption is not touched here;
  // ExportFinished restores it.
  if (FFrameExport && FFrameExport->GetIsRunning()) {
    FFrameExport->CancelExport();
    return;
  }
  TPdfOutputFormat format = TPdfOutputFormat::ofTxt;
  if (!FFrameFormatOptions->GetCurrentFormat(format)) {
    MessageDlg(TranslateText(u"Kein Ausgabeformat ausgewählt."), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  UnicodeString folder;
  if (!GetOutputDir(folder)) return;
  // Changed only after all the early returns, which therefore leave the caption alone.
  FButtonStartExport->setText(Translated(u"Abbruch"));
  // The frame is made for the first export and reused, so its callbacks are set once.
  if (!FFrameExport) {
    FFrameExport = new TFrameExport(centralWidget());
    FFrameExport->FOnSetDeviceOptions = [this](TCustomOutputDevice& ADevice) {
      return ExportProducerSetDeviceOptions(ADevice);
    };
    FFrameExport->FOnFinished = [this] { ExportFinished(); };
    FFrameExport->FOnAskOCRPage = [this](const UnicodeString& AFileName, int32_t APage, bool& AUseOCR) {
      return AskOCRDialog(FConfig, this, AFileName, APage, AUseOCR);
    };
    FFrameExport->FOnAskVectorizePage = [this](const UnicodeString& AFileName, int32_t APage, TDxfImageOutput& AOutput) {
      return AskVectorizeDialog(FConfig, this, AFileName, APage, AOutput);
    };
  }
  TExportProducer& producer = FFrameExport->GetExportProducer();
  producer.GetInputFiles().Assign(FFrameDocuments->GetDocumentGrid().GetExportFiles());
  // Beside the sources the log goes beside the first of them, unless an output folder is set.
  const bool beside_source = FConfig.GetExportOptions().FOutputDirectoryMode == TOutputDirectoryMode::odmSource;
  if (beside_source && folder.empty() && producer.GetInputFiles().GetCount() > 0) {
    const UnicodeString& first = producer.GetInputFiles().GetItem(0).FFileName;
    // "/a/b.pdf" gives "/a". For "/b.pdf" the folder is empty, and the slash added below turns it
    // into the root.
    folder = first.substr(0, first.rfind(u'/'));
  }
  producer.SetOutputBesideSource(beside_source);
  producer.SetOutputDirectory(folder + u"/");
  producer.SetOutputFormat(format);
  const TExportOptions& exports = FConfig.GetExportOptions();
  TFontOptions& fonts = FConfig.GetFontOptions();
  // The values are assigned by position, so their order must match the fields of the settings
  // type.
  producer.GetSettings() = {exports.FPromptReplace,  exports.FUseTagInfo,   exports.FProcessInvisibleTexts,
                            fonts.FExtractSubset,     fonts.FReplaceSubset, fonts.FInstallFonts,
                            exports.FPromptOCRScans, exports.FPromptVectorizeScans};
  // Has to follow the assignment above, which replaces the settings as a whole.
  FFrameFormatOptions->AdjustSettings(producer.GetSettings());
  FFrameExport->BeforeExport();
  SetExporting(true);
  // Centres the frame at the top: a window 600 wide and a frame 400 wide give x = 100.
  FFrameExport->move((width() - FFrameExport->width()) / 2, 0);
  FFrameExport->raise();
  FFrameExport->show();
  // Comes last, when the producer is set up and the window is locked.
  FFrameExport->StartExport();
}

bool TFormMain::ExportProducerSetDeviceOptions(TCustomOutputDevice& ADevice) {
  TFontOptions& fonts = FConfig.GetFontOptions();
  // Installing counts only together with extracting: with FInstallFonts set and FExtractSubset
  // clear the device gets false.
  ADevice.SetTextFontOptions(fonts.FInstallFonts && fonts.FExtractSubset, fonts.GetDefaultFont());
  return FFrameFormatOptions->GetCurrentOptions(ADevice);
}

// The window is usable again whatever happens here.
void TFormMain::ExportFinished() {
  try {
    // The message box and the view action can process events; with the button off, neither a click
    // nor F9 starts another export meanwhile.
    FButtonStartExport->setEnabled(false);
    FFrameExport->AfterExport();
    FFrameExport->hide();
    if (FFrameExport->GetFailed() && !FFrameExport->GetErrorMsg().empty())
      MessageDlg(TranslateFormat(u"Fehler beim Export:\r\n%s", {FFrameExport->GetErrorMsg()}), TMsgDlgType::mtError,
                 {TMsgDlgBtn::mbOK});
    const TExportProducer& producer = FFrameExport->GetExportProducer();
    // Files are opened or shown only after an export that was neither cancelled nor failed.
    if (!producer.GetCancelFlag() && !FFrameExport->GetFailed())
      ExecuteViewAction(producer.GetExportedFiles(), FConfig, this);
  } catch (const std::exception& error) {
    THelper::ShowException(error);
  }
  // Placed after the handler so that it runs with or without an exception.
  SetExporting(false);
  FButtonStartExport->setText(Translated(u"Exportieren"));
  FButtonStartExport->setEnabled(FFrameDocuments->GetDocumentGrid().GetExportFiles().GetCount() > 0);
}

// The start button is left out because it serves to cancel during the export.
void TFormMain::SetExporting(bool AExporting) {
  FFrameDocuments->SetEnabled(!AExporting);
  FFrameFormatOptions->SetEnabled(!AExporting);
}

// The options area gets the frame's height, the list keeps at least 190 points, the width stays.
void TFormMain::FormatFrameChanging(double ANewFrameHeight) {
  // The frame reports its own height without the host's padding. For 120.4 the options area
  // becomes 120 + 10 = 130.
  const int options = static_cast<int>(std::lround(ANewFrameHeight)) + kOptionsPaddingTop;
  const int documents = std::max(FLayoutDocuments->height(), kMinimumDocumentsHeight);
  FLayoutFormatOptions->setFixedHeight(options);
  // With a list 300 high and options of 130 this is 110 + 300 + 52 + 130 = 592; a menu bar of 24
  // makes the window 616, and its minimum 380 + 130 + 24 = 534.
  const int client = kFormatMenuHeight + documents + kStartExportHeight + options;
  // A native menu bar lies outside the window and takes no height from it.
  const int menu = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  // Set before the resize, as the larger minimum of a taller frame would otherwise keep the window
  // from shrinking.
  setMinimumHeight(kMinimumHeightBesideOptions + options + menu);
  resize(width(), client + menu);
  // The caption is left alone while it offers to cancel.
  if (FButtonStartExport->text() != Translated(u"Abbruch")) FButtonStartExport->setText(Translated(u"Exportieren"));
}

void TFormMain::DocumentsChecked(int32_t ACount) {
  // During an export the button must stay enabled for cancelling, so the count is ignored;
  // ExportFinished works the state out again from the list.
  if (!FFrameExport || !FFrameExport->GetIsRunning()) FButtonStartExport->setEnabled(ACount > 0);
}

void TFormMain::DocumentSelectionChanged() {
  // CreateMenus makes the three entries together, so the first stands for all of them.
  if (!FMenFileDelete) return;
  const bool selected = !FFrameDocuments->GetDocumentGrid().GetSelectedFile().empty();
  FMenFileDelete->setEnabled(selected);
  FMenFilePreview->setEnabled(selected);
  FMenFileProperties->setEnabled(selected);
}

void TFormMain::ShowDocumentProperties(const UnicodeString& AFileName) {
  std::error_code error;
  if (AFileName.empty() || !fs::exists(fs::path(StringToUTF8(AFileName)), error)) return;
  // Access has to last as long as the modal dialog, so it ends only after exec() returns.
  SecurityBookmark().BeginAccess(AFileName, true);
  TFormDocProperties properties(this);
  properties.FFileName = AFileName;
  TFormHelper::UpdateFormPosition(properties, *this);
  properties.exec();
  SecurityBookmark().EndAccess(AFileName);
}

void TFormMain::ShowPreferences() {
  TFormPreferences preferences(FConfig, this);
  TFormHelper::UpdateFormPosition(preferences, *this);
  // The format frames keep their values in controls, so after a reset they have to be loaded
  // again.
  preferences.FOnReset = [this] { FFrameFormatOptions->ReloadFormatOptions(); };
  preferences.exec();
}

void TFormMain::ShowOutputFolder() {
  // Choosing a folder ends the call; it is shown the next time the entry is used.
  if (!HasValidExportDirecory()) {
    SelectOutputDirectory();
    return;
  }
  const UnicodeString folder = WithoutDelimiter(FConfig.GetExportOptions().GetOutputDir());
  SecurityBookmark().BeginAccess(folder, false);
  std::error_code ignored;
  // Beside the sources the folder has not been examined and may not exist yet. A failure to create
  // it is ignored.
  fs::create_directories(fs::path(StringToUTF8(folder)), ignored);
  SystemPlatform().OpenURI(folder);
  SecurityBookmark().EndAccess(folder);
}

bool TFormMain::OpenFileEvent(const UnicodeString& AFileName) {
  FFrameDocuments->GetDocumentGrid().Add(AFileName);
  // Reports the file as handled, whatever became of it in the list.
  return true;
}

void TFormMain::PasteFilesFromClipboard() {
  try {
    FFrameDocuments->GetDocumentGrid().Add(ClipboardFiles());
  } catch (const std::exception&) {
    // A clipboard that cannot be read adds nothing.
  }
}

void TFormMain::ShowAbout() {
  TFormInfo info(this);
  TFormHelper::UpdateFormPosition(info, *this);
  info.exec();
}

// The constructor takes left, top and height back from here, while its width limits come from the
// format bar.
void TFormMain::StorePlacement() {
  TPlacement& placement = FConfig.GetPlacement();
  placement.SetLeft(x());
  placement.SetTop(y());
  placement.SetWidth(width());
  placement.SetHeight(height());
  TFormHelper::SaveFormPosition(*this);
}

// Lets no exception out, which the destructor relies on.
void TFormMain::SaveDocumentList() {
  try {
    FFrameDocuments->SaveToFile(DocumentListFileName());
  } catch (const std::exception&) {
    // The list is offered again next time only when it could be kept.
  }
}

// A running export is cancelled first; a settings file that cannot be written is reported once.
void TFormMain::Quit() {
  // close() below leads through closeEvent back into this method; the flag ends that second call
  // at once.
  if (FQuitting) return;
  FQuitting = true;
  if (FFrameExport) FFrameExport->CancelAndWait();
  // The checker's callback uses this window and its configuration, so it is dropped before these
  // are stored.
  FUpdateChecker.reset();
  FFrameFormatOptions->Finalize();
  // Writes into FConfig and so has to precede Save().
  StorePlacement();
  try {
    FConfig.Save();
  } catch (const std::exception& error) {
    THelper::ShowException(error);
  }
  SaveDocumentList();
  SecurityBookmark().SaveBookmarks();
  // Set even when saving failed, so the destructor does not try again.
  FSaved = true;
  close();
  QApplication::quit();
}

// Closing the window quits the program, just as the menu entry does.
void TFormMain::closeEvent(QCloseEvent* AEvent) {
  Quit();
  AEvent->accept();
}

}  // namespace vl
