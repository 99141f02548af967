#pragma once
// What the drawing values need of their workbook beyond the drawing records' view of it: its theme,
// its default font, colour resolution and its pictures.
#include <cstdint>
#include <memory>

#include "DrawingColor.h"
#include "KV_Classes.h"
#include "UDrawingWorkbook.h"
#include "WbFormat.h"

namespace vl::xls {

class ITheme;
class TThemeFont;

class IDrawingValuesWorkbook : public IDrawingWorkbook {
 public:
  // The live theme, not a copy.
  virtual std::shared_ptr<ITheme> GetThemeNoClone() const = 0;
  virtual TWbFont Get_GetDefaultFont() const = 0;
  // Palette and theme colours for resolving colours to RGB.
  virtual const IWorkbookColors* Colors() const = 0;
  // The picture of the sheet's image at a 1-based index written into the stream.
  virtual void GetImage(int32_t image_index, const UnicodeString& object_path, TStream& stream) = 0;
  // The picture held in an Office Drawing picture record written as a picture file.
  virtual void SaveGraphicToStream(const TBytes& data, size_t offset, int32_t picture_kind, TStream& stream) = 0;

  // The theme's minor (1) or major (2) font; none for any other value.
  const TThemeFont* GetThemeFont(int32_t scheme) const;
};

}  // namespace vl::xls
