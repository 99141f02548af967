// Calculation hand-over to the formula engine, user-defined functions, and the links and extern-sheet
// references of a workbook.
#include <gtest/gtest.h>

#include <thread>

#include "FormulaEngineDouble.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_formulas_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;

// The tests run a workbook against two doubles: a workspace that supplies other files and records
// the calculations asked of it, and a formula evaluator that returns made-up numbers. The
// evaluator goes through a global registration that must be withdrawn when a test ends, because
// other tests expect none. Functions added at scope 0 are shared between workbooks in the same
// way, so the tests that add them also remove them. Failures are checked by comparing error codes,
// which need the enum as a plain integer.
int32_t Code(WbErr error) { return static_cast<int32_t>(error); }

// Members by name, one linked file, and the calculations asked of it.
class TWorkspaceDouble : public TWorkspace {
 public:
  // The first member whose name matches without regard to case wins, and null stands for no match.
  // The names are compared whole, so a path matches only a member listed under that path.
  TExcelFile* Member(const UnicodeString& name) const override {
    for (const auto& [member, file] : Members)
      if (SameText(member, name)) return file;
    return nullptr;
  }
  TExcelFile* LinkedFile(const UnicodeString& name) const override { return SameText(name, u"linked.xlsx") ? Linked : nullptr; }
  void Recalc(bool forced) override { Recalcs.push_back(forced); }
  // Counts the call and returns an empty list that is not null, so the workbook's caller can be
  // checked for getting the workspace's list instead of nothing.
  std::unique_ptr<TUnsupportedFormulaList> RecalcAndVerify() override {
    ++Verifies;
    return std::make_unique<TUnsupportedFormulaList>();
  }
  std::vector<std::pair<UnicodeString, TExcelFile*>> Members;
  TExcelFile* Linked = nullptr;
  std::vector<bool> Recalcs;
  int32_t Verifies = 0;
};

// Records what the workbook hands over and reports one unsupported formula.
class TEvaluatorDouble : public IFormulaEvaluator {
 public:
  // The evaluator interface has const methods and is registered as a pointer to const, so these
  // counters must be mutable to be written during a call.
  mutable int32_t Recalcs = 0;
  mutable bool GotList = false;
  // Checks that the workbook has its recalculating flag up while the engine runs. The cell address
  // is set before AddUnsupported, since the list entry is expected to carry that address. The same
  // two calls also run for a plain Recalc, where the list is null, so the workbook has to accept a
  // report with no list to hold it.
  void RecalcWorkbook(TXlsFile& workbook, TUnsupportedFormulaList* unsupported) const override {
    ++Recalcs;
    GotList = unsupported != nullptr;
    EXPECT_TRUE(workbook.Get_Recalculating());
    workbook.SetUnsupportedFormulaCellAddress(TCellAddress::Create(u"Sheet1", 1, 1, false, false));
    workbook.AddUnsupported(3, u"=FOO()");
  }
  // The single-value methods return different constants, so a result shows which of them the
  // workbook called: 2 can only come from RecalcCell.
  TCellValue EvaluateTokens(TXlsFile&, const TFormulaTokens&, int32_t) const override { return 1; }
  TCellValue RecalcCell(TXlsFile&, int32_t, int32_t, int32_t) const override { return 2; }
  TCellValue RecalcExpression(TXlsFile&, const UnicodeString&, int32_t) const override { return 3; }
  // Packs the three positions into one number, one decimal digit each, so one comparison checks
  // them all and their order. Sheet 1, row 2, column 3 gives 100 + 20 + 3 = 123. Rows and columns
  // must stay below 10 for the digits to stay apart.
  TCellValue RecalcRelativeFormula(TXlsFile&, const UnicodeString&, int32_t sheet, int32_t row, int32_t col) const override {
    return 100 * sheet + 10 * row + col;
  }
  // Writes the offsets behind the text unchanged, so a swapped pair or a lost sign shows up in the
  // string.
  UnicodeString OffsetRelativeFormula(TXlsFile&, const UnicodeString& formula, int32_t rows, int32_t cols) const override {
    return formula + u"+" + IntToStr(rows) + u"," + IntToStr(cols);
  }
};

// Ties the global registration to a scope. The destructor registers null even when an ASSERT
// leaves the test early, so a later test does not meet this evaluator.
struct TRegistered {
  explicit TRegistered(std::shared_ptr<const IFormulaEvaluator> evaluator) { RegisterFormulaEvaluator(std::move(evaluator)); }
  ~TRegistered() { RegisterFormulaEvaluator(nullptr); }
};

// One default token on sheet 1 is enough to make the cell count as a formula. The evaluator double
// ignores tokens, so their content does not matter.
void PlantFormula(TXlsFile& book, int32_t row, int32_t col) { book.SetFormulaTokens(1, row, col, {TFormulaToken{}}); }

// Returns the message of the expected exception, or an empty string when nothing was raised.
// Comparing with the full text therefore also proves that the call failed. Exceptions of other
// types pass through and fail the test.
std::string StandInMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDudiDurException& e) {
    return StringToUTF8(e.Message());
  }
  return {};
}

// No evaluator is registered here, so the test passes only if a workbook without formulas never
// needs one. Recalc clears the flag, while RecalcAndVerify returns an empty list and leaves the
// flag up.
TEST(XlsFileFormulas, RecalcWithoutFormulasOnlyClearsNeedsRecalc) {
  auto book = NewBook();
  book->SetCellValue(1, 1, 5.0, -1);
  book->Set_NeedsRecalc(true);
  book->Recalc(false);
  EXPECT_FALSE(book->Get_NeedsRecalc());
  book->Recalc(true);
  book->Set_NeedsRecalc(true);
  const auto list = book->RecalcAndVerify();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(book->Get_NeedsRecalc());
  // The cell holds the constant 5, yet the answer is empty: RecalcCell gives a value for formula
  // cells, not the content of others.
  EXPECT_TRUE(book->RecalcCell(1, 1, 1, true).IsEmpty());
  ExpectRaised([&] { TXlsFile().Recalc(false); }, Code(WbErr::feNoOpenFile));
  ExpectRaised([&] { book->RecalcCell(2, 1, 1, true); }, static_cast<int32_t>(XlsErr::xeInvalidSheetNumber));
}

// Runs in two halves on the same formula cell: first without an evaluator, where each call must
// raise the same message, then with the double registered.
TEST(XlsFileFormulas, FormulasGoToTheEngineOrRaiseTheStandInError) {
  const fixture::TRegisteredFormulaEngine parser;
  auto book = NewBook();
  PlantFormula(*book, 2, 2);
  EXPECT_EQ(StandInMessage([&] { book->Recalc(true); }), "Formula evaluation is not available.");
  // The flag must come down even though the engine call ended in an exception. Left up, the
  // workbook would look busy from then on.
  EXPECT_FALSE(book->Get_Recalculating());
  EXPECT_EQ(StandInMessage([&] { book->RecalcCell(1, 2, 2, false); }), "Formula evaluation is not available.");
  EXPECT_EQ(StandInMessage([&] { book->RecalcExpression(u"=1+1", false); }), "Formula evaluation is not available.");
  EXPECT_EQ(StandInMessage([&] { book->RecalcRelativeFormula(u"=A1", 2, 3); }), "Formula evaluation is not available.");
  EXPECT_EQ(StandInMessage([&] { book->OffsetRelativeFormula(u"=A1", 1, 1); }), "Formula evaluation is not available.");

  const auto engine = std::make_shared<TEvaluatorDouble>();
  const TRegistered registered(engine);
  // The flag is raised before the unforced call, so the test can see one hand-over to the engine
  // and the flag cleared after it.
  book->Set_NeedsRecalc(true);
  book->Recalc(false);
  EXPECT_EQ(engine->Recalcs, 1);
  EXPECT_FALSE(engine->GotList);
  EXPECT_FALSE(book->Get_NeedsRecalc());
  // This time a list is passed, and the double's one report must come back in it with the text and
  // the row that were set during the call.
  const auto list = book->RecalcAndVerify();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(StringToUTF8(list->Item(0).Text), "=FOO()");
  EXPECT_EQ(list->Item(0).Cell.Row(), 1);
  EXPECT_FALSE(book->DoingRecalcVerify());
  EXPECT_EQ(book->RecalcCell(1, 2, 2, true).AsNumber(), 2);
  // Cell (3, 3) holds no formula. The double would have answered 2, so an empty value shows that
  // its answer was not used.
  EXPECT_TRUE(book->RecalcCell(1, 3, 3, true).IsEmpty());
  // Relative formulas go with the active sheet and the cell.
  book->Set_ActiveSheet(1);
  EXPECT_EQ(book->RecalcRelativeFormula(u"=A1", 2, 3).AsNumber(), 123);
  EXPECT_EQ(StringToUTF8(book->OffsetRelativeFormula(u"=A1", -1, 2)), "=A1+-1,2");
  ExpectRaised([] { TXlsFile().RecalcRelativeFormula(u"=A1", 1, 1); }, Code(WbErr::feNoOpenFile));
}

TEST(XlsFileFormulas, CachedFontWidthsAndStoredPictures) {
  auto book = NewBook();
  TCachedFontWidth widths;
  widths.Width = 7;
  widths.FontName = u"Arial";
  // The widths are kept in the workbook's globals, so they are read back once through the workbook
  // and once from there.
  book->SetCachedFont0(widths);
  EXPECT_EQ(book->GetCachedFont0().Width, 7);
  EXPECT_EQ(StringToUTF8(book->Workbook().Globals().GetCachedFont0().FontName), "Arial");
  ExpectRaised([] { TXlsFile().GetCachedFont0(); }, Code(WbErr::feNoOpenFile));

  // A stored PNG picture record: its kind byte, the blip header, its identifier and tag, then the file.
  TBytes data(36 + 8 + 16 + 1, 0);
  data[0] = 6;
  const TBytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  data.insert(data.end(), png.begin(), png.end());
  TMemoryStream file;
  // Reading starts at offset 36. The 8 + 16 + 1 bytes behind it are skipped, so the picture begins
  // at byte 61 and the remaining 7 bytes are what the stream must receive.
  EXPECT_EQ(book->SaveGraphicToStream(data, 36, file), TXlsImgType::Png);
  EXPECT_EQ(file.GetSize(), static_cast<int64_t>(png.size()));
}

TEST(XlsFileFormulas, TokensWhatIfTablesAndStatisticsOfCells) {
  const fixture::TRegisteredFormulaEngine parser;
  auto book = NewBook(2);
  // Copies format 0 and adds bold, which gives a format index that differs from the default and
  // can be recognised later.
  const int32_t bold = book->AddFormat([&] {
    TWbFormat format = book->GetFormat(0);
    format.Font.Style.Include(TWbFontStyle::Bold);
    return format;
  }());
  book->SetCellFormat(3, 3, bold);
  TFormulaToken token;
  token.Text = u"A1+1";
  // The format was set first on purpose: storing tokens in a cell must leave its format alone, as
  // the check two lines below shows.
  book->SetFormulaTokens(1, 3, 3, {token});
  EXPECT_EQ(book->GetFormulaTokens(1, 3, 3), TFormulaTokens{token});
  EXPECT_EQ(book->GetCellFormat(3, 3), bold);
  // A cell without a formula gives an empty token list, while a sheet that does not exist or row 0
  // raises an error.
  EXPECT_TRUE(book->GetFormulaTokens(1, 4, 4).empty());
  fixture::ExpectRaised([&] { book->GetFormulaTokens(3, 1, 1); }, static_cast<int32_t>(XlsErr::xeInvalidSheetNumber));
  fixture::ExpectRaised([&] { book->SetFormulaTokens(1, 0, 1, {token}); }, Code(WbErr::feInvalidRow));

  book->SetWhatIfTable(TXlsCellRange::Create(5, 2, 7, 4), TCellAddress::Create(1, 1), TCellAddress());
  // All outputs start with values that cannot be right, so a null result proves that the call
  // reset them and did not just leave them.
  TCellAddress row_input = TCellAddress::Create(9, 9), col_input = TCellAddress::Create(9, 9);
  TXlsCellRange range;
  // Any cell inside the table finds the whole of it: (6, 3) lies within rows 5 to 7 and columns 2
  // to 4. The same cell on sheet 2 finds nothing, and the range and the row input come back null.
  book->GetWhatIfTable(1, 6, 3, row_input, col_input, range);
  EXPECT_EQ(range, TXlsCellRange::Create(5, 2, 7, 4));
  EXPECT_EQ(row_input, TCellAddress::Create(1, 1));
  EXPECT_TRUE(col_input.IsNull());
  book->GetWhatIfTable(2, 6, 3, row_input, col_input, range);
  EXPECT_TRUE(range.IsNull());
  EXPECT_TRUE(row_input.IsNull());

  book->SetCellValue(1, 1, 2.0, -1);
  book->SetCellValue(2, 1, 5.0, -1);
  double minimum = 0, maximum = 0, sum = 0;
  int64_t count = 0;
  // The cells hold 2 and 5, so the minimum is 2, the maximum 5, the count 2 and the sum 7.
  book->GetRangeStatistics({TXlsCellRange::Create(1, 1, 2, 1)}, minimum, maximum, count, sum);
  EXPECT_EQ(std::vector<double>({minimum, maximum, static_cast<double>(count), sum}), std::vector<double>({2, 5, 2, 7}));
}

// A base state with flags 0 is there before anything is pushed. A pushed state is the current one
// until it is popped, and a further pop with only the base left must not raise.
TEST(XlsFileFormulas, CalcStateStack) {
  auto book = NewBook();
  EXPECT_TRUE(book->CurrentCalcState().Stack->empty());
  book->PushCalcState({7}, true);
  book->CurrentCalcState().Stack->push_back(1);
  EXPECT_EQ(book->CurrentCalcState().State.Flags, 7);
  EXPECT_EQ(book->CurrentCalcState().Stack->size(), 1u);
  book->PopCalcState();
  EXPECT_EQ(book->CurrentCalcState().State.Flags, 0);
  book->PopCalcState();
}

// Doubles its first argument and gives 0 without arguments. The display name is the name with "My"
// in front, so a lookup by one cannot succeed by accident through the other.
class TDouble : public TUserDefinedFunction {
 public:
  explicit TDouble(UnicodeString name) : TUserDefinedFunction(name, u"My" + name) {}
  TCellValue Evaluate(const std::vector<TCellValue>& arguments) const override {
    return arguments.empty() ? 0.0 : 2 * arguments[0].AsNumber();
  }
};

// Scope 0 is shared by all workbooks, scope 1 belongs to the workbook it was added to, and a
// function added with scope 2 is dropped without an error. Two workbooks are needed to tell the
// first two apart.
TEST(XlsFileFormulas, UserDefinedFunctionsByScope) {
  auto first = NewBook();
  auto second = NewBook();
  // Calling an unknown function gives the #NAME? error as a value; it does not raise.
  EXPECT_EQ(first->EvaluateUserDefinedFunction(u"Twice", {1}).AsError(), TWbFormulaErrorValue::ErrName);
  first->AddUserDefinedFunction(0, 4, std::make_shared<TDouble>(u"Twice"));
  first->AddUserDefinedFunction(1, 5, std::make_shared<TDouble>(u"Own"));
  first->AddUserDefinedFunction(2, 6, std::make_shared<TDouble>(u"Ignored"));
  // Starts at -1 so that both outcomes are visible: a hit writes the number given at registration,
  // a miss writes 0.
  int32_t flag = -1;
  EXPECT_TRUE(second->IsDefinedFunction(u"twice", flag));
  EXPECT_EQ(flag, 4);
  EXPECT_FALSE(second->IsDefinedFunction(u"Own", flag));
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(first->IsDefinedFunction(u"Own", flag));
  EXPECT_EQ(flag, 5);
  EXPECT_FALSE(first->GetUserDefinedFunction(u"Ignored"));
  EXPECT_TRUE(second->GetUserDefinedFunctionFromDisplayName(u"MyTwice"));
  EXPECT_EQ(second->EvaluateUserDefinedFunction(u"TWICE", {21}).AsNumber(), 42);
  // Removal looks only in the scope asked for and reports whether something went. The function
  // sits in scope 0, so scope 1 and the unknown scope 7 both answer false.
  EXPECT_FALSE(second->RemoveUserDefinedFunction(1, u"Twice"));
  EXPECT_FALSE(second->RemoveUserDefinedFunction(7, u"Twice"));
  // Removing through the second workbook takes the function from the first as well, and leaves the
  // shared set as it was for later tests.
  EXPECT_TRUE(second->RemoveUserDefinedFunction(0, u"Twice"));
  EXPECT_FALSE(first->GetUserDefinedFunction(u"Twice"));
  first->ClearUserDefinedFunctions(1);
  EXPECT_FALSE(first->GetUserDefinedFunction(u"Own"));
}

// The threads use different workbooks, so the shared scope is the only thing they both touch. One
// adds 500 functions while the other keeps searching for one of them.
TEST(XlsFileFormulas, GlobalFunctionsSurviveConcurrentAdditionsAndSearches) {
  auto book = NewBook();
  std::thread adder([] {
    TXlsFile other;
    for (int i = 0; i < 500; ++i) other.AddUserDefinedFunction(0, i, std::make_shared<TDouble>(u"F" + IntToStr(i)));
  });
  int32_t found = 0;
  for (int i = 0; i < 500; ++i) found += book->GetUserDefinedFunction(u"F250") ? 1 : 0;
  // Joining first makes the next check certain: after it, the last function added must be found.
  // The number found during the race depends on timing and has only an upper bound.
  adder.join();
  EXPECT_TRUE(book->GetUserDefinedFunction(u"F499"));
  book->ClearUserDefinedFunctions(0);
  EXPECT_FALSE(book->GetUserDefinedFunction(u"F499"));
  EXPECT_LE(found, 500);
}

// Links count from 1 and pass over the internal record, while the records behind them count from
// 0. Links 1, 2 and 3 are records 0, 2 and 3, which is why changing link 3 shows up in record 3.
TEST(XlsFileFormulas, LinksSkipTheInternalRecord) {
  auto book = NewBook();
  TReferences& references = book->Workbook().Globals().BookReferences;
  references.AddSupBook({false, u"a.xlsx", {}});
  references.AddSupBook({true, {}, {}});
  references.AddSupBook({false, u"b.xlsx", {}});
  references.AddSupBook({false, u"c.xlsx", {}});
  EXPECT_EQ(book->Get_LinkCount(), 3);
  EXPECT_EQ(StringToUTF8(book->GetLink(1)), "a.xlsx");
  EXPECT_EQ(StringToUTF8(book->GetLink(2)), "b.xlsx");
  book->SetLink(3, u"d.xlsx");
  EXPECT_EQ(StringToUTF8(references.SupBook(3).BookName), "d.xlsx");
  ExpectRaised([&] { book->GetLink(0); }, Code(WbErr::feParamOutOfRange), {"Index"});
  ExpectRaised([&] { book->GetLink(4); }, Code(WbErr::feParamOutOfRange), {"Index"});
  ExpectRaised([] { TXlsFile().Get_LinkCount(); }, Code(WbErr::feNoOpenFile));
}

TEST(XlsFileFormulas, AWorkspaceSuppliesItsMembersAndCalculates) {
  auto book = NewBook();
  EXPECT_EQ(book->GetSupportingFile(u"Other.xlsx"), nullptr) << "no workspace";
  auto other = NewBook();
  auto linked = NewBook();
  TWorkspaceDouble workspace;
  workspace.Members = {{u"Other.xlsx", other.get()}, {u"/data/Full.xlsx", book.get()}};
  workspace.Linked = linked.get();
  book->Set_Workspace(&workspace);
  // Covers a name in another case, a path whose bare file name is a member, a member listed by its
  // full path, a file only the workspace can link to, and a name nobody knows, which gives null.
  const struct {
    const char16_t* Name;
    TExcelFile* Found;
  } cases[] = {{u"other.xlsx", other.get()},      {u"/srv/books/Other.xlsx", other.get()},
               {u"/data/Full.xlsx", book.get()},  {u"linked.xlsx", linked.get()},
               {u"missing.xlsx", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(book->GetSupportingFile(c.Name), c.Found) << StringToUTF8(c.Name);
  // The workspace calculates; the workbook's own state is left as it was.
  book->SetCellValue(1, 1, TCellValue(1.0));
  book->Recalc(true);
  book->Recalc(false);
  EXPECT_EQ(workspace.Recalcs, (std::vector<bool>{true, false}));
  EXPECT_TRUE(book->Get_NeedsRecalc());
  EXPECT_NE(book->RecalcAndVerify(), nullptr);
  EXPECT_EQ(workspace.Verifies, 1);
  EXPECT_EQ(book->LightClone()->Get_Workspace(), &workspace);
  int32_t sheet = 0;
  bool local = true;
  // The text has no brackets and would otherwise read as a sheet name. Because it names a member
  // of the workspace, it is taken as a file and gets a link.
  book->GetExternSheet(u"Other.xlsx", false, sheet, local, true, true, false);
  ASSERT_EQ(book->Get_LinkCount(), 1) << "a member's name is a file";
  EXPECT_EQ(book->GetLink(1), u"Other.xlsx");
}

TEST(XlsFileFormulas, ExternalFileLinkAndSheetNames) {
  struct TCase {
    const char16_t* Text;
    bool UseWorkspace;
    const char* File;
    const char* Sheet;
  };
  auto other = NewBook();
  TWorkspaceDouble workspace;
  workspace.Members = {{u"Other.xlsx", other.get()}};
  // A folder before the bracket is joined to the file name, and a sheet range such as A:B is left
  // unsplit. A closing bracket alone marks no file. The bare "other.xlsx" is a file only when the
  // workspace may be asked, and keeps the case it was typed in.
  for (const TCase& c : {TCase{u"[Book1.xlsx]Sheet1", false, "Book1.xlsx", "Sheet1"},
                         TCase{u"Sheet1", false, "", "Sheet1"},
                         TCase{u"C:\\dir\\[Book1.xlsx]A:B", false, "C:\\dir\\Book1.xlsx", "A:B"},
                         TCase{u"]Sheet1", false, "", "]Sheet1"},
                         TCase{u"other.xlsx", true, "other.xlsx", ""},
                         TCase{u"other.xlsx", false, "", "other.xlsx"}}) {
    UnicodeString file = u"x", sheet = u"y";
    TXlsFile::GetExternalFileLink(&workspace, c.Text, c.UseWorkspace, file, sheet);
    EXPECT_EQ(StringToUTF8(file), c.File) << StringToUTF8(c.Text);
    EXPECT_EQ(StringToUTF8(sheet), c.Sheet) << StringToUTF8(c.Text);
  }
  UnicodeString first, last;
  TXlsFile::SplitSheetNames(u"A", first, last);
  EXPECT_EQ(StringToUTF8(last), "A");
  TXlsFile::SplitSheetNames(u"A:B", first, last);
  EXPECT_EQ(StringToUTF8(first) + StringToUTF8(last), "AB");
  ExpectRaised([&] { TXlsFile::SplitSheetNames(u"A:B:C", first, last); }, Code(WbErr::feInvalidCell), {"A:B:C"});
}

// Sheet indexes count from 0 here. An unknown single name gives 65535 without raising, but an
// unknown end of a range raises and names the missing sheet.
TEST(XlsFileFormulas, ExternSheetsOfLocalAndExternalReferences) {
  auto book = NewBook(3);
  int32_t first = 0, last = 0;
  book->GetExternSheetIndexes(u"Sheet2:Sheet3", first, false, false, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  book->GetExternSheetIndexes(u"Nowhere", first, false, false, last);
  EXPECT_EQ(first, 65535);
  book->GetExternSheetIndexes(u"", first, true, true, last);
  EXPECT_EQ(first, 65534);
  ExpectRaised([&] { book->GetExternSheetIndexes(u"Sheet1:Nowhere", first, false, false, last); },
               Code(WbErr::feSheetNotFound), {"Nowhere"});

  int32_t sheet = 0;
  bool local = false;
  // From here on the returned numbers are positions in the table of references. A request that is
  // already there gets its old position: Sheet2 is 0, and AddSheetRef(2), which counts sheets from
  // 1, finds the same entry.
  EXPECT_EQ(book->GetExternSheet(u"Sheet2", false, sheet, local, false, false, false), 0);
  EXPECT_TRUE(local);
  EXPECT_EQ(sheet, 1);
  EXPECT_EQ(book->AddSheetRef(2), 0);
  EXPECT_EQ(book->GetExternSheet(u"Sheet1:Sheet3", true, sheet, local, false, false, false), 1);
  ExpectRaised([&] { book->GetExternSheet(u"Sheet1:Sheet3", false, sheet, local, false, false, false); },
               Code(WbErr::feInvalidCell));
  EXPECT_EQ(book->GetExternSheet(u"[Book1.xlsx]Data", false, sheet, local, false, false, false), 2);
  EXPECT_FALSE(local);
  EXPECT_EQ(sheet, -1);
  EXPECT_EQ(book->Get_LinkCount(), 1);
  EXPECT_EQ(StringToUTF8(book->GetLink(1)), "Book1.xlsx");
  // A number in brackets is a link: [1] is Book1.xlsx and finds entry 2 again. [0] is this
  // workbook itself, so Sheet3 is local and becomes the new entry 3.
  EXPECT_EQ(book->GetExternSheet(u"[1]Data", false, sheet, local, false, true, false), 2);
  EXPECT_EQ(book->GetExternSheet(u"[0]Sheet3", false, sheet, local, false, true, false), 3);
  EXPECT_TRUE(local);
  ExpectRaised([&] { book->GetExternSheet(u"[Book1.xlsx]A:B", false, sheet, local, false, false, false); },
               Code(WbErr::feInvalidCell));
  EXPECT_EQ(book->GetExternSheet(u"Book1.xlsx", u"Data", u""), 2);
  EXPECT_EQ(book->GetExternSheet(u"", u"Sheet2", u""), 0);
}

}  // namespace
}  // namespace vl::xls::xlsfile_formulas_test
