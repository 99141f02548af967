#pragma once
// The colour scheme of a workbook's theme: twelve drawing colours, "Office" with the standard
// values unless a template brings others.
#include <memory>
#include <vector>

#include "DrawingColor.h"

namespace vl::xls {

class IThemeColorScheme {
 public:
  virtual ~IThemeColorScheme() = default;
  virtual void Reset() = 0;
  virtual std::shared_ptr<IThemeColorScheme> Clone() const = 0;
  virtual UnicodeString Get_Name() const = 0;
  virtual void Set_Name(const UnicodeString& name) = 0;
  virtual std::vector<TDrawingColor> Get_Colors() const = 0;
  virtual void Set_Colors(const std::vector<TDrawingColor>& colors) = 0;
  // feColorEnumInvalid ("Theme") for an index that is no entry; a theme colour cannot define one
  // (feThemeColorFromTheme).
  virtual TDrawingColor Get_Item(TThemeColor index) const = 0;
  virtual void Set_Item(TThemeColor index, const TDrawingColor& color) = 0;
  virtual bool Get_IsStandard() const = 0;
};

class TThemeColorScheme : public IThemeColorScheme {
 public:
  TThemeColorScheme() { Reset(); }
  void Reset() override;
  std::shared_ptr<IThemeColorScheme> Clone() const override { return std::make_shared<TThemeColorScheme>(*this); }
  UnicodeString Get_Name() const override { return name_; }
  void Set_Name(const UnicodeString& name) override { name_ = name; }
  std::vector<TDrawingColor> Get_Colors() const override { return colors_; }
  void Set_Colors(const std::vector<TDrawingColor>& colors) override { colors_ = colors; }
  TDrawingColor Get_Item(TThemeColor index) const override;
  void Set_Item(TThemeColor index, const TDrawingColor& color) override;
  bool Get_IsStandard() const override;

  // The standard colour of an entry; the transparent colour for any other index.
  static TDrawingColor StandardColors(int32_t index);
  static void FillStandardColors(std::vector<TDrawingColor>& colors);

 private:
  size_t CheckedIndex(TThemeColor index) const;
  UnicodeString name_;
  std::vector<TDrawingColor> colors_;
};

std::shared_ptr<IThemeColorScheme> TThemeColorScheme_Create();

}  // namespace vl::xls
