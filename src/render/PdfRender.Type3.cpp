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

// A character that names no letter, or a blank for a glyph that draws, cannot show the glyph; a
// procedure of more than its metrics draws.
bool Type3CharacterCarriesGlyph(int32_t AUnicode, const TPSObjectList& AProcedure) {
  const bool blank = AUnicode == -1 || AUnicode == 32 || AUnicode == 0xA0;
  return !blank || AProcedure.GetCount() <= 1;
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
  const bool asGlyph = FOutputDev->RenderType3Options.Contains(TRenderType3Option::roRenderAsGlyph);
  // A device that takes both gets a character wherever the glyph names one and elsewhere the glyph drawn
  // as plain graphics beside the text; Type 3 groups are for the devices that take glyphs alone.
  bool groupOpen = false;
  const auto openGroup = [&](bool AOpen) {
    if (AOpen == groupOpen || asText) return;
    if (AOpen)
      FOutputDev->BeginType3Group(*FGraphicState, box);
    else
      FOutputDev->EndType3Group();
    groupOpen = AOpen;
  };
  FOutputDev->BeginString(*FGraphicState);
  try {
    const int32_t length = static_cast<int32_t>(S.size());
    for (int32_t p = 1; p <= length;) {
      const int32_t start = p;
      int32_t code = 0, bytes = 0, unicode = 0;
      double pdfWidth = 0, fontWidth = 0;
      AFont->GetCharacterInfo(S, p, code, bytes, unicode, pdfWidth, fontWidth);
      if (p <= start) p = start + 1;
      if (glyphs->HasGlyph(code)) {
        TPSObjectList* procedure = asGlyph ? glyphs->GetGlyphProcedure(code) : nullptr;
        if (asText && (!procedure || Type3CharacterCarriesGlyph(unicode, *procedure))) {
          openGroup(false);
          DrawType3Char(m.Tm, code, unicode == -1 ? 32 : unicode, pdfWidth, glyphs->TextSizeScale());
        } else if (procedure) {
          // A glyph without a procedure stream is skipped; the rest of the string is shown.
          openGroup(true);
          if (!asText) FOutputDev->BeginType3CharGroup(*FGraphicState, AFont.get(), code, m.TRM[4], m.TRM[5]);
          try {
            RenderType3Glyph(procedure, glyphs->GetResourceDict(), MultiplyCTM(fontMatrix, m.TRM), box);
          } catch (...) {
            if (!asText) FOutputDev->EndType3CharGroup();
            throw;
          }
          if (!asText) FOutputDev->EndType3CharGroup();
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
    openGroup(false);
    FOutputDev->EndString(*FGraphicState);
    throw;
  }
  openGroup(false);
  FOutputDev->EndString(*FGraphicState);
}

// A Type 3 glyph as a character. Where the glyphs' height in text space is far from one unit, the font
// size follows it, so that the character is as large as the glyph; the advance stays.
void TPdfRenderer::DrawType3Char(const TCTM& ATextMatrix, int32_t ACode, int32_t AUnicode, double APdfWidth,
                                 double ASizeScale) {
  if (ASizeScale == 1.0) {
    FOutputDev->DrawChar(*FGraphicState, ATextMatrix[4], ATextMatrix[5], ACode, 1, AUnicode, static_cast<int32_t>(APdfWidth));
    return;
  }
  const double size = FGraphicState->GetFontSize();
  FGraphicState->SetFontSize(std::fabs(ASizeScale * size));
  FOutputDev->DrawChar(*FGraphicState, ATextMatrix[4], ATextMatrix[5], ACode, 1, AUnicode,
                       static_cast<int32_t>(APdfWidth / ASizeScale));
  FGraphicState->SetFontSize(size);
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
