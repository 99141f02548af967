/*
 * Decodes JBIG2 images by running an external decoder on files. DoDecodeImage collects the image
 * data and the optional globals, and DecodeJBIG2 writes them to a temporary folder, runs the
 * program and loads the PBM file it leaves. The Decode array is applied to the finished bitmap
 * afterwards. Failures come back as false with a text or as an exception, and both end in the
 * error image; an image decoded only in part is kept and its text reported.
 */
#include "render/PDF.ImageCodec.JBIG2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pdf/colour/PsColorSpace.h"
#include "pdf/core/PDF.Collections.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/KV_Process.h"
#include "platform/KV_SysUtils.h"
#include "platform/KV_System.Platform.h"
#include "platform/PdfProgress.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib.h"
#include "render/PDF.ImageRenderer.h"

namespace vl {

namespace {

// Runs during static initialisation and enters the codec for the JBIG2 filter.
const bool JBIG2ImageCodecRegistered = [] {
  RegisterImageCodec(TStreamFilter::sfJBig2, CreateImageCodec<TPdfJBIG2ImageCodec>);
  return true;
}();

constexpr std::string_view JBIG2FileHeader{"\x97\x4A\x42\x32\x0D\x0A\x1A\x0A", 8};
constexpr int32_t DecoderTimeoutMs = 120000;

bool IsExecutableFile(const std::string& APath) {
  // The test for a regular file matters because a folder can also pass the X_OK test. stat follows
  // symbolic links, so a link to a program counts.
  struct stat info {};
  return stat(APath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(APath.c_str(), X_OK) == 0;
}

// A folder of one decode's own (mode 0700) in the process's folder, removed with everything in it.
class TJBig2Folder {
 public:
  TJBig2Folder() {
    // mkdtemp replaces the six X in place, so the string holds the real folder name afterwards.
    // When it fails, FPath stays empty and Valid answers false.
    std::string pattern = StringToUTF8(ProcessTempFolder()) + "jbig2-XXXXXX";
    if (mkdtemp(pattern.data())) FPath = pattern;
  }
  ~TJBig2Folder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, ignored);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  TJBig2Folder(const TJBig2Folder&) = delete;
  TJBig2Folder& operator=(const TJBig2Folder&) = delete;

  bool Valid() const { return !FPath.empty(); }
  std::string File(const char* AName) const { return FPath + "/" + AName; }

 private:
  std::string FPath;
};

// A new file of the bytes, never one that exists already.
bool WriteNewFile(const std::string& APath, const std::string& ABytes) {
  // O_EXCL makes the call fail when the name exists, and O_CLOEXEC keeps the descriptor from the
  // decoder program started later. Only the owner may read or write the file.
  const int fd = open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAllTo(fd, ABytes);
  // close stands first so that the descriptor is closed after a failed write too; an error it
  // reports also counts as a failure.
  return close(fd) == 0 && written;
}

// The header readers of a PBM file; both stop at the end of the data.
class TPbmHeader {
 public:
  explicit TPbmHeader(const std::string& AData) : FData(AData) {}

  // Skips to the next decimal number, passing "#" comments, and reads it with the character after
  // it; -1 for none or one too large.
  int64_t GetNumber() {
    // After "P4", the text " # note 5", a line feed and "16 8" gives 16 and then 8, since the
    // digit in the comment is passed over with its line.
    while (FPosition < FData.size() && !IsDigit(FData[FPosition])) {
      if (FData[FPosition++] == '#') ReadLine();
    }
    if (FPosition >= FData.size()) return -1;
    int64_t value = 0;
    while (FPosition < FData.size() && IsDigit(FData[FPosition])) {
      // The cap is applied at each digit, so a long run of digits cannot overflow the value.
      value = std::min<int64_t>(value * 10 + (FData[FPosition++] - '0'), int64_t{1} << 40);
    }
    // Takes the one separator after the number. After the height this leaves the position on the
    // first byte of the pixel data.
    ++FPosition;
    return value;
  }
  size_t GetPosition() const { return FPosition; }
  void Skip(size_t ACount) { FPosition += ACount; }

 private:
  static bool IsDigit(char C) { return C >= '0' && C <= '9'; }
  // Up to a carriage return or line feed; a carriage return takes one more byte with it.
  void ReadLine() {
    while (FPosition < FData.size()) {
      const char c = FData[FPosition++];
      if (c == '\n') return;
      if (c == '\r') {
        ++FPosition;
        return;
      }
    }
  }

  // Only a reference is held, so the data must outlive the reader.
  const std::string& FData;
  size_t FPosition = 0;
};

// The decoder's first message of a part it does not implement ("unhandled segment type 'intermediate
// generic region' (NYI)"), which it leaves out of an image it writes all the same; empty when none.
std::string NotImplementedPart(const std::string& AErrorFile) {
  // A file that cannot be opened gives no lines and so counts as no message. Only the first
  // matching line is used, cut to 300 bytes.
  std::ifstream errors(AErrorFile);
  for (std::string line; std::getline(errors, line);)
    if (line.find("(NYI)") != std::string::npos) return line.substr(0, 300);
  return {};
}

}  // namespace

std::string JBIG2DecoderPath() {
  // The name is appended directly, so the program path has to end with a separator. The fallback
  // path is returned without a check; DecodeJBIG2 tests whichever path it gets.
  const std::string beside = StringToUTF8(SystemPlatform().GetProgramPath()) + "jbig2dec";
  return IsExecutableFile(beside) ? beside : "/usr/bin/jbig2dec";
}

bool LoadPbmToBitmap32(const std::string& AFileName, TBitmap32& ABitmap) {
  // Opened at its end so that tellg gives the size.
  std::ifstream file(AFileName, std::ios::binary | std::ios::ate);
  // At most a raw bitmap of the largest size a bitmap may have, and a header.
  const auto size = static_cast<int64_t>(file.tellg());
  // For a file that could not be opened the size is -1, which becomes 0 here; the data stay empty
  // and the test for "P4" raises the exception.
  std::string data(static_cast<size_t>(std::clamp<int64_t>(size, 0, MaxImagePixels / 8 + 4096)), '\0');
  file.seekg(0);
  file.read(data.data(), static_cast<std::streamsize>(data.size()));
  // Cuts the buffer to the bytes really read, so the zeros it was filled with are not taken for
  // pixels.
  data.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  if (data.size() < 2 || data.compare(0, 2, "P4") != 0) throw Exception(u"Invalid PBM file");
  TPbmHeader header(data);
  header.Skip(2);
  // The declarators are evaluated from left to right, which matches the width coming before the
  // height in the file.
  const int64_t width = header.GetNumber(), height = header.GetNumber();
  if (width < 1 || height < 1 || width * height > MaxImagePixels)
    throw Exception(Format(u"JBIG2 decoder: invalid size (%d x %d)", {width, height}));
  ABitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  // Each row starts on a byte of its own: a width of 10 takes (10 + 7) / 8 = 2 bytes.
  const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
  // Bytes missing at the end keep those of the row before.
  std::vector<uint8_t> row(rowBytes, 0);
  size_t position = header.GetPosition();
  for (int32_t y = 0; y < height; ++y) {
    if (position < data.size()) {
      // The last piece may be shorter than a row. With rows of 4 bytes and 2 bytes left, the first
      // two are replaced and the other two stay from the row above.
      const size_t available = std::min(rowBytes, data.size() - position);
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), available, row.begin());
      position += available;
    }
    TColor32* line = ABitmap.GetScanLine(y);
    // The highest bit is the leftmost pixel: x = 10 reads byte 1 shifted right by 5.
    for (int32_t x = 0; x < width; ++x)
      line[x] = (row[static_cast<size_t>(x) >> 3] >> (7 - (x & 7))) & 1 ? 0xFF000000u : 0xFFFFFFFFu;
  }
  return true;
}

bool DecodeJBIG2(const std::string& AData, const std::string* AGlobals, TBitmap32& ABitmap, UnicodeString& AError,
                 const std::function<bool()>& AStop) {
  const std::string decoder = JBIG2DecoderPath();
  // Tested before any file is written, so a missing decoder gets a message of its own.
  if (!IsExecutableFile(decoder)) {
    AError = TranslateFormat(u"Der JBIG2-Dekoder %s wurde nicht gefunden.", {decoder});
    return false;
  }
  // Its destructor removes the exchange files on each way out, including an exception from
  // LoadPbmToBitmap32, so everything needed from them must be read before the return.
  const TJBig2Folder folder;
  // A stream without the file header is in the embedded organisation: the decoder takes it with
  // a globals file, empty when there are none.
  const bool globals = AGlobals || (AData.size() > 8 && AData.compare(0, 8, JBIG2FileHeader) != 0);
  // Valid has to be tested first: with an empty folder path, File would name a file in the root
  // folder.
  if (!folder.Valid() || !WriteNewFile(folder.File("data.jb2"), AData) ||
      (globals && !WriteNewFile(folder.File("globals"), AGlobals ? *AGlobals : std::string()))) {
    AError = TranslateText(u"Die Dateien für den JBIG2-Dekoder konnten nicht angelegt werden.");
    return false;
  }
  std::vector<std::string> args;
  // The globals file has to come before the image data on the command line.
  if (globals) args.push_back(folder.File("globals"));
  args.insert(args.end(), {folder.File("data.jb2"), "-o", folder.File("data.pbm")});
  const int32_t status = RunProgramAndWait(decoder, args, DecoderTimeoutMs, AStop, folder.File("errors"));
  // A negative status stands for a run that did not come about or to its end, a positive one is
  // reported as the decoder's own exit status.
  if (status != 0) {
    AError = status < 0 ? TranslateFormat(u"Der JBIG2-Dekoder %s konnte nicht ausgeführt werden.", {decoder})
                        : TranslateFormat(u"Der JBIG2-Dekoder endete mit dem Status %d.", {status});
    return false;
  }
  // A status of 0 alone does not prove that an image was written.
  if (!std::filesystem::exists(folder.File("data.pbm"))) {
    AError = TranslateText(u"Der JBIG2-Dekoder hat kein Bild geschrieben.");
    return false;
  }
  if (!LoadPbmToBitmap32(folder.File("data.pbm"), ABitmap)) return false;
  // The text is set although the answer is true, so a caller has to look at AError after a success
  // as well.
  if (const std::string missing = NotImplementedPart(folder.File("errors")); !missing.empty())
    AError = TranslateFormat(u"Der JBIG2-Dekoder liest Teile des Bildes nicht: %s", {UTF8ToString(missing)});
  return true;
}

bool TPdfJBIG2ImageCodec::ReadGlobals(std::string& AGlobals) {
  TPdfDictionary* params = ImageDecodeParams();
  // An entry that is missing or not a stream counts as no globals. An empty stream still answers
  // true.
  auto* globals = params ? dynamic_cast<TPdfStream*>(params->LookupAndResolve(u"JBIG2Globals")) : nullptr;
  if (!globals) return false;
  AGlobals = globals->GetDecodedStream()->Data();
  return true;
}

void TPdfJBIG2ImageCodec::ApplyDecodeArray() {
  TPdfArray* decode = ImageDecodeArray();
  double low = 0, high = 1;
  // Only a DeviceGray image with a Decode array of exactly two numbers is changed; [0 1] is left
  // out because it would change nothing.
  if (!FColorSpace || FColorSpace->GetColorSpaceType() != TPsColorSpaceType::cstDeviceGray || !decode ||
      decode->GetCount() != 2 || !NumberAt(decode, 0, low) || !NumberAt(decode, 1, high) || (low == 0 && high == 1))
    return;
  TColor32* bits = FBitmap->GetBits();
  const int64_t count = int64_t{FBitmap->GetWidth()} * FBitmap->GetHeight();
  for (int64_t i = 0; i < count; ++i) {
    // The loaded pixels are black or white with equal channels, so the red one serves as the grey
    // value.
    const double grey = (bits[i] >> 16) & 0xFF;
    // With [1 0], grey 0 becomes (1 + 0) * 255 = 255 and grey 255 becomes 0, which swaps black and
    // white.
    const auto value = static_cast<uint32_t>(std::clamp(std::nearbyint((low + (high - low) * grey / 255) * 255), 0.0, 255.0));
    // Keeps the alpha and repeats the value in all three channels: 0x80 becomes 0x808080.
    bits[i] = (bits[i] & 0xFF000000u) | value * 0x010101u;
  }
}

bool TPdfJBIG2ImageCodec::DoDecodeImage() {
  std::string globals;
  const bool hasGlobals = ReadGlobals(globals);
  FPdfStream->DecodeStream(false);
  const std::string data = FPdfStream->GetDecodedStream()->Data();
  FProgress->RaiseStatusDetailEvent(u"JBig2 komprimiertes Bild wird erstellt...");
  try {
    UnicodeString error;
    // The bitmap takes the size found in the PBM file. The callback lets an abort by the user end
    // the wait for the decoder.
    const bool decoded = DecodeJBIG2(data, hasGlobals ? &globals : nullptr, *FBitmap, error,
                                     [this] { return FProgress->GetAborted(); });
    if (decoded) {
      ApplyDecodeArray();
      // A text after a success tells of a part left out; the image stays and the error is only
      // reported.
      if (!error.empty()) CodecError(error, TStreamFilter::sfJBig2);
    } else {
      ShowErrorImage(TStreamFilter::sfJBig2, error);
    }
    return decoded;
  } catch (const Exception& error) {
    // Reached for example when the PBM file is malformed, which LoadPbmToBitmap32 raises instead
    // of answering false.
    ShowErrorImage(TStreamFilter::sfJBig2, error.Message());
    return false;
  }
}

}  // namespace vl
