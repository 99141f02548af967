// The text state, text positioning and the glyph loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "pdf/fonts/PDF.FontItem.h"
#include "platform/KV_SysExceptions.h"
#include "platform/KV_SysUtils.h"
#include "platform/TranslateFmtStr.h"
#include "render/PDF.OutputDevice.h"
#include "render/PS.GraphicState.h"
#include "render/PS.TextCommands.h"
#include "render/PdfRender.h"

namespace vl {

namespace {

constexpr int32_t TextNoUnicode = 16777215;
constexpr int32_t TextSkipGlyph = -1;

struct TGlyphRead {
  int32_t Position = 0, Code = 0, Bytes = 0, Unicode = 0;
  double PdfWidth = 0, FontWidth = 0;
};

// The glyph at the position read through the font's virtual call, the position moved past it. By
// value, so that the glyph loop keeps its glyph in registers.
TGlyphRead ReadGlyph(IFontItem& AFont, const RawByteString& S, TGlyphRead AGlyph) {
  AFont.GetCharacterInfo(S, AGlyph.Position, AGlyph.Code, AGlyph.Bytes, AGlyph.Unicode, AGlyph.PdfWidth,
                         AGlyph.FontWidth);
  return AGlyph;
}

// The glyph of the one byte at the position, the position moved past it.
TGlyphRead ByteGlyph(const TPdfEncoding::TCharacterRead& ARead, int32_t APosition) {
  return {APosition + 1, ARead.Charcode, 1, ARead.Unicode, static_cast<double>(ARead.PdfWidth),
          static_cast<double>(ARead.FontWidth)};
}

}  // namespace

// The glyphs of a string read so far, handed to the device at once: a string mostly fits.
class TShownGlyphs {
 public:
  TShownGlyphs(TPdfOutputDevice& ADevice, TPSGraphicState& AState) : FDevice(ADevice), FState(AState) {}
  void Add(const TShownGlyph& AGlyph) {
    FGlyphs[FCount++] = AGlyph;
    if (FCount == FGlyphs.size()) Draw();
  }
  // None is kept after, also when the device raises.
  void Draw() {
    if (FCount == 0) return;
    FDevice.DrawChars(FState, {FGlyphs.data(), std::exchange(FCount, 0)});
  }

 private:
  TPdfOutputDevice& FDevice;
  TPSGraphicState& FState;
  size_t FCount = 0;
  std::array<TShownGlyph, 64> FGlyphs;
};

void TPdfRenderer::BeginText(TPSObjectWrapper&) {
  FGraphicState->SetTextMatrix(1, 0, 0, 1, 0, 0);
  FFontChanged = true;
  FOutputDev->BeginText(*FGraphicState);
  FOutputDev->UpdateTextMat(*FGraphicState);
  FOutputDev->UpdateTextPos(*FGraphicState);
}

void TPdfRenderer::EndText(TPSObjectWrapper&) {
  if (!FOutputDev->IsSuppressedContent()) FOutputDev->EndText(*FGraphicState);
}

void TPdfRenderer::SetCharSpacing(TPSObjectWrapper& ACommand) {
  FGraphicState->SetCharacterSpacing(static_cast<TPSCharacterSpacing&>(ACommand).GetCharacterSpacing());
  FOutputDev->UpdateCharSpace(*FGraphicState);
}

void TPdfRenderer::SetWordSpacing(TPSObjectWrapper& ACommand) {
  FGraphicState->SetWordSpacing(static_cast<TPSTextSetWordSpacing&>(ACommand).GetWordSpacing());
  FOutputDev->UpdateWordSpace(*FGraphicState);
}

void TPdfRenderer::SetHorizScaling(TPSObjectWrapper& ACommand) {
  FGraphicState->SetHorizScaling(static_cast<TPSTextSetScaling&>(ACommand).GetHorizontalScaling());
  FOutputDev->UpdateHorizScaling(*FGraphicState);
}

void TPdfRenderer::SetTextLeading(TPSObjectWrapper& ACommand) {
  FGraphicState->SetTextLeading(static_cast<TPSTextSetLeading&>(ACommand).GetTextLeading());
}

void TPdfRenderer::SetTextRise(TPSObjectWrapper& ACommand) {
  FGraphicState->SetTextRise(static_cast<TPSTextSetRise&>(ACommand).GetTextRise());
  FOutputDev->UpdateRise(*FGraphicState);
}

void TPdfRenderer::SetTextRender(TPSObjectWrapper& ACommand) {
  const int32_t mode = static_cast<TPSTextSetRenderingMode&>(ACommand).GetTextRendering();
  FGraphicState->SetTextRender(mode);
  FOutputDev->UpdateTextRender(*FGraphicState);
  if (mode == 1 || mode == 2 || mode == 5 || mode == 6) FOutputDev->UpdateFont(*FGraphicState);
}

void TPdfRenderer::SetFont(TPSObjectWrapper& ACommand) {
  const auto& command = static_cast<TPSTextSetFont&>(ACommand);
  const UnicodeString name = BytesToWide(command.GetFontName());
  std::shared_ptr<IFontItem> font = FFontResources ? FFontResources->GetFontByName(name) : nullptr;
  if (!font && FFontResources && DecodedResourceName(name) != name)
    font = FFontResources->GetFontByName(DecodedResourceName(name));
  if (!font && FPdfFontManager) font = FPdfFontManager->GetMissingFont();
  if (!font) return;
  if (FFontNamesInUsedResources.insert(command.GetFontName()).second) AddToLocalResources(u"Font", name);
  FGraphicState->SetFont(std::move(font), command.GetFontSize());
  FFontChanged = true;
  FOutputDev->UpdateFont(*FGraphicState);
}

void TPdfRenderer::DoTextMove(double tx, double ty) {
  FGraphicState->TextMoveTo(tx, ty);
  FOutputDev->UpdateTextPos(*FGraphicState);
}

void TPdfRenderer::TextMove(TPSObjectWrapper& ACommand) {
  const TPsPoint offset = static_cast<TPSTextMovePosition&>(ACommand).GetOffset();
  DoTextMove(offset.X, offset.Y);
}

void TPdfRenderer::TextMoveSet(TPSObjectWrapper& ACommand) {
  const TPsPoint offset = static_cast<TPSNextLineLeading&>(ACommand).GetOffset();
  FGraphicState->SetTextLeading(-offset.Y);
  DoTextMove(offset.X, offset.Y);
}

void TPdfRenderer::TextNextLine(TPSObjectWrapper&) { DoTextMove(0, -FGraphicState->GetTextLeading()); }

void TPdfRenderer::SetTextMatrix(TPSObjectWrapper& ACommand) {
  const auto& m = static_cast<TPSTextSetMatrix&>(ACommand);
  FGraphicState->SetTextMatrix(m.GetValue(0), m.GetValue(1), m.GetValue(2), m.GetValue(3), m.GetValue(4), m.GetValue(5));
  FOutputDev->UpdateTextMat(*FGraphicState);
  FOutputDev->UpdateTextPos(*FGraphicState);
  FFontChanged = true;
}

// Without a font the first font of the resources stands in at size 1.
bool TPdfRenderer::EnsureFont(const char16_t* AMessage) {
  if (FGraphicState->GetFont()) return false;
  if (!FFontResources || FFontResources->GetCount() == 0) throw Exception(TranslateText(AMessage));
  FGraphicState->SetFont(FFontResources->GetItem(0), 1);
  return true;
}

void TPdfRenderer::ShowText(TPSObjectWrapper& ACommand) {
  if (!FOutputDev->GetRenderText()) return;
  const RawByteString& text = static_cast<TPSTextShowPosition&>(ACommand).GetText();
  EnsureFont(TextToTranslate(u"Keine Schrift für Textanzeige definiert."));
  try {
    DoShowText(text);
  } catch (const std::exception& error) {
    throw Exception(TranslateFormat(u"Fehler beim Anzeigen von Text (%s).", {BytesToWide(text)}) + u"\r\n" +
                    ExceptionMessage(error));
  }
}

void TPdfRenderer::MoveShowText(TPSObjectWrapper& ACommand) {
  if (!FOutputDev->GetRenderText()) return;
  DoTextMove(0, -FGraphicState->GetTextLeading());
  if (FGraphicState->GetFont()) DoShowText(static_cast<TPSTextNextLine&>(ACommand).GetText());
}

void TPdfRenderer::MoveSetShowText(TPSObjectWrapper& ACommand) {
  if (!FOutputDev->GetRenderText()) return;
  const auto& command = static_cast<TPSTextNextLineShowSpacing&>(ACommand);
  FGraphicState->SetWordSpacing(command.GetWordSpacing());
  FGraphicState->SetCharacterSpacing(command.GetCharacterSpacing());
  FGraphicState->TextMoveTo(0, -FGraphicState->GetTextLeading());
  FOutputDev->UpdateWordSpace(*FGraphicState);
  FOutputDev->UpdateCharSpace(*FGraphicState);
  FOutputDev->UpdateTextPos(*FGraphicState);
  if (FGraphicState->GetFont()) DoShowText(command.GetText());
}

void TPdfRenderer::ShowSpaceText(TPSObjectWrapper& ACommand) {
  if (!FOutputDev->GetRenderText()) return;
  if (EnsureFont(TextToTranslate(u"Keine Schrift für Textanzeige definiert (Show/Space)."))) FFontChanged = true;
  const bool horizontal = FGraphicState->GetFont()->GetWritingMode() == TWritingMode::wmHorizontal;
  const double k = FGraphicState->GetFontSize() * 0.001 * (horizontal ? FGraphicState->GetHorizScaling() : 1.0);
  const auto& command = static_cast<TPSTextExt&>(ACommand);
  double tx = 0, ty = 0;
  for (int32_t i = 0; i < command.GetCount(); ++i) {
    const TPSTextItem& item = *command.GetItem(i);
    if (item.GlyphOffset != 0) {
      (horizontal ? tx : ty) = -item.GlyphOffset * k;
      FGraphicState->TextShift(tx, ty);
      FOutputDev->UpdateTextShift(*FGraphicState, item.GlyphOffset);
    }
    DoShowText(item.Text);
  }
}

void TPdfRenderer::DoShowText(const RawByteString& S) {
  if (FFontChanged) {
    FOutputDev->UpdateFont(*FGraphicState);
    FFontChanged = false;
  }
  std::shared_ptr<IFontItem> font = FGraphicState->GetFont();
  if (!font) return;
  if (font->GetFonttype() == TPdfFontType::ftType3) {
    RenderType3Text(S, font);
    return;
  }
  const int32_t mode = FGraphicState->GetTextRender();
  const TPsCustomColorSpace* fill = FGraphicState->GetFillColorSpace();
  if ((mode == 0 || mode == 2) && fill && fill->GetColorSpaceType() == TPsColorSpaceType::cstPattern &&
      FGraphicState->GetFillPattern() && FOutputDev->DrawsIntoBitmap() &&
      FOutputDev->RenderPatterns != TPdfPatternRenderType::prtNone) {
    ShowPatternText(S, *font);
    return;
  }
  ShowString(S, *font);
}

void TPdfRenderer::ShowString(const RawByteString& S, IFontItem& AFont) {
  FOutputDev->BeginString(*FGraphicState);
  try {
    ShowGlyphs(S, AFont);
  } catch (...) {
    FOutputDev->EndString(*FGraphicState);
    throw;
  }
  FOutputDev->EndString(*FGraphicState);
}

// Glyphs filled with a pattern on the bitmap device: the glyphs become a clip, through which the
// pattern fills the clip box; a stroke of the outlines follows for mode 2.
void TPdfRenderer::ShowPatternText(const RawByteString& S, IFontItem& AFont) {
  const int32_t mode = FGraphicState->GetTextRender();
  const TCTM textMatrix = FGraphicState->GetTextMatrix(), lineMatrix = FGraphicState->GetTextlineMatrix();
  std::unique_ptr<TPSPath> path = FGraphicState->GetPath()->Copy();
  GraphicStateSave();
  try {
    FGraphicState->SetTextRender(7);
    FOutputDev->BeginText(*FGraphicState);
    ShowString(S, AFont);
    FOutputDev->EndText(*FGraphicState);
    // The fill covers the string: from its start to its end in text space, widened by one and a
    // half font sizes for the glyphs' extent.
    const TCTM& m = textMatrix;
    const TCTM end = FGraphicState->GetTextMatrix();
    const double det = m[0] * m[3] - m[1] * m[2];
    if (det != 0 && std::isfinite(det)) {
      const double ux = end[4] - m[4], uy = end[5] - m[5];
      const double ex = (m[3] * ux - m[2] * uy) / det, ey = (m[0] * uy - m[1] * ux) / det;
      const double margin = 1.5 * std::fabs(FGraphicState->GetFontSize()) * std::max(1.0, FGraphicState->GetHorizScaling());
      const double rise = FGraphicState->GetTextRise();
      const double x0 = std::min(0.0, ex) - margin, x1 = std::max(0.0, ex) + margin;
      const double y0 = std::min(0.0, ey) - margin + rise, y1 = std::max(0.0, ey) + margin + rise;
      FGraphicState->ClearPath();
      AddMappedRectangle(*FGraphicState, m, x0, y0, x1, y1);
      DoPatternFill(false);
    }
  } catch (...) {
    GraphicStateRestore();
    FGraphicState->SetPath(std::move(path));
    FOutputDev->BeginText(*FGraphicState);
    throw;
  }
  GraphicStateRestore();
  FGraphicState->SetPath(std::move(path));
  FOutputDev->BeginText(*FGraphicState);
  if (mode != 2) return;
  FGraphicState->RestoreTextMatrices(textMatrix, lineMatrix);
  FGraphicState->SetTextRender(1);
  try {
    ShowString(S, AFont);
  } catch (...) {
    FGraphicState->SetTextRender(mode);
    throw;
  }
  FGraphicState->SetTextRender(mode);
}

// Inline: a string of a glyph or two is common, and the call would cost it much.
[[gnu::always_inline]] inline void TPdfRenderer::ShowGlyphs(const RawByteString& S, IFontItem& AFont) {
  TShownGlyphs shown(*FOutputDev, *FGraphicState);
  try {
    ReadGlyphs(S, AFont, shown);
  } catch (...) {
    // The glyphs read before the failure are drawn, as they were one by one.
    shown.Draw();
    throw;
  }
  shown.Draw();
}

// A glyph the font gives no Unicode for is not drawn but still takes its room, so the glyphs
// after it stand where the PDF puts them.
void TPdfRenderer::ReadGlyphs(const RawByteString& S, IFontItem& AFont, TShownGlyphs& AShown) {
  TPSGraphicState& state = *FGraphicState;
  const double tc = state.GetCharacterSpacing();
  const bool vertical = AFont.GetWritingMode() == TWritingMode::wmVertical;
  double rx = 0, ry = 0;
  state.TextTransformDelta(vertical ? state.GetTextRise() : 0, vertical ? 0 : state.GetTextRise(), rx, ry);
  // Marked content and groups decide it, and they do not change within one string.
  const bool suppressed = FOutputDev->IsSuppressedContent();
  // The device leaves the state as it is: besides the origin, what the loop reads holds for the string.
  const bool rememberMappings = FOutputDev->GetNeedsReverseMapping();
  const double size = state.GetFontSize(), scaling = state.GetHorizScaling(), wordSpacing = state.GetWordSpacing();
  // A font of the document is read without a virtual call per glyph, one of single-byte codes from
  // its tables directly.
  const TPdfFontItem* const documentFont = AFont.GetPdfFontItem();
  const std::optional<TPdfEncoding::TByteCodeReader> byteCodes =
      documentFont ? documentFont->GetBaseFont()->GetFontEncoding().GetByteCodeReader() : std::nullopt;
  const int32_t length = static_cast<int32_t>(S.size());
  for (int32_t p = 1; p <= length;) {
    const int32_t start = p;
    TGlyphRead glyph;
    glyph.Position = start;
    if (byteCodes)
      glyph = ByteGlyph(byteCodes->Read(static_cast<uint8_t>(S[static_cast<size_t>(start - 1)])), start);
    else if (documentFont)
      documentFont->ReadCharacter(S, glyph.Position, glyph.Code, glyph.Bytes, glyph.Unicode, glyph.PdfWidth,
                                  glyph.FontWidth);
    else
      glyph = ReadGlyph(AFont, S, glyph);
    p = glyph.Position <= start ? start + 1 : glyph.Position;
    // Held by the font for as long as the string is shown.
    IFontItem* original = nullptr;
    if (glyph.Unicode == TextNoUnicode) {
      original = AFont.GetIsSystemFont() ? AFont.GetOriginalFont().get() : nullptr;
      if (original) {
        glyph.Position = start;
        glyph = ReadGlyph(*original, S, glyph);
      } else {
        glyph.Unicode = TextSkipGlyph;
      }
    }
    const int32_t code = glyph.Code, bytes = glyph.Bytes, unicode = glyph.Unicode;
    const double pdfWidth = glyph.PdfWidth, fontWidth = glyph.FontWidth;
    IFontItem& glyphFont = original ? *original : AFont;
    if (unicode != TextSkipGlyph) {
      if (rememberMappings) glyphFont.RememberUsedMapping(code, bytes, unicode, pdfWidth, fontWidth);
      if (unicode == 32) glyphFont.SetSpaceCharInfo(code, bytes, pdfWidth, fontWidth);
    }
    const double tw = code == 32 && bytes == 1 ? wordSpacing : 0;
    double sx = 0, sy = 0, v = 0;
    if (vertical) {
      const double s = std::fabs(size) / 1000.0;
      double w1y = 0, vx = 0, vy = 0, dx = 0, dy = 0;
      glyphFont.GetVerticalDisplacement(code, w1y, vx, vy);
      state.TextTransformDelta(vx * s, vy * s, dx, dy);
      sx = -dx / 2;
      sy = -dy;
      v = -w1y * s;
    }
    if (unicode != TextSkipGlyph && !suppressed) {
      const TCTM& tm = state.GetTextMatrix();
      const double x = tm[4] + sx + rx, y = tm[5] + sy + ry;
      if (original) {
        AShown.Draw();
        DrawGlyphOfOriginalFont(AFont, x, y, code, bytes, unicode, static_cast<int32_t>(fontWidth));
      } else {
        AShown.Add({x, y, tm[4], tm[5], code, bytes, unicode, static_cast<int32_t>(fontWidth)});
      }
    }
    // Spacing adds to the displacement as it does across: a negative Tc moves the next glyph further down.
    if (vertical)
      state.TextShift(0, tc + tw - v);
    else
      state.TextShift((pdfWidth * size * 0.001 + tc + tw) * scaling, 0);
  }
}

// The glyph is drawn in the original font of the stand-in font, which the state shows meanwhile.
void TPdfRenderer::DrawGlyphOfOriginalFont(IFontItem& AFont, double X, double Y, int32_t ACode, int32_t ABytes,
                                           int32_t AUnicode, int32_t AWidth) {
  std::shared_ptr<IFontItem> current = FGraphicState->GetFont();
  const double size = FGraphicState->GetFontSize();
  FGraphicState->SetFont(AFont.GetOriginalFont(), size);
  FOutputDev->DrawChar(*FGraphicState, X, Y, ACode, ABytes, AUnicode, AWidth);
  FGraphicState->SetFont(current, size);
}

}  // namespace vl
