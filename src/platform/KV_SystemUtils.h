#pragma once
// The program's version numbers, recognisers of Office files, folder listings and file sizes.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"

namespace vl {

// The program's version split into its numbers (the file name is not used); always true.
bool GetBuildInfo(const UnicodeString& file_name, int32_t& major, int32_t& minor, int32_t& release,
                  int32_t& build);
bool GetBuildInfo(int32_t& major, int32_t& minor, int32_t& release, int32_t& build);
// The program's version as "major.minor.release".
UnicodeString GetBuildInfo(const UnicodeString& file_name);
// The running program's file name, cut before its first ".".
UnicodeString ProgramName();
// Splits "8123" into 8, 1, 2, 3 and "8.1.2.3" into its dotted parts (-1 where a part is missing
// or not a number); always true.
bool GetBuildInfoFromVersion(const UnicodeString& version, int32_t& major, int32_t& minor, int32_t& release,
                             int32_t& build);

// A compound file: the first 8 bytes are its signature. Raises EFOpenError when the file exists
// but cannot be opened.
bool IsADocFile(const UnicodeString& file_name);
// An Office Open XML extension and a ZIP local header at the start; any failure gives false.
bool IsAOfficeOpenXMLFile(const UnicodeString& file_name);
// An ".xml" file that loads as XML with a top-level "mso-application" processing instruction.
bool IsAOffice2003XMLFile(const UnicodeString& file_name);

// Appends folder + name of every file of the folder matching the mask ('*' and '?'), except files
// with the extension ".old"; the list is emptied first unless recursive. Recursive searches also go
// into the sub-folders that match the mask, in place; symbolic links to folders are not followed.
void GetFilesFromDirectory(const UnicodeString& folder, std::vector<UnicodeString>& list,
                           const UnicodeString& mask, bool recursive);
// The size of the file in bytes; 0 when there is none.
int64_t GetFileSize(const UnicodeString& path);

}  // namespace vl
