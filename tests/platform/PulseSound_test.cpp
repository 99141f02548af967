#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "KV_Classes.h"
#include "KV_SysExceptions.h"
#include "KV_System.Platform.h"
#include "PulseSound.h"
#include "TestSupport.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 8000;
constexpr double kTone = 440;

void Put16(std::string& AOut, uint32_t AValue) {
  AOut += static_cast<char>(AValue & 0xFF);
  AOut += static_cast<char>((AValue >> 8) & 0xFF);
}
void Put32(std::string& AOut, uint32_t AValue) {
  Put16(AOut, AValue & 0xFFFF);
  Put16(AOut, AValue >> 16);
}

// A WAV file image: the format chunk as given, then the samples.
std::string Wave(const std::string& AFormat, const std::string& ASamples) {
  std::string body = "WAVEfmt ";
  Put32(body, static_cast<uint32_t>(AFormat.size()));
  body += AFormat;
  if (AFormat.size() % 2) body += '\0';
  body += "data";
  Put32(body, static_cast<uint32_t>(ASamples.size()));
  body += ASamples;
  std::string file = "RIFF";
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

std::string PcmFormat(uint16_t AEncoding, uint16_t AChannels, uint32_t ARate, uint16_t ABits) {
  std::string format;
  Put16(format, AEncoding);
  Put16(format, AChannels);
  Put32(format, ARate);
  Put32(format, ARate * AChannels * ABits / 8);
  Put16(format, static_cast<uint16_t>(AChannels * ABits / 8));
  Put16(format, ABits);
  return format;
}

// A sine tone, 16-bit mono.
std::string Tone(double ASeconds) {
  std::string samples;
  for (int i = 0; i < static_cast<int>(ASeconds * kRate); ++i)
    Put16(samples, static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(2 * M_PI * kTone * i / kRate))));
  return samples;
}

pid_t Start(const std::vector<std::string>& AArgs, const fs::path& AOutput) {
  std::vector<char*> argv;
  for (const std::string& arg : AArgs) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, AOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t APid) {
  if (APid <= 0) return;
  kill(APid, SIGTERM);
  waitpid(APid, nullptr, 0);
}

// A sound server of the test's own on a null sink, whose monitor parec records; no sound card is needed.
class PrivateSoundServer {
 public:
  PrivateSoundServer()
      : FDir(test::ScratchDir("pulse_" + std::to_string(getpid()))),
        FServer("unix:" + (FDir / "native").string()),
        FHome("HOME", FDir.c_str()),
        FRuntime("XDG_RUNTIME_DIR", FDir.c_str()),
        FPulse("PULSE_SERVER", FServer.c_str()) {
    FDaemon = Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--disable-shm=yes", "-L", "module-null-sink sink_name=vellicor_test",
                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + (FDir / "native").string()},
                    FDir / "daemon.log");
    for (int i = 0; i < 200 && !Answers(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~PrivateSoundServer() { Stop(FDaemon); }

  bool Answers() const { return test::RunProgram({"pactl", "info"}, true).ExitCode == 0; }

  // The samples the null sink played while AAction ran and ASeconds after it, 16-bit mono at kRate.
  std::vector<int16_t> Record(const std::function<void()>& AAction, double ASeconds) {
    const fs::path raw = FDir / "recorded.raw";
    const pid_t recorder = Start({"parec", "-d", "vellicor_test.monitor", "--format=s16le", "--channels=1",
                                  "--rate=" + std::to_string(kRate), "--latency-msec=20"},
                                 raw);
    // The recorder writes once its stream runs, silence included.
    std::error_code ignored;
    for (int i = 0; i < 200 && fs::file_size(raw, ignored) < 1600; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    AAction();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(ASeconds * 1000)));
    Stop(recorder);
    const std::string bytes = ReadFileBytes(UTF8ToString(raw.string()));
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

 private:
  fs::path FDir;
  std::string FServer;
  test::ScopedEnv FHome, FRuntime, FPulse;
  pid_t FDaemon = -1;
};

// The loud part of a recording: its length in seconds and its zero crossings per second.
void Loudness(const std::vector<int16_t>& ASamples, double& ASeconds, double& ACrossings) {
  size_t first = ASamples.size(), last = 0;
  for (size_t i = 0; i < ASamples.size(); ++i)
    if (std::abs(ASamples[i]) > 4000) {
      first = std::min(first, i);
      last = i;
    }
  ASeconds = first < last ? static_cast<double>(last - first) / kRate : 0;
  int crossings = 0;
  for (size_t i = first + 1; i <= last && i < ASamples.size(); ++i)
    crossings += (ASamples[i - 1] < 0) != (ASamples[i] < 0);
  ACrossings = ASeconds > 0 ? crossings / ASeconds : 0;
}

}  // namespace

TEST(Sound, WaveImagesAreReadWithinTheirBounds) {
  const std::string samples = Tone(0.01);
  std::string extensible = PcmFormat(0xFFFE, 1, kRate, 16);
  Put16(extensible, 22);
  Put16(extensible, 16);
  Put32(extensible, 4);
  extensible += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
  std::string oversized = Wave(PcmFormat(1, 2, kRate, 16), samples + "x");
  oversized[oversized.size() - samples.size() - 4] = '\x7f';  // the data chunk claims more than there is
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    size_t sample_bytes;
  };
  const Case cases[] = {
      {"pcm", Wave(PcmFormat(1, 1, kRate, 16), samples), true, samples.size()},
      {"extensible", Wave(extensible, samples), true, samples.size()},
      {"stereo, cut to whole frames", oversized, true, (samples.size() + 1) / 4 * 4},
      {"no data chunk", Wave(PcmFormat(1, 1, kRate, 16), "").substr(0, 36), false, 0},
      {"no samples", Wave(PcmFormat(1, 1, kRate, 16), ""), false, 0},
      {"format chunk too short", Wave(PcmFormat(1, 1, kRate, 16).substr(0, 10), samples), false, 0},
      {"not RIFF", "RIFX" + Wave(PcmFormat(1, 1, kRate, 16), samples).substr(4), false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    TWaveSound sound;
    EXPECT_EQ(ReadWaveSound(c.bytes.data(), c.bytes.size(), sound), c.read) << c.name;
    if (c.read) EXPECT_EQ(sound.SampleBytes, c.sample_bytes) << c.name;
  }
  TWaveSound sound;
  const std::string wave = Wave(extensible, samples);
  ASSERT_TRUE(ReadWaveSound(wave.data(), wave.size(), sound));
  EXPECT_EQ(sound.Encoding, 1);
  EXPECT_EQ(sound.SampleRate, static_cast<uint32_t>(kRate));
}

TEST(Sound, PlaysThroughTheSoundServerAndAnswersFalseWithoutOne) {
  const std::string tone = Wave(PcmFormat(1, 1, kRate, 16), Tone(0.4));
  TSystemPlatform& platform = SystemPlatform();
  {
    PrivateSoundServer server;
    ASSERT_TRUE(server.Answers());
    bool played = false;
    double seconds = 0, crossings = 0;
    Loudness(server.Record([&] { played = platform.PlaySoundMem(tone.data(), static_cast<int64_t>(tone.size()), 5); },
                           1.5),
             seconds, crossings);
    EXPECT_TRUE(played);
    std::cout << "played: " << seconds << " s loud, " << crossings << " zero crossings per second\n";
    EXPECT_NEAR(seconds, 0.4, 0.1);
    EXPECT_NEAR(crossings, 2 * kTone, 0.1 * 2 * kTone);

    const fs::path file = test::ScratchDir("pulse_file") / "tone.wav";
    std::ofstream(file, std::ios::binary) << tone;
    Loudness(server.Record([&] { played = platform.PlaySoundFile(UTF8ToString(file.string())); }, 1.5), seconds,
             crossings);
    EXPECT_TRUE(played);
    EXPECT_NEAR(seconds, 0.4, 0.1);
    EXPECT_FALSE(platform.PlaySoundFile(UTF8ToString((file.parent_path() / "missing.wav").string())));
    EXPECT_FALSE(platform.PlaySoundMem("not a sound", 11, 0));
    EXPECT_FALSE(platform.PlaySoundMem(tone.data(), 0, 0));
    EXPECT_THROW(platform.PlaySoundResource(u"NO_SUCH_SOUND"), EResNotFound);
  }
  const std::string nowhere = "unix:" + (test::ScratchDir("pulse_none") / "native").string();
  const test::ScopedEnv no_server("PULSE_SERVER", nowhere.c_str());
  EXPECT_FALSE(platform.PlaySoundMem(tone.data(), static_cast<int64_t>(tone.size()), 5));
}
