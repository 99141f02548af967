#pragma once
// The JPEG 2000 decoding library, loaded at run time on first use: an adapter over OpenJPEG
// (libopenjp2.so.7) that offers the entry points the JPEG 2000 codec binds to.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vl {

// What the library tells of an opened code stream, and where it writes the decoded pixels.
struct TJ2KImage {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Components = 0;
  int32_t BitsPerComponent = 0;
  uint32_t Flags = 0;
  int32_t Version = 0;
  // Set by the caller before decoding: Height rows of BytesPerRow bytes.
  uint8_t* Buffer = nullptr;
  int32_t BytesPerPixel = 0;
  int32_t BytesPerRow = 0;
  // The library's decoded image.
  void* Decoded = nullptr;
};

// A one-component image (a palette) that decodes to three colour bytes per pixel.
inline constexpr uint32_t J2KFlagColourOutput = 4;
// Set by the caller before opening: the samples are palette indexes of the caller's own palette,
// so the code stream's palette and channel definitions are not applied.
inline constexpr uint32_t J2KFlagKeepIndexes = 0x100;
inline constexpr int32_t J2KRecordVersion = 33;

// Loads the library and resolves its functions; false when it cannot be loaded.
bool LoadJP2Lib();
void UnloadJP2Lib();
bool JP2LibLoaded();
// The library file loaded by LoadJP2Lib; another name unloads the library first.
void SetJP2LibName(const std::string& AName);

// The library's version: major × 16 + minor (2.5 gives 37).
int32_t J2K_GetVersion();
// Reads and decodes the code stream (JP2 file or raw J2K code stream) and fills in the record's
// size, components, bits and flags; 0 on success, else an error code.
int32_t J2K_OpenMemory(const uint8_t* AData, size_t ASize, TJ2KImage& AImage);
// Writes the pixels into the record's buffer: the colour components of each pixel in their
// order (RGB for colour images, "co=RGB"), one byte each, two (high byte first) above 8 bits;
// a pixel's bytes beyond its components are 255. 0 on success, else an error code.
int32_t J2K_DecodeA(TJ2KImage& AImage, const char* AOptions);
// Releases what J2K_OpenMemory took.
void J2K_Close(TJ2KImage& AImage);
// Encodes rows of red, green and blue bytes as a lossless JP2 file into AOutput; 0 on success.
int32_t J2K_EncodeLossless(const uint8_t* ARGB, int32_t AWidth, int32_t AHeight, std::string& AOutput);

}  // namespace vl
