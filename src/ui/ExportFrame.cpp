/*
 * Runs an export on a worker thread and shows its progress in a panel that slides open and shut.
 * StartExport starts the fade-in, whose end starts the thread; when the thread is done,
 * ExportThreadTerminated runs on the GUI thread, joins it and starts the fade-out, whose end calls
 * FOnFinished. The producer's progress and status callbacks store their values under FLock, and a
 * timer copies them to the controls. Questions and messages go through Synchronize, which holds
 * the worker until the GUI thread has answered. FRunning spans the time from StartExport to the
 * join, and FClosing suppresses dialogs while the frame shuts down.
 */
#include "ExportFrame.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "FormHelper.h"
#include "MessageDialogs.h"
#include "PasswordDialog.h"
#include "platform/KV_ReplacingFile.h"
#include "platform/SecurityBookmark.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

constexpr int kPanelWidth = 428;
constexpr int kPanelHeight = 202;
constexpr int kFadeDelayMs = 500;
constexpr int kFadeDurationMs = 300;
constexpr int kProgressIntervalMs = 200;
constexpr size_t kShownHead = 35;
constexpr size_t kShownTail = 16;

// Shared by all frames and read when a fade begins, so a change takes effect with the next fade.
bool AnimationsEnabled = true;

// The size test keeps the root: "/out//" becomes "/out", but "/" stays "/".
UnicodeString WithoutDelimiter(UnicodeString APath) {
  while (APath.size() > 1 && APath.back() == u'/') APath.pop_back();
  return APath;
}

UnicodeString NameOf(const UnicodeString& AFileName) {
  const size_t slash = AFileName.rfind(u'/');
  return slash == UnicodeString::npos ? AFileName : AFileName.substr(slash + 1);
}

// Every occurrence of the extension's text removed.
UnicodeString WithoutExtension(UnicodeString AName) {
  const size_t dot = AName.rfind(u'.');
  if (dot == UnicodeString::npos) return AName;
  const UnicodeString extension = AName.substr(dot);
  // Searching again from the cut finds repeated extensions too: "x.pdf.copy.pdf" becomes "x.copy".
  for (size_t at = AName.find(extension); at != UnicodeString::npos; at = AName.find(extension, at))
    AName.erase(at, extension.size());
  return AName;
}

bool HasNonAscii(const UnicodeString& AText) {
  for (char16_t c : AText)
    if (c > 0x80) return true;
  return false;
}

// Labels and bars start hidden; SetControlsVisible shows and hides them together.
QLabel* PanelLabel(QWidget* AParent, int AX, int AY, int AWidth) {
  auto* label = new QLabel(AParent);
  QFont font = label->font();
  font.setPixelSize(13);
  label->setFont(font);
  label->setGeometry(AX, AY, AWidth, 19);
  label->setVisible(false);
  return label;
}

QProgressBar* PanelBar(QWidget* AParent, int AY) {
  auto* bar = new QProgressBar(AParent);
  bar->setGeometry(16, AY, 396, 20);
  bar->setTextVisible(false);
  bar->setVisible(false);
  return bar;
}

// The panel sits outside any layout: it takes the animated height itself.
QPropertyAnimation* HeightAnimation(QWidget* ATarget, int AFrom, int ATo) {
  auto* animation = new QPropertyAnimation(ATarget, "maximumHeight", ATarget);
  animation->setStartValue(AFrom);
  animation->setEndValue(ATo);
  QObject::connect(animation, &QPropertyAnimation::valueChanged, ATarget,
                   [ATarget](const QVariant& AHeight) { ATarget->resize(ATarget->width(), AHeight.toInt()); });
  // This handler is connected before those of the constructor, and Qt calls them in that order, so
  // the final height is set before StartThread or FOnFinished runs.
  QObject::connect(animation, &QPropertyAnimation::finished, ATarget,
                   [ATarget, ATo] { ATarget->resize(ATarget->width(), ATo); });
  return animation;
}

// Starts the animation after the fade delay; without animations it ends at once.
void RunFade(QPropertyAnimation* AAnimation) {
  if (!AnimationsEnabled) {
    // With no duration the finished handlers run within start(), so the thread may already be
    // running when StartExport returns.
    AAnimation->setDuration(0);
    AAnimation->start();
    return;
  }
  AAnimation->setDuration(kFadeDurationMs);
  // The animation is the timer's context object: if it is deleted during the delay, the call is
  // dropped.
  QTimer::singleShot(kFadeDelayMs, AAnimation, [AAnimation] { AAnimation->start(); });
}

}  // namespace

TFrameExport::TFrameExport(QWidget* AParent)
    : QWidget(AParent), FExportProducer(std::make_unique<TExportProducer>()), FProgressTimer(new QTimer(this)) {
  FPanelExport = new QWidget(this);
  FPanelExport->setObjectName(QStringLiteral("PanelExport"));
  FPanelExport->setAutoFillBackground(true);
  FPanelExport->setGeometry(0, 0, kPanelWidth, kPanelHeight);
  FLabelFile = PanelLabel(FPanelExport, 16, 16, 400);
  FLabelFile->setText(ToQString(TranslateText(u"PDF Dokument:")));
  FLabelCurFilename = PanelLabel(FPanelExport, 16, 40, 400);
  FLabelStatusDetail = PanelLabel(FPanelExport, 16, 72, 396);
  FProgressBarDetail = PanelBar(FPanelExport, 96);
  FLabelStatusTotal = PanelLabel(FPanelExport, 16, 128, 396);
  FProgressBarTotal = PanelBar(FPanelExport, 152);
  setFixedWidth(kPanelWidth);
  setMinimumHeight(0);
  // Keeps the frame collapsed until the fade-in raises the maximum height.
  setMaximumHeight(1);
  FFadeIn = HeightAnimation(this, 0, kPanelHeight);
  FFadeOut = HeightAnimation(this, kPanelHeight, 0);
  // The end of each fade drives the next step: the first starts the worker, the second tells the
  // owner that all is over.
  connect(FFadeIn, &QPropertyAnimation::finished, this, [this] { StartThread(); });
  connect(FFadeOut, &QPropertyAnimation::finished, this, [this] {
    if (FOnFinished) FOnFinished();
  });
  FProgressTimer->setInterval(kProgressIntervalMs);
  connect(FProgressTimer, &QTimer::timeout, this, [this] { UpdateProgressControls(); });
  TFormHelper::SetOSSystemFonts(*this);
  BindProducer();
}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// process, so the destructor has to wait for it.
TFrameExport::~TFrameExport() { CancelAndWait(); }

void TFrameExport::SetAnimationsEnabled(bool AValue) { AnimationsEnabled = AValue; }

// The callbacks are invoked while Execute runs on the worker, so they may not touch a widget
// directly: they store values under FLock or go through Synchronize.
void TFrameExport::BindProducer() {
  TExportProducer& producer = *FExportProducer;
  producer.SetOptions({});
  producer.OnStatusDetail = [this](TObject*, const UnicodeString& AMsg) { StatusDetail(AMsg); };
  producer.OnStatusTotal = [this](TObject*, const UnicodeString& AMsg) { StatusTotal(AMsg); };
  producer.OnForcedStatusDetail = [this](TObject*, const UnicodeString& AMsg) { ForcedStatus(AMsg, true); };
  producer.OnForcedStatusTotal = [this](TObject*, const UnicodeString& AMsg) { ForcedStatus(AMsg, false); };
  // Only stores the numbers. However often the producer reports, the bars change at the timer's
  // pace of 200 ms.
  producer.OnProgressDetail = [this](TObject*, int32_t APosition, int32_t AMax) {
    std::lock_guard<std::mutex> lock(FLock);
    FState.ProgressDetail = APosition;
    FState.ProgressDetailMax = AMax;
  };
  producer.OnProgressTotal = [this](TObject*, int32_t APosition, int32_t AMax) {
    std::lock_guard<std::mutex> lock(FLock);
    FState.ProgressTotal = APosition;
    FState.ProgressTotalMax = AMax;
  };
  producer.OnNextFile = [this](TObject*, const UnicodeString& AFileName) {
    std::lock_guard<std::mutex> lock(FLock);
    FState.Filename = AFileName;
  };
  producer.OnError = [this](TObject*, const UnicodeString& AMsg) { ErrorEvent(AMsg); };
  producer.OnDeviceWarnings = [this](TObject*, const TStringVector& AMessages) { DeviceWarningsEvent(AMessages); };
  producer.OnFileAskOverwrite = [this](TObject*, const UnicodeString& AFileName) {
    return FileAskOverwriteEvent(AFileName);
  };
  producer.OnNeedPassword = [this](TObject*, const UnicodeString& AFileName, UnicodeString& APassword,
                                   bool& AAddPasswd) {
    NeedPasswordEvent(AFileName, APassword, AAddPasswd);
    // The result is true in either case; whether a password was confirmed is told through
    // AAddPasswd.
    return true;
  };
  // Documents encrypted for certificate holders are not opened.
  producer.OnNeedCertificate = [](TObject*, const UnicodeString&, IPkiInterface*, const TRawByteStringList&, bool&) {
    return false;
  };
  // Here and for vectorizing, a question that gets no answer aborts; without a handler the job
  // goes on with its own value.
  producer.OnAskOCRPage = [this](TObject*, const UnicodeString& AFileName, int32_t APage, bool& AUseOCR,
                                 bool& AAborted) { AAborted = !AskScannedPage(FOnAskOCRPage, AFileName, APage, AUseOCR); };
  producer.OnAskVectorizePage = [this](TObject*, const UnicodeString& AFileName, int32_t APage,
                                       TDxfImageOutput& AOutput, bool& AAborted) {
    AAborted = !AskScannedPage(FOnAskVectorizePage, AFileName, APage, AOutput);
  };
  producer.OnSetDeviceOptions = [this](TObject*, TCustomOutputDevice& ADevice) {
    return SetDeviceOptionsEvent(ADevice);
  };
}

// The old log is deleted under the name from the previous run, so this must come before
// FLogFileName is built anew. A file that is not there is no error.
void TFrameExport::BeforeExport() {
  FLabelCurFilename->setText(QStringLiteral("--"));
  if (!FLogFileName.empty()) {
    std::error_code ignored;
    fs::remove(fs::path(StringToUTF8(FLogFileName)), ignored);
  }
  {
    std::lock_guard<std::mutex> lock(FLock);
    FLogMessages.clear();
  }
  const UnicodeString folder = FExportProducer->GetOutputDirectory();
  // Adds a slash only where one is needed: "/out" and "/out/" both give "/out/Vellicor.log", and
  // an empty folder gives the bare name.
  FLogFileName = folder + (folder.empty() || folder.back() == u'/' ? u"" : u"/") + u"Vellicor.log";
}

void TFrameExport::StartExport() {
  // Set before the fade, because StartThread refuses to run without it and CancelAndWait uses it
  // to notice an export that is still fading in.
  FRunning = true;
  RunFade(FFadeIn);
}

// Runs at the end of the fade-in. The joinable test matters as well: assigning to a std::thread
// that is still joinable would end the process. Everything left from the last run is reset before
// the new thread can write to it.
void TFrameExport::StartThread() {
  // Cancelled before the fade-in ended: no thread starts.
  if (!FRunning || FExportThread.joinable()) return;
  SetControlsVisible(true);
  FFailed = false;
  FErrorMsg.clear();
  {
    std::lock_guard<std::mutex> lock(FLock);
    FLastDetail.clear();
    FLastTotal.clear();
    FLogMessages.clear();
    FState = TThreadState();
  }
  // These two need no lock: the worker writes them, and the GUI thread reads them only after the
  // join.
  FThreadFailed = false;
  FThreadErrorMsg.clear();
  FProgressTimer->start();
  FExportThread = std::thread([this] {
    try {
      // An exception leaving the thread function would end the process, so a std::exception is
      // kept as text for the GUI thread.
      FExportProducer->Execute();
    } catch (const std::exception& error) {
      FThreadFailed = true;
      FThreadErrorMsg = ExceptionMessage(error);
    }
    // The worker's last act. The call has to be queued, since a thread cannot join itself.
    QMetaObject::invokeMethod(this, [this] { ExportThreadTerminated(); }, Qt::QueuedConnection);
  });
}

void TFrameExport::ExportThreadTerminated() {
  // The worker has already posted this call, so the join waits only for its last few instructions.
  if (FExportThread.joinable()) FExportThread.join();
  if (FThreadFailed) {
    FFailed = true;
    FErrorMsg = FThreadErrorMsg;
  }
  FRunning = false;
  FProgressTimer->stop();
  // The timer has stopped, so this takes over what the worker stored after the last tick.
  UpdateProgressControls();
  FLabelStatusTotal->clear();
  FLabelStatusDetail->clear();
  FLabelCurFilename->clear();
  SetControlsVisible(false);
  // While closing there is no fade-out, and so no FOnFinished call from its end.
  if (!FClosing) RunFade(FFadeOut);
}

// Only passes the request on and returns at once; the end of the thread is reported later through
// ExportThreadTerminated.
void TFrameExport::CancelExport() {
  if (FExportThread.joinable()) FExportProducer->CancelExport();
}

// Returns once no export is running. FClosing is set first, so that a Synchronize body not yet
// started is skipped instead of opening a dialog.
void TFrameExport::CancelAndWait() {
  if (!FRunning) return;
  FClosing = true;
  if (!FExportThread.joinable()) {
    // The fade-in has not ended yet: the thread never starts.
    FFadeIn->stop();
    FRunning = false;
    FClosing = false;
    return;
  }
  CancelExport();
  // A plain join here would deadlock: the worker may be waiting in Synchronize for this thread,
  // and ExportThreadTerminated arrives as a queued event. The local loop keeps handling events
  // until a poll, every 10 ms, finds FRunning cleared.
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
    if (!FRunning) loop.quit();
  });
  poll.start(10);
  loop.exec();
  FClosing = false;
}

// Returns a copy, because the worker may go on appending.
std::vector<UnicodeString> TFrameExport::GetLogMessages() {
  std::lock_guard<std::mutex> lock(FLock);
  return FLogMessages;
}

void TFrameExport::SetControlsVisible(bool AVisible) {
  for (QWidget* control : {static_cast<QWidget*>(FProgressBarDetail), static_cast<QWidget*>(FProgressBarTotal),
                           static_cast<QWidget*>(FLabelStatusTotal), static_cast<QWidget*>(FLabelFile),
                           static_cast<QWidget*>(FLabelCurFilename), static_cast<QWidget*>(FLabelStatusDetail)})
    control->setVisible(AVisible);
}

// A consistent copy under the lock; the controls are changed outside it.
void TFrameExport::UpdateProgressControls() {
  TThreadState state;
  bool changed_file = false;
  {
    std::lock_guard<std::mutex> lock(FLock);
    // CurrentFilename is the name last shown; the label is measured and set again only when the
    // name has changed.
    changed_file = FState.Filename != FState.CurrentFilename;
    FState.CurrentFilename = FState.Filename;
    state = FState;
  }
  FLabelStatusDetail->setText(ToQString(state.StatusDetail));
  FLabelStatusTotal->setText(ToQString(state.StatusTotal));
  // The maximum goes first, because a progress bar ignores a value beyond its current range.
  FProgressBarTotal->setMaximum(state.ProgressTotalMax);
  FProgressBarTotal->setValue(state.ProgressTotal);
  FProgressBarDetail->setMaximum(state.ProgressDetailMax);
  FProgressBarDetail->setValue(state.ProgressDetail);
  if (changed_file) SetFilename(state.Filename);
}

// A name with characters outside ASCII keeps its extension. If the text does not fit, its middle
// is dropped: of 60 characters the first 35 and the last 16 remain, 54 with the dots. AFits
// supplies the measuring, so the rule itself needs no widget.
UnicodeString TFrameExport::DisplayedFilename(const UnicodeString& AFileName,
                                              const std::function<bool(const UnicodeString&)>& AFits) {
  const UnicodeString name = NameOf(AFileName);
  UnicodeString shown = HasNonAscii(name) ? name : WithoutExtension(name);
  if (!AFits(shown) && shown.size() > kShownHead + kShownTail)
    shown = shown.substr(0, kShownHead) + u"..." + shown.substr(shown.size() - kShownTail);
  return u"'" + shown + u"'";
}

void TFrameExport::SetFilename(const UnicodeString& AFileName) {
  const QFontMetrics metrics(FLabelCurFilename->font());
  const int width = FLabelCurFilename->width();
  FLabelCurFilename->setText(ToQString(DisplayedFilename(AFileName, [&metrics, width](const UnicodeString& AText) {
    return metrics.horizontalAdvance(ToQString(AText)) <= width;
  })));
}

// The time text is made once a second: a job logs thousands of lines, and each local time and
// locale text costs more than the line.
void TFrameExport::AddLogLine(const UnicodeString& AText) {
  const qint64 second = QDateTime::currentSecsSinceEpoch();
  // Takes FLock itself, and std::mutex is not recursive: callers must have released it, which is
  // why StatusDetail and StatusTotal close their block first.
  std::lock_guard<std::mutex> lock(FLock);
  if (second != FLogStampSecond) {
    const QLocale locale;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
    FLogStamp = FromQString(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                            locale.toString(now.time(), QLocale::LongFormat)) +
                u": ";
    FLogStampSecond = second;
  }
  FLogMessages.push_back(FLogStamp + AText);
}

// The job's texts arrive translated.
void TFrameExport::StatusDetail(const UnicodeString& AMsg) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    // A text repeated in direct succession is ignored. A blank one is remembered but neither shown
    // nor logged, so "A", blank, "A" logs A twice while the label keeps A throughout.
    if (AMsg == FLastDetail) return;
    FLastDetail = AMsg;
    if (Trim(AMsg).empty()) return;
    FState.StatusDetail = AMsg;
  }
  AddLogLine(AMsg);
}

void TFrameExport::StatusTotal(const UnicodeString& AMsg) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (AMsg == FLastTotal) return;
    FLastTotal = AMsg;
    // Unlike the detail text, a blank total text is stored and so clears the label; it is only
    // kept out of the log.
    FState.StatusTotal = AMsg;
    if (Trim(AMsg).empty()) return;
  }
  AddLogLine(AMsg);
}

// Refreshes the controls at once instead of at the next timer tick. From the worker it returns
// only after the refresh, or without one while closing.
void TFrameExport::ForcedStatus(const UnicodeString& AMsg, bool ADetail) {
  if (ADetail)
    StatusDetail(AMsg);
  else
    StatusTotal(AMsg);
  if (QThread::currentThread() == thread())
    UpdateProgressControls();
  else
    Synchronize([this] { UpdateProgressControls(); });
}

void TFrameExport::SaveLog() {
  const std::vector<UnicodeString> lines = GetLogMessages();
  if (FLogFileName.empty() || lines.empty()) return;
  // Works on a copy of the lines, so FLock is not held while the file is written.
  const UnicodeString folder = WithoutDelimiter(FExportProducer->GetOutputDirectory());
  SecurityBookmark().BeginAccess(folder, false);
  try {
    // The UTF-8 byte order mark lets editors recognise the encoding.
    std::string bytes = "\xEF\xBB\xBF";
    for (const UnicodeString& line : lines) bytes += StringToUTF8(line) + "\n";
    TReplacingFile file(FLogFileName);
    file.Stream().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Comes last, after the whole text has been written.
    file.Commit();
  } catch (const std::exception&) {
    // The log is a courtesy: the export's result does not depend on it.
  }
  // Stands after the handler, so the access is also ended when writing failed.
  SecurityBookmark().EndAccess(folder);
}

// Runs ABody on the GUI thread and returns true only if it ran; callers preset the answer that
// holds when it did not. Never call it with FLock held: bodies such as UpdateProgressControls take
// that lock on the GUI thread, and both threads would wait forever.
bool TFrameExport::Synchronize(const std::function<void()>& ABody) {
  if (!FRunning || FClosing) return false;
  // A blocking queued call to one's own thread would deadlock, so the body is called directly.
  if (QThread::currentThread() == thread()) {
    ABody();
    return true;
  }
  bool ran = false;
  QMetaObject::invokeMethod(
      this,
      [this, &ABody, &ran] {
        // Closing may have begun while the call was waiting in the queue, hence the second test.
        if (FClosing) return;
        ABody();
        // Capturing locals by reference works because the worker stays blocked until the body is
        // done.
        ran = true;
      },
      Qt::BlockingQueuedConnection);
  return ran;
}

void TFrameExport::ErrorEvent(const UnicodeString& AMsg) {
  // Set outside the body, so the failure is recorded even when closing suppresses the message.
  FFailed = true;
  Synchronize([this, &AMsg] {
    AddLogLine(AMsg);
    // The log is saved before the message opens, so it can be read while the dialog is still
    // showing.
    SaveLog();
    MessageDlg(AMsg, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  });
}

// The text is put together on the calling thread; only the message box needs the GUI thread.
void TFrameExport::DeviceWarningsEvent(const TStringVector& AMessages) {
  UnicodeString lines;
  for (const UnicodeString& line : AMessages) lines += u" - " + line + u"\r\n";
  const UnicodeString text = TranslateText(u"Ausgabewarnungen:") + u"\r\n\r\n" + Trim(lines);
  Synchronize([&text] { MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}); });
}

// The job replaces the file itself, once the new one is complete.
bool TFrameExport::FileAskOverwriteEvent(const UnicodeString& AFileName) {
  // No is the answer if the question cannot be asked, so closing never leads to a replaced file.
  bool replace = false;
  Synchronize([this, &AFileName, &replace] {
    const UnicodeString name = NameOf(AFileName);
    const UnicodeString question =
        TranslateText(u"Datei ersetzen") + u"\r\n\r\n" + TranslateFormat(u"Ausgabedatei: '%s'", {name}) + u"\r\n" +
        TranslateText(u"Es befindet sich bereits eine Datei dieses Namens im Ausgabeverzeichnis. Datei überschreiben?");
    replace = MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
    if (replace) StatusDetail(TranslateFormat(u"Datei %s überschreiben...", {name}));
  });
  return replace;
}

// The dialog fills a separate variable, so APassword changes only on confirmation. AAddPasswd
// becomes true when the dialog was cancelled or could not be shown.
void TFrameExport::NeedPasswordEvent(const UnicodeString& AFileName, UnicodeString& APassword, bool& AAddPasswd) {
  UnicodeString typed;
  bool confirmed = false;
  Synchronize([this, &AFileName, &typed, &confirmed] { confirmed = PasswordDialog(window(), AFileName, typed); });
  if (confirmed) APassword = typed;
  AAddPasswd = !confirmed;
}

template <class TAnswer, class THandler>
bool TFrameExport::AskScannedPage(const THandler& AHandler, const UnicodeString& AFileName, int32_t APageNumber,
                                  TAnswer& AAnswer) {
  // Without a handler the question counts as answered and AAnswer keeps the caller's value. With
  // one, false means that it declined or that closing prevented the call.
  if (!AHandler) return true;
  bool answered = false;
  Synchronize([&] { answered = AHandler(AFileName, APageNumber, AAnswer); });
  return answered;
}

// The handler works on ADevice from the GUI thread while the worker waits. The result is false
// without a handler or while closing.
bool TFrameExport::SetDeviceOptionsEvent(TCustomOutputDevice& ADevice) {
  bool result = false;
  Synchronize([this, &ADevice, &result] { result = FOnSetDeviceOptions && FOnSetDeviceOptions(ADevice); });
  return result;
}

}  // namespace vl
