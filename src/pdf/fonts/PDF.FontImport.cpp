// Fonts of another document made available in this one: the font dictionary is copied with the
// objects it references into this document, then loaded as a font item of this manager.
#include "PDF.Font.Simple.h"
#include "PDF.Font.Type0.h"
#include "PDF.FontManager.h"
#include "pdf/core/PDF.ObjectManager.h"
#include "pdf/core/PDF.ResourceShapes.h"

namespace vl {
namespace {

// A UseCMap chain longer than this is taken for a loop.
constexpr int32_t kMaxUseCMapDepth = 16;

// Builds the copy key by key from a fixed choice of entries, so a source key that no method here
// names does not reach the new dictionary. Larger parts, such as descriptors, width arrays and
// streams, become objects of their own in FObjects, and the parent gets only a reference to them.
// The source is only read.
class TFontDictionaryCopier {
 public:
  explicit TFontDictionaryCopier(TPdfObjectManager& AObjects) : FObjects(AObjects) {}

  // Type and Subtype are written before the subtype is tested, so ADest holds them even when the
  // result is false. ImportInstalledFont relies on that: it chooses the font class by the copied
  // Subtype and not by this result.
  bool CopyFontDictionary(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    CopyName(ASource, ADest, u"Type");
    CopyName(ASource, ADest, u"Subtype");
    const UnicodeString subtype = ASource.LookupNameDef(u"Subtype", u"");
    if (subtype == u"Type1" || subtype == u"TrueType") return CopySimpleFontDictionary(ASource, ADest);
    if (subtype == u"Type0") return CopyType0FontDictionary(ASource, ADest);
    return false;
  }

 private:
  // Gives up ownership to the object manager and returns the reference that the parent dictionary
  // stores in place of the object.
  std::unique_ptr<TPdfReference> Indirect(std::unique_ptr<TPdfBaseObject> AObject) {
    return FObjects.AddObjectRef(AObject.release());
  }

  // A failed lookup leaves the key out of ADest instead of writing a default, as in the integer
  // and byte string versions.
  static void CopyName(TPdfDictionary& ASource, TPdfDictionary& ADest, std::u16string_view AKey) {
    UnicodeString name;
    if (ASource.LookupName(AKey, name)) ADest.AddName(AKey, name);
  }
  static void CopyInteger(TPdfDictionary& ASource, TPdfDictionary& ADest, std::u16string_view AKey) {
    int32_t value = 0;
    if (ASource.LookupInteger(AKey, value)) ADest.AddInteger(AKey, value);
  }
  static void CopyByteString(TPdfDictionary& ASource, TPdfDictionary& ADest, std::u16string_view AKey) {
    RawByteString value;
    if (ASource.LookupByteString(AKey, value)) ADest.AddByteString(AKey, value);
  }

  // Type1 and TrueType dictionaries copy alike.
  bool CopySimpleFontDictionary(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    CopyName(ASource, ADest, u"BaseFont");
    CopyInteger(ASource, ADest, u"FirstChar");
    CopyInteger(ASource, ADest, u"LastChar");
    CopyWidth(ASource, ADest);
    CopyFontDescriptor(ASource, ADest);
    CopyEncoding(ASource, ADest);
    CopyStream(ASource, ADest, u"ToUnicode");
    return true;
  }

  bool CopyType0FontDictionary(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    CopyName(ASource, ADest, u"BaseFont");
    // An encoding given by name needs only that name. Otherwise it is an embedded CMap stream,
    // which may build on further CMaps, so the copy starts at depth 0.
    if (NameObjectOf(ASource.LookupAndResolve(u"Encoding")))
      CopyName(ASource, ADest, u"Encoding");
    else
      CopyCmapStream(ASource, ADest, u"Encoding", 0);
    CopyDescendentFonts(ASource, ADest);
    CopyStream(ASource, ADest, u"ToUnicode");
    return true;
  }

  void CopyDescendentFonts(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    TPdfArray* source = ASource.LookupArray(u"DescendantFonts");
    // An array that does not hold exactly one element is not copied at all, and the key stays
    // absent. With one element that is no dictionary, an empty array is still added.
    if (!source || source->GetCount() != 1) return;
    auto copy = std::make_unique<TPdfArray>();
    if (TPdfDictionary* cidFont = AsDictionary(source->GetResolvedItem(0))) {
      auto dict = std::make_unique<TPdfDictionary>();
      CopyCidFontDict(*cidFont, *dict);
      copy->Add(Indirect(std::move(dict)));
    }
    ADest.Add(u"DescendantFonts", Indirect(std::move(copy)));
  }

  void CopyCidFontDict(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    CopyName(ASource, ADest, u"Type");
    CopyName(ASource, ADest, u"Subtype");
    CopyName(ASource, ADest, u"BaseFont");
    CopyCidSystemInfo(ASource, ADest);
    CopyFontDescriptor(ASource, ADest);
    CopyInteger(ASource, ADest, u"DW");
    CopyCidWidth(ASource, ADest, u"W");
    // Only a pair is taken over; an array of another length leaves an empty DW2. This small array
    // is stored directly in the font dictionary, not as an object of its own.
    if (TPdfArray* dw2 = ASource.LookupArray(u"DW2")) {
      auto copy = std::make_unique<TPdfArray>();
      if (dw2->GetCount() == 2)
        for (int32_t i = 0; i < 2; ++i)
          if (TPdfNumber* number = NumberOf(dw2->GetResolvedItem(i))) copy->AddNumber(number->GetAsSingle());
      ADest.Add(u"DW2", std::move(copy));
    }
    CopyCidWidth(ASource, ADest, u"W2");
    // The map is either a name or a stream of glyph numbers, and each form needs its own way of
    // copying.
    if (NameObjectOf(ASource.LookupAndResolve(u"CIDToGIDMap")))
      CopyName(ASource, ADest, u"CIDToGIDMap");
    else
      CopyStream(ASource, ADest, u"CIDToGIDMap");
  }

  // Used for CID fonts and for CMap streams alike. The new dictionary is nested directly in ADest,
  // so no object manager is needed and the method can be static.
  static void CopyCidSystemInfo(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    TPdfDictionary* source = ASource.LookupDictionary(u"CIDSystemInfo");
    if (!source) return;
    TPdfDictionary* info = ADest.AddDictionary(u"CIDSystemInfo");
    CopyByteString(*source, *info, u"Registry");
    CopyByteString(*source, *info, u"Ordering");
    CopyInteger(*source, *info, u"Supplement");
  }

  void CopyFontDescriptor(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    TPdfDictionary* source = ASource.LookupDictionary(u"FontDescriptor");
    if (!source) return;
    auto descriptor = std::make_unique<TPdfDictionary>();
    CopyName(*source, *descriptor, u"Type");
    CopyName(*source, *descriptor, u"FontName");
    CopyByteString(*source, *descriptor, u"FontFamily");
    CopyName(*source, *descriptor, u"FontStretch");
    CopyInteger(*source, *descriptor, u"FontWeight");
    CopyInteger(*source, *descriptor, u"Flags");
    TPdfRect box;
    if (source->LookupRect(u"FontBBox", box)) descriptor->AddRect(u"FontBBox", box);
    for (const char16_t* key : {u"ItalicAngle", u"Ascent", u"Descent", u"Leading", u"CapHeight", u"XHeight", u"StemV",
                                u"StemH", u"AvgWidth", u"MaxWidth", u"MissingWidth"})
      CopyInteger(*source, *descriptor, key);
    CopyFontFile(*source, *descriptor);
    ADest.Add(u"FontDescriptor", Indirect(std::move(descriptor)));
  }

  void CopyFontFile(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    const char16_t* key = nullptr;
    TPdfStream* program = nullptr;
    // The loop does not stop at the first hit, so the last key that has a stream wins: with both
    // FontFile and FontFile3 present, FontFile3 is copied. Key and stream are set together because
    // the key tells readers the format of the font program.
    for (const char16_t* candidate : {u"FontFile", u"FontFile2", u"FontFile3"})
      if (TPdfStream* stream = StreamOf(ASource.LookupAndResolve(candidate))) key = candidate, program = stream;
    if (!program) return;
    std::unique_ptr<TPdfStream> copy = DecodedCopy(*program);
    TPdfDictionary& from = *program->GetDictionary();
    TPdfDictionary& to = *copy->GetDictionary();
    // DecodedCopy carries over the data but not the dictionary entries, so they are added here.
    // The lengths describe the decoded program, which the copy leaves unchanged, so they still fit
    // after the new compression.
    for (const char16_t* length : {u"Length1", u"Length2", u"Length3"}) CopyInteger(from, to, length);
    CopyName(from, to, u"Subtype");
    CopyStream(from, to, u"Metadata");
    ADest.Add(key, Indirect(std::move(copy)));
  }

  void CopyEncoding(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    TPdfBaseObject* encoding = ASource.LookupAndResolve(u"Encoding");
    if (NameObjectOf(encoding)) return CopyName(ASource, ADest, u"Encoding");
    TPdfDictionary* source = AsDictionary(encoding);
    if (!source) return;
    auto dict = std::make_unique<TPdfDictionary>();
    CopyName(*source, *dict, u"Type");
    CopyName(*source, *dict, u"BaseEncoding");
    if (TPdfArray* differences = source->LookupArray(u"Differences")) {
      auto copy = std::make_unique<TPdfArray>();
      // Order matters here: a number sets the code for the name after it, and further names take
      // the codes that follow. In [65 /A /B 97 /a], A gets 65, B gets 66 and a gets 97. Elements
      // of other types are dropped.
      for (int32_t i = 0; i < differences->GetCount(); ++i) {
        TPdfBaseObject* element = differences->GetResolvedItem(i);
        if (TPdfNumber* number = NumberOf(element))
          copy->AddInteger(number->GetAsInteger());
        else if (TPdfName* name = NameObjectOf(element))
          copy->AddName(name->GetName());
      }
      dict->Add(u"Differences", Indirect(std::move(copy)));
    }
    ADest.Add(u"Encoding", Indirect(std::move(dict)));
  }

  void CopyWidth(TPdfDictionary& ASource, TPdfDictionary& ADest) {
    TPdfArray* source = ASource.LookupArray(u"Widths");
    if (!source) return;
    auto copy = std::make_unique<TPdfArray>();
    for (int32_t i = 0; i < source->GetCount(); ++i) {
      TPdfNumber* number = NumberOf(source->GetItem(i));
      // A width belongs to the code FirstChar + i, so an element that is no number becomes 0
      // instead of being skipped. With FirstChar 32 and the elements 250, null, 408, code 34 keeps
      // its 408.
      number ? copy->AddNumber(number->GetAsSingle()) : copy->AddInteger(0);
    }
    ADest.Add(u"Widths", Indirect(std::move(copy)));
  }

  // Keeps both shapes these arrays can mix: a first CID with a nested list, and a CID range with
  // its values. [1 [500 600] 10 20 700] is copied as 1, a sub-array of two numbers, then 10, 20
  // and 700. Sub-arrays stay direct, and only the outer array becomes an object.
  void CopyCidWidth(TPdfDictionary& ASource, TPdfDictionary& ADest, std::u16string_view AKey) {
    TPdfArray* source = ASource.LookupArray(AKey);
    if (!source) return;
    auto copy = std::make_unique<TPdfArray>();
    for (int32_t i = 0; i < source->GetCount(); ++i) {
      TPdfBaseObject* element = source->GetResolvedItem(i);
      if (TPdfNumber* number = NumberOf(element)) {
        copy->AddNumber(number->GetAsSingle());
      } else if (TPdfArray* widths = ArrayOf(element)) {
        auto sub = std::make_unique<TPdfArray>();
        for (int32_t k = 0; k < widths->GetCount(); ++k)
          if (TPdfNumber* width = NumberOf(widths->GetResolvedItem(k))) sub->AddNumber(width->GetAsSingle());
        copy->Add(std::move(sub));
      }
    }
    ADest.Add(AKey, Indirect(std::move(copy)));
  }

  // Takes the source's decoded bytes and compresses them again with Flate, so the copy does not
  // depend on the filters the source used. Data and filter are set before EncodeStream is called.
  static std::unique_ptr<TPdfStream> DecodedCopy(TPdfStream& ASource) {
    auto copy = std::make_unique<TPdfStream>();
    copy->GetDecodedStream()->Data() = ASource.GetDecodedStream()->Data();
    copy->GetFilterList()->Add(TStreamFilter::sfFlate);
    copy->SetDecoded();
    copy->EncodeStream();
    copy->SetModified(true);
    return copy;
  }

  TPdfStream* CopyStream(TPdfDictionary& ASource, TPdfDictionary& ADest, std::u16string_view AKey) {
    TPdfStream* source = StreamOf(ASource.LookupAndResolve(AKey));
    if (!source) return nullptr;
    std::unique_ptr<TPdfStream> copy = DecodedCopy(*source);
    // The pointer is taken before ownership moves to the object manager, so that CopyCmapStream
    // can still fill in the dictionary of the copy.
    TPdfStream* result = copy.get();
    ADest.Add(AKey, Indirect(std::move(copy)));
    return result;
  }

  // Copies one CMap and then the one it builds on. A missing UseCMap ends the chain in the next
  // call, where CopyStream finds no stream. With the limit of 16, depths 0 to 16 are copied, at
  // most 17 streams; the last of these gets no UseCMap if that is a stream too. A non-null copy
  // also proves that source is not null.
  void CopyCmapStream(TPdfDictionary& ASource, TPdfDictionary& ADest, std::u16string_view AKey, int32_t ADepth) {
    TPdfStream* source = StreamOf(ASource.LookupAndResolve(AKey));
    TPdfStream* copy = CopyStream(ASource, ADest, AKey);
    if (!copy) return;
    TPdfDictionary& from = *source->GetDictionary();
    TPdfDictionary& to = *copy->GetDictionary();
    CopyName(from, to, u"Type");
    CopyName(from, to, u"CMapName");
    CopyCidSystemInfo(from, to);
    CopyInteger(from, to, u"WMode");
    if (NameObjectOf(from.LookupAndResolve(u"UseCMap")))
      CopyName(from, to, u"UseCMap");
    else if (ADepth < kMaxUseCMapDepth)
      CopyCmapStream(from, to, u"UseCMap", ADepth + 1);
  }

  TPdfObjectManager& FObjects;
};

}  // namespace

bool TPdfFontManager::CopyFontDictionary(TPdfDictionary& ASource, TPdfDictionary& ADest) {
  return FPdfObjectManager && TFontDictionaryCopier(*FPdfObjectManager).CopyFontDictionary(ASource, ADest);
}

// Returns the item made by an earlier import of the same installed name, compared without case, or
// builds a new one. The result is null when there is no object manager, no source font or
// dictionary, or a subtype other than the three handled below.
std::shared_ptr<IFontItem> TPdfFontManager::ImportInstalledFont(IFontItem& ASourceItem, IPdfFontManager& ASourceManager) {
  const UnicodeString installedName = ASourceItem.GetWinFontName();
  if (auto found = FImportedFonts.find(LowerCase(installedName)); found != FImportedFonts.end())
    return GetFontByID(found->second);
  TPdfFontItem* sourceItem = ASourceItem.GetPdfFontItem();
  TPdfDictBaseFont* sourceFont = sourceItem ? sourceItem->GetBaseFont() : nullptr;
  if (!FPdfObjectManager || !sourceFont) return nullptr;
  TPdfDictionary* source = sourceFont->GetFontDict();
  int32_t objectID = 0, generationID = 0;
  TPdfObjectManager* sourceObjects = ASourceManager.GetPdfObjectManager();
  // An indirect dictionary is fetched again by its numbers from the source document's own object
  // manager; a direct one is used as the font holds it.
  if (source && source->GetObjectID() > 0 && sourceObjects)
    source = AsDictionary(sourceObjects->GetObjectByID(source->GetObjectID(), static_cast<uint16_t>(source->GetGenerationID())));
  if (!source) return nullptr;

  auto* copy = new TPdfDictionary();
  // Registered while still empty, because the object number it receives here becomes the font ID
  // and the key in the font cache. Object 12 of generation 0 gives the ID 12_0.
  FPdfObjectManager->AddObjectRef(copy);
  objectID = copy->GetObjectID();
  generationID = copy->GetGenerationID();
  CopyFontDictionary(*source, *copy);
  const UnicodeString subtype = copy->LookupNameDef(u"Subtype", u"");
  std::unique_ptr<TPdfDictBaseFont> font;
  if (subtype == u"Type1")
    font = std::make_unique<TPdfDictFontType1>(FPdfObjectManager, weak_from_this().lock());
  else if (subtype == u"TrueType")
    font = std::make_unique<TPdfDictFontTrueType>(FPdfObjectManager, weak_from_this().lock());
  else if (subtype == u"Type0")
    font = std::make_unique<TPdfDictFontType0>(FPdfObjectManager, weak_from_this().lock());
  else
    return nullptr;
  const UnicodeString fontID = IntToStr(objectID) + u"_" + IntToStr(generationID);
  font->SetFontID(fontID);
  font->SetFontNameParam(fontID + u"_" + GetFontIdValue());
  try {
    font->LoadFont(copy);
  } catch (const std::exception&) {
    // A copy that fails to load is replaced by a standard font, and the import goes on with the
    // same object numbers.
    font = CreateStandardFontBasefont(u"Arial");
  }
  std::shared_ptr<IFontItem> item =
      FBaseFontItemCache->CreateFontItem(u"", objectID, generationID, std::move(font), false, nullptr);
  if (!item) return nullptr;
  TPdfFontItem& imported = *item->GetPdfFontItem();
  TPdfDictBaseFont& base = *imported.GetBaseFont();
  base.PrepareEncoding();
  base.GetFontEncoding().InitEncoding(base.GetIsSubset());
  if (FNeedReverseMapping) base.GetFontEncoding().InitReverseMapping();
  SaveFontfile(imported);
  // CreateFontItem has already run Initialize once. The second run reads the base font's values
  // again, now that the encoding is prepared and SaveFontfile has run.
  imported.Initialize();
  // Remembered only at this point, so an import that returned null earlier is tried afresh next
  // time.
  FImportedFonts[LowerCase(installedName)] = item->GetFontID();
  base.GetFontEncoding().CopyUsedMapping(sourceFont->GetFontEncoding());
  return item;
}

}  // namespace vl
