/*
 * Holds a sheet's print settings and converts them to and from BIFF8 record bodies. TSetupRecord
 * edits its fixed-size body in place, the header and footer records share the string helpers at
 * the top, and TPageSetup gathers all parts for cloning, saving and sizing. SaveToStream and
 * TotalSize walk the same records, so a change to one needs the same change in the other. Setters
 * for print options first run InitPrintOptions, which fills in defaults that the new value then
 * overrides.
 */
#include "PageSetup.h"

#include <algorithm>
#include <cmath>

#include "BitOps.h"
#include "ExcelString.h"
#include "StrOps.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Covers the last field used, the word at offset 32.
constexpr size_t kSetupSize = 34;
// The most data one BIFF8 record can hold; longer data goes on in CONTINUE records.
constexpr size_t kBlockSize = 8224;

TExcelString HeaderText(const UnicodeString& text) {
  // 255 UTF-16 units still pass and 256 raise the error. Sizing a text comes through here too, so
  // a record's header is not written for a text that is too long.
  if (text.size() >= 256) XlsMessages::ThrowException(XlsErr::xeHeaderFooterTooLong, {text, 255});
  return TExcelString::Create(nullptr, 2, text);
}

int32_t HeaderTextSize(const UnicodeString& text) {
  // An empty text takes no bytes at all, not even a length field; WriteHeaderText skips it in the
  // same way.
  return text.empty() ? 0 : static_cast<int32_t>(HeaderText(text).TotalSize());
}

void WriteHeaderText(IDataStream& stream, const UnicodeString& text) {
  if (text.empty()) return;
  const TExcelString string = HeaderText(text);
  TBytes bytes(static_cast<size_t>(string.TotalSize()));
  string.CopyToPtr(bytes, 0);
  stream.Write(bytes, 0, bytes.size());
}

// The text at the position, which moves behind it; xeExcelInvalid when the body ends first.
UnicodeString ReadHeaderText(const TBytes& body, size_t& position) {
  // Even the shortest string has a 2-byte length and an option byte, which must be there before
  // the length is read.
  if (position + 3 > body.size()) XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  const int64_t size = StrOps::GetStrLen(true, body, position, false, 0);
  // The size is tested for being too small first, so the cast to unsigned cannot turn a negative
  // one into a huge number. Only then is the text read.
  if (size < 3 || position + static_cast<uint64_t>(size) > body.size())
    XlsMessages::ThrowException(XlsErr::xeExcelInvalid);
  UnicodeString text = StrOps::GetSimpleString(true, body, position, false, 0).first;
  position += static_cast<size_t>(size);
  return text;
}

void CheckRange(int64_t value, int64_t low, int64_t high, const char16_t* property) {
  if (value < low || value > high)
    XlsMessages::ThrowException(XlsErr::xePropertyIndexRange, {value, UnicodeString(property), low, high});
}

}  // namespace

THeaderAndFooterKind THeaderAndFooter::GetHeaderAndFooterKind(int32_t page) const {
  // Page 1 never counts as even, so without a special first page it takes the default. With both
  // flags set, page 1 is FirstPage, page 2 EvenPages and page 3 Default.
  if (page == 1) return DifferentFirst ? THeaderAndFooterKind::FirstPage : THeaderAndFooterKind::Default;
  return page % 2 == 0 && DifferentOddEven ? THeaderAndFooterKind::EvenPages : THeaderAndFooterKind::Default;
}

const UnicodeString& THeaderAndFooter::GetHeader(int32_t page) const {
  switch (GetHeaderAndFooterKind(page)) {
    case THeaderAndFooterKind::FirstPage: return FirstHeader;
    case THeaderAndFooterKind::EvenPages: return EvenHeader;
    default: return DefaultHeader;
  }
}

const UnicodeString& THeaderAndFooter::GetFooter(int32_t page) const {
  switch (GetHeaderAndFooterKind(page)) {
    case THeaderAndFooterKind::FirstPage: return FirstFooter;
    case THeaderAndFooterKind::EvenPages: return EvenFooter;
    default: return DefaultFooter;
  }
}

void THeaderAndFooter::SetAllHeaders(const UnicodeString& text) {
  DefaultHeader = text;
  // Clearing the flags makes each page use the default text. The flags are shared, so footers fall
  // back to DefaultFooter too; the even and first texts stay stored but unused.
  DifferentOddEven = DifferentFirst = false;
}

void THeaderAndFooter::SetAllFooters(const UnicodeString& text) {
  DefaultFooter = text;
  DifferentOddEven = DifferentFirst = false;
}

TSetupRecord::TSetupRecord()
    : TxBaseRecord(kId, TBytes{0x00, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x01,
                               0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x01, 0x00}) {}

// A loaded body may be shorter than the fixed layout, so it is extended before the accessors use
// their offsets.
TSetupRecord::TSetupRecord(int32_t id, TBytes data, std::shared_ptr<TContinueRecord> continuation)
    : TxBaseRecord(id, ExtendedBody(std::move(data), kSetupSize), std::move(continuation)) {}

// Setters must call this before writing their own word. In the other order, a first
// Set_PaperSize(9) would be overwritten by the default 1 set here.
void TSetupRecord::InitPrintOptions() {
  if (Get_PrintOptionsNotInit()) {
    SetWord(2, 100);
    SetWord(0, 1);
    SetWord(10, Options() | kPortrait);
    SetWord(12, 600);
    SetWord(14, 600);
    SetWord(32, 1);
  }
  // The flag goes on each call, since a setter is about to give the options a real value.
  SetWord(10, Options() & ~kNoPls);
}

// Sets just these three words and leaves the option flags alone, unlike InitPrintOptions.
void TSetupRecord::InitXlsx() {
  SetWord(0, 1);
  SetWord(12, 600);
  SetWord(14, 600);
}

int32_t TSetupRecord::GetPrintOptions(bool default_portrait) const {
  if (!Get_PrintOptionsNotInit()) return Options();
  // The stored orientation means nothing yet, so the caller's default replaces that one bit and
  // the other flags pass through.
  return (Options() & ~kPortrait) | (default_portrait ? kPortrait : 0);
}

bool TSetupRecord::GetPageLandscape(bool default_landscape) const {
  // Landscape is the portrait bit being clear.
  return Get_PrintOptionsNotInit() ? default_landscape : !(Options() & kPortrait);
}

void TSetupRecord::SetPageLandscape(bool landscape) {
  InitPrintOptions();
  SetWord(10, landscape ? Options() & ~kPortrait : Options() | kPortrait);
}

void TSetupRecord::Set_PaperSize(int32_t paper) {
  InitPrintOptions();
  // Only the low 16 bits are kept; there is no range check.
  SetWord(0, paper & 0xFFFF);
}

void TSetupRecord::SetInitialisedWord(size_t offset, int64_t value, const char16_t* property) {
  // The check comes first, so a rejected value leaves the record untouched, with its options still
  // uninitialised.
  CheckRange(value, 0, 65535, property);
  InitPrintOptions();
  SetWord(offset, value);
}

void TSetupRecord::Set_FitWidth(int64_t value) {
  // Fit counts do not belong to the print options, so setting one does not initialise them.
  CheckRange(value, 0, 65535, u"PrintNumberHorizontalPages");
  SetWord(6, value);
}

void TSetupRecord::Set_FitHeight(int64_t value) {
  CheckRange(value, 0, 65535, u"PrintNumberVerticalPages");
  SetWord(8, value);
}

std::optional<int32_t> TSetupRecord::Get_PageStart() const {
  if (!Get_PageStartInitialized()) return std::nullopt;
  return GetInt16(4);
}

void TSetupRecord::Set_PageStart(std::optional<int64_t> value) {
  if (!value) {
    // Only the flag is cleared; the old number stays in the word but Get_PageStart no longer
    // returns it.
    Set_PageStartInitialized(false);
    return;
  }
  CheckRange(*value, -32768, 32767, u"PageStart");
  Set_PageStartInitialized(true);
  // Negative numbers are stored in two's complement: -1 becomes 65535, which GetInt16 reads back
  // as -1.
  SetWord(4, *value & 0xFFFF);
}

double TSetupRecord::Get_HeaderMargin() const { return BitConverter::ToDouble(Data(), 16); }
double TSetupRecord::Get_FooterMargin() const { return BitConverter::ToDouble(Data(), 24); }

void TSetupRecord::Set_HeaderMargin(double inches) {
  const TBytes bytes = BitConverter::GetBytes(inches);
  // Overwrites the 8 bytes at 16 to 23 in place; the footer margin follows at 24 to 31.
  std::copy(bytes.begin(), bytes.end(), Data().begin() + 16);
}

void TSetupRecord::Set_FooterMargin(double inches) {
  const TBytes bytes = BitConverter::GetBytes(inches);
  std::copy(bytes.begin(), bytes.end(), Data().begin() + 24);
}

// Splits long printer data into a first record and continuations: 20000 bytes become 8224, 8224
// and 3552. Empty data gives a record with an empty body.
std::unique_ptr<TPlsRecord> TPlsRecord::FromLongData(const TBytes& data) {
  const size_t first = std::min(data.size(), kBlockSize);
  auto record = std::make_unique<TPlsRecord>(kId, TBytes(data.begin(), data.begin() + static_cast<ptrdiff_t>(first)));
  TxBaseRecord* last = record.get();
  for (size_t at = first; at < data.size(); at += kBlockSize) {
    const size_t end = std::min(data.size(), at + kBlockSize);
    // Each new piece is attached to the one before it, so the data keeps its order.
    last = TxBaseRecord::AppendContinuation(
        *last, 0x003C, TBytes(data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(end)));
  }
  return record;
}

// Only the exact value 1 is true; a body that is too short gives false.
bool TBoolRecord::Value(const TBytes& body) { return body.size() >= 2 && BitOps::GetWord(body, 0) == 1; }

double TDoubleRecord::Value(const TBytes& body) { return body.size() >= 8 ? BitConverter::ToDouble(body, 0) : 0; }

void TMarginRecord::SaveRecord(IDataStream& stream, int32_t id, double inches) {
  // A negative margin means none is set and writes no record. The negated test also catches NaN,
  // which a plain "less than 0" would let through.
  if (!(inches >= 0)) return;
  stream.WriteHeader(static_cast<uint16_t>(id), 8);
  // Larger margins are capped, so 60 is written as 49.
  const TBytes bytes = BitConverter::GetBytes(std::min(inches, 49.0));
  stream.Write(bytes, 0, bytes.size());
}

UnicodeString TPageHeaderFooterRecord::Text(const TBytes& body) {
  if (body.empty()) return {};
  size_t position = 0;
  return ReadHeaderText(body, position);
}

void TPageHeaderFooterRecord::SaveRecord(IDataStream& stream, int32_t id, const UnicodeString& text) {
  // An empty text still writes its record, with a body of 0 bytes, which Text reads back as empty.
  stream.WriteHeader(static_cast<uint16_t>(id), static_cast<uint16_t>(HeaderTextSize(text)));
  WriteHeaderText(stream, text);
}

int32_t TPageHeaderFooterRecord::StandardSize(const UnicodeString& text) { return 4 + HeaderTextSize(text); }

std::optional<THeaderAndFooter> THeaderFooterExtRecord::Parse(const TBytes& body, TGuid& view) {
  // The view id takes bytes 12 to 27, so anything under 28 bytes cannot be read.
  if (body.size() <= 27) return std::nullopt;
  std::copy(body.begin() + 12, body.begin() + 28, view.begin());
  THeaderAndFooter result = THeaderAndFooter::Create();
  // A body that ends right after the view id counts as having no flag set.
  const uint8_t flags = body.size() > 28 ? body[28] : 0;
  result.DifferentOddEven = flags & 1;
  result.DifferentFirst = flags & 2;
  result.ScaleWithDoc = flags & 4;
  result.AlignWithMargins = flags & 8;
  // The texts start at 38, after four count words at 30 to 36; a body that ends there yields the
  // flags alone.
  if (body.size() <= 38) return result;
  size_t position = 38;
  const auto read = [&](size_t count_offset, UnicodeString& text) {
    // The count only tells whether a text is present; its real length comes from the string
    // itself, and position moves on to the next one.
    if (BitOps::GetWord(body, count_offset) > 0) text = ReadHeaderText(body, position);
  };
  if (result.DifferentOddEven) {
    read(30, result.EvenHeader);
    read(32, result.EvenFooter);
  }
  if (result.DifferentFirst) {
    read(34, result.FirstHeader);
    read(36, result.FirstFooter);
  }
  return result;
}

// Call only when NeedsToSave is true: otherwise StandardSize is 0 and the length below wraps round
// to 65532.
void THeaderFooterExtRecord::SaveRecord(IDataStream& stream, const THeaderAndFooter& texts, const TGuid& view) {
  const UnicodeString* parts[] = {&texts.EvenHeader, &texts.EvenFooter, &texts.FirstHeader, &texts.FirstFooter};
  stream.WriteHeader(kId, static_cast<uint16_t>(StandardSize(texts) - 4));
  // The body repeats the record id, then come 10 zero bytes, which puts the view id at offset 12
  // where Parse expects it.
  stream.Write16(kId);
  const uint8_t zeros[10] = {};
  stream.Write(zeros, sizeof zeros);
  stream.Write(view.data(), view.size());
  stream.Write16(static_cast<uint16_t>((texts.DifferentOddEven ? 1 : 0) | (texts.DifferentFirst ? 2 : 0) |
                                       (texts.ScaleWithDoc ? 4 : 0) | (texts.AlignWithMargins ? 8 : 0)));
  // All four counts, in characters rather than bytes, come before the first text, and both loops
  // keep the same order.
  for (const UnicodeString* text : parts) stream.Write16(static_cast<uint16_t>(text->size()));
  for (const UnicodeString* text : parts) WriteHeaderText(stream, *text);
}

int32_t THeaderFooterExtRecord::StandardSize(const THeaderAndFooter& texts) {
  if (!texts.NeedsToSave()) return 0;
  // 42 is the 4-byte header plus 38 fixed bytes: 2 for the id, 10 zeros, 16 for the view, 2 for
  // flags and 8 for the counts.
  return 42 + HeaderTextSize(texts.EvenHeader) + HeaderTextSize(texts.EvenFooter) + HeaderTextSize(texts.FirstHeader) +
         HeaderTextSize(texts.FirstFooter);
}

TPageSetup::TPageSetup() : Setup(std::make_unique<TSetupRecord>()) { HeaderAndFooter.ScaleWithDoc = true; }

void TPageSetup::EnsureRequiredRecords(bool chart_sheet) {
  if (!Setup) Setup = std::make_unique<TSetupRecord>();
  // -1 stands for no PRINTSIZE record; a value already set is kept.
  if (chart_sheet && PrintSize == -1) PrintSize = 3;
}

std::unique_ptr<TPageSetup> TPageSetup::MemberwiseClone() const {
  auto copy = std::make_unique<TPageSetup>();
  // The constructor has made a default Setup, which is dropped here. The copy has neither Setup
  // nor Pls until Clone adds them.
  copy->Setup.reset();
  copy->HeaderAndFooter = HeaderAndFooter;
  copy->HCenter = HCenter;
  copy->VCenter = VCenter;
  copy->LeftMargin = LeftMargin;
  copy->RightMargin = RightMargin;
  copy->TopMargin = TopMargin;
  copy->BottomMargin = BottomMargin;
  copy->PrintSize = PrintSize;
  return copy;
}

std::unique_ptr<TPageSetup> TPageSetup::Clone(const TSheetInfo* info) const {
  auto copy = MemberwiseClone();
  const auto clone = [info](const auto& record) {
    using TRecord = typename std::decay_t<decltype(record)>::element_type;
    std::unique_ptr<TBaseRecord> base = TBaseRecord::Clone(record.get(), info);
    // The clone comes back as the base type and is cast to the type of the pointer passed in, so
    // one lambda serves both records.
    return std::unique_ptr<TRecord>(static_cast<TRecord*>(base.release()));
  };
  copy->Pls = clone(Pls);
  copy->Setup = clone(Setup);
  return copy;
}

void TPageSetup::SaveToStream(IDataStream& stream, TSaveData& save, const THeaderFooterExtRecord::TGuid& view) const {
  TPageHeaderFooterRecord::SaveRecord(stream, TPageHeaderFooterRecord::kHeader, HeaderAndFooter.DefaultHeader);
  TPageHeaderFooterRecord::SaveRecord(stream, TPageHeaderFooterRecord::kFooter, HeaderAndFooter.DefaultFooter);
  // The two centring records have the same 2-byte Boolean body and differ only in id.
  for (const auto& [id, on] : {std::pair{0x0083, HCenter}, {0x0084, VCenter}}) {
    stream.WriteHeader(static_cast<uint16_t>(id), 2);
    stream.Write16(on ? 1 : 0);
  }
  TMarginRecord::SaveRecord(stream, TMarginRecord::kLeft, LeftMargin);
  TMarginRecord::SaveRecord(stream, TMarginRecord::kRight, RightMargin);
  TMarginRecord::SaveRecord(stream, TMarginRecord::kTop, TopMargin);
  TMarginRecord::SaveRecord(stream, TMarginRecord::kBottom, BottomMargin);
  if (Pls) Pls->SaveToStream(stream, save, 0);
  if (Setup) Setup->SaveToStream(stream, save, 0);
  if (PrintSize != -1) {
    stream.WriteHeader(TPrintSizeRecord::kId, 2);
    stream.Write16(static_cast<uint16_t>(PrintSize));
  }
  // This test also protects SaveRecord, whose length is valid only for texts that need saving.
  if (HeaderAndFooter.NeedsToSave()) THeaderFooterExtRecord::SaveRecord(stream, HeaderAndFooter, view);
}

// Must add up to exactly what SaveToStream writes, so optional parts count as 0 under the same
// conditions.
int64_t TPageSetup::TotalSize() const {
  return TPageHeaderFooterRecord::StandardSize(HeaderAndFooter.DefaultHeader) +
         TPageHeaderFooterRecord::StandardSize(HeaderAndFooter.DefaultFooter) + 2 * TBoolRecord::StandardSize() +
         TMarginRecord::StandardSize(LeftMargin) + TMarginRecord::StandardSize(RightMargin) +
         TMarginRecord::StandardSize(TopMargin) + TMarginRecord::StandardSize(BottomMargin) +
         (Pls ? Pls->TotalSize() : 0) + (Setup ? Setup->TotalSize() : 0) + TPrintSizeRecord::StandardSize(PrintSize) +
         THeaderFooterExtRecord::StandardSize(HeaderAndFooter);
}

}  // namespace vl::xls
