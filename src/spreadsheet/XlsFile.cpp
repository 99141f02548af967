/*
 * Creates empty workbooks, clones the workbook object and saves it in the binary or XLSX format,
 * while opening ends in an error after its stream checks. Both Save overloads settle the format
 * and the template flag first, then go through SaveWithTemplateFlag to DoSave, which prepares the
 * model and picks the writer. An active sheet number below 1 means that no file is open, and the
 * check methods at the end rest on that. The number and the current sheet pointer must change
 * together.
 */
#include "XlsFile.h"

#include <sys/stat.h>

#include <algorithm>

#include "BinaryWorkbookSave.h"
#include "DataStream.h"
#include "EmptyWorkbook.h"
#include "KV_ReplacingFile.h"
#include "KV_SysUtils.h"
#include "Ole2File.h"
#include "OpenXmlWriter.h"
#include "OtherStreamsImage.h"
#include "WbMessages.h"
#include "XlsxRecordWriter.h"
#include "XlsxWorkbookSource.h"

namespace vl::xls {

namespace {

// lstat does not follow symbolic links, so a link whose target is gone still counts as existing. A
// failure of the call reads as "does not exist".
bool ExistsAsAnything(const UnicodeString& file_name) {
  struct stat info {};
  return ::lstat(StringToUTF8(file_name).c_str(), &info) == 0;
}

// The result keeps its dot: "Book.XLSX" gives ".xlsx". A dot before the last slash belongs to a
// folder, so "/a.b/book" has no extension.
UnicodeString LowerExtension(const UnicodeString& file_name) {
  const size_t dot = file_name.find_last_of(u'.');
  const size_t slash = file_name.find_last_of(u'/');
  if (dot == UnicodeString::npos || (slash != UnicodeString::npos && dot < slash)) return {};
  return LowerCase(file_name.substr(dot));
}

// The stream check of every binary open.
void CheckStream(TStream& stream) {
  const int64_t size = stream.GetSize();
  if (size == 0) XlsMessages::ThrowException(XlsErr::xeZeroBytes);
  // Tested after the empty case, because an empty stream is also at its end and would get the less
  // exact error.
  if (stream.GetPosition() >= size) XlsMessages::ThrowException(XlsErr::xeStreamAtEnd);
}

}  // namespace

// settings_ is declared before workbook_, so it already exists when its pointer is taken here. The
// active sheet number is still 0, so CheckOpen refuses work until NewFile has run.
TXlsFile::TXlsFile() : workbook_(std::make_shared<TWorkbook>(settings_.get())) {}

TXlsFile::TXlsFile(bool allow_overwriting_files) : TXlsFile() { Set_AllowOverwritingFiles(allow_overwriting_files); }

TXlsFile::TXlsFile(const UnicodeString& file_name) : TXlsFile() { Open(file_name); }

TXlsFile::~TXlsFile() = default;

// Settings, model and file properties are shared pointers, so a change made inside them shows in
// both objects; the strings and numbers are copied. The property-set caches, the recalculation
// lock and the format cache start fresh. A new field has to be added here by hand, or the clone
// keeps its default.
std::unique_ptr<TExcelFile> TXlsFile::MemberwiseClone() const {
  auto copy = std::make_unique<TXlsFile>();
  CopyBaseTo(*copy);
  copy->settings_ = settings_;
  copy->workbook_ = workbook_;
  copy->other_streams_ = other_streams_;
  copy->macro_data_ = macro_data_;
  copy->file_props_ = file_props_;
  copy->unsupported_ = unsupported_;
  copy->active_sheet_ = active_sheet_;
  // A plain pointer into the model, which fits the copy only because both objects share that
  // model.
  copy->current_sheet_ = current_sheet_;
  copy->active_file_name_ = active_file_name_;
  copy->recalc_mode_ = recalc_mode_;
  copy->needs_recalc_ = needs_recalc_;
  copy->recalculating_ = recalculating_;
  copy->height_correction_ = height_correction_;
  copy->width_correction_ = width_correction_;
  copy->cell_margin_factor_ = cell_margin_factor_;
  copy->line_spacing_ = line_spacing_;
  copy->heading_col_width_ = heading_col_width_;
  copy->heading_row_height_ = heading_row_height_;
  copy->screen_scaling_ = screen_scaling_;
  copy->allow_unknown_functions_ = allow_unknown_functions_;
  copy->file_format_when_opened_ = file_format_when_opened_;
  copy->user_functions_ = user_functions_;
  copy->calc_states_ = calc_states_;
  copy->culture_ = culture_;
  copy->xlsx_extra_compatibility_ = xlsx_extra_compatibility_;
  return copy;
}

std::unique_ptr<TXlsFile> TXlsFile::LightClone() const {
  // The downcast relies on MemberwiseClone building a TXlsFile; an override in a derived class has
  // to keep to that.
  std::unique_ptr<TXlsFile> copy(static_cast<TXlsFile*>(MemberwiseClone().release()));
  copy->MarkLightClone();
  return copy;
}

void TXlsFile::NewFile(int32_t sheet_count, TExcelFileFormat generation) {
  // Checked before any state changes, so a bad count leaves the present workbook as it was.
  TExcelFile::CheckRange(sheet_count, 1, kMaxSheetCount, WbParam::SheetCount);
  active_file_name_.clear();
  // The pointer leads into the model about to be replaced. With the number at 0 as well, a failure
  // further down leaves the object marked as not open.
  current_sheet_ = nullptr;
  active_sheet_ = 0;
  settings_->FileFormat = generation;
  workbook_ = TWorkbook::CreateEmpty(generation, settings_.get());
  SetOtherStreams(GenericOtherStreams(CurrentFileTime()));
  file_props_->Clear();
  macro_data_.clear();
  workbook_->Sheets().Get_Item(0)->ResetSheetSettings();
  file_format_when_opened_ = TFileFormats::ffXls;
  SetActiveSheetNumber(workbook_->Get_ActiveSheet() + 1);
  // Counts on the new model starting with one sheet: for 3 sheets, 2 more go in before position 2.
  if (sheet_count > 1) InsertAndCopySheets(0, 2, sheet_count - 1);
}

void TXlsFile::Open(TStream& stream, TFileFormats format) {
  // Cleared before the checks, so an earlier file's name does not remain when the call raises.
  active_file_name_.clear();
  // No reader of stored workbooks is built: every format declines after its checks.
  if (format != TFileFormats::ffText && static_cast<int32_t>(format) <= static_cast<int32_t>(TFileFormats::ffXlsm))
    CheckStream(stream);
  XlsMessages::ThrowException(XlsErr::xeUnsupportedFileFormat);
}

void TXlsFile::Open(const UnicodeString& file_name, TFileFormats format) {
  TFileStream stream(file_name, TFileMode::fmOpenRead);
  Open(stream, format);
  active_file_name_ = file_name;
}

TFileFormats TXlsFile::GetFileFormat(const UnicodeString& file_name, TFileFormats format) const {
  // A given format wins even over a contradicting extension.
  if (format != TFileFormats::ffAutomatic) return format;
  const UnicodeString extension = LowerExtension(file_name);
  if (extension == u".csv" || extension == u".txt") return TFileFormats::ffText;
  if (extension == u".pxl") return TFileFormats::ffPxl;
  if (extension == u".xls" || extension == u".xlt") return TFileFormats::ffXls;
  if (extension == u".xlsx" || extension == u".xltx") return TFileFormats::ffXlsx;
  if (extension == u".xlsm" || extension == u".xltm") return TFileFormats::ffXlsm;
  return Get_DefaultFileFormat();
}

// The extension alone decides for the six workbook and template names, whatever format is asked
// for; any other name, an empty one included, takes the model's flag.
bool TXlsFile::GetFileIsTemplate(const UnicodeString& file_name) const {
  const UnicodeString extension = LowerExtension(file_name);
  if (extension == u".xls" || extension == u".xlsx" || extension == u".xlsm") return false;
  if (extension == u".xlt" || extension == u".xltx" || extension == u".xltm") return true;
  return workbook_->Get_IsXltTemplate();
}

// When the given format, the extension and the default all leave the format automatic, the one
// remembered in file_format_when_opened_ is used, which is ffXls after NewFile.
TFileFormats TXlsFile::FinalFileFormat(const UnicodeString& file_name, TFileFormats format, bool& is_template) const {
  is_template = GetFileIsTemplate(file_name);
  const TFileFormats chosen = GetFileFormat(file_name, format);
  return chosen == TFileFormats::ffAutomatic ? file_format_when_opened_ : chosen;
}

void TXlsFile::Save(const UnicodeString& file_name, TFileFormats format) {
  CheckOpen();
  bool is_template = false;
  const TFileFormats final_format = FinalFileFormat(file_name, format, is_template);
  // Refuses early, before the replacement file is set up and the workbook is written.
  if (!Get_AllowOverwritingFiles() && ExistsAsAnything(file_name))
    throw EFCreateError(Format(u"Cannot create file \"%s\". The file exists.", {file_name}));
  TReplacingFile target(file_name);
  SaveWithTemplateFlag(target.Stream(), final_format, is_template);
  // Without the permission a file that appeared meanwhile is not replaced either.
  if (!target.Commit(Get_AllowOverwritingFiles())) throw EWriteError(Format(u"Cannot write file \"%s\".", {file_name}));
  // Set only after the commit, so a failed save keeps the earlier name.
  active_file_name_ = file_name;
}

void TXlsFile::Save(TStream& stream, TFileFormats format) {
  CheckOpen();
  // A file stream lends its name to the extension rules; any other stream counts as having an
  // empty name. The active file name stays unchanged here.
  const auto* file = dynamic_cast<const TFileStream*>(&stream);
  bool is_template = false;
  const TFileFormats final_format = FinalFileFormat(file ? file->FileName() : UnicodeString(), format, is_template);
  SaveWithTemplateFlag(stream, final_format, is_template);
}

// The flag travels to the writers through the model, so it is set for the length of the save and
// put back on success and on failure alike.
void TXlsFile::SaveWithTemplateFlag(TStream& stream, TFileFormats format, bool is_template) {
  const bool remembered = workbook_->Get_IsXltTemplate();
  workbook_->Set_IsXltTemplate(is_template);
  try {
    DoSave(stream, format);
  } catch (...) {
    workbook_->Set_IsXltTemplate(remembered);
    throw;
  }
  workbook_->Set_IsXltTemplate(remembered);
}

void TXlsFile::DoSave(TStream& stream, TFileFormats format) {
  // NewFile fills these streams; without them a save is refused for XLSX too, not only for the
  // binary format.
  if (other_streams_.empty()) TWbMessages::ThrowException(WbErr::feNoOpenFile);
  // Selection and recalculation come before the switch, so the writers see the updated model.
  MarkSelectedSheets();
  Recalc(false);
  switch (format) {
    // FinalFileFormat should have resolved this value already, so reaching it is an internal
    // error.
    case TFileFormats::ffAutomatic:
      XlsMessages::ThrowException(XlsErr::xeInternalError);
    case TFileFormats::ffXls:
      CheckNoEncryption();
      // Changes the stored streams, so it has to come before they are handed to the binary writer.
      RefreshOtherStreamsTimes();
      SaveBinaryWorkbook(*workbook_, other_streams_, stream, Get_ErrorActions());
      return;
    case TFileFormats::ffXlsx:
    case TFileFormats::ffXlsm:
      CheckNoEncryption();
      SaveAsXlsx(stream, format == TFileFormats::ffXlsm, workbook_->Get_IsXltTemplate());
      return;
    default:
      // No text or Pocket Excel writer is built.
      XlsMessages::ThrowException(XlsErr::xeUnsupportedFileFormat);
  }
}

namespace {

void WriteText(TStream& stream, const std::string& text) {
  stream.WriteBuffer(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
}

// The streams of the compound file in path order, each after a marker naming it; the property sets,
// the workbook stream and macro projects are left out.
void WriteRepeatableStreams(const RawByteString& image, TStream& stream) {
  TMemoryStream source(image);
  TOle2File file(source);
  std::vector<UnicodeString> paths = file.ListStreams();
  // Sorted so that the output does not depend on the order in which the compound file lists its
  // streams.
  std::sort(paths.begin(), paths.end());
  for (const UnicodeString& path : paths) {
    // Zero characters separate the parts of a path. Without one, npos + 1 wraps to 0 and the whole
    // path is the name.
    const UnicodeString name = path.substr(path.find_last_of(u'\0') + 1);
    if (name == kWorkbookStream || name == kSummaryStream || name == kDocumentSummaryStream || name == u"PROJECT")
      continue;
    // Only this copy gets slashes for the marker; SelectStream needs the path with its zero
    // characters.
    UnicodeString shown = path;
    std::replace(shown.begin(), shown.end(), u'\0', u'/');
    WriteText(stream, "<stream " + StringToUTF8(shown) + ">");
    file.SelectStream(path);
    std::string bytes(static_cast<size_t>(file.Length()), '\0');
    file.Read(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    WriteText(stream, bytes);
  }
}

}  // namespace

// Unlike DoSave, it neither marks sheets nor recalculates, and it accepts empty other streams. The
// markers are part of the compared bytes, so changing one changes the result for every workbook.
void TXlsFile::SaveForHashing(TStream& stream, bool without_view) {
  CheckOpen();
  WriteText(stream, "Vellicor workbook image 1.0\n");
  if (!other_streams_.empty()) WriteRepeatableStreams(other_streams_, stream);
  WriteText(stream, "<macros>" + macro_data_ + "<workbook>");
  TWorkbookGlobals& globals = workbook_->Globals();
  TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, true, without_view ? 0x0F : 0,
                 Get_ErrorActions(), globals.BiffVersion());
  MemOle2 records(stream);
  workbook_->SaveToStream(records, save);
}

void TXlsFile::SaveAsXlsx(TStream& stream, bool macros, bool is_template) {
  TOpenXmlWriter writer(stream, xlsx_extra_compatibility_);
  TXlsxWorkbookSource source(*workbook_, settings_.get(), Get_ErrorActions(), active_file_name_);
  // The file parts and the recalculation flag must reach the source before Save draws on it.
  source.UseFileParts(*file_props_, other_streams_, macro_data_);
  source.Set_NeedsRecalc(needs_recalc_);
  TXlsxRecordWriter parts(writer, source);
  parts.Save(is_template, macros);
  writer.Close();
}

// No encryption engine is built: a file asked to be encrypted is refused, never written in clear.
void TXlsFile::CheckNoEncryption() const {
  if (!Protection().Get_OpenPassword().empty()) XlsMessages::ThrowException(XlsErr::xeEncryptionUnsupported);
}

void TXlsFile::MarkSelectedSheets() {
  TWorkbookGlobals& globals = workbook_->Globals();
  for (int32_t i = 0; i < workbook_->Sheets().Get_Count(); ++i) {
    TSheet& sheet = *workbook_->Sheets().Get_Item(i);
    // The active sheet is tested first and is selected even when hidden. Other hidden sheets lose
    // their selection, and other visible ones keep theirs.
    if (i == active_sheet_ - 1)
      sheet.Set_Selected(true);
    else if (globals.GetSheetVisible(i) != TXlsSheetVisible::svVisible)
      sheet.Set_Selected(false);
  }
}

// Modes 1 and 3 count as pending whatever the flag says, mode 0 only with the flag set, and other
// modes not at all.
bool TXlsFile::PendingRecalc() const { return (recalc_mode_ == 0 && needs_recalc_) || recalc_mode_ == 1 || recalc_mode_ == 3; }

void TXlsFile::CheckOpen() const {
  if (active_sheet_ < 1) TWbMessages::ThrowException(WbErr::feNoOpenFile);
}

void TXlsFile::CheckLoaded() const {
  if (!workbook_ || !workbook_->Loaded()) TWbMessages::ThrowException(WbErr::feNoOpenFile);
}

void TXlsFile::CheckSheet(int32_t sheet) const {
  if (sheet < 1 || sheet > Get_SheetCount())
    XlsMessages::ThrowException(XlsErr::xeInvalidSheetNumber, {sheet, 1, Get_SheetCount()});
}

void TXlsFile::CheckRowAndCol(int32_t row, int32_t col) const {
  // Comes first, so that without an open file the caller gets that error and not one about the row
  // or column.
  CheckOpen();
  TWbConsts::CheckRow(row);
  TWbConsts::CheckCol(col);
}

// CheckOpen looks only at the sheet number, so the dereference relies on the pointer having been
// set along with it.
TSheet& TXlsFile::CurrentSheet() const {
  CheckOpen();
  return *current_sheet_;
}

TSheet& TXlsFile::SheetAt(int32_t sheet) const {
  CheckOpen();
  CheckSheet(sheet);
  return *workbook_->Sheets().Get_Item(sheet - 1);
}

// Takes a 1-based number without checking it: sheet 3 is item 2 of the list.
void TXlsFile::SetActiveSheetNumber(int32_t sheet) {
  active_sheet_ = sheet;
  current_sheet_ = workbook_->Sheets().Get_Item(sheet - 1);
}

}  // namespace vl::xls
