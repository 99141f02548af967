#pragma once
// What the properties dialog shows of a document: its size, its security and the properties read
// from the PDF, with numbers in the interface language.
#include <cstdint>

#include "platform/KV_DateUtils.h"
#include "platform/KV_Strings.h"

namespace vl {

class TSecurityParams;

// "1,18 MB" for 1,234,567 bytes in German ("de"), "1.18 MB" in English; with the byte count
// " (1.234.567,00 Bytes)" follows.
UnicodeString FileSizeText(int64_t ABytes, bool AWithBytes, const UnicodeString& ALanguage);
// The size of the file as FileSizeText; "??" when it cannot be found.
UnicodeString GetFileSize(const UnicodeString& APath, bool AWithBytes, const UnicodeString& ALanguage);
// The file's times in local time; the creation time is 0 where the file system keeps none. False on
// any error.
bool GetFileTimes(const UnicodeString& APath, TDateTime& ACreated, TDateTime& ALastWrite);
// "<256 Bit AES>", "<Adobe Standardsicherheit>", ... "Keine Sicherheit" (translated).
UnicodeString SecurityText(const TSecurityParams& AParams);

struct TPdfProperties {
  UnicodeString Title;  // the file name when the document has none
  UnicodeString Producer;
  UnicodeString Author;
  UnicodeString Security;
  UnicodeString Version;  // "1.7 (Adobe Extension Level 3)"
  int32_t PageCount = 0;
  bool Linearized = false;
  bool Tagged = false;
};

// Opens the document read-only; false with the document's error text when it could not be opened.
bool ReadPdfProperties(const UnicodeString& AFileName, TPdfProperties& AProperties, UnicodeString& AError);

}  // namespace vl
