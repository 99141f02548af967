/*
 * Answers the program's questions about a Linux desktop: language, folders, user, screen, sound,
 * temporary files and mail. Most answers come from a chain of sources, with environment variables
 * or the passwd entry first and a fixed default or an empty text last. Screen queries start from
 * constants that the installed desktop services, if there are any, may overwrite. Paths and names
 * are handled as UTF-8 std::string inside and converted to UnicodeString at the interface.
 */
#include "KV_System.Platform.Linux.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "DesktopServices.h"
#include "KV_Classes.h"
#include "KV_Process.h"
#include "PulseSound.h"
#include "TranslateFmtStr.h"

namespace vl {

namespace {

// The order of the table matters: a search by language alone stops at the first entry, and
// GetIdOfPrimaryLang hands out positions in it.
struct TKnownLocale {
  const char* identifier;
  int32_t locale_id;  // Windows locale code
};

// The known languages; the first entry of a language is its main locale.
constexpr TKnownLocale kKnownLocales[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07},
    {"de_LU", 0x1007}, {"de_LI", 0x1407}, {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C},
    {"fr_CH", 0x100C}, {"fr_LU", 0x140C}, {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"it_IT", 0x0410},
    {"it_CH", 0x0810}, {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
    {"da_DK", 0x0406}, {"sv_SE", 0x041D}, {"sv_FI", 0x081D}, {"nb_NO", 0x0414}, {"nn_NO", 0x0814},
    {"fi_FI", 0x040B}, {"is_IS", 0x040F}, {"pl_PL", 0x0415}, {"cs_CZ", 0x0405}, {"sk_SK", 0x041B},
    {"hu_HU", 0x040E}, {"sl_SI", 0x0424}, {"hr_HR", 0x041A}, {"ro_RO", 0x0418}, {"bg_BG", 0x0402},
    {"el_GR", 0x0408}, {"tr_TR", 0x041F}, {"ru_RU", 0x0419}, {"uk_UA", 0x0422}, {"be_BY", 0x0423},
    {"et_EE", 0x0425}, {"lv_LV", 0x0426}, {"lt_LT", 0x0427}, {"ja_JP", 0x0411}, {"zh_CN", 0x0804},
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"ko_KR", 0x0412}, {"ar_SA", 0x0401},
    {"he_IL", 0x040D}, {"th_TH", 0x041E}, {"vi_VN", 0x042A}, {"id_ID", 0x0421}, {"ms_MY", 0x043E},
    {"hi_IN", 0x0439}, {"fa_IR", 0x0429}, {"ca_ES", 0x0403}, {"eu_ES", 0x042D}, {"gl_ES", 0x0456},
};
// Belongs to kDefaultLocale below; change the two together.
constexpr int32_t kDefaultLocaleID = 0x0409;
constexpr const char* kDefaultLocale = "en_US";
constexpr size_t kMaxLanguageCode = 255;

// An unset variable and an empty one look the same to the callers, which then go on to their next
// source.
std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Only absolute paths from the environment count (as the XDG rules ask).
std::string EnvAbsolutePath(const char* name) {
  std::string value = EnvText(name);
  return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string WithTrailingDelimiter(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

struct TPasswdEntry {
  std::string name, full_name, home;
};

// Looks up the real user ID of the process; nothing is returned when no entry is found.
std::optional<TPasswdEntry> CurrentPasswdEntry() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may answer -1 when there is no fixed limit, hence the starting size of 16384.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the strings did not fit; the buffer doubles until they do or it has reached 1
  // MiB.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (!found) return std::nullopt;
  std::string gecos = found->pw_gecos ? found->pw_gecos : "";
  // The fields of found point into buffer, so they are copied before it goes away. Of the gecos
  // field only the part before the first comma is kept: "Full Name,Room 1" gives "Full Name".
  return TPasswdEntry{found->pw_name ? found->pw_name : "", gecos.substr(0, gecos.find(',')),
                      found->pw_dir ? found->pw_dir : ""};
}

// HOME wins over the passwd entry; a relative path from either is ignored, and the result is empty
// when neither helps.
std::string HomeFolder() {
  std::string home = EnvAbsolutePath("HOME");
  if (home.empty()) {
    if (auto entry = CurrentPasswdEntry(); entry && !entry->home.empty() && entry->home.front() == '/')
      home = entry->home;
  }
  return home;
}

// The locale identifier without encoding and modifier ("de_DE"); empty for the C locale.
std::string CurrentLocaleIdentifier() {
  // In the order of precedence POSIX gives these variables. The first one with a value decides,
  // even if it is "C": LC_ALL=C gives an empty result although LANG may say de_DE.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = EnvText(name);
    if (value.empty()) continue;
    // "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8" becomes "C", which the next line maps to empty.
    value = value.substr(0, value.find_first_of(".@"));
    return value == "C" || value == "POSIX" ? std::string() : value;
  }
  return {};
}

std::string LanguageOf(std::string_view locale) {
  // Both separators count: "de_AT" and "de-AT" give "de".
  std::string_view lang = locale.substr(0, locale.find_first_of("_-.@"));
  return std::string(lang.substr(0, kMaxLanguageCode));
}

UnicodeString FirstTwo(const UnicodeString& text) { return text.size() > 2 ? text.substr(0, 2) : text; }

// XDG_DOCUMENTS_DIR from the user-dirs file: "$HOME/..." or an absolute path in double quotes.
std::string DocumentsFolderFromUserDirs(const std::string& home) {
  std::string config = EnvAbsolutePath("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  // If the file cannot be opened, the first getline fails and the result is empty.
  std::ifstream file(config + "/user-dirs.dirs");
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    // The prefix test comes first, so line.back() is not reached for an empty line. The key has to
    // start the line, which skips indented and commented entries.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With the line XDG_DOCUMENTS_DIR="$HOME/Docs" and the home /home/u this gives /home/u/Docs.
    if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}

}  // namespace

// The two program names are only stored here; OpenURI starts the opener and SendEMail the mailer.
TSystemPlatformLinux::TSystemPlatformLinux(std::string opener, std::string mailer)
    : opener_(std::move(opener)), mailer_(std::move(mailer)) {}

UnicodeString TSystemPlatformLinux::GetPrimaryLang(const UnicodeString& locale) {
  return UTF8ToString(LanguageOf(StringToUTF8(locale)));
}

// Returns a position in kKnownLocales, not a Windows code: "de" gives 7, the place of de_DE. The
// comparison is case-sensitive, and an unknown language gives -1.
int32_t TSystemPlatformLinux::GetIdOfPrimaryLang(const UnicodeString& lang_code) {
  const std::string code = StringToUTF8(lang_code);
  for (size_t i = 0; i < std::size(kKnownLocales); ++i) {
    if (LanguageOf(kKnownLocales[i].identifier) == code) return static_cast<int32_t>(i);
  }
  return -1;
}

// Tries the full identifier first, then the language alone: de_CH gives 0x0807, while de_BE, which
// is not in the table, falls back to de_DE with 0x0407. An unknown language gets the code of
// en_US.
int32_t TSystemPlatformLinux::GetSystemLocaleID() {
  const std::string identifier = StringToUTF8(GetSystemLangCode());
  for (const TKnownLocale& known : kKnownLocales) {
    if (identifier == known.identifier) return known.locale_id;
  }
  const int32_t index = GetIdOfPrimaryLang(UTF8ToString(LanguageOf(identifier)));
  return index >= 0 ? kKnownLocales[index].locale_id : kDefaultLocaleID;
}

// The low byte is shared by the locales of a language: 0x0407 and 0x0807 both give 7.
int32_t TSystemPlatformLinux::GetSystemLangID() { return GetSystemLocaleID() & 255; }

// Never empty: the C locale and unset variables give en_US. GetSystemLocaleID builds on this.
UnicodeString TSystemPlatformLinux::GetSystemLangCode() {
  const std::string identifier = CurrentLocaleIdentifier();
  return UTF8ToString(identifier.empty() ? kDefaultLocale : identifier);
}

UnicodeString TSystemPlatformLinux::GetSystemLangCodeShort() { return FirstTwo(GetSystemLangCode()); }

// LANGUAGE is a list in order of preference; "de_AT:de:en" gives "de_AT". Unlike GetSystemLangCode
// this has no default and may return an empty text.
UnicodeString TSystemPlatformLinux::GetUserPreferedLangCode() {
  const std::string languages = EnvText("LANGUAGE");
  const std::string first = languages.substr(0, languages.find(':'));
  return UTF8ToString(first.empty() ? CurrentLocaleIdentifier() : first);
}

UnicodeString TSystemPlatformLinux::GetUserPreferedLangCodeShort() {
  return FirstTwo(GetUserPreferedLangCode());
}

int32_t TSystemPlatformLinux::GetUserUILanguage() { return GetSystemLocaleID(); }

int32_t TSystemPlatformLinux::GetScreenHeight() {
  // Both start with the constants, which remain the answer when no desktop services are installed.
  int32_t width = kScreenWidth, height = kScreenHeight;
  if (TDesktopServices* services = InstalledDesktopServices()) services->GetScreenSize(width, height);
  return height;
}

int32_t TSystemPlatformLinux::GetScreenWidth() {
  int32_t width = kScreenWidth, height = kScreenHeight;
  if (TDesktopServices* services = InstalledDesktopServices()) services->GetScreenSize(width, height);
  return width;
}

void TSystemPlatformLinux::GetScreenResolution(int32_t& x, int32_t& y) {
  x = kScreenResolution;
  y = kScreenResolution;
  if (TDesktopServices* services = InstalledDesktopServices()) services->GetScreenResolution(x, y);
}

// Height comes before width here, the reverse of GetScreenSize; both are int32_t, so the compiler
// will not notice a swap.
void TSystemPlatformLinux::GetScreenWorkArea(int32_t& height, int32_t& width) {
  height = kScreenHeight;
  width = kScreenWidth;
  if (TDesktopServices* services = InstalledDesktopServices()) services->GetScreenWorkArea(height, width);
}

UnicodeString TSystemPlatformLinux::GetSystemAppSettingsPath() {
  std::string config = EnvAbsolutePath("XDG_CONFIG_HOME");
  if (config.empty()) {
    const std::string home = HomeFolder();
    // Without a home folder there is no place for settings, so this raises, whereas
    // GetDocumentsPath returns an empty text.
    if (home.empty())
      throw EPlatformError(TranslateText(u"Der Ordner für Programmeinstellungen wurde nicht gefunden."));
    config = home + "/.config";
  }
  while (config.size() > 1 && config.back() == '/') config.pop_back();
  // Ends without a slash, unlike the documents and temporary paths; only the root itself keeps its
  // "/".
  return UTF8ToString(config);
}

UnicodeString TSystemPlatformLinux::GetDocumentsPath() {
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  std::string documents = DocumentsFolderFromUserDirs(home);
  // Used when the user-dirs file names no folder; whether the folder exists is not checked.
  if (documents.empty()) documents = home + "/Documents";
  return UTF8ToString(WithTrailingDelimiter(documents));
}

int32_t TSystemPlatformLinux::OpenURI(const UnicodeString& uri) { return LaunchOpener(opener_, uri); }

// Prefers the full name from the passwd entry and falls back to the login name.
UnicodeString TSystemPlatformLinux::GetComputerUserName() {
  const auto entry = CurrentPasswdEntry();
  if (entry && !entry->full_name.empty()) return UTF8ToString(entry->full_name);
  return GetUserLoginName();
}

UnicodeString TSystemPlatformLinux::GetUserLoginName() {
  // The passwd entry comes before the environment variables, which may be empty or carry another
  // name.
  if (const auto entry = CurrentPasswdEntry(); entry && !entry->name.empty()) return UTF8ToString(entry->name);
  for (const char* name : {"USER", "LOGNAME"}) {
    if (std::string value = EnvText(name); !value.empty()) return UTF8ToString(value);
  }
  return {};
}

UnicodeString TSystemPlatformLinux::GetProgramPath() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without an error and adds no terminating zero. A result that fills
  // the buffer may be cut, so it is left to the base class like a failure.
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return TSystemPlatform::GetProgramPath();
  const std::string path(buffer.data(), static_cast<size_t>(length));
  // Keeps the last slash: /opt/app/prog gives /opt/app/.
  return UTF8ToString(path.substr(0, path.rfind('/') + 1));
}

bool TSystemPlatformLinux::PlaySoundMem(const void* memory, int64_t size, uint32_t /*flags*/) {
  // The size is tested before the cast, since a negative one would become a huge size_t. The flags
  // have no effect here.
  return size > 0 && PlayWaveSound(memory, static_cast<size_t>(size));
}

bool TSystemPlatformLinux::PlaySoundFile(const UnicodeString& file_name) {
  std::string sound;
  try {
    sound = ReadFileBytes(file_name);
  } catch (const EFOpenError&) {
    return false;
  }
  return PlaySoundMem(sound.data(), static_cast<int64_t>(sound.size()), 0);
}

UnicodeString TSystemPlatformLinux::GetTempPath() {
  const std::string dir = EnvAbsolutePath("TMPDIR");
  return UTF8ToString(WithTrailingDelimiter(dir.empty() ? "/tmp" : dir));
}

// Returns the first free name of the form 1.tmp, 2.tmp and so on. The file is not created, so a
// second call before the caller creates it returns the same name.
UnicodeString TSystemPlatformLinux::GetTempFileName() {
  const std::string dir = StringToUTF8(GetTempPath());
  for (uint64_t n = 1;; ++n) {
    const std::string name = dir + std::to_string(n) + ".tmp";
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    if (lstat(name.c_str(), &info) != 0) return UTF8ToString(name);
  }
}

UnicodeString TSystemPlatformLinux::GetBuildInfo(const UnicodeString&) { return UTF8ToString(VELLICOR_VERSION); }

// Hands the message to the mailer program as command-line arguments. True means that the program
// was started, not that a mail was sent. The unnamed first parameter is ignored.
bool TSystemPlatformLinux::SendEMail(const UnicodeString&, const UnicodeString& ARecipient,
                                     const std::vector<UnicodeString>& AAttachments, const UnicodeString& ABody,
                                     const UnicodeString& ASubject, const UnicodeString& ABcc,
                                     const UnicodeString& ACc) {
  for (const UnicodeString* address : {&ARecipient, &ABcc, &ACc}) {
    // The mailer would take an address with a leading '-' for an option, so the call ends before
    // anything is started.
    if (!address->empty() && address->front() == u'-') return false;
  }
  std::vector<std::string> args{"--utf8"};
  const auto add = [&args](const char* AOption, const UnicodeString& AValue) {
    // An empty field adds neither the option nor its value; an option left alone would take the
    // next argument as its value.
    if (AValue.empty()) return;
    args.emplace_back(AOption);
    args.push_back(StringToUTF8(AValue));
  };
  add("--subject", ASubject);
  add("--body", ABody);
  add("--cc", ACc);
  add("--bcc", ABcc);
  for (const UnicodeString& attachment : AAttachments) {
    struct stat info;
    // Attachments that do not exist are left out without notice, and the message still goes to the
    // mailer.
    if (!attachment.empty() && stat(StringToUTF8(attachment).c_str(), &info) == 0) add("--attach", attachment);
  }
  // The recipient follows the options as a plain argument, and with no recipient the mailer is
  // still started.
  if (!ARecipient.empty()) args.push_back(StringToUTF8(ARecipient));
  return StartDetachedProgram(mailer_, args) == 0;
}

}  // namespace vl
