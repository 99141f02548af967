// The ZIP package: entries by name, writing, extraction, and what outside readers and writers make of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "TestSupport.h"
#include "platform/PDF.Crypto.h"
#include "word/ZIPPackage.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

UnicodeString U(const fs::path& path) { return UTF8ToString(path.string()); }

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return StringToUTF8(error.Message());
  }
  return "<no error>";
}

// A package written entry by entry; the lists go in last.
std::string WritePackage(const std::vector<std::pair<std::string, std::string>>& entries) {
  TMemoryStream archive;
  TZIPPackage package;
  package.SaveToStream(archive);
  for (const auto& [name, data] : entries) {
    TMemoryStream source(data);
    package.Write(u"", UTF8ToString(name), source);
  }
  package.Close();
  return archive.Data();
}

TEST(ZIPPackage, FindReadAndWrite) {
  TMemoryStream archive;
  TZIPPackage package;
  package.SaveToStream(archive);
  TMemoryStream source("<w:document/>");
  source.SetPosition(source.GetSize());  // left at its end
  package.Write(u"word/", u"document.xml", source);
  TMemoryStream mime("application/epub+zip");
  package.WriteUncompressed(u"", u"mimetype", mime);
  TMemoryStream empty;
  package.Write(u"", u"empty.xml", empty);
  package.Close();
  EXPECT_EQ(ErrorOf([&] { package.Write(u"", u"late", mime); }), "The zip archive is not open for writing.");

  package.LoadFromStream(archive);
  ASSERT_EQ(package.GetCount(), 3);
  EXPECT_EQ(package.GetName(1), u"mimetype");
  EXPECT_EQ(package.Find(u"/word/document.xml"), 0);
  EXPECT_EQ(package.Find(u"word/document.xml"), 0);
  EXPECT_EQ(package.Find(u"WORD/Document.XML"), 0);
  EXPECT_EQ(package.Find(u"document.xml"), -1);
  EXPECT_EQ(package.GetSize(0), 13u);
  EXPECT_FALSE(package.GetIsDir(0));
  TMemoryStream target("prefix:");
  target.SetPosition(7);
  package.Read(u"/WORD/document.xml", target);
  EXPECT_EQ(target.Data(), "prefix:<w:document/>");
  EXPECT_EQ(target.GetPosition(), 0);
  TMemoryStream nothing;
  package.Read(u"empty.xml", nothing);
  EXPECT_EQ(nothing.GetSize(), 0);
  EXPECT_EQ(ErrorOf([&] { package.Read(u"/word/missing.xml", target); }),
            "Can not find file \"/word/missing.xml\" in ZIP");
  const fs::path dir = test::ScratchDir("zip_package_read");
  package.Read(u"mimetype", U(dir / "mimetype"));
  EXPECT_EQ(ReadFileBytes(U(dir / "mimetype")), "application/epub+zip");
  // The stored entry really is stored.
  EXPECT_NE(archive.Data().find("application/epub+zip"), std::string::npos);
}

TEST(ZIPPackage, EmptyArchiveIsTheEndRecordAlone) {
  TMemoryStream archive;
  TZIPPackage package;
  package.SaveToStream(archive);
  package.Close();
  EXPECT_EQ(archive.Data(), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  TMemoryStream none;
  EXPECT_EQ(ErrorOf([&] { package.LoadFromStream(none); }), "Invalid zip file.");
  EXPECT_EQ(ErrorOf([&] { package.ExtractAll(u"/tmp"); }), "The zip archive is not open for reading.");
}

TEST(ZIPPackage, ExtractAllStaysInsideItsFolder) {
  const fs::path base = test::ScratchDir("zip_package_extract");
  const fs::path folder = base / "out";
  fs::create_directories(folder);
  fs::create_directories(base / "elsewhere");
  fs::create_symlink(base / "elsewhere", folder / "linkdir");
  fs::create_symlink(base / "elsewhere" / "target.txt", folder / "link.txt");
  TMemoryStream archive(WritePackage({{"a/b/c.txt", "deep"},
                                      {"empty/", ""},
                                      {"../x", "1"},
                                      {"/etc/x", "2"},
                                      {"a/../../x", "3"},
                                      {"..\\x", "4"},
                                      {"C:x", "5"},
                                      {"linkdir/x", "6"},
                                      {"link.txt", "7"},
                                      {"./top.txt", "top"}}));
  TZIPPackage package;
  package.LoadFromStream(archive);
  package.ExtractAll(U(folder));
  EXPECT_EQ(ReadFileBytes(U(folder / "a" / "b" / "c.txt")), "deep");
  EXPECT_EQ(ReadFileBytes(U(folder / "top.txt")), "top");
  EXPECT_TRUE(fs::is_directory(folder / "empty"));
  EXPECT_FALSE(fs::exists(base / "x"));
  EXPECT_FALSE(fs::exists(folder / "x"));
  EXPECT_FALSE(fs::exists(folder / "C:x"));
  EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path().lexically_relative(folder));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"a", "a/b", "a/b/c.txt", "empty", "link.txt", "linkdir", "top.txt"}));
}

// What outside tools report, and the package check script.

const fs::path& CheckScript() {
  static const fs::path script = fs::path(test::SourceDir()) / "tests" / "word" / "opc_package_check.py";
  return script;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

// Each entry as "name size md5" lines, in archive order, as Python's zipfile reads the archive.
std::string PythonListing(const fs::path& archive) {
  return test::RunProgram({"/usr/bin/python3", "-c",
                           "import hashlib, sys, zipfile\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "assert z.testzip() is None\n"
                           "for i in z.infolist():\n"
                           "    print(i.filename, i.file_size, hashlib.md5(z.read(i)).hexdigest())\n",
                           archive.string()})
      .Output;
}

std::string OwnListing(const fs::path& archive) {
  TZIPPackage package;
  package.LoadFromFile(U(archive));
  std::string listing;
  for (int32_t i = 0; i < package.GetCount(); ++i) {
    TMemoryStream data;
    package.Read(package.GetName(i), data);
    EXPECT_EQ(static_cast<uint32_t>(data.GetSize()), package.GetSize(i)) << StringToUTF8(package.GetName(i));
    listing += StringToUTF8(package.GetName(i)) + " " + std::to_string(package.GetSize(i)) + " " +
               Hex(crypto::Md5(data.Data())) + "\n";
  }
  return listing;
}

const char kWordMain[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char16_t kRelationshipTypes[] = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

struct TTestPackage {
  std::vector<std::pair<std::string, std::string>> Parts;  // in entry order, after the stored "mimetype"
  bool PngDefault = true;
  bool DuplicateId = false;
  bool DanglingTarget = false;
};

TTestPackage StandardTestPackage() {
  TTestPackage package;
  package.Parts.emplace_back("word/document.xml", "<?xml version=\"1.0\"?><document>0</document>");
  for (int i = 1; i < 20; ++i)
    package.Parts.emplace_back("word/part" + std::to_string(i) + ".xml",
                               "<?xml version=\"1.0\"?><part n=\"" + std::to_string(i) + "\">" +
                                   std::string(static_cast<size_t>(i) * 300, 'a' + static_cast<char>(i)) + "</part>");
  package.Parts.emplace_back("word/media/image1.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\x01'));
  std::mt19937 random(42);
  std::string noise(5 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  package.Parts.emplace_back("word/media/noise.bin", noise);
  package.Parts.emplace_back("\u00E4/\u00FC.xml", "<?xml version=\"1.0\"?><umlaut>\u00E4\u00FC</umlaut>");
  package.Parts.emplace_back("docProps/core.xml", "<?xml version=\"1.0\"?><coreProperties/>");
  return package;
}

void SaveList(TZIPPackage& zip, const UnicodeString& folder, const UnicodeString& name, auto& list) {
  TMemoryStream stream;
  list.SaveToStream(stream);
  zip.Write(folder, name, stream);
}

void WriteTestPackage(const TTestPackage& layout, const fs::path& file) {
  TZIPPackage zip;
  zip.SaveToFile(U(file));
  TMemoryStream mime("application/test");
  zip.WriteUncompressed(u"", u"mimetype", mime);
  zip.FContentTypes.Add(u"/mimetype", u"text/plain");
  for (const auto& [name, data] : layout.Parts) {
    TMemoryStream source(data);
    zip.Write(u"", UTF8ToString(name), source);
  }
  zip.FContentTypes.AddDefault(u"bin", u"application/octet-stream");
  if (layout.PngDefault) zip.FContentTypes.AddDefault(u"png", u"image/png");
  zip.FContentTypes.Add(u"/word/document.xml", UTF8ToString(kWordMain));
  zip.FContentTypes.Add(u"/docProps/core.xml", u"application/vnd.openxmlformats-package.core-properties+xml");
  SaveList(zip, u"", u"[Content_Types].xml", zip.FContentTypes);

  zip.FRelationships.Add(UnicodeString(kRelationshipTypes) + u"officeDocument", u"word/document.xml", u"");
  zip.FRelationships.Add(u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                         u"docProps/core.xml", u"");
  SaveList(zip, u"_rels/", u".rels", zip.FRelationships);

  TRelationships document;
  document.Add(UnicodeString(kRelationshipTypes) + u"image", u"media/image1.png", u"");
  document.Add(UnicodeString(kRelationshipTypes) + u"hyperlink", u"http://example.com/?a=1&amp;b=2", u"")
      .FTargetMode = TTargetMode::tmExternal;
  document.Add(UnicodeString(kRelationshipTypes) + u"custom", u"../\u00E4/\u00FC.xml", u"");
  if (layout.DanglingTarget) document.Add(UnicodeString(kRelationshipTypes) + u"styles", u"styles.xml", u"");
  if (layout.DuplicateId) document.Add(UnicodeString(kRelationshipTypes) + u"custom", u"part1.xml", u"rId1");
  SaveList(zip, u"word/_rels/", u"document.xml.rels", document);
  zip.Close();
}

TEST(ZIPPackageGroundTruth, groundtruth_outside_readers_accept_the_package) {
  const fs::path dir = test::ScratchDir("zip_package_groundtruth");
  const TTestPackage layout = StandardTestPackage();
  const fs::path file = dir / "package.docx";
  WriteTestPackage(layout, file);

  const test::TProgramResult unzip = test::RunProgram({"unzip", "-t", file.string()}, true);
  EXPECT_EQ(unzip.ExitCode, 0) << unzip.Output;

  const std::string python = PythonListing(file);
  std::istringstream lines(python);
  std::vector<std::string> names;
  for (std::string name, size, md5; lines >> name >> size >> md5;) names.push_back(name);
  std::vector<std::string> expected{"mimetype"};
  for (const auto& part : layout.Parts) expected.push_back(part.first);
  for (const char* list : {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels"}) expected.push_back(list);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(OwnListing(file), python);
  for (const auto& [name, data] : layout.Parts) {
    TZIPPackage package;
    package.LoadFromFile(U(file));
    TMemoryStream read;
    package.Read(UTF8ToString(name), read);
    EXPECT_TRUE(read.Data() == data) << name;
  }

  const fs::path extracted = dir / "extracted";
  fs::create_directories(extracted);
  TZIPPackage package;
  package.LoadFromFile(U(file));
  package.ExtractAll(U(extracted));
  for (const fs::path xml : {"word/document.xml", "word/part7.xml", "\u00E4/\u00FC.xml", "[Content_Types].xml",
                             "_rels/.rels", "word/_rels/document.xml.rels"}) {
    const test::TProgramResult lint = test::RunProgram({"xmllint", "--noout", (extracted / xml).string()}, true);
    EXPECT_EQ(lint.ExitCode, 0) << xml << ": " << lint.Output;
  }
}

TEST(ZIPPackageGroundTruth, groundtruth_package_check_tells_conforming_from_broken_packages) {
  const fs::path dir = test::ScratchDir("zip_package_check");
  std::vector<std::string> files;
  const auto write = [&](const std::string& name, TTestPackage layout) {
    WriteTestPackage(layout, dir / name);
    files.push_back((dir / name).string());
  };
  TTestPackage small = StandardTestPackage();
  small.Parts.erase(small.Parts.begin() + 21);  // the 5 MB part
  write("good.docx", small);
  TTestPackage noPng = small;
  noPng.PngDefault = false;
  write("no_content_type.docx", noPng);
  TTestPackage dangling = small;
  dangling.DanglingTarget = true;
  write("dangling.docx", dangling);
  TTestPackage twins = small;
  twins.Parts.emplace_back("word/Document.xml", "<x/>");
  write("case_twins.docx", twins);
  TTestPackage duplicate = small;
  duplicate.DuplicateId = true;
  write("duplicate_id.docx", duplicate);
  // A data descriptor flag on the first entry, in both headers.
  std::string bytes = ReadFileBytes(UTF8ToString(files[0]));
  bytes[6] |= 0x08;
  const size_t central = bytes.find(std::string("PK\x01\x02", 4));
  bytes[central + 8] |= 0x08;
  WriteFileBytes(U(dir / "descriptor.docx"), bytes);
  files.push_back((dir / "descriptor.docx").string());

  std::vector<std::string> args{"/usr/bin/python3", CheckScript().string()};
  args.insert(args.end(), files.begin(), files.end());
  const test::TProgramResult check = test::RunProgram(args, true);
  std::cout << check.Output;
  EXPECT_NE(check.Output.find("packages: 1 of 6 conform"), std::string::npos);
  EXPECT_EQ(check.Output.find("good.docx:"), std::string::npos);
  for (const char* rule : {"no_content_type.docx: no content type for word/media/image1.png",
                           "dangling.docx: target styles.xml", "case_twins.docx: part names equal but for case",
                           "duplicate_id.docx: duplicate Id rId1", "descriptor.docx: data descriptor in mimetype"})
    EXPECT_NE(check.Output.find(rule), std::string::npos) << rule;
}

TEST(ZIPPackageGroundTruth, groundtruth_archives_of_outside_writers_read_alike) {
  const fs::path dir = test::ScratchDir("zip_package_outside");
  const fs::path python = dir / "python.zip";
  const test::TProgramResult made = test::RunProgram(
      {"/usr/bin/python3", "-c",
       "import sys, zipfile\n"
       "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
       "    z.writestr('stored.txt', 'plain text', compress_type=zipfile.ZIP_STORED)\n"
       "    z.writestr('deflated/a.xml', '<a>' + 'x' * 70000 + '</a>', compress_type=zipfile.ZIP_DEFLATED)\n"
       "    z.writestr('empty', b'')\n"
       "    z.writestr('\\u00e4.txt', 'umlaut')\n"
       "    z.comment = b'an archive comment'\n",
       python.string()},
      true);
  ASSERT_EQ(made.ExitCode, 0) << made.Output;

  fs::create_directories(dir / "tree" / "sub" / "deeper");
  WriteFileBytes(U(dir / "tree" / "sub" / "one.txt"), std::string(5000, 'o'));
  WriteFileBytes(U(dir / "tree" / "two.bin"), "two");
  const fs::path infoZip = dir / "infozip.zip";
  const test::TProgramResult zipped =
      test::RunProgram({"zip", "-q", "-r", infoZip.string(), "tree"}, true, {}, dir.string());
  ASSERT_EQ(zipped.ExitCode, 0) << zipped.Output;

  for (const fs::path& archive : {python, infoZip}) {
    const std::string expected = PythonListing(archive);
    ASSERT_FALSE(expected.empty()) << archive;
    EXPECT_EQ(OwnListing(archive), expected) << archive;
  }
  TZIPPackage package;
  package.LoadFromFile(U(infoZip));
  const int32_t folder = package.Find(u"tree/sub/");
  ASSERT_GE(folder, 0);
  EXPECT_TRUE(package.GetIsDir(folder));
  EXPECT_FALSE(package.GetIsDir(package.Find(u"tree/sub/one.txt")));
}

}  // namespace
}  // namespace vl
