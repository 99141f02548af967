#pragma once
// Builds small PDF files in memory, intact or damaged in chosen ways.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vl::test {

class PdfBuilder {
 public:
  // Bytes before the header shift every position; with absoluteOffsets positions count from byte 0.
  explicit PdfBuilder(std::string header = "%PDF-1.4\n", std::string garbage = "", bool absoluteOffsets = false)
      : data_(garbage + header), base_(absoluteOffsets ? 0 : static_cast<int64_t>(garbage.size())) {}

  PdfBuilder& Raw(const std::string& bytes) {
    data_ += bytes;
    return *this;
  }
  // "n 0 obj" body "endobj"; remembers the position for the cross-reference.
  PdfBuilder& Obj(int number, const std::string& body, int generation = 0) {
    offsets_[number] = {Position(), generation};
    data_ += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
    return *this;
  }
  // A stream object with raw (unfiltered) data; extra goes into the dictionary.
  PdfBuilder& StreamObj(int number, const std::string& extra, const std::string& bytes) {
    return Obj(number, "<<" + extra + "/Length " + std::to_string(bytes.size()) + ">>\nstream\n" + bytes +
                           "\nendstream");
  }
  int64_t Position() const { return static_cast<int64_t>(data_.size()) - base_; }

  // A classic table over the objects written so far (or the given numbers); returns its position.
  int64_t XRefTable(const std::string& lineEnd = "\r\n", int firstNumber = 0) {
    const int64_t at = Position();
    const int size = Size();
    data_ += "xref\n" + std::to_string(firstNumber) + " " + std::to_string(size) + "\n";
    for (int n = 0; n < size; ++n) data_ += Line(n, lineEnd);
    return at;
  }
  // A table listing only the given objects, each in its own subsection.
  int64_t XRefTableOf(const std::vector<int>& numbers) {
    const int64_t at = Position();
    data_ += "xref\n";
    for (int n : numbers) data_ += std::to_string(n) + " 1\n" + Line(n, "\r\n");
    return at;
  }
  PdfBuilder& Trailer(const std::string& dict) {
    data_ += "trailer\n" + dict + "\n";
    return *this;
  }
  PdfBuilder& StartXRef(int64_t position) {
    data_ += "startxref\n" + std::to_string(position) + "\n%%EOF\n";
    return *this;
  }
  // A cross-reference stream (/W [1 4 2], no filter) as object `number`, listing every object
  // written so far plus itself; returns its position.
  int64_t XRefStream(int number, const std::string& extra,
                     const std::map<int, std::pair<int, int>>& compressed = {}) {
    const int64_t at = Position();
    offsets_[number] = {at, 0};
    int size = Size();
    for (const auto& [n, where] : compressed) size = std::max(size, n + 1);
    std::string rows;
    for (int n = 0; n < size; ++n) {
      if (auto c = compressed.find(n); c != compressed.end()) {
        rows += Row(2, c->second.first, c->second.second);
      } else if (auto o = offsets_.find(n); o != offsets_.end() && n != 0) {
        rows += Row(1, static_cast<uint32_t>(o->second.first), o->second.second);
      } else {
        rows += Row(0, 0, n == 0 ? 65535 : 0);
      }
    }
    data_ += std::to_string(number) + " 0 obj\n<</Type/XRef/Size " + std::to_string(size) + "/W[1 4 2]" + extra +
             "/Length " + std::to_string(rows.size()) + ">>\nstream\n" + rows + "\nendstream\nendobj\n";
    return at;
  }
  // An object stream holding the given objects (number, body), without filter.
  PdfBuilder& ObjStm(int number, const std::vector<std::pair<int, std::string>>& objects) {
    std::string header, bodies;
    for (const auto& [n, body] : objects) {
      header += std::to_string(n) + " " + std::to_string(bodies.size()) + " ";
      bodies += body + "\n";
    }
    return StreamObj(number, "/Type/ObjStm/N " + std::to_string(objects.size()) + "/First " +
                                 std::to_string(header.size()),
                     header + bodies);
  }

  // Lists an object at another position than where it stands.
  PdfBuilder& ShiftOffset(int number, int64_t delta) {
    offsets_.at(number).first += delta;
    return *this;
  }

  const std::string& Data() const { return data_; }
  int64_t OffsetOf(int number) const { return offsets_.at(number).first; }

 private:
  int Size() const { return offsets_.empty() ? 1 : offsets_.rbegin()->first + 1; }
  std::string Line(int n, const std::string& lineEnd) const {
    char line[32];
    auto o = offsets_.find(n);
    if (o == offsets_.end() || n == 0) {
      std::snprintf(line, sizeof line, "%010d %05d f", 0, n == 0 ? 65535 : 1);
    } else {
      std::snprintf(line, sizeof line, "%010lld %05d n", static_cast<long long>(o->second.first), o->second.second);
    }
    return line + lineEnd;
  }
  static std::string Row(int type, uint32_t field2, int field3) {
    std::string row(1, static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8) row += static_cast<char>((field2 >> shift) & 0xFF);
    row += static_cast<char>((field3 >> 8) & 0xFF);
    row += static_cast<char>(field3 & 0xFF);
    return row;
  }

  std::string data_;
  int64_t base_;
  std::map<int, std::pair<int64_t, int>> offsets_;
};

// The objects of a minimal one-page document: 1 catalog, 2 pages, 3 page, 4 info.
inline PdfBuilder& AddMinimalDocument(PdfBuilder& b) {
  return b.Obj(1, "<</Type/Catalog/Pages 2 0 R>>")
      .Obj(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>")
      .Obj(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>")
      .Obj(4, "<</Title(Fixture)>>");
}

inline const char* MinimalTrailer() { return "<</Size 5/Root 1 0 R/Info 4 0 R>>"; }

// A file of the objects, numbered from 1 in their order, with a classic table and a trailer whose
// root is object 1.
inline std::string PdfOfObjects(const std::vector<std::string>& objects) {
  PdfBuilder b;
  for (size_t i = 0; i < objects.size(); ++i) b.Obj(static_cast<int>(i + 1), objects[i]);
  const int64_t xref = b.XRefTable();
  b.Trailer("<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>").StartXRef(xref);
  return b.Data();
}

}  // namespace vl::test
