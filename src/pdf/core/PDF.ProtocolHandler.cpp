/*
 * Picks a handler for a document name by its scheme and lets that handler open the stream on
 * demand. A caller passes the name to GetProtocolHandler, calls the function it gets back, and
 * then asks the handler for its stream. The base class keeps the one stream and leaves its making
 * to DoCreateStream. The file handlers enter the shared registry during static initialisation.
 */
#include "PDF.ProtocolHandler.h"

#include "platform/BufferedStream.h"
#include "platform/SecurityBookmark.h"

namespace vl {

namespace {

const std::u16string_view kFilePrefix = u"file://";

// A local static is built on first use, so a static initialiser in another source file can
// register before this file's own have run.
std::vector<TProtocolFormat>& ProtocolRegistry() {
  static std::vector<TProtocolFormat> registry;
  return registry;
}

bool StartsText(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::unique_ptr<TCustomProtocolHandler> CreateFileHandler(const UnicodeString& AURI, bool AReadOnly) {
  return std::make_unique<TFileProtocolHandler>(AURI, AReadOnly);
}

const bool kFileHandlerRegistered = [] {
  RegisterProtocolHandler(CreateFileHandler, u"");
  RegisterProtocolHandler(CreateFileHandler, u"file");
  return true;
}();

}  // namespace

TCustomProtocolHandler::TCustomProtocolHandler(const UnicodeString& AURI, bool AReadOnly)
    : FURI(AURI), FIsReadOnly(AReadOnly) {}

TCustomProtocolHandler::~TCustomProtocolHandler() = default;

TStream* TCustomProtocolHandler::GetStream() {
  if (!FStream) FStream = DoCreateStream();
  return FStream.get();
}

void TCustomProtocolHandler::CloseStream() { FStream.reset(); }

void TCustomProtocolHandler::Cancel() { FCancelled = true; }

TStreamProtocolHandler::TStreamProtocolHandler(TStream* AStream)
    : TCustomProtocolHandler(UnicodeString(), false), FSourceStream(AStream) {}

std::unique_ptr<TStream> TStreamProtocolHandler::DoCreateStream() {
  // GetStream's result is owned by the handler, so the caller's stream is wrapped and CloseStream
  // frees just the wrapper.
  return std::make_unique<TStreamDecorator>(FSourceStream, false);
}

std::unique_ptr<TStream> TFileProtocolHandler::DoCreateStream() {
  UnicodeString path = GetURI();
  if (StartsText(path, kFilePrefix)) path.erase(0, kFilePrefix.size());
  // A missing file is an error here: opening for reading must never create one. The access that a
  // bookmark grants is needed only while the file is opened.
  SecurityBookmark().BeginAccess(path, false);
  // Declared outside the try so that it outlives the block; both ways out must end the access
  // begun above.
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(path, TFileMode::fmOpenRead);
  } catch (...) {
    SecurityBookmark().EndAccess(path);
    throw;
  }
  SecurityBookmark().EndAccess(path);
  return std::make_unique<TBufferedStream>(std::move(file));
}

void RegisterProtocolHandler(TProtocolHandlerClass AHandlerClass, const UnicodeString& AProtocol) {
  ProtocolRegistry().push_back({std::move(AHandlerClass), LowerCase(AProtocol)});
}

TProtocolHandlerClass GetProtocolHandler(const UnicodeString& AName) {
  const UnicodeString protocol = ParseProtocol(AName);
  // The first match wins, so a later registration of the same scheme is not reached.
  for (const TProtocolFormat& format : ProtocolRegistry()) {
    if (SameText(format.Protocol, protocol)) return format.HandlerClass;
  }
  return {};
}

UnicodeString ParseProtocol(const UnicodeString& AName) {
  // "/tmp/a.pdf" gives "file", while "://a" gives an empty scheme, which has its own registration.
  const size_t pos = AName.find(u"://");
  return pos == UnicodeString::npos ? UnicodeString(u"file") : AName.substr(0, pos);
}

}  // namespace vl
