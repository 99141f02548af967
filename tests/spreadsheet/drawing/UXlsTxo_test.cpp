// The TXO record: text and runs in their CONTINUE records, long texts in several pieces, and lengths
// that promise more than the records hold.
#include <gtest/gtest.h>

#include "UXlsTxo.h"
#include "spreadsheet/XlsTestSupport.h"
#include "spreadsheet/drawing/EscherTreeFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// The saved bytes are checked against TotalSize each time, so each test using this helper also
// tests the size computation.
TBytes Saved(const TTXO& txo) {
  TMemoryDataStream stream;
  TSaveData save;
  txo.SaveToStream(stream, save);
  EXPECT_EQ(int64_t(stream.Bytes().size()), txo.TotalSize());
  return stream.Bytes();
}

// Only the first record and those continuing it are read, so the stream must begin with the TXO.
std::unique_ptr<TTXO> Reloaded(const TBytes& stream) {
  TRecordStreamLoader loader(stream);
  int32_t id = 0;
  TBytes data;
  loader.NextRecord(id, data);
  EXPECT_EQ(id, TxoRecordId);
  return TTXO::Load(*ReadWithContinues(loader, id, std::move(data)));
}

TEST(Txo, TextAndRunsRoundTrip) {
  TTXO txo;
  txo.Text = u"Hello world";
  txo.Runs = {{0, 5}, {6, 7}};
  txo.HAlign = 2, txo.VAlign = 3, txo.Rotation = 1, txo.Locked = false;
  const TBytes stream = Saved(txo);
  EXPECT_EQ(BitOps::GetWord(stream, 2), 18);  // the fixed part
  // The alignments share one word: horizontal from bit 1, vertical from bit 4. Here 2 and 3 give 4
  // + 48 = 52.
  EXPECT_EQ(BitOps::GetWord(stream, 4), 2 << 1 | 3 << 4);
  std::unique_ptr<TTXO> back = Reloaded(stream);
  EXPECT_EQ(back->Text, txo.Text);
  EXPECT_EQ(back->Runs, txo.Runs);
  EXPECT_EQ(back->HAlign, 2);
  EXPECT_EQ(back->VAlign, 3);
  EXPECT_EQ(back->Rotation, 1);
  EXPECT_FALSE(back->Locked);
  EXPECT_EQ(Saved(*back), stream);
}

TEST(Txo, LinkedCellsRoundTripAndDamagedOnesReadAsNone) {
  TTXO txo;
  txo.Text = u"Linked";
  EXPECT_FALSE(txo.LinkedCell());
  txo.SetLinkedCell(TObjFormula(TObjTokenList({TObjToken::CellRef3d(0, 3, 2, true, true)})));
  std::unique_ptr<TTXO> back = Reloaded(Saved(txo));
  ASSERT_TRUE(back->LinkedCell());
  ASSERT_EQ(back->LinkedCell()->Tokens.Tokens().size(), 1u);
  EXPECT_EQ(back->LinkedCell()->Tokens.Tokens()[0].Kind, TObjTokenKind::Ref3d);
  // The length word says 32, but one byte follows. Such a formula counts as no link instead of
  // raising.
  back->LinkedCellFormula = {0x20, 0x00, 0x03};  // promises 32 bytes
  EXPECT_FALSE(back->LinkedCell());
}

TEST(Txo, LongTextsAndEmptyTexts) {
  TTXO txo;
  txo.Text = UnicodeString(5000, u'\u00E9');
  const TBytes stream = Saved(txo);
  std::unique_ptr<TTXO> back = Reloaded(stream);
  EXPECT_EQ(back->Text, txo.Text);
  EXPECT_EQ(back->Runs, (std::vector<TTxoRun>{{0, 0}}));  // a first run is always written

  TTXO empty;
  // An empty text writes just the 4 header bytes and the 18 fixed ones, with no CONTINUE record
  // for text or runs.
  EXPECT_EQ(Saved(empty).size(), 22u);
  EXPECT_TRUE(Reloaded(Saved(empty))->Text.empty());
}

TEST(Txo, LengthsBeyondTheContinueDataAreInvalid) {
  TTXO txo;
  txo.Text = u"abc";
  TBytes stream = Saved(txo);
  TBytes long_text = stream;
  // Offset 4 skips the record header; the text length is at 10 of the fixed part and the length of
  // the runs at 12. Each case damages its own copy, so one field is wrong at a time.
  BitOps::SetWord(long_text, 4 + 10, 40);  // more characters than the piece holds
  ExpectRaised([&] { Reloaded(long_text); }, 4);
  TBytes many_runs = stream;
  BitOps::SetWord(many_runs, 4 + 12, 800);
  ExpectRaised([&] { Reloaded(many_runs); }, 4);
  // This record has 4 bytes of data where the fixed part needs 18.
  ExpectRaised([&] { Reloaded(TBytes{0xB6, 0x01, 4, 0, 0, 0, 0, 0}); }, 4);
}

}  // namespace
