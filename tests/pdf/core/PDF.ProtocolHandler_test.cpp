/*
 * Checks how a file name is matched to a protocol handler and how the handlers open, close and
 * reopen their streams. The scheme in front of "://" picks the handler, which opens its file when
 * GetStream is called. The file handler owns what it opens, while the stream handler lends out a
 * stream that belongs to the caller.
 */
#include "pdf/core/PDF.ProtocolHandler.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../../platform/FakeAccessService.h"
#include "TestSupport.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// The file is named a.pdf each time, so tests must pass different folder names to stay apart.
fs::path WriteScratchFile(const std::string& folder, const std::string& bytes) {
  const fs::path path = test::ScratchDir(folder) / "a.pdf";
  WriteFileBytes(UTF8ToString(path.string()), bytes);
  return path;
}

// Rewinds first, so the result does not depend on where an earlier read left the stream.
std::string ReadAllFrom(TStream* stream) {
  stream->SetPosition(0);
  return stream->ReadAll();
}

TEST(ProtocolHandlerTest, SchemeOfName) {
  EXPECT_EQ(ParseProtocol(u"/a/b.pdf"), u"file");
  EXPECT_EQ(ParseProtocol(u"FILE:///a/b.pdf"), u"FILE");
  EXPECT_EQ(ParseProtocol(u"https://host/b.pdf"), u"https");
  // An empty scheme is not the same as none: a plain path gives "file", this gives an empty
  // string. The registry still hands such a name to the file handler.
  EXPECT_EQ(ParseProtocol(u"://x"), u"");
}

TEST(ProtocolHandlerTest, RegistryFindsFileHandlerOnlyForFileNames) {
  EXPECT_TRUE(GetProtocolHandler(u"/a/b.pdf"));
  EXPECT_TRUE(GetProtocolHandler(u"FILE:///a/b.pdf"));
  EXPECT_TRUE(GetProtocolHandler(u"://x"));
  EXPECT_FALSE(GetProtocolHandler(u"https://host/b.pdf"));
}

TEST(ProtocolHandlerTest, PlainPathAndFileNameOpenTheSameFile) {
  const fs::path path = WriteScratchFile("protocol_same", "%PDF-1.4 body");
  const UnicodeString plain = UTF8ToString(path.string());
  for (const UnicodeString& name : {plain, u"FILE://" + plain}) {
    auto handler = GetProtocolHandler(name)(name, true);
    EXPECT_EQ(ReadAllFrom(handler->GetStream()), "%PDF-1.4 body");
  }
}

TEST(ProtocolHandlerTest, CloseStreamThenGetStreamOpensAgain) {
  const fs::path path = WriteScratchFile("protocol_reopen", "first");
  TFileProtocolHandler handler(UTF8ToString(path.string()), true);
  EXPECT_EQ(ReadAllFrom(handler.GetStream()), "first");
  handler.CloseStream();
  // The content changes while the stream is closed, so reading "second" proves that the file is
  // opened anew and not served from memory.
  WriteFileBytes(UTF8ToString(path.string()), "second");
  EXPECT_EQ(ReadAllFrom(handler.GetStream()), "second");
}

TEST(ProtocolHandlerTest, MissingFileRaisesAndIsNotCreated) {
  const fs::path path = test::ScratchDir("protocol_missing") / "none.pdf";
  TFileProtocolHandler handler(UTF8ToString(path.string()), false);
  EXPECT_THROW(handler.GetStream(), EFOpenError);
  // A failed open must leave no empty file behind.
  EXPECT_FALSE(fs::exists(path));
}

TEST(ProtocolHandlerTest, StreamHandlerLeavesTheStreamToTheCaller) {
  TMemoryStream source(std::string("bytes"));
  {
    TStreamProtocolHandler handler(&source);
    EXPECT_EQ(ReadAllFrom(handler.GetStream()), "bytes");
    // Closing only lets go of the caller's stream, so the next GetStream can return it again. The
    // inner block then ends the handler's life before the source is read once more.
    handler.CloseStream();
    EXPECT_EQ(ReadAllFrom(handler.GetStream()), "bytes");
  }
  EXPECT_EQ(source.Data(), "bytes");
}

TEST(ProtocolHandlerTest, CancelSetsTheFlag) {
  TMemoryStream source;
  TStreamProtocolHandler handler(&source);
  EXPECT_FALSE(handler.GetCancelled());
  handler.Cancel();
  EXPECT_TRUE(handler.GetCancelled());
}

// The access a bookmark grants is started once and stopped once around the open, also when it fails.
TEST(ProtocolHandlerTest, FileIsOpenedBetweenBeginAndEndAccess) {
  const fs::path path = WriteScratchFile("protocol_handler_access", "%PDF-1.4");
  const fs::path missing = path.parent_path() / "missing.pdf";
  test::ScopedFakeSandbox sandbox;
  for (const fs::path& file : {path, missing}) {
    const UnicodeString name = UTF8ToString(file.string());
    // The bookmark is stored under the plain path, although the handler gets the name with a
    // scheme and the counters below are kept under that longer name.
    SecurityBookmark().GetBookmarks().Add(name, BookmarkToHexStr("BM:" + file.string()));
    TFileProtocolHandler handler(u"file://" + name, true);
    if (file == path) {
      EXPECT_EQ(ReadAllFrom(handler.GetStream()), "%PDF-1.4");
    } else {
      EXPECT_THROW(handler.GetStream(), EFOpenError);
      EXPECT_FALSE(fs::exists(missing));
    }
    EXPECT_EQ(sandbox.Counts->Started[u"file://" + name], 1);
    EXPECT_EQ(sandbox.Counts->Stopped[u"file://" + name], 1);
  }
}

}  // namespace
}  // namespace vl
