#include "PDF.FontSubsetRequest.h"

namespace vl {

bool TPdfTrueTypeFontSubsetData::LoadOpenTypeFont() {
  if (FOpenTypeFontLoaded) return true;
  try {
    FOpenTypeFontLoaded = FOpenTypeFont->LoadFromSystem(FFontname, FFontStyles);
  } catch (const std::exception&) {
    FOpenTypeFontLoaded = false;
  }
  return FOpenTypeFontLoaded;
}

bool TPdfTrueTypeFontSubsetData::LoadCffFont() {
  if (!FOpenTypeFontLoaded || FOpenTypeFont->GetOutlineType() != TOTFOutlineType::otfPostscript) return false;
  if (FCffFontLoaded) return true;
  TttCFF* table = FOpenTypeFont->GetCFF();
  if (!table) return false;
  try {
    table->GetDataStream().SetPosition(0);
    FCffFontLoaded = FCffFont->LoadFromStream(table->GetDataStream());
  } catch (const std::exception&) {
    FCffFontLoaded = false;
  }
  return FCffFontLoaded;
}

void TPdfTrueTypeFontSubsetData::Clear() {
  FGlyphDataList.Clear();
  FOpenTypeFontLoaded = false;
  FCffFontLoaded = false;
}

}  // namespace vl
