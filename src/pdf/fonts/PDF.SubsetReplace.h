#pragma once
// What the replacement of embedded subsets by installed fonts shares: the manager's context, the
// subset tag, and the temporary composite font built on an installed font.
#include <functional>
#include <memory>

#include "PDF.Font.Base.h"

namespace vl {

class TCMap;
class TPdfDictionary;
class TPdfStream;

struct TSubsetReplaceContext {
  TPdfObjectManager* ObjectManager = nullptr;
  std::shared_ptr<IFontManager> FontManager;
  std::shared_ptr<IPdfProgress> Progress;
  // (candidate count, candidate position from 1): the progress inside one font.
  std::function<void(int32_t ACount, int32_t AIndex)> SubProgress;
  bool Aborted() const;
};

// ABCDEF+Arial gives Arial; names without six capitals and "+" stay as they are.
UnicodeString RemoveSubsetTag(const UnicodeString& AName);

// The descriptor flags of a replacement's styles: ForceBold and Italic.
int32_t DescriptorStyleFlags(TFontStyles AStyles);

// Codes 00 to FF mapped to themselves.
TCMap OneByteIdentityCMap();
// A stream holding the CMap as the writer saves it.
std::unique_ptr<TPdfStream> CMapStream(TCMap& ACMap);
// "Adobe", "Identity", 0.
std::unique_ptr<TPdfDictionary> IdentitySystemInfo();
// Completes the composite font with its descendant and ToUnicode map, hands the dictionary tree to
// the object manager as a temporary object and loads it as a system font; nothing once cancellation
// is reported.
std::unique_ptr<TPdfDictBaseFont> LoadReplacementFont(const TSubsetReplaceContext& AContext,
                                                      std::unique_ptr<TPdfDictionary> AType0Dict,
                                                      std::unique_ptr<TPdfDictionary> ADescendant, TCMap& AToUnicode);

}  // namespace vl
