#pragma once
// The export device of the Excel format: it decides which regions of a page go to the spreadsheet, in
// which order and on which sheet, and hands them to the spreadsheet adapter. Either the whole page on
// a sheet per page, or only the recognised tables, a sheet per page or all on one sheet.
#include <memory>

#include "Adapter.Spreadsheet.h"
#include "export/pipeline/CustomOutputDevice.h"
#include "graphic/TableRegion.h"

namespace vl::excel {

class TExcelOutputDevice : public TCustomOutputDevice {
 public:
  TExcelOutputDevice();
  ~TExcelOutputDevice() override;

  UnicodeString GetOutputFileExtension() override;
  void DoUpdateRenderOptions() override;
  void DoInitPreprocessing(TListProcesses& AListProcesses, TOutputTypes& AOutputTypes) override;
  void DoBeginDocument() override;
  void DoEndDocument() override;
  void DoBeginPage(int32_t APageNo) override;
  void DoEndPage(int32_t APageNo) override;
  void DoSaveToFile(const UnicodeString& AFilename, const UnicodeString& ATargetName) override;
  void DoWriteRegionListBefore() override;
  void DoWriteRegionListAfter() override;
  void DoWriteRegion(TCustomGraphicRegion& ARegion) override;
  void DoWriteAnnotation(TCustomGraphic& AAnnotation) override;

  TCustomExcelAdapter* GetExcelAdapter() const { return FExcelAdapter.get(); }

  TExcelOutputFormat FExcelOutputFormat = TExcelOutputFormat::ffXLS97;
  bool FFormatCells = true;
  bool FOneSheet = false;
  bool FDrawShapes = true;
  bool FDrawTextboxes = true;
  bool FDrawImages = true;

 private:
  void CollectRegion(TCustomGraphicRegion& ARegion, int32_t ADepth);
  void WriteRegion(TCustomGraphicRegion& ARegion, int32_t ADepth);

  TTableList FTables;
  TCustomGraphicList FContentList;  // refers to the page's items
  std::unique_ptr<TCustomExcelAdapter> FExcelAdapter;
  bool FHasTables = false;
};

// Makes the Excel device the one of the Excel format.
void RegisterExcelOutputDevice();

}  // namespace vl::excel
