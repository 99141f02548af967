/*
 * Turns the data part of PNG chunks into typed objects and back, with multi-byte numbers in
 * big-endian order, and wraps zlib for one-shot and pull-style use. A reader gets a stream
 * positioned at the chunk's data; several readers take everything up to the end of that stream, so
 * it must hold nothing after the chunk. Length, type and checksum are not handled here. The
 * transparency, significant bits and background chunks delegate to a format object that
 * HeaderChanged picks from the image header's colour type, so the header has to be known before
 * they are read. Malformed data mostly ends in an EPngError.
 */
#include "RasterLib_PngChunks.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KV_DateUtils.h"
#include "JobScope.h"

namespace vl {

namespace {
namespace pngchunks {

// Output is produced in blocks of 32 KB; TZDecompressionStream uses a block of twice that size.
constexpr size_t kZBlockSize = 32768;
constexpr size_t kKeywordRoom = 80;
constexpr size_t kLanguageRoom = 10;

// Being noreturn lets callers end a branch with it without giving their result a value, as the
// default case of BytesPerRow does.
[[noreturn]] void Fail(const char16_t* Message) { throw EPngError(Message); }
[[noreturn]] void IndexError(int64_t Index) { throw EPngError(Format(u"Index out of bounds (%d)", {Index})); }
[[noreturn]] void AssignError() { throw EConvertError(u"Cannot assign"); }

// The bytes up to the first 0 byte or the end of the stream, at most Room of them; the rest up to
// the 0 byte is skipped.
std::string ReadKeyword(TStream& Stream, size_t Room) {
  std::string result;
  uint8_t byte;
  // The byte is read before the room is tested, so an overlong keyword is still consumed up to its
  // terminator and the next field starts at the right place. With Room 80, a keyword of 100 bytes
  // keeps its first 80 and the other 20 are dropped.
  while (Stream.Read(&byte, 1) == 1 && byte != 0)
    if (result.size() < Room) result.push_back(static_cast<char>(byte));
  return result;
}

uint8_t ReadByte(TStream& Stream) {
  uint8_t byte;
  Stream.ReadBuffer(&byte, 1);
  return byte;
}

void WriteByte(TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

// The unsigned value is reinterpreted as two's complement, so the bytes FF FF FF FF give -1.
int32_t ReadSigned(TStream& Stream) { return static_cast<int32_t>(ReadSwappedCardinal(Stream)); }
void WriteSigned(TStream& Stream, int32_t Value) { WriteSwappedCardinal(Stream, static_cast<uint32_t>(Value)); }

// Fails when the chunk claims more bytes than the stream holds, or fewer than its fixed fields
// need. A longer chunk passes and its extra bytes stay unread. The comparison is with the stream's
// whole size, not with what is left after the position.
void CheckSize(TStream& Stream, uint32_t ChunkSize, uint32_t Needed) {
  if (Stream.GetSize() < ChunkSize || ChunkSize < Needed) Fail(u"Chunk size too small!");
}

std::string RemainingBytes(TStream& Stream) { return Stream.ReadAll(); }

// Both the size and the content of a compressed text chunk come from here, so the two agree as
// long as the level is the same for both.
std::string Compressed(const std::string& Text) {
  TMemoryStream out;
  ZCompress(Text.data(), Text.size(), out, 9);
  return out.Data();
}

// PNG stores gamma and chromaticities as integers in units of 1/100000: 0.45455 becomes 45455.
// Widening before the multiplication keeps the product from being rounded to float precision
// first.
uint32_t RoundToUnits(float Value) { return static_cast<uint32_t>(RoundInt(static_cast<long double>(Value) * 100000)); }

// Gives Dst as the concrete format T so that an AssignTo can copy the whole object; a Dst of
// another format raises EConvertError before anything is changed.
template <typename T>
T& SameOrFail(TCustomPngFormat& Dst) {
  T* same = dynamic_cast<T*>(&Dst);
  if (!same) AssignError();
  return *same;
}

}  // namespace pngchunks
}  // namespace


// Exchanges the two bytes whatever the byte order of the machine: 0x1234 becomes 0x3412.
uint16_t Swap16(uint16_t Value) { return static_cast<uint16_t>((Value >> 8) | (Value << 8)); }
// Reverses the four bytes: 0x11223344 is put together from 0x11, 0x2200, 0x330000 and 0x44000000,
// which gives 0x44332211.
uint32_t Swap32(uint32_t Value) {
  return (Value >> 24) | ((Value >> 8) & 0xFF00u) | ((Value << 8) & 0xFF0000u) | (Value << 24);
}

uint16_t ReadSwappedWord(TStream& Stream) {
  uint8_t b[2];
  Stream.ReadBuffer(b, 2);
  return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

// The value is built from single bytes, so the result does not depend on the machine's byte order:
// 00 01 86 A0 gives 100000.
uint32_t ReadSwappedCardinal(TStream& Stream) {
  uint8_t b[4];
  Stream.ReadBuffer(b, 4);
  // Each byte is widened to uint32_t before its shift; as a plain int, a first byte of 0x80 or
  // more would be shifted into the sign bit.
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

void WriteSwappedWord(TStream& Stream, uint16_t Value) {
  const uint8_t b[2] = {static_cast<uint8_t>(Value >> 8), static_cast<uint8_t>(Value)};
  Stream.WriteBuffer(b, 2);
}

void WriteSwappedCardinal(TStream& Stream, uint32_t Value) {
  const uint8_t b[4] = {static_cast<uint8_t>(Value >> 24), static_cast<uint8_t>(Value >> 16),
                        static_cast<uint8_t>(Value >> 8), static_cast<uint8_t>(Value)};
  Stream.WriteBuffer(b, 4);
}

// Compresses the whole input into one zlib stream, written to Output block by block. Empty input
// still yields a complete, non-empty zlib stream.
void ZCompress(const void* Data, size_t Size, TStream& Output, int Level) {
  z_stream z{};
  if (deflateInit(&z, Level) != Z_OK) pngchunks::Fail(u"Error during compression");
  std::vector<Bytef> block(pngchunks::kZBlockSize);
  z.next_in = static_cast<Bytef*>(const_cast<void*>(Data));
  z.avail_in = static_cast<uInt>(Size);
  int status;
  do {
    try {
      // An abort arrives as an exception, so zlib's state has to be released before it is passed
      // on. The check runs once per output block, which keeps a long compression interruptible.
      CheckJobAbort();
    } catch (...) {
      deflateEnd(&z);
      throw;
    }
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    // All the input was supplied at the start, so Z_FINISH is right from the first call. Until
    // zlib has room for the rest it returns without Z_STREAM_END, and the loop offers it an
    // emptied block.
    status = deflate(&z, Z_FINISH);
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&z);
      pngchunks::Fail(u"Error during compression");
    }
    // The last block is usually part full, so only the bytes zlib produced are written.
    Output.WriteBuffer(block.data(), static_cast<int64_t>(block.size() - z.avail_out));
  } while (status != Z_STREAM_END);
  if (deflateEnd(&z) < 0) pngchunks::Fail(u"Error on stream validation");
}

// Takes the stream's whole content, whatever its current position.
void ZCompress(const TMemoryStream& Data, TStream& Output, int Level) {
  ZCompress(Data.Data().data(), Data.Data().size(), Output, Level);
}

// Inflates into Output until the zlib stream ends or at least Limit bytes are written; a Limit of
// 0 means no limit. The limit is tested after whole blocks, so the output can exceed it: with
// Limit 40000 and enough data, two blocks of 32768 are written, 65536 bytes.
void ZDecompress(const void* Data, size_t Size, TStream& Output, size_t Limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) pngchunks::Fail(u"Error during decompression");
  std::vector<Bytef> block(pngchunks::kZBlockSize);
  z.next_in = static_cast<Bytef*>(const_cast<void*>(Data));
  z.avail_in = static_cast<uInt>(Size);
  size_t written = 0;
  for (;;) {
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    const size_t got = block.size() - z.avail_out;
    // Z_BUF_ERROR with nothing produced means that the input ran out before the end of the zlib
    // stream, so truncated data fails here instead of looping for ever.
    if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && got > 0)) {
      inflateEnd(&z);
      pngchunks::Fail(u"Error during decompression");
    }
    Output.WriteBuffer(block.data(), static_cast<int64_t>(got));
    written += got;
    if (status == Z_STREAM_END || (Limit != 0 && written >= Limit)) break;
  }
  if (inflateEnd(&z) < 0) pngchunks::Fail(u"Error on stream validation");
}

void ZDecompress(const TMemoryStream& Data, TStream& Output, size_t Limit) {
  ZDecompress(Data.Data().data(), Data.Data().size(), Output, Limit);
}

// Inflating row by row would leave the last 258 bytes of every row to zlib's slow path, so the data
// are inflated in blocks and handed out from there.
struct TZDecompressionStream::TState {
  // The zlib state points into the caller's compressed data and counts what is left of it.
  z_stream Z{};
  std::vector<Bytef> Block = std::vector<Bytef>(pngchunks::kZBlockSize * 2);
  // The bytes from Begin up to End are inflated but not yet handed out; equal values mean that the
  // block is used up.
  size_t Begin = 0, End = 0;
  uint64_t Left = 0;  // bytes that may still be inflated
  // Counts the bytes handed out by Read, not those inflated ahead into the block.
  int64_t Position = 0;
  // Ended means that no further bytes will be inflated, Failed that zlib reported an error. Both
  // can be set while the block still holds bytes to hand out.
  bool Ended = false, Failed = false;
};

// The compressed data are not copied, so the caller's buffer must stay valid and unchanged for as
// long as the stream is read.
TZDecompressionStream::TZDecompressionStream(const void* Data, size_t Size, uint64_t Limit)
    : FState(std::make_unique<TState>()) {
  if (inflateInit(&FState->Z) != Z_OK) pngchunks::Fail(u"Error during decompression");
  FState->Z.next_in = static_cast<Bytef*>(const_cast<void*>(Data));
  FState->Z.avail_in = static_cast<uInt>(Size);
  // A limit of 0 becomes the largest count, which spares Refill a special case for unlimited
  // streams.
  FState->Left = Limit == 0 ? UINT64_MAX : Limit;
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&FState->Z); }

// Replaces the contents of the block, so it may be called only when Begin equals End and neither
// Ended nor Failed is set; Read keeps to that.
void TZDecompressionStream::Refill() {
  TState& s = *FState;
  z_stream& z = s.Z;
  s.Begin = s.End = 0;
  // The room is cut to what the limit still allows. With a limit of 100000 the first refill offers
  // 65536 bytes and the second 34464, after which Left is 0 and the stream counts as ended.
  const uInt room = static_cast<uInt>(std::min<uint64_t>(s.Block.size(), s.Left));
  z.next_out = s.Block.data();
  z.avail_out = room;
  const int status = inflate(&z, Z_NO_FLUSH);
  s.End = room - z.avail_out;
  s.Left -= s.End;
  // The error is only recorded here, because bytes inflated before it may be in the block.
  // Truncated input also lands here: zlib answers Z_BUF_ERROR once it can make no progress.
  s.Failed = status != Z_OK && status != Z_STREAM_END;
  s.Ended = status == Z_STREAM_END || s.Left == 0;
}

// Copies from the block and refills it whenever it runs empty, so one call can span several
// blocks. It returns fewer bytes than asked for only at the end of the data or at the limit, and 0
// from then on.
int64_t TZDecompressionStream::Read(void* Buffer, int64_t Count) {
  TState& s = *FState;
  int64_t done = 0;
  while (done < Count) {
    if (s.Begin == s.End) {
      // The failure is tested before the end, since a last refill that uses up the limit can set
      // both flags and the error must win.
      if (s.Failed) pngchunks::Fail(u"Error during decompression");
      if (s.Ended) break;
      Refill();
      continue;
    }
    const size_t n = static_cast<size_t>(std::min<int64_t>(Count - done, static_cast<int64_t>(s.End - s.Begin)));
    std::memcpy(static_cast<Bytef*>(Buffer) + done, s.Block.data() + s.Begin, n);
    s.Begin += n;
    done += static_cast<int64_t>(n);
  }
  // When this call has handed out the last good bytes of a failed block, the error is raised now
  // rather than at the next call, so a reader that stops exactly there still learns of it.
  if (s.Begin == s.End && s.Failed) pngchunks::Fail(u"Error during decompression");
  s.Position += done;
  return done;
}

int64_t TZDecompressionStream::Write(const void*, int64_t) { throw EWriteError(u"Stream write error"); }

// Data can't be rewound or skipped. Only a move by 0 from the current position is accepted, the
// usual way of asking a stream for its position.
int64_t TZDecompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (Offset != 0 || Origin != TSeekOrigin::soCurrent) throw EStreamError(u"Invalid stream operation");
  return FState->Position;
}

void TZDecompressionStream::SetSize(int64_t) { throw EStreamError(u"Invalid stream operation"); }

std::string TCustomDefinedChunk::GetChunkNameAsString() const {
  const TChunkName name = GetClassChunkName();
  return {name.begin(), name.end()};
}

// Image header.

void TChunkPngImageHeader::ResetToDefault() {
  FWidth = 0;
  FHeight = 0;
  FBitDepth = 8;
  FColorType = 2;
  FCompressionMethod = 0;
  FFilterMethod = TFilterMethod::fmAdaptiveFilter;
  FInterlaceMethod = TInterlaceMethod::imNone;
}

void TChunkPngImageHeader::AssignValues(const TChunkPngImageHeader& Source) { *this = Source; }

// The 13 bytes are two four-byte sizes and five single bytes. Fields are stored as they are read,
// so a refused header leaves the object partly changed.
void TChunkPngImageHeader::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  pngchunks::CheckSize(Stream, ChunkSize, 13);
  FWidth = pngchunks::ReadSigned(Stream);
  FHeight = pngchunks::ReadSigned(Stream);
  FBitDepth = pngchunks::ReadByte(Stream);
  FColorType = pngchunks::ReadByte(Stream);
  // Refused here, before anything is sized by the header.
  if (FColorType != 0 && FColorType != 2 && FColorType != 3 && FColorType != 4 && FColorType != 6)
    pngchunks::Fail(u"Unknown color type!");
  // The depth depends on the colour type: grey allows 1 to 16 bits, palette indices at most 8, and
  // the types with several samples per pixel only 8 or 16. BytesPerRow and PixelByteSize rely on
  // this when they divide the depth.
  const bool depthOk = FColorType == 0   ? (FBitDepth == 1 || FBitDepth == 2 || FBitDepth == 4 || FBitDepth == 8 || FBitDepth == 16)
                       : FColorType == 3 ? (FBitDepth == 1 || FBitDepth == 2 || FBitDepth == 4 || FBitDepth == 8)
                                         : (FBitDepth == 8 || FBitDepth == 16);
  if (!depthOk) pngchunks::Fail(u"Wrong Bitdepth");
  // Compression and filter methods other than 0 are refused, so their fields need no assignment.
  if (pngchunks::ReadByte(Stream) != 0) pngchunks::Fail(u"Unsupported compression method");
  if (pngchunks::ReadByte(Stream) != 0) pngchunks::Fail(u"Unsupported filter method");
  const uint8_t interlace = pngchunks::ReadByte(Stream);
  if (interlace >= 2) pngchunks::Fail(u"Unsupported interlace method");
  FInterlaceMethod = static_cast<TInterlaceMethod>(interlace);
}

void TChunkPngImageHeader::WriteToStream(TStream& Stream) const {
  pngchunks::WriteSigned(Stream, FWidth);
  pngchunks::WriteSigned(Stream, FHeight);
  pngchunks::WriteByte(Stream, FBitDepth);
  pngchunks::WriteByte(Stream, FColorType);
  pngchunks::WriteByte(Stream, FCompressionMethod);
  pngchunks::WriteByte(Stream, static_cast<uint8_t>(FFilterMethod));
  pngchunks::WriteByte(Stream, static_cast<uint8_t>(FInterlaceMethod));
}

// The only value that passes is 0, which ResetToDefault gives the field, so there is nothing to
// store. SetFilterMethod works the same way.
void TChunkPngImageHeader::SetCompressionMethod(uint8_t Value) {
  if (Value != 0) pngchunks::Fail(u"Unsupported compression method");
}

void TChunkPngImageHeader::SetFilterMethod(TFilterMethod Value) {
  if (Value != TFilterMethod::fmAdaptiveFilter) pngchunks::Fail(u"Unsupported filter method");
}

// The length of one unfiltered row, without the filter byte that precedes it in the image data.
// Rows of small samples are rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2
// bytes, 10 pixels of 16-bit RGB take 2 * 3 * 10 = 60.
uint32_t TChunkPngImageHeader::BytesPerRow() const {
  const uint64_t w = static_cast<uint32_t>(FWidth);
  uint64_t bytes;
  switch (FColorType) {
    case 0:
    case 3: bytes = (FBitDepth * w + 7) / 8; break;
    case 2: bytes = (FBitDepth / 8) * 3 * w; break;
    case 4: bytes = (FBitDepth / 8) * 2 * w; break;
    case 6: bytes = (FBitDepth / 8) * 4 * w; break;
    default: pngchunks::Fail(u"Unknown color type!");
  }
  return static_cast<uint32_t>(bytes);
}

// The whole bytes per pixel, with pixels smaller than a byte counted as 1. At 8 and 16 bits, RGB
// gives 3 and 6, grey with alpha 2 and 4, RGBA 4 and 8. An unknown colour type gives 0 here, while
// BytesPerRow raises an error.
uint32_t TChunkPngImageHeader::PixelByteSize() const {
  switch (FColorType) {
    case 0: return FBitDepth == 16 ? 2 : 1;
    case 2: return FBitDepth * 3 / 8;
    case 3: return 1;
    case 4: return FBitDepth / 4;
    case 6: return FBitDepth / 2;
    default: return 0;
  }
}

// Null is refused at once, because the format chunks later dereference the header without a test.
TCustomDefinedChunkWithHeader::TCustomDefinedChunkWithHeader(TChunkPngImageHeader* Header) : FHeader(Header) {
  if (!Header) pngchunks::Fail(u"The provided header is not valid!");
}

// Unknown chunks.

void TChunkPngUnknown::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  FDataStream.Clear();
  if (ChunkSize > 0) FDataStream.CopyFrom(Stream, ChunkSize);
}

void TChunkPngUnknown::WriteToStream(TStream& Stream) const { FDataStream.SaveToStream(Stream); }

uint8_t TChunkPngUnknown::GetData(int32_t Index) const {
  // The size is widened to a signed 64-bit number so that it can be compared with the signed
  // index.
  if (Index < 0 || Index >= static_cast<int64_t>(FDataStream.Data().size())) pngchunks::IndexError(Index);
  return static_cast<uint8_t>(FDataStream.Data()[static_cast<size_t>(Index)]);
}

void TChunkPngUnknown::SetData(int32_t Index, uint8_t Value) {
  if (Index < 0 || Index >= static_cast<int64_t>(FDataStream.Data().size())) pngchunks::IndexError(Index);
  FDataStream.Data()[static_cast<size_t>(Index)] = static_cast<char>(Value);
}

// Texts.

void TCustomChunkPngText::SetKeyword(const std::string& Value) {
  if (FKeyword == Value) return;
  FKeyword = Value;
  KeywordChanged();
}

void TCustomChunkPngText::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  TextChanged();
}

// The keyword ends at its 0 byte and the text is whatever follows, so the chunk size isn't needed.
void TChunkPngText::ReadFromStream(TStream& Stream, uint32_t) {
  FKeyword = pngchunks::ReadKeyword(Stream, pngchunks::kKeywordRoom);
  FText = pngchunks::RemainingBytes(Stream);
}

// The text has no terminator. The keyword must not contain a 0 byte, since the reader would end it
// there and count the rest as text.
void TChunkPngText::WriteToStream(TStream& Stream) const {
  Stream.WriteString(FKeyword);
  pngchunks::WriteByte(Stream, 0);
  Stream.WriteString(FText);
}

// Has to equal what WriteToStream writes: the keyword, its 0 byte, the method byte and the
// compressed text. The text is compressed once for the size and again for the data, so each call
// costs a full compression.
uint32_t TChunkPngCompressedText::GetChunkSize() const {
  return static_cast<uint32_t>(FKeyword.size() + 2 + pngchunks::Compressed(FText).size());
}

void TChunkPngCompressedText::ReadFromStream(TStream& Stream, uint32_t) {
  FKeyword = pngchunks::ReadKeyword(Stream, pngchunks::kKeywordRoom);
  CompressionMethod = pngchunks::ReadByte(Stream);
  if (CompressionMethod != 0) return;
  const std::string data = pngchunks::RemainingBytes(Stream);
  TMemoryStream text;
  ZDecompress(data.data(), data.size(), text);
  // The text is replaced only after the whole zlib stream has been inflated; corrupt data raise an
  // error and leave the old text in place.
  FText = text.Data();
}

void TChunkPngCompressedText::WriteToStream(TStream& Stream) const {
  Stream.WriteString(FKeyword);
  pngchunks::WriteByte(Stream, 0);
  pngchunks::WriteByte(Stream, CompressionMethod);
  Stream.WriteString(pngchunks::Compressed(FText));
}

void TChunkPngInternationalText::ReadFromStream(TStream& Stream, uint32_t) {
  FKeyword = pngchunks::ReadKeyword(Stream, pngchunks::kKeywordRoom);
  CompressionFlag = pngchunks::ReadByte(Stream);
  CompressionMethod = pngchunks::ReadByte(Stream);
  LanguageString = pngchunks::ReadKeyword(Stream, pngchunks::kLanguageRoom);
}

void TChunkPngInternationalText::WriteToStream(TStream&) const { pngchunks::Fail(u"Not yet implemented"); }

// Palette.

void TChunkPngPalette::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  if (ChunkSize % 3 != 0) pngchunks::Fail(u"Palette is incomplete");
  // Tested before the entries are resized, so a size beyond the data in the stream doesn't lead to
  // an allocation. A size of 768 gives 768 / 3 = 256 entries.
  if (Stream.GetSize() - Stream.GetPosition() < ChunkSize) pngchunks::Fail(u"Chunk size too small!");
  FPaletteEntries.resize(ChunkSize / 3);
  for (TRGB24& entry : FPaletteEntries) {
    uint8_t rgb[3];
    Stream.ReadBuffer(rgb, 3);
    entry = {rgb[0], rgb[1], rgb[2]};
  }
}

void TChunkPngPalette::WriteToStream(TStream& Stream) const {
  for (const TRGB24& entry : FPaletteEntries) {
    const uint8_t rgb[3] = {entry.R, entry.G, entry.B};
    Stream.WriteBuffer(rgb, 3);
  }
}

// Entries below the new count keep their colours, and the hook runs only when the count really
// changes.
void TChunkPngPalette::SetCount(uint32_t Value) {
  if (Value > 256) pngchunks::Fail(u"Palette is limited to 256 entries");
  if (Value == FPaletteEntries.size()) return;
  FPaletteEntries.resize(Value);
  PaletteEntriesChanged();
}

TRGB24 TChunkPngPalette::GetPaletteEntry(uint32_t Index) const {
  if (Index >= FPaletteEntries.size()) pngchunks::IndexError(Index);
  return FPaletteEntries[Index];
}

void TChunkPngPalette::SetPaletteEntry(uint32_t Index, const TRGB24& Value) {
  if (Index >= FPaletteEntries.size()) pngchunks::IndexError(Index);
  FPaletteEntries[Index] = Value;
}

// Formats.

void TPngTransparencyFormat0::ReadFromStream(TStream& S) { GraySampleValue = ReadSwappedWord(S); }
void TPngTransparencyFormat0::WriteToStream(TStream& S) const { WriteSwappedWord(S, GraySampleValue); }
void TPngTransparencyFormat0::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngTransparencyFormat0>(Dst) = *this; }

void TPngTransparencyFormat2::ReadFromStream(TStream& S) {
  RedSampleValue = ReadSwappedWord(S);
  GreenSampleValue = ReadSwappedWord(S);
  BlueSampleValue = ReadSwappedWord(S);
}
void TPngTransparencyFormat2::WriteToStream(TStream& S) const {
  WriteSwappedWord(S, RedSampleValue);
  WriteSwappedWord(S, GreenSampleValue);
  WriteSwappedWord(S, BlueSampleValue);
}
void TPngTransparencyFormat2::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngTransparencyFormat2>(Dst) = *this; }

// There is one alpha byte per palette entry, starting at entry 0, so the stream's remaining length
// sets the count.
void TPngTransparencyFormat3::ReadFromStream(TStream& S) {
  const std::string alphas = pngchunks::RemainingBytes(S);
  Transparency.assign(alphas.begin(), alphas.end());
}
void TPngTransparencyFormat3::WriteToStream(TStream& S) const {
  S.WriteBuffer(Transparency.data(), static_cast<int64_t>(Transparency.size()));
}
void TPngTransparencyFormat3::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngTransparencyFormat3>(Dst) = *this; }
// PNG allows fewer alphas than palette entries, the others being opaque. An index past the stored
// alphas raises an error here, so callers compare it with the count first.
uint8_t TPngTransparencyFormat3::GetTransparency(uint32_t Index) const {
  if (Index >= Transparency.size()) pngchunks::IndexError(Index);
  return Transparency[Index];
}

void TPngSignificantBitsFormat0::ReadFromStream(TStream& S) { GrayBits = pngchunks::ReadByte(S); }
void TPngSignificantBitsFormat0::WriteToStream(TStream& S) const { pngchunks::WriteByte(S, GrayBits); }
void TPngSignificantBitsFormat0::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngSignificantBitsFormat0>(Dst) = *this; }

void TPngSignificantBitsFormat23::ReadFromStream(TStream& S) {
  RedBits = pngchunks::ReadByte(S);
  GreenBits = pngchunks::ReadByte(S);
  BlueBits = pngchunks::ReadByte(S);
}
void TPngSignificantBitsFormat23::WriteToStream(TStream& S) const {
  pngchunks::WriteByte(S, RedBits);
  pngchunks::WriteByte(S, GreenBits);
  pngchunks::WriteByte(S, BlueBits);
}
void TPngSignificantBitsFormat23::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngSignificantBitsFormat23>(Dst) = *this; }

void TPngSignificantBitsFormat4::ReadFromStream(TStream& S) {
  GrayBits = pngchunks::ReadByte(S);
  AlphaBits = pngchunks::ReadByte(S);
}
void TPngSignificantBitsFormat4::WriteToStream(TStream& S) const {
  pngchunks::WriteByte(S, GrayBits);
  pngchunks::WriteByte(S, AlphaBits);
}
// Also accepts the format without alpha and then hands over just the grey bits. HeaderChanged
// needs this when the colour type goes from 4 to 0; the reverse direction is refused with
// EConvertError.
void TPngSignificantBitsFormat4::AssignTo(TCustomPngFormat& Dst) const {
  if (auto* grey = dynamic_cast<TPngSignificantBitsFormat0*>(&Dst)) {
    grey->GrayBits = GrayBits;
    return;
  }
  pngchunks::SameOrFail<TPngSignificantBitsFormat4>(Dst) = *this;
}

void TPngSignificantBitsFormat6::ReadFromStream(TStream& S) {
  RedBits = pngchunks::ReadByte(S);
  GreenBits = pngchunks::ReadByte(S);
  BlueBits = pngchunks::ReadByte(S);
  AlphaBits = pngchunks::ReadByte(S);
}
void TPngSignificantBitsFormat6::WriteToStream(TStream& S) const {
  pngchunks::WriteByte(S, RedBits);
  pngchunks::WriteByte(S, GreenBits);
  pngchunks::WriteByte(S, BlueBits);
  pngchunks::WriteByte(S, AlphaBits);
}
// Going from colour type 6 to 2 or 3 keeps red, green and blue and drops the alpha bits, in the
// same way as format 4 does for grey.
void TPngSignificantBitsFormat6::AssignTo(TCustomPngFormat& Dst) const {
  if (auto* rgb = dynamic_cast<TPngSignificantBitsFormat23*>(&Dst)) {
    rgb->RedBits = RedBits, rgb->GreenBits = GreenBits, rgb->BlueBits = BlueBits;
    return;
  }
  pngchunks::SameOrFail<TPngSignificantBitsFormat6>(Dst) = *this;
}

void TPngBackgroundColorFormat04::ReadFromStream(TStream& S) { GraySampleValue = ReadSwappedWord(S); }
void TPngBackgroundColorFormat04::WriteToStream(TStream& S) const { WriteSwappedWord(S, GraySampleValue); }
void TPngBackgroundColorFormat04::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngBackgroundColorFormat04>(Dst) = *this; }

void TPngBackgroundColorFormat26::ReadFromStream(TStream& S) {
  RedSampleValue = ReadSwappedWord(S);
  GreenSampleValue = ReadSwappedWord(S);
  BlueSampleValue = ReadSwappedWord(S);
}
void TPngBackgroundColorFormat26::WriteToStream(TStream& S) const {
  WriteSwappedWord(S, RedSampleValue);
  WriteSwappedWord(S, GreenSampleValue);
  WriteSwappedWord(S, BlueSampleValue);
}
void TPngBackgroundColorFormat26::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngBackgroundColorFormat26>(Dst) = *this; }

void TPngBackgroundColorFormat3::ReadFromStream(TStream& S) { PaletteIndex = pngchunks::ReadByte(S); }
void TPngBackgroundColorFormat3::WriteToStream(TStream& S) const { pngchunks::WriteByte(S, PaletteIndex); }
void TPngBackgroundColorFormat3::AssignTo(TCustomPngFormat& Dst) const { pngchunks::SameOrFail<TPngBackgroundColorFormat3>(Dst) = *this; }

// Brings the format object in line with the header's colour type. A type that has no such format,
// such as 4 or 6 for transparency, discards it and its values.
template <typename Derived, typename Format>
void TPngFormatChunk<Derived, Format>::HeaderChanged() {
  std::unique_ptr<Format> wanted = Derived::NewFormat(*this->FHeader);
  if (!wanted) {
    FFormat.reset();
    return;
  }
  // The same format class serves several colour types, for example 0 and 4 for the background, so
  // the values survive a change between them untouched.
  if (FFormat && typeid(*FFormat) == typeid(*wanted)) return;
  // The old values are carried over before the old object is replaced. If the two formats can't be
  // converted, AssignTo raises EConvertError and FFormat still holds the old format.
  if (FFormat) FFormat->AssignTo(*wanted);
  FFormat = std::move(wanted);
}

// Types 4 and 6 carry alpha in every pixel, so PNG has no transparency chunk for them and the
// result is null.
std::unique_ptr<TCustomPngTransparency> TChunkPngTransparency::NewFormat(const TChunkPngImageHeader& Header) {
  switch (Header.GetColorType()) {
    case 0: return std::make_unique<TPngTransparencyFormat0>();
    case 2: return std::make_unique<TPngTransparencyFormat2>();
    case 3: return std::make_unique<TPngTransparencyFormat3>();
    default: return nullptr;
  }
}

// The format must already match the header, since it decides how many bytes are read and what they
// mean; without a format nothing is read.
void TChunkPngTransparency::ReadFromStream(TStream& Stream, uint32_t) {
  if (FFormat) FFormat->ReadFromStream(Stream);
}

void TChunkPngTransparency::WriteToStream(TStream& Stream) const {
  const uint8_t type = FHeader->GetColorType();
  if (type == 0 || type == 2 || type == 3) {
    const std::unique_ptr<TCustomPngTransparency> wanted = NewFormat(*FHeader);
    const TCustomPngTransparency* format = FFormat.get();
    const TCustomPngTransparency* expected = wanted.get();
    // The header can have been changed without HeaderChanged being called. Writing the old format
    // would then give a chunk whose layout contradicts the colour type, so this is refused.
    if (!format || typeid(*format) != typeid(*expected)) pngchunks::Fail(u"Wrong transparency format");
  }
  if (FFormat) FFormat->WriteToStream(Stream);
}

// Palette pictures share the three-colour format with RGB, because the significant bits describe
// the colours of the palette and not the indices.
std::unique_ptr<TCustomPngSignificantBits> TChunkPngSignificantBits::NewFormat(const TChunkPngImageHeader& Header) {
  const uint8_t depth = Header.GetBitDepth();
  switch (Header.GetColorType()) {
    case 0: return std::make_unique<TPngSignificantBitsFormat0>(depth);
    case 2:
    case 3: return std::make_unique<TPngSignificantBitsFormat23>(depth);
    case 4: return std::make_unique<TPngSignificantBitsFormat4>(depth);
    case 6: return std::make_unique<TPngSignificantBitsFormat6>(depth);
    default: return nullptr;
  }
}

void TChunkPngSignificantBits::ReadFromStream(TStream& Stream, uint32_t) {
  if (!FFormat) return;
  // The size needed depends on the format: 1 byte for grey, 3 for RGB and palette, 2 for grey with
  // alpha, 4 for RGBA.
  if (Stream.GetSize() < FFormat->GetChunkSize()) pngchunks::Fail(u"Chunk size too small!");
  FFormat->ReadFromStream(Stream);
}

void TChunkPngSignificantBits::WriteToStream(TStream& Stream) const {
  if (FFormat) FFormat->WriteToStream(Stream);
}

// Alpha plays no part in the background, so 0 shares its format with 4 and 2 with 6; a palette
// picture names an entry by its index.
std::unique_ptr<TCustomPngBackgroundColor> TChunkPngBackgroundColor::NewFormat(const TChunkPngImageHeader& Header) {
  switch (Header.GetColorType()) {
    case 0:
    case 4: return std::make_unique<TPngBackgroundColorFormat04>();
    case 2:
    case 6: return std::make_unique<TPngBackgroundColorFormat26>();
    case 3: return std::make_unique<TPngBackgroundColorFormat3>();
    default: return nullptr;
  }
}

void TChunkPngBackgroundColor::ReadFromStream(TStream& Stream, uint32_t) {
  if (!FFormat) return;
  if (Stream.GetSize() < FFormat->GetChunkSize()) pngchunks::Fail(u"Chunk size too small!");
  FFormat->ReadFromStream(Stream);
}

void TChunkPngBackgroundColor::WriteToStream(TStream& Stream) const {
  if (FFormat) FFormat->WriteToStream(Stream);
}

// Fixed-size chunks.

void TChunkPngPhysicalPixelDimensions::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  // Two four-byte densities and the unit byte make 9 bytes.
  pngchunks::CheckSize(Stream, ChunkSize, 9);
  PixelsPerUnitX = ReadSwappedCardinal(Stream);
  PixelsPerUnitY = ReadSwappedCardinal(Stream);
  Unit = pngchunks::ReadByte(Stream);
}

void TChunkPngPhysicalPixelDimensions::WriteToStream(TStream& Stream) const {
  WriteSwappedCardinal(Stream, PixelsPerUnitX);
  WriteSwappedCardinal(Stream, PixelsPerUnitY);
  pngchunks::WriteByte(Stream, Unit);
}

void TChunkPngImageOffset::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  pngchunks::CheckSize(Stream, ChunkSize, 9);
  // Offsets are signed, unlike the pixel densities, so a picture can be placed to the left of or
  // above the origin.
  ImagePositionX = pngchunks::ReadSigned(Stream);
  ImagePositionY = pngchunks::ReadSigned(Stream);
  UnitSpecifier = pngchunks::ReadByte(Stream);
}

void TChunkPngImageOffset::WriteToStream(TStream& Stream) const {
  pngchunks::WriteSigned(Stream, ImagePositionX);
  pngchunks::WriteSigned(Stream, ImagePositionY);
  pngchunks::WriteByte(Stream, UnitSpecifier);
}

void TChunkPngPixelCalibrator::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  pngchunks::CheckSize(Stream, ChunkSize, 0);
  // The raw bytes are kept whole and the fields are parsed from a second stream over them.
  // WriteToStream sends the raw bytes back, which preserves the parameters that aren't parsed; it
  // doesn't consult the parsed fields.
  FRawData = pngchunks::RemainingBytes(Stream);
  TMemoryStream data(FRawData);
  CalibratorName = pngchunks::ReadKeyword(data, pngchunks::kKeywordRoom);
  OriginalZeroMin = pngchunks::ReadSigned(data);
  OriginalZeroMax = pngchunks::ReadSigned(data);
  EquationType = pngchunks::ReadByte(data);
  NumberOfParams = pngchunks::ReadByte(data);
  UnitName = pngchunks::ReadKeyword(data, pngchunks::kKeywordRoom);
}

void TChunkPngPixelCalibrator::WriteToStream(TStream& Stream) const { Stream.WriteString(FRawData); }

// Appends instead of replacing: PNG may split one zlib stream over several image data chunks at
// arbitrary places, and it can be inflated only when they are joined in file order.
void TChunkPngImageData::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  if (ChunkSize == 0) return;
  auto* memory = dynamic_cast<TMemoryStream*>(&Stream);
  if (!memory || memory->GetSize() - memory->GetPosition() < ChunkSize) return static_cast<void>(FData.CopyFrom(Stream, ChunkSize));
  // With enough bytes in a memory stream, they are appended straight from its buffer. That doesn't
  // move the source's position, so the Seek below has to step over them.
  FData.Data().append(memory->Data(), static_cast<size_t>(memory->GetPosition()), ChunkSize);
  memory->Seek(ChunkSize, TSeekOrigin::soCurrent);
}

void TChunkPngImageData::WriteToStream(TStream& Stream) const { FData.SaveToStream(Stream); }

void TChunkPngTime::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  // A two-byte year and five single bytes make 7. The values are stored unchecked;
  // GetModifiedDateTime is where an impossible date is noticed.
  pngchunks::CheckSize(Stream, ChunkSize, 7);
  Year = ReadSwappedWord(Stream);
  Month = pngchunks::ReadByte(Stream);
  Day = pngchunks::ReadByte(Stream);
  Hour = pngchunks::ReadByte(Stream);
  Minute = pngchunks::ReadByte(Stream);
  Second = pngchunks::ReadByte(Stream);
}

void TChunkPngTime::WriteToStream(TStream& Stream) const {
  WriteSwappedWord(Stream, Year);
  for (uint8_t v : {Month, Day, Hour, Minute, Second}) pngchunks::WriteByte(Stream, v);
}

double TChunkPngTime::GetModifiedDateTime() const {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(Year, Month, Day, date) || !TryEncodeTime(Hour, Minute, Second, 0, time))
    throw EConvertError(u"Invalid argument to date encode");
  // The date counts whole days and the time is a fraction of a day, so their sum is the moment
  // itself.
  return date + time;
}

// The chunk has no field below the second, so fractions of a second are lost.
void TChunkPngTime::SetModifiedDateTime(double Value) {
  const TDateTimeParts parts = DecodeDateTime(Value);
  Year = static_cast<uint16_t>(parts.Year);
  Month = static_cast<uint8_t>(parts.Month);
  Day = static_cast<uint8_t>(parts.Day);
  Hour = static_cast<uint8_t>(parts.Hour);
  Minute = static_cast<uint8_t>(parts.Minute);
  Second = static_cast<uint8_t>(parts.Second);
}

void TChunkPngEmbeddedIccProfile::ReadFromStream(TStream& Stream, uint32_t) {
  ProfileName = pngchunks::ReadKeyword(Stream, pngchunks::kKeywordRoom);
  CompressionMethod = pngchunks::ReadByte(Stream);
}

void TChunkPngEmbeddedIccProfile::WriteToStream(TStream& Stream) const {
  Stream.WriteString(ProfileName);
  pngchunks::WriteByte(Stream, 0);
  pngchunks::WriteByte(Stream, CompressionMethod);
}

void TChunkPngGamma::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  pngchunks::CheckSize(Stream, ChunkSize, 4);
  Gamma = ReadSwappedCardinal(Stream);
}

void TChunkPngGamma::WriteToStream(TStream& Stream) const { WriteSwappedCardinal(Stream, Gamma); }
void TChunkPngGamma::SetGammaAsSingle(float Value) { Gamma = pngchunks::RoundToUnits(Value); }

void TChunkPngStandardColorSpaceRGB::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  pngchunks::CheckSize(Stream, ChunkSize, 1);
  RenderingIntent = pngchunks::ReadByte(Stream);
}

void TChunkPngStandardColorSpaceRGB::WriteToStream(TStream& Stream) const { pngchunks::WriteByte(Stream, RenderingIntent); }

void TChunkPngPrimaryChromaticities::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  // The chunk holds eight values of four bytes, stored like gamma in units of 1/100000.
  pngchunks::CheckSize(Stream, ChunkSize, 32);
  for (int32_t& v : Values) v = pngchunks::ReadSigned(Stream);
}

void TChunkPngPrimaryChromaticities::WriteToStream(TStream& Stream) const {
  for (int32_t v : Values) pngchunks::WriteSigned(Stream, v);
}

void TChunkPngPrimaryChromaticities::SetValueAsSingle(size_t Index, float Value) {
  // An index out of range raises std::out_of_range from at(), not an EPngError.
  Values.at(Index) = static_cast<int32_t>(pngchunks::RoundToUnits(Value));
}

void TChunkPngImageHistogram::ReadFromStream(TStream& Stream, uint32_t ChunkSize) {
  // The number of entries already present sets the least size accepted; beyond that the chunk
  // decides the count, so 512 bytes give 256 frequencies.
  if (Stream.GetSize() < ChunkSize || ChunkSize < 2 * FHistogram.size()) pngchunks::Fail(u"Chunk size too small!");
  FHistogram.resize(ChunkSize / 2);
  for (uint16_t& v : FHistogram) v = ReadSwappedWord(Stream);
}

void TChunkPngImageHistogram::WriteToStream(TStream& Stream) const {
  for (uint16_t v : FHistogram) WriteSwappedWord(Stream, v);
}

uint16_t TChunkPngImageHistogram::GetFrequency(uint32_t Index) const {
  if (Index >= FHistogram.size()) throw Exception(Format(u"Index out of bounds (%d)", {Index}));
  return FHistogram[Index];
}

// HeaderChanged is defined in this source file and not in the header, so it is instantiated here
// for the chunks that use it. Another chunk class built on TPngFormatChunk needs its own line, or
// linking fails.
template class TPngFormatChunk<TChunkPngTransparency, TCustomPngTransparency>;
template class TPngFormatChunk<TChunkPngSignificantBits, TCustomPngSignificantBits>;
template class TPngFormatChunk<TChunkPngBackgroundColor, TCustomPngBackgroundColor>;

}  // namespace vl
