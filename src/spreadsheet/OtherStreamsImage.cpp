/*
 * Works on a compound file held as a byte string: each function opens the image through a memory
 * stream and returns or stores new bytes. Only RefreshSummaryTimes changes the image it is given,
 * and it does so as its last step.
 */
#include "OtherStreamsImage.h"

#include "KV_Classes.h"
#include "KV_DateUtils.h"
#include "Ole2File.h"

namespace vl::xls {

std::unique_ptr<TOle2Properties> LoadPropertySet(const RawByteString& image, const UnicodeString& stream) {
  if (image.empty()) return nullptr;
  TMemoryStream source(image);
  TOle2File file(source);
  if (!file.SelectStream(stream, true)) return nullptr;
  auto properties = std::make_unique<TOle2Properties>();
  properties->Load(file, false);
  return properties;
}

RawByteString ImageWithout(const RawByteString& image, const std::vector<UnicodeString>& names) {
  TMemoryStream source(image);
  TMemoryStream output;
  {
    TOle2File file(source);
    // The names are left out while copying; finishing the stream with nothing written leaves
    // "Workbook" empty.
    file.PrepareForWrite(output, kWorkbookStream, names);
    file.FinishStream();
  }
  return output.Data();
}

RawByteString ExtractRootStorage(const RawByteString& image, const UnicodeString& storage) {
  if (image.empty()) return {};
  TMemoryStream source(image);
  TMemoryStream output;
  TOle2File file(source);
  // Path parts are led by a NUL, as in "\0Root Entry\0_VBA_PROJECT_CUR". The NULs are added as
  // counted strings because a literal would end at the first one.
  const UnicodeString path = UnicodeString(1, u'\0') + u"Root Entry" + UnicodeString(1, u'\0') + storage;
  TDirEntryList list;
  const TOneDirEntry* entry = file.FindDirWithPath(path, list);
  // A stream of the same name does not count as a storage.
  if (!entry || entry->ObjType != STGTY_STORAGE) return {};
  file.GetStorages(path, output);
  return output.Data();
}

void RefreshSummaryTimes(RawByteString& image, bool set_created, bool set_saved) {
  if (image.empty() || (!set_created && !set_saved)) return;
  TMemoryStream patched(image);
  {
    TOle2File file(patched);
    // Returning here leaves the caller's image as it was.
    if (!file.SelectStream(kSummaryStream, true)) return;
    const TDateTime now = Now();
    TOle2Properties().SetFileTimes(file, set_created, now, now, set_saved);
  }
  image = patched.Data();
}

}  // namespace vl::xls
