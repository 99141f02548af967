// Decoded streams of a sample of the corpus, read through the object manager and compared with
// what qpdf decodes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.ObjectManager.h"

extern char** environ;

using namespace vl;

namespace {

// Runs qpdf with the arguments, its output going to the file; answers the exit status.
int RunQpdf(const std::vector<std::string>& args, const std::filesystem::path& output) {
  std::vector<char*> argv;
  std::string program = "qpdf";
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawnp(&pid, "qpdf", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Base64Decode(const std::string& text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;
    acc = acc << 6 | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(acc >> bits);
    }
  }
  return out;
}

// Object number to the stream data qpdf gives at the decode level ("none" or "generalized");
// decoded data only where qpdf decoded every filter (its dictionary then names none).
std::map<int32_t, std::string> QpdfStreams(const std::filesystem::path& pdf, const std::string& decode_level,
                                           const std::filesystem::path& json) {
  std::map<int32_t, std::string> streams;
  if (RunQpdf({"--json", "--json-key=qpdf", "--json-stream-data=inline", "--decode-level=" + decode_level,
               pdf.string()},
              json) != 0)
    return streams;
  const std::string text = ReadFileBytes(UTF8ToString(json.string()));
  // Entries look like: "obj:12 0 R": { "stream": { "data": "<base64>", "dict": { ... } } }
  for (size_t at = text.find("\"obj:"); at != std::string::npos;) {
    const size_t next = text.find("\"obj:", at + 1);
    const std::string entry = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
    const size_t data = entry.find("\"data\": \"");
    if (entry.find(" 0 R\": {") == std::string::npos || entry.find("\"stream\": {") == std::string::npos ||
        data == std::string::npos)
      continue;
    const size_t data_start = data + 9;
    const size_t data_end = entry.find('"', data_start);
    if (decode_level != "none" && entry.find("\"/Filter\"", data_end) != std::string::npos) continue;
    streams[std::stoi(entry.substr(5))] = Base64Decode(entry.substr(data_start, data_end - data_start));
  }
  return streams;
}

bool HasPredictor(TPdfStream& stream) {
  TPdfStreamFilterList* list = stream.GetFilterList();
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if (list->GetFilter(i)->GetDecodeParams()->ContainsKey(u"Predictor")) return true;
  return false;
}

bool OnlyGeneralFilters(TPdfStream& stream) {
  TPdfStreamFilterList* list = stream.GetFilterList();
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    switch (list->GetFilter(i)->GetFilterType()) {
      case TStreamFilter::sfASCIIHex:
      case TStreamFilter::sfRunLength:
      case TStreamFilter::sfASCII85:
      case TStreamFilter::sfLZW:
      case TStreamFilter::sfFlate: break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

TEST(PdfStreamCorpus, DecodedStreamsMatchQpdfOnASampleOfTheCorpus) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto files = vl::test::CorpusPdfFiles();
  const auto scratch = vl::test::ScratchDir("stream_corpus");
  int compared = 0;
  for (size_t i = 0; i < files.size(); i += 37) {
    const auto& pdf = files[i];
    if (std::filesystem::file_size(pdf) > (4 << 20)) continue;
    if (RunQpdf({"--is-encrypted", pdf.string()}, scratch / "encrypted.txt") == 0) continue;
    const auto raw = QpdfStreams(pdf, "none", scratch / "raw.json");
    const auto expected = QpdfStreams(pdf, "generalized", scratch / "decoded.json");
    auto manager = CreatePdfObjectManager();
    try {
      if (!manager->OpenDocument(UTF8ToString(pdf.string()), true)) continue;
    } catch (const Exception&) {
      continue;  // files the object manager refuses are its own tests' matter
    }
    for (const auto& [number, decoded] : expected) {
      auto* stream = dynamic_cast<TPdfStream*>(manager->GetObjectByID(number, 0));
      // Compared where the stream holds the bytes qpdf reads for that object.
      const auto same = raw.find(number);
      if (!stream || same == raw.end() || same->second != stream->GetPdfStream()->Data() ||
          !OnlyGeneralFilters(*stream))
        continue;
      // qpdf undoes predictors, which only decoding with the parameters does here.
      try {
        if (HasPredictor(*stream)) stream->DecodeStream(true);
        stream->GetDecodedStream();
      } catch (const std::exception& e) {
        ADD_FAILURE() << pdf.filename() << " object " << number << ": " << e.what();
        continue;
      }
      const std::string& got = stream->GetDecodedStream()->Data();
      EXPECT_TRUE(got == decoded) << pdf.filename() << " object " << number << ": " << got.size()
                                  << " bytes, qpdf " << decoded.size();
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
  RecordProperty("compared", compared);
}
