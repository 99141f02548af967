#pragma once
// The per-document registry of the resources the renderer meets: every entry gets a small id,
// unique across all kinds, which the output devices use to fetch the parsed object or the PDF
// object behind it. Parsed colour spaces, patterns, shadings and functions are owned here, and
// decoded image bitmaps are kept in a cache file of the document's own.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/core/PDF.ColorServices.h"
#include "pdf/core/PDF.ExtGState.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

class TPdfArray;
class TPdfBaseObject;
class TPdfDictionary;
class TPdfDocument;
class TPdfReference;
class TPdfStream;
class TPdfObjectManager;
class TPsGraphicStateParams;
class TCustomBitmap32;
class TFileStream;
class TTempFileManager;
class IFontManager;

enum class TPdfResourceType : uint8_t {
  prtUnknownResource, prtExtendedGraphicState, prtColorSpace, prtPattern, prtShading, prtSoftmask, prtFunction
};

class TPdfResourceObject {
 public:
  // A plain entry (annotations, other objects).
  TPdfResourceObject() = default;
  virtual ~TPdfResourceObject();
  TPdfResourceObject(const TPdfResourceObject&) = delete;
  TPdfResourceObject& operator=(const TPdfResourceObject&) = delete;

  // An entry that only looks at the object, for searching.
  static std::unique_ptr<TPdfResourceObject> CreateProbe(TPdfBaseObject* AObject);

  TPdfResourceType GetPdfResourceType() const { return FPdfResourceType; }
  int32_t GetResourceID() const { return FResourceID; }
  void SetResourceID(int32_t Value) { FResourceID = Value; }
  int32_t GetObjectID() const { return FObjectID; }
  int32_t GetGenerationID() const { return FGenerationID; }
  TPdfBaseObject* GetPdfResourceObject() const { return FObject; }
  // An indirect object (number above 0) is held as a new reference to it, anything else as a clone.
  void SetPdfResourceObject(TPdfBaseObject* AObject, TPdfObjectManager* AManager);

  std::unique_ptr<TPdfResourceObject> Clone() { return DoClone(); }
  void Assign(TPdfResourceObject* Source) { DoAssign(Source); }
  // Base rule: the same kind, and both objects are names of the same text.
  virtual bool IsEqual(TPdfResourceObject* Other);
  // Entries that IsEqual accepts as equal give the same key; the base key is the same for all.
  virtual size_t EqualityKey() const { return 0; }

 protected:
  explicit TPdfResourceObject(TPdfResourceType AType) : FPdfResourceType(AType) {}
  virtual std::unique_ptr<TPdfResourceObject> DoClone() { return nullptr; }
  virtual void DoAssign(TPdfResourceObject*) {}
  void CopyBaseFrom(TPdfResourceObject& Source);

  TPdfResourceType FPdfResourceType = TPdfResourceType::prtUnknownResource;
  int32_t FResourceID = -1;
  int32_t FObjectID = -1;
  int32_t FGenerationID = -1;

 private:
  std::unique_ptr<TPdfBaseObject> FOwnedObject;
  TPdfBaseObject* FObject = nullptr;
};

class TPdfExtendedGraphicStateResource : public TPdfResourceObject {
 public:
  explicit TPdfExtendedGraphicStateResource(const TPSExtendedGraphicState& AState)
      : TPdfResourceObject(TPdfResourceType::prtExtendedGraphicState), FState(AState) {}
  TPSExtendedGraphicState* GetExtendedGraphicState() { return &FState; }
  bool IsEqual(TPdfResourceObject* Other) override;
  size_t EqualityKey() const override { return FState.ExactValuesHash(); }

 private:
  TPSExtendedGraphicState FState;
};

class TPdfColorSpaceResource : public TPdfResourceObject {
 public:
  TPdfColorSpaceResource() : TPdfResourceObject(TPdfResourceType::prtColorSpace) {}
  ~TPdfColorSpaceResource() override;
  TPsCustomColorSpace* GetColorSpace() const { return FColorSpace.get(); }
  void SetColorSpace(std::unique_ptr<TPsCustomColorSpace> Value) { FColorSpace = std::move(Value); }
  // The same colour-space object or an equal one.
  bool HoldsColorSpace(const TPsCustomColorSpace* AColorSpace) const;
  bool IsEqual(TPdfResourceObject* Other) override;

 protected:
  std::unique_ptr<TPdfResourceObject> DoClone() override;
  void DoAssign(TPdfResourceObject* Source) override;

 private:
  std::unique_ptr<TPsCustomColorSpace> FColorSpace;
};

class TPdfPatternResource : public TPdfResourceObject {
 public:
  TPdfPatternResource() : TPdfResourceObject(TPdfResourceType::prtPattern) {}
  ~TPdfPatternResource() override;
  TPSCustomPattern* GetPattern() const { return FPattern.get(); }
  void SetPattern(std::unique_ptr<TPSCustomPattern> Value) { FPattern = std::move(Value); }
  bool IsEqual(TPdfResourceObject* Other) override;

 private:
  std::unique_ptr<TPSCustomPattern> FPattern;
};

class TPdfShadingResource : public TPdfResourceObject {
 public:
  TPdfShadingResource() : TPdfResourceObject(TPdfResourceType::prtShading) {}
  ~TPdfShadingResource() override;
  TPsCustomShading* GetShading() const { return FShading.get(); }
  void SetShading(std::unique_ptr<TPsCustomShading> Value) { FShading = std::move(Value); }
  bool IsEqual(TPdfResourceObject* Other) override;

 private:
  std::unique_ptr<TPsCustomShading> FShading;
};

class TPdfSoftmaskResource : public TPdfResourceObject {
 public:
  explicit TPdfSoftmaskResource(const TCTM& ACTM)
      : TPdfResourceObject(TPdfResourceType::prtSoftmask), FSoftmaskCTM(ACTM) {}
  const TCTM& GetSoftmaskCTM() const { return FSoftmaskCTM; }
  bool IsEqual(TPdfResourceObject*) override { return false; }

 private:
  TCTM FSoftmaskCTM;
};

class TPdfFunctionResource : public TPdfResourceObject {
 public:
  TPdfFunctionResource() : TPdfResourceObject(TPdfResourceType::prtFunction) {}
  ~TPdfFunctionResource() override;
  TPdfCustomFunction* GetPdfFunction() const { return FPdfFunction.get(); }
  void SetPdfFunction(std::unique_ptr<TPdfCustomFunction> Value) { FPdfFunction = std::move(Value); }

 private:
  std::unique_ptr<TPdfCustomFunction> FPdfFunction;
};

class TPdfImageResource : public TPdfResourceObject {
 public:
  // Where the decoded bitmap starts in the image cache file, -1 while none is stored.
  int64_t GetStreamPos() const { return FStreamPos; }
  void SetStreamPos(int64_t Value) { FStreamPos = Value; }

 private:
  int64_t FStreamPos = -1;
};

class TPdfResourceObjectList {
 public:
  // The list takes the entry over; answers it.
  TPdfResourceObject* AddNewResource(std::unique_ptr<TPdfResourceObject> AEntry);
  // The id of the first entry whose IsEqual accepts the probe, else -1.
  int32_t GetResourceID(TPdfResourceObject* AProbe) const;
  TPdfResourceObject* GetResourceObject(int32_t AObjectID, int32_t AGenerationID) const;
  TPdfResourceObject* GetResourceObject(int32_t AResourceID) const;
  TPdfResourceObject* GetResourceObject(TPdfResourceObject* AProbe) const;
  // By numbers for an indirect object, else through a probe entry.
  TPdfResourceObject* GetResourceObject(TPdfBaseObject* AObject) const;

  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  TPdfResourceObject* GetItem(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  void Clear();

 private:
  static uint64_t ObjectKey(int32_t AObjectID, int32_t AGenerationID) {
    return uint64_t{static_cast<uint32_t>(AObjectID)} << 32 | static_cast<uint32_t>(AGenerationID);
  }

  std::vector<std::unique_ptr<TPdfResourceObject>> FItems;
  // The first entry of each object number and of each resource id, so that a page with thousands of
  // annotations is not searched entry by entry; an entry keeps both once it is listed.
  std::unordered_map<uint64_t, TPdfResourceObject*> FFirstByObject;
  std::unordered_map<int32_t, TPdfResourceObject*> FFirstByResourceID;
  // The entries of each equality key in list order: a page setting thousands of soft masks makes
  // thousands of graphics states that are searched for on every form.
  std::unordered_map<size_t, std::vector<TPdfResourceObject*>> FByEqualityKey;
};

struct TPdfInlineImageResource {
  TPdfInlineImageResource();
  ~TPdfInlineImageResource();
  int32_t ResourceID = -1;
  std::unique_ptr<TPdfStream> PdfImageStream;
  std::unique_ptr<TCustomBitmap32> Bitmap;
};

class TPdfResourceManager {
 public:
  static constexpr int32_t InlineImageBucketCount = 1024;

  TPdfResourceManager();
  ~TPdfResourceManager();
  TPdfResourceManager(const TPdfResourceManager&) = delete;
  TPdfResourceManager& operator=(const TPdfResourceManager&) = delete;

  // Back to the empty state: ids from 1, no singletons, no cache file.
  void Clear();

  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager; }
  void SetPdfObjectManager(TPdfObjectManager* Value) { FPdfObjectManager = Value; }
  const std::shared_ptr<IFontManager>& GetPdfFontManager() const { return FPdfFontManager; }
  void SetPdfFontManager(std::shared_ptr<IFontManager> Value) { FPdfFontManager = std::move(Value); }
  const TCmsProfile& GetCmsOutputProfile() const { return FCmsOutputProfile; }
  void SetCmsOutputProfile(const TCmsProfile& Value) { FCmsOutputProfile = Value; }
  // Reaches every ICC-based space parsed here: they keep the profile record's address.
  void SetRenderIntent(TPsRenderingIntent Value) { FCmsOutputProfile.IccRenderingIntent = Value; }

  // -1 for a state at its defaults.
  int32_t AddExtendedGraphicStateResource(const TPsGraphicStateParams& GraphicsState);
  TPSExtendedGraphicState* GetExtendedGraphicState(int32_t ResourceID) const;
  int32_t GetResourceID(const TPSExtendedGraphicState& ExtendedGraphicState) const;

  // The device names give the shared singletons with id -1. Parser exceptions pass through.
  TPsCustomColorSpace* AddColorSpaceResource(TPdfBaseObject* ColorSpace, int32_t& ResourceID);
  TPsCustomColorSpace* AddColorSpaceResource(TPdfBaseObject* ColorSpace);
  TPsCustomColorSpace* GetColorSpaceByType(TPsColorSpaceType ColorSpaceType);
  TPsCustomColorSpace* GetColorSpaceByID(int32_t ResourceID) const;
  TPdfBaseObject* GetPdfColorSpaceResourceObjectByID(int32_t ResourceID) const;
  int32_t GetResourceID(const TPsCustomColorSpace* ColorSpace) const;

  // An object the colour subsystem does not make into a pattern (shading) is registered all the same.
  TPSCustomPattern* AddPatternResource(TPdfBaseObject* PdfPatternResource, int32_t& ResourceID);
  TPSCustomPattern* AddPatternResource(TPdfBaseObject* PdfPatternResource);
  TPsCustomShading* AddShadingResource(TPdfBaseObject* PdfShadingResource, int32_t& ResourceID);
  TPsCustomShading* AddShadingResource(TPdfBaseObject* PdfShadingResource);
  int32_t GetResourceID(const TPSCustomPattern* PsPattern) const;
  int32_t GetResourceID(const TPsCustomShading* PsShading) const;
  TPdfBaseObject* GetPdfPatternResourceObjectByID(int32_t ResourceID) const;
  TPdfBaseObject* GetPdfShadingResourceObjectByID(int32_t ResourceID) const;

  // Always a new entry.
  int32_t AddSoftmaskResource(TPdfBaseObject* APdfSoftmaskResource, const TCTM& ASoftmaskCTM);
  TPdfBaseObject* GetPdfSofmaskResourceObjectByID(int32_t ResourceID) const;
  // The identity for an id that is no soft mask.
  TCTM GetPdfSofmaskCTMByID(int32_t ResourceID) const;

  // "Default", "Identity" and unusable functions give nothing and id -1.
  TPdfCustomFunction* AddFunctionResource(TPdfBaseObject* PdfFunctionResource, int32_t& ResourceID);
  TPdfCustomFunction* AddFunctionResource(TPdfBaseObject* PdfFunctionResource);
  TPdfCustomFunction* GetPdfFunctionByID(int32_t ResourceID) const;
  TPdfBaseObject* GetPdfFunctionResourceObjectByID(int32_t ResourceID) const;
  // Function entries match only by their PDF object: always -1.
  int32_t GetResourceID(const TPdfCustomFunction* PdfFunction) const;

  int32_t AddAnnotationResource(TPdfBaseObject* PdfAnnotationResource);
  TPdfBaseObject* GetPdfAnnotationResourceObjectByID(int32_t ResourceID) const;
  TPdfDictionary* GetPdfAnnotationDictionaryByID(int32_t ResourceID) const;
  int32_t AddOtherResource(TPdfBaseObject* PdfResource);
  TPdfBaseObject* GetPdfOtherResourceObjectByID(int32_t ResourceID) const;

  // Every kind list but images, in the order colour spaces, patterns, shadings, soft masks,
  // extended graphics states, functions, annotations, others.
  TPdfResourceObject* GetResourceObjByID(int32_t ResourceID) const;
  int32_t ImportResource(TPdfResourceManager* PdfResourceManager, int32_t ResourceID);

  // -1 for a stream without an object number (inline images, new streams).
  int32_t AddImageResource(TPdfStream* APdfImageObj);
  // Appends the bitmap to the cache file; the image's entry points at the last copy.
  bool AddDecodedImage(TPdfStream* APdfImageObj, const TCustomBitmap32& ABitmap);
  bool GetDecodedImage(TPdfStream* APdfImageObj, TCustomBitmap32& ABitmap);
  // Creates the document's own cache file on first use.
  bool CreateImageResStream();
  // The cache file's name while it exists, else empty.
  UnicodeString GetImageResFileName() const;

  int32_t GetInlineImageResourceHashKey(TPdfStream* AStream) const;
  // The id of an inline image with the same decoded data, else -1.
  int32_t HasInlineImageResource(TPdfStream* APdfImageObj) const;
  int32_t AddInlineImageResource(TPdfStream* APdfImageObj, const TCustomBitmap32& ABitmap);
  bool GetInlineImageBitmap(int32_t AResourceID, TCustomBitmap32& ABitmap) const;

  // Resources handed to the first page of another document: a copy rebuilt from the keys each kind
  // needs, never referring back here. Exports answer the new resource name (empty when nothing was
  // exported); imports reuse an earlier import that compares equal.
  UnicodeString ExportImageResource(TPdfDocument* ADstPdfDoc, int32_t AObjectID, int32_t AGenerationID);
  UnicodeString ExportPatternResource(TPdfDocument* ADstPdfDoc, TPdfBaseObject* APatternObj);
  UnicodeString ExportShadingResource(TPdfDocument* ADstPdfDoc, TPdfBaseObject* AShadingObj);
  bool ImportImageResource(TPdfDocument* AImportDocument, const UnicodeString& AResourcename,
                           int32_t& AImageObjectID, int32_t& AImageGenID);
  // The pattern or shading is the imported dictionary, owned by this document.
  bool ImportPatternResource(TPdfDocument* AImportDocument, const UnicodeString& AResourcename,
                             TPdfDictionary*& APatternObj);
  bool ImportShadingResource(TPdfDocument* AImportDocument, const UnicodeString& AResourcename,
                             TPdfDictionary*& AShadingObj);

  // Earlier imports that compare equal; the references are the caller's.
  std::unique_ptr<TPdfReference> FindColorSpace(TPdfBaseObject* AObject);
  std::unique_ptr<TPdfReference> FindFunction(TPdfBaseObject* AObject);
  std::unique_ptr<TPdfReference> FindImage(TPdfStream* AStream);
  TPdfDictionary* FindPattern(TPdfDictionary* ADictionary);
  TPdfDictionary* FindShading(TPdfBaseObject* AObject);

  // Structural equality: true only where equality can be shown.
  static UnicodeString GetColorspaceFamily(TPdfBaseObject* AObject);
  static bool CompareColorSpace(TPdfBaseObject* A, TPdfBaseObject* B);
  static bool ComparePdfFunction(TPdfBaseObject* A, TPdfBaseObject* B);
  static bool CompareImages(TPdfStream* A, TPdfStream* B);
  static bool ComparePatterns(TPdfDictionary* A, TPdfDictionary* B);
  static bool CompareShadings(TPdfBaseObject* A, TPdfBaseObject* B);
  static bool CompareStreams(TPdfStream* A, TPdfStream* B);

 private:
  using TObjectNumbers = std::vector<std::pair<int32_t, int32_t>>;
  using TInlineImageBucket = std::vector<std::unique_ptr<TPdfInlineImageResource>>;

  int32_t GetNewResourceID() { return FCurrentResourceID++; }
  // Sets the entry's object, gives it a new id and appends it.
  TPdfResourceObject* Register(TPdfResourceObjectList& AList, std::unique_ptr<TPdfResourceObject> AEntry,
                               TPdfBaseObject* AObject);
  TAddColorSpaceResourceCB ColorSpaceCallback();
  TAddShadingResourceCB ShadingCallback();
  TPsCustomColorSpace* SingletonForName(TPdfBaseObject* AObject);
  std::unique_ptr<TPsCustomColorSpace>* SingletonSlot(TPsColorSpaceType AType);
  TPdfImageResource* FindImageEntry(TPdfStream* APdfImageObj) const;
  void CloseImageResStream();
  void ClearInlineImages();

  // The copies of the exchange; AImport is true when copying into this document.
  std::unique_ptr<TPdfStream> CopyImageResource(TPdfStream* ASource, TPdfObjectManager* AManager, bool AImport);
  std::unique_ptr<TPdfDictionary> CopyPatternResource(TPdfDictionary* ASource, TPdfObjectManager* AManager,
                                                      bool AImport);
  std::unique_ptr<TPdfDictionary> CopyShadingResource(TPdfBaseObject* ASource, TPdfObjectManager* AManager,
                                                      bool AImport);
  std::unique_ptr<TPdfBaseObject> CopyColorSpaceIndirect(TPdfBaseObject* AObject, TPdfObjectManager* AManager,
                                                         bool AImport);
  std::unique_ptr<TPdfBaseObject> CopyColorSpaceResource(TPdfBaseObject* AObject, TPdfObjectManager* AManager,
                                                         bool AImport);
  std::unique_ptr<TPdfArray> CopyIccBased(TPdfArray* ASource, TPdfObjectManager* AManager);
  std::unique_ptr<TPdfArray> CopyIndexed(TPdfArray* ASource, TPdfObjectManager* AManager, bool AImport);
  std::unique_ptr<TPdfArray> CopySeparation(TPdfArray* ASource, TPdfObjectManager* AManager, bool AImport);
  std::unique_ptr<TPdfArray> CopyDeviceN(TPdfArray* ASource, TPdfObjectManager* AManager, bool AImport);
  std::unique_ptr<TPdfReference> CopyDeviceNAttributes(TPdfDictionary* ASource, TPdfObjectManager* AManager,
                                                       bool AImport);
  std::unique_ptr<TPdfBaseObject> CopyTintTransform(TPdfBaseObject* ATint, TPdfObjectManager* AManager,
                                                    bool ALookAmongImports);
  // Registers the new object in the manager's document and, when importing, records its numbers.
  std::unique_ptr<TPdfReference> RegisterCopy(TPdfObjectManager* AManager, std::unique_ptr<TPdfBaseObject> ACopy,
                                              TObjectNumbers* AImported);
  // The dictionary under the name in the category of the import document's first page: an earlier import
  // that compares equal, else a registered copy.
  TPdfDictionary* ImportNamedDictionary(TPdfDocument* AImportDocument, const char16_t* ACategory,
                                        const UnicodeString& AResourcename, TObjectNumbers& AImported,
                                        const std::function<TPdfDictionary*(TPdfDictionary*)>& AFind,
                                        const std::function<std::unique_ptr<TPdfBaseObject>(TPdfDictionary*)>& ACopy);
  std::unique_ptr<TPdfReference> FindIn(const TObjectNumbers& AImported, TPdfBaseObject* AObject,
                                        bool (*ACompare)(TPdfBaseObject*, TPdfBaseObject*));

  int32_t FCurrentResourceID = 1;
  TPdfObjectManager* FPdfObjectManager = nullptr;
  std::shared_ptr<IFontManager> FPdfFontManager;
  TCmsProfile FCmsOutputProfile;
  std::vector<TPdfResourceObjectList*> FResourceList;
  mutable std::recursive_mutex FCriticalSection;
  TObjectNumbers FImportedColorSpaces, FImportedFunctions, FImportedImages, FImportedPatterns, FImportedShadings;
  std::array<std::unique_ptr<TInlineImageBucket>, InlineImageBucketCount> FInlineImageResourceHashTable;
  std::unordered_map<int64_t, TPdfInlineImageResource*> FInlineImageResources;
  std::unique_ptr<TPsCustomColorSpace> FColorSpaceDeviceRGB, FColorSpaceDeviceCMYK, FColorSpaceDevGray,
      FColorSpacePattern;
  TPdfResourceObjectList FColorSpaceResources, FPatternResources, FShadingResources, FImageResources,
      FSoftmaskResources, FExtendedGraphicStateResources, FFunctionResources, FAnnotationResources,
      FOtherResources;
  std::unique_ptr<TTempFileManager> FImageResFolder;
  UnicodeString FImageResFileName;
  std::unique_ptr<TFileStream> FImageResStream;
};

}  // namespace vl
