#pragma once
// The trailer dictionary, the encryption dictionary, the list of a document's cross-reference
// sections and the linearization dictionary check.
#include <cstdint>
#include <memory>
#include <vector>

#include "PDF.Collections.h"

namespace vl {

class TStream;
class TPdfObjectManager;
class TPdfSaveContext;
class TPdfCustomSecurityHandler;
class TPdfXRefSection;
class IFontManager;
class IPdfProgress;

class TPdfDictTrailer : public TPdfDictionary {
 public:
  enum TKey : int32_t { tkSize = 1, tkPrev, tkRoot, tkInfo, tkID, tkEncrypt, tkXRefStm };

  explicit TPdfDictTrailer(TPdfObjectManager* APdfObjectManager);

  // /ID's first string (which also becomes the known identifier), else the known identifier.
  TBytes GetTrailerId();
  void AddID(const TBytes& AIdentifier);
  void AddCatalog(TPdfDictionary* ACatalog);
  void AddInfo(TPdfDictionary* AInfo);
  // Creates the handler named by /Filter; false when /Filter is not a name. The handler is the caller's.
  bool InitSecurityHandler(TPdfDictionary* AEncryptionDictionary,
                           std::unique_ptr<TPdfCustomSecurityHandler>& ASecurityHandler,
                           std::shared_ptr<IPdfProgress> AProgress);
  void RemoveSecurity();

  int32_t GetSize() { return GetIntProperty(tkSize); }
  void SetSize(int32_t Value) { SetIntProperty(tkSize, Value); }
  int32_t GetPrev() { return GetIntProperty(tkPrev); }
  void SetPrev(int32_t Value) { SetIntProperty(tkPrev, Value); }
  TPdfReference* GetRoot() { return GetRefProperty(tkRoot); }
  void SetRoot(TPdfReference* Value) { SetRefProperty(tkRoot, Value); }
  TPdfReference* GetInfo() { return GetRefProperty(tkInfo); }
  void SetInfo(TPdfReference* Value) { SetRefProperty(tkInfo, Value); }
  TBytes GetID() { return GetTrailerId(); }
  TPdfDictionary* GetEncrypt() { return GetDictProperty(tkEncrypt); }
  void SetEncrypt(TPdfDictionary* Value) { SetDictProperty(tkEncrypt, Value); }
  int32_t GetXRefStm() { return GetIntProperty(tkXRefStm); }
  TPdfCustomSecurityHandler* GetSecurityHandler() const { return FSecurityHandler; }

 protected:
  std::unique_ptr<TPdfBaseObject> DoGetClassInstance() override;
  void DoAssign(TPdfBaseObject* ASource) override;
  UnicodeString DoGetAsString() override;
  void DoSaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) override;
  void DoInitialize() override;
  UnicodeString DoGetKeyString(int32_t AIndex) override;

 private:
  // The trailer as written: /ID holds the first identifier twice, in hexadecimal.
  std::unique_ptr<TPdfDictionary> CopyForOutput();

  TBytes FInternalID;
  TPdfObjectManager* FPdfObjectManager;
  TPdfCustomSecurityHandler* FSecurityHandler = nullptr;  // the last one created; the caller owns it
};

// /Encrypt dictionaries are written without encryption.
class TPdfEncryptionDictionary : public TPdfDictionary {
 protected:
  void DoSaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext) override;
};

// A document's cross-reference sections, newest first.
class TPdfXRefTableList {
 public:
  TPdfXRefTableList(TPdfObjectManager* APdfObjectManager, std::shared_ptr<IFontManager> APdfFontManager);
  ~TPdfXRefTableList();

  void Clear();
  TPdfXRefSection* Add();
  TPdfXRefSection* Insert(int32_t AIndex = 0);  // always puts the new section first
  void Remove(int32_t AIndex);
  void SetFontManager(std::shared_ptr<IFontManager> APdfFontManager) { FPdfFontManager = std::move(APdfFontManager); }
  TPdfXRefSection* GetItems(int32_t AIndex) const { return FList[AIndex].get(); }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // Writes the sections oldest first as a chain of incremental sections.
  void SaveToStream(TStream& AStream, TPdfSaveContext& ASaveContext);

  const std::shared_ptr<IPdfProgress>& GetProgress() const { return FProgress; }
  void SetProgress(std::shared_ptr<IPdfProgress> Value);

 private:
  std::unique_ptr<TPdfXRefSection> NewSection();

  std::vector<std::unique_ptr<TPdfXRefSection>> FList;
  TPdfObjectManager* FPdfObjectManager;
  std::shared_ptr<IFontManager> FPdfFontManager;
  std::shared_ptr<IPdfProgress> FProgress;
};

// Checks a linearization dictionary found at the start of a file against the file.
class TPdfLinearization {
 public:
  explicit TPdfLinearization(TPdfObjectManager* AObjectManager) : FObjectManager(AObjectManager) {}
  bool Parse(TPdfDictionary* ALinearizationDictionary);
  int32_t GetPageCount() const { return FPageCount; }
  int32_t GetFirstPageObjectNumber() const { return FFirstPageObjectNumber; }

 private:
  TPdfObjectManager* FObjectManager;
  int32_t FPageCount = -1;
  int32_t FFirstPageObjectNumber = 0;
};

}  // namespace vl
