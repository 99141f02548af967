#pragma once
// The system's own table of file-name extensions and MIME types.
#include "KV_Strings.h"

namespace vl {

// The MIME type of the file name's extension (ignoring case); "application/octet-stream" for an
// unknown or missing extension.
UnicodeString GetMimeTypeForFile(const UnicodeString& AFileName);
// The extension with its leading "." of a MIME type (ignoring case); empty when unknown.
UnicodeString GetFileExtForMimeType(const UnicodeString& AMimeType);

}  // namespace vl
