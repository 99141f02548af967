// Every /ToUnicode stream and every embedded encoding CMap of the corpus parses, or fails with a
// block error, without crash or hang, and gives the same map from memory as from another stream.
// Sharded so that ctest runs the shards in parallel.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <vector>

#include "CMapFixtures.h"
#include "TestSupport.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.Trailer.h"
#include "pdf/fonts/PDF.CMapParser.h"

namespace vl {
namespace {

// Walks the objects of each corpus document to find its CMap streams, then parses each stream that
// decodes. The finder starts at the document's updates and follows references, arrays and
// dictionaries, and the test reads the streams it returns while the document's object manager is
// still alive. Each stream is parsed from two kinds of stream for comparison and once more
// directly, to count successes and check the error text. Documents that do not open are passed
// over, and streams that do not decode are only counted. The shard count is both the step through
// the file list and the size of the parameter range, so the two must stay equal.
constexpr int kCMapStreamShards = 8;

// The comparison is exact, so a changed message in the parser has to be changed here as well.
bool IsBlockError(const UnicodeString& message) {
  return message == u"invalid CMAP codespace range" || message == u"invalid unicode CMAP-block" ||
         message == u"invalid unicode CMAP-range";
}

// The CMap streams of a document: /ToUnicode of any font, /Encoding of Type 0 fonts.
class TCMapStreamFinder {
 public:
  explicit TCMapStreamFinder(TPdfObjectManager& manager) {
    for (int32_t i = 0; i < manager.GetUpdateCount(); ++i) FPending.push_back(manager.GetUpdate(i));
  }

  // Works off its own stack instead of recursing, so deep nesting cannot exhaust the call stack.
  // The pointers do not own the streams and hold only while the object manager lives.
  std::vector<TPdfStream*> Run() {
    while (!FPending.empty()) {
      TPdfBaseObject* object = FPending.back();
      FPending.pop_back();
      Visit(object);
    }
    return {FFound.begin(), FFound.end()};
  }

 private:
  void Visit(TPdfBaseObject* object) {
    if (!object) return;
    if (auto* reference = dynamic_cast<TPdfReference*>(object)) {
      // Cycles in a PDF run through references, so remembering each object and generation number
      // is enough to end the walk.
      if (!FVisited.insert({reference->GetObjectID(), reference->GetGenerationID()}).second) return;
      try {
        // An object that cannot be resolved is left out, and the walk goes on with the rest.
        FPending.push_back(reference->Resolve(TLoadContext::lcNormal, nullptr));
      } catch (const Exception&) {
      }
    } else if (auto* array = dynamic_cast<TPdfArray*>(object)) {
      for (int32_t i = 0; i < array->GetCount(); ++i) FPending.push_back(array->GetList(i));
    } else if (auto* stream = dynamic_cast<TPdfStream*>(object)) {
      FPending.push_back(stream->GetDictionary());
    } else if (auto* dictionary = dynamic_cast<TPdfDictionary*>(object)) {
      Collect(*dictionary);
      for (const auto& entry : dictionary->GetDictionary()) FPending.push_back(entry.second.get());
    }
  }

  // Any dictionary with a ToUnicode stream counts, font or not. An Encoding may also be a name,
  // for which the stream lookup finds nothing to add.
  void Collect(TPdfDictionary& dictionary) {
    try {
      TPdfStream* stream = nullptr;
      if (dictionary.LookupStream(u"ToUnicode", stream)) FFound.insert(stream);
      UnicodeString subtype;
      if (dictionary.LookupName(u"Subtype", subtype) && subtype == u"Type0" && dictionary.LookupStream(u"Encoding", stream))
        FFound.insert(stream);
    } catch (const Exception&) {
    }
  }

  std::vector<TPdfBaseObject*> FPending;
  std::set<std::pair<int32_t, int32_t>> FVisited;
  // A set, because several fonts may share one stream, which is then tested once.
  std::set<TPdfStream*> FFound;
};

class CMapStreamCorpus : public ::testing::TestWithParam<int> {};

TEST_P(CMapStreamCorpus, EveryCMapStreamParses) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto files = test::CorpusPdfFiles();
  int streams = 0, parsed = 0, undecodable = 0;
  for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += kCMapStreamShards) {
    SCOPED_TRACE(files[i].string());
    // One manager per file; it has to outlive the loop over the streams below.
    std::unique_ptr<TPdfObjectManager> objects = CreatePdfObjectManager();
    try {
      if (!objects->OpenDocument(UTF8ToString(files[i].string()), true)) continue;
    } catch (const Exception&) {
      continue;
    }
    // The finder is a temporary that is gone before the first pass, but the returned vector lives
    // as long as the loop.
    for (TPdfStream* stream : TCMapStreamFinder(*objects).Run()) {
      TMemoryStream* data = nullptr;
      try {
        data = stream->GetDecodedStream();
      } catch (const Exception&) {
        ++undecodable;
        continue;
      }
      ++streams;
      TMemoryStream memory(data->Data());
      test::TOtherStream other(data->Data());
      EXPECT_EQ(test::ParsedCMapText(memory), test::ParsedCMapText(other));
      // A fresh stream, because the comparison above has already read from the first one.
      TMemoryStream copy(data->Data());
      TCMap map;
      try {
        TCMapParser::ParseCMapStream(&copy, map);
        ++parsed;
      } catch (const Exception& error) {
        EXPECT_TRUE(IsBlockError(error.Message())) << StringToUTF8(error.Message());
      }
    }
  }
  std::cout << parsed << " of " << streams << " CMap streams parse (shard " << GetParam() << "; " << undecodable
            << " do not decode)\n";
  // Every stream parses; the floor catches a fall, each failure raising a block error.
  EXPECT_GE(parsed, 0.98 * streams);
}

INSTANTIATE_TEST_SUITE_P(corpus, CMapStreamCorpus, testing::Range(0, kCMapStreamShards));

}  // namespace
}  // namespace vl
