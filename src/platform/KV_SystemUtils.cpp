#include "KV_SystemUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "KV_Classes.h"
#include "KV_System.Platform.h"

namespace vl {

namespace fs = std::filesystem;

namespace {

// A plain run of decimal digits that fits 32 bits.
std::optional<int32_t> DecimalNumber(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

int32_t PartNumber(std::u16string_view text) { return DecimalNumber(text).value_or(-1); }

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first bytes of the file; fewer when it is shorter.
std::string LeadingBytes(const UnicodeString& file_name, size_t count) {
  TFileStream stream(file_name, TFileMode::fmOpenRead);
  std::string bytes(count, '\0');
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(count))));
  return bytes;
}

UnicodeString FileExtension(const UnicodeString& file_name) {
  const size_t dot = file_name.rfind(u'.');
  const size_t slash = file_name.rfind(u'/');
  if (dot == UnicodeString::npos || (slash != UnicodeString::npos && dot < slash)) return {};
  return file_name.substr(dot);
}

// '*' matches any run, '?' one character; case-sensitive.
bool MatchesMask(std::u16string_view name, std::u16string_view mask) {
  size_t n = 0, m = 0, star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      star = m++;
      resume = n;
    } else if (star != std::u16string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

void AddFilesOfFolder(const UnicodeString& folder, std::vector<UnicodeString>& list, const UnicodeString& mask,
                      bool recursive) {
  const UnicodeString prefix = folder.empty() || folder.back() == u'/' ? folder : folder + u'/';
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(StringToUTF8(prefix), ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& native_name : names) {
    const UnicodeString name = UTF8ToString(native_name);
    if (!MatchesMask(name, mask)) continue;
    const std::string path = StringToUTF8(prefix) + native_name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (recursive) AddFilesOfFolder(prefix + name, list, mask, recursive);
    } else if (IsRegularFile(path) && FileExtension(name) != u".old") {
      list.push_back(prefix + name);
    }
  }
}

}  // namespace

bool GetBuildInfo(const UnicodeString& file_name, int32_t& major, int32_t& minor, int32_t& release,
                  int32_t& build) {
  return GetBuildInfoFromVersion(SystemPlatform().GetBuildInfo(file_name), major, minor, release, build);
}

bool GetBuildInfo(int32_t& major, int32_t& minor, int32_t& release, int32_t& build) {
  return GetBuildInfo(UnicodeString(), major, minor, release, build);
}

UnicodeString GetBuildInfo(const UnicodeString& file_name) {
  int32_t major, minor, release, build;
  GetBuildInfo(file_name, major, minor, release, build);
  return Format(u"%d.%d.%d", {major, minor, release});
}

UnicodeString ProgramName() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const UnicodeString name = UTF8ToString(error ? std::string("vellicor") : program.filename().string());
  return name.substr(0, name.find(u'.'));
}

bool GetBuildInfoFromVersion(const UnicodeString& version, int32_t& major, int32_t& minor, int32_t& release,
                             int32_t& build) {
  if (const auto whole = DecimalNumber(version)) {
    major = *whole / 1000;
    minor = *whole % 1000 / 100;
    release = *whole % 100 / 10;
    build = *whole % 10;
    return true;
  }
  std::array<int32_t*, 3> parts{&major, &minor, &release};
  major = minor = release = build = -1;
  std::u16string_view rest = version;
  for (int32_t* part : parts) {
    const size_t dot = rest.find(u'.');
    *part = PartNumber(rest.substr(0, dot));
    if (dot == std::u16string_view::npos) return true;
    rest.remove_prefix(dot + 1);
  }
  if (rest.find(u'.') == std::u16string_view::npos) build = PartNumber(rest);
  return true;
}

bool IsADocFile(const UnicodeString& file_name) {
  static constexpr char kCompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  if (!IsRegularFile(StringToUTF8(file_name))) return false;
  return LeadingBytes(file_name, 8) == std::string_view(kCompoundFileSignature, 8);
}

bool IsAOfficeOpenXMLFile(const UnicodeString& file_name) {
  static constexpr const char16_t* kExtensions[] = {
      u".docx", u".docm", u".dotx", u".dotm", u".xlsx", u".xlsm", u".xltx", u".xltm", u".xlsb",
      u".pptx", u".pptm", u".potx", u".potm", u".ppsx", u".ppsm", u".xps"};
  const UnicodeString extension = FileExtension(file_name);
  if (std::none_of(std::begin(kExtensions), std::end(kExtensions),
                   [&](const char16_t* known) { return SameText(extension, known); }))
    return false;
  try {
    return IsRegularFile(StringToUTF8(file_name)) && LeadingBytes(file_name, 4) == "PK\x03\x04";
  } catch (const std::exception&) {
    return false;
  }
}

bool IsAOffice2003XMLFile(const UnicodeString& file_name) {
  // Only regular files: opening a pipe would wait for a writer.
  if (!SameText(FileExtension(file_name), u".xml") || !IsRegularFile(StringToUTF8(file_name))) return false;
  pugi::xml_document document;
  if (!document.load_file(StringToUTF8(file_name).c_str(), pugi::parse_default | pugi::parse_pi)) return false;
  for (const pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_pi && std::string_view(node.name()) == "mso-application") return true;
  }
  return false;
}

void GetFilesFromDirectory(const UnicodeString& folder, std::vector<UnicodeString>& list,
                           const UnicodeString& mask, bool recursive) {
  if (!recursive) list.clear();
  AddFilesOfFolder(folder, list, mask, recursive);
}

int64_t GetFileSize(const UnicodeString& path) {
  struct stat info;
  return stat(StringToUTF8(path).c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

}  // namespace vl
