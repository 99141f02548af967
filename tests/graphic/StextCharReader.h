#pragma once
// Characters of real pages from an independent extractor (mutool's structured text), turned into
// AddText calls as the device makes them, and pdftotext's words and lines of the same pages.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../TestSupport.h"
#include "GraphicTestSupport.h"

namespace vl::test {

// The output of a tool run on input (standing for the argument "{input}"), or empty when it fails.
inline std::string CachedToolOutput(std::vector<std::string> args, const std::filesystem::path& input) {
  for (std::string& arg : args)
    if (arg == "{input}") arg = input.string();
  const TProgramResult run = RunReferenceTool(std::move(args), input);
  return run.ExitCode == 0 ? run.Output : std::string();
}

struct TStextChar {
  UnicodeString Text;
  TBounds Bounds;
  TPdfPoint BaseLine;
  double FontSize = 0;
  TColor Color = 0;
  std::string FontName;
};

struct TStextPage {
  bool Unrotated = true;  // every line runs left to right
  std::vector<TStextChar> Chars;
};

inline TColor ParseHexColor(const char* text) {
  const unsigned long rgb = std::strtoul(text[0] == '#' ? text + 1 : text, nullptr, 16);
  return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// The characters of every page, spaces left out (the device adds none either).
inline std::vector<TStextPage> ReadStextPages(const std::string& xml) {
  std::vector<TStextPage> pages;
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return pages;
  for (pugi::xml_node page : doc.child("document").children("page")) {
    TStextPage& out = pages.emplace_back();
    for (pugi::xpath_node line : page.select_nodes(".//line")) {
      if (std::string(line.node().attribute("dir").value()) != "1 0") out.Unrotated = false;
      for (pugi::xml_node font : line.node().children("font")) {
        for (pugi::xml_node ch : font.children("char")) {
          TStextChar c;
          c.Text = UTF8ToString(ch.attribute("c").value());
          if (c.Text.empty() || c.Text == u" ") continue;
          double q[8] = {};
          std::istringstream quad(ch.attribute("quad").value());
          quad.imbue(std::locale::classic());
          for (double& v : q) quad >> v;
          const double left = std::min({q[0], q[2], q[4], q[6]}), right = std::max({q[0], q[2], q[4], q[6]});
          const double top = std::min({q[1], q[3], q[5], q[7]}), bottom = std::max({q[1], q[3], q[5], q[7]});
          c.Bounds = TBounds(left, top, right - left, bottom - top);
          c.BaseLine = {ch.attribute("x").as_double(), ch.attribute("y").as_double()};
          c.FontSize = font.attribute("size").as_double();
          c.Color = ParseHexColor(ch.attribute("color").value());
          c.FontName = font.attribute("name").value();
          out.Chars.push_back(std::move(c));
        }
      }
    }
  }
  return pages;
}

// Fills a text list with a page's characters, one font double per font name.
class TStextListFiller {
 public:
  void Fill(const TStextPage& page, TPdfTextList& list) {
    TTextState state;
    const TPdfTransformParams identity;
    int32_t z = 0;
    for (const TStextChar& c : page.Chars) {
      state.FFont = FontFor(c);
      state.FFontColor.RGB = c.Color;
      list.AddText(c.Text, state, c.Bounds, c.BaseLine, c.FontSize, c.Bounds.Width, z++, nullptr, nullptr, identity);
    }
  }

 private:
  std::shared_ptr<IFontItem> FontFor(const TStextChar& c) {
    auto& font = Fonts[c.FontName];
    if (!font) {
      font = std::make_shared<TTestFontItem>(UTF8ToString(c.FontName));
      const double size = c.FontSize > 0 ? c.FontSize : 1;
      font->Ascender = (c.BaseLine.Y - c.Bounds.Top) / size * 1000;
      font->Descender = -(c.Bounds.Top + c.Bounds.Height - c.BaseLine.Y) / size * 1000;
    }
    return font;
  }
  std::map<std::string, std::shared_ptr<TTestFontItem>> Fonts;
};

inline std::vector<std::string> StextArgs() {
  return {"mutool", "draw", "-F", "stext", "-O", "preserve-whitespace,inhibit-spaces,preserve-ligatures", "-o", "-", "{input}"};
}

struct TToolWord {
  UnicodeString Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  int32_t Line = -1;  // the line's number on its page (layout output only)
};

// pdftotext's words per page; with lines numbered when the output is -bbox-layout.
inline std::vector<std::vector<TToolWord>> ReadPdftotextWords(const std::string& xhtml) {
  std::vector<std::vector<TToolWord>> pages;
  pugi::xml_document doc;
  if (!doc.load_buffer(xhtml.data(), xhtml.size())) return pages;
  const auto wordOf = [](pugi::xml_node w, int32_t line) {
    return TToolWord{UTF8ToString(w.child_value()), w.attribute("xMin").as_double(), w.attribute("yMin").as_double(),
                     w.attribute("xMax").as_double(), w.attribute("yMax").as_double(), line};
  };
  for (pugi::xpath_node page : doc.select_nodes("//page")) {
    std::vector<TToolWord>& words = pages.emplace_back();
    const pugi::xpath_node_set lines = page.node().select_nodes(".//line");
    if (lines.empty()) {
      for (pugi::xpath_node w : page.node().select_nodes(".//word")) words.push_back(wordOf(w.node(), -1));
      continue;
    }
    int32_t number = 0;
    for (pugi::xpath_node line : lines) {
      for (pugi::xml_node w : line.node().children("word")) words.push_back(wordOf(w, number));
      ++number;
    }
  }
  return pages;
}

}  // namespace vl::test
