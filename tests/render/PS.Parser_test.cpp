#include "render/PS.Parser.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(PostScriptParser, Builds) {
  TPostScriptParser parser(nullptr, nullptr);
  TMemoryStream data(std::string("q 1 0 0 1 10 20 cm BT /F1 12 Tf (Hi) Tj ET Q"));
  parser.LoadFromStream(data);
  EXPECT_EQ(parser.GetObjectList().GetCount(), 7);
}

}  // namespace
}  // namespace vl
