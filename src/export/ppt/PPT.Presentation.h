#pragma once
// The presentation in memory: a thin object layer over the tree of PowerPoint records, with slides,
// page setup, fonts, hyperlinks and sounds pointing into that tree, plus the picture store and the two
// summary property sets. Presentations start from the built-in empty presentation and are saved by the
// filer registered for their file extension.
#include <functional>
#include <memory>
#include <vector>

#include "PPT.Images.h"
#include "PPT.Records.Document.h"
#include "PPT.Records.ExObjects.h"
#include "PPT.Records.Slides.h"
#include "PPT.Records.h"
#include "PPT.Shapes.h"
#include "office/PropertySets.h"

namespace vl::ppt {

class TOfficePresentation;

class TSlideItem {
 public:
  explicit TSlideItem(TOfficePresentation& APresentation) : FPresentation(APresentation) {}
  ~TSlideItem();
  TShapes& GetShapes();  // made on first use
  TSlideContainer* GetSlideContainer() const { return FSlideContainer; }
  void SetSlideContainer(TSlideContainer* AContainer);
  int32_t GetSlideMasterID();
  void SetSlideMasterID(int32_t Value);
  int32_t GetSlideID() const { return 0; }
  TColor GetBackgroundColor();
  // Without a background shape the slide keeps following the master's background.
  void SetBackgroundColor(TColor Value);

 private:
  TOfficePresentation& FPresentation;
  std::unique_ptr<TShapes> FShapes;
  TSlideContainer* FSlideContainer = nullptr;
};

class TSlideCollection {
 public:
  explicit TSlideCollection(TOfficePresentation& APresentation) : FPresentation(APresentation) {}
  TSlideItem* Add();
  // One item per slide container of the tree, in tree order.
  void Initialize(TPowerPointRecords& ARecords);
  TSlideItem* GetItem(int32_t Index) const;  // raises EListError out of range
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }

 private:
  TOfficePresentation& FPresentation;
  std::vector<std::unique_ptr<TSlideItem>> FList;
};

enum class TSlideSizeType : uint8_t {
  ppSlideSizeOnScreen, ppSlideSizeLetterPaper, ppSlideSizeA4Paper, ppSlideSize35MM, ppSlideSizeOverhead,
  ppSlideSizeBanner, ppSlideSizeCustom
};
enum class TSlideOrientation : uint8_t { poPortrait, poLandscape };

class TPageSetup {
 public:
  int32_t FFirstSlideNumber = 1;
  float GetSlideWidth() const { return FSlideWidth; }
  float GetSlideHeight() const { return FSlideHeight; }
  // Points; each also makes the size a custom one.
  void SetSlideWidth(float Value);
  void SetSlideHeight(float Value);
  TSlideSizeType GetSlideSize() const { return FSlideSize; }
  void SetSlideSize(TSlideSizeType Value);
  void LoadProperties(TDocumentAtom* AAtom);
  void SaveProperties(TDocumentAtom* AAtom) const;
  TSlideOrientation FNotesOrientation = TSlideOrientation::poPortrait;
  TSlideOrientation FSlideOrientation = TSlideOrientation::poLandscape;

 private:
  float FSlideHeight = 540;
  float FSlideWidth = 720;
  TSlideSizeType FSlideSize = TSlideSizeType::ppSlideSizeOnScreen;
};

class TFontItem {
 public:
  TFontItem(TOfficePresentation& APresentation, TFontEntityAtom* AAtom) : FPresentation(APresentation), FFontAtom(AAtom) {}
  TFontEntityAtom* FontAtom() const { return FFontAtom; }
  UnicodeString GetFontName() const { return FFontAtom->FontName; }
  void SetFontName(const UnicodeString& Value) { FFontAtom->FontName = Value; }
  uint8_t GetCharSet() const { return FFontAtom->lfCharSet; }
  int32_t GetFontIndex() const { return FFontAtom->GetInstance(); }
  bool GetIsSubSet() const { return FFontAtom->IsSubSet; }
  // Embeds an installed TrueType font that is not one of the common ones.
  void SetIsSubSet(bool Value);
  // The font data record after the atom, written to the stream; false without one.
  bool SaveFontData(TStream& AStream);

 private:
  TOfficePresentation& FPresentation;
  TFontEntityAtom* FFontAtom;
};

class TFontCollection {
 public:
  explicit TFontCollection(TOfficePresentation& APresentation) : FPresentation(APresentation) {}
  void LoadFonts(TPPtFontCollection* ACollection);
  TFontItem* Add();
  TFontItem* AddFont(const UnicodeString& AName);
  TFontItem* IndexOf(const UnicodeString& AName) const;  // ignoring case; nullptr when missing
  void EmbedTrueTypeFonts();
  TFontItem* GetItem(int32_t Index) const;  // raises EListError out of range
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }

 private:
  TOfficePresentation& FPresentation;
  std::vector<std::unique_ptr<TFontItem>> FList;
};

class THyperLinkItem {
 public:
  TExHyperlink* FExHyperlink = nullptr;
  TExHyperlink9* FExHyperlink9 = nullptr;
  int32_t GetID() const { return FExHyperlink->GetObjectID(); }
  UnicodeString GetTarget() const { return FExHyperlink->GetTarget(); }
  void SetTarget(const UnicodeString& Value);
};

class THyperLinkCollection {
 public:
  explicit THyperLinkCollection(TOfficePresentation& APresentation) : FPresentation(APresentation) {}
  void LoadHyperLinks(TExObjList* AList, TCustomRecordContainer* ATagContainer);
  THyperLinkItem* Add();
  THyperLinkItem* Find(int32_t AObjectID) const;
  THyperLinkItem* GetItem(int32_t Index) const;  // raises EListError out of range
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }

 private:
  TOfficePresentation& FPresentation;
  std::vector<std::unique_ptr<THyperLinkItem>> FList;
};

class TSoundCollection {
 public:
  explicit TSoundCollection(TOfficePresentation& APresentation) : FPresentation(APresentation) {}
  void LoadSounds(TCustomRecordContainer* ACollection);
  TSound* Add();
  TSound* GetItem(int32_t Index) const;  // raises EListError out of range
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  void Clear() { FList.clear(); }

 private:
  TOfficePresentation& FPresentation;
  std::vector<TSound*> FList;  // records of the tree
};

class TCustomPresentationFiler {
 public:
  explicit TCustomPresentationFiler(TOfficePresentation& APresentation) : FPresentation(APresentation) {}
  virtual ~TCustomPresentationFiler() = default;
  virtual void LoadFromFile(const UnicodeString& AFileName);
  virtual void SaveToFile(const UnicodeString& AFileName, bool AEmbedFonts);

 protected:
  TOfficePresentation& FPresentation;
};

using TPresentationFilerClass = std::unique_ptr<TCustomPresentationFiler> (*)(TOfficePresentation&);

struct TFileFormat {
  TPresentationFilerClass GraphicClass = nullptr;
  UnicodeString Extension;  // lower case
  UnicodeString Description;
};

// The filers of presentations by file extension.
class TFileFormatsList {
 public:
  void Add(const UnicodeString& AExtension, const UnicodeString& ADescription, TPresentationFilerClass AClass);
  // Compared in lower case, the latest entry first; nullptr when none matches.
  TPresentationFilerClass FindExt(const UnicodeString& AExtension) const;

 private:
  std::vector<TFileFormat> FList;
};

TFileFormatsList& PresentationFileFormats();

class TOfficePresentation : public TShapesOwner {
 public:
  TOfficePresentation();
  ~TOfficePresentation() override;
  TOfficePresentation(const TOfficePresentation&) = delete;
  TOfficePresentation& operator=(const TOfficePresentation&) = delete;

  // Starts from the built-in empty presentation.
  void NewPresentation();
  void Close();
  // The filer is chosen by the file name's extension; "Unbekannte Dateierweiterung \"%s\"" for another.
  void LoadFromFile(const UnicodeString& AFileName);
  void SaveToFile(const UnicodeString& AFileName, bool AEmbedTrueTypeFonts);
  // As SaveToFile, with the filer chosen by AFormatName's extension (the real target's name).
  void SaveToFileAs(const UnicodeString& AFileName, const UnicodeString& AFormatName, bool AEmbedTrueTypeFonts);

  TSummaryInformation& SummaryInformation() { return FSummaryInformation; }
  TDocSummaryInfo& DocSummaryInfo() { return FDocSummaryInfo; }
  TPowerPointRecords& Records() { return FRecords; }
  TSlideCollection& Slides() { return FSlides; }
  TPageSetup& PageSetup() { return FPageSetup; }
  TFontCollection& Fonts() { return FFonts; }
  THyperLinkCollection& HyperLinks() { return FHyperLinks; }
  TSoundCollection& Sounds() { return FSounds; }
  TDocumentContainer* DocumentContainer() { return FRecords.GetDocumentContainer(); }

  // What the shapes reach of the presentation.
  TPowerPointImages& GetImages() override { return FImages; }
  TEscherBStoreContainer* GetBStoreContainer() override;
  UnicodeString GetFontName(int32_t AIndex) override;
  int32_t GetFontIndex(const UnicodeString& AName, uint8_t& ACharSet) override;
  int32_t AddHyperlink(TExHyperlink*& AHyperlink, TExHyperlink9*& AHyperlink9) override;
  TExObjList* GetExObjList() override;
  TSound* AddSound(int32_t& ACount) override;

 private:
  TSummaryInformation FSummaryInformation;
  TDocSummaryInfo FDocSummaryInfo;
  TPowerPointRecords FRecords;
  TPowerPointImages FImages;
  TSlideCollection FSlides;
  TPageSetup FPageSetup;
  TFontCollection FFonts;
  THyperLinkCollection FHyperLinks;
  TSoundCollection FSounds;
};

}  // namespace vl::ppt
