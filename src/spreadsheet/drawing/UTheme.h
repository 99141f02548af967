/*
 * Holds a theme as a tree: the theme points to its elements, these to a colour, a font and a
 * format scheme, and the format scheme owns four style lists. Callers work through the interfaces
 * and get the parts by reference, so a change made through a getter alters the theme itself; Clone
 * first to work on a copy. Styles in the lists are shared as const and not edited in place. The
 * standard test runs down the same tree unless the theme version settles it.
 */
#pragma once
// The workbook theme: colour, font and format schemes, the built-in fill, line and background
// styles, and the tests that recognise the default theme.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Strings.h"
#include "ThemeColorScheme.h"
#include "ULineStyles.h"
#include "UThemeFonts.h"

namespace vl::xls {

// An ordered list of theme styles; an entry may be empty.
template <typename Style>
class TStyleList {
 public:
  using TStylePtr = std::shared_ptr<const Style>;
  // The position of an entry is its style index, so a missing style is added as an empty pointer
  // rather than left out.
  void Add(const TStylePtr& style) { items_.push_back(style); }
  int32_t Get_Count() const { return static_cast<int32_t>(items_.size()); }
  const TStylePtr& Get_Item(int32_t index) const;  // ERangeError outside the list
  // The style's fill with its placeholder colour replaced; none for an empty entry.
  IFillStylePtr GetRealFillStyle(int32_t index, const TDrawingColor& color) const {
    const TStylePtr& style = Get_Item(index);
    // For a line style too the result is only a fill; width and dashing have to be read from the
    // style that Get_Item gives.
    return style ? style->ReplacePhClr(color) : nullptr;
  }

 protected:
  // The list type is a parameter so that the derived Clone methods get back their own type. Empty
  // entries are copied as empty, which keeps the indexes of the later styles.
  template <typename List>
  std::unique_ptr<List> CloneAs() const {
    auto copy = std::make_unique<List>();
    for (const TStylePtr& style : items_)
      copy->Add(style ? std::static_pointer_cast<const Style>(style->Clone()) : nullptr);
    return copy;
  }
  std::vector<TStylePtr> items_;
};

class TFillStyleList : public TStyleList<IFillStyle> {
 public:
  std::unique_ptr<TFillStyleList> Clone() const { return CloneAs<TFillStyleList>(); }
  // The flag picks the built-in set to compare with: true for GetDefaultBkFillStyle, false for
  // GetDefaultFillStyle.
  bool IsStandard(bool background) const;
  static IFillStylePtr GetDefaultFillStyle(int32_t index);
  static IFillStylePtr GetDefaultBkFillStyle(int32_t index);
};

class TLineStyleList : public TStyleList<TLineStyle> {
 public:
  std::unique_ptr<TLineStyleList> Clone() const { return CloneAs<TLineStyleList>(); }
  static ILineStylePtr GetDefaultLineStyle(int32_t index);
};

// The effect styles as the XML they were read as; empty in a new theme.
struct TEffectStyleList {
  UnicodeString Xml;
  std::unique_ptr<TEffectStyleList> Clone() const { return std::make_unique<TEffectStyleList>(*this); }
};

class IThemeFormatScheme;
using IThemeFormatSchemePtr = std::shared_ptr<IThemeFormatScheme>;

// The list getters are const yet hand out modifiable lists, so holding a const scheme does not
// keep its styles from changing.
class IThemeFormatScheme {
 public:
  virtual ~IThemeFormatScheme() = default;
  virtual IThemeFormatSchemePtr Clone() const = 0;
  virtual const UnicodeString& Get_Name() const = 0;
  virtual void Set_Name(const UnicodeString& name) = 0;
  virtual TFillStyleList& Get_FillStyleList() const = 0;
  virtual TLineStyleList& Get_LineStyleList() const = 0;
  virtual TEffectStyleList& Get_EffectStyleList() const = 0;
  virtual TFillStyleList& Get_BkFillStyleList() const = 0;
  virtual bool Get_IsStandard() const = 0;
};

class TThemeFormatScheme : public IThemeFormatScheme {
 public:
  TThemeFormatScheme(UnicodeString name, std::unique_ptr<TFillStyleList> fills, std::unique_ptr<TLineStyleList> lines,
                     std::unique_ptr<TEffectStyleList> effects, std::unique_ptr<TFillStyleList> bk_fills);
  IThemeFormatSchemePtr Clone() const override;
  const UnicodeString& Get_Name() const override { return name_; }
  void Set_Name(const UnicodeString& name) override { name_ = name; }
  TFillStyleList& Get_FillStyleList() const override { return *fills_; }
  TLineStyleList& Get_LineStyleList() const override { return *lines_; }
  TEffectStyleList& Get_EffectStyleList() const override { return *effects_; }
  TFillStyleList& Get_BkFillStyleList() const override { return *bk_fills_; }
  bool Get_IsStandard() const override;

 private:
  UnicodeString name_;
  std::unique_ptr<TFillStyleList> fills_;
  std::unique_ptr<TLineStyleList> lines_;
  std::unique_ptr<TEffectStyleList> effects_;
  std::unique_ptr<TFillStyleList> bk_fills_;
};

// Named "Office", with empty lists; the built-in styles come from the GetDefault methods, not from
// the lists.
IThemeFormatSchemePtr TThemeFormatScheme_Create();

class IThemeElements;
using IThemeElementsPtr = std::shared_ptr<IThemeElements>;

// There are no setters for the schemes: to swap one, build a new TThemeElements around the schemes
// to keep.
class IThemeElements {
 public:
  virtual ~IThemeElements() = default;
  virtual IThemeElementsPtr Clone() const = 0;
  virtual bool Get_IsStandard() const = 0;
  virtual const std::shared_ptr<IThemeColorScheme>& Get_ColorScheme() const = 0;
  virtual const IThemeFontSchemePtr& Get_FontScheme() const = 0;
  virtual const IThemeFormatSchemePtr& Get_FormatScheme() const = 0;
};

class TThemeElements : public IThemeElements {
 public:
  // Shares the schemes it is given and does not clone them. Null is not caught here, but Clone and
  // Get_IsStandard dereference the schemes without a test.
  TThemeElements(std::shared_ptr<IThemeColorScheme> colors, IThemeFontSchemePtr fonts, IThemeFormatSchemePtr formats)
      : colors_(std::move(colors)), fonts_(std::move(fonts)), formats_(std::move(formats)) {}
  IThemeElementsPtr Clone() const override;
  bool Get_IsStandard() const override;
  const std::shared_ptr<IThemeColorScheme>& Get_ColorScheme() const override { return colors_; }
  const IThemeFontSchemePtr& Get_FontScheme() const override { return fonts_; }
  const IThemeFormatSchemePtr& Get_FormatScheme() const override { return formats_; }

 private:
  std::shared_ptr<IThemeColorScheme> colors_;
  IThemeFontSchemePtr fonts_;
  IThemeFormatSchemePtr formats_;
};

IThemeElementsPtr TThemeElements_Create();

class ITheme;
using IThemePtr = std::shared_ptr<ITheme>;

class ITheme {
 public:
  virtual ~ITheme() = default;
  virtual IThemePtr Clone() const = 0;
  virtual const UnicodeString& Get_Name() const = 0;
  virtual void Set_Name(const UnicodeString& name) = 0;
  virtual const IThemeElementsPtr& Get_Elements() const = 0;
  virtual int32_t Get_ThemeVersion() const = 0;
  // In TTheme, setting kStandardThemeVersion makes Get_IsStandard answer true whatever the theme
  // holds.
  virtual void Set_ThemeVersion(int32_t version) = 0;
  virtual bool Get_IsStandard() const = 0;
};

// The version a BIFF8 THEME record gives the built-in theme.
inline constexpr int32_t kStandardThemeVersion = 124226;

class TTheme : public ITheme {
 public:
  // The name stays empty and the version 0 until they are set, so a theme fresh from this
  // constructor is not standard, even around default elements.
  explicit TTheme(IThemeElementsPtr elements) : elements_(std::move(elements)) {}
  IThemePtr Clone() const override;
  const UnicodeString& Get_Name() const override { return name_; }
  void Set_Name(const UnicodeString& name) override { name_ = name; }
  const IThemeElementsPtr& Get_Elements() const override { return elements_; }
  int32_t Get_ThemeVersion() const override { return version_; }
  void Set_ThemeVersion(int32_t version) override { version_ = version; }
  bool Get_IsStandard() const override;

 private:
  UnicodeString name_;
  int32_t version_ = 0;
  IThemeElementsPtr elements_;
};

// The built-in theme, named "Office Theme" and given the standard version; each call makes a new
// one that the caller may change.
IThemePtr TTheme_Create();

}  // namespace vl::xls
