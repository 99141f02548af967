// Object streams: reading the header and objects, and writing objects into a new stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PDF.ObjectStream.h"
#include "PDF.Objects.h"
#include "PDF.SaveContext.h"
#include "PDF.XRefEntries.h"
#include "platform/KV_Classes.h"

namespace vl {
namespace {

// An object stream as the parser leaves it: raw data, no filters, /N and /First as given.
std::unique_ptr<TPdfObjectStream> ObjectStream(const std::string& data, const std::string& n, const std::string& first) {
  // An empty n or first leaves that key out of the dictionary altogether, which differs from a key
  // holding 0. Both are passed as text so that a case can choose the spelling, for example "1.0"
  // for a count.
  auto stream = std::make_unique<TPdfObjectStream>(nullptr, nullptr);
  stream->GetPdfStream()->WriteString(data);
  TPdfDictionary* dict = stream->GetDictionary();
  if (!n.empty()) dict->Add(u"N", TPdfNumber::CreateAsString(UTF8ToString(n)));
  if (!first.empty()) dict->Add(u"First", TPdfNumber::CreateAsString(UTF8ToString(first)));
  return stream;
}

std::string AsText(const std::unique_ptr<TPdfBaseObject>& object) {
  return object ? StringToUTF8(object->GetAsString()) : "<none>";
}

// The header "10 0 11 5" and its padding take 12 bytes, which is /First. Object 10 is at 12 + 0 =
// 12 and object 11 at 12 + 5 = 17, right after the five bytes of "(one)". Reading 11 before 10
// shows that the order of reads does not matter, and 12 is a number the header lacks.
TEST(ObjectStream, ReadsObjectsAtHeaderOffsets) {
  auto stream = ObjectStream("10 0 11 5   (one)/two", "2", "12");
  stream->InitObjects();
  ASSERT_EQ(stream->GetObjectOffsets().size(), 2u);
  EXPECT_EQ(stream->GetObjectOffsets()[0].Offset, 12);
  EXPECT_EQ(stream->GetObjectOffsets()[1].Offset, 17);
  EXPECT_EQ(AsText(stream->ReadObject(11)), "/two");
  EXPECT_EQ(AsText(stream->ReadObject(10)), "(one) ");
  EXPECT_EQ(AsText(stream->ReadObject(12)), "<none>");
}

// Both pairs name object 4, at 8 + 0 and 8 + 2, where the data holds 1 and 2; the first pair wins.
TEST(ObjectStream, DuplicateNumberUsesFirst) {
  auto stream = ObjectStream("4 0 4 2 1 2", "2", "8");
  stream->InitObjects();
  EXPECT_EQ(AsText(stream->ReadObject(4)), "1");
  // Numbers out of order, the duplicate after a smaller one.
  auto unordered = ObjectStream("7 0 3 2 7 4 1 2 3", "3", "12");
  // Object 7 is listed at relative offsets 0 and 4 with 3 between them, so a lookup that sorts the
  // pairs must still keep the first 7. The absent 5 lies between the two known numbers.
  unordered->InitObjects();
  EXPECT_EQ(AsText(unordered->ReadObject(7)), "1");
  EXPECT_EQ(AsText(unordered->ReadObject(3)), "2");
  EXPECT_EQ(AsText(unordered->ReadObject(5)), "<none>");
}

TEST(ObjectStream, WrongCountOrFirst) {
  struct Case {
    const char* name;
    std::string data, n, first;
    size_t pairs;
  };
  // The number of pairs is bounded by the data as well as by /N: "1 0 2 2 7" with /N 5 yields two
  // pairs, because the last 7 has no partner. A missing or zero /First yields none, while one
  // beyond the data still lets the header be read.
  const std::vector<Case> cases = {
      {"no /N", "1 0 7", "", "4", 0},
      {"/N 0", "1 0 7", "0", "4", 0},
      {"/N negative", "1 0 7", "-3", "4", 0},
      {"/N as a real", "1 0 7", "1.0", "4", 1},
      {"no /First", "1 0 7", "1", "", 0},
      {"/First beyond the data", "1 0 2 2 7", "5", "999", 2},
      {"/First 0", "1 0 7", "1", "0", 0},
      {"/N 1000000 on little data", "1 0 7", "1000000", "4", 1},
  };
  for (const Case& c : cases) {
    auto stream = ObjectStream(c.data, c.n, c.first);
    stream->InitObjects();
    EXPECT_EQ(stream->GetObjectOffsets().size(), c.pairs) << c.name;
  }
  // Offsets outside the data give nothing rather than a read past the end.
  auto outside = ObjectStream("1 0 2 2 7", "2", "999");
  // The two offsets come to 999 and 1001 in nine bytes of data.
  outside->InitObjects();
  EXPECT_EQ(AsText(outside->ReadObject(1)), "<none>");
}

// Header entries other than plain integers read as the object reader reads them: a reference or
// a non-number counts as 0, a missing offset leaves the pair's offset at 0.
TEST(ObjectStream, HeaderEntriesReadAsObjects) {
  struct Case {
    const char* name;
    std::string data, n, first;
    std::vector<std::pair<int32_t, int64_t>> pairs;
  };
  // A usable offset has /First added: in "signed and real" 2.6 rounds to 3 and gives 7 + 3 = 10.
  // An unusable one stays at a plain 0 without /First, so "4 9 0 R " gives 0 and not 8. In the tab
  // case the 6 is taken as a number by itself and the 0 after it as its offset, giving 8 + 0.
  const std::vector<Case> cases = {
      {"plain", "1 0 2 4\n", "2", "8", {{1, 8}, {2, 12}}},
      {"number and offset as a reference", "7 0 R 3 ", "1", "8", {{0, 11}}},
      {"reference after white space other than a space", "6\t0 R 2 ", "1", "9", {{0, 11}}},
      {"tab before the would-be generation", "6 \t0 R ", "1", "8", {{6, 8}}},
      {"offset as a reference", "4 9 0 R ", "1", "8", {{4, 0}}},
      {"comment", "%c\n5 1 ", "1", "8", {{5, 9}}},
      {"signed and real", "-5 2.6 ", "1", "7", {{-5, 10}}},
      {"offset not a number", "3 /x ", "1", "5", {{3, 0}}},
      {"ten digits", "1234567890 1 ", "1", "13", {{1234567890, 14}}},
      {"offset at the end of the data", "3 1", "1", "3", {{3, 4}}},
  };
  for (const Case& c : cases) {
    auto stream = ObjectStream(c.data, c.n, c.first);
    stream->InitObjects();
    std::vector<std::pair<int32_t, int64_t>> pairs;
    // Copied into plain pairs so that one comparison covers count, order and values.
    for (const TObjectIDOffsetPair& pair : stream->GetObjectOffsets()) pairs.emplace_back(pair.ObjectID, pair.Offset);
    EXPECT_EQ(pairs, c.pairs) << c.name;
  }
}

// One above the 1000000 that the count test accepts. The data has room for a single pair, so it is
// the declared /N that raises the exception and not the number of pairs found.
TEST(ObjectStream, TooManyObjectsRaises) {
  auto stream = ObjectStream("1 0 7", "1000001", "4");
  try {
    stream->InitObjects();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Too many objects in an object stream");
  }
}

// G is no hexadecimal digit, so decoding fails. InitObjects does not throw in that case: it leaves
// the offsets empty and keeps a message, of which only the beginning is compared.
TEST(ObjectStream, BrokenDataKeepsAReason) {
  auto stream = ObjectStream("1 0 7 GG>", "1", "4");
  stream->GetDictionary()->AddName(u"Filter", u"ASCIIHexDecode");
  stream->InitObjects();
  EXPECT_TRUE(stream->GetObjectOffsets().empty());
  EXPECT_EQ(stream->GetLastError().rfind(u"error decompressing object stream: ", 0), 0u);
}

TEST(ObjectStream, WritesDelimitersOnlyWhereNeeded) {
  TPdfObjectStream stream(nullptr, nullptr);
  TPdfSaveContext context;
  std::vector<std::unique_ptr<TXRef>> entries;
  auto write = [&](TPdfBaseObject* object) {
    // The entries stay in the vector because the test looks at them again after writing. The
    // object number is worked out before the push, so the first entry gets 1 and the fourth gets
    // 4.
    entries.push_back(std::make_unique<TXRef>(TXRefType::xtCompressed, object, 0, 99, 0,
                                              static_cast<int32_t>(entries.size() + 1)));
    stream.WriteObject(*entries.back(), context);
  };
  write(TPdfNumber::CreateAsInteger(5).release());
  write(new TPdfName(u"A"));
  write(TPdfNumber::CreateAsInteger(5).release());
  write(TPdfNumber::CreateAsInteger(6).release());
  // WriteObject stores the zero-based position in the entry, so the fourth object has index 3.
  EXPECT_EQ(entries[3]->ObjectIndex, 3);

  TMemoryStream out;
  stream.SaveToStream(out, context);
  const std::string& text = out.Data();
  // The name writes its own trailing space; the numbers after it get one more.
  const std::string body = "1 0 2 1 3 5 4 7 \r\n5/A  5 6";
  // The header pairs follow from the body: 5 starts at 0, /A at 1, the second 5 at 5 and 6 at 7.
  // No space is needed between 5 and /A, because the slash itself ends the number.
  EXPECT_NE(text.find("stream\n" + body + "\nendstream"), std::string::npos) << text;
  // The header's 16 characters plus the carriage return and line feed make 18.
  EXPECT_NE(text.find("/First 18"), std::string::npos) << text;
  EXPECT_NE(text.find("/N 4"), std::string::npos) << text;
}

}  // namespace
}  // namespace vl
