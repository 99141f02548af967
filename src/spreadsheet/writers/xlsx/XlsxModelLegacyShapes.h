#pragma once
// The objects of a sheet drawing of the workbook model as the legacy drawing and control writers read
// them: comments, form controls, ActiveX and camera pictures go into VML from these.
#include <vector>

#include "XlsxLegacySource.h"

namespace vl::xls {

class IDrawingValuesWorkbook;
class IWorkbookFonts;
class TSheet;

// The top-level objects of the sheet's drawing in z-order, groups with their members. The shapes point
// into the drawing's records, so they live no longer than the drawing stays unchanged.
std::vector<TXlsxLegacyShape> ModelLegacyShapes(TSheet& sheet, const IDrawingValuesWorkbook& values,
                                                const IWorkbookFonts& fonts);

// The sheet's comments by row, each with its box's shape when the drawing holds it.
std::vector<TXlsxComment> ModelComments(TSheet& sheet, const IDrawingValuesWorkbook& values, const IWorkbookFonts& fonts);

}  // namespace vl::xls
