#pragma once
// A Type 3 glyph procedure as the content parser reads it: the command list the renderer executes.
#include "pdf/fonts/PDF.Font.Type3.h"
#include "render/PS.Parser.h"

namespace vl {

class TPSType3GlyphProgram : public TType3GlyphProgram {
 public:
  explicit TPSType3GlyphProgram(TMemoryStream& AData);
  int32_t GetCommandCount() const override;
  bool GetCacheDeviceBox(double& ALowerLefty, double& AUpperRighty) const override;
  TPSObjectList* GetCommands() override { return &FParser.GetObjectList(); }
  TPostScriptParser& GetParser() { return FParser; }

 private:
  mutable TPostScriptParser FParser;  // reading the list does not change it
};

}  // namespace vl
