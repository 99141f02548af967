/*
 * Models the pieces of a PNG file as objects that read and write their own data and report its
 * size, together with the byte-order and zlib helpers this takes. One header object holds
 * dimensions, bit depth and colour type; the other known kinds keep a non-owning pointer to it,
 * and unknown kinds keep a name and raw bytes. Where the layout depends on the colour type, a
 * chunk holds a format object picked from the header. SetColorType only stores its value and tells
 * no chunk, so HeaderChanged is the separate call by which chunks learn of it. CloneFor copies a
 * chunk and binds the copy to another header, which must outlive it.
 */
#pragma once
// The chunk kinds of PNG files, big-endian stream helpers and the zlib wrappers of the PNG units.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KV_Classes.h"
#include "KV_Set.h"
#include "KV_SysUtils.h"

namespace vl {

// Catching this alone does not cover everything raised here: format AssignTo raises EConvertError,
// and the chromaticity getter can throw std::out_of_range.
class EPngError : public Exception {
 public:
  using Exception::Exception;
};

// One byte wide, like the filter method field in the header chunk. This is the method for the
// whole image; the filter used for a row is chosen separately.
enum class TFilterMethod : uint8_t { fmAdaptiveFilter = 0 };
// These are set members, not the filter bytes in front of the rows. PNG numbers the row filters
// from 0 for none, so each value here is one lower: Paeth is 3 here and 4 in a row. Convert before
// comparing the two.
enum class TAvailableAdaptiveFilterMethod { aafmSub = 0, aafmUp = 1, aafmAverage = 2, aafmPaeth = 3 };
using TAvailableAdaptiveFilterMethods = TSet<TAvailableAdaptiveFilterMethod>;
// The values are those of the interlace byte in the header chunk. Adam7 stores the image as seven
// reduced passes, so its rows are not simply the full-width rows from top to bottom.
enum class TInterlaceMethod : uint8_t { imNone = 0, imAdam7 = 1 };
using TChunkName = std::array<char, 4>;

uint16_t Swap16(uint16_t Value);
uint32_t Swap32(uint32_t Value);
uint16_t ReadSwappedWord(TStream& Stream);
// PNG stores its integers with the high byte first. The length bytes 00 00 00 0D, for example,
// mean 13, where a plain little-endian load would give 0x0D000000.
uint32_t ReadSwappedCardinal(TStream& Stream);
void WriteSwappedWord(TStream& Stream, uint16_t Value);
void WriteSwappedCardinal(TStream& Stream, uint32_t Value);

// zlib format through one 32 KiB block; failures raise EPngError.
void ZCompress(const void* Data, size_t Size, TStream& Output, int Level);
void ZCompress(const TMemoryStream& Data, TStream& Output, int Level);
// Stops once Limit bytes are out (0: no limit); corrupt or truncated data raises "Error during decompression".
void ZDecompress(const void* Data, size_t Size, TStream& Output, size_t Limit = 0);
void ZDecompress(const TMemoryStream& Data, TStream& Output, size_t Limit = 0);

// Inflates zlib data as it is read, so rows need no buffer of the whole image; corrupt or truncated
// data raises "Error during decompression" once a read reaches it. No more than Limit bytes are
// inflated (0: no limit). Only reading is supported.
class TZDecompressionStream : public TStream {
 public:
  // Limit is 64 bits wide whatever the platform, unlike the size_t limit of ZDecompress, so a
  // large image's byte count is not cut in a 32-bit build.
  TZDecompressionStream(const void* Data, size_t Size, uint64_t Limit = 0);
  // Has to be defined where TState is complete, because unique_ptr cannot delete an incomplete
  // type. Defaulting it here would break units that include this header.
  ~TZDecompressionStream() override;
  // The inflating state belongs to one stream and advances with each read, so the stream is
  // neither copied nor assigned.
  TZDecompressionStream(const TZDecompressionStream&) = delete;
  TZDecompressionStream& operator=(const TZDecompressionStream&) = delete;
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t Size) override;

 private:
  void Refill();
  // Only declared here, which keeps the zlib types out of units that include this header.
  struct TState;
  std::unique_ptr<TState> FState;
};

class TCustomChunk : public TObject {
 public:
  // Chunks are handed around as base pointers, as CloneFor does, so deletion through the base must
  // reach the derived members.
  virtual ~TCustomChunk() = default;
  virtual std::string GetChunkNameAsString() const = 0;
  virtual TChunkName GetChunkName() const = 0;
  // Counts the data bytes only. The length field, the four-byte name and the checksum that PNG
  // puts around each chunk are not part of it, which is why the header chunk reports 13.
  virtual uint32_t GetChunkSize() const = 0;
  // ChunkSize is the length of the data as stated in the file. Kinds of variable length need it,
  // since nothing in the data itself marks where a last text or table ends.
  virtual void ReadFromStream(TStream& Stream, uint32_t ChunkSize) = 0;
  virtual void WriteToStream(TStream& Stream) const = 0;
};

class TCustomDefinedChunk : public TCustomChunk {
 public:
  std::string GetChunkNameAsString() const override;
  TChunkName GetChunkName() const override { return GetClassChunkName(); }
  // The per-object view of the static ClassChunkName that concrete kinds provide. The static one
  // gives the name without an object, this one through a base pointer.
  virtual TChunkName GetClassChunkName() const = 0;
};

// Derives from the plain defined chunk and not from the header-bound one, since it is itself the
// header that the others point to.
class TChunkPngImageHeader : public TCustomDefinedChunk {
 public:
  // The virtual call resolves to this class's ResetToDefault even while a derived object is being
  // built, so an override does not run here.
  TChunkPngImageHeader() { ResetToDefault(); }
  static TChunkName ClassChunkName() { return {'I', 'H', 'D', 'R'}; }
  TChunkName GetClassChunkName() const override { return ClassChunkName(); }
  // Two four-byte dimensions and five single bytes: bit depth, colour type, compression, filter
  // and interlace method.
  uint32_t GetChunkSize() const override { return 13; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  virtual void ResetToDefault();
  void AssignValues(const TChunkPngImageHeader& Source);

  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t Value) { FWidth = Value; }
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t Value) { FHeight = Value; }
  uint8_t GetBitDepth() const { return FBitDepth; }
  void SetBitDepth(uint8_t Value) { FBitDepth = Value; }
  uint8_t GetColorType() const { return FColorType; }
  // Only stores the value. Chunks that chose their format from the old colour type keep it until
  // they are told through HeaderChanged.
  void SetColorType(uint8_t Value) { FColorType = Value; }
  uint8_t GetCompressionMethod() const { return FCompressionMethod; }
  void SetCompressionMethod(uint8_t Value);
  TFilterMethod GetFilterMethod() const { return FFilterMethod; }
  void SetFilterMethod(TFilterMethod Value);
  TInterlaceMethod GetInterlaceMethod() const { return FInterlaceMethod; }
  void SetInterlaceMethod(TInterlaceMethod Value) { FInterlaceMethod = Value; }
  // Returns the set by value, so changing the result leaves the header as it was. To drop one
  // filter, take the set, change it and pass it to SetAdaptiveFilterMethods.
  TAvailableAdaptiveFilterMethods GetAdaptiveFilterMethods() const { return FAdaptiveFilterMethods; }
  void SetAdaptiveFilterMethods(TAvailableAdaptiveFilterMethods Value) { FAdaptiveFilterMethods = Value; }
  // Data bytes per row without the filter byte, and the filters' bytes per pixel.
  uint32_t BytesPerRow() const;
  // PNG filters work on bytes, not pixels. For pixels packed below 8 bits the standard sets the
  // distance to the left neighbour to one byte; for 8-bit RGB it is three.
  uint32_t PixelByteSize() const;
  // True for indexed colour only. A truecolour image may also carry a palette chunk as a
  // suggestion, and that does not count here.
  bool HasPalette() const { return FColorType == 3; }

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  // Together with colour type 2 this describes 8-bit RGB. ResetToDefault runs after these
  // initialisers, so whatever it assigns replaces them.
  uint8_t FBitDepth = 8;
  uint8_t FColorType = 2;
  uint8_t FCompressionMethod = 0;
  TFilterMethod FFilterMethod = TFilterMethod::fmAdaptiveFilter;
  TInterlaceMethod FInterlaceMethod = TInterlaceMethod::imNone;
  // A choice for encoding that is not one of the 13 header bytes, so it does not travel with the
  // file. Initially all four filters are allowed.
  TAvailableAdaptiveFilterMethods FAdaptiveFilterMethods{
      TAvailableAdaptiveFilterMethod::aafmSub, TAvailableAdaptiveFilterMethod::aafmUp,
      TAvailableAdaptiveFilterMethod::aafmAverage, TAvailableAdaptiveFilterMethod::aafmPaeth};
};

class TCustomDefinedChunkWithHeader : public TCustomDefinedChunk {
 public:
  // Header must not be null: GetHeader dereferences it without a check, and so do the format
  // chunks while they are being constructed.
  explicit TCustomDefinedChunkWithHeader(TChunkPngImageHeader* Header);
  TChunkPngImageHeader& GetHeader() const { return *FHeader; }
  // Does nothing by default. Kinds whose data depends on the header override it, and no header
  // setter defined inline here calls it.
  virtual void HeaderChanged() {}
  // A copy of this chunk with its values, bound to the given header.
  virtual std::unique_ptr<TCustomDefinedChunkWithHeader> CloneFor(TChunkPngImageHeader& Header) const = 0;

 protected:
  // Not owned: the destructor leaves it alone, so the header has to outlive each chunk bound to
  // it.
  TChunkPngImageHeader* FHeader;
};

// The copy of a kind whose fields copy as they stand.
template <typename Derived, typename Base = TCustomDefinedChunkWithHeader>
class TPngChunkKind : public Base {
 public:
  using Base::Base;
  std::unique_ptr<TCustomDefinedChunkWithHeader> CloneFor(TChunkPngImageHeader& Header) const override {
    // The cast makes the copy constructor of the concrete kind run, so all its fields come along.
    // It is valid only if Derived names the class that inherits from this template; a class
    // derived further would be cut down to Derived unless it overrides CloneFor.
    auto copy = std::make_unique<Derived>(static_cast<const Derived&>(*this));
    // The copy constructor took over the source's header pointer, so it is replaced before the
    // copy is handed out. HeaderChanged is not called: a format chunk cloned for a header of
    // another colour type still has the source's layout.
    copy->FHeader = &Header;
    return copy;
  }
  TChunkName GetClassChunkName() const override { return Derived::ClassChunkName(); }
};

// Keeps the data of a kind as raw bytes under its original name. It is not tied to a header, so it
// has no CloneFor and hears nothing of header changes.
class TChunkPngUnknown : public TCustomChunk {
 public:
  explicit TChunkPngUnknown(const TChunkName& ChunkName) : FChunkName(ChunkName) {}
  std::string GetChunkNameAsString() const override { return {FChunkName.begin(), FChunkName.end()}; }
  TChunkName GetChunkName() const override { return FChunkName; }
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(FDataStream.Data().size()); }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  uint8_t GetData(int32_t Index) const;
  void SetData(int32_t Index, uint8_t Value);
  // Gives writable access to the stored bytes. GetChunkSize reads the length from the same stream,
  // so bytes added here count at once.
  TMemoryStream& DataStream() { return FDataStream; }

 private:
  TChunkName FChunkName;
  TMemoryStream FDataStream;
};

class TCustomChunkPngText : public TCustomDefinedChunkWithHeader {
 public:
  using TCustomDefinedChunkWithHeader::TCustomDefinedChunkWithHeader;
  const std::string& GetKeyword() const { return FKeyword; }
  void SetKeyword(const std::string& Value);
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);

 protected:
  // Empty hooks for derived classes. FKeyword and FText are protected, so a derived class can also
  // assign them directly and bypass the setters.
  virtual void KeywordChanged() {}
  virtual void TextChanged() {}
  std::string FKeyword;
  std::string FText;
};

// Three single bytes in the order of a palette entry in the file, with no padding between them.
struct TRGB24 {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
};
using TPalette24 = std::vector<TRGB24>;

class TChunkPngPalette : public TPngChunkKind<TChunkPngPalette> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'P', 'L', 'T', 'E'}; }
  // Each entry takes three bytes, so a full palette of 256 colours gives 768.
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(3 * FPaletteEntries.size()); }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  uint32_t GetCount() const { return static_cast<uint32_t>(FPaletteEntries.size()); }
  void SetCount(uint32_t Value);
  TRGB24 GetPaletteEntry(uint32_t Index) const;
  void SetPaletteEntry(uint32_t Index, const TRGB24& Value);

 protected:
  virtual void PaletteEntriesChanged() {}

 private:
  TPalette24 FPaletteEntries;
};

// Formats of the chunks whose layout follows the colour type.
class TCustomPngFormat : public TObject {
 public:
  virtual ~TCustomPngFormat() = default;
  virtual uint32_t GetChunkSize() const = 0;
  // No length is passed, unlike the chunk's own ReadFromStream. That suffices for fixed layouts,
  // but the palette alpha table varies in length and its count cannot come from the arguments.
  virtual void ReadFromStream(TStream& Stream) = 0;
  virtual void WriteToStream(TStream& Stream) const = 0;
  virtual std::unique_ptr<TCustomPngFormat> Clone() const = 0;
  // Copies the values into Dst; raises EConvertError for a pair that does not copy.
  virtual void AssignTo(TCustomPngFormat& Dst) const = 0;
};

template <typename Derived, typename Base>
class TPngFormatKind : public Base {
 public:
  using Base::Base;
  std::unique_ptr<TCustomPngFormat> Clone() const override {
    // Copies through the concrete type, so a format held by a base pointer keeps its layout and
    // values.
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

class TCustomPngTransparency : public TCustomPngFormat {};
class TPngTransparencyFormat0 : public TPngFormatKind<TPngTransparencyFormat0, TCustomPngTransparency> {
 public:
  uint32_t GetChunkSize() const override { return 2; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint16_t GraySampleValue = 0;
};
// PNG stores the samples as red, green, blue, but the fields are declared red, blue, green.
// Address them by name; copying the object as a block would swap two channels. Samples are 16 bits
// wide whatever the image's bit depth.
class TPngTransparencyFormat2 : public TPngFormatKind<TPngTransparencyFormat2, TCustomPngTransparency> {
 public:
  uint32_t GetChunkSize() const override { return 6; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint16_t RedSampleValue = 0;
  uint16_t BlueSampleValue = 0;
  uint16_t GreenSampleValue = 0;
};
// One alpha byte per palette index. PNG lets the table be shorter than the palette and treats the
// entries left out as opaque, so GetCount need not match the palette's count.
class TPngTransparencyFormat3 : public TPngFormatKind<TPngTransparencyFormat3, TCustomPngTransparency> {
 public:
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(Transparency.size()); }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint32_t GetCount() const { return static_cast<uint32_t>(Transparency.size()); }
  uint8_t GetTransparency(uint32_t Index) const;
  std::vector<uint8_t> Transparency;
};

class TCustomPngSignificantBits : public TCustomPngFormat {};
class TPngSignificantBitsFormat0 : public TPngFormatKind<TPngSignificantBitsFormat0, TCustomPngSignificantBits> {
 public:
  // Starting from the bit depth declares each bit of a sample significant. The other
  // significant-bits formats do the same for each of their channels.
  explicit TPngSignificantBitsFormat0(uint8_t BitDepth = 8) : GrayBits(BitDepth) {}
  uint32_t GetChunkSize() const override { return 1; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint8_t GrayBits;
};
// PNG uses the same three bytes for truecolour and indexed images. For indexed ones they describe
// the palette's 8-bit samples, not the width of the index.
class TPngSignificantBitsFormat23 : public TPngFormatKind<TPngSignificantBitsFormat23, TCustomPngSignificantBits> {
 public:
  explicit TPngSignificantBitsFormat23(uint8_t BitDepth = 8) : RedBits(BitDepth), BlueBits(BitDepth), GreenBits(BitDepth) {}
  uint32_t GetChunkSize() const override { return 3; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint8_t RedBits, BlueBits, GreenBits;
};
class TPngSignificantBitsFormat4 : public TPngFormatKind<TPngSignificantBitsFormat4, TCustomPngSignificantBits> {
 public:
  explicit TPngSignificantBitsFormat4(uint8_t BitDepth = 8) : GrayBits(BitDepth), AlphaBits(BitDepth) {}
  uint32_t GetChunkSize() const override { return 2; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint8_t GrayBits, AlphaBits;
};
class TPngSignificantBitsFormat6 : public TPngFormatKind<TPngSignificantBitsFormat6, TCustomPngSignificantBits> {
 public:
  explicit TPngSignificantBitsFormat6(uint8_t BitDepth = 8)
      : RedBits(BitDepth), BlueBits(BitDepth), GreenBits(BitDepth), AlphaBits(BitDepth) {}
  uint32_t GetChunkSize() const override { return 4; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint8_t RedBits, BlueBits, GreenBits, AlphaBits;
};

class TCustomPngBackgroundColor : public TCustomPngFormat {};
// One 16-bit gray sample, the layout PNG gives to gray images with and without alpha; the
// background itself has no alpha.
class TPngBackgroundColorFormat04 : public TPngFormatKind<TPngBackgroundColorFormat04, TCustomPngBackgroundColor> {
 public:
  uint32_t GetChunkSize() const override { return 2; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint16_t GraySampleValue = 0;
};
// As in the RGB transparency format, green is declared after blue although PNG stores it before.
class TPngBackgroundColorFormat26 : public TPngFormatKind<TPngBackgroundColorFormat26, TCustomPngBackgroundColor> {
 public:
  uint32_t GetChunkSize() const override { return 6; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint16_t RedSampleValue = 0;
  uint16_t BlueSampleValue = 0;
  uint16_t GreenSampleValue = 0;
};
// The background is an index into the palette, so its colour changes when that palette entry does.
class TPngBackgroundColorFormat3 : public TPngFormatKind<TPngBackgroundColorFormat3, TCustomPngBackgroundColor> {
 public:
  uint32_t GetChunkSize() const override { return 1; }
  void ReadFromStream(TStream& Stream) override;
  void WriteToStream(TStream& Stream) const override;
  void AssignTo(TCustomPngFormat& Dst) const override;
  uint8_t PaletteIndex = 0;
};

// A chunk that holds one format object chosen by the header's colour type.
template <typename Derived, typename Format>
class TPngFormatChunk : public TPngChunkKind<Derived> {
 public:
  explicit TPngFormatChunk(TChunkPngImageHeader* Header) : TPngChunkKind<Derived>(Header) {
    // NewFormat is a static function named through Derived because a virtual call from this
    // constructor could not reach the derived class. It needs the header at once, so a null
    // pointer fails here.
    FFormat = Derived::NewFormat(*Header);
  }
  TPngFormatChunk(const TPngFormatChunk& Source) : TPngChunkKind<Derived>(Source) {
    // A unique_ptr cannot be copied, so the format is cloned and both chunks own separate values.
    // Clone returns the common base; casting back is valid because the clone has the same concrete
    // type as the source's format. A null format stays null.
    if (Source.FFormat) FFormat.reset(static_cast<Format*>(Source.FFormat->Clone().release()));
  }
  // Without a format object there is nothing to store, so the size is 0 rather than a null
  // dereference.
  uint32_t GetChunkSize() const override { return FFormat ? FFormat->GetChunkSize() : 0; }
  void HeaderChanged() override;
  // The chunk stays the owner and the result may be null. Do not keep the pointer across anything
  // that replaces the format, or it will dangle.
  Format* GetFormat() const { return FFormat.get(); }

 protected:
  std::unique_ptr<Format> FFormat;
};

class TChunkPngTransparency : public TPngFormatChunk<TChunkPngTransparency, TCustomPngTransparency> {
 public:
  using TPngFormatChunk::TPngFormatChunk;
  static TChunkName ClassChunkName() { return {'t', 'R', 'N', 'S'}; }
  // PNG defines this chunk for colour types 0, 2 and 3: two bytes, six bytes, or a table. Types 4
  // and 6 already carry alpha in their pixels.
  static std::unique_ptr<TCustomPngTransparency> NewFormat(const TChunkPngImageHeader& Header);
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  TCustomPngTransparency* GetTransparency() const { return GetFormat(); }
};

class TChunkPngSignificantBits : public TPngFormatChunk<TChunkPngSignificantBits, TCustomPngSignificantBits> {
 public:
  using TPngFormatChunk::TPngFormatChunk;
  static TChunkName ClassChunkName() { return {'s', 'B', 'I', 'T'}; }
  static std::unique_ptr<TCustomPngSignificantBits> NewFormat(const TChunkPngImageHeader& Header);
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  TCustomPngSignificantBits* GetSignificantBits() const { return GetFormat(); }
};

class TChunkPngBackgroundColor : public TPngFormatChunk<TChunkPngBackgroundColor, TCustomPngBackgroundColor> {
 public:
  using TPngFormatChunk::TPngFormatChunk;
  static TChunkName ClassChunkName() { return {'b', 'K', 'G', 'D'}; }
  static std::unique_ptr<TCustomPngBackgroundColor> NewFormat(const TChunkPngImageHeader& Header);
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  TCustomPngBackgroundColor* GetBackground() const { return GetFormat(); }
};

// Stops including units from instantiating the template themselves, which is why HeaderChanged can
// go without a body here. Some unit must instantiate each of the three explicitly or linking
// fails, and a new format chunk needs its own pair of declarations.
extern template class TPngFormatChunk<TChunkPngTransparency, TCustomPngTransparency>;
extern template class TPngFormatChunk<TChunkPngSignificantBits, TCustomPngSignificantBits>;
extern template class TPngFormatChunk<TChunkPngBackgroundColor, TCustomPngBackgroundColor>;

class TChunkPngPhysicalPixelDimensions : public TPngChunkKind<TChunkPngPhysicalPixelDimensions> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'p', 'H', 'Y', 's'}; }
  uint32_t GetChunkSize() const override { return 9; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  // With unit 0 the two values give only the pixel's aspect ratio, so 1 and 1 mean square pixels.
  // Unit 1 means pixels per metre: 2835 is about 72 dots per inch.
  uint32_t PixelsPerUnitX = 1;
  uint32_t PixelsPerUnitY = 1;
  uint8_t Unit = 0;
};

class TChunkPngImageOffset : public TPngChunkKind<TChunkPngImageOffset> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'o', 'F', 'F', 's'}; }
  uint32_t GetChunkSize() const override { return 9; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  // Signed, since an image may lie left of or above the origin. PNG's unit 0 counts in pixels and
  // unit 1 in micrometres.
  int32_t ImagePositionX = 0;
  int32_t ImagePositionY = 0;
  uint8_t UnitSpecifier = 0;
};

// Kept as its raw data and written back unchanged; the fields are read from that data.
class TChunkPngPixelCalibrator : public TPngChunkKind<TChunkPngPixelCalibrator> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'p', 'C', 'A', 'L'}; }
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(FRawData.size()); }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  // Assigning to this or the other public fields changes neither the size nor the output, as both
  // rest on FRawData.
  std::string CalibratorName;
  int32_t OriginalZeroMin = 0;
  int32_t OriginalZeroMax = 0;
  uint8_t EquationType = 0;
  uint8_t NumberOfParams = 0;
  std::string UnitName;

 private:
  // A string used as a byte buffer: the data contains zero bytes as separators, so handle it by
  // size and not as a C string.
  std::string FRawData;
};

class TChunkPngText : public TPngChunkKind<TChunkPngText, TCustomChunkPngText> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'t', 'E', 'X', 't'}; }
  // The extra byte is the zero between keyword and text; the text has no terminator. A keyword of
  // 5 and a text of 3 characters give 9.
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(FKeyword.size() + FText.size() + 1); }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
};

class TChunkPngCompressedText : public TPngChunkKind<TChunkPngCompressedText, TCustomChunkPngText> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'z', 'T', 'X', 't'}; }
  // The file holds the text compressed, so the length of FText does not give the size as it does
  // for plain text.
  uint32_t GetChunkSize() const override;
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  uint8_t CompressionMethod = 0;
};

class TChunkPngInternationalText : public TPngChunkKind<TChunkPngInternationalText, TCustomChunkPngText> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'i', 'T', 'X', 't'}; }
  uint32_t GetChunkSize() const override { return 0; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  uint8_t CompressionMethod = 0;
  // In PNG, 1 marks the text as compressed and 0 as plain; the method counts only when it is 1.
  // The file stores this flag before the method, the reverse of the order declared here.
  uint8_t CompressionFlag = 0;
  std::string LanguageString;
  std::string TranslatedKeyword;
};

class TChunkPngImageData : public TPngChunkKind<TChunkPngImageData> {
 public:
  using TPngChunkKind::TPngChunkKind;
  // Copies just the bytes into a new stream, so the copy does not take over the source's read
  // position.
  TChunkPngImageData(const TChunkPngImageData& Source) : TPngChunkKind(Source) { FData.Data() = Source.FData.Data(); }
  static TChunkName ClassChunkName() { return {'I', 'D', 'A', 'T'}; }
  // The cast keeps 32 bits and PNG caps a chunk at 2147483647 bytes, so longer data has to be
  // spread over several chunks. Their joined contents form one zlib stream, and a split may fall
  // anywhere in it.
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(FData.Data().size()); }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  TMemoryStream& Data() { return FData; }
  const TMemoryStream& Data() const { return FData; }

 private:
  TMemoryStream FData;
};

class TChunkPngTime : public TPngChunkKind<TChunkPngTime> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'t', 'I', 'M', 'E'}; }
  uint32_t GetChunkSize() const override { return 7; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  // Days since 30 December 1899 plus the time of day, without fractions of seconds.
  double GetModifiedDateTime() const;
  // The whole part counts days and the fraction is the time of day: 2.25 is 1 January 1900, 06:00.
  void SetModifiedDateTime(double Value);
  // The zero defaults are no valid date, as month and day start at 1. Set or read a time before
  // using the fields.
  uint16_t Year = 0;
  uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

class TChunkPngEmbeddedIccProfile : public TPngChunkKind<TChunkPngEmbeddedIccProfile> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'i', 'C', 'C', 'P'}; }
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(ProfileName.size() + 2); }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  std::string ProfileName;
  uint8_t CompressionMethod = 0;
};

class TChunkPngGamma : public TPngChunkKind<TChunkPngGamma> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'g', 'A', 'M', 'A'}; }
  uint32_t GetChunkSize() const override { return 4; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  // The file holds gamma times 100000 as an integer, so 45455 gives 0.45455. A Gamma of 0, the
  // default, is no usable exponent.
  float GetGammaAsSingle() const { return static_cast<float>(Gamma * 0.00001); }
  void SetGammaAsSingle(float Value);
  uint32_t Gamma = 0;
};

class TChunkPngStandardColorSpaceRGB : public TPngChunkKind<TChunkPngStandardColorSpaceRGB> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'s', 'R', 'G', 'B'}; }
  uint32_t GetChunkSize() const override { return 1; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  // PNG's values are 0 perceptual, 1 relative colorimetric, 2 saturation and 3 absolute
  // colorimetric.
  uint8_t RenderingIntent = 0;
};

class TChunkPngPrimaryChromaticities : public TPngChunkKind<TChunkPngPrimaryChromaticities> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'c', 'H', 'R', 'M'}; }
  uint32_t GetChunkSize() const override { return 32; }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  // White x, y, red x, y, green x, y, blue x, y, each times 100000.
  std::array<int32_t, 8> Values{};
  // at() throws std::out_of_range for an index above 7. Index 2 is red x, for instance, and a
  // stored 64000 comes out as 0.64.
  float GetValueAsSingle(size_t Index) const { return static_cast<float>(Values.at(Index) * 0.00001); }
  void SetValueAsSingle(size_t Index, float Value);
};

class TChunkPngImageHistogram : public TPngChunkKind<TChunkPngImageHistogram> {
 public:
  using TPngChunkKind::TPngChunkKind;
  static TChunkName ClassChunkName() { return {'h', 'I', 'S', 'T'}; }
  // Two bytes per frequency. PNG wants one for each palette entry, so 256 colours take 512 bytes.
  uint32_t GetChunkSize() const override { return static_cast<uint32_t>(2 * FHistogram.size()); }
  void ReadFromStream(TStream& Stream, uint32_t ChunkSize) override;
  void WriteToStream(TStream& Stream) const override;
  uint32_t GetCount() const { return static_cast<uint32_t>(FHistogram.size()); }
  uint16_t GetFrequency(uint32_t Index) const;

 private:
  std::vector<uint16_t> FHistogram;
};

}  // namespace vl
