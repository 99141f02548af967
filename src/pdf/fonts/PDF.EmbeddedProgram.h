#pragma once
// The font program embedded in a Type 1 or CIDFontType0 font: a CFF font set, a CFF-based or
// TrueType-based OpenType font, or a Type 1 program.
#include <memory>
#include <vector>

#include "fonts/Font.Cff.h"
#include "fonts/TTFsfnt.h"
#include "platform/PdfTypes.h"

namespace vl {

class TPdfStream;

class TPdfEmbeddedProgram {
 public:
  TPdfEmbeddedProgram();
  ~TPdfEmbeddedProgram();
  TPdfEmbeddedProgram(const TPdfEmbeddedProgram&) = delete;
  TPdfEmbeddedProgram& operator=(const TPdfEmbeddedProgram&) = delete;

  // ftType1C: a stream whose /Subtype is "OpenType" (or whose data starts with "OTTO") loads as
  // sfnt, any other as CFF; ftType1: a Type 1 program. False when the data does not load.
  bool LoadEmbeddedFontFile(TPdfFontType AFontType, TPdfStream* AStream);
  // Loads CFF data of the program's own; false when it is none.
  bool LoadCff(TStream& AData);

  TPdfFontType GetEmbeddedFontType() const { return FEmbeddedFontType; }
  TCffFont* GetCffFont() const { return FCffFont.get(); }
  TTrueTypeSfntWrapper* GetOpenTypeFont() const { return FOpenTypeFont.get(); }
  // The CID-keyed flag of the first Top DICT, false without CFF.
  bool GetIsCidKeyed() const;

 private:
  TPdfFontType FEmbeddedFontType = TPdfFontType::ftUnknownFont;
  std::unique_ptr<TCffFont> FCffFont;
  std::unique_ptr<TTrueTypeSfntWrapper> FOpenTypeFont;
};

// An embedded TrueType program whose data was damaged part way, is no sfnt font or holds tables (those of
// the tags, all without tags) beyond its end.
bool EmbeddedSfntDamaged(TPdfStream& AProgram, const std::vector<uint32_t>& ATags = {});
// The chosen tables of an embedded TrueType program as far as they load; nothing when none does.
std::unique_ptr<TTrueTypeSfntWrapper> LoadSfntTables(TPdfStream& AProgram, std::vector<uint32_t> ATags);
// Notes among the document's diagnostics that the font's program is damaged.
void ReportDamagedProgram(const UnicodeString& AFontName);

}  // namespace vl
