// The font manager's font files: embedded programs repaired, written to the install folder and
// registered for this process, unregistered and deleted at the end, and private font folders.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "PDF.Font.Simple.h"
#include "PDF.Font.Type0.h"
#include "PDF.FontManager.h"
#include "PDF.FontRegistry.h"
#include "PDF.FontRepair.h"
#include "fonts/Font.Cff.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/KV_Classes.h"
#include "platform/PdfProgress.h"
#include "platform/TempFileManager.h"
#include "platform/TranslateFmtStr.h"

namespace vl {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxFontFileNameBytes = 100;
constexpr int32_t kMaxFontFileNumber = 999;

fs::path PathOf(const UnicodeString& AName) { return fs::path(StringToUTF8(AName)); }

}  // namespace

// Only ASCII letters, digits, "-" and "_" stay, so a /BaseFont never leaves the folder or hides
// control characters in a file name.
UnicodeString TPdfFontManager::FontFileBaseName(UnicodeString AName) {
  if (AName.size() > 6 && AName[6] == u'+') AName[6] = u'_';
  for (char16_t& c : AName) {
    const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
    if (!kept) c = u'_';
  }
  if (AName.size() > kMaxFontFileNameBytes) AName.resize(kMaxFontFileNameBytes);
  return AName;
}

namespace {

bool FileHoldsBytes(const fs::path& APath, const std::string& ABytes) {
  std::error_code error;
  const auto size = fs::file_size(APath, error);
  if (error || size != ABytes.size()) return false;
  std::ifstream in(APath, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? data == ABytes : false;
}

enum class TCreateResult { crCreated, crExists, crFailed };

// Creates the file only when no file of that name exists.
TCreateResult CreateExclusively(const fs::path& APath, const std::string& ABytes) {
  const int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? TCreateResult::crExists : TCreateResult::crFailed;
  const bool written = WriteAllTo(fd, ABytes);
  const bool complete = ::close(fd) == 0 && written;
  if (complete) return TCreateResult::crCreated;
  std::error_code ignored;
  fs::remove(APath, ignored);
  return TCreateResult::crFailed;
}

UnicodeString ExtensionFor(TPdfFontType AFontType, TPdfFontType AEffective, UnicodeString& AStatus, bool& ATrueType) {
  ATrueType = false;
  switch (AFontType) {
    case TPdfFontType::ftType0:
      AStatus = TextToTranslate(u"CID-Schrift %s wird gespeichert.");
      if (AEffective == TPdfFontType::ftType1C || AEffective == TPdfFontType::ftOpenType) return u".otf";
      if (AEffective != TPdfFontType::ftTrueType) return u".dat";
      ATrueType = true;
      return u".ttf";
    case TPdfFontType::ftType1:
      AStatus = TextToTranslate(u"Postscript-Schrift %s wird gespeichert.");
      return u".pfb";
    case TPdfFontType::ftTrueType:
      AStatus = TextToTranslate(u"TrueType-Schrift %s wird gespeichert.");
      ATrueType = true;
      return u".ttf";
    case TPdfFontType::ftType1C:
      AStatus = TextToTranslate(u"Type1C-Schrift %s wird gespeichert.");
      return u".otf";
    case TPdfFontType::ftOpenType:
      AStatus = TextToTranslate(u"OpenType-Schrift %s wird gespeichert.");
      return u".otf";
    default:
      return u".dat";
  }
}

TCffFont* CffFontOf(TPdfDictBaseFont& ABaseFont, TPdfFontType AFontType) {
  if (AFontType == TPdfFontType::ftType1C)
    if (auto* type1 = dynamic_cast<TPdfDictFontType1*>(&ABaseFont)) return type1->GetCffFont();
  if (AFontType == TPdfFontType::ftType0)
    if (auto* type0 = dynamic_cast<TPdfDictFontType0*>(&ABaseFont))
      if (auto* cid = dynamic_cast<TCIDFontType0*>(type0->GetDescendantFont()))
        if (cid->GetEmbeddedFontType() == TPdfFontType::ftType1C) return cid->GetCffFont();
  return nullptr;
}

int32_t RoundToInt(double AValue) {
  return AValue > -2147483648.0 && AValue < 2147483648.0 ? static_cast<int32_t>(std::nearbyint(AValue)) : 0;
}

void DuplicateSymbolMapping(TPdfEncoding& AEncoding, TFontData& AData) {
  std::map<int32_t, TPdfCharsetEntry*> byCode;
  for (int32_t i = 0; i < AEncoding.NumCharsetEntries(); ++i) {
    TPdfCharsetEntry* entry = AEncoding.GetCharsetEntry(i);
    const int32_t code = entry->GetMappedCharcode();
    if ((code >= 32 && code <= 255) || (code >= 0xF020 && code <= 0xF0FF)) byCode[code] = entry;
  }
  for (int32_t code = 0xF020; code <= 0xF0FF; ++code) {
    const auto found = byCode.find(code);
    if (found == byCode.end() || byCode.count(code & 255)) continue;
    AData.AddCharcode(code & 255, found->second->GetGlyphIndex(), found->second->GetFontWidth());
  }
}

}  // namespace

TFontScope TPdfFontManager::RegistrationScope() const { return FInstallPrivate ? TFontScope::fsPrivate : TFontScope::fsGlobal; }

void TPdfFontManager::SaveFontfiles(TItemList& AItems) {
  FProgress->RaiseProgressDetailEvent(0);
  for (size_t i = 0; i < AItems.size(); ++i) {
    if (Aborted()) break;
    TPdfFontItem* item = AItems[i]->GetPdfFontItem();
    InstallItem(*item);
    if (std::shared_ptr<IFontItem> original = item->GetOriginalFont())
      if (TPdfFontItem* linked = original->GetPdfFontItem()) {
        linked->GetBaseFont()->GetFontEncoding().SetInstalledFont(item->GetWinFontName());
        InstallItem(*linked);
      }
    FProgress->RaiseProgressDetailEvent(StepPercent(static_cast<int32_t>(i) + 1, static_cast<int32_t>(AItems.size())));
  }
  FProgress->RaiseStatusDetailEvent(u"");
  FProgress->RaiseProgressDetailEvent(0);
}

// A program the repair rejects is reported and stays unwritten; the font itself loads on.
void TPdfFontManager::InstallItem(TPdfFontItem& AItem) {
  TPdfDictBaseFont* base = AItem.GetBaseFont();
  if (base->HasInitState(TBasefontInitState::bisInstalled)) return;
  try {
    SaveFontfile(AItem);
  } catch (const std::exception& error) {
    FProgress->RaiseErrorEvent(ExceptionMessage(error));
  }
  base->GetFontEncoding().SetInstalledFont(AItem.GetWinFontName());
  base->AddInitState(TBasefontInitState::bisInstalled);
}

void TPdfFontManager::SaveFontfile(TPdfFontItem& AItem) {
  TPdfDictBaseFont* base = AItem.GetBaseFont();
  UnicodeString file;
  // Decoding the program costs as much as the rest of many a page: only when it is written. A program
  // damaged part way shows no glyph as it should: the replacement font stands in for it.
  if (TPdfStream* program = FExtractSubsets ? base->GetFontFile() : nullptr) {
    TMemoryStream& data = *program->GetDecodedStream();
    if (!program->GetDataLost()) SaveFontfile(*base, base->GetFontType(), data, file);
  }
  AItem.SetFontfilename(file);
  base->SetFontFileName(file);
}

void TPdfFontManager::SaveFontfile(TPdfDictBaseFont& ABaseFont, TPdfFontType AFontType, TMemoryStream& AStream,
                                   UnicodeString& AFileName) {
  AFileName.clear();
  if (ABaseFont.GetRegistered() || AFontType == TPdfFontType::ftType3 || !FExtractSubsets) return;
  TPdfFontType effective = AFontType;
  if (AFontType == TPdfFontType::ftType0)
    if (auto* type0 = dynamic_cast<TPdfDictFontType0*>(&ABaseFont))
      if (TCustomCIDFont* descendant = type0->GetDescendantFont()) {
        const TPdfFontType kind = descendant->GetFontType();
        if (kind == TPdfFontType::ftTrueType || kind == TPdfFontType::ftType1C || kind == TPdfFontType::ftOpenType)
          effective = kind;
      }
  TFontData data;
  FillFontData(ABaseFont, AFontType, data);
  UnicodeString name = data.FFontName;
  const UnicodeString fontName = name;
  TMemoryStream program(AStream.Data());
  try {
    RepairPdfFont(program, effective, data);
  } catch (const std::exception& error) {
    if (ABaseFont.GetRawBaseFontname().empty()) throw;
    throw Exception(Format(TranslateText(u"Schrift \"%s\" konnte nicht repariert werden:\r\n%s"),
                           {ABaseFont.GetRawBaseFontname(), ExceptionMessage(error)}));
  }
  if (FInstallFontsFromMem && RegisterFontFromMem(program)) {
    ABaseFont.AddInitState(TBasefontInitState::bisInstalled);
    return;
  }
  UnicodeString status;
  bool trueType = false;
  const UnicodeString extension = ExtensionFor(AFontType, effective, status, trueType);
  if (trueType) FHasTTFSubset = true;
  if (!status.empty()) FProgress->RaiseStatusDetailEvent(TranslateFormat(status, {name}));
  bool created = false;
  if (!WriteFontFile(extension, program.Data(), name, AFileName, created)) return;
  const bool registrable = AFontType == TPdfFontType::ftType0 || AFontType == TPdfFontType::ftTrueType ||
                           AFontType == TPdfFontType::ftType1C || AFontType == TPdfFontType::ftOpenType;
  if (FInstallFonts && registrable && RegisterFont(fontName, name, effective, AFileName, created))
    ABaseFont.AddInitState(TBasefontInitState::bisInstalled);
}

// The first of Name, Name_1 ... Name_999 in the install folder that is free or already holds these
// bytes; files are created exclusively, never over another file.
bool TPdfFontManager::WriteFontFile(const UnicodeString& AExtension, const std::string& ABytes, UnicodeString& AName,
                                    UnicodeString& AFileName, bool& ACreated) {
  AName = FontFileBaseName(AName);
  const UnicodeString folder = FFontInstallDirectory;
  AFileName = folder + AName + AExtension;
  std::error_code error;
  fs::create_directories(PathOf(folder.substr(0, folder.size() - 1)), error);
  if (error) return false;
  for (int32_t n = 0; n <= kMaxFontFileNumber; ++n) {
    const UnicodeString candidate = folder + AName + (n == 0 ? UnicodeString() : u"_" + IntToStr(n)) + AExtension;
    const TCreateResult result = CreateExclusively(PathOf(candidate), ABytes);
    if (result == TCreateResult::crFailed) return false;
    if (result == TCreateResult::crCreated || FileHoldsBytes(PathOf(candidate), ABytes)) {
      AFileName = candidate;
      ACreated = result == TCreateResult::crCreated;
      return true;
    }
  }
  return false;
}

void TPdfFontManager::FillFontData(TPdfDictBaseFont& ABaseFont, TPdfFontType AFontType, TFontData& AData) {
  AData.Clear();
  TCffFont* cff = CffFontOf(ABaseFont, AFontType);
  if (cff && cff->GetCount() > 0) {
    const TCffTopDictData* top = cff->GetTopDictData(0);
    AData.FFamilyName = top->FFamiliyName;
    AData.FWeight = top->FWeight == u"Light" ? 300 : top->FWeight == u"Medium" ? 500 : 400;
    AData.FUnderlinePosition = top->FUnderLinePosition;
    AData.FUnderlineThickness = top->FUnderLineThickness;
    const double m0 = ABaseFont.GetFontMatrix().GetItem(0);
    AData.FUPM = m0 != 0 && 1 / m0 > 0 ? RoundToInt(1 / m0) : 0;
    if (AData.FUPM == 0) AData.FUPM = 1000;
  }
  TPdfEncoding& encoding = ABaseFont.GetFontEncoding();
  for (int32_t i = 0; i < encoding.NumCharsetEntries(); ++i) {
    TPdfCharsetEntry* entry = encoding.GetCharsetEntry(i);
    int32_t width = entry->GetFontWidth(), code = entry->GetMappedCharcode();
    if (code > 65535 || (!entry->GetHasContours() && code != 32)) code = -1;
    if (width < 0) width = 0;
    if (code != -1) AData.AddCharcode(code, entry->GetGlyphIndex(), width);
    AData.FMaxCharWidth = std::max(AData.FMaxCharWidth, width);
  }
  if (encoding.GetIsSymbolFontEncoding()) DuplicateSymbolMapping(encoding, AData);
  if (AData.FFontName.empty()) AData.FFontName = ABaseFont.GetBaseFontName();
  if (AData.FFamilyName.empty()) AData.FFamilyName = ABaseFont.GetFontFamily();
  if (!AData.FIsFixedPitch) AData.FIsFixedPitch = ABaseFont.GetIsFixedPitch();
  if (AData.FItalicAngle == 0) AData.FItalicAngle = ABaseFont.GetItalicAngle();
  if (AData.FWeight == 0) AData.FWeight = ABaseFont.GetFontWeight();
  if (AData.FWeight == 0) AData.FWeight = 400;
  if (AData.GetFontBBox().AllZero()) AData.GetFontBBox().Assign(ABaseFont.GetFontBBox());
  AData.FAscent = RoundToInt(ABaseFont.GetAscent());
  AData.FDescent = RoundToInt(ABaseFont.GetDescent());
  AData.FLineGap = ABaseFont.GetLeading();
  AData.FFirstChar = ABaseFont.GetFirstChar();
  AData.FLastChar = ABaseFont.GetLastChar();
}

void TPdfFontManager::RepairPdfFont(TMemoryStream& AStream, TPdfFontType AFontType, TFontData& AData) {
  TFontRepair repair;
  repair.SetRepairOptions(TFontRepair::AllOptions());
  if (AFontType == TPdfFontType::ftTrueType || AFontType == TPdfFontType::ftOpenType)
    repair.RepairTrueTypeFont(AStream, AData);
  else if (AFontType == TPdfFontType::ftType1C)
    repair.WrapCFF(AStream, AStream, AData);
}

bool TPdfFontManager::RegisterFont(const UnicodeString& AFileName) {
  try {
    return FontPlatform().RegisterFont(AFileName, RegistrationScope());
  } catch (const std::exception&) {
    return false;
  }
}

bool TPdfFontManager::RegisterFont(const UnicodeString& AFontName, const UnicodeString& ADisplayName,
                                   TPdfFontType AFontType, const UnicodeString& AFileName, bool ACreated) {
  FProgress->RaiseStatusDetailEvent(TranslateFormat(u"Schrift %s wird installiert...", {ADisplayName}));
  if (FontRegistry().RegisterFont(AFontName, AFileName, RegistrationScope(), ACreated)) {
    if (SameText(UTF8ToString(PathOf(AFileName).extension().string()), u".ttf")) FHasTTFSubset = true;
    if (FOnFontInstall) FOnFontInstall(nullptr, AFontName, AFileName, AFontType);
    return true;
  }
  FHasFontInstallError = true;
  FProgress->RaiseErrorEvent(TranslateFormat(
      u"Schrift %s konnte nicht installiert werden.\r\nEinige Zeichen werden möglicherweise falsch oder nicht angezeigt",
      {AFontName}));
  return false;
}

bool TPdfFontManager::RegisterFontFromMem(TMemoryStream& AStream) {
  const uint32_t handle = FontPlatform().RegisterFontFromMemory(AStream);
  if (handle == 0) return false;
  FRegisteredMemFonts.push_back(handle);
  if (FOnFontsChanged) FOnFontsChanged(nullptr);
  return true;
}

void TPdfFontManager::UnRegisterFont(const UnicodeString& AFontname) {
  if (FontRegistry().UnregisterFont(AFontname, RegistrationScope()) && FOnFontsChanged) FOnFontsChanged(nullptr);
}

void TPdfFontManager::UnRegisterFonts() {
  bool changed = FontRegistry().UnregisterFonts(RegistrationScope());
  for (uint32_t handle : FRegisteredMemFonts) changed = FontPlatform().UnRegisterFontFromMemory(handle) || changed;
  FRegisteredMemFonts.clear();
  if (changed && FOnFontsChanged) FOnFontsChanged(nullptr);
  FBaseFontItemCache->Clear();
}

void TPdfFontManager::GetRegisteredFonts(std::vector<UnicodeString>& ARegisteredFonts) {
  ARegisteredFonts = FontRegistry().GetRegisteredFonts();
}

void TPdfFontManager::SendFontsChangedEvent() {
  if (FOnFontsChanged && FontRegistry().RegisteredFontsChanged()) FOnFontsChanged(nullptr);
}

void TPdfFontManager::SetPrivateFontsDirectory(const UnicodeString& AFontDir) {
  const UnicodeString trimmed = Trim(AFontDir);
  if (trimmed.empty() || trimmed == u"/") return;
  std::error_code error;
  const fs::path folder = PathOf(AFontDir);
  if (!fs::is_directory(folder, error) && !fs::create_directories(folder, error)) return;
  FPrivateFontInstallDirectory = AFontDir;
  const bool previous = FInstallPrivate;
  FInstallPrivate = true;
  try {
    RegisterPrivateFonts(folder);
  } catch (...) {
    FInstallPrivate = previous;
    throw;
  }
  FInstallPrivate = previous;
}

void TPdfFontManager::RegisterPrivateFonts(const fs::path& AFolder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(AFolder, error))
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const char* extension : {".ttf", ".ttc", ".otf"})
    for (const fs::path& file : files)
      if (LowerCase(UTF8ToString(file.extension().string())) == UTF8ToString(extension) &&
          !RegisterFont(UTF8ToString(file.string())))
        RegisterRepairedCopy(file);
  // The platform reads a Type 1 program from its .pfb; only programs with their metrics file count.
  for (const fs::path& file : files) {
    if (LowerCase(UTF8ToString(file.extension().string())) != u".pfb") continue;
    fs::path metrics = file;
    metrics.replace_extension(".pfm");
    if (fs::exists(metrics, error)) RegisterFont(UTF8ToString(file.string()));
  }
}

// The user's file stays untouched: a repaired copy in the temporary folder is registered and
// recorded, so that it is deleted with the other registered files.
bool TPdfFontManager::RegisterRepairedCopy(const fs::path& AFile) {
  const UnicodeString shortName = UTF8ToString(AFile.filename().string());
  FProgress->RaiseStatusDetailEvent(TranslateFormat(u"Schrift %s wird repariert...", {shortName}));
  bool done = false;
  try {
    std::ifstream in(AFile, std::ios::binary);
    TMemoryStream program(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    TFontRepair repair;
    repair.SetRepairOptions({TFontRepairOption::fontRepairOption_Cmap, TFontRepairOption::fontRepairOption_Name});
    repair.RepairTrueTypeFont(program);
    TTempFileManager temp;
    const UnicodeString prefix = temp.GetTempPath() + u"private-" + IntToStr(getpid()) + u"-";
    TCreateResult result = TCreateResult::crExists;
    UnicodeString copy;
    for (int32_t n = 0; n <= kMaxFontFileNumber && result == TCreateResult::crExists; ++n) {
      copy = prefix + IntToStr(n) + u"-" + shortName;
      result = CreateExclusively(PathOf(copy), program.Data());
    }
    if (result == TCreateResult::crCreated) {
      done = FontRegistry().RegisterFont(copy, copy, RegistrationScope(), true);
      std::error_code ignored;
      if (!done) fs::remove(PathOf(copy), ignored);
    }
  } catch (const std::exception&) {
    done = false;
  }
  FProgress->RaiseStatusDetailEvent(u"");
  return done;
}

}  // namespace vl
