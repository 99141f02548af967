#pragma once
// What exporters share to turn interpreter objects into page-model forms: paths into shapes in
// output coordinates, and PDF fonts into the installed font names that represent them. Colours go
// through ConvertPsColorToPostscriptColor of the renderer.
#include <memory>

#include "platform/KV_GraphicTypes.h"
#include "platform/PdfGraphic.h"
#include "render/PS.ColorRecord.h"

namespace vl {

class IFontItem;
class TPSPath;

// One entry per sub-path that yields a shape; a closed sub-path ends at its start point.
void PostscriptPathToShapes(const TPSPath& APath, const TCTM& AMatrix, TPdfShapesList& AShapes);

// The installed font name that stands for the font, cached in the font item; "Arial" without one.
void GetWinFontName(const std::shared_ptr<IFontItem>& AFont, bool AUseOriginalName, UnicodeString& AName);

// Takes a subset tag and the style words out of a base font name.
void ExtractFont(const UnicodeString& AName, TFontStyles& AStyles, UnicodeString& APlainName);
// Equal ASCII letters (case ignored, all else dropped), not empty.
bool IsSameFont(const UnicodeString& A, const UnicodeString& B);

}  // namespace vl
