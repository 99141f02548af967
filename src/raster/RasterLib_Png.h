/*
 * Keeps an image as a header plus owned chunks, and leaves the pixels compressed in the data chunk
 * list until a derived class decodes them. Optional chunks sit in pointers that are null when
 * absent, and the getters then answer with defaults instead of failing. Chunks are created with
 * the address of the graphic's own header, so a graphic is copied through Assign and not by the
 * language. The registry pairs type bytes with a factory, so a chunk can be created once its type
 * is known.
 */
#pragma once
// The PNG file structure: signature, chunk framing with CRC-32, the chunk registry and the graphic
// that holds an image as its chunks.
#include <functional>
#include <memory>
#include <vector>

#include "RasterLib_PngChunks.h"

namespace vl {

// Owns its chunks through unique pointers, so the list itself cannot be copied; AssignTo makes
// separate chunks instead.
class TChunkList : public TObject {
 public:
  void Add(std::unique_ptr<TCustomChunk> Chunk) { FChunks.push_back(std::move(Chunk)); }
  void Delete(uint32_t Index);
  int32_t IndexOf(const TCustomChunk* Chunk) const;
  void Remove(const TCustomChunk* Chunk);
  // The reference stays valid while other chunks are added, because only the pointers move. It
  // ends when this chunk is deleted or the list is cleared.
  TCustomChunk& GetChunk(int32_t Index) const;
  int32_t Count() const { return static_cast<int32_t>(FChunks.size()); }
  virtual void Clear() { FChunks.clear(); }
  // Copies every chunk into Dst, bound to the given header; an unknown chunk raises EConvertError.
  void AssignTo(TChunkList& Dst, TChunkPngImageHeader& Header) const;

 private:
  std::vector<std::unique_ptr<TCustomChunk>> FChunks;
};

// A registered chunk kind: its type bytes and how to create it for a header.
struct TPngChunkClass {
  TChunkName Name;
  std::function<std::unique_ptr<TCustomDefinedChunkWithHeader>(TChunkPngImageHeader&)> Create;
};

// T needs a static ClassChunkName and a constructor that takes a header pointer. The header is
// passed by address, so it has to outlive the chunks created for it.
template <typename T>
TPngChunkClass PngChunkClass() {
  return {T::ClassChunkName(), [](TChunkPngImageHeader& Header) { return std::make_unique<T>(&Header); }};
}

int32_t RegisterPngChunk(const TPngChunkClass& ChunkClass);
void RegisterPngChunks(const std::vector<TPngChunkClass>& ChunkClasses);
// Null when no registered kind has these type bytes.
const TPngChunkClass* FindPngChunkByChunkName(const TChunkName& ChunkName);

class TPortableNetworkGraphic : public TObject {
 public:
  TPortableNetworkGraphic() = default;
  virtual ~TPortableNetworkGraphic() = default;
  // Chunks such as the palette are built with the address of this object's FImageHeader. Copied or
  // moved pointers would leave them tied to another object's header.
  TPortableNetworkGraphic(const TPortableNetworkGraphic&) = delete;
  TPortableNetworkGraphic& operator=(const TPortableNetworkGraphic&) = delete;

  virtual void Clear();
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream) const;
  virtual void LoadFromFile(const UnicodeString& FileName);
  virtual void SaveToFile(const UnicodeString& FileName) const;
  static bool CanLoad(const UnicodeString& FileName);
  static bool CanLoad(TStream& Stream);
  // Copies header, optional chunks and both lists of another graphic.
  void Assign(const TPortableNetworkGraphic& Source);

  // An optional chunk is present exactly when its pointer is set. Ask here when a stored value
  // must be told apart from a getter's default.
  bool HasGammaInformation() const { return FGammaChunk != nullptr; }
  bool HasModifiedTimeInformation() const { return FTimeChunk != nullptr; }
  bool HasPhysicalPixelDimensionsInformation() const { return FPhysicalDimensions != nullptr; }
  void RemoveGammaInformation() { FGammaChunk.reset(); }
  void RemoveModifiedTimeInformation() { FTimeChunk.reset(); }
  void RemovePhysicalPixelDimensionsInformation() { FPhysicalDimensions.reset(); }
  TRGB24 GetPaletteEntry(int32_t Index) const;

  static uint32_t CalculateCRC(TStream& Stream);
  static uint32_t CalculateCRC(const void* Buffer, size_t Count);
  static bool CheckCRC(TStream& Stream, uint32_t CRC) { return CalculateCRC(Stream) == CRC; }

  int32_t GetWidth() const { return FImageHeader.GetWidth(); }
  void SetWidth(int32_t Value);
  int32_t GetHeight() const { return FImageHeader.GetHeight(); }
  void SetHeight(int32_t Value);
  uint8_t GetBitDepth() const { return FImageHeader.GetBitDepth(); }
  void SetBitDepth(uint8_t Value);
  uint8_t GetCompressionMethod() const { return FImageHeader.GetCompressionMethod(); }
  void SetCompressionMethod(uint8_t Value);
  TFilterMethod GetFilterMethod() const { return FImageHeader.GetFilterMethod(); }
  void SetFilterMethod(TFilterMethod Value);
  uint8_t GetCompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(uint8_t Value);
  TAvailableAdaptiveFilterMethods GetAdaptiveFilterMethods() const { return FImageHeader.GetAdaptiveFilterMethods(); }
  void SetAdaptiveFilterMethods(TAvailableAdaptiveFilterMethods Value);
  TInterlaceMethod GetInterlaceMethod() const { return FImageHeader.GetInterlaceMethod(); }
  void SetInterlaceMethod(TInterlaceMethod Value);
  uint32_t GetPaletteEntryCount() const { return FPaletteChunk ? FPaletteChunk->GetCount() : 0; }
  float GetGamma() const { return FGammaChunk ? FGammaChunk->GetGammaAsSingle() : 1.0f; }
  void SetGamma(float Value);
  double GetModifiedTime() const { return FTimeChunk ? FTimeChunk->GetModifiedDateTime() : 0; }
  void SetModifiedTime(double Value);
  // Without the chunk the pixels read as 1 by 1 with unit 0, which in PNG means an unknown unit,
  // so that only the aspect ratio counts.
  uint32_t GetPixelsPerUnitX() const { return FPhysicalDimensions ? FPhysicalDimensions->PixelsPerUnitX : 1; }
  void SetPixelsPerUnitX(uint32_t Value);
  uint32_t GetPixelsPerUnitY() const { return FPhysicalDimensions ? FPhysicalDimensions->PixelsPerUnitY : 1; }
  void SetPixelsPerUnitY(uint32_t Value);
  uint8_t GetPixelUnit() const { return FPhysicalDimensions ? FPhysicalDimensions->Unit : 0; }
  void SetPixelUnit(uint8_t Value);
  // Null when the chunk is absent. The graphic keeps ownership, so callers must not delete the
  // result.
  TChunkPngSignificantBits* GetSignificantBitsChunk() const { return FSignificantBits.get(); }
  void SetSignificantBitsChunk(const TChunkPngSignificantBits* Value);
  TChunkPngPrimaryChromaticities* GetPrimaryChromaticitiesChunk() const { return FChromaChunk.get(); }
  void SetPrimaryChromaticitiesChunk(const TChunkPngPrimaryChromaticities* Value);

  const TChunkPngImageHeader& GetImageHeader() const { return FImageHeader; }
  const TChunkList& GetDataChunkList() const { return FDataChunkList; }
  const TChunkList& GetAdditionalChunkList() const { return FAdditionalChunkList; }

 protected:
  virtual void CompressionLevelChanged();
  virtual void AdaptiveFilterMethodsChanged();
  virtual void InterlaceMethodChanged();

  // The data chunks carry consecutive pieces of one compressed stream, so several of them must be
  // joined before inflating.
  void CopyImageData(TMemoryStream& Stream) const;
  void StoreImageData(TMemoryStream& Stream);
  // Inflates the image data; data too short for the header's rows raises "Data not complete" first.
  void DecompressImageDataToStream(TMemoryStream& Stream) const;
  // Stream holds the filtered rows, each led by its filter byte, as the 32-bit graphic's Assign
  // prepares them.
  void CompressImageDataFromStream(TStream& Stream);
  void ReadImageDataChunk(TStream& Stream, uint32_t ChunkSize);
  void ReadUnknownChunk(TStream& Stream, const TChunkName& ChunkType, uint32_t ChunkSize);
  // Bytes of filtered rows the header asks for, filter bytes included.
  uint64_t ImageDataSize() const;
  // ImageDataSize; raises "Data not complete" when the compressed data cannot hold that much.
  uint64_t CheckImageDataSize() const;

  // 9 is the strongest and slowest deflate level of zlib.
  uint8_t FCompressionLevel = 9;
  // Declared ahead of the chunks, which are given its address: members are destroyed in reverse
  // order, so the header goes after them.
  TChunkPngImageHeader FImageHeader;
  std::unique_ptr<TChunkPngPalette> FPaletteChunk;
  std::unique_ptr<TChunkPngGamma> FGammaChunk;
  std::unique_ptr<TChunkPngTime> FTimeChunk;
  std::unique_ptr<TChunkPngSignificantBits> FSignificantBits;
  std::unique_ptr<TChunkPngPhysicalPixelDimensions> FPhysicalDimensions;
  std::unique_ptr<TChunkPngPrimaryChromaticities> FChromaChunk;
  std::unique_ptr<TChunkPngTransparency> FTransparencyChunk;
  std::unique_ptr<TChunkPngBackgroundColor> FBackgroundChunk;
  // Must hold image data chunks only, because DrawToBitmap32 uses static_cast to
  // TChunkPngImageData on its entry.
  TChunkList FDataChunkList;
  TChunkList FAdditionalChunkList;

 private:
  void ReadChunk(TMemoryStream& Buffer, const TChunkName& Type, uint32_t Length);
  void SaveChunkToStream(TStream& Stream, const TCustomChunk& Chunk, TMemoryStream& Buffer) const;
};

}  // namespace vl
