#include "KV_System.Platform.h"

#include <cerrno>
#include <memory>
#include <string>

#include "DesktopApplications.h"
#include "KV_Classes.h"
#include "KV_MimeTypes.h"
#include "DesktopServices.h"
#include "KV_SysExceptions.h"
#include "KV_System.Platform.Linux.h"
#include "TranslateFmtStr.h"

namespace vl {

UnicodeString TSystemPlatform::GetProgramPath() {
  const std::string path = program_invocation_name ? program_invocation_name : "";
  return UTF8ToString(path.substr(0, path.rfind('/') + 1));
}

bool TSystemPlatform::GetFileExtForMimeType(const UnicodeString& AMimeType, UnicodeString& AExtension) {
  AExtension = vl::GetFileExtForMimeType(AMimeType);
  return !Trim(AExtension).empty();
}

bool TSystemPlatform::SendEMail(const UnicodeString& ASender, const UnicodeString& ARecipient,
                                const UnicodeString& AAttachment, const UnicodeString& ABody,
                                const UnicodeString& ASubject, const UnicodeString& ABcc, const UnicodeString& ACc) {
  return SendEMail(ASender, ARecipient, std::vector<UnicodeString>{AAttachment}, ABody, ASubject, ABcc, ACc);
}

UnicodeString TSystemPlatform::GetAssociatedAppFriendlyName(const UnicodeString& AFileName) {
  TDesktopApplication application;
  return GetDefaultApplicationForFile(AFileName, application) ? application.FName : UnicodeString();
}

bool TSystemPlatform::FolderDialog(const UnicodeString& title, UnicodeString& folder) {
  TDesktopServices* services = InstalledDesktopServices();
  return services && services->FolderDialog(title, folder);
}

void TSystemPlatform::ShowDirectoryForFile(const UnicodeString& file_name) {
  if (TDesktopServices* services = InstalledDesktopServices()) services->ShowDirectoryForFile(file_name);
}

bool TSystemPlatform::GetCursorPos(int32_t& x, int32_t& y) {
  if (TDesktopServices* services = InstalledDesktopServices()) return services->GetCursorPos(x, y);
  x = 0;
  y = 0;
  return true;
}

void TSystemPlatform::SetScreenCursor(int32_t cursor) {
  if (TDesktopServices* services = InstalledDesktopServices()) services->SetScreenCursor(cursor);
}

int32_t TSystemPlatform::GetDoubleClickInterval() {
  constexpr int32_t kHeadlessDoubleClick = 400;
  TDesktopServices* services = InstalledDesktopServices();
  return services ? services->GetDoubleClickInterval() : kHeadlessDoubleClick;
}

bool TSystemPlatform::IsShiftKeyPressed() {
  TDesktopServices* services = InstalledDesktopServices();
  return services && services->IsShiftKeyPressed();
}

bool TSystemPlatform::IsControlKeyPressed() {
  TDesktopServices* services = InstalledDesktopServices();
  return services && services->IsControlKeyPressed();
}

bool TSystemPlatform::IsAltKeyPressed() {
  TDesktopServices* services = InstalledDesktopServices();
  return services && services->IsAltKeyPressed();
}

bool TSystemPlatform::PlaySoundResource(const UnicodeString& resource_name) {
  std::string sound;
  try {
    sound = ReadFileBytes(GetProgramPath() + u"resources/sounds/" + resource_name + u".wav");
  } catch (const EFOpenError&) {
    throw EResNotFound(TranslateFormat(u"Ressource %s nicht gefunden", {resource_name}));
  }
  return PlaySoundMem(sound.data(), static_cast<int64_t>(sound.size()), 0);
}

bool TSystemPlatform::IsLargeSize(int32_t width, int32_t height) {
  const int64_t screen = int64_t{GetScreenWidth()} * GetScreenHeight();
  return screen < int64_t{width} * height;
}

TSystemPlatform& SystemPlatform() {
  static const std::unique_ptr<TSystemPlatform> instance = std::make_unique<TSystemPlatformLinux>();
  return *instance;
}

}  // namespace vl
