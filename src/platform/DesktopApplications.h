#pragma once
// The applications the desktop associates with a file's content type, read through GIO, which is
// loaded at run time: without it no application is known and nothing is launched.
#include <vector>

#include "KV_Strings.h"

namespace vl {

struct TDesktopApplication {
  UnicodeString FId;        // the desktop-file id, "name.desktop"
  UnicodeString FName;      // the name the desktop shows
  UnicodeString FFileName;  // the desktop file's path
  std::vector<UnicodeString> FIconNames;  // theme icon names, best first
};

// Whether GIO could be loaded.
bool LoadDesktopApplications();
// The default application for the existing file's content type first, then the other ones that
// declare the type; false when GIO is missing or the file does not exist.
bool GetApplicationsForFile(const UnicodeString& AFileName, std::vector<TDesktopApplication>& AApplications);
// The default application for the file; false when there is none.
bool GetDefaultApplicationForFile(const UnicodeString& AFileName, TDesktopApplication& AApplication);
// The application of a desktop file given by path; false when it is no readable desktop file.
bool GetApplicationForDesktopFile(const UnicodeString& AFileName, TDesktopApplication& AApplication);
// Theme icon names of the file: an application's own icon for a desktop file, else its content type's.
std::vector<UnicodeString> GetIconNamesForPath(const UnicodeString& APath);
// Hands the existing files among AFiles, as file URIs, to the application with that desktop-file id
// (or desktop file path); an empty list gives true.
bool OpenFilesWithApplication(const std::vector<UnicodeString>& AFiles, const UnicodeString& AApplication);

}  // namespace vl
