// Which command lines open the window, and the answer without a display.
#include "app/WindowLauncher.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace vl::test {
namespace {

TEST(WindowLauncher, OnlyFileNamesOpenTheWindow) {
  EXPECT_TRUE(OpensWindow({}));
  EXPECT_TRUE(OpensWindow({"a.pdf", "b.pdf"}));
  EXPECT_FALSE(OpensWindow({"--export", "a.pdf"}));
  EXPECT_FALSE(OpensWindow({"a.pdf", "-o", "out"}));
  EXPECT_FALSE(OpensWindow({"--help"}));
}

TEST(WindowLauncher, WithoutADisplayTheCommandSaysHowToConvert) {
  const ScopedEnv display("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  const ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  const ScopedEnv english("LANGUAGE", "en");
  const TProgramResult result = RunProgram({VELLICOR_PROGRAM, "a.pdf"}, true);
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Output, "vellicor: no display; use --export to convert without a window\n");
}

}  // namespace
}  // namespace vl::test
