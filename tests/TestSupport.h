#pragma once
// Shared helpers of the test programs: the PDF corpus and scratch folders.
#include <unistd.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace vl::test {

// The corpus folder: $VELLICOR_CORPUS, else ../shared/corpus/pdf beside the source tree; empty when absent.
inline std::filesystem::path CorpusDir() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("VELLICOR_CORPUS"); env && *env) {
    return fs::is_directory(env) ? fs::path(env) : fs::path();
  }
  const fs::path dir = fs::path(VELLICOR_SOURCE_DIR) / ".." / "shared" / "corpus" / "pdf";
  return fs::is_directory(dir) ? fs::canonical(dir) : fs::path();
}

// Every *.pdf under the corpus folder, sorted.
inline std::vector<std::filesystem::path> CorpusPdfFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  const fs::path dir = CorpusDir();
  if (dir.empty()) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".pdf") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A fresh, empty scratch folder for one test.
inline std::filesystem::path ScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("VELLICOR_TEST_TMP");
  fs::path dir = fs::path(base && *base ? base : fs::temp_directory_path().string()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct TProgramResult {
  int ExitCode = -1;   // -1 when the program could not start or did not exit normally
  std::string Output;  // standard output, and standard error when asked for
};

// Runs a program by its argument vector (args[0] is looked up in PATH), never through a shell;
// standard input comes from the file when one is named.
inline TProgramResult RunProgram(std::vector<std::string> args, bool with_errors = false,
                                 const std::string& input_file = {}) {
  TProgramResult result;
  int ends[2];
  if (args.empty() || pipe(ends) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  if (with_errors)
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!input_file.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawned == 0) {
    char buffer[65536];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) != 0;) {
      if (got > 0)
        result.Output.append(buffer, static_cast<size_t>(got));
      else if (errno != EINTR)
        break;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  }
  close(ends[0]);
  return result;
}

// Sets (or, with nullptr, removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value) {
      setenv(name_.c_str(), value, 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

// Points the user's temporary folder ($TMPDIR) at a fresh scratch folder for the scope.
class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::string& name) : path_(ScratchDir(name)), env_("TMPDIR", path_.c_str()) {}
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  ScopedEnv env_;
};

// Switches the process to a locale with a decimal comma for its lifetime, building one with localedef
// in a private scratch folder when none is installed. Active() tells whether the switch worked.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    active_ = TrySwitch() || (Build() && TrySwitch());
  }
  ~ScopedCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
  bool Active() const { return active_; }

 private:
  static bool TrySwitch() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return true;
    return false;
  }
  static bool Build() {
    const std::filesystem::path dir = ScratchDir("comma_locale_" + std::to_string(getpid()));
    if (RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()}).ExitCode != 0)
      return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return true;
  }

  ScopedEnv locpath_{"LOCPATH", std::getenv("LOCPATH")};  // restored after Build() changes it
  std::string saved_;
  bool active_ = false;
};

}  // namespace vl::test

#define VL_SKIP_WITHOUT_CORPUS()                                              \
  do {                                                                        \
    if (vl::test::CorpusDir().empty()) GTEST_SKIP() << "PDF corpus absent"; \
  } while (0)
