// The DXF object model: numbers, header, tables, entities, blocks, classes and objects as group-code text.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "export/vector/dxf/Dxf.Writer.h"
#include "platform/KV_Strings.h"

namespace vl {
namespace {

// Checks the DXF text objects in memory, from number formatting up to the image objects of a
// document. Most tests build a TDocument, change or add items through its writer, print an item or
// section with AsString and examine the resulting group codes. Groups splits that text into pairs
// and the small helpers search or count them; where order or padding matters, the tests compare
// the raw text instead. Handles and the current layer belong to the writer, so an earlier step can
// change what the same document yields later.
std::string Utf8(const UnicodeString& AText) { return StringToUTF8(AText); }

// The groups of a text as (code, value) pairs.
std::vector<std::pair<int, std::string>> Groups(const UnicodeString& AText) {
  std::vector<std::pair<int, std::string>> groups;
  const std::string text = Utf8(AText);
  size_t at = 0;
  while (at < text.size()) {
    const size_t codeEnd = text.find("\r\n", at);
    // Without a first line end, codeEnd + 2 wraps round to 1 and this search returns a meaningless
    // position. The check below leaves the loop before either position is used, so an incomplete
    // last group is dropped.
    const size_t valueEnd = text.find("\r\n", codeEnd + 2);
    if (codeEnd == std::string::npos || valueEnd == std::string::npos) break;
    // std::stoi skips the blanks that pad a short code, so "  5" gives 5, but it throws on a code
    // line without a number. The value keeps its blanks, so HasGroup must be given the padding
    // too.
    groups.emplace_back(std::stoi(text.substr(at, codeEnd - at)), text.substr(codeEnd + 2, valueEnd - codeEnd - 2));
    at = valueEnd + 2;
  }
  return groups;
}

std::vector<int> Codes(const UnicodeString& AText) {
  std::vector<int> codes;
  for (const auto& group : Groups(AText)) codes.push_back(group.first);
  return codes;
}

bool HasGroup(const UnicodeString& AText, int ACode, const std::string& AValue) {
  for (const auto& group : Groups(AText))
    if (group.first == ACode && group.second == AValue) return true;
  return false;
}

int CountCode(const UnicodeString& AText, int ACode) {
  int count = 0;
  for (const auto& group : Groups(AText)) count += group.first == ACode;
  return count;
}

std::string ValueOf(const UnicodeString& AText, int ACode) {
  for (const auto& group : Groups(AText))
    if (group.first == ACode) return group.second;
  // A missing code cannot be told from an empty value here, and of repeated codes the first one
  // wins.
  return {};
}

// A writer with a new document of one A4 page.
struct TDocument {
  explicit TDocument(TDxfSpecification ASpec, TDxfLayerBase ABase = TDxfLayerBase::lbNone) {
    Writer.Initialize(ASpec, ABase, false, true);
    Writer.NewDocument();
    // The page is given in points: 595 by 842 is about 210 by 297 mm.
    Writer.SetPageDimension({0, 0, 595, 842});
  }
  std::string Save() {
    TMemoryStream stream;
    Writer.SaveToStream(stream);
    return stream.Data();
  }
  TDxfWriter Writer;
};

TEST(DxfNumbers, AsDxfDoubleKeepsOneToTwoDecimalsWithAPoint) {
  // Convert turns points into millimetres: 72 * 25.4 / 72 = 25.4. Without it the number is merely
  // formatted, rounded to two decimals with a trailing zero cut down to one: 12.456 gives 12.46,
  // while 0.999 rounds to 1.00 and prints as 1.0.
  const struct {
    bool Convert;
    double Value;
    const char* Text;
  } cases[] = {{true, 72, "25.4"}, {true, 0, "0.0"},   {false, 0.5, "0.5"},    {false, 1, "1.0"},
               {false, 12.456, "12.46"}, {false, -3, "-3.0"}, {false, 12.5, "12.5"}, {false, 0.999, "1.0"}};
  for (const auto& c : cases) EXPECT_EQ(Utf8(AsDxfDouble(c.Convert, c.Value)), c.Text) << c.Value;
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the next setlocale call may overwrite the string that the pointer
  // refers to.
  const std::string saved = previous ? previous : "C";
  // German uses a decimal comma, which would break a DXF number. Where this locale is not
  // installed, setlocale returns null and changes nothing, so the check is skipped.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(Utf8(AsDxfDouble(false, 12.5)), "12.5");
    // The locale holds for the whole process; left in place, it would reach the tests that run
    // afterwards.
    std::setlocale(LC_NUMERIC, saved.c_str());
  }
  // Scale values keep a third decimal: 0.24 * 25.4 / 72 = 0.0847 becomes 0.085, where AsDxfDouble
  // would round to 0.08.
  EXPECT_EQ(Utf8(DxfScaleValue(0.24)), "0.085");
  EXPECT_EQ(Utf8(DxfScaleValue(72 / 25.4)), "1.0");
}

TEST(DxfNumbers, LineWeightsFallIntoTheStandardBands) {
  // Widths come in points and leave as hundredths of a millimetre from a fixed list: 1 point is
  // 35.28 and gives 35, 0.5 is 17.64 and gives 18. 72 points would be 2540 and stops at the
  // largest entry, 211. The negative values pass through unchanged.
  const std::pair<double, int> cases[] = {{0, 0}, {1, 35}, {0.5, 18}, {72, 211}, {-1, -1}, {-3, -3}};
  for (const auto& c : cases) EXPECT_EQ(LineWeightValue(c.first), c.second) << c.first;
}

TEST(DxfHeader, PaperLimitsHandSeedAndVersions) {
  TDocument r12(TDxfSpecification::dxfR12);
  r12.Writer.GetHeader().Initialize();
  r12.Writer.GetHeader().SetLinetypeRef(r12.Writer.GetCurrentLineType());
  UnicodeString text = r12.Writer.GetHeader().AsString();
  EXPECT_FALSE(HasGroup(text, 9, "$PLIMMIN"));
  EXPECT_FALSE(HasGroup(text, 9, "$PLIMMAX"));
  EXPECT_FALSE(HasGroup(text, 9, "$HANDSEED"));
  EXPECT_TRUE(HasGroup(text, 1, "AC1009"));
  // An all-zero rectangle still counts as a limit that was set, so its lower corner is printed,
  // but its upper corner is left out.
  r12.Writer.GetHeader().SetPaperLimit({0, 0, 0, 0});
  text = r12.Writer.GetHeader().AsString();
  EXPECT_TRUE(HasGroup(text, 9, "$PLIMMIN"));
  EXPECT_FALSE(HasGroup(text, 9, "$PLIMMAX"));

  TDocument r15(TDxfSpecification::dxfR15);
  const UnicodeString first = r15.Writer.GetHeader().AsString();
  EXPECT_FALSE(HasGroup(first, 9, "$LWDISPLAY"));
  // Printing the header is not repeatable: group 5 differs from one call to the next. Code that
  // needs the same text twice has to keep the first result, as done here.
  EXPECT_NE(ValueOf(first, 5), ValueOf(r15.Writer.GetHeader().AsString(), 5));
  TDocument r18(TDxfSpecification::dxfR18);
  EXPECT_TRUE(HasGroup(r18.Writer.GetHeader().AsString(), 290, "1"));
}

TEST(DxfHeader, EmptyR2000DocumentNumbersItsFixedObjects) {
  TDocument doc(TDxfSpecification::dxfR15);
  const std::string file = doc.Save();
  // Handles are hexadecimal, so 29 is 41 in decimal. The numbers in this test depend on the order
  // in which the writer creates its fixed objects; one more object early on shifts those that
  // follow.
  EXPECT_NE(file.find("$HANDSEED\r\n  5\r\n29\r\n"), std::string::npos);
  const auto handleOf = [&file](const std::string& AAnchor) {
    const size_t at = file.find(AAnchor);
    const size_t handle = file.find("  5\r\n", at);
    // The 5 skips the handle's code line, two blanks, the digit and the line end, so that the
    // result is just the value line.
    return file.substr(handle + 5, file.find("\r\n", handle + 5) - handle - 5);
  };
  EXPECT_EQ(handleOf("  0\r\nTABLE\r\n  2\r\nBLOCK_RECORD\r\n"), "1");
  EXPECT_EQ(handleOf("  0\r\nTABLE\r\n  2\r\nLAYER\r\n"), "2");
  EXPECT_EQ(handleOf("  0\r\nTABLE\r\n  2\r\nDIMSTYLE\r\n"), "9");
  EXPECT_EQ(handleOf("  0\r\nVPORT\r\n"), "E");
  EXPECT_EQ(handleOf("  0\r\nLAYER\r\n"), "12");
  EXPECT_EQ(handleOf("  0\r\nBLOCK\r\n"), "19");
  EXPECT_EQ(handleOf("  0\r\nMLINESTYLE\r\n"), "20");
  EXPECT_NE(file.find("  0\r\nLAYOUT\r\n  5\r\n24\r\n"), std::string::npos) << "Layout1";
  EXPECT_NE(file.find("  0\r\nLAYOUT\r\n  5\r\n23\r\n"), std::string::npos) << "Model";
  EXPECT_NE(file.find("  0\r\nDICTIONARYVAR\r\n  5\r\n28\r\n"), std::string::npos) << "DIMASSOC";
  EXPECT_LT(file.find("  1\r\n2\r\n  0\r\nDICTIONARYVAR"), file.find("  1\r\n1\r\n  0\r\nEOF")) << "HIDETEXT first";
  EXPECT_EQ(file.find("ENTITIES"), std::string::npos) << "no entities, no section";
}

TEST(DxfTables, R12HoldsFourTablesWithoutHandles) {
  TDocument doc(TDxfSpecification::dxfR12);
  const UnicodeString text = doc.Writer.GetTables().AsString();
  // The sum is zero only if handles, owners and subclass markers are all absent.
  EXPECT_EQ(CountCode(text, 5) + CountCode(text, 330) + CountCode(text, 100), 0);
  std::vector<std::string> tables;
  const auto groups = Groups(text);
  // The bound leaves room for groups[i + 1], the group after TABLE, which holds the table's name.
  for (size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i] == std::make_pair(0, std::string("TABLE"))) tables.push_back(groups[i + 1].second);
  EXPECT_EQ(tables, (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE"}));
}

TEST(DxfTables, LineTypesAndDashes) {
  TDocument doc(TDxfSpecification::dxfR15);
  TDxfLineTypeTable& types = doc.Writer.GetTables().GetLineTypes();
  TDxfLinetypeItem& first = types.Add();
  // Dashes are stored positive and gaps negative, so {3, 2} becomes {3, -2}. A single entry serves
  // as both dash and gap: {4} becomes {4, -4}. The reference taken here is used after the second
  // Add, so adding an item must not move the earlier ones.
  first.AssignDash({{3, 2}, 0});
  TDxfLinetypeItem& second = types.Add();
  second.AssignDash({{4}, 0});
  std::vector<std::string> names;
  for (int32_t i = 0; i < types.Count(); ++i) names.push_back(Utf8(types.GetItem(i)->GetItemName()));
  EXPECT_EQ(names, (std::vector<std::string>{"ByBlock", "ByLayer", "CONTINUOUS", "DASH_1", "DASH_2"}));
  EXPECT_EQ(first.GetDash().Pattern, (std::vector<float>{3, -2}));
  EXPECT_EQ(second.GetDash().Pattern, (std::vector<float>{4, -4}));
  EXPECT_EQ(types.FindDash({{3, 2}, 0}), &first);
  // The signs of the request do not matter, so a pattern in stored form finds its item as well as
  // one with plain lengths.
  EXPECT_EQ(types.FindDash({{-3, -2}, 0}), &first);
  EXPECT_EQ(types.FindDash({{3, 2}, 1}), nullptr) << "another phase in R2000";
  EXPECT_EQ(types.FindDash({{4}, 0}), nullptr) << "a single entry never compares equal";
  const UnicodeString text = types.GetItem(2)->AsString();
  EXPECT_TRUE(HasGroup(text, 73, "0"));
  EXPECT_EQ(CountCode(text, 49), 0);
}

TEST(DxfTables, LayerColoursWeightsAndOrder) {
  for (TDxfSpecification version : {TDxfSpecification::dxfR15, TDxfSpecification::dxfR18}) {
    TDocument doc(version);
    TDxfLayerTable& layers = doc.Writer.GetTables().GetLayers();
    TDxfLayerItem& layer = layers.Add();
    layer.SetItemName(u"b");
    layer.SetLineTypeRef(doc.Writer.GetCurrentLineType());
    // Both references are needed before AsString; without the line type or the plot style an R2000
    // layer throws, as MissingReferencesRaiseTheReferenceError shows.
    layer.SetPlotStyle(&doc.Writer.GetObjects().GetDefaultPlotStyle());
    layer.SetColor(5);
    layer.SetLayerEnabled(false);
    layer.SetBase(TDxfLayerBase::lbColor);
    // A disabled layer prints its colour negated: 5 becomes -5. With the base lbNone the assigned
    // 5 is ignored and the 7 used instead becomes -7.
    EXPECT_TRUE(HasGroup(layer.AsString(), 62, "-5"));
    layer.SetBase(TDxfLayerBase::lbNone);
    EXPECT_TRUE(HasGroup(layer.AsString(), 62, "-7"));
    layer.SetBase(TDxfLayerBase::lbLineWidth);
    // The layer carries a line weight only when layers are split by width alone and the version is
    // R2004; R2000 leaves the group out.
    EXPECT_EQ(CountCode(layer.AsString(), 370), version == TDxfSpecification::dxfR18 ? 1 : 0);
    layer.SetBase(TDxfLayerBase::lbColorLineWidth);
    EXPECT_EQ(CountCode(layer.AsString(), 370), 0);
    layers.Add().SetItemName(u"A");
    layers.SortLayers();
    // Layer 0 exists from the start, and A was added after b, so this order comes from SortLayers
    // and not from insertion.
    EXPECT_EQ(Utf8(layers.GetItem(0)->GetItemName()) + Utf8(layers.GetItem(1)->GetItemName()) +
                  Utf8(layers.GetItem(2)->GetItemName()),
              "0Ab");
  }
}

TEST(DxfTables, StylesBlockRecordsAndTheFixedTables) {
  TDocument doc(TDxfSpecification::dxfR15);
  TDxfStyleItem& style = doc.Writer.GetTables().GetStyles().Add();
  style.SetItemName(u"Arial Bold");
  style.SetFont(u"arial.ttf");
  EXPECT_TRUE(HasGroup(style.AsString(), 2, "ARIAL BOLD"));
  EXPECT_TRUE(HasGroup(style.AsString(), 3, "ARIAL.TTF"));
  TDxfBlock_RecordItem& record = doc.Writer.GetTables().GetBlockRecs().Add();
  record.SetItemName(u"*U1");
  EXPECT_EQ(CountCode(record.AsString(), 340), 0);
  // Record 0 is one the document made itself and has a pointer in group 340, unlike the added *U1.
  EXPECT_EQ(CountCode(doc.Writer.GetTables().GetBlockRecs().GetItem(0)->AsString(), 340), 1);
  const UnicodeString tables = doc.Writer.GetTables().AsString();
  // The whole run is matched, since an empty table still needs its handle, its owner 0, the
  // subclass marker, the entry count 0 and ENDTAB in this sequence.
  EXPECT_NE(Utf8(tables).find("  2\r\nVIEW\r\n  5\r\n6\r\n330\r\n0\r\n100\r\nAcDbSymbolTable\r\n 70\r\n0\r\n  0\r\nENDTAB"),
            std::string::npos);
}

TEST(DxfTables, MissingReferencesRaiseTheReferenceError) {
  TDocument doc(TDxfSpecification::dxfR15);
  TDxfLayerItem& layer = doc.Writer.GetTables().GetLayers().Add();
  EXPECT_THROW(layer.AsString(), EDxfError);
  layer.SetLineTypeRef(doc.Writer.GetCurrentLineType());
  // EXPECT_THROW cannot look at the message, so the exception is caught by hand. With the line
  // type set, the text must name the plot style as the next missing reference; ADD_FAILURE reports
  // a call that returns normally.
  try {
    layer.AsString();
    ADD_FAILURE();
  } catch (const EDxfError& error) {
    EXPECT_NE(Utf8(error.Message()).find("Fehlende Zuordnung für: PLOTSTYLE"), std::string::npos);
  }
  TDxfBlockItem& block = doc.Writer.GetBlocks().Add();
  EXPECT_THROW(block.AsString(), EDxfError) << "a block without a layer";
}

// An entity of the document's writer on a layer of the given base.
TDxfCustomEntity& Entity(TDocument& ADoc, TDxfEntityType AType, TDxfLayerBase ABase) {
  TDxfCustomEntity& entity = *ADoc.Writer.GetEntities().Add(AType, 0, true);
  // The base is set on the writer's current layer, which the entities of a document share. A later
  // call with another base therefore also changes how earlier entities of that document print.
  TDxfLayerItem* layer = ADoc.Writer.GetCurrentLayer();
  layer->SetBase(ABase);
  entity.SetLayerRef(layer);
  entity.SetLinetypeRef(ADoc.Writer.GetCurrentLineType());
  return entity;
}

TEST(DxfEntities, CommonGroupsFollowLayerBaseAndVersion) {
  TDocument r12(TDxfSpecification::dxfR12);
  // The full list fixes the order as well as the presence of the groups; an R12 line has no handle
  // group 5 after its type.
  EXPECT_EQ(Codes(Entity(r12, TDxfEntityType::etLine, TDxfLayerBase::lbNone).AsString()),
            (std::vector<int>{0, 8, 62, 6, 100, 10, 20, 11, 21}));
  TDocument r15(TDxfSpecification::dxfR15);
  EXPECT_EQ(CountCode(Entity(r15, TDxfEntityType::etLine, TDxfLayerBase::lbColor).AsString(), 62), 0);
  // A line leaves its colour to a layer that is split by colour, but a hatch on the same layer
  // still states its own.
  EXPECT_EQ(CountCode(Entity(r15, TDxfEntityType::etHatch, TDxfLayerBase::lbColor).AsString(), 62), 1);
  TDocument r18(TDxfSpecification::dxfR18);
  TDxfCustomEntity& green = Entity(r18, TDxfEntityType::etLine, TDxfLayerBase::lbNone);
  // 65280 is 0x00FF00. The value 16777215, 0xFFFFFF, is treated as no true colour, and its group
  // is omitted.
  green.SetTrueColor(65280);
  EXPECT_TRUE(HasGroup(green.AsString(), 420, "65280"));
  green.SetTrueColor(16777215);
  EXPECT_EQ(CountCode(green.AsString(), 420), 0);
  EXPECT_THROW(r12.Writer.GetEntities().Add(TDxfEntityType::etLine, 0, true)->AsString(), EDxfError) << "no layer";
}

TEST(DxfEntities, PolylinesAndHatchLoops) {
  TDocument r15(TDxfSpecification::dxfR15);
  auto& lw = static_cast<TDxfLwPolylineEntity&>(Entity(r15, TDxfEntityType::etLwPolyline, TDxfLayerBase::lbNone));
  lw.FVertices = {{0, 0}, {10, 0}, {10, 10}};
  lw.FIsClosed = true;
  const UnicodeString lwText = lw.AsString();
  EXPECT_TRUE(HasGroup(lwText, 90, "3") && HasGroup(lwText, 70, "1") && HasGroup(lwText, 43, "0.0"));
  EXPECT_EQ(CountCode(lwText, 10), 3);
  EXPECT_EQ(CountCode(lwText, 42), 0);

  auto& hatch = static_cast<TDxfHatchEntity&>(Entity(r15, TDxfEntityType::etHatch, TDxfLayerBase::lbNone));
  const TPdfPoint a{0, 0}, b{10, 0}, c{10, 10};
  // A loop is closed by its edges, not by its points: a, b, c gets a closing edge and has 3, and
  // repeating a at the end adds no fourth. A single point has no edge and yields 0.
  const struct {
    TPdfPoints Loop;
    int Edges;
  } cases[] = {{{a, b, c, a}, 3}, {{a, b, c}, 3}, {{a}, 0}};
  for (const auto& test : cases) {
    hatch.FVerticesArray = {test.Loop};
    const UnicodeString text = hatch.AsString();
    EXPECT_TRUE(HasGroup(text, 93, std::to_string(test.Edges))) << test.Loop.size();
    EXPECT_EQ(CountCode(text, 72), test.Edges);
  }

  auto& polyline = static_cast<TDxfPolylineEntity&>(Entity(r15, TDxfEntityType::etPolyline, TDxfLayerBase::lbNone));
  // The vertex has its own layer reference, separate from the one Entity gave the polyline.
  polyline.AddVertex().FLayerRef = r15.Writer.GetCurrentLayer();
  const UnicodeString text = polyline.AsString();
  EXPECT_EQ(CountCode(text, 66), 0);
  EXPECT_EQ(Utf8(text).substr(Utf8(text).size() - 13), "  0\r\nSEQEND\r\n");
}

TEST(DxfEntities, LargeSectionsPrintInPieces) {
  TDocument doc(TDxfSpecification::dxfR12);
  TDXFEntitiesSection& section = doc.Writer.GetEntities();
  // With pieces of a fixed size, 250000 entities fill exactly three if a piece holds between 83334
  // and 124999 of them.
  for (int i = 0; i < 250000; ++i) {
    TDxfCustomEntity& entity = *section.Add(TDxfEntityType::etLine, 0, true);
    entity.SetLayerRef(doc.Writer.GetCurrentLayer());
    entity.SetLinetypeRef(doc.Writer.GetCurrentLineType());
  }
  // Each AsString call continues where the last one stopped and raises the output count, so it has
  // to be repeated until that count reaches the number of entities. The section's start belongs to
  // the first piece only and ENDSEC to the last.
  std::vector<std::string> pieces;
  while (section.GetOutputCount() < section.GetCount()) pieces.push_back(Utf8(section.AsString()));
  // An assertion, because the lines below index pieces up to 2.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].rfind("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n", 0), 0u);
  EXPECT_EQ(pieces[1].find("SECTION"), std::string::npos);
  EXPECT_EQ(pieces[0].find("ENDSEC"), std::string::npos);
  EXPECT_EQ(pieces[2].substr(pieces[2].size() - 13), "  0\r\nENDSEC\r\n");
}

TEST(DxfTextEntities, TextGroups) {
  TDocument r15(TDxfSpecification::dxfR15);
  auto& text = static_cast<TDxfTextEntity&>(Entity(r15, TDxfEntityType::etText, TDxfLayerBase::lbColor));
  text.FTextString = u"plain";
  std::vector<int> codes = Codes(text.AsString());
  EXPECT_EQ(std::vector<int>(codes.end() - 5, codes.end()), (std::vector<int>{10, 20, 40, 1, 100}));
  // Justification 4 adds group 72 and a second point in group 11 but no vertical group 73;
  // justification 1 does write 73.
  text.FHorzJustification = 4;
  EXPECT_EQ(CountCode(text.AsString(), 72) + CountCode(text.AsString(), 11), 2);
  EXPECT_EQ(CountCode(text.AsString(), 73), 0);
  text.FHorzJustification = 1;
  EXPECT_EQ(CountCode(text.AsString(), 73), 1);
  text.FFontStyles.Include(TFontStyle::fsItalic);
  EXPECT_TRUE(HasGroup(text.AsString(), 51, "10"));
}

TEST(DxfTextEntities, MTextContentIsEscaped) {
  TDocument r15(TDxfSpecification::dxfR15);
  auto& mtext = static_cast<TDxfMTextEntity&>(Entity(r15, TDxfEntityType::etMText, TDxfLayerBase::lbNone));
  mtext.FFontName = u"Arial";
  // Braces and backslashes get a backslash in front, while the tab and the euro sign turn into \U+
  // and four hex digits; the a with umlaut stays as it is. The font comes first, then the slant,
  // which has no end mark, or the underline, which is closed by \l.
  const struct {
    const char16_t* Text;
    TFontStyles Styles;
    const char16_t* Content;
  } cases[] = {
      {u"a{b}\\c", {}, u"\\FArial;a\\{b\\}\\\\c"},
      {u"\t\u20AC\u00E4", {}, u"\\FArial;\\U+0009\\U+20AC\u00E4"},
      {u"x", {TFontStyle::fsItalic}, u"\\FArial;\\Q10x"},
      {u"x", {TFontStyle::fsUnderline}, u"\\FArial;\\Lx\\l"},
  };
  for (const auto& c : cases) {
    mtext.FTextString = c.Text;
    mtext.FFontStyles = c.Styles;
    EXPECT_EQ(Utf8(mtext.DxfEncodeText()), Utf8(c.Content));
  }
  // Text and underline are still those of the last case, so only the font prefix disappears.
  mtext.FFontName.clear();
  EXPECT_EQ(Utf8(mtext.DxfEncodeText()), "\\Lx\\l");
}

TEST(DxfTextEntities, ImageGroups) {
  TDocument r15(TDxfSpecification::dxfR15);
  auto& image = static_cast<TDxfImageEntity&>(Entity(r15, TDxfEntityType::etImage, TDxfLayerBase::lbNone));
  EXPECT_THROW(image.AsString(), EDxfError);
  // The entity has to point at an image definition, so printing throws until this handle is set.
  image.FHardPointerID = 0x30;
  image.FWidth = 640;
  image.FHeight = 480;
  const UnicodeString text = image.AsString();
  EXPECT_TRUE(HasGroup(text, 13, "640.0") && HasGroup(text, 23, "480.0"));
  // The clipping corner lies half a pixel inside the size: 640 - 0.5 = 639.5 and 480 - 0.5 =
  // 479.5.
  EXPECT_TRUE(HasGroup(text, 14, "639.5") && HasGroup(text, 24, "479.5"));
}

TEST(DxfBlocks, SpaceBlocksClassesAndImageObjects) {
  TDocument r15(TDxfSpecification::dxfR15);
  const UnicodeString blocks = r15.Writer.GetBlocks().AsString();
  EXPECT_EQ(CountCode(blocks, 67), 2) << "BLOCK and ENDBLK of *Paper_Space";
  EXPECT_EQ(CountCode(r15.Writer.GetClasses().AsString(), 91), 0);
  TDocument r12(TDxfSpecification::dxfR12);
  EXPECT_EQ(Utf8(r12.Writer.GetBlocks().AsString()), "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC\r\n");

  TDocument r18(TDxfSpecification::dxfR18);
  // GetHandleID uses up a handle itself, hence the - 1 below: if it returned 40 here, five objects
  // would take 41 to 45 and the next call would return 46, and 46 - 40 - 1 = 5. The second image
  // shares the dictionary and variables of the first and needs only three.
  const int32_t before = r18.Writer.GetHandleID();
  r18.Writer.WriteImage(u"/out/Images/doc_Seite_1_Bild_1.png", {0, 0, 100, 50}, 10, 5);
  const int32_t afterFirst = r18.Writer.GetHandleID();
  r18.Writer.WriteImage(u"/out/Images/doc_Seite_1_Bild_2.png", {0, 0, 100, 50}, 10, 5);
  EXPECT_EQ(afterFirst - before - 1, 5) << "dictionary, variables, definition, reactor, entity";
  EXPECT_EQ(r18.Writer.GetHandleID() - afterFirst - 1, 3) << "definition, reactor, entity";
  // Printed after both WriteImage calls, because the IMAGE class states in group 91 how many
  // images there are, here 2.
  const std::string classes = Utf8(r18.Writer.GetClasses().AsString());
  EXPECT_NE(classes.find("LAYOUT\r\n  2\r\nAcDbLayout\r\n  3\r\nAutoCAD 2004\r\n 90\r\n  0\r\n 91\r\n  3\r\n"),
            std::string::npos);
  EXPECT_EQ(CountCode(UTF8ToString(classes), 91), 8);
  EXPECT_NE(classes.find("IMAGE\r\n  2\r\nAcDbRasterImage\r\n  3\r\nISM\r\n 90\r\n127\r\n 91\r\n2\r\n"), std::string::npos);
  const UnicodeString objects = r18.Writer.GetObjects().AsString();
  // The dictionary key is the file name without folder and extension, while the definition keeps
  // the full path.
  EXPECT_TRUE(HasGroup(objects, 3, "doc_Seite_1_Bild_1"));
  EXPECT_TRUE(HasGroup(objects, 1, "/out/Images/doc_Seite_1_Bild_1.png"));
}

}  // namespace
}  // namespace vl
