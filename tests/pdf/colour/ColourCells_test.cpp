// Flat colour cells in every kind of space, rendered by pdftoppm (a black box) and by the colour
// renderer with the device rules.
#include <gtest/gtest.h>

#include "ColourCells.h"
#include "ColourCorpus.h"
#include "ColourTestSupport.h"
#include "pdf/colour/PsColorSpace.Indexed.h"
#include "pdf/core/TestObjectManager.h"

namespace vl {
namespace {

// The colour that the test functions reach at full tint; a space of n components uses the first n.
const double kOutputs[4] = {0.9, 0.5, 0.2, 0.1};
const char* const kDeviceSpaces[3] = {"/DeviceGray", "/DeviceRGB", "/DeviceCMYK"};
const int kDeviceComponents[3] = {1, 3, 4};

// Numbers(4, i % 2) gives the pairs 0 1 0 1 of a Domain or Range with two dimensions, each number
// with six decimals.
std::string Numbers(int count, const std::function<double(int)>& value) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(value(i)) + " ";
  return text;
}

// Builds spaces that exist twice: in the document that pdftoppm reads and, through objects_, in
// what our parser reads. Both sides have to see the same functions for a comparison to mean
// anything.
class CellBuilder {
 public:
  test::TCellDocument document;

  int Space(const std::string& text, bool indexed = false) {
    auto object = test::Obj(text, &objects_);
    return document.AddSpace(text, ParseColorSpace(object.get(), nullptr, {}), indexed);
  }

  // A PostScript function of m inputs and n outputs, as PDF text.
  std::string PostScript(int m, int n, const std::string& program) {
    return Stream("/FunctionType 4 /Domain [" + Numbers(2 * m, [](int i) { return i % 2; }) + "] /Range [" +
                      Numbers(2 * n, [](int i) { return i % 2; }) + "]",
                  program);
  }

  // A function of m inputs (1 or 2) and n outputs of the given type, as PDF text.
  std::string Function(int type, int m, int n) {
    // Types 2 and 3 are written with one input whatever m says, so the callers ask for two inputs
    // just with types 0 and 4.
    const std::string domain = "/Domain [" + Numbers(2 * m, [](int i) { return i % 2; }) + "]";
    const std::string range = "/Range [" + Numbers(2 * n, [](int i) { return i % 2; }) + "]";
    auto exponential = [&](double from, double to) {
      return "<< /FunctionType 2 /Domain [0 1] /C0 [" + Numbers(n, [&](int j) { return from * kOutputs[j]; }) +
             "] /C1 [" + Numbers(n, [&](int j) { return to * kOutputs[j]; }) + "] /N 1 >>";
    };
    if (type == 2) return exponential(0, 1);
    // Two straight pieces that meet at tint 0.5 with share 0.3. Each half is encoded to 0..1, so
    // tint 0.75 lies midway through the second piece and gives 0.3 + 0.5 * 0.7 = 0.65 of kOutputs.
    if (type == 3)
      return "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [" + exponential(0, 0.3) +
             " " + exponential(0.3, 1) + "] >>";
    if (type == 0) {
      std::string samples;
      // Each bit of corner is one input at 0 or 1. With two inputs the shares are 0, 0.5, 0.5 and
      // 1, so the order of the inputs in the table does not matter. Output 0 at share 0.5 is
      // stored as lround(114.75) = 115.
      for (int corner = 0; corner < (1 << m); ++corner) {
        const double share = __builtin_popcount(static_cast<unsigned>(corner)) / static_cast<double>(m);
        for (int j = 0; j < n; ++j) samples += static_cast<char>(std::lround(share * kOutputs[j] * 255));
      }
      const std::string size = m == 1 ? "[2]" : "[2 2]";
      return Stream("/FunctionType 0 " + domain + " " + range + " /Size " + size + " /BitsPerSample 8", samples);
    }
    std::string program = m == 2 ? "{add 2 div" : "{";
    // With tint t and three outputs the stack goes t, then 0.9t t, then 0.9t 0.5t t, then 0.9t
    // 0.5t 0.2t: every step but the last keeps a copy of t on top.
    for (int j = 0; j < n; ++j)
      program += j + 1 < n ? " dup " + std::to_string(kOutputs[j]) + " mul exch"
                           : " " + std::to_string(kOutputs[j]) + " mul";
    // Rolls the outputs into their order: the first computed is deepest already.
    return Stream("/FunctionType 4 " + domain + " " + range, program + " }");
  }

 private:
  std::string Stream(const std::string& entries, const std::string& data) {
    const int number = document.AddStream(entries, data);
    // The same number in both places makes a reference such as 5 0 R lead to the same function in
    // the file and in our parser.
    objects_.Put(number, test::StreamObj("<< " + entries + " >>", data));
    return std::to_string(number) + " 0 R";
  }
  test::TTestObjectManager objects_;
};

const std::vector<std::vector<uint8_t>> kTints = {{0}, {64}, {128}, {191}, {255}};
const std::vector<std::vector<uint8_t>> kPairs = {{0, 0}, {255, 0}, {0, 255}, {128, 128}, {255, 255}};

TEST(ColourCells, device_and_special_spaces_agree_with_pdftoppm) {
  CellBuilder cells;
  auto& doc = cells.document;
  const int gray = cells.Space("/DeviceGray"), rgb = cells.Space("/DeviceRGB"), cmyk = cells.Space("/DeviceCMYK");
  for (int g = 0; g <= 255; g += 51) doc.AddCell(gray, {static_cast<uint8_t>(g)}, true);
  for (int r = 0; r <= 255; r += 85)
    for (int g = 0; g <= 255; g += 85)
      for (int b = 0; b <= 255; b += 85)
        doc.AddCell(rgb, {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)}, true);
  for (int c = 0; c <= 255; c += 51)
    for (int m = 0; m <= 255; m += 51)
      for (int y = 0; y <= 255; y += 51)
        for (int k = 0; k <= 255; k += 51) {
          // No ink and pure black ink are not marked exact: the black shortcut may part the two
          // programs on pure black, and an exact cell has no allowance for that.
          const bool shortcut = c + m + y == 0 && (k == 0 || k == 255);
          doc.AddCell(cmyk,
                      {static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(y), static_cast<uint8_t>(k)},
                      !shortcut);
        }
  for (int d = 0; d < 3; ++d) {
    const int n = kDeviceComponents[d];
    for (int type : {0, 2, 3, 4}) {
      const int separation =
          cells.Space("[/Separation /Spot " + std::string(kDeviceSpaces[d]) + " " + cells.Function(type, 1, n) + "]");
      const int device_n =
          cells.Space("[/DeviceN [/Spot] " + std::string(kDeviceSpaces[d]) + " " + cells.Function(type, 1, n) + "]");
      for (const auto& tint : kTints) {
        doc.AddCell(separation, tint);
        doc.AddCell(device_n, tint);
      }
    }
    for (int type : {0, 4}) {
      const int pair =
          cells.Space("[/DeviceN [/A /B] " + std::string(kDeviceSpaces[d]) + " " + cells.Function(type, 2, n) + "]");
      for (const auto& tints : kPairs) doc.AddCell(pair, tints);
    }
    std::string lookup;
    // Rises evenly over the whole table: for gray the four entries are 0, 63, 127 and 191.
    for (int entry = 0; entry < 4 * n; ++entry) lookup += static_cast<char>(entry * 255 / (4 * n));
    // Goes through Copy to become hex, since raw bytes such as a zero or a parenthesis would upset
    // the space's text.
    auto lookup_string = std::make_unique<TPdfString>(RawByteString(lookup));
    const int palette = cells.Space("[/Indexed " + std::string(kDeviceSpaces[d]) + " 3 " +
                                        doc.Copy(lookup_string.get()) + "]",
                                    true);
    for (uint8_t index = 0; index < 4; ++index) doc.AddCell(palette, {index});
  }
  // 1528 cells: 6 gray, 64 RGB, 1296 CMYK, 120 of one colorant, 30 pairs and 12 palette entries.
  // If none is left out, 0.99 allows 15 to differ beyond the black shortcut.
  doc.Compare(test::ScratchDir("colour_cells"), 0.99);
}

// A DeviceN space of nine colorants, whose colour pdftoppm refuses to set ("Too many (9) args"), painting
// black: both cells are left out, mutool painting ours (white at tint 0, cyan from the first colorant).
TEST(ColourCells, cells_that_pdftoppm_misreads_are_left_out_where_mutool_paints_ours) {
  CellBuilder cells;
  const std::string inverted_first_three =
      "{pop pop pop pop pop pop 1 exch sub 3 1 roll 1 exch sub 3 1 roll 1 exch sub 3 1 roll}";
  const int nine = cells.Space("[/DeviceN [/A /B /C /D /E /F /G /H /I] /DeviceRGB " +
                               cells.PostScript(9, 3, inverted_first_three) + "]");
  cells.document.AddCell(nine, std::vector<uint8_t>(9, 0));
  cells.document.AddCell(nine, {255, 0, 0, 0, 0, 0, 0, 0, 0});
  // With both cells left out nothing is compared and the share test passes on 0 >= 0; the returned
  // 2 is what this test rests on.
  EXPECT_EQ(cells.document.Compare(test::ScratchDir("colour_cells_misread"), 1.0), 2);
}

bool IsDeviceName(TPdfBaseObject* object) {
  // An array, such as an ICCBased space, gives false, so the corpus test keeps to spaces built
  // directly on a device space.
  auto* name = ObjectAs<TPdfName>(Resolved(object), TPdfObjectType::otName);
  return name && (name->GetName() == u"DeviceGray" || name->GetName() == u"DeviceRGB" ||
                  name->GetName() == u"DeviceCMYK");
}

// Whether every colorant of a Separation or DeviceN array is /None: such a space paints nothing, and
// pdftoppm leaves its cell as it was, so the cells compare nothing of it.
bool PaintsNothing(TPdfArray* array, const UnicodeString& family) {
  const auto none = [](TPdfBaseObject* object) {
    auto* name = ObjectAs<TPdfName>(Resolved(object), TPdfObjectType::otName);
    return name && name->GetName() == u"None";
  };
  if (family == u"Separation") return none(array->GetList(1));
  auto* names = ObjectAs<TPdfArray>(Resolved(array->GetList(1)), TPdfObjectType::otArray);
  // An empty list would pass the loop below as if all were None, so it is answered here.
  if (family != u"DeviceN" || !names || names->GetCount() == 0) return false;
  for (int32_t i = 0; i < names->GetCount(); ++i)
    if (!none(names->GetList(i))) return false;
  return true;
}

TEST(ColourCells, corpus_special_spaces_agree_with_pdftoppm) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  test::TCellDocument doc;
  int separations = 0, device_ns = 0, indexed = 0, painting_nothing = 0;
  test::ForEachCorpusColorSpaceArray([&](TPdfArray* array, const UnicodeString& family) {
    if (array->GetCount() < 3) return;
    const bool special = family == u"Separation" || family == u"DeviceN";
    // Separation and DeviceN hold their alternate space at index 2, Indexed its base at index 1;
    // the count check above makes both lookups possible.
    if (!(special ? IsDeviceName(array->GetList(2)) : family == u"Indexed" && IsDeviceName(array->GetList(1)))) return;
    if (special && PaintsNothing(array, family)) {
      ++painting_nothing;
      return;
    }
    std::unique_ptr<TPsCustomColorSpace> space;
    try {
      space = ParseColorSpace(array, nullptr, {});
    } catch (const Exception&) {
      return;
    }
    // The component count and hival are read before std::move(space) empties the pointer.
    const int components = space->GetColorComponents();
    const int hival = family == u"Indexed" ? static_cast<TPsColorSpaceIndexed&>(*space).GetHiValue() : 0;
    const int index = doc.AddSpace(doc.Copy(array), std::move(space), family == u"Indexed");
    if (family == u"Indexed") {
      ++indexed;
      // Indexes above hival are not entries of the table: a hival of 3 gives the cells 0 to 3.
      for (int i : {0, 1, 2, 3, 7, 15, 255})
        if (i <= hival) doc.AddCell(index, {static_cast<uint8_t>(i)});
      return;
    }
    (family == u"Separation" ? separations : device_ns)++;
    for (uint8_t tint : {0, 64, 128, 191, 255}) doc.AddCell(index, std::vector<uint8_t>(components, tint));
    if (components > 1) {
      // One colorant in full and the others at 0 can show a mix-up in the colorants' order, which
      // equal tints cannot.
      std::vector<uint8_t> first(components, 0);
      first[0] = 255;
      doc.AddCell(index, first);
    }
  }, [&] { doc.ForgetCopiedStreams(); });
  std::cout << separations << " Separation, " << device_ns << " DeviceN and " << indexed << " Indexed arrays; "
            << painting_nothing << " of colorant None left out\n";
  doc.Compare(test::ScratchDir("colour_cells_corpus"), 0.99);
  std::cout << left_out.Line() << "\n";
}

}  // namespace
}  // namespace vl
