#pragma once
// The compound file a workbook keeps beside its BIFF8 records (property sets, macro storages and the
// rest): property sets read from it, streams and storages taken out of it, file times refreshed in it.
#include <memory>
#include <vector>

#include "KV_Strings.h"
#include "Ole2Properties.h"

namespace vl::xls {

inline constexpr char16_t kSummaryStream[] = u"\005SummaryInformation";
inline constexpr char16_t kDocumentSummaryStream[] = u"\005DocumentSummaryInformation";
inline constexpr char16_t kWorkbookStream[] = u"Workbook";
inline constexpr char16_t kMacroStorage[] = u"_VBA_PROJECT_CUR";
inline constexpr char16_t kMacroStorage5[] = u"_VBA_PROJECT";

// The property set of the stream; none without image or stream.
std::unique_ptr<TOle2Properties> LoadPropertySet(const RawByteString& image, const UnicodeString& stream);
// A copy without the named streams and storages, with an empty "Workbook" stream.
RawByteString ImageWithout(const RawByteString& image, const std::vector<UnicodeString>& names);
// A compound file whose root holds what the root storage of that name holds; empty when it is missing.
RawByteString ExtractRootStorage(const RawByteString& image, const UnicodeString& storage);
// Sets the chosen times of the summary property set to now; an image without that set stays as it is.
void RefreshSummaryTimes(RawByteString& image, bool set_created, bool set_saved);

}  // namespace vl::xls
