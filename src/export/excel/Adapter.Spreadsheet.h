#pragma once
// What the Excel device asks of a spreadsheet: a workbook per document, a sheet per page, the page's
// tables and other objects placed on the cell grid and then written. Cell rectangles count columns
// and rows from 1.
#include <cstdint>
#include <memory>

#include "ExcelLimits.h"
#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Strings.h"

namespace vl {
class TCustomGraphicAnnotation;
class TCustomGraphicList;
class TGraphicPage;
class IFontItem;
class TPdfDictInfo;
class TPdfDocument;
class TPdfImage;
class TPdfPath;
class TPdfTextBlockRegion;
class TTableElement;
class TTableList;
}  // namespace vl

namespace vl::excel {

// Columns or rows from 1, with the fractions of the first and the last where the object begins and ends.
struct TExcelRange {
  int32_t First = 0;
  int32_t Last = 0;
  float OffsetFirst = 0;
  float OffsetLast = 0;
};

struct TExcelRect {
  TRect Origin;  // first column, first row, last column, last row as mapped
  TExcelRange ColRange;
  TExcelRange RowRange;
};

class TCustomExcelAdapter {
 public:
  TCustomExcelAdapter() = default;
  virtual ~TCustomExcelAdapter() = default;
  TCustomExcelAdapter(const TCustomExcelAdapter&) = delete;
  TCustomExcelAdapter& operator=(const TCustomExcelAdapter&) = delete;

  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void AddWorkBook(const UnicodeString& ABookName) = 0;
  virtual void AddWorkSheet(int32_t APageNumber, bool AFirstSheet) = 0;
  virtual void EndWorkSheet() = 0;
  // Writes AFileName; the file kind follows the extension of ATargetName, the name the user asked for.
  virtual void SaveToFile(const UnicodeString& AFileName, const UnicodeString& ATargetName) = 0;
  virtual void SetPageDimensions() = 0;
  virtual void SetDocumentInfo(TPdfDictInfo* APdfInfo, const UnicodeString& OriginalFileName) = 0;
  virtual void TableGridToSheet(TTableList& ATables) = 0;
  virtual void WriteTable(TTableElement* ATable) = 0;
  virtual void WriteTableList(TTableList& ATables) = 0;
  virtual void WriteImage(TPdfImage& AImage) = 0;
  virtual void WriteShapePath(TPdfPath& APath) = 0;
  virtual void WriteTextBlock(TPdfTextBlockRegion& ATextBlock) = 0;
  virtual void WriteAnnotation(TCustomGraphicAnnotation& AAnotation) = 0;
  virtual void FillObjectList(TCustomGraphicList& AGraphicList) = 0;

  bool GetIsConnected() const { return FIsConnected; }

  TExcelOutputFormat FExcelOutputFormat = TExcelOutputFormat::ffXLS97;
  bool FFormatCells = true;
  bool FDrawShapes = true;
  bool FDrawTextboxes = true;
  bool FDrawImages = true;
  bool FOneSheet = false;
  TPdfDocument* FPdfDocument = nullptr;  // not owned
  TGraphicPage* FGraphicPage = nullptr;  // not owned
  std::shared_ptr<IFontItem> FDefaultFont;
  TLimitWarnings FWarnings;  // what did not fit a sheet as it stands

 protected:
  bool FIsConnected = false;
};

}  // namespace vl::excel
