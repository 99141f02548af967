/*
 * Collects colour spaces, the PDF objects they refer to and cells, writes them as a hand-built
 * PDF, and scores our colour for each cell against the pixel another program painted. Each space
 * is held twice, as text for the file and parsed for the renderer, and both must mean the same. A
 * caller adds the referred objects first, because their numbers go into the space's text, then the
 * space, then cells by the space's index, and calls Compare last. Copy brings objects of another
 * document in as text.
 */
#pragma once
// One-page PDF files of flat 10 x 10 pt colour cells, rendered by pdftoppm and compared with the
// colour renderer's result for the same colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "TestSupport.h"
#include "pdf/colour/PsColorRender.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"

namespace vl::test {

struct TColourCell {
  int Space = 0;                // index of the space in the page's resources
  std::vector<uint8_t> Bytes;   // the colour's bytes; the operands are these / 255 (Indexed: the index)
  bool Exact = false;           // a device-space cell that must agree
};

class TCellDocument {
 public:
  // The space's PDF text; objects it refers to are added with AddObject.
  int AddSpace(const std::string& text, std::unique_ptr<TPsCustomColorSpace> parsed, bool indexed = false) {
    // The index doubles as the resource name: space 3 is written as /CS3.
    spaces_.push_back({text, std::move(parsed), indexed});
    return static_cast<int>(spaces_.size()) - 1;
  }
  int AddObject(const std::string& text) {
    objects_.push_back(text);
    // The first object gets 1 + 5 - 1 = 5, right after the four that Pdf() writes ahead of these.
    return static_cast<int>(objects_.size()) + kFirstFreeObject - 1;
  }
  // The data goes in as it is, so dict_entries must carry neither a filter nor a /Length of its
  // own.
  int AddStream(const std::string& dict_entries, const std::string& data) {
    return AddObject("<< " + dict_entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                     "\nendstream");
  }
  TPsCustomColorSpace* Space(int index) const { return spaces_[static_cast<size_t>(index)].Parsed.get(); }
  void AddCell(int space, std::vector<uint8_t> bytes, bool exact = false) {
    cells_.push_back({space, std::move(bytes), exact});
  }

  // The streams copied so far are known by their address, which a later file's objects may take.
  void ForgetCopiedStreams() { copied_streams_.clear(); }

  // The PDF text in its own copy: a resolved copy of a corpus object, streams as new objects.
  std::string Copy(TPdfBaseObject* object, int depth = 0) {
    object = Resolved(object);
    // Beyond 20 levels the copy writes null, which also ends a loop of arrays and dictionaries
    // that refer to each other.
    if (!object || depth > 20) return "null";
    switch (object->GetObjectType()) {
      case TPdfObjectType::otArray: {
        auto* array = static_cast<TPdfArray*>(object);
        std::string text = "[";
        for (int32_t i = 0; i < array->GetCount(); ++i) text += Copy(array->GetList(i), depth + 1) + " ";
        return text + "]";
      }
      case TPdfObjectType::otDictionary:
        return "<< " + Entries(static_cast<TPdfDictionary*>(object), depth) + ">>";
      case TPdfObjectType::otStream: {
        auto* stream = static_cast<TPdfStream*>(object);
        const auto found = copied_streams_.find(stream);
        if (found != copied_streams_.end()) return std::to_string(found->second) + " 0 R";
        // Decoded data is stored, which is why Entries leaves out the filter keys and the old
        // length.
        const std::string data = stream->GetDecodedStream()->Data();
        const int number = AddStream(Entries(stream->GetDictionary(), depth), data);
        copied_streams_[stream] = number;
        return std::to_string(number) + " 0 R";
      }
      // Hex digits need no escaping, whatever the bytes: a parenthesis, 0x28, becomes 28.
      case TPdfObjectType::otString: {
        static const char* const kHex = "0123456789ABCDEF";
        std::string text = "<";
        for (unsigned char c : static_cast<TPdfString*>(object)->GetTextAsByteString())
          text += std::string{kHex[c >> 4], kHex[c & 15]};
        return text + ">";
      }
      default:
        return StringToUTF8(object->GetAsString());
    }
  }

  // Writes the page, runs pdftoppm and compares each cell's centre pixel. Prints the tally and answers
  // the cells left out, where mutool paints our colour and pdftoppm another.
  int Compare(const std::filesystem::path& folder, double required_share) {
    const std::filesystem::path pdf = folder / "cells.pdf";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // pdftoppm opens it.
    std::ofstream(pdf, std::ios::binary) << Pdf();
    // 72 dpi makes one pixel per point, so a cell is 10 x 10 pixels and the 60 columns are 600
    // wide.
    const TProgramResult run =
        RunProgram({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", pdf.string(), (folder / "out").string()});
    EXPECT_EQ(run.ExitCode, 0) << "pdftoppm failed";
    int width = 0, height = 0;
    const std::string pixels = ReadPpm(folder / "out-1.ppm", width, height);
    EXPECT_EQ(width, kColumns * kCell);
    // Leaves before any pixel is indexed; the line above has already recorded the failure.
    if (width != kColumns * kCell) return 0;
    // mutool's picture of the page, asked where pdftoppm's cell differs from ours.
    RunProgram({"mutool", "draw", "-q", "-r", "72", "-c", "rgb", "-o", (folder / "mutool.ppm").string(), pdf.string(), "1"});
    int mutool_width = 0, mutool_height = 0;
    const std::string mutool = ReadPpm(folder / "mutool.ppm", mutool_width, mutool_height);
    // mutool's exit code is not looked at. If its picture is absent or of another size, second is
    // false, no cell is left out and every difference counts.
    const bool second = mutool_width == width && mutool_height == height;
    TColorRenderer renderer;
    EXPECT_TRUE(renderer.Initialize(u"", nullptr));
    int agree = 0, exact_total = 0, exact_agree = 0, black_shortcut = 0, references_differ = 0;
    std::ostringstream differences;
    for (size_t i = 0; i < cells_.size(); ++i) {
      const TColourCell& cell = cells_[i];
      const int x = static_cast<int>(i % kColumns) * kCell + kCell / 2;
      const int y = static_cast<int>(i / kColumns) * kCell + kCell / 2;
      // Cell 61 is column 1 of row 1: x = y = 15 and at = (15 * 600 + 15) * 3 = 27045. The centre
      // lies clear of the edges, where neighbours may blend.
      const size_t at = (static_cast<size_t>(y) * width + x) * 3;
      const auto* pixel = reinterpret_cast<const uint8_t*>(&pixels[at]);
      TPsColor color;
      std::copy(cell.Bytes.begin(), cell.Bytes.end(), color.Values.begin());
      const TColor ours = renderer.RenderColor(Space(cell.Space), color);
      const int channel[3] = {static_cast<int>(ours & 0xFF), static_cast<int>((ours >> 8) & 0xFF),
                              static_cast<int>((ours >> 16) & 0xFF)};
      const auto near = [&channel, ours](const uint8_t* AReference) {
        // clNone matches no reference, whatever colour its low bytes would look like.
        bool same = ours != clNone;
        for (int c = 0; c < 3; ++c) same = same && std::abs(channel[c] - AReference[c]) <= 2;
        return same;
      };
      const bool same = near(pixel);
      agree += same;
      // Full black ink alone is black by the device rule, where pdftoppm interpolates (35, 31, 32).
      const bool shortcut = ours == 0 && std::abs(pixel[0] - 35) <= 2 && std::abs(pixel[1] - 31) <= 2 &&
                            std::abs(pixel[2] - 32) <= 2;
      // pdftoppm misreads some spaces (a DeviceN of nine colorants it refuses to set): where mutool paints
      // our colour, or a colour far from pdftoppm's (a channel more than 64 apart, beyond what their ways
      // of converting CMYK part), the cell has no reference.
      const auto* other = reinterpret_cast<const uint8_t*>(second ? &mutool[at] : nullptr);
      const bool outright = other && std::max({std::abs(other[0] - pixel[0]), std::abs(other[1] - pixel[1]),
                                               std::abs(other[2] - pixel[2])}) > 64;
      // An exact cell is never left out, so a device-space difference cannot hide behind the
      // second program. Shortcut cells stay in as well and are tallied below. The test of other
      // must come before near reads through it.
      if (!same && !shortcut && !cell.Exact && other && (near(other) || outright)) {
        ++references_differ;
        differences << "  cell " << i << " space " << spaces_[static_cast<size_t>(cell.Space)].Text.substr(0, 60)
                    << ": left out, pdftoppm " << int{pixel[0]} << "," << int{pixel[1]} << "," << int{pixel[2]}
                    << ", mutool " << int{other[0]} << "," << int{other[1]} << "," << int{other[2]} << "\n";
        continue;
      }
      black_shortcut += !same && shortcut;
      exact_total += cell.Exact;
      exact_agree += cell.Exact && same;
      if (!same)
        differences << "  cell " << i << " space " << spaces_[static_cast<size_t>(cell.Space)].Text.substr(0, 60)
                    << " bytes " << BytesText(cell.Bytes) << ": ours " << channel[0] << "," << channel[1] << ","
                    << channel[2] << " pdftoppm " << int{pixel[0]} << "," << int{pixel[1]} << "," << int{pixel[2]}
                    << "\n";
    }
    const size_t compared = cells_.size() - static_cast<size_t>(references_differ);
    std::cout << "colours: " << agree << " of " << compared << " cells agree within ±2 (" << black_shortcut
              << " more differ by the black shortcut only); left out: " << references_differ
              << " cells where pdftoppm and mutool differ, mutool painting ours or far from pdftoppm\n"
              << differences.str();
    EXPECT_EQ(exact_agree, exact_total) << "device-space cells";
    // Shortcut cells count as agreeing; with a share of 0.99, 1000 compared cells need 990. If
    // every cell was left out this is 0 >= 0 and passes, so a caller who expects that has to check
    // the returned count.
    EXPECT_GE(agree + black_shortcut, required_share * static_cast<double>(compared));
    return references_differ;
  }

  size_t CellCount() const { return cells_.size(); }

 private:
  static constexpr int kCell = 10;
  static constexpr int kColumns = 60;
  // Must stay one above the number of objects in Pdf()'s fixed list, or references point to the
  // wrong objects.
  static constexpr int kFirstFreeObject = 5;

  struct TSpace {
    std::string Text;
    std::unique_ptr<TPsCustomColorSpace> Parsed;
    bool Indexed;
  };

  std::string Entries(TPdfDictionary* dict, int depth) {
    std::string text;
    for (const auto& [key, value] : dict->GetDictionary()) {
      if (key == u"Length" || key == u"Filter" || key == u"DecodeParms") continue;
      text += StringToUTF8(TPdfName(key).GetAsString()) + " " + Copy(value.get(), depth + 1) + " ";
    }
    return text;
  }

  static std::string BytesText(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) text += std::to_string(b) + " ";
    return text;
  }

  std::string Content() const {
    std::ostringstream content;
    // Rounds up: 61 cells give (61 + 59) / 60 = 2 rows.
    const int rows = static_cast<int>((cells_.size() + kColumns - 1) / kColumns);
    for (size_t i = 0; i < cells_.size(); ++i) {
      const TColourCell& cell = cells_[i];
      content << "/CS" << cell.Space << " cs ";
      for (uint8_t b : cell.Bytes) {
        // An index is written as it stands, a tint or component as a fraction: 128 becomes
        // 0.501961.
        if (spaces_[static_cast<size_t>(cell.Space)].Indexed)
          content << int{b} << " ";
        else
          content << std::fixed << b / 255.0 << " ";
      }
      // PDF counts y upwards while the picture's rows run downwards, so the row is flipped: of two
      // rows, row 0 is drawn at y = 10, and Compare finds it at the top.
      content << "sc " << (i % kColumns) * kCell << " " << (rows - 1 - static_cast<int>(i / kColumns)) * kCell << " "
              << kCell << " " << kCell << " re f\n";
    }
    return content.str();
  }

  std::string Pdf() {
    const int rows = static_cast<int>((cells_.size() + kColumns - 1) / kColumns);
    std::string resources = "<< /ColorSpace <<";
    for (size_t i = 0; i < spaces_.size(); ++i) resources += " /CS" + std::to_string(i) + " " + spaces_[i].Text;
    resources += " >> >>";
    const std::string content = Content();
    // The place in this list fixes the object number: the pages node is 2, the page 3 and the
    // contents 4, as the references in the texts say.
    std::vector<std::string> fixed = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kColumns * kCell) + " " +
            std::to_string(rows * kCell) + "] /Contents 4 0 R /Resources " + resources + " >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    fixed.insert(fixed.end(), objects_.begin(), objects_.end());
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < fixed.size(); ++i) {
      // The cross-reference table needs the byte where the object begins, so it is taken before
      // the text is appended.
      offsets.push_back(pdf.size());
      pdf += std::to_string(i + 1) + " 0 obj\n" + fixed[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(fixed.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
      // An entry is exactly 20 bytes, 10 + 1 + 5 + 1 + 1 + 1 + 1, and snprintf needs one more for
      // its zero.
      char line[21];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(fixed.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
  }

  static std::string ReadPpm(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Takes the one whitespace byte after the maximum. Skipping more would eat pixels whose value
    // happens to be a blank or a line end.
    in.get();
    // A missing file ends here too, with width and height left as the caller set them.
    if (magic != "P6" || maximum != 255) return {};
    std::string pixels(static_cast<size_t>(width) * height * 3, '\0');
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return pixels;
  }

  std::vector<TSpace> spaces_;
  std::vector<std::string> objects_;
  std::vector<TColourCell> cells_;
  std::unordered_map<TPdfStream*, int> copied_streams_;
};

}  // namespace vl::test
