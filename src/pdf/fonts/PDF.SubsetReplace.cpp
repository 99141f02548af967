/*
 * Supplies the pieces from which a font replacement builds a temporary composite font. A caller
 * fills a Type 0 dictionary and a descendant, using the helpers for style flags, system info and
 * CMaps, and passes both to LoadReplacementFont, which joins them, gives the tree to the object
 * manager and loads the font from it. The helpers keep no state; cancellation is read from the
 * context's progress object.
 */
#include "PDF.SubsetReplace.h"

#include "PDF.CMap.h"
#include "PDF.Font.Type0.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PdfProgress.h"

namespace vl {

bool TSubsetReplaceContext::Aborted() const { return Progress && Progress->GetAborted(); }

UnicodeString RemoveSubsetTag(const UnicodeString& AName) {
  const size_t plus = AName.find(u'+');
  // With the first plus at index 6 the name has at least seven characters, so the loop and
  // substr(7) stay in range; "ABCDEF+" alone gives an empty name.
  if (plus != 6) return AName;
  for (size_t i = 0; i < 6; ++i)
    if (AName[i] < u'A' || AName[i] > u'Z') return AName;
  return AName.substr(7);
}

int32_t DescriptorStyleFlags(TFontStyles AStyles) {
  constexpr int32_t kFlagForceBold = 262144, kFlagItalic = 64;
  return (AStyles.Contains(TFontStyle::fsBold) ? kFlagForceBold : 0) + (AStyles.Contains(TFontStyle::fsItalic) ? kFlagItalic : 0);
}

TCMap OneByteIdentityCMap() {
  TCMap cmap;
  cmap.AddCodeSpaceRange(0, 0xFF, 1);
  cmap.AddCodeRange(0, 0xFF, 1, 0);
  return cmap;
}

std::unique_ptr<TPdfStream> CMapStream(TCMap& ACMap) {
  auto stream = std::make_unique<TPdfStream>();
  ACMap.SaveToStream(*stream->GetDecodedStream());
  stream->SetDecoded(true);
  return stream;
}

std::unique_ptr<TPdfDictionary> IdentitySystemInfo() {
  auto info = std::make_unique<TPdfDictionary>();
  info->AddString(u"Registry", u"Adobe");
  info->AddString(u"Ordering", u"Identity");
  info->AddInteger(u"Supplement", 0);
  return info;
}

std::unique_ptr<TPdfDictBaseFont> LoadReplacementFont(const TSubsetReplaceContext& AContext,
                                                      std::unique_ptr<TPdfDictionary> AType0Dict,
                                                      std::unique_ptr<TPdfDictionary> ADescendant, TCMap& AToUnicode) {
  auto descendants = std::make_unique<TPdfArray>();
  descendants->Add(std::move(ADescendant));
  AType0Dict->Add(u"DescendantFonts", std::move(descendants));
  AType0Dict->Add(u"ToUnicode", CMapStream(AToUnicode));
  // The raw pointer is kept because release() empties AType0Dict, while LoadFont still needs the
  // dictionary that the manager now holds.
  TPdfDictionary* dict = AType0Dict.get();
  AContext.ObjectManager->AddTempObject(AType0Dict.release());
  if (AContext.Aborted()) return nullptr;
  auto font = std::make_unique<TPdfDictFontType0>(AContext.ObjectManager, AContext.FontManager);
  font->SetIsSystemFont(true);
  font->SetProgress(AContext.Progress);
  font->LoadFont(dict);
  return font;
}

}  // namespace vl
