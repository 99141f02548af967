#pragma once
// The export job's events on the terminal: errors, warnings, status and progress, a line naming what
// each document wrote, the overwrite question, the password of encrypted documents, and Ctrl-C,
// SIGTERM and SIGHUP.
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "platform/EndSignals.h"

namespace vl {

class TTerminalSession {
 public:
  TTerminalSession(const TCommandLine& ALine, TExportProducer& AProducer);
  ~TTerminalSession();
  TTerminalSession(const TTerminalSession&) = delete;
  TTerminalSession& operator=(const TTerminalSession&) = delete;

  // False with a message when a password file cannot be read.
  bool LoadPasswordFile(std::string& AError);
  bool Interrupted() const { return FSignal != 0; }
  // The exit status of a job ended by a signal: 128 plus its number (130 for Ctrl-C, 143 for SIGTERM,
  // 129 for SIGHUP).
  int InterruptedStatus() const { return 128 + FSignal; }
  // A line of a warning, unless --quiet.
  void Warn(const std::string& AText);
  // Ends the last document's lines and clears the progress line.
  void Finish();

 private:
  void ConnectEvents();
  void WatchInterrupts();
  void PrintLine(const std::string& AText);
  void ClearProgress();
  // Redraws the progress line, at most a few times a second unless forced.
  void DrawProgress(bool AForce = false);
  // The lines that close a document: what it wrote, and the hints its messages call for.
  void FinishDocument();
  void NoteScannedPage(int32_t APage);
  bool AnswerPassword(const UnicodeString& AFileName, UnicodeString& APassword, bool& ACancel);
  bool AnswerCertificate(bool& ACertFound);
  void AnswerCertificatePassword(UnicodeString& APassword, bool& ACancel);
  bool AskOverwrite(const UnicodeString& AFileName);

  const TCommandLine& FLine;
  TExportProducer& FProducer;
  bool FProgressLine = false;
  bool FStdinTerminal = false;
  std::atomic<int> FSignal{0};  // the first of the signals received
  TEndSignalPipe FSignals;
  std::thread FWatcher;

  std::string FPassword;  // from the password file; never printed
  bool FHasPasswordFile = false;
  std::string FCertificatePassword;  // from the certificate's password file; never printed
  bool FHasCertificatePasswordFile = false;
  enum class TCertificateState { csNotLoaded, csLoaded, csFailed } FCertificateState = TCertificateState::csNotLoaded;
  struct TPasswordState {
    bool FileTried = false;
    int Prompts = 0;
  };
  std::map<UnicodeString, TPasswordState> FPasswordStates;  // of the current document

  int FDocument = 0;
  std::string FDocumentPath, FDocumentName;
  int FPage = 0, FPages = 0, FPercent = 0;
  int FShownPercent = 0;  // of the whole document; it never runs back
  int FLastPagePos = 0, FLastPageMax = 0;
  size_t FDrawnWidth = 0;
  std::chrono::steady_clock::time_point FLastDrawn;
  int32_t FReportedFiles = 0;         // of the job's exported files, those named already
  std::vector<int32_t> FScannedPages;  // of the current document, left unrecognised
  bool FPasswordMissing = false;      // the current document asked for a password nobody gave
};

}  // namespace vl
