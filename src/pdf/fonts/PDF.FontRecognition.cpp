// Glyphs of embedded subsets without usable Unicode, recognised by a service the host supplies; the
// results are kept in mapping files so that a font met again is answered from its file.
#include <filesystem>

#include "PDF.FontItem.h"
#include "PDF.FontManager.h"
#include "fonts/Font.Cff.h"
#include "pdf/core/PDF.Stream.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

// The German recognition language the service is asked to provide.
constexpr int32_t kOcrLanguageGerman = 7;

// The program as the service reads it: a CFF program written anew, others decoded.
std::unique_ptr<TMemoryStream> ProgramForRecognition(TPdfDictBaseFont& ABaseFont) {
  // A font without a program gives an empty stream, and so does a CFF program that fails to load.
  auto program = std::make_unique<TMemoryStream>();
  TPdfStream* file = ABaseFont.GetFontFile();
  if (!file) return program;
  TMemoryStream& decoded = *file->GetDecodedStream();
  if (ABaseFont.GetFontType() != TPdfFontType::ftType1C) {
    program->Write(decoded.Data().data(), decoded.GetSize());
  } else {
    TCffFont cff;
    decoded.SetPosition(0);
    if (cff.LoadFromStream(decoded)) cff.SaveToStream(*program);
  }
  program->SetPosition(0);
  return program;
}

bool FileExists(const UnicodeString& AName) {
  // The error code overload makes a file system error count as a missing file instead of raising.
  std::error_code error;
  return !AName.empty() && std::filesystem::is_regular_file(std::filesystem::path(StringToUTF8(AName)), error);
}

// The recognised list in use: confirmed by the user when asked. False when the user cancelled.
bool ConfirmedByUser(TPdfFontManager& AManager, TFontOcrDataList& AList) {
  const TFontOCRMappingEvent mapping = AManager.GetFontOcrMappingEvent();
  // Without a handler, or in a mode that does not ask, the list counts as confirmed.
  if (!mapping || AManager.GetCurrentOcrMode() != TFontOCRMode::ocrAskForRemapping) return true;
  TFontOcrResult result = TFontOcrResult::ocrSuccess;
  mapping(AList, result);
  if (result == TFontOcrResult::ocrCancel) {
    // Only the current mode is switched off, so the remaining fonts of this run are skipped while
    // FOcrMode stays as configured for the next list.
    AManager.SetCurrentOcrMode(TFontOCRMode::ocrNone);
    return false;
  }
  if (result == TFontOcrResult::ocrUseAutomatic) AManager.SetCurrentOcrMode(TFontOCRMode::ocrAutomatic);
  return true;
}

}  // namespace

void TPdfFontItem::FontOCR() {
  TPdfDictBaseFont* base = FBaseFont;
  // The init state lets a base font through here once, even when several items share it. The early
  // returns before the program is loaded leave it unset, so the font can be tried again after the
  // mode, language or service changes.
  if (!base || !base->GetIsSubset() || base->HasInitState(TBasefontInitState::bisFontOcr)) return;
  auto manager = std::dynamic_pointer_cast<TPdfFontManager>(base->GetFontEncoding().GetPdfFontManager());
  if (!manager || manager->GetCurrentOcrMode() == TFontOCRMode::ocrNone) return;
  const TInstallFontOcrLanguageEvent installLanguage = manager->GetInstallFontOcrLanguageEvent();
  if (!installLanguage || !installLanguage(nullptr, kOcrLanguageGerman)) return;
  std::shared_ptr<IFontOCR> service = manager->GetFontOcrIntf();
  if (!service) return;
  std::unique_ptr<TMemoryStream> program = ProgramForRecognition(*base);
  const UnicodeString prefix = manager->GetFontMapFilepath();
  // Without a mapping folder no file is read or written.
  const UnicodeString xmlFile = prefix.empty() ? UnicodeString() : prefix + base->GetFontID() + u".xml";
  const UnicodeString mapFile = prefix.empty() ? UnicodeString() : prefix + base->GetFontID() + u".map";
  // The .xml file wins over the .map file. When neither exists, readFile names no file and the
  // glyphs are recognised instead.
  const UnicodeString readFile = FileExists(xmlFile) ? xmlFile : mapFile;
  std::shared_ptr<IPdfProgress> progress = manager->GetProgress();
  service->SetProgress(progress);
  TFontOcrDataList* list = nullptr;
  if (service->LoadFontProgram(*program, list) && list) {
    list->SetFontname(base->GetBaseFontName());
    base->GetFontEncoding().InitOcrDataList(*list, base->GetIsCidKeyed());
    bool ok = false;
    if (FileExists(readFile)) {
      ok = service->LoadMapping(readFile, *list);
      // A loaded mapping gets this extra preparation only when the user is about to be asked about
      // it.
      if (manager->GetCurrentOcrMode() == TFontOCRMode::ocrAskForRemapping) service->PrepareLoadedMapping(*list);
    } else {
      ok = service->RecognizeGlyphs(*list);
    }
    // An abort leaves without the init state, so a later run takes this font up again.
    if (progress && progress->GetAborted()) {
      service->UnloadFontProgram();
      return;
    }
    if (ok) {
      if (!ConfirmedByUser(*manager, *list)) {
        service->UnloadFontProgram();
        return;
      }
      // Saved only after the confirmation, so a cancelled list never reaches the file. A mapping
      // read from .map is written as .xml and is found there first next time.
      if (!xmlFile.empty()) service->SaveMapping(*list, xmlFile);
      base->GetFontEncoding().SetFontOcrUnicodes(*list);
    }
    service->UnloadFontProgram();
  }
  // Set after a failed load or recognition too, so the same program is not sent to the service
  // again.
  base->AddInitState(TBasefontInitState::bisFontOcr);
}

void TPdfFontManager::FontOCR(TItemList& AItems) {
  // Each list starts from the configured mode, which undoes a cancel or a switch to automatic made
  // during the list before.
  FCurrentOcrMode = FOcrMode;
  if (FCurrentOcrMode == TFontOCRMode::ocrNone) return;
  FProgress->RaiseProgressDetailEvent(0);
  for (size_t i = 0; i < AItems.size() && !Aborted(); ++i) {
    AItems[i]->FontOCR();
    FProgress->RaiseProgressDetailEvent(StepPercent(static_cast<int32_t>(i + 1), static_cast<int32_t>(AItems.size())));
  }
  FProgress->RaiseStatusDetailEvent(u"");
}

void TPdfFontManager::FontOCR(int32_t AFontID) {
  // Unlike the list run, this does not reset the current mode: the item works in the mode last
  // left there.
  if (std::shared_ptr<IFontItem> item = GetFontByID(AFontID)) item->FontOCR();
}

UnicodeString TPdfFontManager::GetFontMapFilepath() {
  if (FFontMappingCachePath.empty()) return {};
  std::filesystem::path folder(StringToUTF8(FFontMappingCachePath));
  std::error_code error;
  // A folder that cannot be created gives an empty path, which the item's recognition takes as
  // keeping no files.
  if (!std::filesystem::is_directory(folder, error) && !std::filesystem::create_directories(folder, error)) return {};
  UnicodeString path = FFontMappingCachePath;
  // With "/cache" and "doc_" the result is "/cache/doc_", and a font with the ID "F1" is then kept
  // in "/cache/doc_F1.xml".
  if (path.back() != u'/') path += u'/';
  return path + FFontMapDirectoryName;
}

}  // namespace vl
