#pragma once
// Raster file formats found by file-name extension, loading and saving through the 32-bit bitmap of
// the raster library; the Windows bitmap is the one registered format.
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "KV_Classes.h"
#include "KV_Set.h"

namespace vl {

class TBitmap32;

enum class TRasterFormatOption {
  roLoadStream, roLoadFile, roSaveStream, roSaveFile, roHasThumb, roMultiPage, roHasAlpha, roToMetafile,
  roFlexSize, roLossy, roExif, roIptc, roComment, roXMPMetaData, roNoListing
};
using TRasterFormatOptions = TSet<TRasterFormatOption>;

enum class TRasterImageFormat {
  rifUnknown, rifBitmap, rifEMF, rifJPEG, rifJPEG2000, rifTIFF, rifGIF, rifPNG, rifICO, rifSVG, rifPhotoshop
};

enum class TRasterImageOrientation {
  rioNotSpecified, rioFlipHorz, rioFlipVert, rioRotate90CCW, rioRotate180, rioRotate270CCW, rioTranspose, rioTransverse
};

class ERasterFormatError : public Exception {
 public:
  using Exception::Exception;
};

// What GetImageProperties reports.
struct TRasterImageProperties {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pages = 1;
  int32_t XResolution = 0;
  int32_t YResolution = 0;
  TRasterImageOrientation Orientation = TRasterImageOrientation::rioNotSpecified;
};

class TRasterFormat {
 public:
  TRasterFormat();
  virtual ~TRasterFormat() = default;

  // Any failure, opening the file included, gives false.
  bool CanLoad(const UnicodeString& AFileName);
  virtual bool CanLoad(TStream& AStream);
  // A library exception gives false with its message in AError; others propagate.
  bool GetImageProperties(const UnicodeString& AFileName, int32_t AImageNumber, TRasterImageProperties& AProperties,
                          UnicodeString& AError);
  virtual bool GetImageProperties(TStream& AStream, int32_t AImageNumber, TRasterImageProperties& AProperties);
  // One page; true when the file exists.
  virtual bool GetImagePageCount(const UnicodeString& AFileName, int32_t& APageCount);
  virtual void LoadImageFromFile(const UnicodeString& AFileName, TBitmap32& ABitmap, int32_t APage, int32_t AMaxSize);
  virtual void LoadImageFromStream(TStream& AStream, TBitmap32& ABitmap, int32_t APage, int32_t AMaxSize);
  virtual void SaveImageToStream(TStream& AStream, TBitmap32& ABitmap);
  // Written beside the target and renamed over it when complete.
  virtual void SaveImageToFile(const UnicodeString& AFileName, TBitmap32& ABitmap);

  std::function<void(TRasterFormat* Sender, int32_t APercent)> OnProgress;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t DPIX = 72;
  int32_t DPIY = 72;
  int32_t ImageCount = 1;
  UnicodeString Comment;
  std::string XMP;
  TRasterImageOrientation Orientation = TRasterImageOrientation::rioNotSpecified;
  TRasterFormatOptions Options;
};

class TBMPRasterFormat : public TRasterFormat {
 public:
  bool GetImageProperties(TStream& AStream, int32_t AImageNumber, TRasterImageProperties& AProperties) override;
  using TRasterFormat::GetImageProperties;
  void LoadImageFromStream(TStream& AStream, TBitmap32& ABitmap, int32_t APage, int32_t AMaxSize) override;
  void SaveImageToStream(TStream& AStream, TBitmap32& ABitmap) override;
};

// A format class: its type and a factory for its instances.
struct TRasterFormatClass {
  const std::type_info* Type = nullptr;
  std::unique_ptr<TRasterFormat> (*Create)() = nullptr;

  template <class C>
  static TRasterFormatClass Of() {
    return {&typeid(C), [] { return std::unique_ptr<TRasterFormat>(std::make_unique<C>()); }};
  }
  explicit operator bool() const { return Type != nullptr; }
  bool Is(const std::type_info& AType) const { return Type && *Type == AType; }
};

struct TFileFormat {
  TRasterFormatClass GraphicClass;
  UnicodeString Extensions;  // lower case, each with its dot and followed by ";"
  UnicodeString FormatName;
  TRasterImageFormat ImageFormat = TRasterImageFormat::rifUnknown;
  TRasterFormatOptions Options;
};

void RegisterRasterClass(TRasterFormatClass AClass, TRasterImageFormat AImageFormat, const UnicodeString& AFormatName,
                         TRasterFormatOptions AOptions, const UnicodeString& AExtensions);
// The first registration whose extensions hold the name's extension; none for a name without one.
TRasterFormatClass RasterClassFromExt(const UnicodeString& AFileName);

}  // namespace vl
