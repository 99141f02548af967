#include "Word2003XML.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Office.Colors.h"
#include "WordFilerItems.h"
#include "WordML.Document.h"
#include "WordML.Fields.h"
#include "WordML.Styles.h"
#include "WordML.Tables.h"
#include "platform/BufferedStream.h"
#include "platform/KV_SysUtils.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

constexpr char kWordML2003Namespace[] = "http://schemas.microsoft.com/office/word/2003/wordml";
constexpr char kAuxHintNamespace[] = "http://schemas.microsoft.com/office/word/2003/auxHint";
constexpr char kOfficeNamespace[] = "urn:schemas-microsoft-com:office:office";
constexpr char kVMLNamespace[] = "urn:schemas-microsoft-com:vml";
constexpr char kAMLNamespace[] = "http://schemas.microsoft.com/aml/2001/core";

struct THighLightName {
  TColor Color;  // RRGGBB as the table is written; converted on use
  const char* XmlName;
  const char* DocXName;
};

constexpr THighLightName kHighLightNames[] = {
    {0xFFFF00, "yellow", "yellow"},         {0x00FF00, "green", "green"},
    {0x00FFFF, "cyan", "cyan"},             {0xFF00FF, "magenta", "magenta"},
    {0x0000FF, "blue", "blue"},             {0xFF0000, "red", "red"},
    {0x000080, "dark-blue", "darkBlue"},    {0x008080, "dark-cyan", "darkCyan"},
    {0x008000, "dark-green", "darkGreen"},  {0x800080, "dark-magenta", "darkMagenta"},
    {0x800000, "dark-red", "darkRed"},      {0x808000, "dark-yellow", "darkYellow"},
    {0x808080, "dark-gray", "darkGray"},    {0xC0C0C0, "light-gray", "lightGray"},
    {0x000000, "black", "black"},           {0xFFFFFF, "white", "white"},
};

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kBase64LineLength = 76;

double AsciiNumber(std::u16string_view AText) {
  double value = 0;
  return TryStrToFloat(AText, value) ? value : 0;
}

bool EndsWith(std::u16string_view AText, std::u16string_view ASuffix) {
  return AText.size() >= ASuffix.size() && AText.substr(AText.size() - ASuffix.size()) == ASuffix;
}

int32_t DateField(std::u16string_view AText, size_t AStart, size_t ALength) {
  if (AStart >= AText.size()) return 0;
  int32_t value = 0;
  for (char16_t c : AText.substr(AStart, ALength)) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
  }
  return value;
}

char* PutUTF8(char* AOut, uint32_t ACode) {
  if (ACode < 0x800) {
    *AOut++ = static_cast<char>(0xC0 | (ACode >> 6));
  } else if (ACode < 0x10000) {
    *AOut++ = static_cast<char>(0xE0 | (ACode >> 12));
    *AOut++ = static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
  } else {
    *AOut++ = static_cast<char>(0xF0 | (ACode >> 18));
    *AOut++ = static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
    *AOut++ = static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
  }
  *AOut++ = static_cast<char>(0x80 | (ACode & 0x3F));
  return AOut;
}

char* PutText(char* AOut, std::string_view AText) {
  std::memcpy(AOut, AText.data(), AText.size());
  return AOut + AText.size();
}

char* PutEscapedAscii(char* AOut, char16_t AChar) {
  switch (AChar) {
    case u'\t': return PutText(AOut, "&#x9;");
    case u'\n': return PutText(AOut, "&#xA;");
    case u'\r': return PutText(AOut, "&#xD;");
    case u'"': return PutText(AOut, "&quot;");
    case u'&': return PutText(AOut, "&amp;");
    case u'\'': return PutText(AOut, "&apos;");
    case u'<': return PutText(AOut, "&lt;");
    case u'>': return PutText(AOut, "&gt;");
    default:
      if (AChar >= 0x20) *AOut++ = static_cast<char>(AChar);
      return AOut;
  }
}

std::unique_ptr<TCustomWordFiler> MakeWord2003XMLFiler() { return std::make_unique<TWord2003XMLFiler>(); }

const bool kWord2003XMLRegistered = [] {
  RegisterFileSystem(MakeWord2003XMLFiler, u".xml");
  return true;
}();

}  // namespace

// Value helpers.

int32_t PointToTwip(double APoints) { return TruncateToInt32(APoints * 20 + 0.5); }

int32_t PointToHalfPoint(double APoints) { return TruncateToInt32(APoints * 2 + 0.5); }

int32_t EighthPointToTwip(int32_t AValue) { return TruncateToInt32(AValue * 2.5 + 0.5); }

int32_t TwipToEightPoint(int32_t AValue) { return TruncateToInt32(AValue / 2.5 + 0.5); }

RawByteString FormatDouble(double AValue) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(AValue) ? AValue : 0.0,
                                    std::chars_format::fixed, 2);
  return RawByteString(buffer, result.ptr);
}

double GetDoubleValue(std::u16string_view AText) {
  if (EndsWith(AText, u"f")) return AsciiNumber(AText.substr(0, AText.size() - 1)) / 65536;
  return AsciiNumber(AText);
}

double GetPercentOrDoubleValue(std::u16string_view AText) {
  if (EndsWith(AText, u"%")) return GetDoubleValue(AText.substr(0, AText.size() - 1)) / 100;
  return GetDoubleValue(AText);
}

double GetMetricValue(std::u16string_view AText) {
  if (AText == u"0") return 0;
  const std::u16string_view number = AText.size() >= 2 ? AText.substr(0, AText.size() - 2) : std::u16string_view();
  if (EndsWith(AText, u"pt")) return GetDoubleValue(number);
  if (EndsWith(AText, u"in")) return GetDoubleValue(number) * 72;
  if (EndsWith(AText, u"mm")) return GetDoubleValue(number) * 2.834645669291;
  return 0;
}

RawByteString ConvertDateTimeToWordMLDateTimeStr(TDateTime AValue) {
  const TDateTimeParts parts = DecodeDateTime(AValue);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.Year, parts.Month, parts.Day,
                parts.Hour, parts.Minute, parts.Second);
  return buffer;
}

TDateTime ConvertWordMLDateTimeStrToDateTime(std::u16string_view AText) {
  TDateTime date = 0;
  TDateTime time = 0;
  if (!TryEncodeDate(DateField(AText, 0, 4), DateField(AText, 5, 2), DateField(AText, 8, 2), date) ||
      !TryEncodeTime(DateField(AText, 11, 2), DateField(AText, 14, 2), DateField(AText, 17, 2), 0, time))
    throw EConvertError(TranslateText(u"Ungültiges Argument für Datumscodierung"));
  return date + time;
}

const char* ArrowTypeToString(TVMLStrokeArrowType AValue) {
  static constexpr const char* kNames[] = {"none", "block", "classic", "diamond",
                                           "oval", "open",  "chevron", "doubleChevron"};
  return kNames[static_cast<size_t>(AValue)];
}

RawByteString Base64EncodeString(std::string_view AData) {
  RawByteString out;
  const size_t encoded = (AData.size() + 2) / 3 * 4;
  out.reserve(encoded + encoded / kBase64LineLength);
  size_t line = 0;
  const auto put = [&](char c) {
    if (line == kBase64LineLength) {
      out += '\n';
      line = 0;
    }
    out += c;
    ++line;
  };
  for (size_t i = 0; i < AData.size(); i += 3) {
    const size_t count = std::min<size_t>(3, AData.size() - i);
    uint32_t triple = static_cast<uint8_t>(AData[i]) << 16;
    if (count > 1) triple |= static_cast<uint8_t>(AData[i + 1]) << 8;
    if (count > 2) triple |= static_cast<uint8_t>(AData[i + 2]);
    put(kBase64Alphabet[(triple >> 18) & 0x3F]);
    put(kBase64Alphabet[(triple >> 12) & 0x3F]);
    put(count > 1 ? kBase64Alphabet[(triple >> 6) & 0x3F] : '=');
    put(count > 2 ? kBase64Alphabet[triple & 0x3F] : '=');
  }
  return out;
}

RawByteString Base64DecodeString(std::string_view AText) {
  RawByteString out;
  out.reserve(AText.size() / 4 * 3);
  uint32_t bits = 0;
  int32_t count = 0;
  for (char c : AText) {
    const char* found = c ? std::strchr(kBase64Alphabet, c) : nullptr;
    if (!found) continue;
    bits = (bits << 6) | static_cast<uint32_t>(found - kBase64Alphabet);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) out += static_cast<char>(bits >> 4);
  if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2);
  }
  return out;
}

TColor HighLightValueToColor(std::u16string_view AName, TOfficeOutputFormat AFormat) {
  if (AFormat == TOfficeOutputFormat::wofXml || AFormat == TOfficeOutputFormat::woDocX)
    for (const THighLightName& entry : kHighLightNames) {
      const char* name = AFormat == TOfficeOutputFormat::wofXml ? entry.XmlName : entry.DocXName;
      if (StringToUTF8(AName) == name) return RGB2TColor(entry.Color);
    }
  return clNone;
}

RawByteString ColorToHighLightValue(TColor AColor, TOfficeOutputFormat AFormat) {
  if (AFormat == TOfficeOutputFormat::wofXml || AFormat == TOfficeOutputFormat::woDocX)
    for (const THighLightName& entry : kHighLightNames)
      if (RGB2TColor(entry.Color) == AColor)
        return AFormat == TOfficeOutputFormat::wofXml ? entry.XmlName : entry.DocXName;
  return "none";
}

RawByteString EncodeText(std::u16string_view AText) {
  // At most six bytes for one code unit ("&quot;"); written in place, then cut to size.
  RawByteString out(AText.size() * 6, '\0');
  char* put = out.data();
  for (size_t i = 0; i < AText.size(); ++i) {
    uint32_t code = AText[i];
    if (code < 0x80) {
      put = PutEscapedAscii(put, static_cast<char16_t>(code));
      continue;
    }
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (AText[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    } else if (code == 0xFFFE || code == 0xFFFF) {
      *put++ = ' ';
      continue;
    }
    put = PutUTF8(put, code);
  }
  out.resize(static_cast<size_t>(put - out.data()));
  return out;
}

TPrivateTempFile::TPrivateTempFile() : FTempFiles(std::make_unique<TTempFileManager>()) {
  const UnicodeString name = FTempFiles->CreateTempFile(u".tmp");
  if (name.empty()) throw EFCreateError(TranslateText(u"Die temporäre Datei kann nicht erstellt werden"));
  FStream = std::make_unique<TFileStream>(name, TFileMode::fmOpenReadWrite);
}

// The stream is closed before the manager removes the file.
TPrivateTempFile::~TPrivateTempFile() { FStream.reset(); }

// The filer.

TWord2003XMLFiler::TWord2003XMLFiler() { FOutputFormat = TOfficeOutputFormat::wofXml; }

TWord2003XMLFiler::~TWord2003XMLFiler() = default;

int32_t TWord2003XMLFiler::GetZorder(int32_t AZOrder) const {
  return FCurrentSection ? FCurrentSection->MapZorder(AZOrder) : AZOrder;
}

void TWord2003XMLFiler::DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) {
  if (TWordItemWriter<TWord2003XMLFiler>::Write(*this, AItem, AStream)) return;
  if (AItem.FMLType == TOfficeMLType::mltTableRow) WriteTableRow(static_cast<TWordMLTableRow&>(AItem), AStream);
  if (AItem.FMLType == TOfficeMLType::mltTableColumn)
    WriteString("<w:gridCol w:w=\"" + std::to_string(static_cast<TWordMLTableColumn&>(AItem).FWidth) + "\"/>", AStream);
}

void TWord2003XMLFiler::BeginDocument(TWordMLDocument& ADocument) {
  FDocument = &ADocument;
  FNeedAuxNameSpace = FNeedOfficeNameSpace = FNeedVMLPrefix = FNeedAMLPrefix = false;
  FCurrentAnnotationID = 0;
  FCurrentShapeGroup = nullptr;
  FBookmarkIDs.clear();
  FEndedBookmarks.clear();
  FCommentIDs.clear();
}

void TWord2003XMLFiler::WriteDocument(TWordMLDocument& ADocument, TStream& AStream) {
  BeginDocument(ADocument);
  // The root declares only the namespaces in use, known once the content is written: it goes to a
  // private file first, removed on every way out.
  TPrivateTempFile temp_file;
  TStream& body_file = temp_file.Stream();
  {
    TBufferedStream body(&body_file, false);
    WriteOfficeProperties(*ADocument.FOfficeProperties, body);
    if (ADocument.FDocumentProperties->FDisplayBackGroundShape)
      WriteDocumentBackgroundProperties(*ADocument.FBackGroundProperties, body);
    WriteFonts(*ADocument.FFonts, body);
    WriteLists(*ADocument.FLists, body);
    WriteStyles(*ADocument.FStyles, body);
    WriteDocumentProperties(*ADocument.FDocumentProperties, body);
    DoWriteMLItem(*ADocument.FBody, body);
    body.Flush();
  }
  WriteString(DocumentHead(), AStream);
  body_file.SetPosition(0);
  AStream.CopyFrom(body_file, 0);
  WriteString("</w:wordDocument>", AStream);
}

RawByteString TWord2003XMLFiler::DocumentHead() const {
  RawByteString head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<?mso-application progid=\"Word.Document\"?>\r\n<w:wordDocument xmlns:w=\"";
  head += kWordML2003Namespace;
  head += '"';
  const auto declare = [&head](bool ANeeded, const char* APrefix, const char* AName) {
    if (ANeeded) head += RawByteString(" xmlns:") + APrefix + "=\"" + AName + "\"";
  };
  declare(FNeedAuxNameSpace, "wx", kAuxHintNamespace);
  declare(FNeedOfficeNameSpace, "o", kOfficeNamespace);
  declare(FNeedVMLPrefix, "v", kVMLNamespace);
  declare(FNeedAMLPrefix, "aml", kAMLNamespace);
  return head + " xml:space=\"preserve\">";
}

}  // namespace vl
