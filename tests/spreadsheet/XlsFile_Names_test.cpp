// Defined names, clipboard data and the page setup of the active sheet through the workbook object.
#include <gtest/gtest.h>

#include "DataStream.h"
#include "UEscherShapeRecords.h"
#include "UXlsEscher.h"
#include "KV_Classes.h"
#include "PngFixture.h"
#include "XlsFile.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_names_test {
namespace {

using fixture::ExpectRaised;

// The tests create small workbooks, change names, clipboard data, page setup or header pictures
// through the workbook object, and read the result back through it. Names are compared as rows of
// fields or as one line of text per name, so a change in order, owner or target shows at once.
// Names, sheets, rows and columns count from 1 at the workbook, while the records underneath count
// from 0, and some tests reach down to those to plant or check data. No formula evaluator is
// registered by these tests.
int32_t Code(WbErr error) { return static_cast<int32_t>(error); }
int32_t Code(XlsErr error) { return static_cast<int32_t>(error); }

std::unique_ptr<TXlsFile> NewBook(int32_t sheets = 2, TExcelFileFormat generation = TExcelFileFormat::v2010) {
  auto book = std::make_unique<TXlsFile>(true);
  book->NewFile(sheets, generation);
  return book;
}

// Owner and sheet are different things: owner 0 makes the name valid in the whole workbook and
// another number ties it to that sheet, while sheet is where the cells lie.
TXlsNamedRange Rectangle(const char16_t* name, int32_t owner, int32_t sheet, int32_t top, int32_t left, int32_t bottom,
                         int32_t right) {
  TXlsNamedRange range;
  range.Name = name;
  range.SheetIndex = owner;
  range.NameSheetIndex = sheet;
  range.Top = top, range.Left = left, range.Bottom = bottom, range.Right = right;
  return range;
}

// Sets only the text and leaves the rectangle alone, so the workbook has to work out by itself
// whether the formula is a plain range.
TXlsNamedRange Formula(const char16_t* name, int32_t owner, const char16_t* formula) {
  TXlsNamedRange range;
  range.Name = name;
  range.SheetIndex = owner;
  range.RangeFormula = formula;
  return range;
}

std::string Utf8(const UnicodeString& text) { return StringToUTF8(text); }

TEST(XlsFileNames, AddedNamesReadBackOneBased) {
  auto book = NewBook();
  // The corners are given the wrong way round, (3, 2) to (1, 1). They must come back ordered as
  // A1:B3.
  EXPECT_EQ(book->SetNamedRange(Rectangle(u"Prices", 0, 1, 3, 2, 1, 1)), 1);
  EXPECT_TRUE(book->Get_NeedsRecalc());
  // The text is recognised as one cell, so it reads back with row 4 and column 3 filled in and
  // without the quotes, which the name Sheet2 does not need. The SUM formula below is no range and
  // keeps zeros there.
  EXPECT_EQ(book->SetNamedRange(Formula(u"Local", 2, u"='Sheet2'!$C$4")), 2);
  EXPECT_EQ(book->SetNamedRange(Formula(u"Total", 0, u"=SUM(Sheet1!A1:A3)")), 3);
  EXPECT_EQ(book->Get_NamedRangeCount(), 3);

  struct TCase {
    int32_t Index;
    const char* Name;
    int32_t Owner, Sheet, Top, Left, Bottom, Right;
    const char* Formula;
  };
  for (const TCase& c : {TCase{1, "Prices", 0, 1, 1, 1, 3, 2, "=Sheet1!$A$1:$B$3"},
                         TCase{2, "Local", 2, 2, 4, 3, 4, 3, "=Sheet2!$C$4"},
                         TCase{3, "Total", 0, 0, 0, 0, 0, 0, "=SUM(Sheet1!A1:A3)"}}) {
    const TXlsNamedRange range = book->GetNamedRange(c.Index);
    EXPECT_EQ(Utf8(range.Name), c.Name);
    EXPECT_EQ(range.SheetIndex, c.Owner) << c.Name;
    EXPECT_EQ(range.NameSheetIndex, c.Sheet) << c.Name;
    EXPECT_EQ(std::vector<int32_t>({range.Top, range.Left, range.Bottom, range.Right}),
              std::vector<int32_t>({c.Top, c.Left, c.Bottom, c.Right})) << c.Name;
    EXPECT_EQ(Utf8(range.RangeFormula), c.Formula);
  }
  // Ignoring formula text drops it only where the rectangle already says the same. For Total the
  // text is all there is, so it stays.
  book->Set_IgnoreFormulaText(true);
  EXPECT_TRUE(book->GetNamedRange(1).RangeFormula.empty());
  EXPECT_FALSE(book->GetNamedRange(3).RangeFormula.empty());

  ExpectRaised([&] { book->GetNamedRange(0); }, Code(WbErr::feParamOutOfRange), {"NamedRangeIndex"});
  ExpectRaised([&] { book->GetNamedRange(4); }, Code(WbErr::feParamOutOfRange), {"NamedRangeIndex"});
  ExpectRaised([] { TXlsFile().GetNamedRange(1); }, Code(WbErr::feNoOpenFile));
  ExpectRaised([] { TXlsFile().SetNamedRange(Rectangle(u"X", 0, 1, 1, 1, 1, 1)); }, Code(WbErr::feNoOpenFile));
  // The workbook has two sheets, so sheet 3 is refused. The next line does the same for row 0.
  ExpectRaised([&] { book->SetNamedRange(Rectangle(u"Far", 0, 3, 1, 1, 1, 1)); }, Code(XlsErr::xeInvalidSheetNumber));
  ExpectRaised([&] { book->SetNamedRange(Rectangle(u"Far", 0, 1, 0, 1, 1, 1)); }, Code(WbErr::feInvalidRow));
}

TEST(XlsFileNames, FindingNamesByOwnerAndReferredSheet) {
  auto book = NewBook();
  book->SetNamedRange(Rectangle(u"Data", 0, 1, 1, 1, 2, 2));
  book->SetNamedRange(Rectangle(u"Data", 2, 2, 5, 5, 6, 6));
  EXPECT_EQ(book->FindNamedRange(u"data", 0), 1);
  // The search does not fall back to the workbook-wide name when the sheet asked for has none of
  // its own: it answers -1.
  EXPECT_EQ(book->FindNamedRange(u"Data", 1), -1);
  EXPECT_EQ(book->FindNamedRange(u"Data", 2), 2);
  EXPECT_EQ(book->FindNamedRange(u"Other", 0), -1);
  EXPECT_EQ(book->GetNamedRange(u"DATA", 2).Top, 5);
  EXPECT_EQ(book->GetNamedRange(u"Data", 0).Top, 1);
  // A 0 in the second argument accepts any match. Alone it gives the first Data, with 2 behind it
  // the second, whose top is 5. The pair 1 and 2 fits neither name and gives an empty range;
  // nothing is raised.
  EXPECT_EQ(book->GetNamedRange(u"Data", 0, 2).Top, 5);
  EXPECT_TRUE(book->GetNamedRange(u"Data", 1, 2).IsEmpty());
  EXPECT_TRUE(book->GetNamedRange(u"Missing", 0).IsEmpty());
}

TEST(XlsFileNames, NamesAreValidatedReplacedAndDeleted) {
  auto book = NewBook();
  // Refused are an empty name, a leading digit, names that read as a cell address in either
  // notation, and names with a blank or a hyphen. The next check adds a name of 256 characters.
  for (const char16_t* bad : {u"", u"1abc", u"A1", u"r1c1", u"R", u"a b", u"x-y"})
    ExpectRaised([&] { book->SetNamedRange(Rectangle(bad, 0, 1, 1, 1, 1, 1)); }, Code(XlsErr::xeInvalidRangeName));
  ExpectRaised([&] { book->SetNamedRange(Rectangle(UnicodeString(256, u'n').c_str(), 0, 1, 1, 1, 1, 1)); },
               Code(XlsErr::xeInvalidRangeName));
  // These look unusual but are allowed: a leading underscore or backslash, a dot, and letters
  // beyond ASCII. AAAA1A resembles an address but is none, as letters follow the digit.
  for (const char16_t* good : {u"_x", u"\\y", u"Tax.Rate", u"AAAA1A", u"Über"})
    book->SetNamedRange(Rectangle(good, 0, 1, 1, 1, 1, 1));
  // Names with the same owner must differ by more than case.
  ExpectRaised([&] { book->SetNamedRange(Rectangle(u"tax.rate", 0, 1, 1, 1, 1, 1)); }, Code(WbErr::feRangeNameExists));
  EXPECT_EQ(book->Get_NamedRangeCount(), 5);

  // A name may be replaced by one with its own name. Taking the name of another entry, as the
  // check after next tries, is refused.
  book->SetNamedRange(3, Rectangle(u"Tax.Rate", 0, 2, 7, 7, 7, 7));
  EXPECT_EQ(book->GetNamedRange(3).NameSheetIndex, 2);
  ExpectRaised([&] { book->SetNamedRange(3, Rectangle(u"_x", 0, 1, 1, 1, 1, 1)); }, Code(WbErr::feRangeNameExists));
  // The names behind a deleted one move up, so indexes kept from before no longer fit.
  book->DeleteNamedRange(1);
  EXPECT_EQ(Utf8(book->GetNamedRange(1).Name), "\\y");
  ExpectRaised([&] { book->DeleteNamedRange(9); }, Code(WbErr::feParamOutOfRange), {"NamedRangeIndex"});
  EXPECT_EQ(book->Get_NamedRangeCount(), 4);
}

// An index with no name behind it and a name without tokens both give #N/A as a value. Only a name
// that has something to calculate reaches the engine, and with none registered that raises.
TEST(XlsFileNames, EvaluatingNeedsTokensAndTheEngine) {
  auto book = NewBook();
  EXPECT_EQ(book->EvaluateNamedRange(1, 1).AsError(), TWbFormulaErrorValue::ErrNA);
  // AddEmptyName returns an index counted from 0, while EvaluateNamedRange counts from 1: the 0
  // here is name 1 in the next check.
  EXPECT_EQ(book->AddEmptyName(u"Macro1", 0, 0), 0);
  EXPECT_EQ(book->EvaluateNamedRange(1, 1).AsError(), TWbFormulaErrorValue::ErrNA);
  book->SetNamedRange(Rectangle(u"Cells", 0, 1, 1, 1, 1, 1));
  EXPECT_THROW(book->EvaluateNamedRange(2, 1), EDudiDurException);
}

// The binary format takes names that are rectangles or empty. One name with formula text makes the
// save fail, yet the same workbook can still be saved as .xlsx afterwards.
TEST(XlsFileNames, BinarySaveHoldsRectanglesButRefusesFormulaTexts) {
  auto book = NewBook(2, TExcelFileFormat::v2003);
  book->SetNamedRange(Rectangle(u"Cells", 0, 2, 1, 1, 2, 2));
  book->AddEmptyName(u"Macro1", 0, 0);
  TMemoryStream saved;
  book->Save(saved, TFileFormats::ffXls);
  EXPECT_GT(saved.GetSize(), 0);
  book->SetNamedRange(Formula(u"Total", 0, u"=SUM(1,2)"));
  TMemoryStream refused;
  ExpectRaised([&] { book->Save(refused, TFileFormats::ffXls); }, Code(XlsErr::xeFormulaNotSupported));
  TMemoryStream xlsx;
  book->Save(xlsx, TFileFormats::ffXlsx);
  EXPECT_GT(xlsx.GetSize(), 0);
}

// Puts name, owner, formula and target sheet in one line. "Local@4 =Sheet3!$C$3 4" is owned by
// sheet 4 and points to sheet 4, whose title is Sheet3.
std::string NameLine(const TXlsFile& book, int32_t index) {
  const TXlsNamedRange range = book.GetNamedRange(index);
  return Utf8(range.Name) + "@" + std::to_string(range.SheetIndex) + " " + Utf8(range.RangeFormula) + " " +
         std::to_string(range.NameSheetIndex);
}

// Lists the names in index order, so comparing the whole list also checks their number and
// sequence.
std::vector<std::string> NameLines(const TXlsFile& book) {
  std::vector<std::string> lines;
  for (int32_t i = 1; i <= book.Get_NamedRangeCount(); ++i) lines.push_back(NameLine(book, i));
  return lines;
}

TEST(XlsFileNames, NamesAndLinksFollowInsertedCopiedAndDeletedSheets) {
  auto book = NewBook(3, TExcelFileFormat::v2003);
  book->SetNamedRange(Rectangle(u"OnSecond", 0, 2, 1, 1, 2, 2));
  book->SetNamedRange(Rectangle(u"Local", 3, 3, 3, 3, 3, 3));
  book->SetNamedRange(Rectangle(u"OnThird", 0, 3, 1, 1, 1, 1));
  const TClientAnchor anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2, 0, 2, 0, 3, 0, 4, 0);
  // The checkbox sits on the first sheet and is linked to a cell on Sheet3. It shows whether links
  // of objects are carried along like the names.
  const int32_t box = book->AddCheckbox(&anchor, TRichString(u"x"), TCheckboxState::Unchecked,
                                        TCellAddress::Create(u"Sheet3", 2, 2, false, false), u"");

  // An empty sheet goes in front. Owners and targets rise by one, but the formulas keep their text
  // because the titles move with their sheets.
  book->InsertAndCopySheets(0, 1, 1);
  EXPECT_EQ(NameLines(*book), (std::vector<std::string>{"OnSecond@0 =Sheet2!$A$1:$B$2 3", "Local@4 =Sheet3!$C$3 4",
                                                        "OnThird@0 =Sheet3!$A$1 4"}));
  book->Set_ActiveSheet(2);
  EXPECT_EQ(Utf8(book->GetObjectLinkedCell(box, u"").Sheet()), "Sheet3");

  // A copy takes the sheet's own names along, pointing at the copy.
  book->InsertAndCopySheets(4, 5, 1);
  const int32_t copied = book->FindNamedRange(u"Local", 5);
  // The copied name is added at the end of the list, behind the three that were there.
  ASSERT_EQ(copied, 4);
  EXPECT_EQ(NameLine(*book, copied), "Local@5 =Sheet5!$C$3 5");

  book->Set_ActiveSheet(4);
  // DeleteSheet counts from the active sheet, so this removes sheet 4, titled Sheet3. Its own
  // Local goes with it, OnThird turns into #REF! with target 0, and the copy's Local moves from
  // owner 5 to 4.
  book->DeleteSheet(1);
  EXPECT_EQ(NameLines(*book), (std::vector<std::string>{"OnSecond@0 =Sheet2!$A$1:$B$2 3", "OnThird@0 =#REF!$A$1 0",
                                                        "Local@4 =Sheet5!$C$3 4"}));
  book->Set_ActiveSheet(2);
  // The cell the checkbox was linked to went with its sheet, so the link is now empty.
  EXPECT_TRUE(book->GetObjectLinkedCell(box, u"").IsNull());
  // The name whose sheet went keeps an error reference of its size in BIFF8.
  TMemoryStream saved;
  book->Save(saved, TFileFormats::ffXls);
  EXPECT_GT(saved.GetSize(), 0);
}

TEST(XlsFileNames, SheetsCopiedFromAnotherWorkbookTakeTheirOwnNames) {
  auto other = NewBook(2, TExcelFileFormat::v2003);
  other->SetNamedRange(Rectangle(u"Here", 1, 1, 1, 1, 1, 1));
  other->SetNamedRange(Rectangle(u"There", 1, 2, 2, 2, 2, 2));
  other->SetNamedRange(Formula(u"Text", 1, u"=1+2"));
  other->SetNamedRange(Rectangle(u"Elsewhere", 2, 2, 1, 1, 1, 1));
  auto book = NewBook(1, TExcelFileFormat::v2003);
  // Only the names owned by the copied sheet come along, which leaves out Elsewhere. There points
  // to a sheet that was not copied and becomes a #REF!, while Text refers to no sheet and arrives
  // unchanged.
  book->InsertAndCopySheets(1, 2, 1, other.get());
  EXPECT_EQ(NameLines(*book), (std::vector<std::string>{"Here@2 =Sheet2!$A$1 2", "There@2 =#REF!$B$2 0",
                                                        "Text@2 =1+2 0"}));
}

// Formulas refer to these entries by position, so an entry must never be removed or moved, even
// when its sheets are gone. Sheet indexes count from 0 here.
TEST(XlsFileNames, ExternSheetEntriesFollowTheSheetsAndKeepTheirIndexes) {
  TReferences references;
  references.AddSupBook({false, u"other.xlsx", {u"A", u"B"}});
  for (const auto& [first, last] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 2}, {2, 2}, {0, 3}, {3, 3}})
    references.AddLocalSheets(first, last);
  references.AddLocalSheets(TExternSheetEntry::kWorkbookLevel, TExternSheetEntry::kWorkbookLevel);
  references.AddExternalSheets(u"other.xlsx", u"B", u"");
  // Lists the entries by position, so one comparison checks both their values and their order.
  const auto spans = [&] {
    std::vector<std::pair<int32_t, int32_t>> list;
    for (int32_t i = 0; i < references.ExternSheetCount(); ++i)
      list.emplace_back(references.ExternSheet(i).FirstSheet, references.ExternSheet(i).LastSheet);
    return list;
  };
  constexpr int32_t kNone = TExternSheetEntry::kNoSheet, kBook = TExternSheetEntry::kWorkbookLevel;
  // Puts two sheets in at index 1. Indexes from 1 up grow by 2, so {1, 2} becomes {3, 4} and {0,
  // 3} widens to {0, 5}. The workbook-level entry and the one of the other file do not change.
  references.InsertSheets(1, 2);
  EXPECT_EQ(spans(), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 4}, {4, 4}, {0, 5}, {5, 5}, {kBook, kBook}, {1, 1}}));
  // A negative count deletes: sheets 3 and 4 go. Entries that lay wholly within them become
  // kNoSheet, {0, 5} shrinks to {0, 3}, and {5, 5} moves to {3, 3}.
  references.InsertSheets(3, -2);
  EXPECT_EQ(spans(),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {kNone, kNone}, {kNone, kNone}, {0, 3}, {3, 3}, {kBook, kBook}, {1, 1}}));
}

TEST(XlsFileNames, NameDataUseAndCommentsOfNames) {
  auto book = NewBook(1, TExcelFileFormat::v2003);
  book->SetNamedRange(Rectangle(u"Cells", 0, 1, 1, 1, 2, 2));
  const TClientAnchor anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2, 0, 2, 0, 3, 0, 4, 0);
  // The button's macro brings in a name of its own, Run, as the second name. That is why the
  // add-in name below gets index 3.
  book->AddButton(&anchor, TRichString(u"Run"), u"Button 1", u"Run");
  EXPECT_EQ(book->EnsureAddInInternalName(u"MyAddIn"), 3);
  // Asking again in another case finds the existing name and adds none.
  EXPECT_EQ(book->EnsureAddInInternalName(u"myaddin"), 3);
  // Position 0 of the list is name 1. Only Run is in use, through the button's macro.
  EXPECT_EQ(book->GetUsedNamedRanges(), (std::vector<bool>{false, true, false}));

  // Indexes outside 1 to 3 are reported through NotFound and raise no error.
  EXPECT_TRUE(book->GetNamedRangeData(0).NotFound);
  EXPECT_TRUE(book->GetNamedRangeData(4).NotFound);
  const TNamedRangeData cells = book->GetNamedRangeData(1);
  ASSERT_EQ(cells.Tokens.size(), 1u);
  EXPECT_EQ(Utf8(cells.Tokens[0].Text), "Sheet1!$A$1:$B$2");
  EXPECT_TRUE(book->GetNamedRangeData(2).Tokens.empty());
  const TNamedRangeData add_in = book->GetNamedRangeData(3);
  EXPECT_TRUE(add_in.IsAddIn);
  EXPECT_EQ(Utf8(add_in.AddInName), "MyAddIn");
  EXPECT_TRUE(add_in.Tokens.empty());

  // Names of other books and add-in functions live in the references, one record each.
  int32_t rate = 0, again = 0, function = 0;
  // Returns the position of the reference entry and writes the number of the name within that file
  // to the last argument. A name is found by both together, and a repeated request in another case
  // yields the same pair.
  const int32_t book_entry = book->EnsureExternName(u"rates.xlsx", u"Rate", rate);
  EXPECT_EQ(book->EnsureExternName(u"RATES.xlsx", u"rate", again), book_entry);
  EXPECT_EQ(rate, 1);
  EXPECT_EQ(again, 1);
  const int32_t add_in_entry = book->EnsureAddInExternalName(u"EUROCONVERT", function);
  EXPECT_NE(add_in_entry, book_entry);
  const TNamedRangeData external = book->GetNamedRangeData(book_entry, rate);
  EXPECT_EQ(Utf8(external.NameText) + "|" + Utf8(external.FileName), "Rate|rates.xlsx");
  EXPECT_FALSE(external.IsAddIn);
  EXPECT_TRUE(external.Tokens.empty());
  EXPECT_TRUE(book->GetNamedRangeData(add_in_entry, function).IsAddIn);
  EXPECT_TRUE(book->GetNamedRangeData(add_in_entry, 2).NotFound);
  EXPECT_TRUE(book->GetNamedRangeData(99, 1).NotFound);
  // A macro of another book names its names, not this workbook's.
  const TClientAnchor other = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 6, 0, 2, 0, 7, 0, 4, 0);
  const int32_t box = book->AddCheckbox(&other, TRichString(u"x"), TCheckboxState::Unchecked, TCellAddress::Empty(), u"");
  // Plants a macro that points to name 1 of the other book; the drawing counts its objects from 0,
  // hence box - 1. If the entry were overlooked, name 1 would be taken for this workbook's Cells,
  // and the list below would show it as used.
  book->Workbook().Sheets().Get_Item(0)->ObjectDrawing().GetDwg(box - 1)->Obj()->SetObjFormulaMacro(
      TObjTokenList({TObjToken::NameXRef(book_entry, 1)}));
  EXPECT_EQ(book->GetUsedNamedRanges(), (std::vector<bool>{false, true, false}));
  book->DeleteNamedRange(3);
  EXPECT_EQ(Utf8(book->GetObjectMacro(box, u"")), "[1]!Rate");
  // With an entry for a sheet of this workbook, name number 1 means the workbook's own first name,
  // Cells.
  const int32_t local = book->AddSheetRef(1);
  EXPECT_EQ(Utf8(book->GetNamedRangeData(local, 1).Tokens.at(0).Text), "Sheet1!$A$1:$B$2");
  ExpectRaised([&] { book->EnsureExternName(u"rates.xlsx", u"", rate); }, Code(XlsErr::xeInvalidRangeName));

  // A comment follows its name as a NAMECMT record, counted in the size.
  TNameRecord commented = TNameRecord::ForRange(u"Cells", -1, 0, 0, TXlsCellRange::Create(0, 0, 1, 1), 0);
  commented.SetComment(u"Two by two");
  MemOle2 written;
  commented.SaveToStream(written);
  const TBytes bytes = written.GetBytes();
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), commented.TotalSize());
  // The comment record is the last one, so its start is counted back from the end: 4 header bytes,
  // then 12 + 4 + 2 and two bytes for each of the 15 characters of "Cells" and "Two by two". Those
  // last parts add up to 48, the length expected in the header.
  const size_t at = static_cast<size_t>(commented.TotalSize() - (4 + 12 + 4 + 2 + 2 * 15));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 6), (std::vector<uint8_t>{0x94, 0x08, 48, 0, 0x94, 0x08}));
  TMemoryStream saved;
  book->Save(saved, TFileFormats::ffXls);
  EXPECT_GT(saved.GetSize(), 0);
}

TEST(XlsFileNames, FormulasBecomeValuesAndExternalNamesGo) {
  auto book = NewBook(1);
  // Formula texts with their last values, as a loader leaves them.
  const auto plant = [&](int32_t row, const char16_t* text, double value) {
    // Stores the tokens first, which makes the cell a formula, and then gives it a last value. The
    // conversion below takes that value, so no engine is needed. The sheet's cell list counts from
    // 0, hence row - 1.
    book->SetFormulaTokens(1, row, 1, {TFormulaToken{TTokenKind::Other, 0, 0, text}});
    book->Workbook().Sheets().Get_Item(0)->Cells->GetCell(row - 1, 0).Get_AsFormula()->SetCachedValue(
        TSingleFormulaValue::FromNumber(value));
  };
  plant(1, u"=[1]Sheet1!A1", 4);
  // The brackets here belong to a table column and do not name another workbook, so this formula
  // must survive the first conversion.
  plant(2, u"=Table1[Col]+1", 5);
  book->SetCellValue(3, 1, 9.0, -1);
  book->SetNamedRange(Formula(u"Outside", 0, u"='C:\\x\\[Book.xlsx]Data'!$A$1"));
  book->SetNamedRange(Rectangle(u"Inside", 0, 1, 1, 1, 1, 1));
  // The bracketed text stands inside a string literal, so this name must not be taken for an
  // external one.
  book->SetNamedRange(Formula(u"Quoted", 0, u"=\"[a]b!\"&Sheet1!A1"));
  book->SetNamedRange(Formula(u"AddIn", 0, u"=[1]!Rate"));
  int32_t xf = 0;
  const auto kind = [&](int32_t row) { return book->GetCellValue(row, 1, xf).IsFormula() ? "formula" : "value"; };
  // With true as first argument only formulas that refer to another workbook become values: row 1
  // turns into its last value 4 and row 2 stays. With false, below, the rest follows.
  book->ConvertFormulasToValues(true, false);
  EXPECT_EQ(std::string(kind(1)) + kind(2), "valueformula");
  EXPECT_EQ(book->GetCellValue(1, 1, xf).AsNumber(), 4);
  book->ConvertFormulasToValues(false, false);
  EXPECT_EQ(std::string(kind(2)), "value");
  EXPECT_EQ(book->GetCellValue(3, 1, xf).AsNumber(), 9);
  // Names that refer to another file are removed from the list, whether they name a sheet there or
  // another name. Inside and Quoted remain.
  book->ConvertExternalNamesToRefErrors(false);
  EXPECT_EQ(NameLines(*book), (std::vector<std::string>{"Inside@0 =Sheet1!$A$1 1", "Quoted@0 =\"[a]b!\"&Sheet1!A1 0"}));
  ExpectRaised([] { TXlsFile().ConvertFormulasToValues(false, false); }, Code(WbErr::feNoOpenFile));
}

TEST(XlsFileNames, HeaderAndFooterPicturesByPlace) {
  auto book = NewBook(1, TExcelFileFormat::v2003);
  constexpr auto kCentre = THeaderAndFooterPos::HeaderCenter;
  // A place without a picture gives null properties, and reading it gives an unrecognised type and
  // writes nothing to the stream.
  EXPECT_EQ(book->GetHeaderOrFooterImageProperties(THeaderAndFooterKind::Default, kCentre), nullptr);
  TMemoryStream none;
  EXPECT_EQ(book->GetHeaderOrFooterImage(THeaderAndFooterKind::Default, kCentre, none), TXlsImgType::Unrecognised);
  EXPECT_EQ(none.GetSize(), 0);

  THeaderOrFooterImageProperties logo;
  logo.HeaderAnchor = THeaderOrFooterAnchor::Create(96, 48);
  logo.FileName = u"logo";
  const TBytes red = fixture::SolidPng(4, 2, 255, 0, 0), blue = fixture::SolidPng(2, 2, 0, 0, 255);
  book->SetHeaderOrFooterImage(THeaderAndFooterKind::Default, kCentre, logo, TXlsImgType::Png, red);
  book->SetHeaderOrFooterImage(THeaderAndFooterKind::EvenPages, THeaderAndFooterPos::FooterRight, logo,
                               TXlsImgType::Png, blue);
  const IHeaderOrFooterImagePropertiesPtr read =
      book->GetHeaderOrFooterImageProperties(THeaderAndFooterKind::Default, kCentre);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->HeaderAnchor, THeaderOrFooterAnchor::Create(96, 48));
  // The shape name encodes the place: C and H for the centre of the header, and RFEVEN for the
  // right of the footer on even pages.
  EXPECT_EQ(Utf8(read->ShapeName), "CH");
  EXPECT_EQ(Utf8(read->FileName), "logo");
  EXPECT_EQ(Utf8(book->GetHeaderOrFooterImageProperties(THeaderAndFooterKind::EvenPages,
                                                         THeaderAndFooterPos::FooterRight)->ShapeName),
            "RFEVEN");
  // The first page does not fall back on the default picture at the same place.
  EXPECT_EQ(book->GetHeaderOrFooterImageProperties(THeaderAndFooterKind::FirstPage, kCentre), nullptr);
  TMemoryStream picture;
  EXPECT_EQ(book->GetHeaderOrFooterImage(THeaderAndFooterKind::Default, kCentre, picture), TXlsImgType::Png);
  EXPECT_EQ(picture.Data(), std::string(red.begin(), red.end()));

  // A second picture at the place replaces the first and takes the new size.
  logo.HeaderAnchor = THeaderOrFooterAnchor::Create(20, 10);
  book->SetHeaderOrFooterImage(THeaderAndFooterKind::Default, kCentre, logo, TXlsImgType::Png, blue);
  EXPECT_EQ(book->GetHeaderOrFooterImageProperties(THeaderAndFooterKind::Default, kCentre)->HeaderAnchor.Width, 20);
  TMemoryStream replaced;
  book->GetHeaderOrFooterImage(THeaderAndFooterKind::Default, kCentre, replaced);
  EXPECT_EQ(replaced.Data(), std::string(blue.begin(), blue.end()));
  // Two places were filled and one of them twice. A count of 2 shows that the replaced picture did
  // not stay behind.
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->HeaderFooterObjectDrawing().HeaderOrFooterPictures().size(), 2u);
  TMemoryStream saved;
  book->Save(saved, TFileFormats::ffXls);
  EXPECT_GT(saved.GetSize(), 0);

  // Empty bytes remove the picture at this place.
  book->SetHeaderOrFooterImage(THeaderAndFooterKind::Default, kCentre, logo, TXlsImgType::Png, {});
  EXPECT_EQ(book->GetHeaderOrFooterImageProperties(THeaderAndFooterKind::Default, kCentre), nullptr);
  ExpectRaised([] { TXlsFile().GetHeaderOrFooterImageProperties(THeaderAndFooterKind::Default, THeaderAndFooterPos::HeaderLeft); },
               Code(WbErr::feNoOpenFile));
}

// Returns the stream's raw bytes, read from the start whatever the position was. An empty stream
// skips the read and gives an empty string.
std::string Utf16Bytes(TMemoryStream& stream) {
  std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
  stream.SetPosition(0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// Keeps the first byte of each pair, which is the character itself for ASCII in little-endian
// UTF-16. Other characters would be mangled, so it only suits ASCII expectations.
std::string Narrow(const std::string& utf16) {
  std::string text;
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) text += utf16[i];
  return text;
}

TEST(XlsFileNames, CopyAsTextIsTabDelimitedUtf16WithoutMark) {
  auto book = NewBook();
  book->SetCellValue(2, 2, 1.5, -1);
  book->SetCellValue(2, 3, UnicodeString(u"a\tb"), -1);
  book->SetCellValue(3, 3, UnicodeString(u"say \"hi\""), -1);
  TMemoryStream text;
  book->CopyToClipboardFormat(0, TXlsCellRange::Create(2, 2, 3, 3), &text);
  const std::string bytes = Utf16Bytes(text);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_NE(bytes.substr(0, 2), std::string("\xFF\xFE"));
  // Fields with a tab or a quote are put in quotes, and quotes inside are doubled. The empty cell
  // B3 still gets its tab, so the second line starts with one. The last line ends with a line
  // break too.
  EXPECT_EQ(Narrow(bytes), "1.5\t\"a\tb\"\r\n\t\"say \"\"hi\"\"\"\r\n");

  // A null stream must be accepted, and the formats 2 and 7 write nothing and raise nothing.
  book->CopyToClipboardFormat(0, TXlsCellRange::Create(2, 2, 3, 3), nullptr);
  TMemoryStream other;
  book->CopyToClipboardFormat(2, TXlsCellRange::Create(2, 2, 3, 3), &other);
  book->CopyToClipboardFormat(7, TXlsCellRange::Create(2, 2, 3, 3), &other);
  EXPECT_EQ(other.GetSize(), 0);
  ExpectRaised([&] { book->CopyToClipboardFormat(0, TXlsCellRange::Create(0, 1, 1, 1), &other); }, Code(WbErr::feInvalidRow));
  ExpectRaised([&] { book->CopyToClipboardFormat(0, TXlsCellRange::Create(1, 1, 1, 0), &other); }, Code(WbErr::feInvalidColumn));
  ExpectRaised([] {
    TMemoryStream none;
    TXlsFile().CopyToClipboardFormat(0, TXlsCellRange::Create(1, 1, 1, 1), &none);
  }, Code(WbErr::feNoOpenFile));
}

TEST(XlsFileNames, PastedTextLandsAtTheTargetCell) {
  auto book = NewBook();
  // Mixes both kinds of line end and leaves the last line open. Within quotes, tabs and line
  // breaks belong to the cell, so the text fills three rows from B2, and unquoted digits become
  // numbers.
  book->PasteFromTextClipboardFormat(2, 2, u"1\tx\r\n\"a\tb\"\t3\n\"two\r\nlines\"", 0);
  int32_t xf = 0;
  EXPECT_EQ(book->GetCellValue(2, 2, xf).AsNumber(), 1);
  EXPECT_EQ(Utf8(book->GetCellValue(2, 3, xf).ToString()), "x");
  EXPECT_EQ(Utf8(book->GetCellValue(3, 2, xf).ToString()), "a\tb");
  EXPECT_EQ(book->GetCellValue(3, 3, xf).AsNumber(), 3);
  EXPECT_EQ(Utf8(book->GetCellValue(4, 2, xf).ToString()), "two\r\nlines");
  EXPECT_EQ(book->Get_ActiveSheet(), 1);
  EXPECT_EQ(book->Get_RowCount(), 4);

  // Copied text pastes back as the same cells.
  TMemoryStream copied;
  book->CopyToClipboardFormat(0, TXlsCellRange::Create(2, 2, 4, 3), &copied);
  const std::string bytes = Utf16Bytes(copied);
  UnicodeString text;
  // Joins two bytes into one character, low byte first. The cast to uint8_t keeps a negative char
  // from spilling ones into the upper half.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  book->PasteFromTextClipboardFormat(10, 1, text, 0);
  EXPECT_EQ(Utf8(book->GetCellValue(11, 1, xf).ToString()), "a\tb");
  EXPECT_EQ(Utf8(book->GetCellValue(12, 1, xf).ToString()), "two\r\nlines");
}

TEST(XlsFileNames, PastingNothingOrUnreadableDataLeavesTheSheet) {
  auto book = NewBook();
  book->SetCellValue(1, 1, 7.0, -1);
  book->PasteFromTextClipboardFormat(1, 1, u"", 2);
  // Line ends alone count as no data, so no rows appear and A1 keeps its value.
  book->PasteFromTextClipboardFormat(1, 1, u"\r\n\r\n", 2);
  EXPECT_EQ(book->Get_RowCount(), 1);
  ExpectRaised([&] { book->PasteFromTextClipboardFormat(0, 1, u"x", 0); }, Code(WbErr::feInvalidRow));

  TMemoryStream copied;
  book->CopyToClipboardFormat(1, TXlsCellRange::Create(1, 1, 1, 1), &copied);
  // The copy left the position at the end, so the stream is rewound before the paste reads it. The
  // checks after the error show that neither the row count nor A1 was touched.
  copied.SetPosition(0);
  ExpectRaised([&] { book->PasteFromXlsClipboardFormat(2, 2, false, copied, 0); }, Code(XlsErr::xeUnsupportedFileFormat));
  EXPECT_EQ(book->Get_RowCount(), 1);
  int32_t xf = 0;
  EXPECT_EQ(book->GetCellValue(1, 1, xf).AsNumber(), 7);
}

TEST(XlsFileNames, HeaderOrFooterSplitsIntoSections) {
  struct TCase {
    const char16_t* Text;
    const char *Left, *Center, *Right;
  };
  // Text without a mark belongs to the centre, and the marks may come in any order. Marks must be
  // capitals: "&l lower" stays as it is in the centre. An empty section such as the &C before &L
  // gives an empty string.
  for (const TCase& c : {TCase{u"Plain &P", "", "Plain &P", ""},
                         TCase{u"&Lleft&Rright", "left", "", "right"},
                         TCase{u"&Rr&Cc&Ll", "l", "c", "r"},
                         TCase{u"&C&Lx", "x", "", ""},
                         TCase{u"", "", "", ""},
                         TCase{u"&l lower", "", "&l lower", ""}}) {
    // Filled with "?" so that a section the call forgot to write would show up.
    UnicodeString left = u"?", center = u"?", right = u"?";
    TXlsFile::FillPageHeaderOrFooter(c.Text, left, center, right);
    EXPECT_EQ(Utf8(left) + "|" + Utf8(center) + "|" + Utf8(right),
              std::string(c.Left) + "|" + c.Center + "|" + c.Right) << Utf8(c.Text);
  }
}

TEST(XlsFileNames, PageSetupOfTheActiveSheet) {
  auto book = NewBook();
  THeaderAndFooter texts;
  texts.DefaultHeader = u"&CTitle";
  texts.DifferentFirst = true;
  texts.FirstFooter = u"&RFirst";
  book->SetPageHeaderAndFooter(texts);
  EXPECT_EQ(Utf8(book->GetPageHeaderAndFooter().FirstFooter), "&RFirst");
  EXPECT_TRUE(book->GetPageHeaderAndFooter().DifferentFirst);
  // Header and footer belong to the active sheet: the second sheet has none although the first was
  // just given some.
  book->Set_ActiveSheet(2);
  EXPECT_TRUE(book->GetPageHeaderAndFooter().DefaultHeader.empty());
  book->Set_ActiveSheet(1);
  EXPECT_TRUE(book->GetPageHeaderOrFooterAsHtml(u"", u"", THtmlVersion::Html401).empty());
  EXPECT_NE(Utf8(book->GetPageHeaderOrFooterAsHtml(u"Title", u"", THtmlVersion::Html401)).find("Title"), std::string::npos);

  TXlsMargins margins{0.5, 0.75, 0.6, 0.8, 0.2, 0.25};
  book->SetPrintMargins(margins);
  const TXlsMargins read = book->GetPrintMargins();
  EXPECT_EQ(std::vector<double>({read.Left, read.Top, read.Right, read.Bottom, read.Header, read.Footer}),
            std::vector<double>({0.5, 0.75, 0.6, 0.8, 0.2, 0.25}));

  EXPECT_TRUE(book->GetPrinterDriverSettings().empty());
  TBytes settings(20000);
  // Multiplying by 7 runs through all 256 byte values before repeating, so lost or shifted bytes
  // in the long block would be noticed.
  for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i * 7);
  book->SetPrinterDriverSettings(settings);
  EXPECT_EQ(book->GetPrinterDriverSettings(), settings);
  // Empty settings remove the stored ones.
  book->SetPrinterDriverSettings({});
  EXPECT_TRUE(book->GetPrinterDriverSettings().empty());
  ExpectRaised([] { TXlsFile().GetPrintMargins(); }, Code(WbErr::feNoOpenFile));
  ExpectRaised([] { TXlsFile().GetPageHeaderAndFooter(); }, Code(WbErr::feNoOpenFile));
}

}  // namespace
}  // namespace vl::xls::xlsfile_names_test
