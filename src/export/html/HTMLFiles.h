#pragma once
// The files of an HTML export: each written whole under a fresh name and renamed into place
// (WriteFileReplacing), so that a failure or a cancelled export leaves no half file.
#include <string_view>

#include "platform/KV_ReplacingFile.h"
#include "platform/KV_Strings.h"

namespace vl {

// A name as the export's file names take it: every character but letters, digits and ( ) - = _
// becomes "_".
UnicodeString CleanFileBase(std::u16string_view AName);
bool FileExistsUTF(const UnicodeString& APath);

}  // namespace vl
