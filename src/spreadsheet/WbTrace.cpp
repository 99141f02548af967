/*
 * Two process-wide atomics, a switch that starts on and a shared listener, decide whether a
 * problem given to Write reaches a handler or is just freed.
 */
#include "WbTrace.h"

#include <atomic>

namespace vl::xls {

namespace {

// Atomic, so that an export thread never reads a half-written flag or listener.
std::atomic<bool> trace_enabled{true};
std::atomic<std::shared_ptr<const DudiDurErrorEventHandler>> trace_listener;

}  // namespace

void TDudiDurTrace::Write(std::unique_ptr<TDudiDurErrorInfo> info) {
  if (!info || !trace_enabled.load()) return;
  // The local pointer shares ownership, so the handler outlives this call even when Set_Listener
  // replaces it meanwhile.
  if (const auto listener = trace_listener.load()) (*listener)(*info);
}

bool TDudiDurTrace::Get_HasListeners() { return trace_enabled.load() && trace_listener.load() != nullptr; }

bool TDudiDurTrace::Get_Enabled() { return trace_enabled.load(); }

void TDudiDurTrace::Set_Enabled(bool enabled) { trace_enabled.store(enabled); }

void TDudiDurTrace::Set_Listener(DudiDurErrorEventHandler listener) {
  trace_listener.store(listener ? std::make_shared<const DudiDurErrorEventHandler>(std::move(listener)) : nullptr);
}

}  // namespace vl::xls
