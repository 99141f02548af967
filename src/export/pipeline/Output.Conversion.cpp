/*
 * Turns interpreter paths into page-model shapes, and PDF fonts into installed font names. A path
 * is transformed point by point, and each sub-path becomes a chain of lines and curves in which
 * every shape starts where the last one ended. A font name loses its subset tag and style words,
 * is looked up on the platform and, failing that, gives way to a fallback chosen by the descriptor
 * flags. The outcome is stored in the font item, so that later calls can skip the search.
 */
#include "Output.Conversion.h"

#include <cmath>
#include <exception>

#include "fonts/Font.FindFont.h"
#include "fonts/Font.Platform.h"
#include "pdf/core/PDF.FontInterface.h"
#include "render/PS.Path.h"

namespace vl {

namespace {

// The matrix {2, 0, 0, -2, 0, 100} takes (10, 5) to (20, 90).
TPdfPoint ConversionTransform(const TCTM& M, double x, double y) {
  return {M[0] * x + M[2] * y + M[4], M[1] * x + M[3] * y + M[5]};
}

// Point 0 is the start; after it a curve takes three points, two controls and the end, and a line
// takes one. Fewer than two points give false and leave AShapes untouched.
bool GetPolyDraw(const TPSSubPath& ASubPath, const TCTM& AMatrix, TPdfShapes& AShapes) {
  const int32_t count = ASubPath.GetNumPoints();
  if (count < 2) return false;
  TPdfPoint current = ConversionTransform(AMatrix, ASubPath.getX(0), ASubPath.getY(0));
  for (int32_t i = 1; i < count;) {
    TPdfShape shape;
    shape.StartPoint = current;
    // A curve flag without two more points after it is drawn as a line, which keeps the reads at i
    // + 1 and i + 2 inside the sub-path.
    if (ASubPath.getCurve(i) && i + 2 < count) {
      shape.LineType = TPdfLineType::ltBezier;
      shape.StartCtrlPoint = ConversionTransform(AMatrix, ASubPath.getX(i), ASubPath.getY(i));
      shape.EndCtrlPoint = ConversionTransform(AMatrix, ASubPath.getX(i + 1), ASubPath.getY(i + 1));
      shape.EndPoint = ConversionTransform(AMatrix, ASubPath.getX(i + 2), ASubPath.getY(i + 2));
      i += 3;
    } else {
      shape.EndPoint = ConversionTransform(AMatrix, ASubPath.getX(i), ASubPath.getY(i));
      ++i;
    }
    current = shape.EndPoint;
    AShapes.push_back(shape);
  }
  const TPdfPoint first = AShapes.front().StartPoint;
  // The distance is in output units. The tolerance spares a path that already returns to its start
  // a closing line of almost no length.
  if (ASubPath.IsClosed() && std::hypot(first.X - current.X, first.Y - current.Y) > 0.01) {
    TPdfShape closing;
    closing.StartPoint = current;
    closing.EndPoint = first;
    AShapes.push_back(closing);
  }
  return true;
}

void GetFontAttrib(UnicodeString& AName, std::u16string_view AWord, TFontStyle AStyle, bool AHasStyle,
                   TFontStyles& AStyles) {
  // AWord must be in lower case. The offset found in the lowered copy is used on the original, so
  // LowerCase must keep the length.
  const size_t at = LowerCase(AName).find(AWord);
  if (at == UnicodeString::npos) return;
  AName.erase(at, AWord.size() + 1);
  if (AHasStyle) AStyles.Include(AStyle);
}

UnicodeString GetPlainText(const UnicodeString& AText) {
  UnicodeString plain;
  for (char16_t c : LowerCase(AText))
    if (c >= u'a' && c <= u'z') plain += c;
  return plain;
}

// Gives the installed spelling: "TimesNewRoman" finds "Times New Roman" where that is installed.
// The first match in the platform's order wins.
bool SearchFont(const UnicodeString& AName, UnicodeString& AFound) {
  for (const UnicodeString& installed : FontPlatform().ScreenFonts()) {
    if (IsSameFont(installed, AName)) {
      AFound = installed;
      return true;
    }
  }
  return false;
}

UnicodeString FallbackFontName(TFontDescriptorFlags AFlags) {
  // The first matching flag decides, so a face marked both fixed-pitch and serif gets Courier New.
  if (AFlags.Contains(TFontDescriptorFlag::ffFixedPitch)) return u"Courier New";
  if (AFlags.Contains(TFontDescriptorFlag::ffSerif)) return u"Times New Roman";
  if (AFlags.Contains(TFontDescriptorFlag::ffSymbolic)) return u"Windings";
  if (AFlags.Contains(TFontDescriptorFlag::ffScript)) return u"Type Upright BT";
  return u"Arial";
}

UnicodeString LookUpInstalledName(IFontItem& AFont, const UnicodeString& ABase, bool AUseOriginalName) {
  UnicodeString found;
  TFontStyles styles;
  // In this mode no style words are removed and no fallback is chosen; a failed lookup returns the
  // base name as it stands.
  if (AUseOriginalName) return FindWinFont(ABase, found, styles) ? found : ABase;
  UnicodeString plain;
  ExtractFont(ABase, styles, plain);
  UnicodeString platformName;
  // An empty name matches nothing in SearchFont, so a failed lookup runs on to the fallback.
  if (!FindWinFont(plain, platformName, styles)) platformName.clear();
  if (SearchFont(platformName, found)) return found;
  const size_t dash = platformName.find(u'-');
  // A name such as "Foo-Regular" is tried again as "Foo".
  if (dash != UnicodeString::npos && SearchFont(platformName.substr(0, dash), found)) return found;
  return FallbackFontName(AFont.GetFontFlags());
}

}  // namespace

void PostscriptPathToShapes(const TPSPath& APath, const TCTM& AMatrix, TPdfShapesList& AShapes) {
  AShapes.clear();
  for (int32_t i = 0; i < APath.getNumSubpaths(); ++i) {
    TPdfShapesSubPath entry;
    const TPSSubPath& subPath = *APath.SubpathList(i);
    // A skipped sub-path adds no entry, so the indexes of entries and sub-paths can differ.
    if (!GetPolyDraw(subPath, AMatrix, entry.Shapes)) continue;
    entry.IsClosed = subPath.IsClosed();
    AShapes.push_back(std::move(entry));
  }
}

void ExtractFont(const UnicodeString& AName, TFontStyles& AStyles, UnicodeString& APlainName) {
  // "ABCDEF+Arial" has its plus at index 6 and gives "Arial"; a plus elsewhere is left alone.
  APlainName = AName.find(u'+') == 6 ? AName.substr(7) : AName;
  AStyles = {};
  GetFontAttrib(APlainName, u"bold", TFontStyle::fsBold, true, AStyles);
  GetFontAttrib(APlainName, u"heavy", TFontStyle::fsBold, true, AStyles);
  GetFontAttrib(APlainName, u"black", TFontStyle::fsBold, true, AStyles);
  GetFontAttrib(APlainName, u"fett", TFontStyle::fsBold, true, AStyles);
  GetFontAttrib(APlainName, u"italic", TFontStyle::fsItalic, true, AStyles);
  GetFontAttrib(APlainName, u"kursiv", TFontStyle::fsItalic, true, AStyles);
  // The word is cut but sets no style: with AHasStyle false the fsBold passed here is ignored.
  GetFontAttrib(APlainName, u"plain", TFontStyle::fsBold, false, AStyles);
}

bool IsSameFont(const UnicodeString& A, const UnicodeString& B) {
  const UnicodeString plain = GetPlainText(A);
  // Without the empty test, two names in a non-Latin script would both reduce to nothing and
  // match.
  return !plain.empty() && plain == GetPlainText(B);
}

void GetWinFontName(const std::shared_ptr<IFontItem>& AFont, bool AUseOriginalName, UnicodeString& AName) {
  AName = u"Arial";
  if (!AFont) return;
  try {
    if (UnicodeString cached = AFont->GetWinFontName(); !cached.empty()) {
      AName = cached;
      return;
    }
    const UnicodeString base = AFont->GetBasefontname();
    if (AFont->GetIsSystemFont()) {
      // This returns before SetWinFontName, so a system font's name is not stored here.
      AName = base;
      return;
    }
    AName = AFont->GetIsSubset() ? base : LookUpInstalledName(*AFont, base, AUseOriginalName);
  } catch (const std::exception&) {
  }
  // Also reached after an exception: if the lookup throws, the "Arial" set at the start is stored
  // and the lookup need not fail again.
  AFont->SetWinFontName(AName);
}

}  // namespace vl
