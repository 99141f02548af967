/*
 * Pairs an interface with one implementation for each of fill, outline and effects, handed around
 * by shared pointer and built through the create functions. A fill or outline keeps an explicit
 * style next to a theme style number and colour, and a setter changes its own field without
 * adjusting the others. Callers check the has-fill or has-line flag first and then ask for the
 * resolved value, passing the workbook each time because no object keeps it. Effects carry just
 * the theme reference and have no resolving method. Holders of one pointer see each other's
 * changes, so a caller that wants its own copy clones first.
 */
#pragma once
// A shape's fill, outline and effects, given explicitly or as references into the theme's format
// scheme, and their resolution against the workbook's theme.
#include <cstdint>
#include <memory>
#include <optional>

#include "UTheme.h"

namespace vl::xls {

// A forward declaration is enough here, because the workbook is only passed by reference; the
// source file includes the full type.
class IDrawingValuesWorkbook;

class IShapeFill;
using IShapeFillPtr = std::shared_ptr<IShapeFill>;

// Separates stored from resolved values: Get_FillStyle gives the explicit part, which is null when
// the theme decides, and GetFill gives the fill to paint with.
class IShapeFill {
 public:
  virtual ~IShapeFill() = default;
  virtual IShapeFillPtr Clone() const = 0;
  // The explicit fill, else the theme's style; HasFill is the caller's to check.
  virtual IFillStylePtr GetFill(const IDrawingValuesWorkbook& workbook) const = 0;
  // Skips the explicit fill. The list passed in must fit the background flag, because that flag
  // picks the default used when the style number is past the list's end.
  virtual IFillStylePtr GetThemeFill(const TFillStyleList& list) const = 0;
  // The "idx" of "fillRef": 0 without fill, else the style + 1, plus 1000 for the background list.
  virtual int32_t GetIdx() const = 0;
  virtual bool Get_HasFill() const = 0;
  // Switching the flag off keeps the explicit fill and the theme reference, so switching it on
  // again brings back the same fill.
  virtual void Set_HasFill(bool value) = 0;
  // The reference points into the object: it lives no longer than the object and shows later
  // Set_FillStyle calls.
  virtual const IFillStylePtr& Get_FillStyle() const = 0;
  virtual void Set_FillStyle(const IFillStylePtr& value) = 0;
  virtual const std::optional<TDrawingColor>& Get_ThemeColor() const = 0;
  // Clearing the colour makes GetThemeFill answer with no fill, whatever the style number.
  virtual void Set_ThemeColor(const std::optional<TDrawingColor>& value) = 0;
  virtual int32_t Get_ThemeStyle() const = 0;
  // Zero-based: 0 is the first style of the list, which GetIdx reports as 1.
  virtual void Set_ThemeStyle(int32_t value) = 0;
  virtual bool Get_UseThemeBk() const = 0;
  virtual void Set_UseThemeBk(bool value) = 0;
  virtual bool Equals(const IShapeFill& other) const = 0;
  virtual int32_t GetHashCode() const = 0;
};

class TShapeFill : public IShapeFill {
 public:
  // Takes the fill before the flag and the style before the colour, the reverse of TShapeLine's
  // constructor, and stores any combination as given.
  TShapeFill(IFillStylePtr fill, bool has_fill, int32_t theme_style, std::optional<TDrawingColor> theme_color,
             bool use_theme_bk)
      : has_fill_(has_fill), fill_(std::move(fill)), theme_color_(std::move(theme_color)), theme_style_(theme_style),
        use_theme_bk_(use_theme_bk) {}
  // Copies the fields but shares the fill object: Set_FillStyle on one copy leaves the other
  // alone, while a change inside the shared fill would show in both.
  IShapeFillPtr Clone() const override { return std::make_shared<TShapeFill>(*this); }
  IFillStylePtr GetFill(const IDrawingValuesWorkbook& workbook) const override;
  IFillStylePtr GetThemeFill(const TFillStyleList& list) const override;
  int32_t GetIdx() const override;
  bool Get_HasFill() const override { return has_fill_; }
  void Set_HasFill(bool value) override { has_fill_ = value; }
  const IFillStylePtr& Get_FillStyle() const override { return fill_; }
  void Set_FillStyle(const IFillStylePtr& value) override { fill_ = value; }
  const std::optional<TDrawingColor>& Get_ThemeColor() const override { return theme_color_; }
  void Set_ThemeColor(const std::optional<TDrawingColor>& value) override { theme_color_ = value; }
  int32_t Get_ThemeStyle() const override { return theme_style_; }
  void Set_ThemeStyle(int32_t value) override { theme_style_ = value; }
  bool Get_UseThemeBk() const override { return use_theme_bk_; }
  void Set_UseThemeBk(bool value) override { use_theme_bk_ = value; }
  bool Equals(const IShapeFill& other) const override;
  int32_t GetHashCode() const override;

 private:
  bool has_fill_;
  // Null hands the choice to the theme; when set, it hides the theme reference in GetFill, though
  // both still count in Equals.
  IFillStylePtr fill_;
  std::optional<TDrawingColor> theme_color_;
  int32_t theme_style_;
  // Picks the scheme's list and the matching set of defaults, and adds 1000 to the index.
  bool use_theme_bk_;
};

// The two overloads take flag and fill in opposite orders. This one leaves the theme reference at
// style 0, no colour and the ordinary list.
IShapeFillPtr TShapeFill_Create(bool has_fill, const IFillStylePtr& fill);
IShapeFillPtr TShapeFill_Create(const IFillStylePtr& fill, bool has_fill, int32_t theme_style,
                                const TDrawingColor& theme_color, bool use_theme_bk);

class IShapeLine;
using IShapeLinePtr = std::shared_ptr<IShapeLine>;

// Getters that take a workbook return effective values, filled in from the theme; Get_LineStyle
// returns the explicit line alone, which may be null.
class IShapeLine {
 public:
  virtual ~IShapeLine() = default;
  virtual IShapeLinePtr Clone() const = 0;
  // Null when the explicit line has no fill and no theme colour is set, so callers must test the
  // result.
  virtual IFillStylePtr GetLineFill(const IDrawingValuesWorkbook& workbook) const = 0;
  // Looks at the theme reference alone; the explicit line's fill is considered in GetLineFill.
  virtual IFillStylePtr GetFill(const TLineStyleList& list) const = 0;
  // The caller's default comes last, after both the explicit line and the theme style have left
  // the width open.
  virtual int32_t GetWidth(const IDrawingValuesWorkbook& workbook, int32_t default_width) const = 0;
  virtual TLineDashing GetDashing(const IDrawingValuesWorkbook& workbook) const = 0;
  virtual TLineJoin GetJoin(const IDrawingValuesWorkbook& workbook) const = 0;
  virtual TLineArrow GetHeadArrow(const IDrawingValuesWorkbook& workbook) const = 0;
  virtual TLineArrow GetTailArrow(const IDrawingValuesWorkbook& workbook) const = 0;
  virtual int32_t GetIdx() const = 0;
  virtual bool Get_HasLine() const = 0;
  virtual void Set_HasLine(bool value) = 0;
  virtual const ILineStylePtr& Get_LineStyle() const = 0;
  virtual void Set_LineStyle(const ILineStylePtr& value) = 0;
  virtual int32_t Get_ThemeStyle() const = 0;
  virtual void Set_ThemeStyle(int32_t value) = 0;
  virtual const std::optional<TDrawingColor>& Get_ThemeColor() const = 0;
  virtual void Set_ThemeColor(const std::optional<TDrawingColor>& value) = 0;
  virtual bool Equals(const IShapeLine& other) const = 0;
  virtual int32_t GetHashCode() const = 0;
};

// Mixes explicit and theme values member by member: a line that sets just its dashing still takes
// width, join and arrows from the theme style.
class TShapeLine : public IShapeLine {
 public:
  TShapeLine(bool has_line, ILineStylePtr line, std::optional<TDrawingColor> theme_color, int32_t theme_style)
      : has_line_(has_line), line_(std::move(line)), theme_color_(std::move(theme_color)), theme_style_(theme_style) {}
  IShapeLinePtr Clone() const override;
  IFillStylePtr GetLineFill(const IDrawingValuesWorkbook& workbook) const override;
  IFillStylePtr GetFill(const TLineStyleList& list) const override;
  int32_t GetWidth(const IDrawingValuesWorkbook& workbook, int32_t default_width) const override;
  TLineDashing GetDashing(const IDrawingValuesWorkbook& workbook) const override;
  TLineJoin GetJoin(const IDrawingValuesWorkbook& workbook) const override;
  TLineArrow GetHeadArrow(const IDrawingValuesWorkbook& workbook) const override;
  TLineArrow GetTailArrow(const IDrawingValuesWorkbook& workbook) const override;
  int32_t GetIdx() const override;
  bool Get_HasLine() const override { return has_line_; }
  void Set_HasLine(bool value) override { has_line_ = value; }
  const ILineStylePtr& Get_LineStyle() const override { return line_; }
  void Set_LineStyle(const ILineStylePtr& value) override { line_ = value; }
  int32_t Get_ThemeStyle() const override { return theme_style_; }
  void Set_ThemeStyle(int32_t value) override { theme_style_ = value; }
  const std::optional<TDrawingColor>& Get_ThemeColor() const override { return theme_color_; }
  void Set_ThemeColor(const std::optional<TDrawingColor>& value) override { theme_color_ = value; }
  bool Equals(const IShapeLine& other) const override;
  int32_t GetHashCode() const override;

 private:
  // The explicit line when it has the member, else the theme's line style of ThemeStyle.
  template <typename Get>
  auto Effective(const IDrawingValuesWorkbook& workbook, Get get) const;
  // Null when the theme's list holds a null entry at this number; past the end of the list the
  // built-in default comes back instead.
  ILineStylePtr ThemeLineStyle(const IDrawingValuesWorkbook& workbook) const;

  bool has_line_;
  // May be null, and may leave members unset; Effective treats both cases as a gap for the theme
  // to fill.
  ILineStylePtr line_;
  // Needed for the theme's line fill alone; width, dashing, join and arrows resolve without it.
  std::optional<TDrawingColor> theme_color_;
  int32_t theme_style_;
};

// A black outline with no width of its own.
IShapeLinePtr TShapeLine_Create();
// Sets style 0 and no theme colour, so a line without a fill gives a null line fill, while its
// width can still come from the theme's first style.
IShapeLinePtr TShapeLine_Create(bool has_line, const ILineStylePtr& line);
IShapeLinePtr TShapeLine_Create(bool has_line, const ILineStylePtr& line, const std::optional<TDrawingColor>& theme_color,
                                int32_t theme_style);

class IShapeEffects;
using IShapeEffectsPtr = std::shared_ptr<IShapeEffects>;

// A bare theme reference. Unlike for fills and outlines, the colour is not optional, so there is
// no state without one.
class IShapeEffects {
 public:
  virtual ~IShapeEffects() = default;
  virtual IShapeEffectsPtr Clone() const = 0;
  virtual int32_t Get_ThemeStyle() const = 0;
  virtual void Set_ThemeStyle(int32_t value) = 0;
  virtual const TDrawingColor& Get_ThemeColor() const = 0;
  virtual void Set_ThemeColor(const TDrawingColor& value) = 0;
  virtual bool Equals(const IShapeEffects& other) const = 0;
};

// Holds no explicit effects and no flag, so equality rests on the style number and the colour
// alone.
class TShapeEffects : public IShapeEffects {
 public:
  TShapeEffects(int32_t theme_style, const TDrawingColor& theme_color) : theme_style_(theme_style), theme_color_(theme_color) {}
  IShapeEffectsPtr Clone() const override { return std::make_shared<TShapeEffects>(*this); }
  int32_t Get_ThemeStyle() const override { return theme_style_; }
  void Set_ThemeStyle(int32_t value) override { theme_style_ = value; }
  const TDrawingColor& Get_ThemeColor() const override { return theme_color_; }
  void Set_ThemeColor(const TDrawingColor& value) override { theme_color_ = value; }
  bool Equals(const IShapeEffects& other) const override;
  // Not part of IShapeEffects, so it can be called only through this class.
  int32_t GetHashCode() const;

 private:
  int32_t theme_style_;
  TDrawingColor theme_color_;
};

IShapeEffectsPtr TShapeEffects_Create(int32_t theme_style, const TDrawingColor& theme_color);

// Compares by content and accepts nulls: two nulls are equal, a null and an object are not. T
// needs an Equals that takes a T.
template <typename T>
bool EqualShared(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  if (!a || !b) return a == b;
  return a->Equals(*b);
}

}  // namespace vl::xls
