/*
 * Keeps the program-wide table of output formats and the parsers that turn flag text into option
 * fields. A caller finds a row by its name, then a flag within the row, whose Apply runs a parser
 * on the option set. The parsers return an error text or nothing and write the field only on
 * success, so a refused value leaves the earlier one in place.
 */
#include "ExportFormats.h"

#include <charconv>

#include "CustomOutputDevice.h"
#include "ImageOcrService.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

std::vector<TExportFormat>& FormatRows() {
  // Built on first use, so that a row can be registered even from another file's static
  // initialiser.
  static std::vector<TExportFormat> rows;
  return rows;
}

TFlagError ParseOcrLanguage(const std::string& AValue, int32_t& AField) {
  const std::shared_ptr<TImageOcrService> engine = ImageOcrService();
  // A missing engine and an unknown code both end as 0 and give the same error, so the engine must
  // be registered before the flags are read.
  const int32_t language = engine ? engine->LanguageOfCode(AValue) : 0;
  if (language == 0) return CommandFormat("unknown OCR language '%s'", {AValue});
  AField = language;
  return std::nullopt;
}

}  // namespace

const TFormatFlag* TExportFormat::FindFlag(std::string_view AName) const {
  for (const TFormatFlag& flag : Flags)
    if (flag.Name == AName) return &flag;
  return nullptr;
}

void RegisterExportFormat(TExportFormat AFormat) {
  for (TExportFormat& row : FormatRows())
    if (row.Name == AFormat.Name) {
      // The row keeps its place in the order. Replacing changes the row under pointers from
      // FindExportFormat, and the push_back below may move all rows.
      row = std::move(AFormat);
      return;
    }
  FormatRows().push_back(std::move(AFormat));
}

const std::vector<TExportFormat>& ExportFormats() { return FormatRows(); }

const TExportFormat* FindExportFormat(std::string_view AName) {
  for (const TExportFormat& row : FormatRows())
    if (row.Name == AName) return &row;
  return nullptr;
}

TFlagError ParseYesNo(const std::string& AValue, bool& AField) {
  if (AValue == "yes") {
    AField = true;
  } else if (AValue == "no") {
    AField = false;
  } else {
    return CommandFormat("expected yes or no, not '%s'", {AValue});
  }
  return std::nullopt;
}

TFlagError ParseCount(const std::string& AValue, int32_t AMin, int32_t AMax, int32_t& AField) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(AValue.data(), AValue.data() + AValue.size(), value);
  // from_chars stops at the first character it cannot use, so the end test refuses "12x". An empty
  // or overflowing value sets the error.
  if (error != std::errc() || end != AValue.data() + AValue.size())
    return CommandFormat("expected a number, not '%s'", {AValue});
  if (value < AMin || value > AMax)
    return CommandFormat("expected a number from %d to %d, not '%s'", {AMin, AMax, AValue});
  AField = value;
  return std::nullopt;
}

std::vector<TFormatFlag> OcrFormatFlags() {
  using O = TCustomOCRFormatOptions;
  // Apply casts the option set without a check, so only formats whose NewOptions makes a class
  // derived from TCustomOCRFormatOptions may list these flags.
  return {
      OptionFlag("--ocr-active", "yes|no", "recognise the text of every image by OCR (default: no)", &O::FOCRActive,
                 ParseYesNo),
      OptionFlag("--scanned-page-ocr", "yes|no",
                 "render pages that hold only one image again and recognise their text (default: no)",
                 &O::FScannedPageOCR, ParseYesNo),
      OptionFlag("--ocr-language", "CODE", "OCR language by its Tesseract code: eng, deu, fra, ... (default: eng)",
                 &O::FOCRLanguage, ParseOcrLanguage),
  };
}

void OcrOptionsToDevice(const TCustomOCRFormatOptions& AOptions, TCustomOutputDevice& ADevice) {
  ADevice.SetUseOCR(AOptions.FOCRActive);
  ADevice.SetOCRLanguage(AOptions.FOCRLanguage);
  // This reads the choice back from the device, so SetUseOCR must have run before.
  ADevice.SetScannedPageOCR(AOptions.FScannedPageOCR && !ADevice.GetUseOCR());
}

}  // namespace vl
