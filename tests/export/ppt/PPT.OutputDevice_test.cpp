// The PowerPoint device: what reaches the adapter for pages, text lines, rotated texts, drawings and
// annotations, and where media files go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "PPT.OutputDevice.h"
#include "TestSupport.h"
#include "graphic/Graphic.Annotation.h"
#include "graphic/Graphic.Text.h"
#include "graphic/TextRegions.h"
#include "pdf/interactive/PDF.Actions.h"

namespace vl::ppt {
namespace {

namespace fs = std::filesystem;

// Writes down every call it receives.
class TRecordingAdapter : public TCustomPowerPointAdapter {
 public:
  TRecordingAdapter() : TCustomPowerPointAdapter(nullptr) {}
  std::vector<std::string> Calls;
  // Boxes gets one entry for each "box" call and Rotations one for each "text" call, so their
  // indexes do not follow those of Calls.
  std::vector<TPdfRect> Boxes;
  std::vector<float> Rotations;

  bool NewPresentation() override { return Log("new"); }
  void SetDocumentInfo(TPdfDictInfo*, const UnicodeString&) override { Log("info"); }
  void SaveToFile(const UnicodeString&, const UnicodeString&, bool, TPptFileType) override { Log("save"); }
  // The true that Log returns becomes slide number 1 here.
  int32_t AddSlide() override { return Log("slide"); }
  void InsertPicture(TPdfImage&) override { Log("picture"); }
  void InsertTextbox(const TPdfRect& ARect) override {
    Boxes.push_back(ARect);
    Log("box");
  }
  void InsertWordArt(TPdfText&) override { Log("wordart"); }
  // std::to_string writes six decimals, so a stop at 28 is logged as "tab 28.000000".
  void InsertTabstop(TTabType, float APosition) override { Log("tab " + std::to_string(APosition)); }
  void InsertTextboxText(TPdfText& AText, bool ATab, float ARotation, TSubSuperScriptType) override {
    Rotations.push_back(ARotation);
    Log("text " + StringToUTF8(AText.FText) + (ATab ? " after tab" : ""));
  }
  void InsertPath(TPdfPath&) override { Log("path"); }
  void InsertMediaClip(const UnicodeString& AFileName, const TPdfRect&) override {
    // Only the name is logged, since the folder is a temporary one that differs from run to run.
    Log("clip " + fs::path(StringToUTF8(AFileName)).filename().string());
  }
  void SetBackground(TColor) override { Log("background"); }
  // Logs the call but answers false, which tells the device that the list was not inserted.
  bool InsertList(TPdfListRegion&) override { return Log("list") && false; }

 private:
  // Returns true so that an override can log and give its result in one expression.
  bool Log(const std::string& ACall) {
    Calls.push_back(ACall);
    return true;
  }
};

struct TDevice {
  TPptOutputDevice device;
  TRecordingAdapter* adapter;
  // Keeps the texts alive while lines and blocks refer to them by plain pointer. Growing the
  // vector moves only the owning pointers, so a text handed out earlier stays where it is.
  std::vector<std::unique_ptr<TPdfText>> texts;
  TDevice() {
    auto recording = std::make_unique<TRecordingAdapter>();
    // Taken before the move, as the device owns the adapter afterwards. The pointer is good for as
    // long as the device keeps this adapter.
    adapter = recording.get();
    device.SetAdapter(std::move(recording));
  }
  // The caller gives the width, so the gap between two texts is the second's left edge less the
  // first's left edge and width. All texts share the top 100 and the baseline 108 unless a test
  // changes them.
  TPdfText* Text(const UnicodeString& AText, double ALeft, double AWidth) {
    auto text = std::make_unique<TPdfText>();
    text->FText = AText;
    text->FFontSize = 10;
    text->FRealWidth = AWidth;
    text->FBounds = TBounds(ALeft, 100, AWidth, 10);
    text->FBaseLine = {ALeft, 108};
    text->FAnchorPosition = ALeft;
    texts.push_back(std::move(text));
    return texts.back().get();
  }
};

TEST(PptDevice, PageScale) {
  TPptOutputDevice device;
  // 8000 x 0.504 = 4032 points, or 56 inches, the longest side a PowerPoint slide can have. A page
  // below that keeps the factor 1.
  EXPECT_DOUBLE_EQ(device.DoGetPageScaleFactor(8000, 600), 0.504);
  EXPECT_DOUBLE_EQ(device.DoGetPageScaleFactor(600, 800), 1.0);
  EXPECT_EQ(device.GetOutputFileExtension(), u".ppt");
}

// A word gap (at 10 points, more than 1.3) takes a tab; before a punctuation mark a thin space, more than a
// tenth of an em, does too. A narrower gap lies within a word, as between the pieces of a kerned word or
// after an italic letter's italic correction, which a tab would part.
TEST(PptDevice, TabsBetweenTextsOfALine) {
  struct TCase {
    const char16_t* Second;
    double Gap;
    bool Tab;
  };
  for (const TCase& c : {TCase{u"b", 0.1, false}, TCase{u"b", 1.1, false}, TCase{u"b", 1.4, true},
                         TCase{u":", 0.9, false}, TCase{u":", 1.1, true}}) {
    TDevice d;
    auto block = std::make_unique<TPdfTextBlockRegion>();
    auto* line = new TPdfTextLineRegion();
    line->Add(d.Text(u"a", 100, 10));
    // The first text ends at 110, so the gap is exactly c.Gap. A stop is measured from the left
    // edge of the box at 100, which puts it at 10 + c.Gap: 11.4 for a gap of 1.4.
    line->Add(d.Text(c.Second, 110 + c.Gap, 10));
    block->Add(line);
    d.device.DoWriteRegion(*block);
    const std::string second = StringToUTF8(c.Second), tab = std::to_string(10 + c.Gap);
    // The stop is set before any text is written, so "tab" comes right after "box", ahead of the
    // first text.
    const std::vector<std::string> expected =
        c.Tab ? std::vector<std::string>{"box", "tab " + tab, "text a", "text " + second + " after tab"}
              : std::vector<std::string>{"box", "text a", "text " + second};
    EXPECT_EQ(d.adapter->Calls, expected) << second << " " << c.Gap;
  }
}

// Text filled and stroked with a thin line is fake bold, written as text; outlined and invisible text is WordArt.
TEST(PptDevice, OnlyEffectTextBecomesWordArt) {
  struct TCase {
    int32_t Mode;
    double OutlineWidth;
    const char* Call;
  };
  // With mode 2 the width of the stroke decides: 0.3 is still text at 10 points, 1 is not. Mode 6
  // fills and strokes as well but also adds to the clipping path in PDF, and it becomes WordArt
  // even with the thin line.
  for (const TCase& c : {TCase{2, 0.3, "text a"}, TCase{2, 1, "wordart"}, TCase{1, 0.3, "wordart"},
                         TCase{3, 0, "wordart"}, TCase{6, 0.3, "wordart"}}) {
    TDevice d;
    auto block = std::make_unique<TPdfTextBlockRegion>();
    auto* line = new TPdfTextLineRegion();
    TPdfText* text = d.Text(u"a", 100, 10);
    text->FTextRender = c.Mode;
    text->FFontInfo.FOutlineWidth = c.OutlineWidth;
    line->Add(text);
    block->Add(line);
    d.device.DoWriteRegion(*block);
    // The line's box is inserted in every case, even if its only text then goes to WordArt.
    EXPECT_EQ(d.adapter->Calls, std::vector<std::string>({"box", c.Call})) << c.Mode << " " << c.OutlineWidth;
  }
}

// TeX's logo sets its A raised and smaller and its E lowered, which the analysis may take for lines and
// blocks of their own: within the height and width of a wider line they are written in it, in their order
// across; the next line keeps its own box.
TEST(PptDevice, RaisedAndLoweredLettersStayInTheirLine) {
  TDevice d;
  std::vector<std::unique_ptr<TPdfTextBlockRegion>> blocks;
  // Gives all texts of a line the same top and height, with the baseline at 0.8 of the height: 108
  // for the main line and 106.1 for the raised A. Without ANewBlock the line joins the last block,
  // so the first call has to open one.
  const auto lineOf = [&](std::vector<TPdfText*> ATexts, double ATop, double AHeight, bool ANewBlock) {
    if (ANewBlock) blocks.push_back(std::make_unique<TPdfTextBlockRegion>());
    auto* line = new TPdfTextLineRegion();
    for (TPdfText* text : ATexts) {
      text->FBounds.Top = ATop;
      text->FBounds.Height = AHeight;
      text->FBaseLine.Y = ATop + 0.8 * AHeight;
      line->Add(text);
    }
    blocks.back()->Add(line);
  };
  // Sorted by left edge with the A and the E, the line reads L 100, A 103.5, T 108, E 113, X 118,
  // logo 128. The two letters fill the gaps of 2 and 4 points that would otherwise take tabs. Only
  // the 3 points between X, ending at 125, and "logo" are left, hence the single stop at 28.
  lineOf({d.Text(u"L", 100, 6), d.Text(u"T", 108, 6), d.Text(u"X", 118, 7), d.Text(u"logo", 128, 20)}, 100, 10, true);
  lineOf({d.Text(u"A", 103.5, 4.5)}, 100.5, 7, true);
  lineOf({d.Text(u"E", 113, 5)}, 102.2, 10, true);
  // This line shares a block with the E. The E is written with the first line, but the rest of its
  // block must still come out when its turn comes.
  lineOf({d.Text(u"next", 100, 20)}, 112, 10, false);
  // Has to come before the first block is written and needs all blocks at once: the first line is
  // written first and must already know which letters of later blocks belong in it.
  d.device.NoteLineHosts({blocks[0].get(), blocks[1].get(), blocks[2].get()});
  for (const auto& block : blocks) d.device.DoWriteRegion(*block);
  EXPECT_EQ(d.adapter->Calls, std::vector<std::string>({"box", "tab 28.000000", "text L", "text A", "text T", "text E",
                                                        "text X", "text logo after tab", "box", "text next"}));
}

TEST(PptDevice, ALineWithoutTextsKeepsItsBox) {
  TDevice d;
  auto block = std::make_unique<TPdfTextBlockRegion>();
  auto* line = new TPdfTextLineRegion();
  block->Add(line);
  // Read before writing, so that the box is compared with the line's own rectangle as it was
  // handed to the device. No text call follows the box.
  const TPdfRect rect = line->GetDimRect();
  d.device.DoWriteRegion(*block);
  EXPECT_EQ(d.adapter->Calls, std::vector<std::string>({"box"}));
  ASSERT_EQ(d.adapter->Boxes.size(), 1u);
  EXPECT_EQ(d.adapter->Boxes[0].Top, rect.Top);
  EXPECT_EQ(d.adapter->Boxes[0].Bottom, rect.Bottom);
}

TEST(PptDevice, RotatedTexts) {
  for (const double angle : {90.0, 0.0}) {
    TDevice d;
    auto block = std::make_unique<TPdfTextBlockRegion>();
    TPdfText* text = d.Text(u"turned", 100, 40);
    text->FFontInfo.FAngle = angle;
    // The text is added to the block directly, with no line in between. It still belongs to the
    // fixture's texts, so the block must not free it.
    block->FFreeObjects = false;
    block->Add(text);
    d.device.DoWriteRegion(*block);
    ASSERT_EQ(d.adapter->Boxes.size(), 1u);
    const TPdfRect& box = d.adapter->Boxes[0];
    // The text covers 100 to 140 across and 100 to 110 down, so its centre is (120, 105) and the
    // turned box is 10 wide and 40 high. The rotation passed on is 360 less the angle: 270 here,
    // and 360, not 0, for a text that is not turned.
    if (angle == 90) {
      // Width and height exchanged about the text's centre after the turn.
      EXPECT_NEAR(box.Right - box.Left, 10, 1e-4);
      EXPECT_NEAR(box.Bottom - box.Top, 40, 1e-4);
      EXPECT_EQ(d.adapter->Rotations, std::vector<float>({270}));
    } else {
      EXPECT_NEAR(box.Left, 100, 1e-4);
      EXPECT_NEAR(box.Right - box.Left, 40, 1e-4);
      EXPECT_EQ(d.adapter->Rotations, std::vector<float>({360}));
    }
  }
}

// A turned word set in two fonts is two texts, the second starting where the first ends along their
// baseline: one text box holds both; a text further along has a box of its own.
TEST(PptDevice, TurnedTextsThatGoOnShareABox) {
  TDevice d;
  auto block = std::make_unique<TPdfTextBlockRegion>();
  block->FFreeObjects = false;
  // Each entry gives the text, its top and its width along the baseline. At 90 degrees the text
  // runs upwards: "abibi" starts 6.5 above "h", about the 7 that "h" is long, and so goes on from
  // it. "apart" starts at 100, far beyond the end of "abibi" near 163.5.
  const std::tuple<const char16_t*, double, double> texts[] = {{u"h", 200, 7}, {u"abibi", 193.5, 30}, {u"apart", 100, 20}};
  for (const auto& [text, top, width] : texts) {
    TPdfText* turned = d.Text(text, 10, width);
    turned->FFontInfo.FAngle = 90;
    turned->FBounds.Top = top;
    block->Add(turned);
  }
  d.device.DoWriteRegion(*block);
  EXPECT_EQ(d.adapter->Calls, std::vector<std::string>({"box", "text h", "text abibi", "box", "text apart"}));
  ASSERT_EQ(d.adapter->Boxes.size(), 2u);
  // The shared box is as long as both texts together, 7 + 30.
  EXPECT_NEAR(d.adapter->Boxes[0].Bottom - d.adapter->Boxes[0].Top, 37, 1e-4);
}

TEST(PptDevice, DrawingsAsImage) {
  TPptOutputDevice device;
  device.FProcessDrawings = false;
  // The render options follow the flag only once this is called; setting FProcessDrawings alone
  // does not change them.
  device.DoUpdateRenderOptions();
  EXPECT_EQ(device.RenderShadings, TPdfShadingRenderType::srtNone);
  EXPECT_EQ(device.RenderPatterns, TPdfPatternRenderType::prtNone);
  // Starts with an option set and a scale of 0, so that the checks below show both being changed
  // by the call.
  TBackgroundImageRenderOptions options{TBackgroundImageRenderOption::brImages};
  float scale = 0;
  EXPECT_TRUE(device.DoPaintBackgroundImage(options, scale));
  EXPECT_TRUE(options.Empty());
  EXPECT_EQ(scale, 1.0f);
  device.FProcessDrawings = true;
  // The options were not updated after the flag changed, so the answer comes from the flag itself.
  EXPECT_FALSE(device.DoPaintBackgroundImage(options, scale));
}

TEST(PptDevice, MediaAnnotations) {
  const vl::test::ScopedTempDir dir("ppt_media");
  struct TCase {
    const char* name;
    bool hidden;
    std::vector<std::string> calls;
    std::vector<std::string> files;
  };
  // Folders are dropped from the annotation's name, which leaves "x" with the extension .wav.
  // Nothing is left of "..", so neither a file nor a clip is made. A hidden annotation writes
  // nothing either, whatever its name.
  const TCase cases[] = {
      {"../../x", false, {"clip x.wav"}, {"x.wav"}},
      {"../../x", true, {}, {}},
      {"..", false, {}, {}},
  };
  for (const TCase& c : cases) {
    // The cases get the folders out7, outh7 and out2, so each listing shows only its own file.
    // Without the "h" the first two would share one, as their names are equally long.
    const fs::path out = dir / (std::string("out") + (c.hidden ? "h" : "") + std::to_string(std::strlen(c.name)));
    fs::create_directories(out);
    TDevice d;
    d.device.SetOutputDirectory(UTF8ToString(out.string()));
    TSoundAnnotation sound;
    sound.FName = UTF8ToString(c.name);
    sound.FSoundAction = std::make_unique<TPdfSoundAction>();
    sound.FSoundAction->FDataStream.WriteString("RIFF");
    if (c.hidden) sound.FFlags.Include(TGraphicAnnotationFlag::gafHidden);
    d.device.DoWriteAnnotation(sound);
    EXPECT_EQ(d.adapter->Calls, c.calls) << c.name;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(out)) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, c.files) << c.name;
  }
  // This is where "../../x" would lead from an output folder inside the test's folder.
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "x.wav"));
}

TEST(PptDevice, MediaFilesNeverReplaceOthers) {
  const vl::test::ScopedTempDir dir("ppt_rich");
  // Takes the name that both media files ask for. The temporary stream closes the file at the end
  // of the statement.
  std::ofstream(dir / "a.pdf", std::ios::binary) << "the input";
  TDevice d;
  d.device.SetOutputDirectory(UTF8ToString(dir.path().string()));
  TRichMediaAnnotation rich;
  // Both files come down to a.pdf once "sub/" is dropped. The name is taken, so the first becomes
  // "a (2).pdf" and the second, finding that one there as well, "a (3).pdf".
  for (int i = 0; i < 2; ++i) {
    TRichMediaFile* file = rich.FRichMediaContent.Add();
    file->FName = u"sub/a.pdf";
    file->FDataStream.WriteString("media " + std::to_string(i));
  }
  d.device.DoWriteAnnotation(rich);
  EXPECT_TRUE(d.adapter->Calls.empty()) << "nothing on the slide";
  std::ifstream input(dir / "a.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(input), {}), "the input");
  std::ifstream second(dir / "a (2).pdf"), third(dir / "a (3).pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "media 0");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(third), {}), "media 1");
  EXPECT_EQ(d.device.GetAdditionalExportedFiles().size(), 2u);
  // A backslash counts as a folder separator too, whichever platform the test runs on.
  EXPECT_EQ(MediaFileName(u"C:\\clips\\film.mpg"), u"film.mpg");
  EXPECT_EQ(MediaFileName(u"."), u"");
}

}  // namespace
}  // namespace vl::ppt
