// Text in Type 3 fonts: glyph procedures run as graphics, or glyphs reported as characters.
#include <cmath>

#include "pdf/core/PDF.ResourceDictionary.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

struct TType3Matrices {
  TCTM Tm;
  TCTM CTM;
  TCTM TRM;
  double OriginX = 0;
  double OriginY = 0;

  // The text rendering matrix's translation for the current text position.
  void MoveOrigin() {
    TRM[4] = Tm[4] * CTM[0] + Tm[5] * CTM[2] + OriginX;
    TRM[5] = Tm[4] * CTM[1] + Tm[5] * CTM[3] + OriginY;
  }
};

TType3Matrices Type3SetUpMatrices(const TPSGraphicState& AState) {
  TType3Matrices m{AState.GetTextMatrix(), AState.GetCTM(), {}, 0, 0};
  const double rise = AState.GetTextRise();
  const TCTM& t = m.Tm;
  const TCTM& c = m.CTM;
  const double rx = rise != 0 ? (c[0] * t[2] + c[2] * t[3]) * rise : 0;
  const double ry = rise != 0 ? (c[1] * t[2] + c[3] * t[3]) * rise : 0;
  m.OriginX = c[4] + rx;
  m.OriginY = c[5] + ry;
  m.TRM = MultiplyCTM(t, c);
  const double size = AState.GetFontSize();
  m.TRM[0] *= size * AState.GetHorizScaling();
  m.TRM[1] *= size * AState.GetHorizScaling();
  m.TRM[2] *= size;
  m.TRM[3] *= size;
  m.TRM[4] += rx;
  m.TRM[5] += ry;
  return m;
}

}  // namespace

void TPdfRenderer::RenderType3Text(const RawByteString& S, const std::shared_ptr<IFontItem>& AFont) {
  IType3Glyphs* glyphs = AFont->GetType3Glyphs();
  if (FOutputDev->RenderType3Options.Empty() || FOutputDev->IsSuppressedContent() || S.empty() || !glyphs) return;
  const TCTM fontMatrix = glyphs->GetFontMatrix();
  if (fontMatrix[0] == 0) return;
  TType3Matrices m = Type3SetUpMatrices(*FGraphicState);
  if (glyphs->GetResourceDict() && !glyphs->GetResourcesInitialized()) {
    TPdfObjResourceDictionary resources(FPdfObjectManager, FPdfFontManager);
    resources.Assign(glyphs->GetResourceDict(), false);
    const std::shared_ptr<IFonts> fonts = FFontResources;
    InitFonts(&resources, FOutputDev->GetPageIndex() + 1, fonts);
    FFontResources = fonts;
    glyphs->SetResourcesInitialized(true);
  }
  const double tc = FGraphicState->GetCharacterSpacing();
  const TBounds box = glyphs->GetBBox();
  const bool asText = FOutputDev->RenderType3Options.Contains(TRenderType3Option::roRenderAsText);
  FOutputDev->BeginString(*FGraphicState);
  FOutputDev->BeginType3Group(*FGraphicState, box);
  try {
    const int32_t length = static_cast<int32_t>(S.size());
    for (int32_t p = 1; p <= length;) {
      const int32_t start = p;
      int32_t code = 0, bytes = 0, unicode = 0;
      double pdfWidth = 0, fontWidth = 0;
      AFont->GetCharacterInfo(S, p, code, bytes, unicode, pdfWidth, fontWidth);
      if (p <= start) p = start + 1;
      if (glyphs->HasGlyph(code)) {
        if (asText) {
          if (unicode == -1) unicode = 32;
          const double k = std::fabs(glyphs->GetMaxGlyphHeight() * fontMatrix[3]);
          const double size = FGraphicState->GetFontSize();
          if (k > 2.0) {
            FGraphicState->SetFontSize(std::fabs(k * size));
            FOutputDev->DrawChar(*FGraphicState, m.Tm[4], m.Tm[5], code, 1, unicode, static_cast<int32_t>(pdfWidth / k));
            FGraphicState->SetFontSize(size);
          } else {
            FOutputDev->DrawChar(*FGraphicState, m.Tm[4], m.Tm[5], code, 1, unicode, static_cast<int32_t>(pdfWidth));
          }
        } else if (TPSObjectList* procedure = glyphs->GetGlyphProcedure(code)) {
          // A glyph without a procedure stream is skipped; the rest of the string is shown.
          FOutputDev->BeginType3CharGroup(*FGraphicState, AFont.get(), code, m.TRM[4], m.TRM[5]);
          try {
            RenderType3Glyph(procedure, glyphs->GetResourceDict(), MultiplyCTM(fontMatrix, m.TRM), box);
          } catch (...) {
            FOutputDev->EndType3CharGroup();
            throw;
          }
          FOutputDev->EndType3CharGroup();
        }
      }
      const double tw = code == 32 ? FGraphicState->GetWordSpacing() : 0;
      const double tx = (pdfWidth * FGraphicState->GetFontSize() * 0.001 + tc + tw) * FGraphicState->GetHorizScaling();
      m.Tm[4] += m.Tm[0] * tx;
      m.Tm[5] += m.Tm[1] * tx;
      FGraphicState->TextShift(tx, 0);
      m.MoveOrigin();
    }
  } catch (...) {
    FOutputDev->EndType3Group();
    FOutputDev->EndString(*FGraphicState);
    throw;
  }
  FOutputDev->EndType3Group();
  FOutputDev->EndString(*FGraphicState);
}

void TPdfRenderer::RenderType3Glyph(TPSObjectList* AList, TPdfDictionary* AResources, const TCTM& AGlyphMatrix,
                                    const TBounds& ABox) {
  const TCTM tm = FGraphicState->GetTextMatrix(), tlm = FGraphicState->GetTextlineMatrix();
  const TRenderType3Options options = FOutputDev->RenderType3Options;
  FOutputDev->RenderType3Options = {};
  ++FRenderType3Char;
  auto restore = [&] {
    --FRenderType3Char;
    FOutputDev->RenderType3Options = options;
    FGraphicState->RestoreTextMatrices(tm, tlm);
  };
  try {
    DoRenderPostscript(AList, AResources, AGlyphMatrix, {ABox.Left, ABox.Top, ABox.Right, ABox.Bottom}, false);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace vl
