#pragma once
// The typed page-tree objects that replace the parsed dictionaries in the object store: nodes of
// "Pages" and the pages themselves with their boxes, rotation, resources, content and annotations.
#include <cstdint>
#include <functional>
#include <memory>

#include "pdf/core/PDF.Collections.h"
#include "platform/KV_GraphicTypes.h"

namespace vl {

class TPdfImageData;

class IPdfProgress;
class IFontManager;
class IAnnotations;
class TPdfDocument;
class TPdfObjectManager;
class TPdfCustomContentStream;
class TPdfObjResourceDictionary;
class TPdfFonts;
class TMemoryStream;

class TPdfDictPageNode : public TPdfDictionary {
 public:
  TPdfDictPageNode();
  ~TPdfDictPageNode() override;

  TPdfDictPageNode* GetParent() const { return FParentNode; }
  void SetParent(TPdfDictPageNode* Value) { FParentNode = Value; }
  // The rotation after inheritance, as found in the file.
  int32_t GetCurrentRotation() const { return FCurrentRotation; }
  void SetCurrentRotation(int32_t Value) { FCurrentRotation = Value; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  virtual void SetProgress(std::shared_ptr<IPdfProgress> Value);

  // The resolved kid; nothing for an index outside the "Kids" array.
  TPdfBaseObject* GetKid(int32_t AIndex);
  int32_t GetKidCount();
  // "Count".
  int32_t GetPageCount() { return GetIntProperty(3); }
  // "UserUnit", 1 when absent.
  double GetUserUnit();

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* source) override;
  void DoInitialize() override { FDictType = TPdfDictType::dtPageNode; }
  UnicodeString DoGetKeyString(int32_t index) override;

  std::shared_ptr<IPdfProgress> FProgress;

 private:
  TPdfDictPageNode* FParentNode = nullptr;
  int32_t FCurrentRotation = 0;
};

// (Sender, action dictionary)
using TPageActionEvent = std::function<void(TObject* Sender, TPdfDictionary* AAction)>;

class TPdfObjPageAttributes : public TPdfDictPageNode {
 public:
  TPdfObjPageAttributes(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfObjPageAttributes() override;

  void SetProgress(std::shared_ptr<IPdfProgress> Value) override;

  // Rectangles in their left, top, right, bottom reading: lower-left x and y, upper-right x and y.
  void GetMediaBox(TBounds& ABox);
  void SetMediaBox(const TBounds& ABox);
  void GetCropBox(TBounds& ABox);
  void SetCropBox(const TBounds& ABox);
  // Of the crop box or the media box; exchanged for a quarter or three-quarter turn.
  double GetPageWidth(bool AUseCropBox);
  double GetPageHeight(bool AUseCropBox);
  // 0 to 359.
  int32_t getPageRotate();
  // Keeps 0, 90, 180 and 270; any other angle becomes 0.
  void SetPageRotate(int32_t AAngle);
  void SetUserUnit(double Value);

  TPdfRect GetBleedBox() { return GetRectProperty(5); }
  TPdfRect GetTrimBox() { return GetRectProperty(6); }
  TPdfRect GetArtBox() { return GetRectProperty(7); }
  TPdfArray* GetBeads() { return GetArrayProperty(11); }
  int32_t GetDuration() { return GetIntProperty(12); }
  TPdfDictionary* GetTransition() { return GetDictProperty(13); }
  TPdfDictionary* GetAdditionalActions() { return GetDictProperty(15); }
  TPdfDictionary* GetPieceInfo() { return GetDictProperty(16); }
  TDateTime GetLastModified() { return GetDateProperty(17); }
  int32_t GetStructParents() { return GetIntProperty(18); }
  UnicodeString GetID() { return GetStrProperty(19); }
  int32_t GetPrefZoom() { return GetIntProperty(20); }
  TPdfDictionary* GetSeperationInfo() { return GetDictProperty(21); }
  TPdfDictionary* GetGroup() { return GetDictProperty(22); }

  void InitResources();
  TPdfObjResourceDictionary* GetResources();
  // The resource object when it was built, else nothing.
  TPdfObjResourceDictionary* GetLoadedResources() const { return FResources.get(); }
  TPdfFonts* GetFonts();
  void InitContent(bool AForce = false);
  // The page's content as one stream.
  TPdfCustomContentStream* GetPdfContentStream();
  // Its decoded data.
  TMemoryStream* GetContentStream();
  bool GetIsPageEmty();
  void ClearContent();
  // An empty page of that size with new empty contents and resources.
  void InitEmptyPage(int32_t AWidth, int32_t AHeight);
  // Prepares resources and content once; runs the open action through OnOpenPageAction.
  void Open();
  // Frees content and resources, which are built again on the next request.
  void Close();

  IAnnotations* GetAnnotations() const { return FAnnotations.get(); }
  int32_t AnnotationCount();
  // Entries of the page's own "Font" resources, without inheritance.
  int32_t FontCount();
  // The image data as the page's "Thumb", stored as its filter encoded it; nothing when the page
  // has a thumbnail.
  void EmbedThumbnail(const TPdfImageData& AImageData);
  void RemoveThumbnail();
  // A form XObject of the resources, or an "Artifact" sequence of the content, marked as header,
  // footer or watermark (or as the given kind).
  bool HasPaginations(const UnicodeString* ADescription);
  bool HasRedaction();
  // Removes the text comments; answers how many.
  int32_t DeleteTextCommentAnnotations();

  TPdfDocument* GetPdfDocument() const { return FPdfDocument; }
  void SetPdfDocument(TPdfDocument* Value) { FPdfDocument = Value; }
  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager; }
  const std::shared_ptr<IFontManager>& GetPdfFontManager() const { return FPdfFontManager; }
  const TPageActionEvent& GetOnOpenPageAction() const { return FOnOpenPageAction; }
  void SetOnOpenPageAction(TPageActionEvent Value) { FOnOpenPageAction = std::move(Value); }
  const TPageActionEvent& GetOnClosePageAction() const { return FOnClosePageAction; }
  void SetOnClosePageAction(TPageActionEvent Value) { FOnClosePageAction = std::move(Value); }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoInitialize() override { FDictType = TPdfDictType::dtPageAttribute; }
  UnicodeString DoGetKeyString(int32_t index) override;

 private:
  std::unique_ptr<TPdfStream> ContentsCopy();
  std::unique_ptr<TPdfStream> NewContentsStream();
  static std::unique_ptr<TPdfStream> ConcatenatedContents(TPdfArray& AParts);
  void RunPageAction(const char16_t* AKey, const TPageActionEvent& AEvent);
  bool IsLiveAnnotation(int32_t AIndex, const UnicodeString& ASubtype);

  bool FInitialized = false;
  std::unique_ptr<TPdfCustomContentStream> FContentStream;
  std::unique_ptr<TPdfObjResourceDictionary> FResources;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  TPdfDocument* FPdfDocument = nullptr;
  std::unique_ptr<IAnnotations> FAnnotations;
  TPageActionEvent FOnOpenPageAction;
  TPageActionEvent FOnClosePageAction;
};

}  // namespace vl
