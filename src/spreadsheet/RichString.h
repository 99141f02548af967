#pragma once
// Cell texts with font runs: cutting, replacing and joining keep the runs in step with the text.
#include <cstdint>
#include <vector>

#include "HtmlText.h"
#include "KV_Strings.h"
#include "WbFormat.h"

namespace vl::xls {

// The workbook's font list as rich-string runs use it.
class IWorkbookFonts {
 public:
  virtual ~IWorkbookFonts() = default;
  // The index of an equal font, added when there is none.
  virtual int32_t AddFont(const TWbFont& font) = 0;
  virtual TWbFont GetFont(int32_t index) const = 0;
};

struct TRTFRun {
  int32_t FirstChar = 0;
  TWbFont Font;

  static TRTFRun Create() { return {}; }
  static TRTFRun Create(int32_t first_char, const TWbFont& font) { return {first_char, font}; }
  bool operator==(const TRTFRun& other) const { return FirstChar == other.FirstChar && Font == other.Font; }
  bool operator!=(const TRTFRun& other) const { return !(*this == other); }
};

using TRTFRunList = std::vector<TRTFRun>;

// The BIFF8 formatting runs: 4 bytes a run, sorted, one run per first character (the last one given).
TBytes ToRawByteArray(IWorkbookFonts& workbook, const TRTFRunList& runs);
// A trailing group of fewer than 4 bytes is ignored.
TRTFRunList TRTFRun_ToRTFRunArray(const IWorkbookFonts& workbook, const TBytes& data);

class TRichString {
 public:
  TRichString() = default;
  TRichString(const UnicodeString& text) : text_(text) {}  // NOLINT: converts like a plain text
  TRichString(const char16_t* text) : text_(text ? text : u"") {}  // NOLINT
  TRichString(const UnicodeString& text, TRTFRunList runs) : text_(text), runs_(std::move(runs)) {}
  static TRichString Create() { return {}; }
  static TRichString Create(const UnicodeString& text) { return TRichString(text); }
  static TRichString Create(const UnicodeString& text, const TRTFRunList& runs) { return {text, runs}; }
  static TRichString CreateWithoutCopy(const UnicodeString& text, TRTFRunList runs) {
    return {text, std::move(runs)};
  }
  static TRichString Create(const UnicodeString& text, const TBytes& biff8_runs, const IWorkbookFonts& workbook) {
    return {text, TRTFRun_ToRTFRunArray(workbook, biff8_runs)};
  }
  // The piece of `source` that starts at `start` and is `text`, with the runs in force there.
  static TRichString Create(const UnicodeString& text, const TRichString& source, int32_t start);
  static TRichString FromHtml(std::u16string_view html, const TWbFormat& format, const IWorkbookColors* workbook);

  const UnicodeString& Text() const { return text_; }
  UnicodeString ToString() const { return text_; }
  operator UnicodeString() const { return text_; }  // NOLINT
  int32_t Length() const { return static_cast<int32_t>(text_.size()); }
  int32_t RTFRunCount() const { return static_cast<int32_t>(runs_.size()); }
  TRTFRun RTFRun(int32_t index) const;  // range error outside the runs
  const TRTFRunList& GetRuns() const { return runs_; }
  bool IsEmpty() const { return text_.empty() && runs_.empty(); }
  TRichString Clone() const { return *this; }
  void Clear() {
    text_.clear();
    runs_.clear();
  }

  TRichString Substring(int32_t start, int32_t count) const;
  TRichString Substring(int32_t start) const { return Substring(start, Length() - start); }
  TRichString RightTrim() const;
  TRichString Replace(std::u16string_view old_text, std::u16string_view new_text, bool ignore_case = false) const;
  TRichString operator+(const TRichString& other) const;

  bool operator==(const TRichString& other) const { return text_ == other.text_ && runs_ == other.runs_; }
  bool operator!=(const TRichString& other) const { return !(*this == other); }

  void SetFromHtml(std::u16string_view html, const TWbFormat& format, const IWorkbookColors* workbook) {
    SetFromHtml(html, format, false, workbook);
  }
  void SetFromHtml(std::u16string_view html, const TWbFormat& format, bool sizes_in_twips,
                   const IWorkbookColors* workbook);
  UnicodeString ToHtml(const IWorkbookColors* workbook, const TWbFormat& format,
                       const THtmlOptions& options = {}) const;

 private:
  UnicodeString text_;
  TRTFRunList runs_;
};

// A colour of an HTML attribute: a palette or system colour index, a colour name or a "#" hex colour.
std::optional<TExcelColor> GetMsHtmlColor(std::u16string_view value, const IWorkbookColors* workbook);

}  // namespace vl::xls
