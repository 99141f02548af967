// Damaged copies of the corpus, as users have them: each file cut at half its bytes, with 1,000 bytes
// overwritten at its middle, and with its last startxref moved by 37. Every copy converts without a
// crash or a sanitizer report, or fails with a reason; the text it gives keeps what survives the damage
// as well as pdftotext's keeps it, where mutool does not read less; and the truncated copies give text
// at least as often as mutool's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/pipeline/CorpusJob.h"
#include "export/pipeline/TextPdfs.h"
#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"
#include "export/pipeline/WordCompare.h"
#include "pdf/core/PDF.Document.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDamageShards = 8;
// A copy keeps at least this share of what the reference keeps of its original's words.
constexpr double kKeptShare = 0.9;

enum TDamage { dmCut, dmOverwritten, dmStartXRef, dmKinds };
const char* const kDamageNames[dmKinds] = {"cut", "overwritten", "startxref"};

// The copy of the bytes with that damage, the same on every run; empty where the damage does not apply.
std::string Damaged(const std::string& ABytes, TDamage AKind) {
  const size_t middle = ABytes.size() / 2;
  switch (AKind) {
    case dmCut: return ABytes.substr(0, middle);
    case dmOverwritten: {
      std::string copy = ABytes;
      for (size_t i = middle > 500 ? middle - 500 : 0; i < std::min(copy.size(), middle + 500); ++i)
        copy[i] = static_cast<char>(i * 131 + 7);
      return copy;
    }
    default: {
      const size_t keyword = ABytes.rfind("startxref");
      if (keyword == std::string::npos) return {};
      size_t digits = ABytes.find_first_not_of(" \t\r\n", keyword + 9), end = digits;
      while (end < ABytes.size() && ABytes[end] >= '0' && ABytes[end] <= '9') ++end;
      if (digits == std::string::npos || end == digits || end - digits > 12) return {};
      const long long moved = std::stoll(ABytes.substr(digits, end - digits)) + 37;
      return ABytes.substr(0, digits) + std::to_string(moved) + ABytes.substr(end);
    }
  }
}

std::vector<std::string> FileWords(const fs::path& AText) {
  if (AText.empty()) return {};
  std::string text = ReadFileBytes(AText);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return Words(text);
}

std::vector<std::string> ReferenceWords(const std::vector<std::string>& AArgs, const fs::path& AFile) {
  const TProgramResult result = RunReferenceTool(AArgs, AFile);
  return result.ExitCode == 0 ? Words(result.Output) : std::vector<std::string>{};
}

std::vector<std::string> PdftotextWords(const fs::path& AFile) {
  return ReferenceWords(WithWalkPages({"pdftotext", "-enc", "UTF-8", AFile.string(), "-"}), AFile);
}

std::vector<std::string> MutoolWords(const fs::path& AFile) {
  std::vector<std::string> args = {"mutool", "draw", "-q", "-F", "txt", "-o", "-", AFile.string()};
  if (!WalkPageRange().empty()) args.push_back(WalkPageRange());
  return ReferenceWords(args, AFile);
}

// The share of the original's words that the copy's text holds, each word counted as often as both hold it.
double KeptShare(const std::vector<std::string>& ACopy, const std::vector<std::string>& AOriginal) {
  if (AOriginal.empty()) return 0;
  std::map<std::string, int64_t> left;
  for (const std::string& word : AOriginal) ++left[word];
  int64_t kept = 0;
  for (const std::string& word : ACopy)
    if (auto it = left.find(word); it != left.end() && it->second > 0) --it->second, ++kept;
  return static_cast<double>(kept) / static_cast<double>(AOriginal.size());
}

// The words of AWords that AWith holds too, each as often as both hold it: a word that one reader does
// not give from the undamaged file, or splits apart from the other, is no text that damage took.
std::vector<std::string> Shared(const std::vector<std::string>& AWords, const std::vector<std::string>& AWith) {
  std::map<std::string, int64_t> left;
  for (const std::string& word : AWith) ++left[word];
  std::vector<std::string> shared;
  for (const std::string& word : AWords)
    if (auto it = left.find(word); it != left.end() && it->second > 0) --it->second, shared.push_back(word);
  return shared;
}

struct TCopy {
  fs::path File;
  size_t Original;  // index into the files
  TDamage Kind;
};

class DamageCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(DamageCorpusShard, DamagedCopiesKeepTheTextThatSurvives) {
  VL_SKIP_WITHOUT_CORPUS();
  const TTimedOutFiles left_out;
  const std::vector<fs::path> files = CorpusShard(GetParam(), kDamageShards);
  const fs::path dir = ScratchDir("damage_corpus_" + std::to_string(GetParam()));
  std::vector<fs::path> inputs;
  std::vector<TCopy> copies;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string bytes = ReadFileBytes(files[i]);
    const std::string stem = std::to_string(i) + "-" + files[i].stem().string();
    inputs.push_back(files[i]);
    for (int kind = 0; kind < dmKinds; ++kind) {
      const std::string copy = Damaged(bytes, static_cast<TDamage>(kind));
      if (copy.empty()) continue;
      const fs::path file = dir / (stem + "." + kDamageNames[kind] + ".pdf");
      std::ofstream(file, std::ios::binary) << copy;
      copies.push_back({file, i, static_cast<TDamage>(kind)});
      inputs.push_back(file);
    }
  }
  // A copy that does not open says why.
  int64_t unopened = 0;
  for (const TCopy& copy : copies) {
    TPdfDocument document;
    if (document.OpenDocument(UTF8ToString(copy.File.string()), true)) continue;
    ++unopened;
    EXPECT_FALSE(document.GetLastError().empty()) << copy.File << " does not open and gives no reason";
  }
  RegisterTxtOutputDevice();
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofTxt);
  TTxtFormatOptions options;
  options.FDocumentType = TTxtDocumentType::txtTextFlow;
  options.FEncoding = TTxtCharacterEncoding::teUTF8;
  producer.OnSetDeviceOptions = [&options, &producer](TObject*, TCustomOutputDevice& ADevice) {
    return OptionsToDevice(options, producer.GetSettings().UseTagInfo, static_cast<TTxtOutputDevice&>(ADevice));
  };
  size_t converted = 0;
  const std::vector<fs::path> texts = RunCorpusJob(producer, inputs, dir / "out", ".txt", converted, WalkPageRange());
  std::map<fs::path, std::vector<std::string>> programWords;
  for (size_t i = 0; i < inputs.size(); ++i) programWords[inputs[i]] = FileWords(texts[i]);

  int64_t compared = 0, short_of_pdftotext = 0, settled_by_mutool = 0, falls_short = 0, cut = 0, cut_text = 0,
          cut_mutool = 0;
  for (const TCopy& copy : copies) {
    const fs::path& original = files[copy.Original];
    const std::vector<std::string>& program = programWords[copy.File];
    const std::vector<std::string>& programOriginal = programWords[original];
    const std::vector<std::string> reference = PdftotextWords(original);
    if (copy.Kind == dmCut) {
      ++cut;
      cut_text += KeptShare(program, reference) > 0;
      cut_mutool += KeptShare(MutoolWords(copy.File), reference) > 0;
    }
    const std::vector<std::string> referenceCopy = PdftotextWords(copy.File);
    if (referenceCopy.empty() || reference.empty() || programOriginal.empty()) continue;
    ++compared;
    // Each keeps a share of the words that both give from the original.
    const std::vector<std::string> shared = Shared(reference, programOriginal);
    const double kept = KeptShare(program, shared), pdftotext = KeptShare(referenceCopy, shared);
    if (kept >= kKeptShare * pdftotext) continue;
    ++short_of_pdftotext;
    // pdftotext may read a damaged file better than another reader would: mutool decides.
    const std::vector<std::string> sharedWithMutool = Shared(MutoolWords(original), programOriginal);
    const double mutool = KeptShare(MutoolWords(copy.File), sharedWithMutool);
    if (KeptShare(program, sharedWithMutool) >= kKeptShare * mutool) {
      ++settled_by_mutool;
      std::printf("  left out, mutool keeps no more: %s (%.2f of the words)\n", copy.File.filename().c_str(), kept);
      continue;
    }
    ++falls_short;
    std::printf("  short: %s keeps %.2f of the words both give from its original, pdftotext %.2f, mutool %.2f\n",
                copy.File.filename().c_str(), kept, pdftotext, mutool);
  }
  std::printf("shard %d: %zu files, %zu copies, %lld do not open; %lld copies compared, %lld short of pdftotext's text, "
              "%lld of them settled by mutool; cut copies with text: %lld of %lld (mutool: %lld)\n",
              GetParam(), files.size(), copies.size(), static_cast<long long>(unopened), static_cast<long long>(compared),
              static_cast<long long>(short_of_pdftotext), static_cast<long long>(settled_by_mutool),
              static_cast<long long>(cut_text), static_cast<long long>(cut), static_cast<long long>(cut_mutool));
  const std::vector<int64_t> figures = {static_cast<int64_t>(copies.size()), unopened, compared, short_of_pdftotext,
                                        settled_by_mutool, cut, cut_text, cut_mutool, falls_short};
  if (const auto total = SummedShardFigures("damage-corpus", GetParam(), kDamageShards, figures)) {
    const std::vector<int64_t>& t = *total;
    std::printf("damaged copies: %lld, %lld do not open; %lld compared with pdftotext, %lld keep their text (%lld short "
                "of it, %lld of them settled by mutool); cut copies with text: %lld of %lld (mutool: %lld)\n",
                static_cast<long long>(t[0]), static_cast<long long>(t[1]), static_cast<long long>(t[2]),
                static_cast<long long>(t[2] - t[8]), static_cast<long long>(t[3]), static_cast<long long>(t[4]),
                static_cast<long long>(t[6]), static_cast<long long>(t[5]), static_cast<long long>(t[7]));
    EXPECT_EQ(t[8], 0) << "damaged copies lose text that a reader keeps";
    EXPECT_GE(t[6], t[7]) << "fewer cut copies give text than mutool's";
  }
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, DamageCorpusShard, ::testing::Range(0, kDamageShards));

}  // namespace
}  // namespace vl::test
