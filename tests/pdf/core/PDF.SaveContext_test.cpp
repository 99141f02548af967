/*
 * Checks the save context's two contracts: which compression settings take effect at which PDF
 * version, and what Assign carries over to another context. The compression getters answer from
 * the requested flags and the version together, so the version must be set for a request to show.
 */
#include "pdf/core/PDF.SaveContext.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(PdfSaveContext, CompressionNeedsVersionAbove14) {
  struct Case {
    int major, minor;
    bool xref_flag, object_stream_flag;
    bool compress_xref, compress_objects;
  } cases[] = {
      {1, 4, true, true, false, false},  {1, 5, false, true, true, true}, {1, 5, true, false, true, false},
      {1, 7, false, false, false, false}, {2, 0, true, true, true, true},
  };
  // The getters give the effective setting: at 1.4 both requests are refused, while at 1.5 asking
  // for object streams alone also turns on the compressed cross-reference.
  for (const auto& c : cases) {
    TPdfSaveContext context;
    context.MajorPdfVersion = c.major;
    context.MinorPdfVersion = c.minor;
    context.SetCompressXRef(c.xref_flag);
    context.SetCompressToObjectStream(c.object_stream_flag);
    EXPECT_EQ(context.GetCompressXRef(), c.compress_xref) << c.major << "." << c.minor;
    EXPECT_EQ(context.GetCompressToObjectStream(), c.compress_objects) << c.major << "." << c.minor;
  }
  TPdfSaveContext fresh;
  EXPECT_EQ(fresh.MajorPdfVersion, 1);
  EXPECT_EQ(fresh.MinorPdfVersion, 2);
}

TEST(PdfSaveContext, AssignCopiesRecordsIndependently) {
  TPdfSaveContext source;
  source.ObjectID = 5;
  source.StreamFilterName = u"StdCF";
  source.MinorPdfVersion = 7;
  source.SetCompressXRef(true);
  auto first = std::make_unique<TPdfSignatureData>();
  first->DigestType = TDigestType::dtDocMDP;
  first->DigestPosition = 1234;
  source.Add(std::move(first));
  source.Add(std::make_unique<TPdfSignatureData>());

  TPdfSaveContext copy;
  copy.Assign(source);
  EXPECT_EQ(copy.ObjectID, 5);
  EXPECT_EQ(copy.StreamFilterName, u"StdCF");
  // Assign leaves the target's version alone: the source has 7, the copy keeps its default 2.
  EXPECT_EQ(copy.MinorPdfVersion, 2);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_NE(copy.GetItem(0), source.GetItem(0));
  ASSERT_NE(copy.GetItemByDigestMethod(TDigestType::dtDocMDP), nullptr);
  EXPECT_EQ(copy.GetItemByDigestMethod(TDigestType::dtDocMDP)->DigestPosition, 1234);
  EXPECT_EQ(copy.GetItemByDigestMethod(TDigestType::dtFieldMDP), nullptr);
  source.Clear();
  EXPECT_EQ(copy.GetCount(), 2);
  // The copied flag has no effect at 1.2. Raising the copy to 1.5 makes it visible.
  copy.MinorPdfVersion = 5;
  EXPECT_TRUE(copy.GetCompressXRef());
}

}  // namespace
}  // namespace vl
