/*
 * Acts as the terminal side of an export: it answers the producer's events by writing to standard
 * error and reading replies from standard input. The constructor connects the events and starts a
 * thread that turns signals into a cancelled export. The password files are loaded before the
 * producer runs, and Finish is called after it. Each new file first closes the report of the one
 * before, then resets the counters kept per document. Other output shares the terminal with a
 * progress line, which is erased before anything else is written.
 */
#include "TerminalSession.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

#include "pdf/security/PkiIntf.h"
#include "platform/KV_Strings.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// A progress line is redrawn at most this often: a terminal fed faster only scrolls bytes by.
constexpr std::chrono::milliseconds kProgressInterval(250);

std::string SessionBaseName(const UnicodeString& AFile) {
  return std::filesystem::path(StringToUTF8(AFile)).filename().string();
}

std::string SessionFullPath(const std::string& AFile) {
  // With an error code absolute() reports failure as an empty path instead of throwing, and the
  // name is then used as given. The normalising works on the text alone: "/a/./b/../c.pdf" becomes
  // "/a/c.pdf".
  std::error_code ignored;
  const std::filesystem::path full = std::filesystem::absolute(AFile, ignored).lexically_normal();
  return full.empty() ? AFile : full.string();
}

// A line from the terminal with echo off; false at the end of input.
bool SessionReadHidden(std::string& ALine) {
  termios saved{};
  // Fails when standard input is a pipe or a file; the line is then read without touching any
  // terminal settings.
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    // Echo is cleared in a copy, so the saved settings can be put back unchanged. TCSAFLUSH also
    // drops what was typed before the prompt, which would otherwise become part of the password.
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  ALine.clear();
  // Tells an empty line from the end of input: Enter alone returns true with an empty text, while
  // an end or a read error before the first byte returns false.
  bool got = false;
  // Reading single bytes without stdio leaves nothing in a buffer that a later prompt, which reads
  // the same way, would miss.
  for (char c; read(STDIN_FILENO, &c, 1) == 1;) {
    got = true;
    if (c == '\n') break;
    ALine += c;
  }
  // Must be reached on each way out of the loop, or the shell is left without echo. The line break
  // is written by hand because the user's Enter was not shown.
  if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::fputs("\n", stderr);
  return got;
}

// False only when the file cannot be opened; an empty file gives an empty line and true.
bool SessionReadFirstLine(const std::string& AFile, std::string& ALine) {
  std::ifstream in(AFile, std::ios::binary);
  if (!in) return false;
  std::getline(in, ALine);
  // The stream is binary, so a line ending in CR LF would leave the CR at the end of the password.
  if (!ALine.empty() && ALine.back() == '\r') ALine.pop_back();
  return true;
}

// "y" or "yes", or the language's word for yes or its first letter, in either case.
bool SessionIsYes(std::string AAnswer) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 text can have.
  for (char& c : AAnswer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string yes = CommandText("yes");
  return AAnswer == "y" || AAnswer == "yes" || AAnswer == yes || AAnswer == yes.substr(0, 1);
}

}  // namespace

TTerminalSession::TTerminalSession(const TCommandLine& ALine, TExportProducer& AProducer)
    : FLine(ALine), FProducer(AProducer) {
  // Decides whether questions can be asked at all; without a terminal the prompts are skipped.
  FStdinTerminal = isatty(STDIN_FILENO) != 0;
  // The progress line needs a terminal on standard error, and both --quiet and --verbose turn it
  // off.
  FProgressLine = isatty(STDERR_FILENO) != 0 && !ALine.Quiet && !ALine.Verbose;
  if (FSignals.IsOpen()) FWatcher = std::thread([this] { WatchInterrupts(); });
  ConnectEvents();
}

TTerminalSession::~TTerminalSession() {
  // There is no thread when the signal channel did not open. Otherwise it has to be woken and
  // joined, since destroying a joinable std::thread terminates the program.
  if (!FWatcher.joinable()) return;
  FSignals.Wake();
  FWatcher.join();
}

// The signals only wake this thread; cancelling takes locks a handler must not take.
void TTerminalSession::WatchInterrupts() {
  for (;;) {
    char byte = 0;
    const ssize_t got = read(FSignals.ReadEnd(), &byte, 1);
    // A read broken off by a signal is simply repeated. End of file, another error or a zero byte
    // ends the thread.
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || byte == 0) return;
    // Only the first signal cancels the export; a later one replaces the stored number without
    // cancelling again.
    if (FSignal.exchange(byte) == 0) FProducer.CancelExport();
  }
}

// Reads both files up front, so an unreadable one is reported before any document is started.
bool TTerminalSession::LoadPasswordFile(std::string& AError) {
  if (!FLine.PasswordFile.empty()) {
    if (!SessionReadFirstLine(FLine.PasswordFile, FPassword)) {
      AError = CommandFormat("cannot read the password file '%s'", {FLine.PasswordFile});
      return false;
    }
    // Kept apart from the text, because an empty first line is a password too and must not lead to
    // a prompt.
    FHasPasswordFile = true;
  }
  if (!FLine.CertificatePasswordFile.empty()) {
    if (!SessionReadFirstLine(FLine.CertificatePasswordFile, FCertificatePassword)) {
      AError = CommandFormat("cannot read the password file '%s'", {FLine.CertificatePasswordFile});
      return false;
    }
    FHasCertificatePasswordFile = true;
  }
  return true;
}

// The handlers hold a pointer to this session, so the producer must not fire them after the
// session is destroyed.
void TTerminalSession::ConnectEvents() {
  auto status = [this](TObject*, const UnicodeString& AMsg) {
    if (FLine.Verbose) PrintLine(StringToUTF8(AMsg));
  };
  FProducer.OnStatusTotal = status;
  FProducer.OnStatusDetail = [this](TObject*, const UnicodeString& AMsg) {
    if (FLine.Verbose && !AMsg.empty()) PrintLine(StringToUTF8(AMsg));
  };
  FProducer.OnForcedStatusTotal = [this](TObject*, const UnicodeString& AMsg) {
    // A page start is recognised by the beginning of its message, in the current language. This
    // works only while the placeholder stands at the end of the translated pattern.
    if (AMsg.rfind(TranslateFormat(u"Bearbeite Seite %s", {u""}), 0) == 0) {
      // OnProgressTotal merely notes its numbers; they become the page and the page count here.
      FPage = FLastPagePos;
      FPages = FLastPageMax;
      FPercent = 0;
      DrawProgress();
    }
    if (FLine.Verbose) PrintLine(StringToUTF8(AMsg));
  };
  FProducer.OnError = [this](TObject*, const UnicodeString& AMsg) { PrintLine("vellicor: " + StringToUTF8(AMsg)); };
  FProducer.OnDeviceWarnings = [this](TObject*, const TStringVector& AMessages) {
    for (const UnicodeString& message : AMessages) Warn(StringToUTF8(message));
  };
  FProducer.OnDocumentMessages = [this](TObject*, const TStringVector& AMessages) {
    if (FLine.Verbose)
      for (const UnicodeString& message : AMessages) PrintLine("vellicor: " + StringToUTF8(message));
  };
  FProducer.OnNextFile = [this](TObject*, const UnicodeString& AFileName) {
    // Has to come first: it reports with the path, pages and flags of the document before, which
    // the lines below overwrite. Before the first file it does nothing.
    FinishDocument();
    ++FDocument;
    FDocumentPath = StringToUTF8(AFileName);
    FDocumentName = SessionBaseName(AFileName);
    FPasswordStates.clear();  // the limits hold per document of the list
    // FShownPercent never falls within a document, so without this reset the next one would start
    // at the share reached by the last.
    FPage = FPages = FPercent = FShownPercent = 0;
    DrawProgress(true);
  };
  FProducer.OnProgressTotal = [this](TObject*, int32_t APosition, int32_t AMax) {
    FLastPagePos = APosition;
    FLastPageMax = AMax;
  };
  FProducer.OnProgressDetail = [this](TObject*, int32_t APosition, int32_t) {
    // Repeated values need no redraw, and the fall to zero comes with the page message instead.
    if (APosition != FPercent && APosition > 0) {
      FPercent = APosition;
      DrawProgress();
    }
  };
  // Nobody is asked on the command line: the page keeps the flag's answer, and the user learns of it.
  FProducer.OnAskOCRPage = [this](TObject*, const UnicodeString&, int32_t APage, bool& AUseOCR, bool&) {
    if (!AUseOCR) NoteScannedPage(APage);
  };
  FProducer.OnNeedPassword = [this](TObject*, const UnicodeString& AFileName, UnicodeString& APassword,
                                    bool& ACancel) { return AnswerPassword(AFileName, APassword, ACancel); };
  FProducer.OnNeedCertificate = [this](TObject*, const UnicodeString&, IPkiInterface*, const TRawByteStringList&,
                                       bool& ACertFound) { return AnswerCertificate(ACertFound); };
  FProducer.OnFileAskOverwrite = [this](TObject*, const UnicodeString& AFileName) { return AskOverwrite(AFileName); };
}

void TTerminalSession::ClearProgress() {
  // Goes back to the line's start and erases it. The width serves only as a sign that a line is on
  // screen, so redirected output gets no control codes from here.
  if (FDrawnWidth > 0) std::fputs("\r\x1b[K", stderr);
  FDrawnWidth = 0;
}

// Error and status lines never mix with the progress line.
void TTerminalSession::PrintLine(const std::string& AText) {
  ClearProgress();
  std::fputs((AText + "\n").c_str(), stderr);
  // Subject to the redraw interval, so the progress line may stay away until a later call.
  DrawProgress();
}

void TTerminalSession::Warn(const std::string& AText) {
  if (!FLine.Quiet) PrintLine("vellicor: " + AText);
}

// Page 3 of 4 at 50 percent gives (200 + 50) / 4 = 62. Before the first page the sum is negative
// and is clamped to 0. The shown share only rises within a document, even when a later calculation
// gives less.
void TTerminalSession::DrawProgress(bool AForce) {
  if (!FProgressLine || FDocument == 0) return;
  // The share of the document done: the pages before this one and the part of this one.
  if (FPages > 0)
    FShownPercent = std::max(FShownPercent, std::clamp((100 * (FPage - 1) + FPercent) / FPages, 0, 100));
  const auto now = std::chrono::steady_clock::now();
  // The share is updated before this check, so a skipped redraw loses nothing: the next one shows
  // the latest state.
  if (!AForce && now - FLastDrawn < kProgressInterval) return;
  FLastDrawn = now;
  std::string line =
      CommandFormat("document %d of %d: %s", {FDocument, FProducer.GetInputFiles().GetCount(), FDocumentName});
  if (FPages > 0) line += CommandFormat(", page %d of %d", {FPage, FPages});
  line += ", " + std::to_string(FShownPercent) + " %";
  std::fputs(("\r\x1b[K" + line).c_str(), stderr);
  std::fflush(stderr);
  FDrawnWidth = line.size();
}

void TTerminalSession::NoteScannedPage(int32_t APage) { FScannedPages.push_back(APage); }

// Runs once per document, called for the next file or by Finish, and prints what was gathered
// while the document was converted.
void TTerminalSession::FinishDocument() {
  if (FDocument == 0) return;
  // The document's last lines take the place of its progress line; the next document draws its own.
  ClearProgress();
  // PrintLine ends with DrawProgress, which would bring back the finished document's line; with
  // the flag off it returns at once. The old value is restored at the end.
  const bool progress = std::exchange(FProgressLine, false);
  const std::string document = SessionFullPath(FDocumentPath);
  if (FPasswordMissing)
    PrintLine("vellicor: " + CommandFormat("%s is encrypted: --password-file FILE gives its password", {document}));
  if (FScannedPages.size() == 1)
    Warn(CommandFormat("%s: page %d holds only an image; --scanned-page-ocr yes recognises its text",
                       {document, FScannedPages.front()}));
  else if (FScannedPages.size() > 1)
    Warn(CommandFormat("%s: %d pages hold only an image (the first is page %d); --scanned-page-ocr yes recognises "
                       "their text",
                       {document, static_cast<int32_t>(FScannedPages.size()), FScannedPages.front()}));
  FScannedPages.clear();
  FPasswordMissing = false;
  TStringVector written;
  // The list holds the files of the whole run, so those after FReportedFiles belong to this
  // document. With 2 reported and 5 in the list, written[2] is named and 2 more are counted.
  FProducer.GetExportedFiles().GetDocumentFiles(written);
  const auto count = static_cast<int32_t>(written.size());
  if (count > FReportedFiles && !FLine.Quiet) {
    const std::string first = StringToUTF8(written[static_cast<size_t>(FReportedFiles)]);
    const int32_t more = count - FReportedFiles - 1;
    PrintLine(more == 0 ? CommandFormat("converted %s -> %s", {FDocumentPath, first})
                        : CommandFormat("converted %s -> %s and %d more files", {FDocumentPath, first, more}));
  }
  // Moved on even when nothing was printed, or the next document would claim these files.
  FReportedFiles = count;
  FProgressLine = progress;
}

void TTerminalSession::Finish() {
  FinishDocument();
  // Makes a second call harmless, since FinishDocument returns at once for document 0, and keeps
  // later messages from drawing a progress line.
  FDocument = 0;
  FProgressLine = false;
}

// The file's password is offered once per document; a refused one ends the requests for it, and
// the prompt is offered at most three times.
bool TTerminalSession::AnswerPassword(const UnicodeString& AFileName, UnicodeString& APassword, bool& ACancel) {
  // The first request for a file creates its state. OnNextFile empties the map, so the limits
  // start anew with each document.
  TPasswordState& state = FPasswordStates[AFileName];
  // Refusal is the default: the early returns below leave it set, and only a password actually
  // supplied clears it.
  ACancel = true;
  if (FHasPasswordFile) {
    // A second request means that the password was not accepted, and the same text would not help.
    // With a password file there is no prompt, even on a terminal.
    if (state.FileTried) return false;
    state.FileTried = true;
    APassword = UTF8ToString(FPassword);
    ACancel = false;
    return true;
  }
  // Remembered for FinishDocument, which then names the flag that supplies the password.
  if (!FStdinTerminal) FPasswordMissing = true;
  if (!FStdinTerminal || state.Prompts >= 3 || Interrupted()) return false;
  // Counted before reading, so an empty or broken-off entry uses up one of the three attempts.
  ++state.Prompts;
  ClearProgress();
  std::fputs(CommandFormat("Password for '%s': ", {SessionBaseName(AFileName)}).c_str(), stderr);
  std::fflush(stderr);
  std::string typed;
  // The interruption is checked again because the signal may arrive while the prompt is waiting.
  if (!SessionReadHidden(typed) || Interrupted()) return false;
  APassword = UTF8ToString(typed);
  ACancel = false;
  return true;
}

// The certificate file goes into the certificate service's storages once; each document that
// asks is then told that a certificate is there.
bool TTerminalSession::AnswerCertificate(bool& ACertFound) {
  ACertFound = false;
  if (FLine.CertificateFile.empty() || FCertificateState == TCertificateState::csFailed) return false;
  if (FCertificateState == TCertificateState::csNotLoaded) {
    const std::shared_ptr<IPkiInterface> pki = GlobalPki();
    TPasswordHandler hub;
    // Set before the file is added, so that a password it needs can be asked for during that call.
    hub.SetOnPfxPassword(
        [this](TObject*, UnicodeString& APassword, bool& ACancel) { AnswerCertificatePassword(APassword, ACancel); });
    pki->SetPasswordHandler(hub);
    // Assumes failure before trying, so both the early return and the exception leave the state at
    // failed, and later documents do not try again. Only the end of this block sets it to loaded.
    FCertificateState = TCertificateState::csFailed;
    try {
      RawByteString certificate;
      pki->AddCertificateFromFileToStorage(UTF8ToString(FLine.CertificateFile), u"", certificate);
      if (certificate.empty()) {
        PrintLine("vellicor: " + CommandFormat("the certificate '%s' was not loaded", {FLine.CertificateFile}));
        return false;
      }
    } catch (const Exception& error) {
      PrintLine("vellicor: " + StringToUTF8(error.Message()));
      return false;
    }
    FCertificateState = TCertificateState::csLoaded;
  }
  ACertFound = true;
  return true;
}

void TTerminalSession::AnswerCertificatePassword(UnicodeString& APassword, bool& ACancel) {
  ACancel = true;
  std::string typed;
  if (FHasCertificatePasswordFile) {
    typed = FCertificatePassword;
  } else {
    // Returns with ACancel still true when there is nobody to ask or the run is being ended.
    if (!FStdinTerminal || Interrupted()) return;
    ClearProgress();
    std::fputs(CommandFormat("Password for '%s': ", {SessionBaseName(UTF8ToString(FLine.CertificateFile))}).c_str(),
               stderr);
    std::fflush(stderr);
    if (!SessionReadHidden(typed) || Interrupted()) return;
  }
  APassword = UTF8ToString(typed);
  ACancel = false;
}

bool TTerminalSession::AskOverwrite(const UnicodeString& AFileName) {
  // A given --overwrite decides; without it the question is asked on a terminal, and elsewhere the
  // file is kept.
  const TOverwriteChoice choice =
      FLine.Overwrite.value_or(FStdinTerminal ? TOverwriteChoice::ocAsk : TOverwriteChoice::ocNo);
  bool replace = choice == TOverwriteChoice::ocYes;
  // With "--overwrite ask" and no terminal this block is skipped and replace stays false, so the
  // file is kept.
  if (choice == TOverwriteChoice::ocAsk && FStdinTerminal) {
    ClearProgress();
    std::fputs(CommandFormat("'%s' exists. Replace it? [y/N] ", {AFileName}).c_str(), stderr);
    std::fflush(stderr);
    std::string answer;
    // Enter alone or the end of input leaves the answer empty, which is no yes, in line with the
    // capital N of the prompt.
    for (char c; read(STDIN_FILENO, &c, 1) == 1 && c != '\n';) answer += c;
    replace = SessionIsYes(answer);
  }
  if (!replace)
    PrintLine("vellicor: " +
              CommandFormat("'%s' exists and was kept (--overwrite yes replaces it); that output is skipped", {AFileName}));
  return replace;
}

}  // namespace vl
