#include "pdf/interactive/PDF.ActionHandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/core/PDF.NameTree.h"
#include "pdf/core/PDF.PageTree.h"
#include "pdf/core/PDF.Stream.h"
#include "pdf/interactive/PDF.OptionalContent.h"
#include "platform/PdfUtils.h"

namespace vl {

namespace {

// A /Next chain ends at this many actions.
constexpr int32_t kMaxChainActions = 64;

UnicodeString TextOf(TPdfString* AString) { return AString ? AString->GetTextAsUnicode() : UnicodeString(); }

// Decoded stream data as text: UTF-16 after a byte order mark, else 8-bit text.
UnicodeString StreamText(TPdfStream* AStream) {
  try {
    return DecodePdfUnicodeString(AStream->DecodedStreamAsString());
  } catch (const std::exception&) {
    return {};
  }
}

// A string's text (as a text string), a name's text, or a stream's decoded text.
UnicodeString ScriptText(TPdfBaseObject* AObject, bool ANameAllowed) {
  if (auto* string = dynamic_cast<TPdfString*>(AObject)) return string->GetTextAsUnicode();
  if (auto* name = dynamic_cast<TPdfName*>(AObject); name && ANameAllowed) return name->GetName();
  if (auto* stream = dynamic_cast<TPdfStream*>(AObject)) return StreamText(stream);
  return {};
}

UnicodeString StripQuotes(UnicodeString AName) {
  for (char16_t quote : {u'"', u'\''})
    while (AName.size() > 1 && AName.front() == quote && AName.back() == quote) AName = AName.substr(1, AName.size() - 2);
  return AName;
}

// /UF or /F of the action's /Win, /DOS or own dictionary, with runs of backslashes made one and
// enclosing quotes removed.
UnicodeString FileNameOf(TPdfDictionary& ADictionary) {
  TPdfDictionary* source = ADictionary.LookupDictionary(u"Win");
  if (!source) source = ADictionary.LookupDictionary(u"DOS");
  if (!source) source = &ADictionary;
  TPdfBaseObject* value = source->LookupAndResolve(u"UF");
  if (!value) value = source->LookupAndResolve(u"F");
  UnicodeString name;
  if (auto* string = dynamic_cast<TPdfString*>(value)) {
    name = string->GetText();
  } else if (TPdfDictionary* file_spec = AsDictionary(value)) {
    for (const char16_t* key : {u"UF", u"F", u"Win", u"DOS"})
      if (auto* entry = dynamic_cast<TPdfString*>(file_spec->LookupAndResolve(key))) {
        name = entry->GetTextAsUnicode();
        break;
      }
  }
  UnicodeString single;
  for (char16_t c : name)
    if (!(c == u'\\' && !single.empty() && single.back() == u'\\')) single += c;
  return StripQuotes(single);
}

void ReadFieldList(TPdfDictionary& ADictionary, std::vector<UnicodeString>& AFields) {
  AFields.clear();
  TPdfArray* fields = ADictionary.LookupArray(u"Fields");
  for (int32_t i = 0; fields && i < fields->GetCount(); ++i) {
    TPdfBaseObject* element = fields->GetResolvedItem(i);
    if (auto* string = dynamic_cast<TPdfString*>(element)) AFields.push_back(string->GetText());
    else if (TPdfDictionary* field = AsDictionary(element)) AFields.push_back(TextOf(dynamic_cast<TPdfString*>(field->LookupAndResolve(u"T"))));
  }
}

// Bit 1 excludes; without /Fields the action keeps "exclude none", that is all fields.
TFieldMethod FieldMethodOf(TPdfDictionary& ADictionary, int32_t AFlags) {
  if (AFlags & 1) return TFieldMethod::fmExclude;
  return ADictionary.LookupArray(u"Fields") ? TFieldMethod::fmInclude : TFieldMethod::fmExclude;
}

void ReadSubmitForm(TPdfSubmitFormAction& AAction, TPdfDictionary& ADictionary) {
  AAction.FURI = FileNameOf(ADictionary);
  ReadFieldList(ADictionary, AAction.FFields);
  int32_t flags = 0;
  ADictionary.LookupInteger(u"Flags", flags);
  AAction.FFieldMethod = FieldMethodOf(ADictionary, flags);
  AAction.FIncludeNoValueFields = (flags & 2) != 0;
  AAction.FExportFormat = (flags & 4) ? TFormsExportFormat::fefHTML : TFormsExportFormat::fefFDF;
  if (flags & 8) AAction.FSubmitMethod = TSubmitMethod::smGET;
  AAction.FSubmitCoordinates = (flags & 16) != 0;
  if (flags & 32) AAction.FExportFormat = TFormsExportFormat::fefXFDF;
  AAction.FIncludeAppendSaves = (flags & 64) != 0;
  AAction.FIncludeAnnotations = (flags & 128) != 0;
  if (flags & 256) AAction.FExportFormat = TFormsExportFormat::fefPDF;
  AAction.FCanonicalFormat = (flags & 512) != 0;
  AAction.FExclNonUserAnnots = (flags & 1024) != 0;
  AAction.FExclFKey = (flags & 2048) != 0;
  AAction.FEmbedForm = (flags & 8192) != 0;
}

void ReadLaunch(TPdfLaunchAction& AAction, TPdfDictionary& ADictionary) {
  AAction.FFileName = FileNameOf(ADictionary);
  TPdfDictionary* win = ADictionary.LookupDictionary(u"Win");
  if (!win) return;
  UnicodeString text;
  if (win->LookupString(u"O", text) && SameText(text, u"print")) AAction.FOperation = TPdfLaunchOperation::loPrint;
  if (win->LookupString(u"D", text)) AAction.FDirectory = text;
  if (win->LookupString(u"P", text)) AAction.FParameters = StripQuotes(text);
}

// A number element (resolved) into the field; other elements leave it.
void ReadNumber(TPdfArray& AArray, int32_t AIndex, float& AField) {
  if (AIndex >= AArray.GetCount()) return;
  if (auto* number = dynamic_cast<TPdfNumber*>(AArray.GetResolvedItem(AIndex)))
    AField = static_cast<float>(number->GetAsSingle());
}

void ReadFitType(TPdfDestination& ADestination, TPdfArray& AArray) {
  auto* name = dynamic_cast<TPdfName*>(AArray.GetCount() > 1 ? AArray.GetItem(1) : nullptr);
  if (!name) return;
  const UnicodeString& fit = name->GetName();
  const int32_t count = AArray.GetCount();
  if (SameText(fit, u"XYZ") && count == 5) {
    ADestination.Location = TDestinationType::dtXYZ;
    ReadNumber(AArray, 2, ADestination.Left);
    ReadNumber(AArray, 3, ADestination.Top);
    ReadNumber(AArray, 4, ADestination.ZoomFactor);
  } else if (SameText(fit, u"Fit")) {
    ADestination.Location = TDestinationType::dtFit;
  } else if (SameText(fit, u"FitB")) {
    ADestination.Location = TDestinationType::dtFitB;
  } else if (SameText(fit, u"FitH") || SameText(fit, u"FitBH")) {
    ADestination.Location = SameText(fit, u"FitH") ? TDestinationType::dtFitH : TDestinationType::dtFitBH;
    ADestination.Top = 0;
    ReadNumber(AArray, 2, ADestination.Top);
  } else if (SameText(fit, u"FitV") || SameText(fit, u"FitBV")) {
    ADestination.Location = SameText(fit, u"FitV") ? TDestinationType::dtFitV : TDestinationType::dtFitBV;
    ADestination.Left = 0;
    ReadNumber(AArray, 2, ADestination.Left);
  } else if (SameText(fit, u"FitR") && count == 6) {
    ADestination.Location = TDestinationType::dtFitR;
    ReadNumber(AArray, 2, ADestination.Left);
    ReadNumber(AArray, 3, ADestination.Bottom);
    ReadNumber(AArray, 4, ADestination.Right);
    ReadNumber(AArray, 5, ADestination.Top);
  }
}

void AppendLE(std::string& AData, uint32_t AValue, int ABytes) {
  for (int i = 0; i < ABytes; ++i) AData += static_cast<char>((AValue >> (8 * i)) & 0xFF);
}

// A WAV file around raw samples.
std::string WavImage(const TPdfSound& ASound, const std::string& ASamples, double AVolume) {
  const auto blockAlign = static_cast<uint32_t>(ASound.Channels * ASound.BitsPerSample / 8);
  std::string wav = "RIFF";
  AppendLE(wav, static_cast<uint32_t>(ASamples.size() + 40), 4);
  wav += "WAVEfmt ";
  AppendLE(wav, 20, 4);
  AppendLE(wav, 1, 2);
  AppendLE(wav, static_cast<uint32_t>(ASound.Channels), 2);
  AppendLE(wav, static_cast<uint32_t>(ASound.SamplesPerSecond), 4);
  AppendLE(wav, blockAlign * static_cast<uint32_t>(ASound.SamplesPerSecond), 4);
  AppendLE(wav, blockAlign, 2);
  AppendLE(wav, static_cast<uint32_t>(ASound.BitsPerSample), 2);
  AppendLE(wav, 0, 2);
  AppendLE(wav, 0, 2);
  wav += "data";
  AppendLE(wav, static_cast<uint32_t>(ASamples.size()), 4);
  if (AVolume == 1.0) return wav + ASamples;
  wav.reserve(wav.size() + ASamples.size());
  for (char sample : ASamples)
    wav += static_cast<char>(static_cast<int64_t>(static_cast<uint8_t>(sample) * AVolume + 0.5) & 0xFF);
  return wav;
}

}  // namespace

// The dictionaries of one chain and the number of actions parsed in it.
struct TPdfActionHandler::TChain {
  std::vector<TPdfDictionary*> Dictionaries;
  int32_t Actions = 0;
};

std::unique_ptr<TPdfCustomAction> TPdfActionHandler::ParseActionObject(TPdfBaseObject* AActionObj) {
  TChain chain;
  return ParseAction(AActionObj, chain);
}

std::unique_ptr<TPdfCustomAction> TPdfActionHandler::ParseAction(TPdfBaseObject* AActionObj, TChain& AChain) {
  TPdfDictionary* dictionary = AsDictionary(Resolved(AActionObj));
  UnicodeString kind;
  if (!dictionary || !dictionary->LookupName(u"S", kind)) return nullptr;
  std::unique_ptr<TPdfCustomAction> action = CreateAction(StrToActionType(kind));
  if (!action) return nullptr;
  ++AChain.Actions;
  AChain.Dictionaries.push_back(dictionary);
  ReadKind(*action, *dictionary);
  action->FObjectID = dictionary->GetObjectID();
  TPdfBaseObject* next = dictionary->LookupAndResolve(u"Next");
  std::vector<TPdfBaseObject*> entries;
  if (auto* array = dynamic_cast<TPdfArray*>(next)) {
    for (int32_t i = 0; i < array->GetCount(); ++i) entries.push_back(array->GetItem(i));
  } else if (AsDictionary(next)) {
    entries.push_back(next);
  }
  for (TPdfBaseObject* entry : entries) {
    TPdfBaseObject* resolved = Resolved(entry);
    if (resolved == dictionary) continue;
    // An action met before in the chain ends it there, and so does the chain's length.
    if (std::find(AChain.Dictionaries.begin(), AChain.Dictionaries.end(), resolved) != AChain.Dictionaries.end()) continue;
    if (AChain.Actions >= kMaxChainActions) break;
    action->FNext.Add(ParseAction(entry, AChain));
  }
  return action;
}

void TPdfActionHandler::ReadKind(TPdfCustomAction& AAction, TPdfDictionary& ADictionary) {
  UnicodeString text;
  switch (AAction.FActionType) {
    case TPdfActionType::atGoTo:
      ParseDestination(static_cast<TPdfGotoAction&>(AAction).FDestination, ADictionary.Lookup(u"D"));
      break;
    case TPdfActionType::atGoToR: {
      auto& remote = static_cast<TPdfGotoRemoteAction&>(AAction);
      ParseDestination(remote.FDestination, ADictionary.Lookup(u"D"));
      remote.FFileName = FileNameOf(ADictionary);
      ADictionary.LookupBoolean(u"NewWindow", remote.FNewWindow);
      break;
    }
    case TPdfActionType::atGoToE: {
      auto& embedded = static_cast<TPdfGotoEmbeddedAction&>(AAction);
      ParseDestination(embedded.FOwnDestination, ADictionary.Lookup(u"D"));
      if (TPdfDictionary* target = ADictionary.LookupDictionary(u"T")) ParseTarget(embedded.FTarget, target);
      embedded.FFileName = FileNameOf(ADictionary);
      ADictionary.LookupBoolean(u"NewWindow", embedded.FNewWindow);
      break;
    }
    case TPdfActionType::atLaunch:
      ReadLaunch(static_cast<TPdfLaunchAction&>(AAction), ADictionary);
      break;
    case TPdfActionType::atURI:
      if (ADictionary.LookupString(u"URI", text)) static_cast<TPdfURIAction&>(AAction).FURI = text;
      break;
    case TPdfActionType::atSound:
      ParseSoundAction(static_cast<TPdfSoundAction&>(AAction), &ADictionary);
      break;
    case TPdfActionType::atHide:
      ParseHideAction(static_cast<TPdfHideAnnotAction&>(AAction), &ADictionary);
      break;
    case TPdfActionType::atNamed:
      if (ADictionary.LookupName(u"N", text)) static_cast<TPdfNamedAction&>(AAction).FNamedAction = text;
      break;
    case TPdfActionType::atSubmitForm:
      ReadSubmitForm(static_cast<TPdfSubmitFormAction&>(AAction), ADictionary);
      break;
    case TPdfActionType::atResetForm: {
      auto& reset = static_cast<TPdfResetFormAction&>(AAction);
      ReadFieldList(ADictionary, reset.FFields);
      reset.FFieldMethod = FieldMethodOf(ADictionary, ADictionary.LookupIntegerDef(u"Flags", 0));
      break;
    }
    case TPdfActionType::atImportData:
      static_cast<TPdfImportDataAction&>(AAction).FFileName = FileNameOf(ADictionary);
      break;
    case TPdfActionType::atJavaScript:
      static_cast<TPdfJavaScriptAction&>(AAction).FJavaScript = ScriptText(ADictionary.LookupAndResolve(u"JS"), true);
      break;
    case TPdfActionType::atSetOCGState:
      ReadSetOCGState(static_cast<TPdfSetOCGAction&>(AAction), ADictionary);
      break;
    case TPdfActionType::atRendition:
      ReadRendition(static_cast<TPdfRenditionAction&>(AAction), ADictionary);
      break;
    default:
      break;
  }
}

void TPdfActionHandler::ReadSetOCGState(TPdfSetOCGAction& AAction, TPdfDictionary& ADictionary) {
  AAction.PreserveRB = ADictionary.LookupBooleanDef(u"PreserveRB", true);
  TPdfArray* states = ADictionary.LookupArray(u"State");
  TPdfOptionalContent* model = FDocument && FDocument->GetCatalog() ? FDocument->GetCatalog()->GetOCProperties() : nullptr;
  TOCGStateAction current = TOCGStateAction::saON;
  for (int32_t i = 0; states && i < states->GetCount(); ++i) {
    TPdfBaseObject* element = states->GetItem(i);
    if (auto* name = dynamic_cast<TPdfName*>(element)) {
      if (SameText(name->GetName(), u"ON")) current = TOCGStateAction::saON;
      else if (SameText(name->GetName(), u"OFF")) current = TOCGStateAction::saOFF;
      else if (SameText(name->GetName(), u"Toggle")) current = TOCGStateAction::saToggle;
    } else if (dynamic_cast<TPdfReference*>(element) && model) {
      if (TPdfOptionalContentItem* group = model->FindOCGByReference(element))
        AAction.States.push_back({current, group->FName, group});
    }
  }
}

void TPdfActionHandler::ReadRendition(TPdfRenditionAction& AAction, TPdfDictionary& ADictionary) {
  int32_t operation = -1;
  if (ADictionary.LookupInteger(u"OP", operation) && operation >= 0 && operation <= 4)
    AAction.FOperation = static_cast<TPdfRenditionOperation>(operation);
  if (TPdfBaseObject* script = ADictionary.LookupAndResolve(u"JS")) AAction.FJavaScript = ScriptText(script, false);
  TPdfDictionary* rendition = ADictionary.LookupDictionary(u"R");
  if (!rendition) return;
  TPdfRendition& target = AAction.FRendition;
  UnicodeString text;
  if (rendition->LookupName(u"S", text)) {
    if (SameText(text, u"MR")) target.RenditionType = TPdfRenditionType::rtMedia;
    else if (SameText(text, u"SR")) target.RenditionType = TPdfRenditionType::rtSelector;
  }
  if (rendition->LookupUnicodeString(u"N", text)) target.Name = text;
  TPdfDictionary* clip = rendition->LookupDictionary(u"C");
  if (!clip) return;
  if (clip->LookupString(u"CT", text)) target.FMimeType = text;
  if (clip->LookupUnicodeString(u"N", text)) target.FMediaClipName = text;
  TPdfDictionary* data = clip->LookupDictionary(u"D");
  if (!data) return;
  if (data->LookupUnicodeString(u"UF", text) || data->LookupString(u"F", text)) target.FMediaClipName = text;
  TPdfDictionary* files = data->LookupDictionary(u"EF");
  TPdfStream* stream = nullptr;
  if (files && files->LookupStream(u"F", stream)) {
    try {
      target.FStream = std::make_unique<TMemoryStream>(stream->DecodedStreamAsString());
    } catch (const std::exception&) {
      target.FStream.reset();
    }
  }
}

void TPdfActionHandler::ParseTarget(TPdfGotoEmbeddedTarget& ATarget, TPdfBaseObject* ATargetObj) {
  ATarget.ResetTarget();
  TPdfDictionary* target = AsDictionary(Resolved(ATargetObj));
  UnicodeString relation;
  RawByteString name;
  if (target && target->LookupName(u"R", relation) && relation == u"C" && target->LookupByteString(u"N", name) &&
      !name.empty())
    ATarget.SetEmbeddedFileChildTarget(name);
}

void TPdfActionHandler::ParseSoundAction(TPdfSoundAction& AAction, TPdfDictionary* AActionDict) {
  TPdfStream* stream = nullptr;
  if (AActionDict && AActionDict->LookupStream(u"Sound", stream)) ParseSoundAction(AAction, stream);
}

void TPdfActionHandler::ParseSoundAction(TPdfSoundAction& AAction, TPdfStream* ASoundStream) {
  if (!ASoundStream || !ASoundStream->GetDictionary()) return;
  TPdfDictionary& info = *ASoundStream->GetDictionary();
  int32_t value = 0;
  AAction.FSound.Channels = info.LookupInteger(u"C", value) && value > 1 ? 2 : 1;
  if (info.LookupInteger(u"R", value)) AAction.FSound.SamplesPerSecond = value;
  if (info.LookupInteger(u"B", value)) AAction.FSound.BitsPerSample = value;
  double volume = 1.0;
  if (!info.LookupReal(u"Volume", volume)) volume = 1.0;
  AAction.Volume = std::clamp(volume, 0.0, 1.0);
  info.LookupBoolean(u"Synchronous", AAction.Synchronous);
  info.LookupBoolean(u"Repeat", AAction.RepeatSound);
  info.LookupBoolean(u"Mix", AAction.Mix);
  AAction.FDataStream.Clear();
  std::string data;
  try {
    data = ASoundStream->DecodedStreamAsString();
  } catch (const std::exception&) {
    return;
  }
  if (data.size() < 64) return;
  if (data.compare(0, 4, "RIFF") == 0) AAction.FDataStream.Data() = std::move(data);
  else AAction.FDataStream.Data() = WavImage(AAction.FSound, data, AAction.Volume);
}

void TPdfActionHandler::ParseHideAction(TPdfHideAnnotAction& AAction, TPdfDictionary* AActionDict) {
  if (!AActionDict) return;
  AAction.FHide = AActionDict->LookupBooleanDef(u"H", true);
  AAction.FAnnots.clear();
  auto add = [&AAction](TPdfBaseObject* AElement) {
    if (auto* string = dynamic_cast<TPdfString*>(AElement)) AAction.FAnnots.emplace(string->GetText(), string);
    else if (auto* reference = dynamic_cast<TPdfReference*>(AElement))
      AAction.FAnnots.emplace(IntToStr(reference->GetObjectID()), reference);
  };
  TPdfBaseObject* target = AActionDict->LookupAndResolve(u"T");
  if (auto* array = dynamic_cast<TPdfArray*>(target)) {
    for (int32_t i = 0; i < array->GetCount(); ++i) add(array->GetItem(i));
  } else {
    add(target);
  }
}

TPdfBaseObject* TPdfActionHandler::LookupDestinationName(const UnicodeString& AName, const RawByteString& AKey) {
  TPdfCatalog* catalog = FDocument ? FDocument->GetCatalog() : nullptr;
  TPdfNamesDictionary* names = catalog ? catalog->GetNames() : nullptr;
  TPdfCustomNameTree* tree = names ? names->GetDests() : nullptr;
  if (!tree || !tree->HasNodes()) return nullptr;
  TPdfBaseObject* found = AKey.empty() ? nullptr : tree->LookupKey(AKey);
  return found ? found : tree->Lookup(AName);
}

void TPdfActionHandler::ParseDestination(TPdfDestination& ADestination, TPdfBaseObject* ADestinationObj) {
  std::vector<UnicodeString> followed;
  ParseDestinationObject(ADestination, ADestinationObj, followed);
}

void TPdfActionHandler::ParseDestinationObject(TPdfDestination& ADestination, TPdfBaseObject* AObject,
                                               std::vector<UnicodeString>& AFollowed) {
  TPdfBaseObject* object = Resolved(AObject);
  if (!object) return;
  UnicodeString name;
  RawByteString key;
  if (auto* string = dynamic_cast<TPdfString*>(object)) {
    name = string->GetTextAsUnicode();
    key = string->GetTextAsByteString();
  } else if (auto* pdfName = dynamic_cast<TPdfName*>(object)) {
    name = pdfName->GetName();
  } else if (auto* array = dynamic_cast<TPdfArray*>(object)) {
    if (array->GetCount() < 1) return;
    TPdfBaseObject* first = array->GetItem(0);
    if (auto* number = dynamic_cast<TPdfNumber*>(first)) {
      ADestination.PageNo = number->GetAsInteger() + 1;
    } else {
      TPdfPageTree* pages = FDocument ? FDocument->GetPages() : nullptr;
      const int32_t index = pages && Resolved(first) ? pages->FindPage(Resolved(first)) : -1;
      ADestination.PageNo = index + 1;
    }
    ReadFitType(ADestination, *array);
    return;
  } else {
    return;
  }
  // A name that leads back to one already followed leaves the destination as it was.
  if (std::find(AFollowed.begin(), AFollowed.end(), name) != AFollowed.end() || AFollowed.size() > 100) return;
  AFollowed.push_back(name);
  TPdfBaseObject* value = LookupDestinationName(name, key);
  if (TPdfDictionary* dictionary = AsDictionary(value)) ParseDestinationObject(ADestination, dictionary->Lookup(u"D"), AFollowed);
  else if (dynamic_cast<TPdfArray*>(value)) ParseDestinationObject(ADestination, value, AFollowed);
}

void TPdfActionHandler::Execute(TPdfBaseObject* AActionObj) {
  std::unique_ptr<TPdfCustomAction> action = ParseActionObject(AActionObj);
  if (action) Execute(action.get());
}

void TPdfActionHandler::Execute(TPdfCustomAction* AAction) { ExecuteChain(AAction, 0); }

void TPdfActionHandler::ExecuteChain(TPdfCustomAction* AAction, int32_t ADepth) {
  if (!AAction || ADepth > kMaxChainActions) return;
  bool handled = false;
  if (FOnAction) FOnAction(this, AAction, handled);
  if (!handled) AAction->Execute();
  for (const auto& next : AAction->FNext.FList)
    if (next && next.get() != AAction) ExecuteChain(next.get(), ADepth + 1);
}

void TPdfActionHandler::ExecuteDestination(TPdfBaseObject* AObj) {
  if (!AObj) return;
  TPdfDictionary action;
  action.AddName(u"S", u"GoTo");
  action.Add(u"D", AObj->Clone());
  Execute(&action);
}

std::unique_ptr<TPdfArray> TPdfActionHandler::CreateDestinationObj(const TPdfDestination& ADestination,
                                                                   bool AIsExternalDestination) {
  auto array = std::make_unique<TPdfArray>();
  if (AIsExternalDestination) {
    array->AddInteger(ADestination.PageNo - 1);
  } else {
    const int32_t count = FDocument ? FDocument->GetPageCount() : 0;
    if (ADestination.PageNo < 1 || ADestination.PageNo > count) return nullptr;
    TPdfObjPageAttributes* page = FDocument->GetPages()->GetPageAttributes(ADestination.PageNo - 1);
    array->Add(TPdfReference::CreateReference(page->GetObjectID(), page, FDocument->GetPdfObjectManager(),
                                              page->GetGenerationID()));
  }
  array->AddName(GetDestinationTypeName(ADestination.Location));
  switch (ADestination.Location) {
    case TDestinationType::dtXYZ:
      array->AddNumber(ADestination.Left);
      array->AddNumber(ADestination.Top);
      if (ADestination.ZoomFactor != 0) array->AddNumber(ADestination.ZoomFactor);
      else array->Add(std::make_unique<TPdfNull>());
      break;
    case TDestinationType::dtFitH:
    case TDestinationType::dtFitBH:
      array->AddNumber(ADestination.Top);
      break;
    case TDestinationType::dtFitV:
    case TDestinationType::dtFitBV:
      array->AddNumber(ADestination.Left);
      break;
    case TDestinationType::dtFitR:
      array->AddNumber(ADestination.Left);
      array->AddNumber(ADestination.Bottom);
      array->AddNumber(ADestination.Right);
      array->AddNumber(ADestination.Top);
      break;
    default:
      break;
  }
  return array;
}

void TPdfActionHandler::SaveActionDictionary(TPdfCustomAction* AAction, TPdfDictionary* AActionDict) {
  if (!AAction || !AActionDict || AAction->FActionType == TPdfActionType::atUnknown) return;
  AActionDict->AddName(u"S", GetActionName(AAction->FActionType));
  auto fileSpec = [AActionDict](const UnicodeString& AName) {
    TPdfDictionary* url_file = AActionDict->AddDictionary(u"F");
    url_file->AddName(u"FS", u"URL");
    url_file->AddString(u"F", AName);
  };
  switch (AAction->FActionType) {
    case TPdfActionType::atGoTo:
      if (auto destination = CreateDestinationObj(static_cast<TPdfGotoAction*>(AAction)->FDestination, false))
        AActionDict->Add(u"D", std::move(destination));
      break;
    case TPdfActionType::atGoToR: {
      auto* remote = static_cast<TPdfGotoRemoteAction*>(AAction);
      AActionDict->AddString(u"F", remote->FFileName);
      if (auto destination = CreateDestinationObj(remote->FDestination, true)) AActionDict->Add(u"D", std::move(destination));
      break;
    }
    case TPdfActionType::atGoToE: {
      auto* embedded = static_cast<TPdfGotoEmbeddedAction*>(AAction);
      AActionDict->DeleteKey(u"D");
      AActionDict->DeleteKey(u"T");
      if (embedded->FFileSpecID != -1) break;
      const TPdfGotoEmbeddedTarget& target = embedded->FTarget;
      if (target.FTargetRelation == TPdfGotoEmbeddedTarget::TTargetRelation::Child &&
          target.FTargetType == TPdfGotoEmbeddedTarget::TTargetType::NamedEmbedded) {
        TPdfDictionary* t = AActionDict->AddDictionary(u"T");
        t->AddName(u"R", u"C");
        t->AddByteString(u"N", target.FEmbeddedFileKey);
      }
      if (auto destination = CreateDestinationObj(embedded->FOwnDestination, true))
        AActionDict->Add(u"D", std::move(destination));
      AActionDict->AddBoolean(u"NewWindow", embedded->FNewWindow);
      break;
    }
    case TPdfActionType::atLaunch:
      AActionDict->AddString(u"F", static_cast<TPdfLaunchAction*>(AAction)->FFileName);
      break;
    case TPdfActionType::atURI:
      AActionDict->AddString(u"URI", static_cast<TPdfURIAction*>(AAction)->FURI);
      break;
    case TPdfActionType::atNamed:
      AActionDict->AddName(u"N", static_cast<TPdfNamedAction*>(AAction)->FNamedAction);
      break;
    case TPdfActionType::atSubmitForm: {
      auto* submit = static_cast<TPdfSubmitFormAction*>(AAction);
      fileSpec(submit->FURI);
      int32_t flags = 0;
      if (submit->FFieldMethod == TFieldMethod::fmExclude) flags += 1;
      if (submit->FIncludeNoValueFields) flags += 2;
      if (submit->FExportFormat == TFormsExportFormat::fefHTML) flags += 4;
      if (submit->FSubmitMethod == TSubmitMethod::smGET) flags += 8;
      if (submit->FSubmitCoordinates) flags += 16;
      if (submit->FExportFormat == TFormsExportFormat::fefXFDF) flags += 32;
      if (submit->FIncludeAppendSaves) flags += 64;
      if (submit->FIncludeAnnotations) flags += 128;
      if (submit->FExportFormat == TFormsExportFormat::fefPDF) flags += 256;
      if (submit->FCanonicalFormat) flags += 512;
      if (submit->FExclNonUserAnnots) flags += 1024;
      if (submit->FExclFKey) flags += 2048;
      if (submit->FEmbedForm) flags += 8192;
      AActionDict->AddInteger(u"Flags", flags);
      auto fields = std::make_unique<TPdfArray>();
      for (const UnicodeString& field : submit->FFields) fields->AddString(field);
      AActionDict->Add(u"Fields", std::move(fields));
      break;
    }
    case TPdfActionType::atResetForm: {
      auto* reset = static_cast<TPdfResetFormAction*>(AAction);
      AActionDict->AddInteger(u"Flags", reset->FFieldMethod == TFieldMethod::fmExclude ? 1 : 0);
      auto fields = std::make_unique<TPdfArray>();
      for (const UnicodeString& field : reset->FFields) fields->AddString(field);
      AActionDict->Add(u"Fields", std::move(fields));
      break;
    }
    case TPdfActionType::atImportData:
      fileSpec(static_cast<TPdfImportDataAction*>(AAction)->FFileName);
      break;
    case TPdfActionType::atJavaScript:
      AActionDict->AddUnicodeString(u"JS", static_cast<TPdfJavaScriptAction*>(AAction)->FJavaScript);
      break;
    default:
      break;
  }
  if (AAction->FNext.GetCount() == 0 || !FDocument) return;
  auto next = std::make_unique<TPdfArray>();
  for (const auto& entry : AAction->FNext.FList) {
    auto dictionary = std::make_unique<TPdfDictionary>();
    SaveActionDictionary(entry.get(), dictionary.get());
    next->Add(FDocument->GetPdfObjectManager()->AddObjectRef(dictionary.release()));
  }
  AActionDict->Add(u"Next", std::move(next));
}

namespace {

// Gives every document its action handler.
const bool kActionHandlerRegistered = [] {
  InteractiveFactories().ActionHandler = [](TPdfDocument* ADocument) {
    return MakeRegistered(std::make_unique<TPdfActionHandler>(ADocument));
  };
  return true;
}();

}  // namespace

}  // namespace vl
