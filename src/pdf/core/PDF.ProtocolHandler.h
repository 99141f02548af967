#pragma once
// Protocol handlers give the object manager the stream a document is read from, chosen by the
// scheme of the document's name.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KV_Classes.h"
#include "platform/KV_Object.h"
#include "platform/KV_Strings.h"

namespace vl {

class TCustomProtocolHandler : public TObject {
 public:
  using TStatusEvent = std::function<void(TObject* Sender, const UnicodeString& AMsg)>;
  using TProgressEvent = std::function<void(TObject* Sender, int64_t APosition, int64_t AMax)>;

  TCustomProtocolHandler(const UnicodeString& AURI, bool AReadOnly);
  ~TCustomProtocolHandler() override;
  TCustomProtocolHandler(const TCustomProtocolHandler&) = delete;
  TCustomProtocolHandler& operator=(const TCustomProtocolHandler&) = delete;

  // Created on first use.
  TStream* GetStream();
  // Frees the stream; the next GetStream creates a new one.
  void CloseStream();
  virtual void Cancel();

  const UnicodeString& GetURI() const { return FURI; }
  bool GetIsReadOnly() const { return FIsReadOnly; }
  bool GetCancelled() const { return FCancelled; }

  const TStatusEvent& GetOnStatus() const { return FOnStatus; }
  void SetOnStatus(TStatusEvent Value) { FOnStatus = std::move(Value); }
  const TStatusEvent& GetOnError() const { return FOnError; }
  void SetOnError(TStatusEvent Value) { FOnError = std::move(Value); }
  const TProgressEvent& GetOnProgress() const { return FOnProgress; }
  void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }

 protected:
  virtual std::unique_ptr<TStream> DoCreateStream() = 0;

 private:
  std::unique_ptr<TStream> FStream;
  UnicodeString FURI;
  bool FIsReadOnly;
  std::atomic<bool> FCancelled{false};  // may be set from another thread
  TStatusEvent FOnStatus;
  TStatusEvent FOnError;
  TProgressEvent FOnProgress;
};

// Reads a stream the caller already has; the stream stays the caller's.
class TStreamProtocolHandler : public TCustomProtocolHandler {
 public:
  explicit TStreamProtocolHandler(TStream* AStream);

 protected:
  std::unique_ptr<TStream> DoCreateStream() override;

 private:
  TStream* FSourceStream;
};

// Opens a local file, named by a plain path or a "file://" name.
class TFileProtocolHandler : public TCustomProtocolHandler {
 public:
  using TCustomProtocolHandler::TCustomProtocolHandler;

 protected:
  std::unique_ptr<TStream> DoCreateStream() override;
};

// A registered handler class: makes a handler for a name and a read-only flag.
using TProtocolHandlerClass =
    std::function<std::unique_ptr<TCustomProtocolHandler>(const UnicodeString& AURI, bool AReadOnly)>;

struct TProtocolFormat {
  TProtocolHandlerClass HandlerClass;
  UnicodeString Protocol;  // lower case
};

// The scheme registry is filled at start-up and only read afterwards.
void RegisterProtocolHandler(TProtocolHandlerClass AHandlerClass, const UnicodeString& AProtocol);
// The handler class for the name's scheme, or an empty function.
TProtocolHandlerClass GetProtocolHandler(const UnicodeString& AName);
// The text before the first "://", or "file" when there is none.
UnicodeString ParseProtocol(const UnicodeString& AName);

}  // namespace vl
