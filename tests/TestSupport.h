#pragma once
// Shared helpers of the test programs: the PDF corpus and scratch folders.
#include <unistd.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PDF.Crypto.h"
#include "platform/KV_Utils.h"

namespace vl {
class TBitmap32;
}

namespace vl::test {

// The bitmap as the bytes of a PNG file.
std::string PngBytes(TBitmap32& ABitmap);

// The text without any white space, line breaks included.
std::string SqueezedText(const std::string& AText);

// The source tree, as the CMake cache of the build tree that holds the running program names it; empty
// when there is none. Read at run time, so that no compiled file depends on where the tree lies.
const std::string& SourceDir();

// The corpus folder: $VELLICOR_CORPUS, else ../shared/corpus/pdf beside the source tree; empty when absent.
std::filesystem::path CorpusDir();

// Every *.pdf under the corpus folder, sorted.
std::vector<std::filesystem::path> CorpusPdfFiles();

// Whether the walks take every corpus file and every page: VELLICOR_FULL_WALKS=1 in the environment.
bool FullWalks();

// Without FullWalks(), a costly walk takes one file in kWalkShareStep: the files of each corpus folder
// ranked by size, every kWalkShareStep-th from the largest, so the share holds large and small files of
// every collection alike and about that part of their bytes; the same files on every run over the same
// corpus.
inline constexpr size_t kWalkShareStep = 4;

// The walk's share of the given files, sorted; all of them with FullWalks().
std::vector<std::filesystem::path> WalkShare(const std::vector<std::filesystem::path>& files);

// Without FullWalks(), a walk that converts whole documents converts their first kWalkPagesPerFile
// pages: the faults it looks for show on any page, and most documents hold what is special about
// them at their start.
inline constexpr int32_t kWalkPagesPerFile = 4;

// The page range of a walk's conversions, as the command's --pages takes it ("1-4"); empty, every
// page, with FullWalks().
std::string WalkPageRange();

// The pages of a document of the given pages that WalkPageRange() converts.
int32_t WalkPageCount(int32_t page_count);

// A poppler tool's command (pdftotext, pdftoppm) limited to the same pages: "-l 4" after the tool's name,
// nothing more with FullWalks().
std::vector<std::string> WithWalkPages(std::vector<std::string> poppler_command);

// The files of one of `shards` shards: the largest file goes to the shard with the fewest bytes so far,
// so that the shards take a like time.
std::vector<std::filesystem::path> BalancedShard(const std::vector<std::filesystem::path>& files, int shard,
                                                 int shards);

// The files of one of `shards` shards of the walk's share of the corpus, balanced by size.
std::vector<std::filesystem::path> CorpusShard(int shard, int shards);

// A walk's floor in percent: the whole corpus's with FullWalks(), else the share's.
inline int WalkFloor(int whole_corpus, int share) { return FullWalks() ? whole_corpus : share; }

// The figures of all shards of a sharded test, summed, once every shard of this run has reported; none
// before, and none to the shards that report after the first that saw them all. Each shard keeps its
// figures in the build tree, stamped with the test program's build and the run (the process that started
// the shards), so that figures of an earlier run never count.
std::optional<std::vector<int64_t>> SummedShardFigures(const std::string& test, int shard, int shards,
                                                       const std::vector<int64_t>& figures);

// A fresh, empty scratch folder for one test.
std::filesystem::path ScratchDir(const std::string& name);

struct TProgramResult {
  int ExitCode = -1;      // -1 when the program could not start or did not exit normally
  std::string Output;     // standard output, and standard error when asked for
  bool TimedOut = false;  // stopped at its time limit, with what it wrote by then
};

// How long a reference tool may run: $VELLICOR_REFERENCE_TIMEOUT seconds, else 60.
std::chrono::seconds ReferenceTimeLimit();

// Runs a program by its argument vector (args[0] is looked up in PATH), never through a shell;
// standard input comes from the file when one is named, and it runs in working_dir when one is named.
// A program the build did not make is a reference tool: past ReferenceTimeLimit() (or time_limit,
// when given) it and the processes it started are killed. The build's own programs (beside the test
// program), under test, run as long as they take.
TProgramResult RunProgram(std::vector<std::string> args, bool with_errors = false, const std::string& input_file = {},
                          const std::string& working_dir = {},
                          std::optional<std::chrono::seconds> time_limit = std::nullopt);

// The files whose reference runs timed out since the object was made: a walk makes one at its start,
// leaves out of its comparison the files whose reference failed (as a timeout does) and prints Line()
// at its end. RunProgram notes a timed-out run by the first argument that names a file.
class TTimedOutFiles {
 public:
  TTimedOutFiles();
  size_t Count() const;
  // "left out: N file(s) (reference tool timed out)".
  std::string Line() const;

 private:
  size_t first_;
};

// An exclusive lock on a file for the scope: test programs that ctest runs side by side wait for
// each other instead of doing the same work twice.
class ScopedFileLock {
 public:
  explicit ScopedFileLock(const std::filesystem::path& path);
  ~ScopedFileLock();
  ScopedFileLock(const ScopedFileLock&) = delete;
  ScopedFileLock& operator=(const ScopedFileLock&) = delete;

 private:
  int fd_;
};

// The folder of answers that outlive a build tree: $XDG_CACHE_HOME/vellicor, else ~/.cache/vellicor, so
// that a fresh clone on the same machine finds them; the build tree's test folder without either.
std::filesystem::path ReferenceCacheDir();

// The program file that running the program by name would start; the name itself when PATH has none.
std::filesystem::path FindProgram(const std::string& program);

// Whether LibreOffice is installed. Looked up, not started: a start costs about a second of processor
// time and waits while another soffice works on the default profile.
bool HaveLibreOffice();

// What a tool's answers depend on besides its arguments and input: its program file and the installed
// packages, whose libraries, modules and fonts it loads.
std::string ReferenceToolIdentity(const std::string& program);

// Runs a reference tool whose answer depends only on the tool, the arguments and one input file's
// bytes. The answer is kept in ReferenceCacheDir() by a digest of all three, so no tool runs twice on
// the same file, also when test programs ask at once or a later run of a fresh clone asks again.
TProgramResult RunReferenceTool(std::vector<std::string> args, const std::filesystem::path& file,
                                bool with_errors = false);

// A flat ODF text in Liberation Serif 11 pt without hyphenation; styles and master page are left
// out when empty.
std::string FodtDocument(const std::string& body, const std::string& paragraph_gap, const std::string& styles = {},
                         const std::string& master_page = {});

// The filter of LibreOffice's tagged PDF export.
inline const char* const kLibreOfficeTaggedPdf =
    "pdf:writer_pdf_Export:{\"UseTaggedPDF\":{\"type\":\"boolean\",\"value\":\"true\"}}";

// One document for LibreOffice: its bytes, the extension of its file and the filter, whose first part
// before ":" is the result's extension; optionally the filter that reads it (--infilter), without which
// LibreOffice opens a file it cannot read as plain text.
struct TLibreOfficeJob {
  std::string Document;
  std::string Extension;
  std::string Filter;
  std::string InFilter = {};
};

// LibreOffice's conversions of the documents, in their order, each kept in ReferenceCacheDir() by the
// digest of the document, the filter and LibreOffice's identity; empty where nothing came out. Starting
// soffice costs far more than a small conversion, so the documents not cached yet are converted with one
// start per filter. soffice cannot run twice on one profile: all conversions share one profile under a lock.
std::vector<std::filesystem::path> LibreOfficeConvertAll(const std::vector<TLibreOfficeJob>& jobs);

// LibreOffice's conversion of one document: see LibreOfficeConvertAll.
std::filesystem::path LibreOfficeConvert(const std::string& document, const std::string& extension,
                                         const std::string& filter);

// What pdftotext reads in layout mode of LibreOffice's PDF of a document, each run of blanks made one;
// empty where LibreOffice made no PDF.
std::string LibreOfficePrintedText(const std::string& document, const std::string& extension);

// LibreOffice's PDF of a flat ODF text, converted with the filter.
std::filesystem::path LibreOfficePdf(const std::string& fodt, const std::string& filter = "pdf");

// The 300 ppi page image printed on blotchy grey paper and saved as a coarse grey JPEG, as many scans
// come; false when ImageMagick made nothing.
bool GreyPaperScan(const std::filesystem::path& page, const std::filesystem::path& jpeg);

// LibreOffice's CSV export of every sheet of the files, in one run with its own profile in the folder,
// which holds the files: each sheet lands beside its file as "<stem>-<sheet name>.csv".
TProgramResult LibreOfficeCsvExport(const std::vector<std::filesystem::path>& files, const std::filesystem::path& dir);

// The cell texts of the CSV export of each sheet of the file, by sheet name.
std::map<std::string, std::vector<std::vector<std::string>>> LibreOfficeCsvSheets(const std::filesystem::path& file);

// pdfinfo's document summary with every page's boxes: one run per file serves every test that reads it.
TProgramResult PdfInfoWithBoxes(const std::filesystem::path& file);

// A page's boxes as the file gives them, inherited ones too, read by pikepdf: whether the media box is
// four zeros, which poppler's tools show in the default Letter size where the page is 3 by 3 units, and
// whether a crop box is given, which they show as the media box where there is none.
struct TRawPageBoxes {
  bool ZeroMediaBox = false;
  bool CropBoxGiven = false;
};

// The boxes of the page (from 0); nullopt where pikepdf cannot read it.
std::optional<TRawPageBoxes> RawPageBoxes(const std::filesystem::path& file, int32_t page);

// The pages qpdf finds walking the page tree, else -1: it fails on a tree that loops, where its page
// count (--show-npages) and pdfinfo's repeat the tree's /Count.
int32_t QpdfPageCount(const std::filesystem::path& file);

// The page count of a file where two readers agree on it, else -1: pdfinfo takes a broken page tree's
// /Count, which qpdf does not, so where they differ neither is a reference.
int32_t ReferencePageCount(const std::filesystem::path& file);

// Whether qpdf finds the file encrypted; pdfinfo says "Encrypted: no" for a file that encrypts only its
// attachments.
bool QpdfFindsEncryption(const std::filesystem::path& file);

// Whether a pdftotext run on the file read it: it ended with status 0 and wrote a page. pdftotext also
// ends so, with one empty page, on a file it cannot decrypt: where it found no word, qpdf must open
// the file too.
bool PdftotextRead(const TProgramResult& ARun, bool AFoundWords, const std::filesystem::path& AFile);

// Sets (or, with nullptr, removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value);
  std::string name_;
  std::optional<std::string> old_;
};

// Points the user's temporary folder ($TMPDIR) at a fresh scratch folder for the scope.
class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::string& name);
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  ScopedEnv env_;
};

// A folder holding a German locale (de_DE.UTF-8) built with localedef, for LOCPATH in installations
// without one; empty when localedef fails. Built once per build tree.
std::string GermanLocaleFolder();

// Switches the process to a locale with a decimal comma for its lifetime, building one with localedef
// in a private scratch folder when none is installed. Active() tells whether the switch worked.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale();
  ~ScopedCommaLocale();
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
  bool Active() const { return active_; }

 private:
  static bool TrySwitch();
  static bool Build();

  ScopedEnv locpath_{"LOCPATH", std::getenv("LOCPATH")};  // restored after Build() changes it
  std::string saved_;
  bool active_ = false;
};

// One text of a gettext catalogue or template, unescaped as gettext reads it.
struct TCatalogueEntry {
  std::string Id, Text;
};
// The entries of a catalogue's or template's text, the header left out.
std::vector<TCatalogueEntry> CatalogueEntries(const std::string& ACatalogue);
// The entries of po/<name> in the source tree.
std::vector<TCatalogueEntry> SourceCatalogue(const std::string& AName);

}  // namespace vl::test

#define VELLICOR_SOURCE_DIR (::vl::test::SourceDir().c_str())

#define VL_SKIP_WITHOUT_CORPUS()                                              \
  do {                                                                        \
    if (vl::test::CorpusDir().empty()) GTEST_SKIP() << "PDF corpus absent"; \
  } while (0)
