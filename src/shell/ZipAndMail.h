#pragma once
// The after-export action that sends the written files by mail as one archive, "Vellicor.zip".
#include "platform/Vellicor.ExportUtils.h"

namespace vl {

// Name of a file inside the archive: its folder relative to AFolder followed by its name; a file
// outside AFolder keeps its name alone, so no entry reaches outside the folder it is unpacked in.
UnicodeString ArchiveEntryName(const UnicodeString& AFileName, const UnicodeString& AFolder);
// Writes AFolder/"Vellicor.zip" of the files, deflated in order, under a temporary name that replaces
// the old archive only when complete; returns its path. Raises when a file cannot be read or written.
UnicodeString WriteExportArchive(const TStringVector& AFiles, const UnicodeString& AFolder);
// Writes the archive and prepares a mail with the subject "PDF Dokumente" and the archive attached;
// nothing for no files. Raises on failure.
void ZipAndMailCollectedFiles(const TStringVector& AFiles, const UnicodeString& AFolder);

}  // namespace vl
