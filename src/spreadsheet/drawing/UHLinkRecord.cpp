/*
 * Translates hyperlinks between the DrawingML form, the cell form and the bytes of a BIFF8 HLINK
 * record. TDrawingHyperlink packs kind, path and place into one target string, and FromHyperLink
 * and ToHyperLink join and split it. THLinkRecord writes a link with TBodyWriter and reads it back
 * with TBodyReader, whose methods return nothing when the data runs out, so that a failure travels
 * up through ReadBody. A flags word says which parts follow; writer and reader must handle them in
 * the same order, since nothing else marks where a part begins.
 */
#include "UHLinkRecord.h"

#include <cstring>
#include <optional>

namespace vl::xls {

namespace {

// Opens every body that GetHLinkStream writes; ReadBody steps over these 16 bytes. The two
// identifiers below tell a URL moniker from a file moniker.
constexpr uint8_t kStdLinkClsid[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                      0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t kUrlMonikerClsid[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                         0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t kFileMonikerClsid[16] = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Bits of the flags word. ReadBody acts on all but kIsAbsolute and kSiteGaveDisplayName, which are
// written for other readers; GetHLinkStream never sets kHasGuid or kHasCreationTime, but their
// bytes must be stepped over on reading.
constexpr uint32_t kHasMoniker = 0x01, kIsAbsolute = 0x02, kSiteGaveDisplayName = 0x04, kHasLocation = 0x08,
                   kHasDisplayName = 0x10, kHasGuid = 0x20, kHasCreationTime = 0x40, kHasFrameName = 0x80,
                   kMonikerSavedAsStr = 0x100;

// A file moniker's path is stored without its leading "..\" parts, which it counts.
constexpr std::u16string_view kParentFolder = u"..\\";

class TBodyWriter {
 public:
  void Bytes(const uint8_t* data, size_t count) { out_.insert(out_.end(), data, data + count); }
  void U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    // Lowest byte first: 0x0102 becomes 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(v >> shift));
  }
  void Chars(std::u16string_view text) {
    for (char16_t c : text) U16(c);
  }
  // Character count with the terminating zero, the characters, the zero.
  void String(std::u16string_view text) {
    // The count is in characters, not bytes, and includes the zero: "ab" gives the count 3 and 6
    // bytes of text, 10 bytes in all.
    U32(static_cast<uint32_t>(text.size() + 1));
    Chars(text);
    U16(0);
  }
  TBytes Take() { return std::move(out_); }

 private:
  TBytes out_;
};

// Reads forward through a buffer it refers to but does not own, so the buffer must outlive the
// reader. The start position must not exceed the buffer size, because the remaining length is an
// unsigned difference that would otherwise wrap to a huge number.
class TBodyReader {
 public:
  TBodyReader(const TBytes& data, size_t position) : data_(data), pos_(position) {}
  // Compares with what is left instead of adding count to the position, so a huge count from the
  // data cannot overflow the sum.
  bool Has(size_t count) const { return count <= data_.size() - pos_; }
  std::optional<uint32_t> U32() {
    if (!Has(4)) return std::nullopt;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
    pos_ += 4;
    return v;
  }
  std::optional<uint16_t> U16() {
    if (!Has(2)) return std::nullopt;
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  bool Skip(size_t count) {
    if (!Has(count)) return false;
    pos_ += count;
    return true;
  }
  // Looks without moving on, so that several identifiers can be tried at one position; the caller
  // skips the 16 bytes after a match.
  bool Matches(const uint8_t (&clsid)[16]) const { return Has(16) && std::memcmp(&data_[pos_], clsid, 16) == 0; }
  // `count` UTF-16 units, cut at the first zero.
  std::optional<UnicodeString> Chars(size_t count) {
    // Dividing the remaining bytes avoids doubling a count that comes from the data. With 7 bytes
    // left, at most 3 units can be read.
    if (count > (data_.size() - pos_) / 2) return std::nullopt;
    UnicodeString text;
    for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(*U16()));
    // The cut comes after all units were read, so the position ends behind the whole field even
    // when a zero stands early in it.
    if (size_t zero = text.find(u'\0'); zero != UnicodeString::npos) text.resize(zero);
    return text;
  }
  std::optional<UnicodeString> String() {
    const auto count = U32();
    if (!count) return std::nullopt;
    return Chars(*count);
  }
  std::optional<UnicodeString> AnsiChars(size_t count) {
    if (!Has(count)) return std::nullopt;
    UnicodeString text;
    // Stops at the first zero, yet the position moves by the full count, which keeps the next
    // field aligned. Each byte becomes the UTF-16 unit of the same value.
    for (size_t i = 0; i < count && data_[pos_ + i] != 0; ++i) text.push_back(data_[pos_ + i]);
    pos_ += count;
    return text;
  }

 private:
  const TBytes& data_;
  size_t pos_;
};

// True for a drive path such as "C:\a.xls", a path starting with two backslashes, or one starting
// with a slash. "..\a.xls" is relative, so its link goes out without kIsAbsolute.
bool IsAbsolutePath(std::u16string_view path) {
  return (path.size() >= 2 && path[1] == u':') || path.starts_with(u"\\\\") || path.starts_with(u"/");
}

// Writes the path as single bytes and, if it has characters beyond ASCII, again as UTF-16.
// "..\..\a.xls" is stored as the count 2 and the path "a.xls" with length 6, closing zero
// included.
void WriteFileMoniker(TBodyWriter& out, std::u16string_view path) {
  uint16_t anti = 0;
  while (path.starts_with(kParentFolder)) {
    path.remove_prefix(kParentFolder.size());
    ++anti;
  }
  out.Bytes(kFileMonikerClsid, 16);
  out.U16(anti);
  bool ansi_only = true;
  RawByteString ansi;
  for (char16_t c : path) {
    ansi_only = ansi_only && c < 0x80;
    // Characters from 0x80 to 0xFF keep their low byte and higher ones become "?". Either sort
    // clears ansi_only, so the exact path follows in UTF-16.
    ansi.push_back(static_cast<char>(c < 0x100 ? c : u'?'));
  }
  out.U32(static_cast<uint32_t>(ansi.size() + 1));
  out.Bytes(reinterpret_cast<const uint8_t*>(ansi.data()), ansi.size());
  out.Bytes(reinterpret_cast<const uint8_t*>("\0"), 1);
  out.U16(0xFFFF);
  out.U16(0xDEAD);
  const uint8_t reserved[20] = {};
  out.Bytes(reserved, sizeof reserved);
  if (ansi_only) {
    out.U32(0);
    return;
  }
  // The size covers the byte count (4), the word after it (2) and the characters. A 5-character
  // path gives 6 + 10 = 16, followed by the byte count 10; no closing zero is written here.
  out.U32(static_cast<uint32_t>(6 + 2 * path.size()));
  out.U32(static_cast<uint32_t>(2 * path.size()));
  out.U16(3);
  out.Chars(path);
}

std::optional<UnicodeString> ReadFileMoniker(TBodyReader& in) {
  const auto anti = in.U16();
  const auto ansi_length = in.U32();
  if (!anti || !ansi_length) return std::nullopt;
  auto path = in.AnsiChars(*ansi_length);
  // Steps over the two fixed words and the 20 reserved bytes that WriteFileMoniker puts after the
  // byte path.
  if (!path || !in.Skip(2 + 2 + 20)) return std::nullopt;
  const auto unicode_size = in.U32();
  if (!unicode_size) return std::nullopt;
  // A UTF-16 path, when present, replaces the byte path, which may have lost characters. The outer
  // size serves just as a presence test; the length comes from the byte count after it.
  if (*unicode_size > 0) {
    const auto unicode_bytes = in.U32();
    if (!unicode_bytes || !in.Skip(2) || *unicode_bytes % 2 != 0) return std::nullopt;
    path = in.Chars(*unicode_bytes / 2);
    if (!path) return std::nullopt;
  }
  UnicodeString full;
  // Puts back the parent parts that were counted instead of stored: 2 and "a.xls" give
  // "..\..\a.xls".
  for (uint16_t i = 0; i < *anti; ++i) full += kParentFolder;
  return full + *path;
}

std::optional<UnicodeString> ReadUrlMoniker(TBodyReader& in) {
  // The length is in bytes, so an odd one cannot be UTF-16 text and fails the link.
  const auto length = in.U32();
  if (!length || *length % 2 != 0) return std::nullopt;
  return in.Chars(*length / 2);
}

// The link of a body, or nothing when it does not fit.
std::optional<THyperLink> ReadBody(TBodyReader& in) {
  THyperLink link;
  if (!in.Skip(16)) return std::nullopt;
  const auto version = in.U32();
  const auto flags = in.U32();
  if (!version || !flags) return std::nullopt;
  if (*flags & kHasDisplayName) {
    auto text = in.String();
    if (!text) return std::nullopt;
    link.Description = *text;
  }
  if (*flags & kHasFrameName) {
    auto text = in.String();
    if (!text) return std::nullopt;
    link.TargetFrame = *text;
  }
  // Holds when no moniker follows: the link then has at most a place in the workbook. The branches
  // below overwrite it.
  link.LinkType = THyperLinkType::CurrentWorkbook;
  // Must be tested before the plain moniker case, because here kHasMoniker is set too but a string
  // stands where the identifier would be.
  if ((*flags & kHasMoniker) && (*flags & kMonikerSavedAsStr)) {
    auto text = in.String();
    if (!text) return std::nullopt;
    link.Text = *text;
    link.LinkType = THyperLinkType::UNC;
  } else if (*flags & kHasMoniker) {
    const bool url = in.Matches(kUrlMonikerClsid), file = in.Matches(kFileMonikerClsid);
    if (!url && !file) return std::nullopt;
    in.Skip(16);
    auto text = url ? ReadUrlMoniker(in) : ReadFileMoniker(in);
    if (!text) return std::nullopt;
    link.Text = *text;
    link.LinkType = url ? THyperLinkType::URL : THyperLinkType::LocalFile;
  }
  if (*flags & kHasLocation) {
    auto text = in.String();
    if (!text) return std::nullopt;
    link.TextMark = *text;
  }
  // Neither value is kept, but a body too short for them still counts as not fitting.
  if ((*flags & kHasGuid) && !in.Skip(16)) return std::nullopt;
  if ((*flags & kHasCreationTime) && !in.Skip(8)) return std::nullopt;
  return link;
}

}  // namespace

THyperLinkType TDrawingHyperlink::GetLinkType() const {
  if (Target.empty() || Target.starts_with(u"#")) return THyperLinkType::CurrentWorkbook;
  if (Target.starts_with(u"file:///\\")) return THyperLinkType::UNC;
  if (Target.starts_with(u"file:///")) return THyperLinkType::LocalFile;
  return THyperLinkType::URL;
}

TDrawingHyperlink TDrawingHyperlink::FromHyperLink(const THyperLink& link) {
  TDrawingHyperlink result;
  switch (link.LinkType) {
    case THyperLinkType::CurrentWorkbook: result.Target = link.TextMark.empty() ? u"" : u"#" + link.TextMark; break;
    case THyperLinkType::LocalFile: result.Target = u"file:///" + link.Text; break;
    case THyperLinkType::UNC: result.Target = u"file:///" + link.Text; break;
    case THyperLinkType::URL: result.Target = link.Text; break;
  }
  if (link.LinkType != THyperLinkType::CurrentWorkbook && !link.TextMark.empty()) result.Target += u"#" + link.TextMark;
  result.TargetFrame = link.TargetFrame;
  result.Tooltip = link.Hint;
  return result;
}

THyperLink TDrawingHyperlink::ToHyperLink() const {
  THyperLink link;
  link.LinkType = GetLinkType();
  UnicodeString target = Target;
  // Both file kinds lose the same prefix, so a UNC path keeps its leading backslashes.
  if (link.LinkType == THyperLinkType::LocalFile || link.LinkType == THyperLinkType::UNC)
    target.erase(0, std::u16string_view(u"file:///").size());
  // Cuts at the first "#", so later ones stay in the place: "a#b#c" gives the text "a" and the
  // place "b#c". For "#Sheet1!A1" the text comes out empty.
  const size_t mark = target.find(u'#');
  if (mark != UnicodeString::npos) {
    link.TextMark = target.substr(mark + 1);
    target.resize(mark);
  }
  link.Text = target;
  link.TargetFrame = TargetFrame;
  link.Hint = Tooltip;
  return link;
}

THLinkRecord THLinkRecord::CreateNew(const TCellRange& range, const THyperLink& link) {
  THLinkRecord record;
  record.range_ = range;
  record.link_ = link;
  return record;
}

// Settles the flags first, since they precede the parts they announce, then writes those parts in
// the order ReadBody expects. A URL with description and place but no frame gets 0x1F. The Hint is
// not written.
TBytes THLinkRecord::GetHLinkStream() const {
  const THyperLink& link = link_;
  uint32_t flags = 0;
  if (!link.Description.empty()) flags |= kHasDisplayName | kSiteGaveDisplayName;
  if (!link.TargetFrame.empty()) flags |= kHasFrameName;
  if (!link.TextMark.empty()) flags |= kHasLocation;
  switch (link.LinkType) {
    case THyperLinkType::URL: flags |= kHasMoniker | kIsAbsolute; break;
    case THyperLinkType::LocalFile: flags |= kHasMoniker | (IsAbsolutePath(link.Text) ? kIsAbsolute : 0); break;
    case THyperLinkType::UNC: flags |= kHasMoniker | kIsAbsolute | kMonikerSavedAsStr; break;
    case THyperLinkType::CurrentWorkbook: break;
  }
  TBodyWriter out;
  out.Bytes(kStdLinkClsid, 16);
  out.U32(2);
  out.U32(flags);
  if (flags & kHasDisplayName) out.String(link.Description);
  if (flags & kHasFrameName) out.String(link.TargetFrame);
  if (link.LinkType == THyperLinkType::URL) {
    out.Bytes(kUrlMonikerClsid, 16);
    // Length in bytes with the closing zero: 8 characters give 2 * 9 = 18.
    out.U32(static_cast<uint32_t>(2 * (link.Text.size() + 1)));
    out.Chars(link.Text);
    out.U16(0);
  } else if (link.LinkType == THyperLinkType::LocalFile) {
    WriteFileMoniker(out, link.Text);
  } else if (link.LinkType == THyperLinkType::UNC) {
    out.String(link.Text);
  }
  if (flags & kHasLocation) out.String(link.TextMark);
  return out.Take();
}

TBytes THLinkRecord::GetRecordData() const {
  TBodyWriter out;
  // Both rows come before both columns, 8 bytes in total, matching the order in which
  // CreateFromBiff8 reads them.
  for (uint16_t v : {range_.FirstRow, range_.LastRow, range_.FirstCol, range_.LastCol}) out.U16(v);
  TBytes data = out.Take();
  const TBytes body = GetHLinkStream();
  data.insert(data.end(), body.begin(), body.end());
  return data;
}

THLinkRecord THLinkRecord::CreateFromBiff8(const TBytes& data) {
  THLinkRecord record;
  TBodyReader in(data, 0);
  // The declarators are evaluated from left to right, so the four reads follow the stored order.
  const auto r1 = in.U16(), r2 = in.U16(), c1 = in.U16(), c2 = in.U16();
  if (!r1 || !r2 || !c1 || !c2) return record;
  record.range_ = {*r1, *r2, *c1, *c2};
  // The link is taken over only when the whole body was read, so a partly filled one never reaches
  // the record. The range read before it is kept either way.
  if (auto link = ReadBody(in)) record.link_ = *link;
  return record;
}

}  // namespace vl::xls
