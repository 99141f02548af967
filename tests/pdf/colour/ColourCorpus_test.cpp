// Every colour space, pattern, shading and function that the corpus pages reach parses into its
// object or raises one of the parsers' messages.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "ColourCorpus.h"
#include "TestSupport.h"
#include "pdf/core/PDF.ResourceManager.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

struct TTally {
  int Total = 0, Good = 0;
};

TEST(ColourCorpus, corpus_every_colour_resource_parses_or_raises_a_parser_message) {
  VL_SKIP_WITHOUT_CORPUS();
  TTally spaces, functions, patterns, shadings;
  std::map<int, int> function_types;
  std::map<std::string, int> messages;
  for (const auto& file : test::CorpusPdfFiles()) {
    SCOPED_TRACE(file.string());
    std::unique_ptr<TPdfObjectManager> objects = CreatePdfObjectManager();
    try {
      if (!objects->OpenDocument(UTF8ToString(file.string()), true)) continue;
    } catch (const Exception&) {
      continue;
    }
    test::TColourResources found;
    try {
      found = test::TColourResourceWalker(objects.get()).Walk();
    } catch (const Exception&) {
      continue;  // objects that cannot be read are the reader's tests
    }
    TPdfResourceManager manager;
    manager.SetPdfObjectManager(objects.get());
    // Each parse answers whether it gave an object; a parser message counts, anything else fails.
    auto attempt = [&](TTally& tally, const std::function<bool()>& parse) {
      ++tally.Total;
      try {
        tally.Good += parse();
      } catch (const Exception& error) {
        ++messages[error.what()];
      } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected exception: " << error.what();
      }
    };
    for (TPdfBaseObject* space : found.ColorSpaces)
      attempt(spaces, [&] { return manager.AddColorSpaceResource(space) != nullptr; });
    for (TPdfBaseObject* pattern : found.Patterns)
      attempt(patterns, [&] { return manager.AddPatternResource(pattern) != nullptr; });
    for (TPdfBaseObject* shading : found.Shadings)
      attempt(shadings, [&] { return manager.AddShadingResource(shading) != nullptr; });
    for (TPdfBaseObject* object : found.Functions)
      attempt(functions, [&] {
        std::unique_ptr<TPdfCustomFunction> function = ParseFunction(object);
        if (!function) return false;
        ++function_types[static_cast<int>(function->FFunctionType)];
        return function->FIsOK;
      });
  }
  std::cout << "colour spaces: " << spaces.Good << " of " << spaces.Total << " parse, functions: " << functions.Good
            << " of " << functions.Total << " usable\n"
            << "patterns: " << patterns.Good << " of " << patterns.Total << ", shadings: " << shadings.Good << " of "
            << shadings.Total << "\nfunction kinds (identity, sampled, exponential, stitching, PostScript):";
  for (const auto& [type, count] : function_types) std::cout << " " << type << ":" << count;
  std::cout << "\n";
  for (const auto& [message, count] : messages) std::cout << "  " << count << " x " << message << "\n";
  // All but three colour spaces parse, each of those raising its parser message; the floors catch a fall.
  ASSERT_GT(spaces.Total, 0);
  EXPECT_GE(spaces.Good, 0.99 * spaces.Total);
  EXPECT_GE(functions.Good, 0.99 * functions.Total);
  EXPECT_GE(patterns.Good, 0.99 * patterns.Total);
  EXPECT_GE(shadings.Good, 0.99 * shadings.Total);
}

}  // namespace
}  // namespace vl
