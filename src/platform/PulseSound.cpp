/*
 * Parses a WAV image held in memory and streams its samples to the sound server from a background
 * thread. PlayWaveSound checks the header and sample layout, binds the library, opens a stream and
 * passes it with a copy of the samples to the one process-wide player. Each playback thread writes
 * to its own stream and frees it, while the player keeps the threads and joins them at a later
 * Play or at exit. A shared stop flag cuts playback short at exit.
 */
#include "PulseSound.h"

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KV_LibraryBinding.h"

namespace vl {

namespace {

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveALaw = 6;
constexpr uint16_t kWaveMuLaw = 7;
constexpr uint16_t kWaveExtensible = 0xFFFE;
constexpr size_t kSoundWriteChunk = 8192;
constexpr uint32_t kSoundLatencyMs = 50;

uint16_t WaveWord(const uint8_t* AData) { return static_cast<uint16_t>(AData[0] | AData[1] << 8); }
// Little-endian: the bytes 44 AC 00 00 give 0xAC44, 44100.
uint32_t WaveLong(const uint8_t* AData) { return WaveWord(AData) | uint32_t{WaveWord(AData + 2)} << 16; }

// ASize is the part of the chunk that lies within the image, so the two checks keep the reads in
// bounds: 16 bytes cover the sample width at 14, and 40 cover the sub-format at 24.
bool ReadWaveFormat(const uint8_t* AChunk, uint32_t ASize, TWaveSound& ASound) {
  if (ASize < 16) return false;
  ASound.Encoding = WaveWord(AChunk);
  ASound.Channels = WaveWord(AChunk + 2);
  ASound.SampleRate = WaveLong(AChunk + 4);
  ASound.BitsPerSample = WaveWord(AChunk + 14);
  // The extensible header names the encoding in the first two bytes of its sub-format.
  if (ASound.Encoding == kWaveExtensible) {
    if (ASize < 40) return false;
    ASound.Encoding = WaveWord(AChunk + 24);
  }
  return true;
}

struct TPulseFunctions {
  decltype(&pa_simple_new) New;
  decltype(&pa_simple_write) Write;
  decltype(&pa_simple_drain) Drain;
  decltype(&pa_simple_flush) Flush;
  decltype(&pa_simple_free) Free;
};

bool ResolvePulse(void* AHandle, TPulseFunctions& F) {
  return ResolveSymbol(AHandle, "pa_simple_new", F.New) && ResolveSymbol(AHandle, "pa_simple_write", F.Write) &&
         ResolveSymbol(AHandle, "pa_simple_drain", F.Drain) && ResolveSymbol(AHandle, "pa_simple_flush", F.Flush) &&
         ResolveSymbol(AHandle, "pa_simple_free", F.Free);
}

const TPulseFunctions* Pulse() {
  static TLibraryBinding<TPulseFunctions> binding("libpulse-simple.so.0", ResolvePulse);
  return binding.Get();
}

bool WaveSampleFormat(const TWaveSound& ASound, pa_sample_format_t& AFormat) {
  switch (ASound.Encoding) {
    case kWavePcm:
      switch (ASound.BitsPerSample) {
        case 8: AFormat = PA_SAMPLE_U8; return true;
        case 16: AFormat = PA_SAMPLE_S16LE; return true;
        case 24: AFormat = PA_SAMPLE_S24LE; return true;
        case 32: AFormat = PA_SAMPLE_S32LE; return true;
        default: return false;
      }
    case kWaveFloat: AFormat = PA_SAMPLE_FLOAT32LE; return ASound.BitsPerSample == 32;
    case kWaveALaw: AFormat = PA_SAMPLE_ALAW; return ASound.BitsPerSample == 8;
    case kWaveMuLaw: AFormat = PA_SAMPLE_ULAW; return ASound.BitsPerSample == 8;
    default: return false;
  }
}

// The sounds that play; the program's end stops them.
class TSoundPlayer {
 public:
  ~TSoundPlayer() {
    // Set before joining, so a thread leaves its write loop after the chunk in hand; a drain
    // already begun is waited out. Run takes no lock, so joining under FLock cannot deadlock.
    FStop = true;
    std::lock_guard<std::mutex> lock(FLock);
    for (TPlayback& playback : FPlaybacks) playback.Thread.join();
  }

  void Play(pa_simple* AStream, std::string ASamples) {
    std::lock_guard<std::mutex> lock(FLock);
    // Finished threads are joined before they are erased, since destroying a joinable std::thread
    // ends the program. Done is set last in the thread, so this join hardly waits.
    std::erase_if(FPlaybacks, [](TPlayback& APlayback) {
      if (!*APlayback.Done) return false;
      APlayback.Thread.join();
      return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    FPlaybacks.push_back({std::thread([this, AStream, samples = std::move(ASamples), done] {
                            Run(AStream, samples);
                            *done = true;
                          }),
                          done});
  }

 private:
  struct TPlayback {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };

  void Run(pa_simple* AStream, const std::string& ASamples) {
    const TPulseFunctions& F = *Pulse();
    bool written = true;
    for (size_t offset = 0; written && offset < ASamples.size() && !FStop; offset += kSoundWriteChunk) {
      const size_t chunk = std::min(kSoundWriteChunk, ASamples.size() - offset);
      written = F.Write(AStream, ASamples.data() + offset, chunk, nullptr) == 0;
    }
    // Drain waits until the server has played what is buffered; freeing right after the last write
    // could cut off the tail. After a failed write or a stop the rest is dropped.
    if (written && !FStop) F.Drain(AStream, nullptr);
    else F.Flush(AStream, nullptr);
    F.Free(AStream);
  }

  std::mutex FLock;
  std::vector<TPlayback> FPlaybacks;
  std::atomic<bool> FStop{false};
};

TSoundPlayer& SoundPlayer() {
  static TSoundPlayer player;
  return player;
}

}  // namespace

// Samples points into AData, so it is usable only while that buffer lives. A data chunk ahead of
// the format chunk fails.
bool ReadWaveSound(const void* AData, size_t ASize, TWaveSound& ASound) {
  const auto* bytes = static_cast<const uint8_t*>(AData);
  if (!bytes || ASize < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return false;
  bool format = false;
  for (size_t at = 12; at + 8 <= ASize;) {
    const uint32_t size = WaveLong(bytes + at + 4);
    const uint8_t* chunk = bytes + at + 8;
    const size_t available = std::min<size_t>(size, ASize - at - 8);
    if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
      format = ReadWaveFormat(chunk, static_cast<uint32_t>(available), ASound);
    } else if (std::memcmp(bytes + at, "data", 4) == 0) {
      const size_t frame = size_t{ASound.Channels} * ((ASound.BitsPerSample + 7u) / 8u);
      if (!format || frame == 0) return false;
      ASound.Samples = chunk;
      // A cut-off frame is dropped: 100 bytes of 24-bit stereo, 6 to a frame, leave 96.
      ASound.SampleBytes = available - available % frame;
      return ASound.SampleBytes > 0;
    }
    // Chunks are padded to an even length: size 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size_t{size} + (size & 1u);
  }
  return false;
}

bool PlayWaveSound(const void* AData, size_t ASize) {
  TWaveSound sound;
  pa_sample_spec sample{};
  if (!ReadWaveSound(AData, ASize, sound) || !WaveSampleFormat(sound, sample.format)) return false;
  sample.rate = sound.SampleRate;
  // Clamped so that a count such as 258 does not wrap to 2; the next line tests the full count.
  sample.channels = static_cast<uint8_t>(std::min<uint16_t>(sound.Channels, 255));
  if (sound.Channels > PA_CHANNELS_MAX || sample.rate == 0 || sample.rate > PA_RATE_MAX) return false;
  // Bound before the player is first built, so the binding outlives the player, whose threads may
  // still call through it at exit.
  const TPulseFunctions* pulse = Pulse();
  if (!pulse) return false;
  // A short buffer lets the sound start at once; the server's default holds seconds.
  const size_t frame = size_t{sound.Channels} * ((sound.BitsPerSample + 7u) / 8u);
  pa_buffer_attr buffer{};
  buffer.maxlength = buffer.prebuf = buffer.minreq = buffer.fragsize = static_cast<uint32_t>(-1);
  // For 16-bit stereo at 44100 Hz: 4 * 44100 * 50 / 1000 = 8820 bytes.
  buffer.tlength = static_cast<uint32_t>(frame * sound.SampleRate * kSoundLatencyMs / 1000);
  pa_simple* stream =
      pulse->New(nullptr, "Vellicor", PA_STREAM_PLAYBACK, nullptr, "Sound", &sample, nullptr, &buffer, nullptr);
  if (!stream) return false;
  SoundPlayer().Play(stream, std::string(reinterpret_cast<const char*>(sound.Samples), sound.SampleBytes));
  return true;
}

}  // namespace vl
