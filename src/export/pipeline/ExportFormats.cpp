#include "ExportFormats.h"

#include <charconv>

#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

std::vector<TExportFormat>& FormatRows() {
  static std::vector<TExportFormat> rows;
  return rows;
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
  if (error != std::errc() || end != AValue.data() + AValue.size())
    return CommandFormat("expected a number, not '%s'", {AValue});
  if (value < AMin || value > AMax)
    return CommandFormat("expected a number from %d to %d, not '%s'", {AMin, AMax, AValue});
  AField = value;
  return std::nullopt;
}

}  // namespace vl
