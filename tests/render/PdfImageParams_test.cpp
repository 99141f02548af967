/*
 * Checks the default values of TPdfImageParams, how it treats missing transfer functions, and what
 * Assign copies or shares.
 */
#include "render/PdfImageParams.h"
#include "pdf/colour/PdfFunction.h"

#include <gtest/gtest.h>

#include "pdf/core/PDF.ColorServices.h"

namespace vl {
namespace {

TEST(ImageParams, Defaults) {
  TPdfImageParams params;
  // An image counts as inline as long as it has no name; setting one below changes the answer.
  EXPECT_TRUE(params.GetIsInlineImage());
  const TRect source = params.GetImageSourceRect();
  EXPECT_EQ(source.Left, 0);
  EXPECT_EQ(source.Top, 0);
  EXPECT_EQ(source.Right, 1);
  EXPECT_EQ(source.Bottom, 1);
  EXPECT_EQ(params.GetDpiX(), 72);
  EXPECT_EQ(params.GetDpiY(), 72);
  EXPECT_EQ(params.GetImageObjectID(), -1);
  EXPECT_EQ(params.GetRenderingIntent(), TPsRenderingIntent::riPerceptual);
  params.SetImageName(u"Im1");
  EXPECT_FALSE(params.GetIsInlineImage());
}

TEST(ImageParams, TransferFunctionsKeepEarlierOnesWhenAllAreMissing) {
  TPdfIdentityFunction function;
  TPdfImageParams params;
  // Null entries keep their places, so the function stays at index 1 of four. A later list made up
  // entirely of nulls is ignored and does not clear the earlier one.
  params.SetTransferFunctions({nullptr, &function, nullptr, nullptr});
  ASSERT_EQ(params.GetTransferFunctions().size(), 4u);
  EXPECT_EQ(params.GetTransferFunctions()[1], &function);
  params.SetTransferFunctions({nullptr, nullptr, nullptr, nullptr});
  EXPECT_EQ(params.GetTransferFunctions()[1], &function);
}

TEST(ImageParams, AssignCopiesTransformAndSharesFunctions) {
  TPdfIdentityFunction function;
  TPdfImageParams source;
  source.SetTransferFunctions({&function});
  source.GetTransformParams().SetRotation(90);
  source.SetImageName(u"Im2");
  TPdfImageParams copy;
  copy.Assign(source);
  // Turning the copy to 10 must leave the source at 90, so the transform is duplicated. The
  // function is shared by pointer and must outlive both objects.
  copy.GetTransformParams().SetRotation(10);
  EXPECT_EQ(source.GetTransformParams().GetRotation(), 90);
  EXPECT_EQ(copy.GetTransferFunctions()[0], &function);
  EXPECT_EQ(copy.GetImageName(), u"Im2");
}

}  // namespace
}  // namespace vl
