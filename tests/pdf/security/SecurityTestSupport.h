/*
 * Builds handlers for both directions and takes files apart by scanning. WriteSecurity turns
 * settings into a handler and its /Encrypt dictionary, and ReadSecurity loads a new handler from
 * such a dictionary. For a file, LoadHandler scans once without decryption and creates the handler
 * its /Filter names; authenticating it is left to the caller. A second TScannedFile given that
 * handler can then go to ContentOf, whose result can be compared between files.
 */
#pragma once
// Helpers of the security handler tests: handlers written with given settings and read back, a
// credential hub that answers from a list, and the content of a file as a scan of it finds it.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Objects.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/core/PDF.Tokenizer.h"
#include "pdf/security/PDF.SecurityHandler.Standard.h"
#include "platform/KV_Classes.h"

namespace vl::test {

// Writer and reader share this ID because it goes into the key derivation of the RC4 and AES-128
// methods; with different IDs the right password would not open the dictionary.
inline const TBytes kFileId = {0x8B, 0x2E, 0x41, 0x07, 0x90, 0x13, 0x55, 0xC4,
                               0x1A, 0xF0, 0x63, 0x2D, 0x7E, 0x09, 0xB8, 0x34};

// Tests fill this by position, as in {method, user, owner}, so the order of the fields must stay.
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
  // The ID stands in a file's trailer and not in the /Encrypt dictionary, so it has to be handed
  // over separately.
  handler->SetFileID(file_id);
  handler->LoadFromDictionary(&encrypt);
  return handler;
}

// Answers the password requests in turn; cancels once the list is used up.
class TAnsweringHub : public TPasswordHandler {
 public:
  explicit TAnsweringHub(std::vector<UnicodeString> answers, bool repeat_last = false) {
    // The callback holds this, so a hub must stay where it was built while it is in use.
    SetOnPassword([this, answers = std::move(answers), repeat_last](TObject*, UnicodeString& password, bool& cancel) {
      // Cancelled requests count as well: with two answers and no repeat, the third request
      // cancels and Requests is 3.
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

inline bool IsXRefStream(TPdfBaseObject* object) {
  auto* stream = dynamic_cast<TPdfStream*>(object);
  return stream && stream->GetDictionary()->GetType() == u"XRef";
}

// Every indirect object of a file found by scanning it, and its last trailer: the trailer
// dictionary, else the dictionary of the last cross-reference stream.
struct TScannedFile {
  explicit TScannedFile(const std::filesystem::path& pdf, TPdfCustomSecurityHandler* handler = nullptr)
      : Data(ReadFileBytes(UTF8ToString(pdf.string()))) {
    TPdfTokenizer tokenizer(&Data, nullptr, nullptr, handler);
    int32_t number = 0, generation = 0, start = 0;
    while (auto object = tokenizer.FindNextIndirectObject(number, generation, start)) {
      // This has to be asked before the move on the next line empties the pointer.
      if (IsXRefStream(object.get())) XRefNumber = number;
      // A number found again replaces the earlier object, so for a file with appended updates the
      // last version stays.
      Objects[number] = std::move(object);
    }
    // The search runs from the end to get the last trailer, and 7 skips the word itself. Files
    // with cross-reference streams have no such word and leave TrailerDictionary empty.
    const size_t at = Data.Data().rfind("trailer");
    if (at == std::string::npos) return;
    TMemoryStream tail(Data.Data().substr(at + 7));
    TPdfTokenizer trailer_reader(&tail);
    TrailerDictionary.reset(dynamic_cast<TPdfDictionary*>(trailer_reader.LoadCurrentObject().release()));
  }

  TPdfDictionary* Trailer() const {
    if (TrailerDictionary) return TrailerDictionary.get();
    // The type is checked again because a later object may have taken over the number after
    // XRefNumber was noted.
    const auto xref = Objects.find(XRefNumber);
    return xref != Objects.end() && IsXRefStream(xref->second.get())
               ? static_cast<TPdfStream*>(xref->second.get())->GetDictionary()
               : nullptr;
  }

  // Gives -1 when there is no trailer or /Encrypt is no reference; no object has that number, so
  // ContentOf then leaves nothing out on its account.
  int32_t EncryptNumber() const {
    const TPdfReference* encrypt = Trailer() ? Trailer()->LookupReference(u"Encrypt") : nullptr;
    return encrypt ? encrypt->GetObjectID() : -1;
  }

  TMemoryStream Data;
  std::map<int32_t, std::unique_ptr<TPdfBaseObject>> Objects;
  std::unique_ptr<TPdfDictionary> TrailerDictionary;
  int32_t XRefNumber = -1;
};

// The handler registered for the file's /Filter, loaded from its /Encrypt dictionary.
inline std::unique_ptr<TPdfCustomSecurityHandler> LoadHandler(const std::filesystem::path& pdf) {
  TScannedFile file(pdf);
  if (!file.Trailer()) return nullptr;
  // For an unknown number the map's index operator inserts an empty pointer, the cast keeps it
  // null, and the check below returns.
  auto* encrypt = dynamic_cast<TPdfDictionary*>(file.Objects[file.EncryptNumber()].get());
  TPdfArray* ids = file.Trailer()->LookupArray(u"ID");
  auto* first_id = ids && ids->GetCount() > 0 ? dynamic_cast<TPdfString*>(ids->GetItem(0)) : nullptr;
  if (!encrypt || !first_id) return nullptr;
  const TPdfSecurityHandlerClass handler_class = FindSecurityHandlerClass(encrypt->LookupNameDef(u"Filter", u""));
  if (!handler_class) return nullptr;
  auto handler = handler_class();
  handler->SetFileID(first_id->GetTextAsByteArray());
  handler->LoadFromDictionary(encrypt);
  return handler;
}

// References are not followed, so a string is counted once, at the object that holds it, and
// objects pointing at each other cause no endless recursion.
inline void CollectStrings(TPdfBaseObject* object, std::multiset<std::string>& strings) {
  if (auto* text = dynamic_cast<TPdfString*>(object)) strings.insert(text->GetTextAsByteString());
  if (auto* array = dynamic_cast<TPdfArray*>(object))
    for (int32_t i = 0; i < array->GetCount(); ++i) CollectStrings(array->GetItem(i), strings);
  if (auto* stream = dynamic_cast<TPdfStream*>(object)) CollectStrings(stream->GetDictionary(), strings);
  if (auto* dictionary = dynamic_cast<TPdfDictionary*>(object))
    for (const auto& [key, value] : dictionary->GetDictionary()) CollectStrings(value.get(), strings);
}

// The strings and the decoded streams of every object but the /Encrypt dictionary and the
// cross-reference streams.
struct TContent {
  // Multisets ignore order but keep duplicates, so renumbered objects still compare equal while a
  // lost copy shows.
  std::multiset<std::string> Strings;
  std::multiset<std::string> Streams;
};

inline TContent ContentOf(TScannedFile& file) {
  TContent content;
  for (auto& [number, object] : file.Objects) {
    if (number == file.EncryptNumber() || IsXRefStream(object.get())) continue;
    CollectStrings(object.get(), content.Strings);
    auto* stream = dynamic_cast<TPdfStream*>(object.get());
    if (!stream) continue;
    try {
      stream->DecodeStream(true);
      content.Streams.insert(stream->GetDecodedStream()->Data());
    } catch (const std::exception& e) {
      // A stream that cannot be decoded becomes an entry of its own, so the difference shows in a
      // comparison and the other objects are still read.
      content.Streams.insert(std::string("failed: ") + e.what());
    }
  }
  return content;
}

}  // namespace vl::test
