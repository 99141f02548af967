// The directory of a compound file: entries, their names and order, and the red-black trees of the
// entries that each storage holds.
#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>

#include "ElCompoundFile.h"
#include "KV_SysUtils.h"

namespace vl {

namespace {

using TEntry = TElCompoundFileCustomEntry;
// The values go unchanged into ColorFlag of the directory record, so they are part of the file
// format and cannot be renumbered.
constexpr uint8_t kRed = 0;
constexpr uint8_t kBlack = 1;

// Unicode upper case, independent of the process locale.
char16_t UpperChar(char16_t AChar) {
  // Created once and kept for the life of the process. If the locale cannot be made, only the
  // ASCII letters below are folded.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (AChar < 0x80) return AChar >= u'a' && AChar <= u'z' ? static_cast<char16_t>(AChar - 32) : AChar;
  // A surrogate is half of a character and has no case of its own, so it is compared as it stands.
  if (!utf8 || (AChar >= 0xD800 && AChar <= 0xDFFF)) return AChar;
  const wint_t upper = towupper_l(AChar, utf8);
  // An upper case outside 16 bits would not fit one code unit; the character then stays unchanged.
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : AChar;
}

}  // namespace

// At most 31 code units are allowed: with the terminating zero they fill the 64 bytes that
// ReadDirectory accepts as the longest name.
bool IsValidDirectoryEntryName(const UnicodeString& AName) {
  if (AName.empty() || AName.size() > 31) return false;
  return AName.find_first_of(u"/\\:!") == UnicodeString::npos;
}

// Orders by length first, then by upper-cased code units; only the sign and zero matter. "Zoo"
// comes before "Alpha" because 3 - 5 = -2, while "data" and "DATA" give 0 and count as the same
// name. The trees are sorted by this order, so insertion and search must both use it.
int32_t CompareDirectoryEntryNames(const UnicodeString& A, const UnicodeString& B) {
  if (A.size() != B.size()) return static_cast<int32_t>(A.size()) - static_cast<int32_t>(B.size());
  for (size_t i = 0; i < A.size(); ++i) {
    const char16_t a = UpperChar(A[i]), b = UpperChar(B[i]);
    if (a != b) return static_cast<int32_t>(a) - static_cast<int32_t>(b);
  }
  return 0;
}

// TElCompoundFileCustomEntry

void TElCompoundFileCustomEntry::SetName(const UnicodeString& AName) {
  // Checks run before the tree is touched, so a refused name leaves the entry where it was. The
  // same name again returns early, even for the root or a read-only storage.
  if (!IsValidDirectoryEntryName(AName)) throw EElCompoundFileError(u"Invalid directory entry name");
  if (AName == FName) return;
  if (FSID == 0) throw EElCompoundFileError(u"Cannot change name for root entry");
  FStorage.CheckWritable();
  TElCompoundFileStorageEntry* parent = FParentStorageEntry;
  // A match that also equals the entry's present name is the entry itself, so a change of case
  // alone, "data" to "Data", is allowed.
  if (parent && parent->FindEntryByName(AName) && CompareDirectoryEntryNames(AName, FName) != 0)
    throw EElCompoundFileError(u"A directory entry with this name already exists");
  // The entry must leave the tree under its old name and come back under the new one: changing the
  // name in place would break the sort order that searches follow. It is only unlinked here, not
  // freed.
  if (parent) parent->DeleteChild(this, false);
  FName = AName;
  FDirEntry.SetName(AName);
  FChanged = true;
  if (parent) parent->AddChild(this);
}

// TElCompoundFileStreamEntry

TElCompoundFileStreamEntry::~TElCompoundFileStreamEntry() = default;

// The stream object is made at the first request and then shared: each call returns the same
// pointer and raises its instance count. The entry keeps ownership.
TElCompoundFileVirtualStream* TElCompoundFileStreamEntry::GetVirtualStream() {
  if (!FStream) {
    // FStream is set only after the data has been opened, so an exception leaves the entry without
    // a half-opened stream.
    auto stream = std::make_unique<TElCompoundFileVirtualStream>(GetStorage(), this);
    GetStorage().OpenStreamData(*stream, GetDirEntry());
    FStream = std::move(stream);
  }
  ++FStream->FInstanceCount;
  return FStream.get();
}

// Copies size and first sector from the open stream into the record. A stream that was never
// opened has nothing newer than its record.
void TElCompoundFileStreamEntry::UpdateDirectoryEntry() {
  if (!FStream || GetStorage().IsReadOnly()) return;
  const uint32_t first = FStream->FSectors.empty() ? ENDOFCHAIN : FStream->FSectors.front();
  const auto size = static_cast<uint64_t>(FStream->FSize);
  // Unchanged values leave FChanged alone, which spares WriteChangedEntries a needless write.
  if (FDirEntry.StreamSize == size && FDirEntry.StartingSector == first) return;
  FDirEntry.StreamSize = size;
  FDirEntry.StartingSector = first;
  FChanged = true;
}

// TElCompoundFileStorageEntry

TElCompoundFileCustomEntry* TElCompoundFileStorageEntry::FindEntryByName(const UnicodeString& AName) const {
  // A negative order means the node sorts before the name, so the search goes right, just as
  // AddChild does when it places an entry.
  for (TEntry* node = FChildEntry; node;) {
    const int32_t order = CompareDirectoryEntryNames(node->FName, AName);
    if (order == 0) return node;
    node = order < 0 ? node->FRightEntry : node->FLeftEntry;
  }
  return nullptr;
}

// The leftmost node is the first in name order; an empty storage gives nullptr. Together with
// GetNextEntry this walks the children in sorted order.
TElCompoundFileCustomEntry* TElCompoundFileStorageEntry::GetFirstChild() const {
  TEntry* node = FChildEntry;
  while (node && node->FLeftEntry) node = node->FLeftEntry;
  return node;
}

// In-order successor: the leftmost node of the right subtree, or else the first ancestor reached
// from its left side. DeleteChild clears an entry's links, so a loop that removes entries must
// fetch the next one before removing.
TElCompoundFileCustomEntry* TElCompoundFileStorageEntry::GetNextEntry(const TElCompoundFileCustomEntry* ALast) const {
  if (!ALast) return nullptr;
  if (TEntry* node = ALast->FRightEntry) {
    while (node->FLeftEntry) node = node->FLeftEntry;
    return node;
  }
  const TEntry* child = ALast;
  TEntry* node = ALast->FParentEntry;
  // Coming up from a right child means the parent was already visited. Running out of parents
  // means ALast was the last entry, and nullptr is returned.
  while (node && child == node->FRightEntry) {
    child = node;
    node = node->FParentEntry;
  }
  return node;
}

// Run before a number is taken or an entry is made, so a bad or duplicate name or a read-only
// storage changes nothing.
void TElCompoundFileStorageEntry::CheckNewName(const UnicodeString& AName) const {
  if (!IsValidDirectoryEntryName(AName)) throw EElCompoundFileError(u"Invalid directory entry name");
  if (FindEntryByName(AName)) throw EElCompoundFileError(u"A directory entry with this name already exists");
  GetStorage().CheckWritable();
}

template <class T>
T* TElCompoundFileStorageEntry::CreateChild(const UnicodeString& AName, uint8_t AObjectType) {
  CheckNewName(AName);
  TElCompoundFileStorage& storage = GetStorage();
  // GetNewSID does not reserve the number; the slot is taken only by SetEntry below, so no other
  // entry may be created in between.
  const uint32_t sid = storage.GetNewSID();
  auto entry = std::make_unique<T>(storage, sid);
  T* raw = entry.get();
  // The name is set directly, not through SetName, since the entry is in no tree yet. It must be
  // there before AddChild, which sorts by it.
  raw->FName = AName;
  raw->FDirEntry.SetName(AName);
  raw->FDirEntry.ObjectType = AObjectType;
  raw->FChanged = true;
  // Ownership passes to the storage here; from now on the raw pointer is used.
  storage.SetEntry(sid, std::move(entry));
  AddChild(raw);
  return raw;
}

TElCompoundFileStreamEntry* TElCompoundFileStorageEntry::CreateStream(const UnicodeString& AName) {
  TElCompoundFileStreamEntry* stream = CreateChild<TElCompoundFileStreamEntry>(AName, 2);
  // A new stream has no sectors, and UpdateDirectoryEntry uses the same mark for an empty one.
  stream->FDirEntry.StartingSector = ENDOFCHAIN;
  return stream;
}

TElCompoundFileStorageEntry* TElCompoundFileStorageEntry::CreateSubStorage(const UnicodeString& AName) {
  return CreateChild<TElCompoundFileStorageEntry>(AName, 1);
}

TElCompoundFileStreamEntry* TElCompoundFileStorageEntry::GetStream(const UnicodeString& AName) {
  // An invalid name raises, but a missing entry, or one that is a storage and not a stream, gives
  // nullptr.
  if (!IsValidDirectoryEntryName(AName)) throw EElCompoundFileError(u"Invalid directory entry name");
  return dynamic_cast<TElCompoundFileStreamEntry*>(FindEntryByName(AName));
}

TElCompoundFileStorageEntry* TElCompoundFileStorageEntry::GetSubStorage(const UnicodeString& AName) {
  if (!IsValidDirectoryEntryName(AName)) throw EElCompoundFileError(u"Invalid directory entry name");
  return dynamic_cast<TElCompoundFileStorageEntry*>(FindEntryByName(AName));
}

void TElCompoundFileStorageEntry::ClearRecord(uint32_t ASID) {
  TElCompoundFileStorage& storage = GetStorage();
  // A record that lies past the end of the directory stream was never written, so there is nothing
  // to clear. Number 3 needs (3 + 1) * 128 = 512 bytes.
  if (static_cast<int64_t>(ASID + 1) * 128 > storage.FDirectoryStream->GetSize()) return;
  TSBCompoundFileDirectoryEntry cleared;
  cleared.StartingSector = 0;
  storage.WriteEntryRecord(ASID, cleared);
}

void TElCompoundFileStorageEntry::DeleteStream(const UnicodeString& AName) {
  if (!IsValidDirectoryEntryName(AName)) throw EElCompoundFileError(u"Invalid directory entry name");
  auto* entry = dynamic_cast<TElCompoundFileStreamEntry*>(FindEntryByName(AName));
  if (!entry) throw EElCompoundFileError(u"Cannot delete stream, not found");
  GetStorage().CheckWritable();
  // The stream is opened, if it was not already, so that its data can be cut to nothing before the
  // entry goes.
  TElCompoundFileVirtualStream* data = entry->GetVirtualStream();
  data->SetSize(0);
  data->Flush();
  // The entry owns the stream object, so pointers handed out by GetVirtualStream end here.
  entry->FStream.reset();
  const uint32_t sid = entry->FSID;
  ClearRecord(sid);
  // Unlinked before it is freed, since parent and children in the tree still point to it and
  // DeleteChild reads its links.
  DeleteChild(entry, false);
  GetStorage().FreeEntry(sid);
}

void TElCompoundFileStorageEntry::DeleteSubStorage(const UnicodeString& AName) {
  if (!IsValidDirectoryEntryName(AName)) throw EElCompoundFileError(u"Invalid directory entry name");
  auto* entry = dynamic_cast<TElCompoundFileStorageEntry*>(FindEntryByName(AName));
  if (!entry) throw EElCompoundFileError(u"Cannot delete sub-storage, not found");
  // Freeing a storage does not go through its children, so they have to be deleted first.
  if (entry->FChildEntry) throw EElCompoundFileError(u"Cannot delete non-empty sub-storage");
  GetStorage().CheckWritable();
  const uint32_t sid = entry->FSID;
  ClearRecord(sid);
  DeleteChild(entry, false);
  GetStorage().FreeEntry(sid);
}

void TElCompoundFileStorageEntry::SetCLSID(const std::array<uint8_t, 16>& AValue) {
  GetStorage().CheckWritable();
  FDirEntry.CLSID = AValue;
  FChanged = true;
}

void TElCompoundFileStorageEntry::SetCreationTime(TDateTime) {
  if (GetSID() == 0) throw EElCompoundFileError(u"Cannot change creation time for root entry");
  GetStorage().CheckWritable();
  FDirEntry.CreationTime = 0;
  FChanged = true;
}

void TElCompoundFileStorageEntry::SetModifiedTime(TDateTime) {
  if (GetSID() == 0) throw EElCompoundFileError(u"Cannot change modified time for root entry");
  GetStorage().CheckWritable();
  FDirEntry.ModifiedTime = 0;
  FChanged = true;
}

// Red-black tree; nullptr links stand for the absent entry, which is black.

void TElCompoundFileStorageEntry::SetTreeRoot(TEntry* ARoot) { FChildEntry = ARoot; }

// Lifts the right child Y into the place of X and hangs X on its left. Y must exist. Y's left
// subtree lies between X and Y in name order, so it becomes the right subtree of X.
void TElCompoundFileStorageEntry::RotateLeft(TEntry* X) {
  TEntry* Y = X->FRightEntry;
  X->FRightEntry = Y->FLeftEntry;
  if (Y->FLeftEntry) Y->FLeftEntry->FParentEntry = X;
  // Has to come before X gets Y as its parent, because Transplant finds the place through X's old
  // parent.
  Transplant(X, Y);
  Y->FLeftEntry = X;
  X->FParentEntry = Y;
}

void TElCompoundFileStorageEntry::RotateRight(TEntry* X) {
  TEntry* Y = X->FLeftEntry;
  X->FLeftEntry = Y->FRightEntry;
  if (Y->FRightEntry) Y->FRightEntry->FParentEntry = X;
  Transplant(X, Y);
  Y->FRightEntry = X;
  X->FParentEntry = Y;
}

// Puts V where U hangs (V may be absent).
void TElCompoundFileStorageEntry::Transplant(TEntry* U, TEntry* V) {
  // Only the link from above and V's parent link change; the children of U and V are left for the
  // caller to move.
  TEntry* parent = U->FParentEntry;
  if (!parent)
    SetTreeRoot(V);
  else if (U == parent->FLeftEntry)
    parent->FLeftEntry = V;
  else
    parent->FRightEntry = V;
  if (V) V->FParentEntry = parent;
}

// Places the entry by name as a red leaf, then restores the balance. Old links are dropped first,
// so an entry just taken out by DeleteChild can be added again.
void TElCompoundFileStorageEntry::AddChild(TEntry* AEntry) {
  AEntry->FParentStorageEntry = this;
  AEntry->FLeftEntry = AEntry->FRightEntry = AEntry->FParentEntry = nullptr;
  TEntry* parent = nullptr;
  bool right = false;
  for (TEntry* node = FChildEntry; node;) {
    const int32_t order = CompareDirectoryEntryNames(node->FName, AEntry->FName);
    if (order == 0) throw EElCompoundFileError(u"A directory entry with this name already exists: " + node->FName);
    parent = node;
    right = order < 0;
    node = right ? node->FRightEntry : node->FLeftEntry;
  }
  AEntry->FParentEntry = parent;
  if (!parent) {
    SetTreeRoot(AEntry);
    AEntry->FColor = kBlack;
    return;
  }
  (right ? parent->FRightEntry : parent->FLeftEntry) = AEntry;
  // A red leaf leaves the number of black nodes on every path as it was; only a red parent can
  // then be wrong, which InsertFixup mends.
  AEntry->FColor = kRed;
  InsertFixup(AEntry);
}

// Removes a red node under a red parent, moving upwards. For A, B, C added in that order, C lands
// red under red B with no uncle: B turns black, A red, and a left rotation makes B the root over A
// and C.
void TElCompoundFileStorageEntry::InsertFixup(TEntry* Z) {
  const auto red = [](const TEntry* e) { return e && e->FColor == kRed; };
  while (red(Z->FParentEntry)) {
    TEntry* parent = Z->FParentEntry;
    // The grandparent exists, because the root is black and the parent here is red.
    TEntry* grand = parent->FParentEntry;
    const bool left = parent == grand->FLeftEntry;
    TEntry* uncle = left ? grand->FRightEntry : grand->FLeftEntry;
    // With a red uncle, recolouring is enough at this level, but the grandparent is now red and
    // may clash with its own parent.
    if (red(uncle)) {
      parent->FColor = uncle->FColor = kBlack;
      grand->FColor = kRed;
      Z = grand;
      continue;
    }
    // An inner grandchild is first rotated to the outside, so that the single rotation below can
    // settle it.
    if (Z == (left ? parent->FRightEntry : parent->FLeftEntry)) {
      Z = parent;
      left ? RotateLeft(Z) : RotateRight(Z);
      parent = Z->FParentEntry;
    }
    parent->FColor = kBlack;
    grand->FColor = kRed;
    left ? RotateRight(grand) : RotateLeft(grand);
  }
  // The recolouring may have reached the root and turned it red.
  FChildEntry->FColor = kBlack;
}

// Unlinks the entry from the tree and restores the balance. Unless AFree is set, the entry lives
// on in FEntries for the caller to add again or free.
void TElCompoundFileStorageEntry::DeleteChild(TEntry* AEntry, bool AFree) {
  TEntry* Z = AEntry;
  TEntry* X = nullptr;
  // X, the node that moves up, may be absent and then cannot tell its parent, so the parent is
  // tracked separately for DeleteFixup.
  TEntry* XParent = nullptr;
  uint8_t removed = Z->FColor;
  if (!Z->FLeftEntry) {
    X = Z->FRightEntry;
    XParent = Z->FParentEntry;
    Transplant(Z, X);
  } else if (!Z->FRightEntry) {
    X = Z->FLeftEntry;
    XParent = Z->FParentEntry;
    Transplant(Z, X);
  } else {
    // With two children, the next entry in name order, Y, takes the place and the colour of Z. The
    // colour lost to the tree is therefore the one Y had.
    TEntry* Y = Z->FRightEntry;
    while (Y->FLeftEntry) Y = Y->FLeftEntry;
    removed = Y->FColor;
    X = Y->FRightEntry;
    if (Y->FParentEntry == Z) {
      // Y is itself the right child and moves up with X still below it, so X's parent is Y and not
      // Z.
      XParent = Y;
    } else {
      XParent = Y->FParentEntry;
      Transplant(Y, X);
      Y->FRightEntry = Z->FRightEntry;
      Y->FRightEntry->FParentEntry = Y;
    }
    Transplant(Z, Y);
    Y->FLeftEntry = Z->FLeftEntry;
    Y->FLeftEntry->FParentEntry = Y;
    Y->FColor = Z->FColor;
  }
  // Losing a red node changes no black count; losing a black one leaves the paths through X one
  // short.
  if (removed == kBlack) DeleteFixup(X, XParent);
  Z->FLeftEntry = Z->FRightEntry = Z->FParentEntry = nullptr;
  if (AFree) GetStorage().FreeEntry(Z->FSID);
}

// The paths through X lack one black node; the loop mends this by rotation or passes it up. A red
// X or the root ends it, as painting X black at the end suffices. If the last entry was removed, X
// and the root are both nullptr and nothing is done.
void TElCompoundFileStorageEntry::DeleteFixup(TEntry* X, TEntry* XParent) {
  const auto red = [](const TEntry* e) { return e && e->FColor == kRed; };
  while (X != FChildEntry && !red(X)) {
    const bool left = X == XParent->FLeftEntry;
    TEntry* W = left ? XParent->FRightEntry : XParent->FLeftEntry;
    // A red sibling is rotated above the parent, which gives X a black sibling for the cases
    // below.
    if (red(W)) {
      W->FColor = kBlack;
      XParent->FColor = kRed;
      left ? RotateLeft(XParent) : RotateRight(XParent);
      W = left ? XParent->FRightEntry : XParent->FLeftEntry;
    }
    TEntry* near_child = left ? W->FLeftEntry : W->FRightEntry;
    TEntry* far_child = left ? W->FRightEntry : W->FLeftEntry;
    // Taking one black from the sibling's side evens both sides, but the whole subtree is now one
    // short, so the work moves up to the parent.
    if (!red(near_child) && !red(far_child)) {
      W->FColor = kRed;
      X = XParent;
      XParent = X->FParentEntry;
      continue;
    }
    // Only the near child is red: rotating the sibling turns this into the case with a red far
    // child.
    if (!red(far_child)) {
      near_child->FColor = kBlack;
      W->FColor = kRed;
      left ? RotateRight(W) : RotateLeft(W);
      W = left ? XParent->FRightEntry : XParent->FLeftEntry;
      far_child = left ? W->FRightEntry : W->FLeftEntry;
    }
    // The sibling takes over the parent's colour and place, and the parent goes down as a black
    // node on X's side, which supplies the missing one.
    W->FColor = XParent->FColor;
    XParent->FColor = kBlack;
    if (far_child) far_child->FColor = kBlack;
    left ? RotateLeft(XParent) : RotateRight(XParent);
    X = FChildEntry;
    break;
  }
  if (X) X->FColor = kBlack;
}

// The storage's side of the directory

uint32_t TElCompoundFileStorage::GetNewSID() {
  while (FFirstFreeSID < FEntries.size() && FEntries[FFirstFreeSID]) ++FFirstFreeSID;
  // With no gap left this is FEntries.size(), one past the end; SetEntry then enlarges the table.
  return FFirstFreeSID;
}

void TElCompoundFileStorage::SetEntry(uint32_t ASID, std::unique_ptr<TElCompoundFileCustomEntry> AEntry) {
  // Grows to at least double: from 4 slots, number 4 gives 8 and number 20 gives 21. Entries are
  // held by pointer, so those handed out stay valid.
  if (ASID >= FEntries.size()) FEntries.resize(std::max<size_t>(2 * FEntries.size(), size_t{ASID} + 1));
  if (FEntries[ASID]) throw EElCompoundFileError(Format(u"SID already in use (%d)", {ASID}));
  FEntries[ASID] = std::move(AEntry);
}

// Destroys the entry, which must already be out of its tree. Lowering the search start lets the
// number be used again.
void TElCompoundFileStorage::FreeEntry(uint32_t ASID) {
  FEntries[ASID].reset();
  FFirstFreeSID = std::min(FFirstFreeSID, ASID);
}

void TElCompoundFileStorage::WriteEntryRecord(uint32_t ASID, const TSBCompoundFileDirectoryEntry& ARecord) {
  const int64_t end = (int64_t{ASID} + 1) * 128;
  // The directory grows by whole sectors: with 512-byte sectors, number 4 ends at byte 640 and the
  // stream becomes 1024 bytes long.
  if (FDirectoryStream->GetSize() < end)
    FDirectoryStream->SetSize((end + FSectorSize - 1) / FSectorSize * FSectorSize);
  uint8_t bytes[128];
  ARecord.Encode(bytes);
  FDirectoryStream->Seek(int64_t{ASID} * 128, TSeekOrigin::soBeginning);
  if (FDirectoryStream->Write(bytes, 128) != 128)
    throw EElCompoundFileWriteError(Format(u"Failed to write directory entry (%d)", {ASID}));
}

// Carries the tree links over into the records as entry numbers. Rotations move neighbours without
// setting FChanged, so this must run before WriteChangedEntries, or their new links would not be
// written.
void TElCompoundFileStorage::UpdateDirectoryEntries() {
  const auto sid = [](const TElCompoundFileCustomEntry* e) { return e ? e->FSID : NOSTREAM; };
  for (const auto& entry : FEntries) {
    if (!entry) continue;
    TSBCompoundFileDirectoryEntry& record = entry->FDirEntry;
    const uint32_t child = dynamic_cast<TElCompoundFileStorageEntry*>(entry.get()) ? sid(entry->FChildEntry) : NOSTREAM;
    if (record.ColorFlag != entry->FColor || record.LeftSiblingID != sid(entry->FLeftEntry) ||
        record.RightSiblingID != sid(entry->FRightEntry) || record.ChildID != child) {
      record.ColorFlag = entry->FColor;
      record.LeftSiblingID = sid(entry->FLeftEntry);
      record.RightSiblingID = sid(entry->FRightEntry);
      record.ChildID = child;
      entry->FChanged = true;
    }
  }
}

void TElCompoundFileStorage::WriteChangedEntries() {
  for (const auto& entry : FEntries) {
    if (!entry || !entry->FChanged) continue;
    WriteEntryRecord(entry->FSID, entry->FDirEntry);
    // Cleared only after the write has succeeded, so an entry whose write raised is still marked
    // for the next attempt.
    entry->FChanged = false;
  }
}

void TElCompoundFileStorage::ReadDirectory() {
  // An incomplete record at the end is not counted.
  const int64_t count = FDirectoryStream->GetSize() / 128;
  const auto read_record = [&](uint32_t ASID) {
    if (ASID > 0xFFFFFFFA) throw EElCompoundFileStructureError(Format(u"SID exceeds maximum limits (%d)", {ASID}));
    uint8_t bytes[128];
    FDirectoryStream->Seek(int64_t{ASID} * 128, TSeekOrigin::soBeginning);
    if (ASID >= count || FDirectoryStream->Read(bytes, 128) != 128)
      throw EElCompoundFileReadError(Format(u"Failed to read directory entry (%d)", {ASID}));
    return TSBCompoundFileDirectoryEntry::Decode(bytes);
  };
  TSBCompoundFileDirectoryEntry root_record;
  try {
    root_record = read_record(0);
  } catch (const EElCompoundFileReadError&) {
    throw EElCompoundFileReadError(u"Failed to read root entry");
  }
  if (root_record.ObjectType != 5) throw EElCompoundFileStructureError(u"Invalid object type for root entry");
  auto root = std::make_unique<TElCompoundFileStorageEntry>(*this, 0);
  root->FName = u"Root Entry";
  root->FDirEntry = root_record;
  // In version 3 only the low 32 bits of the size count; the upper half is dropped before the size
  // is checked against the chain below.
  if (FHeader.MajorVersion == 3) root->FDirEntry.StreamSize &= 0xFFFFFFFF;
  FRootEntry = root.get();
  SetEntry(0, std::move(root));
  // The root's starting sector leads to the chain of the mini stream. Its size may not exceed what
  // the chain holds: three sectors of 512 bytes allow up to 1536.
  const std::vector<uint32_t> mini_chain =
      root_record.StartingSector == ENDOFCHAIN ? std::vector<uint32_t>{} : FollowChain(root_record.StartingSector, false);
  if (FRootEntry->FDirEntry.StreamSize > mini_chain.size() * static_cast<uint64_t>(FSectorSize))
    throw EElCompoundFileStructureError(u"Stream size mismatch");
  FMiniStream = NewInternalStream(mini_chain, static_cast<int64_t>(FRootEntry->FDirEntry.StreamSize));
  if (root_record.LeftSiblingID != NOSTREAM || root_record.RightSiblingID != NOSTREAM)
    throw EElCompoundFileStructureError(u"Root entry has sibling entries");

  // An explicit stack instead of recursion: (entry number, parent storage).
  std::vector<std::pair<uint32_t, TElCompoundFileStorageEntry*>> pending{{root_record.ChildID, FRootEntry}};
  while (!pending.empty()) {
    const auto [sid, parent] = pending.back();
    pending.pop_back();
    if (sid == NOSTREAM) continue;
    const TSBCompoundFileDirectoryEntry record = read_record(sid);
    std::unique_ptr<TElCompoundFileCustomEntry> entry;
    if (record.ObjectType == 1)
      entry = std::make_unique<TElCompoundFileStorageEntry>(*this, sid);
    else if (record.ObjectType == 2)
      entry = std::make_unique<TElCompoundFileStreamEntry>(*this, sid);
    else
      throw EElCompoundFileStructureError(Format(u"Invalid object type for the directory entry (%d)", {sid}));
    // The length is in bytes and includes the terminating zero: 10 bytes are 5 code units, so 4
    // characters are taken.
    if (record.NameLength % 2 != 0 || record.NameLength < 2 || record.NameLength > 64)
      throw EElCompoundFileStructureError(u"Invalid directory entry name");
    entry->FDirEntry = record;
    entry->FName.assign(record.Name.begin(), record.Name.begin() + (record.NameLength / 2 - 1));
    if (FHeader.MajorVersion == 3) entry->FDirEntry.StreamSize &= 0xFFFFFFFF;
    TElCompoundFileCustomEntry* raw = entry.get();
    // A link back to an entry already read, the root included, ends here, so damaged links cannot
    // make the walk run in circles.
    if (sid < FEntries.size() && FEntries[sid])
      throw EElCompoundFileStructureError(Format(u"SID already in use (%d)", {sid}));
    SetEntry(sid, std::move(entry));
    // The stored links serve only to find the entries. The tree is built anew with its own order
    // and colours, and two names that compare equal raise.
    parent->AddChild(raw);
    // Siblings belong to the same storage as this entry, while a child link opens the tree of the
    // storage just read. A stream's child link is ignored.
    pending.emplace_back(record.RightSiblingID, parent);
    pending.emplace_back(record.LeftSiblingID, parent);
    if (auto* storage = dynamic_cast<TElCompoundFileStorageEntry*>(raw)) pending.emplace_back(record.ChildID, storage);
  }
  // What was just read counts as unchanged; UpdateDirectoryEntries later marks those entries whose
  // rebuilt links differ from their records.
  for (auto& entry : FEntries)
    if (entry) entry->FChanged = false;
}

}  // namespace vl
