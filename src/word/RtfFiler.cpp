/*
 * Turns a document model into RTF text. WriteDocument is the entry point and DoWriteMLItem hands
 * single items to TWordItemWriter, while the property methods build strings of keywords. Fonts,
 * colours and styles get their numbers on first use through GetFontIndex, GetColorIndex and
 * GetStyleIndex, which is why the body, lists and styles are rendered before the font and colour
 * tables are written. Members such as FLastParagraph, FCurrentPositionFrame and FWriteStyle carry
 * context down to nested items, and whoever sets one puts it back afterwards.
 */
#include "RtfFiler.h"

#include <algorithm>
#include <cmath>

#include "Office.Platform.h"
#include "Word2003XML.h"
#include "WordFilerItems.h"
#include "WordML.Document.h"
#include "WordML.Styles.h"
#include "WordML.Tables.h"
#include "platform/BufferedStream.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The values a reader assumes when the file states none; tab stops and column gaps equal to them
// are left out.
constexpr int32_t kRtfDefaultTab = 720;
constexpr int32_t kRtfDefaultColumnSpace = 720;

std::unique_ptr<TCustomWordFiler> MakeRtfFiler() { return std::make_unique<TRtfFiler>(); }

// Runs during static initialisation, so the filer is registered for ".doc" before main starts and
// without a call from elsewhere. RegisterFileSystem must therefore work at that early point.
const bool kRtfRegistered = [] {
  RegisterFileSystem(MakeRtfFiler, u".doc");
  return true;
}();

// Uses the low 8 bits alone, so callers must make sure that the value fits in one byte: 0xE4 gives
// \'E4.
RawByteString HexByte(uint32_t AValue) {
  return RawByteString{'\\', '\'', kHexDigits[(AValue >> 4) & 15], kHexDigits[AValue & 15]};
}

// "\yr%d\mo%d\dy%d\hr%d\min%d" of the local time.
RawByteString RtfDate(TDateTime AUTC) {
  const TDateTime local = UTCToLocal(AUTC);
  // An invalid date gives an empty string, and the group around it is then written without any
  // parts.
  if (!IsValidDateTime(local)) return {};
  const TDateTimeParts parts = DecodeDateTime(local);
  return RtfKeyword("\\yr", parts.Year) + RtfKeyword("\\mo", parts.Month) + RtfKeyword("\\dy", parts.Day) + RtfKeyword("\\hr", parts.Hour) +
         RtfKeyword("\\min", parts.Minute);
}

// Indexed by the enum value, so the order must match the enum. The empty first entry stands for no
// underline.
const char* UnderlineKeyword(TWMLUnderlineStyle AStyle) {
  static constexpr const char* kKeywords[] = {
      "",          "\\ulw",        "\\ul",       "\\uldb",      "\\ulth",       "\\uld",
      "\\ulthd",   "\\uldash",     "\\ulthdash", "\\ulldash",   "\\ulthldash",  "\\uldashd",
      "\\ulthdashd", "\\uldashdd", "\\ulthdashdd", "\\ulwave",  "\\ulhwave",    "\\ululdbwave"};
  return kKeywords[static_cast<size_t>(AStyle)];
}

// The codes are those of \levelnfc. A value outside the switch falls back to 0, plain decimal
// numbers.
int32_t NumberFormatCode(TWMLNumberingFormat AFormat) {
  switch (AFormat) {
    case TWMLNumberingFormat::wmlNumberFormat_Bullet: return 23;
    case TWMLNumberingFormat::wmlNumberFormat_Decimal: return 0;
    case TWMLNumberingFormat::wmlNumberFormat_UpperRoman: return 1;
    case TWMLNumberingFormat::wmlNumberFormat_LowerRoman: return 2;
    case TWMLNumberingFormat::wmlNumberFormat_UpperLetter: return 3;
    case TWMLNumberingFormat::wmlNumberFormat_LowerLetter: return 4;
  }
  return 0;
}

// Left and justified both give 0, since list numbers can be set left, centred or right but not
// justified.
int32_t AlignmentCode(TWMLJcValueType AAlign) {
  if (AAlign == TWMLJcValueType::wmlJcValueType_Center) return 1;
  return AAlign == TWMLJcValueType::wmlJcValueType_Right ? 2 : 0;
}

// Builds the content of \leveltext, which starts with its length as a \' byte. A bullet is one
// character long, hence \'01. An empty text leaves just the closing semicolon.
RawByteString LevelText(const TWordMLListDefLevel& ALevel) {
  if (ALevel.FNumberFormat == TWMLNumberingFormat::wmlNumberFormat_Bullet)
    return "\\'01" + TRtfFiler::EncodeText(ALevel.FText) + ";";
  if (ALevel.FText.empty()) return ";";
  const char16_t last = ALevel.FText.back();
  const auto count = std::count(ALevel.FText.begin(), ALevel.FText.end(), last);
  // The byte with the level index is the placeholder that the reader replaces by the number. For
  // "%1." on level 0 the last character is the point and occurs once, so the result is \'02\'00.
  // followed by the semicolon: two characters, the number and the point.
  return RtfKeyword("\\'0", 2 * count) + RtfKeyword("\\'0", ALevel.FLevelIndex) + TRtfFiler::EncodeText(std::u16string_view(&last, 1)) +
         ";";
}

}  // namespace

// One point is 12700 EMU. Adding 0.5 before the cut rounds a positive value to the nearest unit:
// 1.5 points give 19050.
int32_t DoubleToEMU(double APoints) { return TruncateToInt32(APoints * 12700 + 0.5); }

// Fixed-point number with 16 fractional bits: 0.5 gives 32768 and 1.0 gives 65536.
int32_t DoubleToFixed(double AValue) { return TruncateToInt32(AValue * 65536 + 0.5); }

TRtfFiler::TRtfFiler() { FOutputFormat = TOfficeOutputFormat::wofRtf; }

TRtfFiler::~TRtfFiler() = default;

// Makes text fit for an RTF stream of plain ASCII. The order of the tests matters: control
// characters and 128 to 255 become \' bytes, then the three characters with a meaning in RTF get a
// backslash, and the rest of ASCII passes unchanged. A brace left bare would open or close a group
// and upset the nesting of the whole file.
RawByteString TRtfFiler::EncodeText(std::u16string_view AText) {
  RawByteString out;
  out.reserve(AText.size());
  for (const char16_t c : AText) {
    if (c < 32 || (c >= 128 && c <= 255)) {
      out += HexByte(c);
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 128) {
      out += static_cast<char>(c);
    } else {
      out += RtfKeyword("\\u", c) + "x";
    }
  }
  return out;
}

// Numbers start at 0 and equal the position in FFontNameList, which WriteFonts relies on when it
// looks up names by number. For a known name emplace changes nothing and the stored number comes
// back.
int32_t TRtfFiler::GetFontIndex(const UnicodeString& AName) {
  const auto [found, added] = FFontNumbers.emplace(AName, static_cast<int32_t>(FFontNameList.size()));
  if (added) FFontNameList.push_back(AName);
  return found->second;
}

// Numbers start at 1, because entry 0 of the colour table is the automatic colour. The first
// colour asked for gets 1 and sits at position 0 of FColorList. A colour first asked for after
// WriteColorTable has run has no entry in the file.
int32_t TRtfFiler::GetColorIndex(TColor AColor) {
  const auto [found, added] = FColorNumbers.emplace(AColor, static_cast<int32_t>(FColorList.size()) + 1);
  if (added) FColorList.push_back(AColor);
  return found->second;
}

int32_t TRtfFiler::GetStyleIndex(const UnicodeString& AName, const char* AKind) {
  // The kind is part of the key, so a paragraph style and a character style of the same name get
  // different numbers. Definition and use must pass the same kind, or they would not meet.
  const UnicodeString key = UTF8ToString(AKind) + AName;
  const auto [found, added] = FStyleNumbers.emplace(key, static_cast<int32_t>(FStyleNameList.size()) + 1);
  if (added) FStyleNameList.push_back(key);
  return found->second;
}

// Returns the first style that matches both name and kind, or null. FDocumentStyles is set by
// WriteDocument for the time of its run, so callers have to cope with null, as they must for a
// document without the style.
TWordMLStyle* TRtfFiler::GetStyle(const UnicodeString& AName, TWMLStyleType AType) const {
  if (!FDocumentStyles) return nullptr;
  for (int32_t i = 0; i < FDocumentStyles->GetCount(); ++i) {
    TWordMLStyle* style = FDocumentStyles->GetStyle(i);
    if (style->FStyleType == AType && style->FName == AName) return style;
  }
  return nullptr;
}

TWordMLParagraphStyle* TRtfFiler::GetParagraphStyle(const UnicodeString& AName) const {
  // The kind is a field of the style and not proof of its class, so the dynamic_cast gives null
  // where the two disagree.
  return dynamic_cast<TWordMLParagraphStyle*>(GetStyle(AName, TWMLStyleType::wmlStyleType_Paragraph));
}

TWordMLTableStyle* TRtfFiler::GetTableStyle(const UnicodeString& AName) const {
  return dynamic_cast<TWordMLTableStyle*>(GetStyle(AName, TWMLStyleType::wmlStyleType_Table));
}

// Tables count as well: if a table comes last, its index is returned, and no paragraph before it
// loses its \par. The -1 for an empty container matches no index in the callers' loops.
int32_t TRtfFiler::GetLastParagraphIndex(const TCustomOfficeMLList& AContainer) {
  for (int32_t i = AContainer.GetCount() - 1; i >= 0; --i) {
    const TOfficeMLType type = AContainer.GetList(i)->FMLType;
    if (type == TOfficeMLType::mltParagraph || type == TOfficeMLType::mltTable) return i;
  }
  return -1;
}

void TRtfFiler::DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) {
  TWordItemWriter<TRtfFiler>::Write(*this, AItem, AStream);
}

// Document.

void TRtfFiler::WriteDocument(TWordMLDocument& ADocument, TStream& AStream) {
  FDocument = &ADocument;
  // Fonts and colours are numbered afresh for each document, so that the tables hold just what
  // this one uses.
  FFontNameList.clear();
  FFontNumbers.clear();
  FColorList.clear();
  FColorNumbers.clear();
  FNestedTableLevel = FDocumentMinZOrder = FZOrderCount = 0;
  FCurrentSection = nullptr;
  FCurrentShapeGroup = nullptr;
  FOpenComplexFields.clear();
  FCurrentComplexFieldBeginTag = nullptr;
  FCurrentTableMargins = nullptr;
  FIsFirstPage = true;
  FDocumentStyles = ADocument.FStyles.get();
  // Holds a reference to the member and sets it to null when WriteDocument ends, by return or by
  // exception, so that no pointer into the styles of ADocument is left behind.
  struct TStylesReset {
    TWordMLStyles*& Styles;
    ~TStylesReset() { Styles = nullptr; }
  } reset{FDocumentStyles};
  // Everything that numbers fonts and colours is rendered before their tables; the body, with its
  // picture bytes, in a private file rather than in memory, as the XML writer keeps its body.
  TPrivateTempFile body_file;
  {
    // The buffer lives in a scope of its own and is flushed before it ends, so the file holds the
    // whole body before it is read back. An exception in the body leaves AStream untouched, as
    // nothing has been written to it yet.
    TBufferedStream body(&body_file.Stream(), false);
    DoWriteMLItem(*ADocument.FBody, body);
    body.Flush();
  }
  // Lists and styles are rendered after the body but placed before it. They ask for fonts and
  // colours too, so their text waits in memory until the two tables are out.
  TMemoryStream lists;
  WriteLists(*ADocument.FLists, lists);
  TMemoryStream styles;
  WriteStyles(*ADocument.FStyles, styles);
  WriteString("{\\rtf1\\ansi\\ansicpg1252\\deflang1031\r\n", AStream);
  WriteFonts(*ADocument.FFonts, AStream);
  WriteColorTable(AStream);
  WriteString(lists.Data(), AStream);
  WriteString(styles.Data(), AStream);
  WriteOfficeProperties(*ADocument.FOfficeProperties, AStream);
  WriteDocumentProperties(*ADocument.FDocumentProperties, AStream);
  if (ADocument.FDocumentProperties->FDisplayBackGroundShape)
    WriteDocumentBackground(*ADocument.FBackGroundProperties, AStream);
  // Writing has left the position at the end of the body, so it goes back to the start for the
  // copy.
  body_file.Stream().SetPosition(0);
  AStream.CopyFrom(body_file.Stream(), 0);
  WriteString("}\r\n", AStream);
}

// Writes the default fonts and the font table. Several fonts may share a name, and names may come
// from the body alone, so the method keeps track of the numbers it has listed and then adds the
// missing ones.
void TRtfFiler::WriteFonts(TOfficeMLFontCollection& AFonts, TStream& AStream) {
  RawByteString defaults;
  const auto add_default = [&](const char* AKeyword, const UnicodeString& AName) {
    if (!AName.empty()) defaults += RtfKeyword(AKeyword, GetFontIndex(AName));
  };
  add_default("\\stshfloch", AFonts.FDefaultFontAscii);
  add_default("\\stshfhich", AFonts.FDefaultFontHAnsi);
  add_default("\\stshfdbch", AFonts.FDefaultFontFarEast);
  add_default("\\stshfbi", AFonts.FDefaultFontCS);
  // The defaults are collected first, because asking for their numbers can add names to
  // FFontNameList, and these need an entry in the table too.
  WriteString(defaults + "{\\fonttbl\r\n", AStream);
  std::vector<bool> listed;
  for (int32_t i = 0; i < AFonts.GetCount(); ++i) {
    const TOfficeMLFont& font = *AFonts.GetFont(i);
    const size_t number = static_cast<size_t>(GetFontIndex(font.FFontName));
    // Numbers do not come in order here. If the body took number 0 for a font that the collection
    // lacks, the first font of the collection may be number 1: the vector grows to 2 with place 0
    // still false, and the last loop writes font 0 as \fnil.
    if (listed.size() <= number) listed.resize(number + 1);
    // A second font of the same name has the same number, and one number must not be defined
    // twice.
    if (listed[number]) continue;
    listed[number] = true;
    WriteFont(font, AStream);
  }
  // Fonts that only the body, a style or a list uses.
  for (size_t number = 0; number < FFontNameList.size(); ++number)
    if (number >= listed.size() || !listed[number])
      WriteString(RtfKeyword("{\\f", static_cast<int64_t>(number)) + "\\fnil " + EncodeText(FFontNameList[number]) + ";}\r\n",
                  AStream);
  WriteString("}\r\n", AStream);
}

// The number comes from the name, so the entry matches the \f words already written to the body,
// lists and styles.
void TRtfFiler::WriteFont(const TOfficeMLFont& AFont, TStream& AStream) {
  const int32_t number = GetFontIndex(AFont.FFontName);
  const RawByteString name = EncodeText(AFont.FFontName);
  if (!AFont.FEmbedded) {
    WriteString(RtfKeyword("{\\f", number) + " \\fcharset0 " + name + ";}\r\n", AStream);
    return;
  }
  RawByteString text = RtfKeyword("{\\f", number) + " ";
  // A font entry carries one program: the first face the font embeds.
  TOfficeMLFontFace face = TOfficeMLFontFace::offRegular;
  for (size_t i = kOfficeMLFontFaces; i-- > 0;)
    if (!AFont.ProgramOf(static_cast<TOfficeMLFontFace>(i)).empty()) face = static_cast<TOfficeMLFontFace>(i);
  // If the program cannot be had, the entry is still written with number and name, and the text
  // that uses the font keeps a valid reference.
  if (RawByteString program; EmbeddedFontProgram(AFont, face, program))
    text += "{\\*\\fontemb\\ftruetype \r\n" + EncodeBinToHex(program) + "}";
  WriteString(text + name + ";}\r\n", AStream);
}

void TRtfFiler::WriteColorTable(TStream& AStream) {
  if (FColorList.empty()) return;
  // The semicolon straight after \colortbl is the empty entry 0, the automatic colour. It shifts
  // the list by one, which fits the numbers of GetColorIndex.
  RawByteString text = "{\\colortbl;";
  // A TColor holds red in its lowest byte: 0x336699 gives \red153\green102\blue51.
  for (const TColor color : FColorList)
    text += RtfKeyword("\\red", color & 0xFF) + RtfKeyword("\\green", (color >> 8) & 0xFF) + RtfKeyword("\\blue", (color >> 16) & 0xFF) + ";";
  WriteString(text + "}\r\n", AStream);
}

void TRtfFiler::WriteLists(TWordMLLists& ALists, TStream& AStream) {
  // Definitions and references need each other, so if either is empty neither table is written.
  if (ALists.FListDefs.GetCount() == 0 || ALists.FListRefs.GetCount() == 0) return;
  WriteString("{\\*\\listtable", AStream);
  WriteMLChildItems(ALists.FListDefs, AStream);
  WriteString("}{\\*\\listoverridetable", AStream);
  WriteMLChildItems(ALists.FListRefs, AStream);
  WriteString("}\r\n", AStream);
}

// The \listid written here is what WriteListReference looks up again, so both must use FListIdRTF.
void TRtfFiler::WriteListDefinition(TWordMLListDefinition& ADefinition, TStream& AStream) {
  WriteString("{\\list\\listsimple0", AStream);
  WriteMLChildItems(ADefinition.FDefLevels, AStream);
  WriteString(RtfKeyword("{\\listname ;}\\listid", ADefinition.FListIdRTF) + "}", AStream);
}

// The number format and alignment are written twice, in an older and a newer keyword, so that
// readers of either kind find them. The paragraph and run properties follow inside the same group
// and apply to this level.
void TRtfFiler::WriteListDefLevel(TWordMLListDefLevel& ALevel, TStream& AStream) {
  const int32_t format = NumberFormatCode(ALevel.FNumberFormat);
  const int32_t align = AlignmentCode(ALevel.FAlign);
  const bool bullet = ALevel.FNumberFormat == TWMLNumberingFormat::wmlNumberFormat_Bullet;
  WriteString("{" + RtfKeyword("\\listlevel\\levelnfc", format) + RtfKeyword("\\levelnfcn", format) + RtfKeyword("\\leveljc", align) +
                  RtfKeyword("\\leveljcn", align) + RtfKeyword("\\levelfollow0\\levelstartat", std::abs(ALevel.FStartValue)) +
                  RtfKeyword("\\levelspace", std::abs(ALevel.FParagraphProperties.FIndentFirstLine)) +
                  "\\levelindent0{\\leveltext" + LevelText(ALevel) + "}{\\levelnumbers" +
                  (bullet ? "" : "\\'01") + ";}",
              AStream);
  WriteParagraphProperties(ALevel.FParagraphProperties, AStream);
  WriteRunProperties(ALevel.FRunProperties, AStream);
  WriteString(" }", AStream);
}

// Links an \ls number to a list. Of several definitions with the same FDefId the last one wins,
// and without a match \listid0 is written. \ls is counted from 1: an FListDefId of 0 gives \ls1.
void TRtfFiler::WriteListReference(const TWordMLListReference& AReference, TStream& AStream) {
  const TWordMLListDefinitions& definitions = FDocument->FLists->FListDefs;
  uint32_t list_id = 0;
  for (int32_t i = 0; i < definitions.GetCount(); ++i)
    if (definitions.GetListDef(i)->FDefId == AReference.FListDefId) list_id = definitions.GetListDef(i)->FListIdRTF;
  WriteString(RtfKeyword("{\\listoverride\\listid", list_id) + RtfKeyword("\\listoverridecount0\\ls", AReference.FListDefId + 1) + "}",
              AStream);
}

void TRtfFiler::WriteStyles(TWordMLStyles& AStyles, TStream& AStream) {
  if (AStyles.GetCount() == 0) return;
  WriteString("{\\stylesheet", AStream);
  // While the flag is set, RunProperties leaves out \cs, so a style definition does not name
  // another character style. It must be cleared on an exception too, or later runs would lose
  // their styles.
  FWriteStyle = true;
  try {
    WriteMLChildItems(AStyles, AStream);
  } catch (...) {
    FWriteStyle = false;
    throw;
  }
  FWriteStyle = false;
  WriteString("}\r\n", AStream);
}

void TRtfFiler::WriteStyle(TWordMLStyle& AStyle, TStream& AStream) {
  // The name ends the definition and its brace closes the group, so it is built here and written
  // last. A style of another kind returns before its group is opened, which keeps the braces
  // paired.
  const RawByteString name = " " + EncodeText(AStyle.FName) + ";}";
  switch (AStyle.FStyleType) {
    case TWMLStyleType::wmlStyleType_Paragraph: {
      auto& style = static_cast<TWordMLParagraphStyle&>(AStyle);
      WriteString(RtfKeyword("{\\*\\s", GetStyleIndex(AStyle.FName, "paragraph")), AStream);
      WriteParagraphProperties(style.FParagraphProperties, AStream);
      WriteRunProperties(style.FRunProperties, AStream);
      break;
    }
    case TWMLStyleType::wmlStyleType_Character:
      WriteString(RtfKeyword("{\\*\\cs", GetStyleIndex(AStyle.FName, "character")), AStream);
      WriteRunProperties(static_cast<TWordMLCharacterStyle&>(AStyle).FRunProperties, AStream);
      break;
    case TWMLStyleType::wmlStyleType_Table: {
      auto& style = static_cast<TWordMLTableStyle&>(AStyle);
      // No table is being written at this point, so FCurrentTableMargins is null and
      // TableProperties uses the margins of the style itself.
      WriteString(RtfKeyword("{\\*\\ts", GetStyleIndex(AStyle.FName, "table")) + TableProperties(style.FTableProperties),
                  AStream);
      WriteRunProperties(style.FRunProperties, AStream);
      break;
    }
    default: return;
  }
  WriteString(name, AStream);
}

// The \info group is left out when none of the tested properties is set. The small helpers skip an
// empty text, a count of 0 and a date of 0, so an unset property does not appear as an empty
// group.
void TRtfFiler::WriteOfficeProperties(const TWordMLOfficeProperties& AProperties, TStream& AStream) {
  const TWordMLCoreProperties& core = AProperties.FCoreProperties;
  const TWordMLExtendedProperties& extended = AProperties.FExtendedProperties;
  const bool any = !core.FAuthor.empty() || !core.FCategory.empty() || extended.FCharacterCount != 0 ||
                   extended.FCharactersWithSpacesCount != 0 || !extended.FCompany.empty() || core.FCreatedUTC != 0 ||
                   !core.FDescription.empty() || !core.FLastAuthor.empty() || core.FLastSavedUTC != 0 ||
                   extended.FLineCount != 0 || extended.FPageCount != 0 || extended.FParagraphCount != 0 ||
                   !core.FRevision.empty() || !core.FSubject.empty() || !core.FTitle.empty() ||
                   extended.FTotalEditingTime != 0 || !core.FVersion.empty() || extended.FWordCount != 0;
  if (!any) return;
  RawByteString text = "{\\info";
  const auto add_text = [&](const char* AGroup, const UnicodeString& AValue) {
    if (!AValue.empty()) text += RawByteString("{\\") + AGroup + " " + EncodeText(AValue) + "}";
  };
  const auto add_number = [&](const char* AGroup, int32_t AValue) {
    if (AValue != 0) text += RawByteString("{\\") + AGroup + std::to_string(AValue) + "}";
  };
  // The model keeps UTC, and RtfDate turns it into local time, so the same document can give
  // different values in another time zone.
  const auto add_date = [&](const char* AGroup, TDateTime AValue) {
    if (AValue != 0) text += RawByteString("{\\") + AGroup + RtfDate(AValue) + "}";
  };
  add_text("author", core.FAuthor);
  add_text("category", core.FCategory);
  add_number("nofchars", extended.FCharacterCount);
  add_number("nofcharsws", extended.FCharactersWithSpacesCount);
  add_text("company", extended.FCompany);
  add_date("creatim", core.FCreatedUTC);
  add_text("doccomm", core.FDescription);
  add_text("operator", core.FLastAuthor);
  add_date("revtim", core.FLastSavedUTC);
  add_number("nofpages", extended.FPageCount);
  add_text("subject", core.FSubject);
  add_text("title", core.FTitle);
  add_number("edmins", extended.FTotalEditingTime);
  // The version is a text in the model but a number in RTF; a text that is no number becomes 1.
  if (!core.FVersion.empty()) text += RtfKeyword("{\\version", StrToIntDef(core.FVersion, 1)) + "}";
  add_number("nofwords", extended.FWordCount);
  WriteString(text + "}\r\n", AStream);
}

// Writes just what differs from the defaults, such as \viewscale150 for a zoom of 150. If nothing
// differs, the method returns without writing a word, \lnbrkrule included.
void TRtfFiler::WriteDocumentProperties(const TWordMLDocumentProperties& AProperties, TStream& AStream) {
  const bool view = AProperties.FViewStyle != TWMLWordViewStyle::wmlViewStyle_Print;
  const bool zoom = AProperties.FZoom != 100;
  const bool tab = AProperties.FDefaultTabStop != kRtfDefaultTab;
  const bool background = AProperties.FDisplayBackGroundShape;
  const bool no_bounds = !AProperties.FDisplayPageBoundaries;
  const bool shade = AProperties.FShadeFormData;
  if (!view && !zoom && !tab && !background && !no_bounds && !shade) return;
  RawByteString text;
  if (view) {
    switch (AProperties.FViewStyle) {
      case TWMLWordViewStyle::wmlViewStyle_Normal: text += "\\viewkind4"; break;
      case TWMLWordViewStyle::wmlViewStyle_Web: text += "\\viewkind5"; break;
      case TWMLWordViewStyle::wmlViewStyle_Outline: text += "\\viewkind2"; break;
      default: break;
    }
  }
  if (zoom) text += RtfKeyword("\\viewscale", AProperties.FZoom);
  if (tab) text += RtfKeyword("\\deftab", AProperties.FDefaultTabStop);
  if (no_bounds) text += "\\viewnobound1";
  if (background) text += "\\viewbksp1";
  if (shade) text += "\\formshade";
  WriteString(text + "\\lnbrkrule", AStream);
}

// Body and sections.

void TRtfFiler::WriteBody(TWordMLBody& ABody, TStream& AStream) {
  FDefaultSectionProperties.Assign(ABody.FSectionProperties);
  const TWordMLSectionProperties& page = FDefaultSectionProperties;
  RawByteString text = RtfKeyword("\\paperw", page.FPageWidth) + RtfKeyword("\\paperh", page.FPageHeight);
  if (page.FOrientation == TWMLPageOrientation::wmlPageOrientationLandscape) text += "\\landscape";
  text += RtfKeyword("\\margl", page.FMarginLeft) + RtfKeyword("\\margr", page.FMarginRight) + RtfKeyword("\\margt", page.FMarginTop) +
          RtfKeyword("\\margb", page.FMarginBottom);
  if (page.FGutter != 0) text += RtfKeyword("\\gutter", page.FGutter);
  WriteString(text, AStream);
  WriteMLChildItemsProgress(ABody, AStream);
}

// The section's properties must come before its content, and \sect closes it. FCurrentSection
// points to the section while its items are written and is null again afterwards, also after an
// exception.
void TRtfFiler::WriteSection(TWordMLSection& ASection, TStream& AStream) {
  WriteSectionProperties(ASection.FProperties, AStream);
  FCurrentSection = &ASection;
  if (ASection.FProperties.FSectionType == TWMLSectionType::wmlSectionType_Page) {
    // Each page section after the first raises the base of the stacking order by the count
    // gathered so far and counts from 0 again. After counts of 3 and 2 the bases are 0, 3 and 5.
    // Sections of another type go on with the running count.
    if (!FIsFirstPage) {
      FDocumentMinZOrder += FZOrderCount;
      FZOrderCount = 0;
    }
    FIsFirstPage = false;
  }
  const bool last_paragraph = FLastParagraph;
  // In a section of two columns that holds a table and then a paragraph, this gives 1; item 0 is a
  // table, so the value becomes -1 below and the paragraph keeps its \par.
  int32_t last = GetLastParagraphIndex(ASection);
  // A table that ends a section of columns goes to the next page in LibreOffice without a paragraph
  // mark after it.
  if (ASection.FProperties.FColsNum > 1 && last > 0 && ASection.GetList(last - 1)->FMLType == TOfficeMLType::mltTable)
    last = -1;
  ProgressBegin(ASection.GetCount());
  try {
    for (int32_t i = 0; i < ASection.GetCount(); ++i) {
      ProgressStep();
      // WriteParagraph reads this member and leaves out \par for the last paragraph, because \sect
      // ends that paragraph; both together would add an empty one.
      FLastParagraph = i == last;
      DoWriteMLItem(*ASection.GetList(i), AStream);
    }
  } catch (...) {
    // Progress is closed and the members are put back before the exception goes on, so the outer
    // caller finds its own state.
    ProgressEnd();
    FLastParagraph = last_paragraph;
    FCurrentSection = nullptr;
    throw;
  }
  ProgressEnd();
  WriteString("{\\ltrch\\sect}", AStream);
  FLastParagraph = last_paragraph;
  FCurrentSection = nullptr;
}

void TRtfFiler::WriteSectionProperties(const TWordMLSectionProperties& AProperties, TStream& AStream) {
  // \sectd resets the section first, as properties would otherwise carry over from the section
  // before. The Page type needs no keyword, since a new page is the default.
  RawByteString text = "\\sectd";
  switch (AProperties.FSectionType) {
    case TWMLSectionType::wmlSectionType_Continuous: text += "\\sbknone"; break;
    case TWMLSectionType::wmlSectionType_EvenPage: text += "\\sbkeven"; break;
    case TWMLSectionType::wmlSectionType_OddPage: text += "\\sbkodd"; break;
    case TWMLSectionType::wmlSectionType_Page: break;
  }
  text += RtfKeyword("\\pgwsxn", AProperties.FPageWidth) + RtfKeyword("\\pghsxn", AProperties.FPageHeight);
  if (AProperties.FOrientation == TWMLPageOrientation::wmlPageOrientationLandscape) text += "\\lndscpsxn";
  text += RtfKeyword("\\marglsxn", AProperties.FMarginLeft) + RtfKeyword("\\margrsxn", AProperties.FMarginRight) +
          RtfKeyword("\\margtsxn", AProperties.FMarginTop) + RtfKeyword("\\margbsxn", AProperties.FMarginBottom) +
          RtfKeyword("\\headery", AProperties.FHeader) + RtfKeyword("\\footery", AProperties.FFooter) +
          RtfKeyword("\\guttersxn", AProperties.FGutter);
  const int32_t columns = AProperties.FColumnList.GetCount();
  // One column with the standard gap, equal widths, no separator line and no column list is the
  // default and writes nothing.
  if (AProperties.FColsNum != 1 || AProperties.FColsSpace != kRtfDefaultColumnSpace || !AProperties.FColsEqualWidth ||
      AProperties.FColumnSeparator || columns > 0) {
    text += RtfKeyword("\\cols", AProperties.FColsNum);
    if (AProperties.FColsEqualWidth) text += RtfKeyword("\\colsx", AProperties.FColsSpace);
    if (AProperties.FColumnSeparator) text += "\\linebetcol";
    if (!AProperties.FColsEqualWidth)
      for (int32_t i = 0; i < columns; ++i) {
        const TWordMLColElement& column = *AProperties.FColumnList.GetColumn(i);
        text += RtfKeyword("\\colno", i + 1) + RtfKeyword("\\colw", column.FColWidth);
        // The last column has no gap to its right. Two columns give \colno1 with \colw and \colsr,
        // then \colno2 with \colw alone; the numbers count from 1.
        if (i < columns - 1) text += RtfKeyword("\\colsr", column.FColSpace);
      }
  }
  WriteString(text, AStream);
}

// Writes the items of a container within another item. With AEndLastParagraph each paragraph gets
// its \par; otherwise the last one goes without, and the caller must end it, as \cell does for a
// table cell. The old flag is put back, because containers nest.
void TRtfFiler::WriteContainerItems(TCustomOfficeMLList& AContainer, TStream& AStream, bool AEndLastParagraph) {
  const bool last_paragraph = FLastParagraph;
  const int32_t last = AEndLastParagraph ? -1 : GetLastParagraphIndex(AContainer);
  try {
    for (int32_t i = 0; i < AContainer.GetCount(); ++i) {
      FLastParagraph = i == last;
      DoWriteMLItem(*AContainer.GetList(i), AStream);
    }
  } catch (...) {
    FLastParagraph = last_paragraph;
    throw;
  }
  FLastParagraph = last_paragraph;
}

// Paragraphs.

void TRtfFiler::WriteParagraph(TWordMLParagraph& AParagraph, TStream& AStream) {
  // Read before the children are written, since a container among them sets the member for its own
  // items while it runs.
  const bool last = FLastParagraph;
  WriteParagraphProperties(AParagraph.FProperties, AStream, true);
  WriteMLChildItems(AParagraph, AStream);
  WriteString(last ? "\r\n" : "\\par\r\n", AStream);
}

// Writes the paragraph formatting from \pard on, for paragraphs, paragraph styles and list levels
// alike. ANamesNoStyle tells that the paragraph has no \s of its own, so its spacing must be
// compared with the "Normal" style.
void TRtfFiler::WriteParagraphProperties(TWordMLParagraphProperties& AProperties, TStream& AStream,
                                         bool ANamesNoStyle) {
  RawByteString text = "\\pard";
  if (FNestedTableLevel > 0) text += "\\intbl";
  // A frame around several paragraphs, set by WritePositionFrame, takes precedence over the
  // paragraph's own, so that they all get the same position and stay in one frame.
  if (FCurrentPositionFrame)
    text += FrameProperties(*FCurrentPositionFrame);
  else if (AProperties.FPositionFrame.FUseFrame)
    text += FrameProperties(AProperties.FPositionFrame);
  switch (AProperties.FAlignment) {
    case TWMLJcValueType::wmlJcValueType_Center: text += "\\qc"; break;
    case TWMLJcValueType::wmlJcValueType_Right: text += "\\qr"; break;
    case TWMLJcValueType::wmlJcValueType_Both: text += "\\qj"; break;
    case TWMLJcValueType::wmlJcValueType_Left: break;
  }
  // The tab stops go straight to the stream, so the text collected so far has to be written before
  // them to keep the order.
  WriteString(text, AStream);
  if (AProperties.FTabList.GetCount() > 0) WriteTabList(AProperties.FTabList, AStream);
  const TWordMLSpacingProperties& spacing = AProperties.FSpacing;
  text.clear();
  // Readers give the paragraph the spacing of the "Normal" style where it states none, so a zero that
  // differs from the style's is written too.
  const TWordMLParagraphStyle* normal = ANamesNoStyle ? GetParagraphStyle(u"Normal") : nullptr;
  const TWordMLSpacingProperties* inherited = normal ? &normal->FParagraphProperties.FSpacing : nullptr;
  // With 160 after the paragraph in "Normal" and 0 here, \sa0 is written; without it the reader
  // would apply the 160. If both are 0, the word is left out.
  const bool before = spacing.FBefore != 0 || (inherited && (inherited->FBefore != 0 || inherited->FBeforeAuto));
  const bool after = spacing.FAfter != 0 || (inherited && (inherited->FAfter != 0 || inherited->FAfterAuto));
  const bool line_set = spacing.FLine != TWordMLSpacingProperties().FLine ||
                        spacing.FLineRule != TWMLLineSpacingRule::wmlLineSpacingRule_Auto;
  if (spacing.FBeforeAuto || spacing.FAfterAuto || before || after || line_set || inherited) {
    if (spacing.FBeforeAuto)
      text += "\\sbauto1\\sb100";
    else if (before)
      text += RtfKeyword("\\sb", std::abs(spacing.FBefore));
    if (spacing.FAfterAuto)
      text += "\\saauto1\\sa100";
    else if (after)
      text += RtfKeyword("\\sa", std::abs(spacing.FAfter));
    const int32_t line = std::abs(spacing.FLine);
    // \slmult1 makes the value a multiple of a single line, which is 240, so 360 is one and a half
    // lines. An exact height is marked by the minus sign: 300 gives \sl-300\slmult0. Taking the
    // absolute value before avoids a double minus.
    switch (spacing.FLineRule) {
      case TWMLLineSpacingRule::wmlLineSpacingRule_Auto: text += RtfKeyword("\\sl", line) + "\\slmult1"; break;
      case TWMLLineSpacingRule::wmlLineSpacingRule_Exact: text += RtfKeyword("\\sl-", line) + "\\slmult0"; break;
      case TWMLLineSpacingRule::wmlLineSpacingRule_AtLeast: text += RtfKeyword("\\sl", line) + "\\slmult0"; break;
    }
  }
  if (AProperties.FIndentLeft != 0) text += RtfKeyword("\\lin", AProperties.FIndentLeft) + RtfKeyword("\\li", AProperties.FIndentLeft);
  if (AProperties.FIndentRight != 0) text += RtfKeyword("\\rin", AProperties.FIndentRight);
  if (AProperties.FIndentFirstLine != 0) text += RtfKeyword("\\fi", AProperties.FIndentFirstLine);
  text += RunProperties(AProperties.FRunProperties);
  text += ListProperties(AProperties.FListProperties);
  WriteString(text, AStream);
}

// Renders the position of a frame. The arrays are indexed by enum values and must keep their
// order. A side with an alignment uses its keyword instead of a distance, so the stored distance
// counts when the alignment is None.
RawByteString TRtfFiler::FrameProperties(const TWordMLFrameProperties& AFrame) const {
  static constexpr const char* kVAnchors[] = {"\\pvpg", "\\pvmrg", "\\pvpara"};
  static constexpr const char* kHAnchors[] = {"\\phpg", "\\phmrg", "\\phcol"};
  static constexpr const char* kXAligns[] = {"", "\\posxl", "\\posxc", "\\posxr", "\\posxi", "\\posxo"};
  static constexpr const char* kYAligns[] = {"", "\\posyil", "\\posyt", "\\posyc", "\\posyb", "\\posyin", "\\posyout"};
  RawByteString text = kVAnchors[static_cast<size_t>(AFrame.FAnchorV)];
  text += kHAnchors[static_cast<size_t>(AFrame.FAnchorH)];
  if (AFrame.FXAlign == TWMLXAlginType::wmlXAlginType_None)
    text += RtfKeyword("\\posx", AFrame.FPositionX);
  else
    text += kXAligns[static_cast<size_t>(AFrame.FXAlign)];
  if (AFrame.FYAlign == TWMLYAlginType::wmlYAlginType_None)
    text += RtfKeyword("\\posy", AFrame.FPositionY);
  else
    text += kYAligns[static_cast<size_t>(AFrame.FYAlign)];
  if (AFrame.FHrule == TWMLHeightRuleType::wmlHeightRuleType_AtLeast) text += RtfKeyword("\\absh", AFrame.FHeight);
  // As with table rows, the minus sign stands for an exact height: 400 gives \absh-400.
  if (AFrame.FHrule == TWMLHeightRuleType::wmlHeightRuleType_Exact) text += RtfKeyword("\\absh-", AFrame.FHeight);
  if (AFrame.FWRule == TWMLFrameWRule::wmlFrameWRule_Exact) text += RtfKeyword("\\absw", AFrame.FWidth);
  if (AFrame.FTextWrap == TWMLFrameWrap::wmlFrameWrap_NotBeside) text += "\\nowrap";
  if (AFrame.FTextWrap == TWMLFrameWrap::wmlFrameWrap_None) text += "\\overlay";
  if (AFrame.FHSpace != 0) text += RtfKeyword("\\dfrmtxtx", AFrame.FHSpace);
  if (AFrame.FVSpace != 0) text += RtfKeyword("\\dfrmtxty", AFrame.FVSpace);
  return text;
}

// Ties a paragraph to its list level. The \listtext group repeats the bullet or number as plain
// text for readers without list support; others skip it and build their own. If level, reference,
// character or font is missing, the paragraph is written without a list.
RawByteString TRtfFiler::ListProperties(const TWordMLListProperties& AProperties) {
  if (AProperties.FNestingLevel == -1 || AProperties.FReferenceId == -1 || AProperties.FItemCharacter.empty() ||
      AProperties.FFontName.empty())
    return {};
  RawByteString text = RtfKeyword("\\ls", AProperties.FReferenceId) + RtfKeyword("\\ilvl", AProperties.FNestingLevel) +
                       "{\\listtext\\pard\\plain";
  const int32_t font = GetFontIndex(AProperties.FFontName);
  TWordMLListDefLevel* level = FDocument->FLists->GetDefinitionLevel(AProperties.FReferenceId, AProperties.FNestingLevel);
  // A missing level is handled like a numbered one: the text of the item is written as it stands,
  // without the run properties of a level.
  if (!level || level->FNumberFormat != TWMLNumberingFormat::wmlNumberFormat_Bullet)
    return text + RtfKeyword("\\f", font) + RtfKeyword(" \\loch\\af", font) + RtfKeyword("\\dbch\\hich\\f", font) + "  " +
           EncodeText(AProperties.FItemCharacter) + "\\tab}";
  text += RunProperties(level->FRunProperties) + RtfKeyword(" \\loch\\af", font) + RtfKeyword("\\dbch\\hich\\f", font) + "  ";
  const uint32_t code = AProperties.FBulletUnicode != 0 ? AProperties.FBulletUnicode : AProperties.FItemCharacter[0];
  // A code beyond one byte has no \' form.
  return text + (code <= 0xFF ? HexByte(code) : RtfKeyword("\\u", code) + "x") + "\\tab}";
}

void TRtfFiler::WriteTabList(TWordMLTabList& ATabs, TStream& AStream) { WriteMLChildItems(ATabs, AStream); }

// \tqc, \tqr and \tqdec apply to the next \tx, so they stand before it. A left tab is the default
// and needs none, and a bar tab has its own keyword \tb for the position.
void TRtfFiler::WriteTab(const TWordMLTabItem& ATab, TStream& AStream) {
  switch (ATab.FTabType) {
    case TWMLTabJcValue::wmlTabJcValue_Left: WriteString(RtfKeyword("\\tx", ATab.FPosition), AStream); break;
    case TWMLTabJcValue::wmlTabJcValue_Center: WriteString(RtfKeyword("\\tqc\\tx", ATab.FPosition), AStream); break;
    case TWMLTabJcValue::wmlTabJcValue_Right: WriteString(RtfKeyword("\\tqr\\tx", ATab.FPosition), AStream); break;
    case TWMLTabJcValue::wmlTabJcValue_Decimal: WriteString(RtfKeyword("\\tqdec\\tx", ATab.FPosition), AStream); break;
    case TWMLTabJcValue::wmlTabJcValue_Bar: WriteString(RtfKeyword("\\tb", ATab.FPosition), AStream); break;
    default: break;
  }
}

// Runs.

void TRtfFiler::WriteRun(TWordMLRun& ARun, TStream& AStream) {
  // The group confines the formatting to this run. The space ends the last keyword and is not
  // shown; without it, \fs20 before a text of "5" would read as \fs205.
  WriteString("{\\ltrchr" + RunProperties(ARun.FProperties) + " ", AStream);
  WriteMLChildItems(ARun, AStream);
  WriteString("}", AStream);
}

void TRtfFiler::WriteRunProperties(const TWordMLRunProperties& AProperties, TStream& AStream) {
  WriteString(RunProperties(AProperties), AStream);
}

// Serves runs, paragraphs, styles and list levels. What the properties leave open in size or fonts
// is taken from the "Normal" style, if there is one: a size of 0 with 24 in the style gives \fs24.
RawByteString TRtfFiler::RunProperties(const TWordMLRunProperties& AProperties) {
  const TWordMLRunProperties* fonts = &AProperties;
  int32_t size = AProperties.FFontSize;
  if (const TWordMLParagraphStyle* normal = GetParagraphStyle(u"Normal")) {
    const TWordMLRunProperties& base = normal->FRunProperties;
    if (size == 0) size = base.FFontSize;
    // The style's fonts step in when none of the five names is set. One name of its own is enough
    // to keep them out, so the two sets do not mix.
    if (AProperties.FFont.empty() && AProperties.FFontAscii.empty() && AProperties.FFontHAnsi.empty() &&
        AProperties.FFontFarEast.empty() && AProperties.FFontCS.empty())
      fonts = &base;
  }
  RawByteString text;
  if (!AProperties.FStyle.empty() && !FWriteStyle) text += RtfKeyword("\\cs", GetStyleIndex(AProperties.FStyle, "character"));
  // FFont covers the whole run and replaces the fonts per script.
  if (!AProperties.FFont.empty()) {
    text += RtfKeyword("\\f", GetFontIndex(AProperties.FFont));
  } else {
    // The high-ANSI font first: LibreOffice gives text after a last \hich the paragraph's size.
    if (!fonts->FFontHAnsi.empty()) text += RtfKeyword("\\hich\\f", GetFontIndex(fonts->FFontHAnsi));
    if (!fonts->FFontAscii.empty()) text += RtfKeyword("\\loch\\f", GetFontIndex(fonts->FFontAscii));
    if (!fonts->FFontFarEast.empty()) text += RtfKeyword("\\dbch\\f", GetFontIndex(fonts->FFontFarEast));
  }
  // A size of 0 would read as a zero-size font.
  if (size != 0) text += RtfKeyword("\\fs", size);
  if (AProperties.FBold) text += "\\b";
  if (AProperties.FItalic) text += "\\i";
  if (AProperties.FUnderlineStyle != TWMLUnderlineStyle::wmlULStyle_None) {
    text += UnderlineKeyword(AProperties.FUnderlineStyle);
    if (AProperties.FUnderlineColor != AProperties.FColor)
      text += RtfKeyword("\\ulc", GetColorIndex(AProperties.FUnderlineColor));
  }
  if (AProperties.FStrike) text += "\\strike";
  if (AProperties.FStrikeDouble) text += "\\striked1";
  if (AProperties.FSpacing != 0) text += RtfKeyword("\\expndtw", AProperties.FSpacing);
  if (AProperties.FPosition != 0) text += RtfKeyword("\\up", AProperties.FPosition);
  if (AProperties.FSuperSubscript == TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Superscript) text += "\\super";
  if (AProperties.FSuperSubscript == TWMLVerticalAlignRunType::wmlVerticalAlignRunType_Subscript) text += "\\sub";
  // A colour of 0 is left out, which leaves the text in the reader's default colour and takes no
  // entry in the colour table.
  if (AProperties.FColor != 0) text += RtfKeyword("\\cf", GetColorIndex(AProperties.FColor));
  if (AProperties.FHorzScaling != 100) text += RtfKeyword("\\charscalex", AProperties.FHorzScaling);
  if (AProperties.FHighLightColor != clNone) text += RtfKeyword("\\highlight", GetColorIndex(AProperties.FHighLightColor));
  return text;
}

// Handles breaks and ignores other content. The space after each keyword ends it and is swallowed
// by the reader, so that text right after the break stays whole.
void TRtfFiler::WriteRunContent(TWordMLRunContent& AContent, TStream& AStream) {
  if (AContent.FRunContentType != TWMLRunContentType::wmlRunContentType_Break) return;
  switch (static_cast<TWordMLRunContentBreak&>(AContent).FBreakKind) {
    case TWMLBreakKind::wmlBreakKind_CRLF: WriteString("\\line ", AStream); break;
    case TWMLBreakKind::wmlBreakKind_Page: WriteString("\\page ", AStream); break;
    case TWMLBreakKind::wmlBreakKind_Column: WriteString("\\column ", AStream); break;
    case TWMLBreakKind::wmlBreakKind_Tab: WriteString("\\tab ", AStream); break;
    case TWMLBreakKind::wmlBreakKind_TextWrapping: break;
  }
}

void TRtfFiler::WriteParagraphContent(TWordMLParagraphContent& AContent, TStream& AStream) {
  if (AContent.FParagraphContentType == TWMLParagraphContenType::wmlParagraphContenType_Hyperlink)
    WriteHyperLink(static_cast<TWordMLHyperLink&>(AContent), AStream);
}

// Writes a link as a field with an instruction and a visible result. An external target takes
// precedence over a bookmark; with neither, the instruction stays empty but the result is still
// written.
void TRtfFiler::WriteHyperLink(TWordMLHyperLink& AHyperLink, TStream& AStream) {
  // A quote would end the target early.
  const auto target = [](const UnicodeString& AText) {
    UnicodeString quoted;
    // Replaced before the encoding, so a"b becomes a%22b and the quotes around the target stay the
    // only ones.
    for (const char16_t c : AText) quoted += c == u'"' ? UnicodeString(u"%22") : UnicodeString(1, c);
    return EncodeText(quoted);
  };
  // Opens three groups: the outer one, the field and the instruction. Each branch below closes the
  // instruction again, so the braces stay paired whichever is taken.
  RawByteString text = "{\\ltrchr{\\field\\fldedit{\\*\\fldinst";
  if (!AHyperLink.FDestination.empty())
    text += "{\\ltrch HYPERLINK \"" + target(AHyperLink.FDestination) + "\"}}";
  else if (!AHyperLink.FBookmark.empty())
    text += "{\\ltrch HYPERLINK \\\\l \"" + target(AHyperLink.FBookmark) + "\"}}";
  else
    text += "}";
  WriteString(text + "{\\fldrslt", AStream);
  WriteMLChildItems(AHyperLink, AStream);
  // Closes the result, the field and the outer group.
  WriteString("}}}", AStream);
}

// Writes no keywords of its own: RTF has no group for a frame, so each paragraph inside repeats
// the position, which WriteParagraphProperties takes from this pointer. The previous pointer is
// put back even after an exception, so it does not outlast AFrame and an outer frame holds again.
void TRtfFiler::WritePositionFrame(TWordMLPositionFrame& AFrame, TStream& AStream) {
  const TWordMLFrameProperties* previous = FCurrentPositionFrame;
  FCurrentPositionFrame = &AFrame.FFrameProperties;
  try {
    WriteMLChildItems(AFrame, AStream);
  } catch (...) {
    FCurrentPositionFrame = previous;
    throw;
  }
  FCurrentPositionFrame = previous;
}

}  // namespace vl
