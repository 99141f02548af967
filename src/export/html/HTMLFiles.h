#pragma once
// The files of an HTML export: each written whole under a fresh name and renamed into place, so that
// a failure or a cancelled export leaves no half file.
#include <string_view>

#include "platform/KV_Strings.h"

namespace vl {

// Raises the export's error on failure.
void WriteWholeFile(const UnicodeString& APath, std::string_view ABytes);
// Creates the folder and its parents; raises "Verzeichnis konnte nicht erzeugt werden: %s".
void ForceFolder(const UnicodeString& AFolder);
// A name as the export's file names take it: every character but letters, digits and ( ) - = _
// becomes "_".
UnicodeString CleanFileBase(std::u16string_view AName);
bool FileExistsUTF(const UnicodeString& APath);

}  // namespace vl
