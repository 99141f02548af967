#include "pdf/core/PDF.ProtocolHandler.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

fs::path WriteScratchFile(const std::string& folder, const std::string& bytes) {
  const fs::path path = test::ScratchDir(folder) / "a.pdf";
  WriteFileBytes(UTF8ToString(path.string()), bytes);
  return path;
}

std::string ReadAllFrom(TStream* stream) {
  stream->SetPosition(0);
  return stream->ReadAll();
}

TEST(ProtocolHandlerTest, SchemeOfName) {
  EXPECT_EQ(ParseProtocol(u"/a/b.pdf"), u"file");
  EXPECT_EQ(ParseProtocol(u"FILE:///a/b.pdf"), u"FILE");
  EXPECT_EQ(ParseProtocol(u"https://host/b.pdf"), u"https");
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
  WriteFileBytes(UTF8ToString(path.string()), "second");
  EXPECT_EQ(ReadAllFrom(handler.GetStream()), "second");
}

TEST(ProtocolHandlerTest, MissingFileRaisesAndIsNotCreated) {
  const fs::path path = test::ScratchDir("protocol_missing") / "none.pdf";
  TFileProtocolHandler handler(UTF8ToString(path.string()), false);
  EXPECT_THROW(handler.GetStream(), EFOpenError);
  EXPECT_FALSE(fs::exists(path));
}

TEST(ProtocolHandlerTest, StreamHandlerLeavesTheStreamToTheCaller) {
  TMemoryStream source(std::string("bytes"));
  {
    TStreamProtocolHandler handler(&source);
    EXPECT_EQ(ReadAllFrom(handler.GetStream()), "bytes");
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

}  // namespace
}  // namespace vl
