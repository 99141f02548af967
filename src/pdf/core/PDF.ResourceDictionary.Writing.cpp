// Images and fonts that the program writes into a resource dictionary.
#include <algorithm>
#include <cmath>

#include "fonts/Font.Platform.h"
#include "fonts/TTFCmapTable.h"
#include "fonts/TTFsfnt.h"
#include "pdf/core/PDF.FontInterface.h"
#include "pdf/core/PDF.ImageData.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.ResourceDictionary.h"
#include "platform/KV_Strings.h"

namespace vl {

namespace {

// A simple font's codes are single bytes.
constexpr int32_t kLastSimpleFontCode = 255;

// Font units to thousandths of the em, halves to the even neighbour.
int32_t Scaled(int32_t AValue, int32_t AEmSquare) {
  // 1434 units of a 2048 em give 700.2, so 700; 1 unit of a 16 em gives 62.5, so 62. The em must
  // not be zero, which the callers check before they scale anything.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(AValue) / AEmSquare * 1000.0));
}

// What a font descriptor and "Widths" need, in thousandths of the em.
struct TEmbeddedMetrics {
  // ItalicAngle and MissingWidth come from the platform's record alone; ProgramMetrics leaves them
  // as they were.
  int32_t Ascent = 0, Descent = 0, CapHeight = 0, ItalicAngle = 0, MissingWidth = 0;
  int32_t BBox[4] = {};
  // One entry for each code, the first belonging to the first character.
  std::vector<int32_t> Widths;
};

// From the platform's record, whose lengths are font units of its EM square.
TEmbeddedMetrics PlatformMetrics(const TFontMetrics& AMetrics) {
  const int32_t em = AMetrics.fomEMSquare;
  TEmbeddedMetrics metrics;
  metrics.Ascent = Scaled(AMetrics.fomAscent, em);
  // The record's descent is negated, but ProgramMetrics keeps the sign of the font's own table,
  // where a depth below the baseline is already negative. A record value of 434 in a 2048 em
  // becomes -212.
  metrics.Descent = -Scaled(AMetrics.fomDescent, em);
  metrics.CapHeight = Scaled(AMetrics.fomCapEmHeight, em);
  // An angle, not a length, so it is not scaled.
  metrics.ItalicAngle = AMetrics.fomItalicAngle;
  metrics.MissingWidth = Scaled(AMetrics.fomAvgCharWidth, em);
  const TRect& box = AMetrics.fomBBox;
  const int32_t values[4] = {box.Left, box.Top, box.Right, box.Bottom};
  for (int i = 0; i < 4; ++i) metrics.BBox[i] = Scaled(values[i], em);
  return metrics;
}

// From the font program's own tables, which the platform's rounded record cannot beat; false when
// the program cannot be read. The widths are those of the WinAnsi codes.
bool ProgramMetrics(TStream& AProgram, int32_t AFirstChar, int32_t ALastChar, TEmbeddedMetrics& AMetrics) {
  TTrueTypeSfntWrapper font;
  try {
    AProgram.SetPosition(0);
    font.LoadFromStream(AProgram);
  } catch (const std::exception&) {
    // An unreadable program is no failure of the embedding: the caller goes on with the platform's
    // figures.
    return false;
  }
  TttHead* head = font.GetHead();
  const int32_t em = head ? head->FUnitsPerEm : 0;
  // These tests stand before the first write to AMetrics, so a false answer leaves the platform's
  // figures whole.
  if (em <= 0 || !font.GetHhea() || !font.GetHmtx() || !font.GetCmap() || font.GetHmtx()->GetNumGlyphs() == 0)
    return false;
  AMetrics.Ascent = Scaled(font.GetHhea()->FAscender, em);
  AMetrics.Descent = Scaled(font.GetHhea()->FDescender, em);
  // Without this table the cap height of the platform's record stays.
  if (font.GetOS2()) AMetrics.CapHeight = Scaled(font.GetOS2()->FsCapHeight, em);
  // Lower left corner, then upper right, which is the order "FontBBox" wants.
  const int32_t box[4] = {head->FXMin, head->FYMin, head->FXMax, head->FYMax};
  for (int i = 0; i < 4; ++i) AMetrics.BBox[i] = Scaled(box[i], em);
  AMetrics.Widths.clear();
  // Each code must add exactly one width, mapped or not, or the later entries would slip to the
  // wrong codes.
  for (int32_t code = AFirstChar; code <= ALastChar; ++code) {
    const UnicodeString text = Win1252ToString(std::string(1, static_cast<char>(code)));
    // A code without a character or a glyph takes the width of glyph 0, the missing glyph.
    const int32_t glyph = text.empty() ? 0 : std::max(0, font.GetCmap()->GetGlyphIndex(text[0]));
    // Only the low 16 bits of the metric are used as the width.
    AMetrics.Widths.push_back(Scaled(font.GetHmtx()->GetMetric(glyph) & 0xFFFF, em));
  }
  return true;
}

// An empty list also counts as all zero, so a program that yields no widths leads to the
// platform's.
bool AllZero(const std::vector<int32_t>& AValues) {
  return std::all_of(AValues.begin(), AValues.end(), [](int32_t value) { return value == 0; });
}

}  // namespace

bool TPdfObjResourceDictionary::AddImage(const UnicodeString& AResourceName, const TPdfImageData& APdfImageData) {
  if (!LookupDictionary(u"XObject")) Add(u"XObject", std::make_unique<TPdfDictionary>());
  // Null when "ProcSet" holds something other than an array; the image is then stored without the
  // "ImageC" entry.
  TPdfArray* procSet = GetProcSet();
  bool listed = false;
  for (int32_t i = 0; procSet && i < procSet->GetCount(); ++i) {
    UnicodeString name;
    listed = listed || (procSet->GetNameValue(i, name) && name == u"ImageC");
  }
  if (procSet && !listed) procSet->AddName(u"ImageC");
  // "/Im1" and "Im1" mean the same entry, as dictionary keys are kept without the slash.
  const UnicodeString name = !AResourceName.empty() && AResourceName[0] == u'/' ? AResourceName.substr(1) : AResourceName;
  TPdfDictionary* xobjects = LookupDictionary(u"XObject");
  if (!xobjects) return false;
  // A name in this dictionary wins. The forms are searched only when it is absent here, and a hit
  // redirects the rest of the method to that form's dictionary.
  if (!xobjects->ContainsKey(name))
    if (TPdfDictionary* form = FindFormResource(this, name)) xobjects = form;
  // A new name gets an empty image object first, so new and existing images take the same path
  // below. It goes through the object manager because a PDF stream has to be an indirect object.
  if (!xobjects->ContainsKey(name)) xobjects->Add(name, FPdfObjectManager->AddObjectRef(new TPdfObjXObjectDictionary()));
  TPdfStream* image = nullptr;
  if (!xobjects->LookupStream(name, image)) return false;
  auto* target = dynamic_cast<TPdfObjXObjectDictionary*>(image);
  if (target) {
    target->AssignImage(APdfImageData);
  } else {
    // A plain stream is reused in place, so references to it stay valid. Its old entries go first,
    // since they describe the previous data.
    image->GetDictionary()->Clear();
    image->GetDictionary()->AddName(u"Type", u"XObject");
    image->GetDictionary()->AddName(u"Subtype", u"Image");
    APdfImageData.StoreEncoded(*image);
  }
  // Comes after the image is stored, because clearing the dictionary above would drop the "SMask"
  // entry again.
  if (APdfImageData.HasAlpha()) {
    auto* mask = new TPdfObjXObjectDictionary();
    image->GetDictionary()->Add(u"SMask", FPdfObjectManager->AddObjectRef(mask));
    TPdfDictionary* entries = mask->GetDictionary();
    entries->AddName(u"Type", u"XObject");
    entries->AddName(u"Subtype", u"Image");
    entries->AddInteger(u"Width", APdfImageData.GetWidth());
    entries->AddInteger(u"Height", APdfImageData.GetHeight());
    // One byte of gray for each pixel: a mask of 4 by 3 pixels is read as 12 bytes.
    entries->AddInteger(u"BitsPerComponent", 8);
    entries->AddName(u"ColorSpace", u"DeviceGray");
    TMemoryStream* alpha = APdfImageData.GetAlphaData();
    // The copy starts at the current position, so the plane is rewound to be taken whole.
    alpha->SetPosition(0);
    mask->GetDecodedStream()->CopyFrom(*alpha, alpha->GetSize());
    // The filter and the decoded bytes must both be in place before EncodeStream runs.
    mask->GetFilterList()->Add(TStreamFilter::sfFlate);
    mask->SetDecoded();
    mask->EncodeStream();
    mask->SetModified(true);
  }
  image->SetModified(true);
  SetModified(true);
  return true;
}

TPdfDictionary* TPdfObjResourceDictionary::FontCategory() {
  if (!GetFont()) Add(u"Font", std::make_unique<TPdfDictionary>());
  return GetFont();
}

// Takes over AFont, which passes to the object manager, so callers must not free it.
// FPdfObjectManager must be set, as both callers make sure.
TPdfDictionary* TPdfObjResourceDictionary::StoreFont(TPdfDictionary* AFont, const UnicodeString& AResourceName) {
  TPdfDictionary* fonts = FontCategory();
  fonts->Add(AResourceName, FPdfObjectManager->AddObjectRef(AFont));
  AFont->SetModified(true);
  SetModified(true);
  // The font list was built from the older "Font" dictionary; clearing the mark makes the next
  // GetFonts read it again, with the new font.
  FPdfFonts->SetIsInitialized(false);
  if (FPdfFontManager) FPdfFontManager->GetLoadedBaseFont(AFont);
  return fonts->LookupDictionary(AResourceName);
}

TPdfDictionary* TPdfObjResourceDictionary::AddBase14Font(const UnicodeString& AFontName,
                                                         const UnicodeString& AResourceName) {
  // The manager is tested first, so without one the dictionary is not touched. With one, "Font" is
  // created when missing, even if the answer is then null.
  if (!FPdfObjectManager || FontCategory()->ContainsKey(AResourceName)) return nullptr;
  // No widths or descriptor are written, since PDF readers know the metrics of the standard fonts.
  auto* font = new TPdfDictionary();
  font->AddName(u"Type", u"Font");
  font->AddName(u"Subtype", u"Type1");
  font->AddName(u"Encoding", u"WinAnsiEncoding");
  font->AddName(u"BaseFont", AFontName);
  return StoreFont(font, AResourceName);
}

// Collects metrics and widths first and builds the PDF objects only when they are usable, so the
// early null returns leave no object registered. The platform's record gives the base figures, the
// font program improves them, and the platform's character widths are the last resort.
TPdfDictionary* TPdfObjResourceDictionary::EmbeddOpenTypeFont(const UnicodeString& AFontName,
                                                              const UnicodeString& AResourceName,
                                                              TFontPlatform* APlatform) {
  if (!FPdfObjectManager || FontCategory()->ContainsKey(AResourceName)) return nullptr;
  TFontPlatform& platform = APlatform ? *APlatform : FontPlatform();
  try {
    TFontMetrics record;
    platform.GetFontMetrics(AFontName, {}, record);
    // The em square is the divisor in all scaling of the record.
    if (record.fomEMSquare <= 0) return nullptr;
    // A record covering 30 to 8482 is cut to 30 to 255, which makes 226 widths.
    const int32_t firstChar = std::max(0, record.fomFirstChar);
    const int32_t lastChar = std::min(kLastSimpleFontCode, record.fomLastChar);
    std::unique_ptr<TStream> program = platform.LoadFontFromSystem(AFontName, {});
    // Must be filled before ProgramMetrics, which overwrites only what the font program can tell.
    TEmbeddedMetrics metrics = PlatformMetrics(record);
    const bool fromProgram = program && ProgramMetrics(*program, firstChar, lastChar, metrics);
    if (lastChar >= firstChar && (!fromProgram || AllZero(metrics.Widths))) {
      // Sized beforehand, one slot for each code; a failed call empties the list so that the test
      // below rejects the font.
      metrics.Widths.assign(static_cast<size_t>(lastChar - firstChar + 1), 0);
      if (!platform.GetCharacterWidths(AFontName, {}, firstChar, lastChar, metrics.Widths)) metrics.Widths.clear();
    }
    // Widths of zeros would draw every glyph on the last one.
    if (lastChar >= firstChar && (metrics.Widths.empty() || AllZero(metrics.Widths))) return nullptr;

    auto descriptor = std::make_unique<TPdfDictionary>();
    descriptor->AddName(u"Type", u"FontDescriptor");
    UnicodeString fontName = u"KVABCD+" + AFontName;
    // "Times New Roman" becomes "KVABCD+TimesNewRoman".
    std::erase(fontName, u' ');
    descriptor->AddName(u"FontName", fontName);
    descriptor->AddInteger(u"Ascent", metrics.Ascent);
    descriptor->AddInteger(u"Descent", metrics.Descent);
    // The PDF flag for a nonsymbolic font, in keeping with the WinAnsi encoding below.
    descriptor->AddInteger(u"Flags", 32);
    auto box = std::make_unique<TPdfArray>();
    for (int32_t value : metrics.BBox) box->AddInteger(value);
    descriptor->Add(u"FontBBox", std::move(box));
    descriptor->AddInteger(u"CapHeight", metrics.CapHeight);
    descriptor->AddInteger(u"ItalicAngle", metrics.ItalicAngle);
    descriptor->AddInteger(u"StemV", 0);

    auto font = std::make_unique<TPdfDictionary>();
    font->AddName(u"Type", u"Font");
    font->AddName(u"Subtype", u"TrueType");
    font->AddName(u"Encoding", u"WinAnsiEncoding");
    font->AddName(u"BaseFont", AFontName);
    font->AddInteger(u"FirstChar", firstChar);
    font->AddInteger(u"LastChar", lastChar);
    font->AddInteger(u"MissingWidth", metrics.MissingWidth);
    if (!metrics.Widths.empty()) {
      auto* array = new TPdfArray();
      // A reader finds the width of a code at index code minus "FirstChar", so the order must stay
      // as collected.
      for (int32_t width : metrics.Widths) array->AddInteger(width);
      font->Add(u"Widths", FPdfObjectManager->AddObjectRef(array));
    }
    // Without a program the font is still written, described by its metrics but not embedded.
    if (program) {
      auto* file = new TPdfStream();
      // ProgramMetrics has moved the position, so the program is rewound before it is copied.
      program->SetPosition(0);
      file->GetDecodedStream()->CopyFrom(*program, program->GetSize());
      file->GetDictionary()->AddName(u"Subtype", u"OpenType");
      file->GetFilterList()->Add(TStreamFilter::sfFlate);
      file->SetDecoded();
      file->EncodeStream();
      file->SetModified(true);
      descriptor->Add(u"FontFile3", FPdfObjectManager->AddObjectRef(file));
    }
    descriptor->SetModified(true);
    // Ownership passes to the object manager here; the descriptor is complete by now, including
    // its font file.
    font->Add(u"FontDescriptor", FPdfObjectManager->AddObjectRef(descriptor.release()));
    return StoreFont(font.release(), AResourceName);
  } catch (const std::exception&) {
    // Any standard exception from the platform or the font code becomes the same null answer as an
    // unusable font.
    return nullptr;
  }
}

}  // namespace vl
