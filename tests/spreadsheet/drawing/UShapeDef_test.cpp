/*
 * Exercises shape geometry: guides, which compute a number from a formula over other guides, and
 * paths, whose points use guides as coordinates. A value is asked for with a rectangle and a key;
 * the key stands for one pass, within which results are reused and the number of formulas is
 * limited, so a fresh answer needs a new key. Guides may refer to each other in circles, and
 * evaluation, cloning and comparison must still end. Guides are held by shared pointers, so a
 * circle also has to be cut by hand before its guides can be freed.
 */
#include "UShapeDef.h"

#include <gtest/gtest.h>

#include "WbMessages.h"

namespace vl::xls {
namespace {

// Width and height differ, so a guide that takes the wrong side gives a wrong number, and the
// shorter side is the height.
const TDrawingRelativeRect kRect = TDrawingRelativeRect::Create(0, 0, 400, 300);

// Computes one operator over constant arguments, given in the order of the formula's text. The key
// is new for each call, so no earlier result can be reused.
template <typename Op>
double Eval(std::vector<double> args) {
  std::vector<IShapeGuidePtr> guides;
  for (double a : args) guides.push_back(TShapeGuide_Const(a));
  auto guide = TShapeGuide_Create(u"g", std::make_unique<Op>(guides));
  return guide->Value(0, kRect, TGuideEvalKey::NewKey());
}

TEST(ShapeGuides, OperatorValues) {
  // The three differ in how they join the arguments: 10 * 3 / 2 = 15, 10 + 3 - 2 = 11 and (10 + 3)
  // / 2 = 6.5.
  EXPECT_EQ(Eval<TShapeMulDiv>({10, 3, 2}), 15);
  EXPECT_EQ(Eval<TShapeAddSub>({10, 3, 2}), 11);
  EXPECT_EQ(Eval<TShapeAddDiv>({10, 3, 2}), 6.5);
  // The second argument is chosen if the first is above zero; zero itself takes the third.
  EXPECT_EQ(Eval<TShapeIfElse>({0, 1, 2}), 2);
  EXPECT_EQ(Eval<TShapeIfElse>({0.5, 1, 2}), 1);
  // The arguments are lower limit, value, upper limit: 5 is cut to 3, 2 is raised to 4, and 2
  // between 0 and 10 stays.
  EXPECT_EQ(Eval<TShapePin>({0, 5, 3}), 3);
  EXPECT_EQ(Eval<TShapePin>({4, 2, 10}), 4);
  EXPECT_EQ(Eval<TShapePin>({0, 2, 10}), 2);
  // Angles are in 60000ths of a degree, so 45 degrees are 2700000. The arguments are x, then y;
  // (-1, 0) must give 180 degrees, which the bare quotient y / x could not tell from 0.
  EXPECT_NEAR(Eval<TShapeArcTan>({1, 1}), 2700000, 1e-6);
  EXPECT_NEAR(Eval<TShapeArcTan>({-1, 0}), 10800000, 1e-6);
  // The first argument is a factor and the second the angle; 5400000 is 90 degrees. Floating-point
  // rounding calls for a tolerance here.
  EXPECT_NEAR(Eval<TShapeCos>({100, 5400000}), 0, 1e-9);
  EXPECT_NEAR(Eval<TShapeSin>({100, 5400000}), 100, 1e-9);
  // This is the length of a vector and not a remainder: the root of 9 + 16 + 0 is 5.
  EXPECT_EQ(Eval<TShapeMod>({3, 4, 0}), 5);
  EXPECT_EQ(Eval<TShapeAbs>({-2}), 2);
  EXPECT_EQ(Eval<TShapeMax>({-2, 3}), 3);
}

TEST(ShapeGuides, OnePassComputesEachGuideOnce) {
  auto x = TShapeGuide_Const(2);
  auto guide = TShapeGuide_Create(u"g", std::make_unique<TShapeAbs>(std::vector{x}));
  const TGuideEvalKey key = TGuideEvalKey::NewKey();
  EXPECT_EQ(guide->Value(0, kRect, key), 2);
  static_cast<TShapeGuide&>(*x).SetFmla(std::make_unique<TShapeVal>(-7));
  // The argument is now -7, but the guide was already computed under this key and keeps its 2. A
  // new key makes it compute again, and the absolute value is 7.
  EXPECT_EQ(guide->Value(0, kRect, key), 2);
  EXPECT_EQ(guide->Value(0, kRect, TGuideEvalKey::NewKey()), 7);
  // A default key belongs to no pass, and even a constant gives 0 under it; valid keys come from
  // NewKey.
  EXPECT_EQ(TShapeGuide_Const(5)->Value(0, kRect, TGuideEvalKey()), 0);
}

TEST(ShapeGuides, CirclesEndWithoutOverflowOrHang) {
  // The guide is made without a formula first, since the formula needs a pointer to the guide that
  // will hold it.
  auto self = std::make_shared<TShapeGuide>(u"a", nullptr);
  self->SetFmla(std::make_unique<TShapeAbs>(std::vector<IShapeGuidePtr>{self}));
  EXPECT_EQ(self->Value(0, kRect, TGuideEvalKey::NewKey()), 0);
  // Three arguments on every level.
  auto a = std::make_shared<TShapeGuide>(u"a", nullptr), b = std::make_shared<TShapeGuide>(u"b", nullptr);
  // Each formula refers to the other guide more than once, so following the circle blindly would
  // multiply the work at every level. No value is checked: the call has to return.
  a->SetFmla(std::make_unique<TShapeAddSub>(std::vector<IShapeGuidePtr>{b, b, b}));
  b->SetFmla(std::make_unique<TShapeMulDiv>(std::vector<IShapeGuidePtr>{a, a, TShapeGuide_Const(1)}));
  a->Value(0, kRect, TGuideEvalKey::NewKey());
  // Once a pass has spent its budget, every further formula of it gives 0.
  const TGuideEvalKey key = TGuideEvalKey::NewKey();
  // The budget is spent by hand, and the full amount must be granted. The guide below has not been
  // computed before, so its 0 comes from the spent key; the same formula under a new key gives 3.
  for (int64_t i = 0; i < TGuideEvalKey::kBudget; ++i) ASSERT_TRUE(key.Spend());
  EXPECT_EQ(TShapeGuide_Create(u"c", std::make_unique<TShapeVal>(3))->Value(0, kRect, key), 0);
  EXPECT_EQ(TShapeGuide_Create(u"c", std::make_unique<TShapeVal>(3))->Value(0, kRect, TGuideEvalKey::NewKey()), 3);
  // Equality and cloning of the circle end too.
  auto geometry = TShapeGeom_Create(u"");
  // Both guides of the circle go into the geometry, so cloning and comparing meet each of them
  // from the list and again through the other's formula.
  geometry->GdList().Add(a);
  geometry->GdList().Add(b);
  auto clone = geometry->Clone();
  EXPECT_TRUE(geometry->Equals(*clone));
  EXPECT_NE(clone->GdList().Get_Item(0).get(), a.get());
  // Guides in a circle hold each other; the circles are cut so that they are freed.
  for (IShapeGeom* g : {geometry.get(), clone.get()})
    for (int32_t i = 0; i < g->GdList().Get_Count(); ++i)
      static_cast<TShapeGuide&>(*g->GdList().Get_Item(i)).SetFmla(nullptr);
  // This guide is in neither geometry, so the loop above did not reach it.
  self->SetFmla(nullptr);
}

TEST(ShapeGuides, TextForms) {
  auto w = TShapeGuide_Create(u"w", std::make_unique<TShapeVal>(1));
  TShapeMulDiv formula({w, TShapeGuide_Const(1), TShapeGuide_Const(2)});
  // A named guide is written by its name and an unnamed constant by its value.
  EXPECT_EQ(formula.XlsxString(), u"*/ w 1 2");
  EXPECT_EQ(TShapeVal(5).XlsxString(), u"val 5");
  EXPECT_EQ(TShapeVal(0.5).XlsxString(), u"val 0.5");
  // Small numbers are written with an exponent and a capital E.
  EXPECT_NE(TShapeVal(0.0001).XlsxString().find(u'E'), UnicodeString::npos);
  // An unknown formula keeps its text, but behind a space, as its operator is empty.
  EXPECT_EQ(TShapeUndefFormula(u"foo 1").XlsxString(), u" foo 1");
  // A preset formula has no text form, so asking for one throws.
  EXPECT_THROW(TShapePresetFormula(TShapePresetGuideType::Pr_w, 1, 1).XlsxString(), EDudiDurCoreException);
  // The arguments match and the operators do not, which is enough to be unequal.
  EXPECT_FALSE(formula.Equals(TShapeAddSub({w, TShapeGuide_Const(1), TShapeGuide_Const(2)})));
}

TEST(ShapeGuides, PresetNamesWithFactors) {
  // Digits before the base name are the multiplier and digits after it the divisor, 1 where there
  // are none: 2ss3 is ss times 2 / 3. The d of hd belongs to the name, and digits alone leave the
  // name empty.
  const std::tuple<const char16_t*, const char16_t*, int32_t, int32_t> cases[] = {
      {u"hd", u"hd", 1, 1}, {u"12", u"", 1, 1}, {u"2ss3", u"ss", 2, 3}, {u"3cd4", u"cd", 3, 4}, {u"wd10", u"wd", 1, 10}};
  for (auto [name, base, mult, div] : cases) {
    const TPresetName parts = TShapePresetGuides::CalcPresetMult(name);
    EXPECT_EQ(parts.BaseName, base);
    EXPECT_EQ(parts.Mult, mult);
    EXPECT_EQ(parts.Div, div);
  }
  // The factors are applied to the base value: cd is a full circle, 360 * 60000 = 21600000, so
  // 3cd4 is 16200000. The shorter side is 300, so ssd8 is 300 / 8 = 37.5.
  const std::pair<const char16_t*, double> values[] = {
      {u"3cd4", 16200000}, {u"hd2", 150}, {u"wd10", 40}, {u"ssd8", 37.5}, {u"cd", 21600000}, {u"r", 400}};
  for (auto [name, value] : values)
    EXPECT_EQ(TShapePresetGuides::FindGuide(name)->Value(0, kRect, TGuideEvalKey::NewKey()), value) << StringToUTF8(name);
  EXPECT_EQ(TShapePresetGuides::FindGuide(u"zz"), nullptr);
}

TEST(ShapeGuides, ListKeepsDuplicatesAndFindsTheLast) {
  TShapeGuideList list;
  auto first = TShapeGuide_Create(u"a", std::make_unique<TShapeVal>(1));
  auto second = TShapeGuide_Create(u"a", std::make_unique<TShapeVal>(2));
  list.Add(first);
  list.Add(second);
  // Adding a name again replaces nothing; the later guide hides the earlier one from Find.
  EXPECT_EQ(list.Get_Count(), 2);
  EXPECT_EQ(list.Find(u"a"), second);
}

TEST(ShapeGeometry, FindGuideOrder) {
  auto geometry = TShapeGeom_Create(u"rect");
  auto in_gd = TShapeGuide_Create(u"adj", std::make_unique<TShapeVal>(1));
  geometry->AvList().Add(TShapeGuide_Create(u"adj", std::make_unique<TShapeVal>(2)));
  geometry->GdList().Add(in_gd);
  // Both lists have an adj, and the one in GdList wins.
  EXPECT_EQ(geometry->FindGuide(u"adj", false), in_gd);
  // wd2 is in neither list. The flag decides whether the search goes on to the preset guides.
  EXPECT_EQ(geometry->FindGuide(u"wd2", false), nullptr);
  EXPECT_NE(geometry->FindGuide(u"wd2", true), nullptr);
  // Looking up a preset guide must not add it to the geometry.
  EXPECT_EQ(geometry->AvList().Get_Count(), 1);
}

TEST(ShapeGeometry, PresetClonedWithTheShapesAdjustValues) {
  auto preset = TShapeGeom_Create(u"roundRect");
  preset->AvList().Add(TShapeGuide_Create(u"adj", std::make_unique<TShapeVal>(16667)));
  TShapeGuideList own;
  own.Add(TShapeGuide_Create(u"adj", std::make_unique<TShapeVal>(30000)));
  own.Add(TShapeGuide_Create(u"adj2", std::make_unique<TShapeVal>(5)));
  // The shape's values replace those of the preset by name: adj changes from 16667 to 30000, while
  // adj2, which the preset does not know, is dropped.
  auto clone = preset->Clone(own);
  ASSERT_EQ(clone->AvList().Get_Count(), 1);
  EXPECT_EQ(clone->AvList().Find(u"adj")->Value(0, kRect, TGuideEvalKey::NewKey()), 30000);
  EXPECT_EQ(clone->Name(), u"roundRect");
}

// A freeform as a converted page path is built: one path, unnamed constant guides.
IShapeGeomPtr Freeform(bool two_subpaths) {
  auto geometry = TShapeGeom_Create(u"");
  auto path = std::make_unique<TShapePath>();
  path->Width = 100;
  path->Height = 50;
  path->Stroke = true;
  auto pt = [](double x, double y) { return TShapePoint::Create(TShapeGuide_Const(x), TShapeGuide_Const(y)); };
  path->Actions.push_back(std::make_unique<TShapeActionMoveTo>(pt(0, 0)));
  path->Actions.push_back(std::make_unique<TShapeActionLineTo>(pt(100, 0)));
  // The curve starts at the last point, (100, 0); the first two points are controls and the third,
  // (50, 50), is its end.
  path->Actions.push_back(std::make_unique<TShapeActionCubicBezierTo>(std::vector{pt(100, 20), pt(80, 50), pt(50, 50)}));
  // The second subpath lies in the same path, and the one close action comes after it, so the
  // first subpath stays open.
  if (two_subpaths) {
    path->Actions.push_back(std::make_unique<TShapeActionMoveTo>(pt(10, 10)));
    path->Actions.push_back(std::make_unique<TShapeActionLineTo>(pt(20, 10)));
  }
  path->Actions.push_back(std::make_unique<TShapeActionClose>());
  geometry->PathList().push_back(std::move(path));
  return geometry;
}

// Every guide the writer needs, collected with the objects that hold them.
void CollectGuides(IShapeGeom& geometry, std::vector<const IShapeGuide*>& guides, bool& complete) {
  for (const auto& path : geometry.PathList())
    for (const auto& action : path->Actions) {
      // The stored points themselves: a copy's constant guide dies with the copy, and its address may
      // come back for another.
      std::vector<const TShapePoint*> points;
      // Moves and lines hold one point and curves a list. A close action matches neither cast and
      // adds nothing.
      if (auto* to = dynamic_cast<TShapeActionPointTo*>(action.get())) points.push_back(&to->Point);
      if (auto* curve = dynamic_cast<TShapeActionBezierTo*>(action.get()))
        for (const TShapePoint& p : curve->Points) points.push_back(&p);
      for (const TShapePoint* p : points) {
        // One missing coordinate anywhere leaves this false for good.
        complete = complete && p->X && p->Y;
        // A coordinate kept as a plain value becomes a guide when asked for and stays in the
        // point, so the address remains valid as long as the geometry lives.
        guides.push_back(p->X.get());
        guides.push_back(p->Y.get());
      }
    }
}

TEST(ShapeGeometry, FreeformsCloneEqualAndIndependent) {
  for (bool two : {false, true}) {
    IShapeGeomPtr geometry = Freeform(two);
    IShapeGeomPtr clone = geometry->Clone();
    EXPECT_TRUE(geometry->Equals(*clone));
    EXPECT_TRUE(clone->Name().empty());
    std::vector<const IShapeGuide*> source, copy;
    bool complete = true;
    CollectGuides(*geometry, source, complete);
    CollectGuides(*clone, copy, complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(source.size(), copy.size());
    // No guide may be shared, constants included, or a change to one geometry would show in the
    // other. Both are alive here, so equal addresses would mean the same guide.
    for (const IShapeGuide* g : source) EXPECT_EQ(std::find(copy.begin(), copy.end(), g), copy.end());
    EXPECT_NE(clone->PathList()[0].get(), geometry->PathList()[0].get());
    EXPECT_EQ(clone->PathList()[0]->Actions.back()->Kind(), TShapeActionKind::Close);

    auto& point = static_cast<TShapeActionPointTo&>(*clone->PathList()[0]->Actions[1]).Point;
    // Action 1 is the line to (100, 0). The clone's x becomes 99, and the source must still say
    // 100.
    point.X = TShapeGuide_Const(99);
    EXPECT_FALSE(geometry->Equals(*clone));
    auto& source_point = static_cast<TShapeActionPointTo&>(*geometry->PathList()[0]->Actions[1]).Point;
    EXPECT_EQ(source_point.X->Value(0, kRect, TGuideEvalKey::NewKey()), 100);
  }
}

TEST(ShapeGeometry, EqualityIgnoresNamesButNotPathAttributes) {
  IShapeGeomPtr a = Freeform(false), b = Freeform(false);
  EXPECT_TRUE(a->Equals(*b));
  b->PathList()[0]->Stroke = false;
  EXPECT_FALSE(a->Equals(*b));
  // The names differ and both geometries are otherwise empty, so they are equal.
  EXPECT_TRUE(TShapeGeom_Create(u"rect")->Equals(*TShapeGeom_Create(u"ellipse")));
  // A quadratic segment needs two points; three are given, and the list keeps them as they are.
  TShapeActionQuadBezierTo quad({TShapePoint::Create(), TShapePoint::Create(), TShapePoint::Create()});
  EXPECT_EQ(quad.Points.size(), 3u);
}

// A point keeps an unshared constant as its value; it must still read, write, clone and compare as the
// guide it was given.
TEST(ShapeGeometry, PointCoordinatesActAsTheirGuides) {
  // This guide has a second owner, so the point must keep the pointer itself and not just the
  // number, or later changes would be lost.
  const IShapeGuidePtr held = TShapeGuide_Const(3);
  TShapePoint point = TShapePoint::Create(TShapeGuide_Const(12.5), held);
  EXPECT_EQ(point.Y.get(), held.get());
  EXPECT_EQ(point.X.NameOrValue(), u"12.5");
  // A coordinate that was not set has empty text, while a named guide gives its name even without
  // a formula.
  EXPECT_EQ(TShapePoint::Create().X.NameOrValue(), u"");
  EXPECT_EQ(TShapePoint::Create(TShapeGuide_Create(u"wd2", nullptr), nullptr).X.NameOrValue(), u"wd2");
  // Compared as guides: an unnamed value guide matches the constant, a named one or none does not.
  const std::pair<IShapeGuidePtr, bool> others[] = {{TShapeGuide_Const(12.5), true},
                                                     {TShapeGuide_Create(u"", std::make_unique<TShapeVal>(12.5)), true},
                                                     {TShapeGuide_Create(u"a", std::make_unique<TShapeVal>(12.5)), false},
                                                     {TShapeGuide_Const(12), false},
                                                     {nullptr, false}};
  for (const auto& [guide, equal] : others) {
    TGuideMatch match;
    const TShapePoint other = TShapePoint::Create(guide, held);
    // Both directions are checked, as either side may be the one that keeps a plain value.
    EXPECT_EQ(point.Equals(other, match), equal);
    EXPECT_EQ(other.Equals(point, match), equal);
  }
  // Asked for, the constant becomes one guide that stays; a new formula given to it is followed.
  IShapeGuide* guide = point.X.get();
  // A second request must give the same guide, or the formula set below would go to a temporary
  // one.
  EXPECT_EQ(point.X.get(), guide);
  EXPECT_EQ(point.X->Value(0, kRect, TGuideEvalKey::NewKey()), 12.5);
  static_cast<TShapeGuide&>(*guide).SetFmla(std::make_unique<TShapeVal>(7));
  EXPECT_EQ(point.X.NameOrValue(), u"7");
  auto geometry = TShapeGeom_Create(u"");
  TGuideCopies copies;
  TGuideMatch match;
  // The clone is taken after the formula changed, so it must carry the 7 and not the 12.5 the
  // point began with.
  const TShapePoint clone = point.Clone(static_cast<TShapeGeom&>(*geometry), copies);
  EXPECT_TRUE(clone.Equals(point, match));
  EXPECT_EQ(clone.X.NameOrValue(), u"7");
}

TEST(ShapeGeometry, CurvesOfAnyPointCount) {
  // The y is the negated x, so swapped or shifted coordinates show in the texts.
  auto pt = [](int i) { return TShapePoint::Create(TShapeGuide_Const(i), TShapeGuide_Const(-i)); };
  auto values = [](const TShapePointList& points) {
    std::vector<UnicodeString> texts;
    for (const TShapePoint& p : points) texts.push_back(p.X.NameOrValue() + u"," + p.Y.NameOrValue());
    return texts;
  };
  // Five points are no whole number of cubic segments, and they must be kept in order all the
  // same.
  TShapeActionCubicBezierTo five({pt(1), pt(2), pt(3), pt(4), pt(5)});
  EXPECT_EQ(values(five.Points), (std::vector<UnicodeString>{u"1,-1", u"2,-2", u"3,-3", u"4,-4", u"5,-5"}));
  TShapePointList grown;
  for (int i = 1; i <= 5; ++i) {
    // Growing by one point at a time must keep those already in the list; the size is checked at
    // each step and the values at the end.
    grown.push_back(pt(i));
    ASSERT_EQ(grown.size(), static_cast<size_t>(i));
  }
  EXPECT_EQ(values(grown), values(five.Points));
  TShapePointList copy = grown;
  // Replacing the copy's last point must leave 5,-5 in the source.
  copy[4] = pt(9);
  EXPECT_EQ(values(grown).back(), u"5,-5");
  const TShapePointList moved = std::move(copy);
  EXPECT_EQ(values(moved).back(), u"9,-9");
  auto geometry = TShapeGeom_Create(u"");
  TGuideCopies copies;
  TGuideMatch match;
  const auto clone = five.Clone(static_cast<TShapeGeom&>(*geometry), copies);
  EXPECT_TRUE(clone->Equals(five, match));
  // The first four points are the same, so the count has to be compared as well.
  EXPECT_FALSE(clone->Equals(TShapeActionCubicBezierTo({pt(1), pt(2), pt(3), pt(4)}), match));
}

}  // namespace
}  // namespace vl::xls
