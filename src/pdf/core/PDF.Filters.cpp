/*
 * Encodes and decodes the byte formats of PDF stream filters (hexadecimal, ASCII85, run length,
 * LZW and Flate) and applies or undoes row predictors. The stream decoders pull input in blocks,
 * through a rewinding reader or straight into zlib, and push their bytes into one output class
 * that counts them against a process-wide size limit. That output has to be flushed at the end, or
 * the tail held for a destination outside memory is lost. Two decoders append to their
 * destination, plain LZW and Flate, while the others empty it first. Flate tries a fast
 * whole-buffer pass before the block-wise one that can salvage damaged data. Two further readers
 * hand out inflated bytes and unpredicted rows on demand, and the predictor's stream function is a
 * loop around its reader.
 */
#include "PDF.Filters.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "KV_SysUtils.h"
#include "KV_Utils.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib_PngCoder.h"

namespace vl {

namespace {

constexpr int64_t kBlockSize = 32768;
// Atomic because decoders on any thread read it. Each output copies the value when it is made, so
// a change does not reach a decode whose output already exists.
std::atomic<int64_t> g_max_decoded_size{int64_t{512} * 1024 * 1024};

// The source from position 0, read in blocks.
class TSourceReader {
 public:
  // Rewinds the source, so the position the caller left it at has no effect on decoding.
  explicit TSourceReader(TStream& source) : source_(source), size_(source.GetSize()) { source.SetPosition(0); }

  bool Next(uint8_t& byte) {
    if (at_ == filled_ && !Fill()) return false;
    byte = block_[at_++];
    return true;
  }
  // Copies up to count bytes; answers how many there were.
  size_t Take(uint8_t* bytes, size_t count) {
    size_t taken = 0;
    while (taken < count && (at_ < filled_ || Fill())) {
      const size_t n = std::min(count - taken, filled_ - at_);
      std::memcpy(bytes + taken, block_.data() + at_, n);
      at_ += n;
      taken += n;
    }
    return taken;
  }
  // What the source has not delivered yet plus what still waits in the block. With 40000 bytes,
  // one block read and 100 bytes taken from it, that is 40000 - 32768 + (32768 - 100) = 39900.
  int64_t Remaining() const { return size_ - consumed_ + (filled_ - at_); }
  int64_t Size() const { return size_; }

 private:
  // Overwrites the block, so it may run only when at_ has reached filled_. A negative read result
  // counts as the end of the source.
  bool Fill() {
    filled_ = static_cast<size_t>(std::max<int64_t>(0, source_.Read(block_.data(), kBlockSize)));
    at_ = 0;
    consumed_ += static_cast<int64_t>(filled_);
    return filled_ > 0;
  }

  TStream& source_;
  int64_t size_;
  int64_t consumed_ = 0;
  std::array<uint8_t, kBlockSize> block_;
  size_t filled_ = 0, at_ = 0;
};

[[noreturn]] void RaiseDecodedLimit(int64_t ALimit) {
  throw Exception(TranslateFormat(u"Dekodierter Stream ist größer als die Grenze von %d Bytes", {ALimit}));
}

// Gathers decoded bytes for the destination and stops at the decoded-size limit; the decoder
// flushes it when done. A memory destination is written in place, without a block between.
class TDecodeOutput {
 public:
  enum class TMode { mEmpty, mAppend };
  TDecodeOutput(TStream& destination, TMode mode)
      : dest_(destination), memory_(dynamic_cast<TMemoryStream*>(&destination)), limit_(GetMaxDecodedStreamSize()) {
    if (mode == TMode::mEmpty) {
      dest_.SetSize(0);
      dest_.SetPosition(0);
    } else {
      dest_.Seek(0, TSeekOrigin::soEnd);
    }
    if (!memory_) pending_.reserve(kBlockSize);
  }
  TDecodeOutput(const TDecodeOutput&) = delete;
  TDecodeOutput& operator=(const TDecodeOutput&) = delete;

  // Both forms of Put reserve before they append, so the bytes that would cross the limit are
  // never added to the output.
  void Put(uint8_t byte) {
    Reserve(1);
    Buffer().push_back(static_cast<char>(byte));
  }
  void Put(const void* bytes, size_t count) {
    Reserve(count);
    Buffer().append(static_cast<const char*>(bytes), count);
  }
  // A block of room, which Commit appends in part to the output. The room lies apart from the
  // output, so that a small output neither grows by a whole block nor has a block cleared for it.
  uint8_t* Room() {
    // Made on first use, as decoders that only call Put have no need of it. Commit reads from this
    // block, so a call of Room must come first.
    if (!room_) room_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
    return room_.get();
  }
  void Commit(size_t count) {
    if (!memory_ && pending_.size() + count > static_cast<size_t>(kBlockSize)) Flush();
    std::string& buffer = Buffer();
    // Reserves twice the need: with 100000 bytes present and 32768 to come, the capacity becomes
    // at least 265536, which keeps the number of copies low as the output grows.
    if (memory_ && buffer.size() + count > buffer.capacity()) Grow(2 * (buffer.size() + count));
    buffer.append(reinterpret_cast<const char*>(room_.get()), count);
    // Unlike Put, this counts after the append, so the block that crosses the limit is already in
    // the buffer when the exception leaves.
    total_ += static_cast<int64_t>(count);
    if (total_ > limit_) RaiseLimit();
  }
  // Room for about this many bytes in all, so that a memory destination is not copied as it grows.
  void Expect(int64_t total) {
    if (!memory_ || total <= total_) return;
    std::string& buffer = memory_->Data();
    // total counts only what this output writes, while the buffer may hold older content in append
    // mode. With 1000 old bytes, 500 written and 2000 expected, the capacity wanted is 1500 + 1500
    // = 3000. Capping at the limit keeps a wild estimate from reserving more than could ever be
    // written.
    const auto wanted = static_cast<size_t>(std::min(total, limit_) - total_) + buffer.size();
    // Growing by at least half the capacity stops a slowly rising estimate from causing a copy for
    // every block.
    if (wanted > buffer.capacity()) Grow(std::max(wanted, buffer.capacity() + buffer.capacity() / 2));
  }
  void Flush() {
    // The bytes are already in the memory stream, as they went straight into its data. Only the
    // position has to follow them to the end.
    if (memory_) {
      memory_->Seek(0, TSeekOrigin::soEnd);
      return;
    }
    dest_.WriteString(pending_);
    pending_.clear();
  }

 private:
  std::string& Buffer() { return memory_ ? memory_->Data() : pending_; }
  void Grow(size_t capacity) {
    std::string& buffer = memory_->Data();
    try {
      buffer.reserve(capacity);
    } catch (const std::bad_alloc&) {
      return;  // the data may still fit as they come
    }
    // Taken after the reserve, since that may have moved the data to another address.
    AdviseHugePages(buffer.data(), buffer.capacity());
  }
  void Reserve(size_t count) {
    total_ += static_cast<int64_t>(count);
    if (total_ > limit_) RaiseLimit();
    // Writes out the waiting bytes when the next ones would overfill the block. A single Put
    // larger than a block is still accepted and simply makes pending_ longer for a while.
    if (!memory_ && pending_.size() + count > static_cast<size_t>(kBlockSize)) Flush();
  }
  [[noreturn]] void RaiseLimit() const { RaiseDecodedLimit(limit_); }

  TStream& dest_;
  // Null unless the destination is a memory stream. It decides between writing in place and
  // gathering in pending_.
  TMemoryStream* memory_;
  int64_t limit_;
  int64_t total_ = 0;
  std::unique_ptr<uint8_t[]> room_;
  std::string pending_;
};

// The bytes of a stream from position 0.
class TStreamBytes : public TByteReader {
 public:
  explicit TStreamBytes(TSourceReader& AReader) : FReader(AReader) {}
  size_t Read(uint8_t* ABytes, size_t ACount) override { return FReader.Take(ABytes, ACount); }

 private:
  TSourceReader& FReader;
};

void EmptyStream(TStream& s) {
  s.SetSize(0);
  s.SetPosition(0);
}

std::string ReadWhole(TStream& source) {
  source.SetPosition(0);
  return source.ReadAll();
}

// Codes of n bits, most significant bit first.
class TBitReader {
 public:
  explicit TBitReader(TStream& source) : reader_(source) {}
  // Bytes enter at the low end and codes leave from the top of the count_ valid bits. From 0x80
  // 0x0B a 9-bit read gives 0x800B >> 7 = 256 and leaves 7 bits for the next code. With codes of
  // at most 12 bits, no more than 19 bits are ever pending, so the 32-bit buffer cannot lose any;
  // bits already used are masked away. Answers false when the source ends inside a code.
  bool Read(int bits, int& code) {
    while (count_ < bits) {
      uint8_t b;
      if (!reader_.Next(b)) return false;
      buffer_ = (buffer_ << 8) | b;
      count_ += 8;
    }
    count_ -= bits;
    code = static_cast<int>((buffer_ >> count_) & ((1u << bits) - 1));
    return true;
  }
  int64_t RemainingBytes() const { return reader_.Remaining(); }

 private:
  TSourceReader reader_;
  uint32_t buffer_ = 0;
  int count_ = 0;
};

// The LZW string table shared by both decoders.
class TLzwTable {
 public:
  // Codes 0 to 255 stand for single bytes, so strings are numbered from 258. The widest code has
  // 12 bits, which gives 4096 entries.
  static constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kMaxEntries = 4096;

  TLzwTable() {
    // The prefix -1 ends the chain that EmitEntry follows.
    for (int i = 0; i < 256; ++i) entries_[i] = {-1, static_cast<uint8_t>(i), static_cast<uint8_t>(i), 1};
  }
  uint8_t First(int code) const { return entries_[code].first; }
  // Writes the string of code; for the code that is about to be added, prev's string and its first byte.
  void Emit(int code, int prev, TDecodeOutput& out) {
    // The encoder may use a code in the very step that defines it. If prev is "A" and the code
    // equals next, the string can only be prev plus its own first byte, "AA", so it is written
    // without looking up the entry that does not exist yet.
    if (code == next) {
      EmitEntry(prev, out);
      out.Put(First(prev));
    } else {
      EmitEntry(code, out);
    }
  }
  void Add(int prev, uint8_t last) {
    if (next < kMaxEntries) {
      const TEntry& p = entries_[prev];
      entries_[next] = {static_cast<int16_t>(prev), last, p.first, static_cast<uint16_t>(p.length + 1)};
    }
    // Counts on even when the table is full and nothing was stored; the decoder without early
    // change recognises an overfull table by next being above 4096.
    ++next;
  }

  int next = kFirstFree;

 private:
  struct TEntry {
    int16_t prefix;
    uint8_t last, first;
    uint16_t length;
  };
  void EmitEntry(int code, TDecodeOutput& out) {
    const uint16_t length = entries_[code].length;
    // The chain runs from the last byte to the first, so the scratch buffer is filled from its end
    // backwards.
    for (int c = code, i = length; c >= 0; c = entries_[c].prefix) scratch_[--i] = entries_[c].last;
    out.Put(scratch_.data(), length);
  }

  std::array<TEntry, kMaxEntries> entries_{};
  // Large enough for any string: entry 258 has length 2 and each later one is at most one longer
  // than an entry before it, so entry 4095 has at most 3839 bytes.
  std::array<uint8_t, kMaxEntries> scratch_{};
};

UnicodeString ZlibMessage(int code) {
  switch (code) {
    case Z_NEED_DICT: return u"need dictionary";
    case Z_STREAM_END: return u"stream end";
    case Z_ERRNO: return u"file error";
    case Z_STREAM_ERROR: return u"stream error";
    case Z_DATA_ERROR: return u"data error";
    case Z_MEM_ERROR: return u"insufficient memory";
    case Z_BUF_ERROR: return u"buffer error";
    case Z_VERSION_ERROR: return u"incompatible version";
    default: return IntToStr(code);
  }
}

[[noreturn]] void RaiseFlateError(int code) {
  throw Exception(Format(u"error in /FlateDecode: %s", {ZlibMessage(code)}));
}

class TInflater {
 public:
  explicit TInflater(int windowBits) {
    const int rc = inflateInit2(&z_, windowBits);
    if (rc != Z_OK) RaiseFlateError(rc);
  }
  ~TInflater() { inflateEnd(&z_); }
  z_stream& operator*() { return z_; }

 private:
  z_stream z_{};
};

// The whole input of this size is taken to unpack as the part read so far did, with a sixteenth to spare.
int64_t ExpectedOutput(const z_stream& z, int64_t input) {
  // If 32768 bytes in gave 131072 out, an input of 1048576 bytes is expected to give 4 * 1048576 *
  // 17 / 16 = 4456448. The lower bound of 1 avoids a division by zero before any input is
  // consumed.
  const double ratio = static_cast<double>(z.total_out) / std::max<double>(z.total_in, 1);
  return static_cast<int64_t>(ratio * static_cast<double>(input) * 17 / 16);
}

// Runs inflate over the pending input; answers Z_OK when zlib wants more input, else the result
// that ended the data: its end, or damage (what came before the damage stays written). The output
// is sized from every block, so that a small input does not grow it by doubling.
int InflateInput(z_stream& z, int flush, TDecodeOutput& out, const TStreamProgressEvent& progress, TStream& source,
                 int64_t input) {
  for (;;) {
    z.next_out = out.Room();
    z.avail_out = kBlockSize;
    const int rc = inflate(&z, flush);
    const size_t produced = kBlockSize - z.avail_out;
    // Sized before the commit, so that the append already finds its room. The estimate includes
    // the block just produced.
    out.Expect(ExpectedOutput(z, input));
    out.Commit(produced);
    if (produced > 0 && progress) progress(&source);
    // A buffer error with output is progress: with Z_FINISH, zlib answers so when the room filled
    // up before the end, and the next round offers a fresh block.
    const bool progressed = rc == Z_OK || (rc == Z_BUF_ERROR && produced > 0);
    // A buffer error with no output and no input left only says that zlib is waiting for more, so
    // it becomes Z_OK and the caller goes on feeding.
    if (!progressed) return rc == Z_BUF_ERROR && z.avail_in == 0 ? Z_OK : rc;
    // Room left over means zlib holds nothing back. When the block was filled completely, more
    // output may be waiting even with no input left, so the loop goes round again.
    if (z.avail_in == 0 && z.avail_out > 0) return Z_OK;
  }
}

}  // namespace

int64_t GetMaxDecodedStreamSize() { return g_max_decoded_size.load(); }
// Negative limits become 0, which allows only empty output.
void SetMaxDecodedStreamSize(int64_t ABytes) { g_max_decoded_size.store(std::max<int64_t>(ABytes, 0)); }

void HexEncode(TStream& Source, TStream& Destination) {
  static const char kDigits[] = "0123456789abcdef";
  // The whole source is in memory before the destination is emptied, so both may be the same
  // stream.
  const std::string data = ReadWhole(Source);
  std::string text;
  // Two digits a byte, a line break after every 32 bytes and the closing mark: 100 bytes take 200
  // + 3 + 1 = 204 characters.
  text.reserve(data.size() * 2 + data.size() / 32 + 1);
  for (size_t i = 0; i < data.size(); ++i) {
    const auto b = static_cast<uint8_t>(data[i]);
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
    if ((i + 1) % 32 == 0) text += '\n';
  }
  text += '>';
  EmptyStream(Destination);
  Destination.WriteString(text);
}

void HexDecode(TStream& Source, TStream& Destination) {
  TSourceReader in(Source);
  TDecodeOutput out(Destination, TDecodeOutput::TMode::mEmpty);
  // The first digit of a pair waits here; -1 says that none is waiting.
  int high = -1;
  uint8_t c;
  while (in.Next(c) && c != '>') {
    if (IsPdfWhiteSpace(c)) continue;
    const int v = HexDigitValue(c);
    if (v < 0)
      throw Exception(TranslateText(u"Ungültiges Zeichen im hexadizimal kodierten String oder Stream: #") +
                      IntToStr(c));
    if (high < 0) {
      high = v;
    } else {
      out.Put(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  // An odd last digit counts as if a 0 followed it, so "4A7>" gives the bytes 4A and 70.
  if (high >= 0) out.Put(static_cast<uint8_t>(high << 4));
  out.Flush();
}

void ASCII85Encode(TStream& Source, TStream& Destination) {
  const std::string data = ReadWhole(Source);
  std::string text;
  int column = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    const size_t n = std::min<size_t>(4, data.size() - i);
    uint32_t value = 0;
    // Puts four bytes into one number, first byte highest, and fills a short last group with
    // zeros.
    for (size_t k = 0; k < 4; ++k) value = value << 8 | (k < n ? static_cast<uint8_t>(data[i + k]) : 0);
    // Only a full group may be shortened to 'z', because the decoder turns it into four zero
    // bytes. One to three zero bytes at the end are written as digits.
    if (n == 4 && value == 0) {
      text += 'z';
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    // A group of n bytes needs n + 1 digits. The single byte 0x41 becomes 0x41000000, whose first
    // two digits are 20 and 75, written as "5l".
    text.append(digits, n + 1);
    column += 5;
    if (column > 64 && i + 4 < data.size()) {
      text += "\r\n";
      column = 0;
    }
  }
  text += "~>";
  EmptyStream(Destination);
  Destination.WriteString(text);
}

void ASCII85Decode(TStream& Source, TStream& Destination) {
  TSourceReader in(Source);
  TDecodeOutput out(Destination, TDecodeOutput::TMode::mEmpty);
  uint32_t digits[5];
  int count = 0;
  // Reads n digits as a number to base 85, first digit highest.
  auto value_of = [&digits](int n) {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = v * 85 + digits[k];
    return v;
  };
  auto put_top = [&out](uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.Put(static_cast<uint8_t>(v >> (24 - 8 * k)));
  };
  uint8_t c;
  while (in.Next(c) && c != '~') {
    if (c == 'z' && count == 0) {
      put_top(0, 4);
      continue;
    }
    if (c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ') continue;
    // Skipping a stray byte would shift every later group.
    if ((c < '!' || c > 'u') && c != 'z') throw Exception(u"Illegal character in ASCII85Decode.");
    digits[count++] = c - '!';
    if (count == 5) {
      put_top(value_of(5), 4);
      count = 0;
    }
  }
  switch (count) {
    // One digit has only 85 values and cannot hold a byte, so no encoder leaves it alone.
    case 1: throw Exception(u"Illegal length in ASCII85Decode.");
    case 2: {
      // The digits cut off by the encoder make the value too low, so any remainder below the top
      // byte rounds it up. Digits 20 and 75 give 1775 * 614125 = 0x40F92D43, and the nonzero lower
      // part raises 0x40 to 0x41.
      const uint32_t v = value_of(2) * 85u * 85u * 85u;
      out.Put(static_cast<uint8_t>((v >> 24) + ((v & 0xFFFFFF) != 0)));
      break;
    }
    // Adding 65535 rounds up to the next pair of bytes. The bytes 0x41 0x42 are sent as the digits
    // 20, 82 and 65, which alone give 4041 less than 0x41420000; without the addition the second
    // byte would come out as 0x41.
    case 3: put_top(value_of(3) * 85u * 85u + 65535u, 2); break;
    // Padding with 84, the highest digit, rounds up in the same way, and the top three bytes are
    // kept.
    case 4: digits[4] = 84; put_top(value_of(5), 3); break;
    default: break;
  }
  out.Flush();
}

void RunLengthEncode(TStream& Source, TStream& Destination) {
  const std::string data = ReadWhole(Source);
  EmptyStream(Destination);
  // An empty source gives an empty destination, without even the end mark.
  if (data.empty()) return;
  std::string out;
  const size_t size = data.size();
  for (size_t pos = 0; pos < size;) {
    size_t run = 1;
    while (run < 127 && pos + run < size && data[pos + run] == data[pos]) ++run;
    // A repeat is written as 257 - run and the byte, so "aaaa" becomes 253 and 'a'. The cap of 127
    // keeps that number at 130 or above, clear of the end mark 128.
    if (run >= 2) {
      out += static_cast<char>(257 - run);
      out += data[pos];
    } else {
      while (run < 127 && pos + run < size && data[pos + run] != data[pos]) ++run;
      // A literal goes on until its first byte turns up again, not until the next repeat starts:
      // "abca" gives 2 and "abc", then 0 and "a". The length byte is one less than the count.
      out += static_cast<char>(run - 1);
      out.append(data, pos, run);
    }
    pos += run;
  }
  out += static_cast<char>(128);
  Destination.WriteString(out);
}

void RunLengthDecode(TStream& Source, TStream& Destination) {
  TSourceReader in(Source);
  TDecodeOutput out(Destination, TDecodeOutput::TMode::mEmpty);
  uint8_t length;
  while (in.Next(length) && length != 128) {
    if (length < 128) {
      if (in.Remaining() < length + 1) continue;
      for (int k = 0; k <= length; ++k) {
        uint8_t b = 0;
        in.Next(b);
        out.Put(b);
      }
    } else if (uint8_t b; in.Next(b)) {
      // The reverse of the encoder's 257 - run: a length of 253 writes the byte four times.
      for (int k = 0; k < 257 - length; ++k) out.Put(b);
    }
  }
  out.Flush();
}

void LZWEncode() { throw Exception(TranslateText(u"LZW Kompression nicht unterstützt")); }

void LZWDecodeStream(TStream& Source, TStream& Destination) {
  TBitReader bits(Source);
  // Keeps what the destination already holds and writes after it.
  TDecodeOutput out(Destination, TDecodeOutput::TMode::mAppend);
  auto table = std::make_unique<TLzwTable>();
  int width = 9, prev = -1, code;
  while (bits.Read(width, code) && code != TLzwTable::kEnd) {
    if (code == TLzwTable::kClear) {
      width = 9;
      // Old entries need no clearing: a code above next is refused and one equal to next is built
      // from prev, so a stale entry is never read before Add has replaced it.
      table->next = TLzwTable::kFirstFree;
      prev = -1;
      continue;
    }
    // A code beyond the next free one has no string. It is passed over, and prev stays as it was.
    if (code > table->next) continue;
    // The first code after a clear has nothing before it, so it adds no entry, and only a single
    // byte is accepted here.
    if (prev < 0) {
      if (code < 256) {
        out.Put(static_cast<uint8_t>(code));
        prev = code;
      }
      continue;
    }
    // When the code is the one about to be added, its entry is still empty. Its string starts like
    // prev, so the first byte is taken from there.
    const uint8_t first = code == table->next ? table->First(prev) : table->First(code);
    table->Emit(code, prev, out);
    // A full table is left frozen, and 12-bit codes go on being read from it until a clear code
    // comes.
    if (table->next < TLzwTable::kMaxEntries) table->Add(prev, first);
    prev = code;
    // The width grows one code early: as soon as next reaches 511, ten bits are read, although 511
    // itself would still fit in nine. An encoder that switches at 512 needs the other decoder.
    width = std::min(12, 9 + (table->next >= 511) + (table->next >= 1023) + (table->next >= 2047));
  }
  out.Flush();
}

void LZWDecodeStreamEarlyChange0(TStream& Source, TStream& Destination) {
  TBitReader bits(Source);
  TDecodeOutput out(Destination, TDecodeOutput::TMode::mEmpty);
  auto table = std::make_unique<TLzwTable>();
  int width = 9, prev = -1, code;
  while (bits.Read(width, code)) {
    if (code == TLzwTable::kClear) {
      width = 9;
      table->next = TLzwTable::kFirstFree;
      prev = -1;
      continue;
    }
    // One code is still accepted while next is 4096, and Add then moves it to 4097. From there on
    // only a clear code may follow.
    if (table->next > TLzwTable::kMaxEntries) {
      table->next = TLzwTable::kFirstFree;
      throw Exception(u"Bad LZW stream - expected clear-table code");
    }
    if (code == TLzwTable::kEnd) break;
    if (code > table->next || (prev < 0 && code >= 256)) {
      // With at most one byte left, an impossible code is taken as padding at the end of the data
      // and finishes the decode normally. Earlier in the data it is an error.
      if (bits.RemainingBytes() <= 1) break;
      throw Exception(Format(u"Bad LZW stream - unexpected code: %d", {code}));
    }
    if (prev < 0) {
      out.Put(static_cast<uint8_t>(code));
      prev = code;
      continue;
    }
    const uint8_t first = code == table->next ? table->First(prev) : table->First(code);
    table->Emit(code, prev, out);
    table->Add(prev, first);
    prev = code;
    // Here the width grows only when next no longer fits: nine bits up to 511 and ten from 512.
    width = std::min(12, 9 + (table->next >= 512) + (table->next >= 1024) + (table->next >= 2048));
  }
  out.Flush();
}

void FlateEncode(TStream& Source, TStream& Destination, const TStreamProgressEvent& AProgress) {
  z_stream z{};
  if (const int rc = deflateInit(&z, 9); rc != Z_OK) RaiseFlateError(rc);
  // Releases zlib's state on every way out, also when reading, writing or the progress handler
  // throws.
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
  EmptyStream(Destination);
  Source.SetPosition(0);
  std::vector<uint8_t> in(kBlockSize), out(kBlockSize);
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    const int64_t n = Source.Read(in.data(), kBlockSize);
    // Finishing waits for a read that gives nothing, so an empty source still becomes a complete
    // zlib stream.
    flush = n <= 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(std::max<int64_t>(n, 0));
    do {
      z.next_out = out.data();
      z.avail_out = kBlockSize;
      deflate(&z, flush);
      Destination.WriteBuffer(out.data(), kBlockSize - z.avail_out);
    } while (z.avail_out == 0);
    if (AProgress) AProgress(&Source);
  }
}

namespace {

constexpr int kZlibWindow = 15;
// A negative window size makes zlib read bare deflate data, without header and checksum.
constexpr int kRawDeflateWindow = -15;

// The source in blocks for zlib: a memory source is read in place, without a copy.
class TInflateInput {
 public:
  explicit TInflateInput(TStream& source) : source_(source), memory_(dynamic_cast<TMemoryStream*>(&source)) {
    if (!memory_) block_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
  }
  // Hands zlib the next block; answers its size, 0 or less at the end.
  int64_t Next(z_stream& z) {
    int64_t n = 0;
    if (memory_) {
      const int64_t at = std::min(memory_->GetPosition(), memory_->GetSize());
      n = std::min(kBlockSize, memory_->GetSize() - at);
      // zlib reads directly from the memory stream's own data, so that data must not change or
      // move while a block is in use.
      z.next_in = reinterpret_cast<Bytef*>(memory_->Data().data() + at);
      // Moves the position past the block, since the next call starts from it and the progress
      // handler is given this same stream.
      memory_->Seek(n, TSeekOrigin::soCurrent);
    } else {
      n = source_.Read(block_.get(), kBlockSize);
      z.next_in = block_.get();
    }
    z.avail_in = static_cast<uInt>(std::max<int64_t>(n, 0));
    return n;
  }

 private:
  TStream& source_;
  TMemoryStream* memory_;
  std::unique_ptr<uint8_t[]> block_;
};

// Inflates the source from AStart; answers the code that ended the data (Z_BUF_ERROR when the
// source ran out first) and counts the bytes written.
int InflateFrom(TStream& Source, int64_t AStart, int AWindowBits, TDecodeOutput& out,
                const TStreamProgressEvent& AProgress, uLong& AProduced) {
  TInflater inflater(AWindowBits);
  z_stream& z = *inflater;
  Source.SetPosition(AStart);
  TInflateInput in(Source);
  const int64_t input = Source.GetSize() - AStart;
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (in.Next(z) <= 0) {
      // The source is used up before the data said it ended: let zlib give what it still holds.
      rc = InflateInput(z, Z_FINISH, out, AProgress, Source, input) == Z_STREAM_END ? Z_STREAM_END : Z_BUF_ERROR;
      break;
    }
    rc = InflateInput(z, Z_NO_FLUSH, out, AProgress, Source, input);
  }
  AProduced = z.total_out;
  return rc;
}

// A request for a dictionary counts as damage, as none is ever supplied here.
bool IsDamage(int rc) { return rc == Z_DATA_ERROR || rc == Z_NEED_DICT; }

// One for each thread, as making one clears its tables.
libdeflate_decompressor* WholeInflater() {
  // The pointer is null when the allocation fails, which the caller has to check.
  thread_local const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  return decompressor.get();
}

// A sound zlib stream in one piece, several times faster than zlib's stream; false, with nothing
// written, for the data that zlib's stream reads with its repairs: damage, or output past the limit.
bool InflateWhole(const std::string& AData, TDecodeOutput& out) {
  libdeflate_decompressor* decompressor = WholeInflater();
  if (!decompressor) return false;
  // The limit also caps the attempts. An input of 10000 bytes is tried with 80000 bytes of room,
  // then 320000, then 1280000, and so on up to the limit.
  const auto limit = static_cast<size_t>(GetMaxDecodedStreamSize());
  // The output is guessed, then four times as much tried, as the whole-buffer decoder needs its room.
  for (size_t room = std::min(std::max(AData.size() * 8, size_t{1} << 16), limit);; room = std::min(room * 4, limit)) {
    // Decoding goes into a buffer of its own, so a failed attempt leaves the output untouched for
    // the block-wise decoder.
    std::unique_ptr<uint8_t[]> buffer;
    try {
      buffer = std::make_unique_for_overwrite<uint8_t[]>(room);
    } catch (const std::bad_alloc&) {
      return false;
    }
    size_t used = 0, produced = 0;
    const libdeflate_result rc = libdeflate_zlib_decompress_ex(decompressor, AData.data(), AData.size(),
                                                               buffer.get(), room, &used, &produced);
    if (rc == LIBDEFLATE_SUCCESS) {
      out.Expect(static_cast<int64_t>(produced));
      out.Put(buffer.get(), produced);
      return true;
    }
    // Only a lack of room is worth another attempt, and only while the room is still below the
    // limit.
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || room >= limit) return false;
  }
}

}  // namespace

// Answers true only when the data reached its proper end. False means that the destination holds
// what could be recovered from cut-off or damaged data; an exception means that damage left
// nothing to keep.
bool FlateDecode(TStream& Source, TStream& Destination, const TStreamProgressEvent& AProgress) {
  TDecodeOutput out(Destination, TDecodeOutput::TMode::mAppend);
  // The fast way reports no progress, so a caller with a progress handler gets the block-wise one.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&Source); memory && !AProgress && InflateWhole(memory->Data(), out)) {
    out.Flush();
    return true;
  }
  uLong produced = 0;
  const int rc = InflateFrom(Source, 0, kZlibWindow, out, AProgress, produced);
  // A retry is allowed only while nothing has been written, as it appends to the same output and
  // would otherwise repeat bytes.
  if (IsDamage(rc) && produced == 0 && Source.GetSize() > 2) {
    // A broken two-byte header before good data: the data alone, as raw deflate.
    uLong raw = 0;
    InflateFrom(Source, 2, kRawDeflateWindow, out, AProgress, raw);
    if (raw > 0) {
      out.Flush();
      return false;
    }
  }
  // Damage before the first byte leaves nothing to keep: that is a failure, not an empty stream.
  if (IsDamage(rc) && produced == 0) RaiseFlateError(rc);
  out.Flush();
  return rc == Z_STREAM_END;
}

struct TFlateReader::TState {
  // Only the pointer is kept, so the caller's bytes have to outlive the reader.
  TState(const uint8_t* AData, size_t ASize) : Data(AData), Size(ASize), Limit(GetMaxDecodedStreamSize()) {
    Start(0, kZlibWindow);
  }
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;

  z_stream& Z() { return **Inflater; }
  void Start(size_t AOffset, int AWindowBits) {
    Inflater.reset();
    Inflater.emplace(AWindowBits);
    Fed = AOffset;
    Raw = AWindowBits == kRawDeflateWindow;
  }
  // Feeds zlib the next part of the data; false when it has all of it.
  bool Feed() {
    // Input that zlib has not used yet stays in place; a new part is handed over only when the
    // last one is used up.
    if (Z().avail_in > 0 || Fed >= Size) return Z().avail_in > 0;
    // zlib counts its input in a 32-bit number, so larger data go in as parts of 1 GiB.
    const size_t part = std::min<size_t>(Size - Fed, size_t{1} << 30);
    Z().next_in = const_cast<uint8_t*>(Data + Fed);
    Z().avail_in = static_cast<uInt>(part);
    Fed += part;
    return true;
  }
  // Damage before the first byte: the data after a broken two-byte header as raw deflate, and
  // when that gives nothing either, the first damage raised.
  void OnDamage(int ACode) {
    // Bytes already produced are kept and the data end there; a restart would deliver them twice.
    if (Z().total_out > 0) {
      Ended = true;
    } else if (!Raw && Size > 2) {
      // Remembered for the message, as a later error from the raw attempt would only describe the
      // guess and not the data.
      FirstDamage = ACode;
      Start(2, kRawDeflateWindow);
    } else {
      RaiseFlateError(Raw ? FirstDamage : ACode);
    }
  }

  const uint8_t* Data;
  size_t Size;
  int64_t Limit;
  std::optional<TInflater> Inflater;  // in place: zlib's state points back at its stream
  size_t Fed = 0;
  int64_t Produced = 0;
  int FirstDamage = Z_OK;
  bool Raw = false, Ended = false;
};

TFlateReader::TFlateReader(const uint8_t* AData, size_t ASize) : FState(std::make_unique<TState>(AData, ASize)) {}

TFlateReader::~TFlateReader() = default;

// Fills the caller's buffer as far as the data reach, so fewer bytes than asked for mean that the
// data have ended.
size_t TFlateReader::Read(uint8_t* ABytes, size_t ACount) {
  TState& state = *FState;
  size_t given = 0;
  while (given < ACount && !state.Ended) {
    // Fetched anew in each round, because handling damage may have replaced the inflater.
    z_stream& z = state.Z();
    const bool fed = state.Feed();
    z.next_out = ABytes + given;
    z.avail_out = static_cast<uInt>(std::min<size_t>(ACount - given, size_t{1} << 30));
    const uInt room = z.avail_out;
    // A buffer error is harmless while input was available and the loop tries again. Without input
    // it means that the data were cut off.
    const int rc = inflate(&z, Z_NO_FLUSH);
    given += room - z.avail_out;
    if (IsDamage(rc)) {
      state.OnDamage(rc);
    } else if (rc == Z_STREAM_END || (rc != Z_OK && !(rc == Z_BUF_ERROR && fed))) {
      // The end of the data, or the source used up before it (or zlib failing): what came stays.
      if (!state.Raw || z.total_out > 0) {
        state.Ended = true;
      } else {
        // The raw attempt ended without a single byte, so the damage that led to it is reported.
        RaiseFlateError(state.FirstDamage);
      }
    }
  }
  state.Produced += static_cast<int64_t>(given);
  if (state.Produced > state.Limit) RaiseDecodedLimit(state.Limit);
  return given;
}

// Restores the row in place from left to right, so the left neighbour is already a finished byte.
// Sums wrap at 256, as the filter requires: 250 + 10 gives 4. The types 2 to 4 read PreviousRow,
// which must then hold RowLength bytes.
void PngFilterRow(uint8_t FilterType, int32_t BytesPerPixel, int32_t RowLength, const uint8_t* PreviousRow,
                  uint8_t* CurrentRow) {
  const int32_t bpp = std::max(BytesPerPixel, 1);
  switch (FilterType % 128) {
    case 1:
      // The first pixel has no left neighbour and stays as it is.
      for (int32_t i = bpp; i < RowLength; ++i) CurrentRow[i] += CurrentRow[i - bpp];
      break;
    case 2:
      for (int32_t i = 0; i < RowLength; ++i) CurrentRow[i] += PreviousRow[i];
      break;
    case 3:
      for (int32_t i = 0; i < RowLength; ++i) {
        const int left = i >= bpp ? CurrentRow[i - bpp] : 0;
        // Added as int, so the sum does not wrap before it is halved: 200 and 100 give 150.
        CurrentRow[i] += static_cast<uint8_t>((left + PreviousRow[i]) / 2);
      }
      break;
    case 4:
      for (int32_t i = 0; i < RowLength; ++i) {
        const uint8_t left = i >= bpp ? CurrentRow[i - bpp] : 0;
        const uint8_t upper_left = i >= bpp ? PreviousRow[i - bpp] : 0;
        CurrentRow[i] += PaethPredictor(left, PreviousRow[i], upper_left);
      }
      break;
    default: break;
  }
}

// Rounds up to whole bytes: 10 columns of one 1-bit component take 2 bytes, 100 columns of three
// 8-bit components take 300. Zero marks parameters that describe no row.
int64_t PredictorRowBytes(const TPredictorParams& AParams) {
  if (AParams.Colors <= 0 || AParams.BitsPerComponent <= 0 || AParams.Columns <= 0) return 0;
  // Computed as double because the product of the three parameters can exceed 64 bits; the cap
  // below keeps the conversion back in range.
  const double bits = static_cast<double>(AParams.Colors) * AParams.BitsPerComponent * AParams.Columns;
  return static_cast<int64_t>(std::min(std::ceil(bits / 8), 0x1p62));
}

void PredictorDecode(TStream& Input, TStream& Output, const TPredictorParams& AParams) {
  TSourceReader in(Input);
  TDecodeOutput out(Output, TDecodeOutput::TMode::mEmpty);
  // For rows of 300 bytes with a tag each, 3010 bytes of input give 10 * 300, plus one row to
  // spare for a short last one. Rows longer than the input give no estimate.
  if (const int64_t row = PredictorRowBytes(AParams); row > 0 && row <= in.Size())
    out.Expect(in.Size() / (row + (AParams.Predictor >= 10 ? 1 : 0)) * row + row);
  TStreamBytes bytes(in);
  TPredictorReader rows(bytes, AParams);
  std::vector<uint8_t> block(kBlockSize);
  for (size_t n; (n = rows.Read(block.data(), block.size())) > 0;) out.Put(block.data(), n);
  out.Flush();
}

TPredictorReader::TPredictorReader(TByteReader& AInput, const TPredictorParams& AParams)
    : FInput(AInput), FParams(AParams) {
  const int64_t row = PredictorRowBytes(AParams);
  // Predictor 1 passes the data through, so its parameters do not matter. With any other
  // predictor, unusable parameters make the reader end at once.
  FEnded = AParams.Predictor != 1 && row == 0;
  FRowBytes = static_cast<size_t>(row);
  const int64_t pixel = (int64_t{AParams.Colors} * AParams.BitsPerComponent + 7) / 8;
  // Filters work on whole bytes, so a pixel of less than 8 bits counts as one byte, and a pixel
  // never counts as longer than its row.
  FPixelBytes = static_cast<size_t>(std::max<int64_t>(std::min(pixel, row), 1));
}

size_t TPredictorReader::Read(uint8_t* ABytes, size_t ACount) {
  if (FParams.Predictor == 1) return FInput.Read(ABytes, ACount);
  size_t given = 0;
  while (given < ACount) {
    // The finished row lies in FPrevious, which serves both as the output still to be handed out
    // and as the row above the next one. A new row may be made only when all of it has been handed
    // out.
    if (FHandedOut == FPrevious.size() && !NextRow()) break;
    const size_t n = std::min(ACount - given, FPrevious.size() - FHandedOut);
    std::memcpy(ABytes + given, FPrevious.data() + FHandedOut, n);
    FHandedOut += n;
    given += n;
  }
  return given;
}

bool TPredictorReader::NextRow() {
  if (FEnded) return false;
  uint8_t tag = 0;
  size_t taken = 0;
  // Each row but the first is led by its tag, with any predictor but TIFF's; the first has one
  // only with a PNG predictor, and only in data of more than one byte.
  const bool tagged = FStarted ? FParams.Predictor != 2 : FParams.Predictor >= 10;
  const bool hasTag = tagged && FInput.Read(&tag, 1) == 1;
  if (tagged && !hasTag) {
    FEnded = true;
    return false;
  }
  if (!FStarted) {
    FStarted = true;
    // The row buffers grow with the data: the parameters alone may claim rows of any length.
    for (size_t chunk = 65536; taken == FRow.size() && FRow.size() < FRowBytes; chunk *= 2) {
      // A row of 200000 bytes grows to 65536, then 196608, then 200000, each step only after the
      // one before was filled completely.
      FRow.resize(std::min(FRowBytes, FRow.size() + chunk));
      taken += FInput.Read(FRow.data() + taken, FRow.size() - taken);
    }
    // The only byte was read as a tag but is the data of a one-byte row. It moves into the row,
    // and the tag becomes 0 so that no filter is applied.
    if (hasTag && taken == 0 && FRowBytes == 1) FRow[0] = std::exchange(tag, 0), taken = 1;
    const size_t total = taken + (hasTag ? 1 : 0);
    if (total == 0) {
      FEnded = true;
      return false;
    }
    // The tag counts as part of the data here. With rows of 300 bytes, a tag and 299 bytes are
    // accepted and the missing byte is filled in below, while a tag and 298 bytes raise the error.
    if (taken < FRowBytes && FRowBytes > total)
      throw Exception(TranslateText(u"Ungültige Predictor-Parameter: eine Zeile ist länger als die Daten"));
    FRow.resize(FRowBytes);
    // The first row has none above it, so the filters see zeros there.
    FPrevious.assign(FRowBytes, 0);
  } else {
    taken = FInput.Read(FRow.data(), FRowBytes);
  }
  if (taken == 0) {
    FEnded = true;
    return false;
  }
  // A short last row keeps the bytes of the row above where the data ended.
  std::copy(FPrevious.begin() + static_cast<std::ptrdiff_t>(taken), FPrevious.end(),
            FRow.begin() + static_cast<std::ptrdiff_t>(taken));
  const auto length = static_cast<int32_t>(FRowBytes), bpp = static_cast<int32_t>(FPixelBytes);
  if (FParams.Predictor == 2) {
    for (int32_t i = bpp; i < length; ++i) FRow[i] += FRow[i - bpp];
  } else if (const int filter = tag < 10 ? tag : tag - 10; filter >= 1 && filter <= 4) {
    // Tags 11 to 14 work like 1 to 4; every other tag leaves the row as it was read.
    PngFilterRow(static_cast<uint8_t>(filter), bpp, length, FPrevious.data(), FRow.data());
  }
  // Makes the finished row the one above and gives its old buffer to the next read. Both keep the
  // full row length, even after a short last row.
  FPrevious.swap(FRow);
  FHandedOut = 0;
  return true;
}

std::string PngPredictorEncode(const std::string& AData, int32_t RowSize, int32_t APredictor) {
  // Without a row length there is nothing to predict from, so the data come back unchanged and
  // without tags.
  if (RowSize <= 0) return AData;
  const auto width = static_cast<size_t>(RowSize);
  std::string result;
  result.reserve(AData.size() + AData.size() / width + 1);
  std::vector<uint8_t> above(width, 0), filtered(width), best(width);
  for (size_t start = 0; start + width <= AData.size(); start += width) {
    const auto* row = reinterpret_cast<const uint8_t*>(AData.data() + start);
    auto filter_with = [&](int type) {
      for (size_t i = 0; i < width; ++i) {
        // The left neighbour is one byte back whatever the pixel size, so the data must be decoded
        // with parameters that give a pixel of one byte.
        const uint8_t left = i > 0 ? row[i - 1] : 0;
        const uint8_t upper_left = i > 0 ? above[i - 1] : 0;
        uint8_t prediction = 0;
        switch (type) {
          case 1: prediction = left; break;
          case 2: prediction = above[i]; break;
          case 3: prediction = static_cast<uint8_t>((left + above[i]) / 2); break;
          case 4: prediction = PaethPredictor(left, above[i], upper_left); break;
          default: break;
        }
        filtered[i] = static_cast<uint8_t>(row[i] - prediction);
      }
    };
    // Predictors 10 to 14 name the filters 0 to 4, so 12 filters every row with type 2.
    int chosen = APredictor - 10;
    if (APredictor == 15) {
      uint64_t best_sum = UINT64_MAX;
      for (int type = 0; type <= 4; ++type) {
        filter_with(type);
        uint64_t sum = 0;
        // The smallest sum of filtered bytes serves as a guess at what will compress best. On a
        // tie the lower type stays, as only a smaller sum replaces it.
        for (uint8_t b : filtered) sum += b;
        if (sum < best_sum) {
          best_sum = sum;
          chosen = type;
          best = filtered;
        }
      }
      filtered = best;
    } else {
      filter_with(chosen);
    }
    result += static_cast<char>(chosen);
    result.append(reinterpret_cast<const char*>(filtered.data()), width);
    // The next row is predicted from the unfiltered bytes, because those are what the decoder has
    // restored by then.
    above.assign(row, row + width);
  }
  return result;
}

// Compares the whole contents and ignores both positions.
bool EqualStreams(TMemoryStream& A, TMemoryStream& B) { return A.Data() == B.Data(); }

}  // namespace vl
