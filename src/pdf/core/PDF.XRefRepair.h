#pragma once
// Rebuilds the cross-reference of a damaged file by scanning it for object headers and a trailer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PDF.XRefEntries.h"
#include "platform/KV_Object.h"

namespace vl {

class TStream;
class TPdfDictionary;
class TPdfObjectManager;
class TPdfBaseObject;
class TPdfTokenizer;

// (Sender, APercent, CancelFlag): setting CancelFlag stops the scan.
using TRepairProgressEvent = std::function<void(TObject* Sender, int32_t APercent, bool& CancelFlag)>;

struct TObjectPosition {
  int32_t ObjID;
  int32_t GenID;
  int64_t Offset;
};
using TObjectPositions = std::vector<TObjectPosition>;

class TPdfXRefTableRepair : public TObject {
 public:
  TPdfXRefTableRepair() = default;
  ~TPdfXRefTableRepair() override { Clear(); }
  TPdfXRefTableRepair(const TPdfXRefTableRepair&) = delete;
  TPdfXRefTableRepair& operator=(const TPdfXRefTableRepair&) = delete;

  // True when object headers and a trailer naming /Root were found.
  bool Repair();
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FObjectList.size()); }
  TXRef* GetEntry(int32_t AIndex) const { return FObjectList[AIndex]; }
  void ReadObjectPositions(TObjectPositions& APositions);

  // The entries found; they pass to whoever takes them (ReleaseObjectList).
  const std::vector<TXRef*>& GetObjectList() const { return FObjectList; }
  std::vector<TXRef*> ReleaseObjectList() { return std::move(FObjectList); }
  TStream* GetStream() const { return FStream; }
  void SetStream(TStream* Value) { FStream = Value; }
  TPdfObjectManager* GetPdfObjectManager() const { return FPdfObjectManager; }
  void SetPdfObjectManager(TPdfObjectManager* Value) { FPdfObjectManager = Value; }
  TPdfDictionary* GetTrailer() const { return FTrailer.get(); }
  std::unique_ptr<TPdfDictionary> ReleaseTrailer() { return std::move(FTrailer); }
  const TRepairProgressEvent& GetOnRepairProgress() const { return FOnRepairProgress; }
  void SetOnRepairProgress(TRepairProgressEvent Value) { FOnRepairProgress = std::move(Value); }

 private:
  class TLineReader;
  bool ReportProgress(int32_t APercent);
  std::string PeekObject(const TXRef& AEntry);
  std::unique_ptr<TPdfBaseObject> LoadFoundObject(TPdfTokenizer& ATokenizer, const TXRef& AEntry);
  void AddObjectStreamContents(TPdfTokenizer& ATokenizer);
  void KeepLastVersions();
  bool FindTrailer(TPdfTokenizer& ATokenizer);
  bool FindStreamTrailer(TPdfTokenizer& ATokenizer);
  bool MakeTrailerForPages();

  std::vector<TXRef*> FObjectList;  // owned
  TStream* FStream = nullptr;
  std::unique_ptr<TPdfDictionary> FTrailer;
  TRepairProgressEvent FOnRepairProgress;
  TPdfObjectManager* FPdfObjectManager = nullptr;
  bool FHoldsPages = false;  // an object stream holds a page or page-tree node
};

}  // namespace vl
