/*
 * Reads and writes the text of a drawing object as a TXO record followed by CONTINUE records,
 * first for the characters and then for the formatting runs. Load parses that chain into a TTXO,
 * and SaveToStream writes it back with 16-bit characters and a closing run that is not kept in
 * memory. TotalSize computes the length of that output separately, so the two must change
 * together. The linked cell formula is held as raw bytes and parsed only when LinkedCell is
 * called.
 */
#include "UXlsTxo.h"

#include <algorithm>

#include "BitOps.h"
#include "WbMessages.h"
#include "XlsAdapter_UEscherRecords.h"

namespace vl::xls {

namespace {

constexpr size_t FixedSize = 16;
constexpr size_t RunSize = 8;
// One byte of each piece goes to the compression flag, and the rest holds two-byte characters.
constexpr size_t CharsPerPiece = (MaxDrawingRecordData - 1) / 2;
constexpr size_t RunsPerPiece = MaxDrawingRecordData / RunSize;

[[noreturn]] void RaiseBadTxo() { XlsMessages::ThrowException(XlsErr::xeExcelInvalid); }

// The text, each CONTINUE piece starting with its own compression flag.
UnicodeString ReadText(const TxBaseRecord*& piece, size_t count) {
  // The caller's piece pointer is advanced past the pieces used, so ReadRuns starts at the first
  // one after the text.
  UnicodeString text;
  while (text.size() < count) {
    if (!piece || piece->Get_DataSize() < 1) RaiseBadTxo();
    const TBytes& data = piece->Data();
    const bool wide = data[0] & 1;
    // Counts whole characters after the flag byte: 7 bytes hold 3 wide characters or 6 narrow
    // ones.
    const size_t available = (data.size() - 1) / (wide ? 2 : 1);
    const size_t take = std::min(available, count - text.size());
    // A piece with no whole character in it is rejected, not skipped.
    if (take == 0) RaiseBadTxo();
    for (size_t i = 0; i < take; ++i)
      text += wide ? static_cast<char16_t>(BitOps::GetWord(data, 1 + 2 * i)) : static_cast<char16_t>(data[1 + i]);
    piece = piece->Continue();
  }
  return text;
}

std::vector<TTxoRun> ReadRuns(const TxBaseRecord* piece, size_t bytes) {
  // Pieces are joined before parsing, so a run split across two of them is still read correctly.
  // With 24 bytes, the entries at 0 and 8 are kept and the one at 16 is dropped.
  TBytes runs;
  for (; piece && runs.size() < bytes; piece = piece->Continue())
    runs.insert(runs.end(), piece->Data().begin(), piece->Data().end());
  if (runs.size() < bytes) RaiseBadTxo();
  std::vector<TTxoRun> result;
  // The last entry only closes the list.
  for (size_t at = 0; at + 2 * RunSize <= bytes; at += RunSize)
    result.push_back({BitOps::GetWord(runs, at), BitOps::GetWord(runs, at + 2)});
  return result;
}

}  // namespace

std::unique_ptr<TTXO> TTXO::Load(const TxBaseRecord& record) {
  const TBytes& data = record.Data();
  // Beyond the fixed part, at least the formula's leading word must be present.
  if (data.size() < FixedSize + 2) RaiseBadTxo();
  auto txo = std::make_unique<TTXO>();
  const uint16_t flags = BitOps::GetWord(data, 0);
  // For flags 0x0212, HAlign is 1, VAlign is 1 and Locked is true.
  txo->HAlign = (flags >> 1) & 7;
  txo->VAlign = (flags >> 4) & 7;
  txo->Locked = flags & 0x200;
  txo->Rotation = BitOps::GetWord(data, 2);
  const size_t chars = BitOps::GetWord(data, 10), run_bytes = BitOps::GetWord(data, 12);
  txo->LinkedCellFormula.assign(data.begin() + FixedSize, data.end());
  const TxBaseRecord* piece = record.Continue();
  // Without characters the run byte count is ignored and no CONTINUE record is read.
  if (chars > 0) {
    txo->Text = ReadText(piece, chars);
    txo->Runs = ReadRuns(piece, run_bytes);
  }
  return txo;
}

// Copies field by field, the id included; a new field has to be added here or copies lose it.
std::unique_ptr<TBaseClientData> TTXO::DoCopyTo(const TSheetInfo*) const {
  auto copy = std::make_unique<TTXO>();
  copy->Text = Text;
  copy->Runs = Runs;
  copy->Locked = Locked;
  copy->HAlign = HAlign;
  copy->VAlign = VAlign;
  copy->Rotation = Rotation;
  copy->LinkedCellFormula = LinkedCellFormula;
  copy->id_ = id_;
  return copy;
}

// Empty when the leading word is missing or zero, and also when the bytes cannot be parsed, so a
// bad formula does not stop the caller.
std::optional<TObjFormula> TTXO::LinkedCell() const {
  if (LinkedCellFormula.size() < 2 || BitOps::GetWord(LinkedCellFormula, 0) == 0) return std::nullopt;
  try {
    size_t pos = 0;
    return TObjFormula::Read(LinkedCellFormula, pos);
  } catch (const EDudiDurXlsAdapterException&) {
    return std::nullopt;
  }
}

void TTXO::SetLinkedCell(const TObjFormula& formula) {
  LinkedCellFormula.clear();
  formula.WriteTo(LinkedCellFormula);
}

// Drops only the text and its runs; alignment, rotation, lock and linked cell stay.
void TTXO::Clear() {
  Text.clear();
  Runs.clear();
}

void TTXO::LoadFromStream(IObjRecordLoader&, std::unique_ptr<TObjRecord>) {
  XlsMessages::ThrowException(XlsErr::xeEscherLoad);
}

// Packs each run into four bytes, first character then font, the same layout SetText unpacks.
TRichString TTXO::GetText(const IWorkbookFonts& fonts) const {
  TBytes raw(4 * Runs.size());
  for (size_t i = 0; i < Runs.size(); ++i) {
    BitOps::SetWord(raw, 4 * i, Runs[i].FirstChar);
    BitOps::SetWord(raw, 4 * i + 2, Runs[i].Font);
  }
  return TRichString::Create(Text, raw, fonts);
}

void TTXO::SetText(const TRichString& text, IWorkbookFonts& fonts) {
  Text = text.Text();
  Runs.clear();
  const TBytes raw = ToRawByteArray(fonts, text.GetRuns());
  for (size_t at = 0; at + 4 <= raw.size(); at += 4) Runs.push_back({BitOps::GetWord(raw, at), BitOps::GetWord(raw, at + 2)});
}

int32_t TTXO::TextPieces() const {
  // Rounds up, so a partly filled last piece counts and empty text gives 0.
  return static_cast<int32_t>((Text.size() + CharsPerPiece - 1) / CharsPerPiece);
}

// Must equal the bytes SaveToStream writes, record headers included. Ten characters in one piece
// with no runs and no formula take 22 + 25 + 20 = 67 bytes.
int64_t TTXO::TotalSize() const {
  const size_t formula = LinkedCellFormula.size() < 2 ? 2 + LinkedCellFormula.size() : LinkedCellFormula.size();
  int64_t size = 4 + int64_t{FixedSize} + static_cast<int64_t>(formula);
  if (Text.empty()) return size;
  // Each piece adds a four-byte record header and its flag byte.
  size += 5 * int64_t{TextPieces()} + 2 * static_cast<int64_t>(Text.size());
  // At least one run is written even if none is stored, plus the closing entry.
  const size_t run_count = std::max<size_t>(Runs.size(), 1) + 1;
  size += 4 * static_cast<int64_t>((run_count + RunsPerPiece - 1) / RunsPerPiece) + int64_t{RunSize} * run_count;
  return size;
}

void TTXO::SaveToStream(IDataStream& stream, TSaveData&) const {
  // The character count is stored in a 16-bit field.
  if (Text.size() > 0xFFFF) XlsMessages::ThrowException(XlsErr::xeInternalError);
  std::vector<TTxoRun> runs = Runs;
  if (runs.empty()) runs.push_back({0, 0});
  TBytes body(FixedSize);
  BitOps::SetWord(body, 0, (HAlign & 7) << 1 | (VAlign & 7) << 4 | (Locked ? 0x200 : 0));
  BitOps::SetWord(body, 2, Rotation);
  BitOps::SetWord(body, 10, static_cast<int64_t>(Text.size()));
  // The extra one is the closing run, which is appended only after the text has been written.
  BitOps::SetWord(body, 12, Text.empty() ? 0 : static_cast<int64_t>(RunSize * (runs.size() + 1)));
  // A missing formula is saved as a zero word, which LinkedCell reads as no link.
  if (LinkedCellFormula.size() < 2) body.resize(FixedSize + 2);
  body.insert(body.end(), LinkedCellFormula.begin(), LinkedCellFormula.end());
  stream.WriteHeader(TxoRecordId, static_cast<uint16_t>(body.size()));
  stream.Write(body.data(), body.size());
  if (Text.empty()) return;
  for (size_t at = 0; at < Text.size(); at += CharsPerPiece) {
    const size_t count = std::min(CharsPerPiece, Text.size() - at);
    TBytes piece(1 + 2 * count);
    piece[0] = 1;
    for (size_t i = 0; i < count; ++i) BitOps::SetWord(piece, 1 + 2 * i, Text[at + i]);
    stream.WriteHeader(ContinueRecordId, static_cast<uint16_t>(piece.size()));
    stream.Write(piece.data(), piece.size());
  }
  // The closing run starts at the text length; ReadRuns drops it again on loading.
  runs.push_back({static_cast<uint16_t>(Text.size()), 0});
  for (size_t at = 0; at < runs.size(); at += RunsPerPiece) {
    const size_t count = std::min(RunsPerPiece, runs.size() - at);
    // Each run fills eight bytes, of which only the first four are set and the rest stay zero.
    TBytes piece(RunSize * count);
    for (size_t i = 0; i < count; ++i) {
      BitOps::SetWord(piece, RunSize * i, runs[at + i].FirstChar);
      BitOps::SetWord(piece, RunSize * i + 2, runs[at + i].Font);
    }
    stream.WriteHeader(ContinueRecordId, static_cast<uint16_t>(piece.size()));
    stream.Write(piece.data(), piece.size());
  }
}

}  // namespace vl::xls
