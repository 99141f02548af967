#pragma once
// The side of a workbook reader that the model drives: the record loop reads headers and BOF records
// through it, and it fills the globals and the sheets with the records of their sections.
#include <cstdint>
#include <memory>

namespace vl::xls {

class TBOFRecord;
class ISheetLoader;
class TWorkbookGlobals;

class IRecordLoader {
 public:
  virtual ~IRecordLoader() = default;
  // Reads the next record header; the id of the current record, 0 at the end of the data.
  // xeExcelInvalid for a record whose length passes the bytes left.
  virtual int32_t ReadHeader() = 0;
  virtual bool Eof() const = 0;
  // The BOF whose header was read last, or none when the current record is no BOF.
  virtual std::unique_ptr<TBOFRecord> ReadBOF() = 0;
  // The index of the sheet about to be read.
  virtual void SetSheetIndex(int32_t index) = 0;
  // The records up to the globals' EOF into the globals.
  virtual void LoadGlobals(TWorkbookGlobals& globals) = 0;
  virtual ISheetLoader& SheetLoader() = 0;
};

}  // namespace vl::xls
