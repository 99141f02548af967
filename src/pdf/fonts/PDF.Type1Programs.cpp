#include "PDF.Type1Programs.h"

#include "PDF.StandardFonts.h"
#include "fonts/Font.Type1Embedded.h"
#include "fonts/Font.Type1Program.h"
#include "pdf/core/PDF.Stream.h"

namespace vl {

namespace {

bool LoadType1Program(std::string_view AData, TType1FontProgram& AProgram) {
  TMemoryStream data{std::string(AData)};
  return IsType1FontProgram(AProgram, data);
}

}  // namespace

bool Type1FontProgramLoads(std::string_view AData) {
  TType1FontProgram program;
  return LoadType1Program(AData, program);
}

bool Type1FontProgramEncoding(std::string_view AData, TStringArray& AEncoding) {
  TType1FontProgram program;
  if (!LoadType1Program(AData, program)) return false;
  if (AEncoding.GetCount() < 256) AEncoding.SetCount(256);
  const bool standard = program.FEncondingType == TType1EncodingType::type1Encoding_StandardEncoding;
  for (int32_t code = 0; code < 256; ++code) {
    const UnicodeString name = standard ? UnicodeString(StandardEncodingNames[static_cast<size_t>(code)])
                                        : program.FEncoding.GetItem(code);
    AEncoding.SetItem(code, name == u".notdef" ? UnicodeString() : name);
  }
  return true;
}

bool ConvertType1FontFile(std::string_view AData, TMemoryStream& ATarget) {
  TPdfStream source, converted;
  source.GetDecodedStream()->Data() = std::string(AData);
  source.SetDecoded(true);
  TType1EmbeddedFont font;
  if (!font.ConvertType1FontFile(&source, &converted) || !font.GetIsPdfEmbedable()) return false;
  ATarget.Data() = converted.GetDecodedStream()->Data();
  return true;
}

}  // namespace vl
