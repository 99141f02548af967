// The default theme, guide formulas and hyperlink bodies checked against independent Python readers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "UHLinkRecord.h"
#include "UShapeDef.h"
#include "UTheme.h"

namespace vl::xls {
namespace {

// The import runs in a child interpreter, so a missing module shows only as a non-zero exit code.
// Callers turn false into a skipped test, not a failure. The name is pasted into Python source, so
// it must be a plain module name.
bool PythonHas(const std::string& module) {
  return test::RunProgram({"/usr/bin/python3", "-c", "import " + module}).ExitCode == 0;
}

// The newline that ends the output adds no empty last line, but an empty line in the middle is
// kept: "a\n\nb\n" gives three lines and an empty text gives none. The tests compare line counts,
// so this matters.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The theme as openpyxl writes it: names, typefaces, and every element of the format styles with its
// depth and sorted attributes.
const char* const kThemeScript = R"(
import xml.etree.ElementTree as ET
from openpyxl.writer.theme import theme_xml
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
root = ET.fromstring(theme_xml)
print('theme', root.get('name'))
elements = root.find(A + 'themeElements')
fonts = elements.find(A + 'fontScheme')
formats = elements.find(A + 'fmtScheme')
print('fontScheme', fonts.get('name'))
print('fmtScheme', formats.get('name'))
for kind in ('majorFont', 'minorFont'):
    font = fonts.find(A + kind)
    print(kind, 'latin', font.find(A + 'latin').get('typeface'))
    for script in font.findall(A + 'font'):
        print(kind, 'script', script.get('script'), script.get('typeface'))
def walk(prefix, e, depth):
    attrs = ' '.join(k + '=' + v for k, v in sorted(e.attrib.items()))
    print(prefix, depth, e.tag.replace(A, ''), attrs)
    for child in e:
        walk(prefix, child, depth + 1)
for name in ('fillStyleLst', 'lnStyleLst', 'bgFillStyleLst'):
    for i, style in enumerate(formats.find(A + name)):
        walk(name + str(i), style, 0)
)";

// Writes a fraction as a whole number of 1/100000 parts, so 0.5 becomes "50000". It rounds instead
// of truncating, since a product just below a whole number would otherwise lose one and no longer
// match the reference text.
std::string Percent(double fraction) { return std::to_string(std::lround(fraction * 100000)); }

// Renders one format style in the exact text form that walk prints in kThemeScript: prefix, depth,
// element name, then attributes in alphabetical order. The comparison is by string, so spacing,
// attribute order and depth must all match the script. One object serves one style, and the caller
// collects its lines afterwards.
class TStyleLines {
 public:
  explicit TStyleLines(std::string prefix) : prefix_(std::move(prefix)) {}
  void Add(int depth, const std::string& text) { lines.push_back(prefix_ + " " + std::to_string(depth) + " " + text); }

  // Only the theme index of the colour is read, so it suits theme colours alone. The transforms
  // follow one level deeper in their stored order, because that order counts when the styles are
  // compared as a sequence.
  void Colour(int depth, const TDrawingColor& color) {
    Add(depth, "schemeClr val=" + StringToUTF8(ThemeColorElementName(color.Get_Theme())));
    for (const TColorTransform& t : color.GetColorTransform())
      Add(depth + 1, StringToUTF8(ColorTransformElementName(t.ColorTransformType)) + " val=" + Percent(t.Value));
  }

  // Chooses the element by the fill's dynamic type and nests its children by raising the depth. A
  // fill that is neither solid nor gradient comes out as noFill, so a new fill type needs its own
  // branch here before the comparison means anything for it.
  void Fill(int depth, const IFillStyle& fill) {
    if (const auto* solid = dynamic_cast<const TSolidFill*>(&fill)) {
      // The trailing space is needed: print in the script puts a separator before the attribute
      // string even when that string is empty. Without it the lines for solidFill, gsLst and
      // noFill would match nothing.
      Add(depth, "solidFill ");
      Colour(depth + 1, solid->Get_Color());
    } else if (const auto* gradient = dynamic_cast<const TGradientFill*>(&fill)) {
      Add(depth, std::string("gradFill rotWithShape=") + (gradient->Get_RotateWithShape() ? "1" : "0"));
      Add(depth + 1, "gsLst ");
      for (const TDrawingGradientStop& stop : gradient->Get_GradientStops()) {
        Add(depth + 2, "gs pos=" + Percent(stop.Position));
        Colour(depth + 3, stop.Color);
      }
      // The angle is held in degrees and written in 1/60000 degree, so 90 becomes 5400000. A
      // gradient definition that is neither linear nor a path adds no line, which shows up as a
      // missing line in the comparison.
      if (const auto* lin = dynamic_cast<const TDrawingLinearGradient*>(gradient->Get_GradientDef())) {
        Add(depth + 1, "lin ang=" + std::to_string(std::lround(lin->Angle * 60000)) + " scaled=" + (lin->Scaled ? "1" : "0"));
      } else if (const auto* path = dynamic_cast<const TDrawingPathGradient*>(gradient->Get_GradientDef())) {
        // Indexed by the enum's numeric value, so the strings must stay in the order of the
        // enumerators. The same holds for kCaps and kCompounds in Line.
        static const char* const kPaths[] = {"shape", "circle", "rect"};
        Add(depth + 1, std::string("path path=") + kPaths[static_cast<int>(path->Path)]);
        // The rectangle is optional, and a null one writes no element. Its sides are written b, l,
        // r, t because the script sorts attributes by name.
        if (const TNullableRelativeRect& r = path->FillToRect)
          Add(depth + 2, "fillToRect b=" + Percent(r->Bottom) + " l=" + Percent(r->Left) + " r=" + Percent(r->Right) +
                             " t=" + Percent(r->Top));
      }
    } else {
      Add(depth, "noFill ");
    }
  }

  // Writes the ln element at depth 0, with its fill and dash as children at depth 1, fill first as
  // in the reference. Unset values are written as flat, sng and 0 so that the four attributes are
  // present on each line.
  void Line(const TLineStyle& line) {
    static const char* const kCaps[] = {"flat", "rnd", "sq"};
    static const char* const kCompounds[] = {"sng", "dbl", "thickThin", "thinThick", "tri"};
    Add(0, std::string("ln algn=") + (line.Get_PenAlign() == TPenAlignment::Inset ? "in" : "ctr") +
               " cap=" + kCaps[static_cast<int>(line.Get_LineCap().value_or(TLineCap::Flat))] +
               " cmpd=" + kCompounds[static_cast<int>(line.Get_CompoundLineType().value_or(TCompoundLineType::Single))] +
               " w=" + std::to_string(line.Get_Width().value_or(0)));
    if (line.Get_Fill()) Fill(1, *line.Get_Fill());
    // A dash other than solid is written as "other", which is no DrawingML dash name, so it cannot
    // match a reference line by chance. An unset dash writes nothing.
    if (line.Get_Dashing()) Add(1, line.Get_Dashing() == TLineDashing::Solid ? "prstDash val=solid" : "prstDash val=other");
  }

  std::vector<std::string> lines;

 private:
  std::string prefix_;
};

// Produces our default theme in the same line format and section order as kThemeScript: three
// names, then the major and minor fonts with their scripts, then the three styles of each of the
// three lists. A change to the script's output must be repeated here.
std::vector<std::string> OurTheme() {
  const IThemePtr theme = TTheme_Create();
  const IThemeElementsPtr& elements = theme->Get_Elements();
  std::vector<std::string> lines = {"theme " + StringToUTF8(theme->Get_Name()),
                                    "fontScheme " + StringToUTF8(elements->Get_FontScheme()->Get_Name()),
                                    "fmtScheme " + StringToUTF8(elements->Get_FormatScheme()->Get_Name())};
  for (const auto& [kind, font] : {std::pair{"majorFont", &elements->Get_FontScheme()->Get_MajorFont()},
                                   {"minorFont", &elements->Get_FontScheme()->Get_MinorFont()}}) {
    lines.push_back(std::string(kind) + " latin " + StringToUTF8(font->Latin.Typeface));
    for (const UnicodeString& script : font->GetFontScripts())
      lines.push_back(std::string(kind) + " script " + StringToUTF8(script) + " " + StringToUTF8(font->GetFont(script)));
  }
  for (const char* list : {"fillStyleLst", "lnStyleLst", "bgFillStyleLst"})
    for (int32_t i = 0; i < 3; ++i) {
      // The prefix joins list name and index, as in "fillStyleLst0", just as the script builds it.
      // The first letter of the list name then picks the source, which works because the three
      // names start with different letters.
      TStyleLines style(list + std::to_string(i));
      if (list[0] == 'f') style.Fill(0, *TFillStyleList::GetDefaultFillStyle(i));
      if (list[0] == 'l') style.Line(*TLineStyleList::GetDefaultLineStyle(i));
      if (list[0] == 'b') style.Fill(0, *TFillStyleList::GetDefaultBkFillStyle(i));
      lines.insert(lines.end(), style.lines.begin(), style.lines.end());
    }
  return lines;
}

// Compares the two line lists in two ways: as multisets, so that the order of the font scripts
// does not matter, and then the style lines alone as an ordered sequence, since there the order
// carries the nesting.
TEST(DrawingReferences, groundtruth_default_theme_agrees_with_openpyxl) {
  if (!PythonHas("openpyxl")) GTEST_SKIP() << "python3-openpyxl absent";
  const test::TProgramResult result = test::RunProgram({"/usr/bin/python3", "-c", kThemeScript});
  ASSERT_EQ(result.ExitCode, 0);
  const std::vector<std::string> reference = Lines(result.Output);
  const std::vector<std::string> ours = OurTheme();
  // Multisets are used because equal lines may repeat, for example the same colour at the same
  // depth in two gradient stops. A line agrees only if we have at least as many copies as the
  // reference: with two there and one here, both reference copies are reported as missing.
  const std::multiset<std::string> ours_set(ours.begin(), ours.end());
  const std::multiset<std::string> reference_set(reference.begin(), reference.end());
  int agree = 0;
  for (const std::string& line : reference) {
    if (ours_set.count(line) >= reference_set.count(line))
      ++agree;
    else
      ADD_FAILURE() << "missing: " << line;
  }
  // A line that the reference lacks is only printed here and does not fail the test by itself. An
  // extra style line still fails, through the ordered comparison below.
  for (const std::string& line : ours)
    if (!reference_set.count(line)) std::printf("theme: extra entry %s\n", line.c_str());
  // The styles in the reference's order as well.
  std::vector<std::string> reference_styles, our_styles;
  // All three list names contain "StyleLst", so this keeps the style lines and drops the names and
  // fonts.
  for (const std::string& line : reference)
    if (line.find("StyleLst") != std::string::npos) reference_styles.push_back(line);
  for (const std::string& line : ours)
    if (line.find("StyleLst") != std::string::npos) our_styles.push_back(line);
  EXPECT_EQ(our_styles, reference_styles);
  std::printf("theme: %d of %zu values agree\n", agree, reference.size());
  EXPECT_EQ(agree, static_cast<int>(reference.size()));
}

// Every operator on triples drawn by Python with a fixed seed, zeros and signs on every axis first.
const char* const kGuideScript = R"(
import math, random
random.seed(37)
def ang(a): return math.radians(a / 60000.0)
ops = {
 '*/': lambda x, y, z: x * y / z,
 '+-': lambda x, y, z: x + y - z,
 '+/': lambda x, y, z: (x + y) / z,
 '?:': lambda x, y, z: y if x > 0 else z,
 'abs': lambda x, y, z: abs(x),
 'at2': lambda x, y, z: math.degrees(math.atan2(y, x)) * 60000,
 'cat2': lambda x, y, z: x * math.cos(math.atan2(z, y)),
 'cos': lambda x, y, z: x * math.cos(ang(y)),
 'max': lambda x, y, z: max(x, y),
 'min': lambda x, y, z: min(x, y),
 'mod': lambda x, y, z: math.sqrt(x * x + y * y + z * z),
 'pin': lambda x, y, z: x if y < x else (z if y > z else y),
 'sat2': lambda x, y, z: x * math.sin(math.atan2(z, y)),
 'sin': lambda x, y, z: x * math.sin(ang(y)),
 'sqrt': lambda x, y, z: math.sqrt(x),
 'tan': lambda x, y, z: x * math.tan(ang(y)),
}
axes = [0, 1, -1]
special = [(a * 12345, b * 678901, c * 5400000) for a in axes for b in axes for c in axes]
out = []
for name, op in ops.items():
    for i in range(10000):
        x, y, z = special[i] if i < len(special) else [random.randint(-10**7, 10**7) for _ in range(3)]
        value = 'undefined'
        if not (name == 'tan' and (y / 60000.0) % 180 == 90):
            try:
                value = repr(float(op(x, y, z)))
            except (ZeroDivisionError, ValueError):
                pass
        out.append('%s %d %d %d %s' % (name, x, y, z, value))
print('\n'.join(out))
)";

// Expects three arguments for each operator and passes on only those the operator takes: abs and
// sqrt get the first, cos or max the first two, pin all three. An unknown name gives null, which
// the test asserts against, so an operator added to the script must be added here too.
std::unique_ptr<TShapeFormula> Operator(const std::string& name, std::vector<IShapeGuidePtr> args) {
  if (name == "*/") return std::make_unique<TShapeMulDiv>(args);
  if (name == "+-") return std::make_unique<TShapeAddSub>(args);
  if (name == "+/") return std::make_unique<TShapeAddDiv>(args);
  if (name == "?:") return std::make_unique<TShapeIfElse>(args);
  if (name == "abs") return std::make_unique<TShapeAbs>(std::vector{args[0]});
  if (name == "at2") return std::make_unique<TShapeArcTan>(std::vector{args[0], args[1]});
  if (name == "cat2") return std::make_unique<TShapeCosArcTan>(args);
  if (name == "cos") return std::make_unique<TShapeCos>(std::vector{args[0], args[1]});
  if (name == "max") return std::make_unique<TShapeMax>(std::vector{args[0], args[1]});
  if (name == "min") return std::make_unique<TShapeMin>(std::vector{args[0], args[1]});
  if (name == "mod") return std::make_unique<TShapeMod>(args);
  if (name == "pin") return std::make_unique<TShapePin>(args);
  if (name == "sat2") return std::make_unique<TShapeSinArcTan>(args);
  if (name == "sin") return std::make_unique<TShapeSin>(std::vector{args[0], args[1]});
  if (name == "sqrt") return std::make_unique<TShapeSqrt>(std::vector{args[0]});
  if (name == "tan") return std::make_unique<TShapeTan>(std::vector{args[0], args[1]});
  return nullptr;
}

// The script prints 10000 triples for each of 16 operators, the first 27 of them built from zero,
// plus and minus on each axis. Each triple is evaluated through a real guide with constant
// arguments and compared with Python's result.
TEST(DrawingReferences, groundtruth_guide_formulas_agree_with_python_math) {
  const test::TProgramResult result = test::RunProgram({"/usr/bin/python3", "-c", kGuideScript});
  ASSERT_EQ(result.ExitCode, 0);
  int agree = 0, total = 0, undefined = 0;
  std::set<std::string> operators;
  for (const std::string& line : Lines(result.Output)) {
    std::istringstream fields(line);
    std::string name, expected;
    double x = 0, y = 0, z = 0;
    // Splitting at blanks works because no operator name contains one. The result is read as a
    // string first, since it may be the word "undefined" in place of a number.
    fields >> name >> x >> y >> z >> expected;
    operators.insert(name);
    auto formula = Operator(name, {TShapeGuide_Const(x), TShapeGuide_Const(y), TShapeGuide_Const(z)});
    ASSERT_TRUE(formula) << name;
    const double value = TShapeGuide_Create(u"g", std::move(formula))->Value(0, {}, TGuideEvalKey::NewKey());
    // Python marks a result undefined for a division by zero, the root of a negative number, or a
    // tangent at an odd multiple of 90 degrees. Both 5400000 and -5400000 are caught there, since
    // Python's remainder of -90 by 180 is 90. Our value for these is not checked; the first three
    // are printed and all are counted.
    if (expected == "undefined") {
      if (undefined++ < 3) std::printf("guides: %s %g %g %g is undefined; we give %g\n", name.c_str(), x, y, z, value);
      continue;
    }
    // Python's repr writes enough digits to restore the same double, so the text adds no error of
    // its own.
    const double reference = std::strtod(expected.c_str(), nullptr);
    ++total;
    // The allowed difference is relative for large values and absolute for small ones, changing
    // over at 1000, where both give 1e-6. A reference of 5400000 allows 0.0054. A NaN from our
    // side fails the comparison and so counts as a mismatch.
    const bool same = std::fabs(value - reference) <= std::max(1e-9 * std::fabs(reference), 1e-6);
    agree += same;
    // Only the first five mismatches are reported one by one; the final comparison of agree with
    // total fails for the rest.
    if (!same && total - agree <= 5) ADD_FAILURE() << line << " against " << value;
  }
  std::printf("guides: %d of %d agree (%d undefined left out)\n", agree, total, undefined);
  // Without this, empty or shortened output could pass, as 0 of 0 also agrees.
  EXPECT_EQ(operators.size(), 16u);
  EXPECT_EQ(agree, total);
}

// Appends one BIFF record: id and body length as 16-bit little-endian words, then the body. Id
// 0x0809 with 16 bytes starts 09 08 10 00. The length is cut to 16 bits and long bodies are not
// split, so callers must keep them short.
void Record(std::string& out, uint16_t id, const TBytes& body) {
  for (uint16_t v : {id, static_cast<uint16_t>(body.size())}) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  }
  out.append(body.begin(), body.end());
}

// Packs value and width pairs low byte first, so {0x0600, 2} gives 00 06. The width may be at most
// 4, because shifting a 32-bit value by 32 or more is undefined.
TBytes Le(std::initializer_list<std::pair<uint32_t, int>> fields) {
  TBytes bytes;
  for (auto [value, size] : fields)
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

// A bare BIFF8 workbook stream with one sheet holding the hyperlinks in column A.
std::string HyperlinkWorkbook(const std::vector<THyperLink>& links) {
  const TBytes globals_bof = Le({{0x0600, 2}, {0x0005, 2}, {0x1FAA, 2}, {0x07CD, 2}, {0, 4}, {0x0600, 4}});
  TBytes sheet_bof = globals_bof;
  // Bytes 2 and 3 hold the second field of the record, so this turns 0x0005 into 0x0010, the only
  // difference between the sheet's opening record and the workbook's.
  sheet_bof[2] = 0x10;
  // The leading 6 is the number of characters in the name and must change with it.
  const TBytes sheet_name = {6, 0, 'S', 'h', 'e', 'e', 't', '1'};
  std::string globals;
  Record(globals, 0x0809, globals_bof);
  Record(globals, 0x0042, Le({{1200, 2}}));
  // Taken before the record is appended, so it points past the coming 4-byte header to the first
  // body byte. The four zero bytes there are a placeholder for the sheet's offset, which is not
  // known until the globals are complete.
  const size_t boundsheet_at = globals.size() + 4;
  TBytes boundsheet = Le({{0, 4}, {0, 2}});
  boundsheet.insert(boundsheet.end(), sheet_name.begin(), sheet_name.end());
  Record(globals, 0x0085, boundsheet);
  Record(globals, 0x000A, {});
  // The sheet follows the globals directly, so its offset is their final size: 20 + 6 + 18 + 4 =
  // 48 bytes. Nothing may be appended to globals after this point, or the patched offset would
  // miss the sheet's first record.
  const uint32_t sheet_at = static_cast<uint32_t>(globals.size());
  for (int i = 0; i < 4; ++i) globals[boundsheet_at + i] = static_cast<char>(sheet_at >> (8 * i));
  std::string sheet;
  Record(sheet, 0x0809, sheet_bof);
  // The row and column ends are exclusive: four links give rows 0 to 4 and columns 0 to 1.
  Record(sheet, 0x0200, Le({{0, 4}, {static_cast<uint32_t>(links.size()), 4}, {0, 2}, {1, 2}, {0, 2}}));
  for (size_t row = 0; row < links.size(); ++row) {
    const auto r = static_cast<uint16_t>(row);
    // Each link sits in the row equal to its index, which lets the test find the expected link
    // from the row that xlrd reports.
    Record(sheet, 0x01B8, THLinkRecord::CreateNew({r, r, 0, 0}, links[row]).GetRecordData());
  }
  Record(sheet, 0x000A, {});
  return globals + sheet;
}

const char* const kHyperlinkScript = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
def codes(value):
    if value is None: return '-'
    if isinstance(value, bytes): value = value.decode('latin-1')
    return ','.join(str(ord(c)) for c in value) or '-'
for link in book.sheet_by_index(0).hyperlink_list:
    print(link.frowx, link.type.replace(' ', '_'), codes(link.url_or_path), codes(link.textmark), codes(link.desc),
          codes(link.target))
)";

// Reverses codes() in the script: "97,98" gives "ab". Texts travel as character codes so that
// blanks, as in "Quarterly report", do not split the fields of an output line. A "-" stands for
// both None and an empty string, so the test does not tell these apart.
UnicodeString FromCodes(const std::string& field) {
  UnicodeString text;
  if (field == "-") return text;
  std::istringstream in(field);
  for (std::string code; std::getline(in, code, ',');) text.push_back(static_cast<char16_t>(std::stoi(code)));
  return text;
}

// Checks each link twice: xlrd must read our bytes as the same link, and our own reader must
// restore an equal one. The first catches a mistake that our writer and reader share, which the
// second alone would let through.
TEST(DrawingReferences, groundtruth_hyperlink_bodies_agree_with_xlrd) {
  if (!PythonHas("xlrd")) GTEST_SKIP() << "python3-xlrd absent";
  std::vector<THyperLink> links(4);
  links[0].Text = u"https://example.com/report";
  links[0].Description = u"Quarterly report";
  links[1].LinkType = THyperLinkType::LocalFile;
  links[1].Text = u"data\\report.xls";
  links[2].LinkType = THyperLinkType::CurrentWorkbook;
  links[2].TextMark = u"Sheet1!A1";
  links[3].Text = u"https://example.com/";
  links[3].TargetFrame = u"_blank";
  // One expected kind per link, by row. Links 0 and 3 leave LinkType at its default, which has to
  // come out as a url. The underscore in local_file comes from the script, which replaces the
  // blank so that the kind stays one field.
  const char* const kinds[] = {"url", "local_file", "workbook", "url"};

  const std::filesystem::path file = test::ScratchDir("drawing_hyperlinks") / "links.xls";
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before Python opens it.
  std::ofstream(file, std::ios::binary) << HyperlinkWorkbook(links);
  const test::TProgramResult result =
      test::RunReferenceTool({"/usr/bin/python3", "-c", kHyperlinkScript, file.string()}, file, true);
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  int agree = 0, total = 0;
  const std::vector<std::string> answers = Lines(result.Output);
  // Checked before the rows are compared, so a link that xlrd does not report fails here and is
  // not silently passed over.
  ASSERT_EQ(answers.size(), links.size()) << result.Output;
  for (const std::string& answer : answers) {
    std::istringstream fields(answer);
    size_t row = 0;
    std::string kind, url, mark, desc, target;
    fields >> row >> kind >> url >> mark >> desc >> target;
    ASSERT_LT(row, links.size());
    const THyperLink& link = links[row];
    const bool same = kind == kinds[row] && FromCodes(url) == link.Text && FromCodes(mark) == link.TextMark &&
                      FromCodes(desc) == link.Description && FromCodes(target) == link.TargetFrame;
    // The cell range is left at its default because only the link's properties are compared after
    // reading back.
    const TBytes body = THLinkRecord::CreateNew({}, link).GetRecordData();
    const bool back = THLinkRecord::CreateFromBiff8(body).GetProperties() == link;
    agree += same && back;
    ++total;
    if (!same || !back) ADD_FAILURE() << answer << (back ? "" : " (not read back)");
  }
  std::printf("hyperlinks: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, static_cast<int>(links.size()));
}

}  // namespace
}  // namespace vl::xls
