#pragma once
// What the system asks of the operating system outside documents, behind one process-wide instance.
#include <cstdint>
#include <vector>

#include "KV_SysUtils.h"

namespace vl {

// The platform's general error (a folder that cannot be found, ...).
class EPlatformError : public Exception {
 public:
  using Exception::Exception;
};

class TSystemPlatform {
 public:
  TSystemPlatform() = default;
  virtual ~TSystemPlatform() = default;
  TSystemPlatform(const TSystemPlatform&) = delete;
  TSystemPlatform& operator=(const TSystemPlatform&) = delete;

  // Language code of a locale identifier such as "de_DE.UTF-8" ("de").
  virtual UnicodeString GetPrimaryLang(const UnicodeString& locale) = 0;
  // Index of the first known locale with that language code; -1 when none.
  virtual int32_t GetIdOfPrimaryLang(const UnicodeString& lang_code) = 0;
  // Windows locale code of the current locale.
  virtual int32_t GetSystemLocaleID() = 0;
  virtual int32_t GetSystemLangID() = 0;
  virtual UnicodeString GetSystemLangCode() = 0;
  virtual UnicodeString GetSystemLangCodeShort() = 0;
  virtual UnicodeString GetUserPreferedLangCode() = 0;
  virtual UnicodeString GetUserPreferedLangCodeShort() = 0;
  virtual int32_t GetUserUILanguage() = 0;
  virtual int32_t GetSystemMeasurementUnit() { return 0; }

  virtual int32_t GetScreenHeight() = 0;
  virtual int32_t GetScreenWidth() = 0;
  virtual void GetScreenResolution(int32_t& x, int32_t& y) = 0;
  virtual void GetScreenWorkArea(int32_t& height, int32_t& width) = 0;

  // The user's application settings folder, without a trailing delimiter; raises EPlatformError.
  virtual UnicodeString GetSystemAppSettingsPath() = 0;
  // The user's documents folder with a trailing delimiter.
  virtual UnicodeString GetDocumentsPath() = 0;
  // Hands the URI to the desktop's opener: 0 started, 2 no such program, 3 access denied,
  // 4 too many open files, 5 not an executable, 6 out of memory, 1 anything else.
  virtual int32_t OpenURI(const UnicodeString& uri) = 0;
  virtual UnicodeString GetComputerUserName() = 0;
  virtual UnicodeString GetUserLoginName() { return {}; }
  // Folder of the running program with a trailing delimiter.
  virtual UnicodeString GetProgramPath();
  // The user's temporary folder with a trailing delimiter.
  virtual UnicodeString GetTempPath() = 0;
  // The first "%d.tmp" from 1 up in the temporary folder that does not exist; creates nothing.
  virtual UnicodeString GetTempFileName() = 0;
  // The program's version text (the file name is not used).
  virtual UnicodeString GetBuildInfo(const UnicodeString& file_name) = 0;
  // Plays a complete WAV image held in memory without blocking; false when nothing plays. The flags
  // are not used.
  virtual bool PlaySoundMem(const void* /*memory*/, int64_t /*size*/, uint32_t /*flags*/) { return false; }

  // The default extension, with its ".", of a MIME type; false when the table knows none.
  virtual bool GetFileExtForMimeType(const UnicodeString& AMimeType, UnicodeString& AExtension);
  // Prepares a new message in the user's mail program, attaching the listed files that exist; false when
  // it cannot be handed over or an address would be read as an option.
  virtual bool SendEMail(const UnicodeString& ASender, const UnicodeString& ARecipient,
                         const std::vector<UnicodeString>& AAttachments, const UnicodeString& ABody,
                         const UnicodeString& ASubject, const UnicodeString& ABcc, const UnicodeString& ACc) = 0;
  bool SendEMail(const UnicodeString& ASender, const UnicodeString& ARecipient, const UnicodeString& AAttachment,
                 const UnicodeString& ABody, const UnicodeString& ASubject, const UnicodeString& ABcc,
                 const UnicodeString& ACc);
  // The name of the application that would open the file; empty when none is registered.
  virtual UnicodeString GetAssociatedAppFriendlyName(const UnicodeString& AFileName);
  // The window system's rows: the installed desktop services answer them; without them there is no
  // folder chooser, no file manager, no key pressed and a double click of 400 ms.
  // False when cancelled or without a chooser; the folder then stays. The chosen one comes without
  // a trailing delimiter.
  virtual bool FolderDialog(const UnicodeString& title, UnicodeString& folder);
  virtual void ShowDirectoryForFile(const UnicodeString& file_name);
  virtual bool GetCursorPos(int32_t& x, int32_t& y);
  virtual void SetScreenCursor(int32_t cursor);
  virtual int32_t GetDoubleClickInterval();
  virtual void ResetKeyboardBuffer() {}
  virtual bool IsShiftKeyPressed();
  virtual bool IsEscapeKeyPressed() { return false; }
  virtual bool IsControlKeyPressed();
  virtual bool IsAltKeyPressed();
  // Plays a WAV file without blocking; false when nothing plays.
  virtual bool PlaySoundFile(const UnicodeString& /*file_name*/) { return false; }
  // Nothing can bring a hidden program back: it is never hidden.
  virtual bool HideApplication() { return false; }
  virtual bool UnhideApplication() { return false; }
  virtual void HideOtherApplications() {}
  virtual void UnhideAllApplications() {}

  // Whether width x height pixels exceed the screen.
  bool IsLargeSize(int32_t width, int32_t height);
  // The sound resource "resources/sounds/<name>.wav" beside the program through PlaySoundMem; raises
  // EResNotFound when the program has no such resource.
  bool PlaySoundResource(const UnicodeString& resource_name);
};

// The process-wide instance, created on first use.
TSystemPlatform& SystemPlatform();

}  // namespace vl
