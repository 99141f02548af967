#pragma once
// The binary save of a workbook: the compound file of the other streams copied with its "Workbook"
// stream replaced by the workbook's BIFF8 records.
#include <cstdint>

#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl::xls {

class TWorkbook;

// The other streams must hold a "Workbook" entry among the root's children (error 12 otherwise).
void SaveBinaryWorkbook(TWorkbook& workbook, const RawByteString& other_streams, TStream& output,
                        uint8_t error_actions = 0);
// Through a new file beside the target, renamed over it only once the compound file is finished: a
// failed save leaves the target as it was.
void SaveBinaryWorkbookFile(TWorkbook& workbook, const RawByteString& other_streams, const UnicodeString& file_name,
                            uint8_t error_actions = 0);

}  // namespace vl::xls
