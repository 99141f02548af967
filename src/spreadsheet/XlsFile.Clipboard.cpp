// Cell ranges to and from clipboard data: tab-delimited UTF-16 text, and native workbook data.
#include "Ole2File.h"
#include "WbConsts.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

constexpr char16_t kDelimiter = u'\t', kQuote = u'"';
constexpr int32_t kCopyAll = 0;

// These four characters are the ones SplitDelimited treats as structure, so a text holding one of
// them must be quoted to come back as a single field.
bool NeedsQuotes(const UnicodeString& text) {
  return text.find_first_of(u"\t\r\n\"") != UnicodeString::npos;
}

// Inner quotes are doubled: a "b" becomes "a ""b""". Text without special characters is returned
// as it is.
UnicodeString Quoted(const UnicodeString& text) {
  if (!NeedsQuotes(text)) return text;
  UnicodeString quoted(1, kQuote);
  for (char16_t c : text) {
    if (c == kQuote) quoted += kQuote;
    quoted += c;
  }
  return quoted + kQuote;
}

// Writes each unit low byte first, so U+20AC becomes AC 20. No byte order mark or closing zero is
// added, and empty text writes nothing.
void WriteUtf16(TStream& stream, const UnicodeString& text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Rows of fields; a quoted field may hold delimiters, line ends and doubled quotes.
std::vector<std::vector<UnicodeString>> SplitDelimited(const UnicodeString& text) {
  // Starting with one row keeps rows.back() valid from the first field on.
  std::vector<std::vector<UnicodeString>> rows(1);
  UnicodeString field;
  bool quoted = false, field_started = false;
  const auto end_field = [&] {
    rows.back().push_back(field);
    field.clear();
    field_started = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (quoted) {
      // Inside quotes two quotes in a row stand for one and are consumed together by the extra
      // step of i. A single quote ends the quoted part.
      if (c != kQuote) field += c;
      else if (i + 1 < text.size() && text[i + 1] == kQuote) field += text[++i];
      else quoted = false;
      continue;
    }
    // A quote opens a quoted field only as its first character; in 5"x it is ordinary text.
    // Setting field_started also makes an empty quoted field count at the end of the text.
    if (c == kQuote && !field_started) {
      quoted = field_started = true;
    } else if (c == kDelimiter) {
      end_field();
    } else if (c == u'\r' || c == u'\n') {
      // CR LF is one line end, so the LF is skipped. Without this every such line would be
      // followed by an empty row.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      end_field();
      rows.emplace_back();
    } else {
      field += c;
      field_started = true;
    }
  }
  // A closing line end adds no field: "a\tb\r\n" gives a row of two fields and a row of none.
  // After "a\t" the row already has a field, so the empty second one is added.
  if (field_started || !rows.back().empty()) end_field();
  return rows;
}

}  // namespace

// A null stream is ignored before the open check. Recalculation comes before the copy, so that the
// data holds current formula results.
void TXlsFile::CopyToClipboardFormat(int32_t kind, const TXlsCellRange& range, TStream* stream) {
  if (!stream) return;
  CheckOpen();
  CheckRowAndCol(range.Top, range.Left);
  CheckRowAndCol(range.Bottom, range.Right);
  Recalc(false);
  if (kind == 0) CopyAsText(range, *stream);
  else if (kind == 1) CopyAsWorkbook(range, *stream);
  // Kind 2 needs the rendering engine's HTML exporter, which is not built: like other kinds, nothing.
}

// The corners may come in either order, since the smaller and larger of each pair are taken. Each
// row, the last included, ends in CR LF; SplitDelimited turns that into an empty closing row,
// which pasting does not count.
void TXlsFile::CopyAsText(const TXlsCellRange& range, TStream& stream) const {
  UnicodeString text;
  for (int32_t row = std::min(range.Top, range.Bottom); row <= std::max(range.Top, range.Bottom); ++row) {
    for (int32_t col = std::min(range.Left, range.Right); col <= std::max(range.Left, range.Right); ++col) {
      if (col > std::min(range.Left, range.Right)) text += kDelimiter;
      text += Quoted(GetStringFromCell(row, col).Text());
    }
    text += u"\r\n";
  }
  WriteUtf16(stream, text);
}

void TXlsFile::CopyAsWorkbook(const TXlsCellRange& range, TStream& stream) const {
  // The container is built over an empty memory stream, as there is no earlier file to draw on;
  // the output goes to the caller's stream.
  TMemoryStream source(other_streams_);
  TOle2File file(source);
  file.PrepareForWrite(stream, u"Workbook", {});
  TWorkbookGlobals& globals = workbook_->Globals();
  TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, Get_ErrorActions(), globals.BiffVersion());
  const TXlsCellRange cells = TXlsCellRange::Create(std::min(range.Top, range.Bottom) - 1,
                                                    std::min(range.Left, range.Right) - 1,
                                                    std::max(range.Top, range.Bottom) - 1,
                                                    std::max(range.Left, range.Right) - 1);
  // The range and the sheet number are zero-based here. Saving has to fall between PrepareForWrite
  // and FinishStream, which open and close the stream named Workbook.
  workbook_->SaveRangeToStream(file, save, cells, active_sheet_ - 1);
  file.FinishStream();
}

void TXlsFile::PasteFromTextClipboardFormat(int32_t row, int32_t col, const UnicodeString& text, int32_t insert_mode) {
  CheckRowAndCol(row, col);
  if (text.empty()) return;
  needs_recalc_ = true;
  const auto rows = SplitDelimited(text);
  // Only fields with text make cells.
  int32_t row_count = 0, col_count = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) {
        // r only grows, so the last row with text sets the count, while columns need the maximum.
        // Text at row 1, column 3 and at row 4, column 2 gives a block of 4 rows by 3 columns.
        row_count = static_cast<int32_t>(r) + 1;
        col_count = std::max(col_count, static_cast<int32_t>(c) + 1);
      }
  if (row_count == 0) return;
  // Clipboard data is outside input: what the format cannot hold is refused before anything changes.
  TWbConsts::CheckRow(row_count);
  TWbConsts::CheckCol(col_count);
  // The fields are first typed into a temporary workbook, so they become numbers, dates or
  // Booleans as SetCellFromString decides. The block then reaches this sheet in a single insert
  // and copy.
  TXlsFile source(true);
  source.NewFile(3, TExcelFileFormat::v2003);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        source.SetCellFromString(static_cast<int32_t>(r) + 1, static_cast<int32_t>(c) + 1, TRichString(rows[r][c]), -1);
  InsertAndCopyRange(TXlsCellRange::Create(1, 1, row_count, col_count), row, col, 1, insert_mode, kCopyAll, &source, 1);
}

// No loader of stored workbooks is built, so opening the data raises xeUnsupportedFileFormat: the
// temporary workbook is freed and this sheet stays as it was.
void TXlsFile::PasteFromXlsClipboardFormat(int32_t row, int32_t col, bool /*values_only*/, TStream& stream,
                                           int32_t /*insert_mode*/) {
  CheckRowAndCol(row, col);
  TXlsFile source(true);
  source.Open(stream, TFileFormats::ffAutomatic);
}

}  // namespace vl::xls
