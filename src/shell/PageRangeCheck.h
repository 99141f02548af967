#pragma once
// The check of a page range typed into the document list.
#include <cstdint>

#include "platform/KV_Strings.h"

namespace vl {

// Keeps the items of the range that name pages of the document, each with the "," or ";" that ended
// it, spaces removed; "2-" becomes "2-<page count>". An empty text and "Alle Seiten" stay as they are.
// With the page count unknown (-1) every item is dropped.
void VerifyPageRange(UnicodeString& AText, int32_t APageCount);

}  // namespace vl
