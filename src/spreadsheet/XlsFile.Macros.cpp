// Macros: the project bytes of an .xlsm and the macro storages of the other streams of an .xls.
#include "OtherStreamsImage.h"
#include "WorkbookGlobalsSection.h"
#include "XlsFile.h"

namespace vl::xls {

bool TXlsFile::HasMacros() const {
  CheckLoaded();
  return workbook_->Globals().Get_HasMacro();
}

RawByteString TXlsFile::GetMacroData() const {
  CheckOpen();
  if (!macro_data_.empty()) return macro_data_;
  return ExtractRootStorage(other_streams_, kMacroStorage);
}

void TXlsFile::SetMacrodata(const std::optional<RawByteString>& data) {
  if (!data) return;
  CheckLoaded();
  macro_data_ = *data;
  workbook_->Globals().Set_HasMacro(true);
}

void TXlsFile::RemoveMacros() {
  CheckOpen();
  workbook_->Globals().Set_HasMacro(false);
  macro_data_.clear();
  SetOtherStreams(ImageWithout(other_streams_, {kMacroStorage, kMacroStorage5}));
}

}  // namespace vl::xls
