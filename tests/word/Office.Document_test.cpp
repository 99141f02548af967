// The Word document and its filers: formats by name, progress, and saves that never leave half a file.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "word/Office.Document.h"
#include "word/WordML.Document.h"
#include "word/WordML.Shapes.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

UnicodeString DocPath(const fs::path& path) { return UTF8ToString(path.string()); }

// What the test filer does: fail at a child, or after writing some bytes.
struct TFilerScript {
  // Negative values switch a fault off; children are counted from 0.
  int FailAtChild = -1;
  int FailAfterBytes = -1;
};
// Global because the registered factory takes no arguments: the filer made inside a save has no
// other way to learn what to do. SetUp resets it, or one test's faults would carry into the next.
TFilerScript g_script;

class TRecordingFiler : public TCustomWordFiler {
 protected:
  // Called first for the document, then again for each section through WriteMLChildItemsProgress,
  // which is why the item type decides the branch.
  void DoWriteMLItem(TCustomOfficeML& AItem, TStream& AStream) override {
    if (AItem.FMLType == TOfficeMLType::mltDocument) {
      if (g_script.FailAfterBytes >= 0) {
        // The bytes go out before the exception, so the save breaks with output already begun.
        AStream.WriteString(std::string(static_cast<size_t>(g_script.FailAfterBytes), 'x'));
        throw EWriteError(u"test failure");
      }
      AStream.WriteString("document:");
      WriteMLChildItemsProgress(*static_cast<TWordMLDocument&>(AItem).FBody, AStream);
      return;
    }
    // The counter moves on for each child, also the failing one, and starts at 0 with each new
    // filer.
    if (FChild++ == g_script.FailAtChild) throw EWriteError(u"child failed");
    AStream.WriteString("section;");
  }

 private:
  int FChild = 0;
};

std::unique_ptr<TCustomWordFiler> MakeRecordingFiler() { return std::make_unique<TRecordingFiler>(); }

// The test filer serves RTF, under an extension no writer registers.
class WordDocumentSaving : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script = {};
    RegisterFileSystem(MakeRecordingFiler, u".rtf");
    FDir = test::ScratchDir("word_document_saving");
  }
  // Without this the next SetUp would raise, because an extension can be registered once at a
  // time.
  void TearDown() override { UnregisterFileSystem(u".rtf"); }

  std::vector<std::string> FolderListing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FDir)) names.push_back(entry.path().filename());
    // Directory iteration has no set order, and the comparisons need one.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path FDir;
};

TEST(OfficeDocument, OutputFormatByExtension) {
  // The extension counts without regard to case and needs its dot, so "docx" is unknown; a dot in
  // a folder name, as in dir.docx/f, does not count.
  const struct {
    const char16_t* name;
    TOfficeOutputFormat format;
  } cases[] = {{u"a.DOCX", TOfficeOutputFormat::woDocX},   {u"/x/b.Rtf", TOfficeOutputFormat::wofRtf},
               {u"c.doc", TOfficeOutputFormat::wofRtf},    {u"d.Xml", TOfficeOutputFormat::wofXml},
               {u"e.txt", TOfficeOutputFormat::wofUnknown}, {u"docx", TOfficeOutputFormat::wofUnknown},
               {u"dir.docx/f", TOfficeOutputFormat::wofUnknown}};
  for (const auto& c : cases)
    EXPECT_EQ(TCustomOfficeDocument::GetOutputFormat(c.name), c.format) << StringToUTF8(c.name);
}

TEST(OfficeDocument, RegisteringAnExtensionTwiceRaises) {
  bool registered = false;
  try {
    RegisterFileSystem(MakeRecordingFiler, u".xml");
    registered = true;
  } catch (const EListError&) {
    // a writer holds it already
  }
  EXPECT_THROW(RegisterFileSystem(MakeRecordingFiler, u".XML"), EListError);
  // Undone just when this test did the registering; otherwise it would take away a writer that was
  // there before.
  if (registered) UnregisterFileSystem(u".xml");
}

TEST(OfficeDocument, BaseClassHasNoFormats) {
  const fs::path dir = test::ScratchDir("office_document_base");
  TCustomOfficeDocument document;
  try {
    // SaveAs must raise here; the try block serves to compare the message, which carries the class
    // name. Neither a file nor a file name may come of it.
    document.SaveAs(DocPath(dir / "x.xml"));
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"save document not implemented for TCustomOfficeDocument");
  }
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(document.GetFilename(), u"");
}

TEST_F(WordDocumentSaving, FormatsChooseTheFiler) {
  TWordDocument document;
  document.NewDocument();
  document.AddPage();
  document.SaveAs(DocPath(FDir / "out.rtf"));
  EXPECT_EQ(ReadFileBytes(DocPath(FDir / "out.rtf")), "document:section;");
  EXPECT_EQ(document.GetFilename(), DocPath(FDir / "out.rtf"));

  // An unknown extension raises nothing: no file appears and the document keeps the name of its
  // last save.
  document.SaveAs(DocPath(FDir / "out.txt"));
  EXPECT_FALSE(fs::exists(FDir / "out.txt"));
  EXPECT_EQ(document.GetFilename(), DocPath(FDir / "out.rtf"));

  EXPECT_EQ(FolderListing(), std::vector<std::string>{"out.rtf"});
}

// Without a filer for the format the shapes are still prepared, and nothing is written.
struct TOpenWordDocument : TWordDocument {
  using TWordDocument::DoSaveToStream;
};

TEST(WordDocument, NoFilerWritesNothing) {
  TOpenWordDocument document;
  // The one shape has z-index 5 and is mapped to rank 1, which shows that the map is built even
  // though no filer runs.
  document.FDocument->FBody->AddParagraph()->AddRect()->FZIndex = 5;
  TMemoryStream stream;
  document.DoSaveToStream(stream, TOfficeOutputFormat::wofUnknown);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(document.FDocument->FBody->FCurrentSection->MapZorder(5), 1);
  EXPECT_EQ(document.FDocument->FBody->FCurrentSection->FZOrderMap.FZorderMap->size(), 1u);
}

TEST_F(WordDocumentSaving, ProgressBeginsStepsAndEndsAlsoOnFailure) {
  TWordDocument document;
  for (int i = 0; i < 4; ++i) document.AddPage();
  std::vector<std::string> events;
  document.FOnProgressBegin = [&](TObject*, int32_t count) { events.push_back("begin " + std::to_string(count)); };
  document.FOnProgressStep = [&](TObject*) { events.push_back("step"); };
  document.FOnProgressEnd = [&](TObject*) { events.push_back("end"); };
  document.SaveAsRtf(DocPath(FDir / "all.rtf"));
  EXPECT_EQ(events, (std::vector<std::string>{"begin 4", "step", "step", "step", "step", "end"}));

  events.clear();
  // Child 2 is the third one. Its step is recorded although writing it fails, hence three steps,
  // and the end still follows.
  g_script.FailAtChild = 2;
  EXPECT_THROW(document.SaveAsRtf(DocPath(FDir / "failing.rtf")), EWriteError);
  EXPECT_EQ(events, (std::vector<std::string>{"begin 4", "step", "step", "step", "end"}));
  EXPECT_EQ(FolderListing(), std::vector<std::string>{"all.rtf"});
}

TEST_F(WordDocumentSaving, AFailedSaveLeavesTheTargetAsItWas) {
  const fs::path target = FDir / "report.rtf";
  std::string old = "an older report";
  WriteFileBytes(DocPath(target), old);
  // The permissions are set by hand so that the result does not depend on the umask; the
  // successful save below must carry them over to the new content.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TWordDocument document;
  document.AddPage();
  g_script.FailAfterBytes = 1000;
  EXPECT_THROW(document.SaveAsRtf(DocPath(target)), EWriteError);
  EXPECT_EQ(ReadFileBytes(DocPath(target)), old);
  EXPECT_EQ(FolderListing(), std::vector<std::string>{"report.rtf"});

  g_script.FailAfterBytes = -1;
  document.SaveAsRtf(DocPath(target));
  EXPECT_EQ(ReadFileBytes(DocPath(target)), "document:section;");
  EXPECT_EQ(FolderListing(), std::vector<std::string>{"report.rtf"});
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // SaveAsRtf leaves the file name unset, whereas SaveAs records it.
  EXPECT_EQ(document.GetFilename(), u"");
}

}  // namespace
}  // namespace vl
