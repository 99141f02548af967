#pragma once
// The text entities of a DXF drawing (single-line TEXT, MTEXT with its encoded content) and the
// raster IMAGE, which refers to its image definition.
#include "Dxf.Entities.h"

namespace vl {

class TDxfTextEntity : public TDxfCustomEntity {
 public:
  TDxfTextEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease,
                 TDxfEntityType AType = TDxfEntityType::etText)
      : TDxfCustomEntity(AOwner, ARelease, AType) {}

  TPdfPoint FTextFrom, FTextTo;
  double FHeight = 0;
  UnicodeString FTextString;
  double FRotation = 0;
  double FHorzScaling = 1.0;
  TFontStyles FFontStyles;
  TDxfStyleItem* FStyleRef = nullptr;  // not owned
  int32_t FHorzJustification = 0;
  int32_t FVertJustification = 0;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfMTextEntity : public TDxfTextEntity {
 public:
  TDxfMTextEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfTextEntity(AOwner, ARelease, TDxfEntityType::etMText) {}
  // The content with its font, oblique and underline codes and the escaped characters.
  UnicodeString DxfEncodeText() const;

  UnicodeString FFontName = u"SimSun";
  double FRectWidth = 0;

 protected:
  UnicodeString DoGetAsString() override;
};

class TDxfImageEntity : public TDxfCustomEntity {
 public:
  TDxfImageEntity(IDxfHandleOwner* AOwner, TDxfSpecification ARelease)
      : TDxfCustomEntity(AOwner, ARelease, TDxfEntityType::etImage) {}

  TPdfPoint FBottomLeft;
  int32_t FWidth = 0, FHeight = 0;
  double FScaleX = 1.0, FScaleY = 1.0;
  int32_t FHardPointerID = -1;
  int32_t FHardOwnerID = -1;

 protected:
  UnicodeString DoGetAsString() override;
};

}  // namespace vl
