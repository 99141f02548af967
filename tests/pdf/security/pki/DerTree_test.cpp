// The DER tag tree: elements written and read back, hostile bytes refused, and the integer, object
// identifier and time forms.
#include <gtest/gtest.h>

#include "pdf/security/pki/DerTree.h"

namespace vl {
namespace {

using namespace std::string_literals;

// Holds the DER code to exact bytes in both directions, so that a writer and a reader sharing one
// mistake would still fail. Trees of TDerTag elements are encoded, parsed into a fresh tag and
// compared. The integer and object identifier helpers work on bare content bytes, while times are
// checked as whole elements with tag and length. The tests share no state.
TEST(DerTree, EncodesAndParsesNestedElementsAlike) {
  TDerTag root = TDerTag::Constructed(der::kSequence);
  root.Add(DerInteger(5));
  // Add returns a reference to the element held by root, so children added through inner count in
  // root's length: 3 + 3 + 205 = 211, D3.
  TDerTag& inner = root.Add(TDerTag::Constructed(der::Context(1)));
  inner.Add(TDerTag::Primitive(der::kOctetString, RawByteString(200, 'x')));
  inner.Add(TDerTag::Raw("\x05\x00"s));
  const RawByteString der = root.Encode();
  // 200 content bytes need the long form 81 C8; the context element holds 3 + 200 + 2 bytes.
  EXPECT_EQ(der.substr(0, 10), "\x30\x81\xD3\x02\x01\x05\xA1\x81\xCD\x04"s);
  TDerTag read;
  ASSERT_TRUE(TDerTag::Parse(der, read));
  ASSERT_EQ(read.GetCount(), 2u);
  EXPECT_EQ(read.GetItem(1).GetItem(0).GetContent(), RawByteString(200, 'x'));
  EXPECT_EQ(read.GetItem(1).GetItem(1).GetTag(), der::kNull);
  EXPECT_EQ(read.Encode(), der);
}

TEST(DerTree, RefusesBytesThatAreNoDer) {
  RawByteString deep;
  // The first pass wraps nothing and gives 30 00; each later pass puts a sequence around the last.
  // The 65th has 128 content bytes and so takes a long-form length.
  for (int i = 0; i < 65; ++i) deep = DerHeader(der::kSequence, deep.size()) + deep;
  TDerTag nested;
  EXPECT_TRUE(TDerTag::Parse(deep, nested)) << "a nesting of 64 below the first element";
  deep = DerHeader(der::kSequence, deep.size()) + deep;
  struct TCase {
    const char* what;
    RawByteString bytes;
  };
  // The s suffix keeps the zero bytes that would otherwise end the literal. In the child case the
  // parent holds three bytes, but its child claims five.
  for (const TCase& c : {TCase{"length past the end", "\x04\x05\x01\x02"s},
                         TCase{"a length of four gigabytes", "\x04\x84\xFF\xFF\xFF\xFF\x00"s},
                         TCase{"indefinite length", "\x30\x80\x05\x00\x00\x00"s},
                         TCase{"long form for a short length", "\x04\x81\x01\x41"s},
                         TCase{"trailing bytes", "\x05\x00\x05\x00"s},
                         TCase{"a child past its parent", "\x30\x03\x04\x05\x41"s},
                         TCase{"a high tag number", "\x1F\x81\x01\x00"s}, TCase{"nesting beyond 64", deep},
                         TCase{"nothing", ""s}}) {
    SCOPED_TRACE(c.what);
    TDerTag tag;
    EXPECT_FALSE(TDerTag::Parse(c.bytes, tag));
  }
  std::vector<TDerTag> tags;
  // ParseAll takes elements side by side, the same bytes that Parse refused as trailing.
  EXPECT_TRUE(TDerTag::ParseAll("\x05\x00\x05\x00"s, tags));
  EXPECT_EQ(tags.size(), 2u);
}

TEST(DerTree, IntegersKeepTheirShortestForm) {
  struct TCase {
    uint64_t value;
    RawByteString content;
  };
  // A set top bit would read as negative, so 0x80 gets a leading zero byte. The largest value
  // therefore takes nine bytes.
  for (const TCase& c : {TCase{0, "\x00"s}, TCase{0x7F, "\x7F"s}, TCase{0x80, "\x00\x80"s},
                         TCase{uint64_t{1} << 40, "\x01\x00\x00\x00\x00\x00"s},
                         TCase{~uint64_t{0}, "\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DerIntegerContent(c.value), c.content);
    EXPECT_EQ(DerIntegerValue(c.content), c.value);
  }
}

TEST(DerTree, ObjectIdentifiersBothWays) {
  EXPECT_EQ(DerOidContent("1.2.840.113549.1.7.2"), "\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02"s);
  EXPECT_EQ(DerOidText("\x2B\x0E\x03\x02\x1A"s), "1.3.14.3.2.26");
  // The first two arcs share one number: 2 * 40 + 999 = 1079. The reader must not take 1079 / 40
  // as the first arc.
  EXPECT_EQ(DerOidText(DerOidContent("2.999.3")), "2.999.3");
  // Below 0 and 1 the second arc ends at 39, since 1.40 would encode to 80, just as 2.0 does.
  for (const char* bad : {"", "1", "1..2", "3.1", "1.40", "1.2a"}) EXPECT_TRUE(DerOidContent(bad).empty()) << bad;
  EXPECT_TRUE(DerOidText("\x2A\x86"s).empty());
}

TEST(DerTree, SigningTimeIsUtcTimeFrom1950To2049) {
  struct TCase {
    time_t utc;
    RawByteString der;
  };
  // The literals are split after the length byte because a hex escape would swallow the digits
  // that follow.
  for (const TCase& c : {TCase{2524607999, "\x17\x0D" "491231235959Z"s}, TCase{2524608000, "\x18\x0F" "20500101000000Z"s},
                         TCase{-631152001, "\x18\x0F" "19491231235959Z"s}}) {
    SCOPED_TRACE(c.utc);
    EXPECT_EQ(CreateSigningTimeAttributeDER(c.utc), c.der);
    TDerTag tag;
    time_t back = 0;
    ASSERT_TRUE(TDerTag::Parse(c.der, tag));
    ASSERT_TRUE(DerTimeValue(tag, back));
    EXPECT_EQ(back, c.utc);
  }
  time_t ignored = 0;
  EXPECT_FALSE(DerTimeValue(TDerTag::Primitive(der::kGeneralizedTime, "20501301000000Z"), ignored));
  EXPECT_FALSE(DerTimeValue(TDerTag::Primitive(der::kUtf8String, "20500101000000Z"), ignored));
}

}  // namespace
}  // namespace vl
