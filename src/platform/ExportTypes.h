/*
 * Defines the value types that pass between the program's stages: scoped one-byte enums, sets over
 * some of them, and small records with defaults for every field. The enums are tied to their
 * stored names by the lists at the end, which repeat the enumerators in declaration order. A
 * change to an enum therefore reaches its ordinals, its list of names and the sets built on it.
 * Nothing here computes; the records leave their own consistency to the code that fills them.
 */
#pragma once
// The vocabulary shared by the renderer, the page model, layout analysis, the pipeline, the
// exporters and the shell: output formats, option values, item and region kinds, small records.
// Option values are stored in the settings file by name, so the names below matter.
#include <cstdint>
#include <vector>

#include "KV_EnumNames.h"
#include "KV_Set.h"

namespace vl {

// The ordinals of TPdfOutputFormat are the keys under which export devices register.
enum class TPdfOutputFormat : uint8_t {
  // Append new formats at the end: ordinals start at 0, so ofTxt is 0, ofBitmap32 is 13 and ofEPUB
  // is 16, and one put in between would move the registration keys after it.
  ofTxt, ofRTF, ofXLS, ofImage, ofDXF, ofXML, ofPPT, ofThumb, ofHTML, ofWin, ofWord, ofExcel, ofPdf,
  ofBitmap32, ofThumbVector, ofSVG, ofEPUB
};

// wofRTF is 0 here while ofRTF is 1 in TPdfOutputFormat; ordinals must not be carried from one to
// the other.
enum class TWordOutputFormat : uint8_t { wofRTF, wofWord2003XML, wofWord2007DocX };

enum class TExcelOutputFormat : uint8_t { ffXLS97, ffXLS2000, ffCSV, ffHTM, ffDBF, ffXLSX };

enum class TRenderPass : uint8_t { rpFirstPass, rpSecondPass, rpScannedPage };

enum class TTxtDocumentType : uint8_t { txtTextFlow, txtLayout };

enum class TTxtCharacterEncoding : uint8_t { teANSI, teUnicode, teUnicodeBigEndian, teUTF8 };

enum class TWordDocumentType : uint8_t { wdtParagraph, wdtTextBox, wdtTextColumn, wdtTextFlow };

enum class TPptFileType : uint8_t { pptNative, pptPresentation, pptHTML, pptShow };

enum class TDxfSpecification : uint8_t { dxfR12, dxfR15, dxfR18 };

enum class TDxfFontAdapt : uint8_t { faNone, faStandard, faAdaptCAD, faAdaptTTF };

// The none value comes last here, in TDxfImageOutput and in THtmlOutlineMode, so a zeroed field
// means fdFull, ioImage or omPDF rather than nothing.
enum class TDxfFillDraw : uint8_t { fdFull, fdOutline, fdNone };

enum class TDxfImageOutput : uint8_t { ioImage, ioPathsFill, ioPathsOutline, ioNone };

enum class TDxfLayerBase : uint8_t { lbNone, lbColor, lbLineWidth, lbColorLineWidth };

enum class THTMLImageFormat : uint8_t { himPNG, himGIF, himJPEG };

enum class THtmlOutlineMode : uint8_t { omPDF, omThumbs, omSimple, omNone };

enum class THTMLStandard : uint8_t { dtHTML401, dtXHTML, dtXHTML11, dtHTML5, dtEPUB };

enum class TSubSuperScriptType : uint8_t { ssNone, ssNormal, ssSub, ssSuper };

// The two rules differ where loops overlap: inside two nested loops drawn the same way the winding
// number is 2, which is inside for gcmWinding but outside for gcmEvenOdd.
enum class TGraphicClipMode : uint8_t { gcmNone, gcmWinding, gcmEvenOdd };

// csCalRgb is ordinal 0 and so also what a zeroed or default TPostscriptColor claims; there is no
// value for an unknown space.
enum class TColorSpaceType : uint8_t {
  csCalRgb, csCalGray, csLab, csIccBased, csDeviceRgb, csDeviceCmyk, csDeviceGray, csSeparation, csDeviceN,
  csIndexed, csPattern
};

// The kinds of image masking in PDF: only mtSoft can make a pixel partly transparent; stencil,
// explicit and colour key masks show it or hide it whole.
enum class TMaskType : uint8_t { mtNoMask, mtStencil, mtExplicit, mtColorKey, mtSoft };

enum class TPathType : uint8_t { ptStroke, ptFill, ptFillStroke };

enum class TGraphicBlendMode : uint8_t {
  gbmNormal, gbmCompatible, gbmMultiply, gbmScreen, gbmOverlay, gbmDarken, gbmLighten, gbmColorDodge,
  gbmColorBurn, gbmHardLight, gbmSoftLight, gbmDifference, gbmExclusion, gbmHue, gbmSaturation, gbmColor,
  gbmLuminosity
};

enum class TGraphicAnnotationType : uint8_t {
  gatUnknown, gatTextComment, gatLink, gatFreeText, gatLine, gatSquare, gatCircle, gatPolyLine, gatPolygon,
  gatHighlight, gatUnderline, gatSquiggly, gatStrikeOut, gatStamp, gatCaret, gatInk, gatPopup,
  gatFileAttachment, gatSoundAnnot, gatMovieAnnot, gatWidget, gatScreen, gatPrinterMark, gatTrapNet,
  gatWatermark, gat3D, gatProjection, gatRichMedia, gatRedact
};

// The order follows the bits of the PDF annotation flags, lowest first, so ordinal n stands for
// the value 1 << n: gafPrint is 2 and its value is 4. Moving an entry would break that match.
enum class TGraphicAnnotationFlag : uint8_t {
  gafInvisible, gafHidden, gafPrint, gafNoZoom, gafNoRotate, gafNoView, gafReadOnly, gafLocked,
  gafToggleNoView, gafLockedContents
};

enum class TGraphicAnnotationBorderType : uint8_t { gabSolid, gabDashed, gabBeveled, gabInset, gabUnderline };

// PDF numbers its shading types from 1 in this same order, so the ordinal is one less: type 2,
// axial, is gstAxial with ordinal 1.
enum class TGraphicShadingType : uint8_t {
  gstFunction, gstAxial, gstRadial, gstFreeForm, gstLatticeForm, gstCoonPatch, gstTensor
};

enum class TStructureAnalyze : uint8_t { saNone, saAnalyzePP, saTaggedPdf };

enum class TGraphicType : uint8_t { gtNone, gtText, gtPath, gtImage, gtAnnotation, gtRegion };

// The matching set records which steps are switched on, not the order to run them in.
enum class TListProcess : uint8_t {
  lpTextCheckRotation, lpTextDiscardDuplicated, lpTextWhiteToBlack, lpTextBuildWords, lpTextConcatWords,
  lpPathDiscardDuplicated, lpImageConcat, lpTextDecorateHyperlinks, lpTextDecorateHighLights,
  lpTextDecorateUnderline, lpTextDecorateStrikeOut, lpInsertAnnotations
};

enum class TSegmentExtractionType : uint8_t { setNone, setWhitePath, setBorder, setColorPath, setChart };

// Not interchangeable with TRegionType by ordinal: the two agree only up to table at 4, then
// otList is 6 against rtList 8 and otColumn 10 against rtColumn 7.
enum class TOutputType : uint8_t {
  otNone, otTOC, otHeader, otFooter, otTable, otText, otList, otBackground, otIndex, otGroup, otColumn
};

// Text has two values here, rtTextLine and rtTextBlock, where TOutputType has the single otText,
// so a conversion needs an explicit mapping.
enum class TRegionType : uint8_t {
  rtNone, rtTOC, rtHeader, rtFooter, rtTable, rtTextLine, rtTextBlock, rtColumn, rtList, rtBackground,
  rtIndex, rtGroup
};

enum class TPathDirection : uint8_t { pdUnknown, pdClockwise, pdCounterClockwise };

enum class TTextRegionMerge : uint8_t { trmNone, trmBlocksColumn, trmBlocksTab };

enum class TGraphicHorzAlign : uint8_t { ghaNone, ghaLeft, ghaCenter, ghaRight, ghaBlock };

enum class TGraphicVertAlign : uint8_t { gvaNone, gvaTop, gvaCenter, gvaBottom };

enum class TTabType : uint8_t { ttLeft, ttRight, ttCenter };

// cmFaxG4 codes only black-and-white pixels, so it fits tifMonochrome and not the colour or grey
// formats.
enum class TTIFFCompressionMethod : uint8_t { cmNone, cmAdobeDeflate, cmLZW, cmJPEG, cmFaxG4 };

enum class TTiffImageFormat : uint8_t { tifAuto, tifRGBAlpha, tifRGB, tifGrayscale, tifMonochrome };

// ifEMF and ifSVG can hold vector drawings; the others are raster formats.
enum class TImageFormat : uint8_t { ifTiff, ifJpeg, ifBmp, ifPng, ifEMF, ifJPeg2000, ifGIF, ifSVG };

enum class TBmpPixelFormat : uint8_t {
  bpfDevice, bpf1bit, bpf4bit, bpf8bit, bpf15bit, bpf16bit, bpf24bit, bpf32bit, bpfCustom
};

enum class TExportedAnnotationType : uint8_t { toStamp, toMarkup, toWidgets };

enum class TSVGDrawingOption : uint8_t { svgPaths, svgTexts, svgImages, svgAnnots };

// What a page's background bitmap holds besides its drawings; only brImages takes effect.
enum class TBackgroundImageRenderOption : uint8_t { brImages, brTexts, brAnnots };

using TPdfOutputFormats = TSet<TPdfOutputFormat>;
using TBackgroundImageRenderOptions = TSet<TBackgroundImageRenderOption>;
using TListProcesses = TSet<TListProcess>;
using TOutputTypes = TSet<TOutputType>;
using TGraphicAnnotationFlags = TSet<TGraphicAnnotationFlag>;
using TExportedAnnotations = TSet<TExportedAnnotationType>;
using TSVGDrawingOptions = TSet<TSVGDrawingOption>;

// A 32-bit colour 0x00BBGGRR (red in the low byte).
using TColor = uint32_t;
// The top byte is 0x1F, where a real colour has 0, so no colour can equal it. Compare before
// taking channels: the low 24 bits alone read as white.
constexpr TColor clNone = 0x1FFFFFFF;  // no colour: painting with it paints nothing

#pragma pack(push, 1)
// Packed to 18 bytes (4 + 1 + 4 + 1 + 8), where ordinary alignment would give 24. ResourceID
// therefore sits at offset 5, so copy it by value and do not take an int32_t pointer to it.
struct TPostscriptColor {
  TColor RGB = 0;
  TColorSpaceType ColorSpaceType = TColorSpaceType::csCalRgb;
  int32_t ResourceID = 0;
  // Must stay within the 8 slots of ColorValues.
  uint8_t ColorComponents = 0;  // number of components
  uint8_t ColorValues[8] = {};
};
#pragma pack(pop)

struct TPdfPoint {
  double X = 0;
  double Y = 0;
};
using TPdfPoints = std::vector<TPdfPoint>;
using TPdfPointsArray = std::vector<TPdfPoints>;

struct TPolyDrawPoint {
  double X = 0;
  double Y = 0;
  uint8_t PointType = 0;
};
using TPolyDrawPointArray = std::vector<TPolyDrawPoint>;

// Width and Height are stored beside the nested vectors and do not follow them, so whoever resizes
// Matrix sets them too. The inner vectors are separate blocks, so the cells cannot be copied as
// one piece.
struct TPathMatrix {
  std::vector<std::vector<uint32_t>> Matrix;
  int32_t Width = 0;
  int32_t Height = 0;
};

// A fresh record belongs to no item: gtNone, an empty span at 0 and Slot -1. Slot 0 is a real
// place, so test for a negative value.
struct TXYRecord {
  int32_t ZOrder = 0;
  TGraphicType GraphicType = TGraphicType::gtNone;
  double MinPos = 0;
  double MaxPos = 0;
  bool IsMin = false;
  bool Unassigned = false;
  int32_t Slot = -1;  // the item's place in the segment builder's index arrays, -1 for none
};
using TXYArray = std::vector<TXYRecord>;

// Index 0 is both the default and a valid position, so a fresh record cannot be told from one
// about the first path by its indices.
struct THollowspaceRec {
  int32_t InPathIndex = 0;
  int32_t OutPathIndex = 0;
  TPathDirection InPathDirection = TPathDirection::pdUnknown;
  TPathDirection OutPathDirection = TPathDirection::pdUnknown;
};
using THollowspaceRecs = std::vector<THollowspaceRec>;

struct TTab {
  double Position = 0;
  TTabType TabType = TTabType::ttLeft;
};

struct TTabArray {
  std::vector<TTab> Tabs;
};

// The names of the values, as stored in the settings file.
VL_ENUM_NAMES(TPdfOutputFormat,
              u"ofTxt", u"ofRTF", u"ofXLS", u"ofImage", u"ofDXF", u"ofXML", u"ofPPT", u"ofThumb", u"ofHTML",
              u"ofWin", u"ofWord", u"ofExcel", u"ofPdf", u"ofBitmap32", u"ofThumbVector", u"ofSVG", u"ofEPUB");
// Only the position ties a string to its enumerator, here and in the lists below. A value inserted
// into an enum needs its name at the same place, or the names after it would shift by one.
VL_ENUM_NAMES(TWordOutputFormat, u"wofRTF", u"wofWord2003XML", u"wofWord2007DocX");
// A renamed string no longer matches what existing settings files hold, even when the enumerator
// itself stays.
VL_ENUM_NAMES(TExcelOutputFormat, u"ffXLS97", u"ffXLS2000", u"ffCSV", u"ffHTM", u"ffDBF", u"ffXLSX");
VL_ENUM_NAMES(TRenderPass, u"rpFirstPass", u"rpSecondPass", u"rpScannedPage");
VL_ENUM_NAMES(TTxtDocumentType, u"txtTextFlow", u"txtLayout");
VL_ENUM_NAMES(TTxtCharacterEncoding, u"teANSI", u"teUnicode", u"teUnicodeBigEndian", u"teUTF8");
VL_ENUM_NAMES(TWordDocumentType, u"wdtParagraph", u"wdtTextBox", u"wdtTextColumn", u"wdtTextFlow");
VL_ENUM_NAMES(TPptFileType, u"pptNative", u"pptPresentation", u"pptHTML", u"pptShow");
VL_ENUM_NAMES(TDxfSpecification, u"dxfR12", u"dxfR15", u"dxfR18");
VL_ENUM_NAMES(TDxfFontAdapt, u"faNone", u"faStandard", u"faAdaptCAD", u"faAdaptTTF");
VL_ENUM_NAMES(TDxfFillDraw, u"fdFull", u"fdOutline", u"fdNone");
VL_ENUM_NAMES(TDxfImageOutput, u"ioImage", u"ioPathsFill", u"ioPathsOutline", u"ioNone");
VL_ENUM_NAMES(TDxfLayerBase, u"lbNone", u"lbColor", u"lbLineWidth", u"lbColorLineWidth");
VL_ENUM_NAMES(THTMLImageFormat, u"himPNG", u"himGIF", u"himJPEG");
VL_ENUM_NAMES(THtmlOutlineMode, u"omPDF", u"omThumbs", u"omSimple", u"omNone");
VL_ENUM_NAMES(THTMLStandard, u"dtHTML401", u"dtXHTML", u"dtXHTML11", u"dtHTML5", u"dtEPUB");
VL_ENUM_NAMES(TSubSuperScriptType, u"ssNone", u"ssNormal", u"ssSub", u"ssSuper");
VL_ENUM_NAMES(TGraphicClipMode, u"gcmNone", u"gcmWinding", u"gcmEvenOdd");
VL_ENUM_NAMES(TColorSpaceType,
              u"csCalRgb", u"csCalGray", u"csLab", u"csIccBased", u"csDeviceRgb", u"csDeviceCmyk",
              u"csDeviceGray", u"csSeparation", u"csDeviceN", u"csIndexed", u"csPattern");
VL_ENUM_NAMES(TMaskType, u"mtNoMask", u"mtStencil", u"mtExplicit", u"mtColorKey", u"mtSoft");
VL_ENUM_NAMES(TPathType, u"ptStroke", u"ptFill", u"ptFillStroke");
VL_ENUM_NAMES(TGraphicBlendMode,
              u"gbmNormal", u"gbmCompatible", u"gbmMultiply", u"gbmScreen", u"gbmOverlay", u"gbmDarken",
              u"gbmLighten", u"gbmColorDodge", u"gbmColorBurn", u"gbmHardLight", u"gbmSoftLight",
              u"gbmDifference", u"gbmExclusion", u"gbmHue", u"gbmSaturation", u"gbmColor", u"gbmLuminosity");
// Both lists have 29 entries; gat3D is the 26th in each, ordinal 25.
VL_ENUM_NAMES(TGraphicAnnotationType,
              u"gatUnknown", u"gatTextComment", u"gatLink", u"gatFreeText", u"gatLine", u"gatSquare",
              u"gatCircle", u"gatPolyLine", u"gatPolygon", u"gatHighlight", u"gatUnderline", u"gatSquiggly",
              u"gatStrikeOut", u"gatStamp", u"gatCaret", u"gatInk", u"gatPopup", u"gatFileAttachment",
              u"gatSoundAnnot", u"gatMovieAnnot", u"gatWidget", u"gatScreen", u"gatPrinterMark",
              u"gatTrapNet", u"gatWatermark", u"gat3D", u"gatProjection", u"gatRichMedia", u"gatRedact");
VL_ENUM_NAMES(TGraphicAnnotationFlag,
              u"gafInvisible", u"gafHidden", u"gafPrint", u"gafNoZoom", u"gafNoRotate", u"gafNoView",
              u"gafReadOnly", u"gafLocked", u"gafToggleNoView", u"gafLockedContents");
VL_ENUM_NAMES(TGraphicAnnotationBorderType,
              u"gabSolid", u"gabDashed", u"gabBeveled", u"gabInset", u"gabUnderline");
VL_ENUM_NAMES(TGraphicShadingType,
              u"gstFunction", u"gstAxial", u"gstRadial", u"gstFreeForm", u"gstLatticeForm", u"gstCoonPatch",
              u"gstTensor");
VL_ENUM_NAMES(TStructureAnalyze, u"saNone", u"saAnalyzePP", u"saTaggedPdf");
VL_ENUM_NAMES(TGraphicType, u"gtNone", u"gtText", u"gtPath", u"gtImage", u"gtAnnotation", u"gtRegion");
VL_ENUM_NAMES(TListProcess,
              u"lpTextCheckRotation", u"lpTextDiscardDuplicated", u"lpTextWhiteToBlack", u"lpTextBuildWords",
              u"lpTextConcatWords", u"lpPathDiscardDuplicated", u"lpImageConcat",
              u"lpTextDecorateHyperlinks", u"lpTextDecorateHighLights", u"lpTextDecorateUnderline",
              u"lpTextDecorateStrikeOut", u"lpInsertAnnotations");
VL_ENUM_NAMES(TSegmentExtractionType,
              u"setNone", u"setWhitePath", u"setBorder", u"setColorPath", u"setChart");
VL_ENUM_NAMES(TOutputType,
              u"otNone", u"otTOC", u"otHeader", u"otFooter", u"otTable", u"otText", u"otList",
              u"otBackground", u"otIndex", u"otGroup", u"otColumn");
VL_ENUM_NAMES(TRegionType,
              u"rtNone", u"rtTOC", u"rtHeader", u"rtFooter", u"rtTable", u"rtTextLine", u"rtTextBlock",
              u"rtColumn", u"rtList", u"rtBackground", u"rtIndex", u"rtGroup");
VL_ENUM_NAMES(TPathDirection, u"pdUnknown", u"pdClockwise", u"pdCounterClockwise");
VL_ENUM_NAMES(TTextRegionMerge, u"trmNone", u"trmBlocksColumn", u"trmBlocksTab");
VL_ENUM_NAMES(TGraphicHorzAlign, u"ghaNone", u"ghaLeft", u"ghaCenter", u"ghaRight", u"ghaBlock");
VL_ENUM_NAMES(TGraphicVertAlign, u"gvaNone", u"gvaTop", u"gvaCenter", u"gvaBottom");
VL_ENUM_NAMES(TTabType, u"ttLeft", u"ttRight", u"ttCenter");
VL_ENUM_NAMES(TTIFFCompressionMethod, u"cmNone", u"cmAdobeDeflate", u"cmLZW", u"cmJPEG", u"cmFaxG4");
VL_ENUM_NAMES(TTiffImageFormat, u"tifAuto", u"tifRGBAlpha", u"tifRGB", u"tifGrayscale", u"tifMonochrome");
// ifJPeg2000 has a capital P where ifJpeg has a small one; both spellings are the stored ones.
VL_ENUM_NAMES(TImageFormat,
              u"ifTiff", u"ifJpeg", u"ifBmp", u"ifPng", u"ifEMF", u"ifJPeg2000", u"ifGIF", u"ifSVG");
VL_ENUM_NAMES(TBmpPixelFormat,
              u"bpfDevice", u"bpf1bit", u"bpf4bit", u"bpf8bit", u"bpf15bit", u"bpf16bit", u"bpf24bit",
              u"bpf32bit", u"bpfCustom");
VL_ENUM_NAMES(TExportedAnnotationType, u"toStamp", u"toMarkup", u"toWidgets");
VL_ENUM_NAMES(TSVGDrawingOption, u"svgPaths", u"svgTexts", u"svgImages", u"svgAnnots");

}  // namespace vl
