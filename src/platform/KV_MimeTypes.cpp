/*
 * Both lookups scan one constant table from the top and ignore case, one from extension to MIME
 * type, the other back. Row order matters only on the way back, where several extensions share a
 * type: a new alias belongs below the extension that is to be given out. Nothing is changed at run
 * time, so threads may call both at once.
 */
#include "KV_MimeTypes.h"

namespace vl {

namespace {

// Extension keeps its leading dot, because the lookup compares from the dot onward; a row without
// it would never match.
struct TMimeEntry {
  const char16_t* Extension;
  const char16_t* MimeType;
};

// The first entry of a MIME type gives its extension.
const TMimeEntry kMimeTable[] = {
    {u".pdf", u"application/pdf"},
    {u".txt", u"text/plain"},
    {u".text", u"text/plain"},
    {u".csv", u"text/csv"},
    {u".htm", u"text/html"},
    {u".html", u"text/html"},
    {u".css", u"text/css"},
    {u".xml", u"application/xml"},
    {u".json", u"application/json"},
    {u".js", u"text/javascript"},
    {u".rtf", u"application/rtf"},
    {u".jpg", u"image/jpeg"},
    {u".jpeg", u"image/jpeg"},
    {u".jpe", u"image/jpeg"},
    {u".png", u"image/png"},
    {u".gif", u"image/gif"},
    {u".bmp", u"image/bmp"},
    {u".tif", u"image/tiff"},
    {u".tiff", u"image/tiff"},
    {u".jp2", u"image/jp2"},
    {u".svg", u"image/svg+xml"},
    {u".webp", u"image/webp"},
    {u".ico", u"image/vnd.microsoft.icon"},
    {u".doc", u"application/msword"},
    {u".dot", u"application/msword"},
    {u".docx", u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {u".xls", u"application/vnd.ms-excel"},
    {u".xlsx", u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {u".ppt", u"application/vnd.ms-powerpoint"},
    {u".pptx", u"application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {u".odt", u"application/vnd.oasis.opendocument.text"},
    {u".ods", u"application/vnd.oasis.opendocument.spreadsheet"},
    {u".odp", u"application/vnd.oasis.opendocument.presentation"},
    {u".epub", u"application/epub+zip"},
    {u".zip", u"application/zip"},
    {u".gz", u"application/gzip"},
    {u".tar", u"application/x-tar"},
    {u".7z", u"application/x-7z-compressed"},
    {u".ps", u"application/postscript"},
    {u".eps", u"application/postscript"},
    {u".fdf", u"application/vnd.fdf"},
    {u".xfdf", u"application/vnd.adobe.xfdf"},
    {u".dxf", u"image/vnd.dxf"},
    {u".mp3", u"audio/mpeg"},
    {u".wav", u"audio/wav"},
    {u".ogg", u"audio/ogg"},
    {u".mp4", u"video/mp4"},
    {u".mpeg", u"video/mpeg"},
    {u".mov", u"video/quicktime"},
    {u".avi", u"video/x-msvideo"},
    {u".ttf", u"font/ttf"},
    {u".otf", u"font/otf"},
    {u".woff", u"font/woff"},
    {u".eml", u"message/rfc822"},
    {u".ics", u"text/calendar"},
    {u".vcf", u"text/vcard"},
};

}  // namespace

UnicodeString GetMimeTypeForFile(const UnicodeString& AFileName) {
  // Only the last dot counts: "report.tar.gz" gives ".gz" and so application/gzip.
  const size_t dot = AFileName.find_last_of(u'.');
  const size_t slash = AFileName.find_last_of(u"/\\");
  // A dot before the last slash belongs to a folder: in "a.b/readme" the dot is at 1 and the slash
  // at 3, so the name has no extension.
  if (dot != UnicodeString::npos && (slash == UnicodeString::npos || dot > slash)) {
    const UnicodeString extension = AFileName.substr(dot);
    for (const TMimeEntry& entry : kMimeTable)
      if (SameText(extension, entry.Extension)) return entry.MimeType;
  }
  return u"application/octet-stream";
}

UnicodeString GetFileExtForMimeType(const UnicodeString& AMimeType) {
  // The whole text is compared, so a type with parameters, such as "text/html; charset=utf-8",
  // finds no row. "image/jpeg" stops at ".jpg" and never reaches ".jpeg".
  for (const TMimeEntry& entry : kMimeTable)
    if (SameText(AMimeType, entry.MimeType)) return entry.Extension;
  return {};
}

}  // namespace vl
