// Cross-reference sections of the corpus files, read through the startxref and /Prev chain and
// compared with qpdf's view of the same files.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "PDF.Collections.h"
#include "PDF.ObjectStream.h"
#include "PDF.Tokenizer.h"
#include "PDF.Trailer.h"
#include "PDF.XRef.h"
#include "TestSupport.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

// The position inside an object stream is not kept, so two compressed entries are equal when they
// name the same stream, whatever their index.
struct Location {
  TXRefType type;
  int64_t where;  // offset, or the number of the object stream
  bool operator==(const Location&) const = default;
};
using XRefMap = std::map<std::pair<int32_t, int32_t>, Location>;

// qpdf's cross-reference, or nothing when qpdf had to repair or warn about the file.
bool QpdfXRef(const std::filesystem::path& file, XRefMap& map) {
  const test::TProgramResult run = test::RunReferenceTool({"qpdf", "--show-xref", file.string()}, file, true);
  std::istringstream lines(run.Output);
  bool clean = true;
  for (std::string text; std::getline(lines, text);) {
    const char* line = text.c_str();
    int number, generation, index;
    long long where;
    // sscanf returns how many numbers it converted, and the last one is reached only if all the
    // text before it matched. A compressed line stops after two here and falls through to the next
    // pattern, where the index is read only to bring the count to 4.
    if (std::sscanf(line, "%d/%d: uncompressed; offset = %lld", &number, &generation, &where) == 3)
      map[{number, generation}] = {TXRefType::xtUncompressed, where};
    else if (std::sscanf(line, "%d/%d: compressed; stream = %lld, index = %d", &number, &generation, &where, &index) == 4)
      map[{number, generation}] = {TXRefType::xtCompressed, where};
    else
      clean = false;
  }
  // One line that fits neither pattern is enough to reject the file. The map may be partly filled
  // by then, so callers must not use it after false.
  return run.ExitCode == 0 && clean;
}

// Returns -1 when there is no keyword or no number after it, and ReadChain then reads nothing. The
// keyword has no digits itself, so the search may start on it. Parsing stops at the first
// non-digit: "startxref\n9\n%%EOF" gives 9. A number too large for 64 bits throws, which the test
// catches and reports.
int64_t LastStartXRef(const std::string& bytes) {
  const size_t at = bytes.rfind("startxref");
  if (at == std::string::npos) return -1;
  size_t digit = bytes.find_first_of("0123456789", at);
  return digit == std::string::npos ? -1 : std::stoll(bytes.substr(digit, 20));
}

// Newest section first; an entry already known from a newer section wins.
void ReadChain(TMemoryStream& stream, int64_t position, XRefMap& map) {
  TPdfXRefTableList list(nullptr, nullptr);
  std::set<int64_t> read;
  // The set of positions already read ends a /Prev chain that loops back on itself. Position 0
  // means there is no older section.
  while (position > 0 && position < stream.GetSize() && read.insert(position).second) {
    stream.SetPosition(position);
    TPdfXRefSection* section = list.Add();
    std::unique_ptr<TPdfDictionary> trailer;
    section->LoadFromStream(stream, trailer);
    // A failed ASSERT leaves only this function. The caller goes on to compare what the map holds
    // so far.
    ASSERT_FALSE(section->GetXRefTableRepaired());
    ASSERT_TRUE(trailer);
    // insert never overwrites, which is what lets the newer section win. Free entries leave no
    // mark, so an object freed by an update can still come in from an older section. The test
    // looks up only qpdf's objects, so such extras do no harm.
    auto take = [&](TPdfXRefSection& from) {
      for (int32_t i = 0; i < from.GetCount(); ++i) {
        const TXRef* e = from.GetXRefEntry(i);
        if (e->RefType == TXRefType::xtFree) continue;
        const int32_t generation = e->RefType == TXRefType::xtCompressed ? 0 : e->GenerationID;
        map.insert({{e->ObjectID, generation}, {e->RefType, e->Offset}});
      }
    };
    take(*section);
    int32_t xrefStm = 0;
    // The hybrid stream is taken after the table of its own section and before /Prev. Its entries
    // therefore yield to that table but win over older sections.
    if (trailer->LookupInteger(u"XRefStm", xrefStm)) {
      TPdfXRefSection hybrid(nullptr, nullptr);
      std::unique_ptr<TPdfDictionary> ignored;
      stream.SetPosition(xrefStm);
      hybrid.LoadFromStream(stream, ignored);
      take(hybrid);
    }
    int32_t prev = 0;
    trailer->LookupInteger(u"Prev", prev);
    position = prev;
  }
}

// The first compressed objects qpdf lists are read from their object streams.
void ReadCompressedObjects(TMemoryStream& file, const XRefMap& map) {
  // Parsed object streams are kept by number, so many objects in one stream cost a single parse.
  std::map<int64_t, std::unique_ptr<TPdfObjectStream>> streams;
  int checked = 0;
  for (const auto& [id, location] : map) {
    if (location.type != TXRefType::xtCompressed) continue;
    if (++checked > 50) break;
    std::unique_ptr<TPdfObjectStream>& objectStream = streams[location.where];
    if (!objectStream) {
      // An object stream cannot itself be compressed, so its own entry holds a byte offset.
      auto holder = map.find({static_cast<int32_t>(location.where), 0});
      ASSERT_NE(holder, map.end());
      file.SetPosition(holder->second.where);
      TPdfTokenizer tokenizer(&file);
      bool valid = false;
      std::unique_ptr<TPdfBaseObject> object = tokenizer.LoadCurrentIndirectObject(
          static_cast<int32_t>(location.where), 0, nullptr, TLoadContext::lcNormal, valid);
      // The type is checked while the smart pointer still owns the object. Only then is it
      // released and cast.
      ASSERT_TRUE(dynamic_cast<TPdfObjectStream*>(object.get())) << "object stream " << location.where;
      objectStream.reset(static_cast<TPdfObjectStream*>(object.release()));
      objectStream->InitObjects();
    }
    EXPECT_TRUE(objectStream->ReadObject(id.first)) << "object " << id.first << " in stream " << location.where;
  }
}

constexpr int XRefShards = 3;

class XRef_corpus : public testing::TestWithParam<int> {};

TEST_P(XRef_corpus, SectionsMatchQpdf) {
  const test::TTimedOutFiles left_out;
  VL_SKIP_WITHOUT_CORPUS();
  if (test::RunProgram({"qpdf", "--version"}).ExitCode != 0) GTEST_SKIP() << "qpdf absent";
  int64_t compared = 0;
  for (const auto& file : test::CorpusShard(GetParam(), XRefShards)) {
    std::string bytes = ReadFileBytes(UTF8ToString(file.string()));
    // With start position 0, rfind can match only at the very beginning, which makes this a prefix
    // test.
    if (bytes.rfind("%PDF-", 0) != 0) continue;  // positions would be relative to a later header
    XRefMap expected;
    if (!QpdfXRef(file, expected) || expected.empty()) continue;
    SCOPED_TRACE(file.string());
    TMemoryStream stream(std::move(bytes));
    XRefMap actual;
    try {
      ReadChain(stream, LastStartXRef(stream.Data()), actual);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    // qpdf lists what the last update holds: every one of its objects must be where it says.
    for (const auto& [id, location] : expected) {
      auto found = actual.find(id);
      if (found == actual.end()) {
        ADD_FAILURE() << "object " << id.first << " " << id.second << " missing";
        break;
      }
      // A table whose single subsection starts at 1 is renumbered from 0: then the header shows who is right.
      const std::string header = std::to_string(id.first) + " " + std::to_string(id.second) + " obj";
      // Example: qpdf and the chain disagree on object 4, generation 0. If the bytes at our offset
      // begin with "4 0 obj", our entry is accepted.
      const bool ourHeader = found->second.type == TXRefType::xtUncompressed &&
                             stream.Data().compare(found->second.where, header.size(), header) == 0;
      if (!(found->second == location) && !ourHeader) {
        ADD_FAILURE() << "object " << id.first << " at " << found->second.where << ", qpdf says " << location.where;
        break;
      }
    }
    // Object streams of an encrypted file would need a key, and none is supplied here. Locations
    // come from qpdf's map, so this step does not depend on what ReadChain found.
    if (stream.Data().find("/Encrypt") == std::string::npos) ReadCompressedObjects(stream, expected);
    ++compared;
  }
  // The check applies to the sum over the shards, when the helper returns one, so a shard that
  // compared no file does not fail by itself.
  if (const auto all = test::SummedShardFigures("xref-corpus", GetParam(), XRefShards, {compared})) {
    EXPECT_GT((*all)[0], 0);
  }
  std::printf("%s\n", left_out.Line().c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, XRef_corpus, testing::Range(0, XRefShards));

}  // namespace
}  // namespace vl
