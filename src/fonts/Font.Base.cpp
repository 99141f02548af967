#include "Font.Base.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace vl {

void TCustomFont::SaveToStream(TStream& AStream) {
  AStream.SetSize(0);
  AStream.SetPosition(0);
  DoSaveToStream(AStream);
}

void TCustomFont::LoadFromFile(const UnicodeString& AFileName) {
  FFileName = AFileName;
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  FStream = &file;
  try {
    LoadFromStream(file);
  } catch (...) {
    FStream = nullptr;
    throw;
  }
  FStream = nullptr;
}

void TCustomFont::SaveToFile(const UnicodeString& AFileName) {
  TMemoryStream buffer;
  SaveToStream(buffer);
  WriteFileReplacing(AFileName, buffer.Data());
}

void WriteFileReplacing(const UnicodeString& AFileName, std::string_view ABytes) {
  namespace fs = std::filesystem;
  const fs::path target(StringToUTF8(AFileName));
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw EFCreateError(u"Cannot create file \"" + AFileName + u"\"");
  bool written = true;
  for (size_t done = 0; done < ABytes.size() && written;) {
    const ssize_t n = write(fd, ABytes.data() + done, ABytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else
      written = false;
  }
  fchmod(fd, 0644);
  if (close(fd) != 0) written = false;
  if (!written || std::rename(pattern.c_str(), target.c_str()) != 0) {
    std::remove(pattern.c_str());
    throw EFCreateError(u"Cannot create file \"" + AFileName + u"\"");
  }
}

}  // namespace vl
