/*
 * Produces the group code text of TEXT, MTEXT and IMAGE entities from their public fields. The
 * fields must be complete before the text is asked for, since names and handles are read at that
 * moment. TEXT leaves out groups whose value equals the default, while MTEXT packs font, slant and
 * underline into the content string itself.
 */
#include "Dxf.TextEntities.h"

#include "platform/KV_Strings.h"

namespace vl {

namespace {

// Takes the four hex digits from the highest to the lowest: 0x4E2D gives "\U+4E2D". A character
// outside the 16-bit range arrives as two surrogates and gives two such codes.
UnicodeString Hex4(char16_t C) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  UnicodeString text = u"\\U+";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(C >> shift) & 0xF];
  return text;
}

}  // namespace

UnicodeString TDxfTextEntity::DoGetAsString() {
  UnicodeString text = DxfGroup(10, DxfMm(FTextFrom.X)) + DxfGroup(20, DxfMm(FTextFrom.Y)) + DxfGroup(40, DxfMm(FHeight)) +
                       DxfGroup(1, FTextString);
  if (FRotation != 0) text += DxfGroup(50, AsDxfDouble(false, FRotation));
  if (FHorzScaling != 1) text += DxfGroup(41, AsDxfDouble(false, FHorzScaling));
  if (FFontStyles.Contains(TFontStyle::fsItalic)) text += DxfGroup(51, u"10");
  if (FStyleRef) text += DxfGroup(7, FStyleRef->GetItemName());
  // The second point is written only for a justification other than 0. The vertical group follows
  // only for values below 3, so the value 3 writes both points without group 73.
  if (FHorzJustification != 0) {
    text += DxfGroup(72, FHorzJustification) + DxfGroup(11, DxfMm(FTextTo.X)) + DxfGroup(21, DxfMm(FTextTo.Y));
    if (FHorzJustification < 3) text += DxfGroup(73, FVertJustification);
  }
  if (HasHandles()) text += DxfGroup(100, u"AcDbText");
  return text;
}

// The codes for font, slant and underline come first and apply to the text after them. Backslash
// and braces are MTEXT control characters and get a backslash: "a{b" becomes "a\{b". A tab becomes
// "\U+0009".
UnicodeString TDxfMTextEntity::DxfEncodeText() const {
  UnicodeString text;
  if (!FFontName.empty()) text += u"\\F" + FFontName + u";";
  if (FFontStyles.Contains(TFontStyle::fsItalic)) text += u"\\Q10";
  const bool underline = FFontStyles.Contains(TFontStyle::fsUnderline);
  if (underline) text += u"\\L";
  for (char16_t c : FTextString) {
    if (c < 32 || c >= 256)
      text += Hex4(c);
    else if (c == u'\\' || c == u'{' || c == u'}')
      text += UnicodeString(1, u'\\') + c;
    else
      text += c;
  }
  if (underline) text += u"\\l";
  return text;
}

UnicodeString TDxfMTextEntity::DoGetAsString() {
  UnicodeString text = DxfGroup(10, DxfMm(FTextFrom.X)) + DxfGroup(20, DxfMm(FTextFrom.Y)) + DxfGroup(40, DxfMm(FHeight)) +
                       DxfGroup(41, DxfMm(FRectWidth)) + DxfGroup(71, u"1") + DxfGroup(72, u"1") +
                       DxfGroup(1, DxfEncodeText());
  if (FRotation != 0) text += DxfGroup(50, AsDxfDouble(false, FRotation));
  if (FStyleRef) text += DxfGroup(7, FStyleRef->GetItemName());
  return text;
}

UnicodeString TDxfImageEntity::DoGetAsString() {
  // -1 is the initial value, so an image that was not linked to its definition raises an error
  // before a broken reference is written.
  if (FHardPointerID == -1) RaiseDxfReferenceError(u"IMAGE", u"IMAGEREF object");
  return DxfGroup(90, u"0") + DxfGroup(10, DxfMm(FBottomLeft.X)) + DxfGroup(20, DxfMm(FBottomLeft.Y)) +
         DxfGroup(11, DxfScaleValue(FScaleX)) + DxfGroup(21, u"0.0") + DxfGroup(12, u"0.0") +
         DxfGroup(22, DxfScaleValue(FScaleY)) + DxfGroup(13, IntToStr(FWidth) + u".0") +
         DxfGroup(23, IntToStr(FHeight) + u".0") + DxfGroup(340, DxfHex(FHardPointerID)) + DxfGroup(70, u"15") +
         DxfGroup(280, u"0") + DxfGroup(281, u"50") + DxfGroup(282, u"50") + DxfGroup(283, u"0") +
         DxfGroup(360, DxfHex(FHardOwnerID)) + DxfGroup(71, u"1") + DxfGroup(91, u"2") + DxfGroup(14, u"-0.5") +
         DxfGroup(24, u"-0.5") + DxfGroup(14, AsDxfDouble(false, FWidth - 0.5)) +
         DxfGroup(24, AsDxfDouble(false, FHeight - 0.5));
}

}  // namespace vl
