/*
 * Binds OpenJPEG at run time and turns JPEG 2000 data into plain pixel rows, or RGB rows into a
 * JP2 file. LoadJP2Lib fills one process-wide table of function pointers, and the J2K_ functions
 * call the library only through it, reporting an error or 0 while it is empty. Decoding takes
 * three steps on one TJ2KImage: J2K_OpenMemory decodes the whole image and fills in the sizes, the
 * caller supplies a buffer to match, and J2K_DecodeA converts the samples into it. J2K_Close then
 * frees the decoded image. Encoding is a single call with no state left behind.
 */
#include "render/PDF.J2KLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <openjpeg.h>

#include "platform/KV_LibraryBinding.h"
#include "render/PDF.ImageRenderer.h"

namespace vl {

namespace {

// Zero means success, so the codes start at 1. Some serve more than one case: j2kNotLoaded also
// answers a decode without an opened image, and j2kDecodeFailed a failed encode.
enum TJ2KError : int32_t {
  j2kNotLoaded = 1,
  j2kUnknownFormat = 2,
  j2kNoDecoder = 3,
  j2kBadHeader = 4,
  j2kBadSize = 5,
  j2kDecodeFailed = 6,
  j2kBadBuffer = 7,
};

// The OpenJPEG functions the adapter calls, resolved by name.
struct TOpenJpeg {
  // Each pointer takes its type from the declaration in openjpeg.h, so a call through it is
  // checked like a direct one. All are null until the library is loaded.
  decltype(&opj_version) Version = nullptr;
  decltype(&opj_create_decompress) CreateDecompress = nullptr;
  decltype(&opj_set_default_decoder_parameters) SetDefaultDecoderParameters = nullptr;
  decltype(&opj_setup_decoder) SetupDecoder = nullptr;
  decltype(&opj_set_error_handler) SetErrorHandler = nullptr;
  decltype(&opj_set_warning_handler) SetWarningHandler = nullptr;
  decltype(&opj_set_info_handler) SetInfoHandler = nullptr;
  decltype(&opj_stream_create) StreamCreate = nullptr;
  decltype(&opj_stream_set_read_function) StreamSetReadFunction = nullptr;
  decltype(&opj_stream_set_skip_function) StreamSetSkipFunction = nullptr;
  decltype(&opj_stream_set_seek_function) StreamSetSeekFunction = nullptr;
  decltype(&opj_stream_set_user_data) StreamSetUserData = nullptr;
  decltype(&opj_stream_set_user_data_length) StreamSetUserDataLength = nullptr;
  decltype(&opj_stream_destroy) StreamDestroy = nullptr;
  decltype(&opj_read_header) ReadHeader = nullptr;
  decltype(&opj_decode) Decode = nullptr;
  decltype(&opj_end_decompress) EndDecompress = nullptr;
  decltype(&opj_destroy_codec) DestroyCodec = nullptr;
  decltype(&opj_image_destroy) ImageDestroy = nullptr;
  decltype(&opj_image_create) ImageCreate = nullptr;
  decltype(&opj_set_default_encoder_parameters) SetDefaultEncoderParameters = nullptr;
  decltype(&opj_create_compress) CreateCompress = nullptr;
  decltype(&opj_setup_encoder) SetupEncoder = nullptr;
  decltype(&opj_start_compress) StartCompress = nullptr;
  decltype(&opj_encode) Encode = nullptr;
  decltype(&opj_end_compress) EndCompress = nullptr;
  decltype(&opj_stream_set_write_function) StreamSetWriteFunction = nullptr;
};

// Lock guards loading, unloading and the name. The J2K_ functions read Functions without taking
// it, so loading has to be finished before they are called, and unloading has to wait until they
// have returned.
struct TJ2KBinding {
  std::mutex Lock;
  std::string Name = "libopenjp2.so.7";
  void* Handle = nullptr;
  TOpenJpeg Functions;
};

// Built on the first call, which C++ makes thread-safe for a local static.
TJ2KBinding& Binding() {
  static TJ2KBinding binding;
  return binding;
}

// Stops at the first name that is missing, leaving the earlier pointers set; the caller has to
// clear the table then. The encoder's functions are required as well, even if the program only
// decodes.
bool ResolveAll(void* AHandle, TOpenJpeg& F) {
  return ResolveSymbol(AHandle, "opj_version", F.Version) && ResolveSymbol(AHandle, "opj_create_decompress", F.CreateDecompress) &&
         ResolveSymbol(AHandle, "opj_set_default_decoder_parameters", F.SetDefaultDecoderParameters) &&
         ResolveSymbol(AHandle, "opj_setup_decoder", F.SetupDecoder) &&
         ResolveSymbol(AHandle, "opj_set_error_handler", F.SetErrorHandler) &&
         ResolveSymbol(AHandle, "opj_set_warning_handler", F.SetWarningHandler) &&
         ResolveSymbol(AHandle, "opj_set_info_handler", F.SetInfoHandler) && ResolveSymbol(AHandle, "opj_stream_create", F.StreamCreate) &&
         ResolveSymbol(AHandle, "opj_stream_set_read_function", F.StreamSetReadFunction) &&
         ResolveSymbol(AHandle, "opj_stream_set_skip_function", F.StreamSetSkipFunction) &&
         ResolveSymbol(AHandle, "opj_stream_set_seek_function", F.StreamSetSeekFunction) &&
         ResolveSymbol(AHandle, "opj_stream_set_user_data", F.StreamSetUserData) &&
         ResolveSymbol(AHandle, "opj_stream_set_user_data_length", F.StreamSetUserDataLength) &&
         ResolveSymbol(AHandle, "opj_stream_destroy", F.StreamDestroy) && ResolveSymbol(AHandle, "opj_read_header", F.ReadHeader) &&
         ResolveSymbol(AHandle, "opj_decode", F.Decode) && ResolveSymbol(AHandle, "opj_end_decompress", F.EndDecompress) &&
         ResolveSymbol(AHandle, "opj_destroy_codec", F.DestroyCodec) && ResolveSymbol(AHandle, "opj_image_destroy", F.ImageDestroy) &&
         ResolveSymbol(AHandle, "opj_image_create", F.ImageCreate) &&
         ResolveSymbol(AHandle, "opj_set_default_encoder_parameters", F.SetDefaultEncoderParameters) &&
         ResolveSymbol(AHandle, "opj_create_compress", F.CreateCompress) && ResolveSymbol(AHandle, "opj_setup_encoder", F.SetupEncoder) &&
         ResolveSymbol(AHandle, "opj_start_compress", F.StartCompress) && ResolveSymbol(AHandle, "opj_encode", F.Encode) &&
         ResolveSymbol(AHandle, "opj_end_compress", F.EndCompress) &&
         ResolveSymbol(AHandle, "opj_stream_set_write_function", F.StreamSetWriteFunction);
}

// The caller holds Lock. Clearing the table matters as much as closing the handle: the entry
// points test its pointers to learn whether the library is there.
void UnloadLocked(TJ2KBinding& ABinding) {
  if (ABinding.Handle) dlclose(ABinding.Handle);
  ABinding.Handle = nullptr;
  ABinding.Functions = {};
}

// The code stream read from memory.
struct TMemorySource {
  // The bytes belong to the caller and are not copied. Position stays within 0 to Size, which the
  // subtractions in the callbacks rely on.
  const uint8_t* Data;
  size_t Size;
  size_t Position = 0;
};

OPJ_SIZE_T ReadSource(void* ABuffer, OPJ_SIZE_T ACount, void* AUser) {
  auto* source = static_cast<TMemorySource*>(AUser);
  const size_t count = std::min<size_t>(ACount, source->Size - source->Position);
  // OpenJPEG takes -1, not 0, as the end of the data.
  if (count == 0) return static_cast<OPJ_SIZE_T>(-1);
  std::memcpy(ABuffer, source->Data + source->Position, count);
  source->Position += count;
  return count;
}

OPJ_OFF_T SkipSource(OPJ_OFF_T ACount, void* AUser) {
  auto* source = static_cast<TMemorySource*>(AUser);
  // Limits the move to the data in both directions and reports the distance really moved: at
  // position 90 of 100, a skip of 20 moves 10 and returns 10.
  const auto skipped = std::clamp<OPJ_OFF_T>(ACount, -static_cast<OPJ_OFF_T>(source->Position),
                                             static_cast<OPJ_OFF_T>(source->Size - source->Position));
  source->Position = static_cast<size_t>(static_cast<OPJ_OFF_T>(source->Position) + skipped);
  return skipped;
}

OPJ_BOOL SeekSource(OPJ_OFF_T APosition, void* AUser) {
  auto* source = static_cast<TMemorySource*>(AUser);
  // A position equal to Size is accepted; the next read then reports the end.
  if (APosition < 0 || static_cast<size_t>(APosition) > source->Size) return OPJ_FALSE;
  source->Position = static_cast<size_t>(APosition);
  return OPJ_TRUE;
}

// The file written into memory; the encoder seeks back to fill in box lengths.
struct TMemorySink {
  // A reference to the caller's string, so the output grows in place and the string has to outlive
  // the stream.
  std::string& Data;
  size_t Position = 0;
};

OPJ_SIZE_T WriteSink(void* ABuffer, OPJ_SIZE_T ACount, void* AUser) {
  auto* sink = static_cast<TMemorySink*>(AUser);
  // Grows the string only when the write passes its end. After a seek back, the bytes are
  // overwritten and the length stays; after a seek past the end, resize fills the gap with zeros.
  if (sink->Data.size() < sink->Position + ACount) sink->Data.resize(sink->Position + ACount);
  std::memcpy(sink->Data.data() + sink->Position, ABuffer, ACount);
  sink->Position += ACount;
  return ACount;
}

OPJ_OFF_T SkipSink(OPJ_OFF_T ACount, void* AUser) {
  auto* sink = static_cast<TMemorySink*>(AUser);
  // A move to before the start is refused. A move forward may pass the end, as the string grows
  // only with the next write.
  if (ACount < 0 && static_cast<size_t>(-ACount) > sink->Position) return -1;
  sink->Position = static_cast<size_t>(static_cast<OPJ_OFF_T>(sink->Position) + ACount);
  return ACount;
}

OPJ_BOOL SeekSink(OPJ_OFF_T APosition, void* AUser) {
  if (APosition < 0) return OPJ_FALSE;
  static_cast<TMemorySink*>(AUser)->Position = static_cast<size_t>(APosition);
  return OPJ_TRUE;
}

// Installed for errors, warnings and information alike, so the library's messages are dropped and
// callers learn of failures from the result codes.
void Quiet(const char*, void*) {}

// The size is tested first, so data shorter than the prefix is never read past its end.
bool HasPrefix(const uint8_t* AData, size_t ASize, std::initializer_list<uint8_t> APrefix) {
  return ASize >= APrefix.size() && std::equal(APrefix.begin(), APrefix.end(), AData);
}

// The decoded image and the colour components in it (alpha channels left out).
struct TDecoded {
  // Reached through TJ2KImage::Decoded, which owns both this record and the image until J2K_Close.
  opj_image_t* Image = nullptr;
  int32_t Components = 0;
};

// A component's sample at the pixel, unsigned, at the component's own precision.
uint32_t ComponentSample(const opj_image_comp_t& AComp, int32_t AX, int32_t AY) {
  // A subsampled component has one sample for dx by dy pixels: with dx 2, pixels 4 and 5 both read
  // column 2. The limit to w - 1 repeats the last column or row where the component ends early; it
  // needs w and h of at least 1, which J2K_OpenMemory has checked.
  const uint32_t dx = std::max<uint32_t>(AComp.dx, 1), dy = std::max<uint32_t>(AComp.dy, 1);
  const uint32_t x = std::min<uint32_t>(static_cast<uint32_t>(AX) / dx, AComp.w - 1);
  const uint32_t y = std::min<uint32_t>(static_cast<uint32_t>(AY) / dy, AComp.h - 1);
  int64_t value = AComp.data[static_cast<size_t>(y) * AComp.w + x];
  const uint32_t precision = std::clamp<uint32_t>(AComp.prec, 1, 31);
  // Signed samples are shifted up by half the range: at 8 bits, -128 becomes 0 and 127 becomes
  // 255. The clamp then catches values outside the precision.
  if (AComp.sgnd) value += int64_t{1} << (precision - 1);
  return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, (int64_t{1} << precision) - 1));
}

// The sample scaled from its precision to AOutputBits (8 or 16).
uint32_t ScaledSample(uint32_t AValue, uint32_t APrecision, uint32_t AOutputBits) {
  // Higher precision just drops its low bits: 12 to 8 bits shifts by 4, so 4095 gives 255.
  if (APrecision >= AOutputBits) return AValue >> (APrecision - AOutputBits);
  // Lower precision is stretched with rounding so that the largest value maps to the largest: 4 to
  // 8 bits takes 15 to 255, and 7 to (7 × 255 + 7) / 15 = 119. APrecision must be at least 1, or
  // top would be a zero divisor.
  const uint64_t top = (uint64_t{1} << APrecision) - 1;
  return static_cast<uint32_t>((AValue * ((uint64_t{1} << AOutputBits) - 1) + top / 2) / top);
}

// sYCC samples (scaled to AOutputBits) to RGB.
void YccToRgb(uint32_t* AValues, uint32_t AOutputBits) {
  // The two colour differences are stored around the middle of the range, 128 at 8 bits. For
  // example 128, 128, 255 gives red 306, limited to 255, green 37 and blue 128.
  const double top = static_cast<double>((1u << AOutputBits) - 1), middle = static_cast<double>(1u << (AOutputBits - 1));
  const double y = AValues[0], cb = AValues[1] - middle, cr = AValues[2] - middle;
  const double rgb[3] = {y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb};
  for (int i = 0; i < 3; ++i) AValues[i] = static_cast<uint32_t>(std::clamp(std::nearbyint(rgb[i]), 0.0, top));
}

}  // namespace

bool LoadJP2Lib() {
  TJ2KBinding& binding = Binding();
  std::lock_guard<std::mutex> lock(binding.Lock);
  if (binding.Handle) return true;
  // RTLD_NOW makes a library with unresolved dependencies fail here instead of in a later call;
  // RTLD_LOCAL keeps its symbols from serving other libraries.
  void* handle = dlopen(binding.Name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  if (!ResolveAll(handle, binding.Functions)) {
    dlclose(handle);
    // The pointers resolved before the missing one lead into the library just closed, and
    // CreateDecompress among them would pass for a loaded library.
    binding.Functions = {};
    return false;
  }
  // Set only after every function is resolved, since a handle counts as loaded.
  binding.Handle = handle;
  return true;
}

// Images still open should be closed with J2K_Close first, as freeing them needs the library.
void UnloadJP2Lib() {
  TJ2KBinding& binding = Binding();
  std::lock_guard<std::mutex> lock(binding.Lock);
  UnloadLocked(binding);
}

bool JP2LibLoaded() {
  TJ2KBinding& binding = Binding();
  std::lock_guard<std::mutex> lock(binding.Lock);
  return binding.Handle != nullptr;
}

void SetJP2LibName(const std::string& AName) {
  TJ2KBinding& binding = Binding();
  std::lock_guard<std::mutex> lock(binding.Lock);
  // The same name keeps a loaded library in place. A new one takes effect with the next
  // LoadJP2Lib; nothing is loaded here.
  if (AName == binding.Name) return;
  UnloadLocked(binding);
  binding.Name = AName;
}

int32_t J2K_GetVersion() {
  const TOpenJpeg& F = Binding().Functions;
  if (!F.Version) return 0;
  int major = 0, minor = 0;
  // Reads the first two numbers and ignores what follows, so "2.4.0" gives 2 × 16 + 4 = 36.
  // Without a library or with unreadable text the result is 0.
  if (std::sscanf(F.Version(), "%d.%d", &major, &minor) != 2) return 0;
  return major * 16 + minor;
}

int32_t J2K_OpenMemory(const uint8_t* AData, size_t ASize, TJ2KImage& AImage) {
  const TOpenJpeg& F = Binding().Functions;
  if (!F.CreateDecompress) return j2kNotLoaded;
  OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
  // The format is told from the leading bytes alone, and anything else is refused before a codec
  // is created.
  if (HasPrefix(AData, ASize, {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20}))
    format = OPJ_CODEC_JP2;
  else if (HasPrefix(AData, ASize, {0xFF, 0x4F, 0xFF, 0x51}))
    format = OPJ_CODEC_J2K;
  else
    return j2kUnknownFormat;
  opj_codec_t* codec = F.CreateDecompress(format);
  if (!codec) return j2kNoDecoder;
  F.SetErrorHandler(codec, Quiet, nullptr);
  F.SetWarningHandler(codec, Quiet, nullptr);
  F.SetInfoHandler(codec, Quiet, nullptr);
  opj_dparameters_t parameters;
  F.SetDefaultDecoderParameters(&parameters);
  // The defaults have to be filled in first, as this adds to their flags, and SetupDecoder has to
  // come after to see the change.
  if (AImage.Flags & J2KFlagKeepIndexes) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
  // Lives on the stack, so the stream gets no function to free it and is destroyed before this
  // function returns.
  TMemorySource source{AData, ASize};
  // An input stream with a 64 KiB buffer.
  opj_stream_t* stream = F.StreamCreate(1 << 16, OPJ_TRUE);
  F.StreamSetUserData(stream, &source, nullptr);
  F.StreamSetUserDataLength(stream, ASize);
  F.StreamSetReadFunction(stream, ReadSource);
  F.StreamSetSkipFunction(stream, SkipSource);
  F.StreamSetSeekFunction(stream, SeekSource);
  opj_image_t* image = nullptr;
  int32_t result = 0;
  // The size is judged from the header, before Decode allocates the samples: 4000 × 3000 pixels of
  // 3 components count as 36 million. The extents are compared before they are subtracted, because
  // they are unsigned and would wrap.
  if (!F.SetupDecoder(codec, &parameters) || !F.ReadHeader(stream, codec, &image) || !image) {
    result = j2kBadHeader;
  } else if (image->numcomps < 1 || image->x1 <= image->x0 || image->y1 <= image->y0 ||
             uint64_t{image->x1 - image->x0} * (image->y1 - image->y0) * image->numcomps >
                 static_cast<uint64_t>(MaxImagePixels)) {
    // The decoder holds every sample as 32 bits: at most as many samples as a bitmap has pixels.
    result = j2kBadSize;
  } else {
    // Taken before Decode, which can replace a single palette component with several colour
    // components.
    const uint32_t headerComponents = image->numcomps;
    if (!F.Decode(codec, stream, image) || !F.EndDecompress(codec, stream)) result = j2kDecodeFailed;
    // ComponentSample relies on this check: it reads data and subtracts 1 from w and h without
    // testing them.
    for (uint32_t i = 0; result == 0 && i < image->numcomps; ++i)
      if (!image->comps[i].data || image->comps[i].w == 0 || image->comps[i].h == 0) result = j2kDecodeFailed;
    if (result == 0) {
      auto* decoded = new TDecoded{image, 0};
      // Counts up to the first alpha component, so red, green, blue and alpha give 3. If the first
      // is already alpha, it still counts as one colour.
      while (decoded->Components < static_cast<int32_t>(image->numcomps) && !image->comps[decoded->Components].alpha)
        ++decoded->Components;
      decoded->Components = std::max(decoded->Components, 1);
      AImage.Width = static_cast<int32_t>(image->x1 - image->x0);
      AImage.Height = static_cast<int32_t>(image->y1 - image->y0);
      AImage.Components = decoded->Components;
      // A palette image is reported as one component plus the flag, while decoded->Components
      // keeps the expanded count, so J2K_DecodeA writes the colours.
      if (headerComponents == 1 && decoded->Components >= 3) {
        AImage.Components = 1;
        AImage.Flags |= J2KFlagColourOutput;
      }
      // The first component's precision decides between one and two bytes per sample for them all.
      AImage.BitsPerComponent = static_cast<int32_t>(image->comps[0].prec);
      AImage.Decoded = decoded;
      // The record owns the image now; null keeps the cleanup below from destroying it.
      image = nullptr;
    }
  }
  // Failure and success both come through here. An image left over belongs to a failed attempt.
  if (image) F.ImageDestroy(image);
  F.StreamDestroy(stream);
  F.DestroyCodec(codec);
  return result;
}

// Needs an image from J2K_OpenMemory and the caller's buffer fields. The decoded samples are only
// read, so it may be called again with another buffer.
int32_t J2K_DecodeA(TJ2KImage& AImage, const char* /*AOptions*/) {
  auto* decoded = static_cast<TDecoded*>(AImage.Decoded);
  if (!decoded) return j2kNotLoaded;
  const opj_image_t& image = *decoded->Image;
  const int32_t sampleBytes = AImage.BitsPerComponent > 8 ? 2 : 1;
  // At most four, the size of the values array below.
  const int32_t colours = std::min(decoded->Components, 4);
  // Computed in 64 bits so that a large width cannot overflow. 100 pixels of 4 bytes need rows of
  // at least 400 bytes.
  if (!AImage.Buffer || AImage.BytesPerPixel < sampleBytes || int64_t{AImage.BytesPerRow} < int64_t{AImage.Width} * AImage.BytesPerPixel)
    return j2kBadBuffer;
  // Components that do not fit the pixel are dropped: with 4 bytes per pixel, three 8-bit colours
  // are all written and the fourth byte stays 255, but of three 16-bit colours only two fit.
  const int32_t written = std::min(colours, AImage.BytesPerPixel / sampleBytes);
  const bool ycc = image.color_space == OPJ_CLRSPC_SYCC && colours == 3;
  const auto outputBits = static_cast<uint32_t>(sampleBytes * 8);
  for (int32_t y = 0; y < AImage.Height; ++y) {
    uint8_t* row = AImage.Buffer + static_cast<size_t>(y) * static_cast<size_t>(AImage.BytesPerRow);
    // Covers the pixels only; padding at the end of the row is left as it was.
    std::fill(row, row + static_cast<size_t>(AImage.Width) * AImage.BytesPerPixel, 0xFF);
    for (int32_t x = 0; x < AImage.Width; ++x) {
      uint32_t values[4] = {};
      for (int32_t c = 0; c < colours; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        // Each component is scaled from its own precision, so components of different depths end
        // up on one scale, which YccToRgb needs.
        values[c] = ScaledSample(ComponentSample(comp, x, y), std::clamp<uint32_t>(comp.prec, 1, 31), outputBits);
      }
      if (ycc) YccToRgb(values, outputBits);
      uint8_t* pixel = row + static_cast<size_t>(x) * AImage.BytesPerPixel;
      for (int32_t c = 0; c < written; ++c) {
        if (sampleBytes == 2) {
          pixel[2 * c] = static_cast<uint8_t>(values[c] >> 8);
          pixel[2 * c + 1] = static_cast<uint8_t>(values[c]);
        } else {
          pixel[c] = static_cast<uint8_t>(values[c]);
        }
      }
    }
  }
  return 0;
}

// Does nothing when no image is open, and clearing Decoded makes a second call harmless. The image
// is destroyed by the library that allocated it, so this belongs before UnloadJP2Lib.
void J2K_Close(TJ2KImage& AImage) {
  auto* decoded = static_cast<TDecoded*>(AImage.Decoded);
  if (!decoded) return;
  if (const auto destroy = Binding().Functions.ImageDestroy) destroy(decoded->Image);
  delete decoded;
  AImage.Decoded = nullptr;
}

// ARGB holds AWidth × AHeight × 3 bytes without row padding. AOutput is cleared only once the
// image is built, and after a failed encode it may hold part of a file.
int32_t J2K_EncodeLossless(const uint8_t* ARGB, int32_t AWidth, int32_t AHeight, std::string& AOutput) {
  const TOpenJpeg& F = Binding().Functions;
  if (!F.CreateCompress) return j2kNotLoaded;
  if (AWidth <= 0 || AHeight <= 0) return j2kBadSize;
  opj_image_cmptparm_t components[3] = {};
  for (opj_image_cmptparm_t& c : components) {
    c.dx = c.dy = 1;
    c.w = static_cast<OPJ_UINT32>(AWidth);
    c.h = static_cast<OPJ_UINT32>(AHeight);
    c.prec = 8;
  }
  opj_image_t* image = F.ImageCreate(3, components, OPJ_CLRSPC_SRGB);
  if (!image) return j2kBadBuffer;
  // ImageCreate sizes the components but leaves the image's own extent at zero, so it is set here.
  image->x1 = static_cast<OPJ_UINT32>(AWidth);
  image->y1 = static_cast<OPJ_UINT32>(AHeight);
  const size_t pixels = static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight);
  // Splits the interleaved bytes into one plane per colour: the green of pixel 2 comes from
  // ARGB[7].
  for (size_t i = 0; i < pixels; ++i)
    for (int c = 0; c < 3; ++c) image->comps[c].data[i] = ARGB[3 * i + static_cast<size_t>(c)];
  opj_cparameters_t parameters;
  F.SetDefaultEncoderParameters(&parameters);
  parameters.irreversible = 0;  // the reversible 5-3 wavelet: lossless
  parameters.tcp_numlayers = 1;
  // One layer with rate 0 sets no size limit, so no data is cut away to reach a target;
  // cp_disto_alloc makes the encoder go by these rates.
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  opj_codec_t* codec = F.CreateCompress(OPJ_CODEC_JP2);
  int32_t result = codec ? 0 : j2kNoDecoder;
  opj_stream_t* stream = nullptr;
  AOutput.clear();
  TMemorySink sink{AOutput};
  if (codec) {
    F.SetErrorHandler(codec, Quiet, nullptr);
    F.SetWarningHandler(codec, Quiet, nullptr);
    F.SetInfoHandler(codec, Quiet, nullptr);
    stream = F.StreamCreate(1 << 16, OPJ_FALSE);
    F.StreamSetUserData(stream, &sink, nullptr);
    F.StreamSetWriteFunction(stream, WriteSink);
    F.StreamSetSkipFunction(stream, SkipSink);
    F.StreamSetSeekFunction(stream, SeekSink);
    // The calls depend on each other in this order, and the first failure skips the rest.
    // EndCompress counts too, since the file is not complete before it.
    if (!F.SetupEncoder(codec, &parameters, image) || !F.StartCompress(codec, image, stream) ||
        !F.Encode(codec, stream) || !F.EndCompress(codec, stream))
      result = j2kDecodeFailed;
  }
  if (stream) F.StreamDestroy(stream);
  if (codec) F.DestroyCodec(codec);
  F.ImageDestroy(image);
  return result;
}

}  // namespace vl
