/*
 * Looks up a raster format by file-name extension and loads, saves or describes images through it.
 * RasterClassFromExt searches the list that RegisterRasterClass extends and gives back a class
 * whose Create makes the format object. The file-name methods of TRasterFormat open a stream and
 * pass it to the virtual stream methods, so a new format mainly overrides those. For Windows
 * bitmaps, loading reads the header first: 32-bit files go to the bitmap's own loader, the others
 * row by row through TIncrementalWindowsBitmap.
 */
#include "RasterFormats.h"

#include <unistd.h>

#include <array>
#include <filesystem>

#include "IncrementalWindowsBitmap.h"
#include "KV_ReplacingFile.h"
#include "KV_Utils.h"
#include "RasterLib.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// Built on the first call, so code that registers a format during static initialisation still
// finds the list ready, with the Windows bitmap as its first entry.
std::vector<TFileFormat>& RasterFormatsList() {
  static std::vector<TFileFormat> list = [] {
    std::vector<TFileFormat> formats;
    // The last extension needs its ";" too, because RasterClassFromExt searches for the extension
    // together with that sign.
    formats.push_back({TRasterFormatClass::Of<TBMPRasterFormat>(), u".bmp;.dib;", u"Windows Bitmap",
                       TRasterImageFormat::rifBitmap,
                       {TRasterFormatOption::roLoadStream, TRasterFormatOption::roLoadFile,
                        TRasterFormatOption::roSaveStream, TRasterFormatOption::roSaveFile}});
    return formats;
  }();
  return list;
}

// Gives the full path of the executable, cut at 4095 bytes. readlink adds no terminating zero, so
// the returned length bounds the text; an error or an empty result gives an empty string.
UnicodeString RunningProgramName() {
  std::array<char, 4096> buffer{};
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? UTF8ToString(std::string_view(buffer.data(), static_cast<size_t>(length))) : UnicodeString();
}

// True for a bitmap without pixels, as no pixel contradicts it. The count is taken in 64 bits so
// that a large width times height does not overflow.
bool AllAlphaZero(const TBitmap32& ABitmap) {
  const TColor32* pixel = ABitmap.GetBits();
  const int64_t count = int64_t{ABitmap.GetWidth()} * ABitmap.GetHeight();
  for (int64_t i = 0; i < count; ++i)
    if (pixel[i] >> 24) return false;
  return true;
}

// A 1-, 8- or 24-bit file, read row by row into the bitmap once all its rows are known to fit.
void LoadRowsIntoBitmap(TStream& AStream, TBitmap32& ABitmap) {
  TIncrementalWindowsBitmap reader;
  if (!reader.InitializeRead(&AStream, TIncrementalWindowsBitmapRowOrder::roTopDown))
    throw EReadError(TranslateText(u"Bitmap-Format wird nicht unterstützt"));
  const int32_t width = reader.GetBitmapWidth();
  const int32_t height = reader.GetBitmapHeight();
  // The claimed size is compared with the whole stream before SetSize, so a short file with huge
  // dimensions in its header fails before any pixel memory is requested.
  const int64_t rows = TIncrementalWindowsBitmap::RowSize(width, reader.GetBitCount()) * height;
  if (rows > AStream.GetSize()) {
    reader.FinalizeRead(true);
    throw EReadError(TranslateText(u"Bitmap-Format wird nicht unterstützt"));
  }
  ABitmap.SetSize(width, height);
  // A row that cannot be read only ends the loop; whether the load counts as failed is decided by
  // the result of FinalizeRead.
  for (int32_t y = 0; y < height; ++y)
    if (!reader.Read(ABitmap.GetScanLine(y), width)) break;
  if (!reader.FinalizeRead(false)) throw EReadError(TranslateText(u"Bitmap-Format wird nicht unterstützt"));
}

}  // namespace

TRasterFormat::TRasterFormat() : Comment(RunningProgramName()) {}

bool TRasterFormat::CanLoad(const UnicodeString& AFileName) {
  try {
    TFileStream stream(AFileName, TFileMode::fmOpenRead);
    return CanLoad(stream);
  } catch (...) {
    return false;
  }
}

// Accepts everything, so for a format that does not override this, the file-name overload tells
// only whether the file can be opened.
bool TRasterFormat::CanLoad(TStream&) { return true; }

bool TRasterFormat::GetImageProperties(const UnicodeString& AFileName, int32_t AImageNumber,
                                       TRasterImageProperties& AProperties, UnicodeString& AError) {
  try {
    TFileStream stream(AFileName, TFileMode::fmOpenRead);
    // When the stream method returns false without throwing, AError keeps whatever the caller had
    // in it.
    return GetImageProperties(stream, AImageNumber, AProperties);
  } catch (const Exception& error) {
    AError = error.Message();
    return false;
  }
}

bool TRasterFormat::GetImageProperties(TStream&, int32_t, TRasterImageProperties& AProperties) {
  AProperties.Pages = 1;
  AProperties.Orientation = TRasterImageOrientation::rioNotSpecified;
  return false;
}

bool TRasterFormat::GetImagePageCount(const UnicodeString& AFileName, int32_t& APageCount) {
  // The count is set even when the result is false. The error_code form of is_regular_file reports
  // an unreachable path as false where the other form would throw.
  APageCount = 1;
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(StringToUTF8(AFileName)), error);
}

void TRasterFormat::LoadImageFromFile(const UnicodeString& AFileName, TBitmap32& ABitmap, int32_t APage,
                                      int32_t AMaxSize) {
  TFileStream stream(AFileName, TFileMode::fmOpenRead);
  LoadImageFromStream(stream, ABitmap, APage, AMaxSize);
}

void TRasterFormat::LoadImageFromStream(TStream&, TBitmap32&, int32_t, int32_t) {
  throw ERasterFormatError(u"not implemented");
}

void TRasterFormat::SaveImageToStream(TStream&, TBitmap32&) { throw ERasterFormatError(u"not implemented"); }

void TRasterFormat::SaveImageToFile(const UnicodeString& AFileName, TBitmap32& ABitmap) {
  TReplacingFile file(AFileName);
  SaveImageToStream(file.Stream(), ABitmap);
  // Reached only if saving did not throw, so a failed save never completes the replacement.
  file.Complete();
}

// Info headers longer than 40 bytes (108 and 124 bytes are common) begin with the same 40 bytes.
bool TBMPRasterFormat::GetImageProperties(TStream& AStream, int32_t, TRasterImageProperties& AProperties) {
  std::array<uint8_t, 14 + 40> header{};
  if (AStream.Read(header.data(), 14) != 14 || header[0] != 'B' || header[1] != 'M') return false;
  const int64_t info_size = AStream.Read(header.data() + 14, 40);
  // The header's own size field can be used only once its four bytes were read; a shorter read
  // counts as size 0 and is refused below.
  const int64_t stored_size = info_size >= 4 ? LittleEndianU32(&header[14]) : 0;
  if (info_size < 40 || stored_size < 40 || stored_size > AStream.GetSize() - 14) return false;
  AProperties.Width = static_cast<int32_t>(LittleEndianU32(&header[18]));
  AProperties.Height = static_cast<int32_t>(LittleEndianU32(&header[22]));
  AProperties.Pages = 1;
  // A fixed value; the resolution fields of the file are not read.
  AProperties.XResolution = AProperties.YResolution = 96;
  AProperties.Orientation = TRasterImageOrientation::rioNotSpecified;
  return true;
}

void TBMPRasterFormat::LoadImageFromStream(TStream& AStream, TBitmap32& ABitmap, int32_t APage, int32_t) {
  // Page numbers 0 and 1 both mean the single image.
  if (APage > 1) throw ERasterFormatError(TranslateFormat(u"Bild-Seite %d nicht gefunden", {APage}));
  TIncrementalWindowsBitmap header;
  const bool readable = header.ReadHeader(&AStream);
  // ReadHeader has moved the stream, and both loaders below start at the file header, so the image
  // must begin at position 0.
  AStream.SetPosition(0);
  if (!readable || header.GetBitCount() == 32) {
    ABitmap.LoadFromStream(AStream);
    // Many 32-bit files leave the fourth byte at zero. Taken as alpha it would make the whole
    // image transparent, so it is overwritten, but only if not one pixel has a nonzero alpha.
    if (AllAlphaZero(ABitmap)) ABitmap.ResetAlpha();
  } else {
    LoadRowsIntoBitmap(AStream, ABitmap);
  }
  Width = ABitmap.GetWidth();
  Height = ABitmap.GetHeight();
}

void TBMPRasterFormat::SaveImageToStream(TStream& AStream, TBitmap32& ABitmap) { ABitmap.SaveToStream(AStream, false); }

void RegisterRasterClass(TRasterFormatClass AClass, TRasterImageFormat AImageFormat, const UnicodeString& AFormatName,
                         TRasterFormatOptions AOptions, const UnicodeString& AExtensions) {
  // Stored in lower case because the lookup lowers the file name's extension. Duplicates are not
  // refused: the earlier entry wins.
  RasterFormatsList().push_back({AClass, LowerCase(AExtensions), AFormatName, AImageFormat, AOptions});
}

TRasterFormatClass RasterClassFromExt(const UnicodeString& AFileName) {
  const size_t slash = AFileName.rfind(u'/');
  const size_t dot = AFileName.rfind(u'.');
  // A dot before the last slash belongs to a folder, so "/a.b/file" has no extension.
  if (dot == UnicodeString::npos || (slash != UnicodeString::npos && dot < slash)) return {};
  // "Photo.BMP" gives ".bmp;". The closing ";" keeps a shorter extension such as ".bm" from
  // matching inside ".bmp;".
  const UnicodeString key = LowerCase(AFileName.substr(dot)) + u";";
  for (const TFileFormat& format : RasterFormatsList())
    if (format.Extensions.find(key) != UnicodeString::npos) return format.GraphicClass;
  return {};
}

}  // namespace vl
