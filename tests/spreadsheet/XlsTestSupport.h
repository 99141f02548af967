#pragma once
// What the spreadsheet tests share: the raised message of a call, and workbook doubles.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BitOps.h"
#include "KV_Strings.h"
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

// Writes what it is given as text: t="b"<v>1</v>.
class TXmlTextDouble : public TOpenXmlWriter {
 public:
  void WriteAtt(std::u16string_view name, std::u16string_view text) override {
    Text += StringToUTF8(name) + "=\"" + StringToUTF8(text) + "\"";
  }
  void WriteElement(std::u16string_view name, std::u16string_view value) override { Element(name, StringToUTF8(value)); }
  void WriteElement(std::u16string_view name, double value) override {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    Element(name, buffer);
  }
  void WriteElement(std::u16string_view name, bool value) override { Element(name, value ? "1" : "0"); }
  void WriteRichText(std::u16string_view name, const TRichString& text, const IWorkbookFonts*) override {
    Element(name, StringToUTF8(text.Text()));
  }
  std::string Text;

 private:
  void Element(std::u16string_view name, const std::string& value) {
    Text += "<" + StringToUTF8(name) + ">" + value + "</" + StringToUTF8(name) + ">";
  }
};

}  // namespace vl::xls::fixture
