#pragma once
// What the spreadsheet tests share: the raised message of a call, and workbook doubles.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BitOps.h"
#include "KV_Strings.h"
#include "KV_Classes.h"
#include "KV_Zip.h"
#include "OpenXmlWriter.h"
#include "RichString.h"
#include "WbConsts.h"
#include "WbMessages.h"
#include "WorkbookColors.h"

namespace vl::xls::fixture {

struct TRaised {
  int32_t Code = -1;  // -1: nothing raised
  std::string Message;
};

// The numbered error that the call raises.
inline TRaised RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDudiDurXlsAdapterException& e) {
    return {static_cast<int32_t>(e.ErrorCode), StringToUTF8(e.Message())};
  } catch (const EDudiDurCoreException& e) {
    return {static_cast<int32_t>(e.ErrorCode), StringToUTF8(e.Message())};
  }
  return {};
}

// Expects error `code` with each of the texts in its message.
inline void ExpectRaised(const std::function<void()>& call, int32_t code, const std::vector<std::string>& texts = {}) {
  const TRaised raised = RaisedBy(call);
  EXPECT_EQ(raised.Code, code) << raised.Message;
  for (const std::string& text : texts) EXPECT_NE(raised.Message.find(text), std::string::npos) << raised.Message;
}

struct TWrittenRecord {
  uint16_t Id;
  TBytes Body;
};

// The records of a written record stream.
inline std::vector<TWrittenRecord> WrittenRecords(const TBytes& bytes) {
  std::vector<TWrittenRecord> records;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const uint16_t id = BitOps::GetWord(bytes, at), size = BitOps::GetWord(bytes, at + 2);
    records.push_back({id, TBytes(bytes.begin() + static_cast<ptrdiff_t>(at + 4),
                                  bytes.begin() + static_cast<ptrdiff_t>(at + 4 + size))});
    at += 4 + size;
  }
  return records;
}

// Selects a generation for one test and restores the start value.
class ScopedExcelVersion {
 public:
  explicit ScopedExcelVersion(TExcelVersion version) { SetExcelVersion(version); }
  ~ScopedExcelVersion() { SetExcelVersion(TExcelVersion::evExcel2007); }
};

// A font list that appends every font it has not seen.
class TFontListDouble : public IWorkbookFonts {
 public:
  int32_t AddFont(const TWbFont& font) override {
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == font) return static_cast<int32_t>(i);
    fonts_.push_back(font);
    return static_cast<int32_t>(fonts_.size() - 1);
  }
  TWbFont GetFont(int32_t index) const override { return fonts_.at(static_cast<size_t>(index)); }

 private:
  std::vector<TWbFont> fonts_;
};

// The entries of a ZIP package in archive order, each name with its bytes.
inline std::vector<std::pair<std::string, std::string>> PackageEntries(const std::string& package) {
  TZippyReader zip;
  zip.Open(new TMemoryStream(package), true);
  std::vector<std::pair<std::string, std::string>> entries;
  for (int32_t i = 0; i < zip.GetFileList().Count(); ++i) {
    const TZipFileInfo& info = zip.GetFileList()[i];
    entries.emplace_back(StringToUTF8(info.Name), zip.GetFile(info)->ReadAll());
  }
  return entries;
}

// The text of the one part that the function writes after `CreatePart` ("/p.xml"), without the byte-order
// mark and the declaration.
inline std::string XlsxPart(const std::function<void(TOpenXmlWriter&)>& write) {
  TMemoryStream stream;
  {
    TOpenXmlWriter writer(stream, false);
    writer.CreatePart(u"/p.xml", u"application/test+xml");
    write(writer);
    writer.Close();
  }
  std::string text = PackageEntries(stream.Data()).at(0).second;
  const size_t root = text.find("?>");
  return root == std::string::npos ? text : text.substr(root + 2);
}

// What the function writes inside the root "c", the root's namespace declaration left out: <c t="b"><v>1</v></c>.
inline std::string XlsxFragment(const std::function<void(TOpenXmlWriter&)>& write) {
  std::string text = XlsxPart([&](TOpenXmlWriter& writer) {
    writer.WriteStartDocument(u"c", false);
    write(writer);
    writer.WriteEndDocument();
  });
  const std::string declaration = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  return text.erase(text.find(declaration), declaration.size());
}

}  // namespace vl::xls::fixture
