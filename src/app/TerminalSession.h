#pragma once
// The export job's events on the terminal: errors, status and progress, the overwrite question,
// the password of encrypted documents, and Ctrl-C, SIGTERM and SIGHUP.
#include <atomic>
#include <map>
#include <string>
#include <thread>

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
  // Clears the progress line.
  void Finish();

 private:
  void ConnectEvents();
  void WatchInterrupts();
  void PrintLine(const std::string& AText);
  void DrawProgress();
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
  std::string FDocumentName;
  int FPage = 0, FPages = 0, FPercent = 0;
  int FLastPagePos = 0, FLastPageMax = 0;
  size_t FDrawnWidth = 0;
};

}  // namespace vl
