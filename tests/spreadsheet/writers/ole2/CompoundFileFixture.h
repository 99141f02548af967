/*
 * Turns a flat list of entries into the bytes of a compound file, together with the sector numbers
 * a test needs to find or damage parts of it. Build grows the FAT and the file body in step, so
 * the index of a FAT entry is also the number of its sector. The directory is reserved first and
 * filled in last, since its entries hold start sectors that are known only after the streams are
 * placed. The header comes at the very end, because it needs the position and size of all tables.
 */
#pragma once
// Builds small compound files for the reader's tests: streams and storages under the root, laid out as
// directory, mini FAT, mini stream, large streams, then the FAT, with 512- or 4096-byte sectors.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vl::xls::fixture {

struct TCfbEntry {
  // At most 31 characters of the name reach the directory.
  std::u16string Name;
  std::string Bytes;
  int Parent = 0;        // 0 the root, else 1 + the index of a storage in the list
  bool Storage = false;
};

struct TCfbLayout {
  std::string File;
  // Stays at -2, the end-of-chain mark, for storages and empty streams.
  std::vector<int32_t> StartOf;  // per entry: first sector, or mini sector for small streams
  int32_t FatStart = 0;          // first FAT sector
  int32_t DirStart = 0;
};

class TCfbBuilder {
 public:
  // A shift of 9 gives 512-byte sectors and a version 3 header; other values get version 4, meant
  // for 12 and its 4096 bytes.
  explicit TCfbBuilder(int shift = 9) : shift_(shift), size_(1 << shift) {}

  TCfbLayout Build(const std::vector<TCfbEntry>& entries) const {
    const int per_dir = size_ / 128;
    const int n = static_cast<int>(entries.size()) + 1;
    // Rounded up, with the root counted in n: four entries and the root need (5 + 3) / 4 = 2
    // sectors of 512 bytes.
    const int dir_sectors = (n + per_dir - 1) / per_dir;
    std::string mini_stream;
    std::vector<int32_t> mini_fat;
    std::vector<int32_t> start(entries.size(), -2);
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      // The limit must agree with the cutoff of 4096 in the header, by which a reader decides
      // whether a start is a sector or a mini sector. A stream of exactly 4096 bytes is a large
      // one.
      if (e.Storage || e.Bytes.size() >= 4096 || e.Bytes.empty()) continue;
      int count = static_cast<int>((e.Bytes.size() + 63) / 64);
      start[i] = static_cast<int32_t>(mini_fat.size());
      // Each mini sector points to the next and the last holds -2. A stream of 3000 bytes takes 47
      // of them.
      for (int k = 0; k < count; ++k) mini_fat.push_back(k + 1 < count ? start[i] + k + 1 : -2);
      std::string padded = e.Bytes;
      padded.resize(count * 64, '\0');
      mini_stream += padded;
    }
    std::vector<int32_t> fat;
    auto chain = [&fat](int count) {
      int32_t first = static_cast<int32_t>(fat.size());
      for (int k = 0; k < count; ++k) fat.push_back(k + 1 < count ? first + k + 1 : -2);
      return first;
    };
    std::string body;
    // Adds the padded bytes and their chain together. Doing one without the other would shift all
    // later sectors against the FAT.
    auto place = [&](std::string bytes) {
      int count = static_cast<int>((bytes.size() + size_ - 1) / size_);
      bytes.resize(static_cast<size_t>(count) * size_, '\0');
      body += bytes;
      return count == 0 ? -2 : chain(count);
    };
    TCfbLayout layout;
    layout.DirStart = static_cast<int32_t>(fat.size());
    chain(dir_sectors);
    body.resize(static_cast<size_t>(dir_sectors) * size_, '\0');
    std::string mini_fat_bytes;
    for (int32_t v : mini_fat) Put32(mini_fat_bytes, v);
    while (mini_fat_bytes.size() % size_ != 0) mini_fat_bytes.push_back('\xFF');
    int32_t mini_fat_start = mini_fat.empty() ? -2 : place(mini_fat_bytes);
    int32_t mini_fat_count = static_cast<int32_t>(mini_fat_bytes.size() / size_);
    int32_t mini_stream_start = mini_stream.empty() ? -2 : place(mini_stream);
    for (size_t i = 0; i < entries.size(); ++i)
      if (!entries[i].Storage && entries[i].Bytes.size() >= 4096) start[i] = place(entries[i].Bytes);
    // The FAT must also cover its own sectors.
    const int per_fat = size_ / 4;
    // Each FAT sector added needs an entry as well. With 512-byte sectors and 128 used entries,
    // one FAT sector is too small, as 128 + 1 > 128, and two hold the 130.
    int fat_sectors = 1;
    while (static_cast<int>(fat.size()) + fat_sectors > fat_sectors * per_fat) ++fat_sectors;
    layout.FatStart = static_cast<int32_t>(fat.size());
    // -3 marks a sector of the FAT itself. These have no chain and are found through the list in
    // the header.
    for (int k = 0; k < fat_sectors; ++k) fat.push_back(-3);
    std::string fat_bytes;
    for (int32_t v : fat) Put32(fat_bytes, v);
    fat_bytes.resize(static_cast<size_t>(fat_sectors) * size_, '\xFF');
    body += fat_bytes;

    // Directory: SID 0 the root, SID i + 1 entry i; each parent's children chained by right links in order.
    std::vector<std::string> dir(static_cast<size_t>(dir_sectors * per_dir), Unused());
    std::vector<std::vector<int>> children(n);
    for (size_t i = 0; i < entries.size(); ++i) children[entries[i].Parent].push_back(static_cast<int>(i) + 1);
    auto name_of = [&](int sid) { return sid == 0 ? std::u16string(u"Root Entry") : entries[sid - 1].Name; };
    // Readers may search the children as a sorted tree, so they need the format's order. Without
    // left links the tree is a plain list, starting at the smallest name.
    for (auto& list : children)
      std::sort(list.begin(), list.end(), [&](int a, int b) { return Less(name_of(a), name_of(b)); });
    std::vector<int32_t> right(n, -1), child(n, -1);
    for (int p = 0; p < n; ++p) {
      if (children[p].empty()) continue;
      child[p] = children[p][0];
      for (size_t k = 0; k + 1 < children[p].size(); ++k) right[children[p][k]] = children[p][k + 1];
    }
    // The root entry's start and size describe the mini stream, which holds the small streams.
    dir[0] = Entry(u"Root Entry", 5, -1, -1, child[0], mini_stream_start, static_cast<uint32_t>(mini_stream.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      int sid = static_cast<int>(i) + 1;
      const auto& e = entries[i];
      dir[sid] = Entry(e.Name, e.Storage ? 1 : 2, -1, right[sid], child[sid], e.Storage ? 0 : start[i],
                       e.Storage ? 0 : static_cast<uint32_t>(e.Bytes.size()));
    }
    std::string dir_bytes;
    for (const auto& d : dir) dir_bytes += d;
    body.replace(0, dir_bytes.size(), dir_bytes);

    std::string header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    Put16(header, 0x3E);
    Put16(header, shift_ == 9 ? 3 : 4);
    Put16(header, 0xFFFE);
    Put16(header, shift_);
    Put16(header, 6);
    header.append(6, '\0');
    Put32(header, shift_ == 9 ? 0 : dir_sectors);
    Put32(header, fat_sectors);
    Put32(header, layout.DirStart);
    Put32(header, 0);
    Put32(header, 4096);
    Put32(header, mini_fat_start);
    Put32(header, mini_fat.empty() ? 0 : mini_fat_count);
    Put32(header, -2);
    Put32(header, 0);
    // The header has room for 109 FAT sectors and no further list is written, so with 512-byte
    // sectors a file may have up to 109 * 128 = 13952 sectors.
    for (int k = 0; k < 109; ++k) Put32(header, k < fat_sectors ? layout.FatStart + k : -1);
    // The header fills a whole sector, which is why sector 0 starts one sector into the file.
    header.resize(static_cast<size_t>(size_), '\0');
    layout.File = header + body;
    layout.StartOf = start;
    return layout;
  }

  // Offset of sector k in a file built with this shift.
  size_t SectorOffset(int32_t k) const { return static_cast<size_t>(k + 1) * size_; }

  static void Put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  static void Put32(std::string& s, int64_t v) {
    for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  }
  static void Set32(std::string& s, size_t at, int64_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  }

 private:
  static bool Less(const std::u16string& a, const std::u16string& b) {
    // Length comes before content: Macros sorts ahead of Workbook because it is shorter. Names of
    // equal length compare without regard to ASCII case.
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i) {
      char16_t x = a[i] >= u'a' && a[i] <= u'z' ? a[i] - 32 : a[i];
      char16_t y = b[i] >= u'a' && b[i] <= u'z' ? b[i] - 32 : b[i];
      if (x != y) return x < y;
    }
    return false;
  }
  static std::string Unused() {
    std::string e(128, '\0');
    for (size_t at : {68, 72, 76}) Set32(e, at, -1);
    return e;
  }
  static std::string Entry(const std::u16string& name, int type, int32_t left, int32_t right, int32_t child,
                           int32_t start, uint32_t size) {
    std::string e(128, '\0');
    for (size_t i = 0; i < name.size() && i < 31; ++i) {
      e[2 * i] = static_cast<char>(name[i] & 0xFF);
      e[2 * i + 1] = static_cast<char>(name[i] >> 8);
    }
    // Name length in bytes with the closing zero: Root Entry gives 2 * 11 = 22.
    e[64] = static_cast<char>(2 * (std::min<size_t>(name.size(), 31) + 1));
    e[66] = static_cast<char>(type);
    e[67] = 1;
    Set32(e, 68, left);
    Set32(e, 72, right);
    Set32(e, 76, child);
    Set32(e, 116, start);
    Set32(e, 120, size);
    return e;
  }

  int shift_;
  int size_;
};

}  // namespace vl::xls::fixture
