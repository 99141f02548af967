#pragma once
// The optional content of a document: its groups (layers) with their on/off states, the default
// configuration that sets them, radio-button groups, the default view built from /Order, and the
// editing of states, names and groups. Holds a copy of the /OCProperties entries; edits go to the
// document's own dictionary.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.OptionalContentInterface.h"
#include "platform/KV_Set.h"

namespace vl {

class TPdfObjectManager;

enum class TOCGState : uint8_t { ocgOn, ocgOff };
enum class TOCGIntent : uint8_t { ocgUnknown, ocgView, ocgDesign, ocgViewDesign };
enum class TOCPaginationType : uint8_t { ocpNone, ocpHeaderFooter, ocpForeground, ocpBackground, ocpLogo };
enum class TOCGItemUsageEntry : uint8_t { ueOCExport, ueOCZoom, ueOCPrint, ueOCView };
using TOCGItemUsageEntries = TSet<TOCGItemUsageEntry>;

struct TOCItemUsage {
  TOCGState ViewState = TOCGState::ocgOn;
  TOCGState PrintState = TOCGState::ocgOn;
  TOCGState ExportState = TOCGState::ocgOn;
  TOCGState ZoomState = TOCGState::ocgOn;
  TOCPaginationType PaginationType = TOCPaginationType::ocpNone;
};

// One group.
class TPdfOptionalContentItem {
 public:
  void ToggleState() { FState = FState == TOCGState::ocgOn ? TOCGState::ocgOff : TOCGState::ocgOn; }
  void SaveState() { FSavedState = FState; }
  void RestoreState() { FState = FSavedState; }
  // The group dictionary, when the reference resolves to one.
  TPdfDictionary* GetDictionary() const;
  // Renames the group and its dictionary; nothing without a dictionary.
  void SetName(const UnicodeString& AName);
  TPdfObjectID GetID() const;
  bool HasID(const TPdfObjectID& AID) const { return FReference && GetID() == AID; }

  UnicodeString FName;
  TOCGState FState = TOCGState::ocgOn;
  TOCGState FSavedState = TOCGState::ocgOn;
  TOCGIntent FIntent = TOCGIntent::ocgView;
  TOCItemUsage FUsage;
  bool FHasZoomUsageEntry = false;
  TPdfReference* FReference = nullptr;  // the /OCGs element; none for a direct dictionary
};

// A radio-button group: groups, and lists nested deeper.
struct TOCGRadioGroup {
  std::vector<TPdfOptionalContentItem*> Items;
  std::vector<std::unique_ptr<TOCGRadioGroup>> Lists;

  bool Contains(const TPdfOptionalContentItem* AItem) const;
  void ForEachItem(const std::function<void(TPdfOptionalContentItem*)>& AVisit) const;
  void Remove(const TPdfOptionalContentItem* AItem);
};

class TPdfOptionalContent : public TPdfDictionary {
 public:
  enum class TOCGViewItemKind : uint8_t { OCG, OCGLabel };

  // A node of a view tree; every node of the process takes the next number of one counter.
  class TOCGViewItem {
   public:
    TOCGViewItem(TOCGViewItem* AParent, TOCGViewItemKind AKind);
    TOCGViewItem* AddChild(TOCGViewItemKind AKind);
    TOCGViewItem* FindItemByID(int32_t AID);

    UnicodeString Layername;
    TPdfOptionalContentItem* GroupItem = nullptr;
    std::vector<std::unique_ptr<TOCGViewItem>> Childs;
    TOCGViewItem* Parent = nullptr;
    TOCGViewItemKind Kind = TOCGViewItemKind::OCGLabel;
    int32_t ID = 0;
  };

  class TOCGView {
   public:
    TOCGView() : FRootItem(std::make_unique<TOCGViewItem>(nullptr, TOCGViewItemKind::OCGLabel)) {}
    TOCGViewItem* FindItemByID(int32_t AID) { return FRootItem->FindItemByID(AID); }
    // Removes the node and its subtree.
    void RemoveItem(TOCGViewItem* AItem);
    // Removes the first node of the group.
    void RemoveOCGItem(const TPdfOptionalContentItem* AItem);
    // /Order without the references of the group; without the label strings of the text.
    void RemoveIDFromDictionary(const TPdfObjectID& AID);
    void RemoveNameFromDictionary(const UnicodeString& AName);
    // Renames the first label string of /Order that equals the old text.
    void SetNameToDictionary(const UnicodeString& AOldName, const UnicodeString& ANewName);

    bool FInitialized = false;
    std::unique_ptr<TOCGViewItem> FRootItem;
    TPdfDictionary* FOCProperties = nullptr;
  };

  struct TOCGViewItemData {
    UnicodeString Layername;
    bool Visible = false;
    int32_t ChildCount = 0;
    TOCGViewItemKind Kind = TOCGViewItemKind::OCGLabel;
    TPdfObjectID OCGID = TPdfObjectID::InvalidID();
    int32_t ID = 0;
  };

  TPdfOptionalContent();
  ~TPdfOptionalContent() override;

  void Initialize(TPdfBaseObject* AProperties, TApplicationUsage AApplicationUsage);
  void Clear();
  int32_t GetOCGCount() const { return static_cast<int32_t>(FOCGList.size()); }
  TPdfOptionalContentItem* GetItem(int32_t AIndex) const { return FOCGList.at(AIndex).get(); }
  TPdfOptionalContentItem* FindOCGByReference(TPdfBaseObject* AReference) const;
  TPdfOptionalContentItem* FindOCGByID(int32_t AObjectID, int32_t AGenerationID) const;
  TOCGState GetObjectStateByReference(TPdfBaseObject* AObject) const;
  bool AnyState(TPdfArray* AArray, TOCGState AState) const;
  bool AllState(TPdfArray* AArray, TOCGState AState) const;
  bool IsOptionalContentVisible(TPdfBaseObject* AObject) const;
  UnicodeString GetOCGLayerName(TPdfBaseObject* AObject) const;
  bool IsGroupedItem(const TPdfOptionalContentItem* AItem) const { return FOCGRadioGroup.Contains(AItem); }
  TOCGViewItem* GetViewItemForLevel(const std::vector<int32_t>& APath) const;
  TOCGViewItemData GetDefaultViewOCGItem(const std::vector<int32_t>& APath) const;
  TOCGView* GetDefaultView() const { return FOCGDefaultView.get(); }
  const TOCGRadioGroup& GetRadioGroups() const { return FOCGRadioGroup; }

  void SetOCGState(TPdfOptionalContentItem* AItem, TOCGState AState);
  void SetOCGStateForID(const TPdfObjectID& AID, TOCGState AState);
  void SetOCGStateForIDs(const std::vector<TPdfObjectID>& AIDs, TOCGState AState);
  void ToggleOCGStateForIDs(const std::vector<TPdfObjectID>& AIDs);
  void SetOCGStateForAllLayers(TOCGState AState);
  void SetOCGLayerNameForOCGID(const TPdfObjectID& AID, const UnicodeString& AName);
  void SetOCGLayerNameForView(int32_t AViewID, int32_t AViewItemID, const UnicodeString& AName);
  bool DeleteOCG(TPdfOptionalContentItem* AItem);
  void DeleteOCGsByID(const std::vector<TPdfObjectID>& AIDs);
  void DeleteOCGsForView(int32_t AViewID, const std::vector<int32_t>& AViewItemIDs);
  void DeleteAllOCGsForView(int32_t AViewID);
  bool DeletePaginationItems(TOCPaginationType AType);
  // A new group for headers, watermarks, backgrounds or logos; none without /OCProperties.
  std::unique_ptr<TPdfReference> AddPaginationItem(TPdfObjectManager* AObjectManager, TOCPaginationType AType,
                                                   bool AShowPrint, bool AShowView);
  void SaveState();
  void RestoreState();
  void ApplyInitialViewStates();

  int32_t GetCurrentZoom() const { return FCurrentZoom; }
  void SetCurrentZoom(int32_t AValue);
  TApplicationUsage GetApplicationUsage() const { return FApplicationUsage; }
  void SetApplicationUsage(TApplicationUsage AValue);
  TOCGItemUsageEntries GetUsageEntries() const { return FUsageEntries; }
  int32_t GetDefaultViewID() const { return FDefaultViewID; }
  int32_t GetCurrentPageIndex() const { return FCurrentPageIndex; }
  void SetCurrentPageIndex(int32_t AValue) { FCurrentPageIndex = AValue; }
  void SetOnStateChanged(std::function<void(TObject*)> AEvent) { FOnStateChanged = std::move(AEvent); }

 private:
  void ReadGroups();
  void ReadGroupUsage(TPdfOptionalContentItem& AItem, TPdfDictionary& AUsage);
  void ApplyDefaultConfiguration();
  void ApplyUsageApplication();
  void ReadRadioGroups(TPdfArray* AArray, TOCGRadioGroup& AGroup, int32_t ADepth, std::vector<TPdfArray*>& AVisited);
  void ReadOrder(TPdfArray* AArray, TOCGViewItem& AParent, int32_t AFirst, int32_t ADepth,
                 std::vector<TPdfArray*>& AVisited);
  void BuildDefaultView();
  void RebuildIndex();
  TPdfOptionalContentItem* GroupOfElement(TPdfBaseObject* AElement) const;
  bool JudgeArray(TPdfArray* AArray, TOCGState AState, bool AAll, int32_t ADepth,
                  std::vector<const TPdfArray*>& AVisited) const;
  bool JudgePolicy(TPdfDictionary& AMembership, const std::function<bool(bool AAll, TOCGState AState)>& AJudge) const;
  void RaiseStateChanged(TObject* ASender);
  // Runs the edit with the event detached, then raises it once.
  void Batch(const std::function<void()>& AEdit);
  void DeleteViewNode(TOCGViewItem* ANode, int32_t ADepth);

  TPdfDictionary* FOCProperties = nullptr;
  std::vector<std::unique_ptr<TPdfOptionalContentItem>> FOCGList;
  std::unique_ptr<TOCGView> FOCGDefaultView;
  TOCGRadioGroup FOCGRadioGroup;
  int32_t FCurrentPageIndex = -1;
  int32_t FCurrentZoom = 100;
  TOCGItemUsageEntries FUsageEntries;
  TApplicationUsage FApplicationUsage = TApplicationUsage::auViewOC;
  int32_t FDefaultViewID = 1;
  std::function<void(TObject*)> FOnStateChanged;
  std::unordered_map<int64_t, TPdfOptionalContentItem*> FIndex;  // by object number and generation
};

}  // namespace vl
