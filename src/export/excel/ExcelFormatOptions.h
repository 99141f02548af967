#pragma once
// The options of the Excel export as plain data: the stored options, the choices as the option frame's
// controls hold them (the mode and every check box, hidden ones too), and the transfers between them and
// to the Excel device. The command line sets the controls as a user would.
#include "export/pipeline/FormatOptions.h"
#include "platform/ExportTypes.h"

namespace vl {
class TCustomOutputDevice;
}  // namespace vl

namespace vl::excel {

class TExcelOutputDevice;

class TExcelFormatOptions : public TCustomFormatOptions {
 public:
  TExcelOutputFormat FExcelOutputFormat = TExcelOutputFormat::ffXLSX;
  bool FFormatCells = true;
  bool FOneSheet = false;
  bool FDrawShapes = true;
  bool FDrawTextboxes = true;
  bool FDrawImages = true;

 protected:
  void DoInitialize() override { *this = TExcelFormatOptions(); }
};

struct TExcelOptionControls {
  bool ExportPage = true;  // the whole page, else only the recognised tables
  bool FormatCells = true;
  bool DrawTextboxes = true;
  bool DrawImages = true;
  bool DrawShapes = true;
  bool OneSheet = false;
};

// The whole page is not stored: it is the mode exactly when one of the draw options is on.
TExcelOptionControls DoSetFormatData(const TExcelFormatOptions& AOptions);
// Hidden check boxes do not reach the options.
void DoGetFormatData(const TExcelOptionControls& AControls, TExcelFormatOptions& AOptions);
// The switches by the rules of DoGetFormatData, the file kind, and the preprocessing of tagged PDF with
// tables as the output type.
bool OptionsToDevice(const TExcelOptionControls& AControls, TExcelOutputFormat AFileKind, TExcelOutputDevice& ADevice);
// Any device: the cell-grid device of output format 2 gets only Native and the same preprocessing.
bool OptionsToDevice(const TExcelOptionControls& AControls, TExcelOutputFormat AFileKind, TCustomOutputDevice& ADevice);

// The option set of the command line: the controls and the file kind of --format.
class TExcelCommandOptions : public TCustomFormatOptions {
 public:
  TExcelOptionControls FControls;
  TExcelOutputFormat FFileKind = TExcelOutputFormat::ffXLSX;

 protected:
  void DoInitialize() override { *this = TExcelCommandOptions(); }
};

// The Excel rows of the table of output formats: "xlsx" and "xls".
void RegisterExcelExportFormats();

}  // namespace vl::excel
