/*
 * Keeps a bitmap's pixels in a heap block and measures text with FreeType. A size change runs
 * through ChangeSize, which announces it, frees the old surface, allocates the new one through the
 * subclass hooks and notifies last; Assign and Clear both go through it. FBits mirrors the block
 * that FStorage owns, so the two must be set together. Text measuring is separate: a canvas made
 * on first use opens the sans face whose path is looked up once per process.
 */
#include "RasterLib_Backends.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "RasterLib_LowLevel.h"
#include "KV_Classes.h"

namespace vl {

namespace {
namespace backends {

constexpr int64_t kMaxPixels = int64_t{1} << 28;

// The file of fontconfig's default sans face, looked up once.
const std::string& DefaultSansFile() {
  // The function-local static runs the lookup on the first call; an empty result from a failed
  // lookup is kept too, so it is not retried.
  static const std::string file = [] {
    std::string result;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return result;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult found = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &found)) {
      FcChar8* name = nullptr;
      // name points into match, so it is copied before the pattern is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) result = reinterpret_cast<const char*>(name);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return result;
  }();
  return file;
}

// The code points of UTF-16 text; unpaired surrogates stand for themselves.
std::u32string CodePoints(const UnicodeString& text) {
  std::u32string result;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the increment consumes the low
      // half.
      result.push_back(0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else {
      result.push_back(c);
    }
  }
  return result;
}

}  // namespace backends
}  // namespace

void TCustomBackend::Changing() {
  if (FOnChanging) FOnChanging(this);
}

void TCustomBackend::ChangeSize(int32_t& Width, int32_t& Height, int32_t NewWidth, int32_t NewHeight,
                                bool ClearBuffer) {
  struct NotifyAtEnd {
    TCustomBackend* self;
    ~NotifyAtEnd() { self->Changed(); }
  } notify{this};
  Changing();
  FinalizeSurface();
  // Zeroed before the allocation, so a throw leaves a size of 0 x 0 beside the released surface.
  Width = Height = 0;
  if (NewWidth > 0 && NewHeight > 0) InitializeSurface(NewWidth, NewHeight, ClearBuffer);
  Width = NewWidth;
  Height = NewHeight;
}

void TCustomBackend::Assign(const TCustomBackend& Source) {
  if (!FOwner || !Source.FOwner) return;
  const TCustomBitmap32& source = *Source.FOwner;
  int32_t width = 0, height = 0;
  ChangeSize(width, height, source.GetWidth(), source.GetHeight(), false);
  if (!Source.Empty() && FBits)
    std::memcpy(FBits, Source.FBits, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

void TCustomBackend::Clear() {
  int32_t width = 0, height = 0;
  ChangeSize(width, height, 0, 0, false);
}

// Freed here because the base destructor can no longer reach this class's FinalizeSurface.
TMemoryBackend::~TMemoryBackend() { FinalizeSurface(); }

void TMemoryBackend::InitializeSurface(int32_t NewWidth, int32_t NewHeight, bool ClearBuffer) {
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit test, which
  // also keeps the int32_t cast below lossless.
  const int64_t pixels = int64_t{NewWidth} * NewHeight;
  if (pixels > backends::kMaxPixels) throw std::bad_alloc();
  FStorage.reset(new TColor32[static_cast<size_t>(pixels)]);
  FBits = FStorage.get();
  AdviseHugePages(FBits, static_cast<size_t>(pixels) * sizeof(TColor32));
  if (ClearBuffer) FillLongword(FBits, static_cast<int32_t>(pixels), 0xFF000000u);
}

void TMemoryBackend::FinalizeSurface() {
  FStorage.reset();
  FBits = nullptr;
}

struct TTextMeasurer::TFace {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  // The face goes first, since FT_Done_FreeType also destroys the faces still open in its library.
  ~TFace() {
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

TTextMeasurer::TTextMeasurer() : FFace(std::make_unique<TFace>()) {
  const std::string& file = backends::DefaultSansFile();
  if (file.empty() || FT_Init_FreeType(&FFace->Library) != 0) return;
  if (FT_New_Face(FFace->Library, file.c_str(), 0, &FFace->Face) != 0) FFace->Face = nullptr;
}

TTextMeasurer::~TTextMeasurer() = default;

void TTextMeasurer::Measure(const UnicodeString& Text, float Size, double& Width, double& Height) {
  Width = Height = 0;
  FT_Face face = FFace->Face;
  // The negated comparison also turns away NaN.
  if (!face || !(Size > 0) || Size > 10000) return;
  // Sizes are in 1/64 units and at 72 dpi a point is a pixel, so 12.5 becomes 800.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(Size * 64.0)), 72, 72) != 0) return;
  Height = face->size->metrics.height / 64.0;
  // Advances are summed as 1/64 pixel integers and divided once; a character that fails to load
  // adds nothing.
  int64_t advance = 0;
  for (char32_t c : backends::CodePoints(Text))
    if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) advance += face->glyph->advance.x;
  Width = static_cast<double>(advance) / 64.0;
}

TLinuxBackend::~TLinuxBackend() = default;

void TLinuxBackend::Textout(int32_t, int32_t, const UnicodeString&) { GetCanvas(); }
void TLinuxBackend::Textout(int32_t, int32_t, const TRect&, const UnicodeString&) { GetCanvas(); }
void TLinuxBackend::Textout(TRect, uint32_t, const UnicodeString&) { GetCanvas(); }

TSize TLinuxBackend::TextExtent(const UnicodeString& Text) {
  double width = 0, height = 0;
  GetCanvas().Measure(Text, FFont.Size, width, height);
  return {static_cast<int32_t>(std::nearbyint(width)), static_cast<int32_t>(std::nearbyint(height))};
}

TTextMeasurer& TLinuxBackend::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TTextMeasurer>();
  return *FCanvas;
}

uintptr_t TLinuxBackend::GetHandle() {
  GetCanvas();
  return 0;
}

std::unique_ptr<TCustomBackend> NewPlatformBackend() { return std::make_unique<TLinuxBackend>(); }

}  // namespace vl
