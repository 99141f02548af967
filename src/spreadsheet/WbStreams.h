#pragma once
// Exact reads and writes on streams, memory streams from byte arrays, and the resources compiled
// into the program.
#include <cstdint>
#include <memory>
#include <string_view>

#include "KV_Classes.h"
#include "KV_Strings.h"

namespace vl::xls {

namespace TStreamAux {
void ReadAll(TStream& stream, void* buffer, int64_t count);         // EReadError when short
void WriteAll(TStream& stream, const void* buffer, int64_t count);  // EWriteError when short
}  // namespace TStreamAux

namespace Sh {
void Read(TStream& stream, TBytes& bytes, size_t offset, size_t count);
// With exact false one read call, which may come back short; EReadError with feEndOfStream's text
// when it brings nothing.
size_t Read(TStream& stream, TBytes& bytes, size_t offset, size_t count, bool exact);
void Write(TStream& stream, const TBytes& bytes, size_t offset, size_t count);
void Write32(TStream& stream, uint32_t value);
void WriteByte(TStream& stream, uint8_t value);
// Copies from the source's position until a read brings nothing.
void CopyStream(TStream& source, TMemoryStream& target);
}  // namespace Sh

std::unique_ptr<TMemoryStream> TMemoryStream_Create(const TBytes& bytes);
std::unique_ptr<TMemoryStream> TMemoryStream_Create(const TBytes& bytes, size_t offset, size_t count);
// All bytes, whatever the position.
TBytes TMemoryStream_ToArray(const TMemoryStream& stream);
void Stream_WriteByte(TStream& stream, uint8_t value);

// Makes bytes that live as long as the program findable by name.
void RegisterResource(std::u16string_view name, std::string_view bytes);
// A read-only stream over a registered resource; every "." of the name is read as "_" (so
// "EmptyFiles.zip" opens "EmptyFiles_zip"). EResNotFound when there is none.
std::unique_ptr<TStream> GetResourceStream(std::u16string_view name);

namespace TFFile {
bool Delete(const UnicodeString& path);
}

// UTF-8 and UTF-16LE text without a byte-order mark.
RawByteString TUTF8EncodingNoBom(std::u16string_view text);
RawByteString TUnicodeEncodingNoBom(std::u16string_view text);

}  // namespace vl::xls
