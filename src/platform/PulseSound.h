#pragma once
// Sounds through the desktop's sound server: WAV data played with PulseAudio's simple API (which
// PipeWire serves too), loaded at run time. Playback runs on a thread of its own.
#include <cstddef>
#include <cstdint>

namespace vl {

// The sample layout and the samples of a WAV file image.
struct TWaveSound {
  uint16_t Encoding = 0;  // 1 PCM, 3 IEEE float, 6 A-law, 7 µ-law
  uint16_t Channels = 0;
  uint32_t SampleRate = 0;
  uint16_t BitsPerSample = 0;
  const uint8_t* Samples = nullptr;
  size_t SampleBytes = 0;  // whole frames only
};

// False when the bytes are no WAV file image with samples.
bool ReadWaveSound(const void* AData, size_t ASize, TWaveSound& ASound);

// Starts playing the WAV file image without waiting for its end; false when it is no WAV data of a
// kind the server takes, or no sound server answers.
bool PlayWaveSound(const void* AData, size_t ASize);

}  // namespace vl
