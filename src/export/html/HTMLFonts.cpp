/*
 * Collects the fonts that pages use and writes them as CSS classes and as font files with their
 * @font-face rules. GetFont hands out one item per look, whose index names its class; AsHTML then
 * writes the classes, and AsEmbeddedFonts writes the files and returns the rules that load them.
 * Both run over what GetFont has gathered so far, so the fonts have to be asked for first. The
 * sink can carry maps that remember the files of earlier calls.
 */
#include "HTMLFonts.h"

#include <array>
#include <charconv>
#include <cmath>

#include "HTMLFiles.h"
#include "HTMLTextUtils.h"
#include "fonts/Font.WOFF.h"
#include "fonts/Font.WebFont.h"
#include "platform/KV_Classes.h"

namespace vl {

namespace {

bool SameTextIgnoringCase(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

// The weight and the slant belong to the key, so a bold face gets its own class: Arial at 12 in
// pure red, weight 700 and italic, gives Arial12.00255/700i. Fallbacks and the generic family are
// not part of it.
std::string FontKey(const UnicodeString& AName, float ASize, TColor AColor, const THtmlFace& AFace) {
  char size[64];
  const auto end = std::to_chars(size, size + sizeof size, static_cast<double>(ASize), std::chars_format::fixed, 2).ptr;
  return StringToUTF8(AName) + std::string(size, end) + std::to_string(AColor & 0xFFFFFF) + "/" +
         std::to_string(AFace.Weight) + (AFace.Italic ? "i" : "");
}

// Descriptors of an extracted program's face, so that a browser takes it for bold or italic text
// instead of thickening or slanting it once more.
std::string FaceDescriptors(const THtmlFace& AFace) {
  return " font-weight:" + std::to_string(AFace.Weight) + "; font-style:" + (AFace.Italic ? "italic" : "normal") + ";";
}

UnicodeString Trimmed(const UnicodeString& AText) {
  const size_t first = AText.find_first_not_of(u' ');
  if (first == UnicodeString::npos) return {};
  return AText.substr(first, AText.find_last_not_of(u' ') - first + 1);
}

UnicodeString LowerExtension(const UnicodeString& AFile) {
  const size_t dot = AFile.find_last_of(u'.');
  UnicodeString extension = dot == UnicodeString::npos ? UnicodeString() : AFile.substr(dot);
  for (char16_t& c : extension)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return extension;
}

}  // namespace

bool IsStandardWebFont(std::u16string_view AName) {
  static const std::array<std::u16string_view, 16> names = {
      u"Arial",   u"Helvetica", u"Times",   u"Times New Roman", u"Courier",       u"Courier New",
      u"Palatino", u"Garamond", u"Bookman", u"Avant Garde",     u"Verdana",       u"Georgia",
      u"Comic Sans MS", u"Trebuchet MS", u"Arial Black", u"Impact"};
  for (std::u16string_view name : names)
    if (SameTextIgnoringCase(name, AName)) return true;
  return false;
}

// Drops what could end the quoted name or the style around it: My"Font; becomes MyFont. GetFont
// passes each name through here before it reaches the CSS.
UnicodeString CleanFontFamily(std::u16string_view AName) {
  UnicodeString name;
  for (char16_t c : AName)
    if (c >= 0x20 && c != 0x7F && std::u16string_view(u"\"\\<>{};").find(c) == std::u16string_view::npos)
      name += c;
  return name;
}

// Keeps the part after the last slash or backslash, so Fonts/My Font becomes My_Font. An empty
// result tells the callers to write no file.
UnicodeString FontFileBaseName(std::u16string_view AName) {
  const size_t slash = AName.find_last_of(u"/\\");
  UnicodeString name(slash == std::u16string_view::npos ? AName : AName.substr(slash + 1));
  if (name == u"." || name == u"..") return {};
  return CleanFileBase(name);
}

THtmlFontItem& THtmlFontList::GetFont(const UnicodeString& AName, const UnicodeString& AAlternative, TColor AColor,
                                      float ASize, bool AEmbed, const UnicodeString& AFontFile,
                                      const THtmlFace& AFace) {
  const UnicodeString name = CleanFontFamily(AName);
  const std::string key = FontKey(name, ASize, AColor, AFace);
  for (size_t i = 0; i < FKeys.size(); ++i)
    if (FKeys[i] == key) {
      // An item first asked for without a file takes the first one that a later call brings.
      if (FItems[i]->FontFile.empty()) FItems[i]->FontFile = AFontFile;
      return *FItems[i];
    }
  auto item = std::make_unique<THtmlFontItem>();
  // Taken before the item is added, so the index is its position: 0 for the first, which gives the
  // class ft0.
  item->Index = Count();
  item->Name = name;
  item->AlternativeName = CleanFontFamily(AAlternative);
  item->Embed = AEmbed;
  item->Size = ASize;
  item->Color = AColor;
  item->FontFile = AFontFile;
  item->Face = AFace;
  for (UnicodeString& fallback : item->Face.Fallbacks) fallback = CleanFontFamily(fallback);
  FKeys.push_back(key);
  FItems.push_back(std::move(item));
  return *FItems.back();
}

std::string THtmlFontList::AsHTML() const {
  std::string rules;
  for (const auto& item : FItems) {
    std::vector<UnicodeString> names = {item->Name, item->AlternativeName};
    names.insert(names.end(), item->Face.Fallbacks.begin(), item->Face.Fallbacks.end());
    std::string family;
    for (size_t i = 0; i < names.size(); ++i) {
      // Starts true for an empty name, which is thereby left out like a repeated one: Arial, arial
      // and Helvetica give two names.
      bool named = names[i].empty();
      for (size_t k = 0; k < i && !named; ++k) named = SameTextIgnoringCase(names[k], names[i]);
      if (!named) family += (family.empty() ? "\"" : ",\"") + StringToUTF8(names[i]) + "\"";
    }
    const THtmlFace& described = item->Face;
    // The generic family stays unquoted, since CSS takes a quoted word for the name of a font.
    if (!described.Generic.empty()) family += "," + described.Generic;
    std::string face;
    if (!described.Generic.empty())
      face = ";font-weight:" + std::to_string(described.Weight) + ";font-style:" + (described.Italic ? "italic" : "normal");
    rules += ".ft" + std::to_string(item->Index) + "{font-family:" + family + ";font-size:" + DoubleToHTML(item->Size) +
             face + ";color:" + ColorToHtml(item->Color) + "}\r\n";
  }
  return rules;
}

bool CopiesFontProgram(const UnicodeString& AName, const UnicodeString& AFontFile) {
  const UnicodeString name = CleanFontFamily(AName);
  // The same name tests as in AsEmbeddedFonts, so both agree on which fonts get a file.
  if (IsStandardWebFont(name) || Trimmed(name).empty() || FontFileBaseName(name).empty()) return false;
  const UnicodeString extension = LowerExtension(AFontFile);
  return extension == u".ttf" || extension == u".otf";
}

namespace {

bool WriteWoffOnce(const UnicodeString& AFontName, const UnicodeString& AFile, const THtmlFontSink& ASink) {
  // With the map given, a remembered failure counts too: a font that could not be converted is not
  // tried again, and a written file is reported just once.
  if (ASink.WrittenWoffs)
    if (const auto known = ASink.WrittenWoffs->find(AFile); known != ASink.WrittenWoffs->end()) return known->second;
  const bool written = TWOFFConverter().EncodeTTF(AFontName, AFile);
  if (written) ASink.AddFile(AFile);
  if (ASink.WrittenWoffs) (*ASink.WrittenWoffs)[AFile] = written;
  return written;
}

// The extracted program as a web font with the characters the pages show; false when it cannot be made
// into one, which a browser would refuse.
bool WriteWebFont(const UnicodeString& AProgram, const UnicodeString& ACopy, const THtmlFontSink& ASink) {
  static const std::map<uint32_t, uint32_t> kNoCharacters;
  const std::map<uint32_t, uint32_t>* unicodes = &kNoCharacters;
  if (ASink.Unicodes)
    if (const auto found = ASink.Unicodes->find(AProgram); found != ASink.Unicodes->end()) unicodes = &found->second;
  const auto covered = static_cast<int64_t>(unicodes->size());
  if (ASink.WrittenWebFonts)
    if (const auto known = ASink.WrittenWebFonts->find(ACopy); known != ASink.WrittenWebFonts->end())
      if (known->second < 0 || known->second >= covered) return known->second >= 0;
  bool written = false;
  try {
    const std::string font = MakeWebFont(ReadFileBytes(AProgram), *unicodes);
    if (!font.empty()) WriteFileReplacing(ACopy, font);
    written = !font.empty();
  } catch (const EFileWriteError&) {
    // A failed write must reach the caller, whereas a program that cannot be read only means no
    // web font.
    throw;
  } catch (const std::exception&) {
    written = false;  // the program cannot be read
  }
  if (ASink.WrittenWebFonts) {
    // A remembered failure has returned above, so an entry here means a copy reported before; made
    // again under the same name, it must not be reported twice.
    const bool before = ASink.WrittenWebFonts->count(ACopy) > 0;
    (*ASink.WrittenWebFonts)[ACopy] = written ? covered : -1;
    if (written && !before) ASink.AddFile(ACopy);
  } else if (written) {
    ASink.AddFile(ACopy);
  }
  return written;
}

}  // namespace

std::string THtmlFontList::AsEmbeddedFonts(const THtmlFontSink& ASink) const {
  std::vector<const THtmlFontItem*> fonts;
  for (const auto& item : FItems) {
    if (IsStandardWebFont(item->Name)) continue;
    // The first item of a name supplies the program and the face for all its sizes and colours.
    bool known = false;
    for (const THtmlFontItem* font : fonts)
      if (font->Name == item->Name) known = true;
    if (!known) fonts.push_back(item.get());
  }
  // Leaves before the call for the folder, which a document with standard fonts only does not
  // need.
  if (fonts.empty()) return {};
  ForceOutputFolder(ASink.FontsFolder);
  std::string rules;
  for (const THtmlFontItem* font : fonts) {
    if (Trimmed(font->Name).empty()) continue;
    const UnicodeString base = FontFileBaseName(font->Name);
    if (base.empty()) continue;
    const std::string family = StringToUTF8(font->Name), file = StringToUTF8(base);
    if (!ASink.EBook) {
      const UnicodeString woff = ASink.FontsFolder + u"/" + base + u".woff";
      if (WriteWoffOnce(font->Name, woff, ASink))
        rules += "@font-face { font-family:\"" + family + "\"; src:url(\"./Fonts/" + file +
                 ".woff\") format(\"woff\"); } /* Works only in WOFF-enabled browsers */\r\n";
    }
    if (!CopiesFontProgram(font->Name, font->FontFile)) continue;
    const UnicodeString extension = LowerExtension(font->FontFile);
    // The underscore stands in the rule's address too, so both have to change together: My Font
    // gives My_Font_.ttf beside My_Font.woff.
    const UnicodeString copy = ASink.FontsFolder + u"/" + base + u"_" + extension;
    if (!WriteWebFont(font->FontFile, copy, ASink)) continue;
    const bool trueType = extension == u".ttf";
    rules += "@font-face { font-family:\"" + family + "\"; src:url(\"./Fonts/" + file + "_" +
             StringToUTF8(extension) + "\") format(\"" + (trueType ? "truetype" : "opentype") + "\");" +
             FaceDescriptors(font->Face) + " }\r\n";
  }
  return rules;
}

}  // namespace vl
