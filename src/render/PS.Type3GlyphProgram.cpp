/*
 * Lets the font code read glyph procedures through the content parser: a static initialiser
 * registers a factory at program start, and each program parses its stream once, in the
 * constructor.
 */
#include "render/PS.Type3GlyphProgram.h"

#include "render/PS.ObjectCommands.h"

namespace vl {

namespace {

// The Type 3 glyph cache of the font subsystem parses glyph procedures through this parser.
const bool Type3GlyphParserRegistered = [] {
  RegisterType3GlyphParser([](TMemoryStream& AData) { return std::make_unique<TPSType3GlyphProgram>(AData); });
  return true;
}();

}  // namespace

// The parser runs without an object manager and a font manager.
TPSType3GlyphProgram::TPSType3GlyphProgram(TMemoryStream& AData) : FParser(nullptr, nullptr) {
  FParser.LoadFromStream(AData);
}

int32_t TPSType3GlyphProgram::GetCommandCount() const {
  return FParser.GetObjectList().GetCount();
}

bool TPSType3GlyphProgram::GetCacheDeviceBox(double& ALowerLefty, double& AUpperRighty) const {
  TPSObjectList& list = FParser.GetObjectList();
  // Only a d1 command in first place counts, and this test is what makes the static_cast below
  // valid. On false the outputs stay untouched.
  if (list.GetCount() == 0 || list.GetItem(0)->GetPostScriptType() != TPostScriptCommand::psSetCacheDeviceType3)
    return false;
  const auto* d1 = static_cast<const TPSSetGlypWidthType3*>(list.GetItem(0));
  ALowerLefty = d1->GetLowerLefty();
  AUpperRighty = d1->GetUpperRighty();
  return true;
}

}  // namespace vl
