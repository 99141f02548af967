#include "WbMessages.h"

namespace vl::xls {

namespace {

// The texts are compiled in, so reading them needs no lock.
const TMessageText kWbErrTexts[WbErrCount] = {
    {u"DudiDur: Internal Error.", false},  // 0 feInternalError
    {u"Invalid cell value: \"{0}\"", false},  // 1 feInvalidCellValue
    {u"There is no open file.", false},  // 2 feNoOpenFile
    {u"Invalid row index: \"{0}\"", false},  // 3 feInvalidRow
    {u"Invalid column index: \"{0}\"", false},  // 4 feInvalidColumn
    {u"Invalid value for parameter \"{0}\": {1} is not on the range {2} - {3}", false},  // 5 feParamOutOfRange
    {u"Invalid value for parameter \"{0}\": {1} There are no elements in the list.", false},  // 6 feParamEmptyList
    {u"feParamInvalidValue", true},  // 7
    {u"feReportTableUndefinedInName", true},  // 8
    {u"Sheet does not exist: \"{0}\"", false},  // 9 feSheetNotFound
    {u"feFormulaTooLong", true},  // 10
    {u"feFormulaStringExpected", true},  // 11
    {u"feFormulaUnterminatedString", true},  // 12
    {u"feFormulaUnexpectedIdentifier", true},  // 13
    {u"feFormulaUnexpectedChar", true},  // 14
    {u"feFormulaTableNotFoundAt", true},  // 15
    {u"feTableNotFound", true},  // 16
    {u"feFormulaMissingParenthesis", true},  // 17
    {u"feFormulaArgumentCount", true},  // 18
    {u"feFormulaUnexpectedEnd", true},  // 19
    {u"feFormulaMissingEquals", true},  // 20
    {u"feFormulaNotEvaluable", true},  // 21
    {u"feFilterNotEvaluable", true},  // 22
    {u"feFunctionNotFound", true},  // 23
    {u"feCircularReference", true},  // 24
    {u"Invalid Cell: \"{0}\"", false},  // 25 feInvalidCell
    {u"feInvalidCellExternal", true},  // 26
    {u"Invalid range: \"{0}\". A valid range is for example A1:A2", false},  // 27 feInvalidRange
    {u"feBandNegativeSize", true},  // 28
    {u"feFormulaMissingClosingTag", true},  // 29
    {u"feMissingArguments", true},  // 30
    {u"feTooManyArguments", true},  // 31
    {u"feArgumentsNotPaired", true},  // 32
    {u"feReadAfterLastRecord", true},  // 33
    {u"feReadBeforeFirstRecord", true},  // 34
    {u"feRangesIntersect", true},  // 35
    {u"feRangesSameMasterDetail", true},  // 36
    {u"feFunctionIndexUndefined", true},  // 37
    {u"feIdentifierUndefined", true},  // 38
    {u"feConfigFormatUndefined", true},  // 39
    {u"feColumnNotInTable", true},  // 40
    {u"feReportVariableUndefined", true},  // 41
    {u"feDatasetWithoutField", true},  // 42
    {u"feDatasetOutsideRange", true},  // 43
    {u"Image is invalid.", false},  // 44 feInvalidImage
    {u"feImageCreateFailed", true},  // 45
    {u"feIncludeReportError", true},  // 46
    {u"feIncludeTooDeep", true},  // 47
    {u"feNamedRangeNotFound", true},  // 48
    {u"feIncludeRangeType", true},  // 49
    {u"feReserved50", true},  // 50
    {u"feUserFunctionNull", true},  // 51
    {u"feConfigTableUndefined", true},  // 52
    {u"feExpressionTableUndefined", true},  // 53
    {u"Property \"RecalcMode\" can only be changed before opening any file.", false},  // 54 feRecalcModeAfterOpen
    {u"\"Workbook\" parameter cannot be null for this method.", false},  // 55 feWorkbookNull
    {u"feCompressionEngine", true},  // 56
    {u"feRelationNeedsTablesAndFields", true},  // 57
    {u"feRelationNeedsTwoTables", true},  // 58
    {u"feRelationInvalidFields", true},  // 59
    {u"feRelationTableWithoutDataset", true},  // 60
    {u"feTableDoesNotExist", true},  // 61
    {u"feMasterDetailKeyCount", true},  // 62
    {u"feRelationNeedsTwoFields", true},  // 63
    {u"feDirectSqlParams", true},  // 64
    {u"feSplitParams", true},  // 65
    {u"feSplitRowCount", true},  // 66
    {u"feTopParams", true},  // 67
    {u"feTopRowCount", true},  // 68
    {u"feAtLeastParams", true},  // 69
    {u"feAtLeastRowCount", true},  // 70
    {u"feRowsParams", true},  // 71
    {u"feRowsCount", true},  // 72
    {u"feColumnsParams", true},  // 73
    {u"feJoinParams", true},  // 74
    {u"feUnionParams", true},  // 75
    {u"feDirectSqlParenthesis", true},  // 76
    {u"feSplitParenthesis", true},  // 77
    {u"feTopParenthesis", true},  // 78
    {u"feAtLeastParenthesis", true},  // 79
    {u"feRowsParenthesis", true},  // 80
    {u"feColumnsParenthesis", true},  // 81
    {u"feJoinParenthesis", true},  // 82
    {u"feUnionParenthesis", true},  // 83
    {u"feUserTableParenthesis", true},  // 84
    {u"feAdapterNotFound", true},  // 85
    {u"feAdapterNoInsertCommand", true},  // 86
    {u"feSqlNotSafe", true},  // 87
    {u"feDataSetNull", true},  // 88
    {u"feAdapterNull", true},  // 89
    {u"feFilterParenthesis", true},  // 90
    {u"feConfigSheetRow", true},  // 91
    {u"feDistinctNeedsFields", true},  // 92
    {u"feSqlParamNull", true},  // 93
    {u"feSqlParamNotFound", true},  // 94
    {u"End of stream reached with {0} bytes left to read", false},  // 95 feEndOfStream
    {u"feArrayColumnsDiffer", true},  // 96
    {u"feArrayColumnLength", true},  // 97
    {u"feArrayRowLength", true},  // 98
    {u"feInvalidErrorCode", true},  // 99
    {u"feFolderWithoutFiles", true},  // 100
    {u"feTiffEncoderMissing", true},  // 101
    {u"feInvalidImageFormat", true},  // 102
    {u"feHtmlTagParam", true},  // 103
    {u"feRowHeightTagParam", true},  // 104
    {u"feRowHeightTagParam2", true},  // 105
    {u"feRowHeightTagParam3", true},  // 106
    {u"feRowHeightTagParam45", true},  // 107
    {u"feRefTagParam1", true},  // 108
    {u"feRefTagParam2", true},  // 109
    {u"feRefTagParam3", true},  // 110
    {u"feAutofitSettingsPercent", true},  // 111
    {u"feAutofitSettingsOffset", true},  // 112
    {u"feAutofitSettingsMode2", true},  // 113
    {u"feAutofitSettingsMode4", true},  // 114
    {u"feSplitNeedsDetail", true},  // 115
    {u"feSplitTwice", true},  // 116
    {u"feUserTableEventMissing", true},  // 117
    {u"feTableNoFilter", true},  // 118
    {u"feTableNoRandomAccess", true},  // 119
    {u"feTableTagInConfig", true},  // 120
    {u"feTableNoMasterDetail", true},  // 121
    {u"feTableNoLookup", true},  // 122
    {u"feMimeEncoding", true},  // 123
    {u"feBeginExportMissing", true},  // 124
    {u"feBeginPrintMissing", true},  // 125
    {u"fePreprocessNested", true},  // 126
    {u"feDefinedTagParam", true},  // 127
    {u"feDeleteRowColTagParam", true},  // 128
    {u"feUnmanagedPermission", true},  // 129
    {u"feFormatDefinitionName", true},  // 130
    {u"feErrorInCell", true},  // 131
    {u"feErrorText", true},  // 132
    {u"feIncludeParam2", true},  // 133
    {u"feIncludeParam3", true},  // 134
    {u"feAutoPageBreaksMin", true},  // 135
    {u"feAutoPageBreaksScale", true},  // 136
    {u"feImgPosParam", true},  // 137
    {u"feImgFitParam", true},  // 138
    {u"feWorkspaceDuplicate", true},  // 139
    {u"feAggregateFunction", true},  // 140
    {u"feAggregateFilter", true},  // 141
    {u"feFilterNotBoolean", true},  // 142
    {u"feFontNotFound", true},  // 143
    {u"feFontMissingChar", true},  // 144
    {u"feFontReplaced", true},  // 145
    {u"feFontStyleFaked", true},  // 146
    {u"feFontCreateFailed", true},  // 147
    {u"The name cannot be empty.", false},  // 148 feNameEmpty
    {u"The name cannot have more than {0} characters.", false},  // 149 feNameTooLong
    {u"Style \"{0}\" doesn't exist.", false},  // 150 feStyleNotFound
    {u"Named style \"{0}\" already exists.", false},  // 151 feStyleExists
    {u"Style \"{0}\" is a built-in style and can't be renamed.", false},  // 152 feStyleBuiltInRename
    {u"Style \"{0}\" is a built-in style and can't be deleted.", false},  // 153 feStyleBuiltInDelete
    {u"Style formats cannot be added with AddFormat. If you want to create a style, use SetStyle instead. If you want to format a cell, set TWbFormat.IsStyle = false  and TWbFormat.Parent = \"This Style\" before calling AddFormat.", false},  // 154 feStyleViaAddFormat
    {u"You can't replace a style format by a cell format or viceversa. When changing XF formats, you need to replace them with formats of the same type.", false},  // 155 feStyleCellMix
    {u"Cannot read property \"{0}\". The class contains a color of type \"{1}\" and the property \"{0}\" is only valid when ColorType is of kind \"{2}\".", false},  // 156 feColorTypeMismatch
    {u"feColorValueRange", true},  // 157
    {u"The value is invalid for TExcelColor.{0}. It must be a member of the enumeration, and not be \"None\".", false},  // 158 feColorEnumInvalid
    {u"feFormulaStringTooLong", true},  // 159
    {u"feBorderWithoutColor", true},  // 160
    {u"You can't use a themed color to define a theme color.", false},  // 161 feThemeColorFromTheme
    {u"The parameter \"{0}\" cannot be null.", false},  // 162 feParamNull
    {u"feParamNullOrEmpty", true},  // 163
    {u"feRangeNameExists", true},  // 164
    {u"feRangeNameInvalid", true},  // 165
    {u"feEnumUndefined", true},  // 166
    {u"feDetailWithoutMaster", true},  // 167
    {u"feSortStringInvalid", true},  // 168
    {u"feLookupKeyEmpty", true},  // 169
    {u"feLookupKeyCount", true},  // 170
    {u"feTableNoWhere", true},  // 171
    {u"feRecordCountChanged", true},  // 172
    {u"feFilterDateFormat", true},  // 173
    {u"feInvalidXlsx", true},  // 174
    {u"feContentTypeInvalid", true},  // 175
    {u"feInvalidZip", true},  // 176
    {u"feCompressionModeUnsupported", true},  // 177
    {u"feReadPastStreamEnd", true},  // 178
    {u"feZipLocalHeader", true},  // 179
    {u"feZipNameTooLong", true},  // 180
    {u"feInvalidIndex", true},  // 181
    {u"feCompressionStreamRead", true},  // 182
    {u"feCompressionStreamSeek", true},  // 183
    {u"feCompressFolderMissing", true},  // 184
    {u"Incompatible Types: Value is of type {0} and should be of type {1}.", false},  // 185 feIncompatibleTypes
    {u"feNoPagesToPrint", true},  // 186
    {u"feFontEmbeddingDenied", true},  // 187
    {u"feConditionalFormatNull", true},  // 188
};

const TMessageText kXlsErrTexts[XlsErrCount] = {
    {u"DudiDur: Internal Error", false},  // 0 xeInternalError
    {u"Too many entries for this kind of record ({0} out of a maximum of {1})", false},  // 1 xeTooManyEntries
    {u"xeDoubleContinue", true},  // 2
    {u"Invalid record id: 0x{0:X}", false},  // 3 xeInvalidRecordId
    {u"Error reading Excel records. File invalid", false},  // 4 xeExcelInvalid
    {u"xePasswordProtected", true},  // 5
    {u"xeNotSupportedOnCE", true},  // 6
    {u"The file format is not xls 5 or up.", false},  // 7 xeNotXls5
    {u"Formula at Row {0}, column {1}  is not supported. Token Id: 0x{2:X2}", false},  // 8 xeFormulaNotSupported
    {u"xeSheetNameToken", true},  // 9
    {u"xeFormulaTokenUnsupported", true},  // 10
    {u"xeInvalidCollectionType", true},  // 11
    {u"Invalid OLE Stream operation on stream: \"{0}\"", false},  // 12 xeInvalidOleStreamOp
    {u"End of stream reached with {0} bytes left to read", false},  // 13 xeEndOfStream
    {u"Error reading record", false},  // 14 xeReadRecord
    {u"Invalid String. Probably too long.", false},  // 15 xeInvalidString
    {u"File is saved on an old and unsupported Excel version.", false},  // 16 xeOldExcelVersion
    {u"xeDuplicatedRow", true},  // 17
    {u"xeMissingRow", true},  // 18
    {u"Escher record is not fully loaded", false},  // 19 xeEscherNotLoaded
    {u"Error loading Escher record", false},  // 20 xeEscherLoad
    {u"xeEscherDupBStore", true},  // 21
    {u"xeEscherDupDg", true},  // 22
    {u"xeEscherDupDgg", true},  // 23
    {u"xeEscherDupSolver", true},  // 24
    {u"Error processing Escher record", false},  // 25 xeEscherProcess
    {u"This file has a not implemented kind of record: {0}", false},  // 26 xeRecordNotImplemented
    {u"Can't copy OLE objects embedded on a sheet", false},  // 27 xeCopyOleObject
    {u"xeChartFormula", true},  // 28
    {u"A section of the workbook is not loaded", false},  // 29 xeSectionNotLoaded
    {u"The file has an unsupported drawing record", false},  // 30 xeUnsupportedDrawing
    {u"The index \"{0}\" of the property \"{1}\" is not in the range {2}-{3}", false},  // 31 xePropertyIndexRange
    {u"xeBadConditionalFormat", true},  // 32
    {u"xeInvalidConditionalFormat", true},  // 33
    {u"Sheet number \"{0}\" invalid. Must be between {1} and {2}", false},  // 34 xeInvalidSheetNumber
    {u"Sheet name already exists: \"{0}\"", false},  // 35 xeDuplicateSheetName
    {u"Too many manual Page breaks for this sheet. If you want to ignore this error, please set the ErrorAction property to the right value.", false},  // 36 xeTooManyPageBreaks
    {u"Invalid Row ({0})", false},  // 37 xeInvalidRow
    {u"Invalid Column ({0})", false},  // 38 xeInvalidColumn
    {u"xeRowCountMismatch", true},  // 39
    {u"Can't find Shared Formula", false},  // 40 xeSharedFormulaMissing
    {u"To save this file, you must select a visible sheet", false},  // 41 xeNoVisibleSheetSelected
    {u"There are not visible sheets on the file", false},  // 42 xeNoVisibleSheets
    {u"Invalid number of rows. Verify you are not trying to insert more than {0} rows.", false},  // 43 xeTooManyRowsInserted
    {u"Invalid number of columns. Verify you are not trying to insert more than {0} columns.", false},  // 44 xeTooManyColumnsInserted
    {u"Invalid arguments to call MoveRange", false},  // 45 xeMoveRangeArguments
    {u"Sheet", false},  // 46 xeSheetWord
    {u"Can't delete sheets on files containing macros.", false},  // 47 xeDeleteSheetWithMacros
    {u"Can't rename a sheet code name on files containing macros.", false},  // 48 xeRenameCodeNameWithMacros
    {u"Too many rows ({0}): The maximum number of rows supported by this file format is {1}.", false},  // 49 xeTooManyRows
    {u"Too many columns ({0}): The maximum number of columns supported by this file format is {1}.", false},  // 50 xeTooManyColumns
    {u"xeTooManySheets", true},  // 51
    {u"xeInvalidPassword", true},  // 52
    {u"xePasswordTooLong", true},  // 53
    {u"xeEncryptionUnsupported", true},  // 54
    {u"xeInvalidRangeName", true},  // 55
    {u"Can't find the ObjectPath \"{0}\". ", false},  // 56 xeObjectPathNotFound
    {u"xeInvalidArrayElement", true},  // 57
    {u"xePxlFormat", true},  // 58
    {u"xePxlToken", true},  // 59
    {u"The string \"{0}\" is longer than the maximum allowed by Excel ({1} characters)\" ", false},  // 60 xeStringTooLong
    {u"xeStringNullOrEmpty", true},  // 61
    {u"The header or footer \"{0}\" is longer than the maximum allowed by Excel ({1} characters)\" ", false},  // 62 xeHeaderFooterTooLong
    {u"The file is not on any on the formats supported by DudiDur (Excel 2 or newer, pxl, text or xlsx).\" ", false},  // 63 xeUnsupportedFileFormat
    {u"xePxlExternalRefs", true},  // 64
    {u"DudiDur can't read the properties of this file.\" ", false},  // 65 xePropertiesUnreadable
    {u"xeInvalidChart", true},  // 66
    {u"When TWbInsertMode is not NoneDown or NoneRight, dest row and dest col cannot be inside the original range.\" ", false},  // 67 xeInsertModeDestInside
    {u"xeChangeTablePart", true},  // 68
    {u"xeChangeArrayPart", true},  // 69
    {u"Cannot move a range outside the spreadsheet.\" ", false},  // 70 xeMoveOutsideSheet
    {u"xeTooManyCfRules", true},  // 71
    {u"There are too many cell formats in this file. ", false},  // 72 xeTooManyCellFormats
    {u"xeDvFormula1TooLong", true},  // 73
    {u"xeDvFormula2TooLong", true},  // 74
    {u"xeDvFormula1Null", true},  // 75
    {u"xeDvFormula2Null", true},  // 76
    {u"xeInvalidHyperlinkType", true},  // 77
    {u"The format string is longer than 255 characters: \"{0}\".", false},  // 78 xeFormatStringTooLong
    {u"There are too many custom numeric formats in this file.", false},  // 79 xeTooManyNumberFormats
    {u"xeXlsxNeedsReadWrite", true},  // 80
    {u"The file has zero bytes.", false},  // 81 xeZeroBytes
    {u"xeStreamAtEnd", true},  // 82
    {u"If you specify a Gradient pattern style, then you need to ensure Pattern.Gradient property is not null.", false},  // 83 xeGradientMissing
    {u"This object doesn't support ranges spanning more than one sheet. Sheets {0} and {1} must be the same.", false},  // 84 xeRangeSpansSheets
    {u"xeMissingPart", true},  // 85
    {u"xeInvalidXml", true},  // 86
    {u"Sheet \"{0}\" has already been processed and can't be read again.", false},  // 87 xeSheetAlreadyRead
    {u"xeInvalidName", true},  // 88
    {u"xeInvalidFormula", true},  // 89
    {u"The file has an invalid format.", false},  // 90 xeInvalidFormat
    {u"There is more than one custom property with the same id \"{0}\". Every custom property must have an unique id.", false},  // 91 xeDuplicateCustomProperty
    {u"The id \"{0}\" for the custom property \"{1}\" is invalid. It must be bigger than 1.", false},  // 92 xeInvalidCustomPropertyId
    {u"xeTableHeaderNotString", true},  // 93
    {u"xeTableHeaderDuplicate", true},  // 94
};

const char16_t* const kCondFmtErrorTexts[CondFmtErrorCount] = {
    u"No error was found.",
    u"There are no ranges.",
    u"There are no rules.",
    u"One range has a Top less than 0;",
    u"One range has bottom bigger than the maximum rows allowed in a sheet.",
    u"One range has the top bigger than the bottom.",
    u"One range has a Left less than 0;",
    u"One range has right bigger than the maximum columns allowed in a sheet.",
    u"One range has the left bigger than the right.",
    u"Priority must be bigger than 0.",
    u"An iconset must have a list of values with a count of the number of icons -1. So if the iconset has 3 icons, the values must be 2.",
    u"You can't specify an iconset of none. An iconset of none can only be used in custom icons.",
    u"A color scale must have at least 2 values.",
    u"The number of colors in the color scale must be the same as the number of values.",
};

const char16_t* const kWbMessageTexts[WbMessageCount] = {
    u"Custom",
    u"Series",
    u"AM",
    u"PM",
};

template <typename E, size_t N>
const TMessageText& Lookup(const TMessageText (&table)[N], E member) {
  const auto index = static_cast<size_t>(member);
  if (index >= N) throw EDudiDurCoreException(kWbErrTexts[0].Text);
  return table[index];
}

UnicodeString Filled(const TMessageText& text, const std::vector<TWbArg>& args) {
  return args.empty() ? UnicodeString(text.Text) : StringFormat(text.Text, args);
}

}  // namespace

const TMessageText& MessageText(WbErr member) { return Lookup(kWbErrTexts, member); }
const TMessageText& MessageText(XlsErr member) { return Lookup(kXlsErrTexts, member); }

UnicodeString TWbMessages::GetString(WbErr member, const std::vector<TWbArg>& args) {
  return Filled(MessageText(member), args);
}

void TWbMessages::ThrowException(WbErr member, const std::vector<TWbArg>& args) {
  throw EDudiDurCoreException(GetString(member, args), member);
}

UnicodeString TWbMessages::GetString(WbMessage member) {
  const auto index = static_cast<size_t>(member);
  return index < static_cast<size_t>(WbMessageCount) ? kWbMessageTexts[index] : u"";
}

UnicodeString TWbMessages::GetString(CondFmtError member) {
  const auto index = static_cast<size_t>(member);
  return index < static_cast<size_t>(CondFmtErrorCount) ? kCondFmtErrorTexts[index] : u"";
}

void TWbMessages::ThrowException(CondFmtError member) { throw EDudiDurException(GetString(member)); }

UnicodeString XlsMessages::GetString(XlsErr member, const std::vector<TWbArg>& args) {
  return Filled(MessageText(member), args);
}

void XlsMessages::ThrowException(XlsErr member, const std::vector<TWbArg>& args) {
  throw EDudiDurXlsAdapterException(GetString(member, args), member);
}

}  // namespace vl::xls
