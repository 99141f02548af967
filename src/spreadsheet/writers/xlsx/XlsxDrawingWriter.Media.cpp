/*
 * Names picture parts, stores their bytes in the package and relates them to the drawing being
 * written. WriteBlipData drives the rest: it settles the picture number, builds the file name from
 * it and the content type, and has RelateImage add the relationship once. Numbers for new pictures
 * come from last_rel_id_, which hyperlinks also draw on.
 */
#include "KV_SysUtils.h"
#include "OpenXmlWriter.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace {

struct TMediaType {
  const char16_t* ContentType;
  const char16_t* Extension;
};

// By image type.
constexpr TMediaType kMediaTypes[] = {{u"image/x-emf", u".emf"}, {u"image/x-wmf", u".wmf"}, {u"image/jpeg", u".jpeg"},
                                      {u"image/png", u".png"},   {u"image/bmp", u".bmp"},   {u"image/pict", u".pic"},
                                      {u"image/tiff", u".tiff"}, {u"image/gif", u".gif"}};

}  // namespace

// The image type is the index into kMediaTypes, so that table's order must not change. 3 gives
// image/png; 8 or a negative value is rejected.
UnicodeString TXlsxDrawingWriter::GetContentType(int32_t image_type) {
  if (image_type < 0 || image_type >= static_cast<int32_t>(std::size(kMediaTypes)))
    XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  return kMediaTypes[image_type].ContentType;
}

UnicodeString TXlsxDrawingWriter::GetDefaultExt(std::u16string_view content_type) {
  // An unlisted content type yields no extension, so number 5 becomes "image5" instead of, say,
  // "image5.png".
  for (const TMediaType& type : kMediaTypes)
    if (content_type == type.ContentType) return type.Extension;
  return {};
}

UnicodeString TXlsxDrawingWriter::GetMediaFileName(std::u16string_view content_type, int32_t number) {
  return u"image" + IntToStr(number) + GetDefaultExt(content_type);
}

UnicodeString TXlsxDrawingWriter::GetMediaUri(const UnicodeString& base, const UnicodeString& file_name,
                                              std::u16string_view prefix) {
  // Only the part after the last slash is kept: "a/b/image1.png" with prefix "../" resolves
  // "../media/image1.png" against the base.
  const size_t slash = file_name.find_last_of(u'/');
  const UnicodeString name = slash == UnicodeString::npos ? file_name : file_name.substr(slash + 1);
  return TOpenXmlWriter::ResolvePartUri(base, UnicodeString(prefix) + u"media/" + name);
}

void TXlsxDrawingWriter::WriteBlipData(const UnicodeString& content_type, int32_t fixed_number, bool write_embed,
                                       const TBytes& bytes, int32_t picture_number) {
  // A negative picture_number means a new picture, which takes the next number and has its bytes
  // stored below. Otherwise an already numbered picture is referred to again, and its content type
  // must be the same as before for the rebuilt file name to match.
  const int32_t number = picture_number < 0 ? ++last_rel_id_ : picture_number;
  const UnicodeString file_name = GetMediaFileName(content_type, number);
  if (write_embed) writer_.WriteRelationship(u"embed", number);
  const UnicodeString media = GetMediaUri(writer_.Get_CurrentUri(), file_name, u"../");
  RelateImage(fixed_number >= 0 ? fixed_number : number, file_name);
  if (picture_number < 0)
    writer_.PushWritePart(media, content_type, RawByteString(bytes.begin(), bytes.end()));
}

void TXlsxDrawingWriter::RelateImage(int32_t number, const UnicodeString& file_name) {
  // Keyed by number and not by file name: a second call with the same number adds nothing, which
  // keeps relationship ids unique.
  if (written_images_.insert(number).second)
    writer_.CreateRelationshipToUri(u"../media/" + file_name, 0, XlsxRelationshipTypes::Ecma(u"image"),
                                    writer_.GetRId(number));
}

}  // namespace vl::xls
