/*
 * Guards the enumerations of the export settings, which are tied to name tables and, for the
 * output format, to fixed numbers. The assertions compare the length of a name table with the last
 * value of its enumeration while compiling, so a mismatch stops the build. The tests then check
 * the numbers of output formats and the conversion between value and name in both directions.
 */
#include "ExportTypes.h"

#include <gtest/gtest.h>

using namespace vl;

// Every name table has one name per value.
static_assert(std::size(TEnumNames<TPdfOutputFormat>::Names) == size_t(TPdfOutputFormat::ofEPUB) + 1);
// The pattern relies on values that count up from 0 without gaps. For the output formats the last
// value, ofEPUB, is 16, so their table needs 17 names. Only the number of names is checked here,
// not their order.
static_assert(std::size(TEnumNames<TWordOutputFormat>::Names) ==
              size_t(TWordOutputFormat::wofWord2007DocX) + 1);
static_assert(std::size(TEnumNames<TExcelOutputFormat>::Names) == size_t(TExcelOutputFormat::ffXLSX) + 1);
static_assert(std::size(TEnumNames<TRenderPass>::Names) == size_t(TRenderPass::rpScannedPage) + 1);
static_assert(std::size(TEnumNames<TTxtDocumentType>::Names) == size_t(TTxtDocumentType::txtLayout) + 1);
static_assert(std::size(TEnumNames<TTxtCharacterEncoding>::Names) ==
              size_t(TTxtCharacterEncoding::teUTF8) + 1);
static_assert(std::size(TEnumNames<TWordDocumentType>::Names) == size_t(TWordDocumentType::wdtTextFlow) + 1);
static_assert(std::size(TEnumNames<TPptFileType>::Names) == size_t(TPptFileType::pptShow) + 1);
static_assert(std::size(TEnumNames<TDxfSpecification>::Names) == size_t(TDxfSpecification::dxfR18) + 1);
static_assert(std::size(TEnumNames<TDxfFontAdapt>::Names) == size_t(TDxfFontAdapt::faAdaptTTF) + 1);
// The enumerator named in an assertion has to be the last one. A value appended behind fdNone
// without a name would leave this line true, so the assertion must move to the new last value
// together with the table.
static_assert(std::size(TEnumNames<TDxfFillDraw>::Names) == size_t(TDxfFillDraw::fdNone) + 1);
static_assert(std::size(TEnumNames<TDxfImageOutput>::Names) == size_t(TDxfImageOutput::ioNone) + 1);
static_assert(std::size(TEnumNames<TDxfLayerBase>::Names) == size_t(TDxfLayerBase::lbColorLineWidth) + 1);
static_assert(std::size(TEnumNames<THTMLImageFormat>::Names) == size_t(THTMLImageFormat::himJPEG) + 1);
static_assert(std::size(TEnumNames<THtmlOutlineMode>::Names) == size_t(THtmlOutlineMode::omNone) + 1);
static_assert(std::size(TEnumNames<THTMLStandard>::Names) == size_t(THTMLStandard::dtEPUB) + 1);
static_assert(std::size(TEnumNames<TSubSuperScriptType>::Names) == size_t(TSubSuperScriptType::ssSuper) + 1);
static_assert(std::size(TEnumNames<TGraphicClipMode>::Names) == size_t(TGraphicClipMode::gcmEvenOdd) + 1);
static_assert(std::size(TEnumNames<TColorSpaceType>::Names) == size_t(TColorSpaceType::csPattern) + 1);
static_assert(std::size(TEnumNames<TMaskType>::Names) == size_t(TMaskType::mtSoft) + 1);
static_assert(std::size(TEnumNames<TPathType>::Names) == size_t(TPathType::ptFillStroke) + 1);
static_assert(std::size(TEnumNames<TGraphicBlendMode>::Names) ==
              size_t(TGraphicBlendMode::gbmLuminosity) + 1);
static_assert(std::size(TEnumNames<TGraphicAnnotationType>::Names) ==
              size_t(TGraphicAnnotationType::gatRedact) + 1);
// The flags are counted like ordinary ordinals. If they were bit masks, the last value plus one
// would no longer match the number of names.
static_assert(std::size(TEnumNames<TGraphicAnnotationFlag>::Names) ==
              size_t(TGraphicAnnotationFlag::gafLockedContents) + 1);
static_assert(std::size(TEnumNames<TGraphicAnnotationBorderType>::Names) ==
              size_t(TGraphicAnnotationBorderType::gabUnderline) + 1);
static_assert(std::size(TEnumNames<TGraphicShadingType>::Names) ==
              size_t(TGraphicShadingType::gstTensor) + 1);
static_assert(std::size(TEnumNames<TStructureAnalyze>::Names) == size_t(TStructureAnalyze::saTaggedPdf) + 1);
static_assert(std::size(TEnumNames<TGraphicType>::Names) == size_t(TGraphicType::gtRegion) + 1);
static_assert(std::size(TEnumNames<TListProcess>::Names) == size_t(TListProcess::lpInsertAnnotations) + 1);
static_assert(std::size(TEnumNames<TSegmentExtractionType>::Names) ==
              size_t(TSegmentExtractionType::setChart) + 1);
static_assert(std::size(TEnumNames<TOutputType>::Names) == size_t(TOutputType::otColumn) + 1);
static_assert(std::size(TEnumNames<TRegionType>::Names) == size_t(TRegionType::rtGroup) + 1);
static_assert(std::size(TEnumNames<TPathDirection>::Names) == size_t(TPathDirection::pdCounterClockwise) + 1);
static_assert(std::size(TEnumNames<TTextRegionMerge>::Names) == size_t(TTextRegionMerge::trmBlocksTab) + 1);
static_assert(std::size(TEnumNames<TGraphicHorzAlign>::Names) == size_t(TGraphicHorzAlign::ghaBlock) + 1);
static_assert(std::size(TEnumNames<TGraphicVertAlign>::Names) == size_t(TGraphicVertAlign::gvaBottom) + 1);
static_assert(std::size(TEnumNames<TTabType>::Names) == size_t(TTabType::ttCenter) + 1);
static_assert(std::size(TEnumNames<TTIFFCompressionMethod>::Names) ==
              size_t(TTIFFCompressionMethod::cmFaxG4) + 1);
static_assert(std::size(TEnumNames<TTiffImageFormat>::Names) == size_t(TTiffImageFormat::tifMonochrome) + 1);
static_assert(std::size(TEnumNames<TImageFormat>::Names) == size_t(TImageFormat::ifSVG) + 1);
static_assert(std::size(TEnumNames<TBmpPixelFormat>::Names) == size_t(TBmpPixelFormat::bpfCustom) + 1);
static_assert(std::size(TEnumNames<TExportedAnnotationType>::Names) ==
              size_t(TExportedAnnotationType::toWidgets) + 1);
// The tests below use this enumeration with the value 200, which lies behind the end of its table.
static_assert(std::size(TEnumNames<TSVGDrawingOption>::Names) == size_t(TSVGDrawingOption::svgAnnots) + 1);

// These numbers are fixed keys, so a new format may not be inserted between existing ones. One
// placed before ofImage, for example, would turn its 3 into 4 and shift the formats behind it as
// well. The table lists 12 of the 17 values; the keys 1, 5, 9, 12 and 14 aren't checked here.
TEST(ExportTypes, OutputFormatOrdinalsAreTheDeviceKeys) {
  struct Case {
    TPdfOutputFormat format;
    int key;
  } cases[] = {
      {TPdfOutputFormat::ofTxt, 0},       {TPdfOutputFormat::ofXLS, 2},   {TPdfOutputFormat::ofImage, 3},
      {TPdfOutputFormat::ofDXF, 4},       {TPdfOutputFormat::ofPPT, 6},   {TPdfOutputFormat::ofThumb, 7},
      {TPdfOutputFormat::ofHTML, 8},      {TPdfOutputFormat::ofWord, 10}, {TPdfOutputFormat::ofExcel, 11},
      {TPdfOutputFormat::ofBitmap32, 13}, {TPdfOutputFormat::ofSVG, 15},  {TPdfOutputFormat::ofEPUB, 16}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(c.format), c.key) << StringToUTF8(EnumName(c.format));
}

TEST(ExportTypes, ValuesAreStoredByName) {
  EXPECT_EQ(EnumName(TPdfOutputFormat::ofThumbVector), u"ofThumbVector");
  EXPECT_EQ(EnumName(TTIFFCompressionMethod::cmLZW), u"cmLZW");
  // A value without a name gives an empty text, so the index has to be compared with the table's
  // length before the table is read.
  EXPECT_EQ(EnumName(static_cast<TSVGDrawingOption>(200)), u"");

  // Starts with a value different from the expected one, so that the successful conversion is
  // visible.
  TWordOutputFormat word = TWordOutputFormat::wofRTF;
  // Names are found regardless of upper and lower case.
  EXPECT_TRUE(TryEnumFromName(u"WOFWORD2007DOCX", word));
  EXPECT_EQ(word, TWordOutputFormat::wofWord2007DocX);
  // An unknown name returns false and leaves the variable alone: it still holds the value of the
  // conversion before, so a caller can preset a default.
  EXPECT_FALSE(TryEnumFromName(u"wofWord2010", word));
  EXPECT_EQ(word, TWordOutputFormat::wofWord2007DocX);
}
