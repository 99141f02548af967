#pragma once
// The signals that ask a program to end: SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal or the
// session closed). A program catches them to end as it would by itself, cleaning up after it.
namespace vl {

// While it lives, each of the signals writes its number as one byte into a pipe, which the program
// reads outside the handler (a handler may take no lock). A SIGHUP that is ignored (nohup) stays
// ignored. One at a time in a process.
class TEndSignalPipe {
 public:
  TEndSignalPipe();
  ~TEndSignalPipe();
  TEndSignalPipe(const TEndSignalPipe&) = delete;
  TEndSignalPipe& operator=(const TEndSignalPipe&) = delete;

  // False when no pipe could be made: the signals then keep their default actions.
  bool IsOpen() const { return FRead >= 0; }
  int ReadEnd() const { return FRead; }
  // Writes a 0, which is no signal: it wakes a reader that is to stop.
  void Wake();
  // The default actions again, for a second signal to end the program at once.
  void Release();

 private:
  int FRead = -1, FWrite = -1;
  bool FCaught = false;
};

}  // namespace vl
