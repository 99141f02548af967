/*
 * Packs the exported files into one zip in the output folder and passes its path to the mail
 * program; a failed commit or mail start raises an exception.
 */
#include "ZipAndMail.h"

#include <filesystem>

#include "platform/KV_ReplacingFile.h"
#include "platform/KV_System.Platform.h"
#include "platform/KV_Zip.h"
#include "platform/TranslateFmtStr.h"

namespace vl {
namespace fs = std::filesystem;

UnicodeString ArchiveEntryName(const UnicodeString& AFileName, const UnicodeString& AFolder) {
  const fs::path file = fs::path(StringToUTF8(AFileName)).lexically_normal();
  // The caller passes the folder with its trailing "/", which comes off here; a bare "/" stays.
  std::string folder_text = StringToUTF8(AFolder);
  while (folder_text.size() > 1 && folder_text.back() == '/') folder_text.pop_back();
  const fs::path folder = fs::path(folder_text).lexically_normal();
  const fs::path relative = file.is_absolute() && folder.is_absolute() ? file.lexically_relative(folder) : fs::path();
  // With folder "/out", "/out/a/b.txt" gives "a/b.txt", while "/tmp/c.txt" gives "../tmp/c.txt",
  // lies outside and is stored as "c.txt".
  const bool inside = !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
  return UTF8ToString(inside ? relative.generic_string() : file.filename().string());
}

UnicodeString WriteExportArchive(const TStringVector& AFiles, const UnicodeString& AFolder) {
  UnicodeString folder = AFolder;
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  const UnicodeString archive = folder + u"Vellicor.zip";
  TReplacingFile target(archive);
  TZippyWriter zip;
  zip.CreateZip(&target.Stream(), false);
  for (const UnicodeString& file : AFiles) {
    TFileStream source(file, TFileMode::fmOpenRead);
    zip.Add(ArchiveEntryName(file, folder), 8).CopyFrom(source, 0);
  }
  // A zip ends with its directory, so the archive must be finished before Commit.
  zip.Close();
  if (!target.Commit())
    throw EFCreateError(TranslateFormat(u"Datei %s kann nicht erstellt werden", {archive}));
  return archive;
}

void ZipAndMailCollectedFiles(const TStringVector& AFiles, const UnicodeString& AFolder) {
  // An empty list makes no archive and starts no mail.
  if (AFiles.empty()) return;
  const UnicodeString archive = WriteExportArchive(AFiles, AFolder);
  // The archive stays in the folder even when this fails, and the message names its path.
  if (!SystemPlatform().SendEMail(u"", u"", archive, u"", TranslateText(u"PDF Dokumente"), u"", u""))
    throw Exception(TranslateFormat(u"Das E-Mail-Programm konnte nicht gestartet werden: %s", {archive}));
}

}  // namespace vl
