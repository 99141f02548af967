// What precedes the body: office and document properties, the background, the font table, the list
// definitions and references, and the styles.
#include "Word2003XML.Markup.h"
#include "Word2003XML.h"
#include "WordML.Document.h"
#include "WordML.Styles.h"

namespace vl {

using wordml::HexColor;
using wordml::IntAttribute;

namespace {

// An empty value adds nothing, so a buffer that is still empty after all the calls means that no
// property was set. The value is escaped by EncodeText, while AName goes in as it stands and has
// to be a valid element name.
void AppendOfficeText(RawByteString& AText, const char* AName, const UnicodeString& AValue) {
  if (!AValue.empty())
    AText += RawByteString("<o:") + AName + ">" + EncodeText(AValue) + "</o:" + AName + ">";
}

// Zero counts as "not set": 0 pages leave no Pages element, while 3 pages give one that holds "3".
void AppendOfficeInt(RawByteString& AText, const char* AName, int32_t AValue) {
  if (AValue != 0) AText += RawByteString("<o:") + AName + ">" + std::to_string(AValue) + "</o:" + AName + ">";
}

// A date of 0 means that none is stored. The validity test runs before the conversion, so a number
// that is no valid date is dropped and does not reach the formatter.
void AppendOfficeDate(RawByteString& AText, const char* AName, TDateTime AValue) {
  if (AValue != 0 && IsValidDateTime(AValue))
    AText += RawByteString("<o:") + AName + ">" + ConvertDateTimeToWordMLDateTimeStr(AValue) + "</o:" + AName + ">";
}

// The result begins with a space so that several can be strung together behind an element name:
// "ascii" and Arial give w:ascii="Arial" after one space. An empty value gives an empty string,
// which lets WriteFonts test the joined text to learn whether there is an attribute at all.
RawByteString EncodedAttribute(const char* AName, const UnicodeString& AValue) {
  return AValue.empty() ? RawByteString() : RawByteString(" w:") + AName + "=\"" + EncodeText(AValue) + "\"";
}

// Word 2003 XML names a number format by a numeric code, the later markup by a word, hence the
// pairs given to WriteMarkup. WriteListDefLevel picks the element name, nfc or numFmt, in the same
// way, so code and element have to come from the same compatibility setting.
const char* NumberFormat(const TWord2003XMLFiler& AFiler, TWMLNumberingFormat AFormat) {
  switch (AFormat) {
    case TWMLNumberingFormat::wmlNumberFormat_Bullet: return AFiler.WriteMarkup("23", "bullet");
    case TWMLNumberingFormat::wmlNumberFormat_UpperRoman: return AFiler.WriteMarkup("1", "upperRoman");
    case TWMLNumberingFormat::wmlNumberFormat_LowerRoman: return AFiler.WriteMarkup("2", "lowerRoman");
    case TWMLNumberingFormat::wmlNumberFormat_UpperLetter: return AFiler.WriteMarkup("3", "upperLetter");
    case TWMLNumberingFormat::wmlNumberFormat_LowerLetter: return AFiler.WriteMarkup("4", "lowerLetter");
    // A format without a case of its own is written as decimal, so a new enum value needs a case
    // here to keep its look.
    default: return AFiler.WriteMarkup("0", "decimal");
  }
}

// A bullet as it stands; a number as "%" and its level, followed by the last character of the text.
RawByteString BuildLevelText(const TWordMLListDefLevel& ALevel) {
  // A bullet level holds the bullet character itself, so no level placeholder is added to it.
  if (ALevel.FNumberFormat == TWMLNumberingFormat::wmlNumberFormat_Bullet) return EncodeText(ALevel.FText);
  // Levels are stored from 0 but counted from 1 in the placeholder: level index 1 with a text
  // ending in "." becomes "%2.", and with an empty text just "%2".
  RawByteString text = "%" + std::to_string(ALevel.FLevelIndex + 1);
  const std::u16string_view source = ALevel.FText;
  if (source.empty()) return text;
  size_t last = source.size() - 1;
  // A character beyond U+FFFF takes two UTF-16 units. For D83D DE00 the last unit DE00 lies in the
  // low surrogate range, so the index steps back to take D83D along; half a pair could not be
  // encoded. The test for last > 0 keeps the index from wrapping when the text is a single unit.
  if (last > 0 && source[last] >= 0xDC00 && source[last] <= 0xDFFF) --last;
  return text + EncodeText(source.substr(last));
}

}  // namespace

// Gathers the elements in a buffer before writing, because the wrapper is wanted just when at
// least one property is set. A document without properties leaves the stream and the namespace
// flag untouched.
void TWord2003XMLFiler::WriteOfficeProperties(const TWordMLOfficeProperties& AProperties, TStream& AStream) {
  const TWordMLCoreProperties& core = AProperties.FCoreProperties;
  const TWordMLExtendedProperties& extended = AProperties.FExtendedProperties;
  RawByteString items;
  AppendOfficeText(items, "Author", core.FAuthor);
  AppendOfficeText(items, "Category", core.FCategory);
  AppendOfficeInt(items, "Characters", extended.FCharacterCount);
  AppendOfficeInt(items, "CharactersWithSpaces", extended.FCharactersWithSpacesCount);
  AppendOfficeText(items, "Company", extended.FCompany);
  // The author is written a second time under this name; the model keeps a single field for both
  // elements.
  AppendOfficeText(items, "Creator", core.FAuthor);
  AppendOfficeDate(items, "Created", core.FCreatedUTC);
  AppendOfficeDate(items, "Modified", core.FModifiedUTC);
  AppendOfficeText(items, "Description", core.FDescription);
  AppendOfficeText(items, "LastAuthor", core.FLastAuthor);
  AppendOfficeDate(items, "LastSaved", core.FLastSavedUTC);
  AppendOfficeInt(items, "Lines", extended.FLineCount);
  AppendOfficeInt(items, "Pages", extended.FPageCount);
  AppendOfficeInt(items, "Paragraphs", extended.FParagraphCount);
  AppendOfficeText(items, "Revision", core.FRevision);
  AppendOfficeText(items, "Subject", core.FSubject);
  AppendOfficeText(items, "Title", core.FTitle);
  AppendOfficeInt(items, "TotalTime", extended.FTotalEditingTime);
  AppendOfficeText(items, "Version", core.FVersion);
  AppendOfficeInt(items, "Words", extended.FWordCount);
  if (items.empty()) return;
  // The elements carry the o: prefix, which needs its namespace declared. Setting the flag after
  // the early return avoids asking for a declaration that this section does not use.
  FNeedOfficeNameSpace = true;
  WriteString("<o:DocumentProperties>" + items + "</o:DocumentProperties>", AStream);
}

// Settings equal to the value taken as the default are left out: web view, zoom 100, tab stop 708,
// page boundaries shown, form data shaded. With all of them at their defaults, no display of the
// background shape and no protection, the whole element is dropped.
void TWord2003XMLFiler::WriteDocumentProperties(const TWordMLDocumentProperties& AProperties, TStream& AStream) {
  // Indexed by the numeric value of the view style, so the order has to follow the enum, and a new
  // style needs an entry at its place.
  static constexpr const char* kViews[] = {"normal", "web", "print", "outline", "master-pages"};
  RawByteString items;
  if (AProperties.FViewStyle != TWMLWordViewStyle::wmlViewStyle_Web)
    items += RawByteString("<w:view w:val=\"") + kViews[static_cast<size_t>(AProperties.FViewStyle)] + "\"/>";
  if (AProperties.FZoom != 100) items += "<w:zoom" + IntAttribute("percent", AProperties.FZoom) + "/>";
  if (AProperties.FDefaultTabStop != 708)
    items += "<w:defaultTabStop" + IntAttribute("val", AProperties.FDefaultTabStop) + "/>";
  if (AProperties.FDisplayBackGroundShape) items += "<w:displayBackgroundShape/>";
  if (!AProperties.FDisplayPageBoundaries) items += "<w:dontDisplayPageBoundaries/>";
  if (!AProperties.FShadeFormData) items += "<w:doNotShadeFormData/>";
  if (AProperties.FProtection.FEnabled)
    items += "<w:documentProtection w:edit=\"read-only\" w:enforcement=\"on\" w:unprotectPassword=\"" +
             EncodeText(AProperties.FProtection.FPassword) + "\"/>";
  if (!items.empty()) WriteString("<w:docPr>" + items + "</w:docPr>", AStream);
}

// White stands for "no background colour". The Word 2003 form still writes its wrapper for white,
// with nothing inside, while the other form writes nothing. The two also use different colour
// converters, so the strings are not interchangeable.
void TWord2003XMLFiler::WriteDocumentBackgroundProperties(const TWordMLDocumentBackGroundProperties& ABackground,
                                                          TStream& AStream) {
  const bool white = ABackground.FColor == 0xFFFFFF;
  if (FMarkupCompatibility == TMarkupCompatibility::mcWord2003)
    WriteString("<w:bgPict>" +
                    (white ? RawByteString()
                           : "<w:background w:bgcolor=\"" + StringToUTF8(Color2String(ABackground.FColor)) + "\"/>") +
                    "</w:bgPict>",
                AStream);
  else if (!white)
    WriteString("<w:background w:color=\"" + HexColor(ABackground.FColor) + "\"/>", AStream);
}

void TWord2003XMLFiler::WriteFonts(TOfficeMLFontCollection& AFonts, TStream& AStream) {
  // The default fonts belong to this section too, so they are not written either when the
  // collection has no fonts.
  if (AFonts.GetCount() == 0) return;
  RawByteString text = "<w:fonts>";
  const RawByteString defaults = EncodedAttribute("ascii", AFonts.FDefaultFontAscii) +
                                 EncodedAttribute(WriteMarkup("h-ansi", "hAnsi"), AFonts.FDefaultFontHAnsi) +
                                 EncodedAttribute(WriteMarkup("fareast", "eastAsia"), AFonts.FDefaultFontFarEast) +
                                 EncodedAttribute("cs", AFonts.FDefaultFontCS);
  if (!defaults.empty()) text += "<w:defaultFonts" + defaults + "/>";
  // WriteMLChildItems writes straight to the stream, so the opening text has to go out first to
  // stand before the fonts.
  WriteString(text, AStream);
  WriteMLChildItems(AFonts, AStream);
  WriteString("</w:fonts>", AStream);
}

void TWord2003XMLFiler::WriteFont(const TOfficeMLFont& AFont, TStream& AStream) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  RawByteString text = "<w:font w:name=\"" + EncodeText(AFont.FFontName) + "\">";
  if (!AFont.FPanose.empty())
    text += RawByteString("<w:") + WriteMarkup("panose-1", "panose1") + " w:val=\"" + EncodeText(AFont.FPanose) + "\"/>";
  // The character set is written as two hexadecimal digits: 204 is 0xCC and gives "CC". The cast
  // to eight bits keeps both table indexes within 0 to 15.
  const auto charset = static_cast<uint8_t>(AFont.FCharset);
  text += RawByteString("<w:charset w:val=\"") + kHex[charset >> 4] + kHex[charset & 0xF] + "\"/>";
  if (!AFont.FFamily.empty()) text += "<w:family w:val=\"" + EncodeText(AFont.FFamily) + "\"/>";
  if (!AFont.FPitch.empty()) text += "<w:pitch w:val=\"" + EncodeText(AFont.FPitch) + "\"/>";
  if (!AFont.FTrueType) text += "<w:notTrueType/>";
  // Lies in the order of TOfficeMLFontFace, since the loop turns the same index into the enum
  // value; a face without a font program is skipped.
  static constexpr const char* kFaceElements[kOfficeMLFontFaces] = {"embedRegular", "embedBold", "embedItalic",
                                                                    "embedBoldItalic"};
  for (size_t i = 0; i < kOfficeMLFontFaces; ++i) {
    const auto kind = static_cast<TOfficeMLFontFace>(i);
    if (AFont.ProgramOf(kind).empty()) continue;
    const TOfficeMLEmbeddedFace& face = AFont.GetFace(kind);
    text += RawByteString("<w:") + kFaceElements[i];
    // The relationship prefix exists only in a package.
    if (!face.FRelationshipsID.empty() && FMarkupCompatibility == TMarkupCompatibility::mcWord2007)
      text += " r:id=\"" + EncodeText(face.FRelationshipsID) + "\"";
    text += " w:subsetted=\"1\"" + EncodedAttribute("fontKey", face.FFontKey) + "/>";
  }
  WriteString(text + "</w:font>", AStream);
}

void TWord2003XMLFiler::WriteLists(TWordMLLists& ALists, TStream& AStream) {
  // A reference points at a definition by its id, so either one without the other is of no use and
  // the section is skipped.
  if (ALists.FListDefs.GetCount() == 0 || ALists.FListRefs.GetCount() == 0) return;
  const RawByteString name = WriteMarkup("lists", "numbering");
  WriteString("<w:" + name + ">", AStream);
  WriteListItems(ALists, AStream);
  WriteString("</w:" + name + ">", AStream);
}

// Definitions come before references, the order that the numbering schema asks for.
void TWord2003XMLFiler::WriteListItems(TWordMLLists& ALists, TStream& AStream) {
  WriteMLChildItems(ALists.FListDefs, AStream);
  WriteMLChildItems(ALists.FListRefs, AStream);
}

void TWord2003XMLFiler::WriteListDefinition(TWordMLListDefinition& ADefinition, TStream& AStream) {
  const RawByteString name = WriteMarkup("listDef", "abstractNum");
  WriteString("<w:" + name + IntAttribute(WriteMarkup("listDefId", "abstractNumId"), ADefinition.FDefId) + ">",
              AStream);
  WriteMLChildItems(ADefinition.FDefLevels, AStream);
  WriteString("</w:" + name + ">", AStream);
}

// Links two ids: FReferenceIndex is the number under which the list is used, and FListDefId has to
// equal the FDefId of a definition written by WriteListDefinition.
void TWord2003XMLFiler::WriteListReference(const TWordMLListReference& AReference, TStream& AStream) {
  const RawByteString name = WriteMarkup("list", "num");
  WriteString("<w:" + name + IntAttribute(WriteMarkup("ilfo", "numId"), AReference.FReferenceIndex) + "><w:" +
                  WriteMarkup("ilst", "abstractNumId") + IntAttribute("val", AReference.FListDefId) + "/></w:" +
                  name + ">",
              AStream);
}

// The children follow the order of the schema: start value, format, text, justification, then
// paragraph and run properties. The first four are written as one string, so the two property
// writers have to come after it.
void TWord2003XMLFiler::WriteListDefLevel(TWordMLListDefLevel& ALevel, TStream& AStream) {
  WriteString("<w:lvl" + IntAttribute("ilvl", ALevel.FLevelIndex) + "><w:start" +
                  IntAttribute("val", ALevel.FStartValue) + "/><w:" + WriteMarkup("nfc", "numFmt") + " w:val=\"" +
                  NumberFormat(*this, ALevel.FNumberFormat) + "\"/><w:lvlText w:val=\"" + BuildLevelText(ALevel) +
                  "\"/><w:lvlJc w:val=\"" + wordml::JustificationValue(ALevel.FAlign) + "\"/>",
              AStream);
  WriteParagraphProperties(ALevel.FParagraphProperties, AStream);
  WriteRunProperties(ALevel.FRunProperties, AStream);
  WriteString("</w:lvl>", AStream);
}

void TWord2003XMLFiler::WriteStyles(TWordMLStyles& AStyles, TStream& AStream) {
  if (AStyles.GetCount() == 0) return;
  WriteString("<w:styles>", AStream);
  WriteMLChildItems(AStyles, AStream);
  WriteString("</w:styles>", AStream);
}

void TWord2003XMLFiler::WriteStyle(TWordMLStyle& AStyle, TStream& AStream) {
  const char* type = nullptr;
  switch (AStyle.FStyleType) {
    case TWMLStyleType::wmlStyleType_Paragraph: type = "paragraph"; break;
    case TWMLStyleType::wmlStyleType_Character: type = "character"; break;
    case TWMLStyleType::wmlStyleType_Table: type = "table"; break;
    // An unknown type returns before anything is written, so no half-open element stays behind and
    // type is not null below.
    case TWMLStyleType::wmlStyleType_Unknown: return;
  }
  RawByteString text = RawByteString("<w:style w:type=\"") + type + "\"";
  if (AStyle.FDefaultStyle) text += " w:default=\"on\"";
  text += EncodedAttribute("styleId", AStyle.FStyleID) + ">";
  if (!AStyle.FName.empty()) text += "<w:name w:val=\"" + EncodeText(AStyle.FName) + "\"/>";
  WriteString(text, AStream);
  // The type attribute comes from FStyleType, but the properties are chosen by the class of the
  // object. The two have to agree, or a style would be labelled as one kind and carry the
  // properties of another. An object of none of the three classes gets its name alone.
  if (auto* paragraph = dynamic_cast<TWordMLParagraphStyle*>(&AStyle)) {
    WriteParagraphProperties(paragraph->FParagraphProperties, AStream);
    WriteRunProperties(paragraph->FRunProperties, AStream);
  } else if (auto* character = dynamic_cast<TWordMLCharacterStyle*>(&AStyle)) {
    WriteRunProperties(character->FRunProperties, AStream);
  } else if (auto* table = dynamic_cast<TWordMLTableStyle*>(&AStyle)) {
    WriteRunProperties(table->FRunProperties, AStream);
    WriteTableProperties(table->FTableProperties, AStream);
  }
  WriteString("</w:style>", AStream);
}

}  // namespace vl
