#pragma once
// Counts the pages of listed documents on a thread of its own, so that adding many files never
// blocks the window.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/KV_Strings.h"

namespace vl {

class TDocumentCollection;

struct TInfoThreadDocument {
  UnicodeString FDocumentfilename;
  int32_t FPageCount = -1;  // unknown
  UnicodeString FWarnings;
};

class TDocumentInfoThread {
 public:
  // Called on the worker thread when it ends, with a record per name in the given order; not called
  // when the worker was asked to stop.
  using TOnTerminate = std::function<void(std::vector<TInfoThreadDocument>&)>;

  TDocumentInfoThread(const std::vector<UnicodeString>& AFileNames, TOnTerminate AOnTerminate);
  // Asks the worker to stop and waits for it.
  ~TDocumentInfoThread();
  TDocumentInfoThread(const TDocumentInfoThread&) = delete;
  TDocumentInfoThread& operator=(const TDocumentInfoThread&) = delete;

  void Start();
  void Terminate() { FTerminated = true; }
  void WaitFor();
  bool Finished() const { return FFinished; }

  // The records of one document, filled in the calling thread.
  static void FetchDocumentInfo(TInfoThreadDocument& ADocument);

 private:
  void Execute();

  std::vector<TInfoThreadDocument> FDocuments;
  TOnTerminate FOnTerminate;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::thread FThread;
};

// Whether the extension is one of the image files', which count one page.
bool IsImageFileName(const UnicodeString& AFileName);

// Each record's count and warnings go to the first item of exactly that file name; records without
// an item are dropped.
void MergeDocumentInfo(TDocumentCollection& ADocuments, const std::vector<TInfoThreadDocument>& ARecords);

}  // namespace vl
