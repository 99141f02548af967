#pragma once
// Hyperlinks: the DrawingML link of a shape or run, the cell hyperlink, and the body of the BIFF8
// HLINK record that holds one.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

enum class THyperLinkType : int32_t { URL = 0, LocalFile = 1, UNC = 2, CurrentWorkbook = 3 };

// A cell hyperlink: its target (a URL or a file path), the place inside it and its texts.
struct THyperLink {
  THyperLinkType LinkType = THyperLinkType::URL;
  UnicodeString Text;         // URL or file path
  UnicodeString Description;  // shown in the cell
  UnicodeString TargetFrame;
  UnicodeString TextMark;     // a place in the target ("Sheet1!A1")
  UnicodeString Hint;         // kept by the record; BIFF8 writes it in a record of its own

  bool IsNull() const { return Text.empty() && TextMark.empty() && Description.empty() && TargetFrame.empty(); }
  bool operator==(const THyperLink&) const = default;
};

struct TDrawingHyperlink {
  UnicodeString Target;  // a URI, or "#" and a place in the workbook
  UnicodeString TargetFrame;
  bool History = false;
  bool HighlightClick = false;
  bool EndSound = false;
  UnicodeString Tooltip;
  UnicodeString Action;

  static TDrawingHyperlink Null() { return {}; }
  bool IsNull() const { return *this == TDrawingHyperlink{}; }
  bool HasValue() const { return !IsNull(); }
  TDrawingHyperlink Clone() const { return *this; }
  // 3 for a place in the workbook (empty or "#..."), 2 for "file:///\", 1 for "file:///", else 0.
  THyperLinkType GetLinkType() const;
  bool operator==(const TDrawingHyperlink&) const = default;

  static TDrawingHyperlink FromHyperLink(const THyperLink& link);
  THyperLink ToHyperLink() const;
};

// The BIFF8 HLINK record: the cell range and the standard-hyperlink body of [MS-OSHARED].
class THLinkRecord {
 public:
  struct TCellRange {
    uint16_t FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;
  };

  static THLinkRecord CreateNew(const TCellRange& range, const THyperLink& link);
  // `data` starts with the 8-byte cell range. A body that does not fit its lengths gives the null
  // hyperlink; nothing is read past the end.
  static THLinkRecord CreateFromBiff8(const TBytes& data);
  // The body without its leading cell range.
  TBytes GetHLinkStream() const;
  TBytes GetRecordData() const;  // with the cell range
  THyperLink GetProperties() const { return link_; }
  const TCellRange& Range() const { return range_; }

 private:
  TCellRange range_;
  THyperLink link_;
};

}  // namespace vl::xls
