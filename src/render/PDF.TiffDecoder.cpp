#include "render/PDF.TiffDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "pdf/core/PDF.Filters.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

// A code word as its bits, and the run length or mode it stands for.
struct TFaxCode {
  const char* Bits;
  int32_t Value;
};

// T.4 terminating and make-up codes of white runs.
constexpr TFaxCode WhiteCodes[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},         {"1011", 4},
    {"1100", 5},         {"1110", 6},         {"1111", 7},         {"10011", 8},        {"10100", 9},
    {"00111", 10},       {"01000", 11},       {"001000", 12},      {"000011", 13},      {"110100", 14},
    {"110101", 15},      {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},     {"0101000", 24},
    {"0101011", 25},     {"0010011", 26},     {"0100100", 27},     {"0011000", 28},     {"00000010", 29},
    {"00000011", 30},    {"00011010", 31},    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},
    {"00010100", 35},    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},    {"00101101", 44},
    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},    {"00001011", 48},    {"01010010", 49},
    {"01010011", 50},    {"01010100", 51},    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},
    {"01011000", 55},    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},    {"11011", 64},
    {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},   {"00110111", 384},
    {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},   {"011001100", 704},
    {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728}};

// T.4 terminating and make-up codes of black runs.
constexpr TFaxCode BlackCodes[] = {
    {"0000110111", 0},      {"010", 1},             {"11", 2},              {"10", 3},
    {"011", 4},             {"0011", 5},            {"0010", 6},            {"00011", 7},
    {"000101", 8},          {"000100", 9},          {"0000100", 10},        {"0000101", 11},
    {"0000111", 12},        {"00000100", 13},       {"00000111", 14},       {"000011000", 15},
    {"0000010111", 16},     {"0000011000", 17},     {"0000001000", 18},     {"00001100111", 19},
    {"00001101000", 20},    {"00001101100", 21},    {"00000110111", 22},    {"00000101000", 23},
    {"00000010111", 24},    {"00000011000", 25},    {"000011001010", 26},   {"000011001011", 27},
    {"000011001100", 28},   {"000011001101", 29},   {"000001101000", 30},   {"000001101001", 31},
    {"000001101010", 32},   {"000001101011", 33},   {"000011010010", 34},   {"000011010011", 35},
    {"000011010100", 36},   {"000011010101", 37},   {"000011010110", 38},   {"000011010111", 39},
    {"000001101100", 40},   {"000001101101", 41},   {"000011011010", 42},   {"000011011011", 43},
    {"000001010100", 44},   {"000001010101", 45},   {"000001010110", 46},   {"000001010111", 47},
    {"000001100100", 48},   {"000001100101", 49},   {"000001010010", 50},   {"000001010011", 51},
    {"000000100100", 52},   {"000000110111", 53},   {"000000111000", 54},   {"000000100111", 55},
    {"000000101000", 56},   {"000001011000", 57},   {"000001011001", 58},   {"000000101011", 59},
    {"000000101100", 60},   {"000001011010", 61},   {"000001100110", 62},   {"000001100111", 63},
    {"0000001111", 64},     {"000011001000", 128},  {"000011001001", 192},  {"000001011011", 256},
    {"000000110011", 320},  {"000000110100", 384},  {"000000110101", 448},  {"0000001101100", 512},
    {"0000001101101", 576}, {"0000001001010", 640}, {"0000001001011", 704}, {"0000001001100", 768},
    {"0000001001101", 832}, {"0000001110010", 896}, {"0000001110011", 960}, {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216}, {"0000001010010", 1280},
    {"0000001010011", 1344}, {"0000001010100", 1408}, {"0000001010101", 1472}, {"0000001011010", 1536},
    {"0000001011011", 1600}, {"0000001100100", 1664}, {"0000001100101", 1728}};

// The extended make-up codes that both colours share.
constexpr TFaxCode ExtendedCodes[] = {
    {"00000001000", 1792}, {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560}};

enum TTwoDimMode { tdPass, tdHorizontal, tdVertical0, tdRight1, tdLeft1, tdRight2, tdLeft2, tdRight3, tdLeft3 };

// The two-dimensional mode codes of T.4 and T.6.
constexpr TFaxCode ModeCodes[] = {{"0001", tdPass},    {"001", tdHorizontal}, {"1", tdVertical0},
                                  {"011", tdRight1},   {"010", tdLeft1},      {"000011", tdRight2},
                                  {"000010", tdLeft2}, {"0000011", tdRight3}, {"0000010", tdLeft3}};

constexpr int32_t EndOfLineCode = 0x001;      // 000000000001
constexpr int32_t EndOfBlockCode = 0x001001;  // two end-of-line codes
constexpr int32_t MaxColumns = 1 << 20;

// Every look-ahead of ABits bits that begins with one of the codes.
template <size_t Size>
constexpr std::array<TFaxCodeEntry, Size> CodeTable(int32_t ABits,
                                                    std::initializer_list<std::pair<const TFaxCode*, size_t>> ALists) {
  std::array<TFaxCodeEntry, Size> table{};
  for (const auto& [codes, count] : ALists)
    for (size_t i = 0; i < count; ++i) {
      const std::string_view bits = codes[i].Bits;
      uint32_t value = 0;
      for (char bit : bits) value = value * 2 + (bit == '1');
      const int32_t free = ABits - static_cast<int32_t>(bits.size());
      for (uint32_t k = value << free; k < (value + 1) << free; ++k)
        table[k] = {static_cast<int8_t>(bits.size()), static_cast<int16_t>(codes[i].Value)};
    }
  return table;
}

constexpr int32_t WhiteBits = 12, BlackBits = 13, ModeBits = 7;
constexpr auto WhiteTable = CodeTable<1 << WhiteBits>(WhiteBits, {{WhiteCodes, std::size(WhiteCodes)},
                                                                  {ExtendedCodes, std::size(ExtendedCodes)}});
constexpr auto BlackTable = CodeTable<1 << BlackBits>(BlackBits, {{BlackCodes, std::size(BlackCodes)},
                                                                  {ExtendedCodes, std::size(ExtendedCodes)}});
constexpr auto ModeTable = CodeTable<1 << ModeBits>(ModeBits, {{ModeCodes, std::size(ModeCodes)}});

// A code read where the data ended.
constexpr int32_t DataEnd = -1;

[[noreturn, gnu::cold, gnu::noinline]] void RaiseInvalidCode(const char16_t* AInvalid, int32_t ACode) {
  throw Exception(Format(AInvalid, {ACode}));
}

// The code that the next ABits bits begin with, looked up in the table of all look-aheads;
// DataEnd when the data ends before the code does.
[[gnu::always_inline]] inline int32_t ReadCode(TFaxBitReader& ABits, const TFaxCodeEntry* ATable, int32_t ALookAhead, const char16_t* AInvalid) {
  const int32_t code = ABits.Look(ALookAhead);
  if (code < 0) return DataEnd;
  const TFaxCodeEntry entry = ATable[static_cast<size_t>(code)];
  if (entry.Length > ABits.Count || (entry.Length <= 0 && ABits.Count < ALookAhead)) return DataEnd;
  if (entry.Length <= 0) RaiseInvalidCode(AInvalid, code);
  ABits.Eat(entry.Length);
  return entry.Value;
}

// A run of one colour: its codes summed up to the first terminating code, at most AColumns.
inline int32_t ReadRun(TFaxBitReader& ABits, bool AWhite, int32_t AColumns) {
  int64_t run = 0;
  for (;;) {
    const int32_t code = AWhite ? ReadCode(ABits, WhiteTable.data(), WhiteBits, u"Bad white code (%d) in CCITTFax stream")
                                : ReadCode(ABits, BlackTable.data(), BlackBits, u"Bad black code (%d) in CCITTFax stream");
    if (code < 0) return DataEnd;
    run += code;
    if (code < 64) break;
  }
  return static_cast<int32_t>(std::min<int64_t>(run, AColumns));
}

// Sets the bits [AFrom, ATo) of the row, most significant bit first.
inline void SetBits(uint8_t* ABytes, int32_t AFrom, int32_t ATo) {
  const int32_t first = AFrom / 8, last = (ATo - 1) / 8;
  const auto head = static_cast<uint8_t>(0xFFu >> (AFrom % 8));
  const auto tail = static_cast<uint8_t>(0xFFu << (7 - (ATo - 1) % 8));
  if (first == last) {
    ABytes[first] |= head & tail;
    return;
  }
  ABytes[first] |= head;
  for (int32_t i = first + 1; i < last; ++i) ABytes[i] = 0xFF;
  ABytes[last] |= tail;
}

}  // namespace

void TFaxBitReader::Fill() {
  if (End - Next >= 8) {
    // One load of eight bytes, of which as many whole bytes are taken as the buffer holds.
    uint64_t word = 0;
    for (int32_t i = 0; i < 8; ++i) word = word << 8 | Next[i];
    const int32_t bytes = (64 - Count) / 8;
    Buffer = bytes == 8 ? word : (Buffer << (8 * bytes)) | (word >> (64 - 8 * bytes));
    Next += bytes;
    Count += 8 * bytes;
    return;
  }
  while (Count <= 56 && Next < End) {
    Buffer = (Buffer << 8) | *Next++;
    Count += 8;
  }
}

TTiffDecoder::TTiffDecoder(std::shared_ptr<IPdfProgress> AProgress) : FProgress(std::move(AProgress)) {}

void TTiffDecoder::Reset() {
  if (FColumns < 1 || FColumns > MaxColumns)
    throw Exception(TranslateFormat(u"Ungültige Spaltenzahl (%d) in CCITTFax stream", {FColumns}));
  FOutputStream.Clear();
  FRow = 0;
  FNextLine2D = FEncoding < 0;
  FDataEnded = false;
  // Room for a changing element per pixel, the row's end and the reference line's two sentinels
  // and three ends; both lines are of one size, so that they change places after each row.
  FCodingLine.assign(static_cast<size_t>(FColumns) + 6, 0);
  FRefLine.assign(FCodingLine.size(), 0);
  FCodingLine[1] = FColumns;
  FRefLine[2] = FColumns;
  FA0 = 1;
  FOutputBits = 0;
}

void TTiffDecoder::AddChange(int64_t APosition) {
  const int64_t position = std::clamp<int64_t>(APosition, FCodingLine[static_cast<size_t>(FA0)], FColumns);
  // A row of more changes than pixels ends where it stands.
  if (FA0 + 2 >= FColumns + 4) {
    FCodingLine[static_cast<size_t>(FA0)] = FColumns;
    return;
  }
  FCodingLine[static_cast<size_t>(++FA0)] = static_cast<int32_t>(position);
}

bool TTiffDecoder::DecodeTwoDimRow(bool& ADamaged) {
  // The last row becomes the reference line, with ends after its own for b1 to run into.
  FRefLine.swap(FCodingLine);
  const int32_t columns = FColumns;
  int32_t* ref = FRefLine.data();
  int32_t* coding = FCodingLine.data();
  size_t end = 0;
  while (ref[end] < columns) ++end;
  std::fill(ref + end + 1, ref + std::min(end + 4, FRefLine.size()), columns);
  // The row's state stays in locals, the bit reader too, and goes back when the row is done.
  TFaxBitReader bits = FBits;
  const int32_t lastB1 = static_cast<int32_t>(FRefLine.size()) - 3, lastA0 = columns + 2;
  int32_t b1 = 1, a0 = 0;
  // The position of a0's changing element, coding[a0], and where the next run starts.
  int32_t at = 0;
  int64_t start = 0;
  coding[0] = 0;
  auto addChange = [&](int64_t APosition) {
    if (a0 >= lastA0) {
      coding[a0] = at = columns;
      return;
    }
    at = static_cast<int32_t>(APosition < at ? at : APosition > columns ? columns : APosition);
    coding[++a0] = at;
  };
  auto advanceB1 = [&] {
    while (b1 < lastB1 && ref[b1] <= at && ref[b1] < columns) b1 += 2;
  };
  bool ended = false;
  while (at < columns) {
    const int32_t mode = ReadCode(bits, ModeTable.data(), ModeBits, u"Bad two dim code (%d) in CCITTFax stream");
    if (mode < 0) {
      ended = true;
      break;
    }
    if (mode >= tdVertical0) {
      // Vertical modes: a1 is b1 moved by the mode's distance.
      static constexpr int32_t Shift[] = {0, 0, 0, 1, -1, 2, -2, 3, -3};
      const int32_t shift = Shift[mode];
      addChange(int64_t{ref[b1]} + shift);
      start = at;
      if (shift >= 0) {
        if (ref[b1] < columns) {
          ++b1;
          advanceB1();
        }
      } else {
        b1 = b1 > 0 ? b1 - 1 : b1 + 1;
        advanceB1();
      }
    } else if (mode == tdHorizontal) {
      const bool white = a0 % 2 == 0;
      const int32_t first = ReadRun(bits, white, columns);
      const int32_t second = first < 0 ? DataEnd : ReadRun(bits, !white, columns);
      if (second < 0) {
        ended = true;
        break;
      }
      if (first + second > 0) {
        addChange(start + first);
        addChange(int64_t{at} + second);
        start = at;
        advanceB1();
      }
    } else if (mode == tdPass) {
      if (ref[b1] < columns) {
        start = ref[b1 + 1];
        b1 += 2;
      }
    } else {
      ADamaged = true;
      break;
    }
  }
  FBits = bits;
  FA0 = a0;
  return !ended;
}

bool TTiffDecoder::DecodeOneDimRow() {
  FA0 = 0;
  FCodingLine[0] = 0;
  for (bool white = true; FCodingLine[static_cast<size_t>(FA0)] < FColumns; white = !white) {
    const int32_t run = ReadRun(FBits, white, FColumns);
    if (run < 0) return false;
    AddChange(int64_t{FCodingLine[static_cast<size_t>(FA0)]} + run);
  }
  return true;
}

void TTiffDecoder::SkipToNextLine() {
  int32_t code = 0;
  do {
    FBits.Eat(1);
    code = FBits.Look(13);
  } while (code >= 0 && (code >> 1) != EndOfLineCode);
  // The next row reads the end-of-line code and its tag bit itself where it expects them.
  if (FEncoding < 0) FBits.Eat(12);
}

bool TTiffDecoder::DecodeRow() {
  if (FEncoding < 0 && FByteAlign) FBits.Count -= FBits.Count % 8;
  // Only fill bits are left: the data has ended.
  if (FBits.Exhausted() && FBits.RestIsZero()) return false;
  if (FBits.Look(24) == EndOfBlockCode) return false;
  if (FEncoding >= 0) {
    if (FByteAlign && !FEndOfLine) FBits.Count -= FBits.Count % 8;
    int32_t code = FBits.Look(12);
    for (; code == 0; code = FBits.Look(12)) FBits.Eat(1);
    if (code == EndOfLineCode) FBits.Eat(12);
    if (FEncoding > 0) {
      FNextLine2D = FBits.Look(1) == 0;
      FBits.Eat(1);
    }
  }
  bool damaged = false;
  if (!(FNextLine2D ? DecodeTwoDimRow(damaged) : DecodeOneDimRow())) {
    // The row shows what was decoded of it; no row follows.
    FDataEnded = true;
    if (FA0 == 0) return false;
  }
  if (FCodingLine[static_cast<size_t>(FA0)] < FColumns) {
    AddChange(FColumns);
    damaged = true;
  }
  if (damaged && !FDataEnded) SkipToNextLine();
  FA0 = 0;
  FOutputBits = FCodingLine[1] - FCodingLine[0];
  NextRun();
  ++FRow;
  return true;
}

void TTiffDecoder::NextRun() {
  while (FOutputBits == 0 && FCodingLine[static_cast<size_t>(FA0)] < FColumns) {
    ++FA0;
    if (FCodingLine[static_cast<size_t>(FA0)] < FColumns)
      FOutputBits = FCodingLine[static_cast<size_t>(FA0) + 1] - FCodingLine[static_cast<size_t>(FA0)];
  }
}

int32_t TTiffDecoder::LookChar() {
  if (FCodingLine[static_cast<size_t>(FA0)] >= FColumns) {
    if (FDataEnded || !DecodeRow()) {
      FDataEnded = true;
      FA0 = 0;
      FCodingLine[0] = FColumns;
      return -1;
    }
  }
  uint32_t byte = 0;
  int32_t free = 8;
  while (free > 0 && FCodingLine[static_cast<size_t>(FA0)] < FColumns) {
    const int32_t taken = std::min(free, FOutputBits);
    if (FA0 % 2 == 0) byte |= ((0xFFu >> (8 - taken)) << (free - taken)) & 0xFFu;
    free -= taken;
    FOutputBits -= taken;
    NextRun();
  }
  return static_cast<int32_t>(FBlack ? byte ^ 0xFFu : byte);
}

bool TTiffDecoder::AppendRow(std::string& AOutput, int32_t ARowBytes) {
  if (FDataEnded || !DecodeRow()) {
    FDataEnded = true;
    FA0 = 0;
    FCodingLine[0] = FColumns;
    return false;
  }
  // The white runs are the even ones, from each changing element to the next; they are the 1 bits.
  const size_t at = AOutput.size();
  AOutput.append(static_cast<size_t>(ARowBytes), '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(AOutput.data() + at);
  // The row's end is the first element not below the width; what lies beyond it is of earlier rows.
  const int32_t* coding = FCodingLine.data();
  int32_t end = 0;
  for (; coding[end] < FColumns; end += 2) {
    const int32_t from = coding[end], to = coding[end + 1];
    if (to >= FColumns) {
      SetBits(bytes, from, FColumns);
      ++end;
      break;
    }
    if (from < to) SetBits(bytes, from, to);
  }
  if (FBlack)
    for (int32_t i = 0; i < ARowBytes; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
  // The row is given out whole: the next call decodes the next row, with this one as reference.
  FA0 = end;
  return true;
}

void TTiffDecoder::LoadFromStream(TMemoryStream& AStream) {
  const auto* data = reinterpret_cast<const uint8_t*>(AStream.Data().data());
  FBits = TFaxBitReader(data, AStream.Data().size());
  const bool progress = FProgress && AStream.GetSize() > 500;
  if (progress) FProgress->RaiseStatusDetailEvent(u"Bilddaten werden konvertiert...");
  Reset();
  std::string& output = FOutputStream.Data();
  const int32_t rowBytes = FBitsPerComponent == 1 ? (FColumns - 1) / 8 + 1 : FColumns;
  const int32_t copies = FBitsPerComponent == 24 ? 3 : 1;
  if (FBitsPerComponent != 1 && FBitsPerComponent != 8 && FBitsPerComponent != 24) return;
  const auto limit = static_cast<size_t>(GetMaxDecodedStreamSize());
  // Room for every row up front, so that the rows are not copied as the data grow; memory that is
  // reserved but never written is never touched.
  output.reserve(std::min({static_cast<size_t>(std::max(FRows, 0)) * static_cast<size_t>(rowBytes) * copies, limit,
                           size_t{1} << 28}));
  for (int32_t row = 0; row < FRows && !FDataEnded; ++row) {
    if (progress) {
      FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(std::nearbyint(100.0 * row / FRows)));
      if (FProgress->GetAborted()) return;
    }
    if (output.size() + static_cast<size_t>(rowBytes) * copies > limit) break;
    if (FBitsPerComponent == 1) {
      if (!AppendRow(output, rowBytes)) break;
      continue;
    }
    for (int32_t i = 0; i < rowBytes; ++i) {
      const int32_t byte = LookChar();
      if (byte < 0) break;
      output.append(static_cast<size_t>(copies), static_cast<char>(byte));
    }
  }
  if (progress) FProgress->RaiseProgressDetailEvent(0);
}

}  // namespace vl
