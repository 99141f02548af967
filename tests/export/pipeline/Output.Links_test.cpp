// Link targets from a PDF: script and data schemes are never written as links, however spelt.
#include "export/pipeline/Output.Links.h"

#include <gtest/gtest.h>

#include <string>

namespace vl {
namespace {

TEST(SafeLinks, ScriptSchemesAreRefusedAndOtherTargetsKept) {
  const struct {
    std::u16string Target;
    bool Safe;
  } cases[] = {
      {u"javascript:alert(1)", false}, {u"  JavaScript:x", false}, {u"\x01vbscript:x", false},
      {u"data:text/html,x", false},    {u"java\tscr\nipt:x", false}, {u"DATA:image/png;base64,AA", false},
      {u"http://a", true},             {u"mailto:a@b", true},        {u"file.pdf#page=2", true},
      {u"#page3", true},               {u"", true},                  {u"javascripts:x", true},
      {u"my-data:x", true},            {u"relative/javascript:x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeLinkTarget(c.Target), c.Safe) << std::string(c.Target.begin(), c.Target.end());
}

}  // namespace
}  // namespace vl
