// The properties dialog's values of every corpus file that pdfinfo reads without a password, against
// pdfinfo: version, page count, linearization, tagging and the kind of encryption.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "ShellTestFiles.h"
#include "pdf/core/PdfFixtures.h"
#include "pdf/core/QpdfJson.h"
#include "platform/KV_Utils.h"
#include "platform/PDF.Crypto.h"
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

// The differences of one file; empty when it agrees. A field whose reference a second reader doubts is
// left out, its reason noted in ALeftOut.
std::string Differences(const TPdfProperties& AOurs, const std::map<std::string, std::string>& AInfo,
                        const fs::path& AFile, std::vector<std::string>& ALeftOut) {
  std::string differences;
  const auto field = [&AInfo](const char* AName) {
    const auto found = AInfo.find(AName);
    return found == AInfo.end() ? std::string() : found->second;
  };
  const auto compare = [&differences](const char* AWhat, const std::string& AOurs, const std::string& ATheirs) {
    if (AOurs != ATheirs) differences += std::string(" ") + AWhat + " " + AOurs + " / " + ATheirs;
  };
  const std::string name = AFile.filename().string();
  const std::string version = StringToUTF8(AOurs.Version);
  compare("version", version.substr(0, version.find(' ')), field("PDF version"));
  // pdfinfo takes a broken page tree's /Count, qpdf the pages it finds.
  if (const std::string pages = std::to_string(AOurs.PageCount); pages == field("Pages") || test::ReferencePageCount(AFile) >= 0)
    compare("pages", pages, field("Pages"));
  else
    ALeftOut.push_back(name + ": pages (pdfinfo " + field("Pages") + ", qpdf another count)");
  compare("optimized", AOurs.Linearized ? "yes" : "no", field("Optimized"));
  compare("tagged", AOurs.Tagged ? "yes" : "no", field("Tagged"));
  const std::string security = StringToUTF8(AOurs.Security), expected = ExpectedSecurity(field("Encrypted"));
  if (security != expected && expected == "Keine Sicherheit" && test::QpdfFindsEncryption(AFile))
    ALeftOut.push_back(name + ": security (pdfinfo finds no encryption, qpdf finds some)");
  else
    compare("security", security, expected);
  return differences;
}

class DocumentPropertiesCorpus : public testing::TestWithParam<int> {};

// The walk over the files; the figures of agreeing files and files compared.
std::vector<int64_t> CompareWithPdfinfo(const std::vector<fs::path>& AFiles, const std::string& ALabel) {
  int64_t agreeing = 0, files = 0;
  std::vector<std::string> differing, left_out;
  for (const fs::path& file : AFiles) {
    const test::TProgramResult info = test::RunReferenceTool({"pdfinfo", file.string()}, file);
    if (info.ExitCode != 0) continue;
    TPdfProperties ours;
    UnicodeString error;
    const bool opened = ReadPdfProperties(test::Native(file), ours, error);
    if (!opened && test::QpdfNeedsAPassword(file)) {
      left_out.push_back(file.filename().string() + ": not opened without a password, as qpdf (pdfinfo opens it)");
      continue;
    }
    ++files;
    const std::string differences = opened ? Differences(ours, PdfInfoFields(info.Output), file, left_out)
                                           : " not opened: " + StringToUTF8(error);
    if (differences.empty())
      ++agreeing;
    else
      differing.push_back(file.filename().string() + ":" + differences);
  }
  std::cout << "document properties (" << ALabel << "): " << agreeing << " of " << files
            << " files agree with pdfinfo; " << left_out.size() << " fields or files left out where qpdf reads otherwise\n";
  for (const std::string& line : differing) std::cout << "  differs: " << line << "\n";
  for (const std::string& line : left_out) std::cout << "  left out: " << line << "\n";
  return {agreeing, files};
}

TEST_P(DocumentPropertiesCorpus, AgreeWithPdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  const std::vector<int64_t> figures =
      CompareWithPdfinfo(test::CorpusShard(GetParam(), kPropertiesShards), "shard " + std::to_string(GetParam()));
  std::cout << left_out.Line() << "\n";
  const auto total = test::SummedShardFigures("document-properties", GetParam(), kPropertiesShards, figures);
  if (!total) return;
  std::cout << "document properties: " << (*total)[0] << " of " << (*total)[1] << " files agree with pdfinfo\n";
  EXPECT_GE((*total)[0], 0.95 * static_cast<double>((*total)[1]));
}

// RC4 with the key, and then 19 times with the key's bytes xor-ed with the round, as the standard
// security handler makes its passwords' entries.
std::string TwentyRc4Rounds(const std::string& AKey, std::string AData) {
  for (char round = 0; round < 20; ++round) {
    std::string key = AKey;
    for (char& c : key) c ^= round;
    AData = crypto::Rc4(key, AData);
  }
  return AData;
}

std::string Md5FiftyOneTimes(const std::string& AData) {
  std::string digest = crypto::Md5(AData);
  for (int i = 0; i < 50; ++i) digest = crypto::Md5(digest);
  return digest;
}

// A page whose standard security handler (revision 4, user password "user") encrypts only the embedded
// files, with RC4.
std::string AttachmentsOnlyEncryptedPdf() {
  const std::string pad("\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
                        "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A", 32);
  const std::string id(16, '\0'), permissions("\xFC\xFF\xFF\xFF", 4);  // -4
  const std::string user_pad = ("user" + pad).substr(0, 32);
  const std::string owner = TwentyRc4Rounds(Md5FiftyOneTimes("owner" + pad.substr(0, 27)), user_pad);
  const std::string key = Md5FiftyOneTimes(user_pad + owner + permissions + id);
  const std::string user = TwentyRc4Rounds(key, crypto::Md5(pad + id)) + std::string(16, '\0');
  const auto hex = [](const std::string& ABytes) { return StringToUTF8(EncodeBinToHexStr(ABytes)); };
  test::PdfBuilder b("%PDF-1.6\n");
  b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>")
      .Obj(4, "<</Filter/Standard/V 4/R 4/Length 128/P -4/O<" + hex(owner) + ">/U<" + hex(user) +
                  ">/CF<</StdCF<</CFM/V2/Length 16/AuthEvent/EFOpen>>>>/StmF/Identity/StrF/Identity/EFF/StdCF>>");
  const int64_t xref = b.XRefTable();
  b.Trailer("<</Size 5/Root 1 0 R/Encrypt 4 0 R/ID[<" + hex(id) + "><" + hex(id) + ">]>>").StartXRef(xref);
  return b.Data();
}

// Files that two readers see apart: a page tree that loops back to its root, whose /Count pdfinfo
// takes, and a file that encrypts only its attachments, which pdfinfo reads as unencrypted. What
// qpdf sees otherwise is left out, and the rest agrees.
TEST(DocumentPropertiesReference, AFieldTheReadersSeeApartIsLeftOut) {
  const fs::path dir = test::ScratchDir("document_properties_reference");
  std::ofstream(dir / "loop.pdf", std::ios::binary) << test::PdfOfObjects(
      {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R 2 0 R]/Count 2>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>"});
  std::ofstream(dir / "attachments.pdf", std::ios::binary) << AttachmentsOnlyEncryptedPdf();
  for (const char* name : {"loop.pdf", "attachments.pdf"}) {
    SCOPED_TRACE(name);
    const std::vector<int64_t> figures = CompareWithPdfinfo({dir / name}, name);
    EXPECT_EQ(figures[0], figures[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, DocumentPropertiesCorpus, testing::Range(0, kPropertiesShards));

}  // namespace
}  // namespace vl
