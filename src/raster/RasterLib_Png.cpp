/*
 * Loads, holds and saves PNG images as chunks, without decoding pixels. LoadFromStream checks the
 * signature, requires the header chunk first and sends later chunks to single-instance fields, the
 * image data list or the list of additional chunks. Chunks that depend on the header refer to
 * FImageHeader, so copies are cloned for the header of the receiving graphic. Image data stays
 * compressed; a new compression level or interlace method unpacks it and packs it again into one
 * chunk. SaveToStream writes the header, the auxiliary chunks, the image data and the end mark, in
 * that order.
 */
#include "RasterLib_Png.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "RasterLib_PngCoder.h"

namespace vl {

namespace {
namespace png {

// CanLoad compares just the first four bytes, LoadFromStream the full eight.
constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// IEND is written without data, so its CRC is constant and need not be calculated.
constexpr uint8_t kIendCrc[4] = {0xAE, 0x42, 0x60, 0x82};
// Deflate expands data at most about 1032-fold.
constexpr uint64_t kMaxInflateRatio = 1032;

[[noreturn]] void Fail(const char16_t* Message) { throw EPngError(Message); }
[[noreturn]] void NotValid() { Fail(u"Not a valid PNG file"); }

// A static inside the function is built on first use, so registration works during static
// initialisation, whatever the order of the source files.
std::vector<TPngChunkClass>& Registry() {
  static std::vector<TPngChunkClass> registry;
  return registry;
}

bool RegisterStandardChunks() {
  RegisterPngChunks({PngChunkClass<TChunkPngImageData>(), PngChunkClass<TChunkPngPalette>(),
                     PngChunkClass<TChunkPngGamma>(), PngChunkClass<TChunkPngStandardColorSpaceRGB>(),
                     PngChunkClass<TChunkPngPrimaryChromaticities>(), PngChunkClass<TChunkPngTime>(),
                     PngChunkClass<TChunkPngTransparency>(), PngChunkClass<TChunkPngEmbeddedIccProfile>(),
                     PngChunkClass<TChunkPngPhysicalPixelDimensions>(), PngChunkClass<TChunkPngText>(),
                     PngChunkClass<TChunkPngCompressedText>(), PngChunkClass<TChunkPngInternationalText>(),
                     PngChunkClass<TChunkPngImageHistogram>(), PngChunkClass<TChunkPngBackgroundColor>(),
                     PngChunkClass<TChunkPngSignificantBits>(), PngChunkClass<TChunkPngImageOffset>(),
                     PngChunkClass<TChunkPngPixelCalibrator>()});
  return true;
}

// Initialising this constant runs the registration as the program starts.
const bool kChunksRegistered = RegisterStandardChunks();

template <typename T>
bool IsType(const TChunkName& Type) {
  return Type == T::ClassChunkName();
}

template <typename T>
void ReadOptional(std::unique_ptr<T>& Field, const char16_t* TwiceMessage, TChunkPngImageHeader& Header,
                  TMemoryStream& Buffer, uint32_t Length) {
  // A second chunk of a single-instance type is an error and leaves the first one in place.
  if (Field) Fail(TwiceMessage);
  Field = std::make_unique<T>(&Header);
  Field->ReadFromStream(Buffer, Length);
}

template <typename T>
void CopyOptional(std::unique_ptr<T>& Field, const std::unique_ptr<T>& Source, TChunkPngImageHeader& Header) {
  // A chunk missing in the source is removed from the destination as well, so old values do not
  // survive a copy.
  if (!Source) {
    Field.reset();
    return;
  }
  auto copy = Source->CloneFor(Header);
  // The cast holds because the clone is made from a T. Ownership passes from the returned pointer
  // to Field.
  Field.reset(static_cast<T*>(copy.release()));
}

}  // namespace png
}  // namespace

// Chunk list and registry.

void TChunkList::Delete(uint32_t Index) {
  if (Index >= FChunks.size()) throw EPngError(u"Chunk list is empty");
  FChunks.erase(FChunks.begin() + Index);
}

int32_t TChunkList::IndexOf(const TCustomChunk* Chunk) const {
  for (size_t i = 0; i < FChunks.size(); ++i)
    if (FChunks[i].get() == Chunk) return static_cast<int32_t>(i);
  return -1;
}

// For a chunk not in the list, IndexOf gives -1, which becomes the largest unsigned index and
// makes Delete raise its error.
void TChunkList::Remove(const TCustomChunk* Chunk) { Delete(static_cast<uint32_t>(IndexOf(Chunk))); }

TCustomChunk& TChunkList::GetChunk(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EPngError(Format(u"Index out of bounds (%d)", {Index}));
  return *FChunks[static_cast<size_t>(Index)];
}

void TChunkList::AssignTo(TChunkList& Dst, TChunkPngImageHeader& Header) const {
  // The destination is emptied first, so after a failure it holds just the chunks copied up to
  // then.
  Dst.Clear();
  for (const auto& chunk : FChunks) {
    // Just chunks tied to a header can be cloned for another one; a different kind raises
    // EConvertError.
    const auto* withHeader = dynamic_cast<const TCustomDefinedChunkWithHeader*>(chunk.get());
    if (!withHeader) throw EConvertError(u"Cannot assign " + BytesToWide(chunk->GetChunkNameAsString()));
    Dst.Add(withHeader->CloneFor(Header));
  }
}

int32_t RegisterPngChunk(const TPngChunkClass& ChunkClass) {
  png::Registry().push_back(ChunkClass);
  // Returns the new number of entries, one more than the index of the added class.
  return static_cast<int32_t>(png::Registry().size());
}

void RegisterPngChunks(const std::vector<TPngChunkClass>& ChunkClasses) {
  for (const TPngChunkClass& chunkClass : ChunkClasses) RegisterPngChunk(chunkClass);
}

// The first entry with the name wins, so registering a second class under the same name has no
// effect here. The pointer leads into the registry vector, and a later registration may invalidate
// it.
const TPngChunkClass* FindPngChunkByChunkName(const TChunkName& ChunkName) {
  for (const TPngChunkClass& chunkClass : png::Registry())
    if (chunkClass.Name == ChunkName) return &chunkClass;
  return nullptr;
}

// The graphic.

void TPortableNetworkGraphic::Clear() {
  // The header object itself stays and is just reset, because chunks keep its address.
  FDataChunkList.Clear();
  FAdditionalChunkList.Clear();
  FImageHeader.ResetToDefault();
  FPaletteChunk.reset();
  FGammaChunk.reset();
  FTimeChunk.reset();
  FSignificantBits.reset();
  FPhysicalDimensions.reset();
  FChromaChunk.reset();
  FTransparencyChunk.reset();
  FBackgroundChunk.reset();
}

// zlib's table-driven CRC-32 is the one of PNG.
uint32_t TPortableNetworkGraphic::CalculateCRC(const void* Buffer, size_t Count) {
  uLong crc = crc32(0, nullptr, 0);
  const Bytef* bytes = static_cast<const Bytef*>(Buffer);
  // zlib takes the length as uInt, so large buffers are fed in pieces of up to 2^30 bytes.
  for (size_t done = 0; done < Count;) {
    const uInt n = static_cast<uInt>(std::min<size_t>(Count - done, 1u << 30));
    crc = crc32(crc, bytes + done, n);
    done += n;
  }
  return static_cast<uint32_t>(crc);
}

uint32_t TPortableNetworkGraphic::CalculateCRC(TStream& Stream) {
  // A memory stream is summed as a whole, whatever its position. LoadFromStream relies on that, as
  // the chunk reader has already moved the position.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream)) return CalculateCRC(memory->Data().data(), memory->Data().size());
  // Other streams are read from the start and left at position 0, not where they stood before.
  Stream.SetPosition(0);
  const std::string bytes = Stream.ReadAll();
  Stream.SetPosition(0);
  return CalculateCRC(bytes.data(), bytes.size());
}

bool TPortableNetworkGraphic::CanLoad(TStream& Stream) {
  if (Stream.GetSize() < 4) return false;
  uint8_t head[4] = {};
  const int64_t got = Stream.Read(head, 4);
  // Steps back by the number of bytes really read, so the caller can load from the same position
  // afterwards.
  Stream.Seek(-got, TSeekOrigin::soCurrent);
  return got == 4 && std::memcmp(head, png::kSignature, 4) == 0;
}

bool TPortableNetworkGraphic::CanLoad(const UnicodeString& FileName) {
  TFileStream stream(FileName, TFileMode::fmOpenRead);
  return CanLoad(stream);
}

void TPortableNetworkGraphic::LoadFromFile(const UnicodeString& FileName) {
  TFileStream stream(FileName, TFileMode::fmOpenRead);
  LoadFromStream(stream);
}

void TPortableNetworkGraphic::SaveToFile(const UnicodeString& FileName) const {
  TFileStream stream(FileName, TFileMode::fmCreate);
  SaveToStream(stream);
}

void TPortableNetworkGraphic::LoadFromStream(TStream& Stream) {
  // The old contents go first, so a failed load leaves the graphic empty or partly filled.
  Clear();
  if (Stream.GetSize() - Stream.GetPosition() < 8) png::NotValid();
  uint8_t signature[8];
  Stream.ReadBuffer(signature, 8);
  if (std::memcmp(signature, png::kSignature, 8) != 0) png::NotValid();
  // Lengths compare unsigned with what is left, so 2^31 and above never pass.
  const auto readLength = [&Stream](int64_t slack) {
    // slack sets aside bytes that must follow in addition to the data: 8 for the header chunk,
    // covering its type and CRC, and 4 for later chunks.
    const uint32_t length = ReadSwappedCardinal(Stream);
    const int64_t left = Stream.GetSize() - Stream.GetPosition() - slack;
    if (length >= 0x80000000u || left < 0 || length > static_cast<uint64_t>(left)) png::NotValid();
    return length;
  };
  TMemoryStream buffer;
  // Collects type and data in one buffer because the PNG CRC covers both but not the length. The
  // position is then set to 4, where the data begins.
  const auto readChunkData = [&](const TChunkName& type, uint32_t length) {
    buffer.Clear();
    buffer.WriteBuffer(type.data(), 4);
    if (auto* memory = dynamic_cast<TMemoryStream*>(&Stream)) {
      // Appends straight from the source memory, so the position has to be moved on by hand.
      buffer.Data().append(memory->Data(), static_cast<size_t>(memory->GetPosition()), length);
      memory->Seek(length, TSeekOrigin::soCurrent);
    } else {
      buffer.CopyFrom(Stream, length);
    }
    buffer.SetPosition(4);
  };
  const auto checkCrc = [&]() {
    if (ReadSwappedCardinal(Stream) != CalculateCRC(buffer)) png::Fail(u"CRC Error");
  };
  uint32_t length = readLength(8);
  TChunkName type;
  Stream.ReadBuffer(type.data(), 4);
  // A PNG must begin with its header chunk; later chunks depend on the values read from it.
  if (type != TChunkPngImageHeader::ClassChunkName()) png::NotValid();
  readChunkData(type, length);
  FImageHeader.ReadFromStream(buffer, length);
  checkCrc();
  // Ends at IEND, leaving bytes after it unread, or when the stream is used up after a complete
  // chunk.
  while (Stream.GetPosition() < Stream.GetSize()) {
    length = readLength(4);
    Stream.ReadBuffer(type.data(), 4);
    if (type == TChunkName{'I', 'E', 'N', 'D'}) {
      uint8_t crc[4];
      Stream.ReadBuffer(crc, 4);
      if (std::memcmp(crc, png::kIendCrc, 4) != 0) png::Fail(u"CRC Error");
      return;
    }
    if (type == TChunkPngImageData::ClassChunkName()) {
      // Image data goes straight into its chunk; the CRC runs over type and data there.
      ReadImageDataChunk(Stream, length);
      // ReadImageDataChunk has just appended this chunk, so it is the last in the list.
      const std::string& data =
          static_cast<const TChunkPngImageData&>(FDataChunkList.GetChunk(FDataChunkList.Count() - 1)).Data().Data();
      // Chains two sums, type and then data, which equals one CRC over both in sequence.
      const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                              reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
      if (ReadSwappedCardinal(Stream) != static_cast<uint32_t>(crc)) png::Fail(u"CRC Error");
      continue;
    }
    readChunkData(type, length);
    // A second header would change the values that chunks already read depend on.
    if (type == TChunkPngImageHeader::ClassChunkName()) png::NotValid();
    ReadChunk(buffer, type, length);
    checkCrc();
  }
}

void TPortableNetworkGraphic::ReadChunk(TMemoryStream& Buffer, const TChunkName& Type, uint32_t Length) {
  using namespace png;
  TChunkPngImageHeader& h = FImageHeader;
  // Chunk types with a field of their own are tested before the registry. They are registered too,
  // and would otherwise land in FAdditionalChunkList, escape the check for duplicates and leave
  // their fields empty.
  if (IsType<TChunkPngGamma>(Type)) return ReadOptional(FGammaChunk, u"Gamma chunk defined twice!", h, Buffer, Length);
  if (IsType<TChunkPngPrimaryChromaticities>(Type))
    return ReadOptional(FChromaChunk, u"Primary chromaticities chunk defined twice!", h, Buffer, Length);
  if (IsType<TChunkPngTime>(Type)) return ReadOptional(FTimeChunk, u"Time chunk appears twice!", h, Buffer, Length);
  if (IsType<TChunkPngSignificantBits>(Type))
    return ReadOptional(FSignificantBits, u"Several significant bits chunks found", h, Buffer, Length);
  if (IsType<TChunkPngPhysicalPixelDimensions>(Type))
    return ReadOptional(FPhysicalDimensions, u"Several physical pixel dimenson chunks found", h, Buffer, Length);
  if (IsType<TChunkPngPalette>(Type)) return ReadOptional(FPaletteChunk, u"Palette chunk defined twice!", h, Buffer, Length);
  if (IsType<TChunkPngTransparency>(Type))
    return ReadOptional(FTransparencyChunk, u"Transparency chunk defined twice!", h, Buffer, Length);
  if (IsType<TChunkPngBackgroundColor>(Type))
    return ReadOptional(FBackgroundChunk, u"Background chunk defined twice!", h, Buffer, Length);
  // Registered types without a field may occur repeatedly and keep their order.
  if (const TPngChunkClass* chunkClass = FindPngChunkByChunkName(Type)) {
    auto chunk = chunkClass->Create(h);
    chunk->ReadFromStream(Buffer, Length);
    FAdditionalChunkList.Add(std::move(chunk));
    return;
  }
  if (static_cast<uint8_t>(Type[0]) & 0x80) png::Fail(u"Unknown chunk is marked as ancillary");
  ReadUnknownChunk(Buffer, Type, Length);
}

void TPortableNetworkGraphic::SaveChunkToStream(TStream& Stream, const TCustomChunk& Chunk,
                                                TMemoryStream& Buffer) const {
  Buffer.Clear();
  // Type and data go into the buffer first, since the CRC is calculated over both.
  const TChunkName name = Chunk.GetChunkName();
  Buffer.WriteBuffer(name.data(), 4);
  Chunk.WriteToStream(Buffer);
  // The length counts the data without the four bytes of the type. GetChunkSize must therefore
  // match what WriteToStream wrote, or a reader loses its place in the stream.
  WriteSwappedCardinal(Stream, Chunk.GetChunkSize());
  Buffer.SaveToStream(Stream);
  WriteSwappedCardinal(Stream, CalculateCRC(Buffer));
}

void TPortableNetworkGraphic::SaveToStream(TStream& Stream) const {
  // Checked before the first byte is written, so an empty graphic leaves the stream untouched.
  if (FImageHeader.GetWidth() <= 0 || FImageHeader.GetHeight() <= 0)
    png::Fail(u"Image width and height must be above 0");
  Stream.WriteBuffer(png::kSignature, 8);
  TMemoryStream buffer;
  SaveChunkToStream(Stream, FImageHeader, buffer);
  // The order matters in PNG: gamma, chromaticities and significant bits come before the palette,
  // transparency and background after it, and they all precede the image data.
  const TCustomChunk* optional[] = {FPhysicalDimensions.get(), FSignificantBits.get(), FGammaChunk.get(),
                                    FChromaChunk.get(),        FPaletteChunk.get(),    FTransparencyChunk.get(),
                                    FBackgroundChunk.get()};
  for (const TCustomChunk* chunk : optional)
    if (chunk) SaveChunkToStream(Stream, *chunk, buffer);
  for (int32_t i = 0; i < FAdditionalChunkList.Count(); ++i)
    SaveChunkToStream(Stream, FAdditionalChunkList.GetChunk(i), buffer);
  for (int32_t i = 0; i < FDataChunkList.Count(); ++i) SaveChunkToStream(Stream, FDataChunkList.GetChunk(i), buffer);
  // The end chunk: length 0, type and constant CRC.
  WriteSwappedCardinal(Stream, 0);
  Stream.WriteString("IEND");
  Stream.WriteBuffer(png::kIendCrc, 4);
}

void TPortableNetworkGraphic::Assign(const TPortableNetworkGraphic& Source) {
  // Assigning to itself must stop here, because AssignTo would clear the very list it copies from.
  if (&Source == this) return;
  // The header is filled first, since the clones below are made for it.
  FImageHeader.AssignValues(Source.FImageHeader);
  png::CopyOptional(FPaletteChunk, Source.FPaletteChunk, FImageHeader);
  png::CopyOptional(FGammaChunk, Source.FGammaChunk, FImageHeader);
  png::CopyOptional(FTimeChunk, Source.FTimeChunk, FImageHeader);
  png::CopyOptional(FSignificantBits, Source.FSignificantBits, FImageHeader);
  png::CopyOptional(FPhysicalDimensions, Source.FPhysicalDimensions, FImageHeader);
  png::CopyOptional(FChromaChunk, Source.FChromaChunk, FImageHeader);
  png::CopyOptional(FTransparencyChunk, Source.FTransparencyChunk, FImageHeader);
  png::CopyOptional(FBackgroundChunk, Source.FBackgroundChunk, FImageHeader);
  Source.FDataChunkList.AssignTo(FDataChunkList, FImageHeader);
  Source.FAdditionalChunkList.AssignTo(FAdditionalChunkList, FImageHeader);
}

TRGB24 TPortableNetworkGraphic::GetPaletteEntry(int32_t Index) const {
  // Without a palette no index is valid, so the same message as for a bad index is used.
  if (!FPaletteChunk) png::Fail(Format(u"Index out of bounds (%d)", {Index}).c_str());
  return FPaletteChunk->GetPaletteEntry(static_cast<uint32_t>(Index));
}

// Properties.

void TPortableNetworkGraphic::SetWidth(int32_t) { png::Fail(u"Width may not be specified directly yet!"); }
void TPortableNetworkGraphic::SetHeight(int32_t) { png::Fail(u"Height may not be specified directly yet!"); }
void TPortableNetworkGraphic::SetBitDepth(uint8_t) { png::Fail(u"Bit depth may not be specified directly yet!"); }
void TPortableNetworkGraphic::SetCompressionMethod(uint8_t) {
  png::Fail(u"Compression Method may not be specified directly yet!");
}
void TPortableNetworkGraphic::SetFilterMethod(TFilterMethod) { png::Fail(u"Filter Method may not be specified directly yet!"); }
void TPortableNetworkGraphic::SetGamma(float) { png::Fail(u"Gamma may not be specified directly yet!"); }

void TPortableNetworkGraphic::SetCompressionLevel(uint8_t Value) {
  // Levels 1 to 9 are accepted; 0, which means no compression in zlib, is refused.
  if (Value == 0 || Value > 9) png::Fail(u"Invalid compression level");
  if (Value == FCompressionLevel) return;
  // Stored before the recompression, because CompressImageDataFromStream reads the level from this
  // field.
  FCompressionLevel = Value;
  CompressionLevelChanged();
}

void TPortableNetworkGraphic::SetAdaptiveFilterMethods(TAvailableAdaptiveFilterMethods Value) {
  if (Value == FImageHeader.GetAdaptiveFilterMethods()) return;
  FImageHeader.SetAdaptiveFilterMethods(Value);
  AdaptiveFilterMethodsChanged();
}

void TPortableNetworkGraphic::SetInterlaceMethod(TInterlaceMethod Value) {
  if (Value == FImageHeader.GetInterlaceMethod()) return;
  // Must run before the header changes: unpacking and the choice of transcoder depend on the
  // method the data has now. If the conversion fails, the header keeps the old method.
  InterlaceMethodChanged();
  FImageHeader.SetInterlaceMethod(Value);
}

void TPortableNetworkGraphic::SetModifiedTime(double Value) {
  // Without a time chunk the value is ignored; unlike the pixel dimensions below, none is created.
  if (FTimeChunk) FTimeChunk->SetModifiedDateTime(Value);
}

void TPortableNetworkGraphic::SetPixelsPerUnitX(uint32_t Value) {
  if (Value == 0) png::Fail(u"Pixel per unit may not be zero!");
  // Creates the chunk on first use; the other dimension and the unit then have the chunk's initial
  // values.
  if (!FPhysicalDimensions) FPhysicalDimensions = std::make_unique<TChunkPngPhysicalPixelDimensions>(&FImageHeader);
  FPhysicalDimensions->PixelsPerUnitX = Value;
}

void TPortableNetworkGraphic::SetPixelsPerUnitY(uint32_t Value) {
  if (Value == 0) png::Fail(u"Pixel per unit may not be zero!");
  if (!FPhysicalDimensions) FPhysicalDimensions = std::make_unique<TChunkPngPhysicalPixelDimensions>(&FImageHeader);
  FPhysicalDimensions->PixelsPerUnitY = Value;
}

void TPortableNetworkGraphic::SetPixelUnit(uint8_t Value) {
  // PNG knows two units, 0 for unspecified and 1 for the metre.
  if (Value > 1) png::Fail(u"Unspecified unit");
  if (!FPhysicalDimensions) FPhysicalDimensions = std::make_unique<TChunkPngPhysicalPixelDimensions>(&FImageHeader);
  FPhysicalDimensions->Unit = Value;
}

void TPortableNetworkGraphic::SetSignificantBitsChunk(const TChunkPngSignificantBits* Value) {
  // Null removes the chunk. Otherwise a clone is stored, so the caller keeps ownership of Value.
  if (!Value) return FSignificantBits.reset();
  FSignificantBits.reset(static_cast<TChunkPngSignificantBits*>(Value->CloneFor(FImageHeader).release()));
}

void TPortableNetworkGraphic::SetPrimaryChromaticitiesChunk(const TChunkPngPrimaryChromaticities* Value) {
  if (!Value) return FChromaChunk.reset();
  FChromaChunk.reset(static_cast<TChunkPngPrimaryChromaticities*>(Value->CloneFor(FImageHeader).release()));
}

// Image data.

void TPortableNetworkGraphic::CompressionLevelChanged() {
  // Without image data there is nothing to repack; the new level applies to the next compression.
  if (FDataChunkList.Count() == 0) return;
  TMemoryStream raw;
  DecompressImageDataToStream(raw);
  CompressImageDataFromStream(raw);
}

void TPortableNetworkGraphic::AdaptiveFilterMethodsChanged() {
  if (FDataChunkList.Count() > 0) png::Fail(u"Not yet implemented");
}

void TPortableNetworkGraphic::InterlaceMethodChanged() {
  if (FDataChunkList.Count() == 0) return;
  TMemoryStream raw;
  DecompressImageDataToStream(raw);
  // Unpacking has written into raw, so it is rewound before the transcoder reads it.
  raw.SetPosition(0);
  // The header still holds the old method, so imNone here means a change to Adam7 and imAdam7 a
  // change back.
  switch (FImageHeader.GetInterlaceMethod()) {
    case TInterlaceMethod::imNone: TPngNonInterlacedToAdam7Transcoder(raw, FImageHeader).Transcode(); break;
    case TInterlaceMethod::imAdam7: TPngAdam7ToNonInterlacedTranscoder(raw, FImageHeader).Transcode(); break;
    default: png::Fail(u"Wrong interlace method");
  }
  CompressImageDataFromStream(raw);
}

// Joins the data of the chunks in order: in PNG they form one zlib stream, and a chunk may end
// anywhere within it.
void TPortableNetworkGraphic::CopyImageData(TMemoryStream& Stream) const {
  for (int32_t i = 0; i < FDataChunkList.Count(); ++i)
    Stream.WriteString(static_cast<const TChunkPngImageData&>(FDataChunkList.GetChunk(i)).Data().Data());
}

void TPortableNetworkGraphic::StoreImageData(TMemoryStream& Stream) {
  // Replaces the old image data with a single chunk holding the bytes from the stream's position
  // to its end. If nothing is left there, the list stays empty.
  FDataChunkList.Clear();
  if (Stream.GetPosition() >= Stream.GetSize()) return;
  auto chunk = std::make_unique<TChunkPngImageData>(&FImageHeader);
  chunk->Data().CopyFrom(Stream, Stream.GetSize() - Stream.GetPosition());
  FDataChunkList.Add(std::move(chunk));
}

// Size in bytes of the unpacked image data, or 0 when a dimension is not positive or the colour
// type is unknown. The 64-bit arithmetic keeps large dimensions from overflowing.
uint64_t TPortableNetworkGraphic::ImageDataSize() const {
  const uint64_t width = static_cast<uint32_t>(std::max(FImageHeader.GetWidth(), 0));
  const uint64_t height = static_cast<uint32_t>(std::max(FImageHeader.GetHeight(), 0));
  // Channels by colour type; 1 and 5 do not exist in PNG and give 0.
  static constexpr uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const uint8_t type = FImageHeader.GetColorType();
  const uint64_t bitsPerPixel = uint64_t{FImageHeader.GetBitDepth()} * (type < 7 ? kChannels[type] : 0);
  // Rows are padded to whole bytes: 5 columns of 1 bit take (5 + 7) / 8 = 1 byte.
  const auto rowBytes = [&](uint64_t columns) { return (bitsPerPixel * columns + 7) / 8; };
  if (width == 0 || height == 0 || bitsPerPixel == 0) return 0;
  // PNG puts one filter byte before each row, hence the + 1. Ten columns of 8-bit RGB take 31
  // bytes, and four such rows 124.
  if (FImageHeader.GetInterlaceMethod() == TInterlaceMethod::imNone) return height * (rowBytes(width) + 1);
  uint64_t size = 0;
  for (const TAdam7Pass& pass : Adam7Passes) {
    const uint64_t columns = static_cast<uint32_t>(Adam7PassWidth(pass, FImageHeader.GetWidth()));
    // A pass without columns or rows has no filter bytes either. The test on height also keeps the
    // unsigned subtraction below from wrapping.
    if (columns == 0 || height <= static_cast<uint64_t>(pass.FirstRow)) continue;
    // Rounds up: a height of 10 with FirstRow 4 and RowStep 8 gives (10 - 4 + 7) / 8 = 1, which is
    // row 4.
    const uint64_t rows = (height - pass.FirstRow + pass.RowStep - 1) / pass.RowStep;
    size += rows * (rowBytes(columns) + 1);
  }
  return size;
}

uint64_t TPortableNetworkGraphic::CheckImageDataSize() const {
  uint64_t compressed = 0;
  for (int32_t i = 0; i < FDataChunkList.Count(); ++i) compressed += FDataChunkList.GetChunk(i).GetChunkSize();
  const uint64_t needed = ImageDataSize();
  // Refuses dimensions that the compressed data could not possibly fill, before memory is reserved
  // for them. Ten compressed bytes allow at most 10 * 1032 + 1024 = 11344 bytes.
  if (needed > compressed * png::kMaxInflateRatio + 1024) png::Fail(u"Data not complete");
  return needed;
}

void TPortableNetworkGraphic::DecompressImageDataToStream(TMemoryStream& Stream) const {
  if (FImageHeader.GetCompressionMethod() != 0) png::Fail(u"Compression method not supported!");
  const uint64_t needed = CheckImageDataSize();
  Stream.Data().reserve(Stream.Data().size() + static_cast<size_t>(needed));
  // A single chunk is unpacked in place; several must be joined first, which costs a copy.
  if (FDataChunkList.Count() == 1) {
    const std::string& data = static_cast<const TChunkPngImageData&>(FDataChunkList.GetChunk(0)).Data().Data();
    return ZDecompress(data.data(), data.size(), Stream, static_cast<size_t>(needed));
  }
  TMemoryStream compressed;
  CopyImageData(compressed);
  ZDecompress(compressed, Stream, static_cast<size_t>(needed));
}

void TPortableNetworkGraphic::CompressImageDataFromStream(TStream& Stream) {
  FImageHeader.SetCompressionMethod(0);
  auto* memory = dynamic_cast<TMemoryStream*>(&Stream);
  // Just memory streams can be compressed. The old image data is still untouched at this point.
  if (!memory) png::Fail(u"Not yet implemented");
  TMemoryStream compressed;
  ZCompress(*memory, compressed, FCompressionLevel);
  // StoreImageData takes the bytes from the current position on, so without the rewind it would
  // store nothing.
  compressed.SetPosition(0);
  StoreImageData(compressed);
}

void TPortableNetworkGraphic::ReadImageDataChunk(TStream& Stream, uint32_t ChunkSize) {
  auto chunk = std::make_unique<TChunkPngImageData>(&FImageHeader);
  chunk->ReadFromStream(Stream, ChunkSize);
  // The chunk joins the list after a successful read, so one that failed leaves no trace there.
  FDataChunkList.Add(std::move(chunk));
}

void TPortableNetworkGraphic::ReadUnknownChunk(TStream& Stream, const TChunkName& ChunkType, uint32_t ChunkSize) {
  // Keeps the type name and raw data of a chunk that has no class, so SaveToStream can write it
  // out again with the additional chunks.
  auto chunk = std::make_unique<TChunkPngUnknown>(ChunkType);
  chunk->ReadFromStream(Stream, ChunkSize);
  FAdditionalChunkList.Add(std::move(chunk));
}

}  // namespace vl
