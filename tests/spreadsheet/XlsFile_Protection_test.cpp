// Protection with its password hash, protected ranges, the selection, scrolling, frozen panes and splits.
#include <gtest/gtest.h>

#include "WorkbookGlobalsSection.h"
#include "XlsFile.h"
#include "XlsFileFixture.h"
#include "XlsTestSupport.h"

namespace vl::xls::xlsfile_protection_test {
namespace {

using fixture::ExpectRaised;
using fixture::NewBook;
using fixture::RaisedBy;

int32_t Code(WbErr error) { return static_cast<int32_t>(error); }

// The empty password hashes to 0. The value 0xCC1A for "abc" returns in the tests below, where it
// shows that the hash of the password was stored.
TEST(XlsFileProtection, PasswordHashMatchesThePublishedVerifier) {
  // Values from an independent reader's implementation of the same hash.
  const std::pair<const char16_t*, uint16_t> cases[] = {{u"abc", 0xCC1A},     {u"password", 0x83AF},
                                                        {u"x", 0xCEBA},       {u"\u00C4\u00D6\u00FC", 0xCB78},
                                                        {u"123456789012345", 0x9EB1}, {u"", 0}};
  for (const auto& [password, hash] : cases) EXPECT_EQ(Biff8PasswordHash(password), hash) << StringToUTF8(password);
}

TEST(XlsFileProtection, SheetProtectionStoresOnlyTheHash) {
  auto book = NewBook();
  EXPECT_FALSE(book->Get_HasSheetPassword());
  TSheetProtectionOptions options;
  // Flags is indexed by the enumerators. Two are switched on, so that the comparison further down
  // covers more than one position.
  options.Flags[TSheetProtectionOptions::Contents] = true;
  options.Flags[TSheetProtectionOptions::InsertRows] = true;
  book->SetSheetProtection(u"abc", options);
  const TSheet& sheet = *book->Workbook().Sheets().Get_Item(0);
  // The hash is the first word of the sheet's password record.
  EXPECT_EQ(sheet.Protection->Password->GetWord(0), 0xCC1A);
  EXPECT_TRUE(book->Get_HasSheetPassword());
  EXPECT_TRUE(book->Get_SheetProtectionOptions() == options);
  // An empty password takes the password away, although the call still passes the same protection
  // options.
  book->SetSheetProtection(u"", options);
  EXPECT_FALSE(book->Get_HasSheetPassword());
}

TEST(XlsFileProtection, ModifyPasswordAddsAndRemovesBothRecords) {
  auto book = NewBook();
  // This refers to the live globals and is not a copy, so the checks after each call see the
  // records as they are then.
  const TFileEncryption& encryption = book->Workbook().Globals().FileEncryption;
  book->SetModifyPassword(UnicodeString(u"abc"), true, u"me");
  EXPECT_TRUE(book->Get_HasModifyPassword());
  EXPECT_TRUE(book->Get_RecommendReadOnly());
  // The FileSharing record holds the read-only recommendation in its first word and the password
  // hash in the word at byte 2.
  EXPECT_EQ(RecordWordOrZero(encryption.FileSharing.get()), 1);
  EXPECT_EQ(static_cast<const TxBaseRecord&>(*encryption.FileSharing).GetWord(2), 0xCC1A);
  // With neither a password nor a recommendation there is nothing left to keep, so both records
  // have to go and not stay behind with zeros.
  book->SetModifyPassword(std::nullopt, false, u"");
  EXPECT_FALSE(encryption.WriteProt);
  EXPECT_FALSE(encryption.FileSharing);
  EXPECT_FALSE(book->Get_HasModifyPassword());
  // The recommendation can stand without a password. Get_HasModifyPassword must therefore look at
  // more than whether a record exists for the recommendation.
  book->Set_RecommendReadOnly(true);
  EXPECT_TRUE(book->Get_RecommendReadOnly());
  EXPECT_FALSE(book->Get_HasModifyPassword());
}

TEST(XlsFileProtection, WorkbookPasswordsCountOnlyWithProtectionOn) {
  auto book = NewBook();
  // With no protection option on, the password does not count. One option is enough to change
  // that, as the next call shows by setting the second alone.
  book->SetWorkbookProtection(u"abc", {});
  EXPECT_FALSE(book->Get_HasWorkbookPassword());
  book->SetWorkbookProtection(u"abc", {false, true});
  EXPECT_TRUE(book->Get_HasWorkbookPassword());
  // The extra parentheses are needed because the preprocessor would split the macro argument at
  // the comma inside the braces.
  EXPECT_TRUE((book->Get_WorkbookProtectionOptions() == TWorkbookProtectionOptions{false, true}));
  book->SetSharedWorkbookProtection(u"abc", {false});
  EXPECT_FALSE(book->Get_HasSharedWorkbookPassword());
  book->SetSharedWorkbookProtection(u"abc", {true});
  EXPECT_TRUE(book->Get_HasSharedWorkbookPassword());
  EXPECT_EQ(RecordWordOrZero(book->Workbook().Globals().Protection.Prot4RevPass.get()), 0xCC1A);
}

TEST(XlsFileProtection, ProtectedRangesAreCopiesStoredZeroBased) {
  auto book = NewBook();
  // An empty list has an error of its own. Index 2 in a list of one, further down, raises
  // feParamOutOfRange instead.
  ExpectRaised([&] { book->GetProtectedRange(1); }, Code(WbErr::feParamEmptyList), {"Index"});
  TProtectedRange range;
  range.Name = u"Inputs";
  // The order is top, left, bottom, right, so this is B2:C4 and is stored as 1, 1, 3, 2.
  range.Ranges = {TXlsCellRange::Create(2, 2, 4, 3)};
  range.SetPassword(u"abc");
  book->AddProtectedRange(range);
  range.Ranges[0].Top = 7;  // the caller's copy is not the stored one
  // Two reads must agree. If the shift back to one-based cells were made on the stored range, the
  // second read would be off by one.
  const TProtectedRange first = book->GetProtectedRange(1), second = book->GetProtectedRange(1);
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first.Ranges[0] == TXlsCellRange::Create(2, 2, 4, 3));
  EXPECT_TRUE(book->Workbook().Sheets().Get_Item(0)->Protection->ProtectedRanges[0].Ranges[0] ==
              TXlsCellRange::Create(1, 1, 3, 2));
  EXPECT_EQ(first.PasswordHash, 0xCC1A);
  ExpectRaised([&] { book->DeleteProtectedRange(2); }, Code(WbErr::feParamOutOfRange), {"Index"});
  // The changed range goes in second, and its top row of 7 tells it from the first. After range 1
  // is deleted the second moves up to index 1.
  book->AddProtectedRange(range);
  book->DeleteProtectedRange(1);
  EXPECT_EQ(book->GetProtectedRange(1).Ranges[0].Top, 7);
  book->ClearProtectedRanges();
  EXPECT_EQ(book->GetProtectedRangeCount(), 0);
}

TEST(XlsFileProtection, SelectCellsChecksInOrderAndDefaultsToA1) {
  auto book = NewBook();
  EXPECT_TRUE(book->GetSelectedCells() == std::vector{TXlsCellRange::Create(1, 1, 1, 1)});
  book->SelectCells({TXlsCellRange::Create(3, 2, 5, 4), TXlsCellRange::Create(7, 1, 7, 1)});
  EXPECT_TRUE(book->GetSelectedCells() ==
              (std::vector{TXlsCellRange::Create(3, 2, 5, 4), TXlsCellRange::Create(7, 1, 7, 1)}));
  // An empty list is allowed and resets the selection to A1.
  book->SelectCells({});
  EXPECT_TRUE(book->GetSelectedCells() == std::vector{TXlsCellRange::Create(1, 1, 1, 1)});
  struct TCase {
    TXlsCellRange Range;
    WbErr Error;
  };
  // The top-left corner is checked before the bottom-right one, and in each the row before the
  // column. In 1, 0, 0, 1 both the left column and the bottom row are wrong, and the column is
  // reported. The bad range follows a valid one in the list, so the check must cover the whole
  // list before anything is stored.
  for (const TCase& c : {TCase{TXlsCellRange::Null(), WbErr::feInvalidRange},
                         TCase{TXlsCellRange::Create(0, 0, 1, 1), WbErr::feInvalidRow},
                         TCase{TXlsCellRange::Create(1, 0, 0, 1), WbErr::feInvalidColumn},
                         TCase{TXlsCellRange::Create(1, 1, 0, 0), WbErr::feInvalidRow},
                         TCase{TXlsCellRange::Create(1, 1, 1, 0), WbErr::feInvalidColumn}})
    ExpectRaised([&] { book->SelectCells({TXlsCellRange::Create(2, 2, 2, 2), c.Range}); }, Code(c.Error));
  // A failed selection leaves the one before.
  EXPECT_TRUE(book->GetSelectedCells() == std::vector{TXlsCellRange::Create(1, 1, 1, 1)});
}

TEST(XlsFileProtection, FrozenPanesScrollAndSplit) {
  auto book = NewBook();
  // The address is the first cell that still scrolls: 3, 2 freezes rows 1 and 2 and column 1. This
  // is why a window without frozen panes reads as 1, 1.
  book->FreezePanes(TCellAddress::Create(3, 2));
  EXPECT_EQ(book->GetFrozenPanes().Row(), 3);
  EXPECT_EQ(book->GetFrozenPanes().Col(), 2);
  book->SelectCells({TXlsCellRange::Create(5, 3, 5, 3)});
  // Cell C5 lies below the frozen rows and to the right of the frozen column, and pane 0 is the
  // one at the bottom right.
  EXPECT_EQ(book->Workbook().Sheets().Get_Item(0)->GetActivePaneForSelection(), 0);
  EXPECT_TRUE(book->GetSelectedCells() == std::vector{TXlsCellRange::Create(5, 3, 5, 3)});
  book->ScrollWindow(0, 10, 4);
  EXPECT_EQ(book->GetWindowScroll(0).Row(), 10);
  EXPECT_EQ(book->GetWindowScroll(0).Col(), 4);
  ExpectRaised([&] { book->ScrollWindow(0, 0, 1); }, Code(WbErr::feInvalidRow));
  book->FreezePanes(TCellAddress());
  EXPECT_EQ(book->GetFrozenPanes().Row(), 1);
  EXPECT_EQ(book->GetFrozenPanes().Col(), 1);
  // A split is kept apart from frozen panes. It reads back its own position while GetFrozenPanes
  // still says that nothing is frozen.
  book->SplitWindow(1200, 600);
  EXPECT_EQ(book->GetSplitWindow().Row, 1200);
  EXPECT_EQ(book->GetSplitWindow().Col, 600);
  EXPECT_EQ(book->GetFrozenPanes().Row(), 1);
}

TEST(XlsFileProtection, EveryOperationNeedsAnOpenFile) {
  TXlsFile book;
  // The list mixes calls that change and calls that only read. SelectCells with an empty list is
  // valid on an open file, so its error here comes from the missing workbook.
  for (const std::function<void()>& call : std::vector<std::function<void()>>{
           [&] { book.SetSheetProtection(u"abc", {}); }, [&] { book.SetModifyPassword(std::nullopt, false, u""); },
           [&] { book.SetWorkbookProtection(u"a", {}); }, [&] { book.GetProtectedRangeCount(); },
           [&] { book.SelectCells({}); }, [&] { book.GetFrozenPanes(); }, [&] { book.SplitWindow(1, 1); }})
    ExpectRaised(call, Code(WbErr::feNoOpenFile));
}

}  // namespace
}  // namespace vl::xls::xlsfile_protection_test
