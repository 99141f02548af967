// Storage extraction: one storage's streams, mini stream, directory and tables written as a compound
// file of their own, the storage's children becoming the root's.
#include <algorithm>
#include <cstring>

#include "KV_SysExceptions.h"
#include "Ole2File.h"

namespace vl::xls {

// The working state of one extraction, handed from step to step. The header, FAT, mini FAT and
// mini stream belong to the new file; list holds the source's directory entries, and storage is an
// index into it.
struct TOle2File::TExtract {
  std::unique_ptr<TOle2Header> header;
  std::unique_ptr<TOle2FAT> fat;
  std::vector<uint32_t> mini_fat;
  std::string mini_stream;
  std::unique_ptr<TBufferedWriteStream> out;
  TDirEntryList list;
  int32_t storage = NOSTREAM;
  std::unique_ptr<TOle2Directory> root;
  TBytes sector;
  // Both budgets start at what the source can hold and drop with each sector copied, so a chain
  // that loops ends in an error and not in endless output.
  int64_t budget = 0;
  int64_t mini_budget = 0;
};

// Writes in the order header room, large streams, mini stream, mini FAT, directory, then the
// header in its room and the DIF and FAT. A path that is not found returns before anything is
// written. The stream selected earlier is dropped.
void TOle2File::GetStorages(const UnicodeString& path, TStream& output) {
  CheckReading();
  selected_.reset();
  position_ = 0;
  TExtract extract;
  const TOneDirEntry* found = FindDirWithPath(path, extract.list);
  if (found == nullptr) return;
  if (found->ObjType != STGTY_STORAGE) throw EAssertionFailed(u"This method must be called only for a directory");
  extract.storage = static_cast<int32_t>(found - extract.list.data());
  extract.header = std::make_unique<TOle2Header>(*header_);
  extract.header->SetStartPos(output.GetPosition());
  extract.fat = TOle2FAT::CreateNew(*extract.header, nullptr);
  extract.out = std::make_unique<TBufferedWriteStream>(output);
  extract.root = std::make_unique<TOle2Directory>(root_->Bytes().data());
  extract.sector.resize(static_cast<size_t>(header_->FSectorSize()));
  extract.budget = SectorsInFile(*data_, *header_);
  extract.mini_budget = mini_fat_->Count();
  // A sector of zeros holds the header's place, since its start sectors and counts are known only
  // at the end.
  const TBytes header_room(extract.sector.size());
  extract.out->WriteBuffer(header_room.data(), static_cast<int64_t>(header_room.size()));

  CopyAllSectors(extract);
  SaveMiniSectors(extract);
  const int64_t sector_size = header_->FSectorSize();
  const int64_t mini_entries = static_cast<int64_t>(extract.mini_fat.size());
  // Sectors still to be written, rounded up at 4 bytes an entry: with 512-byte sectors, 128
  // entries take 511 / 512 + 1 = 1 and 129 take 515 / 512 + 1 = 2.
  int64_t to_come = mini_entries == 0 ? 0 : (4 * mini_entries - 1) / sector_size + 1;
  int64_t entries = 1;
  // A dry run without output, just to count the entries; the count starts at 1 for the root. It
  // can be repeated because links are read from the list's own fields, while only the entry copies
  // are renumbered.
  SaveChildren(extract, nullptr, entries);
  to_come += (entries - 1) / (sector_size / TOle2Directory::kEntrySize) + 1;
  int32_t dif_count = 0;
  int32_t fat_count = 0;
  // The FAT must also cover the mini FAT and directory sectors not yet written, so their number is
  // passed in here.
  FixHeaderSector(*extract.fat, *extract.header, dif_count, to_come, fat_count);
  SaveMiniFat(extract);
  SaveDirs(extract);
  // Has to follow SaveMiniFat and SaveDirs, which put their start sectors and counts into the
  // header.
  SaveHeader(*extract.out, *extract.header);
  const int64_t first_fat = SaveDif(*extract.out, *extract.header, *extract.fat, fat_count, dif_count, 0);
  SaveFAT(*extract.out, *extract.header, *extract.fat, first_fat, fat_count, dif_count, 0);
  extract.out->Flush();
}

// The storage's descendants in the order node, left subtree, right subtree, children; each turns black.
void TOle2File::CopyAllSectors(TExtract& extract) {
  TDirEntryList& list = extract.list;
  TVisited visited(list.size());
  // Entering the root and the storage beforehand keeps a link back to either from being followed.
  visited.Enter(0);
  visited.Enter(extract.storage);
  std::vector<int32_t> pending{list[static_cast<size_t>(extract.storage)].ChildSid};
  while (!pending.empty()) {
    const int32_t sid = pending.back();
    pending.pop_back();
    if (!visited.Enter(sid)) continue;
    TOneDirEntry& entry = list[static_cast<size_t>(sid)];
    entry.Entry->SetColor(DE_BLACK);
    if (entry.ObjType == STGTY_STREAM) CopySectors(extract, *entry.Entry);
    // Pushed in reverse, as the last one pushed is taken first: left, then right, then children.
    pending.push_back(entry.ChildSid);
    pending.push_back(entry.RightSid);
    pending.push_back(entry.LeftSid);
  }
}

// Streams below the cutoff live in the mini stream: with the usual cutoff of 4096, a stream of
// 4095 bytes goes there and one of 4096 is copied here.
void TOle2File::CopySectors(TExtract& extract, TOle2Directory& entry) {
  if (entry.xulSize() < header_->FulMiniSectorCutoff()) {
    CopyMiniSectors(extract, entry);
    return;
  }
  int32_t current = entry.SectStart();
  // Sectors are appended, so the FAT's present length is the number of the next sector. An empty
  // chain keeps its end mark.
  if (current != ENDOFCHAIN) entry.SetSectStart(static_cast<int32_t>(extract.fat->Count()));
  const int64_t sector_size = header_->FSectorSize();
  for (int64_t copied = 0; current != ENDOFCHAIN && copied < entry.xulSize();) {
    if (--extract.budget < 0) Ole2FileInvalid();
    ReadSector(*data_, *header_, current, extract.sector.data());
    extract.out->WriteBuffer(extract.sector.data(), sector_size);
    current = fat_->GetNextSector(current);
    copied += sector_size;
    const bool last = current == ENDOFCHAIN || copied >= entry.xulSize();
    // The copy is contiguous, so an entry points to the one after it: with 7 entries present,
    // entry 7 gets 8. The chain ends at the stream's size even if the source chain goes on.
    extract.fat->Add(last ? ENDOFCHAIN : static_cast<int32_t>(extract.fat->Count() + 1));
  }
}

// Follows the mini FAT chain to its end; a chain longer than the mini FAT gives error 4.
void TOle2File::CopyMiniSectors(TExtract& extract, TOle2Directory& entry) {
  int32_t mini = entry.SectStart();
  if (mini != ENDOFCHAIN) entry.SetSectStart(static_cast<int32_t>(extract.mini_fat.size()));
  const int32_t container_shift = header_->FuSectorShift() - header_->uMiniSectorShift();
  const int64_t mini_size = header_->MiniSectorSize();
  while (mini != ENDOFCHAIN) {
    // A negative number other than the end mark is a special FAT value and not a mini sector.
    if (mini < 0 || --extract.mini_budget < 0) Ole2FileInvalid();
    const int32_t container = MiniStreamSector(mini);
    ReadSector(*data_, *header_, container, extract.sector.data());
    // With 512-byte sectors and 64-byte mini sectors the shift is 9 - 6 = 3, so mini sector 13 is
    // number 13 % 8 = 5 in its container, at byte 320.
    const size_t offset = static_cast<size_t>((mini % (int64_t{1} << container_shift)) * mini_size);
    extract.mini_stream.append(reinterpret_cast<const char*>(extract.sector.data()) + offset, static_cast<size_t>(mini_size));
    const int32_t next = mini_fat_->GetNextSector(mini);
    extract.mini_fat.push_back(next != ENDOFCHAIN ? static_cast<uint32_t>(extract.mini_fat.size() + 1)
                                                  : static_cast<uint32_t>(ENDOFCHAIN));
    mini = next;
  }
}

// The root entry carries the mini stream's start and size. The size leaves out the zeros added to
// fill the last sector: 13 mini sectors of 64 bytes, 8 to a sector, need 3 more.
void TOle2File::SaveMiniSectors(TExtract& extract) {
  if (extract.mini_stream.empty()) {
    extract.root->SetSectStart(ENDOFCHAIN);
    extract.root->SetxulSize(0);
    return;
  }
  extract.root->SetSectStart(static_cast<int32_t>(extract.fat->Count()));
  extract.root->SetxulSize(static_cast<int64_t>(extract.mini_stream.size()));
  extract.out->WriteBuffer(extract.mini_stream.data(), static_cast<int64_t>(extract.mini_stream.size()));
  const int64_t per_sector = header_->FSectorSize() / header_->MiniSectorSize();
  const int64_t count = static_cast<int64_t>(extract.mini_fat.size());
  if (count % per_sector != 0) {
    const TBytes zeros(static_cast<size_t>((per_sector - count % per_sector) * header_->MiniSectorSize()));
    extract.out->WriteBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
  }
  AddFatSectors(*extract.fat, (count - 1) / per_sector + 1);
}

// No small stream: no mini FAT at all.
void TOle2File::SaveMiniFat(TExtract& extract) {
  const int64_t count = static_cast<int64_t>(extract.mini_fat.size());
  if (count == 0) {
    extract.header->SetsectMiniFatStart(ENDOFCHAIN);
    extract.header->SetcsectMiniFat(0);
    return;
  }
  const int64_t sector_size = header_->FSectorSize();
  extract.header->SetsectMiniFatStart(static_cast<int32_t>(extract.fat->Count()));
  const int64_t sectors = (4 * count - 1) / sector_size + 1;
  // Filled with 0xFF so that the entries past the last mini sector read as free.
  TBytes bytes(static_cast<size_t>(sectors * sector_size), 0xFF);
  for (size_t i = 0; i < extract.mini_fat.size(); ++i) Store32(&bytes[4 * i], extract.mini_fat[i]);
  extract.out->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  extract.header->SetcsectMiniFat(static_cast<int32_t>(sectors));
  AddFatSectors(*extract.fat, sectors);
}

void TOle2File::SaveDirs(TExtract& extract) {
  TStream& out = *extract.out;
  const int64_t root_position = out.GetPosition();
  // Saved first to take entry 0, then again at the end, because its child's new number is known
  // only once the descendants are numbered.
  extract.root->Save(out);
  extract.header->SetsectDirStart(static_cast<int32_t>(extract.fat->Count()));
  int64_t counter = 1;
  const int32_t top = SaveChildren(extract, &out, counter);
  const int64_t per_sector = header_->FSectorSize() / TOle2Directory::kEntrySize;
  if (counter % per_sector != 0) {
    uint8_t unused[TOle2Directory::kEntrySize];
    TOle2Directory::Clear(unused, 0);
    // The last sector is filled with unused entries: 5 entries at 4 to a sector leave 5 % 4 = 1,
    // so three are added.
    for (int64_t i = counter % per_sector; i < per_sector; ++i) out.WriteBuffer(unused, sizeof unused);
  }
  const int64_t directory_sectors = (counter - 1) / per_sector + 1;
  AddFatSectors(*extract.fat, directory_sectors);
  out.SetPosition(root_position);
  extract.root->SetChildSid(top);
  extract.root->Save(out);
  // Back to the end, or the tables that follow would overwrite the directory.
  out.Seek(0, TSeekOrigin::soEnd);
  // Files of 512-byte sectors must leave the count 0; those of 4096-byte sectors must give it.
  extract.header->SetcsectDir(header_->FSectorSize() == 512 ? 0 : static_cast<int32_t>(directory_sectors));
}

// Numbers the storage's descendants in post-order (children, left subtree, right subtree, the entry),
// renumbering the links of their copies and saving them when there is an output; gives the new SID of the
// storage's top child.
int32_t TOle2File::SaveChildren(TExtract& extract, TStream* out, int64_t& counter) {
  TDirEntryList& list = extract.list;
  TVisited visited(list.size());
  visited.Enter(0);
  visited.Enter(extract.storage);
  // An entry that was not reached stays NOSTREAM, so a link to it is cut. Post-order ensures that
  // an entry's targets have their numbers before it is saved.
  std::vector<int32_t> new_sid(list.size(), NOSTREAM);
  auto renumbered = [&](int32_t sid) {
    return sid >= 0 && static_cast<size_t>(sid) < list.size() ? new_sid[static_cast<size_t>(sid)] : NOSTREAM;
  };
  struct TFrame {
    int32_t Sid;
    int Stage;
  };
  std::vector<TFrame> pending;
  const int32_t top = list[static_cast<size_t>(extract.storage)].ChildSid;
  if (visited.Enter(top)) pending.push_back({top, 0});
  while (!pending.empty()) {
    const int32_t sid = pending.back().Sid;
    // Number and stage are copied out first, because the push below may move the frames. Stages 0
    // to 2 go down one link each; the fourth visit finishes the entry.
    const int stage = pending.back().Stage++;
    TOneDirEntry& entry = list[static_cast<size_t>(sid)];
    const int32_t links[3] = {entry.ChildSid, entry.LeftSid, entry.RightSid};
    if (stage < 3) {
      if (visited.Enter(links[stage])) pending.push_back({links[stage], 0});
      continue;
    }
    entry.Entry->SetChildSid(renumbered(entry.ChildSid));
    entry.Entry->SetLeftSid(renumbered(entry.LeftSid));
    entry.Entry->SetRightSid(renumbered(entry.RightSid));
    if (out != nullptr) entry.Entry->Save(*out);
    // Numbers follow the order of saving, so they match positions in the directory. For a top
    // entry B with left A and right C, and a counter of 1, A gets 1, C 2 and B 3, and the counter
    // ends at 4.
    new_sid[static_cast<size_t>(sid)] = static_cast<int32_t>(counter++);
    pending.pop_back();
  }
  return renumbered(top);
}

}  // namespace vl::xls
