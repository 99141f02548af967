// The file-structure records (current user, user edit, persist directory), the document-level records
// and the slide records, by their bytes.
#include <gtest/gtest.h>

#include "PPT.Records.Document.h"
#include "PPT.Records.ExObjects.h"
#include "PPT.Records.Slides.h"
#include "PPT.Records.h"
#include "PptTestSupport.h"

namespace vl::ppt {
namespace {

using test::Bytes;
using test::ErrorOf;
using test::Hex;
using test::LoadAs;
using test::Saved;

// A saved atom is an 8-byte header, 24 fixed bytes and the name twice: as single bytes inside the
// record length, then as UTF-16 behind it. For u"D" the header says 0x19 = 25 body bytes while the
// stream has 8 + 25 + 2 = 35, so code that skips by the record length alone stops before the
// UTF-16 copy.
TEST(FileStructureRecords, CurrentUserStream) {
  TCurrentUserAtom none;
  none.UserName.clear();
  none.OffsetToCurrentEdit = 0x1234;
  EXPECT_EQ(Hex(Saved(none)), Hex(Bytes("00 00 F6 0F 18 00 00 00 14 00 00 00 5F C0 91 E3 34 12 00 00 00 00 "
                                        "F4 03 03 00 00 00 08 00 00 00")));
  TCurrentUserAtom one;
  one.UserName = u"D";
  const std::string stream = Saved(one);
  EXPECT_EQ(Hex(stream), Hex(Bytes("00 00 F6 0F 19 00 00 00 14 00 00 00 5F C0 91 E3 00 00 00 00 01 00 "
                                   "F4 03 03 00 00 00 44 08 00 00 00 44 00")));
  auto loaded = LoadAs<TCurrentUserAtom>(stream);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->UserName, u"D");
  EXPECT_EQ(loaded->DocumentType, TDocumentType::dtPowerPoint);
  EXPECT_TRUE(loaded->IsPowerPoint);
  // Other programs leave out the UTF-16 copy.
  auto without_copy = LoadAs<TCurrentUserAtom>(stream.substr(0, stream.size() - 2));
  EXPECT_EQ(without_copy->UserName, u"D");
  EXPECT_TRUE(without_copy->IsPowerPoint);
  // Without a name the body is just the 24 fixed bytes; the loader refuses that size and names it
  // in the message.
  std::string small = Saved(none);
  EXPECT_EQ(ErrorOf([&] { LoadAs<TCurrentUserAtom>(small); }), "Current User Atom too small (24 Bytes)");
  // A name length above 512 counts as none.
  std::string long_name = stream;
  // The name length sits at byte 20, behind the header and three 4-byte fields. Low byte 0x01 and
  // high byte 0x04 make 0x0401 = 1025.
  long_name[20] = 0x01;
  long_name[21] = 0x04;
  EXPECT_NE(LoadAs<TCurrentUserAtom>(long_name)->UserName, u"D");
}

// Only two fields are set here, so the expected bytes also pin the constructor values of the
// others, such as the 256 (00 01 00 00) right behind the header.
TEST(FileStructureRecords, UserEditAtom) {
  TUserEditAtom edit;
  edit.PersistPointersOffset = 0x20;
  edit.MaxPersistWritten = 3;
  const std::string bytes = Saved(edit);
  EXPECT_EQ(Hex(bytes), Hex(Bytes("00 00 F5 0F 1C 00 00 00 00 01 00 00 9C 0A 00 03 00 00 00 00 20 00 00 00 "
                                  "01 00 00 00 03 00 00 00 01 00 44 00")));
  for (const auto& [byte, view] : {std::pair{2, TLastViewType::lvtOutlineView}, std::pair{9, TLastViewType::lvtNone}}) {
    std::string changed = bytes;
    // The view field starts at byte 32: 8 header bytes plus 24 of the body. A value of 9 loads as
    // lvtNone and raises no error.
    changed[32] = static_cast<char>(byte);
    EXPECT_EQ(LoadAs<TUserEditAtom>(changed)->LastViewType, view);
  }
}

TEST(FileStructureRecords, PersistDirectory) {
  TPowerPointRecords records;
  EXPECT_EQ(Saved(records), "");  // an empty directory writes nothing

  // Each TPersistEntries is a run of consecutive IDs. It is written as one 32-bit word, first ID
  // in the low 20 bits and count above, then one 4-byte offset per entry. IDs 1 and 2 give 2 << 20
  // | 1 = 0x00200001, bytes 01 00 20 00; the lone ID 3 gives 0x00100003.
  TPersistPtrIncrementalBlock& block = records.GetPersistBlock();
  TPersistEntries* first = block.Add();
  for (int32_t id : {1, 2}) {
    TPersistEntry* entry = first->Add();
    entry->RefID = id;
    entry->Offset = id * 0x10;
  }
  TPersistEntry* third = block.Add()->Add();
  third->RefID = 3;
  third->Offset = 0x30;
  // The first run takes 4 + 2 × 4 = 12 bytes and the second 4 + 4 = 8; the 8-byte header is not
  // counted.
  EXPECT_EQ(block.GetRecordSize(), 20u);
  EXPECT_EQ(block.MaxPersistWritten(), 3u);
  EXPECT_EQ(Hex(Saved(block)), Hex(Bytes("00 00 72 17 14 00 00 00 01 00 20 00 10 00 00 00 20 00 00 00 "
                                         "03 00 10 00 30 00 00 00")));

  // The file holds no ID per entry. The loader counts up from the first ID of the run, so the
  // second entry gets 1 + 1 = 2.
  auto loaded = LoadAs<TPersistPtrIncrementalBlock>(Bytes("00 00 72 17 0C 00 00 00 01 00 20 00 10 00 00 00 20 00 00 00"));
  ASSERT_EQ(loaded->GetCount(), 1);
  ASSERT_EQ(loaded->GetEntries(0)->GetCount(), 2);
  EXPECT_EQ(loaded->GetEntries(0)->GetEntry(1)->RefID, 2);
  EXPECT_EQ(loaded->GetEntries(0)->GetEntry(1)->Offset, 0x20);
}

// The test sets no offsets; they are filled in while saving. The records go to the stream first,
// because the directory can only point at them once they have a place there.
TEST(FileStructureRecords, RecordsFollowTheirPersistDirectory) {
  TPowerPointRecords records;
  auto document = std::make_unique<TDocumentContainer>();
  document->AddNew<TDocumentAtom>();
  document->AddNew<TEndDocumentAtom>();
  TPersistEntry* entry = records.GetPersistBlock().Add()->Add();
  entry->RefID = 1;
  // The entry refers to the document without owning it. The pointer has to be taken before the
  // move below, which leaves the unique_ptr empty.
  entry->Item = document.get();
  TDocumentContainer* raw = document.get();
  records.Add(std::move(document));
  records.AddSlideContainer(std::make_unique<TSlideContainer>(), 2);
  EXPECT_EQ(records.GetDocumentContainer(), raw);
  EXPECT_EQ(records.GetItem(records.Count() - 1)->RecordType, rtSlideContainer);

  TMemoryStream stream;
  records.SaveToStream(stream);
  const int64_t directory = stream.GetPosition();
  records.GetPersistBlock().SaveToStream(stream);
  // The slide starts behind the whole document: 8 bytes of container header, 48 of document atom
  // (8 + 40) and 8 of end atom, which has no body, so at 64.
  EXPECT_EQ(records.GetPersistBlock().GetEntries(1)->GetEntry(0)->Offset, 8 + 48 + 8);

  TPowerPointRecords reloaded;
  stream.SetPosition(directory);
  reloaded.LoadFromPersistBlock(stream);
  ASSERT_EQ(reloaded.Count(), 2);
  EXPECT_TRUE(reloaded.GetDocumentContainer());
  TMemoryStream again;
  reloaded.SaveToStream(again);
  // Saving the collection writes the records but not the directory, so the second save is compared
  // with the bytes before it only.
  EXPECT_EQ(Hex(again.Data()), Hex(stream.Data().substr(0, static_cast<size_t>(directory))));

  // An offset that leaves no room for a header.
  std::string damaged = stream.Data();
  // Eight header bytes and the four of first ID and count precede the first offset, so this
  // changes the document's offset from 0 to 0xF0.
  damaged[static_cast<size_t>(directory) + 12] = static_cast<char>(0xF0);
  TMemoryStream bad(damaged);
  bad.SetPosition(directory);
  EXPECT_NE(ErrorOf([&] { reloaded.LoadFromPersistBlock(bad); }), "<no error>");
}

TEST(FieldAtoms, AShortBodyKeepsTheConstructorValuesAndIsPadded) {
  // A slide persist atom of 3 bytes and a slide atom of 21: decoded from 20 and 22 bytes on.
  auto persist = LoadAs<TSlidePersistAtom>(Bytes("00 00 F3 03 03 00 00 00 07 00 00"));
  EXPECT_EQ(persist->ReferenceID, 0u);
  // The three body bytes 07 00 00 are not decoded even in part: the reference stays 0, and the
  // slide ID keeps its 255, which is saved again in a full body of 0x14 = 20 bytes.
  EXPECT_EQ(persist->SlideID, 255);
  EXPECT_EQ(Hex(Saved(*persist)), Hex(Bytes("00 00 F3 03 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                            "FF 00 00 00 00 00 00 00")));
  auto slide = LoadAs<TSlideAtom>(Bytes("02 00 EF 03 15 00 00 00") + std::string(21, '\x01'));
  EXPECT_EQ(slide->GetSSlideLayoutAtom().GeometricLayout, 16);
  // A longer body keeps its extra bytes.
  auto kinsoku = LoadAs<TSrKinsokuAtom>(Bytes("00 00 D2 0F 06 00 00 00 02 00 00 00 AB CD"));
  EXPECT_EQ(kinsoku->Level, 2);
  EXPECT_EQ(Hex(Saved(*kinsoku)), Hex(Bytes("00 00 D2 0F 06 00 00 00 02 00 00 00 AB CD")));
}

// A document container as the built-in empty presentation has it, shortened.
std::unique_ptr<TDocumentContainer> EmptyDocument() {
  // The order matters to the tests below, which check positions: the master list is item 2 and the
  // end atom item 4, and lists created later have to land in front of the end atom.
  auto document = std::make_unique<TDocumentContainer>();
  document->AddNew<TDocumentAtom>();
  document->AddNew<TPPtEnvironment>();
  document->AddNew<TSlideListWithText>()->SetSlideListType(TSlideListType::sltMasterSlide);
  document->AddNew<TPPTList>();
  document->AddNew<TEndDocumentAtom>();
  return document;
}

TEST(DocumentRecords, SlideListsAndNextIds) {
  auto document = EmptyDocument();
  int32_t ref = 0, slide = 0;
  document->GetNextIDs(ref, slide);
  // With no slides yet the next reference is 2 and the next slide ID 256, the lowest values handed
  // out here.
  EXPECT_EQ(ref, 2);
  EXPECT_EQ(slide, 256);

  // The master's ID has its top bit set and is negative as int32_t. It uses up reference 2, so the
  // next is 3, but leaves the next slide ID at 256.
  document->GetSlideListWithTextMaster()->AddSlidePersists(2, static_cast<int32_t>(0x80000000u));
  // The getter creates the list when the document has none. It goes to index 4 and pushes the end
  // atom to 5.
  TSlideListWithText* slides = document->GetSlideListWithText();
  EXPECT_EQ(document->IndexOf(slides), 4);
  EXPECT_EQ(document->GetItem(5)->RecordType, rtEndDocumentAtom);
  EXPECT_EQ(slides->Info, 0x000F);
  document->GetNextIDs(ref, slide);
  EXPECT_EQ(ref, 3);
  EXPECT_EQ(slide, 256);
  // Reference 0 means no record, so nothing is added.
  slides->AddSlidePersists(0, 256);
  EXPECT_EQ(slides->Count(), 0);
  slides->AddSlidePersists(ref, slide);
  EXPECT_EQ(slides->LastRefID(), 3);
  EXPECT_EQ(Hex(Saved(*slides->GetItem(0))), Hex(Bytes("00 00 F3 03 14 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00 "
                                                      "00 01 00 00 00 00 00 00")));
  // The list type lives in the upper twelve bits of Info, above the version nibble 0xF: notes are
  // type 2, so 2 << 4 | 0xF = 0x002F.
  slides->SetSlideListType(TSlideListType::sltNotesSlide);
  EXPECT_EQ(slides->Info, 0x002F);
  EXPECT_EQ(slides->GetSlideListType(), TSlideListType::sltNotesSlide);

  EXPECT_EQ(document->IndexOf(document->GetExternalObjects()), 5);
  document->SetCopyright(u"(c) Korvald");
  document->SetCopyright(u"ignored");
  EXPECT_EQ(document->GetCopyright(), u"(c) Korvald");
  EXPECT_EQ(document->GetKeywords(), u"");

  // A document container holding only an end atom: its length of 8 is just that atom's header.
  TMemoryStream no_atom(Bytes("0F 00 E8 03 08 00 00 00 00 00 EA 03 00 00 00 00"));
  EXPECT_EQ(ErrorOf([&] { LoadRecord(no_atom); }), "No document atom found");
}

TEST(DocumentRecords, FontEntityAndColourScheme) {
  TFontEntityAtom font;
  // The name field has room for 32 UTF-16 units, 64 bytes. A longer name is cut, and the loader
  // has to stop at the field's end because a full field has no terminator. The record is 8 + 64 +
  // 4 = 76 bytes.
  font.FontName = UnicodeString(40, u'x');
  const std::string bytes = Saved(font);
  ASSERT_EQ(bytes.size(), 76u);
  std::string name;
  // The explicit length of 2 keeps the NUL, which would otherwise end the literal.
  for (int i = 0; i < 32; ++i) name += std::string("x\0", 2);
  EXPECT_EQ(bytes.substr(8, 64), name);  // the first 32 characters, no terminator
  EXPECT_EQ(Hex(bytes.substr(72)), "00 00 04 00");
  EXPECT_EQ(LoadAs<TFontEntityAtom>(bytes)->FontName.size(), 32u);

  TColorSchemeAtom scheme;
  EXPECT_EQ(Hex(Saved(scheme)), Hex(Bytes("10 00 F0 07 20 00 00 00 FF FF FF 00 00 00 00 00 80 80 80 00 00 00 00 00 "
                                          "00 CC 99 00 33 33 CC 00 CC CC FF 00 B2 B2 B2 00")));
  EXPECT_EQ(StringToUTF8(scheme.AsString()).substr(0, 26), "BackgroundColor: clWhite\r\n");
}

TEST(SlideRecords, ANewSlideContainer) {
  TSlideContainer slide;
  const std::string bytes = Saved(slide);
  EXPECT_EQ(Hex(bytes.substr(0, 4)), "0F 00 EE 03");
  EXPECT_EQ(Hex(bytes.substr(8, 32)), Hex(Bytes("02 00 EF 03 18 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 "
                                                "00 00 00 80 00 00 00 00 07 00 00 00")));
  // The colour scheme comes last in the container: 8 header bytes and eight 4-byte colours make
  // the 40 bytes counted back from the end.
  EXPECT_EQ(Hex(bytes.substr(bytes.size() - 40, 8)), "10 00 F0 07 20 00 00 00");
  slide.GetSlideAtom()->FollowMasterBackground = false;
  // The flags are at byte 28 of the atom: 8 header bytes, 12 of layout and two 4-byte IDs. The
  // background flag is bit 2, so 7 - 4 = 3.
  EXPECT_EQ(Hex(Saved(*slide.GetSlideAtom()).substr(28, 2)), "03 00");
  EXPECT_EQ(StringToUTF8(slide.GetSlideAtom()->GetSSlideLayoutAtom().AsString()),
            "GeometricLayout: Blank slide; PlaceholderID: 0000000000000000");

  // The drawing: drawing atom, the patriarch 2049 and the background shape 2050 with its six properties.
  TCustomRecordContainer* drawing = slide.GetDrawing()->GetDrawingContainer();
  ASSERT_EQ(drawing->Count(), 3);
  auto* atom = dynamic_cast<TEscherDrawingRecord*>(drawing->GetItem(0));
  EXPECT_EQ(atom->Info, 0x0010);
  EXPECT_EQ(atom->NumberOfShapes, 1);
  EXPECT_EQ(atom->LastShapeID, 2048);
  auto* group = dynamic_cast<TCustomRecordContainer*>(drawing->GetItem(1));
  auto* patriarch = dynamic_cast<TEscherShapesContainer*>(group->GetItem(0));
  EXPECT_EQ(patriarch->GetShapesAtom()->ShapeID, 2049);
  EXPECT_EQ(Hex(Saved(*patriarch->GetShapesAtom())), "02 00 0A F0 08 00 00 00 01 08 00 00 05 00 00 00");
  auto* background = dynamic_cast<TEscherShapesContainer*>(drawing->GetItem(2));
  EXPECT_EQ(background->GetShapesAtom()->ShapeID, 2050);
  EXPECT_EQ(background->GetShapesAtom()->Info, 0x0012);
  TEscherOPT* opt = background->GetOPT();
  ASSERT_EQ(opt->Count(), 6);
  const uint16_t numbers[] = {403, 404, 447, 511, 772, 831};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(opt->GetItem(i)->PropID, numbers[i]);
  // The upper twelve bits of the first word count the properties: 0x0063 is 6 entries and version
  // 3. The length 0x24 = 36 is 6 bytes for each.
  EXPECT_EQ(Hex(Saved(*opt).substr(0, 8)), "63 00 0B F0 24 00 00 00");

  auto reloaded = LoadAs<TSlideContainer>(bytes);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(Hex(Saved(*reloaded)), Hex(bytes));
  // The drawing's only child has another record type, and loading fails at once, not at the first
  // use of the drawing.
  EXPECT_EQ(ErrorOf([] { LoadAs<TPPDrawing>(Bytes("0F 00 0C 04 08 00 00 00 00 00 01 10 00 00 00 00")); }),
            "EscherDggContainer not found");
}

TEST(SlideRecords, NotesAndMasterLayout) {
  TNotesAtom notes;
  notes.SlideID = 256;
  // The three flags take bits 0 to 2 and add up to 7, written behind the 4-byte slide ID 256.
  notes.FollowMasterObjects = notes.FollowMasterScheme = notes.FollowMasterBackground = true;
  EXPECT_EQ(Hex(Saved(notes).substr(8)), "00 01 00 00 07 00");
  // The eight placeholder bytes follow the 4-byte layout number, so PlaceholderID[3] is the fourth
  // of 01 02 07 09.
  const std::string master = Bytes("02 00 EF 03 18 00 00 00 01 00 00 00 01 02 07 09 08 00 00 00 "
                                   "00 00 00 80 00 00 00 00 07 00 00 00");
  auto atom = LoadAs<TSlideAtom>(master);
  EXPECT_EQ(atom->GetSSlideLayoutAtom().PlaceholderID[3], 9);
  EXPECT_EQ(Hex(Saved(*atom)), Hex(master));
}

}  // namespace
}  // namespace vl::ppt
