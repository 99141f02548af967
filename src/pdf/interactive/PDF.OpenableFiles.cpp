/*
 * Decides whether a file or address may be handed on for opening, and maps between file names and
 * MIME types. The type lookups share one list of extensions, read from the desktop's MIME
 * databases on first use. IsOpenableDocument combines the file's mode, its name and its looked-up
 * type, while IsOpenableAddress looks at the text alone.
 */
#include "pdf/interactive/PDF.OpenableFiles.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vl {

namespace {

struct TGlob {
  std::string MimeType;
  std::string Extension;  // lower case, with its dot
};

// The "*.ext" globs of globs2 files ("weight:type:glob" lines) of the user's and the system's
// databases, in that order.
std::vector<TGlob> ReadGlobs() {
  std::vector<std::string> folders;
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) folders.emplace_back(home);
  else if (const char* user = std::getenv("HOME"); user && *user) folders.push_back(std::string(user) + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  for (size_t start = 0; start <= list.size();) {
    // A missing colon gives npos, which min cuts to the length, so the last folder is taken and
    // the loop ends. Empty parts are skipped: "/a::/b" gives "/a" and "/b".
    const size_t end = std::min(list.find(':', start), list.size());
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  std::vector<TGlob> globs;
  for (const std::string& folder : folders) {
    std::ifstream file(folder + "/mime/globs2");
    std::string line;
    // The limit counts the globs of all folders together.
    while (std::getline(file, line) && globs.size() < 100000) {
      if (line.empty() || line[0] == '#') continue;
      const size_t first = line.find(':');
      const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
      if (second == std::string::npos) continue;
      std::string glob = line.substr(second + 1);
      if (const size_t flags = glob.find(':'); flags != std::string::npos) glob.resize(flags);
      // Keeps plain extensions only: "50:image/png:*.png" is stored as "image/png" and ".png",
      // while "*.[ch]" and a bare "*." are skipped.
      if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0 || glob.find_first_of("*?[", 2) != std::string::npos)
        continue;
      for (char& c : glob) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      globs.push_back({line.substr(first + 1, second - first - 1), glob.substr(1)});
    }
  }
  return globs;
}

const std::vector<TGlob>& Globs() {
  // Read once per process; later database changes are not seen.
  static const std::vector<TGlob> globs = ReadGlobs();
  return globs;
}

std::string LowerUtf8(const UnicodeString& AText) { return StringToUTF8(LowerCase(AText)); }

bool IsProgramType(const std::string& AMime) {
  static constexpr std::array<const char*, 16> kMarks = {
      "script", "executable", "x-desktop", "sharedlib", "x-perl", "x-python", "x-ruby", "x-php",
      "java-archive", "x-msi", "x-ms-dos", "msdownload", "appimage", "x-tcl", "x-lua", "x-sh"};
  // Marks match anywhere in the type, so "x-python" also covers "text/x-python3".
  for (const char* mark : kMarks)
    if (AMime.find(mark) != std::string::npos) return true;
  return false;
}

}  // namespace

UnicodeString MimeTypeForFileName(const UnicodeString& AFileName) {
  const std::string name = LowerUtf8(AFileName);
  const TGlob* best = nullptr;
  for (const TGlob& glob : Globs()) {
    if (name.size() < glob.Extension.size() || name.compare(name.size() - glob.Extension.size(), std::string::npos,
                                                            glob.Extension) != 0)
      continue;
    // The longest extension wins, so "a.tar.gz" takes ".tar.gz" over ".gz". On a tie the earlier
    // entry stays, which puts the user's database first.
    if (!best || glob.Extension.size() > best->Extension.size()) best = &glob;
  }
  return best ? UTF8ToString(best->MimeType) : UnicodeString();
}

bool GetFileExtForMimeType(const UnicodeString& AMimeType, UnicodeString& AFileExt) {
  const std::string mime = LowerUtf8(Trim(AMimeType));
  AFileExt.clear();
  // The first match in database order is the answer; its extension includes the dot.
  for (const TGlob& glob : Globs()) {
    if (LowerUtf8(UTF8ToString(glob.MimeType)) != mime) continue;
    AFileExt = UTF8ToString(glob.Extension);
    return true;
  }
  return false;
}

bool IsOpenableDocument(const UnicodeString& AFileName) {
  struct stat info {};
  if (AFileName.empty() || ::stat(StringToUTF8(AFileName).c_str(), &info) != 0) return false;
  // One execute bit, for owner, group or others, is enough to refuse, as is anything but a regular
  // file. stat follows links, so the target's mode counts.
  if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return false;
  const std::string name = LowerUtf8(AFileName);
  // Checked by name, so it does not depend on a database entry.
  if (name.size() >= 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) return false;
  return !IsProgramType(LowerUtf8(MimeTypeForFileName(AFileName)));
}

bool IsOpenableAddress(const UnicodeString& AUri) {
  const UnicodeString uri = LowerCase(Trim(AUri));
  // Something must follow the scheme: "mailto:" alone is refused.
  for (const char16_t* scheme : {u"http://", u"https://", u"mailto:"})
    if (uri.starts_with(scheme) && uri.size() > std::char_traits<char16_t>::length(scheme)) return true;
  return false;
}

}  // namespace vl
