/*
 * Keeps each thread's diagnostics scopes as a linked list, innermost first, and owns the single
 * platform object. Opening a scope puts it at the head and closing it restores the one outside, so
 * scopes must close in reverse order, on the thread that opened them.
 */
#include "PDF.Platform.h"

#include <memory>

#include "PDF.Platform.Linux.h"

namespace vl {

void TPDFPlatform::DebugPrint(std::u16string_view format, std::initializer_list<TVarRec> args) {
  DebugPrint(Format(format, args));
}

namespace {

thread_local TDiagnosticsScope* InnermostDiagnosticsScope = nullptr;

}  // namespace

TDiagnosticsScope::TDiagnosticsScope(TDiagnosticsHandler AHandler)
    : FHandler(std::move(AHandler)), FOuter(InnermostDiagnosticsScope) {
  InnermostDiagnosticsScope = this;
}

TDiagnosticsScope::~TDiagnosticsScope() { InnermostDiagnosticsScope = FOuter; }

const TDiagnosticsHandler* TDiagnosticsScope::Current() {
  // Points into the scope object itself, so the result must not outlive that scope.
  return InnermostDiagnosticsScope ? &InnermostDiagnosticsScope->FHandler : nullptr;
}

TPDFPlatform& PDFPlatform() {
  static const std::unique_ptr<TPDFPlatform> instance = std::make_unique<TPDFPlatformLinux>();
  return *instance;
}

}  // namespace vl
