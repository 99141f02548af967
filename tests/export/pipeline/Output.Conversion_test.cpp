/*
 * Checks how PostScript paths become shape lists under a matrix, how a PDF font name is parted
 * from its style words, and how a Windows font name is chosen for a font. The last of these works
 * on a stub font whose answers are plain members, so each case sets just what its branch depends
 * on and can read back what was stored.
 */
#include "export/pipeline/Output.Conversion.h"

#include <gtest/gtest.h>

#include "render/PS.Path.h"
#include "render/TestFonts.h"

namespace vl {

namespace {

class TNamedFont : public test::TFakeFont {
 public:
  UnicodeString Base;
  // Written through SetWinFontName, so a test can tell whether GetWinFontName stored its choice on
  // the font or left it alone.
  UnicodeString Cached;
  bool System = false;
  bool Subset = false;
  TFontDescriptorFlags Flags;
  UnicodeString GetBasefontname() override { return Base; }
  UnicodeString GetWinFontName() override { return Cached; }
  void SetWinFontName(const UnicodeString& Value) override { Cached = Value; }
  bool GetIsSystemFont() override { return System; }
  bool GetIsSubset() override { return Subset; }
  TFontDescriptorFlags GetFontFlags() override { return Flags; }
};

}  // namespace

TEST(OutputConversion, ClosedSubPathsEndAtTheirStart) {
  const TCTM identity{1, 0, 0, 1, 0, 0};
  TPSPath square;
  square.MoveTo(0, 0);
  square.LineTo(10, 0);
  square.LineTo(10, 10);
  square.LineTo(0, 10);
  // This line already returns to the start, so Close must not add a fifth, zero-length one: four
  // lines give four shapes.
  square.LineTo(0, 0);
  square.Close();
  TPdfShapesList shapes;
  PostscriptPathToShapes(square, identity, shapes);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].Shapes.size(), 4u);
  EXPECT_TRUE(shapes[0].IsClosed);

  TPSPath nearly;
  nearly.MoveTo(0, 0);
  nearly.LineTo(10, 0);
  nearly.LineTo(10, 10);
  nearly.LineTo(0, 10);
  // Stops 0.02 short of the start, which is too far to count as closed, so Close adds a fifth
  // line. The matrix doubles and then shifts by 5, so that line must end at the mapped start, (0,
  // 0) to (5, 5).
  nearly.LineTo(0, 0.02);
  nearly.Close();
  PostscriptPathToShapes(nearly, {2, 0, 0, 2, 5, 5}, shapes);
  // The list still held the square's path before the call; a size of 1 shows that the conversion
  // replaces the content instead of appending.
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].Shapes.size(), 5u);
  EXPECT_NEAR(shapes[0].Shapes[4].EndPoint.X, 5, 1e-9);
  EXPECT_NEAR(shapes[0].Shapes[4].EndPoint.Y, 5, 1e-9);

  TPSPath curve;
  curve.MoveTo(0, 0);
  curve.CurveTo(1, 2, 3, 4, 5, 6);
  PostscriptPathToShapes(curve, identity, shapes);
  ASSERT_EQ(shapes.size(), 1u);
  ASSERT_EQ(shapes[0].Shapes.size(), 1u);
  EXPECT_EQ(shapes[0].Shapes[0].LineType, TPdfLineType::ltBezier);
  EXPECT_NEAR(shapes[0].Shapes[0].EndCtrlPoint.Y, 4, 1e-9);
}

TEST(OutputConversion, ExtractFontTakesTheSubsetTagAndStyleWordsOut) {
  struct TCase {
    const char16_t* Name;
    const char16_t* Plain;
    bool Bold;
    bool Italic;
  };
  // Separators stay when a style word goes, so "Arial,Bold" leaves "Arial,". "AB+" is kept because
  // two letters are no subset tag, while the word "Plain" goes without setting a style.
  const TCase cases[] = {{u"ABCDEF+Arial,Bold", u"Arial,", true, false},
                         {u"Arial-BoldMT", u"Arial-T", true, false},
                         {u"Times-Italic", u"Times-", false, true},
                         {u"Helvetica", u"Helvetica", false, false},
                         {u"AB+Plain", u"AB+", false, false}};
  for (const TCase& c : cases) {
    TFontStyles styles;
    UnicodeString plain;
    ExtractFont(c.Name, styles, plain);
    EXPECT_EQ(plain, c.Plain) << StringToUTF8(c.Name);
    EXPECT_EQ(styles.Contains(TFontStyle::fsBold), c.Bold) << StringToUTF8(c.Name);
    EXPECT_EQ(styles.Contains(TFontStyle::fsItalic), c.Italic) << StringToUTF8(c.Name);
  }
  EXPECT_TRUE(IsSameFont(u"Times New Roman", u"TimesNewRoman"));
  EXPECT_FALSE(IsSameFont(u"", u""));
}

TEST(OutputConversion, FontNamesFallBackByTheDescriptorFlags) {
  UnicodeString name;
  GetWinFontName(nullptr, false, name);
  EXPECT_EQ(name, u"Arial");

  auto unknown = std::make_shared<TNamedFont>();
  unknown->Base = u"Qxzvwq";
  GetWinFontName(unknown, false, name);
  EXPECT_EQ(name, u"Arial");
  EXPECT_EQ(unknown->Cached, u"Arial");

  auto fixed = std::make_shared<TNamedFont>();
  fixed->Base = u"Qxzvwq";
  fixed->Flags.Include(TFontDescriptorFlag::ffFixedPitch);
  GetWinFontName(fixed, false, name);
  EXPECT_EQ(name, u"Courier New");

  auto original = std::make_shared<TNamedFont>();
  original->Base = u"Qxzvwq";
  GetWinFontName(original, true, name);
  EXPECT_EQ(name, u"Qxzvwq");

  auto system = std::make_shared<TNamedFont>();
  system->Base = u"SysFont";
  system->System = true;
  GetWinFontName(system, false, name);
  EXPECT_EQ(name, u"SysFont");
  // A system font's base name is returned without being stored, unlike the subset name below,
  // which keeps its tag and is stored.
  EXPECT_TRUE(system->Cached.empty());

  auto subset = std::make_shared<TNamedFont>();
  subset->Base = u"ABCDEF+Sub";
  subset->Subset = true;
  GetWinFontName(subset, false, name);
  EXPECT_EQ(name, u"ABCDEF+Sub");
  EXPECT_EQ(subset->Cached, u"ABCDEF+Sub");
}

}  // namespace vl
