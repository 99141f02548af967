#include "DocPropertiesTexts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "pdf/core/PDF.DictInfo.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.SecurityInterface.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// The value with ADecimals decimals; German separates decimals with ',' and thousands with '.'.
UnicodeString NumberText(double AValue, int ADecimals, bool AThousands, const UnicodeString& ALanguage) {
  const bool german = SameText(ALanguage.substr(0, 2), u"de");
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.*f", ADecimals, AValue);
  std::string digits(buffer);
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
  if (AThousands)
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), 1, german ? '.' : ',');
  std::string text = whole;
  if (!fraction.empty()) text += (german ? "," : ".") + fraction;
  return UTF8ToString(text);
}

TDateTime FromUnixTime(int64_t ASeconds, int64_t ANanoseconds) {
  const TDateTime utc = 25569.0 + (static_cast<double>(ASeconds) + static_cast<double>(ANanoseconds) / 1e9) / 86400.0;
  return UTCToLocal(utc);
}

}  // namespace

UnicodeString FileSizeText(int64_t ABytes, bool AWithBytes, const UnicodeString& ALanguage) {
  static const char16_t* const kUnits[] = {u"Byte", u"KB", u"MB", u"GB", u"TB"};
  double value = static_cast<double>(ABytes);
  int divisions = 0;
  while (value >= 1024 && divisions < 4) {
    value /= 1024;
    ++divisions;
  }
  const int decimals = divisions == 0 ? 0 : divisions == 4 ? 3 : 2;
  UnicodeString text = NumberText(value, decimals, false, ALanguage) + u" " + kUnits[divisions];
  if (AWithBytes) text += u" (" + NumberText(static_cast<double>(ABytes), 2, true, ALanguage) + u" Bytes)";
  return text;
}

UnicodeString GetFileSize(const UnicodeString& APath, bool AWithBytes, const UnicodeString& ALanguage) {
  struct stat info;
  if (stat(StringToUTF8(APath).c_str(), &info) != 0 || info.st_size < 0) return u"??";
  return FileSizeText(info.st_size, AWithBytes, ALanguage);
}

bool GetFileTimes(const UnicodeString& APath, TDateTime& ACreated, TDateTime& ALastWrite) {
  struct statx info;
  if (statx(AT_FDCWD, StringToUTF8(APath).c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) return false;
  ALastWrite = FromUnixTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
  ACreated = (info.stx_mask & STATX_BTIME) ? FromUnixTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec) : 0;
  return true;
}

UnicodeString SecurityText(const TSecurityParams& AParams) {
  const UnicodeString& filter = AParams.GetFilter();
  if (SameText(filter, u"EBX_HANDLER")) return TranslateText(u"<Adobe DRM EBook>");
  if (SameText(filter, u"Adobe.PubSec")) return TranslateText(u"Zertifikat-Sicherheit");
  switch (AParams.GetPdfCryptAlgorithm()) {
    case TPdfCryptAlgorithm::cmRC4: return TranslateText(u"<Adobe Standardsicherheit>");
    case TPdfCryptAlgorithm::cmAES: return TranslateText(u"<Zertifikatsicherheit>");
    case TPdfCryptAlgorithm::cmAESV3: return TranslateText(u"<256 Bit AES>");
    default: return TranslateText(u"Keine Sicherheit");
  }
}

bool ReadPdfProperties(const UnicodeString& AFileName, TPdfProperties& AProperties, UnicodeString& AError) {
  TPdfDocument document;
  if (!document.OpenDocument(AFileName, true) && !document.GetLastError().empty()) {
    AError = document.GetLastError();
    return false;
  }
  if (TPdfDictInfo* info = document.GetDocumentInfo()) {
    AProperties.Title = info->GetTitle();
    AProperties.Producer = info->GetProducer();
    AProperties.Author = info->GetAuthor();
  }
  if (AProperties.Title.empty()) AProperties.Title = AFileName.substr(AFileName.rfind(u'/') + 1);
  TSecurityParams security;
  document.GetSecurityParams(&security);
  AProperties.Security = SecurityText(security);
  if (const TPdfVersion* version = document.GetVersion()) {
    AProperties.Version = Format(u"%d.%d", {version->GetMajor(), version->GetMinor()});
    if (version->GetExtensionLevel() > 0)
      AProperties.Version += TranslateFormat(u" (Adobe Extension Level %d)", {version->GetExtensionLevel()});
  }
  AProperties.PageCount = document.GetPageCount();
  AProperties.Linearized = document.GetIsLinearized();
  AProperties.Tagged = document.GetIsTagged();
  return true;
}

}  // namespace vl
