#include <gtest/gtest.h>

#include <stdexcept>

#include "WbMessages.h"
#include "WbConsts.h"
#include "WbTrace.h"

using namespace vl;
using namespace vl::xls;

namespace {

template <typename E>
struct TGolden {
  E Member;
  int32_t Value;
  const char16_t* Text;  // none where only the member's name is stored
};

const TGolden<WbErr> kWbErr[] = {
    {WbErr::feInternalError, 0, u"DudiDur: Internal Error."},
    {WbErr::feInvalidCellValue, 1, u"Invalid cell value: \"{0}\""},
    {WbErr::feNoOpenFile, 2, u"There is no open file."},
    {WbErr::feInvalidRow, 3, u"Invalid row index: \"{0}\""},
    {WbErr::feInvalidColumn, 4, u"Invalid column index: \"{0}\""},
    {WbErr::feParamOutOfRange, 5, u"Invalid value for parameter \"{0}\": {1} is not on the range {2} - {3}"},
    {WbErr::feParamEmptyList, 6, u"Invalid value for parameter \"{0}\": {1} There are no elements in the list."},
    {WbErr::feParamInvalidValue, 7, nullptr},
    {WbErr::feReportTableUndefinedInName, 8, nullptr},
    {WbErr::feSheetNotFound, 9, u"Sheet does not exist: \"{0}\""},
    {WbErr::feFormulaTooLong, 10, nullptr},
    {WbErr::feFormulaStringExpected, 11, nullptr},
    {WbErr::feFormulaUnterminatedString, 12, nullptr},
    {WbErr::feFormulaUnexpectedIdentifier, 13, nullptr},
    {WbErr::feFormulaUnexpectedChar, 14, nullptr},
    {WbErr::feFormulaTableNotFoundAt, 15, nullptr},
    {WbErr::feTableNotFound, 16, nullptr},
    {WbErr::feFormulaMissingParenthesis, 17, nullptr},
    {WbErr::feFormulaArgumentCount, 18, nullptr},
    {WbErr::feFormulaUnexpectedEnd, 19, nullptr},
    {WbErr::feFormulaMissingEquals, 20, nullptr},
    {WbErr::feFormulaNotEvaluable, 21, nullptr},
    {WbErr::feFilterNotEvaluable, 22, nullptr},
    {WbErr::feFunctionNotFound, 23, nullptr},
    {WbErr::feCircularReference, 24, nullptr},
    {WbErr::feInvalidCell, 25, u"Invalid Cell: \"{0}\""},
    {WbErr::feInvalidCellExternal, 26, nullptr},
    {WbErr::feInvalidRange, 27, u"Invalid range: \"{0}\". A valid range is for example A1:A2"},
    {WbErr::feBandNegativeSize, 28, nullptr},
    {WbErr::feFormulaMissingClosingTag, 29, nullptr},
    {WbErr::feMissingArguments, 30, nullptr},
    {WbErr::feTooManyArguments, 31, nullptr},
    {WbErr::feArgumentsNotPaired, 32, nullptr},
    {WbErr::feReadAfterLastRecord, 33, nullptr},
    {WbErr::feReadBeforeFirstRecord, 34, nullptr},
    {WbErr::feRangesIntersect, 35, nullptr},
    {WbErr::feRangesSameMasterDetail, 36, nullptr},
    {WbErr::feFunctionIndexUndefined, 37, nullptr},
    {WbErr::feIdentifierUndefined, 38, nullptr},
    {WbErr::feConfigFormatUndefined, 39, nullptr},
    {WbErr::feColumnNotInTable, 40, nullptr},
    {WbErr::feReportVariableUndefined, 41, nullptr},
    {WbErr::feDatasetWithoutField, 42, nullptr},
    {WbErr::feDatasetOutsideRange, 43, nullptr},
    {WbErr::feInvalidImage, 44, u"Image is invalid."},
    {WbErr::feImageCreateFailed, 45, nullptr},
    {WbErr::feIncludeReportError, 46, nullptr},
    {WbErr::feIncludeTooDeep, 47, nullptr},
    {WbErr::feNamedRangeNotFound, 48, nullptr},
    {WbErr::feIncludeRangeType, 49, nullptr},
    {WbErr::feUserFunctionNull, 51, nullptr},
    {WbErr::feConfigTableUndefined, 52, nullptr},
    {WbErr::feExpressionTableUndefined, 53, nullptr},
    {WbErr::feRecalcModeAfterOpen, 54, u"Property \"RecalcMode\" can only be changed before opening any file."},
    {WbErr::feWorkbookNull, 55, u"\"Workbook\" parameter cannot be null for this method."},
    {WbErr::feCompressionEngine, 56, nullptr},
    {WbErr::feRelationNeedsTablesAndFields, 57, nullptr},
    {WbErr::feRelationNeedsTwoTables, 58, nullptr},
    {WbErr::feRelationInvalidFields, 59, nullptr},
    {WbErr::feRelationTableWithoutDataset, 60, nullptr},
    {WbErr::feTableDoesNotExist, 61, nullptr},
    {WbErr::feMasterDetailKeyCount, 62, nullptr},
    {WbErr::feRelationNeedsTwoFields, 63, nullptr},
    {WbErr::feDirectSqlParams, 64, nullptr},
    {WbErr::feSplitParams, 65, nullptr},
    {WbErr::feSplitRowCount, 66, nullptr},
    {WbErr::feTopParams, 67, nullptr},
    {WbErr::feTopRowCount, 68, nullptr},
    {WbErr::feAtLeastParams, 69, nullptr},
    {WbErr::feAtLeastRowCount, 70, nullptr},
    {WbErr::feRowsParams, 71, nullptr},
    {WbErr::feRowsCount, 72, nullptr},
    {WbErr::feColumnsParams, 73, nullptr},
    {WbErr::feJoinParams, 74, nullptr},
    {WbErr::feUnionParams, 75, nullptr},
    {WbErr::feDirectSqlParenthesis, 76, nullptr},
    {WbErr::feSplitParenthesis, 77, nullptr},
    {WbErr::feTopParenthesis, 78, nullptr},
    {WbErr::feAtLeastParenthesis, 79, nullptr},
    {WbErr::feRowsParenthesis, 80, nullptr},
    {WbErr::feColumnsParenthesis, 81, nullptr},
    {WbErr::feJoinParenthesis, 82, nullptr},
    {WbErr::feUnionParenthesis, 83, nullptr},
    {WbErr::feUserTableParenthesis, 84, nullptr},
    {WbErr::feAdapterNotFound, 85, nullptr},
    {WbErr::feAdapterNoInsertCommand, 86, nullptr},
    {WbErr::feSqlNotSafe, 87, nullptr},
    {WbErr::feDataSetNull, 88, nullptr},
    {WbErr::feAdapterNull, 89, nullptr},
    {WbErr::feFilterParenthesis, 90, nullptr},
    {WbErr::feConfigSheetRow, 91, nullptr},
    {WbErr::feDistinctNeedsFields, 92, nullptr},
    {WbErr::feSqlParamNull, 93, nullptr},
    {WbErr::feSqlParamNotFound, 94, nullptr},
    {WbErr::feEndOfStream, 95, u"End of stream reached with {0} bytes left to read"},
    {WbErr::feArrayColumnsDiffer, 96, nullptr},
    {WbErr::feArrayColumnLength, 97, nullptr},
    {WbErr::feArrayRowLength, 98, nullptr},
    {WbErr::feInvalidErrorCode, 99, nullptr},
    {WbErr::feFolderWithoutFiles, 100, nullptr},
    {WbErr::feTiffEncoderMissing, 101, nullptr},
    {WbErr::feInvalidImageFormat, 102, nullptr},
    {WbErr::feHtmlTagParam, 103, nullptr},
    {WbErr::feRowHeightTagParam, 104, nullptr},
    {WbErr::feRowHeightTagParam2, 105, nullptr},
    {WbErr::feRowHeightTagParam3, 106, nullptr},
    {WbErr::feRowHeightTagParam45, 107, nullptr},
    {WbErr::feRefTagParam1, 108, nullptr},
    {WbErr::feRefTagParam2, 109, nullptr},
    {WbErr::feRefTagParam3, 110, nullptr},
    {WbErr::feAutofitSettingsPercent, 111, nullptr},
    {WbErr::feAutofitSettingsOffset, 112, nullptr},
    {WbErr::feAutofitSettingsMode2, 113, nullptr},
    {WbErr::feAutofitSettingsMode4, 114, nullptr},
    {WbErr::feSplitNeedsDetail, 115, nullptr},
    {WbErr::feSplitTwice, 116, nullptr},
    {WbErr::feUserTableEventMissing, 117, nullptr},
    {WbErr::feTableNoFilter, 118, nullptr},
    {WbErr::feTableNoRandomAccess, 119, nullptr},
    {WbErr::feTableTagInConfig, 120, nullptr},
    {WbErr::feTableNoMasterDetail, 121, nullptr},
    {WbErr::feTableNoLookup, 122, nullptr},
    {WbErr::feMimeEncoding, 123, nullptr},
    {WbErr::feBeginExportMissing, 124, nullptr},
    {WbErr::feBeginPrintMissing, 125, nullptr},
    {WbErr::fePreprocessNested, 126, nullptr},
    {WbErr::feDefinedTagParam, 127, nullptr},
    {WbErr::feDeleteRowColTagParam, 128, nullptr},
    {WbErr::feUnmanagedPermission, 129, nullptr},
    {WbErr::feFormatDefinitionName, 130, nullptr},
    {WbErr::feErrorInCell, 131, nullptr},
    {WbErr::feErrorText, 132, nullptr},
    {WbErr::feIncludeParam2, 133, nullptr},
    {WbErr::feIncludeParam3, 134, nullptr},
    {WbErr::feAutoPageBreaksMin, 135, nullptr},
    {WbErr::feAutoPageBreaksScale, 136, nullptr},
    {WbErr::feImgPosParam, 137, nullptr},
    {WbErr::feImgFitParam, 138, nullptr},
    {WbErr::feWorkspaceDuplicate, 139, nullptr},
    {WbErr::feAggregateFunction, 140, nullptr},
    {WbErr::feAggregateFilter, 141, nullptr},
    {WbErr::feFilterNotBoolean, 142, nullptr},
    {WbErr::feFontNotFound, 143, nullptr},
    {WbErr::feFontMissingChar, 144, nullptr},
    {WbErr::feFontReplaced, 145, nullptr},
    {WbErr::feFontStyleFaked, 146, nullptr},
    {WbErr::feFontCreateFailed, 147, nullptr},
    {WbErr::feNameEmpty, 148, u"The name cannot be empty."},
    {WbErr::feNameTooLong, 149, u"The name cannot have more than {0} characters."},
    {WbErr::feStyleNotFound, 150, u"Style \"{0}\" doesn't exist."},
    {WbErr::feStyleExists, 151, u"Named style \"{0}\" already exists."},
    {WbErr::feStyleBuiltInRename, 152, u"Style \"{0}\" is a built-in style and can't be renamed."},
    {WbErr::feStyleBuiltInDelete, 153, u"Style \"{0}\" is a built-in style and can't be deleted."},
    {WbErr::feStyleViaAddFormat, 154, u"Style formats cannot be added with AddFormat. If you want to create a style, use SetStyle instead. If you want to format a cell, set TWbFormat.IsStyle = false  and TWbFormat.Parent = \"This Style\" before calling AddFormat."},
    {WbErr::feStyleCellMix, 155, u"You can't replace a style format by a cell format or viceversa. When changing XF formats, you need to replace them with formats of the same type."},
    {WbErr::feColorTypeMismatch, 156, u"Cannot read property \"{0}\". The class contains a color of type \"{1}\" and the property \"{0}\" is only valid when ColorType is of kind \"{2}\"."},
    {WbErr::feColorValueRange, 157, nullptr},
    {WbErr::feColorEnumInvalid, 158, u"The value is invalid for TExcelColor.{0}. It must be a member of the enumeration, and not be \"None\"."},
    {WbErr::feFormulaStringTooLong, 159, nullptr},
    {WbErr::feBorderWithoutColor, 160, nullptr},
    {WbErr::feThemeColorFromTheme, 161, u"You can't use a themed color to define a theme color."},
    {WbErr::feParamNull, 162, u"The parameter \"{0}\" cannot be null."},
    {WbErr::feParamNullOrEmpty, 163, nullptr},
    {WbErr::feRangeNameExists, 164, nullptr},
    {WbErr::feRangeNameInvalid, 165, nullptr},
    {WbErr::feEnumUndefined, 166, nullptr},
    {WbErr::feDetailWithoutMaster, 167, nullptr},
    {WbErr::feSortStringInvalid, 168, nullptr},
    {WbErr::feLookupKeyEmpty, 169, nullptr},
    {WbErr::feLookupKeyCount, 170, nullptr},
    {WbErr::feTableNoWhere, 171, nullptr},
    {WbErr::feRecordCountChanged, 172, nullptr},
    {WbErr::feFilterDateFormat, 173, nullptr},
    {WbErr::feInvalidXlsx, 174, nullptr},
    {WbErr::feContentTypeInvalid, 175, nullptr},
    {WbErr::feInvalidZip, 176, nullptr},
    {WbErr::feCompressionModeUnsupported, 177, nullptr},
    {WbErr::feReadPastStreamEnd, 178, nullptr},
    {WbErr::feZipLocalHeader, 179, nullptr},
    {WbErr::feZipNameTooLong, 180, nullptr},
    {WbErr::feInvalidIndex, 181, nullptr},
    {WbErr::feCompressionStreamRead, 182, nullptr},
    {WbErr::feCompressionStreamSeek, 183, nullptr},
    {WbErr::feCompressFolderMissing, 184, nullptr},
    {WbErr::feIncompatibleTypes, 185, u"Incompatible Types: Value is of type {0} and should be of type {1}."},
    {WbErr::feNoPagesToPrint, 186, nullptr},
    {WbErr::feFontEmbeddingDenied, 187, nullptr},
    {WbErr::feConditionalFormatNull, 188, nullptr},
};

const TGolden<XlsErr> kXlsErr[] = {
    {XlsErr::xeInternalError, 0, u"DudiDur: Internal Error"},
    {XlsErr::xeTooManyEntries, 1, u"Too many entries for this kind of record ({0} out of a maximum of {1})"},
    {XlsErr::xeDoubleContinue, 2, nullptr},
    {XlsErr::xeInvalidRecordId, 3, nullptr},
    {XlsErr::xeExcelInvalid, 4, u"Error reading Excel records. File invalid"},
    {XlsErr::xePasswordProtected, 5, nullptr},
    {XlsErr::xeNotSupportedOnCE, 6, nullptr},
    {XlsErr::xeNotXls5, 7, u"The file format is not xls 5 or up."},
    {XlsErr::xeFormulaNotSupported, 8, u"Formula at Row {0}, column {1}  is not supported. Token Id: 0x{0:X2}"},
    {XlsErr::xeSheetNameToken, 9, nullptr},
    {XlsErr::xeFormulaTokenUnsupported, 10, nullptr},
    {XlsErr::xeInvalidCollectionType, 11, nullptr},
    {XlsErr::xeInvalidOleStreamOp, 12, u"Invalid OLE Stream operation on stream: \"{0}\""},
    {XlsErr::xeEndOfStream, 13, u"End of stream reached with {0} bytes left to read"},
    {XlsErr::xeReadRecord, 14, u"Error reading record"},
    {XlsErr::xeInvalidString, 15, u"Invalid String. Probably too long."},
    {XlsErr::xeOldExcelVersion, 16, u"File is saved on an old and unsupported Excel version."},
    {XlsErr::xeDuplicatedRow, 17, nullptr},
    {XlsErr::xeMissingRow, 18, nullptr},
    {XlsErr::xeEscherNotLoaded, 19, u"Escher record is not fully loaded"},
    {XlsErr::xeEscherLoad, 20, u"Error loading Escher record"},
    {XlsErr::xeEscherDupBStore, 21, nullptr},
    {XlsErr::xeEscherDupDg, 22, nullptr},
    {XlsErr::xeEscherDupDgg, 23, nullptr},
    {XlsErr::xeEscherDupSolver, 24, nullptr},
    {XlsErr::xeEscherProcess, 25, u"Error processing Escher record"},
    {XlsErr::xeRecordNotImplemented, 26, u"This file has a not implemented kind of record: {0}"},
    {XlsErr::xeCopyOleObject, 27, u"Can't copy OLE objects embedded on a sheet"},
    {XlsErr::xeChartFormula, 28, nullptr},
    {XlsErr::xeSectionNotLoaded, 29, u"A section of the workbook is not loaded"},
    {XlsErr::xeUnsupportedDrawing, 30, u"The file has an unsupported drawing record"},
    {XlsErr::xePropertyIndexRange, 31, u"The index \"{0}\" of the property \"{1}\" is not in the range {2}-{3}"},
    {XlsErr::xeBadConditionalFormat, 32, nullptr},
    {XlsErr::xeInvalidConditionalFormat, 33, nullptr},
    {XlsErr::xeInvalidSheetNumber, 34, u"Sheet number \"{0}\" invalid. Must be between {1} and {2}"},
    {XlsErr::xeDuplicateSheetName, 35, u"Sheet name already exists: \"{0}\""},
    {XlsErr::xeTooManyPageBreaks, 36, u"Too many manual Page breaks for this sheet. If you want to ignore this error, please set the ErrorAction property to the right value."},
    {XlsErr::xeInvalidRow, 37, u"Invalid Row ({0})"},
    {XlsErr::xeInvalidColumn, 38, u"Invalid Column ({0})"},
    {XlsErr::xeRowCountMismatch, 39, nullptr},
    {XlsErr::xeSharedFormulaMissing, 40, u"Can't find Shared Formula"},
    {XlsErr::xeNoVisibleSheetSelected, 41, u"To save this file, you must select a visible sheet"},
    {XlsErr::xeNoVisibleSheets, 42, u"There are not visible sheets on the file"},
    {XlsErr::xeTooManyRowsInserted, 43, u"Invalid number of rows. Verify you are not trying to insert more than {0} rows."},
    {XlsErr::xeTooManyColumnsInserted, 44, u"Invalid number of columns. Verify you are not trying to insert more than {0} columns."},
    {XlsErr::xeMoveRangeArguments, 45, u"Invalid arguments to call MoveRange"},
    {XlsErr::xeSheetWord, 46, u"Sheet"},
    {XlsErr::xeDeleteSheetWithMacros, 47, u"Can't delete sheets on files containing macros."},
    {XlsErr::xeRenameCodeNameWithMacros, 48, u"Can't rename a sheet code name on files containing macros."},
    {XlsErr::xeTooManyRows, 49, u"Too many rows ({0}): The maximum number of rows supported by this file format is {1}."},
    {XlsErr::xeTooManyColumns, 50, u"Too many columns ({0}): The maximum number of columns supported by this file format is {1}."},
    {XlsErr::xeTooManySheets, 51, nullptr},
    {XlsErr::xeInvalidPassword, 52, nullptr},
    {XlsErr::xePasswordTooLong, 53, nullptr},
    {XlsErr::xeEncryptionUnsupported, 54, nullptr},
    {XlsErr::xeInvalidRangeName, 55, nullptr},
    {XlsErr::xeObjectPathNotFound, 56, u"Can't find the ObjectPath \"{0}\". "},
    {XlsErr::xeInvalidArrayElement, 57, nullptr},
    {XlsErr::xePxlFormat, 58, nullptr},
    {XlsErr::xePxlToken, 59, nullptr},
    {XlsErr::xeStringTooLong, 60, u"The string \"{0}\" is longer than the maximum allowed by Excel ({1} characters)\" "},
    {XlsErr::xeStringNullOrEmpty, 61, nullptr},
    {XlsErr::xeHeaderFooterTooLong, 62, u"The header or footer \"{0}\" is longer than the maximum allowed by Excel ({1} characters)\" "},
    {XlsErr::xeUnsupportedFileFormat, 63, u"The file is not on any on the formats supported by DudiDur (Excel 2 or newer, pxl, text or xlsx).\" "},
    {XlsErr::xePxlExternalRefs, 64, nullptr},
    {XlsErr::xePropertiesUnreadable, 65, u"DudiDur can't read the properties of this file.\" "},
    {XlsErr::xeInvalidChart, 66, nullptr},
    {XlsErr::xeInsertModeDestInside, 67, u"When TWbInsertMode is not NoneDown or NoneRight, dest row and dest col cannot be inside the original range.\" "},
    {XlsErr::xeChangeTablePart, 68, nullptr},
    {XlsErr::xeChangeArrayPart, 69, nullptr},
    {XlsErr::xeMoveOutsideSheet, 70, u"Cannot move a range outside the spreadsheet.\" "},
    {XlsErr::xeTooManyCfRules, 71, nullptr},
    {XlsErr::xeTooManyCellFormats, 72, u"There are too many cell formats in this file. "},
    {XlsErr::xeDvFormula1TooLong, 73, nullptr},
    {XlsErr::xeDvFormula2TooLong, 74, nullptr},
    {XlsErr::xeDvFormula1Null, 75, nullptr},
    {XlsErr::xeDvFormula2Null, 76, nullptr},
    {XlsErr::xeInvalidHyperlinkType, 77, nullptr},
    {XlsErr::xeFormatStringTooLong, 78, u"The format string is longer than 255 characters: \"{0}\"."},
    {XlsErr::xeTooManyNumberFormats, 79, u"There are too many custom numeric formats in this file."},
    {XlsErr::xeXlsxNeedsReadWrite, 80, nullptr},
    {XlsErr::xeZeroBytes, 81, u"The file has zero bytes."},
    {XlsErr::xeStreamAtEnd, 82, nullptr},
    {XlsErr::xeGradientMissing, 83, u"If you specify a Gradient pattern style, then you need to ensure Pattern.Gradient property is not null."},
    {XlsErr::xeRangeSpansSheets, 84, u"This object doesn't support ranges spanning more than one sheet. Sheets {0} and {1} must be the same."},
    {XlsErr::xeMissingPart, 85, nullptr},
    {XlsErr::xeInvalidXml, 86, nullptr},
    {XlsErr::xeSheetAlreadyRead, 87, u"Sheet \"{0}\" has already been processed and can't be read again."},
    {XlsErr::xeInvalidName, 88, nullptr},
    {XlsErr::xeInvalidFormula, 89, nullptr},
    {XlsErr::xeInvalidFormat, 90, u"The file has an invalid format."},
    {XlsErr::xeDuplicateCustomProperty, 91, u"There is more than one custom property with the same id \"{0}\". Every custom property must have an unique id."},
    {XlsErr::xeInvalidCustomPropertyId, 92, u"The id \"{0}\" for the custom property \"{1}\" is invalid. It must be bigger than 1."},
    {XlsErr::xeTableHeaderNotString, 93, nullptr},
    {XlsErr::xeTableHeaderDuplicate, 94, nullptr},
};

const TGolden<CondFmtError> kCondFmtError[] = {
    {CondFmtError::ceNoError, 0, u"No error was found."},
    {CondFmtError::ceNoRanges, 1, u"There are no ranges."},
    {CondFmtError::ceNoRules, 2, u"There are no rules."},
    {CondFmtError::ceTopBelowZero, 3, u"One range has a Top less than 0;"},
    {CondFmtError::ceBottomTooBig, 4, u"One range has bottom bigger than the maximum rows allowed in a sheet."},
    {CondFmtError::ceTopAfterBottom, 5, u"One range has the top bigger than the bottom."},
    {CondFmtError::ceLeftBelowZero, 6, u"One range has a Left less than 0;"},
    {CondFmtError::ceRightTooBig, 7, u"One range has right bigger than the maximum columns allowed in a sheet."},
    {CondFmtError::ceLeftAfterRight, 8, u"One range has the left bigger than the right."},
    {CondFmtError::cePriorityNotPositive, 9, u"Priority must be bigger than 0."},
    {CondFmtError::ceIconValueCount, 10, u"An iconset must have a list of values with a count of the number of icons -1. So if the iconset has 3 icons, the values must be 2."},
    {CondFmtError::ceIconSetNone, 11, u"You can't specify an iconset of none. An iconset of none can only be used in custom icons."},
    {CondFmtError::ceColorScaleTooFew, 12, u"A color scale must have at least 2 values."},
    {CondFmtError::ceColorScaleCountMismatch, 13, u"The number of colors in the color scale must be the same as the number of values."},
};

const TGolden<WbMessage> kWbMessage[] = {
    {WbMessage::fmCustom, 0, u"Custom"},
    {WbMessage::fmSeries, 1, u"Series"},
    {WbMessage::fmAM, 2, u"AM"},
    {WbMessage::fmPM, 3, u"PM"},
};

template <typename E, size_t N>
void ExpectGolden(const TGolden<E> (&table)[N], int32_t count) {
  ASSERT_EQ(static_cast<int32_t>(N), count);
  for (const auto& row : table) {
    EXPECT_EQ(static_cast<int32_t>(row.Member), row.Value);
    if (!row.Text) continue;
    const TMessageText& stored = MessageText(row.Member);
    EXPECT_FALSE(stored.IsMemberName) << row.Value;
    EXPECT_EQ(UnicodeString(stored.Text), UnicodeString(row.Text)) << row.Value;
  }
}

}  // namespace

TEST(WbMessages, EveryMemberHasItsValueAndItsQuotedText) {
  ExpectGolden(kWbErr, WbErrCount - 1);  // value 50 is reserved
  ExpectGolden(kXlsErr, XlsErrCount);
  ASSERT_EQ(std::size(kCondFmtError), size_t(CondFmtErrorCount));
  for (const auto& row : kCondFmtError) {
    EXPECT_EQ(static_cast<int32_t>(row.Member), row.Value);
    EXPECT_EQ(TWbMessages::GetString(row.Member), row.Text);
  }
  ASSERT_EQ(std::size(kWbMessage), size_t(WbMessageCount));
  for (const auto& row : kWbMessage) {
    EXPECT_EQ(static_cast<int32_t>(row.Member), row.Value);
    EXPECT_EQ(TWbMessages::GetString(row.Member), row.Text);
  }
  // Members without a given text carry their name, marked as such.
  EXPECT_TRUE(MessageText(WbErr::feParamInvalidValue).IsMemberName);
  EXPECT_EQ(TWbMessages::GetString(WbErr::feParamInvalidValue), u"feParamInvalidValue");
  EXPECT_EQ(XlsMessages::GetString(XlsErr::xeDoubleContinue), u"xeDoubleContinue");
}

TEST(WbMessages, PlaceholdersAreFilledFromTheArguments) {
  EXPECT_EQ(TWbMessages::GetString(WbErr::feInvalidRow, {70000}), u"Invalid row index: \"70000\"");
  EXPECT_EQ(XlsMessages::GetString(XlsErr::xeInvalidRecordId, {133}), u"Invalid record id: 0x85");
  // Asked for with no arguments, a text keeps its braces.
  EXPECT_EQ(TWbMessages::GetString(WbErr::feParamOutOfRange),
            u"Invalid value for parameter \"{0}\": {1} is not on the range {2} - {3}");
  EXPECT_EQ(XlsMessages::GetString(XlsErr::xeFormulaNotSupported, {3, 4}),
            u"Formula at Row 3, column 4  is not supported. Token Id: 0x03");
  EXPECT_EQ(TWbMessages::GetString(WbErr::feParamOutOfRange,
                                   {TWbParamRTTI(WbParam::Position), int64_t{-2}, int32_t{0}, int32_t{7}}),
            u"Invalid value for parameter \"Position\": -2 is not on the range 0 - 7");
}

TEST(WbMessages, PlaceholderEdgeCases) {
  const TRegionalSettings invariant = TRegionalSettings::InvariantCulture();
  const struct {
    const char16_t* Text;
    std::vector<TWbArg> Args;
    const char16_t* Expected;
  } cases[] = {
      {u"a{5}b", {1, 2}, u"a5}b"},               // no such argument: only the brace goes
      {u"{{0}}", {7}, u"7}"},                    // "{{" yields nothing of its own
      {u"{}|{:x}", {255}, u"255|ff"},            // no digits: argument 0
      {u"0x{0:x4}", {133}, u"0x0085"},
      {u"{0:X}", {-1}, u"FFFFFFFF"},
      {u"{0:Xz}", {10}, u"A"},                   // a width that is no number counts as 1
      {u"{0:X2}", {int64_t{300}}, u"300"},       // 64-bit integers are always decimal
      {u"{99999999999}", {1}, u"99999999999}"},  // an argument number that overflows is none
      {u"{0", {1}, u"0"},
      {u"{0:X2", {1}, u"0:X2"},
      {u"{0} {1} {2} {3}", {true, false, u'c', TWbArg::Nothing()}, u"TRUE FALSE c "},
      {u"{0:0.##}|{0:#,##0.00}|{0}", {1234.5678}, u"1234.57|1,234.57|1234.5678"},
      {u"{0:0.00}|{1:#.#}|{2:0}", {-0.004, 0.05, 2.5}, u"0.00|.1|3"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringFormat(c.Text, c.Args, invariant), c.Expected) << StringToUTF8(c.Text);

  TRegionalSettings comma = invariant;
  comma.DecimalSeparator = u",";
  comma.ThousandSeparator = u".";
  EXPECT_EQ(StringFormat(u"{0:#,##0.0}", {1234567.25}, comma), u"1.234.567,3");
  EXPECT_EQ(StringFormatInvariant(u"{0}", {0.5}), u"0.5");
}

TEST(WbMessages, ExceptionsCarryTheirMemberAndShareOneBase) {
  try {
    XlsMessages::ThrowException(XlsErr::xeTooManyRows, {65537, 65536});
    FAIL();
  } catch (const EDudiDurXlsAdapterException& e) {
    EXPECT_EQ(e.ErrorCode, XlsErr::xeTooManyRows);
    EXPECT_EQ(e.Message(),
              u"Too many rows (65537): The maximum number of rows supported by this file format is 65536.");
  }
  try {
    TWbMessages::ThrowException(WbErr::feSheetNotFound, {u"Tabelle 1"});
    FAIL();
  } catch (const EDudiDurCoreException& e) {
    EXPECT_EQ(e.ErrorCode, WbErr::feSheetNotFound);
    EXPECT_EQ(e.Message(), u"Sheet does not exist: \"Tabelle 1\"");
  }
  EXPECT_EQ(EDudiDurCoreException(u"text").ErrorCode, WbErr::feInternalError);
  EXPECT_THROW(TWbMessages::ThrowException(CondFmtError::ceNoRules), EDudiDurException);
  try {
    TWbMessages::ThrowException(CondFmtError::ceNoRules);
  } catch (const EDudiDurException& e) {
    EXPECT_EQ(dynamic_cast<const EDudiDurCoreException*>(&e), nullptr);
    EXPECT_EQ(e.Message(), u"There are no rules.");
  }
  EXPECT_THROW(TWbMessages::ThrowException(WbErr::feNoOpenFile), vl::Exception);
}

namespace {

int freed_infos = 0;

class TCountedInfo : public TRecoveryInvalidFormat {
 public:
  TCountedInfo() : TRecoveryInvalidFormat(u"invalid", u"0.0.0", u"A1") {}
  ~TCountedInfo() override { ++freed_infos; }
};

}  // namespace

class TraceFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    TDudiDurTrace::Set_Listener(nullptr);
    TDudiDurTrace::Set_Enabled(true);
  }
};

TEST_F(TraceFixture, WriteHandsTheInfoToTheListenerAndAlwaysFreesIt) {
  freed_infos = 0;
  EXPECT_TRUE(TDudiDurTrace::Get_Enabled());
  EXPECT_FALSE(TDudiDurTrace::Get_HasListeners());
  TDudiDurTrace::Write(std::make_unique<TCountedInfo>());  // on, no listener
  EXPECT_EQ(freed_infos, 1);

  std::vector<DudiDurError> seen;
  TDudiDurTrace::Set_Listener([&](const TDudiDurErrorInfo& info) {
    seen.push_back(info.Kind);
    EXPECT_EQ(static_cast<const TRecoveryInvalidFormat&>(info).Format, u"0.0.0");
  });
  EXPECT_TRUE(TDudiDurTrace::Get_HasListeners());
  TDudiDurTrace::Write(std::make_unique<TCountedInfo>());
  EXPECT_EQ(seen, std::vector<DudiDurError>{DudiDurError::fceRecoveryInvalidFormat});
  EXPECT_EQ(freed_infos, 2);

  TDudiDurTrace::Set_Enabled(false);
  EXPECT_FALSE(TDudiDurTrace::Get_HasListeners());
  TDudiDurTrace::Write(std::make_unique<TCountedInfo>());
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(freed_infos, 3);

  TDudiDurTrace::Set_Enabled(true);
  TDudiDurTrace::Set_Listener([](const TDudiDurErrorInfo&) { throw std::runtime_error("listener failed"); });
  EXPECT_THROW(TDudiDurTrace::Write(std::make_unique<TCountedInfo>()), std::runtime_error);
  EXPECT_EQ(freed_infos, 4);
}

TEST(WbTrace, KindsHaveTheirValues) {
  const std::pair<DudiDurError, int32_t> kinds[] = {
      {DudiDurError::fceXlsTooManyPageBreaks, 256},    {DudiDurError::fceXlsxInvalidName, 258},
      {DudiDurError::fceXlsxMissingPart, 259},         {DudiDurError::fceRenderCorruptImage, 513},
      {DudiDurError::fcePdfFontNotFound, 768},         {DudiDurError::fceHtmlSaveSharingViolation, 1024},
      {DudiDurError::fceRecoveryInvalidName, 1536},    {DudiDurError::fceRecoveryInvalidFormulaTokens, 1537},
      {DudiDurError::fceRecoveryInvalidFormat, 1538}};
  for (const auto& [kind, value] : kinds) EXPECT_EQ(static_cast<int32_t>(kind), value);
  const std::pair<std::unique_ptr<TDudiDurErrorInfo>, DudiDurError> infos[] = {
      {std::make_unique<TXlsTooManyPageBreaksError>(u"m", u"f.xls"), DudiDurError::fceXlsTooManyPageBreaks},
      {std::make_unique<TXlsxInvalidNameError>(u"m", u"a", u"b", u"c"), DudiDurError::fceXlsxInvalidName},
      {std::make_unique<TXlsxMissingPartError>(u"m", u"a", u"b"), DudiDurError::fceXlsxMissingPart},
      {std::make_unique<TRenderCorruptImageError>(u"m"), DudiDurError::fceRenderCorruptImage},
      {std::make_unique<TPdfFontNotFoundError>(u"m", u"a", u"b"), DudiDurError::fcePdfFontNotFound},
      {std::make_unique<THtmlSaveSharingViolationError>(u"m", u"f"), DudiDurError::fceHtmlSaveSharingViolation},
      {std::make_unique<TRecoveryInvalidNameError>(u"m", u"a", u"b", 3), DudiDurError::fceRecoveryInvalidName},
      {std::make_unique<TRecoveryInvalidFormulaTokens>(u"m", u"a"), DudiDurError::fceRecoveryInvalidFormulaTokens},
      {std::make_unique<TRecoveryInvalidFormat>(u"m", u"a", u"b"), DudiDurError::fceRecoveryInvalidFormat}};
  for (const auto& [info, kind] : infos) {
    EXPECT_EQ(info->Kind, kind);
    EXPECT_EQ(info->Message, u"m");
  }
}
