#pragma once
// The intermediate model of the Word export: text lines of typed items, tab lists, paragraphs and
// paragraph lists, the graphic items handed one at a time to the Word adapter, the font items of a
// page run by identifier, and the stack of open shape groups. Positions are PDF points, y downwards.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/PdfGraphic.h"
#include "platform/KV_DateUtils.h"
#include "platform/KV_Strings.h"

namespace vl {

class IFontItem;
class IFontManager;
class TPdfText;
class TPdfTextBlockRegion;
class TPdfImage;
class TPdfPath;
class TTableElement;
class TTableRow;
class TTableCell;
class TTextCommentAnnotation;
class TTextFieldAnnotation;
class TButtonFieldAnnotation;
class TLinkAnnotation;
class TPdfListRegion;
class TListItems;
class TCustomGraphicRegion;
class TBitmap32;
class TWordMLShapeGroup;
class TWordParagraphList;
enum class TBulletType : uint8_t;
enum class TLineAnnotEndStyle : uint8_t;

enum class TWordTextLineItemType : uint8_t {
  wordTextLineItemType_Text,
  wordTextLineItemType_Table,
  wordTextLineItemType_TextField,
  wordTextLineItemType_CheckBoxField,
  wordTextLineItemType_Image,
  wordTextLineItemType_Comment,
  wordTextLineItemType_Numbering,
  wordTextLineItemType_NumberingItem,
  wordTextLineItemType_ColumnSection,
  wordTextLineItemType_HSpace,
  wordTextLineItemType_Break,
};
enum class TWordHSpaceType : uint8_t { hSpaceType_Unknown, hSpaceType_Tab, hSpaceType_Spaces, hSpaceType_OneSpace };
enum class TWordLineSpacingRule : uint8_t { word_linspacing_auto, word_linespacing_exact };
enum class TWordImageFormat : uint8_t { wifBMP, wifPNG, wifJpeg };

// Both spans overlap, touching edges included, with a tolerance of 0.0001.
bool WordRectsIntersect(const TPdfRect& A, const TPdfRect& B);

// A bullet drawn with a private-use code of a symbol font means nothing to a reader's search, copy or
// speech: such a bullet is written as the bullet character U+2022 (kBulletCharacter).
bool IsPrivateUseBullet(std::u16string_view AText);

// Font items by identifier on the document's font manager; a miss that finds none is asked again.
class TFontInfoCache {
 public:
  explicit TFontInfoCache(std::shared_ptr<IFontManager> AFontManager) : FFontManager(std::move(AFontManager)) {}
  std::shared_ptr<IFontItem> GetFontItem(int32_t AFontID);

 private:
  std::shared_ptr<IFontManager> FFontManager;
  std::unordered_map<int32_t, std::shared_ptr<IFontItem>> FFontIdFontItemMap;
};

struct TWordCommentData {
  TDateTime CreateDate = 0;
  UnicodeString Contents;
};

class TWordTextLineItem {
 public:
  explicit TWordTextLineItem(TWordTextLineItemType AType) : FTextLineItemType(AType) {}
  virtual ~TWordTextLineItem() = default;
  TWordTextLineItem(const TWordTextLineItem&) = delete;
  TWordTextLineItem& operator=(const TWordTextLineItem&) = delete;

  void Assign(const TWordTextLineItem& ASource) { DoAssign(ASource); }
  TWordTextLineItemType GetTextLineItemType() const { return FTextLineItemType; }
  bool Is(TWordTextLineItemType AType) const { return FTextLineItemType == AType; }
  int32_t GetZOrder() const { return FZOrder; }
  // Also the highest z-order while that is still unset.
  void SetZOrder(int32_t Value);
  void SetPdfTextComment(TTextCommentAnnotation& AComment);

  TWordCommentData FComment;
  TPdfRect FBounds;
  bool FHasExactBounds = true;
  int32_t FMaxZorder = -1;

 protected:
  virtual void DoAssign(const TWordTextLineItem& ASource);
  void AssignBase(const TWordTextLineItem& ASource);
  int32_t FZOrder = -1;

 private:
  const TWordTextLineItemType FTextLineItemType;
};

class TWordTextItem : public TWordTextLineItem {
 public:
  TWordTextItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_Text) {}
  void SetPdfText(TPdfText* APdfText, TFontInfoCache& AFontInfoCache);

  TPdfText* FPdfText = nullptr;  // not owned
  double FMaxFontsize = 0;
  double FMaxAscent = 0;
  double FMaxDescent = 0;
  double FMaxExternalLeading = 0;
  bool FContainsSystemFonts = false;
  double FBaseLine = 0;
  double FVerticalPosition = 0;
  bool FAdjustSuperSubScript = false;  // write as superscript or subscript of FSuperSubScriptFontsize
  double FSuperSubScriptFontsize = 0;
  TPdfTextBlockRegion* FBelongsToTextBlock = nullptr;
  int32_t FWidthAdjust = 0;  // twips
  bool FUseBlockAlignSpace = false;
  // The text ends in a hyphen that broke its last word at the line's end: the paragraph joins the word
  // to the next line's.
  bool FJoinsNextLine = false;

 protected:
  void DoAssign(const TWordTextLineItem& ASource) override;

 private:
  void WidenForOffsetRuns();
  void SetFontParameters(TFontInfoCache& AFontInfoCache);
};

class TWordTableItem : public TWordTextLineItem {
 public:
  TWordTableItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_Table) {}
  void SetTable(TTableElement* ATable);

  TTableElement* FTable = nullptr;
  bool FUseFrame = true;
  double FVSpace = 0;
  double FFlowLeft = 0;  // the left edge of the flow, a page's or a column's, that the table stands in

 protected:
  void DoAssign(const TWordTextLineItem& ASource) override;
};

class TWordTextFormFieldItem : public TWordTextLineItem {
 public:
  TWordTextFormFieldItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_TextField) {}
  void SetTextFieldAnnotation(TTextFieldAnnotation* AField);

  TTextFieldAnnotation* FTextFieldAnnotation = nullptr;
  bool FUseFrame = false;

 protected:
  void DoAssign(const TWordTextLineItem& ASource) override;
};

class TWordCheckBoxFormFieldItem : public TWordTextLineItem {
 public:
  TWordCheckBoxFormFieldItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_CheckBoxField) {}
  void SetButtonField(TButtonFieldAnnotation* AField);

  TButtonFieldAnnotation* FButtonField = nullptr;
  bool FUseFrame = false;

 protected:
  void DoAssign(const TWordTextLineItem& ASource) override;
};

class TWordTextImageItem : public TWordTextLineItem {
 public:
  TWordTextImageItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_Image) {}
  void SetImage(TPdfImage* AImage);

  TPdfImage* FPdfImage = nullptr;

 protected:
  void DoAssign(const TWordTextLineItem& ASource) override;
};

class TWordCommentItem : public TWordTextLineItem {
 public:
  TWordCommentItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_Comment) {}
};

class TWordBreakItem : public TWordTextLineItem {
 public:
  TWordBreakItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_Break) {}
};

class TWordNumberingItem : public TWordTextLineItem {
 public:
  TWordNumberingItem();
  ~TWordNumberingItem() override;
  TWordParagraphList& GetParagraphList() { return *FParagraphList; }

  TPdfListRegion* FList = nullptr;
  TListItems* FListItems = nullptr;

 protected:
  // Takes over the source's paragraph list.
  void DoAssign(const TWordTextLineItem& ASource) override;

 private:
  std::unique_ptr<TWordParagraphList> FParagraphList;
};

class TWordNumberingBulletItem : public TWordTextLineItem {
 public:
  TWordNumberingBulletItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_NumberingItem) {}

  TBulletType FBulletType{};
  UnicodeString FItemCharacter;
  uint32_t FBulletUnicode = 0;
  std::shared_ptr<IFontItem> FBulletFont;

 protected:
  void DoAssign(const TWordTextLineItem& ASource) override;
};

struct TWordColumn {
  TWordColumn();
  ~TWordColumn();
  double ColumnWidth = 0;
  double ColumnSpace = 0;  // the gap after the column
  bool FlowsOn = false;     // its last paragraph goes on in the next column: no column break after it
  std::unique_ptr<TWordParagraphList> Content;
};

class TWordColumnSectionItem : public TWordTextLineItem {
 public:
  TWordColumnSectionItem() : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_ColumnSection) {}
  void Clear() { FColumnList.clear(); }
  TWordColumn& AddColumn();
  TWordColumn& GetColumn(int32_t AIndex) { return *FColumnList.at(static_cast<size_t>(AIndex)); }
  int32_t GetCount() const { return static_cast<int32_t>(FColumnList.size()); }
  // ATextWidth in twips: the page width less both margins.
  bool HaveColumnsEqualWidth(double ATextWidth) const;

 protected:
  // Moves the source's columns behind its own.
  void DoAssign(const TWordTextLineItem& ASource) override;

 private:
  std::vector<std::unique_ptr<TWordColumn>> FColumnList;
};

class TWordHSpaceItem : public TWordTextLineItem {
 public:
  explicit TWordHSpaceItem(TWordHSpaceType AType = TWordHSpaceType::hSpaceType_Unknown, double ASpacing = 0)
      : TWordTextLineItem(TWordTextLineItemType::wordTextLineItemType_HSpace), FSpacing(ASpacing), FHSpaceType(AType) {}
  TWordHSpaceType GetHSpaceType() const { return FHSpaceType; }

  double FSpacing = 0;
  std::shared_ptr<IFontItem> FFont;  // none: the default space font
  double FFontsize = 12;

 protected:
  // The base fields keep their defaults.
  void DoAssign(const TWordTextLineItem& ASource) override;

 private:
  TWordHSpaceType FHSpaceType;
};

class TWordTextLine {
 public:
  TWordTextLine() = default;
  TWordTextLine(const TWordTextLine&) = delete;
  TWordTextLine& operator=(const TWordTextLine&) = delete;

  void Clear();
  // All but the paragraph font size; the items copied.
  void Assign(const TWordTextLine& ASource);
  // Text, table, text field or check box; null for other kinds.
  TWordTextLineItem* InsertItem(int32_t AIndex, TWordTextLineItemType AType);
  TWordTextLineItem* InsertItem(int32_t AIndex, std::unique_ptr<TWordTextLineItem> AItem);
  TWordTextLineItem* AddItem(std::unique_ptr<TWordTextLineItem> AItem);
  template <typename T>
  T* Add() {
    return static_cast<T*>(AddItem(std::make_unique<T>()));
  }
  TWordTextLineItem* AddTextLineItem(TWordTextLineItemType AType);
  // Copies of the line's items, or the items themselves, which leaves it empty.
  void AddLineItems(TWordTextLine& ALine, bool ACopyItems);
  void RemoveTextItemsBelongToTextBlock(const TPdfTextBlockRegion* ATextBlock);
  void SetMaxFontSize(double AMaxFontsize);
  bool IsPureText() const;
  // Raises std::out_of_range outside 0..count-1.
  TWordTextLineItem* GetTextLineItem(int32_t AIndex) const { return FTextItems.at(static_cast<size_t>(AIndex)).get(); }
  TWordTextLineItem* GetTextLineList(int32_t AIndex) const { return FTextItems[static_cast<size_t>(AIndex)].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FTextItems.size()); }
  double Width() const { return FBounds.Right - FBounds.Left; }
  double Height() const { return FBounds.Bottom - FBounds.Top; }
  // The last item, null for an empty line.
  TWordTextLineItem* Last() const { return FTextItems.empty() ? nullptr : FTextItems.back().get(); }

  std::vector<std::unique_ptr<TWordTextLineItem>> FTextItems;
  TPdfRect FBounds;
  double FBaseline = 0;
  double FLinegap = 0;
  double FMaxFontSize = 0;
  double FMaxAscent = 0;
  double FMaxDescent = 0;
  double FMaxExternalLeading = 0;
  bool FContainsSystemFonts = false;
  // The column of running text the line is read in; lines of two columns never join.
  int32_t FReadingColumn = 0;
  double FMaxFontSizeParagraph = 0;
  TGraphicHorzAlign FAlignment = TGraphicHorzAlign::ghaLeft;
  int32_t FMinZorder = -1;
  int32_t FMaxZorder = -1;
  bool FHasExactBounds = false;
};

struct TWordTabItem {
  double FTabPosition = 0;
  TGraphicHorzAlign FTabAlign = TGraphicHorzAlign::ghaLeft;
};

// Sorted by position.
class TWordTabList {
 public:
  void Clear() { FItems.clear(); }
  // The index of the new stop, or of one of the same alignment within 0.1 points.
  int32_t AddTab(double ATabPosition, TGraphicHorzAlign ATabAlign);
  // Drops every stop closer than AMinDiff to the one before it, from the last on.
  void Optimize(double AMinDiff);
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  const TWordTabItem& GetItem(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }

 private:
  std::vector<TWordTabItem> FItems;
};

class TWordParagraph {
 public:
  void Clear() { FTextlineList.clear(); }
  TWordTextLine& AddBaseline();
  void AddTab(double ATabPosition, TGraphicHorzAlign ATabAlign) { FTablist.AddTab(ATabPosition, ATabAlign); }
  int32_t GetCount() const { return static_cast<int32_t>(FTextlineList.size()); }
  TWordTextLine& GetTextline(int32_t AIndex) const { return *FTextlineList.at(static_cast<size_t>(AIndex)); }
  int32_t TabCount() const { return FTablist.GetCount(); }

  std::vector<std::unique_ptr<TWordTextLine>> FTextlineList;
  TPdfRect FBounds;
  double FVSpaceBefore = 0;
  double FVSpaceAfter = 0;
  TGraphicHorzAlign FAlignment = TGraphicHorzAlign::ghaLeft;
  double FLeftIndent = 0;
  double FRightIndent = 0;
  double FFirstLineIndent = 0;
  TWordTabList FTablist;
  TWordLineSpacingRule FLineSpacing = TWordLineSpacingRule::word_linespacing_exact;
  double FLineHeight = 0;
  int32_t FMinZorder = -1;
  int32_t FMaxZorder = -1;
};

class TWordParagraphList {
 public:
  void Clear() { FParagraphList.clear(); }
  TWordParagraph& AddParagraph();
  TWordParagraph& InsertParagraph(int32_t AInsertIndex);
  int32_t GetCount() const { return static_cast<int32_t>(FParagraphList.size()); }
  // Raises std::out_of_range outside 0..count-1.
  TWordParagraph& GetParagraph(int32_t AIndex) const { return *FParagraphList.at(static_cast<size_t>(AIndex)); }

  std::vector<std::unique_ptr<TWordParagraph>> FParagraphList;
  TPdfRect FBounds;
  int32_t FMinZorder = -1;
  int32_t FMaxZorder = -1;
};

// The objects handed to the adapter one at a time; the caller creates and frees them.
struct TWordGraphicItem {
  int32_t ZOrder = 0;
  TLinkAnnotation* LinkAnnotation = nullptr;
};

struct TWordPathItem : TWordGraphicItem {
  TWordPathItem();
  TPdfPath* PdfPath = nullptr;
  TLineAnnotEndStyle ArrowStart{};
  TLineAnnotEndStyle ArrowEnd{};
};

struct TWordImageItem : TWordGraphicItem {
  TWordImageFormat Format = TWordImageFormat::wifPNG;
  TPdfImage* PdfImage = nullptr;
};

struct TWordBitmapItem : TWordGraphicItem {
  TWordImageFormat Format = TWordImageFormat::wifPNG;
  TBitmap32* Bitmap = nullptr;
  TPdfRect DestRect;
};

struct TWordGroupShapeItem : TWordGraphicItem {
  TCustomGraphicRegion* Region = nullptr;
};

struct TWordTextboxItem : TWordGraphicItem {
  TWordParagraphList ParagraphList;
  TGraphicHorzAlign Alignment = TGraphicHorzAlign::ghaNone;
};

struct TWordTextPathItem : TWordGraphicItem {
  TPdfText* Text = nullptr;
};

struct TWordTableRowItem {
  TTableRow* Row = nullptr;
  double RowHeight = 0;
};

struct TWordTableCellItem {
  TTableCell* Cell = nullptr;
};

// The open shape groups, not owned.
class TShapeGroupStack {
 public:
  void Push(TWordMLShapeGroup* AGroupShape) { FGroupStack.push_back(AGroupShape); }
  // Removes the top group and answers the enclosing one; null when none is left.
  TWordMLShapeGroup* Pop();

 private:
  std::vector<TWordMLShapeGroup*> FGroupStack;
};

}  // namespace vl
