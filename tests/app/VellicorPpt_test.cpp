// The PowerPoint export as a user runs it: the files it writes, its exit statuses, its two flags and
// the media files of annotations, read back through the program's own presentation reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ElCompoundFile.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/pipeline/TextPdfs.h"
#include "export/ppt/PPT.Presentation.h"
#include "export/ppt/PPT.Shapes.h"
#include "render/RenderPage.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// A page with a rectangle, a line and a picture.
std::string SlideDrawingPdf() {
  // Three bytes for each of 16 by 16 pixels make 768, which is what the width, height, colour
  // space and bit depth in the image dictionary call for; the two must change together.
  const std::string picture(3 * 16 * 16, '\x40');
  // The references count objects by their place in this list, so the content must stay fourth and
  // the picture fifth. The drawings lie apart: the rectangle spans x 20 to 120 and y 20 to 80, the
  // picture x 200 to 240 and y 20 to 60, and the line runs at y 150.
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /XObject << /I 5 0 R >> >> "
                   "/Contents 4 0 R >>",
                   StreamObject("", "2 w 20 20 100 60 re S 150 150 m 280 150 l S q 40 0 0 40 200 20 cm /I Do Q"),
                   StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB "
                                "/BitsPerComponent 8",
                                picture)});
}

// A page whose annotation is the given dictionary body (object 5; object 6 may hold its data).
std::string AnnotationPdf(const std::string& AAnnotation, const std::string& AData) {
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [5 0 R] /Contents 4 0 R >>",
                   StreamObject("", "BT /F1 12 Tf 20 100 Td (Media) Tj ET"), AAnnotation, AData});
}

// Walks only the entries directly under the root and does not descend into a storage among them. A
// root without children gives an empty list.
std::vector<UnicodeString> StreamNames(const fs::path& AFile) {
  TElCompoundFileStorage storage;
  storage.Open(UTF8ToString(AFile.string()), true);
  std::vector<UnicodeString> names;
  TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  for (TElCompoundFileCustomEntry* e = root->GetFirstChild(); e; e = root->GetNextEntry(e)) names.push_back(e->GetName());
  return names;
}

// Pictures counts frames placed on slides, StoredPictures the presentation's own image list, so
// the two need not agree.
struct TSlideCounts {
  int32_t Pictures = 0, Others = 0, Slides = 0, StoredPictures = 0;
};

// The picture shapes and the other shapes (text boxes aside) on the presentation's slides.
TSlideCounts Counts(const fs::path& AFile) {
  ppt::TOfficePresentation presentation;
  presentation.LoadFromFile(UTF8ToString(AFile.string()));
  TSlideCounts counts;
  counts.Slides = presentation.Slides().Count();
  counts.StoredPictures = presentation.GetImages().GetCount();
  for (int32_t s = 0; s < presentation.Slides().Count(); ++s) {
    ppt::TShapes& shapes = presentation.Slides().GetItem(s)->GetShapes();
    for (int32_t i = 0; i < shapes.Count(); ++i) {
      ppt::TCustomShape* shape = shapes.GetShape(i);
      if (shape == shapes.Background() || i == 0) continue;  // the group's own shape and the background
      const uint32_t type = shape->Container()->GetShapesAtom()->GetShapeType();
      // Type 75 is a picture frame and 202 a text box, which goes uncounted; whatever else is
      // left, such as a line or an autoshape, lands in Others.
      if (type == 75) ++counts.Pictures;
      else if (type != 202) ++counts.Others;
    }
  }
  return counts;
}

class VellicorPpt : public ProgramFixture {
 protected:
  VellicorPpt() : ProgramFixture("ppt_") {}
  // Puts the format before the test's own arguments, so flags and input paths can follow in one
  // list. Overwriting is on because the tests export the same input several times and read the
  // newest result under the same name.
  TProgramResult Run(const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"--format", "ppt"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunExport({"--overwrite", "yes"}, args);
  }
};

TEST_F(VellicorPpt, WritesOnePresentationPerDocumentAndGoesOnAfterABadOne) {
  // The bad file has a PDF header but no objects behind it, so it fails when it is opened as a
  // document, not for want of a file.
  const fs::path a = Write("a.pdf", NumberedPdf(3)), bad = Write("bad.pdf", "%PDF-1.4\nnothing\n");
  const TProgramResult one = Run({a.string()});
  ASSERT_EQ(one.ExitCode, 0) << one.Output;
  ASSERT_TRUE(fs::exists(Out / "a.ppt"));
  EXPECT_EQ(Counts(Out / "a.ppt").Slides, 3);
  // One input that fails sets the status of the whole run to 1, although the other exports well.
  const TProgramResult with_bad = Run({bad.string(), a.string()});
  EXPECT_EQ(with_bad.ExitCode, 1) << with_bad.Output;
  EXPECT_TRUE(fs::exists(Out / "a.ppt"));
  // Status 2 stands for a command line that is refused: here a value that is neither yes nor no,
  // then a flag that this format does not take.
  EXPECT_EQ(Run({"--export-images", "maybe", a.string()}).ExitCode, 2);
  EXPECT_EQ(Run({"--suppress-images", "yes", a.string()}).ExitCode, 2) << "a flag of another format";
  // Checked last, so that it covers all four runs above, the failed ones included.
  for (const auto& entry : fs::directory_iterator(Out)) EXPECT_NE(entry.path().extension(), ".part");
}

TEST_F(VellicorPpt, ImagesAndDrawingsFollowTheirFlags) {
  const fs::path file = Write("drawing.pdf", SlideDrawingPdf());
  ASSERT_EQ(Run({file.string()}).ExitCode, 0);
  const TSlideCounts shapes = Counts(Out / "drawing.ppt");
  EXPECT_EQ(shapes.Pictures, 1);
  // A lower bound, since a drawing may be written as more than one shape; the picture count above
  // is exact.
  EXPECT_GE(shapes.Others, 2) << "the rectangle and the line";
  EXPECT_EQ(StreamNames(Out / "drawing.ppt").size(), 5u);

  ASSERT_EQ(Run({"--export-images", "no", file.string()}).ExitCode, 0);
  for (const UnicodeString& name : StreamNames(Out / "drawing.ppt")) EXPECT_NE(name, u"Pictures");

  // The rectangle and the line now go into one painted picture, so one picture becomes two and no
  // other shape remains.
  ASSERT_EQ(Run({"--drawings-as-image", "yes", file.string()}).ExitCode, 0);
  const TSlideCounts painted = Counts(Out / "drawing.ppt");
  EXPECT_EQ(painted.Pictures, 2) << "the background picture beside the page's own";
  EXPECT_EQ(painted.Others, 0) << "no line or autoshape";
}

TEST_F(VellicorPpt, MediaFilesStayInTheOutputFolder) {
  // The annotation's name climbs two folders, yet only its last part may count: "../../x" has to
  // end as x.wav in the output folder, with nothing in Dir or its parent.
  const fs::path sound = Write(
      "sound.pdf", AnnotationPdf("<< /Type /Annot /Subtype /Sound /Rect [10 10 50 50] /NM (../../x) /Sound 6 0 R >>",
                                 StreamObject("/Type /Sound /R 8000 /C 1 /B 8 /E /Raw", std::string(64, '\x80'))));
  ASSERT_EQ(Run({sound.string()}).ExitCode, 0);
  EXPECT_TRUE(fs::exists(Out / "x.wav"));
  EXPECT_FALSE(fs::exists(Dir.parent_path() / "x.wav"));
  EXPECT_FALSE(fs::exists(Dir / "x.wav"));

  // A rich-media file named like the input, written into the input's own folder.
  const fs::path input = Write(
      "a.pdf", AnnotationPdf("<< /Type /Annot /Subtype /RichMedia /Rect [10 10 50 50] /RichMediaContent << /Assets << "
                             "/Names [(a.pdf) << /Type /Filespec /F (a.pdf) /EF << /F 6 0 R >> >>] >> >> >>",
                             StreamObject("/Type /EmbeddedFile", "rich media data")));
  // Read before the export, so that any change the run makes to its own input shows in the
  // comparison.
  const std::string before = ReadFileBytes(input);
  const TProgramResult rich = RunExport({"--overwrite", "yes"}, {"--format", "ppt", "-o", Dir.string(), input.string()});
  ASSERT_EQ(rich.ExitCode, 0) << rich.Output;
  EXPECT_EQ(ReadFileBytes(input), before);
  // Overwriting is allowed, but not over the input: a.pdf is taken, so the media file of that name
  // gets a number.
  EXPECT_EQ(ReadFileBytes(Dir / "a (2).pdf"), "rich media data");
  EXPECT_TRUE(fs::exists(Dir / "a.ppt"));
}

}  // namespace
}  // namespace vl::test
