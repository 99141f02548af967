#pragma once
// Small PDF documents made in memory for the font tests: numbered objects, one page whose
// resources name the fonts, and helpers for installed font programs used as embedded ones.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fonts/TTFsfnt.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.Page.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "pdf/fonts/PDF.FontManager.h"
#include "platform/PdfProgress.h"

namespace vl::test {

// Objects 1 (catalog), 2 (pages) and 3 (the page, with resources object 4) come first.
class TPdfFixture {
 public:
  TPdfFixture() {
    Add("<< /Type /Catalog /Pages 2 0 R >>");
    Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 4 0 R /Contents 5 0 R >>");
    Add("");  // resources, set by SetResources
    Add("");  // content
    SetContent("");
  }
  int32_t Add(const std::string& ABody) {
    FObjects.push_back(ABody);
    return static_cast<int32_t>(FObjects.size());
  }
  int32_t AddStream(const std::string& ADictionary, const std::string& AData) {
    return Add("<< " + ADictionary + " /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream");
  }
  void SetObject(int32_t ANumber, const std::string& ABody) { FObjects[static_cast<size_t>(ANumber - 1)] = ABody; }
  void SetStream(int32_t ANumber, const std::string& AData) {
    SetObject(ANumber, "<< /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream");
  }
  void SetResources(const std::string& ABody) { SetObject(4, ABody); }
  void SetContent(const std::string& AData) {
    SetObject(5, "<< /Length " + std::to_string(AData.size()) + " >>\nstream\n" + AData + "\nendstream");
  }
  std::string Build() const {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < FObjects.size(); ++i) {
      offsets.push_back(pdf.size());
      pdf += std::to_string(i + 1) + " 0 obj\n" + FObjects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(FObjects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
      std::string number = std::to_string(offset);
      pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(FObjects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
  }

 private:
  std::vector<std::string> FObjects;
};

// An opened fixture document with its manager and the page's resources.
struct TOpenedFixture {
  explicit TOpenedFixture(const TPdfFixture& AFixture) : Source(AFixture.Build()) {
    Opened = Document.OpenDocument(&Source);
    Manager = PdfFontManagerOf(Document.GetPdfFontManager());
    // The fixtures embed installed fonts, which the replacement would otherwise swap for them.
    Manager->SetReplaceSubsetFont(false);
    Manager->GetProgress()->SetOnError([this](TObject*, const UnicodeString& AText) { Errors.push_back(AText); });
  }
  TPdfObjResourceDictionary* Resources() { return Document.GetPages()->GetPageAttributes(0)->GetResources(); }
  std::shared_ptr<IFonts> Fonts() { return Manager->AddFontResource(Resources()); }
  TPdfDictBaseFont* BaseFont(const std::shared_ptr<IFontItem>& AItem) { return AItem->GetPdfFontItem()->GetBaseFont(); }

  TMemoryStream Source;
  TPdfDocument Document;
  bool Opened = false;
  std::shared_ptr<IPdfFontManager> Manager;
  std::vector<UnicodeString> Errors;
};

// The decoded text of a string shown with the font.
inline UnicodeString DecodeText(IFontItem& AFont, const RawByteString& AText) {
  UnicodeString text;
  for (int32_t position = 1; position <= static_cast<int32_t>(AText.size());) {
    int32_t code = 0, bytes = 1, unicode = -1;
    double pdf = 0, font = 0;
    AFont.GetCharacterInfo(AText, position, code, bytes, unicode, pdf, font);
    if (unicode < 0 || unicode > 0x10FFFF) continue;
    UnicodeString shown;  // as a device keeps it
    AppendCodePoint(shown, static_cast<uint32_t>(unicode));
    text += AFont.MappedCodeStringToUnicodeString(shown, {TCmapToUnicodeMapOption::umoReplaceNonUnicodeLigatures});
  }
  return text;
}

// Debian's fonts-liberation2.
inline constexpr char kLiberationSansPath[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

inline std::string ReadFileBytes(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The CFF table of an installed CFF-based OpenType font (Debian's fonts-urw-base35).
inline std::string InstalledCffProgram() {
  TMemoryStream data(ReadFileBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
  TTrueTypeSfntWrapper font;
  font.LoadFromStream(data);
  return font.GetCFF() ? font.GetCFF()->GetDataStream().Data() : std::string();
}

// Liberation Sans with only its (3,1) cmap subtable, filed as (APlatformID, AEncodingID), and without
// glyph names when asked (Debian's fonts-liberation2).
inline std::string InstalledTrueTypeWithUnicodeCmapOnly(int32_t APlatformID = 3, int32_t AEncodingID = 1,
                                                        bool AWithoutNames = false) {
  TMemoryStream data(ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
  TTrueTypeSfntWrapper font;
  font.LoadFromStream(data);
  TttCmap* cmap = font.GetCmap();
  for (int32_t i = cmap->GetCount(); i-- > 0;) {
    TCustomCMapItem* item = cmap->GetList(i);
    if (!(item->FPlatformID == 3 && item->FEncodingID == 1)) cmap->RemoveCMap(i);
  }
  cmap->GetList(0)->FPlatformID = APlatformID;
  cmap->GetList(0)->FEncodingID = AEncodingID;
  if (AWithoutNames) {
    font.GetPost()->FVersion = 0x00030000;
    font.GetPost()->ClearNames();
  }
  TMemoryStream out;
  font.SaveToStream(out);
  return out.Data();
}

// Liberation Sans without glyph names whose only cmap subtable is AEncoding's own (3,0 or 1,0): each
// (code, character) pair sends the code to the glyph of the character (Debian's fonts-liberation2).
inline std::string InstalledTrueTypeWithCodeCmap(int32_t AEncoding, const std::vector<std::pair<int32_t, char16_t>>& ACodes) {
  TMemoryStream data(ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
  TTrueTypeSfntWrapper font;
  font.LoadFromStream(data);
  TttCmap* cmap = font.GetCmap();
  TCustomCMapItem* unicode = cmap->FindCmap(3, 1);
  std::vector<std::pair<int32_t, int32_t>> glyphs;
  for (const auto& [code, character] : ACodes) glyphs.emplace_back(code, unicode->CharacterCodeToGlyphIndex(character));
  for (int32_t i = cmap->GetCount(); i-- > 0;) cmap->RemoveCMap(i);
  if (AEncoding == 0) {
    auto* subtable = new TCMapItemFormat4();
    subtable->FPlatformID = 3;
    subtable->FEncodingID = 0;
    for (const auto& [code, glyph] : glyphs) subtable->AddCharCode(code, glyph);
    cmap->AddCMap(subtable);
  } else {
    auto* subtable = new TCMapItemFormat0();
    subtable->FPlatformID = 1;
    subtable->FEncodingID = 0;
    for (const auto& [code, glyph] : glyphs) subtable->SetGlyphIndex(static_cast<uint8_t>(glyph), static_cast<uint8_t>(code));
    cmap->AddCMap(subtable);
  }
  font.GetPost()->FVersion = 0x00030000;
  font.GetPost()->ClearNames();
  TMemoryStream out;
  font.SaveToStream(out);
  return out.Data();
}

// PDF string syntax for bytes.
inline std::string HexString(const std::string& ABytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "<";
  for (unsigned char c : ABytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text + ">";
}

// A Type 1 program in clear text that defines the font "T" with the given /Encoding lines and no
// Private dictionary or glyphs.
inline std::string Type1ProgramText(const std::string& AEncoding) {
  return "%!PS-AdobeFont-1.0: T 001\n10 dict begin\n/FontName /T def\n/FontType 1 def\n/PaintType 0 def\n"
         "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 1000 1000} readonly def\n" +
         AEncoding + "currentdict end\ndup /FontName get exch definefont pop\n";
}

}  // namespace vl::test
