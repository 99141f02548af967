// The properties dialog's values of every corpus file that pdfinfo reads without a password, against
// pdfinfo: version, page count, linearization, tagging and the kind of encryption.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

#include "ShellTestFiles.h"
#include "shell/DocPropertiesTexts.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

constexpr int kPropertiesShards = 2;

std::map<std::string, std::string> PdfInfoFields(const std::string& AOutput) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(AOutput);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = line.find_first_not_of(' ', colon + 1);
    fields.emplace(line.substr(0, colon), value == std::string::npos ? std::string() : line.substr(value));
  }
  return fields;
}

// The dialog's security text for pdfinfo's "Encrypted" field.
std::string ExpectedSecurity(const std::string& AEncrypted) {
  if (AEncrypted.rfind("no", 0) == 0) return "Keine Sicherheit";
  if (AEncrypted.find("algorithm:AES-256") != std::string::npos) return "<256 Bit AES>";
  if (AEncrypted.find("algorithm:AES") != std::string::npos) return "<Zertifikatsicherheit>";
  if (AEncrypted.find("algorithm:RC4") != std::string::npos) return "<Adobe Standardsicherheit>";
  return "?";
}

// The differences of one file; empty when it agrees.
std::string Differences(const TPdfProperties& AOurs, const std::map<std::string, std::string>& AInfo) {
  std::string differences;
  const auto field = [&AInfo](const char* AName) {
    const auto found = AInfo.find(AName);
    return found == AInfo.end() ? std::string() : found->second;
  };
  const auto compare = [&differences](const char* AWhat, const std::string& AOurs, const std::string& ATheirs) {
    if (AOurs != ATheirs) differences += std::string(" ") + AWhat + " " + AOurs + " / " + ATheirs;
  };
  const std::string version = StringToUTF8(AOurs.Version);
  compare("version", version.substr(0, version.find(' ')), field("PDF version"));
  compare("pages", std::to_string(AOurs.PageCount), field("Pages"));
  compare("optimized", AOurs.Linearized ? "yes" : "no", field("Optimized"));
  compare("tagged", AOurs.Tagged ? "yes" : "no", field("Tagged"));
  compare("security", StringToUTF8(AOurs.Security), ExpectedSecurity(field("Encrypted")));
  return differences;
}

class DocumentPropertiesCorpus : public testing::TestWithParam<int> {};

TEST_P(DocumentPropertiesCorpus, AgreeWithPdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  int64_t agreeing = 0, files = 0;
  std::vector<std::string> differing;
  for (const fs::path& file : test::CorpusShard(GetParam(), kPropertiesShards)) {
    const test::TProgramResult info = test::RunReferenceTool({"pdfinfo", file.string()}, file);
    if (info.ExitCode != 0) continue;
    ++files;
    TPdfProperties ours;
    UnicodeString error;
    const std::string differences = ReadPdfProperties(test::Native(file), ours, error)
                                        ? Differences(ours, PdfInfoFields(info.Output))
                                        : " not opened: " + StringToUTF8(error);
    if (differences.empty())
      ++agreeing;
    else
      differing.push_back(file.filename().string() + ":" + differences);
  }
  std::cout << "document properties (shard " << GetParam() << "): " << agreeing << " of " << files
            << " files agree with pdfinfo\n";
  for (const std::string& line : differing) std::cout << "  differs: " << line << "\n";
  std::cout << left_out.Line() << "\n";
  const auto total = test::SummedShardFigures("document-properties", GetParam(), kPropertiesShards, {agreeing, files});
  if (!total) return;
  std::cout << "document properties: " << (*total)[0] << " of " << (*total)[1] << " files agree with pdfinfo\n";
  EXPECT_GE((*total)[0], 0.95 * static_cast<double>((*total)[1]));
}

INSTANTIATE_TEST_SUITE_P(Shards, DocumentPropertiesCorpus, testing::Range(0, kPropertiesShards));

}  // namespace
}  // namespace vl
