/*
 * Gives the PDF code a shared vocabulary: one-byte scoped enumerations, set types over some of
 * them, and a few records and callback types. Because the enumerations are scoped, equal prefixes
 * in different ones, such as ftText and ftType1, do not clash, and turning a value into a number
 * takes an explicit cast. The only logic is GetAnnotationType, which finds a value by the place of
 * its name in a table.
 */
#pragma once
// Enumerations, sets and small records that name PDF object kinds, filters, annotations,
// blend modes, encryption and signature settings and font kinds.
#include <cstdint>
#include <functional>
#include <vector>

#include "KV_Object.h"
#include "KV_Set.h"
#include "KV_Strings.h"

namespace vl {

enum class TPdfObjectType : uint8_t {
  otUnknown, otBoolean, otNumber, otString, otName, otArray, otDictionary, otStream, otNull, otReference
};

enum class TPdfStringType : uint8_t { stEncoded, stByteString, stString, stTextString };

enum class TStreamFilter : uint8_t {
  sfUnknown, sfASCIIHex, sfRunLength, sfASCII85, sfLZW, sfCCITTFax, sfDCT, sfFlate, sfJBig2, sfJPeg2000, sfCrypt
};

enum class TPdfPageMode : uint8_t {
  pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen, pmUseOC, pmUseAttachments
};

enum class TPdfPageLayout : uint8_t {
  plNotSpecified, plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight, plTwoPageLeft, plTwoPageRight
};

enum class TPdfPaperSize : uint8_t {
  psUnknown, psDinA3, psDinA4, psDinA5, psDinB5, psLetter, psLedger, psTabloid, psStatement, psExecutive,
  psFolio, psQuarto, ps10x14
};

// PDF's Trapped entry can itself say Unknown, so an unspecified state has a value of its own.
enum class TPdfTrappedInfo : uint8_t { tiNotSpecified, tiTrue, tiFalse, tiUnknown };

enum class TPdfDictType : uint8_t {
  dtDictionary, dtInfo, dtCatalog, dtTrailer, dtEncrypt, dtPageNode, dtPageAttribute, dtFont, dtResource,
  dtSignature, dtFDFCataolg
};

// GetAnnotationType casts table positions to this type, so the order here is tied to its Names
// table and atUnknown has to stay at 0. A new value needs its name at the matching place there.
enum class TPdfAnnotationType : uint8_t {
  atUnknown, atTextComment, atLink, atFreeText, atLine, atSquare, atCircle, atPolyLine, atPolygon,
  atHighlight, atUnderline, atSquiggly, atStrikeOut, atStamp, atCaret, atInk, atPopup, atFileAttachment,
  atSoundAnnot, atMovieAnnot, atWidget, atScreen, atPrinterMark, atTrapNet, atWatermark, at3D,
  atProjection, atRichMedia, atRedact
};

// The subtype name compared without regard to letter case; atUnknown for any other name.
inline TPdfAnnotationType GetAnnotationType(std::u16string_view ASubtype) {
  // Names[i] belongs to enumerator i + 1, since atUnknown takes 0: "Widget" at index 19 gives 20,
  // which is atWidget.
  static constexpr std::u16string_view Names[] = {
      u"Text", u"Link", u"FreeText", u"Line", u"Square", u"Circle", u"PolyLine", u"Polygon", u"Highlight",
      u"Underline", u"Squiggly", u"StrikeOut", u"Stamp", u"Caret", u"Ink", u"Popup", u"FileAttachment", u"Sound",
      u"Movie", u"Widget", u"Screen", u"PrinterMark", u"TrapNet", u"Watermark", u"3D", u"Projection",
      u"RichMedia", u"Redact"};
  for (size_t i = 0; i < std::size(Names); ++i)
    if (SameText(ASubtype, Names[i])) return static_cast<TPdfAnnotationType>(i + 1);
  return TPdfAnnotationType::atUnknown;
}

// The order follows the bits of a PDF annotation's flags entry, so an enumerator is its bit number
// counted from 0: afPrint is 2, mask 4.
enum class TPdfAnnotationFlag : uint8_t {
  afInvisible, afHidden, afPrint, afNoZoom, afNoRotate, afNoView, afReadOnly, afLocked, afToggleNoView,
  afLockedContents
};

enum class TPdfAppearanceState : uint8_t { asNormal, asRollover, asDown };

enum class TPdfHighLightMode : uint8_t { hmNone, hmInvert, hmPush, hmToggle };

enum class TPdfBorderStyle : uint8_t { absSolid, absDashed, absBeveled, absInset, absUnderline };

enum class TPdfWidgetFieldType : uint8_t { ftUnknown, ftButton, ftText, ftChoice, ftSignature, ft3D };

// Also in PDF's bit order from 0: ffNoExport is 2, mask 4.
enum class TPdfFieldFlag : uint8_t { ffReadOnly, ffRequired, ffNoExport };

enum class TAuthentificationMode : uint8_t { amOpenDocument, amAccessEmbeddedFile };

// Same order as PDF's line cap numbers 0 to 2; the join styles below match the line join numbers
// in the same way.
enum class TPdfLineCapStyle : uint8_t { bsButtCap, bsRoundCap, bsSquareCap };

enum class TPdfLineJoinStyle : uint8_t { ljMiterJoin, ljRoundJoin, ljBevelJoin };

enum class TPsRenderingIntent : uint8_t {
  riUnknown, riAbsoluteColorimetric, riRelativeColorimetric, riSaturation, riPerceptual
};

enum class TPdfShadingRenderType : uint8_t { srtNone, srtImage, srtFill };

enum class TPdfPatternRenderType : uint8_t { prtNone, prtImage, prtFill };

// The two rules differ where contours overlap: for two nested contours drawn in the same
// direction, pcmWinding keeps the inner area and pcmEvenOdd leaves it out.
enum class TPdfClipMode : uint8_t { pcmNone, pcmWinding, pcmEvenOdd };

// In PDF bmCompatible means the same as bmNormal. The four from bmHue on combine the color
// components; the others work on each component by itself.
enum class TPdfBlendMode : uint8_t {
  bmNormal, bmCompatible, bmMultiply, bmScreen, bmOverlay, bmDarken, bmLighten, bmColorDodge, bmColorBurn,
  bmHardLight, bmSoftLight, bmDifference, bmExclusion, bmHue, bmSaturation, bmColor, bmLuminosity
};

enum class TPdfConformanceLevel : uint8_t {
  clNotSpecified, clUnknown, clPDFA1a, clPDFA1b, clPdfA2, clPdfA3, clPDFX1A2001, clPDFX32002, clPDFX4,
  clPDFX5, clPDFE1, clPDFUA1
};

enum class TPdfAMode : uint8_t { paPDFA1A, paPDFA1B };

// These are not bit numbers. PDF's permission bits have gaps, so the values need a mapping:
// uaPrintDocument is 0 here, while its mask there is 4.
enum class TPdfUserAccessPrivilege : uint8_t {
  uaPrintDocument, uaModifyDocument, uaCopyContent, uaModifyAnnots, uaFillFormFields, uaExtractTextGraphic,
  uaAssembleDoc, uaPrintHighQuality, uaOwnerAccessOnly
};

enum class TPdfCryptAlgorithm : uint8_t { cmIdentity, cmRC4, cmAES, cmAESV3 };

enum class TEncryptionMethod : uint8_t {
  emNoEncryption, emDocCompatible, emRC4_40, emRC4_128, emAES_128, emAES_256
};

enum class TPdfHashAlgorithm : uint8_t { htSHA1, htMD5 };

enum class TPdfTransformMethod : uint8_t { tmDocMDP, tmUsageRights, tmFieldMDP, tmIdentity };

enum class TPDFFieldMDPAction : uint8_t { faAll, faInclude, faExclude };

// The P entry of a DocMDP transform counts these from 1 to 3, the enumerators from 0 to 2, so a
// conversion has to shift by one.
enum class TPdfDocMdpAccessPermission : uint8_t {
  docMdpApNoChanges, docMdpApFillFormfields, docMdpApAnnotations
};

enum class TSignatureHandlerType : uint8_t { shtNone, shtX509, sht_Pkcs7, sht_DocTimeStamp };

enum class TSignatureHandlerSubtype : uint8_t { shsNone, shsDetached, shSHA1 };

enum class TPdfSignaturType : uint8_t { stDocument, stMDP, stUsageRights, stObject, stDocTimeStamp, stUnknown };

// Lists findings, several of which can be held together in TSignatureValidateResults; no value
// stands for success.
enum class TSignatureValidateResult : uint8_t {
  vrInvalidByteRange, vrDocMDPNotValid, vrFieldMDPNotValid, vrInvalidUsageRights, vrInvalidIdentity,
  vrInvalidTimeStamp, vrNoSigningCertificate, vrEmptySignature, vrUnknownPdfSignatureIntegrity
};

enum class TSignatureAllowedChange : uint8_t { sacFillInForms, sacComment };

enum class TSignaturePosition : uint8_t {
  spUserCoords, spTopLeft, spTopRight, spBottomLeft, spBottomRight, spCenter
};

enum class TPdfFontType : uint8_t {
  ftUnknownFont, ftType0, ftType1, ftType3, ftTrueType, ftType1C, ftOpenType
};

enum class TPdfFontEncodingType : uint8_t {
  feUnknownEncoding, feMacRomanEncoding, feMacExpertEncoding, feStandardEncoding, feExpertEncoding,
  feWinAnsiEncoding, feSymbolEncoding, feZapfDingbatsEncoding, feEncodingArray, feUnicode
};

// Text alignment of fields and free text.
enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

enum class TPdfPaintOption : uint8_t { poMonochrome, paShowWidgets };

enum class TRenderType3Option : uint8_t { roRenderAsGlyph, roRenderAsText };

// Success is the value 0, and a scoped enumeration does not convert to bool, so callers compare
// with sfrOk.
enum class TSetFieldnameResult : uint8_t { sfrOk, sfrInvalidField, sfrInvalidName, sfrNameNotUnique };

using TStreamFilters = TSet<TStreamFilter>;
using TPdfAnnotationFlags = TSet<TPdfAnnotationFlag>;
using TPdfAppearanceStates = TSet<TPdfAppearanceState>;
using TPdfFieldFlags = TSet<TPdfFieldFlag>;
using TPdfUserAccessPrivileges = TSet<TPdfUserAccessPrivilege>;
using TSignatureValidateResults = TSet<TSignatureValidateResult>;
using TSignatureAllowedChanges = TSet<TSignatureAllowedChange>;
using TPdfPaintOptions = TSet<TPdfPaintOption>;
using TRenderType3Options = TSet<TRenderType3Option>;

using TPdfEncryptionKey = std::vector<uint8_t>;

// {0, 100} and {200, 50} together cover the bytes 0 to 99 and 200 to 249 and leave out those
// between, as the ByteRange of a PDF signature leaves out the signature value.
struct TByteRange {
  int64_t Offset = 0;
  int64_t Length = 0;
};
using TByteRanges = std::vector<TByteRange>;

// Announces a font program written to a file.
using TFontInstallEvent = std::function<void(TObject* Sender, const UnicodeString& AFontname,
                                             const UnicodeString& AFontFile, TPdfFontType AFontType)>;
using TFontDamagedEvent =
    std::function<bool(TObject* Sender, const UnicodeString& AFontName, const UnicodeString& AErrorMsg)>;

}  // namespace vl
