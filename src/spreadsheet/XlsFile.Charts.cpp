// Charts, search and sort: the checks and the hand-over; their engines are not built.
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

// A chart sheet addressed with an empty path is answered before the index is checked, so no index
// is refused there. Elsewhere an index outside 1 to the object count raises an error.
std::shared_ptr<IXlsChart> TXlsFile::GetChart(int32_t object_index, const UnicodeString& object_path) const {
  const TSheet& sheet = CurrentSheet();
  if (object_path.empty() && sheet.Get_SheetType() == TSheetType::stChart) return nullptr;
  CheckRangeObjPath(object_path, object_index, 1, Get_ObjectCount(), WbParam::ObjectIndex);
  return nullptr;
}

// The open check comes first, so a closed workbook is reported as such and not as a missing
// feature.
TCellAddress TXlsFile::Find(const TCellValue&, const TXlsCellRange&, const TCellAddress&, int32_t) const {
  CheckOpen();
  throw EDudiDurException(u"Search and replace is not available.");
}

int32_t TXlsFile::Replace(const TCellValue&, const TCellValue&, const TXlsCellRange&, int32_t) {
  CheckOpen();
  throw EDudiDurException(u"Search and replace is not available.");
}

void TXlsFile::Sort(const TXlsCellRange&, bool, const std::vector<int32_t>&, const std::vector<int32_t>&, bool) {
  CheckOpen();
  throw EDudiDurException(u"Sorting is not available.");
}

}  // namespace vl::xls
