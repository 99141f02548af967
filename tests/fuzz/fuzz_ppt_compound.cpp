// A compound file opened from arbitrary bytes: every stream read to its end, the property sets loaded,
// and the "PowerPoint Document" records followed from "Current User" through the persist directory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ElCompoundFile.h"
#include "PPT.Records.h"
#include "PropertySets.h"

namespace {

// Reads from the start and traps if the number of bytes differs from the size the stream reports.
// Returning a copy lets the caller go on after the stream is closed.
std::string ReadWhole(vl::TElCompoundFileStreamEntry* entry) {
  vl::TElCompoundFileVirtualStream* stream = entry->GetVirtualStream();
  stream->SetPosition(0);
  std::string data = stream->ReadAll();
  if (static_cast<int64_t>(data.size()) != stream->GetSize()) __builtin_trap();
  stream->Close(false);
  return data;
}

// Goes down into substorages by recursion. The guard covers one stream's read, so a damaged stream
// does not keep its siblings from being read.
void ReadStorage(vl::TElCompoundFileStorageEntry* storage) {
  for (vl::TElCompoundFileCustomEntry* e = storage->GetFirstChild(); e; e = storage->GetNextEntry(e)) {
    if (auto* sub = dynamic_cast<vl::TElCompoundFileStorageEntry*>(e)) {
      ReadStorage(sub);
    } else {
      try {
        // The cast is unchecked: it relies on an entry that is not a storage being a stream.
        ReadWhole(static_cast<vl::TElCompoundFileStreamEntry*>(e));
      } catch (const vl::Exception&) {
      }
    }
  }
}

// Follows a chain of offsets: the current user atom gives the place of the last edit, that edit
// gives the persist block, and the block gives the records. A missing stream or a record of
// another type ends it quietly.
void FollowRecords(vl::TElCompoundFileStorageEntry* root) {
  vl::TElCompoundFileStreamEntry* user = root->GetStream(u"Current User");
  vl::TElCompoundFileStreamEntry* document = root->GetStream(u"PowerPoint Document");
  if (!user || !document) return;
  vl::TMemoryStream user_stream(ReadWhole(user));
  std::unique_ptr<vl::ppt::TCustomRecord> current = vl::ppt::LoadRecord(user_stream);
  // The cast gives null for a null record as well as for one of another type, so the one check
  // below covers both. The edit record is handled the same way.
  auto* atom = dynamic_cast<vl::ppt::TCurrentUserAtom*>(current.get());
  if (!atom) return;
  vl::TMemoryStream stream(ReadWhole(document));
  stream.SetPosition(atom->OffsetToCurrentEdit);
  std::unique_ptr<vl::ppt::TCustomRecord> edit_record = vl::ppt::LoadRecord(stream);
  auto* edit = dynamic_cast<vl::ppt::TUserEditAtom*>(edit_record.get());
  if (!edit) return;
  vl::ppt::TPowerPointRecords records;
  stream.SetPosition(edit->PersistPointersOffset);
  records.LoadFromPersistBlock(stream);
  vl::TMemoryStream saved;
  // Writes the loaded records out before their text is read; the saved bytes are dropped.
  records.SaveToStream(saved);
  for (int32_t i = 0; i < records.Count(); ++i) records.GetItem(i)->AsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Declared before the storage that reads from it, so it is destroyed after it.
  vl::TMemoryStream file(std::string(reinterpret_cast<const char*>(data), size));
  vl::TElCompoundFileStorage storage;
  try {
    storage.Open(&file, false, true);
  } catch (const vl::Exception&) {
    return 0;
  }
  vl::TElCompoundFileStorageEntry* root = storage.GetRootEntry();
  ReadStorage(root);
  // The two property sets share a guard, so a raise in the first skips the second. The records
  // have their own guard below and are followed either way.
  try {
    vl::TSummaryInformation summary;
    if (auto* entry = root->GetStream(u"\005SummaryInformation")) summary.LoadFromStream(entry->GetVirtualStream());
    vl::TDocSummaryInfo info;
    // The octal escape stops after three digits. In hexadecimal, the D that follows would be read
    // as part of the escape.
    if (auto* entry = root->GetStream(u"\005DocumentSummaryInformation")) info.LoadFromStream(entry->GetVirtualStream());
  } catch (const vl::Exception&) {
  }
  try {
    FollowRecords(root);
  } catch (const vl::Exception&) {
  }
  return 0;
}
