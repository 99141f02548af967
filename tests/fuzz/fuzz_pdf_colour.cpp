// Colour spaces, functions and shadings parsed from arbitrary objects and evaluated, and
// calculator programs compiled and run. The first byte chooses which.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KV_Classes.h"
#include "PDF.Objects.h"
#include "PDF.Tokenizer.h"
#include "pdf/colour/PdfFunction.PostScript.h"
#include "pdf/colour/PsShading.h"

namespace {

// The caller owns the object returned; the tokenizer and its stream end with this call.
std::unique_ptr<vl::TPdfBaseObject> ReadObject(const std::string& bytes) {
  vl::TMemoryStream stream(bytes);
  vl::TPdfTokenizer tokenizer(&stream);
  return tokenizer.LoadCurrentObject();
}

// Calls both the byte and the float form at five points. Only the first input moves: 0, 63, 126,
// 189, 252 as bytes and 0, 0.25, 0.5, 0.75, 1 as floats.
void EvaluateFunction(vl::TPdfCustomFunction& function) {
  for (int step = 0; step <= 4; ++step) {
    const uint8_t bytes[8] = {static_cast<uint8_t>(step * 63), 17, 200, 5, 99, 1, 255, 0};
    uint8_t out[8] = {};
    function.Transform(bytes, out);
    // The fixed inputs include -1 and 2, outside the 0 to 1 range, so clamping to the function's
    // domain is exercised too.
    const float reals[8] = {step / 4.0f, 0.5f, -1.0f, 2.0f, 0.25f, 0, 1, 0.75f};
    float outf[8] = {};
    function.TransformF(reals, outf);
  }
}

// Takes one parsed space through the 8-bit colour, image, transform and float calls. The operands
// mix both ends of the byte range with values between.
void ColourSpace(const std::string& bytes) {
  auto object = ReadObject(bytes);
  std::vector<std::unique_ptr<vl::TPsCustomColorSpace>> nested;
  auto space = vl::ParseColorSpace(object.get(), nullptr, {});
  const uint8_t operands[8] = {0, 128, 255, 7, 64, 1, 2, 3};
  vl::TColorValues values{};
  space->RenderColor(space->GetDefaultColor());
  space->RenderColor(space->GetColor(operands));
  space->RenderColorImage(space->GetColor(operands));
  space->TransformColor(space->GetColor(operands), values);
  vl::TColorValuesF in{0.5f, 0.25f, 1, 0}, out{};
  space->RenderColorF(in, out);
}

void Function(const std::string& bytes) {
  auto object = ReadObject(bytes);
  // A function can parse to an object whose FIsOK is false; such a one is not evaluated.
  if (auto function = vl::ParseFunction(object.get()); function && function->FIsOK) EvaluateFunction(*function);
}

void Shading(const std::string& bytes) {
  auto object = ReadObject(bytes);
  // Owns the spaces that the callback hands out as raw pointers. It is declared before the shading
  // so that it is destroyed after it, and since it holds unique_ptrs, its growth does not move the
  // spaces themselves.
  std::vector<std::unique_ptr<vl::TPsCustomColorSpace>> spaces;
  auto shading = vl::CreateShading(object.get(), [&](vl::TPdfBaseObject* space) {
    spaces.push_back(vl::ParseColorSpace(space, nullptr, {}));
    return spaces.back().get();
  });
  if (!shading) return;
  shading->GetColor(0.5);
  shading->Copy();
}

// Runs the program only if it compiles, on a stack with 0.25 on top of 0.5, so a program that
// needs more than two operands meets an underflow.
void Calculator(const std::string& bytes) {
  vl::TPdfPostScriptFunction function;
  if (!function.CompileProgram(bytes)) return;
  vl::psfn::TPSStack stack;
  stack.PushReal(0.5);
  stack.PushReal(0.25);
  function.Exec(stack, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no first byte to choose with.
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    // The remainder picks the road: a first byte of 6 gives 2, a shading. The chooser byte itself
    // is not part of the bytes parsed.
    switch (data[0] % 4) {
      case 0:
        ColourSpace(bytes);
        break;
      case 1:
        Function(bytes);
        break;
      case 2:
        Shading(bytes);
        break;
      default:
        Calculator(bytes);
    }
  } catch (const vl::Exception&) {
    // Parser and evaluation messages are expected answers.
  }
  return 0;
}
