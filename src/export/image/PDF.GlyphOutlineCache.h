#pragma once
// The flattened outlines of the characters the bitmap device has drawn, by font id and Unicode
// value, in glyph units (1000 per em, y up); the FreeType form reads them from installed fonts.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <memory>

#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Strings.h"
#include "raster/RasterLib.h"

typedef struct FT_FaceRec_* FT_Face;

namespace vl {

// Shared with the device, which adjusts a new outline's width in place.
using TGlyphOutline = std::shared_ptr<TArrayOfArrayOfFloatPoint>;

struct TGlyphOutlineCacheEntry {
  TGlyphOutline FOutline;
  int32_t FFontID = 0;
  int32_t FUnicode = 0;
  int32_t FAdvanceWidth = 0;
  std::unique_ptr<TGlyphOutlineCacheEntry> FNextEntry;
};

class TCustomGlyphOutlineCache {
 public:
  static constexpr int32_t BucketCount = 2048;
  static int32_t Bucket(int32_t AFontID, int32_t AUnicode) {
    return static_cast<int32_t>((static_cast<uint32_t>(AUnicode) | (static_cast<uint32_t>(AFontID) << 7)) & 2047u);
  }

  virtual ~TCustomGlyphOutlineCache();
  // Nothing when the key is not stored.
  TGlyphOutline LookupOutline(int32_t AFontID, int32_t AUnicode) const;
  // The stored outline, made and stored when missing; the base makes none.
  virtual TGlyphOutline AddOutline(int32_t AFontID, int32_t AUnicode, const UnicodeString& AFontName,
                                   TFontStyles AFontStyles);
  virtual void UpdateFont(const UnicodeString& AFontName, TFontStyles AFontStyles);
  virtual void ResetFont() {}
  virtual bool GetGlyphMetrics(int32_t AUnicode, int32_t& AdvanceWidth, int32_t& VerticalHeight);
  // Whether the platform gave a font for the last UpdateFont; the base has no platform.
  virtual bool GetHasPlatformFont() const { return false; }
  void Clear();
  bool GetHasFont() const { return FHasFont; }
  // The length of a bucket's chain.
  int32_t ChainLength(int32_t ABucket) const;

 protected:
  const TGlyphOutlineCacheEntry* Find(int32_t AFontID, int32_t AUnicode) const;
  // A new entry at the head of its bucket.
  TGlyphOutline Store(int32_t AFontID, int32_t AUnicode, TGlyphOutline AOutline);

  bool FHasFont = false;

 private:
  std::array<std::unique_ptr<TGlyphOutlineCacheEntry>, BucketCount> FCache;
};

// Flattens a glyph path walked element by element into closed polygons.
class TPathDataHelper {
 public:
  void MoveTo(TFloatPoint P);
  void LineTo(TFloatPoint P);
  void QuadTo(TFloatPoint Q, TFloatPoint E);
  void CubicTo(TFloatPoint C1, TFloatPoint C2, TFloatPoint E);
  // Appends the contour's start point when the contour does not end there.
  void Close();
  TArrayOfArrayOfFloatPoint FPolyPolygon;

 private:
  void Flatten(TFloatPoint P0, TFloatPoint P1, TFloatPoint P2, TFloatPoint P3, int32_t ADepth);
  void Append(TFloatPoint P);
  TFloatPoint FCurrent;
  TFloatPoint FStart;
};

class TGlyphOutlineCacheFreeType : public TCustomGlyphOutlineCache {
 public:
  ~TGlyphOutlineCacheFreeType() override;
  TGlyphOutline AddOutline(int32_t AFontID, int32_t AUnicode, const UnicodeString& AFontName,
                           TFontStyles AFontStyles) override;
  void UpdateFont(const UnicodeString& AFontName, TFontStyles AFontStyles) override;
  bool GetGlyphMetrics(int32_t AUnicode, int32_t& AdvanceWidth, int32_t& VerticalHeight) override;
  // How many faces UpdateFont has opened; a face opened once serves every later font of its name and styles.
  int32_t GetFacesOpened() const { return FFacesOpened; }
  bool GetHasPlatformFont() const override { return FFontRef != nullptr; }

 private:
  void ReleaseFace();
  FT_Face FFontRef = nullptr;
  int32_t FFacesOpened = 0;
  // The faces opened so far (none when the platform had none), by name and styles.
  std::map<std::pair<UnicodeString, uint8_t>, FT_Face> FFaces;
};

std::unique_ptr<TCustomGlyphOutlineCache> CreateGlyphOutlineCache();

}  // namespace vl
