// The format block and cell records of a written workbook, read back by python3-xlrd and by LibreOffice.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "DataStream.h"
#include "FormatGlobalsDouble.h"
#include "PaletteRecord.h"
#include "RangeValues.h"
#include "RowColLists.h"
#include "TestSupport.h"
#include "XlsTestSupport.h"

using namespace vl;
using namespace vl::xls;
using vl::xls::fixture::TFormatGlobalsDouble;

namespace {

// One formatted cell: its format, its value and how LibreOffice shows it.
struct TGtCase {
  std::string Name;
  // Each case starts from GtBase and changes one aspect of it, so a mismatch in a reader's output
  // points at that aspect.
  TWbFormat Format;
  double Value = 1;
  // Compared letter for letter with the text in LibreOffice's CSV, so it must carry the thousands
  // separators, percent sign and rounding that the number format produces.
  std::string Shown;
};

TWbFormat GtBase() {
  // The font is spelled out rather than left to the standard format, because the expected readings
  // compare its name, height and colour exactly. Heights are in twentieths of a point, so 220 is
  // 11 points.
  TWbFormat format = TWbFormat::CreateStandard2007();
  format.Font = TWbFont::Create(u"Calibri", 220, TExcelColor::FromIndex(1), {}, TWbUnderline::None, 2, 0,
                                TFontScheme::None);
  return format;
}

std::vector<TGtCase> GtCases() {
  // The order of the cases is part of the contract. Case i goes into row kFirstCaseRow + i, and
  // the formatted blanks of row 2 borrow the formats at indexes 21, 22, 23 and 25, which
  // SheetContent and the xlrd test both spell as numbers. With five faces, five styles, four
  // underlines and three colours in front, index 21 is the "0.000" number format and index 25 the
  // solid RGB fill.
  std::vector<TGtCase> cases;
  // Runs the change at once on a fresh base format. That is why the lambdas in the loops below may
  // capture their loop variable by reference: none of them is kept after add returns.
  auto add = [&](std::string name, const std::function<void(TWbFormat&)>& change, double value = 42,
                 std::string shown = "42") {
    TWbFormat format = GtBase();
    change(format);
    cases.push_back({std::move(name), format, value, std::move(shown)});
  };
  const struct {
    const char16_t* Name;
    int32_t Size;
  } faces[] = {{u"Calibri", 160}, {u"Arial", 480}, {u"Courier New", 240}, {u"Arial", 200}, {u"Courier New", 320}};
  for (const auto& face : faces)
    add("font " + StringToUTF8(face.Name) + " " + std::to_string(face.Size / 20), [&](TWbFormat& f) {
      f.Font.Name = face.Name;
      f.Font.Size = face.Size;
    });
  const std::pair<const char*, TWbFontStyle> styles[] = {{"bold", TWbFontStyle::Bold},
                                                         {"italic", TWbFontStyle::Italic},
                                                         {"strike", TWbFontStyle::StrikeOut},
                                                         {"superscript", TWbFontStyle::Superscript},
                                                         {"subscript", TWbFontStyle::Subscript}};
  // The init capture copies the structured binding, which C++17 does not let a lambda capture by
  // its plain name.
  for (const auto& [name, style] : styles)
    add(std::string("font ") + name, [style = style](TWbFormat& f) { f.Font.Style.Include(style); });
  const std::pair<const char*, TWbUnderline> underlines[] = {{"single", TWbUnderline::Single},
                                                             {"double", TWbUnderline::Double},
                                                             {"single accounting", TWbUnderline::SingleAccounting},
                                                             {"double accounting", TWbUnderline::DoubleAccounting}};
  for (const auto& [name, underline] : underlines)
    add(std::string("underline ") + name, [underline = underline](TWbFormat& f) { f.Font.Underline = underline; });
  add("font palette colour", [](TWbFormat& f) { f.Font.Color = TExcelColor::FromIndex(10); });
  add("font rgb colour", [](TWbFormat& f) { f.Font.Color = TExcelColor::FromArgb(0xFFFF0000); });
  // An automatic colour has no RGB, so the xlrd test expects the letter a and the index instead:
  // 0x7FFF gives "a32767".
  add("font automatic", [](TWbFormat& f) { f.Font.Color = TExcelColor::FromAutomatic(TAutomaticColor::Font); });

  // Values are picked so that rounding and literals show: 1234.56789 under "0.000" becomes
  // "1234.568", and "[Red]-0.0" prints its literal minus sign before the positive 3.24, giving
  // "-3.2". Five of the texts are in FormatId's table of fixed ids; the other three take an id
  // from the workbook's own format list.
  const struct {
    const char16_t* Text;
    double Value;
    const char* Shown;
  } numbers[] = {{u"0.00", 1234.5678, "1234.57"},     {u"#,##0.00", 1234.5678, "1,234.57"},
                 {u"0%", 0.25, "25%"},                {u"0.00%", 0.5, "50.00%"},
                 {u"0.000", 1234.56789, "1234.568"}, {u"#,##0.00 \u20AC", 1234.5, "1,234.50 \u20AC"},
                 {u"[Red]-0.0", 3.24, "-3.2"}};
  for (const auto& n : numbers)
    add("number format " + StringToUTF8(n.Text), [&](TWbFormat& f) { f.Format = n.Text; }, n.Value, n.Shown);

  add("fill solid palette", [](TWbFormat& f) {
    f.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
    f.FillPattern.FgColor = TExcelColor::FromIndex(13);
  });
  add("fill solid rgb", [](TWbFormat& f) {
    f.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
    f.FillPattern.FgColor = TExcelColor::FromArgb(0xFF00FF00);
  });
  // Foreground and background get different colours so that an exchange of the two can be seen.
  // Even patterns use palette colours for both, odd ones an RGB background: pattern 4 takes
  // palette entries 14 and 24, pattern 5 takes entry 15 and yellow.
  for (int32_t p = static_cast<int32_t>(TWbPatternStyle::MediumGray); p <= static_cast<int32_t>(TWbPatternStyle::Gray0625);
       ++p)
    add("fill pattern " + std::to_string(p), [p](TWbFormat& f) {
      f.FillPattern = TWbFillPattern::Create(static_cast<TWbPatternStyle>(p));
      f.FillPattern.FgColor = TExcelColor::FromIndex(p + 10);
      f.FillPattern.BgColor = p % 2 ? TExcelColor::FromArgb(0xFFFFFF00) : TExcelColor::FromIndex(p + 20);
    });

  // All four sides share the line style, so only the colours can reveal sides that were mixed up.
  // For s = 5 the left side uses palette entry 7, the right side RGB blue, the top entry 35 and
  // the bottom entry 45.
  for (int32_t s = 1; s <= static_cast<int32_t>(TWbBorderStyle::SlantDashDot); ++s)
    add("border style " + std::to_string(s), [s](TWbFormat& f) {
      const auto style = static_cast<TWbBorderStyle>(s);
      f.Borders.Left = TWbOneBorder::Create(style, TExcelColor::FromIndex(s + 2));
      f.Borders.Right = TWbOneBorder::Create(style, TExcelColor::FromArgb(0xFF0000FF));
      f.Borders.Top = TWbOneBorder::Create(style, TExcelColor::FromIndex(s + 30));
      f.Borders.Bottom = TWbOneBorder::Create(style, TExcelColor::FromIndex(s + 40));
    });
  for (const auto diagonal : {TWbDiagonalBorder::DiagDown, TWbDiagonalBorder::DiagUp, TWbDiagonalBorder::Both})
    add("diagonal " + std::to_string(static_cast<int>(diagonal)), [diagonal](TWbFormat& f) {
      f.Borders.Diagonal = TWbOneBorder::Create(TWbBorderStyle::Medium, TExcelColor::FromIndex(12));
      f.Borders.DiagonalStyle = diagonal;
    });

  // One loop covers both alignments. The horizontal value runs through its whole range while the
  // vertical one wraps after five, so h = 7 is paired with vertical value 2.
  for (int32_t h = 0; h <= static_cast<int32_t>(THWbAlignment::Distributed); ++h)
    add("align " + std::to_string(h), [h](TWbFormat& f) {
      f.HAlignment = static_cast<THWbAlignment>(h);
      f.VAlignment = static_cast<TVWbAlignment>(h % 5);
    });
  add("wrap", [](TWbFormat& f) { f.WrapText = true; });
  add("indent 3", [](TWbFormat& f) {
    f.HAlignment = THWbAlignment::Left;
    f.Indent = 3;
  });
  for (uint8_t rotation : {45, 135, 255})
    add("rotation " + std::to_string(rotation), [rotation](TWbFormat& f) { f.Rotation = rotation; });
  add("shrink", [](TWbFormat& f) { f.ShrinkToFit = true; });
  // Only the xlrd test compares these two flags; the openpyxl script does not print them.
  add("unlocked hidden", [](TWbFormat& f) {
    f.Locked = false;
    f.Hidden = true;
  });
  // The names must be known to the workbook's styles when the format is added. "Mine" is not
  // predefined here, which is why the TGtWorkbook constructor registers it before it adds the
  // cases.
  for (const char16_t* parent : {u"Mine", u"Good", u"Heading 1", u"Accent1"})
    add("style " + StringToUTF8(parent), [parent](TWbFormat& f) { f.ParentStyle = parent; });
  return cases;
}

// What the readers see of a colour: its RGB when it is one of the palette's, else "a" and the index.
std::string GtColor(const TExcelColor& color, int32_t automatic_index) {
  // Colour indexes count from 1 and palette entries from 0, hence the subtraction. The mask drops
  // the alpha byte, leaving the six lower-case digits that the xlrd script prints. That script
  // resolves colours through the workbook's colour map, so an RGB colour in a case should be one
  // that the standard palette holds exactly; otherwise the reading cannot equal the text built
  // here.
  const auto palette = TPaletteRecord::CreateStandard();
  char text[16];
  switch (color.ColorType()) {
    case TColorType::Indexed:
      std::snprintf(text, sizeof text, "%06x", static_cast<uint32_t>(palette->GetRgbColor(color.Get_Index() - 1).ToArgb()) & 0xFFFFFF);
      return text;
    case TColorType::RGB: std::snprintf(text, sizeof text, "%06x", color.Get_RGB() & 0xFFFFFF); return text;
    default: return "a" + std::to_string(automatic_index);
  }
}

std::string GtHex(const UnicodeString& text) {
  // Hex keeps names with spaces in one word, since GtSplit cuts the readers' output at white
  // space: "Arial" becomes 417269616c. An empty text turns into "-", because an empty word would
  // vanish and shift the fields after it. Both Python scripts encode texts the same way.
  std::string hex;
  char pair[3];
  // The loop variable is unsigned so that bytes above 0x7F are not sign-extended. The euro sign
  // must give e282ac, and with a negative char each byte would print as eight digits and be cut
  // off by the small buffer.
  for (unsigned char c : StringToUTF8(text)) std::snprintf(pair, sizeof pair, "%02x", c), hex += pair;
  return hex.empty() ? "-" : hex;
}

// The value as Python prints a float.
std::string GtRepr(double value) {
  char text[40];
  // Python writes whole floats below 1e16 with a trailing ".0", so 42 is expected as "42.0". Other
  // values go through 15 significant digits, which equals Python's shortest form only for values
  // that need no more than that: 1234.56789 fits, the sum 0.1 + 0.2 would not.
  if (value == std::floor(value) && std::fabs(value) < 1e16)
    std::snprintf(text, sizeof text, "%.1f", value);
  else
    std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

using TGtFields = std::vector<std::pair<std::string, std::string>>;

// The workbook: globals with the format block, one sheet with rows, cells and merged ranges.
class TGtWorkbook {
 public:
  TGtWorkbook() {
    // Normal goes in first: the plain cells of the sheet are written with format 0, and the xlrd
    // test expects Normal at style number 0. "Mine" follows, ahead of the cases, because one of
    // them names it as its parent.
    globals.AddNormal();
    TWbFormat mine = GtBase();
    mine.IsStyle = true;
    mine.Font.Name = u"Courier New";
    mine.FillPattern = TWbFillPattern::Create(TWbPatternStyle::Solid);
    mine.FillPattern.FgColor = TExcelColor::FromIndex(27);
    globals.Styles().SetStyle(u"Mine", globals.AddStyleFormat(mine, u"Mine"));
    cases = GtCases();
    // xfs runs parallel to cases: xfs[i] is the number that AddFormat returned for cases[i], and
    // SheetContent writes the cells with it.
    for (const TGtCase& c : cases) xfs.push_back(globals.AddFormat(c.Format));
  }

  // The expected reading of a cell with the case's format, in the order the script prints it.
  TGtFields Expected(size_t index) const {
    // Names and order must follow the field list in kGtXlrdScript, after its row, column, type and
    // value. There are 34 fields now, and a field added on one side only makes every formatted
    // cell count as missing. Call Stream first, because the last field needs the style numbers
    // that it leaves in save.
    const TWbFormat& f = cases[index].Format;
    const TWbFont& font = f.Font;
    TGtFields fields;
    auto put = [&](const char* name, const std::string& value) { fields.emplace_back(name, value); };
    auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    put("font name", GtHex(font.Name));
    put("font height", std::to_string(font.Size));
    put("font weight", font.Style.Contains(TWbFontStyle::Bold) ? "700" : "400");
    put("font italic", flag(font.Style.Contains(TWbFontStyle::Italic)));
    put("font strike", flag(font.Style.Contains(TWbFontStyle::StrikeOut)));
    // Indexed by the TWbUnderline value. The numbers are printed in decimal on both sides, so
    // single accounting is expected as "33".
    static const int kUnderline[] = {0, 1, 2, 0x21, 0x22};
    put("font underline", std::to_string(kUnderline[static_cast<int>(font.Underline)]));
    put("font escapement", font.Style.Contains(TWbFontStyle::Subscript)     ? "2"
                           : font.Style.Contains(TWbFontStyle::Superscript) ? "1"
                                                                            : "0");
    put("font colour", GtColor(font.Color, 0x7FFF));
    const int32_t number = FormatId(f.Format);
    put("format id", std::to_string(number));
    // Texts are compared only for ids from 164 up, where a workbook's own formats begin. Below
    // that both sides print "*", as the reader supplies the text of a built-in id from its own
    // table.
    put("format text", number >= 164 ? GtHex(f.Format) : "*");
    put("horizontal", std::to_string(static_cast<int>(f.HAlignment)));
    put("vertical", std::to_string(static_cast<int>(f.VAlignment)));
    put("rotation", std::to_string(f.Rotation));
    put("wrap", flag(f.WrapText));
    put("indent", std::to_string(f.Indent));
    put("shrink", flag(f.ShrinkToFit));
    const TWbOneBorder* lines[] = {&f.Borders.Left, &f.Borders.Right, &f.Borders.Top, &f.Borders.Bottom};
    static const char* kSides[] = {"left", "right", "top", "bottom"};
    for (size_t i = 0; i < 4; ++i) put((std::string(kSides[i]) + " line").c_str(), std::to_string(static_cast<int>(lines[i]->Style)));
    // The colour of a side without a line means nothing, so both sides of the comparison print "*"
    // for it. The same holds for the diagonal and for the colours of an absent fill.
    for (size_t i = 0; i < 4; ++i)
      put((std::string(kSides[i]) + " colour").c_str(),
          lines[i]->Style == TWbBorderStyle::None ? "*" : GtColor(lines[i]->Color, 0x40));
    // Used as two bits: 1 for the line going down, 2 for the one going up, so a border with both
    // bits set expects both flags.
    const int diagonal = static_cast<int>(f.Borders.DiagonalStyle);
    put("diagonal down", flag(diagonal & 1));
    put("diagonal up", flag(diagonal & 2));
    put("diagonal line", std::to_string(static_cast<int>(f.Borders.Diagonal.Style)));
    put("diagonal colour", f.Borders.Diagonal.Style == TWbBorderStyle::None ? "*" : GtColor(f.Borders.Diagonal.Color, 0x40));
    const TWbPatternStyle pattern = f.FillPattern.Pattern;
    // The enumeration starts one step before the file's numbering: Solid has the value 2 in the
    // code and 1 in the file.
    put("fill pattern", std::to_string(static_cast<int>(pattern) - 1));
    const bool solid = pattern == TWbPatternStyle::Solid;
    put("fill foreground", pattern == TWbPatternStyle::None ? "*" : GtColor(f.FillPattern.FgColor, solid ? 0x41 : 0x40));
    // A solid fill shows no background, so its colour is left out here, just as the script prints
    // it only for patterns above 1.
    put("fill background", pattern == TWbPatternStyle::None || solid ? "*" : GtColor(f.FillPattern.BgColor, 0x41));
    put("locked", flag(f.Locked));
    put("hidden", flag(f.Hidden));
    put("parent", std::to_string(ParentNumber(f.Get_NotNullParentStyle())));
    return fields;
  }

  int32_t FormatId(const UnicodeString& text) const {
    // These five texts have fixed ids in the file format, so they are answered without asking the
    // workbook. Leaving one out of the table would send it to AddFormat below.
    static const std::map<UnicodeString, int32_t> kBuiltIn = {{u"", 0}, {u"0.00", 2}, {u"#,##0.00", 4}, {u"0%", 9}, {u"0.00%", 10}};
    if (auto found = kBuiltIn.find(text); found != kBuiltIn.end()) return found->second;
    return globals.NumberFormats().AddFormat(text);  // already stored: its id
  }
  int32_t ParentNumber(const UnicodeString& style) const {
    // Translates the workbook's style format number into its position in the written file. The map
    // comes from SaveData, so this works only after Stream has run; before that, at() has nothing
    // to find.
    return save.StyleXFMap.at(static_cast<size_t>(globals.Styles().GetStyle(style)));
  }

  // The whole workbook stream.
  std::string Stream() {
    // Writes the global records, then the single sheet. The format block goes to a stream of its
    // own first, because the sheet's directory entry must hold the position where the sheet
    // begins, and that depends on the block's size. SheetContent adds to the member merged on each
    // call, so a test calls this once per workbook.
    save = globals.SaveData();
    TMemoryDataStream block;
    globals.Fonts().SaveToStream(block, save, 0);
    globals.NumberFormats().SaveToStream(block, save, 0);
    globals.StyleXF().SaveAllToStream(block, save, globals.CellXF());
    globals.Styles().SaveToStream(block, save, 0);

    const TxBaseRecord bof(0x0809, GtBytes("00 06 05 00 AA 1F CD 07 C9 00 01 00 06 04 00 00"));
    const TxBaseRecord window1(0x003D, GtBytes("00 00 00 00 F9 51 47 31 38 00 00 00 00 00 01 00 58 02"));
    // Every record has a four-byte header. The sheet entry adds 14 bytes of data (a four-byte
    // position, two bytes of options, length, flag and the six letters of the name), which makes
    // 18, and the end record is a bare header of 4.
    const int64_t globals_size = bof.TotalSize() + window1.TotalSize() + static_cast<int64_t>(block.Data().size()) +
                                 18 + 4;  // BOUNDSHEET8 "Sheet1", EOF
    TMemoryDataStream out;
    bof.SaveToStream(out, save, 0);
    window1.SaveToStream(out, save, 0);
    out.WriteRaw(reinterpret_cast<const uint8_t*>(block.Data().data()), block.Data().size());
    TBytes sheet = {0, 0, 0, 0, 0, 0, 6, 0, 'S', 'h', 'e', 'e', 't', '1'};
    // Stores the position in little-endian order: 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i) sheet[static_cast<size_t>(i)] = static_cast<uint8_t>(globals_size >> (8 * i));
    TxBaseRecord(0x0085, sheet).SaveToStream(out, save, 0);
    TxBaseRecord(0x000A, TBytes{}).SaveToStream(out, save, 0);
    // Proves the arithmetic above: the sheet starts exactly where its directory entry says. A
    // longer sheet name or another global record must be added to globals_size too.
    EXPECT_EQ(static_cast<int64_t>(out.Data().size()), globals_size);

    TBytes sheet_bof = bof.Data();
    // The sheet's opening record differs from the global one only in the substream type, which
    // changes from 5 (globals) to 0x10 (worksheet).
    sheet_bof[2] = 0x10;
    TxBaseRecord(0x0809, sheet_bof).SaveToStream(out, save, 0);
    // Must come before merged is saved, since it is SheetContent that registers the merged ranges.
    SheetContent(out);
    TxBaseRecord(0x023E, GtBytes("B6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00")).SaveToStream(out, save, 0);
    merged.SaveToStream(out, save);
    TxBaseRecord(0x000A, TBytes{}).SaveToStream(out, save, 0);
    return out.Data();
  }

  static TBytes GtBytes(std::string_view text) {
    TBytes bytes;
    // Reads hex numbers separated by blanks and stops at the first word that is not one: "1F CD"
    // gives the two bytes 0x1F and 0xCD.
    std::istringstream in{std::string(text)};
    for (unsigned value; in >> std::hex >> value;) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
  }

  // Rows 0 to 3 hold the fixed content, so the cases start at row 4. With ten cases they would
  // fill rows 4 to 13, row 14 would stay empty, and the last merged range would cover rows 15 and
  // 16, with LastRow() being 16.
  static constexpr int32_t kFirstCaseRow = 4;
  int32_t LastRow() const { return kFirstCaseRow + static_cast<int32_t>(cases.size()) + 2; }

  // Mutable because FormatId is const yet looks a format up through AddFormat.
  mutable TFormatGlobalsDouble globals;
  std::vector<TGtCase> cases;
  std::vector<int32_t> xfs;
  TSaveData save;
  TMergedCells merged;

 private:
  class TGtRows : public TBaseRowColList {
   public:
    // Makes the list create rows of the same type that SheetContent adds, which its cast back to
    // TCellAndRowRecordList relies on.
    std::unique_ptr<TBaseRowColRecordList> CreateRecord(int32_t capacity) const override {
      return std::make_unique<TCellAndRowRecordList>(capacity);
    }
  };

  static TCell Number(int32_t col, int32_t xf, double value) {
    // Takes the compact RK form when the value can be encoded in it without loss and a full NUMBER
    // record otherwise, so 0.01 can be stored as an RK while 1234.5678 needs the eight-byte
    // double.
    int32_t rk = 0;
    if (TRKRecord::EncodeRK(rk, value)) return TCell::Create(col, xf, rk);
    return TCell::Create(col, xf, new TNumberRecord(value));
  }

  void SheetContent(IDataStream& out) {
    TGtRows rows;
    // Hands the new row to the list and keeps a plain pointer for filling it. The pointer is good
    // only while rows lives, which is to the end of this method.
    auto row = [&](int32_t r) {
      auto list = std::make_unique<TCellAndRowRecordList>(8);
      TCellAndRowRecordList* raw = list.get();
      rows.AddRow(std::move(list), r);
      return raw;
    };
    // Row 0: a MULRK run of small numbers, and numbers outside the RK range.
    TCellAndRowRecordList* first = row(0);
    for (int32_t c = 0; c < 5; ++c) first->Add(Number(c, 0, c + 1));
    first->Add(Number(5, 0, 0.01));
    first->Add(Number(6, 0, 123456789));
    // Column 7 is skipped to leave a gap inside the row; the LibreOffice test expects an empty
    // field there.
    first->Add(Number(8, 0, 1234.5678));
    first->Add(Number(9, 0, 1e301));
    first->Add(Number(10, 0, -0.5));
    // Row 1: Booleans and the seven error codes.
    TCellAndRowRecordList* second = row(1);
    second->Add(TCell::Create(0, 0, TBoolErrRecord::FromBoolean(true).release()));
    second->Add(TCell::Create(1, 0, TBoolErrRecord::FromBoolean(false).release()));
    int32_t col = 2;
    for (uint8_t code : {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A})
      second->Add(TCell::Create(col++, 0, TBoolErrRecord::FromError(code).release()));
    // Row 2: formatted blanks, a run of three and one alone.
    TCellAndRowRecordList* third = row(2);
    for (int32_t c = 1; c <= 3; ++c) third->Add(TCell::CreateBlank(c, xfs[static_cast<size_t>(c) + 20]));
    third->Add(TCell::CreateBlank(6, xfs[25]));
    // Judging by what the test reads back, the third argument is the height in twentieths of a
    // point (600 is 30 points), the sixth the hidden flag and the seventh the outline level.
    third->SetRowRecord(std::make_unique<TRowRecord>(0, false, 600, true, false, false, 0, false, false, false));
    // Row 3: hidden, with an outline level.
    TCellAndRowRecordList* fourth = row(3);
    fourth->Add(Number(0, 0, 7));
    fourth->SetRowRecord(std::make_unique<TRowRecord>(0, false, 255, false, false, true, 2, false, false, false));
    // One row per case: the value twice, so that RK neighbours join.
    for (size_t i = 0; i < cases.size(); ++i) {
      const int32_t r = kFirstCaseRow + static_cast<int32_t>(i);
      TCellAndRowRecordList* line = row(r);
      line->Add(Number(0, xfs[i], cases[i].Value));
      line->Add(Number(1, xfs[i], cases[i].Value));
      // Gives only some case rows a row record, so that rows with and without one stand side by
      // side. Case 10 gets height 440 and outline level 1. The xlrd test visits the same rows with
      // i = 3, 10, 17 and so on, and the two must change together.
      if (i % 7 == 3)
        line->SetRowRecord(std::make_unique<TRowRecord>(0, false, 400 + static_cast<int32_t>(i) * 4, true, false,
                                                        false, static_cast<int32_t>(i % 3), false, false, false));
    }
    row(LastRow() - 1)->Add(TCell::CreateBlank(0, 0));
    // Bounds are inclusive here, as first row, first column, last row, last column. The second
    // range lies over the run of three formatted blanks in row 2.
    merged.MergeCells(LastRow() - 1, 0, LastRow(), 2);
    merged.MergeCells(2, 1, 2, 3);

    TBytes dimensions(14, 0);
    // The limits in this record are exclusive: one past the last row, and 11 columns because row 0
    // reaches column 10. Only the lowest byte of the row limit is filled in, which holds while
    // LastRow() + 1 stays below 256.
    dimensions[4] = static_cast<uint8_t>(LastRow() + 1);
    dimensions[10] = 11;
    TxBaseRecord(0x0200, dimensions).SaveToStream(out, save, 0);
    // The ROW records in front of the cells, as the sheet's cell store writes them.
    for (int32_t r = 0; r < rows.Get_Count(); ++r) {
      const auto* line = static_cast<const TCellAndRowRecordList*>(rows.Get_Item(r));
      // The list has no entry for the empty row before the last merged range, and most rows have
      // no row record; both kinds are passed over.
      if (!line || !line->RowRecord()) continue;
      const int32_t first_col = line->Get_Count() ? line->Get_Item(0).Get_Col() : 0;
      // The column limit is one past the last cell. Row 2 has blanks in columns 1 to 3 and 6, so
      // its record says 1 and 7; a row without cells says 0 and 0.
      const int32_t col_limit = line->Get_Count() ? line->Get_Item(line->Get_Count() - 1).Get_Col() + 1 : 0;
      line->RowRecord()->SaveToStream(out, save, r, first_col, col_limit);
    }
    rows.SaveToStream(out, save, TXlsCellRange::Null());
  }
};

// Prints one line per item, tagged cell, style, row or merge, as words separated by blanks.
// formatting_info makes xlrd keep the formats, row records and merged ranges, and it also makes
// formatted blanks appear as cells of type 6. Cells of type 0 are empty and skipped.
const char* const kGtXlrdScript = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
def colour(i):
    c = book.colour_map.get(i)
    return 'a%d' % i if c is None else '%02x%02x%02x' % c
def hexed(text):
    return text.encode('utf-8').hex() or '-'
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == 0:
            continue
        xf = book.xf_list[cell.xf_index]
        f = book.font_list[xf.font_index]
        a, b, p = xf.alignment, xf.border, xf.background
        fmt = book.format_map[xf.format_key]
        fields = [r, c, cell.ctype, repr(cell.value), hexed(f.name), f.height, f.weight, f.italic, f.struck_out,
                  f.underline_type, f.escapement, colour(f.colour_index), xf.format_key,
                  hexed(fmt.format_str) if xf.format_key >= 164 else '*',
                  a.hor_align, a.vert_align, a.rotation, a.text_wrapped, a.indent_level, a.shrink_to_fit,
                  b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style,
                  colour(b.left_colour_index) if b.left_line_style else '*',
                  colour(b.right_colour_index) if b.right_line_style else '*',
                  colour(b.top_colour_index) if b.top_line_style else '*',
                  colour(b.bottom_colour_index) if b.bottom_line_style else '*',
                  b.diag_down, b.diag_up, b.diag_line_style,
                  colour(b.diag_colour_index) if b.diag_line_style else '*',
                  p.fill_pattern, colour(p.pattern_colour_index) if p.fill_pattern else '*',
                  colour(p.background_colour_index) if p.fill_pattern > 1 else '*',
                  xf.protection.cell_locked, xf.protection.formula_hidden, xf.parent_style_index]
        print('cell', ' '.join(str(x) for x in fields))
for name, (built_in, xf) in sorted(book.style_name_map.items()):
    print('style', hexed(name), built_in, xf)
for r, info in sorted(sheet.rowinfo_map.items()):
    print('row', r, info.height, info.hidden, info.outline_level, info.has_default_height)
for m in sheet.merged_cells:
    print('merge', *m)
)PY";

std::vector<std::string> GtSplit(const std::string& line) {
  // Runs of white space count as one separator, so an empty field would disappear; the scripts
  // print "-" in its place.
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

TEST(XlsFormatReferences, groundtruth_cells_and_formats_agree_with_xlrd) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import xlrd"}).ExitCode != 0) GTEST_SKIP() << "python3-xlrd absent";
  TGtWorkbook book;
  const std::filesystem::path file = test::ScratchDir("xls_formats") / "formats.xls";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // Python process opens it.
  std::ofstream(file, std::ios::binary) << book.Stream();
  const test::TProgramResult result = test::RunReferenceTool({"/usr/bin/python3", "-c", kGtXlrdScript, file.string()}, file);
  ASSERT_EQ(result.ExitCode, 0) << result.Output;

  std::map<std::pair<int, int>, std::vector<std::string>> cells;
  std::map<std::string, std::pair<int, int>> styles;
  std::map<int, std::vector<std::string>> rows;
  std::vector<std::string> merges;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> words = GtSplit(line);
    if (words.empty()) continue;
    // Keeps the words after row and column: index 0 is the cell type, index 1 the value, and the
    // format fields start at index 2.
    if (words[0] == "cell" && words.size() > 3)
      cells[{std::stoi(words[1]), std::stoi(words[2])}] = std::vector<std::string>(words.begin() + 3, words.end());
    else if (words[0] == "style" && words.size() == 4)
      styles[words[1]] = {std::stoi(words[2]), std::stoi(words[3])};
    else if (words[0] == "row" && words.size() == 6)
      rows[std::stoi(words[1])] = std::vector<std::string>(words.begin() + 2, words.end());
    else if (words[0] == "merge")
      merges.push_back(line.substr(6));
  }

  int agree = 0, total = 0;
  auto check = [&](const std::string& what, const std::string& got, const std::string& expected) {
    ++total;
    if (got == expected) {
      ++agree;
      return;
    }
    // A non-fatal failure, so one run reports every difference instead of stopping at the first.
    ADD_FAILURE() << what << ": xlrd " << got << ", expected " << expected;
  };
  // Values and types: 2 number, 4 Boolean, 5 error, 6 blank.
  const std::vector<std::tuple<int, int, std::string, std::string>> values = {
      {0, 0, "2", "1.0"},   {0, 4, "2", "5.0"},         {0, 5, "2", "0.01"},       {0, 6, "2", "123456789.0"},
      {0, 8, "2", "1234.5678"}, {0, 9, "2", "1e+301"},  {0, 10, "2", "-0.5"},      {1, 0, "4", "1"},
      {1, 1, "4", "0"},     {1, 2, "5", "0"},           {1, 3, "5", "7"},          {1, 4, "5", "15"},
      {1, 5, "5", "23"},    {1, 6, "5", "29"},          {1, 7, "5", "36"},         {1, 8, "5", "42"},
      {3, 0, "2", "7.0"}};
  for (const auto& [r, c, type, value] : values) {
    const auto found = cells.find({r, c});
    const std::string where = "cell " + std::to_string(r) + "," + std::to_string(c);
    check(where + " type", found == cells.end() ? "none" : found->second[0], type);
    check(where + " value", found == cells.end() ? "none" : found->second[1], value);
  }
  // Every case's format, twice per row, and the formatted blanks.
  auto check_cell = [&](int r, int c, size_t index, const std::string& type, const std::string& value) {
    const TGtFields expected = book.Expected(index);
    const std::string where = book.cases[index].Name + " at " + std::to_string(r) + "," + std::to_string(c);
    const auto found = cells.find({r, c});
    // Guards the indexing below. A cell that is absent, or has another number of words than type,
    // value and the expected fields, counts as a single failure.
    if (found == cells.end() || found->second.size() != expected.size() + 2) {
      check(where, "missing", "present");
      return;
    }
    check(where + " type", found->second[0], type);
    check(where + " value", found->second[1], value);
    for (size_t k = 0; k < expected.size(); ++k) check(where + " " + expected[k].first, found->second[k + 2], expected[k].second);
  };
  for (size_t i = 0; i < book.cases.size(); ++i)
    for (int c = 0; c < 2; ++c)
      check_cell(TGtWorkbook::kFirstCaseRow + static_cast<int>(i), c, i, "2", GtRepr(book.cases[i].Value));
  // The indexes repeat the ones used in SheetContent. A blank has an empty string as its value,
  // which Python prints as two quotes.
  for (int c = 1; c <= 3; ++c) check_cell(2, c, static_cast<size_t>(c) + 20, "6", "''");
  check_cell(2, 6, 25, "6", "''");

  // Styles under their names with their BIFF8 numbers.
  const std::vector<std::tuple<UnicodeString, int, int>> expected_styles = {
      {u"Normal", 1, 0},
      {u"Mine", 0, book.ParentNumber(u"Mine")},
      {u"Good", 0, book.ParentNumber(u"Good")},
      {u"Heading 1", 0, book.ParentNumber(u"Heading 1")},
      {u"Accent1", 0, book.ParentNumber(u"Accent1")}};
  for (const auto& [name, built_in, xf] : expected_styles) {
    const auto found = styles.find(GtHex(name));
    check("style " + StringToUTF8(name),
          found == styles.end() ? "none" : std::to_string(found->second.first) + " " + std::to_string(found->second.second),
          std::to_string(built_in) + " " + std::to_string(xf));
  }
  // Row records: height, hidden, outline level, default height.
  check("row 2", rows.count(2) ? rows[2][0] + " " + rows[2][1] + " " + rows[2][2] + " " + rows[2][3] : "none", "600 0 0 0");
  // Height and the default-height flag are left out for this row; only the hidden flag and the
  // outline level are compared.
  check("row 3", rows.count(3) ? rows[3][1] + " " + rows[3][2] : "none", "1 2");
  for (size_t i = 3; i < book.cases.size(); i += 7) {
    const int r = TGtWorkbook::kFirstCaseRow + static_cast<int>(i);
    check("row " + std::to_string(r),
          rows.count(r) ? rows[r][0] + " " + rows[r][1] + " " + rows[r][2] + " " + rows[r][3] : "none",
          std::to_string(400 + i * 4) + " 0 " + std::to_string(i % 3) + " 0");
  }
  const int last = book.LastRow();
  std::sort(merges.begin(), merges.end());
  // xlrd gives row start, row end, column start and column end with exclusive ends, so the blanks'
  // range in row 2, columns 1 to 3, reads "2 3 1 4". Both lists are sorted so that the order of
  // the ranges does not matter.
  std::vector<std::string> expected_merges = {"2 3 1 4", std::to_string(last - 1) + " " + std::to_string(last + 1) + " 0 3"};
  std::sort(expected_merges.begin(), expected_merges.end());
  check("merged cells", testing::PrintToString(merges), testing::PrintToString(expected_merges));

  std::printf("xls formats: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

namespace {

// LibreOffice's conversion of the workbook with the filter, kept in the reference cache by the digest of the
// workbook, the filter and LibreOffice's identity; empty when nothing came out.
std::filesystem::path GtLibreOffice(const std::string& xls, const std::string& filter, const std::string& extension) {
  namespace fs = std::filesystem;
  const fs::path dir = test::ReferenceCacheDir();
  const fs::path cache = (dir.empty() ? fs::temp_directory_path() : dir) / "libreoffice";
  // The zero bytes keep the parts apart, so that two different pairs of workbook and filter cannot
  // join into the same text. Any change in the written bytes, the filter or the installed
  // LibreOffice leads to a new key and a new conversion.
  const std::string key = StringToUTF8(
      EncodeBinToHexStr(crypto::Sha256(xls + '\0' + filter + '\0' + test::ReferenceToolIdentity("soffice"))));
  const fs::path result = cache / (key + extension);
  if (fs::exists(result)) return result;
  fs::create_directories(cache);
  // The lock keeps test processes from running soffice on the shared profile at the same time. The
  // result is looked for again once the lock is held, since another process may have made it
  // during the wait.
  const test::ScopedFileLock lock(cache / "soffice.lock");
  if (fs::exists(result)) return result;
  const fs::path work = cache / ("work-" + key);
  // Clears what an interrupted run with the same key may have left, so that the search below
  // cannot pick up an old file.
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / "book.xls", std::ios::binary) << xls;
  // A file URL needs an absolute path, and the cache directory may be given as a relative one.
  const fs::path profile = fs::absolute(cache / "profile");
  test::RunProgram({"soffice", "--headless", "-env:UserInstallation=file://" + profile.string(), "--convert-to", filter,
                    "--outdir", work.string(), (work / "book.xls").string()});
  for (const auto& entry : fs::directory_iterator(work))
    if (entry.path().extension() == extension) {
      // The output is found by its extension rather than its name. Work directory and result lie
      // under the same cache directory, so the rename makes the finished file appear at once, and
      // the check made without the lock does not meet a half-written one. The loop ends here
      // because the directory has just changed.
      fs::rename(entry.path(), result);
      break;
    }
  fs::remove_all(work);
  return fs::exists(result) ? result : fs::path();
}

std::vector<std::vector<std::string>> GtCsv(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    // Quotes are tracked within one line only, so a field must not contain a line break. The line
    // "1,234.57",42 gives the fields 1,234.57 and 42, a doubled quote inside quotes gives one
    // quote, and carriage returns are dropped.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
      else if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) fields.emplace_back();
      else if (c != '\r') fields.back() += c;
    }
    rows.push_back(fields);
  }
  return rows;
}

// Prints rows and columns counted from 0, like the xlrd script, followed by 19 fields in the order
// of GtExpectedXlsx but without type or value. Quotes are removed from number formats on both
// sides, so it does not matter whether a literal such as the euro sign is quoted.
const char* const kGtOpenpyxlScript = R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
def text(value):
    return '-' if value is None else str(value).encode('utf-8').hex() or '-'
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None and not cell.has_style:
            continue
        f, fill, b, a = cell.font, cell.fill, cell.border, cell.alignment
        colour = fill.fgColor.rgb if fill.fill_type and isinstance(fill.fgColor.rgb, str) else None
        fields = [cell.row - 1, cell.column - 1, text(f.name), text('%g' % f.sz if f.sz else None), int(bool(f.b)),
                  int(bool(f.i)), text(f.u), int(bool(f.strike)), text(fill.fill_type), text(colour),
                  text(b.left.style), text(b.right.style), text(b.top.style), text(b.bottom.style),
                  text(cell.number_format.replace('"', '')), text(a.horizontal or 'general'), text(a.vertical or 'bottom'),
                  int(a.textRotation or 0), int(bool(a.wrapText)), int(a.indent or 0), int(bool(a.shrinkToFit))]
        print('cell', ' '.join(str(x) for x in fields))
for merged in sheet.merged_cells.ranges:
    print('merge', merged.coord)
)PY";

std::string GtText(const std::string& value) { return GtHex(UTF8ToString(value)); }

// What openpyxl reads of LibreOffice's XLSX for the format, in the script's order.
TGtFields GtExpectedXlsx(const TWbFormat& f) {
  // These tables are indexed by the numeric values of the enumerations, so their order must follow
  // the declarations. A null entry stands for an absent property and becomes "-", which the script
  // prints for None.
  static const char* kUnderlines[] = {nullptr, "single", "double", "singleAccounting", "doubleAccounting"};
  static const char* kPatterns[] = {nullptr,      nullptr,          "solid",         "mediumGray",     "darkGray",
                                    "lightGray",  "darkHorizontal", "darkVertical",  "darkDown",       "darkUp",
                                    "darkGrid",   "darkTrellis",    "lightHorizontal", "lightVertical", "lightDown",
                                    "lightUp",    "lightGrid",      "lightTrellis",  "gray125",        "gray0625"};
  static const char* kLines[] = {nullptr,  "thin",   "medium",        "dashed",     "dotted",
                                 "thick",  "double", "hair",          "mediumDashed", "dashDot",
                                 "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
  static const char* kHorizontal[] = {"general", "left", "center", "right", "fill", "justify", "centerContinuous",
                                      "distributed"};
  static const char* kVertical[] = {"top", "center", "bottom", "justify", "distributed"};
  auto text = [](const char* value) { return value ? GtText(value) : std::string("-"); };
  TGtFields fields;
  char size[16];
  std::snprintf(size, sizeof size, "%g", f.Font.Size / 20.0);
  fields.emplace_back("font name", GtHex(f.Font.Name));
  fields.emplace_back("font size", GtText(size));
  fields.emplace_back("bold", f.Font.Style.Contains(TWbFontStyle::Bold) ? "1" : "0");
  fields.emplace_back("italic", f.Font.Style.Contains(TWbFontStyle::Italic) ? "1" : "0");
  fields.emplace_back("underline", text(kUnderlines[static_cast<int>(f.Font.Underline)]));
  fields.emplace_back("strike", f.Font.Style.Contains(TWbFontStyle::StrikeOut) ? "1" : "0");
  const int pattern = static_cast<int>(f.FillPattern.Pattern);
  fields.emplace_back("fill type", text(pattern < 20 ? kPatterns[pattern] : nullptr));
  std::string colour = "-";
  // The script prints the fill colour as eight upper-case digits with the alpha in front, so
  // 00ff00 from GtColor becomes FF00FF00 before it is hex-encoded like the other texts.
  if (pattern >= 2 && pattern < 20) {
    const std::string rgb = GtColor(f.FillPattern.FgColor, 0);
    std::string upper = "FF";
    for (char c : rgb) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    colour = GtText(upper);
  }
  fields.emplace_back("fill colour", colour);
  // The four sides share one field name, so the summary of differences counts them together.
  for (const TWbOneBorder* line : {&f.Borders.Left, &f.Borders.Right, &f.Borders.Top, &f.Borders.Bottom})
    fields.emplace_back("border", text(kLines[static_cast<int>(line->Style)]));
  std::string format = f.Format.empty() ? "General" : StringToUTF8(f.Format);
  std::erase(format, '"');
  fields.emplace_back("number format", GtText(format));
  fields.emplace_back("horizontal", text(kHorizontal[static_cast<int>(f.HAlignment)]));
  fields.emplace_back("vertical", text(kVertical[static_cast<int>(f.VAlignment)]));
  fields.emplace_back("rotation", std::to_string(f.Rotation));
  fields.emplace_back("wrap", f.WrapText ? "1" : "0");
  fields.emplace_back("indent", std::to_string(f.Indent));
  fields.emplace_back("shrink", f.ShrinkToFit ? "1" : "0");
  return fields;
}

// A field as text for the listing: the hex-encoded ones decoded.
std::string GtReadable(const std::string& field) {
  // Decides by shape alone: an even number of lower-case hex digits is decoded, so 7468696e reads
  // "thin", while "-" and one-digit flags pass unchanged. Its result goes only into the printed
  // listing, never into a comparison.
  if (field.size() < 2 || field.size() % 2 || field.find_first_not_of("0123456789abcdef") != std::string::npos) return field;
  std::string text;
  for (size_t i = 0; i < field.size(); i += 2) text += static_cast<char>(std::stoi(field.substr(i, 2), nullptr, 16));
  return "\"" + text + "\"";
}

}  // namespace

TEST(XlsFormatReferences, groundtruth_displayed_values_agree_with_libreoffice) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  TGtWorkbook book;
  // 44 and 34 are the character codes of the comma and the double quote, the separator and quote
  // that GtCsv parses.
  const std::filesystem::path csv = GtLibreOffice(
      book.Stream(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1", ".csv");
  ASSERT_FALSE(csv.empty());
  const auto rows = GtCsv(csv);
  auto shown = [&](size_t r, size_t c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : "<none>"; };
  int agree = 0, total = 0;
  auto check = [&](size_t r, size_t c, const std::string& expected) {
    ++total;
    if (shown(r, c) == expected) ++agree;
    else ADD_FAILURE() << "row " << r << " col " << c << ": LibreOffice shows " << shown(r, c) << ", expected " << expected;
  };
  const char* first[] = {"1", "2", "3", "4", "5", "0.01", "123456789", "", "1234.5678", "1E+301", "-0.5"};
  for (size_t c = 0; c < std::size(first); ++c) check(0, c, first[c]);
  // In the order of the error codes that SheetContent writes to row 1. They start at column 2,
  // behind the two Booleans.
  const char* errors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
  for (size_t c = 0; c < std::size(errors); ++c) check(1, c + 2, errors[c]);
  check(3, 0, "7");
  for (size_t i = 0; i < book.cases.size(); ++i)
    for (size_t c = 0; c < 2; ++c) check(TGtWorkbook::kFirstCaseRow + i, c, book.cases[i].Shown);
  std::printf("xls shown by LibreOffice: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

TEST(XlsFormatReferences, groundtruth_formats_agree_with_libreoffice) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  TGtWorkbook book;
  const std::filesystem::path xlsx = GtLibreOffice(book.Stream(), "xlsx", ".xlsx");
  ASSERT_FALSE(xlsx.empty());
  const test::TProgramResult result =
      test::RunReferenceTool({"/usr/bin/python3", "-c", kGtOpenpyxlScript, xlsx.string()}, xlsx);
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  std::map<std::pair<int, int>, std::vector<std::string>> cells;
  std::vector<std::string> merges;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> words = GtSplit(line);
    if (words.size() > 3 && words[0] == "cell")
      cells[{std::stoi(words[1]), std::stoi(words[2])}] = std::vector<std::string>(words.begin() + 3, words.end());
    else if (words.size() == 2 && words[0] == "merge")
      merges.push_back(words[1]);
  }

  int agree = 0, total = 0;
  std::map<std::string, int> differences;
  std::string listing;
  for (size_t i = 0; i < book.cases.size(); ++i) {
    const TGtFields expected = GtExpectedXlsx(book.cases[i].Format);
    const auto found = cells.find({TGtWorkbook::kFirstCaseRow + static_cast<int>(i), 0});
    for (size_t k = 0; k < expected.size(); ++k) {
      ++total;
      // There is no check of the field count here: a missing cell counts as a difference in each
      // of its fields. Only column 0 of a case row is examined, as column 1 has the same format.
      const std::string got =
          found != cells.end() && k < found->second.size() ? found->second[k] : std::string("<none>");
      if (got == expected[k].second) {
        ++agree;
        continue;
      }
      ++differences[expected[k].first];
      listing += "  " + book.cases[i].Name + ", " + expected[k].first + ": LibreOffice " + GtReadable(got) +
                 ", expected " + GtReadable(expected[k].second) + "\n";
    }
  }
  std::sort(merges.begin(), merges.end());
  const int last = book.LastRow();
  // These ranges use one-based rows: the range whose first row is LastRow() - 1 from zero begins
  // at row number LastRow(). If that is 16, the text is "A16:C17".
  std::vector<std::string> expected_merges = {"A" + std::to_string(last) + ":C" + std::to_string(last + 1), "B3:D3"};
  std::sort(expected_merges.begin(), expected_merges.end());
  ++total;
  if (merges == expected_merges) ++agree;
  else listing += "  merged ranges: " + testing::PrintToString(merges) + "\n";

  std::printf("xls via LibreOffice: %d of %d agree\n", agree, total);
  for (const auto& [field, count] : differences) std::printf("  %s: %d differ\n", field.c_str(), count);
  std::printf("%s", listing.c_str());
  // Unlike the xlrd test, this one accepts up to five percent of differences, because LibreOffice
  // translates the formats to XLSX in between; the listing above names them. Multiplying keeps it
  // in whole numbers: of 1000 comparisons 950 are enough and 949 are not.
  EXPECT_GE(agree * 100, total * 95);
}
