#include "XlsxWorkbookSource.h"

#include "EmptyWorkbook.h"
#include "Workbook.h"
#include "XlsxDocumentProperties.h"

namespace vl::xls {

TXlsxWorkbookSource::TXlsxWorkbookSource(TWorkbook& workbook, const TWorkbookFileSettings* settings,
                                         uint8_t error_actions, UnicodeString file_name)
    : workbook_(workbook),
      settings_(settings),
      error_actions_(error_actions),
      file_name_(std::move(file_name)),
      image_(GenericOtherStreams(CurrentFileTime())) {}

IWorkbookGlobals& TXlsxWorkbookSource::Globals() const { return workbook_.Globals(); }

int32_t TXlsxWorkbookSource::SheetCount() const { return workbook_.Sheets().Get_Count(); }

int32_t TXlsxWorkbookSource::RecalcVersion() const { return settings_ ? settings_->RecalcVersion : 0; }

bool TXlsxWorkbookSource::HasMacros() const { return workbook_.Globals().Get_HasMacro(); }

bool TXlsxWorkbookSource::SheetHasAutoFilter(int32_t sheet) const {
  return workbook_.Sheets().Get_Item(sheet)->AutoFilterColumnCount > 0;
}

void TXlsxWorkbookSource::SetStandardProperty(TPropertyId id, const UnicodeString& value) {
  const TImagePropertyReader image(&image_);
  file_props_.SetStandardProperty(image.Reader(), id, value);
}

}  // namespace vl::xls
