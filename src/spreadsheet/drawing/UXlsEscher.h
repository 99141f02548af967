#pragma once
// The workbook's drawing group with the picture store, and the drawing of one sheet: their record
// trees, written into MSODRAWINGGROUP and MSODRAWING records (HFPicture for header and footer
// pictures) with the OBJ and TXO records between them, and read back.
#include <cstdint>
#include <memory>
#include <optional>

#include "PageSetup.h"
#include "SheetDrawing.h"
#include "UClientAnchor.h"
#include "UEscherDwgRecords.h"
#include "UImageUtils.h"
#include "UObjectProperties.h"
#include "XlsAdapter_UEscherRecords.h"
#include "XlsAdapter_UXlsClientData.h"

namespace vl::xls {

class IAnchorGrid;
class TEscherBStoreRecord;
class TEscherClientDataRecord;
class TEscherOPTRecord;
class TEscherSpContainerRecord;
class TEscherSpgrContainerRecord;
class TExcelObjectList;
class TWorkbookGlobals;

inline constexpr int32_t DrawingContainerType = 0xF002;
inline constexpr int32_t DrawingGroupContainerType = 0xF000;
inline constexpr int32_t SplitMenuColorsType = 0xF11E;

// The record of a run with the CONTINUE records that follow it in the loader.
std::unique_ptr<TxBaseRecord> ReadWithContinues(IObjRecordLoader& loader, int32_t id, TBytes data);

class TDrawingGroup {
 public:
  // 235 without header bytes for the main group, 2150 with 14 for header and footer pictures.
  TDrawingGroup(int32_t record_id, int32_t header_length);
  ~TDrawingGroup();
  TDrawingGroup(const TDrawingGroup&) = delete;
  TDrawingGroup& operator=(const TDrawingGroup&) = delete;

  void StartDestroying();
  void Clear();
  // Clears the group when its Dgg counts no saved drawings and no stored picture is still shown.
  void ClearIfEmpty();
  // Builds what is missing of the container: Dgg, blip store, default options, split menu colours.
  TEscherRecord* EnsureDwgGroup();
  void FixBSEPositions();
  TEscherBStoreRecord* Get_BStore() const;
  bool Get_HeaderImage() const { return !header_.empty(); }
  TEscherDwgGroupCache* GroupCache() const { return group_cache_.get(); }
  TEscherContainerRecord* Container() const { return container_.get(); }
  int32_t RecordId() const { return record_id_; }

  void SaveToStream(IDataStream& stream, TSaveData& save) const;
  int64_t TotalSize() const;
  // The first record comes with its CONTINUE records; the run's later records come from the loader.
  // `bytes_left` is what the stream holds from the first record on. xeExcelInvalid for a group loaded
  // twice or a run broken by another record.
  void LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TxBaseRecord> first, int64_t bytes_left);

 private:
  bool PicturesInUse() const;
  std::unique_ptr<TEscherContainerRecord> container_;
  std::unique_ptr<TEscherDwgGroupCache> group_cache_;
  int32_t record_id_;
  TBytes header_;
  std::unique_ptr<TEscherDwgCache> dwg_cache_;
  TEscherDwgCache* DwgCache();
};

// What the shape container of a new object receives.
struct TNewObject {
  TEscherContainerRecord* ParentGroup = nullptr;  // the group holding the object; none for the patriarch
  TEscherContainerRecord* Receiver = nullptr;     // where the container goes; none for the patriarch
  bool Group = false;
  TDrawingPoint Offset;  // child anchor, used without a cell anchor
  TUISize Extent;
  std::unique_ptr<TMsObj> Obj;
  std::unique_ptr<TEscherOPTRecord> Options;
  const IAnchorGrid* Sheet = nullptr;
  const TClientAnchor* Anchor = nullptr;
  const THeaderOrFooterAnchor* HeaderAnchor = nullptr;  // a header or footer picture's, in place of Anchor
  int32_t ShapeType = 0;
};

// The place of a header or footer picture.
enum class THeaderAndFooterPos : int32_t {
  HeaderLeft = 0, HeaderCenter, HeaderRight, FooterLeft, FooterCenter, FooterRight
};

// A form control for the sheet: check box, option button, group box, label, combo box, list box,
// spinner, scroll bar or button.
struct TFormControl {
  TObjectType Type = TObjectType::CheckBox;
  TClientAnchor Anchor;
  TRichString Text;
  TCheckboxState State = TCheckboxState::Unchecked;
  UnicodeString ShapeName;
  const TObjectProperties* Properties = nullptr;
  TEscherContainerRecord* Parent = nullptr;
  // Resolves the colour of the properties' outline; without it the control keeps its own.
  const IDrawingValuesWorkbook* Values = nullptr;
};

// What makes a picture a camera picture or the holder of an ActiveX control.
struct TPictureKind {
  std::optional<TObjFormula> Camera;  // the cells a camera picture shows
  bool ActiveX = false;
  UnicodeString ClassName;
  std::optional<TObjFormula> ListFill, LinkedCell;
};

// The legacy VML shapes and control definitions of a sheet as a loader read them, by legacy id.
class ILegacyInfo {
 public:
  virtual ~ILegacyInfo() = default;
  // The legacy shape of the id, or none.
  virtual TObjectProperties* LegacyProperties(int32_t legacy_id) = 0;
  // Merges the id's control definition, when there is one, into the properties (a picture with one
  // becomes an ActiveX object); result: the control's class name, empty without a definition.
  virtual UnicodeString MixControlDefinition(int32_t legacy_id, TObjectProperties& properties) = 0;
  // The workbook the shapes' formulas refer to.
  virtual IDrawingWorkbook* FormulaWorkbook() = 0;
};

class TDrawing : public ISheetDrawing {
 public:
  // 236 without header bytes for the sheet's objects, 2150 with 14 for header and footer pictures.
  TDrawing(TDrawingGroup* group, int32_t header_length, int32_t record_id);
  ~TDrawing() override;
  TDrawing(const TDrawing&) = delete;
  TDrawing& operator=(const TDrawing&) = delete;

  // A copy bound to the destination workbook's drawing group (this one's without a destination).
  std::unique_ptr<ISheetDrawing> Clone(const TSheetInfo* info) const override;
  int32_t ObjectCount() const override { return Get_ObjectCount(); }

  void Clear();
  void CreateBasicDrawingInfo();
  // A new container under the parent (the patriarch for none), not yet in its parent's list.
  std::unique_ptr<TEscherSpContainerRecord> CreateSPContainer(TEscherContainerRecord* parent);
  std::unique_ptr<TEscherSpgrContainerRecord> CreateSPGrContainer(TEscherContainerRecord* parent);
  int32_t Get_ObjectCount() const;
  int32_t Get_DrawingCount() const;
  bool Get_HeaderImage() const { return !header_.empty(); }
  const TBytes& BlankPicture() const { return blank_picture_; }

  // Adding objects. The container goes into the receiving group (the patriarch for none); the result
  // is its client data record, none without OBJ record.
  TEscherClientDataRecord* AddNewObject(std::unique_ptr<TEscherSpContainerRecord> container, TNewObject object);
  // Empty data stores the blank picture; feInvalidImage for a picture that cannot be stored. The
  // properties may also be object properties, which give a child anchor inside a group.
  // With a workbook, the fill and outline of object properties become shape options, and the macro of
  // the properties runs by a name of the workbook.
  TEscherOPTRecord* AddImage(const TBytes& data, TXlsImgType type, const TImageProperties& properties,
                             TEscherContainerRecord* parent, const IAnchorGrid* sheet,
                             IDrawingValuesWorkbook* workbook = nullptr);
  // Pictures from a blip fill, shapes and groups with their children; the client data of a shape. The
  // options take over the fill, outline, effects, hyperlinks and body properties of a shape.
  // With fonts, a shape's DrawingML text goes into its text box; a slicer or timeline gets a white box
  // with a note instead of its content.
  // An object with a legacy shape id stands for the legacy shape of that id, which the legacy information
  // gives; it is added as that control, picture or camera picture.
  TEscherClientDataRecord* AddObject(TObjectProperties& properties, TEscherContainerRecord* parent,
                                     const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook = nullptr,
                                     IWorkbookFonts* fonts = nullptr, ILegacyInfo* legacy = nullptr);
  TEscherClientDataRecord* AddShape(TObjectProperties& properties, TEscherContainerRecord* parent,
                                    const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook = nullptr,
                                    IWorkbookFonts* fonts = nullptr);
  TEscherContainerRecord* AddGroup(TObjectProperties& properties, TEscherContainerRecord* parent,
                                   const IAnchorGrid* sheet, IDrawingWorkbook* workbook = nullptr);
  // Pictures, camera pictures and ActiveX holders.
  TEscherOPTRecord* AddPicture(const TBytes& data, TXlsImgType type, const TImageProperties& properties,
                               TEscherContainerRecord* parent, const IAnchorGrid* sheet,
                               IDrawingValuesWorkbook* workbook, const TPictureKind& kind);
  // The blip fill's picture; nothing without one, but an ActiveX holder then shows the blank picture.
  TEscherOPTRecord* AddPictureFromBlipFill(TObjectProperties& properties, TEscherContainerRecord* parent,
                                           const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook,
                                           const TPictureKind& kind);

  // Legacy objects: the id in "\0s<number>", -1 for any other text.
  static int32_t GetLegacyId(const UnicodeString& legacy_shape_id);
  // The DrawingML shape's anchor (one row and column on) or its group placement, and its camera flag,
  // into the legacy shape.
  static void MixShapeWithLegacy(const TObjectProperties& shape, TObjectProperties& legacy);
  // A control, ActiveX holder or camera picture from a legacy shape (anchor one row and column on).
  void AddLegacyObject(TObjectProperties& legacy, const UnicodeString& class_name, TEscherContainerRecord* parent,
                       const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook, IWorkbookFonts* fonts,
                       IDrawingWorkbook* formulas);
  // A cell or an area, either one on a named sheet, or a workbook-level name, with or without "="; none
  // for any other text.
  static std::optional<TObjTokenList> GetFmlaTokens(IDrawingWorkbook* workbook, const UnicodeString& text);
  // A macro: a cell or area as above, else the workbook-level name it runs by, added when missing.
  static std::optional<TObjTokenList> GetMacroTokens(IDrawingWorkbook* workbook, const UnicodeString& text);
  // The properties' macro as tokens, none without one or when it does not parse. Objects take it before
  // they are added, so that a macro naming a missing sheet raises before anything is added.
  static std::optional<TObjTokenList> GetMacro(IDrawingWorkbook* workbook, const TImageProperties& properties);
  static void AssignMacro(TEscherClientDataRecord* client, std::optional<TObjTokenList> macro);

  // The text box of the container: empty text removes it with the text options, else the TXO takes
  // the text (a new text box for a shape container without one). Result: the text stored.
  TRichString SetObjectText(TEscherContainerRecord& container, const TRichString& text,
                            const TObjectTextProperties* properties, IWorkbookFonts& fonts);
  // DrawingML text: its cell rich text form goes into the text box, the options keep the DrawingML text.
  void SetObjectTextExt(TEscherOPTRecord& options, const TDrawingRichString& text,
                        const TObjectTextProperties* properties, const IDrawingValuesWorkbook* workbook,
                        IWorkbookFonts& fonts);
  static TXlsImgType GetImageType(const TBytes& data, const UnicodeString& content_type);

  // Form controls, comments and filter drop-downs. The result is the index of the last top-level object.
  int32_t AddFormControl(const TFormControl& control, const IAnchorGrid* sheet, IWorkbookFonts& fonts,
                         TEscherClientDataRecord*& client);
  // A comment's shape with an empty text box.
  TEscherClientDataRecord* AddNewComment(const TObjectProperties& properties, const IAnchorGrid* sheet,
                                         IWorkbookFonts& fonts);
  // One drop-down a span (first and last column) on the row, each one row high.
  void AddAutoFilter(int32_t row, const std::vector<std::pair<int32_t, int32_t>>& spans, const IAnchorGrid* sheet);
  void RemoveAutoFilter();
  // 2 when the object is no check box.
  int32_t GetCheckbox(int32_t index, const UnicodeString& path) const;
  bool SetCheckbox(int32_t index, const UnicodeString& path, int32_t state);
  // Checking an option button unchecks the others of its group; `position` is its 1-based place there.
  void SetRadioButton(int32_t index, const UnicodeString& path, bool value, bool& changed, int32_t& position);
  int32_t GetRbPosition(int32_t index, const UnicodeString& path) const;

  // Queries. Object indexes are 0-based positions among the top-level objects, back to front.
  TEscherContainerRecord* Navigate(int32_t index, const UnicodeString& path) const;
  // xeObjectPathNotFound when the path names nothing.
  TEscherOPTRecord* FindOpt(int32_t index, const UnicodeString& path) const;
  TEscherOPTRecord* GetOPT(int32_t index) const;
  TEscherClientDataRecord* GetDwg(int32_t index) const;
  UnicodeString ObjectName(int32_t index) const;
  int64_t ShapeId(int32_t index) const;
  // −2 when no top-level shape has the id.
  int32_t FindShapeIdIndex(int64_t shape_id) const;
  TClientAnchor GetObjectAnchor(int32_t index, const UnicodeString& path) const;
  // The object's properties with those of its children, each with its absolute object path; the full
  // form adds the shape options.
  IShapePropertiesPtr GetObjectProperties(int32_t index, const UnicodeString& path, bool full) const;
  void SetObjectName(int32_t index, const UnicodeString& path, const UnicodeString& name);
  // The picture of an image index (0-based in the order the pictures were added).
  TEscherOPTRecord* GetBlip(int32_t image_index) const;
  // The picture's anchor, names, crop and adjustments from its options and its flags from its OBJ record.
  IImagePropertiesPtr GetImageProperties(int32_t image_index) const;
  int32_t ImageIndexToObjectIndex(int32_t image_index) const;
  int32_t ObjectIndexToImageIndex(int32_t index) const;
  UnicodeString DrawingName(int32_t image_index) const;
  // The anchor, shape name and alternative text of the properties (0-based anchor).
  void SetImageProperties(int32_t image_index, const TImageProperties& properties, const IAnchorGrid* sheet);
  // The picture of an object (found by index and path) when by_path is set, else of an image index.
  TXlsImgType GetDrawingFromStream(int32_t index, const UnicodeString& path, bool by_path, TStream& stream) const;
  // The cells a camera picture shows; the null range for other pictures or without options.
  TObjCellRange GetImageLink(int32_t index, const UnicodeString& path, const IDrawingWorkbook* workbook,
                             bool by_path) const;
  // New bytes replace the picture and empty ones clear it; nothing without options.
  void AssignDrawing(int32_t index, const UnicodeString& path, bool by_path, const TBytes& data, TXlsImgType type);
  // The picture becomes the blank white bitmap.
  void ClearImage(int32_t image_index);

  // Header and footer pictures, of the header/footer drawing of a sheet; each is named after its place,
  // "LH" to "RF" with "FIRST" or "EVEN" after it for those headers and footers.
  static UnicodeString HeaderOrFooterName(THeaderAndFooterKind kind, THeaderAndFooterPos place);
  // None without a picture at the place.
  IHeaderOrFooterImagePropertiesPtr GetHeaderOrFooterImageProperties(THeaderAndFooterKind kind,
                                                                     THeaderAndFooterPos place) const;
  // Unrecognised, and nothing written, without a picture at the place.
  TXlsImgType GetDrawingFromStream(THeaderAndFooterKind kind, THeaderAndFooterPos place, TStream& stream) const;
  // Replaces the place's picture and its size, or adds one; empty bytes clear the picture.
  void AssignHeaderOrFooterDrawing(THeaderAndFooterKind kind, THeaderAndFooterPos place,
                                   const THeaderOrFooterImageProperties& properties, TXlsImgType type,
                                   const TBytes& bytes);
  void DeleteHeaderOrFooterImage(THeaderAndFooterKind kind, THeaderAndFooterPos place);
  // The options of every header or footer picture, in the order they were added.
  std::vector<const TEscherOPTRecord*> HeaderOrFooterPictures() const;
  static THeaderOrFooterAnchor HeaderAnchorOf(const TEscherOPTRecord& options);

  // Whether the XLSX writer keeps the object in a legacy part: form controls, and ActiveX and camera pictures.
  static bool LegacyMustBeSaved(const TMsObj& obj);
  bool LegacyMustBeSaved(const TEscherContainerRecord& container) const;
  bool LegacyMustBeSaved(int32_t index) const { return LegacyMustBeSaved(*Navigate(index, u"")); }
  bool Get_HasLegacy() const;
  // Each anchor but a comment's saves or restores its position on the sheet.
  void SaveObjectCoords(const IAnchorGrid& sheet);
  void RestoreObjectCoords(const IAnchorGrid& sheet);

  // Z-order and deletion of top-level objects.
  void SwapObjects(int32_t a, int32_t b);
  void SendToBack(int32_t index);
  void BringToFront(int32_t index);
  void SendBack(int32_t index) { SwapObjects(index, index - 1); }
  void SendForward(int32_t index) { SwapObjects(index, index + 1); }
  void DeleteObject(int32_t index);
  void DeleteObject(int32_t index, const UnicodeString& path);
  // A picture inside a group removes the group.
  void DeleteImage(int32_t image_index);

  // Range maintenance and copies.
  void ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, TSheetInfo& info);
  void ArrangeMoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, TSheetInfo& info);
  void DeleteRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, TSheetInfo& info);
  void ClearRange(const TXlsCellRange& range);
  void MoveRange(const TXlsCellRange& range, int32_t dest_row, int32_t dest_col, TSheetInfo& info);
  // The indexes of the objects inside the range, last first; (index + 1, shape id) of each object
  // touching it into the object list.
  void GetObjectsInRange(bool include_fixed, const TXlsCellRange& range, std::vector<int32_t>& indexes,
                         TExcelObjectList* objects) const;
  void InsertAndCopyRange(bool include_fixed, const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                          int32_t row_copies, int32_t col_copies, TSheetInfo& info, int32_t insert_mode,
                          TExcelObjectList* copies);
  // This drawing becomes a copy of the source with a new drawing id and new shape ids.
  void CopyFrom(int32_t row_offset, int32_t col_offset, TSheetInfo& info, const TDrawing& source);
  void CopyObjectsFrom(bool include_fixed, int32_t row_offset, int32_t col_offset, TSheetInfo& info,
                       const TXlsCellRange& source_range, const TDrawing& source);
  bool HasExternRefs() const;
  // The name tokens of every object's formulas, to read or renumber.
  void VisitNames(const TObjNameVisitor& visitor);
  TEscherDwgCache* DwgCache() const { return dwg_cache_.get(); }
  TEscherContainerRecord* Container() const { return container_.get(); }
  TDrawingGroup* Group() const { return group_; }

  void SaveToStream(IDataStream& stream, TSaveData& save) const override;
  int64_t TotalSize() const override;
  // As for the group; the OBJ and TXO records that follow the drawing records are read too.
  void LoadFromStream(IObjRecordLoader& loader, std::unique_ptr<TxBaseRecord> first, int64_t bytes_left);

 private:
  std::unique_ptr<TEscherContainerRecord> container_;
  std::unique_ptr<TEscherDwgCache> dwg_cache_;
  TDrawingGroup* group_;
  TBytes header_;
  int32_t record_id_;
  TBytes blank_picture_;
  void ResetCache();
  TEscherContainerRecord* RequirePatriarch() const;
  TEscherRecord* RootOf(int32_t index) const;
  void RemoveRoot(TEscherRecord* root);
  // System colours used where a colour has none in BIFF8: pictures, shapes and comments, form controls,
  // outlines.
  static constexpr TSystemColor kShapeFallbackColor = 21, kControlFallbackColor = 28, kLineFallbackColor = 0;
  void SetExtendedProps(const TImageProperties& properties, TEscherOPTRecord& options,
                        const IDrawingValuesWorkbook* workbook, TSystemColor fill_fallback);
  static void ReleaseExtendedProps(TObjectProperties& properties);
  void AddFromLegacy(const TObjectProperties& properties, ILegacyInfo& legacy, TEscherContainerRecord* parent,
                     const IAnchorGrid* sheet, IDrawingValuesWorkbook* workbook, IWorkbookFonts* fonts);
  static TMsObjFlags ObjFlags(const TBaseImageProperties& properties);
  // Flips and the numeric options of the shape properties.
  static void SetShapeProps(const TShapeProperties* shape, TEscherOPTRecord& options,
                            TEscherSpContainerRecord& container);
  TEscherOPTRecord* HeaderOrFooterOptions(THeaderAndFooterKind kind, THeaderAndFooterPos place) const;
  TEscherOPTRecord* PictureOptions(int32_t index, const UnicodeString& path, bool by_path) const;
  void ReplaceOrClear(TEscherOPTRecord& options, const TBytes& data, TXlsImgType type) const;
  static TImagePropertiesValues ImageValuesOf(const TEscherOPTRecord& options);
  IShapePropertiesPtr FindProps(const TEscherContainerRecord& container, const UnicodeString& path, bool full) const;
  TEscherClientDataRecord* FindClientData(int32_t index, const UnicodeString& path, TObjectType type) const;
  std::vector<TEscherClientDataRecord*> RadioGroup(const TEscherClientDataRecord* button) const;
};

}  // namespace vl::xls
