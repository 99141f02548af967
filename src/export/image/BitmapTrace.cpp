/*
 * Keeps one process-wide list of tracer factories by name behind a single mutex. A lookup hands
 * back the factory, not a tracer, so the caller builds and owns each instance after the lock is
 * released.
 */
#include "BitmapTrace.h"

#include <algorithm>
#include <mutex>

namespace vl {

namespace {

struct TBitmapTracerFormat {
  UnicodeString Name;
  TBitmapTracerClass TracerClass;
};

struct TBitmapTracerClasses {
  std::mutex Lock;
  std::vector<TBitmapTracerFormat> Entries;
};

TBitmapTracerClasses& TracerClasses() {
  // Built on first use, so a static initialiser in another source file can register a tracer
  // whatever the order of initialisation.
  static TBitmapTracerClasses classes;
  return classes;
}

}  // namespace

void RegisterTracerEngine(const UnicodeString& AName, TBitmapTracerClass AClass) {
  std::lock_guard<std::mutex> lock(TracerClasses().Lock);
  TracerClasses().Entries.push_back({AName, AClass});
}

void UnregisterTracerEngine(TBitmapTracerClass AClass) {
  std::lock_guard<std::mutex> lock(TracerClasses().Lock);
  auto& entries = TracerClasses().Entries;
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [AClass](const TBitmapTracerFormat& AEntry) { return AEntry.TracerClass == AClass; });
  if (found != entries.end()) entries.erase(found);
}

TBitmapTracerClass FindTracerEngineClass(const UnicodeString& AName) {
  std::lock_guard<std::mutex> lock(TracerClasses().Lock);
  for (const TBitmapTracerFormat& entry : TracerClasses().Entries)
    if (SameText(entry.Name, AName)) return entry.TracerClass;
  return nullptr;
}

}  // namespace vl
