/*
 * Writes the workbook's theme part, and the small theme manager part when that is wanted, from the
 * theme record. WriteTheme creates the part, relates it and opens the document; WriteActualTheme
 * then writes colours, fonts and formats in that order, each level ending with the future storage
 * records kept for it. Short fill and line lists are padded with defaults, and a missing effect
 * list is replaced by a built-in fragment. The constructor also sets the starting point of the
 * relationship counter used by pictures and hyperlinks.
 */
#include <algorithm>

#include "OpenXmlWriter.h"
#include "ThemeRecord.h"
#include "WbMessages.h"
#include "XlsxDrawingWriter.h"
#include "XlsxRelationshipTypes.h"

namespace vl::xls {

namespace R = XlsxRelationshipTypes;

namespace {

// Offset of the theme's relationship number past the sheets: with 5 sheets the theme is number 8.
// Other relationships of the same source must stay off that number.
constexpr int32_t kThemeAfterSheets = 3;

// Turns an empty list into null for WriteFutureStorage. The pointer refers to the caller's vector,
// so that vector must outlive its use.
const std::vector<TFutureStorageRecord>* Kept(const std::vector<TFutureStorageRecord>& storage) {
  return storage.empty() ? nullptr : &storage;
}

}  // namespace

// A complete element with the "a:" prefix written into its text, so it is valid only where "a" is
// bound to the main DrawingML namespace, as WriteTheme does on the root. It holds three effect
// styles, the minimum the schema accepts.
const char16_t* const TXlsxDrawingWriter::kBuiltInEffectStyleList =
    u"\t\t\t<a:effectStyleLst>\r\n"
    u"\t\t\t\t<a:effectStyle>\r\n"
    u"\t\t\t\t\t<a:effectLst>\r\n"
    u"\t\t\t\t\t\t<a:outerShdw blurRad=\"40000\" dist=\"20000\" dir=\"5400000\" rotWithShape=\"0\">\r\n"
    u"\t\t\t\t\t\t\t<a:srgbClr val=\"000000\">\r\n"
    u"\t\t\t\t\t\t\t\t<a:alpha val=\"38000\" />\r\n"
    u"\t\t\t\t\t\t\t</a:srgbClr>\r\n"
    u"\t\t\t\t\t\t</a:outerShdw>\r\n"
    u"\t\t\t\t\t</a:effectLst>\r\n"
    u"\t\t\t\t</a:effectStyle>\r\n"
    u"\t\t\t\t<a:effectStyle>\r\n"
    u"\t\t\t\t\t<a:effectLst>\r\n"
    u"\t\t\t\t\t\t<a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" rotWithShape=\"0\">\r\n"
    u"\t\t\t\t\t\t\t<a:srgbClr val=\"000000\">\r\n"
    u"\t\t\t\t\t\t\t\t<a:alpha val=\"35000\" />\r\n"
    u"\t\t\t\t\t\t\t</a:srgbClr>\r\n"
    u"\t\t\t\t\t\t</a:outerShdw>\r\n"
    u"\t\t\t\t\t</a:effectLst>\r\n"
    u"\t\t\t\t</a:effectStyle>\r\n"
    u"\t\t\t\t<a:effectStyle>\r\n"
    u"\t\t\t\t\t<a:effectLst>\r\n"
    u"\t\t\t\t\t\t<a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" rotWithShape=\"0\">\r\n"
    u"\t\t\t\t\t\t\t<a:srgbClr val=\"000000\">\r\n"
    u"\t\t\t\t\t\t\t\t<a:alpha val=\"35000\" />\r\n"
    u"\t\t\t\t\t\t\t</a:srgbClr>\r\n"
    u"\t\t\t\t\t\t</a:outerShdw>\r\n"
    u"\t\t\t\t\t</a:effectLst>\r\n"
    u"\t\t\t\t\t<a:scene3d>\r\n"
    u"\t\t\t\t\t\t<a:camera prst=\"orthographicFront\">\r\n"
    u"\t\t\t\t\t\t\t<a:rot lat=\"0\" lon=\"0\" rev=\"0\" />\r\n"
    u"\t\t\t\t\t\t</a:camera>\r\n"
    u"\t\t\t\t\t\t<a:lightRig rig=\"threePt\" dir=\"t\">\r\n"
    u"\t\t\t\t\t\t\t<a:rot lat=\"0\" lon=\"0\" rev=\"1200000\" />\r\n"
    u"\t\t\t\t\t\t</a:lightRig>\r\n"
    u"\t\t\t\t\t</a:scene3d>\r\n"
    u"\t\t\t\t\t<a:sp3d>\r\n"
    u"\t\t\t\t\t\t<a:bevelT w=\"63500\" h=\"25400\" />\r\n"
    u"\t\t\t\t\t</a:sp3d>\r\n"
    u"\t\t\t\t</a:effectStyle>\r\n"
    u"\t\t\t</a:effectStyleLst>\r\n";

// Starting last_rel_id_ at the drawing count keeps the numbers up to it free for drawings: with a
// count of 4, the first picture or link takes 5.
TXlsxDrawingWriter::TXlsxDrawingWriter(TOpenXmlWriter& writer, const TThemeRecord& theme, int32_t sheet_count,
                                       int32_t full_drawing_count)
    : writer_(writer), theme_(theme), sheet_count_(sheet_count), last_rel_id_(full_drawing_count), charts_(writer) {}

// The part consists of an empty root element; the theme itself is attached to it by WriteTheme
// with theme_manager_variant set.
void TXlsxDrawingWriter::WriteThemeManager() {
  writer_.CreatePart(TOpenXmlWriter::kThemeManagerUri, u"application/vnd.openxmlformats-officedocument.themeManager+xml");
  writer_.CreateRelationshipFromUri(u"", R::Ecma(u"officeDocument"), 1);
  writer_.WriteStartDocument(u"themeManager", {}, OpenXmlNamespaces::kDrawingMain);
  writer_.WriteEndDocument();
}

void TXlsxDrawingWriter::WriteTheme(bool theme_manager_variant) {
  InitImages();
  writer_.CreatePart(TOpenXmlWriter::kThemeUri, u"application/vnd.openxmlformats-officedocument.theme+xml");
  // The flag changes only which part the theme hangs from, the theme manager or the workbook; the
  // content is the same.
  writer_.CreateRelationshipFromUri(theme_manager_variant ? TOpenXmlWriter::kThemeManagerUri : TOpenXmlWriter::kWorkbookUri,
                                    R::Ecma(u"theme"), sheet_count_ + kThemeAfterSheets);
  // Set before the document is started so that the root element is covered too.
  const TXlsxPrefixScope prefix(writer_, u"a");
  writer_.WriteStartDocument(u"theme", u"a", OpenXmlNamespaces::kDrawingMain);
  WriteActualTheme();
  writer_.WriteEndDocument();
}

void TXlsxDrawingWriter::WriteActualTheme() {
  const ITheme& theme = *theme_.Get_Theme();
  // An attribute of the root, so it has to be written straight after the document start and before
  // the first child.
  writer_.WriteAtt(u"name", theme.Get_Name());
  WriteThemeElements();
  writer_.WriteFutureStorage(Kept(theme_.ThemeStorage));
}

void TXlsxDrawingWriter::WriteThemeElements() {
  const IThemeElements& elements = *theme_.Get_Theme()->Get_Elements();
  writer_.WriteStartElement(u"themeElements");
  WriteClrScheme(*elements.Get_ColorScheme());
  WriteFontScheme(*elements.Get_FontScheme());
  WriteFmtScheme(*elements.Get_FormatScheme());
  writer_.WriteFutureStorage(Kept(theme_.ElementsStorage));
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteClrScheme(const IThemeColorScheme& scheme) {
  // Listed in the order the schema requires, which differs from the stored order: the first two
  // dark and light pairs are swapped, so dk1 reads colour 1 and lt1 colour 0. From accent1 on, the
  // index simply counts up.
  static constexpr std::pair<int32_t, const char16_t*> kEntries[] = {
      {1, u"dk1"},      {0, u"lt1"},      {3, u"dk2"},      {2, u"lt2"},      {4, u"accent1"}, {5, u"accent2"},
      {6, u"accent3"},  {7, u"accent4"},  {8, u"accent5"},  {9, u"accent6"},  {10, u"hlink"},  {11, u"folHlink"}};
  writer_.WriteStartElement(u"clrScheme");
  writer_.WriteAtt(u"name", scheme.Get_Name());
  for (const auto& [index, name] : kEntries) WriteColorDef(index, name);
  writer_.WriteFutureStorage(Kept(theme_.ColorStorage));
  writer_.WriteEndElement();
}

// Wraps a scheme colour in its named slot; the colour itself is written by the overload that takes
// a TDrawingColor.
void TXlsxDrawingWriter::WriteColorDef(int32_t theme_index, std::u16string_view name) {
  writer_.WriteStartElement(name);
  WriteColorDef(theme_.Get_Theme()->Get_Elements()->Get_ColorScheme()->Get_Item(static_cast<TThemeColor>(theme_index)));
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteFontScheme(const IThemeFontScheme& scheme) {
  writer_.WriteStartElement(u"fontScheme");
  writer_.WriteAtt(u"name", scheme.Get_Name());
  WriteFontDef(u"majorFont", scheme.Get_MajorFont(), scheme);
  WriteFontDef(u"minorFont", scheme.Get_MinorFont(), scheme);
  writer_.WriteFutureStorage(Kept(theme_.FontStorage));
  writer_.WriteEndElement();
}

// The font is recognised by address, not by value, to find the records kept for it. The caller
// must pass the very reference the scheme returns; an equal copy would end in the internal error.
void TXlsxDrawingWriter::WriteFontDef(std::u16string_view name, const TThemeFont& font, const IThemeFontScheme& scheme) {
  const std::vector<TFutureStorageRecord>* kept = nullptr;
  if (&font == &scheme.Get_MajorFont())
    kept = Kept(theme_.MajorFontStorage);
  else if (&font == &scheme.Get_MinorFont())
    kept = Kept(theme_.MinorFontStorage);
  else
    XlsMessages::ThrowException(XlsErr::xeInternalError);
  // The three fixed fonts come first and the per-script ones after them, as the schema orders
  // them.
  writer_.WriteStartElement(name);
  WriteThemeTextFont(u"latin", font.Latin);
  WriteThemeTextFont(u"ea", font.EastAsian);
  WriteThemeTextFont(u"cs", font.ComplexScript);
  for (const UnicodeString& script : font.GetFontScripts()) {
    writer_.WriteStartElement(u"font");
    writer_.WriteAtt(u"script", script);
    writer_.WriteAtt(u"typeface", font.GetFont(script));
    writer_.WriteEndElement();
  }
  writer_.WriteFutureStorage(kept);
  writer_.WriteEndElement();
}

// Also used for the fonts of text runs. A pitch family of 0 is left out, which matches the
// attribute's schema default.
void TXlsxDrawingWriter::WriteThemeTextFont(std::u16string_view name, const TThemeTextFont& font) {
  writer_.WriteStartElement(name, false);
  writer_.WriteAtt(u"typeface", font.Typeface, false);
  writer_.WriteAtt(u"panose", font.Panose);
  if (font.PitchFamily != 0) writer_.WriteAtt(u"pitchFamily", static_cast<int32_t>(font.PitchFamily));
  writer_.WriteEndElement();
}

// The schema fixes this order of four lists and asks for at least three entries in each, which the
// list writers below see to for fills and lines.
void TXlsxDrawingWriter::WriteFmtScheme(const IThemeFormatScheme& scheme) {
  writer_.WriteStartElement(u"fmtScheme");
  writer_.WriteAtt(u"name", scheme.Get_Name());
  WriteGenericFillStyle(u"fillStyleLst", scheme.Get_FillStyleList(), false);
  WriteLnStyleLst(scheme);
  WriteEffectStyleLst(scheme);
  WriteGenericFillStyle(u"bgFillStyleLst", scheme.Get_BkFillStyleList(), true);
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteGenericFillStyle(std::u16string_view name, const TFillStyleList& list, bool background) {
  writer_.WriteStartElement(name, false);
  // Writes at least three entries: a list of one gives its own fill and defaults 1 and 2, a list
  // of five gives all five.
  for (int32_t i = 0; i < std::max(3, list.Get_Count()); ++i) {
    IFillStylePtr fill = i < list.Get_Count() ? list.Get_Item(i) : nullptr;
    // Also catches null entries within the list, which take the default for their own position.
    // Background fills have a separate set of defaults.
    if (!fill) fill = background ? TFillStyleList::GetDefaultBkFillStyle(i) : TFillStyleList::GetDefaultFillStyle(i);
    WriteFill(fill, true);
  }
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteLnStyleLst(const IThemeFormatScheme& scheme) {
  const TLineStyleList& list = scheme.Get_LineStyleList();
  writer_.WriteStartElement(u"lnStyleLst", false);
  // Padded to three like the fills, but an entry inside the list goes to WriteLn as it stands,
  // with no substitution for null.
  for (int32_t i = 0; i < std::max(3, list.Get_Count()); ++i)
    WriteLn(i < list.Get_Count() ? list.Get_Item(i) : TLineStyleList::GetDefaultLineStyle(i));
  writer_.WriteEndElement();
}

void TXlsxDrawingWriter::WriteEffectStyleLst(const IThemeFormatScheme& scheme) {
  // Either text must bring its own effectStyleLst element, since none is opened here. Kept XML is
  // written unchanged, so it relies on the prefixes bound at the root.
  const UnicodeString& kept = scheme.Get_EffectStyleList().Xml;
  writer_.WriteRaw(kept.empty() ? UnicodeString(kBuiltInEffectStyleList) : kept);
}

}  // namespace vl::xls
