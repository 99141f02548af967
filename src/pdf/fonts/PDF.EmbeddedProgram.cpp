/*
 * Loads the program embedded in a font and chooses its reader by the wanted type, the stream's
 * subtype and the first bytes of the data. LoadEmbeddedFontFile first drops what an earlier call
 * left and stores a font after it has loaded, so a failed call leaves the object empty with an
 * unknown type. The free functions deal with sfnt data alone and keep no state: a damage test, a
 * load of chosen tables and a diagnostic note.
 */
#include "PDF.EmbeddedProgram.h"

#include "PDF.Type1Programs.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PDF.Platform.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

TPdfEmbeddedProgram::TPdfEmbeddedProgram() = default;
TPdfEmbeddedProgram::~TPdfEmbeddedProgram() = default;

bool TPdfEmbeddedProgram::LoadCff(TStream& AData) {
  auto cff = std::make_unique<TCffFont>();
  AData.SetPosition(0);
  try {
    if (!cff->LoadFromStream(AData) || cff->GetCount() == 0) return false;
  } catch (const std::exception&) {
    // damaged beyond what the reader takes: no program
    return false;
  }
  FCffFont = std::move(cff);
  FEmbeddedFontType = TPdfFontType::ftType1C;
  return true;
}

bool TPdfEmbeddedProgram::LoadEmbeddedFontFile(TPdfFontType AFontType, TPdfStream* AStream) {
  FEmbeddedFontType = TPdfFontType::ftUnknownFont;
  FCffFont.reset();
  FOpenTypeFont.reset();
  if (!AStream) return false;
  TMemoryStream* data = AStream->GetDecodedStream();
  if (AFontType == TPdfFontType::ftType1) {
    // The data is only tested here; no parsed form is kept, and the font type alone records the
    // success.
    if (!Type1FontProgramLoads(data->Data())) return false;
    FEmbeddedFontType = TPdfFontType::ftType1;
    return true;
  }
  UnicodeString subtype;
  // Both spellings of the key are tried, the second when the first is absent.
  if (!AStream->GetDictionary()->LookupName(u"Subtype", subtype)) AStream->GetDictionary()->LookupName(u"SubType", subtype);
  if (SameText(subtype, u"OpenType") || data->Data().compare(0, 4, "OTTO") == 0) {
    auto font = std::make_unique<TTrueTypeSfntWrapper>();
    font->GetCmap()->FIgnoreErrors = true;
    try {
      data->SetPosition(0);
      font->LoadFromStream(*data);
    } catch (const std::exception&) {
      return false;
    }
    // The glyphs of compact outlines, from which their text comes, are the CFF table's.
    if (font->GetOutlineType() == TOTFOutlineType::otfPostscript) {
      TPdfEmbeddedProgram glyphs;
      // A temporary program puts the CFF table through the same test as bare CFF data and is then
      // dropped. A font without the table passes an empty stream, so the pointer is not followed.
      TMemoryStream table(font->GetCFF() ? font->GetCFF()->GetDataStream().Data() : std::string());
      if (!glyphs.LoadCff(table)) return false;
    }
    FOpenTypeFont = std::move(font);
    FEmbeddedFontType = TPdfFontType::ftOpenType;
    return true;
  }
  return LoadCff(*data);
}

bool TPdfEmbeddedProgram::GetIsCidKeyed() const {
  // The count is checked before the first Top DICT is asked for, as a font set may hold none.
  return FCffFont && FCffFont->GetTopDictIndex().GetCount() > 0 && FCffFont->GetTopDictData(0)->GetIsCidKeyed();
}

bool EmbeddedSfntDamaged(TPdfStream& AProgram, const std::vector<uint32_t>& ATags) {
  TMemoryStream* data = AProgram.GetDecodedStream();
  return AProgram.GetDataLost() || !SfntTablesWithinData(*data, ATags);
}

std::unique_ptr<TTrueTypeSfntWrapper> LoadSfntTables(TPdfStream& AProgram, std::vector<uint32_t> ATags) {
  TMemoryStream* data = AProgram.GetDecodedStream();
  auto font = std::make_unique<TTrueTypeSfntWrapper>();
  font->GetCmap()->FIgnoreErrors = true;
  try {
    data->SetPosition(0);
    font->LoadTablesSortingOutlines(*data, std::move(ATags));
  } catch (const std::exception&) {
    return nullptr;
  }
  return font;
}

void ReportDamagedProgram(const UnicodeString& AFontName) {
  PDFPlatform().DebugPrint(TranslateFormat(
      u"Das Schriftprogramm von \"%s\" ist beschädigt: sein Text wird in einer Ersatzschrift gezeigt.", {AFontName}));
}

}  // namespace vl
