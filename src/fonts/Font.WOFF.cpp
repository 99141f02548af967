/*
 * Loads an installed font, compresses its tables one by one with zlib and packs them into a WOFF
 * file. Directory entries and table data are collected side by side, because the header needs the
 * final sizes; header, directory and data are joined only after the loop. The output is written as
 * the last step, and exceptions derived from std::exception become a false result.
 */
#include "Font.WOFF.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "Font.Platform.h"
#include "KV_ReplacingFile.h"
#include "TTFsfnt.h"

namespace vl {

namespace {

// One table's stored bytes: compressed when that is shorter.
std::string CompressTable(const std::string& ATable) {
  uLongf size = compressBound(static_cast<uLong>(ATable.size()));
  std::string packed(size, '\0');
  // On entry size is the buffer's capacity, and on success zlib sets it to the packed length. Data
  // that does not shrink is stored raw, which WOFF readers recognize by compLength being equal to
  // origLength.
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(ATable.data()),
                static_cast<uLong>(ATable.size()), Z_DEFAULT_COMPRESSION) != Z_OK || size >= ATable.size())
    return ATable;
  packed.resize(size);
  return packed;
}

}  // namespace

// Swaps the low two bytes and leaves the upper half alone: 0xAABB1234 becomes 0xAABB3412.
uint32_t Endian16(uint32_t AValue) { return (AValue & 0xFFFF0000u) | ((AValue & 0xFF) << 8) | ((AValue >> 8) & 0xFF); }

uint32_t Endian32(uint32_t AValue) { return GetUnsigned32BigEndian(AValue); }

bool TWOFFConverter::EncodeTTF(const UnicodeString& AFontName, const UnicodeString& AWOFFFileName) {
  try {
    std::unique_ptr<TStream> source = FontPlatform().LoadFontFromSystem(AFontName, {});
    if (!source || source->GetSize() == 0) return false;
    TTrueTypeSfntWrapper font;
    font.SetFontIndex(static_cast<uint32_t>(std::max(0, FontPlatform().GetFontIndexInTTC(AFontName, {}))));
    source->SetPosition(0);
    font.LoadFromStream(*source);
    const uint32_t numTables = font.GetTableCount();
    if (numTables == 0) return false;
    // The tables keep the installed file's bytes; the directory is in tag order.
    std::vector<TttCustomTable*> tables;
    for (uint32_t i = 0; i < numTables; ++i) tables.push_back(font.GetTable(static_cast<int32_t>(i)));
    std::stable_sort(tables.begin(), tables.end(), [](auto* a, auto* b) { return a->FTableTag < b->FTableTag; });
    std::vector<TWOFFTableDirectoryEntry> directory;
    std::string data;
    // Size of the unpacked font: a 12-byte sfnt header and 16 bytes per directory record, to which
    // the loop adds each padded table.
    uint32_t totalSfntSize = 12 + 16 * numTables;
    for (TttCustomTable* table : tables) {
      source->SetPosition(table->FOffset);
      TMemoryStream bytes;
      bytes.Data().resize(static_cast<size_t>(std::max(0, table->FLength)));
      // The second resize trims the buffer to the bytes really read, so origLength reflects a
      // short read.
      bytes.Data().resize(static_cast<size_t>(std::max<int64_t>(0, source->Read(bytes.Data().data(), table->FLength))));
      const std::string stored = CompressTable(bytes.Data());
      TWOFFTableDirectoryEntry entry;
      entry.tag = table->FTableTag;
      // Data starts after the 44-byte header and 20 bytes per entry; with 10 tables the first
      // offset is 244.
      entry.offset = 44 + 20 * numTables + static_cast<uint32_t>(data.size());
      entry.compLength = static_cast<uint32_t>(stored.size());
      entry.origLength = static_cast<uint32_t>(bytes.GetSize());
      // Padding comes after origLength is taken, because the checksum runs over whole 32-bit words
      // while the entry records the unpadded length: 5 bytes are summed as 8.
      bytes.Data().resize((bytes.Data().size() + 3) & ~size_t{3}, '\0');
      entry.origChecksum = table->CalcCheckSum(bytes);
      data += stored;
      // Keeps the next table's offset a multiple of four; compLength excludes these bytes.
      data.resize((data.size() + 3) & ~size_t{3}, '\0');
      totalSfntSize += (entry.origLength + 3) & ~3u;
      directory.push_back(entry);
    }
    std::string file;
    PutU32(file, 0x774F4646);
    PutU32(file, font.GetSfntVersion());
    PutU32(file, static_cast<uint32_t>(44 + 20 * numTables + data.size()));
    PutU16(file, static_cast<uint16_t>(numTables));
    PutU16(file, 0);
    PutU32(file, totalSfntSize);
    PutU16(file, 1);
    PutU16(file, 0);
    // Zero offsets and lengths declare that there is no metadata block and no private block.
    for (int i = 0; i < 5; ++i) PutU32(file, 0);
    for (const TWOFFTableDirectoryEntry& e : directory)
      for (uint32_t v : {e.tag, e.offset, e.compLength, e.origLength, e.origChecksum}) PutU32(file, v);
    file += data;
    WriteFileReplacing(AWOFFFileName, file);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vl
