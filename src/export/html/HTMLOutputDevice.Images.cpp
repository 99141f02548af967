// The pictures of an HTML page: the background bitmap, the images and paths of HTML 5, thumbnails,
// and the media files a PDF names.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "HTMLFiles.h"
#include "HTMLOutputDevice.h"
#include "HTMLTextUtils.h"
#include "analysis/Graphic.Page.h"
#include "export/pipeline/PageImageSource.h"
#include "graphic/Graphic.ImageList.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TextRegions.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/interactive/PDF.Actions.h"
#include "platform/KV_Classes.h"
#include "platform/KV_ReplacingFile.h"
#include "raster/Bitmap32ImageConv.h"
#include "raster/RasterLib_PngBitmap32.h"

namespace vl {

namespace {

// Turns the pictures of a page into files and, for HTML 5, into markup and canvas calls.
// Backgrounds and single images pass through SaveBitmap, which writes them to the Images folder in
// the format FImageFormat selects; thumbnails and media files have writers of their own. The
// standard decides the route: HTML 5 gets separate images and paths, the others one background
// bitmap per page. An empty name returned by a save means there is no file, and the page then gets
// no reference to it.
const char* ImageExtension(THTMLImageFormat AFormat) {
  switch (AFormat) {
    case THTMLImageFormat::himGIF: return "gif";
    case THTMLImageFormat::himJPEG: return "jpg";
    case THTMLImageFormat::himPNG: break;
  }
  return "png";
}

// Has to stay in step with ImageExtension: the two results are used as a pair, and a mismatch
// would give a file whose extension does not fit its content.
TImageFormat ConverterFormat(THTMLImageFormat AFormat) {
  switch (AFormat) {
    case THTMLImageFormat::himGIF: return TImageFormat::ifGIF;
    case THTMLImageFormat::himJPEG: return TImageFormat::ifJpeg;
    case THTMLImageFormat::himPNG: break;
  }
  return TImageFormat::ifPng;
}

// Multiplying in double keeps large sizes exact: 50000 by 50000 is 2.5 billion, more than an
// int32_t holds. As both sides are at least 1, neither can exceed the bound by itself.
bool WithinPixelBound(double AWidth, double AHeight) {
  return AWidth >= 1 && AHeight >= 1 && AWidth * AHeight <= static_cast<double>(kMaxPageBitmapPixels);
}

// Writes the bitmap whole; false when it cannot be encoded. Raises EFileWriteError when the file cannot
// be written.
bool WriteBitmapFile(TBitmap32& ABitmap, TImageFormat AFormat, const UnicodeString& APath) {
  TBitmap32ImageConv converter;
  converter.FConvConfig.ImageFormat = AFormat;
  converter.FConvConfig.PngCompressionLevel = kExportPngCompressionLevel;
  return WriteReplacing(APath, [&](TStream& AStream) { return converter.SaveToStream(ABitmap, AStream); });
}

}  // namespace

// Returns the bare file name, to which callers add the Images folder, or an empty string on
// failure. APattern must take an integer and then a string: "_Image_%d.%s" with 3 and PNG gives
// "_Image_3.png", set after FFilename. The caller's bitmap may be changed.
UnicodeString THTMLOutputDevice::SaveBitmap(TBitmap32& ABitmap, const char* APattern, int32_t ANumber) {
  if (ABitmap.Empty()) return {};
  const UnicodeString folder = FHTMLOutputDir + u"Images/";
  ForceOutputFolder(folder);
  char name[64];
  std::snprintf(name, sizeof name, APattern, ANumber, ImageExtension(FImageFormat));
  // FFilename is joined outside the fixed buffer, so its length cannot cut off the number or
  // extension.
  const UnicodeString fileName = FFilename + UTF8ToString(name);
  // JPEG has no alpha channel and GIF no partial transparency, so the picture is first laid on
  // white, in place.
  if (FImageFormat != THTMLImageFormat::himPNG) MakeOpaque(ABitmap, 0xFFFFFFFFu);
  if (!WriteBitmapFile(ABitmap, ConverterFormat(FImageFormat), folder + fileName)) {
    if (FProgress) FProgress->RaiseErrorEvent(u"Bild konnte nicht abgespeichert werden.");
    return {};
  }
  RecordFile(folder + fileName, u"Images");
  return fileName;
}

// A picture whose decoding throws is treated like one without a bitmap, so it does not end the
// export. SaveBitmap stands outside the try block, so errors in writing the file still reach the
// caller.
UnicodeString THTMLOutputDevice::SaveImage(TPdfImage& AImage, const char* APattern, int32_t ANumber) {
  TBitmap32 bitmap;
  try {
    if (!AImage.GetBitmap(bitmap)) return {};
  } catch (const std::exception&) {
    return {};
  }
  return SaveBitmap(bitmap, APattern, ANumber);
}

bool THTMLOutputDevice::ScaleBackgroundBitmap(TPdfImage& AImage, TBitmap32& AScaled) {
  TBitmap32 source;
  if (!AImage.GetBitmap(source) || source.Empty()) return false;
  const TPdfRect& box = FPage->GetDimRect();
  // The bitmap reaches from the coordinate origin to the box's right and bottom edges, so the clip
  // rectangle below needs scaling but no offset. A right edge of 612 at scale 1.5 gives 918
  // pixels.
  const double width = std::nearbyint(box.Right * FScale), height = std::nearbyint(box.Bottom * FScale);
  if (!WithinPixelBound(width, height)) {
    if (FProgress) FProgress->RaiseErrorEvent(u"Bild konnte nicht abgespeichert werden.");
    return false;
  }
  AScaled.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  AScaled.Clear(0xFFFFFFFFu);
  if (FPage->GetUseRange()) {
    const TPdfRect& clip = FPage->GetPageClipRect();
    auto scaled = [this](double AValue) { return static_cast<int32_t>(std::nearbyint(AValue * FScale)); };
    // Limits the drawing, not the scaling: the source is still stretched over the whole bitmap,
    // and what lies outside the range stays white.
    AScaled.SetClipRect({scaled(clip.Left), scaled(clip.Top), scaled(clip.Right), scaled(clip.Bottom)});
  }
  AScaled.Draw(AScaled.BoundsRect(), source.BoundsRect(), &source);
  AScaled.ResetClipRect();
  return true;
}

void THTMLOutputDevice::WriteBackground(TCustomGraphicRegion& ARegion) {
  auto* background = dynamic_cast<TPdfBackgroundRegion*>(&ARegion);
  if (!background) return;
  // The colour is taken over for every standard, before the test that ends the work for HTML 5.
  FBackgroundColor = background->FColor.RGB;
  if (FHTMLStandard == THTMLStandard::dtHTML5 || !background->FImage) return;
  TBitmap32 scaled;
  if (!ScaleBackgroundBitmap(*background->FImage, scaled) || IsBitmapBlankWhite(scaled)) return;
  const UnicodeString name = SaveBitmap(scaled, "_Background_%d.%s", FPage->GetDocPageNmb());
  if (!name.empty()) FBackgroundImgFileName = u"./Images/" + name;
}

void THTMLOutputDevice::WriteImage(TPdfImage& AImage) {
  if (FHTMLStandard != THTMLStandard::dtHTML5) return;
  const UnicodeString name = SaveImage(AImage, "_Image_%d.%s", FImageCounter);
  if (name.empty()) return;
  const std::string id = "Im" + std::to_string(FImageCounter);
  const std::string file = Encode(name);
  // The element stays hidden and serves as the source the canvas call finds by id. It carries the
  // picture's own pixel size, while DrawImage gets the scaled place on the page: bounds from 100
  // to 300 at scale 1.5 start at 150 and are 300 wide.
  FPageContent += "<img id=\"" + id + "\" src=\"Images/" + file + "\" alt=\"" + file + "\" width=\"" +
                  std::to_string(AImage.FSourceWidth) + "\" height=\"" + std::to_string(AImage.FSourceHeight) +
                  "\" style=\"display: none\" />";
  const TBounds& b = AImage.FBounds;
  FHTML5Canvas.FContext2D.DrawImage(id, static_cast<float>(b.Left * FScale), static_cast<float>(b.Top * FScale),
                                    static_cast<float>((b.Right - b.Left) * FScale),
                                    static_cast<float>((b.Bottom - b.Top) * FScale));
  // Advances only after a saved image, so a failed one leaves no gap in the numbers.
  ++FImageCounter;
}

void THTMLOutputDevice::WritePath(TPdfPath& APath) {
  if (FHTMLStandard == THTMLStandard::dtHTML5) FHTML5Canvas.DrawPath(APath, FScale);
}

// Returns one name per top-level outline node, in node order, so that a position in the list
// matches its node. A name is added even when encoding fails; after an abort the list is shorter.
std::vector<UnicodeString> THTMLOutputDevice::WriteThumbnails() {
  std::vector<UnicodeString> names;
  const UnicodeString folder = FHTMLOutputDir + u"Images/";
  ForceOutputFolder(folder);
  TBitmap32 bitmap;
  bitmap.SetSize(76, 99);
  TPageImageSource* source = PageImageSource();
  for (int32_t i = 0; i < FOutlineRoot.Count(); ++i) {
    if (FProgress && FProgress->CheckAbort()) break;
    const int32_t page = FOutlineRoot.GetChildNode(i).PageNo;
    bitmap.Clear(0xFFFFFFFFu);
    // PageNo counts from 1 and the source from 0. The source's thumbnail is tried first, then a
    // rendering of the page, and a plain grey picture stands in when both fail.
    bool drawn = source && FDocument && source->Thumbnail(*FDocument, page - 1, bitmap);
    if (!drawn) drawn = source && FDocument && source->RenderPage(*FDocument, page - 1, bitmap, 72);
    if (!drawn) bitmap.Clear(0xFF7F7F7Fu);
    MakeOpaque(bitmap, 0xFFFFFFFFu);
    const UnicodeString name =
        FFilename + u"_Thumb_" + UTF8ToString(std::to_string(page)) + u"." + UTF8ToString(ImageExtension(FImageFormat));
    if (WriteBitmapFile(bitmap, ConverterFormat(FImageFormat), folder + name)) AddAdditionalExportFile(folder + name);
    names.push_back(name);
  }
  return names;
}

UnicodeString THTMLOutputDevice::WriteNamedFile(const UnicodeString& AName, std::string_view ABytes) {
  // Keeps what follows the last slash or backslash. Without a separator npos + 1 wraps to 0, and
  // the whole name is kept.
  UnicodeString base = AName.substr(AName.find_last_of(u"/\\") + 1);
  if (base.empty() || base == u"." || base == u"..") return {};
  const size_t dot = base.find_last_of(u'.');
  // "clip.tar.gz" splits into "clip.tar" and ".gz"; a name whose only dot comes first, such as
  // ".profile", is all stem.
  const UnicodeString stem = dot == UnicodeString::npos || dot == 0 ? base : base.substr(0, dot);
  const UnicodeString extension = dot == UnicodeString::npos || dot == 0 ? UnicodeString() : base.substr(dot);
  UnicodeString name = base;
  // A path this export has already written is returned without writing again. Where another file
  // holds the name, numbers are tried from 2: "clip.mp4", "clip (2).mp4", "clip (3).mp4".
  for (int32_t n = 2;; ++n) {
    const UnicodeString path = FHTMLOutputDir + name;
    const bool ours = std::find(FWrittenNamedFiles.begin(), FWrittenNamedFiles.end(), path) != FWrittenNamedFiles.end();
    if (ours) return name;
    std::error_code error;
    // symlink_status looks at the link itself, not its target, and a link ends the search just as
    // a free name does. With the error_code form a failed query does not throw and counts as not
    // existing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(StringToUTF8(path)), error)) ||
        std::filesystem::is_symlink(std::filesystem::symlink_status(std::filesystem::path(StringToUTF8(path)), error)))
      break;
    name = stem + u" (" + UTF8ToString(std::to_string(n)) + u")" + extension;
  }
  const UnicodeString path = FHTMLOutputDir + name;
  WriteFileReplacing(path, ABytes);
  // Noted only after the write has returned, so a write that throws does not mark the name as this
  // export's own.
  FWrittenNamedFiles.push_back(path);
  AddAdditionalExportFile(path);
  return name;
}

// The cast is unchecked: the caller must pass a rendition action. One without an embedded stream
// gives an empty name.
UnicodeString THTMLOutputDevice::WriteRenditionData(const TPdfCustomAction& AAction) {
  const auto& rendition = static_cast<const TPdfRenditionAction&>(AAction);
  const TMemoryStream* data = rendition.FRendition.FStream.get();
  if (!data) return {};
  return WriteNamedFile(rendition.FRendition.Name, data->Data());
}

}  // namespace vl
