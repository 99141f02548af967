// CFF font sets, their widths and a save of what loaded, and the two charstring readers on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Font.Cff.h"
#include "Font.Type1Charstring.h"
#include "Font.Type2Charstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    vl::TMemoryStream stream(bytes);
    vl::TCffFont font;
    if (font.LoadFromStream(stream)) {
      font.ComputeCharacterWidths();
      vl::TMemoryStream saved;
      font.SaveToStream(saved);
      vl::TCffFont reloaded;
      saved.SetPosition(0);
      reloaded.LoadFromStream(saved);
    }
  } catch (const vl::Exception&) {
  }

  // The same bytes as a charstring that may call itself as a subroutine.
  vl::TMemoryStream charstring(bytes);
  vl::TStreamArray subrs;
  subrs.SetCount(2);
  subrs.GetItem(0)->Data() = bytes;
  vl::TType2Charstring type2;
  type2.LoadFromStream(&charstring, 0, 0, &subrs, &subrs);
  type2.IsSpaceCharacter();
  type2.Clear();
  type2.RepairCharstring(&charstring, 0, 0, &subrs, &subrs);

  vl::TMemoryStream type1_glyph(bytes);
  std::vector<vl::TMemoryStream*> glyphs{&type1_glyph, &type1_glyph};
  std::vector<vl::UnicodeString> names{u".notdef", u"A"};
  vl::TType1Charstring type1;
  try {
    type1.LoadFromStream(&type1_glyph, glyphs, names, subrs);
    type1.IsSpaceCharacter();
  } catch (const vl::TType1CharstringException&) {
  }
  return 0;
}
