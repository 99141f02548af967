#pragma once
// The table of output formats that the command line and the window share: per format its name, its
// device, its option set with the flags that fill it, the function that hands the options to a new
// device, and the export settings the format needs. Each exporter registers its rows.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FormatOptions.h"
#include "Vellicor.ExportProducer.h"
#include "platform/ExportTypes.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

class TCustomOutputDevice;

// A usage error, or nothing.
using TFlagError = std::optional<std::string>;

struct TFormatFlag {
  std::string Name;      // "--encoding"
  std::string Argument;  // "ansi|unicode|unicode-be|utf8"
  std::string Help;      // one line, with the default
  std::function<TFlagError(const std::string& AValue, TCustomFormatOptions& AOptions)> Apply;
};

struct TExportFormat {
  std::string Name;         // the value of --format
  std::string Description;  // what the format writes, for the help
  TPdfOutputFormat OutputFormat = TPdfOutputFormat::ofTxt;
  std::function<void()> RegisterDevice;
  std::function<std::unique_ptr<TCustomFormatOptions>()> NewOptions;
  std::vector<TFormatFlag> Flags;
  std::function<bool(const TCustomFormatOptions& AOptions, const TExportSettings& ASettings,
                     TCustomOutputDevice& ADevice)>
      OptionsToDevice;
  // The settings the format fixes, or derives from its options; nothing when unset.
  std::function<void(const TCustomFormatOptions& AOptions, TExportSettings& ASettings)> AdjustSettings;

  const TFormatFlag* FindFlag(std::string_view AName) const;
};

// A row of the same name is replaced.
void RegisterExportFormat(TExportFormat AFormat);
// The rows in the order they were registered.
const std::vector<TExportFormat>& ExportFormats();
const TExportFormat* FindExportFormat(std::string_view AName);

// Readers of flag values for the rows.
TFlagError ParseYesNo(const std::string& AValue, bool& AField);
// A whole number in [AMin, AMax].
TFlagError ParseCount(const std::string& AValue, int32_t AMin, int32_t AMax, int32_t& AField);

template <typename T>
TFlagError ParseChoice(const std::string& AValue, const std::map<std::string, T>& AChoices, T& AField) {
  const auto found = AChoices.find(AValue);
  if (found == AChoices.end()) return CommandFormat("unknown value '%s'", {AValue});
  AField = found->second;
  return std::nullopt;
}

// A flag of the option set T that sets one field through Parse(value, field).
template <typename T, typename Field, typename Parse>
TFormatFlag OptionFlag(std::string AName, std::string AArgument, std::string AHelp, Field T::*AField, Parse AParse) {
  return {std::move(AName), std::move(AArgument), std::move(AHelp),
          [AField, AParse](const std::string& AValue, TCustomFormatOptions& AOptions) {
            return AParse(AValue, static_cast<T&>(AOptions).*AField);
          }};
}

// The OCR flags of the formats whose pages may be recognised: --ocr-active, --scanned-page-ocr and
// --ocr-language.
std::vector<TFormatFlag> OcrFormatFlags();
// Hands the OCR choices to the device: recognising every image leaves no scanned page to ask about.
void OcrOptionsToDevice(const TCustomOCRFormatOptions& AOptions, TCustomOutputDevice& ADevice);

}  // namespace vl
