// The presentation model and the ".ppt" filer: the built-in empty presentation, slides and their ids,
// page setup, fonts, the streams of the file and its persist directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "ElCompoundFile.h"
#include "Font.Platform.h"
#include "PPT.EmptyPresentation.h"
#include "PPT.Filer.h"
#include "PPT.Presentation.h"
#include "PPT.Records.Text.h"
#include "PPT.Shapes.TextBox.h"
#include "TestSupport.h"
#include "office/OfficeBytes.h"

namespace vl::ppt {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Hex;

// Reads one stream of the root entry from its first byte to its end and closes it before
// returning, so the storage can be asked for another. The name must exist, because the result of
// GetStream is used directly.
std::string StreamOf(TElCompoundFileStorage& storage, const UnicodeString& name) {
  TElCompoundFileVirtualStream* stream = storage.GetRootEntry()->GetStream(name)->GetVirtualStream();
  stream->SetPosition(0);
  std::string data = stream->ReadAll();
  stream->Close(false);
  return data;
}

// Walks the root's children by first child and next sibling. It doesn't descend into them, so the
// number of names is the number of entries directly under the root.
std::vector<UnicodeString> StreamNames(const fs::path& file) {
  TElCompoundFileStorage storage;
  storage.Open(UTF8ToString(file.string()), true);
  std::vector<UnicodeString> names;
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  for (TElCompoundFileCustomEntry* e = root->GetFirstChild(); e; e = root->GetNextEntry(e)) names.push_back(e->GetName());
  return names;
}

TEST(Presentation, TheEmptyPresentationLoads) {
  TOfficePresentation presentation;
  presentation.NewPresentation();
  TPersistPtrIncrementalBlock& block = presentation.Records().GetPersistBlock();
  // The loaded presentation has one block with one group holding ids 1 and 2. The slide tests
  // build on this: the first added slide gets id 3.
  ASSERT_EQ(block.GetCount(), 1);
  ASSERT_EQ(block.GetEntries(0)->GetCount(), 2);
  EXPECT_EQ(block.GetEntries(0)->GetEntry(0)->RefID, 1);
  EXPECT_EQ(block.GetEntries(0)->GetEntry(1)->RefID, 2);
  ASSERT_EQ(presentation.Fonts().Count(), 1);
  EXPECT_EQ(presentation.Fonts().GetItem(0)->GetFontName(), u"Times New Roman");
  EXPECT_EQ(presentation.Slides().Count(), 0);
  EXPECT_EQ(presentation.PageSetup().GetSlideWidth(), 720);
  EXPECT_EQ(presentation.SummaryInformation().NameOfCreatingApp, u"Microsoft PowerPoint");
  EXPECT_EQ(presentation.DocSummaryInfo().PesentationFormat, u"Bildschirmpr\u00E4sentation");
  EXPECT_EQ(presentation.GetImages().GetCount(), 0);
  // Comparing the addresses, not the contents, shows that both calls return the same object.
  EXPECT_EQ(&EmptyPresentationBytes(), &EmptyPresentationBytes()) << "built once";
}

TEST(Presentation, SlideIds) {
  TOfficePresentation presentation;
  presentation.NewPresentation();
  // The drawing atom holds the slide's shape count and last shape id, and its record instance
  // carries the drawing's number.
  auto drawing_atom = [](TSlideItem* slide) {
    return slide->GetSlideContainer()->GetDrawing()->GetDrawingContainer()->FindAs<TEscherDrawingRecord>(
        rtEscherDrawingRecord);
  };
  TEscherDrawingRecord* first = drawing_atom(presentation.Slides().Add());
  EXPECT_EQ(first->GetInstance(), 3);
  EXPECT_EQ(first->LastShapeID, 2049);
  // Raises the counters by hand, as if the slide had gained shapes. The next slide must start
  // above them: its last id is 2060, beyond 2054, so the shape ids of the two slides don't meet.
  first->NumberOfShapes = 5;
  first->LastShapeID = 2054;
  TEscherDrawingRecord* second = drawing_atom(presentation.Slides().Add());
  EXPECT_EQ(second->GetInstance(), 4);
  EXPECT_EQ(second->LastShapeID, 2060);
  presentation.Slides().Add();

  TPersistPtrIncrementalBlock& block = presentation.Records().GetPersistBlock();
  // The loaded block plus one for each of the three slides makes four. Blocks 1 to 3 carry ids 3,
  // 4 and 5, so the highest persist id is 5.
  ASSERT_EQ(block.GetCount(), 4);
  EXPECT_EQ(block.GetEntries(1)->GetEntry(0)->RefID, 3);
  EXPECT_EQ(block.GetEntries(3)->GetEntry(0)->RefID, 5);
  EXPECT_EQ(block.MaxPersistWritten(), 5u);
}

TEST(Presentation, PageSetupAndFilers) {
  TPageSetup setup;
  // Sizes are in points and the atom stores eighths of a point: 612.4 * 8 = 4899.2, kept as 4899.
  // Setting a width by hand also turns the size type to custom.
  setup.SetSlideWidth(612.4f);
  EXPECT_EQ(setup.GetSlideSize(), TSlideSizeType::ppSlideSizeCustom);
  TDocumentAtom atom;
  setup.SaveProperties(&atom);
  EXPECT_EQ(atom.SlideSize.X, 4899);
  setup.SetSlideSize(TSlideSizeType::ppSlideSizeA4Paper);
  EXPECT_EQ(setup.GetSlideWidth(), 780);

  // The lookup ignores case and compares the whole extension, so "pptx" isn't taken for "ppt".
  EXPECT_NE(PresentationFileFormats().FindExt(u"PPT"), nullptr);
  EXPECT_EQ(PresentationFileFormats().FindExt(u"pptx"), nullptr);
  TOfficePresentation presentation;
  presentation.NewPresentation();
  EXPECT_EQ(test::ErrorOf([&] { presentation.SaveToFile(u"x.pptx", false); }), "Unbekannte Dateierweiterung \"pptx\"");
  // Without NewPresentation or a load there is no document atom to save. The save must fail before
  // it leaves a file behind, which the check on a.ppt confirms.
  TOfficePresentation empty;
  const vl::test::ScopedTempDir dir("ppt_filer");
  EXPECT_EQ(test::ErrorOf([&] { empty.SaveToFile(UTF8ToString((dir / "a.ppt").string()), false); }),
            "Document atom not found");
  EXPECT_FALSE(fs::exists(dir / "a.ppt"));
  // Only part of the message is compared. The literal is split after \xB6 because a hex escape
  // takes in every hex digit that follows, and the "ff" of "ffnet" would become part of it.
  EXPECT_NE(test::ErrorOf([&] { empty.LoadFromFile(UTF8ToString((dir / "none.ppt").string())); })
                .find("PowerPoint 97-2007 Pr\xC3\xA4sentation konnte nicht ge\xC3\xB6" "ffnet werden."),
            std::string::npos);
}

TEST(Presentation, FontEmbedding) {
  TOfficePresentation presentation;
  presentation.NewPresentation();
  TFontItem* helvetica = presentation.Fonts().AddFont(u"Helvetica");
  // The request is ignored for this font: the flag stays false and SaveFontData returns false.
  // Setting the flag therefore doesn't prove that a font was embedded; read it back.
  helvetica->SetIsSubSet(true);
  EXPECT_FALSE(helvetica->GetIsSubSet());
  TMemoryStream none;
  EXPECT_FALSE(helvetica->SaveFontData(none));

  UnicodeString installed;
  // Which fonts exist depends on the machine, so the test takes the first family that passes the
  // condition and skips the rest when there is none.
  for (const UnicodeString& family : FontPlatform().ScreenFonts())
    if (!presentation.Fonts().IndexOf(family) && LowerCase(family) != u"arial" && FontPlatform().IsTrueTypeFont(family)) {
      installed = family;
      break;
    }
  if (installed.empty()) GTEST_SKIP() << "no installed TrueType font";
  TFontItem* font = presentation.Fonts().AddFont(installed);
  auto* collection = presentation.DocumentContainer()->GetEnvironment()->GetFontCollection();
  const int32_t before = collection->Count();
  font->SetIsSubSet(true);
  // The second call is deliberate. It must find the data record made by the first, so the
  // collection grows by one and not by two.
  font->SetIsSubSet(true);
  EXPECT_TRUE(font->GetIsSubSet());
  EXPECT_EQ(collection->Count(), before + 1) << "one font data record, reused";
  // The font data record belongs directly behind its font atom, so the test looks at the atom's
  // index plus one.
  EXPECT_TRUE(dynamic_cast<TFontEmbedData*>(collection->GetList(collection->IndexOf(font->FontAtom()) + 1)));
  TMemoryStream data;
  EXPECT_TRUE(font->SaveFontData(data));
  EXPECT_GT(data.GetSize(), 0);
}

TEST(Presentation, BackgroundColour) {
  TOfficePresentation presentation;
  presentation.NewPresentation();
  TSlideItem* with = presentation.Slides().Add();
  // Colours keep red in the lowest byte, so 0x0000FF is red. Setting one must also clear
  // FollowMasterBackground, or the slide would go on showing its master's background.
  with->SetBackgroundColor(0x0000FF);
  EXPECT_EQ(with->GetBackgroundColor(), 0x0000FFu);
  EXPECT_FALSE(with->GetSlideContainer()->GetSlideAtom()->FollowMasterBackground);

  TSlideItem* without = presentation.Slides().Add();
  TCustomRecordContainer* drawing = without->GetSlideContainer()->GetDrawing()->GetDrawingContainer();
  // Removing the shapes container takes the background shape with it. Setting a colour then
  // changes nothing: the colour reads clNone and the slide still follows its master.
  drawing->Remove(rtEscherShapesContainer);
  without->SetBackgroundColor(0x0000FF);
  EXPECT_EQ(without->GetBackgroundColor(), clNone);
  EXPECT_TRUE(without->GetSlideContainer()->GetSlideAtom()->FollowMasterBackground);
}

TEST(Presentation, StreamsAndEdits) {
  const vl::test::ScopedTempDir dir("ppt_streams");
  // The two rounds differ by one picture, which adds a fifth stream to the four of a plain file.
  for (const bool picture : {false, true}) {
    TOfficePresentation presentation;
    presentation.NewPresentation();
    TSlideItem* slide = presentation.Slides().Add();
    slide->GetShapes().AddTextBox(u"Hallo", 72, 72, 144, 108);
    if (picture) {
      TBitmap32 bitmap;
      bitmap.SetSize(2, 2);
      bitmap.Clear(0xFF00FF00);
      slide->GetShapes().AddPNGFromBitmap(&bitmap, 0, 0, 2, 2);
    }
    // With the first slide these make three, so the persist ids run up to 5.
    presentation.Slides().Add();
    presentation.Slides().Add();
    const fs::path file = dir / (picture ? "picture.ppt" : "plain.ppt");
    presentation.SaveToFile(UTF8ToString(file.string()), false);

    const std::vector<UnicodeString> names = StreamNames(file);
    ASSERT_EQ(names.size(), picture ? 5u : 4u);
    TElCompoundFileStorage storage;
    storage.Open(UTF8ToString(file.string()), true);
    TMemoryStream user(StreamOf(storage, u"Current User"));
    auto current = std::unique_ptr<TCustomRecord>(LoadRecord(user));
    auto* current_user = dynamic_cast<TCurrentUserAtom*>(current.get());
    ASSERT_TRUE(current_user);
    const std::string document = StreamOf(storage, u"PowerPoint Document");
    // The Current User stream says where the latest edit starts in the document stream. The header
    // there reads, low byte first, type 0x0FF5 and a body of 0x1C = 28 bytes.
    EXPECT_EQ(Hex(document.substr(current_user->OffsetToCurrentEdit, 8)), "00 00 F5 0F 1C 00 00 00");
    TMemoryStream edit_stream(document.substr(current_user->OffsetToCurrentEdit));
    auto edit_record = std::unique_ptr<TCustomRecord>(LoadRecord(edit_stream));
    auto* edit = dynamic_cast<TUserEditAtom*>(edit_record.get());
    ASSERT_TRUE(edit);
    // The directory's header gives a length of 0x24 = 36: a group is a 4-byte head plus 4 bytes
    // per id, so 4 + 2 * 4 = 12 for the first and 3 * 8 = 24 for the slides. The first head,
    // 0x00200001, holds the first id, 1, in its low 20 bits and the count, 2, in the 12 above.
    // Twelve bytes in hex with spaces between them are 35 characters.
    EXPECT_EQ(edit->MaxPersistWritten, 5u);
    // The persist directory: ids 1 and 2 in one group, then one group per slide.
    EXPECT_EQ(Hex(document.substr(edit->PersistPointersOffset, 12)).substr(0, 35), "00 00 72 17 24 00 00 00 01 00 20 00");

    // The file reads back through the same road.
    TOfficePresentation again;
    again.LoadFromFile(UTF8ToString(file.string()));
    EXPECT_EQ(again.Slides().Count(), 3);
    EXPECT_EQ(again.GetImages().GetCount(), picture ? 1 : 0);
    // The slide count in the summary must follow the slides that were added, as the built-in
    // presentation starts with none.
    EXPECT_EQ(again.DocSummaryInfo().SlideCount, 3);
  }
}

}  // namespace
}  // namespace vl::ppt
