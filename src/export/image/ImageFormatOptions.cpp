/*
 * Carries the options of the two image exports to their devices and enters both exports in the
 * table of output formats. Registration gives each export a device hook, a factory for default
 * options, a list of flags and a function that copies finished options to the device. The flags
 * write into an option object through member pointers, and the copy functions read that object
 * later. Values that a chosen format does not take are replaced on the device alone, so the option
 * object keeps what was set.
 */
#include "ImageFormatOptions.h"

#include "PDF.ImageOutputDevice.h"
#include "PDF.ThumbOutputDevice.h"
#include "export/pipeline/ExportFormats.h"

namespace vl {

// Works in two steps: the options are copied over first, then the values fixed by the format are
// laid on top. An override placed before its copy would be lost.
bool ImageFormatOptionsToDevice(const TImageFormatOptions& AOptions, TImageOutputDevice& ADevice) {
  const TImageFormat format = AOptions.ImageFormat;
  ADevice.FImageFormat = format;
  ADevice.FExportAnnotations = AOptions.ExportAnnotations;
  ADevice.FGrayScale = AOptions.GrayScale;
  // The option is an integer percentage and the device takes a factor, so 150 becomes 1.5. The
  // divisor must stay floating point, since 150 / 100 in integers would give 1.
  ADevice.FScaleFactor = AOptions.ImageResolution / 100.0;
  ADevice.FDensity = AOptions.TiffDensity;
  ADevice.FTIFFCompression = AOptions.TiffCompression;
  ADevice.FTiffImageFormat = AOptions.TiffImageFormat;
  ADevice.FBmpPixelFormat = AOptions.BmpPixelFormat;
  ADevice.FJPGCompressionQuality = AOptions.JPGCompressionQuality;
  ADevice.FCompress = AOptions.Compress;
  if (format == TImageFormat::ifBmp) ADevice.FCompress = false;
  // These formats take a fixed 72 whatever was set: BMP with a TiffDensity of 300 still reaches
  // the device with 72.
  if (format == TImageFormat::ifBmp || format == TImageFormat::ifJPeg2000) ADevice.FDensity = 72;
  ADevice.InitPreprocessing(TStructureAnalyze::saNone, {}, false, false);
  return true;
}

// Follows the same copy-then-override order as the embedded-image variant, but the format goes in
// through a setter instead of a field.
bool ThumbFormatOptionsToDevice(const TThumbFormatOptions& AOptions, TThumbOutputDevice& ADevice) {
  const TImageFormat format = AOptions.ImageFormat;
  ADevice.SetImageFormat(format);
  ADevice.FExportTexts = AOptions.ExportTexts;
  ADevice.FExportAnnotations = AOptions.ExportAnnotations;
  ADevice.FGrayScale = AOptions.GrayScale;
  // This is already a factor, because Fraction divided the percentage while the flag was parsed.
  // Dividing here as well would turn 150 percent into 0.015.
  ADevice.FScaleFactor = AOptions.ScaleFactor;
  ADevice.FDensity = AOptions.TiffDensity;
  ADevice.FTiffCompression = AOptions.TiffCompression;
  ADevice.FTiffImageFormat = AOptions.TiffImageFormat;
  ADevice.FBmpPixelFormat = AOptions.BmpPixelFormat;
  ADevice.FJPGCompressionQuality = AOptions.JPGCompressionQuality;
  ADevice.FCompress = AOptions.Compress;
  ADevice.FMultiPage = AOptions.Multipage;
  ADevice.FTransparentBackground = AOptions.TransparentBackground;
  // Only TIFF and PNG keep transparency.
  if (format != TImageFormat::ifTiff && format != TImageFormat::ifPng) ADevice.FTransparentBackground = false;
  // Has to follow the plain copy of Compress above, which would otherwise switch it on again.
  if (format == TImageFormat::ifBmp) ADevice.FCompress = false;
  if (format == TImageFormat::ifBmp || format == TImageFormat::ifJPeg2000) ADevice.FDensity = 72;
  ADevice.InitPreprocessing(TStructureAnalyze::saNone, {}, false, false);
  return true;
}

namespace {

// Turns a table of names into a parser for a flag. The lambda keeps its own copy of the table,
// because the tables are locals of CommonFlags and are gone by the time the flag is parsed.
template <typename T>
auto Choice(std::map<std::string, T> AChoices) {
  return [AChoices](const std::string& AValue, T& AField) { return ParseChoice(AValue, AChoices, AField); };
}

// The bounds of these three parsers are repeated in the help texts of the flags that use them, so
// a changed range has to be changed there too.
TFlagError Percent(const std::string& AValue, int32_t& AField) { return ParseCount(AValue, 1, 500, AField); }
TFlagError Density(const std::string& AValue, int32_t& AField) { return ParseCount(AValue, 1, 1200, AField); }
// Unlike the scale and the density, a quality of 0 is accepted.
TFlagError Quality(const std::string& AValue, int32_t& AField) { return ParseCount(AValue, 0, 100, AField); }

// Reads a percentage for a field that stores a factor: "150" passes the 1 to 500 check and is
// stored as 1.5. The value is parsed into a local first, so a rejected text leaves the field as it
// was.
TFlagError Fraction(const std::string& AValue, double& AField) {
  int32_t percent = 0;
  TFlagError error = Percent(AValue, percent);
  if (!error) AField = percent / 100.0;
  return error;
}

// The flags both rows share, for the option set T.
template <typename T>
std::vector<TFormatFlag> CommonFlags(const std::string& ADensityDefault) {
  // The keys are the words accepted on the command line, and the value list in the matching flag
  // below spells them out again. A new entry needs both places.
  const std::map<std::string, TImageFormat> formats = {
      {"png", TImageFormat::ifPng}, {"jpeg", TImageFormat::ifJpeg}, {"tiff", TImageFormat::ifTiff},
      {"bmp", TImageFormat::ifBmp}, {"jp2", TImageFormat::ifJPeg2000}, {"gif", TImageFormat::ifGIF}};
  const std::map<std::string, TTIFFCompressionMethod> compressions = {
      {"none", TTIFFCompressionMethod::cmNone}, {"deflate", TTIFFCompressionMethod::cmAdobeDeflate},
      {"lzw", TTIFFCompressionMethod::cmLZW},   {"jpeg", TTIFFCompressionMethod::cmJPEG},
      {"g4", TTIFFCompressionMethod::cmFaxG4}};
  const std::map<std::string, TTiffImageFormat> layouts = {
      {"auto", TTiffImageFormat::tifAuto}, {"rgb-alpha", TTiffImageFormat::tifRGBAlpha},
      {"rgb", TTiffImageFormat::tifRGB},   {"grayscale", TTiffImageFormat::tifGrayscale},
      {"monochrome", TTiffImageFormat::tifMonochrome}};
  const std::map<std::string, TBmpPixelFormat> depths = {{"1", TBmpPixelFormat::bpf1bit},
                                                         {"8", TBmpPixelFormat::bpf8bit},
                                                         {"24", TBmpPixelFormat::bpf24bit},
                                                         {"32", TBmpPixelFormat::bpf32bit}};
  // The member pointers require both option classes to have these fields under the same names and
  // with the same types. The defaults in the help texts are only text; the effective ones are the
  // member initialisers of the option classes, so the two must be changed together.
  return {
      OptionFlag("--image-format", "png|jpeg|tiff|bmp|jp2|gif", "(default: png)", &T::ImageFormat, Choice(formats)),
      OptionFlag("--tiff-density", "DPI", "resolution, 1 to 1200 (default: " + ADensityDefault + ")", &T::TiffDensity,
                 Density),
      OptionFlag("--tiff-compression", "none|deflate|lzw|jpeg|g4", "TIFF compression (default: lzw)",
                 &T::TiffCompression, Choice(compressions)),
      OptionFlag("--tiff-image-format", "auto|rgb-alpha|rgb|grayscale|monochrome", "TIFF samples (default: auto)",
                 &T::TiffImageFormat, Choice(layouts)),
      OptionFlag("--bmp-pixel-format", "1|8|24|32", "BMP bits per pixel (default: 32)", &T::BmpPixelFormat,
                 Choice(depths)),
      OptionFlag("--jpg-compression-quality", "0..100", "JPEG quality in percent (default: 90)",
                 &T::JPGCompressionQuality, Quality),
      OptionFlag("--gray-scale", "yes|no", "grey instead of colour (default: no)", &T::GrayScale, ParseYesNo),
      OptionFlag("--compress", "yes|no", "PNG compression (default: yes)", &T::Compress, ParseYesNo),
  };
}

std::vector<TFormatFlag> ImageFlags() {
  using T = TImageFormatOptions;
  // Repeats the initial TiffDensity of TImageFormatOptions for the help text; the thumb row passes
  // 300 for the same reason.
  std::vector<TFormatFlag> flags = CommonFlags<T>("72");
  // ImageResolution stays a whole percentage here and is divided only when it goes to the device.
  flags.push_back(OptionFlag("--image-resolution", "PERCENT", "scale of the images, 1 to 500 (default: 100)",
                             &T::ImageResolution, Percent));
  flags.push_back(OptionFlag("--export-annotations", "yes|no", "stamp, 3D and rich-media annotations too (default: no)",
                             &T::ExportAnnotations, ParseYesNo));
  return flags;
}

std::vector<TFormatFlag> ThumbFlags() {
  using T = TThumbFormatOptions;
  std::vector<TFormatFlag> flags = CommonFlags<T>("300");
  // ScaleFactor is a double holding a factor, hence Fraction where the image row uses Percent.
  flags.push_back(
      OptionFlag("--scale-factor", "PERCENT", "scale of the pages, 1 to 500 (default: 100)", &T::ScaleFactor, Fraction));
  // This flag is not among the common ones because its default and its meaning differ from the
  // image row's flag of the same name.
  flags.push_back(OptionFlag("--export-annotations", "yes|no", "draw stamp, markup and widget annotations (default: yes)",
                             &T::ExportAnnotations, ParseYesNo));
  flags.push_back(OptionFlag("--export-texts", "yes|no", "draw the text (default: yes)", &T::ExportTexts, ParseYesNo));
  flags.push_back(OptionFlag("--multipage", "yes|no", "TIFF: one multi-page file per document (default: yes)",
                             &T::Multipage, ParseYesNo));
  flags.push_back(OptionFlag("--transparent-background", "yes|no", "TIFF and PNG: unpainted areas stay transparent (default: no)",
                             &T::TransparentBackground, ParseYesNo));
  return flags;
}

}  // namespace

void RegisterImageExportFormats() {
  TExportFormat image;
  image.Name = "image";
  image.Description = "the images the pages contain, one file each (\"<name> Seite_<page>_Bild_<n>\")";
  image.OutputFormat = TPdfOutputFormat::ofImage;
  image.RegisterDevice = RegisterImageOutputDevice;
  // A new object gets its defaults from the member initialisers, so flags that are not given need
  // no handling.
  image.NewOptions = [] { return std::make_unique<TImageFormatOptions>(); };
  image.Flags = ImageFlags();
  // A device of another class makes the dynamic_cast null and the hook returns false without
  // touching it. The options are cast without a check, so they must come from NewOptions of this
  // same row.
  image.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings&, TCustomOutputDevice& ADevice) {
    auto* device = dynamic_cast<TImageOutputDevice*>(&ADevice);
    return device && ImageFormatOptionsToDevice(static_cast<const TImageFormatOptions&>(AOptions), *device);
  };
  RegisterExportFormat(std::move(image));

  TExportFormat thumb;
  thumb.Name = "thumb";
  thumb.Description = "page images, one file per page (\"_SEITE<n>\") or one multi-page TIFF per document";
  thumb.OutputFormat = TPdfOutputFormat::ofThumb;
  thumb.RegisterDevice = RegisterThumbOutputDevice;
  thumb.NewOptions = [] { return std::make_unique<TThumbFormatOptions>(); };
  thumb.Flags = ThumbFlags();
  // The same contract as in the image row: the device's type is tested, that of the options is a
  // precondition.
  thumb.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings&, TCustomOutputDevice& ADevice) {
    auto* device = dynamic_cast<TThumbOutputDevice*>(&ADevice);
    return device && ThumbFormatOptionsToDevice(static_cast<const TThumbFormatOptions&>(AOptions), *device);
  };
  RegisterExportFormat(std::move(thumb));
}

}  // namespace vl
