#include "Korvald.Storage.XML.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "TestSupport.h"

using namespace vl;
namespace fs = std::filesystem;

namespace {

enum class TDemoUnit { duPoint, duInch, duMillimetre };
enum class TDemoStyle { fsBold, fsItalic, fsUnderline };

}  // namespace

namespace vl {
VL_ENUM_NAMES(TDemoUnit, u"duPoint", u"duInch", u"duMillimetre");
VL_ENUM_NAMES(TDemoStyle, u"fsBold", u"fsItalic", u"fsUnderline");
}  // namespace vl

namespace {

using TDemoStyles = TSet<TDemoStyle>;

class TDemoFont : public TPersistent {
 public:
  UnicodeString Name;
  int32_t Size = 0;
  const TPropertyTable* GetPropertyTable() const override {
    static const TPropertyTable table = TPropertyTableOf<TDemoFont>()
                                            .Add(u"Name", &TDemoFont::GetName, &TDemoFont::SetName)
                                            .Add(u"Size", &TDemoFont::GetSize, &TDemoFont::SetSize);
    return &table;
  }
  UnicodeString GetName() const { return Name; }
  void SetName(const UnicodeString& v) { Name = v; }
  int32_t GetSize() const { return Size; }
  void SetSize(int32_t v) { Size = v; }
};

class TDemoItem : public TCollectionItem {
 public:
  UnicodeString Title;
  int32_t Pages = 0;
  bool Done = false;
  const TPropertyTable* GetPropertyTable() const override {
    static const TPropertyTable table = TPropertyTableOf<TDemoItem>()
                                            .Add(u"Title", &TDemoItem::GetTitle, &TDemoItem::SetTitle)
                                            .Add(u"Pages", &TDemoItem::GetPages, &TDemoItem::SetPages)
                                            .Add(u"Done", &TDemoItem::GetDone, &TDemoItem::SetDone);
    return &table;
  }
  UnicodeString GetTitle() const { return Title; }
  void SetTitle(const UnicodeString& v) { Title = v; }
  int32_t GetPages() const { return Pages; }
  void SetPages(int32_t v) { Pages = v; }
  bool GetDone() const { return Done; }
  void SetDone(bool v) { Done = v; }
};

class TDemoItems : public TCollection {
 public:
  TDemoItems() : TCollection([] { return std::make_unique<TDemoItem>(); }) {}
  TDemoItem& Item(int32_t i) const { return *static_cast<TDemoItem*>(GetItems(i)); }
};

#define VL_FIELD(Type, Name)                     \
  Type Name{};                                   \
  Type Get##Name() const { return Name; }        \
  void Set##Name(const Type& v) { Name = v; }

class TDemoSettings : public TPersistent {
 public:
  VL_FIELD(UnicodeString, author)
  VL_FIELD(UnicodeString, Author2)
  VL_FIELD(bool, Bold)
  VL_FIELD(char16_t, Code)
  VL_FIELD(int32_t, Count)
  VL_FIELD(UnicodeString, Empty)
  VL_FIELD(double, F1)
  VL_FIELD(double, F2)
  VL_FIELD(double, F3)
  VL_FIELD(double, F4)
  VL_FIELD(double, F5)
  VL_FIELD(double, F6)
  VL_FIELD(double, F7)
  VL_FIELD(int64_t, Huge)
  VL_FIELD(TDemoStyles, NoStyles)
  VL_FIELD(TDemoStyles, Styles)
  VL_FIELD(TDemoUnit, Unit)
  VL_FIELD(double, Zoom)
  VL_FIELD(int32_t, _x)
  TDemoFont Font;
  TStringList Lines;
  TStringList NoLines;
  TDemoItems Items;

  const TPropertyTable* GetPropertyTable() const override {
    using S = TDemoSettings;
    static const TPropertyTable table = TPropertyTableOf<S>()
                                            .Add(u"_x", &S::Get_x, &S::Set_x)
                                            .Add(u"Zoom", &S::GetZoom, &S::SetZoom)
                                            .Add(u"Author2", &S::GetAuthor2, &S::SetAuthor2)
                                            .Add(u"author", &S::Getauthor, &S::Setauthor)
                                            .Add(u"Bold", &S::GetBold, &S::SetBold)
                                            .Add(u"Code", &S::GetCode, &S::SetCode)
                                            .Add(u"Count", &S::GetCount, &S::SetCount)
                                            .Add(u"Empty", &S::GetEmpty, &S::SetEmpty)
                                            .Add(u"F1", &S::GetF1, &S::SetF1)
                                            .Add(u"F2", &S::GetF2, &S::SetF2)
                                            .Add(u"F3", &S::GetF3, &S::SetF3)
                                            .Add(u"F4", &S::GetF4, &S::SetF4)
                                            .Add(u"F5", &S::GetF5, &S::SetF5)
                                            .Add(u"F6", &S::GetF6, &S::SetF6)
                                            .Add(u"F7", &S::GetF7, &S::SetF7)
                                            .Add(u"Huge", &S::GetHuge, &S::SetHuge)
                                            .Add(u"NoStyles", &S::GetNoStyles, &S::SetNoStyles)
                                            .Add(u"Styles", &S::GetStyles, &S::SetStyles)
                                            .Add(u"Unit", &S::GetUnit, &S::SetUnit)
                                            .AddObject(u"Font", [](S& s) { return &s.Font; })
                                            .AddObject(u"Lines", [](S& s) { return &s.Lines; })
                                            .AddObject(u"NoLines", [](S& s) { return &s.NoLines; })
                                            .AddObject(u"Items", [](S& s) { return &s.Items; })
                                            .AddObject(u"Nothing", [](S&) -> TPersistent* { return nullptr; });
    return &table;
  }
};

void Fill(TDemoSettings& s) {
  s.author = u"Tom & <Jerry> \"quoted\" 'single'";
  s.Author2 = u"ü € \U0001F600";
  s.Bold = true;
  s.Code = u'K';
  s.Count = -5;
  s.F1 = 0;
  s.F2 = 1E20;
  s.F3 = 1.5E-6;
  s.F4 = 5E-5;
  s.F5 = 0.0001;
  s.F6 = -2.5;
  s.F7 = 1234567890123456.0;
  s.Huge = int64_t{1} << 40;
  s.Styles = TDemoStyles{TDemoStyle::fsBold, TDemoStyle::fsItalic};
  s.Unit = TDemoUnit::duMillimetre;
  s.Zoom = 1.25;
  s._x = 7;
  s.Font.Name = u"Arial";
  s.Font.Size = 12;
  s.Lines.Add(u"first");
  s.Lines.Add(u"a&b");
  for (int i = 0; i < 3; ++i) {
    auto& item = *static_cast<TDemoItem*>(s.Items.Add());
    item.Title = u"Item " + UTF8ToString(std::to_string(i));
    item.Pages = i * 10;
    item.Done = i == 1;
  }
}

std::string Store(TDemoSettings& s) {
  TMemoryStream stream;
  TXmlProperty(&s, u"Vellicor8_MAC").SaveToStream(stream);
  stream.Seek(0, TSeekOrigin::soBeginning);
  return stream.ReadAll();
}

void Load(TDemoSettings& s, std::string_view xml, const UnicodeString& root = u"Vellicor8_MAC") {
  TMemoryStream stream;
  stream.WriteString(xml);
  stream.Seek(0, TSeekOrigin::soBeginning);
  TXmlProperty(&s, root).LoadFromStream(stream);
}

void ExpectSame(const TDemoSettings& a, const TDemoSettings& b) {
  EXPECT_EQ(a.author, b.author);
  EXPECT_EQ(a.Author2, b.Author2);
  EXPECT_EQ(a.Bold, b.Bold);
  EXPECT_EQ(a.Code, b.Code);
  EXPECT_EQ(a.Count, b.Count);
  for (auto f : {&TDemoSettings::F1, &TDemoSettings::F2, &TDemoSettings::F3, &TDemoSettings::F4, &TDemoSettings::F5,
                 &TDemoSettings::F6, &TDemoSettings::Zoom})
    EXPECT_DOUBLE_EQ(a.*f, b.*f);
  EXPECT_NEAR(a.F7, b.F7, 1e2);
  EXPECT_EQ(a.Huge, b.Huge);
  EXPECT_EQ(a.Styles, b.Styles);
  EXPECT_EQ(a.NoStyles, b.NoStyles);
  EXPECT_EQ(a.Unit, b.Unit);
  EXPECT_EQ(a._x, b._x);
  EXPECT_EQ(a.Font.Name, b.Font.Name);
  EXPECT_EQ(a.Font.Size, b.Font.Size);
  ASSERT_EQ(a.Lines.GetCount(), b.Lines.GetCount());
  for (int32_t i = 0; i < a.Lines.GetCount(); ++i) EXPECT_EQ(a.Lines[i], b.Lines[i]);
  EXPECT_EQ(b.NoLines.GetCount(), 0);
  ASSERT_EQ(a.Items.GetCount(), b.Items.GetCount());
  for (int32_t i = 0; i < a.Items.GetCount(); ++i) {
    EXPECT_EQ(a.Items.Item(i).Title, b.Items.Item(i).Title);
    EXPECT_EQ(a.Items.Item(i).Pages, b.Items.Item(i).Pages);
    EXPECT_EQ(a.Items.Item(i).Done, b.Items.Item(i).Done);
  }
}

fs::path Golden(const std::string& name) { return fs::path(test::SourceDir()) / "tests/platform" / name; }

// Every element's path and text as Python's ElementTree reads them: "path\ttext" lines.
std::map<std::string, std::string> ReadWithElementTree(const fs::path& file) {
  const char* script =
      "import sys, xml.etree.ElementTree as ET\n"
      "def walk(e, path, suffix=''):\n"
      "    path = path + '/' + e.tag + suffix\n"
      "    if len(e) == 0:\n"
      "        sys.stdout.buffer.write((path + '\\t' + (e.text or '') + '\\n').encode('utf-8'))\n"
      "    seen = {}\n"
      "    for c in e:\n"
      "        seen[c.tag] = seen.get(c.tag, 0) + 1\n"
      "        walk(c, path, '[%d]' % seen[c.tag] if c.tag in ('Item', 'String') else '')\n"
      "walk(ET.parse(sys.argv[1]).getroot(), '')\n";
  const test::TProgramResult result = test::RunProgram({"/usr/bin/python3", "-c", script, file.string()});
  std::map<std::string, std::string> values;
  size_t start = 0;
  for (size_t end; (end = result.Output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = result.Output.substr(start, end - start);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return values;
}

}  // namespace

TEST(XmlStorage, WritesEveryKindByteForByteAsTheGoldenFile) {
  TDemoSettings settings;
  Fill(settings);
  const std::string xml = Store(settings);
  EXPECT_EQ(xml, ReadFileBytes(UTF8ToString(Golden("settings_golden.xml").string())));
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"));
  const size_t author = xml.find("<author>"), author2 = xml.find("<Author2>"), zoom = xml.find("<Zoom>"),
               x = xml.find("<_x>");
  EXPECT_TRUE(author < author2 && author2 < zoom && zoom < x);

  TDemoSettings loaded;
  Load(loaded, xml);
  ExpectSame(settings, loaded);
}

TEST(XmlStorage, CommaLocaleChangesNeitherTheFileNorTheValues) {
  TDemoSettings settings;
  Fill(settings);
  const std::string expected = Store(settings);
  test::ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma";
  EXPECT_EQ(Store(settings), expected);
  TDemoSettings loaded;
  Load(loaded, expected);
  ExpectSame(settings, loaded);
}

TEST(XmlStorage, OutsideReadersAgreeWithTheStoredValues) {
  const fs::path dir = test::ScratchDir("xml_storage_outside");
  TDemoSettings settings;
  Fill(settings);
  const fs::path file = dir / "settings.xml";
  TXmlProperty(&settings, u"Vellicor8_MAC").SaveToFile(UTF8ToString(file.string()));
  if (test::RunProgram({"xmllint", "--version"}).ExitCode != 0) GTEST_SKIP() << "xmllint missing";
  EXPECT_EQ(test::RunProgram({"xmllint", "--noout", file.string()}).ExitCode, 0);

  const std::string root = "/Vellicor8_MAC/";
  const std::map<std::string, std::string> expected = {
      {"author", "Tom & <Jerry> \"quoted\" 'single'"}, {"Author2", "ü € \U0001F600"},
      {"Bold", "True"}, {"Code", "K"}, {"Count", "-5"}, {"Empty", ""}, {"F1", "0"}, {"F2", "1E20"},
      {"F3", "1.5E-6"}, {"F4", "5E-5"}, {"F5", "0.0001"}, {"F6", "-2.5"}, {"F7", "1.23456789012346E15"},
      {"Huge", "1099511627776"}, {"NoStyles", "[]"}, {"Styles", "[fsBold,fsItalic]"}, {"Unit", "duMillimetre"},
      {"Zoom", "1.25"}, {"_x", "7"}, {"Font/Name", "Arial"}, {"Font/Size", "12"}, {"Lines/String[1]", "first"},
      {"Lines/String[2]", "a&b"}, {"Items/Item[1]/Title", "Item 0"}, {"Items/Item[2]/Pages", "10"},
      {"Items/Item[2]/Done", "True"}, {"Items/Item[3]/Done", "False"}, {"NoLines", ""}, {"Nothing", ""}};
  const auto read = ReadWithElementTree(file);
  int agree = 0;
  for (const auto& [path, value] : expected) {
    const auto it = read.find(root + path);
    const std::string got = it == read.end() ? "<missing>" : it->second;
    // An object element's text is its line end and indentation.
    const bool same = got == value || (value.empty() && got.find_first_not_of("\r\n ") == std::string::npos);
    EXPECT_TRUE(same) << path << ": " << got;
    agree += same;
  }
  std::printf("%d of %zu values agree\n", agree, expected.size());
}

TEST(XmlStorage, LoadingToleratesTheShapesOthersWrite) {
  struct Case {
    const char* name;
    const char* xml;
    std::function<void(const TDemoSettings&)> check;
  };
  const Case cases[] = {
      {"element names in another case", "<vellicor8_mac><COUNT>3</COUNT><font><NAME>x</NAME></font></vellicor8_mac>",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.Count, 3);
         EXPECT_EQ(s.Font.Name, u"x");
       }},
      {"String and Item match exactly", "<R><Lines><string>a</string><String>b</String></Lines>"
       "<Items><item><Pages>4</Pages></item><Item><Pages>5</Pages></Item></Items></R>",
       [](const TDemoSettings& s) {
         ASSERT_EQ(s.Lines.GetCount(), 1);
         EXPECT_EQ(s.Lines[0], u"b");
         ASSERT_EQ(s.Items.GetCount(), 1);
         EXPECT_EQ(s.Items.Item(0).Pages, 5);
       }},
      {"an unknown element is skipped with its contents",
       "<R><Other><Count>9</Count></Other><_x>2</_x></R>",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.Count, 0);
         EXPECT_EQ(s._x, 2);
       }},
      {"comments and a document type are skipped",
       "<?xml version=\"1.0\"?><!DOCTYPE R><R><!-- note --><Count>4</Count><!-- x --><_x>1</_x></R>",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.Count, 4);
         EXPECT_EQ(s._x, 1);
       }},
      {"an element without an end tag is scanned through", "<R><Open><Count>6</Count><_x>3</_x></R>",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.Count, 6);
         EXPECT_EQ(s._x, 3);
       }},
      {"another root name leaves everything reset", "<Other><Count>6</Count></Other>",
       [](const TDemoSettings& s) { EXPECT_EQ(s.Count, 0); }},
      {"a value ending in &amp; reads back ending in &", "<R><author>a&amp;</author><Empty>&lt;&gt;&quot;&x</Empty></R>",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.author, u"a&");
         EXPECT_EQ(s.Empty, u"<>\"x");
       }},
      {"an unknown enumeration or set name leaves that property reset",
       "<R><Unit>duFurlong</Unit><Styles>[fsBold,fsWavy]</Styles><Count>8</Count><NoStyles>fsItalic</NoStyles></R>",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.Unit, TDemoUnit::duPoint);
         EXPECT_TRUE(s.Styles.Empty());
         EXPECT_EQ(s.Count, 8);
         EXPECT_EQ(s.NoStyles, TDemoStyles{TDemoStyle::fsItalic});
       }},
      {"numbers that do not convert are 0", "<R><Count>x1</Count><F1>1,5</F1><Huge>99999999999999999999</Huge></R>",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.Count, 0);
         EXPECT_EQ(s.F1, 0);
         EXPECT_EQ(s.Huge, 0);
       }},
      {"a truncated file keeps what it read", "<R><Count>2</Count><Font><Name>ab",
       [](const TDemoSettings& s) {
         EXPECT_EQ(s.Count, 2);
         EXPECT_EQ(s.Font.Name, u"ab");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDemoSettings settings;
    Fill(settings);
    const bool root_is_r = std::string_view(c.xml).find("<R>") != std::string_view::npos;
    Load(settings, c.xml, root_is_r ? u"R" : u"Vellicor8_MAC");
    c.check(settings);
  }
}

TEST(XmlStorage, DeclarationSetsEncodingVersionAndStandalone) {
  TDemoSettings settings;
  for (const char* encoding : {"utf-8", "UTF-8", "Utf-8"}) {
    TMemoryStream stream;
    stream.WriteString(std::string("<?xml version=\"1.1\" encoding=\"") + encoding + "\" standalone='no'?><R></R>");
    stream.Seek(0, TSeekOrigin::soBeginning);
    TXmlProperty xml(&settings, u"R");
    xml.SetEncodingType(TXmlEncodingType::etNone);
    xml.LoadFromStream(stream);
    EXPECT_EQ(xml.GetEncodingType(), TXmlEncodingType::etUTF8) << encoding;
    EXPECT_EQ(xml.GetVersion(), 1.1);
    EXPECT_FALSE(xml.GetStandAlone());
    EXPECT_EQ(xml.Header(), "<?xml version=\"1.1\" encoding=\"UTF-8\" ?>");
  }
  EXPECT_EQ(GetValue(u"encoding", u"?xml encoding = iso8859-1 ?"), u"iso8859-1");
  EXPECT_EQ(GetValue(u"encoding", u"?xml encoding= "), u"");
  EXPECT_EQ(GetValue(u"version", u"?xml version=\"1.0"), u"1.0");
}

TEST(XmlStorage, EightBitModesRoundTripThroughByteReferences) {
  for (auto mode : {TXmlEncodingType::etISO88591, TXmlEncodingType::etNone}) {
    const RawByteString bytes = XmlEncode(u"a&<ü\"", mode);
    EXPECT_EQ(bytes.find_first_of("&<\"\xfc", 1), bytes.find("&#x"));
    EXPECT_EQ(XmlDecode(bytes, mode), u"a&<ü\"");
  }
}

TEST(XmlStorage, Registrations) {
  struct TDerivedFont : TDemoFont {};
  TDemoSettings settings;
  TXmlProperty xml(&settings, u"R");
  std::vector<std::string> calls;
  const auto handler = [&calls](std::string tag) {
    return [&calls, tag](TStream*, TPersistent*, const UnicodeString& name, const TPropInfo*, bool&) {
      calls.push_back(tag + ":" + StringToUTF8(name));
    };
  };
  xml.RegisterProperty(TPersistentClass::Of<TDemoFont>(), u"SIZE", handler("size"), handler("size"), handler("size"));
  xml.RegisterPropertyClass(TPersistentClass::Of<TDemoFont>(), handler("old"), handler("old"), handler("old"));
  xml.RegisterPropertyClass(TPersistentClass::Of<TDemoFont>(), handler("new"), handler("new"), handler("new"));

  TDemoFont font;
  TDerivedFont derived;
  EXPECT_NE(xml.SearchRegProp(typeid(font), u"size"), nullptr);
  EXPECT_EQ(xml.SearchRegProp(typeid(derived), u"Size"), nullptr);
  ASSERT_NE(xml.SearchRegClass(&derived), nullptr);
  xml.InitializeClass(u"F", &derived);
  xml.InitializeClass(u"F", &font);
  EXPECT_EQ(calls, (std::vector<std::string>{"new:F", "size:Size", "new:F"}));
  EXPECT_EQ(xml.SearchRegClass(nullptr), nullptr);

  xml.UnregisterProperty(TPersistentClass::Of<TDemoFont>(), u"sIzE");
  EXPECT_EQ(xml.SearchRegProp(typeid(font), u"size"), nullptr);
  xml.UnregisterClass(TPersistentClass::Of<TDemoFont>());
  calls.clear();
  xml.InitializeClass(u"F", &font);
  EXPECT_EQ(calls, (std::vector<std::string>{"old:F"}));
  EXPECT_EQ(TCustomProperty::RangedValue(0, 2, 7), 2);
  EXPECT_EQ(TCustomProperty::RangedValue(0, 2, -7), 0);
}

TEST(XmlStorage, FailedSaveToFileLeavesTheTargetAsItWas) {
  const fs::path dir = test::ScratchDir("xml_storage_failed_save");
  const fs::path target = dir / "Vellicor8_MAC.xml";
  WriteFileBytes(UTF8ToString(target.string()), "old settings");
  TDemoSettings settings;
  Fill(settings);
  for (int i = 0; i < 2000; ++i) settings.Lines.Add(u"a line long enough to pass the write buffer");
  TXmlProperty xml(&settings, u"Vellicor8_MAC");
  xml.RegisterPropertyClass(
      TPersistentClass::Of<TDemoItem>(),
      [](TStream*, TPersistent*, const UnicodeString&, const TPropInfo*, bool&) { throw EWriteError(u"disk full"); },
      nullptr, nullptr);
  EXPECT_THROW(xml.SaveToFile(UTF8ToString(target.string())), EWriteError);
  EXPECT_EQ(ReadFileBytes(UTF8ToString(target.string())), "old settings");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_THROW(xml.LoadFromFile(UTF8ToString((dir / "missing.xml").string())), EFOpenError);
}
