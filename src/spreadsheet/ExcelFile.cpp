/*
 * Holds the parts of the abstract workbook that work without knowing the implementation: argument
 * checks, settings copied into clones, picture input and the format fallback. The document
 * properties object stores nothing itself and forwards each call to its file's virtual methods.
 * The picture overloads reduce a stream or a file to bytes and finish in the one virtual AddImage
 * that takes a type.
 */
#include "ExcelFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "KV_SysUtils.h"
#include "UImageUtils.h"
#include "WbMessages.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

void TExcelFile::CheckRange(int32_t value, int32_t minimum, int32_t maximum, WbParam param) {
  // Tested first because no value can lie in an empty range: value 1 against 1 to 0 reports an
  // empty list, not a number out of range.
  if (maximum < minimum) TWbMessages::ThrowException(WbErr::feParamEmptyList, {TWbParamRTTI(param), value});
  if (value < minimum || value > maximum)
    TWbMessages::ThrowException(WbErr::feParamOutOfRange, {TWbParamRTTI(param), value, minimum, maximum});
}

void TExcelFile::CheckRangeObjPath(const UnicodeString& path, int32_t value, int32_t minimum, int32_t maximum,
                                   WbParam param) {
  // Only the first character counts, and the index is then ignored entirely. An empty path goes on
  // to the range check.
  if (!path.empty() && (path[0] == u'\\' || path[0] == u'@' || path[0] == u'|')) return;
  CheckRange(value, minimum, maximum, param);
}

UnicodeString TDocumentProperties::GetStandardProperty(TPropertyId id) const { return file_.GetStandardProperty(id); }

void TDocumentProperties::SetStandardProperty(TPropertyId id, const UnicodeString& value) {
  file_.SetStandardProperty(id, value);
}

std::vector<TPropertyId> TDocumentProperties::GetUsedStandardProperties(bool only_settable) const {
  return file_.GetUsedStandardProperties(only_settable);
}

std::vector<UnicodeString> TDocumentProperties::GetAllCustomProperties() const { return file_.GetAllCustomProperties(); }

TDocumentCustomProperty TDocumentProperties::GetCustomProperty(const UnicodeString& name) const {
  return file_.GetCustomProperty(name);
}

void TDocumentProperties::SetCustomProperty(const UnicodeString& name, TDocumentCustomPropertyType kind,
                                            const UnicodeString& value) {
  file_.SetCustomProperty(name, kind, value);
}

void TDocumentProperties::RemoveAllProperties() { file_.RemoveAllProperties(); }

// Calling this creates the cache, so code that only wants to know whether one exists should ask
// HasLookupCache.
TCalcCache& TExcelFile::LookupCache() {
  if (!lookup_cache_) lookup_cache_ = std::make_unique<TCalcCache>();
  return *lookup_cache_;
}

// Fields are copied one by one, so a setting added to the class reaches the clones only if it is
// added here too. The protection is a shared pointer: a password set through the copy also shows
// in the original.
void TExcelFile::CopyBaseTo(TExcelFile& copy) const {
  copy.allow_overwriting_files_ = allow_overwriting_files_;
  copy.protection_ = protection_;
  copy.document_properties_ = document_properties_;
  copy.workspace_ = workspace_;
  copy.error_actions_ = error_actions_;
  copy.error_actions_off_ = error_actions_off_;
  copy.copy_options_ = copy_options_;
  copy.default_file_format_ = default_file_format_;
  copy.reader_options_ = reader_options_;
  copy.virtual_mode_ = virtual_mode_;
  copy.light_clone_ = light_clone_;
  copy.formula_reference_style_ = formula_reference_style_;
  copy.ignore_formula_text_ = ignore_formula_text_;
  copy.virtual_cell_read_ = virtual_cell_read_;
  copy.virtual_cell_start_reading_ = virtual_cell_start_reading_;
  copy.virtual_cell_end_reading_ = virtual_cell_end_reading_;
}

namespace {

TBytes StreamBytes(TStream& stream, bool from_start) {
  if (from_start) stream.SetPosition(0);
  const int64_t position = stream.GetPosition();
  const int64_t size = stream.GetSize();
  // A stream of 100 bytes standing at 30 gives 70 bytes; a position past the end gives none
  // instead of a negative size.
  TBytes bytes(static_cast<size_t>(std::max<int64_t>(size - position, 0)));
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// A pipe or a device would block the read, and a huge file would exhaust memory.
TBytes ReadImageFile(const UnicodeString& file_name) {
  // O_NONBLOCK lets the open of a pipe without a writer return at once, so that the file type can
  // be tested on the descriptor that is then read.
  const int fd = ::open(StringToUTF8(file_name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(Format(u"Cannot open file \"%s\".", {file_name}));
  // Closes the descriptor on each way out, including the exceptions below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    throw EFOpenError(Format(u"Cannot open file \"%s\". It is no regular file.", {file_name}));
  // Must come before the buffer is allocated. Exactly 256 MiB (268435456 bytes) still passes.
  if (info.st_size > TExcelFile::kMaxImageFileSize) TWbMessages::ThrowException(WbErr::feInvalidImage);
  TBytes bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the file became shorter after its size was taken; raising keeps a
    // half-filled buffer from passing as a picture.
    if (got <= 0) throw EReadError(Format(u"Cannot read file \"%s\".", {file_name}));
    done += static_cast<size_t>(got);
  }
  return bytes;
}

}  // namespace

void TExcelFile::AddImage(const TBytes& data, const TImageProperties& properties) {
  // Empty data has no signature to examine, so it goes straight to the implementation under a
  // nominal type.
  if (data.empty()) return AddImage(data, TXlsImgType::Bmp, properties);
  // The wrapper has to go first, because the type is read from the signature of the bare picture.
  TBytes picture = TImageUtils::StripOLEHeader(data);
  TXlsImgType type = TImageUtils::GetImageType(picture);
  TImageUtils::CheckImgValid(picture, type, true);
  AddImage(picture, type, properties);
}

void TExcelFile::AddImage(TStream& stream, const TImageProperties& properties) {
  // A memory stream that was just written usually stands at its end, where reading on would give
  // nothing, hence the rewind.
  AddImage(StreamBytes(stream, dynamic_cast<TMemoryStream*>(&stream) != nullptr), properties);
}

void TExcelFile::AddImage(TStream& stream, TXlsImgType type, const TImageProperties& properties) {
  // With a type given, the bytes are passed on as they are, with no unwrapping or detection here.
  AddImage(StreamBytes(stream, dynamic_cast<TMemoryStream*>(&stream) != nullptr), type, properties);
}

void TExcelFile::AddImage(const UnicodeString& file_name, const TImageProperties& properties) {
  AddImage(ReadImageFile(file_name), properties);
}

int32_t TExcelFile::GetCellVisibleFormat(int32_t row, int32_t col) const {
  // A negative number means no format is set. Format 0 is a real one, so a cell with 0 keeps it
  // even if its row has 7; with -1 for cell and row and 5 for the column the result is 5.
  if (const int32_t own = GetCellFormat(row, col); own >= 0) return own;
  if (const int32_t row_format = GetRowFormat(row); row_format >= 0) return row_format;
  if (const int32_t col_format = GetColFormat(col); col_format >= 0) return col_format;
  return kDefaultFormatId;
}

}  // namespace vl::xls
