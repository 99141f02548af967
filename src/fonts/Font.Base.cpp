#include "Font.Base.h"

#include "KV_ReplacingFile.h"

namespace vl {

void TCustomFont::SaveToStream(TStream& AStream) {
  AStream.SetSize(0);
  AStream.SetPosition(0);
  DoSaveToStream(AStream);
}

void TCustomFont::LoadFromFile(const UnicodeString& AFileName) {
  FFileName = AFileName;
  TFileStream file(AFileName, TFileMode::fmOpenRead);
  FStream = &file;
  try {
    LoadFromStream(file);
  } catch (...) {
    FStream = nullptr;
    throw;
  }
  FStream = nullptr;
}

void TCustomFont::SaveToFile(const UnicodeString& AFileName) {
  TMemoryStream buffer;
  SaveToStream(buffer);
  WriteFileReplacing(AFileName, buffer.Data());
}

}  // namespace vl
