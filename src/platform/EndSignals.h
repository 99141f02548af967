#pragma once
// The signals that ask a program to end: SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal or the
// session closed). A program catches them to end as it would by itself, cleaning up after it.
namespace vl {

// AHandler for each of them; a SIGHUP that is ignored (nohup) stays ignored.
void CatchEndSignals(void (*AHandler)(int));
// Their default actions again, for the ones CatchEndSignals caught.
void ReleaseEndSignals();

}  // namespace vl
