#pragma once
// Helpers of the security handler tests: handlers written with given settings and read back, and a
// credential hub that answers from a list.
#include <memory>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/security/PDF.SecurityHandler.Standard.h"

namespace vl::test {

inline const TBytes kFileId = {0x8B, 0x2E, 0x41, 0x07, 0x90, 0x13, 0x55, 0xC4,
                               0x1A, 0xF0, 0x63, 0x2D, 0x7E, 0x09, 0xB8, 0x34};

struct TWriteSettings {
  TEncryptionMethod Method = TEncryptionMethod::emRC4_128;
  UnicodeString User;
  UnicodeString Owner = u"owner";
  uint32_t Permissions = 0xFFFFFFFF;
  bool EncryptMetadata = true;
};

// A handler set up for writing, and the /Encrypt dictionary it writes.
struct TWrittenDocument {
  std::unique_ptr<TPdfStandardSecurityHandler> Writer = std::make_unique<TPdfStandardSecurityHandler>();
  TPdfDictionary Encrypt;
};

inline std::unique_ptr<TWrittenDocument> WriteSecurity(const TWriteSettings& settings) {
  auto document = std::make_unique<TWrittenDocument>();
  TSecurityParams params;
  params.Clear();
  params.SetFilter(u"Standard");
  params.SetEncryptionMethod(settings.Method);
  params.SetUserPassword(settings.User);
  params.SetOwnerPassword(settings.Owner);
  params.SetPermissions(settings.Permissions);
  params.SetEncryptMetadata(settings.EncryptMetadata);
  params.SetFileID(kFileId);
  document->Writer->Initialize(&params);
  document->Writer->SaveToDictionary(&document->Encrypt);
  return document;
}

inline std::unique_ptr<TPdfStandardSecurityHandler> ReadSecurity(TPdfDictionary& encrypt,
                                                                 const TBytes& file_id = kFileId) {
  auto handler = std::make_unique<TPdfStandardSecurityHandler>();
  handler->SetFileID(file_id);
  handler->LoadFromDictionary(&encrypt);
  return handler;
}

// Answers the password requests in turn; cancels once the list is used up.
class TAnsweringHub : public TPasswordHandler {
 public:
  explicit TAnsweringHub(std::vector<UnicodeString> answers, bool repeat_last = false) {
    SetOnPassword([this, answers = std::move(answers), repeat_last](TObject*, UnicodeString& password, bool& cancel) {
      const size_t index = static_cast<size_t>(Requests++);
      if (index < answers.size())
        password = answers[index];
      else if (repeat_last && !answers.empty())
        password = answers.back();
      else
        cancel = true;
    });
  }
  int Requests = 0;
};

}  // namespace vl::test
