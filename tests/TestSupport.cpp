// Shared helpers of the test programs, compiled once for all of them.
#include "TestSupport.h"

#include <cctype>
#include <regex>

#include "raster/RasterLib_PngBitmap32.h"

// Handed to the programs RunProgram starts, so they see what setenv changed in this process.
extern char** environ;

namespace vl::test {

namespace {

// The programs and catalogues the tests run speak the interface's source language, German, whatever the
// machine's language is; a test of another language sets LANGUAGE itself.
const bool kGermanInterface = setenv("LANGUAGE", "de", 1) == 0;

}  // namespace

// Reads the source folder from the CMake cache lying beside the running test program, once per
// process. The result is empty when there is no cache there, as for a program moved out of the
// build folder.
const std::string& SourceDir() {
  static const std::string dir = [] {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    std::ifstream cache(exe.parent_path() / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
      if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return std::string();
  }();
  return dir;
}

std::filesystem::path CorpusDir() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("VELLICOR_CORPUS"); env && *env) {
    // A variable that is set decides alone: if it names no folder, the result is empty and the
    // folder beside the sources is not tried.
    return fs::is_directory(env) ? fs::path(env) : fs::path();
  }
  if (SourceDir().empty()) return {};
  const fs::path dir = fs::path(SourceDir()) / ".." / "shared" / "corpus" / "pdf";
  return fs::is_directory(dir) ? fs::canonical(dir) : fs::path();
}

bool FullWalks() {
  const char* env = std::getenv("VELLICOR_FULL_WALKS");
  // Exactly "1" turns the full walks on; "true" or "yes" leave them off.
  return env && std::string_view(env) == "1";
}

std::vector<std::filesystem::path> CorpusPdfFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  const fs::path dir = CorpusDir();
  if (dir.empty()) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    // Lower case for the comparison, so that "A.PDF" counts as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".pdf") files.push_back(e.path());
  }
  // Directory iteration has no fixed order. Sorting gives the shards, which run as separate
  // processes, the same list to divide.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::filesystem::path> WalkShare(const std::vector<std::filesystem::path>& files) {
  namespace fs = std::filesystem;
  if (FullWalks()) return files;
  // Each collection ranked by size apart, so that every collection keeps its part.
  std::map<fs::path, std::vector<std::pair<uintmax_t, fs::path>>> collections;
  // The parent folder is the collection, so files in a subfolder form a collection of their own.
  for (const fs::path& file : files) collections[file.parent_path()].emplace_back(fs::file_size(file), file);
  std::vector<fs::path> share;
  for (auto& [folder, sized] : collections) {
    std::sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) {
      // Largest first, with equal sizes ordered by path, so the choice does not depend on the
      // order of the input.
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // Rank 0 is always taken, so a collection gives at least its largest file. With a step of 10,
    // a folder of 25 files would give ranks 0, 10 and 20.
    for (size_t rank = 0; rank < sized.size(); rank += kWalkShareStep) share.push_back(sized[rank].second);
  }
  std::sort(share.begin(), share.end());
  return share;
}

std::string WalkPageRange() { return FullWalks() ? std::string() : "1-" + std::to_string(kWalkPagesPerFile); }

int32_t WalkPageCount(int32_t page_count) {
  // Keeps the count in line with WalkPageRange and WithWalkPages; a file shorter than the limit
  // keeps its own count.
  return FullWalks() ? page_count : std::min(page_count, kWalkPagesPerFile);
}

std::vector<std::string> WithWalkPages(std::vector<std::string> poppler_command) {
  // The option goes directly behind the program name, ahead of the file names: "pdftotext a.pdf -"
  // becomes "pdftotext -l N a.pdf -". A full walk leaves the command as it is.
  if (!FullWalks() && !poppler_command.empty())
    poppler_command.insert(poppler_command.begin() + 1, {"-l", std::to_string(kWalkPagesPerFile)});
  return poppler_command;
}

// Every shard works out the whole distribution and keeps its own part, so all of them must pass
// the same files in the same order and the same count. Shards count from 0, and there must be at
// least one. Files go from largest to smallest to the shard with the least load: sizes 9, 5, 4 and
// 3 on two shards give 9 and 3 to shard 0, 5 and 4 to shard 1.
std::vector<std::filesystem::path> BalancedShard(const std::vector<std::filesystem::path>& files, int shard,
                                                 int shards) {
  namespace fs = std::filesystem;
  std::vector<std::pair<uintmax_t, fs::path>> sized;
  for (const fs::path& file : files) sized.emplace_back(fs::file_size(file), file);
  // Stable, so files of equal size keep their input order and land in the same shard in every
  // process.
  std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<uintmax_t> load(static_cast<size_t>(shards), 0);
  std::vector<fs::path> mine;
  for (const auto& [size, file] : sized) {
    const size_t lightest = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    // The extra 1 gives empty files a weight; without it they would all pile up on one shard.
    load[lightest] += size + 1;
    if (static_cast<int>(lightest) == shard) mine.push_back(file);
  }
  std::sort(mine.begin(), mine.end());
  return mine;
}

std::vector<std::filesystem::path> CorpusShard(int shard, int shards) {
  return BalancedShard(WalkShare(CorpusPdfFiles()), shard, shards);
}

namespace {

struct TProcessStat {
  std::string Name;
  pid_t Parent = 0;
  // Kept as text, since it is only put into the stamp. With the process number it tells a process
  // from a later one that got the same number.
  std::string Start;
};

TProcessStat ReadProcessStat(pid_t APid) {
  std::ifstream stat("/proc/" + std::to_string(APid) + "/stat");
  std::string line;
  std::getline(stat, line);
  TProcessStat result;
  // The command name is the second field, in parentheses that may hold spaces; the parent is the 4th
  // field and the start time the 22nd.
  const size_t open = line.find('('), close = line.rfind(')');
  // The last closing parenthesis ends the name, because the name may hold one itself: "7 (a) b) S
  // 3" gives the name "a) b" and the parent 3. For a process that is gone the line is empty and
  // the result keeps Parent 0.
  if (open == std::string::npos || close == std::string::npos || close < open) return result;
  result.Name = line.substr(open + 1, close - open - 1);
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Counting starts at 3, the first field behind the name.
  for (int k = 3; k <= 22 && fields >> field; ++k) {
    if (k == 4) result.Parent = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
    if (k == 22) result.Start = field;
  }
  return result;
}

// What the shards of one run share: the test program's build and the run that started them, the nearest
// ctest above the program (entries may run through a wrapper), else the parent process (the shell of a
// run by hand), by its number and its start time.
std::string ShardRunStamp() {
  namespace fs = std::filesystem;
  const std::string build = std::to_string(fs::last_write_time("/proc/self/exe").time_since_epoch().count());
  const pid_t parent = getppid();
  // Climbs parent by parent and stops at process 1, or at 0 when a process on the way can no
  // longer be read.
  for (pid_t pid = parent; pid > 1;) {
    const TProcessStat stat = ReadProcessStat(pid);
    if (stat.Name == "ctest") return build + "-" + std::to_string(pid) + "-" + stat.Start;
    pid = stat.Parent;
  }
  return build + "-" + std::to_string(parent) + "-" + ReadProcessStat(parent).Start;
}

}  // namespace

// Stores this shard's figures and returns the sums over all shards to exactly one caller, the one
// that first finds every shard's file from this run. The others get nullopt, which means "not yet"
// or "already done" and is no failure. All shards must pass the same number of figures in the same
// order.
std::optional<std::vector<int64_t>> SummedShardFigures(const std::string& test, int shard, int shards,
                                                       const std::vector<int64_t>& figures) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("VELLICOR_TEST_TMP");
  const fs::path dir = fs::path(base && *base ? base : fs::temp_directory_path().string()) / "shard-figures";
  fs::create_directories(dir);
  const std::string stamp = ShardRunStamp();
  const auto name = [&](const std::string& k) { return dir / (test + "-" + k); };
  // Held until the function returns, so that storing, checking and claiming the sums are one step.
  // Without it two shards finishing together could both find the set complete and both claim it.
  const ScopedFileLock lock(name("lock"));
  {
    std::ofstream out(name(std::to_string(shard)).string() + ".part");
    // The stamp comes first and holds no spaces, so the reader below gets it as one word.
    out << stamp;
    for (int64_t f : figures) out << ' ' << f;
  }
  fs::rename(name(std::to_string(shard)).string() + ".part", name(std::to_string(shard)));
  std::vector<int64_t> sums(figures.size(), 0);
  for (int k = 0; k < shards; ++k) {
    std::ifstream in(name(std::to_string(k)));
    std::string got;
    // A file left by an earlier run carries another stamp and counts as missing, so nobody has to
    // clear the folder between runs.
    if (!(in >> got) || got != stamp) return std::nullopt;
    for (int64_t& sum : sums) {
      int64_t value = 0;
      if (!(in >> value)) return std::nullopt;
      sum += value;
    }
  }
  // One shard of the run holds the sums to their floors: the first to see them all.
  std::string summed;
  // When the file does not exist yet, the string stays empty and differs from the stamp.
  std::ifstream(name("summed")) >> summed;
  if (summed == stamp) return std::nullopt;
  std::ofstream(name("summed")) << stamp;
  return sums;
}

// Returns an empty folder, deleting whatever stood under that name. Tests that may run at the same
// time need different names, which is why callers in other places add the process number.
std::filesystem::path ScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("VELLICOR_TEST_TMP");
  fs::path dir = fs::path(base && *base ? base : fs::temp_directory_path().string()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::chrono::seconds ReferenceTimeLimit() {
  const char* env = std::getenv("VELLICOR_REFERENCE_TIMEOUT");
  // strtol gives 0 for text that is no number, so "abc", "0" and "-5" all lead to the default of
  // 60 seconds.
  const long seconds = env && *env ? std::strtol(env, nullptr, 10) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

namespace {

using TDeadline = std::optional<std::chrono::steady_clock::time_point>;

// Whether the program is one the build made: it lies beside the running test program.
bool IsBuildProgram(const std::string& program) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path build = fs::canonical("/proc/self/exe", error).parent_path();
  const fs::path file = fs::canonical(FindProgram(program), error);
  // The second canonical call overwrites the error of the first, so a failure of the first shows
  // only as an empty build folder.
  return !error && !build.empty() && file.parent_path() == build;
}

int MillisecondsLeft(const TDeadline& deadline) {
  // For poll, -1 means to wait without limit.
  if (!deadline) return -1;
  // Rounded up, so that 0.3 ms left counts as 1 and 0 appears only when the deadline has passed;
  // the callers take 0 as expired.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 1 << 30));
}

// Appends what the pipe gives until its writers close it; false when the deadline comes first.
bool ReadUntilClosed(int pipe_end, std::string& output, const TDeadline& deadline) {
  char buffer[65536];
  for (;;) {
    pollfd ready{pipe_end, POLLIN, 0};
    const int wait = MillisecondsLeft(deadline);
    if (wait == 0) return false;
    const int polled = poll(&ready, 1, wait);
    if (polled < 0 && errno != EINTR) return true;
    // A timeout or an interrupting signal goes round the loop, where the time left is worked out
    // afresh.
    if (polled <= 0) continue;
    const ssize_t got = read(pipe_end, buffer, sizeof buffer);
    if (got > 0)
      output.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
      return true;
  }
}

// The program's exit status; nullopt when the deadline comes first.
std::optional<int> WaitUntilExit(pid_t pid, const TDeadline& deadline) {
  for (int status = 0;;) {
    // waitpid has no time limit of its own. With a deadline it is therefore asked without
    // blocking, every 2 ms; without one it simply blocks.
    const pid_t done = waitpid(pid, &status, deadline ? WNOHANG : 0);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return 0;
    // Checked after waitpid, so a program that has ended by the deadline still gives its status.
    if (deadline && MillisecondsLeft(deadline) == 0) return std::nullopt;
    if (deadline) usleep(2000);
  }
}

// The inputs of the runs that timed out in this process, each once; reference runs may come from
// several threads.
class TTimedOutRuns {
 public:
  // Takes the first argument behind the program name that is an existing file as the input, and
  // the program name itself when there is none.
  void Note(const std::vector<std::string>& args) {
    std::string input = args.empty() ? std::string() : args[0];
    for (size_t k = 1; k < args.size(); ++k)
      if (std::error_code error; std::filesystem::is_regular_file(args[k], error)) {
        input = args[k];
        break;
      }
    const std::lock_guard<std::mutex> lock(mutex_);
    // Absolute and normalised, so that "a.pdf" and "./a.pdf" count once.
    inputs_.insert(std::filesystem::absolute(input).lexically_normal());
  }
  size_t Count() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return inputs_.size();
  }

 private:
  std::mutex mutex_;
  std::set<std::filesystem::path> inputs_;
};

TTimedOutRuns& TimedOutRuns() {
  // Made on first use; the initialisation of a local static is safe between threads.
  static TTimedOutRuns runs;
  return runs;
}

void KillProcessGroup(pid_t pid) {
  // The negative number addresses the whole group. That needs the child to lead a group of its
  // own, which RunProgram arranges whenever there is a deadline, and without a deadline no run
  // gets here.
  kill(-pid, SIGKILL);
  // Reaps the child, trying again when a signal interrupts the wait.
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// Runs a program to its end and returns its standard output and exit code. ExitCode keeps its
// initial value when the program could not be started, died from a signal or ran out of time; in
// the last case TimedOut is set and Output holds what had arrived by then.
TProgramResult RunProgram(std::vector<std::string> args, bool with_errors, const std::string& input_file,
                          const std::string& working_dir, std::optional<std::chrono::seconds> time_limit) {
  TProgramResult result;
  int ends[2];
  if (args.empty() || pipe(ends) != 0) return result;
  // A program from outside the build gets the reference limit even if the caller names none. One
  // from the build runs without limit unless the caller sets one.
  if (!time_limit && !IsBuildProgram(args[0])) time_limit = ReferenceTimeLimit();
  const TDeadline deadline = time_limit ? TDeadline(std::chrono::steady_clock::now() + *time_limit) : std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added, so the pipe must be copied to
  // its standard streams before its two ends are closed.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  if (with_errors)
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!input_file.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_file.c_str(), O_RDONLY, 0);
  // Added after the input file is opened, so a relative input_file is looked up from this
  // process's folder and not from working_dir.
  if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  // A group of its own, so that a kill at the time limit reaches what the tool started too.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (deadline) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which therefore must stay unchanged until the
  // program is spawned.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Must come before reading: as long as this process holds a write end, the pipe never reports
  // its end.
  close(ends[1]);
  if (spawned == 0) {
    std::optional<int> status;
    // Read first, then wait. Waiting first would block for ever on a program that fills the pipe
    // and cannot go on writing.
    if (ReadUntilClosed(ends[0], result.Output, deadline)) status = WaitUntilExit(pid, deadline);
    if (!status) {
      KillProcessGroup(pid);
      result.TimedOut = true;
      TimedOutRuns().Note(args);
    } else if (WIFEXITED(*status)) {
      result.ExitCode = WEXITSTATUS(*status);
    }
  }
  close(ends[0]);
  return result;
}

// Remembers how many inputs had timed out so far, so that Count tells only those added since. An
// input that had already timed out earlier in the process is not counted again.
TTimedOutFiles::TTimedOutFiles() : first_(TimedOutRuns().Count()) {}

size_t TTimedOutFiles::Count() const { return TimedOutRuns().Count() - first_; }

std::string TTimedOutFiles::Line() const {
  const size_t count = Count();
  // One file gives "left out: 1 file (reference tool timed out)".
  return "left out: " + std::to_string(count) + (count == 1 ? " file" : " files") + " (reference tool timed out)";
}

ScopedFileLock::ScopedFileLock(const std::filesystem::path& path)
    : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  if (fd_ >= 0)
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

ScopedFileLock::~ScopedFileLock() {
  // Closing the descriptor releases the lock. The file itself stays, ready for the next holder.
  if (fd_ >= 0) close(fd_);
}

// Where answers are kept between runs. An empty path means there is no place for them, and
// RunReferenceTool then runs the tool each time.
std::filesystem::path ReferenceCacheDir() {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "vellicor";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "vellicor";
  const char* tests = std::getenv("VELLICOR_TEST_TMP");
  return tests && *tests ? fs::path(tests) : fs::path();
}

std::filesystem::path FindProgram(const std::string& program) {
  namespace fs = std::filesystem;
  // A name with a slash is a path already and is returned unchecked.
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return fs::path(dir) / program;
  // Not found: the bare name comes back, without a folder. HaveLibreOffice tells a missing program
  // by that.
  return program;
}

bool HaveLibreOffice() {
  static const bool found = FindProgram("soffice").has_parent_path();
  return found;
}

// A text that changes when the tool changes, used as part of the cache keys. Besides the program
// file it covers the package database, so installing or updating any Debian package, such as a
// library the tool loads, makes the stored answers stale.
std::string ReferenceToolIdentity(const std::string& program) {
  namespace fs = std::filesystem;
  std::string identity;
  for (const fs::path& file : {FindProgram(program), fs::path("/var/lib/dpkg/status")}) {
    // With an error code a missing file does not throw but adds the fixed values these calls
    // return on failure, so the text stays the same from run to run.
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    const auto size = fs::file_size(real, error);
    const auto time = fs::last_write_time(real, error).time_since_epoch().count();
    identity += real.string() + '\0' + std::to_string(size) + '\0' + std::to_string(time) + '\0';
  }
  return identity;
}

namespace {

// The answers keep the input's path as this mark, so that an answer found for the same bytes at
// another path names that path.
constexpr std::string_view kReferenceInputMark{"\0<reference input>\0", 19};

void ReplaceEveryOccurrence(std::string& text, std::string_view from, std::string_view to) {
  // An empty text is found at every position, and the loop would not end.
  if (from.empty()) return;
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The entry written by StoreReferenceAnswer, when there is one.
std::optional<TProgramResult> StoredReferenceAnswer(const std::filesystem::path& entry, const std::string& input) {
  std::ifstream stored{entry, std::ios::binary};
  if (!stored) return std::nullopt;
  TProgramResult result;
  stored >> result.ExitCode;
  // Skips the line break behind the exit code; from there on the bytes are the output, unchanged.
  stored.get();
  result.Output.assign(std::istreambuf_iterator<char>(stored), {});
  ReplaceEveryOccurrence(result.Output, kReferenceInputMark, input);
  return result;
}

void StoreReferenceAnswer(const std::filesystem::path& entry, const TProgramResult& result, const std::string& input) {
  std::string output = result.Output;
  ReplaceEveryOccurrence(output, input, kReferenceInputMark);
  // The process number keeps two processes from writing to the same partial file.
  const std::filesystem::path part = entry.string() + "." + std::to_string(getpid());
  std::ofstream(part, std::ios::binary) << result.ExitCode << '\n' << output;
  std::filesystem::rename(part, entry);  // readers see whole entries only
}

}  // namespace

// Answers from the cache when the same tool has already seen the same bytes with the same
// arguments, and otherwise runs it and stores the answer. Arguments that change the answer must be
// in args, since the key is built from them. Other files the tool reads are not part of the key.
TProgramResult RunReferenceTool(std::vector<std::string> args, const std::filesystem::path& file, bool with_errors) {
  namespace fs = std::filesystem;
  const fs::path dir = ReferenceCacheDir();
  std::ifstream input(file, std::ios::binary);
  // Without a cache folder or a readable input no key can be made, so the tool runs directly.
  if (dir.empty() || args.empty() || !input) return RunProgram(std::move(args), with_errors);
  const fs::path cache = dir / "reference-answers";
  std::string key(std::istreambuf_iterator<char>(input), {});
  // The input's own path is replaced in the key, so a copy in another folder finds the same
  // answer. That works only where the argument is spelled exactly like file.
  for (const std::string& arg : args) key += '\0' + (arg == file.string() ? std::string("<input>") : arg);
  key += with_errors ? "\1" : "\0";
  key += ReferenceToolIdentity(args[0]);
  const fs::path entry = cache / StringToUTF8(EncodeBinToHexStr(crypto::Sha256(key)));
  if (std::optional<TProgramResult> stored = StoredReferenceAnswer(entry, file.string())) return *stored;
  fs::create_directories(cache);
  // One lock for each entry: processes asking the same question wait for one run, while other
  // questions go on.
  const ScopedFileLock lock(entry.string() + ".lock");
  // Looked up again, because another process may have stored the answer while this one waited for
  // the lock.
  if (std::optional<TProgramResult> stored = StoredReferenceAnswer(entry, file.string())) return *stored;
  TProgramResult result = RunProgram(std::move(args), with_errors);
  if (result.ExitCode >= 0) StoreReferenceAnswer(entry, result, file.string());  // not started: nothing worth keeping
  return result;
}

// Builds a flat OpenDocument text around the given body. All four arguments go into the XML
// unchanged, so the caller supplies well-formed markup with special characters escaped;
// paragraph_gap is a length with its unit, such as "0cm".
std::string FodtDocument(const std::string& body, const std::string& paragraph_gap, const std::string& styles,
                         const std::string& master_page) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
      "<office:font-face-decls><style:font-face style:name=\"Liberation Serif\" "
      "svg:font-family=\"'Liberation Serif'\" style:font-family-generic=\"roman\"/></office:font-face-decls>\n"
      "<office:styles><style:default-style style:family=\"paragraph\">"
      "<style:paragraph-properties fo:margin-bottom=\"" + paragraph_gap + "\"/>"
      "<style:text-properties style:font-name=\"Liberation Serif\" fo:font-size=\"11pt\" fo:hyphenate=\"false\" "
      "fo:language=\"en\" fo:country=\"US\"/></style:default-style></office:styles>\n";
  // The format fixes the order: common styles, automatic styles, master styles, then the body.
  // Empty parts are left out altogether.
  if (!styles.empty()) xml += "<office:automatic-styles>" + styles + "</office:automatic-styles>\n";
  if (!master_page.empty()) xml += "<office:master-styles>" + master_page + "</office:master-styles>\n";
  return xml + "<office:body><office:text>\n" + body + "</office:text></office:body></office:document>\n";
}

namespace {

// One of the LibreOffice profiles under the folder, held for the scope. soffice cannot run twice on one
// profile; a pool of them lets walks that ctest runs side by side convert at once instead of waiting.
class TLibreOfficeProfile {
 public:
  explicit TLibreOfficeProfile(const std::filesystem::path& dir) {
    // Half the hardware threads but at least 2: 12 threads give 6 profiles, and an unknown number,
    // reported as 0, gives 2.
    const int slots = static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2));
    // First takes any free profile without waiting.
    for (int k = 0; k < slots && fd_ < 0; ++k) Take(dir, k, LOCK_NB);
    // All are busy, so it waits for one. Choosing by process number spreads the waiting processes
    // over the profiles.
    if (fd_ < 0) Take(dir, static_cast<int>(getpid() % slots), 0);
  }
  ~TLibreOfficeProfile() {
    if (fd_ >= 0) close(fd_);
  }
  TLibreOfficeProfile(const TLibreOfficeProfile&) = delete;
  TLibreOfficeProfile& operator=(const TLibreOfficeProfile&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Take(const std::filesystem::path& dir, int slot, int wait) {
    const std::string name = "profile-" + std::to_string(slot);
    const int fd = open((dir / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    int locked;
    while ((locked = flock(fd, LOCK_EX | wait)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      close(fd);
      return;
    }
    fd_ = fd;
    path_ = std::filesystem::absolute(dir / name);
  }

  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace

// Returns one path for each job, in the order of the jobs, and an empty path where the conversion
// gave nothing. Finished files stay in the cache under a hash of document, filters and tool
// identity, so only what is missing is converted. The paths point into the cache, so callers
// should not move or change those files.
std::vector<std::filesystem::path> LibreOfficeConvertAll(const std::vector<TLibreOfficeJob>& jobs) {
  namespace fs = std::filesystem;
  const fs::path dir = ReferenceCacheDir();
  const fs::path cache = (dir.empty() ? fs::temp_directory_path() : dir) / "libreoffice";
  const std::string identity = ReferenceToolIdentity("soffice");
  std::vector<fs::path> results;
  std::vector<std::string> keys;
  for (const TLibreOfficeJob& job : jobs) {
    const std::string in_filter = job.InFilter.empty() ? "" : job.InFilter + '\0';
    keys.push_back(StringToUTF8(
        EncodeBinToHexStr(crypto::Sha256(job.Document + '\0' + job.Filter + '\0' + in_filter + identity))));
    // The extension is the part of the filter before the colon: "csv:Text" gives "csv", and "pdf"
    // is taken whole.
    results.push_back(cache / (keys.back() + "." + job.Filter.substr(0, job.Filter.find(':'))));
  }
  // Asks the disk each time, so files that another process finished while this one waited for a
  // profile are noticed.
  const auto missing = [&](size_t k) { return !fs::exists(results[k]); };
  std::vector<size_t> todo;
  for (size_t k = 0; k < jobs.size(); ++k)
    if (missing(k)) todo.push_back(k);
  if (!todo.empty()) {
    fs::create_directories(cache);
    const TLibreOfficeProfile slot(cache);
    const fs::path work = cache / ("work-" + std::to_string(getpid()));
    const fs::path& profile = slot.Path();
    // A soffice command line takes one output and one input filter, so each pair of them gets a
    // run of its own.
    std::set<std::pair<std::string, std::string>> filters;
    for (size_t k : todo) filters.insert({jobs[k].InFilter, jobs[k].Filter});
    for (const auto& [in_filter, filter] : filters) {
      // Emptied before each run, so that results of the previous filter are not mixed in.
      fs::remove_all(work);
      fs::create_directories(work / "in");
      std::vector<std::string> args{"soffice", "--headless", "-env:UserInstallation=file://" + profile.string()};
      if (!in_filter.empty()) args.push_back("--infilter=" + in_filter);
      args.insert(args.end(), {"--convert-to", filter, "--outdir", (work / "out").string()});
      std::set<std::string> written;
      for (size_t k : todo) {
        // The insertion stands last, so only a job that belongs to this run is entered. It fails
        // for a second job with the same key, and the document is then written once.
        if (jobs[k].Filter != filter || jobs[k].InFilter != in_filter || !missing(k) || !written.insert(keys[k]).second)
          continue;
        const fs::path input = work / "in" / (keys[k] + "." + jobs[k].Extension);
        std::ofstream(input, std::ios::binary) << jobs[k].Document;
        args.push_back(input.string());
      }
      if (written.empty()) continue;
      // soffice converts the batch in one run: each document gets the time of one reference run.
      RunProgram(args, false, {}, {}, ReferenceTimeLimit() * static_cast<int64_t>(written.size()));
      for (size_t k : todo) {
        // soffice keeps the input's base name, which is the key, so the output has the file name
        // of the cache entry. Jobs with the same key share the entry: the first one moves the
        // file, the others find it in place.
        const fs::path made = work / "out" / results[k].filename();
        if (jobs[k].Filter == filter && jobs[k].InFilter == in_filter && fs::exists(made)) fs::rename(made, results[k]);
      }
    }
    fs::remove_all(work);
  }
  for (size_t k = 0; k < jobs.size(); ++k)
    if (missing(k)) results[k].clear();
  return results;
}

std::filesystem::path LibreOfficeConvert(const std::string& document, const std::string& extension,
                                         const std::string& filter) {
  return LibreOfficeConvertAll({{document, extension, filter}}).front();
}

std::string LibreOfficePrintedText(const std::string& document, const std::string& extension) {
  const std::filesystem::path printed = LibreOfficeConvert(document, extension, "pdf");
  if (printed.empty()) return {};
  // Runs of spaces shrink to one and spaces at the very start go, while line breaks stay: "  a
  // b" becomes "a b".
  std::string text;
  for (char c : RunProgram({"pdftotext", "-layout", printed.string(), "-"}).Output)
    if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
  return text;
}

std::filesystem::path LibreOfficePdf(const std::string& fodt, const std::string& filter) {
  return LibreOfficeConvert(fodt, "fodt", filter);
}

bool GreyPaperScan(const std::filesystem::path& page, const std::filesystem::path& jpeg) {
  // Lays blurred noise over the page like uneven paper. The noise, stretched to 0 to 1, is mapped
  // to 0.25 to 0.95 and multiplied with the page, so white paper turns grey and black stays black.
  // The fixed seed keeps the pattern the same from run to run.
  return RunProgram({"/usr/bin/convert", page.string(), "(", "+clone", "-fill", "gray60", "-colorize", "100", "-seed",
                     "7", "+noise", "Random", "-blur", "0x3", "-auto-level", "-evaluate", "multiply", "0.7", "-evaluate",
                     "add", "25%", ")", "-compose", "multiply", "-composite", "-colorspace", "Gray", "-units",
                     "PixelsPerInch", "-density", "300", "-quality", "30", jpeg.string()})
             .ExitCode == 0;
}

TProgramResult LibreOfficeCsvExport(const std::vector<std::filesystem::path>& files, const std::filesystem::path& dir) {
  // The profile lies in dir and not in the shared pool, and no lock protects it, so two exports at
  // the same time need different folders.
  std::vector<std::string> args{"soffice", "--headless",
                                "-env:UserInstallation=file://" + std::filesystem::absolute(dir / "profile").string(),
                                "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                                "--outdir", dir.string()};
  for (const std::filesystem::path& file : files) args.push_back(file.string());
  // Each document gets the time of one reference run.
  return RunProgram(args, false, {}, {}, ReferenceTimeLimit() * static_cast<int64_t>(files.size()));
}

// Collects the CSV files lying beside file, each under its sheet's name, as rows of cells. The
// files are expected to be named after the file's stem, a hyphen and the sheet.
std::map<std::string, std::vector<std::vector<std::string>>> LibreOfficeCsvSheets(const std::filesystem::path& file) {
  std::map<std::string, std::vector<std::vector<std::string>>> sheets;
  const std::string stem = file.stem().string() + "-";
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".csv" || name.rfind(stem, 0) != 0) continue;
    // Cuts off the stem with its hyphen and the 4 characters of ".csv": for book.xlsx,
    // "book-Sheet1.csv" gives "Sheet1".
    auto& rows = sheets[name.substr(stem.size(), name.size() - stem.size() - 4)];
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::string cell;
      bool quoted = false;
      for (const char c : line) {
        // Quotes only switch the state and are not kept, and a comma inside them belongs to the
        // cell: a,"b,c" gives the cells a and b,c.
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) cells.push_back(std::exchange(cell, {}));
        else cell += c;
      }
      // The last cell has no comma behind it; an empty line therefore gives a row with one empty
      // cell.
      cells.push_back(cell);
      rows.push_back(cells);
    }
  }
  return sheets;
}

TProgramResult PdfInfoWithBoxes(const std::filesystem::path& file) {
  // The last page is the largest 32-bit number, so the boxes of all pages are listed without
  // knowing their count.
  return RunReferenceTool({"pdfinfo", "-box", "-f", "1", "-l", "2147483647", file.string()}, file);
}

// Pages count from 0 here. The result is nullopt when the script printed no line for the page, be
// it that the file could not be opened or that it has fewer pages. The script climbs at most 64
// parents, so a page tree that loops back on itself does not hang it.
std::optional<TRawPageBoxes> RawPageBoxes(const std::filesystem::path& file, int32_t page) {
  // One line a page: the media box, then whether the page or a node above it gives a crop box.
  static const char* const kScript = R"(
import sys, pikepdf
try:
    with pikepdf.open(sys.argv[1]) as pdf:
        for page in pdf.pages:
            node, crop, depth = page.obj, 0, 0
            while isinstance(node, pikepdf.Dictionary) and depth < 64 and not crop:
                crop, node, depth = int('/CropBox' in node), node.get('/Parent'), depth + 1
            print(' '.join(str(float(v)) for v in page.mediabox), crop)
except Exception:
    pass
)";
  std::istringstream lines(RunReferenceTool({"/usr/bin/python3", "-c", kScript, file.string()}, file).Output);
  std::string line;
  // Reads page + 1 lines and leaves the wanted one in line.
  for (int32_t i = 0; i <= page; ++i)
    if (!std::getline(lines, line)) return std::nullopt;
  std::istringstream fields(line);
  // The script prints a point as decimal sign; the classic locale reads it so whatever the global
  // one is.
  fields.imbue(std::locale::classic());
  double x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  int crop = 0;
  if (!(fields >> x1 >> y1 >> x2 >> y2 >> crop)) return std::nullopt;
  // "0.0 0.0 0.0 0.0 1" gives a zero media box with a crop box.
  return TRawPageBoxes{x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0, crop != 0};
}

int32_t QpdfPageCount(const std::filesystem::path& file) {
  const TProgramResult qpdf = RunReferenceTool({"qpdf", "--show-pages", file.string()}, file);
  // qpdf exits with 3 where it read the file with warnings.
  if (qpdf.ExitCode != 0 && qpdf.ExitCode != 3) return -1;
  int32_t pages = 0;
  std::istringstream lines(qpdf.Output);
  // Counts the lines that begin with "page "; rfind from position 0 tests just the start of the
  // line.
  for (std::string line; std::getline(lines, line);) pages += line.rfind("page ", 0) == 0;
  return pages;
}

int32_t ReferencePageCount(const std::filesystem::path& file) {
  const std::string info = RunReferenceTool({"pdfinfo", file.string()}, file).Output;
  const size_t at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  const int32_t pages = std::atoi(info.c_str() + at + 6);
  // The count holds only where pdfinfo and qpdf agree; otherwise -1 says there is no reference.
  return QpdfPageCount(file) == pages ? pages : -1;
}

bool QpdfFindsEncryption(const std::filesystem::path& file) {
  const TProgramResult shown = RunReferenceTool({"qpdf", "--show-encryption", file.string()}, file);
  // Decided by the absence of qpdf's message, so the run must at least have exited by itself; a
  // run without exit code proves nothing and gives false.
  return shown.ExitCode >= 0 && shown.Output.find("File is not encrypted") == std::string::npos;
}

bool PdftotextRead(const TProgramResult& ARun, bool AFoundWords, const std::filesystem::path& AFile) {
  if (ARun.ExitCode != 0 || ARun.Output.empty()) return false;
  // Output without words may come from a damaged file or from a page without text; only then is
  // qpdf asked whether it can read the file.
  return AFoundWords || QpdfPageCount(AFile) >= 0;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied, because the pointer from getenv may no longer hold once the variable is changed.
  if (const char* old = std::getenv(name)) old_ = old;
  Set(value);
}

// A variable that was not set before is removed again and not left empty. Nested scopes for one
// variable must end in reverse order, as local objects do.
ScopedEnv::~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }

void ScopedEnv::Set(const char* value) {
  if (value) {
    setenv(name_.c_str(), value, 1);
  } else {
    unsetenv(name_.c_str());
  }
}

// env_ is made from path_, so path_ has to be declared before it in the class.
ScopedTempDir::ScopedTempDir(const std::string& name) : path_(ScratchDir(name)), env_("TMPDIR", path_.c_str()) {}

// setlocale with a null name only asks. The answer is copied, because later calls may overwrite
// it.
ScopedCommaLocale::ScopedCommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
  // Builds a locale only when none of the installed ones will do. active_ stays false when that
  // fails too, and the test can then tell that it has no comma.
  active_ = TrySwitch() || (Build() && TrySwitch());
}

ScopedCommaLocale::~ScopedCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

bool ScopedCommaLocale::TrySwitch() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return true;
  return false;
}

bool ScopedCommaLocale::Build() {
  const std::filesystem::path dir = ScratchDir("comma_locale_" + std::to_string(getpid()));
  if (RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()}).ExitCode != 0)
    return false;
  // glibc looks for locales in this folder, so the second TrySwitch finds the new one. The
  // variable stays set for the rest of the process.
  setenv("LOCPATH", dir.c_str(), 1);
  return true;
}

// Returns a folder with a compiled German locale, shared by the test processes and built by the
// first that needs it, or an empty string when localedef fails.
std::string GermanLocaleFolder() {
  namespace fs = std::filesystem;
  const char* base = std::getenv("VELLICOR_TEST_TMP");
  const fs::path dir = fs::path(base && *base ? base : fs::temp_directory_path().string()) / "xls_locale";
  if (fs::exists(dir / "de_DE.UTF-8" / "LC_CTYPE")) return dir.string();
  // Built under a name of its own and then moved, so that others never find a half-built locale.
  const fs::path part = dir.string() + "." + std::to_string(getpid());
  fs::remove_all(part);
  fs::create_directories(part);
  if (RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", (part / "de_DE.UTF-8").string()}).ExitCode != 0) return {};
  std::error_code error;
  // Fails when the other's folder is already there and not empty; that copy is then used and this
  // one removed.
  fs::rename(part, dir, error);  // another process may have been first
  fs::remove_all(part, error);
  return dir.string();
}

std::string PngBytes(TBitmap32& ABitmap) {
  TPortableNetworkGraphic32 png;
  png.Assign(ABitmap);
  TMemoryStream stream;
  png.SaveToStream(stream);
  return stream.Data();
}

std::string SqueezedText(const std::string& AText) {
  std::string out;
  for (char c : AText)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

namespace {

// Joins the quoted pieces of a catalogue entry and resolves their escapes: "Da" on one line and
// "tei\n" on the next give "Datei" with a line break.
std::string CatalogueString(const std::string& ALines) {
  static const std::regex part(R"re("((?:[^"\\]|\\.)*)")re");
  std::string text;
  for (auto p = std::sregex_iterator(ALines.begin(), ALines.end(), part); p != std::sregex_iterator(); ++p) {
    const std::string raw = (*p)[1];
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        text += raw[i];
        continue;
      }
      const char c = raw[++i];
      // Any other escaped character stands for itself, which covers the quote and the backslash.
      text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
  }
  return text;
}

}  // namespace

std::vector<TCatalogueEntry> CatalogueEntries(const std::string& ACatalogue) {
  // The line break before msgid keeps out commented entries, and msgstr must follow directly, so
  // entries with plural forms are passed over.
  static const std::regex entry(R"re(\nmsgid ((?:"(?:[^"\\]|\\.)*"\n?)+)msgstr ((?:"(?:[^"\\]|\\.)*"\n?)+))re");
  std::vector<TCatalogueEntry> entries;
  for (auto m = std::sregex_iterator(ACatalogue.begin(), ACatalogue.end(), entry); m != std::sregex_iterator(); ++m)
    if (std::string id = CatalogueString((*m)[1]); !id.empty()) entries.push_back({id, CatalogueString((*m)[2])});
  return entries;
}

std::vector<TCatalogueEntry> SourceCatalogue(const std::string& AName) {
  // A missing file reads as empty text and gives an empty list, not an error.
  std::ifstream in(std::filesystem::path(SourceDir()) / "po" / AName, std::ios::binary);
  return CatalogueEntries(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace vl::test
