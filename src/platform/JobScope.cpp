/*
 * Keeps one job pointer per thread; nested scopes each put back the pointer found at construction,
 * innermost first.
 */
#include "JobScope.h"

#include "PdfProgress.h"

namespace vl {

namespace {

thread_local IPdfProgress* ThreadJob = nullptr;

}  // namespace

TJobScope::TJobScope(IPdfProgress& AProgress) : FOuter(ThreadJob) { ThreadJob = &AProgress; }

TJobScope::~TJobScope() { ThreadJob = FOuter; }

void CheckJobAbort() {
  if (ThreadJob && ThreadJob->GetAborted()) throw EJobAborted();
}

}  // namespace vl
