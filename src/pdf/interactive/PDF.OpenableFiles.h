#pragma once
// What an executed action may hand to the desktop: documents and web or mail addresses, never
// programs, scripts or desktop entries. MIME types come from the desktop's shared MIME database.
#include "platform/KV_Strings.h"

namespace vl {

// The MIME type the desktop database gives the file name's extension; empty when none.
UnicodeString MimeTypeForFileName(const UnicodeString& AFileName);
// The first extension (with its dot) the database lists for the MIME type; false when none.
bool GetFileExtForMimeType(const UnicodeString& AMimeType, UnicodeString& AFileExt);
// An existing regular file without an exec bit that is neither a desktop entry nor of a program or
// script type.
bool IsOpenableDocument(const UnicodeString& AFileName);
// An http, https or mailto address.
bool IsOpenableAddress(const UnicodeString& AUri);

}  // namespace vl
