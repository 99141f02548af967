#pragma once
// The export job of the calling thread, for long loops deep below the job (compression, encoders)
// that are handed no progress object but must stop when the job is cancelled.
#include "KV_SysUtils.h"

namespace vl {

class IPdfProgress;

// Raised by CheckJobAbort; the export job ends the document without reporting an error.
class EJobAborted : public Exception {
 public:
  EJobAborted() : Exception(u"Abbruchanforderung") {}
};

// Makes the progress object the job of the calling thread for as long as it lives.
class TJobScope {
 public:
  explicit TJobScope(IPdfProgress& AProgress);
  ~TJobScope();
  TJobScope(const TJobScope&) = delete;
  TJobScope& operator=(const TJobScope&) = delete;

 private:
  IPdfProgress* FOuter;
};

// Raises EJobAborted when the job of the calling thread was cancelled; nothing without a job.
void CheckJobAbort();

}  // namespace vl
