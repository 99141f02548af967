#pragma once
// The system platform on Linux: environment, passwd entry, XDG folders and xdg-open.
#include <string>

#include "KV_System.Platform.h"

namespace vl {

class TSystemPlatformLinux : public TSystemPlatform {
 public:
  // Without desktop services the screen is taken as 1920 x 1080 pixels at 72 dpi.
  static constexpr int32_t kScreenWidth = 1920;
  static constexpr int32_t kScreenHeight = 1080;
  static constexpr int32_t kScreenResolution = 72;

  // opener: the program that opens URIs; mailer: the one that prepares mail.
  explicit TSystemPlatformLinux(std::string opener = "xdg-open", std::string mailer = "xdg-email");

  UnicodeString GetPrimaryLang(const UnicodeString& locale) override;
  int32_t GetIdOfPrimaryLang(const UnicodeString& lang_code) override;
  int32_t GetSystemLocaleID() override;
  int32_t GetSystemLangID() override;
  UnicodeString GetSystemLangCode() override;
  UnicodeString GetSystemLangCodeShort() override;
  UnicodeString GetUserPreferedLangCode() override;
  UnicodeString GetUserPreferedLangCodeShort() override;
  int32_t GetUserUILanguage() override;

  int32_t GetScreenHeight() override;
  int32_t GetScreenWidth() override;
  void GetScreenResolution(int32_t& x, int32_t& y) override;
  void GetScreenWorkArea(int32_t& height, int32_t& width) override;

  UnicodeString GetSystemAppSettingsPath() override;
  UnicodeString GetDocumentsPath() override;
  int32_t OpenURI(const UnicodeString& uri) override;
  UnicodeString GetComputerUserName() override;
  UnicodeString GetUserLoginName() override;
  UnicodeString GetProgramPath() override;
  UnicodeString GetTempPath() override;
  UnicodeString GetTempFileName() override;
  UnicodeString GetBuildInfo(const UnicodeString& file_name) override;
  // The mail program has no sender option: the sender is dropped.
  bool SendEMail(const UnicodeString& ASender, const UnicodeString& ARecipient,
                 const std::vector<UnicodeString>& AAttachments, const UnicodeString& ABody,
                 const UnicodeString& ASubject, const UnicodeString& ABcc, const UnicodeString& ACc) override;
  using TSystemPlatform::SendEMail;
  // Through the sound server (PulseAudio or PipeWire); false when none runs.
  bool PlaySoundMem(const void* memory, int64_t size, uint32_t flags) override;
  bool PlaySoundFile(const UnicodeString& file_name) override;

 private:
  std::string opener_;
  std::string mailer_;
};

}  // namespace vl
