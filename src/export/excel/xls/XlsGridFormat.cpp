/*
 * Adds the "xls-grid" row to the table of export formats and carries its options to the device.
 * The row's callbacks work on one options type: NewOptions creates it, the flags fill its fields
 * from text, and OptionsToDevice reads them back. From there the values reach the device through
 * its published property table, found by name, so a property renamed on the device makes the
 * transfer return false at run time, not fail at compile time.
 */
#include "XlsGridFormat.h"

#include "XlsOutputDevice.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/pipeline/ExportFormats.h"
#include "export/pipeline/XLSFormatOptions.h"

namespace vl::excel {

namespace {

using TGrid = TXLSFormatOptions;

std::vector<TFormatFlag> XlsGridFlags() {
  // The flag's parser captures this map by value because it can run after this function has
  // returned; a reference would then dangle.
  const std::map<std::string, TExcelOutputFormat> kinds = {{"xls", TExcelOutputFormat::ffXLS97},
                                                            {"xlsx", TExcelOutputFormat::ffXLSX}};
  auto yesNo = [](const std::string& AValue, bool& AField) { return ParseYesNo(AValue, AField); };
  return {
      OptionFlag("--precision", "N",
                 "edit mode's tolerance level 1 to 10, or 11 and above for cell mode (default: 7)",
                 &TGrid::FPrecision,
                 [](const std::string& AValue, int32_t& AField) { return ParseCount(AValue, 0, 100, AField); }),
      OptionFlag("--multi-page", "yes|no", "every page's rows on one sheet, by one column layout (default: no)",
                 &TGrid::FMultiPage, yesNo),
      OptionFlag("--native", "yes|no", "column widths for the workbook's own units (default: yes)", &TGrid::FNative,
                 yesNo),
      OptionFlag("--excel-output-format", "xls|xlsx", "the workbook's file kind (default: xls)",
                 &TGrid::FExcelOutputFormat, [kinds](const std::string& AValue, TExcelOutputFormat& AField) {
                   return ParseChoice(AValue, kinds, AField);
                 }),
      OptionFlag("--format-cells", "yes|no", "numbers, amounts and percentages as numbers (default: yes)",
                 &TGrid::FFormatCells, yesNo),
      OptionFlag("--gray-scale", "yes|no", "colours as shades of grey (default: no)", &TGrid::FGrayScale, yesNo),
      OptionFlag("--export-images", "yes|no", "decode the pictures, which the grid does not show (default: no)",
                 &TGrid::FExportImages, yesNo),
  };
}

// Sets an ordinal published property by its name; false for a name the object does not publish.
bool SetPublished(TPersistent& AObject, std::u16string_view AName, int64_t AValue) {
  // An object without a property table and a property without an ordinal setter both count as not
  // published. The first entry that matches wins.
  const TPropertyTable* table = AObject.GetPropertyTable();
  if (!table) return false;
  for (const TPropInfo& info : table->GetProperties())
    if (info.Name == AName && info.SetOrdinal) {
      info.SetOrdinal(AObject, AValue);
      return true;
    }
  return false;
}

// Returns false for a device of another class before anything is set. A later failure stops at the
// first name the device does not publish, and the properties before it keep their new values. The
// order of the list matters, so add new entries with an eye to what their setters reset.
bool GridOptionsToDevice(const TGrid& AOptions, TCustomOutputDevice& ADevice) {
  auto* device = dynamic_cast<TXlsOutputDevice*>(&ADevice);
  if (!device || !OptionsToDevice(TExcelOptionControls(), TExcelOutputFormat::ffXLSX, ADevice)) return false;
  // MultiPage after Precision, which would leave multi-page mode.
  const std::pair<std::u16string_view, int64_t> published[] = {
      {u"GrayScale", AOptions.FGrayScale},
      {u"ExportImages", AOptions.FExportImages},
      {u"Native", AOptions.FNative},
      {u"ExcelOutputFormat", static_cast<int64_t>(AOptions.FExcelOutputFormat)},
      {u"FormatCells", AOptions.FFormatCells},
      {u"Precision", AOptions.FPrecision},
      {u"MultiPage", AOptions.FMultiPage}};
  for (const auto& property : published)
    if (!SetPublished(*device, property.first, property.second)) return false;
  return true;
}

}  // namespace

void RegisterXlsGridExportFormat() {
  TExportFormat row;
  row.Name = "xls-grid";
  row.Description = "Excel workbooks rebuilt as a cell grid per page, one .xls file per document";
  row.OutputFormat = TPdfOutputFormat::ofXLS;
  row.RegisterDevice = RegisterXlsOutputDevice;
  row.NewOptions = [] {
    auto options = std::make_unique<TGrid>();
    // Keeps the starting value in step with the "default: no" in the help text of --export-images.
    options->FExportImages = false;
    return options;
  };
  row.Flags = XlsGridFlags();
  // The static_cast relies on NewOptions above creating a TGrid; change the two together.
  row.OptionsToDevice = [](const TCustomFormatOptions& AOptions, const TExportSettings&, TCustomOutputDevice& ADevice) {
    return GridOptionsToDevice(static_cast<const TGrid&>(AOptions), ADevice);
  };
  // A spreadsheet holds no fonts.
  row.AdjustSettings = [](const TCustomFormatOptions&, TExportSettings& ASettings) {
    ASettings.ExtractSubset = false;
    ASettings.InstallFonts = false;
  };
  RegisterExportFormat(std::move(row));
}

}  // namespace vl::excel
