/*
 * Turns an end signal into a byte in a pipe, so the program reacts in ordinary code and the
 * handler only calls write. The handler reaches the pipe through a file-wide descriptor, as it
 * gets nothing but the signal number.
 */
#include "EndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vl {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
int EndSignalWriteFd = -1;

void WriteEndSignal(int ASignal) {
  if (EndSignalWriteFd < 0) return;
  const auto byte = static_cast<char>(ASignal);
  [[maybe_unused]] const ssize_t written = write(EndSignalWriteFd, &byte, 1);
}

bool Ignored(int ASignal) {
  struct sigaction current {};
  return sigaction(ASignal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

TEndSignalPipe::TEndSignalPipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  FRead = ends[0];
  FWrite = ends[1];
  fcntl(FWrite, F_SETFL, O_NONBLOCK);  // a handler never waits for a full pipe
  // Set before the handlers go in, since a signal may arrive right after the first sigaction.
  EndSignalWriteFd = FWrite;
  struct sigaction action {};
  action.sa_handler = WriteEndSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for the terminal (a password) returns at the signal.
  for (const int signal : kEndSignals)
    if (signal != SIGHUP || !Ignored(signal)) sigaction(signal, &action, nullptr);
  FCaught = true;
}

TEndSignalPipe::~TEndSignalPipe() {
  if (!IsOpen()) return;
  // The handlers must be gone before the descriptors close, or a late signal could write to a
  // reused number.
  Release();
  EndSignalWriteFd = -1;
  close(FRead);
  close(FWrite);
}

void TEndSignalPipe::Wake() {
  if (FWrite < 0) return;
  const char none = 0;
  [[maybe_unused]] const ssize_t written = write(FWrite, &none, 1);
}

void TEndSignalPipe::Release() {
  // Makes the destructor's call do nothing after an earlier Release.
  if (!FCaught) return;
  FCaught = false;
  for (const int signal : kEndSignals)
    if (!Ignored(signal)) ::signal(signal, SIG_DFL);
}

}  // namespace vl
