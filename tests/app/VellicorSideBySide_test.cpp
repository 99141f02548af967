// Exports running side by side, as a batch user starts several at once: each process keeps its
// temporary files in a folder of its own and removes it when it ends, so eight exports of one format
// at once, round after round, each make what one makes alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int kAtOnce = 8;
constexpr int kRounds = 3;

// What an output folder holds, read by Python: every file and every member of a ZIP package, text with
// its numbers, dates and identifiers masked (each run stamps its own time and random keys), anything
// else by its size.
const char* const kDescribeOutput = R"(
import os, re, sys, zipfile
volatile = re.compile(rb'[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}|[0-9A-Fa-f]{8,}|[0-9]+')
def describe(name, data):
    if b'\0' in data[:4096]:
        return '%s: %d bytes' % (name, len(data))
    return '%s: %s' % (name, volatile.sub(b'#', data).decode('latin-1'))
root = sys.argv[1]
for folder, _, files in sorted(os.walk(root)):
    for file in sorted(files):
        path = os.path.join(folder, file)
        name = os.path.relpath(path, root)
        if zipfile.is_zipfile(path):
            with zipfile.ZipFile(path) as package:
                for member in sorted(package.namelist()):
                    print(describe(name + '/' + member, package.read(member)))
        else:
            print(describe(name, open(path, 'rb').read()))
)";

struct TSideBySideFormat {
  const char* Name;
  std::vector<std::string> Flags;
};

class VellicorSideBySide : public ProgramFixture {
 protected:
  VellicorSideBySide() : ProgramFixture("app_side_") {}

  TProgramResult Export(const TSideBySideFormat& AFormat, const fs::path& AInput, const fs::path& AOut) {
    std::vector<std::string> args = {VELLICOR_PROGRAM, "--export", "--quiet", "--format", AFormat.Name, "-o",
                                     AOut.string()};
    args.insert(args.end(), AFormat.Flags.begin(), AFormat.Flags.end());
    args.push_back(AInput.string());
    return RunProgram(args, true, "/dev/null");
  }

  static std::string Describe(const fs::path& AOut) {
    const TProgramResult read = RunProgram({"/usr/bin/python3", "-c", kDescribeOutput, AOut.string()});
    return read.ExitCode == 0 ? read.Output : "unread: " + read.Output;
  }
};

// Two pages of LibreOffice text, its fonts embedded as subsets that the exports install and embed.
std::string SideBySideDocument() {
  std::string body = "<text:h text:outline-level=\"1\">Nebeneinander</text:h>\n";
  for (int i = 0; i < 40; ++i)
    body += "<text:p>Absatz " + std::to_string(i) +
            " mit <text:span text:style-name=\"B\">fetten</text:span> und schlichten Worten.</text:p>\n";
  return FodtDocument(body, "0.3cm",
                      "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties "
                      "fo:font-weight=\"bold\"/></style:style>");
}

TEST_F(VellicorSideBySide, EightAtOnceMakeWhatOneMakesAlone) {
  const ScopedTempDir temp("app_side_tmp");
  const fs::path pdf = LibreOfficePdf(SideBySideDocument());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF";
  const std::vector<TSideBySideFormat> formats = {
      {"txt", {}},   {"docx", {}}, {"rtf", {}},  {"word2003-xml", {}}, {"xlsx", {}},  {"xls", {}},
      {"ppt", {}},   {"html", {}}, {"epub", {}}, {"svg", {}},          {"dxf", {}},   {"image", {}},
  };
  for (const TSideBySideFormat& format : formats) {
    SCOPED_TRACE(format.Name);
    const fs::path alone = Dir / format.Name / "alone";
    const TProgramResult single = Export(format, pdf, alone);
    ASSERT_EQ(single.ExitCode, 0) << single.Output;
    const std::string expected = Describe(alone);
    for (int round = 0; round < kRounds; ++round) {
      std::vector<TProgramResult> results(kAtOnce);
      std::vector<std::thread> runs;
      for (int k = 0; k < kAtOnce; ++k)
        runs.emplace_back([&, k] {
          results[static_cast<size_t>(k)] =
              Export(format, pdf, Dir / format.Name / ("round" + std::to_string(round) + "-" + std::to_string(k)));
        });
      for (std::thread& run : runs) run.join();
      for (int k = 0; k < kAtOnce; ++k) {
        const fs::path out = Dir / format.Name / ("round" + std::to_string(round) + "-" + std::to_string(k));
        EXPECT_EQ(results[static_cast<size_t>(k)].ExitCode, 0);
        EXPECT_EQ(results[static_cast<size_t>(k)].Output, single.Output) << "its messages as alone";
        EXPECT_EQ(Describe(out), expected) << out;
      }
    }
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp.path())) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{}) << "every process removed its temporary folder";
}

}  // namespace
}  // namespace vl::test
