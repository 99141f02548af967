/*
 * Describes theme fonts in three layers: a text font with its typeface and traits, a theme font
 * that joins three of these with typefaces per script, and a scheme that pairs a major with a
 * minor font. A reference in text is split by TThemeTextFont and looked up in the workbook's
 * scheme. A scheme has both fonts at any time, falling back to the built-in ones. Shape fonts
 * stand apart: they keep a scheme choice and a colour but no typeface.
 */
#pragma once
// The theme's major and minor fonts with their per-script typefaces, the references "+mj-lt" and
// "+mn-lt" that text uses instead of names, and the font reference of a shape style.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "DrawingColor.h"
#include "KV_Strings.h"
#include "WbFormat.h"

namespace vl::xls {

class IDrawingValuesWorkbook;
class TThemeFont;

using TPitchFamily = uint8_t;
using TFontCharSet = uint8_t;

struct TThemeTextFont {
  UnicodeString Typeface;
  UnicodeString Panose;
  TPitchFamily PitchFamily = 0;
  // A value made without Create has character set 0, while IsStandard asks for 1.
  TFontCharSet CharSet = 0;

  static TThemeTextFont Create(const UnicodeString& typeface, const UnicodeString& panose, TPitchFamily pitch_family,
                               TFontCharSet charset) {
    return {typeface, panose, pitch_family, charset};
  }
  // 2 for "+mj-...", 1 for "+mn-...", else 0.
  static TFontScheme Get_Scheme(std::u16string_view typeface);
  // Returns a copy, so later changes to the theme font do not reach it. There is no result for a
  // null font or an unknown ending.
  static std::optional<TThemeTextFont> GetThemeFontFromTypeFace(std::u16string_view typeface, const TThemeFont* font);
  // The name to show: a theme reference resolved through the workbook's theme, any other typeface as it is.
  static UnicodeString TypefaceName(const UnicodeString& typeface, const IDrawingValuesWorkbook* workbook);
  // Exact comparison: case counts, and a theme reference does not equal the name it resolves to.
  static bool EqualTypeFace(std::u16string_view a, std::u16string_view b) { return a == b; }
  bool IsStandard(std::u16string_view name) const;
  int32_t CompareTo(const TThemeTextFont& other) const;
  bool operator==(const TThemeTextFont& other) const { return CompareTo(other) == 0; }
  int32_t GetHashCode() const;
};

// Holds bare pointers and owns nothing, so the texts must outlive the entry; the built-in tables
// use string literals.
struct TFontScriptDef {
  const char16_t* Script;
  const char16_t* Typeface;
};

class TThemeFont {
 public:
  TThemeFont() = default;
  TThemeFont(const TThemeTextFont& latin, const TThemeTextFont& east_asian, const TThemeTextFont& complex_script)
      : Latin(latin), EastAsian(east_asian), ComplexScript(complex_script) {}
  // An empty typeface removes a script that is there.
  void AddFont(const UnicodeString& script, const UnicodeString& typeface);
  // An unknown script gives an empty name, not an error.
  UnicodeString GetFont(const UnicodeString& script) const;
  // A copy in the order of adding, so scripts may be added or removed while walking through it.
  std::vector<UnicodeString> GetFontScripts() const { return order_; }
  std::unique_ptr<TThemeFont> Clone() const;
  bool Equals(const TThemeFont& other) const;
  int32_t GetHashCode() const;

  TThemeTextFont Latin, EastAsian, ComplexScript;

 private:
  std::unordered_map<UnicodeString, UnicodeString> table_;
  // Holds the same scripts as table_, once each, in the order they were added, which the hash
  // table does not keep. AddFont changes the two together.
  std::vector<UnicodeString> order_;
};

class IThemeFontScheme;
using IThemeFontSchemePtr = std::shared_ptr<IThemeFontScheme>;

class IThemeFontScheme {
 public:
  virtual ~IThemeFontScheme() = default;
  virtual IThemeFontSchemePtr Clone() const = 0;
  virtual const UnicodeString& Get_Name() const = 0;
  virtual void Set_Name(const UnicodeString& name) = 0;
  virtual TThemeFont& Get_MajorFont() const = 0;
  virtual void Set_MajorFont(std::unique_ptr<TThemeFont> font) = 0;
  virtual TThemeFont& Get_MinorFont() const = 0;
  virtual void Set_MinorFont(std::unique_ptr<TThemeFont> font) = 0;
  virtual bool Get_IsStandard() const = 0;
};

class TThemeFontScheme : public IThemeFontScheme {
 public:
  TThemeFontScheme(UnicodeString name, const TThemeFont* major, const TThemeFont* minor);
  IThemeFontSchemePtr Clone() const override;
  const UnicodeString& Get_Name() const override { return name_; }
  void Set_Name(const UnicodeString& name) override { name_ = name; }
  // The font can be changed through this reference even on a const scheme. Set_MajorFont destroys
  // the old font, so references taken before it must not be used afterwards.
  TThemeFont& Get_MajorFont() const override { return *major_; }
  void Set_MajorFont(std::unique_ptr<TThemeFont> font) override;
  TThemeFont& Get_MinorFont() const override { return *minor_; }
  void Set_MinorFont(std::unique_ptr<TThemeFont> font) override;
  bool Get_IsStandard() const override;

  static std::unique_ptr<TThemeFont> CreateDefaultMajorFont();
  static std::unique_ptr<TThemeFont> CreateDefaultMinorFont();
  // The 30 built-in scripts of each kind, in table order.
  static const std::vector<TFontScriptDef>& MajorScripts();
  static const std::vector<TFontScriptDef>& MinorScripts();

 private:
  // Never null: the constructor and the setters put the default font in place of null, and the
  // getters dereference without a test.
  std::unique_ptr<TThemeFont> major_, minor_;
  UnicodeString name_;
};

IThemeFontSchemePtr TThemeFontScheme_Create();

class IShapeFont;
using IShapeFontPtr = std::shared_ptr<IShapeFont>;

class IShapeFont {
 public:
  virtual ~IShapeFont() = default;
  virtual IShapeFontPtr Clone() const = 0;
  virtual TFontScheme Get_ThemeScheme() const = 0;
  virtual void Set_ThemeScheme(TFontScheme scheme) = 0;
  virtual const TDrawingColor& Get_ThemeColor() const = 0;
  virtual void Set_ThemeColor(const TDrawingColor& color) = 0;
  virtual bool Equals(const IShapeFont& other) const = 0;
};

class TShapeFont : public IShapeFont {
 public:
  TShapeFont(TFontScheme scheme, const TDrawingColor& color) : scheme_(scheme), color_(color) {}
  IShapeFontPtr Clone() const override { return std::make_shared<TShapeFont>(scheme_, color_); }
  TFontScheme Get_ThemeScheme() const override { return scheme_; }
  void Set_ThemeScheme(TFontScheme scheme) override { scheme_ = scheme; }
  const TDrawingColor& Get_ThemeColor() const override { return color_; }
  void Set_ThemeColor(const TDrawingColor& color) override { color_ = color; }
  bool Equals(const IShapeFont& other) const override;
  // Not part of IShapeFont, so hashing needs the concrete type.
  int32_t GetHashCode() const;

 private:
  TFontScheme scheme_;
  TDrawingColor color_;
};

IShapeFontPtr TShapeFont_Create(TFontScheme scheme, const TDrawingColor& color);

}  // namespace vl::xls
