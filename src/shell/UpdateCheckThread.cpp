/*
 * Fetches the update answer, reads its lines and compares the version found with the running one.
 * Start runs Execute on the worker; Execute leaves either a text in FLastError or the values that
 * ReadUpdateInfo found in FInfo. The comparisons read FInfo alone, so they answer false after a
 * failed request. The results are plain fields without a lock: read them in the end callback or
 * after it.
 */
#include "UpdateCheckThread.h"

#include <sstream>

#include "platform/KV_SystemUtils.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Walks the text sequence by sequence: the lead byte gives the length, and each byte after it must
// have the form 10xxxxxx. Plain ASCII and an empty text pass.
bool IsUTF8(std::string_view ABytes) {
  for (size_t i = 0; i < ABytes.size();) {
    const auto lead = static_cast<uint8_t>(ABytes[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Also refuses a sequence that the end of the text cuts off, so the loop below stays inside
    // the bytes.
    if (length == 0 || i + length > ABytes.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<uint8_t>(ABytes[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The number a version part reads as; -1 when it is none.
int32_t VersionPart(const UnicodeString& APart) {
  const UnicodeString part = Trim(APart);
  // Nine digits keep the sum below within 32 bits.
  if (part.empty() || part.size() > 9) return -1;
  int32_t value = 0;
  for (char16_t c : part) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// The text before the first "." (empty without one); the text up to and including it is removed.
UnicodeString TakePart(UnicodeString& AText) {
  const size_t dot = AText.find(u'.');
  if (dot == UnicodeString::npos) return {};
  UnicodeString part = AText.substr(0, dot);
  AText.erase(0, dot + 1);
  return part;
}

// Splits the version and tells whether all three parts were numbers; callers go on only with such
// a version.
bool RunningVersion(const UnicodeString& AVersion, int32_t& AMajor, int32_t& AMinor, int32_t& ARelease) {
  SplitVersion(AVersion, AMajor, AMinor, ARelease);
  return AMajor >= 0 && AMinor >= 0 && ARelease >= 0;
}

}  // namespace

UnicodeString GetVersion(const UnicodeString& AText) {
  size_t dot = UnicodeString::npos;
  for (int found = 0; found < 3; ++found) {
    dot = AText.find(u'.', dot == UnicodeString::npos ? 0 : dot + 1);
    if (dot == UnicodeString::npos) return AText;
  }
  return AText.substr(0, dot);
}

void SplitVersion(const UnicodeString& AVersion, int32_t& AMajor, int32_t& AMinor, int32_t& ARelease) {
  UnicodeString rest = AVersion;
  AMajor = VersionPart(TakePart(rest));
  AMinor = VersionPart(TakePart(rest));
  const size_t dot = rest.find(u'.');
  ARelease = VersionPart(dot == UnicodeString::npos ? rest : rest.substr(0, dot));
}

UnicodeString GetApplicationVersion() { return GetBuildInfo(UnicodeString()); }

UnicodeString UpdateCheckAddress(const UnicodeString& AHost, const UnicodeString& AGuid) {
  UnicodeString host = AHost;
  while (!host.empty() && host.back() == u'/') host.pop_back();
  return host + u"/cgi-bin/Merrowin.dll/GetPrgVersion?guid=" + AGuid;
}

void ReadUpdateInfo(const std::string& ABody, TUpdateInfo& AInfo) {
  // The encoding is chosen for the whole body, before it is cut into lines.
  const UnicodeString text = IsUTF8(ABody) ? UTF8ToString(ABody) : Win1252ToString(ABody);
  bool version = false, date = false, description = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == UnicodeString::npos) end = text.size();
    const UnicodeString line = text.substr(start, end - start);
    // For the last line this moves past the end of the text and so ends the loop.
    start = end + 1;
    // Cuts at the first "=", so a value may hold further ones. Lines without "=" are passed over.
    const size_t equals = line.find(u'=');
    if (equals == UnicodeString::npos) continue;
    const UnicodeString name = Trim(line.substr(0, equals));
    const UnicodeString value = Trim(line.substr(equals + 1));
    // The first line of a name wins, even with an empty value; later ones fall through and are
    // ignored.
    if (!version && SameText(name, u"Version")) {
      AInfo.Version = GetVersion(value);
      version = true;
    } else if (!date && SameText(name, u"Date")) {
      AInfo.UpdateDate = value;
      date = true;
    } else if (!description && SameText(name, u"Description")) {
      AInfo.Description = value;
      description = true;
    }
  }
}

TUpdateCheckerThread::TUpdateCheckerThread(UnicodeString AURL, TGet AGet) : FURL(std::move(AURL)), FGet(std::move(AGet)) {}

TUpdateCheckerThread::~TUpdateCheckerThread() {
  // The flag goes first, because FGet watches it and join would otherwise wait for the request to
  // run its course.
  FStop = true;
  if (FThread.joinable()) FThread.join();
}

void TUpdateCheckerThread::Start(std::function<void(TUpdateCheckerThread&)> AOnTerminate) {
  FThread = std::thread([this, AOnTerminate] {
    Execute();
    // A stopped check stays silent. The callback runs on the worker, so it must not destroy this
    // object: the thread would have to join itself.
    if (AOnTerminate && !FStop) AOnTerminate(*this);
  });
}

void TUpdateCheckerThread::Execute() {
  THttpAnswer answer;
  if (!FGet(FURL, answer, FStop)) {
    FLastError = UTF8ToString(answer.Error);
    return;
  }
  if (answer.StatusCode != 200) {
    // The server's reason text is preferred; without one the error reads, for example, "HTTP 404".
    FLastError = !answer.Reason.empty() ? UTF8ToString(answer.Reason) : u"HTTP " + IntToStr(answer.StatusCode);
    return;
  }
  if (answer.Body.empty()) {
    FLastError = TranslateText(u"Updateinformationen konnten nicht geladen werden.");
    return;
  }
  ReadUpdateInfo(answer.Body, FInfo);
}

bool TUpdateCheckerThread::UpdateAvailable(const UnicodeString& ARunningVersion) const {
  int32_t major = 0, minor = 0, release = 0;
  // Without a version from the service, or with a running version that is not three numbers, no
  // update is reported.
  if (FInfo.Version.empty() || !RunningVersion(ARunningVersion, major, minor, release)) return false;
  int32_t new_major = 0, new_minor = 0, new_release = 0;
  SplitVersion(FInfo.Version, new_major, new_minor, new_release);
  return int64_t{major} * 1000 + minor * 100 + release < int64_t{new_major} * 1000 + new_minor * 100 + new_release;
}

bool TUpdateCheckerThread::NewMajorVersionAvailable(const UnicodeString& ARunningVersion) const {
  int32_t major = 0, minor = 0, release = 0;
  if (FInfo.Version.empty() || !RunningVersion(ARunningVersion, major, minor, release)) return false;
  UnicodeString rest = FInfo.Version;
  const size_t dot = rest.find(u'.');
  // Compares the major parts only: 9.0.0 is above 8.7.2, 8.9.0 is not. A text without a dot reads
  // as -1 and never counts as newer.
  return VersionPart(dot == UnicodeString::npos ? UnicodeString() : rest.substr(0, dot)) > major;
}

}  // namespace vl
