/*
 * Ties numeric codes to message texts and to the exception types that can carry them. Failing code
 * names an enum member, passes the arguments for its placeholders, and either gets the filled text
 * from GetString or leaves through ThrowException, which does not return. The two large error
 * enums each have an exception class with a matching ErrorCode field, so a handler can test the
 * code instead of the text; conditional format results end in the plain base class. Members are
 * numbered without gaps from 0 and each enum is followed by its count, so the two have to change
 * together.
 */
#pragma once
// The spreadsheet pack's failures: one exception family whose messages come from numbered tables
// and are filled through "{0}"-style placeholders.
#include <cstdint>
#include <vector>

#include "KV_SysUtils.h"
#include "WbStringFormat.h"

namespace vl::xls {

// Errors of the API, the cell and format model, the drawing layer and the packages.
enum class WbErr : int32_t {
  // Zero is also what a value-initialised WbErr{} holds and the default code of
  // EDudiDurCoreException, so this member doubles as the code of a failure that was given none.
  feInternalError = 0,
  feInvalidCellValue = 1,
  feNoOpenFile = 2,
  feInvalidRow = 3,
  feInvalidColumn = 4,
  feParamOutOfRange = 5,
  feParamEmptyList = 6,
  feParamInvalidValue = 7,
  feReportTableUndefinedInName = 8,
  feSheetNotFound = 9,
  feFormulaTooLong = 10,
  feFormulaStringExpected = 11,
  feFormulaUnterminatedString = 12,
  feFormulaUnexpectedIdentifier = 13,
  feFormulaUnexpectedChar = 14,
  feFormulaTableNotFoundAt = 15,
  feTableNotFound = 16,
  feFormulaMissingParenthesis = 17,
  feFormulaArgumentCount = 18,
  feFormulaUnexpectedEnd = 19,
  feFormulaMissingEquals = 20,
  feFormulaNotEvaluable = 21,
  feFilterNotEvaluable = 22,
  feFunctionNotFound = 23,
  feCircularReference = 24,
  feInvalidCell = 25,
  feInvalidCellExternal = 26,
  feInvalidRange = 27,
  feBandNegativeSize = 28,
  feFormulaMissingClosingTag = 29,
  feMissingArguments = 30,
  feTooManyArguments = 31,
  feArgumentsNotPaired = 32,
  feReadAfterLastRecord = 33,
  feReadBeforeFirstRecord = 34,
  feRangesIntersect = 35,
  feRangesSameMasterDetail = 36,
  feFunctionIndexUndefined = 37,
  feIdentifierUndefined = 38,
  feConfigFormatUndefined = 39,
  feColumnNotInTable = 40,
  feReportVariableUndefined = 41,
  feDatasetWithoutField = 42,
  feDatasetOutsideRange = 43,
  feInvalidImage = 44,
  feImageCreateFailed = 45,
  feIncludeReportError = 46,
  feIncludeTooDeep = 47,
  feNamedRangeNotFound = 48,
  feIncludeRangeType = 49,
  // Fills number 50 so that the values run unbroken from 0 to 188. The members after it have
  // explicit values, so removing it would leave a hole in the range and shift nothing.
  feReserved50 = 50,
  feUserFunctionNull = 51,
  feConfigTableUndefined = 52,
  feExpressionTableUndefined = 53,
  feRecalcModeAfterOpen = 54,
  feWorkbookNull = 55,
  feCompressionEngine = 56,
  feRelationNeedsTablesAndFields = 57,
  feRelationNeedsTwoTables = 58,
  feRelationInvalidFields = 59,
  feRelationTableWithoutDataset = 60,
  feTableDoesNotExist = 61,
  feMasterDetailKeyCount = 62,
  feRelationNeedsTwoFields = 63,
  feDirectSqlParams = 64,
  feSplitParams = 65,
  feSplitRowCount = 66,
  feTopParams = 67,
  feTopRowCount = 68,
  feAtLeastParams = 69,
  feAtLeastRowCount = 70,
  feRowsParams = 71,
  feRowsCount = 72,
  feColumnsParams = 73,
  feJoinParams = 74,
  feUnionParams = 75,
  feDirectSqlParenthesis = 76,
  feSplitParenthesis = 77,
  feTopParenthesis = 78,
  feAtLeastParenthesis = 79,
  feRowsParenthesis = 80,
  feColumnsParenthesis = 81,
  feJoinParenthesis = 82,
  feUnionParenthesis = 83,
  feUserTableParenthesis = 84,
  feAdapterNotFound = 85,
  feAdapterNoInsertCommand = 86,
  feSqlNotSafe = 87,
  feDataSetNull = 88,
  feAdapterNull = 89,
  feFilterParenthesis = 90,
  feConfigSheetRow = 91,
  feDistinctNeedsFields = 92,
  feSqlParamNull = 93,
  feSqlParamNotFound = 94,
  feEndOfStream = 95,
  feArrayColumnsDiffer = 96,
  feArrayColumnLength = 97,
  feArrayRowLength = 98,
  feInvalidErrorCode = 99,
  feFolderWithoutFiles = 100,
  feTiffEncoderMissing = 101,
  feInvalidImageFormat = 102,
  feHtmlTagParam = 103,
  feRowHeightTagParam = 104,
  feRowHeightTagParam2 = 105,
  feRowHeightTagParam3 = 106,
  feRowHeightTagParam45 = 107,
  feRefTagParam1 = 108,
  feRefTagParam2 = 109,
  feRefTagParam3 = 110,
  feAutofitSettingsPercent = 111,
  feAutofitSettingsOffset = 112,
  feAutofitSettingsMode2 = 113,
  feAutofitSettingsMode4 = 114,
  feSplitNeedsDetail = 115,
  feSplitTwice = 116,
  feUserTableEventMissing = 117,
  feTableNoFilter = 118,
  feTableNoRandomAccess = 119,
  feTableTagInConfig = 120,
  feTableNoMasterDetail = 121,
  feTableNoLookup = 122,
  feMimeEncoding = 123,
  feBeginExportMissing = 124,
  feBeginPrintMissing = 125,
  fePreprocessNested = 126,
  feDefinedTagParam = 127,
  feDeleteRowColTagParam = 128,
  feUnmanagedPermission = 129,
  feFormatDefinitionName = 130,
  feErrorInCell = 131,
  feErrorText = 132,
  feIncludeParam2 = 133,
  feIncludeParam3 = 134,
  feAutoPageBreaksMin = 135,
  feAutoPageBreaksScale = 136,
  feImgPosParam = 137,
  feImgFitParam = 138,
  feWorkspaceDuplicate = 139,
  feAggregateFunction = 140,
  feAggregateFilter = 141,
  feFilterNotBoolean = 142,
  feFontNotFound = 143,
  feFontMissingChar = 144,
  feFontReplaced = 145,
  feFontStyleFaked = 146,
  feFontCreateFailed = 147,
  feNameEmpty = 148,
  feNameTooLong = 149,
  feStyleNotFound = 150,
  feStyleExists = 151,
  feStyleBuiltInRename = 152,
  feStyleBuiltInDelete = 153,
  feStyleViaAddFormat = 154,
  feStyleCellMix = 155,
  feColorTypeMismatch = 156,
  feColorValueRange = 157,
  feColorEnumInvalid = 158,
  feFormulaStringTooLong = 159,
  feBorderWithoutColor = 160,
  feThemeColorFromTheme = 161,
  feParamNull = 162,
  feParamNullOrEmpty = 163,
  feRangeNameExists = 164,
  feRangeNameInvalid = 165,
  feEnumUndefined = 166,
  feDetailWithoutMaster = 167,
  feSortStringInvalid = 168,
  feLookupKeyEmpty = 169,
  feLookupKeyCount = 170,
  feTableNoWhere = 171,
  feRecordCountChanged = 172,
  feFilterDateFormat = 173,
  feInvalidXlsx = 174,
  feContentTypeInvalid = 175,
  feInvalidZip = 176,
  feCompressionModeUnsupported = 177,
  feReadPastStreamEnd = 178,
  feZipLocalHeader = 179,
  feZipNameTooLong = 180,
  feInvalidIndex = 181,
  feCompressionStreamRead = 182,
  feCompressionStreamSeek = 183,
  feCompressFolderMissing = 184,
  feIncompatibleTypes = 185,
  feNoPagesToPrint = 186,
  feFontEmbeddingDenied = 187,
  feConditionalFormatNull = 188,
};
// One more than the last member: feConditionalFormatNull is 188, so the count is 189 and a raw
// number is a member exactly when it is at least 0 and below this. It is written by hand, so the
// compiler does not notice a member appended without raising it.
inline constexpr int32_t WbErrCount = 189;

// Errors of the record model, the sheets and the file writers.
enum class XlsErr : int32_t {
  // Numbering starts again at 0, so a bare number means nothing without its enum: 5 is
  // xePasswordProtected here and feParamOutOfRange in WbErr. Keep the type with the value when a
  // code is stored or logged.
  xeInternalError = 0,
  xeTooManyEntries = 1,
  xeDoubleContinue = 2,
  xeInvalidRecordId = 3,
  xeExcelInvalid = 4,
  xePasswordProtected = 5,
  xeNotSupportedOnCE = 6,
  xeNotXls5 = 7,
  xeFormulaNotSupported = 8,  // row, column and token id; see kNoFormulaToken
  xeSheetNameToken = 9,
  xeFormulaTokenUnsupported = 10,
  xeInvalidCollectionType = 11,
  xeInvalidOleStreamOp = 12,
  xeEndOfStream = 13,
  xeReadRecord = 14,
  xeInvalidString = 15,
  xeOldExcelVersion = 16,
  xeDuplicatedRow = 17,
  xeMissingRow = 18,
  xeEscherNotLoaded = 19,
  xeEscherLoad = 20,
  xeEscherDupBStore = 21,
  xeEscherDupDg = 22,
  xeEscherDupDgg = 23,
  xeEscherDupSolver = 24,
  xeEscherProcess = 25,
  xeRecordNotImplemented = 26,
  xeCopyOleObject = 27,
  xeChartFormula = 28,
  xeSectionNotLoaded = 29,
  xeUnsupportedDrawing = 30,
  xePropertyIndexRange = 31,
  xeBadConditionalFormat = 32,
  xeInvalidConditionalFormat = 33,
  xeInvalidSheetNumber = 34,
  xeDuplicateSheetName = 35,
  xeTooManyPageBreaks = 36,
  xeInvalidRow = 37,
  xeInvalidColumn = 38,
  xeRowCountMismatch = 39,
  xeSharedFormulaMissing = 40,
  xeNoVisibleSheetSelected = 41,
  xeNoVisibleSheets = 42,
  xeTooManyRowsInserted = 43,
  xeTooManyColumnsInserted = 44,
  xeMoveRangeArguments = 45,
  xeSheetWord = 46,
  xeDeleteSheetWithMacros = 47,
  xeRenameCodeNameWithMacros = 48,
  xeTooManyRows = 49,
  xeTooManyColumns = 50,
  xeTooManySheets = 51,
  xeInvalidPassword = 52,
  xePasswordTooLong = 53,
  xeEncryptionUnsupported = 54,
  xeInvalidRangeName = 55,
  xeObjectPathNotFound = 56,
  xeInvalidArrayElement = 57,
  xePxlFormat = 58,
  xePxlToken = 59,
  xeStringTooLong = 60,
  xeStringNullOrEmpty = 61,
  xeHeaderFooterTooLong = 62,
  xeUnsupportedFileFormat = 63,
  xePxlExternalRefs = 64,
  xePropertiesUnreadable = 65,
  xeInvalidChart = 66,
  xeInsertModeDestInside = 67,
  xeChangeTablePart = 68,
  xeChangeArrayPart = 69,
  xeMoveOutsideSheet = 70,
  xeTooManyCfRules = 71,
  xeTooManyCellFormats = 72,
  xeDvFormula1TooLong = 73,
  xeDvFormula2TooLong = 74,
  xeDvFormula1Null = 75,
  xeDvFormula2Null = 76,
  xeInvalidHyperlinkType = 77,
  xeFormatStringTooLong = 78,
  xeTooManyNumberFormats = 79,
  xeXlsxNeedsReadWrite = 80,
  xeZeroBytes = 81,
  xeStreamAtEnd = 82,
  xeGradientMissing = 83,
  xeRangeSpansSheets = 84,
  xeMissingPart = 85,
  xeInvalidXml = 86,
  xeSheetAlreadyRead = 87,
  xeInvalidName = 88,
  xeInvalidFormula = 89,
  xeInvalidFormat = 90,
  xeDuplicateCustomProperty = 91,
  xeInvalidCustomPropertyId = 92,
  xeTableHeaderNotString = 93,
  xeTableHeaderDuplicate = 94,
};
// Last member plus one, 94 + 1 = 95. A new member takes the value 95 and moves this to 96.
inline constexpr int32_t XlsErrCount = 95;

// Results of the validation of a conditional format.
enum class CondFmtError : int32_t {
  // The one result here that is no failure. ThrowException for this enum is declared not to return
  // whatever it is given, so a caller has to test for this value before calling it.
  ceNoError = 0,
  ceNoRanges = 1,
  ceNoRules = 2,
  ceTopBelowZero = 3,
  ceBottomTooBig = 4,
  ceTopAfterBottom = 5,
  ceLeftBelowZero = 6,
  ceRightTooBig = 7,
  ceLeftAfterRight = 8,
  cePriorityNotPositive = 9,
  ceIconValueCount = 10,
  ceIconSetNone = 11,
  ceColorScaleTooFew = 12,
  ceColorScaleCountMismatch = 13,
};
// Counts ceNoError too: values 0 to 13 make 14, of which 13 are failures.
inline constexpr int32_t CondFmtErrorCount = 14;

// Texts that are no errors.
enum class WbMessage : int32_t {
  fmCustom = 0,
  fmSeries = 1,
  fmAM = 2,
  fmPM = 3,
};
// Last member plus one, 3 + 1 = 4.
inline constexpr int32_t WbMessageCount = 4;

// Common base of the two exceptions with codes, so one handler for it catches both. It has no
// ErrorCode itself: a handler that needs the code has to catch the derived class, and that handler
// must stand before the one for this base. The inherited constructors let it be built in the ways
// Exception can.
class EDudiDurException : public Exception {
 public:
  using Exception::Exception;
};

// Failure with a WbErr code. It is a sibling of the adapter exception, not its parent, so a
// handler for one lets the other pass.
class EDudiDurCoreException : public EDudiDurException {
 public:
  // With the message alone the code becomes feInternalError, so a handler that reads 0 cannot tell
  // a throw without a code from a real internal error. Being explicit, the constructor keeps a
  // plain string from turning into an exception unasked.
  explicit EDudiDurCoreException(const UnicodeString& message, WbErr code = WbErr::feInternalError)
      : EDudiDurException(message), ErrorCode(code) {}
  WbErr ErrorCode;
};

// Failure with an XlsErr code. Unlike the core exception it has no default, so each throw has to
// name a member.
class EDudiDurXlsAdapterException : public EDudiDurException {
 public:
  EDudiDurXlsAdapterException(const UnicodeString& message, XlsErr code) : EDudiDurException(message), ErrorCode(code) {}
  // Same field name as in the core exception but another enum, so the two cannot be compared or
  // assigned without a cast.
  XlsErr ErrorCode;
};

// A stored message: its text, or the member's name where no text was given for it.
// The token id of xeFormulaNotSupported for a formula kept as text, which was never read into tokens.
constexpr int32_t kNoFormulaToken = 0;

// A plain pair that owns nothing: copying it copies the pointer, and the characters have to
// outlive each copy, as string literals do.
struct TMessageText {
  const char16_t* Text;
  // Text is filled either way, so this flag is what tells a real message from a bare member name.
  bool IsMemberName;
};

// The enum type picks the overload, and the result is a reference, so the entry behind it has to
// outlive the call. Only the two error enums can be looked up this way; the other two go through
// GetString.
const TMessageText& MessageText(WbErr member);
const TMessageText& MessageText(XlsErr member);

// Holds static functions only, so no object is needed. The overloads are told apart by enum type,
// and scoped enums do not convert from integers, so GetString(5) does not compile and a number
// read from elsewhere needs an explicit cast, after a check against the matching count.
struct TWbMessages {
  // The text filled with the arguments; with no arguments the text as stored, braces included.
  static UnicodeString GetString(WbErr member, const std::vector<TWbArg>& args = {});
  // Because of noreturn, a function with a result may end in this call without a return statement.
  // An implementation that came back to its caller would be undefined behaviour.
  [[noreturn]] static void ThrowException(WbErr member, const std::vector<TWbArg>& args = {});
  // Takes no argument list, like the CondFmtError overload, so a text reached this way should need
  // no placeholders.
  static UnicodeString GetString(WbMessage member);
  static UnicodeString GetString(CondFmtError member);
  // A plain EDudiDurException with the text.
  [[noreturn]] static void ThrowException(CondFmtError member);
};

// The XlsErr counterpart, kept as a struct of its own. The enum member and the struct have to
// belong together: a WbErr passed here does not compile.
struct XlsMessages {
  // Arguments count by position, so their order is part of each member's contract:
  // xeFormulaNotSupported takes row, column and token id, with kNoFormulaToken as the third when
  // the formula has no tokens.
  static UnicodeString GetString(XlsErr member, const std::vector<TWbArg>& args = {});
  [[noreturn]] static void ThrowException(XlsErr member, const std::vector<TWbArg>& args = {});
};

}  // namespace vl::xls
