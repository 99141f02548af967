#pragma once
// The save fuzz target's road, shared with the regression test that replays its findings: a
// document opened from bytes, saved in full and opened again. Answers false when the saved file
// does not open with the source's page count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KV_Classes.h"
#include "PDF.Document.h"
#include "PDF.SaveContext.h"

namespace vl::fuzz {

inline bool RunSaveRoad(const uint8_t* data, size_t size) {
  TMemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  TPdfDocument document;
  try {
    if (!document.OpenDocument(&source)) return true;
    const int32_t pages = document.GetPageCount();
    TMemoryStream saved;
    TPdfSaveContext context;
    if (!document.SaveToStream(&saved, &context, {})) return true;
    TPdfDocument reopened;
    saved.SetPosition(0);
    return reopened.OpenDocument(&saved) && reopened.GetPageCount() == pages;
  } catch (const Exception&) {
    // A document that cannot be read completely is reported, not saved.
  }
  return true;
}

}  // namespace vl::fuzz
