#pragma once
// Title, author, page count, application and protection of Word, Excel and PowerPoint files: compound
// files of the 97-2003 formats, Office 2003 XML files and Office Open XML packages. The readers never
// raise; they answer whether they read the file.
#include <cstdint>

#include "platform/KV_Strings.h"

namespace vl {

struct TMSDocInfo {
  UnicodeString Title;
  UnicodeString Author;
  int32_t PageCount = 0;
  UnicodeString AppVersion;
  UnicodeString Security;
  UnicodeString Application;
};

// The page count of an Office file by its kind; -1 when unknown or no Office file.
int32_t GetMSOfficePageCount(const UnicodeString& AFileName);
bool GetMSDocInfo(const UnicodeString& AFileName, TMSDocInfo& AInfo);
bool GetMSXML2003Info(const UnicodeString& AFileName, TMSDocInfo& AInfo);
// False without "docProps/core.xml", even when "docProps/app.xml" gave a page count.
bool GetMSOpenXMLInfo(const UnicodeString& AFileName, TMSDocInfo& AInfo);

}  // namespace vl
