#pragma once
// The export panel: runs the export job on a thread of its own, shows its status texts, progress and
// current file, keeps the export log "Vellicor.log", and asks the job's questions on the main thread
// while the job waits for the answer.
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "export/pipeline/Vellicor.ExportProducer.h"

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QTimer;

namespace vl {

class TFrameExport : public QWidget {
 public:
  explicit TFrameExport(QWidget* AParent = nullptr);
  // A running export is cancelled first, its questions answered with their cancel defaults unseen.
  ~TFrameExport() override;

  TExportProducer& GetExportProducer() { return *FExportProducer; }
  // The current-file label and the log for a new export; the previous export's log is deleted.
  void BeforeExport();
  // Fades the panel in; the export thread starts when the fade-in ends.
  void StartExport();
  // Asks a running export to stop.
  void CancelExport();
  // Cancels a running export and waits for its end, answering its questions with their cancel
  // defaults without showing them.
  void CancelAndWait();
  // Saves the log.
  void AfterExport() { SaveLog(); }
  bool GetIsRunning() const { return FRunning; }
  bool GetFailed() const { return FFailed; }
  const UnicodeString& GetErrorMsg() const { return FErrorMsg; }
  const UnicodeString& GetLogFileName() const { return FLogFileName; }
  std::vector<UnicodeString> GetLogMessages();

  // The file name as the current-file label shows it: without its extension (unless the name holds
  // characters above U+0080), shortened to its first 35 characters, "..." and its last 16 when it
  // does not fit, in single quotes.
  static UnicodeString DisplayedFilename(const UnicodeString& AFileName, const std::function<bool(const UnicodeString&)>& AFits);
  // Fades take no time; for tests.
  static void SetAnimationsEnabled(bool AValue);

  QLabel& GetLabelStatusDetail() { return *FLabelStatusDetail; }
  QLabel& GetLabelStatusTotal() { return *FLabelStatusTotal; }
  QLabel& GetLabelCurFilename() { return *FLabelCurFilename; }
  QProgressBar& GetProgressBarDetail() { return *FProgressBarDetail; }
  QProgressBar& GetProgressBarTotal() { return *FProgressBarTotal; }

  // Called when the fade-out after an export has ended.
  std::function<void()> FOnFinished;
  // Fills a new device; false ends the export.
  std::function<bool(TCustomOutputDevice& ADevice)> FOnSetDeviceOptions;
  // The scanned-page questions (document, page number, answer in and out); false cancels the export.
  std::function<bool(const UnicodeString& AFileName, int32_t APageNumber, bool& AUseOCR)> FOnAskOCRPage;
  std::function<bool(const UnicodeString& AFileName, int32_t APageNumber, TDxfImageOutput& AOutput)>
      FOnAskVectorizePage;

 private:
  // What the export thread reports and the 200 ms timer shows, under FLock.
  struct TThreadState {
    UnicodeString StatusDetail;
    int32_t ProgressDetail = 0;
    int32_t ProgressDetailMax = 100;
    UnicodeString StatusTotal;
    int32_t ProgressTotal = 0;
    int32_t ProgressTotalMax = 100;
    UnicodeString Filename;
    UnicodeString CurrentFilename;
  };

  void BindProducer();
  void StartThread();
  void ExportThreadTerminated();
  void UpdateProgressControls();
  void SetFilename(const UnicodeString& AFileName);
  void SetControlsVisible(bool AVisible);

  void StatusDetail(const UnicodeString& AMsg);
  void StatusTotal(const UnicodeString& AMsg);
  void ForcedStatus(const UnicodeString& AMsg, bool ADetail);
  void AddLogLine(const UnicodeString& AText);
  void SaveLog();

  // Runs the question's body on the main thread while the export thread waits; false, without
  // running it, when no export runs or the frame is closing.
  bool Synchronize(const std::function<void()>& ABody);
  void ErrorEvent(const UnicodeString& AMsg);
  void DeviceWarningsEvent(const TStringVector& AMessages);
  bool FileAskOverwriteEvent(const UnicodeString& AFileName);
  void NeedPasswordEvent(const UnicodeString& AFileName, UnicodeString& APassword, bool& AAddPasswd);
  bool SetDeviceOptionsEvent(TCustomOutputDevice& ADevice);
  // True when the question was answered; unseen questions cancel.
  template <class TAnswer, class THandler>
  bool AskScannedPage(const THandler& AHandler, const UnicodeString& AFileName, int32_t APageNumber, TAnswer& AAnswer);

  std::unique_ptr<TExportProducer> FExportProducer;
  std::thread FExportThread;
  std::atomic<bool> FRunning{false};
  std::atomic<bool> FClosing{false};
  std::atomic<bool> FThreadFailed{false};
  UnicodeString FThreadErrorMsg;
  std::mutex FLock;
  TThreadState FState;
  std::vector<UnicodeString> FLogMessages;
  int64_t FLogStampSecond = -1;
  UnicodeString FLogStamp;
  UnicodeString FLastDetail;
  UnicodeString FLastTotal;
  UnicodeString FLogFileName;
  std::atomic<bool> FFailed{false};
  UnicodeString FErrorMsg;

  QTimer* FProgressTimer;
  QWidget* FPanelExport;
  QLabel* FLabelFile;
  QLabel* FLabelCurFilename;
  QLabel* FLabelStatusDetail;
  QProgressBar* FProgressBarDetail;
  QLabel* FLabelStatusTotal;
  QProgressBar* FProgressBarTotal;
  QPropertyAnimation* FFadeIn;
  QPropertyAnimation* FFadeOut;
};

}  // namespace vl
