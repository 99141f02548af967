// The load road of Word 2003 XML files, the dispatch over the root's children, and the readers of
// fonts, lists, styles and tab stops.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Word2003XML.h"
#include "Word2003XML.Reading.h"
#include "WordML.Document.h"
#include "WordML.Styles.h"
#include "platform/KV_SysUtils.h"

namespace vl {

void RaiseInvalidWordML() { throw Exception(u"invalid Word ML"); }

TWordMLNestingGuard::TWordMLNestingGuard(int32_t& ADepth) : FDepth(ADepth) {
  if (++FDepth > kMaxReadNesting) {
    --FDepth;
    RaiseInvalidWordML();
  }
}

int32_t ReadInteger(std::u16string_view AText) {
  const auto fail = [&] { return EConvertError(Format(u"'%s' is not a valid integer value", {UnicodeString(AText)})); };
  int64_t value = StrToInt64Def(AText, std::numeric_limits<int64_t>::min());
  if (value == std::numeric_limits<int64_t>::min()) {
    // Decimal fractions, as LibreOffice writes lengths in twips, round to the nearest whole number.
    double number = 0;
    const bool decimal = AText.find_first_not_of(u"+-0123456789.") == std::u16string_view::npos;
    if (!decimal || !TryStrToFloat(AText, number) || !std::isfinite(number)) throw fail();
    value = static_cast<int64_t>(std::clamp(std::round(number), -1e18, 1e18));
  }
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) throw fail();
  return static_cast<int32_t>(value);
}

bool ReadIntegerInto(int32_t& AField, const TXMLNode& ANode) {
  const std::optional<UnicodeString> value = ANode.NodeValue();
  if (!value) return false;
  AField = ReadInteger(*value);
  return true;
}

TColor ReadHexColor(std::u16string_view AText) {
  for (char16_t c : AText)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
      throw EConvertError(Format(u"'%s' is not a valid integer value", {UnicodeString(AText)}));
  const uint32_t rgb = static_cast<uint32_t>(StrToInt64(u"$" + UnicodeString(AText)));
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

bool SingleValue(const TXMLNode& AElement, TXMLNode& AAttribute) {
  const auto attributes = AElement.AttributeNodes();
  if (attributes.size() != 1) return false;
  AAttribute = attributes[0];
  return true;
}

namespace {

void ReadSingleValueText(const TXMLNode& AElement, UnicodeString& AField) {
  TXMLNode value;
  if (SingleValue(AElement, value)) AField = value.Text();
}

void ReadFontElement(TOfficeMLFont& AFont, const TXMLNode& ANode) {
  AFont.FTrueType = true;
  for (const TXMLNode& attribute : ANode.AttributeNodes())
    if (attribute.LocalName() == "name") AFont.FFontName = attribute.Text();
  for (const TXMLNode& child : ANode.ChildNodes()) {
    const std::string_view name = child.LocalName();
    TXMLNode value;
    if (TWord2003XMLFiler::ReadMarkup(name, "panose-1", "panose1")) {
      ReadSingleValueText(child, AFont.FPanose);
    } else if (name == "charset") {
      if (SingleValue(child, value)) AFont.FCharset = static_cast<int32_t>(StrToInt64(u"$" + value.Text()));
    } else if (name == "family") {
      ReadSingleValueText(child, AFont.FFamily);
    } else if (name == "pitch") {
      ReadSingleValueText(child, AFont.FPitch);
    } else if (name == "notTrueType") {
      AFont.FTrueType = false;
    } else if (name == "altName") {
      ReadSingleValueText(child, AFont.FAltName);
    }
  }
}

TWMLNumberingFormat ListNumberFormat(std::string_view AValue) {
  if (TWord2003XMLFiler::ReadMarkup(AValue, "23", "bullet")) return TWMLNumberingFormat::wmlNumberFormat_Bullet;
  if (TWord2003XMLFiler::ReadMarkup(AValue, "1", "upperRoman")) return TWMLNumberingFormat::wmlNumberFormat_UpperRoman;
  if (TWord2003XMLFiler::ReadMarkup(AValue, "2", "lowerRoman")) return TWMLNumberingFormat::wmlNumberFormat_LowerRoman;
  if (TWord2003XMLFiler::ReadMarkup(AValue, "3", "upperLetter"))
    return TWMLNumberingFormat::wmlNumberFormat_UpperLetter;
  if (TWord2003XMLFiler::ReadMarkup(AValue, "4", "lowerLetter"))
    return TWMLNumberingFormat::wmlNumberFormat_LowerLetter;
  return TWMLNumberingFormat::wmlNumberFormat_Decimal;
}

bool SameAsciiLower(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    const char a = (A[i] >= 'A' && A[i] <= 'Z') ? static_cast<char>(A[i] + 32) : A[i];
    if (a != B[i]) return false;
  }
  return true;
}

void ReadLevelValue(TWordMLListDefLevel& ALevel, const TXMLNode& AChild, const TXMLNode& AValue) {
  const std::string_view name = AChild.LocalName();
  if (name == "start") {
    ReadIntegerInto(ALevel.FStartValue, AValue);
  } else if (TWord2003XMLFiler::ReadMarkup(name, "nfc", "numFmt")) {
    ALevel.FNumberFormat = ListNumberFormat(AValue.RawValue());
  } else if (name == "lvlText") {
    ALevel.FText = AValue.Text();
  } else if (name == "lvlJc") {
    const std::string_view value = AValue.RawValue();
    if (SameAsciiLower(value, "left")) ALevel.FAlign = TWMLJcValueType::wmlJcValueType_Left;
    else if (SameAsciiLower(value, "center")) ALevel.FAlign = TWMLJcValueType::wmlJcValueType_Center;
    else if (SameAsciiLower(value, "right")) ALevel.FAlign = TWMLJcValueType::wmlJcValueType_Right;
    else if (SameAsciiLower(value, "both")) ALevel.FAlign = TWMLJcValueType::wmlJcValueType_Both;
  }
}

}  // namespace

void TWord2003XMLFiler::DoLoadDocument(TWordMLDocument& ADocument, const UnicodeString& AFilename) {
  TXMLDocument xml;
  xml.LoadFromFile(AFilename);
  ADocument.Clear();
  ReadDocument(ADocument, xml.DocumentElement());
}

void TWord2003XMLFiler::ReadDocument(TWordMLDocument& ADocument, const TXMLNode& ANode) {
  FDocument = &ADocument;
  FCurrentSection = nullptr;
  FCurrentShapeGroup = nullptr;
  FBookmarkNames = {};
  FCommentNames = {};
  FNestingDepth = 0;
  FSectionEnded = false;
  try {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      const std::string_view prefix = child.Prefix();
      const std::string_view name = child.LocalName();
      if (prefix == FWordMLPrefix) {
        if (name == "body") ReadBody(*ADocument.FBody, child);
        else if (name == "fonts") ReadFonts(*ADocument.FFonts, child);
        else if (name == "docPr") ReadWordDocumentProperties(*ADocument.FDocumentProperties, child);
        else if (name == "styles") ReadStyles(*ADocument.FStyles, child);
        else if (ReadMarkup(name, "lists", "numbering")) ReadLists(*ADocument.FLists, child);
        else if (name == "bgPict") ReadDocumentBackgroundProperties(*ADocument.FBackGroundProperties, child);
      } else if (prefix == FWordMLOfficePrefix && name == "DocumentProperties") {
        ReadOfficeProperties(*ADocument.FOfficeProperties, child);
      }
    }
  } catch (...) {
    FDocument = nullptr;
    throw;
  }
  FDocument = nullptr;
}

void TWord2003XMLFiler::ReadFonts(TOfficeMLFontCollection& AFonts, const TXMLNode& ANode) {
  ReadWrapped([&] {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      if (child.LocalName() == "defaultFonts") {
        for (const TXMLNode& attribute : child.AttributeNodes()) {
          const std::string_view name = attribute.LocalName();
          if (name == "ascii") AFonts.FDefaultFontAscii = attribute.Text();
          else if (ReadMarkup(name, "h-ansi", "hAnsi")) AFonts.FDefaultFontHAnsi = attribute.Text();
          else if (name == "fareast") AFonts.FDefaultFontFarEast = attribute.Text();
          else if (name == "cs") AFonts.FDefaultFontCS = attribute.Text();
        }
      } else if (child.LocalName() == "font") {
        ReadFontElement(*AFonts.AddFont(), child);
      }
    }
  });
}

void TWord2003XMLFiler::ReadLists(TWordMLLists& ALists, const TXMLNode& ANode) {
  ReadWrapped([&] {
    for (const TXMLNode& child : ANode.ChildNodes()) {
      const std::string_view name = child.LocalName();
      if (ReadMarkup(name, "listDef", "abstractNum")) {
        TWordMLListDefinition& definition = *ALists.FListDefs.AddListDef();
        TXMLNode id;
        if (SingleValue(child, id) && ReadMarkup(id.LocalName(), "listDefId", "abstractNumId"))
          ReadIntegerInto(definition.FDefId, id);
        for (const TXMLNode& item : child.ChildNodes()) {
          if (item.LocalName() != "lvl") continue;
          TWordMLListDefLevel& level = *definition.FDefLevels.AddLevel();
          for (const TXMLNode& attribute : item.AttributeNodes()) {
            if (attribute.LocalName() != "ilvl") continue;
            ReadIntegerInto(level.FLevelIndex, attribute);
            break;
          }
          for (const TXMLNode& part : item.ChildNodes()) {
            TXMLNode value;
            const size_t count = part.AttributeCount();
            if (count == 0 && part.LocalName() == "pPr") ReadParagraphProperties(level.FParagraphProperties, part);
            else if (count == 0 && part.LocalName() == "rPr") ReadRunProperties(level.FRunProperties, part);
            else if (SingleValue(part, value)) ReadLevelValue(level, part, value);
          }
        }
      } else if (ReadMarkup(name, "list", "num")) {
        TWordMLListReference& reference = *ALists.FListRefs.AddListRef();
        TXMLNode id;
        if (SingleValue(child, id) && ReadMarkup(id.LocalName(), "ilfo", "numId")) ReadIntegerInto(reference.FReferenceIndex, id);
        const auto parts = child.ChildNodes();
        if (parts.size() == 1 && ReadMarkup(parts[0].LocalName(), "ilst", "abstractNumId")) {
          const auto attributes = parts[0].AttributeNodes();
          if (attributes.empty()) RaiseInvalidWordML();
          ReadIntegerInto(reference.FListDefId, attributes[0]);
        }
      }
    }
  });
}

void TWord2003XMLFiler::ReadStyles(TWordMLStyles& AStyles, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (child.LocalName() != "style") continue;
    TWordMLStyle* style = nullptr;
    for (const TXMLNode& attribute : child.AttributeNodes()) {
      if (!attribute.Is(FWordMLPrefix, "type")) continue;
      const std::string_view type = attribute.RawValue();
      if (type == "paragraph") style = AStyles.AddParagraphStyle();
      else if (type == "character") style = AStyles.AddCharacterStyle();
      else if (type == "table") style = AStyles.AddTableStyle();
      break;
    }
    if (style) ReadStyle(*style, child);
  }
}

void TWord2003XMLFiler::ReadStyle(TWordMLStyle& AStyle, const TXMLNode& ANode) {
  bool is_default = false;
  UnicodeString id;
  for (const TXMLNode& attribute : ANode.AttributeNodes()) {
    const std::string_view name = attribute.LocalName();
    if (name == "type") ReadStyleContent(AStyle, attribute.RawValue(), ANode);
    else if (name == "default") is_default = attribute.RawValue() == "on";
    else if (name == "styleId") id = attribute.Text();
  }
  AStyle.FDefaultStyle = is_default;
  AStyle.FStyleID = id;
}

void TWord2003XMLFiler::ReadStyleContent(TWordMLStyle& AStyle, std::string_view AType, const TXMLNode& ANode) {
  auto* paragraph_style = AType == "paragraph" ? As<TWordMLParagraphStyle>(&AStyle) : nullptr;
  auto* character_style = AType == "character" ? As<TWordMLCharacterStyle>(&AStyle) : nullptr;
  auto* table_style = AType == "table" ? As<TWordMLTableStyle>(&AStyle) : nullptr;
  if (!paragraph_style && !character_style && !table_style) return;
  TWordMLRunProperties& run = paragraph_style   ? paragraph_style->FRunProperties
                              : character_style ? character_style->FRunProperties
                                                : table_style->FRunProperties;
  for (const TXMLNode& child : ANode.ChildNodes()) {
    const std::string_view prefix = child.Prefix();
    const std::string_view name = child.LocalName();
    if (prefix == FWordMLPrefix) {
      if (name == "name") ReadSingleValueText(child, AStyle.FName);
      else if (name == "rPr") ReadRunProperties(run, child);
      else if (name == "pPr" && paragraph_style) ReadParagraphProperties(paragraph_style->FParagraphProperties, child);
      else if (name == "tblPr" && table_style) ReadTableProperties(table_style->FTableProperties, child);
    } else if (prefix == FWordMLAuxPrefix && name == "uiName") {
      ReadSingleValueText(child, AStyle.FUIName);
    }
  }
  if (!paragraph_style || !FDocument) return;
  const TOfficeMLFontCollection& fonts = *FDocument->FFonts;
  if (run.FFontAscii.empty()) run.FFontAscii = fonts.FDefaultFontAscii;
  if (run.FFontHAnsi.empty()) run.FFontHAnsi = fonts.FDefaultFontHAnsi;
  if (run.FFontFarEast.empty()) run.FFontFarEast = fonts.FDefaultFontFarEast;
  if (run.FFontCS.empty()) run.FFontCS = fonts.FDefaultFontCS;
}

void TWord2003XMLFiler::ReadTabs(TWordMLTabList& ATabs, const TXMLNode& ANode) {
  for (const TXMLNode& child : ANode.ChildNodes()) {
    if (child.LocalName() != "tab") continue;
    TWordMLTabItem& tab = *ATabs.AddTab();
    for (const TXMLNode& attribute : child.AttributeNodes()) {
      const std::string_view name = attribute.LocalName();
      const std::string_view value = attribute.RawValue();
      if (name == "pos") {
        ReadIntegerInto(tab.FPosition, attribute);
      } else if (name == "val") {
        if (value == "left") tab.FTabType = TWMLTabJcValue::wmlTabJcValue_Left;
        else if (value == "center") tab.FTabType = TWMLTabJcValue::wmlTabJcValue_Center;
        else if (value == "right") tab.FTabType = TWMLTabJcValue::wmlTabJcValue_Right;
        else if (value == "decimal") tab.FTabType = TWMLTabJcValue::wmlTabJcValue_Decimal;
        else if (value == "bar") tab.FTabType = TWMLTabJcValue::wmlTabJcValue_Bar;
        else if (value == "clear") tab.FTabType = TWMLTabJcValue::wmlTabJcValue_Clear;
        else if (ReadMarkup(value, "list", "num")) tab.FTabType = TWMLTabJcValue::wmlTabJcValue_List;
      }
    }
  }
}

TWordMLStyle* TWord2003XMLFiler::GetStyle(const UnicodeString& AName, TWMLStyleType AType) const {
  if (!FDocument) return nullptr;
  const TWordMLStyles& styles = *FDocument->FStyles;
  for (int32_t i = 0; i < styles.GetCount(); ++i) {
    TWordMLStyle* style = styles.GetStyle(i);
    if (style->FStyleType == AType && style->FName == AName) return style;
  }
  return nullptr;
}

TWordMLStyle* TWord2003XMLFiler::GetParagraphStyle(const UnicodeString& AName) const {
  return GetStyle(AName, TWMLStyleType::wmlStyleType_Paragraph);
}

void TWord2003XMLFiler::ApplyDefaultParagraphStyle(TWordMLParagraphProperties& AProperties) const {
  if (auto* style = As<TWordMLParagraphStyle>(GetParagraphStyle(u"Normal")))
    AProperties.Assign(style->FParagraphProperties);
}

TWordMLBinaryData* TWord2003XMLFiler::GetBinaryDataByID(int32_t AID) const {
  for (const auto& data : FBinaryDataList)
    if (data->FID == AID) return data.get();
  return nullptr;
}

UnicodeString TWord2003XMLFiler::GetAnnotationNameById(const TAnnotationNames& ANames, int32_t AID) {
  const auto found = ANames.IdNames.find(AID);
  return found == ANames.IdNames.end() ? UnicodeString() : found->second;
}

}  // namespace vl
