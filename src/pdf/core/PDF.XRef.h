#pragma once
// Cross-reference sections: classic tables and cross-reference streams, read and written.
#include <cstdint>
#include <memory>
#include <vector>

#include "PDF.Stream.h"
#include "PDF.XRefEntries.h"

namespace vl {

class TStream;
class TMemoryStream;
class TPdfDictionary;
class TPdfDictTrailer;
class TPdfObjectManager;
class TPdfSaveContext;
class TPdfCustomSecurityHandler;
class IFontManager;
class IPdfProgress;

// The stream class of cross-reference streams: never encrypted.
class TPdfXRefStream : public TPdfStream {
 public:
  void EncryptStream(TPdfCustomSecurityHandler* ASecurityHandler, int32_t AObjectID,
                     const UnicodeString& AFilterName, int32_t AGenerationID) override;

 protected:
  void DoDecrypt() override {}
};

// One subsection of a classic table, read into or written from a section's entry list.
class TPdfXRefSubsection {
 public:
  // Entries read are appended to AEntryList; AOwned receives them too (the section owns them
  // until they are taken over).
  TPdfXRefSubsection(std::vector<TXRef*>& AEntryList, std::vector<TXRef*>* AOwned = nullptr);
  void LoadFromStream(TStream& AStream);
  void SaveToStream(TStream& AStream) const;
  void AssignEntries(const std::vector<TXRef*>& AList);
  // A line read so far was not "nnnnnnnnnn ggggg n" or "... f".
  bool GetMalformed() const { return FMalformed; }
  // Lines were missing or shifted and the reading made up for it.
  bool GetCorrected() const { return FCorrected; }

 private:
  std::vector<TXRef*>& FEntryList;
  std::vector<TXRef*>* FOwned;
  bool FMalformed = false;
  bool FCorrected = false;
};

class TPdfXRefSection {
 public:
  TPdfXRefSection(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfXRefSection();
  TPdfXRefSection(const TPdfXRefSection&) = delete;
  TPdfXRefSection& operator=(const TPdfXRefSection&) = delete;

  // Reads the section at the stream's position (repairing the file when it holds no readable table);
  // ATrailer receives the trailer dictionary found, or null.
  void LoadFromStream(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer);
  bool ReadXRefStream(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer);
  bool ReadXRefStreamSection(TStream& AData, const int32_t (&AWidths)[3], int64_t ACount, int64_t AFirst);

  void SaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext, int32_t ATrailerSize,
                    int64_t APreviousSectionPosition, bool ASaveObjects);
  void SaveXRefStreamToStream(TStream& AStream, TPdfSaveContext& ASaveContext, TXRef& AXRefStreamEntry,
                              int32_t ATrailerSize, int64_t APreviousSectionPosition, bool ASaveObjects);
  void SaveObjectsToStream(TStream& AStream, TPdfSaveContext& ASaveContext);
  void SaveSectionToStream(TStream& AStream, TPdfSaveContext& ASaveContext);

  // Appends a new entry (offset 0) holding the object, which it takes over.
  TXRef* AddObject(TPdfBaseObject* AObject, int32_t AObjectID, int32_t AGenerationID);
  void AddXRefEntry(TXRef* AEntry);  // not taken over
  void AddOwnedXRefEntry(std::unique_ptr<TXRef> AEntry);
  void Assign(const TPdfXRefSection& ASection);
  // Empties the list; entries the section still owned pass to whoever took them from it.
  void Clear();
  TXRef* GetXRefEntry(int32_t AIndex) const;  // null outside the list
  TXRef* GetXRefEntryList(int32_t AIndex) const { return FList[AIndex]; }
  void SortByObjectID();

  void XRefTableRepairProgress(TObject* Sender, int32_t APercent, bool& CancelFlag);

  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  TPdfDictTrailer* GetTrailer() const { return FTrailer.get(); }
  int64_t GetStartXRefProsition() const { return FStartXRefProsition; }
  bool GetXRefTableRepaired() const { return FXRefTableRepaired; }
  // The table was read other than as it stands (lines missing, shifted or renumbered).
  bool GetCorrected() const { return FCorrected; }
  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value) { FProgress = std::move(Value); }

 private:
  void ReadClassicTable(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer);
  void ReadTableTrailer(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer);
  void RenumberSingleSection(TPdfDictionary& ATrailer);
  bool HasEntryOutsideTheFile(int64_t AFileSize) const;
  void RepairEntries(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer);
  bool RepairTable(TStream& AStream, std::unique_ptr<TPdfDictionary>& ATrailer);
  void PrepareTrailerForSave(TPdfDictionary& ATrailer, int32_t ATrailerSize, int64_t APreviousSectionPosition);
  void WriteStartXRef(TStream& AStream);
  std::vector<std::vector<TXRef*>> SortedRuns();

  std::vector<TXRef*> FList;
  std::vector<TXRef*> FOwned;  // entries read or added by the section itself
  std::unique_ptr<TPdfDictTrailer> FTrailer;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  std::shared_ptr<IPdfProgress> FProgress;
  int64_t FStartXRefProsition = 0;
  bool FXRefTableRepaired = false;
  bool FRepairAnnounced = false;  // the status of a repair was raised
  bool FCorrected = false;
};

}  // namespace vl
