/*
 * Runs a binary save in the order it needs: the stream is opened for writing, the workbook writes
 * its records into it, and only then is it finished. The file variant puts the same steps behind a
 * replacing file.
 */
#include "BinaryWorkbookSave.h"

#include "KV_ReplacingFile.h"
#include "KV_SysUtils.h"
#include "Ole2File.h"
#include "Workbook.h"

namespace vl::xls {

void SaveBinaryWorkbook(TWorkbook& workbook, const RawByteString& other_streams, TStream& output,
                        uint8_t error_actions) {
  // Declared before the compound file that reads from it, so it is also destroyed after it.
  TMemoryStream source(other_streams);
  TOle2File file(source);
  file.PrepareForWrite(output, u"Workbook", {});
  TWorkbookGlobals& globals = workbook.Globals();
  TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, error_actions, globals.BiffVersion());
  workbook.SaveToStream(file, save);
  file.FinishStream();
}

void SaveBinaryWorkbookFile(TWorkbook& workbook, const RawByteString& other_streams, const UnicodeString& file_name,
                            uint8_t error_actions) {
  TReplacingFile target(file_name);
  SaveBinaryWorkbook(workbook, other_streams, target.Stream(), error_actions);
  target.Complete();
}

}  // namespace vl::xls
