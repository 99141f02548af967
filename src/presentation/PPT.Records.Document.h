/*
 * Declares the document container, the records found below it and their type numbers. Containers
 * set their RecordType and find children by that number; atoms pass type, body size and size rule
 * to TFieldAtom and bind members to offsets with Field. Loading and saving then go through
 * DecodeFields and EncodeFields, which the font and slide persist atoms override for bits that
 * have no member of their own width. The document's slide lists share one class and differ by
 * instance.
 */
#pragma once
// The document container and its document-level records: document atom, environment, fonts, colour
// scheme, slide lists and tag containers.
#include "PPT.Records.View.h"

namespace vl::ppt {

// Forward declarations are enough here because the getters return pointers; the .cpp file includes
// the headers it needs for the casts.
class TPPDrawingGroup;
class TExObjList;
class TSoundCollectionContainer;
class TPPtEnvironment;
class TPPTList;
class TSlideListWithText;

// These are the record type numbers of the PowerPoint binary format. They are stored in files and
// used for lookups, so they cannot be renumbered.
constexpr uint16_t rtDocumentContainer = 1000;
constexpr uint16_t rtDocumentAtom = 1001;
constexpr uint16_t rtEndDocumentAtom = 1002;
constexpr uint16_t rtSlidePersistAtom = 1011;
constexpr uint16_t rtEnvironment = 1010;
constexpr uint16_t rtSlideListWithText = 4080;
constexpr uint16_t rtFontCollection = 2005;

class TDocumentAtom : public TFieldAtom {
 public:
  TDocumentAtom();
  // The constructor gives SlideSize a 4:3 default of 5760 by 4320 and sets no value for NotesSize.
  TGPointAtom SlideSize;
  TGPointAtom NotesSize;
  uint32_t ServerZoomFrom = 0;
  uint32_t ServerZoomTo = 0;
  uint32_t NotesMasterPersist = 0;
  uint32_t HandoutMasterPersist = 0;
  uint16_t FirstSlideNum = 1;
  uint16_t SlideSizeType = 0;
  bool SaveWithFonts = false;
  bool OmitTitlePlace = false;
  bool RightToLeft = false;
  bool CommentVisibility = false;
  UnicodeString AsString() override;
};

// Has an empty body and serves as a marker: InsertBeforeEnd looks for it to place new children
// ahead of it.
class TEndDocumentAtom : public TFieldAtom {
 public:
  TEndDocumentAtom() : TFieldAtom(rtEndDocumentAtom, 0, TAtomSizeKind::askBody) {}
  UnicodeString AsString() override { return u"End document"; }
};

// The getters search the children on each call and hand out pointers to records the container
// owns. The two marked as creating their record change the document even when called just to look.
class TDocumentContainer : public TCustomRecordContainer {
 public:
  TDocumentContainer() { RecordType = rtDocumentContainer; }
  // Fails with "No document atom found" when the loaded container has none.
  void LoadFromStream(TStream& Stream, const TRecordHeader& Header) override;

  TDocumentAtom* GetDocumentAtom();
  TPPtEnvironment* GetEnvironment();
  TSlideListWithText* GetSlideListWithText();  // created when missing
  TSlideListWithText* GetSlideListWithTextMaster();
  TSlideListWithText* GetSlideListWithTextNotes();
  TPPDrawingGroup* GetPPDrawingGroup();
  TExObjList* GetExternalObjects();  // created when missing
  TSoundCollectionContainer* GetSoundCollection();
  TPPTList* GetDocInfoList();
  UnicodeString GetCopyright();
  UnicodeString GetKeywords();
  void SetCopyright(const UnicodeString& Value);
  void SetKeywords(const UnicodeString& Value);
  // The persist id and slide id for the next slide.
  void GetNextIDs(int32_t& RefID, int32_t& SlideID);

 private:
  // Inserts the new child before the end-of-document atom, or appends it.
  TCustomRecord* InsertBeforeEnd(std::unique_ptr<TCustomRecord> Item);
  UnicodeString StringOfInstance(uint16_t AInstance);
  void AddStringOfInstance(uint16_t AInstance, const UnicodeString& Value);
};

class TPPtFontCollection : public TCustomRecordContainer {
 public:
  TPPtFontCollection() { RecordType = rtFontCollection; }
};

class TPPtEnvironment : public TCustomRecordContainer {
 public:
  TPPtEnvironment() { RecordType = rtEnvironment; }
  TPPtFontCollection* GetFontCollection();
  TExObjList* GetExternalObjects();
};

class TFontEntityAtom : public TFieldAtom {
 public:
  // Body layout: name in bytes 0 to 63, charset at 64, subset bit in 65, font type at 66, pitch
  // and family at 67. The name and byte 65 are handled by the overrides.
  TFontEntityAtom() : TFieldAtom(4023, 68, TAtomSizeKind::askFixed) {
    Field(64, lfCharSet);
    Field(66, FontType);
    Field(67, lfPitchAndFamily);
  }
  UnicodeString FontName;
  uint8_t lfCharSet = 0;
  bool IsSubSet = false;
  uint8_t FontType = 4;  // bit 2: TrueType
  uint8_t lfPitchAndFamily = 0;
  UnicodeString AsString() override;

 protected:
  // Saving clears the body to 68 bytes.
  uint32_t DoGetRecordSize() override { return 68; }
  void DecodeFields() override;
  void EncodeFields() override;
};

class TColorSchemeAtom : public TFieldAtom {
 public:
  TColorSchemeAtom();
  TColor BackgroundColor = 0xFFFFFF;
  TColor TextAndLinesColor = 0x000000;
  TColor ShadowsColor = 0x808080;
  TColor TitleTextColor = 0x000000;
  TColor FillColor = 0x99CC00;
  TColor AccentColor = 0xCC3333;
  TColor AccentAndHyperlinkColor = 0xFFCCCC;
  TColor AccentAndFollowingHyperlinkColor = 0xB2B2B2;
  UnicodeString AsString() override;

 private:
  // The order is that of the colours in the body and of the names in AsString, so all three must
  // change together. The pointers refer to members of this same object.
  TColor* Colors[8] = {&BackgroundColor, &TextAndLinesColor, &ShadowsColor, &TitleTextColor,
                       &FillColor, &AccentColor, &AccentAndHyperlinkColor, &AccentAndFollowingHyperlinkColor};
};

class TSlidePersistAtom : public TFieldAtom {
 public:
  // The words at 4 and 16 are left unbound: EncodeFields writes the placeholder flag into the
  // first and zero into the second.
  TSlidePersistAtom() : TFieldAtom(rtSlidePersistAtom, 20, TAtomSizeKind::askFixed) {
    Field(0, ReferenceID);
    Field(8, NumberOfTexts);
    Field(12, SlideID);
  }
  uint32_t ReferenceID = 0;
  bool HasShapesOtherThanPlaceholders = false;
  int32_t NumberOfTexts = 0;
  // One below 256, the first slide id that GetNextIDs hands out.
  int32_t SlideID = 255;
  UnicodeString AsString() override;

 protected:
  void DecodeFields() override;
  void EncodeFields() override;
};

// The position of each enumerator is the instance number written by SetSlideListType, so the order
// is part of the file format.
enum class TSlideListType { sltSlide, sltMasterSlide, sltNotesSlide };

class TSlideListWithText : public TCustomRecordContainer {
 public:
  TSlideListWithText() { RecordType = rtSlideListWithText; }
  int32_t LastRefID();
  // Raises RefID and SlideID to the largest ids of the list (signed comparison).
  void GetMaxIDs(int32_t& RefID, int32_t& SlideID);
  // Appends one entry at the end of the list; does nothing when either id is 0.
  void AddSlidePersists(int32_t RefID, int32_t SlideID);
  TSlideListType GetSlideListType() const;
  void SetSlideListType(TSlideListType Value);
  UnicodeString AsString() override;
};

class TPPTList : public TCustomRecordContainer {
 public:
  // Must stay equal to the number GetDocInfoList searches for.
  TPPTList() { RecordType = 2000; }
};
// This class and the two after it add nothing to the plain container but their record type.
class TProgTagsContainer : public TCustomRecordContainer {
 public:
  TProgTagsContainer() { RecordType = 5000; }
};
class TProgBinaryTagContainer : public TCustomRecordContainer {
 public:
  TProgBinaryTagContainer() { RecordType = 5002; }
};
class TBinaryTagContainer : public TCustomRecordContainer {
 public:
  TBinaryTagContainer() { RecordType = 5003; }
};

class TSrKinsokuAtom : public TFieldAtom {
 public:
  TSrKinsokuAtom() : TFieldAtom(4050, 4, TAtomSizeKind::askBody) { Field(0, Level); }
  // Counted from zero, so the default of 1 is shown as "Level 2".
  int32_t Level = 1;
  UnicodeString AsString() override;
};

}  // namespace vl::ppt
